#pragma once
// The graphic ancestor table of the web site ("atafelp{PN}.htm"): up to six generations of
// boxes, the start person at the left, every father above his wife, couples joined to their
// child by brackets. The boxes and lines are empty divs placed only by the generated style
// sheet "vln_atafel{g}{s}.css" (g generations present, s the start person's sex letter), so
// that pages of the same depth and sex share one sheet; a page whose boxes need more lines
// than the usual boxes hold links a sheet of taller boxes, named by their heights.
//
// A slot whose ancestor is unknown or hidden keeps a box with its generation and number
// only; a hidden ancestor's own ancestors are not followed.

#include "html/treepages.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace html {

// What the style sheet depends on besides the depth and the sex.
struct AncestorTableStyle {
    bool withOccupations = true;  // "Beruf und Orte": the larger boxes
    bool indent = true;           // "eingerückt"
    int fillColour = 0;           // "AT-Füllfarbe" item (0 none .. 7)
    // The most lines a father's box (also the start person's) and a mother's box of the
    // pages hold; boxes grow from their usual size only when these lines need more room.
    int fatherLines = 0;
    int motherLines = 0;
    QString version;
    QString today, time;
};

// The fill colour of item `index` for a man ("m") or a woman (any other letter); empty for
// item 0 or an unknown item.
QString AncestorTableFillColour(int index, const QString& sex);

// The style sheet lines for g generations (1..6) and the start person's sex letter.
QStringList WriteAncestorTableCss(const AncestorTableStyle& style, int g, const QString& sex);

// Every line of a box is one line on the screen, this many pixels high.
inline constexpr int AncestorTableLineHeight = 12;

// The box text `html` with a line break wherever a line would run past the width of a box
// (`withOccupations` as in the style), between words or after a hyphen, so that the box
// holds every word; `lines` gets the number of lines.
QString FitAncestorTableBoxText(const QString& html, bool withOccupations, int& lines);

// The file name of the style sheet for g generations, the sex letter and the style: the
// boxes of the usual size share "vln_atafel{g}{s}.css"; grown boxes name their heights.
QString AncestorTableCssName(const AncestorTableStyle& style, int g, const QString& sex);

struct AncestorTablePageResult {
    QString path;       // empty when not written
    QString cssPath;
    int generations = 0;  // v, the deepest generation present
    int persons = 0;      // w
};

class AncestorTablePage {
public:
    AncestorTablePage(familydb::FamilyDatabase& db, const familydb::OptionSource& options, TreeEntries& entries,
                      TreeRegisters& registers, TreePages& frame);

    // Writes the table of start person pn over at most six generations into `folder`; `set` is
    // the ancestor-table set of the page (null: the page alone, number 1).
    AncestorTablePageResult WriteAncestorTablePage(int pn, int generations, const QString& folder,
                                                   const QString& cssFile, const TreeSetTable* set);

private:
    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    TreeEntries& entries_;
    TreeRegisters& registers_;
    TreePages& pages_;
    // The style sheets written in this run: each is written once, for all pages that link it.
    QSet<QString> sheets_;
};

}  // namespace html
