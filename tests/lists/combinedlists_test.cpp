// Combined lists over the cousin family: the person list, two ancestor stems (A, B), three
// descendant stems (C, D, E) and two tables (F, G); an ancestor of two stems refers to its
// first number; the implex repetition of one stem folds into a range; a table naming a
// person who is gone; the descendant walk for maps and the one-line person text.

#include "listfixture.h"

#include "lists/combinedlists.h"
#include "lists/descendantwalk.h"

#include <QDir>

using namespace liststest;

namespace {

class CombinedListTest : public ListTest {
protected:
    QString makeTable(const QString& name, const QList<std::pair<int, QString>>& rows) {
        const QString path = QDir(outDir).filePath(name);
        db::Table t;
        t.setTableName(path);
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true).add(f::Sort, db::FieldType::Alpha, 240)
            .add(f::Kek, db::FieldType::Number).add(f::Num, db::FieldType::Integer);
        def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        def.addIndex(QStringLiteral("InxF2"), f::Sort + u';' + f::PN, db::ixCaseInsensitive);
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        for (const auto& [pn, sort] : rows) {
            t.append();
            t.setValue(f::PN, pn);
            t.setValue(f::Sort, sort);
            t.post();
        }
        return path;
    }
};

}  // namespace

TEST_F(CombinedListTest, LettersRunOnAcrossThePartsAndEntriesReferToThePersonList) {
    cousinFamily();
    QList<std::pair<int, QString>> everyone;
    for (int pn = 1; pn <= 14; ++pn) everyone.append({pn, QStringLiteral("%1").arg(pn, 2, 10, QLatin1Char('0'))});
    const QString persons = makeTable(QStringLiteral("Alle.db"), everyone);
    const QString first = makeTable(QStringLiteral("@ Erste.db"), {{3, QStringLiteral("a")}, {99, QStringLiteral("b")},
                                                                 {2, QStringLiteral("c")}});
    const QString second = makeTable(QStringLiteral("Zweite.db"), {{12, QStringLiteral("a")}});
    QStringList tables{first, second};
    lists::CombinedListParts parts;
    parts.ancestorEntries = {QStringLiteral("Kern Max,  [1] #1"), QStringLiteral("Lang Anna,  [3] #3")};
    parts.descendantEntries = {QStringLiteral("Kern Paul,    [4] "), QStringLiteral("Lang Karl,    [6] "),
                               QStringLiteral("Jäger Sophie,    [13] {Jäger-Linie}")};
    parts.chooseTable = [&tables] { return tables.isEmpty() ? QString() : tables.takeFirst(); };
    user.answerFile(outDir + QStringLiteral("Gesamt_RES.rtf"));
    ASSERT_EQ(lists::RunCombinedListItem(run(), persons, QStringLiteral("Alle"), parts), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Gesamt_RES.rtf")));
    const QString text = plain();
    // The letters: A, B for the ancestor stems, C, D, E for the descendant stems, F, G for the tables.
    QStringList order;
    for (const char* h : {"Ahnenliste A: ", "Ahnenliste B: ", "Stamm C:", "Stamm D:", "Stamm E:   Jäger-Linie",
                          "Bestand  F: Erste", "Bestand  G: Zweite"})
        order << QString::number(text.indexOf(QString::fromUtf8(h)));
    for (qsizetype i = 0; i < order.size(); ++i) EXPECT_GE(order.at(i).toInt(), 0) << i << "\n" << text.toStdString();
    for (qsizetype i = 1; i < order.size(); ++i) EXPECT_LT(order.at(i - 1).toInt(), order.at(i).toInt()) << i;
    // Jürgen stands at 8 in stem A and at 14 in stem B: there he refers to his first number.
    EXPECT_TRUE(text.contains(QStringLiteral("= A.8"))) << text.toStdString();
    // Every short entry ends in its number in the person list.
    EXPECT_TRUE(text.contains(QStringLiteral(", siehe ")));
    // The tables: numbered per table with their letters; the person who is gone is left out.
    EXPECT_TRUE(text.contains(QStringLiteral("F.1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("F.2")));
    EXPECT_FALSE(text.contains(QStringLiteral("F.3")));
    EXPECT_TRUE(text.contains(QStringLiteral("G.1")));
    // The descendant stems are numbered with their letters (B1: the head 1).
    EXPECT_TRUE(text.contains(QStringLiteral("C.1"))) << text.toStdString();
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

TEST_F(CombinedListTest, AnImplexRepetitionWithinAStemFoldsIntoARange) {
    cousinFamily();
    options.set(lopt::mImplex, true);
    QList<std::pair<int, QString>> everyone;
    for (int pn = 1; pn <= 11; ++pn) everyone.append({pn, QStringLiteral("%1").arg(pn, 2, 10, QLatin1Char('0'))});
    const QString persons = makeTable(QStringLiteral("Vorfahren.db"), everyone);
    lists::CombinedListParts parts;
    parts.ancestorEntries = {QStringLiteral("Kern Max,  [1] #1")};
    user.answerFile(outDir + QStringLiteral("Implex_RES.rtf"));
    ASSERT_EQ(lists::RunCombinedListItem(run(), persons, QStringLiteral("Vorfahren"), parts),
              lists::ItemResult::Written);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Implex_RES.rtf")));
    const QString text = plain();
    // Jürgen at 14 refers to 8; his parents at 28 and 29 only repeat and fold.
    EXPECT_TRUE(text.contains(QStringLiteral("= A.8"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A.28\t... A.29 = Implex"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("A.28\tKern Hans"))) << text.toStdString();
}

TEST_F(CombinedListTest, DescendantWalkForMapsAndTheOneLineText) {
    cousinFamily();
    lists::CombinedLists combined(run());
    // Father stems from Jürgen: Paul (with children) and Otto; Berta is a daughter.
    const int rows = combined.NachfahrenToSTab(8, 5, lists::FatherStem);
    db::Table* stab = run().appendices.work().workTable();
    ASSERT_NE(stab, nullptr);
    QList<int> pns;
    for (stab->first(); !stab->eof(); stab->next()) pns << familydb::rows::number(stab, f::PN);
    std::sort(pns.begin(), pns.end());
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(pns, (QList<int>{2, 4, 8}));  // Otto has sons (Max, Fritz); Max has none
    run().appendices.work().dropWorkTable();
    const QString line = combined.GetPersonLifeLine(9);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Wörle, Lina"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("1805"))) << line.toStdString();
    EXPECT_FALSE(line.contains(u'\\'));
}
