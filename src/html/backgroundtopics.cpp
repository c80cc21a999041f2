/*
 * Turns a list of topic lines into two linked HTML pages, an index and a page with all the texts.
 * Each line is split into title, entry and source file, and the parsed topics keep one sorted
 * order for both pages. Link and target build their anchor with the same function, so a change to
 * it moves both together. The index is finished with its footer before the head of the text page
 * is written, because both go through the same page frame. When a head cannot be written, only the
 * pages finished so far are returned.
 */
#include "html/backgroundtopics.h"

#include "html/indexframes.h"
#include "html/pageframe.h"
#include "html/sitetext.h"

#include <algorithm>

namespace html {

namespace {

// The anchor of a topic: "e", the source file and the entry, letters, digits and "_" only.
// The file is part of it, as two files may hold entries of the same number.
QString topicsAnchor(const BackgroundTopic& t) {
    // File "V_Haus.db" with entry "12" gives "eV_Hausdb_12": the dot is dropped, not replaced.
    QString a = QStringLiteral("e");
    for (const QChar c : t.file + u'_' + t.entry)
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')
            a += c;
    return a;
}

// Everything up to and including the n-th "\par " goes (the entry's key and title lines).
QString topicsDropParagraphs(const QString& rtf, int n) {
    qsizetype at = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype p = rtf.indexOf(QStringLiteral("\\par "), at);
        // A text with fewer than n paragraph marks gives an empty result, not the unshortened
        // text.
        if (p < 0)
            return QString();
        // The mark with its trailing blank is five characters long, so the search goes on right
        // behind it.
        at = p + 5;
    }
    return rtf.mid(at);
}

}  // namespace

bool ParseBackgroundTopic(const QString& line, BackgroundTopic& topic) {
    const qsizetype d = line.indexOf(QStringLiteral(" $"));
    // The search starts at the " $", so a " §" inside the title does not end the entry. "Haus/alt
    // $12 §V_A" gives title "Haus/alt", entry "12" and file "V_A".
    const qsizetype s = line.indexOf(QStringLiteral(" §"), d < 0 ? 0 : d);
    if (d < 0 || s < 0)
        return false;
    topic.title = line.left(d);
    topic.entry = line.mid(d + 2, s - d - 2).trimmed();
    topic.file = line.mid(s + 2).trimmed();
    return true;
}

QStringList WriteBackgroundTopics(PageFrame& frame, const QStringList& topicLines, const BackgroundTopicReader& read) {
    QStringList pages;
    QList<BackgroundTopic> topics;
    QStringList sorted = topicLines;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& line : sorted) {
        BackgroundTopic t;
        if (ParseBackgroundTopic(line, t))
            topics << t;
    }
    if (topics.isEmpty())
        return pages;
    const bool frames = frame.settings().frames;
    if (!frame.WriteHtmlHead(HeadJumpMarks | (frames ? 0 : HeadEnd), QStringLiteral("exkinx.htm"),
                             QStringLiteral("Hintergrundthemen")))
        return pages;
    if (frames) {
        WriteFirstLinkMenuHead(frame);
    }
    const QString separator = frames ? QStringLiteral("<br>") : QStringLiteral("&nbsp;");
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(QStringLiteral("Hintergrundthemen"));
    frame.line(QStringLiteral("<br>"));
    // The index shows the title only up to its first "/", so "Haus/alt" appears as "Haus"; the
    // heading on the text page keeps the whole title.
    for (const BackgroundTopic& t : topics)
        frame.line(QStringLiteral("<a href=\"exktexte.htm#") + topicsAnchor(t) + QStringLiteral("\">&#8226; ") +
                   EscapeText(t.title.section(u'/', 0, 0).trimmed()) + QStringLiteral("</a>") + separator);
    frame.line(QStringLiteral("<hr>"));
    frame.line(QString::number(topics.size()) + QStringLiteral(" Hintergrundthemen"));
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    pages << frame.pagePath();

    if (!frame.WriteHtmlHead(HeadEnd | HeadJumpMarks, QStringLiteral("exktexte.htm"), QStringLiteral("Hintergrundthemen")))
        return pages;
    frame.line(QStringLiteral(">"));
    frame.line(QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#FAE29A\">"));
    frame.line(QStringLiteral("<tr><td align=\"center\" class=\"h_box\"><b>Hintergrundthemen</b>"));
    frame.line(QStringLiteral("</td></tr></table>"));
    frame.line(QStringLiteral("<table width=\"96%\" align=\"center\" bgcolor=\"#FAE29A\"><tr><td>"));
    for (const BackgroundTopic& t : topics) {
        bool found = false;
        // Without a reader, or when the entry is not found, `found` stays false. The topic then
        // still gets its heading and anchor with an empty block, so the index link keeps its
        // target.
        QString rtf = read ? read(t.file, t.entry, &found) : QString();
        QString text;
        if (found) {
            // The paragraphs are counted by their RTF marks, so they must go before the conversion
            // to HTML.
            rtf = topicsDropParagraphs(rtf, 3);
            rtf.replace(QStringLiteral("\\tab "), QStringLiteral("\t"));
            text = QStringLiteral("<p>") + RtfToHtml(rtf) + QStringLiteral("</p>");
            // Line breaks of the converted text become paragraph borders: "<p>a<br>b</p>" turns
            // into "<p>a</p><p>b</p>".
            text.replace(QStringLiteral("<br>"), QStringLiteral("</p><p>"));
        }
        frame.line(QStringLiteral("<h3><span><a name=\"") + topicsAnchor(t) + QStringLiteral("\"></a>") +
                   EscapeText(t.title.trimmed()) + QStringLiteral("</span></h3>"));
        frame.line(QStringLiteral("<div class=\"block\"> ") + text);
        frame.line(QStringLiteral("</div><hr>"));
    }
    frame.line(QStringLiteral("</td></tr></table>"));
    frame.WriteHtmlFooter(FootStamp | FootMenu);
    pages << frame.pagePath();
    return pages;
}

}  // namespace html
