// Table maintenance: replacing a person in every table, packing, index regeneration, the
// places table's extension and its removal, second date fields and call-name marks.
#include "familydb/tablemaintenance.h"

#include "familydb/creators.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/schema.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <tuple>

// File-local names of this source stay its own inside a unity batch.
namespace unit_tablemaintenance_test {

namespace {

using testsupport::appendRows;
using testsupport::HeadlessDbTest;
namespace f = familydb::fields;
namespace tables = familydb::tables;

// Builds a row for the persons table; 0 as father or mother means none is entered. The given names
// are read as UTF-8 because the call-name mark ° is not ASCII, while the sex is a plain letter.
QVariantMap person(int pn, const char* sex, int vater = 0, int mutter = 0, const char* vname = "") {
    return {{f::PN, pn},          {f::Vater, vater}, {f::Mutter, mutter}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, "Meier"}, {f::VName, QString::fromUtf8(vname)}, {f::Punt, QStringLiteral("nein")}};
}

// Takes a full path, whereas appendRows wants folder and file name separately. Callers therefore
// pass dbFile(name) here and the folder with the same name there.
void makeTable(const QString& path, const db::TableDef& def) {
    db::Table t;
    t.setTableName(path);
    t.setDefinitionForCreate(def);
    t.createTable();
}

// Every row of a table as "field=value" texts of the given fields, in primary order.
QStringList rows(const QString& path, const QStringList& fieldNames) {
    db::Table t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        // The cells are joined with a slash, so person 3 with father 2 and no mother reads "3/2/0"
        // when PN, Vater and Mutter are asked for. With a single field the text is just the value,
        // which lets tests use count() and last() on it.
        for (const QString& n : fieldNames)
            cells << t.value(n).toString();
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

// Runs a test with an empty SystemTables list and puts the former list back afterwards. Program()
// hands out shared state, so without the restore the emptied list would reach tests that run later
// in the same process.
class MaintenanceTest : public HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        savedSystemTables_ = Program().SystemTables;
        Program().SystemTables.clear();
    }
    void TearDown() override {
        HeadlessDbTest::TearDown();
        Program().SystemTables = savedSystemTables_;
    }
    QString dbFile(const QString& name) const { return state().DatabaseDir + name; }

private:
    QStringList savedSystemTables_;
};

// ---------------------------------------------------------------- replacing a person

