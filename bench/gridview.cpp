// Opening and scrolling a grid over a large table: how long it takes and how many records
// the grid model reads (it must read the visible rows, not the table).
//
//   gridview [rows]        (default 100000; runs offscreen unless a platform is set)
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include "benchprogram.h"

namespace bench_gridview {

namespace {

// Reads the clock and restarts it, so each call gives the time since the previous call, in
// milliseconds with fractions.
double ms(QElapsedTimer& t) {
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

}  // namespace

int benchMain(int argc, char** argv) {
    // Qt picks its platform while QApplication is constructed, so the variable must be set before
    // that; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi turns text that is no number into 0; raising it to 1 also keeps the "% rows" below from
    // dividing by zero.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    {
        db::TableDef def;
        def.add("PN", db::FieldType::Integer, 0, true)
            .add("FName", db::FieldType::Alpha, 30)
            .add("VName", db::FieldType::Alpha, 40)
            .add("GebOrt", db::FieldType::Alpha, 40)
            .addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique)
            .addIndex("Name", "FName;VName", db::ixCaseInsensitive);
        db::Table t;
        t.setDatabaseName(dir.path());
        t.setTableName("Ahnen.db");
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        t.startTransaction();
        for (int pn = 1; pn <= rows; ++pn) {
            t.append();
            t.setValue("PN", pn);
            // Scatters the surnames so that name order differs from number order: with 100000
            // rows, person 1 is Name7919 and person 13 is Name2947 (102947 % 100000).
            t.setValue("FName", QStringLiteral("Name%1").arg((pn * 7919) % rows));
            t.setValue("VName", QStringLiteral("Vorname%1").arg(pn % 997));
            t.setValue("GebOrt", QStringLiteral("Ort%1").arg(pn % 313));
            t.post();
        }
        t.commit();
    }
    std::printf("table of %d rows built in %.1f ms\n", rows, ms(clock));

    db::Table table;
    table.setDatabaseName(dir.path());
    table.setTableName("Ahnen.db");
    table.open();
    table.setIndexName("Name");
    ui::DataSource source(&table);
    ui::DBGrid grid;
    grid.resize(800, 600);
    grid.setDataSource(&source);
    grid.setColumns({{"PN", "PN", 42, false}, {"FName", "Name", 120, false},
                     {"VName", "Vorname", 140, false}, {"GebOrt", "Geburtsort", 140, false}});
    grid.show();
    // grab() paints the grid at once, without the event loop, so the time printed next includes
    // the painting.
    grid.grab();
    std::printf("open and paint: %.2f ms, records read %lld of %d\n", ms(clock),
                static_cast<long long>(grid.tableModel()->recordsRead()), rows);

    QScrollBar* bar = grid.verticalScrollBar();
    const int steps = 50;
    for (int i = 1; i <= steps; ++i) {
        // The last step, i = 50, lands exactly on the maximum.
        bar->setValue(bar->maximum() * i / steps);
        grid.grab();
    }
    // This count runs on from the opening, so it includes the records read for the first paint.
    std::printf("%d jumps across the table, each painted: %.2f ms, records read %lld\n", steps, ms(clock),
                static_cast<long long>(grid.tableModel()->recordsRead()));

    // Nothing is grabbed and no events are processed between the moves, so the time leaves out
    // deferred repaints.
    for (int i = 0; i < 200; ++i) {
        table.next();
    }
    std::printf("200 moves of the table with the grid following: %.2f ms\n", ms(clock));
    return 0;
}

}  // namespace bench_gridview

VORLIND_BENCH_PROGRAM(gridview, bench_gridview::benchMain)
