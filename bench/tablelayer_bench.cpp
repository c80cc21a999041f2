// tablelayer_bench [N] [--repeat R] [--lookups M] [--ranges K] [--seed S] [--keep DIR]
//                  [--only NAME] [--raw-read-tx]
//
// Measures the cursor table layer against plain SQLite doing the same work on the same
// kind of file in the same run, and prints one line per operation: raw ms, layer ms and
// the ratio layer/raw (goal: at most 1.5). Each operation runs R times (default 3), raw
// and layer taking turns; the best time of each side counts. Both sides fold what they
// read into a checksum; a differing checksum is reported, because then the two did not do
// the same work.
//
// Operations (N persons, default 100,000):
//   insert   N persons into Ahnen.db in one transaction (layer: append, set every field,
//            post; raw: one prepared INSERT binding every field)
//   index    add a case-insensitive index on "FName;VName" to the filled table
//   findkey  M random key searches by PN on the primary index, reading FName
//   walk     every record in PN order, reading every field
//   names    every record in the case-insensitive "FName;VName" order, reading PN, FName,
//            VName
//   unions   K random persons: the range [PN]..[PN] on Ehen.db "PNM;ENrM", walking it
//   phases   the same persons: the range [PN]..[PN] on LebPhasen.db "PN;Folge"
//   recno    every record in PN order asking recNo() at each step (raw: a counter)
//   pages    the whole table in PN order by record number, pages of 100 records apart
//            (setRecNo, reading PN; raw: one walk reading every 100th row): linear in the
//            size of the table, as scrolling a grid through it
//
// The reading operations of both sides run on the files the layer wrote; the raw side
// opens its own SQLite connection on them. The layer's reading loops hold a read guard, as
// a caller doing bulk work does; the raw side runs each statement in its own read unless
// --raw-read-tx is given, which puts each of its reading loops into one read transaction
// too (then the ratios show the layer's own cost alone).

#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/randomgen.h"
#include "lib/rawsqlite.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <sqlite3.h>
#include <ctime>
#include "benchprogram.h"

