// The charts of a site: the diagram menu's chart entries (the proband's ancestor and
// descendant charts, the place changes, the descent lines of a chosen table) and the chart
// sets with their index pages. Charts are drawn by the chart module with the settings'
// Graphviz program into the html folder; a missing program is reported, never a crash, and
// an index page the menu links is written even when no chart of its set could be drawn.

#include "charts/ancestortableset.h"
#include "charts/descendantsets.h"
#include "charts/graphrender.h"
#include "common/fileservices.h"
#include "common/namekeys.h"
#include "familydb/familydatabase.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siteoptions.h"
#include "html/siterun.h"
#include "html/treeoptions.h"
#include "html/treesets.h"
#include "platform/interaction/interaction.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace html {

namespace {

// With frames the link opens the stem's "frames.htm" in the window named "left"; without them it
// opens the plain page: "atgindex" becomes "atgindexframes.htm" or "atgindex.htm". The title goes
// into the markup unchanged, so a caller escapes it first or passes a fixed text that needs no
// escaping. The stems of the chart sets must match those given to writeSetIndexPage in
// WriteGraphicSets, or the menu links to a page that does not exist.
QString graphicSetsMenuLine(bool frames, const QString& stem, const QString& title) {
    return frames ? QStringLiteral("<div class=\"menu_m\"><a href=\"") + stem + QStringLiteral("frames.htm\" target=\"left\">") +
                        title + QStringLiteral("</a></div>")
                  : QStringLiteral("<div class=\"menu_m\"><a href=\"") + stem + QStringLiteral(".htm\">") + title +
                        QStringLiteral("</a></div>");
}

const QString kGraphicSetsRule = QStringLiteral("<hr>");
// Opens a paragraph that each heading below closes itself with "</p>" as a separate list entry.
const QString kGraphicSetsPara = QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">");

}  // namespace

