/*
 * Keeps names_ as the master copy and treats the tail of the attached menu as its mirror.
 * baseCount_, taken when a menu is attached, divides the menu's own entries from those of the
 * list. Adding or removing a name changes names_ first, then strips that tail and builds it again.
 * SetCapacity and LoadFromIni touch the names alone, so the menu shows their effect after
 * ClearMenu and RebuildMenu. A click runs through MenuItemClick to OnSelect.
 */
#include "commonwin/fenstlist.h"

#include <QAction>
#include <QMenu>

namespace {
const char* const kNameProperty = "fenstListName";
}

TFenstList::TFenstList() = default;

TFenstList::~TFenstList() { ClearMenu(); }

int TFenstList::IndexOf(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFenstList::AttachMenu(QMenu* menu) {
    // The old menu is stripped while baseCount_ still holds its count; the next lines overwrite
    // it.
    if (menu_ && menu_ != menu)
        ClearMenu();
    menu_ = menu;
    baseCount_ = menu ? int(menu->actions().size()) : 0;
    RebuildMenu();
}

void TFenstList::SetCapacity(int capacity) {
    if (capacity < MinCapacity || capacity > MaxCapacity)
        return;
    capacity_ = capacity;
    while (names_.size() > capacity_)
        names_.removeLast();
}

void TFenstList::AddName(const QString& name) {
    const QString trimmed = name.trimmed();
    int index;
    // A loop, because LoadFromIni takes over equal names unchecked. With A, B, C in the list,
    // adding "b" gives b, A, C.
    while ((index = IndexOf(trimmed)) >= 0)
        names_.removeAt(index);
    names_.prepend(trimmed);
    while (names_.size() > capacity_)
        names_.removeLast();
    // RebuildMenu just appends, so the old tail must go first.
    ClearMenu();
    RebuildMenu();
}

void TFenstList::RemoveName(const QString& name) {
    int index;
    while ((index = IndexOf(name)) >= 0)
        names_.removeAt(index);
    ClearMenu();
    RebuildMenu();
}

void TFenstList::ClearAll() {
    names_.clear();
    ClearMenu();
}

void TFenstList::SaveToIni(const IniAccess& ini, const QString& section) const {
    // Without erasing, a list that became shorter would leave its old higher keys behind.
    if (ini.erase)
        ini.erase(section);
    if (!ini.write)
        return;
    for (int i = 0; i < names_.size(); ++i)
        ini.write(section, QStringLiteral("Fenst") + QString::number(i), names_.at(i));
}

void TFenstList::LoadFromIni(const IniAccess& ini, const QString& section) {
    names_.clear();
    if (!ini.read)
        return;
    for (int i = 0; i < capacity_; ++i) {
        const QString value = ini.read(section, QStringLiteral("Fenst") + QString::number(i));
        if (!value.isEmpty())
            names_.append(value);
    }
}

void TFenstList::ClearMenu() {
    if (!menu_)
        return;
    while (menu_->actions().size() > baseCount_) {
        QAction* last = menu_->actions().last();
        menu_->removeAction(last);
        // The entry may be the one whose click is being handled right now.
        if (last->parent() == menu_)
            last->deleteLater();
    }
}

void TFenstList::RebuildMenu() {
    if (!menu_ || names_.isEmpty())
        return;
    menu_->addSeparator();
    for (const QString& name : names_) {
        // "&" would turn the next letter into an accelerator; "&&" shows it as it is.
        QString caption = name;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = menu_->addAction(caption);
        entry->setEnabled(true);
        entry->setCheckable(false);
        entry->setShortcut(QKeySequence());
        // The caption of "A&B" is "A&&B"; the property keeps the plain name for OnSelect.
        entry->setProperty(kNameProperty, name);
        QObject::connect(entry, &QAction::triggered, entry, [this, entry] { MenuItemClick(entry); });
    }
}

void TFenstList::MenuItemClick(QAction* entry) {
    if (!OnSelect || !entry)
        return;
    // The stored name is passed as it is; only an entry without one falls back to its
    // caption, whose accelerator marks are removed.
    const QVariant stored = entry->property(kNameProperty);
    QString name = stored.isValid() ? stored.toString() : entry->text();
    if (!stored.isValid())
        name.remove(QLatin1Char('&'));
    OnSelect(menu_, name);
}
