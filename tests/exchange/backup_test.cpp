// Backup and restore of the backup groups: round trips through zip and through folder copies,
// archives that try to write outside the target or to unpack too much, damaged archives and
// targets, leftover journal files, and the names the backup page stamps with the date.
#include "exchange/backup/archive.h"
#include "exchange/backup/archivenames.h"
#include "exchange/backup/backuprun.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/childprocess.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace exchange::backup;

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QString withoutSlash(QString path) {
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of a table file, each as its fields' texts joined by "|".
QStringList dumpTable(const QString& path) {
    db::Table t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.open();
    QStringList rows;
    for (t.first(); !t.eof(); t.next()) {
        QStringList fields;
        for (int i = 0; i < t.fieldCount(); ++i)
            fields << t.field(i).fieldName() + '=' + t.field(i).asString();
        rows << fields.join('|');
    }
    t.close();
    return rows;
}

// Every file below a folder, relative to it (scratch names of the runs would show up here).
QStringList filesBelow(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

class Backup : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // Umlauts, a hidden person, two marriages of one man (the second one the current).
        addPersons({{1, 0, 0, "m", "Müller", "Jürgen", "01.02.1900"},
                    {2, 0, 0, "w", "Weiß", "Anna"},
                    {3, 0, 0, "w", "Groß", "Käthe"},
                    {4, 1, 2, "m", "Müller", "Otto"},
                    {5, 1, 3, "w", "Müller", "Lore"}});
        home = home_->path();
        docs = home + "Dokumente Ärger/";
        pics = home + "Bilder/";
        writeFile(docs + "Brief an Jürgen.txt", "Grüße");
        writeFile(docs + "Unterordner/Zeugnis.rtf", "{\\rtf1 Zeugnis}");
        writeFile(pics + "Hochzeit 1920/bild.jpg", QByteArray(5000, 'x'));
    }

    QList<BackupGroup> groups(const QString& targetRoot, int kind, const QString& tables, const QString& documents,
                              const QString& pictures) {
        const QString ext = extensionForKind(kind);
        return {{1, tables, targetRoot + "MeierHT" + ext, true},
                {5, documents, targetRoot + "MeierDOK" + ext, true},
                {6, pictures, targetRoot + "Archiv Bilder", true}};
    }

    void expectSameTables(const QString& originalDir, const QString& restoredDir) {
        const QStringList tables = QDir(originalDir).entryList({"*.db"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(tables.isEmpty());
        for (const QString& t : tables) {
            ASSERT_TRUE(QFileInfo::exists(restoredDir + t)) << t.toStdString();
            EXPECT_EQ(dumpTable(restoredDir + t), dumpTable(originalDir + t)) << t.toStdString();
        }
    }

    void expectSameFiles(const QString& a, const QString& b) {
        EXPECT_EQ(filesBelow(b), filesBelow(a));
        for (const QString& rel : filesBelow(a)) {
            if (QFileInfo(a + rel).isFile()) {
                EXPECT_EQ(readFile(b + rel), readFile(a + rel)) << rel.toStdString();
            }
        }
    }

    QString home, docs, pics;
};

TEST_F(Backup, EveryGroupThroughArchivesAndBackIntoEmptyFolders) {
    for (int kind : {int(ZipPacker), int(TarPacker)}) {
        SCOPED_TRACE(kind);
        const QString target = home + QString("Sicherung Größe %1/").arg(kind);
        QString lastSave = "unbekannt";
        ASSERT_TRUE(BackupData(groups(target, kind, state().DatabaseDir, docs, pics), kind, "250305", QDate(2025, 3, 5),
                               lastSave))
            << user.messages().join('\n').toStdString();
        EXPECT_EQ(lastSave, "05.03.2025   250305");
        EXPECT_TRUE(QFileInfo(target + "MeierHT" + extensionForKind(kind)).isFile());

        const QString back = home + QString("Zurück %1/").arg(kind);
        QString lastRestore = "unbekannt";
        ASSERT_TRUE(RestoreData(groups(target, kind, back + "Daten/", back + "Doku/", back + "Bilder/"), kind,
                                QDate(2025, 3, 6), lastRestore))
            << user.messages().join('\n').toStdString();
        EXPECT_EQ(lastRestore, "06.03.2025");
        expectSameTables(state().DatabaseDir, back + "Daten/");
        expectSameFiles(docs, back + "Doku/");
        expectSameFiles(pics, back + "Bilder/");
        EXPECT_EQ(dumpTable(back + "Daten/Ahnen.db").size(), 5);
    }
}

TEST_F(Backup, CopyModeReplacesTheOldCopyOnlyWhenTheNewIsComplete) {
    const QString target = home + "Kopie/";
    writeFile(target + "Archiv Bilder/veraltet.jpg", "alt");
    QString lastSave = "unbekannt";
    ASSERT_TRUE(BackupData(groups(target, NoPacker, state().DatabaseDir, docs, pics), NoPacker, "", QDate(2025, 3, 5),
                           lastSave));
    EXPECT_EQ(lastSave, "05.03.2025   ");
    // A file the backup did not write stays.
    EXPECT_EQ(readFile(target + "Archiv Bilder/veraltet.jpg"), "alt");
    EXPECT_TRUE(QFileInfo::exists(target + "MeierHT/Ahnen.db"));
    // Only the table files by the mask, without subfolders.
    writeFile(state().DatabaseDir + "fremd.txt", "x");
    user.answerYes();  // the earlier copy of the tables is replaced
    ASSERT_TRUE(backupGroup({1, state().DatabaseDir, target + "MeierHT", true}, NoPacker).ok);
    EXPECT_FALSE(QFileInfo::exists(target + "MeierHT/fremd.txt"));

    const QString back = home + "Zurück Kopie/";
    QString lastRestore = "unbekannt";
    ASSERT_TRUE(RestoreData(groups(target, NoPacker, back + "Daten/", back + "Doku/", back + "Bilder/"), NoPacker,
                            QDate(2025, 3, 6), lastRestore));
    expectSameTables(state().DatabaseDir, back + "Daten/");
    expectSameFiles(docs, back + "Doku/");
    // The backup folder held a file of its own beside the copy: the restore brings it along.
    EXPECT_EQ(readFile(back + "Bilder/veraltet.jpg"), "alt");
    QFile::remove(back + "Bilder/veraltet.jpg");
    expectSameFiles(pics, back + "Bilder/");
    EXPECT_TRUE(filesBelow(home).filter("vorlind-").isEmpty()) << filesBelow(home).join(' ').toStdString();
}

TEST_F(Backup, CopyBackupWritesOnlyItsOwnFilesAndAsksBeforeReplacingAnEarlierOne) {
    // The backup folder the user typed holds other backups, a picture folder and a file of
    // the same base name as a table.
    const QString target = home + "Sicherungen/";
    writeFile(target + "MeierHT240101.zip", "ältere Sicherung");
    writeFile(target + "Urlaub/strand.jpg", "Bild");
    writeFile(target + "Ahnen.txt", "Notiz");
    const QByteArray ahnenBefore = readFile(state().DatabaseDir + "Ahnen.db");
    QString lastSave = "unbekannt";
    ASSERT_TRUE(BackupData({{1, state().DatabaseDir, target, true}}, NoPacker, "", QDate(2025, 3, 5), lastSave))
        << user.messages().join('\n').toStdString();
    EXPECT_TRUE(user.questions().isEmpty()) << "nothing of the same name was there";
    EXPECT_EQ(readFile(target + "MeierHT240101.zip"), "ältere Sicherung");
    EXPECT_EQ(readFile(target + "Urlaub/strand.jpg"), "Bild");
    EXPECT_EQ(readFile(target + "Ahnen.txt"), "Notiz");
    EXPECT_EQ(readFile(target + "Ahnen.db"), ahnenBefore);

    // The tables change; a second backup of the same names asks first.
    addPersons({{6, 4, 0, "m", "Müller", "Hans"}});
    const QByteArray ahnenAfter = readFile(state().DatabaseDir + "Ahnen.db");
    ASSERT_NE(ahnenAfter, ahnenBefore);
    user.clearCalls();
    user.answerNo();
    EXPECT_FALSE(BackupData({{1, state().DatabaseDir, target, true}}, NoPacker, "", QDate(2025, 4, 1), lastSave));
    EXPECT_EQ(lastSave, "05.03.2025   ");
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions().first().contains(withoutSlash(target))) << user.questions().first().toStdString();
    EXPECT_EQ(readFile(target + "Ahnen.db"), ahnenBefore) << "declined: the earlier backup stays";
    user.clearCalls();
    user.answerYes();
    ASSERT_TRUE(BackupData({{1, state().DatabaseDir, target, true}}, NoPacker, "", QDate(2025, 4, 1), lastSave));
    EXPECT_EQ(readFile(target + "Ahnen.db"), ahnenAfter);
    EXPECT_EQ(readFile(target + "Urlaub/strand.jpg"), "Bild");
    EXPECT_EQ(readFile(target + "MeierHT240101.zip"), "ältere Sicherung");
    EXPECT_TRUE(filesBelow(home).filter("vorlind-").isEmpty()) << filesBelow(home).join(' ').toStdString();

    // An archive of the same name likewise.
    user.clearCalls();
    user.answerNo();
    EXPECT_FALSE(BackupData({{1, state().DatabaseDir, target + "MeierHT240101.zip", true}}, ZipPacker, "",
                            QDate(2025, 4, 1), lastSave));
    EXPECT_EQ(readFile(target + "MeierHT240101.zip"), "ältere Sicherung");

    // The tables into their own folder: refused, the folder's other files untouched.
    writeFile(state().DatabaseDir + "Vorlind.ini", "[DataExchange]");
    user.clearCalls();
    EXPECT_FALSE(BackupData({{1, state().DatabaseDir, state().DatabaseDir, true}}, NoPacker, "", QDate(2025, 4, 1),
                            lastSave));
    EXPECT_EQ(user.messages(2).size(), 1);
    EXPECT_EQ(readFile(state().DatabaseDir + "Vorlind.ini"), "[DataExchange]");
    EXPECT_EQ(readFile(state().DatabaseDir + "Ahnen.db"), ahnenAfter);
    // Documents into a folder inside themselves: refused.
    EXPECT_FALSE(backupGroup({5, docs, docs + "Sicherung", true}, NoPacker).ok);
    EXPECT_FALSE(QFileInfo::exists(docs + "Sicherung"));
}

// A backup of the damaged or incomplete table folder `broken` in place of the earlier backup
// `backup`: refused whatever the user answers. A user who agrees to everything is asked
// nothing and told once, naming `table`, that the earlier backup was kept; the date of the
// last backup stays.
void expectRefusedWhateverTheAnswer(const QString& broken, const QString& backup, int kind, const QString& table) {
    testsupport::ScriptedInteraction yes;
    testsupport::InteractionGuard answering(yes);
    for (int i = 0; i < 3; ++i)
        yes.answerYes();
    answering.allowUnusedAnswers();
    QString lastSave = "unbekannt";
    EXPECT_FALSE(BackupData({{1, broken, backup, true}}, kind, "", QDate(2025, 4, 1), lastSave));
    EXPECT_EQ(lastSave, QStringLiteral("unbekannt"));
    EXPECT_TRUE(yes.questions().isEmpty()) << yes.questions().join('\n').toStdString();
    EXPECT_EQ(yes.messages(2).size(), 1);
    const QString said = yes.messages(2).join('\n');
    EXPECT_TRUE(said.contains(table)) << said.toStdString();
    EXPECT_TRUE(said.contains("nicht ersetzt")) << said.toStdString();
}

// The same folder backed up where no earlier backup lies: the user decides, told of `table`;
// declined, nothing is written.
void expectAskedAndDeclined(testsupport::ScriptedInteraction& user, const QString& broken, const QString& fresh,
                            int kind, const QString& table) {
    QDir(fresh).removeRecursively();
    const QString backup = fresh + "HT" + extensionForKind(kind);
    user.clearCalls();
    user.answerNo();
    EXPECT_FALSE(backupGroup({1, broken, backup, true}, kind).ok);
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions().first().contains(table)) << user.questions().first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(backup));
}

