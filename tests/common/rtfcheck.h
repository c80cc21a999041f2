#pragma once
// Reads RTF the way a word processor does, to check what a text really turns into: which
// control words it holds and whether its groups balance. Escaped characters ("\\", "\{",
// "\}") are text, not markup.
#include <QString>
#include <QStringList>

namespace rtfcheck {

// The control words of the RTF, in order, without their backslash and parameter.
inline QStringList controlWords(const QString& rtf) {
    QStringList words;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] != u'\\' || i + 1 >= rtf.size()) continue;
        const QChar n = rtf[i + 1];
        if (n == u'\\' || n == u'{' || n == u'}') {
            ++i;  // an escaped character
            continue;
        }
        qsizetype j = i + 1;
        while (j < rtf.size() && ((rtf[j] >= u'a' && rtf[j] <= u'z') || (rtf[j] >= u'A' && rtf[j] <= u'Z'))) ++j;
        if (j > i + 1) words << rtf.mid(i + 1, j - i - 1);
        i = j - 1;
    }
    return words;
}

inline int countControlWord(const QString& rtf, const QString& word) {
    return int(controlWords(rtf).count(word));
}

// True when every group opened is closed and no group closes before it opened.
inline bool groupsBalance(const QString& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'{') ++depth;
        if (c == u'}' && --depth < 0) return false;
    }
    return depth == 0;
}

}  // namespace rtfcheck
