// The display options block, the map series and the presets of new persons: blocks that
// several settings files share.

#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/settingsfiles.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <algorithm>

namespace settings {

namespace {

const QString kEinstellungen = QStringLiteral("Einstellungen");
const QString kYears = QStringLiteral("Years");
constexpr int kPresetColumns = 7;
constexpr int kPresetRows = 16;

}  // namespace

void WriteDisplayOptions(const TFEinst& einst, IniFile& ini) {
    WriteOptions(einst, ini, Store::Display);
    // The period rows: "Years1" .. "YearsN" from the grid, then the row count.
    const QStringList rows = einst.list(options::PerGrid);
    for (qsizetype i = 0; i < rows.size(); ++i)
        ini.writeString(kEinstellungen, kYears + QString::number(i + 1), rows.at(i));
    // With no rows in the grid the position of PerCtr is stored as the count, so an empty grid
    // does not write 0 over the chosen number of periods.
    ini.writeInteger(kEinstellungen, kYears,
                     rows.isEmpty() ? einst.position(options::PerCtr) : static_cast<int>(rows.size()));
}

namespace {

// The period rows "Years1" .. "YearsN" of a file, as many as `rows` holds.
QStringList ReadPeriodRows(const IniFile& ini, QStringList rows) {
    // Only the length of the list passed in matters: each text is replaced by the stored row or
    // its default.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // A row the file lacks gets a default one century after the one before it: 1640 for row 1,
        // 1740 for row 2.
        rows[i] = ini.readString(kEinstellungen, kYears + QString::number(n), QString::number(100 * n + 1540));
    }
    return rows;
}

}  // namespace

void ReadDisplayOptions(TFEinst& einst, const IniFile& ini) {
    // Asked before the scope below opens, because inside it the dialog counts as loading. Within
    // ReadSettings a scope is already open, so the rules are left to that caller, which applies
    // them once to the complete state.
    const bool outermost = !einst.loading();
    {
        TFEinst::LoadingScope scope(einst);
        ReadOptions(einst, ini, Store::Display);
        // The grid takes its row count from PerCtr, so it is sized after the options are read and
        // before the rows are filled in.
        einst.SetupPeriodGrid();
        einst.setList(options::PerGrid, ReadPeriodRows(ini, einst.list(options::PerGrid)));
    }
    if (outermost)
        einst.ApplyRules();
}

// Fills a bare store without the dialog: no rules run, and an option for which OptionFileValue
// gives nothing keeps its value.
void ReadDisplayOptions(OptionStore& store, const IniFile& ini) {
    for (int i : store.catalogue().storedIn(Store::Display))
        if (const std::optional<QVariant> v = OptionFileValue(store, ini, i))
            store.setValue(i, *v);
    QStringList rows = store.list(options::PerGrid);
    // A negative count becomes 0, since a list cannot have a negative size.
    rows.resize(std::max(0, store.intValue(options::PerCtr)));
    store.setValue(store.require(options::PerGrid), ReadPeriodRows(ini, rows));
}

void WriteMapSeries(const TFEinst& einst, IniFile& ini) {
    const QString section = QStringLiteral("Karten");
    // Without this, a series shortened from five maps to two would leave Karte2 to Karte4 in the
    // file.
    ini.eraseSection(section);
    const QStringList maps = einst.list(options::DstList);
    ini.writeInteger(section, QStringLiteral("Anzahl"), static_cast<int>(maps.size()));
    for (qsizetype i = 0; i < maps.size(); ++i)
        ini.writeString(section, QStringLiteral("Karte") + QString::number(i), maps.at(i));
}

void ReadMapSeries(TFEinst& einst, const IniFile& ini) {
    const QString section = QStringLiteral("Karten");
    const int count = ini.readCount(section, QStringLiteral("Anzahl"));
    QStringList maps;
    // Numbers start at 0 here, unlike the period rows; a missing entry becomes an empty text, so
    // later maps keep their place.
    for (int i = 0; i < count; ++i)
        maps << ini.readString(section, QStringLiteral("Karte") + QString::number(i), QString());
    einst.setList(options::DstList, maps);
}

// Column and row count from 1, the list from 0, one column after the other: cell (1, 1) is entry
// 0, (5, 6) is 4 * 16 + 5 = 69 and the last, (7, 16), is 111.
int PresetCell(int column, int row) { return (column - 1) * kPresetRows + (row - 1); }

QStringList BuiltInPresetMarks() {
    QStringList marks;
    for (int i = 0; i < kPresetColumns * kPresetRows; ++i)
        marks << QString();
    const QString x = QStringLiteral("X");
    // Religion for everybody, the family name for fathers, and names, religion, origin,
    // birth and baptism place for siblings.
    for (int column = 1; column <= kPresetColumns; ++column)
        marks[PresetCell(column, 3)] = x;
    marks[PresetCell(1, 1)] = x;
    for (int row = 1; row <= 6; ++row)
        marks[PresetCell(5, row)] = x;
    return marks;
}

void WritePresets(const TFEinst& einst, IniFile& ini) {
    // A short list is filled up with empty marks first, because the loop below reads all 112
    // cells.
    QStringList marks = einst.list(QStringLiteral("StringGrid1"));
    while (marks.size() < kPresetColumns * kPresetRows)
        marks << QString();
    for (int column = 1; column <= kPresetColumns; ++column)
        for (int row = 1; row <= kPresetRows; ++row)
            ini.writeString(kEinstellungen,
                            QStringLiteral("Vorbel%1_%2").arg(column).arg(row),
                            marks.at(PresetCell(column, row)));
    ini.writeBool(kEinstellungen, QStringLiteral("mJedMal"), einst.checked(QStringLiteral("mJedMal")));
}

void ReadPresets(TFEinst& einst, const IniFile& ini) {
    const QStringList builtIn = BuiltInPresetMarks();
    QStringList marks = builtIn;
    for (int column = 1; column <= kPresetColumns; ++column)
        for (int row = 1; row <= kPresetRows; ++row) {
            const int cell = PresetCell(column, row);
            // A missing key takes the built-in mark of the same cell, so a file without presets
            // gives the built-in table.
            marks[cell] = ini.readString(kEinstellungen, QStringLiteral("Vorbel%1_%2").arg(column).arg(row),
                                         builtIn.at(cell));
        }
    einst.setList(QStringLiteral("StringGrid1"), marks);
    einst.setChecked(QStringLiteral("mJedMal"), ini.readBool(kEinstellungen, QStringLiteral("mJedMal"), false));
}

}  // namespace settings
