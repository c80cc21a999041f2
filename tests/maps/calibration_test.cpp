// Calibration of a map net by reference points and its linear solver.

#include "maps/calibration.h"
#include "support/scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

using maps::Complex;
using maps::MapNet;
using maps::TPunkt;

// The right sides are computed from chosen solutions, so each result can be checked against known
// numbers.
TEST(LinearSolver, SolvesComplexSystemsAndSurvivesSingularOnes) {
    maps::LinearSystem s;
    s.Clear();
    // (2+i) x + y = 3 + 2i ; x - i y = 1 - i  -> x = 1 + 0i... chosen solution x = 1, y = 1 + i
    s.A[0][0] = {2, 1};
    s.A[0][1] = {1, 0};
    s.A[1][0] = {1, 0};
    s.A[1][1] = {0, -1};
    // With x = 1 and y = 1 + i the right sides become (2+i) + (1+i) = 3 + 2i and 1 - i(1+i) = 2 -
    // i.
    const Complex x{1, 0}, y{1, 1};
    s.b[0] = maps::ComplexAdd(maps::ComplexMul(s.A[0][0], x), maps::ComplexMul(s.A[0][1], y));
    s.b[1] = maps::ComplexAdd(maps::ComplexMul(s.A[1][0], x), maps::ComplexMul(s.A[1][1], y));
    // Solve takes the number of unknowns and leaves the solution in b, over the right side.
    s.Solve(2);
    EXPECT_NEAR(s.b[0].re, 1, 1e-12);
    EXPECT_NEAR(s.b[0].im, 0, 1e-12);
    EXPECT_NEAR(s.b[1].re, 1, 1e-12);
    EXPECT_NEAR(s.b[1].im, 1, 1e-12);
    // A real 4x4 system against its known solution.
    s.Clear();
    const double a[4][4] = {{4, -2, 1, 0}, {3, 6, -4, 2}, {2, 1, 8, -5}, {1, 0, 2, 7}};
    const double sol[4] = {1, -2, 3, 0.5};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            s.A[i][j] = {a[i][j], 0};
            // The sums build up in b, which therefore has to be zero beforehand; Clear sees to
            // that after the first system. Row 0 gives 4 + 4 + 3 + 0 = 11.
            s.b[i].re += a[i][j] * sol[j];
        }
    }
    s.Solve(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s.b[i].re, sol[i], 1e-9);
    // Dividing by zero gives a large finite value in both parts instead of infinity or NaN, so a
    // zero divisor does not spread NaN through later steps.
    const Complex q = maps::ComplexDiv({1, 0}, {0, 0});
    EXPECT_EQ(q.re, 1e30);
    EXPECT_EQ(q.im, 1e30);
}

// A net like a scanned map's: bent rows, a slightly rotated frame.
MapNet trueNet() {
    // Points 0 to 2 are the upper row at latitude 55 and 3 to 5 the lower row at 47, west to east;
    // a point and the one below it are three indexes apart.
    MapNet net;
    const double lons[3] = {6, 11, 16};
    const int ux[3] = {52, 530, 1012}, uy[3] = {41, 66, 49};
    const int lx[3] = {8, 521, 1049}, ly[3] = {703, 741, 716};
    for (int i = 0; i < 3; ++i) {
        net.p[size_t(i)] = {lons[i], 55, ux[i], uy[i], {}};
        net.p[size_t(i + 3)] = {lons[i], 47, lx[i], ly[i], {}};
    }
    return net;
}

// Takes places to pixels through the given net and shifts each coordinate by at most the noise
// before rounding. count may not exceed the nine places of the table.
QList<TPunkt> referencePoints(const MapNet& net, int count, double noise, unsigned seed) {
    const double places[9][2] = {{6.9, 54.1}, {10.4, 53.6}, {15.2, 54.4}, {7.6, 50.9}, {11.3, 51.2},
                                 {14.1, 50.2}, {6.5, 47.8}, {12.0, 48.1}, {15.6, 47.6}};
    // The fixed seed repeats the same shifts in each run, so the tolerances of the tests can be
    // tight.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    QList<TPunkt> out;
    for (int i = 0; i < count; ++i) {
        const QPoint px = net.GeoToPixel(places[i][0], places[i][1]);
        out << TPunkt{places[i][0], places[i][1], int(std::lround(px.x() + jitter(gen))),
                      int(std::lround(px.y() + jitter(gen))), QStringLiteral("Ort %1").arg(i + 1)};
    }
    return out;
}

