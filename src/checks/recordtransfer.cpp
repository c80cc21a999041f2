/*
 * Carries data from the current record of B's table into A's table, by field, by block or as a
 * whole record. Values are first collected or combined, then storeFields posts them to A's current
 * record in one transaction, so a block arrives complete or not at all. A whole record takes
 * another way: A is searched for the same row, and only if none is found is a copy appended. B is
 * read where its cursor stands, so the caller must have placed both cursors before a field or
 * block transfer.
 */
#include "checks/recordtransfer.h"

#include "common/dates.h"
#include "familydb/fields.h"
#include "familydb/subrecords.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"

#include <QDateTime>

namespace checks {

namespace f = familydb::fields;

bool IsEmptyTransferCell(const QString& text) {
    // Every empty form of a date counts: "    .  .", ".  .  ", "  .  .    ", ".  .".
    return IsEmptyDateText(StripTransferMarks(text));
}

// Repeated marks go too: "<< << Berlin" gives "Berlin". A mark later in the text stays.
QString StripTransferMarks(QString text) {
    while (text.startsWith(TransferMark)) text.remove(0, TransferMark.size());
    return text;
}

// A name the table does not define gives false, so callers need no separate test for A's side.
bool IsTransferableField(const db::Table& table, const QString& field) {
    if (field == f::Punt) return false;
    for (const db::FieldDef& d : table.definition().fields)
        if (d.name.compare(field, Qt::CaseInsensitive) == 0) return db::isTextType(d.type);
    return false;
}

// With `add`, "Schmied" and "Bauer" give "Schmied, Bauer"; without it "Bauer" replaces "Schmied".
QString CombinedTransferValue(const QString& a, const QString& b, bool add) {
    if (add && !a.isEmpty() && !b.isEmpty()) return a + QStringLiteral(", ") + b;
    return b;
}

namespace {

// A field the table lacks reads as empty text, so tables of different layouts can be compared.
QString text(const db::Table& t, const QString& field) { return t.hasField(field) ? t.value(field).toString() : QString(); }

// Posts the edit of A's current record in its own transaction; a failure cancels the edit.
bool storeFields(db::Table& a, const QList<QPair<QString, QString>>& values, bool stampPerson) {
    // Nothing to carry means no edit at all, so ActDate does not move either.
    if (values.isEmpty()) return false;
    try {
        db::TransactionGuard transaction{&a};
        a.edit();
        // A person's date keeps the one stored form of the empty date, whatever B holds.
        for (const auto& [field, value] : values)
            a.setValue(field, familydb::IsPersonDateField(field) ? StoredDateValue(value) : value);
        if (stampPerson && a.hasField(f::ActDate)) a.setValue(f::ActDate, QDateTime::currentDateTime());
        a.post();
        transaction.commit();
        return true;
    } catch (const db::DbError&) {
        // The error can come before edit() took effect or after post() ended it, so cancel() is
        // called only while an edit is still open.
        if (a.state() != db::TableState::Browse) a.cancel();
        return false;
    }
}

// The empty fields of A filled from B; `kept` the fields both hold.
QList<QPair<QString, QString>> blockValues(const db::Table& a, const db::Table& b, const QStringList& fields, QStringList* kept) {
    QList<QPair<QString, QString>> values;
    for (const QString& field : fields) {
        // PN identifies the person and must stay A's own, even if the caller lists it.
        if (field == f::PN || !a.hasField(field) || !b.hasField(field)) continue;
        const QString va = text(a, field), vb = text(b, field);
        if (!IsEmptyTransferCell(va)) {
            if (kept && !IsEmptyTransferCell(vb)) *kept << field;
            continue;
        }
        // Emptiness is judged without marks and date dots, but the value goes over as B holds it.
        if (!IsEmptyTransferCell(vb)) values << qMakePair(field, vb);
    }
    return values;
}

}  // namespace

// Only two truly empty texts stop the transfer. A blank date such as "    .  ." in B still counts
// as a value here and can replace A's date, unlike in the block transfer.
bool TransferPersonField(db::Table& a, const db::Table& b, const QString& field, bool add) {
    if (field == f::PN || !a.hasField(field) || !b.hasField(field)) return false;
    const QString va = text(a, field), vb = text(b, field);
    if (va.isEmpty() && vb.isEmpty()) return false;
    return storeFields(a, {{field, CombinedTransferValue(va, vb, add)}}, true);
}

bool TransferParent(db::Table& a, const QString& field, int parentPN) {
    if ((field != f::Vater && field != f::Mutter) || !a.hasField(field)) return false;
    return storeFields(a, {{field, QString::number(parentPN)}}, true);
}

// The result is the full number of fields or 0, never a part. `kept` is appended to, not cleared,
// and is filled before storing, so it holds its entries even when the post fails.
int BlockTransferPerson(db::Table& a, const db::Table& b, const QStringList& fields, QStringList* kept) {
    const QList<QPair<QString, QString>> values = blockValues(a, b, fields, kept);
    return storeFields(a, values, true) ? int(values.size()) : 0;
}

bool TransferDetailField(db::Table& a, const db::Table& b, const QString& field, bool add) {
    if (a.isEmpty() || !IsTransferableField(a, field) || !b.hasField(field)) return false;
    return storeFields(a, {{field, CombinedTransferValue(text(a, field), text(b, field), add)}}, false);
}

int BlockTransferRecord(db::Table& a, const db::Table& b, const QStringList& fields, QStringList* kept) {
    if (a.isEmpty()) return 0;
    // Fields dropped here appear neither in the count nor in `kept`.
    QStringList usable;
    for (const QString& field : fields)
        if (IsTransferableField(a, field)) usable << field;
    const QList<QPair<QString, QString>> values = blockValues(a, b, usable, kept);
    return storeFields(a, values, false) ? int(values.size()) : 0;
}

QString DetailKindText(DetailKind kind) {
    switch (kind) {
    case DetailKind::Marriage: return QStringLiteral("Ehe");
    case DetailKind::LifePhase: return QStringLiteral("Lebensphase");
    case DetailKind::Medium: return QStringLiteral("Medium");
    }
    return {};
}

namespace {

// Whether A already holds, for the person pnA, the row a copy of B's current record would add.
// `partner` is the partner number the copied marriage would get. A's cursor and range are left
// reset to the primary index.
bool holdsSameRow(db::Table& a, const db::Table& b, DetailKind kind, int pnA, bool woman, int partner) {
    QStringList same;
    if (kind == DetailKind::Marriage) same = {f::Datum};
    else if (kind == DetailKind::LifePhase) same = {f::Art, f::Lebensph, f::VonDatum, f::BisDatum, f::Ort};
    else same = {f::Datei};
    auto equal = [&] {
        // The partner is the other side of the union: PNM for a woman, PNF for a man. Across two
        // databases `partner` is 0, so only a marriage of pnA without a partner can match by its
        // date.
        if (kind == DetailKind::Marriage && a.value(woman ? f::PNM : f::PNF).toInt() != partner) return false;
        for (const QString& field : same)
            if (text(a, field).trimmed() != text(b, field).trimmed()) return false;
        return true;
    };
    bool held = false;
    a.cancelRange();
    if (kind == DetailKind::Marriage) a.setIndexName(woman ? f::InxFrau : f::InxMann);
    else a.setIndexName(QString());
    // The range limits the search to the rows of pnA, through the index of the side pnA takes in a
    // marriage, or through the primary index for the other kinds.
    a.setRange({pnA}, {pnA});
    for (a.first(); !a.eof() && !held; a.next()) held = equal();
    a.cancelRange();
    a.setIndexName(QString());
    return held;
}

}  // namespace

// `b` must be a table object of its own, even within one database: the search and the append move
// A's cursor, and B's current record is read after both.
WholeRecordResult CopyWholeRecord(db::Table& a, const db::Table& b, DetailKind kind, int pnA, const QString& sexA,
                                  bool sameDatabase) {
    WholeRecordResult r;
    if (b.isEmpty() || pnA < 1) {
        r.error = QStringLiteral("Übertragung unmöglich!");
        return r;
    }
    // Any sex but "m", a blank one included, is treated as a woman's.
    const bool woman = sexA.trimmed().toLower() != QStringLiteral("m");
    const int partner = !sameDatabase || kind != DetailKind::Marriage ? 0 : b.value(woman ? f::PNM : f::PNF).toInt();
    try {
        if (holdsSameRow(a, b, kind, pnA, woman, partner)) {
            r.alreadyHeld = true;
            return r;
        }
        db::TransactionGuard transaction{&a};
        a.append();
        // Auto-increment fields are left out so that A gives the copy its own number.
        for (const db::FieldDef& d : a.definition().fields)
            if (d.type != db::FieldType::AutoInc && b.hasField(d.name)) a.setValue(d.name, b.value(d.name));
        if (kind == DetailKind::Marriage) {
            // Overwrites the person number copied from B. Within one database the other partner
            // stays as copied; across two it would point to an unrelated person in A, hence 0.
            if (woman) {
                a.setValue(f::PNF, pnA);
                if (!sameDatabase) a.setValue(f::PNM, 0);
            } else {
                a.setValue(f::PNM, pnA);
                if (!sameDatabase) a.setValue(f::PNF, 0);
            }
            a.post();
        } else {
            a.setValue(f::PN, pnA);
            // A collision on PN and Folge moves the copy to the next free Folge; any other
            // failure ends the transfer with its error.
            int folge = a.value(f::Folge).toInt();
            // If the copy comes with Folge 3 and A holds 3 and 4 for pnA, two posts fail and the
            // third stores it under 5. The bound ends the search with the key error instead of
            // looping on.
            for (int tries = 0;; ++tries) {
                try {
                    a.post();
                    break;
                } catch (const db::DbError& e) {
                    if (e.kind() != db::ErrorKind::KeyViolation || tries > 32000) throw;
                    a.setValue(f::Folge, ++folge);
                }
            }
            r.folge = a.value(f::Folge).toInt();
        }
        transaction.commit();
        r.stored = true;
    } catch (const db::DbError& e) {
        if (a.state() != db::TableState::Browse) a.cancel();
        r.error = e.message();
    }
    return r;
}

}  // namespace checks
