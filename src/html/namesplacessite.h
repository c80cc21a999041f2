#pragma once
// The names-and-places site (run type 3): the place-name table that the researcher-contact
// export left filled ("Ausgabe als: HTML-Seiten") becomes a site of its own, with the
// family-name index, the names/places and places/names lists, the places legend, its top
// menu and frame set; the start page of the run links them.

#include <QString>
#include <QStringList>

#include <functional>

namespace familydb { class FamilyDatabase; class OptionSource; }

namespace html {

class PageFrame;

struct NamesPlacesSiteResult {
    bool written = false;      // the lists were written (the table held rows)
    QStringList pages;         // every page written
    QStringList wayOnLines;    // the start page's lines on to the lists
};

// Writes the lists of the table OrtNamen.db of the database folder and the site's frame
// pages into the frame's html folder; the table is deleted afterwards. `options` hold the
// window's and the settings dialog's options ("mONList" must be set by the caller);
// `legendTemplate` the places legend template (may be missing: the page has its frame only);
// `internetAddress` the run's internet address table (the map links' bases).
NamesPlacesSiteResult WriteNamesPlacesSite(PageFrame& frame, familydb::FamilyDatabase& db,
                                           const familydb::OptionSource& options, const QString& title,
                                           const QString& legendTemplate, int topFrameHeight, int indexFrameWidth,
                                           const std::function<QString(int)>& internetAddress = {});

}  // namespace html
