#pragma once
// The search terms of the term search: a comma-separated list of terms, each asking for
// equality, a beginning ("Mei%"), an ending ("%er") or a part ("%ei%") of a field's value.
// "%" has no other meaning: inside a term it is an ordinary character, and a term is never
// made into SQL text. Without "Groß-/Kleinschreibung" both sides are compared with their
// case folded as the case-insensitive indexes of the table layer fold it (every letter,
// umlauts and ß included).

#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Table; }

namespace search {

enum class TermMode { Equal = 0, Begins = 1, Ends = 2, Contains = 3 };

// One search term: the text without the "%" that set the mode.
struct TSuch {
    QString term;
    TermMode mode = TermMode::Equal;
    bool operator==(const TSuch&) const = default;
};

// The terms of the text of "Inhalt", in order: cut at every ","; the first term is taken as
// it stands, the later ones trimmed; a trailing "%" asks for a beginning, a leading one for
// an ending, both for a part. An empty term (two commas in a row, or "%" alone) is kept and
// matches nothing.
QList<TSuch> SplitSearchTerms(const QString& text);

// The value and the term in the case form of the search: as they stand with case counting,
// else folded (db::foldGermanCase).
QString CaseForm(const QString& text, bool caseCounts);

// Whether a value matches a term (both already in the case form of the search). An empty
// term or an empty value never matches.
bool TermMatches(const TSuch& term, const QString& value);
// The first term (in list order) the value matches; -1 when none.
int FirstMatchingTerm(const QList<TSuch>& terms, const QString& value);

// The tables the term search can scan, as the choice "aus Tabelle:" lists them.
enum class TermTable { Persons = 0, Unions = 1, LifePhases = 2 };
QString TermTableName(TermTable table);

// The searchable fields of a table: every text field whose name contains neither "Dat" nor
// "Ort" and is longer than two characters, in table order.
QStringList FillTermFieldList(db::Table& table);
// The field as the table spells it when it is one of its searchable fields (compared
// without regard to case); empty otherwise. Only a field found here is ever read.
QString CheckedTermField(db::Table& table, const QString& field);

// The lookup index of a field (1 FName, 2 FName2, 3 VName, 4 VName2, 5 Lebensph,
// 6 TodesUrs; 0 none) and the lookup table of an index ("" for 0).
int LookupIndexOfField(const QString& field);
QString LookupTableOfIndex(int index);

// The words of a stored value for the comparison by preferred forms: cut at ","; family
// names (1, 2) cleaned by NameKey first; given names (3, 4) cleaned by NameKey and cut at
// " "; occupations (5) with " und " and " u. " as commas; causes of death (6) without their
// quoted and bracketed parts. Trimmed, empty words dropped.
QStringList LookupWords(const QString& value, int lookupIndex);

}  // namespace search