namespace bench_tablelayer_bench {

namespace {

using benchgen::FamilyData;
namespace raw = benchgen::raw;

// Defaults of a run without arguments. parse() overwrites them and sets the lower bounds. lookups
// and ranges are the lengths of the two random key lists that Bench draws once, so they set the
// work per repetition and not the number of repetitions.
struct Options {
    int persons = 100000;
    int repeat = 3;
    int lookups = 100000;
    int ranges = 50000;
    quint64 seed = 1850;
    QString keep;
    QString only;
    bool rawReadTx = false;
};

// Folds read values into a number so that nothing is optimised away and both sides can
// be compared. Cheap on purpose: it must not hide the cost being measured.
struct Checksum {
    // Both sides start from the same value, so their results agree when they fold the same values
    // in the same order.
    quint64 h = 1469598103934665603ull;
    // The multiplication after the XOR makes the order count: folding 1 then 2 gives another
    // number than 2 then 1. Unsigned arithmetic wraps at 64 bits, so overflow is well defined
    // here.
    void add(quint64 x) { h = (h ^ x) * 1099511628211ull; }
    // Folds the length and the first UTF-16 unit, not the whole text: "Meier" and "Maier" both add
    // 5 and then 'M', so equal checksums do not prove equal texts. An empty string adds just its
    // length 0, and a null string does the same.
    void add(const QString& s) {
        add(quint64(s.size()));
        if (!s.isEmpty())
            add(quint64(s.at(0).unicode()));
    }
    // The stored type picks the branch, so both sides must deliver a field as the same kind. An
    // Int 5 and a LongLong 5 fold alike, but a Double 5.0 adds 320.
    void add(const QVariant& v) {
        switch (v.typeId()) {
        // Reads the string in place through constData(). The cast is valid because typeId() has
        // just confirmed the type, and it spares a copy inside the measured loop.
        case QMetaType::QString: add(*static_cast<const QString*>(v.constData())); break;
        case QMetaType::Int: add(quint64(v.toInt())); break;
        case QMetaType::LongLong: add(quint64(v.toLongLong())); break;
        // The factor keeps fractions down to 1/64 before the conversion cuts off the rest: 2.5
        // adds 160, where a plain conversion would add 2.
        case QMetaType::Double: add(quint64(v.toDouble() * 64)); break;
        case QMetaType::Bool: add(quint64(v.toBool())); break;
        case QMetaType::QDateTime: {
            const QDateTime& t = *static_cast<const QDateTime*>(v.constData());
            // Day of the month and seconds stand for the whole value: the 14th at 10:20:37 adds
            // 1437. An invalid date adds the fixed 7, so it still changes the sum.
            add(t.isValid() ? quint64(t.date().day() * 100 + t.time().second()) : 7);
            break;
        }
        // An empty variant has no type and lands here, adding 0. A value of a type not listed
        // above adds 99 whatever it holds.
        default: add(quint64(v.isNull() ? 0 : 99)); break;
        }
    }
};

// One read transaction over a raw reading loop, when asked for.
struct RawRead {
    // A reference, so the connection must outlive this object. The reading loops meet that by
    // opening the connection outside the measured lambda.
    raw::Connection& c;
    bool on;
    RawRead(raw::Connection& connection, bool wanted) : c(connection), on(wanted) {
        if (on)
            c.exec("BEGIN");
    }
    // The loops declare this object before their statement, and C++ destroys locals in reverse
    // order, so the statement is gone when COMMIT runs. The commit still falls inside the lambda
    // and therefore inside the measured time.
    ~RawRead() {
        if (on)
            c.exec("COMMIT");
    }
};

// One line of the result table. The times start at infinity so that the first std::min in
// measure() takes the first run as it is. same stays true for the index operation, which compares
// no checksum.
struct Row {
    QString op;
    double rawMs = std::numeric_limits<double>::infinity();
    double layerMs = std::numeric_limits<double>::infinity();
    double rawCpuMs = std::numeric_limits<double>::infinity();
    double layerCpuMs = std::numeric_limits<double>::infinity();
    bool same = true;
};

// Processor time used so far by the whole process, all its threads together, in milliseconds: 2 s
// and 500,000,000 ns give 2500. The value has a meaning only as a difference between two calls.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall-clock and processor time of one run (the processor time is steadier on a busy
// machine; the wall-clock time includes waiting for the disk).
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

// The processor clock is read before the wall clock starts and again after it has been read, since
// a braced list is evaluated from left to right. The processor span thus encloses the wall span,
// and reading the clocks does not add to the wall time of the work.
Timing timed(const std::function<void()>& work) {
    QElapsedTimer t;
    const double cpuStart = cpuMs();
    t.start();
    work();
    return {double(t.nsecsElapsed()) / 1e6, cpuMs() - cpuStart};
}


// Owns the two folders and the result rows of a run. raw/ holds the Ahnen.db that plain SQLite
// writes, for the insert and index operations. layer/ holds the tables written through the layer,
// which both sides read afterwards. The operations depend on the order in run(), because the later
// ones need the tables and the name index made by the earlier steps.
class Bench {
public:
    Bench(const Options& o, const FamilyData& data, const QString& folder)
        : opt_(o), data_(data), rawDir_(folder + "/raw"), layerDir_(folder + "/layer") {
        QDir().mkpath(rawDir_);
        QDir().mkpath(layerDir_);
        // The keys follow from the seed, so two runs with the same options search the same
        // persons. Both lists come from one generator, one after the other: changing --lookups
        // therefore also changes which persons the range operations visit.
        benchgen::Rng rng(o.seed + 7);
        for (int i = 0; i < o.lookups; ++i)
            keys_.append(1 + rng.below(data.personCount()));
        for (int i = 0; i < o.ranges; ++i)
            rangePersons_.append(1 + rng.below(data.personCount()));
    }

