/*
 * Fits a map net to reference points by repeatedly solving a linear system. The points can be read
 * from an ini file; Calibrate compares the pixels the net predicts with the given ones, measures
 * how each net point influences them, and moves the net by a damped solution until the error
 * vanishes, stops shrinking, explodes or the rounds run out. LinearSystem is cleared before each
 * use, since solving overwrites it. Calibrate adds only nets and deviations to the log; writing
 * the target points, and calling finish to produce the file, is left to the caller.
 */
#include "maps/calibration.h"
#include "common/safefilewriter.h"

#include "common/coordinates.h"
#include "common/dates.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "settings/inifile.h"

#include <QStringConverter>
#include <cmath>

namespace maps {

Complex ComplexAdd(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex ComplexSub(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
Complex ComplexMul(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// Multiplies by the conjugate of d and divides by its squared modulus: (1 + 2i) / (1 + i) has q =
// 2 and gives 1.5 + 0.5i.
Complex ComplexDiv(Complex a, Complex d) {
    const double q = d.re * d.re + d.im * d.im;
    if (q <= 1e-30)
        return {1e30, 1e30};
    return {(a.re * d.re + a.im * d.im) / q, (a.im * d.re - a.re * d.im) / q};
}

namespace {
// The squared modulus orders numbers like the modulus itself and saves the root.
double norm2(Complex c) { return c.re * c.re + c.im * c.im; }
bool isZero(Complex c) { return c.re == 0 && c.im == 0; }
}  // namespace

void LinearSystem::Clear() {
    // Resets the full 20 x 20 field and the identity order in perm. Solve changes all three
    // arrays, so it must not run twice on the same contents.
    for (int i = 0; i < Size; ++i) {
        for (int j = 0; j < Size; ++j)
            A[i][j] = {};
        b[i] = {};
        perm[i] = i;
    }
}

void LinearSystem::Solve(int m) {
    m = std::clamp(m, 0, Size);
    // Forward elimination: the pivot of the largest diagonal goes to the last open position.
    for (int j = m - 1; j >= 1; --j) {
        // Only diagonal elements compete, and the swap touches perm alone: row and column change
        // place together while A and b keep their positions, so b[i] remains the value of unknown
        // i.
        int best = 0;
        for (int p = 1; p <= j; ++p)
            if (norm2(A[perm[p]][perm[p]]) > norm2(A[perm[best]][perm[best]]))
                best = p;
        std::swap(perm[best], perm[j]);
        const int k = perm[j];
        // Removes unknown k from the rows still open. With A = {2, 1; 1, 4} and b = {4, 9} the
        // pivot is 4, f = 0.25, and row 0 becomes 1.75 x = 1.75.
        for (int q = 0; q < j; ++q) {
            const int i = perm[q];
            if (isZero(A[i][k]))
                continue;
            const Complex f = ComplexDiv(A[i][k], A[k][k]);
            b[i] = ComplexSub(b[i], ComplexMul(f, b[k]));
            // Column k is not set to zero, as nothing reads it again: the later steps use only
            // columns at positions before the row's own.
            for (int s = 0; s < j; ++s) {
                const int l = perm[s];
                A[i][l] = ComplexSub(A[i][l], ComplexMul(f, A[k][l]));
            }
        }
    }
    // Back substitution in position order.
    for (int t = 0; t < m; ++t) {
        const int i = perm[t];
        if (isZero(A[i][i]))
            continue;
        // The b values at earlier positions are already solutions, which is why t must rise. In
        // the example above x = 1 comes first, then (9 - 1 * 1) / 4 = 2.
        Complex sum = b[i];
        for (int s = 0; s < t; ++s)
            sum = ComplexSub(sum, ComplexMul(A[i][perm[s]], b[perm[s]]));
        b[i] = ComplexDiv(sum, A[i][i]);
    }
}

QList<TPunkt> ReadCalibrationPoints(const QString& path) {
    const settings::IniFile ini(path);
    int n = ini.readInteger(QStringLiteral("Init"), QStringLiteral("n"), 6);
    // At most nine points keep the 2n unknowns of Calibrate, 18, within LinearSystem::Size. A
    // missing "n" counts as 6.
    n = std::clamp(n, 0, 9);
    QList<TPunkt> points;
    for (int i = 1; i <= n; ++i) {
        const QString s = QStringLiteral("Punkt") + QString::number(i);
        TPunkt q;
        q.name = ini.readString(s, QStringLiteral("Ort"), QStringLiteral("??"));
        // The default covers both a missing key and a text that is no valid angle, so a point is
        // kept in the list either way.
        if (!TryParseDegrees(FixDecimalSeparator(ini.readString(s, QStringLiteral("lat"), QStringLiteral("50"))), q.latitude))
            q.latitude = 50;
        if (!TryParseDegrees(FixDecimalSeparator(ini.readString(s, QStringLiteral("long"), QStringLiteral("9"))), q.longitude))
            q.longitude = 9;
        q.X = ini.readInteger(s, QStringLiteral("X"), 200);
        q.Y = ini.readInteger(s, QStringLiteral("Y"), 300);
        points << q;
    }
    return points;
}

CalibrationLog::CalibrationLog(const QString& path, const QString& mapsFolder) : path_(path), folder_(mapsFolder) {}

void CalibrationLog::open() {
    // The heading is written once, before the first block; opened_ also tells finish whether there
    // is anything to write.
    if (opened_)
        return;
    opened_ = true;
    lines_ << QStringLiteral("Berechnungsprotokoll vom ") + TodayText() + QStringLiteral(" (im Verzeichnis ") + folder_ +
                  QStringLiteral("):")
           << QString();
}

namespace {
QString pointLine(int k, double lon, double lat, int x, int y) {
    return QStringLiteral("P[%1]  ").arg(k) + FormatDegrees(lon) + QStringLiteral("  \t") + FormatDegrees(lat) +
           u'\t' + QString::number(x) + u'\t' + QString::number(y);
}
}  // namespace

void CalibrationLog::writePoints(const QList<TPunkt>& points) {
    open();
    lines_ << QStringLiteral("Eichpunkte, Sollwerte:");
    for (int k = 0; k < points.size(); ++k)
        lines_ << pointLine(k + 1, points[k].longitude, points[k].latitude, points[k].X, points[k].Y);
    lines_ << QString();
}

void CalibrationLog::writeNet(const MapNet& net, int iteration) {
    open();
    lines_ << QStringLiteral("Iteration %1: Netzpunkte:").arg(iteration);
    for (int k = 0; k < 6; ++k)
        lines_ << pointLine(k + 1, net.p[size_t(k)].longitude, net.p[size_t(k)].latitude, net.p[size_t(k)].X,
                            net.p[size_t(k)].Y);
    lines_ << QString();
}

void CalibrationLog::writeDeviations(const QList<TPunkt>& points, const QList<QPoint>& deviations, int iteration) {
    open();
    lines_ << QStringLiteral("Iteration %1: Eichpunkte, Fehler:").arg(iteration);
    // The last two columns hold the errors in pixels here, not positions; the shorter list sets
    // the number of lines.
    for (int k = 0; k < points.size() && k < deviations.size(); ++k)
        lines_ << pointLine(k + 1, points[k].longitude, points[k].latitude, deviations[k].x(), deviations[k].y());
    lines_ << QString();
}

bool CalibrationLog::finish(const QString& message) {
    // A log that received no block creates no file, and this counts as success.
    if (!opened_)
        return true;
    lines_ << QString() << message;
    // If this Qt build has no Windows-1252 encoder, Latin-1 steps in; umlauts and the degree sign
    // have the same bytes in both.
    QStringEncoder enc("windows-1252");
    QByteArray bytes;
    if (enc.isValid())
        bytes = enc.encode(lines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    else
        bytes = (lines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    SafeFileWriter f(path_);
    // The chain stops at the first failure, so commit is reached only after a complete write.
    if (!f.open() || !f.write(bytes) || !f.commit()) {
        ShowFileInUseMessage(path_);
        return false;
    }
    return true;
}

CalibrationResult Calibrate(const QList<TPunkt>& points, const MapNet& start, CalibrationLog* log) {
    CalibrationResult result;
    result.net = start;
    const int n = int(points.size());
    if (n < 6 || n > 9) {
        result.outcome = CalibrationResult::Outcome::Refused;
        result.message = QStringLiteral("Für die Berechnung sind 6 bis 9 Eichpunkte nötig (angegeben: %1).").arg(n);
        return result;
    }
    // start stays untouched, because a diverged run returns it.
    MapNet net = start;
    const int m = 2 * n;
    // High enough that the first round counts as worse than its predecessor only with a summed
    // error above 100000.
    double previous = 100000;
    LinearSystem sys;
    auto header = [&](const QString& what, int r) {
        return QString::number(n) + QStringLiteral(" Eichpunkte") + QStringLiteral("\r\n") + what +
               QString::number(r) + QStringLiteral(" Iterationen") + QStringLiteral("\r\n") +
               QStringLiteral("Mittlere Abweichungen: ") + result.history;
    };
    for (int r = 1; r <= 16; ++r) {
        sys.Clear();
        QList<QPoint> base;
        QList<QPoint> deviations;
        double S = 0;
        // Point i owns two rows, X in row i and Y in row n + i: with n = 7, point 2 fills rows 2
        // and 9. The right side is target minus predicted pixel.
        for (int i = 0; i < n; ++i) {
            const QPoint px = net.GeoToPixel(points[i].longitude, points[i].latitude);
            base << px;
            sys.b[i].re = points[i].X - px.x();
            sys.b[n + i].re = points[i].Y - px.y();
            S += std::fabs(sys.b[i].re) + std::fabs(sys.b[n + i].re);
            int dx = 0, dy = 0;
            RoundToPixel(sys.b[i].re, dx);
            RoundToPixel(sys.b[n + i].re, dy);
            deviations << QPoint(dx, dy);
        }
        result.meanDeviation = S / n;
        result.history += QStringLiteral("\r\n") + QString::asprintf("%6.1f", S / n);
        if (log) {
            log->writeNet(net, r - 1);
            log->writeDeviations(points, deviations, r - 1);
        }
        // Round r measures the net after r - 1 corrections; the first one judges the start net.
        result.iterations = r - 1;
        // S sums both axes over all points. Below 4 pixels a rise ends the run: 3 after 2 stops, 3
        // after 5 goes on. A rise between 4 and 3000 is tolerated.
        if (S == 0 || (S < 4 && S > previous)) {
            result.outcome = CalibrationResult::Outcome::Converged;
            result.message = header(QStringLiteral("Beendigung nach "), r - 1);
            result.net = net;
            return result;
        }
        if (S > 3000 && S > previous) {
            result.outcome = CalibrationResult::Outcome::Diverged;
            result.message = header(QStringLiteral("Divergenz! nach "), r - 1);
            result.net = start;
            return result;
        }
        previous = S;
        // Must come before the derivatives, which overwrite columns 0 to 5 and n to n + 5. What
        // keeps its 1 is the slack: with n = 8, columns 6, 7, 14 and 15.
        for (int d = 0; d < LinearSystem::Size; ++d)
            sys.A[d][d].re = 1;
        for (int axis = 0; axis < 2; ++axis) {
            for (int k = 0; k < 6; ++k) {
                int& coordinate = axis == 0 ? net.p[size_t(k)].X : net.p[size_t(k)].Y;
                // GeoToPixel gives whole pixels, so a nudge of 10 resolves the derivative to
                // tenths: a prediction moving from 200 to 204 gives 0.4. The nudge is taken back
                // below, as each column must start from the net that base was measured with.
                coordinate += 10;
                const int column = axis == 0 ? k : n + k;
                for (int i = 0; i < n; ++i) {
                    const QPoint moved = net.GeoToPixel(points[i].longitude, points[i].latitude);
                    sys.A[i][column] = {(moved.x() - base[i].x()) / 10.0, 0};
                    sys.A[n + i][column] = {(moved.y() - base[i].y()) / 10.0, 0};
                }
                coordinate -= 10;
            }
        }
        // Afterwards b holds the corrections; b[k] and b[n + k] belong to net point k, and the
        // slack values are not used.
        sys.Solve(m);
        // A singular system (reference points on one line) gives corrections beyond any
        // picture: the run ends as diverged instead of overflowing the pixel values.
        MapNet next = net;
        bool usable = true;
        for (int k = 0; k < 6 && usable; ++k) {
            // Only 80 percent of a correction is applied, so 50 becomes 40 pixels. The sums go
            // into next, so net is not left half moved when a later point fails the check.
            int dx = 0, dy = 0;
            usable = RoundToPixel(0.8 * sys.b[k].re, dx) && RoundToPixel(0.8 * sys.b[n + k].re, dy) &&
                     std::abs(dx) < 1000000 && std::abs(dy) < 1000000;
            next.p[size_t(k)].X += dx;
            next.p[size_t(k)].Y += dy;
        }
        if (!usable) {
            result.outcome = CalibrationResult::Outcome::Diverged;
            result.message = header(QStringLiteral("Divergenz! nach "), r - 1);
            result.net = start;
            return result;
        }
        net = next;
    }
    // The net returned here includes the sixteenth correction, while meanDeviation and the history
    // end with the error measured just before it.
    result.outcome = CalibrationResult::Outcome::Aborted;
    result.iterations = 16;
    result.message = header(QStringLiteral("Abbruch nach "), 16);
    result.net = net;
    return result;
}

}  // namespace maps
