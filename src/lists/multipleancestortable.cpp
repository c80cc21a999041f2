/*
 * Finds the persons who hold more than one number in a Kekule table and writes them to a result
 * table file. MultipleAncestorsSql builds the statement, and WriteMultipleAncestorTable runs it
 * over the database folder and copies the answer out. WriteProbandMultipleAncestorTable comes
 * before both: it asks for the generations, has the walk fill the run's Kekule work table and
 * passes that table's name on. The work table lasts only for that call, so the result must be
 * written before the guard drops it.
 */
#include "lists/multipleancestortable.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lists/itemprotocol.h"
#include "lists/kekulewalk.h"
#include "lists/worktables.h"
#include "platform/db/batchmove.h"
#include "platform/db/query.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/kekuleworktable.h"
#include "reports/lists/listappendices.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <stdexcept>

namespace lists {

namespace f = familydb::fields;

namespace {

// A table name as the dialect reads a quoted table of the FROM list.
QString quotedTable(const QString& name) {
    // The quote the name does not hold is used, so a"b becomes 'a"b'; nothing is escaped, which is
    // why a name with both is refused.
    if (!name.contains(u'"')) return u'"' + name + u'"';
    if (!name.contains(u'\'')) return u'\'' + name + u'\'';
    throw std::invalid_argument("Der Tabellenname kann nicht verwendet werden.");
}

}  // namespace

QStringList MultipleAncestorsSql(const QString& kekuleTable, int kind) {
    const QString pn = QStringLiteral("a.") + f::PN;
    QString where = QStringLiteral("WHERE (") + pn + QStringLiteral("=b.") + f::PN + u')';
    // Any kind other than 2 adds no condition and so gives every multiple ancestor.
    if (kind == 2)
        where += QStringLiteral(" and (b.") + f::Vater + QStringLiteral("=0) and (b.") + f::Geschl +
                 QStringLiteral("=\"m\")");
    const QString person = QStringLiteral("b.") + f::FName + QStringLiteral(", b.") + f::VName + QStringLiteral(", b.") +
                           f::GebDat;
    // The join yields one row per number: a person with three numbers comes out once with
    // Mehrfachheit 3, and one with a single number falls to HAVING.
    return {
        QStringLiteral("SELECT  ") + pn + QStringLiteral(", Count(") + pn + QStringLiteral(") as Mehrfachheit, ") + person,
        QStringLiteral("FROM ") + quotedTable(kekuleTable) + QStringLiteral(" a, ") + familydb::tables::Ahnen + QStringLiteral(" b"),
        where,
        QStringLiteral("GROUP BY  ") + pn + QStringLiteral(", ") + person,
        QStringLiteral("HAVING  Count(") + pn + QStringLiteral(")>1"),
        QStringLiteral("ORDER BY  Mehrfachheit DESC, b.") + f::FName + QStringLiteral(" ASC, b.") + f::GebDat +
            QStringLiteral(" ASC"),
    };
}

int WriteMultipleAncestorTable(familydb::FamilyDatabase& db, const QString& kekuleTable, int kind,
                               const QString& resultPath) {
    // The side files go too, as SQLite would take a leftover journal for that of the new file of
    // the same name.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(resultPath + QString::fromLatin1(suffix));
    db::Query query;
    query.setDatabaseName(db.state().DatabaseDir);
    query.setSqlLines(MultipleAncestorsSql(kekuleTable, kind));
    query.open();
    const db::BatchMoveResult r = db::batchMove(query, resultPath, db::BatchMode::Copy);
    return r.moved;
}

int WriteProbandMultipleAncestorTable(ListRun& run, int pn, int kind, const QString& resultPath) {
    familydb::FamilyDatabase& db = run.db;
    if (!db.isDatabaseOpen() || pn <= 0) return -1;
    QString answer = QStringLiteral("25");
    if (!run.ui.inputText(QStringLiteral("MehrfachAhnenListe"),
                          QStringLiteral("Geben Sie für die Berechnung die Anzahl Generationen ein:"), answer))
        return -1;
    const int generations = StrToIntOrZero(answer.trimmed());
    if (generations <= 0) return -1;
    ListRunTables tables(db, &run.appendices.work());
    // The work table goes and the person comes back however the walk or the query ends.
    auto cleanup = qScopeGuard([&] {
        try {
            tables.dropRunTables();
            if (db.isDatabaseOpen() && pn > 0) db.GoToPN(pn);
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });
    // Declared after the guard, so the walk is destroyed before the guard drops the tables it
    // worked on.
    KekuleWalk walk(db, tables, run.ui, &run.control);
    if (!walk.BuildKekuleWorkTable(pn, generations, 1)) return -1;
    // The statement reads the table by its file name, so the walk's own handle is closed first.
    tables.CloseKekuleWorkTable();
    return WriteMultipleAncestorTable(db, reports::KekuleWorkTableName, kind, resultPath);
}

}  // namespace lists
