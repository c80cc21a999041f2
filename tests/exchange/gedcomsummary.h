#pragma once
// What a round trip must keep of a GEDCOM file, read through the import's own line reader
// (so every character set reads as the import reads it): the marriages of the families with
// their dates and places, and the given names and surname of every person.

#include "readerfixture.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace exchangetest {

struct MarriageSeen {
    QString date, place;
    // The first year of the date ("ABT 1900", "12 MAY 1900"), empty without one; a double
    // dating ("11 FEB 1589/90", "1380/1381") counts as the later year, as the import stores
    // it. Four digits after the "/" are a double dating only when they name the next year.
    QString year() const {
        static const QRegularExpression dual(QStringLiteral("\\b(\\d{3,4})/(\\d{1,2}|\\d{4})\\b"));
        if (const auto m = dual.match(date); m.hasMatch()) {
            const QString first = m.captured(1), tail = m.captured(2);
            if (tail.size() < 4) return first.left(first.size() - tail.size()) + tail;
            if (tail.toInt() == first.toInt() + 1) return tail;
        }
        static const QRegularExpression y(QStringLiteral("\\b(\\d{3,4})\\b"));
        return y.match(date).captured(1);
    }
};

struct NameSeen {
    QString line;         // the NAME value as written
    QStringList given;    // the given names without a quoted nickname and call-name marks
    QString surname;      // between the slashes, without a variant in brackets
    bool fictitious = false;  // "NN. /NN./", the import's stand-in for a family without partners
};

struct GedcomSummary {
    QList<MarriageSeen> marriages;
    // The citations of the person and family records (each source once per record), and
    // the places of every event of those records.
    int citations = 0;
    int placeLines = 0;
    // Every DATE and PLAC value of those records, sorted ("DATE 1 JAN 1900", "PLAC Köln").
    QStringList datesAndPlaces;
    // Per person event kind (BIRT, CHR, DEAT, BURI): persons whose first such event has a
    // year / a place.
    QMap<QString, int> eventYears, eventPlaces;
    QList<NameSeen> names;  // one per INDI record, in the file's order
    QStringList charLines;
};

inline NameSeen SplitNameValue(const QString& value) {
    NameSeen n;
    n.line = value;
    QString v = value;
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    v.replace(quoted, QStringLiteral(" "));
    const qsizetype first = v.indexOf(u'/');
    QString given = first < 0 ? v : v.left(first);
    given.remove(u'_');
    given.remove(QChar(0x00B0));
    n.given = given.simplified().split(u' ', Qt::SkipEmptyParts);
    if (first >= 0) {
        const qsizetype second = v.indexOf(u'/', first + 1);
        QString s = second < 0 ? v.mid(first + 1) : v.mid(first + 1, second - first - 1);
        static const QRegularExpression bracket(QStringLiteral("\\([^)]*\\)"));
        s.replace(bracket, QStringLiteral(" "));
        n.surname = s.simplified();
    }
    n.fictitious = value.simplified() == QLatin1String("NN. /NN./");
    return n;
}

