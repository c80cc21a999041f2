// The bulk services of "Dienste": union ordinals, block delete, name case, PN gaps, the
// last change and saving an SQL result as a table.
#include "familydb/bulkservices.h"

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QDateTime>
#include <QFile>
#include <QVariantMap>

#include <algorithm>
#include <string>

namespace {

using testsupport::appendRows;
using testsupport::HeadlessDbTest;
namespace f = familydb::fields;
namespace tables = familydb::tables;
using familydb::UnionForOrdinal;

// ---------------------------------------------------------------- ordinals without a database

struct OrdinalCase {
    // Also becomes the test's name after blanks are replaced, so it must be unique and hold just
    // letters, digits and blanks.
    const char* name;
    QList<UnionForOrdinal> unions;  // in the order stored
    // Parallel to unions: entry i is the ordinal of unions[i], in stored order and not in date
    // order.
    QList<int> expected;
};

// Builds one union from plain literals. Dates are written day.month.year, and a blank mark or kind
// means that the field is not set.
UnionForOrdinal u(int en, const char* date, char mark, char kind, int partner) {
    return {en, QString::fromLatin1(date), QLatin1Char(mark), QLatin1Char(kind), partner};
}

class UnionOrdinalsTest : public ::testing::TestWithParam<OrdinalCase> {};

TEST_P(UnionOrdinalsTest, GivesTheOrdinalsInDateOrder) {
    EXPECT_EQ(familydb::UnionOrdinals(GetParam().unions), GetParam().expected) << GetParam().name;
}

// The numbering walks the dates but answers in stored order. In "partners" the dates run 1850 and
// 1851 with 12, then 1870 with 30, which gives 1, 1, 2; put back into the stored order, where 1870
// comes first, this is 2, 1, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnionOrdinalsTest,
    ::testing::Values(
        // couple record and church wedding of one couple, then a new partner
        OrdinalCase{"partners", {u(3, "01.05.1870", ' ', ' ', 30), u(1, "01.05.1850", 'X', ' ', 12),
                                 u(2, "03.06.1851", ' ', 'K', 12)}, {2, 1, 1}},
        // no partner numbers: a divorce continues, a plain record after it starts the next
        OrdinalCase{"without partners", {u(1, "01.01.1850", 'X', ' ', 0), u(2, "01.01.1860", ' ', 'S', 0),
                                         u(3, "01.01.1865", ' ', ' ', 0), u(4, "01.01.1866", 'X', 'K', 0)},
                    {1, 1, 2, 2}},
        // an undated union sorts before every dated one
        OrdinalCase{"undated first", {u(1, "01.01.1850", 'X', ' ', 7), u(2, "", 'X', ' ', 8)}, {2, 1}},
        // a year alone counts as 1 January: before February of that year
        OrdinalCase{"year only", {u(1, "01.02.1850", 'X', ' ', 7), u(2, "  .  .1850", 'X', ' ', 8)}, {2, 1}},
        // the same partner again after another one starts a new ordinal
        OrdinalCase{"partner returns", {u(1, "01.01.1850", 'X', ' ', 7), u(2, "01.01.1860", 'X', ' ', 8),
                                        u(3, "01.01.1870", 'X', ' ', 7)}, {1, 2, 3}},
        OrdinalCase{"none", {}, {}}),
    [](const ::testing::TestParamInfo<OrdinalCase>& info) {
        // GoogleTest accepts no blanks in the names of parameterized tests, so "without partners"
        // is registered as "without_partners".
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// The integer part is filled with zeros on the left to four digits, a decimal comma follows only
// if there is a fraction, and zeros on the right fill up to 24. So 5.25 becomes "0005,25" and 17
// zeros. The last case shows the limit of 15 significant digits: four before the comma and eleven
// after it, the rest being zeros.
TEST(MarriageSortKeyTest, PadsToTwentyFourCharacters) {
    const struct {
        double value;
        const char* key;
    } cases[] = {{0, "000000000000000000000000"},
                 {1850, "185000000000000000000000"},
                 {1850.5, "1850,5000000000000000000"},
                 {5.25, "0005,2500000000000000000"},
                 {1850.123456789012345, "1850,1234567890100000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(familydb::MarriageSortKey(c.value), QString::fromLatin1(c.key)) << c.value;
}

// ---------------------------------------------------------------- on a database

QVariantMap person(int pn, const char* sex, const char* fname = "", const char* vname = "") {
    // Parents are 0, meaning none, until a test sets them. ActDate is left out on purpose of the
    // stamp tests: NoStampNoLastChange needs a person without one, and the others add it
    // themselves.
    return {{f::PN, pn}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, QString::fromUtf8(fname)}, {f::VName, QString::fromUtf8(vname)}, {f::Punt, QStringLiteral("nein")}};
}

QVariantMap union_(int pnm, int enrM, int pnf, int enrF, const char* date, const char* mark = "X", const char* kind = "") {
    // EN is not given here; the tests read the rows back under 1, 2, 3 and so on, in the order in
    // which they were appended. The defaults describe a plain couple record. The trailing
    // underscore is needed because union is a C++ keyword.
    return {{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF}, {f::V, QString::fromLatin1(mark)},
            {f::MarriageKind, QString::fromLatin1(kind)}, {f::Datum, QString::fromLatin1(date)}};
}

// SetUp opens no family data of its own here, so each test calls open() with its rows before it
// uses the database pointer.
class BulkServicesTest : public HeadlessDbTest {
protected:
    // The rows are written to the table files first and the database is opened afterwards. A
    // failed assertion in this helper leaves the helper alone, not the calling test.
    void open(const QList<QVariantMap>& persons, const QList<QVariantMap>& unions = {}) {
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen, persons);
        if (!unions.isEmpty())
            appendRows(state().DatabaseDir, tables::Ehen, unions);
        ASSERT_TRUE(openDatabase());
    }
    // EN -> (ENrM, ENrF)
    QMap<int, QPair<int, int>> ordinals() {
        // Works on the program's shared ETab. A range left by a service would hide rows from the
        // walk, so it is cancelled and the index name cleared first. The map is keyed by EN, so
        // the order of the walk does not matter to the result.
        QMap<int, QPair<int, int>> m;
        db::Table& e = *database->ETab;
        e.cancelRange();
        e.setIndexName(QString());
        for (e.first(); !e.eof(); e.next())
            m.insert(e.value(f::EN).toInt(), {e.value(f::ENrM).toInt(), e.value(f::ENrF).toInt()});
        return m;
    }
    // The refresh makes the walk see rows deleted by the service just tested. The loop moves the
    // shared ATab to its end, so a test that needs a certain person afterwards must go there
    // again.
    QList<int> pns() {
        QList<int> l;
        db::Table& a = *database->ATab;
        a.refresh();
        a.setIndexName(QString());
        for (a.first(); !a.eof(); a.next())
            l << a.value(f::PN).toInt();
        return l;
    }
    // Makes pn the current person as a side effect. An unknown number is reported but does not
    // stop the test, and the value returned is then that of whatever record is current.
    QString name(int pn, const QString& field) {
        EXPECT_TRUE(database->GoToPN(pn));
        return database->ATab->value(field).toString();
    }
};

TEST_F(BulkServicesTest, RenumberingGivesMenAndWomenTheirOrdinalsFromTheStartPerson) {
    // Man 1: 1850 with 12 (couple), 1851 church wedding with 12, 1870 with 30: 1, 1, 2.
    // Woman 12 has only man 1: 1 and 1. Man 40 (before the start? no: start 1) with one
    // union dated later than one without date.
    open({person(1, "m"), person(12, "w"), person(30, "w"), person(40, "m"), person(41, "w"), person(42, "w")},
         {union_(1, 9, 30, 9, "01.05.1870"), union_(1, 9, 12, 9, "01.05.1850"),
          union_(1, 9, 12, 9, "03.06.1851", "", "K"), union_(40, 0, 41, 0, "01.01.1900"), union_(40, 0, 42, 0, "")});
    // Counts changed ordinals, not unions: five unions with a man's and a woman's side each make
    // 10. The stored values 9 and 0 differ from every expected ordinal, so all ten have to be
    // written.
    EXPECT_EQ(familydb::RenumberMarriages(*database, 1), 10);
    const auto o = ordinals();
    // The pair holds the man's ordinal first. For man 1 this is the second partner, while woman 30
    // has no other union and gets 1.
    EXPECT_EQ(o.value(1), qMakePair(2, 1));  // 1870 with 30
    EXPECT_EQ(o.value(2), qMakePair(1, 1));
    EXPECT_EQ(o.value(3), qMakePair(1, 1));
    EXPECT_EQ(o.value(4), qMakePair(2, 1));  // 1900: after the undated one
    EXPECT_EQ(o.value(5), qMakePair(1, 1));
    // A second run finds nothing to change.
    EXPECT_EQ(familydb::RenumberMarriages(*database, 1), 0);
}

TEST_F(BulkServicesTest, RenumberingLeavesPersonsBeforeTheStartAlone) {
    open({person(1, "m"), person(2, "w"), person(5, "m"), person(6, "w")},
         {union_(1, 7, 2, 7, "01.01.1850"), union_(5, 7, 6, 7, "01.01.1850")});
    // The start number 3 lies between the two couples, so 1 and 2 keep their 7 while 5 and 6 are
    // renumbered. Person 2 is made current beforehand to show that the run returns to the person
    // it found; ordinals() moves ETab and leaves this position alone.
    database->GoToPN(2);
    familydb::RenumberMarriages(*database, 3);
    const auto o = ordinals();
    EXPECT_EQ(o.value(1), qMakePair(7, 7));
    EXPECT_EQ(o.value(2), qMakePair(1, 1));
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 2) << "the person shown stays";
}

TEST_F(BulkServicesTest, PNGapsGiveOneLinePerGapAndAFile) {
    open({person(3, "m"), person(4, "w"), person(7, "m")});
    // Soll is the number expected next and Ist the one found. Before 3 the numbers 1 and 2 are
    // missing, 4 follows without a gap, and before 7 the numbers 5 and 6 are missing: two lines
    // for four missing numbers.
    EXPECT_EQ(familydb::PNGapLines(*database), (QStringList{"Soll=1  Ist=3", "Soll=5  Ist=7"}));
    const QString path = familydb::WritePNGapFile(*database);
    ASSERT_EQ(path, state().DatabaseDir + "PNLuecken.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The count in the heading is that of the gaps, and a line with a single blank separates it
    // from the list. Reading in text mode turns platform line ends into \n, so the comparison
    // holds on every system.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "Im Bestand " + state().DatabaseDir + " wurden folgende 2 PN-Lücken festgestellt:\n \nSoll=1  Ist=3\nSoll=5  Ist=7\n");
}

TEST_F(BulkServicesTest, PNGapFileNeverWritesThroughALinkUnderItsName) {
    open({person(3, "m"), person(7, "m")});
    // The file the link will point to. Its content is compared byte for byte at the end, since a
    // write that followed the link would replace it.
    const QString outside = home_->path() + "fremd.txt";
    {
        // The inner block closes the file, so its bytes are on disk before the link is made and
        // the service runs.
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nicht überschreiben");
    }
    ASSERT_TRUE(QFile::link(outside, state().DatabaseDir + "PNLuecken.txt"));
    // An empty path tells the caller that no file was written; the reason goes to the user as an
    // error message naming the link.
    EXPECT_EQ(familydb::WritePNGapFile(*database), QString());
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nicht überschreiben"));
    ASSERT_EQ(user.messages(3).size(), 1);
    EXPECT_TRUE(user.messages(3).first().contains("Verknüpfung")) << user.messages(3).first().toStdString();
}

TEST_F(BulkServicesTest, NoPNGapsWritesNoFile) {
    // Numbers that start at 1 and run on without a break leave nothing to list. The user gets a
    // message, and the empty path again stands for no file.
    open({person(1, "m"), person(2, "w")});
    EXPECT_EQ(familydb::WritePNGapFile(*database), QString());
    EXPECT_EQ(user.messages(), QStringList{"Keine PN-Lücken festgestellt"});
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + "PNLuecken.txt"));
}

