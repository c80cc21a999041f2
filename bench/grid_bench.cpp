// The multipurpose grid over a large external table, and the media preview lookup.
//
// 1. A 100,000-row table file is opened read-only as an external table (as the table view
//    does) in a grid of about 30 visible rows; the grid then scrolls screen by screen
//    (page down) over the first 300 screens, over 300 screens from the middle and over the
//    last 300 screens, and jumps to 50 places across the table. Printed: the time per
//    screen and the records the grid model read per screen, beside the rows a screen shows.
//    A screen costs the same wherever it lies, so scrolling a whole table is linear.
// 2. A media tree of 10,000 files; the preview classification (what the panel beside the
//    grid shows) is asked for 20,000 rows, half of them naming a file that exists. Printed:
//    the first call (which indexes the tree) and the mean per row after it.
// 3. A result table of person numbers only (as the query expert leaves it), every person of
//    the table above in another order, shown with the names beside the numbers ("17  Meier,
//    Hans") read from that table as the family's person table; the grid pages down over 300
//    screens, the event loop turning after each as a user's paging lets it. Printed: the
//    first screen and the time per screen after it; then the names of every row alone, per
//    row and in SQL statements per row.
//
//   build/bench/grid_bench [rows] [files]

#include "familydb/media.h"
#include "mainwindow/personnamecolumn.h"
#include "platform/db/statementcount.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include "benchprogram.h"

