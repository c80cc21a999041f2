/*
 * Turns the work table of names and places into linked HTML pages: indexes whose links carry a
 * file number and a row anchor, and list pages that hold those anchors. WriteNamesPlacesTable
 * comes first: it obtains the table, numbers it in name order and writes the family-name index.
 * WriteNamesPlacesList has to run while that numbering stands, because WritePlacesIndex overwrites
 * Num and FileNr in place order for WritePlacesNamesList. The writers share one PageFrame and
 * finish a page with its footer before they open the next; a page is recorded in pages_ once its
 * head was written.
 */
#include "html/nameplacelists.h"

#include "common/htmltext.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "exchange/nameperiods.h"
#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/indexframes.h"
#include "html/pageframe.h"
#include "html/sitetext.h"
#include "settings/internetaddresses.h"
#include "places/maplinks.h"
#include "places/orteconstants.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

#include <QFileInfo>

namespace html {

namespace f = familydb::fields;

namespace {

// The code tests for gLaenge alone and takes gBreite to be present with it.
const QString kNpGLaenge = QStringLiteral("gLaenge");
const QString kNpGBreite = QStringLiteral("gBreite");
const QString kNpFokoId = QStringLiteral("Foko-Id");
// A column tag rather than a table field: WritePlacesNamesList recognises it and builds a map link
// for the cell.
const QString kNpInternet = QStringLiteral("Internet");
// Numbering, place index and places list all walk the table by this index. If one of them used
// another order, the rows of a place could be torn apart and the stored page numbers would no
// longer rise along the walk.
const QString kNpPlaceIndex = QStringLiteral("InxOrt");  // Ort;PLZ;Name
const QString kNpParagraph = QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">");

// Page 0 carries no number, so the stem "noindex" gives "noindexunten.htm", the fixed address the
// menu page links to; page 3 gives "noindexunten00003.htm".
QString npLowerPage(const QString& stem, int page) {
    return stem + QStringLiteral("unten") + (page == 0 ? QString() : QString::number(page).rightJustified(5, u'0')) +
           QStringLiteral(".htm");
}

// A blank value becomes a non-breaking space, since browsers may draw an empty cell of a bordered
// table without its border.
QString npCell(const QString& value) {
    return value.trimmed().isEmpty() ? QStringLiteral("<td>&nbsp;</td>")
                                     : QStringLiteral("<td>") + EscapeText(value) + QStringLiteral("</td>");
}

// A field the table lacks reads as empty, so the lists can ask for optional columns such as the
// coordinates without testing for them first.
QString npValue(db::Table& t, const QString& field) {
    return t.hasField(field) ? t.value(field).toString().trimmed() : QString();
}


// The end of a list page before page `filePage`: the table closed, the arrow to it, the footer.
void npPageTurn(PageFrame& frame, const QString& prefix, int num, int filePage) {
    // The rule is written here above the arrow, so FootRule is left out of the footer. The caller
    // passes as num the number of the row that opens the next page, which is the anchor the arrow
    // needs.
    frame.line(QStringLiteral("</table><hr>"));
    frame.line(PageArrowLine(+1, num, filePage, prefix));
    frame.WriteHtmlFooter(FootStamp | FootMenu);
}

// The column heads of a list page just opened.
void npColumnHeads(PageFrame& frame, const QStringList& columns) {
    // The row closed at the end was opened by openListPage, so the heads have to follow that call
    // directly, before the first data row.
    for (const QString& c : columns)
        frame.line(QStringLiteral("<th>") + EscapeText(c) + QStringLiteral("</th>"));
    frame.line(QStringLiteral("</tr>"));
}

// A row's further cells; the list's progress steps with it.
void npRowEnd(PageFrame& frame, const QString& cells, const std::function<void()>& onStep) {
    // The caller has already opened the row and written its first cell; only the remaining cells
    // arrive here.
    frame.line(cells + QStringLiteral("</tr>"));
    if (onStep)
        onStep();
}

// The last list page, when one is open.
void npListEnd(PageFrame& frame, bool open) {
    // Without a single page started, or when the last page's head failed, there is no table to
    // close.
    if (!open)
        return;
    frame.line(QStringLiteral("</table>"));
    frame.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
}

}  // namespace

