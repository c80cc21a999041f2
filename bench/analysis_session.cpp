// analysis_session <folder> [persons]
//
// The family analysis and the analysis reports as a user reaches them, on a fresh account
// whose database holds a generated family (3,000 persons by default): a person with a
// family is shown and "F&A" opens the window "Familien-Analyse"; "Fenster" > "Zeitmarken"
// opens the time-mark choice, a shipped file is opened and two of its groups are chosen;
// "Einfügen" and "Erneuern" add the time marks, "Ausgabe" writes the report; then
// "Synopsis" > "mit Zeitmarken", "Ahnengleichheit" > "Mehrfachahnen des Probanden" and
// "Verschiedenes" > "Gonosomen-Vererbung" are written from the menu (before them, the analysis
// of a man whose marriage is dated by its year alone). A picture of the
// screen after each step goes to <folder>/shots/, the reports to <folder>/out/.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "charts/tfsyn.h"
#include "charts/tfzeitm.h"
#include "commonwin/safeopen.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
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
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include "benchprogram.h"

namespace bench_analysis_session {

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: analysis_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    QDir().mkpath(outDir + QStringLiteral("out"));
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    commonwin::setDocumentOpener([](const QUrl&) { return true; });
    ScreenUser user;
    user.saveAs = outDir + QStringLiteral("out/");
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const int proband = benchgen::probandWithAncestors(data, 6);
    // A person of the proband's line with children and a marriage: his father.
    const int person = data.person(proband).vater > 0 ? data.person(proband).vater : proband;
    QTimer::singleShot(300, [&] {
        main->database().Kekall2(proband, 12, 1);
        main->DisplayEltern(person);
        std::printf("proband %d, analysed person %d\n", proband, person);
        const auto trigger = [&](const char* name) {
            QAction* a = main->findChild<QAction*>(QString::fromLatin1(name));
            if (!a || !a->isEnabled()) {
                std::printf("item %s missing or disabled\n", name);
                result = 1;
                return;
            }
            std::printf("---- %s\n", name);
            a->trigger();
        };
        auto* fa = main->findChild<QPushButton*>(QStringLiteral("FABtn"));
        if (!fa) {
            std::printf("button F&A missing\n");
            result = 1;
        } else {
            fa->click();
        }
        TFSyn* syn = programWindows().FSyn;
        if (!syn || !syn->isVisible()) {
            std::printf("the family analysis window is not shown\n");
            result = 1;
        } else {
            syn->move(300, 80);
            std::printf("analysis %s:\n%s\n", qPrintable(syn->FamLabel->text()), qPrintable(syn->FamMemo->toPlainText()));
            ShootScreen(outDir + QStringLiteral("shots/01-family-analysis.png"), 400);
        }
        trigger("Zeitmarken1");
        TFZeitM* marks = programWindows().FZeitM;
        if (marks) {
            marks->move(200, 500);
            // The window reads the stored choice when it becomes active; the user acts after that.
            QEventLoop settle;
            QTimer::singleShot(400, &settle, &QEventLoop::quit);
            settle.exec();
            marks->OpenTimeMarkFile(Program().ProgramDir + QStringLiteral("AF_Daten/Zeitmarken/Mitteleuropa.txt"));
            for (int i : {0, 1})
                if (i < marks->SrcList->count()) marks->SrcList->item(i)->setSelected(true);
            marks->IncludeBtnClick();
            std::printf("chosen: %s\n", qPrintable(marks->selection().titles.join(QStringLiteral(", "))));
            ShootScreen(outDir + QStringLiteral("shots/02-time-mark-choice.png"), 400);
            // The user turns to the analysis window: the choice is kept as the window loses focus.
            marks->FormDeactivate();
            QFile ini(main->database().state().DatabaseDir + QStringLiteral("FZeitM.ini"));
            ini.open(QIODevice::ReadOnly);
            std::printf("settings: %s\n", ini.readAll().constData());
            marks->hide();
        }
        if (syn) {
            syn->mZeitM->setChecked(true);
            syn->AnwendenBtn->click();
            std::printf("with time marks:\n%s\n", qPrintable(syn->FamMemo->toPlainText()));
            ShootScreen(outDir + QStringLiteral("shots/03-with-time-marks.png"), 400);
            syn->Button3->click();
            ShootScreen(outDir + QStringLiteral("shots/04-report-written.png"), 300);
            syn->hide();
        }
        // A man born between 1940 and 1970 whose only marked marriage is dated by its year
        // alone, "  .  .1993" (stored so here): the analysis marks the marriage in that year.
        for (const benchgen::Union& u : data.unions) {
            const int born = u.pnm > 0 ? data.person(u.pnm).birthYear : 0;
            if (!syn || u.v != QLatin1String("X") || u.pnm <= 0 || u.pnf <= 0 || born < 1940 || born > 1970)
                continue;
            int marked = 0;
            for (const benchgen::Union& w : data.unions)
                if (w.pnm == u.pnm && w.v == QLatin1String("X")) ++marked;
            if (marked != 1) continue;
            // The union grid shows the man's marriages: the date is stored through it.
            main->DisplayEltern(u.pnm);
            db::Table* unions = main->database().ETab;
            for (unions->first(); !unions->eof(); unions->next()) {
                if (unions->fieldByName(familydb::fields::EN).asInteger() != u.en) continue;
                unions->edit();
                unions->setValue(familydb::fields::Datum, QStringLiteral("  .  .1993"));
                unions->post();
                break;
            }
            main->DisplayEltern(u.pnm);
            syn->mZeitM->setChecked(false);
            syn->AnwendenBtn->click();
            syn->show();
            syn->move(300, 80);
            std::printf("marriage dated \"  .  .1993\", analysis %s:\n%s\n",
                        qPrintable(syn->FamLabel->text()), qPrintable(syn->FamMemo->toPlainText()));
            ShootScreen(outDir + QStringLiteral("shots/06-marriage-year-alone.png"), 400);
            syn->hide();
            break;
        }
        main->DisplayEltern(proband);
        trigger("SynopsismitZeitmarken1");
        trigger("Ahnengleichheit1");
        trigger("Vererbung1");
        ShootScreen(outDir + QStringLiteral("shots/05-reports.png"), 300);
        const QStringList written = QDir(outDir + QStringLiteral("out")).entryList(QDir::Files);
        std::printf("written: %s\n", qPrintable(written.join(QStringLiteral(", "))));
        if (written.size() < 4) result = 1;
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_analysis_session

VORLIND_BENCH_PROGRAM(analysis_session, bench_analysis_session::benchMain)
