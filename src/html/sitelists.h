#pragma once
// The list pages of a site run: which lists a run type and value asks for, where their rows
// come from (the proband's Kekule walk with every place, or the run's result table), and the
// top-ancestor section of ancestor sites. The run calls these after the person pages, while
// its numbering still tells which persons have a page.

#include "html/htmlsite.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; class OptionSource; }
namespace settings { class ListTemplates; }

namespace html {

class PageFrame;

// The table at `path` (a result table of the run) opened for reading; null when there is no
// such file or it cannot be opened.
std::unique_ptr<db::Table> OpenSiteTable(const QString& path);

struct SiteListRequest {
    int runType = 0;
    int runValue = 0;
    int proband = 0;
    double kekuleStart = 1;
    int generations = 10;        // of the Kekule walk
    QString resultTablePath;     // the run's person set
    QString tempFolder;          // for the top-ancestor section's own tables
    std::function<void(const QString&, int)> status;
    std::function<void()> step;
    settings::ListTemplates* templates = nullptr;  // the ancestor list template of stem lists
};

// A list the run asked for that wrote nothing: the writer and why, for the run's log.
struct SiteListNotWritten {
    QString writer;
    QString reason;
};

// What the list writers did: the index pages written, and the lists the run asked for but
// that are not written.
struct SiteListOutcome {
    QStringList indexPages;
    QList<SiteListNotWritten> notWritten;
    int kekuleRows = 0;
};

// Step "lists": the Kekule list (ancestor values 1, 2, 30 to 39; the result table's value 4)
// and the descendant list (descendant runs).
SiteListOutcome WriteSiteListPages(familydb::FamilyDatabase& db, const familydb::OptionSource& options, PageFrame& frame,
                                   const SiteLinkTables& links, const SiteListRequest& request);

// Step "top ancestors" of ancestor runs.
SiteListOutcome WriteSiteTopAncestors(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                      PageFrame& frame, const SiteLinkTables& links, const SiteListRequest& request);

// Step "generation index" of query and descendant runs (the persons of the result table).
SiteListOutcome WriteSiteGenerationIndex(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                         PageFrame& frame, const SiteLinkTables& links, const SiteListRequest& request);

}  // namespace html
