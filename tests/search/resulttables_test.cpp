// Result tables: any table whose first field is PN takes the result columns and indexes
// through the table layer and keeps its own; the program's tables and names that leave
// their folder are never targets; replacing a result table deletes its own files only;
// missing, empty and locked tables are reported, never crash a run.
#include "search/resulttables.h"

#include "familydb/fields.h"
#include "lists/worktables.h"
#include "platform/db/filelock.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

// Shared fixture: a database with persons 1 and 2, the list work tables on it, and a search
// context built from both. Tests pass the context to the search functions and read back through
// `user` what was reported or asked.
class ResultTableTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"}, {2, 0, 0, "w", "Müller", "Anna", "1852.01.01"}});
        // A failure here leaves SetUp before work and context exist. The test body is then
        // skipped, but TearDown still runs, where resetting a null pointer does nothing.
        ASSERT_TRUE(openDatabase());
        work = std::make_unique<reports::ListWorkTables>(*database);
        context = std::make_unique<SearchContext>(SearchContext{*database, options, user, *work});
        dir = QDir(state().DatabaseDir);
    }
    // Reverse order of SetUp: the context was built from the work tables and these from the
    // database, so both must be gone before the base class takes the database down.
    void TearDown() override {
        context.reset();
        work.reset();
        HeadlessDbTest::TearDown();
    }
    // A run that adds the two persons.
    SearchRunResult addBoth(const QString& path, bool newTable = true) {
        // The lambda fills the table once the run has prepared it. Its person numbers 1 and 2 are
        // those added in SetUp, so a successful run gives two rows.
        return RunSearchInto(*context, path, newTable, [](lists::ListRunTables& tables) {
            tables.AddResultRow(1, QString(), 1);
            tables.AddResultRow(2, QString(), 2);
        });
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failed ASSERT leaves only this helper, not the calling test. The file is closed by its
        // destructor, so the bytes are written out before the caller goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        // A missing file reads as empty, so comparing with non-empty expected bytes also catches a
        // file that was deleted.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<SearchContext> context;
    QDir dir;
};

TEST(ResultTableNames, DefaultNamesHeadingsAndFileNames) {
    struct Case {
        QString text, heading, fileName;
        int person = 0;
    };
    // Heading and file name are derived separately. "@Liste_A-B" loses the @ in the heading but
    // keeps it in the file name, which in turn drops the underscore and hyphen. "../../etc/passwd"
    // loses its slashes but not its dots, so "....etcpasswd.db" can't point to another folder. The
    // first case passes 17 as well, to show that the number is ignored while the text still yields
    // a name.
    const QList<Case> cases{
        // Names of other scripts keep their letters, spelled in Latin ones.
        {QStringLiteral("Зыков"), QStringLiteral("Зыков"), QStringLiteral("Zykov.db"), 17},
        {QStringLiteral("Łukasiewicz, Żaneta"), QStringLiteral("Łukasiewicz, Żaneta"), QStringLiteral("Lukasiewicz Zaneta.db")},
        {QStringLiteral("Παπαδόπουλος"), QStringLiteral("Παπαδόπουλος"), QStringLiteral("Papadopoulos.db")},
        {QStringLiteral("Щукин Юрий"), QStringLiteral("Щукин Юрий"), QStringLiteral("Shchukin Yuriy.db")},
        // Nothing left to name the table: the person's number.
        {QStringLiteral("王小明"), QStringLiteral("王小明"), QStringLiteral("17.db"), 17},
        {QStringLiteral("%%"), QString(), QStringLiteral("17.db"), 17},
        {QStringLiteral("Müller%"), QStringLiteral("Müller"), QStringLiteral("Mueller.db")},
        {QStringLiteral("@Liste_A-B"), QStringLiteral("Liste_A-B"), QStringLiteral("@ListeAB.db")},
        {QStringLiteral("%ei%, Weiß"), QStringLiteral("ei, Weiß"), QStringLiteral("ei Weiss.db")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("../../etc/passwd"), QStringLiteral("....etcpasswd.db")},
        {QStringLiteral("O'Brien \"Sean\""), QStringLiteral("O'Brien \"Sean\""), QStringLiteral("OBrien Sean.db")},
    };
    for (const Case& c : cases) {
        const TargetNames names = DefaultTargetNames(c.text, c.person);
        EXPECT_EQ(names.heading, c.heading) << c.text.toStdString();
        EXPECT_EQ(names.fileName, c.fileName) << c.text.toStdString();
    }
}

