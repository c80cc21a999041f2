#include "familydb/runtables.h"

#include "platform/db/structure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace familydb {

namespace {

QString journalPath(const QString& databaseDir) { return QDir(databaseDir).filePath(kRunTablesJournal); }

// Only a table file of the folder itself: no path, no "..", no hidden name.
bool plainTableName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.') &&
           name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

}  // namespace

bool BeginRunTables(const QString& databaseDir, const QStringList& tableFiles) {
    QSaveFile out(journalPath(databaseDir));
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(tableFiles.join(u'\n').toUtf8() + '\n');
    return out.commit();
}

void EndRunTables(const QString& databaseDir) { QFile::remove(journalPath(databaseDir)); }

QStringList ClearUnfinishedRunTables(const QString& databaseDir) {
    QStringList deleted;
    QFile in(journalPath(databaseDir));
    if (!in.exists()) return deleted;
    if (in.open(QIODevice::ReadOnly)) {
        const QStringList names = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
        in.close();
        for (const QString& raw : names) {
            const QString name = raw.trimmed();
            if (!plainTableName(name)) continue;
            const QString path = QDir(databaseDir).filePath(name);
            const bool present = QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral("-wal")) ||
                                 QFileInfo::exists(path + QStringLiteral("-journal"));
            if (!present) continue;
            try {
                db::deleteTable(path);
                deleted << name;
            } catch (const std::exception&) {
                // A table another program holds stays; the journal stays with it.
                return deleted;
            }
        }
    }
    QFile::remove(journalPath(databaseDir));
    return deleted;
}

}  // namespace familydb
