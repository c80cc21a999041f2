#pragma once
// The main window's tree commands without the window: "HTML-AhnenBaum", "HTML-AhnenBaumSatz",
// "HTML-AhnenTafel", "HTML-AhnenTafelSatz" and the descendant trees ("HTML-NachfahrenBaum"
// and its set, for all descendants or one kind of stem). Each writes its pages into the
// folder of the chosen page; no person page exists outside a site run, so persons at the
// border of a page link only to other pages of the set.

#include "html/treepages.h"

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace ui { class Interaction; }

namespace html {

// Tags of the ancestor commands.
enum AncestorTreeCommand : int { CommandAncestorTree = 1, CommandAncestorTreeSet = 2, CommandAncestorTable = 3,
                                 CommandAncestorTableSet = 4 };

struct TreeCommandResult {
    QStringList pages;   // in the order written; the first is opened
    bool refused = false;  // a message said why nothing was written
};

// The ancestor commands: the tree (slot 2) or table (slot 3) of pn with number kek over
// `generations` (at least 3), or the set of pages over `generations` generations.
TreeCommandResult RunAncestorTreeCommand(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                         ui::Interaction& ui, int tag, int pn, double kek, int generations,
                                         const QString& folder, const TreePageFrame& frame);

// The descendant commands: stem kind 0 all, 1 name stems, 2 father stems, 3 mother stems.
// `resultTablePath` is the current result table: when it is a descendant list by stems, the
// trees develop only the persons of the start person's stem.
TreeCommandResult RunDescendantTreeCommand(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                           ui::Interaction& ui, bool asSet, int stemKind, int pn, int generations,
                                           const QString& folder, const TreePageFrame& frame,
                                           const QString& resultTablePath = QString());

}  // namespace html
