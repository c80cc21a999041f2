#pragma once
// Calibration of a map net by reference points ("Eichpunkte"): places whose coordinates and
// pixel positions are both known. A damped Newton iteration moves the six net points'
// pixels until the transformation sends the places' coordinates as close as possible to
// their pixels (finite-difference Jacobian, Gauss elimination with pivoting on complex
// numbers). The run writes a calculation log.
//
// With n points the system has 2n equations: the X and Y equations of each point. Its
// unknowns are the X and Y of the six net points and, beyond six points, one slack unknown
// per surplus equation that takes up what the net cannot fit. Fewer than six points leave
// the twelve net unknowns underdetermined: such a run is refused before it starts.

#include "maps/mapnet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace maps {

struct Complex {
    double re = 0;
    double im = 0;
};
Complex ComplexAdd(Complex a, Complex b);
Complex ComplexSub(Complex a, Complex b);
Complex ComplexMul(Complex a, Complex b);
// a / d; a divisor of squared modulus at most 1e-30 gives 1e30 + 1e30 i.
Complex ComplexDiv(Complex a, Complex d);

// A complex linear system of up to 20 unknowns, solved in place (the solution replaces b).
class LinearSystem {
public:
    static constexpr int Size = 20;
    Complex A[Size][Size];
    Complex b[Size];
    int perm[Size];

    void Clear();
    // Gauss elimination over the first m unknowns with the pivot of largest modulus on the
    // diagonal; a zero diagonal leaves its unknown as it stands in b.
    void Solve(int m);
};

// The calibration file: section "Init" key "n" (at most 9), sections "Punkt1".."Punktn"
// with "Ort", "lat", "long", "X", "Y".
QList<TPunkt> ReadCalibrationPoints(const QString& path);

// The calculation log "BerProt<date>.txt": lines collected in memory and written as one
// Windows-1252 file with CR LF when the run ends.
class CalibrationLog {
public:
    CalibrationLog(const QString& path, const QString& mapsFolder);
    void writePoints(const QList<TPunkt>& points);            // kind 1: the targets
    void writeNet(const MapNet& net, int iteration);          // kind 3
    void writeDeviations(const QList<TPunkt>& points, const QList<QPoint>& deviations, int iteration);  // kind 4
    // Writes the final message and the file; false when the file could not be written
    // (reported as a file in use).
    bool finish(const QString& message);
    const QString& path() const { return path_; }
    const QStringList& lines() const { return lines_; }

private:
    void open();
    QString path_;
    QString folder_;
    QStringList lines_;
    bool opened_ = false;
};

struct CalibrationResult {
    enum class Outcome { Converged, Diverged, Aborted, Refused };
    Outcome outcome = Outcome::Refused;
    int iterations = 0;      // iterations before the end (r - 1 of the run)
    QString history;         // one line per iteration: the mean deviation "%6.1f"
    QString message;         // the information shown at the end (without the log line)
    MapNet net;              // the computed net (the start net after divergence)
    double meanDeviation = 0;  // of the last iteration, pixels per point
};

// The run on a start net. log may be null. Shows no message itself.
CalibrationResult Calibrate(const QList<TPunkt>& points, const MapNet& start, CalibrationLog* log);

}  // namespace maps