// A backup of damaged tables could never be restored: it must not take the place of the last
// good backup, whatever the user answers, and the message names the damaged table.
TEST_F(Backup, DamagedTablesNeverReplaceAnEarlierBackup) {
    const QByteArray ahnen = readFile(state().DatabaseDir + "Ahnen.db");
    const QByteArray ehen = readFile(state().DatabaseDir + "Ehen.db");
    ASSERT_GT(ehen.size(), 3 * 4096);
    QByteArray pageGone = ehen;
    pageGone.replace(4096, 4096, QByteArray(4096, '\x5a'));  // one page of the table overwritten
    struct Case {
        const char* what;
        const char* table;
        QByteArray content;
    };
    const Case cases[] = {
        {"Ahnen.db empty", "Ahnen.db", QByteArray()},
        {"Ahnen.db half gone", "Ahnen.db", ahnen.left(ahnen.size() / 2)},
        {"Ehen.db with a damaged page", "Ehen.db", pageGone},
    };
    for (const Case& c : cases) {
        for (int kind : {int(NoPacker), int(ZipPacker)}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NoPacker ? " copy" : " zip"));
            const QString target = home + QString("Gute Sicherung %1/").arg(kind);
            QDir(target).removeRecursively();
            const QString backup = kind == NoPacker ? target + "MeierHT" : target + "MeierHT.zip";
            user.clearCalls();
            ASSERT_TRUE(backupGroup({1, state().DatabaseDir, backup, true}, kind).ok)
                << user.messages().join('\n').toStdString();
            const QStringList goodFiles = filesBelow(target);
            const QByteArray goodArchive = readFile(backup);
            const QByteArray goodAhnen = readFile(backup + "/Ahnen.db");

            // The same database with the damage, in a folder of its own (the database is closed
            // around a backup).
            const QString broken = home + "Beschädigt/";
            QDir(broken).removeRecursively();
            QDir().mkpath(broken);
            for (const QString& name : QDir(state().DatabaseDir).entryList({"*.db"}, QDir::Files))
                ASSERT_TRUE(QFile::copy(state().DatabaseDir + name, broken + name));
            QFile::remove(broken + c.table);
            writeFile(broken + c.table, c.content);

            expectRefusedWhateverTheAnswer(broken, backup, kind, c.table);
            EXPECT_EQ(filesBelow(target), goodFiles);
            if (kind == NoPacker) {
                EXPECT_EQ(readFile(backup + "/Ahnen.db"), goodAhnen);
            } else {
                EXPECT_EQ(readFile(backup), goodArchive);
            }
            // And the good backup still restores.
            QString lastRestore;
            const QString back = home + "Zurück/";
            QDir(back).removeRecursively();
            user.clearCalls();
            EXPECT_TRUE(RestoreData({{1, back, backup, true}}, kind, QDate(2025, 4, 2), lastRestore))
                << user.messages().join('\n').toStdString();
            EXPECT_EQ(dumpTable(back + "Ahnen.db").size(), 5);

            expectAskedAndDeclined(user, broken, home + QString("Neue Sicherung %1/").arg(kind), kind, c.table);
        }
    }
}

