// "Auswertungen" > "Ahnentafeln" > "HTML-AhnenTafel" and "Nachfahrenlisten" >
// "HTML-NachfahrenBaumSatz" > "Alle Nachfahren" over a generated family, as a user reaches
// them: a person shown, the generations typed, the page saved. The menu's page equals the one
// the headless command writes; the window shows the same person afterwards.

#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "html/treecommands.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/tforma.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace {

// Runs the HTML tree items of the menu on a generated family and checks the files they write.
// SetUp fills the tables but does not open the database, so each test calls openDatabase first and
// then show, which sets the person the item starts from. The dialogs are answered in advance
// through user, the generations before the file name, and an empty message list afterwards means
// the run had nothing to report.
class HtmlTreeMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        createDatabase();
        // Kept as a member because the tests choose their persons from this data instead of
        // querying the tables.
        data = benchgen::generateFamily(1500, 7);
        // The tables made by createDatabase give way to the generated ones. Their SQLite side
        // files go too, since a write-ahead log left behind would not belong to the new file of
        // that name. Removing a file that does not exist just returns false.
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
    }
    void TearDown() override {
        // Released before the base fixture, the reverse of the order in SetUp.
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    void show(int pn) {
        form->PNEdit->setText(QString::number(pn));
        // Setting the text from code does not count as leaving the field, so the handler that
        // takes over the number is called directly.
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, pn);
    }
    // The page without its date stamp.
    static QString htmlTreePageText(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        // Latin-1 turns each byte into one character, so the comparison loses nothing whatever the
        // page's encoding. The pattern cuts from "Stand: " to the end of that line and keeps the
        // line break.
        return QString::fromLatin1(f.readAll()).remove(QRegularExpression(QStringLiteral("Stand: [^\\r\\n]*")));
    }

    benchgen::FamilyData data;

private:
    std::optional<testsupport::ShippedProgram> shipped_;
};

TEST_F(HtmlTreeMenuTest, TheTableItemWritesThePageTheHeadlessCommandWrites) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 5);
    ASSERT_GT(proband, 0);
    show(proband);
    auto* item = form->findChild<QAction*>(QStringLiteral("HTMLAhnenTafel1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const QString menuFolder = folder(QStringLiteral("menu"));
    QDir().mkpath(menuFolder);
    const QString page = menuFolder + QStringLiteral("atafelp") + QString::number(proband) + QStringLiteral(".htm");
    // The answers must be queued before the trigger, because the dialogs are asked for while
    // trigger() runs.
    user.answerText(QStringLiteral("5")).answerFile(page);
    item->trigger();
    ASSERT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(state().CurrentPN, proband);
    const QString shown = htmlTreePageText(page);
    ASSERT_FALSE(shown.isEmpty());
    // Five generations have 1 + 2 + 4 + 8 + 16 = 31 places, so box 31 shows that the table reaches
    // the last one.
    EXPECT_TRUE(shown.contains(QStringLiteral("<div id=\"feld31\"")));

    // A folder of its own keeps the second page from overwriting the one the menu wrote.
    const QString headlessFolder = folder(QStringLiteral("headless"));
    QDir().mkpath(headlessFolder);
    html::TreePageFrame frame;
    frame.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
    frame.version = Program().ProgramVersion;
    frame.homePage = QStringLiteral("https://example.org/");
    const html::TreeCommandResult r = html::RunAncestorTreeCommand(
        form->database(), form->database().options(), user, html::CommandAncestorTable, proband, 1, 5, headlessFolder, frame);
    ASSERT_EQ(r.pages.size(), 1);
    // The generator link follows the settings; the rest is the same page.
    const auto withoutLink = [](QString s) {
        // Just the opening tag is cut, up to its closing bracket; the link's text stays in the
        // comparison.
        return s.remove(QRegularExpression(QStringLiteral("<a href=\"[^\"]*\" target=\"VLNF\">")));
    };
    EXPECT_EQ(withoutLink(htmlTreePageText(r.pages.first())), withoutLink(shown));
}

TEST_F(HtmlTreeMenuTest, TheDescendantSetItemWritesItsPages) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 8);
    ASSERT_GT(proband, 0);
    // The oldest man of the father line.
    int root = proband;
    // The walk ends at a man whose vater is 0: with fathers 40, 12, 3 and none above, root becomes
    // 3. The limit of 30 steps ends it even if the data formed a circle.
    for (int step = 0; step < 30 && data.person(root).vater > 0; ++step)
        root = data.person(root).vater;
    show(root);
    auto* item = form->findChild<QAction*>(QStringLiteral("AlleNachfahren6"));
    ASSERT_NE(item, nullptr);
    const QString out = folder(QStringLiteral("nf"));
    QDir().mkpath(out);
    user.answerText(QStringLiteral("8")).answerFile(out + QStringLiteral("nfbaump") + QString::number(root) +
                                                   QStringLiteral(".htm"));
    item->trigger();
    ASSERT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(state().CurrentPN, root);
    const QStringList pages = QDir(out).entryList({QStringLiteral("nfbaump*.htm")});
    // The file name given is that of one page; the wildcard also finds further pages of the set,
    // and there must be at least two.
    EXPECT_GE(pages.size(), 2) << pages.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("vlnbaum.js")));
}

}  // namespace
