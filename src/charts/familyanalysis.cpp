/*
 * Draws a family as a text chart: a labelled time axis, a life line for the person, then for each
 * chosen union one for the partner and one for each child, with an optional block of time marks
 * and the collected data lines below. Analysis::run first reads the dates to find the year where
 * the axis starts. Each life line is built in one reused buffer, line_, and copied out before the
 * next drawing resets it. Children pass through text lines that childrenList writes and
 * ParseChildLine reads back, so both must agree on the layout.
 */
#include "charts/familyanalysis.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "reports/entries/marriageoptions.h"
#include "reports/statistics/lifedatacollection.h"
#include "reports/statistics/lifedatastatistics.h"

#include <array>
#include <climits>
#include <cmath>
#include <memory>

namespace charts {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

// Results are held within half the int range so that a column offset can still be added without
// overflow; 2.5 gives 2 and 3.5 gives 4, and a NaN falls to the lower bound.
int RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v > 0 ? INT_MAX / 2 : INT_MIN / 2;
    const double r = std::nearbyint(v);  // the default rounding mode: halves to even
    if (r > INT_MAX / 2) return INT_MAX / 2;
    if (r < INT_MIN / 2) return INT_MIN / 2;
    return int(r);
}

// ---------------------------------------------------------------- the chart line

QString BlankAxisRow() {
    QString row(AnalysisLine::Width, u' ');
    // Ticks fall on columns 23, 28, 33 and so on, where WriteAxisLabels puts its decades; the
    // string is 0-based, the columns are 1-based.
    for (int c = AnalysisLine::AxisFirst; c <= AnalysisLine::Width; ++c) row[c - 1] = c % 5 == 3 ? u'|' : u'.';
    return row;
}

void AnalysisLine::ResetAnalysisLine() { line = BlankAxisRow(); }

void AnalysisLine::put(int col, QChar c) {
    if (col >= 1 && col <= Width) line[col - 1] = c;
}

void AnalysisLine::putText(int col, const QString& t) {
    for (int i = 0; i < t.size(); ++i) put(col + i, t.at(i));
}

// Builds the axis from the decade of year a and sets axisStart four years before it: 1873 gives
// century 18 and decade 7, so axisStart is 1866 and the first label 70. From year 0 on, only
// decades ending in 00 or 50 also carry century digits. When a equals currentYear, no earlier date
// was found, and a notice takes the name columns.
void AnalysisLine::WriteAxisLabels(int a, int currentYear) {
    line = QString(Width, u' ');
    if (a == currentYear) putText(1, QStringLiteral("ungenügende Daten!!"));
    int c = a / 100;
    // Integer division rounds toward zero, so years before 0 are moved down one century: -50 gives
    // century -1 and decade 5.
    if (a < 0) c -= 1;
    int d = (a - 100 * c) / 10;
    axisStart = 100 * c + 10 * d - 4;
    for (int k = 0; k <= 14; ++k) {
        int n = d + k;
        if (n > 9) {
            n -= 10;
            // d drops by 10 along with n, so later values of d + k continue from the new century:
            // starting at 1870, k = 3 gives n = 0 and c = 19.
            d -= 10;
            c += 1;
        }
        if (10 * c + n >= 0) {
            putText(23 + 5 * k, QString::number(10 * n).rightJustified(2, u'0'));
            if (c > 0 && (n == 0 || n == 5)) putText(21 + 5 * k, QString::number(c).rightJustified(2, u' ').right(2));
            if (10 * c == -n) put(22 + 5 * k, u'0');
        } else {
            QString t = QString::number(10 * n + 100 * c);
            if (t.size() == 1) t.prepend(u'0');
            putText(21 + 5 * k + (t.size() < 4 ? 1 : 0), t);
        }
    }
}

// The date's kind may replace the mark: 0 and 8 give "?", 4 and 5 give ">", 6 and 7 give "<";
// other kinds keep it.
QChar LifeMark(QChar mark, const QString& field) {
    switch (DateFieldKind(field)) {
    case 0:
    case 8: return u'?';
    case 4:
    case 5: return u'>';
    case 6:
    case 7: return u'<';
    default: return mark;
    }
}

// Unlike LifeMark, this turns the arrows round for kinds 4 to 7, lets kind 8 keep its mark, and
// looks at the low four bits alone, so kind 20 counts as 4.
QChar SynopsisDateMark(QChar mark, int kind) {
    switch (kind & 15) {
    case 0: return u'?';
    case 4:
    case 5: return u'<';
    case 6:
    case 7: return u'>';
    default: return mark;
    }
}

