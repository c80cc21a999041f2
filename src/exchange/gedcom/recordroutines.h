#pragma once
// Small routines the level handlers of the GEDCOM import share: the cross-reference of a
// line, the program's way of joining appended texts, AGE values in words, the splitting of a
// NAME value, the call-name mark, and the check that a file name read from a GEDCOM file is
// a bare name that stays inside the media or source folder.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QDateTime;
namespace familydb { class FamilyDatabase; }

namespace exchange::gedcom {

// The person row both imports start a record with: the next free PN, no parents, sex "u",
// "Punt" "nein", `sign` as "Signatur" and `researcher` as "Forscher" where given, `changed`
// as the change time and `created` (a display date, the run's day) as the day of entry. The database's last PN moves on to it;
// answers the new PN.
int AppendImportPersonRow(familydb::FamilyDatabase& db, const std::optional<QString>& sign,
                          const std::optional<QString>& researcher, const QDateTime& changed,
                          const QString& created);
// The same row for a PN given before, left unposted on the person table (inserting) for the
// caller to complete and post; the database's last PN stays as it is.
void StartImportPersonRow(familydb::FamilyDatabase& db, int pn, const std::optional<QString>& sign,
                          const std::optional<QString>& researcher, const QDateTime& changed,
                          const QString& created);

// The columns of the tag list "GCXLPTags.lst" (familydb::GedcomTagColumns).
std::array<QStringList, 4> ImportTagColumns(int readColumn);

// The text between the first and the second "@" of a line (a pointer: a word of its own,
// without blanks); empty when it has none.
QString ExtractXref(QStringView line);

// Appends `text` to `target` by the joining rule: mode 0 starts a new line (with
// `separator`), 1 continues after a blank, -1 continues directly, -2 first removes trailing
// blanks and line breaks and then continues directly. A text beginning with a digit that has
// ".)" within its first three characters always starts a new line; a target ending in "-"
// loses it and the text follows directly. An empty target takes the text; a text that is
// empty after trimming changes nothing, except in BlankLineMode (a CONT line): as mode 0, and
// an empty text is an empty line of a target that has text.
// The two modes of GEDCOM's own line breaks take the text as the file wrote it, without the
// numbering and hyphen rules of typed memo lines ("Karl-" and "Heinz" on two CONT lines stay
// two lines; a CONC "2.)" continues the line): BlankLineMode (CONT) starts a new line, also
// for an empty text, and ContinuationMode (CONC) appends the text directly, blanks included.
inline constexpr int BlankLineMode = 2;
inline constexpr int ContinuationMode = 3;
void AppendToText(int mode, const QString& text, QString& target,
                  const QString& separator = QStringLiteral("\r\n"));

// An AGE value in words ("42y 3m" gives "3 M 42 J", CHILD "Kind"). A value of 13 or more
// characters gives an empty text and sets `tooLong`.
QString AgeText(const QString& value, bool* tooLong = nullptr);

// The parts of a NAME value ("Johann Georg /Müller/ jun.").
struct GedcomName {
    QString given;
    QString family;
    QString suffix;
};
// Splits a NAME value: without "/" everything is given names; with two "/" the parts before,
// between and after them; with one "/" the text before it is the given names and the rest
// the family name. The suffix joins the family name, or with `nsfxToGivenName` the given
// names (and is then empty).
GedcomName SplitGedcomName(const QString& value, bool nsfxToGivenName);

// Other programs mark the call name by underlining it ("Johann _Georg_ Adam"); the program
// marks it with "°" after the name ("Johann Georg° Adam"). Only the first underlined word.
QString MarkUnderlinedCallName(const QString& given);

// A file name from a GEDCOM file (FILE value, "~~" attachment) as a bare name to look for in
// the media or source folder: the name itself when it is one. Empty when it names a folder
// above ("..") or elsewhere (an absolute path, a drive letter, a UNC or file URL, any other
// URL) or any folder at all: the import never follows a path that the file dictates.
QString BareFileName(const QString& value);

// A coordinate pair of a MAP value or a locator: two parts separated by a blank, each with its
// hemisphere letter (before or after the number: "49.45N 11.08E", "N49.5 E11.1"); a part
// with N or S is the latitude (S negative), W makes the longitude negative; a part without
// N or S first is the longitude. A text without a blank is a Maidenhead locator. An empty
// text gives 0 and 0. False when a part cannot be read.
bool ParseCoordinatePair(const QString& text, double& longitude, double& latitude);

// The file name of a media FILE value, to be looked for in the media folder: the last part of
// a path (the folder the writing program had is of no use here, and is never followed).
// Empty for an address (http:, file: ...), and for a value whose last part is no name
// ("..", "C:"). `hadFolder` tells whether a folder was dropped.
QString MediaFileName(const QString& value, bool* hadFolder);

// The "~~" attachments of a text whose file is not a bare name lose their "~~" (the text
// stays, but nothing shows or reads that file later); `refused` receives their names.
QString DisarmAttachments(const QString& text, QStringList* refused);

// A person's full source list split for storing: the part that fits the source field is
// returned (trimmed); the rest goes to the head of `memo` as a marked passage ("§/" ... "/§"),
// replacing the passages a former list left there.
QString FitPersonSources(const QString& list, QString& memo);

// A PAGE value as the location of a source reference, its text kept whole
// (encodeSourceLocation): "12, 15" gives "S.12/15", "Bd. 3, S. 12" "Bd._3/S._12".
QString NormalisePage(const QString& value);

// The memo without the "Weiterer Name:" lines the NAME lines gave (`names`, in their order)
// whose every word a "Weiterer Name:" line of a note already holds: an export writes a
// further name both as a NAME line and in the memo's note, and a second import would
// otherwise note it twice.
QString DropRepeatedFurtherNames(const QString& memo, const QStringList& names);

}  // namespace exchange::gedcom
