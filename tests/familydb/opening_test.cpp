// Opening a family database without any window: older layouts brought up to date with
// every row kept, failed upgrades leaving the old tables, a database another program holds,
// the question before opening a database left marked open, an error in the middle of the
// opening, and the fallback for a Kekule table that is gone.

#include "familydb/fields.h"
#include "familydb/runtables.h"
#include "familydb/schema.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/childprocess.h"
#include "support/headlessdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QSet>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::HeadlessDbTest;
namespace fields = familydb::fields;
namespace tables = familydb::tables;

const QString kInUse = QStringLiteral("Datenbank kann nicht geöffnet werden!\r\n\r\nBereits in Benutzung??");

void createTable(const QString& path, const db::TableDef& def) {
    db::Table t;
    t.setTableName(path);
    t.setDefinitionForCreate(def);
    t.createTable();
}

void deleteIfThere(const QString& path) {
    if (QFile::exists(path))
        db::deleteTable(path);
}

int rowCount(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.open();
    return t.recordCount();
}

QString joined(const QStringList& l) { return l.join(QLatin1Char('|')); }

// An older database: Ahnen.db with PN as auto-increment and without Punt, no Medien.db, no
// Verbund.db but a Paten.db with rows, Orte.db without Praepos, no Quellen.db.
class OlderLayoutTest : public HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dbDir = state().DatabaseDir;
        for (const QString& gone : {tables::Medien, tables::Verbund, tables::Ahnen, tables::Paten})
            deleteIfThere(dbDir + gone);

        db::TableDef ahnen = db::withoutFields(familydb::ahnenDef(), {fields::Punt});
        ahnen.fields[0].type = db::FieldType::AutoInc;
        createTable(dbDir + tables::Ahnen, ahnen);
        db::Table a;
        a.setTableName(dbDir + tables::Ahnen);
        a.open();
        for (int i = 1; i <= 5; ++i) {
            a.append();
            a.setValue(fields::Vater, 0);
            a.setValue(fields::Mutter, 0);
            a.setValue(fields::Geschl, QStringLiteral("m"));
            a.setValue(fields::FName, QStringLiteral("Name%1").arg(i));
            a.post();
        }
        a.close();

        writeGodparents(familydb::patenDef(), 30, [](int i) { return 100 + i; });
        writePlaces(db::withoutFields(familydb::orteDef(), {fields::Praepos}), 12);
    }

    // Paten.db with `rows` rows for the persons 1 to 5; godparent(i) < 0 leaves it empty.
    void writeGodparents(const db::TableDef& def, int rows, int (*godparent)(int)) {
        const QString path = state().DatabaseDir + tables::Paten;
        deleteIfThere(path);
        createTable(path, def);
        db::Table p;
        p.setTableName(path);
        p.open();
        for (int i = 1; i <= rows; ++i) {
            p.append();
            p.setValue(fields::PN, 1 + i % 5);
            if (godparent(i) >= 0)
                p.setValue(fields::Pate, godparent(i));
            p.post();
        }
        p.close();
    }

    void writePlaces(const db::TableDef& def, int rows) {
        const QString path = state().LookupDir + tables::Orte;
        deleteIfThere(path);
        createTable(path, def);
        db::Table o;
        o.setTableName(path);
        o.open();
        for (int i = 1; i <= rows; ++i) {
            o.append();
            o.setValue(fields::Ort, QStringLiteral("Ort%1").arg(i));
            o.setValue(fields::Zusatz, i % 2 ? QStringLiteral("Kr. Nord") : QString());
            o.setValue(fields::PLZ, QString::number(10000 + i));
            o.post();
        }
        o.close();
    }

    // The opening as the program runs it: the lookup folder first, then the family tables.
    bool openAsTheProgramDoes() {
        database->PrepareLookupTables();
        return database->OpenFamilyTables(failures) == FamilyDatabase::OpenOutcome::Opened;
    }
};