namespace {
bool isNameLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u <= 255 && u != 215 && u != 247);
}
}  // namespace

// The degree sign follows the name to pick: "Johann Karl° Maria" gives "Karl". The scan back stops
// at the first character that is no letter, so "Hans-Peter°" gives "Peter"; without the sign, or
// with it in first place, the whole text is returned.
QString CallName(const QString& givenNames) {
    const qsizetype at = givenNames.indexOf(u'°');
    if (at <= 0) return givenNames;
    qsizetype start = at;
    while (start > 0 && isNameLetter(givenNames.at(start - 1))) --start;
    return givenNames.mid(start, at - start);
}

// Takes the capital letters with a dot each and puts "von" at the end: "Karl von Berg" gives
// "K.B.v.".
QString NameInitials(const QString& name) {
    QString n = name;
    const bool von = n.contains(QStringLiteral("von"));
    n.remove(QStringLiteral("von"));
    QString r;
    for (QChar c : n) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 192 && u <= 214) || (u >= 216 && u <= 222)) r += c + QStringLiteral(".");
    }
    if (von) r += QStringLiteral("v.");
    return r;
}

int CurrentYearFromToday() { return StrToIntOrZero(TodayText().mid(6, 4)); }

// ---------------------------------------------------------------- data of persons and unions

