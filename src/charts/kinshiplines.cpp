/*
 * Works out in words how two persons are related, by blood and by marriage, and writes the descent
 * lines that prove it side by side into a report. CalcKinship builds the text and hands back a
 * KinshipResult; WriteKinshipLines prints that text, then uses the ancestors and spouses in the
 * result to draw up to three pairs of columns. Each column comes from its own KinshipTree, a
 * numbering of one person's ancestors that is walked back down from the common ancestor. The
 * functions share the database's current row, so values must be read from a table before the next
 * GoToPN moves it.
 */
#include "charts/kinshiplines.h"

#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"

#include <QStack>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace charts {

namespace f = familydb::fields;
namespace ko = kinshipoptions;
using familydb::rows::number;
using familydb::rows::text;
using reports::charts::KinshipResult;

namespace {

// An unset, zero or negative option gives 5 generations, and other values are held between 5 and
// 53: 3 becomes 5, 60 becomes 53. The upper bound keeps ancestor numbers exact, since those of
// generation 53 lie below 2^53, up to which a double holds every whole number.
int depth(const familydb::OptionSource& options, const QString& id) {
    const int n = options.number(id);
    return n <= 0 ? 5 : std::clamp(n, 5, 53);
}

// "Gemeinsamer Vorfahre" is not named for the person itself, a child or a parent.
bool namesAncestor(int ancestor, int key) { return ancestor > 0 && key != 101 && key != 102 && key != 201; }

// A marked marriage of the kinds that count for kinship.
bool countedMarriage(db::Table* e) {
    // Both tests ignore case and surrounding blanks. An empty kind counts as well, so a marked
    // marriage drops out only when its kind is filled with something other than the three letters
    // below.
    if (text(e, f::V).trimmed().toUpper() != QLatin1String("X")) return false;
    const QString kind = text(e, f::MarriageKind).trimmed().toUpper();
    return kind.isEmpty() || kind == QLatin1String("F") || kind == QLatin1String("K") || kind == QLatin1String("Z");
}

}  // namespace

int KinshipBloodGenerations(const familydb::OptionSource& options) { return depth(options, ko::Gen1ctr); }
int KinshipInLawGenerations(const familydb::OptionSource& options) { return depth(options, ko::Gen2ctr); }

// Walks the ancestors without recursion, following the father's line first while each mother waits
// on the stack. Every place is entered in byNumber_, but byPerson_ keeps only the place reached
// first, which need not be the nearest: someone standing at both 8 and 6 is met at 8 first and
// stays recorded there, in generation 4.
void KinshipTree::build(familydb::FamilyDatabase& db, int pn, int generations) {
    byPerson_.clear();
    byNumber_.clear();
    struct Item { int pn; int remaining; double k; };
    QStack<Item> stack;
    Item cur{pn, generations, 1};
    for (;;) {
        if (cur.pn >= 1 && cur.remaining >= 1 && db.GoToPN(cur.pn)) {
            if (!byPerson_.contains(cur.pn)) byPerson_.insert(cur.pn, {generations - cur.remaining + 1, cur.k});
            byNumber_.insert(cur.k, cur.pn);
            // Both parents are read now, because the next step moves ATab to the father's row.
            const int father = number(db.ATab, f::Vater);
            const int mother = number(db.ATab, f::Mutter);
            stack.push({mother, cur.remaining - 1, 2 * cur.k + 1});
            cur = {father, cur.remaining - 1, 2 * cur.k};
        } else {
            // A line ends at an unknown parent, at the generation limit or at a person not found;
            // the walk then resumes with the mother pushed last and is over when none is left.
            if (stack.isEmpty()) break;
            cur = stack.pop();
        }
    }
}

// Gives 0 for a person outside the tree. No place has that number, so lineColumn can use it
// directly as its end condition.
double KinshipTree::numberOf(int pn) const {
    const auto it = byPerson_.constFind(pn);
    return it == byPerson_.constEnd() ? 0 : it->kek;
}

int KinshipTree::generationOf(int pn) const {
    const auto it = byPerson_.constFind(pn);
    return it == byPerson_.constEnd() ? 0 : it->gen;
}

int KinshipTree::personAt(double k) const { return byNumber_.value(k, 0); }

