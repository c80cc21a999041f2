// Turns the simulated population into the rows of the family tables: dates in the stored
// form (Ahnen.db) or the display form (the other tables) with qualifiers, places, names,
// unions with their ordinals, godparents and other connections, life phases, media, memos.

#include "lib/familygen.h"
#include "lib/familysim.h"
#include "lib/germanwords.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <tuple>

namespace benchgen {

namespace {

using sim::SimPerson;
using sim::Simulation;

// How much of a date is known: 0 nothing, 1 the year, 2 year and month, 3 the full date.
int datePrecision(Rng& rng, int year) {
    // One draw is held against cumulative limits, so older dates are vaguer. A draw of 0.88 gives
    // year and month for 1850, only the year for 1650 and nothing for 1500.
    const double u = rng.unit();
    if (year >= 1800)
        return u < 0.85 ? 3 : u < 0.90 ? 2 : u < 0.95 ? 1 : 0;
    if (year >= 1600)
        return u < 0.65 ? 3 : u < 0.75 ? 2 : u < 0.90 ? 1 : 0;
    return u < 0.30 ? 3 : u < 0.40 ? 2 : u < 0.75 ? 1 : 0;
}

QString qualifier(Rng& rng, int precision) {
    static const QStringList vague = {"u", "c", "v", "n", "?"};
    // An unknown date gets no qualifier, and the return comes before any draw, so such a date uses
    // up no random number here.
    if (precision == 0)
        return {};
    // The vaguer the date, the more often it is qualified: 6 percent of full dates, 20 percent of
    // month dates and 65 percent of bare years.
    const double blank = precision == 3 ? 0.94 : precision == 2 ? 0.8 : 0.35;
    if (rng.chance(blank))
        return {};
    if (precision == 1) {
        // Bare years are mostly "about" or "circa".
        static const QStringList yearOnly = {"u", "u", "u", "u", "u", "c", "c", "c",
                                             "v", "v", "n", "n", "?"};
        // Repeated entries serve as weights: "u" fills 5 of the 13 places and "c" fills 3.
        return rng.pick(yearOnly);
    }
    return rng.pick(vague);
}

// Month and day may be set even where precision hides them, so days can still be compared while
// the formatting functions print only the known part. A default Day is all zeros and sorts before
// any real one.
struct Day {
    int year = 0, month = 0, day = 0;
    int precision = 0;
};

Day randomDay(Rng& rng, int year, int precision) {
    Day d;
    d.year = year;
    d.precision = precision;
    d.month = rng.range(1, 12);
    // 2001 is not a leap year, so February ends at 28 and the drawn day exists in whatever year it
    // is combined with.
    d.day = rng.range(1, QDate(2001, d.month, 1).daysInMonth());
    return d;
}

// A day in `year` not before `after` (when after is in the same year).
Day dayNotBefore(Rng& rng, int year, int precision, const Day& after) {
    // Only a clash within the same year is corrected: a draw of 3 March against 10 May becomes 10
    // May, while 20 June stays. Callers must pass a year that is not before that of after, since
    // an earlier one is returned unchanged.
    Day d = randomDay(rng, year, precision);
    if (after.year == year && (d.month < after.month || (d.month == after.month && d.day < after.day))) {
        d.month = after.month;
        d.day = after.day;
    }
    return d;
}

// Compares year, then month, then day, and ignores precision, so hidden months and days count as
// well. Equal days are not later.
bool laterThan(const Day& a, const Day& b) {
    return std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day);
}

// QDate carries the sum over month and year ends: 30 December 1850 plus 3 days is 2 January 1851.
// The month and day must be real ones, so a year-only Day with zeros cannot be used. The copy
// keeps the precision.
Day addDays(const Day& d, int days) {
    const QDate q = QDate(d.year, d.month, d.day).addDays(days);
    Day r = d;
    r.year = q.year();
    r.month = q.month();
    r.day = q.day();
    return r;
}

// Stored form: "1850.05.12", "1850.05." or "1850"; empty when unknown.
QString storedDate(const Day& d) {
    // Year first and padded with zeros, so full dates sort by time when compared as text.
    switch (d.precision) {
    case 3: return QString::asprintf("%04d.%02d.%02d", d.year, d.month, d.day);
    case 2: return QString::asprintf("%04d.%02d.", d.year, d.month);
    case 1: return QString::asprintf("%04d", d.year);
    default: return {};
    }
}

// Display form: "12.05.1850", "  .05.1850", "  .  .1850"; empty when unknown.
QString displayDate(const Day& d) {
    // Blanks stand in for the unknown parts, which keeps every non-empty result with a four-digit
    // year at ten characters.
    switch (d.precision) {
    case 3: return QString::asprintf("%02d.%02d.%04d", d.day, d.month, d.year);
    case 2: return QString::asprintf("  .%02d.%04d", d.month, d.year);
    case 1: return QString::asprintf("  .  .%04d", d.year);
    default: return {};
    }
}

QString placeQualifier(Rng& rng) { return rng.chance(0.03) ? QStringLiteral("?") : QString(); }

// Makes a name usable in a file path: "Müller" becomes "Mueller", and a blank becomes an
// underscore. No replacement produces a character that a later pair would match, so the order of
// the pairs does not matter. Characters not listed pass unchanged.
QString asciiName(QString s) {
    static const QList<QPair<QString, QString>> folds = {
        {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"}, {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"},
        {" ", "_"}, {"'", ""}, {"°", ""}};
    for (const auto& [from, to] : folds)
        s.replace(from, to);
    return s;
}

QString memoText(Rng& rng, int sentences) {
    QStringList lines;
    for (int i = 0; i < sentences; ++i)
        lines.append(rng.pick(words::memoSentences()));
    return lines.join(QStringLiteral("\r\n"));
}

QString sourceText(Rng& rng, int birthYear) {
    static const QStringList events = {"*", "o", "+", "^", ""};
    QStringList refs;
    const int n = rng.range(1, 3);
    for (int i = 0; i < n; ++i) {
        const bool square = rng.chance(0.2);
        // The year lies up to 60 years after the birth but is capped at kThisYear, so a recently
        // born person gets no reference from the future.
        refs.append(rng.pick(words::sourceKeys()) + (square ? "[" : "(") + rng.pick(events) +
                    QString::number(std::min(birthYear + rng.range(0, 60), sim::kThisYear)) + "/" +
                    QString::number(rng.range(1, 250)) + (square ? "]" : ")"));
    }
    return QStringLiteral("$") + refs.join(QLatin1Char(' '));
}

QString religion(Rng& rng) {
    const double u = rng.unit();
    if (u < 0.3)
        return {};
    const QStringList& r = words::religions();
    // Of all persons 30 percent stay blank, 42 percent get the first entry, 18 percent the second,
    // and the last 10 percent share the rest. The list therefore needs at least three entries.
    return u < 0.72 ? r[0] : u < 0.9 ? r[1] : r[2 + rng.below(int(r.size()) - 2)];
}

// Takes the degree sign out of the given names, and trims so that a missing given or family name
// leaves no stray blank.
QString fullName(const SimPerson& p) {
    QString given = p.vname;
    given.remove(QChar(0x00B0));
    return (given + QLatin1Char(' ') + p.fname).trimmed();
}

// Works with two kinds of numbers: an id is a 0-based index into the simulation, with a negative
// value for nobody, and a PN is the 1-based number written to the rows. The class holds references
// only, so the simulation, number list, generator and data must outlive it.
class Renderer {
public:
    Renderer(const Simulation& s, const QVector<int>& pnOfId, Rng& rng, FamilyData& data)
        : sim_(s), pnOf_(pnOfId), rng_(rng), data_(data) {}

