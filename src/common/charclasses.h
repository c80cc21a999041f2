#pragma once
// Character classes and trimming as the stored texts define them (the letter classes are
// those of the text routines: A-Z, a-z and U+00C0..U+00FF without the multiplication and
// division signs). Trimming removes blanks and control characters (everything up to U+0020)
// but never the no-break space, which is a printable character of the code page.

#include "common/textroutines.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <algorithm>

namespace textclass {

inline bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
inline bool isAsciiLower(QChar c) { return c >= u'a' && c <= u'z'; }
inline bool isDigit(QChar c) { return IsDigitChar(c); }
inline bool isUpperLetter(QChar c) { return IsUpperLetter(c); }
inline bool isLowerLetter(QChar c) { return IsLowerLetter(c); }
inline bool isLetter(QChar c) { return IsLetter(c); }
inline bool isLetterOrDigit(QChar c) { return IsLetter(c) || IsDigitChar(c); }

// Blank or control character (what trimming removes).
inline bool isTrimmable(QChar c) { return c.unicode() <= 0x20; }

inline QString trimmed(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isTrimmable(s[b])) ++b;
    while (e > b && isTrimmable(s[e - 1])) --e;
    return s.mid(b, e - b);
}

inline QString trimmedLeft(const QString& s) {
    qsizetype b = 0;
    while (b < s.size() && isTrimmable(s[b])) ++b;
    return s.mid(b);
}

inline QString trimmedRight(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && isTrimmable(s[e - 1])) --e;
    return s.left(e);
}

// Upper case of one character by the code page's rules: a letter keeps its length (ß stays
// ß, unlike the full Unicode mapping to "SS").
inline QChar upperChar(QChar c) {
    if (c.unicode() == 0xDF) return c;
    const QChar u = c.toUpper();
    return u;
}

// Upper case of a text, one character for one character.
inline QString upperText(const QString& s) {
    QString r = s;
    for (qsizetype i = 0; i < r.size(); ++i) r[i] = upperChar(r[i]);
    return r;
}

// Internal markers that never occur in interchange text (Unicode noncharacters). Routines
// that must tell their own markup from user text use them as placeholders.
inline constexpr char16_t kMarkerFirst = 0xFDD0;
inline constexpr char16_t kMarkerLast = 0xFDEF;
inline bool isInternalMarker(QChar c) {
    return c.unicode() >= kMarkerFirst && c.unicode() <= kMarkerLast;
}
inline QString withoutInternalMarkers(const QString& s) {
    // Data text almost never holds one: then the text itself is returned, not a copy.
    const auto first = std::find_if(s.cbegin(), s.cend(), isInternalMarker);
    if (first == s.cend())
        return s;
    QString r;
    r.reserve(s.size());
    r.append(QStringView(s.cbegin(), first));
    for (auto it = first; it != s.cend(); ++it)
        if (!isInternalMarker(*it)) r.append(*it);
    return r;
}

}  // namespace textclass
