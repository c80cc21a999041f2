#pragma once
// The ways into a site: the navigation bar "jumps.htm" and the frame set "frames.htm" (with
// frames), the start page's way on (the frame set, or a table of contents without frames),
// and the legend page "legend.htm" from its template.
//
// Only pages this run has written are offered, so that no menu entry leads nowhere.

#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <QString>
#include <QStringList>

namespace familydb { class OptionSource; }

namespace html {

class PageFrame;

// What the navigation knows of the run.
struct NavigationFacts {
    QString title;           // the site title as typed
    bool legend = false;     // legend.htm written
    bool placesLegend = false;  // onlegend.htm written
    bool instructions = false;  // anleitg.htm written
    // vfnummerierung.htm or nfnummerierung.htm written (at most one per run)
    QString numberingPage;
    // HtmlMode and HtmlRunValue, for the list entries of the bar
    int mode = 0;
    int runValue = 0;
    // The menu lines of the class index sets (ClassSetMenuEntries with an empty folder for the
    // bar, with "html/" for the start page).
    QStringList classSetEntries;
    QStringList welcomeClassSetEntries;
    bool diagrams = false;      // grafindex.htm written
    QString diagramTitle;       // its title attribute
    bool distributionMaps = false;  // the surname-distribution index vkindex written
    int topFrameHeight = settings::CatalogueDefaults().number(settings::options::TFHTML::HCtr);
    int indexFrameWidth = settings::CatalogueDefaults().number(settings::options::TFHTML::BCtr);
};

// " name=\"{id}\" onclick=\"vlnt_markiere('{id}')\"".
QString JumpTargetAttrs(const QString& id);
// jumps.htm and frames.htm into the html folder (nothing without frames).
void WriteNavigationAndFrames(PageFrame& frame, const familydb::OptionSource& options, const NavigationFacts& facts);
// The lines of the start page after its greeting: the way on to the frame set, or the table
// of contents.
QStringList WelcomeWayOnLines(PageFrame& frame, bool frames, const NavigationFacts& facts);

// The four class index sets of the menus, in their fixed order, with the title attribute
// ("title=\"...\" ") and the number of classes each holds.
struct ClassSet {
    QString name;        // "Personen-Zuordnungen", "Merkmale", "Orte", "Verbundene Personen"
    QString titleAttr;
    int classes = 0;
};
// The set names in menu order.
QStringList ClassSetNames();
// "personen-zuordnungenindex": the set name lower-cased without blanks and "index".
QString ClassSetStem(const QString& setName);
// One menu line per set that holds classes: in the navigation bar with frames (target "left"
// and a jump mark of the name's first four letters), else a plain link, closed by "&nbsp;"
// in a page of the html folder or by "<br>" on the start page (folder "html/").
QStringList ClassSetMenuEntries(const QList<ClassSet>& sets, bool frames, const QString& folder);

// The markers of a template replaced in their order, each in the first line at or after the
// line of the marker before. A marker is found only where no further digit or letter of a
// longer marker follows ("%1" never eats the start of "%10"). Lines after the last marker
// found are kept as they are.
QStringList ReplaceMarkersInOrder(const QStringList& lines, const QList<std::pair<QString, QString>>& markers);

// legend.htm from `templatePath` (its markers as the symbols and date forms of the
// settings); without a template the page holds the rule, the stamp and the menu only.
// False when the page could not be written.
bool WriteLegendPage(PageFrame& frame, const familydb::OptionSource& options, const QString& templatePath);

// onlegend.htm: the body of `templatePath` (without its head and body tags) between the page
// frame; without a template the page holds the rule, the stamp and the menu only. False when
// the page could not be written.
bool WritePlacesLegendPage(PageFrame& frame, const QString& templatePath);

// The pages written from the user's templates by their option markers.
enum TemplatePageKind {
    TemplateInstructions = 1,        // anleitg.htm, linked from the start page
    TemplateThemeInstructions = 2,   // anleitg.htm of the theme index
    TemplateDescendantNumbering = 3, // nfnummerierung.htm
    TemplateAncestorNumbering = 4,   // vfnummerierung.htm
};
QString TemplatePageName(int kind);
// The descendant numbering template of the item of "NF-Nummerierung" (NFNummerierung.htm for
// the first item, NFNummerierung1.htm to NFNummerierung5.htm for the next five).
QString DescendantNumberingTemplate(int numberingItem);

// What decides which parts of a template are written.
struct TemplateSwitches {
    bool frames = true;       // mFrames
    bool overlays = false;    // mLightBox
    bool foldable = false;    // mTxteinaus
    bool sourceTexts = false; // mHtmNotes with the source notes outside the text body
    QString cssFile;          // the user's style sheet (copied into the html folder)
    QString startPageLink;    // "\"../welcome.htm\" target=\"_top\""
};
enum class TemplatePageOutcome { Written, NoTemplate, Unreadable, NotCreated };
// Writes the page of `kind` into `folder` from `templatePath`: marker lines switch the lines
// after them on or off, a "<link" line becomes the link to the style sheet (dropped without
// one), and the way back to the start page stands before "</body". The template's other
// bytes are copied unchanged. An unreadable template is reported to the user.
TemplatePageOutcome WriteTemplatePage(const QString& folder, int kind, const QString& templatePath,
                                      const TemplateSwitches& switches);
// The start page's link to the instructions.
QString InstructionsLinkLine();

}  // namespace html
