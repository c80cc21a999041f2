/*
 * Starts the charts and reports of the main window's menus for the person shown there. One group
 * of handlers passes a lambda to RunListFromWindow, which calls it with the run, the person number
 * and the Kekule number; the others read CurrentPN themselves after checking that a database is
 * open. Tool windows are made on demand, held in QPointers and tied to the main window by
 * callbacks set once per window. Report handlers go through openReport before their writer runs.
 * Handlers that compute on the database directly keep the person number from before the work and
 * pass it to DisplayEltern at the end.
 */
#include "mainwindow/chartmenu.h"
#include "common/safefilewriter.h"
#include "familydb/paths.h"

#include "charts/ancestortables.h"
#include "charts/ancestortableset.h"
#include "charts/completeness.h"
#include "charts/graphrender.h"
#include "charts/kinshiplines.h"
#include "charts/placechanges.h"
#include "charts/implex.h"
#include "charts/synopsis.h"
#include "charts/tfsyn.h"
#include "charts/tfzeitm.h"
#include "lists/listoptions.h"
#include "lists/statisticslists.h"
#include "familydb/guards.h"
#include "familydb/linking.h"
#include "familydb/personpage.h"
#include "familydb/dboptions.h"
#include "mainwindow/editing.h"
#include "reports/output/tfahnl.h"
#include "reports/output/tfdoc.h"
#include "commonwin/externalfiles.h"
#include "charts/templatetables.h"
#include "charts/tfahnt.h"
#include "charts/tablecharts.h"
#include "charts/chartset.h"
#include "lists/descendantstemmenu.h"
#include "settings/listtemplates.h"
#include "search/resulttables.h"
#include "commonwin/fenstlist.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lists/itemprotocol.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sheetmenu.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QDir>
#include <QFileInfo>

namespace chartmenu {

namespace {

// Called from the callbacks of the tool windows to enter or remove their name. A main window
// without a WindowList is left alone, so the callbacks need no check of their own.
void listWindow(TFormA* m, const QString& name, bool open) {
    if (!m->WindowList) return;
    if (open)
        m->WindowList->AddName(name);
    else
        m->WindowList->RemoveName(name);
}

}  // namespace

// The hint about the output file appears only when the run reports success; a run that returns
// false ends without it.
void AncestorTableClick(TFormA& main, int generations) {
    RunListFromWindow(main, [&main, generations](lists::ListRun& run, int pn, double k) {
        if (charts::RunAncestorTableItem(run.db, run.report, run.ui, pn, k, generations,
                                         lists::CurrentPersonTitle(run.db, pn)))
            main.ShowOutputFileHint();
    });
}

// The depth is not asked here: it comes from the option AT_maxGen, and the same variable is stored
// back after the run, whatever the run returns.
void AhnentafelsatzClick(TFormA& main) {
    RunListFromWindow(main, [](lists::ListRun& run, int pn, double k) {
        int generations = settingslink::optionInt(settings::options::AT_maxGen);
        charts::RunAncestorTableSetItem(run.db, run.report, run.ui, pn, k, lists::CurrentPersonTitle(run.db, pn),
                                        generations);
        // Must stay after the run, because the variable handed to the run is the one that is
        // stored.
        settingslink::setOptionValue(settings::options::AT_maxGen, generations);
    });
}

void ATSchabloneClick(TFormA& main, int kind) {
    RunListFromWindow(main, [kind](lists::ListRun& run, int pn, double k) {
        charts::RunTemplateTableItem(run.db, run.report, run.ui, pn, k, kind);
    });
}

// Unlike the report handlers this one has no ListRun, so it makes the checks and reads the person
// and the Kekule number itself. A missing KekBox counts as empty text.
void ATBtnClick(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle()) return;
    const int pn = main.database().state().CurrentPN;
    const double k = StrToFloatOrZero(main.KekBox ? main.KekBox->currentText() : QString());
    QPointer<TFAhnT>& w = programWindows().FAhnT;
    // The QPointer turns null when the window is destroyed, so a later click makes a new one
    // instead of using a dangling pointer.
    if (!w) w = new TFAhnT(&main);
    // The window made during the start is bound to the database at its first use.
    if (!w->attached()) {
        // The callbacks outlive this call, so they hold a pointer to the main window and no
        // reference to a local variable.
        TFormA* m = &main;
        TFAhnT::Hooks hooks;
        hooks.showPerson = [m](int p) {
            m->raise();
            m->activateWindow();
            m->DisplayEltern(p);
        };
        hooks.windowListChanged = [m](const QString& name, bool open) { listWindow(m, name, open); };
        // On closing, the main window follows the chart: it shows the chart's last person and then
        // selects the matching number. A person number of 0 or less leaves both unchanged.
        hooks.closed = [m](int p, double kek) {
            if (p <= 0) return;
            m->DisplayEltern(p);
            if (m->KekBox) {
                // findText gives -1 for a number that is not in the box; the selection then stays
                // as it is, as index -1 would clear it.
                const int at = m->KekBox->findText(FloatToIntText(kek));
                if (at >= 0) m->KekBox->setCurrentIndex(at);
            }
        };
        w->attach(main.database(), main.Report(), ui::interaction(), hooks);
    }
    // Runs on every click, so a window that is already attached is given the person and number now
    // shown.
    w->ShowChart(pn, k);
}

