// Groups of result tables: the group files and the window's settings files, the joining
// rule and the source filter, the validation of a group list with its error file, the merge
// of a group's tables (columns by name, the first table winning), and names that try to
// leave the database folder (group entries, list names, merge targets).
#include "search/groups.h"
#include "search/tfgrp.h"

#include "common/charsets.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "search/resulttables.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QStringDecoder>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;
namespace grp = search::groups;

// One row of a test table. The strings are UTF-8 literals, so both table helpers convert them with
// fromUtf8. The memo also serves as a mark: the merge tests read it back to see which table a row
// came from.
struct MemberRow {
    int pn;
    const char* sort;
    const char* memo;
};

// Records the paths handed to showFile() instead of displaying anything, so a test can check both
// that the error file was shown and that nothing was shown.
struct ShownFiles : familydb::DatabaseListener {
    QStringList shown;
    void showFile(const QString& path) override { shown << path; }
};

// Gives each test a fresh database with four persons, an open connection and the work tables, plus
// helpers that write tables and group files into the database folder. The group window is made
// only when a test asks for it.
class GroupsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // MergeTargetsOutsideTheFolderAreRefused counts on exactly four persons here to show that
        // the person table was left alone.
        addPersons({{3, 0, 0, "m", "Bauer", "Anton"},
                    {5, 0, 0, "w", "Kurz", "Berta"},
                    {17, 0, 0, "w", "Öhler", "Jörg"},
                    {20, 0, 0, "m", "Zorn", "Udo"}});
        // The persons go in before the database is opened, and the listener and work tables need
        // the opened database. A failure here ends SetUp, and gtest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(openDatabase());
        database->setListener(&listener);
        dir = state().DatabaseDir;
        work = std::make_unique<reports::ListWorkTables>(*database);
    }
    void TearDown() override {
        // The window and the work tables were built on *database, so they are destroyed before the
        // base class tears down, and the listener pointer is cleared while the database is still
        // there.
        window.reset();
        work.reset();
        database->setListener(nullptr);
        HeadlessDbTest::TearDown();
    }

    // A result table with the layout the searches make.
    void resultTable(const QString& name, const QList<MemberRow>& rows) {
        // createResultTable() makes the table and listTable() then hands it out for filling. Both
        // work on the one shared ListWorkTables object, so the table is closed at the end, before
        // the next call or a merge uses that object.
        work->createResultTable(dir + name);
        db::Table* t = work->listTable();
        for (const MemberRow& r : rows) {
            t->append();
            // Only these three columns are set; the others of the result layout keep what append()
            // gave them.
            t->setValue(f::PN, r.pn);
            t->setValue(f::Sort, QString::fromUtf8(r.sort));
            t->setValue(f::Memo, QString::fromUtf8(r.memo));
            t->post();
        }
        work->closeListTable();
    }
    // A table another program made: its columns in another order, one more column, no Kek.
    void foreignTable(const QString& name, const QList<MemberRow>& rows) {
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true)
            .add(f::Memo, db::FieldType::Memo, 240)
            .add(QStringLiteral("Bemerkung"), db::FieldType::Alpha, 40)
            .add(f::Sort, db::FieldType::Alpha, 240)
            .add(f::Num, db::FieldType::Integer);
        // PN is the unique primary key, so one foreign table cannot hold the same person twice.
        // Duplicates in the merge tests therefore come from two different tables.
        def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        db::Table t;
        t.setDatabaseName(dir);
        t.setTableName(name);
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        for (const MemberRow& r : rows) {
            t.append();
            t.setValue(f::PN, r.pn);
            t.setValue(f::Memo, QString::fromUtf8(r.memo));
            // A value in a column the result layout lacks. The merge has to pass over it and still
            // find Sort, which comes after it here.
            t.setValue(QStringLiteral("Bemerkung"), QStringLiteral("fremd"));
            t.setValue(f::Sort, QString::fromUtf8(r.sort));
            t.post();
        }
    }
    // Writes a group file with default options. Without a title, DefaultGroupTitle derives one
    // from the file name: "@ Gut.lst" becomes "Gut". A failing ASSERT leaves only this helper; the
    // calling test goes on.
    void groupFile(const QString& name, const QStringList& entries, const QString& title = QString()) {
        grp::GroupFile file;
        file.title = title.isEmpty() ? grp::DefaultGroupTitle(name) : title;
        file.name = grp::ListNameOf(name);
        file.entries = entries;
        ASSERT_TRUE(grp::WriteGroupFile(dir + name, file));
    }
    // Returns the error file as separate lines, or an empty list if it cannot be opened, so a
    // missing file shows up as a failed comparison in the caller.
    QStringList errorLines() const {
        QFile in(dir + grp::GroupErrorFileName);
        if (!in.open(QIODevice::ReadOnly)) return {};
        // An editor reads the file: valid UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() returns a lazy result; storing it in a QString runs the conversion, so
        // hasError() means something only after this line. The Stateless flag makes a sequence cut
        // off at the end of the file count as an error instead of being held back for more input.
        const QString text = utf8.decode(in.readAll());
        EXPECT_FALSE(utf8.hasError());
        // Splitting at CR LF also checks the line ends: with a bare LF the lines would stay joined
        // and the comparison would fail. Skipping empty parts drops the piece after the last line
        // end.
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Maps person number to memo. A repeated number would overwrite the earlier row, so this map
    // cannot reveal duplicates; the merge test checks the row count through MergeResult.
    QMap<int, QString> rowsOf(const QString& path) {
        QMap<int, QString> rows;
        db::Table t;
        t.setTableName(path);
        t.open();
        for (t.first(); !t.eof(); t.next()) rows.insert(t.value(f::PN).toInt(), t.value(f::Memo).toString());
        return rows;
    }
    // Creates the window on first use and returns the same one afterwards. After window.reset()
    // the next call builds a new window, which is how the settings test imitates a restart;
    // references from before the reset are then dangling.
    TFGrp& groupWindow() {
        if (!window) window = std::make_unique<TFGrp>(*database, user);
        return *window;
    }
    // Dereferences work, so it can be called only between SetUp and TearDown.
    search::SearchContext context() { return {*database, options, user, *work}; }

    // The database holds a plain pointer to this member from SetUp until TearDown clears it.
    ShownFiles listener;
    // Ends with a path separator: the tests build paths as dir + name.
    QString dir;
    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<TFGrp> window;
};

