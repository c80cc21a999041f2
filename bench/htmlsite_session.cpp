// htmlsite_session <folder> [persons]
//
// A user on a fresh account whose default database folder holds a generated family (300
// persons by default) makes a web site of a query result:
// - a query has left its result table (every person of the family, sorted by name) as the
//   current result table, and the query window's list button opens "HTML-Seiten erstellen"
//   with run type 0; the main path is set to <folder>/web/ and the title typed.
//   Picture: html-window.png.
// - "Starten": the site is written into <folder>/web/<subfolder>/; the start page that the
//   program would open in the browser is printed. Picture: html-done.png.
// - "Auswertungen" > "Nachfahrenlisten" > "HTML-Liste" > "alle Nachfahren" for a father of the
//   family: run type 2 builds the descendant help table and writes its site; the start page
//   is noted in startpage2.txt. Picture: html-descendants-window.png.
// - "Auswertungen" > "Beschreibungen" > "als HTML-Dateien" opens the window for run type 4.
//   Picture: html-descriptions.png.
// With VORLIND_SITE_FOLD set, the first person gets a memo of 468 characters and the site is
// made with "Texte ein-/ausblendbar" checked in the window (and "Zwischenüberschriften" in the
// settings); the person page holding it is noted in foldpage.txt.
// The start page is meant to be shown with headless Chromium afterwards. Meant to run under
// Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "html/tfhtml.h"
#include "mainwindow/htmlexportmenu.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "screenrun.h"
#include "search/tfabfr.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include "benchprogram.h"

