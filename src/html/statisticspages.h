#pragma once
// The statistics pages of a site: the life-data and subject statistics of the site's
// persons, their diagrams saved as pictures into the images folder, the index "sninx.htm"
// and one page per diagram ("s00000.htm" ... "s00038.htm") showing its pictures by period.
//
// The diagrams are the ones of the statistics windows, rendered without any window at their
// fixed size and resolution: life data "LD02A0.jpg" (upper chart) with "LD02B0.jpg" (lower
// chart), subjects "VNmA0.jpg" (bars) with "VNmC0.jpg" (pie). A diagram without pictures has
// neither an index entry nor a page; a picture that is not there is not linked.
//
// Only persons the privacy filter admits are counted.

#include <QString>
#include <QStringList>

#include <functional>

namespace familydb { class FamilyDatabase; }

namespace html {

class PageFrame;

// "s00023.htm": the page of statistics entry `number` (life data 0-22, subjects 23-38).
QString StatisticsPageFileName(int number);

// Writes "sninx.htm" and a page per diagram whose pictures lie in the images folder.
// `periodCaptions` label the periods of the life-data diagrams 0-18 and of the subjects
// (the time diagrams 19-22 count by centuries). The explanation page "slegend.htm" of the
// frame's header folder, when there is one, is copied into the site and linked first.
// The pages written, the index first; empty when the index could not be written.
QStringList WriteStatisticsPages(PageFrame& frame, const QStringList& periodCaptions);

struct SiteStatisticsInput {
    QString title;            // the diagrams' title (the site's title)
    QStringList boundaries;   // the period boundaries of the settings' grid
    bool timeDiagrams = false;  // the settings' "Zeitdiagramme erstellen"
    std::function<void(const QString& text, int total)> onStatus;
};

struct SiteStatisticsResult {
    int persons = 0;          // persons counted
    QStringList pictures;     // diagram pictures written
    QStringList pages;        // pages written, the index first
    QString reason;           // why pictures could not be written (the pages show what was)
};

// Counts the persons of the table at `personTablePath` (its PN field), saves every diagram
// that has data into the images folder and writes the pages.
SiteStatisticsResult WriteSiteStatistics(familydb::FamilyDatabase& db, PageFrame& frame,
                                         const QString& personTablePath, const SiteStatisticsInput& in);

}  // namespace html
