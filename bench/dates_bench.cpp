// Parses, values and words one million mixed qualified dates and prints the rates.
//   build/bench/dates_bench [count]
#include "common/datevalue.h"
#include "common/dates.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <vector>
#include "benchprogram.h"

namespace bench_dates_bench {

namespace {

struct Sample {
    QString stored;     // as the person table holds it
    QString qualifier;
};

// The fixed seed gives every run with the same count the same samples, so rates and checksums can
// be compared between runs.
std::vector<Sample> makeSamples(int count) {
    QRandomGenerator rng(1850);
    // The draw below uses the literal 21, the number of entries here; a longer or shorter list
    // needs that number changed with it.
    static const char* const qualifiers[] = {"", " ", "c", "v", "n", "<", ">", "u", "?", "e",
                                             "s", "g", "l", "r", "x", "f", "p", "m", "h", "!", "K"};
    std::vector<Sample> samples;
    samples.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Year, month and day are drawn even when the chosen case drops them, so changing the text
        // a case builds leaves the later samples as they were. Days stop at 28, which exists in
        // every month.
        const int year = 1500 + int(rng.bounded(525));
        const int month = 1 + int(rng.bounded(12));
        const int day = 1 + int(rng.bounded(28));
        QString stored;
        // One sample in ten on average falls to each numbered case, the other seven to the full
        // date. Year 1850, month 3, day 7 gives "1850", "1850.03.", an empty text or "1850.03.07".
        switch (rng.bounded(10)) {
        case 0: stored = QString::number(year); break;  // bare year
        case 1: stored = QStringLiteral("%1.%2.").arg(year).arg(month, 2, 10, QLatin1Char('0')); break;
        case 2: stored = QString(); break;  // empty
        default:
            stored = QStringLiteral("%1.%2.%3")
                         .arg(year)
                         .arg(month, 2, 10, QLatin1Char('0'))
                         .arg(day, 2, 10, QLatin1Char('0'));
        }
        samples.push_back({stored, QString::fromLatin1(qualifiers[rng.bounded(21)])});
    }
    return samples;
}

// Calls the body once and divides the caller's count by the elapsed time; the body's own
// iterations are not counted. 1,000,000 in 0.5 s prints 2,000,000 dates/s.
template <typename F>
double run(const char* name, int count, F&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-40s %8.3f s  %12.0f dates/s\n", name, seconds, count / seconds);
    return seconds;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An argument that is not a number becomes 0, which leaves the loops below without work.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    const std::vector<Sample> samples = makeSamples(count);
    std::vector<QString> display(samples.size());
    // Both sums take in results from the timed steps and are printed at the end, so the compiler
    // cannot drop the calls as unused.
    double checksum = 0.0;
    qsizetype textLength = 0;

    // Filled outside run(), so the steps that read these texts are not charged for the conversion.
    for (size_t i = 0; i < samples.size(); ++i)  // the texts the later steps read
        display[i] = DateKeyToDisplay(samples[i].stored);
    run("stored -> display form", count, [&] {
        for (const Sample& s : samples)
            textLength += DateKeyToDisplay(s.stored).size();
    });
    run("validity of the display form", count, [&] {
        for (const QString& d : display)
            checksum += IsValidDateText(d) ? 1 : 0;
    });
    run("value (ParseDateValue)", count, [&] {
        for (size_t i = 0; i < samples.size(); ++i) {
            const DateValue v = ParseDateValue(display[i], samples[i].qualifier);
            checksum += v.Value + v.Kind;
        }
    });
    run("date field and its years", count, [&] {
        for (size_t i = 0; i < samples.size(); ++i) {
            const DateField f = MakeDateField(display[i], samples[i].qualifier, QString());
            checksum += DateFieldToYears(f.DateText) + f.Kind;
        }
    });
    run("wording (FormatQualifiedDate)", count, [&] {
        for (size_t i = 0; i < samples.size(); ++i)
            textLength += FormatQualifiedDate(display[i], samples[i].qualifier, true, false,
                                              QStringLiteral("v.Chr."))
                              .size();
    });
    run("first or second date, worded", count, [&] {
        // Each date is paired with its successor, which makes one call fewer than there are
        // samples. Writing i + 1 on the left keeps an empty list from wrapping size() - 1 around.
        for (size_t i = 0; i + 1 < samples.size(); i += 1) {
            int which = 0;
            textLength += FirstOrSecondDateText(display[i], samples[i].qualifier, display[i + 1],
                                                samples[i + 1].qualifier, true, false, QString(), &which)
                              .size();
        }
    });
    // Starts again from the stored form, so conversion, value and wording are timed in one pass;
    // only this time feeds the closing rate.
    const double total = run("all steps together", count, [&] {
        for (size_t i = 0; i < samples.size(); ++i) {
            const QString d = DateKeyToDisplay(samples[i].stored);
            const DateValue v = ParseDateValue(d, samples[i].qualifier);
            textLength += FormatQualifiedDate(d, samples[i].qualifier, true, false, QString()).size();
            checksum += v.Value;
        }
    });
    std::printf("parse + value + word: %.0f qualified dates per second (checksum %.1f, %lld chars)\n",
                count / total, checksum, static_cast<long long>(textLength));
    return 0;
}

}  // namespace bench_dates_bench

VORLIND_BENCH_PROGRAM(dates_bench, bench_dates_bench::benchMain)
