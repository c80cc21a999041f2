// queryexpert_session <folder> [persons]
//
// The query expert's set road as a user walks it, on a fresh account whose default database
// folder holds a generated family (3,000 persons by default): the founder with the most
// descendants is shown, "Suchen" > "AbfrageExperte" opens the query expert, "&Personenmengen"
// collects his descendants, "&Zeitspannen" the persons born after 1800, "&Orte" the persons born
// in the most frequent birth place of those descendants; on the list page the descendants
// are the base set and the two other tables are intersected with it; the editor page loads
// the result, sets a block name and a bold memo word, and saves; then "&Ergebnisliste" writes
// the result list; F12 in the place page's addition field looks the founder's surname up in
// the surname lookup table; last, "HT&ML-Ausgabe" opens the site window on the result.
// Pictures of the screen after each step go to <folder>/shots/; the tables and the report
// are saved in <folder>/. Every person of the result is checked against the generated family,
// and every visible descendant born after 1800 with exactly that birth place is checked to be
// there.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "commonwin/safeopen.h"
#include "html/tfhtml.h"
#include "commonwin/windowcontrols.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/gridarea.h"
#include "platform/ui/dbgrid.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "screenrun.h"
#include "search/tfabfr.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <cstdio>
#include "benchprogram.h"

namespace bench_queryexpert_session {

namespace {

// The screen user who also picks the tables to open, in order, and types the block name.
class SetUser : public ScreenUser {
public:
    QStringList opens;
    QString typed;
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        const QString file = opens.isEmpty() ? QString() : opens.takeFirst();
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(file));
        return file;
    }
    bool inputText(const QString& caption, const QString&, QString& value) override {
        value = typed;
        std::printf("input: %s -> %s\n", qPrintable(caption), qPrintable(value));
        return true;
    }
};