TEST(ResultTableNames, ProgramTablesAndPathsThatLeaveTheirFolderAreNoTargets) {
    // Nothing creates this folder: the check has to judge the path by its text alone.
    const QString folder = QDir::tempPath() + QStringLiteral("/vln");
    // Covers program table names in any letter case, steps to a parent folder even when hidden
    // behind a subfolder, a backslash, a name without a folder and an empty path.
    for (const QString& bad : {folder + QStringLiteral("/Ahnen.db"), folder + QStringLiteral("/AHNEN.DB"),
                               folder + QStringLiteral("/ehen.db"), folder + QStringLiteral("/terland.db"),
                               folder + QStringLiteral("/Paten.db"), folder + QStringLiteral("/../x.db"),
                               folder + QStringLiteral("/a/../../x.db"), folder + QStringLiteral("/.."),
                               folder + QStringLiteral("/x\\y.db"), QStringLiteral("x.db"), QString()})
        EXPECT_TRUE(TargetPathProblem(bad).startsWith(QStringLiteral("Unzulässiger TabellenName:"))) << bad.toStdString();
    // Near misses that must pass: a program table's name as part of a longer one, and leading dots
    // that belong to the file name and are no parent step.
    for (const QString& good : {folder + QStringLiteral("/Meier.db"), folder + QStringLiteral("/@Ahnen 2.db"),
                                folder + QStringLiteral("/..Meier.db")})
        EXPECT_TRUE(TargetPathProblem(good).isEmpty()) << good.toStdString();
}

TEST_F(ResultTableTest, AProgramTableIsNeverTheTargetOfARun) {
    for (const QString& name : {QStringLiteral("Ahnen.db"), QStringLiteral("ahnen.DB"), QStringLiteral("Ehen.db")}) {
        // Each pass must see its own message only, since the check below compares the whole list.
        user.clearCalls();
        const SearchRunResult r = addBoth(dir.filePath(name));
        EXPECT_FALSE(r.ran);
        EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Unzulässiger TabellenName:\r\n\r\n") + name});
    }
    // The refused runs must leave the persons' table alone: still the two rows from SetUp, with PN
    // as first field.
    EXPECT_EQ(database->ATab->recordCount(), 2);
    EXPECT_EQ(database->ATab->definition().fields.first().name, f::PN);
    // Through the dialog as well.
    user.clearCalls();
    user.answerFile(dir.filePath(QStringLiteral("LEBPHASEN.DB")));
    EXPECT_TRUE(SelectTargetTable(*context, QStringLiteral("x"), true).isEmpty());
    EXPECT_EQ(user.messages(2).size(), 1);
}

TEST_F(ResultTableTest, ReplacingATableDeletesItsOwnFilesOnly) {
    const QString path = dir.filePath(QStringLiteral("Meier.db"));
    // The first run writes two rows and the later one a single row, so a count of 1 shows that the
    // table was replaced and not appended to.
    ASSERT_TRUE(addBoth(path).ran);
    // Files of the user that share the base name, and a stale journal of the table.
    writeFile(dir.filePath(QStringLiteral("Meier.ini")), "[Einstellungen]\nSortCount=0\n");
    writeFile(dir.filePath(QStringLiteral("Meier.sor")), "[Einstellungen]\nSortCount=1\nSort1=FName\n");
    writeFile(dir.filePath(QStringLiteral("Meier.txt")), "Notizen");
    // The scripted answers must be queued before the call that uses them: first the chosen file,
    // then yes to the question about the existing table.
    user.answerFile(path).answer(true);
    ASSERT_EQ(SelectTargetTable(*context, QStringLiteral("Meier"), true), path);
    EXPECT_EQ(user.questions().size(), 1);
    const SearchRunResult r = RunSearchInto(*context, path, true, [](lists::ListRunTables& tables) {
        tables.AddResultRow(2, QString(), 1);
    });
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("Meier.ini"))), QByteArray("[Einstellungen]\nSortCount=0\n"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("Meier.sor"))),
              QByteArray("[Einstellungen]\nSortCount=1\nSort1=FName\n"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("Meier.txt"))), QByteArray("Notizen"));
    // Refusing the question leaves the table as it was.
    user.answerFile(path).answer(false);
    EXPECT_TRUE(SelectTargetTable(*context, QStringLiteral("Meier"), true).isEmpty());
    // A table object of its own, so the count comes from the file: 1 is the row of the second run.
    db::Table kept;
    kept.setTableName(path);
    kept.open();
    EXPECT_EQ(kept.recordCount(), 1);
}

