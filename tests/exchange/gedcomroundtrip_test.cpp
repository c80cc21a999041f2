// Round trip: the export of "alle Personen" imported into an empty database gives every
// written person back with the same names, the four events (date, qualifier, place), the
// parents and the unions. Lossy by design: the address after "#" (written as ADDR) and the
// "(?)" mark of a place, and the hidden person, who is not written at all.
//
// Runs where the GEDCOM import driver is part of the build.

#if __has_include("exchange/gedcom/gedcomimport.h")

#include "exchange/gedcom/gedcomimport.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"
#include "support/personcompare.h"
#include "support/testpaths.h"
#include "exportfixture.h"
#include "grampsreader.h"
#include "importfixture.h"

#include <QDir>

namespace {

namespace f = familydb::fields;
namespace opt = familydb::options;

// Without options, and with the scope "Umfassend + Medien" over an extended places table
// that knows the family's places (details under PLAC, _LOC records, relation names, media
// in notes): the extra lines and records change nothing the import reads back.
class GedcomRoundTripTest : public testsupport::HeadlessDbTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GedcomRoundTripTest, ExportThenImportGivesThePersonsBack) {
    exchange::gedcom::GedcomExportOptions eo;
    if (GetParam()) {
        eo.furtherNames = eo.associations = eo.godparents = eo.placeRecords = eo.placeDetails = true;
        eo.placeMemoTexts = eo.citationsInTexts = eo.ownFields = eo.mediaTable = eo.mediaInNotes = true;
        eo.detailedHeader = true;
        exchangetest::CreatePlacesTable(state().LookupDir);
        testsupport::appendRows(state().LookupDir, familydb::tables::Orte,
                                {{{"Ort", "Köln"}, {"PLZ", "50667"}, {"Nat", "D"}, {"Foko-Id", "KOELNJO30LW"},
                                  {"gLaenge", "6:57:00"}, {"gBreite", "50:56:00"}, {f::Memo, "Domstadt."}},
                                 {{"Ort", "Bonn"}, {"PLZ", "53111"}, {"Nat", "D"}}});
    }
    createDatabase();
    testsupport::createExportFamily(state().DatabaseDir);
    options.set(opt::oLeb, true);
    options.set(opt::mPunt, true);
    options.set(opt::Edit1, QStringLiteral("1950"));
    ASSERT_TRUE(openDatabase());
    const QString file = state().DatabaseDir + QStringLiteral("rund.ged");
    familydb::PersonCircle circle(*database);
    circle.BuildPersonCircle(1, {});
    const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, file, eo);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(written.counts.places, GetParam() ? 2 : 0);

    // An empty second database.
    familydb::OptionValues targetOptions;
    FamilyDatabase target;
    target.setOptions(&targetOptions);
    const QString folder = state().DatabaseDir + QStringLiteral("ziel/");
    QDir().mkpath(folder);
    target.state() = state();
    target.state().DatabaseDir = folder;
    target.CreateMainTables(folder);
    QString failures;
    ASSERT_TRUE(target.OpenDBank(failures)) << failures.toStdString();
    exchange::gedcom::GedcomImport import(target, exchange::gedcom::ImportOptions{});
    import.setSourceStem(QStringLiteral("Q"));
    ASSERT_TRUE(import.GedComImp(file));

    // Persons are appended in the file's order (PN order) behind the shift.
    QMap<int, int> pnMap;
    int next = import.shift();
    for (int pn : circle.persons())
        pnMap.insert(pn, ++next);
    EXPECT_EQ(import.personsCreated(), int(circle.persons().size()));
    // The places lose the address after "#" and the "(?)" mark; everything else agrees, but
    // for what GEDCOM cannot say: "ca." and "um" are both ABT (person 3 died "ca."), and the
    // union of person 13 with the hidden person 12 is not written.
    QSet<int> plain(pnMap.keyBegin(), pnMap.keyEnd());
    plain.remove(3);
    plain.remove(13);
    const QStringList differences = testsupport::ComparePersons(*database, target, pnMap, {f::GebOrt}, plain);
    EXPECT_TRUE(differences.isEmpty()) << differences.join('\n').toStdString();
    const QStringList lossy = testsupport::ComparePersons(*database, target, pnMap, {f::GebOrt, f::SD}, {3}) +
                              testsupport::ComparePersons(*database, target, pnMap, {f::GebOrt, QStringLiteral("unions")}, {13});
    EXPECT_TRUE(lossy.isEmpty()) << lossy.join('\n').toStdString();
    ASSERT_TRUE(target.GoToPN(pnMap.value(3)));
    EXPECT_EQ(target.ATab->fieldByName(f::SD).asString(), QStringLiteral("u"));
    // The places of the persons without "#" or "(?)" are kept.
    ASSERT_TRUE(target.GoToPN(pnMap.value(1)));
    EXPECT_EQ(target.ATab->fieldByName(f::GebOrt).asString().trimmed(), QStringLiteral("Köln"));
    target.CloseDBank();
}