    // The order of the passes matters. All birth days are drawn before any person is rendered,
    // because a death day is held against the children's births. Persons come before connections,
    // which read the baptism date. Life phases and media are appended person by person, which
    // leaves both lists in PN order.
    void run() {
        buildChildLists();
        // Sized up front because the persons are written by index rather than appended.
        data_.persons.resize(sim_.people.size());
        // Persons in PN order so that the random choices follow the person numbers.
        QVector<int> idOfPn(pnOf_.size());
        for (int id = 0; id < pnOf_.size(); ++id)
            idOfPn[pnOf_[id] - 1] = id;
        births_.resize(sim_.people.size());
        for (int id : idOfPn)
            births_[id] = randomDay(rng_, sim_.people[id].birthYear,
                                    datePrecision(rng_, sim_.people[id].birthYear));
        for (int id : idOfPn)
            renderPerson(id);
        renderUnions();
        for (int id : idOfPn)
            renderConnections(id);
        for (int id : idOfPn) {
            renderLifePhases(id);
            renderMedia(id);
        }
    }

private:
    const Simulation& sim_;
    const QVector<int>& pnOf_;
    Rng& rng_;
    FamilyData& data_;
    // Indexed by id. Holds a complete day even for a birth whose stored date is partial or blank.
    QVector<Day> births_;
    // Indexed by parent id. A child with two known parents is listed under both.
    QVector<QVector<int>> childrenOf_;

