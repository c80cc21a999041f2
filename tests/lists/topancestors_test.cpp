// The top-ancestor list: the ends of the paternal lines, the mothers followed above them,
// "NN" persons with the question answered both ways, implex, a parentage cycle and the file
// name of the result table.

#include "listfixture.h"

#include "lists/topancestors.h"

#include <QDir>
#include <QFileInfo>

using namespace liststest;

namespace {

// Max's father Otto has a date, Otto's father Hans none: Otto ends the paternal line. Otto's
// mother Anna NN and Max's mother Eva ("verh Lang", shown as "NN.") have no father.
const QList<Person> kTopFamily = {
    {1, 2, 3, "m", "Kern", "Max", "1890.02.01"},  {2, 4, 5, "m", "Kern", "Otto", "1860.06.10"},
    {3, 0, 0, "f", "verh Lang", "Eva", "1865.03.05"}, {4, 0, 0, "m", "Kern", "Hans", ""},
    {5, 0, 0, "f", "NN", "Anna", "1862.01.01"},
};

class TopAncestorTest : public ListTest {};

QStringList found(const lists::TopAncestorWalk& w) {
    QStringList r;
    for (const lists::TopAncestor& a : w.persons) r << QString::number(a.pn) + u':' + QString::number(a.kek) + u':' + a.sort;
    return r;
}

}  // namespace

TEST_F(TopAncestorTest, PaternalLineEndsAndNNQuestionBothWays) {
    writeFamily(kTopFamily, {{1, 2, 1, 3, 1, "X", "1889"}, {2, 4, 1, 5, 1, "X", "1859"}});
    open();
    EXPECT_EQ(lists::GetFirstKnownDate(*database, 2), 2);
    EXPECT_EQ(lists::GetFirstKnownDate(*database, 4), 0);
    EXPECT_EQ(lists::GetFirstKnownDate(*database, 0), 0);
    EXPECT_EQ(found(lists::CollectTopAncestors(*database, 1, 53, 1, true)),
              (QStringList{QStringLiteral("2:2:Kern Otto"), QStringLiteral("5:5:NN Anna"),
                           QStringLiteral("3:3:NN. Eva")}));
    EXPECT_EQ(found(lists::CollectTopAncestors(*database, 1, 53, 1, false)),
              QStringList{QStringLiteral("2:2:Kern Otto")});
    // A budget of one generation makes the proband its own top ancestor.
    EXPECT_EQ(found(lists::CollectTopAncestors(*database, 1, 1, 1, true)),
              QStringList{QStringLiteral("1:1:Kern Max")});

    for (const bool withNN : {true, false}) {
        SCOPED_TRACE(withNN);
        const QString file = withNN ? QStringLiteral("SpMitNN.rtf") : QStringLiteral("SpOhneNN.rtf");
        user.answerFile(outDir + file);
        user.answer(withNN);
        ASSERT_EQ(lists::RunTopAncestorListItem(run(), 1), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        rtf = DecodeCp1252(reportstest::readBytes(outDir + file));
        const QString text = plain();
        EXPECT_TRUE(text.contains(QStringLiteral("Spitzenahnenliste:"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Otto"))) << text.toStdString();
        // Entries begin with the number and a tab; spouses are named inside the entries.
        EXPECT_TRUE(text.contains(QStringLiteral("2\tKern Otto"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("5\tNN Anna")), withNN) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("3\tNN. Eva")), withNN) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("\tKern Hans"))) << text.toStdString();
        // The person list drops its result table.
        EXPECT_FALSE(QFileInfo::exists(lists::TopAncestorTablePath(*database, 1)));
    }
}

TEST_F(TopAncestorTest, ImplexCycleAndUnsafeNames) {
    // Paul stands twice (father of Otto and of Anna); Jon and Tim are each other's fathers.
    writeFamily({{1, 2, 3, "m", "../../etc/Kern", "Max", "1890.01.01"},
                 {2, 4, 0, "m", "Kern", "Otto", "1860.01.01"},
                 {3, 4, 0, "f", "Kern", "Anna", "1862.01.01"},
                 {4, 0, 0, "m", "Kern", "Paul", "1830.01.01"},
                 {5, 6, 0, "m", "Zyk", "Jon", "1800.01.01"},
                 {6, 5, 0, "m", "Zyk", "Tim", "1801.01.01"}},
                {});
    open();
    EXPECT_EQ(found(lists::CollectTopAncestors(*database, 1, 53, 1, true)),
              QStringList{QStringLiteral("4:4:Kern Paul")});
    const lists::TopAncestorWalk cycle = lists::CollectTopAncestors(*database, 5, 53, 1, true);
    EXPECT_LE(cycle.persons.size(), 1);
    const QString path = lists::TopAncestorTablePath(*database, 1);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(state().DatabaseDir).absolutePath());
    EXPECT_FALSE(QFileInfo(path).fileName().contains(QStringLiteral("..")));
    EXPECT_TRUE(path.endsWith(QStringLiteral("_SPAhn.db")));
}

