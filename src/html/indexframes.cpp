#include "html/indexframes.h"

#include "html/pageframe.h"
#include "html/htmlsite.h"

namespace html {

bool WriteIndexFrameset(PageFrame& frame, const QString& stem, int height, bool robots) {
    if (!frame.WriteHtmlHead(HeadFrameset | (robots ? HeadRobotsIndex : 0), stem + QStringLiteral("frames.htm"),
                             stem + QStringLiteral("-Index")))
        return false;
    frame.line(QStringLiteral("</head>"));
    frame.line(QStringLiteral("  <frameset rows=\"") + QString::number(height > 0 ? height : 45) + QStringLiteral(",*\">"));
    frame.line(QStringLiteral("    <frame src=\"") + stem + QStringLiteral("oben.htm\" name=\"inxoben\">"));
    frame.line(QStringLiteral("    <frame src=\"") + stem + QStringLiteral("unten.htm\" name=\"inxunten\">"));
    frame.line(QStringLiteral("  </frameset>"));
    frame.line(QStringLiteral("    <noframes><body>"));
    frame.WriteMenuLinks();
    frame.line(QStringLiteral("    </body></noframes>"));
    frame.WriteHtmlFooter(FootFramesetPage);
    return true;
}

bool WriteIndexTopFrame(PageFrame& frame, const QString& title, const QString& stem) {
    if (!frame.WriteHtmlHead(0, stem + QStringLiteral("oben.htm"), stem + QStringLiteral("oben")))
        return false;
    frame.line(QStringLiteral("<base target=\"inxunten\">"));
    frame.line(QStringLiteral("</head>"));
    frame.line(QStringLiteral("<body bgcolor=\"#FFFFE0\">"));
    frame.line(QStringLiteral("<table align=\"center\" border=\"1\" width=\"100%\"><tr><td align=\"center\">"));
    frame.line(QStringLiteral("<b>") + EscapeText(title) + QStringLiteral("</b>"));
    frame.line(QStringLiteral("</td></tr></table>"));
    frame.WriteHtmlFooter(0);
    return true;
}

void WriteFrameJumpScript(PageFrame& frame) {
    frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
    frame.line(QStringLiteral("function GehzuZiel(URI,Framename){ parent.parent[Framename].location.href = URI; }"));
    frame.line(QStringLiteral("</script>"));
}

void WriteFirstLinkScript(PageFrame& frame) {
    frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
    frame.line(QStringLiteral("var inx = parent.parent.frames.length-1;"));
    // An index without entries has no first link to show.
    frame.line(QStringLiteral("function GehzuFirst(){ if (document.links.length > 0) "
                              "parent.parent.frames[inx].location.href=document.links[0]; }"));
    frame.line(QStringLiteral("</script>"));
}

void WriteFirstLinkMenuHead(PageFrame& frame, bool open) {
    frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
    frame.line(QStringLiteral("var inx = parent.frames.length-1;"));
    frame.line(QStringLiteral("function GehzuFirst(){ if (document.links.length > 0) "
                              "parent.frames[inx].location.href=document.links[0]; }"));
    frame.line(QStringLiteral("</script>"));
    frame.line(QStringLiteral("<base target=\"right\">"));
    frame.line(QStringLiteral("</head>"));
    frame.text(open ? QStringLiteral("<body onload=\"GehzuFirst()\"") : QStringLiteral("<body"));
}

}  // namespace html
