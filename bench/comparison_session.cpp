// comparison_session <folder> [persons]
//
// A user on a fresh account whose database folder holds a generated family, and a second
// database "Familie" beside it with the same persons whose birth dates are complete where
// the first holds only the years of a few persons, opens "Suchen" > "&PersonenVergleich",
// chooses the second folder as B with "Durchsuchen...", opens, starts the search ("comparison-hit.png"), steps to a
// hit whose birth dates differ, carries the birth date from B into A ("comparison-carried.png")
// and closes the window. Then, with B = A, a list run cancelled while its estimate shows
// ("comparison-cancel.png"), and the father of a person carried onto a second record of it
// that lacks its parents ("comparison-parents.png"), the two records swapped and their memos
// side by side ("comparison-swap-memo.png"); the search parameters page last
// ("comparison-parameters.png"). Meant to run under Xvfb; prints the person and the date carried.

#include "checks/tffus.h"
#include "commonwin/externalfiles.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>
#include "benchprogram.h"

namespace bench_comparison_session {

namespace f = familydb::fields;

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: comparison_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = args[1] + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 2000;
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    const QString folderB = QDir(folder).absoluteFilePath(QStringLiteral("../Familie")) + u'/';
    QDir().mkpath(folderB);
    for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::copy(folder + name, folderB + name);
    {
        // A keeps only the birth years of the persons 1 to 50.
        db::Table a;
        a.setDatabaseName(folder);
        a.setTableName(familydb::tables::Ahnen);
        a.open();
        db::TransactionGuard guard{&a};
        for (a.first(); !a.eof() && a.value(f::PN).toInt() <= 50; a.next()) {
            const QString date = a.value(f::GebDat).toString();
            if (date.size() < 10) continue;
            a.edit();
            a.setValue(f::GebDat, date.left(4) + QStringLiteral(".00.00"));
            a.post();
        }
        guard.commit();
    }

    // The persons 1 to 50 have one life phase in each database, under the same number.
    for (const auto& [dir, text] : {std::pair{folder, QStringLiteral("Knecht")}, std::pair{folderB, QStringLiteral("Landwirt")}}) {
        db::Table l;
        l.setDatabaseName(dir);
        l.setTableName(familydb::tables::LebPhasen);
        l.open();
        db::TransactionGuard guard{&l};
        for (int pn = 1; pn <= 50; ++pn) {
            if (l.findKey({pn, 1})) continue;
            l.append();
            l.setValue(f::PN, pn);
            l.setValue(f::Folge, 1);
            l.setValue(f::Art, QStringLiteral("BER"));
            l.setValue(f::Lebensph, text);
            l.setValue(f::Ort, QStringLiteral("München"));
            l.post();
        }
        guard.commit();
    }

    // A second record of the first person with both parents, without them.
    int original = 0, clone = 0;
    {
        db::Table a;
        a.setDatabaseName(folder);
        a.setTableName(familydb::tables::Ahnen);
        a.open();
        QVariantMap copy;
        for (a.first(); !a.eof(); a.next()) {
            clone = std::max(clone, a.value(f::PN).toInt() + 1);
            if (original == 0 && a.value(f::Vater).toInt() > 0 && a.value(f::Mutter).toInt() > 0) {
                original = a.value(f::PN).toInt();
                for (const db::FieldDef& d : a.definition().fields) copy[d.name] = a.value(d.name);
            }
        }
        db::TransactionGuard guard{&a};
        a.append();
        for (auto it = copy.cbegin(); it != copy.cend(); ++it) a.setValue(it.key(), it.value());
        a.setValue(f::PN, clone);
        a.setValue(f::Vater, 0);
        a.setValue(f::Mutter, 0);
        // The two records hold different memos, shown side by side later.
        a.setValue(f::Memo, QStringLiteral("Zweiter Eintrag, aus dem Kirchenbuch von Überlingen:\nohne Eltern abgeschrieben."));
        a.post();
        if (a.findKey({original})) {
            a.edit();
            a.setValue(f::Memo, QStringLiteral("Taufe in St. Martin.\nPate: der Onkel Jörg Schäffer."));
            a.post();
        }
        guard.commit();
    }