namespace {

// The whole number typed into a question; a text that is no number is told to the user.
bool typedNumber(ui::Interaction& ui, const QString& typed, int& n) {
    bool ok = false;
    // Blanks around the number are allowed, so " 7 " gives 7. Empty text, "3.5", "12a" and a
    // number too large for int all fail; n is then 0, and callers must look at the result before
    // they use n.
    n = typed.trimmed().toInt(&ok);
    if (!ok) ui.showMessage(2, QStringLiteral("\"") + typed.trimmed() + QStringLiteral("\" ist keine gültige Zahl."));
    return ok;
}

}  // namespace

// Order matters here: the depth is asked, checked, limited and stored before the window is
// touched, so a cancelled question or a text that is no number changes neither the option nor the
// window.
void ATAnalyseClick(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle()) return;
    QString value = QString::number(settingslink::optionInt(settings::options::ATA_maxGen));
    if (!ui::interaction().inputText(QStringLiteral("AhnenTafel-Analyse"),
                                     QStringLiteral("Geben Sie die gewünschte Generationen-Tiefe ein:"), value))
        return;
    int depth = 0;
    if (!typedNumber(ui::interaction(), value, depth)) return;
    // A number outside the range is corrected without a message: 2 becomes 4, and anything above
    // AnalysisMaxGenerations becomes that maximum.
    depth = std::clamp(depth, 4, charts::AnalysisMaxGenerations);
    // The limited depth is stored, not the typed one, so the next question proposes a value that
    // is within the range.
    settingslink::setOptionValue(settings::options::ATA_maxGen, depth);
    QPointer<TFATAnalyse>& analysis = main.menuWindows.ancestorAnalysis;
    if (!analysis) {
        analysis = new TFATAnalyse(&main);
        TFormA* m = &main;
        analysis->windowListChanged = [m](const QString& name, bool open) { listWindow(m, name, open); };
        // ClosingAllWindows is read when the window asks, not now, so the answer fits the state of
        // the main window at that moment.
        analysis->closingWithoutQuestion = [m] { return m->ClosingAllWindows; };
    }
    // Set on every click and not just for a new window, so a folder changed in the settings
    // reaches an analysis window that already exists.
    analysis->pictureFolder = settingslink::optionText(settings::options::JPGEdit);
    // Kept before the analysis starts, so that the same person can be shown again after it.
    const int pn = main.database().state().CurrentPN;
    main.setStatusPanel(2, QStringLiteral("Ahnentafel-Analyse wird erstellt"));
    analysis->AnalyseAncestorTable(main.database(), main.Report(), ui::interaction(), pn, depth);
    main.setStatusPanel(2, QString());
    main.DisplayEltern(pn);
}

