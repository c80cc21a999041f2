#pragma once
// The marks the result memo editor's menu puts around a selection or at the caret: RTF
// emphasis, hidden and confidential passages, picture captions and the half-line space,
// and the forms a new source entry takes inside or outside a source token.

#include <QString>

namespace search {

// Menu tags of "Formatierung": 1 underline, 2 bold, 3 italic, 4 hidden, 5 half line (inserted,
// nothing replaced), 6 confidential, 7 remove marks, 8 picture caption.
QString FormatMemoSelection(int tag, const QString& selection);
inline const QString HalfLineMark = QStringLiteral("{\\fs09 \\line }");

// Inserts source entry `x` into `text` with the caret at `caret` (0-based). Inside a source
// token (a word between slashes) the entry goes just after that word's first occurrence:
// x + " " after a "/", " " + x before the closing slash, else " " + x + " "; outside a token
// " /" + x + "/ " at the caret. Answers the new text; `caretAfter` receives the position
// behind the insertion.
QString InsertSourceEntry(const QString& text, int caret, const QString& x, int* caretAfter = nullptr);

// Why a source file cannot be linked (empty when it can): outside the document folder, a
// blank in its name, or a name of digits only.
QString SourceFileProblem(const QString& path, const QString& documentFolder);

}  // namespace search
