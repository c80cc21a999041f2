/*
 * Offers a table of the persons an import has added and writes it on request. The questions come
 * first: whether the table is wanted, then where it goes. The chosen name is checked before
 * anything is created. The person numbers are then written in one transaction, and both the
 * success and the failure path close the table and clear the progress display.
 */
#include "exchange/importtable.h"

#include "common/fileservices.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoptions.h"

#include <QFileInfo>

namespace exchange {

namespace f = familydb::fields;

QString OfferImportTable(familydb::FamilyDatabase& db, int shift, int count) {
    ui::Interaction& user = ui::interaction();
    // The count is tested first, so a run that added nobody does not bring up the question.
    if (count <= 0 ||
        !user.askYesNo(QStringLiteral("Soll eine Tabelle der importierten Personen angelegt werden?"),
                       ui::QuestionKind::Confirmation))
        return {};
    const QString proposed = QStringLiteral("Import1.db");
    ui::FileChoice c;
    c.title = QStringLiteral("Import-Tabelle definieren");
    c.folder = db.state().DatabaseDir;
    c.proposedName = UniqueFileName(db.state().DatabaseDir, proposed, db.options().checked(reports::options::mUniqFil));
    if (c.proposedName.isEmpty()) c.proposedName = proposed;
    c.filters = {QStringLiteral("Tabellen (*.db)")};
    c.defaultSuffix = QStringLiteral("db");
    const QString path = user.chooseSaveFile(c);
    if (path.isEmpty()) return {};
    // Creating the table replaces the file: a family or lookup table chosen by a slip of the
    // hand would be gone with all its rows.
    const QString name = QFileInfo(path).fileName();
    db::TableDef layout;
    // Only the return value counts here. The file name is compared without its folder, so a name
    // of the family data is refused in other folders too.
    if (familydb::definitionFor(name, layout)) {
        user.showMessage(2, QStringLiteral("Die Tabelle ") + name +
                                QStringLiteral(" gehört zum Datenbestand.\r\n\r\nDie Import-Tabelle wird nicht angelegt."));
        return {};
    }
    reports::ListWorkTables work(db);
    try {
        work.createResultTable(path);
        db::Table* table = work.listTable();
        user.showProgress(QStringLiteral("Import-Tabelle wird angelegt"), count, 0);
        db::TransactionGuard tx({table});
        for (int i = 1; i <= count; ++i) {
            table->append();
            // With shift 120 and count 3 the rows hold 121, 122 and 123.
            table->setValue(f::PN, shift + i);
            table->post();
        }
        // All rows become final together; an exception before this point skips the commit.
        tx.commit();
    } catch (const std::exception& e) {
        // The import itself is done and stays; only its table could not be written.
        work.closeListTable();
        user.showProgress(QString(), 1000, 0);
        user.showMessage(3, QString::fromUtf8(e.what()));
        return {};
    }
    work.closeListTable();
    user.showProgress(QString(), 1000, 0);
    return path;
}

}  // namespace exchange
