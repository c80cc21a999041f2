// places_bench [--repeat R] [--persons N]
//
// The places subsystem on tables of realistic size, each beside plain SQLite doing the
// same reads and writes:
//   register  50,000 place strings registered against an Orte.db of 20,000 rows and a
//             reload table of 100,000 rows (a run in one transaction, as an importer runs
//             it); per call | raw: one prepared SELECT on Orte.db by name and addition,
//             one on the reload table by name, one INSERT for a new place
//   grid      the places grid over 20,000 places: the window's table opened, the grid
//             filled and paged from top to bottom, each page painted | raw: every row
//             read with SELECT into a plain Qt table view, paged and painted the same way
//   unused    the unused-places report over a generated database of N persons (default
//             100,000) and an Orte.db of its places | raw: SELECT of the seven place fields,
//             each cut at its first separator, the names in a hash set, then a walk of
//             Orte.db
// Each runs R times (default 3); the best time counts.

#include "benchuser.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/schema.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/germanwords.h"
#include "lib/rawsqlite.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/placesmaintenance.h"
#include "places/placestring.h"
#include "places/reloadsearch.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/dbgrid.h"

#include <QStandardItemModel>
#include <QTableView>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>
#include "benchprogram.h"

namespace bench_places_bench {

namespace {

namespace raw = benchgen::raw;
namespace f = fields::orte;

struct SilentUser : BenchUser {
    SilentUser() : BenchUser(false) {}
};

// Takes the smallest time, since other load on the machine can only lengthen a run. The vector
// must not be empty, or the end iterator would be dereferenced; benchMain ensures this with a
// repeat count of at least 1.
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Pads the number to six digits, so orteName(42) gives Ort000042 and text order equals number
// order. The prefixes of the two functions differ, so no name of one table turns up in the other.
QString orteName(int i) { return QStringLiteral("Ort%1").arg(i, 6, 10, QLatin1Char('0')); }
QString reloadName(int i) { return QStringLiteral("Platz%1").arg(i, 6, 10, QLatin1Char('0')); }

// Orte.db with `rows` places (every tenth with an addition) and a reload table with
// `reloadRows` places (every fifth name twice).
void makeTables(const QString& folder, int rows, int reloadRows) {
    db::Table orte;
    orte.setDatabaseName(folder);
    orte.setTableName(familydb::tables::Orte);
    orte.setDefinitionForCreate(familydb::orteDef());
    orte.createTable();
    orte.open();
    {
        // One transaction spans all rows, and the block ends the guard before the table is closed.
        db::TransactionGuard t{&orte};
        for (int i = 0; i < rows; ++i) {
            orte.append();
            orte.setValue(f::Ort, orteName(i));
            // Rows 0, 10, 20 and so on carry the addition Kreis; the rest leave the field unset. A
            // string that names such a row without its addition is therefore no exact match for
            // it.
            if (i % 10 == 0)
                orte.setValue(f::Zusatz, QStringLiteral("Kreis"));
            orte.setValue(f::PLZ, QString::number(10000 + i));
            orte.setValue(f::Nat, QStringLiteral("D"));
            orte.post();
        }
        t.commit();
    }
    orte.close();
    db::Table reload;
    reload.setDatabaseName(folder);
    reload.setTableName(QStringLiteral("Deutschland.db"));
    reload.setDefinitionForCreate(places::ReloadPlacesWithIdsDef());
    reload.createTable();
    reload.open();
    // Declared after reload, so the guard is destroyed before the table it points to.
    db::TransactionGuard t{&reload};
    for (int i = 0; i < reloadRows; ++i) {
        reload.append();
        // A row with remainder 1 takes the name of the row before it: rows 5 and 6 are both
        // Platz000005, told apart by the addition Nord, and Platz000006 does not exist.
        // placeStrings relies on this pattern of five.
        reload.setValue(f::Ort, reloadName(i - (i % 5 == 1 ? 1 : 0)));
        reload.setValue(f::Zusatz, i % 5 == 1 ? QStringLiteral("Nord") : QString());
        // The remainder keeps the postcode at five digits, from 20000 to 89999; row 70000 starts
        // again at 20000.
        reload.setValue(f::PLZ, QString::number(20000 + i % 70000));
        reload.setValue(f::Terr, QStringLiteral("BY"));
        reload.setValue(f::Nat, QStringLiteral("D"));
        reload.post();
    }
    t.commit();
}

// The place strings of a run: known places, places the reload table knows once or twice,
// unknown places, with postcodes, additions, markers and suffixes.
QStringList placeStrings(int n, int orteRows, int reloadRows) {
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Of every ten strings, four name a row of Orte.db, three a reload name with one row, one
        // a reload name with two rows, and two a name in neither table. For 50,000 strings that
        // makes 20,000, 15,000, 5,000 and 10,000.
        switch (i % 10) {
        case 0: case 1: case 2: case 3:
            // The factor 7 spreads the names over the table, and every third index gets a #
            // suffix: i = 3 gives "Ort000021 #3". After orteRows strings the same names come round
            // again, so a place added earlier is met a second time.
            out << orteName((i * 7) % orteRows) + (i % 3 == 0 ? QStringLiteral(" #%1").arg(i) : QString());
            break;
        case 4: case 5: case 6:
            // Rounding down to a multiple of 5 and adding 2 always hits a name with a single row.
            // For i = 14, 182 becomes 180 and then 182, giving "D 20014 Platz000182". The postcode
            // comes from i, not from the row, which holds 20182.
            out << QStringLiteral("D %1 ").arg(20000 + i % 70000) + reloadName(((i * 13) % reloadRows) / 5 * 5 + 2);
            break;
        case 7:
            // A multiple of 5 is a name with two rows: i = 7 gives 77, rounded to 75, and rows 75
            // and 76 both bear Platz000075.
            out << reloadName(((i * 11) % reloadRows) / 5 * 5) + QStringLiteral(" (?)");
            break;
        default:
            // The index makes each of these names unique, so none can be found from an earlier
            // string.
            out << QStringLiteral("Unbekannt%1, Land").arg(i);
            break;
        }
    }
    return out;
}

// Gives a run its own copy of the tables. Registering adds rows, so a second run on the same files
// would find the places already known and do less work. The folder stays behind when the object
// goes; the temporary directory of benchMain removes it.
struct Copy {
    QString folder;
    explicit Copy(const QString& from, const QString& to) : folder(to) {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList({QStringLiteral("*.db")}, QDir::Files)) {
            // QFile::copy does not overwrite an existing file, and each round uses the same target
            // folder. Without the removal, later rounds would work on the tables of the first.
            QFile::remove(QDir(to).filePath(name));
            QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
        }
    }
};

