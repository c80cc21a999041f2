// listpages_bench [full generations]
//
// The Kekule list pages of a site over 53 generations: a pedigree complete for the first
// `full generations` (default 17, 2^17 - 1 = 131,071 places and as many persons, with birth
// dates, places and marriages), above one of its top persons a single father line up to
// generation 53, and one pedigree collapse (a woman of generation 10 stands again in
// generation 12), so that implex ranges are written too. Every person has a person page (the
// run's work table is filled), so each entry carries its link.
//
// Prints the Kekule walk and the list pages separately: time, rows, pages and bytes written,
// the files the page frame copied (once per run, so per page the goal is none) and the peak
// memory. Run with QT_QPA_PLATFORM=offscreen.

#include "benchuser.h"
#include "freshaccount.h"

#include "common/dates.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "html/compactentries.h"
#include "html/htmlsite.h"
#include "html/listpages.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siteprepare.h"
#include "html/siterun.h"
#include "html/topancestorpages.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_listpages_bench {

namespace {

long listPagesPeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// PN = Kekule number inside the full pedigree; the father line above PN `top` continues with
// PN full+1, full+2, ... up to generation 53.
benchgen::FamilyData listPagesPedigree(int fullGenerations, int* lineStart) {
    benchgen::FamilyData data;
    const int full = (1 << fullGenerations) - 1;
    const int top = 1 << (fullGenerations - 1);  // the first father of the top generation
    const int line = 53 - fullGenerations;
    *lineStart = full + 1;
    for (int pn = 1; pn <= full + line; ++pn) {
        benchgen::Person p;
        p.pn = pn;
        const int g = pn <= full ? 32 - __builtin_clz(unsigned(pn)) : fullGenerations + (pn - full);
        p.geschl = pn % 2 == 0 || pn > full ? QStringLiteral("m") : QStringLiteral("f");
        if (pn == 1)
            p.geschl = QStringLiteral("m");
        p.fname = QStringLiteral("Stamm%1").arg(pn % 997);
        p.vname = p.geschl == QLatin1String("m") ? QStringLiteral("Hans") : QStringLiteral("Grete");
        const int year = 2000 - 28 * g;
        p.gebDat = QStringLiteral("%1.03.0%2").arg(year, 4, 10, QChar(u'0')).arg(1 + pn % 9);
        p.gebOrt = QStringLiteral("Hamburg");
        p.sterDat = QStringLiteral("%1.11.1%2").arg(year + 60, 4, 10, QChar(u'0')).arg(pn % 9);
        p.punt = QStringLiteral("nein");
        p.generation = g;
        if (pn <= full && 2 * pn + 1 <= full) {
            p.vater = 2 * pn;
            p.mutter = 2 * pn + 1;
        } else if (pn == top) {
            p.vater = full + 1;
        } else if (pn > full && pn < full + line) {
            p.vater = pn + 1;
        }
        data.persons.append(p);
        if (p.vater > 0 && p.mutter > 0) {
            benchgen::Union u;
            u.en = int(data.unions.size()) + 1;
            u.pnm = p.vater;
            u.pnf = p.mutter;
            u.enrM = u.enrF = 1;
            u.v = QStringLiteral("X");
            u.datum = QStringLiteral("01.05.%1").arg(year - 2);
            u.ort = QStringLiteral("Bremen");
            data.unions.append(u);
        }
    }
    // Pedigree collapse: the mother at 2^11 + 1 is the woman of 2^9 + 1 again.
    const int twice = (1 << 9) + 1;
    data.persons[(1 << 11) + 1 - 1].mutter = data.persons[twice - 1].mutter;
    return data;
}

qint64 folderBytes(const QString& folder, int* files) {
    qint64 bytes = 0;
    *files = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        bytes += QFileInfo(it.next()).size();
        ++*files;
    }
    return bytes;
}

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QCoreApplication app(argc, argv);
    const int fullGenerations = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, 20) : 17;
    const QString folder = account.databaseFolder();
    QDir().mkpath(folder);
    int lineStart = 0;
    const benchgen::FamilyData data = listPagesPedigree(fullGenerations, &lineStart);
    benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);
    FreshAccount::createEmptyProgramTables(folder);
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    familydb::OptionValues options;
    options.set(QStringLiteral("mImplex"), true);
    options.set(QStringLiteral("mFrames"), false);
    options.set(QStringLiteral("InOrt"), true);
    familydb::FamilyDatabase database;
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
    std::printf("pedigree: %d full generations, a father line to generation 53, %d persons\n", fullGenerations,
                data.personCount());

    QElapsedTimer t;
    t.start();
    QList<std::pair<double, int>> walk;
    if (!html::CollectKekuleAncestors(database, 1, 53, 1, walk)) {
        std::fprintf(stderr, "the Kekule walk was refused\n");
        return 1;
    }
    QList<html::KekuleRow> rows;
    for (const auto& [kek, pn] : walk)
        rows.append({kek, pn, 0, -1});
    std::printf("Kekule walk: %lld rows, %.2f s\n", static_cast<long long>(rows.size()), t.elapsed() / 1000.0);

    // Every person has a person page.
    html::SiteNumbering numbering(database, false);
    numbering.open();
    {
        db::Table* w = numbering.workTable();
        w->startTransaction();
        for (const benchgen::Person& p : data.persons) {
            w->append();
            w->setValue(familydb::fields::PN, p.pn);
            w->setValue(familydb::fields::Lfd, (p.pn - 1) / 32);
            w->post();
        }
        w->commit();
    }
    const html::SiteLinkTables links = numbering.linkTables();
    const html::SiteFolders folders = html::MakeSiteFolders(account.home.path() + QStringLiteral("/web/"), QStringLiteral("Liste"));
    QDir().mkpath(folders.images);
    html::FrameSettings settings;
    settings.frames = false;
    settings.mode = 1;
    settings.runValue = 1;
    settings.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
    html::PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    html::PersonEntries entries(database, options, links, 1, 1);
    html::CompactEntries compact(database, options, entries, links);
    html::ListPagesRun run{database, options, frame, entries, compact, {}, {}};

    t.restart();
    const html::KekuleListResult list = html::WriteKekuleList(run, rows, true, 1);
    const double listSeconds = t.elapsed() / 1000.0;
    int files = 0;
    const qint64 bytes = folderBytes(folders.html, &files);
    std::printf("Kekule list: %d rows (%d persons), %d pages, %d implex lines, %d files, %.1f MB, %.2f s "
                "(%.1f us a row), %d file copies for %d pages, peak %ld MB\n",
                list.positions, list.persons, list.pages, list.implexLines, files, bytes / 1e6, listSeconds,
                listSeconds * 1e6 / std::max(1, list.positions), frame.copyCount(), list.pages, listPagesPeakMb());

    // The top-ancestor section over the persons of the list.
    const QString tableFolder = account.home.path() + QStringLiteral("/tab/");
    QDir().mkpath(tableFolder);
    const int copiesBefore = frame.copyCount();
    t.restart();
    {
        db::Table k;
        k.setDatabaseName(folder);
        k.setTableName(QStringLiteral("_ListBench.db"));
        db::TableDef def;
        def.add(familydb::fields::PN, db::FieldType::Integer, 0, true)
            .add(familydb::fields::Kek, db::FieldType::Number)
            .add(familydb::fields::Sort, db::FieldType::Alpha, 240);
        def.addIndex(QStringLiteral("PrimaryIndex"), familydb::fields::PN, db::ixPrimary | db::ixUnique);
        k.setDefinitionForCreate(def);
        k.createTable();
        k.open();
        k.startTransaction();
        for (const html::KekuleRow& r : rows) {
            if (r.nro != 0)
                continue;
            k.append();
            k.setValue(familydb::fields::PN, r.pn);
            k.setValue(familydb::fields::Kek, r.kek);
            k.setValue(familydb::fields::Sort, QStringLiteral("Stamm%1 !Hans !").arg(r.pn % 997));
            k.post();
        }
        k.commit();
        const html::TopAncestorPagesResult top = html::WriteTopAncestorPages(run, links, k, tableFolder);
        std::printf("top ancestors: %d persons, %d on index pages, %d list pages, %.2f s, %d file copies\n",
                    top.persons, top.indexed, top.listPages, t.elapsed() / 1000.0, frame.copyCount() - copiesBefore);
    }
    numbering.drop();
    database.CloseDBank();
    return 0;
}

}  // namespace bench_listpages_bench

VORLIND_BENCH_PROGRAM(listpages_bench, bench_listpages_bench::benchMain)
