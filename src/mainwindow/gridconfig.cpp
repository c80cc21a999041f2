/*
 * Holds the fixed column layouts of the grid and computes pixel widths from them. A grid
 * configuration is put together by copying one of the column tables, which are built once and then
 * only read. The width functions take field names or columns with their widths and return new
 * lists, so they keep no state and can be called in any order. Fitting a query result looks each
 * field up in the same column tables, so a changed width there also changes how such results are
 * laid out.
 */
#include "mainwindow/gridconfig.h"

#include "familydb/fields.h"

#include <algorithm>
#include <cmath>

namespace gridconfig {

namespace f = familydb::fields;

namespace {

// The list comes in by value, so only this copy grows. Spare entries go to the end, with an empty
// field and width 1; a list already at the size comes back as it is.
QList<Spalte> padded(QList<Spalte> entries, int size) {
    while (entries.size() < size)
        entries.append(Spalte{});
    return entries;
}

}  // namespace

const QList<Spalte>& Columns(ColumnTable table) {
    // The lists are static, so the reference handed out stays valid after the call.
    static const QList<Spalte> marriage = padded(
        {{f::EN, "", 1}, {f::ENrM, "M", 13}, {f::ENrF, "F", 13}, {f::MarriageKind, "A", 13}, {f::V, "V", 13}, {f::Datum, "Datum", 61},
         {f::D, "D", 11}, {f::Ort, "Ort", 98}, {f::O, "O", 11}, {f::Text, "Text", 200}, {f::PNM, "PNM", 45},
         {f::PNF, "PNF", 45}},
        12);
    static const QList<Spalte> marriage2 = padded(
        {{f::EN, "", 1}, {f::ENrM, "M", 11}, {f::ENrF, "F", 11}, {f::MarriageKind, "A", 11}, {f::V, "V", 11}, {f::Datum, "Datum", 52},
         {f::D, "D", 11}, {f::Datum2, "Datum2", 52}, {f::Ort, "Ort", 98}, {f::O, "O", 11}, {f::Text, "Text", 200},
         {f::PNM, "PNM", 45}, {f::PNF, "PNF", 45}},
        13);
    static const QList<Spalte> person = padded(
        {{f::PN, "PN", 42}, {f::FName, "Name", 80}, {f::VName, "Vorname", 114}, {f::GebDat, "Geburt", 61},
         {f::GD, " ", 11}, {f::GebOrt, "Geburtsort", 85}, {f::SterDat, "Tod", 61}, {f::SD, " ", 11},
         {f::SterOrt, "Sterbeort", 85}},
        12);
    static const QList<Spalte> lifePhase = padded(
        {{f::Art, "Art", 38}, {f::Folge, "F", 16}, {f::Vorzug, "V", 12}, {f::VonDatum, "vonDatum", 61}, {f::V, "v", 11},
         {f::BisDatum, "bisDatum", 61}, {f::B, "b", 11}, {f::Lebensph, "Lebensphase", 114}, {f::Ort, "Ort", 100},
         {f::O, "O", 11}, {f::Zusatz, "Zusatz", 88}},
        12);
    static const QList<Spalte> media = padded(
        {{f::Art, "Art", 38}, {f::Folge, "F", 16}, {f::Vorzug, "V", 12}, {f::Datum, "Datum", 61}, {f::D, "D", 11},
         {f::Datei, "Datei", 114}, {f::Text, "Text", 270}},
        12);
    static const QList<Spalte> godparent = padded({{f::Pate, "Pate", 156}, {f::Art, "Art", 156}}, 12);
    static const QList<Spalte> place = padded(
        {{f::Ort, "Ort", 177}, {f::Zusatz, "Zusatz", 177}, {f::Tz, "Tz", 30}, {f::PLZ, "PLZ", 40},
         {f::Status, "Status", 40}, {f::Terr, "Terr", 30}, {f::Nat, "Nat", 30}},
        12);
    static const QList<Spalte> connected =
        padded({{f::Art, "Art", 38}, {f::PN, "PN", 46}, {f::PNV, "PNV", 46}, {f::EN, "EN", 46}}, 12);
    switch (table) {
    case ColumnTable::Marriage: return marriage;
    case ColumnTable::Marriage2: return marriage2;
    case ColumnTable::Person: return person;
    case ColumnTable::LifePhase: return lifePhase;
    case ColumnTable::Media: return media;
    case ColumnTable::Godparent: return godparent;
    case ColumnTable::Place: return place;
    case ColumnTable::Connected: return connected;
    }
    // Reached only by a value outside the enumeration.
    return marriage;
}

namespace {

// A configuration lays out every declared column of its table; the spare entries that pad
// the table to its stored size are never laid out.
int declaredColumns(ColumnTable table) {
    // Counting the named fields gives the number of leading entries only because the spares stand
    // at the end. The person table names 9 of its 12 entries, so 9 are laid out; an empty field
    // between them would cut off the last named column.
    const QList<Spalte>& columns = Columns(table);
    return int(std::count_if(columns.begin(), columns.end(), [](const Spalte& s) { return !s.field.isEmpty(); }));
}

Gitter configured(GridId id, const QString& table, ColumnTable columns, const char* gridCaption,
                  const QString& memoCaption) {
    // The values fill the members of Gitter by position, so their order must match the
    // declaration.
    return {id, table, declaredColumns(columns), Columns(columns), QString::fromUtf8(gridCaption), memoCaption};
}

}  // namespace

Gitter Configuration(GridId id) {
    namespace t = familydb::tables;
    const QString marriageMemo = QStringLiteral("Notizen zur Ehe");
    switch (id) {
    case GridId::MarriageGrid:
        return configured(id, t::Ehen, ColumnTable::Marriage, " Ehen ", marriageMemo);
    case GridId::MarriageGrid2:
        return configured(id, t::Ehen, ColumnTable::Marriage2, " Ehen ", marriageMemo);
    case GridId::PersonGrid:
        return configured(id, t::Ahnen, ColumnTable::Person, " Personen ", "Notizen zur Person");
    case GridId::ChildrenGrid:
        // Children show the person columns, but from their own table.
        return configured(id, t::EnfTemp, ColumnTable::Person, " Kinder ", "");
    case GridId::PlaceGrid:
        return configured(id, t::Orte, ColumnTable::Place, " Orte ", "Notizen zum Ort");
    case GridId::RegionalPlaceGrid:
        return configured(id, t::Terland, ColumnTable::Place, " Terland-Orte ", "");
    case GridId::LifePhaseGrid:
        return configured(id, t::LebPhasen, ColumnTable::LifePhase, " Lebensphasen ", "Notizen zur Lebensphase");
    case GridId::MediaGrid:
        return configured(id, t::Medien, ColumnTable::Media, " Medien ", "");
    case GridId::ConnectedGrid:
        return configured(id, t::Verbund, ColumnTable::Connected, " Verbundene P. ", "");
    }
    // An unknown id yields a default layout with no columns in use.
    return {};
}

bool KnownColumnWidth(const QString& field, int& width) {
    for (ColumnTable table : {ColumnTable::Marriage, ColumnTable::Person, ColumnTable::LifePhase,
                              ColumnTable::Godparent, ColumnTable::Place}) {
        // The first hit wins: "Ort" gets 98 from the marriage table, not 100 or 177 from the later
        // ones. On a miss the caller's width stays untouched, which FitGridWidths relies on.
        for (const Spalte& s : Columns(table).mid(0, 12)) {
            if (!s.field.isEmpty() && s.field == field) {
                width = s.width;
                return true;
            }
        }
    }
    return false;
}

// Relies on the default floating-point rounding mode: 2.5 gives 2, 3.5 gives 4.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

QList<int> ConfigWidths(const QList<Spalte>& columns, int gridWidth) {
    int sum = 0;
    for (const Spalte& s : columns)
        sum += s.width;
    QList<int> widths;
    // The connected table's widths 38, 46, 46, 46 add up to 176; a grid of 396 gives 352 / 176 =
    // 2, hence 76, 92, 92, 92. Spare entries passed in would count with their width too.
    const double f = sum > 0 ? double(gridWidth - 44) / sum : 1.0;
    for (const Spalte& s : columns)
        widths << RoundEven(s.width * f);
    return widths;
}

QList<int> WidenDateColumns(const QList<Spalte>& columns, QList<int> widths, int dateWidth) {
    const auto isDate = [](const QString& field) {
        // The match is case-sensitive; "Datei" meets neither test and can give up pixels.
        return field.endsWith(QLatin1String("Dat")) || field.contains(QLatin1String("Datum"));
    };
    int deficit = 0;
    for (int i = 0; i < columns.size() && i < widths.size(); ++i)
        if (isDate(columns[i].field) && widths[i] < dateWidth) {
            deficit += dateWidth - widths[i];
            widths[i] = dateWidth;
        }
    constexpr int kNarrowest = 24;
    // With a date at 50, others at 100 and 97 and a date width of 56, six pixels are missing; the
    // others end at 95 and 96, and the sum stays 247. On a tie the leftmost column gives first.
    while (deficit > 0) {
        int widest = -1;
        for (int i = 0; i < columns.size() && i < widths.size(); ++i)
            if (!isDate(columns[i].field) && widths[i] > kNarrowest && (widest < 0 || widths[i] > widths[widest]))
                widest = i;
        // No column can give any more: the dates keep their gain and the total grows by the
        // remaining deficit.
        if (widest < 0)
            break;
        --widths[widest];
        --deficit;
    }
    return widths;
}

QList<int> FitGridWidths(const QStringList& fields, const QList<int>& widths, int gridWidth, bool* ok) {
    // Set first, so that each early return below reports failure.
    if (ok)
        *ok = false;
    if (fields.isEmpty() || fields.size() != widths.size())
        return widths;
    QList<int> w;
    int sum = 0;
    for (int i = 0; i < fields.size(); ++i) {
        int width = widths[i];
        // The lookup replaces the width of a known field, which may then exceed 85; the cap
        // applies only when the lookup fails.
        if (fields[i] == familydb::fields::Memo)
            width = 0;
        else if (!KnownColumnWidth(fields[i], width) && width > 85)
            width = 85;
        w << width;
        sum += width;
    }
    // Also met when "Memo" is the only column; it then keeps its incoming width.
    if (sum <= 0)
        return widths;
    // Memo, "PN" and an unknown field of 300 count as 0, 42 and 85, together 127; a grid of 294
    // gives the factor 2 and the widths 0, 84, 170.
    const double f = double(gridWidth - 40) / sum;
    for (int& width : w)
        width = RoundEven(width * f);
    if (ok)
        *ok = true;
    return w;
}

double ExtTableFactor(const QStringList& fields, const QList<int>& widths) {
    int sum = 0;
    for (int i = 0; i < fields.size() && i < widths.size(); ++i)
        if (fields[i] != familydb::fields::Memo)
            sum += std::min(widths[i], 250);
    // A sum of 264 doubles the columns; a sum of 1000 would give 0.528, is held at 0.6 and takes
    // about 600 pixels.
    double f = sum > 0 ? 528.0 / sum : 1.0;
    return f < 0.6 ? 0.6 : f;
}

QList<int> FitExtTableWidths(const QStringList& fields, const QList<int>& widths) {
    const double f = ExtTableFactor(fields, widths);
    QList<int> w;
    // Must skip and cap exactly as the factor's sum does, or the total misses 528. Widths 300 and
    // 100 count as 250 and 100, and become 377 and 151.
    for (int i = 0; i < fields.size() && i < widths.size(); ++i)
        w << (fields[i] == familydb::fields::Memo ? 0 : RoundEven(std::min(widths[i], 250) * f));
    return w;
}

}  // namespace gridconfig
