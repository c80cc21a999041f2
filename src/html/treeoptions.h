#pragma once
// The option names the tree pages, graphic tables and their sets read (settings dialog and
// export window), spelled once.

#include <QString>

namespace html::treeopt {

// ---- settings dialog
inline const QString mHtmB_farb = QStringLiteral("mHtmB_farb");    // "Linien farbig"
inline const QString mHtmAT_mBer = QStringLiteral("mHtmAT_mBer");  // "Beruf und Orte" in table cells
inline const QString mHATeinr = QStringLiteral("mHATeinr");        // "eingerückt"
inline const QString mFillFarb = QStringLiteral("mFillFarb");      // "AT-Füllfarbe"
inline const QString BmCtr = QStringLiteral("BmCtr");              // "Max. Anzahl Zweige:"
inline const QString mPGeschw = QStringLiteral("mPGeschw");        // "Proband+Geschwister"
inline const QString Zverh = QStringLiteral("Zverh");              // the marriage sign
inline const QString AlbumCss = QStringLiteral("AlbumCss");        // style sheet of the main window's pages
inline const QString HtmAT_maxGen = QStringLiteral("HtmAT_maxGen");
inline const QString HtmATSatz_maxGen = QStringLiteral("HtmATSatz_maxGen");
inline const QString HtmNF_maxGen = QStringLiteral("HtmNF_maxGen");
inline const QString HtmNFSatz_maxGen = QStringLiteral("HtmNFSatz_maxGen");

// ---- export window
inline const QString mGlw = QStringLiteral("mGlw");          // develop repeated persons again
inline const QString NFBSatz = QStringLiteral("NFBSatz");    // descendant trees "als Satz"
inline const QString CssEdit = QStringLiteral("CssEdit");    // the site's style sheet
inline const QString mZMark = QStringLiteral("mZMark");      // jump-target marking
inline const QString ATbaumTab = QStringLiteral("ATbaumTab");
inline const QString NFbaumTab = QStringLiteral("NFbaumTab");
inline const QString ATgrafTab = QStringLiteral("ATgrafTab");
inline const QString NFgrafTab = QStringLiteral("NFgrafTab");
inline const QString ALgrafTab = QStringLiteral("ALgrafTab");  // the descent lines' table
inline const QString GrafVerz = QStringLiteral("GrafVerz");    // a folder of charts to include
inline const QString ATgrCtr = QStringLiteral("ATgrCtr");
inline const QString NFgrCtr = QStringLiteral("NFgrCtr");

}  // namespace html::treeopt