// An even grid over 1040 by 720 pixels with the same longitudes and latitudes as trueNet, but
// without its bends and shifted corners; the calibration has to find those.
MapNet startNet() {
    MapNet net = MapNet::plateCarree(1040, 720, 6, 16, 55, 47);
    return net;
}

TEST(Calibration, RecoversAKnownNetFromNoisyReferencePoints) {
    const MapNet truth = trueNet();
    for (int count : {6, 9}) {
        SCOPED_TRACE(count);
        // Six points are exact; nine carry up to 1.5 pixels of noise, which is why the checks
        // below allow more for them.
        const QList<TPunkt> points = referencePoints(truth, count, count == 6 ? 0 : 1.5, 7);
        const maps::CalibrationResult r = maps::Calibrate(points, startNet(), nullptr);
        // Aborted, the end of the iterations without convergence, is still accepted here; only the
        // exact six points must converge.
        ASSERT_NE(r.outcome, maps::CalibrationResult::Outcome::Diverged) << r.message.toStdString();
        ASSERT_NE(r.outcome, maps::CalibrationResult::Outcome::Refused);
        // The computed net sends every reference place to its pixel within the noise, and
        // places between them close to where the true net has them.
        // (The first six fit exactly; a point beyond them is taken up by its slack unknown.)
        for (int i = 0; i < points.size(); ++i) {
            const TPunkt& q = points[i];
            const QPoint px = r.net.GeoToPixel(q.longitude, q.latitude);
            const int tolerance = i < 6 ? 2 : 8;
            EXPECT_LE(std::abs(px.x() - q.X), tolerance) << q.name.toStdString();
            EXPECT_LE(std::abs(px.y() - q.Y), tolerance) << q.name.toStdString();
        }
        // Checks 5 by 4 places inside the net, so a net that fits just the reference points and is
        // bent between them would fail.
        for (double lon = 7; lon <= 15; lon += 2)
            for (double lat = 48; lat <= 54; lat += 2) {
                const QPoint a = r.net.GeoToPixel(lon, lat), b = truth.GeoToPixel(lon, lat);
                EXPECT_LE((a - b).manhattanLength(), count == 6 ? 4 : 16) << lon << "," << lat;
            }
        if (count == 6) {
            EXPECT_EQ(r.outcome, maps::CalibrationResult::Outcome::Converged);
        }
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("%1 Eichpunkte\r\n").arg(count)));
        // One line per iteration computed: r - 1 + 1 when the run ended, 16 after the last.
        EXPECT_EQ(r.history.count("\r\n"),
                  r.outcome == maps::CalibrationResult::Outcome::Aborted ? 16 : r.iterations + 1);
    }
}

TEST(Calibration, PointsOnTheStartNetStopAtOnce) {
    const MapNet start = startNet();
    const maps::CalibrationResult r = maps::Calibrate(referencePoints(start, 7, 0, 1), start, nullptr);
    EXPECT_EQ(r.outcome, maps::CalibrationResult::Outcome::Converged);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_TRUE(r.message.contains("Beendigung nach 0 Iterationen"));
    EXPECT_EQ(r.history, "\r\n   0.0");
}

