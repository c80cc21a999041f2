#pragma once
// Read-only look-ups of children, parents and marriages for report and list runs. A run
// (a descendant walk, an entry writer) prepares its questions to Ahnen.db and Ehen.db once
// and asks them again for every person: it writes no work table, begins no transaction,
// switches no cursor's order and never moves the database's own tables, which the main
// window's grids and panels follow. A table that lacks a field the questions name is read
// through cursors of the run's own instead.
//
// Children come in the order the children work table (FillChildren) gives them: by the
// sort date of the birth (the baptism when the birth has no year), equal dates in the
// order of the parent's index. Marriages come in the order the marriage display restricts
// Ehen.db to (by the person's ordinal of the marriage).
//
// A run during which nothing writes Ahnen.db, Ehen.db or LebPhasen.db (a list run) may ask
// the object to keep what it has read (KeepRows): a person, a parent's children, a partner's
// marriages or a person's preferred life phase asked for again then cost no question to the
// database.

#include "familydb/familydatabase.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace db {
class ReadStatement;
class Table;
}

namespace familydb {

class ChildReads {
public:
    struct PersonRow {
        bool found = false;
        int pn = 0;
        int father = 0;
        int mother = 0;
        QString sex;
        QString surname;
        QString given;
    };
    struct MarriageRow {
        int en = 0;
        int pnm = 0;
        int pnf = 0;
        QString selected;  // the "V" field as stored
        QString date;      // "Datum" as stored
        // The rest of the row as stored; filled by the marriages of a person (Marriages,
        // CountedMarriages), not by Marriage.
        int ordinalM = 0;  // ENrM
        int ordinalF = 0;  // ENrF
        QString kind;      // "A"
        QString dateQualifier, place, placeQualifier, text, memo;  // D, Ort, O, Text, Memo
    };

    explicit ChildReads(FamilyDatabase& db);
    ~ChildReads();
    ChildReads(const ChildReads&) = delete;
    ChildReads& operator=(const ChildReads&) = delete;

    // The children FillChildren would list for the same arguments, in its order.
    QList<int> Children(int father, int mother, bool all);
    // The stored basics of one person (found false when there is no such person).
    PersonRow Person(int pn);
    // The marriages the marriage display shows for person pn of sex `sex` ("m", "f", "u").
    QList<MarriageRow> Marriages(int pn, const QString& sex);
    // The selected ("X") marriages of pn as CountXMarriages counts them.
    int CountXMarriages(int pn, const QString& sex);
    // The marriages CountXMarriages looks at, selected or not, in the order of the range
    // familydb::CountXMarriages walks.
    QList<MarriageRow> CountedMarriages(int pn, const QString& sex);
    // The value a child sorts by among its siblings: the stored birth date, the baptism
    // date when the birth has no year.
    static double ChildSortValue(const QString& birth, const QString& baptism);
    // Marked "X" (selected) as the counts take it.
    static bool IsSelected(const MarriageRow& row);
    // One marriage by its number; false when absent.
    bool Marriage(int en, MarriageRow& row);
    // False when none of pn's life phases is marked preferred ("X"), so that GetBeruf would
    // find none; true when one is or when the life phases cannot be read here.
    bool MayHavePreferredLifePhase(int pn);

    // From now on answers are kept and given again without asking the database; only for
    // a caller that changes none of these tables while this object lives. Off forgets them.
    void KeepRows(bool keep);
    bool keepsRows() const { return keep_; }
    // Counts the calls of KeepRows: what a caller kept beside these reads stays good while
    // keepsRows() and the count are as they were when it was read.
    quint64 keepSerial() const { return keepSerial_; }

private:
    enum Slot { Persons, ByFather, ByMother, Unions, ByHusband, ByWife, LifePhases, SlotCount };
    db::Table* cursor(Slot slot);
    db::ReadStatement* statement(Slot slot);
    // A parent's children as the index gives them, sorted as Children answers them.
    struct ChildRow {
        int pn;
        int other;  // the other parent
        double sort;
    };
    QList<ChildRow> childRows(bool byFather, int parent);
    QList<ChildRow> readChildRows(bool byFather, int parent);
    PersonRow readPerson(int pn);
    QList<MarriageRow> rangeRows(Slot slot, int pn);
    QList<MarriageRow> readRangeRows(Slot slot, int pn);
    bool readMarriage(int en, MarriageRow& row);
    bool firstWifeMarriage(int pn);

    FamilyDatabase& db_;
    std::array<std::unique_ptr<db::Table>, SlotCount> tables_;
    std::array<bool, SlotCount> tried_{};
    std::array<std::unique_ptr<db::ReadStatement>, SlotCount> statements_;
    std::array<bool, SlotCount> prepared_{};
    std::unique_ptr<db::ReadStatement> wifeFirst_;
    bool wifeFirstPrepared_ = false;
    // What KeepRows keeps: keys are the person (children by father: pn, by mother: -pn;
    // marriage ranges: pn * SlotCount + slot) or the marriage number.
    bool keep_ = false;
    quint64 keepSerial_ = 0;
    QHash<int, PersonRow> persons_;
    QHash<int, QList<ChildRow>> children_;
    QHash<qint64, QList<MarriageRow>> ranges_;
    QHash<int, MarriageRow> marriages_;  // a missing marriage is kept with en 0
    QHash<int, bool> preferredPhases_;
};

}  // namespace familydb
