// The church year (movable feasts, Advent, Sundays after Epiphany and Trinity with their Latin
// texts) and the day lists of saints and Roman calendar names.
#include "common/calendar.h"

#include "common/fileservices.h"
#include "common/textroutines.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Cap, in characters, for Advent names and for names read from a list file; the feast names and
// numbered Sundays are not cut. The fourth Advent with its Latin text has 59 characters, so it is
// stored cut to 50.
constexpr int kNameLength = 50;

void errorBox(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Error), text); }
void plainBox(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Custom), text); }

// Folds the haystack alone: the needle must already be trimmed and in lower case, as FindChurchDay
// prepares it. An empty needle would match any text, so the caller has to reject it first.
bool containsFolded(const QString& haystack, const QString& needle) {
    return haystack.trimmed().toLower().contains(needle);
}

// The bytes of a list file as text: UTF-8 when they are valid UTF-8, else Windows-1252 (the
// code page of the lists of older installations).
QString decodeListFile(const QByteArray& bytes) {
    // The choice is made for the whole file. A single Windows-1252 "ü" (0xFC) is invalid UTF-8 and
    // sends all bytes through the table below, while a pure ASCII file reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Stands for bytes 0x80..0x9F, indexed by byte minus 0x80. The five undefined bytes become
    // U+FFFD here, whereas Cp1252ByteToChar keeps their number, so the two decoders are not
    // interchangeable.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // The failed UTF-8 attempt has already put text here, which must go before the bytes are
    // decoded again.
    text.clear();
    text.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

}  // namespace

// Maps the list type to the file name LoadSaintsList looks for; a value outside the enumeration
// gives an empty name.
QString CalendarState::ListFileName(CalendarListType type) {
    switch (type) {
    case CalendarListType::LatinSaints: return QStringLiteral("HeiligeLatein.lst");
    case CalendarListType::SaintsBefore1969: return QStringLiteral("HeiligeVor1969.lst");
    case CalendarListType::SaintsAfter1969: return QStringLiteral("HeiligeNach1969.lst");
    case CalendarListType::ModernSaints: return QStringLiteral("HeiligeModern.lst");
    case CalendarListType::RomanCalendar: return QStringLiteral("RoemKalender.lst");
    }
    return QString();
}

