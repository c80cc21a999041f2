// The family book over a whole generated database.
//
//   build/bench/familybook_bench [persons] [file.rtf]
//       generates a database (default 100,000 persons), takes every person into Menge1
//       through an SQL set file and writes the family book with single persons in their own
//       range and the person register; prints the processor time of each stage (sets,
//       numbering, blocks, register with the closing of the report) and the peak memory.
//       With a file name the book is kept there (the LibreOffice check reads it).
#include "reportbench.h"

#include "lists/familybook/fbgenerator.h"
#include "lists/familybook/fbsettings.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>
#include "benchprogram.h"

namespace bench_familybook_bench {

namespace {

using reportbench::cpuNow;
namespace fb = lists::familybook;
namespace fk = lists::familybook::keys;

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int persons = args.size() > 0 ? std::max(1000, args[0].toInt()) : 100000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 11)) return 1;
    const QString outDir = bench.outputFolder();
    const QString sqlDir = outDir + QStringLiteral("sql/");
    QDir().mkpath(sqlDir);
    {
        QFile sql(sqlDir + fb::FBMenge1);
        if (!sql.open(QIODevice::WriteOnly)) return 1;
        sql.write("SELECT PN FROM \"Ahnen.db\" ORDER BY PN");
    }
    fb::FamilyBookSettings s(bench.folder, Program().ProgramDir);
    s.set(fk::SQLVerz, sqlDir);
    s.places[0] = QStringLiteral("%");
    s.set(fk::genM2, false);
    s.set(fk::genM3, false);
    s.set(fk::Ueberschr, QStringLiteral("Generiert"));
    const QString file = args.size() > 1 ? QFileInfo(args[1]).absoluteFilePath() : outDir + QStringLiteral("Generiert_FBU.rtf");

    reports::ReportOutput out(bench.database, bench.options, bench.user);
    reports::ListAppendices appendices(bench.database, out);
    out.closing.personIndex = [&appendices] { appendices.BuildPersonIndex(); };
    out.closing.releaseTables = [&appendices] { appendices.ReleaseTables(); };
    out.OutputDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    bench.user.nextFile = file;
    out.OpenReportFile(s.text(fk::Ueberschr), fb::ReportKindFamilyBook);
    if (out.OpenReportKind() != fb::ReportKindFamilyBook) return 1;
    lists::ListRun run{bench.database, out, appendices, bench.user, {}};

    // Stage boundaries come from the generator's progress texts.
    const std::pair<const char*, const char*> stages[] = {{"Vorbereitungen Menge1", "sets"},
                                                          {"Nummerierung der Objekte", "numbering"},
                                                          {"Ausgabe der Objekte", "blocks"},
                                                          {"STab wird sortiert", "register"}};
    QString current;
    double since = cpuNow();
    std::printf("%d persons\n", bench.data.personCount());
    auto report = [&](const QString& next) {
        const double now = cpuNow();
        if (!current.isEmpty()) std::printf("  %-10s %8.2f s   peak %ld MB\n", qPrintable(current), now - since, peakKb() / 1024);
        current = next;
        since = now;
    };
    fb::FamilyBookGenerator generator(run, s);
    generator.progress = [&](const QString& text, int) {
        for (const auto& [prefix, name] : stages)
            if (text == QLatin1String(prefix)) report(QString::fromUtf8(name));
    };
    const double start = cpuNow();
    const bool ok = generator.GenerateFamilyBook(s.text(fk::Ueberschr));
    report(QString());
    int shown = 0;
    for (const fb::Block& b : generator.blocks())
        if (b.MN > 0) ++shown;
    std::printf("%s: %d blocks (single persons from %d on), %lld register lines, %.2f s in all, %lld bytes\n", ok ? "written" : "FAILED",
                shown, generator.FamilyBlockCount(), static_cast<long long>(generator.registerLines().size()),
                cpuNow() - start, static_cast<long long>(QFileInfo(file).size()));
    return ok ? 0 : 1;
}

}  // namespace bench_familybook_bench

VORLIND_BENCH_PROGRAM(familybook_bench, bench_familybook_bench::benchMain)
