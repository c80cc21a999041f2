#pragma once
// Relation definitions: the kinds by which connected persons are linked (field "Art" of
// Verbund.db) with their wording. Two lists: relations between two persons and relations
// of a person to a marriage. Each row holds seven cells: the code, its meaning (shown in
// the menus), the forward designations (male, female, plural) and the backward ones (male,
// female). In the settings dialog a row is kept as its seven cells joined by TAB, which is
// also the line of a relation definition file.

#include <QString>
#include <QStringList>
#include <optional>

namespace settings {

class OptionStore;

inline constexpr int kRelationCells = 7;  // code, meaning, 3 forward, 2 backward designations

// The headings of the grid columns 1 to 7 (column 0 is empty).
QStringList RelationGridHeadings();

// The kinds used when a definition file cannot be read: ADO, VOM, PAT for persons, TRZ for
// marriages (rows as TAB-joined cells).
QStringList BuiltInPersonRelations();
QStringList BuiltInMarriageRelations();

// The seven cells of one row or file line: missing cells are empty, cells beyond the
// seventh are dropped.
QStringList RelationCells(const QString& row);
QString RelationRow(const QStringList& cells);

// Reads a definition file (8-bit text) into rows: blank lines are skipped, every other line
// becomes one row of seven cells. nullopt when the file cannot be read.
std::optional<QStringList> ReadRelationFile(const QString& path);

// Writes the rows as a definition file (CR LF line ends), replacing it. A row whose cells
// hold fewer than two characters in all is left out. Returns false when the file cannot be
// written; `error` then says why.
bool WriteRelationFile(const QStringList& rows, const QString& path, QString* error = nullptr);

// The cells (column 0 empty, 1 the code, 2 the meaning, 3 to 7 the designations) of the
// first row whose code equals `code` ignoring case, searched in the person rows first and
// then in the marriage rows; nullopt when none holds it. The heading is never a row here.
std::optional<QStringList> FindRelationDefRow(const QStringList& personRows, const QStringList& marriageRows,
                                              const QString& code);

// Row editing of a grid whose first row is a fixed heading; `rows` are the data rows and
// `row` is a grid row index (1 = the first data row).
// Inserts an empty row right after `row` (at the end when `row` is the last row).
void InsertGridRow(QStringList& rows, int row);
// Removes `row`; a grid never loses its last data row, which is emptied instead.
void DeleteGridRow(QStringList& rows, int row);

// File names of a definition pair: a person file named "VerbPers*.lst" goes with the
// marriage file of the same name with "VerbPers" replaced by "VerbEhe". Empty when the
// file name does not begin with "VerbPers".
QString MarriageRelationFileFor(const QString& personFile);
// "Dateiname <name> ungültig ..." for a file name that does not begin with "VerbPers".
QString InvalidRelationFileMessage(const QString& fileName);

// The user's own copy of a data list ("VerbPers.lst" ...): the program folder's AF_Daten
// is read-only, so the lists the program writes go to the user's data folder
// (~/.local/share/Vorlind/AF_Daten/), which readers consult first.
QString UserDataListPath(const QString& name);
// Where a data list is read from: the user's copy when there is one, else the shipped one.
QString RelationListPath(const QString& name);

// The relation definitions in use: the person rows and the marriage rows (TAB-joined cells).
struct RelationDefinitions {
    QStringList person;
    QStringList marriage;
};

// The definitions of a pair of files; the built-in kinds stand for a file that cannot be
// read or holds no row.
RelationDefinitions ReadRelationDefinitions(const QString& personFile, const QString& marriageFile);
// The definitions the program keeps: "VerbPers.lst" and "VerbEhe.lst" where RelationListPath
// finds them (the user's copy first), else the built-in kinds.
RelationDefinitions CurrentRelationDefinitions();

// Puts the kept definitions into the store's grids "PPersGrid" and "EPersGrid": a fresh
// store holds what the settings dialog shows after the program's start, and every run reads
// the same kinds (the site, the lists, the charts and the export read the kept definitions).
void FillRelationGrids(OptionStore& store);

}  // namespace settings
