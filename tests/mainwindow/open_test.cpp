// Opening, upgrading, creating and closing a family database.

#include "familydb/creators.h"
#include "familydb/paths.h"
#include "familydb/schema.h"
#include "mainwindow/settingslink.h"
#include "places/tfort.h"
#include "platform/db/structure.h"
#include "mainwindow/programwindows.h"
#include "support/familydbfixture.h"
#include "support/headlessdb.h"
#include "familydb/fields.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::FamilyDbTest;
using testsupport::PersonRow;

// Compared as a whole entry of the message list, so the line breaks and both question marks have
// to match.
const QString kInUse = QStringLiteral("Datenbank kann nicht geöffnet werden!\r\n\r\nBereits in Benutzung??");

// A file that cannot be opened gives the same empty result as an empty one. A caller that compares
// two readings has to make sure first that the earlier one is not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces any earlier content. The return type is void because ASSERT_TRUE needs it; a failure
// leaves this helper, while the calling test goes on.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Takes the full path as the table name and sets no database folder. The definition has to be set
// before createTable, which builds the table from it.
void createTable(const QString& path, const db::TableDef& def) {
    db::Table t;
    t.setTableName(path);
    t.setDefinitionForCreate(def);
    t.createTable();
}

// Counts the stored records through a table of its own, which goes out of scope on return, so the
// count does not depend on what the form has open.
int rowCount(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.open();
    return t.recordCount();
}

// Adds nothing to the fixture but a suite name. Each test makes its own database, since several of
// them need the folder empty or the tables altered before the first opening.
class OpenTest : public FamilyDbTest {};

TEST_F(OpenTest, OpensSilentlyAndReopensAtTheLastPerson) {
    createDatabase();
    // Three generations: person 2 is the child of 1, and 3 the child of 2. The highest number, 3,
    // is what LastPN has to report.
    addPersons({{1, 0, 0, "m", "Adam"}, {2, 1, 0, "m", "Bauer"}, {3, 2, 0, "f", "Claus"}});
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(state().DBStatus);
    EXPECT_EQ(form->database().LastPN(), 3);
    EXPECT_TRUE(form->windowTitle().endsWith(state().DatabaseDir + QStringLiteral(" | ") + state().LookupDir));

    form->DisableAnzeigen();
    // Person 2 is neither the first nor the last, so finding 2 after reopening cannot come from a
    // default at either end.
    form->DisplayEltern(2);
    EXPECT_EQ(state().CurrentPN, 2);
    form->CloseDBank();
    EXPECT_FALSE(form->isDatabaseOpen());
    EXPECT_FALSE(state().DBStatus);
    EXPECT_EQ(form->windowTitle(), Program().ProgramTitle + QStringLiteral(":   Datenbank geschlossen"));
    // The two temporary tables lie in the database folder while it is open, and closing has to
    // remove them.
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("EnfTemp.db")));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("PatTemp.db")));

    // Overwrites the number in memory, so the 2 expected after opening must come from what was
    // saved at closing.
    state().CurrentPN = 1;
    openDatabase();
    EXPECT_EQ(state().CurrentPN, 2);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("2"));
    // A proper close takes back the open mark; otherwise this second opening would ask whether to
    // go on.
    EXPECT_TRUE(user.questions().isEmpty()) << user.questions().join(QLatin1Char('|')).toStdString();
}

TEST_F(OpenTest, CancelledOpeningKeepsTheOpenDatabase) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Adam"}});
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    // Copies taken before the dialog, so the checks compare with the paths as they were and not
    // with whatever the state holds later.
    const QString folder = state().DatabaseDir, lookups = state().LookupDir;
    user.answerFolder(QString());  // "Abbrechen" in the folder dialog
    form->menuItem(QStringLiteral("openDB"))->trigger();
    EXPECT_TRUE(form->isDatabaseOpen()) << "the open database stays open";
    EXPECT_EQ(state().DatabaseDir, folder);
    EXPECT_EQ(state().LookupDir, lookups);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Pfade wurden nicht definiert!")});
    // The displayed person has to survive the cancelled dialog as well as the database and its
    // paths.
    EXPECT_EQ(state().CurrentPN, 1);
}

