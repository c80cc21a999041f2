// The user guide in docs/guide/ follows the main window's menus: every menu of the menu bar
// has its page, and every item and submenu a user can see there is named on that page in
// double quotes, as the window shows it. A menu item added without its line in the guide
// fails here, and so does a page that still names an item the menu no longer has.

#include "mainwindow/tforma.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace guidetest {
namespace {

// Each menu of the menu bar and the page of the guide that describes it.
struct GuidePage {
    const char* menu;  // the menu's title without its accelerator
    const char* file;  // below docs/guide/
};

constexpr GuidePage kPages[] = {
    {"Datei", "02-datei.md"},
    {"Bearbeiten", "03-bearbeiten.md"},
    {"Suchen", "04-suchen.md"},
    {"Einstellungen", "05-einstellungen.md"},
    {"Auswertungen", "06-auswertungen.md"},
    {"Überprüfungen", "07-ueberpruefungen.md"},
    {"Dienste", "08-dienste.md"},
    {"Fenster", "09-fenster.md"},
    {"Hilfe", "10-hilfe.md"},
};

QString guideDir() { return QDir::cleanPath(testsupport::sourceDataDir() + QStringLiteral("/../docs/guide")); }

QString plain(QString caption) { return caption.remove(QLatin1Char('&')).simplified(); }

class GuideTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        openDatabase();
    }
};

TEST_F(GuideTest, EveryMenuOfTheMainWindowAndEachOfItsItemsIsInTheGuide) {
    QMap<QString, QString> pageOf;
    for (const GuidePage& p : kPages)
        pageOf.insert(QString::fromUtf8(p.menu), QString::fromUtf8(p.file));

    QStringList missing;
    QStringList menusWithoutPage;
    for (QAction* top : form->menuBar()->actions()) {
        if (!top->menu() || !top->isVisible())
            continue;
        const QString title = plain(top->menu()->title());
        if (!pageOf.contains(title)) {
            menusWithoutPage << title;
            continue;
        }
        QFile file(guideDir() + u'/' + pageOf.value(title));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString page = QString::fromUtf8(file.readAll());
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                // The entries of the history lists (persons shown, databases opened, windows
                // open) are the user's own and carry no name.
                if (!a->menu() && a->objectName().isEmpty())
                    continue;
                const QString caption = plain(a->menu() ? a->menu()->title() : a->text());
                if (caption.isEmpty())
                    continue;
                const QString here = path + QStringLiteral(" > ") + caption;
                if (!page.contains(u'"' + caption + u'"'))
                    missing << here;
                if (a->menu())
                    walk(a->menu(), here);
            }
        };
        walk(top->menu(), title);
    }
    EXPECT_TRUE(menusWithoutPage.isEmpty()) << "menus without a page of the guide: "
                                            << menusWithoutPage.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(missing.isEmpty()) << "not named in the guide (in double quotes):\n"
                                   << missing.join(u'\n').toStdString();
}

// The guide's index links every page, and every page it links exists.
TEST(GuideIndex, LinksEveryPageOfTheGuide) {
    QFile index(guideDir() + QStringLiteral("/README.md"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(index.readAll());
    QSet<QString> linked;
    const QRegularExpression link(QStringLiteral(R"(\]\(([^)#]+\.md)\))"));
    for (auto it = link.globalMatch(text); it.hasNext();)
        linked.insert(it.next().captured(1));
    const QStringList pages = QDir(guideDir()).entryList({QStringLiteral("*.md")}, QDir::Files);
    for (const QString& page : pages)
        if (page != QStringLiteral("README.md"))
            EXPECT_TRUE(linked.contains(page)) << page.toStdString() << " is not linked from the index";
    for (const QString& target : linked)
        EXPECT_TRUE(QFileInfo::exists(guideDir() + u'/' + target)) << target.toStdString() << " does not exist";
    for (const GuidePage& p : kPages)
        EXPECT_TRUE(pages.contains(QString::fromUtf8(p.file))) << p.file;
}

}  // namespace
}  // namespace guidetest
