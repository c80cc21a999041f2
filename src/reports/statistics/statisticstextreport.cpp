/*
 * Turns stored counts into fixed-width text histograms and tables and writes them into an open
 * report as RTF paragraphs. The functions ending in Lines read the statistics and return plain
 * strings; WritePlotFile chooses slots, periods and subjects, calls them and hands the result to
 * PlotWriter, which escapes the text and adds the RTF codes. Both sides must agree on the number
 * of heading lines, because WritePlotFile tells the writer by count which lines to centre and
 * embolden. BarScale sets the bar lengths, and BarScaleNote prints the same scale under the bars.
 */
#include "reports/statistics/statisticstextreport.h"

#include "common/textroutines.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/statistics/lifedatatables.h"
#include "reports/statistics/subjectstatistics.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

constexpr int kTextColumns = 74;

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) { return int(std::nearbyint(v)); }

// A negative count gives an empty string, so callers may pass a computed difference unchecked.
QString textBlanks(int n = kTextColumns) { return QString(std::max(n, 0), u' '); }

// Puts text into the line from the 1-based column on, widening the line when needed.
void putAt(QString& line, int column, const QString& text) {
    if (column < 1) column = 1;
    const int end = column - 1 + int(text.size());
    // QString::replace overwrites existing characters but does not extend the line to reach a
    // position past its end. For "ab" at column 8 of a 5-character line, end is 9, so 4 blanks are
    // added first.
    if (line.size() < end) line += textBlanks(end - int(line.size()));
    line.replace(column - 1, text.size(), text);
}

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

// Right-aligns s. A longer text is returned uncut and shifts whatever follows it; the caller cuts
// it beforehand if the columns must hold.
QString padded(const QString& s, int width) { return s.size() >= width ? s : textBlanks(width - int(s.size())) + s; }

// Edge i lies at Origin + i * Width: with origin 10 and width 5, edge 2 is 20.
QString binLabel(const LifeDataSlot& s, int i) { return FloatToDecimalText(s.Origin + i * s.Width, 2); }

// The heading lines every histogram starts with: the title and the period (or century).
QStringList histogramHeading(const LifeDataTables& t, int k, int p) {
    // Returns two lines for slots up to 33 and three for the century slots above them. The
    // headingLines values in WritePlotFile must match this. For a century slot p is the century
    // index, so p = 1 gives "1600..1700".
    QStringList head{t.slot(k).Title};
    if (k > 33) {
        head << QString::number(1500 + 100 * p) + QStringLiteral("..") + QString::number(1600 + 100 * p);
        head << (k == 34 ? QStringLiteral("Anzahl") : QStringLiteral("Anteil %"));
    } else {
        head << t.PeriodCaptions().value(p);
    }
    return head;
}

// The total decides whether there is enough data to draw, the maximum sets the bar scale.
struct SlotSum {
    int total = 0, max = 0;
};
SlotSum slotSum(const LifeDataTables& t, int k, int p, int bins) {
    SlotSum s;
    // The loop includes b == bins because a slot has Bins + 1 counts, the last being the
    // open-ended one. Note that count takes period, bin, slot, unlike the k, p order used here.
    for (int b = 0; b <= bins; ++b) {
        const int c = t.count(p, b, k);
        s.total += c;
        s.max = std::max(s.max, c);
    }
    return s;
}

// One bin's binLabel placed so that it ends in column `end`; "<=" or ">" before it.
void putLabel(QString& line, const LifeDataSlot& s, int i, int end, int markColumn) {
    // The last row has no edge of its own and repeats the one before it. With Bins = 5, row 4
    // shows edge 4 and row 5 shows edge 4 again, marked ">".
    const bool last = i == s.Bins;
    const QString text = binLabel(s, last ? i - 1 : i);
    // Aligns on the last character: a 5-character label with end 28 starts in column 24.
    putAt(line, end - int(text.size()) + 1, text);
    if (i == 0) putAt(line, markColumn, QStringLiteral("<="));
    else if (last) putAt(line, markColumn, QStringLiteral(">"));
}

}  // namespace