QString CalcKinship(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int person1, int person2,
                    KinshipResult* result) {
    // Callers that want only the text pass no result; the local one stands in, as the ancestor
    // lines below need its fields either way.
    KinshipResult local;
    KinshipResult& r = result ? *result : local;
    const int blood = KinshipBloodGenerations(options);
    const int inLaw = KinshipInLawGenerations(options);
    // A person the privacy filter holds back is named "..." only, as in the lines of the report.
    const auto personText = [&db](int pn) {
        if (pn <= 0) return QString();
        return db.GoToValPN(pn) ? familydb::PersonShortText(db, pn) : QStringLiteral("...");
    };
    QString header = QStringLiteral("Verwandtschaftsbeziehung (Blutsverwandtschaft über ") + QString::number(blood) +
                     QStringLiteral(" Generationen, Verschwägerungen über ") + QString::number(inLaw) +
                     QStringLiteral(" Generationen):\r\n\r\n(2) PN=") + QString::number(person2) + QStringLiteral(": ") +
                     personText(person2) + QStringLiteral("\r\nzu\r\n(1) PN=") + QString::number(person1) +
                     QStringLiteral(": ") + personText(person1) + QStringLiteral("\r\n\r\n= ");
    QString words = reports::charts::GetKinshipText(db, person1, person2, inLaw, blood, true, false, &r);
    // The chain by marriage is added to the blood and in-law wording rather than replacing it, so
    // the answer may take two lines. "nicht verwandt" appears only if both come back empty.
    int linking = 0;
    const QString chain = reports::charts::GetInLawKinshipText(db, person1, person2, &linking);
    if (!chain.isEmpty()) {
        if (!words.isEmpty()) words += QStringLiteral("\r\n");
        words += chain + QStringLiteral(" von (1) ( = ") + personText(linking) + u')';
    }
    if (words.isEmpty()) words = QStringLiteral("nicht verwandt");
    QString all = header + words + QStringLiteral("\r\n\r\n");
    if (namesAncestor(r.ancestorBlood, r.keyBlood))
        all += QStringLiteral("Gemeinsamer Vorfahre:\r\nPN=") + QString::number(r.ancestorBlood) + QStringLiteral(": ") +
               personText(r.ancestorBlood) + QStringLiteral("\r\n");
    const struct { int ancestor, key, line; } spouseLines[] = {{r.ancestorSpouse1, r.keySpouse1, 1},
                                                              {r.ancestorSpouse2, r.keySpouse2, 2}};
    for (const auto& s : spouseLines)
        if (namesAncestor(s.ancestor, s.key))
            all += QStringLiteral("Gemeinsamer Schwieger-Vorfahre, aus Ehe von (") + QString::number(s.line) +
                   QStringLiteral("):\r\nPN=") + QString::number(s.ancestor) + QStringLiteral(": ") +
                   personText(s.ancestor) + QStringLiteral("\r\n");
    // A death sign without a date says nothing; the short texts write it "+".
    all.remove(QStringLiteral("†..."));
    all.remove(QStringLiteral(" +..."));
    // The kinship words carry the protected blank of the database's options.
    const QString blank = familydb::ProtectedBlank(db.options());
    if (blank != QLatin1String(" ")) all.replace(blank, QStringLiteral(" "));
    return all;
}

// Same text as the report's, with the death sign written as a plain "+". CalcKinship has already
// dropped the signs without a date, so those left here carry one.
QString KinshipPreviewText(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int person1,
                           int person2) {
    QString t = CalcKinship(db, options, person1, person2);
    t.replace(u'†', u'+');
    return t;
}

namespace {

// One column of a line: the persons from the common ancestor down to `person`.
QStringList lineColumn(familydb::FamilyDatabase& db, int blood, int person, int ancestor) {
    // Halving a number and rounding down leads from a parent to the child, so the loop descends
    // from the ancestor to the person: 13, 6, 3, 1, and then 0 ends it. If the ancestor is not in
    // the tree the loop does not start and the column stays empty.
    KinshipTree tree;
    tree.build(db, person, blood);
    QStringList lines;
    int previous = 0;  // the person of the line before (a parent of the current one)
    for (double w = tree.numberOf(ancestor); w > 0; w = std::floor(w / 2)) {
        const int y = tree.personAt(w);
        if (y <= 0) break;
        QString line = FloatToIntText(db.PNToKek(y)) + u' ';
        if (db.GoToValPN(y) && db.GoToPN(y))
            line += text(db.ATab, f::FName) + QStringLiteral(", ") + text(db.ATab, f::VName);
        else
            line += QStringLiteral("...");
        // The cut comes before any marriage numbers are appended to this line in the next round,
        // so a long name cannot push them out.
        line = line.left(44);
        if (previous > 0 && db.GoToPN(y)) {
            // The child's parents are read before GoToPN(previous) leaves the child's row; they
            // identify the marriage to look for.
            const int father = number(db.ATab, f::Vater);
            const int mother = number(db.ATab, f::Mutter);
            // The parent's marriage that bore this person, when the parent married more than once.
            if (db.GoToPN(previous) && familydb::CountXMarriages(db, text(db.ATab, f::Geschl)) >= 2) {
                db::Table* e = db.ETab;
                for (e->first(); !e->eof(); e->next()) {
                    if (countedMarriage(e) && number(e, f::PNM) == father && number(e, f::PNF) == mother) {
                        // The current person's line is not in the list yet, so the last entry is
                        // still the parent's, where the marriage numbers belong. The first
                        // matching marriage is taken.
                        lines.last() += QStringLiteral(" (") + text(e, f::ENrM).trimmed() + u'/' +
                                        text(e, f::ENrF).trimmed() + u')';
                        break;
                    }
                }
            }
        }
        lines << line;
        previous = y;
    }
    return lines;
}

// Same form as a line of the columns, for a person who is not on the descent line and so needs no
// marriage numbers.
QString personLine(familydb::FamilyDatabase& db, int pn) {
    QString line = FloatToIntText(db.PNToKek(pn)) + u' ';
    if (db.GoToValPN(pn) && db.GoToPN(pn))
        line += text(db.ATab, f::FName) + QStringLiteral(", ") + text(db.ATab, f::VName);
    else
        line += QStringLiteral("...");
    return line.left(44);
}

}  // namespace

