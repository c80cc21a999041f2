/*
 * Collects surname, place, occupation and generation for the persons of a report's work table,
 * folds related rows and writes the result as an RTF table. WriteNameProfessionList drives it: it
 * reads the persons into memory, has FillNameProfessionRows build the rows and
 * MergeNameProfessionRows fold them, then puts them into a temporary table for the table writer.
 * Kekule numbers are carried negated, so an ascending sort puts the most distant ancestor first.
 * Whether such numbers are in use decides both the way of merging and the final order.
 */
#include "lists/appendices.h"

#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/registers.h"
#include "reports/output/reportoutput.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <exception>

namespace lists {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// Reads the current ATab record, so the caller must have moved to the person. The death place is
// preferred to the birth place.
QString fallbackPlace(familydb::FamilyDatabase& db) {
    const QString death = text(db.ATab, f::SterOrt).trimmed();
    if (!death.isEmpty()) return death + QStringLiteral(" (?)");
    const QString birth = text(db.ATab, f::GebOrt).trimmed();
    if (!birth.isEmpty()) return birth + QStringLiteral(" (?)");
    return QStringLiteral("unbekannt");
}

// With negated numbers, ancestor 8 (-8) sorts before its child 4 (-4), the order the male line
// merge depends on.
bool byNameKek(const NameProfessionRow& a, const NameProfessionRow& b) {
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.kek < b.kek;
}

// The lower and upper bound of a range text ("3", " 3 - 5").
std::pair<int, int> rangeOf(const QString& gen) {
    // Generations below 0 never become rows, so a dash can only be the separator between two
    // bounds.
    const qsizetype dash = gen.indexOf(u'-');
    if (dash < 0) {
        const int g = gen.trimmed().toInt();
        return {g, g};
    }
    return {gen.left(dash).trimmed().toInt(), gen.mid(dash + 1).trimmed().toInt()};
}

// The lower bound is padded to two characters because ranges are later sorted as text: " 9 - 11"
// then comes before "10".
QString rangeText(int lower, int upper) {
    const QString low = (lower >= 0 && lower < 10 ? QStringLiteral(" ") : QString()) + QString::number(lower);
    return lower == upper ? low : low + QStringLiteral(" - ") + QString::number(upper);
}

}  // namespace

// Makes one pass over the persons, reading ATab for the name and LTab for the life phases. Hidden
// persons and negative generations are skipped, and the last person not hidden decides withKekule.
QList<NameProfessionRow> FillNameProfessionRows(familydb::FamilyDatabase& db, const QList<ListedPerson>& persons,
                                                bool* withKekule) {
    QList<NameProfessionRow> rows;
    QSet<double> keks;
    double running = 0;
    bool kekule = false;
    db::Table* l = db.LTab;
    // Lifts the range on LTab if an error leaves the loop between setRange and cancelRange.
    auto lifted = qScopeGuard([l] {
        if (familydb::rows::usable(l)) l->cancelRange();
    });
    for (const ListedPerson& p : persons) {
        if (!db.GoToValPN(p.pn)) continue;
        kekule = p.kek > 0;
        const int generation = kekule ? int(db.Gen(p.kek)) : p.gen;
        if (generation < 0) continue;
        const QString name = text(db.ATab, f::FName).trimmed();
        const bool man = text(db.ATab, f::Geschl).startsWith(u'm', Qt::CaseInsensitive);
        const QString fallback = fallbackPlace(db);
        struct Phase {
            QString occupation, place;
            bool preferred;
        };
        QList<Phase> phases;
        if (familydb::rows::usable(l)) {
            l->setIndexName(QString());
            // Equal bounds limit the table to this person's life phases.
            l->setRange({p.pn}, {p.pn});
            for (l->first(); !l->eof(); l->next())
                phases.append({text(l, f::Lebensph).trimmed(), text(l, f::Ort).trimmed(),
                               text(l, f::Vorzug).trimmed().toUpper() == QLatin1String("X")});
            l->cancelRange();
        }
        const auto add = [&](const QString& place, const QString& occupation) {
            // Numbered persons get negative keys and the others a positive running count, so the
            // two kinds cannot collide. The count only moves on for persons without a number.
            NameProfessionRow r{name, kekule ? -p.kek : ++running, place, occupation, QString::number(generation)};
            // The table holds one row per number: a second row under the same number is dropped.
            if (keks.contains(r.kek)) return;
            // All phases of a numbered person share one key, so only the first preferred phase
            // gives a row; a person without a number gets one row per preferred phase.
            keks.insert(r.kek);
            rows.append(r);
        };
        // Covers a man with no phase or with a single one that is not preferred. With two or more
        // phases and none preferred he gets no row, and neither does a woman without a preferred
        // phase.
        if (man && (phases.isEmpty() || (phases.size() == 1 && !phases.first().preferred))) {
            add(fallback, QString());
            continue;
        }
        for (const Phase& ph : phases)
            if (ph.preferred) add(ph.place.isEmpty() ? fallback : ph.place, ph.occupation);
    }
    if (withKekule) *withKekule = kekule;
    return rows;
}

