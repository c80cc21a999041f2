// The lookup field check: how values are taken apart, what mode "melden" lists and what mode
// "aufnehmen" adds (whole from the reload table, with the run's stamp), per group.
#include "checks/lookupcheck.h"
#include "familydb/schema.h"
#include "settings/optionids.h"
#include "plausibilityfixture.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>

// File-local names of this source stay its own inside a unity batch.
namespace unit_lookupcheck_test {

namespace {

using namespace checkstest;

// Shared by the three splitter suites below: the raw field text and the parts expected from it, in
// their order.
struct SplitCase {
    const char* text;
    QStringList parts;
};

class GivenNames : public ::testing::TestWithParam<SplitCase> {};
TEST_P(GivenNames, TakeTheNamesOnly) { EXPECT_EQ(checks::SplitGivenNames(QString::fromUtf8(GetParam().text)), GetParam().parts); }
// Dropped are the Roman numeral, the particle "de" and a single letter without a dot; "M." with
// its dot stays. A comma separates even with no blank after it, and empty text gives an empty list
// rather than one empty name.
INSTANTIATE_TEST_SUITE_P(Cases, GivenNames,
                         ::testing::Values(SplitCase{"Johann Georg III", {"Johann", "Georg"}},
                                           SplitCase{"Anna M. de Luise", {"Anna", "M.", "Luise"}},
                                           SplitCase{"Karl J Otto", {"Karl", "Otto"}},
                                           SplitCase{"Jürgen,Ülrich", {"Jürgen", "Ülrich"}}, SplitCase{"", {}}));

class Occupations : public ::testing::TestWithParam<SplitCase> {};
TEST_P(Occupations, OneByOne) { EXPECT_EQ(checks::SplitOccupations(QString::fromUtf8(GetParam().text)), GetParam().parts); }
// "und", "u." and the comma all separate occupations, and a remark in brackets is cut off. Text
// that starts with a number is a length of time and yields nothing, which the fixture below relies
// on for "1 Jahr Magd".
INSTANTIATE_TEST_SUITE_P(Cases, Occupations,
                         ::testing::Values(SplitCase{"Bauer und Schmied", {"Bauer", "Schmied"}},
                                           SplitCase{"Müller u. Bäcker, Wirt", {"Müller", "Bäcker", "Wirt"}},
                                           SplitCase{"3 Jahre Soldat", {}}, SplitCase{"Knecht (bei Meier)", {"Knecht"}}));

class Causes : public ::testing::TestWithParam<SplitCase> {};
TEST_P(Causes, TheFirstCauseBeforeTheSlash) { EXPECT_EQ(checks::SplitCausesOfDeath(QString::fromUtf8(GetParam().text)), GetParam().parts); }
// Only what follows the slash is dropped; causes separated by a comma before it all count.
// Quotation marks and bracketed remarks are removed from the parts.
INSTANTIATE_TEST_SUITE_P(Cases, Causes,
                         ::testing::Values(SplitCase{"Typhus /Fleckfieber", {"Typhus"}},
                                           SplitCase{"\"Auszehrung\", Fieber", {"Auszehrung", "Fieber"}},
                                           SplitCase{"Schlagfluss (lt. KB)", {"Schlagfluss"}}));

class LookupCheck : public PlausiTest {
protected:
    // The base fixture must be set up first, since home_, state() and the lookup folder used here
    // belong to it.
    void SetUp() override {
        PlausiTest::SetUp();
        // Sets the reload folder in the state and creates it in one go. The trailing slash
        // matters, as paths in these tests are formed by appending the file name directly.
        QDir().mkpath(state().NameReloadDir = home_->path() + QStringLiteral("reload/"));
        db::Table reload;
        reload.setDatabaseName(state().NameReloadDir);
        reload.setTableName(t::VNamenNL);
        reload.setDefinitionForCreate(familydb::vNamenDef());
        reload.createTable();
        reload.close();
        // The status "xx" serves as a marker: when the entry is taken over into the lookup table
        // it must show the run's stamp instead.
        testsupport::appendRows(state().NameReloadDir, t::VNamenNL,
                                {{{f::Vorlage, "Wendelin"}, {f::Vorzug, "Wendelin"}, {f::Art, "m"}, {f::Status, "xx"}}});
        // Orte must stay out of this list, because the test of the place group asserts that its
        // file does not exist.
        for (const QString& name : {t::FNamen, t::Berufe, t::TodesUrs}) {
            db::Table table;
            familydb::createProgramTable(table, state().LookupDir, name);
            table.close();
        }
        // Each table knows one of the values used below, so every group has a hit and a miss:
        // Müller against Möller, Bauer against Schmied. The causes of death stay empty, which
        // makes Typhus a miss.
        testsupport::appendRows(state().LookupDir, t::FNamen, {{{f::Vorlage, "Müller"}, {f::Vorzug, "Müller"}}});
        testsupport::appendRows(state().LookupDir, t::Berufe, {{{f::Vorlage, "Bauer"}, {f::Vorzug, "Bauer"}, {f::Art, "BER"}}});
        // The change date decides who is checked. Persons 1 and 2 get this fixed late date; person
        // 3 was last changed in 1990, so neither Alt nor Zacharias may turn up in a report
        // although no table here contains them.
        const QVariantMap now{{f::ActDate, QDateTime(QDate(2026, 12, 1), QTime(10, 0))}};
        addRows(t::Ahnen, {person(1, 0, 0, "m", "Müller", "Johann Wendelin III", "1800.01.01",
                                  {{f::ActDate, now[f::ActDate]}, {f::TodesUrs, "Typhus /Fleckfieber"}}),
                           person(2, 0, 0, "f", "Möller", "Anna Kunigunde", "1802.01.01", now),
                           person(3, 0, 0, "m", "Alt", "Zacharias", "1700.01.01", {{f::ActDate, QDateTime(QDate(1990, 1, 1), QTime(1, 0))}})});
        addRows(t::LebPhasen, {{{f::PN, 1}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, "Bauer und Schmied"}},
                               {{f::PN, 2}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, "1 Jahr Magd"}}});
    }

