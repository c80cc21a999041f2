// termsearch_cli <database folder> <field> <terms> [--table Ahnen.db|Ehen.db|LebPhasen.db]
//                [--fold] [--vorzug]
// Runs the term search of the query expert over a family database folder and prints the
// person numbers found, one a line, in the order of the scan (the result table's Kek).
// The terms are those of the search tab ("Mei%", "%er", "%ei%", "Meier", comma-separated);
// --fold compares without regard to case (umlauts too), --vorzug compares the preferred
// forms of the lookup table. The result table is written into a temporary folder and
// removed; the database folder is only read.

#include "benchuser.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "search/termsearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include "benchprogram.h"

namespace bench_termsearch_cli {

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    search::TermQuery q;
    q.caseCounts = args.removeAll(QStringLiteral("--fold")) == 0;
    q.byPreferredForm = args.removeAll(QStringLiteral("--vorzug")) > 0;
    const qsizetype tableAt = args.indexOf(QStringLiteral("--table"));
    if (tableAt >= 0 && tableAt + 1 < args.size()) {
        const QString name = args.takeAt(tableAt + 1);
        args.removeAt(tableAt);
        if (name.compare(familydb::tables::Ehen, Qt::CaseInsensitive) == 0)
            q.table = search::TermTable::Unions;
        else if (name.compare(familydb::tables::LebPhasen, Qt::CaseInsensitive) == 0)
            q.table = search::TermTable::LifePhases;
        else if (name.compare(familydb::tables::Ahnen, Qt::CaseInsensitive) != 0) {
            std::fprintf(stderr, "unknown table %s\n", qPrintable(name));
            return 2;
        }
    }
    if (args.size() != 3) {
        std::fprintf(stderr,
                     "usage: termsearch_cli <database folder> <field> <terms> [--table Ahnen.db|Ehen.db|LebPhasen.db] "
                     "[--fold] [--vorzug]\n");
        return 2;
    }
    q.field = args[1];
    q.text = args[2];
    QTemporaryDir out;
    if (!out.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    FamilyDatabase db;
    familydb::OptionValues options;
    BenchUser user(true, true);
    ui::setInteraction(&user);
    db.setOptions(&options);
    db.state().DatabaseDir = QDir(args[0]).absolutePath() + QLatin1Char('/');
    db.state().LookupDir = db.state().DatabaseDir;
    QString failures;
    if (!db.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    int status = 0;
    {
        reports::ListWorkTables work(db);
        search::SearchContext c{db, options, user, work};
        const QString target = QDir(out.path()).filePath(QStringLiteral("Begriffe.db"));
        const search::SearchRunResult r = search::RunTermSearchInto(c, q, target, true);
        if (!r.ran) {
            status = 1;
        } else {
            db::Table result;
            result.setTableName(target);
            result.open();
            QList<std::pair<double, int>> rows;
            for (result.first(); !result.eof(); result.next())
                rows.append({result.value(familydb::fields::Kek).toDouble(), result.value(familydb::fields::PN).toInt()});
            std::sort(rows.begin(), rows.end());
            for (const auto& [kek, pn] : rows)
                std::printf("%d\n", pn);
        }
    }
    db.CloseDBank();
    ui::setInteraction(nullptr);
    return status;
}

}  // namespace bench_termsearch_cli

VORLIND_BENCH_PROGRAM(termsearch_cli, bench_termsearch_cli::benchMain)
