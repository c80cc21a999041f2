/*
 * Finds ancestors who stand at several places of a pedigree and writes RTF reports about them, and
 * also reports a single line of descent and the inheritance paths of the sex chromosomes. Places
 * are Kekule numbers held in doubles: the father of k is 2k, the mother 2k + 1, so halving leads
 * back towards the proband. A person's numbers are paired in FillPathPairTable, thinned by
 * FilterPathPairs, then printed or summed by ComputeParentsKinship; the filter must come before
 * the sum, which counts each row it is given. Persons are looked up through a function, so these
 * steps serve a fresh numbering and stored numbers alike.
 */
#include "charts/implex.h"

#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "lists/descentlines.h"
#include "lists/implexmeasures.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/marriageoptions.h"
#include "reports/phrases/references.h"
#include "reports/lists/kekuleworktable.h"
#include "reports/lists/listwork.h"
#include "reports/sources/sourcenotes.h"
#include "platform/db/table.h"

#include <QLocale>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace charts {

namespace f = familydb::fields;
namespace ph = reports::phrases;

// The binary exponent gives the generation: 1 is in generation 1, 2 and 3 in 2, 4 to 7 in 3. A
// number below 1 is no place and gives 0. ilogb reads the exponent itself, so a rounded logarithm
// cannot move a number beside a power of two into the wrong generation.
int KekGeneration(double k) { return k < 1 ? 0 : std::ilogb(k) + 1; }

// The place within the generation as a fraction from 0 towards 1, running from the father's side
// to the mother's: 4 gives 0, 6 about 0.585. Because the generation is subtracted out, numbers of
// different generations can be compared, and 3 and 6 give the same value.
double KekPosition(double k) {
    if (k <= 1) return 0;
    return std::log2(k) - std::ilogb(k);
}

namespace {
// Halving: the child of k in the ancestor line.
double half(double k) { return std::floor(k / 2); }
// The largest number that stays whole and exact in a double.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53
}  // namespace

// ---------------------------------------------------------------- the numbering

void ImplexNumbering::add(double k, int pn) {
    // The first person entered at a number keeps it. Both maps are changed together after this
    // test, so a number listed under a person is also found in byNumber_ with that person.
    if (pn <= 0 || byNumber_.contains(k)) return;
    byNumber_.insert(k, pn);
    byPerson_[pn].append(k);
}

// The depth-first walk of build enters numbers in the order 1, 2, 4, 5, 3, so they are sorted
// here. Callers that take just the first few then get the smallest numbers, the places nearest to
// the proband.
QList<double> ImplexNumbering::numbersOf(int pn) const {
    QList<double> list = byPerson_.value(pn);
    std::sort(list.begin(), list.end());
    return list;
}

// Walks the ancestors depth first with a stack of its own instead of recursion. True means the
// walk ended by itself, also for pn <= 0, which leaves the numbering empty. False means the place
// limit or a cancel stopped it; the places entered so far stay usable, and cancelled() tells the
// two cases apart.
bool ImplexNumbering::build(familydb::FamilyDatabase& db, int pn, int generations, double x, const Control& control) {
    byNumber_.clear();
    byPerson_.clear();
    cut_ = cancelled_ = false;
    if (pn <= 0) return true;
    if (x < 1) x = 1;
    familydb::ChildReads reads(db);
    QHash<int, std::pair<int, int>> parents;
    // A person with several places is expanded once per place, so the parents are remembered after
    // the first read. A person that is not found is remembered with 0 for both parents, which ends
    // the branch.
    auto parentsOf = [&](int p) {
        auto it = parents.constFind(p);
        if (it != parents.constEnd()) return it.value();
        const auto row = reads.Person(p);
        const std::pair<int, int> r = row.found ? std::pair{row.father, row.mother} : std::pair{0, 0};
        parents.insert(p, r);
        return r;
    };
    struct Frame { int pn; double k; int gen; };
    QList<Frame> stack{{pn, x, 1}};
    QList<int> path;  // persons on the line from the proband to the current place (a cycle guard)
    QList<int> pathGen;
    qint64 steps = 0;
    while (!stack.isEmpty()) {
        const Frame fr = stack.takeLast();
        // Cuts the path back to the child of this place before the cycle test. After 4 in
        // generation 3 the next place is 5, also in generation 3: 4 is dropped and the path is 1,
        // 2 again. Without this, persons on neighbouring branches would be taken for a cycle, and
        // multiple ancestors would be lost.
        while (!pathGen.isEmpty() && pathGen.last() >= fr.gen) {
            path.removeLast();
            pathGen.removeLast();
        }
        if (path.contains(fr.pn)) continue;  // a person among its own ancestors ends the branch
        add(fr.k, fr.pn);
        // Tested after the entry, so the place that reaches the limit is still in the numbering. A
        // pedigree with exactly that many places therefore also counts as cut.
        if (places() >= control.placeLimit) {
            cut_ = true;
            return false;
        }
        // Progress and cancel are handled once in 16384 places, which keeps the callbacks from
        // slowing the walk. A small pedigree ends before the first call.
        if ((++steps & 0x3FFF) == 0) {
            if (control.progress) control.progress(places());
            if (control.cancelRequested && control.cancelRequested()) {
                cancelled_ = true;
                return false;
            }
        }
        path.append(fr.pn);
        pathGen.append(fr.gen);
        // Persons of the last generation are entered but their parents are not read. The second
        // test keeps both parents' numbers below 2^53; beyond it 2k + 1 could round to a neighbour
        // and two places would share one number.
        if (fr.gen >= generations || 2 * fr.k + 1 >= kExactLimit) continue;
        const auto [father, mother] = parentsOf(fr.pn);
        // The mother is put on the stack first so that the father is taken off first and the
        // paternal line is followed to its end before the maternal one.
        if (mother > 0) stack.append({mother, 2 * fr.k + 1, fr.gen + 1});
        if (father > 0) stack.append({father, 2 * fr.k, fr.gen + 1});
    }
    return true;
}

