#pragma once
// Component names of the settings options that the middle and end parts of a person entry
// read beside the shared report options. Each constant is the name of the settings dialog's
// control that holds the option and its key in the settings files. They live in a namespace
// of their own, so a file that includes the other option headers too never sees a name twice.

#include <QString>

namespace reports::options::entryparts {

inline const QString mHerk = QStringLiteral("mHerk");            // "Herkunft": the origin of the person
inline const QString mVerbP = QStringLiteral("mVerbP");          // connected persons "einfügen", at the end of the entry
inline const QString mPSig = QStringLiteral("mPSig");            // "Signat.": the signature line
inline const QString mVSig = QStringLiteral("mVSig");            // "VSig": the second signature line
inline const QString mStatus = QStringLiteral("mStatus");        // "Status": the research status line
inline const QString mForsch = QStringLiteral("mForsch");        // "Forsch.": the researcher line
inline const QString mPN = QStringLiteral("mPN");                // "PN": the person number after the signatures
inline const QString mPSigAbk = QStringLiteral("mPSigAbk");      // signature "aus Tab.": meanings from the abbreviation table
inline const QString mVSigAbk = QStringLiteral("mVSigAbk");      // second signature "aus Tab."
inline const QString mStatAbk = QStringLiteral("mStatAbk");      // status "aus Tab."
inline const QString mForschAbk = QStringLiteral("mForschAbk");  // researcher "aus Tab."

}  // namespace reports::options::entryparts
