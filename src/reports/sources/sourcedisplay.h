#pragma once
// What the document window shows for the source reference at the caret of a text: the
// entry of a source file with its caption, history label and diagnostic line, or the
// instruction to show a plain key in the lookup window or to open a web address. The
// window itself (history, recent documents) only applies the result.

#include "reports/sources/sourcefile.h"

#include <QString>

namespace reports::sources {

struct SourceEntryDisplay {
    enum class Kind {
        Nothing,      // no reference at the caret
        FileEntry,    // an entry of a source file: caption, label, memo text
        CannotOpen,   // the key's source file cannot be opened: message
        LookupKey,    // a plain key for the lookup window
        WebAddress,   // a web address to open
    };
    Kind kind = Kind::Nothing;
    QString key;
    QString entry;
    bool squareBrackets = false;
    bool fromCopy = false;
    QString caption;     // "Eintrag aus Sonderdatei" or "Eintrag aus Quellen-Datei"
    QString label;       // " KB(12) ": the history label
    QString shownLabel;  // the label, with " (Kopie)" when a working copy was read
    QString memoText;    // the entry as plain text and a line of 75 hyphens
    QString diagnostic;  // "cnt=" blocks " snumb=" marker position
    QString message;     // the warning of CannotOpen
    QString entryRtf;    // the entry as RTF (for the word-processor search)
    QString fileName;    // the source file the entry was read from
    int blockCount = 0;
    int markerPosition = -1;
};

// The reference at the 1-based caret position of `text` (which holds "$" and references),
// after cutting at " &" when asked.
SourceEntryDisplay ShowSourceEntryText(const SourceFolders& folders, const QString& text, int caretPos,
                                       bool cutAtAmpersand, int sourceScope = 0);

}  // namespace reports::sources