namespace {

const QString kBlankDate = QStringLiteral("  .  .    ");

// Drops the fraction of the year; the analysis takes a result of 0 as "no usable date".
int yearOf(const QString& field) { return int(DateFieldToYears(field)); }

struct PersonData {
    bool found = false;
    QString FName, VName, sex, birth = kBlankDate, death = kBlankDate;
};

// Moves the current record of ATab to pn, so a caller that needs another current person has to go
// back to it. A person held back still counts as found and carries the sex and the name "...", by
// which childrenList recognises the case.
PersonData readPerson(familydb::FamilyDatabase& db, int pn) {
    PersonData p;
    if (pn <= 0 || !db.GoToPN(pn)) return p;
    p.found = true;
    p.sex = text(db.ATab, f::Geschl).left(1).toLower();
    // A person the privacy filter keeps back is shown by a placeholder without dates.
    if (!db.MayShowCurrentPerson()) {
        p.FName = QStringLiteral("...");
        return p;
    }
    p.FName = text(db.ATab, f::FName).trimmed();
    p.VName = text(db.ATab, f::VName).trimmed();
    p.birth = reports::LifeDateField(text(db.ATab, f::GebDat), text(db.ATab, f::GD));
    p.death = reports::LifeDateField(text(db.ATab, f::SterDat), text(db.ATab, f::SD));
    return p;
}

struct UnionData {
    int en = 0, pnm = 0, pnf = 0;
    bool chosen = false;  // "X"
    QString kind, datum = kBlankDate, text, memo;
};

// The unions of a person in the order the marriage display shows them, with the fields the
// analysis reads, through cursors of its own.
class UnionReads {
public:
    // Opens a second, read-only table under the same names, so that looking up a union leaves the
    // cursor of ETab alone. If opening fails, table_ stays empty, and read yields unions with
    // their number but no partners, date or choice.
    explicit UnionReads(familydb::FamilyDatabase& db) : db_(db), reads_(db) {
        if (!familydb::rows::usable(db.ETab)) return;
        table_ = std::make_unique<db::Table>();
        table_->setDatabaseName(db.ETab->databaseName());
        table_->setTableName(db.ETab->tableName());
        try {
            table_->setReadOnly(true);
            table_->open();
        } catch (const std::exception&) {
            table_.reset();
        }
    }
    QList<UnionData> unionsOf(int pn, const QString& sex) {
        QList<UnionData> list;
        for (const auto& m : reads_.Marriages(pn, sex.isEmpty() ? QStringLiteral("u") : sex)) list << read(m.en);
        return list;
    }
    UnionData read(int en) {
        UnionData u;
        u.en = en;
        if (!table_ || !table_->locate(f::EN, {en})) return u;
        u.pnm = number(table_.get(), f::PNM);
        u.pnf = number(table_.get(), f::PNF);
        u.chosen = text(table_.get(), f::V).trimmed().toUpper() == QLatin1String("X");
        u.kind = text(table_.get(), f::MarriageKind);
        u.datum = reports::LifeDateField(text(table_.get(), f::Datum), text(table_.get(), f::D));
        u.text = text(table_.get(), f::Text);
        u.memo = text(table_.get(), f::Memo);
        return u;
    }
    familydb::ChildReads& children() { return reads_; }

private:
    familydb::FamilyDatabase& db_;
    familydb::ChildReads reads_;
    std::unique_ptr<db::Table> table_;
};

// Yields one numbered line per child, such as "1.) Karl *01.02.1850 +03.04.1910", with the child's
// number after "%" and an indented "oo" line for each chosen union. With KindGrp at 1 the lines
// come from the memo text instead, so drawChildrenLines must cope with free text too.
QStringList childrenList(familydb::FamilyDatabase& db, const familydb::OptionSource& options, UnionReads& reads,
                         const UnionData& u) {
    QStringList lines;
    if (options.number(reports::options::marriage::KindGrp) == 1) {
        QString memo = u.memo;
        memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return memo.split(u'\n');
    }
    if (u.pnm + u.pnf == 0) return lines;
    int n = 0;
    for (const int child : reads.children().Children(u.pnm, u.pnf, false)) {
        const PersonData c = readPerson(db, child);
        QString given = c.VName;
        const qsizetype mark = given.indexOf(u'°');
        if (mark >= 0) given.remove(mark, 1);
        lines << QString::number(++n) + QStringLiteral(".) ") + given + QStringLiteral(" *") + c.birth +
                     QStringLiteral(" +") + c.death + QString(14, u' ') + u'%' + QString::number(child);
        if (c.VName.isEmpty() && c.FName == QLatin1String("...")) continue;  // kept back: no unions either
        for (const UnionData& cu : reads.unionsOf(child, c.sex))
            if (cu.chosen) lines << QString(7, u' ') + QStringLiteral("oo") + cu.datum;
    }
    return lines;
}

// The date after the 1-based position `pos` of `line` as a field ("00.00.0000" when none).
QString dateAfter(const QString& line, qsizetype pos) {
    return ScanDateAt(line, int(pos));
}

// The name at the start of a scanned text: up to the first delimiter, at most 20 characters.
QString scannedName(const QString& t, bool (*delimiter)(QChar)) {
    for (qsizetype i = 0; i < t.size(); ++i)
        if (delimiter(t.at(i))) return t.left(std::min<qsizetype>(i, 20));
    return t.left(std::min<qsizetype>(std::max<qsizetype>(t.size() - 1, 0), 20));
}

// A hyphen, a dot and digits may stand in a child's name; the range from "!" to "," takes in "*"
// and "+", which start the dates.
bool childDelimiter(QChar c) {
    const ushort u = c.unicode();
    return (u >= '!' && u <= ',') || u == '/' || (u >= ':' && u <= '?');
}
// Here a hyphen and digits end the name as well, so in "Anna 1850" the name stops before 1850.
bool partnerDelimiter(QChar c) {
    const ushort u = c.unicode();
    return (u >= '!' && u <= '-') || (u >= '/' && u <= '?');
}

// The 1-based position of the date after a mark ("*" or "+", the second of a doubled mark).
qsizetype markPosition(const QString& t, QChar mark, qsizetype from = 0) {
    const qsizetype at = t.indexOf(mark, from);
    if (at < 0) return 0;
    if (at + 1 < t.size() && t.at(at + 1) == mark) return at + 2;
    return at + 1;
}

}  // namespace

QStringList ListMarriageChildren(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int en) {
    UnionReads reads(db);
    return childrenList(db, options, reads, reads.read(en));
}

ScannedMember ParseChildLine(const QString& t) {
    ScannedMember m;
    m.name = scannedName(t, childDelimiter);
    if (const qsizetype p = markPosition(t, u'*')) m.birth = dateAfter(t, p);
    if (const qsizetype p = t.indexOf(QStringLiteral("oo")); p >= 0) m.marriage = dateAfter(t, p + 2);
    if (const qsizetype p = markPosition(t, u'+')) m.death = dateAfter(t, p);
    return m;
}

