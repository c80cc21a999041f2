// windowopen_bench [persons | file.ged]
//
// The opening of two windows whose first opening reads the whole tree, on a fresh account whose
// default database holds a generated family (100,000 persons by default), or a new database
// into which the exchange window imported a GEDCOM file, as a user opens them
// from the main menu: "Suchen" > "Personensuche über Namenliste: Name - Vorname -
// Geburtsdatum" (the first opening builds the name list, the second finds it current) and
// "Auswertungen" > "Ahnenlisten" > "HTML: nach Kekule-Nummern" (the site window). For each
// opening it prints the wall time until the window is ready and the time until the user first
// sees that something happens (the first painting of the window, with its message and
// progress, or the wait cursor with a status message). Runs under Xvfb or with
// QT_QPA_PLATFORM=offscreen.

#include "familydb/paths.h"
#include "familydb/programcontext.h"
#include "freshaccount.h"
#include "exchange/tfdexch.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "platform/db/table.h"
#include "mainwindow/tforma.h"
#include "screenrun.h"

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <utility>
#include <cstdio>
#include "benchprogram.h"

namespace bench_windowopen_bench {

namespace {

// The first time a window of the given object name paints, or the wait cursor is set while a
// window of the program shows a message, after `clock` was started.
class FirstSign : public QObject {
public:
    FirstSign(const QString& window, const QElapsedTimer& clock) : window_(window), clock_(clock) {
        qApp->installEventFilter(this);
    }
    ~FirstSign() override { qApp->removeEventFilter(this); }
    qint64 firstPaintAt = -1;
    qint64 paintedAt = -1;
    qint64 waitCursorAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->objectName() == window_) {
            if (firstPaintAt < 0) firstPaintAt = clock_.elapsed();
            paintedAt = clock_.elapsed();
        }
        if (waitCursorAt < 0 && QApplication::overrideCursor() &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            waitCursorAt = clock_.elapsed();
        return false;
    }

private:
    QString window_;
    const QElapsedTimer& clock_;
};

void open(TFormA& main, const char* item, const char* window, const char* what) {
    QAction* a = main.menuItem(QString::fromLatin1(item));
    if (!a || !a->isEnabled()) {
        std::printf("%s: menu item %s missing or disabled\n", what, item);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    FirstSign sign(QString::fromLatin1(window), clock);
    a->trigger();
    const qint64 returned = clock.elapsed();
    // The window is ready when it has been painted with what it shows.
    while (sign.paintedAt < 0 && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 ready = std::max(returned, sign.paintedAt);
    std::printf("%-34s ready after %6.2f s; first painted after %6.2f s; wait cursor after %s\n", what, ready / 1000.0,
                sign.firstPaintAt < 0 ? -1.0 : sign.firstPaintAt / 1000.0,
                sign.waitCursorAt < 0 ? "(none)" : qPrintable(QString::number(sign.waitCursorAt / 1000.0, 'f', 2) + " s"));
}

// Imports the file through the exchange window: the file chosen, no table of the imported
// persons, no list of places.
class ImportingUser : public ScreenUser {
public:
    QString file;
    bool keepTable = qEnvironmentVariableIsSet("KEEP_TABLE");
    QString chooseSaveFile(const ui::FileChoice& choice) override {
        return QDir(QDir::tempPath()).filePath(QStringLiteral("Import1-%1.db").arg(QCoreApplication::applicationPid()));
        Q_UNUSED(choice);
    }
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        if (text.contains(QStringLiteral("Tabelle der importierten Personen")))
            return keepTable;
        if (text.contains(QStringLiteral("Möchten Sie sie auslisten?")))
            return false;
        return ScreenUser::askYesNo(text, kind, caption);
    }
    bool inputText(const QString&, const QString&, QString&) override { return true; }
    QString chooseOpenFile(const ui::FileChoice&) override { return std::exchange(file, QString()); }
};

// Closes the window as its close button does and lets it go, as the event loop would before
// the user's next step.
void closeWindow(TFormA& main, const char* name) {
    if (QWidget* w = main.findChild<QWidget*>(QString::fromLatin1(name))) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QString arg = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool gedcom = arg.endsWith(QStringLiteral(".ged"), Qt::CaseInsensitive);
    QElapsedTimer made;
    made.start();
    if (!gedcom) {
        const int persons = arg.isEmpty() ? 100000 : std::max(1000, arg.toInt());
        account.writeGeneratedFamily(persons);
        std::printf("generated %d persons in %.1f s\n", persons, made.elapsed() / 1000.0);
    }
    ImportingUser user;
    ui::Interaction* previous = nullptr;
    TFormA* main =
        account.startProgram(user, &previous, gedcom ? FreshAccount::Family::None : FreshAccount::Family::Generated);
    int result = 0;
    QTimer::singleShot(300, [&] {
        if (gedcom) {
            made.restart();
            TFDExch* exchange = programWindows().FDExch;
            exchange->onTagPause = [exchange] { QTimer::singleShot(300, [exchange] { exchange->BitBtn1->click(); }); };
            user.file = QFileInfo(arg).absoluteFilePath();
            exchange->GedComImpBtn->click();
            exchange->hide();
            std::printf("imported %s: %d persons in %.1f s\n", qPrintable(QFileInfo(arg).fileName()),
                        main->database().ATab->recordCount(), made.elapsed() / 1000.0);
        }
        main->DisplayEltern(1);
        open(*main, "Namenliste0", "FNom", "name list, first opening");
        closeWindow(*main, "FNom");
        open(*main, "Namenliste0", "FNom", "name list, list current");
        closeWindow(*main, "FNom");
        open(*main, "HTMLKekule1", "FHTML", "site window, first opening");
        closeWindow(*main, "FHTML");
        open(*main, "HTMLKekule1", "FHTML", "site window, second opening");
        closeWindow(*main, "FHTML");
        for (const char* item : {"HTMNachfahren1", "alsHTMLDateien1", "HTMLSpitzenahnen1"}) {
            open(*main, item, "FHTML", qPrintable(QStringLiteral("site window from ") + QLatin1String(item)));
            closeWindow(*main, "FHTML");
        }
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_windowopen_bench

VORLIND_BENCH_PROGRAM(windowopen_bench, bench_windowopen_bench::benchMain)
