#pragma once
// The register lists of a report: twenty registers, each a list of entries with the
// references under which the entry was filed ("Personen", "Orte", ... "Wohnorte").
// Entries and references are plain text from the data; the register writer escapes them
// for RTF. Filing is linear: an entry is found by a hash, and a reference already filed
// under an entry is recognised by a set, never by searching the reference text.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <QStringList>
#include <array>

namespace db { class Table; }

namespace reports {

struct RegisterEntry {
    QString key;         // the entry text
    QStringList refs;    // references in filing order
    QSet<QString> seen;  // the same, for the membership test
    int filed = 0;       // how often the entry was filed, repeated references included
};

class ReportRegister {
public:
    // Files `ref` under `key`; an empty ref files the entry without a reference (it is then
    // listed as "Unterdrückt"). A reference already filed under the entry is not repeated.
    void add(const QString& key, const QString& ref);
    void clear();
    bool isEmpty() const { return entries_.isEmpty(); }
    int size() const { return static_cast<int>(entries_.size()); }
    const QList<RegisterEntry>& entries() const { return entries_; }
    // The reference text of an entry as it is printed: " " + the references joined by ",".
    static QString referenceText(const RegisterEntry& e);
    // The entries in German alphabetical order.
    QList<const RegisterEntry*> sorted() const;

private:
    QList<RegisterEntry> entries_;
    QHash<QString, qsizetype> index_;
};

// Register numbers: 0 Personen, 1 Orte, 2 Berufe-/Lebensphasen, 3 Signatur, 4 VSig,
// 5 Status, 6 Quellen, 7 Paten, 8 Trauzeugen, 9 (none), 10 Sortierfeld, 11 Herkunft,
// 12 Verbundene Personen, 13 Generationen, 14 to 19 the places of birth, baptism, death,
// burial, marriage and residence.
constexpr int kRegisterCount = 20;
using ReportRegisters = std::array<ReportRegister, kRegisterCount>;

// The lines of the register exclusion list of a register: "AF_Daten/FBOrte.lst" for the
// places register (1), "AF_Daten/FBBerufe.lst" for occupations (2), none for the others or
// when the file is missing; runs of blanks in a line count as one blank.
QStringList LoadRegisterSuppressionList(int registerNumber);
// True when the entry begins with one of the lines: a line ending in a blank ("Adorf ")
// matches that whole first word only ("Adorf x", not "Adorfer"); a line without it matches
// every entry that begins with it.
bool IsSuppressedRegisterEntry(const QString& entry, const QStringList& lines);
class ReportOutput;
// The row definition of an RTF table, one cell per weight: "\pard \trowd \trgaph70\trleft-70
// \trautofit1" and the right edges, each (weight x factor, rounded) + 70 after the previous
// one, starting from -70. Shared by the register tables and the table lists.
QString RtfTableRowDefinition(const QList<int>& weights, double factor);
// Writes a table's rows from its first to its end as an RTF table under a title: column
// widths weighted by the fields (text by size, memo 85, others 6; "PLZ" 11) over the
// available width; with a group column (0 or more) the columns from it to
// `lastBlankColumn` are left empty while the group value repeats. Values are escaped.
// `columnWeights` (one per column) replace the weights of the fields where a list knows
// its values better than the field sizes do. With `include` only the rows it accepts are
// written.
void WriteRtfTable(ReportOutput& out, db::Table& table, const QStringList& columns, const QString& title,
                   int groupColumn, int lastBlankColumn, const QList<int>& columnWeights = {},
                   const std::function<bool(db::Table&)>& include = nullptr);
// Widths (twips) for WriteRtfTable's `columnWeights` that fit each column to its content: a
// column gets the room of its widest value (or of its bold title) at the report's body size;
// where the row is too narrow for all of them, the narrow columns keep theirs and the wide
// ones share the rest by what they need. Room left over goes to the columns by their need.
QList<int> ContentColumnWidths(const ReportOutput& out, db::Table& table, const QStringList& columns);
// The note on the suppressed lines: each non-empty line, a line ending in a blank trimmed,
// another followed by "...", joined by ", ".
QString SuppressedLinesNote(QStringList lines);

}  // namespace reports
