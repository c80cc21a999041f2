#pragma once
// The list side of a report's closing run in its least form: the reference table
// "_Travail.db" that a list fills with each person it writes and the reference it writes
// it under, the person index the closing run builds from it in the list work table, and
// the appendices written from those tables: the one-line alphabetical person list and the
// name-to-place and place-to-name lists. Works without any window.

#include "reports/lists/listwork.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace db { class Table; }

namespace reports {

class ReportOutput;

struct PlaceNameListLayout {
    bool placesOnly = false;       // "reine OrteListe": the places alone instead of places to names
    bool withKind = true;          // the column Art (left out when short periods were dropped)
    bool withCoordinates = false;  // gLaenge and gBreite in the place columns
};

class ListAppendices {
public:
    ListAppendices(FamilyDatabase& db, ReportOutput& report);
    ~ListAppendices();
    ListAppendices(const ListAppendices&) = delete;
    ListAppendices& operator=(const ListAppendices&) = delete;

    // Files person `pn` of generation `gen` under the report's current index key
    // (CurrentIndexKey) in the reference table, created in the database folder on first
    // use; with `replace` an earlier row of the person goes first. Nothing for pn <= 0.
    void StoreRefNumber(int pn, int gen, bool replace);
    bool hasReferences() const;
    // From now on the rows filed wait in memory and go into the table together, in the
    // order filed, at WriteHeldReferences (DropHeldReferences forgets them). A person filed
    // under its parent's entry and replaced by its own later (the descendant lists) is then
    // not written, searched and deleted again. Only for a caller that reads the table
    // neither itself nor through the closing run before the rows are written.
    void HoldReferences();
    void WriteHeldReferences();
    void DropHeldReferences();

    // The closing run's person index: the list work table emptied and filled with one row
    // per referenced person (its references joined, Kek -1, Sort "name !given names !birth").
    // The report learns the number of persons and the work table's file. The shown person
    // stays.
    void BuildPersonIndex();

    // "Alphabetische Personen-Liste": one line per person of the work table in the order of
    // Sort, with its references; on a new page. Nothing without persons.
    void WriteAlphabeticalPersonList();

    // "Namen-zu-Orte-Liste" from the place-name table (Name, Ort, PLZ, Terr, Nat, Rel, Art,
    // Von, Bis; the name on the first row of each name), then "Orte-Liste" (each place once)
    // or "Orte-zu-Namen-Liste" (the place's columns on the first row of each place, then the
    // names with their periods), as RTF tables. Nothing when the table has no rows.
    void WritePlaceNameList(db::Table& ortNamen, const PlaceNameListLayout& layout);

    // Closes and deletes the reference table and closes the work table (the closing run
    // then keeps or deletes its file).
    void ReleaseTables();

    ListWorkTables& work() { return work_; }
    db::Table* referenceTable() { return travail_.get(); }

private:
    // Closes and deletes the reference table and closes the work table, nothing more.
    void closeTables();
    void openReferenceTable();
    // One row of the reference table, written at once.
    void appendReference(int pn, const QString& ref, int gen);
    void appendixHeading(const QString& title);

    FamilyDatabase& db_;
    ReportOutput& report_;
    ListWorkTables work_;
    std::unique_ptr<db::Table> travail_;
    QSet<int> storedRefs_;  // the persons the reference table has a row of
    struct HeldReference {
        int pn = 0;
        QString ref;
        int gen = 0;
        bool replaced = false;  // a later row of the person took its place
    };
    bool holding_ = false;
    QList<HeldReference> held_;
    QHash<int, QList<qsizetype>> heldAt_;  // the rows of held_ by person, not replaced
};

}  // namespace reports
