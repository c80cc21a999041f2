// treeexplorer_shots <folder> [persons]
//
// Pictures of the usage display and the tree explorer as a user reaches them on a fresh
// account whose default database folder holds a generated family: F12 in the birth place
// of a founder opens the places window, "Zugehörige Personen" lists the persons of that
// place ("usage-display.png"), a click on a row shows that person ("usage-jump.png"); back
// on the founder, "&SB" with 3 generations opens the explorer, a grandchild is marked and
// shown ("tree-explorer.png"); "Druck-Ausgabe" > "farbig" and "schwarz-weiss" write the tree
// lists into the folder. Meant to run under Xvfb (xvfb-run -s "-screen 0 1600x1000x24").

#include "freshaccount.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "places/orteconstants.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "reports/output/reportoutput.h"
#include "search/tfanzg.h"
#include "search/tftree.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include "benchprogram.h"

namespace bench_treeexplorer_shots {

namespace {

// The user at the screen types the number of generations.
class TreeUser : public ScreenUser {
public:
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        std::printf("input: %s / %s -> 3\n", qPrintable(caption), qPrintable(prompt));
        value = QStringLiteral("3");
        return true;
    }
};

// A founder whose grandchildren are there, with a birth place.
int founderWithGrandchildren(const benchgen::FamilyData& data) {
    QHash<int, QList<int>> children;
    for (const benchgen::Person& p : data.persons)
        if (p.vater > 0)
            children[p.vater] << p.pn;
    for (const benchgen::Person& p : data.persons) {
        if (p.vater > 0 || p.mutter > 0 || p.geschl != QLatin1String("m") || p.gebOrt.isEmpty())
            continue;
        int grandchildren = 0;
        for (int c : children.value(p.pn))
            grandchildren += int(children.value(c).size());
        if (children.value(p.pn).size() >= 2 && grandchildren >= 3)
            return p.pn;
    }
    return data.persons.isEmpty() ? 0 : data.persons.first().pn;
}

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: treeexplorer_shots <folder> [persons]\n");
        return 2;
    }
    const QString outDir = args[1] + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;

    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    const int founder = founderWithGrandchildren(data);

    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    TreeUser user;
    user.saveAs = outDir;
    ui::Interaction* previous = ui::setInteraction(&user);
    reports::ReportOutput::FileOpener = [](const QString& path) { std::printf("report written: %s\n", qPrintable(path)); };
    settings::RunStartup(*SettingsDialog());
    main->move(0, 0);
    main->show();

    QTimer::singleShot(300, [&] {
        bool ok = true;
        main->DisplayEltern(founder);
        // F12 in the birth place, then "Zugehörige Personen".
        QString place;
        if (auto* edit = main->findChild<QLineEdit*>(QStringLiteral("EditGebOrt"))) {
            place = edit->text().trimmed();
            edit->setFocus();
            QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
            QApplication::sendEvent(edit, &f12);
        }
        TFOrt* places = programWindows().FOrt;
        TFAnzg* usage = nullptr;
        if (places && places->isVisible()) {
            places->move(40, 460);
            places->activateWindow();
            QApplication::processEvents();
            if (!places->OrtTab->locate(fields::orte::Ort, {place})) {
                places->OrtTab->append();
                places->OrtTab->setValue(fields::orte::Ort, place);
                places->OrtTab->post();
            }
            places->ComboBox2->setCurrentIndex(0);
            if (!places->BitBtn2->isEnabled())
                std::fprintf(stderr, "\"Zugehörige Personen\" is disabled\n");
            places->BitBtn2->click();
            usage = main->findChild<TFAnzg*>();
        }
        if (!usage || !usage->isVisible()) {
            std::fprintf(stderr, "the usage display did not open\n");
            ok = false;
        } else {
            usage->move(700, 60);
            usage->resize(620, 420);
            ok = ShootScreen(outDir + QStringLiteral("usage-display.png")) && ok;
            // A click on the third row shows that person.
            const QModelIndex cell = usage->DBGridA->model()->index(2, 2);
            usage->DBGridA->setCurrentIndex(cell);
            emit usage->DBGridA->clicked(cell);
            std::printf("shown after the click: %d\n", main->database().state().CurrentPN);
            ok = ShootScreen(outDir + QStringLiteral("usage-jump.png")) && ok;
            usage->close();
        }
        if (places)
            places->close();

        main->DisplayEltern(founder);
        if (auto* sb = main->findChild<QPushButton*>(QStringLiteral("SBBtn")))
            sb->click();
        TFTree* tree = main->findChild<TFTree*>();
        if (!tree || !tree->isVisible()) {
            std::fprintf(stderr, "the tree explorer did not open\n");
            ok = false;
        } else {
            tree->move(620, 40);
            tree->resize(900, 560);
            std::printf("tree: %s\n", qPrintable(tree->windowTitle()));
            // The first grandchild: a person node on level 4.
            for (int i = 0; i < tree->tree().nodes.size(); ++i)
                if (!tree->tree().nodes[i].isUnion && tree->tree().nodes[i].level == 4) {
                    tree->TreeView1->setCurrentItem(tree->item(i));
                    tree->PopupMenu1Popup();
                    tree->markiertePersonanzeigen1->trigger();
                    std::printf("marked and shown: %d\n", main->database().state().CurrentPN);
                    break;
                }
            tree->raise();
            ok = ShootScreen(outDir + QStringLiteral("tree-explorer.png")) && ok;
            user.saveAs = outDir + QStringLiteral("Stammbaum_farbig.rtf");
            tree->AusgabeFarbig->trigger();
            user.saveAs = outDir + QStringLiteral("Stammbaum_sw.rtf");
            tree->AusgabeSchwarzWeiss->trigger();
            tree->close();
        }

        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_treeexplorer_shots

VORLIND_BENCH_PROGRAM(treeexplorer_shots, bench_treeexplorer_shots::benchMain)
