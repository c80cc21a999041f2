#pragma once
// Component names of the settings options that the connected-person texts read beside the
// shared report options. Each constant is the name of the settings dialog's control that
// holds the option and its key in the settings files. They live in a namespace of their own,
// so a file that includes the other option headers too never sees a name twice.

#include <QString>

namespace reports::options::connected {

inline const QString mVPMemo = QStringLiteral("mVPMemo");  // connected persons "mit Memo": the link's memo follows
inline const QString Zverh = QStringLiteral("Zverh");      // sign of a marriage ("oo")
inline const QString Zunehel = QStringLiteral("Zunehel");  // sign of an unmarried union ("o-o")
inline const QString Zschei = QStringLiteral("Zschei");    // sign of a divorce or separation ("o|o")
inline const QString KindGrp = QStringLiteral("KindGrp");  // "Kinder": 0 "aus Datenbank", 1 "aus Ehen-Memo" (the marriage text names the partner)
inline const QString mEmit = QStringLiteral("mEmit");      // "' mit ' Partner": " mit " or " von " before a partner named by the marriage text
inline const QString mEBeruf = QStringLiteral("mEBeruf");  // "Beruf des Partners": spouses named with their occupation

}  // namespace reports::options::connected
