// statistics_session <folder> [persons]
//
// The life-data statistics as a user runs them, on a fresh account whose default database
// holds a generated family (3,000 persons by default): a person with descendants shown,
// "Statistik erstellen" > "alle Nachfahren" chosen (the lookup question answered "Ja"), the
// window "Lebensdaten" steps with ">" through the diagrams and to another period, then
// "alle Diagramme" saves every picture and writes their report into <folder>/out/. A picture
// of the screen after each step goes to <folder>/shots/. Then a diagram without data, and
// the window "Sachgebiete": the places, "Weiter", the pie turned, "alle Diagramme" with its
// report, "Start" for 100 mm wide pictures.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "reports/statistics/tfanaly.h"
#include "reports/statistics/tfdiagr.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QSlider>
#include <cstdio>
#include "benchprogram.h"

namespace bench_statistics_session {

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: statistics_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    QDir().mkpath(outDir + QStringLiteral("out"));
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    TFormA::OpenFileExternally = [](const QString& path) { std::printf("shown: %s\n", qPrintable(path)); };
    ScreenUser user;
    user.saveAs = outDir + QStringLiteral("out/");
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    QTimer::singleShot(300, [&] {
        settingslink::setOptionValue(QStringLiteral("ZeitDiagr"), true);
        // An ancestor five generations above a person: a family of many descendants.
        int root = benchgen::probandWithAncestors(data, 6);
        for (int up = 0; up < 5; ++up) {
            int father = 0;
            for (const benchgen::Person& p : data.persons)
                if (p.pn == root) father = p.vater;
            if (father <= 0) break;
            root = father;
        }
        std::printf("root %d\n", root);
        main->DisplayEltern(root);
        QAction* item = main->findChild<QAction*>(QStringLiteral("StatistikNachfahren1"));
        if (!item || !item->isEnabled()) {
            std::printf("item StatistikNachfahren1 missing or disabled\n");
            result = 1;
        } else {
            std::printf("---- %s\n", qPrintable(item->text()));
            item->trigger();
        }
        auto* window = main->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
        if (!window) {
            std::printf("no window Lebensdaten\n");
            result = 1;
        } else {
            // As it opens: at the size its diagrams need, titles and captions whole.
            if (auto* other = main->findChild<QWidget*>(QStringLiteral("FDiagr"))) other->lower();
            window->raise();
            std::printf("Lebensdaten opens at %dx%d\n", window->width(), window->height());
            if (auto* other = main->findChild<QWidget*>(QStringLiteral("FDiagr")))
                std::printf("Sachgebiete opens at %dx%d at %d,%d\n", other->width(), other->height(), other->x(), other->y());
            ShootScreen(outDir + QStringLiteral("shots/00-lebensdaten-opens.png"));
            ShootScreen(outDir + QStringLiteral("shots/01-lebensalter.png"));
            for (int step = 0; step < 4; ++step) window->Button1->click();
            std::printf("diagram: %s\n", qPrintable(window->TypGrp->currentText()));
            ShootScreen(outDir + QStringLiteral("shots/02-after-four-steps.png"));
            window->PerBar->setValue(3);
            std::printf("period: %d\n", window->PerBar->value());
            ShootScreen(outDir + QStringLiteral("shots/03-period-3.png"));
            window->TypGrp->setCurrentIndex(19);
            window->PerBar->setValue(3);
            ShootScreen(outDir + QStringLiteral("shots/04-lebende.png"));
            window->Button5->click();
            const QStringList pictures = QDir(window->pictureFolder()).entryList({QStringLiteral("LD*.jpg")});
            std::printf("pictures: %lld in %s\n", static_cast<long long>(pictures.size()),
                        qPrintable(window->pictureFolder()));
            ShootScreen(outDir + QStringLiteral("shots/05-all-saved.png"));
            if (pictures.isEmpty()) result = 1;
            // The last period holds few persons: the first diagram without data there.
            window->PerBar->setValue(window->PerBar->maximum());
            for (int item = 0; item < window->TypGrp->count(); ++item)
                if (!window->ShowDiagram(item)) {
                    std::printf("no data: %s (%s)\n", qPrintable(window->TypGrp->itemText(item)),
                                qPrintable(window->PanelY->text()));
                    break;
                }
            if (auto* other = main->findChild<QWidget*>(QStringLiteral("FDiagr"))) other->hide();
            window->raise();
            ShootScreen(outDir + QStringLiteral("shots/06-keine-daten.png"));
        }
        auto* subjects = main->findChild<TFDiagr*>(QStringLiteral("FDiagr"));
        if (!subjects) {
            std::printf("no window Sachgebiete\n");
            result = 1;
        } else {
            if (window) window->hide();
            subjects->show();
            subjects->raise();
            subjects->activateWindow();
            std::printf("Sachgebiete: %s drawn %d\n", qPrintable(subjects->TypGrp->currentItem()->text()),
                        int(subjects->shown().drawn));
            ShootScreen(outDir + QStringLiteral("shots/07-sachgebiete.png"));
            subjects->TypGrp->setCurrentRow(7);
            std::printf("Orte: %d bars, %d slices\n", int(subjects->shown().bars.size()),
                        int(subjects->shown().pie.size()));
            ShootScreen(outDir + QStringLiteral("shots/08-orte.png"));
            subjects->Button1->click();
            subjects->Button1->click();
            for (int i = 0; i < 3; ++i) subjects->LinksBtn->click();
            std::printf("after Weiter x2: period %d, category %s, pie %d degrees\n", subjects->PerBar->value(),
                        subjects->PersSecond->isChecked() ? "2" : "1", subjects->pieAngle());
            ShootScreen(outDir + QStringLiteral("shots/09-weiter.png"));
            subjects->TypGrp->setCurrentRow(5);
            ShootScreen(outDir + QStringLiteral("shots/10-paten.png"));
            const QStringList written = subjects->Button2Click();
            std::printf("subject pictures: %lld in %s\n", static_cast<long long>(written.size()),
                        qPrintable(subjects->pictureFolder()));
            ShootScreen(outDir + QStringLiteral("shots/11-sachgebiete-saved.png"));
            subjects->Edit1->setText(QStringLiteral("100"));
            const int changed = subjects->Button6Click();
            std::printf("Start: %d changed, %s\n", changed, qPrintable(subjects->Label16->text()));
            ShootScreen(outDir + QStringLiteral("shots/12-start.png"));
            if (written.isEmpty()) result = 1;
        }
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_statistics_session

VORLIND_BENCH_PROGRAM(statistics_session, bench_statistics_session::benchMain)
