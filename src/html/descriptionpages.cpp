/*
 * Writes the pages of a family site that describe places, names, occupations and similar subjects,
 * with an index page for each subject and a menu above them. The entries of a chosen subject are
 * collected in a work table, sorted and numbered there, and written out before that table is
 * deleted. The number and page of an entry hold the parts together: index links, page arrows and
 * anchors are built from them. The result records which subjects were written, and the frame pages
 * and the contents list are made from it, so they have to follow the main run.
 */
#include "html/descriptionpages.h"

#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "exchange/describerows.h"
#include "exchange/descriptions.h"
#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/sitetext.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFile>
#include <QFileInfo>

namespace html {

namespace {

namespace dpf = familydb::fields;

// One entry of a description kind in the order of its pages.
struct DescriptionEntry {
    // The place columns serve all kinds: for the lookup kinds ort holds the key of the lookup row,
    // such as an abbreviation. num is the number of the first row with this key, and page counts
    // from 0.
    QString ort, plz, name;
    int num = 0;
    int page = 0;
};

// Numbers the work table's rows in the order "Ort;PLZ;Name": num runs from 1, a page holds
// `pageSize` rows and breaks only where the key (Ort and PLZ) changes. Each key once, with
// the number of its first row, is returned; the table keeps num and FileNr.
QList<DescriptionEntry> descriptionNumber(db::Table& t, int pageSize) {
    // Needs a work table with the columns Ort, PLZ, Name, Num and FileNr; an empty table gives an
    // empty list, which callers take as nothing to write.
    QList<DescriptionEntry> entries;
    t.setIndexFieldNames(QStringLiteral("Ort;PLZ;Name"));
    // The counter starts full and the page at -1, so the first row opens page 0. The start key has
    // two separators while an empty Ort and PLZ give one, so even an empty key counts as a change.
    int counter = pageSize, page = -1, num = 0;
    QString previous = QStringLiteral("\x1f\x1f");
    db::TransactionGuard tx{&t};
    for (t.first(); !t.eof(); t.next()) {
        ++counter;
        const QString ort = t.value(dpf::Ort).toString();
        const QString plz = t.value(dpf::PLZ).toString();
        const QString key = ort + u'\x1f' + plz;
        // With 16 rows a page, row 17 opens a new page if its key is new. If it continues the key
        // of row 16 it stays on the old page, and the break waits for the next change of key. Each
        // page therefore begins with a new key and appears in the returned list.
        if (key != previous && counter > pageSize) {
            counter = 1;
            ++page;
        }
        ++num;
        // Neither of the two fields belongs to the sort order, so the row keeps its place while
        // the table is walked.
        t.edit();
        t.setValue(dpf::Num, num);
        t.setValue(dpf::FileNr, page);
        t.post();
        // Later rows of a key use up numbers without an entry of their own: after a key with three
        // rows from num 5, the next entry has num 8.
        if (key != previous)
            entries.append({ort, plz, t.value(dpf::Name).toString(), num, page});
        previous = key;
    }
    tx.commit();
    return entries;
}

// The user's memo as HTML: the memo markup applied (confidential passages as chosen), every
// character of the text escaped.
QString descriptionMemoHtml(const QString& memo, bool confidential, bool captions) {
    QString html = RtfToHtml(MemoToRtf(memo, confidential, captions)).trimmed();
    // Empty lines at the end of a memo would leave a gap below the text. Trimming inside the loop
    // also catches breaks with blanks between them, as in "Text<br> <br>".
    while (html.endsWith(QStringLiteral("<br>")))
        html = html.left(html.size() - 4).trimmed();
    return html;
}

// The meaning of an abbreviation (territory, country), or the abbreviation itself.
QString descriptionMeaning(db::Table* abbreviations, const QString& word) {
    // Works without the abbreviation table too: the word then stands for itself, so a missing
    // table shortens the description but does not stop it.
    if (!abbreviations || word.isEmpty())
        return word;
    abbreviations->setIndexName(QString());
    if (!abbreviations->findKey({word}))
        return word;
    const QString meaning = abbreviations->value(dpf::Bedeutung).toString().trimmed();
    return meaning.isEmpty() ? word : meaning;
}

// Writes the index and the text pages of one kind after another into the same page frame and
// collects their paths in pages, which the caller takes over at the end. Index and text pages of a
// kind have to be given the same prefix and the same entries, or the links between them lead
// nowhere.
class DescriptionWriter {
public:
    DescriptionWriter(PageFrame& frame, const familydb::OptionSource& options, bool descriptionsOnly)
        : frame_(frame), o_(options), only_(descriptionsOnly) {}

