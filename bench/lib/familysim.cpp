#include "lib/familysim.h"

#include "lib/germanwords.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace benchgen::sim {

Simulation::Simulation(int personCount, quint64 seed) : rng(seed), budget_(personCount) {
    // Later generations hold more persons (better records, larger families), growing by a
    // tenth per generation; children fill about four fifths of a generation, married-in
    // spouses the rest.
    double total = 0;
    QVector<double> weights;
    for (int g = 0; g < kGenerations; ++g) {
        weights.append(std::pow(1.1, g));
        total += weights.last();
    }
    for (double w : weights)
        targets_.append(std::max(4, int(std::lround(personCount * w / total))));
    byGeneration.resize(kGenerations + 1);
}

int Simulation::lifespan(int birthYear) {
    const double infant = birthYear < 1900 ? 0.18 : birthYear < 1950 ? 0.05 : 0.01;
    if (rng.chance(infant))
        return rng.range(0, 4);
    if (rng.chance(birthYear < 1900 ? 0.07 : 0.02))
        return rng.range(5, 21);
    if (birthYear < 1800)
        return rng.range(25, 86);
    if (birthYear < 1900)
        return rng.range(30, 92);
    return rng.range(45, 99);
}

QString Simulation::givenNames(char sex) {
    const QStringList& list =
        sex == 'f' ? words::femaleGivenNames() : words::maleGivenNames();
    QString first = rng.pick(list);
    if (rng.chance(0.35)) {
        QString second = rng.pick(list);
        if (second != first) {
            // A call name is marked by "°" behind it.
            if (rng.chance(0.1))
                second += QChar(0x00B0);
            first += QLatin1Char(' ') + second;
        }
    }
    return first;
}

int Simulation::createPerson(char sex, int gen, int birthYear, int father, int mother,
                             bool adult) {
    SimPerson p;
    p.sex = sex;
    p.gen = gen;
    p.birthYear = birthYear;
    p.father = father;
    p.mother = mother;
    int span = lifespan(birthYear);
    if (adult && span < 30)
        span = rng.range(30, 85);
    if (sex == 'u')
        span = 0;
    p.deathYear = birthYear + span > kThisYear ? 0 : birthYear + span;
    const int parent = father >= 0 ? father : mother;
    if (parent >= 0) {
        p.birthPlace = people[parent].home;
        p.fname = people[parent].fname;
    } else {
        p.birthPlace = rng.below(int(words::places().size()));
        p.fname = rng.pick(words::familyNames());
    }
    p.home = p.birthPlace;
    p.marriedIn = adult && parent < 0;
    p.vname = sex == 'u' ? QString() : givenNames(sex);
    people.append(p);
    const int id = int(people.size()) - 1;
    byGeneration[gen].append(id);
    return id;
}

bool Simulation::siblings(int a, int b) const {
    const SimPerson& x = people[a];
    const SimPerson& y = people[b];
    return (x.father >= 0 && x.father == y.father) || (x.mother >= 0 && x.mother == y.mother);
}

bool Simulation::firstCousins(int a, int b) const {
    if (siblings(a, b))
        return false;
    auto grandparents = [this](int id, int out[4]) {
        const SimPerson& p = people[id];
        int n = 0;
        for (int parent : {p.father, p.mother}) {
            out[n++] = parent >= 0 ? people[parent].father : -1;
            out[n++] = parent >= 0 ? people[parent].mother : -1;
        }
    };
    int ga[4], gb[4];
    grandparents(a, ga);
    grandparents(b, gb);
    for (int x : ga)
        for (int y : gb)
            if (x >= 0 && x == y)
                return true;
    return false;
}

// Forms a couple; the marriage year lies when both are adult and alive. Returns the
// couple's index or -1 when no such year exists.
int Simulation::makeCouple(int man, int woman, int fixedYear, bool cousins) {
    SimPerson& m = people[man];
    SimPerson& w = people[woman];
    const int end = std::min({m.lastYear(), w.lastYear(), kThisYear});
    int year = fixedYear;
    if (year == 0) {
        const int lo = std::max(m.birthYear, w.birthYear) + 18;
        const int hi = std::min(std::max(m.birthYear, w.birthYear) + 28, end - 1);
        if (lo > hi)
            return -1;
        year = rng.range(lo, hi);
    } else if (year >= end || year < std::max(m.birthYear, w.birthYear) + 16) {
        return -1;
    }
    Couple c;
    c.man = man;
    c.woman = woman;
    c.marriageYear = year;
    c.endYear = end;
    c.cousins = cousins;
    // Divorces in modern times.
    if (year >= 1950 && rng.chance(0.12)) {
        const int split = year + rng.range(3, 20);
        if (split < end) {
            c.endYear = split;
            c.divorced = true;
        }
    }
    ++m.unions;
    ++w.unions;
    // The wife moves to her husband's household; some men move at marriage.
    if (rng.chance(0.15))
        m.home = rng.below(int(words::places().size()));
    w.home = m.home;
    couples.append(c);
    return int(couples.size()) - 1;
}