void WriteKinshipLines(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui, int person1,
                       int person2, AnalysisReportFrame::Hooks hooks) {
    // The frame lives until the function returns, which covers the early exit below as well as the
    // full report.
    AnalysisReportFrame frame(db, report, QStringLiteral("Verwandtschaftslinien"), true, false, std::move(hooks));
    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Verwandtschaftslinien}\\par \\par \\pard "));
    KinshipResult r;
    const QString full = CalcKinship(db, report.options(), person1, person2, &r);
    // Each line is escaped on its own, so that a name's "\" or brace never becomes markup.
    QStringList parts = full.split(QStringLiteral("\r\n"));
    for (QString& p : parts) p = InlineMarkupToRtf(p);
    // The paragraph marks are joined in after the escaping; added earlier, they would be escaped
    // along with the names.
    report.writeLine(parts.join(QStringLiteral("\\par ")));
    if (r.ancestorBlood <= 0 && r.ancestorSpouse1 <= 0 && r.ancestorSpouse2 <= 0) {
        ui.showMessage(2, QStringLiteral("Kein gemeinsamer Vorfahre feststellbar."));
        report.writeLine(QStringLiteral("\\par \\par Kein gemeinsamer Vorfahre feststellbar."));
        report.writeLine(QStringLiteral("\\par "));
        return;
    }
    const int blood = KinshipBloodGenerations(report.options());
    // One row per possible pair of columns. In the in-law rows the spouse takes the place of the
    // person married to them, because the common ancestor is the spouse's: with spouse1 the left
    // column descends to that spouse and the right one to person2.
    const struct Line {
        int ancestor, key;
        int left, right;  // the persons of the two columns
        int spouseColumn;  // 0 none, 1 left, 2 right
        int married;       // the person the spouse is married to
    } lines[] = {
        {r.ancestorBlood, r.keyBlood, person1, person2, 0, 0},
        {r.ancestorSpouse1, r.keySpouse1, r.spouse1, person2, 1, person1},
        {r.ancestorSpouse2, r.keySpouse2, person1, r.spouse2, 2, person2},
    };
    for (const Line& l : lines) {
        // Blood lines are drawn for any common ancestor found, even where the text names none
        // because one person is the other's parent. In-law lines follow the same test as the text.
        if (l.ancestor <= 0 || (l.spouseColumn > 0 && !namesAncestor(l.ancestor, l.key))) continue;
        report.writeLine(QStringLiteral("\\par ") +
                         (l.spouseColumn == 0 ? QStringLiteral("Abstammungslinien:") : QStringLiteral("Schwiegerlinien:")) +
                         QStringLiteral("\\par "));
        report.writeLine(QStringLiteral("\\par \\pard \\keepn\\widctlpar \\tqdec\\tx851\\tqdec\\tx5387 "));
        QStringList left = lineColumn(db, blood, l.left, l.ancestor);
        QStringList right = lineColumn(db, blood, l.right, l.ancestor);
        if (l.spouseColumn > 0) {
            QStringList& column = l.spouseColumn == 1 ? left : right;
            // The spouse's column ends with the spouse, so the marriage sign and the person asked
            // about go below it and tie the line to that person.
            column << QStringLiteral("oo") << personLine(db, l.married);
        }
        // The columns can differ in length when the two stand at different distances from the
        // ancestor; the shorter one is filled with empty cells so that the tab stops still hold.
        const qsizetype rows = std::max(left.size(), right.size());
        for (qsizetype i = 0; i < rows; ++i)
            report.writeLine(QStringLiteral("\\tab ") + (i < left.size() ? InlineMarkupToRtf(left[i]) : QString()) +
                             QStringLiteral("\\tab ") + (i < right.size() ? InlineMarkupToRtf(right[i]) : QString()) +
                             QStringLiteral("\\par "));
    }
    report.writeLine(QStringLiteral("\\par "));
}

bool RunKinshipLinesItem(familydb::FamilyDatabase& db, reports::ReportOutput& report, ui::Interaction& ui,
                         int person1, int person2, const QString& title, AnalysisReportFrame::Hooks hooks) {
    // A number 0 or less still gives the report, saying "nicht verwandt".
    if (!db.isDatabaseOpen()) return false;
    report.OpenReportFile(title, ReportKindKinshipLines);
    // The open kind is checked after opening, so nothing is written unless a report of this kind
    // is really open; the caller then gets false.
    if (report.OpenReportKind() != ReportKindKinshipLines) return false;
    WriteKinshipLines(db, report, ui, person1, person2, std::move(hooks));
    return true;
}

}  // namespace charts
