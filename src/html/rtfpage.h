#pragma once
// The program's RTF fragments (notes, memos, source texts, descriptions) as HTML for a page
// of the site: the escapes of the code page as entities, bold, italic and underlined groups
// as tags, picture fields as thumbnails linked to the picture, hyperlink fields as links,
// paragraph marks as line breaks; pictures and linked files are copied into the site.
//
// Only the program's own RTF becomes markup. Every character of the text itself is escaped
// ("<", ">", "&", quotes), so a memo holding "<script>" or a quote shows as text. A field
// is a field only in its RTF form; the user's typed text reaches an RTF fragment with its
// braces and backslashes escaped and so never becomes a field. Links pass only with an
// http, https or mailto address or a plain file name; files are copied only into the site's
// folders, found by name inside the configured picture and media folders, and a reference
// with a ".." part copies nothing.

#include "familydb/media.h"
#include "html/htmlsite.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <QString>
#include <QStringList>

namespace html {

struct RtfPageSettings {
    SiteFolders folders;               // where pictures and documents are copied
    QString picturesFolder;            // JPGEdit: pictures and thumbnails are searched there
    familydb::media::MediaFolders media;  // the four media folders of linked files
    familydb::media::MediaExtensions extensions;
    // The site window's thumbnail height (60 to 150) and thumbnails side by side (2 to 5).
    int thumbnailHeight = settings::CatalogueDefaults().number(settings::options::TFHTML::BildhCtr);
    int columns = settings::CatalogueDefaults().number(settings::options::TFHTML::colmaxCtr);
    bool overlays = true;              // mLightBox
};

class RtfPage {
public:
    explicit RtfPage(RtfPageSettings settings);

    // The fragment as HTML; empty gives empty.
    QString RtfToHtml(const QString& rtf);
    // The picture blocks of a converted note (thumbnail line, caption lines, "#EoP#") laid
    // out as one table per run of blocks; a text without "#EoP#" comes back unchanged.
    QString LayoutPictureBlocks(const QString& text);

    // The picture counter of the page (set to -1 by each page head).
    int& pictureCounter() { return pictureCounter_; }
    // Files copied into the site by this converter (targets), for the run's report and tests.
    const QStringList& copiedFiles() const { return copied_; }
    RtfPageSettings& settings() { return s_; }

private:
    QString convert(const QString& rtf, int depth);
    QString pictureField(const QString& reference);
    QString hyperlinkField(const QString& target, const QString& textHtml);
    bool copyInto(const QString& source, const QString& folder, const QString& name);
    void addPictureCell(QString cell, QStringList& cells) const;
    QString buildPictureTable(QStringList& cells) const;

    RtfPageSettings s_;
    int pictureCounter_ = -1;
    QStringList copied_;
};

// A fragment without any RTF (no group, no control word, no code-page quote) as HTML:
// false, and `html` untouched, when the fragment needs the full conversion.
bool plainRtfToHtml(const QString& rtf, QString& html);

// Name emphasis marks: "§" after a name part bolds it back to the nearest digit before it
// (or the start), "°" italicises back to the nearest character that is not a letter.
QString EmphasisMarksToHtml(const QString& text);
// A plain text escaped for a page with its emphasis marks turned into tags; the marks are
// placed before the escaping, so letters outside ASCII stay whole.
QString EscapedWithEmphasis(const QString& text);
// Lines (paragraphs) holding a tab as table rows; a text without a tab comes back unchanged.
QString TabLinesToTable(const QString& text);
QString TabParagraphsToTable(const QString& text);
// "ae", "oe", "ue" of a transliterated group name as umlauts where they follow no vowel;
// "Ae", "Oe", "Ue" always; "qu" stays.
QString RestoreUmlauts(const QString& text);
void RemoveTrailingBreak(QString& text);
void RemoveTrailingDivEnd(QString& text);

}  // namespace html
