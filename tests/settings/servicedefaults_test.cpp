// The option structs the services read: filled from an option store that no settings file
// reached, and constructed by default, each holds the option catalogue's defaults. The
// expected values come from the catalogue, so a default written a second time in a struct, a
// reader or a window shows here as soon as it differs from the catalogue's.
#include "checks/lookupcheck.h"
#include "checks/plausibility.h"
#include "checks/sourcecheck.h"
#include "exchange/exportoptions.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "exchange/gedcom/importoptions.h"
#include "settings/optioncatalogue.h"
#include "settings/optionstore.h"
#include "settings/programcontext.h"
#include "settings/storeoptions.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// An id the catalogue lacks fails the test here and yields an invalid QVariant instead of
// stopping. Such a value reads as false, 0 or an empty text, so the comparison that follows may
// still pass; the message with the id is what tells of a misspelt control name.
QVariant catalogueDefault(const QString& id) {
    const settings::OptionDef* def = settings::Catalogue::instance().find(id);
    EXPECT_NE(def, nullptr) << id.toStdString();
    return def ? settings::CatalogueDefault(*def) : QVariant();
}

// Controls are named without their page: "maxLA" becomes the catalogue id "TFCheck.maxLA".
// exchangeDefault does the same with "TFDExch.".
QVariant checkDefault(const char* control) { return catalogueDefault(QStringLiteral("TFCheck.") + QLatin1String(control)); }
QVariant exchangeDefault(const char* control) {
    return catalogueDefault(QStringLiteral("TFDExch.") + QLatin1String(control));
}

// The options are built on the store, so the store has to be declared first: members are
// constructed in the order of their declaration. gtest makes a new fixture for each test, so a
// value one test puts into the store does not reach the next.
class ServiceDefaultsTest : public ::testing::Test {
protected:
    settings::OptionStore store;
    settings::StoreOptions options{store};
};

}  // namespace

TEST_F(ServiceDefaultsTest, PlausibilityCheck) {
    const checks::PlausiOptions read = checks::PlausiOptions::fromOptions(options);
    // This object never sees the store. Its values come from its own initialisers and can drift
    // from the catalogue independently of what fromOptions reads.
    const checks::PlausiOptions constructed;
    // The pointer to member ties a control's name to the field it fills, so that one loop can
    // compare the same field in several objects. A new threshold is compared only once it has a
    // row in the list below.
    struct Limit {
        const char* control;
        double checks::CheckThresholds::*member;
    };
    for (const Limit& l : {Limit{"maxLA", &checks::CheckThresholds::maxLA}, {"minHA", &checks::CheckThresholds::minHA},
                           {"maxGebTauf", &checks::CheckThresholds::maxGebTauf},
                           {"maxTodBest", &checks::CheckThresholds::maxTodBest},
                           {"minChild", &checks::CheckThresholds::minChild},
                           {"maxChild", &checks::CheckThresholds::maxChild},
                           {"delChild", &checks::CheckThresholds::delChild},
                           {"maxKind", &checks::CheckThresholds::maxKind}}) {
        SCOPED_TRACE(l.control);
        bool parsed = false;
        const double expected = checkDefault(l.control).toString().toDouble(&parsed);
        ASSERT_TRUE(parsed);
        // A limit of 0 in the catalogue and in the structs alike would compare equal, so a lost
        // value needs this check of its own.
        EXPECT_GT(expected, 0);
        EXPECT_DOUBLE_EQ(read.limits.*l.member, expected);
        EXPECT_DOUBLE_EQ(constructed.limits.*l.member, expected);
        // The thresholds are also constructed by themselves, because PlausiOptions could give its
        // limits member other values than the type has.
        EXPECT_DOUBLE_EQ(checks::CheckThresholds().*l.member, expected);
    }
    struct PlausiGroup {
        checks::CheckGroupEdits checks::PlausiOptions::*group;
        const char* date;
        const char* status;
    };
    for (const PlausiGroup& g : {PlausiGroup{&checks::PlausiOptions::ahn, "ADat", "AStat"}, {&checks::PlausiOptions::ehe, "EDat", "EStat"},
                           {&checks::PlausiOptions::phas, "LDat", "LStat"},
                           {&checks::PlausiOptions::childs, "KDat", "KStat"}}) {
        SCOPED_TRACE(g.date);
        for (const checks::PlausiOptions* o : {&read, &constructed}) {
            // The expected value is fixed here, not taken from the catalogue: no group may be
            // switched on by default, whether read or constructed.
            EXPECT_FALSE((o->*g.group).run);
            EXPECT_EQ((o->*g.group).date, checkDefault(g.date).toString());
            EXPECT_EQ((o->*g.group).status, checkDefault(g.status).toString());
        }
    }
    // The lookup checks' groups.
    struct Group {
        checks::CheckGroupEdits checks::LookupCheckOptions::*group;
        const char* date;
        const char* status;
    };
    // Only the constructed object is compared for these groups; no reader from the store takes
    // part.
    const checks::LookupCheckOptions lookups;
    for (const Group& g : {Group{&checks::LookupCheckOptions::fam, "FDat", "FStat"}, {&checks::LookupCheckOptions::vor, "VDat", "VStat"},
                           {&checks::LookupCheckOptions::tu, "TDat", "TStat"}, {&checks::LookupCheckOptions::ber, "BDat", "BStat"},
                           {&checks::LookupCheckOptions::quel, "QDat", "QStat"},
                           {&checks::LookupCheckOptions::ortF, "ODat", "OStat"},
                           {&checks::LookupCheckOptions::abk, "AbkDat", "AbkStat"}}) {
        SCOPED_TRACE(g.date);
        EXPECT_FALSE((lookups.*g.group).run);
        EXPECT_EQ((lookups.*g.group).date, checkDefault(g.date).toString());
        EXPECT_EQ((lookups.*g.group).status, checkDefault(g.status).toString());
    }
    // The source checks' dates and stamps.
    const checks::SourceLineOptions line;
    EXPECT_EQ(line.date, checkDefault("QZDat").toString());
    EXPECT_EQ(line.status, checkDefault("QZStat").toString());
    const checks::SourceFileOptions files;
    EXPECT_EQ(files.date, checkDefault("QDDat").toString());
    EXPECT_EQ(files.status, checkDefault("QDStat").toString());
}

