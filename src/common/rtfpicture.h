#pragma once
// Pictures embedded in RTF for word processors. A linked picture (an INCLUDEPICTURE field
// with an empty result) is shown by LibreOffice as a mark of no size, so reports for a word
// processor carry the picture itself; the link stays where the file is no readable picture.

#include <QString>

// The text width of an upright A4 page with the report's default margins (171 mm), the
// room a picture gets when the caller knows no narrower one.
constexpr int kRtfPageTextWidthTwips = 9694;

// The picture in `file` as an RTF picture group "{\pict\jpegblip|\pngblip ...}" at the size
// its resolution gives (96 dpi when it names none), scaled down to `roomTwips` when wider.
// JPEG and PNG files of moderate size are embedded byte for byte; larger pictures are
// scaled down and written as JPEG (PNG when they have transparency), and other formats Qt
// reads are converted. Empty when the file cannot be read as a picture.
QString RtfEmbeddedPicture(const QString& file, double roomTwips);
