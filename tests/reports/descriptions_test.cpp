// The descriptions of places and of lookup entries: what counts as a description, the
// sections "Ortsbeschreibungen" and one per lookup kind at the end of a report (only what
// the listed persons use, or everything described), the connected persons of a place, the
// own file of the place descriptions and the report menu's "Beschreibungen". A hidden
// person gives away neither his places, his names nor himself.

#include "common/charsets.h"
#include "exchange/descriptions.h"
#include "exchange/placenames.h"
#include "familydb/dboptions.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/schema.h"
#include "lists/descriptionslist.h"
#include "platform/db/table.h"
#include "reportfixture.h"
#include "support/keepsite.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reporttext.h"

#include <QFileInfo>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;
namespace dbo = familydb::options;
namespace opt = reports::options;
using reportstest::readBytes;

TEST(HasDescription, WhatCountsAsADescription) {
    const QStringList savedPictures = Program().PictureExtensions;
    Program().PictureExtensions = {QStringLiteral(".JPG")};
    struct Case {
        const char* memo;
        bool confidential, pictures, documents;
        bool expected;
    };
    const Case cases[] = {
        {"", true, true, true, false},
        {"Alte Stadt am Fluss", false, false, false, true},
        {"Ödhof", false, false, false, true},                     // a Latin-1 letter
        {"123 / 45 - 1800!", false, false, false, false},         // digits and punctuation
        {"/*nur geheim*/\r\n  ", false, false, false, false},     // confidential, not printed
        {"/*nur geheim*/\r\n  ", true, false, false, true},       // ... printed
        {"/* nie geschlossen", false, false, false, false},       // runs to the end
        {"*/ Rest", false, false, false, true},                   // a lone end mark goes alone
        {"12 {\\v verborgen}", false, false, false, false},       // hidden RTF group
        {"~~bild.jpg", false, true, false, true},                 // a picture that is printed
        {"~~bild.jpg", false, false, false, false},               // ... that is not
        {"~~bild.jpg /\u00B0Unterschrift\u00B0/", false, false, false, false},  // its caption goes with it
        {"~~http://www.example.org/ort", false, false, false, true},  // a web address always
        {"~~brief.pdf", false, false, true, true},                // a document
        {"~~brief.pdf", false, false, false, false},
    };
    for (const Case& c : cases) {
        exchange::DescriptionMedia media;
        media.pictures = c.pictures;
        media.documents = c.documents;
        EXPECT_EQ(exchange::HasDescription(QString::fromUtf8(c.memo), c.confidential, media), c.expected) << c.memo;
    }
    Program().PictureExtensions = savedPictures;
}

TEST(DescriptionCandidates, NamesAndTermsAsTheLookupTablesHoldThem) {
    EXPECT_EQ(exchange::GivenNameCandidates(QStringLiteral("Anna Maria"), QStringLiteral("Eva, Jo")),
              (QStringList{"Anna", "Maria", "Eva"}));
    EXPECT_EQ(exchange::FamilyNameCandidates(QStringLiteral("Müller"), QStringLiteral("Mahler, Möller")),
              (QStringList{"Müller", "Mahler", "Möller"}));
    EXPECT_EQ(exchange::LifePhaseCandidates({QStringLiteral("Bauer und Schmied"), QStringLiteral("1850 Knecht")}),
              (QStringList{"Bauer", "Schmied"}));
    EXPECT_EQ(exchange::CauseOfDeathCandidates(QStringLiteral("\"Fieber\", Husten (vermutlich)")),
              (QStringList{"Fieber", "Husten"}));
}

class DescriptionsTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        for (const familydb::SchemaTable& table : familydb::lookupTables()) {
            if (table.folder != familydb::TableFolder::Lookup || table.fileName == t::Orte)
                continue;
            db::Table created;
            created.setDatabaseName(state().LookupDir);
            created.setTableName(table.fileName);
            created.setDefinitionForCreate(table.def);
            created.createTable();
        }
        database->RebuildPlacesTable(QString(), state().LookupDir, t::Orte);
        testsupport::appendRows(state().LookupDir, t::Orte,
                                {{{f::Ort, "Musterstadt"}, {f::PLZ, "12345"}, {f::Nat, "D"}, {f::Terr, "OBY"},
                                  {f::Memo, "Alte {Stadt} am Fluss\r\n/*geheim*/\r\nMarkt seit 1200"}},
                                 {{f::Ort, "Ödhof"}, {f::Memo, "Hof im Wald"}},
                                 {{f::Ort, "Berg"}, {f::Zusatz, "Kr. Nord"}, {f::Tz, "/"}, {f::Memo, "Dorf im Norden"}},
                                 {{f::Ort, "Leerort"}, {f::Memo, "17"}},
                                 {{f::Ort, "Versteck"}, {f::Memo, "Geheimer Ort"}}});
        testsupport::appendRows(state().LookupDir, t::FNamen,
                                {{{f::Vorlage, "Müller"}, {f::Vorzug, "Müller"}, {f::Memo, "Berufsname, siehe auch Mahler"}},
                                 {{f::Vorlage, "Mahler"}, {f::Vorzug, "Mahler"}, {f::Memo, "Malername"}},
                                 {{f::Vorlage, "Schäfer"}, {f::Vorzug, "Schäffer"}},
                                 {{f::Vorlage, "Schäffer"}, {f::Vorzug, "Schäffer"}, {f::Memo, "Hirte"}},
                                 {{f::Vorlage, "Heimlich"}, {f::Vorzug, "Heimlich"}, {f::Memo, "Geheimer Name"}},
                                 {{f::Vorlage, "Unbenutzt"}, {f::Vorzug, "Unbenutzt"}, {f::Memo, "Niemand heißt so"}}});
        testsupport::appendRows(state().LookupDir, t::VNamen,
                                {{{f::Vorlage, "Anna"}, {f::Vorzug, "Anna"}, {f::Memo, "Hebräisch"}},
                                 {{f::Vorlage, "Maria"}, {f::Vorzug, "Maria"}, {f::Memo, "Marienname"}}});
        testsupport::appendRows(state().LookupDir, t::Abkuerz,
                                {{{f::Abk, "OBY"}, {f::Bedeutung, "Oberbayern"}, {f::Memo, "Regierungsbezirk"}}});
        const auto person = [](int pn, const char* sex, const char* fname, const char* vname, const char* born,
                               const char* bornAt, const char* diedAt = "") {
            return QVariantMap{{f::PN, pn},         {f::Vater, 0},         {f::Mutter, 0},    {f::Geschl, sex},
                               {f::FName, fname},   {f::VName, vname},     {f::GebDat, born}, {f::GebOrt, bornAt},
                               {f::SterOrt, diedAt}, {f::Punt, "nein"}};
        };
        QVariantMap hidden = person(4, "f", "Heimlich", "Grete", "1870.01.01", "Versteck", "Musterstadt");
        hidden.insert(f::Punt, QStringLiteral("ja"));
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {person(1, "m", "Müller", "Hans", "1850.03.07", "Musterstadt"),
                                 person(2, "f", "Müller", "Anna Maria", "1852.01.01", "Leerort"),
                                 person(3, "f", "Schäfer", "Eva", "1860.06.06", ""), hidden});
        // Eleven children of the village Ödhof.
        QList<QVariantMap> village;
        for (int pn = 10; pn < 21; ++pn) {
            const QByteArray given = "Kind" + QByteArray::number(pn);
            village << person(pn, "m", "Dorf", given.constData(), "1900.01.01", "Ödhof");
        }
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, village);
        // Hans married twice: Anna at Berg (not marked), Eva at Musterstadt (marked).
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, ""}, {f::Ort, "Berg/Kr. Nord"}},
                                 {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, "X"}, {f::Ort, "Musterstadt"}}});
        testsupport::appendRows(state().DatabaseDir, t::LebPhasen,
                                {{{f::PN, 1}, {f::Folge, 1}, {f::Lebensph, "Bauer"}, {f::Ort, "Ödhof"}, {f::Vorzug, "X"}}});
        addFamily();
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        state().CurrentPN = 1;
        database->GoToPN(1);
        options.set(dbo::oLeb, true);
        options.set(dbo::mPunt, true);
        options.set(dbo::Edit1, QStringLiteral("2100"));
        lists = std::make_unique<reports::ListAppendices>(*database, *report);
        reports::ClosingWriters& w = report->closing;
        w.personIndex = [this] { lists->BuildPersonIndex(); };
        w.placeDescriptions = [this](bool) {
            exchange::WritePlaceDescriptions(*database, *report, lists->work().workTable(), true);
        };
        w.nameDescriptions = [this] { exchange::WriteNameDescriptions(*database, *report, lists->work().workTable(), true); };
        w.allPlaceDescriptions = [this] { exchange::WritePlaceDescriptions(*database, *report, nullptr, false); };
        w.allNameDescriptions = [this] { return exchange::WriteNameDescriptions(*database, *report, nullptr, false); };
        w.releaseTables = [this] { lists->ReleaseTables(); };
    }
    void TearDown() override {
        lists.reset();
        ReportTest::TearDown();
    }
    // More rows for a fixture of its own, written before the database is opened.
    virtual void addFamily() {}
    static QVariantMap placePerson(int pn, const char* fname, const char* vname, const char* born, const char* bornAt) {
        return QVariantMap{{f::PN, pn},         {f::Vater, 0},         {f::Mutter, 0},    {f::Geschl, "m"},
                           {f::FName, fname},   {f::VName, vname},     {f::GebDat, born}, {f::GebOrt, bornAt},
                           {f::Punt, "nein"}};
    }
    // A list of the given persons, closed with its appendices; the report's text.
    QString listOf(const QList<int>& persons, const QString& file = QStringLiteral("liste_ALS.rtf")) {
        openReport(file);
        int key = 0;
        for (int pn : persons) {
            report->CurrentIndexKey = QString::number(++key);
            lists->StoreRefNumber(pn, 1, false);
        }
        report->CloseReportFile(false);
        return DecodeCp1252(readBytes(outDir + file));
    }
    static QString section(const QString& text, const QString& heading) {
        const qsizetype at = text.indexOf(QStringLiteral("\\widctlpar ") + heading);
        return at < 0 ? QString() : text.mid(at);
    }

    std::unique_ptr<reports::ListAppendices> lists;
};