namespace bench_grid_bench {

namespace {

double ms(QElapsedTimer& t) {
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

void buildTable(const QString& folder, int rows) {
    db::TableDef def;
    def.add("PN", db::FieldType::Integer, 0, true)
        .add("FName", db::FieldType::Alpha, 30)
        .add("VName", db::FieldType::Alpha, 40)
        .add("GebDat", db::FieldType::Alpha, 10)
        .add("GebOrt", db::FieldType::Alpha, 40)
        .add("Memo", db::FieldType::Memo, 1)
        .addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique)
        .addIndex("Name", "FName;VName", db::ixCaseInsensitive);
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName("Extern.db");
    t.setDefinitionForCreate(def);
    t.createTable();
    t.open();
    t.startTransaction();
    for (int pn = 1; pn <= rows; ++pn) {
        t.append();
        t.setValue("PN", pn);
        t.setValue("FName", QStringLiteral("Name%1").arg((pn * 7919) % rows));
        t.setValue("VName", QStringLiteral("Vorname%1").arg(pn % 997));
        t.setValue("GebDat", QStringLiteral("18%1.01.01").arg(pn % 100, 2, 10, QLatin1Char('0')));
        t.setValue("GebOrt", QStringLiteral("Ort%1").arg(pn % 313));
        t.post();
    }
    t.commit();
}

}  // namespace

int benchMain(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    db::setStatementCounting(true);
    const int rows = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
    const int files = argc > 2 ? std::max(10, atoi(argv[2])) : 10000;

    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    buildTable(dir.path(), rows);
    std::printf("external table of %d rows built in %.0f ms\n", rows, ms(clock));

    db::Table table;
    table.setDatabaseName(dir.path());
    table.setTableName("Extern.db");
    table.setReadOnly(true);
    table.open();
    table.setIndexFieldNames("FName;VName");  // the table view orders by the last index
    ui::DataSource source(&table);
    ui::DBGrid grid;
    grid.resize(900, 30 * grid.verticalHeader()->defaultSectionSize() + grid.horizontalHeader()->sizeHint().height() + 4);
    grid.setDataSource(&source);
    grid.show();
    grid.grab();
    const double open = ms(clock);
    QScrollBar* bar = grid.verticalScrollBar();
    const int perScreen = bar->pageStep();
    std::printf("open and first paint: %.2f ms, records read %lld (a screen shows %d rows)\n", open,
                static_cast<long long>(grid.tableModel()->recordsRead()), perScreen);

    const int screens = 300;
    double t = 0;
    qint64 before = 0;
    for (const char* where : {"the start", "the middle", "the end"}) {
        // The stretch starts one jump before its first screen (not measured).
        const int from = where[4] == 's' ? 0 : where[4] == 'm' ? bar->maximum() / 2 : std::max(0, bar->maximum() - (screens + 1) * perScreen);
        if (from > 0) {
            bar->setValue(from);
            grid.grab();
        }
        ms(clock);
        before = grid.tableModel()->recordsRead();
        for (int i = 0; i < screens; ++i) {
            bar->setValue(bar->value() + bar->pageStep());
            grid.grab();
        }
        t = ms(clock);
        std::printf("page down over %d screens from %s: %.3f ms per screen, %.1f records read per screen (%d shown)\n",
                    screens, where, t / screens, double(grid.tableModel()->recordsRead() - before) / screens, perScreen);
    }

    before = grid.tableModel()->recordsRead();
    const int jumps = 50;
    for (int i = 1; i <= jumps; ++i) {
        bar->setValue(bar->maximum() * i / jumps);
        grid.grab();
    }
    t = ms(clock);
    std::printf("%d jumps across the table: %.3f ms per jump, %.1f records read per jump\n", jumps, t / jumps,
                double(grid.tableModel()->recordsRead() - before) / jumps);

    // ---- names beside the person numbers of a result table
    {
        db::TableDef def;
        def.add("PN", db::FieldType::Integer, 0, true).add("Sort", db::FieldType::Alpha, 40);
        db::Table result;
        result.setDatabaseName(dir.path());
        result.setTableName("Ergebnis.db");
        result.setDefinitionForCreate(def);
        result.createTable();
        result.open();
        result.startTransaction();
        for (int i = 1; i <= rows; ++i) {
            result.append();
            result.setValue("PN", (i * 7919) % rows + 1);
            result.setValue("Sort", QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
            result.post();
        }
        result.commit();
        ui::DataSource resultSource(&result);
        ui::DBGrid names;
        names.resize(grid.size());
        names.setDataSource(&resultSource);
        // The family's person table, open as the main window keeps it.
        db::Table persons;
        persons.setDatabaseName(dir.path());
        persons.setTableName("Extern.db");
        persons.open();
        auto* delegate = new PersonNameDelegate([&persons] { return &persons; },
                                                [](const QModelIndex& index) { return index.column() == 0; }, &names);
        names.setItemDelegate(delegate);
        names.setColumnWidth(0, 300);
        names.show();
        ms(clock);
        names.grab();
        QCoreApplication::processEvents();
        const double first = ms(clock);
        QScrollBar* nameBar = names.verticalScrollBar();
        for (int i = 0; i < screens; ++i) {
            nameBar->setValue(nameBar->value() + nameBar->pageStep());
            names.grab();
            QCoreApplication::processEvents();
        }
        t = ms(clock);
        std::printf("result table with names: first screen %.2f ms, page down %.3f ms per screen (%d shown), \"%s\"\n",
                    first, t / screens, nameBar->pageStep(),
                    qPrintable(delegate->displayedText(names.tableModel()->index(nameBar->value(), 0))));
        // The names alone: every row's cell text once, a screen at a time with the event loop
        // turning between screens, as painting asks for them.
        delegate->reset();
        const int shownRows = names.tableModel()->rowCount();
        const qint64 statementsBefore = db::statementCount();
        ms(clock);
        for (int r = 0; r < shownRows; ++r) {
            delegate->displayedText(names.tableModel()->index(r, 0));
            if ((r + 1) % nameBar->pageStep() == 0)
                QCoreApplication::processEvents();
        }
        t = ms(clock);
        std::printf("names of %d rows: %.2f us per row, %.2f SQL statements per row\n", shownRows, t * 1000.0 / shownRows,
                    double(db::statementCount() - statementsBefore) / shownRows);
    }

    // ---- media preview lookup
    const QString root = dir.path() + "/media/";
    const QStringList kinds = {"Bilder/", "Audio/", "Video/", "Dokumente/"};
    const QStringList exts = {".jpg", ".mp3", ".avi", ".pdf"};
    for (int i = 0; i < files; ++i) {
        const int k = i % 4;
        const QString folder = root + kinds[k] + QStringLiteral("f%1/g%2/").arg(i % 37).arg(i % 11);
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("m%1").arg(i) + exts[k]);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    std::printf("media tree of %d files built in %.0f ms\n", files, ms(clock));
    familydb::media::MediaExtensions ext;
    ext.picture = {".jpg", ".png"};
    ext.audio = {".mp3", ".wav"};
    ext.video = {".avi", ".mpg"};
    const familydb::media::MediaFolders folders{root + kinds[0], root + kinds[1], root + kinds[2], root + kinds[3]};
    familydb::media::ClassifyMedium("m0.jpg", ext, folders, false);
    std::printf("first preview (indexes the four trees): %.2f ms\n", ms(clock));
    const int lookups = 20000;
    int found = 0;
    for (int i = 0; i < lookups; ++i) {
        const int n = (i * 7) % (2 * files);  // half of the names exist
        const QString name = QStringLiteral("m%1").arg(n) + exts[n % 4];
        found += familydb::media::ClassifyMedium(name, ext, folders, false).panelText != "Datei nicht vorhanden";
    }
    t = ms(clock);
    std::printf("%d preview lookups (%d found): %.1f us per row\n", lookups, found, t * 1000.0 / lookups);
    return 0;
}

}  // namespace bench_grid_bench

VORLIND_BENCH_PROGRAM(grid_bench, bench_grid_bench::benchMain)
