/*
 * Builds a complete site from the names-and-places table alone, without person pages. The lists
 * are written first, in the order their shared row numbering demands, then the legend page, and
 * with frames the top bar and the frameset around them. The result gathers the paths of the pages
 * and the HTML lines by which a start page leads into the site.
 */
#include "html/namesplacessite.h"

#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/nameplacelists.h"
#include "html/pageframe.h"
#include "html/sitenavigation.h"
#include "html/sitetext.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

#include <QFileInfo>

namespace html {

namespace {

// Writes the top bar and the frameset that loads it. The frame names matter: the bar's links
// address "left" for the indexes and "right" for the legend, and the index pages send their own
// links to "right". Each page is recorded only when its head was written.
void npSiteFrames(PageFrame& frame, const QString& title, int topFrameHeight, int indexFrameWidth, bool legend,
                  QStringList& pages) {
    if (frame.WriteHtmlHead(HeadEnd | HeadJumpMarks, QStringLiteral("jumps.htm"), QStringLiteral("Jumps"))) {
        pages << frame.pagePath();
        frame.line(QStringLiteral(">"));
        frame.line(QStringLiteral("<div class=\"menu_mt\" align=\"center\">") + EscapeText(title) + QStringLiteral("</div>"));
        frame.line(QStringLiteral("<table align=\"center\" class=\"menu_m\"><tr>"));
        frame.line(QStringLiteral("<td><div align=\"center\" style=\"font-size:0.8em\">Klicken Sie auf ein Thema. "
                                  "Weiter im Men&uuml; unten links.&nbsp;&nbsp;</div></td>"));
        frame.line(QStringLiteral("<td><div class=\"menu_m\">"));
        QString menu = QStringLiteral("<a href=") + frame.startPageLink() + QStringLiteral(">StartSeite</a>&nbsp;") +
                       QStringLiteral("&#8226; <a href=\"noindexframes.htm\" target=\"left\" title=\"Familiennamen mit Orten "
                                      "des Vorkommens\" >Namen/Orte</a> ") +
                       QStringLiteral("&#8226; <a href=\"onindexframes.htm\" target=\"left\" title=\"Orte mit dort "
                                      "vorkommenden Familiennamen\" >Orte/Namen</a> ");
        // Offered only when the legend page exists, so the caller has to try writing that page
        // first.
        if (legend)
            menu += QStringLiteral("&#8226; <a href=\"onlegend.htm\" target=\"right\" title=\"Legende zu Orte-/Namen-Listen\" "
                                   ">Legende</a>");
        frame.line(menu);
        frame.line(QStringLiteral("</div></td></tr></table>"));
        frame.WriteHtmlFooter(0);
    }
    if (frame.WriteHtmlHead(HeadFrameset, QStringLiteral("frames.htm"), title)) {
        pages << frame.pagePath();
        // Must come before the head section is closed, which HeadFrameset leaves open.
        frame.WriteFrameBuster();
        frame.line(QStringLiteral("</head>"));
        // A height of 80 gives "80,*": the top bar takes 80 pixels and the two lower frames share
        // the rest. The width below works the same way for the index.
        frame.line(QStringLiteral("<frameset rows=\"") + QString::number(topFrameHeight) + QStringLiteral(",*\">"));
        frame.line(QStringLiteral("  <frame src=\"jumps.htm\" name=\"oben\">"));
        frame.line(QStringLiteral("  <frameset cols=\"") + QString::number(indexFrameWidth) + QStringLiteral(",*\">"));
        // The site opens with the family-name index on the left and the first names list page on
        // the right.
        frame.line(QStringLiteral("    <frame src=\"noindexframes.htm\" name=\"left\">"));
        frame.line(QStringLiteral("    <frame src=\"") + PageFileName(QStringLiteral("n"), 0) +
                   QStringLiteral("\" name=\"right\">"));
        frame.line(QStringLiteral("  </frameset>"));
        frame.line(QStringLiteral("</frameset>"));
        frame.WriteHtmlFooter(FootFramesetPage);
    }
}

}  // namespace

NamesPlacesSiteResult WriteNamesPlacesSite(PageFrame& frame, familydb::FamilyDatabase& db,
                                           const familydb::OptionSource& options, const QString& title,
                                           const QString& legendTemplate, int topFrameHeight, int indexFrameWidth,
                                           const std::function<QString(int)>& internetAddress) {
    NamesPlacesSiteResult result;
    frame.setPageFolder(frame.folders().html);
    {
        // Type 3 makes the lists open the table that is already filled, which is why an empty
        // person table path is passed below. The empty link tables go with the false given for
        // linkNames.
        NamesPlacesLists lists(db, options, frame, SiteLinkTables{}, 3);
        lists.internetAddress = internetAddress;
        // The family names of this site have no person pages to link to.
        if (!lists.WriteNamesPlacesTable(QStringLiteral("Namen/Orte"), QString()) || lists.rows() == 0) {
            ShowMessageKind(QStringLiteral("NamenOrteTabelle ist leer!"), 2);
            return result;
        }
        frame.settings().namesPlaces = true;
        frame.settings().placesLegend = true;
        // Has to stand before WritePlacesIndex, which renumbers the table in place order. As
        // legendLink and mapsLink keep their default false, the menu page gets two entries.
        lists.WriteNamesPlacesList(QStringLiteral("Namen-Orte-Liste"), false, lists.NamesPlacesColumns());
        lists.WritePlacesIndex(QStringLiteral("Orte/Namen"), QStringLiteral("Ortsnamen"), false, QStringLiteral("o"),
                               QStringLiteral("onindex.htm"));
        lists.WritePlacesNamesList(QStringLiteral("Orte-Namen-Liste"), false, lists.PlacesNamesColumns());
        // Copied while the lists still exist, since their page record goes with them at the end of
        // the block.
        result.pages << lists.pages();
        result.written = true;
    }  // the place-name table is deleted with the lists
    const bool legend = WritePlacesLegendPage(frame, legendTemplate);
    // The path must be read now, before the frame opens another page.
    if (legend)
        result.pages << frame.pagePath();
    // Set to true while the lists were written, the setting now takes the real outcome.
    frame.settings().placesLegend = legend;
    const bool frames = frame.settings().frames;
    if (frames) {
        // These pages link to the index framesets, which the lists write only with the option
        // mFrames, so that option and this setting have to agree.
        npSiteFrames(frame, title, topFrameHeight, indexFrameWidth, legend, result.pages);
        result.wayOnLines << QStringLiteral("<p align=\"center\">Hier geht es <a href=\"html/frames.htm\">weiter . . "
                                            ".</a></p>");
    } else {
        // The addresses begin with "html/", so the lines fit a page that lies beside that folder,
        // not in it. Without frames they lead directly to the first lower page of each index.
        result.wayOnLines << QStringLiteral("<h2 align=\"center\">Inhaltsverzeichnis</h2>") << QStringLiteral("<ul>")
                          << QStringLiteral("<li><a href=\"html/noindexunten.htm\">Familiennamen zu Ortsnamen</a></li>")
                          << QStringLiteral("<li><a href=\"html/onindexunten.htm\">Ortsnamen zu Familiennamen</a></li>")
                          << QStringLiteral("</ul>");
    }
    frame.copyAsset(QStringLiteral("arrowup.gif"), frame.folders().images);
    frame.copyAsset(QStringLiteral("arrowdn.gif"), frame.folders().images);
    return result;
}

}  // namespace html