    // Translates an id to its PN and turns the negative id of a missing parent into 0, the value
    // the rows use for nobody.
    int pn(int id) const { return id >= 0 ? pnOf_[id] : 0; }

    void buildChildLists() {
        childrenOf_.resize(sim_.people.size());
        for (int id = 0; id < sim_.people.size(); ++id) {
            const SimPerson& p = sim_.people[id];
            if (p.father >= 0)
                childrenOf_[p.father].append(id);
            if (p.mother >= 0)
                childrenOf_[p.mother].append(id);
        }
    }

    // Fills the slot of one person. It relies on births_ and childrenOf_ being complete for
    // everyone, not just for this id.
    void renderPerson(int id) {
        const SimPerson& s = sim_.people[id];
        Person& p = data_.persons[pn(id) - 1];
        p.pn = pn(id);
        p.vater = pn(s.father);
        p.mutter = pn(s.mother);
        p.birthYear = s.birthYear;
        p.deathYear = s.deathYear;
        p.generation = s.gen;
        p.fname = s.fname;
        p.vname = s.vname;
        p.geschl = QString(QLatin1Char(s.sex));
        if (rng_.chance(0.05))
            p.fname2 = rng_.chance(0.5) ? s.fname + QStringLiteral("s")
                                        : QStringLiteral("gen. ") + rng_.pick(words::familyNames());
        if (s.sex != 'u' && rng_.chance(0.03))
            p.vname2 = rng_.pick(s.sex == 'f' ? words::femaleGivenNames() : words::maleGivenNames());
        p.rel = religion(rng_);

        const Day birth = births_[id];
        const QString birthPlace = words::places()[s.birthPlace];
        p.gebDat = storedDate(birth);
        p.gd = qualifier(rng_, birth.precision);
        // Precision 1 prints the year alone, so the zeros for month and day never show.
        if (rng_.chance(0.01))
            p.gebDat2 = storedDate({birth.year + 1, 0, 0, 1});
        if (rng_.chance(birth.precision ? 0.85 : 0.4)) {
            p.gebOrt = birthPlace;
            p.go = placeQualifier(rng_);
        }
        // Baptism a few days after a known birth, or the only date known.
        if (s.birthYear >= 1550 && rng_.chance(birth.precision == 3 ? 0.6 : 0.3)) {
            Day baptism = birth.precision == 3 ? addDays(birth, rng_.range(0, 7))
                                               : randomDay(rng_, s.birthYear, 3);
            // With only the month of birth known, the baptism is moved into that month and its day
            // cut to fit: a drawn 31 becomes 30 for a birth in April. With less known, the random
            // day of the year stands.
            if (birth.precision == 2) {
                baptism.month = birth.month;
                baptism.day = std::min(baptism.day, QDate(2001, birth.month, 1).daysInMonth());
            }
            // A birth on 29 December plus 5 days would land in January, so the baptism then falls
            // on the day of birth.
            if (baptism.year != s.birthYear)  // stays within the birth year
                baptism = birth;
            baptism.precision = 3;
            p.taufDat = storedDate(baptism);
            p.td = qualifier(rng_, 3);
            p.taufOrt = birthPlace;
            p.to = placeQualifier(rng_);
        }

        if (s.deathYear) {
            // Not before the own birth nor before the birth of the last child.
            Day floor = birth.precision ? birth : Day{};
            // Raises the floor to the latest birth among the children. An unknown own birth starts
            // it at the zero Day, which any child's birth exceeds. A father who dies in 1850 with
            // a child born on 12 August 1850 is thus not given a death day in May.
            for (int child : childrenOf_[id])
                if (laterThan(births_[child], floor))
                    floor = births_[child];
            const Day death = dayNotBefore(rng_, s.deathYear, datePrecision(rng_, s.deathYear), floor);
            p.sterDat = storedDate(death);
            p.sd = qualifier(rng_, death.precision);
            if (rng_.chance(0.01))
                p.sterDat2 = storedDate({s.deathYear, 0, 0, 1});
            if (rng_.chance(0.8)) {
                p.sterOrt = words::places()[s.home];
                p.so = placeQualifier(rng_);
            }
            // A burial needs a full death date to count from. It may run into the next year, and
            // it takes over the place and qualifier of the death, blank ones included.
            if (death.precision == 3 && rng_.chance(0.5)) {
                const Day burial = addDays(death, rng_.range(2, 4));
                p.bestDat = storedDate(burial);
                p.bd = qualifier(rng_, 3);
                p.bestOrt = p.sterOrt;
                p.bo = p.so;
            }
            const bool young = s.deathYear - s.birthYear < 10;
            if (rng_.chance(young ? 0.5 : 0.25))
                p.todesUrs = rng_.pick(words::causesOfDeath());
        }

        if (rng_.chance(0.4))
            p.quellen = sourceText(rng_, s.birthYear);
        if (s.marriedIn && rng_.chance(0.3))
            p.herkunft = QStringLiteral("aus ") + words::places()[s.birthPlace];
        if (rng_.chance(0.1))
            p.signatur = QStringLiteral("A-%1").arg(rng_.range(1, 9999));
        if (rng_.chance(0.03))
            p.vsig = QStringLiteral("B-%1").arg(rng_.range(1, 999));
        if (rng_.chance(0.05))
            p.status = rng_.chance(0.5) ? QStringLiteral("geprüft") : QStringLiteral("unsicher");
        if (rng_.chance(0.2))
            p.forscher = rng_.pick(words::researchers());
        // Living persons are often kept out of reports.
        if (!s.deathYear && s.birthYear > 1930 && rng_.chance(0.3))
            p.punt = QStringLiteral("ja");
        else if (rng_.chance(0.8))
            p.punt = QStringLiteral("nein");

        const QDate entered = QDate(1995, 1, 1).addDays(rng_.range(0, 7300));
        p.fstDate = entered.toString(QStringLiteral("dd.MM.yyyy"));
        // The latest entry date is 27 December 2014, so the span up to the end of 2023 is positive
        // and a change is never dated before its entry.
        const QDate changed = entered.addDays(rng_.range(0, int(entered.daysTo(QDate(2023, 12, 31)))));
        p.actDate = QDateTime(changed, QTime(rng_.range(0, 23), rng_.range(0, 59), rng_.range(0, 59),
                                             rng_.range(0, 999)));
        if (rng_.chance(0.12))
            p.memo = memoText(rng_, rng_.range(1, 5));
    }

