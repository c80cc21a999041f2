#pragma once
// The population simulation behind generateFamily(): who lives when, who marries whom,
// who is whose child. The rows of the tables are rendered from it afterwards
// (familyrender.cpp). Internal to the generator.

#include "lib/randomgen.h"

#include <QString>
#include <QVector>

namespace benchgen::sim {

constexpr int kThisYear = 2024;       // the "today" of every generated database
constexpr int kLastBirthYear = 2020;
constexpr int kFirstBirthYear = 1290;  // founders are born from here on
constexpr int kGenerations = 23;       // founders plus 22 generations of descendants

struct SimPerson {
    char sex = 'm';        // 'm', 'f', 'u'
    int gen = 0;
    int birthYear = 0;
    int deathYear = 0;     // 0 = still alive in kThisYear
    int father = -1;       // ids into Simulation::people, -1 = unknown
    int mother = -1;
    int birthPlace = 0;    // index into words::places()
    int home = 0;          // where the person lives as an adult
    bool marriedIn = false;  // spouse from outside the simulated families (no parents)
    bool wantsMarriage = false;
    int unions = 0;
    QString fname, vname;

    int lastYear() const { return deathYear ? deathYear : kThisYear; }
};

struct Couple {
    int man = -1, woman = -1;
    int marriageYear = 0;
    int endYear = 0;       // first death of the two, the divorce, or kThisYear
    bool cousins = false;  // first cousins
    bool divorced = false;
    int children = 0;
};

class Simulation {
public:
    Simulation(int personCount, quint64 seed);
    void run();

    Rng rng;
    QVector<SimPerson> people;
    QVector<Couple> couples;          // in the order they were formed
    QVector<QVector<int>> byGeneration;

    bool siblings(int a, int b) const;
    bool firstCousins(int a, int b) const;

private:
    int budget_;
    QVector<int> targets_;

    bool canCreate() const { return people.size() < budget_; }
    int createPerson(char sex, int gen, int birthYear, int father, int mother, bool adult);
    int lifespan(int birthYear);
    QString givenNames(char sex);
    int makeCouple(int man, int woman, int fixedYear, bool cousins);
    int marryIn(int partner, int fixedYear);
    void marryGeneration(int gen);
    void remarriages(int firstCouple);
    int bearChildren(int gen, int count);
    void addLoosePersons();
};

}  // namespace benchgen::sim
