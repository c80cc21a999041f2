#pragma once
// Component names of the settings options that the marriage, partner and children texts of
// report entries read. Each constant is the name of the settings dialog's control that holds
// the option and its key in the settings files. They live in a namespace of their own, so a
// file that includes the other option headers too never sees a name twice.

#include "settings/optionids.h"

#include <QString>

namespace reports::options::marriage {

inline const QString Zverh = QStringLiteral("Zverh");          // sign of a marriage ("oo")
inline const QString Zunehel = QStringLiteral("Zunehel");      // sign of an unmarried union ("o-o")
inline const QString Zschei = QStringLiteral("Zschei");        // sign of a divorce or separation
inline const QString mgLeer = QStringLiteral("mgLeer");        // "gesch. Leerz.": protected blanks
using settings::options::KindGrp;  // "Kinder": 0 "aus Datenbank", 1 "aus Ehen-Memo"
inline const QString KindBox = QStringLiteral("KindBox");      // amount per child: 0 "keine" ... 2 "mit Ehen", 3 "erweitert", 4 "+ Personen-Memo", 5 "+ Memo-Bilder"
inline const QString KdSelGrp = QStringLiteral("KdSelGrp");    // clan lists: 0 "alle", 1 "nur bei 1. Auftreten", 2 "nur beim Vater", 3 "nur bei der Mutter"
using settings::options::LayoutGrp;  // "Layout-Stil": 0 "übersichtlich" (line break after a child's name), 1 "fließend"
inline const QString mEmit = QStringLiteral("mEmit");          // "' mit ' Partner": " mit " or " von " before the partner
inline const QString mEBeruf = QStringLiteral("mEBeruf");      // "Beruf des Partners": the partner's headline with occupation
inline const QString PartBox = QStringLiteral("PartBox");      // "Partner": 0 "minimal", 1 "Geburts- und Sterbedaten", 2 "erweitert", 3 "+ Personen-Memo", 4 "+ Memo-Bilder"
inline const QString mEText = QStringLiteral("mEText");        // "Ehetext": the marriage text after a known partner
inline const QString mPElt = QStringLiteral("mPElt");          // "Eltern des Partners"
inline const QString mPatF = QStringLiteral("mPatF");          // "Patenfeld": the godparent text field
inline const QString mPMemo = QStringLiteral("mPMemo");        // "Personen-Memo" of children and partners
inline const QString mAbk = QStringLiteral("mAbk");            // family book "verwenden": abbreviations

}  // namespace reports::options::marriage