// Keeps a trailing number on the same line as its name: "Meier 2" gets a non-breaking space before
// the 2, while "Meier" is only escaped. The test for empty text must come first, because back()
// needs at least one character.
QString NbspIfEndsWithDigit(const QString& text) {
    if (!text.isEmpty() && text.back().isDigit())
        return HtmlNbspText(text);
    return EscapeText(text);
}

// The frames option is read once, so the pages of one object agree on their layout. The places
// table is optional: its users test orte_ before they touch it.
NamesPlacesLists::NamesPlacesLists(familydb::FamilyDatabase& db, const familydb::OptionSource& options, PageFrame& frame,
                                   const SiteLinkTables& links, int runType)
    : db_(db), options_(options), frame_(frame), links_(links), runType_(runType) {
    frames_ = options_.checked(QStringLiteral("mFrames"));
    orte_ = exchange::OpenPlacesForReading(db_);
}

// Drops the work table together with the object, so whatever needs its rows must be done before.
// Exceptions end here, because one leaving a destructor would terminate the program.
NamesPlacesLists::~NamesPlacesLists() {
    try {
        db::dropRunTable(table_);
    } catch (...) {
    }
}

// The later writers use this as their guard: before WriteNamesPlacesTable has set the table they
// see 0 rows and write nothing.
int NamesPlacesLists::rows() const { return table_ ? table_->recordCount() : 0; }

// Both the choice of the Internet column and the links in it come from these settings, so
// internetAddress has to be set before PlacesNamesColumns is called and stay the same until the
// list is written.
places::MapLinkSettings NamesPlacesLists::mapLinkSettings() const {
    // The run's own addresses, the same from the window and without it.
    return places::MapLinkSettingsFrom(options_, internetAddress ? internetAddress : settings::DefaultInternetAddress);
}

// The family name must stay first, since WriteNamesPlacesList groups its rows by the first column
// it is given.
QStringList NamesPlacesLists::NamesPlacesColumns() const {
    QStringList c{f::Name, f::Ort};
    if (orte_ && orte_->hasField(kNpGLaenge))
        c << kNpGLaenge << kNpGBreite;
    c << f::PLZ << f::Terr << f::Nat << f::Rel << f::Art << f::Von << f::Bis;
    return c;
}

// The order carries meaning for WritePlacesNamesList. It fills the first cell from Ort itself and
// starts reading columns at the second. Columns up to Nat describe the place and are shown once
// per place; those after Nat describe an occurrence and are shown on each row.
QStringList NamesPlacesLists::PlacesNamesColumns() const {
    QStringList c{f::Ort};
    if (orte_ && orte_->hasField(kNpGLaenge)) {
        c << kNpGLaenge << kNpGBreite;
        // This test sits inside the one for coordinates, so without gLaenge there is no Internet
        // column, even with mGOVneu checked.
        if (places::MapLinkPossible(*orte_, mapLinkSettings()) || options_.checked(QStringLiteral("mGOVneu")))
            c << kNpInternet;
    }
    c << f::PLZ << f::Terr << f::Nat << f::Name << f::Rel << f::Art << f::Von << f::Bis;
    return c;
}

