#pragma once
// The help table of an ancestor list template: every person of every stem of the template
// in one result table, each person once, so that lists working from the template find a
// person reached by two stems only once. A template entry whose stem head is already in the
// table (an earlier stem reached it) is redundant and gets a line in the redundancy file
// "LV_Redundanzen_<template>.txt" in the database folder.

#include "lists/ancestorlist.h"

#include <QString>
#include <QStringList>

namespace lists {

enum AncestorStemKind { FatherStems = 0, MotherStems = 1, NameStems = 2 };
enum HelpTableResult { HelpTableBuilt = 0, HelpTableNoTemplate = 1, HelpTableRedundant = 2 };

// The generation of Kekule number k (1 for the proband; 0 for k below 1).
int KekuleGeneration(double k);

// The sort key of a help table row for pn: the surname by the surname rule, normalised,
// " !", the given names, " !", the birth sort date, " !" (the person shown moves to pn).
QString HelpTableSortKey(ListRun& run, int pn);

// Asks for the help table's file ("Hilfs-Tabelle definieren", proposing `proposedName`, made
// safe) and answers its path, always in the database folder: a name chosen elsewhere is made
// there with the warning "Das Verzeichnis kann nicht gewechselt werden." Empty when cancelled.
QString ChooseHelpTablePath(ListRun& run, const QString& proposedName);

class AncestorHelpTable {
public:
    explicit AncestorHelpTable(ListRun& run);

    // Builds the table at `tablePath` (re-created; empty: the open result table is filled
    // further) from the template `entries` ("Name, Given [PN] #k"), stem kind by
    // AncestorStemKind, within `generations` generations above the first entry. With
    // `recordRedundancies` the redundant entries are written to the redundancy file of
    // `templateName`. Answers a HelpTableResult; persons who are gone end their stem.
    int Build(const QStringList& entries, const QString& templateName, int stemKind, int generations,
              const QString& tablePath, bool recordRedundancies);

    int redundancies() const { return redundancies_; }
    QString redundancyFile() const { return redundancyFile_; }
    int rows() const { return rows_; }

private:
    bool insert(int pn, double k);
    void recordRedundancy(int index, const QString& item);

    ListRun& run_;
    int redundancies_ = 0;
    int rows_ = 0;
    bool fileFailed_ = false;
    QString templateName_;
    QString redundancyFile_;
};

}  // namespace lists
