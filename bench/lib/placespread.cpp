#include "lib/placespread.h"

#include "lib/germanwords.h"
#include "lib/randomgen.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace benchgen {

namespace {

const std::array<const char*, 11> kSpreadPrefixes = {"",     "Ober", "Nieder", "Unter", "Alt", "Neu",
                                                     "Groß", "Klein", "Hohen", "Lang", "Kirch"};
const std::array<const char*, 20> kSpreadRoots = {"Buch",  "Eich",   "Lind",   "Birk",  "Tann",  "Wolfs", "Hirsch",
                                                  "Mühl",  "Rosen",  "Stein",  "Sonn",  "Wald",  "Wies",  "Eschen",
                                                  "Erlen", "Fisch",  "Hasel",  "Kirsch", "Hagen", "Lauter"};
const std::array<const char*, 15> kSpreadStems = {"bach", "dorf", "hausen", "heim",  "feld",   "stein", "berg", "rode",
                                                  "au",   "weiler", "hofen", "ingen", "brunn", "tal",   "wald"};
constexpr int kSpreadNames = int(kSpreadPrefixes.size() * kSpreadRoots.size() * kSpreadStems.size());
// Villages of one parish: the first of each run of this many has the church.
constexpr int kSpreadParish = 8;
constexpr int kSpreadThisYear = 2024;
// Postcodes: the villages of one parish share their municipality's code, and the towns lie in
// regions this many codes apart, more than the parishes of a town.
constexpr int kSpreadFirstPostcode = 1001;
constexpr int kSpreadPostcodeRegion = 700;
static_assert((kSpreadNames + kSpreadParish - 1) / kSpreadParish <= kSpreadPostcodeRegion);
const QString kSpreadNear = QStringLiteral(" b. ");
// The turn of the village names by the town (see VillageName).
constexpr int kSpreadTownTurn = 37;

// The short name of a town as a village's name adds it: "Wetter, Kr. Marburg" -> "Wetter",
// "D-35037 Marburg" -> "Marburg".
QString spreadTownShort(const QString& place) {
    QString t = place.section(u',', 0, 0).trimmed();
    if (t.startsWith(QStringLiteral("D-")))
        t = t.section(u' ', 1);
    return t;
}

// The bare name (without " b. town") of name number k (0 to kSpreadNames - 1).
QString spreadBareName(int k) {
    const int stems = int(kSpreadStems.size()), roots = int(kSpreadRoots.size());
    QString name = QString::fromUtf8(kSpreadPrefixes[std::size_t(k / stems / roots)]);
    QString root = QString::fromUtf8(kSpreadRoots[std::size_t((k / stems) % roots)]);
    if (!name.isEmpty())
        root = root.toLower();
    return name + root + QString::fromUtf8(kSpreadStems[std::size_t(k % stems)]);
}

}  // namespace

QString VillageName(int town, int village) {
    const QStringList& towns = words::places();
    const int t = std::clamp(town, 0, int(towns.size()) - 1);
    // The names turn by the town, so that neighbouring towns do not share their first ones.
    const int k = (std::clamp(village, 0, kSpreadNames - 1) + t * kSpreadTownTurn) % kSpreadNames;
    return spreadBareName(k) + kSpreadNear + spreadTownShort(towns[t]);
}

QString VillagePostcode(int town, int village) {
    const int t = std::clamp(town, 0, int(words::places().size()) - 1);
    const int v = std::clamp(village, 0, kSpreadNames - 1);
    return QString::number(kSpreadFirstPostcode + t * kSpreadPostcodeRegion + v / kSpreadParish).rightJustified(5, u'0');
}

QString VillagePostcode(const QString& place) {
    // Bare name -> name number, and the short town name -> the first town of that name.
    static const QHash<QString, int> nameNumbers = [] {
        QHash<QString, int> h;
        for (int k = 0; k < kSpreadNames; ++k)
            h.insert(spreadBareName(k), k);
        return h;
    }();
    static const QHash<QString, int> townNumbers = [] {
        QHash<QString, int> h;
        const QStringList& towns = words::places();
        for (int t = 0; t < towns.size(); ++t)
            h.insert(spreadTownShort(towns[t]), t);  // a later town of the same short name wins
        return h;
    }();
    const qsizetype near = place.indexOf(kSpreadNear);
    if (near <= 0)
        return QString();
    const auto k = nameNumbers.constFind(place.left(near));
    const auto t = townNumbers.constFind(place.mid(near + kSpreadNear.size()));
    if (k == nameNumbers.constEnd() || t == townNumbers.constEnd())
        return QString();
    const int village = ((k.value() - t.value() * kSpreadTownTurn) % kSpreadNames + kSpreadNames) % kSpreadNames;
    return VillagePostcode(t.value(), village);
}

