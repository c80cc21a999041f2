#pragma once
// The option names the tree pages, graphic tables and their sets read (settings dialog and
// export window), spelled once.

#include "settings/optionids.h"

#include <QString>

namespace html::treeopt {

// ---- settings dialog
using settings::options::mHtmB_farb;  // "Linien farbig"
using settings::options::mHtmAT_mBer;  // "Beruf und Orte" in table cells
using settings::options::mHATeinr;  // "eingerückt"
using settings::options::mFillFarb;  // "AT-Füllfarbe"
using settings::options::BmCtr;  // "Max. Anzahl Zweige:"
using settings::options::mPGeschw;  // "Proband+Geschwister"
using settings::options::Zverh;  // the marriage sign
using settings::options::AlbumCss;  // style sheet of the main window's pages
using settings::options::HtmAT_maxGen;
using settings::options::HtmATSatz_maxGen;
using settings::options::HtmNF_maxGen;
using settings::options::HtmNFSatz_maxGen;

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
