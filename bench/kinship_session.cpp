// kinship_session <folder> [persons]
//
// Relationship charts and kinship as a user reaches them, on a fresh account whose default
// database holds a generated family (3,000 persons by default): a person with deep ancestry is
// shown and remembered with "1.) Person 1 merken", then a cousin (or the grandfather) is
// shown; "Verschiedenes" > "Verwandtschaft" opens the preview with the kinship words,
// "Grafiken" > "Ahnentafel" and "Grafiken" > "Verwandtschaftslinien" draw their charts with
// the real dot as PNG, and each picture is shown in a window as the desktop's viewer would.
// A picture of the screen after each step goes to <folder>/shots/, the charts to <folder>/out/.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "reports/output/tfahnl.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include "benchprogram.h"

namespace bench_kinship_session {

namespace {

class KinshipUser : public ScreenUser {
public:
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        value = QStringLiteral("3");
        std::printf("input: %s / %s -> %s\n", qPrintable(caption), qPrintable(oneLine(prompt)), qPrintable(value));
        return true;
    }
    bool askOkCancel(const QString& text, ui::QuestionKind, const QString&) override {
        std::printf("confirm: %s -> OK\n", qPrintable(oneLine(text)));
        return true;
    }
};

// A cousin of pn through its father's parents, else the father's father.
int relativeOf(const benchgen::FamilyData& data, int pn) {
    const int father = data.person(pn).vater;
    const int grandfather = father > 0 ? data.person(father).vater : 0;
    for (const benchgen::Person& uncle : data.persons) {
        if (grandfather <= 0 || uncle.vater != grandfather || uncle.pn == father) continue;
        for (const benchgen::Person& cousin : data.persons)
            if (cousin.vater == uncle.pn || cousin.mutter == uncle.pn) return cousin.pn;
    }
    return grandfather;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kinship_session <folder> [persons]\n");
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
    // The desktop's picture viewer: a window showing the drawn chart.
    QScrollArea viewer;
    viewer.setObjectName(QStringLiteral("Bildbetrachter"));
    auto* label = new QLabel;
    viewer.setWidget(label);
    TFormA::OpenFileExternally = [&](const QString& path) {
        const QPixmap picture(path);
        std::printf("picture: %s (%d x %d)\n", qPrintable(path), picture.width(), picture.height());
        label->setPixmap(picture);
        label->resize(picture.size());
        viewer.setWindowTitle(QFileInfo(path).fileName());
        viewer.setGeometry(80, 60, 1150, 900);
        viewer.show();
        viewer.raise();
    };
    KinshipUser user;
    user.saveAs = outDir + QStringLiteral("out/");
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const int proband = benchgen::probandWithAncestors(data, 6);
    const int relative = relativeOf(data, proband);
    QTimer::singleShot(300, [&] {
        settingslink::setOptionText(QStringLiteral("Dot_prg"), QStandardPaths::findExecutable(QStringLiteral("dot")));
        settingslink::setOptionValue(QStringLiteral("GrafArt"), 0);
        settingslink::setOptionValue(QStringLiteral("FrmGrp"), 2);  // png
        main->database().Kekall2(proband, 12, 1);
        main->DisplayEltern(proband);
        std::printf("proband %d, relative %d\n", proband, relative);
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
        trigger("Personmerken1");
        main->DisplayEltern(relative);
        ShootScreen(outDir + QStringLiteral("shots/01-relative.png"), 300);
        trigger("Verwandtschaft2");
        if (TFAhnL* w = programWindows().FAhnL) {
            std::printf("preview:\n%s\n", qPrintable(w->Memo1->toPlainText()));
            ShootScreen(outDir + QStringLiteral("shots/02-preview.png"), 300);
            w->close();
        } else {
            result = 1;
        }
        main->DisplayEltern(proband);
        trigger("Ahnentafel1");
        ShootScreen(outDir + QStringLiteral("shots/03-ancestor-chart.png"), 500);
        viewer.hide();
        main->DisplayEltern(relative);
        trigger("Verwandtschaftslinien1");
        ShootScreen(outDir + QStringLiteral("shots/04-kinship-lines.png"), 500);
        viewer.hide();
        trigger("Alle2");
        ShootScreen(outDir + QStringLiteral("shots/05-hourglass.png"), 500);
        viewer.hide();
        if (user.messages > 0) result = 1;
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_kinship_session

VORLIND_BENCH_PROGRAM(kinship_session, bench_kinship_session::benchMain)
