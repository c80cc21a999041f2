// plausiwindow_session <folder> <file.ged>
//
// The plausibility check of a large imported tree as a user runs it, under Xvfb (xvfb-run -a
// -s "-screen 0 1280x1024x24"): on a fresh account the program creates the empty database it
// offers; "Datei" > "DatenAustausch" imports the GEDCOM file ("GEDCOM 5.5.1"); "Überprüfungen
// ..." opens the check window, where all four plausibility groups are checked and run with
// "Ausführen" (the run pads the stored dates of every record the import left unpadded). The
// user answers every message at once. Printed: the import's time, the time until the run ends
// (the button's handler returns), the time until the program answers again afterwards (the
// next event of the queue is served), the processor time and the peak memory. Pictures of the screen after the import and after the run go to <folder>. Make a
// file with gen_familydb and gedcomexport_bench.

#include "checks/tfcheck.h"
#include "exchange/tfdexch.h"
#include "common/dates.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_plausiwindow_session {

namespace {

// Opens the GEDCOM file when asked; declines the questions that would list or keep the
// imported persons apart.
class ImportUser : public ScreenUser {
public:
    QString gedcom;
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        if (text.contains(QStringLiteral("Tabelle der importierten Personen")) ||
            text.contains(QStringLiteral("Möchten Sie sie auslisten?"))) {
            std::printf("question: %s -> Nein\n", qPrintable(oneLine(text)));
            return false;
        }
        return ScreenUser::askYesNo(text, kind, caption);
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(gedcom));
        return gedcom;
    }
};

// Persons with a stored date in its short form (empty, or without year), which the run pads.
// The walk moves the main window's cursor: its displays stay frozen meanwhile.
int unpaddedPersons(familydb::FamilyDatabase& database) {
    familydb::FrozenDisplaysGuard frozen(database);
    db::Table& a = *database.ATab;
    const int shown = database.state().CurrentPN;
    int n = 0;
    for (a.first(); !a.eof(); a.next()) {
        for (const QString& field : {familydb::fields::GebDat, familydb::fields::TaufDat, familydb::fields::SterDat,
                                     familydb::fields::BestDat}) {
            const QString v = a.value(field).toString();
            if (v != PadMissingYear(v)) {
                ++n;
                break;
            }
        }
    }
    database.GoToPN(shown);
    return n;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: plausiwindow_session <folder> <file.ged>\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + u'/';
    QDir().mkpath(outDir);
    ImportUser user;
    // The file as a user keeps it: a copy in the home folder.
    user.gedcom = account.home.path() + u'/' + QFileInfo(args[2]).fileName();
    QFile::copy(args[2], user.gedcom);
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous, FreshAccount::Family::None);
    int exitCode = 0;

    QTimer::singleShot(300, [&] {
        const auto trigger = [&](const char* name) {
            QAction* a = main->findChild<QAction*>(QString::fromLatin1(name));
            if (!a || !a->isEnabled()) {
                std::printf("FAILED: menu item %s missing or disabled\n", name);
                return false;
            }
            a->trigger();
            return true;
        };
        const auto finish = [&](int code) {
            exitCode = code;
            main->CloseDBank();
            ui::setInteraction(previous);
            DestroyProgramWindows();
            familydb::removeProcessTempDir();
            app.exit(code);
        };
        if (!main->database().isDatabaseOpen() || !trigger("Datenaustausch1")) {
            finish(1);
            return;
        }
        TFDExch* exch = programWindows().FDExch;
        exch->onTagPause = [exch] { QTimer::singleShot(300, [exch] { exch->BitBtn1->click(); }); };
        exch->PageControl1->setCurrentIndex(0);
        QElapsedTimer clock;
        clock.start();
        exch->GedComImpBtn->click();
        const double importTime = seconds(clock);
        const int persons = main->ATab->recordCount();
        std::printf("import: %d persons in %.1f s\n", persons, importTime);
        exch->hide();
        ShootScreen(outDir + QStringLiteral("plausi-imported.png"));
        if (persons <= 0 || !trigger("Checks1")) {
            finish(1);
            return;
        }
        TFCheck* w = programWindows().FCheck;
        w->move(560, 80);
        w->PageControl1->setCurrentWidget(w->PlauBtn->parentWidget());
        for (QCheckBox* group : {w->Ahn, w->Phas, w->Ehe, w->childs}) group->setChecked(true);
        QApplication::processEvents();

        std::printf("persons with dates to pad: %d\n", unpaddedPersons(main->database()));
        const double cpuBefore = processorSeconds();
        clock.restart();
        w->PlauBtn->click();
        const double runTime = seconds(clock);
        // The program answers again when the next event of its queue is served.
        QElapsedTimer answer;
        answer.start();
        double answerTime = -1;
        QEventLoop wait;
        QTimer::singleShot(0, &wait, [&] {
            answerTime = seconds(answer);
            wait.quit();
        });
        wait.exec();
        std::printf("plausibility: run ends after %.1f s, the program answers %.3f s later\n", runTime, answerTime);
        std::printf("processor %.1f s, peak memory %ld MB, error file %s\n", processorSeconds() - cpuBefore, peakMegabytes(),
                    qPrintable(w->ComboBox1->currentText()));
        std::printf("total: %.1f s\n", importTime + runTime + answerTime);
        std::printf("persons with dates to pad after the run: %d\n", unpaddedPersons(main->database()));
        ShootScreen(outDir + QStringLiteral("plausi-done.png"));
        finish(0);
    });
    app.exec();
    return exitCode;
}

}  // namespace bench_plausiwindow_session

VORLIND_BENCH_PROGRAM(plausiwindow_session, bench_plausiwindow_session::benchMain)
