// Reads a 199,692-person GEDCOM file with the import's line reader and, beside it, the same
// file read plainly and split into lines, and prints lines per second of both and the peak
// memory. The file is made as the shared test data's README describes: real/pres2020.ged
// 86 times, every cross-reference @X@ renamed @X_k@ in copy k, one header, one trailer.
//   build/bench/gedcomreader_bench [copies (86)] [--file some.ged]
// The big file is written into a temporary folder and deleted afterwards.
#include "exchange/gedcom/gedcomreader.h"
#include "exchange/gedcom/importcontext.h"
#include "exchange/gedcom/importlog.h"
#include "exchange/gedcom/importoptions.h"
#include "exchange/gedcom/keywords.h"
#include "support/testpaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_gedcomreader_bench {

namespace {

using Clock = std::chrono::steady_clock;

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The README's recipe, streamed: records are read one by one, never the whole file.
bool replicate(const QString& source, int copies, const QString& target) {
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    QList<QByteArray> head;
    QList<QList<QByteArray>> body;  // the records of the source (about 1 MB)
    QList<QByteArray> current;
    bool first = true;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (first && line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
        first = false;
        if (line.startsWith("0 ") && !current.isEmpty()) {
            if (current.first().startsWith("0 HEAD")) head = current;
            else if (!current.first().startsWith("0 TRLR")) body.append(current);
            current.clear();
        }
        current.append(line);
    }
    if (!current.isEmpty() && !current.first().startsWith("0 TRLR")) body.append(current);
    for (const QByteArray& l : head) out.write(l + '\n');
    static const QRegularExpression xref(QStringLiteral("@([^@#\\s][^@]*)@"));
    for (int k = 1; k <= copies; ++k) {
        const QString suffix = QStringLiteral("_%1@").arg(k);
        for (const QList<QByteArray>& record : body) {
            for (const QByteArray& l : record) {
                QString s = QString::fromUtf8(l);
                if (s.contains(u'@')) s.replace(xref, QStringLiteral("@\\1") + suffix);
                out.write(s.toUtf8() + '\n');
            }
        }
    }
    out.write("0 TRLR\n");
    return true;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int copies = 86;
    QString file;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--file") && i + 1 < args.size()) file = args[++i];
        else copies = args[i].toInt();
    }
    QTemporaryDir dir;
    if (file.isEmpty()) {
        const QString source = testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/real/pres2020.ged");
        if (!QFileInfo::exists(source)) {
            std::fprintf(stderr, "missing %s\n", qPrintable(source));
            return 1;
        }
        file = dir.path() + QStringLiteral("/pres2020x%1.ged").arg(copies);
        const auto t0 = Clock::now();
        if (!replicate(source, copies, file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("made %s (%lld bytes) in %.1f s\n", qPrintable(QFileInfo(file).fileName()),
                    static_cast<long long>(QFileInfo(file).size()),
                    std::chrono::duration<double>(Clock::now() - t0).count());
    }
    const long peakBefore = peakKilobytes();

    // The plain read: the file split into lines, nothing else.
    qint64 plainLines = 0;
    auto t0 = Clock::now();
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (!line.isEmpty()) ++plainLines;
        }
    }
    const double plainSeconds = std::chrono::duration<double>(Clock::now() - t0).count();

    // The import's reader: decoding, tags, keywords, skipping, log.
    using namespace exchange::gedcom;
    GedcomImportContext ctx;
    ImportOptions options;
    KeywordTable keywords;
    ImportLog log(ctx, keywords, options);
    log.setImportedFile(file);
    GedcomReader reader(ctx, keywords, log, options);
    reader.setFile(file);
    qint64 delivered = 0;
    int persons = 0;
    t0 = Clock::now();
    if (!reader.startPass(true)) return 1;
    int level = 0, keyword = 0;
    while (reader.ReadGedcomLine(level, keyword)) {
        ++delivered;
        if (level == 0 && keyword == kw::INDI) ++persons;
    }
    const double readerSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const qint64 physical = ctx.lineNumber;
    log.close();

    std::printf("plain read, split into lines: %lld lines in %.2f s = %.0f lines/s\n",
                static_cast<long long>(plainLines), plainSeconds, plainLines / plainSeconds);
    std::printf("GEDCOM reader:                %lld lines (%lld delivered, %d persons, %d log entries) in %.2f s = %.0f lines/s\n",
                static_cast<long long>(physical), static_cast<long long>(delivered), persons, log.count(), readerSeconds,
                physical / readerSeconds);
    std::printf("reader / plain time: %.2f\n", readerSeconds / plainSeconds);
    std::printf("peak memory: %ld KB before reading, %ld KB after (file %lld KB)\n", peakBefore, peakKilobytes(),
                static_cast<long long>(QFileInfo(file).size() / 1024));
    return 0;
}

}  // namespace bench_gedcomreader_bench

VORLIND_BENCH_PROGRAM(gedcomreader_bench, bench_gedcomreader_bench::benchMain)