TEST_F(BulkServicesTest, LastChangeIsTheGreatestStampFirstWalked) {
    const QDateTime early(QDate(2020, 1, 1), QTime(10, 0));
    const QDateTime late(QDate(2024, 5, 6), QTime(8, 30));
    QList<QVariantMap> rows = {person(1, "m"), person(2, "w"), person(3, "m"), person(4, "w")};
    rows[0][f::ActDate] = early;
    // Persons 2 and 3 share the greatest stamp, and the first one met must win, so a later equal
    // stamp may not replace it. Person 4 has no stamp and must not disturb the comparison.
    rows[1][f::ActDate] = late;
    rows[2][f::ActDate] = late;
    open(rows);
    const familydb::LastChange c = familydb::FindLastChange(*database);
    EXPECT_EQ(c.pn, 2);
    EXPECT_EQ(c.stamp, late);
}

TEST_F(BulkServicesTest, TouchStampsTheCurrentAndTheOtherPerson) {
    open({person(1, "m"), person(2, "w"), person(3, "m")});
    // The time is passed in as a fixed value, so the result does not depend on the clock.
    const QDateTime now(QDate(2026, 12, 14), QTime(6, 0));
    ASSERT_TRUE(database->GoToPN(1));
    // Stamps the current person 1 and the person given, 2, and must come back to 1. With equal
    // stamps on both, FindLastChange names 1, the first walked.
    familydb::TouchActDate(*database, 2, now);
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 1);
    EXPECT_EQ(familydb::FindLastChange(*database).pn, 1);
    for (int pn : {1, 2}) {
        database->GoToPN(pn);
        EXPECT_EQ(database->ATab->value(f::ActDate).toDateTime(), now) << pn;
    }
    database->GoToPN(3);
    // Person 3 was not named, so the field stays empty and converts to an invalid date.
    EXPECT_FALSE(database->ATab->value(f::ActDate).toDateTime().isValid());
    EXPECT_FALSE(database->isBusy());
}