    void renderUnions() {
        // Counts rows per person, not partners. An engagement and the wedding that follows it get
        // 1 and 2, so a later marriage of the same person starts at 3.
        QVector<int> ordinal(sim_.people.size(), 0);
        auto addRow = [&](const sim::Couple& c, const QString& kind, bool linksChildren,
                          const Day& date, const QString& text) {
            Union u;
            // Taken from the size before the append, so that unions[en - 1] finds the row again.
            u.en = int(data_.unions.size()) + 1;
            u.pnm = pn(c.man);
            u.enrM = ++ordinal[c.man];
            u.pnf = pn(c.woman);
            u.enrF = ++ordinal[c.woman];
            u.a = kind;
            u.v = linksChildren ? QStringLiteral("X") : QString();
            u.datum = displayDate(date);
            u.d = qualifier(rng_, date.precision);
            // A second date and a place are drawn only when the first date is at least partly
            // known.
            if (date.precision && rng_.chance(0.02))
                u.datum2 = displayDate({date.year + 1, 0, 0, 1});
            if (date.precision && rng_.chance(0.8)) {
                u.ort = words::places()[sim_.people[c.woman].birthPlace];
                u.o = placeQualifier(rng_);
            }
            u.text = text;
            if (rng_.chance(0.04))
                u.memo = memoText(rng_, rng_.range(1, 3));
            data_.unions.append(u);
        };
        for (const sim::Couple& c : sim_.couples) {
            if (c.marriageYear >= 1700 && rng_.chance(0.05)) {
                Day engaged = randomDay(rng_, c.marriageYear - 1, 3);
                addRow(c, QStringLiteral("V"), false, engaged, {});
            }
            // From 1970 on a tenth of the couples get "G", and the others fall through to the
            // split used since 1876: half "Z", 30 percent "K" and 20 percent blank. Earlier
            // couples get "K" in 40 percent of cases and blank otherwise.
            QString kind;
            if (c.marriageYear >= 1970 && rng_.chance(0.1))
                kind = QStringLiteral("G");
            else if (c.marriageYear >= 1876)
                kind = rng_.chance(0.5) ? QStringLiteral("Z") : rng_.chance(0.6) ? QStringLiteral("K") : QString();
            else
                kind = rng_.chance(0.4) ? QStringLiteral("K") : QString();
            QString text;
            if (c.cousins && rng_.chance(0.5))
                text = QStringLiteral("Dispens wegen Verwandtschaft im 2. Grad");
            else if (rng_.chance(0.03))
                text = QStringLiteral("Trauung nach dreimaliger Proklamation");
            const Day wedding = randomDay(rng_, c.marriageYear, datePrecision(rng_, c.marriageYear));
            // Only this row can carry the "X", as the "V" and "S" rows pass false, so a couple has
            // at most one row that links children. Couples with children always get it, others
            // half the time.
            addRow(c, kind, c.children > 0 || rng_.chance(0.5), wedding, text);
            if (c.marriageYear >= 1700 && rng_.chance(0.05))
                addWitnesses(c, data_.unions.last().en);
            // Has to stay behind the witnesses, which attach to the last union: with the "S" row
            // appended first, they would hang on that one instead of the wedding.
            if (c.divorced)
                addRow(c, QStringLiteral("S"), false, randomDay(rng_, c.endYear, 3), {});
        }
    }