    // Prepares the tables whatever --only asks for, then runs the chosen operations. Without the
    // insert measurement, Ahnen.db is written unmeasured, since findKey(), walk(), names(),
    // recNo() and pages() read it. With it, the file of the last repetition remains for them.
    void run() {
        if (wanted("insert"))
            insert();
        else
            benchgen::writeFamilyTable(layerDir_, "Ahnen.db", data_, benchgen::WriteMode::TableLayer);
        for (const char* name : {"Ehen.db", "LebPhasen.db"})
            benchgen::writeFamilyTable(layerDir_, name, data_, benchgen::WriteMode::TableLayer);
        // Called even when "index" is not wanted: names() opens the table on InxName and fails to
        // have its order without it. The method itself decides whether its times are reported.
        addNameIndex();
        if (wanted("findkey"))
            findKey();
        if (wanted("walk"))
            walk();
        if (wanted("names"))
            names();
        // PNM is the leading field of InxMann, so one person's unions lie next to each other in
        // that index. The fields listed are the ones both sides read from each record.
        if (wanted("unions"))
            range("Ehen.db", "InxMann", {"EN", "ENrM", "PNF", "Datum"}, "PNM",
                  QStringLiteral("range Ehen PNM;ENrM, %1 persons").arg(rangePersons_.size()));
        // The empty index name selects the primary index, here "PN;Folge".
        if (wanted("phases"))
            range("LebPhasen.db", "", {"Folge", "Art", "Lebensph"}, "PN",
                  QStringLiteral("range LebPhasen PN;Folge, %1 persons").arg(rangePersons_.size()));
        if (wanted("recno"))
            recNo();
        if (wanted("pages"))
            pages();
        print();
    }

private:
    // References to the caller's objects. benchMain() keeps both alive until run() has returned.
    const Options& opt_;
    const FamilyData& data_;
    QString rawDir_, layerDir_;
    // Drawn once in the constructor and then left alone, so raw side, layer side and each
    // repetition work through the same keys in the same order. A key may occur more than once.
    QVector<int> keys_, rangePersons_;
    QList<Row> rows_;

    bool wanted(const QString& op) const { return opt_.only.isEmpty() || opt_.only == op; }
    QString rawPath(const QString& t) const { return rawDir_ + "/" + t; }
    QString layerPath(const QString& t) const { return layerDir_ + "/" + t; }

    // Runs both sides opt_.repeat times, taking turns, and keeps the best times.
    void measure(const QString& op, const std::function<quint64()>& rawSide,
                 const std::function<quint64()>& layerSide,
                 const std::function<void()>& prepare = {}) {
        // The row is filled by minima over the repetitions. Each of the four times has its own
        // minimum, so the best wall time and the best processor time of a side may come from
        // different runs.
        Row row;
        row.op = op;
        quint64 rawSum = 0, layerSum = 0;
        for (int r = 0; r < opt_.repeat; ++r) {
            // Runs outside both timings. insert() needs it because each repetition must start with
            // empty tables; the reading operations pass none, as they leave the data as it was.
            if (prepare)
                prepare();
            // Raw goes first in each repetition and the layer follows at once, so a slow phase of
            // the machine tends to hit both. The sums are overwritten each time, and the
            // comparison after the loop sees those of the last repetition.
            const Timing raw = timed([&] { rawSum = rawSide(); });
            const Timing layer = timed([&] { layerSum = layerSide(); });
            row.rawMs = std::min(row.rawMs, raw.wallMs);
            row.layerMs = std::min(row.layerMs, layer.wallMs);
            row.rawCpuMs = std::min(row.rawCpuMs, raw.cpuMs);
            row.layerCpuMs = std::min(row.layerCpuMs, layer.cpuMs);
        }
        row.same = rawSum == layerSum;
        rows_.append(row);
        std::printf("  %-52s done\n", qPrintable(op));
        // Shows the progress line at once even when the output goes to a pipe or file, where
        // stdout is buffered in blocks.
        std::fflush(stdout);
    }

