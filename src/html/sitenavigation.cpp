/*
 * Builds the ways into a site and its explanatory pages. With frames on, a menu bar and the
 * frameset that loads it are written; otherwise the start page gets a table of contents as a list
 * of lines. Flags in the facts and frame settings decide most links, because many target pages are
 * written later in the run, while some list pages are looked up on disk. The legend pages go
 * through PageFrame in a fixed order of head, body lines and footer, whereas the template pages
 * are filtered line by line and written as one block of bytes.
 */
#include "html/sitenavigation.h"
#include "common/safefilewriter.h"

#include "common/datevalue.h"
#include "common/htmltext.h"
#include "familydb/dboptions.h"
#include "html/listpages.h"
#include "html/pageframe.h"
#include "html/sitetext.h"

#include "common/showmessage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace html {

// The result begins with a blank, so callers can append it straight after a quoted attribute. The
// id goes unescaped into the name and into the script call, so it must contain no quotes: ix gives
// the name ix and a click on vlnt_markiere('ix').
QString JumpTargetAttrs(const QString& id) {
    return QStringLiteral(" name=\"") + id + QStringLiteral("\" onclick=\"vlnt_markiere('") + id + QStringLiteral("')\"");
}

namespace {

const QString kDistributionTitle = QStringLiteral("Landkarten aus dem Internet zur Verbreitung der Familiennamen");

// The title attribute of the names-and-places entry, with its trailing blank.
QString placesTitle(bool maps) {
    // The last blank is needed because the menu bar appends the target attribute directly behind
    // this text.
    return QStringLiteral("title=\"Orte mit dort vorkommenden Familiennamen") +
           (maps ? QStringLiteral(", mit Landkarten") : QString()) + QStringLiteral("\" ");
}

// Any name but the ancestor page gets the descendant wording, an empty one too, so callers check
// for an empty page name first.
QString numberingTitle(const QString& page) {
    return page == TemplatePageName(TemplateAncestorNumbering)
               ? QStringLiteral("Erl&auml;uterungen zur Personennummerierung in Vorfahrendarstellungen")
               : QStringLiteral("Erl&auml;uterungen zur Personennummerierung in Nachfahrendarstellungen");
}

}  // namespace

