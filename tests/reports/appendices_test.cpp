// The appendices of the closing run: the person index from the list's references, the
// alphabetical person list, the place-name lists and the place descriptions, written into
// a report without any window.

#include "common/charsets.h"
#include "exchange/cardlist.h"
#include "exchange/placenames.h"
#include "familydb/fields.h"
#include "lists/dbffile.h"
#include "lists/listoptions.h"
#include "platform/db/table.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoptions.h"
#include "settings/optionids.h"
#include "reportfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QMap>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;
namespace opt = reports::options;
using reportstest::readBytes;

class AppendicesTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
    }
    void open() {
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        lists = std::make_unique<reports::ListAppendices>(*database, *report);
        reports::ClosingWriters& w = report->closing;
        w.personIndex = [this] { lists->BuildPersonIndex(); };
        w.alphabeticalPersonList = [this] { lists->WriteAlphabeticalPersonList(); };
        w.placeNameList = [this] { exchange::WriteListPlaceNameLists(*database, *report, *lists); };
        w.placeDescriptions = [this](bool) { exchange::WriteListPlaceDescriptions(*database, *report, *lists); };
        w.releaseTables = [this] { lists->ReleaseTables(); };
    }
    void TearDown() override {
        lists.reset();
        ReportTest::TearDown();
    }
    void persons(const QList<QVariantMap>& rows) {
        QList<QVariantMap> full;
        for (QVariantMap r : rows) {
            r.insert(f::Vater, 0);
            r.insert(f::Mutter, 0);
            r.insert(f::Punt, QStringLiteral("nein"));
            full << r;
        }
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, full);
    }
    void places(const QList<QVariantMap>& rows) {
        database->RebuildPlacesTable(QString(), state().LookupDir, t::Orte);
        testsupport::appendRows(state().LookupDir, t::Orte, rows);
    }
    // Writes the references: each pair is a reference key and a person.
    void refer(const QList<QPair<QString, int>>& refs) {
        for (const auto& [key, pn] : refs) {
            report->CurrentIndexKey = key;
            lists->StoreRefNumber(pn, 1, false);
        }
    }
    QString closeAndRead(const QString& path) {
        report->CloseReportFile(false);
        return DecodeCp1252(readBytes(path));
    }

    std::unique_ptr<reports::ListAppendices> lists;
};

TEST_F(AppendicesTest, ReferencesBecomeTheIndexAndTheAlphabeticalPersonList) {
    persons({{{f::PN, 1}, {f::Geschl, "m"}, {f::FName, "Müller"}, {f::VName, "Hans"}, {f::GebDat, "1850.03.07"}},
             {{f::PN, 2}, {f::Geschl, "f"}, {f::FName, "von Berg"}, {f::VName, "Anna"}},
             {{f::PN, 3}, {f::Geschl, "m"}, {f::FName, "Stein{x}\\y"}, {f::VName, "Karl"}},
             {{f::PN, 4}, {f::Geschl, "m"}, {f::FName, "Ungenannt"}, {f::VName, "Otto"}}});
    open();
    database->GoToPN(4);
    options.set(opt::mPersListe, true);
    openReport(QStringLiteral("idx_ALS.rtf"));
    ASSERT_EQ(report->OpenReportKind(), 4);
    refer({{"1", 1}, {"2", 3}, {"3", 1}, {"4", 2}, {"5", 99}, {"6", 0}});
    const QString work = state().DatabaseDir + reports::WorkTableName;
    const QString travail = state().DatabaseDir + t::Travail;
    EXPECT_TRUE(QFileInfo::exists(travail));

    const QString text = closeAndRead(outDir + QStringLiteral("idx_ALS.rtf"));
    // Persons 1, 2 and 3 (99 does not exist, 0 is no person), each once with all its references.
    EXPECT_EQ(report->listedPersons, 3);
    const qsizetype head = text.indexOf(QStringLiteral("Alphabetische Personen-Liste"));
    ASSERT_GE(head, 0) << text.toStdString();
    const qsizetype berg = text.indexOf(QStringLiteral("{\\b Berg}, Anna"), head);
    const qsizetype mueller = text.indexOf(QStringLiteral("{\\b Müller}, Hans\\tab * 07.03.1850\\tab 1, 3\\par"), head);
    const qsizetype stein = text.indexOf(QStringLiteral("{\\b Stein\\{x\\}\\\\y}, Karl"), head);
    EXPECT_GT(berg, head) << text.mid(head).toStdString();
    EXPECT_GT(mueller, berg) << text.mid(head).toStdString();
    EXPECT_GT(stein, mueller) << text.mid(head).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ungenannt")));
    EXPECT_TRUE(text.endsWith(QString(20, u'}')));
    // The shown person stays; the reference and work tables are gone.
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 4);
    EXPECT_FALSE(QFileInfo::exists(travail));
    EXPECT_FALSE(QFileInfo::exists(work));

    // A replacing reference drops the person's earlier ones.
    openReport(QStringLiteral("idx2_ALS.rtf"));
    refer({{"7", 1}});
    report->CurrentIndexKey = QStringLiteral("8");
    lists->StoreRefNumber(1, 1, true);
    // Replacing twice leaves the last; replacing a person not filed yet files it.
    report->CurrentIndexKey = QStringLiteral("9");
    lists->StoreRefNumber(1, 1, true);
    report->CurrentIndexKey = QStringLiteral("10");
    lists->StoreRefNumber(3, 1, true);
    const QString second = closeAndRead(outDir + QStringLiteral("idx2_ALS.rtf"));
    EXPECT_TRUE(second.contains(QStringLiteral("{\\b Müller}, Hans\\tab * 07.03.1850\\tab 9\\par"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("{\\b Stein\\{x\\}\\\\y}, Karl\\tab \\tab 10\\par"))) << second.toStdString();
}

