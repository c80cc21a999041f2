/*
 * Builds the descendants of a person as a flat list of nodes, each naming its parent by index, and
 * words the text of each node. Levels alternate between persons and unions: a person leads to its
 * unions, a union to its children. TreeBuilder walks them depth first with a stack of its own
 * until the stack is empty or the node limit is reached. The texts come from a phrase context that
 * stands on one person at a time, so SetPerson must come before the name and life data are read.
 * The functions at the end make titles and messages and wrap a builder for a single use.
 */
#include "search/treeexplorer.h"

#include "common/calendar.h"
#include "common/datevalue.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/entries/marriageoptions.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <vector>

namespace search {

namespace f = familydb::fields;
namespace t = familydb::tables;
namespace ph = reports::phrases;
namespace mo = reports::options::marriage;
namespace ro = reports::options;

namespace {

QString kindTitle(int kind, const QString& ruleName) {
    switch (kind) {
    case TreeNameStems: return QStringLiteral("Stammbaum-Explorer: Namensstämme (") + ruleName + u')';
    case TreeFatherStems: return QStringLiteral("Stammbaum-Explorer: VaterStämme");
    case TreeMotherStems: return QStringLiteral("Stammbaum-Explorer: MutterStämme");
    default: return QStringLiteral("Stammbaum-Explorer: alle Nachfahren");
    }
}

// A phrase built as RTF, as the tree shows it: plain text on one line.
QString plain(const ph::PhraseContext& c, const QString& rtf) {
    // Protected blanks are resolved while the text is still RTF; only then is the markup removed.
    QString s = RtfToPlainText(UnprotectBlanks(rtf, c.protectedBlank()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Must come before the loop, which removes plain blanks only; a no-break blank at the end
    // would otherwise stay.
    s.replace(QChar(0x00A0), u' ');
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// "00" parts of a scanned date as blanks, as the age rule reads missing parts.
QString blankMissingParts(QString date) {
    // Expects the form DD.MM.YYYY, with the day at 0 and the month at 3: "00.05.1850" becomes "
    // .05.1850". Shorter texts pass unchanged.
    if (date.size() >= 10) {
        if (date.left(2) == QLatin1String("00"))
            date.replace(0, 2, QStringLiteral("  "));
        if (date.mid(3, 2) == QLatin1String("00"))
            date.replace(3, 2, QStringLiteral("  "));
    }
    return date;
}

// The date after the sign: after the first ">" when the sign stands before it.
QString dateAfterSign(const QString& text, QChar sign) {
    // In "a*b>c *01.02.1850" the first sign is at 1 and ">" at 3, so the search starts again from
    // 3 and finds the sign at 6. If no sign follows the ">", the result is empty.
    qsizetype at = text.indexOf(sign);
    const qsizetype gt = text.indexOf(u'>');
    if (at >= 0 && gt >= 0 && at < gt)
        at = text.indexOf(sign, gt);
    if (at < 0)
        return QString();
    const QString date = ScanDateAt(text, int(at) + 1);
    // A date without a year is of no use for an age, so year "0000" counts as no date.
    return date.mid(6, 4) == QLatin1String("0000") ? QString() : date;
}

// A person or union still waiting on the stack to become a node. Its parent is already in the node
// list, so parentNode is a valid index, or -1 for the root.
struct Entry {
    bool isUnion = false;
    // Counts from 0 at the root. A union carries the generation of its children, one more than the
    // person it hangs under.
    int generation = 0;
    int number = 0;        // person or union number
    int parentNode = -1;
    int marriages = 0;     // unions: the person's number of marriages
    QString sex;           // unions: the sex of the person whose union it is
};

// Holds the state of one build. Build does not empty stack_ or visited_ at its start, so a builder
// serves for one tree only. Two phrase contexts work side by side: c_ words the texts, filter_
// looks up stored surnames for the name-stem choice.
class TreeBuilder {
public:
    TreeBuilder(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
        : db_(db), options_(options), c_(db, options_), filterOptions_(db.options()), filter_(db, filterOptions_) {
        // The name-stem choice reads the stored surname, also of a person whose texts the
        // privacy filter holds back: a hidden child keeps its place in its stem.
        filterOptions_.override(familydb::options::oLeb, false);
        // Index codings and source notes off, the chart's signs: the texts are for a tree.
        options_.override(ro::mNamen, false);
        options_.override(ro::mOrte, false);
        options_.override(ro::mBerufe, false);
        options_.override(ro::QuGrp, 0);
        // This sign opens the text of each union whose kind is neither "U" nor "T"; see the end of
        // UnionNodeText.
        options_.override(mo::Zverh, QStringLiteral("oo"));
        options_.override(ro::Zbest, QStringLiteral("\\'87"));
    }

    // Taking an entry off the stack appends its node and pushes what hangs below it, so the list
    // is in display order and a parent stands before its children. Example: a root with unions 5
    // and 8, where union 5 has the childless children 11 and 12, gives root, 5, 11, 12, 8.
    TreeBuild Build(int root, int generations, int kind, int nodeLimit) {
        TreeBuild tree;
        tree.root = root;
        tree.kind = ((kind % 4) + 4) % 4;
        tree.generations = std::max(2, generations);
        tree.nodeLimit = std::clamp(nodeLimit, kTreeNodeLimitMin, kTreeNodeLimitMax);
        const int g = tree.generations;
        // An unknown root gives a tree without nodes, though root, kind and limits are filled in.
        if (!c_.childReads().Person(root).found)
            return tree;
        // Must be known before the first children are pushed, as the name-stem choice compares
        // each child with it.
        rootSurname_ = storedSurname(root);
        stack_.push_back({false, 0, root, -1, 0, QString()});
        // The size is tested before each entry is taken, and an entry adds at most one node, so
        // the list cannot exceed the limit.
        while (!stack_.empty() && tree.nodes.size() < tree.nodeLimit) {
            const Entry e = stack_.back();
            stack_.pop_back();
            TreeNode node;
            node.parent = e.parentNode;
            node.level = e.parentNode < 0 ? 0 : tree.nodes[e.parentNode].level + 1;
            if (!e.isUnion) {
                const familydb::ChildReads::PersonRow p = c_.childReads().Person(e.number);
                // An entry without a record is dropped without a node, and nothing below it is
                // followed.
                if (!p.found)
                    continue;
                node.pn = e.number;
                node.image = p.sex.trimmed().toLower() == QLatin1String("m") ? TreeImageMan : TreeImageWoman;
                node.text = PersonNodeText(e.generation, e.number);
                tree.nodes.append(node);
                tree.deepestLevel = std::max(tree.deepestLevel, node.level);
                // With g = 2 the root (generation 0) gets its unions, as 1 <= 1, and their
                // children are taken in generation 1. Those children get no unions, as 2 <= 1 is
                // false, which leaves two generations of persons.
                if (e.generation + 1 <= g - 1)
                    PushUnionEntries(e.generation + 1, int(tree.nodes.size()) - 1, p);
            } else {
                node.isUnion = true;
                node.en = e.number;
                node.image = TreeImageUnion;
                familydb::ChildReads::MarriageRow m;
                if (!c_.childReads().Marriage(e.number, m))
                    continue;
                // The last argument is an output: UnionNodeText stores the partner's number in
                // node.pn.
                node.text = UnionNodeText(e.number, e.sex, e.marriages, node.pn);
                tree.deepestLevel = std::max(tree.deepestLevel, node.level);
                // Since a union hands out its children only once, the walk also ends in data where
                // someone is their own descendant.
                if (visited_.contains(e.number)) {
                    // Two descendants married to each other: the union shows again, its
                    // children stay under its first place.
                    node.implex = true;
                    node.image = TreeImageUnionAgain;
                    node.text = kImplexMark + node.text;
                    tree.nodes.append(node);
                    continue;
                }
                tree.nodes.append(node);
                visited_.insert(e.number);
                if (e.generation <= g - 1)
                    PushChildEntries(e.generation, int(tree.nodes.size()) - 1, m, tree.kind);
            }
        }
        // Only the node limit can leave entries on the stack.
        tree.aborted = !stack_.empty();
        return tree;
    }

    // The generation number (none for -1), name and life data of a person.
    QString PersonNodeText(int generation, int pn) {
        // Moves the context to this person; the name and the life data below are read from it.
        c_.SetPerson(pn);
        QString s = generation >= 0 ? QString::number(generation + 1) + u' ' : QString();
        s += PersonNameText();
        // Without life data lifePhrases returns a lone blank, so the text is trimmed before the
        // test; otherwise a bare comma would follow the name.
        const QString dates = lifePhrases().trimmed();
        if (!dates.isEmpty())
            s += QStringLiteral(", ") + dates;
        return s;
    }

private:
    // The unions of a person that carry the children (mark "X"), pushed so that they come
    // off the stack in the order the marriage display shows them.
    void PushUnionEntries(int generation, int node, const familydb::ChildReads::PersonRow& p) {
        const QString sex = p.sex.trimmed().toLower();
        const QList<familydb::ChildReads::MarriageRow> rows = c_.childReads().Marriages(p.pn, sex);
        // Pushed from last to first because the stack reverses the order. The marriage count
        // handed on is that of all rows, also those without the mark: three marriages, two of them
        // marked, give two entries with the count 3.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            if (it->selected.trimmed().toUpper() == QLatin1String("X"))
                stack_.push_back({true, generation, it->en, node, int(rows.size()), sex});
    }

    // The children of exactly this couple that the tree kind lets in, eldest on top.
    void PushChildEntries(int generation, int node, const familydb::ChildReads::MarriageRow& m, int kind) {
        // Walked backwards so that the first child of the list comes off the stack first.
        const QList<int> kids = c_.childReads().Children(m.pnm, m.pnf, false);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            const familydb::ChildReads::PersonRow child = c_.childReads().Person(*it);
            if (!child.found)
                continue;
            const QString sex = child.sex.trimmed().toLower();
            bool take = true;
            // A child that is not taken is left out with all descendants reached through it. The
            // surnames must match exactly, including upper and lower case.
            if (kind == TreeNameStems) {
                take = storedSurname(*it) == rootSurname_;
            } else if (kind == TreeFatherStems) {
                // A child without a recorded sex fails this test and the one for mothers, so it
                // appears in neither kind of tree.
                take = sex.startsWith(u'm');
            } else if (kind == TreeMotherStems) {
                // Daughters are stored as "w" (imported data may say "f").
                take = sex.startsWith(u'f') || sex.startsWith(u'w');
            }
            if (take)
                stack_.push_back({false, generation, *it, node, 0, QString()});
        }
    }

    // The surname by the surname rule as stored, the privacy filter set aside for the look-up.
    QString storedSurname(int pn) {
        // The database itself gets the other options for the look-up, so they must be in place
        // before SetPerson. The guard puts the former ones back on every way out; otherwise the
        // database would keep pointing at a member of this builder.
        const familydb::OptionSource& before = db_.options();
        db_.setOptions(&filterOptions_);
        const auto restore = qScopeGuard([&] { db_.setOptions(&before); });
        filter_.SetPerson(pn);
        return ph::SurnameByRule(filter_);
    }

    // Surname, ", " and given names of the context's person; a married name without birth
    // name reads "NN.".
    QString PersonNameText() {
        // Reads the person last given to SetPerson. A suppressed person gets the substitute text,
        // any other invalid one an empty name.
        const ph::PersonData& p = c_.person();
        if (!p.valid)
            return p.suppressed ? plain(c_, c_.SuppressedPersonText()) : QString();
        return ph::MarriedNameRule(p.FName) + QStringLiteral(", ") + p.VName;
    }

    QString lifePhrases() {
        if (!c_.person().valid)
            return QString();
        return plain(c_, ph::BirthOrBaptismPhrase(c_)) + u' ' + plain(c_, ph::DeathOrBurialPhrase(c_));
    }

    // A column the table does not have reads as empty text.
    static QString field(db::Table& t, const QString& name) {
        return t.hasField(name) ? t.value(name).toString() : QString();
    }

    // The union worded from the side of the person whose union it is (sex, number of that
    // person's marriages): sign, ordinals, kind, date and place, the partner.
    QString UnionNodeText(int en, const QString& sex, int marriages, int& partner) {
        // Set first, so that the early return below also leaves a defined number.
        partner = 0;
        db::Table* e = c_.RunTable(t::Ehen);
        if (!e || !e->findKey({en}))
            return QString();
        // The row holds both spouses; the sex picks the partner's column and decides which
        // marriage number is the person's own. For a woman the partner is in PNM and her own
        // number in ENrF.
        const bool man = sex == QLatin1String("m");
        partner = e->value(man ? f::PNF : f::PNM).toInt();
        const int own = e->value(man ? f::ENrM : f::ENrF).toInt();
        const int other = e->value(man ? f::ENrF : f::ENrM).toInt();
        const QString kind = field(*e, f::MarriageKind).trimmed();
        const QString unionText = field(*e, f::Text);
        // Worded before SetPerson below moves the context on to the partner.
        QString phrase = plain(c_, ph::EventPhrase(c_, field(*e, f::Datum), field(*e, f::D), QString(),
                                               ph::DateFlagsOf(c_), field(*e, f::O), field(*e, f::Ort)));
        const QString with = c_.on(mo::mEmit) ? QStringLiteral(" mit ") : QStringLiteral("  ");
        // Without a partner number the text of the union stands in for the partner. That is why
        // only the other branch may add this text at the end.
        if (partner < 1) {
            partner = 0;
            if (!unionText.trimmed().isEmpty())
                phrase += with + UnionPartnerText(unionText);
        } else {
            c_.SetPerson(partner);
            phrase += with + PersonNameText();
            if (c_.number(mo::PartBox) > 0 && c_.person().valid)
                phrase += u' ' + lifePhrases();
            if (c_.on(mo::mEText) && !unionText.trimmed().isEmpty())
                phrase += QStringLiteral(". ") + unionText;
        }
        // A first marriage on both sides, with no further one, shows no numbers (1 * 1 is not
        // above 1). A woman's second marriage to a man in his first shows " 2/1".
        const QString numbers = marriages > 1 || own * other > 1
                                    ? u' ' + QString::number(own) + u'/' + QString::number(other)
                                    : QString();
        // "U" and "T" choose a sign of their own and are not printed; any other kind is printed
        // after the usual sign.
        const QString upper = kind.toUpper();
        QString s;
        if (upper == QLatin1String("U"))
            s = plain(c_, c_.text(mo::Zunehel)) + numbers + phrase + u'.';
        else if (upper == QLatin1String("T"))
            s = plain(c_, c_.text(mo::Zschei)) + numbers + phrase + u'.';
        else
            s = plain(c_, c_.text(mo::Zverh)) + numbers + (kind.isEmpty() ? QString() : u' ' + kind) + phrase + u'.';
        return s;
    }

    // The order of these members matters: options_ must stand before c_ and filterOptions_ before
    // filter_, since members are built in this order and each context receives its options.
    familydb::FamilyDatabase& db_;
    reports::ReportOptions options_;
    ph::PhraseContext c_;
    reports::ReportOptions filterOptions_;
    ph::PhraseContext filter_;
    std::vector<Entry> stack_;
    // Numbers of the unions whose children already have their place in the tree.
    QSet<int> visited_;
    QString rootSurname_;
};

}  // namespace

// Takes the dates out first, while the text is unchanged, and makes the signs readable afterwards.
QString UnionPartnerText(const QString& text) {
    QString s = text;
    const QString born = dateAfterSign(s, u'*');
    const QString died = dateAfterSign(s, u'+');
    // "+<.1900" becomes "+vor 1900": the two characters after the plus are replaced. The next step
    // does the same with the three characters of "<=.".
    const qsizetype before = s.indexOf(QStringLiteral("+<."));
    if (before >= 0)
        s.replace(before + 1, 2, QStringLiteral("vor "));
    const qsizetype beforeOrOn = s.indexOf(QStringLiteral("+<=."));
    if (beforeOrOn >= 0)
        s.replace(beforeOrOn + 1, 3, QStringLiteral("vor "));
    // An age needs both dates; with one missing, nothing is added.
    if (!born.isEmpty() && !died.isEmpty()) {
        const QString span = AgeBetween(blankMissingParts(born), blankMissingParts(died), true).trimmed();
        if (!span.isEmpty())
            s += QStringLiteral(", ") + span;
    }
    // Must stay last, as the steps above look for the plain "+".
    s.replace(u'+', QChar(0x2020));
    return s;
}

// Brings any kind into 0 to 3 itself; TreeCaption can do without, because Build has stored the
// kind that way.
QString TreeTitle(int kind, const QString& ruleName, int generations) {
    return kindTitle(((kind % 4) + 4) % 4, ruleName) + QStringLiteral(", max. ") + QString::number(generations) +
           QStringLiteral(" Generationen");
}

// Puts the generations reached beside those allowed, such as "3 (max. 4) Generationen, 25 Knoten".
QString TreeCaption(const TreeBuild& tree, const QString& ruleName) {
    QString s = kindTitle(tree.kind, ruleName) + QStringLiteral(", ") + QString::number(tree.generationsShown()) +
                QStringLiteral(" (max. ") + QString::number(tree.generations) + QStringLiteral(") Generationen, ") +
                QString::number(tree.nodes.size()) + QStringLiteral(" Knoten");
    if (tree.aborted)
        s += QStringLiteral(", abgebrochen");
    return s;
}

QString TreeAbortMessage(const TreeBuild& tree) {
    return QStringLiteral("Abgebrochen bei ") + QString::number(tree.nodes.size()) + QStringLiteral(" Knoten, ") +
           QString::number(tree.generationsShown()) + QStringLiteral(" Generationen");
}

// Zero or a negative number means the default; other values are moved into the permitted range.
// Build clamps again, for callers that pass a limit of their own.
int TreeNodeLimit(const familydb::OptionSource& options) {
    const int n = options.number(kTreeNodeLimitOption);
    return n <= 0 ? kTreeNodeLimitDefault : std::clamp(n, kTreeNodeLimitMin, kTreeNodeLimitMax);
}

TreeBuild BuildDescendantTree(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int root,
                              int generations, int kind, int nodeLimit) {
    TreeBuilder builder(db, options);
    return builder.Build(root, generations, kind, nodeLimit);
}

QString TreeRootText(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn) {
    TreeBuilder builder(db, options);
    // Generation -1 leaves out the leading number; 0 would put "1 " before the name.
    return builder.PersonNodeText(-1, pn);
}

}  // namespace search
