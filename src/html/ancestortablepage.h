#pragma once
// The graphic ancestor table of the web site ("atafelp{PN}.htm"): up to six generations of
// boxes, the start person at the left, every father above his wife, couples joined to their
// child by brackets. The boxes and lines are empty divs placed only by the generated style
// sheet "vln_atafel{g}{s}.css" (g generations present, s the start person's sex letter), so
// that pages of the same depth and sex share one sheet.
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
    QString version;
    QString today, time;
};

// The fill colour of item `index` for a man ("m") or a woman (any other letter); empty for
// item 0 or an unknown item.
QString AncestorTableFillColour(int index, const QString& sex);

// The style sheet lines for g generations (1..6) and the start person's sex letter.
QStringList WriteAncestorTableCss(const AncestorTableStyle& style, int g, const QString& sex);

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
    // The style sheets written in this run: each depth and sex is written once, for all pages.
    QSet<QString> sheets_;
};

}  // namespace html
