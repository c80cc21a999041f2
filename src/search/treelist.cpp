/*
 * Turns a finished descendant tree into RTF paragraphs and writes them through the report output.
 * WriteTreeList opens the report, then writes heading, summary and the lines from TreeListLines,
 * which relies on the nodes being in tree order with matching levels. TreeListLines carries one
 * string of vertical bars from node to node, two characters per depth, and hands each prefix to
 * ColourChartBars. Node texts use a character set without conversions, prefixes the full one.
 */
#include "search/treelist.h"

#include "lookup/reportlookup.h"
#include "reports/output/reportoutput.h"

#include <QScopeGuard>

#include <vector>

namespace search {

namespace {

// Indexed by depth modulo 4. Each entry opens an RTF group that must be closed by one brace after
// the character.
const char* const kColourGroups[] = {"{", "{\\cf2 ", "{\\cf6 ", "{\\cf11 "};

// Texts keep their characters: only the branch and bar prefixes are drawn as lines, so a
// bracket or a "%" of a name or place stays what it is.
settings::ChartLineCharSet textChars(const settings::ChartLineCharSet& chars) {
    settings::ChartLineCharSet s = chars;
    s.converted.clear();
    return s;
}

}  // namespace

QString ColourChartBars(const QString& text, QChar branch, bool colour, const settings::ChartLineCharSet& chars) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QString drawn = settings::ChartLineToRtf(QString(c), chars);
        // Half the index is the depth: a bar at index 6 takes group 3, one at index 8 wraps to the
        // plain group 0.
        if (colour && (c == u'|' || c == branch) && c != u' ') {
            // The bar of depth L stands at index 2L, under the branches of that depth.
            out += QLatin1String(kColourGroups[(i / 2) % 4]) + drawn + u'}';
        } else {
            out += drawn;
        }
    }
    return out;
}

QString TreeListSummary(const TreeBuild& tree) {
    static const char* const kinds[] = {"Alle", "Nur Namensstämme", "Nur VaterStämme", "Nur MutterStämme"};
    // The double modulo keeps the index within 0 to 3 for a negative kind too: -1 gives 3, 5 gives
    // 1.
    return QString::fromUtf8(kinds[((tree.kind % 4) + 4) % 4]) + QStringLiteral(", ") +
           QString::number(tree.generationsShown()) + QStringLiteral(" (max. ") + QString::number(tree.generations) +
           QStringLiteral(") Generationen, ") + QString::number(tree.nodes.size()) + QStringLiteral(" Knoten");
}

