/*
 * Collects the diagram pictures of one folder into an RTF report, sets the print resolution of
 * picture files and draws simple bar diagrams. The report walks two fixed diagram lists in order;
 * each entry's code finds its pictures, and each period or century becomes one cell of a
 * two-column table, with a notice where the picture is missing. The resolution work runs from a
 * folder mask over single files down to the bytes in memory, where JPEG data is patched in place
 * and other formats are decoded and encoded again. Failures come back as false plus a German
 * reason, which the folder run gathers into one message.
 */
#include "reports/statistics/statisticsreport.h"
#include "common/safefilewriter.h"

#include "common/fileservices.h"
#include "common/charsets.h"
#include "common/rtfpicture.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/media.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace reports {

namespace {

// Diagrams 19 to 22 of the life data count the living, births, marriages and deaths per
// century, whatever periods the settings hold.
constexpr int kFirstCenturyDiagram = 19;
// Both limits are positions in LifeDataDiagrams(), from "Lebende" to "Sterbefälle". An entry
// inserted before them shifts these positions, so the limits must move with the list.
constexpr int kLastCenturyDiagram = 22;
// Centuries take picture indexes 0 to 4, so the last picture of such a diagram ends in "A4.jpg".
constexpr int kCenturyCount = 5;

// Two table columns of 4570 twips each.
constexpr int kCellWidth = 4570;

// Files larger than this are not read into memory to have their resolution set.
constexpr qint64 kMaxPictureFileBytes = 256LL * 1024 * 1024;

// Only an index into the life-data list has meaning here. Callers handling subject diagrams pass
// -1 or test the kind of list first.
bool isCenturyDiagram(int diagramIndex) {
    return diagramIndex >= kFirstCenturyDiagram && diagramIndex <= kLastCenturyDiagram;
}

// A field argument in 7-bit RTF: letters beyond ASCII as "\'hh" (Windows-1252) or "\uN?", so
// that a folder named "Süd" reads the same in every word processor.
QString rtfFieldPath(const QString& path) {
    // The field escaping comes first; run after the loop, it would also meet the backslashes that
    // the loop adds.
    const QString escaped = EscapeRtfFieldArgument(path);
    QString out;
    out.reserve(escaped.size() + 16);
    for (const QChar c : escaped) {
        unsigned char byte = 0;
        if (c.unicode() < 0x80)
            out += c;
        else if (CharToCp1252Byte(c, byte))
            out += QStringLiteral("\\'%1").arg(int(byte), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1?").arg(int(static_cast<qint16>(c.unicode())));
    }
    return out;
}

// Both the file lookups and the prefix test in WriteStatisticsRtf rely on this form: forward
// slashes and one at the end. An empty folder stays empty, since a lone "/" would mean the root.
QString withSlash(QString folder) {
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// One cell of pictures: the main picture of period p and, for life-data diagrams, its
// companion under it; the centred notice when the period has no picture.
QString pictureCell(const QString& folder, const QString& relative, const QString& code, int p, bool withCompanion,
                    bool& missing, const QString& blank) {
    // Code "LD02" and period 3 give "LD02A3.jpg".
    const QString main = code + QStringLiteral("A") + QString::number(p) + QStringLiteral(".jpg");
    // Set on each call, so after two calls the caller's flag describes the second cell alone.
    missing = !QFileInfo(folder + main).isFile();
    if (missing)
        return QStringLiteral("\\par \\par \\par ") + ProtectBlanks(QStringLiteral("   Keine Daten vorhanden   "), blank) +
               QStringLiteral("\\cell ");
    // The lookup uses the full path, while `relative` goes only into a link. The 10 twips taken
    // off leave room for the row's \trgaph5 on both sides.
    QString cell = QStringLiteral("\\keepn\\intbl ") + StatisticsPictureField(folder + main, relative + main, kCellWidth - 2 * 5);
    const QString companion = code + QStringLiteral("B") + QString::number(p) + QStringLiteral(".jpg");
    // A companion that was not saved would leave an empty picture frame under the diagram.
    if (withCompanion && QFileInfo(folder + companion).isFile())
        cell += QStringLiteral("\r\n\\line ") + StatisticsPictureField(folder + companion, relative + companion, kCellWidth - 2 * 5);
    return cell + QStringLiteral("\\cell ");
}

// Writes the heading and one small table per pair of periods. `diagramIndex` counts within its own
// list, so `lifeData` must say which list that is; it also decides on centuries and companions.
void writeDiagramSection(ReportOutput& out, const QString& folder, const QString& relative,
                         const StatisticsDiagram& diagram, int diagramIndex, bool lifeData, const QStringList& periods) {
    const QString code = QString::fromUtf8(diagram.code);
    // With no main picture at all the section is dropped before its heading is written. A single
    // missing period still gets its cell with the notice.
    if (FindFileInPaths(code + QStringLiteral("A*.jpg"), folder).isEmpty())
        return;
    // The highest picture index, not a count. Four boundary years make six captions, so `last` is
    // 5; a century diagram has 4 whatever the captions are.
    const int last = lifeData && isCenturyDiagram(diagramIndex) ? kCenturyCount - 1 : int(periods.size()) - 1;
    if (last < 0)
        return;
    const ReportStyles& st = out.styles;
    const QString blank = familydb::ProtectedBlank(out.options());
    out.writeLine(st.heading3 + QStringLiteral("\\qc\\widctlpar ") + RtfDataText(QString::fromUtf8(diagram.name)) +
                  st.body + QStringLiteral("\\keepn") + QStringLiteral("\\par "));
    // Subject diagrams pass -1, which keeps their own list positions from being taken for century
    // diagrams.
    auto caption = [&](int p) {
        return QStringLiteral("\\qc\\sa60 Periode: ") +
               RtfDataText(StatisticsPeriodName(p, lifeData ? diagramIndex : -1, periods)) + QStringLiteral("\\cell ");
    };
    // Periods go in pairs: `last` 5 gives (0,1), (2,3), (4,5), and `last` 4 gives (0,1), (2,3) and
    // a final row with 4 alone.
    for (int j = 0; j <= last / 2; ++j) {
        const int p = 2 * j;
        const bool second = p + 1 <= last;
        // \cellx states the right edge of a cell measured from the left, not its width, hence 4570
        // and then 9140. The number of \cellx entries must match the \cell marks written below.
        QString row = QStringLiteral("\\pard \\trowd \\trgaph5\\trleft-5 \\trautofit1") + QStringLiteral("\\cellx") +
                      QString::number(kCellWidth) + QStringLiteral(" ");
        if (second)
            row += QStringLiteral("\\cellx") + QString::number(2 * kCellWidth) + QStringLiteral(" ");
        out.writeLine(row);
        // The row definition above serves this caption row and the picture row after it, as RTF
        // keeps row properties until the next \trowd. \keepn holds the captions on the page of
        // their pictures.
        out.writeLine(QStringLiteral("\\keepn\\intbl ") + caption(p) +
                      (second ? caption(p + 1) + QStringLiteral("\\row") : QStringLiteral("\\row")));
        bool missing = false;
        QString cells = pictureCell(folder, relative, code, p, lifeData, missing, blank);
        if (!second) {
            cells += QStringLiteral("\\row ");
        } else {
            cells += QStringLiteral("\r\n") + pictureCell(folder, relative, code, p + 1, lifeData, missing, blank);
            cells += missing ? QStringLiteral("\\row ") : QStringLiteral("\\row");
        }
        out.writeLine(cells);
        // \pard leaves the table, and the empty paragraph keeps the next pair from joining this
        // table.
        out.writeLine(QStringLiteral("\\pard ") + QStringLiteral("\\par "));
    }
    out.writeLine(QStringLiteral("\\pard "));
}

// The JFIF header of a JPEG file set to `dpi` dots per inch, or a JFIF header added right
// after the start marker when the file has none. False when the marker structure before the
// image data is broken.
bool setJfifDensity(QByteArray& bytes, int dpi) {
    // Plain char may be signed, in which case a comparison with 0xFF would fail; all reads of
    // marker bytes go through this.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const qsizetype size = bytes.size();
    if (size < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    // JFIF stores densities high byte first: 300 is 0x012C, so 01 then 2C. Two bytes hold at most
    // 65535, the limit the callers check.
    const char hi = char((dpi >> 8) & 0xFF);
    const char lo = char(dpi & 0xFF);
    qsizetype pos = 2;
    // Walks the segments ahead of the image data. No byte is changed before the walk has
    // succeeded, so a false result leaves `bytes` as they were.
    while (pos + 4 <= size) {
        if (byte(pos) != 0xFF)
            return false;
        const unsigned char marker = byte(pos + 1);
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        // Leaving the loop here, or by running out of bytes, leads to the code below that adds a
        // header.
        if (marker == 0xDA || marker == 0xD9)  // image data or end: no JFIF header seen
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without length
            pos += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so less than 2 is impossible and
        // the segment ends at pos + 2 + length.
        const int length = (byte(pos + 2) << 8) | byte(pos + 3);
        if (length < 2 || pos + 2 + length > size)
            return false;
        // A length of 16 covers the fixed JFIF fields, which keeps the writes up to pos + 15
        // inside the segment. From pos the layout is marker 2, length 2, name 5, version 2, unit
        // 1, then the two densities. The name's size is given because it ends in a zero byte.
        if (marker == 0xE0 && length >= 16 && bytes.mid(pos + 4, 5) == QByteArray("JFIF\0", 5)) {
            bytes[pos + 11] = char(1);  // units: dots per inch
            bytes[pos + 12] = hi;
            bytes[pos + 13] = lo;
            bytes[pos + 14] = hi;
            bytes[pos + 15] = lo;
            return true;
        }
        pos += 2 + length;
    }
    // The size 12 is explicit because the literal contains zero bytes. With four density and two
    // thumbnail bytes the segment has 18 bytes: the marker and the stated length of 0x10.
    QByteArray jfif("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x01", 12);
    jfif += hi;
    jfif += lo;
    jfif += hi;
    jfif += lo;
    jfif += QByteArray(2, '\0');  // no thumbnail
    // Offset 2 is directly behind the start marker, where JFIF wants its header; existing segments
    // move back unchanged.
    bytes.insert(2, jfif);
    return true;
}

// Returns false so that a caller can report and leave in one statement; a null `reason` is
// accepted.
bool fail(QString* reason, const QString& text) {
    if (reason)
        *reason = text;
    return false;
}

// The steps are chained: after a failed open or write, commit is not reached.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* reason) {
    SafeFileWriter out(path);
    if (!out.open() || !out.write(bytes) || !out.commit())
        return fail(reason, QStringLiteral("kann nicht geschrieben werden"));
    return true;
}

}  // namespace

QString StatisticsPictureField(const QString& file, const QString& reference, int maxWidthTwips) {
    // The picture itself where it can be embedded. A link beside it would be drawn twice by
    // word processors that follow it, and LibreOffice draws a followed link as a mark of a few
    // pixels (it gives a linked picture no size), so the link is written only in its place.
    const QString picture = RtfEmbeddedPicture(file, maxWidthTwips);
    if (!picture.isEmpty())
        return picture;
    // The \d switch needs its backslash doubled for RTF and once more for the C++ literal.
    return QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"") + rtfFieldPath(reference) +
           QStringLiteral("\" \\\\d }{\\fldrslt }}");
}

// The position of an entry is its diagram index and fixes both report order and century handling.
// The codes must match the start of the saved file names.
const QList<StatisticsDiagram>& LifeDataDiagrams() {
    static const QList<StatisticsDiagram> diagrams = {
        {"Lebensalter", "LD02"},
        {"Alter verstorbener Kinder", "LD04"},
        {"Alter verstorbener Säuglinge", "LD06"},
        {"Alter verstorbener Säuglinge 2", "LD08"},
        {"Alter bei 1. Heirat", "LD10"},
        {"Alter bei Wiederheirat", "LD12"},
        {"Altersunterschiede", "LD14"},
        {"Wiederverheiratung", "LD16"},
        {"1. Kind nach Heirat", "LD17"},
        {"Alter beim 1. Kind", "LD19"},
        {"Alter bei Kindsgeburt", "LD21"},
        {"Altersabstand der Kinder", "LD22"},
        {"Alter beim letzten Kind", "LD24"},
        {"Geburten pro Ehe", "LD25"},
        {"Ehen pro Person", "LD27"},
        {"Heirats-/Geburtsmonate", "LD29"},
        {"Dauer des Witwenstands", "LD30"},
        {"Sterbemonate", "LD32"},
        {"Dauer der Ehen", "LD33"},
        {"Lebende", "LD34"},
        {"Geburten", "LD36"},
        {"Heiraten", "LD37"},
        {"Sterbefälle", "LD38"},
    };
    return diagrams;
}

// These positions overlap with those of the life-data list, so an index alone does not identify a
// diagram.
const QList<StatisticsDiagram>& SubjectDiagrams() {
    static const QList<StatisticsDiagram> diagrams = {
        {"Vornamen männlich", "VNm"},
        {"Vornamen weiblich", "VNw"},
        {"Zus.gesetzte Vornamen männl.", "ZNm"},
        {"Zus.gesetzte Vornamen weibl.", "ZNw"},
        {"Lebensphasen Männer", "LPm"},
        {"Lebensphasen Frauen", "LPw"},
        {"Todesursachen Männer", "TUm"},
        {"Todesursachen Frauen", "TUw"},
        {"Patenverwandtschaft Knaben", "PVm"},
        {"Patenverwandtschaft Mädchen", "PVw"},
        {"Paten-Fam.Namen Knaben", "PFNm"},
        {"Paten-Fam.Namen Mädchen", "PFNw"},
        {"Vorname nach Paten Knaben", "PVNm"},
        {"Vorname nach Paten Mädchen", "PVNw"},
        {"Lebensorte", "ORTw"},
        {"Pfarreien, Amtsorte", "ORTm"},
    };
    return diagrams;
}

// "1640", "", "1740" gives "alle", "bis 1640", "1640 bis 1740", "nach 1740": n filled cells make n
// + 2 captions. The position of a caption is the period number in the picture names. The years are
// taken in the given order, without sorting.
QStringList StatisticsPeriodList(const QStringList& boundaryYears) {
    QStringList years;
    for (const QString& cell : boundaryYears)
        if (!cell.trimmed().isEmpty())
            years << cell.trimmed();
    QStringList periods{QStringLiteral("alle")};
    if (years.isEmpty())
        return periods;
    periods << QStringLiteral("bis ") + years.first();
    for (int r = 1; r < years.size(); ++r)
        periods << years.at(r - 1) + QStringLiteral(" bis ") + years.at(r);
    periods << QStringLiteral("nach ") + years.last();
    return periods;
}

// For century diagrams `periods` is not consulted; index 0 gives "1500..1600" and index 4
// "1900..2000".
QString StatisticsPeriodName(int index, int diagramIndex, const QStringList& periods) {
    if (isCenturyDiagram(diagramIndex)) {
        if (index < 0 || index >= kCenturyCount)
            return QString();
        return QString::number(1500 + 100 * index) + QStringLiteral("..") + QString::number(1600 + 100 * index);
    }
    return index >= 0 && index < periods.size() ? periods.at(index) : QString();
}

QString StatisticsTitleFromFolder(const QString& folder) {
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing slashes go first, otherwise the last section would be empty: "C:/stat/Nord/" gives
    // "Nord". A bare drive "C:/" leaves "C:", which the test for the colon turns into "unbekannt".
    while (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    const QString name = f.section(QLatin1Char('/'), -1);
    return name.isEmpty() || name.endsWith(QLatin1Char(':')) ? QStringLiteral("unbekannt") : name;
}

void WriteStatisticsRtf(ReportOutput& out, const QString& title, const QString& folder, const QStringList& periods) {
    const QString dir = withSlash(folder);
    QString relative = dir;
    const QString outputDir = withSlash(out.OutputDir);
    // With output folder "D:/out/" the folder "D:/out/stat/" becomes "stat/". The closing slash on
    // both keeps "D:/out2/" from matching "D:/out". If both folders are the same, the references
    // are bare file names.
    if (!outputDir.isEmpty() && relative.startsWith(outputDir))
        relative = relative.mid(outputDir.size());
    const ReportStyles& st = out.styles;
    out.writeLine(st.title + QStringLiteral("\\qc\\widctlpar ") + QStringLiteral("Statistik-Diagramme zu ") +
                  RtfDataText(title) + st.body + QStringLiteral("\\par "));
    out.WriteTocField(3);
    out.writeLine(QStringLiteral("\\par ") + st.heading1 + QStringLiteral("\\qc\\widctlpar ") +
                  QStringLiteral("Lebensdaten") + st.body + QStringLiteral("\\keepn") + QStringLiteral("\\par "));
    const auto& lifeData = LifeDataDiagrams();
    // Diagrams without pictures write nothing, so the index must come from the full list and not
    // from a count of sections written.
    for (int i = 0; i < lifeData.size(); ++i)
        writeDiagramSection(out, dir, relative, lifeData.at(i), i, true, periods);
    out.writeLine(QStringLiteral("\r\n\\par \\page\\pard") + st.heading1 + QStringLiteral("\\qc\\widctlpar ") +
                  QStringLiteral("Sachgebiete") + st.body + QStringLiteral("\\keepn") + QStringLiteral("\\par "));
    const auto& subjects = SubjectDiagrams();
    for (int i = 0; i < subjects.size(); ++i)
        writeDiagramSection(out, dir, relative, subjects.at(i), i, false, periods);
    out.CloseReportFile(true);
}

// 1000 pixels at 127 mm give 1000 * 25.4 / 127 = 200 dpi. The lower bound of 1 keeps 0 free as the
// sign of invalid input.
int StatisticsPictureDpi(int pixelWidth, int widthMm) {
    if (pixelWidth <= 0 || widthMm <= 0)
        return 0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double dpi = std::nearbyint(double(pixelWidth) * 25.4 / double(widthMm));
    return int(qBound(1.0, dpi, 65535.0));
}

bool SetPictureResolution(const QString& path, int dpi, QString* reason) {
    if (dpi <= 0 || dpi > 65535)
        return fail(reason, QStringLiteral("ungültige Auflösung ") + QString::number(dpi));
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(reason, QStringLiteral("Datei nicht vorhanden"));
    // Checked before readAll, which would take the whole file into memory.
    if (info.size() > kMaxPictureFileBytes)
        return fail(reason, QStringLiteral("Datei zu groß"));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(reason, QStringLiteral("kann nicht gelesen werden"));
    QByteArray bytes = in.readAll();
    in.close();
    // readAll gives no error of its own when reading stops early; comparing sizes keeps a
    // shortened picture from replacing the file.
    if (bytes.size() != info.size())
        return fail(reason, QStringLiteral("kann nicht gelesen werden"));
    // The byte array selects the in-memory overload. The file is written only after that has
    // succeeded.
    return SetPictureResolution(bytes, dpi, reason) && writeWhole(path, bytes, reason);
}

bool SetPictureResolution(QByteArray& bytes, int dpi, QString* reason) {
    if (dpi <= 0 || dpi > 65535)
        return fail(reason, QStringLiteral("ungültige Auflösung ") + QString::number(dpi));
    // The content decides, not the file extension: a JPEG file with another extension is still
    // patched without loss of quality.
    if (bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3))) {
        if (!setJfifDensity(bytes, dpi))
            return fail(reason, QStringLiteral("fehlerhafte JPEG-Datei"));
        return true;
    }