namespace {

// The remembered person 1 ("P1 merken") with its line; 0 when none was remembered.
familydb::ReferencePerson rememberedPerson1(TFormA& main) {
    // Without an edit session the result is a default ReferencePerson. Callers take its pn, line
    // or kekule without asking whether a session exists.
    if (familydb::PersonEditSession* session = PersonEditingSession(main)) return session->reference();
    return {};
}

// Cancelled and NoNumber are kept apart because GrafikenClick goes on after a cancelled second
// question but stops after a text that is no number.
enum class GenerationsAnswer { Given, Cancelled, NoNumber };

// Asks a number of generations; the absolute value counts. A text that is no number is told to
// the user and leaves the remembered value as it was.
GenerationsAnswer askGenerations(ui::Interaction& ui, const QString& title, const QString& word, int& remembered) {
    // The remembered value is both the proposal and the result: it is passed by reference and
    // changes only when a valid number was given.
    QString value = QString::number(remembered);
    if (!ui.inputText(title, QStringLiteral("Geben Sie die gewünschte Anzahl ") + word + QStringLiteral("-Generationen ein:"),
                      value))
        return GenerationsAnswer::Cancelled;
    int n = 0;
    if (!typedNumber(ui, value, n)) return GenerationsAnswer::NoNumber;
    // A typed -5 is remembered as 5. A 0 also counts as Given, so the callers have to refuse it
    // themselves where they need at least one generation.
    remembered = std::abs(n);
    return GenerationsAnswer::Given;
}

}  // namespace

