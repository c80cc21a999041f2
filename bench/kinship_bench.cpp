// The kinship words per call on deep pedigrees: a generated family is written into a scratch
// database, a proband with known ancestors far up is person 1, and GetKinshipText runs
// against many persons 2 with 20 blood and in-law generations. The time per call must not
// grow with the number of calls (nothing is recreated per call but the search's memory).
//   kinship_bench [persons] [calls]

#include "benchuser.h"
#include "freshaccount.h"
#include "common/dates.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "reports/charts/kinship.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_kinship_bench {

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int persons = args.size() > 1 ? args.at(1).toInt() : 20000;
    const int calls = args.size() > 2 ? args.at(2).toInt() : 3000;
    const benchgen::FamilyData data = account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();
    FreshAccount::createEmptyProgramTables(folder);
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    familydb::OptionValues options;
    FamilyDatabase database;
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    BenchUser user(true);
    ui::setInteraction(&user);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    const int proband = benchgen::probandWithAncestors(data, 12);
    if (proband <= 0) {
        std::fprintf(stderr, "no proband with deep ancestry\n");
        return 1;
    }
    std::printf("%d persons, proband %d with %d known generations\n", persons, proband,
                benchgen::ancestorDepth(data, proband));
    // Persons 2 spread over the whole tree; the blocks show whether a call grows with the count.
    const int block = std::max(1, calls / 3);
    int related = 0;
    QElapsedTimer total;
    total.start();
    for (int b = 0; b < 3; ++b) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < block; ++i) {
            const int p2 = 1 + int((qint64(b * block + i) * 7919) % persons);
            if (!reports::charts::GetKinshipText(database, proband, p2, 20, 20, true, false).isEmpty()) ++related;
        }
        std::printf("calls %5d-%5d: %.3f ms per call\n", b * block + 1, (b + 1) * block,
                    double(t.nsecsElapsed()) / 1e6 / block);
    }
    std::printf("%d calls, %d with kinship words, %.1f ms in all\n", 3 * block, related,
                double(total.nsecsElapsed()) / 1e6);
    // The same questions to one searcher that read the tables once, as a statistics run asks
    // them: its words must be the same.
    {
        QElapsedTimer t;
        t.start();
        reports::charts::KinshipSearcher searcher(database, reports::charts::KinshipSearcher::Reads::WholeTablesOnce);
        const double readMs = double(t.nsecsElapsed()) / 1e6;
        int differing = 0;
        QElapsedTimer asked;
        asked.start();
        QStringList words;
        for (int i = 0; i < 3 * block; ++i) {
            const int p2 = 1 + int((qint64(i) * 7919) % persons);
            words << searcher.Text(proband, p2, 20, 20, true, false);
        }
        const double askMs = double(asked.nsecsElapsed()) / 1e6;
        for (int i = 0; i < 3 * block; ++i) {
            const int p2 = 1 + int((qint64(i) * 7919) % persons);
            if (words[i] != reports::charts::GetKinshipText(database, proband, p2, 20, 20, true, false)) ++differing;
        }
        std::printf("one searcher over the tables read once: reading %.1f ms, %.3f ms per call, %d words differing\n",
                    readMs, askMs / std::max(1, 3 * block), differing);
    }
    ui::setInteraction(nullptr);
    database.CloseDBank();
    return 0;
}

}  // namespace bench_kinship_bench

VORLIND_BENCH_PROGRAM(kinship_bench, bench_kinship_bench::benchMain)