TEST_F(OlderLayoutTest, OpensUpgradedAndKeepsEveryRow) {
    ASSERT_TRUE(openAsTheProgramDoes());

    db::Table* a = database->ATab;
    EXPECT_TRUE(a->hasField(fields::Punt));
    EXPECT_EQ(a->definition().findField(fields::PN)->type, db::FieldType::Integer);
    ASSERT_EQ(a->recordCount(), 5);
    a->setIndexName(QString());
    int pn = 0;
    for (a->first(); !a->eof(); a->next()) {
        ++pn;
        EXPECT_EQ(a->fieldByName(fields::PN).asInteger(), pn);
        EXPECT_EQ(a->fieldByName(fields::FName).asString(), QStringLiteral("Name%1").arg(pn));
        EXPECT_EQ(a->fieldByName(fields::Punt).asString(), QStringLiteral("nein"));
    }
    EXPECT_EQ(database->LastPN(), 5);

    EXPECT_TRUE(QFile::exists(state().DatabaseDir + tables::Medien));
    EXPECT_TRUE(QFile::exists(state().LookupDir + tables::Quellen));

    db::Table o;
    o.setTableName(state().LookupDir + tables::Orte);
    o.open();
    EXPECT_TRUE(o.hasField(fields::Praepos));
    EXPECT_EQ(o.recordCount(), 12);
    EXPECT_TRUE(o.findKey({QStringLiteral("Ort7"), QStringLiteral("Kr. Nord")}));
    EXPECT_EQ(o.fieldByName(fields::PLZ).asString(), QStringLiteral("10007"));
    o.close();

    db::Table* v = database->VbTab;
    ASSERT_TRUE(v->isActive());
    EXPECT_EQ(v->recordCount(), 30);
    QSet<QPair<int, int>> pairs;
    for (v->first(); !v->eof(); v->next()) {
        EXPECT_EQ(v->fieldByName(fields::Art).asString(), QStringLiteral("PAT"));
        EXPECT_EQ(v->fieldByName(fields::EN).asInteger(), 0);
        pairs.insert({v->fieldByName(fields::PN).asInteger(), v->fieldByName(fields::PNV).asInteger()});
    }
    for (int i = 1; i <= 30; ++i)
        EXPECT_TRUE(pairs.contains({1 + i % 5, 100 + i})) << i;
    EXPECT_EQ(database->PatenTab->recordCount(), 30);
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + tables::VerbundKonv));

    // The information texts of the upgrades, nothing else.
    EXPECT_EQ(user.messages(1).size(), 6) << joined(user.messages(1)).toStdString();
    EXPECT_TRUE(user.messages(2).isEmpty()) << joined(user.messages(2)).toStdString();
    EXPECT_TRUE(user.messages(3).isEmpty()) << joined(user.messages(3)).toStdString();

    // The next opening finds everything up to date and converts nothing again.
    database->CloseDBank();
    user.clearCalls();
    ASSERT_TRUE(openAsTheProgramDoes());
    EXPECT_TRUE(user.messages().isEmpty()) << joined(user.messages()).toStdString();
    EXPECT_EQ(database->VbTab->recordCount(), 30);
}

TEST_F(OlderLayoutTest, AFailingPlacesUpgradeLeavesTheOldTable) {
    // Two rows of the same place: the new table's unique primary index refuses them.
    db::TableDef old = db::withoutFields(familydb::orteDef(), {fields::Praepos});
    old.indexes.clear();
    const QString path = state().LookupDir + tables::Orte;
    deleteIfThere(path);
    createTable(path, old);
    db::Table o;
    o.setTableName(path);
    o.open();
    for (int i = 0; i < 3; ++i) {
        o.append();
        o.setValue(fields::Ort, i < 2 ? QStringLiteral("Berlin") : QStringLiteral("Bonn"));
        o.post();
    }
    o.close();

    ASSERT_TRUE(openAsTheProgramDoes());
    const QStringList errors = user.messages(3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Orte.db: Feldanpassung nicht durchgeführt")));
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("Die bisherige Tabelle bleibt unverändert.")));
    db::Table check;
    check.setTableName(path);
    check.open();
    EXPECT_FALSE(check.hasField(fields::Praepos));
    EXPECT_EQ(check.recordCount(), 3);
}

