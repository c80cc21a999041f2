#include "commonwin/statustext.h"

#include <QFontMetrics>

#include <algorithm>

QString fitStatusText(const QString& text, const QFontMetrics& metrics, int room) {
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    // The folder of a path in the text: from the start of the word that holds the first
    // separator to the last separator (folders may hold blanks; the file's name follows).
    const auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isSeparator(text.at(i))) {
            if (first < 0) first = i;
            last = i;
        }
    if (first >= 0) {
        while (first > 0 && !text.at(first - 1).isSpace()) --first;
        const QString before = text.left(first);
        const QString folder = text.mid(first, last + 1 - first);
        const QString after = text.mid(last + 1);
        const int folderRoom = room - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
        const QString shortFolder = metrics.elidedText(folder, Qt::ElideMiddle, folderRoom);
        // A shortened folder that still ends in its separator keeps the path readable as one.
        if (folderRoom > 0 && !shortFolder.isEmpty() && isSeparator(shortFolder.back()))
            return before + shortFolder + after;
        return metrics.elidedText(before + QStringLiteral("…/") + after, Qt::ElideRight, room);
    }
    return metrics.elidedText(text, Qt::ElideRight, room);
}