    // Measures filling an empty Ahnen.db. The two sides return their row counts in place of a
    // checksum, so the comparison shows that equally many rows arrived and says nothing about
    // their contents.
    void insert() {
        const db::TableDef def = benchgen::ahnenDef();
        std::unique_ptr<db::Table> table;
        std::unique_ptr<raw::Connection> rawConn;
        auto prepare = [&] {
            // Both owners let go of the old files before these are created anew; a connection left
            // open from the previous repetition would still hold its exclusive lock.
            table.reset();
            rawConn.reset();
            db::createTableFile(rawPath("Ahnen.db"), def);
            // Exclusive locking on the raw side matches setExclusive(true) on the layer side, so
            // neither gains from a cheaper way of locking.
            rawConn = std::make_unique<raw::Connection>(rawPath("Ahnen.db"), false, db::LockMode::Exclusive);
            table = std::make_unique<db::Table>();
            table->setDatabaseName(layerDir_);
            table->setTableName("Ahnen.db");
            table->setExclusive(true);
            // The definition must be set before createTable(), which builds the file from it, and
            // open() comes last because it needs the file.
            table->setDefinitionForCreate(def);
            table->createTable();
            table->open();
        };
        // Building and preparing the INSERT happens inside the measured time, just as fetching the
        // field handles does on the layer side. Both sides then pay for their setup once per
        // repetition.
        auto rawSide = [&]() -> quint64 {
            QStringList names, marks;
            // Names and placeholders are collected in the order of def.fields, so placeholder i +
            // 1 belongs to p.value(i). Three fields would give VALUES (?,?,?).
            for (const db::FieldDef& f : def.fields) {
                names.append(db::quoteIdent(f.name));
                marks.append("?");
            }
            raw::Statement insert(rawConn->handle(), QStringLiteral("INSERT INTO data (%1) VALUES (%2)")
                                                         .arg(names.join(','), marks.join(',')));
            rawConn->exec("BEGIN");
            for (const benchgen::Person& p : data_.persons) {
                for (int i = 0; i < def.fields.size(); ++i)
                    raw::bindValue(insert.handle(), i + 1, def.fields[i], p.value(i));
                insert.step();
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so the next person could not be bound without this.
                insert.reset();
            }
            rawConn->exec("COMMIT");
            return countRows(rawConn->handle());
        };
        auto layerSide = [&]() -> quint64 {
            // The handles are fetched once and reused: after each append() they refer to the new
            // record, so the loop need not look fields up again.
            QList<db::Field> fields;
            for (int i = 0; i < def.fields.size(); ++i)
                fields.append(table->field(i));
            table->startTransaction();
            for (const benchgen::Person& p : data_.persons) {
                table->append();
                for (int i = 0; i < fields.size(); ++i) {
                    const QVariant v = p.value(i);
                    // A null value is not assigned, so the field keeps the state append() gave it.
                    if (!v.isNull())
                        fields[i].setValue(v);
                }
                table->post();
            }
            // The count is taken after the commit, as on the raw side, and belongs to the measured
            // time on both.
            table->commit();
            return quint64(table->recordCount());
        };
        measure(QStringLiteral("bulk insert %1 persons, 1 transaction").arg(data_.personCount()),
                rawSide, layerSide, prepare);
        // Closes both files before addNameIndex() opens them again. The objects would otherwise
        // live until the end of this method anyway, but the order, table first, is fixed here.
        table.reset();
        rawConn.reset();
    }

    static quint64 countRows(sqlite3* c) {
        raw::Statement s(c, "SELECT count(*) FROM data");
        // The step needs no check for a missing row: count(*) without GROUP BY gives one row even
        // for an empty table, with 0 in it.
        s.step();
        return quint64(sqlite3_column_int64(s.handle(), 0));
    }

    // Builds the same two-column index on each side's own Ahnen.db. It is timed once and not
    // through measure(), because an index that exists cannot be added again without first
    // rebuilding the table.
    void addNameIndex() {
        Row row;
        row.op = "add CI index FName;VName";
        // insert() leaves this file behind. When it was not run, the table is written here, before
        // the clock starts, so that the raw side has rows to index.
        if (!QFileInfo::exists(rawPath("Ahnen.db")))
            benchgen::writeFamilyTable(rawDir_, "Ahnen.db", data_, benchgen::WriteMode::RawSqlite);
        {
            raw::Connection c(rawPath("Ahnen.db"), false);
            const Timing t = timed([&] {
                // VLN_CI is not one of SQLite's built-in collations, so the connection must have
                // it registered. names() sorts by the same collation.
                c.exec("CREATE INDEX vln_bench_name ON data (\"FName\" COLLATE VLN_CI, \"VName\" COLLATE VLN_CI)");
            });
            row.rawMs = t.wallMs;
            row.rawCpuMs = t.cpuMs;
        }
        db::Table t;
        t.setDatabaseName(layerDir_);
        t.setTableName("Ahnen.db");
        t.setExclusive(true);
        t.open();
        // names() refers to the index by this name, so the two must change together.
        const Timing layer = timed([&] { t.addIndex("InxName", "FName;VName", db::ixCaseInsensitive); });
        row.layerMs = layer.wallMs;
        row.layerCpuMs = layer.cpuMs;
        if (wanted("index"))
            rows_.append(row);
    }

