// statistics_session <folder> [persons]
//
// The life-data statistics as a user runs them, on a fresh account whose default database
// holds a generated family (3,000 persons by default): a person with descendants shown,
// "Statistik erstellen" > "alle Nachfahren" chosen (the lookup question answered "Ja"), the
// window "Lebensdaten" steps with ">" through the diagrams and to another period, then
// "alle Diagramme" saves every picture and writes their report into <folder>/out/. A picture
// of the screen after each step goes to <folder>/shots/.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "familydb/globals.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "reports/statistics/tfanaly.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <cstdio>

int main(int argc, char** argv) {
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
    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    ScreenUser user;
    user.saveAs = outDir + QStringLiteral("out/");
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*FEinst);
    main->move(0, 0);
    main->show();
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
            window->move(60, 40);
            window->resize(1100, 800);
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
        }
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}