// Rows held in memory and written together leave the index that writing each at once
// leaves: a replacing row drops the person's held rows and its rows from before the hold,
// and the references of a person keep the order they were filed in.
TEST_F(AppendicesTest, HeldReferencesGiveTheIndexOfRowsWrittenAtOnce) {
    persons({{{f::PN, 1}, {f::Geschl, "m"}, {f::FName, "Müller"}, {f::VName, "Hans"}, {f::GebDat, "1850.03.07"}},
             {{f::PN, 2}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Anna"}},
             {{f::PN, 3}, {f::Geschl, "m"}, {f::FName, "Stein"}, {f::VName, "Karl"}}});
    open();
    options.set(opt::mPersListe, true);
    const auto personList = [&](const QString& file, bool hold) {
        openReport(file);
        refer({{"1", 1}, {"2", 2}});
        if (hold) lists->HoldReferences();
        refer({{"3", 3}, {"4", 1}});
        report->CurrentIndexKey = QStringLiteral("5");
        lists->StoreRefNumber(2, 1, true);  // replaces a row from before the hold
        report->CurrentIndexKey = QStringLiteral("6");
        lists->StoreRefNumber(3, 1, true);  // replaces a held row
        refer({{"7", 3}});
        if (hold) lists->WriteHeldReferences();
        const QString text = closeAndRead(outDir + file);
        return text.mid(text.indexOf(QStringLiteral("Alphabetische Personen-Liste")));
    };
    const QString atOnce = personList(QStringLiteral("sofort_ALS.rtf"), false);
    const QString held = personList(QStringLiteral("gehalten_ALS.rtf"), true);
    EXPECT_EQ(held, atOnce);
    EXPECT_TRUE(held.contains(QStringLiteral("{\\b Berg}, Anna\\tab \\tab 5\\par"))) << held.toStdString();
    EXPECT_TRUE(held.contains(QStringLiteral("{\\b Müller}, Hans\\tab * 07.03.1850\\tab 1, 4\\par"))) << held.toStdString();
    EXPECT_TRUE(held.contains(QStringLiteral("{\\b Stein}, Karl\\tab \\tab 6, 7\\par"))) << held.toStdString();

    // Dropped rows never reach the table; the rows from before the hold stay.
    openReport(QStringLiteral("verworfen_ALS.rtf"));
    refer({{"1", 1}});
    lists->HoldReferences();
    refer({{"2", 1}, {"3", 2}});
    lists->DropHeldReferences();
    const QString dropped = closeAndRead(outDir + QStringLiteral("verworfen_ALS.rtf"));
    EXPECT_TRUE(dropped.contains(QStringLiteral("{\\b Müller}, Hans\\tab * 07.03.1850\\tab 1\\par"))) << dropped.toStdString();
    EXPECT_FALSE(dropped.contains(QStringLiteral("Berg")));
    EXPECT_EQ(report->listedPersons, 1);
}

TEST_F(AppendicesTest, NoReferencesNoPersonList) {
    persons({{{f::PN, 1}, {f::Geschl, "m"}, {f::FName, "Müller"}, {f::VName, "Hans"}}});
    open();
    options.set(opt::mPersListe, true);
    openReport(QStringLiteral("leer_ALS.rtf"));
    const QString text = closeAndRead(outDir + QStringLiteral("leer_ALS.rtf"));
    EXPECT_FALSE(text.contains(QStringLiteral("Personen-Liste")));
    EXPECT_EQ(report->listedPersons, 0);
}

class PlaceAppendicesTest : public AppendicesTest {
protected:
    void SetUp() override {
        AppendicesTest::SetUp();
        places({{{f::Ort, "Musterstadt"}, {f::PLZ, "12345"}, {f::Nat, "D"}, {f::Terr, "BY"},
                 {f::Memo, "Alte {Stadt} am Fluss\r\n/*geheim*/\r\nMarkt seit 1200"}},
                {{f::Ort, "Neudorf"}, {f::Memo, "123 / 45"}},
                {{f::Ort, "Berg"}, {f::Zusatz, "Kr. Nord"}, {QStringLiteral("Tz"), "/"}, {f::PLZ, "54321"},
                 {f::Memo, "Dorf im Norden"}},
                {{f::Ort, "Leerort"}}});
        persons({{{f::PN, 1}, {f::Geschl, "m"}, {f::FName, "Müller"}, {f::VName, "Hans"},
                  {f::GebOrt, "Musterstadt"}, {f::SterOrt, "Neudorf"}, {f::TaufOrt, "Nirgendwo"}},
                 {{f::PN, 2}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::FName2, "Schäfer, Brandt"}, {f::VName, "Anna"},
                  {f::GebOrt, "D 12345 Musterstadt"}, {f::BestOrt, "Berg/Kr. Nord"}},
                 {{f::PN, 3}, {f::Geschl, "m"}, {f::FName, "Fremd"}, {f::GebOrt, "Leerort"}}});
        // Person 1: the marked union and a further one, a preferred and a further life phase.
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}, {f::Ort, "Berg/Kr. Nord"}},
                                 {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 0}, {f::ENrF, 0}, {f::V, ""}, {f::Ort, "Neudorf"}}});
        testsupport::appendRows(state().DatabaseDir, t::LebPhasen,
                                {{{f::PN, 1}, {f::Folge, 1}, {f::Lebensph, "Bauer"}, {f::Ort, "Musterstadt"}, {f::Vorzug, "X"}},
                                 {{f::PN, 1}, {f::Folge, 2}, {f::Lebensph, "Knecht"}, {f::Ort, "Berg"}, {f::Zusatz, "Kr. Nord"}}});
        open();
    }
};