ScannedMember ParsePartnerText(const QString& text) {
    ScannedMember m;
    if (text.isEmpty()) return m;
    QString t = text;
    m.name = scannedName(t, partnerDelimiter);
    // Dates count only behind a ">"; without one gt is 0 and every position passes the comparisons
    // below.
    const qsizetype gt = t.indexOf(u'>') + 1;  // 1-based, 0 when none
    if (const qsizetype p = t.indexOf(u'*'); p >= 0 && p + 1 > gt) m.birth = dateAfter(t, p + 1);
    if (const qsizetype p = t.indexOf(QStringLiteral("oo")); p >= 0 && p + 1 > gt) m.marriage = dateAfter(t, p + 2);
    qsizetype plus = t.indexOf(u'+');
    if (plus >= 0 && plus + 1 < gt) {
        // A death sign before ">" belongs to the person the text describes first.
        t.remove(plus, 1);
        plus = t.indexOf(u'+');
    }
    if (plus >= 0 && plus + 1 > gt) m.death = dateAfter(t, plus + 1);
    return m;
}

// ---------------------------------------------------------------- the time-mark block

namespace {

constexpr int kRows = 20;

// The grid for one group of time marks. Occupancy is kept apart from the bars because labels
// written into a bar may contain dots, which free would take for empty axis. texts works in pairs:
// an even index holds marks, the next one the legend symbols below them. barMax and textMax are
// the highest 1-based rows in use, 0 for none.
struct MarkBlock {
    std::array<QString, kRows> bars, occupancy, texts;
    int barMax = 0, textMax = 0, symbols = 0;
    QString title;
    bool titlePending = false;

    void reset() {
        for (int r = 0; r < kRows; ++r) {
            bars[r] = BlankAxisRow();
            occupancy[r] = QString(AnalysisLine::Width, u'|');
            texts[r] = r % 2 == 0 ? BlankAxisRow() : QString(AnalysisLine::Width, u' ');
        }
    }
    static bool free(const QString& row, int from, int to) {
        for (int c = std::max(from, 1); c <= std::min(to, AnalysisLine::Width); ++c)
            if (row.at(c - 1) != u'.' && row.at(c - 1) != u'|') return false;
        return true;
    }
    int freeOccupancyRow(int from, int to) const {
        for (int r = 0; r < kRows; ++r)
            if (free(occupancy[r], from, to)) return r + 1;
        return 0;
    }
    // Looks at the mark rows alone; a result of 3 means marks in texts[2] and symbols in texts[3].
    int freeTextRow(int from, int to) const {
        for (int r = 0; r < kRows; r += 2)
            if (free(texts[r], from, to)) return r + 1;
        return 0;
    }
};

void putAt(QString& row, int col, QChar c) {
    if (col >= 1 && col <= row.size()) row[col - 1] = c;
}

void flush(MarkBlock& b, int axisStart, QStringList& out, QStringList& legend) {
    out << QStringLiteral(" ");
    AnalysisLine head;
    // axisStart lies four years before a decade, so adding 10 lands in that same decade and
    // reproduces the chart's axis: 1866 gives 1876, which leads back to 1866. INT_MIN keeps the
    // notice about missing data from showing.
    head.WriteAxisLabels(axisStart + 10, INT_MIN);
    head.putText(1, b.title.left(19));
    out << head.line;
    // Bars come first unless the first mark row is taken at column 22 or 23 while the first bar
    // row is empty from 22 to 25.
    const bool barsFirst = MarkBlock::free(b.texts[0], 22, 23) || !MarkBlock::free(b.bars[0], 22, 25);
    auto bars = [&] {
        for (int r = 0; r < b.barMax; ++r) out << b.bars[r];
    };
    auto texts = [&] {
        // textMax names a mark row, so one more row is printed for the symbols under it.
        if (b.textMax > 0)
            for (int r = 0; r < std::min(b.textMax + 1, kRows); ++r) out << b.texts[r];
    };
    if (barsFirst) {
        bars();
        texts();
    } else {
        if (b.textMax > 0) {
            texts();
            legend << QStringLiteral(" ");
        }
        bars();
    }
}

// Moves entries with a symbol (one character, then " = ") ahead of the plain ones in each group. A
// " " line starts a group, and index then points behind the title, at the next slot to fill. Plain
// p and q followed by symbol entry s become s, q, p: symbol entries keep their order, plain ones
// may not.
void sortLegend(QStringList& legend) {
    qsizetype index = 0;
    for (qsizetype i = 0; i < legend.size(); ++i) {
        if (legend.at(i) == QLatin1String(" ")) {
            index = i + 2;
            continue;
        }
        if (legend.at(i).indexOf(u'=') == 2) {
            if (index < i) legend.swapItemsAt(i, index);
            if (index <= i) ++index;
        }
    }
}

}  // namespace

