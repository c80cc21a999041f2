#pragma once
// The description pages of a site: the descriptions the user keeps in the memos of the
// places table (bon<6>.htm, 16 places a page) and of the lookup tables (family names, given
// names, occupations, causes of death, sources, abbreviations; 32 entries a page), an index
// page per kind, the menu page "bschindex.htm", the maps of the described places, and the
// reduced site of descriptions only (run type 4) with its navigation, frame set and start
// page.
//
// Pages break only where the key changes, and each entry's anchor "r<num>" is the number the
// index, the maps and the web maps link to. Memo texts are the user's text: they pass the
// program's memo markup and are escaped; the privacy filter decides which persons' places
// and entries count in a site of persons.

#include "html/mappages.h"
#include "maps/mapfiles.h"

#include <QString>
#include <QStringList>

#include <array>

namespace db { class Table; }
namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb

namespace html {

class PageFrame;

// One kind of description: index 0 places, 1-6 the lookup kinds.
struct SiteDescriptionKind {
    QString name;     // "Orte", "Familiennamen", ...
    QString prefix;   // "bon", "bfn", ...
    QString option;   // the settings' check box
};
const std::array<SiteDescriptionKind, 7>& SiteDescriptionKinds();

struct DescriptionRunInput {
    bool descriptionsOnly = false;  // run type 4: everything described, not only what persons use
    db::Table* work = nullptr;      // the site's persons (PN), for the other runs
    bool mapPagesPossible = false;  // raster maps of the described places
    MapSeries maps;
    maps::MapDisplaySettings display;
};

struct DescriptionPagesResult {
    bool any = false;                   // places or at least one lookup kind written
    std::array<bool, 7> written{};      // DescriptionsWritten
    QString subjectTitle;               // SubjectDescriptionsTitle
    QStringList missing;                // chosen kinds without entries (warned)
    bool placeMaps = false;             // the map index "obkartenindex.htm" was written
    QStringList pages;                  // the pages written
};

// Writes every description page of the chosen kinds, their indexes and "bschindex.htm".
DescriptionPagesResult WriteDescriptionPages(PageFrame& frame, familydb::FamilyDatabase& db,
                                             const familydb::OptionSource& options, const DescriptionRunInput& input);

// The start page, navigation and frame set of the descriptions site; nothing but the start
// page when no kind was written.
void WriteDescriptionsFrames(PageFrame& frame, const QString& title, const DescriptionPagesResult& result,
                             int topFrameHeight, int indexFrameWidth);
// The start page's way on: the frame set, or the table of contents of the kinds written.
QStringList DescriptionsWayOnLines(bool frames, const DescriptionPagesResult& result);

}  // namespace html