// Keeps the longest bar within width. For width 40, a maximum of 15 gives 2.67, cut to 2; a
// maximum of 5 gives 8, limited to 3; a maximum of 100 gives 0.4, which becomes 1/3 and a bar of
// 33. A maximum of 0 yields 1, avoiding the division.
double BarScale(int width, double max) {
    double q = max > 0 ? width / max : 1;
    q = std::min(q, 3.0);
    if (q >= 1) return std::trunc(q);
    return 1.0 / (std::trunc(1.0 / q) + 1);
}

QString BarScaleNote(double scale) {
    if (scale == 0) return QString();
    // Rounding recovers the whole number of units from a fraction such as 1/3. Scales of 1, 2 and
    // 3 give 1, 0 and 0 here, so they take the branch that repeats the X instead.
    const int n = roundEven(1.0 / scale);
    if (n < 2) return QString(roundEven(scale), u'X') + QStringLiteral(" = 1 Einh.");
    return QStringLiteral("X = ") + QString::number(n) + QStringLiteral(" Einh.");
}

QString CenteredLine(const QString& text) {
    // A text wider than the line starts in its first column and is cut at its end.
    const QString t = text.left(kTextColumns);
    QString line = textBlanks();
    // A 10-character text starts in column 33, a full 74-character one in column 1. The leading
    // blanks do the centring and must survive; trailing ones are dropped on return.
    putAt(line, std::max(1, 38 - int(t.size()) / 2), t);
    return rightTrimmed(line.left(kTextColumns));
}

QStringList SingleHistogramLines(const LifeDataTables& t, int k, int p) {
    const LifeDataSlot& s = t.slot(k);
    QStringList lines = histogramHeading(t, k, p);
    const SlotSum n = slotSum(t, k, p, s.Bins);
    // With fewer than two cases the heading is kept and a message replaces the bars, so the result
    // still has the heading lines the writer expects.
    if (n.total < 2) {
        lines << QStringLiteral("ungenügende Daten");
        return lines;
    }
    const double scale = BarScale(40, n.max);
    // The first label's width fixes the column for the whole histogram, which keeps the axis
    // straight. A 5-character label occupies columns 24 to 28, after the mark in 22, and the axis
    // stands in 30.
    const int end = int(binLabel(s, 0).size()) + 23;
    for (int i = 0; i <= s.Bins; ++i) {
        QString line = textBlanks();
        putLabel(line, s, i, end, 22);
        putAt(line, end + 2, QStringLiteral("I"));
        // Small counts can round away: at a scale of 1/3 a count of 1 gives no X and a count of 2
        // gives one. A bar overwrites the axis character, so "I" remains visible just in rows
        // without a bar.
        const int bar = roundEven(t.count(p, i, k) * scale);
        if (bar > 0) putAt(line, end + 2, QString(bar, u'X'));
        lines << rightTrimmed(line);
    }
    QString foot = textBlanks(16) + QStringLiteral("Ensemblegröße ") + QString::number(n.total);
    // Twins are printed as an addition beside the sum of the bins and are not added to n.total.
    if (k == 22 && t.twinCount(p) > 0)
        foot += QStringLiteral(" +") + QString::number(t.twinCount(p)) + QStringLiteral(" Zwillinge");
    lines << rightTrimmed(foot + QStringLiteral(", ") + BarScaleNote(scale));
    return lines;
}