    // Gives each row as key|status, with nothing after the bar if the table has no status field.
    // Sorting makes the comparison independent of the order in which the rows are stored.
    QStringList entries(const QString& table, const QString& keyField) {
        QStringList out;
        db::Table t;
        t.setDatabaseName(state().LookupDir);
        t.setTableName(table);
        t.open();
        for (t.first(); !t.eof(); t.next())
            out << t.value(keyField).toString() + u'|' + (t.hasField(f::Status) ? t.value(f::Status).toString() : QString());
        t.close();
        out.sort();
        return out;
    }
};

TEST_F(LookupCheck, ReportListsTheMissingValuesOfChangedPersons) {
    checks::LookupCheckOptions o;
    // The run writes back into these options, clearing run and setting the status of a finished
    // group, so they have to be a variable and are compared again at the end.
    o.fam.run = o.vor.run = o.tu.run = o.ber.run = true;
    ASSERT_TRUE(openDatabase());
    const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
    // The list is compared in order: surnames, given names, causes of death, phases of life. The
    // stamp "ab" of the run is part of each file name.
    EXPECT_EQ(r.errorFiles, (QStringList{"Test_FamNamen_ab.txt", "Test_VorNamen_ab.txt", "Test_TodUrsachen_ab.txt",
                                         "Test_LebPhasen_ab.txt"}));
    const QString dir = state().DatabaseDir;
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_FamNamen_ab.txt")), QStringList{"1.) PN= 2 Möller / Möller"});
    // Wendelin is listed although the reload table has him; when reporting, only the lookup table
    // makes a name known. The numeral III from the same field is not reported as a name.
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_VorNamen_ab.txt")),
              (QStringList{"1.) PN= 1 Wendelin", "2.) PN= 2 Kunigunde"}));  // Johann and Anna are known
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_TodUrsachen_ab.txt")), QStringList{"1.) PN= 1 Typhus"});
    EXPECT_EQ(messageLines(dir + QStringLiteral("Test_LebPhasen_ab.txt")), QStringList{"1.) PN= 1 Schmied"});
    // Each summary counts its own group's lines.
    for (const char* summary : {"1 FamNamen-Fehler, siehe Datei", "2 VorNamen-Fehler, siehe Datei",
                                "1 TodUrsachen-Fehler, siehe Datei", "1 LebPhasen-Fehler, siehe Datei"})
        EXPECT_EQ(user.messages().filter(QString::fromUtf8(summary)).size(), 1) << summary << "\n"
                                                                                << user.messages().join(u'\n').toStdString();
    // The sum over the groups: 1 surname, 2 given names, 1 cause of death and 1 occupation.
    EXPECT_EQ(r.messages, 5);
    EXPECT_EQ(o.fam.status, QStringLiteral("ab"));
    EXPECT_FALSE(o.fam.run);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(entries(t::FNamen, f::Vorlage), QStringList{"Müller|"});  // nothing added
}