// Collects every answer before any drawing starts: program, generations, stems or person 1, source
// table, target file. Each refusal returns early, but numbers and paths already accepted stay
// remembered for the next call.
void GrafikenClick(TFormA& main, int tag) {
    if (!main.database().isDatabaseOpen()) return;
    // The tens of the tag name the kind and the last digit its variant: 61 is kind 6, 130 is kind
    // 13. Where a variant matters the whole tag is tested, as with 61 below.
    const int kind = tag / 10;
    if (!charts::ChartTagBuilt(tag)) return;
    const QString title = charts::ChartMenuTitle(kind);
    ui::Interaction& ui = ui::interaction();
    const familydb::OptionSource& options = main.Report().options();
    namespace go = charts::graphoptions;
    // Tested before any question, so the user does not answer them all for a chart that cannot be
    // drawn. An empty result means that no program was found for the chosen GrafArt.
    if (charts::ResolveLayoutProgram(options.text(go::Dot_prg), options.number(go::GrafArt)).isEmpty()) {
        const QString name = charts::LayoutProgramName(options.number(go::GrafArt));
        ui.showMessage(2, QStringLiteral("Sie müssen zuerst auf der Registerkarte\r\n     \"Einstellungen - Grafiken\"\r\n"
                                         "Pfad und Name des Programms \r\n       ") +
                              name + QStringLiteral("\r\neintragen.\r\n\r\nDie Grafik kann so nicht erstellt werden!"));
        // The settings dialog may not exist; then the message above is all the user gets.
        if (main.settingsDialog()) {
            main.settingsDialog()->ShowSettingsPage();
            main.settingsDialog()->setActivePage(QStringLiteral("TabSheet18"));  // "&Grafiken"
        }
        return;
    }
    // Comes after the program test, so the way to the settings is open even while the tables are
    // in use.
    if (!main.CheckTablesIdle()) return;
    charts::ChartRequest request;
    request.tag = tag;
    const int pn = main.database().state().CurrentPN;
    request.pn = pn;
    // The generations: ancestors for the kinds with ancestors, descendants for kind 2, both
    // for the kinship and hourglass charts (the second question keeps its value when cancelled).
    if (kind == 1 || kind == 7 || kind == 9 || kind == 10 || tag == 61) {
        using A = GenerationsAnswer;
        if (askGenerations(ui, title, QStringLiteral("Vorfahren"), main.remembered.chartAncestorGenerations) != A::Given) return;
        request.generations = main.remembered.chartAncestorGenerations;
        // Only NoNumber stops here. On Cancelled the remembered descendant number is used: with 3
        // remembered, cancelling still requests 3 generations.
        if (kind == 7 || kind == 9) {
            if (askGenerations(ui, title, QStringLiteral("Nachfahren"), main.remembered.chartDescendantGenerations) == A::NoNumber) return;
            request.descendantGenerations = main.remembered.chartDescendantGenerations;
        }
        // Only the ancestor number must be above 0; for kinds 7 and 9 a descendant number of 0 is
        // passed on to the chart.
        if (request.generations <= 0) return;
    } else if (kind == 2) {
        if (askGenerations(ui, title, QStringLiteral("Nachfahren"), main.remembered.chartDescendantGenerations) != GenerationsAnswer::Given)
            return;
        request.generations = main.remembered.chartDescendantGenerations;
        if (request.generations <= 0) return;
    } else if (kind == 12) {
        // The chart set draws each stem's descendants: the prompt says so.
        if (askGenerations(ui, title, QStringLiteral("Nachfahren"), main.remembered.chartAncestorGenerations) != GenerationsAnswer::Given)
            return;
        request.generations = main.remembered.chartAncestorGenerations;
        if (request.generations <= 0) return;
    }
    // The chart set draws one chart per stem of the descendant list template.
    charts::ChartSetRequest set;
    if (kind == 12) {
        // No settings dialog means no templates, which ends in the same message as an empty
        // template list, since founders stays empty in both cases.
        settings::ListTemplates* templates = main.settingsDialog() ? main.settingsDialog()->listTemplates() : nullptr;
        if (templates && !templates->entries(settings::TemplateKind::Descendants).isEmpty()) {
            int index = 0, founder = 0;
            QString name;
            // GetLV2item moves index on past the entry it has read, so the title of that entry is
            // found at index - 1. Both lists grow together: the title at a position belongs to the
            // founder at the same position.
            while (templates->GetLV2item(index, founder, name)) {
                set.stemTitles << templates->GetLV2StemTitle(index - 1);
                set.founders << founder;
            }
        }
        if (set.founders.isEmpty()) {
            ui.showMessage(2, QStringLiteral("Es ist keine Listenvorlage für Nachfahren definiert!"));
            return;
        }
        set.stemVariant = lists::DescendantStemKindOfChoice(options.number(settings::options::LVGrp2));
        set.generations = request.generations;
    }
    if (kind == 13) {
        // Person 1 is the remembered one and person 2 the one shown. The settings are listed for
        // confirmation first; a missing person 1 shows there as "PN1 = 0".
        const familydb::ReferencePerson p1 = rememberedPerson1(main);
        request.person1 = p1.pn;
        QString text = QStringLiteral("Einstellungen für die ") + title + QStringLiteral("-Grafik:\r\n\r\nPN1 = ") +
                       (p1.pn > 0 ? p1.line : QStringLiteral("0")) + QStringLiteral("\r\nPN2 = ") + QString::number(pn) +
                       u' ' + familydb::PersonShortTextPlaces(main.database(), pn) +
                       QStringLiteral("\r\nGenerationen für Blutsverwandtschaft = ") +
                       QString::number(charts::KinshipBloodGenerations(options)) +
                       QStringLiteral("\r\nGenerationen für Verschwägerung = ") +
                       QString::number(charts::KinshipInLawGenerations(options));
        if (options.checked(go::mGrVerbP))
            text += QStringLiteral("\r\nDie Einstellung \"mit verbundenen Personen\" ist hier unwirksam.");
        text += QStringLiteral("\r\n\r\nSoll die Grafik damit erstellt werden?");
        if (!ui.askOkCancel(text)) return;
        // Checked after the confirmation, so the user has seen the settings before being told that
        // person 1 is missing.
        if (p1.pn <= 0) {
            ui.showMessage(2, QStringLiteral("Bitte zuerst mit \"P1 merken\" die Person 1 bestimmen."));
            return;
        }
    }
    // The table kinds draw the persons of a table the user chooses; the chart's proposed name
    // takes the number of the table's first person.
    int namePn = pn;
    if (charts::ChartTagNeedsTable(tag)) {
        ui::FileChoice source;
        source.title = QStringLiteral("Quell-Tabelle definieren");
        // Starts in the folder of the table used last, or in the database folder when none was
        // used yet.
        source.folder = main.SourceTablePath.isEmpty() ? main.database().state().DatabaseDir
                                                          : QFileInfo(main.SourceTablePath).absolutePath();
        source.proposedName = QStringLiteral("Abfrage1.db");
        source.filters = {QStringLiteral("Tabellen (*.db)")};
        const QString table = ui.chooseOpenFile(source);
        if (table.isEmpty()) return;
        QList<charts::SourceRow> rows;
        if (!charts::ReadSourceTable(table, false, ui, rows)) return;
        // Remembered only once the table could be read, so a failed choice does not change where
        // the next search starts.
        main.SourceTablePath = table;
        request.sourceTable = table;
        namePn = rows.first().pn;
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("Pfad für ") + title + QStringLiteral(" bestimmen");
    choice.folder = main.database().state().GraphVizPath;
    // For person 57 the name is the prefix of the tag followed by "p57.gdot", or by "p57_k.gdot"
    // when the option pkacheln is checked.
    choice.proposedName = charts::ChartFilePrefixOfTag(tag) + QStringLiteral("p") + QString::number(namePn) +
                          (options.checked(go::pkacheln) ? QStringLiteral("_k") : QString()) + QStringLiteral(".gdot");
    choice.filters = {QStringLiteral("Grafik-Vorlage (*.gdot)")};
    choice.defaultSuffix = QStringLiteral("gdot");
    const QString file = ui.chooseSaveFile(choice);
    // An empty name means the choice was cancelled. A relative path is refused as well, because
    // the folder remembered below is taken from this path.
    if (file.isEmpty() || !QFileInfo(file).isAbsolute()) return;
    if (QFileInfo::exists(file) &&
        !ui.askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + file +
                        QStringLiteral("\r\n\r\nexistiert bereits!\r\n\r\nSoll sie überschrieben werden?")))
        return;
    // The folder is kept with a closing slash and proposed at the next chart. It is stored before
    // drawing, so it stays even if the chart fails.
    main.database().state().GraphVizPath = QFileInfo(file).absolutePath() + QLatin1Char('/');
    request.gdotPath = file;
    if (kind == 1 || kind == 6 || kind == 7 || kind == 9 || kind == 10)
        request.k = StrToFloatOrZero(main.KekBox ? main.KekBox->currentText() : QString());
    // The X-chromosomal lines of the main proband, for the kinds that draw them.
    if (options.checked(go::mXChr) && kind != 2 && kind != 3 && kind != 6 && kind != 7 && kind != 11 && kind != 12) {
        request.xLineProband = main.database().KekToPN(1);
        // GoToPN puts ATab on the proband's record, and only then may the sex be read from it. The
        // comparison ignores case and blanks, so "M " counts as male.
        if (request.xLineProband > 0 && main.database().GoToPN(request.xLineProband))
            request.xLineProbandMale =
                familydb::rows::text(main.database().ATab, familydb::fields::Geschl).trimmed().toLower() ==
                QLatin1String("m");
        else
            ui.showMessage(2, QStringLiteral("Es gibt keinen Probanden mit Kekule-Nr. 1\r\n\r\n"
                                             "X-chromosomale Erbwege können nicht dargestellt werden."));
        // The search moved the database to the proband; this brings it back to the person shown
        // before the chart is drawn.
        main.database().GoToPN(pn);
    }

    // The layout runs while the window answers; its cancel button ends the layout program.
    QProgressDialog progress(QStringLiteral("Grafik wird erstellt"), QStringLiteral("Abbrechen"), 0, 0, &main);
    progress.setObjectName(QStringLiteral("GrafikFortschritt"));
    progress.setWindowModality(Qt::NonModal);
    // In milliseconds: a layout that is done within half a second brings up no dialog.
    progress.setMinimumDuration(500);
    exchange::CommandRunner runner;
    // 10 * 60 * 1000 is 600000 milliseconds, so the limit is ten minutes.
    runner.timeoutMs = 10 * 60 * 1000;
    // The lambda refers to the local dialog, so progress must be declared before runner and
    // outlive it.
    runner.cancelRequested = [&progress] { return progress.wasCanceled(); };
    TFormA* m = &main;
    runner.showStatus = [m](const QString& text) { m->setStatusPanel(2, text); };
    main.setStatusPanel(2, QStringLiteral("GrafikVorlage wird erstellt"));
    charts::RenderResult r;
    charts::ChartSetResult drawn;
    {
        // The block limits the guard to the drawing; it has ended before DisplayEltern is called
        // below.
        familydb::FrozenDisplaysGuard frozen(main.database());
        if (kind == 12) {
            // A chart set uses only the folder of the chosen file; the file name itself is not
            // handed on.
            set.folder = QFileInfo(file).absolutePath();
            drawn = charts::RunDescendantChartSet(main.database(), options, ui, runner, set);
        } else {
            r = charts::RunChart(main.database(), options, ui, runner, request);
        }
    }
    progress.reset();
    main.setStatusPanel(2, QString());
    main.DisplayEltern(pn);
    if (!TFormA::OpenFileExternally) return;
    // One run fills either r or drawn. For kind 12 the pictures come from the list, one call for
    // each; for the other kinds drawn.pictures stays empty and the loop does nothing.
    if (r.ok) TFormA::OpenFileExternally(r.picture);
    for (const QString& picture : drawn.pictures) TFormA::OpenFileExternally(picture);
}

