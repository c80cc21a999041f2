/*
 * Loads, numbers, sorts and stores a person's marriages, life phases and media as lists of text
 * rows. A caller takes rows from LoadRows, rearranges them, for example with SortByDate, and
 * passes them to WriteBack, which applies Number itself. The `origin` of a row ties it to its
 * record: WriteBack compares the origins with the keys now in the table and throws when they
 * differ. Marriages are overwritten in place because connection rows refer to their EN; the other
 * two kinds are deleted and inserted again.
 */
#include "familydb/suborder.h"

#include "common/datevalue.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace familydb::suborder {

namespace f = familydb::fields;

namespace {

const QString kManIndex = QStringLiteral("PNM;ENrM");
const QString kWomanIndex = QStringLiteral("PNF;ENrF");

// Leaves the table ranged to one person after it returns. Both marriage indexes start with the
// person's column and continue with the ordinal, so a range on the first field alone yields that
// person's rows already sorted.
void restrictToPerson(db::Table& table, SubTable kind, int pn, bool man) {
    if (kind == SubTable::Marriages)
        table.setIndexFieldNames(man ? kManIndex : kWomanIndex);
    else
        table.setIndexName(QString());
    table.setRange({pn}, {pn});
}

using Record = QList<QPair<QString, QVariant>>;

// Takes the values out of the cursor, so that a record can still be written after its row was
// overwritten or deleted.
Record readRecord(db::Table& table) {
    Record r;
    for (int i = 0; i < table.fieldCount(); ++i) {
        db::Field fld = table.field(i);
        r.append({fld.fieldName(), fld.value()});
    }
    return r;
}

// Cancels an edit left open by a failed step before the transaction rolls back.
struct CancelOnFailure {
    db::Table& table;
    // Set by the owner after the last post; until then the destructor treats leaving the scope as
    // a failure.
    bool done = false;
    ~CancelOnFailure() {
        if (done)
            return;
        // The destructor runs while another exception is unwinding, and a second one escaping from
        // it would terminate the program.
        try {
            if (table.state() == db::TableState::Edit || table.state() == db::TableState::Insert)
                table.cancel();
        } catch (...) {
        }
    }
};

// Writes a record's content and then the row's edited cells into the current record;
// `skip` are fields the caller sets itself.
void fillRecord(db::Table& table, const Record& content, const QMap<QString, QString>& cells,
                const QSet<QString>& skip) {
    // The record's content goes in first and the cells second, so an edited text wins over the
    // stored value of the same field.
    for (const auto& [name, value] : content)
        if (!skip.contains(name))
            table.setValue(name, value);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (skip.contains(it.key()))
            continue;
        // A cell whose name is no field of the table is ignored.
        db::Field fld = table.findField(it.key());
        if (fld.isValid())
            fld.setAsString(it.value());
    }
}

[[noreturn]] void fail(const QString& text) {
    throw db::DbError(db::ErrorKind::General, text);
}

}  // namespace

QList<OrderRow> LoadRows(db::Table& table, SubTable kind, int pn, bool man) {
    QList<OrderRow> rows;
    restrictToPerson(table, kind, pn, man);
    for (table.first(); !table.eof(); table.next()) {
        OrderRow row;
        for (int i = 0; i < table.fieldCount(); ++i) {
            db::Field fld = table.field(i);
            row.cells.insert(fld.fieldName(), fld.asString());
        }
        row.origin = table.value(kind == SubTable::Marriages ? f::EN : f::Folge).toInt();
        rows << row;
    }
    // The cursor goes back to the first row, but the person's range stays set on the caller's
    // table.
    table.first();
    return rows;
}