class ReplacePersonTest : public MaintenanceTest {
protected:
    // Man 1 is replaced by man 2. He is father of 3 and 5 and married to 4; 2 is married to
    // 6. Both have life phases whose Folge collide, and media.
    void build() {
        // The tables are filled through their files first and the database is opened at the end. A
        // failing ASSERT in here leaves only build() and not the calling test.
        createDatabase();
        const QString d = state().DatabaseDir;
        appendRows(d, tables::Ahnen,
                   {person(1, "m"), person(2, "m"), person(3, "m", 1), person(4, "w"), person(5, "w", 1, 4),
                    person(6, "w"), person(7, "w", 2, 6)});
        appendRows(d, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 4}, {f::ENrF, 1}},
                    {{f::PNM, 2}, {f::ENrM, 1}, {f::PNF, 6}, {f::ENrF, 1}}});
        appendRows(d, tables::LebPhasen,
                   {{{f::PN, 1}, {f::Folge, 1}, {f::Lebensph, "Bauer"}},
                    {{f::PN, 1}, {f::Folge, 5}, {f::Lebensph, "Wirt"}},
                    {{f::PN, 2}, {f::Folge, 1}, {f::Lebensph, "Knecht"}},
                    {{f::PN, 2}, {f::Folge, 2}, {f::Lebensph, "Müller"}}});
        appendRows(d, tables::Medien, {{{f::PN, 1}, {f::Folge, 9}, {f::Datei, "a.jpg"}}});
        // Person 1 stands in PN in the first row and in PNV in the second, so both columns have to
        // be replaced for the expected result.
        appendRows(d, tables::Verbund,
                   {{{f::PN, 1}, {f::PNV, 6}, {f::EN, 0}, {f::Art, "PAT"}},
                    {{f::PN, 3}, {f::PNV, 1}, {f::EN, 0}, {f::Art, "PAT"}}});
        appendRows(d, tables::Kekule, {{{f::Kekule, 1.0}, {f::PN, 3}}, {{f::Kekule, 2.0}, {f::PN, 1}}});
        makeTable(dbFile("Kek2.db"), familydb::kekuleDef());
        appendRows(d, "Kek2.db", {{{f::Kekule, 1.0}, {f::PN, 1}}});
        // A work table is recognised by its fields, not by a known name: this one has a PN column
        // and no index, so replacing 1 by 2 can break no key.
        db::TableDef work;
        work.add(f::PN, db::FieldType::Integer).add(f::FName, db::FieldType::Alpha, 20);
        makeTable(dbFile("Ergebnis.db"), work);
        appendRows(d, "Ergebnis.db", {{{f::PN, 1}}, {{f::PN, 4}}});
        // The same fields with a unique key on PN, and both persons are present. Turning 1 into 2
        // would give the key 2 twice.
        db::TableDef unique = work;
        unique.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique);
        makeTable(dbFile("Eindeutig.db"), unique);
        appendRows(d, "Eindeutig.db", {{{f::PN, 1}}, {{f::PN, 2}}});
        // Has the value 1 in a column that is not PN. It must survive, as the number is no
        // reference to a person here.
        db::TableDef other;
        other.add("Nummer", db::FieldType::Integer);
        makeTable(dbFile("Andere.db"), other);
        appendRows(d, "Andere.db", {{{"Nummer", 1}}});
        ASSERT_TRUE(openDatabase());
        // Comes after Kek2.db has been created and the database opened, so that the list can take
        // in that extra table.
        database->ListKekuleTables();
    }
    // Goes through the steps a replacement needs, in their order: move to person 1, remember it,
    // then confirm with person 2. The answer is queued before the question is asked. ReplacePerson
    // relies on s.confirmed, which the caller has to set from the result. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    familydb::ReplaceState confirmed(int p1, int p2) {
        familydb::ReplaceState s;
        EXPECT_TRUE(database->GoToPN(p1));
        familydb::RememberPerson1(*database, s);
        user.answerYes();
        s.confirmed = familydb::ConfirmReplacePerson(*database, s, p2);
        EXPECT_TRUE(s.confirmed);
        return s;
    }
};

TEST_F(ReplacePersonTest, CompleteReplacementReachesEveryTable) {
    build();
    const familydb::ReplaceState s = confirmed(1, 2);
    // Drops the messages of the confirmation, so that the list compared below holds those of the
    // replacement alone.
    user.clearCalls();
    const familydb::ReplaceResult r = familydb::ReplacePerson(*database, s, 0);

    // Person 1 keeps its own row; what changes is the references to it. Children 3 and 5 now have
    // father 2, and mother 4 of person 5 is untouched.
    EXPECT_EQ(rows(dbFile(tables::Ahnen), {f::PN, f::Vater, f::Mutter}),
              (QStringList{"1/0/0", "2/0/0", "3/2/0", "4/0/0", "5/2/4", "6/0/0", "7/2/6"}));
    EXPECT_EQ(rows(dbFile(tables::Ehen), {f::PNM, f::PNF}), (QStringList{"2/4", "2/6"}));
    // Folge 1 of person 1 meets Folge 1 and 2 of person 2: it becomes 3; Folge 5 stays.
    EXPECT_EQ(rows(dbFile(tables::LebPhasen), {f::PN, f::Folge, f::Lebensph}),
              (QStringList{"2/1/Knecht", "2/2/Müller", "2/3/Bauer", "2/5/Wirt"}));
    // Person 2 had no media, so Folge 9 collides with nothing and is kept.
    EXPECT_EQ(rows(dbFile(tables::Medien), {f::PN, f::Folge}), QStringList{"2/9"});
    EXPECT_EQ(rows(dbFile(tables::Verbund), {f::PN, f::PNV}), (QStringList{"2/6", "3/2"}));
    // The Kekule numbers stay where they are and just the person behind number 2 changes from 1 to
    // 2.
    EXPECT_EQ(rows(dbFile(tables::Kekule), {f::Kekule, f::PN}), (QStringList{"1/3", "2/2"}));
    EXPECT_EQ(rows(dbFile("Kek2.db"), {f::PN}), QStringList{"2"});
    EXPECT_EQ(rows(dbFile("Ergebnis.db"), {f::PN}), (QStringList{"2", "4"}));
    // The unique key of this table would break: it stays as it was and is named.
    EXPECT_EQ(rows(dbFile("Eindeutig.db"), {f::PN}), (QStringList{"1", "2"}));
    EXPECT_EQ(r.keyConflicts, QStringList{"Eindeutig.db"});
    EXPECT_EQ(rows(dbFile("Andere.db"), {"Nummer"}), QStringList{"1"});
    EXPECT_EQ(r.kekuleTables, 2);
    // Ergebnis.db is the one table counted: Eindeutig.db was left alone because of its key, and
    // Andere.db has no PN field.
    EXPECT_EQ(r.workTables, 1);
    EXPECT_EQ(user.messages(0), (QStringList{state().DatabaseDir + "Kek*.db:  2  Dateien bearbeitet",
                                             state().DatabaseDir + "*.db:  1  Dateien bearbeitet"}));
    EXPECT_FALSE(database->isBusy());
}

