#include "html/grouppages.h"

#include "common/fileservices.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/classpages.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/personpages.h"
#include "html/sitetables.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QFileInfo>

namespace html {

namespace f = familydb::fields;

namespace {

const QString kGroupNameTable = QStringLiteral("_GrpAuxi.db");

std::unique_ptr<db::Table> createGroupScratch(const QString& folder, const QString& name) {
    auto table = std::make_unique<db::Table>();
    table->setDatabaseName(folder);
    table->setTableName(name);
    db::TableDef d;
    d.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Kek, db::FieldType::Number)
        .add(f::Sort, db::FieldType::Alpha, 240)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Memo, db::FieldType::Memo, 1);
    d.addIndex(QStringLiteral("PrimaryIndex"), f::Sort + u';' + f::PN, db::ixPrimary | db::ixUnique);
    d.addIndex(QStringLiteral("InxPN"), f::PN, db::ixCaseInsensitive);
    table->setDefinitionForCreate(d);
    table->createTable();
    table->open();
    return table;
}

// The element's name as the index shows it: the table name without ".db" and a leading "@"
// word; a "!" would cut the group key, so it stands as "|".
QString groupElementName(const QString& entry) {
    QString name = TableNameFromText(QFileInfo(entry).fileName()).trimmed();
    if (name.isEmpty())
        name = QFileInfo(entry).completeBaseName();
    name.replace(u'!', u'|');
    return name;
}

}  // namespace

QString GroupTableName(int index, const QString& title) {
    return QStringLiteral("_Grp") + QString::number(index).rightJustified(2, u'0') + u'_' + SafeTableStem(title) +
           QStringLiteral(".db");
}

int WriteGroupPages(GroupPagesRun& run, const QList<lists::familybook::BookGroup>& groups) {
    if (groups.isEmpty())
        return 0;
    const QString folder = run.db.state().DatabaseDir;
    PageFrame& frame = run.frame;
    frame.setPageFolder(frame.folders().html);
    int pageBase = 0;
    int listed = 0;
    for (int i = 0; i < groups.size(); ++i) {
        const lists::familybook::BookGroup& g = groups.at(i);
        if (run.status)
            run.status(g.title + QStringLiteral("-Vorbereitungen"), 2 * static_cast<int>(g.tables.size()));
        const QString tableName = GroupTableName(i, g.title);
        std::unique_ptr<db::Table> k = createGroupScratch(folder, tableName);
        std::unique_ptr<db::Table> names = CreateIndexNameTable(folder, kGroupNameTable);
        const int flags = (g.followKinship ? 1 : 0) + (g.tableMemo ? 2 : 0);
        int total = 0;
        {
            db::TransactionGuard tx({k.get(), names.get()});
            for (int j = 0; j < g.tables.size(); ++j) {
                // Entries are bare names of the database folder (the group validation saw to it).
                const QString entry = QFileInfo(g.tables.at(j)).fileName();
                const QString element = groupElementName(entry);
                int visible = 0;
                const QString path = db::findFileNoCase(folder, entry);
                if (!entry.isEmpty() && QFileInfo(path).isFile()) {
                    db::Table source;
                    source.setTableName(path);
                    source.setReadOnly(true);
                    try {
                        source.open();
                    } catch (const std::exception&) {
                    }
                    if (source.isActive() && source.hasField(f::PN)) {
                        const bool hasKek = source.hasField(f::Kek), hasSort = source.hasField(f::Sort),
                                   hasMemo = source.hasField(f::Memo);
                        for (source.first(); !source.eof(); source.next()) {
                            const int pn = source.value(f::PN).toInt();
                            if (pn > 0 && run.db.GoToValPN(pn))
                                ++visible;
                            k->append();
                            k->setValue(f::PN, pn);
                            k->setValue(f::Kek, hasKek ? source.value(f::Kek).toDouble() : 0.0);
                            k->setValue(f::Sort, element + u'!' + (hasSort ? source.value(f::Sort).toString() : QString()));
                            k->setValue(f::Num, j + 1);
                            k->setValue(f::Gen, flags);
                            if (hasMemo)
                                k->setValue(f::Memo, source.value(f::Memo));
                            try {
                                k->post();
                            } catch (const std::exception&) {
                                k->cancel();  // dropped, still counted for its element
                            }
                        }
                    }
                }
                names->append();
                names->setValue(names::Name, element);
                names->setValue(names::Anz, visible);
                names->setValue(names::FN, j + 1);
                try {
                    names->post();
                } catch (const std::exception&) {
                    names->cancel();
                }
                total += visible;
                if (run.step)
                    run.step();
            }
            pageBase += AssignIndexNamePages(*names, pageBase);
            tx.commit();
        }
        k->setIndexName(QString());
        SiteLinkTables links = run.links;
        links.names = names.get();
        PersonEntries entries(run.db, run.options, links, run.runType, run.runValue);
        if (run.status)
            run.status(g.title + QStringLiteral("-IndexSeiten werden erstellt"), total);
        PersonPagesRun pages{run.db, run.options, frame, entries, links, *k, run.step};
        // The element list first names the element pages; both need the persons counted.
        const int n = WriteIndexPages(pages, g.title, QStringLiteral("j"));
        listed += n;
        WriteIndexListPages(pages, *names, g.title, QStringLiteral("j"), total, g.title + QStringLiteral("-Verzeichnis"),
                            QStringLiteral("gninx") + QString::number(i).rightJustified(2, u'0') + QStringLiteral(".htm"));
        db::dropRunTable(names);
        db::dropRunTable(k);
    }
    if (run.status)
        run.status(QStringLiteral("Gruppenseiten abgeschlossen"), 0);
    return listed;
}

}  // namespace html