TEST(Calibration, RefusesTooFewPointsAndSurvivesPointsOnALine) {
    const MapNet start = startNet();
    // Five points are one short of the minimum, so the run is refused before anything is computed.
    const maps::CalibrationResult few = maps::Calibrate(referencePoints(trueNet(), 5, 0, 1), start, nullptr);
    EXPECT_EQ(few.outcome, maps::CalibrationResult::Outcome::Refused);
    EXPECT_TRUE(few.message.contains("6 bis 9 Eichpunkte"));
    // Six places on one parallel: the system is singular.
    QList<TPunkt> line;
    // Longitudes run from 7 to 12 while the latitude stays 51, so nothing tells how the net
    // behaves from north to south.
    for (int i = 0; i < 6; ++i)
        line << TPunkt{7.0 + i, 51, 100 + 150 * i, 300 + 7 * i, {}};
    const maps::CalibrationResult r = maps::Calibrate(line, start, nullptr);
    // How the run ends is left open as long as it does not claim success.
    EXPECT_NE(r.outcome, maps::CalibrationResult::Outcome::Converged);
    if (r.outcome == maps::CalibrationResult::Outcome::Diverged) {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(r.net.p[size_t(i)].X, start.p[size_t(i)].X);  // the net of before the run
    }
    // Whatever the outcome, the pixels must stay within bounds; a huge quotient from the singular
    // system may not reach the net.
    for (const maps::TPunkt& q : r.net.p) {
        EXPECT_LT(std::abs(q.X), 2000000);
        EXPECT_LT(std::abs(q.Y), 2000000);
    }
}

TEST(Calibration, FileAndLog) {
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    // Sends messages to the scripted user. It is declared after user and so is destroyed first.
    testsupport::InteractionGuard guard(user);
    {
        // The inner block closes the file, so that all of it is on disk before it is read.
        QFile f(dir.filePath("Eichpunkte.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "[Init]\r\nn=12\r\n";
        // Covers both ways of writing an angle: "50,5" with a decimal comma is 50.5 and "9:30" in
        // degrees and minutes is 9.5. X is ten times the number, so the third point has 30.
        for (int i = 1; i <= 12; ++i)
            text += QStringLiteral("[Punkt%1]\r\nOrt=Ort%1\r\nlat=50,5\r\nlong=9:30\r\nX=%2\r\nY=7\r\n").arg(i).arg(i * 10).toLatin1();
        f.write(text);
    }
    const QList<TPunkt> points = maps::ReadCalibrationPoints(dir.filePath("Eichpunkte.txt"));
    // The file announces and holds twelve points, but reading stops at nine, the most a
    // calibration takes.
    ASSERT_EQ(points.size(), 9);
    EXPECT_EQ(points[2].name, "Ort3");
    EXPECT_DOUBLE_EQ(points[2].latitude, 50.5);
    EXPECT_DOUBLE_EQ(points[2].longitude, 9.5);
    EXPECT_EQ(points[2].X, 30);

    maps::CalibrationLog log(dir.filePath("BerProt.txt"), dir.path() + "/");
    const QList<TPunkt> ref = referencePoints(trueNet(), 6, 0, 3);
    // The points are written before the run, so their section comes ahead of the iterations.
    log.writePoints(ref);
    const maps::CalibrationResult r = maps::Calibrate(ref, startNet(), &log);
    ASSERT_TRUE(log.finish(r.message));
    QFile f(dir.filePath("BerProt.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.startsWith("Berechnungsprotokoll vom "));
    // The first place, 6.9 and 54.1 degrees, appears in degrees, minutes and seconds: 0.9 * 60 =
    // 54 minutes and 0.1 * 60 = 6.
    EXPECT_TRUE(text.contains("Eichpunkte, Sollwerte:\r\nP[1]  06:54:00  \t54:06:00\t"));
    // Iteration 0 shows the start net before any correction, with its upper left corner at pixel
    // 0, 0.
    EXPECT_TRUE(text.contains("Iteration 0: Netzpunkte:\r\nP[1]  06:00:00  \t55:00:00\t0\t0\r\n"));
    EXPECT_TRUE(text.contains("Iteration 0: Eichpunkte, Fehler:"));
    EXPECT_TRUE(text.trimmed().endsWith(r.message.trimmed().split("\r\n").last()));
    // A log that cannot be written is reported, the run goes on.
    maps::CalibrationLog bad(dir.filePath("no/such/BerProt.txt"), dir.path());
    bad.writePoints(ref);
    EXPECT_FALSE(bad.finish("x"));
    // One message in all: the first log finished without any, and the second reported its failure
    // once, not at each step.
    EXPECT_EQ(user.messages().size(), 1);
}

}  // namespace
