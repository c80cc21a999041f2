// queryexpert_bench [persons]
// The query expert's set work on a generated database (100,000 persons by default):
//  - union, intersection and difference of two result tables of `persons` rows each that
//    share half their persons (each operation on fresh copies of the two tables);
//  - the whole kinship ("Ges.Verw.schaft") of the proband with the deepest ancestry, 5
//    ancestor and 53 descendant generations, written into a result table;
//  - all persons into a result table.
// Printed: wall and processor time, rows, and the process's memory (resident now and the
// peak during the step, kB). Set operations are one SQL statement each and should take
// about as long as copying the rows once; the kinship walk is bounded by the persons it
// reaches.
//
// December 2026, the shared 8-core machine, 100,000 persons:
//   union          150,000 rows  0.25 s wall 0.20 s cpu   peak 213 MB (the process, the database loaded)
//   intersection    50,000 rows  0.10 s wall 0.06 s cpu
//   difference      50,000 rows  0.09 s wall 0.06 s cpu
//   whole kinship    1,177 rows  0.41 s wall 0.25 s cpu   peak 213 MB
//   all persons    100,000 rows  0.67 s wall 0.48 s cpu   peak 216 MB

#include "reportbench.h"

#include "lists/worktables.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "search/personsets.h"
#include "search/setoperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include "benchprogram.h"

namespace bench_queryexpert_bench {

namespace {

namespace f = familydb::fields;

long statusKb(const char* key) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}
void resetPeak() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// A result table of the persons first .. first + count - 1.
void writeTable(const QString& path, int first, int count) {
    QFile::remove(path);
    db::Table k;
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Kek, db::FieldType::Number)
        .add(f::Sort, db::FieldType::Alpha, 250)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Memo, db::FieldType::Memo, 1);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    k.setTableName(path);
    k.setDefinitionForCreate(def);
    k.createTable();
    k.open();
    db::TransactionGuard write({&k});
    for (int pn = first; pn < first + count; ++pn) {
        k.append();
        k.setValue(f::PN, pn);
        k.setValue(f::Kek, 0);
        k.setValue(f::Sort, QStringLiteral("S%1 !").arg(pn));
        k.post();
    }
    write.commit();
}

int rowsOf(const QString& path) {
    db::Table k;
    k.setTableName(path);
    k.open();
    return k.recordCount();
}

struct Step {
    QElapsedTimer wall;
    double cpu = 0;
    void start() {
        resetPeak();
        wall.start();
        cpu = reportbench::cpuNow();
    }
    void print(const char* what, int rows) {
        std::printf("%-28s %8d rows %8.2f s wall %8.2f s cpu   rss %7ld kB, peak %7ld kB\n", what, rows,
                    wall.elapsed() / 1000.0, reportbench::cpuNow() - cpu, statusKb("VmRSS:"), statusKb("VmHWM:"));
    }
};

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 1850))
        return 1;
    const QString out = bench.outputFolder();
    const QString base = out + QStringLiteral("Basis.db");
    const QString second = out + QStringLiteral("Zweite.db");
    const struct {
        const char* name;
        search::SetOperation op;
    } ops[]{{"union", search::SetOperation::Union},
            {"intersection", search::SetOperation::Intersection},
            {"difference", search::SetOperation::Difference}};
    for (const auto& o : ops) {
        writeTable(base, 1, persons);
        writeTable(second, persons / 2 + 1, persons);
        Step s;
        s.start();
        if (!search::CombineResultTables(base, second, o.op, bench.user)) {
            std::printf("FAILED: %s\n", o.name);
            return 1;
        }
        s.print(o.name, rowsOf(base));
    }

    reports::ListWorkTables work(bench.database);
    search::SearchContext c{bench.database, bench.options, bench.user, work};
    const int proband = benchgen::probandWithAncestors(bench.data, 8);
    search::PersonSetQuery q;
    q.kind = search::PersonSetKind::WholeKinship;
    q.ancestorGenerations = 5;
    q.descendantGenerations = 53;
    Step s;
    s.start();
    const search::SearchRunResult kin = search::RunPersonSetInto(c, q, proband, out + QStringLiteral("Kinship.db"), true);
    s.print("whole kinship", kin.rows);
    q.kind = search::PersonSetKind::AllPersons;
    s.start();
    const search::SearchRunResult all = search::RunPersonSetInto(c, q, proband, out + QStringLiteral("Alle.db"), true);
    s.print("all persons", all.rows);
    return kin.ran && all.ran ? 0 : 1;
}

}  // namespace bench_queryexpert_bench

VORLIND_BENCH_PROGRAM(queryexpert_bench, bench_queryexpert_bench::benchMain)