TEST_F(PlaceAppendicesTest, PlacesMetByTheListedPersonsAreCountedOnce) {
    auto orte = exchange::OpenPlacesForReading(*database);
    ASSERT_TRUE(orte);
    const auto rowsOf = [](db::Table& names) {
        QMap<QString, int> rows;
        for (names.first(); !names.eof(); names.next())
            rows.insert(names.value(f::Ort).toString() + u'|' + names.value(f::Name).toString(),
                        names.value(f::Num).toInt());
        return rows;
    };
    database->GoToPN(3);
    auto names = exchange::CreateOrtNamenTable(*database);
    // Birth, baptism ("Nirgendwo" is not in the places table), death, the marked union and
    // the preferred life phase.
    EXPECT_EQ(exchange::CollectPersonPlaces(*database, *orte, *names, 1, {}), 5);
    EXPECT_EQ(rowsOf(*names), (QMap<QString, int>{{"Musterstadt|Dummy", 2}, {"Neudorf|Dummy", 1}, {"Berg/Kr. Nord|Dummy", 1}}));
    // Her birth place written with country and postcode is the same record; her union too.
    EXPECT_EQ(exchange::CollectPersonPlaces(*database, *orte, *names, 2, {}), 3);
    EXPECT_EQ(rowsOf(*names), (QMap<QString, int>{{"Musterstadt|Dummy", 3}, {"Neudorf|Dummy", 1}, {"Berg/Kr. Nord|Dummy", 3}}));
    EXPECT_EQ(exchange::CollectPersonPlaces(*database, *orte, *names, 77, {}), 0);
    // The shown person stays.
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 3);

    names->close();
    // Every union and every life phase, under a name.
    auto all = exchange::CreateOrtNamenTable(*database);
    exchange::PersonPlaceChoice every;
    every.allUnions = true;
    every.allPhases = true;
    EXPECT_EQ(exchange::CollectPersonPlaces(*database, *orte, *all, 1, every, QStringLiteral("Müller")), 7);
    EXPECT_EQ(rowsOf(*all), (QMap<QString, int>{{"Musterstadt|Müller", 2}, {"Neudorf|Müller", 2}, {"Berg/Kr. Nord|Müller", 2}}));
}

