#pragma once
// Options of the settings dialog the raster map reads, by their component names.

#include <QString>

namespace maps::options {
inline const QString MapEdit = QStringLiteral("MapEdit");    // "Karten": the maps folder
inline const QString HintBox = QStringLiteral("HintBox");    // "Kurzhinweise anzeigen": the name hints may be shown
inline const QString mUniqFil = QStringLiteral("mUniqFil");  // "Datei-Vorschläge eindeutig": propose free file names
}  // namespace maps::options