    // Opens a table of the layer folder for a reading operation and hands it to the caller, whose
    // unique_ptr closes it at the end of the operation. The index is chosen after open(); an empty
    // name means the primary index.
    std::unique_ptr<db::Table> openLayer(const QString& table, const QString& index) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(layerDir_);
        t->setTableName(table);
        t->setExclusive(true);
        t->open();
        t->setIndexName(index);
        return t;
    }

    void findKey() {
        const db::TableDef def = benchgen::ahnenDef();
        raw::Connection c(layerPath("Ahnen.db"), true);
        auto t = openLayer("Ahnen.db", "");
        // Looked up once outside the timing; the layer side uses it to get its handle.
        const int fname = def.fieldIndex("FName");
        measure(QStringLiteral("FindKey by PN, %1 random keys").arg(keys_.size()),
                [&]() -> quint64 {
                    Checksum sum;
                    const RawRead read(c, opt_.rawReadTx);
                    // Prepared once per repetition and then bound anew for each key, so the loop
                    // measures searches and not the parsing of SQL.
                    raw::Statement s(c.handle(), "SELECT rowid, \"FName\" FROM data WHERE \"PN\" = ?");
                    for (int pn : keys_) {
                        s.bindInt(1, pn);
                        // A key without a record adds nothing, and the layer side does the same
                        // when findKey() returns false. If just one side found it, the checksums
                        // would differ.
                        if (s.step())
                            sum.add(raw::columnText(s.handle(), 1));
                        s.reset();
                    }
                    return sum.h;
                },
                [&]() -> quint64 {
                    Checksum sum;
                    const db::ReadGuard read({t.get()});
                    // One handle serves the whole loop: it reads from the record the table stands
                    // on, which each successful findKey() changes.
                    const db::Field f = t->field(fname);
                    for (int pn : keys_)
                        if (t->findKey({pn}))
                            sum.add(f.asString());
                    return sum.h;
                });
    }

    void walk() {
        const db::TableDef def = benchgen::ahnenDef();
        raw::Connection c(layerPath("Ahnen.db"), true);
        auto t = openLayer("Ahnen.db", "");
        measure(QStringLiteral("walk PN order, every field, %1 rows").arg(data_.personCount()),
                [&]() -> quint64 {
                    Checksum sum;
                    const RawRead read(c, opt_.rawReadTx);
                    // rowid takes result column 0, so field i of the definition is read from
                    // column i + 1. This relies on the table's columns standing in the order of
                    // the definition.
                    raw::Statement s(c.handle(), "SELECT rowid, * FROM data ORDER BY \"PN\"");
                    while (s.step())
                        for (int i = 0; i < def.fields.size(); ++i)
                            sum.add(raw::columnValue(s.handle(), i + 1, def.fields[i]));
                    return sum.h;
                },
                [&]() -> quint64 {
                    Checksum sum;
                    const db::ReadGuard read({t.get()});
                    const int n = t->fieldCount();
                    for (t->first(); !t->eof(); t->next())
                        for (int i = 0; i < n; ++i)
                            sum.add(t->field(i).value());
                    return sum.h;
                });
    }

