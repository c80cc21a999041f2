#pragma once
// Source references of a GEDCOM export: each distinct reference becomes one source record
// ("S" and a number) whose text is stored once; the person's and the event's lines name it
// ("1 SOUR @S1@", a location one level deeper as "2 PAGE S. 5"); entries of the "B_" and
// "X_" special files become notes. The GEDCOM writer owns the output file: lines leave this
// service through `writeLine` (the writer encodes them), notes through `writeNote`.

#include "reports/sources/sourcefile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb
namespace lookup { class ReportLookup; }

namespace reports::sources {

// One source record of the export: its id ("S1"), the reference (key and bracketed entry)
// and its text.
struct GedcomSourceRecord {
    QString ident;
    QString reference;
    QString text;
};

class GedcomSources {
public:
    GedcomSources(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    ~GedcomSources();

    // A new export: no records, counter 0.
    void Start();

    // The line naming the reference's source record (made when new), and with a location
    // its PAGE line one level deeper, joined by CR LF; written as well with `write`.
    QString SourceEntryToGedcom(int level, const QString& key, const QString& entry, const QString& location,
                                const QString& explicitText, bool squareBrackets, bool write);
    // The source lines of the references of a source text whose event sign is in `signs`
    // (blank, "*", "o", "+", "^"); the free text before "$" is written for the signs too.
    // A sign written twice in `signs` ("**") selects the references whose word doubles it,
    // a single one ("*") those that do not ("o" takes both); a reference met twice is
    // written once.
    void SourceListToGedcom(int level, const QString& text, const QString& signs);
    // Whether SourceListToGedcom would write anything of the text for these signs.
    static bool selectsReferences(const QString& text, const QString& signs);
    // The entries of the "B_" and "X_" special files the text references, as level-1 notes.
    void SpecialFileToGedcom(const QString& text);
    // Writes a text as lines headed `head` ("1 SOUR "), at most 92 characters, continued by
    // CONC (broken at a blank, not before 46) and new paragraphs by CONT.
    void WriteContinuedText(const QString& text, const QString& head);
    // A key "$" and three capital letters (two more per retry) that the source table lacks.
    QString NewRandomSourceKey();

    // The free text of a source field kept for the signs: the pieces after "*: ", "+: ",
    // "oo: ", "^: " belong to their events, the piece before the first to none (the blank).
    static QString SplitSourceTextBySigns(const QString& freeText, const QString& signs);

    const QList<GedcomSourceRecord>& records() const { return records_; }
    int counter() const { return counter_; }

    std::function<void(const QString& line)> writeLine;
    // The text a record quotes from the source of `key` (once: the writer answers it for the
    // first citation of the key and empty after); written as the citation's DATA TEXT.
    std::function<QString(const QString& key)> citationText;
    std::function<void(int level, const QString& text)> writeNote;
    // Receives a source memo with "~~" media references when media files are copied.
    std::function<void(const QString& text)> exportMediaFiles;

private:
    QString sourceText(const QString& key, const QString& entry, bool squareBrackets);
    void put(const QString& line);

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    std::unique_ptr<lookup::ReportLookup> lookup_;
    QList<GedcomSourceRecord> records_;
    QHash<QString, int> byReference_;
    int counter_ = 0;
};

}  // namespace reports::sources