// Two ways lead to the table, filling a new one from the persons or opening the one already filled
// in a run of type 3; short periods, numbering and index are then handled alike. The table stays
// in table_ for the other writers.
bool NamesPlacesLists::WriteNamesPlacesTable(const QString& title, const QString& personTable) {
    if (!options_.checked(QStringLiteral("mONList")))
        return false;
    if (runType_ != 3) {
        if (onStatus)
            onStatus(QStringLiteral("NamenOrteTabelle wird erstellt"), 1000);
        table_ = exchange::CreateOrtNamenTable(db_);
        // Without a places table or an existing person file nothing is filled in, and the check
        // for an empty table below ends the call with its message.
        if (orte_ && QFileInfo(personTable).isFile()) {
            db::Table persons;
            // The table class takes folder and file name separately: "/run/persons.db" is split
            // into "/run" and "persons.db".
            persons.setDatabaseName(QFileInfo(personTable).absolutePath());
            persons.setTableName(QFileInfo(personTable).fileName());
            persons.setReadOnly(true);
            persons.open();
            const auto rule = options_.number(QStringLiteral("ONBox")) == 0 ? exchange::NamePlaceRule::FokoRule
                                                                              : exchange::NamePlaceRule::AllAtPlace;
            exchange::FillNamePlaceTable(db_, options_, *orte_, *table_, persons, rule, false);
            // WritePlacesNamesList later reads the Foko-Id back as the govId of the map link, a
            // column that also exists only with coordinates.
            if (orte_->hasField(kNpGLaenge))
                exchange::AddFokoIds(*orte_, *table_, false);
            if (options_.checked(QStringLiteral("mZus")))
                exchange::AddPlaceAdditions(*orte_, nullptr, *table_);
        }
        if (table_->recordCount() == 0) {
            ShowMessageKind(QStringLiteral("NamenOrteTabelle ist leer!"), 2);
            return false;
        }
    } else {
        // The researcher export left the table filled.
        table_ = std::make_unique<db::Table>();
        table_->setDatabaseName(db_.state().DatabaseDir);
        table_->setTableName(familydb::tables::OrtNamen);
        // Tested before opening, so a missing table ends in a plain false.
        if (!table_->exists())
            return false;
        table_->open();
    }
    // The minimum is capped at 50: a setting of 80 deletes by 50 years, while 0 deletes nothing.
    const int minYears = options_.number(QStringLiteral("ZeitCtr2"));
    if (minYears > 0)
        exchange::DeleteShortPeriods(*table_, std::min(minYears, 50));
    // Needed again after the deletion, which can empty a table that had rows; for a run of type 3
    // it is the first such check. No message is shown here.
    if (table_->recordCount() == 0)
        return false;
    if (onStatus)
        onStatus(QStringLiteral("NamenOrteListe wird erstellt"), 3 * table_->recordCount());
    // Has to precede the index, whose links are built from the Num and FileNr stored here.
    numberRows(QString(), false, kNamesPlacesPageRows);
    writeIndex(QStringLiteral("noindex"), title, f::Name, QStringLiteral("n"), false, false,
               QStringLiteral("Familiennamen"), QStringLiteral("#EAFFEA"));
    return true;
}

// Stores a running number from 1 and a page number from 0 in each row. A page can break only where
// the key changes, so a group stays on one page. With pageRows 32 and a group covering rows 30 to
// 36, the counter reaches 33 at row 33 but the key is unchanged; the break comes at row 37, which
// gets page 1 and sets the counter back to 1.
void NamesPlacesLists::numberRows(const QString& index, bool byPlace, int pageRows) {
    table_->setIndexName(index);
    db::TransactionGuard tx({table_.get()});
    // The start values let the first row open page 0: the counter rises above pageRows at once,
    // the sentinel differs from an ordinary name, and page goes from -1 to 0.
    QString previous = QStringLiteral("§");
    int counter = pageRows, page = -1, running = 0;
    for (table_->first(); !table_->eof(); table_->next()) {
        ++counter;
        // The separator keeps place and postcode apart: "Au 1" with "23" and "Au 12" with "3"
        // would otherwise give the same key.
        const QString key = byPlace ? table_->value(f::Ort).toString() + u'\x1f' + table_->value(f::PLZ).toString()
                                    : table_->value(f::Name).toString();
        if (key != previous && counter > pageRows) {
            counter = 1;
            ++page;
        }
        previous = key;
        table_->edit();
        table_->setValue(f::Num, ++running);
        table_->setValue(f::FileNr, page);
        table_->post();
        if (onStep)
            onStep();
    }
    // The numbers form one transaction, committed only after the last row.
    tx.commit();
}

