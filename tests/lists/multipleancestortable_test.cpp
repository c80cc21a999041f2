// The grid table of multiple ancestors over the cousin family: the statement runs on the
// table layer and gives the rows an independent count of the Kekule table gives; the
// table's name stays a table name whatever it holds.

#include "listfixture.h"

#include "lists/multipleancestortable.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QMap>

#include <algorithm>
#include <stdexcept>

using namespace liststest;

namespace {

// The proband Max's ancestor table, worked out by hand (see the fixture's family).
const QList<std::pair<double, int>> kAncestorTable = {{1, 1},  {2, 2},  {3, 3},   {4, 4},   {5, 5},
                                                      {6, 6},  {7, 7},  {8, 8},   {9, 9},   {14, 8},
                                                      {15, 9}, {16, 10}, {17, 11}, {28, 10}, {29, 11}};

class MultipleAncestorTableTest : public ListTest {
protected:
    void kekuleTable(const QString& name) {
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer);
        def.add(f::Kekule, db::FieldType::Number);
        QList<QVariantMap> rows;
        for (const auto& [k, pn] : kAncestorTable) rows.append({{f::Kekule, k}, {f::PN, pn}});
        makeTable(name, def, rows)->close();
    }
    QStringList run(const QString& table, int kind) {
        db::Query q;
        q.setDatabaseName(state().DatabaseDir);
        q.setSqlLines(lists::MultipleAncestorsSql(table, kind));
        q.open();
        QStringList rows;
        for (; !q.eof(); q.next())
            rows << q.asString(f::PN) + u'|' + q.asString(QStringLiteral("Mehrfachheit")) + u'|' +
                        q.asString(f::FName) + u'|' + q.asString(f::GebDat);
        return rows;
    }
    // The rows of a table the grid is to show, in its stored order.
    QStringList tableRows(const QString& path) {
        db::Table t;
        t.setDatabaseName(QFileInfo(path).absolutePath());
        t.setTableName(QFileInfo(path).fileName());
        t.open();
        QStringList rows;
        for (t.first(); !t.eof(); t.next())
            rows << t.value(f::PN).toString() + u'|' + t.value(QStringLiteral("Mehrfachheit")).toString() + u'|' +
                        t.value(f::FName).toString() + u'|' + t.value(f::GebDat).toString();
        t.close();
        return rows;
    }
    QString resultPath() const { return QDir(state().DatabaseDir).filePath(QStringLiteral("_Mehrfachahnen.db")); }
    // The same answer counted from the fixture's own lists.
    static QStringList expected(int kind) {
        QMap<int, int> counts;
        for (const auto& [k, pn] : kAncestorTable) ++counts[pn];
        QList<const Person*> persons;
        for (const Person& p : kCousinFamily)
            if (counts.value(p.pn) > 1 && (kind == 1 || (p.father == 0 && QByteArray(p.sex) == "m"))) persons << &p;
        std::sort(persons.begin(), persons.end(), [&](const Person* a, const Person* b) {
            if (counts[a->pn] != counts[b->pn]) return counts[a->pn] > counts[b->pn];
            const int byName = QString::fromUtf8(a->surname).localeAwareCompare(QString::fromUtf8(b->surname));
            if (byName != 0) return byName < 0;
            return QByteArray(a->born) < QByteArray(b->born);
        });
        QStringList rows;
        for (const Person* p : persons)
            rows << QString::number(p->pn) + u'|' + QString::number(counts[p->pn]) + u'|' +
                        QString::fromUtf8(p->surname) + u'|' + QString::fromUtf8(p->born);
        return rows;
    }
};

}  // namespace

TEST_F(MultipleAncestorTableTest, BothKindsGiveTheRowsOfAnIndependentCount) {
    cousinFamily();
    // A name with "-" and "_", as the work tables of the lists have.
    kekuleTable(QStringLiteral("_Kek-Scr.db"));
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const QStringList rows = run(QStringLiteral("_Kek-Scr.db"), kind);
        EXPECT_EQ(rows, expected(kind));
        EXPECT_FALSE(rows.isEmpty());
    }
    EXPECT_EQ(expected(2).size(), 1);  // Hans Kern, the only fatherless man among them
}

TEST_F(MultipleAncestorTableTest, ATableWithoutImplexGivesNoRows) {
    writeFamily({{1, 2, 0, "m", "Einzel", "Egon", "1850.01.01"}, {2, 0, 0, "m", "Einzel", "Otto", "1820.01.01"}}, {});
    open();
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer);
    def.add(f::Kekule, db::FieldType::Number);
    makeTable(QStringLiteral("Einzel-Kek.db"), def, {{{f::Kekule, 1}, {f::PN, 1}}, {{f::Kekule, 2}, {f::PN, 2}}})->close();
    EXPECT_TRUE(run(QStringLiteral("Einzel-Kek.db"), 1).isEmpty());
}

TEST_F(MultipleAncestorTableTest, ATableNameNeverBecomesSqlText) {
    cousinFamily();
    kekuleTable(QStringLiteral("Probe.db"));
    // Such a name is a file that does not exist, not a second table and a comment.
    const QString hostile = QStringLiteral("Probe.db a, Ahnen.db b WHERE 1=1 --");
    const QStringList sql = lists::MultipleAncestorsSql(hostile, 1);
    EXPECT_TRUE(sql.join(u'\n').contains(u'"' + hostile + u'"'));
    EXPECT_THROW(run(hostile, 1), db::DbError);
    // A quote of one kind is quoted by the other; both kinds are refused.
    EXPECT_TRUE(lists::MultipleAncestorsSql(QStringLiteral("Ke\"kule.db"), 1).join(u' ').contains(QStringLiteral("'Ke\"kule.db'")));
    EXPECT_THROW(lists::MultipleAncestorsSql(QStringLiteral("a\"b'c.db"), 1), std::invalid_argument);
}

