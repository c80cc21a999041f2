// The surname-place-period rows of the place-name work table: the period rules, the rows of
// a person's events, the thinning and completing steps and the dBase card list.
#include "exchange/nameperiods.h"
#include "exchange/placenames.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "lists/dbffile.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QFileInfo>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;
namespace o = fields::orte;
using namespace exchange;

// Fixture with four persons, two marriages, one life phase and five places. The tests write into
// names, the work table, and look places up in orte; rows() turns the work table into text for
// comparison. A test that needs an empty work table in between resets names and creates it again.
class NamePeriodsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // The date qualifier turns up in the kind of a row: GD "a" makes the birth GA, and the
        // marriage's D "c" makes HC. Person 1's death has no qualifier and stays a plain T.
        testsupport::appendRows(
            state().DatabaseDir, t::Ahnen,
            {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "von Huber"}, {f::GebDat, "1850.03.07"}, {f::GD, "a"},
              {f::GebOrt, "Musterstadt"}, {f::SterDat, "1910.01.01"}, {f::SterOrt, "Öd"}, {f::Rel, "rk"}},
             // No birth or death year: the marriage gives the row.
             {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Maier"}, {f::GebOrt, "Öd"}},
             {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "NN"}, {f::GebDat, "1850"}, {f::GebOrt, "Öd"}},
             {{f::PN, 4}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Kurz"}, {f::GebDat, "850.01.01"}, {f::GebOrt, "Öd"}}});
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}, {f::Ort, "Berg/Kr. Nord"},
                                  {f::Datum, "05.05.1875"}, {f::D, "c"}},
                                 {{f::PNM, 4}, {f::ENrM, 1}, {f::PNF, 0}, {f::ENrF, 0}, {f::Ort, "Musterstadt"}}});
        testsupport::appendRows(state().DatabaseDir, t::LebPhasen,
                                {{{f::PN, 1}, {f::Folge, 1}, {f::Ort, "Musterstadt"}, {f::VonDatum, "01.01.1880"},
                                  {f::BisDatum, "01.01.1890"}, {f::Vorzug, "X"}}});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        database->RebuildPlacesTable(QString(), state().LookupDir, t::Orte);
        // Ort, Tz and Zusatz together make the full place name, here Berg, / and Kr. Nord. Öd has
        // no id, Nullhausen has only zero coordinates, and Glewe is there to be found as a part of
        // Neustadt-Glewe.
        testsupport::appendRows(
            state().LookupDir, t::Orte,
            {{{o::Ort, "Musterstadt"}, {o::PLZ, "12345"}, {o::Nat, "D"}, {o::Terr, "MFR"}, {o::FokoId, "MUSTAD"},
              {o::gLaenge, "10:30:00"}, {o::gBreite, "49:27:00"}},
             {{o::Ort, "Berg"}, {o::Zusatz, "Kr. Nord"}, {o::Tz, "/"}, {o::PLZ, "91000"}, {o::Nat, "D"},
              {o::Terr, "OPF"}, {o::FokoId, "BERGNO"}},
             {{o::Ort, "Nullhausen"}, {o::PLZ, "33333"}, {o::FokoId, "NULLHA"}, {o::gLaenge, "00:00:00"},
              {o::gBreite, "00:00:00"}},
             {{o::Ort, "Öd"}, {o::PLZ, "44444"}, {o::Nat, "A"}, {o::Terr, "NOE"}},
             {{o::Ort, "Glewe"}, {o::PLZ, "55555"}, {o::FokoId, "GLEWE"}}});
        orte = OpenPlacesForReading(*database);
        ASSERT_TRUE(orte);
        names = CreateOrtNamenTable(*database);
    }
    void TearDown() override {
        names.reset();
        orte.reset();
        HeadlessDbTest::TearDown();
    }

    // The rows as "Name|Ort|Von|Bis|Art" in primary order (an empty year as "-").
    QStringList rows(const QString& more = QString()) {
        QStringList out;
        // An empty index name selects the primary order, so the expected lists do not depend on
        // the order in which the rows were stored.
        names->setIndexName(QString());
        for (names->first(); !names->eof(); names->next()) {
            // A missing year shows as "-", which keeps it apart from the empty kind at the end of
            // a merged period.
            const auto year = [this](const QString& field) {
                return names->value(field).isNull() || names->value(field).toString().isEmpty()
                           ? QStringLiteral("-")
                           : names->value(field).toString();
            };
            QString row = names->value(f::Name).toString() + u'|' + names->value(f::Ort).toString() + u'|' +
                          year(f::Von) + u'|' + year(f::Bis) + u'|' + names->value(f::Art).toString();
            if (!more.isEmpty())
                row += u'|' + names->value(more).toString();
            out << row;
        }
        return out;
    }

    std::unique_ptr<db::Table> orte;
    std::unique_ptr<db::Table> names;
};