    // The index page "<prefix>indexunten.htm" of one kind.
    void writeIndex(const QString& prefix, const QString& title, const QString& countLabel,
                    const QList<DescriptionEntry>& entries, bool placeKind) {
        if (!frame_.WriteHtmlHead(HeadEnd | HeadJumpMarks, prefix + QStringLiteral("indexunten.htm"), title))
            return;
        pages << frame_.pagePath();
        // The head stops inside the opening body tag, so the page itself has to close it before
        // any content.
        frame_.line(QStringLiteral(">"));
        frame_.WritePageHeading(EscapeText(title));
        QString letters;
        QChar last;
        for (const DescriptionEntry& e : entries) {
            const QChar letter = IndexLetter(e.ort);
            // The jump mark is named by the character code, so "A" gives "#L65" and a letter
            // outside ASCII needs no escaping in the address. A letter is linked whenever it
            // differs from the one before, which is why the entries have to come sorted.
            if (letter != last)
                letters += QStringLiteral("<a href=\"#L") + QString::number(letter.unicode()) + QStringLiteral("\">") +
                           EscapeText(QString(letter)) + QStringLiteral("</a> ");
            last = letter;
        }
        frame_.line(QStringLiteral("<p align=\"center\">") + letters.trimmed() + QStringLiteral("</p>"));
        last = QChar();
        bool open = false;
        for (const DescriptionEntry& e : entries) {
            const QChar letter = IndexLetter(e.ort);
            // The second condition opens a paragraph for the first entry even if its letter equals
            // the empty start value.
            if (letter != last || !open) {
                if (open)
                    frame_.line(QStringLiteral("</p>"));
                frame_.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\"><a name=\"L") +
                            QString::number(letter.unicode()) + QStringLiteral("\"></a>"));
                open = true;
            }
            last = letter;
            // The target is the anchor that writePages sets before the heading: an entry with num
            // 17 on page 1 links to that page's file and "#r17".
            frame_.line(QStringLiteral("<a href=\"") + PageFileName(prefix, e.page) + QStringLiteral("#r") +
                        QString::number(e.num) + QStringLiteral("\">") + EscapeText(shownKey(e, placeKind)) +
                        QStringLiteral("</a><br>"));
        }
        if (open)
            frame_.line(QStringLiteral("</p>"));
        // Counts the keys, not the rows of the work table, so several rows with one key count
        // once.
        frame_.line(QStringLiteral("<hr><em>") + QString::number(entries.size()) + u' ' + EscapeText(countLabel) +
                    QStringLiteral("</em>"));
        frame_.WriteHtmlFooter(FootRule | FootStamp | FootMenu);
    }

