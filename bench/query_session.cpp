// query_session <folder> [persons]
//
// The query expert's main road as a user walks it, on a fresh account whose default
// database folder holds a generated family (3,000 persons by default): a person with deep
// ancestry is shown, "Suchen" > "AbfrageExperte" opens the query expert, the term search
// finds the persons whose family name begins like that person's ("Xyz%", case folded) and
// the main window's grid shows the result table; on the list page the sort fields "FName"
// and "GebDat" are chosen and "Tabelle sortieren" orders the table (the grid shows it in
// sort order); then the ancestor template is filled by "Liste automatisch erzeugen" and
// "Si&ppenliste" with "mit Ahnenlisten nach Kekule aus LV" writes the combined list of the
// result with the ancestor lists. Pictures of the screen after each step go to
// <folder>/shots/; the reports are saved in <folder>/. The order of the grid after sorting is
// checked against the sort keys and printed.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"
#include "screenrun.h"
#include "search/tfabfr.h"
#include "settings/autotemplates.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <cstdio>

#include "commonwin/windowcontrols.h"
#include "benchprogram.h"

namespace bench_query_session {

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: query_session <folder> [persons]\n");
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

    ScreenUser user;
    user.saveAs = outDir;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const auto fail = [&result](const char* what) {
        std::printf("FAILED: %s\n", what);
        result = 1;
    };

    QTimer::singleShot(300, [&] {
        const int proband = benchgen::probandWithAncestors(data, 6);
        main->database().Kekall2(proband, 12, 1);
        main->DisplayEltern(proband);
        const QString surname = data.persons[proband - 1].fname;
        const QString term = surname.left(4).toLower() + u'%';
        std::printf("proband %d %s, term %s\n", proband, qPrintable(surname), qPrintable(term));

        QAction* item = MenuItem(*main, {QStringLiteral("Suchen"), QStringLiteral("AbfrageExperte")});
        if (!item || !item->isEnabled()) {
            fail("menu item Suchen > AbfrageExperte");
            app.exit(1);
            return;
        }
        item->trigger();
        auto* w = app.findChild<TFAbfr*>();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* q = qobject_cast<TFAbfr*>(top))
                w = q;
        if (!w || !w->isVisible()) {
            fail("query expert shown");
            app.exit(1);
            return;
        }
        w->move(660, 40);
        w->RGrp1->SetItemIndex(0);
        w->RGrp1Click(0);
        w->ListBox1Click(QStringLiteral("FName"));
        w->mFN2->setChecked(false);
        w->mFN2Click();
        w->RGrp2->SetItemIndex(0);
        w->mGKS->setChecked(false);
        w->Edit2->setText(term);
        ShootScreen(outDir + QStringLiteral("shots/01-term.png"));
        w->BegriffeSuchBtn->click();
        std::printf("result: %s, %s; grid: %s, %s\n", qPrintable(w->Label9->text()), qPrintable(w->Label13->text()),
                    qPrintable(main->Grid->GridLabel->text()), qPrintable(main->statusPanel(1)));
        ShootScreen(outDir + QStringLiteral("shots/02-result-in-grid.png"));

        // Every person found has the family name beginning with the term, case folded.
        const QString folded = db::foldGermanCase(term.chopped(1));
        db::Table* shown = main->Grid->externalTable();
        int rows = 0;
        int wrong = 0;
        QSet<int> found;
        if (shown) {
            for (shown->first(); !shown->eof(); shown->next()) {
                ++rows;
                const int pn = shown->value(QStringLiteral("PN")).toInt();
                found.insert(pn);
                if (!db::foldGermanCase(data.persons[pn - 1].fname).startsWith(folded))
                    ++wrong;
            }
        }
        int expected = 0;
        for (const benchgen::Person& p : data.persons)
            if (db::foldGermanCase(p.fname.trimmed()).startsWith(folded))
                ++expected;
        std::printf("grid rows %d, expected %d, wrong %d\n", rows, expected, wrong);
        if (rows == 0 || rows != expected || wrong != 0 || !found.contains(proband))
            fail("result in the grid");

        w->PageControl1->setCurrentIndex(1);
        w->setChosenSortFields({});
        w->SortFieldClick(QStringLiteral("FName"));
        w->SortFieldClick(QStringLiteral("GebDat"));
        ShootScreen(outDir + QStringLiteral("shots/03-sort-fields.png"));
        w->SortBtn->click();
        std::printf("list page: %s / %s\n", qPrintable(w->Label16->text()), qPrintable(w->Label17->text()));
        ShootScreen(outDir + QStringLiteral("shots/04-sorted-in-grid.png"));
        shown = main->Grid->externalTable();
        QString previousKey;
        int outOfOrder = 0;
        int unsorted = 0;
        if (shown) {
            for (shown->first(); !shown->eof(); shown->next()) {
                const QString key = shown->value(QStringLiteral("Sort")).toString();
                if (!key.contains(u'!'))
                    ++unsorted;
                if (!previousKey.isNull() && db::compareGermanCaseInsensitive(previousKey, key) > 0)
                    ++outOfOrder;
                previousKey = key;
            }
            shown->first();
            std::printf("first key: %s\n", qPrintable(shown->value(QStringLiteral("Sort")).toString()));
        }
        std::printf("sorted grid: %d rows without key, %d out of order\n", unsorted, outOfOrder);
        if (!shown || unsorted || outOfOrder || !w->Label16->text().contains(QStringLiteral("sortiert")) ||
            w->Label16->text().contains(QStringLiteral("nicht")))
            fail("sorted result");

        // The ancestor template from the proband, then the combined list with ancestor lists.
        main->DisplayEltern(proband);
        SettingsDialog()->autoTemplates()->LstAutoBtnClick();
        w->Edit3->setText(QStringLiteral("Ergebnis ") + surname);
        w->mSLmAL->setChecked(true);
        w->List2Btn->click();
        ShootScreen(outDir + QStringLiteral("shots/05-combined-list.png"));
        if (main->FileCloseBtn && main->FileCloseBtn->isVisible())
            main->FileCloseBtn->click();
        const QStringList written = QDir(outDir).entryList({QStringLiteral("*.rtf")}, QDir::Files);
        std::printf("reports: %s\n", qPrintable(written.join(QStringLiteral(", "))));
        if (written.isEmpty())
            fail("combined list written");
        if (main->database().state().CurrentPN != proband)
            fail("person shown kept");

        std::printf("messages shown: %d\n", user.messages);
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_query_session

VORLIND_BENCH_PROGRAM(query_session, bench_query_session::benchMain)
