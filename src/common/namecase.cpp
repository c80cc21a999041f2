#include "common/namecase.h"

#include "common/textroutines.h"

namespace {

bool isNameLetter(QChar c) {
    // The code page's letters; beyond it whatever Unicode calls a letter, so that a name
    // with "Š" or "Ł" is not capitalised in its middle.
    return IsLetter(c) || (c.unicode() > 0xFF && c.isLetter());
}

QChar upperChar(QChar c) {
    const QChar u = c.toUpper();
    return u.isNull() ? c : u;
}

QString mixedWord(const QString& word, const QStringList& smallWords) {
    if (word.trimmed().isEmpty() || IsRomanNumeral(word))
        return word;
    QString w = word;
    for (QChar& c : w)
        c = c.toLower();
    w[0] = upperChar(w[0]);
    for (int i = 2; i < w.size(); ++i) {
        if (!isNameLetter(w[i - 1]))
            w[i] = upperChar(w[i]);
    }
    const QString bare = w.trimmed();
    for (const QString& small : smallWords) {
        if (!small.isEmpty() && bare.compare(small.trimmed(), Qt::CaseInsensitive) == 0) {
            const int at = w.indexOf(bare);
            w[at] = w[at].toLower();
            break;
        }
    }
    if (w.startsWith(QLatin1String("Nn"))) {
        w[1] = QLatin1Char('N');
        if (w.size() > 2)
            w[2] = upperChar(w[2]);
    }
    return w;
}

}  // namespace

QString MixedCaseName(const QString& text, const QStringList& smallWords) {
    QString result;
    result.reserve(text.size());
    int start = 0;
    while (start < text.size()) {
        int blank = text.indexOf(QLatin1Char(' '), start);
        const int end = blank < 0 ? text.size() : blank + 1;
        result += mixedWord(text.mid(start, end - start), smallWords);
        start = end;
    }
    return result;
}

QString UpperCaseName(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = upperChar(c);
    return result;
}
