#include "exchange/gedcom/placedecompose.h"

#include "common/charsets.h"
#include "familydb/datalists.h"
#include "places/placestring.h"

#include <QFile>
#include <QRegularExpression>

namespace exchange::gedcom {

namespace {

// The lines of a list of AF_Daten (UTF-8 or code page 1252); false when it cannot be read.
bool readList(const QString& name, QStringList& lines) {
    QFile f(familydb::dataListPath(name));
    if (!f.open(QIODevice::ReadOnly)) return false;
    lines = DecodeUtf8OrCp1252(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    return true;
}

QString key(const QString& text) { return text.trimmed().toCaseFolded(); }

}  // namespace

void TerritoryLists::addTerritory(const QString& name, const QString& code, const QString& stateCode) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return;
    if (!name.trimmed().isEmpty()) {
        territories_.insert(key(name), c);
        if (!territoryNames_.contains(c)) territoryNames_.insert(c, name.trimmed());
    }
    territoryCodes_.insert(c, c);
    if (!stateCode.trimmed().isEmpty()) territoryStates_.insert(c, stateCode.trimmed());
}

bool TerritoryLists::territoryLiesIn(const QString& territoryCode, const QString& stateCode) const {
    if (stateCode.isEmpty()) return true;
    const QString state = territoryStates_.value(territoryCode);
    return state.isEmpty() || state == stateCode;
}

void TerritoryLists::addState(const QString& name, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return;
    if (!name.trimmed().isEmpty()) {
        states_.insert(key(name), c);
        if (!stateNames_.contains(c)) stateNames_.insert(c, name.trimmed());
        allStateNames_[c] << name.trimmed();
    }
    stateCodes_.insert(c, c);
}

QString TerritoryLists::stateNameBesides(const QString& code, const QString& besides) const {
    for (const QString& name : allStateNames_.value(code.trimmed()))
        if (key(name) != key(besides)) return name;
    return QString();
}

void TerritoryLists::addDistrict(const QString& name, const QString& territoryCode) {
    if (!name.trimmed().isEmpty() && !territoryCode.trimmed().isEmpty())
        districts_.insert(key(name), territoryCode.trimmed());
}

void TerritoryLists::FreeTerritoryLists() {
    territories_.clear();
    territoryCodes_.clear();
    states_.clear();
    stateCodes_.clear();
    stateNames_.clear();
    allStateNames_.clear();
    territoryNames_.clear();
    districts_.clear();
    territoryStates_.clear();
}

void TerritoryLists::LoadTerritoryLists(QStringList* missing) {
    FreeTerritoryLists();
    const auto pair = [&](const QString& names, const QString& codes, auto add) {
        QStringList n, c;
        const bool haveNames = readList(names, n);
        const bool haveCodes = readList(codes, c);
        if (missing) {
            if (!haveNames) *missing << names;
            if (!haveCodes) *missing << codes;
        }
        for (qsizetype i = 0; i < n.size() && i < c.size(); ++i) add(n[i], c[i]);
    };
    pair(QStringLiteral("Terr1.txt"), QStringLiteral("Terr2.txt"),
         [this](const QString& n, const QString& c) { addTerritory(n, c); });
    pair(QStringLiteral("Staat1.txt"), QStringLiteral("Staat2.txt"),
         [this](const QString& n, const QString& c) { addState(n, c); });
    pair(QStringLiteral("Bezk1.txt"), QStringLiteral("Bezk2.txt"),
         [this](const QString& n, const QString& c) { addDistrict(n, c); });
    QStringList lines;
    if (readList(QStringLiteral("FOKOAbkTerr.txt"), lines)) {
        for (const QString& line : lines) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab < 0) continue;
            const qsizetype second = line.indexOf(u'\t', tab + 1);
            addTerritory(second < 0 ? line : line.mid(second + 1), line.left(tab),
                         second < 0 ? QString() : line.mid(tab + 1, second - tab - 1));
        }
    } else if (missing) {
        *missing << QStringLiteral("FOKOAbkTerr.txt");
    }
    if (readList(QStringLiteral("FOKOAbkStaat.txt"), lines)) {
        for (QString line : lines) {
            if (const qsizetype at = line.indexOf(QLatin1String("->")); at >= 0) line.truncate(at);
            if (const qsizetype at = line.indexOf(u'('); at >= 0) line.truncate(at);
            line = line.trimmed();
            const qsizetype tab = line.indexOf(u'\t');
            if (tab >= 0) addState(line.mid(tab + 1), line.left(tab));
        }
    } else if (missing) {
        *missing << QStringLiteral("FOKOAbkStaat.txt");
    }
}

QString TerritoryLists::territoryOf(const QString& part) const {
    const QString k = key(part);
    if (const auto d = districts_.constFind(k); d != districts_.constEnd()) return *d;
    if (const auto t = territories_.constFind(k); t != territories_.constEnd()) return *t;
    return territoryCodes_.value(part.trimmed());
}

QString TerritoryLists::stateOf(const QString& part) const {
    if (const auto s = states_.constFind(key(part)); s != states_.constEnd()) return *s;
    return stateCodes_.value(part.trimmed());
}