TEST_F(BulkServicesTest, NoStampNoLastChange) {
    open({person(1, "m")});
    // No person has the number 0, so it can stand for "no change found".
    EXPECT_EQ(familydb::FindLastChange(*database).pn, 0);
}

// Tags 0 and 1 convert the family name to capitals or to mixed case, tags 2 and 3 do the same to
// the given name; the other name must stay untouched. Mixed case starts a new word after a hyphen
// or a blank, and ß has to survive the conversion to capitals.
TEST_F(BulkServicesTest, NameCaseByTag) {
    // tag, stored family and given name, expected after the conversion
    const struct {
        int tag;
        const char* fname;
        const char* vname;
        const char* fnameAfter;
        const char* vnameAfter;
    } cases[] = {{0, "müller-lüdenscheidt", "anna", "MÜLLER-LÜDENSCHEIDT", "anna"},
                 {0, "Strauß", "anna", "STRAUß", "anna"},
                 {1, "MÜLLER-LÜDENSCHEIDT", "ANNA", "Müller-Lüdenscheidt", "ANNA"},
                 {1, "müller", "ANNA", "müller", "ANNA"},  // holds small letters: left alone
                 {2, "müller", "anna", "müller", "ANNA"},
                 {3, "MEIER", "ANNA MARIA", "MEIER", "Anna Maria"}};
    open({person(1, "w", "x", "y"), person(2, "m", "O'NEIL", "LUDWIG XIV")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        database->GoToPN(1);
        // Person 1 gets fresh names for every case, so these cases do not depend on each other.
        // The record is posted before the service runs, so that it works on stored data.
        database->ATab->edit();
        database->ATab->setValue(f::FName, QString::fromUtf8(c.fname));
        database->ATab->setValue(f::VName, QString::fromUtf8(c.vname));
        database->ATab->post();
        familydb::ChangeNameCase(*database, c.tag, {});
        EXPECT_EQ(name(1, f::FName), QString::fromUtf8(c.fnameAfter));
        EXPECT_EQ(name(1, f::VName), QString::fromUtf8(c.vnameAfter));
    }
    // Person 2 is never reset and has passed through all six runs: tag 1 made "O'Neil" of the
    // family name and tag 3 treated the given name, keeping the Roman number in capitals. The
    // order of the cases matters here, as a tag 0 run after the tag 1 runs would give capitals
    // again.
    EXPECT_EQ(name(2, f::FName), "O'Neil");
    EXPECT_EQ(name(2, f::VName), "Ludwig XIV");
    EXPECT_FALSE(database->isBusy());
}

// ---------------------------------------------------------------- block delete

class BlockDeleteTest : public BulkServicesTest {
protected:
    // Writes the numbers as they are given. The single column is not declared as a key, so a list
    // can hold a number twice. Another field name gives a list the service has to refuse.
    QString listTable(const QList<int>& numbers, const QString& field = f::PN) {
        const QString path = home_->path() + "Loesch.db";
        db::TableDef def;
        def.add(field, db::FieldType::Integer);
        db::Table t;
        t.setTableName(path);
        t.setDefinitionForCreate(def);
        t.createTable();
        QList<QVariantMap> rows;
        for (int n : numbers)
            rows.append({{field, n}});
        appendRows(home_->path(), "Loesch.db", rows);
        return path;
    }
};

TEST_F(BlockDeleteTest, DeletedPersonsTakeTheirLinksAndUnionsWithThem) {
    QVariantMap child = person(3, "m");
    child[f::Vater] = 1;
    child[f::Mutter] = 2;
    open({person(1, "m"), person(2, "w"), child}, {union_(1, 1, 2, 1, "01.01.1900")});
    // Answers are queued before the call, because the service asks while it runs.
    user.answerYes();
    const auto r = familydb::DeletePersonBlock(*database, listTable({1}));
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(pns(), (QList<int>{2, 3}));
    // Only the link to the deleted father becomes 0; the mother, who was not in the list, stays
    // entered.
    EXPECT_EQ(name(3, f::Vater), QStringLiteral("0")) << "the child's father link is cut";
    EXPECT_EQ(name(3, f::Mutter), QStringLiteral("2"));
    const auto unions = ordinals();
    ASSERT_EQ(unions.size(), 1) << "the union keeps its other partner";
}

// Each refusal comes before the question, so no answer is queued. The second path lies outside the
// data folder and is written in capitals: the file name alone decides, without regard to case.
TEST_F(BlockDeleteTest, RefusesUnsuitableLists) {
    open({person(1, "m"), person(2, "w")});
    const struct {
        QString path;
        const char* message;
    } cases[] = {{state().DatabaseDir + "Ahnen.db", "Tabelle ungeeignet"},
                 {home_->path() + "AHNEN.DB", "Tabelle ungeeignet"},
                 {listTable({1}, "Nummer"), "Tabelle hat kein Feld PN!"}};
    for (const auto& c : cases) {
        user.clearCalls();
        const auto r = familydb::DeletePersonBlock(*database, c.path);
        EXPECT_FALSE(r.ran) << c.path.toStdString();
        EXPECT_EQ(user.messages(2), QStringList{QString::fromUtf8(c.message)});
    }
    // A file that exists but holds no table. It is closed before the call so that its bytes are on
    // disk. Only the start of the message is checked, as more text may follow.
    QFile junk(home_->path() + "Kaputt.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no table");
    junk.close();
    user.clearCalls();
    EXPECT_FALSE(familydb::DeletePersonBlock(*database, junk.fileName()).ran);
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().startsWith("Tabelle ungeeignet"));
    EXPECT_EQ(pns(), (QList<int>{1, 2}));
}

