// linkedpersons_session <folder> [persons]
//
// A user on a fresh account whose default database folder holds a generated family (2,000
// persons by default) opens the window "Verbundene Personen" from the main window's menu for
// a person with connected persons (picture linked-window.png), then clicks the first line that
// names a person number: the main window shows that person (picture linked-click.png). Prints
// the person shown before and after the click; the exit code is 0 only when the click moved
// the main window. Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "html/tfanzvbp.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdio>
#include "benchprogram.h"

namespace bench_linkedpersons_session {

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: linkedpersons_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    QDir().mkpath(outDir);
    account.writeGeneratedFamily(args.size() > 2 ? args[2].toInt() : 2000);
    const QString folder = account.databaseFolder();
    ScreenUser user;
    TFormA* main = account.startProgram(user);
    int result = 1;
    QTimer::singleShot(300, [&] {
        familydb::FamilyDatabase& database = main->database();
        // A person who has connected persons of his own.
        int owner = 0;
        {
            db::Table links;
            links.setDatabaseName(folder);
            links.setTableName(familydb::tables::Verbund);
            links.setReadOnly(true);
            links.open();
            for (links.first(); !links.eof() && owner == 0; links.next())
                if (links.value(familydb::fields::EN).toInt() == 0)
                    owner = links.value(familydb::fields::PN).toInt();
        }
        if (owner == 0) {
            std::fprintf(stderr, "no person with connected persons\n");
            app.exit(1);
            return;
        }
        main->DisplayEltern(owner);
        main->DisplayPerson();
        QAction* item = main->menuItem(QStringLiteral("VerbPersonPerson1"));
        if (!item || !item->isEnabled()) {
            std::fprintf(stderr, "the menu item of the window is missing or disabled\n");
            app.exit(1);
            return;
        }
        item->trigger();
        TFAnzVbP* w = programWindows().FAnzVbP;
        if (!w || !w->isVisible()) {
            std::fprintf(stderr, "the window did not open\n");
            app.exit(1);
            return;
        }
        w->move(700, 120);
        std::printf("shown before: PN %d\nwindow text:\n%s\n", database.state().CurrentPN,
                    qPrintable(w->Memo1->toPlainText()));
        bool ok = ShootScreen(outDir + QStringLiteral("linked-window.png"));
        // The first line after the heading that names a person number, clicked at its end.
        QTextBlock block = w->Memo1->document()->firstBlock().next();
        while (block.isValid() && !block.text().contains(QStringLiteral("PN=")))
            block = block.next();
        int target = 0;
        if (block.isValid()) {
            QTextCursor c(block);
            c.movePosition(QTextCursor::EndOfBlock);
            target = TFAnzVbP::ClickedPersonNumber(block.text());
            const QPoint at = w->Memo1->cursorRect(c).center() - QPoint(2, 0);
            QMouseEvent press(QEvent::MouseButtonPress, at, w->Memo1->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, w->Memo1->viewport()->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w->Memo1->viewport(), &press);
            QApplication::sendEvent(w->Memo1->viewport(), &release);
        }
        const int after = database.state().CurrentPN;
        std::printf("clicked line names PN %d; shown after: PN %d\n", target, after);
        ok = ShootScreen(outDir + QStringLiteral("linked-click.png")) && ok;
        result = ok && target > 0 && after == target && after != owner ? 0 : 1;
        std::printf("%s\n", result == 0 ? "session ok" : "session FAILED");
        main->CloseDBank();
        ui::setInteraction(nullptr);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    app.exec();
    return result;
}

}  // namespace bench_linkedpersons_session

VORLIND_BENCH_PROGRAM(linkedpersons_session, bench_linkedpersons_session::benchMain)
