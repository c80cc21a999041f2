#pragma once
// Two small routines the exchange window shares with other runs: the test that the
// researcher-contact data are filled before an export writes them, and the life-phase kind
// under which a GEDCOM attribute line is stored.

#include <QString>
#include <QStringList>

#include <array>

namespace db { class Table; }
namespace familydb { class OptionSource; }

namespace exchange::gedcom {

class KeywordTable;

// True when the family name of the researcher-contact tab ("TFDExch.Nachname") is filled and
// is not its preset word "Nachname". Otherwise the error notice "Sie müssen die Registerkarte
// ... sinnvoll ausfüllen!" and, for the preset word, a second one; false.
bool CheckResearcherContactData(const familydb::OptionSource& options);
// The test alone, without a notice: whether the researcher's family name is filled.
bool ResearcherNameGiven(const familydb::OptionSource& options);

// The memo line of a life phase that keeps the TYPE of an event whose own line carried a
// value ("1 EVEN Umzug nach Ulm" with "2 TYPE LVG"): the value stays the phase's text and
// the export writes both back in their places.
inline const QString LifePhaseTypeLead = QStringLiteral("Art des Ereignisses: ");

// The life-phase kind of an attribute line: the kind column of the tag list
// ("GCXLPTags.lst": kind, GEDCOM tag, meaning, fourth column) for the keyword's text (or,
// without a row of its own, for the first tag that begins with it: "ADO" of ADOP); else
// the kind (`Art`) of the value in the occupation lookup table `Berufe.db` (looked up by its
// index on `Vorlage`; the table stays on that index); else the keyword's text.
QString LifePhaseKindForTag(const KeywordTable& keywords, int keyword, const QString& value,
                            const std::array<QStringList, 4>& tagColumns, db::Table* occupations);

// A person's cremation (CREM) fills the burial fields, which have no kind of their own; this
// line of the person's memo says it was a cremation, and the export writes the event as CREM
// again (without the line).
inline const QString CremationMemoLine = QStringLiteral("Feuerbestattung");

// The memo lines that keep the address of a person's event whose place field cannot hold it
// (birth, baptism, death, burial): the export writes each back as the event's ADDR.
inline const QString EventAddressLeadStart = QStringLiteral("Adresse zum ");
const QStringList& eventAddressLeads();

// A person's religion: the field Rel holds the two letters of the GEDCOM value's code ("r.k."
// gives "rk", "römisch-katholisch" "rö"); a value the code does not say whole stays in the memo
// behind this lead, with its date and place, and the export writes them back under RELI.
QString religionCode(const QString& value);
// Whether the code says the whole value ("R.K." of "rk"; not "römisch-katholisch").
bool religionSaidByCode(const QString& value);
// The value a RELI line of `code` stands for: the memo's value when its code is `code`, else
// the code in capitals with a point (the export's form).
QString religionOfCode(const QString& code, const QString& memoValue);
inline const QString ReligionMemoLead = QStringLiteral("Konfession: ");
inline const QString ReligionDateLead = QStringLiteral("Datum zur Konfession: ");
inline const QString ReligionPlaceLead = QStringLiteral("Ort zur Konfession: ");

// A "#" of a place's own name ("Haus #12"), which the place field would read as the start of
// an address, is stored as this look-alike; the export writes it as "#" again.
inline constexpr QChar StoredPlaceHash = QChar(0xFF03);

// The lines of a source's text that keep the structure of a SOUR record (its author,
// publication, abbreviation, repository and call number): the import writes them, the
// export writes each back as its line of the source record.
inline const QString SourceAuthorLead = QStringLiteral("Autor: ");
inline const QString SourcePublicationLead = QStringLiteral("Publikation: ");
inline const QString SourceAbbreviationLead = QStringLiteral("Abgekürzt: ");
inline const QString SourceRepositoryLead = QStringLiteral("Standort: ");
inline const QString SourceCallNumberLead = QStringLiteral("Sign.: ");
struct SourceStructure {
    QString author, publication, abbreviation, repository, callNumber;
};
// Takes those lines out of a source's text (the first of each kind; the title, its first
// line, never) and answers their values.
SourceStructure takeSourceStructure(QString& text);

// The family events that have no kind of union of their own: the import gives their row the
// kind (`A`) and their name as the first line of its memo, and the export writes a row of that
// kind whose memo begins with the name as the event's own tag again.
struct FamilyEventName {
    const char* tag;
    const char* kind;
    const char* name;
};
const std::array<FamilyEventName, 6>& familyEventNames();
// The memo line of a temple (TEMP) of an ordinance; the export writes it back under SLGS.
inline const QString TempleLead = QStringLiteral("Tempel: ");

// A name prefix (NPFX, a title such as "Dr.") the given names hold in front: the memo keeps
// it behind this lead, and the export writes it as NPFX again.
inline const QString NamePrefixLead = QStringLiteral("Namenspräfix: ");

// The memo line of a further name (a second NAME line) and the word of its type in brackets
// behind it: "Weiterer Name: Anna Müller (verh.)".
inline const QString FurtherNameLead = QStringLiteral("Weiterer Name: ");
// The bracketed word of a GEDCOM name type ("married" "verh."), empty for "aka"; any other
// type keeps its text. nameTypeOfWord reads a word back ("verh." "married", none "aka").
QString nameTypeWord(const QString& type);
QString nameTypeOfWord(const QString& word);
struct FurtherName {
    QString given, family, type;
};
// The further names whose memo lines name a family name of `families` (the variants of
// FName2): taken out of the memo, their family name out of `families`, their given names out
// of `givens` (VName2).
QList<FurtherName> takeFurtherNames(QString& memo, QStringList& families, QStringList& givens);

// The source token of a union's or a life phase's memo: the items of its first line
// ("/ooS1/Heiratsbuch_Nr.5 S2/", each a key with its sign and locations) and the memo after
// it. The token closes at the first "/" that no letter or digit follows (a location's "/"
// stands before one).
struct MemoSourceToken {
    QStringList items;
    QString rest;
};
MemoSourceToken readMemoSourceToken(const QString& memo);
QString writeMemoSourceToken(const MemoSourceToken& token);

// The submitter's name an export writes when no researcher is named (GEDCOM requires one);
// the import reads no researcher from it.
inline const QString UnknownSubmitterName = QStringLiteral("unbekannt");

// The note the export writes before the PLAC of an uncertain place found in the extended
// places table; the place's mark says the same, so the import reads no note from it.
inline const QString UncertainPlaceNote = QStringLiteral("Die Ortsangabe ist unsicher.");

// A place text without its uncertainty mark ("(?)" or "?", with the blank before it:
// "Fürth (?), Bayern" gives "Fürth, Bayern"); `mark` becomes "?" when there was one.
QString withoutUncertaintyMark(const QString& place, QString* mark);

// An event line said to have happened without a date or a place ("1 DEAT" becomes
// "1 DEAT Y"): GEDCOM's "Y" for an event known to have taken place.
inline QString knownEventLine(const QString& line) { return line + QStringLiteral(" Y"); }

}  // namespace exchange::gedcom