// ---------------------------------------------------------------- path pairs and the measures

void FillPathPairTable(ImplexPairTable& table, const QList<double>& numbers, int c,
                       const std::function<int(double)>& personAt) {
    // Pairs each two of the first c numbers of one person and adds a row for each loop they close.
    // Example with one person at 8 and 12: the lines run 8, 4, 2, 1 and 12, 6, 3, 1, so the
    // descendant is 1, first is 4, second is 6 and gb is 4.
    c = std::min<int>(c, int(numbers.size()));
    for (int i = 0; i < c; ++i)
        for (int j = i + 1; j < c; ++j) {
            const double a = numbers.at(i), b = numbers.at(j);
            ImplexPair row;
            // The number further to the father's side becomes ancestor1, whatever the order of the
            // list. The table key contains both ancestors, so a fixed order keeps the same pair
            // from being entered twice the other way round.
            if (KekPosition(b) >= KekPosition(a)) {
                row.ancestor1 = a;
                row.ancestor2 = b;
            } else {
                row.ancestor1 = b;
                row.ancestor2 = a;
            }
            double o = row.ancestor1, r = row.ancestor2;
            double h = a, l = b;
            const int d = KekGeneration(a) - KekGeneration(b);
            // Brings the deeper number down to the generation of the other one. For 4 and 12, d is
            // -1 and 12 becomes 6, so that both can then be halved in step.
            for (int s = 0; s < std::abs(d); ++s) (d > 0 ? h : l) = half(d > 0 ? h : l);
            if (h == l) continue;  // one line continues the other: no loop closes here
            int n = 0;
            bool differ = false;
            do {
                h = half(h);
                l = half(l);
                ++n;
                // o and r start from the ancestor places themselves, not from the levelled h and
                // l, and stop at the first places held by different persons. If 4 and 6 are one
                // person, the pair 8 and 12 passes over them and ends at 2 and 3, where the lines
                // really part.
                if (!differ) {
                    o = half(o);
                    r = half(r);
                    differ = personAt(o) != personAt(r);
                }
            } while (h != l && h >= 1);
            row.descendant = h;
            row.first = o;
            row.second = r;
            // Counts the parent steps from both parents of the descendant up to the ancestor. n
            // includes the last step to the descendant on both lines, hence the 2 taken off. For 4
            // and 12: d is -1, n is 2, gb is 1 + 4 - 2 = 3, one step from 2 to 4 and two from 3 to
            // 12.
            row.gb = std::abs(d) + 2 * n - 2;
            table.emplace(std::tuple(row.descendant, row.first, row.second, row.ancestor1, row.ancestor2), row);
        }
}

// Drops rows that merely lead further up behind a common ancestor already found. If 4 and 6 are
// one person, then 8 and 12 are that person's father, and both pairs part at 2 and 3. Of rows with
// the same descendant and parting places, those stay whose ancestor1 is in the generation of the
// group's first row. This relies on the table's key order, which puts the smallest ancestor1
// first.
void FilterPathPairs(ImplexPairTable& table) {
    if (table.empty()) return;
    double refFirst = table.begin()->second.first, refSecond = table.begin()->second.second;
    int refGen = KekGeneration(table.begin()->second.ancestor1);
    double refDescendant = table.begin()->second.descendant;
    for (auto it = table.begin(); it != table.end();) {
        const ImplexPair& p = it->second;
        if (p.descendant == refDescendant && p.first == refFirst && p.second == refSecond) {
            if (KekGeneration(p.ancestor1) != refGen) {
                // The reference values stay as they are after an erase, so later rows of the group
                // are still measured against its first row. erase returns the next row, and the
                // continue keeps the loop from skipping it.
                it = table.erase(it);
                continue;
            }
        } else {
            refDescendant = p.descendant;
            refFirst = p.first;
            refSecond = p.second;
            refGen = KekGeneration(p.ancestor1);
        }
        ++it;
    }
}

