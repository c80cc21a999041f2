// The tree and table sets by a chosen table: for every person of the table named in the
// export window an ancestor table, an ancestor tree or a descendant tree, each set with its
// index page. Hidden persons of the table get no page.

#include "charts/descendantsets.h"
#include "charts/graphbuild.h"
#include "charts/tablecharts.h"
#include "familydb/familydatabase.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/siteoptions.h"
#include "html/siterun.h"
#include "html/treeoptions.h"
#include "html/treesets.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace html {

QList<int> TreeSetRun::sourceTablePersons(const QString& path) {
    const auto known = sourceTables_.find(path);
    if (known != sourceTables_.end())
        return known->second;
    QList<charts::SourceRow> rows;
    QList<int> persons;
    if (charts::ReadSourceTable(path, false, ui::interaction(), rows))
        for (const charts::SourceRow& row : rows)
            // A person listed twice gets one page; a hidden one none.
            if (!persons.contains(row.pn) && entries_->visible(row.pn))
                persons << row.pn;
    sourceTables_[path] = persons;
    return persons;
}

void TreeSetRun::writeTableSets() {
    if (!MakeRunKindFlags(req_.runType).tableSets)
        return;
    const QString html = frame_.folders().html;
    const QString css = req_.window.text(treeopt::CssEdit);
    const auto kekOf = [this](int pn) {
        const double k = db_.PNToKek(pn);
        return k > 0 ? k : 1.0;
    };
    // One page for every person of a table, each page a set of its own, then the set's index;
    // `anchored` links the index to the person on the page.
    const auto pagesByTable = [this](const QList<int>& persons, const QString& stepText, const QString& stem,
                                     const QString& title, bool anchored,
                                     const std::function<QString(int i, int pn)>& writePage) {
        const int n = static_cast<int>(persons.size());
        QList<SetIndexRow> rows;
        for (int i = 0; i < n; ++i) {
            const int pn = persons.at(i);
            status(stepText.arg(i + 1).arg(n));
            const QString path = writePage(i, pn);
            if (!path.isEmpty()) {
                written_ << path;
                rows.append({pn, surnameEntryName(pn), entryDisplay(pn),
                             anchored ? personOnPage(path, pn) : QFileInfo(path).fileName()});
            }
            if (onStep)
                onStep();
        }
        writeSetIndexPage(stem, title, rows, false, false);
    };
    // 4. Ancestor tables, one for every person of the table.
    if (on(siteopt::mAT3)) {
        const QList<int> persons = sourceTablePersons(req_.window.text(treeopt::ATbaumTab));
        status(QStringLiteral("AhnentafelSeiten nach Tabelle werden erstellt"), std::max(static_cast<int>(persons.size()), 10));
        pagesByTable(persons, QStringLiteral("Ahnentafel nach Tabelle %1 von %2 wird erstellt"), QStringLiteral("attindex"),
                     QStringLiteral("Ahnentafel"), true, [&](int, int pn) {
                         TreeSetTable set;
                         set.emplace(pn, TreeRegisterRow{kekOf(pn), 0});
                         return tables_->WriteAncestorTablePage(pn, std::clamp(genCtr(), 1, 6), html, css, &set).path;
                     });
    }
    // 5. Ancestor trees, one for every person of the table.
    if (on(siteopt::mAB3)) {
        const QList<int> persons = sourceTablePersons(req_.window.text(treeopt::ATbaumTab));
        status(QStringLiteral("AhnenBäume nach Tabelle werden erstellt"), std::max(static_cast<int>(persons.size()), 10));
        pagesByTable(persons, QStringLiteral("Ahnenbaum nach Tabelle %1 von %2 wird erstellt"), QStringLiteral("atbtindex"),
                     QStringLiteral("Ahnenbaum"), true, [&](int i, int pn) {
                         TreeSetTable set;
                         set.emplace(pn, TreeRegisterRow{kekOf(pn), 0});
                         TreePageRequest r = treeRequest(TreeAncestors);
                         r.generations = genCtr();
                         r.withSiblings = i == 0 && options_.checked(treeopt::mPGeschw);
                         r.continueAtEquality = on(treeopt::mGlw);
                         r.set = &set;
                         return pages_->WriteTreePage(pn, r).path;
                     });
    }
    // 6. Descendant trees, one for every person of the table; a descendant that two of them
    // share is developed on the first page and linked on the others.
    if (on(siteopt::mNFB3)) {
        const QList<int> persons = sourceTablePersons(req_.window.text(treeopt::NFbaumTab));
        status(QStringLiteral("NFBaumSeiten nach Tabelle werden erstellt"), std::max(static_cast<int>(persons.size()), 10));
        std::map<int, int> tree;
        charts::DescendantTreeSet::BuildDescendantSetFromTable(
            db_, options_, std::vector<int>(persons.begin(), persons.end()), genCtr(), req_.descendantKind, tree);
        for (const auto& [person, page] : tree)
            registers_.insert(TreeDescendants, person, 0, page);
        pagesByTable(persons, QStringLiteral("NachfahrenBaum %1 von %2 wird erstellt"), QStringLiteral("nfbtindex"),
                     QStringLiteral("Nachfahrenbaum"), false, [&](int, int pn) {
                         TreeSetTable set;
                         set.emplace(pn, TreeRegisterRow{1, 0});
                         TreePageRequest r = treeRequest(TreeDescendants);
                         r.startGeneration = 1;
                         r.generations = genCtr();
                         r.stemFilter = req_.descendantKind;
                         r.continueAtEquality = on(treeopt::mGlw);
                         r.set = &set;
                         return pages_->WriteTreePage(pn, r).path;
                     });
    }
}

}  // namespace html
