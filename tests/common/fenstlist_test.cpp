// The bounded name list with its menu mirror and its settings section.
#include "commonwin/fenstlist.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMap>
#include <QMenu>

#include <memory>

// File-local names of this source stay its own inside a unity batch.
namespace unit_fenstlist_test {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A settings file in memory with the reader/writer interface of the program's ini class.
struct MemoryIni {
    QMap<QString, QMap<QString, QString>> sections;
    QString readString(const QString& section, const QString& key, const QString& def) const {
        return sections.value(section).value(key, def);
    }
    void writeString(const QString& section, const QString& key, const QString& value) {
        sections[section][key] = value;
    }
    void eraseSection(const QString& section) { sections.remove(section); }
};

QStringList captions(const QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QMenu* menuWithOwnEntries(int count) {
    auto* menu = new QMenu;
    for (int i = 0; i < count; ++i)
        menu->addAction(QStringLiteral("Eigen%1").arg(i));
    return menu;
}

TEST(FenstList, NewestFirstWithoutDuplicates) {
    TFenstList list;
    EXPECT_EQ(list.Capacity(), 10);
    list.AddName(u("Anna"));
    list.AddName(u("Bert"));
    list.AddName(u("anna"));
    EXPECT_EQ(list.Names(), QStringList({u("anna"), u("Bert")}));
    list.AddName(u("  Carl  "));
    EXPECT_EQ(list.Names().first(), u("Carl"));
    EXPECT_EQ(list.IndexOf(u("BERT")), 2);
    // Removing compares without regard to case but does not trim.
    list.RemoveName(u(" carl "));
    EXPECT_EQ(list.Count(), 3);
    list.RemoveName(u("CARL"));
    EXPECT_EQ(list.Names(), QStringList({u("anna"), u("Bert")}));
    list.RemoveName(u("nicht da"));
    EXPECT_EQ(list.Count(), 2);
    // An empty name is entered too.
    list.AddName(u("   "));
    EXPECT_EQ(list.Names().first(), QString());
}

TEST(FenstList, CapacityRules) {
    TFenstList list;
    for (int i = 1; i <= 11; ++i)
        list.AddName(QStringLiteral("Name%1").arg(i));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Names().first(), u("Name11"));
    EXPECT_EQ(list.Names().last(), u("Name2"));  // the oldest was dropped
    for (int bad : {0, 101, -3})
        list.SetCapacity(bad);
    EXPECT_EQ(list.Capacity(), 10);
    EXPECT_EQ(list.Count(), 10);
    list.SetCapacity(3);
    EXPECT_EQ(list.Names(), QStringList({u("Name11"), u("Name10"), u("Name9")}));
    list.SetCapacity(100);
    EXPECT_EQ(list.Capacity(), 100);
    list.SetCapacity(1);
    list.AddName(u("Neu"));
    EXPECT_EQ(list.Names(), QStringList{u("Neu")});
}

TEST(FenstList, MenuKeepsItsOwnEntries) {
    std::unique_ptr<QMenu> menu(menuWithOwnEntries(5));
    TFenstList list;
    list.AddName(u("Anna"));
    list.AddName(u("Bert"));
    list.AttachMenu(menu.get());
    EXPECT_EQ(list.BaseCount(), 5);
    const QStringList own = {u("Eigen0"), u("Eigen1"), u("Eigen2"), u("Eigen3"), u("Eigen4")};
    EXPECT_EQ(captions(*menu), own + QStringList({u("-"), u("Bert"), u("Anna")}));
    list.AddName(u("Carl"));
    EXPECT_EQ(captions(*menu), own + QStringList({u("-"), u("Carl"), u("Bert"), u("Anna")}));
    list.RemoveName(u("bert"));
    EXPECT_EQ(captions(*menu), own + QStringList({u("-"), u("Carl"), u("Anna")}));
    // A capacity change alone does not rebuild the menu.
    list.SetCapacity(1);
    EXPECT_EQ(captions(*menu).size(), 8);
    list.ClearAll();
    EXPECT_EQ(captions(*menu), own);
    EXPECT_EQ(list.Count(), 0);
}

TEST(FenstList, EmptyListAddsNoSeparator) {
    std::unique_ptr<QMenu> menu(menuWithOwnEntries(2));
    TFenstList list;
    list.AttachMenu(menu.get());
    EXPECT_EQ(menu->actions().size(), 2);
    list.AddName(u("x"));
    list.RemoveName(u("x"));
    EXPECT_EQ(menu->actions().size(), 2);
}

TEST(FenstList, AttachingAnotherMenuLeavesTheFirstClean) {
    std::unique_ptr<QMenu> first(menuWithOwnEntries(1));
    std::unique_ptr<QMenu> second(menuWithOwnEntries(3));
    TFenstList list;
    list.AddName(u("Anna"));
    list.AttachMenu(first.get());
    EXPECT_EQ(first->actions().size(), 3);
    list.AttachMenu(second.get());
    EXPECT_EQ(captions(*first), QStringList{u("Eigen0")});
    EXPECT_EQ(captions(*second).mid(3), QStringList({u("-"), u("Anna")}));
    // The menu may go before the list.
    second.reset();
    list.AddName(u("Bert"));
    EXPECT_EQ(list.Count(), 2);
}

TEST(FenstList, ChoosingAnEntryPassesTheName) {
    std::unique_ptr<QMenu> menu(menuWithOwnEntries(1));
    TFenstList list;
    QStringList chosen;
    QMenu* seenMenu = nullptr;
    list.OnSelect = [&](QMenu* m, const QString& name) {
        seenMenu = m;
        chosen << name;
        list.AddName(name);  // as the owners do: the chosen entry comes first
    };
    list.AddName(u("Müller & Co"));
    list.AddName(u("Anna"));
    list.AttachMenu(menu.get());
    QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 4);
    // A literal "&" is shown as it is, not as an accelerator.
    EXPECT_EQ(entries.at(3)->text(), u("Müller && Co"));
    // The menu system may give an entry an accelerator; the name comes without it.
    entries.at(2)->setText(u("&Anna"));
    entries.at(2)->trigger();
    entries = menu->actions();  // the list rebuilt its entries
    ASSERT_EQ(entries.size(), 4);
    entries.at(3)->trigger();
    EXPECT_EQ(chosen, QStringList({u("Anna"), u("Müller & Co")}));
    EXPECT_EQ(seenMenu, menu.get());
    EXPECT_EQ(list.Names(), QStringList({u("Müller & Co"), u("Anna")}));
    // An entry without a stored name falls back to its caption without ampersands.
    QAction foreign(u("&Fremd"));
    list.MenuItemClick(&foreign);
    EXPECT_EQ(chosen.last(), u("Fremd"));
}