// Walks the table ahead of the index to find out on which lower page each letter will start. Its
// break rule must stay identical to the one in writeIndex, or the letters link to wrong pages.
// With a new letter at row 70, 70 - 0 exceeds 64 and page 1 begins; a letter at row 100 is 30 rows
// further and stays on page 1. The walk leaves the table at its end.
void NamesPlacesLists::writeLetterBar(const QString& title, const QString& stem, const QString& field,
                                      const QString& colour, bool frames) {
    struct Letter {
        QChar c;
        int page;
    };
    QList<Letter> letters;
    int page = 0, pageStart = 0, row = 0;
    QChar current;
    for (table_->first(); !table_->eof(); table_->next(), ++row) {
        const QChar c = IndexLetter(table_->value(field).toString());
        if (row > 0 && c != current && row - pageStart > kNamesPlacesIndexRows) {
            ++page;
            pageStart = row;
        }
        // A letter is added at each change, not looked up, so the table must be sorted by this
        // field for a letter to appear once.
        if (row == 0 || c != current)
            letters.append({c, page});
        current = c;
    }
    frame_.line(QStringLiteral("<table align=\"center\" border=\"1\" width=\"100%\" bgcolor=\"") + colour +
                QStringLiteral("\"><tr><td align=\"center\">"));
    frame_.line(QStringLiteral("<b>") + HtmlNbspText(title) + QStringLiteral("</b>"));
    frame_.line(QStringLiteral("</td></tr></table>"));
    frame_.line(QStringLiteral("<p align=\"center\"><b>"));
    // With frames the bar stands in a page of its own and needs a target to load the lower page
    // into the neighbouring frame; without frames the link replaces the page.
    for (const Letter& l : letters)
        frame_.line(QStringLiteral("<a href=\"") + npLowerPage(stem, l.page) + u'#' + EscapeAttribute(QString(l.c)) + u'"' +
                    (frames ? QStringLiteral(" target=\"inxunten\"") : QString()) + u'>' + EscapeText(QString(l.c)) +
                    QStringLiteral("</a>"));
    frame_.line(QStringLiteral("</b></p>"));
}

// Finishes the previous lower page, if there is one, and opens the next. The caller must have
// closed its paragraph and written the forward arrow before, since the frame then moves on to the
// new file.
bool NamesPlacesLists::openIndexPage(int page, const QString& stem, const QString& title) {
    const QString file = npLowerPage(stem, page);
    if (frames_) {
        if (page > 0) {
            frame_.line(QStringLiteral("<hr>"));
            frame_.WriteHtmlFooter(FootNoFramesMenu);
        }
        // Flags of 0 leave the head section open, so that the base element can still be put into
        // it.
        if (!frame_.WriteHtmlHead(0, file, title))
            return false;
        // Sends the index links to the frame named "right", which shows the list pages, without a
        // target on each link.
        frame_.line(QStringLiteral("<base target=\"right\">"));
        frame_.line(QStringLiteral("</head>"));
        frame_.line(QStringLiteral("<body>"));
    } else {
        if (page > 0)
            frame_.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
        if (!frame_.WriteHtmlHead(HeadEnd, file, title))
            return false;
        // With HeadEnd the head stops inside an open tag, which this bracket closes; openListPage
        // and the menu page do the same.
        frame_.line(QStringLiteral(">"));
    }
    pages_ << frame_.pagePath();
    return true;
}

