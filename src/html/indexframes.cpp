/*
 * Numbers the groups of a name table for paging and writes the frame pages of an index with their
 * scripts. AssignIndexPageNumbers stores page and entry numbers in the table; the links and pages
 * built later rely on them. The page writers begin with WriteHtmlHead and give up when it fails,
 * then write scripts and base target before the head is closed. The frame names and the number of
 * "parent" steps in the scripts depend on how the frame sets are nested, so a change to one has to
 * be carried through to the others.
 */
#include "html/indexframes.h"

#include "html/pageframe.h"
#include "html/htmlsite.h"
#include "html/sitetables.h"
#include "platform/db/table.h"

namespace html {

// One walk with a running sum. At a limit of 512, groups of 300, 200 and 100 persons put the first
// two on page 0 (sum 500); the third would make 600, so it opens page 1 and the sum restarts at
// 100.
void AssignIndexPageNumbers(db::Table& names) {
    names.setIndexName(QString());
    int page = 0, sum = 0, fn = 0;
    bool first = true;
    QString previous;
    for (names.first(); !names.eof(); names.next()) {
        const QString name = names.value(names::Name).toString();
        const int anz = names.value(names::Anz).toInt();
        sum += anz;
        // The first group never turns the page, however large it is, or page 0 would stay without
        // entries.
        if (!first && (sum > names::kIndexPageSum || name.contains(u'!'))) {
            ++page;
            sum = anz;
        }
        // Only neighbours are compared, so the walk has to bring spellings that differ in case
        // next to each other. Entry numbers start at 1 and run on across pages.
        if (first || name.toLower() != previous)
            ++fn;
        first = false;
        previous = name.toLower();
        names.edit();
        names.setValue(names::FileNr, page);
        names.setValue(names::FN, fn);
        names.post();
    }
}

bool WriteIndexFrameset(PageFrame& frame, const QString& stem, int height, bool robots) {
    if (!frame.WriteHtmlHead(HeadFrameset | (robots ? HeadRobotsIndex : 0), stem + QStringLiteral("frames.htm"),
                             stem + QStringLiteral("-Index")))
        return false;
    frame.line(QStringLiteral("</head>"));
    // A height of 0 or less falls back to 45 pixels; the lower frame takes the rest.
    frame.line(QStringLiteral("  <frameset rows=\"") + QString::number(height > 0 ? height : 45) + QStringLiteral(",*\">"));
    // The names "inxoben" and "inxunten" are link targets elsewhere: the base target of the upper
    // frame and the arrows of PageArrowLine name "inxunten".
    frame.line(QStringLiteral("    <frame src=\"") + stem + QStringLiteral("oben.htm\" name=\"inxoben\">"));
    frame.line(QStringLiteral("    <frame src=\"") + stem + QStringLiteral("unten.htm\" name=\"inxunten\">"));
    frame.line(QStringLiteral("  </frameset>"));
    frame.line(QStringLiteral("    <noframes><body>"));
    frame.WriteMenuLinks();
    frame.line(QStringLiteral("    </body></noframes>"));
    frame.WriteHtmlFooter(FootFramesetPage);
    return true;
}

bool WriteIndexLetterFrame(PageFrame& frame, const QString& stem, const QString& colour, bool jumpScript, bool robots,
                           const std::function<void()>& bar) {
    if (!frame.WriteHtmlHead(robots ? HeadRobotsIndex : 0, stem + QStringLiteral("oben.htm"), stem + QStringLiteral("oben")))
        return false;
    // Sends links that name no target of their own to the lower frame, so the upper one stays in
    // view.
    frame.line(QStringLiteral("<base target=\"inxunten\">"));
    if (jumpScript)
        WriteFrameJumpScript(frame);
    frame.line(QStringLiteral("</head>"));
    frame.line(QStringLiteral("<body bgcolor=\"") + EscapeAttribute(colour) + QStringLiteral("\">"));
    // The callback may be empty; the frame is then a blank coloured page.
    if (bar)
        bar();
    frame.WriteHtmlFooter(0);
    return true;
}

bool WriteIndexTopFrame(PageFrame& frame, const QString& title, const QString& stem) {
    // The callback captures by reference, which holds because it runs before this call returns.
    return WriteIndexLetterFrame(frame, stem, QStringLiteral("#FFFFE0"), false, false, [&] {
        frame.line(QStringLiteral("<table align=\"center\" border=\"1\" width=\"100%\"><tr><td align=\"center\">"));
        frame.line(QStringLiteral("<b>") + EscapeText(title) + QStringLiteral("</b>"));
        frame.line(QStringLiteral("</td></tr></table>"));
    });
}

// A negative `persons` leaves the bracket out, while 0 is shown in the plural. With 3, 1 and a
// blank the text is "3 Verweise (zu 1 Person)".
QString IndexCountText(int references, int persons, const QString& blank) {
    QString s = QString::number(references) + blank +
                (references == 1 ? QStringLiteral("Verweis") : QStringLiteral("Verweise"));
    if (persons >= 0)
        s += blank + QStringLiteral("(zu") + blank + QString::number(persons) + blank +
             (persons == 1 ? QStringLiteral("Person)") : QStringLiteral("Personen)"));
    return s;
}

void WriteFrameJumpScript(PageFrame& frame) {
    frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
    // The first "parent" is the index's own frame set, the second the set around it, where the
    // frame is looked up by name.
    frame.line(QStringLiteral("function GehzuZiel(URI,Framename){ parent.parent[Framename].location.href = URI; }"));
    frame.line(QStringLiteral("</script>"));
}

void WriteFirstLinkScript(PageFrame& frame) {
    frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
    // The last frame of the outer set: with two frames the index is 1. The page's first link is
    // the one opened, so nothing with a link may be written before the first entry.
    frame.line(QStringLiteral("var inx = parent.parent.frames.length-1;"));
    // An index without entries has no first link to show.
    frame.line(QStringLiteral("function GehzuFirst(){ if (document.links.length > 0) "
                              "parent.parent.frames[inx].location.href=document.links[0]; }"));
    frame.line(QStringLiteral("</script>"));
}

void WriteFirstLinkMenuHead(PageFrame& frame, bool open) {
    frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
    // One "parent" step less than in WriteFirstLinkScript, since a menu page sits directly in the
    // outer frame set.
    frame.line(QStringLiteral("var inx = parent.frames.length-1;"));
    frame.line(QStringLiteral("function GehzuFirst(){ if (document.links.length > 0) "
                              "parent.frames[inx].location.href=document.links[0]; }"));
    frame.line(QStringLiteral("</script>"));
    frame.line(QStringLiteral("<base target=\"right\">"));
    frame.line(QStringLiteral("</head>"));
    // Written without a line end, so that the caller can add attributes before the closing ">".
    frame.text(open ? QStringLiteral("<body onload=\"GehzuFirst()\"") : QStringLiteral("<body"));
}

}  // namespace html