TEST_F(OlderLayoutTest, AFailedGodparentConversionIsNotTakenForDone) {
    // A godparent row without godparent cannot become a connection (PNV is required).
    db::TableDef loose = familydb::patenDef();
    loose.fields[1].required = false;
    loose.indexes.clear();
    writeGodparents(loose, 4, [](int i) { return i == 3 ? -1 : 50 + i; });

    ASSERT_TRUE(openAsTheProgramDoes());
    const QStringList plain = user.messages(0);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_TRUE(plain[0].startsWith(QStringLiteral("Problem ConvPatenTab")));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + tables::Verbund));
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + tables::VerbundKonv));
    EXPECT_EQ(failures, QStringLiteral("Verbund.db\r\n"));
    database->CloseDBank();
    EXPECT_EQ(rowCount(state().DatabaseDir + tables::Paten), 4);

    // Once the godparent table is mended, the next opening converts it.
    db::Table p;
    p.setTableName(state().DatabaseDir + tables::Paten);
    p.open();
    p.first();
    while (!p.eof()) {
        if (p.fieldByName(fields::Pate).isNull())
            p.deleteRecord();
        else
            p.next();
    }
    p.close();
    user.clearCalls();
    ASSERT_TRUE(openAsTheProgramDoes());
    EXPECT_TRUE(user.messages(0).isEmpty());
    EXPECT_EQ(database->VbTab->recordCount(), 3);
}

// A conversion that a crash interrupted left its unfinished table behind; the next
// opening starts the conversion afresh and ends with every godparent.
TEST_F(OlderLayoutTest, AnInterruptedConversionIsDoneAgain) {
    db::Table left;
    left.setTableName(state().DatabaseDir + tables::VerbundKonv);
    left.setDefinitionForCreate(familydb::verbundDef());
    left.createTable();
    left.open();
    left.append();
    left.setValue(fields::PN, 1);
    left.setValue(fields::PNV, 2);
    left.setValue(fields::EN, 0);
    left.setValue(fields::Art, QStringLiteral("PAT"));
    left.post();
    left.close();
    ASSERT_TRUE(openAsTheProgramDoes());
    EXPECT_EQ(database->VbTab->recordCount(), 30);
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + tables::VerbundKonv));
}

// ---------------------------------------------------------------- another program, the open mark

class OpeningTest : public HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m"}});
    }

    // A child process that holds Ahnen.db exclusively; it writes one byte to `ready` once
    // it holds the table and then waits for a byte on `release` (or to be killed).
    pid_t holdAhnenInAChild(int ready, int release) {
        const QString path = state().DatabaseDir + tables::Ahnen;
        const pid_t child = fork();
        if (child != 0)
            return child;
        int code = 0;
        try {
            db::Table t;
            t.setTableName(path);
            t.setExclusive(true);
            t.open();
            char c = 1;
            (void)!write(ready, &c, 1);
            (void)!read(release, &c, 1);
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
};

TEST_F(OpeningTest, ADatabaseThatAnotherProgramHoldsIsNotOpened) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = holdAhnenInAChild(ready[1], release[0]);
    ASSERT_GT(child, 0);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    EXPECT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::MainTableFailed);
    EXPECT_FALSE(database->isDatabaseOpen());
    EXPECT_EQ(user.messages(2), QStringList{kInUse});
    for (db::Table* t : {database->ETab, database->VbTab, database->CTab})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();

    (void)!write(release[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    // Free again: it opens.
    EXPECT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
}

// A program killed while it had the database open leaves the open mark; the next opening
// asks first, and with "Ja" the database opens (the kill freed the table).
TEST_F(OpeningTest, AfterAKilledProgramTheOpeningAsksAndOpens) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = holdAhnenInAChild(ready[1], release[0]);
    ASSERT_GT(child, 0);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    state().DBStatus = true;  // as the killed program's settings file left it

    user.answerYes();
    ASSERT_TRUE(database->ConfirmOpenMarked());
    const QStringList q = user.questions();
    ASSERT_EQ(q.size(), 1);
    EXPECT_EQ(q[0], QStringLiteral("Zu öffnende Datenbank\r\n") + state().DatabaseDir +
                        QStringLiteral("\r\nist\r\n- entweder nicht ordnungsgemäß geschlossen worden\r\n"
                                       "- oder bereits in Benutzung.\r\n\r\nFortfahren?"));
    EXPECT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
}