// A spouse from outside for `partner`, born so that both are of an age. Returns the
// couple's index or -1 (also when the person budget is spent).
int Simulation::marryIn(int partner, int fixedYear) {
    if (!canCreate())
        return -1;
    const SimPerson p = people[partner];
    const bool husbandWanted = p.sex == 'f';
    int birth = husbandWanted ? p.birthYear - rng.range(-3, 8) : p.birthYear + rng.range(-3, 8);
    if (fixedYear)
        birth = std::min(birth, fixedYear - 18);
    birth = std::min(birth, kLastBirthYear - 18);
    const int spouse = createPerson(husbandWanted ? 'm' : 'f', p.gen, birth, -1, -1, true);
    people[spouse].wantsMarriage = true;
    return husbandWanted ? makeCouple(spouse, partner, fixedYear, false)
                         : makeCouple(partner, spouse, fixedYear, false);
}

void Simulation::marryGeneration(int gen) {
    const QVector<int> members = byGeneration[gen];
    QVector<int> men, women;
    for (int id : members) {
        SimPerson& p = people[id];
        if (p.sex == 'u' || p.unions > 0 || p.lastYear() - p.birthYear < 22 ||
            p.birthYear + 18 > kThisYear)
            continue;
        p.wantsMarriage = rng.chance(0.85);
        if (p.wantsMarriage)
            (p.sex == 'm' ? men : women).append(id);
    }
    const int firstCouple = int(couples.size());

    // Cousin marriages first, so that pedigrees collapse as in old village families. A
    // cousin shares a grandparent: the women are filed under their grandparents, and a man
    // takes the first woman (in the generation's order) filed under one of his.
    std::map<int, QVector<int>> womenByGrandparent;
    const auto grandparentsOf = [this](int id) {
        std::vector<int> out;
        const SimPerson& p = people[id];
        for (int parent : {p.father, p.mother})
            if (parent >= 0)
                for (int g : {people[parent].father, people[parent].mother})
                    if (g >= 0 && std::find(out.begin(), out.end(), g) == out.end())
                        out.push_back(g);
        return out;
    };
    for (int i = 0; i < int(women.size()); ++i)
        for (int g : grandparentsOf(women[i]))
            womenByGrandparent[g].append(i);
    for (int man : men) {
        if (!rng.chance(0.12))
            continue;
        std::vector<int> candidates;
        for (int g : grandparentsOf(man)) {
            const auto it = womenByGrandparent.find(g);
            if (it != womenByGrandparent.end())
                candidates.insert(candidates.end(), it->second.cbegin(), it->second.cend());
        }
        std::sort(candidates.begin(), candidates.end());
        for (int i : candidates) {
            const int woman = women[i];
            if (people[woman].unions == 0 &&
                std::abs(people[woman].birthYear - people[man].birthYear) <= 8 &&
                firstCousins(man, woman)) {
                makeCouple(man, woman, 0, true);
                break;
            }
        }
    }

    // Everybody else marries the unmarried partner nearest in age (the wife usually a few
    // years younger) or someone from outside.
    std::multimap<int, int> available;
    for (int woman : women)
        if (people[woman].unions == 0)
            available.emplace(people[woman].birthYear, woman);
    for (int man : men) {
        if (people[man].unions > 0)
            continue;
        if (available.empty() || rng.chance(0.22)) {
            marryIn(man, 0);
            continue;
        }
        const int wanted = people[man].birthYear + 2;
        auto hi = available.lower_bound(wanted);
        auto lo = hi;
        int chosen = -1;
        for (int step = 0; step < 16 && chosen < 0; ++step) {
            // Alternate between the next older and the next younger candidate.
            const bool takeHi = hi != available.end() &&
                                (lo == available.begin() ||
                                 std::abs(hi->first - wanted) <= std::abs(std::prev(lo)->first - wanted));
            std::multimap<int, int>::iterator it;
            if (takeHi) {
                it = hi++;
            } else if (lo != available.begin()) {
                it = --lo;
            } else {
                break;
            }
            if (std::abs(it->first - people[man].birthYear) > 8)
                continue;
            if (!siblings(man, it->second) && makeCouple(man, it->second, 0, false) >= 0) {
                chosen = it->second;
                available.erase(it);
            }
        }
        if (chosen < 0)
            marryIn(man, 0);
    }
    for (const auto& [year, woman] : available) {
        Q_UNUSED(year);
        if (rng.chance(0.7))
            marryIn(woman, 0);
    }
    remarriages(firstCouple);
}