// Adds 2^-gb over the rows of each descendant. Rows of one descendant must follow each other, as
// they do in key order, or a descendant would get several results. Cousins as parents, with common
// grandparents at 8/12 and 9/13, give two rows of gb 4: b is 1/16 + 1/16 = 0.125.
QList<ParentsKinship> ComputeParentsKinship(const ImplexPairTable& table) {
    QList<ParentsKinship> out;
    for (const auto& [key, p] : table) {
        if (out.isEmpty() || out.last().descendant != p.descendant) out.append({p.descendant, 0, 0});
        // Exact for every length: a loop longer than the precision of b counts as nothing
        // rather than reading past a table of powers.
        out.last().b += std::ldexp(1.0, -std::max(p.gb, 0));
    }
    // Turns the sum back into one equivalent path length: b = 0.125 gives 3. If the powers were so
    // small that b became 0, the length is set to 0, since the logarithm would be infinite.
    for (ParentsKinship& k : out) k.gb = k.b > 0 ? -std::log2(k.b) : 0;
    return out;
}

// Five significant digits with a decimal comma. Very small values switch to exponent form: 2^-20
// becomes 9,5367e-07.
QString FormatKinshipB(double b) {
    QString t = QString::number(b, 'g', 5);
    t.replace(u'.', u',');
    return t;
}

QString FormatKinshipGb(double gb) {
    QString t = QString::number(gb, 'f', 2);
    t.replace(u'.', u',');
    return t;
}

// ---------------------------------------------------------------- the reports

qint64 DescentLineRows(const QList<double>& numbers, int c) {
    // Counts the lines ImplexWriter::descentLines would write, without reading a name, so that the
    // user can be asked before a huge report is produced. The stepping has to match that method; a
    // change to its layout must be repeated here or the page estimate drifts. The pair 8 and 12
    // takes 4 + 0 + 3 = 7 lines.
    c = std::min<int>(c, int(numbers.size()));
    qint64 rows = 0;
    for (int i = 0; i < c; ++i)
        for (int j = i + 1; j < c; ++j) {
            double l = numbers.at(i), h = numbers.at(j);
            const int d = KekGeneration(l) - KekGeneration(h);
            for (int s = 0; s < std::abs(d); ++s) {
                if (d > 0) l = half(l); else h = half(h);
            }
            int n = 0;
            while (l != h && l >= 1 && h >= 1) {
                l = half(l);
                h = half(h);
                ++n;
            }
            rows += 4 + std::abs(d) + n;  // blank line and head, first pair, steps, closing line
        }
    return rows;
}

// Rounds up, so a started page counts as a whole one and 0 lines give 0 pages.
qint64 ImplexPages(qint64 lines) { return (lines + ImplexLinesPerPage - 1) / ImplexLinesPerPage; }

namespace {

// Plain text, not yet RTF: callers escape the result, and the cut to width comes before that so
// that no escape sequence is split. The call moves the database to the person; a place without a
// person gives an empty text.
QString personOf(ph::PhraseContext& c, familydb::FamilyDatabase& db, int pn, int width) {
    if (pn <= 0 || !db.GoToValPN(pn)) return QString();
    QString t = familydb::rows::text(db.ATab, f::FName).trimmed() + u' ' +
                familydb::rows::text(db.ATab, f::VName).trimmed();
    t.remove(u'°');
    (void)c;
    return t.left(width);
}

// Writes the parts that the reports share. It keeps references to the database and the report,
// which must outlive it, and one phrase context that is set to a new person for each name. Where a
// number's person comes from is left to personAt_.
class ImplexWriter {
public:
    ImplexWriter(familydb::FamilyDatabase& db, reports::ReportOutput& report, std::function<int(double)> personAt)
        : db_(db), report_(report), c_(db, report.options(), &report), personAt_(std::move(personAt)) {}

    // The arguments stand in reverse order of the columns: first is printed on the left, second on
    // the right. descentLines passes h and l accordingly, with l on the left.
    void pairLine(double second, double first) {
        report_.writeLine(QStringLiteral("\\tab ") + FloatToIntText(first) + u' ' +
                          ph::Esc(personOf(c_, db_, personAt_(first), 44)) + QStringLiteral(" \\tab ") +
                          FloatToIntText(second) + u' ' + ph::Esc(personOf(c_, db_, personAt_(second), 44)) +
                          QStringLiteral(" \\par "));
    }