TEST_F(TopAncestorTest, OneLineKindsWriteATableAndKeepTheResultTableUnlessDeleted) {
    writeFamily(kTopFamily, {{1, 2, 1, 3, 1, "X", "1889"}, {2, 4, 1, 5, 1, "X", "1859"}});
    open();
    struct Case {
        int kind;
        bool keepOption;  // "Hilfstabellen aus Listenerstellung bewahren": the deletion question
        bool deleteAnswer;
        const char* file;
        bool occupationColumns;
        bool tableStays;
    };
    const Case cases[] = {{lists::ReportKindTopAncestorsPortrait, false, false, "Sp_SPH.rtf", false, true},
                          {lists::ReportKindTopAncestorsLandscape, true, true, "Sp_SPQ.rtf", true, false},
                          {lists::ReportKindTopAncestorsPortrait, true, false, "Sp2_SPH.rtf", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(lists::TopAncestorTablePath(*database, 1));
        options.set(reports::options::mSTab, c.keepOption);
        user.answerFile(outDir + QString::fromLatin1(c.file));
        user.answerYes();  // with "NN" persons
        if (c.keepOption) user.answer(c.deleteAnswer);
        ASSERT_EQ(lists::RunTopAncestorListItem(run(), 1, c.kind), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_EQ(user.pendingAnswers(), 0);
        EXPECT_FALSE(report->isOpen());
        rtf = DecodeCp1252(reportstest::readBytes(outDir + QString::fromLatin1(c.file)));
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\trowd"))) << rtf.right(800).toStdString();
        EXPECT_EQ(rtf.contains(QStringLiteral("Beruf\\cell")), c.occupationColumns);
        const QString text = plain();
        EXPECT_TRUE(text.contains(QStringLiteral("Spitzenahnenliste:   Max Kern"))) << text.toStdString();
        // (The one-line table shows the stored surname; Hans only as Anna's partner.)
        for (const char* name : {"Kern, Otto", "NN, Anna", "verh Lang, Eva"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << "\n" << text.toStdString();
        EXPECT_EQ(rtf.count(QStringLiteral("\\row")), 1 + 3);  // the header and the three top ancestors
        // The names carry the parents.
        EXPECT_TRUE(text.contains(QStringLiteral("Kern, Otto <Kern, Hans und NN, Anna>"))) << text.toStdString();
        EXPECT_EQ(QFileInfo::exists(lists::TopAncestorTablePath(*database, 1)), c.tableStays);
    }
}

TEST_F(TopAncestorTest, TheListNumbersFromTheNumberShownForTheProband) {
    writeFamily(kTopFamily, {{1, 2, 1, 3, 1, "X", "1889"}, {2, 4, 1, 5, 1, "X", "1859"}});
    open();
    // Max at 7: Otto 14, Anna 29, Eva 15.
    user.answerFile(outDir + QStringLiteral("Sp7.rtf"));
    user.answer(true);
    ASSERT_EQ(lists::RunTopAncestorListItem(run(), 1, lists::ReportKindTopAncestors, 7), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Sp7.rtf")));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("14\tKern Otto"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("29\tNN Anna"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15\tNN. Eva"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2\tKern Otto"))) << text.toStdString();
}