// Writes jumps.htm and frames.htm. Each depends on its own WriteHtmlHead call, so a failed menu
// bar does not keep the frameset from being written.
void WriteNavigationAndFrames(PageFrame& frame, const familydb::OptionSource& o, const NavigationFacts& facts) {
    if (!o.checked(QStringLiteral("mFrames")))
        return;
    // The option raises the head number of both pages by 4: 145 becomes 149 and 32 becomes 36.
    const bool robots = o.checked(QStringLiteral("mRobInx"));
    if (frame.WriteHtmlHead(robots ? 149 : 145, QStringLiteral("jumps.htm"), QStringLiteral("Jumps"))) {
        // The head ends inside an open tag, which this line closes. The head of frames.htm further
        // down differs: there the head element itself is closed by hand after the frame buster.
        frame.line(QStringLiteral(">"));
        frame.line(QStringLiteral("<div class=\"menu_mt\" align=\"center\">") + EscapeText(facts.title) +
                   QStringLiteral("</div>"));
        frame.line(QStringLiteral("<table align=\"center\" class=\"menu_m\"><tr>"));
        frame.line(QStringLiteral("<td><div align=\"center\" style=\"font-size:0.8em\">Klicken Sie auf ein Thema. "
                                  "Weiter im Men&uuml; unten links.&nbsp;&nbsp;</div></td>"));
        frame.line(QStringLiteral("<td><div class=\"menu_m\">"));
        frame.line(QStringLiteral("<a href=") + frame.startPageLink() + QStringLiteral(">StartSeite</a>"));
        if (facts.instructions)
            frame.line(QStringLiteral("&#8226; <span><a href=\"anleitg.htm\" title=\"Kurzanleitung f&uuml;r den "
                                      "Besucher dieser Seiten\" target=\"right\"") +
                       JumpTargetAttrs(QStringLiteral("help")) + QStringLiteral(">Hilfe</a></span>"));
        frame.line(QStringLiteral("&#8226; <span><a href=\"fnindexframes.htm\" title=\"Index zum Gesamtbestand (i.a. "
                                  "Familiennamen)\" target=\"left\"") +
                   JumpTargetAttrs(QStringLiteral("ix")) + QStringLiteral(">Index</a></span>"));
        if (facts.legend)
            frame.line(QStringLiteral("&#8226; <span><a href=\"legend.htm\" title=\"Legende zu den Personenseiten\" "
                                      "target=\"right\"") +
                       JumpTargetAttrs(QStringLiteral("legd")) + QStringLiteral(">Legende</a></span>"));
        // The list entries come in two groups, 0 and 1, so that the numbering entry can stand
        // between them. These lines, like the class set entries below, are finished HTML and are
        // not escaped again.
        for (const QString& l : ListNavigationEntries(frame, facts.mode, facts.runValue, 0))
            frame.line(l);
        if (!facts.numberingPage.isEmpty())
            frame.line(QStringLiteral("&#8226; <span><a href=\"") + facts.numberingPage + QStringLiteral("\" title=\"") +
                       numberingTitle(facts.numberingPage) + QStringLiteral("\" target=\"right\"") +
                       JumpTargetAttrs(QStringLiteral("nfgnum")) + QStringLiteral(">Nummerierung</a></span>"));
        for (const QString& l : ListNavigationEntries(frame, facts.mode, facts.runValue, 1))
            frame.line(l);
        for (const QString& l : facts.classSetEntries)
            frame.line(l);
        const FrameSettings& s = frame.settings();
        // The file name pads the group number to two digits while the jump mark does not: group 3
        // links to gninx03frames.htm with mark gr3. From 100 on the number simply gets longer. The
        // start page builds the same number with another ending, so both places must change
        // together.
        for (int g = 0; g < s.groupTitles.size(); ++g)
            frame.line(QStringLiteral("&#8226; <span><a href=\"gninx") + QString::number(g).rightJustified(2, u'0') +
                       QStringLiteral("frames.htm\" target=\"left\"") + JumpTargetAttrs(QStringLiteral("gr") + QString::number(g)) +
                       u'>' + EscapeText(s.groupTitles.at(g)) + QStringLiteral("</a></span>"));
        // diagramTitle is followed directly by the target attribute, so a title that is not empty
        // must bring its own trailing blank.
        if (facts.diagrams)
            frame.line(QStringLiteral("&#8226; <span><a href=\"grafindex.htm\" ") + facts.diagramTitle +
                       QStringLiteral("target=\"left\"") + JumpTargetAttrs(QStringLiteral("dia")) +
                       QStringLiteral(">Diagramme</a></span>"));
        // The pages below are written later in the run than this bar; the run's settings say
        // which of them come.
        // The source list is one page that shows its entries in the right frame.
        const struct {
            // The order of the rows is the order of the entries in the menu.
            bool on;
            // The text starts inside the opened href quote, so each row has to close that quote
            // itself right after the file name.
            QString link;  // address and attributes up to the jump mark
            const char* id;
            // Captions are read as UTF-8 because of the umlaut in one of them; the ids are plain
            // ASCII.
            const char* caption;
        } later[] = {
            {s.namesPlaces, QStringLiteral("namorteindex.htm\" ") + placesTitle(s.placeMaps) + QStringLiteral("target=\"left\""),
             "no", "Namen und Orte"},
            {s.descriptions, QStringLiteral("bschindex.htm\" target=\"left\" ") + s.descriptionsTitle, "bs", "Beschreibungen"},
            {s.statistics,
             QStringLiteral("sninx.htm\" target=\"left\" title=\"Statistik-Diagramme zu Lebensdaten und Sachgebieten\" "),
             "sta", "Statistik"},
            {s.sourceList, QStringLiteral("quindex.htm\" target=\"left\""), "ql", "QuellenListe"},
            {s.pictureOverview, QStringLiteral("bldinx.htm\" target=\"left\" title=\"Alle vorkommenden Bilder\" "), "bld",
             "BilderÜbersicht"},
            {s.backgroundTopics, QStringLiteral("exkinx.htm\" target=\"left\" title=\"Exkurse\" "), "exk",
             "Hintergrundthemen"},
            {s.webMaps, QStringLiteral("gmapsinx.htm\" target=\"left\" title=\"GoogleMaps-Landkarten\" "), "gmp",
             "Interaktive Landkarten"},
            {facts.distributionMaps, QStringLiteral("vkindexframes.htm\" target=\"left\" title=\"") + kDistributionTitle + u'"',
             "vkm", "NamenVerbreitung"},
        };
        // The caption goes out unescaped, so a new row must hold text that is valid HTML as it
        // stands.
        for (const auto& e : later)
            if (e.on)
                frame.line(QStringLiteral("&#8226; <span><a href=\"") + e.link + JumpTargetAttrs(QString::fromLatin1(e.id)) +
                           u'>' + QString::fromUtf8(e.caption) + QStringLiteral("</a></span>"));
        frame.line(QStringLiteral("</div></td></tr></table>"));
        frame.WriteHtmlFooter(0);
    }
    if (frame.WriteHtmlHead(robots ? 36 : 32, QStringLiteral("frames.htm"), facts.title)) {
        frame.WriteFrameBuster();
        frame.line(QStringLiteral("</head>"));
        // Height and width fix the menu bar and the index column; the star leaves the rest to the
        // other frame. With 60 and 300, the bar is 60 pixels high and the index 300 wide.
        frame.line(QStringLiteral("<frameset rows=\"") + QString::number(facts.topFrameHeight) + QStringLiteral(",*\">"));
        frame.line(QStringLiteral("  <frame src=\"jumps.htm\" name=\"oben\">"));
        frame.line(QStringLiteral("  <frameset cols=\"") + QString::number(facts.indexFrameWidth) + QStringLiteral(",*\">"));
        // The frame names left and right are the targets used by the links of the menu bar.
        // Renaming one here without changing those links would make them open in a new window.
        frame.line(QStringLiteral("      <frame src=\"fnindexframes.htm\" name=\"left\">"));
        frame.line(QStringLiteral("      <frame src=\"i000000.htm\" name=\"right\">"));
        frame.line(QStringLiteral("  </frameset>"));
        frame.line(QStringLiteral("</frameset>"));
        frame.WriteHtmlFooter(FootFramesetPage);
    }
}