// Renders each selected group into a grid that is printed when the next group is found or the loop
// ends; a group with nothing placed prints nothing. The legends of all groups are gathered and
// follow the grids, and after them comes the heading for the data lines that run appends.
QStringList TimeMarkBlock(const TimeMarkSelection& selection, TimeMarkCache& cache, int axisStart, int,
                          QStringList* problems) {
    QStringList out, legend;
    MarkBlock b;
    for (int k = 0; k < selection.count(); ++k) {
        const int i = cache.findGroup(selection, k, false, problems);
        if (i < 0) continue;
        if (b.barMax + b.textMax > 0) {
            flush(b, axisStart, out, legend);
            b.barMax = b.textMax = b.symbols = 0;
        }
        b.reset();
        b.title = cache.lines.at(i).mid(3);
        b.titlePending = true;
        auto addLegendEntry = [&](const QString& line, const TimeMarkEntry& e) {
            // The title enters the legend together with the group's first entry, so a group
            // without entries gets no heading there.
            if (b.titlePending) {
                legend << QStringLiteral(" ") << b.title;
                b.titlePending = false;
            }
            const QChar symbol = LegendSymbol(++b.symbols);
            legend << QString(symbol) + QStringLiteral(" = ") + TimeMarkLegendLine(line, e);
            return symbol;
        };
        cache.forEachEntry(i, problems, [&](const QString& line, const TimeMarkEntry& e) {
            // One column stands for two years: with axisStart 1866 the year 1890 lies 12 columns
            // right of AxisFirst.
            int from = RoundHalfEven((TimeMarkYear(e.from) - axisStart) / 2.0) + AnalysisLine::AxisFirst;
            int to = RoundHalfEven((TimeMarkYear(e.to) - axisStart) / 2.0) + AnalysisLine::AxisFirst;
            if (e.to == e.from) to = from;
            const auto inside = [](int c) { return c >= AnalysisLine::AxisFirst && c <= AnalysisLine::Width; };
            if (to < from) return;
            if (!inside(from) && !inside(to) && !(from < AnalysisLine::AxisFirst && to > AnalysisLine::Width)) return;
            // An entry that only touches an edge column from outside would be cut to a single
            // column and then drawn as a moment, so it is passed over.
            if (from < AnalysisLine::AxisFirst && to == AnalysisLine::AxisFirst) return;
            if (to > AnalysisLine::Width && from == AnalysisLine::Width) return;
            const bool leftCut = from < AnalysisLine::AxisFirst;
            if (leftCut) from = AnalysisLine::AxisFirst;
            const bool rightCut = to > AnalysisLine::Width;
            if (rightCut) to = AnalysisLine::Width;
            const int span = to - from;
            const bool cut = leftCut || rightCut;
            if (span > 1 || (span == 1 && cut)) {
                // An uncut bar gives both end columns to "<" and ">", so a span of 10 leaves 9
                // columns for the label; a cut bar offers 10, since the label may cover the dash
                // at an open end.
                const int room = cut ? span : span - 1;
                QString label = (e.name.trimmed() + u' ' + e.text.trimmed()).trimmed();
                bool legendLine = false;
                if (label.size() > room) {
                    label = NameInitials(e.name) + e.text;
                    if (label.size() > room) {
                        label = QString(addLegendEntry(line, e));
                        legendLine = true;
                    }
                } else if (selection.legendForAll) {
                    if (b.titlePending) {
                        legend << QStringLiteral(" ") << b.title;
                        b.titlePending = false;
                    }
                    legend << QStringLiteral("    ") + TimeMarkLegendLine(line, e);
                    legendLine = true;
                }
                const int row = b.freeOccupancyRow(from, to);
                if (row == 0) {
                    // The legend was extended before a row was sought, so an entry that finds no
                    // place takes its line back.
                    if (legendLine) legend.removeLast();
                    return;
                }
                b.barMax = std::max(b.barMax, row);
                QString& bar = b.bars[row - 1];
                putAt(bar, from, leftCut ? EmDash : QChar(u'<'));
                putAt(bar, to, rightCut ? EmDash : QChar(u'>'));
                for (int c = from + 1; c < to; ++c) putAt(bar, c, EmDash);
                for (int c = from; c <= to; ++c) putAt(b.occupancy[row - 1], c, EmDash);
                // p is the column before the label. For an uncut bar from 30 to 40, room is 9 and
                // a label of 5 gives p = 32, filling 33 to 37 with two dashes left on each side. A
                // left cut shifts it by one, as no "<" stands there.
                const int p = from + (room - int(label.size())) / 2 - (leftCut ? 1 : 0);
                for (int n = 0; n < label.size(); ++n) putAt(bar, p + 1 + n, label.at(n));
            } else {
                // What remains is a single column or an uncut span of 1, too narrow for a label,
                // so a symbol goes into the row below.
                const int row = b.freeTextRow(from, to);
                if (row == 0) return;
                b.textMax = std::max(b.textMax, row);
                QString& marks = b.texts[row - 1];
                if (to == from) {
                    putAt(marks, from, u'^');
                } else {
                    putAt(marks, from, leftCut ? EmDash : QChar(u'<'));
                    putAt(marks, to, rightCut ? EmDash : QChar(u'>'));
                }
                putAt(b.texts[row], from + (to - from) / 2, addLegendEntry(line, e));
            }
        });
    }
    if (b.barMax + b.textMax > 0) flush(b, axisStart, out, legend);
    out << QStringLiteral("Legende:");
    if (!legend.isEmpty()) {
        sortLegend(legend);
        out << legend;
    }
    out << QStringLiteral(" ") << QStringLiteral("Daten zur Familienanalyse:");
    return out;
}