// Fills the tables that depend on neither the year nor the list type, so one run is enough.
// ChurchDayName and FindChurchDay call it when MovableFeastTable is still empty; since it replaces
// the old contents, a repeated call does no harm.
void CalendarState::InitChurchYearTables() {
    struct Row {
        int distance;
        const char* name;
        const char* latin;
    };
    // Distances are days from Easter Sunday, negative before it. Multiples of 7 are Sundays: all
    // of them from -63 to 56 are present, and ChurchDayName relies on that when it numbers just
    // the Sundays outside this span. No distance occurs twice, so the first match is the right
    // one.
    static const Row rows[] = {
        {-63, "Septuagesimae", "alleluia clausum, circumdederunt"},
        {-56, "Sexagesimae", "esurge"},
        {-49, "Estomihi, Rosensonntag", "Quintagesima, carnisprivium clerico"},
        {-48, "Rosenmontag", ""},
        {-47, "Faschingsdienstag", "fetter Dienstag, mardi gras"},
        {-46, "Aschermittwoch", "Adamtag, Aischtag, quadragesima, caput jejunii, cinerum"},
        {-42, "Invocavit", "Weißer Sonntag, carnisprivium vetus, aller Mannen Fastnacht"},
        {-35, "Reminiscere", "vocem jocunditatis"},
        {-28, "Oculi", ""},
        {-21, "Laetare", "de panibus, Halbfasten"},
        {-14, "Judica", "isti sunt dies, me Deus, pascha passionis, dominica passionis, Passionstag"},
        {-7, "Palmsonntag", "domine ne longe, blauer Ostertag, Blum-Ostertag, pascha floridum (florum)"},
        {-3, "Gründonnerstag", "Antlasstag, Mendeltag, cena domini, viridium dies"},
        {-2, "Karfreitag", "der stille, gute Freitag, Rüsttag, passio dominica, Parasceve"},
        {-1, "Karsamstag", "sabbatum luminum (magnum, sanctuma), sitientes venite (ad aquas)"},
        {0, "Ostersonntag", "pascha, pasca, resurrectio"},
        {1, "Ostermontag", ""},
        {7, "Quasimodogeniti", "clausum, conductus paschae, dies post albas, pascha clausum"},
        {14, "Misericordia Domini", "plena est terra, pastor bonus"},
        {21, "Jubilate", "Deo omnis terra"},
        {28, "Cantate", "dies mensis paschae"},
        {35, "Rogate", "susceptimus domine"},
        {39, "Christi Himmelfahrt", "ascensio domini"},
        {42, "Exaudi", ""},
        {49, "Pfingstsonntag",
         "adventus spiritus sancti, pascha rosarum, Pentecoste, Geisttag, spiritus domini replevit"},
        {50, "Pfingstmontag", ""},
        {56, "Trinitatis", "benedicta, caritas Dei, domine in tua misericordia, Dreifaltigkeitsfest"},
        {60, "Fronleichnam", "corpus, corporis Christi, unseres Herrn Gottes Tag, Lichamstag, Wahrleichnam"},
    };
    MovableFeastTable.clear();
    for (const Row& r : rows)
        MovableFeastTable.append({r.distance, QString::fromUtf8(r.name), QString::fromUtf8(r.latin)});

    // The index is the number of the Sunday after Epiphany; entry 0 is a filler and an empty entry
    // means no Latin text. A year can have a sixth such Sunday, beyond this list, so readers must
    // check the size.
    EpiphanySundayLatin = {QString(), QStringLiteral("in exelso throno"),
                           QStringLiteral("omnis terra (adoret), Jesu Namensfest"),
                           QStringLiteral("adorate dominum"), QString(), QString()};

    // Indexed by the number of the Sunday after Trinity, with entry 0 as a filler: "dicit dominus:
    // ego cogito" belongs to the 23rd. The blanks inside the list keep the later texts at their
    // numbers and must not be removed.
    static const char* const trinity[29] = {
        "",
        "factus est dominus (protector meus)",
        "respice in me",
        "dominus illuminatio mea",
        "",
        "dominus fortitudo",
        "omnes gentes",
        "susceptimus",
        "ecce Deus adjuva me",
        "dum clamarem ad dominum",
        "Deus in loco sancto",
        "Deus in adjutorium",
        "respice domine",
        "protector noster aspice Deus",
        "inclina domine aurem",
        "miserere mei",
        "justus es domine",
        "da pacem domine",
        "salus populi ego sum",
        "omnia quae fecisti",
        "in voluntate tua",
        "si iniquitates observaveris, reddite (Caesari)",
        "",
        "dicit dominus: ego cogito",
        "", "", "", "", ""};
    TrinitySundayLatin.clear();
    for (const char* t : trinity)
        TrinitySundayLatin.append(QString::fromUtf8(t));
}

// Rebuilds AdventTable for the given year and the current list type. Both can change between
// calls, so callers run this before each use of the table.
void CalendarState::BuildAdventSundays(int year) {
    const int w = Weekday(25, 12, year);
    // The fourth Advent is the last Sunday before Christmas Day. With 25 December on a Monday (w =
    // 1) it is the 24th; on a Sunday (w = 0) a full week is taken off, giving the 18th instead of
    // Christmas itself.
    const int fourth = DayOfYear(25, 12, year) - (w == 0 ? 7 : w);
    static const char* const latin[4] = {", ad te levavi, aspiciens a longe", ", populus Sion",
                                         ", gaudete in domino sempre",
                                         ", canite tuba, memento nostri domine, rorate coeli"};
    AdventTable.clear();
    for (int n = 1; n <= 4; ++n) {
        QString name = QString::number(n) + QStringLiteral(". Advent");
        if (ListType == CalendarListType::LatinSaints)
            name += QString::fromUtf8(latin[n - 1]);
        // The offset runs from -21 days for n = 1 to 0 for n = 4, so the first entry is the first
        // Advent, which ChurchDayName uses as the end of the Trinity season.
        AdventTable.append({fourth + 7 * n - 28, name.left(kNameLength)});
    }
    // The Sunday after the fourth Advent, between 25 and 31 December, has a name in the Latin list
    // alone. It is appended last so that the first entry stays the first Advent.
    if (ListType == CalendarListType::LatinSaints)
        AdventTable.append({fourth + 7, QStringLiteral("dum medium selentium")});
}