// The opening names the real cause of a table it cannot use: no permission to read it, a
// folder that cannot be written, damage. Permissions do not bind the superuser, so a test run
// as root makes the opening in a child process that has become the unprivileged user
// "nobody" (the folder then belongs to root, as a foreign folder would).
TEST_F(OpeningTest, MessagesNameNoPermissionAReadOnlyFolderAndDamageApart) {
    const QString dir = state().DatabaseDir;
    const bool root = ::geteuid() == 0;
    // Every folder up to the database folder passable for the user of the child.
    for (QString d = QDir::cleanPath(dir); d.startsWith(QDir::cleanPath(home_->path())) || d == QDir::cleanPath(home_->path());
         d = QFileInfo(d).absolutePath()) {
        ::chmod(QFile::encodeName(d).constData(), 0755);
        if (d == QDir::cleanPath(home_->path()))
            break;
    }
    auto openInChild = [&]() -> QString {
        const std::optional<QByteArray> said = testsupport::outputOfChild([&] {
            if (root && ::setuid(65534) != 0)
                _exit(3);
            user.clearCalls();
            QString failures;
            database->OpenFamilyTables(failures);
            return user.messages().join(QLatin1Char('|')).toUtf8();
        });
        EXPECT_TRUE(said.has_value());
        return QString::fromUtf8(said.value_or(QByteArray()));
    };
    auto allFiles = [&](mode_t mode) {
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            ::chmod(QFile::encodeName(dir + name).constData(), mode);
    };

    // Ehen.db without read permission, in a folder the user may write.
    ::chmod(QFile::encodeName(dir).constData(), 0777);
    allFiles(0666);
    ::chmod(QFile::encodeName(dir + tables::Ehen).constData(), 0);
    QString said = openInChild();
    EXPECT_TRUE(said.contains(QStringLiteral("Keine Leseberechtigung für die Tabelle")) && said.contains(tables::Ehen))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Beschädigte"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("keine gültige Tabelle"))) << said.toStdString();
    ::chmod(QFile::encodeName(dir + tables::Ehen).constData(), 0666);

    // A folder the user may not write (root's own folder for the child of a root run).
    ::chmod(QFile::encodeName(dir).constData(), root ? 0755 : 0555);
    allFiles(0644);
    said = openInChild();
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    EXPECT_TRUE(said.contains(QStringLiteral("schreibgeschützt"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Beschädigte"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Bereits in Benutzung"))) << said.toStdString();

    // Half of Ahnen.db gone: damage, and not "in use".
    QFile ahnen(dir + tables::Ahnen);
    ASSERT_TRUE(ahnen.open(QIODevice::ReadWrite));
    ASSERT_TRUE(ahnen.resize(ahnen.size() / 2 / 4096 * 4096 + 100));
    ahnen.close();
    user.clearCalls();
    EXPECT_NE(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
    said = user.messages().join(QLatin1Char('|'));
    EXPECT_FALSE(said.contains(QStringLiteral("Bereits in Benutzung"))) << said.toStdString();
    EXPECT_TRUE(said.contains(tables::Ahnen)) << said.toStdString();
}

// A killed import leaves the table layer's hidden temporaries of its work tables and work
// tables no journal names: the next opening removes those of dead processes and keeps the
// temporaries of a process that still runs.
TEST_F(OpeningTest, TemporariesAndWorkTablesOfAKilledImportGoAtTheOpening) {
    const QString dir = state().DatabaseDir;
    // A process id that no longer runs: a child that has ended.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    int status = 0;
    waitpid(gone, &status, 0);
    const QString dead = QString::number(gone);
    const QString alive = QString::number(getpid());
    auto plant = [&](const QString& name) {
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("SQLite format 3");
    };
    const QStringList leftovers{"._Notes.db.vlntmp-" + dead + "-0", "._Notes.db.vlntmp-" + dead + "-0-wal",
                                "._LOC_Stamm.db.vlntmp-" + dead + "-3", ".Ahnen.db.vlntmp-" + dead + "-1-journal",
                                "._FFF.db.0a1b2c3d.vlntmp", ".._FFF.db.0a1b2c3d.vlntmp.vlntmp-" + dead + "-2"};
    const QStringList kept{"._Sources.db.vlntmp-" + alive + "-7", "Notiz.vlntmp-" + dead + "-0"};
    for (const QString& name : leftovers + kept)
        plant(name);
    db::Table maker;
    for (const QString& name : familydb::kRunScratchTables) {
        maker.setDatabaseName(dir);
        maker.setTableName(name);
        maker.setDefinitionForCreate(familydb::verbundDef());
        maker.createTable();
    }

    ASSERT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(dir + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir + name)) << name.toStdString();
    for (const QString& name : familydb::kRunScratchTables)
        EXPECT_FALSE(QFileInfo::exists(dir + name)) << name.toStdString();
    database->CloseDBank();
    QFile::remove(dir + kept.first());
}