    // Prints each pair of the first c numbers as a case, from the shared ancestor down to the
    // place where both lines meet. total is the person's full count of places; when it is larger
    // than c, a notice before and after marks the restriction.
    void descentLines(const QList<double>& numbers, int c, int total) {
        c = std::min<int>(c, int(numbers.size()));
        if (c < total)
            report_.writeLine(QStringLiteral("\\par {\\b Folgende Auswertung ist beschränkt auf ") + QString::number(c) +
                              QStringLiteral(" von ") + QString::number(total) +
                              QStringLiteral(" Mehrfachheiten:}\\par "));
        for (int i = 0; i < c; ++i)
            for (int j = i + 1; j < c; ++j) {
                // The counter belongs to the writer, so case numbers run on from one ancestor to
                // the next within a report.
                ++cases;
                report_.writeLine(QStringLiteral("\\par \\pard \\keepn\\widctlpar ") + QString::number(cases) +
                                  QStringLiteral(".Fall:\\par \\tqdec\\tx851\\tqdec\\tx5387 "));
                double l = numbers.at(i), h = numbers.at(j);
                pairLine(h, l);
                const int d = KekGeneration(l) - KekGeneration(h);
                // While the generations are levelled only the deeper line moves, and the other
                // place is repeated in its column. For 4 and 12 the second line shows 4 beside 6.
                for (int s = 0; s < std::abs(d); ++s) {
                    if (d > 0) l = half(l); else h = half(h);
                    pairLine(h, l);
                }
                int n = 0;
                // Ends with the line on which both columns show the same number. 8 and 12 print
                // 4/6, 2/3 and 1/1 and close with 3 generations; 4 and 12 close with "3 bzw. 2",
                // the longer line first.
                while (l != h && l >= 1 && h >= 1) {
                    l = half(l);
                    h = half(h);
                    ++n;
                    pairLine(h, l);
                }
                if (d == 0)
                    report_.writeLine(QStringLiteral("\\qc\\widctlpar nach ") + QString::number(n) +
                                      QStringLiteral(" Generationen\\par \\pard "));
                else
                    report_.writeLine(QStringLiteral("\\pard \\qc\\widctlpar nach ") + QString::number(std::abs(d) + n) +
                                      QStringLiteral(" bzw. ") + QString::number(n) +
                                      QStringLiteral(" Generationen\\par \\pard "));
            }
        if (c < total) report_.writeLine(QStringLiteral("\\par {\\b Ende Beschränkung\\par }"));
    }

    // Expects the filtered table. A row shows the common ancestor's two numbers between the two
    // places at which the lines part, and gb as the whole number of that one loop, not the summed
    // value of parentsKinship.
    void siblingList(const ImplexPairTable& table) {
        report_.writeLine(QStringLiteral("\\par \\pard \\keepn\\widctlpar {\\b Geschwisterliste}\\par "));
        report_.writeLine(QStringLiteral("\\tx1000\\tx4000\\tx5800\\tqr\\tx8800 Nachf\\tab väterl. Ahn\\tab gemeins. "
                                         "Ahn\\tab mütterl. Ahn\\tab g{\\sub b}\\par "));
        for (const auto& [key, p] : table)
            report_.writeLine(FloatToIntText(p.descendant) + QStringLiteral("\\tab ") + FloatToIntText(p.first) + u' ' +
                              ph::Esc(personOf(c_, db_, personAt_(p.first), 24)) + QStringLiteral("\\tab ") +
                              FloatToIntText(p.ancestor1) + QStringLiteral(" / ") + FloatToIntText(p.ancestor2) +
                              QStringLiteral("\\tab ") + FloatToIntText(p.second) + u' ' +
                              ph::Esc(personOf(c_, db_, personAt_(p.second), 24)) + QStringLiteral("\\tab ") +
                              QString::number(p.gb) + QStringLiteral("\\par "));
        report_.writeLine(QStringLiteral("\\pard "));
    }

    void parentsKinship(const ImplexPairTable& table) {
        reports::ReportOptionOverrides overrides(report_.options());
        overrides.set(reports::options::mKekm, false);
        report_.writeLine(QStringLiteral("\\par \\pard \\par {\\b Gegenseitige Verwandtschaft der Eltern von}\\par \\par "));
        for (const ParentsKinship& k : ComputeParentsKinship(table)) {
            QString name;
            const int pn = personAt_(k.descendant);
            // The database and the phrase context both have to stand on the person before the name
            // is built. If either fails, the line is still written with its number and measures
            // but without a name.
            if (pn > 0 && db_.GoToValPN(pn) && c_.SetPerson(pn)) name = ph::PersonNameVariantsIndexed(c_);
            report_.writeLine(QStringLiteral("{\\b ") + FloatToIntText(k.descendant) + QStringLiteral("} ") + name +
                              QStringLiteral(": b=") + FormatKinshipB(k.b) + QStringLiteral(", g{\\sub b}=") +
                              FormatKinshipGb(k.gb) + QStringLiteral("\\par \\par "));
        }
    }

    // Moves the database and the shared context to pn, so a caller cannot count on an earlier
    // position afterwards. An unknown person gives dots here and an empty text in birthPhrase,
    // which keeps a heading complete in either case.
    QString nameBold(int pn) {
        if (pn <= 0 || !db_.GoToValPN(pn) || !c_.SetPerson(pn)) return QStringLiteral("...");
        return ph::PersonNameBold(c_);
    }
    QString birthPhrase(int pn) {
        if (pn <= 0 || !db_.GoToValPN(pn) || !c_.SetPerson(pn)) return QString();
        return ph::BirthOrBaptismPhrase(c_);
    }

