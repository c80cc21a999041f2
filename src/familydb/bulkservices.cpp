/*
 * Runs the services that go through many rows of the family tables: new marriage ordinals,
 * deletion of a listed block of persons, changes of name case, a report of gaps in the person
 * numbers, change stamps and saving a query as a table. Renumbering, name case and change stamps
 * remember the shown person, freeze the displays, write in one transaction and then go back to
 * that person. Renumbering works out its ordinals in memory before it writes a row. Block deletion
 * instead closes and reopens the database and goes to the last person.
 */
#include "familydb/bulkservices.h"

#include "familydb/deletion.h"

#include "common/datevalue.h"
#include "common/namecase.h"
#include "common/safefilewriter.h"
#include "common/textroutines.h"
#include "familydb/deletion.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "platform/db/batchmove.h"
#include "platform/db/query.h"
#include "platform/db/readstatement.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "platform/interaction/interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace familydb {

namespace f = fields;

namespace {

// True while DeletePersonBlock is deleting; it is cleared after success and failure alike, before
// the database is closed and reopened.
bool g_blockDeleteRunning = false;

QChar firstCharOr(const QString& text, QChar fallback) {
    const QString t = text.trimmed();
    return t.isEmpty() ? fallback : t.at(0);
}

// The cp1252-era message boxes: the beep first when the user wants sounds.
void errorBeep(FamilyDatabase& db) {
    if (db.options().checked(options::MusikBox))
        ui::interaction().beep();
}

// canonicalFilePath gives an empty text for a file that does not exist, so a new target falls back
// on its absolute path. For an existing file, a link and its target compare equal.
QString sameFilePath(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
}

}  // namespace

// ------------------------------------------------------------------ union ordinals

QString MarriageSortKey(double dateValue) {
    // The date value becomes text for sorting: 985.25 gives "985,25", the whole part is filled to
    // four digits as "0985,25", and zeros on the right bring it to 24 characters. A longer text is
    // not cut.
    QString key = QString::number(dateValue, 'g', 15);
    key.replace(QLatin1Char('.'), QLatin1Char(','));
    int comma = key.indexOf(QLatin1Char(','));
    if (comma < 0)
        comma = key.size();
    if (comma < 4)
        key.prepend(QString(4 - comma, QLatin1Char('0')));
    if (key.size() < 24)
        key.append(QString(24 - key.size(), QLatin1Char('0')));
    return key;
}

namespace {

// The ordinals of one person's unions, given one after the other in their sorted order.
class OrdinalCounter {
public:
    // Counts on for a partner that differs from the last known one, so the partners 12, 12, 15 get
    // the ordinals 1, 1, 2. Rows without a partner do not touch previousPartner_. The call order
    // matters, because the counter carries its state from union to union.
    int next(const UnionForOrdinal& u) {
        const bool couple = u.mark == QLatin1Char('X');
        if (u.partner > 0) {
            if (u.partner != previousPartner_)
                ++ordinal_;
            previousPartner_ = u.partner;
        } else {
            // A partnerless K, S or T without the mark X belongs to the ordinal already reached;
            // as a person's first row it gets 0.
            const bool continuing = (u.kind == QLatin1Char('K') || u.kind == QLatin1Char('S') ||
                                     u.kind == QLatin1Char('T')) && !couple;
            if (!continuing) {
                if (advance_)
                    ++ordinal_;
                // After a partnerless union marked X the next one in this branch counts on; after
                // an unmarked one it shares the ordinal. Two rows with X give 1 and 2, two without
                // give 1 and 1.
                advance_ = couple;
            }
        }
        return ordinal_;
    }

private:
    int ordinal_ = 0;
    bool advance_ = true;
    int previousPartner_ = -1;
};

}  // namespace

int singleUnionOrdinal(const UnionForOrdinal& only) { return OrdinalCounter().next(only); }