// ---------------------------------------------------------------- the analysis

namespace {

// Serves one run only, because lines_ just grows. start_ and end_ are the columns of the life line
// last drawn; markUnion and the "oo" handling of the children depend on them.
class Analysis {
public:
    Analysis(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int currentYear)
        : db_(db), options_(options), reads_(db), cy_(currentYear) {}

    // Leaves the result in line_, which the caller must copy before the next call. A missing end
    // is set 60 years from the known one, so a birth in 1850 alone runs to 1910; a birth after
    // 1900 without a death runs to today, with a dash in place of the dagger. With neither date
    // only the label is written, and start_ and end_ stay 0.
    void drawLifeLine(const QString& name, const QString& callText, const QString& birthIn, const QString& marriage,
                      const QString& deathIn) {
        line_.ResetAnalysisLine();
        QString label = name.trimmed();
        const QString call = CallName(callText).trimmed();
        label += call.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ") + call;
        for (int i = 0; i < std::min<qsizetype>(label.size(), 19); ++i) line_.put(i + 1, label.at(i));
        QString birth = birthIn, death = deathIn;
        double by = DateFieldToYears(birth), dy = DateFieldToYears(death);
        bool living = false;
        if (dy == 0 && by > 1900) {
            death = TodayText();
            dy = DateFieldToYears(death);
            living = true;
        }
        start_ = end_ = 0;
        if (by == 0 && dy == 0) return;
        if (dy == 0) dy = by + 60;
        if (by == 0) by = dy - 60;
        // Clamping lets a life that begins or ends off the chart show its visible part; if end_
        // falls before start_, none of it is drawn.
        start_ = std::max(line_.column(by), AnalysisLine::AxisFirst);
        end_ = std::min(line_.column(dy), AnalysisLine::Width);
        if (end_ < start_) return;
        for (int c = start_ + 1; c < end_; ++c) line_.put(c, EmDash);
        line_.put(start_, LifeMark(u'*', birth));
        line_.put(end_, LifeMark(living ? EmDash : Dagger, death));
        if (yearOf(marriage) != 0) {
            const int c = line_.column(DateFieldToYears(marriage));
            if (c >= start_ && c <= end_) line_.put(c, LifeMark(u'o', marriage));
        }
    }

    // Adds a union to the life line just drawn, if its date falls within it. A chosen union sets
    // "o"; another one sets the first letter of its kind but does not replace an "o", so a chosen
    // mark survives whatever the order of the unions.
    void markUnion(const UnionData& u) {
        if (start_ >= end_ || yearOf(u.datum) == 0) return;
        const int c = line_.column(DateFieldToYears(u.datum));
        if (c < start_ || c > end_) return;
        if (u.chosen)
            line_.put(c, u'o');
        else if (line_.at(c) != u'o')
            line_.put(c, u.kind.isEmpty() ? QChar(u' ') : u.kind.at(0).toLower());
    }