// Returns the lines for the start page and writes nothing itself. With frames a single link to the
// frameset is enough, as the menu bar does the rest. All links carry the prefix html/ because the
// start page stands above that folder, unlike the menu bar, whose links are bare file names.
QStringList WelcomeWayOnLines(PageFrame& frame, bool frames, const NavigationFacts& facts) {
    if (frames)
        return {QStringLiteral("<p align=\"center\">Hier geht es <a href=\"html/frames.htm\">weiter . . .</a></p>")};
    const FrameSettings& s = frame.settings();
    const QString html = frame.folders().html;
    // Folder and page name are joined without a separator, so the folder text must end with a
    // slash. Only pages written before the start page can be tested this way.
    const auto written = [&html](const QString& page) { return QFileInfo::exists(html + page); };
    const int mode = facts.mode;
    const int v = facts.runValue;
    QStringList l{QStringLiteral("<h2 align=\"center\">Inhaltsverzeichnis</h2>"),
                  QStringLiteral("<div align=\"center\" style=\"line-height:1.3em\">"),
                  QStringLiteral("<a href=\"html/fnindexunten.htm\" title=\"Index zum Gesamtbestand (i.a. "
                                 "Familiennamen)\" >Index</a><br>")};
    // Kept as a lambda because the place of the entry depends on the mode: right after the
    // ancestor lists in general, but behind the generation list in mode 2.
    const auto numbering = [&] {
        if (!facts.numberingPage.isEmpty())
            l << QStringLiteral("<a href=\"html/") + facts.numberingPage + QStringLiteral("\" title=\"") +
                     numberingTitle(facts.numberingPage) + QStringLiteral("\" >Nummerierung</a><br>");
    };
    // The same mode and value test that WriteSiteListPages uses for its Kekule list, with 30 to 39
    // written out. The look at the disk is still needed, since a run without rows writes no such
    // page.
    if (((mode == 1 && (v == 1 || v == 2 || (v >= 30 && v <= 39))) || (mode == 0 && v == 4)) &&
        written(QStringLiteral("kekindex.htm")))
        l << QStringLiteral("<a href=\"html/kekindex.htm\">Ahnenliste&nbsp;(Kekule)</a><br>");
    // The value test is wider than the one of the writer, which takes 10 to 19 and 30 to 39; the
    // file test settles the rest. With value 35 both ancestor lists can be linked.
    if (mode == 1 && v != 1 && v != 2 && written(QStringLiteral("alvindex.htm")))
        l << QStringLiteral("<a href=\"html/alvindex.htm\">Ahnenliste&nbsp;(St&auml;mme)</a><br>");
    if (mode != 2)
        numbering();
    // The top-ancestor pages come later in the run than the start page: their option decides.
    if (mode == 1 && v != 2 && s.topAncestors)
        l << QStringLiteral("<a href=\"html/spahninx.htm\" title=\"&Auml;lteste Vorfahren, zu deren V&auml;tern "
                            "Lebensdaten fehlen ('Tote Punkte')\"  >SpitzenAhnen</a><br>");
    // The entry ends with a hard blank instead of a line break, so whatever follows, the numbering
    // entry or the generation index, continues on the same line.
    if (mode == 2) {
        if (written(QStringLiteral("nfgindex.htm")))
            l << QStringLiteral("<a href=\"html/nfgindex.htm\" title=\"Nachfahren nach Generationen geordnet\" "
                                ">Nachfahren (Generationen)</a>&nbsp;");
        numbering();
    }
    // Both the setting and the file must be there: the index is also missing when the result table
    // gave no generation rows.
    if ((mode == 0 || mode == 2) && s.generationIndex && written(QStringLiteral("nfgregindex.htm")))
        l << QStringLiteral("&#8226; <a href=\"html/nfgregindex.htm\" title=\"Index aller Personen, nach "
                            "Nachfahren-Generationen geordnet\">Index (Nachf.-Gen.)</a><br>");
    if (facts.legend)
        l << QStringLiteral("<a href=\"html/legend.htm\" title=\"Legende zu den Personenseiten\" >Legende</a><br>");
    for (const QString& e : facts.welcomeClassSetEntries)
        l << e;
    // Without frames the group pages end in unten, so group 0 is gninx00unten.htm. Titles are
    // escaped here, as they come as plain text.
    for (int g = 0; g < s.groupTitles.size(); ++g)
        l << QStringLiteral("<a href=\"html/gninx") + QString::number(g).rightJustified(2, u'0') +
                 QStringLiteral("unten.htm\">") + EscapeText(s.groupTitles.at(g)) + QStringLiteral("</a><br>");
    if (facts.diagrams)
        l << QStringLiteral("<a href=\"html/grafindex.htm\" ") + facts.diagramTitle + QStringLiteral(">Diagramme</a><br>");
    if (s.sourceList)
        l << QStringLiteral("<a href=\"html/quindex.htm\">QuellenListe</a>") << QStringLiteral("<br>");
    // One setting yields two links here, names by place and places by name, where the menu bar has
    // a single entry leading to namorteindex.htm.
    if (s.namesPlaces) {
        l << QStringLiteral("<a href=\"html/noindexunten.htm\" title=\"Familiennamen mit Orten des Vorkommens\" "
                            ">Namen/Orte</a><br>");
        l << QStringLiteral("<a href=\"html/onindexunten.htm\" title=\"Orte mit dort vorkommenden Familiennamen\" "
                            ">Orte/Namen</a><br>");
    }
    if (facts.placesLegend)
        l << QStringLiteral("<a href=\"html/onlegend.htm\" title=\"Legende zu Orte-/Namen-Listen\" >Legende zu "
                            "Orte-Listen</a><br>");
    if (s.namesPlaces && s.placeMaps)
        l << QStringLiteral("<a href=\"html/onkartenindex.htm\" title=\"Karten der Orte, an denen Personen vorkommen\" "
                            ">ONKarten: Orte an denen Personen vorkommen</a><br>");
    // The map of described places is nested here because it needs three settings at once:
    // descriptions, the place description option and place maps.
    if (s.descriptions) {
        l << QStringLiteral("<a href=\"html/bschindex.htm\" ") + s.descriptionsTitle + QStringLiteral(">Beschreibungen</a><br>");
        if (s.placeDescriptionsOption && s.placeMaps)
            l << QStringLiteral("<a href=\"html/obkartenindex.htm\" title=\"Karten der Orte, für die Beschreibungen "
                                "vorliegen\" >OBKarten: Orte mit Beschreibungen</a><br>");
    }
    if (s.statistics)
        l << QStringLiteral("<a href=\"html/sninx.htm\" title=\"Statistik-Diagramme zu Lebensdaten und Sachgebieten\" "
                            ">Statistik</a><br>");
    if (s.pictureOverview)
        l << QStringLiteral("<a href=\"html/bldinx.htm\" title=\"Alle vorkommenden Bilder\" >BilderÜbersicht</a><br>");
    if (s.backgroundTopics)
        l << QStringLiteral("<a href=\"html/exkinx.htm\" title=\"Exkurse\" >Hintergrundthemen</a><br>");
    if (s.webMaps)
        l << QStringLiteral("<a href=\"html/gmapsinx.htm\" title=\"GoogleMaps-Landkarten\" >Interaktive "
                            "Landkarten</a><br>");
    if (facts.distributionMaps)
        l << QStringLiteral("<a href=\"html/vkindexunten.htm\" title=\"") + kDistributionTitle +
                 QStringLiteral("\" >NamenVerbreitung</a><br>");
    // Closes the div opened in the first lines of the list; an early return between the two would
    // leave it open on the start page.
    l << QStringLiteral("</div>");
    return l;
}

