#pragma once
// The abbreviation check of a places table: tests the country codes (Nat), the
// country-territory pairs (Nat + Terr) or the postcodes (PLZ) of every record against the
// abbreviation lists shipped in "AF_Daten/" (FOKOAbkStaat.txt, FOKOAbkTerr.txt), writes the
// wrong values into an error file in the database folder and the values that occur into a
// code list in the folder of generated files, and tells the user the outcome through the
// interaction seam. It works on the places table or on the regional reload table, whichever
// the window that starts it shows; it needs no window.

#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Table; }

namespace places {

// The kind of check: the last digit of the menu item's tag.
enum class AbbreviationKind { Country = 0, Territory = 1, Postcode = 2 };

// File names of the abbreviation lists.
inline const QString kCountryListFile = QStringLiteral("FOKOAbkStaat.txt");
inline const QString kTerritoryListFile = QStringLiteral("FOKOAbkTerr.txt");

// Errors numbered in the error file; further errors are only counted.
inline constexpr int kListedErrorLimit = 250;

// What a check run needs besides the table.
struct AbbreviationCheckSetup {
    db::Table* orte = nullptr;    // the places table (tag tens digit 0)
    db::Table* reload = nullptr;  // the regional reload table (tag tens digit 1)
    // Folder of the abbreviation lists; empty: the data lists of the program (a user's own
    // copy before the shipped one).
    QString listFolder;
    QString databaseDir;   // the error file is written here (the database folder)
    // Code lists are written here (created when missing): the folder of generated files of the
    // database's settings (Autogen); empty: the user's folder of generated files.
    QString generatedDir;
    QString today;         // "dd.mm.yyyy" for the error file's head; empty: TodayText()
    // The status text of the window of the table (its second status panel).
    std::function<void(const QString&)> showStatus;
    // Shows a written file to the user (error file and code lists).
    std::function<void(const QString&)> openFile;
    // Called every 1024 records while the reload table is checked (the window toggles its
    // progress panel); pending events are processed there as well.
    std::function<void(int records)> progress;
};

// What a run found and wrote.
struct AbbreviationCheckResult {
    bool ran = false;          // false when the list file was missing or invalid
    int errorCount = 0;        // wrong values of covered records
    QStringList wrongValues;   // distinct, sorted
    QStringList occurringValues;  // distinct, sorted (kinds country and territory)
    QStringList uncoveredPairs;   // distinct, sorted (kind territory)
    QString errorFile;         // written when errorCount > 0 (and it could be created)
    QString codeListFile;      // kinds country and territory
    QString pairListFile;      // kind territory with uncovered pairs
};

// True when the text holds a digit 0-9.
bool ContainsDigit(const QString& text);

// Runs the check chosen by the tag: tag % 10 is the kind, tag / 10 the table (0 the places
// table, 1 the regional reload table). The table must be open; its position is kept.
AbbreviationCheckResult FokoAbkCheck(int tag, const AbbreviationCheckSetup& setup);

}  // namespace places