// Draws slot k to the left and slot k + 1 to the right of a shared label column. Bins and labels
// come from slot k, so both slots must use the same division.
QStringList PairedHistogramLines(const LifeDataTables& t, int k, int legend, int p) {
    const LifeDataSlot& s = t.slot(k);
    QStringList lines = histogramHeading(t, k, p);
    const SlotSum n1 = slotSum(t, k, p, s.Bins);
    const SlotSum n2 = slotSum(t, k + 1, p, s.Bins);
    if (n1.total + n2.total < 2) {
        lines << QStringLiteral("ungenügende Daten");
        return lines;
    }
    // The legend number counts from 1. An unknown number still adds an empty line, which keeps the
    // position after the headings that the writer centres as a note.
    lines << CenteredLine(t.LegendLines().value(legend - 1));
    // Each side gets its own scale, so bar lengths cannot be compared across the two sides without
    // the notes in the foot line. An empty side gets 0, which draws no bars and gives an empty
    // note.
    const double s1 = n1.max >= 1 ? BarScale(25, n1.max) : 0;
    const double s2 = n2.max >= 1 ? BarScale(25, n2.max) : 0;
    const int end = int(binLabel(s, 0).size()) + 33;
    for (int i = 0; i <= s.Bins; ++i) {
        QString line = textBlanks();
        putLabel(line, s, i, end, 32);
        // Both axis characters go in before the bars because the bars start on these columns and
        // cover them.
        putAt(line, 31, QStringLiteral("I"));
        putAt(line, end + 2, QStringLiteral("I"));
        const int right = roundEven(t.count(p, i, k + 1) * s2);
        if (right > 0) putAt(line, end + 2, QString(right, u'X'));
        // The left bar grows away from the labels and ends in column 31: 10 characters start in
        // column 22. The limit of 30 keeps the start at column 2 or later.
        const int left = std::min(roundEven(t.count(p, i, k) * s1), 30);
        if (left > 0) putAt(line, 32 - left, QString(left, u'X'));
        lines << rightTrimmed(line);
    }
    lines << rightTrimmed(textBlanks(12) + QString::number(n1.total) + QStringLiteral(" Pers., ") + BarScaleNote(s1) +
                   QStringLiteral(" / ") + QString::number(n2.total) + QStringLiteral(" Pers., ") + BarScaleNote(s2));
    return lines;
}

QStringList SubjectHistogramLines(const SubjectStatistics& subjects, int subject, int p, int category,
                                  const QStringList& captions) {
    // The period indexes Mentions and Combined directly, so it is checked before either is
    // touched. An empty result tells the caller to leave the histogram out.
    if (p < 0 || p >= 10) return {};
    QList<SubjectEntry> entries = subjects.record(subject).category(category);  // a copy: marks stay here
    int total = 0, max = 0, combined = 0;
    for (const SubjectEntry& e : entries) {
        total += e.Mentions[p];
        max = std::max(max, e.Mentions[p]);
        combined += e.Combined[p];
    }
    // Besides dropping sparse data, this guarantees a non-zero divisor below and at least one name
    // with positive mentions.
    if (total < 2) return {};
    // Here a mention takes at most one character, even when few mentions would leave room for
    // more.
    const double scale = std::min(BarScale(48, max), 1.0);
    const int categoryIndex = std::clamp(category, 1, 2) - 1;
    QStringList lines{subjects.record(subject).CategoryTitles[categoryIndex], captions.value(p)};
    double cumulative = 0;
    int names = 0;
    // Picks the largest remaining entry on each pass and ends when none is positive. The strict
    // comparison keeps the list order for ties: counts 3, 5, 5 are printed as second, third,
    // first.
    for (;;) {
        int best = -1;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries.at(i).Mentions[p] > 0 && (best < 0 || entries.at(i).Mentions[p] > entries.at(best).Mentions[p]))
                best = int(i);
        if (best < 0) break;
        SubjectEntry& e = entries[best];
        const int m = e.Mentions[p];
        QString line = textBlanks();
        // Fixed columns: name 1 to 15, mentions 16 to 19, share 20 to 22, cumulative share 23 to
        // 25, bar from 27.
        putAt(line, 1, padded(rightTrimmed(e.Name).left(15), 15));
        putAt(line, 16, padded(QString::number(m), 4));
        const double share = m * 100.0 / total;
        putAt(line, 20, padded(QString::number(roundEven(share)), 3));
        cumulative += share;
        // The threshold also catches a final sum that floating-point addition leaves slightly
        // below 100.
        putAt(line, 23, cumulative > 99 ? QStringLiteral(" 00") : padded(QString::number(roundEven(cumulative)), 3));
        const int all = roundEven(m * scale);
        // Part and whole are rounded separately, so the A part is limited to the whole bar and the
        // X count cannot turn negative. With 7 mentions, 3 combined and a scale of 1/3, the bar is
        // "AX".
        const int a = std::min(roundEven(e.Combined[p] * scale), all);
        putAt(line, 27, QString(a, u'A') + QString(all - a, u'X'));
        lines << rightTrimmed(line);
        // The negative sign takes the entry out of the next search; without it the loop would not
        // end.
        e.Mentions[p] = -m;
        ++names;
    }
    lines << rightTrimmed(textBlanks(10) + QString::number(total) +
                   QStringLiteral(" Nennungen A=kombiniert X=eigenständig A:X=") +
                   QString::number(roundEven(combined * 100.0 / total)) + QStringLiteral("% A, ") +
                   BarScaleNote(scale));
    lines << textBlanks(10) + QString::number(names) + QStringLiteral(" Namen, ") +
                 FloatToDecimalText(double(total) / names, 2) + QStringLiteral(" Nennungen pro Name");
    return lines;
}