    // The pages of one kind: `text` gives the HTML description of an entry.
    void writePages(const QString& prefix, const QString& heading, const QList<DescriptionEntry>& entries,
                    bool placeKind, const std::function<QString(const DescriptionEntry&)>& text) {
        // A page of -1 means that none is open yet. The entries must be ordered by page, as a
        // change of page closes one file and opens the next.
        int page = -1;
        QChar previousLetter;
        int previousNum = 0;
        for (const DescriptionEntry& e : entries) {
            bool pageStart = false;
            if (e.page != page) {
                if (page >= 0) {
                    // The old page is finished only when the first entry of the next one is known,
                    // because the forward arrow points at that entry. The back arrow below uses
                    // the number of the last entry on the page before.
                    frame_.line(PageArrowLine(+1, e.num, e.page, prefix));
                    frame_.WriteHtmlFooter(FootStamp | FootMenu);
                }
                page = e.page;
                if (!frame_.WriteHtmlHead(HeadEnd | HeadJumpMarks | HeadOverlays, PageFileName(prefix, page), heading))
                    continue;
                pages << frame_.pagePath();
                frame_.line(QStringLiteral(">"));
                if (page > 0) {
                    // The arrows between the pages of a kind.
                    frame_.copyAsset(QStringLiteral("arrowup.gif"), frame_.folders().images);
                    frame_.copyAsset(QStringLiteral("arrowdn.gif"), frame_.folders().images);
                    frame_.line(PageArrowLine(-1, previousNum, page - 1, prefix));
                }
                frame_.line(QStringLiteral("<h2 align=\"center\">") + EscapeText(heading) +
                            (page > 0 ? QStringLiteral(" (Forts.)") : QString()) + QStringLiteral("</h2>"));
                pageStart = true;
            }
            const QChar letter = IndexLetter(e.ort);
            // The letter box is repeated at the top of a page. If page 0 ends with "B" and page 1
            // goes on with it, the box there reads "B (Forts.)"; a new letter gets no addition.
            if (letter != previousLetter || pageStart) {
                frame_.line(QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#F7CF75\">"));
                frame_.line(frame_.headingBoxStart() + EscapeText(QString(letter)) +
                            (letter == previousLetter ? QStringLiteral(" (Forts.)") : QString()) + frame_.headingBoxEnd());
                frame_.line(QStringLiteral("</td></tr></table>"));
            }
            previousLetter = letter;
            frame_.line(QStringLiteral("<h3><span><a name=\"r") + QString::number(e.num) + QStringLiteral("\"></a>") +
                        EscapeText(shownKey(e, placeKind)) + QStringLiteral("</span></h3>"));
            // An empty description keeps its heading and anchor, so the index link still has a
            // target.
            const QString body = text(e);
            if (!body.isEmpty())
                frame_.line(QStringLiteral("<div class=\"block\">") + body + QStringLiteral("</div>"));
            frame_.line(QStringLiteral("<hr>"));
            previousNum = e.num;
        }
        // The last page has no following entry that would close it, so it gets its footer here.
        // Without entries no page was opened and nothing is written.
        if (page >= 0)
            frame_.WriteHtmlFooter(FootStamp | FootMenu);
    }

    QStringList pages;

private:
    static QString shownKey(const DescriptionEntry& e, bool placeKind) {
        // The second name is shown only when it adds something: key "KB" with name "Kirchenbuch"
        // gives "KB (Kirchenbuch)", while a name equal to the key or the AnyName mark gives the
        // key alone. Place kinds show just the key.
        if (placeKind || e.name.isEmpty() || e.name == e.ort || e.name == exchange::AnyName)
            return e.ort;
        return e.ort + QStringLiteral(" (") + e.name + u')';
    }

    PageFrame& frame_;
    const familydb::OptionSource& o_;
    bool only_;
};

// The description of one place: postcode, territory and country, then the memo; an error
// text for a place the places table no longer holds.
QString placeDescriptionHtml(db::Table& orte, db::Table* abbreviations, const DescriptionEntry& e, bool confidential,
                             bool captions) {
    // SplitPlaceName works on this copy in place: what remains in it and the addition form the key
    // of the places table, and the entry itself is not changed.
    QString place = e.ort, zusatz, tz, suffix;
    places::SplitPlaceName(place, zusatz, tz, suffix);
    orte.setIndexFieldNames(QString(fields::orte::PrimaryOrder));
    if (!orte.findKey({place, zusatz}))
        return EscapeText(QStringLiteral("Fehler: ") + place + u'/' + zusatz + QStringLiteral(" nicht in Orte-Nachschlagetabelle"));
    const places::PlaceRecord r = exchange::describe::placeRecord(orte);
    // The country sign goes before the postcode: "89073" with "D" gives "D-89073". With the
    // meanings of territory and country the header becomes "D-89073, Baden-Württemberg,
    // Deutschland."; empty parts are left out together with their comma.
    QString postcode = r.PLZ;
    if (!postcode.isEmpty() && !r.Nat.isEmpty())
        postcode = r.Nat + u'-' + postcode;
    QStringList parts;
    for (const QString& p : {postcode, descriptionMeaning(abbreviations, r.Terr), descriptionMeaning(abbreviations, r.Nat)})
        if (!p.isEmpty())
            parts << p;
    const QString header = parts.isEmpty() ? QString() : parts.join(QStringLiteral(", ")) + u'.';
    // The memo is read from the row found above, so nothing may move the places table in between;
    // the meanings were looked up in a table of their own.
    const QString memo = descriptionMemoHtml(exchange::describe::memoOf(orte), confidential, captions);
    if (header.isEmpty())
        return memo;
    return EscapeText(header) + (memo.isEmpty() ? QString() : QStringLiteral(" ") + memo);
}

}  // namespace

