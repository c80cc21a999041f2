/*
 * Turns the rows of a descendant help table into one graph per stem, ties the graphs together with
 * pointer nodes and has each one laid out as a picture. RunDescendantChartSet settles founders and
 * layout program, builds the help table as a scratch file and copies its rows to memory;
 * BuildDescendantChartSet makes the graphs from these, and each graph is then written, drawn and
 * titled in stem order. The rows must arrive grouped by stem, because a change of stem number
 * closes one chart and opens the next. The steps share the database's current person and move it.
 */
#include "charts/chartset.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lists/ancestorlist.h"
#include "lists/descendanthelp.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "search/resulttables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTime>

namespace charts {

namespace f = familydb::fields;
namespace go = graphoptions;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// The stem of a help-table gen: a single founder's rows carry no block number.
int stemOf(int gen) { return gen >= 100 ? gen / 100 : 1; }

QString pointerText(int tafel) { return QStringLiteral("Tafel ") + QString::number(tafel); }

}  // namespace

// Works in two passes: the first notes on which chart each person stands, the second builds the
// graphs. A pointer may lead to a later stem, so the notes must be complete before the first graph
// is begun.
QList<StemChart> BuildDescendantChartSet(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                         const QList<StemRow>& rows, int stems) {
    QList<StemChart> charts;
    // The chart of each person of the set, and each stem's first person.
    QHash<int, int> chartOf;
    QHash<int, int> firstOf;
    for (const StemRow& r : rows) {
        if (r.num <= 0) continue;
        // A person who occurs in several stems belongs to the first one met, and pointers lead to
        // that chart.
        if (!chartOf.contains(r.pn)) chartOf.insert(r.pn, stemOf(r.gen));
        // For example gen 301 with num 1 is the first person of stem 3, while gen 302 is already
        // that stem's second generation. A single founder's gen 1 passes the same test as stem 1.
        if (r.gen % 100 == 1 && r.num == 1 && !firstOf.contains(stemOf(r.gen))) firstOf.insert(stemOf(r.gen), r.pn);
    }
    // Moves ATab to pn, so fields of an earlier person must be read before the call. An unknown
    // person gives 0, the same as no father.
    const auto fatherOf = [&db](int pn) { return db.GoToPN(pn) ? number(db.ATab, f::Vater) : 0; };
    std::unique_ptr<ChartBuilder> builder;
    int current = 0;
    // Completes the chart under construction and does nothing when there is none yet. It reads
    // current as the stem being closed, so it has to run before current takes the next number.
    const auto finish = [&] {
        if (!builder) return;
        // Pointers down to the charts whose first person is a child of a person of this one.
        for (int k = 1; k <= stems; ++k) {
            if (k == current || !firstOf.contains(k)) continue;
            const int first = firstOf.value(k);
            const int father = fatherOf(first);
            // The link is followed through the father alone. A father outside the set gives chart
            // 0, which equals no stem number, so no pointer arises.
            if (father <= 0 || chartOf.value(father) != current) continue;
            // The pointer's edge starts at the child's node; where this graph has no such node,
            // the pointer is left out too.
            GraphNode* node = builder->graph.find(PersonNodeName(first));
            if (!node) continue;
            node->mark = 2;
            GraphNode pointer;
            // From chart 1 down to stem 3 the node is called "To3Fm1"; its counterpart on chart 3
            // is "Fm1To3".
            pointer.Knoten = QStringLiteral("To%1Fm%2").arg(k).arg(current);
            pointer.Text = pointerText(k);
            pointer.Art = NodePointer;
            builder->graph.AddGraphNode(pointer);
            builder->graph.AddGraphEdge(PersonNodeName(first), pointer.Knoten, EdgeChild);
        }
        // charts.last() is the entry appended together with this builder, so nothing may be
        // appended between the builder's creation and this point.
        charts.last().graph = builder->graph;
        charts.last().childLeftOut = builder->childLeftOut;
        builder.reset();
    };
    for (const StemRow& r : rows) {
        if (r.num <= 0) continue;
        const int n = stemOf(r.gen);
        if (n != current) {
            finish();
            current = n;
            // Without a row at (n x 100 + 1, 1) the first usable row of the stem supplies the
            // first person.
            const int first = firstOf.value(n, r.pn);
            builder = std::make_unique<ChartBuilder>(db, options);
            charts.append(StemChart{n, first, {}, false});
            if (db.GoToPN(first)) {
                GraphNode head;
                builder->AddPersonNode(first, 0, 2, 0);
                // The pointer up to the chart on which the first person's father stands.
                const int father = fatherOf(first);
                const int up = father > 0 ? chartOf.value(father) : 0;
                // A father on the same chart needs no pointer, and 0 means that he stands on no
                // chart.
                if (up > 0 && up != n) {
                    head.Knoten = QStringLiteral("Fm%1To%2").arg(up).arg(n);
                    head.Text = pointerText(up);
                    head.Art = NodePointer;
                    builder->graph.AddGraphNode(head);
                    builder->graph.AddGraphEdge(head.Knoten, PersonNodeName(first), EdgeChild);
                }
            }
        }
        builder->AddPersonNode(r.pn, 0, 1, 0);
        // One row that reports a left-out child marks the whole chart; later rows do not reset it.
        if (builder->AddChildrenToGraph(r.pn, -1, false, QString(), 0)) builder->childLeftOut = true;
    }
    // No further change of stem follows the last row, so the last chart is closed here.
    finish();
    return charts;
}

