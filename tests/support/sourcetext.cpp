/*
 * Collects the checkout's sources and blanks out what is not code, so that a text search over the
 * result hits only code. programSources returns the files unchanged; a caller passes each text
 * through codeOnly, which scans it once from left to right. Characters are replaced one for one in
 * a copy, so offsets and line numbers still match the input.
 */
#include "support/sourcetext.h"

#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace testsupport {

QString codeOnly(const QString& text) {
    QString out = text;
    const qsizetype n = text.size();
    // The check against n is needed because an escape at the very end of the text can carry the
    // end of a literal past it.
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n') out[k] = u' ';
    };
    // Whether the word that ends before `at` is an encoding prefix of a literal (u'x', L"x").
    auto literalPrefix = [&](qsizetype at) {
        qsizetype from = at;
        while (from > 0 && (text[from - 1].isLetterOrNumber() || text[from - 1] == u'_')) --from;
        const QStringView word = QStringView(text).mid(from, at - from);
        return word == u"u" || word == u"U" || word == u"L" || word == u"u8";
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            blank(i, stop);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == u'R' && next == u'"') {
            const qsizetype open = text.indexOf(u'(', i + 2);
            // A raw string ends only at its own delimiter: R"x(a)x" is closed by )x", and quotes
            // or backslashes before that have no effect.
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = open < 0 ? -1 : text.indexOf(close, open);
            const qsizetype stop = end < 0 ? n : end + close.size();
            blank(i + 1, stop);
            i = stop;
        } else if (c == u'"' ||
                   (c == u'\'' && !(i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == u'_') && !literalPrefix(i)))) {
            // A quote after a digit or letter is a digit separator (1'000), not a literal,
            // unless that word is a literal's prefix (u'{').
            qsizetype k = i + 1;
            while (k < n && text[k] != c && text[k] != u'\n') k += text[k] == u'\\' ? 2 : 1;
            // An escape was skipped as two characters, so an escaped quote does not end the
            // literal. A plain line break does, which keeps an unclosed quote from blanking the
            // following lines.
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

QList<std::pair<QString, QString>> programSources(const QStringList& nameFilters) {
    const QString root = QDir::cleanPath(sourceDataDir() + QStringLiteral("/.."));
    QList<std::pair<QString, QString>> files;
    QDirIterator it(root + QStringLiteral("/src"), nameFilters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        files.append({QDir(root).relativeFilePath(path), QString::fromUtf8(f.readAll())});
    }
    // QDirIterator promises no order; sorting by path makes the result the same on every machine.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return files;
}

}  // namespace testsupport
