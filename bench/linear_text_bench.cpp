// Times the text routines and the ini reader on large inputs and on inputs twice as large
// (processor time, best of several runs), and prints the ratio time(2n)/time(n). A routine that works in one pass shows a ratio of
// about 2; a routine that rescans or shifts its text per mark shows about 4. The removal of
// confidential passages is timed at n and 4n (one pass: about 4; rescanning: about 16).
//   build/bench/linear_text_bench [scale [name]]
// scale (default 1) multiplies every input size, e.g. 0.1 for a quick run; name runs only the
// cases whose title contains it.
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "settings/inifile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <cstdio>
#include <functional>
#include "benchprogram.h"

namespace bench_linear_text_bench {

namespace {

qsizetype sink = 0;  // keeps the results alive
QString only;        // the cases to run (part of their title); all when empty

QString repeated(const QString& unit, qsizetype size) {
    QString s;
    s.reserve(size + unit.size());
    while (s.size() < size) s += unit;
    return s;
}

// Processor seconds of this process for one call: on a busy machine the wall-clock time also
// counts the waits for a processor, which say nothing about the routine.
double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double timeOnce(const std::function<void()>& body) {
    const double start = cpuNow();
    body();
    return cpuNow() - start;
}

// The best of at least three runs (more for short ones): on a shared machine the best run is
// the one least disturbed by other work.
double bestOf(const std::function<void()>& body) {
    double best = timeOnce(body);
    double total = best;
    for (int i = 1; i < 3 || (i < 9 && total < 1.0); ++i) {
        const double t = timeOnce(body);
        best = std::min(best, t);
        total += t;
    }
    return best;
}

// Times the case at n and at factor * n (2 unless told otherwise).
void report(const char* name, qsizetype n, const char* unit,
            const std::function<std::function<void()>(qsizetype)>& make, int factor = 2) {
    if (!QString::fromLatin1(name).contains(only, Qt::CaseInsensitive)) return;
    const double t1 = bestOf(make(n));
    const double t2 = bestOf(make(factor * n));
    std::printf("%-34s n=%9lld %-9s %9.4f s   %dn: %9.4f s   ratio %5.2f\n", name,
                static_cast<long long>(n), unit, t1, factor, t2, t1 > 0 ? t2 / t1 : 0.0);
    std::fflush(stdout);
}

QByteArray iniWithSections(qsizetype count) {
    QByteArray b;
    b.reserve(count * 32);
    for (qsizetype i = 0; i < count; ++i) {
        b += "[Abschnitt" + QByteArray::number(i) + "]\r\n";
        b += "Wert=" + QByteArray::number(i) + "\r\n";
    }
    return b;
}

QByteArray iniWithKeys(qsizetype count) {
    QByteArray b = "[Liste]\r\n";
    b.reserve(count * 24);
    for (qsizetype i = 0; i < count; ++i)
        b += "Eintrag" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    return b;
}

}  // namespace

int benchMain(int argc, char** argv) {
    // Memory freed by one run is kept for the next: otherwise large blocks go back to the
    // system after each run and the next run pays for fresh pages, which varies from run
    // to run and hides the routine's own time.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    if (argc > 2) only = QString::fromLocal8Bit(argv[2]);
    auto scaled = [scale](qsizetype n) { return std::max<qsizetype>(1, qsizetype(n * scale)); };

    report("ini: sections read", scaled(100'000), "sections", [](qsizetype n) {
        const QByteArray bytes = iniWithSections(n);
        return std::function<void()>([bytes] {
            settings::IniFile ini;
            ini.parse(bytes);
            sink += ini.readInteger(QStringLiteral("abschnitt7"), QStringLiteral("wert"), 0);
        });
    });
    report("ini: keys of one section read", scaled(100'000), "keys", [](qsizetype n) {
        const QByteArray bytes = iniWithKeys(n);
        return std::function<void()>([bytes] {
            settings::IniFile ini;
            ini.parse(bytes);
            sink += ini.keys(QStringLiteral("LISTE")).size();
        });
    });
    report("ini: sections written and read", scaled(100'000), "sections", [](qsizetype n) {
        return std::function<void()>([n] {
            settings::IniFile ini;
            for (qsizetype i = 0; i < n; ++i)
                ini.writeInteger(QStringLiteral("S") + QString::number(i), QStringLiteral("K"), int(i));
            for (qsizetype i = 0; i < n; ++i)
                sink += ini.readInteger(QStringLiteral("s") + QString::number(i), QStringLiteral("k"), 0);
        });
    });

    report("CollectSlashTokens \" /A\"", scaled(100'000), "chars", [](qsizetype n) {
        const QString text = repeated(QStringLiteral(" /A"), n);
        return std::function<void()>([text] { sink += CollectSlashTokens(text, true).size(); });
    });
    report("CollectSlashTokens tokens", scaled(100'000), "chars", [](qsizetype n) {
        const QString text = repeated(QStringLiteral("Taufe /KB12/ in /Ort/ "), n);
        return std::function<void()>([text] { sink += CollectSlashTokens(text, true).size(); });
    });
    report("RemoveSlashTokens tokens", scaled(100'000), "chars", [](qsizetype n) {
        const QString text = repeated(QStringLiteral("Taufe /KB12/ in /Ort/ "), n);
        return std::function<void()>([text] { sink += RemoveSlashTokens(text).size(); });
    });
    report("MemoToRtf passages and captions", scaled(100'000), "chars", [](qsizetype n) {
        const QString text = repeated(
            QStringLiteral("Er lebte /*geheim*/ dort.\r\n/\u00B0Das Haus\u00B0/ \r\nNoch */ mehr "), n);
        return std::function<void()>([text] {
            sink += MemoToRtf(text, false, true).size();
            sink += MemoToRtf(text, false, false).size();
        });
    });
    report("RemoveConfidentialParts \"/*a*/ \"", scaled(500'000), "chars", [](qsizetype n) {
        const QString text = repeated(QStringLiteral("/*a*/ "), n);
        return std::function<void()>([text] { sink += settings::RemoveConfidentialParts(text).size(); });
    }, 4);
    report("RemoveConfidentialParts text", scaled(500'000), "chars", [](qsizetype n) {
        const QString text = repeated(QStringLiteral("Er lebte /*geheim*/\r\n dort. Noch */ mehr "), n);
        return std::function<void()>([text] { sink += settings::RemoveConfidentialParts(text).size(); });
    }, 4);
    report("marked passages collect+remove", scaled(200'000), "chars", [](qsizetype n) {
        const QString text = repeated(QStringLiteral("Text \u00A7/markiert/\u00A7\r\nweiter "), n);
        return std::function<void()>([text] {
            sink += CollectMarkedPassages(text, true).size();
            sink += RemoveMarkedPassages(text).size();
        });
    });
    report("RtfToPlainText field codes", scaled(1'000'000), "chars", [](qsizetype n) {
        const QString text = repeated(
            QStringLiteral("\\line {\\field{\\*\\fldinst INCLUDEPICTURE \"C:/Bilder/a.jpg\" \\\\d }"
                           "{\\fldrslt }}\\line {\\i Bild: }Haus\\line "
                           "{\\field{\\*\\fldinst { HYPERLINK  \"http://x.de\" }}{\\fldrslt {\\ul x}}}"
                           "\\par "),
            n);
        return std::function<void()>([text] { sink += RtfToPlainText(text).size(); });
    });
    report("RtfToPlainText links on one line", scaled(1'000'000), "chars", [](qsizetype n) {
        const QString text = repeated(
            QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"C:/Texte/brief.doc\" }}{\\fldrslt {\\ul Brief}}} "),
            n);
        return std::function<void()>([text] { sink += RtfToPlainText(text).size(); });
    });
    report("SimplifyRtf", scaled(1'000'000), "chars", [](qsizetype n) {
        const QString text = repeated(
            QStringLiteral("{\\*\\pntext 1.}\\pard \\fi-200\\li400\\sa120\\fs20\\f1 Text\\line "
                           "{\\*\\xmlopen x}{\\*\\xmlclose}\\pard \\widctlpar Mehr\r\n\r\n"),
            n);
        return std::function<void()>([text] { sink += SimplifyRtf(text).size(); });
    });
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}

}  // namespace bench_linear_text_bench

VORLIND_BENCH_PROGRAM(linear_text_bench, bench_linear_text_bench::benchMain)
