// The main window's menu items of the file management, the help pages and the lookup
// tables, and the file management on the open database's folder.

#include "familydb/fields.h"
#include "mainwindow/tforma.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include "common/windowsettings.h"
#include "familydb/programcontext.h"
#include "mainwindow/menulaunchers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

using testsupport::CallKind;

namespace {

class ToolsMenuTest : public testsupport::FamilyDbTest {};

TEST_F(ToolsMenuTest, MenuItemsWithTheirTags) {
    struct Item {
        const char* name;
        const char* caption;
        int tag;
    } items[] = {
        {"Del2", "*.db-Tabellen", 2},       {"Ren2", "*.db-Tabellen", 102},   {"Del5", "*.txt-Dateien", 5},
        {"Ren10", "*.rtf-Dateien", 110},    {"Del12", "*.ln*-, *.lv*-Dateien", 12},
        {"FNamen1", "Familiennamen", 1},    {"Quellendb1", "Quellen", 6},     {"Hilfethemen1", "Hilfethemen", 0},
        {"AnleitungenMusterlisten1", "Anleitungen, Musterlisten", 0},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        QAction* a = form->menuItem(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(a->property("Tag").toInt(), i.tag);
        EXPECT_TRUE(a->isEnabled());
    }
    // List templates can be deleted but not renamed.
    EXPECT_EQ(form->menuItem(QStringLiteral("Ren12")), nullptr);
    EXPECT_EQ(form->menuItem(QStringLiteral("Hilfethemen1"))->shortcut(), QKeySequence(Qt::Key_F2));
}

// Every item of "Hilfe" that is offered does something: the topics open their own page of
// the shipped help folder (a page that exists, with a heading), and an item whose page is
// missing is not offered at all; the handbook only where its PDF lies.
TEST_F(ToolsMenuTest, EveryOfferedHelpTopicOpensItsPage) {
    QStringList opened;
    const auto previous = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened << path; };
    form->UpdateMenuStates();
    const struct Topic {
        const char* name;
        const char* caption;
        const char* page;
        const char* heading;
    } topics[] = {
        {"Programmfunktionen1", "Programmfunktionen", "Programmfunktionen.htm", "<h1>Programmfunktionen</h1>"},
        {"Benutzeroberflche1", "Benutzeroberfläche der Hauptseite", "Oberflaeche.htm",
         "<h1>Benutzeroberfläche der Hauptseite</h1>"},
        {"Menzeile1", "Menüzeile", "Menuezeile.htm", "<dt>Auswertungen</dt>"},
        {"Programmbedienung1", "Programmbedienung", "Programmbedienung.htm", "<h1>Programmbedienung</h1>"},
        {"Tastaturbedienung1", "Tastaturbedienung", "Tastaturbedienung.htm", "<td>F12</td>"},
        {"Monatsbezeichnungen1", "Monatsbezeichnungen", "Monatsbezeichnungen.htm", "<td>Hornung, Feber</td>"},
        {"RmischeZahlen1", "Römische Zahlen", "RoemischeZahlen.htm", "<td>MCMXI</td><td>1911</td>"},
    };
    for (const Topic& t : topics) {
        SCOPED_TRACE(t.name);
        QAction* a = form->menuItem(QString::fromLatin1(t.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(t.caption));
        ASSERT_TRUE(a->isVisible() && a->isEnabled());
        opened.clear();
        a->trigger();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].endsWith(QStringLiteral("AF_Hilfe/") + QString::fromLatin1(t.page))) << opened[0].toStdString();
        QFile page(opened[0]);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QString::fromUtf8(t.heading)));
    }
    // No item of the menu is shown without anything behind it ("Alte Schrift" is the old
    // scripts' picture window, listed in the README until its pictures are there).
    auto* hilfe = form->findChild<QMenu*>(QStringLiteral("Hilfe1"));
    ASSERT_NE(hilfe, nullptr);
    for (QAction* a : hilfe->actions()) {
        if (!a->isSeparator() && !a->menu() && a->isVisible() && a->objectName() != QLatin1String("AlteSchrift1")) {
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        }
    }
    for (const char* hidden : {"NeuinVersionNeu1", "NeuinVersion141", "Handbuch1"}) {
        EXPECT_FALSE(form->menuItem(QString::fromLatin1(hidden))->isVisible()) << hidden;
    }

    // Pages that are not installed: the topics are not offered; a user's handbook is.
    QTemporaryDir empty;
    Program().ProgramDir = empty.path() + u'/';
    commonWindowPlaces().programDir = Program().ProgramDir;
    commonWindowPlaces().userDataDir = Program().ProgramDir + QStringLiteral("AF_Daten/");
    QDir().mkpath(Program().ProgramDir + QStringLiteral("Anleitungen"));
    QFile pdf(Program().ProgramDir + QStringLiteral("Anleitungen/VorlindHB_10.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    form->UpdateMenuStates();
    for (const Topic& t : topics) {
        EXPECT_FALSE(form->menuItem(QString::fromLatin1(t.name))->isVisible()) << t.name;
    }
    QAction* handbook = form->menuItem(QStringLiteral("Handbuch1"));
    ASSERT_TRUE(handbook->isVisible() && handbook->isEnabled());
    opened.clear();
    handbook->trigger();
    EXPECT_EQ(opened, QStringList{pdf.fileName()});
    TFormA::OpenFileExternally = previous;
}

TEST_F(ToolsMenuTest, FileManagementRefusesTheOpenTablesAndRemembersTheFolder) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Meier", "Hans"}});
    openDatabase();
    const QString folder = state().DatabaseDir;
    {
        QFile own(folder + QStringLiteral("notiz.txt"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    }
    state().Deldb.clear();
    user.answerFiles({folder + QStringLiteral("AHNEN.DB"), folder + QStringLiteral("Kekule.db")});
    form->DeleteDateienClick(2);
    const auto choices = user.callsOf(CallKind::OpenFiles);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].fileChoice.title, QStringLiteral("Tabelle löschen"));
    EXPECT_EQ(user.messages(2), (QStringList{QStringLiteral("Operation nicht möglich, unzulässiger TabellenName:\r\n\r\nAHNEN.DB"),
                                             QStringLiteral("Operation nicht möglich, unzulässiger TabellenName:\r\n\r\nKekule.db")}));
    EXPECT_TRUE(QFile::exists(folder + familydb::tables::Ahnen));
    EXPECT_TRUE(form->ATab->isActive());
    EXPECT_FALSE(state().Deldb.isEmpty());

    // A text file of the user's is renamed in its folder.
    user.clearCalls();
    user.answerFiles({folder + QStringLiteral("notiz.txt")}).answerText(QStringLiteral("notiz2.txt"));
    form->DeleteDateienClick(105);
    EXPECT_EQ(user.callsOf(CallKind::OpenFiles).value(0).fileChoice.title, QStringLiteral("Datei umbenennen"));
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("notiz2.txt")));
    EXPECT_EQ(state().Deltxt, folder);
}

}  // namespace
