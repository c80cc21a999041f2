/*
 * Explains how an ancestor standing at several places of a pedigree descends to the start person.
 * Everything rests on the numbering: half of a number, without the fraction, is the child's
 * number, so repeated halving follows a line down. The descent line report takes each multiple
 * ancestor, looks for the first descendants where its lines branch, colours their numbers, and
 * prints a table with one row per line and one column per generation. The sibling report instead
 * pairs the numbers of an ancestor and halves both until they meet at the common descendant.
 */
#include "lists/descentlines.h"

#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lists/listframe.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/phrasecontext.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <exception>

namespace lists {

namespace f = familydb::fields;
using reports::phrases::Esc;

namespace {

// Limits only the coloured numbers kept for one child; the full count is stored beside them in
// childPlaces.
constexpr int kMarksPerChild = 200;
// Also the length of kColumnWeights; a larger value without further weights would leave columns of
// weight 0.
constexpr int kMaxColumns = 17;
constexpr int kGroupNumbers = 10;
// No line of descent is longer than the persons of a database; a search running longer
// than this has lost its way and stops.
constexpr int kMaxSearchSteps = 100000;

// The blank closing each code is needed, because digits follow directly and would otherwise be
// read as part of the colour number.
const QStringList kColours = {QStringLiteral("\\cf6 "),  QStringLiteral("\\cf4 "), QStringLiteral("\\cf2 "),
                              QStringLiteral("\\cf5 "),  QStringLiteral("\\cf3 "), QStringLiteral("\\cf14 "),
                              QStringLiteral("\\cf11 "), QStringLiteral("\\cf7 ")};
// Indexed by the distance from the lowest generation, since numbers grow longer with each
// generation. The last and widest column also takes the folded cells with their prefix.
const int kColumnWeights[kMaxColumns] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 8};

QString cutLine(int rows) {
    return QStringLiteral("\\par abgebrochen nach ") + QString::number(rows) + QStringLiteral(" Zeilen\\par ");
}

// Through the run's read-only cursors: the search writes no children table per step.
QList<int> childrenOf(familydb::ChildReads& reads, int pn) {
    const familydb::ChildReads::PersonRow person = reads.Person(pn);
    if (!person.found) return {};
    // Everyone whose sex is not "m", a blank entry included, is looked up as a mother.
    const bool male = person.sex == QStringLiteral("m");
    return male ? reads.Children(pn, 0, true) : reads.Children(0, pn, true);
}

// Leads from either parent to the child: 6 and 7 both give 3.
double half(double v) { return std::trunc(v / 2); }

}  // namespace

// The numbers must come in ascending order, because the first one fixes the starting generation
// and the last one the highest column. Each row runs from the highest generation down to genBias.
DescentTable DescentTableOf(const QList<double>& numbers, int genBias, int limit) {
    DescentTable t;
    if (numbers.isEmpty()) return t;
    const int gmin = GenerationOf(numbers.first(), genBias);
    t.lowest = genBias;
    // Caps the table at kMaxColumns columns; numbers of higher generations are folded into the top
    // one.
    t.highest = std::min(GenerationOf(numbers.last(), genBias), genBias + kMaxColumns - 1);
    // The first number beyond generation gmin. For gmin = 2 and genBias = 0 it is 8, so 12 is
    // halved once to 6 and gets generation 3, while 5 stays as it is.
    const double bound = std::pow(2.0, gmin - genBias + 1);
    struct Row {
        double kek, kek0;
        int gen;
    };
    QList<Row> rows;
    for (const double v : numbers) {
        // Tested before appending, so a list of exactly limit numbers is complete and not marked
        // as cut.
        if (rows.size() >= limit) {
            t.cut = true;
            break;
        }
        double c = v;
        int g = gmin;
        while (c >= bound) {
            c = half(c);
            ++g;
        }
        rows.append({v, c, g});
    }
    // Brings lines through the same descendant in the lowest generation next to each other, which
    // lets the cells below leave out repeated numbers. Stability keeps the ascending order within
    // such a group.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.kek0 < b.kek0; });

    const int columns = t.highest - t.lowest + 1;
    // The number last seen in each column; -1 stands for none, since no place in a pedigree has
    // it.
    QList<double> last(columns, -1);
    for (const Row& r : rows) {
        double v = r.kek;
        // Taken from the full number before any folding. The flag is cleared once a number is
        // output, so only the first one in a row can be underlined.
        bool x = AnalyseKekuleNumber(v).XShare > 0;
        const bool folded = r.gen > t.highest;
        // Brings a number above the top column down to the descendant that belongs there; r.gen
        // keeps the original generation for the cell.
        for (int g = r.gen; g > t.highest; --g) v = half(v);
        QList<DescentCell> cells;
        for (int g = t.highest; g >= t.lowest; --g) {
            DescentCell cell;
            if (r.gen < g) {
                cells.append(cell);
                continue;
            }
            if (g == t.highest && folded) {
                cell = {DescentCell::Kind::Folded, v, x, r.gen};
                x = false;
            } else if (g != t.highest && v == last[g - t.lowest]) {
                // A number equal to the one above it is left blank. With 12 and 13 the first row
                // reads 12, 6, 3, 1 and the second only 13. The top column is exempt, so a row
                // reaching it keeps its own entry.
                cell.kind = DescentCell::Kind::Repeat;
            } else {
                cell = {DescentCell::Kind::Number, v, x, g};
                x = false;
            }
            cells.append(cell);
            last[g - t.lowest] = v;
            v = half(v);
        }
        t.rows.append(cells);
    }
    return t;
}