TEST(FenstList, SettingsSection) {
    MemoryIni ini;
    ini.writeString(u("DBList"), u("Fenst7"), u("alt"));
    TFenstList list;
    list.AddName(u("c"));
    list.AddName(u("b"));
    list.AddName(u("a"));
    list.SaveToIni(ini, u("DBList"));
    const QMap<QString, QString> expected = {{u("Fenst0"), u("a")}, {u("Fenst1"), u("b")}, {u("Fenst2"), u("c")}};
    EXPECT_EQ(ini.sections.value(u("DBList")), expected);  // the old key went with the section

    TFenstList two;
    two.SetCapacity(2);
    two.LoadFromIni(ini, u("DBList"));
    EXPECT_EQ(two.Names(), QStringList({u("a"), u("b")}));

    ini.writeString(u("PersList"), u("Fenst0"), u("x"));
    ini.writeString(u("PersList"), u("Fenst1"), QString());
    ini.writeString(u("PersList"), u("Fenst2"), u("z"));
    TFenstList skip;
    skip.AddName(u("vorher"));
    skip.LoadFromIni(IniAccess::of(ini), u("PersList"));
    EXPECT_EQ(skip.Names(), QStringList({u("x"), u("z")}));
}

TEST(FenstList, LoadingDoesNotRebuildTheMenu) {
    MemoryIni ini;
    ini.writeString(u("S"), u("Fenst0"), u("a"));
    std::unique_ptr<QMenu> menu(menuWithOwnEntries(0));
    TFenstList list;
    list.AttachMenu(menu.get());
    list.LoadFromIni(ini, u("S"));
    EXPECT_TRUE(menu->actions().isEmpty());
    list.RebuildMenu();
    EXPECT_EQ(captions(*menu), QStringList({u("-"), u("a")}));
}

}  // namespace

}  // namespace unit_fenstlist_test
