// The main window's menu items of the file management, the help pages and the lookup
// tables, and the file management on the open database's folder.

#include "familydb/fields.h"
#include "mainwindow/tforma.h"
#include "settings/settingsglobals.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QFile>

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

TEST_F(ToolsMenuTest, FileManagementRefusesTheOpenTablesAndRemembersTheFolder) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Meier", "Hans"}});
    openDatabase();
    const QString folder = state().DatabaseDir;
    {
        QFile own(folder + QStringLiteral("notiz.txt"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    }
    Deldb.clear();
    user.answerFiles({folder + QStringLiteral("AHNEN.DB"), folder + QStringLiteral("Kekule.db")});
    form->DeleteDateienClick(2);
    const auto choices = user.callsOf(CallKind::OpenFiles);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].fileChoice.title, QStringLiteral("Tabelle löschen"));
    EXPECT_EQ(user.messages(2), (QStringList{QStringLiteral("Operation nicht möglich, unzulässiger TabellenName:\r\n\r\nAHNEN.DB"),
                                             QStringLiteral("Operation nicht möglich, unzulässiger TabellenName:\r\n\r\nKekule.db")}));
    EXPECT_TRUE(QFile::exists(folder + familydb::tables::Ahnen));
    EXPECT_TRUE(form->ATab->isActive());
    EXPECT_FALSE(Deldb.isEmpty());

    // A text file of the user's is renamed in its folder.
    user.clearCalls();
    user.answerFiles({folder + QStringLiteral("notiz.txt")}).answerText(QStringLiteral("notiz2.txt"));
    form->DeleteDateienClick(105);
    EXPECT_EQ(user.callsOf(CallKind::OpenFiles).value(0).fileChoice.title, QStringLiteral("Datei umbenennen"));
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("notiz2.txt")));
    EXPECT_EQ(Deltxt, folder);
}

}  // namespace