TEST_F(PlaceAppendicesTest, PlaceListsAndDescriptionsOfTheListsPersons) {
    options.set(opt::mONList, true);
    options.set(opt::ONBox, 1);  // "alle am Ort": the places of this family are undated
    options.set(opt::mOBeschr, true);
    openReport(QStringLiteral("orte_ALS.rtf"));
    refer({{"1", 1}, {"2", 2}});
    const QString text = closeAndRead(outDir + QStringLiteral("orte_ALS.rtf"));

    // Names to places, then places to names.
    const qsizetype byName = text.indexOf(QStringLiteral("Namen-zu-Orte-Liste"));
    const qsizetype byPlace = text.indexOf(QStringLiteral("Orte-zu-Namen-Liste"));
    ASSERT_GE(byName, 0) << text.toStdString();
    ASSERT_GT(byPlace, byName);
    // One row per name and place, the name on its first row; the columns Art, Von and Bis
    // with a minimum period of 0.
    const QString names = text.mid(byName, byPlace - byName);
    EXPECT_TRUE(names.contains(QStringLiteral("{\\b \\trhdr Name\\cell Ort\\cell PLZ\\cell Terr\\cell Nat\\cell Rel\\cell "
                                              "Art\\cell Von\\cell Bis\\cell \\row }")))
        << names.toStdString();
    const qsizetype berg = names.indexOf(QStringLiteral("\\intbl Berg\\cell Berg\\cell "));
    const qsizetype mueller = names.indexOf(QStringLiteral("\\intbl Müller\\cell Berg\\cell "));
    EXPECT_GE(berg, 0) << names.toStdString();
    EXPECT_GT(mueller, berg);
    EXPECT_TRUE(names.contains(QStringLiteral("\\intbl \\cell Musterstadt\\cell 12345\\cell BY\\cell D\\cell ")));
    // Places to names: the place's columns on its first row only.
    const QString places = text.mid(byPlace);
    EXPECT_TRUE(places.contains(QStringLiteral("\\intbl Musterstadt\\cell \\cell \\cell 12345\\cell BY\\cell D\\cell Berg\\cell "
                                               "\\cell \\cell \\cell \\cell \\row \r\n\\pard \\widctlpar \\intbl \\cell \\cell "
                                               "\\cell \\cell \\cell \\cell Müller\\cell ")))
        << places.toStdString();
    // A place the places table does not hold is listed without its data.
    EXPECT_TRUE(places.contains(QStringLiteral("\\intbl Nirgendwo\\cell \\cell \\cell \\cell \\cell \\cell Müller\\cell ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Dummy")));

    // Descriptions: only places with text; data escaped; confidential passage left out.
    const qsizetype described = text.indexOf(QStringLiteral("Ortsbeschreibungen"));
    ASSERT_GT(described, byPlace);
    const QString d = text.mid(described);
    EXPECT_TRUE(d.contains(QStringLiteral("D-12345, BY.")));
    EXPECT_TRUE(d.contains(QStringLiteral("Alte \\{Stadt\\} am Fluss"))) << d.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("Markt seit 1200")));
    EXPECT_FALSE(d.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(d.contains(QStringLiteral("Dorf im Norden")));
    EXPECT_FALSE(d.contains(QStringLiteral("\\widctlpar Neudorf"))) << "digits alone describe nothing";
    // The work table of places is gone again.
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
}