// Registers all strings through PlaceRegistry and returns milliseconds. The tables are opened and
// their rules installed before the clock starts, so the time covers building the registry, the
// calls and the commit.
double registerRun(const QString& folder, const QStringList& strings, int* added) {
    db::Table orte, reload;
    orte.setDatabaseName(folder);
    orte.setTableName(familydb::tables::Orte);
    orte.open();
    reload.setDatabaseName(folder);
    reload.setTableName(QStringLiteral("Deutschland.db"));
    reload.open();
    places::InstallPlacesTableRules(orte, {});
    QElapsedTimer timer;
    timer.start();
    places::PlaceRegistry reg(orte, &reload);
    reg.BeginNewPlaceCount(QString());
    {
        db::TransactionGuard t{&orte};
        db::ReadGuard r{&reload};
        for (const QString& s : strings)
            reg.RegisterPlaceString(s, QString(), 0);
        // The commit lies inside the timed part, as does the COMMIT of the raw run.
        t.commit();
    }
    *added = reg.newPlaceCount();
    return timer.nsecsElapsed() / 1e6;
}

// Does the lookups and inserts of a registration with three prepared statements and returns
// milliseconds. Here the clock also covers opening both connections and preparing the statements.
double rawRegisterRun(const QString& folder, const QStringList& strings, int* added) {
    QElapsedTimer timer;
    timer.start();
    raw::Connection o(QDir(folder).filePath(QStringLiteral("Orte.db")), false);
    raw::Connection r(QDir(folder).filePath(QStringLiteral("Deutschland.db")), true);
    // coalesce treats a NULL addition and an empty one as equal. A plain comparison with NULL is
    // never true, so places without an addition would be missed and inserted again.
    raw::Statement find(o.handle(), QStringLiteral("SELECT 1 FROM data WHERE \"Ort\"=?1 AND coalesce(\"Zusatz\",'') = coalesce(?2,'') LIMIT 1"));
    raw::Statement reloadFind(r.handle(), QStringLiteral("SELECT \"PLZ\",\"Nat\",\"Terr\" FROM data WHERE \"Ort\"=?1 LIMIT 2"));
    raw::Statement insert(o.handle(), QStringLiteral("INSERT OR IGNORE INTO data(\"Ort\",\"Zusatz\",\"PLZ\",\"Nat\",\"Status\") VALUES(?1,?2,?3,?4,?5)"));
    // The inserts are visible to find on the same connection before the commit. "Ort000000 #0"
    // misses row 0, which has the addition Kreis, and is inserted; string 20000 yields the same
    // name and finds it.
    o.exec(QStringLiteral("BEGIN"));
    *added = 0;
    for (const QString& s : strings) {
        // The place name: the text after a postcode, before a separator or marker.
        QString name = s;
        // Drops the first two words: "D 20014 Platz000182" leaves Platz000182.
        if (name.startsWith(QStringLiteral("D ")))
            name = name.section(u' ', 2);
        QString zusatz;
        // "Unbekannt8, Land" splits into the name Unbekannt8 and the addition Land.
        if (const qsizetype c = name.indexOf(u','); c >= 0) {
            zusatz = name.mid(c + 1).trimmed();
            name = name.left(c);
        }
        // Cuts the # suffix and the marker: "Ort000021 #3" becomes Ort000021, and "Platz000075
        // (?)" becomes Platz000075.
        name = name.section(u'#', 0, 0).remove(QStringLiteral("(?)")).trimmed();
        // SQLITE_STATIC makes SQLite keep the pointers without copying, so both arrays must
        // outlive every step that uses them. The next pass binds new ones before it steps again.
        const QByteArray n = name.toUtf8(), z = zusatz.toUtf8();
        sqlite3_bind_text(find.handle(), 1, n.constData(), int(n.size()), SQLITE_STATIC);
        if (z.isEmpty())
            sqlite3_bind_null(find.handle(), 2);
        else
            sqlite3_bind_text(find.handle(), 2, z.constData(), int(z.size()), SQLITE_STATIC);
        const bool known = find.step();
        // Must come before the next binding, as SQLite refuses to bind to a statement that has
        // been stepped and not reset. It therefore stands ahead of the continue.
        find.reset();
        if (known)
            continue;
        sqlite3_bind_text(reloadFind.handle(), 1, n.constData(), int(n.size()), SQLITE_STATIC);
        QByteArray plz, nat;
        if (reloadFind.step()) {
            // Copies the text, because the pointer from sqlite3_column_text becomes invalid with
            // the next step or reset.
            plz = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(reloadFind.handle(), 0)));
            nat = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(reloadFind.handle(), 1)));
            // Reads on to a possible second row, as for Platz000075. Its result is not used;
            // postcode and country stay those of the first row.
            reloadFind.step();
        }
        reloadFind.reset();
        sqlite3_bind_text(insert.handle(), 1, n.constData(), int(n.size()), SQLITE_STATIC);
        if (z.isEmpty())
            sqlite3_bind_null(insert.handle(), 2);
        else
            sqlite3_bind_text(insert.handle(), 2, z.constData(), int(z.size()), SQLITE_STATIC);
        // For a name the reload table lacks, plz and nat are empty arrays and are bound as empty
        // text, not as NULL, unlike the missing addition above.
        sqlite3_bind_text(insert.handle(), 3, plz.constData(), int(plz.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.handle(), 4, nat.constData(), int(nat.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.handle(), 5, "b1", 2, SQLITE_STATIC);
        insert.step();
        insert.reset();
        ++*added;
    }
    o.exec(QStringLiteral("COMMIT"));
    return timer.nsecsElapsed() / 1e6;
}

