#pragma once
// Ids of the options on the settings dialog's page "Verzeichnisse" (TabSheet7), in the order of
// the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString NLad = QStringLiteral("NLad");  // "Nachladetabellen - allgemein"
inline const QString NLOrte = QStringLiteral("NLOrte");  // "Nachladetabellen - Orte"
inline const QString DocEdit = QStringLiteral("DocEdit");  // "Dokumente"
inline const QString JPGEdit = QStringLiteral("JPGEdit");  // "Bilder"
inline const QString MapEdit = QStringLiteral("MapEdit");  // "Karten": the maps folder
// Folders of a database's media, set when the media folders are created: audio files,
// pictures, documents, videos.
inline const QString WAVEdit = QStringLiteral("WAVEdit");
inline const QString AVIEdit = QStringLiteral("AVIEdit");  // "Videos"

}  // namespace settings::options
