/*
 * Writes two appendices about ancestors who stand at more than one place of an ancestor list: a
 * table of key values followed by a table of contributions, and a list of all Kekule numbers with
 * their spread over the generations. Both start from the same collected and sorted ancestors, make
 * each one the current person of the phrase context and ask the number source for that person's
 * figures. The results go straight into the report, which must be open. The key value list also
 * returns the summed share of the parents' relationship.
 */
#include "lists/multipleancestors.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lists/listframe.h"
#include "platform/db/table.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/phrasecontext.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace lists {

namespace f = familydb::fields;
using reports::phrases::Esc;

namespace {

// A person cell of the contribution table holds at most this many characters of text.
constexpr int kPersonCellChars = 100;
// The bit value a contribution row keeps when its count of X lines on that side is 0. A plain 0
// would read as the strongest possible contribution, since fewer bits mean a larger share.
constexpr double kNoXLine = 99.99;

QString cell(const QString& align, const QString& text) { return align + text + QStringLiteral("\\cell "); }

QString countLine(int count) {
    return QStringLiteral("\\par \\pard ") + QString::number(count) + QStringLiteral(" Mehrfachahnen\\par ");
}

// Turns a share into the number of halvings that lead to it: 0.25 gives 2 and 0.0625 gives 4. A
// sum of 0 answers 0, as its logarithm would be infinite.
double bits(double sum) { return sum > 0 ? -std::log2(sum) : 0.0; }

// One line of the contribution table, filled while the key values are written and kept until that
// table is finished. The Kekule number is a double because high generations exceed the range of an
// int.
struct ContributionRow {
    double kek = 0;
    int gen = 0;
    QString person;  // RTF of a plain text cut before escaping
    int z = 0;
    double gb = 0;
    int x1 = 0;
    double gbx1 = kNoXLine;
    int x2 = 0;
    double gbx2 = kNoXLine;
};

// The rows come by value, so sorting leaves the caller's list in its order. Without rows only the
// heading and a count of 0 are written.
void writeContributionList(reports::ReportOutput& report, QList<ContributionRow> rows) {
    report.writeLine(ListPageHeading(report, QStringLiteral("Erbwirksamkeit der Mehrfachahnen")) +
                     QStringLiteral("\\par "));
    if (!rows.isEmpty()) {
        // Strongest contribution first; equal values keep the order of the first numbers.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ContributionRow& a, const ContributionRow& b) { return a.gb < b.gb; });
        report.write(ColumnLayout({6, 3, 40, 5, 5, 3, 5, 3, 5}, 8510));
        QString header = ListTableHeaderStart;
        const QStringList captions = {QStringLiteral("Kek-Nr"),       QStringLiteral("g"),
                                      QStringLiteral("Person"),       QStringLiteral("z"),
                                      QStringLiteral("g{\\sub b}"),   QStringLiteral("x{\\sub 1}"),
                                      QStringLiteral("gb{\\sub x1}"), QStringLiteral("x{\\sub 2}"),
                                      QStringLiteral("gb{\\sub x2}")};
        for (int i = 0; i < captions.size(); ++i)
            header += cell(i == 2 ? QStringLiteral("\\ql ") : QStringLiteral("\\qr "), captions[i]);
        // The brace closes the bold group that ListTableHeaderStart has opened; without it the
        // rows below would be bold as well.
        report.writeLine(header + QStringLiteral("}\\row "));
        const QString r = QStringLiteral("\\qr ");
        for (const ContributionRow& row : rows)
            report.writeLine(ListTableRowStart + cell(r, FloatToIntText(row.kek)) + cell(r, QString::number(row.gen)) +
                             cell(QStringLiteral("\\ql "), row.person) + cell(r, QString::number(row.z)) +
                             cell(r, FixedTwo(row.gb)) + cell(r, QString::number(row.x1)) +
                             cell(r, FixedTwo(row.gbx1)) + cell(r, QString::number(row.x2)) +
                             cell(r, FixedTwo(row.gbx2)) + QStringLiteral("\\row "));
        report.writeLine(QStringLiteral("\\pard "));
    }
    report.writeLine(countLine(static_cast<int>(rows.size())));
}

}  // namespace