TEST_F(ReplacePersonTest, SingleStepsChangeOnlyTheirTables) {
    build();
    const familydb::ReplaceState s = confirmed(1, 2);
    // The last argument picks the step. 0 in the test above ran them all; 3 changes the Verbund
    // table and must leave persons and life phases as they were.
    familydb::ReplacePerson(*database, s, 3);
    EXPECT_EQ(rows(dbFile(tables::Verbund), {f::PN, f::PNV}), (QStringList{"2/6", "3/2"}));
    // Rows come in the order of PN, so mid(2, 1) is the row of person 3, whose father must still
    // be 1.
    EXPECT_EQ(rows(dbFile(tables::Ahnen), {f::Vater}).mid(2, 1), QStringList{"1"});
    EXPECT_EQ(rows(dbFile(tables::LebPhasen), {f::PN}).count("1"), 2);
}

TEST_F(ReplacePersonTest, TheQuestionTellsTheAgeDifferenceInTheCalendarsWords) {
    build();
    struct Case {
        const char* birth1;
        const char* baptism1;
        const char* birth2;
        const char* difference;  // what follows "Altersunterschied =" in the question
    };
    // From 1850.03.05 it is 25 years to 1875.03.05, 4 months to 07.05 and 2 days to 07.07. From
    // 1850.03.10 it is 11 months to 1851.02.10 and 27 days to 03.09, February having 28 days.
    // Parts that are zero are left out, and without a date for one person nothing follows the
    // equals sign.
    const Case cases[] = {
        {"1850.03.05", "", "1875.07.07", " 25 J 4 M 2 T"},
        {"1875.07.07", "", "1850.03.05", " 25 J 4 M 2 T"},  // the same whoever is the elder
        {"1700", "", "1876", " 176 J"},                      // years alone
        {"", "1850.03.10", "1851.03.09", " 11 M 27 T"},      // the baptism stands in for the birth
        {"1850.03.05", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birth1);
        // Both dates are written for both persons in each case, empty ones too. build() runs once
        // before the loop, so a date left from the previous case would otherwise enter the next
        // difference. The literal "" decays to a pointer inside std::tuple, which gives both
        // elements of the list the same type.
        for (const auto& [pn, birth, baptism] : {std::tuple(1, c.birth1, c.baptism1), std::tuple(2, c.birth2, "")}) {
            ASSERT_TRUE(database->GoToPN(pn));
            database->ATab->edit();
            database->ATab->setValue(f::GebDat, QString::fromLatin1(birth));
            database->ATab->setValue(f::TaufDat, QString::fromLatin1(baptism));
            database->ATab->post();
        }
        familydb::ReplaceState s;
        database->GoToPN(1);
        familydb::RememberPerson1(*database, s);
        user.clearCalls();
        // Declining keeps the persons unreplaced for the next case. The question with the age
        // difference has been put by then, and its text is what counts here.
        user.answerNo();
        EXPECT_FALSE(familydb::ConfirmReplacePerson(*database, s, 2));
        ASSERT_EQ(user.questions().size(), 1);
        const QString question = user.questions().constFirst();
        // Comparing the end of the text also proves that nothing comes after the difference; in
        // the last case the question must stop right at the equals sign.
        EXPECT_TRUE(question.endsWith(QStringLiteral("ersetzt werden?\r\nAltersunterschied =") + QString::fromUtf8(c.difference)))
            << question.toStdString();
    }
}