    void names() {
        raw::Connection c(layerPath("Ahnen.db"), true);
        auto t = openLayer("Ahnen.db", "InxName");
        // rowid settles the order of persons with equal names. The checksum depends on the order,
        // so ties must come out alike on both sides; SQLite index entries end with the rowid, so
        // this order needs no extra sort.
        const QString sql = "SELECT rowid, \"PN\", \"FName\", \"VName\" FROM data "
                            "ORDER BY \"FName\" COLLATE VLN_CI, \"VName\" COLLATE VLN_CI, rowid";
        warnOnSort(c.handle(), sql);
        measure(QStringLiteral("walk CI order FName;VName, %1 rows").arg(data_.personCount()),
                [&]() -> quint64 {
                    Checksum sum;
                    const RawRead read(c, opt_.rawReadTx);
                    raw::Statement s(c.handle(), sql);
                    while (s.step()) {
                        sum.add(quint64(sqlite3_column_int(s.handle(), 1)));
                        sum.add(raw::columnText(s.handle(), 2));
                        sum.add(raw::columnText(s.handle(), 3));
                    }
                    return sum.h;
                },
                [&]() -> quint64 {
                    Checksum sum;
                    const db::ReadGuard read({t.get()});
                    const db::Field pn = t->fieldByName("PN");
                    const db::Field fname = t->fieldByName("FName");
                    const db::Field vname = t->fieldByName("VName");
                    for (t->first(); !t->eof(); t->next()) {
                        // The fields are folded in the order PN, FName, VName, as on the raw side;
                        // another order would give another checksum for the same data.
                        sum.add(quint64(pn.asInteger()));
                        sum.add(fname.asString());
                        sum.add(vname.asString());
                    }
                    return sum.h;
                });
    }

    // Measures many short ranges, one for each chosen person. keyField must be the leading field
    // of the index, since the layer's range limits that field and the raw WHERE clause has to
    // select the same records.
    void range(const QString& table, const QString& index, const QStringList& fields,
               const QString& keyField, const QString& op) {
        const db::TableDef def = benchgen::familyTableDef(table);
        raw::Connection c(layerPath(table), true);
        auto t = openLayer(table, index);
        // The index definition supplies the ORDER BY of the raw query, so that both sides meet the
        // records of a person in the same order.
        const QStringList order = (index.isEmpty() ? def.primaryIndex() : def.findIndexByName(index))
                                      ->fieldList();
        QStringList cols{"rowid"}, orderCols;
        for (const QString& f : fields)
            cols.append(db::quoteIdent(f));
        for (const QString& f : order)
            orderCols.append(db::quoteIdent(f));
        orderCols.append("rowid");
        const QString sql = QStringLiteral("SELECT %1 FROM data WHERE %2 = ? ORDER BY %3")
                                .arg(cols.join(", "), db::quoteIdent(keyField), orderCols.join(", "));
        warnOnSort(c.handle(), sql);
        // Pointers into def, which lives until this method returns. They are resolved before the
        // timing so that the raw loop has no lookup by name.
        QList<const db::FieldDef*> fieldDefs;
        for (const QString& f : fields)
            fieldDefs.append(def.findField(f));
        measure(op,
                [&]() -> quint64 {
                    Checksum sum;
                    const RawRead read(c, opt_.rawReadTx);
                    raw::Statement s(c.handle(), sql);
                    for (int pn : rangePersons_) {
                        s.bindInt(1, pn);
                        while (s.step())
                            for (int i = 0; i < fieldDefs.size(); ++i)
                                sum.add(raw::columnValue(s.handle(), i + 1, *fieldDefs[i]));
                        // Ends the finished query and makes the statement ready for the next
                        // person's number. A person without records simply gives no step.
                        s.reset();
                    }
                    return sum.h;
                },
                [&]() -> quint64 {
                    Checksum sum;
                    const db::ReadGuard read({t.get()});
                    QList<db::Field> handles;
                    for (const QString& f : fields)
                        handles.append(t->fieldByName(f));
                    // setRange stands on the first record of the range.
                    for (int pn : rangePersons_) {
                        // Giving just the first key field includes each value of the following
                        // ones: [42]..[42] on "PN;Folge" covers all phases of person 42. An empty
                        // range is at eof() at once and adds nothing.
                        for (t->setRange({pn}, {pn}); !t->eof(); t->next())
                            for (const db::Field& f : handles)
                                sum.add(f.value());
                    }
                    // Lifts the last person's range, so that the table is whole again when the
                    // next repetition starts.
                    t->cancelRange();
                    return sum.h;
                });
    }