// The position in this list is a fixed number elsewhere: 0 is places, 5 sources and 6
// abbreviations, written[] uses the same index, and kinds 1 to 6 take entry i - 1 of the lookup
// kinds. A new or moved row has to be followed up in all of these. The second text begins the file
// names of the kind, the third is its option.
const std::array<SiteDescriptionKind, 7>& SiteDescriptionKinds() {
    static const std::array<SiteDescriptionKind, 7> kinds{{
        {QStringLiteral("Orte"), QStringLiteral("bon"), QStringLiteral("mOBeschr")},
        {QStringLiteral("Familiennamen"), QStringLiteral("bfn"), QStringLiteral("mFNBeschr")},
        {QStringLiteral("Vornamen"), QStringLiteral("bvn"), QStringLiteral("mVNBeschr")},
        {QStringLiteral("Berufe"), QStringLiteral("bbf"), QStringLiteral("mLPBeschr")},
        {QStringLiteral("Todesursachen"), QStringLiteral("btu"), QStringLiteral("mTUBeschr")},
        {QStringLiteral("Quellen"), QStringLiteral("bqu"), QStringLiteral("mQuBeschr")},
        {QStringLiteral("Abkürzungen"), QStringLiteral("bab"), QStringLiteral("mAbkBeschr")},
    }};
    return kinds;
}

