// gedcomimport_session [--rtf-sources] <folder for pictures> <first.ged> [<second.ged>]
//
// A user's GEDCOM import, run under Xvfb (xvfb-run -a -s "-screen 0 1280x1100x24"): the
// program starts on a fresh account without a database and creates the empty one it offers;
// "Datei > DatenAustausch" opens the exchange window, whose "GEDCOM 5.5.1" button imports the
// first file; the user browses the imported persons (typing person numbers, stepping to the
// father). A second file with underscore tags the import does not know pauses on the page
// "GEDCOM-Unterstrich-Felder": the user assigns fields by clicking the lists, presses
// "Weiter" and looks at a person whose assigned values arrived. Pictures after each step;
// what the program said and what the fields show is printed. With --rtf-sources the user
// unchecks "Quellen in QuellenTabelle" before the first import and accepts the names the
// file dialog proposes for the RTF source documents; the documents are listed at the end.
// With --find <name> the user then opens the person table in the grid's table view
// ("Tab.Ansicht"), finds the person by name with "Suchen", shows that person ("Nachlauf der
// Anzeige"), maximises the window and opens "Fenster > NachschlageTabellen > Orte".
// With --lists (after --find) the user then makes, from the menu and with the default
// settings, the numbered list "alle Nachfahren" of the person found and the family book
// ("Familienbuch" > "Start" without changing anything); the RTF files go to <folder>
// (saved under the names the dialogs propose), ready for LibreOffice.

#include "commonwin/safeopen.h"
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "places/tfort.h"
#include "platform/ui/dbgrid.h"
#include "mainwindow/tforma.h"
#include "mainwindow/tsplashform.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/qttranslations.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cstdio>
#include <functional>
#include "benchprogram.h"

