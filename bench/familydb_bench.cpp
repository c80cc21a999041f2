// familydb_bench [N] [--generations G] [--repeat R] [--seed S]
//
// Opening a generated family database of N persons (default 100,000) through the main
// window, and the Kekule table of a proband with G generations of ancestors (default 20)
// whose pedigree collapses. Each is printed beside plain SQLite reading the same rows:
//   open     the main window's OpenDBank (settings, upgrades check, all tables, the last
//            person shown) | raw: open every family table file, read the row count and the
//            last row of Ahnen.db, the shown person's row
//   kekule   Kekall2 of the proband | raw: the parents of every person read with one
//            SELECT into a map, the same in-memory walk, the numbers inserted in key order
//            into a Kekule table file in one transaction
//   kek-look the earlier way, for comparison | raw: one prepared SELECT per person visited
//            and one INSERT per number
// Each runs R times (default 3); the best time counts. The Kekule table is checked
// against the generator's own numbering.

#include "benchuser.h"
#include "familydb/creators.h"
#include "familydb/dboptions.h"
#include "familydb/fields.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "familydb/kekulecompute.h"
#include "familydb/paths.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/rawsqlite.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <sqlite3.h>
#include <vector>
#include "benchprogram.h"

namespace bench_familydb_bench {

namespace {

namespace raw = benchgen::raw;

// Answers every question with No and counts what it was told.
struct SilentUser : BenchUser {
    SilentUser() : BenchUser(false, true) {}
};

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Raw: what the opening reads, with plain SQLite.
double rawOpen(const QString& folder, int shownPN) {
    QElapsedTimer t;
    t.start();
    qint64 sum = 0;
    for (const char* name : {"Ahnen.db", "Ehen.db", "LebPhasen.db", "Medien.db", "Verbund.db", "Paten.db", "Kekule.db"}) {
        raw::Connection c(folder + QString::fromLatin1(name), true);
        raw::Statement count(c.handle(), QStringLiteral("SELECT count(*) FROM data"));
        if (count.step())
            sum += sqlite3_column_int64(count.handle(), 0);
    }
    raw::Connection a(folder + QStringLiteral("Ahnen.db"), true);
    raw::Statement last(a.handle(), QStringLiteral("SELECT * FROM data ORDER BY \"PN\" DESC LIMIT 1"));
    if (last.step())
        sum += sqlite3_column_int64(last.handle(), 0);
    raw::Statement shown(a.handle(), QStringLiteral("SELECT * FROM data WHERE \"PN\" = ?"));
    shown.bindInt(1, shownPN);
    if (shown.step())
        sum += sqlite3_column_int64(shown.handle(), 1);
    const double ms = t.nsecsElapsed() / 1e6;
    if (sum == 0)
        std::printf("(raw open read nothing)\n");
    return ms;
}

db::TableDef rawKekuleDef() {
    db::TableDef def;
    def.add(QStringLiteral("Kekule"), db::FieldType::Number, 0, true);
    def.add(QStringLiteral("PN"), db::FieldType::Integer, 0, true);
    def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("Kekule"), db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("InxPN"), QStringLiteral("PN"), db::ixCaseInsensitive);
    return def;
}

// Raw: one scan of the parents into a map, the main window's walk in memory, one sorted
// insert in one transaction.
double rawKekuleFromMap(const QString& folder, int proband, int generations, int& stored) {
    const QString target = folder + QStringLiteral("RawKekMap.db");
    QElapsedTimer t;
    t.start();
    db::createTableFile(target, rawKekuleDef());
    familydb::KekuleParentMap parents;
    {
        raw::Connection a(folder + QStringLiteral("Ahnen.db"), true);
        raw::Statement scan(a.handle(), QStringLiteral("SELECT \"PN\", \"Vater\", \"Mutter\" FROM data"));
        while (scan.step())
            parents[sqlite3_column_int(scan.handle(), 0)] = {sqlite3_column_int(scan.handle(), 1),
                                                             sqlite3_column_int(scan.handle(), 2)};
    }
    familydb::KekuleInput in;
    in.parents = &parents;
    in.proband = proband;
    in.generations = generations;
    familydb::KekuleResult result = familydb::computeKekule(in);
    familydb::sortKekuleRows(result.rows);
    raw::Connection k(target, false, db::LockMode::Exclusive);
    raw::Statement insert(k.handle(), QStringLiteral("INSERT INTO data (\"Kekule\", \"PN\") VALUES (?, ?)"));
    k.exec(QStringLiteral("BEGIN"));
    for (const familydb::KekuleRow& row : result.rows) {
        insert.reset();
        sqlite3_bind_double(insert.handle(), 1, row.kek);
        insert.bindInt(2, row.pn);
        insert.step();
    }
    k.exec(QStringLiteral("COMMIT"));
    stored = int(result.rows.size());
    return t.nsecsElapsed() / 1e6;
}

// Raw: the same depth-first walk with a look-up per person.
double rawKekule(const QString& folder, int proband, int generations, int& stored) {
    const QString target = folder + QStringLiteral("RawKek.db");
    QElapsedTimer t;
    t.start();
    db::createTableFile(target, rawKekuleDef());
    raw::Connection a(folder + QStringLiteral("Ahnen.db"), true);
    raw::Connection k(target, false, db::LockMode::Exclusive);
    raw::Statement parents(a.handle(), QStringLiteral("SELECT \"Vater\", \"Mutter\" FROM data WHERE \"PN\" = ?"));
    raw::Statement insert(k.handle(), QStringLiteral("INSERT INTO data (\"Kekule\", \"PN\") VALUES (?, ?)"));
    k.exec(QStringLiteral("BEGIN"));
    struct Item {
        int pn;
        double kek;
        int gens;
    };
    std::vector<Item> todo{{proband, 1.0, generations}};
    stored = 0;
    while (!todo.empty()) {
        const Item it = todo.back();
        todo.pop_back();
        if (it.pn <= 0 || it.gens <= 0)
            continue;
        parents.reset();
        parents.bindInt(1, it.pn);
        if (!parents.step())
            continue;
        const int vater = sqlite3_column_int(parents.handle(), 0);
        const int mutter = sqlite3_column_int(parents.handle(), 1);
        insert.reset();
        sqlite3_bind_double(insert.handle(), 1, it.kek);
        insert.bindInt(2, it.pn);
        insert.step();
        ++stored;
        todo.push_back({mutter, it.kek * 2 + 1, it.gens - 1});
        todo.push_back({vater, it.kek * 2, it.gens - 1});
    }
    k.exec(QStringLiteral("COMMIT"));
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int benchMain(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));

