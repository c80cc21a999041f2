// The ancestor-table set: the plan of tables (own tables, sixth/seventh-generation tables,
// repetitions listed once), the question before many pages and the written report.

#include "chartfixture.h"

#include "charts/ancestortables.h"
#include "charts/ancestortableset.h"

using namespace chartstest;

namespace {

// The complete family, with two changes: slot 20 holds person 16 again (person 10's father
// is 16, an implex in the fifth generation), and 16 has four generations of its own above
// (1001..1014); 17 has parents (2001, 2002) but no grandparents.
QList<Person> implexFamily() {
    QList<Person> persons;
    for (Person p : completeFamily()) {
        if (p.pn == 10) p.father = 16;
        if (p.pn == 16) {
            p.father = 1001;
            p.mother = 1002;
        }
        if (p.pn == 17) {
            p.father = 2001;
            p.mother = 2002;
        }
        if (p.pn != 20) persons.append(p);
    }
    // Parent numbers follow from i: 1001 gets 1003 and 1004, 1006 gets 1013 and 1014, and from i =
    // 7 on both are 0, which ends the line. Fathers come out odd and mothers even, so the sex
    // chosen by i % 2 agrees with the role.
    for (int i = 1; i <= 14; ++i) {
        const int pn = 1000 + i;
        const int father = i <= 6 ? 1000 + 2 * i + 1 : 0;
        const int mother = i <= 6 ? 1000 + 2 * i + 2 : 0;
        persons.append({pn, father, mother, i % 2 == 1 ? "m" : "f", "Ahn", "Vorfahr", "1700.01.01"});
    }
    persons.append({2001, 0, 0, "m", "Kurz", "Kaspar", "1740.01.01"});
    persons.append({2002, 0, 0, "f", "Kurz", "Klara", "1745.01.01"});
    return persons;
}

class TableSetTest : public ChartTest {
protected:
    // The answers are queued before the call because the item asks for them while it runs. Its
    // return value is dropped here, so a test that needs it must call the item itself.
    QString runSet(int pn, const QString& generations, const QString& file) {
        user.answerText(generations);
        user.answerFile(outDir + file);
        charts::RunAncestorTableSetItem(*database, *report, user, pn, 1, QStringLiteral("Satz"), generationsKept);
        return readRtf(file);
    }
    // Handed to the item by reference and overwritten, so a second runSet() in one test starts
    // from the first one's result. GoogleTest builds a new fixture for each test, which begins at
    // 9 again.
    int generationsKept = 9;  // what the window proposes and keeps
};

}  // namespace

TEST_F(TableSetTest, ARepeatedAncestorGetsOneTableAndIsListedAsRedundant) {
    writeFamily(implexFamily(), completeUnions());
    open();
    charts::AncestorTableSetPlan plan(*database);
    plan.Plan(1, 1, 9);
    // The nested keys are flattened so that one comparison covers the order as well as the
    // contents. Slot 17 needs no table of its own: its parents, in slots 34 and 35, end in the
    // sixth generation, while 16 reaches the eighth.
    QList<std::tuple<double, int, int>> rows;
    for (const auto& [key, pn] : plan.tables())
        rows.append({key.first, key.second, pn});
    // The proband's table, the sixth/seventh generation of it (for 17), the table of 16.
    const QList<std::tuple<double, int, int>> expected{{1, 0, 1}, {1, 1, 1}, {16, 0, 16}};
    EXPECT_EQ(rows, expected);
    ASSERT_EQ(plan.crossReferences().size(), 1u);
    EXPECT_EQ(plan.crossReferences()[0].kek, 20);
    EXPECT_EQ(plan.crossReferences()[0].firstKek, 16);

    const QString rtf = runSet(1, QStringLiteral("10"), QStringLiteral("Satz_AT.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Es wurden 3 Tafeln ausgegeben."))) << rtf.right(1500).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Folgende Tafeln sind redundant und wurden nicht ausgegeben:")));
    // The space after 16 keeps a longer number such as 160 from matching.
    EXPECT_TRUE(rtf.contains(QStringLiteral("20 siehe 16 "))) << rtf.right(1500).toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("\\page")), 3) << "three tables and the closing page";
    EXPECT_TRUE(rtf.endsWith(QString(20, u'}'))) << "the set closes its file";
    EXPECT_EQ(generationsKept, 10);
}

TEST_F(TableSetTest, AProbandWithFewGenerationsGetsOneTableAndTheCountIsKeptInItsRange) {
    writeFamily(completeFamily() + kPartialFamily + kAloneFamily, completeUnions());
    open();
    const QString rtf = runSet(101, QStringLiteral("2"), QStringLiteral("Wenig_AT.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Es wurden 1 Tafeln ausgegeben.")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("redundant")));
    EXPECT_EQ(generationsKept, 4) << "below 4 becomes 4";
    // Drops the messages of the first run, so the limit message below can only come from the
    // second.
    user.clearCalls();
    runSet(1, QStringLiteral("25"), QStringLiteral("Viel_AT.rtf"));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Wert wurde auf 20 begrenzt")));
    EXPECT_EQ(generationsKept, 20);
}

TEST_F(TableSetTest, ManyPagesAreWrittenOnlyAfterTheQuestion) {
    // A full pedigree of 13 generations: 1 + 16 + 256 tables over 10 generations.
    QList<QVariantMap> rows;
    // Persons 1 to 8191, with s < 4096 having parents 2s and 2s + 1; the thirteenth generation
    // gets 0. Tables begin at generations 1, 5 and 9, which gives 1 + 16 + 256 = 273.
    for (int s = 1; s < (1 << 13); ++s)
        rows.append({{f::PN, s}, {f::Vater, s < (1 << 12) ? 2 * s : 0}, {f::Mutter, s < (1 << 12) ? 2 * s + 1 : 0},
                     {f::Geschl, s % 2 == 0 || s == 1 ? QStringLiteral("m") : QStringLiteral("f")},
                     {f::FName, QStringLiteral("Ahn")}, {f::VName, QString::number(s)}, {f::Punt, QStringLiteral("nein")}});
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
    open();
    user.answerText(QStringLiteral("10"));
    user.answerFile(outDir + QStringLiteral("Gross_AT.rtf"));
    user.answer(false);  // "Es sind maximal 273 Seiten zu erstellen"
    int generations = 9;
    // Called directly because the returned false is part of what is tested.
    EXPECT_FALSE(charts::RunAncestorTableSetItem(*database, *report, user, 1, 1, QStringLiteral("Gross"), generations));
    const QString rtf = readRtf(QStringLiteral("Gross_AT.rtf"));
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_EQ(user.questions()[0], QStringLiteral("Es sind maximal 273 Seiten zu erstellen"));
    // Declining still leaves a readable file, which holds this note in place of the tables.
    EXPECT_TRUE(rtf.contains(QStringLiteral("Ahnentafelsatz abgebrochen (273 Seiten)")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\f11\\fs16"))) << "no table written";
}