// Appends to the caller's menu lines in display order and draws the proband's single charts on the
// way, so a link to such a chart stands in the menu only after its file exists. The sets are
// treated differently: their entries are linked without drawing anything here, and
// WriteGraphicSets later writes their index pages under the same run kind and setting. A condition
// changed in one of the two methods has to be changed in the other.
void TreeSetRun::diagramMenuChartLines(exchange::CommandRunner& runner, QStringList& lines, int& count) {
    const RunKindFlags kinds = MakeRunKindFlags(req_.runType);
    const bool frames = on(siteopt::mFrames);
    // Keeps three things in step: the menu line, the list of titles, which gains a trailing ", "
    // with each entry, and the caller's count. Headings and rules go straight into the lines and
    // are not counted.
    const auto entry = [&](const QString& line, const QString& title) {
        lines << line;
        titles_ += title + QStringLiteral(", ");
        ++count;
    };
    // The table sets: one entry each, its title by the number of the table's persons.
    if (kinds.tableSets && (on(siteopt::mAT3) || on(siteopt::mAB3) || on(siteopt::mNFB3))) {
        lines << kGraphicSetsRule << kGraphicSetsPara << QStringLiteral("<i class=\"spec\">Weitere Tafeln, Bäume:</i>")
              << QStringLiteral("</p>");
        const auto set = [&](const QString& id, const QString& table, const QString& one, const QString& more,
                             const QString& stem) {
            if (!on(id))
                return;
            // Only a table with exactly one person gets the singular title; an empty table gets
            // the plural, like one with several.
            const QString title = sourceTablePersons(req_.window.text(table)).size() == 1 ? one : more;
            entry(graphicSetsMenuLine(frames, stem, EscapeText(title)), title);
        };
        set(siteopt::mAT3, treeopt::ATbaumTab, QStringLiteral("Ahnentafel"), QStringLiteral("Ahnentafeln"),
            QStringLiteral("attindex"));
        set(siteopt::mAB3, treeopt::ATbaumTab, QStringLiteral("Ahnenbaum"), QStringLiteral("Ahnenbäume"),
            QStringLiteral("atbtindex"));
        set(siteopt::mNFB3, treeopt::NFbaumTab, QStringLiteral("Nachfahrenbaum"), QStringLiteral("Nachfahrenbäume"),
            QStringLiteral("nfbtindex"));
    }
    // The proband's charts, drawn now.
    const bool proband = req_.probandPN > 0 && entries_->visible(req_.probandPN);
    // The single charts need a proband with a positive number who passes the visibility check. The
    // set entries further down test the run kind and the setting alone, because their index page
    // is written even without charts.
    const bool ancestors = kinds.ancestorSets && proband;
    const bool descendants = kinds.descendantSets && proband;
    // The heading also covers the two set entries mAT2graf and mNF2graf, which do not depend on a
    // visible proband, so the proband is not part of this condition.
    if ((kinds.ancestorSets && (on(siteopt::mAT1graf) || on(siteopt::mAT2graf) || on(siteopt::mMigrAT))) ||
        (kinds.descendantSets && (on(siteopt::mNF1graf) || on(siteopt::mNF2graf))))
        lines << kGraphicSetsRule << kGraphicSetsPara << QStringLiteral("<i class=\"spec\">Grafiken (Proband):</i>")
              << QStringLiteral("</p>");
    // The request is taken by value, so drawing leaves the caller's copy as it was. An empty file
    // name from drawChart means nothing was drawn: no entry is added and the result is false. The
    // caption is the link text, while the title goes into the list of titles; the two differ for
    // the descendant chart, whose title adds "(Proband)".
    const auto chart = [&](charts::ChartRequest c, const QString& base, const QString& caption, const QString& title) {
        const QString file = drawChart(runner, c, base, title);
        if (file.isEmpty())
            return false;
        entry(QStringLiteral("<a href=\"") + EscapeAttribute(file) + QStringLiteral("\">") + EscapeText(caption) +
                  QStringLiteral("</a><br>"),
              title);
        return true;
    };
    // One request serves the proband's charts in turn: person and Kekule number stay, while tag
    // and generations are set again before each drawing. A new chart that reuses it must set both,
    // or it inherits those of the chart before.
    charts::ChartRequest c;
    c.pn = req_.probandPN;
    c.k = req_.probandKek;
    // Limits the setting to 3 to 9 generations: 0 becomes 3, 12 becomes 9. The ancestor chart and
    // the chart of place changes share this depth.
    const int ancestorDepth = std::clamp(req_.window.number(treeopt::ATgrCtr), 3, 9);
    if (ancestors && on(siteopt::mAT1graf)) {
        status(QStringLiteral("AhnenTafelGrafik (Proband) wird erstellt"));
        c.tag = 10;
        c.generations = ancestorDepth;
        chart(c, QStringLiteral("Ahnentafel"), QStringLiteral("Ahnentafelgrafik"), QStringLiteral("Ahnentafelgrafik"));
    }
    if (kinds.ancestorSets && on(siteopt::mAT2graf))
        entry(graphicSetsMenuLine(frames, QStringLiteral("atgindex"), QStringLiteral("Ahnentafelgrafiken")),
              QStringLiteral("Ahnentafelgrafiken"));
    if (ancestors && on(siteopt::mMigrAT)) {
        status(QStringLiteral("OrtswechselGrafik wird erstellt"));
        c.tag = 61;  // the places of the ancestors
        c.generations = ancestorDepth;
        chart(c, QStringLiteral("Ortswechsel_in_Ahnentafel"), QStringLiteral("Ortswechsel in der Ahnentafel"),
              QStringLiteral("Ortswechsel in der Ahnentafel"));
    }
    if (kinds.tableSets && (on(siteopt::mALgraf) || on(siteopt::mMigrAL))) {
        const QString table = req_.window.text(treeopt::ALgrafTab);
        // An empty or missing table path skips the chart silently, without a menu entry or a
        // reported problem.
        if (on(siteopt::mALgraf) && QFileInfo(table).isFile()) {
            status(QStringLiteral("AbstammungslinienGrafik wird erstellt"));
            // A fresh request, not a copy of the proband's: this chart is defined by the table
            // alone.
            charts::ChartRequest lines54;
            lines54.tag = 54;  // descent lines of a table's persons
            lines54.sourceTable = table;
            chart(lines54, QStringLiteral("Abstammungslinien"), QStringLiteral("Abstammungslinien"),
                  QStringLiteral("Abstammungslinien"));
        }
        if (on(siteopt::mMigrAL) && QFileInfo(table).isFile()) {
            status(QStringLiteral("OrtswechselGrafik in Abstammungslinien wird erstellt"));
            // A copy, so that the proband's number and Kekule number go along while the tag, depth
            // and table set here do not reach the descendant chart that reuses the original below.
            charts::ChartRequest migr = c;
            migr.tag = 65;  // the places along the descent lines of a table's persons
            migr.generations = 9;
            migr.sourceTable = table;
            // The empty line is added only when the chart was drawn; it is not an entry and does
            // not change the count.
            if (chart(migr, QStringLiteral("Ortswechsel_in_Abstammungslinien"),
                      QStringLiteral("Ortswechsel in den Abstammungslinien"),
                      QStringLiteral("Ortswechsel in den Abstammungslinien")))
                lines << QString();
        }
    }
    if (descendants && on(siteopt::mNF1graf)) {
        status(QStringLiteral("NachfahrenTafelGrafik (Proband) wird erstellt"));
        // The kind selects one of four neighbouring tags: kind 0 gives 20, kind 3 gives 23. The
        // clamp keeps a value outside that range from reaching the tag of some other chart.
        c.tag = 20 + std::clamp(req_.descendantKind, 0, 3);
        // The lower limit is 2 here, not 3 as for the ancestor charts.
        c.generations = std::clamp(req_.window.number(treeopt::NFgrCtr), 2, 9);
        chart(c, QStringLiteral("Nachfahrentafel"), QStringLiteral("Nachfahrentafelgrafik"),
              QStringLiteral("Nachfahrentafelgrafik (Proband)"));
    }
    if (kinds.descendantSets && on(siteopt::mNF2graf))
        entry(graphicSetsMenuLine(frames, QStringLiteral("nfgsindex"), QStringLiteral("Nachfahrentafelgrafiken")),
              QStringLiteral("Nachfahrentafelgrafiken"));
    // The chart sets by table and the charts of a folder.
    if (kinds.tableSets && (on(siteopt::mAT3graf) || on(siteopt::mNF3graf) || on(siteopt::mGrafVerz))) {
        lines << kGraphicSetsRule << kGraphicSetsPara << QStringLiteral("<i class=\"spec\">Weitere Grafiken:</i>")
              << QStringLiteral("</p>");
        if (on(siteopt::mAT3graf)) {
            // As with the table sets above, one person gives the singular and none or several the
            // plural. Both texts are fixed and free of markup characters, so they are passed on
            // unescaped.
            const QString title = sourceTablePersons(req_.window.text(treeopt::ATgrafTab)).size() == 1
                                      ? QStringLiteral("Ahnentafelgrafik")
                                      : QStringLiteral("Ahnentafelgrafiken");
            entry(graphicSetsMenuLine(frames, QStringLiteral("atgtindex"), title), title);
        }
        if (on(siteopt::mNF3graf)) {
            const QString title = sourceTablePersons(req_.window.text(treeopt::NFgrafTab)).size() == 1
                                      ? QStringLiteral("Nachfahrengrafik")
                                      : QStringLiteral("Nachfahrengrafiken");
            entry(graphicSetsMenuLine(frames, QStringLiteral("nfgtindex"), title), title);
        }
        if (on(siteopt::mGrafVerz))
            entry(graphicSetsMenuLine(frames, QStringLiteral("vgtindex"), QStringLiteral("Sondergrafiken")),
                  QStringLiteral("Sondergrafiken"));
    }
}

