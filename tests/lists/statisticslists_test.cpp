// The statistics lists: father lines of the template entries over the cousin family (an
// implex ancestor counted once, its second line "Ahnengleichheit"), the other Kekule
// numbers of a person, a baptism date, a run without "Personendaten", the descendant and
// table runs, the titles, and the family-analysis copy.

#include "listfixture.h"

#include "lists/statisticslists.h"
#include "settings/optionids.h"

#include <QDir>
#include <QFile>

using namespace liststest;

namespace {

// Holds what the ancestor runs share: the Kekule numbers of the cousin family and a template of
// two father lines. Each test builds its own StatisticsLists over run() and queues the dialog
// answers before the call that asks for them.
class StatisticsListsTest : public ListTest {
protected:
    // Persons 8, 9, 10 and 11 each stand under two numbers: 8 and 14, 9 and 15, 16 and 28, 17 and
    // 29. That is the implex: the fathers of persons 4 and 7 are the same man, so everything above
    // him appears twice.
    void withMainKekuleTable() {
        const QList<std::pair<double, int>> rows = {{1, 1},  {2, 2},  {3, 3},   {4, 4},   {5, 5},  {6, 6},
                                                    {7, 7},  {8, 8},  {9, 9},   {14, 8},  {15, 9}, {16, 10},
                                                    {17, 11}, {28, 10}, {29, 11}};
        for (const auto& [k, pn] : rows) kekule(k, pn);
    }
    // A father line doubles the number at each step. From 1 it runs over 1, 2, 4, 8 and 16, from 7
    // over 7, 14 and 28, so the two lines meet in persons 8 and 10.
    const QStringList kTemplate = {QStringLiteral("Kern Max,  [1] #1"), QStringLiteral("Kern Berta,  [7] #7")};
};

}  // namespace

TEST(StatisticsTitles, TitlesAndSplitLines) {
    // The ancestor and table titles come from the bare file name, without folder and extension; a
    // leading "@" of a table name goes too. The descendant title drops the "°" marks from the name
    // and the date.
    EXPECT_EQ(lists::AncestorStatisticsTitle(QStringLiteral("/x/Kern.lvv")), QStringLiteral("LV Kern"));
    EXPECT_EQ(lists::DescendantStatisticsTitle(QStringLiteral("Kern°"), QStringLiteral("ca. 1850°")),
              QStringLiteral("NF Kern *ca. 1850"));
    EXPECT_EQ(lists::TableStatisticsTitle(QStringLiteral("/x/@Auswahl.db")), QStringLiteral("Auswahl"));
    const QString eighty(80, u'a');
    // The limit is 80 characters: a line of exactly 80 stays whole with an empty second part. One
    // more character and the line is cut after column 20, here into 20 and 61.
    EXPECT_EQ(lists::SplitAnalysisLine(eighty), std::make_pair(eighty, QString()));
    const QString long81 = QString(20, u'k') + QString(61, u'r');
    EXPECT_EQ(lists::SplitAnalysisLine(long81), std::make_pair(QString(20, u'k'), QString(61, u'r')));
}