DescriptionPagesResult WriteDescriptionPages(PageFrame& frame, familydb::FamilyDatabase& db,
                                             const familydb::OptionSource& options, const DescriptionRunInput& in) {
    DescriptionPagesResult result;
    const auto& kinds = SiteDescriptionKinds();
    bool wanted = false;
    for (const SiteDescriptionKind& k : kinds)
        wanted = wanted || options.checked(k.option);
    // With no kind chosen the run ends before any page or message, and the result says that
    // nothing was written.
    if (!wanted)
        return result;
    const bool confidential = options.checked(QStringLiteral("mSecret"));
    const bool captions = options.checked(QStringLiteral("mBild"));
    DescriptionWriter writer(frame, options, in.descriptionsOnly);
    const QString titlePrefix = in.descriptionsOnly ? QString() : QStringLiteral("Beschreibungen: ");
    // May be empty; the place descriptions then show the abbreviations themselves.
    std::unique_ptr<db::Table> abbreviations = exchange::OpenLookupForReading(db, familydb::tables::Abkuerz);

    // Places.
    if (options.checked(kinds[0].option)) {
        std::unique_ptr<db::Table> orte = exchange::OpenPlacesForReading(db);
        if (orte) {
            std::unique_ptr<db::Table> table = exchange::CreateOrtNamenTable(db);
            // The path is noted while the table is open, because the table is closed before its
            // file is deleted.
            const QString path = table->filePath();
            // A site of descriptions alone takes the described places as a whole, a site of
            // persons those of its work list. Without a work list the table stays empty and the
            // places are reported as missing.
            if (in.descriptionsOnly)
                exchange::CollectDescribedPlaces(*orte, *table, options);
            else if (in.work)
                exchange::CollectDescribedListPlaces(db, *orte, *table, *in.work, options);
            const QList<DescriptionEntry> entries = descriptionNumber(*table, 16);
            if (!entries.isEmpty()) {
                result.any = true;
                result.written[0] = true;
                // The map pages take the numbered work table itself, so they are written after the
                // numbering and before the table is deleted.
                if (in.mapPagesPossible) {
                    const MapPagesResult maps = WriteMapPages(frame, *table, QStringLiteral("obkarte"), in.maps, in.display);
                    result.placeMaps = true;
                    Q_UNUSED(maps);
                }
                writer.writeIndex(kinds[0].prefix, in.descriptionsOnly ? QStringLiteral("Orte") : QStringLiteral("Beschreibungen: Orte"),
                                  QStringLiteral("Ortsnamen"), entries, true);
                // The text of an entry is fetched only when its page is written, so the places
                // table has to stay open through this call.
                writer.writePages(kinds[0].prefix, QStringLiteral("Ortsbeschreibungen"), entries, true,
                                  [&](const DescriptionEntry& e) {
                                      return placeDescriptionHtml(*orte, abbreviations.get(), e, confidential, captions);
                                  });
            } else {
                result.missing << kinds[0].name;
            }
            table.reset();
            db::deleteTable(path);
        }
    }

    // The lookup kinds.
    const auto& lookups = exchange::DescriptionKinds();
    // Places are done above and are not among the lookup kinds, hence the start at 1 and the shift
    // by one: kind 5, the sources, takes lookups[4].
    for (int i = 1; i < 7; ++i) {
        const SiteDescriptionKind& k = kinds[i];
        if (!options.checked(k.option))
            continue;
        const exchange::DescriptionKind& lk = lookups[i - 1];
        std::unique_ptr<db::Table> lookup = exchange::OpenLookupForReading(db, lk.table);
        QList<DescriptionEntry> entries;
        QString path;
        std::unique_ptr<db::Table> table;
        if (lookup) {
            table = exchange::CreateOrtNamenTable(db);
            path = table->filePath();
            // Abbreviations are collected the same way in both sorts of site, without asking for
            // the work list; the other kinds of a site of persons go through the used entries.
            if (in.descriptionsOnly || i == 6)
                exchange::AddLookupDescriptions(*lookup, *table, options);
            else
                exchange::CollectUsedLookupEntries(db, *lookup, *table, i, in.work, {}, options);
            // A lookup table that cannot be opened skips this step, so the list stays empty and is
            // treated like a kind without descriptions.
            entries = descriptionNumber(*table, 32);
        }
        if (entries.isEmpty()) {
            // Source descriptions of a site of persons come from the texts; none is no news.
            if (!(i == 5 && !in.descriptionsOnly))
                result.missing << k.name;
        } else {
            result.any = true;
            result.written[i] = true;
            const QString keyField = lk.byAbbreviation ? dpf::Abk : dpf::Vorlage;
            writer.writeIndex(k.prefix, titlePrefix + k.name, k.name, entries, false);
            writer.writePages(k.prefix, QStringLiteral("Beschreibungen: ") + k.name, entries, false,
                              [&](const DescriptionEntry& e) {
                                  lookup->setIndexName(QString());
                                  // An entry that is no longer in the lookup table gives an empty
                                  // text, so its heading stands alone; the places show an error
                                  // text in that case.
                                  if (!lookup->findKey({e.ort}))
                                      return QString();
                                  Q_UNUSED(keyField);
                                  return descriptionMemoHtml(exchange::describe::memoOf(*lookup), confidential, captions);
                              });
        }
        // Closing comes before deleting, as above. An empty path means that no work table was
        // created for this kind.
        table.reset();
        if (!path.isEmpty())
            db::deleteTable(path);
    }
    // The missing kinds are gathered first and shown in a single message, not one for each kind.
    if (!result.missing.isEmpty())
        ui::interaction().showMessage(2, QStringLiteral("Mangels Daten konnten folgende Beschreibungen nicht erstellt werden:\r\n\r\n ") +
                                             result.missing.join(QStringLiteral(" ")));
    result.pages = writer.pages;

    // The menu of the themes. A site of descriptions alone has its own navigation in its
    // place (the top frame, or the start page and the pages' menus that list the themes), and
    // none of its pages would lead to this one.
    const bool frames = frame.settings().frames;
    if (!in.descriptionsOnly &&
        frame.WriteHtmlHead(frames ? 0 : HeadEnd, QStringLiteral("bschindex.htm"), QStringLiteral("Beschreibungen"))) {
        result.pages << frame.pagePath();
        // With frames the head was left open, because the base element must stand inside it. The
        // code then has to end the head and begin the body itself, which HeadEnd does in the other
        // case.
        if (frames) {
            frame.line(QStringLiteral("<base target=\"right\">"));
            frame.line(QStringLiteral("</head>"));
            frame.text(QStringLiteral("<body"));
        }
        frame.line(QStringLiteral(">"));
        frame.WritePageHeading(QStringLiteral("Beschreibungen"));
        frame.line(QStringLiteral("<div class=\"menu_m\">"));
        frame.line(QStringLiteral("<p style=\"line-height:1.5em\">"));
        // The base target sends plain links to the right frame. The theme links open index pages,
        // which belong in the left one, so they carry their own target.
        const QString target = frames ? QStringLiteral(" target=\"left\"") : QString();
        int count = 0;
        for (int i = 0; i < 7; ++i) {
            if (i == 5)
                continue;  // the source descriptions are reached through the source list
            // Only kinds that were written get a link and are counted. Places are still named as
            // plain text when they have no pages.
            if (result.written[i]) {
                ++count;
                frame.line(QStringLiteral("<a href=\"") + kinds[i].prefix + QStringLiteral("indexunten.htm\"") + target +
                           u'>' + EscapeText(kinds[i].name) + QStringLiteral("</a><br>"));
            } else if (i == 0) {
                frame.line(QStringLiteral("Orte<br>"));
            }
        }
        if (result.placeMaps)
            frame.line(QStringLiteral("<a href=\"obkartenindex.htm\"") + target +
                       QStringLiteral(" title=\"Karten der Orte, f&uuml;r die Beschreibungen vorliegen\" >Landkarten</a><br>"));
        frame.line(QStringLiteral("</p>"));
        frame.line(QStringLiteral("</div>"));
        // The count covers the themes linked above, without sources and maps: one gives "1 Thema",
        // three give "3 Themen".
        frame.line(count == 1 ? QStringLiteral("<hr><em>1 Thema</em>")
                              : QStringLiteral("<hr><em>") + QString::number(count) + QStringLiteral(" Themen</em>"));
        if (count == 0)
            frame.line(QStringLiteral("<hr> Mangels Daten konnten keine Beschreibungen erstellt werden!"));
        frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    }
    // Unlike the menu, this list includes the sources. The result is a finished title attribute
    // with a blank at its end, so it can be set into a tag before other attributes.
    QStringList names;
    for (int i = 0; i < 7; ++i)
        if (result.written[i])
            names << kinds[i].name;
    result.subjectTitle = QStringLiteral("title=\"") +
                          HtmlNbspText(QStringLiteral("Sachbeschreibungen zu: ") + names.join(QStringLiteral(", "))) +
                          QStringLiteral("\" ");
    return result;
}

