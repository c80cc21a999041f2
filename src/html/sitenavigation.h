#pragma once
// The ways into a site: the navigation bar "jumps.htm" and the frame set "frames.htm" (with
// frames), the start page's way on (the frame set, or a table of contents without frames),
// and the legend page "legend.htm" from its template.
//
// Only pages this run has written are offered, so that no menu entry leads nowhere.

#include <QString>
#include <QStringList>

namespace familydb { class OptionSource; }

namespace html {

class PageFrame;

// What the navigation knows of the run.
struct NavigationFacts {
    QString title;           // the site title as typed
    bool legend = false;     // legend.htm written
    bool instructions = false;  // anleitg.htm written
    int topFrameHeight = 80;    // HCtr
    int indexFrameWidth = 280;  // BCtr
};

// " name=\"{id}\" onclick=\"vlnt_markiere('{id}')\"".
QString JumpTargetAttrs(const QString& id);
// jumps.htm and frames.htm into the html folder (nothing without frames).
void WriteNavigationAndFrames(PageFrame& frame, const familydb::OptionSource& options, const NavigationFacts& facts);
// The lines of the start page after its greeting: the way on to the frame set, or the table
// of contents.
QStringList WelcomeWayOnLines(bool frames, const NavigationFacts& facts);

// The markers of a template replaced in their order, each in the first line at or after the
// line of the marker before. A marker is found only where no further digit or letter of a
// longer marker follows ("%1" never eats the start of "%10"). Lines after the last marker
// found are kept as they are.
QStringList ReplaceMarkersInOrder(const QStringList& lines, const QList<std::pair<QString, QString>>& markers);

// legend.htm from `templatePath` (its markers as the symbols and date forms of the
// settings); without a template the page holds the rule, the stamp and the menu only.
// False when the page could not be written.
bool WriteLegendPage(PageFrame& frame, const familydb::OptionSource& options, const QString& templatePath);

}  // namespace html
