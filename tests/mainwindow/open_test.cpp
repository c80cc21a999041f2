// Opening, upgrading, creating and closing a family database.

#include "familydb/creators.h"
#include "familydb/paths.h"
#include "familydb/schema.h"
#include "mainwindow/settingslink.h"
#include "places/tfort.h"
#include "platform/db/structure.h"
#include "mainwindow/programwindows.h"
#include "support/familydbfixture.h"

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

const QString kInUse = QStringLiteral("Datenbank kann nicht geöffnet werden!\r\n\r\nBereits in Benutzung??");

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void createTable(const QString& path, const db::TableDef& def) {
    db::Table t;
    t.setTableName(path);
    t.setDefinitionForCreate(def);
    t.createTable();
}

int rowCount(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.open();
    return t.recordCount();
}

class OpenTest : public FamilyDbTest {};

TEST_F(OpenTest, OpensSilentlyAndReopensAtTheLastPerson) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Adam"}, {2, 1, 0, "m", "Bauer"}, {3, 2, 0, "f", "Claus"}});
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(state().DBStatus);
    EXPECT_EQ(form->database().LastPN(), 3);
    EXPECT_TRUE(form->windowTitle().endsWith(state().DatabaseDir + QStringLiteral(" | ") + state().LookupDir));

    form->DisableAnzeigen();
    form->DisplayEltern(2);
    EXPECT_EQ(state().CurrentPN, 2);
    form->CloseDBank();
    EXPECT_FALSE(form->isDatabaseOpen());
    EXPECT_FALSE(state().DBStatus);
    EXPECT_EQ(form->windowTitle(), ProgramTitle + QStringLiteral(":   Datenbank geschlossen"));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("EnfTemp.db")));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("PatTemp.db")));

    state().CurrentPN = 1;
    openDatabase();
    EXPECT_EQ(state().CurrentPN, 2);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("2"));
    EXPECT_TRUE(user.questions().isEmpty()) << user.questions().join(QLatin1Char('|')).toStdString();
}

TEST_F(OpenTest, OpeningEmptiesThisProgramsTemporaryFolder) {
    createDatabase();
    openDatabase();
    ASSERT_FALSE(TempDir.isEmpty());
    EXPECT_TRUE(TempDir.startsWith(home_->path() + QStringLiteral(".cache/Vorlind/AF_Temp-")));
    writeText(TempDir + QStringLiteral("rest.txt"), "x");
    form->CloseDBank();
    EXPECT_FALSE(QFile::exists(TempDir + QStringLiteral("rest.txt")));
}

// An older database: Ahnen.db with PN as auto-increment and without Punt, no Medien.db, no
// Verbund.db but a Paten.db with rows, Orte.db without Praepos, no Quellen.db.
class OlderLayoutTest : public FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        for (const char* gone : {"Medien.db", "Verbund.db", "Ahnen.db", "Paten.db"})
            db::deleteTable(state().DatabaseDir + QString::fromLatin1(gone));
        for (const char* gone : {"Quellen.db", "Orte.db"})
            db::deleteTable(state().LookupDir + QString::fromLatin1(gone));

        db::TableDef ahnen = db::withoutFields(familydb::ahnenDef(), {QStringLiteral("Punt")});
        ahnen.fields[0].type = db::FieldType::AutoInc;
        createTable(state().DatabaseDir + QStringLiteral("Ahnen.db"), ahnen);
        db::Table a;
        a.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
        a.open();
        for (int i = 1; i <= 5; ++i) {
            a.append();
            a.setValue(QStringLiteral("Vater"), 0);
            a.setValue(QStringLiteral("Mutter"), 0);
            a.setValue(QStringLiteral("Geschl"), QStringLiteral("m"));
            a.setValue(QStringLiteral("FName"), QStringLiteral("Name%1").arg(i));
            a.post();
        }
        a.close();

        createTable(state().DatabaseDir + QStringLiteral("Paten.db"), familydb::patenDef());
        db::Table p;
        p.setTableName(state().DatabaseDir + QStringLiteral("Paten.db"));
        p.open();
        for (int i = 1; i <= 30; ++i) {
            p.append();
            p.setValue(QStringLiteral("PN"), 1 + i % 5);
            p.setValue(QStringLiteral("Pate"), 100 + i);
            p.post();
        }
        p.close();

        createTable(state().LookupDir + QStringLiteral("Orte.db"), db::withoutFields(familydb::orteDef(), {QStringLiteral("Praepos")}));
        db::Table o;
        o.setTableName(state().LookupDir + QStringLiteral("Orte.db"));
        o.open();
        for (int i = 1; i <= 12; ++i) {
            o.append();
            o.setValue(QStringLiteral("Ort"), QStringLiteral("Ort%1").arg(i));
            o.setValue(QStringLiteral("Zusatz"), i % 2 ? QStringLiteral("Kr. Nord") : QString());
            o.setValue(QStringLiteral("PLZ"), QString::number(10000 + i));
            o.post();
        }
        o.close();
    }
};