namespace bench_htmlsite_session {

namespace {

namespace f = familydb::fields;

void setOption(const QString& id, const QString& text) {
    if (SettingsDialog()->store().indexOf(id) >= 0)
        SettingsDialog()->setText(id, text);
    else
        std::printf("no option %s\n", qPrintable(id));
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: htmlsite_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    QDir().mkpath(outDir + QStringLiteral("web"));
    const int persons = args.size() > 2 ? args[2].toInt() : 300;
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    ScreenUser user;
    TFormA* main = account.startProgram(user);
    QString opened;
    TFormA::OpenFileExternally = [&opened](const QString& path) {
        opened = path;
        std::printf("the browser would open %s\n", qPrintable(path));
    };

    QTimer::singleShot(300, [&] {
        bool ok = true;
        familydb::FamilyDatabase& database = main->database();
        // The researcher's contact data, as typed on the exchange window's contact page.
        setOption(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Jörg"));
        setOption(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Weißmüller"));
        setOption(QStringLiteral("TFDExch.Strasse"), QStringLiteral("Lindenweg 3"));
        setOption(QStringLiteral("TFDExch.Stat"), QStringLiteral("D"));
        setOption(QStringLiteral("TFDExch.BLZ"), QStringLiteral("23552"));
        setOption(QStringLiteral("TFDExch.Platz"), QStringLiteral("Lübeck"));
        setOption(QStringLiteral("TFDExch.Mail"), QStringLiteral("joerg@example.org"));

        // The result table a query leaves: every person with its sort key.
        database.state().DestFileN = folder + QStringLiteral("Familie_Abfrage.db");
        {
            reports::ListWorkTables work(database);
            work.createResultTable(database.state().DestFileN);
            db::Table* k = work.listTable();
            db::Table people;
            people.setDatabaseName(folder);
            people.setTableName(QStringLiteral("Ahnen.db"));
            people.setReadOnly(true);
            people.open();
            db::TransactionGuard tx({k});
            for (people.first(); !people.eof(); people.next()) {
                k->append();
                k->setValue(f::PN, people.value(f::PN));
                k->setValue(f::Sort, people.value(f::FName).toString() + QStringLiteral(" !") +
                                         people.value(f::VName).toString() + QStringLiteral(" !") +
                                         people.value(f::GebDat).toString() + QStringLiteral(" !"));
                k->post();
            }
            tx.commit();
            work.closeListTable();
        }
        const bool fold = qEnvironmentVariableIsSet("VORLIND_SITE_FOLD");
        int foldPN = 0;
        if (fold) {
            db::Table people;
            people.setDatabaseName(folder);
            people.setTableName(QStringLiteral("Ahnen.db"));
            people.open();
            people.first();
            foldPN = people.value(f::PN).toInt();
            people.edit();
            people.setValue(f::Memo, QStringLiteral("Er war Müller und Bauer im Dorf, später Schöffe am Gericht. ")
                                         .repeated(8)
                                         .left(468));
            people.post();
            people.close();
            SettingsDialog()->setChecked(QStringLiteral("mZwiUeb"), true);
            SettingsDialog()->setChecked(QStringLiteral("mPMemo"), true);
        }
        // The query window's list button with HTML output.
        OpenHtmlExportClick(*main, 0, 0);
        TFHTML* w = TFHTML::openWindow();
        if (!w || !w->isVisible()) {
            std::fprintf(stderr, "the site window did not open\n");
            app.exit(1);
            return;
        }
        w->move(300, 80);
        w->PathEdit->setText(outDir + QStringLiteral("web/"));
        w->TitEdit->setText(QStringLiteral("Familien unserer Gegend"));
        if (fold) {
            if (auto* box = w->findChild<QCheckBox*>(QStringLiteral("mTxteinaus")))
                box->setChecked(true);
            else
                std::fprintf(stderr, "no check box mTxteinaus\n");
        }
        std::printf("run type %d, subfolder \"%s\", %s, %s\n", w->runType(), qPrintable(w->UntVEdit->text()),
                    qPrintable(w->Label16->text()), qPrintable(w->Label17->text()));
        ok = ShootScreen(outDir + QStringLiteral("html-window.png")) && ok;
        w->HtmBtn->click();
        std::printf("start page %s\n", qPrintable(opened));
        ok = !opened.isEmpty() && QFile::exists(opened) && ok;
        ok = ShootScreen(outDir + QStringLiteral("html-done.png")) && ok;
        if (fold) {
            QFile::remove(outDir + QStringLiteral("foldpage.txt"));
            QFile foldNote(outDir + QStringLiteral("foldpage.txt"));
            if (foldNote.open(QIODevice::WriteOnly))
                foldNote.write(QStringLiteral("%1 P%2").arg(QFileInfo(opened).absolutePath()).arg(foldPN).toUtf8());
        }
        QFile::remove(outDir + QStringLiteral("startpage.txt"));
        QFile note(outDir + QStringLiteral("startpage.txt"));
        if (note.open(QIODevice::WriteOnly))
            note.write(opened.toUtf8());

        // "Nachfahrenlisten" > "HTML-Liste" > "alle Nachfahren" for a father of the family:
        // the descendant help table is made and numbered (run type 2).
        int founder = 0;
        {
            db::Table people;
            people.setDatabaseName(folder);
            people.setTableName(QStringLiteral("Ahnen.db"));
            people.setReadOnly(true);
            people.open();
            for (people.first(); !people.eof() && founder == 0; people.next())
                founder = people.value(f::Vater).toInt();
        }
        main->DisplayEltern(founder);
        std::printf("person shown for the descendant site: %d\n", database.state().CurrentPN);
        if (QAction* item = MenuItem(*main, {QStringLiteral("Auswertungen"), QStringLiteral("Nachfahrenlisten"),
                                             QStringLiteral("HTML-Liste"), QStringLiteral("alle Nachfahren")}))
            item->trigger();
        QString descendantStart;
        if (TFHTML::openWindow() && TFHTML::openWindow()->isVisible() && TFHTML::openWindow()->runType() == 2) {
            TFHTML::openWindow()->move(300, 80);
            TFHTML::openWindow()->PathEdit->setText(outDir + QStringLiteral("web/"));
            std::printf("descendants: run type %d value %d, title \"%s\", subfolder \"%s\"\n", TFHTML::openWindow()->runType(),
                        TFHTML::openWindow()->runValue(), qPrintable(TFHTML::openWindow()->TitEdit->text()), qPrintable(TFHTML::openWindow()->UntVEdit->text()));
            ok = ShootScreen(outDir + QStringLiteral("html-descendants-window.png")) && ok;
            opened.clear();
            TFHTML::openWindow()->HtmBtn->click();
            descendantStart = opened;
            if (TFHTML::openWindow()) {
                std::printf("descendants: %d persons numbered, %s\n", TFHTML::openWindow()->lastRun().personsNumbered,
                            qPrintable(TFHTML::openWindow()->lastRun().personTable));
                for (const QString& line : TFHTML::openWindow()->lastRun().logLines())
                    std::printf("  log: %s\n", qPrintable(line));
            }
        } else {
            std::fprintf(stderr, "the descendant site window did not open\n");
            ok = false;
        }
        std::printf("descendant start page %s\n", qPrintable(descendantStart));
        ok = !descendantStart.isEmpty() && QFile::exists(descendantStart) && ok;
        QFile::remove(outDir + QStringLiteral("startpage2.txt"));
        QFile note2(outDir + QStringLiteral("startpage2.txt"));
        if (note2.open(QIODevice::WriteOnly))
            note2.write(descendantStart.toUtf8());

        // The report menu's door for a site of descriptions.
        if (QAction* item = MenuItem(*main, {QStringLiteral("Auswertungen"), QStringLiteral("Beschreibungen"),
                                             QStringLiteral("als HTML-Dateien")}))
            item->trigger();
        ok = TFHTML::openWindow() && TFHTML::openWindow()->isVisible() && TFHTML::openWindow()->runType() == 4 && ok;
        if (TFHTML::openWindow()) {
            TFHTML::openWindow()->move(300, 80);
            std::printf("descriptions: run type %d, title \"%s\", subfolder \"%s\"\n", TFHTML::openWindow()->runType(),
                        qPrintable(TFHTML::openWindow()->TitEdit->text()), qPrintable(TFHTML::openWindow()->UntVEdit->text()));
        }
        ok = ShootScreen(outDir + QStringLiteral("html-descriptions.png")) && ok;
        if (TFHTML::openWindow())
            TFHTML::openWindow()->close();
        std::printf("%s\n", ok ? "session ok" : "session FAILED");
        main->CloseDBank();
        ui::setInteraction(nullptr);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_htmlsite_session

VORLIND_BENCH_PROGRAM(htmlsite_session, bench_htmlsite_session::benchMain)