TEST_F(StatisticsListsTest, FatherLinesCountAnImplexAncestorOnce) {
    withMainKekuleTable();
    cousinFamily();
    options.set(lists::PersStat, true);
    lists::StatisticsLists stats(run());
    stats.StatisticsName = QStringLiteral("VF_Kern");
    bool shown = false;
    // The callback takes the place of the results window. The flag is needed because the
    // expectations inside the lambda would check nothing if it were never called.
    stats.showStatistics = [&](const lists::StatisticsResult& r) {
        shown = true;
        EXPECT_EQ(r.title, QStringLiteral("LV Kern"));
        EXPECT_TRUE(r.ancestorRun);
    };
    // With PersStat on, the run prints the person lines and asks for a file name, so the answer
    // must be waiting before the call.
    user.answerFile(outDir + QStringLiteral("VF_Kern_STA.rtf"));
    ASSERT_TRUE(stats.WriteAncestorStatistics(kTemplate, QStringLiteral("Kern.lvv")));
    // Max, Otto, Paul, Jürgen, Hans; then Berta; Jürgen and Hans again on Berta's line.
    EXPECT_EQ(stats.counted(), 6);
    // The first line gives five persons, and Berta's line adds only Berta, as 14 and 28 are
    // persons 8 and 10 again: 5 + 1 = 6. Counting by Kekule number would give 8.
    EXPECT_EQ(stats.result().counts.persons, 6);
    EXPECT_TRUE(shown);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("VF_Kern_STA.rtf")));
    const QString text = plain();
    // One mark for each repeated person on the second line, Jürgen and Hans. They are still
    // printed there, but not counted again.
    EXPECT_EQ(text.count(QStringLiteral("Ahnengleichheit, s.o.")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Vorfahren-Statistik nach LV (Vaterstämme):   Kern")));
    // Jürgen met first under 8 names his other number.
    EXPECT_TRUE(text.contains(QStringLiteral("identisch mit Kek.-Nr. 14"))) << text.toStdString();
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(QFileInfo::exists(stats.result().plotFile));
    EXPECT_TRUE(QFileInfo::exists(QDir(stats.result().folder).filePath(QStringLiteral("LD02A0.jpg"))));
    // The run makes work tables of its own and has to remove them by the time it returns; a
    // leftover one is named in the failure text.
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

TEST_F(StatisticsListsTest, WithoutPersonDataNothingIsPrintedButAllIsCounted) {
    writeFamily({{1, 2, 0, "m", "Tauf", "Till", ""}, {2, 0, 0, "m", "Tauf", "Vater", "1800.01.01"}}, {});
    open();
    options.set(lists::PersStat, false);
    lists::StatisticsLists stats(run());
    stats.StatisticsName = QStringLiteral("VF_Tauf");
    ASSERT_TRUE(stats.WriteAncestorStatistics({QStringLiteral("Tauf Till,  [1] #1")}, QStringLiteral("Tauf.lvv")));
    // Switching off the person lines must affect the printing only: Till and his father are both
    // counted and the plot file is written, but no question comes up and no report is open
    // afterwards.
    EXPECT_EQ(stats.counted(), 2);
    EXPECT_TRUE(user.questions().isEmpty());
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(QFileInfo::exists(stats.result().plotFile));
}

TEST_F(StatisticsListsTest, PersonLineMarksABaptismAndGivesTheAge) {
    writeFamily({{1, 0, 0, "m", "Tauf", "Till", ""}}, {});
    // Anna has a baptism and a death date but no birth date. From 1800.03.04 to 1863.05.06 is 63
    // full years, the figure the checks below turn on.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {{{f::PN, 2}, {f::FName, QStringLiteral("Alt")}, {f::VName, QStringLiteral("Anna")},
                              {f::Geschl, QStringLiteral("f")}, {f::Vater, 0}, {f::Mutter, 0},
                              {f::TaufDat, QStringLiteral("1800.03.04")}, {f::SterDat, QStringLiteral("1863.05.06")},
                              {f::Punt, QStringLiteral("nein")}}});
    open();
    options.set(lists::PersStat, true);
    lists::StatisticsLists stats(run());
    stats.StatisticsName = QStringLiteral("Tabelle");
    const QString path = QDir(outDir).filePath(QStringLiteral("Sippe.db"));
    {
        db::Table t;
        t.setTableName(path);
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true);
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        for (int pn : {2, 77}) {
            t.append();
            t.setValue(f::PN, pn);
            t.post();
        }
    }
    user.answerFile(outDir + QStringLiteral("Tabelle_STA.rtf"));
    ASSERT_TRUE(stats.WriteTableStatistics(path));
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Tabelle_STA.rtf")));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral(" ~"))) << text.toStdString();
    // The summary lines take exact birth dates only: a person known by her baptism gets no
    // age at death ("a=") there.
    EXPECT_FALSE(text.contains(QStringLiteral("a=63"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sippenliste-Statistik:  Sippe.db")));
    // Person 77 is gone: not counted.
    EXPECT_EQ(stats.counted(), 1);
    // The printed line and the counts treat the baptism differently: Anna gets no "a=63" in the
    // text, yet she is the one person counted with an age.
    EXPECT_EQ(stats.result().counts.withAge, 1);
}

TEST_F(StatisticsListsTest, DescendantRunCountsTheCircleOfDescendants) {
    cousinFamily();
    options.set(lists::PersStat, false);
    lists::StatisticsLists stats(run());
    stats.StatisticsName = QStringLiteral("NF_Kern");
    // Max descends from Jürgen twice, through Paul and Otto and through Berta and Anna, but is
    // counted once. Jürgen himself is part of the count.
    ASSERT_TRUE(stats.WriteDescendantStatistics(8));
    // Jürgen, Paul, Berta, Otto, Anna, Max, Maria, Fritz.
    EXPECT_EQ(stats.counted(), 8);
    EXPECT_EQ(stats.result().title, QStringLiteral("NF Kern *05.05.1800"));
}

TEST_F(StatisticsListsTest, FamilyAnalysisCopiesTheMemoWithItsHeadings) {
    cousinFamily();
    user.answerFile(outDir + QStringLiteral("Analyse_FA.rtf"));
    // WriteFamilyAnalysis() is handed an open report and closes it when done, so the report has to
    // be opened here, with the file name already queued. The ASSERT stops the test if opening
    // failed.
    report->OpenReportFile(QStringLiteral("Analyse"), lists::ReportKindFamilyAnalysis);
    ASSERT_EQ(report->OpenReportKind(), lists::ReportKindFamilyAnalysis);
    lists::StatisticsLists stats(run());
    const QString longLine = QStringLiteral("Generationenfolge   ") + QString(70, u'x');
    stats.WriteFamilyAnalysis({QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2"), QStringLiteral("Legende:"),
                               QStringLiteral(" "), QStringLiteral("Kinder {a}"), QStringLiteral("Daten zur Familienanalyse:"),
                               QStringLiteral("Anzahl = 3"), longLine},
                              1);
    EXPECT_FALSE(report->isOpen());
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Analyse_FA.rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b Familien-Analyse:   }")));
    // Braces in the memo must be escaped, or RTF would read them as a group and swallow them.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b Kinder \\{a\\}}"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Anzahl = 3\\line")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("{\\b Anzahl")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b Generationenfolge   }xxxx")));
}

TEST_F(StatisticsListsTest, TheItemsAskAboutLookupsAndTheTemplate) {
    withMainKekuleTable();
    cousinFamily();
    options.set(lists::PersStat, false);
    // The option applies to both ancestor runs below, so the file extension alone decides whether
    // the template question comes up.
    options.set(settings::options::LVGrp, 2);  // "Namensstämme": the template may not be one of father stems
    lists::StatisticsResult shown;
    const auto show = [&](const lists::StatisticsResult& r) { shown = r; };
    // The lookup tables are not in order: nothing runs.
    user.answerNo();
    // The answer no to the lookup question ends the item before any statistics are made: the
    // message appears and the callback is not called, so the title stays empty.
    EXPECT_EQ(lists::RunDescendantStatisticsItem(run(), 8, show), lists::ItemResult::Stopped);
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Statistik-Erstellung nicht möglich!")));
    EXPECT_TRUE(shown.title.isEmpty());
    // A template not saved as father stems is asked about.
    user.answerYes().answerNo();
    EXPECT_EQ(lists::RunAncestorStatisticsItem(run(), kTemplate, QStringLiteral("Kern.lvn0"), show),
              lists::ItemResult::Stopped);
    ASSERT_EQ(user.questions().size(), 3);
    EXPECT_TRUE(user.questions().last().contains(QStringLiteral("nach Vaterstämmen erzeugt ist?")));
    // A ".lvv" template is not asked about; the window gets the results.
    user.answerYes();
    EXPECT_EQ(lists::RunAncestorStatisticsItem(run(), kTemplate, QStringLiteral("Kern.lvv"), show),
              lists::ItemResult::Written);
    EXPECT_EQ(user.questions().size(), 4);
    EXPECT_EQ(shown.title, QStringLiteral("LV Kern"));
    EXPECT_TRUE(shown.folder.endsWith(QStringLiteral("VF_Kern_Statistik")));
}

TEST_F(StatisticsListsTest, TheDiagramFolderOfAFamilyNameStaysInTheDatabaseFolder) {
    // The descendant statistics are named after the person's family name: a name with path
    // characters gives a folder of its letters beside the tables, never one outside.
    writeFamily({{1, 0, 0, "m", "../../Kern Ölß", "Max", "1890.02.01"}}, {});
    open();
    options.set(lists::PersStat, false);
    lists::StatisticsResult shown;
    user.answerYes();  // the lookup tables are in order
    ASSERT_EQ(lists::RunDescendantStatisticsItem(run(), 1, [&](const lists::StatisticsResult& r) { shown = r; }),
              lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    // absolutePath() gives the folder that contains the diagram folder. A slash left in the name
    // would move that parent away from DatabaseDir, and a leftover dot would show in the last
    // part, so the two checks complement each other.
    const QFileInfo folder(shown.folder);
    // Both sides go through cleanPath(), so that a trailing separator or a "." in one of them does
    // not make equal folders look different.
    EXPECT_EQ(QDir::cleanPath(folder.absolutePath()), QDir::cleanPath(QDir(state().DatabaseDir).absolutePath()));
    EXPECT_FALSE(folder.fileName().contains(u'.')) << folder.fileName().toStdString();
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("NF_"))) << folder.fileName().toStdString();
    EXPECT_TRUE(folder.fileName().endsWith(QStringLiteral("_Statistik")));
    EXPECT_TRUE(folder.isDir());
}
