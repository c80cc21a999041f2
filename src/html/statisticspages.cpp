/*
 * Draws the statistics diagrams of a site's persons as JPG files and writes the HTML pages that
 * show them. WriteSiteStatistics reads the person numbers, collects their data between
 * StartLifeData and FinishLifeData, removes old pictures, saves new ones and then calls
 * WriteStatisticsPages. That function gets no counts, only the period captions: it looks for
 * picture files in the images folder and builds the index and the diagram pages from what it
 * finds. The pictures must therefore be complete before the pages are written.
 */
#include "html/statisticspages.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/pageframe.h"
#include "platform/db/table.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/lifedatastatistics.h"
#include "reports/statistics/statisticsreport.h"
#include "reports/statistics/subjectcharts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace html {

namespace {

// Life-data pages take the numbers 0 to 22 and subject pages start at 23, so this both limits the
// first loop and offsets the numbers of the second.
constexpr int kStatPagesLifeDataCount = 23;

QString statPagesName(const reports::StatisticsDiagram& d) { return QString::fromUtf8(d.name); }

// The first picture of a diagram (code + "A" + any period) in the images folder.
bool statPagesHasPictures(const QDir& images, const QString& code) {
    // Only upper pictures (letter A) are looked for, as the diagram's page skips a period without
    // one.
    return !images.entryList({code + QStringLiteral("A*.jpg")}, QDir::Files).isEmpty();
}

// One index link and the page it leads to. For life data number and diagram are equal; a subject
// has its own number, while -1 selects its picture letter and period names.
struct StatPagesEntry {
    int number;       // page number
    int diagram;      // life-data index (0-22), -1 for a subject
    QString title;
    QString code;
};

// Adds to pages only when the page could be started. A period keeps its number even when earlier
// ones have no picture, since the number is part of the file name.
void statPagesWriteEntryPage(PageFrame& frame, const StatPagesEntry& e, const QStringList& periodCaptions,
                             const QDir& images, QStringList& pages) {
    if (!frame.WriteHtmlHead(HeadEnd | HeadJumpMarks, StatisticsPageFileName(e.number), QStringLiteral("StatistikDatei")))
        return;
    frame.line(QStringLiteral(">"));
    frame.line(QStringLiteral("<h2 align=\"center\">Statistik-Diagramme</h2>"));
    frame.line(QStringLiteral("<table border=\"1\" width=\"100%\" bgcolor=\"#F7CF75\">"));
    frame.line(frame.headingBoxStart() + QStringLiteral("<a name=\"") + EscapeAttribute(e.code) + QStringLiteral("\"></a>") +
               EscapeText(e.title) + frame.headingBoxEnd());
    frame.line(QStringLiteral("</td></tr></table>"));
    const bool lifeData = e.diagram >= 0;
    // Letter of the lower picture: period 2 of a life-data diagram pairs code + "A2.jpg" with code
    // + "B2.jpg", a subject pairs A2 with C2.
    const QString second = lifeData ? QStringLiteral("B") : QStringLiteral("C");
    // The time diagrams count by five centuries, the others by the periods of the run.
    const int periods = lifeData && e.diagram >= 19 ? reports::LifeDataCenturies : int(periodCaptions.size());
    for (int n = 0; n < periods; ++n) {
        const QString upper = e.code + QStringLiteral("A") + QString::number(n) + QStringLiteral(".jpg");
        // Without the upper picture the period gets no table, even if a lower picture exists.
        if (!images.exists(upper))
            continue;
        const QString label = reports::StatisticsPeriodName(n, lifeData ? e.diagram : -1, periodCaptions);
        frame.line(QStringLiteral("&nbsp;<table border=\"4\" cellspacing=\"4\" cellpadding=\"0\" align=\"center\" "
                                  "bgcolor=\"#EAFFEA\"><tr>"));
        frame.line(QStringLiteral("<th><b>Periode: ") + EscapeText(label) + QStringLiteral("</b></th></tr>"));
        frame.line(QStringLiteral("<tr><td>"));
        // A diagram whose lower chart has one bin only has no second picture: nothing is
        // linked that is not there.
        for (const QString& picture : {upper, e.code + second + QString::number(n) + QStringLiteral(".jpg")}) {
            if (!images.exists(picture))
                continue;
            frame.line(QStringLiteral("<img src=\"images/") + EscapeAttribute(picture) + QStringLiteral("\" alt=\"") +
                       EscapeAttribute(picture) + QStringLiteral("\"><br>"));
        }
        frame.line(QStringLiteral("</td></tr></table>"));
    }
    frame.line(QStringLiteral("<hr>"));
    frame.WriteHtmlFooter(FootStamp | FootMenu);
    pages << frame.pagePath();
}

}  // namespace

