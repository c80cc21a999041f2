#pragma once
// The name list: a table "$NomList<r>.db" in the database folder (r: the surname rule) with
// one row per person and, for a married woman, one more row per marriage under the
// husband's surname followed by "^", each with the birth and death years. It is searched as
// the user types, like the quick finder, by "Nomen;VName;GebDat" or "Nomen;GebDat;VName".
// The list is a scratch file: it is built again when the persons or marriages changed
// after it was written, and it goes with the database's other work tables on close.

#include "search/quickfinder.h"

#include <QString>
#include <functional>

namespace db {
class Table;
}
namespace familydb {
class FamilyDatabase;
}

namespace search {

// "$NomList" + rule + ".db".
QString NameListTableName(int surnameRule);
// The index field list of a sort kind (0 name - given name - birth, 1 name - birth - given).
QString NameListIndexFields(int sortKind);

// The surname of the person the table stands on by the chosen rule.
using SurnameRule = std::function<QString(db::Table& person)>;

// Finds the family-name separator word in a name: its position from 1 (0 when none) and the
// word with its blanks in `separator` (the settings' "Teiler" and "alle").
using NameSeparatorFinder = std::function<int(const QString& name, QString& separator)>;

// The surname rules of the settings ("FNGrp"): 0 FName; 1 FName2 cut before its first ",",
// without the marker characters and a leading lower-case name particle, FName when that
// leaves nothing; 2 the part of FName after the separator word, 3 the part before it, FName
// whole when there is no separator (or no finder).
SurnameRule SurnameByRule(int rule, NameSeparatorFinder findSeparator = {});

struct NameListBuild {
    int surnameRule = 0;
    SurnameRule surname;  // none: FName
    // The Kekule text of a person; none: "".
    std::function<QString(int pn)> kekuleText;
    std::function<void()> step;  // progress
};

// Builds the name list of the database anew (an existing file is replaced) and answers
// its path. Reads through table objects of its own; the main window's cursors stay.
QString BuildNameList(familydb::FamilyDatabase& db, const NameListBuild& build);

// Whether the name list file exists and was written after the last change of the persons
// and marriages.
bool NameListIsCurrent(const QString& databaseDir, int surnameRule);

// The name list's line of the record the table stands on.
QString NameListLine(db::Table& names);

// A search on an open name list ordered by the sort kind's index.
FinderResult NameListSearch(db::Table& names, const QString& text, const QString& previousCompletion,
                            const FinderOptions& options);

// Removes every name list of the folder (the database is closed or restored).
void RemoveNameLists(const QString& databaseDir);

}  // namespace search