    // The file dialog of "Durchsuchen..." is answered with B's Ahnen.db.
    struct ComparisonUser : ScreenUser {
        QString openFile;
        QString chooseOpenFile(const ui::FileChoice& choice) override {
            std::printf("open dialog: %s in %s -> %s\n", qPrintable(choice.title), qPrintable(choice.folder), qPrintable(openFile));
            return openFile;
        }
    } user;
    user.openFile = folderB + QStringLiteral("Ahnen.db");
    // The finished hit lists would start the desktop's editor on the screen: the session
    // only notes which file the window handed over.
    const externalfiles::Launcher previousLauncher = externalfiles::setLauncher([](const QUrl& url) {
        std::printf("handed to the desktop: %s\n", qPrintable(url.toLocalFile()));
        return true;
    });
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);

    bool ok = true;
    QTimer::singleShot(300, [&] {
        QAction* item = MenuItem(*main, {QStringLiteral("Suchen"), QStringLiteral("PersonenVergleich")});
        if (!item || !item->isEnabled()) {
            std::fprintf(stderr, "the menu item is missing or disabled\n");
            app.exit(1);
            return;
        }
        QTimer::singleShot(300, [&] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* fus = dynamic_cast<checks::TFFus*>(w);
            if (!fus) {
                std::fprintf(stderr, "the comparison window did not open\n");
                ok = false;
                if (w) w->reject();
                return;
            }
            fus->move(40, 40);
            fus->BtnB->click();
            std::printf("B chosen: %s\n", qPrintable(fus->EditB->text()));
            ok = QDir::cleanPath(fus->EditB->text()) == QDir::cleanPath(folderB) && ok;
            fus->OpenBtn->click();
            fus->StartBtn->click();
            int gebRow = -1;
            for (int r = 0; r < fus->AGrid1->rowCount(); ++r)
                if (fus->AGrid1->item(r, 0)->text() == f::GebDat) gebRow = r;
            ok = ShootScreen(outDir + QStringLiteral("comparison-hit.png")) && ok;
            for (int steps = 0; gebRow >= 0 && steps < 5000 && fus->NextBtn->isEnabled(); ++steps) {
                if (fus->AGrid1->item(gebRow, 1)->text() != fus->AGrid1->item(gebRow, 2)->text() &&
                    fus->PNAEdit->text() == fus->PNBEdit->text())
                    break;
                fus->NextBtn->click();
            }
            if (gebRow < 0 || fus->AGrid1->item(gebRow, 1)->text() == fus->AGrid1->item(gebRow, 2)->text()) {
                std::fprintf(stderr, "no hit with differing birth dates\n");
                ok = false;
            } else {
                fus->AGrid1->setCurrentCell(gebRow, 1);
                fus->TransferBtn->click();
                std::printf("person %s: birth date %s carried from B\n", qPrintable(fus->PNAEdit->text()),
                            qPrintable(fus->AGrid1->item(gebRow, 1)->text()));
                ok = fus->AGrid1->item(gebRow, 1)->text() == fus->AGrid1->item(gebRow, 2)->text() && ok;
                ok = ShootScreen(outDir + QStringLiteral("comparison-carried.png")) && ok;
                // The life phases of the pair: B's first one copied whole onto A's person.
                fus->PageControl1->setCurrentIndex(2);
                const int before = fus->LGridA->rowCount();
                if (fus->LGridB->rowCount() > 0) {
                    fus->ButtonL->click();
                    fus->LGridB->setCurrentCell(0, 0);
                    fus->gesamterDatensatz1Click();
                    std::printf("life phases of A: %d before, %d after the whole-record copy\n", before, fus->LGridA->rowCount());
                    ok = fus->LGridA->rowCount() == before + 1 && ok;
                }
                ok = ShootScreen(outDir + QStringLiteral("comparison-lifephase.png")) && ok;
                fus->PageControl1->setCurrentIndex(0);
            }
            // The list run, its hit list loaded into the box.
            fus->ComboS->setCurrentIndex(0);
            fus->ListBtn->click();
            if (!fus->lastHitList.isEmpty() && fus->LoadHitList(fus->lastHitList)) {
                std::printf("hit list %s: %d entries\n", qPrintable(fus->lastHitList), fus->ComboBox1->count());
                ok = ShootScreen(outDir + QStringLiteral("comparison-hitlist.png")) && ok;
            } else {
                std::fprintf(stderr, "no hit list\n");
                ok = false;
            }
            // Inside one database: a list run cancelled while its estimate shows.
            fus->BABtn->click();
            fus->OpenBtn->click();
            fus->ComboS->setCurrentIndex(0);
            QString estimate;
            // The cancel waits for the search itself (the summaries are read before it).
            std::function<void()> cancelWhenSearching = [&] {
                if (!fus->SBar->text().startsWith(QStringLiteral("Suche: ")) && fus->running()) {
                    QMetaObject::invokeMethod(fus, cancelWhenSearching, Qt::QueuedConnection);
                    return;
                }
                estimate = fus->SBar->text();
                ok = ShootScreen(outDir + QStringLiteral("comparison-cancel.png")) && ok;
                fus->AbortBtn->click();
            };
            QMetaObject::invokeMethod(fus, cancelWhenSearching, Qt::QueuedConnection);
            fus->ListBtn->click();
            std::printf("estimate while running: %s\n", qPrintable(estimate));
            ok = estimate.startsWith(QStringLiteral("Suche: bisher ")) && ok;
            // The father carried from the first record onto the second.
            fus->PNAEdit->setText(QString::number(clone));
            fus->PNEditExit(1);
            fus->PNBEdit->setText(QString::number(original));
            fus->PNEditExit(2);
            fus->ButtonA->click();
            const QPointF at(5, 5);
            QMouseEvent press(QEvent::MouseButtonPress, at, fus->VatB->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(fus->VatB, &press);
            std::printf("father of %d now: %s\n", clone, qPrintable(fus->VatA->text()));
            ok = !fus->VatA->text().isEmpty() && fus->VatA->text() == fus->VatB->text() && ok;
            ok = ShootScreen(outDir + QStringLiteral("comparison-parents.png")) && ok;
            fus->ButtonA->click();
            // Inside one database the two records change places; their memos side by side.
            const bool swapShown = fus->SwapBtn->isVisible();
            fus->SwapBtn->click();
            std::printf("swap button %s; after the swap A = %s, B = %s\n", swapShown ? "shown" : "missing",
                        qPrintable(fus->PNAEdit->text()), qPrintable(fus->PNBEdit->text()));
            ok = swapShown && fus->PNAEdit->text() == QString::number(original) && ok;
            fus->Button3->click();
            fus->MemoView->resize(600, 260);
            fus->MemoView->move(660, 720);
            QApplication::processEvents();
            std::printf("memo view: %s, A %lld characters, B %lld characters\n", qPrintable(fus->MemoCaption->text()),
                        (long long)fus->MemoA->toPlainText().size(), (long long)fus->MemoB->toPlainText().size());
            ok = ShootScreen(outDir + QStringLiteral("comparison-swap-memo.png")) && ok;
            fus->MemoView->hide();
            fus->PageControl1->setCurrentIndex(fus->PageControl1->count() - 1);
            ok = ShootScreen(outDir + QStringLiteral("comparison-parameters.png")) && ok;
            fus->reject();
        });
        item->trigger();
        main->CloseDBank();
        ui::setInteraction(previous);
        externalfiles::setLauncher(previousLauncher);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_comparison_session

VORLIND_BENCH_PROGRAM(comparison_session, bench_comparison_session::benchMain)