TEST_F(BlockDeleteTest, CountsOnlyPersonsThatExistOnceAndDeletesThem) {
    open({person(1, "m"), person(2, "w"), person(3, "m"), person(4, "w")});
    // Five entries split into 2 and 4 to delete, the second 2 as a duplicate, and 99 and 0 as
    // unknown: 2 + 1 + 2 = 5.
    const QString list = listTable({2, 4, 2, 99, 0});
    user.answerYes();
    const auto r = familydb::DeletePersonBlock(*database, list);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.listed, 5);
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(r.duplicates, 1);
    EXPECT_EQ(r.unknown, 2);
    ASSERT_EQ(user.questions().size(), 1);
    // The question already names 2 persons and not the 5 listed, so the list has to be checked
    // before the user is asked.
    EXPECT_TRUE(user.questions().first().startsWith("Möchten Sie wirklich 2 Personen entsprechend der Tabelle "));
    EXPECT_EQ(user.messages(1), QStringList{"Löschvorgang beendet"});
    EXPECT_EQ(pns(), (QList<int>{1, 3}));
    EXPECT_TRUE(database->isDatabaseOpen());
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 3) << "the highest PN is shown";
    // The running state can be queried from outside the call, so it must be cleared once the call
    // returns.
    EXPECT_FALSE(familydb::BlockDeleteRunning());
}

