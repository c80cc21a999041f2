// htmlsite_bench <database folder> <output folder> [--trees[=PN]]
// htmlsite_bench --growth [small] [large] [output folder]
//
// The web site of a database folder: every person of the folder's Ahnen.db in one result
// table (sorted by surname, given name and birth), run type 0 with the default options of
// the export window and of the settings, written into <output folder>/<theme>/. Prints the
// wall and processor time of the run, the files and bytes of the site, the peak memory of the
// process and the table look-ups and SQL statements per person block (over the first 2,000
// visible persons, as the person pages make them).
//
// --growth generates two families (default 25,000 and 100,000 persons, seed 7), writes the
// site of each and prints the ratios of time, files and bytes to the ratio of persons (the
// goal is linear growth), and the look-ups and statements per block of each (the goal is
// constant).
// --notes [persons] generates a family (default 25,000 persons, seed 7) whose persons each cite
// one of 400 sources, and writes its site twice: without and with the numbered source note
// links ("Quellenhinweise", notes as "Anmerkungen / Hyperlinks"); prints both and the ratios.
// VORLIND_SITE_OPTIONS (comma-separated) switches more options on for a look at real files:
// "privacy" (persons born from 1920 on hidden), "onefile" (one person a page), "frames",
// "folding" (long texts foldable, with intermediate headings), "sources" (the persons' sources
// shown and listed in the source list), "relatives" (connected persons with their parents,
// godparents, godchildren, witnesses, marriage memos, partnerships, marriage texts, Kekule
// persons marked, the extended child entries with memo and pictures, partners' life lines).
// --trees adds the proband's tree and table sets (of PN, else of the youngest person of the folder),
// the sets by a table of the proband and his parents and the charts; ",frames" writes the site
// with frames (--trees=PN,frames).
// Run with QT_QPA_PLATFORM=offscreen.

#include "benchuser.h"
#include "html/tfhtml.h"
#include "sitebench.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "html/htmlsettings.h"
#include "html/personentries.h"
#include "html/siterun.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/statementcount.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include "benchprogram.h"

