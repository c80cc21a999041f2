#pragma once
// What the person page shows, computed without a window: the one-line texts of a person,
// the age, the ancestor-line letters of a Kekule number, the preferred life phase and
// picture, which sub-records exist, the marriages of a person and the positioning services
// around them, the descendant of an ancestor line. Reports, exchange and the web site call
// the same services for every person they write, so none of them needs a window.
//
// Every service works on the tables of the FamilyDatabase it is given and leaves them as
// its comment says; none of them shows anything.

#include "familydb/familydatabase.h"

#include <functional>

#include <QString>
#include <QStringList>

namespace db {
class Table;
}

namespace familydb {

// ---- texts of a person

// The letters of the ancestor line of Kekule number k, read from right to left: from the
// shown person back to the proband, "V" for a father and "M" for a mother; "P" for the
// proband himself; empty for numbers below 1. The line is taken from every bit of the
// number; a line longer than ten letters keeps its first two letters, "x" and its last seven.
QString AncestorLineCode(double k);

// Family name, given names, birth and death in one line ("Müller, Hans *05.03.1850 +1901").
// Empty when pn names no person. Leaves Ahnen.db on pn when found.
QString PersonShortText(FamilyDatabase& db, int pn);
// PersonShortText without moving Ahnen.db (read through a second cursor on the same file).
QString PersonLine(FamilyDatabase& db, int pn);
// A second cursor of its own (named `name`, owned by the database) on one of the database's
// tables, for look-ups that must not move that table; nullptr while the table is closed. It
// is opened once and closes with the table, so a look-up on every move costs no file open.
db::Table* SecondCursor(FamilyDatabase& db, db::Table* table, const QString& name);
// The second cursor on Ahnen.db.
db::Table* AhnenLookupTable(FamilyDatabase& db);
// The person numbers of a person's father and mother (0 for none, and for a person that is
// not there), read without moving Ahnen.db.
struct ParentNumbers {
    int father = 0;
    int mother = 0;
};
ParentNumbers LookupParents(FamilyDatabase& db, int pn);
// Family name, the name key of the given names, the years with the places of birth and
// death. Empty when pn names no person. Leaves Ahnen.db on pn when found.
QString PersonShortTextPlaces(FamilyDatabase& db, int pn);

// The dates of the age shown on the page, each in display form with its qualifier.
struct AgeDates {
    QString birth, birthQualifier, birth2, baptism, baptismQualifier;
    QString death, deathQualifier, death2, burial, burialQualifier;
    // The row records a death or burial without a date (recordsDeath): no age up to today.
    bool deathWithoutDate = false;
};
// The age as "years:months:days" when both ends are dates without qualifier, "years:months:"
// when a day is missing and the years alone ("56") when a month is missing; a person born
// within the last hundred years without a recorded death or burial is aged up to `today`
// (display form). Empty otherwise (a qualifier, a range, no date).
QString PersonAgeText(const AgeDates& dates, const QString& today);

// ---- life phases

// The period wording of the current row of a life-phase table (or of any data set with the
// fields vonDat/vonDatum, V, bisDatum, B and Art): "von … bis …", "seit …", "bis …",
// "zwischen … und …" or the bare date, by the kind's presence in PeriodKinds and the
// qualifiers "g" and "i". The dates are worded by the options Unsch, nurJahr and BCGrp.
QString LifePhasePeriodText(FamilyDatabase& db, db::Table& table);
// The same wording from the values of one row read elsewhere (a query's result): the dates
// as LebPhasen.db stores them in VonDatum and BisDatum, the qualifiers V and B, the kind Art.
QString LifePhasePeriodText(FamilyDatabase& db, const QString& vonDatum, const QString& vonQualifier,
                            const QString& bisDatum, const QString& bisQualifier, const QString& art);
// Restricts LebPhasen.db to the person and stands on the first preferred row ("X"); false
// without one (the range stays set).
bool GetBeruf(FamilyDatabase& db, int pn);
// The words of a place after a phase: its preposition between blanks and the place with its
// qualifier (" bei Hamburg (b)"). The places table lies above this library, so the window
// that shows the line supplies them.
using LifePhasePlaceWords = std::function<QString(const QString& place, const QString& qualifier)>;
// The words without the places table: " in ", the place, the qualifier in parentheses.
QString PlainLifePhasePlaceWords(const QString& place, const QString& qualifier);
// The preferred life phase as the page shows it ("lebte 1850 in Hamburg, Hafen"); empty
// without a preferred row. Ahnen.db must stand on the person; LebPhasen.db stays restricted
// to the person.
QString PreferredLifePhaseText(FamilyDatabase& db, int pn,
                               const LifePhasePlaceWords& placeWords = PlainLifePhasePlaceWords);

// ---- media

// The file of the person's preferred medium ("Vorzug" X); empty without one. Medien.db
// stays restricted to the person.
QString PreferredMediumFile(FamilyDatabase& db, int pn);

// ---- which sub-records a person has (the coloured labels of the page)

struct ExistenceMarks {
    bool media = false;        // "Medien"
    bool marriages = false;    // "Ehen"
    bool lifePhases = false;   // "LebensPhasen"
    bool children = false;     // "Kinder" and "alle Kinder"
    bool connections = false;  // "Verb. P=>P": the person or a marriage of the person is connected
    bool marriageConnections = false;  // "Verb. E=>P": a marriage of the person is connected
};
// Ahnen.db must stand on the person (its sex decides where children and marriages are looked
// for). The other tables are left without range on their primary index, except Ehen.db,
// which keeps the person's marriages (DisplayEhen) and stands on the first of them.
// marriagesRestricted: DisplayEhen(db, pn) has just run, so Ehen.db is read as it stands
// instead of being restricted a second time (the person page restricts it right before).
ExistenceMarks ExistenceOf(FamilyDatabase& db, int pn, bool marriagesRestricted = false);

// ---- marriages

// Restricts Ehen.db to the marriages of the person (by the sex of the current Ahnen.db row,
// which must be the person) and stands on the first marriage (ordinal 1); false when there
// is none with ordinal 1. The range stays set in every case.
bool DisplayEhen(FamilyDatabase& db, int pn);
// Right after DisplayEhen: Ehen.db on the first row of the range, searched again only when
// the display moved on from it (a range whose first row is the first marriage is not).
void FirstDisplayedMarriage(FamilyDatabase& db);
// The partner of pn in the current Ehen.db row; 0 when either side is missing. pnm and pnf
// receive the row's man and woman.
int numPartner(FamilyDatabase& db, int pn, int& pnm, int& pnf);
// Whether Ehen.db holds a couple record ("V" X) of this man and woman; Ehen.db then stands on
// it, restricted to the man's marriages.
bool GetEhe(FamilyDatabase& db, int pnm, int pnf);
// The number of couple records of the current Ahnen.db person on the side of `sex`.
int CountXMarriages(FamilyDatabase& db, const QString& sex);
// The ordinal text " m/f" of the current marriage for list entries; empty when the ordinals
// say nothing (" 1/1" of two persons with one couple record between them, " 1/0" of a man
// with one). Ehen.db stands on the marriage again afterwards, on its primary index.
QString EheNummern(FamilyDatabase& db, int pn1, int pn2);
// Whether the current Ehen.db row has a child in Ahnen.db. Ahnen.db returns to the person it
// stood on.
bool EheHatKinder(FamilyDatabase& db);
// Ehen.db on its primary index without range, on the marriage en; false when there is none.
bool GoToEN(FamilyDatabase& db, int en);
// Ahnen.db on pn, Ehen.db restricted to pn's marriages and standing on en (the last one when
// en is not among them).
void RestEN(FamilyDatabase& db, int pn, int en);

// ---- navigation

// The descendant in the line of an ancestor: for k >= 2 the person of Kekule number k / 2;
// below 2 the first child of pn in index order (Ahnen.db must stand on pn, and keeps the
// parent index afterwards). False when there is none.
bool Nachkomme(FamilyDatabase& db, int pn, int& childPn, double& childKekule, double k);

// The ring of the ten persons shown last: each entry a PN and a Kekule number, the position
// 1..10 on the entry added last. A database opening clears it with the position at 10, so
// the first person shown lands at position 1.
class NavigationRing {
public:
    struct Entry {
        double pn = 0;
        double kekule = 0;
        bool operator==(const Entry&) const = default;
    };
    void clear();
    // Stores the pair at the next position unless it is the pair at the current position.
    void add(double pn, double kekule);
    int position() const { return pos_; }
    // Moves the position (1..10) without storing anything: the back button walks the ring.
    void setPosition(int position) { pos_ = (position - 1 + 100) % 10 + 1; }
    // The entry at position 1..10.
    Entry at(int position) const { return entries_[(position - 1) % 10]; }

private:
    Entry entries_[10];
    int pos_ = 10;
};

}  // namespace familydb