// The lookup folder holds no places table: the place group tested nothing. The user is told,
// and the group stays checked with its date and stamp; the groups beside it run.
TEST_F(LookupCheck, ThePlaceGroupWithoutItsTableTellsTheUserAndStaysChecked) {
    // Checked first, since the test would prove nothing if the base fixture began to supply this
    // table.
    ASSERT_FALSE(QFile::exists(state().LookupDir + t::Orte));
    for (const bool addMissing : {false, true}) {
        SCOPED_TRACE(addMissing ? "aufnehmen" : "melden");
        // Without this the second pass could find the message left by the first and succeed
        // without one of its own.
        user.clearCalls();
        checks::LookupCheckOptions o;
        // The surnames run alongside, to show that the failing place group does not stop the
        // others: fam.run must be cleared while ortF.run stays set.
        o.ortF.run = o.fam.run = true;
        // Date and status get recognisable values, so that a group wrongly marked as done would
        // show by their change.
        o.ortF.date = QStringLiteral("01.01.2001");
        o.ortF.status = QStringLiteral("ac");
        o.addMissing = addMissing;
        // Both passes share one database object; it is opened only if the previous run has not
        // left it open.
        if (!database->ATab->isActive()) {
            ASSERT_TRUE(openDatabase());
        }
        const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Nachschlagetabelle Orte.db nicht vorhanden")))
            << user.messages().join(u'\n').toStdString();
        EXPECT_TRUE(o.ortF.run);
        EXPECT_EQ(o.ortF.date, QStringLiteral("01.01.2001"));
        EXPECT_EQ(o.ortF.status, QStringLiteral("ac"));
        EXPECT_FALSE(o.fam.run);
        EXPECT_FALSE(QFile::exists(state().LookupDir + t::Orte));  // nothing made up in its place
        EXPECT_EQ(r.errorFiles.filter(QStringLiteral("Orte")), QStringList());
    }
}

// In this mode missing values are written to the lookup tables instead of being listed, so no
// error files may appear.
TEST_F(LookupCheck, AddTakesTheReloadEntryOrMakesOne) {
    checks::LookupCheckOptions o;
    o.vor.run = o.ber.run = true;
    o.addMissing = true;
    ASSERT_TRUE(openDatabase());
    const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
    EXPECT_TRUE(r.errorFiles.isEmpty());
    // The pattern picks whole names, up to the bar, so other rows of the table do not matter.
    // Known names keep their empty status; Wendelin, copied from the reload table, ends in 1 and
    // Kunigunde, newly made, in 3, both after the stamp "ab".
    EXPECT_EQ(entries(t::VNamen, f::Vorlage).filter(QRegularExpression(QStringLiteral("^(Johann|Wendelin|Anna|Kunigunde)\\|"))),
              (QStringList{"Anna|", "Johann|", "Kunigunde|ab3", "Wendelin|ab1"}));
    EXPECT_EQ(entries(t::Berufe, f::Vorlage), (QStringList{"Bauer|", "Schmied|ab3"}));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("1 neue Einträge in Berufe.db\r\n\r\nStatus = ab")));
    // A second run finds everything.
    checks::LookupCheckOptions again;
    // addMissing is not set this time, so any value still missing would be listed rather than
    // quietly added.
    again.vor.run = again.ber.run = true;
    // This date lies between the changes of 1990 and 2026: persons 1 and 2 are checked once more,
    // while person 3 stays outside and cannot add messages.
    again.vor.date = again.ber.date = QStringLiteral("01.01.1998");
    const checks::LookupCheckResult second = checks::RunLookupCheck(*database, again);
    EXPECT_TRUE(second.errorFiles.isEmpty());
    EXPECT_EQ(second.messages, 0);
}

