/*
 * Reads and cleans up the links that Verbund.db holds from a person or a marriage to another
 * person. Each query picks one of three two-field indexes and ranges on the first field alone, so
 * the rows come out grouped by Art. The person list and the check for undefined kinds move the
 * page's own Verbund.db cursor, while the marriage queries use a second cursor that stays open.
 * Both line builders look names up through another cursor on Ahnen.db and leave the wording to
 * Designation. Deletion runs from events on Ehen.db, once WatchMarriageDeletes has subscribed to
 * them.
 */
#include "familydb/connections.h"

#include "familydb/guards.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"

#include <algorithm>
#include <memory>

namespace familydb::connections {

namespace f = familydb::fields;

namespace {

const QString kByPerson = QStringLiteral("PN;Art");
const QString kByConnected = QStringLiteral("PNV;Art");
const QString kByMarriage = QStringLiteral("EN;Art");

}  // namespace

// The range shrinks with each delete, so the loop takes the first row until none is left. An en of
// 0 or less is refused at the start, because a range on EN 0 would take in all person relations.
int DeleteMarriageConnections(db::Table& verbund, int en) {
    if (en <= 0 || !verbund.isActive())
        return 0;
    int deleted = 0;
    {
        db::TransactionGuard tx({&verbund});
        verbund.cancelRange();
        verbund.setIndexFieldNames(kByMarriage);
        verbund.setRange({en}, {en});
        verbund.first();
        while (!verbund.isEmpty()) {
            verbund.deleteRecord();
            ++deleted;
        }
        verbund.cancelRange();
        tx.commit();
    }
    verbund.setIndexName(QString());
    verbund.flushBuffers();
    return deleted;
}

// Both handlers share one number, since the row and its EN are gone by the time the second one
// runs. It is reset before use, so an EN serves for one delete only.
void WatchMarriageDeletes(FamilyDatabase& db) {
    // The EN read before the delete; the connections go once the marriage is gone.
    auto pending = std::make_shared<int>(0);
    db.ETab->beforeDelete.subscribe(&db, [pending](db::Table& ehen) { *pending = ehen.value(f::EN).toInt(); });
    FamilyDatabase* database = &db;
    db.ETab->afterDelete.subscribe(&db, [pending, database](db::Table&) {
        const int en = *pending;
        *pending = 0;
        if (en > 0 && database->VbTab->isActive())
            DeleteMarriageConnections(*database->VbTab, en);
    });
}

// The old range is cancelled before the index changes, because its values belong to the fields of
// the previous index.
void RangeConnections(db::Table& verbund, int pn, Direction direction) {
    verbund.cancelRange();
    verbund.setIndexFieldNames(direction == Direction::Forward ? kByPerson : kByConnected);
    verbund.setRange({pn}, {pn});
}

// The first row whose code matches decides. Forward reads cell 2, or 3 for "f"; backward reads
// cell 5, or 6 for "f"; any other sex counts as male. A blank or absent cell falls back to the
// meaning in cell 1, then to the code, so a short row still gives a text.
QString Designation(const QList<QStringList>& relationRows, const QString& kind, const QString& sex,
                    Direction direction) {
    for (const QStringList& row : relationRows) {
        if (row.isEmpty() || row[0].compare(kind.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        const bool female = sex.trimmed().toLower() == QLatin1String("f");
        const int column = direction == Direction::Forward ? (female ? 3 : 2) : (female ? 6 : 5);
        const QString text = column < row.size() ? row[column].trimmed() : QString();
        if (!text.isEmpty())
            return text;
        return row.size() > 1 && !row[1].trimmed().isEmpty() ? row[1].trimmed() : kind.trimmed();
    }
    return kind.trimmed();
}

QList<ConnectionLine> PersonConnections(FamilyDatabase& db, const QList<QStringList>& relationRows, int pn) {
    QList<ConnectionLine> lines;
    db::Table* v = db.VbTab;
    if (pn <= 0 || !v || !v->isActive() || !db.ATab->isActive())
        return lines;
    struct Raw {
        QString kind;
        int other;
        int en;
        Direction direction;
    };
    // Both directions are gathered before any name is read, so Verbund.db can go back to its
    // primary index without a range even when the lookup cursor is unavailable.
    QList<Raw> raw;
    for (Direction d : {Direction::Forward, Direction::Backward}) {
        RangeConnections(*v, pn, d);
        for (v->first(); !v->eof(); v->next()) {
            const int other = v->value(d == Direction::Forward ? f::PNV : f::PN).toInt();
            raw.append({v->value(f::Art).toString().trimmed(), other, v->value(f::EN).toInt(), d});
        }
    }
    v->cancelRange();
    v->setIndexName(QString());
    // Names are read through the second cursor: the page's Ahnen.db stays on its person.
    db::Table* a = AhnenLookupTable(db);
    if (!a)
        return lines;
    a->setIndexName(QString());
    // Read once up front, because the same cursor moves to the other persons in the loop.
    const QString ownSex = a->findKey({pn}) ? a->value(f::Geschl).toString() : QString();
    for (const Raw& r : raw) {
        if (r.other <= 0 || !a->findKey({r.other}))
            continue;
        // Forward: what the other person is to pn (their sex); backward: what pn is to them.
        ConnectionLine line;
        line.kind = r.kind;
        line.otherPn = r.other;
        line.en = r.en;
        const QString name =
            (a->value(f::VName).toString().trimmed() + QLatin1Char(' ') + a->value(f::FName).toString().trimmed()).trimmed();
        // If 5 links to 9, the list of 5 words the line by the sex of 9, and the list of 9 words
        // it backward, again by the sex of 9.
        const QString sex = r.direction == Direction::Forward ? a->value(f::Geschl).toString() : ownSex;
        line.text = Designation(relationRows, r.kind, sex, r.direction) + QStringLiteral(": ") +
                    QString::number(r.other) + QLatin1Char(' ') + name;
        lines << line;
    }
    return lines;
}

namespace {

// The second cursor on the database's Verbund.db restricted to the rows of marriage en. It
// stays open, because the marriage label asks on every move between persons.
db::Table* marriageRows(FamilyDatabase& db, int en) {
    // An en of 0 or less gives no cursor, so both callers answer empty or false without opening
    // anything.
    db::Table* t = en > 0 ? SecondCursor(db, db.VbTab, QStringLiteral("VerbundLookup")) : nullptr;
    if (!t)
        return nullptr;
    t->setIndexFieldNames(kByMarriage);
    t->setRange({en}, {en});
    return t;
}

}  // namespace

QList<ConnectionLine> MarriageConnections(FamilyDatabase& db, const QList<QStringList>& relationRows, int en) {
    QList<ConnectionLine> lines;
    db::Table* v = marriageRows(db, en);
    db::Table* a = v ? AhnenLookupTable(db) : nullptr;
    if (!a)
        return lines;
    a->setIndexName(QString());
    for (v->first(); !v->eof(); v->next()) {
        const int other = v->value(f::PNV).toInt();
        if (other <= 0 || !a->findKey({other}))
            continue;
        ConnectionLine line;
        line.kind = v->value(f::Art).toString().trimmed();
        line.otherPn = other;
        line.en = en;
        const QString name =
            (a->value(f::VName).toString().trimmed() + QLatin1Char(' ') + a->value(f::FName).toString().trimmed()).trimmed();
        line.text = Designation(relationRows, line.kind, a->value(f::Geschl).toString(), Direction::Forward) +
                    QStringLiteral(": ") + QString::number(other) + QLatin1Char(' ') + name;
        lines << line;
    }
    return lines;
}

bool HasMarriageConnections(FamilyDatabase& db, int en) {
    db::Table* v = marriageRows(db, en);
    return v && !v->isEmpty();
}

UndefinedRelationKinds FindUndefinedRelationKinds(FamilyDatabase& db, const QStringList& personKinds,
                                                  const QStringList& marriageKinds) {
    UndefinedRelationKinds r;
    db::Table* v = db.VbTab;
    if (!v || !v->isActive())
        return r;
    auto known = [](const QStringList& kinds, const QString& kind) {
        return kinds.contains(kind, Qt::CaseInsensitive);
    };
    FrozenDisplaysGuard frozen(db);
    v->cancelRange();
    v->setIndexName(QString());
    for (v->first(); !v->eof(); v->next()) {
        const QString kind = v->value(f::Art).toString().trimmed();
        const bool ofMarriage = v->value(f::EN).toInt() != 0;
        QStringList& undefined = ofMarriage ? r.marriage : r.person;
        // The same test against the result list keeps out repeats: after "Pat" has been noted,
        // "PAT" is not added to that list again.
        if (!known(ofMarriage ? marriageKinds : personKinds, kind) && !known(undefined, kind))
            undefined << kind;
    }
    return r;
}

}  // namespace familydb::connections
