#pragma once
// Ids of the options on the settings dialog's page "Medien" (TabSheet17), in the order of the
// option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control that
// shows the option, as a rule also its key in the settings files; code outside src/settings names
// an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString mBild = QStringLiteral("mBild");  // pictures in memo texts
inline const QString mMemoDoK = QStringLiteral("mMemoDoK");  // "Dokumente" in "aus Memos / Notizen"
inline const QString mMemoAV = QStringLiteral("mMemoAV");  // "Audio/Video-Clips" in memo attachments
// Memo attachments in reports ("aus Memos / Notizen"): web addresses as links ("Internet")
// and other documents ("Dokumente"); pictures of the media table ("aus Medien-Tabelle:":
// 0 "keine", 1 "nur X-markierte", 2 "alle"); "Inhaltsverzeichnis" fields in reports.
inline const QString mMemoWWW = QStringLiteral("mMemoWWW");
inline const QString BildGrp = QStringLiteral("BildGrp");
inline const QString DokGrp = QStringLiteral("DokGrp");  // documents of the media, same items
inline const QString AVGrp = QStringLiteral("AVGrp");  // how audio and video attachments are shown
inline const QString wwwGrp = QStringLiteral("wwwGrp");  // web links of the media: 0 "keine", 1 "nur X-markierte", 2 "alle"
inline const QString mQBild = QStringLiteral("mQBild");  // "bildhafte Quellen aus Quellenzeile"
inline const QString mMedFilesRTF = QStringLiteral("mMedFilesRTF");  // "Mediendateien kopieren" beside the report
inline const QString mAlbBilderRTF = QStringLiteral("mAlbBilderRTF");  // "BilderAlben erstellen "
inline const QString mAbbList = QStringLiteral("mAbbList");  // "Bilder im Anhang" in "Bei RTF-Ausgaben"
// How a picture list file is shown: 0 picture viewer, 1 HTML album, 2 RTF album.
inline const QString AlbumArt = QStringLiteral("AlbumArt");
// The picture albums: kind ("parallel" grid pages, "seriell" slide show, "kombiniert"
// both), which of a combined album leads (0 slide show, 1 grid), the largest picture height
// of the slide show and of the grid pages, the grid's columns and rows, the JPEG comments
// into the album, and the albums' style sheet file.
inline const QString AlbumBox1 = QStringLiteral("AlbumBox1");
inline const QString AlbumBox2 = QStringLiteral("AlbumBox2");
inline const QString mBldKomm = QStringLiteral("mBldKomm");  // "JPG-Kommentar" in "BilderAlben"
inline const QString h1Ctr = QStringLiteral("h1Ctr");
inline const QString h2Ctr = QStringLiteral("h2Ctr");
inline const QString rowCtr = QStringLiteral("rowCtr");
inline const QString colCtr = QStringLiteral("colCtr");
inline const QString mBildBox = QStringLiteral("mBildBox");  // "Bilder als Overlay" in "Anordnung"
inline const QString mNFpic = QStringLiteral("mNFpic");  // "Vorzugsbilder" in "Vorzugsbilder"
inline const QString NFpCtr = QStringLiteral("NFpCtr");  // label "Höhe:" in "Vorzugsbilder"
inline const QString mNFpicOvlay = QStringLiteral("mNFpicOvlay");  // "als Overlay" in "Vorzugsbilder"

}  // namespace settings::options