TEST_F(OpenTest, OpeningEmptiesThisProgramsTemporaryFolder) {
    createDatabase();
    openDatabase();
    ASSERT_FALSE(Program().TempDir.isEmpty());
    // Only the beginning is compared, because the folder name goes on after the dash. It has to
    // lie under the test's own home folder.
    EXPECT_TRUE(Program().TempDir.startsWith(home_->path() + QStringLiteral(".cache/Vorlind/AF_Temp-")));
    // The leftover is written while the database is open and looked for after CloseDBank, so it is
    // the clearing at closing that is checked here.
    writeText(Program().TempDir + QStringLiteral("rest.txt"), "x");
    form->CloseDBank();
    EXPECT_FALSE(QFile::exists(Program().TempDir + QStringLiteral("rest.txt")));
}

// The window brings the lookup folder up to date before its places window opens Orte.db
// (the upgrades themselves are tested with the database alone).
TEST_F(OpenTest, TheOpeningUpgradesTheLookupFolderBeforeThePlacesWindowOpensIt) {
    createDatabase();
    // Leaves the lookup folder out of date in two ways: Quellen.db is absent, and Orte.db is built
    // again without the field Praepos.
    db::deleteTable(state().LookupDir + QStringLiteral("Quellen.db"));
    db::deleteTable(state().LookupDir + QStringLiteral("Orte.db"));
    createTable(state().LookupDir + QStringLiteral("Orte.db"), db::withoutFields(familydb::orteDef(), {QStringLiteral("Praepos")}));
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    // The places window already has its table open at this point. If the upgrade came after that,
    // the open table would still lack Praepos.
    db::Table* o = programWindows().FOrt->OrtTab;
    EXPECT_TRUE(o->isActive());
    EXPECT_TRUE(o->hasField(QStringLiteral("Praepos")));
    EXPECT_TRUE(QFile::exists(state().LookupDir + QStringLiteral("Quellen.db")));
    // Two things had to be brought up to date, and two messages are expected.
    EXPECT_EQ(user.messages(1).size(), 2) << user.messages(1).join(QLatin1Char('|')).toStdString();
}

// Needs a second process, so that the table is really held by another program and not by another
// object in this one.
TEST_F(OpenTest, ADatabaseThatAnotherProgramHoldsIsNotOpenedAndKeepsItsSettings) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    // Opening and closing once leaves a settings file with real content. The assertion below makes
    // sure of it, since two empty readings would also be equal.
    form->CloseDBank();
    const QString ini = state().DatabaseDir + QStringLiteral("Vorlind.ini");
    const QByteArray settingsBefore = readAll(ini);
    ASSERT_FALSE(settingsBefore.isEmpty());

    // Two pipes keep the processes in step: over "ready" the child reports that it holds the
    // table, over "release" the parent lets it end.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: holds Ahnen.db exclusively until told to end.
        int code = 0;
        // No exception may leave this branch, or the child would carry on with its own copy of the
        // test run. A failure becomes exit code 1 instead.
        try {
            db::Table t;
            t.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
            // Has to be set before open, which is where the table is claimed.
            t.setExclusive(true);
            t.open();
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
        } catch (...) {
            code = 1;
        }
        // _exit ends the child without running exit handlers or the destructors of the fixture
        // copied by fork, so it does not clean up what the parent still uses.
        _exit(code);
    }
    char c = 0;
    // Blocks until the child's byte arrives. The child writes it after its open succeeded, so from
    // here on the table is held.
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    user.clearCalls();
    // Queued before the opening because the dialog comes up inside openDatabase; the count below
    // confirms that there was exactly one.
    user.answerDialog(QDialog::Accepted);  // the database error dialog
    openDatabase();
    EXPECT_FALSE(form->isDatabaseOpen());
    EXPECT_TRUE(user.messages(2).contains(kInUse)) << user.messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(user.callsOf(testsupport::CallKind::Dialog).size(), 1);
    // Compared byte for byte: a refused opening must not write its own mark or person number into
    // settings that belong to the running program.
    EXPECT_EQ(readAll(ini), settingsBefore) << "the other program's settings file must stay as it is";

    (void)!write(release[1], &c, 1);
    int status = 0;
    // Waits for the child to be gone, so the table is free before the next attempt. Exit code 0
    // also proves that the child had opened it.
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    // Free again: it opens.
    user.clearCalls();
    // The same call now succeeds, which shows that the refusal came from the held table and not
    // from the data.
    openDatabase();
    EXPECT_TRUE(form->isDatabaseOpen());
}