// Writes one link per distinct name or place, grouped in a paragraph per initial letter. Each link
// points to the first row of its group, which is where the list writers put the anchor, so the
// numbering in the table must belong to the same order as byPlace.
void NamesPlacesLists::writeIndex(const QString& stem, const QString& title, const QString& field, const QString& prefix,
                                  bool byPlace, bool withAdditions, const QString& countLabel, const QString& colour) {
    frame_.setPageFolder(frame_.folders().html);
    frame_.copyAsset(QStringLiteral("arrowup.gif"), frame_.folders().images);
    frame_.copyAsset(QStringLiteral("arrowdn.gif"), frame_.folders().images);
    table_->setIndexName(byPlace ? kNpPlaceIndex : QString());
    if (frames_) {
        if (WriteIndexFrameset(frame_, stem, 90))
            pages_ << frame_.pagePath();
        if (WriteIndexLetterFrame(frame_, stem, colour, false, false,
                                  [&] { writeLetterBar(title, stem, field, colour, true); }))
            pages_ << frame_.pagePath();
    }
    if (!openIndexPage(0, stem, title))
        return;
    if (!frames_)
        writeLetterBar(title, stem, field, QStringLiteral("#FFFFE0"), false);
    const QString separator = frames_ ? QStringLiteral("<br>") : QStringLiteral("&nbsp;");
    QChar letter;
    QString previous;
    int row = 0, pageStart = 0, page = 0, entries = 0;
    bool open = false;
    for (table_->first(); !table_->eof(); table_->next(), ++row) {
        const QString shown = table_->value(field).toString();
        const QString key = byPlace ? shown + u'\x1f' + table_->value(f::PLZ).toString() : shown;
        const QChar c = IndexLetter(shown);
        const bool newLetter = row == 0 || c != letter;
        if (newLetter) {
            if (open)
                frame_.line(QStringLiteral("</p>"));
            // A lower page ends only at a new letter and after more than 64 rows, so a letter's
            // paragraph is not divided between pages.
            if (row > 0 && row - pageStart > kNamesPlacesIndexRows) {
                // The anchors pair up with the numbers given to the arrows: forward leads to r0 at
                // the top of the new page, backward to r1 at the foot of the old one.
                frame_.line(QStringLiteral("<a name=\"r1\"></a>"));
                frame_.line(PageArrowLine(+1, 0, page + 1, stem + QStringLiteral("unten")));
                if (!openIndexPage(page + 1, stem, title))
                    return;
                if (!frames_)
                    writeLetterBar(title, stem, field, QStringLiteral("#FFFFE0"), false);
                frame_.line(PageArrowLine(-1, 1, page, stem + QStringLiteral("unten")));
                frame_.line(QStringLiteral("<a name=\"r0\"></a>"));
                // Raised only now, because the arrows and the file name above still count from the
                // old page.
                ++page;
                pageStart = row;
                // The letter bar walked the table; back to this row.
                table_->first();
                table_->moveBy(row);
            }
            frame_.line(kNpParagraph);
            frame_.text(QStringLiteral("<span><a name=\"") + EscapeAttribute(QString(c)) + QStringLiteral("\"></a>"));
            open = true;
            letter = c;
        }
        // Further rows of the same group add no link. For places the postcode belongs to the key,
        // so two places of one name with different postcodes get an entry each.
        if (row == 0 || key != previous) {
            QString text = shown;
            // The addition changes the visible text only; grouping and initial letter keep using
            // the plain place name.
            if (byPlace && withAdditions && orte_)
                text = exchange::FindPlaceAddition(*orte_, nullptr, shown, table_->value(f::PLZ).toString());
            frame_.text(QStringLiteral("<a href=\"") + PageFileName(prefix, table_->value(f::FileNr).toInt()) +
                        QStringLiteral("#r") + QString::number(table_->value(f::Num).toInt()) + QStringLiteral("\">") +
                        EscapeText(text) + QStringLiteral("</a>") + (newLetter ? QStringLiteral("</span>") : QString()));
            frame_.line(separator);
            ++entries;
        } else if (newLetter) {
            frame_.line(QStringLiteral("</span>"));
        }
        previous = key;
        if (onStep)
            onStep();
    }
    if (open)
        frame_.line(QStringLiteral("</p>"));
    // Counts the links written, that is distinct names or places, not table rows.
    frame_.line(QStringLiteral("<hr><em>") + QString::number(entries) + u' ' + EscapeText(countLabel) +
                QStringLiteral("</em>"));
    frame_.WriteHtmlFooter(frames_ ? FootNoFramesMenu : FootRule | FootStamp | FootMenu);
}

