// The family sheet and sheet sets, the family structure list, the descendant stem list, the
// statistics person list and the combined list of the cousin family, read back through
// LibreOffice: their lines in order, no RTF markup left. Needs LibreOffice and pdftotext
// (in CI their absence is a failure).

#include "listfixture.h"

#include "lists/combinedlists.h"
#include "lists/descendantstems.h"
#include "lists/descendantwalk.h"
#include "lists/familysheets.h"
#include "lists/familystructure.h"
#include "lists/statisticslists.h"
#include "support/libreoffice.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Runs the list items one after another on a single fixture, then converts each RTF to PDF with
// LibreOffice, extracts the text and searches it for expected pieces. The sections share the
// database, the run and the options, so a setting such as GenCtr stays in force until a later
// section changes it. Each section queues its output path in user.answerFile before the item runs,
// and the path must match the name handed to converted afterwards. A failed ASSERT ends the whole
// test, while a missing piece of text lets the later sections run.
class LibreOfficeSheetsTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            // FAIL returns from SetUp, so the skip below is reached only outside CI; either way
            // gtest does not run the test body.
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
    // Returns the text of a file in outDir, or an empty string if the conversion failed. EXPECT is
    // used because gtest's ASSERT macros need a void function; the empty text then fails each
    // piece the caller looks for.
    QString converted(const QString& file) {
        QString error;
        const QString pdf = testsupport::convertWithLibreOffice(outDir + file, QStringLiteral("pdf"), home_->path(), error);
        EXPECT_FALSE(pdf.isEmpty()) << error.toStdString();
        return pdf.isEmpty() ? QString() : testsupport::pdfText(pdf);
    }
    // Searches for each piece from the end of the previous hit, so other text may lie between
    // pieces but their order counts. A missing piece leaves the position unchanged, and the
    // remaining ones are still checked.
    static void expectInOrder(const QString& text, const QStringList& golden) {
        qsizetype at = 0;
        for (const QString& piece : golden) {
            const qsizetype found = text.indexOf(piece, at);
            EXPECT_GE(found, 0) << piece.toStdString() << "\n" << text.toStdString();
            if (found >= 0) at = found + piece.size();
        }
        // The bare words catch RTF control words that reach the text without their backslash.
        for (const char* markup : {"\\", "{", "}", "widctlpar", "bkmk"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(markup))) << markup << "\n" << text.toStdString();
    }
};

}  // namespace