TEST_F(OpenTest, ADatabaseLeftMarkedOpenAsksBeforeOpening) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    form->CloseDBank();
    // The program ended without closing: the mark stays set.
    state().DBStatus = true;
    // The mark goes into the settings and is then taken back in memory, so the question below can
    // only come from what was stored.
    settingslink::writeDBStatus(state());
    state().DBStatus = false;

    user.clearCalls();
    // The answers are used up in the order they are queued, so each has to be given before the
    // call that asks.
    user.answerNo();
    openDatabase();
    EXPECT_FALSE(form->isDatabaseOpen());
    ASSERT_EQ(user.questions().size(), 1);
    // Just the beginning and the end of the question are compared; the text between them is left
    // open.
    EXPECT_TRUE(user.questions()[0].startsWith(QStringLiteral("Zu öffnende Datenbank\r\n") + state().DatabaseDir));
    EXPECT_TRUE(user.questions()[0].endsWith(QStringLiteral("- oder bereits in Benutzung.\r\n\r\nFortfahren?")));
    EXPECT_FALSE(Program().TempDir.isEmpty()) << "the temporary folder is set up also when the user declines";

    // The same database again, this time with "Ja": the mark is a warning and does not bar the
    // opening.
    user.answerYes();
    openDatabase();
    EXPECT_TRUE(form->isDatabaseOpen());
}

// Makes the opening fail partway, after some tables may already be open. The form must then be as
// closed as if nothing had been opened: no active ETab, no open mark, and the title of a closed
// database.
TEST_F(OpenTest, AnErrorInTheMiddleOfOpeningClosesTheDatabaseAndIsReported) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    // The temporary children table cannot be created where a folder has its name.
    QDir().mkpath(state().DatabaseDir + QStringLiteral("EnfTemp.db"));
    user.answerDialog(QDialog::Accepted);  // the database error dialog with the engine's words
    openDatabase();
    EXPECT_FALSE(form->isDatabaseOpen());
    EXPECT_FALSE(form->ETab->isActive());
    EXPECT_FALSE(state().DBStatus);
    const QStringList errors = user.messages(3);
    ASSERT_FALSE(errors.isEmpty());
    // The engine's own words follow the folder, so only the fixed beginning is compared.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Datenbank kann nicht geöffnet werden:\r\n\r\n") + state().DatabaseDir));
    EXPECT_EQ(form->windowTitle(), Program().ProgramTitle + QStringLiteral(":   Datenbank geschlossen"));
}


// Calls no createDatabase, so the folders hold no database; just the reload tables are made
// beforehand.
TEST_F(OpenTest, FirstStartInAnEmptyFolderCreatesTheDatabase) {
    createReloadTables();
    user.answerYes();  // new database here
    user.answerNo();   // own media folders
    user.answerYes();  // new lookup tables
    // Does more than look: when the tables are absent it asks the user, creates them and then
    // returns true.
    ASSERT_TRUE(form->database().DBankExists());
    openDatabase();
    EXPECT_TRUE(form->isDatabaseOpen());
    // Three answers were queued and three questions asked, so the opening after the creation asked
    // nothing more.
    EXPECT_EQ(user.questions().size(), 3);
    // The family's tables belong in the database folder; the lookup tables in the next loop go
    // into a folder of their own.
    for (const char* t : {"Ahnen.db", "Ehen.db", "LebPhasen.db", "Verbund.db", "Paten.db", "Medien.db", "Kekule.db"})
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + QString::fromLatin1(t))) << t;
    for (const char* t : {"FNamen.db", "VNamen.db", "TodesUrs.db", "Berufe.db", "Orte.db", "Abkuerz.db", "Quellen.db"})
        EXPECT_TRUE(QFile::exists(state().LookupDir + QString::fromLatin1(t))) << t;
}