    int cases = 0;

private:
    familydb::FamilyDatabase& db_;
    reports::ReportOutput& report_;
    ph::PhraseContext c_;
    std::function<int(double)> personAt_;
};

}  // namespace

// Adds the sibling table and the parents' kinship to an ancestor list, using the numbers of that
// list instead of walking the pedigree again. Nothing but the status text is touched when no pair
// closes a loop.
void WriteListImplexTables(lists::AppendixInput in) {
    reports::ReportOutput& report = in.report;
    if (report.statusText) report.statusText(QStringLiteral("Geschwisterliste wird erstellt"));
    const lists::NumberTable numbers = in.numbers;
    const auto personAt = [numbers](double k) { return numbers.PersonAt(k); };
    ImplexPairTable pairs;
    for (const lists::MultipleAncestor& a : lists::CollectMultipleAncestors(in.c, in.workTable)) {
        const QList<double> list = numbers.NumbersOf(a.pn);
        // Rows of different ancestors go into one table, because a descendant's kinship value is
        // the sum over them. With at most 12 numbers a person adds no more than 66 pairs.
        FillPathPairTable(pairs, list, std::min<int>(12, int(list.size())), personAt);
    }
    if (report.statusText) report.statusText(QString());
    if (pairs.empty()) return;
    FilterPathPairs(pairs);
    QList<lists::PathPair> rows;
    rows.reserve(qsizetype(pairs.size()));
    for (const auto& [key, p] : pairs) {
        lists::PathPair row;
        row.descendant = p.descendant;
        row.fatherAncestor = p.first;
        row.first = p.ancestor1;
        row.second = p.ancestor2;
        row.motherAncestor = p.second;
        row.length = p.gb;
        rows.append(row);
    }
    lists::WriteSiblingTable(in, rows);
    ImplexWriter(in.c.database, report, personAt).parentsKinship(pairs);
}

// Numbers the ancestors afresh from pn, then writes the descent lines, the sibling list and the
// parents' kinship. False means the user cancelled; what was written up to then stays in the
// report. Reaching the place limit is no failure: the report says so and covers the places found.
bool WriteImplexReport(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, int pn,
                       double x, const ImplexNumbering::Control& control, AnalysisReportFrame::Hooks hooks) {
    AnalysisReportFrame frame(db, report, QStringLiteral("Ahnengleichheit"), false, true, std::move(hooks));
    ImplexNumbering numbering;
    // The lambda refers to numbering, which is still empty here and is filled by build below. The
    // lookup happens at each call, so the writer can already serve for the heading.
    ImplexWriter w(db, report, [&numbering](double k) { return numbering.personAt(k); });
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Ahnengleichheit}\\par \\pard \\par "));
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Proband:  ") + w.nameBold(pn) + u' ' +
                     w.birthPhrase(pn) + QStringLiteral("}\\par \\pard "));
    const bool complete = numbering.build(db, pn, ImplexGenerations, x <= 0 ? 1 : x, control);
    // Has to be asked before complete, since build returns false for a cancel as well as for the
    // place limit, and only the latter goes on with a partial numbering.
    if (numbering.cancelled()) {
        report.writeLine(QStringLiteral("\\par {\\b Auswertung abgebrochen.}\\par "));
        return false;
    }
    if (!complete) {
        const QString text = QStringLiteral("Die Ahnenliste wurde nach ") + QString::number(numbering.places()) +
                             QStringLiteral(" Ahnenplätzen beendet; die Auswertung umfaßt nur diese.");
        ui.showMessage(2, text);
        report.writeLine(QStringLiteral("\\par {\\b ") + ph::Esc(text) + QStringLiteral("}\\par "));
    }
    // The multiple ancestors, the rarest first, then by name.
    struct Multiple { int pn; qsizetype count; QString fname, vname; };
    QList<Multiple> multiples;
    familydb::ChildReads reads(db);
    for (const int p : numbering.persons()) {
        const qsizetype n = numbering.numbersOf(p).size();
        if (n < 2) continue;
        const auto row = reads.Person(p);
        multiples.append({p, n, row.surname, row.given});
    }
    // The person number as last key gives namesakes with equal counts a fixed order, so repeated
    // runs number the cases alike.
    std::sort(multiples.begin(), multiples.end(), [](const Multiple& a, const Multiple& b) {
        return std::tie(a.count, a.fname, a.vname, a.pn) < std::tie(b.count, b.fname, b.vname, b.pn);
    });
    qint64 rows = 0, cases = 0;
    for (const Multiple& m : multiples) {
        // The same limit of 12 places as in the output loop below, so the estimate fits what is
        // written. A person with 12 or more places counts as 12 * 11 / 2 = 66 cases.
        const int c = std::min<int>(12, int(m.count));
        rows += DescentLineRows(numbering.numbersOf(m.pn), c);
        cases += qint64(c) * (c - 1) / 2;
    }
    bool withLines = true;
    const qint64 pages = ImplexPages(rows);
    if (pages > control.pagesAsked) {
        withLines = ui.askYesNo(
            QStringLiteral("Die Abstammungslinien der ") + QString::number(multiples.size()) +
            QStringLiteral(" Mehrfachahnen (") + QString::number(cases) + QStringLiteral(" Fälle) füllen etwa ") +
            QString::number(pages) + QStringLiteral(" Seiten.\r\n\r\nSollen sie alle ausgegeben werden?\r\n\r\n"
                                                     "Bei \"Nein\" enthält der Bericht nur die Geschwisterliste "
                                                     "und die Verwandtschaft der Eltern."),
            ui::QuestionKind::Warning);
        if (!withLines)
            report.writeLine(QStringLiteral("\\par {\\b Die Abstammungslinien (") + QString::number(cases) +
                             QStringLiteral(" Fälle, etwa ") + QString::number(pages) +
                             QStringLiteral(" Seiten) sind nicht ausgegeben.}\\par "));
    }
    ImplexPairTable pairs;
    const auto personAt = [&numbering](double k) { return numbering.personAt(k); };
    for (const Multiple& m : multiples) {
        const QList<double> numbers = numbering.numbersOf(m.pn);
        const int c = std::min<int>(12, int(numbers.size()));
        if (withLines) w.descentLines(numbers, c, int(numbers.size()));
        // Filled even when the user declined the descent lines, since the sibling list and the
        // kinship values depend on it.
        FillPathPairTable(pairs, numbers, c, personAt);
        if (control.cancelRequested && control.cancelRequested()) {
            report.writeLine(QStringLiteral("\\par {\\b Auswertung abgebrochen.}\\par "));
            return false;
        }
    }
    if (!pairs.empty()) {
        FilterPathPairs(pairs);
        w.siblingList(pairs);
        w.parentsKinship(pairs);
    }
    return true;
}