namespace bench_htmlsite_bench {

namespace {

namespace f = familydb::fields;

long peakKilobytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct SiteFacts {
    int persons = 0;
    double seconds = 0;
    double processorSeconds = 0;
    int files = 0;
    qint64 bytes = 0;
    double lookupsPerBlock = 0;
    double statementsPerBlock = 0;
    double transactionsPerBlock = 0;
    double blockMs = 0;
    bool ok = false;
};

SiteFacts writeSite(const QString& folderIn, const QString& outIn, const QString& theme, bool trees = false,
                    int proband = 0, bool framesWanted = false, bool notes = false) {
    SiteFacts facts;
    const QString folder = QDir(folderIn).absolutePath() + u'/';
    const QString out = QDir(outIn).absolutePath() + u'/';
    QDir().mkpath(out);
    BenchUser user(true);
    ui::setInteraction(&user);
    TFEinst einst;
    sitebench::EinstOptions options(einst);
    familydb::FamilyDatabase database;
    db::setStatementCounting(true);
    if (!sitebench::OpenSiteDatabase(database, einst, options, folder))
        return facts;
    const QString resultPath = folder + QStringLiteral("@SiteBench.db");
    facts.persons = sitebench::WriteSiteResultTable(database, resultPath);
    // The options of VORLIND_SITE_OPTIONS that the settings dialog holds: the person blocks
    // measured below read them as well.
    const QStringList more = qEnvironmentVariable("VORLIND_SITE_OPTIONS").split(u',', Qt::SkipEmptyParts);
    if (more.contains(QStringLiteral("privacy"))) {
        einst.setChecked(QStringLiteral("oLeb"), true);
        einst.setText(QStringLiteral("Edit1"), QStringLiteral("1920"));
    }
    if (more.contains(QStringLiteral("folding")))
        einst.setChecked(QStringLiteral("mZwiUeb"), true);
    if (more.contains(QStringLiteral("sources")))
        for (const char* id : {"mDOC", "mQuell", "mQList"})
            einst.setChecked(QString::fromLatin1(id), true);
    if (more.contains(QStringLiteral("relatives"))) {
        for (const char* id : {"mVerbP", "mVPElt", "mPatT", "mPatK", "mTRZ", "mEMemo", "mPart", "mEText", "mKekm", "mPMemo"})
            einst.setChecked(QString::fromLatin1(id), true);
        einst.setItemIndex(QStringLiteral("KindBox"), 5);
        einst.setItemIndex(QStringLiteral("PartBox"), 1);
    }
    // The look-ups of a person block, over persons as the pages take them.
    {
        html::SiteNumbering numbering(database, false);
        numbering.open();
        db::Table k;
        k.setDatabaseName(folder);
        k.setTableName(QFileInfo(resultPath).fileName());
        k.open();
        numbering.numberPersons(k);
        const html::HtmlSettings window = html::DefaultHtmlSettings(QString(), folder);
        const html::SiteOptionSource pageOptions(window, options);
        html::PersonEntries entries(database, pageOptions, numbering.linkTables());
        int blocks = 0;
        QElapsedTimer t;
        t.start();
        const qint64 before = entries.lookups();
        qint64 statements = 0, transactions = 0;
        {
            // As the person pages read: one read over the family tables and the run's own.
            familydb::FamilyReadGuard family(database);
            db::ReadGuard own({&k, numbering.workTable(), numbering.nameTable()});
            for (k.first(); !k.eof() && blocks < 2000; k.next()) {
                const int pn = k.value(f::PN).toInt();
                const qint64 s0 = db::statementCount(), t0 = db::transactionCount();
                if (!entries.PersonBlockHtml(pn).isEmpty()) {
                    ++blocks;
                    statements += db::statementCount() - s0;
                    transactions += db::transactionCount() - t0;
                }
            }
        }
        facts.blockMs = blocks ? double(t.elapsed()) / blocks : 0;
        facts.lookupsPerBlock = blocks ? double(entries.lookups() - before) / blocks : 0;
        facts.statementsPerBlock = blocks ? double(statements) / blocks : 0;
        facts.transactionsPerBlock = blocks ? double(transactions) / blocks : 0;
        k.close();
        numbering.drop();
    }
    html::ThemeBook themes;
    html::SiteRunRequest request = sitebench::defaultSiteRequest(folder, out, theme, resultPath);
    if (notes) {
        request.window.checks[QStringLiteral("mHtmNotes")] = true;
        einst.setChecked(QStringLiteral("mDOC"), true);
        einst.setItemIndex(QStringLiteral("QuGrp"), 3);
    }
    if (trees) {
        for (const char* id : {"mAT2", "mATB", "mNFB", "NFBSatz"})
            request.window.checks[QString::fromLatin1(id)] = true;
        request.window.checks[QStringLiteral("mFrames")] = framesWanted;
        einst.setValue(QStringLiteral("GenCtr"), 16);  // sets of several pages
        db::Table people;
        people.setDatabaseName(folder);
        people.setTableName(familydb::tables::Ahnen);
        people.setReadOnly(true);
        people.open();
        for (people.first(); !people.eof() && proband <= 0; people.next())
            request.currentPN = std::max(request.currentPN, people.value(f::PN).toInt());
        if (proband > 0)
            request.currentPN = proband;
        // The sets by table and the charts: a table of the proband and his parents.
        const QString setTable = folder + QStringLiteral("@SiteBenchSet.db");
        {
            reports::ListWorkTables work(database);
            work.createResultTable(setTable);
            QList<int> pns{request.currentPN};
            if (database.GoToPN(request.currentPN))
                pns << database.ATab->value(f::Vater).toInt() << database.ATab->value(f::Mutter).toInt();
            for (const int pn : pns) {
                if (pn <= 0)
                    continue;
                work.listTable()->append();
                work.listTable()->setValue(f::PN, pn);
                work.listTable()->post();
            }
            work.closeListTable();
        }
        const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
        if (!dot.isEmpty())
            einst.setText(QStringLiteral("Dot_prg"), dot);
        for (const char* id : {"mAT3", "mAB3", "mNFB3", "mAT2graf", "mMigrAT", "mNF2graf", "mALgraf", "mAT3graf"})
            request.window.checks[QString::fromLatin1(id)] = true;
        for (const char* id : {"ATbaumTab", "NFbaumTab", "ALgrafTab", "ATgrafTab"})
            request.window.texts[QString::fromLatin1(id)] = setTable;
    }
    if (more.contains(QStringLiteral("onefile")))
        request.window.checks[QStringLiteral("m1PersFile")] = true;
    if (more.contains(QStringLiteral("frames")))
        request.window.checks[QStringLiteral("mFrames")] = true;
    if (more.contains(QStringLiteral("folding")))
        request.window.checks[QStringLiteral("mTxteinaus")] = true;
    // The statements and transactions of each family of pages the run announces.
    struct Phase {
        QString name;
        qint64 statements = 0, transactions = 0;
    };
    QList<Phase> phases;
    qint64 phaseStatements = db::statementCount(), phaseTransactions = db::transactionCount();
    const auto closePhase = [&](const QString& next) {
        if (!phases.isEmpty()) {
            phases.last().statements += db::statementCount() - phaseStatements;
            phases.last().transactions += db::transactionCount() - phaseTransactions;
        }
        phaseStatements = db::statementCount();
        phaseTransactions = db::transactionCount();
        if (phases.isEmpty() || phases.last().name != next)
            phases.append({next});
    };
    closePhase(QStringLiteral("Start"));
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processorStart = std::clock();
    html::SiteRun site(database, DialogSiteSettings(einst), themes);
    site.onStatus = [&closePhase](const QString& text, int) { closePhase(text); };
    const html::SiteRunResult r = site.Start(request);
    closePhase(QString());
    facts.seconds = timer.elapsed() / 1000.0;
    facts.processorSeconds = double(std::clock() - processorStart) / CLOCKS_PER_SEC;
    facts.ok = r.outcome == html::SiteRunResult::Outcome::Written;
    QDirIterator it(out + theme, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++facts.files;
        facts.bytes += it.fileInfo().size();
    }
    QFile::remove(resultPath);
    database.CloseDBank();
    std::printf("%d persons: %.1f s (processor %.1f s), %d files, %lld bytes, %.2f ms, %.1f look-ups, %.1f statements "
                "(goal <= 20) and %.2f transactions per person block%s\n",
                facts.persons, facts.seconds, facts.processorSeconds, facts.files, static_cast<long long>(facts.bytes), facts.blockMs,
                facts.lookupsPerBlock, facts.statementsPerBlock, facts.transactionsPerBlock,
                facts.ok ? "" : " (run refused)");
    std::printf("  statements and transactions of the run by the step it announced:\n");
    for (const Phase& p : phases)
        if (!p.name.isEmpty() && p.statements > 0)
            std::printf("    %-50s %10lld statements %9lld transactions\n", qPrintable(p.name),
                        static_cast<long long>(p.statements), static_cast<long long>(p.transactions));
    for (const QString& l : r.logLines())
        std::printf("  %s\n", qPrintable(l));
    return facts;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--growth")) {
        const int small = args.size() > 1 ? args[1].toInt() : 25000;
        const int large = args.size() > 2 ? args[2].toInt() : 100000;
        QTemporaryDir tmp;
        const QString out = args.size() > 3 ? args[3] : tmp.path() + QStringLiteral("/web");
        SiteFacts facts[2];
        int i = 0;
        for (int n : {small, large}) {
            const QString folder = tmp.path() + QStringLiteral("/db%1/").arg(n);
            QDir().mkpath(folder);
            benchgen::writeFamilyDatabase(folder, benchgen::generateFamily(n, 7), benchgen::WriteMode::RawSqlite);
            facts[i++] = writeSite(folder, out, QStringLiteral("Site%1").arg(n));
            std::printf("  peak memory so far %ld kB\n", peakKilobytes());
        }
        const double persons = double(facts[1].persons) / std::max(1, facts[0].persons);
        std::printf("growth x%.2f persons: time x%.2f, files x%.2f, bytes x%.2f; look-ups per block %.1f -> %.1f, "
                    "statements per block %.1f -> %.1f\n",
                    persons, facts[1].seconds / std::max(0.001, facts[0].seconds),
                    double(facts[1].files) / std::max(1, facts[0].files),
                    double(facts[1].bytes) / std::max<qint64>(1, facts[0].bytes), facts[0].lookupsPerBlock,
                    facts[1].lookupsPerBlock, facts[0].statementsPerBlock, facts[1].statementsPerBlock);
        return facts[0].ok && facts[1].ok ? 0 : 1;
    }
    if (args.value(0) == QLatin1String("--notes")) {
        const int n = args.size() > 1 ? args[1].toInt() : 25000;
        QTemporaryDir tmp;
        const QString folder = tmp.path() + QStringLiteral("/db/");
        QDir().mkpath(folder);
        benchgen::writeFamilyDatabase(folder, benchgen::generateFamily(n, 7), benchgen::WriteMode::RawSqlite);
        {
            // Every person cites one of 400 sources (the pages then hold many repeated keys).
            db::Table people;
            people.setDatabaseName(folder);
            people.setTableName(familydb::tables::Ahnen);
            people.open();
            db::TransactionGuard tx({&people});
            for (people.first(); !people.eof(); people.next()) {
                people.edit();
                people.setValue(f::Quellen,
                                QStringLiteral("$ Q%1").arg(people.value(f::PN).toInt() % 400, 3, 10, QChar(u'0')));
                people.post();
            }
            tx.commit();
        }
        const QString out = tmp.path() + QStringLiteral("/web");
        const SiteFacts without = writeSite(folder, out, QStringLiteral("Ohne"));
        const SiteFacts with = writeSite(folder, out, QStringLiteral("Mit"), false, 0, false, true);
        int textPages = 0;
        QDirIterator it(out + QStringLiteral("/Mit/html"), {QStringLiteral("t*.htm")}, QDir::Files);
        while (it.hasNext()) {
            it.next();
            ++textPages;
        }
        std::printf("note links: time x%.2f, files %+d (%d source text pages), bytes x%.2f; peak memory %ld kB\n",
                    with.seconds / std::max(0.001, without.seconds), with.files - without.files, textPages,
                    double(with.bytes) / std::max<qint64>(1, without.bytes), peakKilobytes());
        return without.ok && with.ok ? 0 : 1;
    }
    const bool trees = args.size() == 3 && args[2].startsWith(QLatin1String("--trees"));
    if (args.size() != 2 && !trees) {
        std::fprintf(stderr, "usage: htmlsite_bench <database folder> <output folder> [--trees[=PN][,frames]]\n"
                             "       htmlsite_bench --growth [small] [large] [output folder]\n"
                             "       htmlsite_bench --notes [persons]\n");
        return 2;
    }
    const SiteFacts facts =
        writeSite(args[0], args[1], QStringLiteral("Site"), trees, trees ? args[2].section(u'=', 1).section(u',', 0, 0).toInt() : 0,
                  trees && args[2].endsWith(QLatin1String(",frames")));
    std::printf("peak memory %ld kB\n", peakKilobytes());
    return facts.ok ? 0 : 1;
}

}  // namespace bench_htmlsite_bench

VORLIND_BENCH_PROGRAM(htmlsite_bench, bench_htmlsite_bench::benchMain)