    // Measures what asking for the record number costs during a walk. The raw side has no such
    // number and counts its steps, which gives the same values because both walk in PN order.
    void recNo() {
        raw::Connection c(layerPath("Ahnen.db"), true);
        auto t = openLayer("Ahnen.db", "");
        measure(QStringLiteral("walk PN order with recNo, %1 rows").arg(data_.personCount()),
                [&]() -> quint64 {
                    Checksum sum;
                    // Only what is read: the row id and PN (the layer reads no more either).
                    const RawRead read(c, opt_.rawReadTx);
                    raw::Statement s(c.handle(), "SELECT rowid, \"PN\" FROM data ORDER BY \"PN\"");
                    quint64 n = 0;
                    while (s.step()) {
                        // Incremented before use, because record numbers start at 1: the first row
                        // adds 1, as recNo() does on the first record.
                        sum.add(++n);
                        sum.add(quint64(sqlite3_column_int(s.handle(), 1)));
                    }
                    return sum.h;
                },
                [&]() -> quint64 {
                    Checksum sum;
                    const db::ReadGuard read({t.get()});
                    // Field 0 of Ahnen.db is taken as PN, so this depends on PN standing first in
                    // the definition.
                    const db::Field pn = t->field(0);
                    for (t->first(); !t->eof(); t->next()) {
                        sum.add(quint64(t->recNo()));
                        sum.add(quint64(pn.asInteger()));
                    }
                    return sum.h;
                });
    }

    // Compares jumps by record number with one continuous walk. The layer jumps to each hundredth
    // record, while the raw side steps through the rows between as well and folds just the
    // matching ones.
    void pages() {
        raw::Connection c(layerPath("Ahnen.db"), true);
        auto t = openLayer("Ahnen.db", "");
        const int page = 100;
        measure(QStringLiteral("pages by setRecNo, %1 apart, %2 rows").arg(page).arg(data_.personCount()),
                [&]() -> quint64 {
                    Checksum sum;
                    const RawRead read(c, opt_.rawReadTx);
                    raw::Statement s(c.handle(), "SELECT \"PN\" FROM data ORDER BY \"PN\"");
                    // n counts from 0 and record numbers from 1, so n = 0, 100, 200 are the
                    // records 1, 101, 201 that the layer visits. With 250 rows each side folds
                    // three values.
                    for (quint64 n = 0; s.step(); ++n)
                        if (n % page == 0)
                            sum.add(quint64(sqlite3_column_int(s.handle(), 0)));
                    return sum.h;
                },
                [&]() -> quint64 {
                    Checksum sum;
                    const db::ReadGuard read({t.get()});
                    const db::Field pn = t->field(0);
                    // Read once before the loop. It is the upper limit, so setRecNo() is not
                    // called with a number beyond the last record.
                    const int count = t->recordCount();
                    for (int r = 1; r <= count; r += page) {
                        t->setRecNo(r);
                        sum.add(quint64(pn.asInteger()));
                    }
                    return sum.h;
                });
    }

    // The raw side must walk an index, not sort: say so when SQLite would sort.
    static void warnOnSort(sqlite3* c, const QString& sql) {
        // EXPLAIN QUERY PLAN describes the query without running it, so the placeholder can stay
        // unbound. The description is in column 3, and SQLite writes "USE TEMP B-TREE" there when
        // it has to sort. The callers do this before measuring.
        raw::Statement plan(c, "EXPLAIN QUERY PLAN " + sql);
        while (plan.step()) {
            const QString detail = raw::columnText(plan.handle(), 3);
            if (detail.contains("TEMP B-TREE"))
                std::printf("  note: raw plan sorts (%s) for: %s\n", qPrintable(detail), qPrintable(sql));
        }
    }

