#pragma once
// The statistics report: the diagram pictures that the life-data and subject statistics
// save in a folder, gathered into one RTF report with a chapter "Lebensdaten" and a chapter
// "Sachgebiete", each diagram a two-column table of its pictures by period. Also the period
// captions of those tables and the resolution of the diagram pictures, which is written into
// the files in-process (no image program is started).
//
// Diagram file names: code + series letter + period index + ".jpg" ("LD02A0.jpg"). Series
// "A" is the main diagram; a life-data diagram has a companion "B" shown under it.

#include <QString>
#include <QStringList>
#include <functional>

namespace ui { class Interaction; }

namespace reports {

class ReportOutput;

// The report kind of the statistics report ("Statistik - RTF-Ausgabe").
inline constexpr int StatisticsReportKind = 37;

// One diagram of the report: its section heading and its file code.
struct StatisticsDiagram {
    const char* name;  // UTF-8
    const char* code;
};

// The life-data diagrams in report order (index 0 "Lebensalter" ... 22 "Sterbefälle").
const QList<StatisticsDiagram>& LifeDataDiagrams();
// The subject diagrams in report order (index 0 "Vornamen männlich" ... 15 "Pfarreien, Amtsorte").
const QList<StatisticsDiagram>& SubjectDiagrams();

// The period captions from the boundary years of the period grid: "alle", "bis " + b0,
// b(r-1) + " bis " + b(r) ..., "nach " + bm. Blank cells are skipped; no boundary gives
// "alle" alone.
QStringList StatisticsPeriodList(const QStringList& boundaryYears);
// The caption of period `index` in a table of diagram `diagramIndex`: the life-data
// diagrams 19 to 22 count by centuries ("1500..1600" ... "1900..2000"), all others take
// the period list. Empty for an index outside the list.
QString StatisticsPeriodName(int index, int diagramIndex, const QStringList& periods);

// A diagram picture in a report: the picture embedded at the size its resolution gives,
// scaled down to `maxWidthTwips` when wider (see RtfEmbeddedPicture); an INCLUDEPICTURE link
// to `reference` only when the file cannot be read as a picture.
QString StatisticsPictureField(const QString& file, const QString& reference, int maxWidthTwips);

// The report title taken from the statistics folder: the name of its last level,
// "unbekannt" when there is none.
QString StatisticsTitleFromFolder(const QString& folder);

// Writes the report of the pictures in `folder` into the open report file and closes it.
// The pictures are referenced relative to the report's folder when they lie below it,
// otherwise by their full path.
void WriteStatisticsRtf(ReportOutput& out, const QString& title, const QString& folder, const QStringList& periods);

// The resolution that prints a picture `pixelWidth` pixels wide at `widthMm` millimetres
// (rounded to the nearest, halves to even, within 1..65535); 0 when either is not positive.
int StatisticsPictureDpi(int pixelWidth, int widthMm);

// Writes `dpi` as the resolution of the picture file. A JPEG file keeps its compressed
// data: only its JFIF header is written (or added), so a picture of any size is handled
// without decoding it. Other formats are decoded and written again in their own format, up
// to the pixel limit for decoded pictures. The file is replaced only when the new one is
// complete. False, with the reason in German, when the file is missing, unreadable, no
// picture or too large.
bool SetPictureResolution(const QString& path, int dpi, QString* reason = nullptr);
// The same for the bytes of a picture in memory (replaced by the picture's new bytes).
bool SetPictureResolution(QByteArray& bytes, int dpi, QString* reason = nullptr);

// Gives every picture of `folder` matching `mask` (in name order) the resolution that
// prints it `widthMm` millimetres wide, computed once from the first readable picture.
// `progress` receives the number of files done (0 at the start). An invalid width is
// warned about (width + " ungültig"); pictures that could not be changed are named in one
// error message at the end. Returns the number of pictures changed.
int SetPicturesDpi(const QString& folder, const QString& mask, const std::function<void(int)>& progress,
                   const QString& widthMm, ui::Interaction& ui);

// A simple bar diagram drawn in-process and saved as a JPEG picture of `width` x `height`
// pixels with the given resolution: a title, one bar per value with its label under it and
// its value above it. False (with the reason) when it cannot be written.
bool SaveBarDiagram(const QString& path, const QString& title, const QStringList& labels, const QList<double>& values,
                    int width, int height, int dpi, QString* reason = nullptr);

}  // namespace reports
