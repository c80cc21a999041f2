// The exchange window's start of the GEDCOM import: the file choice, the run over the open
// database and the closing summary. The run itself is headless (GedcomImport).
#include "common/showmessage.h"
#include "exchange/gedcom/filedialogs.h"
#include "exchange/gedcom/gedcomimport.h"
#include "exchange/importtable.h"
#include "exchange/tfdexch.h"
#include "familydb/bulkservices.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "lists/tablelists.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

void TFDExch::setDatabase(familydb::FamilyDatabase* database) {
    database_ = database;
    GedComImpBtn->setEnabled(database_ != nullptr);
    GCxmlImpBtn->setEnabled(database_ != nullptr);
}

void TFDExch::ClearRunDisplay() {
    Memo2->clear();
    SBar1Panel0->clear();
    PBar1->setMaximum(1000);
    PBar1->setValue(0);
    // Painted at once: the reading pass of a large file may take a while before the window
    // gets its next paint.
    repaint();
}

void TFDExch::GedComImpBtnClick() {
    if (!database_ || !database_->isDatabaseOpen()) return;
    // Nothing of an earlier run stays in view while this one chooses its file and reads it.
    ClearRunDisplay();
    const QString path = exchange::gedcom::ChooseGedcomOpenFile(lastGedcomFile);
    if (path.isEmpty()) return;
    const bool wasEmpty = database_->ATab && database_->ATab->recordCount() == 0;
    AbortFlag = false;
    const exchange::gedcom::ImportOptions options = importOptions();
    exchange::gedcom::GedcomImport run(*database_, options);
    // The window stays answerable during the run so that "Abbruch" reaches it; the start
    // button is off meanwhile, so that the events handled cannot start a second run.
    GedComImpBtn->setEnabled(false);
    struct Reenable {
        QPushButton* button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{GedComImpBtn};
    // Sources kept as RTF documents are written through the program's report output.
    if (reportOutput) run.setSourceDocumentOutput(reportOutput());
    if (createMissingParentMarriages) run.setParentMarriageCheck(createMissingParentMarriages);
    run.setTagAssignment([this](QList<exchange::gedcom::TagAssignment>& rows) { return AskTagAssignment(rows); });
    // The window's events (the cancel button, the bar's paint) are handled at the first ask
    // and then at most every 40 ms: handling them at every ask of a large file cost more than
    // the window's painting itself.
    QElapsedTimer eventsHandled;
    run.setAbortPoll([this, &eventsHandled] {
        if (!eventsHandled.isValid() || eventsHandled.elapsed() >= 40) {
            QCoreApplication::processEvents();
            eventsHandled.start();
        }
        return AbortFlag;
    });
    try {
        run.GedComImp(path);
    } catch (const std::exception& e) {
        ShowMessageKind(QStringLiteral("GEDCOM-Import ABGEBROCHEN\r\n\r\n") + QString::fromUtf8(e.what()), 3);
        if (afterImport) afterImport();
        return;
    }
    // A file that could not be opened, or a media folder not chosen: the run has said why.
    if (!run.started()) return;
    Memo2->setPlainText(run.submitterText());
    if (options.nurListe) {
        // The listing lies beside the file; the database is untouched, the window stays.
        if (run.logWritten())
            ShowMessageKind(QString::number(run.log().count()) + QStringLiteral(" Meldungen, siehe Datei\r\n\r\n") +
                                run.log().logPath(),
                            2);
        nurListe->setChecked(false);
        return;
    }
    if (run.logWritten())
        ShowMessageKind(QString::number(run.log().count()) + QStringLiteral(" Meldungen, siehe Datei\r\n\r\n") +
                            run.log().logPath(),
                        2);
    ShowMessageKind(run.summaryText(), run.aborted() ? 2 : 1);
    // An aborted run took its persons back: there is nobody to list.
    if (!run.aborted()) {
        // Numbered unions of their own were numbered by the run; the others may be numbered now.
        CheckImportedMarriageNumbers(run.firstNewEN(), run.shift(),
                                     options.FamGrp != exchange::gedcom::FamilyMode::OwnUnionRows);
        exchange::OfferImportTable(*database_, run.shift(), run.personsCreated());
        OfferPlaceTableList(run.placeTablePath(), run.placesRead());
        showFirstImportedPerson(wasEmpty, run.shift(), run.personsCreated());
    }
    if (afterImport) afterImport();
}

void TFDExch::showFirstImportedPerson(bool wasEmpty, int shift, int personsCreated) {
    // A database that was empty holds the file alone: it opens at the file's first person,
    // who got the first number, not at whoever the run wrote last.
    if (wasEmpty && personsCreated > 0 && shift >= 0 && database_)
        database_->state().CurrentPN = shift + 1;
}

void TFDExch::CheckImportedMarriageNumbers(int firstEN, int shift, bool offerRenumbering) {
    // The status line ends empty unless the marriages were numbered: then it says so there,
    // a note that asks nothing of the user and so needs no box of its own.
    showProgress(QString(), 1000, 0);
    if (!checkImportedMarriages || !database_) return;
    ui::Interaction& user = ui::interaction();
    showProgress(QStringLiteral("EhenNummern und -Folgen werden geprüft"), 1000, 0);
    QString file;
    const int errors = checkImportedMarriages(firstEN, file);
    showProgress(QString(), 1000, 0);
    if (errors <= 0) return;
    const QString warning = QString::number(errors) + QStringLiteral(" Ehen-Fehler, siehe Datei\r\n\r\n") + file +
                            QStringLiteral("\r\n\r\nIm Menü Dienste können Sie die Ehen für den _Gesamtbestand_ "
                                           "nummerieren lassen.\r\n\r\nEhenFolge-Fehler können Sie mit "
                                           "Mehrzweckbereich [Folge] bereinigen.");
    if (!offerRenumbering) {
        user.showMessage(2, warning);
        return;
    }
    // The warning and the offer to number share one box: the user reads the one and answers
    // the other in the same step, and still sees the warning as a warning.
    if (!user.askYesNo(warning + QStringLiteral("\r\n\r\nSollen die Ehen für den _importierten_ Bestand jetzt "
                                                "nummeriert werden?"),
                       ui::QuestionKind::Warning))
        return;
    showProgress(QStringLiteral("Ehen werden nummeriert"), 1000, 0);
    {
        familydb::BusyGuard busy(*database_);
        familydb::RenumberMarriages(*database_, shift + 1);
    }
    showProgress(QStringLiteral("Ehennummerierung abgeschlossen"), 1000, 1000);
}

void TFDExch::OfferPlaceTableList(const QString& path, int places) {
    if (path.isEmpty() || places <= 0 || !reportOutput) return;
    ui::Interaction& user = ui::interaction();
    const QString name = QFileInfo(path).fileName();
    if (!user.askYesNo(QString::number(places) + QStringLiteral(" Ortsdatensätze in\r\n\r\n") + name +
                           QStringLiteral("   gespeichert.\r\n\r\nMöchten Sie sie auslisten?"),
                       ui::QuestionKind::Confirmation))
        return;
    reports::ReportOutput* out = reportOutput();
    if (!out) return;
    try {
        db::Table table;
        table.setDatabaseName(QFileInfo(path).absolutePath());
        table.setTableName(name);
        table.setReadOnly(true);
        table.open();
        lists::PrintTableList(*out, user, table);
    } catch (const std::exception& e) {
        // The import is done and kept; only the listing failed.
        if (out->isOpen()) out->CloseReportFile(false);
        ShowMessageKind(QString::fromUtf8(e.what()), 3);
    }
}