// The other program of the lock test: a child process that keeps a table open until it is
// told to end, its parent is gone or its own deadline passes. Whatever check fails first, no
// child is left behind blocking (holding the test program's output open with it).
class TableHolder {
public:
    explicit TableHolder(const QString& table) {
        int ready[2], release[2];
        if (::pipe(ready) != 0)
            return;
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            // Only the parent's ends stay open here: closing them ends the wait below.
            ::close(ready[0]);
            ::close(release[1]);
            ::alarm(unsigned(kDeadline.count()) * 3);
            int code = 0;
            try {
                db::Table t;
                t.setTableName(table);
                t.open();
                char c = 1;
                (void)!::write(ready[1], &c, 1);
                (void)!::read(release[0], &c, 1);
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        // A child that could not open the table ends, and the read sees the end of the pipe.
        char c = 0;
        opened_ = child_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    TableHolder(const TableHolder&) = delete;
    TableHolder& operator=(const TableHolder&) = delete;
    ~TableHolder() { end(); }

    // How long the restore may take before the test gives up on it.
    static constexpr std::chrono::seconds kDeadline{30};

    bool opened() const { return opened_; }

    // Tells the child to close the table and waits for it; true when it ended cleanly.
    bool end(bool kill = false) {
        if (release_ >= 0) {
            ::close(release_);
            release_ = -1;
        }
        if (child_ <= 0)
            return false;
        if (kill)
            ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool opened_ = false;
};

// Runs `restore` on a thread of its own and waits for it at most the holder's deadline: a
// restore that waits for the other program instead of refusing fails the test instead of
// hanging the suite. The holder then ends, so that the restore can finish and be joined.
std::optional<bool> restoreWithin(TableHolder& holder, const std::function<bool()>& restore) {
    auto running = std::async(std::launch::async, restore);
    if (running.wait_for(TableHolder::kDeadline) == std::future_status::ready)
        return running.get();
    holder.end(true);
    if (running.wait_for(TableHolder::kDeadline) != std::future_status::ready) {
        std::fprintf(stderr, "The restore still runs after the other program has ended.\n");
        std::abort();
    }
    running.get();
    return std::nullopt;
}

// A second program has the database open: the restore refuses and changes nothing, and
// runs once that program has ended.
TEST_F(Backup, RestoreRefusesTablesAnotherProgramHoldsOpen) {
    for (int kind : {int(ZipPacker), int(NoPacker)}) {
        SCOPED_TRACE(kind);
        const QString backup = home + QString("Sicherung %1/HT").arg(kind) + (kind == NoPacker ? "" : ".zip");
        ASSERT_TRUE(backupGroup({1, state().DatabaseDir, backup, true}, kind).ok);
        // The database in use: other rows than the backup's.
        const QString back = home + QString("In Benutzung %1/").arg(kind);
        QDir().mkpath(back);
        for (const QString& name : QDir(state().DatabaseDir).entryList({"*.db"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(state().DatabaseDir + name, back + name));
        testsupport::appendPersons(back, {{6, 4, 0, "m", "Müller", "Hans"}});

        TableHolder other(back + "Ahnen.db");
        ASSERT_TRUE(other.opened());
        // As the other program keeps them while it has the table open (with its journal files).
        const QStringList before = filesBelow(back);
        const QByteArray ahnen = readFile(back + "Ahnen.db");

        user.clearCalls();
        QString lastRestore = "unbekannt";
        const std::optional<bool> refused = restoreWithin(other, [&] {
            return RestoreData({{1, back, backup, true}}, kind, QDate(2025, 4, 1), lastRestore);
        });
        ASSERT_TRUE(refused.has_value()) << "The restore waited for the other program instead of refusing.";
        EXPECT_FALSE(*refused);
        EXPECT_EQ(lastRestore, "unbekannt");
        ASSERT_EQ(user.messages(2).size(), 1);
        EXPECT_TRUE(user.messages(2).first().contains("anderen Programm")) << user.messages(2).first().toStdString();
        EXPECT_EQ(filesBelow(back), before);
        EXPECT_EQ(readFile(back + "Ahnen.db"), ahnen);
        EXPECT_TRUE(filesBelow(home).filter("vorlind-").isEmpty()) << filesBelow(home).join(' ').toStdString();

        // The other program ends: the restore goes through.
        EXPECT_TRUE(other.end());
        user.clearCalls();
        EXPECT_TRUE(RestoreData({{1, back, backup, true}}, kind, QDate(2025, 4, 1), lastRestore))
            << user.messages().join('\n').toStdString();
        EXPECT_EQ(dumpTable(back + "Ahnen.db").size(), 5);
    }
}

// A link planted under the archive's name is refused: its target outside stays as it was.
TEST_F(Backup, ArchiveBackupNeverWritesThroughALinkUnderItsName) {
    const QString outside = home + "Fremd/wichtig.zip";
    writeFile(outside, "fremde Datei");
    const QString target = home + "Sicherung/";
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::link(outside, target + "MeierHT.zip"));
    for (int i = 0; i < 2; ++i)
        user.answerYes();
    guard_->allowUnusedAnswers();
    QString lastSave = "unbekannt";
    EXPECT_FALSE(BackupData({{1, state().DatabaseDir, target + "MeierHT.zip", true}}, ZipPacker, "",
                            QDate(2025, 4, 1), lastSave));
    EXPECT_EQ(readFile(outside), "fremde Datei");
    EXPECT_TRUE(QFileInfo(target + "MeierHT.zip").isSymLink());
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().contains("Verknüpfung")) << user.messages(2).first().toStdString();
    EXPECT_EQ(lastSave, "unbekannt");
}

// An archive of the table group written by hand (zip, or tar.gz for TarPacker): the named
// files from `from`, plus extras.
void writeTableArchive(const QString& zip, const QString& from, const QStringList& names,
                       const QList<QPair<QString, QByteArray>>& extra = {}, int kind = ZipPacker) {
    struct archive* a = archive_write_new();
    if (kind == TarPacker) {
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
    } else {
        archive_write_set_format_zip(a);
    }
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(zip).constData()), ARCHIVE_OK);
    auto add = [&](const QString& name, const QByteArray& data) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, data.size());
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(e);
    };
    for (const QString& name : names)
        add(name, readFile(from + name));
    for (const auto& [name, data] : extra)
        add(name, data);
    archive_write_close(a);
    archive_write_free(a);
}

