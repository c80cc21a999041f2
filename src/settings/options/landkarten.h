#pragma once
// Ids of the options on the settings dialog's page "Landkarten" (TabSheet9), in the order of the
// option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control that
// shows the option, as a rule also its key in the settings files; code outside src/settings names
// an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString SrcList = QStringLiteral("SrcList");  // "Vorhanden"
// The maps chosen for output ("Ausgewählt").
inline const QString DstList = QStringLiteral("DstList");
inline const QString MapBox = QStringLiteral("MapBox");  // label "Internet-Landkarten-Service:"
inline const QString MapXctr = QStringLiteral("MapXctr");  // label "Zoom:" in "MapQuest"
inline const QString LinkIdEdit = QStringLiteral("LinkIdEdit");  // label "Link-ID:" in "Link2Map24"
inline const QString Map24ctr = QStringLiteral("Map24ctr");  // label "Breite:" in "Link2Map24"
inline const QString MMCtr = QStringLiteral("MMCtr");
inline const QString OSMctr = QStringLiteral("OSMctr");
inline const QString GMctr = QStringLiteral("GMctr");
inline const QString GMbild = QStringLiteral("GMbild");  // label "Bild:" in "Google Maps"
inline const QString jKoord = QStringLiteral("jKoord");  // "Koord." in "Google Maps"
inline const QString AcMCtr = QStringLiteral("AcMCtr");
inline const QString AcMBild = QStringLiteral("AcMBild");
inline const QString mAcMMarker = QStringLiteral("mAcMMarker");  // "Marker" in "ACME Mapper"
inline const QString WMctr = QStringLiteral("WMctr");
inline const QString WMBild = QStringLiteral("WMBild");

}  // namespace settings::options