TEST_F(ReplacePersonTest, RefusesTheSamePersonAndADifferentSex) {
    build();
    // Person 1 is a man, so 1 is the same person again and 4 is a woman.
    const struct {
        int p2;
        QStringList messages;
    } cases[] = {{1, {"Das ist dieselbe Person!!", "Eine Ersetzung ist nicht möglich."}},
                 {4, {"Die beiden Personen sind geschlechtsverschieden!"}}};
    for (const auto& c : cases) {
        familydb::ReplaceState s;
        database->GoToPN(1);
        familydb::RememberPerson1(*database, s);
        user.clearCalls();
        EXPECT_FALSE(familydb::ConfirmReplacePerson(*database, s, c.p2));
        EXPECT_EQ(user.messages(), c.messages) << c.p2;
        // Both refusals come before the user is asked, so no answer is queued in this test.
        EXPECT_TRUE(user.questions().isEmpty());
        s.confirmed = false;
        // Without the confirmation ReplacePerson must touch no row, even when asked for all steps.
        EXPECT_EQ(familydb::ReplacePerson(*database, s, 0).rows, 0);
    }
    EXPECT_EQ(rows(dbFile(tables::Ehen), {f::PNM}), (QStringList{"1", "2"}));
}

// ---------------------------------------------------------------- packing

TEST_F(MaintenanceTest, PackAfterMassDeletionKeepsEveryRowAndShrinksTheFile) {
    createDatabase();
    QList<QVariantMap> persons;
    for (int pn = 1; pn <= 3000; ++pn) {
        QVariantMap p = person(pn, pn % 2 ? "m" : "w");
        // The long memo gives each person some bulk, so that deleting most of them leaves much to
        // reclaim.
        p[f::Memo] = QString(400, QLatin1Char('x'));
        persons << p;
    }
    appendRows(state().DatabaseDir, tables::Ahnen, persons);
    // Leaves 100 of 3000 persons. The deletion runs before the database is opened, so none of its
    // tables is in use by then.
    db::execSqlStatement(state().DatabaseDir, "DELETE FROM \"Ahnen.db\" WHERE PN > 100");
    ASSERT_TRUE(openDatabase());
    // Measured after the deletion, so the comparison below shows what packing wins and not what
    // deleting did. A thirtieth of the rows remains, well under the quarter allowed.
    const qint64 before = QFileInfo(dbFile(tables::Ahnen)).size();
    EXPECT_TRUE(familydb::PackMainTables(*database));
    EXPECT_EQ(user.messages(1), QStringList{"Haupttabellen neu gepackt"});
    // Packing has to hand the database back open, with ATab usable for the count that follows.
    EXPECT_TRUE(database->isDatabaseOpen());
    EXPECT_EQ(database->ATab->recordCount(), 100);
    EXPECT_LT(QFileInfo(dbFile(tables::Ahnen)).size(), before / 4);
    EXPECT_EQ(rows(dbFile(tables::Ahnen), {f::PN}).last(), "100");
}