void Lebensorte1Click(TFormA& main, int tag) {
    familydb::FamilyDatabase& db = main.database();
    if (!db.isDatabaseOpen()) return;
    const int pn = db.state().CurrentPN;
    QStringList entries;
    {
        // The guard covers only the collecting, so it is gone when the person is shown again.
        familydb::FrozenDisplaysGuard frozen(db);
        entries = charts::CollectLifePlaces(db, main.Report().options(), pn);
    }
    main.DisplayEltern(pn);
    const QString text = charts::LifePlacesText(entries);
    ui::Interaction& ui = ui::interaction();
    // Tag 1 ends with the message; any other tag goes on to write the text file.
    if (tag == 1) {
        ui.showMessage(1, text);
        return;
    }
    const QString folder = db.state().Autogen.isEmpty() ? familydb::defaultOutputDir() : db.state().Autogen;
    const QString path = QDir(folder).filePath(QStringLiteral("LebOrt_p") + QString::number(pn) + QStringLiteral(".txt"));
    QDir().mkpath(folder);
    SafeFileWriter file(path);
    bool written = file.open();
    if (written) {
        // The text has CR LF between its lines; the file gets plain LF in UTF-8 and one more at
        // the end: "A\r\nB" is written as "A\nB\n".
        file.write(text.split(QStringLiteral("\r\n")).join(u'\n').toUtf8() + '\n');
        // The file counts as written only if the commit succeeds too; a failed open and a failed
        // commit lead to the same message.
        written = file.commit();
    }
    if (!written) {
        ui.showMessage(2, QStringLiteral("Die Datei \r\n\r\n") + path + QStringLiteral("\r\n\r\nkann nicht geschrieben werden!"));
        return;
    }
    TFormA::OpenFileExternally(path);
}