// Names the current Day, Month and Year: first by distance from Easter, then by the Advent table,
// and at last as a numbered Sunday after Epiphany or Trinity. A day without a name gives an empty
// text. As a side effect DayNumber and EasterDayNumber are set for the date.
QString CalendarState::ChurchDayName() {
    if (MovableFeastTable.isEmpty())
        InitChurchYearTables();
    const bool latin = ListType == CalendarListType::LatinSaints;
    DayNumber = DayOfYear(Day, Month, Year);
    int eDay = 0;
    int eMonth = 0;
    EasterDate(Year, eDay, eMonth, EasterDayNumber);
    const int d = DayNumber;
    const int e = EasterDayNumber;

    for (const MovableFeast& feast : MovableFeastTable) {
        if (feast.Distance == d - e) {
            if (latin && !feast.Latin.isEmpty())
                return feast.Name + QStringLiteral(", ") + feast.Latin;
            return feast.Name;
        }
    }
    // Has to run before the Trinity branch below, which reads the first Advent from this table.
    BuildAdventSundays(Year);
    for (const AdventEntry& advent : AdventTable)
        if (advent.DayOfYear == d)
            return advent.Name;

    if (Weekday(Day, Month, Year) != 0)
        return QString();
    // 6 - w is the Sunday on or before 6 January, from which the weeks are counted. With Epiphany
    // on a Wednesday (w = 3) that is 3 January, and 10 January gives (10 + 3 - 6) / 7 = 1. Only
    // Sundays get here, so the division leaves no remainder.
    const int w = Weekday(6, 1, Year);
    if (6 - w < d && d < e - 63) {
        const int n = (d + w - 6) / 7;
        QString name = QString::number(n) + QStringLiteral(". nach Epiphanias");
        if (latin && n < EpiphanySundayLatin.size() && !EpiphanySundayLatin.at(n).isEmpty())
            name += QStringLiteral(", ") + EpiphanySundayLatin.at(n);
        return name;
    }
    const int firstAdvent = AdventTable.isEmpty() ? 0 : AdventTable.first().DayOfYear;
    // Trinity Sunday itself, at e + 56, was already found in the feast table. With Easter on day
    // 100, day 170 is (170 - 100 - 56) / 7 = 2, the second Sunday after Trinity.
    if (e + 56 < d && d < firstAdvent) {
        const int n = (d - e - 56) / 7;
        QString name = QString::number(n) + QStringLiteral(". nach Trinitatis");
        if (latin && n < TrinitySundayLatin.size() && !TrinitySundayLatin.at(n).isEmpty())
            name += QStringLiteral(", ") + TrinitySundayLatin.at(n);
        return name;
    }
    // Left over are Sundays up to Epiphany and, without the Latin list, the one after the fourth
    // Advent.
    return QString();
}

