// livinglist_session <folder> <file.ged>
//
// Two lists a user cannot check by eye, walked under Xvfb (xvfb-run -a -s "-screen 0
// 1600x1000x24"): on a fresh account the program creates the empty database it offers and
// imports the GEDCOM file ("Datei" > "DatenAustausch", "GEDCOM 5.5.1"). Then
// "Auswertungen" > "Tabellarische Listen" runs "Personen ohne Sterbedatum, jünger als ..."
// (100 years); the persons of the grid are compared with the set read row by row (no death
// date in any of its empty forms, born within the last 100 years, not hidden). Then the query
// expert makes a result table of the imported database, the program switches to a second
// database of three other persons, and "Ergebnisliste" is pressed there: it must list nobody.
// Pictures of the screen after each step go to <folder>; the run prints "ok" or "FAILED".

#include "common/dates.h"
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "commonwin/windowcontrols.h"
#include "freshaccount.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/querylink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/querymodel.h"
#include "screenrun.h"
#include "search/resulttables.h"
#include "search/sqleditor.h"
#include "search/tfabfr.h"
#include "search/tflist.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_livinglist_session {

namespace {

namespace f = familydb::fields;

// Opens the GEDCOM file when asked, names the result table when asked, and declines the
// questions that would list the imported persons apart.
class ListUser : public ScreenUser {
public:
    QString gedcom;
    QString table;
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        if (text.contains(QStringLiteral("Tabelle der importierten Personen")) ||
            text.contains(QStringLiteral("Möchten Sie sie auslisten?"))) {
            std::printf("question: %s -> Nein\n", qPrintable(oneLine(text)));
            return false;
        }
        return ScreenUser::askYesNo(text, kind, caption);
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(gedcom));
        return gedcom;
    }
    QString chooseSaveFile(const ui::FileChoice& choice) override {
        if (!table.isEmpty() && choice.filters.join(u' ').contains(QStringLiteral(".db"))) {
            std::printf("save dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(table));
            return table;
        }
        return ScreenUser::chooseSaveFile(choice);
    }
};

