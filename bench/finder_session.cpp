// finder_session <folder> [persons]
//
// The quick finder and the name list as a user walks them, on a fresh account whose default
// database folder holds a generated family (3,000 persons by default): "Suchen" >
// "Personensuche über Standard-Suchschlüssel" opens the finder, the first letters of a
// family name of the tree are typed one key at a time (the candidates follow each key),
// two blanks complete the name, and a click on the selected line shows that person in the
// main window; then "Personensuche über Namenliste: Name - Vorname - Geburtsdatum" opens
// the name list (built on first use) and the same is typed. Screen pictures after each key
// go to <folder>/shots/; the time of each keystroke is printed.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "screenrun.h"
#include "search/tfind.h"
#include "search/tfnom.h"
#include "search/tfsql.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <cstdio>
#include "benchprogram.h"

namespace bench_finder_session {

namespace {

template <class W>
W* topLevel() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<W*>(top); w && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: finder_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    ScreenUser user;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const auto fail = [&result](const char* what) {
        std::printf("FAILED: %s\n", what);
        result = 1;
    };
    // Types the text one key at a time into the line edit; prints each key's time.
    const auto typeInto = [&](QLineEdit* edit, QListWidget* list, const QString& text, const QString& shot) {
        edit->clear();
        double worst = 0;
        for (int i = 0; i < text.size(); ++i) {
            QElapsedTimer t;
            t.start();
            edit->insert(text.mid(i, 1));
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            QApplication::processEvents();
            std::printf("key '%s': %.2f ms, %d lines, selected: %s\n", qPrintable(text.mid(i, 1)), ms, list->count(),
                        list->currentItem() ? qPrintable(list->currentItem()->text().simplified()) : "-");
            ShootScreen(outDir + QStringLiteral("shots/%1-%2.png").arg(shot).arg(i + 1));
        }
        std::printf("worst keystroke %.2f ms\n", worst);
    };