QString StatisticsPageFileName(int number) {
    // Pads to five digits, where PageFileName would use six for this prefix: 23 becomes
    // s00023.htm.
    return QStringLiteral("s") + QString::number(number).rightJustified(5, u'0') + QStringLiteral(".htm");
}

// Page numbers come from the position in the diagram lists, not from a count of the diagrams
// found. One without pictures leaves a gap, and the others keep their file names.
QStringList WriteStatisticsPages(PageFrame& frame, const QStringList& periodCaptions) {
    QStringList pages;
    const QDir images(frame.folders().images);
    QList<StatPagesEntry> lifeData, subjects;
    const auto& ld = reports::LifeDataDiagrams();
    for (int i = 0; i < ld.size() && i < kStatPagesLifeDataCount; ++i) {
        const QString code = QString::fromLatin1(ld.at(i).code);
        if (statPagesHasPictures(images, code))
            lifeData.append({i, i, statPagesName(ld.at(i)), code});
    }
    const auto& sd = reports::SubjectDiagrams();
    for (int i = 0; i < sd.size(); ++i) {
        const QString code = QString::fromLatin1(sd.at(i).code);
        if (statPagesHasPictures(images, code))
            subjects.append({kStatPagesLifeDataCount + i, -1, statPagesName(sd.at(i)), code});
    }
    // The explanations page of the site's header folder, when there is one.
    const bool legend = frame.copyAsset(QStringLiteral("slegend.htm"), frame.folders().html);

    const bool frames = frame.settings().frames;
    // With frames HeadEnd is left out, as the script and the base tag still have to go into the
    // head. If the index cannot be started, no diagram page is written and the list is empty.
    if (!frame.WriteHtmlHead(frames ? HeadJumpMarks : HeadEnd, QStringLiteral("sninx.htm"), QStringLiteral("Statistik")))
        return pages;
    if (frames) {
        // The right frame opens the first diagram (after the explanations, when they are there).
        frame.line(QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">"));
        frame.line(QStringLiteral("var inx = parent.frames.length-1;"));
        // With the explanations the script tests for more than one link and opens links[1];
        // without them it tests for more than zero and opens links[0]. The test keeps it from
        // reading a link that is not there.
        frame.line(QStringLiteral("function GehzuFirst(){ if (document.links.length > ") + QString::number(legend ? 1 : 0) +
                   QStringLiteral(") parent.frames[inx].location.href=document.links[") + QString::number(legend ? 1 : 0) +
                   QStringLiteral("]; }"));
        frame.line(QStringLiteral("</script>"));
        frame.line(QStringLiteral("<base target=\"right\">"));
        frame.line(QStringLiteral("</head>"));
        frame.text(QStringLiteral("<body onload=\"GehzuFirst()\""));
    }
    frame.line(QStringLiteral(">"));
    frame.WritePageHeading(QStringLiteral("Statistik"));
    const QString separator = frames ? QStringLiteral("<br>") : QStringLiteral("&nbsp;");
    if (legend)
        frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\"><a href=\"slegend.htm\">Erl&auml;uterungen</a>"
                                  "<br></p>"));
    // Heading and anchor are fixed text and go out unescaped; codes and titles are escaped. A
    // group without entries still gets its heading.
    const auto block = [&](const QString& heading, const QString& anchor, const QList<StatPagesEntry>& entries) {
        frame.line(QStringLiteral("<h3>") + heading + QStringLiteral("</h3>"));
        frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">"));
        frame.line(QStringLiteral("<a name=\"") + anchor + QStringLiteral("\"></a>"));
        for (const StatPagesEntry& e : entries)
            frame.line(QStringLiteral("<a href=\"") + StatisticsPageFileName(e.number) + u'#' + EscapeAttribute(e.code) +
                       QStringLiteral("\">") + EscapeText(e.title) + QStringLiteral("</a>") + separator);
        frame.line(QStringLiteral("</p>"));
    };
    block(QStringLiteral("Lebensdaten"), QStringLiteral("LD02"), lifeData);
    block(QStringLiteral("Sachgebiete"), QStringLiteral("VN"), subjects);
    frame.WriteHtmlFooter(frames ? FootNoFramesMenu : (FootRule | FootStamp | FootMenu));
    // The index stands first in the result, before the diagram pages.
    pages << frame.pagePath();

    for (const StatPagesEntry& e : lifeData + subjects)
        statPagesWriteEntryPage(frame, e, periodCaptions, images, pages);
    return pages;
}