// The persons the list should show, read row by row: no death date in any empty form, born
// in the last `years` years, not hidden.
QSet<int> livingPersons(familydb::FamilyDatabase& database, int years, QMap<QString, int>& forms) {
    familydb::FrozenDisplaysGuard frozen(database);
    db::Table& a = *database.ATab;
    const int shown = database.state().CurrentPN;
    const int thisYear = QDate::currentDate().year();
    QSet<int> out;
    for (a.first(); !a.eof(); a.next()) {
        const QString death = a.value(f::SterDat).toString();
        if (!IsEmptyDateText(death))
            continue;
        ++forms[QLatin1Char('"') + death + QLatin1Char('"')];
        const int born = a.value(f::GebDat).toString().left(4).trimmed().toInt();
        if (born > thisYear - years && a.value(f::Punt).toString() != QStringLiteral("ja"))
            out.insert(a.value(f::PN).toInt());
    }
    database.GoToPN(shown);
    return out;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: livinglist_session <folder> <file.ged>\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + u'/';
    QDir().mkpath(outDir);
    ListUser user;
    user.saveAs = outDir;
    user.gedcom = account.home.path() + u'/' + QFileInfo(args[2]).fileName();
    QFile::copy(args[2], user.gedcom);
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous, FreshAccount::Family::None);
    int exitCode = 0;

    QTimer::singleShot(300, [&] {
        bool failed = false;
        const auto fail = [&](const QString& what) {
            std::printf("FAILED: %s\n", qPrintable(what));
            failed = true;
        };
        const auto menu = [&](const QStringList& path) {
            QAction* a = MenuItem(*main, path);
            if (!a || !a->isEnabled()) {
                fail(QStringLiteral("menu item ") + path.join(QStringLiteral(" > ")));
                return false;
            }
            a->trigger();
            return true;
        };
        const auto finish = [&] {
            exitCode = failed ? 1 : 0;
            std::printf(failed ? "FAILED\n" : "ok\n");
            main->CloseDBank();
            ui::setInteraction(previous);
            DestroyProgramWindows();
            familydb::removeProcessTempDir();
            app.exit(exitCode);
        };
        if (!main->database().isDatabaseOpen() || !menu({QStringLiteral("Datei"), QStringLiteral("DatenAustausch")})) {
            fail(QStringLiteral("no database or no exchange window"));
            finish();
            return;
        }
        TFDExch* exch = programWindows().FDExch;
        exch->onTagPause = [exch] { QTimer::singleShot(300, [exch] { exch->BitBtn1->click(); }); };
        exch->PageControl1->setCurrentIndex(0);
        exch->GedComImpBtn->click();
        exch->hide();
        const int persons = main->ATab->recordCount();
        std::printf("import: %d persons\n", persons);
        if (persons <= 0) {
            fail(QStringLiteral("import"));
            finish();
            return;
        }
        QMap<QString, int> forms;
        const QSet<int> expected = livingPersons(main->database(), 100, forms);
        for (auto it = forms.cbegin(); it != forms.cend(); ++it)
            std::printf("empty death date %s: %d persons\n", qPrintable(it.key()), it.value());
        std::printf("living persons read row by row: %lld\n", qsizetype(expected.size()));

        // "Personen ohne Sterbedatum, jünger als ..." with 100 years.
        if (menu({QStringLiteral("Auswertungen"), QStringLiteral("Tabellarische Listen")})) {
            TFList* lists = querylink::ListWindow();
            int row = -1;
            for (int i = 0; lists && i < lists->catalogue().size(); ++i)
                if (lists->catalogue()[i].Datei == QStringLiteral("Lebende.sql"))
                    row = i;
            if (!lists || row < 0) {
                fail(QStringLiteral("list window or its entry"));
            } else {
                lists->DBGrid1->setCurrentCell(row, 0);
                lists->Edit[0]->setText(QStringLiteral("100"));
                ShootScreen(outDir + QStringLiteral("01-list-chosen.png"));
                lists->AnwendenBtn->click();
                QSet<int> listed;
                ui::QueryModel* model = main->Grid->queryModel();
                const int pn = model ? int(model->columnNames().indexOf(f::PN)) : -1;
                for (int r = 0; model && pn >= 0 && r < model->rowCount(); ++r)
                    listed.insert(model->value(r, pn).toInt());
                std::printf("list: grid %s, %s, %lld persons\n", qPrintable(main->Grid->GridLabel->text()),
                            qPrintable(main->statusPanel(1)), qsizetype(listed.size()));
                ShootScreen(outDir + QStringLiteral("02-living-persons.png"));
                if (listed != expected)
                    fail(QStringLiteral("the list shows %1 persons, row by row %2").arg(listed.size()).arg(expected.size()));
                if (lists->isVisible())
                    lists->close();
            }
        }

        // A result table of the imported database: every person without a death date.
        const QString first = main->database().state().DatabaseDir;
        if (menu({QStringLiteral("Suchen"), QStringLiteral("AbfrageExperte")})) {
            TFAbfr* w = programWindows().FAbfr;
            w->PageControl1->setCurrentWidget(w->TabSheet2);
            db::Query& query = search::MainQuery(main->database());
            search::RunEditorQuery(query, {QStringLiteral("SELECT a.PN FROM Ahnen a WHERE a.PN <= 14")});
            w->RGrp4->SetItemIndex(3);
            user.table = first + QStringLiteral("Auswahl.db");
            w->GrundBtn->click();
            std::printf("result table: %s\n", qPrintable(main->database().state().DestFileN));
            ShootScreen(outDir + QStringLiteral("03-result-table-first-database.png"));
            w->close();
        }

        // A second database with three other persons; the program switches to it.
        const QString second = account.home.path() + QStringLiteral("/Zweite/");
        QDir().mkpath(second);
        main->CloseDBank();
        main->database().CreateMainTables(second);
        {
            db::Table a;
            a.setDatabaseName(second);
            a.setTableName(familydb::tables::Ahnen);
            a.open();
            const char* names[] = {"Anders", "Berta", "Cäcilie"};
            for (int i = 0; i < 3; ++i) {
                a.append();
                a.setValue(f::PN, i + 1);
                a.setValue(f::Vater, 0);
                a.setValue(f::Mutter, 0);
                a.setValue(f::FName, QStringLiteral("Fremd"));
                a.setValue(f::VName, QString::fromUtf8(names[i]));
                a.setValue(f::Geschl, i == 0 ? QStringLiteral("m") : QStringLiteral("f"));
                a.setValue(f::Punt, QStringLiteral("nein"));
                a.post();
            }
        }
        main->database().state().DatabaseDir = second;
        main->OpenDBank();
        std::printf("second database: %s, %d persons; result table now \"%s\"\n",
                    qPrintable(main->database().state().DatabaseDir), main->ATab->recordCount(),
                    qPrintable(main->database().state().DestFileN));
        if (main->database().state().DestFileN.startsWith(first))
            fail(QStringLiteral("the first database's result table is still offered"));
        if (menu({QStringLiteral("Suchen"), QStringLiteral("AbfrageExperte")})) {
            TFAbfr* w = programWindows().FAbfr;
            w->PageControl1->setCurrentWidget(w->TabSheet2);
            const QStringList before = QDir(second).entryList(QDir::Files);
            const int messages = user.messages;
            w->List1Btn->click();
            ShootScreen(outDir + QStringLiteral("04-second-database-ergebnisliste.png"));
            if (user.messages == messages)
                fail(QStringLiteral("\"Ergebnisliste\" in the second database said nothing"));
            for (const QString& file : QDir(second).entryList(QDir::Files))
                if (!before.contains(file) && file.endsWith(QStringLiteral(".rtf")))
                    fail(QStringLiteral("a list was written: ") + file);
            w->close();
        }
        finish();
    });
    app.exec();
    return exitCode;
}

}  // namespace bench_livinglist_session

VORLIND_BENCH_PROGRAM(livinglist_session, bench_livinglist_session::benchMain)