void WriteDescriptionsFrames(PageFrame& frame, const QString& title, const DescriptionPagesResult& result,
                             int topFrameHeight, int indexFrameWidth) {
    const auto& kinds = SiteDescriptionKinds();
    // Looks for the first kind with pages, as the frameset needs something to show at the start.
    // Without such a kind, or in a site without frames, neither page is written.
    int first = -1;
    for (int i = 0; i < 7 && first < 0; ++i)
        if (result.written[i])
            first = i;
    if (first < 0 || !frame.settings().frames)
        return;
    if (frame.WriteHtmlHead(HeadEnd | HeadJumpMarks, QStringLiteral("jumps.htm"), QStringLiteral("Jumps"))) {
        frame.line(QStringLiteral(">"));
        frame.line(QStringLiteral("<div class=\"menu_mt\" align=\"center\">") + EscapeText(title) + QStringLiteral("</div>"));
        frame.line(QStringLiteral("<table align=\"center\" class=\"menu_m\"><tr>"));
        frame.line(QStringLiteral("<td><div align=\"center\" style=\"font-size:0.8em\">Klicken Sie auf ein Thema. "
                                  "Weiter im Men&uuml; unten links.&nbsp;&nbsp;</div></td>"));
        frame.line(QStringLiteral("<td><div class=\"menu_m\">"));
        frame.line(QStringLiteral("<a href=") + frame.startPageLink() + QStringLiteral(">StartSeite</a>&nbsp;"));
        // Sources are linked here like the other kinds, and the place maps come directly after the
        // places. The links name the left frame as target, which exists only inside the frameset
        // written below.
        for (int i = 0; i < 7; ++i) {
            if (!result.written[i])
                continue;
            frame.line(QStringLiteral("&#8226; <a href=\"") + kinds[i].prefix + QStringLiteral("indexunten.htm\" target=\"left\">") +
                       EscapeText(kinds[i].name) + QStringLiteral("</a>&nbsp;"));
            if (i == 0 && result.placeMaps)
                frame.line(QStringLiteral("&#8226; <a href=\"obkartenindex.htm\" target=\"left\" title=\"Karten der Orte, "
                                          "f&uuml;r die Beschreibungen vorliegen\" >OBKarten</a>&nbsp;"));
        }
        frame.line(QStringLiteral("</div></td></tr></table>"));
        frame.WriteHtmlFooter(0);
    }
    if (frame.WriteHtmlHead(HeadFrameset, QStringLiteral("frames.htm"), title)) {
        // Belongs into the head, which a frameset page leaves open, so the head is ended only
        // after it.
        frame.WriteFrameBuster();
        frame.line(QStringLiteral("</head>"));
        // The top row has a fixed height and the rest goes to the lower part: 60 gives "60,*". The
        // index column below is divided in the same way.
        frame.line(QStringLiteral("<frameset rows=\"") + QString::number(topFrameHeight) + QStringLiteral(",*\">"));
        frame.line(QStringLiteral("  <frame src=\"jumps.htm\" name=\"oben\">"));
        frame.line(QStringLiteral("  <frameset cols=\"") + QString::number(indexFrameWidth) + QStringLiteral(",*\">"));
        // Both lower frames start with the same kind, its index at the left and its page 0 at the
        // right. That page exists for a written kind, since the numbering puts the first entry
        // there. The names left and right must match the targets used in the menus.
        frame.line(QStringLiteral("    <frame src=\"") + kinds[first].prefix + QStringLiteral("indexunten.htm\" name=\"left\">"));
        frame.line(QStringLiteral("    <frame src=\"") + PageFileName(kinds[first].prefix, 0) + QStringLiteral("\" name=\"right\">"));
        frame.line(QStringLiteral("  </frameset>"));
        frame.line(QStringLiteral("</frameset>"));
        frame.WriteHtmlFooter(FootFramesetPage);
    }
}

