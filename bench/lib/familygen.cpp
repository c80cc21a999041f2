/*
 * Produces a synthetic set of family rows and answers pedigree questions about it. generateFamily
 * runs the simulation, deals out shuffled person numbers and passes both to renderFamily, which
 * fills the rows. The pedigree functions work on the finished rows alone, climbing through the
 * vater and mutter numbers, where 0 ends a line. rowCount and rowValue pick a table by name, and
 * rowValue reaches a single cell through the value() method of the row type.
 */
#include "lib/familygen.h"

#include "lib/familysim.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace benchgen {

// Rendering the simulated population into table rows lives in familyrender.cpp.
void renderFamily(const sim::Simulation& simulation, const QVector<int>& pnOfId, Rng& rng,
                  FamilyData& data);

// The case numbers are the column positions that rowValue passes through, so a reordered case
// changes which column a caller sees. birthYear, deathYear and generation have no case because
// they are not table fields. An index outside 0 to 38 yields an invalid QVariant.
QVariant Person::value(int i) const {
    switch (i) {
    case 0: return pn;
    case 1: return vater;
    case 2: return mutter;
    case 3: return fname;
    case 4: return fname2;
    case 5: return vname;
    case 6: return vname2;
    case 7: return geschl;
    case 8: return rel;
    case 9: return gebDat;
    case 10: return gd;
    case 11: return gebDat2;
    case 12: return gebOrt;
    case 13: return go;
    case 14: return taufDat;
    case 15: return td;
    case 16: return taufOrt;
    case 17: return to;
    case 18: return taufPat;
    case 19: return sterDat;
    case 20: return sd;
    case 21: return sterDat2;
    case 22: return sterOrt;
    case 23: return so;
    case 24: return bestDat;
    case 25: return bd;
    case 26: return bestOrt;
    case 27: return bo;
    case 28: return todesUrs;
    case 29: return quellen;
    case 30: return herkunft;
    case 31: return signatur;
    case 32: return vsig;
    case 33: return status;
    case 34: return forscher;
    case 35: return punt;
    case 36: return fstDate;
    case 37: return actDate;
    case 38: return memo;
    default: return {};
    }
}

QVariant Union::value(int i) const {
    switch (i) {
    case 0: return en;
    case 1: return pnm;
    case 2: return enrM;
    case 3: return pnf;
    case 4: return enrF;
    case 5: return a;
    case 6: return v;
    case 7: return datum;
    case 8: return d;
    case 9: return datum2;
    case 10: return ort;
    case 11: return o;
    case 12: return text;
    case 13: return memo;
    default: return {};
    }
}

QVariant LifePhase::value(int i) const {
    switch (i) {
    case 0: return pn;
    case 1: return folge;
    case 2: return art;
    case 3: return vorzug;
    case 4: return vonDatum;
    case 5: return v;
    case 6: return bisDatum;
    case 7: return b;
    case 8: return lebensph;
    case 9: return ort;
    case 10: return o;
    case 11: return zusatz;
    case 12: return memo;
    default: return {};
    }
}

QVariant Connection::value(int i) const {
    switch (i) {
    case 0: return vn;
    case 1: return pn;
    case 2: return pnv;
    case 3: return en;
    case 4: return art;
    case 5: return memo;
    default: return {};
    }
}

QVariant Medium::value(int i) const {
    switch (i) {
    case 0: return pn;
    case 1: return folge;
    case 2: return art;
    case 3: return vorzug;
    case 4: return datum;
    case 5: return d;
    case 6: return datei;
    case 7: return text;
    default: return {};
    }
}