QSet<int> tablePNs(const QString& path) {
    QSet<int> out;
    db::Table t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.open();
    for (t.first(); !t.eof(); t.next())
        out.insert(t.value(QStringLiteral("PN")).toInt());
    return out;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: queryexpert_session <folder> [persons]\n");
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

    // The family's own descendant walk and the founder with the most descendants.
    QMap<int, QList<int>> children;
    for (const benchgen::Person& p : data.persons) {
        if (p.vater > 0)
            children[p.vater] << p.pn;
        if (p.mutter > 0)
            children[p.mutter] << p.pn;
    }
    const auto descendantsOf = [&](int pn) {
        QSet<int> seen{pn};
        QList<int> todo{pn};
        while (!todo.isEmpty())
            for (int c : children.value(todo.takeLast()))
                if (!seen.contains(c)) {
                    seen.insert(c);
                    todo << c;
                }
        return seen;
    };
    int founder = 1;
    qsizetype most = 0;
    for (const benchgen::Person& p : data.persons)
        if (p.vater == 0 && p.mutter == 0 && p.generation == 0) {
            const qsizetype n = descendantsOf(p.pn).size();
            if (n > most) {
                most = n;
                founder = p.pn;
            }
        }
    const QSet<int> descendants = descendantsOf(founder);
    const auto bornAfter1800 = [&](int pn) {
        const QString d = data.persons[pn - 1].gebDat.trimmed();
        return d.size() >= 4 && d.left(4).toInt() >= 1801;
    };
    QMap<QString, int> placeCount;
    for (int pn : descendants)
        if (bornAfter1800(pn) && !data.persons[pn - 1].gebOrt.trimmed().isEmpty())
            ++placeCount[data.persons[pn - 1].gebOrt.trimmed()];
    QString place;
    for (auto it = placeCount.cbegin(); it != placeCount.cend(); ++it)
        if (place.isEmpty() || it.value() > placeCount.value(place))
            place = it.key();
    std::printf("founder %d with %lld descendants; place %s (%d)\n", founder, qlonglong(descendants.size()),
                qPrintable(place), placeCount.value(place));

    SetUser user;
    user.saveAs = outDir;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const auto fail = [&result](const char* what) {
        std::printf("FAILED: %s\n", what);
        result = 1;
    };

    QTimer::singleShot(300, [&] {
        main->DisplayEltern(founder);
        QAction* item = MenuItem(*main, {QStringLiteral("Suchen"), QStringLiteral("AbfrageExperte")});
        if (!item || !item->isEnabled()) {
            fail("menu item Suchen > AbfrageExperte");
            app.exit(1);
            return;
        }
        item->trigger();
        TFAbfr* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* q = qobject_cast<TFAbfr*>(top))
                w = q;
        if (!w || !w->isVisible()) {
            fail("query expert shown");
            app.exit(1);
            return;
        }
        w->move(540, 20);
        w->resize(730, 760);

        // 1. The founder's descendants.
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        w->PageControl2->setCurrentWidget(w->TabSheet7);
        w->Mengen->Button(1)->click();
        w->NFGenCtr->setValue(53);
        ShootScreen(outDir + QStringLiteral("shots/01-person-set.png"));
        w->PersMengenBtn->click();
        const QString setPath = main->database().state().DestFileN;
        std::printf("descendants: %s, %s\n", qPrintable(w->Label37->text()), qPrintable(w->Label38->text()));
        ShootScreen(outDir + QStringLiteral("shots/02-descendants.png"));
        std::printf("shown person: %d\n", main->database().state().CurrentPN);

        // 2. Born after 1800.
        w->PageControl2->setCurrentWidget(w->TabSheet5);
        w->criterion[search::TcBirth]->setChecked(true);
        w->MaskEdit[1]->setText(QStringLiteral("01.01.1801"));
        w->MaskEdit[2]->setText(QStringLiteral("31.12.2100"));
        ShootScreen(outDir + QStringLiteral("shots/03-time-span.png"));
        w->ZeitSucheBtn->click();
        const QString timePath = main->database().state().DestFileN;
        std::printf("time span: %s\n", qPrintable(w->Label29->text()));

        // 3. Born in the place.
        w->PageControl2->setCurrentWidget(w->TabSheet4);
        // Only the birth place: every other place field is clicked out of the list.
        for (int i = w->ListBox4->count() - 1; i >= 0; --i)
            if (w->ListBox4->item(i)->text() != QLatin1String("GebOrt"))
                emit w->ListBox4->itemClicked(w->ListBox4->item(i));
        w->Edit4->setText(place);
        ShootScreen(outDir + QStringLiteral("shots/04-place.png"));
        std::printf("shown person: %d\n", main->database().state().CurrentPN);
        w->OrteSuchBtn->click();
        const QString placePath = main->database().state().DestFileN;
        std::printf("place: %s\n", qPrintable(w->Label26->text()));

        // 4. Base set and two intersections.
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        w->RGrp4->SetItemIndex(1);
        user.opens = {setPath, timePath, placePath};
        w->GrundBtn->click();
        w->RGrp8->Button(1)->click();
        w->MengBtn->click();
        w->MengBtn->click();
        std::printf("list page: %s / %s\n", qPrintable(w->Label16->text()), qPrintable(w->Label17->text()));
        ShootScreen(outDir + QStringLiteral("shots/05-intersection.png"));
        std::printf("shown person: %d\n", main->database().state().CurrentPN);
        const QSet<int> got = tablePNs(setPath);
        int wrong = 0;
        for (int pn : got)
            if (!descendants.contains(pn) || !bornAfter1800(pn) ||
                !data.persons[pn - 1].gebOrt.contains(place, Qt::CaseInsensitive))
            {
                ++wrong;
                const benchgen::Person& p = data.persons[pn - 1];
                std::printf("  unexpected %d: descendant %d, born '%s', place '%s'\n", pn, int(descendants.contains(pn)),
                            qPrintable(p.gebDat), qPrintable(p.gebOrt));
            }
        int missing = 0;
        // The privacy test moves Ahnen.db: the displays stay frozen and it goes back.
        {
            familydb::FrozenDisplaysGuard frozen(main->database());
            auto back = qScopeGuard([&] { main->database().GoToPN(founder); });
            for (int pn : descendants)
                if (bornAfter1800(pn) && data.persons[pn - 1].gebOrt.trimmed() == place && main->database().GoToValPN(pn) &&
                    !got.contains(pn))
                    ++missing;
        }
        std::printf("result %lld persons, %d wrong, %d missing\n", qlonglong(got.size()), wrong, missing);
        if (got.isEmpty() || wrong || missing)
            fail("the intersected set");

        // 5. The editor: block name, a bold word in the first memo, save.
        w->PageControl1->setCurrentWidget(w->TabSheet6);
        w->Laden1Click();
        w->SpeedButton2->click();
        w->StringGrid1->setCurrentCell(0, 7);
        w->Memo1->setPlainText(QStringLiteral("geboren in ") + place);
        QTextCursor c = w->Memo1->textCursor();
        c.setPosition(11);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        w->Memo1->setTextCursor(c);
        w->FormatMemo(2);
        user.typed = QStringLiteral("Nachfahren");
        w->BlockNamesClick();
        ShootScreen(outDir + QStringLiteral("shots/06-editor.png"));
        w->SpeedButton2->click();
        w->Speichern1Click();
        ShootScreen(outDir + QStringLiteral("shots/07-saved.png"));
        std::printf("shown person: %d\n", main->database().state().CurrentPN);
        {
            db::Table t;
            t.setTableName(setPath);
            t.setReadOnly(true);
            t.open();
            t.setIndexFieldNames(QStringLiteral("Sort;PN"));
            t.first();
            const QString key = t.eof() ? QString() : t.value(QStringLiteral("Sort")).toString();
            const QString memo = t.eof() ? QString() : t.value(QStringLiteral("Memo")).toString();
            std::printf("first saved row: %s | %s\n", qPrintable(key), qPrintable(memo));
            if (key != QStringLiteral("Nachfahren !00001 !") || !memo.contains(QStringLiteral("{\\b ")))
                fail("saved grid");
        }

        // 6. The result list of the set.
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        w->Edit3->setText(QStringLiteral("Nachfahren in ") + place);
        w->mEinzeilig->setChecked(false);
        w->List1Btn->click();
        ShootScreen(outDir + QStringLiteral("shots/08-result-list.png"));
        std::printf("shown person: %d\n", main->database().state().CurrentPN);
        if (main->FileCloseBtn && main->FileCloseBtn->isVisible())
            main->FileCloseBtn->click();
        const QStringList written = QDir(outDir).entryList({QStringLiteral("*.rtf")}, QDir::Files);
        std::printf("reports: %s\n", qPrintable(written.join(QStringLiteral(", "))));
        if (written.isEmpty())
            fail("result list written");
        if (main->database().state().CurrentPN != founder)
            fail("person shown kept");

        // 7. The addition field looks its word up in the surname lookup table with F12.
        {
            // The list run put the query expert away; the user brings it back.
            w->show();
            w->raise();
            QApplication::processEvents();
            w->PageControl1->setCurrentWidget(w->TabSheet1);
            w->PageControl2->setCurrentWidget(w->TabSheet3);
            w->RGrp1Click(0);
            w->ListBox1Click(QStringLiteral("FName"));
            w->PageControl2->setCurrentWidget(w->TabSheet4);
            const QString surname = data.persons[founder - 1].fname;
            w->Edit5->setText(surname);
            w->Edit5->setFocus();
            QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
            QApplication::sendEvent(w->Edit5, &f12);
            QApplication::processEvents();
            QWidget* lookupWindow = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("FNach"))
                    lookupWindow = top;
            std::printf("F12 in the addition (%s): lookup window %s\n", qPrintable(surname),
                        lookupWindow && lookupWindow->isVisible() ? "shown" : "not shown");
            if (!lookupWindow || !lookupWindow->isVisible())
                fail("lookup window from the addition field");
            ShootScreen(outDir + QStringLiteral("shots/09-addition-lookup.png"));
            if (lookupWindow)
                lookupWindow->hide();
        }

        // 10. "HT&ML-Ausgabe" on the list page opens the site window on the result table.
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        w->HtmBtn->click();
        if (!TFHTML::openWindow() || !TFHTML::openWindow()->isVisible() || TFHTML::openWindow()->runType() != 0)
            fail("site window from the result");
        else
            std::printf("site window: run type %d, value %d\n", TFHTML::openWindow()->runType(), TFHTML::openWindow()->runValue());
        ShootScreen(outDir + QStringLiteral("shots/10-site-window.png"));
        if (TFHTML::openWindow())
            TFHTML::openWindow()->close();

        // 11. The result table in the main window's grid, then the marriages: the grid shows
        // every marriage column again (the result table hid only its own memo).
        if (!main->Grid->OpenExternalTable(setPath))
            fail("result table in the main window's grid");
        ShootScreen(outDir + QStringLiteral("shots/11-result-grid.png"));
        main->Grid->PopUpTClick(1);
        QApplication::processEvents();
        QStringList hidden;
        for (int c = 0; c < main->Grid->DBGrid1->tableModel()->columnCount(); ++c)
            if (main->Grid->DBGrid1->isColumnHidden(c))
                hidden << main->Grid->DBGrid1->tableModel()->columns().value(c).fieldName;
        std::printf("marriage grid: %s, hidden columns: %s\n", qPrintable(main->Grid->GridLabel->text()),
                    qPrintable(hidden.join(u' ')));
        if (!hidden.isEmpty())
            fail("a marriage column hidden after the result table");
        ShootScreen(outDir + QStringLiteral("shots/12-marriage-grid.png"));

        std::printf("messages shown: %d\n", user.messages);
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_queryexpert_session

VORLIND_BENCH_PROGRAM(queryexpert_session, bench_queryexpert_session::benchMain)