PlaceSpreadFacts SpreadPlaces(FamilyData& data, int villagesPerTown, quint64 seed) {
    PlaceSpreadFacts facts;
    facts.villagesPerTown = std::clamp(villagesPerTown, 1, kSpreadNames);
    if (facts.villagesPerTown <= 1)
        return facts;
    const int villages = facts.villagesPerTown;
    const QStringList& towns = words::places();
    QHash<QString, int> townOf;
    for (int i = 0; i < towns.size(); ++i)
        townOf.insert(towns[i], i);
    // A village of the place's town, drawn by `draw`; a place of no known town stays.
    const auto village = [&](QString& place, int draw) -> int {
        const auto it = townOf.constFind(place);
        if (it == townOf.constEnd())
            return -1;
        const int v = draw % villages;
        place = VillageName(it.value(), v);
        ++facts.placesRewritten;
        return v;
    };
    const auto parishOf = [&](QString& place, int town, int v) {
        place = VillageName(town, v - v % kSpreadParish);
    };

    // Persons: birth village, baptism in its parish (or at home), death village, burial in
    // its parish. The towns stay those of the simulation.
    QVector<int> birthTownOf(data.persons.size(), -1), homeTownOf(data.persons.size(), -1);
    for (Person& p : data.persons) {
        Rng rng(seed * 1000003ull + quint64(p.pn));
        const int birthTown = townOf.value(p.gebOrt, -1);
        const int vb = village(p.gebOrt, rng.below(villages));
        if (vb >= 0)
            birthTownOf[p.pn - 1] = birthTown;
        if (!p.taufOrt.isEmpty() && birthTown >= 0 && vb >= 0 && townOf.value(p.taufOrt, -1) == birthTown) {
            if (rng.chance(0.3))
                p.taufOrt = p.gebOrt;
            else
                parishOf(p.taufOrt, birthTown, vb);
            ++facts.placesRewritten;
        }
        const int deathTown = townOf.value(p.sterOrt, -1);
        homeTownOf[p.pn - 1] = deathTown >= 0 ? deathTown : birthTown;
        const int vd = village(p.sterOrt, rng.below(villages));
        if (!p.bestOrt.isEmpty() && deathTown >= 0 && vd >= 0 && townOf.value(p.bestOrt, -1) == deathTown) {
            parishOf(p.bestOrt, deathTown, vd);
            ++facts.placesRewritten;
        }
    }
    // Marriages in the bride's village when the union's town is hers.
    for (Union& u : data.unions) {
        const int town = townOf.value(u.ort, -1);
        if (town < 0)
            continue;
        const bool bride = u.pnf > 0 && u.pnf <= data.persons.size() && birthTownOf[u.pnf - 1] == town;
        if (bride) {
            u.ort = data.persons[u.pnf - 1].gebOrt;
            ++facts.placesRewritten;
        } else {
            village(u.ort, int(quint64(u.en) * 2654435761ull % quint64(villages)));
        }
    }
    // Life phases: the generated ones get villages; every adult lives and works in a few more
    // places through life, in the towns of birth and death and now and then in another.
    QVector<QVector<LifePhase>> phases(data.persons.size());
    for (LifePhase& lp : data.lifePhases) {
        if (lp.pn < 1 || lp.pn > data.persons.size())
            continue;
        village(lp.ort, int((quint64(lp.pn) * 31 + quint64(lp.folge)) % quint64(villages)));
        phases[lp.pn - 1].append(lp);
    }
    const QStringList& occupations = words::occupations();
    for (const Person& p : data.persons) {
        const int last = std::min(p.deathYear ? p.deathYear : kSpreadThisYear, kSpreadThisYear);
        const int adult = p.birthYear + 16;
        if (p.birthYear <= 0 || adult > last)
            continue;
        Rng rng(seed * 7919ull + quint64(p.pn) * 104729ull);
        QVector<LifePhase>& own = phases[p.pn - 1];
        int folge = own.isEmpty() ? 0 : own.last().folge;
        const int town = homeTownOf[p.pn - 1] >= 0 ? homeTownOf[p.pn - 1] : rng.below(int(towns.size()));
        // Homes and work places change every few years: a farmhand, a miller's journeyman or
        // a teacher moved with every post.
        const int count = rng.range(8, 16);
        int from = adult;
        for (int i = 0; i < count && from <= last; ++i) {
            LifePhase lp;
            lp.pn = p.pn;
            lp.folge = ++folge;
            const bool work = rng.chance(0.4);
            lp.art = work ? QStringLiteral("BER") : QStringLiteral("WOH");
            if (work)
                lp.lebensph = rng.pick(occupations);
            const int placeTown = rng.chance(0.5) ? rng.below(int(towns.size())) : town;
            lp.ort = VillageName(placeTown, rng.below(villages));
            lp.vonDatum = QString::number(from);
            const int to = std::min(last, from + rng.range(1, 3));
            if (rng.chance(0.6))
                lp.bisDatum = QString::number(to);
            own.append(lp);
            ++facts.lifePhasesAdded;
            from = to + 1;
        }
    }
    data.lifePhases.clear();
    for (const QVector<LifePhase>& own : phases)
        data.lifePhases += own;
    return facts;
}

}  // namespace benchgen