void Verwandtschaft1Click(TFormA& main) {
    familydb::FamilyDatabase& db = main.database();
    if (!db.isDatabaseOpen() || !main.CheckTablesIdle()) return;
    // May be 0 when no person 1 is remembered; it is handed to the calculation without a question
    // or message here.
    const int p1 = rememberedPerson1(main).pn;
    const int p2 = db.state().CurrentPN;
    QString text;
    {
        familydb::FrozenDisplaysGuard frozen(db);
        // Both guards end with the block, so the cursor and the displays are released before the
        // result window and DisplayEltern are used.
        familydb::WaitCursorGuard wait;
        main.setStatusPanel(2, QStringLiteral("Verwandtschaftsberechnung"));
        text = charts::KinshipPreviewText(db, main.Report().options(), p1, p2);
        main.setStatusPanel(2, QString());
    }
    if (main.Report().options().checked(familydb::options::MusikBox)) ui::interaction().beep();
    if (TFAhnL* w = programWindows().FAhnL) w->ShowText(QStringLiteral("Verwandtschaftsbeziehung"), text, QSize(500, 250));
    main.DisplayEltern(p2);
}

void Verwandtschaftslinien1Click(TFormA& main) {
    // Read before the run starts and captured by value, so the run works with the person 1
    // remembered at the click.
    const int p1 = rememberedPerson1(main).pn;
    TFormA* m = &main;
    RunListFromWindow(main, [m, p1](lists::ListRun& run, int pn, double) {
        charts::AnalysisReportFrame::Hooks hooks;
        hooks.status = [m](const QString& t) { m->setStatusPanel(2, t); };
        hooks.showPerson = [m](int p) { m->DisplayEltern(p); };
        hooks.beep = [] { ui::interaction().beep(); };
        if (charts::RunKinshipLinesItem(run.db, run.report, run.ui, p1, pn, lists::CurrentPersonTitle(run.db, pn),
                                        hooks))
            m->ShowOutputFileHint();
    });
}