// Searches a name in the current Year, one group per step: feasts, Trinity texts, Advent, Epiphany
// texts. The caller starts with stage 0 and passes it back to go on; each group yields at most its
// first match, and -1 marks the end. With the Latin list "advent" first finds Whit Sunday
// ("adventus spiritus sancti", stage 1), then the first Advent (stage 3), then nothing (-1). On
// false, day and month are unchanged.
bool CalendarState::FindChurchDay(const QString& text, int& stage, int& day, int& month) {
    const QString search = text.trimmed().toLower();
    if (search.isEmpty() || stage < 0)
        return false;
    if (MovableFeastTable.isEmpty())
        InitChurchYearTables();
    const bool latin = ListType == CalendarListType::LatinSaints;
    int eDay = 0;
    int eMonth = 0;
    EasterDate(Year, eDay, eMonth, EasterDayNumber);
    const int e = EasterDayNumber;
    // Zero can serve as "not found" because no group yields it: even an Easter on 22 March, day
    // 81, puts the earliest feast on day 18.
    int found = 0;  // day of year of the match

    if (stage <= 0) {
        for (const MovableFeast& feast : MovableFeastTable) {
            if (containsFolded(feast.Name, search) || (latin && containsFolded(feast.Latin, search))) {
                found = e + feast.Distance;
                break;
            }
        }
        stage = 1;
    }
    if (found == 0 && latin && stage < 2) {
        for (int n = 1; n < TrinitySundayLatin.size(); ++n) {
            if (!TrinitySundayLatin.at(n).isEmpty() && containsFolded(TrinitySundayLatin.at(n), search)) {
                // Reverses the numbering in ChurchDayName; the two formulas must change together.
                found = e + 56 + 7 * n;
                break;
            }
        }
        stage = 2;
    }
    if (found == 0 && stage < 3) {
        BuildAdventSundays(Year);
        for (const AdventEntry& advent : AdventTable) {
            if (containsFolded(advent.Name, search)) {
                found = advent.DayOfYear;
                break;
            }
        }
        stage = 3;
    }
    if (found == 0 && latin && stage < 4) {
        const int w = Weekday(6, 1, Year);
        for (int n = 1; n < EpiphanySundayLatin.size(); ++n) {
            if (!EpiphanySundayLatin.at(n).isEmpty() && containsFolded(EpiphanySundayLatin.at(n), search)) {
                // Counts from the Sunday on or before 6 January as ChurchDayName does: w = 3 and n
                // = 1 give 10 January.
                found = 6 - w + 7 * n;
                break;
            }
        }
        stage = 4;
    }
    if (found == 0) {
        // Every group has been searched: the search is at its end.
        stage = -1;
        return false;
    }
    int m = 0;
    int d = 0;
    DayOfYearToDate(Year, found, m, d);
    // A month of 0 is taken as "no such date"; stage has already moved on by then.
    if (m == 0)
        return false;
    month = m;
    day = d;
    return true;
}

// Replaces SaintsList with the file of the current ListType, so it must run again after the type
// changes. A file that cannot be opened leaves the list empty; a malformed line is reported and
// skipped while the rest still loads.
void CalendarState::LoadSaintsList() {
    SaintsList.clear();
    const QString name = ListFileName(ListType);
    QString path = FindDataFileNoCase(UserDataDir, ProgramDir, name);
    if (path.isEmpty())
        path = ProgramDir + QStringLiteral("AF_Daten/") + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorBox(QStringLiteral("Datei kann nicht geöffnet werden: \r\n\r\n") + path);
        return;
    }
    const QString content = decodeListFile(file.readAll());
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A "#" anywhere in the line, not just at its start, makes it a comment.
        if (line.trimmed().isEmpty() || line.contains(QLatin1Char('#')))
            continue;
        line.remove(QLatin1Char('\t'));
        const qsizetype close = line.indexOf(QStringLiteral(".]"));
        if (close < 0) {
            plainBox(line + QStringLiteral(" Fehler .]"));
            continue;
        }
        // The length test comes first, as a smaller position would make the index negative.
        if (close < 6 || line.at(close - 6) != QLatin1Char('[')) {
            plainBox(line + QStringLiteral(" Fehler [...]"));
            continue;
        }
        // In "Anna [26.07.]" the ".]" is at 11 and the bracket at 5, so the key is "26.07." and
        // the name "Anna". Day and month need two digits each; text after the bracket is dropped.
        const QString key = line.mid(close - 5, 6);
        const QString entryName = line.left(close - 6).trimmed().left(kNameLength);
        SaintsList.append({key, entryName});
    }
}

