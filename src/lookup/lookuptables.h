#pragma once
// The lookup tables (family and given names, causes of death, occupations, sources,
// abbreviations) and their reload tables, without any window: which table is which kind,
// type-ahead completion of a word from a table, preferred given names, what "OK" writes
// back into the field that asked, new entries and the take-over from a reload table.
// Everything here works on a db::Table the caller passes, so the lookup window, the report
// services (each with a cursor of their own) and tests share one implementation.

#include <QString>
#include <QStringList>

namespace db { class Table; }

namespace lookup {

// Kinds of lookup table: 1 FNamen.db, 2 VNamen.db, 3 TodesUrs.db, 4 Berufe.db, 5 Quellen.db,
// 6 Abkuerz.db; 255 for any other name. The name is compared without regard to case.
enum TableKind : int {
    KindFamilyNames = 1,
    KindGivenNames = 2,
    KindCausesOfDeath = 3,
    KindOccupations = 4,
    KindSources = 5,
    KindAbbreviations = 6,
    KindOther = 255
};
int TableKindOf(const QString& tableName);
// "Familiennamen", "Vornamen", ... for the kinds 1-6; empty otherwise.
QString CaptionWordOf(int kind);
// The key field: "Abk" for sources and abbreviations, "Vorlage" for the name tables.
QString KeyFieldOf(const QString& tableName);
// The second field: "Bedeutung" or "Vorzug".
QString SecondFieldOf(const QString& tableName);
// The table list of the window's "open by number" (1-6): FNamen, VNamen, Todesurs, Berufe,
// Abkuerz, Quellen; empty outside 1..6.
QString TableNameByNumber(int n);
// The name of the reload table that feeds a lookup table ("VNamen.db" -> "VNamenNL.db").
QString ReloadNameFor(const QString& lookupTableName);
// True when reloadName is lookupName with "NL" before the "." (compared in lower case).
bool IsReloadTableOf(const QString& reloadName, const QString& lookupName);
// The reload table the menu "NachLadeTabelle importieren" merges for a kind (2, 3, 4, 6);
// empty for other kinds.
QString ReloadTableForKind(int kind);

// Opens table on name in folder, without filter and in primary order (closing it first
// when it is open on another file or closed). Returns true when it switched or reopened.
bool PointTableAt(db::Table& table, const QString& folder, const QString& name);
// Filter text empty, case-sensitive, filtering off, primary order.
void ResetLookupFilter(db::Table& table);

// Type-ahead completion of the word before the caret (caret counts from 0).
struct Completion {
    bool applied = false;  // the text was looked at (a word stood before the caret)
    QString text;          // the new text of the edit
    int caret = 0;         // the new caret
};
// table: open on the lookup table, its key field is searched in its order of that field.
// isQuery: the caller's data set is a query (then only a caret at the text end completes).
Completion CompleteFromLookup(db::Table& table, const QString& text, int caret,
                             const QString& delimiters, bool isQuery = false);

// Every blank-delimited given name replaced by the preferred form of its entry; Roman
// numerals and single letters dropped. table: open on VNamen.db.
QString PreferredGivenNames(db::Table& table, const QString& text);

// The look-up of an entry field: which table to open and which word to search, by the name
// of the control that asked.
struct FieldLookup {
    QString tableName;     // empty: keep the table that is open
    QString searchWord;    // may be empty (then nothing is searched)
    QString order;         // index field names, empty for the primary order
    bool keepOriginal = false;  // the target's text is kept as LookupOriginalText
};
FieldLookup FieldLookupFor(const QString& targetName, const QString& text, int caret);
// The same for a grid column of the multipurpose grid ("Art", "A", "Terr", "Nat", "Lebensph").
FieldLookup GridLookupFor(const QString& fieldName, const QString& text, int caret);

// The current entry of the lookup table as "OK" hands it on.
struct LookupEntry {
    QString vorlage, vorzug, abk, art;
};
// What "OK" writes into an edit of the person page (and the fields it changes besides).
struct WriteBack {
    bool writes = false;     // false: the target takes nothing
    QString text;            // the edit's new text
    bool setFName2 = false;  // FName2 of the person changes to fname2
    QString fname2;
    bool setSex = false;     // Geschl of the person changes to sex
    QString sex;
};
// targetName: the edit's name; text, caret: its text and caret; originalText: the kept text
// (cause of death); fname2: the person's second family name edit's text. valueChoice: for the
// query expert's term and addition edits ("Edit2", "Edit5"), the item of its choice between
// the entry's form (0) and its preferred form (1); -1 when the target has no such choice.
WriteBack WriteBackFor(const QString& targetName, const LookupEntry& entry, const QString& text, int caret,
                       const QString& originalText, const QString& fname2, int valueChoice = -1);
// The multipurpose grid's columns: the new value of the field, or writes false.
WriteBack GridWriteBackFor(const QString& fieldName, const LookupEntry& entry, const QString& value,
                           int caret, const QString& originalText);

// A new entry typed into the window: name tables get Vorlage = Vorzug = text and Status
// "xx" (Art from the sex or kind box for VNamen.db and Berufe.db); Abkuerz.db and
// Quellen.db get Abk = text and Bedeutung "xx".
enum class NewEntryResult { Inserted, Empty, ArtMissing, NotStored };
NewEntryResult AddNewEntry(db::Table& table, const QString& text, const QString& art);

// Takes the reload entry (current record of reload) over into lookup: searched by its key,
// edited when found, else inserted; every field copied by position; Status set except in
// abbreviations. Refused (returns false, nothing changes) when reload does not belong to
// lookup.
enum class TakeOverResult { Stored, WrongTable, NotStored };
TakeOverResult TakeOverReloadEntry(db::Table& lookup, db::Table& reload, const QString& status);

// Adds an abbreviation to a reload table of abbreviations unless present: one leading "."
// dropped from each text; an empty abbreviation or a closed table does nothing.
void AddAbbreviation(db::Table& table, const QString& abbreviation, const QString& meaning);

}  // namespace lookup
