// Family sheets: the single sheet (its parts in order, the Kekule line), the three sheet
// sets over the cousin family (an implex ancestor gets one sheet, hidden persons none, a
// table naming persons who are gone), the plain-text preview and its restored options.

#include "listfixture.h"

#include "lists/descendantwalk.h"
#include "lists/familysheets.h"
#include "reports/entries/marriageoptions.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/phraseoptions.h"

#include <QRegularExpression>

using namespace liststest;

namespace {

// Each test queues its answers on user, runs an item, then calls read(). The other helpers work on
// the text from the last read(), so a check made before it would see old text or none.
class FamilySheetTest : public ListTest {
protected:
    // The pairs are Kekule number and person number, with the father at 2k and the mother at 2k+1.
    // Because person 8 stands at 8 and 14, his parents 10 and 11 also appear twice, at 16/17 and
    // 28/29. That makes 15 rows for 11 persons.
    void withMainKekuleTable() {
        // Max is the main proband; Jürgen and Lina hold two numbers each (8/14, 9/15).
        const QList<std::pair<double, int>> rows = {{1, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 5},  {6, 6},
                                                    {7, 7},  {8, 8},  {9, 9},  {14, 8}, {15, 9}, {16, 10},
                                                    {17, 11}, {28, 10}, {29, 11}};
        for (const auto& [k, pn] : rows) kekule(k, pn);
    }
    void read(const QString& file) {
        const QByteArray bytes = reportstest::readBytes(outDir + file);
        // Without bytes the text is cleared, so a test that reads several files cannot go on
        // checking the text of the one before.
        rtf = bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
    }
    // The heading lines of the sheets of a set, in the order written.
    QStringList sheetHeadings(const QString& marker) const {
        QStringList out;
        // Any line holding the marker counts as a heading, so the marker must not occur in body
        // text. Trimming lets the callers test headings with startsWith.
        for (const QString& line : plain().split(u'\n'))
            if (line.contains(marker)) out << line.trimmed();
        return out;
    }
    // This is a plain substring count on the raw RTF. A longer control word beginning with the
    // same letters, such as \pagebb, would be counted too.
    int pageBreaks() const { return int(rtf.count(QStringLiteral("\\page"))); }
};

}  // namespace

TEST(FamilySheetNumbers, FiveNumbersThenTheCountOfTheOthers) {
    struct Case {
        QList<double> numbers;
        const char* expected;
    };
    // The cases cover none, one, exactly five and more than five numbers. Five get no suffix;
    // seven print the first five and count the other 2. The last value is 2^53 - 1, which a double
    // holds exactly and which must come out in full digits, not in exponent form.
    const QList<Case> cases = {
        {{}, ""},
        {{6}, "6"},
        {{4, 6, 9, 12, 17}, "4, 6, 9, 12, 17"},
        {{4, 6, 9, 12, 17, 33, 35}, "4, 6, 9, 12, 17 sowie 2 weitere"},
        {{9007199254740991.0}, "9007199254740991"},
    };
    for (const Case& c : cases) EXPECT_EQ(lists::JoinKekuleNumbers(c.numbers), QString::fromUtf8(c.expected));
}

