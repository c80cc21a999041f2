// The program started over a read-only program folder (a copy of the shipped data folder with
// its write bits cleared) by a new user: an ancestor list and the "Lebensorte" text file made
// from the menu, the user accepting what the dialogs propose, land in the user's folders, and
// nothing under the program folder is written.

#include "common/foldercontainment.h"
#include "commonwin/safeopen.h"
#include "exchange/tfdexch.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "html/htmlsettings.h"
#include "html/tfhtml.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"

#include <QAction>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A user who saves where the save dialog opens, under the proposed name.
class AcceptingUser : public testsupport::ScriptedInteraction {
public:
    // Holds one path per save question in the order asked, so the test can tell from the count
    // whether a step went through the save dialog.
    QStringList saved;
    QString chooseSaveFile(const ui::FileChoice& choice) override {
        saved << ui::StartFolderOf(choice.folder, true) + u'/' + choice.proposedName;
        return saved.last();
    }
};

// Every file and folder below `root` with its size and time of writing.
QStringList listing(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The path is cut to the part below `root`, so an entry reads like "/sub/a.txt 120
        // 1700000000000", with the time in milliseconds. `root` itself gets no entry.
        out << info.filePath().mid(root.size()) + u' ' + QString::number(info.size()) + u' ' +
                   QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so two listings of an unchanged tree are comparable only
    // once sorted.
    out.sort();
    return out;
}

// Clears the write bits of `root` and everything below it, or gives them back to the owner. Read
// and execute bits stay, so the tree can still be walked.
void setWritable(const QString& root, bool on) {
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    // The iterator doesn't yield `root`, so it is put in by hand. All paths are gathered before
    // the first permission changes.
    QStringList paths{root};
    while (it.hasNext()) paths << it.next();
    for (const QString& p : paths) {
        QFile::Permissions perm = QFile::permissions(p);
        const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
        // The two directions are not mirror images: 0664 becomes 0444 when cleared and 0644 when
        // restored, since group and others don't get their write bit back.
        QFile::setPermissions(p, on ? (perm | QFile::WriteOwner | QFile::WriteUser) : (perm & ~write));
    }
}

// Copies what is below `from` into the existing folder `to` and stops with false at the first
// failure. `from` must have no trailing slash: with "/a", the file "/a/b/c" lands at `to` +
// "/b/c", but "/a/" would lose the separator.
bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString target = to + info.filePath().mid(from.size());
        // A folder has to come before its contents, because QFile::copy creates no parent folders.
        // It also refuses to overwrite an existing target.
        if (info.isDir() ? !QDir().mkpath(target) : !QFile::copy(info.filePath(), target)) return false;
    }
    return true;
}

// Runs the family database fixture over a write-protected copy of the data folder. The environment
// variable, both openers and the user who answers are swapped for the test and put back in
// TearDown.
class ReadOnlyProgramTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(copy_.isValid());
        program_ = copy_.path() + QStringLiteral("/vorlind");
        ASSERT_TRUE(QDir().mkpath(program_));
        ASSERT_TRUE(copyTree(testsupport::sourceDataDir(), program_));
        setWritable(program_, false);
        savedEnv_ = qgetenv("VORLIND_PROGRAM_DIR");
        // Set before the base SetUp, so that whatever it starts already finds the read-only
        // folder.
        qputenv("VORLIND_PROGRAM_DIR", program_.toUtf8());
        FamilyDbTest::SetUp();
        // Reports success without opening anything, so no outside program starts during the test.
        previous_ = commonwin::setDocumentOpener([](const QUrl&) { return true; });
        savedOpen_ = TFormA::OpenFileExternally;
        TFormA::OpenFileExternally = [](const QString&) {};
        createDatabase();
        data = benchgen::generateFamily(400, 7);
        // The table files go together with their -wal and -shm companions, since SQLite could
        // otherwise apply a leftover log to the new file. Removing a file that doesn't exist just
        // returns false.
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
        // Taken after the fixture is set up and the bits are cleared, so the comparison at the end
        // covers what happens from here on.
        before_ = listing(program_);
        guard_ = std::make_unique<testsupport::InteractionGuard>(accepting);
    }
    // The guard goes before the base TearDown, as it was made after the base SetUp. A null
    // `savedEnv_` means the variable was not set, so it is removed again rather than left empty.
    void TearDown() override {
        TFormA::OpenFileExternally = savedOpen_;
        commonwin::setDocumentOpener(previous_);
        guard_.reset();
        FamilyDbTest::TearDown();
        if (savedEnv_.isNull())
            qunsetenv("VORLIND_PROGRAM_DIR");
        else
            qputenv("VORLIND_PROGRAM_DIR", savedEnv_);
        // Must happen before `copy_` is destroyed, as entries of a folder without write permission
        // can't be deleted on Unix.
        setWritable(program_, true);
    }
    // Setting the text alone doesn't finish the edit, so the exit handler is called directly. A
    // failed ASSERT leaves only this helper, not the calling test.
    void show(int pn) {
        form->PNEdit->setText(QString::number(pn));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, pn);
    }
    void trigger(const char* item) {
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        // QAction::trigger does nothing on a disabled action, so the step would otherwise be
        // skipped silently.
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        EXPECT_TRUE(accepting.messages().isEmpty()) << item << ": " << accepting.messages().join(u'|').toStdString();
    }

    // Declared before `guard_`, which refers to it, and so destroyed after it.
    AcceptingUser accepting;
    benchgen::FamilyData data;
    QString program_;
    QStringList before_;