// Answers the persons with at least two places in the work table, by ascending first Kekule
// number, leaving out those the database does not admit. An unusable table gives an empty list.
// Both appendices depend on this order, and the contribution table falls back on it for equal
// values.
QList<MultipleAncestor> CollectMultipleAncestors(reports::phrases::PhraseContext& c, db::Table* workTable) {
    QList<MultipleAncestor> found;
    if (!familydb::rows::usable(workTable)) return found;
    for (workTable->first(); !workTable->eof(); workTable->next()) {
        const int places = familydb::rows::number(workTable, f::Num);
        if (places > 1)
            found.append({familydb::rows::number(workTable, f::PN), workTable->fieldByName(f::Kek).asFloat(), places});
    }
    std::sort(found.begin(), found.end(),
              [](const MultipleAncestor& a, const MultipleAncestor& b) { return a.firstNumber < b.firstNumber; });
    QList<MultipleAncestor> admitted;
    for (const MultipleAncestor& a : found)
        if (c.database.GoToValPN(a.pn)) admitted.append(a);
    return admitted;
}

QString ColumnLayout(const QList<int>& weights, int total) {
    int sum = 0;
    for (const int w : weights) sum += w;
    QString t = QStringLiteral("\\pard \\trowd \\trgaph70\\trleft-70 \\trautofit1");
    int border = -70;
    for (const int w : weights) {
        // RTF wants absolute right borders, so the widths are added up, each with 70 for the cell
        // gap. Weights 12, 3, 52, 30 with a total of 8930 give widths 1105, 276, 4787, 2762 and
        // borders at 1105, 1451, 6308 and 9140. The last border thus lies beyond the total by 70
        // for each column after the first. A weight sum of 0 is replaced by 1 to avoid dividing by
        // zero.
        border += static_cast<int>(std::nearbyint(double(w) * total / (sum > 0 ? sum : 1))) + 70;
        t += QStringLiteral("\\cellx") + QString::number(border) + u' ';
    }
    return t + QStringLiteral("\r\n\\pard \r\n");
}

// Sorts Kekule numbers into one slot per generation and builds their text in the same pass. The
// numbers must ascend, because the bound only moves up: a smaller number coming later would be
// counted in the slot then open. An empty list answers an empty spectrum.
KekuleSpectrum SpectrumOf(const QList<double>& numbers, int genBias, const QString& blank) {
    KekuleSpectrum s;
    if (numbers.isEmpty()) return s;
    int g = GenerationOf(numbers.first(), genBias);
    double bound = std::pow(2.0, g - genBias + 1);
    SpectrumSlot slot{g, 0, 0};
    bool fresh = true;
    for (const double v : numbers) {
        // The bound is the first number of the next generation, and a loop is needed because
        // generations can be skipped. If 5 opens the slot of generation 2 with bound 8, then 5, 9,
        // 11, 33 give the counts 1, 2, 0, 1 for generations 2 to 5; the empty slot keeps the
        // columns without gaps.
        while (v >= bound) {
            s.columns.append(slot);
            slot = {++g, 0, 0};
            bound *= 2;
            fresh = true;
        }
        s.numbersText += fresh ? QStringLiteral(" {\\b g=") + QString::number(g) + u':' + blank + u'}'
                               : QStringLiteral(", ");
        fresh = false;
        ++slot.count;
        // Numbers with an X share are underlined in the text and counted a second time in xCount,
        // so xCount never exceeds count.
        if (AnalyseKekuleNumber(v).XShare > 0) {
            ++slot.xCount;
            s.numbersText += QStringLiteral("{\\ul ") + FloatToIntText(v) + u'}';
        } else {
            s.numbersText += FloatToIntText(v);
        }
    }
    // The loop stores a slot only when a later number passes its bound, so the last one is still
    // open here.
    s.columns.append(slot);
    double sumG = 0;
    double sumXG = 0;
    for (const SpectrumSlot& sl : s.columns) {
        sumG += double(sl.generation) * sl.count;
        sumXG += double(sl.generation) * sl.xCount;
        s.xPlaces += sl.xCount;
    }
    // Each number was counted in exactly one slot, so the list size is the sum of the weights.
    // Counts 1, 2, 0, 1 for generations 2 to 5 give 13 / 4 = 3.25, rounded to 3; a half goes up.
    s.meanGeneration = sumG / numbers.size();
    s.roundedGeneration = static_cast<int>(std::trunc(s.meanGeneration + 0.5));
    // A sum above 0 means that at least one X place was counted, so the division is never by zero.
    // Otherwise the X means keep their defaults.
    if (sumXG > 0) {
        s.meanXGeneration = sumXG / s.xPlaces;
        s.roundedXGeneration = static_cast<int>(std::trunc(s.meanXGeneration + 0.5));
    }
    return s;
}

