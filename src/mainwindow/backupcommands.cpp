// "Daten &sichern" and "Daten &wiederherstellen": the backup page's settings come from the
// option store, the database is closed around the run and opened again, and the archive
// names and dates go back into the store and the settings file at once (the reopening
// reads the settings file, so a date kept only in the page would be lost).
#include "exchange/tfdexch.h"
#include "familydb/programcontext.h"
#include "commonwin/windowplace.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "settings/programcontext.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace {

const char* const kFields[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit10"};
const char* const kBoxes[] = {"mEdit4", "mEdit5", "mEdit6", "mEdit7", "mEdit8", "mEdit10",
                              "mDatum", "mZeit",  "mSonder", "mPeriod"};

QString optionId(const char* control) { return QStringLiteral("TFDExch.") + QLatin1String(control); }

void pageFromOptions(TFDExch& page) {
    for (const char* name : kFields) {
        if (auto* e = page.findChild<QLineEdit*>(QLatin1String(name)))
            e->setText(settingslink::optionText(optionId(name)));
    }
    for (const char* name : kBoxes) {
        if (auto* b = page.findChild<QCheckBox*>(QLatin1String(name)))
            b->setChecked(settingslink::optionChecked(optionId(name)));
    }
    const int minutes = settingslink::optionInt(optionId("mPCtr"));
    page.mPCtr->setValue(minutes > 0 ? minutes : settings::CatalogueDefaults().number(optionId("mPCtr")));
    page.Timer1->setInterval(page.mPCtr->value() * 60000);
}

void optionsFromPage(const TFDExch& page) {
    for (const char* name : kFields) {
        if (auto* e = page.findChild<QLineEdit*>(QLatin1String(name)))
            settingslink::setOptionText(optionId(name), e->text());
    }
}

}  // namespace

void installBackupPageOptions(TFDExch& page) {
    // The export pages hand every change of an option to the store.
    page.storeOption = [](const QString& id, const QVariant& value) { settingslink::setOptionValue(id, value); };
    // What the user changes on the page goes into the options at once, so that the menu
    // commands and the settings file see it.
    for (const char* name : kFields) {
        if (auto* e = page.findChild<QLineEdit*>(QLatin1String(name)))
            QObject::connect(e, &QLineEdit::textChanged, &page,
                             [name](const QString& text) { settingslink::setOptionText(optionId(name), text); });
    }
    for (const char* name : kBoxes) {
        if (auto* b = page.findChild<QCheckBox*>(QLatin1String(name)))
            QObject::connect(b, &QCheckBox::toggled, &page,
                             [name](bool on) { settingslink::setOptionChecked(optionId(name), on); });
    }
    QObject::connect(page.mPCtr, &QSpinBox::valueChanged, &page,
                     [](int minutes) { settingslink::setOptionText(optionId("mPCtr"), QString::number(minutes)); });
}

void TFormA::Datenaustausch1Click() {
    TFDExch* page = programWindows().FDExch;
    if (!page)
        return;
    pageFromOptions(*page);
    page->UpdateBackupPage();
    page->readExportOptions();
    page->FormActivate();
    const bool first = !page->property("vlnPlaced").toBool();
    if (first) {
        // Centred on the main window the first time, wholly on the screen.
        page->setProperty("vlnPlaced", true);
        page->resize(windowplace::sizeOnScreen(*page, page->sizeHint()));
        const QSize frame = page->size() + windowplace::frameExtra(*page);
        page->move(windowplace::PlaceOnScreen(frame, frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2),
                                              screen()));
    }
    page->show();
    if (first)
        windowplace::keepOnScreen(*page);
    page->raise();
    page->activateWindow();
}

void TFormA::Sichern1Click() {
    TFDExch* page = programWindows().FDExch;
    if (!page || !CheckTablesIdle())
        return;
    page->Timer1->stop();
    page->ClearRunDisplay();
    pageFromOptions(*page);
    if (!page->CheckBackupSettings())
        return;
    if (page->mSonder->isChecked())
        page->Edit1->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    CloseDBank();
    page->BackupData();
    optionsFromPage(*page);
    settingslink::writeArchiveCounters();
    OpenDBank();
    pageFromOptions(*page);
    if (page->mPeriod->isChecked())
        page->Timer1->start();
}

namespace {

// The backup of the tables to restore: the folder of a copy, or one of the archives of the
// kind, starting where the page's field points.
QString ChooseTableBackup(const QString& field, int packerKind) {
    const QFileInfo named(field);
    if (packerKind == 0) {
        const QString start = named.isDir() ? field : named.absolutePath();
        return ui::interaction().chooseFolder(QStringLiteral("Sicherung der Tabellen wählen"), start);
    }
    ui::FileChoice choice;
    choice.title = QStringLiteral("Sicherung der Tabellen wählen");
    choice.folder = named.absolutePath();
    choice.proposedName = named.isFile() ? named.fileName() : QString();
    const QString extension = packerKind == 2 ? QStringLiteral("*.tar.gz") : QStringLiteral("*.zip");
    choice.filters = {QStringLiteral("Sicherungen (") + extension + u')'};
    return ui::interaction().chooseOpenFile(choice);
}

QString RestoreQuestion(const QString& databaseDir, const QString& backup) {
    const QFileInfo info(backup);
    const QString made = info.exists() ? info.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
    return QStringLiteral("Die Tabellen der Datenbank\r\n\r\n") + databaseDir +
           QStringLiteral("\r\n\r\nwerden durch die Sicherung\r\n\r\n") + backup +
           (made.isEmpty() ? QString() : QStringLiteral(" (") + made + u')') +
           QStringLiteral("\r\n\r\nersetzt; was seitdem eingegeben wurde, geht verloren.\r\n\r\nWiederherstellen?");
}

}  // namespace

void TFormA::Wiederherstellen1Click() {
    TFDExch* page = programWindows().FDExch;
    if (!page)
        return;
    page->ClearRunDisplay();
    pageFromOptions(*page);
    if (!page->CheckBackupSettings())
        return;
    // Which backup, and a question before the database's tables are replaced: nothing is
    // closed or written before both are answered.
    if (page->mEdit4->isChecked()) {
        const QString chosen = ChooseTableBackup(page->Edit4->text().trimmed(), page->PackerKind());
        if (chosen.isEmpty())
            return;
        if (!ui::interaction().askYesNo(RestoreQuestion(db_.state().DatabaseDir, chosen), ui::QuestionKind::Warning))
            return;
        page->Edit4->setText(chosen);
    } else if (!ui::interaction().askYesNo(
                   QStringLiteral("Die gewählten Sicherungen ersetzen die Dateien ihrer Verzeichnisse.\r\n\r\nWiederherstellen?"),
                   ui::QuestionKind::Warning)) {
        return;
    }
    CloseDBank();
    const bool whole = page->RestoreData();
    optionsFromPage(*page);
    settingslink::writeArchiveCounters();
    if (whole)
        ui::interaction().showMessage(1, QStringLiteral("Gesamtvorgang beendet"));
    OpenDBank();
    pageFromOptions(*page);
}