// Leaves the page inside an open table row, which npColumnHeads fills and closes. The path is
// recorded only after the head succeeded. previousNum is the first row of the last group on the
// page before, so the back arrow lands on the group that ended there.
bool NamesPlacesLists::openListPage(const QString& prefix, int page, int previousNum) {
    const bool names = prefix == u'n';
    if (!frame_.WriteHtmlHead(HeadEnd, PageFileName(prefix, page),
                              names ? QStringLiteral("Namen-/Orteliste") : QStringLiteral("Orte-/Namenliste")))
        return false;
    pages_ << frame_.pagePath();
    frame_.line(QStringLiteral(">"));
    if (page > 0)
        frame_.line(PageArrowLine(-1, previousNum, page - 1, prefix));
    const QString heading = names ? QStringLiteral("Namen-/Orte-Liste") : QStringLiteral("Orte-/Namen-Liste");
    frame_.line(QStringLiteral("<h2 align=\"center\">") + heading + (page > 0 ? QStringLiteral(", Forts.") : QString()) +
                QStringLiteral("</h2>"));
    frame_.line(QStringLiteral("<table border=\"4\" cellspacing=\"0\" cellpadding=\"3\" bgcolor=\"") +
                (names ? QStringLiteral("#EAFFEA") : QStringLiteral("#EEFFFF")) + QStringLiteral("\" width=\"100%\"><tr>"));
    return true;
}