// These names are both captions and the source of file names and jump marks, so changing one also
// changes its links.
QStringList ClassSetNames() {
    return {QStringLiteral("Personen-Zuordnungen"), QStringLiteral("Merkmale"), QStringLiteral("Orte"),
            QStringLiteral("Verbundene Personen")};
}

// Only blanks are removed and a hyphen stays: Verbundene Personen becomes verbundenepersonenindex,
// Personen-Zuordnungen becomes personen-zuordnungenindex. The extension is added by the caller.
QString ClassSetStem(const QString& setName) {
    QString stem = setName.toLower();
    stem.remove(u' ');
    return stem + QStringLiteral("index");
}

// Gives the entries in one of three forms: for the menu bar when frames is set, whatever the
// folder; as a bullet line with bare file names when the folder is empty; otherwise with the
// folder put before the name and a line break after it. The folder must end with a slash.
// titleAttr goes in unchanged and has to be a complete attribute.
QStringList ClassSetMenuEntries(const QList<ClassSet>& sets, bool frames, const QString& folder) {
    QStringList lines;
    for (const ClassSet& set : sets) {
        // A set without classes gets no entry.
        if (set.classes <= 0)
            continue;
        const QString stem = ClassSetStem(set.name);
        const QString name = HtmlNbspText(set.name);
        if (frames) {
            // The mark is the first four letters in lower case: orte, merk, pers and verb for the
            // names of ClassSetNames. A further name must differ within those four letters, or two
            // entries would share one mark.
            const QString jump = set.name.toLower().left(4);
            lines << QStringLiteral("&#8226; <span><a href=\"") + stem + QStringLiteral(".htm\" ") + set.titleAttr +
                         QStringLiteral(" target=\"left\"") + JumpTargetAttrs(jump) + u'>' + name +
                         QStringLiteral("</a></span>");
        } else if (folder.isEmpty()) {
            lines << QStringLiteral("&#8226; <a href=\"") + stem + QStringLiteral(".htm\" ") + set.titleAttr + u'>' +
                         name + QStringLiteral("</a>&nbsp;");
        } else {
            lines << QStringLiteral("<a href=\"") + folder + stem + QStringLiteral(".htm\" ") + set.titleAttr + u'>' +
                         name + QStringLiteral("</a><br>");
        }
    }
    return lines;
}