// A threshold the store holds is read as such; an empty edit reads as its default.
TEST_F(ServiceDefaultsTest, PlausibilityThresholdsFollowTheStore) {
    // A decimal comma is understood in a stored threshold: "110,5" must give 110.5, neither 110
    // nor the default.
    store.setValue(store.require(QStringLiteral("TFCheck.maxLA")), QStringLiteral("110,5"));
    // An empty edit must not become a limit of 0, hence the comparison with the catalogue's value
    // below.
    store.setValue(store.require(QStringLiteral("TFCheck.minHA")), QString());
    store.setValue(store.require(QStringLiteral("TFCheck.ADat")), QStringLiteral("01.01.2020"));
    // Read after the three writes, so that the result shows the changed store.
    const checks::PlausiOptions read = checks::PlausiOptions::fromOptions(options);
    EXPECT_DOUBLE_EQ(read.limits.maxLA, 110.5);
    EXPECT_DOUBLE_EQ(read.limits.minHA, checkDefault("minHA").toString().toDouble());
    EXPECT_EQ(read.ahn.date, QStringLiteral("01.01.2020"));
}

TEST_F(ServiceDefaultsTest, GedcomImport) {
    using exchange::gedcom::ImportOptions;
    const ImportOptions read = ImportOptions::fromOptions(options);
    const ImportOptions constructed;
    struct Flag {
        const char* control;
        bool ImportOptions::*member;
    };
    // Each control shares its name with its field, so a row whose two halves differ is a slip.
    const Flag flags[] = {{"SignBox", &ImportOptions::SignBox},   {"nQuTab", &ImportOptions::nQuTab},
                          {"imSPFD", &ImportOptions::imSPFD},     {"mCopyMed", &ImportOptions::mCopyMed},
                          {"mCopyDubl", &ImportOptions::mCopyDubl}, {"mNO_UID", &ImportOptions::mNO_UID},
                          {"mNO_FREL", &ImportOptions::mNO_FREL}, {"mNO_MREL", &ImportOptions::mNO_MREL},
                          {"mNo_STAT", &ImportOptions::mNo_STAT}, {"mHeadLst", &ImportOptions::mHeadLst},
                          {"nurListe", &ImportOptions::nurListe}};
    for (const ImportOptions* o : {&read, &constructed}) {
        for (const Flag& f : flags)
            EXPECT_EQ(o->*f.member, exchangeDefault(f.control).toBool()) << f.control;
        // The casts to int let choice fields be compared with the item index that the catalogue
        // holds for the control.
        EXPECT_EQ(int(o->OrtTabGroup), exchangeDefault("OrtTabGroup").toInt());
        EXPECT_EQ(int(o->gcCharSet), exchangeDefault("gcCharSet").toInt());
        EXPECT_EQ(int(o->FamGrp), exchangeDefault("FamGrp").toInt());
        // This field is a yes or no made from a radio group: index 1 gives true, any other index
        // false.
        EXPECT_EQ(o->nsfxToGivenName, exchangeDefault("RadioGroup2").toInt() == 1);
        EXPECT_EQ(o->specialFieldTag, exchangeDefault("SPFDEdit").toString());
    }
}