TEST_F(MaintenanceTest, PackingReloadTablesStopsAtOneThatIsMissing) {
    createDatabase();
    state().NameReloadDir = home_->path() + "nl/";
    QDir().mkpath(state().NameReloadDir);
    db::Table t;
    // Just the first reload table is created. Packing gets past it, finds VNamenNL.db missing,
    // stops there with a false result and names that file with its full path.
    familydb::createProgramTable(t, state().NameReloadDir, tables::BerufeNL);
    EXPECT_FALSE(familydb::PackReloadTables(*database));
    EXPECT_EQ(user.messages(2), QStringList{state().NameReloadDir + "VNamenNL.db kann nicht geöffnet werden!"});
}

// ---------------------------------------------------------------- indexes

TEST_F(MaintenanceTest, IndexRegenerationRestoresTheStandardIndexes) {
    createDatabase();
    appendRows(state().DatabaseDir, tables::Ahnen, {person(1, "m"), person(2, "w", 0, 0)});
    db::TableDef bare = familydb::ahnenDef();
    // Restructuring with an empty index list removes the indexes from the file but keeps fields
    // and rows. This must happen before the database is opened.
    bare.indexes.clear();
    db::restructureTable(dbFile(tables::Ahnen), bare);
    ASSERT_TRUE(openDatabase());
    const QStringList problems = familydb::RegenerateIndexes(*database, 1);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(user.messages(1), QStringList{"Indizes neu erstellt"});
    // A new table object reads the definition from the file again, so the comparison does not rest
    // on anything the open database remembers.
    db::Table t;
    t.setTableName(dbFile(tables::Ahnen));
    EXPECT_EQ(t.definition().indexes, familydb::ahnenDef().indexes);
    EXPECT_TRUE(database->isDatabaseOpen());
}

TEST_F(MaintenanceTest, DuplicatedKeysAreReportedAndTheIndexesKept) {
    createDatabase();
    db::TableDef loose = familydb::ahnenDef();
    // The primary index has to go first, as its unique key would refuse the second person 1
    // appended below. InxVater stays, to show later that existing indexes are not lost.
    loose.indexes = {{"InxVater", "Vater", db::ixCaseInsensitive}};
    db::restructureTable(dbFile(tables::Ahnen), loose);
    appendRows(state().DatabaseDir, tables::Ahnen, {person(1, "m"), person(1, "w"), person(2, "m")});
    const QString problem = familydb::RegenerateTableIndexes(dbFile(tables::Ahnen), familydb::ahnenDef().indexes);
    EXPECT_TRUE(problem.startsWith("Ahnen.db: doppelte Schlüssel")) << problem.toStdString();
    db::Table t;
    t.setTableName(dbFile(tables::Ahnen));
    // The failed attempt must leave the index list exactly as it was, neither emptied nor partly
    // rebuilt, and the next check finds all three rows, the duplicates included.
    EXPECT_EQ(t.definition().indexes, loose.indexes);
    EXPECT_EQ(rows(dbFile(tables::Ahnen), {f::PN}).size(), 3);
}

// ---------------------------------------------------------------- places table

class PlacesTableTest : public MaintenanceTest {
protected:
    // The places table lies in the lookup folder, not in the database folder, so dbFile() does not
    // lead to it. The backups are looked for beside it.
    QString orte() const { return state().LookupDir + tables::Orte; }
    // An older places table: no Foko-Id, gLaenge, gBreite; Ort wider than the standard.
    void oldPlaces(int count) {
        createDatabase();
        db::TableDef def;
        def.add("Ort", db::FieldType::Alpha, 40, true).add("Zusatz", db::FieldType::Alpha, 30);
        def.add("PLZ", db::FieldType::Alpha, 6).add("Memo", db::FieldType::Memo, 1);
        def.addIndex("PrimaryIndex", "Ort;Zusatz", db::ixPrimary | db::ixUnique);
        makeTable(orte(), def);
        QList<QVariantMap> places;
        // Zusatz stays empty, so the number at the end of Ort is what keeps the two-part key
        // unique. With i = 149 the name has 36 characters and fits the 40 of the field.
        for (int i = 0; i < count; ++i)
            places.append({{"Ort", QString("Ort mit einem recht langen Namen %1").arg(i)}, {"PLZ", "12345"}});
        appendRows(state().LookupDir, tables::Orte, places);
    }
    db::TableDef def() const {
        db::Table t;
        t.setTableName(orte());
        return t.definition();
    }
};

