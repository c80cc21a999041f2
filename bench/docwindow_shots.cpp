// docwindow_shots <folder>
//
// The document window "Eintrag aus Quellen-Datei" keeps its size and place in "FDOC.ini" of
// the database folder and reads them whenever it becomes the active window, under Xvfb
// (xvfb-run -a -s "-screen 0 1400x1000x24"): on a fresh account an entry is shown in the
// window ("01-shown.png"), the main window is brought to the front (the document window
// writes its settings), "FDOC.ini" is changed as another run on the same database would
// change it ("02-behind.png": the window as it was), and the document window is activated
// again ("03-activated.png": the size and place of the file). Each step prints the window's
// geometry; exit code 0 when the last one is the file's.

#include "common/windowsettings.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "mainwindow/programwindows.h"
#include "reports/output/tfdoc.h"
#include "screenrun.h"
#include "settings/inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_docwindow_shots {

namespace {

bool activate(QWidget& w) {
    w.raise();
    w.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!w.isActiveWindow() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return w.isActiveWindow();
}

void printGeometry(const char* step, const QWidget& w) {
    std::printf("%s: document window at %d,%d, %d x %d, %s\n", step, w.x(), w.y(), w.width(), w.height(),
                w.isActiveWindow() ? "active" : "not active");
}

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: docwindow_shots <folder>\n");
        return 2;
    }
    const QString out = args[1];
    QDir().mkpath(out);
    // The windows' settings files are read and written through the program's ini reader, as
    // the program's start installs it.
    UseIniClassForWindowSettings<settings::IniFile>();
    account.writeGeneratedFamily(200);
    ScreenUser user;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    TFDOC* doc = programWindows().FDOC;

    // What the source-file reader hands the window for the key "KB" and entry 12.
    FoundSourceEntry entry;
    entry.key = QStringLiteral("KB");
    entry.entry = QStringLiteral("12");
    entry.text = QStringLiteral("\\pard (12) Taufe des Johann Kern\\par Pate: Hans {\\b Meier}\\par ");
    doc->ShowFoundSourceEntry(entry);
    activate(*doc);
    ShootScreen(out + QStringLiteral("/01-shown.png"));
    printGeometry("shown", *doc);

    activate(*main);
    const QString ini = main->database().state().DatabaseDir + QStringLiteral("FDOC.ini");
    {
        settings::IniFile file(ini);
        std::printf("written on leaving: width %d\n", file.readInteger(QStringLiteral("Fenster"), QStringLiteral("Width"), 0));
        file.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Left"), 420);
        file.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Top"), 380);
        file.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Width"), 900);
        file.writeInteger(QStringLiteral("Fenster"), QStringLiteral("Height"), 480);
        file.trySave(nullptr);
    }
    ShootScreen(out + QStringLiteral("/02-behind.png"));
    printGeometry("behind the main window, FDOC.ini changed", *doc);

    activate(*doc);
    ShootScreen(out + QStringLiteral("/03-activated.png"));
    printGeometry("activated again", *doc);
    const bool taken = doc->width() == 900 && doc->height() == 480;

    main->CloseDBank();
    ui::setInteraction(previous);
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
    return taken ? 0 : 1;
}

}  // namespace bench_docwindow_shots

VORLIND_BENCH_PROGRAM(docwindow_shots, bench_docwindow_shots::benchMain)
