// The numbering of a web site's persons onto person and index pages.
//
//   build/bench/sitenumbering_bench [persons]
//       a generated tree of that many persons (default 100,000) in one result table, sorted
//       by surname, given names and birth: the work table and name table passes (privacy
//       filter per person, surname groups, the split of groups over 250 persons, index
//       pages). Prints the time of each pass and the counts.
#include "reportbench.h"

#include "html/siterun.h"
#include "html/sitetables.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include "benchprogram.h"

namespace bench_sitenumbering_bench {

namespace f = familydb::fields;

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 7))
        return 1;
    const QString path = bench.folder + QStringLiteral("Ergebnis.db");
    QElapsedTimer timer;
    timer.start();
    {
        // The result table a query would leave: every person with its sort key.
        reports::ListWorkTables work(bench.database);
        work.createResultTable(path);
        db::Table* k = work.listTable();
        db::Table people;
        people.setDatabaseName(bench.folder);
        people.setTableName(familydb::tables::Ahnen);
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
    const qint64 prepared = timer.restart();
    db::Table k;
    k.setDatabaseName(bench.folder);
    k.setTableName(QStringLiteral("Ergebnis.db"));
    k.open();
    html::SiteNumbering numbering(bench.database, false);
    numbering.open();
    const int numbered = numbering.numberPersons(k);
    const qint64 numberedMs = timer.restart();
    numbering.assignIndexPages(k);
    const qint64 pagesMs = timer.restart();
    int groups = 0, pages = 0;
    db::Table* names = numbering.nameTable();
    for (names->first(); !names->eof(); names->next()) {
        ++groups;
        pages = std::max(pages, names->value(html::names::FileNr).toInt() + 1);
    }
    std::printf("persons %d, result table %lld ms\n", persons, prepared);
    std::printf("numbered %d persons in %lld ms (%.1f us a person)\n", numbered, numberedMs,
                numbered ? numberedMs * 1000.0 / numbered : 0.0);
    std::printf("%d name groups on %d index pages in %lld ms\n", groups, pages, pagesMs);
    return 0;
}

}  // namespace bench_sitenumbering_bench

VORLIND_BENCH_PROGRAM(sitenumbering_bench, bench_sitenumbering_bench::benchMain)