// Widowed and divorced partners marry again (the new couples are looked at as well, so a
// person may have three unions).
void Simulation::remarriages(int firstCouple) {
    for (int i = firstCouple; i < couples.size(); ++i) {
        const Couple c = couples[i];
        const SimPerson& m = people[c.man];
        const SimPerson& w = people[c.woman];
        if (c.endYear >= kThisYear - 1)
            continue;
        const int next = c.endYear + rng.range(1, 3);
        if (next >= kThisYear)
            continue;
        const bool wifeGone = c.divorced || w.lastYear() <= m.lastYear() - 2;
        const bool husbandGone = c.divorced || m.lastYear() <= w.lastYear() - 2;
        if (wifeGone && m.unions < 3 && next < m.birthYear + 50 && m.lastYear() > next + 1 &&
            rng.chance(0.55)) {
            marryIn(c.man, next);
        } else if (husbandGone && w.unions < 3 && next < w.birthYear + 40 &&
                   w.lastYear() > next + 1 && rng.chance(0.4)) {
            marryIn(c.woman, next);
        }
    }
}

// Children of the couples of generation `gen` (and a few of unmarried mothers), born
// 20 to 45 years after both parents, while both live and are together. Returns how many
// were born.
int Simulation::bearChildren(int gen, int count) {
    struct Slot {
        int couple;   // -1 for an unmarried mother
        int mother;
        int lo, hi, cap;
    };
    QVector<Slot> openSlots;
    for (int i = 0; i < couples.size(); ++i) {
        const Couple& c = couples[i];
        const SimPerson& m = people[c.man];
        const SimPerson& w = people[c.woman];
        if (m.gen != gen)
            continue;
        const int lo = std::max({m.birthYear + 20, w.birthYear + 20, c.marriageYear});
        const int hi = std::min({m.birthYear + 45, w.birthYear + 45, c.endYear, kLastBirthYear});
        if (lo > hi)
            continue;
        const int cap = std::min(12, (hi - lo) / 2 + 1) - c.children;
        if (cap > 0)
            openSlots.append({i, c.woman, lo, hi, cap});
    }
    for (int id : byGeneration[gen]) {
        const SimPerson& w = people[id];
        if (w.sex != 'f' || w.unions > 0 || !rng.chance(0.04))
            continue;
        const int lo = w.birthYear + 20;
        const int hi = std::min({w.birthYear + 40, w.lastYear(), kLastBirthYear});
        if (lo <= hi)
            openSlots.append({-1, id, lo, hi, 1});
    }
    int born = 0;
    while (born < count && !openSlots.isEmpty() && canCreate()) {
        const int s = rng.below(int(openSlots.size()));
        Slot& slot = openSlots[s];
        const int father = slot.couple >= 0 ? couples[slot.couple].man : -1;
        const int year = rng.range(slot.lo, slot.hi);
        const char sex = rng.chance(0.008) ? 'u' : (rng.chance(0.5) ? 'm' : 'f');
        createPerson(sex, gen + 1, year, father, slot.mother, false);
        if (slot.couple >= 0)
            ++couples[slot.couple].children;
        ++born;
        if (--slot.cap == 0) {
            openSlots[s] = openSlots.last();
            openSlots.removeLast();
        }
    }
    return born;
}

// Persons not linked to anybody (entered from a stray record), to fill the budget when the
// families cannot take more children.
void Simulation::addLoosePersons() {
    while (canCreate()) {
        const char sex = rng.chance(0.5) ? 'm' : 'f';
        const int year = rng.range(1500, 1990);
        const int gen = std::clamp((year - kFirstBirthYear) / 32, 0, kGenerations);
        createPerson(sex, gen, year, -1, -1, false);
    }
}

void Simulation::run() {
    for (int i = 0; i < targets_[0] && canCreate(); ++i) {
        const char sex = i % 2 == 0 ? 'm' : 'f';
        createPerson(sex, 0, kFirstBirthYear + rng.range(0, 20), -1, -1, true);
    }
    for (int g = 0; g < kGenerations; ++g) {
        marryGeneration(g);
        if (g + 1 < kGenerations)
            bearChildren(g, int(std::lround(targets_[g + 1] * 0.8)));
    }
    // Whatever the budget still allows: more children in the youngest families first.
    for (int g = kGenerations - 1; g >= 0 && canCreate(); --g)
        bearChildren(g, budget_ - int(people.size()));
    addLoosePersons();
}

}  // namespace benchgen::sim
