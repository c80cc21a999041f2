// Handing files and addresses to the desktop (only safe kinds, failures reported) and the
// file management's deletes and renames with their refusals.
#include "commonwin/externalfiles.h"

#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace externalfiles;
using testsupport::CallKind;

namespace {

// Calls the file-opening and file-managing functions on files in a temporary folder and watches
// what leaves them. A fake launcher records each address handed to the desktop and answers with
// launcherAnswer, while the scripted interaction collects the messages and supplies the names a
// rename asks for. A test therefore sets its answers first, makes the call, then compares the
// return value, the launched list, the messages and the files on disk. Both records pile up over a
// test, so loops clear what they are about to count.
class ExternalFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // setLauncher() hands back the launcher it replaces. It is kept for TearDown(), because
        // this lambda captures the fixture and must not stay installed after the fixture is gone.
        previous = setLauncher([this](const QUrl& url) {
            launched << url.toString();
            return launcherAnswer;
        });
    }
    void TearDown() override { setLauncher(previous); }

    // Writes the content under the given name, replacing an older file of that name, and returns
    // the full path. The QFile closes when it goes out of scope, so the bytes are on disk before
    // the caller uses the path. The open is checked with EXPECT because gtest's ASSERT macros need
    // a function returning void.
    QString file(const QString& name, const QByteArray& content = "x") {
        const QString path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Creates a real table with a single integer field, so that renames and deletes work on
    // something the database layer itself accepts, not on a file that merely ends in .db.
    QString table(const QString& name) {
        db::Table t;
        t.setDatabaseName(tmp.path());
        t.setTableName(name);
        t.definitionForCreate().add(QStringLiteral("PN"), db::FieldType::Integer);
        t.createTable();
        return tmp.filePath(name);
    }

    QTemporaryDir tmp;
    testsupport::ScriptedInteraction user;
    // Declared after user, so it is destroyed before the object it refers to.
    testsupport::InteractionGuard guard{user};
    Launcher previous;
    QStringList launched;
    // Read at the moment of the launch, not when the launcher is installed, so a test can switch
    // between a willing and a failing desktop halfway through.
    bool launcherAnswer = true;
    // The names passed as protected to DeleteManaged() and RenameManaged(). They are compared
    // without regard to case: "ehen.db" is refused because of "Ehen.db".
    const QStringList systemTables = {QStringLiteral("Ahnen.db"), QStringLiteral("Ehen.db"), QStringLiteral("Orte.db")};
};

}  // namespace