QString ParentalShareLine(const ParentalShare& s) {
    QString t = QStringLiteral("Elterlicher gegenseitiger Verwandtschaftsanteil = ") + GeneralFour(s.sum);
    // A share of 0 corresponds to no number of generations, so the line then ends after the share.
    if (s.sum > 0) t += QStringLiteral(" entsprechend ") + FixedTwo(s.generations) + QStringLiteral(" Generationen");
    return t;
}

// Writes the key value table and collects a contribution row per person on the way, so each share
// is computed once for both tables. The contribution table can follow only after the loop, because
// it is sorted by values known at its end.
ParentalShare WriteKeyValueList(AppendixInput in) {
    reports::ReportOutput& report = in.report;
    reports::phrases::PhraseContext& c = in.c;
    if (report.statusText) report.statusText(QStringLiteral("Kennwertliste wird erstellt"));
    const int bias = c.database.generationOffset();
    report.writeLine(ListPageHeading(report, QStringLiteral("Kennwerte der Mehrfachahnen")) + QStringLiteral("\\par "));
    report.write(ColumnLayout({12, 3, 52, 30}, 8930));
    report.writeLine(ListTableHeaderStart + cell(QStringLiteral("\\qr "), QStringLiteral("Kekule-Nr.")) +
                     cell(QStringLiteral("\\qr "), QStringLiteral("g")) +
                     cell(QStringLiteral("\\qc "), QStringLiteral("Person")) +
                     cell(QStringLiteral("\\qc "), QStringLiteral("Kennwerte")) + QStringLiteral("}\\row "));
    ParentalShare share;
    QList<ContributionRow> contributions;
    const QList<MultipleAncestor> ancestors = CollectMultipleAncestors(c, in.workTable);
    for (const MultipleAncestor& a : ancestors) {
        // The headline and the birth date are built from the context's current person, so it must
        // be set first. A person who cannot be set is missing from both tables, the count and the
        // sum.
        if (!c.SetPerson(a.pn)) continue;
        QString person = reports::phrases::PersonHeadline(c, nullptr);
        const QString born = reports::phrases::BirthSignDate(c);
        if (!born.isEmpty()) person += u' ' + born;
        const AncestorShareResult r = in.numbers.Share(a.pn);
        report.writeLine(ListTableRowStart + cell(QStringLiteral("\\qr "), FloatToIntText(a.firstNumber)) +
                         cell(QStringLiteral("\\qr "), QString::number(GenerationOf(a.firstNumber, bias))) +
                         cell(QStringLiteral("\\ql "), person) +
                         cell(QStringLiteral("\\ql "), FormatImplexMeasures(r, bias)) + QStringLiteral("\\row "));
        // The contribution table keeps a short plain form of the person: cut as text and
        // escaped afterwards, so no RTF group or escape is ever cut in half.
        ContributionRow row;
        row.kek = a.firstNumber;
        row.gen = GenerationOf(a.firstNumber, bias);
        row.person = Esc(reports::PreviewPlainText(person).simplified().left(kPersonCellChars));
        row.z = r.RowCount;
        row.gb = r.TotalBits;
        row.x1 = r.XFatherCount;
        // Set only when there are X lines on this side; otherwise the row keeps 99.99, and the
        // same holds for the mother's side below.
        if (row.x1 != 0) row.gbx1 = r.XFatherBits;
        row.x2 = r.XMotherCount;
        if (row.x2 != 0) row.gbx2 = r.XMotherBits;
        contributions.append(row);
        share.sum += r.SideProduct;
    }
    report.writeLine(QStringLiteral("\\pard "));
    // The shares are added up first and converted once, since bits do not add: two shares of
    // 0.03125 make 0.0625, which is 4 generations, not 5 + 5.
    share.generations = bits(share.sum);
    report.writeLine(countLine(static_cast<int>(contributions.size())));
    report.writeLine(ParentalShareLine(share));
    writeContributionList(report, contributions);
    if (report.statusText) report.statusText(QString());
    return share;
}

