// sqleditor_session <folder> [persons]
//
// The SQL editor and the predefined lists as a user walks them, on a fresh account whose
// default database folder holds a generated family (3,000 persons by default):
// "Suchen" > "SQL" > "Abfragen" > "Personen" opens the editor with its preset; the user
// types a condition, runs it, and the main grid shows the result with its row count; the
// text is saved as a .sql file, the editor is emptied and the file loaded again; the grid
// shows the marriages and F11 brings the query's result back; "Filter" > "setzen für" >
// "Personen" filters the persons' table; "Auswertungen" > "Tabellarische Listen" runs a
// list into the grid and an RTF report; "Suchen" > "SuchExperte" walks to a replace of
// the places of birth ending in "burg" and back. Pictures of the screen after each step go to
// <folder>/shots/; the .sql file and the report to <folder>/.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/querylink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/querymodel.h"
#include "screenrun.h"
#include "search/tfeditor.h"
#include "search/tflist.h"
#include "search/tfsuch.h"

#include <QCheckBox>
#include <QPushButton>
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <cstdio>
#include "benchprogram.h"

namespace bench_sqleditor_session {

namespace {

// Saves and loads the editor's file at one path.
class SessionUser : public ScreenUser {
public:
    QString sqlFile;
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(sqlFile));
        return sqlFile;
    }
    QString chooseSaveFile(const ui::FileChoice& choice) override {
        if (choice.title == QStringLiteral("SQL-Datei speichern")) {
            std::printf("save dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(sqlFile));
            return sqlFile;
        }
        return ScreenUser::chooseSaveFile(choice);
    }
};

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sqleditor_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    commonwin::setDocumentOpener([](const QUrl& url) {
        std::printf("shown: %s\n", qPrintable(url.toLocalFile()));
        return true;
    });

    SessionUser user;
    user.saveAs = outDir;
    user.sqlFile = outDir + QStringLiteral("Meier-Abfrage.sql");
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const auto fail = [&result](const char* what) {
        std::printf("FAILED: %s\n", what);
        result = 1;
    };
    const auto menu = [&](const QStringList& path) {
        QAction* a = MenuItem(*main, path);
        if (!a || !a->isEnabled()) {
            std::printf("menu item %s missing or disabled\n", qPrintable(path.join(QStringLiteral(" > "))));
            return false;
        }
        a->trigger();
        return true;
    };