namespace bench_gedcomimport_session {

namespace f = familydb::fields;

namespace {

QString outFolder;

void shot(const QString& name) {
    QApplication::processEvents();
    const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = outFolder + QLatin1Char('/') + name;
    std::printf("%s %s\n", p.save(path) ? "saved" : "COULD NOT SAVE", qPrintable(path));
}

void click(QWidget* w, QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0) at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

void key(QWidget* w, int k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

// Clicks the grid row whose path is `path`, then the list entry `field`.
bool assign(TFDExch& w, const QString& path, QListWidget* list, const QString& field) {
    const int row = w.FindTagRow(path);
    if (row < 0) return false;
    const QRect cell = w.UscGrid->visualRect(w.UscGrid->model()->index(row, 0));
    click(w.UscGrid->viewport(), cell.center());
    const QList<QListWidgetItem*> items = list->findItems(field, Qt::MatchExactly);
    if (items.isEmpty()) return false;
    list->scrollToItem(items.first());
    click(list->viewport(), list->visualItemRect(items.first()).center());
    std::printf("row \"%s\" -> %s (%s)\n", qPrintable(path), qPrintable(w.UscGrid->item(row, 1)->text()),
                qPrintable(w.UscGrid->item(row, 2)->text()));
    return true;
}

struct User : ui::Interaction {
    QString file;
    bool ownFolders = false;  // the new database gets its folders for pictures, documents ...
    void showMessage(int, const QString& t, const QString&) override {
        std::printf("message: %s\n", qPrintable(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
    }
    bool askYesNo(const QString& t, ui::QuestionKind, const QString&) override {
        const bool yes = (ownFolders || !t.contains(QStringLiteral("Verzeichnisse für Bilder"))) &&
                         !t.contains(QStringLiteral("Tabelle der importierten Personen")) &&
                         !t.contains(QStringLiteral("Möchten Sie sie auslisten?"));
        std::printf("question: %s -> %s\n", qPrintable(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(" "))),
                    yes ? "Ja" : "Nein");
        return yes;
    }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
    QString findText;  // the answer to "Suchen"
    bool inputText(const QString& caption, const QString&, QString& value) override {
        if (caption == QStringLiteral("Quellenkürzel")) {
            // The user keeps the proposed stem.
            std::printf("input \"%s\" -> %s\n", qPrintable(caption), qPrintable(value));
            return true;
        }
        if (caption != QStringLiteral("Suchen") || findText.isEmpty()) return false;
        value = findText;
        std::printf("input \"%s\" -> %s\n", qPrintable(caption), qPrintable(value));
        return true;
    }
    QString chooseOpenFile(const ui::FileChoice& c) override {
        std::printf("file dialog \"%s\" -> %s\n", qPrintable(c.title), qPrintable(file));
        return file;
    }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    bool acceptProposedSaveNames = false;
    QString saveFolder;  // where the lists go (the proposed names kept)
    QString chooseSaveFile(const ui::FileChoice& c) override {
        if (!acceptProposedSaveNames && saveFolder.isEmpty()) return {};
        const QString path = QDir(saveFolder.isEmpty() ? c.folder : saveFolder).filePath(c.proposedName);
        std::printf("save dialog \"%s\" -> %s\n", qPrintable(c.title), qPrintable(path));
        return path;
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}
    int execDialog(QDialog&) override { return 0; }
};

void printPerson(TFormA* main) {
    db::Table* a = main->ATab;
    std::printf("shown: PN %d %s %s, born %s in %s, died %s, father %d, mother %d, cause of death \"%s\", origin \"%s\"\n",
                a->value(f::PN).toInt(), qPrintable(a->value(f::VName).toString()),
                qPrintable(a->value(f::FName).toString()), qPrintable(a->value(f::GebDat).toString()),
                qPrintable(a->value(f::GebOrt).toString()), qPrintable(a->value(f::SterDat).toString()),
                a->value(f::Vater).toInt(), a->value(f::Mutter).toInt(), qPrintable(a->value(f::TodesUrs).toString()),
                qPrintable(a->value(f::Herkunft).toString()));
}

// Types a person number into the number field and presses Enter, as a user moves to a person.
void goTo(TFormA* main, int pn) {
    QLineEdit* e = main->PNEdit;
    e->setFocus();
    e->selectAll();
    e->setText(QString::number(pn));
    key(e, Qt::Key_Return);
    printPerson(main);
}

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    ui::preferGermanDatesInQtWidgets();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));
    ui::installQtGermanTranslations(app);
    QStringList args = app.arguments().mid(1);
    const bool rtfSources = args.removeAll(QStringLiteral("--rtf-sources")) > 0;
    const bool lists = args.removeAll(QStringLiteral("--lists")) > 0;
    QString findName;
    if (const qsizetype at = args.indexOf(QStringLiteral("--find")); at >= 0 && at + 1 < args.size()) {
        findName = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: gedcomimport_session [--rtf-sources] <folder> <first.ged> [<second.ged>]\n");
        return 2;
    }
    outFolder = args[0];
    QDir().mkpath(outFolder);
    // The files as a user keeps them: copies in the home folder (the log goes beside them).
    QStringList files;
    for (int i = 1; i < args.size(); ++i) {
        const QString copy = account.home.path() + u'/' + QFileInfo(args[i]).fileName();
        QFile::copy(args[i], copy);
        files << copy;
    }

    User user;
    // The source documents go to the document folder, where the person page looks entries up.
    user.ownFolders = rtfSources;
    ui::setInteraction(&user);
    auto* splash = new TSplashForm;
    splash->ShowNextStep(2);
    TFormA* main = CreateProgramWindows(splash);
    settings::RunStartup(*SettingsDialog());
    splash->close();
    delete splash;
    std::printf("database open: %d, persons %d\n", main->database().isDatabaseOpen(),
                main->ATab && main->ATab->isActive() ? main->ATab->recordCount() : -1);

    main->resize(1270, 1000);
    main->move(0, 0);
    main->show();
    TFDExch* exch = nullptr;

