/*
 * Draws a person and the ancestors up to five generations as life bars on a common time axis,
 * written as rows of characters into an RTF report. The axis runs backwards: the latest year is at
 * column 1 and each column further right is two years older, so deaths and ends lie left of births
 * and starts. WriteSynopsis loads the ancestors, fixes the axis from the first person's dates and
 * writes a row for each ancestor that fits on it. With time marks selected, SynopsisTimeMarkRows
 * draws them on the same axis, so their columns can be compared with the life bars.
 */
#include "charts/synopsis.h"

#include "charts/ancestorslots.h"
#include "charts/chartline.h"
#include "charts/familyanalysis.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"

#include <array>
#include <cmath>

namespace charts {

namespace ph = reports::phrases;

// With y2 = 2004 the year 1980 falls into column 24 / 2 + 1 = 13. The result is not limited to the
// row; callers have to clamp it or write through putAt.
int SynopsisAxis::column(double v) const { return RoundHalfEven((y2 - v) / 2.0) + 1; }

SynopsisAxis SynopsisAxis::forProband(double birthValue, double deathValue, int currentYear) {
    const int b = int(std::trunc(birthValue));
    int d = RoundHalfEven(deathValue);
    // Without a death year, a person born before 1901 is given 60 years; otherwise the axis
    // reaches to the current year.
    if (d == 0) d = b < 1901 ? b + 60 : currentYear;
    SynopsisAxis a;
    // Raises d to the next year that leaves 4 when divided by 50: 1980 gives 2004, 2004 stays,
    // 2005 gives 2054. The second modulo is needed because % yields a negative remainder for a
    // negative 4 - d. axisLine and scaleLine rely on this ending for their decades.
    a.y2 = d + (((4 - d) % 50) + 50) % 50;
    return a;
}

// For y2 = 2004 the bars stand at columns 3, 8, 13 and so on, for 2000, 1990 and 1980.
QString SynopsisAxis::axisLine() const {
    QString line(Width, u'.');
    for (int c = 1; c <= Width; ++c)
        if ((y2 - 2 * (c - 1)) % 10 == 0) line[c - 1] = u'|';
    return line;
}

QString SynopsisAxis::scaleLine() const {
    QString line(Width, u' ');
    auto putText = [&line](int col, const QString& t) {
        for (int i = 0; i < t.size(); ++i)
            if (col + i >= 1 && col + i <= Width) line[col + i - 1] = t.at(i);
    };
    // The century goes right before the two digits written by the next loop: with y2 = 2004, "20"
    // at column 1 and "00" at column 3 read 2000, and "19" at column 26 and "50" at column 28 read
    // 1950.
    for (int n = 0; n <= 5; ++n) {
        QString t = QString::number((y2 - 50 * n) / 100);
        if (t.size() == 1) t.prepend(u' ');
        putText(25 * n + 1, t.left(2));
    }
    for (int n = 1; n <= 26; ++n) {
        const int v = y2 - 10 * n + 6;
        if (v >= 0) {
            putText(5 * n - 2, QString::number(v % 100).rightJustified(2, u'0'));
        } else {
            // Years before zero are written whole with their sign and start further left, so that
            // they end in the same column as the two-digit ones.
            const QString t = QString::number(v);
            putText(t.size() >= 4 ? 5 * n - 4 : 5 * n - 3, t);
        }
    }
    return line;
}

namespace {

// Columns count from 1; a write outside the row is dropped, which lets callers pass positions
// beyond the edge.
void putAt(QString& row, int col, QChar c) {
    if (col >= 1 && col <= row.size()) row[col - 1] = c;
}

// Free means that only axis characters stand there. A blank counts as taken, so this suits only
// rows begun with axisLine().
bool freeCols(const QString& row, int from, int to) {
    for (int c = std::max(from, 1); c <= std::min<int>(to, int(row.size())); ++c)
        if (row.at(c - 1) != u'.' && row.at(c - 1) != u'|') return false;
    return true;
}

}  // namespace

// Each group becomes a block of title with scale, axis, bars, short marks and legend. A block is
// flushed when the next group is found or after the last one, and a group with nothing drawn
// leaves no block.
QStringList SynopsisTimeMarkRows(const TimeMarkSelection& selection, TimeMarkCache& cache, const SynopsisAxis& axis,
                                 QStringList* problems) {
    constexpr int rows = 20;
    QStringList out, legend;
    std::array<QString, rows> bars, texts;
    int barMax = 0, textMax = 0, symbols = 0;
    QString title;
    auto flushBlock = [&] {
        out << QString();  // a paragraph break
        // The title is padded to the next multiple of five, 12 characters to 15, so the scale is
        // cut between two year labels and not through one.
        const int pad = int(title.size()) / 5 * 5 + 5;
        out << title.leftJustified(pad, u' ') + axis.scaleLine().mid(pad);
        out << axis.axisLine();
        for (int r = 0; r < barMax; ++r) out << bars[r];
        if (textMax > 0)
            for (int r = 0; r < std::min(textMax + 1, rows); ++r) out << texts[r];
        if (!legend.isEmpty()) {
            out << QString();
            out << legend;
            legend.clear();
        }
    };
    for (int k = 0; k < selection.count(); ++k) {
        const int i = cache.findGroup(selection, k, true, problems);
        if (i < 0) continue;
        if (barMax + textMax > 0) {
            flushBlock();
            barMax = textMax = symbols = 0;
        }
        for (int r = 0; r < rows; ++r) {
            bars[r] = axis.axisLine();
            texts[r] = r % 2 == 0 ? axis.axisLine() : QString(SynopsisAxis::Width, u' ');
        }
        title = cache.lines.at(i).mid(3);
        cache.forEachEntry(i, problems, [&](const QString& line, const TimeMarkEntry& e) {
            const int s = RoundHalfEven(TimeMarkYear(e.from));
            int p = RoundHalfEven(TimeMarkYear(e.to));
            if (e.to == e.from) p = s;
            const int y1 = axis.y1(), y2 = axis.y2;
            if (p < s) return;
            // Keeps marks that end on the axis, start on it or span all of it.
            if (!((y1 <= p && p <= y2) || (y1 <= s && s <= y2) || (s < y1 && p > y2))) return;
            // The start is the older year and so the right-hand column: 1900 to 1950 with y2 =
            // 2004 gives cs = 53 and ce = 28. An end beyond the axis is pulled to the edge and
            // later drawn as a dash, without an arrowhead.
            int cs = RoundHalfEven((y2 - s) / 2.0) + 1;
            const bool startCut = cs >= 130;
            if (startCut) cs = 129;
            int ce = RoundHalfEven((y2 - p) / 2.0) + 1;
            const bool endCut = ce <= 0;
            if (endCut) ce = 1;
            const int diff = cs - ce;
            const bool cut = startCut || endCut;
            auto legendEntry = [&] {
                const QChar symbol = LegendSymbol(++symbols);
                legend << QString(symbol) + QStringLiteral(" = ") + TimeMarkLegendLine(line, e);
                return symbol;
            };
            if (diff > 1 || (diff == 1 && cut)) {
                // Between two arrowheads lie diff - 1 columns, 24 for columns 28 and 53. A cut end
                // has no arrowhead to keep, so the label may use that column as well.
                const int room = cut ? diff : diff - 1;
                QString label = (e.name.trimmed() + u' ' + e.text.trimmed()).trimmed();
                if (label.size() > room) {
                    // The label falls back from full name and text to initials and text, and then
                    // to a single symbol explained in the legend.
                    label = NameInitials(e.name) + e.text;
                    if (label.size() > room) label = QString(legendEntry());
                }
                const int shown = std::min<int>(int(label.size()), room);
                int row = 0;
                // Takes the first row where the whole span is free; a mark that fits in none of
                // the 20 rows is not drawn.
                for (int r = 0; r < rows && row == 0; ++r)
                    if (freeCols(bars[r], ce, cs)) row = r + 1;
                if (row == 0) return;
                barMax = std::max(barMax, row);
                QString& bar = bars[row - 1];
                putAt(bar, cs, startCut ? EmDash : QChar(u'>'));
                putAt(bar, ce, endCut ? EmDash : QChar(u'<'));
                for (int c = ce + 1; c < cs; ++c) putAt(bar, c, EmDash);
                // Centres the label over the dashes already drawn; with a cut left end it may
                // begin in column ce itself.
                const int q = ce + (room - shown) / 2 - (endCut ? 1 : 0);
                for (int n = 0; n < shown; ++n) putAt(bar, q + 1 + n, label.at(n));
            } else {
                int row = 0;
                // Steps by two because the odd rows are reserved for the symbols. Spans in a mark
                // row never overlap, so the symbols below cannot collide either.
                for (int r = 0; r < rows && row == 0; r += 2)
                    if (freeCols(texts[r], ce, cs)) row = r + 1;
                if (row == 0) return;
                textMax = std::max(textMax, row);
                if (diff == 0) {
                    putAt(texts[row - 1], cs, u'^');
                } else {
                    putAt(texts[row - 1], cs, u'>');
                    putAt(texts[row - 1], ce, u'<');
                }
                putAt(texts[row], ce, legendEntry());
            }
        });
    }
    if (barMax + textMax > 0) flushBlock();
    return out;
}

void WriteSynopsis(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, int generations,
                   int pn, const TimeMarkSelection* timeMarks, double k, int currentYear,
                   AnalysisReportFrame::Hooks hooks) {
    AnalysisReportFrame frame(db, report, QStringLiteral("Synopsis"), false, false, std::move(hooks));
    const int cy = currentYear > 0 ? currentYear : CurrentYearFromToday();
    AncestorSlotArray slotArray(db, report.options());
    // Five generations fill at most 2^5 - 1 = 31 slots, the bound of the loop below.
    slotArray.LoadAncestorTable(pn, std::clamp(generations, 1, 5), 1, k <= 0 ? 1 : k);
    ChartLine chart;
    SlotTexts texts(slotArray, chart);
    if (!slotArray.occupied(1)) return;
    // The text is escaped before \par is added, or the control word itself would be escaped.
    const auto rtfLine = [](const QString& plain) { return ph::Esc(plain) + QStringLiteral("\r\n\\par "); };

    int next = 1;
    texts.FormatAtSlotNameRtf(1, 80, 1, &next);
    const QString birth = slotArray.record(1).BirthText;
    chart.put(next + 1, u'*');
    chart.PutChartText(next + 2, 80, birth);
    report.write(QStringLiteral("     Synopsis: "));
    chart.WriteChartLine(report, true, 1, std::min<int>(next + int(birth.size()) + 1, 80), true);

    const SynopsisAxis axis =
        SynopsisAxis::forProband(slotArray.record(1).BirthValue.Value, slotArray.record(1).DeathValue.Value, cy);
    const int y1 = axis.y1(), y2 = axis.y2;
    report.writeLine(QStringLiteral("\\par "));
    report.writeLine(rtfLine(axis.scaleLine()));
    report.writeLine(rtfLine(axis.axisLine()));

    int labelColumn = 0;
    int lastGeneration = -1;
    for (int s = 1; s <= 31; ++s) {
        if (!slotArray.occupied(s)) continue;
        const SlotRecord& rec = slotArray.record(s);
        const QString vname = rec.VName.trimmed(), fname = rec.FName.trimmed();
        const int b = int(std::trunc(rec.BirthValue.Value));
        const int d = RoundHalfEven(rec.DeathValue.Value);
        const QChar birthMark = SynopsisDateMark(u'*', rec.BirthValue.Kind);
        const QChar deathMark = SynopsisDateMark(Dagger, rec.DeathValue.Kind);
        QString row = axis.axisLine();
        int l = 0, r = 0;
        // l is the column of the death and r that of the birth. A death later than the axis is
        // clamped to column 1.
        if (d >= y1 && y1 <= b && b <= y2 && b < d) {
            l = std::max(axis.column(rec.DeathValue.Value), 1);
            r = axis.column(rec.BirthValue.Value);
            putAt(row, r, birthMark);
            putAt(row, l, deathMark);
        } else if (y1 <= d && d <= y2 && 1 <= b && b < y1) {
            l = axis.column(rec.DeathValue.Value);
            // One past the last column, so no birth mark is drawn and the bar runs to the edge.
            r = 130;
            putAt(row, l, deathMark);
        } else if (d == 0 && 1900 <= b && b <= 1990 && b <= y2) {
            // Up to today; an axis that ends before today starts the row at column 1.
            l = std::max((y2 - cy) / 2, 0);
            r = axis.column(rec.BirthValue.Value);
            // Nothing marks the left end: the bar of a person without a death date stays open at
            // the current year.
            putAt(row, r, birthMark);
        } else if (b == 0 && y1 <= d && d <= y2) {
            l = axis.column(rec.DeathValue.Value);
            // An unknown birth is drawn 30 columns, or 60 years, before the death and marked with
            // a question mark; the next case treats an unknown death the same way.
            r = std::min(l + 30, 129);
            putAt(row, l, deathMark);
            putAt(row, r, u'?');
        } else if (d == 0 && y1 <= b && b <= y2) {
            r = axis.column(rec.BirthValue.Value);
            l = std::max(r - 30, 1);
            putAt(row, r, birthMark);
            putAt(row, l, u'?');
        } else {
            // Dates that fit no case give no row. The generation is not noted either, so its label
            // goes to the next person drawn.
            continue;
        }
        const int room = std::max(r - l - 1, 0);
        const QString call = CallName(vname).isEmpty() ? QStringLiteral("X") : CallName(vname);
        QString label = FloatToIntText(slotArray.Kek[s]) + u' ' + call + u' ' + fname;
        if (label.size() > room)
            label = FloatToIntText(slotArray.Kek[s]) + u' ' + call.left(1) + QStringLiteral(". ") + fname;
        const int shown = std::min<int>(int(label.size()), room);
        const int spare = room - shown;
        // An odd spare column goes to the death side: l = 13, r = 53 and a label of 14 leave 25,
        // so 13 dashes, the label from column 27 to 40, then 12 dashes.
        const int before = spare / 2;
        const int after = std::max(spare - before, 0);
        for (int c = l + 1; c <= l + after; ++c) putAt(row, c, EmDash);
        for (int c = r - before; c <= r - 1; ++c) putAt(row, c, EmDash);
        for (int n = 0; n < shown && l + after + 1 + n <= 129; ++n) putAt(row, l + after + 1 + n, label.at(n));
        const int generation = int(db.Gen(slotArray.Kek[s]));
        const QString genLabel = QString::number(generation) + QStringLiteral(".Gen.");
        // Chosen once, by the first row drawn, so that the labels share a column: on the left if
        // the bar leaves room there, else near the right edge.
        if (labelColumn == 0) labelColumn = l > 9 ? 1 : 129 - int(genLabel.size());
        if (generation != lastGeneration)
            for (int n = 0; n < genLabel.size(); ++n) putAt(row, labelColumn + n, genLabel.at(n));
        lastGeneration = generation;
        report.writeLine(rtfLine(row));
    }
    report.writeLine(rtfLine(axis.axisLine()));
    report.writeLine(rtfLine(axis.scaleLine()));
    report.writeLine(QString());
    report.writeLine(QStringLiteral("\\par ") + ph::Esc(TodayText()) + QStringLiteral("\\par "));

    if (timeMarks) {
        if (timeMarks->count() == 0) {
            ui.showMessage(2, QStringLiteral("Es ist keine ZeitmarkenAuswahlListe definiert!"));
        } else {
            report.writeLine(QStringLiteral("\\page {\\b Zeitmarken:}\\par \\pard "));
            QStringList problems;
            // Empty rows are the paragraph breaks set by flushBlock and need their own control
            // words.
            for (const QString& l : SynopsisTimeMarkRows(*timeMarks, SharedTimeMarks(), axis, &problems))
                report.writeLine(l.isEmpty() ? QStringLiteral("\\pard \\par ") : rtfLine(l));
            report.writeLine(QString());
            report.writeLine(QStringLiteral("\\par ") + ph::Esc(TodayText()) + QStringLiteral("\\par "));
            // Problems from all groups are collected and shown in one message after the report
            // text is written.
            if (!problems.isEmpty()) ui.showMessage(2, problems.join(QStringLiteral("\r\n")));
        }
    }
}

}  // namespace charts
