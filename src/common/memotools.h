#pragma once
// The text work behind the memo popup and the sources field of the person page: inserting
// source files, source keys, links and web addresses in the memo markup, formatting and
// unmarking a selection, splitting a sources text that is too long for its field into a
// continuation passage of the memo, moving a source reference into a memo by drag and drop,
// finding the continuation passage at the caret, and finding and replacing text. All of it
// works on plain strings, so the windows only show what these routines compute.
//
// Positions here are 0-based caret positions as edit controls count them (the caret before
// the first character is 0), unless a comment says otherwise.

#include <QString>

namespace memotools {

// The text of a memo control with its selection (selStart and selLength as the control
// gives them; selLength 0: the caret at selStart).
struct MemoText {
    QString text;
    int selStart = 0;
    int selLength = 0;

    QString selected() const { return text.mid(selStart, selLength); }
};

// The selection replaced by open + selection + close, selected afterwards; false (nothing
// changed) when nothing is selected. Serves "unterstreichen", "fett", "kursiv",
// "versteckt" and "vertraulich".
bool WrapSelection(MemoText& memo, const QString& open, const QString& close);
// The half line "{\fs09 \line }" at the caret, the caret after it.
void InsertHalfLine(MemoText& memo);
// The selection as a picture caption "/°" ... "°/", with a blank put before a selection that
// begins with "/" or "°" and after one that ends with "/" or "°"; false without selection.
bool CaptionSelection(MemoText& memo);
// The selection without RTF control words, braces and the marks "/*", "*/", "/°", "°/";
// escaped backslashes become "/". False without selection.
bool RemoveMarksFromSelection(MemoText& memo);

// The source token ("/.../") around the caret: its opening and closing slash (0-based
// indexes); found is false when the caret is outside every token.
struct TokenSpan {
    bool found = false;
    int open = -1;
    int close = -1;
};
TokenSpan SourceTokenAround(const QString& text, int caret);

// How an inserted word is joined to a source token.
enum class TokenInsert {
    SourceFile,  // "stem()" : a source file reference
    SourceKey,   // "quq"    : the placeholder of a source key
    WebAddress,  // the address itself, as a source
};
// Inserts the word (a file stem, the placeholder, an address) as a source: inside a token
// right after the word at the caret, outside as a token of its own. The caret goes where
// the memo popup puts it for that kind.
void InsertIntoSourceToken(MemoText& memo, const QString& word, TokenInsert kind);

// A link "~~" + name + " " + caption in place of the selection; false when the caret is
// inside a source token (pictures and media cannot stand inside one).
bool InsertLink(MemoText& memo, const QString& name, const QString& caption = QString());
// The caption made of a picture's comment: "/°" + comment + "°/ ", with a blank before the
// closing mark when the comment ends in "/"; empty for an empty comment.
QString CaptionFromComment(const QString& comment);

// Why a chosen file name cannot be referenced: a blank in the name, or a stem of digits
// only. kindWords names the file in the warning ("Quellen-Datei", "Dokumentendatei",
// "Bild-Datei"). Empty when the name may be used.
QString CheckReferenceFileName(const QString& fileName, const QString& kindWords);
// The file name up to its first point.
QString FileStem(const QString& fileName);

// ---- the sources field and its continuation passage
struct SourcesSplit {
    QString sources;  // what goes into the field Quellen
    QString memo;     // the new person memo
    bool overflow = false;
};
// The whole sources text (trimmed) divided between the field (of fieldSize characters) and a
// continuation passage "§/" ... "/§" at the top of the memo; the memo's old passages are
// replaced. The field keeps at most fieldSize - 20 characters; a numeric reference that the
// cut would split moves whole into the passage.
SourcesSplit SplitSourcesText(const QString& text, const QString& memo, int fieldSize);
// The whole sources text: the field followed by a blank and the memo's marked passages, line
// breaks as blanks, trimmed.
QString JoinSourcesText(const QString& sources, const QString& memo);
// The source-document reference: the joined sources text from its first "$" on; empty
// without "$".
QString SourceFileReference(const QString& sources, const QString& memo);

// ---- the insert commands of the sources field (T is the whole sources text)
// T with " $" appended when it holds no "$".
QString SourcesWithDollar(const QString& sources);
// " " + stem + "()" before the first " &" (the picture part), appended when there is none.
QString SourcesWithFile(const QString& sources, const QString& stem);
// The picture part " &" made when missing, then " " + stem appended.
QString SourcesWithPicture(const QString& sources, const QString& stem);
// The placeholder "q" of a source key between the blank and the "&" of the first " &"
// (appended when there is none); caret receives the position right after the "q".
QString SourcesWithKeyPlaceholder(const QString& sources, int* caret);

// The continuation passage at a caret of the person memo: the joined text (sources, a blank,
// the passage) and the caret's place in it. found is false when the caret is not inside a
// passage, and when the memo has an opening "§/" without a closing "/§".
struct PassageAtCaret {
    bool found = false;
    QString joined;
    int caret = 0;  // 0-based, the same character as the memo's caret
};
PassageAtCaret ContinuationPassageAt(const QString& sources, const QString& memo, int caret);

// The entry of the reference at the caret in the picture part (after the first " &") of a
// sources text, when it parses with an entry that is not a number (a picture's name or a
// web address); found is false otherwise.
struct PictureReference {
    bool found = false;
    QString entry;
};
PictureReference PictureReferenceAt(const QString& sources, int caret);

// ---- dragging a source reference into a memo
struct ReferenceDrop {
    bool done = false;
    QString memo;     // the memo with the reference added to its first line
    QString sources;  // the sources with the reference removed at its own position
};
// Moves the source reference at the caret of the sources text (0-based) into the first line
// of the memo. Nothing is done (done false) when no reference stands at the caret.
ReferenceDrop DropSourceReference(const QString& sources, int caret, const QString& memo);

// ---- find and replace
// The index of the next hit from `from` on, or -1; an empty search text finds nothing.
// Without matchCase both texts are compared in lower case (national letters included).
int FindText(const QString& text, const QString& search, int from, bool matchCase);
// Replaces every hit from `from` on in one pass; a replacement that contains the search text
// is not searched again. Returns the number of replacements.
int ReplaceAllText(QString& text, const QString& search, const QString& replacement, int from, bool matchCase);

// ---- lookups on input
// Leaving the cause-of-death field opens its lookup only when the text (source tokens and
// trailing blanks removed) is longer than four characters and at least two characters follow
// the first " und" and the first " u." in it: "Typhus" and "Ruhr und Typhus und" open it,
// "Typhus und", "Typhus u." and "Pest" do not.
bool CauseOfDeathNeedsLookup(const QString& text);
// Keys (Qt key codes) after which the type-ahead does nothing; inGrid adds the grid's keys.
bool IsCompletionStopKey(int qtKey, bool inGrid);

}  // namespace memotools