// A killed site run leaves its tables, a killed import its scratch folder: the next opening
// removes what no living run holds, keeps what one holds and never follows a link.
TEST_F(OpeningTest, ScratchOfKilledRunsGoesAtTheOpeningAndScratchInUseStays) {
    const QString dir = state().DatabaseDir;
    db::Table maker;
    for (const QString& name : familydb::kSiteScratchTables) {
        maker.setDatabaseName(dir);
        maker.setTableName(name);
        maker.setDefinitionForCreate(familydb::verbundDef());
        maker.createTable();
    }
    const QString killed = dir + familydb::kImportScratchPrefix + "4194300/";
    QDir().mkpath(killed + "foreign");
    QFile(killed + "Ahnen.db").open(QIODevice::WriteOnly);
    const QString running = dir + familydb::kImportScratchPrefix + "4194301/";
    QDir().mkpath(running);
    QFile(running + "Ahnen.db").open(QIODevice::WriteOnly);
    const int held = familydb::LockScratchFolder(running);
    ASSERT_GE(held, 0);
    // A scratch name that is a link: what it points to is no scratch of this folder.
    const QString outside = home_->path() + "draußen/";
    QDir().mkpath(outside);
    QFile(outside + "keep.txt").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside, dir + familydb::kImportScratchPrefix + "4194302"));

    // A site run of another process has _WorkScr.db open.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        db::Table work;
        work.setTableName(dir + "_WorkScr.db");
        work.open();
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    ASSERT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
    database->CloseDBank();
    EXPECT_FALSE(QFileInfo::exists(dir + "_Auxi.db"));
    EXPECT_TRUE(QFileInfo::exists(dir + "_WorkScr.db")) << "in use by a run";
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running + "Ahnen.db")) << "its import is running";
    EXPECT_TRUE(QFileInfo::exists(outside + "keep.txt"));

    // The run ends (killed): the next opening takes the rest.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(held);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    ASSERT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
    database->CloseDBank();
    EXPECT_FALSE(QFileInfo::exists(dir + "_WorkScr.db"));
    EXPECT_FALSE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(outside + "keep.txt"));
}

// Every entry below the folder (hidden ones too, links as links) with the hash of its bytes.
QMap<QString, QByteArray> folderPrint(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray print = info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8() : QByteArray("folder");
        if (!info.isSymLink() && info.isFile()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            print = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        out.insert(QDir(folder).relativeFilePath(path), print);
    }
    return out;
}

// A folder holding the journal of a table replacement that has not ended (another process
// still swaps its tables in, or the swap could not be finished) is half old, half new: the
// database is not opened, the user hears why, and neither folder changes on disk. Once the
// replacement is gone, the database opens.
TEST_F(OpeningTest, AFolderWhoseTablesAreBeingReplacedIsNotOpened) {
    const QString lookup = home_->path() + QStringLiteral("Nachschlagen/");
    ASSERT_TRUE(QDir().mkpath(lookup));
    for (const bool inLookupFolder : {false, true}) {
        SCOPED_TRACE(inLookupFolder ? "lookup folder" : "database folder");
        user.clearCalls();
        state().LookupDir = inLookupFolder ? lookup : state().DatabaseDir;
        const QString replaced = inLookupFolder ? lookup : state().DatabaseDir;
        const QString staging = replaced + QStringLiteral(".vorlind-staging-1/");
        ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("incoming")));
        QFile(staging + QStringLiteral("incoming/") + tables::Ahnen).open(QIODevice::WriteOnly);
        const QString journalPath = replaced + QStringLiteral(".vorlind-staging.journal");
        {
            QFile journal(journalPath);
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write("staging journal\n../.vorlind-staging-1\n1\nAhnen.db\nEND");
        }
        // The replacing process holds the journal's lock while it swaps.
        const int held = ::open(QFile::encodeName(journalPath).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        const auto databaseBefore = folderPrint(state().DatabaseDir), lookupBefore = folderPrint(lookup);

        EXPECT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::MainTableFailed);
        EXPECT_FALSE(database->isDatabaseOpen());
        for (db::Table* t : {database->ATab, database->ETab, database->LTab, database->VbTab, database->PatenTab})
            EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
        EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Die Tabellen in ") + replaced +
                                                QStringLiteral(" werden gerade ersetzt oder sind unvollständig ersetzt; "
                                                               "die Datenbank wird nicht geöffnet.")});
        EXPECT_EQ(folderPrint(state().DatabaseDir), databaseBefore);
        EXPECT_EQ(folderPrint(lookup), lookupBefore);

        // The replacement ends and takes its journal and staging folder along.
        ASSERT_TRUE(QFile::remove(journalPath));
        ::close(held);
        ASSERT_TRUE(QDir(staging).removeRecursively());
        EXPECT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
        database->CloseDBank();
    }
}