TEST_F(Backup, RestoreOfAnIncompleteOrDamagedGroupIsRefusedAndChangesNothing) {
    // A restored database to put the backup over: other rows than the live one.
    const QString back = home + "Zurück/";
    QDir().mkpath(back);
    for (const QString& name : QDir(state().DatabaseDir).entryList({"*.db"}, QDir::Files))
        QFile::copy(state().DatabaseDir + name, back + name);
    const QStringList all = QDir(state().DatabaseDir).entryList({"*.db"}, QDir::Files, QDir::Name);
    addPersons({{6, 4, 0, "m", "Müller", "Hans"}});  // the backup now differs from `back`
    QByteArray damaged = readFile(state().DatabaseDir + "Ehen.db");
    // Every page after the first overwritten: the file still opens, its trees are garbage.
    damaged.replace(4096, damaged.size() - 4096, QByteArray(damaged.size() - 4096, '\x5a'));
    struct Case {
        const char* what;
        QStringList names;
        QList<QPair<QString, QByteArray>> extra;
        const char* said;
        // Planted in the backup folder only (an archive cannot hold it): the folder's entry.
        std::function<void(const QString& folder)> plant = {};
    };
    auto without = [&](const char* table) {
        return QStringList(all).filter(QRegularExpression(QStringLiteral("^(?!%1$)").arg(QRegularExpression::escape(table))));
    };
    const QString outside = home + "Fremde Tabellen/";
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::copy(state().DatabaseDir + "Verbund.db", outside + "Verbund.db"));
    const Case cases[] = {
        {"without Ahnen.db", QStringList(all).filter(QRegularExpression("^(?!Ahnen\\.db$)")), {}, "Ahnen.db"},
        {"without Ehen.db", QStringList(all).filter(QRegularExpression("^(?!Ehen\\.db$)")), {}, "Ehen.db"},
        // Without its media or connections the backup's persons would meet the old ones.
        {"without Medien.db", without("Medien.db"), {}, "Medien.db"},
        {"without Verbund.db", without("Verbund.db"), {}, "Verbund.db"},
        {"Verbund.db a FIFO", without("Verbund.db"), {}, "Verbund.db",
         [](const QString& folder) { ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "Verbund.db").constData(), 0644), 0); }},
        {"Medien.db a link to a table outside", without("Medien.db"), {}, "Medien.db",
         [&](const QString& folder) { ASSERT_TRUE(QFile::link(outside + "Verbund.db", folder + "Medien.db")); }},
        {"damaged Ehen.db", QStringList(all).filter(QRegularExpression("^(?!Ehen\\.db$)")),
         {{"Ehen.db", damaged}}, "beschädigt"},
        {"not a table", all, {{"Fremd.db", QByteArray("kein SQLite")}}, "Fremd.db"},
    };
    const auto before = filesBelow(back);
    const QStringList liveRows = dumpTable(back + "Ahnen.db");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = home + "Teil.zip";
        QFile::remove(zip);
        writeTableArchive(zip, state().DatabaseDir, c.names, c.extra);
        // The same as a folder copy.
        const QString folder = home + "Teil/";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString& name : c.names)
            QFile::copy(state().DatabaseDir + name, folder + name);
        for (const auto& [name, data] : c.extra)
            writeFile(folder + name, data);
        if (c.plant)
            c.plant(folder);
        for (const auto& [source, kind] : {std::pair{zip, int(ZipPacker)}, std::pair{folder, int(NoPacker)}}) {
            user.clearCalls();
            QString lastRestore = "unbekannt";
            EXPECT_FALSE(RestoreData({{1, back, source, true}}, kind, QDate(2025, 4, 1), lastRestore));
            EXPECT_EQ(lastRestore, "unbekannt");
            ASSERT_EQ(user.messages(2).size(), 1);
            EXPECT_TRUE(user.messages(2).first().contains(c.said)) << user.messages(2).first().toStdString();
            if (c.plant && kind == NoPacker) {
                EXPECT_TRUE(user.messages(2).first().contains("keine gewöhnliche Datei")) << user.messages(2).first().toStdString();
            }
            EXPECT_EQ(filesBelow(back), before);
            EXPECT_EQ(dumpTable(back + "Ahnen.db"), liveRows);
            EXPECT_TRUE(filesBelow(home).filter("vorlind-").isEmpty()) << filesBelow(home).join(' ').toStdString();
        }
    }
}