// A lookup folder that lacks FNamen.db but holds the user's sources: "Ja" to the question
// creates what is missing and leaves the sources and abbreviations as they are.
TEST_F(OpenTest, CreatingMissingLookupTablesKeepsTheExistingOnes) {
    createDatabase();
    const QString lookup = state().LookupDir;
    // remove() fails for a file that is not there, so this also proves that createDatabase had
    // made each of the three.
    for (const char* t : {"FNamen.db", "VNamen.db", "Orte.db"})
        ASSERT_TRUE(QFile::remove(lookup + QString::fromLatin1(t))) << t;
    namespace f = familydb::fields;
    testsupport::appendRows(lookup, familydb::tables::Quellen,
                            {{{f::Abk, "S0001"}, {f::Bedeutung, "Kirchenbuch Neustadt"}},
                             {{f::Abk, "S0002"}, {f::Bedeutung, "Standesamt Altdorf"}},
                             {{f::Abk, "S0003"}, {f::Bedeutung, "Import from test2.ged"}},
                             {{f::Abk, "S0004"}, {f::Bedeutung, "Grabstein Müller"}}});
    testsupport::appendRows(lookup, familydb::tables::Abkuerz, {{{f::Abk, "ev."}, {f::Bedeutung, "evangelisch"}}});
    user.answerYes();
    ASSERT_TRUE(form->database().DBankExists());
    // One question covers all three tables; the user is not asked for each of them.
    EXPECT_EQ(user.questions().size(), 1);
    // A table that had been created anew would count 0 here, so the 4 and the 1 show that the rows
    // were left in place.
    EXPECT_EQ(rowCount(lookup + familydb::tables::Quellen), 4);
    EXPECT_EQ(rowCount(lookup + familydb::tables::Abkuerz), 1);
    for (const char* t : {"FNamen.db", "VNamen.db", "TodesUrs.db", "Berufe.db", "Orte.db"})
        EXPECT_TRUE(QFile::exists(lookup + QString::fromLatin1(t))) << t;
    openDatabase();
    EXPECT_TRUE(form->isDatabaseOpen());
}

TEST_F(OpenTest, DeclinedCreationLeavesTheFolderEmpty) {
    // With "Nein" DBankExists returns false and must not have left even a single table behind.
    user.answerNo();
    EXPECT_FALSE(form->database().DBankExists());
    EXPECT_TRUE(QDir(state().DatabaseDir).entryList(QDir::Files).isEmpty());
    // A folder that does not exist is reported without a question, which is why no further answer
    // is queued.
    state().DatabaseDir = folder(QStringLiteral("fehlt"));
    EXPECT_FALSE(form->database().DBankExists());
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Das angegebene Verzeichnis \r\n\r\n") + state().DatabaseDir +
                                            QStringLiteral("\r\n\r\nexistiert nicht!")});
}

