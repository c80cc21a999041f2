#include "mainwindow/gridconfig.h"

#include "familydb/fields.h"

#include <cmath>

namespace gridconfig {

namespace {

QList<Spalte> padded(QList<Spalte> entries, int size) {
    while (entries.size() < size)
        entries.append(Spalte{});
    return entries;
}

}  // namespace

const QList<Spalte>& Columns(ColumnTable table) {
    static const QList<Spalte> marriage = padded(
        {{"EN", "", 1}, {"ENrM", "M", 13}, {"ENrF", "F", 13}, {"A", "A", 13}, {"V", "V", 13}, {"Datum", "Datum", 61},
         {"D", "D", 11}, {"Ort", "Ort", 98}, {"O", "O", 11}, {"Text", "Text", 200}, {"PNM", "PNM", 45},
         {"PNF", "PNF", 45}},
        12);
    static const QList<Spalte> marriage2 = padded(
        {{"EN", "", 1}, {"ENrM", "M", 11}, {"ENrF", "F", 11}, {"A", "A", 11}, {"V", "V", 11}, {"Datum", "Datum", 52},
         {"D", "D", 11}, {"Datum2", "Datum2", 52}, {"Ort", "Ort", 98}, {"O", "O", 11}, {"Text", "Text", 200},
         {"PNM", "PNM", 45}, {"PNF", "PNF", 45}},
        13);
    static const QList<Spalte> person = padded(
        {{"PN", "PN", 42}, {"FName", "Name", 80}, {"VName", "Vorname", 114}, {"GebDat", "Geburt", 61},
         {"GD", " ", 11}, {"GebOrt", "Geburtsort", 85}, {"SterDat", "Tod", 61}, {"SD", " ", 11},
         {"SterOrt", "Sterbeort", 85}},
        12);
    static const QList<Spalte> lifePhase = padded(
        {{"Art", "Art", 38}, {"Folge", "F", 16}, {"Vorzug", "V", 12}, {"vonDatum", "vonDatum", 61}, {"V", "v", 11},
         {"bisDatum", "bisDatum", 61}, {"B", "b", 11}, {"Lebensph", "Lebensphase", 114}, {"Ort", "Ort", 100},
         {"O", "O", 11}, {"Zusatz", "Zusatz", 88}},
        12);
    static const QList<Spalte> media = padded(
        {{"Art", "Art", 38}, {"Folge", "F", 16}, {"Vorzug", "V", 12}, {"Datum", "Datum", 61}, {"D", "D", 11},
         {"Datei", "Datei", 114}, {"Text", "Text", 270}},
        12);
    static const QList<Spalte> godparent = padded({{"Pate", "Pate", 156}, {"Art", "Art", 156}}, 12);
    static const QList<Spalte> place = padded(
        {{"Ort", "Ort", 177}, {"Zusatz", "Zusatz", 177}, {"Tz", "Tz", 30}, {"PLZ", "PLZ", 40},
         {"Status", "Status", 40}, {"Terr", "Terr", 30}, {"Nat", "Nat", 30}},
        12);
    static const QList<Spalte> connected =
        padded({{"Art", "Art", 38}, {"PN", "PN", 46}, {"PNV", "PNV", 46}, {"EN", "EN", 46}}, 12);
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
    return marriage;
}

Gitter Configuration(GridId id) {
    namespace t = familydb::tables;
    const QString marriageMemo = QStringLiteral("Notizen zur Ehe");
    switch (id) {
    case GridId::MarriageGrid:
        return {id, t::Ehen, 12, Columns(ColumnTable::Marriage), " Ehen ", marriageMemo};
    case GridId::MarriageGrid2:
        return {id, t::Ehen, 13, Columns(ColumnTable::Marriage2), " Ehen ", marriageMemo};
    case GridId::PersonGrid:
        return {id, t::Ahnen, 9, Columns(ColumnTable::Person), " Personen ", "Notizen zur Person"};
    case GridId::ChildrenGrid:
        return {id, t::EnfTemp, 9, Columns(ColumnTable::Person), " Kinder ", ""};
    case GridId::PlaceGrid:
        return {id, t::Orte, 7, Columns(ColumnTable::Place), " Orte ", "Notizen zum Ort"};
    case GridId::RegionalPlaceGrid:
        return {id, t::Terland, 7, Columns(ColumnTable::Place), " Terland-Orte ", ""};
    case GridId::LifePhaseGrid:
        return {id, t::LebPhasen, 11, Columns(ColumnTable::LifePhase), " Lebensphasen ", "Notizen zur Lebensphase"};
    case GridId::MediaGrid:
        return {id, t::Medien, 7, Columns(ColumnTable::Media), " Medien ", ""};
    case GridId::ConnectedGrid:
        return {id, t::Verbund, 4, Columns(ColumnTable::Connected), " Verbundene P. ", ""};
    }
    return {};
}

bool KnownColumnWidth(const QString& field, int& width) {
    for (ColumnTable table : {ColumnTable::Marriage, ColumnTable::Person, ColumnTable::LifePhase,
                              ColumnTable::Godparent, ColumnTable::Place}) {
        for (const Spalte& s : Columns(table).mid(0, 12)) {
            if (!s.field.isEmpty() && s.field == field) {
                width = s.width;
                return true;
            }
        }
    }
    return false;
}

int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

QList<int> ConfigWidths(const QList<Spalte>& columns, int gridWidth) {
    int sum = 0;
    for (const Spalte& s : columns)
        sum += s.width;
    QList<int> widths;
    const double f = sum > 0 ? double(gridWidth - 44) / sum : 1.0;
    for (const Spalte& s : columns)
        widths << RoundEven(s.width * f);
    return widths;
}

QList<int> WidenDateColumns(const QList<Spalte>& columns, QList<int> widths, int dateWidth) {
    const auto isDate = [](const QString& field) {
        return field.endsWith(QLatin1String("Dat")) || field.contains(QLatin1String("Datum"));
    };
    int deficit = 0;
    for (int i = 0; i < columns.size() && i < widths.size(); ++i)
        if (isDate(columns[i].field) && widths[i] < dateWidth) {
            deficit += dateWidth - widths[i];
            widths[i] = dateWidth;
        }
    constexpr int kNarrowest = 24;
    while (deficit > 0) {
        int widest = -1;
        for (int i = 0; i < columns.size() && i < widths.size(); ++i)
            if (!isDate(columns[i].field) && widths[i] > kNarrowest && (widest < 0 || widths[i] > widths[widest]))
                widest = i;
        if (widest < 0)
            break;
        --widths[widest];
        --deficit;
    }
    return widths;
}

QList<int> FitGridWidths(const QStringList& fields, const QList<int>& widths, int gridWidth, bool* ok) {
    if (ok)
        *ok = false;
    if (fields.isEmpty() || fields.size() != widths.size())
        return widths;
    QList<int> w;
    int sum = 0;
    for (int i = 0; i < fields.size(); ++i) {
        int width = widths[i];
        if (fields[i] == familydb::fields::Memo)
            width = 0;
        else if (!KnownColumnWidth(fields[i], width) && width > 85)
            width = 85;
        w << width;
        sum += width;
    }
    if (sum <= 0)
        return widths;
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
    double f = sum > 0 ? 528.0 / sum : 1.0;
    return f < 0.6 ? 0.6 : f;
}

QList<int> FitExtTableWidths(const QStringList& fields, const QList<int>& widths) {
    const double f = ExtTableFactor(fields, widths);
    QList<int> w;
    for (int i = 0; i < fields.size() && i < widths.size(); ++i)
        w << (fields[i] == familydb::fields::Memo ? 0 : RoundEven(std::min(widths[i], 250) * f));
    return w;
}

}  // namespace gridconfig
