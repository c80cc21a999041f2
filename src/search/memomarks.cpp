/*
 * Builds the new text for the memo editor's marks and source entries, and tests whether a source
 * file may be linked. The three functions are independent, keep no state and return their result,
 * leaving the text they are given unchanged.
 */
#include "search/memomarks.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"

#include <QDir>
#include <QFileInfo>

namespace search {

QString FormatMemoSelection(int tag, const QString& s) {
    switch (tag) {
    case 1: return QStringLiteral("{\\ul ") + s + u'}';
    case 2: return QStringLiteral("{\\b ") + s + u'}';
    case 3: return QStringLiteral("{\\i ") + s + u'}';
    case 4: return QStringLiteral("{\\v ") + s + u'}';
    case 5: return s + HalfLineMark;
    case 6: return QStringLiteral("/*") + s + QStringLiteral("*/");
    case 7: {
        QString plain = s;
        RemoveRtfControlWords(plain);
        plain.remove(u'{');
        plain.remove(u'}');
        return plain;
    }
    case 8: {
        const QChar degree(0x00B0);
        QString inner = s;
        // A blank keeps a slash or degree sign of the selection apart from the mark's own: "/a"
        // becomes "/° /a°/".
        if (inner.startsWith(u'/') || inner.startsWith(degree))
            inner.prepend(u' ');
        if (inner.endsWith(u'/') || inner.endsWith(degree))
            inner.append(u' ');
        return QStringLiteral("/") + degree + inner + degree + u'/';
    }
    default: return s;
    }
}

QString InsertSourceEntry(const QString& text, int caret, const QString& x, int* caretAfter) {
    const QString token = SlashTokenAt(text, caret + 1);
    QString result = text;
    // The caret is brought into the text's range, so the insertion cannot fall outside it.
    int at = qBound(0, caret, int(text.size()));
    QString piece;
    if (token.startsWith(QLatin1String("$ ")) && token.size() > 2) {
        const QString word = token.mid(2);
        const qsizetype first = text.indexOf(word);
        // With the token "$ 12" in "/$ 12/" the word starts at 3, so at becomes 5. The closing
        // slash stands there, and the result is "/$ 12 x/". A word that is not found leaves the
        // caret position in use.
        at = first < 0 ? at : int(first + word.size());
        if (at > 0 && text.at(at - 1) == u'/')
            piece = x + u' ';
        else if (at < text.size() && text.at(at) == u'/')
            piece = u' ' + x;
        else
            piece = u' ' + x + u' ';
    } else {
        piece = QStringLiteral(" /") + x + QStringLiteral("/ ");
    }
    result.insert(at, piece);
    if (caretAfter)
        *caretAfter = at + int(piece.size());
    return result;
}

QString SourceFileProblem(const QString& path, const QString& documentFolder) {
    const QString folder = QDir::cleanPath(documentFolder).toUpper();
    const QString file = QDir::cleanPath(path).toUpper();
    // The added slash keeps a sibling folder out: "/docs2/a.txt" does not lie in "/docs". Cleaning
    // the paths first resolves "..", and upper case makes the comparison ignore letter case.
    if (folder.isEmpty() || !file.startsWith(folder + u'/'))
        return QStringLiteral("Sie dürfen nicht das Hauptverzeichnis wechseln!");
    const QFileInfo info(path);
    if (info.fileName().contains(u' '))
        return QStringLiteral("Der Name einer Dokumentendatei darf keine Leerzeichen enthalten!");
    const QString base = info.completeBaseName();
    // Starts as false for an empty base name, which would otherwise pass as digits only.
    // "2024.txt" is refused, "2024a.txt" is accepted.
    bool digitsOnly = !base.isEmpty();
    for (const QChar ch : base)
        digitsOnly = digitsOnly && ch.isDigit();
    if (digitsOnly)
        return QStringLiteral("Der Name einer Dokumentendatei muss mindestens 1 Buchstaben enthalten!");
    return QString();
}

}  // namespace search