    // The buffer reads straight from `bytes`, so they must not change until it is closed below.
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    // Format and size are asked for before the picture is decoded. The format is needed again for
    // writing, and a picture that states no size is refused.
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (format.isEmpty() || !size.isValid())
        return fail(reason, QStringLiteral("kein lesbares Bild"));
    // The product is formed in 64 bits: 50000 x 50000 is 2.5 billion, more than an int holds.
    // Testing here avoids the memory that read() would need.
    if (qint64(size.width()) * size.height() > familydb::media::kMaxDecodedPixels)
        return fail(reason, QStringLiteral("Bild zu groß (%1 x %2 Pixel)").arg(size.width()).arg(size.height()));
    QImage image = reader.read();
    if (image.isNull())
        return fail(reason, QStringLiteral("kein lesbares Bild"));
    source.close();
    // One inch is 0.0254 m, so 300 dpi become 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // Encoding goes into a separate array, so a failed write leaves the caller's bytes untouched.
    QByteArray written;
    QBuffer target(&written);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, format);
    if (!writer.canWrite() || !writer.write(image))
        return fail(reason, QStringLiteral("Format kann nicht geschrieben werden"));
    bytes = written;
    return true;
}

int SetPicturesDpi(const QString& folder, const QString& mask, const std::function<void(int)>& progress,
                   const QString& widthMm, ui::Interaction& ui) {
    if (progress)
        progress(0);
    const QString dir = withSlash(folder);
    const QStringList files = QDir(dir).entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // An empty selection ends quietly, even when the width is invalid too.
    if (files.isEmpty())
        return 0;
    const int width = StrToIntOrZero(widthMm);
    if (width <= 0) {
        ui.showMessage(2, widthMm + QStringLiteral(" ungültig"));
        return 0;
    }
    int pixelWidth = 0;
    // The first picture with a known width sets the resolution for all. A picture with a different
    // pixel width therefore prints at a different width.
    for (const QString& name : files) {
        pixelWidth = familydb::media::GetPictureSize(dir + name).width();
        if (pixelWidth > 0)
            break;
    }
    const QString failure = QStringLiteral("Dpi-Änderung konnte nicht durchgeführt werden");
    if (pixelWidth <= 0) {
        ui.showMessage(3, failure + QStringLiteral("\r\n\r\nkein lesbares Bild in ") + dir);
        return 0;
    }
    // Both arguments are positive here, so the result lies within the range SetPictureResolution
    // accepts.
    const int dpi = StatisticsPictureDpi(pixelWidth, width);
    int handled = 0;
    QStringList failed;
    // A failure is noted and the run goes on. Progress counts failed files too, whereas the return
    // value counts only the changed ones.
    for (int i = 0; i < files.size(); ++i) {
        QString reason;
        if (SetPictureResolution(dir + files.at(i), dpi, &reason))
            ++handled;
        else
            failed << files.at(i) + QStringLiteral(": ") + reason;
        if (progress)
            progress(i + 1);
    }
    if (!failed.isEmpty())
        ui.showMessage(3, failure + QStringLiteral("\r\n\r\n") + failed.join(QStringLiteral("\r\n")));
    return handled;
}

