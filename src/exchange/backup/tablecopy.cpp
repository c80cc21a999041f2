/*
 * Creates an empty table shaped like another one and fills it row by row. CreateTableLike settles
 * the path and any confirmation first, and only then turns the target to the new file and leaves
 * it open, which CopyRecordByPosition needs for its append. The matching field order made there is
 * what lets rows be copied by index.
 */
#include "exchange/backup/tablecopy.h"

#include "exchange/backup/archive.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchange::backup {

// Suffixes follow the whole file name, extension included: x.db gives x.db-wal. The results of the
// removals are ignored, so a missing file is no error.
void DeleteTableFiles(const QString& path) {
    QFile::remove(path);
    for (const QString& suffix : journalSuffixes())
        QFile::remove(path + suffix);
}

bool CreateTableLike(db::Table& source, db::Table& target, const QString& folder, bool withSound) {
    // Only the last part of the source's table name counts: sub/x.db in folder /tmp/out becomes
    // /tmp/out/x.db.
    const QString name = QFileInfo(source.tableName()).fileName();
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString path = dir + name;
    if (QFileInfo::exists(path)) {
        if (withSound)
            ui::interaction().beep();
        if (!ui::interaction().askOkCancel(QStringLiteral("Tabelle\r\n\r\n") + path + QStringLiteral("\r\n\r\n")
                                               + QStringLiteral("existiert bereits! Fortfahren?"),
                                           ui::QuestionKind::Warning))
            return false;
    }
    db::TableDef def;
    for (const db::FieldDef& field : source.definition().fields) {
        db::FieldDef copy = field;
        if (copy.type == db::FieldType::AutoInc)
            copy.type = db::FieldType::Integer;
        def.fields.append(copy);
    }
    // Creating the table replaces the old file (and its journals) only once the new one is
    // complete; no other file of the folder is touched.
    target.close();
    // The definition carries no indexes, so an index name left from the target's earlier table
    // must be cleared before opening.
    target.setDatabaseName(dir);
    target.setTableName(name);
    target.setIndexName(QString());
    target.setDefinitionForCreate(def);
    target.createTable();
    target.open();
    return true;
}

// The target needs at least as many fields as the source. The source's cursor stays put; the
// caller moves it.
void CopyRecordByPosition(db::Table& source, db::Table& target) {
    target.append();
    for (int i = 0; i < source.fieldCount(); ++i)
        target.field(i).setValue(source.field(i).value());
    target.post();
}

}  // namespace exchange::backup