// Compares the formatted text, so callers have to pass the bare number without underline or
// prefix. The braces keep the colour from running on, and from the ninth child on the colours
// repeat.
QString BranchMarks::Mark(const QString& numberText) const {
    for (const BranchMark& m : marks)
        if (m.number == numberText) return u'{' + kColours[m.childIndex % kColours.size()] + numberText + u'}';
    return numberText;
}

// Goes down from pn as long as the way is unambiguous and stops at the first person with two or
// more numbered children. Only the children of that last person are marked. A cycle or too many
// steps gives no marks, just a line in problems.
BranchMarks FindBranchingDescendants(reports::phrases::PhraseContext& c, const NumberTable& numbers, int pn,
                                     QStringList& problems) {
    BranchMarks result;
    QSet<int> visited{pn};
    int d = pn;
    QList<int> children;
    for (int step = 0;; ++step) {
        if (step >= kMaxSearchSteps) {
            problems << QStringLiteral("Suche nach verzweigenden Nachkommen von PN %1 nach %2 Schritten beendet")
                            .arg(pn)
                            .arg(kMaxSearchSteps);
            return result;
        }
        children = childrenOf(c.childReads(), d);
        int next = 0;
        bool branched = false;
        // An only child is followed even without a number of its own; numbers decide only between
        // several children.
        if (children.size() == 1) {
            next = children.first();
        } else if (children.size() > 1) {
            int listed = 0;
            for (const int child : children) {
                if (numbers.FirstNumberOf(child) > 0) {
                    ++listed;
                    // With exactly one numbered child this is the way on. A second one ends the
                    // search, so the value no longer matters then.
                    next = child;
                    if (listed > 1) {
                        branched = true;
                        break;
                    }
                }
            }
        }
        // Also reached when there are no children, or several of which none has a number; the loop
        // below then finds nothing to mark.
        if (branched || next == 0) break;
        if (visited.contains(next)) {
            // A parentage cycle: the line of descent comes back to a person already passed.
            problems << QStringLiteral(
                            "PN %1 ist sein eigener Vorfahr; Suche nach verzweigenden Nachkommen von PN %2 "
                            "beendet")
                            .arg(next)
                            .arg(pn);
            return result;
        }
        visited.insert(next);
        d = next;
    }
    int index = 0;
    for (const int child : children) {
        const QList<double> childNumbers = numbers.NumbersOf(child);
        if (childNumbers.isEmpty()) continue;
        for (int i = 0; i < childNumbers.size() && i < kMarksPerChild; ++i)
            result.marks.append({FloatToIntText(childNumbers[i]), index, child, static_cast<int>(childNumbers.size())});
        // Advances only for children with numbers, so the colours are handed out without gaps.
        ++index;
    }
    return result;
}

