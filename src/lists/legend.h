#pragma once
// The legend of a report: an RTF legend template of "AF_Texte/Header/" whose markers are
// replaced by the signs and date forms the current settings produce, so the legend always
// matches the report it belongs to; the small legend text files of some appendices; the
// merged abbreviation list "akList.lst".
//
// Templates: "LEG_SEITE.rtf" (report kinds other than the family and house book),
// "LEGFB_SEITE.rtf" (341, 342, 402), and "LEG2_SEITE.rtf", "LEGFB2_SEITE.rtf" when the
// qualifiers are worded ("Unschärfe als Präfix"). Markers, in the order they stand:
// "oo " (marriage sign; not in family-book templates), "&&&" (birth sign and a worked
// example), "&1" to "&5", "&8", "&9", "&A" to "&C" (event and union signs), "%1" to "%8"
// (the example date with the qualifiers blank, v, n, c, u, e, s, ?), "%9" to "%16" (f, h,
// m, p, g, x, r, l; without worded qualifiers only) and "---" (removed).

#include <QString>
#include <QStringList>

namespace reports {
class ReportOutput;
namespace phrases { class PhraseContext; }
}  // namespace reports

namespace lists {

// The village of the worked example and its postcode.
inline const QString LegendExamplePlace = QStringLiteral("Lindenau");
inline const QString LegendExamplePostcode = QStringLiteral("07985");

// The template of a report kind, with or without worded qualifiers (file name only).
QString LegendTemplateName(int reportKind, bool wordedQualifiers);

// The legend's text from a template's text: the header up to the line with "xxx" left out,
// the words beginning with "xxx" removed from that line, the markers replaced in order,
// braces balanced. `c` gives the signs, dates and the worked example.
QString LegendText(reports::phrases::PhraseContext& c, const QString& templateText, bool familyBookTemplate);

// Writes the legend into the open report: inside another report only with "Legende" set and
// a chaptered report kind; the legend's own kinds (400 to 499 except 401) always. A missing
// template writes nothing.
void WriteLegend(reports::phrases::PhraseContext& c);

// Copies a legend text file of "AF_Texte/Header/" into the report ("ON_Leg.txt",
// "KWLegende.txt"); nothing when it cannot be read. True when something was written.
bool CopyLegendTextFile(reports::phrases::PhraseContext& c, const QString& fileName);

// The abbreviation list: "AF_Daten/Abkuerz.lst" with the life-phase tags and the period
// abbreviations added (each once), saved as "akList.lst" among the user's data lists
// ("AF_Daten/" in the application data folder). Answers the list.
QStringList SaveAbbreviationList();

}  // namespace lists