// The rest of the groups: children's names from the marriage memo, the country and territory
// codes of the places, source keys in the memos of the lookup tables, web addresses turned
// into source entries, and the hidden move of abbreviations into the source table.
class LookupCheckMore : public PlausiTest {
protected:
    void SetUp() override {
        PlausiTest::SetUp();
        // Unlike the fixture above, this one creates the places table too, for the tests of
        // country and territory codes.
        for (const QString& name : {t::FNamen, t::Abkuerz, t::Quellen, t::Orte}) {
            db::Table table;
            familydb::createProgramTable(table, state().LookupDir, name);
            table.close();
        }
        // The memo names one key that the source table has, KB1, and one it lacks, ZZ9, so a test
        // can tell a reported key from an accepted one.
        testsupport::appendRows(state().LookupDir, t::FNamen,
                                {{{f::Vorlage, "Müller"}, {f::Vorzug, "Müller"}, {f::Memo, "nach /KB1/ und /ZZ9/"}}});
        // StA is held as an abbreviation but not as a source, while person 2 uses it as a source
        // key. That makes it a message in one test, a new source entry in another and a moved row
        // in the last.
        testsupport::appendRows(state().LookupDir, t::Abkuerz,
                                {{{f::Abk, "D"}, {f::Bedeutung, "Deutschland"}}, {{f::Abk, "StA"}, {f::Bedeutung, "Standesamt"}}});
        // The memo of WEB1 carries the same address as the source line of person 1, so that
        // address can be resolved to an existing key.
        testsupport::appendRows(state().LookupDir, t::Quellen,
                                {{{f::Abk, "KB1"}, {f::Bedeutung, "Kirchenbuch"}},
                                 {{f::Abk, "WEB1"}, {f::Bedeutung, "Taufregister"}, {f::Memo, "$ https://kb.example.org/taufen"}}});
        // One gap for each kind of code: Köln has a known country but an unknown territory, Lyon
        // an unknown country.
        testsupport::appendRows(state().LookupDir, t::Orte,
                                {{{f::Ort, "Köln"}, {f::Nat, "D"}, {f::Terr, "NRW"}}, {{f::Ort, "Lyon"}, {f::Nat, "F"}}});
        addRows(t::Ahnen, {person(1, 0, 0, "m", "Müller", "Johann", "1800.01.01",
                                  {{f::Quellen, "Taufe $ KB1 https://kb.example.org/taufen"}, {f::Memo, "Siehe /www.neu.example.org/x/ dort"}}),
                           person(2, 0, 0, "f", "Müller", "Anna", "1802.01.01", {{f::Quellen, "$ StA KB1"}})});
        // The marriage joins persons 1 and 2. Its memo lists two numbered children, of whom only
        // the first has the star of a birth date.
        addRows(t::Ehen, {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::Datum, "01.05.1825"},
                           {f::Memo, "Kinder:\r\n1.) Kunigunde Wendelin * 3.4.1826\r\n2.) Ottokar\r\n"}}});
    }
    // Gives two chosen columns of a lookup table as a|b, sorted, so that tests can compare rows
    // whatever their stored order.
    QStringList rows(const QString& table, const QString& a, const QString& b) {
        db::Table tb;
        tb.setDatabaseName(state().LookupDir);
        tb.setTableName(table);
        tb.setReadOnly(true);
        tb.open();
        QStringList out;
        for (tb.first(); !tb.eof(); tb.next()) out << tb.value(a).toString() + u'|' + tb.value(b).toString();
        out.sort();
        return out;
    }
};