    // Adults of the parents' generation alive and at least 16 at the birth: the parents'
    // siblings first, else anybody of that generation.
    QVector<int> godparents(int id) {
        const SimPerson& child = sim_.people[id];
        // The parents must be ruled out by id because they appear in their own parents' child
        // lists, which are searched below.
        auto suitable = [&](int g) {
            const SimPerson& x = sim_.people[g];
            return g != child.father && g != child.mother && x.sex != 'u' &&
                   x.birthYear + 16 <= child.birthYear && x.lastYear() >= child.birthYear;
        };
        QVector<int> pool;
        for (int parent : {child.father, child.mother}) {
            if (parent < 0)
                continue;
            // Full siblings of a parent stand in the lists of both grandparents. The contains test
            // keeps each of them once, so they are no likelier to be chosen than a half sibling.
            for (int grand : {sim_.people[parent].father, sim_.people[parent].mother})
                if (grand >= 0)
                    for (int sibling : childrenOf_[grand])
                        if (suitable(sibling) && !pool.contains(sibling))
                            pool.append(sibling);
        }
        const QVector<int>& generation = sim_.byGeneration[std::max(0, child.gen - 1)];
        // Strangers are tried only while the pool holds fewer than two. The limit of 8 tries ends
        // the search when nobody suits, so the result can be short or even empty.
        for (int tries = 0; pool.size() < 2 && tries < 8 && !generation.isEmpty(); ++tries) {
            const int g = generation[rng_.below(int(generation.size()))];
            if (suitable(g) && !pool.contains(g))
                pool.append(g);
        }
        QVector<int> chosen;
        const int wanted = rng_.range(1, 2);
        // takeAt removes the chosen person from the pool, so nobody is picked twice for one child.
        while (!pool.isEmpty() && chosen.size() < wanted)
            chosen.append(pool.takeAt(rng_.below(int(pool.size()))));
        return chosen;
    }