TEST_F(MultipleAncestorTableTest, TheGridTableHoldsTheRowsOfTheStatementAndReplacesAnOlderOne) {
    cousinFamily();
    kekuleTable(QStringLiteral("Kekule-Probe.db"));
    for (int kind : {1, 2, 1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(lists::WriteMultipleAncestorTable(*database, QStringLiteral("Kekule-Probe.db"), kind, resultPath()),
                  expected(kind).size());
        EXPECT_EQ(tableRows(resultPath()), expected(kind));
    }
    // A database without implex: an empty table, 0 rows.
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer);
    def.add(f::Kekule, db::FieldType::Number);
    makeTable(QStringLiteral("Leer.db"), def, {})->close();
    EXPECT_EQ(lists::WriteMultipleAncestorTable(*database, QStringLiteral("Leer.db"), 1, resultPath()), 0);
    EXPECT_TRUE(tableRows(resultPath()).isEmpty());
}

TEST_F(MultipleAncestorTableTest, TheProbandsTableIsBuiltOverTheGenerationsAsked) {
    cousinFamily();
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        user.answerText(QStringLiteral("25"));
        EXPECT_EQ(lists::WriteProbandMultipleAncestorTable(ListTest::run(), 1, kind, resultPath()), expected(kind).size());
        EXPECT_EQ(tableRows(resultPath()), expected(kind));
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
        EXPECT_EQ(state().CurrentPN, 1);
    }
    const QList<testsupport::InteractionCall> asked = user.callsOf(testsupport::CallKind::Input);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first().caption, QStringLiteral("MehrfachAhnenListe"));
    EXPECT_EQ(asked.first().text, QStringLiteral("Geben Sie für die Berechnung die Anzahl Generationen ein:"));
    EXPECT_EQ(asked.first().inputValue, QStringLiteral("25"));
    // Three generations reach no place twice (Jürgen first stands at 8 and 14).
    user.answerText(QStringLiteral("3"));
    EXPECT_EQ(lists::WriteProbandMultipleAncestorTable(ListTest::run(), 1, 1, resultPath()), 0);
}

TEST_F(MultipleAncestorTableTest, ACancelledOrUnusableGenerationCountWritesNothing) {
    cousinFamily();
    for (const QString& answer : {QString(), QStringLiteral("viele"), QStringLiteral("0"), QStringLiteral("-4")}) {
        SCOPED_TRACE(answer.toStdString());
        if (answer.isNull())
            user.cancelInput();
        else
            user.answerText(answer);
        EXPECT_EQ(lists::WriteProbandMultipleAncestorTable(ListTest::run(), 1, 1, resultPath()), -1);
        EXPECT_FALSE(QFileInfo::exists(resultPath()));
        EXPECT_TRUE(leftWorkTables().isEmpty());
    }
}

TEST_F(MultipleAncestorTableTest, WithoutAnOpenDatabaseOrAPersonNothingIsAsked) {
    writeFamily(kCousinFamily, kCousinUnions);  // never opened
    EXPECT_EQ(lists::WriteProbandMultipleAncestorTable(ListTest::run(), 1, 1, resultPath()), -1);
    open();
    EXPECT_EQ(lists::WriteProbandMultipleAncestorTable(ListTest::run(), 0, 1, resultPath()), -1);
    EXPECT_TRUE(user.calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(resultPath()));
}

TEST_F(MultipleAncestorTableTest, KindTwoTakesTheFatherlessMenWhateverTheirMother) {
    // Three men who are ancestors more than once: one without a father but with a mother,
    // one with a father but no mother, one without either; a fatherless woman beside them.
    writeFamily({{1, 2, 3, "m", "Probst", "Max", "1900.01.01"},
                 {2, 0, 4, "m", "Ohnevater", "Anton", "1870.01.01"},
                 {3, 5, 0, "f", "Mitvater", "Berta", "1872.01.01"},
                 {4, 0, 0, "f", "Mutterlein", "Cilli", "1840.01.01"},
                 {5, 6, 0, "m", "Mitvater", "Emil", "1845.01.01"},
                 {6, 0, 0, "m", "Niemand", "Franz", "1815.01.01"}},
                {});
    open();
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer);
    def.add(f::Kekule, db::FieldType::Number);
    const QList<std::pair<double, int>> numbers = {{1, 1}, {2, 2}, {3, 3}, {5, 4}, {6, 5}, {12, 6}, {20, 2},
                                                   {21, 2}, {22, 5}, {23, 4}, {44, 6}};
    QList<QVariantMap> rows;
    for (const auto& [k, pn] : numbers) rows.append({{f::Kekule, k}, {f::PN, pn}});
    makeTable(QStringLiteral("Implex.db"), def, rows)->close();
    EXPECT_EQ(run(QStringLiteral("Implex.db"), 2),
              (QStringList{"2|3|Ohnevater|1870.01.01", "6|2|Niemand|1815.01.01"}));
    // Kind 1 has them all, the man with a father and the woman too.
    EXPECT_EQ(run(QStringLiteral("Implex.db"), 1).size(), 4);
}
