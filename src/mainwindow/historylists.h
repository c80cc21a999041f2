#pragma once
// The main window's three recent-item lists (persons shown, open tool windows, databases),
// kept as bounded name lists mirrored into menus.

#include <QString>
#include <QStringList>

class TFenstList;
class TFormA;

namespace history {

// Creates PersonHistory (capacity 10), WindowList (12) and DatabaseList (10) with their
// click handlers.
void create(TFormA& form);
void destroy(TFormA& form);

void add(TFenstList* list, const QString& name);
void remove(TFenstList* list, const QString& name);
void clear(TFenstList* list);
QStringList names(const TFenstList* list);
void save(TFenstList* list, const QString& iniPath, const QString& section);

}  // namespace history