// The extension adds the fields once, keeping every row and the wider fields of the old
// table; a table that has them all already is left alone and the user is told so, without a
// backup and without a report of fields added.
TEST_F(PlacesTableTest, ExtendingAddsTheFieldsOnceKeepingEveryRowAndWiderFields) {
    oldPlaces(150);
    user.answer(true);
    EXPECT_TRUE(familydb::ExtendPlacesTable(*database));
    // The backup takes the first free number, which is 0 here. The second run below would have
    // used 1, so the absence of Orte1.db proves that no further copy was made.
    EXPECT_TRUE(QFileInfo::exists(state().LookupDir + "Orte0.db"));
    EXPECT_EQ(rows(orte(), {"Ort"}).size(), 150);
    EXPECT_TRUE(def().findField("Foko-Id"));
    EXPECT_EQ(def().findField("Ort")->size, 40);
    EXPECT_EQ(rows(orte(), {"PLZ"}).count("12345"), 150);
    QStringList info = user.messages(1);
    // Two messages are expected, the announcement and the report. The ASSERT guards the access to
    // info[1].
    ASSERT_EQ(info.size(), 2) << info.join("|").toStdString();
    EXPECT_TRUE(info[0].contains("werden hinzugefügt"));
    EXPECT_TRUE(info[1].startsWith("Orte.db: Erweiterung durchgeführt"));
    EXPECT_TRUE(info[1].contains("150 von 150 Orten übernommen, Sicherung: Orte0.db"));

    user.clearCalls();
    user.answer(true);
    EXPECT_TRUE(familydb::ExtendPlacesTable(*database));
    EXPECT_FALSE(QFileInfo::exists(state().LookupDir + "Orte1.db"));
    EXPECT_EQ(rows(orte(), {"Ort"}).size(), 150);
    info = user.messages(1);
    ASSERT_EQ(info.size(), 1) << info.join("|").toStdString();
    EXPECT_FALSE(info[0].contains("hinzugefügt")) << info[0].toStdString();
    EXPECT_TRUE(info[0].contains("bereits alle Felder")) << info[0].toStdString();
}