// Each file holds the same single "x", so the name alone decides here. The ending is matched
// without regard to case ("Bild.JPG" opens), and a name without an ending is refused.
TEST_F(ExternalFilesTest, OnlyDocumentsAndWebAddressesReachTheDesktop) {
    struct Case {
        const char* name;
        bool opened;
    } cases[] = {
        {"bericht.rtf", true}, {"Bild.JPG", true}, {"lied.mp3", true},  {"film.mp4", true},
        {"start.sh", false},   {"tool.exe", false}, {"app.desktop", false}, {"skript.py", false},
        {"ohne", false},       {"makro.bat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launched.clear();
        user.clearCalls();
        const QString path = file(QString::fromUtf8(c.name));
        EXPECT_EQ(OpenFileExternally(path), c.opened);
        EXPECT_EQ(launched.size(), c.opened ? 1 : 0);
        // A refusal is reported, never silent.
        EXPECT_EQ(user.messages(2).size(), c.opened ? 0 : 1);
        // An opened file arrives as a file URL built from its full path; a refused one is named by
        // its plain path at the start of the message.
        if (c.opened)
            EXPECT_EQ(launched.value(0), QUrl::fromLocalFile(path).toString());
        else
            EXPECT_TRUE(user.messages(2).value(0).startsWith(QStringLiteral("Datei ") + path + QStringLiteral("\r\n")));
    }
}

// The endings are ones that suggest a document, but the first bytes show a script, an ELF program,
// a desktop entry and a Windows program. The content check has to overrule the ending.
TEST_F(ExternalFilesTest, AProgramWithADocumentsNameIsRefusedByItsContent) {
    struct Case {
        const char* name;
        // The binary samples give their length, since a QByteArray built from a bare literal stops
        // at the first zero byte: "MZ\x90\x00" would lose its fourth byte. The ELF literal is
        // split after \x7f because the E that follows would otherwise be read as another hex
        // digit.
        QByteArray content;
    } cases[] = {
        {"bericht.pdf", QByteArray("#!/bin/sh\nrm -rf ~\n")},
        {"bild.jpg", QByteArray("\x7f" "ELF\x02\x01\x01", 7)},
        {"brief.txt", QByteArray("[Desktop Entry]\nExec=sh -c true\n")},
        {"liste.doc", QByteArray("MZ\x90\x00", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.clearCalls();
        EXPECT_FALSE(OpenFileExternally(file(QString::fromUtf8(c.name), c.content)));
        EXPECT_EQ(user.messages(2).size(), 1);
    }
    // The list is not cleared inside the loop, so this one check covers all four files.
    EXPECT_TRUE(launched.isEmpty());
    // A folder is no document either, whatever its name.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("ordner.pdf")));
    EXPECT_FALSE(OpenFileExternally(tmp.filePath(QStringLiteral("ordner.pdf"))));
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(ExternalFilesTest, AddressSchemes) {
    struct Case {
        const char* address;
        bool safe;
    } cases[] = {
        {"https://www.example.org/a?b=1", true}, {"http://example.org", true}, {"www.example.org", true},
        {"mailto:a@example.org", true},          {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},          {"https://", false},           {"mailto:", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeAddress(QString::fromUtf8(c.address)), c.safe) << c.address;
    EXPECT_TRUE(OpenFileExternally(QStringLiteral("www.example.org")));
    // The missing scheme is filled in before the launch, so the desktop receives a complete https
    // address.
    EXPECT_EQ(launched, QStringList{QStringLiteral("https://www.example.org")});
    EXPECT_FALSE(OpenFileExternally(QStringLiteral("ftp://example.org/x")));
    // Still the one launch from before: the refused ftp address added nothing.
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(ExternalFilesTest, FailuresAndTheStatusPanel) {
    QStringList status;
    OpenContext context;
    // Collects each status text in order, including the empty one that clears the line.
    context.status = [&](const QString& s) { status << s; };
    // A missing file is reported with its reason and never handed over.
    EXPECT_FALSE(OpenFileExternally(tmp.filePath(QStringLiteral("fehlt.pdf")), context));
    EXPECT_TRUE(user.messages(2).value(0).endsWith(QStringLiteral("Datei wurde nicht gefunden.")));
    EXPECT_TRUE(launched.isEmpty());
    // The desktop has no program for it: told on the status line the caller lent, no box.
    launcherAnswer = false;
    const QString pdf = file(QStringLiteral("a.pdf"));
    EXPECT_FALSE(OpenFileExternally(pdf, context));
    // The one message is still that of the missing file; the failed launch added none, because its
    // report went to the status line.
    EXPECT_EQ(user.messages(2).size(), 1);
    // The loading text, the empty text that clears it, and the report naming the file. This is an
    // ASSERT because status[2] is read below.
    ASSERT_EQ(status.size(), 3);
    EXPECT_EQ(status.mid(0, 2), (QStringList{QStringLiteral("Datei wird geladen"), QString()}));
    EXPECT_TRUE(status[2].startsWith(QStringLiteral("Datei ") + pdf + u' ')) << status[2].toStdString();
    status.clear();
    launcherAnswer = true;
    EXPECT_TRUE(OpenFileExternally(QStringLiteral("https://example.org"), context));
    // A web address has a loading text of its own, and on success the line is left empty.
    EXPECT_EQ(status, (QStringList{QStringLiteral("Verbindung wird hergestellt"), QString()}));
}

// A desktop without a program for a document: with a notice installed (the main window's
// status line) nothing is asked or shown in a box; the notice gets the whole path and, for a
// local file, its folder; an address has no folder to offer. Without a notice the warning
// remains the only way to tell it.
TEST_F(ExternalFilesTest, ADesktopWithoutAProgramIsToldByTheNoticeNotInABox) {
    launcherAnswer = false;
    QStringList told, folders, status;
    // The lambda refers to local lists, so the earlier notice is put back below before they go out
    // of scope. The last part of the test also depends on that, as it expects the warning again.
    const NoViewerNotice before = setNoViewerNotice([&](const QString& text, const QString& folder) {
        told << text;
        folders << folder;
    });
    OpenContext context;
    context.status = [&](const QString& s) { status << s; };
    const QString pdf = file(QStringLiteral("Ahnen Müller.pdf"), "%PDF-1.4\n");
    EXPECT_FALSE(OpenFileExternally(pdf, context));
    EXPECT_FALSE(OpenFileExternally(QStringLiteral("https://example.org/a.htm"), context));
    setNoViewerNotice(before);
    EXPECT_TRUE(user.calls().isEmpty()) << user.messages().join(u'|').toStdString();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Datei ") + pdf + u' ')) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("kann nicht automatisch angezeigt werden")));
    EXPECT_EQ(folders[0], QFileInfo(pdf).absolutePath());
    EXPECT_TRUE(told[1].contains(QStringLiteral("https://example.org/a.htm")));
    EXPECT_EQ(folders[1], QString());
    // The loading text is cleared before the notice, so that the notice stays in view.
    EXPECT_EQ(status.value(1), QString());
    // The launcher was tried both times; it is its false answer that leads to the notice.
    EXPECT_EQ(launched.size(), 2);

    // No notice installed (a run without the main window): the warning.
    EXPECT_FALSE(OpenFileExternally(pdf));
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2)[0].contains(pdf));
}

// A picture list is known by its name: "BL_" at the start and the ending .txt in either case.
// "Hof_BL.txt" has the letters in the wrong place and is an ordinary file.
TEST_F(ExternalFilesTest, PictureListsNeverReachTheDesktop) {
    EXPECT_TRUE(IsPictureListFile(QStringLiteral("/x/BL_Hof.TXT")));
    EXPECT_FALSE(IsPictureListFile(QStringLiteral("/x/Hof_BL.txt")));
    const QString missing = tmp.filePath(QStringLiteral("BL_fehlt.txt"));
    // A missing list is reported, yet the call returns true, unlike a missing document, which
    // returns false.
    EXPECT_TRUE(OpenFileExternally(missing));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("BilderListe \r\n\r\n") + missing +
                                            QStringLiteral("\r\n\r\nnicht gefunden")});
    const QString list = file(QStringLiteral("BL_Hof.txt"));
    QStringList taken;
    OpenContext context;
    // With this handler lent by the caller, an existing list goes to it with its full path, and
    // the launcher stays unused.
    context.pictureList = [&](const QString& p) {
        taken << p;
        return true;
    };
    EXPECT_TRUE(OpenFileExternally(list, context));
    EXPECT_EQ(taken, QStringList{list});
    EXPECT_TRUE(launched.isEmpty());
}

// The second argument is the user's option for internet access. The disclaimer runs in both cases,
// so the counter reaches 1 with the refusal and 2 with the launch.
TEST_F(ExternalFilesTest, InternetAddressesNeedTheOptionAndShowTheDisclaimerFirst) {
    int disclaimers = 0;
    auto disclaimer = [&] { ++disclaimers; };
    EXPECT_FALSE(OpenInternetUrl(QStringLiteral("https://example.org"), false, disclaimer));
    EXPECT_EQ(disclaimers, 1);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral(
                                    "Internet-Datei\r\n\r\nhttps://example.org\r\n\r\nInternet-Zugang ist seitens Vorlind "
                                    "nicht aktiviert\r\n\r\nsiehe Einstellungen - Einstellungen")});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(OpenInternetUrl(QStringLiteral("https://example.org"), true, disclaimer));
    EXPECT_EQ(disclaimers, 2);
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(ExternalFilesTest, TablesOfTheProgramAreNeverDeletedOrRenamed) {
    // The kind whose files are the tables. The pointer is dereferenced at once, so the number has
    // to belong to a known kind.
    const ManagedKind& tables = *ManagedKindByNumber(2);
    const QString ahnen = table(QStringLiteral("Ahnen.db"));
    const QString own = table(QStringLiteral("Meine.db"));
    // Only ahnen is created by this test; the other paths are just names. The refusal therefore
    // rests on the name, and the message repeats it as it was passed, without its folder.
    struct Case {
        QString path;
        const char* message;
    } cases[] = {
        {ahnen, "Operation nicht möglich, unzulässiger TabellenName:\r\n\r\nAhnen.db"},
        {tmp.filePath(QStringLiteral("AHNEN.DB")), "Operation nicht möglich, unzulässiger TabellenName:\r\n\r\nAHNEN.DB"},
        {tmp.filePath(QStringLiteral("ehen.db")), "Operation nicht möglich, unzulässiger TabellenName:\r\n\r\nehen.db"},
        {tmp.filePath(QStringLiteral("x.txt")), "Operation nicht möglich: Vorlind-Systemtabelle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        user.clearCalls();
        EXPECT_FALSE(DeleteManaged(tables, c.path, systemTables));
        EXPECT_FALSE(RenameManaged(tables, c.path, systemTables));
        // Delete and rename refuse with the same text, hence the message twice.
        EXPECT_EQ(user.messages(2), (QStringList{QString::fromUtf8(c.message), QString::fromUtf8(c.message)}));
    }
    EXPECT_TRUE(QFile::exists(ahnen));
    // A table of the user's may be renamed, but not to a program table's name, not into
    // another folder and not to another type.
    for (const char* bad : {"ahnen.db", "../Meine2.db", "sub/Meine2.db", "Meine2.txt"}) {
        user.clearCalls();
        // The answer to the rename's question for a new name; it has to be set before the call.
        user.answerText(QString::fromUtf8(bad));
        EXPECT_FALSE(RenameManaged(tables, own, systemTables)) << bad;
        EXPECT_EQ(user.messages(2).size(), 1) << bad;
        EXPECT_TRUE(QFile::exists(own));
    }
    user.answerText(QStringLiteral("Meine2.db"));
    EXPECT_TRUE(RenameManaged(tables, own, systemTables));
    EXPECT_FALSE(QFile::exists(own));
    // The renamed file must still be recognised as a table, not merely exist under the new name.
    EXPECT_TRUE(db::isTableFile(tmp.filePath(QStringLiteral("Meine2.db"))));
    EXPECT_TRUE(DeleteManaged(tables, tmp.filePath(QStringLiteral("Meine2.db")), systemTables));
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("Meine2.db"))));
    // The engine's failure is reported (the table is gone already).
    user.clearCalls();
    EXPECT_FALSE(DeleteManaged(tables, tmp.filePath(QStringLiteral("Meine2.db")), systemTables));
    EXPECT_EQ(user.messages(2).size(), 1);
}

