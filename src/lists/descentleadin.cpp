/*
 * Shows how a person hangs on a clan by numbering upward and reading back downward. The upward
 * walk gives each ancestor reached through list members a number, the father of k being 2k and the
 * mother 2k + 1. The person at the highest number is the stem ancestor, and halving each of its
 * numbers leads back down one line of descent. One step picks the lines and cuts them at a
 * threshold; the lead-ins then turn the same steps into RTF or HTML. All of this moves the
 * database and the context's current person, so the walk and the lead-ins put the database back
 * when they end.
 */
#include "lists/descentleadin.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"

#include <QScopeGuard>
#include <QStack>
#include <cmath>

namespace lists {

namespace f = familydb::fields;
namespace opt = lists::options;

namespace {

// Register of the generations (register kind 13).
constexpr int kGenerationRegister = 13;
// 2^53: the largest whole number a double holds exactly.
constexpr double kNumberLimit = 9007199254740992.0;

// Goes unescaped into both the RTF and the HTML output, so it must stay free of characters that
// either format reads as markup.
const QString kAlso = QStringLiteral("auch:");

// Puts the database back on the person it stood on.
auto restorePerson(familydb::FamilyDatabase& db) {
    // The person is noted at the call and restored when the returned guard is destroyed. The
    // caller has to keep the guard in a named variable; a discarded one would restore at once,
    // before the work has moved anything.
    const int shown = db.state().CurrentPN;
    return qScopeGuard([&db, shown] {
        if (shown > 0 && db.isDatabaseOpen()) db.GoToPN(shown);
    });
}

// The cycles a walk met, each as a line of the report.
QString cycleLines(const ListedAncestors& a) {
    // Empty when the walk met no cycle, so callers can append the result unconditionally.
    QString rtf;
    for (const QString& p : a.problems)
        rtf += QStringLiteral("\\par ") + reports::phrases::Esc(p) + QStringLiteral("\\par \r\n");
    return rtf;
}

}  // namespace

// The map is sorted by number, so the last row has the highest one. With rows 1, 2, 3 and 6 it is
// the person at 6, a father's place on the mother's side.
int ListedAncestors::stemAncestor() const { return rows.isEmpty() ? 0 : rows.last(); }

// An ancestor reached over several lines stands in the rows once per number. The map is keyed by
// number, hence the scan over all rows; its order makes the result ascending.
QList<double> ListedAncestors::linesOf(int pn) const {
    QList<double> lines;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (it.value() == pn) lines << it.key();
    return lines;
}

// The returned function keeps the bare table pointer, so the table must outlive it. The index is
// chosen again on every call because findKey looks up the key in the current order, which other
// code may have changed between two calls.
ListMembership MembersOf(db::Table* table) {
    return [table](int pn) {
        if (pn <= 0 || !familydb::rows::usable(table)) return false;
        table->setIndexFieldNames(f::PN);
        return table->findKey({pn});
    };
}

// An iterative depth-first walk: the father's line is followed at once, while mothers wait on a
// stack with their numbers. The start person is not tested for membership, only its ancestors are.
ListedAncestors WalkListedAncestors(familydb::FamilyDatabase& db, const ListMembership& member, int pn, double start) {
    ListedAncestors a;
    auto back = restorePerson(db);
    struct Pending {
        int pn;
        double k;
    };
    QStack<Pending> pending;
    int p = pn;
    double k = start;
    for (;;) {
        while (p > 0) {
            // A person already among its own descendants on this line: a parentage cycle.
            bool cycle = false;
            // The descendants of number k on this line are its successive halves: for k = 12 they
            // are 6, 3 and 1. Only these are compared, because the same person on another line is
            // an ordinary multiple ancestor and no cycle. A number without a row yields 0, which
            // never equals p.
            for (double c = std::floor(k / 2); c >= 1 && !cycle; c = std::floor(c / 2)) cycle = a.rows.value(c) == p;
            // The parents are read from the current row of ATab, so GoToPN has to succeed before
            // they are used. Only a cycle is reported; the number limit and a person that cannot
            // be found end the branch without a line.
            if (cycle || k >= kNumberLimit || !db.GoToPN(p)) {
                if (cycle)
                    a.problems << QStringLiteral("PN %1 ist sein eigener Vorfahr; Abstammungslinie bei Nr. %2 beendet")
                                      .arg(p)
                                      .arg(FloatToIntText(k));
                break;
            }
            if (!a.rows.contains(k)) a.rows.insert(k, p);
            // Both parents are read before the first membership test, since member is the caller's
            // function and may move tables.
            const int father = familydb::rows::number(db.ATab, f::Vater);
            const int mother = familydb::rows::number(db.ATab, f::Mutter);
            // Doubling comes first, so k is already the father's number when the mother is stored
            // under k + 1. From k = 3 the father gets 6 and the mother 7.
            k *= 2;
            if (mother > 0 && member(mother)) pending.push({mother, k + 1});
            p = father > 0 && member(father) ? father : 0;
        }
        if (pending.isEmpty()) break;
        const Pending next = pending.pop();
        p = next.pn;
        k = next.k;
    }
    return a;
}

DescentLeadIn::DescentLeadIn(reports::phrases::PhraseContext& c) : c_(c) {}

// Lists the steps of each shown line from the stem ancestor down to the threshold. With a
// threshold of 32 a line starting at 70 gives 70 and 35 and stops before 17. The lowest numbers
// come first, and a line wholly below the threshold adds no step but still counts in lines and
// shown.
QList<DescentLeadIn::Item> DescentLeadIn::items(const ListedAncestors& a, int& lines, int& shown) {
    QList<Item> result;
    const QList<double> stemLines = a.linesOf(a.stemAncestor());
    lines = static_cast<int>(stemLines.size());
    // At least one line is shown, even when the option holds 0 or a negative number.
    const int limit = std::max(1, c_.number(opt::VorSpCtr));
    shown = std::min(lines, limit);
    bool ok = false;
    const double threshold = c_.text(opt::aKekEdit).trimmed().toDouble(&ok);
    // A threshold text that is not a number, an empty one included, counts as 32.
    const double t = ok ? threshold : 32;
    const int bias = c_.database.generationOffset();
    for (int j = 0; j < shown; ++j) {
        // True when earlier lines gave steps. The separator is added only with the first step of a
        // further line, so a line that gives none leaves no stray separator behind.
        bool collected = !result.isEmpty();
        int g = bias;
        // The test c >= 1 ends the loop when the threshold is 0 or negative; halving would
        // otherwise stay at 0 forever.
        for (double c = stemLines[j]; c >= 1 && c >= t; c = std::floor(c / 2)) {
            if (collected) {
                result.append({true, 0, 0, 0});
                collected = false;
            }
            result.append({false, g, c, a.rows.value(c)});
            ++g;
        }
    }
    return result;
}

// Files one entry for each number of the stem ancestor, so a person descending from it over three
// lines gets three. The generation is padded to two digits so that entries sorted as text keep
// numeric order, 05 before 12.
void DescentLeadIn::fileGenerationEntries(int pn, const ListedAncestors& a, const QString& reference) {
    if (!c_.on(opt::mGenReg) || !c_.SetPerson(pn)) return;
    const QString surname = c_.on(opt::mRegFN) ? reports::phrases::SurnameByRule(c_) : c_.person().FName;
    const QString given = c_.person().VName + reports::phrases::LifeDatesSummary(c_, c_.on(opt::mInxNZus));
    for (const double k : a.linesOf(a.stemAncestor()))
        c_.File(kGenerationRegister,
                IntToStrZeroPad(static_cast<qint64>(c_.database.Gen(k)), 2) + QStringLiteral("\\:") + surname +
                    QStringLiteral("\\:") + given + QStringLiteral("\\:") + QString::number(pn) +
                    QStringLiteral("\\:") + reference,
                reference);
}

// Opens a brace that the caller has to close. The blank after the size ends the control word, so
// the text that follows is not read as part of it.
QString DescentLeadIn::blockStart() const {
    const QString small =
        c_.report && !c_.report->styles.sizeSmall.isEmpty() ? c_.report->styles.sizeSmall : QStringLiteral("\\fs14");
    const QString style = c_.report ? c_.report->styles.optionalCharStyle : QString();
    return QStringLiteral("\\pard \\li1134\\widctlpar {") + style + small + QStringLiteral(" \r\n");
}

QString DescentLeadIn::limitSentence(int shown, int lines) const {
    return QStringLiteral("Die Darstellung ist auf ") + QString::number(shown) + QStringLiteral(" von ") +
           QString::number(lines) + QStringLiteral(" Abstammungslinien begrenzt.");
}

QString DescentLeadIn::StemLine(int pn, const ListMembership& member, int kind) {
    familydb::FamilyDatabase& db = c_.database;
    const ListedAncestors a = WalkListedAncestors(db, member, pn);
    problems_ << a.problems;
    const int stem = a.stemAncestor();
    // Nothing is printed when the person is its own stem ancestor, that is, when none of its
    // parents is a member.
    if (stem <= 0 || stem == pn || !c_.SetPerson(stem)) return QString();
    const QString word =
        c_.person().Geschl == QStringLiteral("m") ? QStringLiteral("StammVater: ") : QStringLiteral("StammMutter: ");
    QString t = word + reports::phrases::PersonReference(c_, stem, kind) + u' ';
    // NameWithVariants and the birth phrase take no person number and work on the context's
    // person, so it is set again after the reference was built. The context stays on the stem
    // ancestor afterwards.
    c_.SetPerson(stem);
    t += reports::phrases::NameWithVariants(c_) + QStringLiteral(", ") + reports::phrases::BirthOrBaptismPhrase(c_);
    return t;
}

QString DescentLeadIn::ClanLeadIn(int pn, const ListMembership& member, int kind) {
    familydb::FamilyDatabase& db = c_.database;
    auto back = restorePerson(db);
    const ListedAncestors a = WalkListedAncestors(db, member, pn);
    problems_ << a.problems;
    int lines = 0;
    int shown = 0;
    const QList<Item> list = items(a, lines, shown);
    // Stands before the test for an empty list, so the register gets its entries also when no line
    // reaches the threshold and no block is printed.
    fileGenerationEntries(pn, a, reports::phrases::PersonReference(c_, pn, kind));
    if (list.isEmpty()) return cycleLines(a);
    QString rtf = blockStart();
    if (shown < lines) rtf += QStringLiteral("\\par ") + limitSentence(shown, lines) + QStringLiteral("\\par \r\n");
    for (const Item& it : list) {
        if (it.also) {
            rtf += QStringLiteral("\\par ") + kAlso + QStringLiteral("\\par \r\n");
            continue;
        }
        // The name is built from the context's current person, which is why the person is set
        // again through the comma operator after the test. When the person cannot be set, the
        // substitute text replaces the whole item, generation number included.
        QString item = QString::number(it.generation) + u' ';
        if (it.pn > 0 && c_.SetPerson(it.pn))
            item += reports::phrases::PersonReference(c_, it.pn, kind) + u' ' +
                    (c_.SetPerson(it.pn), reports::phrases::IndexedPersonName(c_, QStringLiteral(", ")));
        else
            item = c_.SuppressedPersonText();
        rtf += item + QStringLiteral("; \r\n");
    }
    return rtf + QStringLiteral("\\par }\r\n") + cycleLines(a);
}

// Differs from the RTF form in showing each ancestor's number in bold, filing no register entries
// and leaving cycles to problems() instead of the page.
QString DescentLeadIn::ClanLeadInHtml(int pn, const ListMembership& member,
                                      const std::function<QString(int)>& linkTag) {
    familydb::FamilyDatabase& db = c_.database;
    auto back = restorePerson(db);
    const ListedAncestors a = WalkListedAncestors(db, member, pn);
    problems_ << a.problems;
    int lines = 0;
    int shown = 0;
    const QList<Item> list = items(a, lines, shown);
    if (list.isEmpty()) return QString();
    QString html;
    if (shown < lines) html += limitSentence(shown, lines).toHtmlEscaped() + QStringLiteral("<br>");
    for (const Item& it : list) {
        if (it.also) {
            html += kAlso + QStringLiteral("<br>");
            continue;
        }
        if (it.pn <= 0 || !c_.SetPerson(it.pn)) {
            html += reports::PreviewPlainText(c_.SuppressedPersonText()).toHtmlEscaped() + QStringLiteral("<br>");
            continue;
        }
        // Names and places are data: they reach the page as text, never as markup.
        const QString name = reports::PreviewPlainText(reports::phrases::NameWithVariants(c_)).simplified();
        const QString born = reports::PreviewPlainText(reports::phrases::BirthOrBaptismPhrase(c_)).simplified();
        // A person without a page of its own is named without a link.
        const QString tag = linkTag(it.pn);
        // The tag from linkTag is inserted as markup, so the caller must have escaped its
        // attribute values. Escaping the name comes last, after the RTF has been turned into plain
        // text.
        html += QString::number(it.generation) + QStringLiteral(" <b>") + FloatToIntText(it.number) +
                QStringLiteral("</b> ") + (tag.isEmpty() ? name.toHtmlEscaped() : tag + name.toHtmlEscaped() + QStringLiteral("</a>")) +
                QStringLiteral(", ") + born.toHtmlEscaped() + QStringLiteral("<br>");
    }
    return html;
}

QString DescentLeadIn::DescendantListLeadIn(int pn) {
    familydb::FamilyDatabase& db = c_.database;
    auto back = restorePerson(db);
    db::Table* work = c_.workTable;
    // A list holding its work rows answers from them; the number is then read after the
    // same answer, not from the table's row.
    const ListMembership member = c_.listedRows ? ListMembership([this](int p) { return reports::phrases::IsListed(c_, p); })
                                                : MembersOf(work);
    const ListedAncestors a = WalkListedAncestors(db, member, pn);
    problems_ << a.problems;
    auto numberOf = [&](int p) {
        // The membership test is also needed for its effect: DescendantNumberText takes no person
        // and gives the number of the one just looked up. A person outside the list has an empty
        // number.
        if (!member(p)) return QString();
        return reports::phrases::DescendantNumberText(c_);
    };
    fileGenerationEntries(pn, a, numberOf(pn));
    int lines = 0;
    int shown = 0;
    const QList<Item> list = items(a, lines, shown);
    if (list.isEmpty()) return cycleLines(a);
    QString rtf = blockStart();
    if (shown < lines) rtf += QStringLiteral("\\par ") + limitSentence(shown, lines) + QStringLiteral("\\par \r\n");
    rtf += QStringLiteral("\\par \r\n");
    for (const Item& it : list) {
        if (it.also) {
            rtf += QStringLiteral("\\par ") + kAlso + QStringLiteral("\\par \r\n");
            continue;
        }
        QString item;
        if (it.pn > 0 && c_.SetPerson(it.pn))
            item = numberOf(it.pn) + u' ' +
                   (c_.SetPerson(it.pn), reports::phrases::IndexedPersonName(c_, QStringLiteral(", ")));
        else
            item = c_.SuppressedPersonText();
        rtf += item + QStringLiteral("; \r\n");
    }
    return rtf + QStringLiteral("}\r\n") + cycleLines(a);
}

}  // namespace lists