TEST_F(OlderLayoutTest, OpensUpgradedAndKeepsEveryRow) {
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());

    db::Table* a = form->ATab;
    EXPECT_TRUE(a->hasField(QStringLiteral("Punt")));
    EXPECT_EQ(a->definition().findField(QStringLiteral("PN"))->type, db::FieldType::Integer);
    ASSERT_EQ(a->recordCount(), 5);
    a->setIndexName(QString());
    int pn = 0;
    for (a->first(); !a->eof(); a->next()) {
        ++pn;
        EXPECT_EQ(a->fieldByName(QStringLiteral("PN")).asInteger(), pn);
        EXPECT_EQ(a->fieldByName(QStringLiteral("FName")).asString(), QStringLiteral("Name%1").arg(pn));
        EXPECT_EQ(a->fieldByName(QStringLiteral("Punt")).asString(), QStringLiteral("nein"));
    }
    EXPECT_EQ(form->database().LastPN(), 5);

    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("Medien.db")));
    EXPECT_TRUE(QFile::exists(state().LookupDir + QStringLiteral("Quellen.db")));

    db::Table* o = programWindows().FOrt->OrtTab;
    EXPECT_TRUE(o->hasField(QStringLiteral("Praepos")));
    EXPECT_EQ(o->recordCount(), 12);
    EXPECT_TRUE(o->findKey({QStringLiteral("Ort7"), QStringLiteral("Kr. Nord")}));
    EXPECT_EQ(o->fieldByName(QStringLiteral("PLZ")).asString(), QStringLiteral("10007"));

    db::Table* v = form->VbTab;
    ASSERT_TRUE(v->isActive());
    EXPECT_EQ(v->recordCount(), 30);
    QSet<QPair<int, int>> pairs;
    for (v->first(); !v->eof(); v->next()) {
        EXPECT_EQ(v->fieldByName(QStringLiteral("Art")).asString(), QStringLiteral("PAT"));
        EXPECT_EQ(v->fieldByName(QStringLiteral("EN")).asInteger(), 0);
        pairs.insert({v->fieldByName(QStringLiteral("PN")).asInteger(), v->fieldByName(QStringLiteral("PNV")).asInteger()});
    }
    for (int i = 1; i <= 30; ++i)
        EXPECT_TRUE(pairs.contains({1 + i % 5, 100 + i})) << i;
    EXPECT_EQ(form->PatenTab->recordCount(), 30);
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("VerbundKonv.db")));

    // The information texts of the upgrades, nothing else.
    const QStringList infos = user.messages(1);
    EXPECT_EQ(infos.size(), 6) << infos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(user.messages(2).isEmpty()) << user.messages(2).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(user.messages(3).isEmpty()) << user.messages(3).join(QLatin1Char('|')).toStdString();

    // The next opening finds everything up to date and converts nothing again.
    form->CloseDBank();
    user.clearCalls();
    openDatabase();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->VbTab->recordCount(), 30);
}