// The columns run from the highest generation to the lowest, the order in which DescentTableOf
// fills its cells. A table without rows becomes the sentence for a cut after 0 lines.
QString DescentTableRtf(const DescentTable& t, const BranchMarks& marks) {
    if (t.rows.isEmpty()) return cutLine(0) + QStringLiteral("\r\n");
    QList<int> weights;
    for (int g = t.highest; g >= t.lowest; --g) weights << kColumnWeights[std::clamp(g - t.lowest, 0, kMaxColumns - 1)];
    QString rtf = ColumnLayout(weights, 7950);
    QString header = ListTableHeaderStart;
    for (int g = t.highest; g >= t.lowest; --g)
        header += QStringLiteral("\\qr ") + QString::number(g) + QStringLiteral("\\cell ");
    rtf += header + QStringLiteral("}\\row \r\n");
    for (const QList<DescentCell>& row : t.rows) {
        QString line = ListTableRowStart;
        for (const DescentCell& cell : row) {
            if (cell.kind == DescentCell::Kind::Empty || cell.kind == DescentCell::Kind::Repeat) {
                line += QStringLiteral(" \\cell ");
                continue;
            }
            // The colour is applied first because Mark needs the bare number; underline and prefix
            // go around it. A folded cell of generation 20 holding 70000 reads "20: >70000".
            QString number = marks.Mark(FloatToIntText(cell.number));
            if (cell.underline) number = QStringLiteral("{\\ul ") + number + u'}';
            if (cell.kind == DescentCell::Kind::Folded)
                number = QString::number(cell.generation) + QStringLiteral(": >") + number;
            line += QStringLiteral("\\qr ") + number + QStringLiteral("\\cell ");
        }
        rtf += line + QStringLiteral("\\row \r\n");
    }
    rtf += QStringLiteral("\\pard \r\n");
    if (t.cut) rtf += cutLine(static_cast<int>(t.rows.size())) + QStringLiteral("\r\n");
    return rtf;
}

// Relies on the marks of one child standing together, as FindBranchingDescendants appends them. Of
// 15 numbers it prints the first in colour, nine more after equals signs, then " >>" once for the
// rest; z= still gives the full count.
QString BranchingDescendantsRtf(reports::phrases::PhraseContext& c, const BranchMarks& marks) {
    QString rtf = QStringLiteral("\\par \\pard Erste verzweigende Nachkommen:\r\n");
    for (int i = 0; i < marks.marks.size();) {
        const BranchMark& first = marks.marks[i];
        QString text = marks.Mark(first.number);
        int j = i + 1;
        for (; j < marks.marks.size() && marks.marks[j].childIndex == first.childIndex; ++j) {
            if (j - i < kGroupNumbers)
                text += QStringLiteral(" =") + marks.marks[j].number;
            else if (j - i == kGroupNumbers)
                text += QStringLiteral(" >>");
        }
        rtf += QStringLiteral("\\par \\pard ") + text + QStringLiteral(": ") +
               Esc(familydb::PersonShortText(c.database, first.childPN)) + QStringLiteral("  z=") +
               QString::number(first.childPlaces) + QStringLiteral("\r\n");
        // Jumps to the first mark of the next child, past the numbers that were not printed.
        i = j;
    }
    return rtf + QStringLiteral("\\par \\pard \r\n");
}

