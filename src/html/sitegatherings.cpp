/*
 * Collects, over one site run, the pictures shown and the background topics cited, and turns them
 * into closing pages. The constructor reads the options once to decide which of the two is wanted
 * and installs a scope object for each; the destructor removes both scopes. In between, topic
 * references reach the source texts through a callback, and pictures are gathered in the recorder.
 * WritePages reads both stores, so it has to be called after the pages that feed them.
 */
#include "html/sitegatherings.h"

#include "familydb/familydatabase.h"
#include "html/backgroundtopics.h"
#include "html/pageframe.h"
#include "html/sitestate.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourcetexts.h"
#include "settings/optionids.h"

#include <algorithm>

namespace optid = settings::options;

namespace html {

namespace {

PictureOverviewStructure gatherStructure(const familydb::OptionSource& o) {
    // Out-of-range settings are pulled to the nearest end before the cast: -1 becomes 0 and 7
    // becomes 2.
    return static_cast<PictureOverviewStructure>(std::clamp(o.number(QStringLiteral("BildAlbGlied")), 0, 2));
}

}  // namespace

bool SitePicturesPossible(const familydb::OptionSource& o) {
    // The document options count only together with AlbumArt 1: DokGrp 2 with AlbumArt 0 and the
    // other options off gives false.
    return o.number(optid::BildGrp) > 0 || o.checked(optid::mBild) ||
           o.checked(optid::mQBild) ||
           (o.number(optid::AlbumArt) == 1 &&
            (o.number(optid::DokGrp) > 0 || o.checked(optid::mMemoDoK)));
}

SiteGatherings::SiteGatherings(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : options_(options),
      overviewWanted_(options.checked(QStringLiteral("mBildAlb")) && SitePicturesPossible(options)),
      topicsWanted_(options.checked(optid::mVDOC)),
      recorder_(gatherStructure(options), options.checked(QStringLiteral("mBildAlbJPGKomm")),
                options.text(settings::options::JPGEdit)) {
    // Without a wanted overview the scope gets a null recorder, and recorder_ itself still exists,
    // so recorder() stays valid.
    pictureScope_ = std::make_unique<PictureRecorderScope>(overviewWanted_ ? &recorder_ : nullptr);
    if (topicsWanted_) {
        notes_ = std::make_unique<reports::sources::SourceNotes>(db, options);
        texts_ = std::make_unique<reports::sources::SourceTexts>(*notes_);
        // The callback holds a bare pointer, so topicScope_ must be gone before texts_ is
        // destroyed.
        reports::sources::SourceTexts* texts = texts_.get();
        topicScope_ = std::make_unique<BackgroundTopicScope>(
            [texts](const QString& references) { texts->CollectBackgroundTopics(references); });
    } else {
        topicScope_ = std::make_unique<BackgroundTopicScope>(BackgroundTopicCollector());
    }
}

SiteGatherings::~SiteGatherings() {
    // The scopes go first, so that nothing reaches the collectors while they are destroyed.
    topicScope_.reset();
    pictureScope_.reset();
}

// texts_ is created only when topics are wanted; the pointer test keeps the list access from
// dereferencing null.
bool SiteGatherings::topicsPresent() const { return topicsWanted_ && texts_ && !texts_->BackgroundTopicList.isEmpty(); }

QStringList SiteGatherings::topicLines() const { return texts_ ? texts_->BackgroundTopicList : QStringList(); }

QStringList SiteGatherings::WritePages(PageFrame& frame) {
    QStringList pages;
    if (overviewWanted_) {
        const FrameSettings& s = frame.settings();
        PictureOverviewInput in;
        in.lists = recorder_.lists();
        in.structure = gatherStructure(options_);
        albums::AlbumOptions& a = in.album;
        a.pictureRoot = options_.text(settings::options::JPGEdit);
        a.kind = albums::AlbumKind::Grid;
        // Heights outside 60 to 150 are limited, so 40 gives 60 and 200 gives 150.
        a.gridHeight = std::clamp(options_.number(QStringLiteral("BildhCtr")), 60, 150);
        // A column or row count of zero or less becomes 1, so the grid has at least one cell.
        a.gridColumns = std::max(1, options_.number(settings::options::colCtr));
        a.gridRows = std::max(1, options_.number(settings::options::rowCtr));
        a.comments = options_.checked(optid::mBldKomm);
        if (s.headerLineOn)
            a.headerLine = s.headerLine;
        a.mailAddress = s.contact.mail;
        a.programHomePage = s.homePage;
        a.startPageLink = site::AlbumStartPageLink();
        if (s.overlays)
            a.overlayFolder = s.headerFolder;
        a.programVersion = s.version;
        a.today = s.today;
        a.time = s.time;
        in.styleSheet = s.cssFile;
        const QString page = WritePictureOverview(frame, in);
        if (!page.isEmpty())
            pages << page;
    }
    if (topicsPresent()) {
        reports::sources::SourceNotes* notes = notes_.get();
        pages << WriteBackgroundTopics(frame, texts_->BackgroundTopicList,
                                       [notes](const QString& file, const QString& entry, bool* found) {
                                           // `found` may be null, so the result goes through a
                                           // local flag first.
                                           bool opened = false;
                                           const QString text = notes->ReadEntry(file, entry, false, &opened);
                                           if (found)
                                               *found = opened;
                                           return text;
                                       });
    }
    return pages;
}

}  // namespace html