    // Holds each child's line in pending until the next child or the end, because "oo" lines that
    // follow a child still set their mark in it, using start_ and end_ from that child's life
    // line.
    void drawChildrenLines(const UnionData& u, double currentKek) {
        start_ = end_ = 0;
        QString pending;
        for (const QString& raw : childrenList(db_, options_, reads_, u)) {
            if (raw.isEmpty()) continue;
            const qsizetype dot = raw.indexOf(QStringLiteral(".)"));  // 0-based
            // A child's line has ".)" at offset 1 or 2, so "1.)" and "12.)" qualify; other lines
            // are searched for a marriage date at most.
            if (raw.at(0).unicode() < 32 || (dot != 1 && dot != 2)) {
                const qsizetype oo = raw.indexOf(QStringLiteral("oo"));
                if (oo >= 0 && !pending.isEmpty()) {
                    const QString d = dateAfter(raw, oo + 2);
                    if (yearOf(d) != 0) {
                        const int c = line_.column(DateFieldToYears(d));
                        if (c >= start_ && c <= end_ && start_ > 0) {
                            pending[c - 1] = u'o';
                        }
                    }
                }
                continue;
            }
            if (!pending.isEmpty()) lines_ << pending;
            QString l;
            for (QChar c : raw)
                if (c.unicode() >= 32) l += c;
            // Dropping control characters can shift the text, so the position is sought again; for
            // "12.) Karl" n is 3, the prefix "12.)" and the rest " Karl".
            const qsizetype n = l.indexOf(QStringLiteral(".)")) + 1;  // 1-based
            const QString prefix = l.left(n + 1);
            const QString rest = l.mid(n + 1);
            ScannedMember m = ParseChildLine(rest);
            const qsizetype hash = rest.indexOf(u'#');
            // A "#" with a number points to a person whose record replaces the scanned name and
            // dates; without digits half of currentKek is used, rounded down, so 12 and 13 both
            // give 6.
            if (hash >= 0 && !rest.contains(QStringLiteral("#p"), Qt::CaseInsensitive)) {
                QString digits;
                for (qsizetype i = hash + 1; i < rest.size() && rest.at(i).isDigit(); ++i) digits += rest.at(i);
                double kek = digits.toDouble();
                if (kek == 0) kek = std::floor(currentKek / 2);
                const int child = kek > 0 ? db_.KekToPN(kek) : 0;
                if (child > 0) {
                    const PersonData c = readPerson(db_, child);
                    m.name = QStringLiteral(" ") + c.VName;
                    m.birth = c.birth;
                    m.death = c.death;
                    m.marriage = u.datum;
                }
            }
            drawLifeLine(prefix + m.name, QString(), m.birth, m.marriage, m.death);
            pending = line_.line;
        }
        if (!pending.isEmpty()) lines_ << pending;
    }