// Reports on one person by the numbers stored in the database, not by a new walk. The heading and
// the measures are written before the test for multiple places, so a person with fewer than two
// still gets a short report together with the message.
void WriteMultipleAncestorReport(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui,
                                 int pn, AnalysisReportFrame::Hooks hooks) {
    AnalysisReportFrame frame(db, report, QStringLiteral("Mehrfach-Ahn"), false, true, std::move(hooks));
    reports::ReportOptionOverrides overrides(report.options());
    overrides.set(reports::options::mKekm, false);
    const auto personAt = [&db](double k) { return db.KekToPN(k); };
    ImplexWriter w(db, report, personAt);
    const QList<double> all = db.FillKekBox(pn);
    QString sex;
    if (db.GoToPN(pn)) sex = familydb::rows::text(db.ATab, f::Geschl).trimmed().toLower();
    // Only a sex entry beginning with f, in either case, gives the female form; an empty or other
    // entry gives the male one.
    const QString suffix = sex.startsWith(u'f') ? QStringLiteral("-fache Ahnin") : QStringLiteral("-facher Ahn");
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b ") + QString::number(all.size()) + suffix +
                     QStringLiteral(":  ") + w.nameBold(pn) + u' ' + w.birthPhrase(pn) + QStringLiteral("}\\par \\pard "));
    const int bias = db.generationOffset();
    const lists::NumberTable numbers = lists::MainNumberTable(db);
    if (numbers.usable())
        report.writeLine(QStringLiteral("\\par Kennwerte: ") + lists::FormatImplexMeasures(numbers.Share(pn), bias) +
                         QStringLiteral("\\par \\pard "));
    // At most 20 numbers are paired, which limits the cases to 190. The heading and the descent
    // lines still receive the full count: with 35 numbers the notice reads "20 von 35".
    const QList<double> list = all.mid(0, 20);
    if (list.size() < 2) {
        report.writeLine(QStringLiteral("\\par {\\b kein Mehrfach-Ahn!!}\\par \\par "));
        ui.showMessage(2, QStringLiteral("Proband ist kein Mehrfachahn!"));
        return;
    }
    report.writeLine(QStringLiteral("\\par \\pard Tabelle der Abstammungslinien:\\par \\par \\pard "));
    // The table of the lines from the ancestor's numbers down to the proband, with the first
    // descendants at which they part.
    if (numbers.usable()) {
        ph::PhraseContext c(db, report.options(), &report);
        QStringList problems;
        const lists::BranchMarks marks = lists::FindBranchingDescendants(c, numbers, pn, problems);
        for (const QString& p : problems) report.writeLine(QStringLiteral("\\par ") + ph::Esc(p) + QStringLiteral("\\par "));
        report.write(lists::DescentTableRtf(lists::DescentTableOf(numbers.NumbersOf(pn), bias, MultipleAncestorTableRows), marks));
        report.write(lists::BranchingDescendantsRtf(c, marks));
    }
    ImplexPairTable pairs;
    FillPathPairTable(pairs, list, int(list.size()), personAt);
    if (!pairs.empty()) {
        FilterPathPairs(pairs);
        w.siblingList(pairs);
        w.parentsKinship(pairs);
    }
    report.writeLine(QStringLiteral("\r\n\\par \\page\\pard"));
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Abstammungslinien mit Namen}\\par \\pard "));
    w.descentLines(list, int(list.size()), int(all.size()));
    report.writeLine(QStringLiteral("\\par   ") + TodayText());
}