INSTANTIATE_TEST_SUITE_P(Scopes, GedcomRoundTripTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Comprehensive" : "Plain"; });

// A file of others imported, then exported as "alle Personen" in UTF-8: Gramps reads every
// person and family of the export, and the export holds every imported person.
class ImportedFileExportTest : public exchangetest::ImportTest {};

TEST_F(ImportedFileExportTest, GrampsReadsTheExportOfAnImportedFile) {
    VORLIND_REQUIRE_GRAMPS();
    // The import enters the files' places into the places table.
    database->CloseDBank();
    exchangetest::CreatePlacesTable(state().LookupDir);
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    for (const char* name : {"real/german-paf-tbinder.ged", "real/kennedy.ged"}) {
        SCOPED_TRACE(name);
        const QString source = testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/") + QString::fromUtf8(name);
        if (!QFileInfo::exists(source)) {
            if (testsupport::runningInCi())
                FAIL() << "GEDCOM test data missing: " << source.toStdString();
            GTEST_SKIP() << "GEDCOM test data missing: " << source.toStdString();
        }
        database->ATab->cancelRange();
        const int before = database->ATab->recordCount();
        const QString copy = files_.path() + u'/' + QFileInfo(source).fileName();
        ASSERT_TRUE(QFile::copy(source, copy));
        ASSERT_TRUE(importFile(copy)) << logText().left(2000).toStdString();
        database->ATab->cancelRange();
        const int persons = database->ATab->recordCount() - before;
        ASSERT_GT(persons, 0);

        familydb::PersonCircle circle(*database);
        ASSERT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        // Default options, and the scope "Umfassend + Medien" with every place detail and
        // place record of the places the import entered.
        exchange::gedcom::GedcomExportOptions comprehensive;
        comprehensive.placeRecords = comprehensive.placeDetails = comprehensive.placeMemoTexts = true;
        comprehensive.mediaInNotes = comprehensive.citationsInTexts = comprehensive.ownFields = true;
        comprehensive.detailedHeader = true;
        for (const auto& eo : {exchange::gedcom::GedcomExportOptions{}, comprehensive}) {
            SCOPED_TRACE(eo.placeRecords ? "comprehensive" : "default options");
            const QString out = files_.path() + QStringLiteral("/export-") + QFileInfo(source).fileName();
            const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, out, eo);
            ASSERT_TRUE(written.ok) << written.error.toStdString();
            // Every person of the database (the ones imported before included) is written.
            EXPECT_EQ(written.counts.persons, before + persons);
            EXPECT_EQ(written.counts.places > 0, eo.placeRecords);
            const testsupport::GedcomFileView v = testsupport::ReadGedcomFile(out);
            EXPECT_TRUE(v.problems.isEmpty()) << v.problems.mid(0, 5).join('\n').toStdString();

            const exchangetest::GrampsReading g = exchangetest::ReadWithGramps(out);
            ASSERT_TRUE(g.ran) << g.failure.toStdString() << g.log.left(2000).toStdString();
            EXPECT_EQ(g.count(QStringLiteral("person")), written.counts.persons);
            EXPECT_EQ(g.count(QStringLiteral("family")), written.counts.families);
            // Only the program's own tags may be left out, and the media references (a
            // person's OBJE, a media record's FILE) of pictures the imported file names but
            // nobody has put into the media folder; those keep the names the file gave, never a
            // path to a copy that was not made.
            EXPECT_FALSE(g.log.contains(QStringLiteral("-Dateien/"))) << g.log.left(2000).toStdString();
            for (const QString& tag : g.ignoredTags())
                EXPECT_TRUE(tag.startsWith(QLatin1Char('_')) ||
                            ((tag == QStringLiteral("OBJE") || tag == QStringLiteral("FILE")) &&
                             g.log.contains(QStringLiteral("Could not import"))))
                    << tag.toStdString();
        }
    }
}

}  // namespace

#endif