// Replaces each marker at most once, in list order, and works on a copy. The search for the next
// marker starts again at the line of the last hit, so several markers may share a line, but one
// that stands only in an earlier line is not found. A value just inserted can be searched too, so
// it should not contain a later marker.
QStringList ReplaceMarkersInOrder(const QStringList& lines, const QList<std::pair<QString, QString>>& markers) {
    QStringList out = lines;
    int at = 0;
    // Markers must not be empty, since their last character is read. Thus %1 is passed over in %12
    // and found in front of a blank, while a marker such as --- ends in punctuation and matches
    // anywhere.
    for (const auto& [marker, value] : markers) {
        // A marker ending in a digit or letter must not be the start of a longer one.
        const QRegularExpression re(QRegularExpression::escape(marker) +
                                    (marker.back().isLetterOrNumber() ? QStringLiteral("(?![0-9A-Za-z])") : QString()));
        int found = -1;
        for (int i = at; i < out.size() && found < 0; ++i) {
            const QRegularExpressionMatch m = re.match(out[i]);
            if (m.hasMatch()) {
                // The hit is replaced only once; setting found then ends the inner loop, so a
                // second occurrence in the same line stays.
                out[i].replace(m.capturedStart(), m.capturedLength(), value);
                found = i;
            }
        }
        // Replacements made so far remain. One marker absent from the template therefore leaves
        // all those after it standing in the page, which makes the order of the list part of the
        // template format.
        if (found < 0)
            break;  // later markers are looked for no more
        at = found;
    }
    return out;
}

