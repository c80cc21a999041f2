// charts_session <folder> [persons]
//
// The ancestor tables and charts as a user reaches them, on a fresh account whose default
// database holds a generated family (3,000 persons by default): a person with deep ancestry
// is shown with its Kekule numbers, then "Auswertungen" > "Ahnentafeln" > "5 Generationen"
// (the report closed with "AusgabeDatei schließen"), "AhnenTafelSatz" with 8 generations, the
// button "AT" (the screen chart), a click on the grandfather's box, "Ausgabe" (the picture
// into the report), "Drucken" (into <folder>/out/chart.pdf), and "Verschiedenes" > "AT-Analyse" with 10 generations. A picture of the
// screen after each step goes to <folder>/shots/, the reports to <folder>/out/.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "charts/completeness.h"
#include "charts/tfahnt.h"
#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/chartmenu.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <cstdio>
#include "benchprogram.h"

namespace bench_charts_session {

namespace {

class ChartUser : public ScreenUser {
public:
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        value = caption == QStringLiteral("Ahnentafelsatz") ? QStringLiteral("8") : QStringLiteral("10");
        std::printf("input: %s / %s -> %s\n", qPrintable(caption), qPrintable(oneLine(prompt)), qPrintable(value));
        return true;
    }
    // The print dialog is answered with a PDF file in place of a printer.
    int execDialog(QDialog& dialog) override {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print || printTo.isEmpty()) return QDialog::Rejected;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(printTo);
        std::printf("print dialog -> %s\n", qPrintable(printTo));
        return QDialog::Accepted;
    }
    QString printTo;
};

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: charts_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    QDir().mkpath(outDir + QStringLiteral("out"));
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    commonwin::setDocumentOpener([](const QUrl& url) {
        std::printf("shown: %s\n", qPrintable(url.toLocalFile()));
        return true;
    });
    ChartUser user;
    user.saveAs = outDir + QStringLiteral("out/");
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const int proband = benchgen::probandWithAncestors(data, 8);
    QTimer::singleShot(300, [&] {
        main->database().Kekall2(proband, 12, 1);
        main->DisplayEltern(proband);
        std::printf("proband %d\n", proband);
        ShootScreen(outDir + QStringLiteral("shots/01-person.png"), 300);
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
        trigger("N5Generationen1");
        ShootScreen(outDir + QStringLiteral("shots/02-table.png"), 300);
        if (main->FileCloseBtn && main->FileCloseBtn->isVisible()) main->FileCloseBtn->click();
        trigger("Ahnentafelsatz1");
        ShootScreen(outDir + QStringLiteral("shots/03-set.png"), 300);

        QPushButton* at = main->findChild<QPushButton*>(QStringLiteral("ATBtn"));
        if (!at) {
            std::printf("no A&T button\n");
            result = 1;
        } else {
            at->click();
        }
        TFAhnT* chart = programWindows().FAhnT;
        if (chart) {
            chart->move(40, 40);
            chart->resize(1000, 700);
            ShootScreen(outDir + QStringLiteral("shots/04-chart.png"), 500);
            charts::AncestorChartPicture probe(main->database(), main->Report());
            QImage image(chart->picture.size(), QImage::Format_RGB32);
            probe.Draw(image, chart->ChartPN, chart->ChartKek, 5);
            const int before = chart->ChartPN;
            chart->PBoxMouseDown(probe.clickRect(4).center(), Qt::LeftButton);
            std::printf("clicked the grandfather: proband %d -> %d (number %.0f)\n", before, chart->ChartPN, chart->ChartKek);
            ShootScreen(outDir + QStringLiteral("shots/05-grandfather.png"), 500);
            const QString picture = chart->AusgBtnClick();
            std::printf("picture: %s\n", qPrintable(picture));
            if (picture.isEmpty()) result = 1;
            user.printTo = outDir + QStringLiteral("out/chart.pdf");
            if (!chart->PrintBtn->isVisible() || !chart->PrintBtnClick()) {
                std::printf("printing failed\n");
                result = 1;
            }
            if (main->FileCloseBtn && main->FileCloseBtn->isVisible()) main->FileCloseBtn->click();
            chart->close();
        } else {
            result = 1;
        }
        trigger("ATAnalyse1");
        if (TFATAnalyse* w = chartmenu::analysisWindow()) {
            w->move(60, 20);
            w->resize(900, 980);
            ShootScreen(outDir + QStringLiteral("shots/06-analysis.png"), 800);
            w->closingWithoutQuestion = [] { return true; };
            w->close();
        } else {
            result = 1;
        }
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_charts_session

VORLIND_BENCH_PROGRAM(charts_session, bench_charts_session::benchMain)