// "DatenBank neu" > "&Alles" asks both folders before it makes anything: cancelling the
// lookup tables' folder leaves the chosen folder as it was (no tables that a later opening
// would find without their lookup tables) and the open database open; the next try makes a
// whole database.
TEST_F(OpenTest, ACancelledNewDatabaseLeavesNothing) {
    createDatabase();
    openDatabase();
    const QString previous = state().DatabaseDir;
    const QString previousLookup = state().LookupDir;
    const QString fresh = folder(QStringLiteral("Neue Familie"));
    // folder() gives a path without making the directory, so it is made here.
    QDir().mkpath(fresh);
    // The first answer is the folder for the database, the second the one for the lookup tables;
    // the empty string cancels that second dialog.
    user.answerFolder(fresh).answerFolder(QString());
    form->menuItem(QStringLiteral("alle1"))->trigger();
    // AllEntries also counts subfolders, so an empty list means that nothing at all was made.
    EXPECT_EQ(QDir(fresh).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(state().DatabaseDir, previous);
    EXPECT_EQ(state().LookupDir, previousLookup);
    EXPECT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Pfade wurden nicht definiert!")});

    user.clearCalls();
    // Both dialogs get the same folder this time, so family tables and lookup tables are all
    // expected under it.
    user.answerFolder(fresh).answerFolder(fresh).answerNo();  // no media folders
    form->menuItem(QStringLiteral("alle1"))->trigger();
    EXPECT_EQ(state().DatabaseDir, fresh);
    for (const char* t : {"Ahnen.db", "Ehen.db", "Orte.db", "FNamen.db", "Quellen.db"})
        EXPECT_TRUE(QFile::exists(fresh + QString::fromLatin1(t))) << t;
    EXPECT_TRUE(form->isDatabaseOpen()) << user.messages().join(u'|').toStdString();
}

// A new database in a folder that already holds one: the user's own files stay; only the
// program's work tables of the earlier database are offered for deletion, by name.
class NewDatabaseTest : public FamilyDbTest {
protected:
    // Puts three kinds of content into one folder: a database with one person, four files of the
    // user's, and two work tables. The tests then check which of them a new database touches.
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m"}});
        writeText(state().DatabaseDir + QStringLiteral("Familie.ged"), "0 HEAD\n");
        writeText(state().DatabaseDir + QStringLiteral("Notizen.txt"), "meine Notizen");
        // It has the ending of a table but no table content. A clean-up that went by the ending
        // alone would delete it.
        writeText(state().DatabaseDir + QStringLiteral("Fremd.db"), "kein Tabelleninhalt");
        writeText(state().DatabaseDir + QStringLiteral("Sicherung.zip"), "PK");
        db::Table t;
        familydb::createProgramTable(t, state().DatabaseDir, QStringLiteral("Kek2.db"));
        // A bare name without a folder: the table still points to the database folder given to
        // createProgramTable just before, so _WorkScr.db lands beside Kek2.db.
        t.setTableName(QStringLiteral("_WorkScr.db"));
        t.setDefinitionForCreate(familydb::kekuleDef());
        t.createTable();
    }

    // Queues the answers in the order the dialogs ask: folder, overwrite, delete the work tables,
    // media folders. With a changed order of questions a "Ja" would reach the wrong one, so the
    // two have to be kept in step.
    void runNewDatabase(bool deleteOthers) {
        user.answerFolder(state().DatabaseDir);
        user.answerYes();  // overwrite the existing database
        user.answer(deleteOthers);
        user.answerNo();  // own media folders
        form->NewDatabase();
    }

    const QStringList userFiles{QStringLiteral("Familie.ged"), QStringLiteral("Notizen.txt"), QStringLiteral("Fremd.db"),
                                QStringLiteral("Sicherung.zip")};
};

TEST_F(NewDatabaseTest, ListsTheWorkTablesAndDeletesOnlyThem) {
    runNewDatabase(true);
    const QStringList q = user.questions();
    ASSERT_EQ(q.size(), 3) << q.join(QLatin1Char('|')).toStdString();
    // The whole text is compared, so Fremd.db or any other of the user's files in the list would
    // fail here.
    EXPECT_EQ(q[1], QStringLiteral("Sollen die übrigen Dateien in\r\n\r\n") + state().DatabaseDir +
                        QStringLiteral("\r\n\r\ngelöscht werden?\r\n\r\n_WorkScr.db\r\nKek2.db"));
    for (const QString& f : userFiles)
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + f)) << f.toStdString();
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("Kek2.db")));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("_WorkScr.db")));
    // Ahnen.db held one person before; 0 rows show that a fresh table took its place.
    EXPECT_EQ(rowCount(state().DatabaseDir + QStringLiteral("Ahnen.db")), 0);
}

// Differs from the test above in just the answer to the deletion question; now both work tables
// have to remain along with the user's files.
TEST_F(NewDatabaseTest, DecliningDeletesNothing) {
    runNewDatabase(false);
    for (const QString& f : userFiles)
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + f)) << f.toStdString();
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("Kek2.db")));
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("_WorkScr.db")));
}

TEST_F(NewDatabaseTest, KeepingTheExistingDatabaseChangesNothing) {
    const QString previous = state().DatabaseDir;
    // Points the state to another folder first. Otherwise the path would look unchanged even if
    // NewDatabase had taken over the chosen folder.
    state().DatabaseDir = folder(QStringLiteral("anders"));
    user.answerFolder(previous);
    // Refuses to overwrite. No more answers are queued, since nothing further should be asked.
    user.answerNo();
    form->NewDatabase();
    EXPECT_EQ(state().DatabaseDir, folder(QStringLiteral("anders")));
    // The one person is still there, so the tables were not made anew before the user was asked.
    EXPECT_EQ(rowCount(previous + QStringLiteral("Ahnen.db")), 1);
    EXPECT_TRUE(QFile::exists(previous + QStringLiteral("_WorkScr.db")));
}

}  // namespace