// Returns two lines in both cases, since WritePlotFile reads them by index. Origin 10, width 5 and
// 3 bins give "Jahre; <=10.00;15.00;20.00;>20.00".
QStringList PlotTableLines(const LifeDataTables& t, int k, int p) {
    const LifeDataSlot& s = t.slot(k);
    QStringList lines;
    if (!s.Title.isEmpty()) {
        QString bins = QStringLiteral("Jahre; ");
        for (int i = 0; i <= s.Bins; ++i) {
            if (i == 0) bins += QStringLiteral("<=");
            if (i < s.Bins) bins += QString::asprintf("%5.2f;", s.Origin + i * s.Width);
            else bins += QStringLiteral(">") + QString::asprintf("%5.2f", s.Origin + (s.Bins - 1) * s.Width);
        }
        lines << bins;
    } else {
        lines << QString();
    }
    QStringList counts;
    for (int i = 0; i <= s.Bins; ++i) counts << QString::asprintf("%3d", t.count(p, i, k));
    lines << s.SeriesName + u';' + counts.join(u';');
    return lines;
}

namespace {

class PlotWriter {
public:
    PlotWriter(ReportOutput& out) : out_(out) {}

    void centered(const QString& text, const QString& prefix) {
        const QString line = phrases::Esc(CenteredLine(text));
        // A prefix of "}" means plain text without a group. Other prefixes open an RTF group,
        // which the added brace closes. Escaping happens earlier, on the text alone, so these
        // braces stay control characters.
        if (prefix == QLatin1String("}")) out_.writeLine(line);
        else out_.writeLine(prefix + line + u'}');
        out_.write(QStringLiteral("\\par "));
    }
    void plain(const QString& text) {
        out_.writeLine(phrases::Esc(text));
        out_.write(QStringLiteral("\\par "));
    }
    // A histogram's lines: the first heading lines bold and centred, the rest as they are.
    void histogram(const QStringList& lines, int headingLines, bool centredNote) {
        // The keepn setting holds each paragraph on the page of the next one, so a histogram is
        // not split. The \pard after the last line ends it, letting the next histogram move to a
        // new page.
        out_.write(QStringLiteral("\\pard \\keepn\\widctlpar "));
        for (int i = 0; i < lines.size(); ++i) {
            if (i < headingLines) centered(lines.at(i), QStringLiteral("{\\b "));
            else if (centredNote && i == headingLines) centered(lines.at(i), QStringLiteral("}"));
            else plain(lines.at(i));
        }
        out_.writeLine(QStringLiteral("\\par "));
        out_.writeLine(QStringLiteral("\\pard \\par "));
    }

private:
    ReportOutput& out_;
};

}  // namespace