// Every period rule in one table: each case stores its events in the order given, then
// thins and completes the rows as a run does.
TEST_F(NamePeriodsTest, PeriodRules) {
    struct Store {
        const char* surname;
        const char* place;
        const char* year;
        // The first letter decides which end a single event fills: G sets Von and T sets Bis,
        // while an empty kind sets both. H goes with G, as the marriage row 1875|-|HC further down
        // shows.
        const char* kind;
    };
    struct Case {
        const char* what;
        QList<Store> stores;
        // Sends the surname through ReduceSurname before it is stored, so that names which become
        // equal share a period: Müller II of 1860 and Müller of 1870 give one row from 1860 to
        // 1870.
        bool reduce;
        // The difference of the two years must reach this number: with 5, 1850 to 1853 gives 3 and
        // is dropped, while 1850 to 1855 gives 5 and stays. One-year rows fall too, but at 0
        // nothing is dropped.
        int minYears;
        // Copies the one known year into the empty end; the kind stays, as in 1910|1910|T.
        bool fillEnds;
        QStringList expected;
    };
    // A second event with another year at the same place turns a one-year row into a period and
    // empties its kind. Events of 1850, 1860, 1840 and 1870 run through 1850 to 1860 and 1840 to
    // 1860 and end at 1840 to 1870. If the year is the same, the row stays a one-year row and
    // follows the latest kind: 1850 moves from Von to Bis when TV comes after G.
    const QList<Case> cases = {
        {"born and died at one place: one period without kind",
         {{"Huber", "Musterstadt", "1850", "G"}, {"Huber", "Musterstadt", "1910", "T"}}, false, 0, false,
         {"Huber|Musterstadt|1850|1910|"}},
        {"born and died at two places: two one-year rows, each with one end",
         {{"Huber", "Musterstadt", "1850", "GA"}, {"Huber", "Öd", "1910", "TC"}}, false, 0, false,
         {"Huber|Musterstadt|1850|-|GA", "Huber|Öd|-|1910|TC"}},
        {"earlier person first", {{"Huber", "Musterstadt", "1820", "G"}, {"Huber", "Musterstadt", "1855", "G"}},
         false, 0, false, {"Huber|Musterstadt|1820|1855|"}},
        {"later person first: the same period, nothing lost",
         {{"Huber", "Musterstadt", "1855", "G"}, {"Huber", "Musterstadt", "1820", "G"}}, false, 0, false,
         {"Huber|Musterstadt|1820|1855|"}},
        {"a death-side row widened by an earlier birth",
         {{"Huber", "Musterstadt", "1910", "T"}, {"Huber", "Musterstadt", "1850", "G"}}, false, 0, false,
         {"Huber|Musterstadt|1850|1910|"}},
        {"a death-side row met by a later death",
         {{"Huber", "Musterstadt", "1910", "T"}, {"Huber", "Musterstadt", "1950", "T"}}, false, 0, false,
         {"Huber|Musterstadt|1910|1950|"}},
        {"the same year again takes the new kind",
         {{"Huber", "Musterstadt", "1850", "G"}, {"Huber", "Musterstadt", "1850", "TV"}}, false, 0, false,
         {"Huber|Musterstadt|-|1850|TV"}},
        {"a life phase year keeps both ends", {{"Huber", "Musterstadt", "01.01.1870", ""}}, false, 0, false,
         {"Huber|Musterstadt|1870|1870|"}},
        {"a period widens to both sides",
         {{"Huber", "Musterstadt", "1850", "G"}, {"Huber", "Musterstadt", "1860", "H"},
          {"Huber", "Musterstadt", "1840", "H"}, {"Huber", "Musterstadt", "1870", "T"}},
         false, 0, false, {"Huber|Musterstadt|1840|1870|"}},
        {"minimum 5: one-year rows and 1850-1853 dropped, 1850-1855 kept",
         {{"A", "Musterstadt", "1850", "G"}, {"A", "Musterstadt", "1853", "T"}, {"B", "Musterstadt", "1850", "G"},
          {"B", "Musterstadt", "1855", "T"}, {"C", "Musterstadt", "1850", ""}, {"D", "Öd", "1850", "G"}},
         false, 5, false, {"B|Musterstadt|1850|1855|"}},
        {"minimum 0 drops nothing", {{"D", "Öd", "1850", "G"}, {"E", "Öd", "1900", "T"}}, false, 0, false,
         {"D|Öd|1850|-|G", "E|Öd|-|1900|T"}},
        {"missing ends filled", {{"D", "Öd", "1850", "G"}, {"E", "Öd", "1910", "T"}}, false, 0, true,
         {"D|Öd|1850|1850|G", "E|Öd|1910|1910|T"}},
        {"reduced surnames: particles behind, numerals dropped",
         {{"von der Heyde", "Öd", "1850", "G"}, {"Schmidt 3", "Öd", "1850", "G"}, {"Müller II", "Öd", "1860", "G"},
          {"Müller", "Öd", "1870", "G"}},
         true, 0, false, {"Heyde von der |Öd|1850|-|G", "Müller|Öd|1860|1870|", "Schmidt|Öd|1850|-|G"}},
        {"a year of fewer than four digits in mode 0 adds nothing",
         {{"Kurz", "Öd", "  ", "G"}, {"Kurz", "Öd", "", "G"}, {"Kurz", "Öd", "x.", "G"}}, false, 0, false, {}},
        {"no surname, no place: nothing", {{"", "Öd", "1850", "G"}, {"Leer", "", "1850", "G"}}, false, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old table is released before the new one is created; the assignment alone would keep
        // it open until CreateOrtNamenTable had returned.
        names.reset();
        names = CreateOrtNamenTable(*database);
        for (const Store& s : c.stores) {
            const QString surname = c.reduce ? ReduceSurname(QString::fromUtf8(s.surname)) : QString::fromUtf8(s.surname);
            StoreNamePlacePeriod(*orte, *names, surname, QString::fromUtf8(s.place), QString::fromUtf8(s.year),
                                 QStringLiteral("rk"), QString::fromUtf8(s.kind), false, 0);
        }
        // Thinning has to wait until all events are stored, because a later event can still widen
        // a short period.
        DeleteShortPeriods(*names, c.minYears);
        if (c.fillEnds)
            FillMissingPeriodEnds(*names);
        EXPECT_EQ(rows(), c.expected);
    }
    EXPECT_EQ(ReduceSurname(QStringLiteral("von der Heyde")), QStringLiteral("Heyde von der "));
    EXPECT_EQ(ReduceSurname(QStringLiteral("Schmidt 3")), QStringLiteral("Schmidt"));
    EXPECT_EQ(ReduceSurname(QStringLiteral("Karl XIV")), QStringLiteral("Karl"));
    // The last word is cut only if it is a numeral as a whole; Xaver begins with X but stays.
    EXPECT_EQ(ReduceSurname(QStringLiteral("Meier Xaver")), QStringLiteral("Meier Xaver"));
}

// A place found in Orte.db brings its postcode, territory and coordinates; one that is not
// there gives a row with empty place data; "00:00:00" counts as no coordinate.
TEST_F(NamePeriodsTest, PlaceDataFromThePlacesTable) {
    // Country and postcode in front of the name are split off: the row is stored as Musterstadt
    // and finds its places entry.
    StoreNamePlacePeriod(*orte, *names, "Huber", "D 12345 Musterstadt", "1850", "rk", "G", false, 0);
    StoreNamePlacePeriod(*orte, *names, "Huber", "Nirgendwo", "1850", "", "G", false, 0);
    StoreNamePlacePeriod(*orte, *names, "Huber", "Nullhausen", "1850", "", "G", false, 0);
    // The addition leads to the right entry, with 91000 and BERGNO, but the row itself keeps just
    // Berg. AddPlaceAdditions can later restore the addition from name and postcode.
    StoreNamePlacePeriod(*orte, *names, "Huber", "Berg/Kr. Nord", "1850.01.01", "ev", "G", true, 1);
    QStringList got;
    for (names->first(); !names->eof(); names->next()) {
        QStringList v;
        for (const QString& field : {f::Ort, f::PLZ, f::Nat, f::Terr, QString(o::FokoId), QString(o::gLaenge),
                                     QString(o::gBreite), f::Rel})
            v << names->value(field).toString();
        got << v.join(u'|');
    }
    EXPECT_EQ(got, (QStringList{"Berg|91000|D|OPF|BERGNO|||ev", "Musterstadt|12345|D|MFR|MUSTAD|10:30:00|49:27:00|rk",
                                "Nirgendwo|||||||", "Nullhausen|33333|||NULLHA|||"}));
}

// The rows a person gives by the main rule and by "alle am Ort".
TEST_F(NamePeriodsTest, RowsOfAPerson) {
    database->GoToPN(3);
    // The two flags at the end switch the surname reduction and the life phases: here on and off,
    // in the next call off and on.
    for (int pn : {1, 2, 3, 4})
        AddPersonNamePlace(*database, *orte, *names, pn, database->GoToPN(pn) ? database->ATab->value(f::FName).toString() : QString(),
                           true, false);
    // Person 1: birth and death; no marriage row since both sides stored. Person 2: her
    // marriage (she has no years). NN adds nothing; a three-digit year adds nothing.
    EXPECT_EQ(rows(f::Rel), (QStringList{"Huber von |Musterstadt|1850|-|GA|rk", "Huber von |Öd|-|1910|T|rk",
                                         "Maier|Berg|1875|-|HC|"}));
    // With the life phases, the phase's years widen the birth place's row.
    names.reset();
    names = CreateOrtNamenTable(*database);
    AddPersonNamePlace(*database, *orte, *names, 1, QStringLiteral("Huber"), false, true);
    // The birth of 1850 and the phase from 1880 to 1890 merge into 1850 to 1890 without a kind;
    // the death at Öd is at another place and keeps its own row.
    EXPECT_EQ(rows(), (QStringList{"Huber|Musterstadt|1850|1890|", "Huber|Öd|-|1910|T"}));

    // "alle am Ort": every place, also without a year.
    names.reset();
    names = CreateOrtNamenTable(*database);
    AddPersonEventPlaces(*database, *orte, *names, 4, QStringLiteral("Kurz"), false);
    AddPersonEventPlaces(*database, *orte, *names, 2, QStringLiteral("Maier"), false);
    // Kurz has a birth year of three digits and an undated marriage, so both rows lack their
    // years. Maier is found as the wife in the marriage of 1875, and her undated birth adds Öd.
    EXPECT_EQ(rows(), (QStringList{"Kurz|Musterstadt|-|-|", "Kurz|Öd|-|-|", "Maier|Berg|1875|-|HC", "Maier|Öd|-|-|"}));
    // The shown person stays.
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 2);
}

