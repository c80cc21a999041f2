/*
 * Carries out the tree commands: it works out which persons get a page and has TreePages or
 * AncestorTablePage write them one after another. Both commands follow the same course: refuse a
 * start person who may not be shown, empty a register slot, fill the set table with the persons
 * that own a page, write the pages, and show a message when none came out. Registers and set table
 * live through all pages of a run because the links between pages are taken from them, so they are
 * created once and before the first page.
 */
#include "html/treecommands.h"

#include "charts/ancestortableset.h"
#include "charts/descendantsets.h"
#include "familydb/familydatabase.h"
#include "familydb/dboptions.h"
#include "html/ancestortablepage.h"
#include "html/treeoptions.h"
#include "platform/interaction/interaction.h"

#include <algorithm>
#include <map>

namespace html {

namespace {

TreePageRequest treeCommandRequest(const familydb::OptionSource& options, int kind, const QString& folder) {
    TreePageRequest r;
    r.kind = kind;
    // File paths are formed by joining folder and file name directly, so the folder has to end in
    // a slash.
    r.folder = folder.endsWith(u'/') ? folder : folder + u'/';
    r.cssFile = options.text(treeopt::AlbumCss);
    r.branchLimit = familydb::PositiveNumber(options, treeopt::BmCtr);
    r.colourLines = options.checked(treeopt::mHtmB_farb);
    return r;
}

}  // namespace

TreeCommandResult RunAncestorTreeCommand(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                         ui::Interaction& ui, int tag, int pn, double kek, int generations,
                                         const QString& folder, const TreePageFrame& frame) {
    TreeCommandResult result;
    const bool table = tag == CommandAncestorTable || tag == CommandAncestorTableSet;
    const bool asSet = tag == CommandAncestorTreeSet || tag == CommandAncestorTableSet;
    const int slot = table ? TreeAncestorTable : TreeAncestors;
    if (kek <= 0)
        kek = 1;
    // The sign of the count is dropped and small counts are raised: -5 gives 5 and 2 gives 3.
    generations = std::max(std::abs(generations), 3);
    TreeEntries entries(db, options, SiteLinkTables{});
    if (!entries.visible(pn)) {
        result.refused = true;
        ui.showMessage(2, QStringLiteral("Die Person darf nicht ausgegeben werden."));
        return result;
    }
    TreeRegisters registers;
    registers.CreateTreeScratchTable(slot);
    TreePages pages(db, options, entries, registers, frame);
    AncestorTablePage tables(db, options, entries, registers, pages);
    // For tables this request supplies just the folder and the style sheet; the remaining fields
    // serve the tree pages.
    TreePageRequest r = treeCommandRequest(options, TreeAncestors, folder);
    TreeSetTable set;
    QList<std::pair<double, int>> order;
    if (!asSet) {
        // The 0 says that no other page leads to this one, so the page gets no arrow back.
        set.emplace(pn, TreeRegisterRow{kek, 0});
        order.append({kek, pn});
    } else {
        charts::AncestorTableSetPlan plan(db);
        charts::AncestorTableSetPlan::SitePlanRequest p;
        p.startPN = pn;
        p.k0 = kek;
        p.span = generations - 1;
        p.block = table ? 6 : 8;
        p.firstBlock = p.block;
        p.minDepth = 1;
        p.allPersons = true;
        if (plan.BuildAncestorTableSet(p))
            for (const charts::PlannedTable& t : plan.pages()) {
                // A person planned under several numbers gets one page, under the number planned
                // first. Set and order are filled together and hold the same persons.
                if (!entries.visible(t.pn) || set.count(t.pn))
                    continue;
                // A page that names itself as its origin is stored with 0, which suppresses the
                // arrow back.
                set.emplace(t.pn, TreeRegisterRow{t.kek, t.at == t.pn ? 0 : t.at});
                order.append({t.kek, t.pn});
            }
        // Lowest number first: the tree pages fill the register as they are written, and a page
        // can link back only to one written before it.
        std::sort(order.begin(), order.end());
        if (order.size() < 2) {
            result.refused = true;
            ui.showMessage(2, QStringLiteral("Proband hat für einen Satz zu wenige Vorfahren!"));
            return result;
        }
    }
    const int last = static_cast<int>(db.Gen(order.first().first)) + generations;
    for (int i = 0; i < order.size(); ++i) {
        const auto [k, person] = order.at(i);
        // A page must not reach beyond the last generation of the whole set. With 10 generations
        // the first page would get 10 and is cut to 6 for a table or 8 for a tree; a page starting
        // seven generations further up gets 10 - 7 = 3.
        const int depth = asSet ? std::clamp(last - static_cast<int>(db.Gen(k)), 1, table ? 6 : 8) : generations;
        QString path;
        if (table) {
            path = tables.WriteAncestorTablePage(person, depth, r.folder, r.cssFile, &set).path;
        } else {
            r.generations = depth;
            r.set = &set;
            // The siblings belong to the start person of the command, hence to the first page
            // alone.
            r.withSiblings = i == 0 && options.checked(treeopt::mPGeschw);
            path = pages.WriteTreePage(person, r).path;
        }
        if (!path.isEmpty())
            result.pages << path;
    }
    if (result.pages.isEmpty())
        ui.showMessage(3, QStringLiteral("Die Seite konnte nicht geschrieben werden:\r\n") + r.folder);
    return result;
}

TreeCommandResult RunDescendantTreeCommand(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                           ui::Interaction& ui, bool asSet, int stemKind, int pn, int generations,
                                           const QString& folder, const TreePageFrame& frame,
                                           const QString& resultTablePath) {
    TreeCommandResult result;
    generations = std::max(std::abs(generations), 1);
    stemKind = std::clamp(stemKind, 0, 3);
    TreeEntries entries(db, options, SiteLinkTables{});
    entries.setResultTable(resultTablePath);
    if (!entries.visible(pn)) {
        result.refused = true;
        ui.showMessage(2, QStringLiteral("Die Person darf nicht ausgegeben werden."));
        return result;
    }
    TreeRegisters registers;
    registers.CreateTreeScratchTable(TreeDescendants);
    TreePages pages(db, options, entries, registers, frame);
    TreePageRequest r = treeCommandRequest(options, TreeDescendants, folder);
    r.stemFilter = stemKind;
    TreeSetTable set;
    std::vector<charts::DescendantSetPage> order;
    if (asSet) {
        charts::DescendantTreeSet plan(db, options);
        plan.BuildDescendantTreeSet(pn, generations, stemKind, 5);
        order = plan.pages();
        std::vector<int> starts;
        for (const auto& p : order) {
            set.emplace(p.pn, TreeRegisterRow{p.level, p.at});
            starts.push_back(p.pn);
        }
        std::map<int, int> tree;
        charts::DescendantTreeSet::BuildDescendantSetFromTable(db, options, starts, 5, stemKind, tree);
        // The register is filled before any page is written, so that a page can also link to
        // persons on pages that come later. The walk's own inserts leave these rows unchanged.
        for (const auto& [person, page] : tree)
            registers.insert(TreeDescendants, person, 0, page);
    } else {
        order.push_back({pn, 1, 0});
        set.emplace(pn, TreeRegisterRow{1, 0});
    }
    for (const auto& row : order) {
        const int m = std::max(1, static_cast<int>(row.level));
        r.startGeneration = m;
        // A set page covers at most 5 generations and stops at the last one asked for: of 12
        // generations, a page starting at level 9 shows 12 - 9 + 1 = 4, one starting at level 5
        // shows 5.
        r.generations = asSet ? std::clamp(generations - m + 1, 1, 5) : generations;
        r.set = &set;
        const QString path = pages.WriteTreePage(row.pn, r).path;
        if (!path.isEmpty())
            result.pages << path;
    }
    if (result.pages.isEmpty())
        ui.showMessage(3, QStringLiteral("Die Seite konnte nicht geschrieben werden:\r\n") + r.folder);
    return result;
}

}  // namespace html