    QTimer::singleShot(300, [&] {
        // The most frequent family name of the generated family.
        QHash<QString, int> counts;
        for (const benchgen::Person& p : data.persons)
            ++counts[p.fname];
        QString surname;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (surname.isEmpty() || it.value() > counts.value(surname))
                surname = it.key();
        const int expected = counts.value(surname);
        std::printf("family name %s: %d persons\n", qPrintable(surname), expected);

        if (!menu({QStringLiteral("Suchen"), QStringLiteral("SQL"), QStringLiteral("Abfragen"), QStringLiteral("Personen")})) {
            fail("Suchen > SQL > Abfragen > Personen");
            app.exit(1);
            return;
        }
        TFEditor& editor = querylink::Editor(*main);
        editor.move(640, 60);
        editor.resize(620, 380);
        // The user types the condition below WHERE.
        QStringList lines = editor.lines();
        const int where = int(lines.indexOf(QStringLiteral("WHERE")));
        lines[where + 1] = QStringLiteral(" a.FName = '") + QString(surname).replace(u'\'', QStringLiteral("''")) + u'\'';
        editor.Memo1->setPlainText(lines.join(u'\n'));
        ShootScreen(outDir + QStringLiteral("shots/01-editor-typed.png"));
        editor.AnwendenBtn->click();
        const int shown = main->Grid->queryModel()->rowCount();
        std::printf("editor: %s; grid: %s, %s, %d rows read\n", qPrintable(editor.windowTitle()),
                    qPrintable(main->Grid->GridLabel->text()), qPrintable(main->statusPanel(1)), shown);
        ShootScreen(outDir + QStringLiteral("shots/02-query-in-grid.png"));
        if (!main->Grid->showsQuery() ||
            main->statusPanel(1) != QStringLiteral("Ergebnis: %1 Datensätze").arg(expected))
            fail("query result in the grid");

        // Save, empty, load.
        const QString typed = editor.Memo1->toPlainText();
        MenuItem(editor, {QStringLiteral("Datei"), QStringLiteral("Speichern unter")})->trigger();
        editor.OpenKind(30);
        MenuItem(editor, {QStringLiteral("Datei"), QStringLiteral("Laden")})->trigger();
        std::printf("reloaded: %s\n", qPrintable(editor.windowTitle()));
        ShootScreen(outDir + QStringLiteral("shots/03-reloaded.png"));
        if (editor.Memo1->toPlainText() != typed)
            fail("saved and loaded text");

        // The grid shows the marriages; F11 brings the result back.
        main->Grid->ShowMarriageGrid();
        if (!menu({QStringLiteral("Suchen"), QStringLiteral("SQL"), QStringLiteral("Ergebnis der letzten Abfrage")}))
            fail("F11 item");
        std::printf("F11: %s, %s\n", qPrintable(main->Grid->GridLabel->text()), qPrintable(main->statusPanel(1)));
        ShootScreen(outDir + QStringLiteral("shots/04-f11.png"));
        if (!main->Grid->showsQuery())
            fail("F11 shows the result");

        // A filter on the persons.
        if (!menu({QStringLiteral("Suchen"), QStringLiteral("Filter"), QStringLiteral("setzen für"), QStringLiteral("Personen")}))
            fail("Filter > setzen für > Personen");
        editor.Memo1->setPlainText(QStringLiteral("FName='") + QString(surname).replace(u'\'', QStringLiteral("''")) +
                                   QStringLiteral("'"));
        editor.AnwendenBtn->click();
        std::printf("filter: %s; grid %s, %s; reset button %s\n", qPrintable(editor.windowTitle()),
                    qPrintable(main->Grid->GridLabel->text()), qPrintable(main->statusPanel(1)),
                    editor.ResetBtn->isVisible() ? "shown" : "hidden");
        ShootScreen(outDir + QStringLiteral("shots/05-filter.png"));
        if (!main->ATab->filtered() || main->ATab->recordCount() != expected)
            fail("filter on the persons");
        editor.ResetBtn->click();
        editor.hide();

        // A predefined list.
        if (!menu({QStringLiteral("Auswertungen"), QStringLiteral("Tabellarische Listen")}))
            fail("Auswertungen > Tabellarische Listen");
        TFList* lists = querylink::ListWindow();
        if (!lists) {
            fail("list window");
        } else {
            int row = 0;
            for (int i = 0; i < lists->catalogue().size(); ++i)
                if (lists->catalogue()[i].Datei == QStringLiteral("FamName.sql"))
                    row = i;
            lists->DBGrid1->setCurrentCell(row, 0);
            lists->Edit[0]->setText(surname.left(3) + u'%');
            ShootScreen(outDir + QStringLiteral("shots/06-list-chosen.png"));
            lists->AnwendenBtn->click();
            std::printf("list: grid %s, %s\n", qPrintable(main->Grid->GridLabel->text()), qPrintable(main->statusPanel(1)));
            ShootScreen(outDir + QStringLiteral("shots/07-list-run.png"));
            if (!main->Grid->showsQuery())
                fail("list result in the grid");
            lists->close();
        }
        // The wizard: the places of birth ending in "burg" become "berg", after the question
        // that names the number of rows; then back to the conditions.
        if (!menu({QStringLiteral("Suchen"), QStringLiteral("SuchExperte")}))
            fail("Suchen > SuchExperte");
        if (TFSuch* w = querylink::WizardWindow()) {
            w->move(640, 40);
            w->include({QStringLiteral("Ahnen.db")});
            w->FwdBtnClick();
            w->include({QStringLiteral("FName"), QStringLiteral("GebOrt")});
            w->FwdBtnClick();
            w->include({QStringLiteral("GebOrt")});
            w->FwdBtnClick();
            w->StringGrid1->item(0, 1)->setText(QStringLiteral("%burg"));
            w->StringGrid1->item(0, 2)->setText(QStringLiteral("berg"));
            ShootScreen(outDir + QStringLiteral("shots/08-wizard-conditions.png"));
            w->FwdBtnClick();
            w->Method[1]->click();
            ShootScreen(outDir + QStringLiteral("shots/09-wizard-method.png"));
            // "mit Bestätigung": the run stops at the first hit with the hit selected; the
            // user replaces it and leaves the rest to the run without confirmation.
            w->SuchBtnClick();
            if (!w->stoppedAtHit())
                fail("wizard stops at the first hit");
            ShootScreen(outDir + QStringLiteral("shots/10-wizard-first-hit.png"));
            w->ReplBtn->click();
            while (w->stoppedAtHit())
                w->ContBtn->click();
            std::printf("wizard with confirmation: %d hits, %d changed\n", w->lastResult().hits, w->lastResult().changed);
            if (w->lastResult().changed != 1)
                fail("wizard confirmed replace");
            w->ConfirmBox->setChecked(false);
            w->SuchBtnClick();
            std::printf("wizard: %d hits, %d changed; grid %s, %s\n", w->lastResult().hits, w->lastResult().changed,
                        qPrintable(main->Grid->GridLabel->text()), qPrintable(main->statusPanel(1)));
            ShootScreen(outDir + QStringLiteral("shots/11-wizard-replaced.png"));
            if (w->lastResult().changed <= 0 || w->lastResult().changed != w->lastResult().hits)
                fail("wizard replace");
            w->BackBtnClick();
            std::printf("wizard back at step %d\n", w->step());
            ShootScreen(outDir + QStringLiteral("shots/12-wizard-back.png"));
            if (w->step() != 4)
                fail("wizard back");
            w->close();
        } else {
            fail("wizard window");
        }
        if (main->FileCloseBtn && main->FileCloseBtn->isVisible())
            main->FileCloseBtn->click();
        const QStringList written = QDir(outDir).entryList({QStringLiteral("*.rtf")}, QDir::Files);
        std::printf("reports: %s\n", qPrintable(written.join(QStringLiteral(", "))));
        if (written.isEmpty())
            fail("list report written");

        std::printf("messages shown: %d\n", user.messages);
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_sqleditor_session

VORLIND_BENCH_PROGRAM(sqleditor_session, bench_sqleditor_session::benchMain)