    int persons = 100000, generations = 20, repeat = 3;
    quint64 seed = 1850;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--generations") && i + 1 < args.size())
            generations = args[++i].toInt();
        else if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else
            persons = args[i].toInt();
    }

    SilentUser user;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::settingsPlaces() = {home.path() + QStringLiteral("/.config/Vorlind/"), home.path() + QLatin1Char('/')};

    std::printf("Generating %d persons (seed %llu) ...\n", persons, static_cast<unsigned long long>(seed));
    QElapsedTimer gen;
    gen.start();
    const benchgen::FamilyData data = benchgen::generateFamily(persons, seed);
    const QString folder = home.path() + QStringLiteral("/db/");
    QDir().mkpath(folder);
    benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);
    std::printf("  %.0f ms\n", gen.nsecsElapsed() / 1e6);

    TFormA* form = CreateProgramWindows(nullptr);
    form->CreateLookupTables(folder);
    form->database().state().DatabaseDir = folder;
    form->database().state().LookupDir = folder;
    form->database().state().PlaceReloadDir = Program().ProgramDir + QStringLiteral("AF_Daten/AF_NLOrte/");
    form->database().state().NameReloadDir = Program().ProgramDir + QStringLiteral("AF_Daten/AF_NLallg/");
    form->database().state().CurrentPN = persons / 2;

    std::vector<double> openMs, rawOpenMs, kekMs, rawKekMs, rawMapMs;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        form->OpenDBank();
        openMs.push_back(t.nsecsElapsed() / 1e6);
        if (!form->isDatabaseOpen()) {
            std::printf("The database did not open.\n");
            return 1;
        }
        form->CloseDBank();
        rawOpenMs.push_back(rawOpen(folder, persons / 2));
    }

    const int proband = benchgen::probandWithAncestors(data, generations);
    if (proband <= 0) {
        std::printf("No proband with %d generations in %d persons.\n", generations, persons);
        return 1;
    }
    const auto expected = benchgen::kekuleAncestors(data, proband, generations);
    int distinct = 0;
    {
        std::vector<int> pns;
        for (const auto& e : expected)
            pns.push_back(e.pn);
        std::sort(pns.begin(), pns.end());
        distinct = int(std::unique(pns.begin(), pns.end()) - pns.begin());
    }
    // The proband counts as the first generation of the computation.
    const int kekGenerations = generations + 1;
    form->OpenDBank();
    int rows = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        form->database().Kekall2(proband, kekGenerations, 1);
        kekMs.push_back(t.nsecsElapsed() / 1e6);
        rows = form->KekTab->recordCount();
    }
    form->CloseDBank();

    // The same service on a database object without a window: what the window does after
    // the computation (repaint, showing the proband) is not part of it. Runs alternate with
    // the raw computation, so a change of machine load falls on both sides alike.
    std::vector<double> svcMs;
    int svcRows = 0;
    {
        familydb::OptionValues noOptions;
        familydb::FamilyDatabase headless;
        headless.setOptions(&noOptions);
        headless.state().DatabaseDir = folder;
        headless.state().LookupDir = folder;
        headless.state().KekTableName = familydb::tables::Kekule;
        QString failures;
        if (!headless.OpenDBank(failures)) {
            std::printf("The database did not open without a window: %s\n", qPrintable(failures));
            return 1;
        }
        int mapRows = 0;
        for (int r = 0; r < repeat; ++r) {
            QElapsedTimer t;
            t.start();
            headless.Kekall2(proband, kekGenerations, 1);
            svcMs.push_back(t.nsecsElapsed() / 1e6);
            svcRows = headless.KekTab->recordCount();
            rawMapMs.push_back(rawKekuleFromMap(folder, proband, kekGenerations, mapRows));
        }
        headless.CloseDBank();
        headless.RemoveWorkTables();
    }
    int rawRows = 0, mapRows = 0;
    for (int r = 0; r < repeat; ++r) {
        rawMapMs.push_back(rawKekuleFromMap(folder, proband, kekGenerations, mapRows));
        rawKekMs.push_back(rawKekule(folder, proband, kekGenerations, rawRows));
    }

    std::printf("\n%-8s %12s %12s %8s  %s\n", "", "layer ms", "raw ms", "ratio", "");
    std::printf("%-8s %12.1f %12.1f %8.2f  opening a database of %d persons\n", "open", best(openMs), best(rawOpenMs),
                best(openMs) / best(rawOpenMs), persons);
    std::printf("%-8s %12.1f %12.1f %8.2f  Kekule table of PN %d: %d numbers, %d persons, %d generations\n", "kekule",
                best(kekMs), best(rawMapMs), best(kekMs) / best(rawMapMs), proband, rows, distinct, generations);
    std::printf("%-8s %12.1f %12.1f %8.2f  the same without a window (the database service alone)\n", "kek-svc",
                best(svcMs), best(rawMapMs), best(svcMs) / best(rawMapMs));
    std::printf("%-8s %12.1f %12.1f %8.2f  raw look-up walk against raw map walk\n", "kek-look", best(rawKekMs),
                best(rawMapMs), best(rawKekMs) / best(rawMapMs));
    if (rows != int(expected.size()) || rawRows != rows || mapRows != rows || svcRows != rows)
        std::printf("MISMATCH: the generator counts %d numbers, raw %d and %d, the program %d\n", int(expected.size()),
                    rawRows, mapRows, rows);
    std::printf("(%d messages)\n", user.messages);
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
    ui::setInteraction(previous);
    return 0;
}

}  // namespace bench_familydb_bench

VORLIND_BENCH_PROGRAM(familydb_bench, bench_familydb_bench::benchMain)
