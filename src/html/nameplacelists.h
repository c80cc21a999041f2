#pragma once
// The names-and-places pages of a site: where did a family name occur, and which family
// names occurred at a place. Their data is the place-name work table "OrtNamen.db", filled
// from the persons of the site (only those the privacy filter lets through), numbered and
// written as five page families:
//   "noindex..."       the family-name index (frame set, letter bar, lower pages),
//   "n<6>.htm"         the names/places list pages,
//   "onindex..."       the place index,
//   "o<6>.htm"         the places/names list pages,
//   "namorteindex.htm" the menu page "Namen und Orte".
// Every text from the data is escaped for the page; the anchors "#r<num>" of the list
// pages are what the indexes and the maps link to.

#include "html/htmlsite.h"
#include "places/maplinks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }

namespace html {

class PageFrame;

// A text ending in a digit with every blank as "&nbsp;" (escaped first); others escaped.
QString NbspIfEndsWithDigit(const QString& text);

// The rows of one list page at least: a new page starts at the first change of the group
// value after more than this many rows.
inline constexpr int kNamesPlacesPageRows = 32;
// A lower index page covers more than this many rows before it breaks at a new letter.
inline constexpr int kNamesPlacesIndexRows = 64;

class NamesPlacesLists {
public:
    // `options` holds the window's and the settings dialog's options; `links` the run's
    // index name table (family names link to their index entry); `runType` the HtmlMode.
    NamesPlacesLists(familydb::FamilyDatabase& db, const familydb::OptionSource& options, PageFrame& frame,
                     const SiteLinkTables& links, int runType);
    ~NamesPlacesLists();
    NamesPlacesLists(const NamesPlacesLists&) = delete;
    NamesPlacesLists& operator=(const NamesPlacesLists&) = delete;

    // With "einfügen" (mONList): fills the table from the persons of `personTable` (unless
    // the run is of type 3, which finds it filled), drops short periods, numbers it in name
    // order and writes the family-name index. False when nothing was written (option off,
    // or the table empty: then the user is told "NamenOrteTabelle ist leer!").
    bool WriteNamesPlacesTable(const QString& title, const QString& personTable);
    // The names/places pages and the menu page.
    void WriteNamesPlacesList(const QString& title, bool linkNames, const QStringList& columns);
    // Numbers the table in place order and writes a place index linking pages of `prefix`.
    void WritePlacesIndex(const QString& title, const QString& countLabel, bool withAdditions, const QString& prefix,
                          const QString& indexFile);
    // The places/names pages.
    void WritePlacesNamesList(const QString& title, bool linkNames, const QStringList& columns);

    // The column lists of the run (the coordinates when the places table has them, the map
    // link when one can be built or the gazetteer option is set).
    QStringList NamesPlacesColumns() const;
    QStringList PlacesNamesColumns() const;

    db::Table* table() const { return table_.get(); }
    // Rows of the table (0 without one).
    int rows() const;
    // Pages written by this object.
    const QStringList& pages() const { return pages_; }

    std::function<void(const QString&, int)> onStatus;
    std::function<void()> onStep;
    // Row n (from 1) of the run's internet address table, the base of the map links; unset:
    // the addresses the program ships.
    std::function<QString(int)> internetAddress;
    // Whether the menu page links a legend page and a map index.
    bool legendLink = false;
    bool mapsLink = false;

private:
    void numberRows(const QString& indexFields, bool byPlace, int pageRows);
    void writeIndex(const QString& stem, const QString& title, const QString& field, const QString& prefix,
                    bool byPlace, bool withAdditions, const QString& countLabel, const QString& colour);
    bool openIndexPage(int page, const QString& stem, const QString& title);
    void writeLetterBar(const QString& title, const QString& stem, const QString& field, const QString& colour,
                        bool frames);
    bool openListPage(const QString& prefix, int page, int previousNum);
    // The map-link settings of the run's options and internet addresses.
    places::MapLinkSettings mapLinkSettings() const;

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    PageFrame& frame_;
    SiteLinkTables links_;
    int runType_;
    bool frames_;
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<db::Table> orte_;
    QStringList pages_;
};

}  // namespace html