TEST_F(OlderLayoutTest, AFailingPlacesUpgradeLeavesTheOldTable) {
    // Two rows of the same place: the new table's unique primary index refuses them.
    db::deleteTable(state().LookupDir + QStringLiteral("Orte.db"));
    db::TableDef old = db::withoutFields(familydb::orteDef(), {QStringLiteral("Praepos")});
    old.indexes.clear();
    createTable(state().LookupDir + QStringLiteral("Orte.db"), old);
    db::Table o;
    o.setTableName(state().LookupDir + QStringLiteral("Orte.db"));
    o.open();
    for (int i = 0; i < 3; ++i) {
        o.append();
        o.setValue(QStringLiteral("Ort"), i < 2 ? QStringLiteral("Berlin") : QStringLiteral("Bonn"));
        o.post();
    }
    o.close();

    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    const QStringList errors = user.messages(3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Orte.db: Feldanpassung nicht durchgeführt")));
    form->CloseDBank();
    db::Table check;
    check.setTableName(state().LookupDir + QStringLiteral("Orte.db"));
    check.open();
    EXPECT_FALSE(check.hasField(QStringLiteral("Praepos")));
    EXPECT_EQ(check.recordCount(), 3);
}

TEST_F(OlderLayoutTest, AFailedGodparentConversionIsNotTakenForDone) {
    // A godparent row without godparent cannot become a connection (PNV is required).
    db::deleteTable(state().DatabaseDir + QStringLiteral("Paten.db"));
    db::TableDef loose = familydb::patenDef();
    loose.fields[1].required = false;
    loose.indexes.clear();
    createTable(state().DatabaseDir + QStringLiteral("Paten.db"), loose);
    db::Table p;
    p.setTableName(state().DatabaseDir + QStringLiteral("Paten.db"));
    p.open();
    for (int i = 0; i < 4; ++i) {
        p.append();
        p.setValue(QStringLiteral("PN"), i + 1);
        if (i != 2)
            p.setValue(QStringLiteral("Pate"), 50 + i);
        p.post();
    }
    p.close();

    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    const QStringList plain = user.messages(0);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_TRUE(plain[0].startsWith(QStringLiteral("Problem ConvPatenTab")));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("Verbund.db")));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("VerbundKonv.db")));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Verbund.db\r\nkonnte(n) nicht geöffnet werden")});
    form->CloseDBank();
    EXPECT_EQ(rowCount(state().DatabaseDir + QStringLiteral("Paten.db")), 4);

    // Once the godparent table is mended, the next opening converts it.
    p.open();
    p.first();
    while (!p.eof()) {
        if (p.fieldByName(QStringLiteral("Pate")).isNull())
            p.deleteRecord();
        else
            p.next();
    }
    p.close();
    user.clearCalls();
    openDatabase();
    EXPECT_TRUE(user.messages(0).isEmpty());
    EXPECT_EQ(form->VbTab->recordCount(), 3);
}