TEST_F(BlockDeleteTest, NoDeletesNothing) {
    open({person(1, "m"), person(2, "w")});
    user.answerNo();
    // Declining counts as not run, just like a refused list, but the user gets a plain message
    // instead of a warning.
    EXPECT_FALSE(familydb::DeletePersonBlock(*database, listTable({1, 2})).ran);
    EXPECT_EQ(user.messages(1), QStringList{"Löschung nicht durchgeführt"});
    EXPECT_EQ(pns(), (QList<int>{1, 2}));
}

// ---------------------------------------------------------------- SQL result as table

TEST_F(BulkServicesTest, SqlResultNeverReplacesAProgramOrOpenTable) {
    open({person(1, "m", "Meier"), person(2, "w", "Schulz")});
    db::Query q;
    q.setDatabaseName(state().DatabaseDir);
    q.setSql("SELECT PN, FName FROM \"Ahnen.db\" WHERE PN = 2");
    // Covers a table of the family data, the same name in other case in another folder, a second
    // family table, and a table taken from the open database by its own path. All are refused
    // without a question, so no answer is queued.
    for (const QString& target : {state().DatabaseDir + "Ahnen.db", home_->path() + "ahnen.DB",
                                  state().DatabaseDir + "Ehen.db", database->KekTab->filePath()}) {
        user.clearCalls();
        EXPECT_FALSE(familydb::SaveQueryAsTable(*database, q, target)) << target.toStdString();
        EXPECT_EQ(user.messages(2), QStringList{"Tabelle ungeeignet"});
    }
    EXPECT_EQ(pns(), (QList<int>{1, 2}));
}