// Relies on the numbering in name order from WriteNamesPlacesTable. Suppose groups start at rows
// 1, 20 and 33 and page 1 begins at 33: page 0 ends with an arrow to row 33, and page 1 starts
// with an arrow back to row 20. The menu page follows at the end, so legendLink and mapsLink must
// be set before the call.
void NamesPlacesLists::WriteNamesPlacesList(const QString& title, bool linkNames, const QStringList& columns) {
    if (!options_.checked(QStringLiteral("mONList")) || rows() == 0 || columns.isEmpty())
        return;
    if (onStatus)
        onStatus(title + QStringLiteral(" wird erstellt"), rows());
    frame_.setPageFolder(frame_.folders().html);
    table_->setIndexName(QString());
    QString previous = QStringLiteral("$");
    int page = -1, groupNum = 0, lastGroupOfPage = 0;
    bool open = false;
    for (table_->first(); !table_->eof(); table_->next()) {
        const QString group = npValue(*table_, columns.first());
        const int num = table_->value(f::Num).toInt();
        // The test for page below 0 makes the first row open a page and a group, whatever its name
        // is.
        if (group != previous || page < 0) {
            const int filePage = table_->value(f::FileNr).toInt();
            if (filePage != page) {
                if (open)
                    npPageTurn(frame_, QStringLiteral("n"), num, filePage);
                // groupNum still holds the group just finished; it takes the new row's number only
                // after the page change.
                lastGroupOfPage = groupNum;
                open = openListPage(QStringLiteral("n"), filePage, lastGroupOfPage);
                if (open)
                    npColumnHeads(frame_, columns);
                page = filePage;
            }
            groupNum = num;
            // The link text is an opening anchor tag or empty, so the closing tag below is written
            // only when there is something to close.
            const QString link = linkNames ? IndexEntryLink(links_, group) : QString();
            frame_.line(QStringLiteral("<tr valign=\"top\"><td><span><a name=\"r") + QString::number(num) +
                        QStringLiteral("\"></a>") + link + QStringLiteral("<b>") + NbspIfEndsWithDigit(group) +
                        QStringLiteral("</b>") + (link.isEmpty() ? QString() : QStringLiteral("</a>")) +
                        QStringLiteral("</span></td>"));
        } else {
            frame_.line(QStringLiteral("<tr valign=\"top\"><td>&nbsp;</td>"));
        }
        previous = group;
        QString cells;
        for (qsizetype i = 1; i < columns.size(); ++i)
            cells += npCell(npValue(*table_, columns.at(i)));
        npRowEnd(frame_, cells, onStep);
    }
    npListEnd(frame_, open);
    // The menu page "Namen und Orte".
    const QString suffix = frames_ ? QStringLiteral("frames") : QStringLiteral("unten");
    if (!frame_.WriteHtmlHead(HeadEnd, QStringLiteral("namorteindex.htm"), QStringLiteral("Namen und Orte")))
        return;
    pages_ << frame_.pagePath();
    frame_.line(QStringLiteral(">"));
    frame_.WritePageHeading(QStringLiteral("Namen und Orte"));
    QStringList entries;
    entries << QStringLiteral("<div class=\"menu_m\"><a href=\"noindex") + suffix +
                   QStringLiteral(".htm\" title=\"Familiennamen mit Orten des Vorkommens\" >Namen/Orte</a></div>");
    entries << QStringLiteral("<div class=\"menu_m\"><a href=\"onindex") + suffix +
                   QStringLiteral(".htm\" title=\"Orte mit dort vorkommenden Familiennamen\" >Orte/Namen</a></div>");
    if (legendLink)
        entries << QStringLiteral("<div class=\"menu_m\"><a href=\"onlegend.htm\" title=\"Legende zu Orte-/Namen-Listen\" "
                                  "target=\"right\">Legende</a></div>");
    if (mapsLink)
        entries << QStringLiteral("<div class=\"menu_m\"><a href=\"onkartenindex.htm\" title=\"Karten der Orte, an denen "
                                  "Personen vorkommen\" target=\"left\">Landkarten</a></div>");
    for (const QString& e : entries) {
        frame_.line(kNpParagraph);
        frame_.line(e);
        frame_.line(QStringLiteral("</p>"));
    }
    frame_.line(QStringLiteral("<hr>"));
    frame_.line(QStringLiteral("<em>") + QString::number(entries.size()) +
                (entries.size() == 1 ? QStringLiteral(" Verweis</em>") : QStringLiteral(" Verweise</em>")));
    frame_.WriteHtmlFooter(frames_ ? FootNoFramesMenu : FootRule | FootStamp | FootMenu);
}

// Replaces the name-order numbers in the table, so the names list must be finished before. Prefix
// "o" depends on the option mONList; with another prefix, rows in the table are enough.
void NamesPlacesLists::WritePlacesIndex(const QString& title, const QString& countLabel, bool withAdditions,
                                        const QString& prefix, const QString& indexFile) {
    const bool placeLists = prefix == u'o';
    if (rows() == 0 || (placeLists && !options_.checked(QStringLiteral("mONList"))))
        return;
    if (onStatus)
        onStatus(title + QStringLiteral("-Index wird erstellt"), rows());
    // Index files whose name starts with "bon" get smaller pages, which may break after 16 rows
    // instead of 32.
    numberRows(kNpPlaceIndex, true, indexFile.startsWith(QLatin1String("bon")) ? 16 : kNamesPlacesPageRows);
    // The stem is the file name up to the first dot: "onindex.htm" gives "onindex".
    writeIndex(indexFile.section(u'.', 0, 0), title, f::Ort, prefix, true, withAdditions, countLabel,
               QStringLiteral("#EEFFFF"));
}