    QTimer::singleShot(300, [&] {
        const QString surname = data.persons[persons / 2].fname;
        const QString typed = surname.left(3).toLower();
        std::printf("surname %s, typed %s\n", qPrintable(surname), qPrintable(typed));
        QAction* item = MenuItem(*main, {QStringLiteral("Suchen"), QStringLiteral("Personensuche über Standard-Suchschlüssel")});
        if (!item || !item->isEnabled()) {
            fail("menu item of the quick finder");
            app.exit(1);
            return;
        }
        item->trigger();
        TFind* finder = topLevel<TFind>();
        if (!finder) {
            fail("quick finder shown");
            app.exit(1);
            return;
        }
        finder->move(660, 40);
        typeInto(finder->Edit1, finder->ListBox, typed + QStringLiteral("  "), QStringLiteral("finder"));
        std::printf("completed: %s\n", qPrintable(finder->Edit1->text()));
        // The nearest surname to the typed letters ("vog" stands on Vogel before Vogt).
        const int hit = finder->lastResult().selected;
        const QString hitSurname = hit >= 0 ? finder->lastResult().lines[hit].section(QLatin1Char(','), 0, 0) : QString();
        if (!finder->Edit1->text().startsWith(typed, Qt::CaseInsensitive) ||
            finder->Edit1->text() != hitSurname + QStringLiteral(", "))
            fail("completion of the surname");
        const int row = finder->ListBox->currentRow();
        const int pn = row >= 0 ? search::LinePersonNumber(finder->lastResult().lines[row]) : 0;
        // Enter in the search text opens the selected line's person.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(finder->Edit1, &enter);
        std::printf("chosen %d by Enter, main window shows %d\n", pn, main->database().state().CurrentPN);
        if (pn <= 0 || main->database().state().CurrentPN != pn)
            fail("the chosen person in the main window");
        ShootScreen(outDir + QStringLiteral("shots/finder-chosen.png"));
        finder->close();

        QAction* names = MenuItem(*main, {QStringLiteral("Suchen"),
                                          QStringLiteral("Personensuche über Namenliste: Name - Vorname - Geburtsdatum")});
        if (!names || !names->isEnabled()) {
            fail("menu item of the name list");
            app.exit(1);
            return;
        }
        QElapsedTimer build;
        build.start();
        names->trigger();
        std::printf("name list opened (built) in %lld ms\n", build.elapsed());
        TFNom* list = topLevel<TFNom>();
        if (!list) {
            fail("name list shown");
            app.exit(1);
            return;
        }
        list->move(660, 40);
        typeInto(list->Edit1, list->LBox, typed, QStringLiteral("namelist"));
        const int nrow = list->LBox->currentRow();
        const int npn = nrow >= 0 ? search::LinePersonNumber(list->lastResult().lines[nrow]) : 0;
        list->ListBoxMouseUp(nrow);
        if (npn <= 0 || main->database().state().CurrentPN != npn)
            fail("the name list's person in the main window");
        ShootScreen(outDir + QStringLiteral("shots/namelist-chosen.png"));
        list->close();

        // While the person is edited, "Bearbeiten" > "NamenListe anzeigen" looks the typed name
        // up in the list just built: no parents, options or choice.
        QAction* change = main->menuItem(QStringLiteral("ndernergnzen1"));
        QAction* lookup = main->menuItem(QStringLiteral("NamenListe2"));
        if (!change || !lookup || lookup->isEnabled()) {
            fail("the name list's lookup item, disabled while browsing");
        } else {
            change->trigger();
            QApplication::processEvents();
            if (!lookup->isEnabled())
                fail("the name list's lookup item while a person is edited");
            lookup->trigger();
            TFNom* look = topLevel<TFNom>();
            if (!look || look->fullMode() || look->ListeNeuBtn->isVisible()) {
                fail("the name list in lookup mode");
            } else {
                look->move(660, 40);
                std::printf("lookup of '%s': %lld lines\n", qPrintable(look->Edit1->text()),
                            qint64(look->lastResult().lines.size()));
                ShootScreen(outDir + QStringLiteral("shots/namelist-lookup.png"));
                look->close();
            }
            if (QAction* undo = main->menuItem(QStringLiteral("rckgngig1")))
                undo->trigger();
        }

        // The person search by key and terms: key 1, the surname's first letters with "%"
        // and an umlaut-insensitive given-name pattern, then a click on the second row.
        QAction* query = MenuItem(*main, {QStringLiteral("Suchen"), QStringLiteral("Personensuche über Abfrage")});
        if (!query || !query->isEnabled()) {
            fail("menu item of the person search");
            app.exit(1);
            return;
        }
        query->trigger();
        TFSQL* search = topLevel<TFSQL>();
        if (!search) {
            fail("person search shown");
            app.exit(1);
            return;
        }
        search->move(660, 40);
        search->ComboBox1->setCurrentIndex(0);
        search->Edit1->setEditText(surname.toUpper() + QStringLiteral(", %"));
        QElapsedTimer searched;
        searched.start();
        search->AnwendenBtn->click();
        std::printf("person search: %d rows in %lld ms, %s\n", search->rowCount(), searched.elapsed(),
                    qPrintable(search->StatusPanel1->text()));
        ShootScreen(outDir + QStringLiteral("shots/personsearch-result.png"));
        if (search->rowCount() == 0 || search->cellText(0, QStringLiteral("FName")) != surname)
            fail("the person search finds the surname typed in capitals");
        const int srow = search->rowCount() > 1 ? 1 : 0;
        const int spn = search->rowPerson(srow);
        search->DBGrid1->selectRow(srow);
        search->DBGrid1CellClick(srow);
        std::printf("person search chose %d, main window shows %d; parents: %s / %s\n", spn,
                    main->database().state().CurrentPN, qPrintable(search->VatMemo->text()),
                    qPrintable(search->MutMemo->text()));
        if (spn <= 0 || main->database().state().CurrentPN != spn)
            fail("the person search's person in the main window");
        ShootScreen(outDir + QStringLiteral("shots/personsearch-chosen.png"));
        // The result as a portrait RTF table into the run's folder.
        user.saveAs = outDir;
        if (QAction* portrait = search->findChild<QAction*>(QStringLiteral("alsListe19")))
            portrait->trigger();
        else
            fail("the item \"Hochformat\" of the person search");
        ShootScreen(outDir + QStringLiteral("shots/personsearch-list.png"));
        if (main->FileCloseBtn && main->FileCloseBtn->isVisible())
            main->FileCloseBtn->click();
        const QStringList written = QDir(outDir).entryList({QStringLiteral("*.rtf")}, QDir::Files);
        std::printf("reports: %s\n", qPrintable(written.join(QStringLiteral(", "))));
        if (written.isEmpty())
            fail("the person search's list written");
        search->close();
        app.exit(result);
    });
    const int rc = app.exec();
    // Torn down as the program does it, while the application and the account's folder still
    // exist: the database closed, the windows deleted before their database, the program's
    // temporary folder removed. Left to the exit handlers, the database went after the
    // application, and its tables' end made the main window's data-aware memo lay out its
    // text with the fonts of an application that was gone.
    main->CloseDBank();
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
    ui::setInteraction(previous);
    std::printf("%s\n", rc == 0 ? "finder session done" : "finder session FAILED");
    return rc;
}

}  // namespace bench_finder_session

VORLIND_BENCH_PROGRAM(finder_session, bench_finder_session::benchMain)