namespace {

// An option left empty falls back to the default sign. The result is already encoded as entities
// and must not be escaped a second time.
QString symbol(const familydb::OptionSource& o, const char* id, const QString& fallback) {
    const QString s = o.text(QString::fromLatin1(id));
    return CharsToHtmlEntities(s.isEmpty() ? fallback : s);
}

}  // namespace

// False means only that the page could not be begun. Without a readable template the page is still
// finished, with nothing but a rule and the footer.
bool WriteLegendPage(PageFrame& frame, const familydb::OptionSource& o, const QString& templatePath) {
    if (!frame.WriteHtmlHead(17, QStringLiteral("legend.htm"), QStringLiteral("Legende")))
        return false;
    frame.line(QStringLiteral(">"));
    QFile f(templatePath);
    if (!templatePath.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n")));
        // One fixed date runs through the formatter with the options of the site, so the legend
        // shows dates in the form those options produce.
        const QString sample = QStringLiteral("23.11.1752");
        const bool words = o.checked(optid::Unsch);
        const bool yearOnly = o.checked(optid::nurJahr);
        const QString bc = o.number(optid::BCGrp) == 1 ? QStringLiteral(" v.Chr.") : QString();
        const QString birth = symbol(o, "Zgeb", QStringLiteral("*"));
        const QString marriage = symbol(o, "Zverh", QStringLiteral("oo"));
        // Date and place are joined with the word in or a mere blank, depending on InOrt, as the
        // example shown behind the birth sign.
        QString samplePlace = FormatQualifiedDate(sample, QString(), words, yearOnly, bc).trimmed();
        samplePlace += (o.checked(optid::InOrt) ? QStringLiteral(" in ") : QStringLiteral(" ")) +
                       QStringLiteral("Lindenau");
        // The order is that in which the markers are expected in the template, not a free choice.
        // The marriage sign fills four of them because each marker is used up by one hit.
        QList<std::pair<QString, QString>> markers = {
            {QStringLiteral("&&&"), birth + QStringLiteral("&nbsp;") + EscapeText(samplePlace).replace(u' ', QStringLiteral("&nbsp;"))},
            {QStringLiteral("&1"), birth},
            {QStringLiteral("&2"), symbol(o, "Zget", QStringLiteral("~"))},
            {QStringLiteral("&3"), symbol(o, "Zgest", QStringLiteral("+"))},
            {QStringLiteral("&4"), symbol(o, "Zbest", QStringLiteral("b"))},
            {QStringLiteral("&5"), marriage},
            {QStringLiteral("&8"), marriage},
            {QStringLiteral("&9"), symbol(o, "Zunehel", QStringLiteral("o-o"))},
            {QStringLiteral("&A"), symbol(o, "Zschei", QStringLiteral("o|o"))},
            {QStringLiteral("&B"), marriage},
            {QStringLiteral("&C"), marriage},
        };
        // The position gives the marker number: the blank at index 0 fills %1, v fills %2 and l at
        // index 15 fills %16. Inserting a qualifier in the middle would shift all the later ones.
        const QStringList qualifiers = {QStringLiteral(" "), QStringLiteral("v"), QStringLiteral("n"), QStringLiteral("c"),
                                        QStringLiteral("u"), QStringLiteral("e"), QStringLiteral("s"), QStringLiteral("?"),
                                        QStringLiteral("f"), QStringLiteral("h"), QStringLiteral("m"), QStringLiteral("p"),
                                        QStringLiteral("g"), QStringLiteral("x"), QStringLiteral("r"), QStringLiteral("l")};
        // Escaping comes before the blanks are turned into hard blanks; the other way round, the
        // ampersand of the entity would itself be escaped and show up as text.
        for (int i = 0; i < qualifiers.size(); ++i)
            markers.append({QStringLiteral("%") + QString::number(i + 1),
                            EscapeText(FormatQualifiedDate(sample, qualifiers[i], words, yearOnly, bc).trimmed())
                                .replace(u' ', QStringLiteral("&nbsp;"))});
        // Comes last, so it removes the first such mark in or after the line where %16 was found,
        // and only if every marker before it was found.
        markers.append({QStringLiteral("---"), QString()});
        for (const QString& l : ReplaceMarkersInOrder(lines, markers))
            frame.line(l);
    }
    frame.line(QStringLiteral("<hr>"));
    frame.WriteHtmlFooter(FootStamp | FootMenu);
    return true;
}

