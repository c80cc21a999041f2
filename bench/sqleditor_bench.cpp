// sqleditor_bench [persons]
// The SQL editor's and the predefined lists' statements on a generated database (100,000
// persons by default), beside the same statements run on the raw SQLite table files:
//  - the list "Ehen mit beiden Partnern" (two joins of Ehen.db with Ahnen.db), loaded from
//    its shipped file, every row read;
//  - a query of three tables typed in the editor (persons with their marriages and life
//    phases), run as the editor runs it (one read-only statement checked by the engine,
//    the row count for the status bar), every row read.
// The raw figures attach the same files to one plain SQLite connection and read the same
// columns with sqlite3_column_*; the goal is the editor within 1.5 times the raw time.
//
// December 2026, the shared 8-core machine (wall time, best of three): see the report
// printed by the program.

#include "reportbench.h"

#include "familydb/fields.h"
#include "platform/db/collation.h"
#include "platform/db/query.h"
#include "search/predefinedlists.h"
#include "search/sqleditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include "benchprogram.h"

namespace bench_sqleditor_bench {

namespace {

double bestOf3(const std::function<int()>& run, int& rows) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        rows = run();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

int readAll(db::Query& q) {
    int rows = 0;
    const int columns = q.fieldCount();
    for (q.first(); !q.eof(); q.next()) {
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++rows;
    }
    return rows;
}

int rawRun(const QString& folder, const QStringList& files, const QString& sql) {
    sqlite3* c = nullptr;
    sqlite3_open_v2(":memory:", &c, SQLITE_OPEN_READWRITE, nullptr);
    // The table files' indexes name the German order; the raw run has it too.
    db::registerCollations(c);
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray attach = QStringLiteral("ATTACH DATABASE ?1 AS t%1").arg(i + 1).toUtf8();
        const QByteArray path = QDir(folder).filePath(files[i]).toUtf8();
        sqlite3_stmt* a = nullptr;
        sqlite3_prepare_v2(c, attach.constData(), -1, &a, nullptr);
        sqlite3_bind_text(a, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_step(a);
        sqlite3_finalize(a);
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(c, text.constData(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(c));
        sqlite3_close(c);
        return -1;
    }
    int rows = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
            else
                (void)sqlite3_column_int64(s, i);
        ++rows;
    }
    sqlite3_finalize(s);
    sqlite3_close(c);
    return rows;
}

void print(const char* what, int rows, double ours, int rawRows, double raw) {
    std::printf("%-36s %8d rows %8.3f s   raw %8d rows %8.3f s   ratio %.2f%s\n", what, rows, ours, rawRows, raw,
                ours / std::max(raw, 1e-9), rows == rawRows ? "" : "   ROW COUNTS DIFFER");
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 1850))
        return 1;
    const QString folder = bench.folder;
    db::Query& query = search::MainQuery(bench.database);

    // The join list, from its shipped file.
    const QString listFolder = search::ListCatalogueFolder(Program().ProgramDir);
    search::ListCatalogueEntry joinList;
    for (const search::ListCatalogueEntry& e : search::ReadListCatalogue(listFolder))
        if (e.Datei == QStringLiteral("EhePartner.sql"))
            joinList = e;
    int rows = 0;
    const double ours = bestOf3(
        [&] {
            QString problem;
            if (!search::LoadListQuery(query, listFolder, joinList, bench.database.state(), QStringLiteral("15.12.2026"),
                                       &problem)) {
                std::fprintf(stderr, "%s\n", qPrintable(problem));
                return -1;
            }
            query.open();
            return readAll(query);
        },
        rows);
    int rawRows = 0;
    const double raw = bestOf3(
        [&] {
            return rawRun(folder, {QStringLiteral("Ehen.db"), QStringLiteral("Ahnen.db")},
                          QStringLiteral("SELECT e.EN, m.FName, m.VName, f.FName, f.VName, e.Datum, e.Ort "
                                         "FROM t1.data e JOIN t2.data m ON m.PN = e.PNM JOIN t2.data f ON f.PN = e.PNF "
                                         "WHERE m.Punt <> 'ja' AND f.Punt <> 'ja' ORDER BY e.EN"));
        },
        rawRows);
    print("list: unions with both partners", rows, ours, rawRows, raw);

    // Three tables typed in the editor.
    const QStringList lines{QStringLiteral("SELECT a.PN, a.FName, a.VName, b.EN, l.Lebensph"),
                            QStringLiteral("FROM Ahnen a, Ehen b, LebPhasen l"),
                            QStringLiteral("WHERE a.PN = b.PNM AND l.PN = a.PN AND a.GebDat >= '1900'"),
                            QStringLiteral("ORDER BY a.PN, b.EN")};
    const double ours3 = bestOf3(
        [&] {
            // As the editor runs it with the grid: no separate count, the rows read once.
            const search::SqlRunResult r = search::RunEditorQuery(query, lines, false);
            if (!r.ok) {
                std::fprintf(stderr, "%s\n", qPrintable(r.message));
                return -1;
            }
            return readAll(query);
        },
        rows);
    const double raw3 = bestOf3(
        [&] {
            return rawRun(folder, {QStringLiteral("Ahnen.db"), QStringLiteral("Ehen.db"), QStringLiteral("LebPhasen.db")},
                          QStringLiteral("SELECT a.PN, a.FName, a.VName, b.EN, l.Lebensph "
                                         "FROM t1.data a, t2.data b, t3.data l "
                                         "WHERE a.PN = b.PNM AND l.PN = a.PN AND a.GebDat >= '1900' ORDER BY a.PN, b.EN"));
        },
        rawRows);
    print("editor: three tables", rows, ours3, rawRows, raw3);
    // Where the editor's time goes: running the statement, counting its rows, reading them.
    {
        QElapsedTimer t;
        t.start();
        search::RunEditorQuery(query, lines);
        const double run = t.nsecsElapsed() / 1e9;
        t.restart();
        int n = 0;
        for (query.first(); !query.eof(); query.next())
            ++n;
        const double walk = t.nsecsElapsed() / 1e9;
        t.restart();
        readAll(query);
        const double read = t.nsecsElapsed() / 1e9;
        std::printf("editor: three tables: run with count %.3f s, walk %.3f s, walk and read %.3f s (%d rows)\n", run, walk,
                    read, n);
    }
    query.close();
    return 0;
}

}  // namespace bench_sqleditor_bench

VORLIND_BENCH_PROGRAM(sqleditor_bench, bench_sqleditor_bench::benchMain)
