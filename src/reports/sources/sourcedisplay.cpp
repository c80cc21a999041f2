/*
 * Turns the caret position in a text into a result the window can apply: nothing, a key to look
 * up, a web address, or an entry read from a source file. The reference is parsed first, and just
 * a numeric one with a key leads on to ReadSourceEntry, which does the file access.
 */
#include "reports/sources/sourcedisplay.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "reports/sources/sourcenotes.h"

namespace reports::sources {

SourceEntryDisplay ShowSourceEntryText(const SourceFolders& folders, const QString& input, int caretPos,
                                       bool cutAtAmpersand, int sourceScope) {
    SourceEntryDisplay d;
    const QString text = CutAtAmpersand(input, cutAtAmpersand);
    // The caret is checked against the cut text, so a caret behind the cut yields Nothing.
    if (caretPos < 1 || caretPos > text.size()) return d;
    const SourceReferencePart p = ParseSourceReference(text, caretPos);
    if (!p.found) return d;
    d.entry = p.entry;
    d.squareBrackets = p.squareBrackets;
    // Without a key and a number the whole reference serves as the key, and no file is touched.
    if (!(p.numeric && !p.key.isEmpty())) {
        d.key = p.entry;
        d.kind = IsWebAddress(p.entry) ? SourceEntryDisplay::Kind::WebAddress : SourceEntryDisplay::Kind::LookupKey;
        return d;
    }
    d.key = p.key;
    const SourceEntryResult r = ReadSourceEntry(folders, p.key, p.entry, p.squareBrackets, sourceScope);
    if (!r.opened) {
        d.kind = SourceEntryDisplay::Kind::CannotOpen;
        d.message = QStringLiteral("Quellen-Datei kann nicht geöffnet werden: \r\n\r\n") + p.key;
        return d;
    }
    d.kind = SourceEntryDisplay::Kind::FileEntry;
    d.fromCopy = r.fromCopy;
    d.entryRtf = r.text;
    d.fileName = r.fileName;
    d.blockCount = r.blockCount;
    d.markerPosition = r.markerPosition;
    d.caption = IsSpecialSourceKey(p.key) ? QStringLiteral("Eintrag aus Sonderdatei") : QStringLiteral("Eintrag aus Quellen-Datei");
    const QString open = p.squareBrackets ? QStringLiteral("[") : QStringLiteral("(");
    const QString close = p.squareBrackets ? QStringLiteral("]") : QStringLiteral(")");
    d.label = QStringLiteral(" ") + p.key + open + p.entry + close + QStringLiteral(" ");
    d.shownLabel = d.label + (r.fromCopy ? QStringLiteral(" (Kopie)") : QString());
    // A missing entry arrives here too, because the reader returns its red notice as text.
    if (!r.text.isEmpty()) {
        // The 0-based position is shown 1-based, so -1 for no marker appears as snumb=0.
        d.diagnostic = QStringLiteral("cnt=%1 snumb=%2").arg(r.blockCount).arg(r.markerPosition + 1);
        QString rtf = r.text;
        // Raw line breaks mean nothing in RTF; the breaks to keep are \par marks, which the
        // conversion handles.
        rtf.remove(QStringLiteral("\r\n"));
        d.memoText = RtfToPlainText(rtf) + QStringLiteral("\r\n") + QString(75, u'-');
    } else {
        d.diagnostic = QStringLiteral("cnt=%1").arg(r.blockCount);
        d.memoText = QStringLiteral("Eintrag nicht gefunden");
    }
    return d;
}

}  // namespace reports::sources