TEST_F(ExternalFilesTest, PlainFilesKeepTheirType) {
    const ManagedKind& texts = *ManagedKindByNumber(5);
    const QString notes = file(QStringLiteral("notizen.txt"));
    // The accepted name stands last because it moves the file away, and the refused cases before
    // it need the file in place. "neu.TXT" passes since a change of case in the ending does not
    // count as a change of type.
    struct Case {
        const char* newName;
        bool renamed;
        const char* message;
    } cases[] = {
        {"notizen.rtf", false, "Sie dürfen nicht die Dateierweiterung ändern!"},
        {"notizen", false, "Sie dürfen nicht die Dateierweiterung ändern!"},
        {"../notizen.txt", false, "Unzulässiger Name:\r\n\r\n../notizen.txt"},
        {"neu.TXT", true, ""},
    };
    for (const Case& c : cases) {
        user.clearCalls();
        user.answerText(QString::fromUtf8(c.newName));
        EXPECT_EQ(RenameManaged(texts, notes, systemTables), c.renamed) << c.newName;
        EXPECT_EQ(user.messages(2), c.renamed ? QStringList{} : QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("neu.TXT"))));
    EXPECT_FALSE(QFile::exists(notes));
    // A program's file kind is not among the managed ones.
    user.clearCalls();
    EXPECT_FALSE(DeleteManaged(texts, file(QStringLiteral("prog.so")), systemTables));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Operation nicht möglich: falscher Dateityp")});
    // Kind 12 accepts the ending .lvv, so deleting depends on the kind passed as well as on the
    // file.
    EXPECT_TRUE(DeleteManaged(*ManagedKindByNumber(12), file(QStringLiteral("vorlage.lvv")), systemTables));
    // A file that cannot be deleted is reported.
    user.clearCalls();
    EXPECT_FALSE(DeleteManaged(texts, tmp.filePath(QStringLiteral("weg.txt")), systemTables));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Datei konnte nicht gelöscht werden!")});
}

TEST_F(ExternalFilesTest, HelpPagesComeFromTheProgramsOwnFolder) {
    EXPECT_TRUE(HelpPagePath().endsWith(QStringLiteral("AF_Hilfe/index.htm")));
    EXPECT_TRUE(QFile::exists(HelpPagePath()));
    // A path leading out of the help folder and a page that does not exist both give an empty
    // string, so the caller needs to check for just that.
    EXPECT_EQ(HelpPagePath(QStringLiteral("../../etc/passwd")), QString());
    EXPECT_EQ(HelpPagePath(QStringLiteral("gibtesnicht.htm")), QString());
}