TEST_F(GroupsTest, GroupFilesReadBackWithTheirDefaults) {
    grp::GroupFile file;
    file.options = {true, false, false, true};
    file.title = QStringLiteral("Bauern in Adorf");
    file.name = QStringLiteral("@B Bauern");
    // Deliberately not in alphabetical order, so a reader that sorted the entries would fail.
    // Neither table exists, which shows that reading a group file does not check its entries.
    file.entries = {QStringLiteral("@B Müller.db"), QStringLiteral("@B Bauer.db")};
    ASSERT_TRUE(grp::WriteGroupFile(dir + QStringLiteral("@B Bauern.lst"), file));
    const grp::GroupFile back = grp::ReadGroupFile(dir + QStringLiteral("@B Bauern.lst"));
    EXPECT_EQ(back.options, file.options);
    EXPECT_EQ(back.title, file.title);
    EXPECT_EQ(back.entries, file.entries) << "the order of the list is kept";

    // A bare file: the title from the file name, 100 empty entries, the option defaults.
    QFile bare(dir + QStringLiteral("@ Bauern.lst"));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    // No [Param] section at all, so title, length and options must come from defaults. "@
    // Bauern.lst" yields the title "Bauern": the leading mark and the extension are dropped.
    bare.write("[Elemente]\r\nElem0=A.db\r\n");
    bare.close();
    const grp::GroupFile plain = grp::ReadGroupFile(dir + QStringLiteral("@ Bauern.lst"));
    EXPECT_EQ(plain.title, QStringLiteral("Bauern"));
    // Elem0 is filled and the other 99 entries are empty strings, so code that walks the entries
    // has to expect blanks. The ASSERT keeps first() and last() from running on an empty list.
    ASSERT_EQ(plain.entries.size(), 100);
    EXPECT_EQ(plain.entries.first(), QStringLiteral("A.db"));
    EXPECT_TRUE(plain.entries.last().isEmpty());
    EXPECT_EQ(plain.options, grp::GroupOptions{});

    // A damaged count cannot make the reader allocate or loop without end.
    QFile huge(dir + QStringLiteral("gross.lst"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("[Param]\r\nLaenge=2000000000\r\n");
    huge.close();
    // Pins only an upper limit: a length of 2000000000 may give at most 10000 entries, and the
    // exact number is left open.
    EXPECT_LE(grp::ReadGroupFile(dir + QStringLiteral("gross.lst")).entries.size(), 10000);
}

TEST_F(GroupsTest, JoiningRuleAndSourceFilter) {
    // An empty "first" stands for a list without entries, which takes a table of either kind.
    // After that the mark must agree: "@O" does not join "@B", and "@B X.db" does not join
    // "@BX.db", because the blank after the letter belongs to the mark. The extension must be .db,
    // in upper or lower case; two names without a mark go together.
    const struct {
        const char* file;
        const char* first;
        bool joins;
    } cases[] = {
        {"@B Müller.db", "", true},           {"@B Müller.db", "@B Bauern.db", true},
        {"@O Orte1.db", "@B Bauern.db", false}, {"@B Liste.lst", "@B Bauern.db", false},
        {"Zwei.DB", "eins.db", true},          {"@B X.db", "@BX.db", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grp::CanJoinList(QString::fromUtf8(c.file), QString::fromUtf8(c.first)), c.joins) << c.file << " / " << c.first;

    // Empty files are enough, since the filter goes by name and never needs the content. Each file
    // is closed when its QFile leaves the loop body.
    for (const char* name : {"@B Bauern.db", "@B Müller.db", "@O Orte.db", "@Bx.db", "@B Liste.lst", "Fremd.db"}) {
        QFile file(dir + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The filter text carries a description after the mask, and only "@B *.db" may be used for
    // matching. "@Bx.db" stays out because it has no blank after the B.
    EXPECT_EQ(grp::FillSourceList(dir, QStringLiteral("@B *.db   (Berufe)")),
              (QStringList{QStringLiteral("@B Bauern.db"), QStringLiteral("@B Müller.db")}));
    EXPECT_EQ(grp::FillSourceList(dir, QStringLiteral("@*.lst       (Listen)")), QStringList{QStringLiteral("@B Liste.lst")});
    // A mask with a folder in it lists nothing, not another folder's files.
    EXPECT_TRUE(grp::FillSourceList(dir, QStringLiteral("../*")).isEmpty());
}

TEST_F(GroupsTest, ValidationListsExactlyTheBadEntries) {
    resultTable(QStringLiteral("@B Bauern.db"), {{3, "Bauer !Anton !", ""}});
    resultTable(QStringLiteral("@B Müller.db"), {{5, "Kurz !Berta !", ""}});
    groupFile(QStringLiteral("@ Gut.lst"), {QStringLiteral("@B Bauern.db"), QStringLiteral("@B Müller.db")});
    groupFile(QStringLiteral("@ Schlecht.lst"),
              {QStringLiteral("@B Bauern.db"), QStringLiteral("Fehlt_Größe.db"), QStringLiteral("notiz.txt"),
               QStringLiteral("../Bauern.db"), QStringLiteral("sub/x.db")},
              QStringLiteral("Schlechte Gruppe"));
    grp::GroupValidation v(*database, user);

    // A good validation returns the groups as read, with their titles, and creates no error file
    // and no message.
    const auto good = v.ValidateGroups({QStringLiteral("@ Gut.lst")});
    ASSERT_TRUE(good.has_value());
    ASSERT_EQ(good->size(), 1);
    EXPECT_EQ(good->first().title, QStringLiteral("Gut"));
    EXPECT_EQ(good->first().group.entries.size(), 2);
    EXPECT_FALSE(QFile::exists(dir + grp::GroupErrorFileName));
    EXPECT_TRUE(user.messages().isEmpty());

    // One bad list fails the whole call, even though "@ Gut.lst" is in order. "@ Schlecht.lst"
    // gives four errors, as its first entry is fine; the missing list and the list with a folder
    // in its name give one each, making six.
    const auto bad = v.ValidateGroups({QStringLiteral("@ Gut.lst"), QStringLiteral("@ Schlecht.lst"),
                                       QStringLiteral("Keine.lst"), QStringLiteral("../Gut.lst")});
    EXPECT_FALSE(bad.has_value());
    // The numbers run on across the lists in the order they were chosen. When the list file itself
    // is at fault, its name appears both as file and as list. Names with a folder part are
    // reported for their form, not as missing.
    EXPECT_EQ(errorLines(), (QStringList{
                                QStringLiteral("Bei der Verarbeitung der Gruppen traten folgende Fehler auf:"),
                                QStringLiteral("1.) Datei \"Fehlt_Größe.db\" in Liste \"@ Schlecht.lst\" existiert nicht"),
                                QStringLiteral("2.) Datei \"notiz.txt\" in Liste \"@ Schlecht.lst\" ist keine *.db-Tabelle"),
                                QStringLiteral("3.) Datei \"../Bauern.db\" in Liste \"@ Schlecht.lst\" ist kein Dateiname im Datenbankordner"),
                                QStringLiteral("4.) Datei \"sub/x.db\" in Liste \"@ Schlecht.lst\" ist kein Dateiname im Datenbankordner"),
                                QStringLiteral("5.) Datei \"Keine.lst\" in Liste \"Keine.lst\" existiert nicht"),
                                QStringLiteral("6.) Datei \"../Gut.lst\" in Liste \"../Gut.lst\" ist kein Dateiname im Datenbankordner"),
                            }));
    EXPECT_EQ(v.GroupErrorCount(), 6);
    EXPECT_EQ(user.messages(), (QStringList{QStringLiteral("6 Meldungen, siehe Datei\r\n\r\n") + dir + grp::GroupErrorFileName,
                                            QStringLiteral("Die Gruppen können nicht verarbeitet werden")}));
    // The error file is handed to the listener once, under its full path.
    EXPECT_EQ(listener.shown, QStringList{dir + grp::GroupErrorFileName});

    // A later good validation leaves the old error file alone and writes no new line.
    user.clearCalls();
    EXPECT_TRUE(v.ValidateGroups({QStringLiteral("@ Gut.lst")}).has_value());
    // The same object is used again, so this shows that the count starts anew with each call and
    // does not carry on from six.
    EXPECT_EQ(v.GroupErrorCount(), 0);
}

TEST_F(GroupsTest, ValidationRefusesListsThatAreNoGroupLists) {
    resultTable(QStringLiteral("A.db"), {{3, "A !", ""}});
    // Both choices are turned down before any group is read, so no error file may appear.
    const struct {
        QStringList chosen;
        const char* message;
    } cases[] = {
        {{}, "Es wurden keine Gruppen definiert"},
        {{QStringLiteral("A.db")}, "GruppenListe nicht vom Typ *.lst"},
    };
    grp::GroupValidation v(*database, user);
    for (const auto& c : cases) {
        user.clearCalls();
        EXPECT_FALSE(v.ValidateGroups(c.chosen).has_value());
        ASSERT_FALSE(user.messages().isEmpty());
        // Only the first message is compared; it names the reason, and others may follow it.
        EXPECT_EQ(user.messages().first(), QString::fromUtf8(c.message));
        EXPECT_FALSE(QFile::exists(dir + grp::GroupErrorFileName));
    }
}

TEST_F(GroupsTest, ErrorFileThatCannotBeWrittenIsReportedAndTheValidationFails) {
    // A missing table gives the validation an error it has to write down.
    groupFile(QStringLiteral("G.lst"), {QStringLiteral("Fehlt.db")});
    // A folder in the error file's place: the file cannot be created.
    ASSERT_TRUE(QDir(dir).mkdir(grp::GroupErrorFileName));
    grp::GroupValidation v(*database, user);
    EXPECT_FALSE(v.ValidateGroups({QStringLiteral("G.lst")}).has_value());
    // The value -9999 takes the place of a count when the error file could not be written, so
    // callers must not treat GroupErrorCount() as a plain number of errors.
    EXPECT_EQ(v.GroupErrorCount(), -9999);
    ASSERT_EQ(user.messages().size(), 2);
    EXPECT_TRUE(user.messages().first().contains(QStringLiteral("ist bereits in Benutzung (durch Textsystem?)")));
    EXPECT_EQ(user.messages().last(), QStringLiteral("Die Gruppen können nicht verarbeitet werden"));
    // Without a written file there is nothing to show.
    EXPECT_TRUE(listener.shown.isEmpty());
}

TEST_F(GroupsTest, MergeCopiesByNameAndKeepsTheFirstTablesRow) {
    // Person 17 is in both tables with different memos. Four rows go in, one repeats a person, so
    // three are written and one is dropped.
    resultTable(QStringLiteral("Erste.db"), {{17, "Öhler !Jörg !", "aus Erste"}, {3, "Bauer !Anton !", "Anton"}});
    foreignTable(QStringLiteral("Fremde.db"), {{17, "Öhler !", "aus Fremde"}, {5, "Kurz !Berta !", "Berta"}});
    auto c = context();
    const grp::MergeResult r = grp::MergeGroupTablesInto(
        c, {QStringLiteral("Erste.db"), QStringLiteral("Fremde.db"), QStringLiteral("../Erste.db")}, dir + QStringLiteral("Alle.db"));
    // The entry that leads out of the folder is skipped and reported in the result; it does not
    // stop the merge of the other two.
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.dropped, 1) << "person 17 of the second table";
    EXPECT_EQ(r.skipped, QStringList{QStringLiteral("../Erste.db")});
    const QMap<int, QString> rows = rowsOf(dir + QStringLiteral("Alle.db"));
    EXPECT_EQ(rows.value(17), QStringLiteral("aus Erste"));
    // By position the foreign table's memo would have landed in Kek and its Sort in Num.
    EXPECT_EQ(rows.value(5), QStringLiteral("Berta"));
    db::Table t;
    t.setTableName(dir + QStringLiteral("Alle.db"));
    t.open();
    // Person 5 exists only in the foreign table, so this row shows how its columns were matched:
    // Sort arrives under its own name, and Kek, which that table does not have, stays null.
    ASSERT_TRUE(t.locate(f::PN, {5}));
    EXPECT_EQ(t.value(f::Sort).toString(), QStringLiteral("Kurz !Berta !"));
    EXPECT_TRUE(t.fieldByName(f::Kek).isNull());
}

TEST_F(GroupsTest, MergeTargetsOutsideTheFolderAreRefused) {
    resultTable(QStringLiteral("Erste.db"), {{3, "Bauer !", ""}});
    auto c = context();
    // The list name proposes the target; the answer leads out of the folder.
    user.answerFile(dir + QStringLiteral("../x.db"));
    // Here the answer queued above is used for the target, while the list name only makes the
    // proposal. The refusal must leave the merge not run and no file beside the folder.
    const grp::MergeResult r = grp::MergeGroupTables(c, {QStringLiteral("Erste.db")}, QStringLiteral("../x"));
    EXPECT_FALSE(r.ran);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().first().startsWith(QStringLiteral("Unzulässiger TabellenName"))) << user.messages().first().toStdString();
    EXPECT_FALSE(QFile::exists(QDir(dir).absoluteFilePath(QStringLiteral("../x.db"))));
    // A program table is never a merge target.
    user.clearCalls();
    // This variant takes the target directly, without a dialog, so it has to refuse program tables
    // itself. The four persons from SetUp must still be there afterwards.
    EXPECT_FALSE(grp::MergeGroupTablesInto(c, {QStringLiteral("Erste.db")}, dir + QStringLiteral("Ahnen.db")).ran);
    EXPECT_EQ(database->ATab->recordCount(), 4);
}

TEST_F(GroupsTest, WindowTakesEntriesRefusesMixingAndMergesFromItsList) {
    resultTable(QStringLiteral("@B Bauern.db"), {{3, "Bauer !Anton !", "Bauer"}, {17, "Öhler !", "aus Bauern"}});
    resultTable(QStringLiteral("@B Müller.db"), {{17, "Öhler !", "aus Müller"}, {5, "Kurz !", "Müller"}});
    resultTable(QStringLiteral("@O Orte1.db"), {});
    TFGrp& w = groupWindow();
    // Setting the filter text refills SrcList. The mask matches all three tables, including the
    // empty "@O" one.
    w.FilterBox->setCurrentText(QStringLiteral("@*.db      (alle)"));
    ASSERT_EQ(w.SrcList->count(), 3);

    // Leaves exactly one source entry selected, so the next IncludeBtnClick() takes only that one.
    // The ASSERT returns from the lambda, not from the test.
    auto select = [&](const QString& name) {
        w.SrcList->clearSelection();
        const auto items = w.SrcList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.first()->setSelected(true);
    };
    // "@B Müller.db" sorts after "@B Bauern.db" and is placed there, whatever the order taken.
    select(QStringLiteral("@B Müller.db"));
    w.IncludeBtnClick();
    select(QStringLiteral("@B Bauern.db"));
    w.IncludeBtnClick();
    EXPECT_EQ(w.chosenEntries(), (QStringList{QStringLiteral("@B Bauern.db"), QStringLiteral("@B Müller.db")}));
    EXPECT_TRUE(user.messages().isEmpty());
    select(QStringLiteral("@O Orte1.db"));
    w.IncludeBtnClick();
    // The refused table changes nothing: the one message appears and the list keeps its two
    // entries.
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Dateitypen können nicht gemischt werden")});
    EXPECT_EQ(w.chosenEntries().size(), 2);
    // isHidden() looks at the panel's own state; isVisible() would be false as long as the window
    // itself is not shown.
    EXPECT_FALSE(w.MergePanel->isHidden());

    // The second entry first: now Müller's row of person 17 wins.
    w.DstList->setCurrentRow(1);
    // The argument is the distance to move: row 1 goes up by one to row 0.
    w.UpBtnClick(-1);
    EXPECT_EQ(w.chosenEntries().first(), QStringLiteral("@B Müller.db"));
    w.LstName->setText(QStringLiteral("Handwerk"));
    user.clearCalls();
    // The answer has to be queued before Button1Click(), which asks for the target file.
    user.answerFile(dir + QStringLiteral("Handwerk.db"));
    const grp::MergeResult r = w.Button1Click();
    ASSERT_TRUE(r.ran) << user.messages().join(u'\n').toStdString();
    ASSERT_EQ(user.callsOf(testsupport::CallKind::SaveFile).size(), 1);
    // The proposed name is the list name with .db added.
    EXPECT_EQ(user.callsOf(testsupport::CallKind::SaveFile).first().fileChoice.proposedName, QStringLiteral("Handwerk.db"));
    // The merge follows the order in DstList, so after the move Müller's row for person 17 is the
    // one kept. Two rows from each table less that one duplicate give the three records in the
    // label.
    EXPECT_EQ(rowsOf(dir + QStringLiteral("Handwerk.db")).value(17), QStringLiteral("aus Müller"));
    EXPECT_EQ(w.MergeLabel2->text(), QStringLiteral("3 Datensätze"));
}

TEST_F(GroupsTest, ListNamesAndLoadedEntriesStayInTheFolder) {
    resultTable(QStringLiteral("A.db"), {{3, "A !", ""}});
    TFGrp& w = groupWindow();
    // Added directly to the list widget, past the checks of IncludeBtnClick(), because this test
    // is about the list name.
    w.DstList->addItem(QStringLiteral("A.db"));
    // Renaming the list to leave the folder: refused before any dialog, nothing written.
    w.LstName->setText(QStringLiteral("../x"));
    w.Speichern1Click();
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Unzulässiger Dateiname: ../x")});
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(dir).absoluteFilePath(QStringLiteral("../x.lst"))));

    // A group file whose entries name other folders: those entries are dropped on loading.
    groupFile(QStringLiteral("Fremd.lst"), {QStringLiteral("A.db"), QStringLiteral("../A.db"), QStringLiteral("/etc/passwd"),
                                            QStringLiteral("sub\\A.db")});
    user.clearCalls();
    user.answerFile(dir + QStringLiteral("Fremd.lst"));
    w.Laden1Click();
    EXPECT_EQ(w.chosenEntries(), QStringList{QStringLiteral("A.db")});
    // A single message covers the three dropped entries.
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Es wurden nicht existierende Dateien eliminiert")});
    EXPECT_EQ(w.LstName->text(), QStringLiteral("Fremd"));
    // Loading counts as saved even though entries were dropped, so the colour does not tell that
    // the window now differs from the file.
    EXPECT_EQ(w.listNameColor(), grp::ColorSaved);

    // Saved under a good name, the list reads back with its entries.
    user.clearCalls();
    w.LstName->setText(QStringLiteral("Gut"));
    user.answerFile(dir + QStringLiteral("Gut.lst"));
    w.Speichern1Click();
    EXPECT_EQ(grp::ReadGroupFile(dir + QStringLiteral("Gut.lst")).entries, QStringList{QStringLiteral("A.db")});
}

TEST_F(GroupsTest, SettingsFilesKeepTheWindowAndRefuseOtherNames) {
    resultTable(QStringLiteral("@B Bauern.db"), {{3, "Bauer !", ""}});
    resultTable(QStringLiteral("@B Müller.db"), {{5, "Kurz !", ""}});
    {
        // The inner scope ends together with this window, so the reference cannot be used after
        // the reset below.
        TFGrp& w = groupWindow();
        w.FilterBox->setCurrentText(QStringLiteral("@B *.db   (Berufe)"));
        w.IncAllBtnClick();
        w.LstBez->setText(QStringLiteral("Berufe im Ort"));
        w.LstName->setText(QStringLiteral("Berufe"));
        w.mFV->setChecked(true);
        w.mAbfGrafik->setChecked(false);
        // The answer has neither suffix nor extension; the window adds "_Grp.opt" and remembers
        // the full path as its current settings file.
        user.answerFile(dir + QStringLiteral("Meine"));
        w.Einstellungenspeichern1Click();
        EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Meine_Grp.opt")));
        EXPECT_EQ(w.groupSettingsPath(), dir + QStringLiteral("Meine_Grp.opt"));
        w.close();  // writes VLNFGrp.ini
        // Destroys the window so that the next groupWindow() call builds a new one, which has to
        // get its state from the files.
        window.reset();
    }
    EXPECT_TRUE(QFile::exists(dir + grp::GroupSettingsFileName));
    TFGrp& again = groupWindow();
    EXPECT_EQ(again.chosenEntries(), (QStringList{QStringLiteral("@B Bauern.db"), QStringLiteral("@B Müller.db")}));
    EXPECT_EQ(again.LstBez->text(), QStringLiteral("Berufe im Ort"));
    EXPECT_EQ(again.LstName->text(), QStringLiteral("Berufe"));
    EXPECT_EQ(again.FilterBox->currentText(), QStringLiteral("@B *.db   (Berufe)"));
    EXPECT_TRUE(again.mFV->isChecked());
    EXPECT_FALSE(again.mAbfGrafik->isChecked());
    // The settings restore the list in the window, but it was never written as a .lst file, so it
    // counts as changed.
    EXPECT_EQ(again.listNameColor(), grp::ColorChanged);
    EXPECT_EQ(again.groupSettingsPath(), dir + QStringLiteral("Meine_Grp.opt"));

    user.clearCalls();
    // The copy has valid content under a name without "_Grp", so the refusal can only come from
    // the name.
    QFile(dir + QStringLiteral("Meine_Grp.opt")).copy(dir + QStringLiteral("Meine.opt"));
    // Empties the chosen list first. It then has to stay empty after the refused file and hold two
    // entries after the accepted one, which shows that the entries came from the load.
    again.LoeDstBtnClick();
    user.answerFile(dir + QStringLiteral("Meine.opt"));
    again.Einstellungenladen1Click();
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Dateiname hat falsche Kennung\r\n\r\nDatei wird nicht geladen")});
    EXPECT_TRUE(again.chosenEntries().isEmpty());
    user.clearCalls();
    user.answerFile(dir + QStringLiteral("Meine_Grp.opt"));
    again.Einstellungenladen1Click();
    EXPECT_EQ(again.chosenEntries().size(), 2);
}

}  // namespace
