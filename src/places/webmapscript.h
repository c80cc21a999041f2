#pragma once
// The data script of the web map, vln_gorte.js: the places (and, for migration maps, the
// paths of persons) that the page template vln_g3map.htm draws. Every text that comes from
// the database or a web answer is written as a JavaScript string literal that cannot end
// early or open markup (quotes, backslashes, "<", ">", "&" and line breaks are escaped), so
// a place name shows as text whatever it holds. The file is UTF-8 with CR LF line breaks.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db { class Table; }

namespace places {

// One place of the map: the arguments of "new Ort(...)".
struct WebMapPlace {
    int num = 0;
    double lat = 0, lng = 0;
    QString latgms, lnggms;
    QString place, nat, terr, krs, plz, typ;
    QString text;                 // HTML shown with the marker: built by the program only
    std::optional<int> weight;    // left out by the maps that end their list earlier
};

// A JavaScript string literal in double quotes.
QString JsString(const QString& text);
// The text as HTML (for the title line and the marker texts the program builds).
QString HtmlText(const QString& text);

// The head of every script (the constructor, the array, the defaults); standardMarker is the
// settings' "Standard" marker kind (MArt 0), else "Scheibe" (MArt 1).
QStringList StartWebMapScript(bool standardMarker);
// "\torte[index] = new Ort(...);" with lat and lng at the given number of decimals.
QString WebMapPlaceLine(int index, const WebMapPlace& place, int decimals = 6);
// The title line: "titelei = '<title as HTML>';" with an underlined part of the title
// ("{\ul ...}") in italics; declared with "var" when asked.
QString WebMapTitleLine(const QString& title, bool declare = false);

// The gazetteer link shown with a marker: "GOV-Id: <a href='base?id=id' title='Link zum
// GOV'>id</a>"; empty for an empty id.
QString GovLinkText(const QString& govBase, const QString& id);

// Writes the lines with CR LF as UTF-8; false when the file cannot be written.
bool SaveWebMapScript(const QStringList& lines, const QString& path);

// "Alle Orte": every located place of the places table (both coordinates not 0), numbered from
// 1, weight 1, the title "Orte aus Tabellenverwaltung". placeText gives the display text of
// the current record. Returns the number of places written into `lines`.
int AllPlacesScript(db::Table& orte, bool standardMarker, const QString& govBase,
                    const std::function<QString()>& placeText, QStringList& lines);

// The place lines of the place-name work table OrtNamen.db (read in the order "Ort;Name"):
// one line per run of rows with the same Ort that has a located row, from its last located
// row; the weight is the row's num (at least 1), or for link kinds "on_"/"ob_" the number of
// located rows of the run. The link kind comes from the script's file name. Returns the number
// of place lines; `lines` holds the whole script. `namesAtPlace` (place, postcode), when set,
// gives the link of a place to its entry in a site's places/names list and takes the place
// of the link the kind would give; an empty answer leaves the place without a link.
struct OnTabScript {
    QStringList lines;
    int placeCount = 0;
};
OnTabScript OnTabToJsList(db::Table& ortNamen, const QString& title, const QString& scriptPath, bool standardMarker,
                          const QString& govBase,
                          const std::function<QString(const QString&, const QString&)>& namesAtPlace = {});

// The link kind of a script path: its folder's or its own name beginning with "on_", "on"
// and a digit, "mi" or "ob_"; "" (GOV links) otherwise.
QString WebMapLinkKind(const QString& scriptPath);

}  // namespace places