TEST_F(FamilySheetTest, SingleSheetShowsPersonParentsAndTheSelectedMarriageWithChildren) {
    withMainKekuleTable();
    cousinFamily();
    user.answerFile(outDir + QStringLiteral("Otto_FB.rtf"));
    ASSERT_EQ(lists::RunFamilySheetItem(run(), 2), lists::ItemResult::Written);
    // The single sheet leaves its file open for further sheets.
    EXPECT_EQ(report->OpenReportKind(), lists::ReportKindFamilySheet);
    // The item returned with the report open, so the test has to close it before it reads the
    // file.
    report->CloseReportFile(false);
    read(QStringLiteral("Otto_FB.rtf"));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Familienblatt:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kekule-Nr. 2"))) << text.toStdString();
    // Person first, then the parents, then the partner of the selected marriage and the children.
    const qsizetype person = text.indexOf(QStringLiteral("Otto"));
    const qsizetype parents = text.indexOf(QStringLiteral("Eltern"));
    const qsizetype partner = text.indexOf(QStringLiteral("Ehefrau"));
    // The search starts at the partner, so an earlier mention of Max cannot stand in for the child
    // entry.
    const qsizetype child = text.indexOf(QStringLiteral("Max"), partner);
    // indexOf gives -1 for a missing word. With person at 0 or above and each later position
    // strictly greater, the chain also proves that every part was found.
    ASSERT_GE(person, 0);
    EXPECT_LT(person, parents);
    EXPECT_LT(parents, partner);
    EXPECT_LT(partner, child);
    EXPECT_TRUE(text.contains(QStringLiteral("Paul")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lang")));
    // The marriage to Sophie is not selected: she is no partner of the sheet.
    EXPECT_FALSE(text.mid(partner).contains(QStringLiteral("Sophie"))) << text.toStdString();
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    // The sheet was made for person 2, yet the current person of the database has to be 1
    // afterwards.
    EXPECT_EQ(database->state().CurrentPN, 1);
}

TEST_F(FamilySheetTest, SheetOfAPersonWithoutParentsPartnersOrChildren) {
    // The zeros after the person number mean no father and no mother. No Kekule table is filled
    // here either, so the number line must be missing as well.
    writeFamily({{1, 0, 0, "f", "Allein", "Erna", "1850.01.01", "Öhringen"}}, {});
    open();
    user.answerFile(outDir + QStringLiteral("Erna_FB.rtf"));
    ASSERT_EQ(lists::RunFamilySheetItem(run(), 1), lists::ItemResult::Written);
    report->CloseReportFile(false);
    read(QStringLiteral("Erna_FB.rtf"));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Allein"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Öhringen"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Kekule-Nr.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Eltern")));
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'\n').toStdString();
}

TEST_F(FamilySheetTest, AncestorSetGivesAnImplexAncestorOneSheetAtItsFirstNumber) {
    withMainKekuleTable();
    cousinFamily();
    user.answerFile(outDir + QStringLiteral("Max_FBS.rtf"));
    ASSERT_EQ(lists::RunAncestorSheetSetItem(run(), 1, 1), lists::ItemResult::Written);
    read(QStringLiteral("Max_FBS.rtf"));
    const QStringList headings = sheetHeadings(QStringLiteral(". Generation: "));
    // 15 places, 11 persons: Jürgen, Lina, Hans and Grete once each.
    ASSERT_EQ(headings.size(), 11) << headings.join(u'\n').toStdString();
    EXPECT_TRUE(headings.at(0).startsWith(QStringLiteral("0. Generation: 1 Kern"))) << headings.at(0).toStdString();
    EXPECT_EQ(headings.filter(QStringLiteral("Jürgen")).size(), 1);
    // Jürgen holds 8 and 14; the heading has to carry the lower one, where the walk up the
    // generations meets him first.
    EXPECT_TRUE(headings.filter(QStringLiteral("Jürgen")).first().contains(QStringLiteral(": 8 Kern")));
    // Eleven sheets need ten breaks: one between neighbours, none before the first or after the
    // last.
    EXPECT_EQ(pageBreaks(), 10 + 0);
    // The bold line of Jürgen's sheet gives both his numbers of the main Kekule table.
    EXPECT_TRUE(plain().contains(QStringLiteral("8, 14"))) << plain().toStdString();
    // Unlike the single sheet, a set closes its report itself, so read() needs no CloseReportFile
    // before it.
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    EXPECT_EQ(database->state().CurrentPN, 1);
}

TEST_F(FamilySheetTest, SetsSkipHiddenPersonsAndKeepThePrivacyFilterOn) {
    cousinFamily();
    // Fritz, born 1885, lies just one year below the limit of 1886, so a filter that hides too
    // much would show up here.
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1886"));
    // Max (1890) and Maria (1920) are hidden; Fritz (1885) is shown.
    user.answerYes();  // the question about hidden persons
    user.answerFile(outDir + QStringLiteral("Otto_NFS.rtf"));
    ASSERT_EQ(lists::RunDescendantSheetSetItem(run(), 4, lists::AllDescendants), lists::ItemResult::Written);
    read(QStringLiteral("Otto_NFS.rtf"));
    // The raw RTF is searched, not the plain text, so hidden data may not even stand inside
    // markup.
    EXPECT_FALSE(rtf.contains(QStringLiteral("Maria")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("1920")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("1890")));
    // The run must leave the filter option as the user set it.
    EXPECT_TRUE(options.checked(lopt::oLeb));
    // Without the answer to the question nothing is written.
    user.answerNo();
    EXPECT_EQ(lists::RunDescendantSheetSetItem(run(), 4, lists::AllDescendants), lists::ItemResult::Stopped);
    EXPECT_FALSE(report->isOpen());
}

TEST_F(FamilySheetTest, DescendantSetNumbersSheetsLikeTheNumberedList) {
    cousinFamily();
    // The limit counts the proband as generation 1, while the ancestor set starts at 0. Three
    // generations give 1 + 2 + 2 = 5 sheets.
    options.set(lopt::GenCtr, 3);
    user.answerFile(outDir + QStringLiteral("Juergen_NFS.rtf"));
    ASSERT_EQ(lists::RunDescendantSheetSetItem(run(), 8, lists::AllDescendants), lists::ItemResult::Written);
    read(QStringLiteral("Juergen_NFS.rtf"));
    const QStringList headings = sheetHeadings(QStringLiteral(". Generation: "));
    // Jürgen; his children Paul and Berta; their children Otto and Anna (both with children).
    ASSERT_EQ(headings.size(), 5) << headings.join(u'\n').toStdString();
    EXPECT_TRUE(headings.at(0).startsWith(QStringLiteral("1. Generation: 1 Kern"))) << headings.at(0).toStdString();
    EXPECT_TRUE(headings.at(1).startsWith(QStringLiteral("2. Generation: 2.1"))) << headings.at(1).toStdString();
    EXPECT_EQ(headings.filter(QStringLiteral("3. Generation")).size(), 2);

    // Generations 1: only the proband, and only because he has children.
    options.set(lopt::GenCtr, 1);
    user.answerFile(outDir + QStringLiteral("Juergen1_NFS.rtf"));
    ASSERT_EQ(lists::RunDescendantSheetSetItem(run(), 8, lists::AllDescendants), lists::ItemResult::Written);
    read(QStringLiteral("Juergen1_NFS.rtf"));
    EXPECT_EQ(sheetHeadings(QStringLiteral(". Generation: ")).size(), 1);
    user.answerFile(outDir + QStringLiteral("Maria_NFS.rtf"));
    // The limit is still 1. Maria gets no sheet, yet the item reports Written and leaves a file
    // without headings.
    ASSERT_EQ(lists::RunDescendantSheetSetItem(run(), 14, lists::AllDescendants), lists::ItemResult::Written);
    read(QStringLiteral("Maria_NFS.rtf"));
    EXPECT_TRUE(sheetHeadings(QStringLiteral(". Generation: ")).isEmpty());
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

TEST_F(FamilySheetTest, TableSetWalksSortOrderAndLeavesOutPersonsWhoAreGone) {
    cousinFamily();
    const QString path = QDir(outDir).filePath(QStringLiteral("Auswahl.db"));
    {
        // The inner scope ends this table object before the item opens the same file by its path.
        db::Table t;
        t.setTableName(path);
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true).add(f::Sort, db::FieldType::Alpha, 240);
        // Only the person number is indexed at creation, so the sort index found at the end must
        // come from the run.
        def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        // By Sort the order is 3, 99, 2, 12. Neither the order of entry nor the person number puts
        // Anna first, so the headings prove the sort. Person 99 falls between Anna and Otto, and
        // Otto still becomes sheet 2: skipped rows use up no number.
        for (const auto& [pn, sort] : QList<std::pair<int, QString>>{
                 {2, QStringLiteral("b!Otto")}, {99, QStringLiteral("a!fort")}, {3, QStringLiteral("a!Anna")},
                 {12, QStringLiteral("c!Fritz")}}) {
            t.append();
            t.setValue(f::PN, pn);
            t.setValue(f::Sort, sort);
            t.post();
        }
    }
    // Both answers are file names and are used in this order: first the table to read, then the
    // report to write.
    user.answerFile(path);
    user.answerFile(outDir + QStringLiteral("Auswahl_FBS.rtf"));
    ASSERT_EQ(lists::RunTableSheetSetItem(run()), lists::ItemResult::Written);
    read(QStringLiteral("Auswahl_FBS.rtf"));
    // The blank at the end of the marker matters: it keeps the title line "Familienblattsatz nach
    // Tabelle" out of the count.
    const QStringList headings = sheetHeadings(QStringLiteral("Familienblatt "));
    ASSERT_EQ(headings.size(), 3) << plain().toStdString();
    EXPECT_TRUE(headings.at(0).startsWith(QStringLiteral("Familienblatt 1: Lang"))) << headings.at(0).toStdString();
    EXPECT_TRUE(headings.at(1).startsWith(QStringLiteral("Familienblatt 2: Kern"))) << headings.at(1).toStdString();
    EXPECT_TRUE(headings.at(1).contains(QStringLiteral("Otto")));
    EXPECT_TRUE(headings.at(2).contains(QStringLiteral("Fritz")));
    EXPECT_TRUE(plain().contains(QStringLiteral("Familienblattsatz nach Tabelle: Auswahl.db")));
    // Every Sort value carries "!": the table got its sort index.
    db::Table t;
    t.setTableName(path);
    t.open();
    bool hasIndex = false;
    for (const auto& def : t.indexDefs()) hasIndex = hasIndex || def.name == QLatin1String("InxF2");
    EXPECT_TRUE(hasIndex);

    // The table choice cancelled: nothing is written.
    user.answerFile(QString());
    EXPECT_EQ(lists::RunTableSheetSetItem(run()), lists::ItemResult::Stopped);
    EXPECT_FALSE(report->isOpen());
}

TEST_F(FamilySheetTest, PreviewIsPlainTextAndPutsTheOptionsBack) {
    cousinFamily();
    // A single sheet's file is still open: the preview leaves its work table alone.
    user.answerFile(outDir + QStringLiteral("Offen_FB.rtf"));
    ASSERT_EQ(lists::RunFamilySheetItem(run(), 3), lists::ItemResult::Written);
    // The pointer and row count are taken before the preview, so the later checks show whether it
    // closed, emptied or added to the open sheet's table.
    db::Table* work = run().appendices.work().workTable();
    ASSERT_NE(work, nullptr);
    const int before = work->recordCount();
    // This value is an RTF escape for the infinity sign. The preview has to show the plain letters
    // "oo" instead, then put the escape back unchanged.
    options.set(reports::options::marriage::Zverh, QStringLiteral("\\u8734?"));
    options.set(reports::options::mNamen, true);
    QString text;
    ASSERT_TRUE(lists::FamilySheetPreviewText(*database, *report, 2, text));
    EXPECT_TRUE(text.contains(QStringLiteral("Otto"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("oo"))) << text.toStdString();
    // A backslash or an opening brace would mean that RTF markup had leaked into the plain text.
    EXPECT_FALSE(text.contains(u'\\')) << text.toStdString();
    EXPECT_FALSE(text.contains(u'{'));
    EXPECT_EQ(report->options().text(reports::options::marriage::Zverh), QStringLiteral("\\u8734?"));
    EXPECT_TRUE(report->options().checked(reports::options::mNamen));
    ASSERT_TRUE(work->isActive());
    EXPECT_EQ(work->recordCount(), before);
    EXPECT_TRUE(report->isOpen());
    // Closing and reading the first report shows that its own sheet outlived the preview.
    report->CloseReportFile(false);
    read(QStringLiteral("Offen_FB.rtf"));
    EXPECT_TRUE(plain().contains(QStringLiteral("Familienblatt:")));
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}