    // Marriage witnesses: adults of the couple's generation alive at the wedding.
    void addWitnesses(const sim::Couple& c, int en) {
        const QVector<int>& generation = sim_.byGeneration[sim_.people[c.man].gen];
        const int wanted = rng_.range(1, 2);
        int added = 0;
        // Ten tries at most, so a wedding may end up with fewer witnesses than wanted, or none.
        for (int tries = 0; tries < 10 && added < wanted; ++tries) {
            const int w = generation[rng_.below(int(generation.size()))];
            const SimPerson& x = sim_.people[w];
            if (w == c.man || w == c.woman || x.sex == 'u' || x.birthYear + 18 > c.marriageYear ||
                x.lastYear() < c.marriageYear)
                continue;
            // The connected person is the witness. The own person number is 0 because the row
            // belongs to the union given by en.
            addConnection(0, pn(w), en, QStringLiteral("TRZ"));
            ++added;
        }
    }

    // A row hangs on either a person or a union: godparents and guardians pass en 0, witnesses
    // pass personPn 0. The number vn follows the order of appending, so connections[vn - 1] finds
    // the row.
    void addConnection(int personPn, int connectedPn, int en, const QString& kind) {
        Connection c;
        c.vn = int(data_.connections.size()) + 1;
        c.pn = personPn;
        c.pnv = connectedPn;
        c.en = en;
        c.art = kind;
        if (rng_.chance(0.05))
            c.memo = memoText(rng_, 1);
        data_.connections.append(c);
    }

    void renderConnections(int id) {
        const SimPerson& s = sim_.people[id];
        Person& p = data_.persons[pn(id) - 1];
        // Needs the baptism date written by renderPerson. A child who fails the even chance here
        // can still get a godparent by name alone in the next branch.
        if (s.father >= 0 && s.birthYear >= 1550 && !p.taufDat.isEmpty() && rng_.chance(0.5)) {
            QStringList names;
            for (int g : godparents(id)) {
                addConnection(pn(id), pn(g), 0, QStringLiteral("PAT"));
                names.append(fullName(sim_.people[g]));
            }
            p.taufPat = names.join(QStringLiteral(", ")).left(200);
        } else if (!p.taufDat.isEmpty() && rng_.chance(0.1)) {
            // Godparents known by name only.
            p.taufPat = rng_.pick(words::maleGivenNames()) + QLatin1Char(' ') +
                        rng_.pick(words::familyNames());
        }
        // A guardian for a child whose father died early.
        if (s.father >= 0 && sim_.people[s.father].deathYear &&
            sim_.people[s.father].deathYear < s.birthYear + 14 && s.lastYear() > s.birthYear + 1 &&
            rng_.chance(0.1)) {
            // A fresh draw, so the guardian need not be one of the godparents recorded above.
            const QVector<int> g = godparents(id);
            if (!g.isEmpty())
                addConnection(pn(id), pn(g.first()), 0, QStringLiteral("VOR"));
        }
    }