TEST_F(Backup, RestoreNeverWritesThroughALinkInTheTarget) {
    const QString target = home + "Sicherung/";
    QString lastSave;
    ASSERT_TRUE(BackupData(groups(target, ZipPacker, state().DatabaseDir, docs, pics), ZipPacker, "",
                           QDate(2025, 3, 5), lastSave));
    ASSERT_TRUE(BackupData(groups(home + "Kopie/", NoPacker, state().DatabaseDir, docs, pics), NoPacker, "",
                           QDate(2025, 3, 5), lastSave));
    for (int kind : {int(ZipPacker), int(NoPacker)}) {
        SCOPED_TRACE(kind);
        // Outside the target: a file and a folder that links in the target point to.
        const QString outside = home + QString("draußen %1/").arg(kind);
        writeFile(outside + "opfer.db", "nicht überschreiben");
        QDir().mkpath(outside + "Ordner");
        const QString back = home + QString("Zurück %1/").arg(kind);
        QDir().mkpath(back + "Daten");
        QDir().mkpath(back + "Doku");
        ASSERT_TRUE(QFile::link(outside + "opfer.db", back + "Daten/Ahnen.db"));
        ASSERT_TRUE(QFile::link(outside + "Ordner", back + "Doku/Unterordner"));
        const QString root = kind == NoPacker ? home + "Kopie/" : target;
        QString lastRestore;
        ASSERT_TRUE(RestoreData(groups(root, kind, back + "Daten/", back + "Doku/", back + "Bilder/"), kind,
                                QDate(2025, 3, 6), lastRestore))
            << user.messages().join('\n').toStdString();
        EXPECT_EQ(readFile(outside + "opfer.db"), "nicht überschreiben");
        EXPECT_TRUE(QDir(outside + "Ordner").isEmpty());
        EXPECT_FALSE(QFileInfo(back + "Daten/Ahnen.db").isSymLink());
        EXPECT_FALSE(QFileInfo(back + "Doku/Unterordner").isSymLink());
        expectSameTables(state().DatabaseDir, back + "Daten/");
        expectSameFiles(docs, back + "Doku/");
    }
}

TEST_F(Backup, BombArchiveIsRefusedWithAMessageAndLeavesNothing) {
    // Under a megabyte of archive that unpacks to 200 MB of zeros, beside real tables.
    const QString zip = home + "Bombe.zip";
    const QStringList all = QDir(state().DatabaseDir).entryList({"*.db"}, QDir::Files, QDir::Name);
    writeTableArchive(zip, state().DatabaseDir, all, {{"Ahnen.lst", QByteArray(200 * 1024 * 1024, '\0')}});
    ASSERT_LT(QFileInfo(zip).size(), 1024 * 1024);
    const QString back = home + "Zurück/";
    writeFile(back + "Ahnen.db", "alt");
    user.clearCalls();
    QString lastRestore = "unbekannt";
    EXPECT_FALSE(RestoreData({{1, back, zip, true}}, ZipPacker, QDate(2025, 4, 1), lastRestore));
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().contains("entpackt")) << user.messages(2).first().toStdString();
    EXPECT_EQ(filesBelow(back), QStringList{"Ahnen.db"});
    EXPECT_EQ(readFile(back + "Ahnen.db"), "alt");
    EXPECT_TRUE(filesBelow(home).filter("vorlind-").isEmpty()) << filesBelow(home).join(' ').toStdString();

    // A limit on the size reached by a restore that fits the ratio: the message names it.
    ExtractLimits small;
    small.maxTotalBytes = 1024;
    QString lastSave;
    ASSERT_TRUE(BackupData({{1, state().DatabaseDir, home + "Klein.zip", true}}, ZipPacker, "", QDate(2025, 4, 1),
                           lastSave));
    const RunResult limited = restoreGroup({1, back, home + "Klein.zip", true}, ZipPacker, small);
    EXPECT_FALSE(limited.ok);
    EXPECT_TRUE(limited.error.contains("1024 Bytes")) << limited.error.toStdString();
    EXPECT_EQ(readFile(back + "Ahnen.db"), "alt");
}

// An archive of the tables with entries no backup of the tables writes (a file of another
// kind, a subfolder) and tens of thousands of them: refused at the first such entry with a
// message naming it; the database folder gets none of it.
TEST_F(Backup, ArchiveWithEntriesNoTableBackupHoldsIsRefused) {
    const QStringList all = QDir(state().DatabaseDir).entryList({"*.db"}, QDir::Files, QDir::Name);
    const QString back = home + "Zurück/";
    writeFile(back + "Ahnen.db", "alt");
    for (const char* junk : {"notiz.sh", "Unterordner/Ahnen.db"}) {
        SCOPED_TRACE(junk);
        const QString tgz = home + "Müll.tar.gz";
        QFile::remove(tgz);
        QList<QPair<QString, QByteArray>> extra{{QString::fromUtf8(junk), "#!/bin/sh"}};
        for (int i = 0; i < 50000; ++i)
            extra.append({QStringLiteral("müll/%1.txt").arg(i), QByteArray()});
        writeTableArchive(tgz, state().DatabaseDir, all, extra, TarPacker);

        user.clearCalls();
        QString lastRestore = "unbekannt";
        EXPECT_FALSE(RestoreData({{1, back, tgz, true}}, TarPacker, QDate(2025, 4, 1), lastRestore));
        EXPECT_EQ(lastRestore, "unbekannt");
        ASSERT_EQ(user.messages(2).size(), 1);
        EXPECT_TRUE(user.messages(2).first().contains(QString::fromUtf8(junk))) << user.messages(2).first().toStdString();
        EXPECT_EQ(filesBelow(back), QStringList{"Ahnen.db"});
        EXPECT_EQ(readFile(back + "Ahnen.db"), "alt");
        EXPECT_TRUE(filesBelow(home).filter("vorlind-").isEmpty()) << filesBelow(home).join(' ').toStdString();
    }
}

