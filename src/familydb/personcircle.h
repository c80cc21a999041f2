#pragma once
// The person circle: the persons and families an export, a query or a list works on. It is
// built from a start person and one of thirteen base kinds, then extended by the spouses,
// the children and the connected persons of the base persons. The privacy filter
// (GoToValPN) decides who enters the circle, for every base kind; a refused person is
// kept in the working list only, and none of his unions, spouses or children enter through
// him.
//
// The three lists live in memory, keyed like the work tables of the same role (working
// list by PN with its generation, circle by PN, families by EN): every membership test is
// a key look-up and no person is held twice. Each is an array in number order (see
// sortedkeys.h): "alle Personen" fills them in that order, so they cost little to build,
// to walk and to free.

#include "familydb/sortedkeys.h"

#include <QList>
#include <QString>

#include <utility>

namespace familydb {

class FamilyDatabase;

// Base kinds in the order of the choice "Basis-Personenkreis".
enum class CircleBase {
    AllPersons = 0,
    Ancestors = 1,
    FatherLine = 2,
    MotherLine = 3,
    NameStemAncestors = 4,
    Descendants = 5,
    FatherStems = 6,
    MotherStems = 7,
    NameStems = 8,
    DescentLine = 9,
    SqlResult = 10,
    TablePersons = 11,
    AllLinked = 12,
};

// The captions of the base kinds, index = CircleBase.
const QList<QString>& CircleBaseCaptions();

struct CircleOptions {
    CircleBase base = CircleBase::AllPersons;
    int generations = 5;          // 1 to 53, counted with the start person
    bool spouses = false;         // "alle Ehepartner"
    bool children = false;        // "alle Kinder"
    bool connected = false;       // "alle verbundenen Personen"
    double kekule1 = 0;           // descent line: the current person's Kekule number
    double kekule2 = 0;           // descent line: the remembered person's Kekule number
    QList<int> listedPersons;     // SQL result or chosen table: their PN values
};

// One union of the circle (a row of Ehen.db).
struct CircleFamily {
    int en = 0;
    int fn = 0;  // family number, set by the GEDCOM writer
    int pnm = 0, enrm = 0, pnf = 0, enrf = 0;
    QString v;    // the union's mark, upper-cased ("X" carries the children)
    QString dat;  // the union date as a sortable key
};

using CircleWorkList = SortedKeys<std::pair<int, int>>;  // PN and generation
using CirclePersons = SortedKeys<int>;                   // PN
using CircleFamilies = SortedKeys<std::pair<int, CircleFamily>>;  // EN and union

class PersonCircle {
public:
    explicit PersonCircle(FamilyDatabase& db);

    // How AddAllPersons reads the tables: through read-only statements over the stored rows
    // (the default; a table that is filtered or being edited is still walked with its
    // cursor), or always with the tables' cursors. Both give the same circle.
    enum class TableReads { Statements, Cursors };
    void setTableReads(TableReads reads) { reads_ = reads; }

    // The whole build from the options. Answers false (with the warning shown through the
    // interaction seam) for a descent line that is not direct or lacks its numbers.
    bool BuildPersonCircle(int startPn, const CircleOptions& options);
    void clear();

    // ---- the single builders (the queries and lists call them with their own options)
    bool AddToWorkList(int pn, int gen);
    bool AddToCircle(int pn);
    void AddFamilyRow();  // the current Ehen.db row
    void AddAllPersons(bool withFamilies);
    void AddAncestors(int start, int n, int base);
    void AddTopAncestors(int start, int n, int base);
    void AddFatherLine(int start, int n, int base);
    void AddMotherLine(int start, int n, int base);
    void AddNameStemAncestors(int start, int base, int n);
    // stemKind 0 all descendants, 1 same surname, 2 through sons, 3 through daughters.
    void CollectDescendants(int start, int stemKind, int base, int lastLevel);
    bool AddDescentLine(double k1, double k2);
    void AddListedPersons(const QList<int>& pns);
    void AddAllLinkedPersons(int start, bool withFamilies);
    void ExtendPersonCircle(bool addSelf, bool spouses, bool children, bool parents);
    void AddConnectedPersonsToCircle();  // of every working-list person who may be shown
    void CopyCircleToWorkList();
    void CopyWorkListToCircle();

    // The connected persons of a person (by his unions, by PN and by PNV).
    QList<int> ConnectedPersons(int pn);

    const CircleWorkList& workList() const { return work_; }
    const CirclePersons& persons() const { return circle_; }
    CircleFamilies& families() { return families_; }
    const CircleFamilies& families() const { return families_; }
    bool contains(int pn) const { return circle_.contains(pn); }

private:
    struct Union { int en, pnm, pnf; QString v; };
    QList<Union> unionsOf(int pn, bool male);
    QList<int> childrenOf(int pn);
    QString surnameOf(int pn);
    bool admitted(int pn);
    bool addAllPersonsByStatements(bool withFamilies);
    void addAllFamiliesByCursor();

    FamilyDatabase& db_;
    TableReads reads_ = TableReads::Statements;
    CircleWorkList work_;
    CirclePersons circle_;
    CircleFamilies families_;
};

}  // namespace familydb