TEST_F(ResultTableTest, AForeignTableWithPNOnlyGetsTheColumnsAndIndexesAndKeepsItsOwn) {
    const QString path = dir.filePath(QStringLiteral("Fremd.db"));
    db::Table foreign;
    foreign.setTableName(path);
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true).add(QStringLiteral("Notiz"), db::FieldType::Alpha, 30);
    foreign.setDefinitionForCreate(def);
    foreign.createTable();
    foreign.open();
    // Person 2 goes in before person 1, so that the order check further down can tell PN order
    // from the order of entry.
    for (const auto& [pn, note] : {std::pair{2, "zweite"}, std::pair{1, "erste"}}) {
        foreign.append();
        foreign.setValue(f::PN, pn);
        foreign.setValue(QStringLiteral("Notiz"), QString::fromLatin1(note));
        foreign.post();
    }
    ASSERT_TRUE(EnsureResultTableColumns(foreign, user));
    // A copy by value, so the second call can be compared with the state after the first.
    const db::TableDef after = foreign.definition();
    QStringList names;
    for (const db::FieldDef& field : after.fields)
        names << field.name;
    EXPECT_EQ(names, (QStringList{f::PN, QStringLiteral("Notiz"), f::Kek, f::Sort, f::Num, f::Gen, f::Memo}));
    EXPECT_EQ(after.findField(f::Sort)->size, 250);
    for (const QString& number : {f::Kek, f::Num, f::Gen})
        EXPECT_EQ(after.findField(number)->type, db::FieldType::Number) << number.toStdString();
    EXPECT_EQ(after.findField(f::Memo)->type, db::FieldType::Memo);
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(after.primaryIndex(), nullptr);
    EXPECT_EQ(after.primaryIndex()->fields, f::PN);
    // Name, fields and case insensitivity must all hold for the same index, not be spread over
    // several.
    bool sortIndex = false;
    for (const db::IndexDef& ix : after.indexes)
        sortIndex = sortIndex || (ix.name == SortIndexName && ix.fields == QStringLiteral("Sort;PN") && ix.isCaseInsensitive());
    EXPECT_TRUE(sortIndex);
    // Rows and own values kept; not sorted, so in PN order.
    ASSERT_TRUE(foreign.isActive());
    QStringList notes;
    for (foreign.first(); !foreign.eof(); foreign.next())
        notes << foreign.value(QStringLiteral("Notiz")).toString();
    EXPECT_EQ(notes, (QStringList{QStringLiteral("erste"), QStringLiteral("zweite")}));
    // A second time changes nothing.
    ASSERT_TRUE(EnsureResultTableColumns(foreign, user));
    EXPECT_EQ(foreign.definition(), after);
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(ResultTableTest, ATableWhoseFirstFieldIsNotPNIsRefusedAndClosed) {
    const QString path = dir.filePath(QStringLiteral("Kek.db"));
    db::Table table;
    table.setTableName(path);
    db::TableDef def;
    // PN is present but second, so the refusal depends on its position and not on its absence.
    def.add(f::Kek, db::FieldType::Number).add(f::PN, db::FieldType::Integer);
    table.setDefinitionForCreate(def);
    table.createTable();
    table.open();
    EXPECT_FALSE(EnsureResultTableColumns(table, user));
    EXPECT_FALSE(table.isActive());
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Tabelle ungeeignet: 1. Feld muss \"PN\" sein!")});
    // Refused before anything was added: the definition still has its two own fields.
    EXPECT_EQ(table.definition().fields.size(), 2);
}

