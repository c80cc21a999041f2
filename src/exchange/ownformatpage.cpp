// The own format on the exchange window: "Starten" of the own-format export page copies the
// circle into another folder, the import button of the import page appends another
// database folder. The runs are headless (transfer/ownexport.h, transfer/ownimport.h).
#include "exchange/tfdexch.h"

#include "exchange/importtable.h"
#include "exchange/transfer/ownexport.h"
#include "exchange/transfer/ownimport.h"
#include "familydb/bulkservices.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "familydb/personcircle.h"
#include "lists/listframe.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoptions.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Both paths go through canonicalFilePath, which resolves links, "." and ".." and gives an empty
// text for a path that does not exist. Two spellings of one folder therefore match, while two
// missing folders, both empty, do not count as the same.
bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// An empty folder stays empty, because a lone "/" would name the root directory. "/data/x" becomes
// "/data/x/" and "/data/x/" is left as it is.
QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

}  // namespace

// The checks run from cheap to costly: open database, suppressed persons, researcher text, target
// folder, circle options. Each one returns before the button is disabled, so nothing has to be
// undone on those exits.
void TFDExch::DBExportClick() {
    if (!database_ || !database_->isDatabaseOpen()) return;
    ClearRunDisplay();
    if (closeFindWindows) closeFindWindows();
    familydb::FamilyDatabase& db = *database_;
    const familydb::OptionSource& options = db.options();
    ui::Interaction& user = ui::interaction();
    if (!lists::ConfirmSuppressedPersons(options, user)) return;
    const QString researcher = options.text(familydb::options::Forsch).trimmed();
    // "VL xxxx" counts as no entry, just like an empty text. The trimmed value is passed on to the
    // export further down.
    if (researcher.isEmpty() || researcher == QLatin1String("VL xxxx")) {
        user.showMessage(2, QStringLiteral("In Einstellungen - Einstellungen - Forscher\r\n\r\nist kein Forscher-Kürzel "
                                           "eingetragen!\r\n\r\nExport wird nicht ausgeführt"));
        return;
    }
    const QString chosen = user.chooseFolder(QStringLiteral("Export-Verzeichnis wählen"),
                                             ExportDir.isEmpty() ? db.state().DatabaseDir : ExportDir);
    if (chosen.isEmpty()) {
        user.showMessage(2, QStringLiteral("Pfade wurden nicht definiert!"));
        return;
    }
    // The folder is remembered before it is compared with the database folder, so the next chooser
    // opens there even when this run is refused.
    ExportDir = withSlash(chosen);
    // The export writes its tables into the chosen folder, and the tables it reads lie in the
    // database folder, so the two must differ.
    if (sameFolder(ExportDir, db.state().DatabaseDir)) {
        user.showMessage(2, QStringLiteral("Export-Pfad = Datenbank-Pfad!!\r\n\r\rOperation wird abgebrochen"));
        return;
    }
    familydb::CircleOptions co;
    if (!circleOptions(co)) return;
    DBExportBtn->setEnabled(false);
    // The destructor enables the button again on every way out from here, including the early
    // return when no circle is built and any exception.
    struct Reenable {
        QPushButton* button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{DBExportBtn};
    // The result lives outside the block so that the guards end first: the wait cursor, the frozen
    // displays and the busy state are gone before a message box opens.
    exchange::transfer::OwnExportResult r;
    {
        familydb::BusyGuard busy(db);
        familydb::FrozenDisplaysGuard frozen(db);
        familydb::WaitCursorGuard cursor;
        try {
            familydb::PersonCircle circle(db);
            // A circle that was not built ends the click without a result message, and afterImport
            // is not called either.
            if (!circle.BuildPersonCircle(db.state().CurrentPN, co)) return;
            exchange::transfer::OwnExportOptions o;
            o.signatureIsPN = ExpSign->isChecked();
            o.copyMedia = mMedFilesZEZ->isChecked();
            o.researcher = researcher;
            if (mediaFolders) o.mediaFolders = mediaFolders();
            // The database folder goes last, behind the folders the callback supplies, and is the
            // only one when no callback is set.
            o.mediaFolders << db.state().DatabaseDir;
            r = exchange::transfer::ExportOwnFormat(db, circle, ExportDir, o);
        } catch (const std::exception& e) {
            // An exception is turned into an ordinary Failed result, so it is reported by the same
            // message as a failure the export returns itself.
            r.status = exchange::transfer::OwnExportResult::Failed;
            r.error = QString::fromUtf8(e.what());
        }
    }
    showProgress(QString(), 1500, 0);
    if (r.status == exchange::transfer::OwnExportResult::Written)
        user.showMessage(1, exchange::transfer::OwnExportSummary(r, ExportDir));
    else if (r.status == exchange::transfer::OwnExportResult::Failed)
        user.showMessage(3, QStringLiteral("Export nicht ausgeführt:\r\n\r\n") + r.error);
    else
        user.showMessage(2, QStringLiteral("Export abgebrochen: eine vorhandene Tabelle wurde nicht ersetzt.\r\n\r\n") +
                                QString::number(r.persons) + QStringLiteral(" Ahnendatensätze und ") +
                                QString::number(r.marriages) + QStringLiteral(" Ehendatensätze wurden geschrieben."));
    // The callback runs after an export too, whatever the status, because its name covers only one
    // of its two uses.
    if (afterImport) afterImport();
}

void TFDExch::DBImportClick() {
    if (!database_ || !database_->isDatabaseOpen()) return;
    ClearRunDisplay();
    familydb::FamilyDatabase& db = *database_;
    ui::Interaction& user = ui::interaction();
    // The flag is cleared before the run, since abortPoll would otherwise report an abort left
    // over from an earlier one.
    AbortFlag = false;
    ui::FileChoice c;
    c.title = QStringLiteral("Ahnen.db der zu importierenden Datenbank wählen");
    c.folder = ImportDir;
    c.proposedName = QStringLiteral("Ahnen.db");
    c.filters = {QStringLiteral("Ahnen-Tabelle (Ahnen.db)"), QStringLiteral("Tabellen (*.db)")};
    c.defaultSuffix = QStringLiteral("db");
    const QString chosen = user.chooseOpenFile(c);
    if (chosen.isEmpty()) {
        user.showMessage(2, QStringLiteral("Pfade wurden nicht definiert!"));
        return;
    }
    showProgress(QStringLiteral("Import-Vorbereitungen"), 2500, 0);
    // Only the folder of the chosen file is kept, so picking another .db file there selects the
    // same database.
    ImportDir = withSlash(QFileInfo(chosen).absolutePath());
    if (sameFolder(ImportDir, db.state().DatabaseDir)) {
        user.showMessage(2, QStringLiteral("Import-Pfad = Datenbank-Pfad!!\r\n\r\rOperation wird abgebrochen"));
        return;
    }
    exchange::transfer::OwnImport run(db);
    // The import runs in the click handler, so pending events are processed at each poll. That
    // lets a click set AbortFlag while the run is still going.
    run.abortPoll = [this] {
        QCoreApplication::processEvents();
        return AbortFlag;
    };
    // abortPoll processes events during the run, so an enabled button could start a second import
    // inside the first. Both import buttons stay off until Reenable turns them on again, also when
    // the import throws.
    DBImport->setEnabled(false);
    GedComImpBtn->setEnabled(false);
    exchange::transfer::OwnImportResult r;
    {
        struct Reenable {
            TFDExch* w;
            ~Reenable() {
                w->DBImport->setEnabled(true);
                w->GedComImpBtn->setEnabled(true);
            }
        } reenable{this};
        familydb::WaitCursorGuard cursor;
        r = run.ImportOwnFormat(ImportDir);
    }
    showProgress(QString(), 1500, 0);
    if (r.status != exchange::transfer::OwnImportResult::Imported) {
        user.showMessage(2, QStringLiteral("!! Import ABGEBROCHEN !!"));
    } else {
        user.showMessage(1, exchange::transfer::OwnImportSummary(r));
        if (ReportUnknownRelationKinds) ReportUnknownRelationKinds();
        // The check leaves the status line empty, or saying that the marriages were numbered.
        if (r.marriages > 0) CheckImportedMarriageNumbers(r.firstEN, r.shift, true);
        exchange::OfferImportTable(db, r.shift, r.persons);
    }
    // Called after an aborted import as well as after a completed one.
    if (afterImport) afterImport();
}

void TFDExch::installOwnFormatImportButton() {
    DBImport = new QPushButton(QStringLiteral("Vorlind"), SignBox->parentWidget());
    DBImport->setObjectName(QStringLiteral("DBImport"));
    DBImport->setToolTip(QStringLiteral("Eine andere Vorlind-Datenbank anfügen"));
    connect(DBImport, &QPushButton::clicked, this, [this] { DBImportClick(); });
    // The column is added only when the parent has a box layout. Otherwise the button still exists
    // as a child of that parent and keeps its click connection, but no layout places it.
    if (auto* box = qobject_cast<QBoxLayout*>(SignBox->parentWidget()->layout())) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QStringLiteral("Datenbank im Vorlind-Format:"), SignBox->parentWidget()));
        column->addWidget(DBImport);
        column->addStretch(1);
        box->addLayout(column);
    }
}
