// damagedgrid_shots <folder> [persons]
//
// A user's database whose person table has damaged pages in its middle (a failing disk):
// the program starts on it, "Fenster" > "Gitterdarstellung für" > "Ahnen.db" shows the table,
// and the grid is paged from the top over the damage to the end and back to the damaged rows,
// a picture of the screen after each step (<folder>/grid-1-top.png, -2-end.png,
// -3-damage.png). The grid shows the read error over its rows and every row it can read. Meant to run under Xvfb
// (xvfb-run -a -s "-screen 0 1280x1024x24").
#include "freshaccount.h"
#include "mainwindow/grouplink.h"
#include "platform/ui/dbgrid.h"
#include "screenrun.h"
#include "search/tfgitt.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <cstdio>
#include "benchprogram.h"

namespace bench_damagedgrid_shots {

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: damagedgrid_shots <folder> [persons]\n");
        return 2;
    }
    const QString out = QDir(args[1]).absolutePath() + u'/';
    QDir().mkpath(out);
    account.writeGeneratedFamily(args.size() > 2 ? args[2].toInt() : 5000);
    {
        // A few pages in the middle of the person table overwritten.
        QFile table(account.databaseFolder() + QStringLiteral("Ahnen.db"));
        if (!table.open(QIODevice::ReadWrite)) return 1;
        const qint64 pages = table.size() / 4096;
        table.seek(pages * 2 / 5 * 4096);
        table.write(QByteArray(8 * 4096, '\x5a'));
    }
    ScreenUser user;
    TFormA* main = account.startProgram(user);
    QAction* item = MenuItem(*main, {QStringLiteral("Fenster"), QStringLiteral("Gitterdarstellung für"), QStringLiteral("Ahnen.db")});
    if (!item) {
        std::fprintf(stderr, "menu item not found\n");
        return 1;
    }
    item->trigger();
    TFGitt* grid = grouplink::GridWindow();
    if (!grid) return 1;
    grid->move(0, 0);
    grid->resize(1000, 700);
    QScrollBar* bar = grid->DBGrid1->verticalScrollBar();
    bool ok = ShootScreen(out + QStringLiteral("grid-1-top.png"));
    // Down in pages, as the user pages through the table, to the end.
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
        bar->setValue(v);
        grid->DBGrid1->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    bar->setValue(bar->maximum());
    ok = ShootScreen(out + QStringLiteral("grid-2-end.png")) && ok;
    // Back to the rows the damage kept from being read (empty rows among the others).
    ui::TableModel* model = grid->DBGrid1->tableModel();
    int firstMissing = -1, missing = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->data(model->index(row, 0)).toString().isEmpty()) {
            ++missing;
            if (firstMissing < 0) firstMissing = row;
        }
    std::printf("rows %d, not readable %d, the first of them row %d\n", model->rowCount(), missing, firstMissing + 1);
    if (firstMissing >= 0)
        grid->DBGrid1->scrollTo(model->index(qMax(0, firstMissing - 8), 0), QAbstractItemView::PositionAtTop);
    ok = ShootScreen(out + QStringLiteral("grid-3-damage.png")) && ok;
    std::printf("read error shown: %s\n", qPrintable(grid->DBGrid1->readErrorLine()->isVisible()
                                                         ? grid->DBGrid1->readErrorLine()->text()
                                                         : QStringLiteral("(none)")));
    grid->close();
    main->CloseDBank();
    DestroyProgramWindows();
    return ok ? 0 : 1;
}

}  // namespace bench_damagedgrid_shots

VORLIND_BENCH_PROGRAM(damagedgrid_shots, bench_damagedgrid_shots::benchMain)
