#pragma once
// One run of the web-site generator, without any window: the start checks of the window's
// "Starten" button, the output folders, the numbering of the persons onto person and index
// pages, the page writers in their order and the clean-up. The window passes its options
// (HtmlSettings) and the run type; the program's options are read from the option store and,
// for the run's duration, changed through a guard on the store and always put back (also
// after a refused start and when a writer throws). No dialog takes part: a run needs only
// the store and the list templates.
//
// Every person of the result table passes the privacy filter (GoToValPN) before it is
// numbered; a hidden person gets no page and no index entry.

#include "html/htmlsettings.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/sitenavigation.h"
#include "lists/familybook/fbgroups.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db { class Table; }
namespace settings { class ListTemplates; class OptionStore; }
namespace familydb { class FamilyDatabase; }

namespace html {

class TreeRegisters;

// Run types of the window (HtmlMode).
enum RunType : int {
    RunResultTable = 0,   // persons of the current result table
    RunAncestors = 1,     // ancestor list of the current person
    RunDescendants = 2,   // descendant list
    RunNamesPlaces = 3,   // researcher names and places
    RunDescriptions = 4,  // descriptions only
};

// The four flags that follow from the run type.
struct RunKindFlags {
    bool ancestorSets = false;    // types 0 and 1
    bool descendantSets = false;  // types 0 and 2
    bool listPages = false;       // types 1 and 2
    bool tableSets = false;       // types 0, 1 and 2
};
RunKindFlags MakeRunKindFlags(int runType);

// DescendantDiagramKind: 0 all descendants, 1 surname stems, 2 father stems, 3 mother stems.
// Type 2 below 10 takes its value; type 2 with a template the kind of "Art der
// Nachfahrenliste:" (LVGrp2); types 0 and 1 the item of NFGrp.
int DescendantDiagramKind(int runType, int runValue, int lvgrp2, int nfgrp);

// Theme bookkeeping of the window, kept across the runs made while it stays open.
struct ThemeBook {
    QStringList themes;
    QStringList titles;
    bool seriesOpen() const { return !themes.isEmpty(); }
};

// The numbering of one run: the work table "_WorkScr.db" (PN -> person page lfd) and the
// name table "_Auxi.db" (group -> index page and entry), both in the database folder.
class SiteNumbering {
public:
    SiteNumbering(familydb::FamilyDatabase& db, bool onePersonPerPage);
    ~SiteNumbering();
    SiteNumbering(const SiteNumbering&) = delete;
    SiteNumbering& operator=(const SiteNumbering&) = delete;

    // Creates both tables empty.
    void open();
    // Walks the result table in Sort order: every person the privacy filter accepts gets a
    // work-table row and counts in its surname group. Returns the persons numbered.
    int numberPersons(db::Table& resultTable, const std::function<void()>& step = {});
    // Cuts groups over 250 persons into sub-groups of at most 249, then gives every group
    // its index page and entry number.
    void assignIndexPages(db::Table& resultTable);
    // Closes and deletes both tables.
    void drop();

    db::Table* workTable() const { return work_.get(); }
    db::Table* nameTable() const { return names_.get(); }
    SiteLinkTables linkTables() const;

private:
    void countIndexName(const QString& sort);
    void splitLargeNameGroups(db::Table& resultTable);

    familydb::FamilyDatabase& db_;
    bool onePerPage_;
    std::unique_ptr<db::Table> work_;
    std::unique_ptr<db::Table> names_;
    int entryCount_ = 0;
    QString lastName_;
};

// The settings a run reads besides the window's: the program's option store, the list
// templates and what the settings dialog adds while it is there.
struct SiteSettings {
    settings::OptionStore& options;
    settings::ListTemplates* templates = nullptr;  // none: no list template is defined
    // The family-name separators offered (the settings dialog's list with the user's own);
    // empty: the catalogue's.
    QStringList nameSeparators;
    // Runs after the run changed options and after they came back: the settings dialog's
    // dependency rules; empty without the dialog.
    std::function<void()> rules;
};

// What a run needs besides the database and the settings.
struct SiteRunRequest {
    int runType = RunResultTable;
    int runValue = 0;
    HtmlSettings window;        // the window's options
    QString resultTablePath;    // the current result table (types 0 to 2)
    QString theme;              // the subfolder name (UntVEdit)
    QString headerFolder;       // the site's scripts, styles and pictures ("AF_Texte/Header/")
    QString today, time;        // the pages' stamp; empty: now
    int currentPN = 0;          // the person shown (proband)
    double kekuleStart = 0;     // the number in the main window's Kekule field
    // The group tables chosen for the site (with "Einbinden" of the groups); each must be a
    // result table. Empty while no group is chosen.
    QStringList groupTables;
    // The validated groups of the group window whose pages the site holds (with "Einbinden").
    QList<lists::familybook::BookGroup> groups;
    // The class index sets of the site with the classes each holds (their menu lines are
    // written for sets that hold classes).
    QList<ClassSet> classSets;
    // The probands of the descendant trees (set by the start).
    QList<int> descendantProbands;
};

// One step of the run order that did not write: its number in the order, the writer's name
// and why (a short German text such as "keine Listenvorlage gewählt").
struct SiteRunStep {
    int number = 0;
    QString writer;
    QString note;
};

// What a run did.
struct SiteRunResult {
    enum class Outcome { Refused, Written } outcome = Outcome::Refused;
    SiteFolders folders;
    QString startPage;          // welcome.htm of the site
    int personsNumbered = 0;
    int pagesFailed = 0;
    QStringList pagesWritten;
    QString personTable;                // the result table the run numbered
    QList<int> descendantTreeProbands;  // probands of descendant trees (DescendantTreeProbands)
    int descendantDiagramKind = 0;      // DescendantDiagramKind
    bool treesWanted = false;           // TreesWanted
    // The run's log: every step whose switch was on but whose writer is not there yet, in
    // the order of the run; no page of such a step is begun.
    QList<SiteRunStep> skipped;
    // Templates the run was to write a page from that are not there (the page is left out
    // and no menu links it).
    QStringList missingTemplates;
    // Why a refused run did not write: the warnings it showed, one a line (empty when written).
    QString refusal;
    QStringList logLines() const;
};

// The numbering template of a run: the ancestor numbering for ancestor sites and for the
// result-table site with its ancestors numbered (value 4), the descendant numbering of the
// item of "NF-Nummerierung" for descendant sites; empty for other runs.
QString NumberingTemplatePath(const QString& headerFolder, int runType, int runValue, int numberingItem);

class SiteRun {
public:
    SiteRun(familydb::FamilyDatabase& db, SiteSettings settings, ThemeBook& themes);
    ~SiteRun();