QStringList TreeListLines(const TreeBuild& tree, const QList<bool>& expanded, bool colour,
                          const settings::ChartLineCharSet& chars) {
    const qsizetype n = tree.nodes.size();
    std::vector<bool> hasChildren(size_t(n), false);
    std::vector<bool> hasNextSibling(size_t(n), false);
    {
        // The last child seen so far for each parent; slot 0 serves the root's parent -1. If nodes
        // 1 and 5 share parent 0, slot 1 still holds 1 when node 5 arrives, so node 1 gets its
        // next-sibling flag.
        std::vector<qsizetype> lastChild(size_t(n) + 1, -1);  // by parent + 1
        for (qsizetype i = 0; i < n; ++i) {
            const int p = tree.nodes[i].parent;
            if (p >= 0 && p < n)
                hasChildren[size_t(p)] = true;
            qsizetype& last = lastChild[size_t(p + 1)];
            if (last >= 0)
                hasNextSibling[size_t(last)] = true;
            last = i;
        }
    }
    const auto isExpanded = [&](qsizetype i) { return i >= expanded.size() || expanded[i]; };

    QStringList lines;
    // State carried through the whole walk: index 2L holds a bar while siblings at depth L are
    // still to come.
    QString bars(64, u' ');
    const auto ensure = [&](qsizetype size) {
        if (bars.size() < size)
            bars += QString(size - bars.size(), u' ');
    };
    for (qsizetype i = 0; i < n;) {
        const TreeNode& node = tree.nodes[i];
        const int level = node.level;
        // The highest index written for a node is 2 * level + 2, the bar of its children. Level 31
        // needs 65 characters and is the first to outgrow the initial 64.
        ensure(2 * level + 3);
        const bool collapsed = hasChildren[size_t(i)] && !isExpanded(i);
        QChar branch = QChar(settings::kChartDash);
        if (level > 0) {
            if (hasNextSibling[size_t(i)]) {
                branch = chars.junctionRight;
            } else {
                branch = chars.cornerUpRight;
                // The last sibling ends the bar of its depth before any line is built, so neither
                // its bar line nor its subtree shows it.
                bars[2 * level] = u' ';
            }
        }
        if (collapsed)
            branch = u'+';
        const QString connector = i == 0 ? (collapsed ? QStringLiteral("+ ") : QStringLiteral("  "))
                                         : QString(branch) + QChar(settings::kChartDash);
        QString open = QStringLiteral("{");
        if (colour && node.image == TreeImageWoman)
            open = QStringLiteral("{\\cf6 ");
        else if (colour && node.image == TreeImageMan)
            open = QStringLiteral("{\\cf2 ");
        // A first word starting with a digit is set bold outside the node's colour group; the rest
        // keeps its leading blank, so "12 Anna" splits into "12" and " Anna".
        QString text = node.text;
        QString number;
        const qsizetype blank = text.indexOf(u' ');
        const QString word = blank < 0 ? text : text.left(blank);
        if (!word.isEmpty() && word[0].isDigit()) {
            number = QStringLiteral("{\\b ") + word + u'}';
            text = text.mid(word.size());
        }
        lines << ColourChartBars(bars.left(2 * level) + connector, branch, colour, chars) + number + open +
                     settings::ChartLineToRtf(text, textChars(chars)) + QStringLiteral("}\\par ");
        // Set between the node's own line and its bar line, so the bar begins directly below the
        // node. A collapsed node starts none, as its children are skipped.
        if (hasChildren[size_t(i)] && !collapsed)
            bars[2 * level + 2] = u'|';
        QString barLine = bars;
        while (barLine.endsWith(u' '))
            barLine.chop(1);
        lines << ColourChartBars(barLine, branch, colour, chars) + QStringLiteral("\\par ");
        if (!collapsed) {
            ++i;
        } else {
            // In tree order a subtree is the run of deeper levels behind its node: with levels 1,
            // 2, 3, 1, collapsing the first continues at the fourth.
            qsizetype j = i + 1;
            while (j < n && tree.nodes[j].level > level)
                ++j;
            i = j;
        }
    }
    return lines;
}

bool WriteTreeList(reports::ReportOutput& out, const TreeBuild& tree, const QList<bool>& expanded, bool colour,
                   const QString& title, const QString& rootText, int chartFontSet) {
    out.OpenReportFile(title, kTreeListReportKind);
    if (out.OpenReportKind() != kTreeListReportKind)
        return false;
    // Source notes are not inserted into the list; the user's choice comes back at the end.
    reports::ReportOptions& options = out.options();
    // Read before the override below replaces it: the guard needs to know whether to put an
    // earlier value back or to drop the override altogether.
    const bool overridden = options.isOverridden(lookup::options::mDOC);
    const QVariant before = options.overrideValue(lookup::options::mDOC);
    options.override(lookup::options::mDOC, false);
    const auto restore = qScopeGuard([&] {
        if (overridden)
            options.override(lookup::options::mDOC, before);
        else
            options.restore(lookup::options::mDOC);
    });
    const QString font = settings::ChartLineFontPrefix(chartFontSet);
    const settings::ChartLineCharSet chars = settings::ChartLineCharsFor(chartFontSet);
    out.writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\b Stammbaum-Liste:  }") +
                  settings::ChartLineToRtf(rootText, textChars(chars)) + QStringLiteral("\\par \\par "));
    out.writeLine(settings::ChartLineToRtf(TreeListSummary(tree), textChars(chars)) +
                  QStringLiteral("\\par \\par "));
    // Negative line spacing is exact in RTF and counted in twips, so each list line is 7 points
    // high.
    out.writeLine(QStringLiteral("\\pard \\sl-140\\slmult0 ") + font);
    for (const QString& line : TreeListLines(tree, expanded, colour, chars))
        out.writeLine(line);
    out.writeLine(QStringLiteral("\\pard "));
    out.CloseReportFile(true);
    return true;
}

}  // namespace search