TEST_F(PlaceAppendicesTest, PlacesAloneAndNoDescriptionsWithoutText) {
    options.set(opt::mONList, true);
    options.set(opt::ONBox, 1);
    options.set(opt::mOrteListRed, true);
    options.set(opt::mOBeschr, true);
    openReport(QStringLiteral("rein_ALS.rtf"));
    refer({{"1", 3}});  // only Leerort, which has no description
    const QString text = closeAndRead(outDir + QStringLiteral("rein_ALS.rtf"));
    EXPECT_TRUE(text.contains(QStringLiteral("\\widctlpar Orte-Liste")));
    EXPECT_FALSE(text.contains(QStringLiteral("Orte-zu-Namen-Liste")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\intbl Leerort\\cell ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ortsbeschreibungen"))) << "no heading without a described place";

    // Each place once, whatever names met it.
    options.set(opt::mOBeschr, false);
    openReport(QStringLiteral("rein2_ALS.rtf"));
    refer({{"1", 1}, {"2", 2}});
    const QString both = closeAndRead(outDir + QStringLiteral("rein2_ALS.rtf"));
    const QString list = both.mid(both.indexOf(QStringLiteral("\\widctlpar Orte-Liste")));
    EXPECT_EQ(list.count(QStringLiteral("\\intbl Musterstadt\\cell ")), 1) << list.toStdString();
    EXPECT_EQ(list.count(QStringLiteral("\\intbl Berg\\cell ")), 1);
}

// The surname of a row is the one the settings' filing rule gives, not always FName: under
// "FName2" she stands under her further name (its first part), he keeps FName for lack of one.
TEST_F(PlaceAppendicesTest, PlaceNameRowsFollowTheSurnameRule) {
    options.set(opt::mONList, true);
    options.set(opt::ONBox, 1);
    struct Case {
        int rule;
        const char* herName;
        const char* notHerName;
    };
    const Case cases[] = {{0, "Berg", "Schäfer"}, {1, "Schäfer", "Berg"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        options.set(settings::options::FNGrp, c.rule);
        const QString file = QStringLiteral("regel%1_ALS.rtf").arg(++n);
        openReport(file);
        refer({{"1", 1}, {"2", 2}});
        const QString text = closeAndRead(outDir + file);
        const qsizetype byName = text.indexOf(QStringLiteral("Namen-zu-Orte-Liste"));
        const qsizetype byPlace = text.indexOf(QStringLiteral("Orte-zu-Namen-Liste"));
        ASSERT_GE(byName, 0) << text.toStdString();
        const QString names = text.mid(byName, byPlace - byName);
        // Her birth place, under the name of the rule.
        EXPECT_TRUE(names.contains(QStringLiteral("\\intbl ") + QString::fromUtf8(c.herName) +
                                   QStringLiteral("\\cell Berg\\cell ")))
            << names.toStdString();
        EXPECT_FALSE(names.contains(QStringLiteral("\\intbl ") + QString::fromUtf8(c.notHerName) + QStringLiteral("\\cell ")));
        EXPECT_FALSE(names.contains(QStringLiteral("Brandt")));
        EXPECT_TRUE(names.contains(QStringLiteral("\\intbl Müller\\cell ")));
    }
}

// "Legende": the legend text file stands on a page of its own in front of the lists; with a
// page break already due, the legend takes it and only its own break follows. A program folder
// without the file writes no legend and the lists follow as before.
TEST_F(PlaceAppendicesTest, LegendStandsBeforeThePlaceNameLists) {
    options.set(opt::mONList, true);
    options.set(opt::ONBox, 1);
    options.set(lists::options::mLeg, true);
    const QString heading = QStringLiteral("Legende zu den Namen- und Ortslisten");

    // The place register stands before the lists, so a page break is due.
    options.set(opt::mOrteInx, true);
    openReport(QStringLiteral("legende_ALS.rtf"));
    refer({{"1", 1}, {"2", 2}});
    report->registers[1].add(QStringLiteral("Musterstadt"), QStringLiteral("1"));
    const QString text = closeAndRead(outDir + QStringLiteral("legende_ALS.rtf"));
    const qsizetype legend = text.indexOf(heading);
    const qsizetype byName = text.indexOf(QStringLiteral("Namen-zu-Orte-Liste"));
    ASSERT_GE(legend, 0) << text.toStdString();
    ASSERT_GT(byName, legend);
    // Every column of the list is explained, the kind of date too (no minimum period).
    const QString legendText = text.mid(legend, byName - legend);
    for (const char* column : {"Name", "Ort", "PLZ", "Terr", "Nat", "Rel", "Art", "Von", "Bis"})
        EXPECT_TRUE(legendText.contains(QStringLiteral("{\\b ") + QString::fromLatin1(column) + u'}')) << column;
    EXPECT_TRUE(legendText.contains(QStringLiteral("Art = Datumsart bei Einzelnennungen")));
    EXPECT_EQ(legendText.count(QStringLiteral("\\page")), 1) << "no empty page between legend and lists";
    EXPECT_TRUE(text.left(legend).right(60).contains(QStringLiteral("\\par \\page"))) << "the due break starts the legend";
    EXPECT_TRUE(text.endsWith(QString(20, u'}')));

    // Without the legend file: nothing of it, one break before the lists, the report closes.
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString header = program.path() + QStringLiteral("/AF_Texte/Header/");
    QDir().mkpath(header);
    QFile::link(testsupport::sourceDataDir() + QStringLiteral("/AF_Daten"), program.path() + QStringLiteral("/AF_Daten"));
    const QDir shipped(testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header"));
    for (const QString& name : shipped.entryList(QDir::Files)) {
        if (name != QStringLiteral("ON_Leg.txt")) {
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), header + name)) << name.toStdString();
        }
    }
    const QString saved = Program().ProgramDir;
    Program().ProgramDir = program.path() + QLatin1Char('/');
    const auto restore = qScopeGuard([&] { Program().ProgramDir = saved; });
    openReport(QStringLiteral("ohnelegende_ALS.rtf"));
    refer({{"1", 1}, {"2", 2}});
    report->registers[1].add(QStringLiteral("Musterstadt"), QStringLiteral("1"));
    const QString without = closeAndRead(outDir + QStringLiteral("ohnelegende_ALS.rtf"));
    EXPECT_FALSE(without.contains(heading));
    const qsizetype list = without.indexOf(QStringLiteral("Namen-zu-Orte-Liste"));
    ASSERT_GE(list, 0) << without.toStdString();
    const qsizetype lastBreak = without.lastIndexOf(QStringLiteral("\\page"), list);
    ASSERT_GE(lastBreak, 0);
    EXPECT_EQ(without.mid(lastBreak - 200, 200).count(QStringLiteral("\\page")), 0) << "one break, not two";
    EXPECT_TRUE(without.endsWith(QString(20, u'}')));
}

TEST_F(PlaceAppendicesTest, WithoutAPlacesTableThePlaceAppendicesWriteNothing) {
    QFile::remove(state().LookupDir + t::Orte);
    options.set(opt::mONList, true);
    options.set(opt::mOBeschr, true);
    openReport(QStringLiteral("ohne_ALS.rtf"));
    refer({{"1", 1}});
    const QString text = closeAndRead(outDir + QStringLiteral("ohne_ALS.rtf"));
    EXPECT_FALSE(text.contains(QStringLiteral("Namen-zu-Orte-Liste")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ortsbeschreibungen")));
    EXPECT_TRUE(text.endsWith(QString(20, u'}')));
}

}  // namespace

TEST(DbaseFile, RoundTripInTheStatedCodePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/AKListe.dbf");
    lists::DbfTable table;
    table.fields = {{QStringLiteral("NAME"), 'C', 10}, {QStringLiteral("VON"), 'N', 6}};
    table.rows = {{QStringLiteral("Müller"), QStringLiteral("1850")}, {QStringLiteral("Öhringer Straße lang"), QString()}};
    QString reason;
    ASSERT_TRUE(lists::WriteDbfTable(path, table, &reason)) << reason.toStdString();
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_EQ(quint8(bytes.at(0)), 0x03);
    EXPECT_EQ(quint8(bytes.at(29)), lists::DbfLanguageDriver(lists::DbfCodePage::Dos437));
    EXPECT_TRUE(bytes.contains("M\x81ller"));  // ü in code page 437
    EXPECT_EQ(bytes.back(), char(0x1A));
    lists::DbfTable back;
    ASSERT_TRUE(lists::ReadDbfTable(path, back, &reason)) << reason.toStdString();
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows.at(0), (QStringList{QStringLiteral("Müller"), QStringLiteral("1850")}));
    EXPECT_EQ(back.rows.at(1).at(0), QStringLiteral("Öhringer S"));  // cut to the field's ten characters
    EXPECT_EQ(back.fields.at(1).type, 'N');
    // A field name dBase cannot hold is refused, nothing is written.
    lists::DbfTable bad;
    bad.fields = {{QStringLiteral("Foko-Id"), 'C', 10}};
    EXPECT_FALSE(lists::WriteDbfTable(dir.path() + QStringLiteral("/b.dbf"), bad, &reason));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/b.dbf")));
    // Not a dBase file.
    QFile other(dir.path() + QStringLiteral("/x.dbf"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("nichts");
    other.close();
    EXPECT_FALSE(lists::ReadDbfTable(other.fileName(), back, &reason));
}

TEST_F(PlaceAppendicesTest, CardListIsWrittenAsDbaseBesideTheReportAndAsATable) {
    report->closing.ancestorCardList = [this] { exchange::WriteAncestorCardList(*database, *report, *lists); };
    options.set(opt::mONList, true);  // the closing run builds its person index
    options.set(opt::ONBox, 1);       // "alle am Ort": the places of this family are undated
    options.set(opt::ZeitCtr2, 0);
    options.set(opt::mZus, true);
    openReport(QStringLiteral("karte_ALN.rtf"));
    refer({{"1", 1}, {"2", 2}});
    const QString text = closeAndRead(outDir + QStringLiteral("karte_ALN.rtf"));
    const QString dbf = outDir + exchange::CardListFileName;
    ASSERT_TRUE(QFileInfo::exists(dbf));
    lists::DbfTable table;
    ASSERT_TRUE(lists::ReadDbfTable(dbf, table));
    QStringList names;
    for (const QStringList& row : table.rows) names << row.join(u'|');
    // NAME, JVON, JBIS, LAND, STAAT, PLZ, ORT; the place with its addition found by postcode.
    EXPECT_TRUE(names.contains(QStringLiteral("Müller|||BY|D|12345|Musterstadt"))) << names.join(u'\n').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Berg|||||54321|Berg/Kr. Nord"))) << names.join(u'\n').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b Ahnenkarteiliste}")));
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b NAME\\cell JVON\\cell JBIS\\cell LAND\\cell STAAT\\cell PLZ\\cell ORT\\cell ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("M\\'fcller\\cell ")) || text.contains(QStringLiteral("Müller\\cell ")))
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
    EXPECT_EQ(exchange::CardColumnWeight(3), 8);
    EXPECT_EQ(exchange::CardColumnWeight(20), 22);
    EXPECT_EQ(exchange::CardColumnWeight(60), 30);
}