// Sorting brings rows that belong together next to each other, and folding then removes the later
// row while i stays put, so the next row is compared with the grown one.
void MergeNameProfessionRows(QList<NameProfessionRow>& rows, bool withKekule,
                             const std::function<int(double)>& generationOf) {
    if (withKekule) {
        // The first pass only separates the male lines of a surname by starring names; the second
        // sorts again, which groups the starred rows, and folds neighbours in a line that share
        // place and occupation.
        for (int pass = 1; pass <= 2; ++pass) {
            std::stable_sort(rows.begin(), rows.end(), byNameKek);
            QString name = QStringLiteral("$$$"), placeOcc = QStringLiteral("%%%");
            double p = 0;
            // Becomes a valid index once the first row opens its group, which happens because its
            // name differs from the start value above.
            qsizetype previous = -1;
            for (qsizetype i = 0; i < rows.size();) {
                NameProfessionRow& r = rows[i];
                // The separator keeps place and occupation apart, so "AB" with "C" does not equal
                // "A" with "BC".
                const QString po = r.place + u'\x1f' + r.occupation;
                if (r.name != name) {
                    name = r.name;
                    placeOcc = po;
                    p = r.kek;
                    previous = i++;
                    continue;
                }
                // A child's number is half its parent's, rounded down. On negated numbers that
                // needs trunc: -9 / 2 is -4.5 and must give -4, where floor would give -5.
                p = std::trunc(p / 2);
                if (r.kek != p) {
                    // Another male line of the same surname: a group of its own.
                    if (pass == 1) r.name += u'*';
                    // Undoes the halving so the next row is tested against the same expected
                    // number. After -8, a row -5 is not the expected -4; p returns to -8 and a
                    // following -4 still matches.
                    p *= 2;
                    ++i;
                    continue;
                }
                // The first pass never folds, and in the second a new place or occupation starts a
                // new range.
                if (pass == 1 || po != placeOcc) {
                    placeOcc = po;
                    previous = i++;
                    continue;
                }
                const QString a = QString::number(generationOf(-r.kek));
                QString b = rows[previous].gen;
                // Keeps only the oldest generation of the range so far: "5" meets 4 and becomes "5
                // - 4", then meets 3 and becomes "5 - 3".
                b = b.left(b.indexOf(u'-') < 0 ? b.size() : b.indexOf(u'-')).trimmed();
                if (b != a) b += QStringLiteral(" - ") + a;
                rows[previous].gen = b;
                rows.removeAt(i);
            }
        }
        std::stable_sort(rows.begin(), rows.end(), byNameKek);
        return;
    }
    const auto byNamePlaceOcc = [](const NameProfessionRow& a, const NameProfessionRow& b) {
        if (int c = a.name.compare(b.name, Qt::CaseInsensitive)) return c < 0;
        if (int c = a.place.compare(b.place, Qt::CaseInsensitive)) return c < 0;
        return a.occupation.compare(b.occupation, Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(rows.begin(), rows.end(), byNamePlaceOcc);
    const auto same = [](const NameProfessionRow& a, const NameProfessionRow& b) {
        return a.name == b.name && a.place == b.place && a.occupation == b.occupation;
    };
    // Drops neighbouring rows that are equal in all four texts before ranges are formed.
    for (qsizetype i = 1; i < rows.size();)
        if (same(rows[i], rows[i - 1]) && rows[i].gen == rows[i - 1].gen) rows.removeAt(i);
        else ++i;
    for (qsizetype i = 0; i < rows.size();) {
        if (i == 0 || !same(rows[i], rows[i - 1])) {
            // Padding lets the text sort at the end put " 9" before "10".
            rows[i].gen = rows[i].gen.rightJustified(2, u' ');
            ++i;
            continue;
        }
        // Widens the row before by this one's generation. Generations 4, 3 and 6 give " 4", then "
        // 3 - 4", then " 3 - 6".
        auto [lower, upper] = rangeOf(rows[i - 1].gen);
        const int g = rows[i].gen.trimmed().toInt();
        if (g > upper) upper = g;
        if (g < lower) lower = g;
        rows[i - 1].gen = rangeText(lower, upper);
        rows.removeAt(i);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const NameProfessionRow& a, const NameProfessionRow& b) {
        if (int c = a.name.compare(b.name, Qt::CaseInsensitive)) return c < 0;
        return a.gen < b.gen;
    });
}

// Does nothing without a filled work table and an open report. The person shown is put back and
// the temporary table deleted on every way out after the guard is set.
void WriteNameProfessionList(familydb::FamilyDatabase& db, reports::ReportOutput& report,
                             reports::ListAppendices& appendices, const std::function<double(int)>& kekuleOf) {
    db::Table* stab = appendices.work().workTable();
    if (!familydb::rows::usable(stab) || stab->isEmpty() || !report.isOpen()) return;
    if (report.statusText) report.statusText(QStringLiteral("NamenBerufeListe wird erstellt"));
    familydb::FrozenDisplaysGuard frozen(db);
    const int shownPN = db.state().CurrentPN;
    const QString path = QDir(db.state().DatabaseDir).filePath(OrtBerufeTableName);
    db::Table table;
    // Declared after the table and the frozen displays, so it runs while both still exist. The
    // table is closed before its file and the SQLite side files are removed.
    auto cleanUp = qScopeGuard([&] {
        try {
            table.close();
        } catch (const std::exception&) {
            // The table goes anyway.
        }
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QString::fromLatin1(suffix));
        if (shownPN > 0) db.GoToPN(shownPN);
        if (report.statusText) report.statusText(QString());
    });
    QList<ListedPerson> persons;
    stab->setIndexName(QString());
    for (stab->first(); !stab->eof(); stab->next()) {
        // A work table without a Kek or Gen field counts as having 0 there.
        ListedPerson p{number(stab, f::PN), stab->hasField(f::Kek) ? stab->fieldByName(f::Kek).asFloat() : 0,
                       stab->hasField(f::Gen) ? number(stab, f::Gen) : 0};
        if (p.kek <= 0 && kekuleOf) p.kek = kekuleOf(p.pn);
        // A negative number from the row or from kekuleOf is treated as no number.
        if (p.kek < 0) p.kek = 0;
        persons << p;
    }
    bool withKekule = false;
    QList<NameProfessionRow> rows = FillNameProfessionRows(db, persons, &withKekule);
    MergeNameProfessionRows(rows, withKekule, [&db](double k) { return int(db.Gen(k)); });
    // Leaves before the table is created, so an empty result adds no heading or page to the
    // report.
    if (rows.isEmpty()) return;

    table.setTableName(path);
    db::TableDef def;
    def.add(f::Kek, db::FieldType::Number)
        .add(QStringLiteral("Name"), db::FieldType::Alpha, 40, true)
        .add(f::Ort, db::FieldType::Alpha, 40, true)
        .add(QStringLiteral("Beruf"), db::FieldType::Alpha, 50)
        .add(QStringLiteral("Gen"), db::FieldType::Alpha, 12);
    // The unique key on Kek is why FillNameProfessionRows lets each number through only once.
    def.addIndex(QStringLiteral("PrimaryIndex"), f::Kek, db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("NamKekInx"), QStringLiteral("Name;Kek"));
    def.addIndex(QStringLiteral("NamOrtBerInx"), QStringLiteral("Name;Ort;Beruf"));
    def.addIndex(QStringLiteral("NamGenInx"), QStringLiteral("Name;Gen"));
    table.setDefinitionForCreate(def);
    table.createTable();
    table.open();
    for (const NameProfessionRow& r : rows) {
        table.append();
        table.setValue(f::Kek, r.kek);
        table.setValue(QStringLiteral("Name"), r.name);
        table.setValue(f::Ort, r.place);
        table.setValue(QStringLiteral("Beruf"), r.occupation);
        table.setValue(QStringLiteral("Gen"), r.gen);
        table.post();
    }
    // The order the merge left: by name and Kekule number along the male lines, else by name
    // and generation.
    table.setIndexName(withKekule ? QStringLiteral("NamKekInx") : QStringLiteral("NamGenInx"));
    // Only an appendix that follows another one starts with a page break; the flag set next tells
    // later appendices that one has been written.
    if (report.AppendixStarted) report.write(QStringLiteral("\r\n\\par \\page\\pard"));
    report.AppendixStarted = true;
    reports::WriteRtfTable(report, table,
                           {QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Beruf"), QStringLiteral("Gen")},
                           QStringLiteral("Namen-zu-Orte/Berufe-Liste"), 0, 0);
}

}  // namespace lists
