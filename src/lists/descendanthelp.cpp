/*
 * Builds the help table of a descendant list by walking down from each founder and entering every
 * person at the first place reached. Build creates the result table, runs one walk per founder,
 * adds the persons of the chosen table that were not reached, and finally takes over the walk's
 * own numbers if a B numbering is set. insert() is the single way into the table and gives the
 * running numbers, while rows() reads the finished table back in order. All of them share the list
 * table of the run's appendices.
 */
#include "lists/descendanthelp.h"

#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/helptables.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/phrasecontext.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace lists {

namespace f = familydb::fields;
using familydb::rows::number;

DescendantHelpTable::DescendantHelpTable(ListRun& run) : run_(run), walk_(run.db, run.report.options()) {}

// The first person of a gen value gets Num 1, since a missing counter starts at 0. A person
// already present returns before the increment and so uses up no number.
bool DescendantHelpTable::insert(int pn, int gen, QHash<int, int>& counters) {
    db::Table* t = run_.appendices.work().listTable();
    t->setIndexName(QString());
    if (t->findKey({pn})) return false;  // reached before: its first place stands
    const QString sort = HelpTableSortKey(run_, pn);
    t->append();
    t->setValue(f::PN, pn);
    t->setValue(f::Kek, 0);
    t->setValue(f::Sort, sort);
    t->setValue(f::Gen, gen);
    t->setValue(f::Num, ++counters[gen]);
    t->post();
    return true;
}