// Writes for each ancestor the headline with the number of places, the Kekule numbers by
// generation with their means, and a small table of the spectrum.
void WriteKekuleSpectrumList(AppendixInput in) {
    reports::ReportOutput& report = in.report;
    reports::phrases::PhraseContext& c = in.c;
    if (report.statusText) report.statusText(QStringLiteral("Kekuleliste wird erstellt"));
    const int bias = c.database.generationOffset();
    report.writeLine(ListPageHeading(report, QStringLiteral("Kekule-Nummern und Generationsspektren")));
    int count = 0;
    // The closing count stands also when a step fails; the error then goes on to the run.
    auto closing = [&] {
        report.writeLine(countLine(count) + QStringLiteral("\\par "));
        if (report.statusText) report.statusText(QString());
    };
    try {
        for (const MultipleAncestor& a : CollectMultipleAncestors(c, in.workTable)) {
            if (!c.SetPerson(a.pn)) continue;
            ++count;
            const QList<double> numbers = in.numbers.NumbersOf(a.pn);
            const QString blank = c.protectedBlank();
            const KekuleSpectrum s = SpectrumOf(numbers, bias, blank);
            report.writeLine(report.styles.body + reports::phrases::PersonHeadline(c, nullptr) +
                             QStringLiteral(", {\\b z=") + QString::number(numbers.size()) + QStringLiteral(".}"));
            QString line = s.numbersText + QStringLiteral(".{\\b  gb{\\sub s}=") + FixedTwo(s.meanGeneration) + u',' +
                           blank + QStringLiteral("k=") + QString::number(s.roundedGeneration) + u'}';
            if (s.xPlaces > 0)
                line += QStringLiteral("{\\b , z{\\sub x}=") + QString::number(s.xPlaces) + u',' + blank +
                        QStringLiteral("gb{\\sub sx}=") + FixedTwo(s.meanXGeneration) + u',' + blank +
                        QStringLiteral("k{\\sub x}=") + QString::number(s.roundedXGeneration) + u'}';
            report.writeLine(line + QStringLiteral("\\par "));
            // With a single generation the line above already says everything, so the table is
            // left out. Its label column ends at 250 and each generation adds 770: three of them
            // end at 1020, 1790 and 2560.
            if (s.columns.size() > 1) {
                QString layout = QStringLiteral("\\pard \\trowd \\trgaph70\\trleft-70 \\trautofit1\\cellx250 ");
                for (int j = 1; j <= s.columns.size(); ++j)
                    layout += QStringLiteral("\\cellx") + QString::number(250 + 770 * j) + u' ';
                report.writeLine(layout);
                report.writeLine(QStringLiteral("\\pard "));
                QString g = ListTableRowStart + cell(QStringLiteral("\\ql "), QStringLiteral("g"));
                QString z = ListTableRowStart + cell(QStringLiteral("\\ql "), QStringLiteral("z{\\sub s}"));
                QString x = ListTableRowStart + cell(QStringLiteral("\\ql "), QStringLiteral("z{\\sub x}"));
                for (const SpectrumSlot& sl : s.columns) {
                    g += cell(QStringLiteral("\\qr "), QString::number(sl.generation));
                    z += cell(QStringLiteral("\\qr "), QString::number(sl.count));
                    x += cell(QStringLiteral("\\qr "), QString::number(sl.xCount));
                }
                report.writeLine(g + QStringLiteral("\\row "));
                report.writeLine(z + QStringLiteral("\\row "));
                // The X row appears under the same condition as the X means in the text line, so
                // the two agree.
                if (s.xPlaces > 0) report.writeLine(x + QStringLiteral("\\row "));
                report.writeLine(QStringLiteral("\\pard "));
            }
        }
    } catch (...) {
        // The report may be what failed, so closing can throw again. That second error is dropped
        // here, and the throw below passes on the first one.
        try {
            closing();
        } catch (const std::exception&) {
        }
        throw;
    }
    // Stands outside the try block, so an error in closing itself does not write the closing line
    // a second time.
    closing();
}

}  // namespace lists
