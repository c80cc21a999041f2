// Writes the marriage, partner and children blocks of the men of 1,000 families of a
// generated database into one report, once for every children layout of the settings
// ("kurz", "mit Ehen", "erweitert", "+ Personen-Memo", "+ Memo-Bilder", each "übersichtlich"
// and "fließend"), with witnesses, godparents and memos on. Prints the processor time per
// entry, the table look-ups per entry (privacy filter, places, Kekule numbers, list tables,
// source keys) and how often the children table was filled against the number of marriages
// walked: the children lists are filled once per marriage, never once per line.
//   build/bench/marriageblocks_bench [families]     (default 1,000)
#include "reportbench.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourceoptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include "benchprogram.h"

namespace bench_marriageblocks_bench {

namespace {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
using reportbench::cpuNow;

struct Layout {
    int kindBox;
    int layoutGrp;
    const char* name;
};

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int families = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(std::max(20000, families * 8), 7)) return 1;
    const benchgen::FamilyData& data = bench.data;
    familydb::OptionValues& options = bench.options;
    FamilyDatabase& database = bench.database;
    BenchUser& user = bench.user;

    // The men of the first families: couples marked "X" with both partners known.
    QList<int> men;
    for (const benchgen::Union& u : data.unions) {
        if (u.v.trimmed().toUpper() == QLatin1String("X") && u.pnm > 0 && u.pnf > 0 && !men.contains(u.pnm))
            men << u.pnm;
        if (men.size() >= families) break;
    }

    for (const QString& id : {opt::mTU, opt::mAlter, mopt::mEmit, mopt::mPElt, mopt::mPatF, mopt::mPMemo, opt::mPatT,
                              opt::mTRZ, opt::mZwiUeb, opt::mBild, opt::mQuell})
        options.set(id, true);
    options.set(mopt::PartBox, 1);
    const Layout layouts[] = {{1, 0, "kurz, übersichtlich"},    {1, 1, "kurz, fließend"},
                              {2, 0, "mit Ehen, übersichtlich"}, {2, 1, "mit Ehen, fließend"},
                              {3, 0, "erweitert"},               {4, 0, "+ Personen-Memo"},
                              {5, 0, "+ Memo-Bilder"}};
    std::printf("%d families (men with a marriage marked X), %d persons in the database\n", int(men.size()),
                data.personCount());
    for (const Layout& l : layouts) {
        options.set(mopt::KindBox, l.kindBox);
        options.set(mopt::LayoutGrp, l.layoutGrp);
        const QString outDir = bench.outputFolder();
        reports::ReportOutput out(database, options, user);
        out.OutputDir = outDir;
        user.nextFile = outDir + QStringLiteral("Ehen_ALS.rtf");
        out.OpenReportFile(QStringLiteral("Ehen"), 4);
        const int startPN = out.StartList(QStringLiteral("Ehen"), false, false);
        reports::phrases::PhraseContext ctx(database, out.options(), &out);
        qint64 marriages = 0;
        qint64 bytes = 0;
        const qint64 fillsBefore = reports::entries::ChildrenListFills();
        const qint64 lookupsBefore = ctx.tableLookups();
        const double start = cpuNow();
        for (int pn : men) {
            if (!ctx.SetPerson(pn)) continue;
            const int count = reports::sources::CountXMarriages(ctx, QStringLiteral("m"));
            marriages += count;
            QString entry = reports::entries::MarriageBlock(ctx, pn, count, QStringLiteral("m"), 1, nullptr);
            entry += reports::entries::MarriageNotesBlock(ctx, pn, nullptr);
            entry += reports::entries::PartnerAndChildrenBlock(ctx, pn, QStringLiteral("m"), count, false, 1, nullptr);
            bytes += entry.size();
            out.writeLine(entry);
        }
        const double seconds = cpuNow() - start;
        const qint64 fills = reports::entries::ChildrenListFills() - fillsBefore;
        const double lookups = double(ctx.tableLookups() - lookupsBefore) / double(std::max<qsizetype>(1, men.size()));
        out.FinishList(startPN, true, false);
        std::printf("%-26s %8.1f us/entry  %6.1f table look-ups/entry  %6lld marriages  %6lld children-table fills  "
                    "%.2f fills/marriage  %lld chars\n",
                    l.name, seconds / std::max<qsizetype>(1, men.size()) * 1e6, lookups, static_cast<long long>(marriages),
                    static_cast<long long>(fills), marriages ? double(fills) / double(marriages) : 0.0,
                    static_cast<long long>(bytes));
    }
    return 0;
}

}  // namespace bench_marriageblocks_bench

VORLIND_BENCH_PROGRAM(marriageblocks_bench, bench_marriageblocks_bench::benchMain)
