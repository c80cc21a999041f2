// lookup_bench [N] [--names M] [--seed S]
//
//   typeahead  the type-ahead of the given-name edit: M given names (default 50,000) in
//              VNamen.db, and names typed letter by letter; each keystroke runs the
//              completion on the lookup table. Printed: mean and worst time per keystroke
//              (goal: under 5 ms), beside a plain sorted-list binary search of the same
//              prefixes (the floor).
//   unused     the unused-entry scan for sources over a generated family database of N
//              persons (default 100,000) and a source table of the generator's keys: the
//              used keys collected from every person, marriage, life phase and lookup table,
//              then the table walked. Printed beside reading the same texts with no parsing.

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/schema.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/germanwords.h"
#include "lookup/lookupmaintenance.h"
#include "lookup/lookuptables.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include "benchprogram.h"

namespace bench_lookup_bench {

namespace {

namespace f = familydb::fields;

QString makeName(std::mt19937_64& rng, const QStringList& stems) {
    static const char* endings[] = {"", "a", "e", "ine", "ette", "hild", "mund", "bert", "rich", "wald", "gard", "o"};
    const QString stem = stems.at(int(rng() % stems.size()));
    return (stem + QString::fromLatin1(endings[rng() % 12])).left(20);
}

}  // namespace

int benchMain(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int persons = 100000;
    int nameCount = 50000;
    quint64 seed = 7;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--names") && i + 1 < args.size())
            nameCount = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else
            persons = args[i].toInt();
    }
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');

    // ---- type-ahead on given names
    std::mt19937_64 rng(seed);
    QStringList stems = benchgen::words::maleGivenNames() + benchgen::words::femaleGivenNames();
    db::Table names;
    names.setDatabaseName(folder);
    names.setTableName(familydb::tables::VNamen);
    names.setDefinitionForCreate(familydb::vNamenDef());
    names.createTable();
    names.open();
    QStringList sorted;
    {
        // Distinct names: a stem with an ending, numbered once the combinations run out.
        QSet<QString> seen;
        int serial = 0;
        while (seen.size() < nameCount) {
            QString n = makeName(rng, stems);
            if (seen.contains(n))
                n = (n.left(14) + QString::number(++serial)).left(20);
            seen.insert(n);
        }
        sorted = QStringList(seen.begin(), seen.end());
        db::TransactionGuard tx({&names});
        for (const QString& n : sorted) {
            names.append();
            names.setValue(f::Vorlage, n);
            names.setValue(f::Vorzug, n);
            names.setValue(f::Art, QStringLiteral("u"));
            names.post();
        }
        tx.commit();
    }
    std::sort(sorted.begin(), sorted.end());
    names.close();
    names.open();

    QStringList typed;
    for (int i = 0; i < 400; ++i)
        typed << makeName(rng, stems);
    const QString delims = QStringLiteral(" \u00B0");
    QElapsedTimer timer;
    qint64 worstNs = 0, totalNs = 0;
    int keystrokes = 0;
    for (const QString& name : typed) {
        QString text;
        for (QChar c : name) {
            text += c;
            timer.start();
            const lookup::Completion r = lookup::CompleteFromLookup(names, text, int(text.size()), delims);
            const qint64 ns = timer.nsecsElapsed();
            text = r.text.left(r.caret);  // the user types on after the caret
            worstNs = std::max(worstNs, ns);
            totalNs += ns;
            ++keystrokes;
        }
    }
    qint64 floorNs = 0;
    for (const QString& name : typed) {
        for (int len = 1; len <= name.size(); ++len) {
            timer.start();
            const QString prefix = name.left(len);
            auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix);
            volatile bool hit = it != sorted.end() && it->startsWith(prefix, Qt::CaseInsensitive);
            (void)hit;
            floorNs += timer.nsecsElapsed();
        }
    }
    std::printf("typeahead: %d given names, %d keystrokes: mean %.3f ms, worst %.3f ms per keystroke "
                "(goal < 5 ms); sorted-list floor %.4f ms; ratio %.1f\n",
                names.recordCount(), keystrokes, totalNs / 1e6 / keystrokes, worstNs / 1e6,
                floorNs / 1e6 / keystrokes, double(totalNs) / std::max<qint64>(1, floorNs));
    names.close();

    // ---- the unused-entry scan for sources
    const QString DatabaseDir = folder + QStringLiteral("db/");
    const QString LookupDir = folder + QStringLiteral("lookup/");
    QDir().mkpath(DatabaseDir);
    QDir().mkpath(LookupDir);
    const benchgen::FamilyData data = benchgen::generateFamily(persons, seed);
    benchgen::writeFamilyDatabase(DatabaseDir, data, benchgen::WriteMode::RawSqlite);
    db::Table sources;
    sources.setDatabaseName(LookupDir);
    sources.setTableName(familydb::tables::Quellen);
    sources.setDefinitionForCreate(familydb::quellenDef());
    sources.createTable();
    sources.open();
    {
        db::TransactionGuard tx({&sources});
        QStringList keys = benchgen::words::sourceKeys();
        keys << QStringLiteral("Unbenutzt1") << QStringLiteral("Unbenutzt2");
        for (const QString& k : keys) {
            sources.append();
            sources.setValue(f::Abk, k);
            sources.setValue(f::Bedeutung, QStringLiteral("Quelle ") + k);
            try {
                sources.post();
            } catch (const db::DbError&) {
                sources.cancel();
            }
        }
        tx.commit();
    }
    FamilyDatabase database;
    database.state().DatabaseDir = DatabaseDir;
    database.state().LookupDir = LookupDir;
    timer.start();
    const QStringList used = lookup::CollectUsedEntries(database, lookup::KindSources);
    const QStringList unused = lookup::FindUnusedEntries(sources, used, false);
    const qint64 scanMs = timer.elapsed();
    // The floor: the same person texts read with no parsing.
    timer.start();
    qint64 chars = 0;
    for (const QString& name : {familydb::tables::Ahnen, familydb::tables::Ehen, familydb::tables::LebPhasen}) {
        db::Table t;
        t.setDatabaseName(DatabaseDir);
        t.setTableName(name);
        t.open();
        db::ReadGuard read({&t});
        for (t.first(); !t.eof(); t.next()) {
            if (t.hasField(f::Quellen))
                chars += t.value(f::Quellen).toString().size();
            chars += t.value(f::Memo).toString().size();
        }
    }
    const qint64 readMs = timer.elapsed();
    std::printf("unused sources: %d persons, %d source keys, %d used keys, %d unused: scan %lld ms; "
                "plain read of the texts %lld ms (%lld chars); ratio %.1f\n",
                persons, sources.recordCount(), int(used.size()), int(unused.size()), scanMs, readMs, chars,
                double(scanMs) / std::max<qint64>(1, readMs));
    return 0;
}

}  // namespace bench_lookup_bench

VORLIND_BENCH_PROGRAM(lookup_bench, bench_lookup_bench::benchMain)