// Reads the file at `path` as the import's first pass does.
inline GedcomSummary SummariseGedcom(const QString& path) {
    GedcomSummary s;
    ReaderRun run;
    run.open(path);
    static const QRegularExpression lineRe(QStringLiteral("^(\\d+) +(@[^@]+@ +)?(\\S+) ?(.*)$"));
    int level = 0, keyword = 0;
    QString record, level1;
    bool firstName = false;
    MarriageSeen* marriage = nullptr;
    QString personEvent;
    QStringList seenKinds, recordSources;
    while (run.reader->ReadGedcomLine(level, keyword)) {
        const auto m = lineRe.match(run.ctx.lineText);
        if (!m.hasMatch()) {
            // An unknown underscore tag ("1 _MILT") comes as its tag field alone, without its
            // level: it still ends the event before it, whose date its own lines are not.
            if (level == 1) {
                personEvent.clear();
                marriage = nullptr;
                level1.clear();
            }
            continue;
        }
        const QString tag = m.captured(3);
        const QString value = m.captured(4).trimmed();
        if (level >= 1 && (record == QLatin1String("INDI") || record == QLatin1String("FAM"))) {
            // A record cites a source once however many of its events cite it: the family
            // tables keep a person's and a marriage's sources as one list each.
            if (tag == QLatin1String("SOUR")) {
                if (!recordSources.contains(value)) {
                    recordSources << value;
                    ++s.citations;
                }
            }
            if (tag == QLatin1String("PLAC") && !value.isEmpty()) ++s.placeLines;
            if (level >= 2 && (tag == QLatin1String("DATE") || tag == QLatin1String("PLAC")) && !value.isEmpty())
                s.datesAndPlaces << tag + u' ' + value;
        }
        static const QStringList personEvents{QStringLiteral("BIRT"), QStringLiteral("CHR"), QStringLiteral("DEAT"),
                                              QStringLiteral("BURI")};
        if (level == 1) personEvent = record == QLatin1String("INDI") && personEvents.contains(tag) && !seenKinds.contains(tag)
                                          ? tag : QString();
        if (level == 1 && !personEvent.isEmpty()) seenKinds << personEvent;
        if (level == 0) {
            seenKinds.clear();
            recordSources.clear();
        }
        if (level == 2 && !personEvent.isEmpty() && !value.isEmpty()) {
            if (tag == QLatin1String("DATE") && !MarriageSeen{value, {}}.year().isEmpty()) ++s.eventYears[personEvent];
            if (tag == QLatin1String("PLAC")) ++s.eventPlaces[personEvent];
        }
        if (level == 0) {
            record = tag;
            marriage = nullptr;
            firstName = true;
            if (tag == QLatin1String("INDI")) s.names.append(NameSeen{});
            continue;
        }
        if (level == 1) {
            level1 = tag;
            marriage = nullptr;
            if (record == QLatin1String("HEAD") && tag == QLatin1String("CHAR")) {
                run.reader->applyCharValue(value);
                s.charLines << value;
            }
            if (record == QLatin1String("INDI") && tag == QLatin1String("NAME") && firstName && !s.names.isEmpty()) {
                s.names.last() = SplitNameValue(value);
                firstName = false;
            }
            if (record == QLatin1String("FAM") && tag == QLatin1String("MARR")) {
                s.marriages.append(MarriageSeen{});
                marriage = &s.marriages.last();
            }
            continue;
        }
        if (level == 2 && marriage) {
            if (tag == QLatin1String("DATE")) marriage->date = value;
            if (tag == QLatin1String("PLAC")) marriage->place = value;
        }
    }
    s.datesAndPlaces.sort();
    return s;
}

// The years of the marriages that have one.
inline QStringList SortedYears(const QList<MarriageSeen>& marriages) {
    QStringList years;
    for (const MarriageSeen& m : marriages) {
        if (!m.year().isEmpty()) years << m.year();
    }
    years.sort();
    return years;
}

inline int WithPlace(const QList<MarriageSeen>& marriages) {
    return int(std::count_if(marriages.cbegin(), marriages.cend(),
                             [](const MarriageSeen& m) { return !m.place.trimmed().isEmpty(); }));
}

// The marriages with a year or a place: a couple without marriage data leaves without a
// MARR line, and so does one whose date only says "NOT MARRIED".
inline int WithDateOrPlace(const QList<MarriageSeen>& marriages) {
    return int(std::count_if(marriages.cbegin(), marriages.cend(), [](const MarriageSeen& m) {
        return !m.year().isEmpty() || !m.place.trimmed().isEmpty();
    }));
}

inline QStringList MarriageTexts(const QList<MarriageSeen>& marriages) {
    QStringList out;
    for (const MarriageSeen& m : marriages) out << m.date + QStringLiteral(" | ") + m.place;
    out.sort();
    return out;
}

// What one sorted list holds and the other not, both ways, for a readable failure.
inline QString ListDifference(QStringList a, QStringList b) {
    QStringList onlyA, onlyB;
    for (const QString& x : a) {
        if (!b.removeOne(x)) onlyA << x;
    }
    onlyB = b;
    return QStringLiteral("only first: ") + onlyA.mid(0, 10).join(QStringLiteral(" ; ")) + QStringLiteral("\nonly second: ") +
           onlyB.mid(0, 10).join(QStringLiteral(" ; "));
}

}  // namespace exchangetest
