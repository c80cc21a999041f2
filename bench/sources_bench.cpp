// Source files and source notes.
//  1. An entry near the end of a 20 MB source file: time of the look-up (best of three),
//     the blocks read and the bytes the reader held at most (two blocks of 10,000 bytes).
//  2. A report's source notes: n and 2n notes (footnotes; file entries of ten source files,
//     plain keys with pages, a quarter of the citations repeated) into the note table;
//     time per note and the ratio time(2n)/time(n) (about 2 is linear).
//   build/bench/sources_bench [notes]     (default 5,000)
#include "benchuser.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "common/fileservices.h"
#include "platform/db/table.h"
#include "reports/sources/sourcefile.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include "benchprogram.h"

namespace bench_sources_bench {

namespace {

namespace f = familydb::fields;
namespace opt = reports::options;
using reports::sources::SourceFileReader;

// Seconds on a clock that never runs backwards. Its zero point is arbitrary, so only differences
// between two calls mean anything.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes entries numbered from 1, each a dashed line, a heading that starts with the number in
// brackets, and a body of filler. The folder must exist already; a file that can't be opened ends
// the whole program with status 1.
void writeSourceFile(const QString& path, int entries, int bodyBytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::exit(1);
    const QByteArray body(bodyBytes, 'x');
    for (int i = 1; i <= entries; ++i)
        f.write("---------------\r\n(" + QByteArray::number(i) + ") Eintrag " + QByteArray::number(i) + " Taufe\r\n" + body +
                "\r\n");
}

void largeFile(const QString& dir) {
    const QString docs = dir + QStringLiteral("/docs/");
    QDir().mkpath(docs);
    // An entry takes about 1,048 bytes: 1,000 of body and some 48 of dashes, heading and line
    // ends. The division gives 20,164 entries, roughly 21 million bytes.
    const int entries = 20 * 1024 * 1024 / 1040;
    writeSourceFile(docs + QStringLiteral("Gross.txt"), entries, 1000);
    // Comes after the writing and before the first look-up, so that no file index from an earlier
    // state is used.
    InvalidateFileSearchIndex();
    double best = 1e30;
    int blocks = 0;
    qint64 held = 0;
    // Entry 20,162 of 20,164, so two entries still follow the wanted one.
    const QString wanted = QString::number(entries - 2);
    for (int i = 0; i < 3; ++i) {
        // A new reader for each pass, made before the clock starts, so only opening, finding and
        // closing are timed.
        SourceFileReader reader({docs, dir + QStringLiteral("/")});
        const double t0 = now();
        if (!reader.Open(QStringLiteral("Gross"))) std::exit(1);
        const QString text = reader.FindEntry(wanted, false);
        reader.Close();
        best = std::min(best, now() - t0);
        // The closing bracket is part of the comparison, so a longer number with the same first
        // digits does not pass. A miss ends the program before any figure is printed.
        if (!text.startsWith(QStringLiteral("(") + wanted + QStringLiteral(")"))) {
            std::fprintf(stderr, "entry not found\n");
            std::exit(1);
        }
        blocks = reader.blockCount();
        held = reader.peakBufferBytes();
    }
    std::printf("20 MB source file, entry %s of %d: %.1f ms, %d blocks read, at most %lld bytes held (two blocks: %lld)\n",
                qPrintable(wanted), entries, best * 1e3, blocks, static_cast<long long>(held),
                static_cast<long long>(2 * SourceFileReader::kBlockSize));
}

// Sets up its own source files and source table in `dir`, then answers the seconds spent on the
// citations alone. `counter` receives the number of notes.
double notesRun(const QString& dir, int notes, int& counter) {
    const QString docs = dir + QStringLiteral("/docs/");
    QDir().mkpath(docs);
    for (int k = 0; k < 10; ++k) writeSourceFile(docs + QStringLiteral("KB%1.txt").arg(k), 100, 200);
    InvalidateFileSearchIndex();
    {
        db::Table q;
        q.setDatabaseName(dir);
        q.setTableName(familydb::tables::Quellen);
        q.setDefinitionForCreate(familydb::quellenDef());
        q.createTable();
        q.open();
        db::TransactionGuard t{&q};
        for (int k = 0; k < 500; ++k) {
            q.append();
            q.setValue(f::Abk, QStringLiteral("Q%1").arg(k));
            q.setValue(f::Bedeutung, QStringLiteral("Quelle Nummer %1").arg(k));
            q.post();
        }
        t.commit();
        q.close();
    }
    familydb::OptionValues options;
    options.set(opt::DocEdit, docs);
    options.set(opt::mDOC, true);
    options.set(opt::QuGrp, 1);
    options.set(opt::QTGrp, 1);
    FamilyDatabase database;
    database.state().DatabaseDir = dir + QStringLiteral("/");
    database.state().LookupDir = dir + QStringLiteral("/");
    reports::sources::SourceNotes sn(database, options);
    // Files, table and options are ready by now; starting the note table counts towards the time.
    const double t0 = now();
    sn.StartEndnoteTable();
    qint64 bytes = 0;
    for (int i = 0; i < notes; ++i) {
        // Every fourth citation repeats an earlier one.
        const int j = i % 4 == 3 ? i / 2 : i;
        QString mark;
        // The entry number stays within 1 to 100, the entries written above: j = 1230 asks for
        // entry 24 of KB0.
        if (j % 5 == 0) {
            mark = sn.SourceNote(QStringLiteral("KB%1").arg(j % 10), QString::number(1 + (j / 10) % 100), QString(), false);
        } else {
            // The key is one of the 500 rows stored above. j = 734 and j = 1234 both cite Q234,
            // but with pages 31 and 13.
            mark = sn.SourceNote(QStringLiteral("Q%1").arg(j % 500), QString(), QStringLiteral("/S._%1").arg(j % 37), false);
        }
        bytes += mark.size();
    }
    // Taken before FinishReport, whose work is therefore not in the figure.
    const double t = now() - t0;
    counter = sn.NoteCounter;
    sn.FinishReport();
    // Fails the run if not one citation gave a mark.
    if (bytes == 0) std::exit(1);
    return t;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is no number counts as 0 and is raised to 100.
    const int n = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    QTemporaryDir tmp;
    BenchUser user(true);
    ui::setInteraction(&user);
    largeFile(tmp.path() + QStringLiteral("/large"));
    double times[2] = {0, 0};
    for (int r = 0; r < 2; ++r) {
        const int notes = n * (r + 1);
        double best = 1e30;
        int counter = 0;
        for (int i = 0; i < 3; ++i) {
            // Each pass gets a fresh folder, such as notes5000_0, because notesRun creates its
            // table anew.
            const QString dir = tmp.path() + QStringLiteral("/notes%1_%2").arg(notes).arg(i);
            QDir().mkpath(dir);
            best = std::min(best, notesRun(dir, notes, counter));
        }
        times[r] = best;
        std::printf("%6d citations (%d notes): %.1f ms, %.1f us per citation\n", notes, counter, best * 1e3, best / notes * 1e6);
    }
    // Time growing with the square of the citations would give about 4.
    std::printf("ratio time(2n)/time(n): %.2f (about 2 is linear)\n", times[1] / times[0]);
    // `user` is a local object, so the global pointer to it must be cleared before it goes.
    ui::setInteraction(nullptr);
    return 0;
}

}  // namespace bench_sources_bench

VORLIND_BENCH_PROGRAM(sources_bench, bench_sources_bench::benchMain)