    QList<std::function<void()>> steps;
    steps << [&] { shot(QStringLiteral("01_new_database.png")); };
    steps << [&] {
        main->menuItem(QStringLiteral("Datenaustausch1"))->trigger();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TFDExch*>(w)) exch = e;
        exch->resize(1000, 720);
        exch->move(140, 120);
        std::printf("exchange window \"%s\", page \"%s\"\n", qPrintable(exch->windowTitle()),
                    qPrintable(exch->PageControl1->tabText(exch->PageControl1->currentIndex())));
        shot(QStringLiteral("02_exchange_window.png"));
    };
    steps << [&] {
        user.file = files.value(0);
        // A file with underscore tags the import does not know pauses on their page; the
        // user assigns nothing and goes on with "Weiter".
        exch->onTagPause = [&] {
            std::printf("paused for the tag assignment: \"Weiter\" without assigning\n");
            QTimer::singleShot(600, [&] {
                shot(QStringLiteral("02c_tag_page.png"));
                click(exch->BitBtn1);
            });
        };
        if (rtfSources) {
            // The user unchecks "Quellen in QuellenTabelle" on the import page.
            if (exch->nQuTab->isChecked()) click(exch->nQuTab);
            std::printf("\"%s\" checked: %d\n", qPrintable(exch->nQuTab->text()), exch->nQuTab->isChecked());
            user.acceptProposedSaveNames = true;
            shot(QStringLiteral("02b_sources_as_rtf.png"));
        }
        click(exch->GedComImpBtn);
        user.acceptProposedSaveNames = false;
        std::printf("submitter: %s\n", qPrintable(exch->Memo2->toPlainText().replace(u'\n', QStringLiteral(" | "))));
        shot(QStringLiteral("03_after_import.png"));
    };
    steps << [&] {
        exch->hide();
        goTo(main, 1);
        std::printf("sources of PN 1: %s\n", qPrintable(main->ATab->value(f::Quellen).toString()));
        shot(QStringLiteral("04_person_1.png"));
    };
    if (rtfSources) {
        steps << [&] {
            // The user puts the caret on the first entry of a source document in the sources
            // field and presses F12: the lookup window opens on the document's row
            // "Dokumentendatei" of the source table.
            auto* sources = main->findChild<QLineEdit*>(QStringLiteral("EditQuellen"));
            const qsizetype at = sources ? sources->text().indexOf(QStringLiteral("_DOC(")) : -1;
            if (at < 0) {
                std::printf("no source document entry in the sources field\n");
                return;
            }
            sources->setFocus();
            sources->setCursorPosition(int(at) + 6);
            key(sources, Qt::Key_F12);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != main)
                    std::printf("window shown: \"%s\"\n", qPrintable(w->windowTitle()));
            shot(QStringLiteral("04b_source_document_row.png"));
        };
    }
    steps << [&] {
        goTo(main, 40);
        shot(QStringLiteral("05_person_40.png"));
        const int father = main->ATab->value(f::Vater).toInt();
        if (father > 0) {
            goTo(main, father);
            shot(QStringLiteral("06_father_of_40.png"));
        }
    };
    if (!findName.isEmpty()) {
        steps << [&] {
            // The table view of the person table, then "Suchen" with a name.
            user.file = main->database().state().DatabaseDir + QStringLiteral("Ahnen.db");
            click(main->Grid->TabAnsichtBtn);
            db::Table* t = main->Grid->externalTable();
            std::printf("table view: %s, %d rows\n", t ? qPrintable(t->tableName()) : "none", t ? t->recordCount() : -1);
            user.findText = findName;
            click(main->SuchBtn);
            if (t)
                std::printf("found: PN %d %s %s\n", t->value(f::PN).toInt(), qPrintable(t->value(f::VName).toString()),
                            qPrintable(t->value(f::FName).toString()));
            shot(QStringLiteral("12_found_by_name.png"));
        };
        steps << [&] {
            db::Table* t = main->Grid->externalTable();
            if (t) goTo(main, t->value(f::PN).toInt());
            main->showMaximized();
            shot(QStringLiteral("13_person_found_maximised.png"));
        };
        steps << [&] {
            main->menuItem(QStringLiteral("Orte1"))->trigger();
            if (TFOrt* places = programWindows().FOrt)
                std::printf("places window %dx%d\n", places->width(), places->height());
            shot(QStringLiteral("14_places_window.png"));
            if (TFOrt* places = programWindows().FOrt) places->close();
        };
    }
    if (!findName.isEmpty() && lists) {
        // Lists are written, not handed to a word processor.
        commonwin::setDocumentOpener([](const QUrl& url) {
            std::printf("report shown: %s\n", qPrintable(url.toLocalFile()));
            return true;
        });
        steps << [&] {
            main->DisplayEltern(main->database().state().CurrentPN);
            printPerson(main);
            user.saveFolder = outFolder;
            QAction* item = main->findChild<QAction*>(QStringLiteral("alleNachfahren2"));
            std::printf("\"Nachfahrenlisten > nummeriert > alle Nachfahren\" enabled: %d\n", item && item->isEnabled());
            if (item) item->trigger();
            shot(QStringLiteral("15_descendant_list_written.png"));
        };
        steps << [&] {
            main->findChild<QAction*>(QStringLiteral("Familienbuch1"))->trigger();
            QWidget* book = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String("TFBuch")) book = w;
            if (!book) {
                std::printf("no family book window\n");
                return;
            }
            shot(QStringLiteral("16_family_book_window.png"));
            if (auto* start = book->findChild<QPushButton*>(QStringLiteral("FamBBtn"))) click(start);
            std::printf("family book window open after the run: %d\n", book && book->isVisible());
            shot(QStringLiteral("17_family_book_written.png"));
            user.saveFolder.clear();
            for (const QFileInfo& fi : QDir(outFolder).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files))
                std::printf("list file %s (%lld bytes)\n", qPrintable(fi.fileName()), fi.size());
        };
    }
    if (files.size() > 1) {
        steps << [&] {
            main->menuItem(QStringLiteral("Datenaustausch1"))->trigger();
            exch->PageControl1->setCurrentIndex(0);
            user.file = files.value(1);
            exch->onTagPause = [&] {
                QTimer::singleShot(600, [&] {
                    std::printf("paused on \"%s\" with %d rows:\n",
                                qPrintable(exch->PageControl1->tabText(exch->PageControl1->currentIndex())),
                                exch->UscGrid->rowCount());
                    for (int r = 0; r < exch->UscGrid->rowCount(); ++r)
                        std::printf("  %s\n", qPrintable(exch->UscGrid->item(r, 0)->text()));
                    shot(QStringLiteral("07_tag_page.png"));
                    assign(*exch, QStringLiteral("INDI \\ _DCAUSE"), exch->ListBox1, QStringLiteral("TodesUrs"));
                    assign(*exch, QStringLiteral("INDI \\ _NAMS"), exch->ListBox1, QStringLiteral("Herkunft"));
                    // A person field for a family's tag is refused: the row stays empty.
                    assign(*exch, QStringLiteral("INDI \\ NAME \\ SOUR \\ _FOOT"), exch->ListBox2, QStringLiteral("Text"));
                    shot(QStringLiteral("08_tags_assigned.png"));
                    click(exch->BitBtn1);
                });
            };
            click(exch->GedComImpBtn);
            shot(QStringLiteral("09_after_second_import.png"));
        };
        steps << [&] {
            exch->hide();
            // The persons of the second file follow those of the first.
            db::Table* a = main->ATab;
            int withCause = 0, withOrigin = 0;
            for (a->first(); !a->eof(); a->next()) {
                if (!a->value(f::Herkunft).toString().isEmpty()) withOrigin = a->value(f::PN).toInt();
                if (!a->value(f::TodesUrs).toString().isEmpty() && a->value(f::PN).toInt() > 147)
                    withCause = a->value(f::PN).toInt();
            }
            if (withOrigin) {
                goTo(main, withOrigin);
                shot(QStringLiteral("10_assigned_origin.png"));
            }
            if (withCause) {
                goTo(main, withCause);
                shot(QStringLiteral("11_cause_of_death.png"));
            }
        };
    }

    int at = 0;
    std::function<void()> next = [&] {
        if (at < steps.size()) {
            steps[at++]();
            QTimer::singleShot(500, next);
            return;
        }
        if (rtfSources) {
            const QString docs = main->database().options().text(QStringLiteral("DocEdit"));
            std::printf("document folder %s\n", qPrintable(docs));
            for (const QString& folder : {docs, main->database().state().DatabaseDir})
                for (const QFileInfo& fi : QDir(folder).entryInfoList({QStringLiteral("Qu*_DOC.rtf")}, QDir::Files)) {
                    const QString copy = outFolder + u'/' + fi.fileName();
                    QFile::remove(copy);
                    QFile::copy(fi.absoluteFilePath(), copy);
                    std::printf("source document %s (%lld bytes) copied to %s\n", qPrintable(fi.absoluteFilePath()),
                                fi.size(), qPrintable(copy));
                }
        }
        main->CloseDBank();
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(0);
    };
    QTimer::singleShot(800, next);
    return app.exec();
}

}  // namespace bench_gedcomimport_session

VORLIND_BENCH_PROGRAM(gedcomimport_session, bench_gedcomimport_session::benchMain)