TEST_F(DescriptionsTest, PlacesOfTheListedPersonsWithTheirConnectedPersons) {
    options.set(opt::mOBeschr, true);
    options.set(QStringLiteral("mZugehPers"), true);
    options.set(QStringLiteral("mLage"), true);
    const QString text = listOf({1, 2, 4});
    const QString d = section(text, QStringLiteral("Ortsbeschreibungen"));
    ASSERT_FALSE(d.isEmpty()) << text.toStdString();
    // Hans's birth place, his preferred phase's place; the unmarked union's place is left out
    // without "Partnerschaften"; a memo of digits describes nothing; the hidden person's place is
    // not described.
    EXPECT_TRUE(d.contains(QStringLiteral("\\widctlpar Musterstadt")));
    EXPECT_TRUE(d.contains(QStringLiteral("\\widctlpar \\'d6dhof")) || d.contains(QStringLiteral("\\widctlpar Ödhof")))
        << d.toStdString();
    EXPECT_FALSE(d.contains(QStringLiteral("Dorf im Norden")));
    EXPECT_FALSE(d.contains(QStringLiteral("Leerort")));
    EXPECT_FALSE(d.contains(QStringLiteral("Versteck")));
    EXPECT_FALSE(d.contains(QStringLiteral("Geheimer Ort")));
    // Data escaped; the confidential passage left out; the territory spelled out.
    EXPECT_TRUE(d.contains(QStringLiteral("Alte \\{Stadt\\} am Fluss"))) << d.toStdString();
    EXPECT_FALSE(d.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(d.contains(QStringLiteral("D-12345, Oberbayern.")));
    // The listed persons at Musterstadt, the hidden one not even among them.
    EXPECT_TRUE(d.contains(QStringLiteral("{\\b Mit dem Ort} Musterstadt {\\b verbundene Personen:}"))) << d.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("Hans")));
    EXPECT_FALSE(d.contains(QStringLiteral("Heimlich")));
    EXPECT_FALSE(d.contains(QStringLiteral("Grete")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));

    // With "Partnerschaften" the first union's place comes too.
    options.set(opt::mPart, true);
    EXPECT_TRUE(section(listOf({1}, QStringLiteral("zwei_ALS.rtf")), QStringLiteral("Ortsbeschreibungen"))
                    .contains(QStringLiteral("Dorf im Norden")));
}