// Example: rows (kind, mark) of ("", ""), ("", "X"), ("S", ""), ("", "") give 1, 1, 1, 2. The
// second row stays at 1 because the first has no "X"; its own "X" takes effect at the fourth row.
QList<int> MarriageOrdinals(const QList<QPair<QString, QString>>& kindAndMark) {
    QList<int> result;
    int running = 0;
    bool advance = true;
    for (const auto& [kind, mark] : kindAndMark) {
        const QString k = kind.trimmed().toUpper();
        if (k != QLatin1String("S") && k != QLatin1String("T")) {
            if (advance)
                ++running;
            // "S" and "T" rows skip this line, so an "X" set before a divorce still counts for the
            // next union.
            advance = mark.trimmed().toUpper() == QLatin1String("X");
        }
        // A divorce or separation before any union still gets a usable ordinal.
        result << std::max(running, 1);
    }
    return result;
}

QList<int> FolgeNumbers(int count) {
    QList<int> result;
    for (int i = 0; i < count; ++i)
        result << 9 + 3 * i;
    return result;
}

// Works from list position alone and changes only the cells; `origin` keeps pointing at the stored
// record.
void Number(QList<OrderRow>& rows, SubTable kind, bool man) {
    if (kind == SubTable::Marriages) {
        QList<QPair<QString, QString>> km;
        for (const OrderRow& r : rows)
            km.append({r.cells.value(f::MarriageKind), r.cells.value(f::V)});
        const QList<int> ordinals = MarriageOrdinals(km);
        for (int i = 0; i < rows.size(); ++i)
            rows[i].cells[man ? f::ENrM : f::ENrF] = QString::number(ordinals[i]);
        return;
    }
    const QList<int> folgen = FolgeNumbers(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        rows[i].cells[f::Folge] = QString::number(folgen[i]);
}

void SortByDate(QList<OrderRow>& rows, SubTable kind) {
    const QString column = kind == SubTable::LifePhases ? f::VonDatum : f::Datum;
    std::stable_sort(rows.begin(), rows.end(), [&column](const OrderRow& a, const OrderRow& b) {
        return ParseDateValue(a.cells.value(column), QString()).Value <
               ParseDateValue(b.cells.value(column), QString()).Value;
    });
}

db::Table* TableOf(FamilyDatabase& db, SubTable kind) {
    switch (kind) {
    case SubTable::Marriages: return db.ETab;
    case SubTable::LifePhases: return db.LTab;
    case SubTable::Media: return db.MedTab;
    }
    return nullptr;
}

// The list is taken by value, so the numbering below changes a private copy and the caller's rows
// keep their old numbers.
void WriteBack(FamilyDatabase& db, SubTable kind, int pn, bool man, QList<OrderRow> rows, const WriteHook& hook) {
    if (rows.isEmpty())
        return;
    db::Table& table = *TableOf(db, kind);
    db::Table* connections = kind == SubTable::Marriages ? db.VbTab : nullptr;
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);
    Number(rows, kind, man);
    const QString keyField = kind == SubTable::Marriages ? f::EN : f::Folge;

    // The person's records as they are now, by their key.
    restrictToPerson(table, kind, pn, man);
    QMap<int, Record> records;
    for (table.first(); !table.eof(); table.next())
        records.insert(table.value(keyField).toInt(), readRecord(table));
    QList<int> origins;
    for (const OrderRow& r : rows)
        origins << r.origin;
    // Serves twice: as the check against the stored keys and, for marriages, as the list of ENs to
    // hand out by place.
    QList<int> sortedOrigins = origins;
    std::sort(sortedOrigins.begin(), sortedOrigins.end());
    // QMap returns its keys ascending and without duplicates, so equality proves that each record
    // appears exactly once. Origins 4, 4 against keys 4, 7 fail here, before a transaction has
    // begun.
    if (sortedOrigins != records.keys())
        fail(QStringLiteral("Die Reihenfolge passt nicht mehr zu den Datensätzen der Person ") + QString::number(pn));

    int step = 0;
    try {
        const bool withConnections = kind == SubTable::Marriages && connections && connections->isActive() &&
                                     connections != &table;
        // Held in an optional because the set of tables is known only at run time. It is destroyed
        // during unwinding, before the catch block below runs.
        std::optional<db::TransactionGuard> tx;
        if (withConnections)
            tx.emplace(std::initializer_list<db::Table*>{&table, connections});
        else
            tx.emplace(std::initializer_list<db::Table*>{&table});
        // Declared after the transaction so that it is destroyed first: the open edit is
        // cancelled, then the rollback follows.
        CancelOnFailure cancelTable{table};
        if (kind == SubTable::Marriages) {
            // Each arranged row's record moves to the EN of its place: the ENs keep ascending
            // in the new order.
            table.setIndexName(QString());
            QMap<int, int> moved;  // old EN -> new EN
            // Example: arranged origins 7, 3, 5 meet the sorted ENs 3, 5, 7, so the content of 7
            // goes to 3, that of 3 to 5 and that of 5 to 7.
            for (int i = 0; i < rows.size(); ++i) {
                const int target = sortedOrigins[i];
                if (rows[i].origin != target)
                    moved.insert(rows[i].origin, target);
                if (!table.findKey({target}))
                    fail(QStringLiteral("Ehe ") + QString::number(target) + QStringLiteral(" nicht gefunden"));
                table.edit();
                QMap<QString, QString> cells = rows[i].cells;
                // The content must come from the snapshot, since an earlier pass may already have
                // overwritten the origin's row. EN is skipped so the row keeps its key.
                fillRecord(table, records.value(rows[i].origin), cells, {f::EN});
                if (hook)
                    hook(step);
                ++step;
                table.post();
            }
            if (withConnections && !moved.isEmpty()) {
                CancelOnFailure cancelConnections{*connections};
                // Collect first, then write: a row moved to a new EN must not be moved again.
                QList<QPair<int, int>> changes;  // VN, new EN
                connections->cancelRange();
                connections->setIndexFieldNames(f::EN);
                // With moves 3 to 5 and 5 to 7, writing at once would carry the rows of 3 on to 7.
                for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
                    connections->setRange({it.key()}, {it.key()});
                    for (connections->first(); !connections->eof(); connections->next())
                        changes.append({connections->value(f::VN).toInt(), it.value()});
                }
                connections->cancelRange();
                connections->setIndexName(QString());
                for (const auto& [vn, en] : changes) {
                    if (!connections->findKey({vn}))
                        fail(QStringLiteral("Verbindung ") + QString::number(vn) + QStringLiteral(" nicht gefunden"));
                    connections->edit();
                    connections->setValue(f::EN, en);
                    if (hook)
                        hook(step);
                    ++step;
                    connections->post();
                }
                cancelConnections.done = true;
            }
        } else {
            // The person's rows are written anew in the arranged order, so that any old
            // `Folge` (however large) cannot collide with a new one.
            table.setIndexName(QString());
            table.setRange({pn}, {pn});
            table.first();
            // The range limits the deletion to this person; the loop ends when the range holds no
            // more rows.
            while (!table.isEmpty())
                table.deleteRecord();
            const QList<int> folgen = FolgeNumbers(rows.size());
            for (int i = 0; i < rows.size(); ++i) {
                table.insert();
                // Both key fields are left out of the copy and set explicitly, so neither an old
                // `Folge` nor a cell text can decide them.
                fillRecord(table, records.value(rows[i].origin), rows[i].cells, {f::PN, f::Folge});
                table.setValue(f::PN, pn);
                table.setValue(f::Folge, folgen[i]);
                if (hook)
                    hook(step);
                ++step;
                table.post();
            }
        }
        cancelTable.done = true;
        tx->commit();
    } catch (...) {
        // The transaction has rolled back: the cursors read the unchanged rows again.
        try {
            table.refresh();
            if (connections && connections->isActive())
                connections->refresh();
        } catch (...) {
        }
        throw;
    }
    // Buffers are flushed after the commit, so a failed write never reaches this point.
    table.flushBuffers();
    if (kind == SubTable::Marriages && connections && connections->isActive())
        connections->flushBuffers();
}

}  // namespace familydb::suborder