bool SaveBarDiagram(const QString& path, const QString& title, const QStringList& labels, const QList<double>& values,
                    int width, int height, int dpi, QString* reason) {
    // The lower limits keep the layout positive: at 100 x 80 the plot is 25 pixels high and still
    // leaves 10 for the bars. The upper ones hold the image to 256 million bytes at four bytes per
    // pixel.
    if (width < 100 || height < 80 || width > 8000 || height > 8000)
        return fail(reason, QStringLiteral("ungültige Bildgröße"));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return fail(reason, QStringLiteral("zu wenig Speicher"));
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is encoded.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = p.font();
        // Sized in pixels, so the text scales with the picture and not with the resolution set
        // later: height 480 gives 20.
        font.setPixelSize(qMax(10, height / 24));
        p.setFont(font);
        const int margin = qMax(10, width / 20);
        const int titleHeight = font.pixelSize() * 2;
        const int labelHeight = font.pixelSize() * 2;
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, width, titleHeight), Qt::AlignCenter, title);
        // For 800 x 480 the margin is 40 and the font 20, so the plot starts at (40, 60) and
        // measures 720 x 360.
        const QRect plot(margin, titleHeight + font.pixelSize(), width - 2 * margin,
                         height - titleHeight - font.pixelSize() - labelHeight - margin / 2);
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        p.drawLine(plot.bottomLeft(), plot.topLeft());
        // Starting from 0 ignores negative values. With no value above 0 only title and axes are
        // drawn, and the division by `maximum` is not reached.
        double maximum = 0;
        for (double v : values)
            maximum = std::max(maximum, v);
        const int count = int(values.size());
        if (count > 0 && maximum > 0) {
            // Six values on 720 pixels get 120 each: a bar of 84 with 18 free on either side.
            const double slot = double(plot.width()) / count;
            for (int i = 0; i < count; ++i) {
                // A negative value gets a bar of no height, but its real number is still printed.
                const double v = std::max(0.0, values.at(i));
                // One and a half text heights stay free for the number above the tallest bar: with
                // a plot of 360 and font 20 the maximum is 330 high and half of it 165.
                const int barHeight = int(std::lround(v / maximum * (plot.height() - font.pixelSize() * 1.5)));
                const QRectF bar(plot.left() + slot * i + slot * 0.15, plot.bottom() - barHeight, slot * 0.7, barHeight);
                p.fillRect(bar, QColor(70, 110, 170));
                p.drawText(QRectF(bar.left() - slot * 0.15, bar.top() - font.pixelSize() * 1.5, slot, font.pixelSize() * 1.5),
                           Qt::AlignCenter, QString::number(values.at(i)));
                // The lists may differ in length: a bar without a label stays unlabelled, and
                // surplus labels are ignored.
                if (i < labels.size())
                    p.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 2, slot, labelHeight), Qt::AlignHCenter | Qt::AlignTop,
                               labels.at(i));
            }
        }
    }
    // A resolution out of range is moved to the nearest limit here instead of being refused.
    const int dotsPerMeter = int(std::lround(qBound(1, dpi, 65535) / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    SafeFileWriter out(path);
    if (!out.open())
        return fail(reason, QStringLiteral("kann nicht geschrieben werden"));
    // The picture is JPEG whatever extension `path` has.
    QImageWriter writer(out.device(), "jpg");
    writer.setQuality(92);
    // The commit comes only after complete encoding; a failed encoder skips it.
    if (!writer.write(image) || !out.commit())
        return fail(reason, QStringLiteral("kann nicht geschrieben werden"));
    return true;
}

}  // namespace reports