namespace {

// Müller at two places named Berg (told apart by their additions and postcodes) and at
// Musterstadt: the years of the events there give each row its period, written as centuries.
class CardListPeriodsTest : public AppendicesTest {
protected:
    void SetUp() override {
        AppendicesTest::SetUp();
        places({{{f::Ort, "Berg"}, {f::Zusatz, "Kr. Nord"}, {QStringLiteral("Tz"), "/"}, {f::PLZ, "11111"}, {f::Terr, "MFR"},
                 {QStringLiteral("Foko-Id"), "BERGNO"}, {QStringLiteral("gLaenge"), "11:00:00"}, {QStringLiteral("gBreite"), "49:00:00"}},
                {{f::Ort, "Berg"}, {f::Zusatz, "Kr. Süd"}, {QStringLiteral("Tz"), "/"}, {f::PLZ, "22222"}},
                {{f::Ort, "Musterstadt"}}});
        persons({{{f::PN, 1}, {f::Geschl, "m"}, {f::FName, "Müller"}, {f::VName, "Hans"},
                  {f::GebOrt, "Berg/Kr. Nord"}, {f::GebDat, "1850.03.01"},
                  {f::SterOrt, "Berg/Kr. Süd"}, {f::SterDat, "1910.01.01"}},
                 {{f::PN, 2}, {f::Geschl, "f"}, {f::FName, "Müller"}, {f::VName, "Anna"},
                  {f::GebOrt, "Berg/Kr. Nord"}, {f::GebDat, "1853.01.01"}},
                 {{f::PN, 3}, {f::Geschl, "m"}, {f::FName, "Müller"}, {f::VName, "Karl"},
                  {f::GebOrt, "Musterstadt"}, {f::GebDat, "1880"}, {f::TaufOrt, "Musterstadt"}}});
        // Marked as hidden: the privacy filter keeps back name and places.
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {{{f::PN, 4}, {f::Vater, 0}, {f::Mutter, 0}, {f::Punt, "ja"}, {f::Geschl, "m"},
                                  {f::FName, "Geheim"}, {f::GebOrt, "Berg/Kr. Nord"}, {f::GebDat, "1800.01.01"},
                                  {f::SterOrt, "Berg/Kr. Nord"}, {f::SterDat, "1870.01.01"}}});
        open();
    }
};

}  // namespace