TEST_F(LibreOfficeSheetsTest, EveryListOfTheseKindsReadsBack) {
    cousinFamily();
    // Pairs are place number and PN; 14 repeats person 8 because Jürgen stands at both places.
    for (const auto& [k, pn] : QList<std::pair<double, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {8, 8}, {14, 8}})
        kekule(k, pn);
    // Single sheet (its file stays open until closed).
    user.answerFile(outDir + QStringLiteral("Otto_FB.rtf"));
    ASSERT_EQ(lists::RunFamilySheetItem(run(), 2), lists::ItemResult::Written);
    report->CloseReportFile(false);
    expectInOrder(converted(QStringLiteral("Otto_FB.rtf")),
                  {QStringLiteral("Familienblatt:"), QStringLiteral("Otto"), QStringLiteral("Eltern"),
                   QStringLiteral("Paul"), QStringLiteral("Ehefrau"), QStringLiteral("Lang")});

    // Ancestor sheet set.
    options.set(lopt::GenCtr, 4);
    user.answerFile(outDir + QStringLiteral("Max_FBS.rtf"));
    ASSERT_EQ(lists::RunAncestorSheetSetItem(run(), 1, 1), lists::ItemResult::Written);
    // Generation g begins at number 2^g, hence 1, 2 and 8; a budget of 4 ends with generation 3.
    expectInOrder(converted(QStringLiteral("Max_FBS.rtf")),
                  {QStringLiteral("Familienblattsatz Vorfahren"), QStringLiteral("0. Generation: 1 Kern"),
                   QStringLiteral("1. Generation: 2 Kern"), QStringLiteral("3. Generation: 8 Kern")});

    // Family structure list: fixed-pitch columns survive the conversion.
    options.set(lopt::GenCtr, 5);
    user.answerFile(outDir + QStringLiteral("Kern_FSL.rtf"));
    ASSERT_EQ(lists::RunFamilyStructureListItem(run(), 1, lists::ReportKindStructureFName, 0),
              lists::ItemResult::Written);
    const QString chart = converted(QStringLiteral("Kern_FSL.rtf"));
    expectInOrder(chart, {QStringLiteral("FamilienStrukturListe"), QStringLiteral("Zeile Gn Familienname"),
                          QStringLiteral("o-o-o-o-o"), QStringLiteral("-> Zeile 1"),
                          QStringLiteral("Register zur FamilienStrukturListe"), QStringLiteral("Kekule-Nr.")});

    // Descendant stems.
    user.answerFile(outDir + QStringLiteral("Stamm_NS.rtf"));
    // The number in brackets is the PN, and the order of entries gives the letters A and B. The
    // text in braces must appear without them, since expectInOrder rejects braces.
    ASSERT_EQ(lists::RunDescendantStemListsItem(run(), {QStringLiteral("Kern Paul,    [4] "),
                                                        QStringLiteral("Lang Karl,    [6] {Lang-Linie}")},
                                                QStringLiteral("Kern.lna"), lists::NumberedLayout, lists::AllDescendants),
              lists::ItemResult::Written);
    expectInOrder(converted(QStringLiteral("Stamm_NS.rtf")),
                  {QStringLiteral("Stamm A:"), QStringLiteral("A.1"), QStringLiteral("Stamm B:"),
                   QStringLiteral("Lang-Linie"), QStringLiteral("B.1")});

    // Statistics person data.
    options.set(lists::PersStat, true);
    {
        lists::StatisticsLists stats(run());
        stats.StatisticsName = QStringLiteral("VF_Kern");
        user.answerFile(outDir + QStringLiteral("VF_Kern_STA.rtf"));
        ASSERT_TRUE(stats.WriteAncestorStatistics({QStringLiteral("Kern Max,  [1] #1")}, QStringLiteral("Kern.lvv")));
    }
    // Jürgen fills places 8 and 14, so one mention refers to the other number.
    expectInOrder(converted(QStringLiteral("VF_Kern_STA.rtf")),
                  {QStringLiteral("Vorfahren-Statistik nach LV"), QStringLiteral("Max"), QStringLiteral("Otto"),
                   QStringLiteral("identisch mit Kek.-Nr. 14")});

    // Combined list.
    const QString persons = QDir(outDir).filePath(QStringLiteral("Alle.db"));
    run().appendices.work().createResultTable(persons);
    // PN 1 to 11 are Max and his ancestors; the half-brother, his mother and the sister (12 to 14)
    // stay out.
    for (int pn = 1; pn <= 11; ++pn) {
        db::Table* t = run().appendices.work().listTable();
        t->append();
        t->setValue(f::PN, pn);
        // Padded to two digits so that text order equals number order: "02" sorts before "10",
        // whereas "2" would sort after it.
        t->setValue(f::Sort, QStringLiteral("%1").arg(pn, 2, 10, QLatin1Char('0')));
        t->post();
    }
    run().appendices.work().closeListTable();
    lists::CombinedListParts parts;
    parts.ancestorEntries = {QStringLiteral("Kern Max,  [1] #1")};
    parts.descendantEntries = {QStringLiteral("Kern Paul,    [4] ")};
    user.answerFile(outDir + QStringLiteral("Gesamt_RES.rtf"));
    ASSERT_EQ(lists::RunCombinedListItem(run(), persons, QStringLiteral("Alle"), parts), lists::ItemResult::Written);
    // Here the ancestor list takes letter A, so Paul's stem becomes B. Paul, Otto and Max belong
    // to both parts, and a "siehe" reference is expected between A.1 and the stem.
    expectInOrder(converted(QStringLiteral("Gesamt_RES.rtf")),
                  {QStringLiteral("Gesamtliste"), QStringLiteral("Personenliste"), QStringLiteral("Ahnenliste A"), QStringLiteral("A.1"),
                   QStringLiteral("siehe"), QStringLiteral("Stamm B"), QStringLiteral("B.1")});
}