// Stem 2 of 5 with variant 2, title "Adler" and 4 generations gives "Nachfahrentafel 2 von 5
// (VaterStämme):  Adler (4 Generationen)", with two blanks after the colon. surnameRule enters
// only for variant 1.
QString ChartSetTitle(int n, int stems, int stemVariant, const QString& surnameRule, const QString& stemTitle,
                      int generations) {
    QString t = QStringLiteral("Nachfahrentafel ") + QString::number(n) + QStringLiteral(" von ") + QString::number(stems);
    switch (stemVariant) {
    case 1: t += QStringLiteral(", Namensstämme (") + surnameRule + QStringLiteral("): "); break;
    case 2: t += QStringLiteral(" (VaterStämme): "); break;
    case 3: t += QStringLiteral(" (MutterStämme): "); break;
    default: t += QStringLiteral(": "); break;
    }
    return t + u' ' + stemTitle + QStringLiteral(" (") + QString::number(generations) + QStringLiteral(" Generationen)");
}

ChartSetResult RunDescendantChartSet(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                     ui::Interaction& ui, exchange::CommandRunner& runner, const ChartSetRequest& request) {
    ChartSetResult result;
    if (request.founders.isEmpty()) {
        result.message = QStringLiteral("Es ist keine Listenvorlage für Nachfahren definiert!");
        ui.showMessage(2, result.message);
        return result;
    }
    // Checked before any table is built, so a missing layout program ends the run without scratch
    // files.
    const QString program = ResolveLayoutProgram(options.text(go::Dot_prg), options.number(go::GrafArt));
    if (program.isEmpty()) {
        result.message = GraphicsPathMissingText(LayoutProgramName(options.number(go::GrafArt)));
        ui.showMessage(2, result.message);
        return result;
    }
    const int shown = db.state().CurrentPN;
    // The stems the help table numbers: each founder once, as far as it exists and may be
    // shown, the titles kept beside them.
    QList<int> founders;
    QStringList titles;
    for (qsizetype i = 0; i < request.founders.size(); ++i) {
        const int pn = request.founders.at(i);
        // Skipping a founder shifts the later stem numbers, so titles grow in step: founders 12,
        // 12, 40 with titles A, B, C become stem 1 with A and stem 2 with C. value(i) gives an
        // empty title where the list is shorter.
        if (pn <= 0 || founders.contains(pn) || !db.GoToValPN(pn)) continue;
        founders << pn;
        titles << request.stemTitles.value(i);
    }
    if (founders.isEmpty()) {
        result.message = QStringLiteral("Die Listenvorlage für Nachfahren enthält keine vorhandene Person.");
        ui.showMessage(2, result.message);
        return result;
    }
    // The help table of the template's stems, a scratch table of the database folder.
    QList<StemRow> rows;
    const QString helpPath = QDir(db.state().DatabaseDir).filePath(QStringLiteral("_NfsScr.db"));
    {
        reports::ReportOutput report(db, options, ui);
        reports::ListAppendices appendices(db, report);
        lists::ListRun run{db, report, appendices, ui, {}};
        lists::DescendantHelpTable help(run);
        try {
            help.Build(10 + request.stemVariant, founders, {}, request.generations, helpPath);
            for (const lists::DescendantHelpRow& r : help.rows()) rows.append({r.pn, r.gen, r.num});
        } catch (const std::exception& e) {
            // The error is only noted here, so that the table is still closed and its files
            // deleted before the message is shown.
            result.message = QString::fromUtf8(e.what());
        }
        appendices.work().closeListTable();
    }
    search::DeleteResultTableFiles(helpPath);
    if (!result.message.isEmpty()) {
        ui.showMessage(2, result.message);
        return result;
    }
    // Counts the accepted founders, not the charts: a stem without usable rows has no chart but
    // still counts in "von m".
    const int stems = static_cast<int>(founders.size());
    const QList<StemChart> charts = BuildDescendantChartSet(db, options, rows, stems);
    static const char* const rules[] = {"FName", "FName2", "FName, rechter Teil", "FName, linker Teil"};
    const int rule = options.number(go::FNGrp);
    const QString surnameRule = QString::fromUtf8(rules[rule >= 0 && rule < 4 ? rule : 0]);
    const QString format = ChartOutputFormat(options);
    QStringList failures;
    for (const StemChart& c : charts) {
        // Stems count from 1 and the titles from 0. A blank title is replaced by the first
        // person's given name without "°" and surname.
        QString stemTitle = titles.value(c.stem - 1).trimmed();
        if (stemTitle.isEmpty() && db.GoToPN(c.firstPerson))
            stemTitle = (text(db.ATab, f::VName).remove(u'°') + u' ' + text(db.ATab, f::FName)).trimmed();
        DigraphFrame frame;
        frame.title = ChartSetTitle(c.stem, stems, request.stemVariant, surnameRule, stemTitle, request.generations);
        frame.headline = options.text(go::Kopfzeil).trimmed();
        frame.arial = options.checked(go::pArial);
        frame.rankDirection = options.number(go::pPfeilBlk);
        ApplyChartOptions(frame, options);
        frame.stamp = QStringLiteral("Stand: ") + TodayText() + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm")) +
                      QStringLiteral(" - Erstellt durch das Genealogieprogramm Vorlind");
        // Stem 2 with first person 345 and the prefix "nfs_" gives "nfs_tafel2_p345.gdot". Only
        // the name is put in lower case; the folder keeps its spelling.
        const QString file = QDir(request.folder)
                                 .filePath((request.prefix + QStringLiteral("tafel") + QString::number(c.stem) +
                                            QStringLiteral("_p") + QString::number(c.firstPerson))
                                               .toLower() +
                                           QStringLiteral(".gdot"));
        QString error;
        if (!WriteDigraphFile(file, WriteDigraphText(c.graph, frame), &error)) {
            failures << QStringLiteral("Die Grafik-Datei\r\n\r\n") + file + QStringLiteral("\r\n\r\nkann nicht geschrieben werden: ") + error;
            break;
        }
        const RenderResult r = RunGraphviz(file, program, format, runner, QStringLiteral("Grafik wird erstellt"));
        // Runs before the result is looked at, so the graph file also goes after a failed layout
        // unless the option keeps it.
        if (!options.checked(go::mgdot)) QFile::remove(file);
        if (!r.ok) {
            failures << r.message;
            break;  // a cancelled or failing layout ends the set
        }
        result.pictures << r.picture;
    }
    if (shown > 0) db.GoToPN(shown);
    // Pictures drawn before the failure stay in the result, while ok remains false.
    if (!failures.isEmpty()) {
        result.message = failures.join(QStringLiteral("\r\n\r\n"));
        ui.showMessage(2, result.message);
        return result;
    }
    // A set without any chart ends with ok false and no message.
    result.ok = !result.pictures.isEmpty();
    return result;
}

}  // namespace charts