// When the person table cannot be read, it returns with a reason before old pictures are removed
// or pages written. A reason from saving the pictures does not stop it: the pages are then built
// from the files that exist.
SiteStatisticsResult WriteSiteStatistics(familydb::FamilyDatabase& db, PageFrame& frame,
                                         const QString& personTablePath, const SiteStatisticsInput& in) {
    SiteStatisticsResult result;
    if (in.onStatus)
        in.onStatus(QStringLiteral("Statistik-Daten werden berechnet"), 100);
    reports::LifeDataCounts counts;
    // FinishLifeData has to follow on both paths, so the catch block calls it too.
    reports::StartLifeData(counts, reports::StatisticsSettingsFrom(db.options(), in.boundaries), false);
    {
        db::Table persons;
        const QFileInfo info(personTablePath);
        persons.setDatabaseName(info.absolutePath());
        persons.setTableName(info.fileName());
        persons.setReadOnly(true);
        try {
            persons.open();
            // The numbers are gathered and the table is closed first, so it is not held open while
            // CollectLifeData works on the database.
            QList<int> pns;
            for (persons.first(); !persons.eof(); persons.next())
                pns << persons.value(familydb::fields::PN).toInt();
            persons.close();
            // A person listed twice in the table is one person of the statistics.
            QSet<int> seen;
            for (int pn : pns)
                if (pn > 0 && !seen.contains(pn)) {
                    seen.insert(pn);
                    reports::CollectLifeData(db, pn, counts);
                }
        } catch (const std::exception&) {
            reports::FinishLifeData(counts);
            result.reason = personTablePath + QStringLiteral(" kann nicht gelesen werden");
            return result;
        }
    }
    reports::FinishLifeData(counts);
    result.persons = counts.persons;

    // Pictures of an earlier run that this one does not draw again would show old figures.
    QDir images(frame.folders().images);
    // Has to run before the new pictures are saved. As the pages are chosen by the files present,
    // a leftover picture would also bring its diagram back into the index.
    QStringList masks{QStringLiteral("LD*.jpg")};
    for (const QString& code : reports::SubjectPictureCodes())
        masks << code + QStringLiteral("*.jpg");
    for (const QString& old : images.entryList(masks, QDir::Files))
        images.remove(old);

    const QString title = in.title.trimmed().isEmpty() ? QStringLiteral("Statistik") : in.title.trimmed();
    QString reason;
    result.pictures = reports::SaveAllDiagramPictures(counts.tables, title, in.timeDiagrams, frame.folders().images,
                                                      QString(), &reason);
    // Subject charts are drawn only when the life-data pictures gave no reason and subject counts
    // exist, so an earlier reason is not overwritten.
    if (reason.isEmpty() && counts.subjects) {
        const reports::SubjectChartRun subjects = reports::SaveAllSubjectCharts(
            reports::CopySubjectRecords(*counts.subjects), counts.tables.PeriodCaptions(), title, frame.folders().images,
            0, nullptr, true);
        result.pictures << subjects.written;
        reason = subjects.reason;
    }
    result.reason = reason;
    if (in.onStatus)
        in.onStatus(QStringLiteral("Statistik-Seiten werden erstellt"), 100);
    result.pages = WriteStatisticsPages(frame, counts.tables.PeriodCaptions());
    if (in.onStatus)
        in.onStatus(QStringLiteral("Statistik beendet"), 0);
    return result;
}

}  // namespace html