// Times the whole life of the window up to the last row: construction, opening the table, layout,
// showing and paging.
double gridRun(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    TFOrt window;
    window.resize(1000, 700);
    window.OrtTab->setDatabaseName(folder);
    window.OrtTab->setTableName(familydb::tables::Orte);
    window.OrtTab->open();
    window.LoadGridLayout();
    window.show();
    // Lets the pending show and layout events run, so that the scroll bar has its real range
    // before the loop reads it.
    QCoreApplication::processEvents();
    QScrollBar* bar = window.DBGrid1->verticalScrollBar();
    // setValue clamps to the maximum, so the last, shorter page ends the loop exactly there.
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        // repaint draws at once. A mere update would be merged with later ones, and pages would go
        // by unpainted.
        window.DBGrid1->viewport()->repaint();
    }
    window.OrtTab->last();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// The same rows read with plain SQLite into a plain Qt table view of the same size, paged
// and repainted the same way: what painting the rows costs without the table layer.
double rawGridRun(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    raw::Connection o(QDir(folder).filePath(QStringLiteral("Orte.db")), true);
    raw::Statement all(o.handle(), QStringLiteral("SELECT * FROM data ORDER BY \"Ort\",\"Zusatz\""));
    // Declared before the view, so that it outlives the view that points to it.
    QStandardItemModel model;
    // The column count is known from the prepared statement, before the first step.
    const int columns = sqlite3_column_count(all.handle());
    model.setColumnCount(columns);
    while (all.step()) {
        QList<QStandardItem*> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << new QStandardItem(raw::columnText(all.handle(), c));
        // The model takes ownership of the items, so nothing here deletes them.
        model.appendRow(row);
    }
    QTableView view;
    view.resize(1000, 700);
    view.setModel(&model);
    view.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        view.viewport()->repaint();
    }
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int benchMain(int argc, char** argv) {
    // Qt reads this variable when the application object is built, so it must be set first. A
    // value given from outside is kept; otherwise the offscreen platform lets the windows work
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    SilentUser user;
    // Stores a pointer to a local object, which lives until benchMain returns and so covers every
    // window and table below.
    ui::setInteraction(&user);
    int repeat = 3, persons = 100000;
    const QStringList args = app.arguments();
    // The bound leaves room for a value, so an option standing last is ignored. Text that is no
    // number converts to 0 and is raised to the minimum, 1 repeat or 100 persons.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
        if (args[i] == QStringLiteral("--persons"))
            persons = std::max(100, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base"));
    QDir().mkpath(base);
    constexpr int kOrte = 20000, kReload = 100000, kStrings = 50000;
    makeTables(base, kOrte, kReload);
    const QStringList strings = placeStrings(kStrings, kOrte, kReload);

    std::vector<double> ours, raws;
    // These hold the counts of the last round. Every round starts from the same tables, and the
    // two numbers are printed side by side to compare the results as well as the times.
    int addedOurs = 0, addedRaw = 0;
    for (int r = 0; r < repeat; ++r) {
        Copy a(base, dir.filePath(QStringLiteral("run")));
        ours.push_back(registerRun(a.folder, strings, &addedOurs));
        Copy b(base, dir.filePath(QStringLiteral("raw")));
        raws.push_back(rawRegisterRun(b.folder, strings, &addedRaw));
    }
    // Milliseconds times 1000 over the number of strings gives microseconds per call: 500 ms for
    // 50,000 strings is 10 us.
    std::printf("register  %d strings: %.1f ms (%.2f us per call), raw %.1f ms (%.2f us per call), ratio %.1f; new places %d (raw %d)\n",
                kStrings, best(ours), best(ours) * 1000 / kStrings, best(raws), best(raws) * 1000 / kStrings,
                best(ours) / best(raws), addedOurs, addedRaw);

    ours.clear();
    raws.clear();
    for (int r = 0; r < repeat; ++r) {
        // Works on base itself: the register runs wrote only to their copies, so Orte.db still has
        // the 20,000 rows of makeTables.
        ours.push_back(gridRun(base));
        raws.push_back(rawGridRun(base));
    }
    std::printf("grid      %d places: %.1f ms, raw %.1f ms, ratio %.1f\n", kOrte, best(ours), best(raws), best(ours) / best(raws));

    // The unused-places scan over a generated database.
    const QString family = dir.filePath(QStringLiteral("family/"));
    QDir().mkpath(family);
    const benchgen::FamilyData data = benchgen::generateFamily(persons, 7);
    benchgen::writeFamilyDatabase(family, data, benchgen::WriteMode::RawSqlite);
    {
        db::Table orte;
        orte.setDatabaseName(family);
        orte.setTableName(familydb::tables::Orte);
        orte.setDefinitionForCreate(familydb::orteDef());
        orte.createTable();
        orte.open();
        db::TransactionGuard t{&orte};
        // Different strings can parse to the same name and addition; the joined key lets each pair
        // in once.
        QSet<QString> seen;
        for (const QString& p : benchgen::words::places()) {
            const places::ParsedPlace parsed = places::ParsePlaceString(p);
            if (parsed.Ort.isEmpty() || seen.contains(parsed.Ort + u'|' + parsed.Zusatz))
                continue;
            seen.insert(parsed.Ort + u'|' + parsed.Zusatz);
            orte.append();
            orte.setValue(f::Ort, parsed.Ort);
            orte.setValue(f::Zusatz, parsed.Zusatz);
            orte.post();
        }
        // Adds Unbenutzt0 to Unbenutzt1999 beside the places from the word list.
        for (int i = 0; i < 2000; ++i) {
            orte.append();
            orte.setValue(f::Ort, QStringLiteral("Unbenutzt%1").arg(i));
            orte.post();
        }
        t.commit();
    }
    // The database is handed a pointer to the options, so they are declared first and destroyed
    // last.
    familydb::OptionValues options;
    FamilyDatabase database;
    // The folders and the table name must be set before OpenDBank is called.
    database.state().DatabaseDir = family;
    database.state().LookupDir = family;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    db::Table orte;
    orte.setDatabaseName(family);
    orte.setTableName(familydb::tables::Orte);
    orte.open();
    ours.clear();
    raws.clear();
    int unused = 0, rawUnused = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer timer;
        timer.start();
        unused = int(places::UnusedPlaces(database, orte, false, QDateTime::currentDateTime()).names.size());
        ours.push_back(timer.nsecsElapsed() / 1e6);
        // From here the raw time runs, including the opening of its connections and the building
        // of the set of used names.
        timer.restart();
        QSet<QString> used;
        const auto collect = [&](const QString& table, const QStringList& fields) {
            raw::Connection c(family + table, true);
            // The join supplies the quotes between the names, the pattern the outer ones: GebOrt
            // and TaufOrt give SELECT "GebOrt","TaufOrt" FROM data.
            raw::Statement s(c.handle(), QStringLiteral("SELECT \"%1\" FROM data").arg(fields.join(QStringLiteral("\",\""))));
            while (s.step())
                for (int i = 0; i < int(fields.size()); ++i) {
                    QString v = raw::columnText(s.handle(), i);
                    if (v.isEmpty())
                        continue;
                    // Keeps the part before the first separator: "Ulm, Donau" is stored as ulm. A
                    // value without a separator is taken whole.
                    const qsizetype cut = v.indexOf(QRegularExpression(QStringLiteral("[,/#>]")));
                    used.insert((cut < 0 ? v : v.left(cut)).trimmed().toLower());
                }
        };
        collect(QStringLiteral("Ahnen.db"), {QStringLiteral("GebOrt"), QStringLiteral("TaufOrt"), QStringLiteral("SterOrt"),
                                             QStringLiteral("BestOrt"), QStringLiteral("Herkunft")});
        collect(QStringLiteral("Ehen.db"), {QStringLiteral("Ort")});
        collect(QStringLiteral("LebPhasen.db"), {QStringLiteral("Ort")});
        raw::Connection c(family + QStringLiteral("Orte.db"), true);
        raw::Statement s(c.handle(), QStringLiteral("SELECT \"Ort\" FROM data ORDER BY \"Ort\",\"Zusatz\""));
        // Reset each round, or the count would add up over the repeats.
        rawUnused = 0;
        while (s.step())
            if (!used.contains(raw::columnText(s.handle(), 0).toLower()))
                ++rawUnused;
        raws.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("unused    %d persons: %.1f ms, raw %.1f ms, ratio %.1f; unused %d (raw %d)\n", persons, best(ours),
                best(raws), best(ours) / best(raws), unused, rawUnused);
    database.CloseDBank();
    return 0;
}

}  // namespace bench_places_bench

VORLIND_BENCH_PROGRAM(places_bench, bench_places_bench::benchMain)
