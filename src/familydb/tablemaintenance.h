#pragma once
// Keeping the tables healthy and bringing older layouts up to date: packing, regenerating
// the indexes, replacing one person by another in every table, extending and shrinking the
// places table, adding the second date fields and inverting the call-name marks. Each
// service takes the open database and speaks through the interaction seam.

#include "platform/db/tabledef.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace familydb {

class FamilyDatabase;

// ---- packing
// Packs the tables (file names in folder) in turn; they must not be open. Stops at the
// first one that fails and names it in `failed`. Returns the number packed.
int PackTables(const QString& folder, const QStringList& names, QString* failed = nullptr);
// "Haupttabellen": closes the database, packs the family tables, reopens it and shows
// "Haupttabellen neu gepackt". False (with a message) when a table could not be packed.
bool PackMainTables(FamilyDatabase& db);
// "Nachschlagetabellen": the places table and the six lookup tables of LookupDir.
bool PackLookupTables(FamilyDatabase& db);
// "Nachladetabellen": the four name reload tables of NameReloadDir; a missing or unusable
// one stops the run with "<folder><name> kann nicht geöffnet werden!".
bool PackReloadTables(FamilyDatabase& db);

// ---- indexes
// Gives the table at path the standard indexes of its layout (those whose fields it has).
// A table whose rows break a unique index keeps its indexes as they were: the returned
// text names the table and the index, empty on success.
QString RegenerateTableIndexes(const QString& path, const QList<db::IndexDef>& indexes);
// The index menu: tag 1 the family tables, 2 the lookup tables, 3 the name reload tables,
// 4 the place reload tables. Closes and reopens the database; shows "Indizes neu erstellt"
// and, before it, the tables whose keys are duplicated. Returns those problem lines.
QStringList RegenerateIndexes(FamilyDatabase& db, int tag);

// ---- replacing a person everywhere
struct ReplaceState {
    int person1PN = 0;
    QChar person1Sex = QLatin1Char(' ');
    QString person1Line;  // "PN FName VName *GebDat GebOrt" of the remembered person
    int person2PN = 0;
    QChar person2Sex = QLatin1Char(' ');
    bool confirmed = false;
};
// The line describing the person on Ahnen.db's current row.
QString PersonLine(FamilyDatabase& db);
// "1.) Person1 merken": remembers the current person as person 1.
void RememberPerson1(FamilyDatabase& db, ReplaceState& state);
// Asks whether person 1 is to be replaced by pn2 (Ahnen.db is moved onto pn2). Refuses the
// same person and persons of different sex with their messages.
bool ConfirmReplacePerson(FamilyDatabase& db, ReplaceState& state, int pn2);

struct ReplaceResult {
    int rows = 0;             // rows changed in the family tables
    int kekuleTables = 0;     // Kekule tables changed
    int workTables = 0;       // other tables with a PN field changed
    QStringList keyConflicts; // tables left unchanged since the new number broke a unique key
};
// Runs step `tag` of the replacement (0 "komplett": steps 1 to 5) for a confirmed state.
// Keys are collected before any row changes, each table is changed in one transaction,
// and an engine error ends the run (raised to the caller).
ReplaceResult ReplacePerson(FamilyDatabase& db, const ReplaceState& state, int tag);

// ---- places table
// "Orte.db erweitern": after the question, renames Orte.db to the first free OrteN.db
// (N 0..98; none free: stops without touching Orte.db), makes the standard layout and
// copies every row, counting rows that could not be stored. The backup stays.
bool ExtendPlacesTable(FamilyDatabase& db);
// "Orte.db Erweiterung entfernen": after the question, copies Orte.db to the first free
// OrteN.db and drops the fields Foko-Id, gLaenge and gBreite, keeping every row.
bool ShrinkPlacesTable(FamilyDatabase& db);
// The first free backup name "Orte<n>.db" in folder (n 0..98), empty when all are taken.
QString FreePlacesBackupName(const QString& folder);

// ---- second dates and call names
// "Zweite Datumsfelder hinzufügen": GebDat2 and SterDat2 to Ahnen.db, Datum2 to Ehen.db.
bool AddSecondDateFields(FamilyDatabase& db);
// The given names with their call-name mark "°" inverted: a name marked loses the mark, an
// unmarked name ending in a letter gets it. A single name stays as it is.
QString InvertCallNameMarks(const QString& givenNames);
// "Rufnamen-Codierung invertieren" over Ahnen.db; returns the number of persons changed.
int InvertCallNames(FamilyDatabase& db);

}  // namespace familydb
