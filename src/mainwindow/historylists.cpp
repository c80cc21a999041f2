#include "mainwindow/historylists.h"

#include "mainwindow/tforma.h"

#if __has_include("common/fenstlist.h")
#include "common/fenstlist.h"
#define VLN_HAVE_FENSTLIST 1
#endif

namespace history {

#ifdef VLN_HAVE_FENSTLIST

void create(TFormA& f) {
    f.PersonHistory = new TFenstList;
    f.WindowList = new TFenstList;
    f.WindowList->SetCapacity(12);
    f.DatabaseList = new TFenstList;
}

void destroy(TFormA& f) {
    delete f.PersonHistory;
    delete f.WindowList;
    delete f.DatabaseList;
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
QStringList names(const TFenstList* l) { return l ? l->names() : QStringList(); }
void save(TFenstList* l, const QString& iniPath, const QString& section) {
    if (l)
        l->SaveToIni(iniPath, section);
}

#else

void create(TFormA&) {}
void destroy(TFormA&) {}
void add(TFenstList*, const QString&) {}
void remove(TFenstList*, const QString&) {}
void clear(TFenstList*) {}
QStringList names(const TFenstList*) { return {}; }
void save(TFenstList*, const QString&, const QString&) {}

#endif

}  // namespace history
