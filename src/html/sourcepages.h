#pragma once
// The source pages of a site: the index of the source keys the site cites ("quindex") with
// the list pages q<6>.htm (key and description, 16 keys a page), and the source text pages
// t<6>.htm that collect the texts of the numbered source notes (Q1, Q2, ...) as the person
// texts cite them.
//
// The list is numbered 1..n in key order before it is written, so the n-th key stands on
// page (n - 1) / 16 under the anchor "r<n>": the links of the person texts (SourceLink),
// the index entries and the list pages all follow from the number. Keys and descriptions
// are text from the data and are escaped; a description's web address becomes a link only
// when it is an http, https or mailto address.

#include "html/pageframe.h"

#include <QString>

#include <memory>

namespace db { class Table; }

namespace html {

struct SourceListOptions {
    bool keysFromTexts = false;    // SourceKeysFromTexts: keys without a number are dropped
    bool firstLineOnly = false;    // QLGrp item 1: only the first line of a description
    bool withConfidential = false; // mSecret
};

// The description of a source key as the list shows it: "nicht definiert" for a key missing
// in the sources table, its meaning when its memo is empty, else the memo (a leading
// "/address/" as a link).
QString SourceDescriptionHtml(db::Table* quellen, const QString& key, const SourceListOptions& options);

// Writes the index and the list pages of `refs` (_Ref.db: Ref, num) with the frame; the
// sources table may be null (every key then "nicht definiert"). Numbers the rows first.
// Returns the number of keys listed; 0 after the message on an empty table.
int WriteSourceList(PageFrame& frame, db::Table& refs, db::Table* quellen, const QString& title,
                    const SourceListOptions& options);

// The source text pages, a second page file open beside the frame's own page.
class SourceTextPages {
public:
    // `perPage`: 64, or 16 with complete descriptions. `media` and `quotations` choose the
    // heading ("... -texte ..." or "... -zitate ...", "und mediale Quellen").
    SourceTextPages(const SiteFolders& folders, const FrameSettings& settings, int perPage, bool quotations, bool media,
                    bool markSourceKey);
    ~SourceTextPages();
    SourceTextPages(const SourceTextPages&) = delete;
    SourceTextPages& operator=(const SourceTextPages&) = delete;

    // Appends entry `number` (1-based) of `key` with its RTF text; a new page every
    // perPage entries.
    void WriteSourceTextEntry(int number, const QString& key, const QString& rtf);
    // The pop-up link of a citation of entry `number`.
    QString SourceRefLink(int number, const QString& key) const;
    // Closes the open page (with the site menu).
    void Close();
    bool isOpen() const;
    int failures() const;

private:
    QString heading() const;
    std::unique_ptr<PageFrame> frame_;
    int perPage_;
    bool quotations_, media_, markKey_;
    QString previousKey_;
};

}  // namespace html
