#pragma once
// Ids of the options on the settings dialog's page "Verschiedenes" (TabSheet5), in the order of
// the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString ATSch = QStringLiteral("ATSch");
inline const QString Gen1ctr = QStringLiteral("Gen1ctr");  // "Blutsverwandtschaft": blood generations
inline const QString Gen2ctr = QStringLiteral("Gen2ctr");  // "Schwägerschaft": in-law generations
inline const QString AlbumCss = QStringLiteral("AlbumCss");  // style sheet of the main window's pages
inline const QString mHtmAT_mBer = QStringLiteral("mHtmAT_mBer");  // "Beruf und Orte" in table cells
inline const QString mHtmAT_mRel = QStringLiteral("mHtmAT_mRel");  // "Religion" in "HTML-ATafel:"
inline const QString mHATeinr = QStringLiteral("mHATeinr");  // "eingerückt"
inline const QString mFillFarb = QStringLiteral("mFillFarb");  // "AT-Füllfarbe"
inline const QString mHtmBm_mBer = QStringLiteral("mHtmBm_mBer");  // "Beruf" in "HTML-Bäume:"
inline const QString mHtmB_mRel = QStringLiteral("mHtmB_mRel");  // "Religion" in "HTML-Bäume:"
inline const QString mHtmB_farb = QStringLiteral("mHtmB_farb");  // "Linien farbig"
inline const QString BmCtr = QStringLiteral("BmCtr");  // "Max. Anzahl Zweige:"
inline const QString mVorspann = QStringLiteral("mVorspann");  // "einfügen ab Kek-Nr.:": the lead-in is written
inline const QString aKekEdit = QStringLiteral("aKekEdit");  // the smallest Kekule number shown ("1" to "64")
inline const QString mMfAbst = QStringLiteral("mMfAbst");  // "Mehrfach-Abstammung berücksichtigen"
inline const QString VorSpCtr = QStringLiteral("VorSpCtr");  // "Anzahl Blöcke maximal:" (1 to 99)
inline const QString mGenReg = QStringLiteral("mGenReg");  // "Generations-Register"
inline const QString geonameid = QStringLiteral("geonameid");  // label "GeoNamesId:" in "GeoNames:"
inline const QString geonUserID = QStringLiteral("geonUserID");  // label "BenutzerName:" in "GeoNames:"
inline const QString mGMapStd = QStringLiteral("mGMapStd");  // web-map markers "Standard" (else "Scheibe")
inline const QString mGMapSch = QStringLiteral("mGMapSch");  // "Scheibe" in "GoogleMaps-Marker:"

}  // namespace settings::options
