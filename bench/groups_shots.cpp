// groups_shots <folder> [persons]
//
// Groups and the table grid as a user reaches them on a fresh account whose database folder
// holds a generated family and two result tables ("@B Bauern.db", "@B Müller.db"):
// "Fenster" > "Gruppen" opens the group window, both tables are taken and saved as the group
// "@ Berufe.lst", which then becomes the chosen group list ("grp-window.png");
// "Auswertungen" > "Familienbuch" with "einbinden" writes "<folder>/Gruppen_FBU.rtf"
// ("grp-book.png"); "Fenster" > "Gitterdarstellung für" > "Ahnen.db" is filtered to the
// women ("grid-filter.png"), and a click on a PN cell shows that person ("grid-jump.png").
// Meant to run under Xvfb (xvfb-run -s "-screen 0 1600x1000x24").

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/grouplink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/dbgrid.h"
#include "screenrun.h"
#include "search/tfgitt.h"
#include "search/tfgrp.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_groups_shots {

namespace {

namespace f = familydb::fields;

// A result table of the first `count` persons from `from` on, in that order.
void writeResultTable(const QString& folder, const QString& name, int from, int count, const QString& memo) {
    // PN is the unique primary key, so a table can hold a person only once; the caller's from and
    // count give consecutive, distinct numbers, such as 20 to 23 for from = 20 and count = 4.
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Kek, db::FieldType::Number)
        .add(f::Sort, db::FieldType::Alpha, 240)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Memo, db::FieldType::Memo, 240);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("InxF2"), QStringLiteral("Sort;PN"), db::ixCaseInsensitive);
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(name);
    t.setDefinitionForCreate(def);
    t.createTable();
    t.open();
    for (int i = 0; i < count; ++i) {
        t.append();
        t.setValue(f::PN, from + i);
        // The zero padding keeps text order equal to row order in the Sort index: row 0 gets "A
        // !00001 !" and row 11 would get "A !00012 !", which sorts after "A !00002 !".
        t.setValue(f::Sort, QStringLiteral("A !%1 !").arg(i + 1, 5, 10, QLatin1Char('0')));
        // The memo goes into the first row only; the others leave the field unset.
        if (i == 0) t.setValue(f::Memo, memo);
        t.post();
    }
}

// Finds a window by object name among the visible top-level widgets. A window that exists but is
// hidden does not count, so a null result means "not on screen", and callers must test for it.
QWidget* shownWindow(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName) return w;
    return nullptr;
}

}  // namespace