TEST_F(LookupCheckMore, ChildrenOfTheMarriageMemoWhenTheSettingsKeepThemThere) {
    for (int kindGrp : {0, 1}) {
        // The option is set before the run because it decides whether the marriage memo is
        // searched for children at all: 0 must give no line, 1 the names found there.
        options.set(settings::options::KindGrp, kindGrp);
        checks::LookupCheckOptions o;
        o.vor.run = true;
        o.mMed = o.mKlam = false;
        if (!database->ATab || !database->ATab->isActive()) {
            ASSERT_TRUE(openDatabase());
        }
        const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
        // A run without findings returns no error file, so first() may be called only after that
        // check.
        const QStringList lines = r.errorFiles.isEmpty() ? QStringList() : messageLines(state().DatabaseDir + r.errorFiles.first());
        // The child line without a birth mark names no child.
        const QStringList expected = kindGrp == 1 ? QStringList{"1.) PN= 1 Kind: Kunigunde", "2.) PN= 1 Kind: Wendelin"} : QStringList{};
        // The child's two given names are checked one by one and give two lines, both under person
        // 1, the husband of the marriage.
        EXPECT_EQ(lines, expected) << kindGrp;
    }
}

TEST_F(LookupCheckMore, PlaceCodesAndSourceKeysInLookupMemos) {
    checks::LookupCheckOptions o;
    o.abk.run = o.quel.run = true;
    o.mMed = o.mKlam = false;
    ASSERT_TRUE(openDatabase());
    const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
    // An assertion that stops the test, as the lines read below come from exactly these two files,
    // one for each group.
    ASSERT_EQ(r.errorFiles.size(), 2) << r.errorFiles.join(u',').toStdString();
    // The lines of both files are pooled, so the test does not depend on which group's file comes
    // first; the numbers still count within each file.
    QStringList all;
    for (const QString& file : r.errorFiles) all << messageLines(state().DatabaseDir + file);
    // Places carry no person: the place is named, for the jump to the places window.
    EXPECT_TRUE(all.contains(QStringLiteral("1.) Orte.db: Köln,  Terr: NRW"))) << all.join(u'\n').toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("2.) Orte.db: Lyon,  Nat: F"))) << all.join(u'\n').toStdString();
    EXPECT_TRUE(all.filter(QStringLiteral("FNamen.db: ZZ9 (Müller, Memo)")).size() == 1) << all.join(u'\n').toStdString();
    EXPECT_TRUE(all.filter(QStringLiteral("KB1 (Müller")).isEmpty());  // a known key is no message
    // Either form is enough: the line at its exact place, or any line naming StA for person 2. Its
    // number may therefore shift when other messages come before it.
    EXPECT_TRUE(all.contains(QStringLiteral("1.) PN= 2 StA (in Quellenzeile)")) || !all.filter(QStringLiteral("PN= 2 StA")).isEmpty())
        << all.join(u'\n').toStdString();
}