// Writes the persons between two Kekule numbers, which may be given in either order since the
// larger one is taken as the ancestor. The number checks come before the report frame is set up,
// so a refused request writes nothing to the report.
bool WriteDescentLine(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, double a,
                      double b, int offset, AnalysisReportFrame::Hooks hooks) {
    const double ancestor = std::max(a, b), descendant = std::min(a, b);
    if (descendant < 1) {
        ui.showMessage(2, QStringLiteral("Nachfahre hat keine Kekule-Nummer!"));
        return false;
    }
    if (ancestor <= 1) {
        ui.showMessage(2, QStringLiteral("Vorfahre hat keine Kekule-Nummer >1!"));
        return false;
    }
    QList<double> chain{ancestor};
    // Halves until the descendant or 1 is reached. 13 to 3 gives 13, 6, 3 and is direct; 13 to 5
    // gives 13, 6, 3, 1, misses 5 and is therefore no direct descent. Two equal numbers give a
    // chain of one place.
    for (double k = ancestor; k != descendant && k > 1;) {
        k = half(k);
        chain.append(k);
    }
    const bool direct = chain.last() == descendant;
    // Chosen so that the descendant at the end of the chain gets offset: for 13, 6, 3 the count
    // runs offset + 2, offset + 1, offset.
    const int top = offset + int(chain.size()) - 1;
    AnalysisReportFrame frame(db, report, QStringLiteral("Abstammungslinie"), true, false, std::move(hooks));
    ImplexWriter w(db, report, [&db](double k) { return db.KekToPN(k); });
    const int pa = db.KekToPN(ancestor), pd = db.KekToPN(descendant);
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Abstammungslinie\r\n\\line von: ") +
                     FloatToIntText(ancestor) + u' ' + w.nameBold(pa) + u' ' + w.birthPhrase(pa) +
                     QStringLiteral("}\r\n\\line "));
    report.writeLine(QStringLiteral("\\qc\\widctlpar {\\b zu: ") + FloatToIntText(descendant) + u' ' + w.nameBold(pd) +
                     u' ' + w.birthPhrase(pd) + QStringLiteral("}\\par \\pard \\par "));
    if (!direct) {
        ui.showMessage(2, QStringLiteral("Es liegt keine direkte Abstammung vor!"));
        report.writeLine(QStringLiteral("Es liegt keine direkte Abstammung vor!\\par "));
        return false;
    }
    // Each person of the line with its whole entry, as the ancestor list writes it, under the
    // generation counted down to the descendant. The entries read the line's own numbers and
    // a list work table of their own; their source notes stand in the text, since the report
    // stays open for more and no note list of this run would be written at its end.
    reports::KekuleWorkTable kekule(db);
    reports::ListWorkTables lists(db);
    // Drops the work table on each way out from here, including the return after an exception.
    // Declared after lists, it runs while lists still exists.
    auto dropLists = qScopeGuard([&] { lists.dropWorkTable(); });
    try {
        kekule.CreateKekuleWorkTable();
        db::Table* t = kekule.table();
        // The entries look up numbers in this table, so it holds just the places of the chain. It
        // must be filled before the phrase context is pointed at it and the first entry is
        // written.
        for (const double k : chain) {
            t->append();
            t->setValue(f::Kek, k);
            t->setValue(f::PN, db.KekToPN(k));
            t->post();
        }
        lists.openWorkTable();
    } catch (const std::exception& e) {
        ui.showMessage(3, QString::fromUtf8(e.what()));
        return false;
    }
    reports::ReportOptionOverrides notesInText(report.options());
    notesInText.set(reports::options::QuGrp, 0);
    reports::sources::SourceNotes notes(db, report.options());
    notes.report = &report;
    notes.styles = &report.styles;
    notes.outputDir = report.OutputDir;
    ph::PhraseContext c(db, report.options(), &report);
    c.numberTable = kekule.table();
    c.workTable = lists.workTable();
    c.notes = &notes;
    const bool flowing = report.options().number(reports::options::marriage::LayoutGrp) == 1;
    // This text is also compared with the start of the finished entries below. If the entry
    // writers begin a paragraph differently, the generation number is left out.
    const QString paragraph = QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar ");
    int gen = top;
    for (const double k : chain) {
        const int p = db.KekToPN(k);
        const QString generation = (gen >= 0 && gen < 10 ? QStringLiteral("0") : QString()) + QString::number(gen);
        QString entry;
        if (p > 0) {
            entry = flowing ? reports::entries::AncestorEntryChildLines(c, p, true, ph::listkind::AncestorList, k, -1)
                            : reports::entries::AncestorEntry(c, p, true, ph::listkind::AncestorList, k, -1);
            // The number goes in directly behind the paragraph's control words; placed before them
            // it would land in the preceding paragraph.
            if (entry.startsWith(paragraph)) entry.insert(paragraph.size(), generation + QStringLiteral("  "));
        } else {
            entry = paragraph + generation + QStringLiteral("  {\\b ") + FloatToIntText(k) + QStringLiteral("}\\tab ...");
        }
        report.writeLine(entry + QStringLiteral("\\par "));
        // Counts down for a place without a person too, so the persons after a gap keep their
        // right generation.
        --gen;
    }
    c.notes = nullptr;
    c.workTable = nullptr;
    c.numberTable = nullptr;
    return true;
}

