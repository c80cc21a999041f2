// gen_familydb <folder> <N> [seed] [--raw]
// Writes a synthetic family database of N persons into <folder> (Ahnen.db, Ehen.db,
// LebPhasen.db, Verbund.db, Medien.db filled; Kekule.db and Paten.db empty) and names a proband with 20 generations of
// ancestors. By default the rows go through the cursor table; --raw puts them in with
// plain SQLite INSERTs into files the table layer created.

#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/dberror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include "benchprogram.h"

namespace bench_gen_familydb {

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool raw = args.removeAll(QStringLiteral("--raw")) > 0;
    bool okN = false, okSeed = true;
    const int n = args.size() >= 2 ? args[1].toInt(&okN) : 0;
    const quint64 seed = args.size() >= 3 ? args[2].toULongLong(&okSeed) : 1850;
    if (args.size() < 2 || args.size() > 3 || !okN || !okSeed || n < 100) {
        std::fprintf(stderr, "usage: gen_familydb <folder> <N (>= 100)> [seed] [--raw]\n");
        return 2;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        const benchgen::FamilyData data = benchgen::generateFamily(n, seed);
        const qint64 generated = timer.restart();
        benchgen::writeFamilyDatabase(args[0], data,
                                      raw ? benchgen::WriteMode::RawSqlite
                                          : benchgen::WriteMode::TableLayer);
        const qint64 written = timer.elapsed();
        const int proband = benchgen::probandWithAncestors(data, 20);
        std::printf("%d persons, %d unions, %d life phases, %d connections, %d media\n",
                    data.personCount(), int(data.unions.size()), int(data.lifePhases.size()),
                    int(data.connections.size()), int(data.media.size()));
        std::printf("generated in %lld ms, written (%s) in %lld ms\n",
                    static_cast<long long>(generated), raw ? "raw SQLite" : "table layer",
                    static_cast<long long>(written));
        if (proband > 0) {
            const auto ancestors = benchgen::kekuleAncestors(data, proband, 20);
            std::printf("proband PN %d: %d Kekule numbers in 20 generations\n", proband,
                        int(ancestors.size()));
        } else {
            std::printf("no proband with 20 generations of ancestors\n");
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace bench_gen_familydb

VORLIND_BENCH_PROGRAM(gen_familydb, bench_gen_familydb::benchMain)