TEST_F(DescriptionsTest, ManyConnectedPersonsStandInTwoColumns) {
    options.set(opt::mOBeschr, true);
    options.set(QStringLiteral("mZugehPers"), true);
    const QString d = section(listOf({1, 10}), QStringLiteral("Ortsbeschreibungen"));
    // In list mode only the listed persons are connected: Hans at Musterstadt and at Ödhof,
    // Kind10 at Ödhof.
    EXPECT_FALSE(d.contains(QStringLiteral("Kind11")));
    EXPECT_FALSE(d.contains(QStringLiteral("\\cols2")));
    // Everything described: all eleven children and Hans at Ödhof, in two columns.
    openReport(QStringLiteral("alle_BSL.rtf"), 401);
    exchange::WritePlaceDescriptions(*database, *report, nullptr, false);
    report->CloseReportFile(false);
    const QString all = DecodeCp1252(readBytes(outDir + QStringLiteral("alle_BSL.rtf")));
    EXPECT_TRUE(all.contains(QStringLiteral("\\cols2"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Kind20")));
    EXPECT_TRUE(all.contains(QStringLiteral("Dorf im Norden")));  // every described place
    EXPECT_FALSE(all.contains(QStringLiteral("Grete")));
}

TEST_F(DescriptionsTest, PlaceDescriptionsInAFileOfTheirOwn) {
    options.set(opt::mOBeschr, true);
    options.set(opt::mEDatei, true);
    const QString own = outDir + QStringLiteral("liste_BSL.rtf");
    user.answerFile(outDir + QStringLiteral("liste_ALS.rtf")).answerFile(own);
    report->OpenReportFile(QStringLiteral("liste"), 4);
    report->CurrentIndexKey = QStringLiteral("1");
    lists->StoreRefNumber(1, 1, false);
    report->CloseReportFile(false);
    const QString main = DecodeCp1252(readBytes(outDir + QStringLiteral("liste_ALS.rtf")));
    EXPECT_FALSE(main.contains(QStringLiteral("Ortsbeschreibungen")));
    const QString descriptions = DecodeCp1252(readBytes(own));
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Ortsbeschreibungen"))) << descriptions.toStdString();
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Alte \\{Stadt\\} am Fluss")));
    EXPECT_EQ(report->OutputFileName(), outDir + QStringLiteral("liste_ALS.rtf"));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
}

TEST_F(DescriptionsTest, NamesUsedByTheListedPersons) {
    options.set(QStringLiteral("mFNBeschr"), true);
    options.set(QStringLiteral("mVNBeschr"), true);
    options.set(QStringLiteral("mAbkBeschr"), true);
    const QString text = listOf({1, 2, 3, 4});
    const QString names = section(text, QStringLiteral("Familiennamen"));
    ASSERT_FALSE(names.isEmpty()) << text.toStdString();
    // Müller, the entry its memo refers to ("siehe auch Mahler": the lower-case word is passed
    // over), and the described preferred form of Schäfer.
    EXPECT_TRUE(names.contains(QStringLiteral("Berufsname")));
    EXPECT_TRUE(names.contains(QStringLiteral("Malername")));
    EXPECT_TRUE(names.contains(QStringLiteral("Hirte")));
    EXPECT_FALSE(names.contains(QStringLiteral("Niemand hei")));  // not used
    EXPECT_FALSE(names.contains(QStringLiteral("Geheimer Name")));  // the hidden person's name
    const QString given = section(text, QStringLiteral("Vornamen"));
    EXPECT_TRUE(given.contains(QStringLiteral("Hebr")));
    EXPECT_TRUE(given.contains(QStringLiteral("Marienname")));
    // Abbreviations in list mode: no section.
    EXPECT_FALSE(text.contains(QStringLiteral("\\widctlpar Abk")));
    EXPECT_FALSE(text.contains(QStringLiteral("Regierungsbezirk")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
}

TEST_F(DescriptionsTest, ReportMenuDescriptionsOfEverything) {
    lists::ListRun run{*database, *report, *lists, user, {}};
    // Without any description option, the one line.
    user.answerFile(outDir + QStringLiteral("leer_BSL.rtf"));
    EXPECT_EQ(lists::RunDescriptionsItem(run), lists::ItemResult::Written);
    const QString empty = DecodeCp1252(readBytes(outDir + QStringLiteral("leer_BSL.rtf")));
    EXPECT_TRUE(empty.contains(QStringLiteral("Beschreibungen: Es waren keine Optionen gesetzt!")));

    // Everything described, names before places; the hidden person's place is described as a
    // place of the table, but nobody is listed at it without "+betr. Personen".
    options.set(QStringLiteral("mFNBeschr"), true);
    options.set(QStringLiteral("mAbkBeschr"), true);
    options.set(opt::mOBeschr, true);
    user.answerFile(outDir + QStringLiteral("alles_BSL.rtf"));
    EXPECT_EQ(lists::RunDescriptionsItem(run), lists::ItemResult::Written);
    const QString all = DecodeCp1252(readBytes(outDir + QStringLiteral("alles_BSL.rtf")));
    EXPECT_FALSE(all.contains(QStringLiteral("keine Optionen")));
    const qsizetype names = all.indexOf(QStringLiteral("\\widctlpar Familiennamen"));
    const qsizetype abbreviations = all.indexOf(QStringLiteral("\\widctlpar Abk"));
    const qsizetype places = all.indexOf(QStringLiteral("\\widctlpar Ortsbeschreibungen"));
    ASSERT_GE(names, 0) << all.toStdString();
    EXPECT_GT(abbreviations, names);
    EXPECT_GT(places, abbreviations);
    EXPECT_TRUE(all.contains(QStringLiteral("Niemand hei")));
    EXPECT_TRUE(all.contains(QStringLiteral("Regierungsbezirk")));
    EXPECT_TRUE(all.contains(QStringLiteral("Dorf im Norden")));
    EXPECT_FALSE(all.contains(QStringLiteral("\\widctlpar Leerort")));
    EXPECT_FALSE(all.contains(QStringLiteral("Grete")));
}

// The persons listed at a described place, in a family with the ways a person is linked to
// a place: Lena only by a life phase, Paul only by his marriage to Rosa, Fritz by his birth
// but not in the list, Ida hidden, Max born at a place given as uncertain, Emil at a place
// written with country code and postcode, Otto at a place with an addition and Karl at the
// same name without it, and two brothers both named Johann Sohn, the elder known only by his
// baptism.
class PlacePersonsTest : public DescriptionsTest {
protected:
    void addFamily() override {
        testsupport::appendRows(state().LookupDir, t::Orte, {{{f::Ort, "Müllerhof"}, {f::Memo, "Einzelhof am Bach"}}});
        QVariantMap hidden = placePerson(35, "Versteckt", "Ida", "1880.01.01", "Müllerhof");
        hidden.insert(f::Punt, QStringLiteral("ja"));
        QVariantMap elder = placePerson(41, "Sohn", "Johann", "", "Müllerhof");
        elder.insert(f::TaufDat, QStringLiteral("1905.05.05"));
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {placePerson(31, "Phasen", "Lena", "1870.01.01", "Anderswo"),
                                 placePerson(32, "Heirat", "Paul", "1871.01.01", ""),
                                 placePerson(33, "Braut", "Rosa", "1872.01.01", ""),
                                 placePerson(34, "Fremd", "Fritz", "1873.01.01", "Müllerhof"), hidden,
                                 placePerson(36, "Unsicher", "Max", "1874.01.01", "Müllerhof (?)"),
                                 placePerson(37, "Vorort", "Emil", "1875.01.01", "D-12345 Musterstadt"),
                                 placePerson(38, "Bergmann", "Otto", "1876.01.01", "Berg/Kr. Nord"),
                                 placePerson(39, "Bergmann", "Karl", "1877.01.01", "Berg"),
                                 placePerson(40, "Sohn", "Johann", "1901.01.01", "Müllerhof"), elder});
        testsupport::appendRows(state().DatabaseDir, t::LebPhasen,
                                {{{f::PN, 31}, {f::Folge, 1}, {f::Lebensph, "Magd"}, {f::Ort, "Müllerhof"}, {f::Vorzug, "X"}}});
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {{{f::PNM, 32}, {f::ENrM, 1}, {f::PNF, 33}, {f::ENrF, 1}, {f::V, "X"}, {f::Ort, "Müllerhof"}}});
    }
    // The connected persons of one place: from its heading to the next place's.
    static QString personsAt(const QString& text, const QString& place) {
        const QString head = QStringLiteral("{\\b Mit dem Ort} ") + place;
        const qsizetype at = text.indexOf(head);
        if (at < 0)
            return QString();
        const qsizetype next = text.indexOf(QStringLiteral("{\\b Mit dem Ort} "), at + head.size());
        return text.mid(at, next < 0 ? -1 : next - at);
    }
    QString allDescribed(const QString& file) {
        openReport(file, 401);
        exchange::WritePlaceDescriptions(*database, *report, nullptr, false);
        report->CloseReportFile(false);
        return DecodeCp1252(readBytes(outDir + file));
    }
};

TEST_F(PlacePersonsTest, ThePersonsOfTheListOrOfTheDatabaseAtEachPlace) {
    options.set(opt::mOBeschr, true);
    options.set(opt::mZugehPers, true);
    const QString muellerhof = reports::RtfDataText(QStringLiteral("Müllerhof"));
    struct Case {
        const char* what;
        bool list;
        QString place;
        QStringList present, absent;
    };
    const QList<Case> cases{
        {"list, linked by phase and marriage", true, muellerhof, {"Lena", "Paul", "Johann"},
         {"Rosa", "Fritz", "Ida", "Max"}},
        {"list, country code and postcode", true, QStringLiteral("Musterstadt"), {"Hans", "Emil"}, {"Grete", "Eva"}},
        {"list, with addition", true, QStringLiteral("Berg/Kr. Nord"), {"Otto", "Hans", "Anna Maria"}, {"Karl"}},
        {"database", false, muellerhof, {"Lena", "Paul", "Johann", "Rosa", "Fritz"}, {"Ida", "Max"}},
        {"database, country code and postcode", false, QStringLiteral("Musterstadt"), {"Hans", "Emil", "Eva"},
         {"Grete"}},
    };
    const QString listed = listOf({1, 2, 31, 32, 35, 36, 37, 38, 39, 40, 41});
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_Pers_Orte.db")));
    const QString all = allDescribed(QStringLiteral("alle_BSL.rtf"));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_Pers_Orte.db")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString persons = personsAt(c.list ? listed : all, c.place);
        ASSERT_FALSE(persons.isEmpty()) << (c.list ? listed : all).toStdString();
        for (const QString& name : c.present)
            EXPECT_TRUE(persons.contains(name)) << name.toStdString() << "\n" << persons.toStdString();
        for (const QString& name : c.absent)
            EXPECT_FALSE(persons.contains(name)) << name.toStdString() << "\n" << persons.toStdString();
    }
    // The two brothers of one name in the order of their births or baptisms.
    const QString brothers = personsAt(listed, muellerhof);
    const qsizetype younger = brothers.indexOf(QStringLiteral("1901"));
    const qsizetype elder = brothers.indexOf(QStringLiteral("1905"));
    ASSERT_GE(younger, 0) << brothers.toStdString();
    ASSERT_GE(elder, 0) << brothers.toStdString();
    EXPECT_LT(younger, elder) << brothers.toStdString();
    // Both reports, for a look through LibreOffice.
    testsupport::KeepSiteCopy("VORLIND_KEEP_PLACE_PERSONS", outDir);
}

}  // namespace
