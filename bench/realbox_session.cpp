// realbox_session <folder> [persons]
//
// The SQL editor's question before a command, at the program's real box, answered by a mouse
// click that comes from outside the program through the X server and the window manager (the
// program `xdotool`), on a fresh account whose default database holds a generated family
// (3,000 persons by default): "Suchen" > "SQL" > "andere Befehle", an UPDATE of one person's
// given name typed, "Ausführen" clicked; the box "Jetzt ausführen?" shows; "Ja" is clicked
// where the screen shows it; the update runs. Then an error box of "Abfrage ändern" closed by a
// click on "OK". Pictures of the screen: <folder>/shots/. Meant to run under Xvfb with a window
// manager (xvfb-run -a -s "-screen 0 1280x1024x24" with openbox started first).

#include "familydb/paths.h"
#include "familydb/programcontext.h"
#include "freshaccount.h"
#include "mainwindow/querylink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/ui/widgetinteraction.h"
#include "screenrun.h"
#include "search/tfeditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>
#include <cstdio>
#include "benchprogram.h"

namespace bench_realbox_session {

namespace {

// The given name of a person as the file holds it, read through a table of its own.
QString givenName(const QString& folder, int pn) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("Ahnen.db"));
    t.setReadOnly(true);
    t.setExclusive(false);
    t.open();
    return t.locate(QStringLiteral("PN"), {pn}) ? t.value(QStringLiteral("VName")).toString() : QString();
}

// Answers the next box that opens by a click from outside on `caption`, once the box has been
// pictured: a timer of the event loop that the box runs while it waits.
class BoxClicker : public QObject {
public:
    BoxClicker(QString caption, QString picture) : caption_(std::move(caption)), picture_(std::move(picture)) {
        timer_.setInterval(100);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    QString seen;  // title and text of the box answered

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !seen.isEmpty())
            return;
        seen = box->windowTitle() + QStringLiteral(" / ") + box->text().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        std::printf("box: %s\n", qPrintable(seen));
        ShootScreen(picture_, 600);
        clickFromOutside(*box, caption_);
    }
    static void clickFromOutside(QMessageBox& box, const QString& caption);
    QString caption_, picture_;
    QTimer timer_;
};

// Clicks the box's button of this caption with the X server's pointer, from outside the
// program, and lets the program handle it.
void BoxClicker::clickFromOutside(QMessageBox& box, const QString& caption) {
    QAbstractButton* button = nullptr;
    for (QAbstractButton* b : box.buttons())
        if (QString(b->text()).remove(u'&') == caption)
            button = b;
    if (!button) {
        std::printf("no button \"%s\"\n", qPrintable(caption));
        return;
    }
    const QPoint at = button->mapToGlobal(button->rect().center());
    std::printf("xdotool click at %d,%d on \"%s\"\n", at.x(), at.y(), qPrintable(caption));
    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: realbox_session <folder> [persons]\n");
        return 2;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fprintf(stderr, "realbox_session needs xdotool\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    ScreenUser user;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    // From here on the program's own boxes, as a user meets them.
    std::unique_ptr<ui::Interaction> boxes = ui::makeWidgetInteraction();
    ui::setInteraction(boxes.get());
    int result = 0;
    const auto fail = [&result](const char* what) {
        std::printf("FAILED: %s\n", what);
        result = 1;
    };

    QTimer::singleShot(300, [&] {
        const QString before = givenName(folder, 7);
        main->menuItem(QStringLiteral("andereBefehle1"))->trigger();
        TFEditor& editor = querylink::Editor(*main);
        editor.move(560, 80);
        editor.setLines({QStringLiteral("UPDATE Ahnen SET VName = 'Zofia-Małgorzata' WHERE PN = 7")});
        ShootScreen(outDir + QStringLiteral("shots/01-command-typed.png"), 400);
        // "Ausführen" pressed: the box opens inside the run, which waits for its answer.
        {
            BoxClicker clicker(QStringLiteral("Ja"), outDir + QStringLiteral("shots/02-question.png"));
            editor.AnwendenBtn->click();
            if (clicker.seen.isEmpty())
                fail("no question box");
        }
        ShootScreen(outDir + QStringLiteral("shots/03-after-ja.png"), 600);
        const QString after = givenName(folder, 7);
        std::printf("person 7: %s -> %s; status: %s; editor: %s\n", qPrintable(before), qPrintable(after),
                    qPrintable(main->statusPanel(1)), qPrintable(editor.StatusLabel->text()));
        if (after != QStringLiteral("Zofia-Małgorzata"))
            fail("the update after Ja");

        // "Abfrage ändern": a statement that cannot run, its error box closed by a click on OK.
        main->menuItem(QStringLiteral("MenQueryChange"))->trigger();
        editor.setLines({QStringLiteral("SELECT PN FROM Ahnen WHERE (")});
        {
            BoxClicker clicker(QStringLiteral("OK"), outDir + QStringLiteral("shots/04-error.png"));
            editor.AnwendenBtn->click();
            if (clicker.seen.isEmpty())
                fail("no error box");
        }
        ShootScreen(outDir + QStringLiteral("shots/05-after-ok.png"), 600);
        ui::setInteraction(&user);
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        std::printf("%s\n", result == 0 ? "all boxes answered" : "some boxes were not answered");
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_realbox_session

VORLIND_BENCH_PROGRAM(realbox_session, bench_realbox_session::benchMain)