void WritePlotFile(ReportOutput& out, const LifeDataTables& t, const SubjectStatistics* s, const QString& title,
                   const PlotFileParts& parts) {
    // Nothing is written unless a report is open.
    if (out.OpenReportKind() <= 0) return;
    PlotWriter w(out);
    w.centered(QStringLiteral("Histogramme zu ") + title, QStringLiteral("{\\b "));
    out.writeLine(QString());
    out.write(QStringLiteral("\\par "));
    const int periods = t.periodCount();

    if (parts.plotValues) {
        w.centered(QStringLiteral("Plt: Tabelle der Plotwerte"), QStringLiteral("{\\b "));
        for (int p = 0; p < periods; ++p) {
            w.centered(t.PeriodCaptions().value(p), QStringLiteral("{\\b "));
            for (int k = 1; k <= LifeDataSlotCount; ++k) {
                const QStringList lines = PlotTableLines(t, k, p);
                // The second slot of a pair has no title, so just its counts are printed, under
                // the bin line of the first.
                if (!t.slot(k).Title.isEmpty()) {
                    w.centered(t.slot(k).Title, QStringLiteral("{\\b "));
                    w.plain(lines.at(0));
                }
                w.plain(lines.at(1));
            }
        }
    }

    if (parts.singleValues) {
        w.centered(QStringLiteral("Tst: Tabelle der Einzelwerte"), QStringLiteral("{\\b "));
        int rows = 0;
        for (int k = 1; k <= LifeDataSlotCount; ++k) rows = std::max(rows, int(t.singleValues(k).size()));
        QString head;
        // Each heading is 6 characters wide, like the "%6.2f" values below it.
        for (int k = 1; k <= LifeDataSlotCount; ++k) head += QStringLiteral("  [") + QString::asprintf("%2d", k) + u']';
        w.plain(head);
        for (int r = 0; r < rows; ++r) {
            QString line;
            for (int k = 1; k <= LifeDataSlotCount; ++k) {
                const QList<double> v = t.singleValues(k);
                // Slots with fewer values than the longest one are filled up with 0.00 to keep the
                // columns aligned.
                line += QString::asprintf("%6.2f", r < v.size() ? v.at(r) : 0.0);
            }
            w.plain(line);
        }
    }

    if (parts.lifeData) {
        struct Item {
            int slot, legend;  // legend 0: a single histogram
        };
        static const Item order[] = {{1, 1},  {3, 4},  {5, 4},  {7, 5},  {9, 1},  {11, 1}, {13, 2},
                                     {25, 0}, {17, 0}, {22, 0}, {18, 1}, {20, 1}, {23, 1}, {28, 3},
                                     {15, 1}, {26, 1}, {30, 0}, {31, 1}, {33, 0}};
        for (int p = 0; p < periods; ++p)
            for (const Item& it : order) {
                if (it.legend == 0) w.histogram(SingleHistogramLines(t, it.slot, p), 2, false);
                else w.histogram(PairedHistogramLines(t, it.slot, it.legend, p), 2, true);
            }
        // Slots from 34 on are counted by century, so c takes the place of the period, and three
        // heading lines are announced instead of two.
        for (int c = 0; c < LifeDataCenturies; ++c) {
            w.histogram(PairedHistogramLines(t, 34, 1, c), 3, true);
            for (int k : {36, 37, 38}) w.histogram(SingleHistogramLines(t, k, c), 3, false);
        }
    }

    if (parts.subjects && s) {
        static const std::pair<int, int> order[] = {
            {SubjectGivenNames, 1},        {SubjectGivenNames, 2},        {SubjectLifePhases, 2},
            {SubjectCauses, 1},            {SubjectCauses, 2},            {SubjectCompoundNames, 1},
            {SubjectCompoundNames, 2},     {SubjectGodparentKinship, 1},  {SubjectGodparentKinship, 2},
            {SubjectGodparentSurnames, 1}, {SubjectGodparentSurnames, 2}, {SubjectGodparentGivenNames, 1},
            {SubjectGodparentGivenNames, 2}, {SubjectPlaces, 1},          {SubjectPlaces, 2}};
        for (const auto& [subject, category] : order)
            for (int p = 0; p < periods; ++p) {
                const QStringList lines = SubjectHistogramLines(*s, subject, p, category, t.PeriodCaptions());
                // A non-empty result has at least the title and the period caption, which the
                // fixed indexes below rely on.
                if (lines.isEmpty()) continue;
                out.write(QStringLiteral("\\pard \\keepn\\widctlpar "));
                w.centered(lines.at(0), QStringLiteral("{\\b "));
                w.centered(lines.at(1), QStringLiteral("}"));
                for (int i = 2; i < lines.size(); ++i) w.plain(lines.at(i));
                out.writeLine(QStringLiteral("\\par \\pard \\par "));
            }
    }
}

}  // namespace reports