// Needs the place-order numbers of WritePlacesIndex and walks the table by the same index. Place
// data appear on the first row of a place only, names and periods on each row.
void NamesPlacesLists::WritePlacesNamesList(const QString& title, bool linkNames, const QStringList& columns) {
    if (!options_.checked(QStringLiteral("mONList")) || rows() == 0 || columns.isEmpty())
        return;
    if (onStatus)
        onStatus(title + QStringLiteral(" wird erstellt"), rows());
    frame_.setPageFolder(frame_.folders().html);
    table_->setIndexName(kNpPlaceIndex);
    const qsizetype natAt = columns.indexOf(f::Nat);
    const places::MapLinkSettings mapSettings = mapLinkSettings();
    QString previous = QStringLiteral("%");
    int page = -1, groupNum = 0;
    bool open = false;
    for (table_->first(); !table_->eof(); table_->next()) {
        const QString place = table_->value(f::Ort).toString();
        const QString key = place + u'\x1f' + table_->value(f::PLZ).toString();
        const int num = table_->value(f::Num).toInt();
        const bool firstOfPlace = key != previous || page < 0;
        if (firstOfPlace) {
            const int filePage = table_->value(f::FileNr).toInt();
            if (filePage != page) {
                if (open)
                    npPageTurn(frame_, QStringLiteral("o"), num, filePage);
                // groupNum is still the first row of the last place on the old page, the target of
                // the back arrow.
                open = openListPage(QStringLiteral("o"), filePage, groupNum);
                if (open)
                    npColumnHeads(frame_, columns);
                page = filePage;
            }
            groupNum = num;
            frame_.line(QStringLiteral("<tr valign=\"top\"><td><span><a name=\"r") + QString::number(num) +
                        QStringLiteral("\"><b>") + EscapeText(place) + QStringLiteral("</b></a></span></td>"));
        } else {
            frame_.line(QStringLiteral("<tr valign=\"top\"><td>&nbsp;</td>"));
        }
        previous = key;
        QString cells;
        for (qsizetype i = 1; i < columns.size(); ++i) {
            const QString& c = columns.at(i);
            // Names have their own branch and are written on each row, independent of where the
            // column stands.
            if (c == f::Name) {
                const QString name = npValue(*table_, f::Name);
                if (name.isEmpty()) {
                    cells += QStringLiteral("<td>&nbsp;</td>");
                    continue;
                }
                const QString link = linkNames ? IndexEntryLink(links_, name) : QString();
                cells += QStringLiteral("<td>") + link + NbspIfEndsWithDigit(name) +
                         (link.isEmpty() ? QString() : QStringLiteral("</a>")) + QStringLiteral("</td>");
            } else if (c == kNpInternet) {
                QString link;
                // One map link per place is enough; its further rows get a blank cell.
                if (firstOfPlace) {
                    places::PlaceLinkData d;
                    d.lon = npValue(*table_, kNpGLaenge);
                    d.lat = npValue(*table_, kNpGBreite);
                    d.name = place;
                    d.postcode = npValue(*table_, f::PLZ);
                    d.country = npValue(*table_, f::Nat);
                    d.govId = npValue(*table_, kNpFokoId);
                    d.caption = QStringLiteral("[Karte]");
                    d.withGov = options_.checked(QStringLiteral("mGOVneu"));
                    // The address's query separators become "&amp;" in the attribute.
                    link = EscapeBareAmpersands(places::MapServiceLink(mapSettings, d), AmpersandReferences::NamedAndNumeric);
                }
                cells += link.isEmpty() ? QStringLiteral("<td>&nbsp;</td>") : QStringLiteral("<td>") + link + QStringLiteral("</td>");
            } else {
                // With the columns Ort, PLZ, Terr, Nat, Name, Rel, Art, Von, Bis, natAt is 3: PLZ,
                // Terr and Nat are left blank on repeated rows, Rel to Bis are filled on each.
                // Without a Nat column natAt is -1, and the columns handled here appear on the
                // first row only.
                const bool everyRow = natAt >= 0 && i > natAt;
                cells += firstOfPlace || everyRow ? npCell(npValue(*table_, c)) : QStringLiteral("<td>&nbsp;</td>");
            }
        }
        npRowEnd(frame_, cells, onStep);
    }
    npListEnd(frame_, open);
}

}  // namespace html
