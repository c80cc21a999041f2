#pragma once
// Source notes of one RTF report: every source reference of the report's texts becomes a
// numbered footnote, endnote or annotation mark; a reference cited again refers back to the
// first note. The notes are numbered in the work table _EndNote.db of the database folder,
// which lives from the report's start to its closing.
//
// The service works without windows: it takes the family database (its folders), the
// options and the source lookup. Source files are read through the reader of sourcefile.h.

#include "reports/sources/sourcefile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb
namespace db { class Table; }
namespace lookup { class ReportLookup; }
namespace reports {
struct ReportStyles;
class ReportOutput;
}  // namespace reports

namespace reports::sources {

// A note ident: every character other than digits, ASCII letters, "_" and the letters 192
// to 255 (except 215 and 247) becomes "_", runs of "_" collapse to one. An ident longer than
// the table's field keeps its start and gets a digest of the whole, so two long idents stay
// apart and a post never fails for length.
QString SanitizeNoteIdent(const QString& text);
inline constexpr int kNoteIdentLength = 250;

// One slash token of a text ("/word/"): the 1-based positions of its slashes and its word.
struct SlashToken {
    int open = 0;
    int close = 0;
    QString word;
};
// The next slash token after position pos (0 = from the start); pos moves to its opening.
bool NextSlashToken(const QString& text, int& pos, SlashToken& token);
// Every slash token of `text` whose word is a web address replaced by `link` of that word
// (between the slashes); other tokens stay.
void LinkWebAddressTokens(QString& text, const std::function<QString(const QString&)>& link);

// One reference of a source text (see ParseSourceReference) with the raw word and its
// location ("/S._5" of a plain key word, empty otherwise).
struct SourceRef {
    QString key;       // key of a bracketed entry, or the word itself (plain key)
    QString entry;     // entry without event signs (empty for a plain key)
    QString word;      // the plain key word without signs and location
    QString location;  // raw, from its "/" on
    bool squareBrackets = false;
    bool numeric = false;     // an entry of digits: a source-file entry
    bool keyWithWord = false; // a key before a bracket whose entry is a word (no note)
    int eventKind = 0;        // 0 none, 1 birth, 2 marriage, 3 death, 4 burial
    // How many sign characters the word begins with: the GEDCOM import writes the second
    // event of a pair with the sign doubled ("**" baptism, "++" burial, "^^" the name),
    // which every other reader takes for the sign itself.
    int signCount = 0;
    int endPosition = 0;      // 1-based position of the separator after the word
};
// The references of a source text after its first "$".
QList<SourceRef> SourceReferences(const QString& text);
// The sign character of an event kind: blank, "*", "o", "+", "^".
QChar EventSignChar(int eventKind);

class SourceNotes {
public:
    SourceNotes(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    ~SourceNotes();
    SourceNotes(const SourceNotes&) = delete;
    SourceNotes& operator=(const SourceNotes&) = delete;

    // Counter 0 and an empty note table (replacing an old file); a table open already keeps
    // its rows. False when the table cannot be made: notes are then left out.
    bool StartEndnoteTable();
    // Closes and deletes the note table and empties the annotation list (the closing run,
    // after the appendix "Anmerkungen, Quellenangaben" was written).
    void FinishReport();

    // The note mark of one reference (the forms of "Ort / Form der Ausgabe" 1 to 3); empty
    // when the note table cannot be made or a key cited before is cited again bare.
    QString SourceNote(const QString& key, const QString& entry, const QString& location, bool squareBrackets);
    // The references after "$" each followed by their note marks; the first " &" of the
    // text becomes two blanks, double blanks one.
    void ReferencesToNotes(QString& text);
    // The slash tokens of a text turned into notes, removed or linked as the options say.
    QString SourceKeysToNotes(const QString& text);
    // The note marks of the references whose event sign is among `signs` (blank, "*", "o",
    // "+", "^"), separated by blanks.
    QString SourceListToNotes(const QString& text, const QString& signs);

    // The entry text of a source file, reduced for a note by the scope option; the marker
    // stays. `opened` tells whether the file opened.
    QString ReadEntry(const QString& key, const QString& entry, bool squareBrackets, bool* opened = nullptr);

    int NoteCounter = 0;
    // In the form "als Anmerkungen / Hyperlinks" entry i holds the text of note i+1.
    QStringList AnnotationList;
    // Set by the site generator while it writes pages: no RTF notes then.
    bool HtmlNotesActive = false;
    // Receives the keys of texts for the sources appendix (unset: nothing registered).
    std::function<void(const QString& key)> registerSourceKey;
    // The report's sizes: footnotes take the caption size, endnotes the body size (unset:
    // 8 and 9 points).
    const ReportStyles* styles = nullptr;
    // The report's folder: pictures linked from source entries are copied there when media
    // files are copied.
    QString outputDir;
    // The open report (may be null): picture albums that source entries link to ("~~"
    // marks) are noted there for its album file.
    ReportOutput* report = nullptr;

    SourceFolders folders() const;
    // The report text and the short title of a source key; a missing source table makes
    // every key undefined instead of failing.
    QString SourceText(const QString& key, bool full);
    QString SourceMeaning(const QString& key);
    const familydb::OptionSource& options() const { return options_; }
    familydb::FamilyDatabase& database() { return db_; }
    lookup::ReportLookup& lookup();
    db::Table* table() { return table_.get(); }
    // Rows of the note table (for checks and the appendix writer).
    int rowCount() const;

private:
    int form() const;
    QString description(const QString& key);
    QString formatMark(const QString& ident, const QString& text, int num);
    QString insertRow(const QString& ident, const QString& key, const QString& entry, bool withLocation,
                      const QString& text);
    bool addAlias(const QString& keyIdent, const QString& fullIdent);
    void registerTextSourceKeys(const QString& token);
    QString SourceListToNotesAll(const QString& token);

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    std::unique_ptr<lookup::ReportLookup> lookup_;
    std::unique_ptr<db::Table> table_;
};

// The spacer appended to every note text (removed again from footnotes and endnotes).
inline const QString kNoteSpacer = QStringLiteral("\\pard {\\fs6 \\par }");

// The title and paragraphs of an entry reduced as notes print them: with scope 1 the text
// before the first "\par " (trimmed, a final ":" dropped); with scope 0 the first and second
// "\par " deleted and, when a third exists, the text from the first up to it.
QString ReduceEntryParagraphs(QString text, int scope);

}  // namespace reports::sources
