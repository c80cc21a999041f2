/*
 * Creates and frees the main form's three name lists, sends a click on an entry to the form's
 * handler for that list, and offers list operations that accept a null list.
 */
#include "mainwindow/historylists.h"

#include "commonwin/fenstlist.h"

#include <QMenu>
#include "mainwindow/tforma.h"
#include "settings/inifile.h"

namespace history {

void create(TFormA& f) {
    f.PersonHistory = new TFenstList;
    f.WindowList = new TFenstList;
    f.WindowList->SetCapacity(12);
    f.DatabaseList = new TFenstList;
    // The handlers keep this plain pointer, so the lists must not be used once the form is gone.
    TFormA* form = &f;
    f.PersonHistory->OnSelect = [form](QMenu*, const QString& name) { form->PersMenuClick(name); };
    f.WindowList->OnSelect = [form](QMenu*, const QString& name) { form->FenstMenuClick(name); };
    f.DatabaseList->OnSelect = [form](QMenu*, const QString& name) { form->DBMenuClick(name); };
}

void destroy(TFormA& f) {
    delete f.PersonHistory;
    delete f.WindowList;
    delete f.DatabaseList;
    // With the pointers cleared, later calls of the functions below do nothing for these lists,
    // and a second destroy does no harm.
    f.PersonHistory = f.WindowList = f.DatabaseList = nullptr;
}

void add(TFenstList* l, const QString& name) {
    if (l)
        l->AddName(name);
}

void remove(TFenstList* l, const QString& name) {
    if (l)
        l->RemoveName(name);
}

void clear(TFenstList* l) {
    if (l)
        l->ClearAll();
}

QStringList names(const TFenstList* l) { return l ? l->Names() : QStringList(); }

void save(TFenstList* l, const QString& iniPath, const QString& section) {
    if (!l)
        return;
    // Opened on the existing path, so that the list goes into its own section.
    settings::IniFile ini(iniPath);
    l->SaveToIni(ini, section);
    ini.trySave();
}

}  // namespace history
