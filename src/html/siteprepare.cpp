#include "html/siteprepare.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lists/kekulewalk.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"

#include <QList>
#include <utility>

namespace html {

namespace f = familydb::fields;

int BuildAncestorSiteTable(familydb::FamilyDatabase& db, int proband, int generations, double start, const QString& path) {
    reports::ListWorkTables work(db);
    lists::ListRunTables tables(db, &work);
    lists::KekuleWalk walk(db, tables, ui::interaction());
    const int shown = db.state().CurrentPN;
    if (!walk.BuildKekuleWorkTable(proband, generations, start < 1 ? 1 : start))
        return -1;
    QList<std::pair<double, int>> ancestors;
    tables.OpenKekuleWorkTable();
    if (db::Table* k = tables.KTab()) {
        k->setIndexName(QString());
        for (k->first(); !k->eof(); k->next())
            ancestors.append({k->value(f::Kek).toDouble(), k->value(f::PN).toInt()});
    }
    tables.CreateResultTable(path);
    db::Table* result = tables.KTab();
    int entered = 0;
    if (result) {
        // AddResultRow leaves out hidden persons and a person met twice (pedigree collapse).
        db::TransactionGuard tx({result});
        for (const auto& [kek, pn] : ancestors) {
            if (!db.GoToValPN(pn))
                continue;  // a hidden ancestor is not part of the site
            const QString sort = reports::NormalizeSurname(db.ATab->value(f::FName).toString()) + QStringLiteral(" !") +
                                 db.ATab->value(f::VName).toString() + QStringLiteral(" !") +
                                 reports::BirthSortDate(db) + QStringLiteral(" !");
            tables.AddResultRow(pn, sort, kek);
        }
        tx.commit();
        entered = result->recordCount();
    }
    work.closeListTable();
    tables.dropRunTables();
    if (shown > 0)
        db.GoToPN(shown);
    return entered;
}

}  // namespace html
