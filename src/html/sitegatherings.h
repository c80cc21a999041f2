#pragma once
// The picture overview and the background topics of a site run: from the start of the run
// the pages record the pictures they show and the person texts the "V_" excursus entries
// they cite; at the end of the run the overview "bldinx.htm" and the topic pages
// "exkinx.htm" / "exktexte.htm" are written from what was gathered.

#include "html/picturerecorder.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace familydb {
class FamilyDatabase;
class OptionSource;
}
namespace reports::sources {
class SourceNotes;
class SourceTexts;
}

namespace html {

class PageFrame;

// Whether the picture settings let a site have pictures at all (PicturesPossible): pictures
// of the media ("BildGrp" beyond its first item), memo pictures ("mBild"), pictures of
// sources ("mQBild"), or HTML albums ("AlbumArt" item 1) with documents ("DokGrp" beyond
// its first item, or "mMemoDoK").
bool SitePicturesPossible(const familydb::OptionSource& options);

class SiteGatherings {
public:
    // `options`: the window's and the settings dialog's options of the run; it must outlive
    // this object. The recorder and the collector are installed until it is destroyed.
    SiteGatherings(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    ~SiteGatherings();
    SiteGatherings(const SiteGatherings&) = delete;
    SiteGatherings& operator=(const SiteGatherings&) = delete;

    // "Bilderübersicht" is checked and pictures are possible.
    bool overviewWanted() const { return overviewWanted_; }
    // "aus Dateien V_*.rtf" is set.
    bool topicsWanted() const { return topicsWanted_; }
    // What the menus link: the overview when pictures were recorded, the topics when there are any.
    bool picturesPresent() const { return overviewWanted_ && recorder_.any(); }
    bool topicsPresent() const;

    const PictureRecorder& recorder() const { return recorder_; }
    QStringList topicLines() const;

    // Writes the overview (when wanted, also without pictures: the page says so) and the
    // topic pages (when there are topics) with the frame; the pages written.
    QStringList WritePages(PageFrame& frame);

private:
    const familydb::OptionSource& options_;
    bool overviewWanted_ = false;
    bool topicsWanted_ = false;
    PictureRecorder recorder_;
    std::unique_ptr<reports::sources::SourceNotes> notes_;
    std::unique_ptr<reports::sources::SourceTexts> texts_;
    std::unique_ptr<PictureRecorderScope> pictureScope_;
    std::unique_ptr<BackgroundTopicScope> topicScope_;
};

}  // namespace html
