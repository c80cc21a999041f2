#pragma once
// A window's size and place in its settings file: the keys Width, Height, Left and Top of one
// section, as the windows with a settings file of their own keep them.

#include <QPoint>
#include <QString>

class QWidget;

namespace settings {

class IniFile;

// Sizes the window as stored (550 x 550 without an entry, never below its minimum size) and
// moves it to the stored place, or to `defaultPlace` without one.
void ReadWindowPlace(const IniFile& ini, const QString& section, QWidget& window, QPoint defaultPlace);
// Stores the window's size and the place of its frame.
void WriteWindowPlace(IniFile& ini, const QString& section, const QWidget& window);

}  // namespace settings