QList<int> UnionOrdinals(const QList<UnionForOrdinal>& unions) {
    if (unions.size() == 1)
        return {singleUnionOrdinal(unions.front())};
    // One fixed-width sort line per union, so that unions with equal dates keep a stable order.
    struct Line {
        QString text;
        int pos;
    };
    QList<Line> lines;
    lines.reserve(unions.size());
    for (int i = 0; i < unions.size(); ++i) {
        const UnionForOrdinal& u = unions[i];
        const double value = ParseDateValue(u.date, QStringLiteral(" ")).Value;
        lines.append({MarriageSortKey(value) + QStringLiteral(" $") + QString::number(u.en) + QStringLiteral(" §") +
                          u.mark + QStringLiteral(" &") + u.kind + QStringLiteral(" P") +
                          (u.partner > 0 ? QString::number(u.partner) : QString()),
                      i});
    }
    // Equal date keys are decided by the rest of the line, first by the marriage number, which is
    // compared as text here.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    QList<int> result(unions.size(), 0);
    OrdinalCounter counter;
    // Ordinals are counted in sorted order but stored at the input position, so the caller can
    // match result[k] with its own union k.
    for (const Line& line : lines)
        result[line.pos] = counter.next(unions[line.pos]);
    return result;
}

// Works in three steps: read the rows, work out the ordinals person by person, write the
// differences. Persons from startPN upwards are recalculated; the ordinal of a partner below
// startPN stays as it is. Returns the number of changed ordinals, so a marriage with both sides
// changed counts twice.
int RenumberMarriages(FamilyDatabase& db, int startPN) {
    struct UnionRow {
        UnionForOrdinal base;
        int pnm = 0, pnf = 0, enrM = 0, enrF = 0;
    };
    FrozenDisplaysGuard frozen(db);
    BusyGuard busy(db);
    WaitCursorGuard wait;
    db.listener().statusText(2, QStringLiteral("Ehen werden neu nummeriert"));
    const int shownPN = db.ATab->isActive() && !db.ATab->isEmpty() ? db.ATab->value(f::PN).toInt() : 0;

    // Everything is read once, through statements of their own (the tables' cursors are the
    // ones the main window shows); the unions of a person are then found in memory.
    const auto column = [](const QString& name) { return db::quoteIdent(name); };
    QList<UnionRow> rows;
    QList<QPair<int, bool>> persons;  // PN, is a man
    {
        // The guard and the statements end with this block, so the reading is over before the
        // write transaction starts.
        db::ReadGuard read({db.ATab, db.ETab});
        db::ReadStatement unions(*db.ETab, QStringLiteral("SELECT ") + column(f::EN) + u',' + column(f::PNM) + u',' +
                                               column(f::PNF) + u',' + column(f::ENrM) + u',' + column(f::ENrF) + u',' +
                                               column(f::MarriageKind) + u',' + column(f::V) + u',' + column(f::Datum) +
                                               QStringLiteral(" FROM main.data"));
        db::ReadStatement::Run run(unions);
        while (unions.step()) {
            UnionRow r;
            r.base.en = int(unions.integer(0));
            r.pnm = int(unions.integer(1));
            r.pnf = int(unions.integer(2));
            r.enrM = int(unions.integer(3));
            r.enrF = int(unions.integer(4));
            r.base.kind = firstCharOr(unions.text(5), QLatin1Char(' '));
            r.base.mark = firstCharOr(unions.text(6), QLatin1Char(' '));
            r.base.date = unions.text(7);
            rows.append(r);
        }
        db::ReadStatement people(*db.ATab, QStringLiteral("SELECT ") + column(f::PN) + u',' + column(f::Geschl) +
                                               QStringLiteral(" FROM main.data WHERE ") + column(f::PN) +
                                               QStringLiteral(" >= ? ORDER BY ") + column(f::PN));
        db::ReadStatement::Run runPeople(people);
        people.bind(1, startPN);
        while (people.step())
            persons.append({int(people.integer(0)), people.text(1).trimmed() == QLatin1String("m")});
    }
    // Each partner's unions in the order read: (partner, row) pairs sorted.
    std::vector<std::pair<int, int>> byMan, byWoman;
    byMan.reserve(size_t(rows.size()));
    byWoman.reserve(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        byMan.emplace_back(rows[i].pnm, i);
        byWoman.emplace_back(rows[i].pnf, i);
    }
    std::sort(byMan.begin(), byMan.end());
    std::sort(byWoman.begin(), byWoman.end());
    const auto unionsOf = [](const std::vector<std::pair<int, int>>& index, int pn) {
        // Row indexes start at 0, so (pn, 0) is the lowest pair possible for this person, and
        // lower_bound lands on the person's first union or on the place where it would stand.
        const auto from = std::lower_bound(index.begin(), index.end(), std::pair<int, int>(pn, 0));
        QList<int> own;
        for (auto it = from; it != index.end() && it->first == pn; ++it)
            own.append(it->second);
        return own;
    };

    // The new ordinals of every union first (they depend only on what was read), then each
    // union that changes is written once, the man's and the woman's ordinal together, in
    // the order of its number.
    struct Change {
        int enrM = -1, enrF = -1;  // -1: unchanged
        int pnM = 0, pnF = 0;
    };
    QMap<int, Change> changes;  // EN -> new ordinals
    for (const auto& [pn, man] : persons) {
        const QList<int> own = unionsOf(man ? byMan : byWoman, pn);
        if (own.isEmpty())
            continue;
        QList<UnionForOrdinal> unions;
        for (int i : own) {
            UnionForOrdinal u = rows[i].base;
            u.partner = rows[i].pnm == pn ? rows[i].pnf : rows[i].pnm;
            unions.append(u);
        }
        const QList<int> ordinals = UnionOrdinals(unions);
        for (int k = 0; k < own.size(); ++k) {
            const UnionRow& r = rows[own[k]];
            if ((man ? r.enrM : r.enrF) == ordinals[k])
                continue;
            // Man and woman come up at different times in this loop; the map entry under the
            // marriage number brings both ordinals together for one edit.
            Change& c = changes[r.base.en];
            (man ? c.enrM : c.enrF) = ordinals[k];
            (man ? c.pnM : c.pnF) = pn;
        }
    }
    int changed = 0;
    db::Table& e = *db.ETab;
    // A range still set on the table would hide rows from the search, and findKey below looks for
    // the marriage number, so the table must stand in the order of its own key.
    e.cancelRange();
    e.setIndexName(QString());
    db::TransactionGuard transaction({&e});
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const Change& c = it.value();
        // The changes come in the order of the numbers: mostly the next row is the one.
        bool found = false;
        // After 5 has been written, 6 is reached by one step. If 40 comes next, the step lands on
        // a lower number and findKey has to search for it.
        if (e.isActive() && !e.isEmpty() && !e.eof() && e.value(f::EN).toInt() < it.key()) {
            e.next();
            found = !e.eof() && e.value(f::EN).toInt() == it.key();
        }
        if (!found && !e.findKey({it.key()})) {
            for (const int pn : {c.pnM, c.pnF})
                if (pn > 0)
                    ui::interaction().showMessage(0, QStringLiteral("Fehler PN=") + QString::number(pn) +
                                                         QStringLiteral(" EN=") + QString::number(it.key()));
            // A row that cannot be found is reported and passed over; the remaining changes are
            // still written and committed.
            continue;
        }
        e.edit();
        // 0 is a possible ordinal, hence -1 as the sign for unchanged and the test for 0 or more.
        if (c.enrM >= 0) {
            e.setValue(f::ENrM, c.enrM);
            ++changed;
        }
        if (c.enrF >= 0) {
            e.setValue(f::ENrF, c.enrF);
            ++changed;
        }
        e.post();
    }
    transaction.commit();
    e.flushBuffers();
    db.listener().statusText(2, QString());
    if (shownPN > 0)
        db.GoToPN(shownPN);
    return changed;
}