int benchMain(int argc, char** argv) {
    // Declared before the application object, so the account is set up before Qt starts and, as
    // locals are destroyed in reverse order, outlives it.
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: groups_shots <folder> [persons]\n");
        return 2;
    }
    // The closing slash matters: the picture and book names are appended to this path directly.
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 2000;
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    writeResultTable(folder, QStringLiteral("@B Bauern.db"), 1, 6, QStringLiteral("Die Bauern des Dorfes"));
    writeResultTable(folder, QStringLiteral("@B Müller.db"), 20, 4, QStringLiteral("Die Müller an der Mühle"));

    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    ScreenUser user;
    // Installed before the startup runs, so that whatever the startup asks goes to this scripted
    // user. The object lives on the stack, so the previous interaction has to be put back before
    // benchMain returns.
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    main->move(0, 0);
    main->show();

    // The whole scenario runs as one callback inside app.exec(), after the main window has had a
    // moment to appear. Capturing by reference is valid because benchMain stays in exec() until
    // the callback calls app.exit().
    QTimer::singleShot(300, [&] {
        // Turns false when a window does not appear or a screenshot fails, and decides the exit
        // code. The "MISSING" texts for the written files are only printed and do not change it.
        bool ok = true;
        // ---- the group window
        TFGrp* groups = nullptr;
        // Goes through the menu item as a user would; if the item is absent or disabled, groups
        // stays null and the step is reported as failed.
        if (QAction* item = main->menuItem(QStringLiteral("Gruppen1")); item && item->isEnabled()) {
            item->trigger();
            groups = grouplink::GroupWindow();
        }
        if (!groups) {
            std::printf("group window not shown\n");
            ok = false;
        } else {
            groups->move(40, 60);
            groups->FilterBox->setCurrentText(QStringLiteral("@*.db      (alle)"));
            groups->IncAllBtnClick();
            groups->LstBez->setText(QStringLiteral("Berufe im Dorf"));
            groups->mMT->setChecked(true);
            groups->mFV->setChecked(true);
            groups->LstName->setText(QStringLiteral("@ Berufe"));
            // Set before the save is triggered, because the scripted user must already hold its
            // answer by then. The list goes into the database folder, while the book further down
            // gets the output folder.
            user.saveAs = folder;
            groups->Speichern1Click();
            std::printf("group file %s\n", QFileInfo::exists(folder + QStringLiteral("@ Berufe.lst")) ? "written" : "MISSING");
            groups->LoeDstBtnClick();
            // Switching the filter from tables to lists brings up the saved group list, so that
            // the list itself is taken rather than the two tables it was made from.
            groups->FilterBox->setCurrentText(QStringLiteral("@*.lst       (Listen)"));
            for (int i = 0; i < groups->SrcList->count(); ++i) groups->SrcList->item(i)->setSelected(true);
            groups->IncludeBtnClick();
            std::printf("chosen: %s\n", qPrintable(groups->chosenEntries().join(QStringLiteral(", "))));
            // The shot stands left of && so that it is taken even when an earlier step has failed;
            // the other shots follow the same pattern.
            ok = ShootScreen(outDir + QStringLiteral("grp-window.png")) && ok;
        }

        // ---- the family book with the group chapter
        if (QAction* item = main->menuItem(QStringLiteral("Familienbuch1"))) item->trigger();
        // The controls are looked up by object name and used directly, so these names have to
        // match those in the book window.
        if (QWidget* book = shownWindow(QStringLiteral("TFBuch"))) {
            book->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("Gruppen"));
            book->findChild<QTableWidget*>(QStringLiteral("OrteBox"))->item(0, 1)->setText(QStringLiteral("%"));
            book->findChild<QCheckBox*>(QStringLiteral("mGrupp"))->setChecked(true);
            user.saveAs = outDir;
            book->findChild<QPushButton*>(QStringLiteral("FamBBtn"))->click();
            // The expected name joins the "Gruppen" typed into Edit3 with "_FBU.rtf", so the two
            // texts have to be changed together.
            std::printf("book %s\n", QFileInfo::exists(outDir + QStringLiteral("Gruppen_FBU.rtf")) ? "written" : "MISSING");
            ok = ShootScreen(outDir + QStringLiteral("grp-book.png")) && ok;
        } else {
            std::printf("family book window not shown\n");
            ok = false;
        }
        // The group window stays open until the book with the group chapter is done, and is closed
        // before the grid pictures are taken.
        if (TFGrp* w = grouplink::GroupWindow()) w->close();

        // ---- the table grid: filter, then jump
        if (QAction* item = main->menuItem(QStringLiteral("GitterDarst1")); item && item->isEnabled()) item->trigger();
        if (TFGitt* grid = grouplink::GridWindow()) {
            grid->move(80, 120);
            grid->FindDialog2Find(QStringLiteral("Geschl = 'w'"), false);
            std::printf("grid: %s / %s\n", qPrintable(grid->StatusPanel1->text()), qPrintable(grid->StatusPanel2->text()));
            ok = ShootScreen(outDir + QStringLiteral("grid-filter.png")) && ok;
            // The column is looked up by field, so the click still hits PN if the grid's column
            // order changes.
            const int column = grid->DBGrid1->tableModel()->columnOfField(f::PN);
            // Reads the third row of the filtered grid before clicking it, to have the number the
            // main window should then show. The model takes row before column, but the click
            // handler below takes column before row.
            const int pn = grid->DBGrid1->tableModel()->index(2, column).data(Qt::EditRole).toInt();
            grid->DBGrid1CellClick(column, 2);
            // Both numbers are printed for comparison by eye; a difference does not affect the
            // exit code.
            std::printf("jumped to %d, main window shows %d\n", pn, main->database().state().CurrentPN);
            ok = ShootScreen(outDir + QStringLiteral("grid-jump.png")) && ok;
        } else {
            std::printf("grid not shown\n");
            ok = false;
        }
        // The database is closed while the scripted user is still installed, so a question asked
        // on closing would still reach it. The windows are destroyed after that, and the temporary
        // folder goes last, once nothing of the program is open.
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    // Returns the code the callback passed to app.exit(): 0 if ok held to the end, otherwise 1.
    return app.exec();
}

}  // namespace bench_groups_shots

VORLIND_BENCH_PROGRAM(groups_shots, bench_groups_shots::benchMain)
