#pragma once
// Synthetic family databases for benchmarks and large-scale tests.
//
// generateFamily() simulates a population over about two dozen generations with a fixed
// seed: founders, couples formed within a generation (some of them first cousins, so that
// a proband's pedigree collapses), married-in spouses without parents, remarriages after a
// partner's death, children born 20 to 45 years after both parents, deaths after births
// (and after the last child), godparents, life phases, media and memos. The same seed
// gives the same data on every machine (own random generator, no hash-order iteration).
//
// The rows are kept in memory in the field order of the family tables, so that a benchmark
// or a test can compare what it reads from the files with what was generated.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>

namespace benchgen {

// One row of Ahnen.db.
struct Person {
    int pn = 0, vater = 0, mutter = 0;
    QString fname, fname2, vname, vname2, geschl, rel;
    QString gebDat, gd, gebDat2, gebOrt, go;
    QString taufDat, td, taufOrt, to, taufPat;
    QString sterDat, sd, sterDat2, sterOrt, so;
    QString bestDat, bd, bestOrt, bo;
    QString todesUrs, quellen, herkunft, signatur, vsig, status, forscher, punt, fstDate;
    QDateTime actDate;
    QString memo;

    // Facts of the simulation (not stored): the true birth year even when the stored date
    // is blank, the year of death (0 while alive) and the generation (0 = founders).
    int birthYear = 0;
    int deathYear = 0;
    int generation = 0;

    // The value of field i in the order of Ahnen.db (0 = PN ... 38 = Memo).
    QVariant value(int i) const;
};

// One row of Ehen.db.
struct Union {
    int en = 0, pnm = 0, enrM = 0, pnf = 0, enrF = 0;
    QString a, v, datum, d, datum2, ort, o, text, memo;
    QVariant value(int i) const;
};

// One row of LebPhasen.db.
struct LifePhase {
    int pn = 0, folge = 0;
    QString art, vorzug, vonDatum, v, bisDatum, b, lebensph, ort, o, zusatz, memo;
    QVariant value(int i) const;
};

// One row of Verbund.db.
struct Connection {
    int vn = 0, pn = 0, pnv = 0, en = 0;
    QString art, memo;
    QVariant value(int i) const;
};

// One row of Medien.db.
struct Medium {
    int pn = 0, folge = 0;
    QString art, vorzug, datum, d, datei, text;
    QVariant value(int i) const;
};

struct FamilyData {
    quint64 seed = 0;
    QVector<Person> persons;        // persons[pn - 1]; PN runs from 1 to persons.size()
    QVector<Union> unions;          // unions[en - 1], in EN order
    QVector<LifePhase> lifePhases;  // ordered by PN, Folge
    QVector<Connection> connections;  // connections[vn - 1]
    QVector<Medium> media;          // ordered by PN, Folge

    const Person& person(int pn) const { return persons[pn - 1]; }
    int personCount() const { return int(persons.size()); }
};

// Generates `personCount` persons (at least 100) and everything attached to them.
FamilyData generateFamily(int personCount, quint64 seed = 1850);

// Kekule numbers of a proband's ancestors up to `generations` generations above the
// proband (the proband is 1, the father of k is 2k, the mother 2k + 1). One person may
// appear under several numbers (pedigree collapse).
struct KekuleEntry {
    double kekule = 0;
    int pn = 0;
};
QVector<KekuleEntry> kekuleAncestors(const FamilyData& data, int proband, int generations);

// How many generations above a person are known along the longest parent line (0 when the
// person has no known parent).
int ancestorDepth(const FamilyData& data, int pn);

// A proband for deep ancestor work: a person with known ancestors `generations` generations
// up, whose pedigree collapses (some ancestor holds several Kekule numbers), preferring the
// one with the most distinct ancestors. 0 when the data hold none (very small trees).
int probandWithAncestors(const FamilyData& data, int generations = 20);

// The generated values in the field order of one family table ("Ahnen.db", "Ehen.db",
// "LebPhasen.db", "Verbund.db", "Medien.db"): row count and value(row, field).
int rowCount(const FamilyData& data, const QString& tableName);
QVariant rowValue(const FamilyData& data, const QString& tableName, int row, int field);

}  // namespace benchgen