    // Prints the rows in the order the operations ran. The ratio uses wall times and alone decides
    // what is listed as above the goal; the processor ratio is shown for comparison.
    void print() const {
        std::printf("\n%-52s %10s %10s %7s %9s\n", "operation", "raw ms", "layer ms", "ratio", "cpu ratio");
        // 92 is the width of the heading: columns of 52, 10, 10, 7 and 9 characters and four
        // spaces between them.
        std::printf("%s\n", QByteArray(92, '-').constData());
        QStringList over;
        for (const Row& r : rows_) {
            const double ratio = r.layerMs / r.rawMs;
            const double cpuRatio = r.layerCpuMs / r.rawCpuMs;
            std::printf("%-52s %10.1f %10.1f %7.2f %9.2f%s\n", qPrintable(r.op), r.rawMs, r.layerMs, ratio,
                        cpuRatio, r.same ? "" : "  (checksums differ)");
            // Exactly 1.5 still meets the goal: 150 ms against 100 ms passes. The unrounded ratio
            // is compared, so 1.504 is listed although the table shows 1.50.
            if (ratio > 1.5)
                over.append(r.op);
        }
        std::printf("\n%s\n", over.isEmpty() ? "every ratio is at most 1.5"
                                              : qPrintable("above 1.5: " + over.join("; ")));
    }
};

// Reads the arguments from left to right into o and returns false at the first one it cannot use.
// "5000 --repeat 5" sets persons to 5000 and repeat to 5; when an option is repeated, the last
// value counts. After a failure o may be partly changed, and benchMain() then stops without using
// it.
bool parse(const QStringList& args, Options& o) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        // Takes the following argument as the value and moves i past it, so that the loop does not
        // read it as an option. With none left it clears ok; for the numbers toInt() then fails on
        // the empty text too, so ok stays false.
        auto next = [&]() -> QString {
            if (i + 1 >= args.size()) {
                ok = false;
                return {};
            }
            return args[++i];
        };
        if (a == "--repeat")
            o.repeat = next().toInt(&ok);
        else if (a == "--lookups")
            o.lookups = next().toInt(&ok);
        else if (a == "--ranges")
            o.ranges = next().toInt(&ok);
        else if (a == "--seed")
            o.seed = next().toULongLong(&ok);
        else if (a == "--keep")
            o.keep = next();
        else if (a == "--only")
            o.only = next();
        else if (a == "--raw-read-tx")
            o.rawReadTx = true;
        else if (!a.startsWith("--"))
            o.persons = a.toInt(&ok);
        else
            ok = false;
        if (!ok)
            return false;
    }
    // The limits are checked once at the end, so they also cover values given in any order. At
    // least one repetition is needed, or the times would stay infinite.
    return o.persons >= 100 && o.repeat >= 1 && o.lookups >= 1 && o.ranges >= 1;
}

}  // namespace

// Returns 0 after a full run, 1 after a database error and 2 for wrong arguments. Differing
// checksums or ratios above the goal are printed but do not change the return value.
int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options opt;
    if (!parse(app.arguments().mid(1), opt)) {
        std::fprintf(stderr,
                     "usage: tablelayer_bench [N] [--repeat R] [--lookups M] [--ranges K] [--seed S]\n"
                     "                        [--keep DIR] [--only insert|index|findkey|walk|names|unions|phases|recno|pages]\n"
                     "                        [--raw-read-tx]\n");
        return 2;
    }
    try {
        std::printf("generating %d persons (seed %llu) ...\n", opt.persons,
                    static_cast<unsigned long long>(opt.seed));
        const FamilyData data = benchgen::generateFamily(opt.persons, opt.seed);
        std::printf("%d persons, %d unions, %d life phases; SQLite %s\n", data.personCount(),
                    int(data.unions.size()), int(data.lifePhases.size()), sqlite3_libversion());
        // Removes its folder when it goes out of scope. It is declared before the Bench object is
        // made, so the tables are closed by then, also when a DbError leaves the block.
        QTemporaryDir temp;
        QString folder = temp.path();
        if (!opt.keep.isEmpty()) {
            QDir().mkpath(opt.keep);
            // Replaces just the path in use; the temporary folder still exists, stays empty and is
            // removed as usual, while the tables in the chosen folder remain.
            folder = opt.keep;
        }
        // The Bench object lives for this one statement, within the lifetime of opt and data, to
        // which it holds references.
        Bench(opt, data, folder).run();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace bench_tablelayer_bench

VORLIND_BENCH_PROGRAM(tablelayer_bench, bench_tablelayer_bench::benchMain)
