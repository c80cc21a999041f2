// reportmenu_session <folder> [persons]
//
// Every enabled item of the report menu "Auswertungen", started once as a user would on a
// fresh account whose default database folder holds a generated family (10,000 persons by
// default): a person with deep ancestry shown with its Kekule numbers computed, the list
// templates filled by "Liste automatisch erzeugen" (ancestors) and one progenitor
// (descendants), then each item chosen in menu order. Save dialogs are answered with the
// proposed name in a folder of the item's own (<folder>/items/NN/), a table to choose is
// "Auswahl.db" (the proband's ancestors), the generations asked keep the value proposed
// ("MehrfachAhnenListe": 10), every question is answered "Ja". A report left open (family
// sheets, single stems) is closed with "AusgabeDatei schließen"; the family book window
// writes its book with "Start". After each item a picture of the screen is saved
// (<folder>/shots/NN.png); <folder>/items.tsv lists per item its number, menu path, object
// name, whether it was enabled, the files it produced (also those written beside the
// database, such as the statistics) and what the main grid shows afterwards. bench/reportmenu_convert.py converts the RTF files.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1100x24").

#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "lists/reportitems.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "screenrun.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <functional>
#include <span>
#include <cstdio>
#include "benchprogram.h"

namespace bench_reportmenu_session {

namespace {

// The user of the run: the table to choose and the generations asked besides ScreenUser's
// answers.
class MenuUser : public ScreenUser {
public:
    QString table;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        if (caption == QStringLiteral("MehrfachAhnenListe")) value = QStringLiteral("10");
        std::printf("input: %s / %s -> %s\n", qPrintable(caption), qPrintable(oneLine(prompt)), qPrintable(value));
        return true;
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(table));
        return table;
    }
};

// Every file below the folders with its last change, to tell what an item wrote.
QHash<QString, QDateTime> snapshot(const QStringList& folders) {
    QHash<QString, QDateTime> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, QFileInfo(path).lastModified());
        }
    }
    return files;
}

// Report files among the files new or changed since `before` (work tables and the
// database's own tables left out).
QStringList producedFiles(const QHash<QString, QDateTime>& before, const QHash<QString, QDateTime>& after) {
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString suffix = QFileInfo(it.key()).suffix().toLower();
        if (suffix == QLatin1String("db") || suffix.endsWith(QLatin1String("-wal")) || suffix.endsWith(QLatin1String("-shm")) ||
            suffix == QLatin1String("ini") || suffix == QLatin1String("opt") || suffix == QLatin1String("px") ||
            QFileInfo(it.key()).fileName().startsWith(u'_'))
            continue;
        if (it.key().contains(QLatin1String("/shots/"))) continue;
        if (!before.contains(it.key()) || before.value(it.key()) != it.value()) out << it.key();
    }
    out.sort();
    return out;
}

QString menuPath(const lists::ReportItem& row) {
    QString path = QString::fromUtf8(row.path);
    path.replace(u'/', QStringLiteral(" > "));
    return (path.isEmpty() ? QString() : path + QStringLiteral(" > ")) + QString::fromUtf8(row.caption);
}