// Place additions, place ids and the duplicate a completed place can make.
TEST_F(NamePeriodsTest, AdditionsAndIds) {
    // "Berg" with the postcode of Berg/Kr. Nord: completed to the display form.
    names->append();
    names->setValue(f::Name, "Huber");
    names->setValue(f::Ort, "Berg");
    names->setValue(f::PLZ, "91000");
    names->setValue(f::Von, 1850);
    names->setValue(f::Num, 1);
    names->post();
    // The same place under its full name already: the two rows become one.
    names->append();
    names->setValue(f::Name, "Maier");
    names->setValue(f::Ort, "Berg");
    names->setValue(f::PLZ, "91000");
    names->setValue(f::Von, 1800);
    // This row ends in 1820 and the next begins in 1830; merged they run from 1800 to 1830, the
    // gap included, and their Num values 2 and 1 add up to 3.
    names->setValue(f::Bis, 1820);
    names->setValue(f::Num, 2);
    names->post();
    names->append();
    names->setValue(f::Name, "Maier");
    names->setValue(f::Ort, "Berg/Kr. Nord");
    names->setValue(f::PLZ, "91000");
    names->setValue(f::Von, 1830);
    names->setValue(f::Num, 1);
    names->post();
    StoreNamePlacePeriod(*orte, *names, "Maier", "Musterstadt", "1850", "", "G", false, 0);
    StoreNamePlacePeriod(*orte, *names, "Maier", "Nirgendwo", "1850", "", "G", false, 0);
    names->append();
    names->setValue(f::Name, "Maier");
    // Orte.db holds 55555 under Glewe alone, so this row gets no addition; AddFokoIds later finds
    // it by a part of its name.
    names->setValue(f::Ort, "Neustadt-Glewe");
    names->setValue(f::PLZ, "55555");
    names->post();
    const PlaceAdditionsResult r = AddPlaceAdditions(*orte, nullptr, *names);
    // Each changed row is counted once: Huber's as completed, Maier's as merged into the row that
    // already had the full name.
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(r.merged, 1);
    EXPECT_EQ(rows(f::Num), (QStringList{"Huber|Berg/Kr. Nord|1850|-||1", "Maier|Berg/Kr. Nord|1800|1830||3",
                                         "Maier|Musterstadt|1850|-|G|", "Maier|Neustadt-Glewe|-|-||", "Maier|Nirgendwo|1850|-|G|"}));

    // A place Orte.db does not hold with that postcode takes its addition from the reload table.
    {
        db::Table reload;
        reload.setDatabaseName(state().DatabaseDir);
        reload.setTableName(QStringLiteral("Nachlade.db"));
        reload.setDefinitionForCreate(familydb::reloadPlacesDef());
        reload.createTable();
        reload.open();
        reload.append();
        reload.setValue(o::Ort, "Tal");
        reload.setValue(o::Zusatz, "Kr. West");
        reload.setValue(o::Tz, "/");
        reload.setValue(o::PLZ, "77777");
        reload.post();
        EXPECT_EQ(FindPlaceAddition(*orte, &reload, "Tal", "77777"), "Tal/Kr. West");
        // A number behind # is dropped, while a word behind it returns after the addition, as in
        // the last call: Berg#Kirche becomes Berg/Kr. Nord, Kirche.
        EXPECT_EQ(FindPlaceAddition(*orte, &reload, "Tal#2", "77777"), "Tal/Kr. West");
        EXPECT_EQ(FindPlaceAddition(*orte, &reload, "Tal", "11111"), "Tal");
        EXPECT_EQ(FindPlaceAddition(*orte, nullptr, "Berg#Kirche", "91000"), "Berg/Kr. Nord, Kirche");
    }

    // Ids: found by name and postcode, or by a part of the name with its result code.
    names->setIndexName(QString());
    for (names->first(); !names->eof(); names->next()) {
        // The ids that came in with StoreNamePlacePeriod are emptied, so that AddFokoIds has to
        // find them by itself.
        names->edit();
        names->setValue(QString(o::FokoId), QString());
        names->post();
    }
    // Four of the five rows: both at Berg/Kr. Nord, Musterstadt and Neustadt-Glewe. Nirgendwo
    // matches nothing.
    EXPECT_EQ(AddFokoIds(*orte, *names, true), 4);
    // The (1) behind the id marks a match by a part of the name; the full match for Musterstadt
    // below has no such mark.
    EXPECT_EQ(rows(QString(o::FokoId)).filter(QStringLiteral("Glewe")), QStringList{"Maier|Neustadt-Glewe|-|-||GLEWE(1)"});
    EXPECT_EQ(rows(QString(o::FokoId)).filter(QStringLiteral("Musterstadt")),
              QStringList{"Maier|Musterstadt|1850|-|G|MUSTAD"});
    EXPECT_EQ(rows(QString(o::FokoId)).filter(QStringLiteral("Nirgendwo")), QStringList{"Maier|Nirgendwo|1850|-|G|"});
}