bool RepeatsPlacePart(const QString& first, const QString& second) {
    if (second.isEmpty()) return false;
    for (qsizetype at = first.indexOf(second, 0, Qt::CaseInsensitive); at >= 0;
         at = first.indexOf(second, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + second.size();
        const bool startsWord = at == 0 || !first[at - 1].isLetterOrNumber();
        const bool endsWord = end == first.size() || !first[end].isLetterOrNumber();
        if (startsWord && endsWord) return true;
    }
    return false;
}

QString FitPlaceText(const QString& place, int size) {
    if (size <= 0 || place.size() <= size) return place;
    // Whole parts where one fits: a part cut in its middle ("Chapel, Ch") is a new place
    // on the next import.
    const qsizetype comma = place.left(size + 1).lastIndexOf(u',');
    if (comma > 0) {
        const QString whole = place.left(comma).trimmed();
        if (!whole.isEmpty()) return whole;
    }
    return place.left(size).trimmed();
}

DecomposedPlace DecomposePlace(const QString& value, PlaceMode mode, const TerritoryLists& lists) {
    DecomposedPlace d;
    if (value.trimmed().isEmpty()) {
        d.result = value;
        return d;
    }
    const bool direct = mode == PlaceMode::StoreDirectly;
    // Files that write every level of their place form leave the unknown smaller ones empty
    // (",,London,England", ", , VA"): the place starts at its first named part, else its
    // name would be the empty first part and the place lost.
    qsizetype start = 0;
    while (start < value.size() && (value[start] == u',' || value[start].isSpace())) ++start;
    const QString named = value.mid(start);
    QString rest = named;
    if (direct) {
        QString r, plz, nat;
        places::SplitCountryPostcode(named, r, plz, nat);
        if (!r.isEmpty() || !plz.isEmpty() || !nat.isEmpty()) {
            rest = r;
            d.plz = plz;
            d.nat = nat;
        }
    }
    QStringList parts = rest.split(u',');
    for (QString& p : parts) p = p.trimmed();
    // A second part that repeats the first ("Fürth, Fürth", "New York, New York, New York")
    // is dropped, each repeat of it: once only, the stored "New York, New York" would lose its
    // second part on the next import. It repeats the first as whole words only: the cut
    // "Chapel, Ch" names no place "Ch" inside "Chapel".
    // Empty parts between the name and its repeat (", Florence, , Florence, Tuscany") hide
    // no other unit: the repeat goes as well, else "Florence, Florence" would be stored.
    for (;;) {
        qsizetype next = 1;
        while (next < parts.size() && parts[next].isEmpty()) ++next;
        if (next >= parts.size() || !RepeatsPlacePart(parts[0], parts[next])) break;
        d.dropped << parts[next];
        parts.removeAt(next);
    }
    QList<bool> used(parts.size(), false);
    qsizetype last = parts.size() - 1;
    while (last >= 1 && parts[last].isEmpty()) --last;
    // The state first, and only from the last part: a part before it is a region inside it.
    // A value of empty parts before one name (" , , Deutschland") may name the state alone.
    if ((last >= 1 || (last == 0 && start > 0)) && d.nat.isEmpty() && lists.territoryOf(parts[last]).isEmpty()) {
        const QString s = lists.stateOf(parts[last]);
        if (!s.isEmpty()) {
            d.nat = s;
            used[last] = true;
        }
    }
    for (qsizetype i = 1; i < parts.size() && d.terr.isEmpty(); ++i) {
        if (parts[i].isEmpty() || used[i]) continue;
        const QString t = lists.territoryOf(parts[i]);
        if (t.isEmpty()) continue;
        // A part named like a territory of another state ("Nassau" in New York, USA) gives
        // no code.
        if (lists.territoryLiesIn(t, d.nat)) {
            d.terr = t;
            used[i] = true;
        }
    }
    // Every named part stays in the text, also those that gave a code: the place leaves
    // again as the file wrote it ("Panama City, Bay, FL, USA"), and the next import reads
    // the same codes from the same text. Only empty parts and repeats of the name go.
    QStringList kept;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!parts[i].isEmpty()) kept << parts[i];
    QString whole = named;
    if (kept.isEmpty()) {
        // Only codes and names of territories and states: the value from its first letter.
        qsizetype at = 0;
        while (at < whole.size()) {
            const QChar c = whole[at];
            const ushort u = c.unicode();
            if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u != 215 && u != 247)) break;
            ++at;
        }
        // A value without any letter ("0473", a year or a number put in the place) stays
        // as written rather than vanish.
        if (at < whole.size()) whole = whole.mid(at);
        else whole = whole.trimmed();
        kept << whole;
    }
    const QString further = kept.size() > 1 ? QStringLiteral(", ") + kept.mid(1).join(QStringLiteral(", ")) : QString();
    d.result = (direct ? whole.section(u',', 0, 0) : kept[0]) + further;
    QString place = direct ? kept[0] + further : d.result;
    QString zusatz, tz, suffix;
    places::SplitPlaceName(place, zusatz, tz, suffix);
    d.ort = place;
    d.zusatz = zusatz;
    d.tz = tz;
    return d;
}

}  // namespace exchange::gedcom