private:
    QTemporaryDir copy_;
    QByteArray savedEnv_;
    std::unique_ptr<testsupport::InteractionGuard> guard_;
    commonwin::DocumentOpener previous_;
    std::function<void(const QString&)> savedOpen_;
};

}  // namespace

TEST_F(ReadOnlyProgramTest, WhatTheUserMakesLandsInHisFoldersAndTheProgramFolderStaysAsItWas) {
    ASSERT_EQ(familydb::withSlash(QDir::cleanPath(Program().ProgramDir)), familydb::withSlash(program_));
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    ASSERT_GT(proband, 0);
    show(proband);

    trigger("NormalForm1");
    // Has to be an ASSERT, because first() on an empty list is undefined.
    ASSERT_EQ(accepting.saved.size(), 1);
    EXPECT_TRUE(QFileInfo(accepting.saved.first()).isFile()) << accepting.saved.first().toStdString();
    EXPECT_FALSE(IsInsideFolder(accepting.saved.first(), program_, FolderItself::Counts, FolderLinks::AsWritten));

    // Each step shows the person anew, so it doesn't depend on what the step before left shown.
    show(proband);
    trigger("LebensorteTextdatei1");
    // This file is written without a save question: `saved` still holds one path here and reaches
    // two only with the export below. For person 12 the name is LebOrt_p12.txt.
    const QString places = familydb::defaultOutputDir() + QStringLiteral("LebOrt_p") + QString::number(proband) + QStringLiteral(".txt");
    EXPECT_TRUE(QFileInfo(places).isFile()) << places.toStdString();

    // The GEDCOM export from "Datei" > "DatenAustausch", saved where its dialog proposes.
    show(proband);
    QAction* exchange = form->findChild<QAction*>(QStringLiteral("Datenaustausch1"));
    ASSERT_NE(exchange, nullptr);
    exchange->trigger();
    TFDExch* page = programWindows().FDExch;
    ASSERT_NE(page, nullptr);
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    accepting.answerText(QStringLiteral("Jörg Forscher"));  // a new user names himself as the sender
    page->GedComExpBtn->click();
    ASSERT_EQ(accepting.saved.size(), 2) << accepting.messages().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(accepting.saved.last()).isFile()) << accepting.saved.last().toStdString();
    EXPECT_FALSE(IsInsideFolder(accepting.saved.last(), program_, FolderItself::Counts, FolderLinks::AsWritten));
    EXPECT_TRUE(accepting.messages(2).isEmpty()) << accepting.messages(2).join(u'|').toStdString();
    page->close();

    // The site of the person's descendants from "Auswertungen", into its proposed folder; a
    // site names its researcher, whose contact data the user entered first.
    settingslink::setOptionText(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Jörg"));
    settingslink::setOptionText(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Forscher"));
    show(proband);
    QAction* siteItem = form->findChild<QAction*>(QStringLiteral("HTMNachfahren1"));
    ASSERT_NE(siteItem, nullptr);
    siteItem->trigger();
    ASSERT_NE(TFHTML::openWindow(), nullptr);
    // Read before the run, since the window may be gone afterwards; the closing step below checks
    // for that too.
    const QString siteFolder = familydb::withSlash(TFHTML::openWindow()->PathEdit->text());
    accepting.answerYes();  // the run's work table is deleted afterwards
    TFHTML::openWindow()->HtmBtnClick();
    EXPECT_TRUE(accepting.messages(2).isEmpty()) << accepting.messages(2).join(u'|').toStdString();
    EXPECT_TRUE(IsInsideFolder(siteFolder, familydb::userDataDir(), FolderItself::Counts, FolderLinks::AsWritten)) << siteFolder.toStdString();
    EXPECT_FALSE(QDir(siteFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << siteFolder.toStdString();
    if (TFHTML::openWindow()) TFHTML::openWindow()->close();

    // The site and its generated files go to the user's folder by default.
    const html::HtmlSettings site = html::DefaultHtmlSettings(Program().ProgramDir, state().DatabaseDir);
    // The program folder is passed in for the defaults, yet each of these three folders must still
    // lie below the user's data folder.
    for (const char* key : {"PathEdit", "TextEdit", "GrafVerz"}) {
        const QString folder = site.texts.value(QString::fromLatin1(key));
        EXPECT_TRUE(IsInsideFolder(folder, familydb::userDataDir(), FolderItself::Counts, FolderLinks::AsWritten)) << key << ": " << folder.toStdString();
    }

    // Compared last, after every step has run. A new, removed, resized or rewritten entry each
    // changes the list.
    EXPECT_EQ(listing(program_), before_);
}
