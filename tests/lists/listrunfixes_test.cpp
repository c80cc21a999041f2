// What a user met in the lists: a cancelled list that looked complete, a hidden proband
// with a heading and a placeholder, repeated ancestors printed and filed again at every
// place, and generation counts refused although the family never reaches numbers that lose
// their exactness.

#include "listfixture.h"

#include "lists/kekulewalk.h"
#include "lists/numberedlist.h"
#include "lists/worktables.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/output/reportoutput.h"

using namespace liststest;

TEST_F(ListTest, ACancelledListSaysItIsIncomplete) {
    cousinFamily();
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        user.clearCalls();
        run().control.cancelRequested = [cancel] { return cancel; };
        const QString file = cancel ? QStringLiteral("Abbruch_AL.rtf") : QStringLiteral("Ganz_AL.rtf");
        EXPECT_EQ(runItem(1, 0, file), cancel ? lists::ItemResult::Cancelled : lists::ItemResult::Written);
        ASSERT_FALSE(rtf.isEmpty());
        EXPECT_EQ(plain().contains(reports::ReportOutput::IncompleteNotice()), cancel) << plain().toStdString();
        EXPECT_TRUE(rtf.endsWith(QString(20, u'}')));
    }
}

TEST_F(ListTest, AHiddenProbandLeavesItsPlaceEmpty) {
    cousinFamily();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1885"));  // Max (1890) is hidden, his parents are not
    user.answerYes();
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Verborgen_AL.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    // The title names the proband by the placeholder; the list itself starts with his parents.
    const qsizetype firstHeading = text.indexOf(QStringLiteral(". Generation"));
    ASSERT_GE(firstHeading, 0) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("0. Generation"))) << text.toStdString();
    EXPECT_FALSE(text.mid(firstHeading).contains(QStringLiteral("***Datenschutz!***"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1. Generation")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kern Otto"))) << text.toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("Max")));
}

TEST_F(ListTest, ARepeatedPlaceIsOnlyTheBackReference) {
    cousinFamily();
    options.set(lopt::mImplex, false);
    options.set(reports::options::mPersInx, true);
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Wieder_AL.rtf")), lists::ItemResult::Written);
    // Jürgen and Lina stand at 8 and 9 and again at 14 and 15; Hans and Grete at 16, 17 and
    // 28, 29.
    const struct {
        const char* place;
        const char* first;
        const char* name;
    } cases[] = {{"14", "8", "rgen"}, {"15", "9", "Lina"}, {"28", "16", "Hans"}, {"29", "17", "Grete"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        const QString head = QStringLiteral("{\\b ") + QString::fromLatin1(c.place) + QStringLiteral("}\\tab {\\b = }{\\b ") +
                             QString::fromLatin1(c.first) + QLatin1Char('}');
        const qsizetype at = rtf.indexOf(head);
        ASSERT_GE(at, 0) << rtf.toStdString();
        const qsizetype end = rtf.indexOf(QStringLiteral("\\par"), at);
        ASSERT_GT(end, at);
        // No name, no birth and no register entry at the repeated place.
        const QString entry = rtf.mid(at + head.size(), end - at - head.size());
        EXPECT_FALSE(entry.contains(QString::fromLatin1(c.name))) << entry.toStdString();
        EXPECT_FALSE(entry.contains(QStringLiteral("xe"))) << entry.toStdString();
        // The first place still has the whole entry.
        EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b ") + QString::fromLatin1(c.first) + QStringLiteral("}\\tab ")));
    }
    // The name register files each person once, under the first place only.
    EXPECT_EQ(rtf.count(QStringLiteral("{\\b 28}")), 1) << rtf.toStdString();
}

TEST_F(ListTest, TheGenerationLimitIsWhereTheNumbersRunOut) {
    // A father line of 60 generations: from number 3, the 53rd place would be 3 * 2^52,
    // beyond the exact numbers; the cousin family of five generations never gets there.
    QList<Person> line;
    for (int pn = 1; pn <= 60; ++pn) line.append({100 + pn, pn < 60 ? 100 + pn + 1 : 0, 0, "m", "Stamm", "Vater", ""});
    QList<Person> all = kCousinFamily;
    all << line;
    writeFamily(all, kCousinUnions);
    open();
    const struct {
        int proband, generations;
        double start;
        qint64 rows;
        bool warned;
    } cases[] = {
        {1, 53, 7, 15, false},    // the whole cousin family from 7: no refusal, no warning
        {1, 53, 1, 15, false},
        {101, 53, 3, 52, true},   // the 53rd generation would leave the exact numbers
        {101, 52, 3, 52, false},
        {101, 53, 1, 53, false},  // 2^52 is still exact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.proband << " " << c.generations << " from " << c.start);
        user.clearCalls();
        lists::ListRunTables tables(*database, nullptr);
        tables.CreateKekuleWorkTable();
        lists::KekuleWalk walk(*database, tables, user);
        EXPECT_TRUE(walk.CheckBudget(c.generations, c.start));
        ASSERT_TRUE(walk.FillKekuleWorkTable(c.proband, c.generations, c.start));
        EXPECT_EQ(walk.rowsWritten(), c.rows);
        EXPECT_EQ(user.messages().size(), c.warned ? 1 : 0) << user.messages().join(u'\n').toStdString();
        if (c.warned) {
            EXPECT_TRUE(user.messages().first().contains(QStringLiteral("zu groß"))) << user.messages().first().toStdString();
        }
        // No number in the table lost its exactness.
        db::Table* t = tables.KTab();
        for (t->first(); !t->eof(); t->next()) EXPECT_LE(t->fieldByName(f::Kek).asFloat(), 9007199254740992.0);
        tables.dropRunTables();
    }
}

TEST_F(ListTest, TheLinkedPersonsRegisterNamesTheRelation) {
    writeFamily(kCousinFamily, kCousinUnions);
    // Karl Lang was the guardian of his grandson Max; the kind "XYZ" is defined nowhere.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                            {{{f::PN, 1}, {f::PNV, 6}, {f::EN, 0}, {f::Art, QStringLiteral("VOM")}},
                             {{f::PN, 2}, {f::PNV, 4}, {f::EN, 0}, {f::Art, QStringLiteral("XYZ")}}});
    open();
    options.set(reports::options::entryparts::mVerbP, true);
    options.set(reports::options::mVbPInx, true);
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Verbunden_AL.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    const qsizetype reg = text.indexOf(QStringLiteral("Verbundene Personen-Register"));
    ASSERT_GT(reg, 0) << text.right(2000).toStdString();
    const QString linked = text.mid(reg);
    // The defined kind under its meaning, the undefined one under its code.
    EXPECT_TRUE(linked.contains(QStringLiteral("Vormund"))) << linked.toStdString();
    EXPECT_FALSE(linked.contains(QStringLiteral("VOM"))) << linked.toStdString();
    EXPECT_TRUE(linked.contains(QStringLiteral("XYZ"))) << linked.toStdString();
}
