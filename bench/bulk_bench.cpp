// bulk_bench [--repeat R] [--persons N]
//
// The bulk services of "Dienste" on a generated database of N persons (default 100,000),
// each run in one transaction, beside plain SQLite statements doing the same work:
//   renumber   union ordinals of every person | raw: SELECT of Ahnen.db and Ehen.db, the
//              same ordinals, one prepared UPDATE per changed union
//   namecase   family names to capitals | raw: SELECT of the names, one UPDATE per row
//   replace    a man with many children replaced by another man in every table | raw: the
//              UPDATE statements per table, life phases and media with their Folge moved
//   delete     a block of 10,000 persons listed in a table | raw: one DELETE per PN
//   gaps       the PN gaps after that deletion | raw: SELECT PN ORDER BY PN
// Each runs R times (default 3) on a fresh copy; the best time counts.

#include "benchuser.h"
#include "common/namecase.h"
#include "familydb/bulkservices.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/tablemaintenance.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/rawsqlite.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <vector>
#include "benchprogram.h"

namespace bench_bulk_bench {

namespace {

namespace raw = benchgen::raw;
namespace tables = familydb::tables;

// Answers every question with Yes and shows nothing.
struct YesUser : BenchUser {
    // The base class already answers Yes and shows nothing, so a run never waits for a person;
    // printing stays off and messages are only counted.
    YesUser() : BenchUser(true) {}
};

// Needs at least one value, because dereferencing the minimum of an empty vector is undefined. The
// lower limit of 1 on the repeat count guarantees that.
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Empties the target first, since QFile::copy does not overwrite an existing file and would leave
// the previous round's changed tables in place. Both paths must end with a slash because file
// names are simply appended; subfolders are not copied.
void copyFolder(const QString& from, const QString& to) {
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QFile::copy(from + f, to + f);
}

// Reads the timer without stopping it, so the caller has to start or restart it before each
// measured step.
double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, which is needed because the UTF-8
// buffer is gone when this function returns, before the statement is stepped.
void bindText(raw::Statement& s, int pos, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s.handle(), pos, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------- raw sides

double rawRenumber(const QString& folder) {
    QElapsedTimer t;
    t.start();
    // Each pair holds a PN and whether the person is a man, which later decides between the two
    // index maps and between ENrM and ENrF.
    QList<QPair<int, bool>> persons;
    {
        raw::Connection c(folder + tables::Ahnen, true);
        raw::Statement s(c.handle(), QStringLiteral("SELECT PN, Geschl FROM data ORDER BY PN"));
        while (s.step())
            persons.append({sqlite3_column_int(s.handle(), 0), raw::columnText(s.handle(), 1).trimmed() == "m"});
    }
    raw::Connection c(folder + tables::Ehen, false);
    struct Row {
        familydb::UnionForOrdinal u;
        int pnm, pnf, enrM, enrF;
    };
    // The unions are held once in this list; the two maps store positions in it, so a union is
    // found from the man's side and from the woman's without a query per person.
    QList<Row> rows;
    QHash<int, QList<int>> byMan, byWoman;
    {
        raw::Statement s(c.handle(), QStringLiteral("SELECT EN, PNM, PNF, ENrM, ENrF, A, V, Datum FROM data"));
        while (s.step()) {
            Row r;
            r.u.en = sqlite3_column_int(s.handle(), 0);
            r.pnm = sqlite3_column_int(s.handle(), 1);
            r.pnf = sqlite3_column_int(s.handle(), 2);
            r.enrM = sqlite3_column_int(s.handle(), 3);
            r.enrF = sqlite3_column_int(s.handle(), 4);
            const QString a = raw::columnText(s.handle(), 5).trimmed();
            const QString v = raw::columnText(s.handle(), 6).trimmed();
            // An empty column becomes a blank, because taking the first character of an empty
            // string is not allowed.
            r.u.kind = a.isEmpty() ? QLatin1Char(' ') : a.at(0);
            r.u.mark = v.isEmpty() ? QLatin1Char(' ') : v.at(0);
            r.u.date = raw::columnText(s.handle(), 7);
            // The current size is the position this row is about to get, so both maps must be
            // filled before the row is appended.
            byMan[r.pnm].append(rows.size());
            byWoman[r.pnf].append(rows.size());
            rows.append(r);
        }
    }
    // One transaction around all updates means one commit at the end instead of one for each
    // changed union.
    c.exec(QStringLiteral("BEGIN"));
    raw::Statement m(c.handle(), QStringLiteral("UPDATE data SET ENrM = ? WHERE EN = ?"));
    raw::Statement w(c.handle(), QStringLiteral("UPDATE data SET ENrF = ? WHERE EN = ?"));
    for (const auto& [pn, man] : persons) {
        // The lookup returns a value, kept alive by the const reference until the end of the loop
        // body. A person without unions gets an empty list and is skipped.
        const QList<int>& own = man ? byMan.value(pn) : byWoman.value(pn);
        if (own.isEmpty())
            continue;
        QList<familydb::UnionForOrdinal> unions;
        for (int i : own) {
            familydb::UnionForOrdinal u = rows[i].u;
            // The partner is whichever side of the union is not this person, so the same row gives
            // a different partner when the other spouse's turn comes.
            u.partner = rows[i].pnm == pn ? rows[i].pnf : rows[i].pnm;
            unions.append(u);
        }
        // The result runs parallel to the person's own list: entry k is the ordinal of the union
        // at position own[k].
        const QList<int> ordinals = familydb::UnionOrdinals(unions);
        for (int k = 0; k < own.size(); ++k) {
            const Row& r = rows[own[k]];
            if ((man ? r.enrM : r.enrF) == ordinals[k])
                continue;
            raw::Statement& u = man ? m : w;
            u.bindInt(1, ordinals[k]);
            u.bindInt(2, r.u.en);
            u.step();
            // A stepped statement must be reset before SQLite accepts new bindings, so leaving
            // this out would break the next update.
            u.reset();
        }
    }
    c.exec(QStringLiteral("COMMIT"));
    return ms(t);
}

double rawNameCase(const QString& folder) {
    QElapsedTimer t;
    t.start();
    raw::Connection c(folder + tables::Ahnen, false);
    // Changes are collected first and written after the SELECT has ended, so the table is not
    // modified while it is being read. A row enters the list when either name differs, and then
    // both columns are written.
    QList<std::tuple<qint64, QString, QString>> changes;
    {
        raw::Statement s(c.handle(), QStringLiteral("SELECT rowid, FName, FName2 FROM data"));
        while (s.step()) {
            const QString a = raw::columnText(s.handle(), 1), b = raw::columnText(s.handle(), 2);
            const QString ua = UpperCaseName(a), ub = UpperCaseName(b);
            if (ua != a || ub != b)
                changes.append({sqlite3_column_int64(s.handle(), 0), ua, ub});
        }
    }
    c.exec(QStringLiteral("BEGIN"));
    raw::Statement u(c.handle(), QStringLiteral("UPDATE data SET FName = ?, FName2 = ? WHERE rowid = ?"));
    for (const auto& [rowid, a, b] : changes) {
        bindText(u, 1, a);
        bindText(u, 2, b);
        u.bindInt(3, rowid);
        u.step();
        u.reset();
    }
    c.exec(QStringLiteral("COMMIT"));
    return ms(t);
}

// The column name goes into the SQL text because a placeholder can stand only for a value, not for
// a column. Every call opens its own connection and commits by itself.
void rawUpdate(const QString& path, const QString& field, int oldPN, int newPN) {
    raw::Connection c(path, false);
    c.exec(QStringLiteral("BEGIN"));
    raw::Statement u(c.handle(), QStringLiteral("UPDATE data SET \"%1\" = ? WHERE \"%1\" = ?").arg(field));
    u.bindInt(1, newPN);
    u.bindInt(2, oldPN);
    u.step();
    c.exec(QStringLiteral("COMMIT"));
}

// Moves the rows of one person to another without giving two rows of the target the same Folge. A
// free number is kept, a taken one is raised to the next free one. If the target holds 1 and 2 and
// the moving rows have 1 and 2, the first goes to 3 and the second, finding 2 and 3 taken, to 4.
void rawSequenced(const QString& path, int oldPN, int newPN) {
    raw::Connection c(path, false);
    c.exec(QStringLiteral("BEGIN"));
    QSet<int> taken;
    QList<QPair<qint64, int>> moving;
    {
        raw::Statement s(c.handle(), QStringLiteral("SELECT rowid, PN, Folge FROM data WHERE PN = ? OR PN = ?"));
        s.bindInt(1, oldPN);
        s.bindInt(2, newPN);
        while (s.step()) {
            if (sqlite3_column_int(s.handle(), 1) == newPN)
                taken.insert(sqlite3_column_int(s.handle(), 2));
            else
                moving.append({sqlite3_column_int64(s.handle(), 0), sqlite3_column_int(s.handle(), 2)});
        }
    }
    raw::Statement u(c.handle(), QStringLiteral("UPDATE data SET PN = ?, Folge = ? WHERE rowid = ?"));
    // The pair is copied, so raising folge here leaves the collected list unchanged.
    for (auto [rowid, folge] : moving) {
        while (taken.contains(folge))
            ++folge;
        // The number just given must count as taken at once, or a later moving row could receive
        // it too.
        taken.insert(folge);
        u.bindInt(1, newPN);
        u.bindInt(2, folge);
        u.bindInt(3, rowid);
        u.step();
        u.reset();
    }
    c.exec(QStringLiteral("COMMIT"));
}

double rawReplace(const QString& folder, int oldPN, int newPN) {
    QElapsedTimer t;
    t.start();
    // Only the father and husband columns are rewritten here, since the person replaced is always
    // chosen from the fathers.
    rawUpdate(folder + tables::Ahnen, QStringLiteral("Vater"), oldPN, newPN);
    rawUpdate(folder + tables::Ehen, QStringLiteral("PNM"), oldPN, newPN);
    rawSequenced(folder + tables::LebPhasen, oldPN, newPN);
    rawSequenced(folder + tables::Medien, oldPN, newPN);
    rawUpdate(folder + tables::Verbund, QStringLiteral("PN"), oldPN, newPN);
    rawUpdate(folder + tables::Verbund, QStringLiteral("PNV"), oldPN, newPN);
    rawUpdate(folder + tables::Kekule, QStringLiteral("PN"), oldPN, newPN);
    return ms(t);
}

// Removes rows from Ahnen.db only, which is also the one table the raw gap search reads
// afterwards.
double rawDelete(const QString& folder, const QList<int>& pns) {
    QElapsedTimer t;
    t.start();
    raw::Connection c(folder + tables::Ahnen, false);
    c.exec(QStringLiteral("BEGIN"));
    raw::Statement d(c.handle(), QStringLiteral("DELETE FROM data WHERE PN = ?"));
    for (int pn : pns) {
        d.bindInt(1, pn);
        d.step();
        d.reset();
    }
    c.exec(QStringLiteral("COMMIT"));
    return ms(t);
}

// Compares each PN with its predecessor plus one and writes one line per gap, however wide. If 6
// follows 4, the line is "Soll=5  Ist=6". The first row is compared with 1, so a table starting at
// 3 gives "Soll=1  Ist=3". Numbers missing after the last PN produce no line.
double rawGaps(const QString& folder, int* count) {
    QElapsedTimer t;
    t.start();
    raw::Connection c(folder + tables::Ahnen, true);
    raw::Statement s(c.handle(), QStringLiteral("SELECT PN FROM data ORDER BY PN"));
    QStringList lines;
    qint64 previous = 0;
    bool first = true;
    while (s.step()) {
        const qint64 pn = sqlite3_column_int64(s.handle(), 0);
        if (first ? pn > 1 : pn > previous + 1)
            lines << QStringLiteral("Soll=%1  Ist=%2").arg(first ? 1 : previous + 1).arg(pn);
        first = false;
        previous = pn;
    }
    *count = int(lines.size());
    return ms(t);
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    YesUser user;
    ui::setInteraction(&user);
    int repeat = 3, persons = 100000;
    const QStringList args = app.arguments();
    // The bound leaves out the last argument, so an option without a value is ignored. Text that
    // is not a number converts to 0 and is then raised to the lower limit.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
        if (args[i] == QStringLiteral("--persons"))
            persons = std::max(100, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base/"));
    QDir().mkpath(base);
    const benchgen::FamilyData data = benchgen::generateFamily(persons, 7);
    benchgen::writeFamilyDatabase(base, data, benchgen::WriteMode::RawSqlite);
    {
        // Every ordinal blank, so both sides write every union.
        raw::Connection c(base + tables::Ehen, false);
        // The connection closes at the end of this block, before the first round copies the files.
        c.exec(QStringLiteral("UPDATE data SET ENrM = 0, ENrF = 0"));
    }
    // The man with the most children, replaced by the man with the second most.
    std::map<int, int> children;
    for (const benchgen::Person& p : data.persons)
        if (p.vater > 0)
            ++children[p.vater];
    std::vector<std::pair<int, int>> fathers(children.begin(), children.end());
    // Men with equally many children may come out in either order, but the sort runs once, so both
    // sides and all rounds use the same pair. At least two fathers must exist, otherwise at(1)
    // throws.
    std::sort(fathers.begin(), fathers.end(), [](auto a, auto b) { return a.second > b.second; });
    const int oldPN = fathers.at(0).first, newPN = fathers.at(1).first;
    // Every tenth person into the deletion list.
    QList<int> doomed;
    // Gives 5, 15, 25 and so on. With 100,000 persons the last is 99,995 and the list has exactly
    // 10,000 entries; with fewer persons it is shorter, about a tenth of them.
    for (int pn = 5; pn <= persons && doomed.size() < 10000; pn += 10)
        doomed << pn;
    const QString listPath = dir.filePath(QStringLiteral("Loesch.db"));
    {
        db::TableDef def;
        def.add(familydb::fields::PN, db::FieldType::Integer);
        db::Table list;
        list.setTableName(listPath);
        list.setDefinitionForCreate(def);
        list.createTable();
        list.open();
        db::TransactionGuard t{&list};
        for (int pn : doomed) {
            list.append();
            list.setValue(familydb::fields::PN, pn);
            list.post();
        }
        t.commit();
    }

    std::vector<double> renumber, rawRenumbers, names, rawNames, replace, rawReplaces, del, rawDel, gaps, rawGapsT;
    int changed = 0, gapCount = 0, rawGapCount = 0, deleted = 0;
    // Within a round the five services work on the same copy one after another, so each sees what
    // the earlier ones changed. The gap search depends on the deletion before it; the raw side
    // keeps the same order to face the same data.
    for (int r = 0; r < repeat; ++r) {
        const QString run = dir.filePath(QStringLiteral("run/"));
        copyFolder(base, run);
        familydb::OptionValues options;
        FamilyDatabase database;
        // The folders, the Kekule table name and the options are set before opening the database,
        // and opening lies outside the measured time.
        database.state().DatabaseDir = run;
        database.state().LookupDir = run;
        database.state().KekTableName = tables::Kekule;
        database.setOptions(&options);
        QString failures;
        if (!database.OpenDBank(failures)) {
            std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
            return 1;
        }
        QElapsedTimer t;
        t.start();
        changed = familydb::RenumberMarriages(database, 1);
        renumber.push_back(ms(t));
        t.restart();
        familydb::ChangeNameCase(database, 0, {});
        names.push_back(ms(t));
        familydb::ReplaceState state;
        state.person1PN = oldPN;
        state.person1Sex = QLatin1Char('m');
        state.person2PN = newPN;
        state.person2Sex = QLatin1Char('m');
        state.confirmed = true;
        t.restart();
        familydb::ReplacePerson(database, state, 0);
        replace.push_back(ms(t));
        t.restart();
        deleted = familydb::DeletePersonBlock(database, listPath).deleted;
        del.push_back(ms(t));
        t.restart();
        gapCount = int(familydb::PNGapLines(database).size());
        gaps.push_back(ms(t));
        // Closed outside the timing, and before the next round deletes and refills this folder.
        database.CloseDBank();
        database.RemoveWorkTables();

        const QString rawRun = dir.filePath(QStringLiteral("raw/"));
        // The raw side starts from the untouched base rather than from the service's result,
        // otherwise its renumbering would find little left to write.
        copyFolder(base, rawRun);
        rawRenumbers.push_back(rawRenumber(rawRun));
        rawNames.push_back(rawNameCase(rawRun));
        rawReplaces.push_back(rawReplace(rawRun, oldPN, newPN));
        rawDel.push_back(rawDelete(rawRun, doomed));
        rawGapsT.push_back(rawGaps(rawRun, &rawGapCount));
    }
    // The ratio divides the best service time by the best raw time: 300 ms against 100 ms prints
    // 3.0, and a value below 1 means the service was faster.
    const auto line = [](const char* what, const std::vector<double>& ours, const std::vector<double>& raws, const QString& note) {
        std::printf("%-9s %.1f ms, raw %.1f ms, ratio %.1f%s\n", what, best(ours), best(raws), best(ours) / best(raws),
                    qPrintable(note));
    };
    std::printf("%d persons, %d unions\n", persons, int(data.unions.size()));
    line("renumber", renumber, rawRenumbers, QStringLiteral("; %1 ordinals written").arg(changed));
    line("namecase", names, rawNames, QString());
    line("replace", replace, rawReplaces, QStringLiteral("; PN %1 by PN %2 (%3 children)").arg(oldPN).arg(newPN).arg(fathers[0].second));
    line("delete", del, rawDel, QStringLiteral("; %1 persons deleted, database reopened").arg(deleted));
    // Printing both gap counts side by side shows whether the service and the plain SELECT found
    // the same number of gaps; the counts come from the last round.
    line("gaps", gaps, rawGapsT, QStringLiteral("; %1 gap lines (raw %2)").arg(gapCount).arg(rawGapCount));
    return 0;
}

}  // namespace bench_bulk_bench

VORLIND_BENCH_PROGRAM(bulk_bench, bench_bulk_bench::benchMain)
