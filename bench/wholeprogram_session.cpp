// wholeprogram_session <folder> <file.ged>
//
// The whole program as a new user meets it, under Xvfb (xvfb-run -a -s "-screen 0 1400x1000x24"):
// on a fresh account the program offers an empty database and creates it; "Datei" >
// "DatenAustausch" imports the GEDCOM file of others; the person with the deepest ancestry
// becomes the proband (Kekule numbers); "Überprüfungen ..." runs the plausibility check of the
// persons; "Suchen" > "AbfrageExperte" finds the persons of the most frequent family name, and
// its "HT&ML-Ausgabe" makes a web site of them; "Auswertungen" writes the ancestor list
// ("NormalForm"), the family book, the ancestor table of five generations, the Graphviz
// ancestor chart and the life-data statistics; the exchange window exports all persons as
// GEDCOM; "Daten sichern" backs the tables up and "Daten wiederherstellen" restores them.
// The desktop has no program for documents or pages: a box telling so is a failure (the
// status line says it).
// A picture of the screen after each step goes to <folder>/shots/, every output to
// <folder>/out/ (the site to <folder>/out/web/); <folder>/out/outputs.txt names them for
// bench/wholeprogram_check.sh, which reads each with its independent reader. Exit code 0 when
// every step produced its output.

#include "charts/tfahnt.h"
#include "checks/tfcheck.h"
#include "commonwin/safeopen.h"
#include "commonwin/windowcontrols.h"
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "html/tfhtml.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "reports/statistics/tfanaly.h"
#include "screenrun.h"
#include "search/tfabfr.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include "benchprogram.h"

namespace bench_wholeprogram_session {

namespace {

namespace f = familydb::fields;

// The user at the screen: creates what the program offers, keeps the names the save dialogs
// propose (in the output folder), and answers the open and folder dialogs from queues.
class WalkUser : public ScreenUser {
public:
    QStringList opens;
    QStringList folders;
    // Boxes that told of a file no program shows: there must be none, the status line says it.
    int boxesForFiles = 0;
    void showMessage(int kind, const QString& text, const QString& caption) override {
        if (text.contains(QStringLiteral("kann nicht automatisch angezeigt werden"))) ++boxesForFiles;
        ScreenUser::showMessage(kind, text, caption);
    }
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        if (text.contains(QStringLiteral("Tabelle der importierten Personen")) ||
            text.contains(QStringLiteral("Möchten Sie sie auslisten?"))) {
            std::printf("question: %s -> Nein\n", qPrintable(oneLine(text)));
            return false;
        }
        return ScreenUser::askYesNo(text, kind, caption);
    }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        // The export names the researcher who sends the file.
        if (prompt.contains(QStringLiteral("Name des Forschers")))
            value = QStringLiteral("Jörg Weißmüller");
        std::printf("input: %s / %s -> %s\n", qPrintable(caption), qPrintable(oneLine(prompt)), qPrintable(value));
        return true;
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        const QString file = opens.isEmpty() ? QString() : opens.takeFirst();
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(file));
        return file;
    }
    QString chooseFolder(const QString& title, const QString&) override {
        const QString folder = folders.isEmpty() ? QString() : folders.takeFirst();
        std::printf("folder dialog: %s -> %s\n", qPrintable(title), qPrintable(folder));
        return folder;
    }
};

QString outDir;
QStringList outputs;  // "<kind>\t<path>" for the check script
int failures = 0;

void fail(const QString& what) {
    std::printf("FAILED: %s\n", qPrintable(what));
    ++failures;
}

void note(const char* kind, const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        fail(QStringLiteral("no %1 output").arg(QLatin1String(kind)));
        return;
    }
    std::printf("output %s: %s (%lld bytes)\n", kind, qPrintable(path), QFileInfo(path).size());
    outputs << QLatin1String(kind) + u'\t' + path;
}

// The newest file of the folder tree with one of the suffixes, written after `since`.
QString newest(const QString& folder, const QStringList& patterns, const QDateTime& since) {
    QString best;
    QDateTime bestTime = since;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QDateTime t = QFileInfo(path).lastModified();
        if (t >= bestTime) {
            bestTime = t;
            best = path;
        }
    }
    return best;
}

template <class W>
W* topWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