namespace {

// The reload folders the program ships cannot be written when installed: the opening
// uses the user's own copies, made with the program's empty tables, and says nothing.
TEST_F(OpenTest, ShippedReloadFoldersAreUsedThroughTheUsersCopy) {
    createDatabase();
    // Both reload paths point into the program's folder, as in a fresh installation. The opening
    // has to replace them with folders under the user's home.
    state().PlaceReloadDir = Program().ProgramDir + QStringLiteral("AF_Daten/AF_NLOrte/");
    state().NameReloadDir = Program().ProgramDir + QStringLiteral("AF_Daten/AF_NLallg/");
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(QLatin1Char('|')).toStdString();
    const QString own = home_->path() + QStringLiteral(".local/share/Vorlind/AF_Daten/");
    // The paths in the state themselves change, so whatever uses the reload folders later works on
    // the copies.
    EXPECT_EQ(state().PlaceReloadDir, own + QStringLiteral("AF_NLOrte/"));
    EXPECT_EQ(state().NameReloadDir, own + QStringLiteral("AF_NLallg/"));
    for (const char* t : {"Deutschland.db", "Terland.db", "Spezial.db"})
        EXPECT_TRUE(QFile::exists(state().PlaceReloadDir + QString::fromLatin1(t))) << t;
    for (const char* t : {"BerufeNL.db", "VNamenNL.db", "TodesUrsNL.db", "AbkuerzNL.db", "Phrasen.db"})
        EXPECT_TRUE(QFile::exists(state().NameReloadDir + QString::fromLatin1(t))) << t;
    // The union kinds and media kinds went into the abbreviation reload table.
    db::Table abk;
    abk.setTableName(state().NameReloadDir + QStringLiteral("AbkuerzNL.db"));
    abk.open();
    // locate also moves the table to the row it finds, so the next line reads the meaning that
    // belongs to "MP3".
    EXPECT_TRUE(abk.locate(QStringLiteral("Abk"), {QStringLiteral("MP3")}));
    EXPECT_EQ(abk.fieldByName(QStringLiteral("Bedeutung")).asString(), QStringLiteral("mp3-Audiodatei"));
    EXPECT_TRUE(abk.locate(QStringLiteral("Abk"), {QStringLiteral("PAT")}));
}

}  // namespace

namespace {

// A program killed while it had the database open leaves the open mark; the next start
// asks before opening, and with "Ja" the database opens (the kill freed the table).
TEST_F(OpenTest, AfterAKilledProgramTheNextStartAsksAndOpens) {
    // Sets the mark the hard way: a second process takes the table, writes the mark and is killed,
    // where the earlier test just wrote it into the settings.
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    form->CloseDBank();

    // One pipe is enough here: the child has to report that it is ready, but it is ended by a
    // signal and not by a message.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        db::Table t;
        t.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
        t.setExclusive(true);
        t.open();
        // fork gave the child its own copy of the state, so this does not change the parent's.
        // What reaches the parent is the mark that writeDBStatus stores.
        state().DBStatus = true;
        settingslink::writeDBStatus(state());
        char c = 1;
        (void)!write(ready[1], &c, 1);
        // pause returns after a handled signal, so the loop keeps the child, and with it the
        // table, in place until it is killed.
        for (;;)
            pause();
    }
    char c = 0;
    // The byte is written after the table is held and the mark is stored, so the kill cannot come
    // too early.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // SIGKILL cannot be caught: no destructor and no closing code runs in the child. The mark
    // therefore stays, while the system drops the table lock together with the process.
    kill(child, SIGKILL);
    int status = 0;
    // After this the child is certainly gone and its hold on Ahnen.db with it, so the opening
    // below does not race with the kill.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    state().DBStatus = false;

    user.clearCalls();
    user.answerYes();
    openDatabase();
    // Exactly one question, about the mark. It is answered with "Ja", and the opening then has to
    // succeed because the table is free.
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions()[0].startsWith(QStringLiteral("Zu öffnende Datenbank")));
    EXPECT_TRUE(form->isDatabaseOpen());
}


}  // namespace
