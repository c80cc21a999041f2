#pragma once
// Component names of the settings options that the whole entries of ancestor and clan lists
// read beyond those of the phrases and blocks they compose. Each constant is the name of the
// settings dialog's control that holds the option and its key in the settings files.

#include <QString>

namespace reports::options::ancestor {

inline const QString mKekNrn = QStringLiteral("mKekNrn");    // "weit. Kekule-Nrn.": the line of further Kekule numbers
inline const QString mInxRedu = QStringLiteral("mInxRedu");  // "reduziert": clan entries index only the headline's name

}  // namespace reports::options::ancestor