// Writes heading, tables and closing count for all multiple ancestors. An ancestor the context
// cannot set is skipped and left out of the count.
void WriteDescentLineList(AppendixInput in) {
    reports::ReportOutput& report = in.report;
    reports::phrases::PhraseContext& c = in.c;
    if (report.statusText) report.statusText(QStringLiteral("Abstammungsliste wird erstellt"));
    const int bias = c.database.generationOffset();
    report.writeLine(ListPageHeading(report, QStringLiteral("Abstammungslinien")));
    int count = 0;
    // The closing count stands also when a step fails; the error then goes on to the run.
    auto closing = [&] {
        report.writeLine(QStringLiteral("\\par \\pard ") + QString::number(count) +
                         QStringLiteral(" Mehrfachahnen\\par \\par "));
        if (report.statusText) report.statusText(QString());
    };
    try {
        for (const MultipleAncestor& a : CollectMultipleAncestors(c, in.workTable)) {
            if (!c.SetPerson(a.pn)) continue;
            ++count;
            const QList<double> numbers = in.numbers.NumbersOf(a.pn);
            // Read while the context still stands on the ancestor set above; the search and the
            // name lookups come later.
            QString born = reports::phrases::BirthSignDate(c);
            if (!born.isEmpty()) born += QStringLiteral(", ");
            // The blank ends the prefix's last control word, which would swallow the digits.
            report.writeLine(
                report.styles.body + u' ' + FloatToIntText(numbers.isEmpty() ? a.firstNumber : numbers.first()) +
                QStringLiteral(" (") + FloatToIntText(c.database.Gen(a.firstNumber)) + QStringLiteral(".Gen.)  ") +
                reports::phrases::PersonHeadline(c, nullptr) + QStringLiteral(", ") + born + QStringLiteral("z=") +
                QString::number(numbers.size()) + QStringLiteral(".\\par "));
            report.writeLine(QStringLiteral("\\par "));
            QStringList problems;
            const BranchMarks marks = FindBranchingDescendants(c, in.numbers, a.pn, problems);
            for (const QString& p : problems)
                report.writeLine(QStringLiteral("\\par ") + Esc(p) + QStringLiteral("\\par "));
            report.write(DescentTableRtf(DescentTableOf(numbers, bias, DescentTableRowLimit), marks));
            report.write(BranchingDescendantsRtf(c, marks));
        }
    } catch (...) {
        // A std::exception from the closing lines is dropped here, so that the error which stopped
        // the list is the one passed on.
        try {
            closing();
        } catch (const std::exception&) {
        }
        throw;
    }
    closing();
}

// Returns up to limit + 1 pairs; the extra one tells the caller that more exist. Sorting makes a
// the smaller number, so only b may need to come down to a's generation.
QList<PathPair> PathPairsOf(const QList<double>& numbers, int limit) {
    QList<double> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    QList<PathPair> pairs;
    for (int i = 0; i < sorted.size() && pairs.size() <= limit; ++i) {
        for (int j = i + 1; j < sorted.size() && pairs.size() <= limit; ++j) {
            double a = sorted[i];
            double b = sorted[j];
            const int ga = AnalyseKekuleNumber(a).Generation;
            const int gb = AnalyseKekuleNumber(b).Generation;
            // The two lines run down to the same generation, then together to the person
            // where they join: the common descendant.
            for (int g = gb; g > ga; --g) b = half(b);
            // For 3 and 6, 6 is halved to 3 and the pair is dropped. Equal numbers in the input go
            // the same way.
            if (a == b) continue;  // one line continues the other: not two paths
            double pa = a;
            double pb = b;
            // For 5 and 12, b starts as 6; 5 and 6 have different halves, so both move on to 2 and
            // 3, whose common half is 1. Being in the same generation, the two meet at 1 at the
            // latest.
            while (half(pa) != half(pb)) {
                pa = half(pa);
                pb = half(pb);
            }
            const double common = half(pa);
            const int gc = AnalyseKekuleNumber(common).Generation;
            // pa and pb are the common descendant's two parents on the lines; the father's
            // line first.
            PathPair p;
            p.descendant = common;
            // pa and pb are the two parents of one person, so exactly one of them is even, and
            // that is the father.
            const bool aViaFather = std::fmod(pa, 2) == 0;
            p.fatherAncestor = aViaFather ? pa : pb;
            p.motherAncestor = aViaFather ? pb : pa;
            p.first = aViaFather ? sorted[i] : sorted[j];
            p.second = aViaFather ? sorted[j] : sorted[i];
            // Counts the generations from both original numbers to the common descendant: for 5
            // and 12 it is 2 + 3 = 5.
            p.length = (ga - gc) + (gb - gc);
            pairs.append(p);
        }
    }
    return pairs;
}

namespace {

// Keeps the last name printed in each of the two ancestor columns, so consecutive rows do not
// repeat it. It refers to the caller's input, which must outlive it.
struct SiblingTableWriter {
    AppendixInput& in;
    QString lastFather;
    QString lastMother;