    FamilyAnalysisResult run(int pn, double kek, const TimeMarkSelection* selection) {
        FamilyAnalysisResult r;
        reports::LifeDataCounts counts;
        const QStringList familyData = reports::CollectLifeDataLines(db_, pn, counts);
        PersonData p = readPerson(db_, pn);
        r.label = QStringLiteral("#") + FloatToIntText(kek) + u' ' + p.FName + u' ' + p.VName;
        r.label = r.label.trimmed();
        const QList<UnionData> unions = reads_.unionsOf(pn, p.sex);
        // These defaults stand for "unknown": 30 or 60 years are taken off later, so cy_ + 30 and
        // cy_ + 60 cannot yield a year before the current one.
        int earliest = yearOf(p.birth) != 0 ? yearOf(p.birth) : cy_;
        int deathMin = yearOf(p.death) != 0 ? yearOf(p.death) : cy_ + 60;
        int marriageMin = cy_ + 30;
        int lastMarriage = 0;
        QList<UnionData> chosen;
        for (const UnionData& u : unions) {
            if (!u.chosen) continue;
            chosen << u;
            const int partner = u.pnm == pn ? u.pnf : u.pnm;
            if (partner <= 0 || !readPerson(db_, partner).found) {
                const qsizetype star = u.text.indexOf(u'*');
                if (star >= 0)
                    if (const int y = yearOf(dateAfter(u.text, star + 1)); y != 0) earliest = std::min(earliest, y);
            } else {
                const PersonData q = readPerson(db_, partner);
                if (const int y = yearOf(q.birth); y != 0) earliest = std::min(earliest, y);
                if (const int y = yearOf(q.death); y != 0) deathMin = std::min(deathMin, y);
            }
            lastMarriage = yearOf(u.datum);
            if (lastMarriage != 0) marriageMin = std::min(marriageMin, lastMarriage);
        }
        if (yearOf(p.birth) == 0 && !chosen.isEmpty()) {
            if (lastMarriage == 0) {
                for (const QString& l : childrenList(db_, options_, reads_, chosen.first())) {
                    const qsizetype dot = l.indexOf(QStringLiteral(".)"));
                    if (l.isEmpty() || l.at(0).unicode() < 32 || (dot != 1 && dot != 2)) continue;
                    if (const int y = yearOf(ParseChildLine(l.mid(dot + 2)).birth); y != 0) {
                        marriageMin = lastMarriage = y;
                        break;
                    }
                }
            }
            // The estimate keeps the ten-character layout of a date field with the year at offset
            // 6; a marriage in 1850 gives "ca.  .1820". If the last chosen union is undated, the
            // first dated birth among the children of the first chosen union takes its place.
            if (lastMarriage != 0) p.birth = QStringLiteral("ca.  .") + QString::number(marriageMin - 30);
        }
        // No earlier birth year was found: a marriage in 1850 starts the axis at 1820, or else a
        // death in 1790 at 1730. If neither helps, earliest stays cy_ and the axis shows its
        // notice.
        if (earliest == cy_) {
            if (marriageMin < cy_)
                earliest = marriageMin - 30;
            else if (deathMin < cy_)
                earliest = deathMin - 60;
        }
        // Has to run before the life lines, as it sets axisStart for the whole chart;
        // ResetAnalysisLine replaces only the text.
        line_.WriteAxisLabels(earliest, cy_);
        lines_ << line_.line;
        line_.ResetAnalysisLine();
        lines_ << line_.line;

        drawLifeLine(p.FName, p.VName, p.birth, chosen.isEmpty() ? kBlankDate : chosen.first().datum, p.death);
        for (const UnionData& u : unions) markUnion(u);
        lines_ << line_.line;

        for (qsizetype i = 0; i < chosen.size(); ++i) {
            const UnionData& u = chosen.at(i);
            const int partner = u.pnm == pn ? u.pnf : u.pnm;
            const PersonData q = readPerson(db_, partner);
            const int next = i + 1 < chosen.size() ? yearOf(chosen.at(i + 1).datum) : 0;
            // Without a birth the partner is taken as 30 at the marriage; without a death the year
            // of the next chosen union becomes the upper limit, as in "<=.  .1870".
            auto estimate = [&](QString& birth, QString& death) {
                if (yearOf(birth) == 0 && yearOf(u.datum) > 0)
                    birth = QStringLiteral("ca.  .") + QString::number(yearOf(u.datum) - 30);
                if (yearOf(death) == 0 && next > 0) death = QStringLiteral("<=.  .") + QString::number(next);
            };
            if (partner <= 0 || !q.found) {
                ScannedMember m = ParsePartnerText(u.text);
                estimate(m.birth, m.death);
                drawLifeLine(m.name, QStringLiteral(" "), m.birth, u.datum, m.death);
                lines_ << line_.line;
            } else {
                QString birth = q.birth, death = q.death;
                estimate(birth, death);
                drawLifeLine(q.FName, q.VName, birth, kBlankDate, death);
                for (const UnionData& v : unions) markUnion(v);
                lines_ << line_.line;
            }
            // Must follow the append above, since it draws into line_ and resets start_ and end_.
            drawChildrenLines(u, kek);
        }
        if (selection) {
            if (selection->count() == 0) {
                r.noSelection = true;
            } else {
                lines_ << TimeMarkBlock(*selection, SharedTimeMarks(), line_.axisStart, cy_, &r.problems);
            }
        }
        lines_ << QStringLiteral(" ");
        lines_ << familyData;
        // readPerson moved the current record to partners and children; it is put back on pn for
        // the caller.
        db_.GoToPN(pn);
        r.lines = lines_;
        return r;
    }

private:
    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    UnionReads reads_;
    int cy_;
    AnalysisLine line_;
    int start_ = 0, end_ = 0;
    QStringList lines_;
};

}  // namespace

FamilyAnalysisResult AnalyseFamily(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn,
                                   double k, const TimeMarkSelection* selection, int currentYear) {
    // A currentYear of 0 or less selects today's year; a fixed year makes the axis and the
    // estimates repeatable, though life lines of the living still end today.
    Analysis a(db, options, currentYear > 0 ? currentYear : CurrentYearFromToday());
    return a.run(pn, k, selection);
}

}  // namespace charts
