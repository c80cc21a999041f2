// The analyses of the multiple ancestors on a deeply collapsed pedigree: every generation
// holds four persons (two couples), so the persons of generation g share its 2^g places
// and the oldest ones have thousands of Kekule numbers each.
//
//   build/bench/shortform_bench [generations]
//       for pedigrees of 12 up to `generations` (default 18) generations, each doubling the
//       places of the one before: the time of AncestorShare for every person, the time of
//       the descent tables (numbers, table rows, RTF, branching search, path pairs) for
//       every person, and the peak memory each of the two adds to what the process held.
#include "reportbench.h"

#include "familydb/fields.h"
#include "lib/rawsqlite.h"
#include "lists/descentlines.h"
#include "lists/implexmeasures.h"
#include "lists/kekulewalk.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "reports/phrases/phrasecontext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include "benchprogram.h"

namespace bench_shortform_bench {

namespace {

namespace f = familydb::fields;

// The memory the process holds now and the most since the last resetPeak() (kB).
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}
long rssKb() { return statusKb("VmRSS:"); }
long peakKb() { return statusKb("VmHWM:"); }
// Starts a new peak at the present use (Linux: clear_refs 5).
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Ahnen.db of `folder` becomes the collapsed pedigree of `generations` generations: the
// persons 4g+1 .. 4g+4 form generation g; each one's parents are one of the couples above.
void writeCollapsedPedigree(const QString& folder, int generations) {
    const QString path = QDir(folder).filePath(familydb::tables::Ahnen);
    benchgen::raw::Connection c(path, false, db::LockMode::Exclusive);
    c.exec(QStringLiteral("DELETE FROM data"));
    benchgen::raw::Statement insert(
        c.handle(),
        QStringLiteral("INSERT INTO data (%1,%2,%3,%4,%5,%6,%7) VALUES (?,?,?,?,?,?,?)")
            .arg(db::quoteIdent(f::PN), db::quoteIdent(f::Vater), db::quoteIdent(f::Mutter), db::quoteIdent(f::FName),
                 db::quoteIdent(f::VName), db::quoteIdent(f::Geschl), db::quoteIdent(f::Punt)));
    c.exec(QStringLiteral("BEGIN"));
    for (int pn = 1; pn <= 4 * generations; ++pn) {
        const int g = (pn - 1) / 4;
        const int couple = (pn - 1) % 2;
        const bool top = g + 1 >= generations;
        insert.bindInt(1, pn);
        insert.bindInt(2, top ? 0 : 4 * (g + 1) + 1 + 2 * couple);
        insert.bindInt(3, top ? 0 : 4 * (g + 1) + 2 + 2 * couple);
        const QByteArray surname = QStringLiteral("Stamm%1").arg(g).toUtf8();
        sqlite3_bind_text(insert.handle(), 4, surname.constData(), int(surname.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle(), 5, "Person", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.handle(), 6, pn % 2 ? "m" : "f", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.handle(), 7, "nein", -1, SQLITE_STATIC);
        insert.step();
        insert.reset();
    }
    c.exec(QStringLiteral("COMMIT"));
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) * 1e-9; }

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int maxGenerations = argc > 1 ? std::atoi(argv[1]) : 18;
    std::printf("%5s %8s %11s %10s %10s %12s %12s %12s\n", "gens", "places", "max numbers", "share s", "tables s",
                "table rows", "share +kB", "tables +kB");
    for (int generations = 12; generations <= maxGenerations; ++generations) {
        reportbench::GeneratedReportDatabase bench;
        if (!bench.open(100, 3)) return 1;
        bench.database.CloseDBank();
        writeCollapsedPedigree(bench.folder, generations);
        QString failures;
        if (!bench.database.OpenDBank(failures)) {
            std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
            return 1;
        }
        lists::ListRunTables tables(bench.database, nullptr);
        lists::KekuleWalk walk(bench.database, tables, bench.user);
        walk.BuildKekuleWorkTable(1, generations, 1);
        tables.OpenKekuleWorkTable();
        const lists::NumberTable numbers = lists::WorkNumberTable(tables.KTab());
        const int persons = 4 * generations;
        resetPeak();
        const long before = rssKb();

        QElapsedTimer share;
        share.start();
        double check = 0;
        int maxNumbers = 0;
        for (int pn = 1; pn <= persons; ++pn) {
            const AncestorShareResult r = numbers.Share(pn);
            check += r.SideProduct;
            maxNumbers = std::max(maxNumbers, int(r.RowCount));
        }
        const double shareSeconds = seconds(share);
        const long sharePeak = peakKb() - before;
        resetPeak();

        reports::phrases::PhraseContext ctx(bench.database, bench.options, nullptr);
        QElapsedTimer tablesTimer;
        tablesTimer.start();
        qint64 rows = 0;
        qint64 rtfChars = 0;
        for (int pn = 2; pn <= persons; ++pn) {
            const QList<double> all = numbers.NumbersOf(pn);
            if (all.size() < 2) continue;
            QStringList problems;
            const lists::BranchMarks marks = lists::FindBranchingDescendants(ctx, numbers, pn, problems);
            const lists::DescentTable t = lists::DescentTableOf(all, 0, lists::DescentTableRowLimit);
            rows += t.rows.size();
            rtfChars += lists::DescentTableRtf(t, marks).size() + lists::PathPairsOf(all).size();
        }
        const double tablesSeconds = seconds(tablesTimer);
        std::printf("%5d %8lld %11d %10.3f %10.3f %12lld %12ld %12ld   (check %.4f, %lld chars)\n", generations,
                    static_cast<long long>(walk.rowsWritten()), maxNumbers, shareSeconds, tablesSeconds,
                    static_cast<long long>(rows), sharePeak, (peakKb() - before), check,
                    static_cast<long long>(rtfChars));
    }
    return 0;
}

}  // namespace bench_shortform_bench

VORLIND_BENCH_PROGRAM(shortform_bench, bench_shortform_bench::benchMain)
