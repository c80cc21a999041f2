#pragma once
// Picture files: finding a picture by its base name, the comment and the size of JPEG files
// (a comment serves as the default caption of a picture), and saving a chart as JPEG.
//
// The JPEG reading follows the interchange format's markers (ISO/IEC 10918-1, JFIF APP0) and
// reads only the segments it needs; every length is checked against the data, so a damaged
// or truncated file gives false or an empty text and never reads beyond its end.

#include <QString>

class QIODevice;
class QWidget;

// The full path of the first of name + ".jpg", ".gif", ".bmp", ".png" found in the folder or
// below it (each extension searched through the whole tree before the next); empty when none.
QString FindPictureFile(const QString& baseName, const QString& folder);

// The text of the last comment segment of a ".jpg" file when that one is usable, else of the
// first usable one; empty when there is none or the file is no JPEG. Comments written by programs ("File written by", "Created by",
// "LEAD"), comments holding a zero byte and truncated comments are not used. Line ends become
// CR LF. A file that cannot be opened is reported to the user.
QString ReadJpegComment(const QString& path);

struct JpegInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int horizontalDensity = 96;  // from the JFIF header; a density of 1 counts as 96
    int verticalDensity = 96;
};

// Reads the frame header of the JPEG data in the stream (from its current position). False
// when no frame header is reached; a stream that does not begin with a JPEG start shows
// "Kein JPEG-Format!". `info` is changed only on success.
bool ReadJpegInfo(QIODevice& stream, JpegInfo& info);
// The same for a file.
bool ReadJpegInfo(const QString& path, JpegInfo& info);

// Saves the chart, drawn on a white background, as a JPEG file of quality 80. False when the
// file could not be written.
bool ChartToJpegFile(QWidget& chart, const QString& path);