// Runs through up to five sets in a fixed order. Each collects rows of person, two name texts and
// file, and then writes its index page outside the test for drawable charts, so the stem linked by
// diagramMenuChartLines exists even with no rows. A chart that could not be drawn leaves no row.
void TreeSetRun::WriteGraphicSets(exchange::CommandRunner& runner) {
    const RunKindFlags kinds = MakeRunKindFlags(req_.runType);
    const bool ancestorSet = kinds.ancestorSets && on(siteopt::mAT2graf);
    const bool descendantSet = kinds.descendantSets && on(siteopt::mNF2graf);
    const bool ancestorTable = kinds.tableSets && on(siteopt::mAT3graf);
    const bool descendantTable = kinds.tableSets && on(siteopt::mNF3graf);
    const bool folder = kinds.tableSets && on(siteopt::mGrafVerz);
    if (!ancestorSet && !descendantSet && !ancestorTable && !descendantTable && !folder)
        return;
    // The layout program is looked for once: without it no chart is tried (one message, not
    // one per chart) and the index pages are written empty.
    bool drawable = true;
    // The folder set copies finished files and needs no layout program, so a run with that set
    // alone does not look for one and shows no message.
    if (ancestorSet || descendantSet || ancestorTable || descendantTable) {
        // The chosen layout decides which program is needed, both for the search and for the name
        // in the message.
        const int layout = options_.number(charts::graphoptions::GrafArt);
        if (charts::ResolveLayoutProgram(options_.text(charts::graphoptions::Dot_prg), layout).isEmpty()) {
            drawable = false;
            const QString message = charts::GraphicsPathMissingText(charts::LayoutProgramName(layout));
            problems_ << QStringLiteral("WriteGraphicSets: ") + message;
            ui::interaction().showMessage(2, message);
        }
    }
    const int gen = genCtr();
    // Clamped once for both uses: the tag 20 + kind of the descendant charts and the plan of the
    // descendant set.
    const int kind = std::clamp(req_.descendantKind, 0, 3);
    // A negative result of the lookup is raised to 0, so no negative Kekule number gets into a
    // request.
    const auto kekOf = [this](int pn) { return std::max(db_.PNToKek(pn), 0.0); };
    // 1. The proband's ancestor charts: a first chart of d generations, then charts of nine.
    if (ancestorSet) {
        status(QStringLiteral("AhnenTafelGrafikSatz wird erstellt"));
        QList<SetIndexRow> rows;
        // Equal to gen - 8 * (gen / 9): what remains for the first chart when each following chart
        // of nine generations begins on the last generation of the one before and so adds eight.
        // For gen 12 this gives 3 + 1 = 4, and 4 + 8 = 12; for gen 20 it gives 2 + 2 = 4, and 4 +
        // 8 + 8 = 20.
        int d = gen % 9 + gen / 9;
        // For gen 9 the formula gives 0 + 1 = 1, although a single full chart covers all nine
        // generations. This test must stay before the clamp, which would turn the 1 into 3.
        if (d == 1)
            d = 9;
        // Small remainders are raised: gen 18 gives 0 + 2 = 2 and becomes 3. Large ones are cut:
        // gen 26 gives 8 + 2 = 10 and becomes 9.
        d = std::clamp(d, 3, 9);
        if (drawable && req_.probandPN > 0 && entries_->visible(req_.probandPN)) {
            charts::AncestorTableSetPlan plan(db_);
            charts::AncestorTableSetPlan::SitePlanRequest p;
            p.startPN = req_.probandPN;
            // Without a positive Kekule number the proband counts as number 1, the root of the
            // numbering.
            p.k0 = req_.probandKek > 0 ? req_.probandKek : 1;
            // The span counts steps between generations, not generations: gen 12 is 11 steps above
            // the start person.
            p.span = gen - 1;
            p.block = 9;
            p.firstBlock = d;
            p.minDepth = 2;
            p.allPersons = true;
            p.inSet = [this](int pn) { return entries_->visible(pn); };
            // Filled only when the plan could be built, and then only with visible start persons.
            // If it stays empty, no chart is drawn and the index page is written without rows.
            std::vector<charts::PlannedTable> pages;
            if (plan.BuildAncestorTableSet(p))
                for (const charts::PlannedTable& t : plan.pages())
                    if (entries_->visible(t.pn))
                        pages.push_back(t);
            const int n = static_cast<int>(pages.size());
            status(QStringLiteral("ATGrafikSatzSeiten werden erstellt"), std::max(n, 10));
            // The generation just past the end of the whole set, counted from the first page's own
            // generation. The check for n protects the access to the first page of an empty list.
            const int t = n > 0 ? static_cast<int>(db_.Gen(pages.front().kek)) + gen : 0;
            for (int i = 0; i < n; ++i) {
                const charts::PlannedTable& page = pages[static_cast<size_t>(i)];
                status(QStringLiteral("AhnenTafelGrafik %1 von %2 wird erstellt").arg(i + 1).arg(n));
                charts::ChartRequest c;
                c.tag = 10;
                c.pn = page.pn;
                c.k = page.kek;
                // The first chart gets the computed depth d. A later one gets the generations left
                // from its start person, at most nine: with gen 12, a page three generations above
                // the first has 12 - 3 = 9 left; with gen 20 the same page has 17 left and is cut
                // to 9. The lower limit keeps at least one generation.
                c.generations = i == 0 ? d : std::clamp(t - static_cast<int>(db_.Gen(page.kek)), 1, 9);
                const QString file =
                    drawChart(runner, c, QStringLiteral("at_p") + QString::number(page.pn), QStringLiteral("Ahnentafelgrafik"));
                if (!file.isEmpty()) {
                    const QString name = kekuleEntryName(page.pn, page.kek);
                    rows.append({page.pn, name, rows.isEmpty() ? QStringLiteral("Probandenstamm: ") + name : name, file});
                }
                if (onStep)
                    onStep();
            }
        }
        writeSetIndexPage(QStringLiteral("atgindex"), QStringLiteral("Ahnentafelgrafik"), rows, true, true);
    }
    // 2. The descendant charts: with one proband a set of charts of seven generations, with
    // several one chart each.
    if (descendantSet) {
        status(QStringLiteral("NachfahrenGrafiken_A werden erstellt"));
        QList<SetIndexRow> rows;
        // Filtered before counting, because the number of visible probands chooses the way below:
        // one gives a planned set, several give one chart each, and none runs an empty loop and
        // leaves an empty index.
        QList<int> probands;
        for (const int pn : req_.descendantProbands)
            if (entries_->visible(pn))
                probands << pn;
        if (drawable && probands.size() == 1) {
            charts::DescendantTreeSet plan(db_, options_);
            // The last argument is the depth of a single chart and must agree with the 7
            // generations requested per page below; gen is the depth of the whole set.
            plan.BuildDescendantTreeSet(probands.first(), gen, kind, 7);
            const std::vector<charts::DescendantSetPage> pages = plan.pages();
            for (size_t j = 0; j < pages.size(); ++j) {
                const int pn = pages[j].pn;
                status(QStringLiteral("NachfahrenGrafik_A %1 von %2 wird erstellt").arg(j + 1).arg(pages.size()));
                charts::ChartRequest c;
                c.tag = 20 + kind;
                c.pn = pn;
                c.generations = 7;
                c.k = kekOf(pn);
                const QString file =
                    drawChart(runner, c, QStringLiteral("nf_p") + QString::number(pn), QStringLiteral("Nachfahrengrafik"));
                if (file.isEmpty())
                    continue;
                // With two or more pages the first one is listed twice, both rows leading to the
                // same file: once under "Probandenstamm" and once under the proband's own surname.
                // A set of one page gets the ordinary single row.
                if (j == 0 && pages.size() >= 2) {
                    // The first name text begins with a space, which comes before letters in
                    // character order; the displayed text after it has no such space.
                    rows.append({pn, QStringLiteral(" Probandenstamm: ") + surnameEntryName(pn),
                                 QStringLiteral("Probandenstamm: ") + entryDisplay(pn), file});
                    rows.append({pn, StripNameParticle(entries_->SurnameByRule(pn)) + QStringLiteral(" (Probandenstamm) !"),
                                 entryDisplay(pn) + QStringLiteral(" (Probandenstamm)"), file});
                } else {
                    rows.append({pn, surnameEntryName(pn), entryDisplay(pn), file});
                }
                if (onStep)
                    onStep();
            }
        } else if (drawable) {
            for (int i = 0; i < probands.size(); ++i) {
                const int pn = probands.at(i);
                status(QStringLiteral("NachfahrenGrafik_B %1 von %2 wird erstellt").arg(i + 1).arg(probands.size()));
                charts::ChartRequest c;
                c.tag = 20 + kind;
                c.pn = pn;
                // Here the one chart per proband has to carry the full depth, unlike the pages of
                // seven generations in the planned set.
                c.generations = gen;
                c.k = kekOf(pn);
                const QString file =
                    drawChart(runner, c, QStringLiteral("nf_p") + QString::number(pn), QStringLiteral("Nachfahrengrafik"));
                if (!file.isEmpty())
                    rows.append({pn, surnameEntryName(pn), entryDisplay(pn), file});
                if (onStep)
                    onStep();
            }
        }
        writeSetIndexPage(QStringLiteral("nfgsindex"), QStringLiteral("Nachfahrengrafik"), rows, false,
                          probands.size() == 1);
    }
    // 3, 4. A chart for every person of a chosen table.
    const auto tableCharts = [&](const QString& table, const QString& statusText, const QString& each, int tag,
                                 int generations, const QString& prefix, const QString& stem, const QString& title) {
        const QList<int> persons = sourceTablePersons(req_.window.text(table));
        const int n = static_cast<int>(persons.size());
        status(statusText, std::max(n, 10));
        QList<SetIndexRow> rows;
        // The missing program is tested in the loop condition, not before the call, so that the
        // index page after the loop is still written.
        for (int i = 0; drawable && i < n; ++i) {
            const int pn = persons.at(i);
            status(each.arg(i + 1).arg(n));
            charts::ChartRequest c;
            c.tag = tag;
            c.pn = pn;
            c.generations = generations;
            c.k = kekOf(pn);
            const QString file = drawChart(runner, c, prefix + QString::number(pn), title);
            if (!file.isEmpty())
                rows.append({pn, surnameEntryName(pn), entryDisplay(pn), file});
            if (onStep)
                onStep();
        }
        writeSetIndexPage(stem, title, rows, false, false);
    };
    // The prefix "nft_p" keeps these files apart from the "nf_p" files of the probands' set, so a
    // person who is in both does not have one chart overwritten by the other. "att_p" and "at_p"
    // do the same for the ancestor charts below.
    if (descendantTable)
        tableCharts(treeopt::NFgrafTab, QStringLiteral("DiagrammSeiten nach Tabelle werden erstellt"),
                    QStringLiteral("NachfahrenGrafik nach Tabelle %1 von %2 wird erstellt"), 20 + kind, gen,
                    QStringLiteral("nft_p"), QStringLiteral("nfgtindex"), QStringLiteral("Nachfahrengrafik"));
    // These charts have a fixed depth of nine generations; the depth gen applies only to the
    // descendant charts by table.
    if (ancestorTable)
        tableCharts(treeopt::ATgrafTab, QStringLiteral("ATGrafikSeiten nach Tabelle werden erstellt"),
                    QStringLiteral("AhnenTafelGrafik nach Tabelle %1 von %2 wird erstellt"), 10, 9,
                    QStringLiteral("att_p"), QStringLiteral("atgtindex"), QStringLiteral("Ahnentafelgrafik"));
    // 5. The charts of a folder, copied in with an "s" before their (safe) names.
    if (folder) {
        status(QStringLiteral("Sondergrafiken werden ermittelt"));
        QStringList files;
        QStringList names;
        QString source = req_.window.text(treeopt::GrafVerz);
        // File names are appended directly to the folder, so the slash has to be there. An empty
        // setting stays empty, as adding a slash would turn it into the root directory.
        if (!source.isEmpty() && !source.endsWith(u'/'))
            source += u'/';
        QList<SetIndexRow> rows;
        // Fills the two lists, matched by index: files and the persons shown in them. With no
        // folder set, or a path that is not a folder, both stay empty and the index page has no
        // rows.
        if (!source.isEmpty() && QFileInfo(source).isDir())
            ListGraphPersons(source, files, names);
        for (int i = 0; i < files.size(); ++i) {
            const QString name = QFileInfo(files.at(i)).fileName();
            const QString target = QStringLiteral("s") + SafeFileName(name);
            // QFile::copy does not overwrite an existing file but fails, so the copy of an earlier
            // run has to go first.
            QFile::remove(frame_.folders().html + target);
            if (!QFile::copy(source + name, frame_.folders().html + target)) {
                problems_ << QStringLiteral("Sondergrafik ") + name + QStringLiteral(" konnte nicht kopiert werden");
                // A file that could not be copied gets no row and does not count as written; the
                // remaining files are still processed.
                continue;
            }
            written_ << frame_.folders().html + target;
            // Falls back to the file name when the list of persons is shorter than the list of
            // files.
            const QString persons = i < names.size() ? names.at(i) : name;
            // These rows stand for files, not persons, so the number is 0, -1, -2 and so on, which
            // cannot meet a positive person number. The first text stays plain, while the
            // displayed one is escaped because it comes from outside the program.
            rows.append({-i, persons, EscapeText(persons), target});
        }
        writeSetIndexPage(QStringLiteral("vgtindex"), QStringLiteral("Sondergrafik"), rows, false, false);
    }
}

}  // namespace html