// Returns the lines for a page that lies one level above the html folder, as the addresses show.
// With frames this is a single link to the frameset; without them it is a list, so a run with one
// kind and no maps gives four lines: heading, list start, one item, list end.
QStringList DescriptionsWayOnLines(bool frames, const DescriptionPagesResult& result) {
    const auto& kinds = SiteDescriptionKinds();
    if (!result.any)
        return {};
    if (frames)
        return {QStringLiteral("<p align=\"center\">Hier geht es <a href=\"html/frames.htm\">weiter . . .</a></p>")};
    QStringList l{QStringLiteral("<h2 align=\"center\">Inhaltsverzeichnis</h2>"), QStringLiteral("<ul>")};
    for (int i = 0; i < 7; ++i) {
        if (!result.written[i])
            continue;
        l << QStringLiteral("<li><a href=\"html/") + kinds[i].prefix + QStringLiteral("indexunten.htm\">") +
                 EscapeText(kinds[i].name) + QStringLiteral("</a></li>");
        // The maps show the described places, so their item follows that of the places and appears
        // only together with it.
        if (i == 0 && result.placeMaps)
            l << QStringLiteral("<li><a href=\"html/obkartenindex.htm\">OBKarten: Orte mit Beschreibungen</a></li>");
    }
    l << QStringLiteral("</ul>");
    return l;
}

}  // namespace html