// The card list: centuries, the Bavarian territories, the DOS code page, read back.
TEST_F(NamePeriodsTest, CardListFile) {
    struct Row {
        const char* name;
        const char* ort;
        int von, bis;
        const char* terr;
    };
    for (const Row& r : {Row{"Müller", "Öd", 1650, 1720, "MFR"}, Row{"Huber", "Berg", 1650, 1690, "SWA"},
                         Row{"Kurz", "Ort", 0, 95, "NOE"}, Row{"Lang", "Musterstadt", 1899, 1900, "BYN"}}) {
        names->append();
        names->setValue(f::Name, QString::fromUtf8(r.name));
        names->setValue(f::Ort, QString::fromUtf8(r.ort));
        names->setValue(f::PLZ, "1");
        if (r.von) names->setValue(f::Von, r.von);
        if (r.bis) names->setValue(f::Bis, r.bis);
        names->setValue(f::Terr, r.terr);
        names->setValue(f::Nat, "D");
        names->post();
    }
    const AKListeResult r = WriteAKListe(*names, state().DatabaseDir);
    ASSERT_TRUE(r.written) << r.reason.toStdString();
    EXPECT_EQ(r.rows, 4);
    EXPECT_EQ(r.replaced, 0);
    QFile raw(r.path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // Byte 29 of a dBase header holds the language driver; the cast keeps a value above 127 from
    // being read as negative.
    EXPECT_EQ(quint8(bytes.at(29)), lists::DbfLanguageDriver(lists::DbfCodePage::Dos437));
    EXPECT_TRUE(bytes.contains("M\x81ller"));
    lists::DbfTable back;
    ASSERT_TRUE(lists::ReadDbfTable(r.path, back));
    QStringList fields;
    for (const lists::DbfField& fd : back.fields) fields << fd.name + u':' + QString::number(fd.length);
    EXPECT_EQ(fields, (QStringList{"NAME:40", "JVON:2", "JBIS:2", "LAND:3", "STAAT:3", "PLZ:6", "ORT:20"}));
    QStringList got;
    for (const QStringList& row : back.rows) got << row.join(u'|');
    // A century is the year divided by 100, plus 1: 1650 gives 17, 1720 gives 18 and 1900 already
    // 20. Huber's end is left empty, since 1690 falls in the same century as 1650, and Kurz's 95
    // is too early to count. The territories MFR, SWA and BYN become BY, while NOE is kept.
    EXPECT_EQ(got, (QStringList{"Huber|17||BY|D|1|Berg", "Kurz|||NOE|D|1|Ort", "Lang|19|20|BY|D|1|Musterstadt",
                                "Müller|17|18|BY|D|1|Öd"}));
    // The limit lies between these two years: 100 counts as no century, while 101 / 100 + 1 gives
    // 2.
    EXPECT_EQ(CenturyOf(100), 0);
    EXPECT_EQ(CenturyOf(101), 2);
    // A folder that cannot take the file: reported, nothing written.
    const AKListeResult bad = WriteAKListe(*names, state().DatabaseDir + QStringLiteral("fehlt/nicht/da"));
    EXPECT_FALSE(bad.written);
    EXPECT_FALSE(bad.reason.isEmpty());
}

}  // namespace
