#include "html/sitenavigation.h"

#include "common/datevalue.h"
#include "common/htmltext.h"
#include "familydb/dboptions.h"
#include "html/pageframe.h"
#include "html/sitetext.h"

#include <QFile>
#include <QRegularExpression>

namespace html {

QString JumpTargetAttrs(const QString& id) {
    return QStringLiteral(" name=\"") + id + QStringLiteral("\" onclick=\"vlnt_markiere('") + id + QStringLiteral("')\"");
}

void WriteNavigationAndFrames(PageFrame& frame, const familydb::OptionSource& o, const NavigationFacts& facts) {
    if (!o.checked(QStringLiteral("mFrames")))
        return;
    const bool robots = o.checked(QStringLiteral("mRobInx"));
    if (frame.WriteHtmlHead(robots ? 149 : 145, QStringLiteral("jumps.htm"), QStringLiteral("Jumps"))) {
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
        frame.line(QStringLiteral("</div></td></tr></table>"));
        frame.WriteHtmlFooter(0);
    }
    if (frame.WriteHtmlHead(robots ? 36 : 32, QStringLiteral("frames.htm"), facts.title)) {
        frame.WriteFrameBuster();
        frame.line(QStringLiteral("</head>"));
        frame.line(QStringLiteral("<frameset rows=\"") + QString::number(facts.topFrameHeight) + QStringLiteral(",*\">"));
        frame.line(QStringLiteral("  <frame src=\"jumps.htm\" name=\"oben\">"));
        frame.line(QStringLiteral("  <frameset cols=\"") + QString::number(facts.indexFrameWidth) + QStringLiteral(",*\">"));
        frame.line(QStringLiteral("      <frame src=\"fnindexframes.htm\" name=\"left\">"));
        frame.line(QStringLiteral("      <frame src=\"i000000.htm\" name=\"right\">"));
        frame.line(QStringLiteral("  </frameset>"));
        frame.line(QStringLiteral("</frameset>"));
        frame.WriteHtmlFooter(FootFramesetPage);
    }
}

QStringList WelcomeWayOnLines(bool frames, const NavigationFacts& facts) {
    if (frames)
        return {QStringLiteral("<p align=\"center\">Hier geht es <a href=\"html/frames.htm\">weiter . . .</a></p>")};
    QStringList l{QStringLiteral("<h2 align=\"center\">Inhaltsverzeichnis</h2>"),
                  QStringLiteral("<div align=\"center\" style=\"line-height:1.3em\">"),
                  QStringLiteral("<a href=\"html/fnindexunten.htm\" title=\"Index zum Gesamtbestand (i.a. "
                                 "Familiennamen)\" >Index</a><br>")};
    if (facts.legend)
        l << QStringLiteral("<a href=\"html/legend.htm\" title=\"Legende zu den Personenseiten\" >Legende</a><br>");
    l << QStringLiteral("</div>");
    return l;
}

QStringList ReplaceMarkersInOrder(const QStringList& lines, const QList<std::pair<QString, QString>>& markers) {
    QStringList out = lines;
    int at = 0;
    for (const auto& [marker, value] : markers) {
        // A marker ending in a digit or letter must not be the start of a longer one.
        const QRegularExpression re(QRegularExpression::escape(marker) +
                                    (marker.back().isLetterOrNumber() ? QStringLiteral("(?![0-9A-Za-z])") : QString()));
        int found = -1;
        for (int i = at; i < out.size() && found < 0; ++i) {
            const QRegularExpressionMatch m = re.match(out[i]);
            if (m.hasMatch()) {
                out[i].replace(m.capturedStart(), m.capturedLength(), value);
                found = i;
            }
        }
        if (found < 0)
            break;  // later markers are looked for no more
        at = found;
    }
    return out;
}

namespace {

QString symbol(const familydb::OptionSource& o, const char* id, const QString& fallback) {
    const QString s = o.text(QString::fromLatin1(id));
    return CharsToHtmlEntities(s.isEmpty() ? fallback : s);
}

}  // namespace

bool WriteLegendPage(PageFrame& frame, const familydb::OptionSource& o, const QString& templatePath) {
    if (!frame.WriteHtmlHead(17, QStringLiteral("legend.htm"), QStringLiteral("Legende")))
        return false;
    frame.line(QStringLiteral(">"));
    QFile f(templatePath);
    if (!templatePath.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n")));
        const QString sample = QStringLiteral("23.11.1752");
        const bool words = o.checked(QStringLiteral("Unsch"));
        const bool yearOnly = o.checked(QStringLiteral("nurJahr"));
        const QString bc = o.number(QStringLiteral("BCGrp")) == 1 ? QStringLiteral(" v.Chr.") : QString();
        const QString birth = symbol(o, "Zgeb", QStringLiteral("*"));
        const QString marriage = symbol(o, "Zverh", QStringLiteral("oo"));
        QString samplePlace = FormatQualifiedDate(sample, QString(), words, yearOnly, bc).trimmed();
        samplePlace += (o.checked(QStringLiteral("InOrt")) ? QStringLiteral(" in ") : QStringLiteral(" ")) +
                       QStringLiteral("Lindenau");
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
        const QStringList qualifiers = {QStringLiteral(" "), QStringLiteral("v"), QStringLiteral("n"), QStringLiteral("c"),
                                        QStringLiteral("u"), QStringLiteral("e"), QStringLiteral("s"), QStringLiteral("?"),
                                        QStringLiteral("f"), QStringLiteral("h"), QStringLiteral("m"), QStringLiteral("p"),
                                        QStringLiteral("g"), QStringLiteral("x"), QStringLiteral("r"), QStringLiteral("l")};
        for (int i = 0; i < qualifiers.size(); ++i)
            markers.append({QStringLiteral("%") + QString::number(i + 1),
                            EscapeText(FormatQualifiedDate(sample, qualifiers[i], words, yearOnly, bc).trimmed())
                                .replace(u' ', QStringLiteral("&nbsp;"))});
        markers.append({QStringLiteral("---"), QString()});
        for (const QString& l : ReplaceMarkersInOrder(lines, markers))
            frame.line(l);
    }
    frame.line(QStringLiteral("<hr>"));
    frame.WriteHtmlFooter(FootStamp | FootMenu);
    return true;
}

}  // namespace html
