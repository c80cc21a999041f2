#pragma once
// The small markup users type into memo, name and source texts, and the routines that find,
// collect, remove, check and convert it.
//
// Memo markup (line breaks are CR LF):
//   "/*" ... "*/"   confidential passage (a "/*" directly after "§" does not open one)
//   "/°" ... "°/"   picture caption
//   "§/" ... "/§"   marked passage that reports collect
//   "{" ... "}"     groups that must balance
//   /word/          inline source key ("slash token")
//   ~~name          link to a file (a name with an extension) or a web address
// Name emphasis marks (names and list texts that become RTF): "§" bold, "&" italic (back to
// the nearest digit or the text start), "°" underlines the word before it, "$" underlines
// from the text start. A mark in the first position is no mark.
// Source references: after the first "$" of a source text each word is a reference part;
// a key is followed directly by its entry in brackets, Key(Entry) or Key[Entry]; an entry
// may begin with the event signs "*" birth, "o" marriage, "+" death, "^" burial.
//
// Positions are 1-based, as in the texts the user edits.

#include <QString>

#include <functional>

// How MemoToRtf reads its input.
enum class MemoInput {
    // Plain text from the database: "\", "{" and "}" are escaped, so nothing the user typed
    // becomes an RTF control word, group or field.
    PlainText,
    // Text whose user parts were already escaped (EscapeRtfText) and that may hold RTF the
    // program inserted itself (picture and hyperlink fields of memo attachments).
    EscapedRtf,
};

// The memo as RTF body lines: confidential passages removed unless wanted, captions as an
// italic "Bild: " line or removed, every line followed by "\r\n\line ".
QString MemoToRtf(const QString& memo, bool withConfidential, bool withCaptions,
                  MemoInput input = MemoInput::PlainText);

// The marked passages ("§/" ... "/§") joined, each after a blank; with the flag every CR LF
// of the result becomes a blank. A closing mark before the next opening one ends the search.
QString CollectMarkedPassages(const QString& memo, bool lineBreaksToBlanks);
// The text without its marked passages (each with a CR LF directly after it); leading
// blanks removed.
QString RemoveMarkedPassages(const QString& memo);
// The caption ("/°" ... "°/") that follows position p (after blanks and line breaks); the
// caption, its marks and the skipped characters from p on are removed from the text. Empty
// (and the text unchanged) when no caption follows.
QString TakePictureCaption(int p, QString& text);

// Moves pos (0 = before the text) to the next slash that opens a token; to the text length
// when none follows.
void NextSlashTokenPos(const QString& text, int& pos);
// "$ " and the word of the slash token around position p, or empty; posInResult receives
// the position within the result of the character at p.
QString SlashTokenAt(const QString& text, int p, int* posInResult = nullptr);
// "$ " followed by the token words joined by blanks (RTF control words, braces, line breaks
// and entities removed); without `all` only the first token.
QString CollectSlashTokens(const QString& text, bool all);
// The text without its slash tokens.
QString RemoveSlashTokens(const QString& text);
// The sources text with the memo's source keys added after a "$" (before " &" when the
// sources hold it).
QString AppendSourceKeys(const QString& sources, const QString& memo, bool all);

// Messages on unbalanced braces and marks; empty when the markup balances.
QString CheckMemoMarkup(const QString& memo);
// "Leerzeilen" when two empty lines follow each other, else empty.
QString CheckBlankLines(const QString& text);

// True when the lower-cased text contains "http:", "www." or "https:". (A classification
// only; links are built by the link routines, which accept safe targets only.)
bool IsWebAddress(const QString& text);
// The web address starting at position p (characters "!" to "~" except "<" and ">", and the
// accented letters), trimmed.
QString WebAddressAt(const QString& text, int p);
// The file name or web address of the "~~" link around position p.
QString TildeTokenAt(const QString& text, int p);

// A name text with emphasis marks as RTF; "\", "{" and "}" of the text are escaped. A mark in
// the first position of the name stays text; the later marks are converted.
QString InlineMarkupToRtf(const QString& name);
// The same conversion for a text that carries its caller's own group markers besides the
// user's marks: they stay in the text, a word underlined by a later mark may end in
// `ownClose` (in place of "}"), and `expandOwn` writes the RTF of each such marker (false for
// any other character).
QString InlineMarkupToRtf(const QString& text, QChar ownClose, const std::function<bool(QChar, QString&)>& expandOwn);

// One part of a source reference.
struct SourceReferencePart {
    bool found = false;        // a non-empty entry other than "&"; a numeric one has a key
    int position = 0;          // first position of the word
    int nextPosition = 0;      // the position after the word
    QString key;               // key before the bracket, or the word itself before a bracket
    QString entry;             // the word without its event signs
    int eventKind = 0;         // 0 none, 1 birth, 2 marriage, 3 death, 4 burial
    bool hasEventSign = false;
    bool squareBrackets = false;
    bool numeric = false;
};

// The reference part at position p of a source text (a "$" must stand before p).
SourceReferencePart ParseSourceReference(const QString& text, int p);
// True when the text holds a numeric reference with exactly this key and entry.
bool HasSourceReference(const QString& text, const QString& key, const QString& entry);
// A page text as the location of a source reference ("S1/Bd._3/S._45"): a word without
// the characters that part references or tokens. ", " before a letter or digit becomes "/"
// (the separator of a location's parts), a blank "_"; a "/", ",", "_", brackets, "~" and
// "*" of the text itself become their full-width look-alikes. decodeSourceLocation gives
// the text back exactly; for a location typed by hand it reads "/" as ", " and "_" as a
// blank, as it always did.
QString encodeSourceLocation(const QString& page);
QString decodeSourceLocation(const QString& location);

// With `cut` the trimmed part before " &" (a text without " &" unchanged); without it every
// " &" replaced by two blanks.
QString CutAtAmpersand(const QString& sources, bool cut);
