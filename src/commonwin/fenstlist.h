#pragma once
// TFenstList: a short list of names, newest first, without duplicates (compared without
// regard to case) and never longer than its capacity, mirrored as entries at the end of a
// menu. Choosing an entry hands the name to OnSelect. The program keeps one for the open
// tool windows, the person history, the recent databases, the source documents and maps.
//
// In a settings file a list is one section with the keys Fenst0, Fenst1, ... in list order.
// The list reaches the settings file through IniAccess, so it needs no particular ini class:
// any object with readString(section, key, default), writeString(section, key, value) and
// eraseSection(section) can be passed directly.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>

class QAction;
class QMenu;

// Access to one settings file.
struct IniAccess {
    std::function<QString(const QString& section, const QString& key)> read;
    std::function<void(const QString& section, const QString& key, const QString& value)> write;
    std::function<void(const QString& section)> erase;

    template <typename Ini>
    static IniAccess of(Ini& ini) {
        return IniAccess{
            [&ini](const QString& s, const QString& k) { return ini.readString(s, k, QString()); },
            [&ini](const QString& s, const QString& k, const QString& v) { ini.writeString(s, k, v); },
            [&ini](const QString& s) { ini.eraseSection(s); }};
    }
};

template <typename Ini>
concept IniLike = requires(Ini& ini, const QString& s) {
    { ini.readString(s, s, s) } -> std::convertible_to<QString>;
    ini.writeString(s, s, s);
    ini.eraseSection(s);
};

class TFenstList {
public:
    static constexpr int MinCapacity = 1;
    static constexpr int MaxCapacity = 100;

    // An empty list, capacity 10, no menu, no callback.
    TFenstList();
    ~TFenstList();
    TFenstList(const TFenstList&) = delete;
    TFenstList& operator=(const TFenstList&) = delete;

    // Called with the attached menu and the chosen name.
    std::function<void(QMenu* menu, const QString& name)> OnSelect;

    int Capacity() const { return capacity_; }
    const QStringList& Names() const { return names_; }
    int Count() const { return int(names_.size()); }
    // Index of a name compared without regard to case; -1 when absent.
    int IndexOf(const QString& name) const;
    QMenu* MenuItem() const { return menu_; }
    int BaseCount() const { return baseCount_; }

    // Detaches a previous menu (its list entries removed), attaches this one and mirrors the
    // names into it after the entries it already has.
    void AttachMenu(QMenu* menu);
    // 1..100 becomes the capacity and the oldest names beyond it are dropped; any other value
    // is ignored. The menu is not rebuilt.
    void SetCapacity(int capacity);
    // Trimmed; an equal name goes, the name comes first, the list is cut to its capacity and
    // the menu rebuilt. An empty name is entered too.
    void AddName(const QString& name);
    // Removes an equal name (not trimmed) and rebuilds the menu.
    void RemoveName(const QString& name);
    // Removes all names and the menu entries the list had added.
    void ClearAll();
    // Erases the section, then writes Fenst0, Fenst1, ... in list order.
    void SaveToIni(const IniAccess& ini, const QString& section) const;
    // Empties the list and reads Fenst0 .. Fenst<capacity - 1>; empty values are skipped.
    // The menu is not rebuilt.
    void LoadFromIni(const IniAccess& ini, const QString& section);
    template <IniLike Ini>
    void SaveToIni(Ini& ini, const QString& section) const { SaveToIni(IniAccess::of(ini), section); }
    template <IniLike Ini>
    void LoadFromIni(Ini& ini, const QString& section) { LoadFromIni(IniAccess::of(ini), section); }
    // Removes the menu's entries beyond its base count.
    void ClearMenu();
    // A separator and one entry per name (when a menu is attached and the list is not empty).
    void RebuildMenu();
    // Hands the entry's name and the menu to OnSelect.
    void MenuItemClick(QAction* entry);

private:
    QStringList names_;
    int capacity_ = 10;
    QPointer<QMenu> menu_;
    int baseCount_ = 0;
};