TEST_F(Backup, LeftoversOfAKilledRestoreGoAtTheNextOpening) {
    // Staging folders of a process that no longer runs, beside and inside the database
    // folder, an unfinished journal and the scratch folder of an older unpacking.
    const QString dbDir = QDir::cleanPath(state().DatabaseDir);
    const QString parent = QFileInfo(dbDir).absolutePath() + "/";
    const QString name = QFileInfo(dbDir).fileName();
    const pid_t gone = 0x3ffffff0;  // above any pid the system gives
    writeFile(parent + QString(".vorlind-staging-%1-abc-%2/neu/Ahnen.db").arg(gone).arg(name), "halb");
    writeFile(state().DatabaseDir + QString(".vorlind-staging-%1-def-%2/neu/Ehen.db").arg(gone).arg(name), "halb");
    writeFile(state().DatabaseDir + ".vorlind-staging.journal.part", "VORLIND");
    writeFile(state().DatabaseDir + ".vorlind-restore-Xy12/Ahnen.db", "halb");
    // Another database's staging beside it is not this opening's business.
    writeFile(parent + QString(".vorlind-staging-%1-ghi-%2-2/neu/Ahnen.db").arg(gone).arg(name), "fremd");
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    EXPECT_EQ(QDir(parent).entryList({".vorlind-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList{QString(".vorlind-staging-%1-ghi-%2-2").arg(gone).arg(name)});
    EXPECT_TRUE(QDir(state().DatabaseDir).entryList({".vorlind-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_EQ(dumpTable(state().DatabaseDir + "Ahnen.db").size(), 5);
}

// An archive written by hand with one harmless file first and then the entry under test.
void writeCraftedArchive(const QString& path, const char* name, mode_t type, const char* linkTarget, bool hardlink,
                         qint64 size, bool tar) {
    struct archive* a = archive_write_new();
    if (tar)
        archive_write_set_format_pax_restricted(a);
    else
        archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    auto add = [&](const char* entryName, mode_t entryType, const char* link, bool hard, qint64 bytes) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, entryName);
        archive_entry_set_filetype(e, entryType);
        archive_entry_set_perm(e, 0644);
        if (link && hard)
            archive_entry_set_hardlink(e, link);
        else if (link)
            archive_entry_set_symlink(e, link);
        archive_entry_set_size(e, entryType == AE_IFREG && !link ? bytes : 0);
        archive_write_header(a, e);
        if (entryType == AE_IFREG && !link) {  // the content, in blocks of zeros
            const QByteArray zeros(64 * 1024, '\0');
            for (qint64 left = bytes; left > 0; left -= zeros.size())
                archive_write_data(a, zeros.constData(), size_t(std::min<qint64>(left, zeros.size())));
        }
        archive_entry_free(e);
    };
    add("gut.txt", AE_IFREG, nullptr, false, 3);
    add(name, type, linkTarget, hardlink, size);
    archive_write_close(a);
    archive_write_free(a);
}

TEST_F(Backup, CraftedArchivesAreRefusedAndWriteNothing) {
    struct Case {
        const char* what;
        const char* name;
        mode_t type;
        const char* link;
        bool hardlink;
        qint64 size;
        bool tar = false;
    };
    // Zip stores no hard links and no devices: those come in a tar archive.
    const Case cases[] = {
        {"parent folder", "../x", AE_IFREG, nullptr, false, 3},
        {"parent inside", "a/../../x", AE_IFREG, nullptr, false, 3},
        {"absolute", "/tmp/vorlind-absolut-x", AE_IFREG, nullptr, false, 3},
        {"symbolic link", "verweis", AE_IFLNK, "/etc/passwd", false, 0},
        {"hard link", "hart", AE_IFREG, "/etc/passwd", true, 0, true},
        {"device", "fifo", AE_IFIFO, nullptr, false, 0, true},
        {"absolute in tar", "/tmp/vorlind-absolut-x", AE_IFREG, nullptr, false, 3, true},
        {"zip bomb", "gross.bin", AE_IFREG, nullptr, false, 3 * 1024 * 1024},
    };
    ExtractLimits limits;
    limits.maxTotalBytes = 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = home + (c.tar ? "böse.tar" : "böse.zip");
        QFile::remove(zip);
        writeCraftedArchive(zip, c.name, c.type, c.link, c.hardlink, c.size, c.tar);
        const QString target = home + "Ziel Ö/";
        QDir(target).removeRecursively();
        QString error;
        EXPECT_FALSE(extractArchive(zip, target, limits, nullptr, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(filesBelow(target).isEmpty()) << filesBelow(target).join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(home + "x"));
        EXPECT_FALSE(QFileInfo::exists("/tmp/vorlind-absolut-x"));
    }
}

TEST_F(Backup, DamagedArchiveAndUnwritableTargetAreReportedAndKeepTheLastDates) {
    const QString target = home + "Sicherung/";
    QString lastSave = "unbekannt";
    ASSERT_TRUE(BackupData(groups(target, ZipPacker, state().DatabaseDir, docs, pics), ZipPacker, "", QDate(2025, 3, 5),
                           lastSave));
    const QByteArray good = readFile(target + "MeierHT.zip");

    // A target below a plain file cannot be written: the earlier archive stays, the date too.
    writeFile(home + "datei", "x");
    QList<BackupGroup> bad = {{1, state().DatabaseDir, home + "datei/unter/MeierHT.zip", true}};
    user.clearCalls();
    EXPECT_FALSE(BackupData(bad, ZipPacker, "", QDate(2025, 4, 1), lastSave));
    EXPECT_EQ(lastSave, "05.03.2025   ");
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().startsWith("Fehler bei Sicherung " + state().DatabaseDir));

    // A damaged archive: cut in half, and plain garbage.
    for (const QByteArray& damaged : {good.left(good.size() / 2), QByteArray("PK\x03\x04 kaputt")}) {
        writeFile(target + "Kaputt.zip", damaged);
        const QString back = home + "Zurück/";
        QDir(back).removeRecursively();
        QString lastRestore = "unbekannt";
        user.clearCalls();
        EXPECT_FALSE(RestoreData({{1, back, target + "Kaputt.zip", true}}, ZipPacker, QDate(2025, 4, 1), lastRestore));
        EXPECT_EQ(lastRestore, "unbekannt");
        ASSERT_EQ(user.messages(2).size(), 1);
        EXPECT_TRUE(user.messages(2).first().startsWith("Fehler bei Lesen der Archivdatei " + target + "Kaputt.zip"));
        EXPECT_TRUE(filesBelow(back).isEmpty()) << filesBelow(back).join(' ').toStdString();
    }
}

TEST_F(Backup, RestoreRemovesLeftoverJournalsOfTheReplacedTables) {
    const QString target = home + "Sicherung/";
    QString lastSave;
    ASSERT_TRUE(BackupData({{1, state().DatabaseDir, target + "MeierHT.zip", true}}, ZipPacker, "", QDate(2025, 3, 5),
                           lastSave));
    const QString back = home + "Zurück/";
    ASSERT_TRUE(QDir().mkpath(back));
    QFile::copy(state().DatabaseDir + "Ahnen.db", back + "Ahnen.db");
    writeFile(back + "Ahnen.db-wal", QByteArray(4096, 'w'));
    writeFile(back + "Ahnen.db-journal", QByteArray(512, 'j'));
    writeFile(back + "Ahnen.db-shm", QByteArray(512, 's'));
    writeFile(back + "Ahnen.txt", "kein Journal");  // same base name, another kind: stays
    QString lastRestore;
    ASSERT_TRUE(RestoreData({{1, back, target + "MeierHT.zip", true}}, ZipPacker, QDate(2025, 3, 6), lastRestore));
    for (const char* s : {"-wal", "-journal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(back + "Ahnen.db" + s)) << s;
    EXPECT_EQ(readFile(back + "Ahnen.txt"), "kein Journal");
    expectSameTables(state().DatabaseDir, back);
}

// Runs body in a child that cannot write what belongs to root (the unprivileged user "nobody"
// when the test runs as root) and answers what the user was told, joined by "|", after a
// "1" or "0" for the body's answer.
QString asAnotherUser(testsupport::ScriptedInteraction& user, const std::function<bool()>& body) {
    const std::optional<QByteArray> said = testsupport::outputOfChild([&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        user.clearCalls();
        const bool ok = body();
        return QByteArray(ok ? "1" : "0") + user.messages().join('|').toUtf8();
    });
    return said ? QString::fromUtf8(*said) : QStringLiteral("the child did not end normally");
}

// A sound database the user may only read (another user's folder) is backed up as any other,
// and a restore into a folder the user may not write says so in German (no name of the
// program's working files, no English text of the system) and changes nothing there.
TEST_F(Backup, ReadOnlyPlacesAreNamedAsSuchAndAreNoDamage) {
    const bool root = ::geteuid() == 0;
    const QString dir = state().DatabaseDir;
    // Every folder up to the database folder passable for the child; the database folder
    // and its files readable only (root's own for the child of a root run).
    for (QString d = QDir::cleanPath(dir); d.startsWith(QDir::cleanPath(home)); d = QFileInfo(d).absolutePath()) {
        ::chmod(QFile::encodeName(d).constData(), 0755);
        if (d == QDir::cleanPath(home))
            break;
    }
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        ::chmod(QFile::encodeName(dir + name).constData(), 0644);
    const auto readOnly = [&](const QString& folder, bool on) {
        ::chmod(QFile::encodeName(folder).constData(), on && !root ? 0555 : on ? 0755 : 0777);
    };
    const QString target = home + "Sicherung Nur-Lesen/";
    ASSERT_TRUE(QDir().mkpath(target));
    readOnly(target, false);
    readOnly(dir, true);
    const QStringList before = filesBelow(dir);

    for (int kind : {int(ZipPacker), int(NoPacker)}) {
        SCOPED_TRACE(kind == NoPacker ? "copy" : "zip");
        const QString backup = target + (kind == NoPacker ? "MeierHT" : "MeierHT.zip");
        const QString said = asAnotherUser(user, [&] {
            QString lastSave;
            return BackupData({{1, dir, backup, true}}, kind, "", QDate(2025, 3, 5), lastSave);
        });
        EXPECT_TRUE(said.startsWith("1")) << said.toStdString();
        EXPECT_TRUE(said.contains("erfolgreich beendet")) << said.toStdString();
        EXPECT_FALSE(said.contains("eschädigt")) << said.toStdString();
        EXPECT_EQ(filesBelow(dir), before) << "reading the database changed its folder";
    }
    readOnly(dir, false);
    expectSameTables(dir, [&] {
        // The copy backup holds the tables as they were.
        return target + "MeierHT/";
    }());

    // Restores into the read-only folder: refused with the reason, the folder as it was.
    readOnly(dir, true);
    for (int kind : {int(ZipPacker), int(NoPacker)}) {
        SCOPED_TRACE(kind == NoPacker ? "copy" : "zip");
        const QString backup = target + (kind == NoPacker ? "MeierHT" : "MeierHT.zip");
        const QByteArray ahnen = readFile(dir + "Ahnen.db");
        const QString said = asAnotherUser(user, [&] {
            QString lastRestore;
            return RestoreData({{1, dir, backup, true}}, kind, QDate(2025, 4, 1), lastRestore);
        });
        EXPECT_TRUE(said.startsWith("0")) << said.toStdString();
        EXPECT_TRUE(said.contains("Der Ordner " + withoutSlash(dir)) && said.contains("schreibgeschützt"))
            << said.toStdString();
        for (const char* internal : {"vorlind-staging", "journal", "Read-only", "Permission denied", "file system"})
            EXPECT_FALSE(said.contains(QString::fromLatin1(internal))) << internal << ": " << said.toStdString();
        EXPECT_EQ(filesBelow(dir), before);
        EXPECT_EQ(readFile(dir + "Ahnen.db"), ahnen);
    }
    readOnly(dir, false);
}

TEST(ArchiveNames, StampsAndProposals) {
    const QDateTime now(QDate(2025, 3, 5), QTime(14, 7, 9));
    struct Case {
        QString field;
        int type;
        int kind;
        bool withTime;
        bool withDate;
        QString expected;
    };
    const Case cases[] = {
        {"/sich/MeierHT240101.zip", 1, ZipPacker, false, true, "/sich/MeierHT250305.zip"},
        {"/sich/MeierHT240101.zip", 1, ZipPacker, true, true, "/sich/MeierHT250305140709.zip"},
        {"/sich/MeierHT240101.zip", 1, ZipPacker, false, false, "/sich/MeierHT240101.zip"},
        {"/sich/MeierHT240101.tar.gz", 1, TarPacker, false, true, "/sich/MeierHT250305.tar.gz"},
        {"/sich/MeierHT240101.zip", 1, TarPacker, false, true, "/sich/MeierHT250305.tar.gz"},
        {"/sich/Bilder 2024", 4, NoPacker, false, true, "/sich/Bilder 250305"},
        {"/sich/", 1, ZipPacker, false, true, "/sich/KordelaHT250305.zip"},
        {"", 3, ZipPacker, false, false, "/home/u/AFDokumente.zip"},
        {"Müller2020.zip", 2, ZipPacker, false, true, "/home/u/Müller250305.zip"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeArchiveName(c.field, c.type, c.kind, c.withTime, c.withDate, now, "/home/u"), c.expected)
            << c.field.toStdString();
    }
    EXPECT_EQ(proposeArchiveName(1, "/daten/Meier/", "/sich", ZipPacker), "/sich/MeierHT.zip");
    EXPECT_EQ(proposeArchiveName(3, "/daten/Meier/", "/sich/", TarPacker), "/sich/MeierDOK.tar.gz");
    EXPECT_EQ(proposeArchiveName(4, "/daten/Meier/", "/sich/", ZipPacker), "/sich/MeierBILD");
}

TEST(ArchiveNames, ArchiverKinds) {
    const std::pair<QString, int> cases[] = {
        {"", NoPacker}, {"zip", ZipPacker}, {"/usr/bin/ZIP", ZipPacker}, {"tar.gz", TarPacker},
        {"/usr/bin/tar", TarPacker}, {"pkzip25.exe", ZipPacker}, {"cabarc.exe", NoPacker}, {"rar", NoPacker},
    };
    for (const auto& [field, kind] : cases)
        EXPECT_EQ(packerKindFor(field), kind) << field.toStdString();
    EXPECT_TRUE(isInvalidPacker("rar"));
    EXPECT_FALSE(isInvalidPacker(""));
    EXPECT_EQ(backupSettingsProblems("rar"), "Ungültige Packerangabe");
}


// A table group without one of its main tables could never be restored (the restore refuses
// it): its backup is not made, and an earlier backup stays as it was, whatever the user
// answers. Without an earlier backup the user is asked, told which table is missing.
TEST_F(Backup, MissingMainTableNeverReplacesAnEarlierBackup) {
    // The good state the earlier backup holds, and the database after a change, each in a
    // folder of its own (the database is closed around a backup).
    const auto snapshot = [&](const QString& folder) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString& name : QDir(state().DatabaseDir).entryList({"*.db"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(state().DatabaseDir + name, folder + name)) << name.toStdString();
    };
    namespace f = familydb::fields;
    namespace t = familydb::tables;
    const QString good = home + "Gut/", changed = home + "Geändert/";
    snapshot(good);
    snapshot(changed);
    // Every main table changes, so that a backup replacing the earlier one shows in its bytes.
    testsupport::appendPersons(changed, {{6, 4, 0, "m", "Müller", "Hans"}});
    testsupport::appendRows(changed, t::Ehen,
                            {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}}});
    testsupport::appendRows(changed, t::LebPhasen,
                            {{{f::PN, 1}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, QStringLiteral("Bäcker")}}});
    testsupport::appendRows(changed, t::Medien,
                            {{{f::PN, 1}, {f::Folge, 1}, {f::Datei, QStringLiteral("jürgen.jpg")}, {f::Vorzug, "X"}}});
    testsupport::appendRows(changed, t::Verbund, {{{f::PN, 4}, {f::PNV, 3}, {f::EN, 0}, {f::Art, "PAT"}}});
    const QStringList mainTables{t::Ahnen, t::Ehen, t::LebPhasen, t::Medien, t::Verbund};
    for (const QString& table : mainTables)
        ASSERT_NE(readFile(changed + table), readFile(good + table)) << table.toStdString();

    for (const QString& table : mainTables) {
        for (int kind : {int(NoPacker), int(ZipPacker), int(TarPacker)}) {
            SCOPED_TRACE((table + u' ' + extensionForKind(kind)).toStdString());
            const QString target = home + QString("Sicherung %1/").arg(kind);
            QDir(target).removeRecursively();
            const QString backup = target + "MeierHT" + extensionForKind(kind);
            user.clearCalls();
            ASSERT_TRUE(backupGroup({1, good, backup, true}, kind).ok) << user.messages().join('\n').toStdString();
            QMap<QString, QByteArray> earlier;
            for (const QString& rel : filesBelow(target))
                earlier.insert(rel, readFile(target + rel));

            const QString broken = home + "Unvollständig/";
            QDir(broken).removeRecursively();
            QDir().mkpath(broken);
            for (const QString& name : QDir(changed).entryList({"*.db"}, QDir::Files))
                if (name != table)
                    ASSERT_TRUE(QFile::copy(changed + name, broken + name));

            expectRefusedWhateverTheAnswer(broken, backup, kind, table);
            QMap<QString, QByteArray> after;
            for (const QString& rel : filesBelow(target))
                after.insert(rel, readFile(target + rel));
            EXPECT_EQ(after.keys(), earlier.keys());
            EXPECT_TRUE(after == earlier) << "the earlier backup keeps its bytes";

            expectAskedAndDeclined(user, broken, home + QString("Neue Sicherung %1/").arg(kind), kind, table);
        }
    }
}

}  // namespace
