// search_bench [persons]
// The term scan and the sort of a result table on generated databases of n and 4n persons
// (n = persons / 4, persons 100,000 by default): processor time and SQL statements of the
// table layer per row, for
//  - the term scan of Ahnen.db by FName, terms compared with the stored names;
//  - the same scan comparing the preferred forms of the family-name lookup table (each
//    stored word looked up);
//  - the sort of a result table holding every person by family name, birth, the date of
//    the marked union and the place of the preferred life phase.
// Both figures should stay flat from n to 4n: the scan reads each row once and the lookup
// table once per run; the sort does a bounded number of key searches per row.
//
// December 2026, the shared 8-core machine (processor time):
//   term scan                   25,000: 4.2 us/row, 1.13 statements/row   100,000: 4.0 us/row, 1.24
//   term scan, lookup per word  25,000: 4.0 us/row, 1.20 statements/row   100,000: 3.4 us/row, 1.30
//   sort of all persons         25,000: 82 us/row,  9.32 statements/row   100,000: 72 us/row,  9.31
// (the statements of a scan are those of the hits: each is checked by the privacy filter
// and appended).

#include "reportbench.h"

#include "familydb/schema.h"
#include "platform/db/statementcount.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "search/sortkey.h"
#include "search/termsearch.h"
#include "lists/worktables.h"

#include <QCoreApplication>
#include <QSet>
#include "benchprogram.h"

namespace bench_search_bench {

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;

// The family-name lookup table of the generated names: every name is its own preferred
// form except that every third name is filed under the name before it.
void writeNameLookup(const QString& folder, const benchgen::FamilyData& data) {
    QStringList names;
    QSet<QString> seen;
    for (const benchgen::Person& p : data.persons)
        for (const QString& word : search::LookupWords(p.fname, 1))
            if (!seen.contains(word)) {
                seen.insert(word);
                names << word;
            }
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(t::FNamen);
    table.setDefinitionForCreate(familydb::fNamenDef());
    table.createTable();
    table.open();
    db::TransactionGuard write({&table});
    for (qsizetype i = 0; i < names.size(); ++i) {
        table.append();
        table.setValue(f::Vorlage, names[i]);
        table.setValue(f::Vorzug, i % 3 == 2 ? names[i - 1] : names[i]);
        table.post();
    }
    write.commit();
}

struct Figures {
    int rows = 0;
    int hits = 0;
    double seconds = 0;
    qint64 statements = 0;
};

Figures scan(reportbench::GeneratedReportDatabase& bench, bool preferred, const QString& target) {
    reports::ListWorkTables work(bench.database);
    search::SearchContext c{bench.database, bench.options, bench.user, work};
    search::TermQuery q;
    q.field = f::FName;
    q.text = QStringLiteral("%er, Sch%, %ei%");
    q.caseCounts = false;
    q.byPreferredForm = preferred;
    Figures fig;
    const qint64 before = db::statementCount();
    const double start = reportbench::cpuNow();
    const search::SearchRunResult r = search::RunSearchInto(c, target, true, [&](lists::ListRunTables& tables) {
        fig.rows = search::TermSearchTable(bench.database, bench.options, q, tables);
    });
    fig.seconds = reportbench::cpuNow() - start;
    fig.statements = db::statementCount() - before;
    fig.hits = r.rows;
    return fig;
}

Figures sortAll(reportbench::GeneratedReportDatabase& bench, const QString& target) {
    reports::ListWorkTables work(bench.database);
    search::SearchContext c{bench.database, bench.options, bench.user, work};
    const int persons = bench.data.personCount();
    search::RunSearchInto(c, target, true, [&](lists::ListRunTables& tables) {
        for (const benchgen::Person& p : bench.data.persons)
            tables.AddResultRow(p.pn, QString(), p.pn);
    });
    db::Table k;
    k.setTableName(target);
    k.open();
    Figures fig;
    fig.rows = k.recordCount();
    const qint64 before = db::statementCount();
    const double start = reportbench::cpuNow();
    search::Sortierung(bench.database, bench.options, bench.user, k,
                       {f::FName, f::GebDat, f::Datum, search::LifePlaceSortField});
    fig.seconds = reportbench::cpuNow() - start;
    fig.statements = db::statementCount() - before;
    fig.hits = persons;
    return fig;
}

void print(const char* what, int persons, const Figures& fig) {
    std::printf("%-26s %7d persons %7d rows %7d hits %8.2f s %8.2f us/row %6.2f statements/row\n", what, persons,
                fig.rows, fig.hits, fig.seconds, fig.seconds / std::max(1, fig.rows) * 1e6,
                double(fig.statements) / std::max(1, fig.rows));
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::setStatementCounting(true);
    const int persons = argc > 1 ? std::max(4000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    for (const int n : {persons / 4, persons}) {
        reportbench::GeneratedReportDatabase bench;
        if (!bench.open(n, 1850))
            return 1;
        writeNameLookup(bench.folder, bench.data);
        const QString out = bench.outputFolder();
        print("term scan", n, scan(bench, false, out + QStringLiteral("Begriffe.db")));
        print("term scan, lookup per word", n, scan(bench, true, out + QStringLiteral("Vorzug.db")));
        print("sort of all persons", n, sortAll(bench, out + QStringLiteral("Alle.db")));
    }
    return 0;
}

}  // namespace bench_search_bench

VORLIND_BENCH_PROGRAM(search_bench, bench_search_bench::benchMain)