namespace {

// A template's lines as 8-bit text: what the user wrote comes back byte for byte.
bool readTemplateLines(const QString& path, QStringList& lines) {
    // On failure lines is left as it was. An empty file counts as success and gives an empty list.
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    lines = QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n")));
    // A final line break makes the split yield one empty piece too many: two lines that both end
    // in a break give three pieces. Only that one is dropped, and blank lines before it stay.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return true;
}

}  // namespace

bool WritePlacesLegendPage(PageFrame& frame, const QString& templatePath) {
    if (!frame.WriteHtmlHead(17, QStringLiteral("onlegend.htm"), QStringLiteral("Legende")))
        return false;
    frame.line(QStringLiteral(">"));
    QStringList lines;
    if (readTemplateLines(templatePath, lines)) {
        qsizetype i = 0;
        // The search wants a blank behind the tag name, that is, a body tag with attributes.
        // Without such a line, i runs past the end, the copying loop does not start and the page
        // has only rule and footer.
        while (i < lines.size() && !lines[i].contains(QStringLiteral("<body "), Qt::CaseInsensitive))
            ++i;
        // The page has its own head and body: the template gives only what stands between.
        for (++i; i < lines.size() && !lines[i].contains(QStringLiteral("</body>"), Qt::CaseInsensitive); ++i)
            frame.line(lines[i]);
    }
    frame.line(QStringLiteral("<hr>"));
    frame.WriteHtmlFooter(FootStamp | FootMenu);
    return true;
}

// Every kind other than the two numbering pages leads to the instructions page. Its name is also
// written out in the menu bar and in InstructionsLinkLine, so a new name has to be entered there
// as well.
QString TemplatePageName(int kind) {
    switch (kind) {
    case TemplateDescendantNumbering:
        return QStringLiteral("nfnummerierung.htm");
    case TemplateAncestorNumbering:
        return QStringLiteral("vfnummerierung.htm");
    default:
        return QStringLiteral("anleitg.htm");
    }
}