TEST_F(OpenTest, ADatabaseThatAnotherProgramHoldsIsNotOpenedAndKeepsItsSettings) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    form->CloseDBank();
    const QString ini = state().DatabaseDir + QStringLiteral("Vorlind.ini");
    const QByteArray settingsBefore = readAll(ini);
    ASSERT_FALSE(settingsBefore.isEmpty());

    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: holds Ahnen.db exclusively until told to end.
        int code = 0;
        try {
            db::Table t;
            t.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
            t.setExclusive(true);
            t.open();
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    user.clearCalls();
    user.answerDialog(QDialog::Accepted);  // the database error dialog
    openDatabase();
    EXPECT_FALSE(form->isDatabaseOpen());
    EXPECT_TRUE(user.messages(2).contains(kInUse)) << user.messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(user.callsOf(testsupport::CallKind::Dialog).size(), 1);
    EXPECT_EQ(readAll(ini), settingsBefore) << "the other program's settings file must stay as it is";

    (void)!write(release[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    // Free again: it opens.
    user.clearCalls();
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
    settingslink::writeDBStatus(state());
    state().DBStatus = false;

    user.clearCalls();
    user.answerNo();
    openDatabase();
    EXPECT_FALSE(form->isDatabaseOpen());
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions()[0].startsWith(QStringLiteral("Zu öffnende Datenbank\r\n") + state().DatabaseDir));
    EXPECT_TRUE(user.questions()[0].endsWith(QStringLiteral("- oder bereits in Benutzung.\r\n\r\nFortfahren?")));
    EXPECT_FALSE(TempDir.isEmpty()) << "the temporary folder is set up also when the user declines";

    user.answerYes();
    openDatabase();
    EXPECT_TRUE(form->isDatabaseOpen());
}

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
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Datenbank kann nicht geöffnet werden:\r\n\r\n") + state().DatabaseDir));
    EXPECT_EQ(form->windowTitle(), ProgramTitle + QStringLiteral(":   Datenbank geschlossen"));
}

TEST_F(OpenTest, AMissingKekuleTableOfTheSettingsFallsBackToKekuleDb) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    state().KekTableName = QStringLiteral("KekWeg.db");
    form->CloseDBank();
    openDatabase();
    EXPECT_EQ(form->KekTab->tableName(), QStringLiteral("Kekule.db"));
    EXPECT_TRUE(form->KekTab->isActive());
}

TEST_F(OpenTest, FirstStartInAnEmptyFolderCreatesTheDatabase) {
    createReloadTables();
    user.answerYes();  // new database here
    user.answerNo();   // own media folders
    user.answerYes();  // new lookup tables
    ASSERT_TRUE(form->database().DBankExists());
    openDatabase();
    EXPECT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(user.questions().size(), 3);
    for (const char* t : {"Ahnen.db", "Ehen.db", "LebPhasen.db", "Verbund.db", "Paten.db", "Medien.db", "Kekule.db"})
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + QString::fromLatin1(t))) << t;
    for (const char* t : {"FNamen.db", "VNamen.db", "TodesUrs.db", "Berufe.db", "Orte.db", "Abkuerz.db", "Quellen.db"})
        EXPECT_TRUE(QFile::exists(state().LookupDir + QString::fromLatin1(t))) << t;
}

TEST_F(OpenTest, DeclinedCreationLeavesTheFolderEmpty) {
    user.answerNo();
    EXPECT_FALSE(form->database().DBankExists());
    EXPECT_TRUE(QDir(state().DatabaseDir).entryList(QDir::Files).isEmpty());
    state().DatabaseDir = folder(QStringLiteral("fehlt"));
    EXPECT_FALSE(form->database().DBankExists());
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Das angegebene Verzeichnis \r\n\r\n") + state().DatabaseDir +
                                            QStringLiteral("\r\n\r\nexistiert nicht!")});
}

// A new database in a folder that already holds one: the user's own files stay; only the
// program's work tables of the earlier database are offered for deletion, by name.
class NewDatabaseTest : public FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m"}});
        writeText(state().DatabaseDir + QStringLiteral("Familie.ged"), "0 HEAD\n");
        writeText(state().DatabaseDir + QStringLiteral("Notizen.txt"), "meine Notizen");
        writeText(state().DatabaseDir + QStringLiteral("Fremd.db"), "kein Tabelleninhalt");
        writeText(state().DatabaseDir + QStringLiteral("Sicherung.zip"), "PK");
        db::Table t;
        familydb::createProgramTable(t, state().DatabaseDir, QStringLiteral("Kek2.db"));
        t.setTableName(QStringLiteral("_WorkScr.db"));
        t.setDefinitionForCreate(familydb::kekuleDef());
        t.createTable();
    }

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
    EXPECT_EQ(q[1], QStringLiteral("Sollen die übrigen Dateien in\r\n\r\n") + state().DatabaseDir +
                        QStringLiteral("\r\n\r\ngelöscht werden?\r\n\r\n_WorkScr.db\r\nKek2.db"));
    for (const QString& f : userFiles)
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + f)) << f.toStdString();
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("Kek2.db")));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("_WorkScr.db")));
    EXPECT_EQ(rowCount(state().DatabaseDir + QStringLiteral("Ahnen.db")), 0);
}