FamilyData generateFamily(int personCount, quint64 seed) {
    if (personCount < 100)
        throw std::invalid_argument("generateFamily: at least 100 persons");
    sim::Simulation simulation(personCount, seed);
    simulation.run();

    // Person numbers in the order a researcher might have entered them: not by generation.
    Rng rng(seed ^ 0x5EED5EED5EEDull);
    QVector<int> idOfPn(simulation.people.size());
    for (int i = 0; i < idOfPn.size(); ++i)
        idOfPn[i] = i;
    // Shuffles from the end: slot i swaps with a random slot from 0 to i, itself included, so an
    // id may also stay where it is.
    for (int i = int(idOfPn.size()) - 1; i > 0; --i)
        std::swap(idOfPn[i], idOfPn[rng.below(i + 1)]);
    // Inverts the permutation and shifts it to start at 1, which leaves 0 free for "no person".
    // With idOfPn = {2, 0, 1} the result is {2, 3, 1}: id 2 gets PN 1, id 0 gets PN 2 and id 1
    // gets PN 3.
    QVector<int> pnOfId(idOfPn.size());
    for (int pn0 = 0; pn0 < idOfPn.size(); ++pn0)
        pnOfId[idOfPn[pn0]] = pn0 + 1;

    FamilyData data;
    data.seed = seed;
    renderFamily(simulation, pnOfId, rng, data);
    return data;
}

// Walks every parent line with an explicit stack and adds one entry per line, so an ancestor
// reached twice is listed twice and the result can double with each generation. Numbers at
// generation g lie below 2^(g+1), which a double holds exactly up to g = 52. An unknown proband
// gives an empty list.
QVector<KekuleEntry> kekuleAncestors(const FamilyData& data, int proband, int generations) {
    QVector<KekuleEntry> out;
    if (proband < 1 || proband > data.personCount())
        return out;
    struct Item {
        int pn;
        double kekule;
        int gen;
    };
    QVector<Item> stack{{proband, 1.0, 0}};
    while (!stack.isEmpty()) {
        const Item it = stack.takeLast();
        out.append({it.kekule, it.pn});
        // The entry is already in the list, so the limit is inclusive: with generations = 0 only
        // the proband is returned.
        if (it.gen == generations)
            continue;
        const Person& p = data.person(it.pn);
        if (p.mutter > 0)
            stack.append({p.mutter, it.kekule * 2 + 1, it.gen + 1});
        if (p.vater > 0)
            stack.append({p.vater, it.kekule * 2, it.gen + 1});
    }
    // The stack yields the father's whole side before the mother, for example 1, 2, 4, 5, 3, 6, 7,
    // so the numeric order has to be made here.
    std::sort(out.begin(), out.end(),
              [](const KekuleEntry& a, const KekuleEntry& b) { return a.kekule < b.kekule; });
    return out;
}

namespace {

// Returns the longest known parent line for each person, indexed by PN with slot 0 unused; -1
// marks a person not resolved yet. The parent links must be free of cycles, or the loop would not
// end.
QVector<int> allDepths(const FamilyData& data) {
    // Parents may carry any person number, so resolve depths with an explicit stack.
    QVector<int> depth(data.personCount() + 1, -1);
    for (int start = 1; start <= data.personCount(); ++start) {
        if (depth[start] >= 0)
            continue;
        QVector<int> stack{start};
        while (!stack.isEmpty()) {
            const int pn = stack.last();
            const Person& p = data.person(pn);
            bool pending = false;
            // A person stays on the stack until both parents are resolved and is then looked at
            // again. A parent pushed twice does no harm, as the second visit computes the same
            // depth.
            for (int parent : {p.vater, p.mutter}) {
                if (parent > 0 && depth[parent] < 0) {
                    stack.append(parent);
                    pending = true;
                }
            }
            if (pending)
                continue;
            stack.removeLast();
            int d = 0;
            for (int parent : {p.vater, p.mutter})
                if (parent > 0)
                    d = std::max(d, depth[parent] + 1);
            depth[pn] = d;
        }
    }
    return depth;
}

// Distinct ancestors within `generations` and whether some of them hold several Kekule
// numbers, counted level by level with multiplicities (no path enumeration).
struct PedigreeShape {
    int distinct = 0;
    bool collapses = false;
};

// Each level maps a person to the number of lines that reach them at that generation. Adding up
// these counts keeps a level no larger than the population, where following single lines could
// double the work each time.
PedigreeShape pedigreeShape(const FamilyData& data, int proband, int generations) {
    PedigreeShape shape;
    QHash<int, double> level{{proband, 1.0}};
    QHash<int, bool> seen{{proband, true}};
    for (int g = 0; g < generations && !level.isEmpty(); ++g) {
        QHash<int, double> next;
        for (auto it = level.cbegin(); it != level.cend(); ++it) {
            const Person& p = data.person(it.key());
            for (int parent : {p.vater, p.mutter})
                if (parent > 0)
                    next[parent] += it.value();
        }
        for (auto it = next.cbegin(); it != next.cend(); ++it) {
            // A count above 1 means several lines meet in the same generation, as for a child of
            // first cousins, whose shared great-grandparents each count 2. The seen check catches
            // an ancestor who turns up in different generations.
            if (it.value() > 1 || seen.contains(it.key()))
                shape.collapses = true;
            seen.insert(it.key(), true);
        }
        level = std::move(next);
    }
    // The proband was put into seen at the start and is not an ancestor, hence the 1 taken off.
    shape.distinct = int(seen.size()) - 1;
    return shape;
}

}  // namespace