TEST_F(OpeningTest, TheOpenMarkAsksAndANoStopsTheOpening) {
    struct Case {
        bool marked;
        bool answer;
        bool goesOn;
        int questions;
    };
    for (const Case& c : {Case{false, false, true, 0}, Case{true, false, false, 1}, Case{true, true, true, 1}}) {
        user.clearCalls();
        state().DBStatus = c.marked;
        if (c.marked)
            user.answer(c.answer);
        EXPECT_EQ(database->ConfirmOpenMarked(), c.goesOn) << c.marked << c.answer;
        EXPECT_EQ(user.questions().size(), c.questions);
    }
}

TEST_F(OpeningTest, AnErrorInTheMiddleClosesEverythingAndIsReported) {
    // The temporary children table cannot be created where a folder has its name.
    QDir().mkpath(state().DatabaseDir + tables::EnfTemp);
    EXPECT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Failed);
    EXPECT_FALSE(database->isDatabaseOpen());
    for (db::Table* t : {database->ATab, database->ETab, database->VbTab, database->PatenTab})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    EXPECT_FALSE(database->ATab->controlsDisabled()) << "nothing stays frozen";
    // The program's words, then the engine's.
    const QStringList errors = user.messages(3);
    ASSERT_EQ(errors.size(), 2) << joined(errors).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Datenbank kann nicht geöffnet werden:\r\n\r\n") + state().DatabaseDir));
    EXPECT_TRUE(errors[0].endsWith(errors[1])) << joined(errors).toStdString();
}

TEST_F(OpeningTest, AKekuleTableThatIsGoneFallsBackToKekuleDb) {
    state().KekTableName = QStringLiteral("KekWeg.db");
    ASSERT_EQ(database->OpenFamilyTables(failures), FamilyDatabase::OpenOutcome::Opened);
    EXPECT_EQ(database->KekTab->tableName(), tables::Kekule);
    EXPECT_TRUE(database->KekTab->isActive());
    EXPECT_EQ(failures, QString());
}

}  // namespace

namespace {

TEST_F(HeadlessDbTest, RebuildingThePlacesTableKeepsWiderFieldsAndTheStandardOrder) {
    // An older places table: Ort wider than the standard, Status narrower, no Praepos, and a
    // field of its own.
    db::TableDef old = db::withoutFields(familydb::orteDef(), {fields::Praepos});
    old.fields[old.fieldIndex(fields::Ort)].size = 40;
    old.fields[old.fieldIndex(QStringLiteral("Status"))].size = 2;
    old.add(QStringLiteral("Eigenes"), db::FieldType::Alpha, 8);
    const QString source = state().LookupDir + QStringLiteral("Orte0.db");
    createTable(source, old);

    database->RebuildPlacesTable(source, state().LookupDir, tables::Orte);
    db::Table rebuilt;
    rebuilt.setTableName(state().LookupDir + tables::Orte);
    rebuilt.open();
    const db::TableDef def = rebuilt.definition();
    const db::TableDef standard = familydb::orteDef(true);
    ASSERT_EQ(def.fields.size(), standard.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        EXPECT_EQ(def.fields[i].name, standard.fields[i].name) << i;
        const int expected = def.fields[i].name == fields::Ort ? 40 : standard.fields[i].size;
        EXPECT_EQ(def.fields[i].size, expected) << def.fields[i].name.toStdString();
    }
    EXPECT_NE(def.findIndexByName(QStringLiteral("Sindex")), nullptr);
    EXPECT_EQ(rebuilt.recordCount(), 0);
    rebuilt.close();

    // Without a source table the standard layout is made.
    database->RebuildPlacesTable(state().LookupDir + QStringLiteral("fehlt.db"), state().LookupDir,
                                 QStringLiteral("Orte1.db"));
    db::Table plain;
    plain.setTableName(state().LookupDir + QStringLiteral("Orte1.db"));
    plain.open();
    EXPECT_EQ(plain.definition().findField(fields::Ort)->size, 30);
}

}  // namespace
