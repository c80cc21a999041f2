// newuser_session <folder for pictures>
//
// A new user's session, run under Xvfb (xvfb-run -s "-screen 0 1400x1000x24"): the program
// starts on a fresh account whose default database folder holds a small family (a man with
// two marriages, children of both, a godfather); the session types "um 1850", "vor 1800"
// and "1750" into the birth field with key presses, enters a note, lists the children of
// the second marriage, presses F12 in the godparents field and closes an open report with
// "Grundzustand herstellen". After each step the screen is saved as a picture and what the
// fields show is printed.

#include "familydb/creators.h"
#include "freshaccount.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "mainwindow/tsplashform.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qttranslations.h"
#include "reports/output/reportoutput.h"
#include "settings/optionids.h"
#include "familydb/paths.h"
#include "settings/settingsfiles.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include "benchprogram.h"

namespace bench_newuser_session {

namespace f = familydb::fields;

namespace {

// Set once from the command line before the first picture is taken; shot() adds the slash.
QString outFolder;

// Handles waiting events first so that pending repaints reach the screen. Window 0 stands for the
// whole screen, so dialogs and lists beside the main window are in the picture too. A failed save
// is printed and the session goes on.
void shot(TFormA* main, const QString& name) {
    QApplication::processEvents();
    const QPixmap p = main->screen()->grabWindow(0);
    const QString path = outFolder + QLatin1Char('/') + name;
    std::printf("%s %s\n", p.save(path) ? "saved" : "COULD NOT SAVE", qPrintable(path));
}

// Sends a key press and release to the widget that has the focus. Without one the key is dropped
// silently, so callers set the focus first. Both events go to the same widget, even when the press
// moves the focus on, as Tab does.
void key(int k, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

// Types through key(), so the text goes wherever the focus is. The key code is worked out from the
// character: "7" becomes Key_0 + 7, and "u" becomes Key_A + 20, which is Key_U. Everything else is
// sent with the code of the space bar, but still carries its own character as text.
void type(const QString& text) {
    for (QChar c : text)
        key(c.isDigit() ? Qt::Key_0 + c.digitValue() : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space,
            QString(c));
}

// A click as the mouse gives it: press and release at a point of the widget.
void click(QWidget* w, QPoint at = QPoint(-1, -1)) {
    // A negative x, the default, stands for the middle of the widget.
    if (at.x() < 0)
        at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The release names the left button as its cause but reports no button as still held, as Qt
    // does for a real mouse.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

// Adds one row; the values belong to it only between append and post. Parents are given by number,
// with 0 where none is entered, and birth is in the stored form, either "1739" or "1765.03.02".
// Names are read as UTF-8, the other texts as Latin-1.
void addPerson(db::Table& a, int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
               const char* birth, const char* qualifier = "") {
    a.append();
    a.setValue(f::PN, pn);
    a.setValue(f::Vater, vater);
    a.setValue(f::Mutter, mutter);
    a.setValue(f::Geschl, QString::fromLatin1(sex));
    a.setValue(f::FName, QString::fromUtf8(fname));
    a.setValue(f::VName, QString::fromUtf8(vname));
    a.setValue(f::GebDat, QString::fromLatin1(birth));
    a.setValue(f::GD, QString::fromLatin1(qualifier));
    a.setValue(f::Punt, QStringLiteral("nein"));
    a.post();
}

}  // namespace

int benchMain(int argc, char** argv) {
    // Declared before the application object and so destroyed after it; the steps below still use
    // its folders while the event loop runs.
    FreshAccount account;
    ui::preferGermanDatesInQtWidgets();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    ui::installQtGermanTranslations(app);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: newuser_session <folder>\n");
        return 2;
    }
    outFolder = app.arguments()[1];
    QDir().mkpath(outFolder);

    // The family is written before the program windows are made and the start-up runs, so that the
    // start-up meets a filled folder.
    const benchgen::FamilyData data = account.writeGeneratedFamily(100);
    const QString folder = account.databaseFolder();

    auto* splash = new TSplashForm;
    splash->ShowNextStep(2);
    TFormA* main = CreateProgramWindows(splash);
    FreshAccount::createEmptyProgramTables(folder);
    ScreenUser user;
    user.saveAs = account.home.path() + QStringLiteral("/Liste_ALS.rtf");
    // Registered before the start-up, so that questions asked there already reach this user; the
    // object lives until the event loop has ended.
    ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    splash->close();
    // The splash window has no parent to delete it, so it is deleted by hand once the start-up is
    // done.
    delete splash;

    // The family of the session, typed in long ago.
    db::Table& a = *main->ATab;
    // Hans (901) has Anna with Eva (902), and Carl and Bernd with Dora (903). Carl is entered
    // before Bernd although he was born later, so the order of entry differs from the order of
    // birth.
    addPerson(a, 901, 0, 0, "m", "Adam", "Hans", "1739", "u");
    addPerson(a, 902, 0, 0, "f", "Berg", "Eva", "1742");
    addPerson(a, 903, 0, 0, "f", "Dorn", "Dora", "1750");
    addPerson(a, 904, 901, 902, "f", "Adam", "Anna", "1765.03.02");
    addPerson(a, 905, 901, 903, "m", "Adam", "Carl", "1780.05.01");
    addPerson(a, 906, 901, 903, "m", "Adam", "Bernd", "1778.07.09");
    addPerson(a, 907, 0, 0, "m", "Pate", "Paul", "1740");
    // ENrM counts the marriages from the man's side, 1 and 2, while ENrF is 1 both times because
    // each wife has just this one. The range is lifted before each append so that the table is not
    // limited while a row is added.
    for (const auto& [wife, ordinal] : {std::pair{902, 1}, {903, 2}}) {
        main->ETab->cancelRange();
        main->ETab->append();
        main->ETab->setValue(f::PNM, 901);
        main->ETab->setValue(f::ENrM, ordinal);
        main->ETab->setValue(f::PNF, wife);
        main->ETab->setValue(f::ENrF, 1);
        main->ETab->setValue(f::V, QStringLiteral("X"));
        main->ETab->post();
    }
    settingslink::setOptionChecked(settings::options::mEntSp, true);

    main->resize(1300, 950);
    main->show();
    main->raise();
    // The window has to be active, because Qt reports no focus widget otherwise and key() would
    // then send nothing.
    main->activateWindow();
    main->DisableAnzeigen();
    main->DisplayEltern(905);  // Carl: his birth is typed
    // Looks the field up by its object name at each call. The lambda holds only the window
    // pointer, so the steps can keep copies of it.
    auto birth = [main] { return main->findChild<QLineEdit*>(QStringLiteral("GDatEdit")); };

    // The steps are only collected here and run later from the event loop. They therefore capture
    // local values by copy; account is taken by reference, which holds because benchMain does not
    // return before the loop ends.
    QList<std::function<void()>> steps;
    steps << [main] { shot(main, QStringLiteral("01_carl.png")); };
    // Picture 01 is taken, so the three entries get 02 to 04 and the fixed names go on at 05.
    int n = 2;
    for (const char* typed : {"um 1850", "vor 1800", "1750"}) {
        const QString text = QString::fromUtf8(typed);
        // A copy for the lambda, because n has moved on by the time the step runs.
        const int shotNo = n++;
        steps << [main, birth, text, shotNo] {
            QLineEdit* e = birth();
            // Start the edit by typing into the name, then empty the birth field.
            e->setFocus();
            key(Qt::Key_End);
            // Twenty backspaces from the end clear any entry of up to twenty characters; those
            // left over do nothing in an empty field.
            for (int i = 0; i < 20; ++i)
                key(Qt::Key_Backspace);
            // Clicks near the right edge, well past the start of the field, to show where the
            // cursor lands when the field is empty.
            click(e, QPoint(e->width() - 8, e->height() / 2));
            std::printf("cursor after the click into the empty field: %d\n", e->cursorPosition());
            type(text);
            // Tab leaves the field, so the line printed next shows what the field made of the
            // entry. The focus must then be put back before Return is sent.
            key(Qt::Key_Tab);
            std::printf("typed \"%s\", the field shows \"%s\"\n", qPrintable(text), qPrintable(e->text()));
            e->setFocus();
            key(Qt::Key_Return);
            // Showing Anna and then Carl again makes the field load from the record, so the text
            // printed below is not just what was left from typing.
            main->DisplayEltern(904);
            main->DisplayEltern(905);
            std::printf("after saving and coming back: \"%s\" (stored %s, qualifier \"%s\")\n",
                        qPrintable(birth()->text()), qPrintable(main->ATab->fieldByName(f::GebDat).asString()),
                        qPrintable(main->ATab->fieldByName(f::GD).asString()));
            // replace() changes its string in place, so it works on a copy; the captured text is
            // constant. "um 1850" gives "02_birth_um_1850.png".
            shot(main, QStringLiteral("%1_birth_%2.png").arg(shotNo, 2, 10, QLatin1Char('0')).arg(QString(text).replace(u' ', u'_')));
        };
    }
    steps << [main] {
        main->DisplayEltern(901);
        std::printf("Hans, stored \"1739\" with \"u\", shows \"%s\"\n",
                    qPrintable(main->findChild<QLineEdit*>(QStringLiteral("GDatEdit"))->text()));
        click(main->DBMemo1);
        // type() writes to the focus widget, so the memo must have the focus before the note is
        // typed.
        main->DBMemo1->setFocus();
        type(QStringLiteral("Bauer in Au"));
        main->menuItem(QStringLiteral("abspeichern1"))->trigger();
        // Going to Eva and back reads the note again after saving.
        main->DisplayEltern(902);
        main->DisplayEltern(901);
        std::printf("Hans's note: \"%s\"\n", qPrintable(main->DBMemo1->toPlainText()));
        shot(main, QStringLiteral("05_note.png"));
    };
    steps << [main] {
        GridArea& grid = *main->Grid;
        // Rows and columns count from 0, so this is the second row, and the click that follows
        // acts on that selection.
        grid.DBGrid1->setCurrentIndex(grid.DBGrid1->tableModel()->index(1, 1));
        QApplication::processEvents();
        click(main->StaticText4);
        std::printf("grid \"%s\", %d rows, status \"%s\"\n", qPrintable(grid.GridLabel->text()),
                    grid.DBGrid1->tableModel()->rowCount(), qPrintable(main->statusPanel(1)));
        shot(main, QStringLiteral("06_children_of_the_second_marriage.png"));
    };
    steps << [main] {
        main->Grid->PopUpTClick(1);
        main->DisplayEltern(905);
        auto* pat = main->findChild<QLineEdit*>(QStringLiteral("EditTaufPat"));
        pat->setFocus();
        type(QStringLiteral("Paul Pate "));
        // Set directly, since type() would send the slashes and brackets with the code of the
        // space bar.
        pat->setText(pat->text() + QStringLiteral("/KB(12)/"));
        // In an empty field the text is now "Paul Pate /KB(12)/" with 18 characters, so the cursor
        // goes to 15, between the 1 and the 2 inside the brackets.
        pat->setCursorPosition(pat->text().size() - 3);
        key(Qt::Key_F12);
        std::printf("godparents \"%s\", F12 pressed\n", qPrintable(pat->text()));
        shot(main, QStringLiteral("07_f12_godparents.png"));
        // Closes whatever else is open after F12, so that the next step starts with the main
        // window alone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible())
                w->close();
        main->menuItem(QStringLiteral("rckgngig1"))->trigger();
    };
    steps << [main, &account] {
        // Qt's own file dialog, as the program's file choices show it.
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        picture.save(account.home.path() + QStringLiteral("/Hochzeit.jpg"));
        auto* dialog = new QFileDialog(main, QStringLiteral("Bilddatei einfügen"), account.home.path());
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->resize(900, 500);
        dialog->show();
        QApplication::processEvents();
        // The dialog is shown without blocking, so the step returns at once. The picture follows
        // after 300 ms, before the next step is due at 400 ms. Closing only hides the dialog;
        // deleteLater frees it.
        QTimer::singleShot(300, [main, dialog] {
            shot(main, QStringLiteral("08a_file_dialog.png"));
            dialog->close();
            dialog->deleteLater();
        });
    };
    steps << [main] {
        reports::ReportOutput& report = main->Report();
        report.OpenReportFile(QStringLiteral("Liste"), 4);
        // isHidden tells whether the button itself was hidden, whatever the state of the windows
        // around it; isVisible would depend on those too.
        std::printf("report open: %d, close button shown: %d\n", report.OpenReportKind(), !main->FileCloseBtn->isHidden());
        shot(main, QStringLiteral("08_report_open.png"));
        main->menuItem(QStringLiteral("Blockadelsen1"))->trigger();
        std::printf("after Grundzustand herstellen: report open: %d, close button shown: %d\n", report.OpenReportKind(),
                    !main->FileCloseBtn->isHidden());
        shot(main, QStringLiteral("09_grundzustand.png"));
    };

    int at = 0;
    // Runs one step and then sets a timer for the next, so the event loop is free for 400 ms in
    // between. The timer starts only after the step has returned, so events handled inside a step
    // cannot start another. The copies given to the timer refer to next and at, which live until
    // app.exec() returns.
    std::function<void()> next = [&] {
        if (at < steps.size()) {
            steps[at++]();
            QTimer::singleShot(400, next);
            return;
        }
        // The database is closed through the main window, so this comes before the windows are
        // destroyed; leaving the event loop is last.
        main->CloseDBank();
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(0);
    };
    // The first step waits a little longer, so that the window just shown can be laid out and
    // painted.
    QTimer::singleShot(800, next);
    return app.exec();
}

}  // namespace bench_newuser_session

VORLIND_BENCH_PROGRAM(newuser_session, bench_newuser_session::benchMain)