TEST_F(BulkServicesTest, SqlResultAsksBeforeReplacingAFile) {
    open({person(1, "m", "Meier"), person(2, "w", "Schulz")});
    db::Query q;
    q.setDatabaseName(state().DatabaseDir);
    q.setSql("SELECT PN, FName FROM \"Ahnen.db\" WHERE PN = 2");
    const QString target = home_->path() + "SQLAbfrage1.db";
    // The target does not exist yet, so it is written without a question.
    EXPECT_TRUE(familydb::SaveQueryAsTable(*database, q, target));
    EXPECT_EQ(user.messages(0), QStringList{"Fertig!"});
    EXPECT_TRUE(user.questions().isEmpty());

    // The query now gives two rows instead of one, so the row count of the target shows whether
    // the old or the new table is there.
    q.setSql("SELECT PN, FName FROM \"Ahnen.db\"");
    user.clearCalls();
    user.answerNo();
    EXPECT_FALSE(familydb::SaveQueryAsTable(*database, q, target));
    {
        // The inner block ends the life of this table object before the next save replaces the
        // same file.
        db::Table t;
        t.setTableName(target);
        t.open();
        EXPECT_EQ(t.recordCount(), 1) << "declined: the old table stays";
    }
    user.clearCalls();
    user.answerYes();
    // After Yes the file is replaced and not appended to: 2 rows, where adding to the old table
    // would give 3.
    EXPECT_TRUE(familydb::SaveQueryAsTable(*database, q, target));
    db::Table t;
    t.setTableName(target);
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
}

}  // namespace