// Joins the names of all entries for the current day, in list order. SaintsList must have been
// loaded for the current ListType.
QString CalendarState::SaintsOfDay() const {
    int day = Day;
    if (ListType == CalendarListType::RomanCalendar && Month == 2 && IsLeapYear(Year)) {
        // The leap day of the Roman calendar doubles the sixth day before the Kalends of March.
        if (day == 25)
            return QStringLiteral("bis VI Kalendas Martii");
        // The Roman list is keyed by the days of a common year, so after the doubled day the
        // lookup goes one back: 29 February reads "28.02.".
        if (day >= 26 && day <= 29)
            day -= 1;
    }
    // Must have the exact form of the keys cut out by LoadSaintsList, final dot included.
    const QString key = TwoDigitText(day) + QLatin1Char('.') + TwoDigitText(Month) + QLatin1Char('.');
    QStringList names;
    for (const SaintsEntry& entry : SaintsList)
        if (entry.Key == key)
            names.append(entry.Name);
    return names.join(QStringLiteral(", "));
}

// Finds the next list entry matching the text, starting at index position. A hit sets position to
// the index after it, ready for the next call. A search that runs out leaves minus the list size;
// a call with a negative position does not search, but returns false and sets it to 0.
bool CalendarState::FindSaintDay(const QString& text, int& position, int& day, int& month) {
    const QString search = text.trimmed().toLower();
    const bool roman = ListType == CalendarListType::RomanCalendar;
    const bool leap = IsLeapYear(Year);
    // The doubled day has no entry of its own, since SaintsOfDay makes up its name, so it is
    // answered here before the list is searched.
    if (roman && leap && search.contains(QStringLiteral("bis"))) {
        day = 25;
        month = 2;
        // Go on after the entries of 24 February, wherever they stand in the list.
        position = 0;
        for (int i = 0; i < SaintsList.size(); ++i)
            if (SaintsList.at(i).Key == QLatin1String("24.02."))
                position = i + 1;
        return true;
    }
    if (search.isEmpty())
        return false;

    QStringList words;
    if (roman) {
        QString plain = search;
        // Without the dots an abbreviation such as "Kal." becomes "kal" and is found within
        // "kalendas".
        plain.remove(QLatin1Char('.'));
        for (QString word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The old names of July and August.
            if (word.contains(QStringLiteral("sex")))
                word = QStringLiteral("aug");
            else if (word.contains(QStringLiteral("qui")))
                word = QStringLiteral("jul");
            words.append(word);
        }
    }
    auto matches = [&](const SaintsEntry& entry) {
        const QString name = entry.Name.trimmed().toLower();
        if (!roman)
            return name.contains(search);
        // A search of nothing but dots leaves no words; the loop below would then accept any
        // entry.
        if (words.isEmpty())
            return false;
        for (const QString& word : words) {
            if (IsRomanNumeral(word)) {
                // A numeral must be the complete first word: "vi" fits "vi kalendas" but not "viii
                // kalendas". Other words may stand anywhere in the name, in any order.
                if (!name.startsWith(word + QLatin1Char(' ')))
                    return false;
            } else if (!name.contains(word)) {
                return false;
            }
        }
        return true;
    };

    int index = qMax(0, position);
    if (position >= 0 && position < SaintsList.size()) {
        for (; index < SaintsList.size(); ++index) {
            const SaintsEntry& entry = SaintsList.at(index);
            if (!matches(entry))
                continue;
            day = StrToIntOrZero(entry.Key.mid(0, 2));
            month = StrToIntOrZero(entry.Key.mid(3, 2));
            // The reverse of the shift in SaintsOfDay: in a leap year the entry "25.02." is 26
            // February and "28.02." is the 29th.
            if (roman && leap && month == 2 && day >= 25)
                day += 1;
            position = index + 1;
            return true;
        }
    } else {
        index = qMin<int>(index, int(SaintsList.size()));
    }
    position = -index;
    return false;
}