TEST_F(ResultTableTest, MissingEmptyAndLockedTablesAreReported) {
    db::Table source;
    const QString missing = dir.filePath(QStringLiteral("Fehlt.db"));
    // Missing and empty tables both give 0; only the message tells them apart.
    EXPECT_EQ(OpenListSourceTable(source, missing, user), 0);
    const QString empty = dir.filePath(QStringLiteral("Leer.db"));
    ASSERT_TRUE(addBoth(empty).ran);
    {
        // The block ends the table object's life before the same file is opened as a source.
        db::Table e;
        e.setTableName(empty);
        e.open();
        // Goes back to the first row each time, so the loop doesn't depend on where the cursor
        // stands after a deletion.
        while (!e.isEmpty()) {
            e.first();
            e.deleteRecord();
        }
    }
    EXPECT_EQ(OpenListSourceTable(source, empty, user), 0);
    EXPECT_EQ(user.messages(2), (QStringList{QStringLiteral("Tabelle ") + missing + QStringLiteral(" ist nicht definiert!"),
                                             QStringLiteral("Tabelle ") + empty + QStringLiteral(" ist leer!")}));
    // A usable table opens ordered on its first row.
    const QString full = dir.filePath(QStringLiteral("Voll.db"));
    ASSERT_TRUE(addBoth(full).ran);
    EXPECT_EQ(OpenListSourceTable(source, full, user), 2);
    // Closes the test's own use of the table, so that the failures below come from the foreign
    // lock alone.
    source.close();

    // Another program holds the table: appending to it and replacing it both fail cleanly.
    const int fd = ::open(QFile::encodeName(full).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The braces zero the structure; open file description locks require l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = db::kTableLockOffset;
    lock.l_len = 1;
    // This kind of lock belongs to the open file description, so it conflicts with other opens
    // within the same process and can stand in for another program. A plain F_SETLK lock belongs
    // to the process and would not hinder the table layer here.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    // A fresh recorder, so the messages checked below can only come from the two runs against the
    // lock.
    testsupport::ScriptedInteraction quiet;
    testsupport::InteractionGuard guard(quiet);
    SearchContext c{*database, options, quiet, *work};
    EXPECT_FALSE(RunSearchInto(c, full, false, [](lists::ListRunTables&) {}).ran);
    EXPECT_FALSE(RunSearchInto(c, full, true, [](lists::ListRunTables&) {}).ran);
    EXPECT_FALSE(quiet.messages().isEmpty());
    ::close(fd);
    // Closing the descriptor dropped the lock. Still two rows: neither the failed append nor the
    // failed replacement touched the table.
    EXPECT_EQ(OpenListSourceTable(source, full, user), 2);
}

TEST_F(ResultTableTest, ScratchTablesHaveTheirLayouts) {
    db::Table scratch;
    CreateOneLineTable(scratch, state().DatabaseDir, 19);
    EXPECT_EQ(scratch.definition().fields.size(), 11);
    EXPECT_FALSE(scratch.hasField(QStringLiteral("Beruf")));
    // The same table object is used again, and the number passed decides the layout: 19 gives 11
    // fields without Beruf, 171 gives 13.
    CreateOneLineTable(scratch, state().DatabaseDir, 171);
    EXPECT_EQ(scratch.definition().fields.size(), 13);
    EXPECT_EQ(scratch.definition().indexes.size(), 0);
    CreateSQLTempTable(scratch, state().DatabaseDir);
    EXPECT_TRUE(scratch.definition().findField(f::Kek)->required);
    EXPECT_EQ(scratch.filePath(), dir.filePath(SQLTempTableName));
}

}  // namespace