// The main rule ("FOKO-Regel") over a list: the minimum period drops rows without a period
// or with a shorter one; "mit Zusatz" gives the places their additions by their postcodes.
TEST_F(CardListPeriodsTest, ShortPeriodsAreDroppedAndPlacesGetTheirAdditions) {
    report->closing.ancestorCardList = [this] { exchange::WriteAncestorCardList(*database, *report, *lists); };
    options.set(opt::mONList, true);
    options.set(opt::ONBox, 0);
    struct Case {
        int minYears;
        bool additions;
        QStringList rows;  // NAME|JVON|JBIS|LAND|STAAT|PLZ|ORT
    };
    const Case cases[] = {
        // Nord 1850-1853, Süd a death in 1910 (Bis only), Musterstadt a birth in 1880 (Von only).
        {0, false,
         {QStringLiteral("Müller|19||BY||11111|Berg"), QStringLiteral("Müller||20|||22222|Berg"),
          QStringLiteral("Müller|19|||||Musterstadt")}},
        {0, true,
         {QStringLiteral("Müller|19||BY||11111|Berg/Kr. Nord"), QStringLiteral("Müller||20|||22222|Berg/Kr. Süd"),
          QStringLiteral("Müller|19|||||Musterstadt")}},
        {3, true, {QStringLiteral("Müller|19||BY||11111|Berg/Kr. Nord")}},
        {4, true, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minYears);
        SCOPED_TRACE(c.additions);
        options.set(opt::ZeitCtr2, c.minYears);
        options.set(opt::mZus, c.additions);
        const QString file = QStringLiteral("perioden%1_ALN.rtf").arg(++n);
        const QString dbf = outDir + exchange::CardListFileName;
        QFile::remove(dbf);
        openReport(file);
        refer({{"1", 1}, {"2", 2}, {"3", 3}});
        const QString text = closeAndRead(outDir + file);
        QStringList rows;
        lists::DbfTable table;
        if (QFileInfo::exists(dbf)) {
            ASSERT_TRUE(lists::ReadDbfTable(dbf, table));
            for (const QStringList& row : table.rows) rows << row.join(u'|');
        }
        rows.sort();
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(rows, expected) << rows.join(u'\n').toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("{\\b Ahnenkarteiliste}")), !c.rows.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
    }
}

