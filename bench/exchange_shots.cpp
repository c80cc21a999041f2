// exchange_shots <folder> [persons]
//
// A user exports a person circle through the data exchange window, as GEDCOM and in the
// program's own format, on a fresh account whose default database folder holds a generated
// family: "Datei" > "DatenAustausch", the researcher's name typed on "Forscherkontakte",
// "Vorfahren, alle" on "Personenkreis", "Umfassend" on "GEDCOM-Format" and "Starten"; then
// "Starten" on the own-format page into a folder beside the pictures (the shown person cites
// a church book, which goes along); last the own-format folder appended to the open database
// through the import page's "Vorlind" button, where that church book's key now means another
// book and the imported one gets a new key. The
// messages are shown in boxes that stay open for the picture. Pictures: exchange-circle.png,
// exchange-gedcom.png, exchange-gedcom-done.png, exchange-own.png, exchange-own-done.png,
// exchange-import-done.png. Meant to run under Xvfb (xvfb-run -s "-screen 0 1600x1000x24").

#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_exchange_shots {

namespace {

// The user of the session: answers Yes, saves and chooses where the session says, and shows
// each message in a box that stays open until the next picture is taken.
struct User : ui::Interaction {
    QString saveFile, folder, openFile;
    QStringList messages;
    QList<QMessageBox*> boxes;
    void showMessage(int kind, const QString& t, const QString&) override {
        messages << t;
        std::printf("message (%d): %s\n", kind, qPrintable(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
        auto* box = new QMessageBox(kind == 1 ? QMessageBox::Information : QMessageBox::Warning,
                                    ui::captionForMessageKind(kind), t);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        box->move(700, 500);
        boxes << box;
    }
    void closeBoxes() {
        for (QMessageBox* b : boxes) b->close();
        boxes.clear();
    }
    bool askYesNo(const QString& t, ui::QuestionKind, const QString&) override {
        const bool yes =
            !t.contains(QStringLiteral("Verzeichnisse für Bilder")) && !t.contains(QStringLiteral("Tabelle der importierten"));
        std::printf("question: %s -> %s\n", qPrintable(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))),
                    yes ? "Ja" : "Nein");
        return yes;
    }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const ui::FileChoice&) override { return openFile; }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice&) override { return saveFile; }
    QString chooseFolder(const QString&, const QString&) override { return folder; }
    void beep() override {}
    int execDialog(QDialog&) override { return QDialog::Rejected; }
};

// Types a text into a line edit key by key, as a user does.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

QAbstractButton* item(QGroupBox* group, int id) { return group->findChild<QButtonGroup*>()->button(id); }

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: exchange_shots <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    QDir().mkpath(outDir);
    const int persons = args.size() > 2 ? args[2].toInt() : 2000;
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    User user;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    main->move(0, 0);
    main->show();

    QTimer::singleShot(300, [&] {
        bool ok = true;
        if (QAction* open = MenuItem(*main, {QStringLiteral("Datei"), QStringLiteral("DatenAustausch")})) open->trigger();
        TFDExch* w = programWindows().FDExch;
        if (!w || !w->isVisible()) {
            std::fprintf(stderr, "the exchange window did not open\n");
            app.exit(1);
            return;
        }
        w->move(420, 80);
        w->PageControl1->setCurrentWidget(w->PageControl2->parentWidget());
        // The researcher's name and address on "Forscherkontakte".
        w->PageControl2->setCurrentWidget(w->ContactPage);
        type(w->ContactPage->findChild<QLineEdit*>(QStringLiteral("Vorname")), QStringLiteral("Jörg"));
        type(w->ContactPage->findChild<QLineEdit*>(QStringLiteral("Nachname")), QStringLiteral("Weißmüller"));
        type(w->ContactPage->findChild<QLineEdit*>(QStringLiteral("Platz")), QStringLiteral("Köln"));
        settingslink::setOptionText(QStringLiteral("Forsch"), QStringLiteral("JW"));
        // The circle: all ancestors of the shown person, with their spouses.
        w->PageControl2->setCurrentWidget(w->GedcomPage);
        w->GedcomPage->findChild<QPushButton*>(QStringLiteral("PersKrsBtn1"))->click();
        item(w->BasisGrp, 1)->click();
        w->GenEdit->setValue(12);
        w->mErwEheP->click();
        ok = ShootScreen(outDir + QStringLiteral("exchange-circle.png")) && ok;
        w->BackBtn->click();
        item(w->RadioGroup1, 3)->click();  // "Umfassend"
        ok = ShootScreen(outDir + QStringLiteral("exchange-gedcom.png")) && ok;
        user.saveFile = outDir + QStringLiteral("Vorfahren.ged");
        QFile::remove(user.saveFile);
        w->GedComExpBtn->click();
        ok = QFile::exists(user.saveFile) && ok;
        ok = ShootScreen(outDir + QStringLiteral("exchange-gedcom-done.png")) && ok;
        user.closeBoxes();

        // The shown person cites the church book "KB"; after the export the open database's
        // own "KB" comes to mean another book, so the import has to give the folder's a new key.
        const familydb::DatabaseState& st = main->database().state();
        db::execSqlStatement(st.LookupDir, QStringLiteral("INSERT INTO \"Quellen.db\" (Abk, Bedeutung) VALUES ('KB', 'Kirchenbuch Köln')"));
        if (db::Table* a = main->database().ATab; a->findKey({st.CurrentPN})) {
            a->edit();
            a->setValue(familydb::fields::Quellen, QStringLiteral("Taufe $ KB(3)"));
            a->post();
        }

        // The same circle in the own format.
        user.folder = outDir + QStringLiteral("Vorfahren-Kreis");
        QDir(user.folder).removeRecursively();
        QDir().mkpath(user.folder);
        w->PageControl2->setCurrentWidget(w->TabSheet13);
        ok = ShootScreen(outDir + QStringLiteral("exchange-own.png")) && ok;
        w->DBExportBtn->click();
        ok = QFile::exists(user.folder + QStringLiteral("/Ahnen.db")) && ok;
        ok = ShootScreen(outDir + QStringLiteral("exchange-own-done.png")) && ok;
        user.closeBoxes();

        // That folder appended to the open database through the import page.
        db::execSqlStatement(st.LookupDir, QStringLiteral("UPDATE \"Quellen.db\" SET Bedeutung = 'Kirchenbuch Bonn' WHERE Abk = 'KB'"));
        user.openFile = user.folder + QStringLiteral("/Ahnen.db");
        w->PageControl1->setCurrentIndex(0);
        w->DBImport->click();
        ok = ShootScreen(outDir + QStringLiteral("exchange-import-done.png")) && ok;
        user.closeBoxes();

        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_exchange_shots

VORLIND_BENCH_PROGRAM(exchange_shots, bench_exchange_shots::benchMain)
