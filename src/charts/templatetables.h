#pragma once
// Ancestor tables filled into forms the user keeps as RTF files ("nach Schablone"): each
// marker "xxx" with a slot number (two digits for slotArray 1..99, three for 100..127) is
// replaced by the texts of that slot, fitted to the width of its frame in pixels. Texts are
// measured in "Liberation Serif" (the metric twin of Times New Roman) at 8 points and a
// fixed 96 dpi, so a form comes out the same on every machine.

#include <QString>
#include <functional>

namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace charts {

// Report kinds of the forms: 4, 5, 7 generations, the label sheet, the user's form.
inline constexpr int ReportKindTemplate4 = 360;
inline constexpr int ReportKindTemplate5 = 361;
inline constexpr int ReportKindTemplate7 = 362;
inline constexpr int ReportKindTemplateLabels = 363;
inline constexpr int ReportKindTemplateUser = 364;

// A marker at or after `from` in line: its slot (1..127) and position; slot 0 when the line
// holds none. "xxx" without a valid slot number (none, one digit, a number above 127) is no
// marker and stays in the line as it stands.
struct TemplateMarker {
    int slot = 0;
    qsizetype position = -1;
    int length = 0;
};
TemplateMarker TemplateMarkerNumber(const QString& line, qsizetype from = 0);

// The width of a text in pixels: Liberation Serif, 8 points, 96 dpi (5 pixels a character
// without a graphical application).
std::function<int(const QString&)> TemplateTextWidth();

// Fills the form of `kind` with the slotArray of pn (number kek, 0 taken as 1) over
// `generations` generations into the open report (which holds the form up to its first
// marker) and closes the report. False (after "Templ-Fehler") when the form cannot be read.
bool WriteTemplateAncestorTable(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui,
                                int kind, int generations, double kek, int pn);

// The menu items of "nach Schablone": the report file of the kind, then the form.
bool RunTemplateTableItem(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                          double k, int kind);

}  // namespace charts
