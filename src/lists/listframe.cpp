/*
 * Frames a list run from the outside: a yes/no question before it starts, the title block at the
 * head of the open report, page headings for its later parts and the clean-up when it ends early.
 * The functions keep no state of their own; they work on the options, the report and the run
 * handed in.
 */
#include "lists/listframe.h"

#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "lists/ancestorlist.h"
#include "lists/legend.h"
#include "lists/listoptions.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"

#include <exception>

namespace lists {

namespace opt = lists::options;

bool ConfirmSuppressedPersons(const familydb::OptionSource& options, ui::Interaction& ui) {
    if (!options.checked(opt::oLeb)) return true;
    // The box number picks the wording: 0 or less names the birth year typed into Edit1, while
    // anything above 0 names the archive law and leaves that year out.
    QString text = options.number(opt::ArchGesBox) <= 0
                       ? QStringLiteral("Personen ab Geburtsjahr ") + options.text(opt::Edit1).trimmed()
                       : QStringLiteral("Personen innerhalb der Schutzfrist nach Archivgesetz");
    if (options.checked(opt::mPunt)) text += QStringLiteral(" sowie markierte Personen");
    text += QStringLiteral(" werden nicht dargestellt.\r\n\r\nWeitermachen?");
    return ui.askYesNo(text, ui::QuestionKind::Confirmation);
}

void AbandonListRun(ListRun& run, int shownPN) {
    // One try spans all the steps, so the first one that throws ends the undoing, and their order
    // decides what is still done: the report is closed before the tables are released.
    try {
        if (run.report.isOpen()) run.report.CloseReportFile(false);
        run.appendices.ReleaseTables();
        run.appendices.work().dropWorkTable();
        if (shownPN > 0 && run.db.isDatabaseOpen()) run.db.GoToPN(shownPN);
    } catch (const std::exception&) {
        // Undoing goes as far as it can; the error that ended the run is the one reported.
    }
}

QString ListPageHeading(const reports::ReportOutput& r, const QString& title) {
    // The heading's paragraph is left open; a caller that wants it ended appends "\\par ", as the
    // key value list of the multiple ancestors does.
    return ListPageBreak + r.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") + title + r.styles.body;
}

void WriteListTitlePage(reports::phrases::PhraseContext& c, const QString& title, const QString& name) {
    reports::ReportOutput* report = c.report;
    if (!report) return;
    const reports::ReportStyles& s = report->styles;
    const QString centred = QStringLiteral("\\qc\\widctlpar ");
    report->writeLine(s.title + centred + title + s.body + QStringLiteral("\\par \\par "));
    if (c.on(opt::mStrInh)) report->WriteTocField(1);
    if (c.on(opt::mStrEinf)) {
        report->writeLine(QStringLiteral("\\par \\par ") + s.heading1 + centred + QStringLiteral("Einführung") + s.body +
                          QStringLiteral("\\par "));
        report->writeLine(QStringLiteral("\\par \\qc\\widctlpar [Hier Anwender-Text einfügen]\\par \\pard \\par "));
    }
    if (c.on(opt::mStrPers))
        report->writeLine(QStringLiteral("\\par \\par ") + s.heading1 + centred + QStringLiteral("Personen") + s.body +
                          QStringLiteral("\\par "));
    WriteLegend(c);
    report->writeLine(s.heading2 + centred + (name.isEmpty() ? title : name) + s.body + QStringLiteral("\\par "));
}

}  // namespace lists
