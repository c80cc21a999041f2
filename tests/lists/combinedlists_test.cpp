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

// The person list of a combined list is the clan list under the title "Gesamtliste" and the
// heading "Personenliste": with "Einzelpersonen am Ende" a person without a relative in the
// table stands under "Einzelpersonen" after the families.
TEST_F(CombinedListTest, ThePersonListIsTheClanListUnderGesamtliste) {
    cousinFamily();
    options.set(QStringLiteral("mEinz"), true);
    // Max (1) and his father Otto (2) are kin; Lina Wörle (9) is no blood relative of either.
    const QString persons = makeTable(QStringLiteral("Drei.db"), {{1, QStringLiteral("a")}, {2, QStringLiteral("b")},
                                                                 {9, QStringLiteral("c")}});
    lists::CombinedListParts parts;
    parts.ancestorEntries = {QStringLiteral("Kern Max,  [1] #1")};
    user.answerFile(outDir + QStringLiteral("Drei_RES.rtf"));
    ASSERT_EQ(lists::RunCombinedListItem(run(), persons, QStringLiteral("Drei"), parts), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Drei_RES.rtf")));
    const QString text = plain();
    const qsizetype title = text.indexOf(QStringLiteral("Gesamtliste"));
    const qsizetype heading = text.indexOf(QStringLiteral("Personenliste"));
    const qsizetype alone = text.indexOf(QStringLiteral("Einzelpersonen"));
    const qsizetype stem = text.indexOf(QStringLiteral("Ahnenliste A: "));
    ASSERT_GE(title, 0) << text.toStdString();
    EXPECT_GT(heading, title) << text.toStdString();
    EXPECT_GT(alone, heading) << text.toStdString();
    EXPECT_LT(alone, text.indexOf(QStringLiteral("Wörle"), heading)) << text.toStdString();
    EXPECT_GT(stem, alone) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ergebnisliste"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(", siehe "))) << text.toStdString();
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

// "Proband+Geschwister": the stem head Max comes with his full sister Maria (same parents),
// both with his number; his half-brother Fritz (another mother) is no sibling here. A sister
// the person list does not hold has no number to refer to and is left out.
TEST_F(CombinedListTest, TheStemHeadComesWithItsFullSiblingsOfThePersonList) {
    cousinFamily();
    options.set(lopt::mPGeschw, true);
    struct Case {
        const char* name;
        QList<int> persons;
        bool maria;
    };
    const Case cases[] = {{"Alle", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, true},
                          {"OhneMaria", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<std::pair<int, QString>> rows;
        for (const int pn : k.persons) rows.append({pn, QStringLiteral("%1").arg(pn, 2, 10, QLatin1Char('0'))});
        const QString file = QString::fromLatin1(k.name) + QStringLiteral("_RES.rtf");
        const QString persons = makeTable(QString::fromLatin1(k.name) + QStringLiteral(".db"), rows);
        lists::CombinedListParts parts;
        parts.ancestorEntries = {QStringLiteral("Kern Max,  [1] #1")};
        user.answerFile(outDir + file);
        ASSERT_EQ(lists::RunCombinedListItem(run(), persons, QString::fromLatin1(k.name), parts),
                  lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        rtf = DecodeCp1252(reportstest::readBytes(outDir + file));
        const QString text = plain();
        const qsizetype stem = text.indexOf(QStringLiteral("Ahnenliste A: "));
        const qsizetype second = text.indexOf(QStringLiteral("1. Generation"), stem);
        ASSERT_GT(stem, 0) << text.toStdString();
        ASSERT_GT(second, stem) << text.toStdString();
        const QString head = text.mid(stem, second - stem);
        EXPECT_TRUE(head.contains(QStringLiteral("A.1\tKern Max"))) << head.toStdString();
        EXPECT_EQ(head.contains(QStringLiteral("A.1\tKern Maria")), k.maria) << head.toStdString();
        EXPECT_FALSE(head.contains(QStringLiteral("Fritz"))) << head.toStdString();
        // Every line of the part still refers to the person list.
        EXPECT_EQ(head.count(QStringLiteral(", siehe ")), k.maria ? 2 : 1) << head.toStdString();
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    }
}

// In a list split into volumes the reference names the volume that holds the number.
TEST(CombinedListReference, TheVolumeOfTheNumberGoesInFront) {
    const QStringList volumes{QStringLiteral("I !1 !2500"), QStringLiteral("II !2501 !5003"),
                              QStringLiteral("III !5004")};
    struct Case {
        int n;
        QStringList volumes;
        const char* expected;
    };
    const Case cases[] = {
        {1, volumes, "{\\b I-1} "},
        {2500, volumes, "{\\b I-2500} "},
        {2501, volumes, "{\\b II-2501} "},
        {5003, volumes, "{\\b II-5003} "},
        {6000, volumes, "{\\b III-6000} "},  // the last volume is still open
        {7, {QStringLiteral("I !1 !9")}, "{\\b 7} "},  // one volume: no prefix
        {0, volumes, "{\\b 0} "},
    };
    for (const Case& c : cases) {
        const QString reference = QStringLiteral("{\\b ") + QString::number(c.n) + QStringLiteral("} ");
        EXPECT_EQ(lists::PrefixVolumeToReference(reference, c.n, c.volumes), QString::fromLatin1(c.expected)) << c.n;
    }
    // Without a number to show nothing is added.
    EXPECT_EQ(lists::PrefixVolumeToReference(QString(), 3, volumes), QString());
}
