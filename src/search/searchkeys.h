#pragma once
// Search keys of the person table: the twenty standard field lists and the user's own keys.
// A key is made the current order of a table object on Ahnen.db; its case-insensitive index
// is built the first time the key is used and kept in the table file, so later uses only
// switch to it. Own keys are saved into "VLNFind.ini" of the database folder and built
// again from there after the indexes of the person table have been regenerated.
//
// A key is never pasted into SQL: every field must be a text field the person table
// declares (IsValidOwnKey), which the standard keys pass as well.

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Table;
struct TableDef;
}  // namespace db

namespace search {

inline constexpr int StandardSearchKeyCount = 20;
inline constexpr int MaxSearchKeyFields = 5;

// The twenty field lists ("FName;VName;GebDat", ...), key n at position n - 1.
const QStringList& StandardSearchKeys();
// The captions of the person orders: the three fixed indexes (person number, father,
// mother) and then the twenty standard keys; position = PersonIndexNumber.
const QStringList& SearchKeyCaptions();

// "Inx" followed by the digits, the letters A to Z and the Latin-1 capitals of the list
// ("FName;VName;GebDat" -> "InxFNVNGD").
QString SearchKeyIndexName(const QString& fieldList);

// Whether the list may be an own key of a table with this description: not empty, ends in
// a letter, at most five fields, every field a text field of the table with a name longer
// than two characters (exact case). When not, `why` says so in the user's words.
bool IsValidOwnKey(const db::TableDef& def, const QString& fieldList, QString* why = nullptr);

enum class KeyActivation {
    Unchanged,  // the list was already the current order (or empty)
    Switched,   // its index existed and became current
    Built,      // its index was built now and became current
    Refused     // the list is no valid key; the order is unchanged
};

// Reports the state of a long step ("Index wird erstellt", then "").
using KeyStatus = std::function<void(const QString&)>;

// Makes the index over the list current, building it (case-insensitive, named by
// SearchKeyIndexName) when the table has none over exactly these fields. Database errors
// while building reach the caller.
KeyActivation ActivateSearchKeyIndex(db::Table& table, const QString& fieldList, const KeyStatus& status = {},
                                     QString* why = nullptr);
// Standard key n (1..20): activates its list and answers the PersonIndexNumber (n + 2);
// nothing and 0 for n outside 1..20.
int UseStandardSearchKey(db::Table& table, int n, const KeyStatus& status = {});

// The field lists of the table's indexes that pass IsValidOwnKey, in the table's order.
QStringList OwnKeys(const db::Table& table);

// "VLNFind.ini" of the database folder.
QString FinderIniPath(const QString& databaseDir);
// Writes the own keys of the table into section "Index" ("Inx1".."Inxn", "Anz"); false and
// the reason when the file cannot be written.
bool SaveSearchKeys(const db::Table& table, const QString& databaseDir, QString* why = nullptr);
// Builds every saved own key that is still valid and leaves the table on its primary
// index; answers how many keys were applied.
int RestoreSearchKeys(db::Table& table, const QString& databaseDir, const KeyStatus& status = {});

// The warning when the settings file cannot be written.
QString FinderIniWriteWarning();

}  // namespace search