    // The "Starten" button: the checks, the option file of the window, the person set and
    // the run. Every option it changes is back as it was when it returns.
    SiteRunResult Start(const SiteRunRequest& request);

    // "Themen abschließen": the theme index "index.htm" in the main path with a link to the
    // start page of every theme made while the window stayed open. False when the page
    // could not be written.
    bool WriteThemeIndexPage(const SiteRunRequest& request, const QString& upperTitle, QString* pagePath = nullptr);

    // Progress (text, maximum; then one step per call).
    std::function<void(const QString&, int)> onStatus;
    std::function<void()> onStep;

private:
    struct RunState;
    class PageFamilyRead;
    // The run: the steps below one after the other.
    SiteRunResult start(const SiteRunRequest& request);
    SiteRunResult run(const SiteRunRequest& request);
    bool checkRunConditions(RunState& s);
    bool prepareOutput(RunState& s);
    void changeRunOptions(RunState& s);
    void beginRun(RunState& s);
    void resortResultTable(RunState& s);
    void writeClassPages(RunState& s);
    void numberPersons(RunState& s);
    void writeLegendPages(RunState& s);
    void writeTreesAndDiagrams(RunState& s);
    void numberSources(RunState& s);
    void writeIndexAndPersonPages(RunState& s);
    void writeGenerationIndex(RunState& s);
    void writeListPages(RunState& s);
    void writeNamesPlacesLists(RunState& s);
    void writeNamesPlacesSite(RunState& s);
    void writeDescriptions(RunState& s);
    void writeWebMaps(RunState& s);
    void writeNavigationAndWelcome(RunState& s);
    void writeGroupsClassIndexesTopAncestors(RunState& s);
    void writeSourcesPicturesStatistics(RunState& s);
    SiteRunResult finishRun(RunState& s);
    bool sourceListWanted(const RunState& s) const;
    bool checkDiagramTables(const SiteRunRequest& r);
    // The ancestor site's help table in the database folder; empty when not made.
    QString buildAncestorTable(const SiteRunRequest& r, int generations);
    // Steps 10 to 12 and 15 of the start: the person set of the run type; false when the
    // start ends (the message shown).
    bool preparePersonSet(SiteRunRequest& r, SiteRunResult& prepared);
    bool addAdditionalPersons(const SiteRunRequest& r);
    bool validateGroups(const SiteRunRequest& r);
    int generations(int limit) const;
    bool prepareOutputFolder(const SiteRunRequest& r, SiteFolders& folders, QString& theme);
    void registerTheme(const SiteRunRequest& r, const QString& theme, PageFrame& frame);
    FrameSettings frameSettings(const SiteRunRequest& r) const;
    void writeWelcomePage(const SiteRunRequest& r, PageFrame& frame, SiteRunResult& result,
                          const QStringList& wayOn = {});
    QVariant option(const QString& id) const;
    // Row `row` (1..18) of the internet address table, its built-in address when the table is shorter.
    QString internetAddress(int row) const;
    TemplateSwitches templateSwitches(const SiteRunRequest& r, const PageFrame& frame) const;
    bool writeTemplatePage(int kind, const QString& templatePath, const TemplateSwitches& switches,
                           const PageFrame& frame, SiteRunResult& result);
    // The tree and table sets of the proband and the diagram menu (treesets.cpp).
    // The registers of the tree pages written come back in `registers` (the person pages link
    // the trees that hold their person).
    void writeTreeSets(const SiteRunRequest& r, PageFrame& frame, const SiteLinkTables& links, SiteRunResult& result,
                       TreeRegisters& registers);

    familydb::FamilyDatabase& db_;
    SiteSettings settings_;
    ThemeBook& themes_;
};

}  // namespace html