// The item of a row: by its object name, else the item of its caption in its menu.
QAction* rowAction(TFormA& main, const lists::ReportItem& row) {
    if (*row.objectName) return main.findChild<QAction*>(QString::fromLatin1(row.objectName));
    QStringList path{QStringLiteral("Auswertungen")};
    if (*row.path) path += QString::fromUtf8(row.path).split(u'/');
    path << QString::fromUtf8(row.caption);
    return MenuItem(main, path);
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // the log shows how far a run came
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: reportmenu_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 10000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    // Reports are not handed to a viewer during the run.
    commonwin::setDocumentOpener([](const QUrl& url) {
        std::printf("shown: %s\n", qPrintable(url.toLocalFile()));
        return true;
    });

    MenuUser user;
    user.saveAs = outDir;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);

    // One item per turn of the event loop, as a user chooses them one after the other; the
    // run ends after the last.
    QFile listFile;
    const QStringList watched{outDir, account.home.path()};
    const std::span<const lists::ReportItem> rows = lists::ReportMenuItems();
    std::size_t at = 0;
    int nr = 0;
    int proband = 0;
    int result = 0;
    std::function<void()> nextItem;
    const auto line = [&listFile](const QStringList& fields) {
        listFile.write((fields.join(u'\t') + u'\n').toUtf8());
        listFile.flush();
    };
    nextItem = [&] {
        while (at < rows.size() && rows[at].door == lists::ItemDoor::Menu) ++at;
        if (at == rows.size()) {
            listFile.close();
            std::printf("messages shown: %d\n", user.messages);
            main->CloseDBank();
            ui::setInteraction(previous);
            DestroyProgramWindows();
            familydb::removeProcessTempDir();
            app.exit(result);
            return;
        }
        const lists::ReportItem& row = rows[at++];
        ++nr;
        QAction* a = rowAction(*main, row);
        const QString number = QStringLiteral("%1").arg(nr, 2, 10, QLatin1Char('0'));
        const QString name = a ? a->objectName() : QString::fromLatin1(row.objectName);
        if (!a || !a->isVisible() || !a->isEnabled()) {
            line({number, menuPath(row), name,
                  QString::fromLatin1(!a ? "fehlt" : !a->isVisible() ? "verborgen" : "deaktiviert"), QString(), QString()});
            QTimer::singleShot(0, nextItem);
            return;
        }
        const QString itemDir = outDir + QStringLiteral("items/") + number + u'/';
        QDir().mkpath(itemDir);
        user.saveAs = itemDir;
        std::printf("---- %s %s\n", qPrintable(number), qPrintable(menuPath(row)));
        const QHash<QString, QDateTime> before = snapshot(watched);
        const QString gridBefore = main->Grid ? main->Grid->GridLabel->text() : QString();
        a->trigger();
        // The family book writes its book from its window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("TFBuch")) {
                if (auto* heading = w->findChild<QLineEdit*>(QStringLiteral("Edit3"))) heading->setText(QStringLiteral("Alle"));
                if (auto* places = w->findChild<QTableWidget*>(QStringLiteral("OrteBox")); places && places->item(0, 1))
                    places->item(0, 1)->setText(QStringLiteral("%"));
                ShootScreen(outDir + QStringLiteral("shots/") + number + QStringLiteral("-window.png"), 300);
                if (auto* start = w->findChild<QPushButton*>(QStringLiteral("FamBBtn"))) start->click();
                w->close();
            }
        ShootScreen(outDir + QStringLiteral("shots/") + number + QStringLiteral(".png"), 300);
        // A report the item left open for more lists is closed as the user would.
        if (main->FileCloseBtn && main->FileCloseBtn->isVisible()) main->FileCloseBtn->click();
        const QStringList files = producedFiles(before, snapshot(watched));
        // What the main window's grid shows afterwards (the tables of multiple ancestors).
        const QString shown = main->Grid && main->Grid->GridLabel->text() != gridBefore
                                  ? main->Grid->GridLabel->text().trimmed() + QStringLiteral(": ") + main->statusPanel(1)
                                  : QString();
        line({number, menuPath(row), name, QStringLiteral("aktiv"), files.join(u';'), shown});
        if (main->database().state().CurrentPN != proband) {
            std::printf("person changed to %d\n", main->database().state().CurrentPN);
            result = 1;
            main->DisplayEltern(proband);
        }
        QTimer::singleShot(0, nextItem);
    };

    proband = benchgen::probandWithAncestors(data, 8);
    QTimer::singleShot(300, [&] {
        main->database().Kekall2(proband, 12, 1);
        main->DisplayEltern(proband);
        std::printf("proband %d\n", proband);

        // A table of persons as the query window would leave it: the proband's ancestors.
        user.table = folder + QStringLiteral("Auswahl.db");
        {
            reports::ListWorkTables work(main->database());
            work.createResultTable(user.table);
            db::Table* t = work.listTable();
            QSet<int> seen;
            for (const benchgen::KekuleEntry& e : benchgen::kekuleAncestors(data, proband, 6)) {
                if (seen.contains(e.pn)) continue;
                seen.insert(e.pn);
                t->append();
                t->setValue(QStringLiteral("PN"), e.pn);
                t->setValue(QStringLiteral("Kek"), e.kekule);
                t->post();
            }
            work.closeListTable();
            std::printf("Auswahl.db: %lld persons\n", static_cast<long long>(seen.size()));
        }
        // The templates: the ancestor stems built from the proband, one progenitor for the
        // descendants (the proband's father line at its top).
        settings::ListTemplates& templates = *SettingsDialog()->listTemplates();
        SettingsDialog()->autoTemplates()->LstAutoBtnClick();
        QHash<int, int> fathers;
        for (const benchgen::Person& p : data.persons) fathers.insert(p.pn, p.vater);
        int top = proband;
        for (int guard = 0; guard < 60 && fathers.value(top) > 0; ++guard) top = fathers.value(top);
        main->database().GoToPN(top);
        templates.AddDescendantEntry(templates.FamilyNameByRule());
        settings::OptionStore& store = SettingsDialog()->store();
        store.setValue(store.require(settings::options::LstEdit2), QStringLiteral("Stammvater.lna"));
        main->DisplayEltern(proband);
        std::printf("templates: %lld ancestor stems, descendant progenitor %d\n",
                    static_cast<long long>(templates.entries(settings::TemplateKind::Ancestors).size()), top);

        listFile.setFileName(outDir + QStringLiteral("items.tsv"));
        listFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        listFile.write("nr\titem\tobject\tstate\tfiles\tgrid\n");
        QTimer::singleShot(0, nextItem);
    });
    return app.exec();
}

}  // namespace bench_reportmenu_session

VORLIND_BENCH_PROGRAM(reportmenu_session, bench_reportmenu_session::benchMain)
