#pragma once
// Stock phrases (Phrasen.db) without any window: which fragment before the caret a phrase
// replaces, the replacement itself, new phrases and the import of another phrase table.

#include <QString>

namespace db { class Table; }

namespace lookup {

// Where the fragment before the caret begins: after the nearest non-word character
// (NonAlpha; word characters are hyphen, colon, A-Z, a-z and the letters 192-255 except 215
// and 247) or after the nearest line feed (Paragraph).
enum class PhraseBoundary { NonAlpha, Paragraph };

// The fragment in 1-based positions: the text from start up to, not including, end (the
// position after the caret).
struct PhraseFragment {
    int start = 1;
    int end = 1;
    QString text;
};
PhraseFragment FindPhraseFragment(const QString& text, int caret, PhraseBoundary mode);

// The fragment replaced by the phrase; caret receives the position right after the phrase.
QString ApplyPhrase(const QString& text, const PhraseFragment& fragment, const QString& phrase, int* caret);

// Positions table (open on Phrasen.db) on the fragment: true when found exactly, else it
// stands on the nearest phrase.
bool FindPhrase(db::Table& table, const QString& fragment);

// A new phrase; false when it is empty or exists already.
bool AddPhrase(db::Table& table, const QString& phrase);

struct PhraseImport {
    bool done = false;  // false: not a ".db" file or not a phrase table
    int read = 0;
    int inserted = 0;
};
// Inserts every phrase of the table at path; duplicates are skipped and not counted.
PhraseImport ImportPhrases(db::Table& table, const QString& path);
// The closing message of an import.
QString PhraseImportSummary(const PhraseImport& r);

}  // namespace lookup