    void renderLifePhases(int id) {
        const SimPerson& s = sim_.people[id];
        const int adultFrom = s.birthYear + 16;
        // Leaves out those who did not reach 16: someone born in 1800 whose last year is 1812
        // fails, as 1816 lies beyond it. This also keeps the year range drawn below from running
        // backwards.
        if (s.sex == 'u' || adultFrom > std::min(s.lastYear(), sim::kThisYear) ||
            !rng_.chance(s.sex == 'm' ? 0.5 : 0.3))
            return;
        const int rows = rng_.range(1, 4);
        int folge = 0;
        // 0 matches no row, so half of the persons with life phases have no preferred one.
        const int preferred = rng_.chance(0.5) ? rng_.range(1, rows) : 0;
        for (int i = 1; i <= rows; ++i) {
            folge += rng_.chance(0.1) ? 2 : 1;  // gaps left by deleted rows
            LifePhase lp;
            lp.pn = pn(id);
            lp.folge = folge;
            const double u = rng_.unit();
            lp.art = u < 0.5 ? "BER" : u < 0.8 ? "WOH" : u < 0.85 ? "TIT" : u < 0.9 ? "KON" : u < 0.95 ? "SCH" : "AUS";
            // Compares the running count and not folge, so a gap in the numbering cannot skip the
            // preferred row.
            lp.vorzug = i == preferred ? QStringLiteral("X") : QString();
            const int from = rng_.range(adultFrom, std::min(s.lastYear(), sim::kThisYear));
            const Day von = randomDay(rng_, from, datePrecision(rng_, from));
            lp.vonDatum = displayDate(von);
            lp.v = qualifier(rng_, von.precision);
            if (rng_.chance(0.4)) {
                // The end year is drawn from the start year onwards, and within the same year the
                // day is moved up to the start if need be. An unknown start leaves the end as a
                // bare year.
                const Day bis = dayNotBefore(rng_, rng_.range(from, std::min(s.lastYear(), sim::kThisYear)),
                                             von.precision ? 3 : 1, von);
                lp.bisDatum = displayDate(bis);
                lp.b = qualifier(rng_, bis.precision);
            }
            // The other kinds, "WOH", "KON" and "SCH", leave lebensph blank.
            if (lp.art == QLatin1String("BER"))
                lp.lebensph = rng_.pick(words::occupations());
            else if (lp.art == QLatin1String("TIT"))
                lp.lebensph = rng_.chance(0.5) ? QStringLiteral("Kirchenältester") : QStringLiteral("Ratsherr");
            else if (lp.art == QLatin1String("AUS"))
                lp.lebensph = QStringLiteral("nach Amerika ausgewandert");
            if (rng_.chance(0.7)) {
                lp.ort = words::places()[s.home];
                lp.o = placeQualifier(rng_);
            }
            if (!lp.ort.isEmpty() && rng_.chance(0.1))
                lp.zusatz = QStringLiteral("Haus Nr. %1").arg(rng_.range(1, 120));
            if (rng_.chance(0.05))
                lp.memo = memoText(rng_, rng_.range(1, 2));
            data_.lifePhases.append(lp);
        }
    }

    void renderMedia(int id) {
        const SimPerson& s = sim_.people[id];
        if (!rng_.chance(0.05))
            return;
        static const QStringList captions = {"Porträt", "Grabstein", "Kirchenbucheintrag Taufe",
                                             "Familienfoto", "Urkunde", "Konfirmationsschein"};
        const int rows = rng_.range(1, 3);
        for (int i = 1; i <= rows; ++i) {
            Medium m;
            m.pn = pn(id);
            m.folge = i;
            const double u = rng_.unit();
            // For "Müller" with PN 17 and the second row this gives "Bilder/Mueller/Mueller_17_2",
            // and PN and row number keep namesakes apart. Passing all four values in one arg()
            // call means a percent sign in a name is not taken for a placeholder.
            const QString base = QStringLiteral("Bilder/%1/%2_%3_%4")
                                     .arg(asciiName(s.fname), asciiName(s.fname),
                                          QString::number(m.pn), QString::number(i));
            if (u < 0.6) {
                m.art = "JPG";
                m.datei = base + ".jpg";
            } else if (u < 0.75) {
                m.art = "TIF";
                m.datei = base + ".tif";
            } else if (u < 0.9) {
                m.art = "PDF";
                m.datei = base + ".pdf";
            } else {
                m.art = "WWW";
                m.datei = QStringLiteral("https://www.example.org/person/%1").arg(m.pn);
            }
            m.datei = m.datei.left(100);
            m.vorzug = i == 1 && rng_.chance(0.5) ? QStringLiteral("X") : QString();
            // Runs up to five years past the last year of life, so a medium may be dated after the
            // death, but not beyond kThisYear.
            const int year = rng_.range(s.birthYear, std::min(s.lastYear() + 5, sim::kThisYear));
            const Day d = randomDay(rng_, year, datePrecision(rng_, year));
            m.datum = displayDate(d);
            m.d = qualifier(rng_, d.precision);
            m.text = rng_.pick(captions) + QStringLiteral(" von ") + fullName(s);
            data_.media.append(m);
        }
    }
};

}  // namespace

void renderFamily(const sim::Simulation& simulation, const QVector<int>& pnOfId, Rng& rng,
                  FamilyData& data) {
    // The temporary lives until the end of this statement, so its references stay valid throughout
    // run(). The lists in data should be empty on entry, because en and vn are counted from their
    // current size.
    Renderer(simulation, pnOfId, rng, data).run();
}

}  // namespace benchgen