int DescendantHelpTable::Build(int code, const QList<int>& starts, const QList<int>& tablePersons, int generations,
                               const QString& tablePath) {
    familydb::FamilyDatabase& db = run_.db;
    // Code 21, for example, means stem kind 1 in mode 2.
    const int kind = code % 10;
    const int mode = code / 10;
    // The walk moves the database from person to person; the one shown before is put back at the
    // end.
    const int shownPN = db.state().CurrentPN;
    familydb::FrozenDisplaysGuard frozen(db);

    QList<int> founders;
    // Repeated founders and numbers the database cannot go to drop out here, so the blocks are
    // counted over the remaining ones.
    for (const int pn : starts)
        if (pn > 0 && db.GoToValPN(pn) && !founders.contains(pn)) founders << pn;
    const QSet<int> restrict(tablePersons.cbegin(), tablePersons.cend());
    const bool restricted = mode == StartAtFoundersInTable;

    run_.appendices.work().createResultTable(tablePath);
    db::Table* t = run_.appendices.work().listTable();
    if (!t) throw std::runtime_error("Die Hilfstabelle kann nicht angelegt werden.");
    QHash<int, int> counters;  // per gen value: the last number given
    const bool several = founders.size() > 1;
    const QSet<int> founderSet(founders.cbegin(), founders.cend());

    // With a B numbering the walk numbers the children in advance in the descendant number
    // table, and the help table takes its generation and number from there.
    const int numbering = run_.report.options().number(reports::options::NFnumBox);
    const bool bNumbering = numbering >= 3 && numbering <= NumberingB3;
    std::unique_ptr<db::Table> numbers;
    // The walk object outlives this build, so its pointer is cleared before the table is dropped.
    // As a scope guard this also happens when a cancelled run leaves by exception.
    auto dropNumbers = qScopeGuard([&] {
        walk_.recordTable = nullptr;
        db::dropRunTable(numbers);
    });
    if (bNumbering) {
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true)
            .add(f::Sort, db::FieldType::Alpha, DescendantCodeFieldSize)
            .add(f::Gen, db::FieldType::Integer)
            .add(f::Lfd, db::FieldType::Integer);
        def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        def.addIndex(QStringLiteral("SecIndex"), f::Sort, db::ixCaseInsensitive);
        numbers = std::make_unique<db::Table>();
        numbers->setDatabaseName(db.state().DatabaseDir);
        numbers->setTableName(DescendantNumberTableName);
        numbers->setDefinitionForCreate(def);
        numbers->createTable();
        numbers->open();
        walk_.recordTable = numbers.get();
    }
    // A B numbering puts SchematicLayout in the tens of the walk code; the unit stays the stem
    // kind.
    const int walkCode = (bNumbering ? SchematicLayout * 10 : 0) + kind;

    reports::phrases::PhraseContext ctx(db, run_.report.options(), &run_.report);
    walk_.surnameOf = [&ctx](int pn) {
        ctx.SetPerson(pn);
        return reports::phrases::SurnameByRule(ctx);
    };
    for (qsizetype j = 0; j < founders.size(); ++j) {
        const int founder = founders.at(j);
        // With several founders the second one is entered as 201 and that founder's grandchildren
        // as 203. A single founder has block 0 and gets plain 1.
        const int block = several ? int(j + 1) * 100 : 0;
        // A founder is entered without looking at `restrict`, so in mode 2 even one missing from
        // the chosen table has a row.
        insert(founder, block + 1, counters);
        ctx.SetPerson(founder);
        const QString surname = reports::phrases::SurnameByRule(ctx);
        walk_.Start();
        walk_.ClearGenerationCounters();
        walk_.DescendantCode = QStringLiteral("1");
        if (numbers) walk_.AddToWorkTable(*numbers, block + 1, founder, QStringLiteral("1"));
        walk_.PushDescendant(1, founder);
        DescendantWalk::Line line;
        qint64 steps = 0;
        while (walk_.Pop(line)) {
            // The cancel request is polled once in 64 steps.
            if (++steps % 64 == 0 && run_.control.cancelRequested && run_.control.cancelRequested())
                throw RunCancelled{};
            if (line.marriage || !walk_.EnterPerson(line.level, line.number)) continue;
            const int pn = line.number;
            // Another founder's descendants belong to that founder's own walk.
            if (line.level > 1 && founderSet.contains(pn)) continue;
            if (!db.GoToValPN(pn)) continue;
            // Level 1 is the founder, entered above. In mode 2 a person outside the chosen table
            // gets no row, but the walk still goes on to the children, so descendants behind that
            // person are found.
            if (line.level > 1 && (!restricted || restrict.contains(pn))) insert(pn, block + line.level, counters);
            // With 3 generations, persons of level 3 are entered but their children are not
            // pushed.
            if (line.level < generations) walk_.PushChildren(pn, block + line.level + 1, surname, walkCode);
        }
    }
    if (restricted) {
        // The persons of the table no stem reaches, numbered in the table's Sort order.
        for (const int pn : tablePersons)
            if (db.GoToValPN(pn)) insert(pn, -1, counters);
    }
    if (numbers) {
        // Every row the walk numbered takes the walk's generation and running number.
        for (t->first(); !t->eof(); t->next()) {
            numbers->setIndexName(QString());
            // Rows without an entry in the number table, such as unreached persons, keep the
            // values insert() gave them.
            if (!numbers->findKey({number(t, f::PN)})) continue;
            t->edit();
            t->setValue(f::Gen, number(numbers.get(), f::Gen));
            t->setValue(f::Num, number(numbers.get(), f::Lfd));
            t->post();
        }
    }
    if (shownPN > 0) db.GoToPN(shownPN);
    return t->recordCount();
}

// Unreached persons come first, as -1 sorts before every other gen. Without an open list table the
// result is empty.
QList<DescendantHelpRow> DescendantHelpTable::rows() {
    QList<DescendantHelpRow> out;
    db::Table* t = run_.appendices.work().listTable();
    if (!t) return out;
    for (t->first(); !t->eof(); t->next()) out.append({number(t, f::PN), number(t, f::Gen), number(t, f::Num)});
    std::sort(out.begin(), out.end(), [](const DescendantHelpRow& a, const DescendantHelpRow& b) {
        return a.gen != b.gen ? a.gen < b.gen : a.num < b.num;
    });
    return out;
}

}  // namespace lists