int ancestorDepth(const FamilyData& data, int pn) {
    // Each call resolves the depths of the whole population for one lookup, so a caller with many
    // persons pays that cost every time.
    if (pn < 1 || pn > data.personCount())
        return 0;
    return allDepths(data)[pn];
}

int probandWithAncestors(const FamilyData& data, int generations) {
    const QVector<int> depth = allDepths(data);
    QVector<int> candidates;
    for (int pn = 1; pn <= data.personCount(); ++pn)
        if (depth[pn] >= generations)
            candidates.append(pn);
    // Looking at a couple of hundred candidates is enough to find a rich pedigree.
    const int stride = std::max(1, int(candidates.size()) / 200);
    int best = 0;
    int bestDistinct = -1;
    // The integer division leaves between 200 and 399 candidates to examine once there are 200 or
    // more: 399 give stride 1, 400 give stride 2. Smaller sets are examined completely.
    for (int i = 0; i < candidates.size(); i += stride) {
        const PedigreeShape shape = pedigreeShape(data, candidates[i], generations);
        // The strict comparison keeps the lowest PN among equals. If no examined pedigree
        // collapses, best stays 0, which is not a valid PN.
        if (shape.collapses && shape.distinct > bestDistinct) {
            best = candidates[i];
            bestDistinct = shape.distinct;
        }
    }
    return best;
}

int rowCount(const FamilyData& data, const QString& tableName) {
    // The name is lowered first, so callers may write it in any case, but the literals below must
    // stay in lower case to match.
    const QString t = tableName.toLower();
    if (t == QLatin1String("ahnen.db"))
        return int(data.persons.size());
    if (t == QLatin1String("ehen.db"))
        return int(data.unions.size());
    if (t == QLatin1String("lebphasen.db"))
        return int(data.lifePhases.size());
    if (t == QLatin1String("verbund.db"))
        return int(data.connections.size());
    if (t == QLatin1String("medien.db"))
        return int(data.media.size());
    throw std::invalid_argument("rowCount: not a family table");
}

// Rows count from 0, so PN 1 is row 0 of Ahnen.db, and row must be below rowCount for the same
// table. An unknown field gives an invalid QVariant, while an unknown table throws.
QVariant rowValue(const FamilyData& data, const QString& tableName, int row, int field) {
    const QString t = tableName.toLower();
    if (t == QLatin1String("ahnen.db"))
        return data.persons[row].value(field);
    if (t == QLatin1String("ehen.db"))
        return data.unions[row].value(field);
    if (t == QLatin1String("lebphasen.db"))
        return data.lifePhases[row].value(field);
    if (t == QLatin1String("verbund.db"))
        return data.connections[row].value(field);
    if (t == QLatin1String("medien.db"))
        return data.media[row].value(field);
    throw std::invalid_argument("rowValue: not a family table");
}

}  // namespace benchgen