TEST_F(PlacesTableTest, NoFreeBackupNameLeavesOrteAlone) {
    oldPlaces(3);
    // Takes the names from Orte0.db to Orte98.db with empty files; that they exist is enough. The
    // extension then gives up, so Orte99.db is not tried. Without a backup it must not change the
    // table.
    for (int n = 0; n <= 98; ++n) {
        QFile f(state().LookupDir + QString("Orte%1.db").arg(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    user.answer(true);
    EXPECT_FALSE(familydb::ExtendPlacesTable(*database));
    EXPECT_EQ(user.messages(2).size(), 1);
    EXPECT_FALSE(def().findField("Foko-Id"));
    EXPECT_EQ(rows(orte(), {"Ort"}).size(), 3);
}

TEST_F(PlacesTableTest, RemovingTheExtensionKeepsRowsAndABackup) {
    oldPlaces(20);
    user.answer(true);
    ASSERT_TRUE(familydb::ExtendPlacesTable(*database));
    user.clearCalls();
    user.answer(true);
    EXPECT_TRUE(familydb::ShrinkPlacesTable(*database));
    EXPECT_FALSE(def().findField("Foko-Id"));
    EXPECT_FALSE(def().findField("gLaenge"));
    EXPECT_FALSE(def().findField("gBreite"));
    // The old table had no Praepos. It came with the extension and remains, so removing the
    // extension does not lead back to the old layout; it takes away the three fields checked
    // above.
    EXPECT_TRUE(def().findField("Praepos"));
    EXPECT_EQ(rows(orte(), {"Ort"}).size(), 20);
    // Orte0.db already holds the copy made when extending, so this one gets number 1. It must
    // contain the extended form, which the check for Foko-Id confirms.
    ASSERT_TRUE(QFileInfo::exists(state().LookupDir + "Orte1.db"));
    db::Table backup;
    backup.setTableName(state().LookupDir + "Orte1.db");
    EXPECT_TRUE(backup.definition().findField("Foko-Id"));
    EXPECT_TRUE(user.messages(1).first().contains("20 von 20 Orten erhalten"));
}

TEST_F(PlacesTableTest, CancelChangesNothing) {
    oldPlaces(2);
    user.answer(false);
    EXPECT_FALSE(familydb::ExtendPlacesTable(*database));
    user.answer(false);
    EXPECT_FALSE(familydb::ShrinkPlacesTable(*database));
    // No backup may appear either, so the user's answer has to be taken before the first file is
    // written.
    EXPECT_FALSE(QFileInfo::exists(state().LookupDir + "Orte0.db"));
}

// ---------------------------------------------------------------- second dates and call names

TEST_F(MaintenanceTest, SecondDateFieldsAreAddedToAnOlderDatabase) {
    createDatabase();
    appendRows(state().DatabaseDir, tables::Ahnen, {person(1, "m")});
    // A newly created database already has the second date fields. Dropping them from both tables,
    // before opening, imitates an older one.
    db::dropFields(dbFile(tables::Ahnen), {f::GebDat2, f::SterDat2});
    db::dropFields(dbFile(tables::Ehen), {f::Datum2});
    ASSERT_TRUE(openDatabase());
    EXPECT_FALSE(database->HasSecondDates());
    user.answerYes();
    EXPECT_TRUE(familydb::AddSecondDateFields(*database));
    EXPECT_TRUE(database->HasSecondDates());
    EXPECT_TRUE(database->ETab->hasField(f::Datum2));
    // The person entered before the fields were dropped must still be there after the tables were
    // changed twice.
    EXPECT_EQ(database->ATab->recordCount(), 1);
    EXPECT_EQ(user.messages(1).last(), "Die neuen Datumsfelder wurden hinzugefügt");
}

// The mark ° follows a name. When there are several names each one is switched: "Maria Anna°
// Luise" becomes "Maria° Anna Luise°". A single name stays as it is, marked or not. A name in
// brackets gets no mark, and double blanks are preserved. The function works on plain text, so no
// database fixture is needed.
TEST(CallNameMarksTest, InvertsEveryNameOfSeveral) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"Johann° Georg", "Johann Georg°"}, {"Anna", "Anna"}, {"Anna°", "Anna°"},
                 {"Maria Anna° Luise", "Maria° Anna Luise°"}, {"Karl (Carl)", "Karl° (Carl)"},
                 {"Élise  Marie", "Élise°  Marie°"}};
    for (const auto& c : cases)
        EXPECT_EQ(familydb::InvertCallNameMarks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(MaintenanceTest, CallNameInversionTwiceIsTheIdentity) {
    createDatabase();
    appendRows(state().DatabaseDir, tables::Ahnen,
               {person(1, "m", 0, 0, "Johann° Georg"), person(2, "w", 0, 0, "Anna"), person(3, "w", 0, 0, "Eva Maria°")});
    ASSERT_TRUE(openDatabase());
    // The result counts the changed persons: 1 and 3 have two names each, while Anna has one and
    // is not rewritten.
    EXPECT_EQ(familydb::InvertCallNames(*database), 2);
    EXPECT_EQ(rows(dbFile(tables::Ahnen), {f::VName}), (QStringList{"Johann Georg°", "Anna", "Eva° Maria"}));
    familydb::InvertCallNames(*database);
    EXPECT_EQ(rows(dbFile(tables::Ahnen), {f::VName}), (QStringList{"Johann° Georg", "Anna", "Eva Maria°"}));
    // Each run reports once, and as the calls are not cleared in between, both messages are found
    // here.
    EXPECT_EQ(user.messages(0), (QStringList{"Fertig", "Fertig"}));
}

}  // namespace

}  // namespace unit_tablemaintenance_test