TEST_F(LookupCheckMore, SourceKeysInTheSpecialSourceFiles) {
    const QString docs = home_->path() + QStringLiteral("docs/");
    QDir().mkpath(docs);
    // The check finds the special source files through this option, so it must be set before the
    // run.
    options.set(settings::options::DocEdit, docs);
    QFile file(docs + QStringLiteral("B_DOC.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Entries are set apart by dashed lines and begin with their number in brackets; the keys
    // stand between slashes. The file is opened without text mode, so the line ends are written
    // exactly as given here.
    file.write("---------------\r\n(1) Taufe /KB1/ und /QQ7/\r\n---------------\r\n(3) Trauung /KB1/ /ZZ9/\r\n");
    // Closing writes out the buffer; the check opens the file itself and could otherwise find it
    // incomplete.
    file.close();
    checks::LookupCheckOptions o;
    o.quel.run = true;
    o.mMed = o.mKlam = false;
    ASSERT_TRUE(openDatabase());
    const checks::LookupCheckResult r = checks::RunLookupCheck(*database, o);
    ASSERT_EQ(r.errorFiles.size(), 1);
    // The numbers are removed because the same file also takes the other source messages of this
    // fixture, such as ZZ9 from the surname memo, which would shift them.
    const QStringList lines = withoutNumbers(messageLines(state().DatabaseDir + r.errorFiles.first()));
    // Entry 2 is missing; the scan goes on to entry 3.
    EXPECT_TRUE(lines.contains(QStringLiteral("In Quelle B_DOC(1): QQ7 nicht definiert"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("In Quelle B_DOC(3): ZZ9 nicht definiert"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("KB1 nicht definiert")).isEmpty());
}

TEST_F(LookupCheckMore, WebAddressesBecomeSourceEntries) {
    checks::LookupCheckOptions o;
    o.quel.run = true;
    o.addMissing = true;
    o.mMed = o.mKlam = false;
    ASSERT_TRUE(openDatabase());
    checks::RunLookupCheck(*database, o);
    // The known address takes its key; the new one gets "IN0000" with the address as memo.
    const QStringList sources = rows(t::Quellen, f::Abk, f::Bedeutung);
    EXPECT_TRUE(sources.contains(QStringLiteral("IN0000|Internet-Datei"))) << sources.join(u',').toStdString();
    // The unknown key StA is added as well, with the stamp in the column for its meaning. The
    // meaning held in the abbreviation table is not fetched here; that is what
    // RunSpecialSourceKeys does.
    EXPECT_TRUE(sources.contains(QStringLiteral("StA|ab"))) << sources.join(u',').toStdString();
    // The slashes around the address in the person's memo are marks and not part of it, so the
    // stored address ends without one.
    EXPECT_EQ(rows(t::Quellen, f::Abk, f::Memo).filter(QStringLiteral("IN0000|")), QStringList{"IN0000|www.neu.example.org/x"});
    // The person is read through a separate table object, to see what the run stored and not what
    // its own tables still hold.
    db::Table a;
    a.setDatabaseName(state().DatabaseDir);
    a.setTableName(t::Ahnen);
    a.setReadOnly(true);
    a.open();
    ASSERT_TRUE(a.findKey({1}));
    // The known address is replaced by WEB1 in its place behind KB1, which stays untouched.
    EXPECT_EQ(a.value(f::Quellen).toString(), QStringLiteral("Taufe $ KB1 WEB1"));
    // Only the address is exchanged; the slashes remain and now mark IN0000 as a source key within
    // the text.
    EXPECT_EQ(a.value(f::Memo).toString(), QStringLiteral("Siehe /IN0000/ dort"));
    // A second run changes nothing more.
    a.close();
    checks::LookupCheckOptions again;
    again.quel.run = true;
    again.addMissing = true;
    again.mMed = again.mKlam = false;
    checks::RunLookupCheck(*database, again);
    // Comparing the whole list shows that no entry was added twice and none was altered: the
    // addresses are keys by now, and StA is known.
    EXPECT_EQ(rows(t::Quellen, f::Abk, f::Bedeutung), sources);
}

TEST_F(LookupCheckMore, SpecialMovesAbbreviationsUsedAsSourceKeys) {
    checks::LookupCheckOptions o;
    ASSERT_TRUE(openDatabase());
    // With no group checked the call must return 0 and leave the tables alone, otherwise the next
    // call would find nothing left to move.
    EXPECT_EQ(checks::RunSpecialSourceKeys(*database, o), 0);  // only with the source group checked
    o.quel.run = true;
    // The result counts the moved entries. StA is the only abbreviation that a person uses as a
    // source key; D is not used that way and has to stay.
    EXPECT_EQ(checks::RunSpecialSourceKeys(*database, o), 1);
    EXPECT_TRUE(rows(t::Quellen, f::Abk, f::Bedeutung).contains(QStringLiteral("StA|Standesamt")));
    // A move, not a copy: StA now stands in the source table with its meaning and is gone from
    // here.
    EXPECT_EQ(rows(t::Abkuerz, f::Abk, f::Bedeutung), QStringList{"D|Deutschland"});
    // The source group is closed just as after an ordinary run, with its check mark cleared and
    // the stamp entered.
    EXPECT_FALSE(o.quel.run);
    EXPECT_EQ(o.quel.status, QStringLiteral("ab"));
}

}  // namespace

}  // namespace unit_lookupcheck_test
