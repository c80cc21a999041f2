#pragma once
// The descent lines at the head of a stem list: every line of the main Kekule table from the
// stem's ancestor (number a) down towards the proband, as far as the threshold number of
// "einfügen ab Kek-Nr.:", split into the lines that pass through number b and the others,
// printed upwards from the generation nearest to the proband. A hidden person inside a line
// prints the placeholder and the line goes on.
//
// The lines are collected once and written as RTF for the reports or as HTML for the stem
// pages of the web site; the site passes its own converters (RTF to HTML, the person link
// and the person's name), as this library knows nothing of the site.

#include <QList>
#include <QString>
#include <functional>

namespace reports::phrases { class PhraseContext; }
namespace reports { struct ReportStyles; }

namespace lists {

struct StemDescentItem {
    bool also = false;     // the "auch:" between two lines of one list
    bool hidden = false;   // the placeholder of a person who may not be shown
    int pn = 0;
    double k = 0;
    QString prefix;        // RTF: the generation and the bold number
    QString name;          // RTF: the name with its variants
    QString birth;         // RTF: the birth or baptism phrase
    QString placeholder;   // RTF: the text of a hidden person
};

struct StemDescentLines {
    QList<StemDescentItem> lists[2];  // lines not through b, lines through b
    int shown = 0;                     // lines written
    int total = 0;                     // lines the ancestor has
    bool empty() const { return lists[0].isEmpty() && lists[1].isEmpty() && shown >= total; }
};

// The lines (none when the lead-in option is off, b is below 1 or a is not above 1). The
// Kekule table's order and the current person move.
StemDescentLines CollectStemDescentLines(reports::phrases::PhraseContext& c, double a, double b);

// The RTF block (empty when there are no lines).
QString StemDescentLinesText(reports::phrases::PhraseContext& c, const reports::ReportStyles& styles, double a,
                             double b);

// What the web site gives the HTML form.
struct StemDescentHtml {
    std::function<QString(const QString& rtf)> rtfToHtml;
    std::function<QString(int pn)> personLink;  // the opening "<a ...>" of the person's page
    std::function<QString(int pn)> personName;  // the name as HTML
};
// The HTML block: the limitation sentence and every item, last first, each ended by "<br>".
QString StemDescentLinesHtml(reports::phrases::PhraseContext& c, double a, double b, const StemDescentHtml& html);

}  // namespace lists
