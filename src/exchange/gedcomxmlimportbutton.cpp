// The exchange window's start of the GEDCOM XML import: the file choice, the run over the open
// database and the closing summary. The run itself is headless (GedcomXmlImport).
#include "common/showmessage.h"
#include "exchange/gedcom/filedialogs.h"
#include "exchange/gedcomxml/gedcomxmlimport.h"
#include "exchange/importtable.h"
#include "exchange/tfdexch.h"
#include "familydb/familydatabase.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"

#include <QCoreApplication>
#include <QPushButton>

void TFDExch::GCxmlImpBtnClick() {
    if (!database_ || !database_->isDatabaseOpen()) return;
    ClearRunDisplay();
    const QString path = exchange::gedcom::ChooseXmlFile(lastGedcomFile);
    QCoreApplication::processEvents();
    if (path.isEmpty()) return;
    const bool wasEmpty = database_->ATab && database_->ATab->recordCount() == 0;
    AbortFlag = false;
    exchange::gedcomxml::GedcomXmlImport run(*database_, importOptions());
    // The window stays answerable so that "Abbruch" reaches it; both start buttons are off
    // meanwhile, so that the events handled cannot start a second run.
    struct Reenable {
        QList<QPushButton*> buttons;
        ~Reenable() {
            for (QPushButton* b : buttons) b->setEnabled(true);
        }
    } reenable{{GedComImpBtn, GCxmlImpBtn}};
    for (QPushButton* b : reenable.buttons) b->setEnabled(false);
    // Sources kept as RTF documents are written through the program's report output.
    if (reportOutput) run.setSourceDocumentOutput(reportOutput());
    run.setAbortPoll([this] {
        QCoreApplication::processEvents();
        return AbortFlag;
    });
    bool imported = false;
    try {
        imported = run.ReadGedcomXml(path);
    } catch (const std::exception& e) {
        ShowMessageKind(QStringLiteral("GEDCOM-Import ABGEBROCHEN\r\n\r\n") + QString::fromUtf8(e.what()), 3);
        if (afterImport) afterImport();
        return;
    }
    if (!imported && !run.aborted()) {
        // The file could not be read: nothing was written.
        ShowMessageKind(run.errorText(), 3);
        return;
    }
    if (run.logWritten()) {
        run.log().close();
        ShowMessageKind(QString::number(run.log().count()) + QStringLiteral(" Meldungen, siehe Datei\r\n\r\n") +
                            run.log().logPath(),
                        2);
    }
    ShowMessageKind(run.summaryText(), run.aborted() ? 2 : 1);
    // A report left open would go on with person numbers the import may have shifted.
    if (reportOutput)
        if (reports::ReportOutput* report = reportOutput()) report->CloseReportFile(true);
    if (imported) {
        exchange::OfferImportTable(*database_, run.shift(), run.personsCreated());
        if (!run.aborted()) showFirstImportedPerson(wasEmpty, run.shift(), run.personsCreated());
    }
    if (afterImport) afterImport();
    if (imported) close();
}