TEST_F(NewDatabaseTest, DecliningDeletesNothing) {
    runNewDatabase(false);
    for (const QString& f : userFiles)
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + f)) << f.toStdString();
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("Kek2.db")));
    EXPECT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("_WorkScr.db")));
}

TEST_F(NewDatabaseTest, KeepingTheExistingDatabaseChangesNothing) {
    const QString previous = state().DatabaseDir;
    state().DatabaseDir = folder(QStringLiteral("anders"));
    user.answerFolder(previous);
    user.answerNo();
    form->NewDatabase();
    EXPECT_EQ(state().DatabaseDir, folder(QStringLiteral("anders")));
    EXPECT_EQ(rowCount(previous + QStringLiteral("Ahnen.db")), 1);
    EXPECT_TRUE(QFile::exists(previous + QStringLiteral("_WorkScr.db")));
}

}  // namespace

namespace {

// The reload folders the program ships cannot be written when installed: the opening
// uses the user's own copies, made with the program's empty tables, and says nothing.
TEST_F(OpenTest, ShippedReloadFoldersAreUsedThroughTheUsersCopy) {
    createDatabase();
    state().PlaceReloadDir = ProgramDir + QStringLiteral("AF_Daten/AF_NLOrte/");
    state().NameReloadDir = ProgramDir + QStringLiteral("AF_Daten/AF_NLallg/");
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(QLatin1Char('|')).toStdString();
    const QString own = home_->path() + QStringLiteral(".local/share/Vorlind/AF_Daten/");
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
    EXPECT_TRUE(abk.locate(QStringLiteral("Abk"), {QStringLiteral("MP3")}));
    EXPECT_EQ(abk.fieldByName(QStringLiteral("Bedeutung")).asString(), QStringLiteral("mp3-Audiodatei"));
    EXPECT_TRUE(abk.locate(QStringLiteral("Abk"), {QStringLiteral("PAT")}));
}

}  // namespace

namespace {

// A program killed while it had the database open leaves the open mark; the next start
// asks before opening, and with "Ja" the database opens (the kill freed the table).
TEST_F(OpenTest, AfterAKilledProgramTheNextStartAsksAndOpens) {
    createDatabase();
    addPersons({{1, 0, 0, "m"}});
    openDatabase();
    form->CloseDBank();

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        db::Table t;
        t.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
        t.setExclusive(true);
        t.open();
        state().DBStatus = true;
        settingslink::writeDBStatus(state());
        char c = 1;
        (void)!write(ready[1], &c, 1);
        for (;;)
            pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    state().DBStatus = false;

    user.clearCalls();
    user.answerYes();
    openDatabase();
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions()[0].startsWith(QStringLiteral("Zu öffnende Datenbank")));
    EXPECT_TRUE(form->isDatabaseOpen());
}

// A conversion that a crash interrupted left its unfinished table behind; the next
// opening starts the conversion afresh and ends with every godparent.
TEST_F(OlderLayoutTest, AnInterruptedConversionIsDoneAgain) {
    db::Table left;
    left.setTableName(state().DatabaseDir + QStringLiteral("VerbundKonv.db"));
    left.setDefinitionForCreate(familydb::verbundDef());
    left.createTable();
    left.open();
    left.append();
    left.setValue(QStringLiteral("PN"), 1);
    left.setValue(QStringLiteral("PNV"), 2);
    left.setValue(QStringLiteral("EN"), 0);
    left.setValue(QStringLiteral("Art"), QStringLiteral("PAT"));
    left.post();
    left.close();
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(form->VbTab->recordCount(), 30);
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("VerbundKonv.db")));
}

}  // namespace
