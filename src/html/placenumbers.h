#pragma once
// The place numbering of a site ("_ONaux.db" in the database folder): for every place of the
// site's places/names list its first row's number (the anchor "r<n>") and its list page
// (o<6>.htm). The list's own table is gone once its pages are written; this small table stays
// for the run, so that the web maps of the site and of other person sets can still link a
// place to "Namen am Ort" of the site.

#include <QString>

#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace html {

class PlaceNumbers {
public:
    explicit PlaceNumbers(familydb::FamilyDatabase& db);
    ~PlaceNumbers();
    PlaceNumbers(const PlaceNumbers&) = delete;
    PlaceNumbers& operator=(const PlaceNumbers&) = delete;

    // Creates the table anew and fills it from the site's place-name table after its places
    // index numbered it (rows in place order, FileNr their o page): one row per place and
    // postcode. Answers the places kept.
    int Fill(db::Table& ortNamen);
    // The link of a place to its entry in the places/names list, for a page in a folder below
    // the html folder ("<a href='../o000001.htm#r17'>Namen am Ort</a>"); empty for a place the
    // list does not hold.
    QString NamesAtPlaceLink(const QString& place, const QString& postcode) const;
    // Closes and deletes the table.
    void Drop();

private:
    familydb::FamilyDatabase& db_;
    std::unique_ptr<db::Table> table_;
};

}  // namespace html
