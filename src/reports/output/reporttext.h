#pragma once
// The shared pieces of report RTF: the five font sizes and six paragraph prefixes every
// writer concatenates, the two optional styles of the page template, the switch between RTF
// and HTML output, bookmarks and links, and the small text routines for titles, indented
// paragraphs, pictures and RTF flattened to plain text.
//
// Text that comes from the data (names, places, memos, the header text) enters RTF only
// through RtfDataText: backslashes and braces are escaped and characters outside code
// page 1252 become "\uN?", so data never turns into markup.

#include "familydb/dboptions.h"

#include <QByteArray>
#include <QString>

namespace reports {

// Font sizes, paragraph prefixes and the report-wide switches of one report run.
struct ReportStyles {
    ReportStyles();

    // The five size control words; empty until SetFontSizes.
    QString sizeSmall, sizeCaption, sizeBody, sizeHeading2, sizeTitle;
    // The six paragraph prefixes (defaults for body size 18).
    QString title, heading1, heading2, heading3, heading4, body;
    // The template's optional styles: "\cs22" (lead-in text) and "\s23" (picture caption)
    // when the copied template defines them, else empty.
    QString optionalCharStyle, optionalParStyle;
    // -1 an RTF run; 0 to 4 an HTML run of that run type.
    int htmlMode = -1;
    // Numbered picture captions written into the current report.
    int pictureCounter = 0;
    // The prefix of the current stem (stem lists only).
    QString stemPrefix;

    // Sets the five sizes from the body size n in half-points.
    void SetFontSizes(int n);
    // The paragraph prefixes from the current sizes.
    void RebuildParagraphStyles();
    bool rtf() const { return htmlMode < 0; }
};

// Data text for RTF: "\" "{" "}" escaped, CR LF and LF as "\line ", characters outside
// code page 1252 as "\uN?" (N the signed 16-bit code unit).
QString RtfDataText(const QString& text);
// Characters outside code page 1252 as "\uN?"; everything else unchanged (for RTF that the
// program built itself).
QString RtfUnicodeEscapes(const QString& rtf);
// Appends the bytes of an RTF text to a file buffer: its Windows-1252 characters as such,
// every other one as its Unicode escape (the bytes of RtfUnicodeEscapes encoded in 1252),
// without a text or byte copy of its own.
void AppendRtfBytes(QByteArray& out, const QString& rtf);

// A title from a key or file name ("BL_Neue_Muehle" -> "Neue M\'fchle").
QString KeyToDisplayName(const QString& key, int htmlMode);
// The start of an indented paragraph of the given kind.
QString IndentParagraphStart(int kind);

// Bookmark target written in front of an entry.
QString BookmarkTarget(const QString& name);
// A reference to a bookmark: the shown text as a hyperlink when `asLink`, followed by a
// page reference when `withPage`.
QString BookmarkReference(const QString& name, const QString& shown, bool asLink, bool withPage);

// Picture options read by the picture routines.
struct PictureOptions {
    bool numberedCaptions = false;  // mBilder
    bool copyMedia = false;         // mMedFilesRTF
    QString outputDir;              // folder of the report (with "/")
};

// A centred picture paragraph with its caption. `file` is the full path found by the
// caller (empty when not found), `name` the name as the data write it; a missing picture
// gives the name and a red "nicht vorhanden". In an RTF run the picture is embedded (a file
// that reads as no picture stays linked); an HTML run gets the INCLUDEPICTURE link, which
// the site turns into its own image.
QString PictureParagraph(ReportStyles& styles, const PictureOptions& options, const QString& file,
                         const QString& name, const QString& caption);
// The picture (embedded in an RTF run, as in PictureParagraph), field or link alone,
// without caption.
QString PictureFieldOrLink(ReportStyles& styles, const PictureOptions& options, const QString& file,
                           const QString& name);

// A plain-text version of an RTF fragment: lines and paragraphs as CR LF, tabs as TAB, the
// protected blank "\~" as a blank, no control words, no braces.
QString RtfFragmentToPlain(const QString& text, bool escapesToChars = false);

}  // namespace reports
