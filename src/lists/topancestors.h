#pragma once
// The top ancestors of a person ("Spitzenahnenliste"): the ancestors in which the paternal
// lines end, that is every ancestor whose father is unknown or carries no known date. The
// walk goes up the father's line first and keeps the mothers for later, so the female lines
// are followed above the top ancestors too; a person reached twice is taken on the first
// path only, and a parentage cycle ends because no person is walked twice.
//
// The persons go into a result table named after the proband in the database folder, sorted
// by surname and given names, and are written as full entries (report kind 12).

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"

#include <QList>
#include <QString>

namespace lists {

inline constexpr int ReportKindTopAncestors = 12;
// "einzeilig, Hochformat" and "einzeilig, Querformat": one line per top ancestor in a table;
// the result table stays in the database folder (with "Hilfstabellen aus Listenerstellung
// bewahren" the user is asked whether to delete it).
inline constexpr int ReportKindTopAncestorsPortrait = 121;
inline constexpr int ReportKindTopAncestorsLandscape = 122;
// Mothers waiting on the walk's stack at most; a deeper branch is dropped.
inline constexpr int TopAncestorStackLimit = 256;

// pn when that person has a known date (birth, baptism, death, burial, or the date of one of
// its marriages), else 0.
int GetFirstKnownDate(familydb::FamilyDatabase& db, int pn);

struct TopAncestor {
    int pn = 0;
    double kek = 0;
    QString sort;  // surname, a blank, given names
};

struct TopAncestorWalk {
    QList<TopAncestor> persons;  // in the order found
    int droppedBranches = 0;     // mothers not followed because the stack was full
};

// The walk from proband with number `start` and budget `generations`; with `withNN` false
// persons whose surname begins with "NN" (and "verh ..." surnames, shown as "NN.") are left
// out; persons without a surname always.
TopAncestorWalk CollectTopAncestors(familydb::FamilyDatabase& db, int proband, int generations, double start,
                                    bool withNN);

// The result table's file in the database folder: the proband's surname (else given name)
// with every character outside letters, digits, "-" and "_" replaced, + "_SPAhn.db".
QString TopAncestorTablePath(familydb::FamilyDatabase& db, int proband);

// Writes the list of proband into the open report (asking whether "NN" persons are wanted)
// as full entries (kind 12) or one-line (121, 122) and closes the report; answers the number
// of persons written.
int WriteTopAncestorList(ListRun& run, int proband, double kek, int kind = ReportKindTopAncestors);

// The menu items "Spitzenahnen" > "als Personenliste", "einzeilig, Hochformat",
// "einzeilig, Querformat".
// `k`: the Kekule number shown for the person (numbers below 1 start at 1).
ItemResult RunTopAncestorListItem(ListRun& run, int pn, int kind = ReportKindTopAncestors, double k = 1);

}  // namespace lists
