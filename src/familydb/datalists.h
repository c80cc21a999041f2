#pragma once
// The data lists the program reads from "AF_Daten/": a user's own copy under the user's
// data folder (~/.local/share/Vorlind/AF_Daten/) is read before the shipped one in
// ProgramDir. The files are 8-bit texts of code page 1252.

#include <QString>
#include <QStringList>
#include <array>

namespace familydb {

// Path of a data list (the user's copy when it exists, else the shipped one).
QString dataListPath(const QString& name);

// Reads the lines of a data list (without line ends; a last empty line is dropped).
// False when the file cannot be read; `lines` is then empty. `path` receives the path tried.
bool readDataList(const QString& name, QStringList& lines, QString* path);

// Reads the lines of any 8-bit text file; false (lines untouched) when it cannot be read.
bool readTextLines(const QString& path, QStringList& lines);

// Splits lines into four parallel lists: column k is the text before the k-th TAB; a
// column whose TAB is missing takes the rest of the line; columns beyond the end are empty.
std::array<QStringList, 4> splitTagColumns(const QStringList& lines);

// The GEDCOM tag list "GCXLPTags.lst" (life-phase kind, GEDCOM tag, German meaning, English
// meaning; one row a line, TAB between the columns) as its four columns: the one place the
// list is read. Read at the program's start (`reload`, which also gives the path of a list
// that cannot be read in `missing`) and kept in the program context; a run without the
// start (a tool, a test) reads it on first use.
const std::array<QStringList, 4>& GedcomTagColumns(bool reload = false, QString* missing = nullptr);

// The kinds of life phase that last ("WOH", "BER", ...; "AbkPerioden.lst"), read once from
// the data list by whichever run asks first, so that an import, a list or a page without the
// main window words a single date of such a kind as the window's run does. Empty when the
// list cannot be read.
const QStringList& periodKinds();

// Decodes 8-bit text of code page 1252.
QString decodeCp1252(const QByteArray& bytes);

}  // namespace familydb
