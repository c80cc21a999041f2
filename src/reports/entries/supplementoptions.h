#pragma once
// Component names of the options that the person supplements and the kinship words read
// (each the name of the control holding the option, and its ini key).

#include "reports/output/reportoptions.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourceoptions.h"
#include "settings/optionids.h"

#include <QString>

namespace reports::options {

inline const QString mEMemo = QStringLiteral("mEMemo");          // "Ehen-Memo": marriage notes in the supplements
inline const QString wwwGrp = QStringLiteral("wwwGrp");          // web links of the media: 0 "keine", 1 "nur X-markierte", 2 "alle"
using settings::options::BildGrp;                                  // pictures of the media, same items
inline const QString DokGrp = QStringLiteral("DokGrp");          // documents of the media, same items
inline const QString mQBild = QStringLiteral("mQBild");          // "bildhafte Quellen aus Quellenzeile"
inline const QString mLastChg = QStringLiteral("mLastChg");      // "Letzte Änderung": line of the last change
inline const QString mVerw = QStringLiteral("mVerw");            // "Verwandtschaften": kinship of partners in marriage texts
inline const QString mbekVerw = QStringLiteral("mbekVerw");      // "eingeschränkte Bezeichnungen": only the named kinship words
inline const QString mKTabMemo = QStringLiteral("TFAbfr.mKTabMemo");    // query window "MemoText der Abfrage": memo of the result row
inline const QString mVorlauffett = QStringLiteral("TFAbfr.mVorlauffett");  // query window "fett": lead paragraph in bold
inline const QString mFolgeVerw = QStringLiteral("TFAbfr.mFolgeVerw");  // query window "Folge-Verwandtschaft": kinship to the persons before

// The items of wwwGrp, BildGrp, AVGrp and DokGrp.
namespace mediachoice {
inline constexpr int None = 0;
inline constexpr int Marked = 1;
inline constexpr int All = 2;
}  // namespace mediachoice

}  // namespace reports::options