QWidget* topWindowNamed(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

int personCount(TFormA& main) { return main.ATab && main.ATab->isActive() ? main.ATab->recordCount() : -1; }

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: wholeprogram_session <folder> <file.ged>\n");
        return 2;
    }
    outDir = QDir(args[1]).absolutePath() + u'/';
    const QString out = outDir + QStringLiteral("out/");
    const QString shots = outDir + QStringLiteral("shots/");
    QDir(out).removeRecursively();
    QDir(shots).removeRecursively();
    QDir().mkpath(out);
    QDir().mkpath(shots);
    // The file as a user keeps it: a copy in the home folder.
    const QString gedcom = account.home.path() + u'/' + QFileInfo(args[2]).fileName();
    QFile::copy(args[2], gedcom);

    // A desktop with no program registered for documents or pages, as a fresh one may be:
    // the program says so on its status line, never in a box to click away.
    commonwin::setDocumentOpener([](const QUrl& url) {
        std::printf("no program on the desktop for %s\n", qPrintable(url.toString()));
        return false;
    });
    QString lastOpened;
    TFormA::OpenFileExternally = [&lastOpened](const QString& path) {
        lastOpened = path;
        TFormA::OpenFileExternallyDefault(path);
    };

    WalkUser user;
    user.saveAs = out;
    TFormA* main = account.startProgram(user, nullptr, FreshAccount::Family::None);
    main->resize(1260, 940);
    std::printf("database open: %d in %s\n", main->database().isDatabaseOpen(),
                qPrintable(main->database().state().DatabaseDir));
    if (!main->database().isDatabaseOpen())
        fail(QStringLiteral("the new database"));

    int nr = 0;
    const auto shot = [&](const char* name) {
        ShootScreen(shots + QStringLiteral("%1-%2.png").arg(++nr, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)), 400);
    };
    const auto trigger = [&](const char* name) {
        QAction* a = main->findChild<QAction*>(QString::fromLatin1(name));
        if (!a || !a->isEnabled()) {
            fail(QStringLiteral("menu item %1 missing or disabled").arg(QLatin1String(name)));
            return false;
        }
        std::printf("---- %s \"%s\"\n", name, qPrintable(QString(a->text()).remove(u'&')));
        a->trigger();
        return true;
    };
    const auto closeReport = [&] {
        if (main->FileCloseBtn && main->FileCloseBtn->isVisible())
            main->FileCloseBtn->click();
    };
    int proband = 0;
    QString surname;

    QList<std::function<void()>> steps;
    steps << [&] { shot("new-database"); };
    steps << [&] {
        if (!trigger("Datenaustausch1"))
            return;
        TFDExch* exch = programWindows().FDExch;
        exch->move(120, 80);
        exch->onTagPause = [exch] { QTimer::singleShot(300, [exch] { exch->BitBtn1->click(); }); };
        user.opens = {gedcom};
        exch->PageControl1->setCurrentIndex(0);
        exch->GedComImpBtn->click();
        std::printf("persons after the import: %d\n", personCount(*main));
        if (personCount(*main) <= 0)
            fail(QStringLiteral("the import"));
        shot("imported");
        exch->hide();
    };
    steps << [&] {
        // The proband: the person with the most known ancestors; the family name that most
        // persons bear.
        QHash<int, std::pair<int, int>> parents;
        QHash<QString, int> names;
        db::Table* a = main->ATab;
        for (a->first(); !a->eof(); a->next()) {
            parents.insert(a->value(f::PN).toInt(), {a->value(f::Vater).toInt(), a->value(f::Mutter).toInt()});
            // Placeholders for an unknown name ("NN", "N.N.", "?") are no family name.
            const QString name = a->value(f::FName).toString().trimmed();
            if (name.size() > 2 && name.at(0).isLetter() && !name.startsWith(QLatin1String("NN")) &&
                !name.startsWith(QLatin1String("N.N")))
                ++names[name];
        }
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            if (surname.isEmpty() || it.value() > names.value(surname))
                surname = it.key();
        int most = -1;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            QSet<int> seen;
            QList<int> todo{it.key()};
            while (!todo.isEmpty()) {
                const auto [v, m] = parents.value(todo.takeLast());
                for (int p : {v, m})
                    if (p > 0 && !seen.contains(p)) {
                        seen.insert(p);
                        todo << p;
                    }
            }
            if (int(seen.size()) > most || (int(seen.size()) == most && it.key() < proband)) {
                most = int(seen.size());
                proband = it.key();
            }
        }
        std::printf("proband %d with %d ancestors; most frequent family name %s (%d)\n", proband, most,
                    qPrintable(surname), names.value(surname));
        main->database().Kekall2(proband, 12, 1);
        main->DisplayEltern(proband);
        shot("proband");
    };
    steps << [&] {
        if (!trigger("Checks1"))
            return;
        TFCheck* w = programWindows().FCheck;
        w->move(500, 60);
        w->PageControl1->setCurrentIndex(1);
        w->Ahn->setChecked(true);
        w->PlauBtn->click();
        std::printf("error file: %s\n", qPrintable(w->ComboBox1->currentText()));
        const QString file = newest(main->database().state().DatabaseDir, {QStringLiteral("*.txt")},
                                    QDateTime::currentDateTime().addSecs(-120));
        // The error file lies in the database folder of the account, which goes with the run.
        const QString kept = out + QFileInfo(file).fileName();
        QFile::remove(kept);
        QFile::copy(file, kept);
        note("text", file.isEmpty() ? QString() : kept);
        shot("plausibility-check");
        w->hide();
        main->DisplayEltern(proband);
    };
    steps << [&] {
        // The site names its maker: the researcher of the exchange window's page
        // "Forscherkontakte".
        const std::pair<const char*, const char*> researcher[] = {
            {"TFDExch.Vorname", "Jörg"},          {"TFDExch.Nachname", "Weißmüller"}, {"TFDExch.Strasse", "Lindenweg 3"},
            {"TFDExch.Stat", "D"},                {"TFDExch.BLZ", "23552"},          {"TFDExch.Platz", "Lübeck"},
            {"TFDExch.Mail", "joerg@example.org"}};
        for (const auto& [id, value] : researcher)
            settingslink::setOptionText(QString::fromLatin1(id), QString::fromUtf8(value));
        if (!trigger("AbfrageExperte1"))
            return;
        TFAbfr* w = programWindows().FAbfr;
        w->move(520, 20);
        w->resize(860, 900);
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        w->PageControl2->setCurrentWidget(w->TabSheet3);
        w->RGrp1Click(0);
        w->ListBox1Click(QStringLiteral("FName"));
        w->RGrp2->SetItemIndex(0);
        w->Edit2->setText(surname);
        w->BegriffeSuchBtn->click();
        const QString found = main->database().state().DestFileN;
        std::printf("term search: %s %s -> %s\n", qPrintable(w->Label9->text()), qPrintable(surname), qPrintable(found));
        shot("query-expert-found");
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        // The site's persons in the order of their names.
        w->setChosenSortFields({QStringLiteral("FName"), QStringLiteral("VName")});
        user.opens = {found};
        w->GrundBtn->click();
        std::printf("list page: %s / %s\n", qPrintable(w->Label16->text()), qPrintable(w->Label17->text()));
        lastOpened.clear();
        w->HtmBtn->click();
        TFHTML* site = TFHTML::openWindow();
        if (!site || !site->isVisible()) {
            fail(QStringLiteral("site window from the query expert"));
            return;
        }
        site->move(200, 60);
        QDir().mkpath(out + QStringLiteral("web/"));
        site->PathEdit->setText(out + QStringLiteral("web/"));
        site->TitEdit->setText(QStringLiteral("Familie ") + surname);
        shot("site-window");
        site->HtmBtn->click();
        note("site", lastOpened);
        std::printf("status line: %s\n", qPrintable(main->statusPanel(2)));
        for (const QString& line : site->lastRun().logLines())
            std::printf("  site log: %s\n", qPrintable(line));
        shot("site-written");
        site->close();
        w->hide();
        main->DisplayEltern(proband);
    };
    steps << [&] {
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        if (trigger("NormalForm1"))
            closeReport();
        note("rtf", newest(out, {QStringLiteral("*.rtf")}, since));
        shot("ancestor-list");
    };
    steps << [&] {
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        if (!trigger("Familienbuch1"))
            return;
        QWidget* book = topWindowNamed("TFBuch");
        if (!book) {
            fail(QStringLiteral("family book window"));
            return;
        }
        if (auto* heading = book->findChild<QLineEdit*>(QStringLiteral("Edit3")))
            heading->setText(QStringLiteral("Alle"));
        if (auto* places = book->findChild<QTableWidget*>(QStringLiteral("OrteBox")); places && places->item(0, 1))
            places->item(0, 1)->setText(QStringLiteral("%"));
        shot("family-book-window");
        if (auto* start = book->findChild<QPushButton*>(QStringLiteral("FamBBtn")))
            start->click();
        book->close();
        closeReport();
        note("rtf", newest(out, {QStringLiteral("*.rtf")}, since));
        shot("family-book-written");
    };
    steps << [&] {
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        if (trigger("N5Generationen1"))
            closeReport();
        note("rtf", newest(out, {QStringLiteral("*.rtf")}, since));
        shot("ancestor-table");
    };
    steps << [&] {
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        // The chart file is kept beside its picture.
        settingslink::setOptionChecked(QStringLiteral("mgdot"), true);
        trigger("Ahnentafel1");
        // The Graphviz file (".gdot") and the picture the layout program drew from it.
        note("gv", newest(out, {QStringLiteral("*.gdot"), QStringLiteral("*.gv"), QStringLiteral("*.dot")}, since));
        note("pdf", newest(out, {QStringLiteral("*.pdf")}, since));
        std::printf("status line: %s\n", qPrintable(main->statusPanel(2)));
        shot("graphviz-chart");
    };
    steps << [&] {
        settingslink::setOptionValue(QStringLiteral("ZeitDiagr"), true);
        const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
        // The descendants of the proband's topmost ancestor in the father's line.
        int root = proband;
        for (int up = 0; up < 12; ++up) {
            main->DisplayEltern(root);
            const int father = main->ATab->value(f::Vater).toInt();
            if (father <= 0)
                break;
            root = father;
        }
        main->DisplayEltern(root);
        std::printf("statistics of the descendants of %d\n", root);
        if (!trigger("StatistikNachfahren1"))
            return;
        auto* window = main->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
        if (!window) {
            fail(QStringLiteral("window Lebensdaten"));
            return;
        }
        window->move(60, 40);
        window->resize(1100, 800);
        shot("statistics");
        window->Button5->click();
        closeReport();
        const QStringList pictures = QDir(window->pictureFolder()).entryList({QStringLiteral("LD*.jpg")});
        std::printf("statistics pictures: %lld in %s\n", qlonglong(pictures.size()), qPrintable(window->pictureFolder()));
        if (pictures.isEmpty())
            fail(QStringLiteral("statistics pictures"));
        note("rtf", newest(out, {QStringLiteral("*.rtf")}, since));
        shot("statistics-saved");
        window->hide();
        if (auto* other = main->findChild<QWidget*>(QStringLiteral("FDiagr")))
            other->hide();
        main->DisplayEltern(proband);
    };
    steps << [&] {
        if (!trigger("Datenaustausch1"))
            return;
        TFDExch* exch = programWindows().FDExch;
        exch->move(120, 80);
        exch->PageControl1->setCurrentIndex(1);
        exch->PageControl2->setCurrentWidget(exch->GedcomPage);
        user.saveAs = out + QStringLiteral("export.ged");
        QFile::remove(user.saveAs);
        shot("gedcom-export-page");
        exch->GedComExpBtn->click();
        user.saveAs = out;
        note("gedcom", out + QStringLiteral("export.ged"));
        shot("gedcom-exported");
        exch->hide();
    };
    steps << [&] {
        // The tables are backed up into a folder of the output; then restored from it.
        const QString backup = out + QStringLiteral("backup/");
        QDir().mkpath(backup);
        settingslink::setOptionText(QStringLiteral("TFDExch.Edit4"), backup);
        settingslink::setOptionChecked(QStringLiteral("TFDExch.mEdit4"), true);
        const int before = personCount(*main);
        trigger("Sichern1");
        QStringList made;
        QDirIterator it(backup, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            made << it.next();
        std::printf("backup: %lld files, database open %d, persons %d\n", qlonglong(made.size()),
                    main->database().isDatabaseOpen(), personCount(*main));
        if (made.isEmpty())
            fail(QStringLiteral("backup written"));
        shot("backup");
        QString archive;
        for (const QString& path : made)
            if (path.endsWith(QLatin1String(".zip")) || path.endsWith(QLatin1String(".tar.gz")))
                archive = path;
        user.opens = {archive};
        user.folders = {archive.isEmpty() && !made.isEmpty() ? QFileInfo(made.first()).absolutePath() : QString()};
        trigger("Wiederherstellen1");
        std::printf("restored: database open %d, persons %d (before %d)\n", main->database().isDatabaseOpen(),
                    personCount(*main), before);
        if (!main->database().isDatabaseOpen() || personCount(*main) != before)
            fail(QStringLiteral("restore"));
        main->DisplayEltern(proband);
        shot("restored");
    };

    int at = 0;
    std::function<void()> next = [&] {
        if (at < steps.size()) {
            steps[at++]();
            QTimer::singleShot(300, next);
            return;
        }
        QFile list(out + QStringLiteral("outputs.txt"));
        if (list.open(QIODevice::WriteOnly | QIODevice::Text))
            list.write((outputs.join(u'\n') + u'\n').toUtf8());
        if (user.boxesForFiles > 0)
            fail(QStringLiteral("%1 boxes for files no program shows").arg(user.boxesForFiles));
        std::printf("messages shown: %d; %d failures\n", user.messages, failures);
        main->CloseDBank();
        ui::setInteraction(nullptr);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(failures ? 1 : 0);
    };
    QTimer::singleShot(500, next);
    return app.exec();
}

}  // namespace bench_wholeprogram_session

VORLIND_BENCH_PROGRAM(wholeprogram_session, bench_wholeprogram_session::benchMain)