// ------------------------------------------------------------------ block delete

bool IsSystemTableName(const QString& fileName) {
    // The folder is ignored and case does not matter, so a table of the same name elsewhere counts
    // as a system table too.
    const QString name = QFileInfo(fileName).fileName();
    for (const QString& s : Program().SystemTables) {
        if (name.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    }
    static const QStringList always = {tables::Ahnen, tables::Ehen, tables::LebPhasen, tables::Medien,
                                       tables::Kekule, tables::Verbund, tables::Paten, tables::EnfTemp,
                                       tables::PatTemp};
    for (const QString& s : always) {
        if (name.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool BlockDeleteRunning() { return g_blockDeleteRunning; }

// Deletes the listed persons as one whole. A result with `ran` false means that nothing was tried:
// the list was unsuitable, nobody was left to delete or the user refused. A failure during the
// deletion reaches the caller as an exception, not through the result.
BlockDeleteResult DeletePersonBlock(FamilyDatabase& db, const QString& listPath) {
    BlockDeleteResult result;
    ui::Interaction& user = ui::interaction();
    if (IsSystemTableName(listPath)) {
        user.showMessage(2, QStringLiteral("Tabelle ungeeignet"));
        return result;
    }
    // The list is read completely before anything is deleted.
    QList<int> pns;
    try {
        db::Table list;
        list.setTableName(listPath);
        list.setReadOnly(true);
        list.open();
        if (!list.hasField(f::PN)) {
            user.showMessage(2, QStringLiteral("Tabelle hat kein Feld PN!"));
            return result;
        }
        db::ReadGuard read({&list});
        for (list.first(); !list.eof(); list.next())
            pns.append(list.fieldByName(f::PN).asInteger());
    } catch (const db::DbError& e) {
        user.showMessage(2, QStringLiteral("Tabelle ungeeignet") + QStringLiteral("\r\n\r\n") + e.message());
        return result;
    }
    result.listed = pns.size();
    QList<int> persons;
    QSet<int> seen;
    // A list of 5, 5, 0 and 9, with no person 9 but a person 5, gives listed 4, duplicates 1,
    // unknown 2 and one person to delete. An unknown number that is repeated counts as a duplicate
    // the second time.
    for (int pn : pns) {
        if (seen.contains(pn)) {
            ++result.duplicates;
            continue;
        }
        seen.insert(pn);
        if (pn > 0 && db.GoToPN(pn))
            persons.append(pn);
        else
            ++result.unknown;
    }
    errorBeep(db);
    const QString question = QStringLiteral("Möchten Sie wirklich ") + QString::number(persons.size()) +
                             QStringLiteral(" Personen ") + QStringLiteral("entsprechend der Tabelle ") +
                             QStringLiteral("\r\n\r\n") + listPath + QStringLiteral("\r\n\r\n") +
                             QStringLiteral(" löschen?");
    if (persons.isEmpty() || !user.askYesNo(question, ui::QuestionKind::Warning)) {
        user.showMessage(1, QStringLiteral("Löschung nicht durchgeführt"));
        return result;
    }

    result.ran = true;
    std::exception_ptr failure;
    db.listener().statusText(2, QStringLiteral("Personenblock wird gelöscht"));
    g_blockDeleteRunning = true;
    try {
        FrozenDisplaysGuard frozen(db);
        WaitCursorGuard wait;
        db::TransactionGuard transaction({db.ATab, db.ETab, db.LTab, db.MedTab, db.VbTab});
        // Each person goes with everything that refers to it; one that cannot be deleted
        // ends the block, and the block's transaction restores every table.
        for (int pn : persons) {
            if (!DeletePerson(db, pn))
                throw std::runtime_error(QStringLiteral("PN %1 konnte nicht gelöscht werden").arg(pn).toStdString());
            ++result.deleted;
        }
        transaction.commit();
    } catch (...) {
        // The exception is held back until the status text and the flag are reset and the database
        // has been closed and reopened. It is thrown again below, and the closing message is then
        // not shown.
        failure = std::current_exception();
    }
    db.listener().statusText(2, QString());
    g_blockDeleteRunning = false;
    db.CloseDBank();
    QString failures;
    if (db.OpenDBank(failures)) {
        // The person shown before may have been deleted, so the database goes to the last number.
        db.state().CurrentPN = db.LastPN();
        db.GoToPN(db.LastPN());
    }
    if (failure)
        std::rethrow_exception(failure);
    user.showMessage(1, QStringLiteral("Löschvorgang beendet"));
    return result;
}

// ------------------------------------------------------------------ name case

int ChangeNameCase(FamilyDatabase& db, int tag, const QStringList& smallWords) {
    // `tag` holds two choices: even means upper case and odd mixed case; 0 and 1 take the FName
    // fields, 2 and 3 the VName fields. Tag 3 thus gives mixed case in VName and VName2.
    const bool upper = tag % 2 == 0;
    QStringList names = tag < 2 ? QStringList{f::FName, f::FName2} : QStringList{f::VName, f::VName2};
    db::Table& a = *db.ATab;
    names.erase(std::remove_if(names.begin(), names.end(), [&](const QString& n) { return !a.hasField(n); }),
                names.end());
    const int shownPN = !a.isEmpty() ? a.value(f::PN).toInt() : 0;
    int changed = 0;
    {
        FrozenDisplaysGuard frozen(db);
        BusyGuard busy(db);
        // The walk must not follow an index that contains a name: a changed row would move in it
        // and could be skipped or met twice.
        a.setIndexName(QString());
        db::TransactionGuard transaction({&a});
        for (a.first(); !a.eof(); a.next()) {
            QList<QPair<QString, QString>> updates;
            for (const QString& n : names) {
                const QString old = a.value(n).toString();
                // Mixed case is applied to names without a lower-case letter, so a name that
                // already has some keeps its spelling.
                const bool needs = upper ? !HasNoLowerCase(old) : HasNoLowerCase(old);
                if (!needs)
                    continue;
                const QString converted = upper ? UpperCaseName(old) : MixedCaseName(old, smallWords);
                if (converted != old)
                    updates.append({n, converted});
            }
            if (updates.isEmpty())
                continue;
            a.edit();
            for (const auto& [n, v] : updates)
                a.setValue(n, v);
            a.post();
            ++changed;
        }
        transaction.commit();
        a.flushBuffers();
    }
    if (shownPN > 0)
        db.GoToPN(shownPN);
    return changed;
}

// ------------------------------------------------------------------ person numbers

QStringList PNGapLines(FamilyDatabase& db) {
    QStringList lines;
    db::Query q;
    q.setDatabaseName(db.state().DatabaseDir);
    q.setSql(QStringLiteral("SELECT PN FROM \"") + tables::Ahnen + QStringLiteral("\" ORDER BY PN"));
    q.open();
    bool first = true;
    qint64 previous = 0;
    for (; !q.eof(); q.next()) {
        const qint64 pn = q.asInteger(f::PN);
        // A gap gives one line whatever its width: the numbers 1, 2, 5 give "Soll=3  Ist=5", and a
        // lowest number of 4 gives "Soll=1  Ist=4".
        if (first ? pn > 1 : pn > previous + 1)
            lines << QStringLiteral("Soll=") + QString::number(first ? 1 : previous + 1) + QStringLiteral("  Ist=") +
                         QString::number(pn);
        first = false;
        previous = pn;
    }
    return lines;
}

// Returns the path of the written file. An empty text means that there were no gaps or that the
// write failed; the user has been told in both cases.
QString WritePNGapFile(FamilyDatabase& db) {
    const QStringList gaps = PNGapLines(db);
    if (gaps.isEmpty()) {
        ui::interaction().showMessage(0, QStringLiteral("Keine PN-Lücken festgestellt"));
        return QString();
    }
    // DatabaseDir is joined without a separator, so it has to end with one.
    const QString path = db.state().DatabaseDir + QStringLiteral("PNLuecken.txt");
    QString text;
    QTextStream out(&text);
    out << QStringLiteral("Im Bestand ") << db.state().DatabaseDir << QStringLiteral(" wurden folgende ")
        << gaps.size() << QStringLiteral(" PN-Lücken festgestellt:") << '\n'
        << ' ' << '\n';
    for (const QString& l : gaps)
        out << l << '\n';
    out.flush();
    QString error;
    if (!WriteFileSafely(path, text.toUtf8(), &error)) {
        ui::interaction().showMessage(3, QStringLiteral("Datei ") + path +
                                             QStringLiteral(" kann nicht geschrieben werden!") +
                                             QStringLiteral("\r\n") + error);
        return QString();
    }
    return path;
}

LastChange FindLastChange(FamilyDatabase& db) {
    LastChange best;
    db::Query q;
    q.setDatabaseName(db.state().DatabaseDir);
    q.setSql(QStringLiteral("SELECT PN, ActDate FROM \"") + tables::Ahnen + QStringLiteral("\""));
    q.open();
    for (; !q.eof(); q.next()) {
        const QDateTime stamp = q.value(f::ActDate).toDateTime();
        if (!stamp.isValid())
            continue;
        // With equal stamps the row read first stays. If no row has a valid stamp, the result
        // keeps its default values.
        if (!best.stamp.isValid() || stamp > best.stamp) {
            best.stamp = stamp;
            best.pn = q.asInteger(f::PN);
        }
    }
    return best;
}

// ------------------------------------------------------------------ change stamp

void TouchActDate(FamilyDatabase& db, int otherPN, const QDateTime& now) {
    db::Table& a = *db.ATab;
    if (!a.isActive() || a.isEmpty())
        return;
    BusyGuard busy(db);
    FrozenDisplaysGuard frozen(db);
    const int pn = a.value(f::PN).toInt();
    // Stamps whichever row ATab stands on, so the move between the two calls decides whose stamp
    // is set.
    const auto stamp = [&] {
        a.edit();
        a.setValue(f::ActDate, now);
        a.post();
    };
    db::TransactionGuard t({&a});
    stamp();
    // 0, the same person or an unknown number leaves the second stamp out; the first is still
    // committed.
    if (otherPN > 0 && otherPN != pn && db.GoToPN(otherPN))
        stamp();
    t.commit();
    a.flushBuffers();
    db.GoToPN(pn);
}

// ------------------------------------------------------------------ SQL result as table

bool SaveQueryAsTable(FamilyDatabase& db, db::Query& query, const QString& path) {
    ui::Interaction& user = ui::interaction();
    const QString target = sameFilePath(path);
    bool open = false;
    // Copying over a table the program has open would replace a file in use. The resolved paths
    // are compared, so another way of writing the same path is caught as well.
    for (db::Table* t : {db.ATab, db.ETab, db.LTab, db.MedTab, db.KekTab, db.VbTab, db.PatenTab, db.CTab, db.CPTab}) {
        if (t && t->isActive() && sameFilePath(t->filePath()) == target)
            open = true;
    }
    if (open || IsSystemTableName(path)) {
        user.showMessage(2, QStringLiteral("Tabelle ungeeignet"));
        return false;
    }
    if (QFileInfo::exists(path) &&
        !user.askYesNo(QStringLiteral("Die Datei ") + path + QStringLiteral(" existiert bereits.\r\n\r\nSoll sie ersetzt werden?"),
                       ui::QuestionKind::Warning))
        return false;
    try {
        const db::BatchMoveResult r = db::batchMove(query, path, db::BatchMode::Copy);
        // batchMove can return with rows left out and no exception; that counts as a failure here,
        // and the user sees how many rows were affected.
        if (r.notStored() > 0) {
            user.showMessage(3, QStringLiteral("SQL-Kopie-Fehler") + QStringLiteral("\r\n\r\n") +
                                    QString::number(r.notStored()) + QStringLiteral(" von ") + QString::number(r.read) +
                                    QStringLiteral(" Sätzen nicht übernommen") + QStringLiteral("\r\n") +
                                    r.messages.join(QStringLiteral("\r\n")));
            return false;
        }
    } catch (const db::DbError& e) {
        user.showMessage(3, QStringLiteral("SQL-Kopie-Fehler") + QStringLiteral("\r\n\r\n") + e.message());
        return false;
    }
    user.showMessage(0, QStringLiteral("Fertig!"));
    return true;
}

}  // namespace familydb
