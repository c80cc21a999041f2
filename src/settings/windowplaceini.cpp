/*
 * Restores a window's geometry from one ini section and stores it there again.
 */
#include "settings/windowplaceini.h"

#include "settings/inifile.h"

#include <QWidget>

#include <algorithm>

namespace settings {

void ReadWindowPlace(const IniFile& ini, const QString& section, QWidget& window, QPoint defaultPlace) {
    // A stored width of 300 with a minimum width of 400 gives 400.
    window.resize(std::max(ini.readInteger(section, QStringLiteral("Width"), 550), window.minimumWidth()),
                  std::max(ini.readInteger(section, QStringLiteral("Height"), 550), window.minimumHeight()));
    window.move(ini.readInteger(section, QStringLiteral("Left"), defaultPlace.x()),
                ini.readInteger(section, QStringLiteral("Top"), defaultPlace.y()));
}

void WriteWindowPlace(IniFile& ini, const QString& section, const QWidget& window) {
    // Qt's width() and height() exclude the frame while x() and y() include it, which matches what
    // resize() and move() expect, so the window does not drift between runs.
    ini.writeInteger(section, QStringLiteral("Width"), window.width());
    ini.writeInteger(section, QStringLiteral("Height"), window.height());
    ini.writeInteger(section, QStringLiteral("Left"), window.x());
    ini.writeInteger(section, QStringLiteral("Top"), window.y());
}

}  // namespace settings