namespace {

// Shared by the report handlers below. The hooks keep a pointer to the main window, so the
// returned object does not depend on anything local to this function.
charts::AnalysisReportFrame::Hooks frameHooks(TFormA& main) {
    TFormA* m = &main;
    charts::AnalysisReportFrame::Hooks hooks;
    hooks.status = [m](const QString& t) { m->setStatusPanel(2, t); };
    hooks.showPerson = [m](int p) { m->DisplayEltern(p); };
    hooks.beep = [] { ui::interaction().beep(); };
    return hooks;
}

TFZeitM* timeMarkWindow(TFormA& main) {
    QPointer<TFZeitM>& w = programWindows().FZeitM;
    if (!w) w = new TFZeitM(&main);
    // Also serves a window that was made elsewhere: the callback is set once, when it is still
    // missing. It looks up the folder at each call and gives an empty text while no database is
    // open.
    if (!w->databaseDir) {
        TFormA* m = &main;
        w->databaseDir = [m]() -> QString {
            return m->database().isDatabaseOpen() ? m->database().state().DatabaseDir : QString();
        };
    }
    return w.data();
}

// Opens the report file of a kind for the person shown; false when it did not open.
bool openReport(lists::ListRun& run, int pn, int kind) {
    // Success is judged by the kind the report holds afterwards. If it is not the one asked for,
    // callers return at once and write nothing.
    run.report.OpenReportFile(lists::CurrentPersonTitle(run.db, pn), kind);
    return run.report.OpenReportKind() == kind;
}

}  // namespace

void FamilyAnalysisClick(TFormA& main) {
    if (!main.database().isDatabaseOpen() || !main.CheckTablesIdle()) return;
    QPointer<TFSyn>& w = programWindows().FSyn;
    if (!w) w = new TFSyn(&main);
    // An unset database pointer marks a window that has not been connected yet; all links are then
    // set in one go and reused by later clicks.
    if (!w->database) {
        TFormA* m = &main;
        w->database = &main.database();
        w->options = &main.Report().options();
        w->timeMarkWindow = timeMarkWindow(main);
        // Asks the main window at the time of the call, so the analysis gets the person and number
        // shown then, not those of the first click.
        w->currentPerson = [m]() {
            return std::pair{m->database().state().CurrentPN,
                             StrToFloatOrZero(m->KekBox ? m->KekBox->currentText() : QString())};
        };
        w->windowListChanged = [m](const QString& name, bool open) { listWindow(m, name, open); };
        w->openSourceAtCursor = [m](QPlainTextEdit* memo) { return m->OpenSourceAtCursor(memo); };
        w->lookUpSourceAtCaret = [](QWidget* memo) {
            // Looked up at each call, as the document window may not exist; the answer is then
            // false.
            TFDOC* doc = programWindows().FDOC;
            return doc && doc->LookUpSourceAtCaret(memo);
        };
        w->openFileAtCursor = [m](QWidget* memo) { return m->OpenFileAtCursor(memo); };
        w->writeReport = [m](const QStringList& lines, int pn) {
            // The lines and the person are copied into the run. The run's own person number is
            // left unnamed, because the report belongs to the person who was analysed, who need
            // not be the one shown now.
            RunListFromWindow(*m, [m, lines, pn](lists::ListRun& run, int, double) {
                if (!openReport(run, pn, lists::ReportKindFamilyAnalysis)) return;
                lists::StatisticsLists(run).WriteFamilyAnalysis(lines, pn);
                m->ShowOutputFileHint();
            });
        };
    }
    const int pn = main.database().state().CurrentPN;
    w->AnalyseFamily();
    main.DisplayEltern(pn);
}

