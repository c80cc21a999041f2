// tablecharts_session <folder> [persons]
//
// The charts drawn from a table and the place-change chart as a user reaches them, on a fresh
// account whose default database holds a generated family (3,000 persons by default): a table
// of a person's ancestors (first field PN) lies in the database folder; "Grafiken" >
// "Verknüpfungen in Tabelle" and "Abfolgen nach Tabelle" > "erweitert" ask for it in the open
// dialog and draw it, "Ortswechsel" > "in Ahnentafel" draws the moves of the person's
// ancestors, "Lebensorte" > "Bildschirm" and "Grafik" show the places and moves of the
// proband's father; each picture is shown in a window as the desktop's viewer would. A picture of the
// screen after each step goes to <folder>/shots/, the charts to <folder>/out/.
// Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1024x24").

#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "lib/familygen.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include "benchprogram.h"

namespace bench_tablecharts_session {

namespace {

class TableUser : public ScreenUser {
public:
    QString table;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        value = QStringLiteral("4");
        std::printf("input: %s / %s -> %s\n", qPrintable(caption), qPrintable(oneLine(prompt)), qPrintable(value));
        return true;
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(table));
        return table;
    }
};

// The person and its ancestors over `generations` as a person table, sorted by number.
QString writeAncestorTable(const benchgen::FamilyData& data, int proband, int generations, const QString& path) {
    namespace f = familydb::fields;
    db::Table t;
    t.setTableName(path);
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer).add(f::Sort, db::FieldType::Alpha, 240).add(f::Memo, db::FieldType::Memo, 1);
    t.setDefinitionForCreate(def);
    t.createTable();
    t.open();
    for (const benchgen::KekuleEntry& e : benchgen::kekuleAncestors(data, proband, generations)) {
        if (e.kekule > 7) continue;  // the proband, parents and grandparents: a readable picture
        t.append();
        t.setValue(f::PN, e.pn);
        t.setValue(f::Sort, QStringLiteral("%1").arg(static_cast<qlonglong>(e.kekule), 6, 10, QLatin1Char('0')));
        t.setValue(f::Memo, e.kekule == 2 ? QStringLiteral("Übernahm den Hof seines Vaters im Jahr nach der Hochzeit") : QString());
        t.post();
    }
    t.close();
    return path;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tablecharts_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 3000;
    QDir().mkpath(outDir + QStringLiteral("shots"));
    QDir().mkpath(outDir + QStringLiteral("out"));
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    commonwin::setDocumentOpener([](const QUrl& url) {
        std::printf("shown: %s\n", qPrintable(url.toLocalFile()));
        return true;
    });
    QScrollArea viewer;
    viewer.setObjectName(QStringLiteral("Bildbetrachter"));
    auto* label = new QLabel;
    viewer.setWidget(label);
    TFormA::OpenFileExternally = [&](const QString& path) {
        QPixmap picture(path);
        std::printf("picture: %s (%d x %d)\n", qPrintable(path), picture.width(), picture.height());
        if (picture.width() > 1140) picture = picture.scaledToWidth(1140, Qt::SmoothTransformation);
        label->setPixmap(picture);
        label->resize(picture.size());
        viewer.setWindowTitle(QFileInfo(path).fileName());
        viewer.setGeometry(80, 60, 1150, 900);
        viewer.show();
        viewer.raise();
    };
    TableUser user;
    user.saveAs = outDir + QStringLiteral("out/");
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);
    int result = 0;
    const int proband = benchgen::probandWithAncestors(data, 6);
    user.table = writeAncestorTable(data, proband, 4, QDir(folder).filePath(QStringLiteral("Vorfahren Tabelle.db")));
    QTimer::singleShot(300, [&] {
        settingslink::setOptionText(QStringLiteral("Dot_prg"), QStandardPaths::findExecutable(QStringLiteral("dot")));
        settingslink::setOptionValue(QStringLiteral("GrafArt"), 0);
        settingslink::setOptionValue(QStringLiteral("FrmGrp"), 2);  // png
        main->database().Kekall2(proband, 12, 1);
        main->DisplayEltern(proband);
        std::printf("proband %d, table %s\n", proband, qPrintable(user.table));
        const auto trigger = [&](const char* name) {
            QAction* a = main->findChild<QAction*>(QString::fromLatin1(name));
            if (!a || !a->isEnabled()) {
                std::printf("item %s missing or disabled\n", name);
                result = 1;
                return;
            }
            std::printf("---- %s (%s)\n", name, qPrintable(a->text()));
            a->trigger();
        };
        trigger("VerknpfungeninTabelle1");
        ShootScreen(outDir + QStringLiteral("shots/01-table-links.png"), 500);
        viewer.hide();
        trigger("erweitert2");
        ShootScreen(outDir + QStringLiteral("shots/02-succession.png"), 500);
        viewer.hide();
        trigger("inAhnentafel1");
        ShootScreen(outDir + QStringLiteral("shots/03-place-changes.png"), 500);
        viewer.hide();
        // "Lebensorte" of the proband's father: the dated places in a message, then the chart
        // of his moves, both reached through the menu's captions.
        for (const benchgen::KekuleEntry& e : benchgen::kekuleAncestors(data, proband, 2))
            if (e.kekule == 2) main->DisplayEltern(e.pn);
        for (const char* item : {"Bildschirm", "Grafik"}) {
            QAction* a = MenuItem(*main, {QStringLiteral("Auswertungen"), QStringLiteral("Lebensorte"), QString::fromLatin1(item)});
            if (!a || !a->isEnabled()) {
                std::printf("Lebensorte > %s missing or disabled\n", item);
                result = 1;
                continue;
            }
            std::printf("---- Lebensorte > %s\n", item);
            const int before = user.messages;
            a->trigger();
            if (QLatin1String(item) == QLatin1String("Bildschirm")) user.messages = before;  // its message is the answer
        }
        ShootScreen(outDir + QStringLiteral("shots/04-life-places.png"), 500);
        viewer.hide();
        if (user.messages > 0) result = 1;
        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(result);
    });
    return app.exec();
}

}  // namespace bench_tablecharts_session

VORLIND_BENCH_PROGRAM(tablecharts_session, bench_tablecharts_session::benchMain)