// For each target program, the writer's options of a run without the window hold the
// catalogue's defaults; the researcher's field per person only for Vorlind, as the export page
// clears "SUBMbox" for "anderes Programm".
TEST_F(ServiceDefaultsTest, GedcomExport) {
    using exchange::gedcom::GedcomExportOptions;
    struct Box {
        const char* control;
        bool GedcomExportOptions::*member;
    };
    const Box boxes[] = {{"AssoBox", &GedcomExportOptions::associations},  {"AliaBox", &GedcomExportOptions::furtherNames},
                         {"OBJEbox", &GedcomExportOptions::mediaTable},    {"mMedFilesGC", &GedcomExportOptions::copyMedia},
                         {"mGODP", &GedcomExportOptions::godparents},      {"FeldVSig", &GedcomExportOptions::identifier},
                         {"ChanBox", &GedcomExportOptions::changeDate},    {"MemTxt", &GedcomExportOptions::memoTexts},
                         {"MTextsecret", &GedcomExportOptions::withoutConfidential},
                         {"SOURBox", &GedcomExportOptions::sourceCitations},
                         {"VollSour", &GedcomExportOptions::fullSourceTexts},
                         {"BDOC", &GedcomExportOptions::specialTextsB},    {"XDOC", &GedcomExportOptions::specialTextsX},
                         {"mOrtsDS", &GedcomExportOptions::placeRecords},  {"mOrtsErg", &GedcomExportOptions::placeDetails},
                         {"MemTxtOrte", &GedcomExportOptions::placeMemoTexts},
                         {"exSPFD", &GedcomExportOptions::specialFields},  {"mHDausf", &GedcomExportOptions::detailedHeader}};
    // Taken from the catalogue, not from the store, so it stays the same while the loop below
    // changes the stored target.
    const int catalogueTarget = exchangeDefault("ZielGrp").toInt();
    // The value -1 stands for a store left untouched. It has to come first, because the target
    // written in a later pass stays in the store and nothing resets it between passes.
    for (int target : {-1, 0, 1}) {
        SCOPED_TRACE(target);
        if (target >= 0)
            store.setValue(store.require(QStringLiteral("TFDExch.ZielGrp")), target);
        const int expectedTarget = target >= 0 ? target : catalogueTarget;
        // A constructed object knows nothing of a stored target, so it joins the comparison only
        // in the untouched pass, where both must hold the catalogue's target.
        std::vector<GedcomExportOptions> runs{exchange::GedcomExportOptionsFrom(options)};
        if (target < 0)
            runs.emplace_back();  // constructed by default
        for (const GedcomExportOptions& o : runs) {
            // The boxes are expected to keep the same defaults for each target; only the target
            // itself and the researcher's field depend on it.
            for (const Box& b : boxes)
                EXPECT_EQ(o.*b.member, exchangeDefault(b.control).toBool()) << b.control;
            EXPECT_EQ(int(o.charset), exchangeDefault("ChrSet").toInt());
            EXPECT_EQ(o.targetProgram, expectedTarget);
            EXPECT_EQ(o.specialFieldTag, exchangeDefault("SPFDEdit").toString());
            // With target 1 the expected value is false whatever the box's default is; with target
            // 0 it is that default. In the untouched pass the catalogue's own target decides.
            EXPECT_EQ(o.submitterPerPerson, exchangeDefault("SUBMbox").toBool() && expectedTarget == 0);
        }
    }
}