// The name-to-place lists of dated persons: with a minimum period the rows without a period
// or with a shorter one are gone and so is the column Art; the places keep their additions
// and carry their coordinates.
TEST_F(CardListPeriodsTest, PlaceNameListDropsShortPeriodsAndTheKindColumn) {
    options.set(opt::mONList, true);
    options.set(opt::ONBox, 0);
    options.set(opt::ZeitCtr2, 3);
    options.set(opt::mZus, true);
    options.set(lists::options::mLeg, true);
    options.set(familydb::options::oLeb, true);
    options.set(familydb::options::mPunt, true);
    options.set(familydb::options::Edit1, QStringLiteral("9999"));
    report->closing.placeNameList = [this] { exchange::WriteListPlaceNameLists(*database, *report, *lists); };
    openReport(QStringLiteral("zeit_ALN.rtf"));
    refer({{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}});
    const QString text = closeAndRead(outDir + QStringLiteral("zeit_ALN.rtf"));
    const qsizetype byName = text.indexOf(QStringLiteral("Namen-zu-Orte-Liste"));
    const qsizetype byPlace = text.indexOf(QStringLiteral("Orte-zu-Namen-Liste"));
    ASSERT_GE(byName, 0) << text.toStdString();
    ASSERT_GT(byPlace, byName);
    const QString names = text.mid(byName, byPlace - byName);
    EXPECT_TRUE(names.contains(QStringLiteral("Rel\\cell Von\\cell Bis\\cell \\row }"))) << names.toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Art\\cell")));
    // The legend leaves out the kind of date with the column; what follows it stays.
    const qsizetype legend = text.indexOf(QStringLiteral("Legende zu den Namen- und Ortslisten"));
    ASSERT_GE(legend, 0);
    ASSERT_LT(legend, byName);
    const QString legendText = text.mid(legend, byName - legend);
    EXPECT_FALSE(legendText.contains(QStringLiteral("Datumsart"))) << legendText.toStdString();
    EXPECT_FALSE(legendText.contains(QStringLiteral("{\\b G}")));
    EXPECT_TRUE(legendText.contains(QStringLiteral("{\\b Bis}")));
    EXPECT_TRUE(legendText.contains(QStringLiteral("ge\\'e4nderte Personennamen")));
    EXPECT_TRUE(names.contains(QStringLiteral("\\intbl Müller\\cell Berg/Kr. Nord\\cell 11111\\cell MFR\\cell \\cell \\cell 1850\\cell 1853\\cell ")))
        << names.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Musterstadt"))) << "a one-year row is below the minimum";
    EXPECT_FALSE(text.contains(QStringLiteral("Berg/Kr. Süd")));
    EXPECT_FALSE(text.contains(QStringLiteral("Geheim"))) << "a hidden person gives no row";
    const QString places = text.mid(byPlace);
    EXPECT_TRUE(places.contains(QStringLiteral("\\intbl Berg/Kr. Nord\\cell 11:00:00\\cell 49:00:00\\cell 11111\\cell MFR\\cell ")))
        << places.toStdString();
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
}
