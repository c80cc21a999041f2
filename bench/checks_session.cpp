// checks_session <folder> [persons]
//
// A user on a fresh account whose default database folder holds a generated family opens
// "Überprüfungen" > "Überprüfungen ...", checks "Ahnen.db" on the tab "Plausibilität" and
// runs it ("checks-plausibility.png" before the run); the error file appears in the tab
// "FehlerDateien" ("checks-errorfile.png"); a double click on the first message line that
// names a person shows that person in the main window ("checks-jump.png"). Meant to run
// under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24"); prints the person it landed on.

#include "checks/tfcheck.h"
#include "freshaccount.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_checks_session {

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: checks_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = args[1] + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    ScreenUser user;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);

    QTimer::singleShot(300, [&] {
        bool ok = true;
        const int before = main->database().state().CurrentPN;
        QAction* item = MenuItem(*main, {QStringLiteral("Überprüfungen"), QStringLiteral("Überprüfungen ...")});
        if (!item || !item->isEnabled()) {
            std::fprintf(stderr, "the menu item is missing or disabled\n");
            app.exit(1);
            return;
        }
        item->trigger();
        TFCheck* w = programWindows().FCheck;
        w->move(560, 80);
        w->PageControl1->setCurrentIndex(1);
        w->Ahn->setChecked(true);
        w->ADat->setText(QStringLiteral("01.01.1900"));
        ok = ShootScreen(outDir + QStringLiteral("checks-plausibility.png")) && ok;
        w->PlauBtn->click();
        std::printf("error file: %s\n", qPrintable(w->ComboBox1->currentText()));
        ok = ShootScreen(outDir + QStringLiteral("checks-errorfile.png")) && ok;

        // A double click on the first line that names a person other than the one shown.
        QTextBlock block = w->Memo1->document()->begin();
        int target = 0;
        for (; block.isValid(); block = block.next()) {
            const int at = int(block.text().indexOf(QStringLiteral("PN= ")));
            if (at < 0) continue;
            target = block.text().mid(at + 4).section(u' ', 0, 0).toInt();
            if (target > 0 && target != before) break;
        }
        if (!block.isValid()) {
            std::fprintf(stderr, "no message line names a person\n");
            ok = false;
        } else {
            QTextCursor c(block);
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
            w->Memo1->setTextCursor(c);
            const QPoint at = w->Memo1->cursorRect(c).center();
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), w->Memo1->viewport()->mapToGlobal(QPointF(at)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w->Memo1->viewport(), &click);
            const int now = main->database().state().CurrentPN;
            std::printf("double click on \"%s\": person %d shown (expected %d)\n", qPrintable(block.text()), now, target);
            ok = now == target && ok;
        }
        ok = ShootScreen(outDir + QStringLiteral("checks-jump.png")) && ok;

        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_checks_session

VORLIND_BENCH_PROGRAM(checks_session, bench_checks_session::benchMain)
