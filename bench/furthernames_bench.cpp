// Imports one person with 1,000, 10,000 and 100,000 NAME lines (each a further name with its
// type) and prints the import time of each, per name and against the smallest: the removal of
// further names a note holds already must grow with the names, not with their square. A
// second round gives the person a note that names every further name again, as an export
// writes it and a second import reads it; then every name line is checked against the notes.
//   build/bench/furthernames_bench [largest count, default 100000]
#include "benchuser.h"
#include "exchange/gedcom/gedcomimport.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_furthernames_bench {

QByteArray personWithNames(int count, bool withNote) {
    QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Jürgen /Wiśniewski/\n1 SEX M\n";
    for (int i = 1; i <= count; ++i)
        ged += "1 NAME Jerzy" + QByteArray::number(i) + " /Wiśniewski" + QByteArray::number(i) + "/\n2 TYPE aka\n";
    if (withNote) {
        ged += "1 NOTE Weitere Namen";
        for (int i = 1; i <= count; ++i)
            ged += "\n2 CONT Weiterer Name: Jerzy" + QByteArray::number(i) + " Wiśniewski" + QByteArray::number(i) + " (aka)";
        ged += '\n';
    }
    return ged + "0 TRLR\n";
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int benchMain(int argc, char** argv) {
    // The run's own account: the settings and lists of other runs change nothing here.
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 1;
    const QString home = scratch.filePath(QStringLiteral("home"));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    QCoreApplication app(argc, argv);
    const int largest = argc > 1 ? qMax(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    BenchUser user(true);
    ui::setInteraction(&user);
    int run = 0;
    for (const bool withNote : {false, true}) {
        std::printf("%s\n", withNote ? "NAME lines and a note naming each further name again:"
                                     : "NAME lines only:");
        double previous = 0;
        for (int count = 1000; count <= largest; count *= 10) {
            const QString folder = scratch.filePath(QStringLiteral("db%1/").arg(++run));
            QDir().mkpath(folder);
            const QString file = folder + QStringLiteral("namen.ged");
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return 1;
            out.write(personWithNames(count, withNote));
            out.close();
            familydb::OptionValues options;
            familydb::FamilyDatabase database;
            database.state().DatabaseDir = folder;
            database.state().LookupDir = folder;
            database.setOptions(&options);
            database.CreateMainTables(folder);
            QString failures;
            if (!database.OpenDBank(failures)) {
                std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
                return 1;
            }
            exchange::gedcom::GedcomImport import(database, exchange::gedcom::ImportOptions{});
            import.setSourceStem(QStringLiteral("Q"));
            const double start = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            const bool ok = import.GedComImp(file);
            const double seconds = cpuSeconds() - start;
            const qint64 ms = wall.elapsed();
            db::Table* a = database.ATab;
            a->cancelRange();
            a->first();
            const QString memo = a->eof() ? QString() : a->value(familydb::fields::Memo).toString();
            const int furtherLines = int(memo.count(QStringLiteral("Weiterer Name: ")));
            // Ten times the names: about ten times the time when it grows linearly (a little
            // less from 1,000 on, where the run's fixed cost still counts).
            std::printf("  %7d NAME lines: %s, processor %.2f s (wall %.2f s), %.1f µs per name, %s; "
                        "%d further-name lines kept\n",
                        count, ok ? "imported" : "NOT imported", seconds, ms / 1000.0, seconds / count * 1e6,
                        previous > 0 ? qPrintable(QStringLiteral("%1x the time of a tenth of the names")
                                                      .arg(seconds / previous, 0, 'f', 1))
                                     : "first size",
                        furtherLines);
            previous = seconds;
            std::fflush(stdout);
        }
    }
    ui::setInteraction(nullptr);
    return 0;
}

}  // namespace bench_furthernames_bench

VORLIND_BENCH_PROGRAM(furthernames_bench, bench_furthernames_bench::benchMain)
