#pragma once
// What a site run gathers while its pages are written, for the pages written at its end:
// the pictures the pages show (for the picture overview "bldinx.htm") and the background
// topics the person texts cite through their "V_" source files (for "exkinx.htm").
//
// A run installs its recorder and its topic collector for its duration (the scopes below);
// the page writers report to whichever is installed and do nothing outside a run. A picture
// is recorded by its file name only, the page it was shown on as a page name of the site
// with an anchor of letters and digits, so a recorded list never names a folder outside the
// site or carries markup.

#include "html/pictureoverview.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace html {

class PictureRecorder {
public:
    // `pictureRoot`: the picture folder (JPGEdit) below which the folder names of the
    // structure "nach SpeicherOrt" are read. `commentFallback`: a picture without caption
    // takes its JPEG comment (mBildAlbJPGKomm).
    PictureRecorder(PictureOverviewStructure structure, bool commentFallback, QString pictureRoot);

    // The page now being written, relative to the html folder ("p000003.htm"); the pictures
    // recorded after it lead back to it.
    void setOriginPage(const QString& page);
    const QString& originPage() const { return origin_; }

    // Records a picture shown on the current page: its name as the data give it, the file it
    // was found as (empty when missing; read for the folder and the JPEG comment), its
    // caption (plain text, line breaks allowed) and the anchor on the page ("P12", "r17";
    // empty for the page itself). A picture shown again adds its new origin to its caption.
    void record(const QString& name, const QString& foundPath, const QString& caption, const QString& anchor);

    const PictureLists& lists() const { return lists_; }
    bool any() const;

    // The category (1..7) of a picture by the structure: all in one, by the kind of page it
    // was shown on, or by the folder it lies in below the picture folder.
    int categoryOf(const QString& foundPath) const;
    // The category of the pages of a page name: place descriptions 2, other descriptions 3,
    // the source list 5, every other page (persons, lists, trees) 1.
    static int PageCategory(const QString& page);

private:
    PictureOverviewStructure structure_;
    bool commentFallback_;
    QString root_;
    QString origin_;
    PictureLists lists_;
};

// The recorder of the running site; null outside a run or when no overview is wanted.
PictureRecorder* ActivePictureRecorder();

// Installs a recorder (or none) for the lifetime of the scope and puts back the one before.
class PictureRecorderScope {
public:
    explicit PictureRecorderScope(PictureRecorder* recorder);
    ~PictureRecorderScope();
    PictureRecorderScope(const PictureRecorderScope&) = delete;
    PictureRecorderScope& operator=(const PictureRecorderScope&) = delete;

private:
    PictureRecorder* previous_;
};

// The background-topic collector of the running site: given the source references of a
// person text (its sources and the marked passages of its memo), it records their "V_"
// entries. Empty outside a run or without background topics.
using BackgroundTopicCollector = std::function<void(const QString& references)>;
void CollectBackgroundTopicReferences(const QString& references);

class BackgroundTopicScope {
public:
    explicit BackgroundTopicScope(BackgroundTopicCollector collector);
    ~BackgroundTopicScope();
    BackgroundTopicScope(const BackgroundTopicScope&) = delete;
    BackgroundTopicScope& operator=(const BackgroundTopicScope&) = delete;

private:
    BackgroundTopicCollector previous_;
};

// A caption of a page (HTML: tags, named and numeric entities) as the plain text a
// recorded list holds.
QString PlainCaptionFromHtml(const QString& html);

// A recorded caption list entry read back for an album: the text to show (escaped HTML,
// line breaks as "<br>") followed by a link "[xx]" to each page the picture was shown on.
// `pagePrefix` leads from the album's folder to the html folder ("../"). An origin that is
// not a plain page name of the site is left out.
QString RecordedCaptionHtml(const QString& caption, const QString& pagePrefix);

}  // namespace html