// Lists, generation by generation, the ancestors from whom a sex chromosome can come, with the
// expected share. A man passes on the X of his mother whole, a woman a mixture from both parents.
// For a male proband at 1, generation 3 holds 4 with Y and 6 and 7 with half an X each; generation
// 4 holds 8, then 13 with 0.5 and 14 and 15 with 0.25 each.
QList<QList<GonosomeEntry>> GonosomeGenerations(bool male, int n, double x) {
    if (x < 1) x = 1;
    n = std::clamp(n, 1, 9);
    QList<QList<GonosomeEntry>> out;
    out.append({{male ? QStringLiteral("YX") : QStringLiteral("XX"), 1, x}});
    if (n >= 2)
        out.append({{male ? QStringLiteral("Y ") : QStringLiteral("X1"), 1, 2 * x},
                    {male ? QStringLiteral("X ") : QStringLiteral("X2"), 1, 2 * x + 1}});
    for (int g = 3; g <= n; ++g) {
        QList<GonosomeEntry> next;
        // Refers into out, so nothing may be appended to out before the loop over prev has ended;
        // the new generation is gathered in next for that reason.
        const QList<GonosomeEntry>& prev = out.last();
        for (qsizetype i = 0; i < prev.size(); ++i) {
            const GonosomeEntry& e = prev.at(i);
            const double k = e.number;
            // The Y entry stands first in its generation and goes from father to father, 2, 4, 8,
            // with its share unchanged. It has to be tested before the even case, which would send
            // it to the mother.
            if (i == 0 && e.code == QLatin1String("Y ")) {
                next.append({e.code, 1, 2 * k});
            } else if (std::fmod(k, 2) == 0) {
                // From generation 2 on, an even number is a man. His X comes from his mother
                // alone, so there is one entry and the share is not halved.
                next.append({e.code, e.share, 2 * k + 1});
            } else {
                next.append({e.code, e.share / 2, 2 * k});
                next.append({e.code, e.share / 2, 2 * k + 1});
            }
        }
        out.append(next);
    }
    return out;
}

// Joins the computed inheritance places with the persons found there. n is held to 9, the limit of
// GonosomeGenerations, and the numbering is built over the same generations so that the listed
// places can be looked up.
void WriteGonosomeList(familydb::FamilyDatabase& db, reports::ReportOutput& report, int pn, int n, double x,
                       AnalysisReportFrame::Hooks hooks) {
    AnalysisReportFrame frame(db, report, QStringLiteral("Gonosomen-Vererbungsliste"), false, true, std::move(hooks));
    if (x < 1) x = 1;
    n = std::min(n, 9);
    ImplexNumbering numbering;
    numbering.build(db, pn, std::max(n, 1), x, {});
    ph::PhraseContext c(db, report.options(), &report);
    QString sex;
    if (db.GoToPN(pn)) sex = familydb::rows::text(db.ATab, f::Geschl).trimmed().toLower();
    QString name = QStringLiteral("...");
    if (db.GoToValPN(pn) && c.SetPerson(pn)) name = ph::PersonNameBold(c);
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Gonosomen-Vererbungsliste:   }") + FloatToIntText(x) +
                     u' ' + name + QStringLiteral("\\par \\pard \\par "));
    int g = 0;
    // Only a sex entry beginning with m gives the list with a Y; an empty or unknown entry is
    // treated as female.
    for (const QList<GonosomeEntry>& generation : GonosomeGenerations(sex.startsWith(u'm'), n, x)) {
        ++g;
        for (qsizetype i = 0; i < generation.size(); ++i) {
            const GonosomeEntry& e = generation.at(i);
            QString person;
            // A place without a known person is still listed with its code, share and number,
            // since these follow from the number alone; just the name stays empty.
            const int p = numbering.personAt(e.number);
            if (p > 0 && db.GoToValPN(p) && c.SetPerson(p)) person = ph::PersonNameIndexed(c);
            const QString start = i == 0 ? QStringLiteral("\\par ") + QString::number(g).rightJustified(2, u' ') +
                                               QStringLiteral(".Gen. ")
                                         : QString(8, u' ');
            report.writeLine(start + e.code + QStringLiteral("  ") +
                             QString::number(e.share, 'f', 4).rightJustified(6, u' ') + QStringLiteral("   ") +
                             FloatToIntText(e.number) + u' ' + person);
            report.writeLine(QStringLiteral("\\par "));
        }
        report.writeLine(QString());
    }
}

}  // namespace charts