    QString ancestorCell(double number, QString& last) {
        reports::phrases::PhraseContext& c = in.c;
        QString t = FloatToIntText(number);
        const int pn = in.numbers.PersonAt(number);
        if (pn > 0 && c.SetPerson(pn)) {
            QString n = reports::phrases::PersonNameVariantsIndexed(c);
            // The birth date comes straight from ATab, so the table itself has to stand on the
            // person.
            c.database.GoToPN(pn);
            const QString born = familydb::rows::text(c.database.ATab, f::GebDat).left(4).remove(u' ');
            if (!born.isEmpty()) n += QStringLiteral(" *") + born;
            // The comparison includes the birth entry, so namesakes with different dates are both
            // written out. The number is printed in either case.
            if (n != last) t += u' ' + n;
            last = n;
        }
        return QStringLiteral("\\ql ") + t + QStringLiteral("\\cell ");
    }
    void head() {
        reports::ReportOutput& report = in.report;
        if (report.statusText) report.statusText(QStringLiteral("Geschwisterliste wird ausgegeben"));
        report.writeLine(ListPageHeading(report, QStringLiteral("Geschwisterliste")) + QStringLiteral("\\par "));
        // Five columns, matching the five cells that row() writes; the layout set again after a
        // cut must stay the same.
        report.write(ColumnLayout({4, 20, 10, 20, 2}, 8860));
        report.writeLine(ListTableHeaderStart + QStringLiteral("\\ql Nachf\\cell \\qc väterl. Ahn\\cell \\qc gemeins. Ahn\\cell "
                                                       "\\qc mütterl. Ahn\\cell \\qr g{\\sub b}\\cell }\\row "));
    }
    void row(const PathPair& p) {
        QString line = ListTableRowStart + QStringLiteral("\\qr ") + FloatToIntText(p.descendant) + QStringLiteral("\\cell ");
        line += ancestorCell(p.fatherAncestor, lastFather);
        line += QStringLiteral("\\qc ") + FloatToIntText(p.first) + in.c.protectedBlank() + u'/' + in.c.protectedBlank() +
                FloatToIntText(p.second) + QStringLiteral("\\cell ");
        line += ancestorCell(p.motherAncestor, lastMother);
        line += QStringLiteral("\\qr ") + QString::number(p.length) + QStringLiteral("\\cell \\row ");
        in.report.writeLine(line);
    }
    void end() {
        in.report.writeLine(QStringLiteral("\\pard "));
        if (in.report.statusText) in.report.statusText(QString());
    }
};

}  // namespace

void WriteSiblingList(AppendixInput in) {
    // Kekule persons are not underlined in this table; the user's choice comes back on every
    // path out.
    reports::ReportOptionOverrides overrides(in.report.options());
    overrides.set(reports::options::mKekm, false);
    SiblingTableWriter w{in, {}, {}};
    w.head();
    const QList<MultipleAncestor> ancestors = CollectMultipleAncestors(in.c, in.workTable);
    for (const MultipleAncestor& a : ancestors) {
        QList<PathPair> pairs = PathPairsOf(in.numbers.NumbersOf(a.pn));
        // More pairs than the row limit mean that PathPairsOf stopped early; the surplus is
        // dropped and a sentence says so.
        const bool cut = pairs.size() > DescentTableRowLimit;
        if (cut) pairs.resize(DescentTableRowLimit);
        for (const PathPair& p : pairs) w.row(p);
        if (cut) {
            // The sentence has to stand outside the table, so \pard ends it and the column layout
            // is set again for the rows of the next ancestor. The header is not repeated.
            in.report.writeLine(QStringLiteral("\\pard ") + cutLine(DescentTableRowLimit));
            in.report.write(ColumnLayout({4, 20, 10, 20, 2}, 8860));
        }
    }
    w.end();
}

// Prints the pairs exactly as the caller gives them, in their order and without a row limit.
void WriteSiblingTable(AppendixInput in, const QList<PathPair>& pairs) {
    reports::ReportOptionOverrides overrides(in.report.options());
    overrides.set(reports::options::mKekm, false);
    SiblingTableWriter w{in, {}, {}};
    w.head();
    for (const PathPair& p : pairs) w.row(p);
    w.end();
}

ListImplexTablesWriter& ListImplexTables() {
    // Created at the first call and shared by all callers; the reference lets one place store a
    // writer that others then get.
    static ListImplexTablesWriter writer;
    return writer;
}

}  // namespace lists