void ImplexReportClick(TFormA& main) {
    TFormA* m = &main;
    RunListFromWindow(main, [m](lists::ListRun& run, int pn, double k) {
        if (!openReport(run, pn, charts::ReportKindImplex)) return;
        charts::ImplexNumbering::Control control;
        // Captures the run by reference, which holds because control lives only inside this
        // callback. The status callback may be unset and is tested before use.
        control.progress = [&run](qint64 places) {
            if (run.control.status) run.control.status(QString::number(places) + QStringLiteral(" Ahnenplätze"));
        };
        control.cancelRequested = run.control.cancelRequested;
        if (charts::WriteImplexReport(run.db, run.report, run.ui, pn, k, control, frameHooks(*m)))
            m->ShowOutputFileHint();
    });
}

void MultipleAncestorClick(TFormA& main) {
    TFormA* m = &main;
    RunListFromWindow(main, [m](lists::ListRun& run, int pn, double) {
        if (!openReport(run, pn, charts::ReportKindMultipleAncestor)) return;
        // This writer's result is not tested, so the hint follows whenever the report could be
        // opened.
        charts::WriteMultipleAncestorReport(run.db, run.report, run.ui, pn, frameHooks(*m));
        m->ShowOutputFileHint();
    });
}

void DescentLineClick(TFormA& main) {
    TFormA* m = &main;
    // The line runs between this number and k, the number shown. It is taken before the run, so it
    // stays fixed while the report is written.
    const double reference = rememberedPerson1(main).kekule;
    RunListFromWindow(main, [m, reference](lists::ListRun& run, int pn, double k) {
        if (!openReport(run, pn, charts::ReportKindDescentLine)) return;
        if (charts::WriteDescentLine(run.db, run.report, run.ui, k, reference, run.db.generationOffset(),
                                     frameHooks(*m)))
            m->ShowOutputFileHint();
    });
}

void GonosomeClick(TFormA& main) {
    TFormA* m = &main;
    RunListFromWindow(main, [m](lists::ListRun& run, int pn, double k) {
        if (!openReport(run, pn, charts::ReportKindGonosomes)) return;
        // The number of generations comes from the report option GenCtr; the user is not asked.
        charts::WriteGonosomeList(run.db, run.report, pn, run.report.options().number(lists::options::GenCtr), k,
                                  frameHooks(*m));
        m->ShowOutputFileHint();
    });
}

void SynopsisClick(TFormA& main, int tag) {
    TFormA* m = &main;
    // Stays at its default for tags other than 1 and is then not passed on at all.
    charts::TimeMarkSelection selection;
    if (tag == 1) {
        TFZeitM* w = timeMarkWindow(main);
        // The selection is read after FormActivate and copied; the window is not shown here.
        w->FormActivate();
        selection = w->selection();
    }
    RunListFromWindow(main, [m, tag, selection](lists::ListRun& run, int pn, double k) {
        if (!openReport(run, pn, charts::ReportKindSynopsis)) return;
        // The pointer refers to the copy held by the lambda, so it is valid for the whole call. A
        // null pointer asks for the synopsis without time marks.
        charts::WriteSynopsis(run.db, run.report, run.ui, 5, pn, tag == 1 ? &selection : nullptr, k, 0,
                              frameHooks(*m));
        m->ShowOutputFileHint();
    });
}

void TimeMarksClick(TFormA& main) {
    // The same window that SynopsisClick reads its selection from, so a choice made here applies
    // to the next synopsis with time marks.
    TFZeitM* w = timeMarkWindow(main);
    w->show();
    w->raise();
    w->activateWindow();
}

TFATAnalyse* analysisWindow() {
    const TFormA* main = MainWindow();
    // Also null when there is no main window or the analysis window has been destroyed, so callers
    // must test the result.
    return main ? main->menuWindows.ancestorAnalysis.data() : nullptr;
}

}  // namespace chartmenu
