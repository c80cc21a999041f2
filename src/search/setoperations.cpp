/*
 * Changes a base result table in place with a single INSERT or DELETE, while the second table is
 * merely read. CombineResultTables checks both paths, looks at the second table's layout and then
 * runs the statement. A set that exists as a list of person numbers, such as the one
 * QueryPersonNumbers reads from a query, goes through CombineWithPersons, which writes it to a
 * scratch table and hands that to the same routine. The combining functions show a message and
 * return false on failure; QueryPersonNumbers returns its reason as text.
 */
#include "search/setoperations.h"

#include "familydb/dberrorreport.h"
#include "familydb/fields.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "search/resulttables.h"

#include <QSet>

#include <QDir>
#include <QFileInfo>

namespace search {

namespace f = familydb::fields;

QString ForeignTablePathProblem(const QString& path) {
    const QString bad = QStringLiteral("Unzulässiger TabellenName: ") + path;
    if (path.trimmed().isEmpty() || QDir::isRelativePath(path))
        return bad;
    // Compares whole path parts, so "a/../b.db" is refused while a name such as "a..b.db" passes.
    for (const QString& part : QDir::fromNativeSeparators(path).split(u'/'))
        if (part == QLatin1String(".."))
            return bad;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == QLatin1String("."))
        return bad;
    // Scans the whole path, folders included, because ref() puts all of it between double quotes
    // in the statement. Backslashes are refused too, so a path has to arrive with forward slashes.
    for (const QChar ch : path)
        if (ch == u'"' || ch == u'\'' || ch == u';' || ch == u',' || ch == u'\\' || ch.category() == QChar::Other_Control)
            return bad;
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Tabelle ") + path + QStringLiteral(" ist nicht definiert!");
    return QString();
}

namespace {

// A table reference of the SQL dialect: the full path quoted (the path was checked to hold
// no quote); the dialect attaches the file by a bound path.
QString ref(const QString& path) { return u'"' + path + u'"'; }

}  // namespace

bool CombineResultTables(const QString& basePath, const QString& secondPath, SetOperation op, ui::Interaction& ui) {
    for (const QString& p : {basePath, secondPath}) {
        if (const QString problem = ForeignTablePathProblem(p); !problem.isEmpty()) {
            ui.showMessage(2, problem);
            return false;
        }
    }
    bool secondHasSort = false;
    // The table object lives inside this block, so it is gone before the statement works on the
    // same file.
    try {
        db::Table second;
        second.setTableName(secondPath);
        second.setReadOnly(true);
        second.open();
        if (second.fieldCount() == 0 || second.field(0).fieldName() != f::PN) {
            ui.showMessage(2, QStringLiteral("Tabelle muß ein Feld \"PN\" als 1.Feld besitzen!"));
            return false;
        }
        secondHasSort = second.hasField(f::Sort);
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return false;
    }
    QString sql;
    // With base 1, 2, 3 and second 2, 3, 4 the base ends as 1, 2, 3, 4 for Union, 2, 3 for
    // Intersection and 1 for Difference. The paths go in through one arg() call with several
    // arguments, which fills all markers in a single pass; chained calls would also replace a "%2"
    // that is part of a path.
    switch (op) {
    case SetOperation::Union:
        // One row per new person; a second table that lists a person twice gives him once.
        sql = QStringLiteral("INSERT INTO %1 (PN, Kek%3) SELECT S.PN, 0%4 FROM %2 S "
                             "WHERE S.PN > 0 AND S.PN NOT IN (SELECT B.PN FROM %1 B) GROUP BY S.PN")
                  .arg(ref(basePath), ref(secondPath), secondHasSort ? QStringLiteral(", Sort") : QString(),
                       secondHasSort ? QStringLiteral(", MIN(S.Sort)") : QString());
        break;
    case SetOperation::Intersection:
        sql = QStringLiteral("DELETE FROM %1 WHERE PN NOT IN (SELECT S.PN FROM %2 S)").arg(ref(basePath), ref(secondPath));
        break;
    case SetOperation::Difference:
        sql = QStringLiteral("DELETE FROM %1 WHERE PN IN (SELECT S.PN FROM %2 S)").arg(ref(basePath), ref(secondPath));
        break;
    }
    try {
        db::Query q;
        q.setDatabaseName(QFileInfo(basePath).absolutePath());
        q.setSql(sql);
        q.execSql();
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return false;
    }
    return true;
}

QList<int> QueryPersonNumbers(const db::Query* query, QString* problem) {
    QList<int> persons;
    QString none;
    QString& why = problem ? *problem : none;
    why.clear();
    if (!query || !query->isActive()) {
        why = QStringLiteral("Keine SQL-Abfrage vorhanden!");
        return persons;
    }
    if (!query->hasField(f::PN)) {
        why = QStringLiteral("SQL-Abfrage enthält kein Feld \"PN\"");
        return persons;
    }
    try {
        db::Query reader;
        reader.copyStatementFrom(*query);
        reader.open();
        const int column = reader.fieldIndex(f::PN);
        if (column < 0) {
            why = QStringLiteral("SQL-Abfrage enthält kein Feld \"PN\"");
            return persons;
        }
        QSet<int> seen;
        // Values that are no integer, not above 0 or already seen are passed over: 5, 0, 5, 3
        // gives 5, 3.
        for (; !reader.eof(); reader.next()) {
            bool ok = false;
            const int pn = reader.value(column).toInt(&ok);
            if (ok && pn > 0 && !seen.contains(pn)) {
                seen.insert(pn);
                persons.append(pn);
            }
        }
    } catch (const db::DbError& e) {
        why = e.message();
        // Drops what was read before the error, so that a partial set is not taken for the full
        // one.
        persons.clear();
    }
    return persons;
}

// An empty list is not refused: Intersection then deletes every row of the base table, while Union
// and Difference leave it as it is. QueryPersonNumbers also returns an empty list on failure, so
// its problem text has to be looked at before its list is passed here.
bool CombineWithPersons(const QString& basePath, const QString& folder, const QList<int>& persons, SetOperation op,
                        ui::Interaction& ui) {
    const QString scratch = QDir(folder).filePath(SQLTempTableName);
    const auto removeScratch = [&] { DeleteResultTableFiles(scratch); };
    try {
        db::Table temp;
        CreateSQLTempTable(temp, folder);
        {
            db::TransactionGuard tx({&temp});
            QSet<int> written;  // the scratch table's key takes each person once
            for (const int pn : persons) {
                if (pn <= 0 || written.contains(pn))
                    continue;
                written.insert(pn);
                temp.append();
                temp.setValue(f::PN, pn);
                temp.setValue(f::Kek, 0.0);
                temp.post();
            }
            tx.commit();
        }
        temp.close();
    } catch (const std::exception& e) {
        // Stack unwinding has already destroyed temp here, so this function no longer holds the
        // table when its files are deleted.
        removeScratch();
        familydb::showDbError(e);
        return false;
    }
    const bool done = CombineResultTables(basePath, scratch, op, ui);
    removeScratch();
    return done;
}

}  // namespace search