// Items 1 to 5 have their own template, so 3 gives NFNummerierung3.htm; 0, 6 or a negative number
// gives the general one.
QString DescendantNumberingTemplate(int numberingItem) {
    if (numberingItem >= 1 && numberingItem <= 5)
        return QStringLiteral("NFNummerierung%1.htm").arg(numberingItem);
    return QStringLiteral("NFNummerierung.htm");
}

QString InstructionsLinkLine() {
    return QStringLiteral("<p align=\"center\"><a href=\"html/anleitg.htm\">Kurzanleitung f&uuml;r die WebSeiten</a></p>");
}

// Copies a template into the folder while keeping or dropping its marked sections. A missing
// template is reported by the outcome alone, one that cannot be read also by a message. Written is
// returned only after both write and commit have succeeded.
TemplatePageOutcome WriteTemplatePage(const QString& folder, int kind, const QString& templatePath,
                                      const TemplateSwitches& sw) {
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile())
        return TemplatePageOutcome::NoTemplate;
    QStringList lines;
    if (!readTemplateLines(templatePath, lines)) {
        ShowMessageKind(templatePath + QStringLiteral(" kann nicht geöffnet werden!"), 2);
        return TemplatePageOutcome::Unreadable;
    }
    const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
    SafeFileWriter out(dir + TemplatePageName(kind));
    if (!out.open())
        return TemplatePageOutcome::NotCreated;
    // A marker switches output on or off until the next marker, so sections cannot be nested;
    // Immer turns it on again for good measure of the common part. The texts include their comment
    // brackets, which keeps Frame-Technik from matching inside Ohne Frame-Technik.
    const struct {
        const char* marker;
        bool on;
    } switches[] = {{"<!--/*Immer*/-->", true},
                    {"<!--/*Ohne Frame-Technik*/-->", !sw.frames},
                    {"<!--/*Frame-Technik*/-->", sw.frames},
                    {"<!--/*Overlaybilder*/-->", sw.overlays},
                    {"<!--/*Texte ein-/ausblendbar*/-->", sw.foldable},
                    {"<!--/*Quellentexte*/-->", sw.sourceTexts}};
    // The link will hold the bare file name, so the browser looks for the style sheet beside the
    // page, not at the path tested here.
    const QFileInfo css(sw.cssFile);
    const bool cssThere = !sw.cssFile.isEmpty() && css.isFile();
    bool writing = true;
    QByteArray bytes;
    // Goes back through Latin-1, so template lines keep their bytes, while line ends become CR LF
    // throughout. Text added here must fit Latin-1 too.
    const auto put = [&bytes](const QString& l) { bytes += l.toLatin1() + "\r\n"; };
    for (const QString& l : lines) {
        bool markerLine = false;
        for (const auto& s : switches) {
            if (l.contains(QLatin1String(s.marker))) {
                writing = s.on;
                markerLine = true;
                break;
            }
        }
        if (markerLine) {
            // The marker line follows the state it has just set: it is copied when its section is
            // on and dropped with it when off, along with anything else on that line.
            if (writing)
                put(l);
            continue;
        }
        const QString lead = l.trimmed();
        // Tested before the section state, so link lines are replaced even in a section that is
        // off. Without a style sheet they vanish. The tag must begin the line apart from leading
        // blanks.
        if (lead.startsWith(QStringLiteral("<link"), Qt::CaseInsensitive)) {
            if (cssThere)
                put(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + EscapeAttribute(css.fileName()) +
                    QStringLiteral("\">"));
            continue;
        }
        // Also independent of the section state: a template whose last section is off still gets
        // its link to the start page and its closing tag.
        if (lead.startsWith(QStringLiteral("</body"), Qt::CaseInsensitive)) {
            // No quotes are put around startPageLink, so it must bring any it needs.
            put(QStringLiteral("<hr><div align=\"center\">Zur <a href=") + sw.startPageLink +
                QStringLiteral(">StartSeite</a></div><hr>"));
            put(l);
            continue;
        }
        if (writing)
            put(l);
    }
    if (!out.write(bytes) || !out.commit())
        return TemplatePageOutcome::NotCreated;
    return TemplatePageOutcome::Written;
}

}  // namespace html
