// The numbered and schematic descendant lists, the result and clan lists and the top-ancestor
// list of small families, read back through LibreOffice: each list's lines in order, no RTF
// markup left. Needs LibreOffice and pdftotext (in CI their absence is a failure).

#include "listfixture.h"

#include "lists/numberedlist.h"
#include "lists/resultlists.h"
#include "lists/stemlists.h"
#include "lists/topancestors.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "support/libreoffice.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Each test writes a list, turns it into plain text with converted() and hands that to
// expectInOrder(). Both helpers report failures without ending the test, so one run can show the
// faults of several lists.
class LibreOfficeNumberedTest : public ListTest {
protected:
    // The base fixture is set up first. Both FAIL and GTEST_SKIP leave SetUp here and keep the
    // test body from running, so no test has to look for the tools itself.
    void SetUp() override {
        ListTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
    // The text LibreOffice reads from the report; fails the test when it cannot convert.
    QString converted(const QString& file) {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a failed conversion the empty string goes on to the caller, where the expected
        // pieces are then reported as missing too.
        QString error;
        const QString pdf = testsupport::convertWithLibreOffice(outDir + file, QStringLiteral("pdf"), home_->path(), error);
        EXPECT_FALSE(pdf.isEmpty()) << error.toStdString();
        return pdf.isEmpty() ? QString() : testsupport::pdfText(pdf);
    }
    // Every expected piece in order, and no markup.
    static void expectInOrder(const QString& text, const QStringList& golden) {
        // The search goes on behind the last match, so a piece named twice must really occur
        // twice. After a miss the position stays where it was, and the remaining pieces are still
        // checked from there.
        qsizetype at = 0;
        for (const QString& piece : golden) {
            const qsizetype found = text.indexOf(piece, at);
            EXPECT_GE(found, 0) << piece.toStdString() << "\n" << text.toStdString();
            if (found >= 0) at = found + piece.size();
        }
        for (const char* markup : {"\\", "{", "}", "widctlpar", "bkmk"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(markup))) << markup << "\n" << text.toStdString();
    }
};

// Each person has a number, then father and mother, 0 for unknown. Peter (1) and Sara (2) have
// Anton, Berta and Carl; Anton and Ida (6) have Albert and Agnes; Carl and Olga (7) have Clemens.
// The numbers are used again in the tests, so renumbering here changes the expected texts.
const QList<Person> kFamily = {
    {1, 0, 0, "m", "Pohl", "Peter", "1800.01.01"},  {2, 0, 0, "f", "Roth", "Sara", "1802.01.01"},
    {3, 1, 2, "m", "Pohl", "Anton", "1825.01.01"},  {4, 1, 2, "f", "Pohl", "Berta", "1827.01.01"},
    {5, 1, 2, "m", "Pohl", "Carl", "1829.01.01"},   {6, 0, 0, "f", "Haas", "Ida", "1826.01.01"},
    {7, 0, 0, "f", "Jäger", "Olga", "1830.01.01"},  {8, 3, 6, "m", "Pohl", "Albert", "1850.01.01"},
    {9, 3, 6, "f", "Pohl", "Agnes", "1852.01.01"},  {10, 5, 7, "m", "Pohl", "Clemens", "1855.01.01"},
};
// The unions join 1 with 2, 3 with 6 and 5 with 7, each dated a year before the first child, such
// as 1824 for Anton, born in 1825.
const QList<Union> kUnions = {{1, 1, 1, 2, 1, "X", "1824"}, {2, 3, 1, 6, 1, "X", "1849"}, {3, 5, 1, 7, 1, "X", "1854"}};

}  // namespace

TEST_F(LibreOfficeNumberedTest, EveryListKindReadsBack) {
    writeFamily(kFamily, kUnions);
    open();
    options.set(lopt::GenCtr, 5);
    options.set(reports::options::NFnumBox, 0);

    // The answer is queued before the call, because the item asks for its report file while it
    // runs.
    user.answerFile(outDir + QStringLiteral("NFnum.rtf"));
    // The layout is passed in the tens of the last argument, leaving the units at 0.
    ASSERT_EQ(lists::RunNumberedDescendantListItem(run(), 1, lists::NumberedLayout * 10), lists::ItemResult::Written);
    // Anton is expected twice: by given name among Peter's children, then as "Pohl Anton" with a
    // block of his own under the second generation.
    expectInOrder(converted(QStringLiteral("NFnum.rtf")),
                  {QStringLiteral("Nachfahrenliste:"), QStringLiteral("Die Personenblöcke"),
                   QStringLiteral("1. Generation"), QStringLiteral("Pohl Peter"), QStringLiteral("Anton"),
                   QStringLiteral("Berta"), QStringLiteral("2. Generation"), QStringLiteral("Pohl Anton"),
                   QStringLiteral("Pohl Carl")});

    user.answerFile(outDir + QStringLiteral("NFsch.rtf"));
    ASSERT_EQ(lists::RunNumberedDescendantListItem(run(), 1, lists::SchematicLayout * 10), lists::ItemResult::Written);
    // Numbers are generation and place within it: Anton, Berta and Carl are 2.1 to 2.3, Albert,
    // Agnes and Clemens 3.1 to 3.3. "Kind: 3.3" is therefore Carl's line, in the singular for his
    // one child.
    expectInOrder(converted(QStringLiteral("NFsch.rtf")),
                  {QStringLiteral("1. Generation"), QStringLiteral("Pohl Peter"), QStringLiteral("Kinder: 2.1 bis 2.3"),
                   QStringLiteral("2. Generation"), QStringLiteral("Kinder von Pohl Peter (1) und Roth Sara"),
                   QStringLiteral("Pohl Anton"), QStringLiteral("Kind: 3.3"), QStringLiteral("3. Generation"),
                   QStringLiteral("Kinder von Pohl Anton (2.1) und Haas Ida"), QStringLiteral("Pohl Albert")});
    // (pdftotext places the last group heading of a page freely, so it is only looked for.)
    EXPECT_TRUE(converted(QStringLiteral("NFsch.rtf")).contains(QStringLiteral("Kind von Pohl Carl (2.3) und Jäger Olga")));

    // A result table of three persons; Olga stands alone in the clan list.
    run().appendices.work().createResultTable(QDir(state().DatabaseDir).filePath(QStringLiteral("_Erg.db")));
    db::Table* t = run().appendices.work().listTable();
    // The rows go in as Peter, Anton, Olga, but their sort texts order them Olga, Anton, Peter.
    // The result list below expects the latter, so it cannot pass by following the order of entry.
    for (const auto& [pn, sort] : QList<std::pair<int, QString>>{
             {1, QStringLiteral("Pohl !Peter")}, {3, QStringLiteral("Pohl !Anton")}, {7, QStringLiteral("Jäger !Olga")}}) {
        t->append();
        t->setValue(f::PN, pn);
        t->setValue(f::Sort, sort);
        t->post();
    }
    options.set(lists::mEinz, true);
    // The clan and result lists write into a report that is already open, so the test opens it
    // itself instead of queueing a file answer.
    openReport(QStringLiteral("Sippe.rtf"), 4);
    lists::ResultLists clan(run());
    // The return value is the number of persons written, here all three rows, with Olga counted
    // although she is not a Pohl.
    ASSERT_EQ(clan.WriteClanList(QStringLiteral("Pohl"), false, true), 3);
    expectInOrder(converted(QStringLiteral("Sippe.rtf")),
                  {QStringLiteral("Sippenliste: Pohl"), QStringLiteral("Anton"), QStringLiteral("Peter"),
                   QStringLiteral("Einzelpersonen"), QStringLiteral("Olga")});

    // The same table as a result list: the persons in the table's sort order.
    openReport(QStringLiteral("Ergebnis.rtf"), 17);
    // Reads the same rows again, so the clan list must have left the table as it was.
    lists::ResultLists result(run());
    ASSERT_EQ(result.WriteResultList(QStringLiteral("Pohl"), true, true), 3);
    expectInOrder(converted(QStringLiteral("Ergebnis.rtf")),
                  {QStringLiteral("Ergebnisliste: Pohl"), QStringLiteral("Olga"), QStringLiteral("Anton"),
                   QStringLiteral("Peter")});

    user.answerFile(outDir + QStringLiteral("Spitzen.rtf"));
    // This item also asks a yes/no question, which needs its own queued answer.
    user.answerYes();
    ASSERT_EQ(lists::RunTopAncestorListItem(run(), 10), lists::ItemResult::Written);
    // Clemens's ancestors without recorded parents are his mother Olga and, through Carl, Peter
    // and Sara. Carl has parents and so is no top ancestor.
    expectInOrder(converted(QStringLiteral("Spitzen.rtf")),
                  {QStringLiteral("Spitzenahnenliste:"), QStringLiteral("Jäger Olga"), QStringLiteral("Pohl Peter"),
                   QStringLiteral("Roth Sara")});
}

TEST_F(LibreOfficeNumberedTest, StemListsAndOneLineTopAncestorsReadBack) {
    writeFamily(kFamily, kUnions);
    open();
    options.set(lopt::GenCtr, 5);

    // Single stems of Albert: the father line up to Peter, the mother line to Ida; the name
    // line of Clemens. A single stem list leaves its report open. (Entries name a person
    // "Pohl Albert"; the template headings are the template's lines.)
    const struct {
        int pn;
        int kind;
        const char* file;
        QStringList golden;
    } singles[] = {
        {8, lists::FatherStems, "VStamm.rtf", {"Vaterstamm:", "Pohl Albert", "Pohl Anton", "Pohl Peter"}},
        {8, lists::MotherStems, "MStamm.rtf", {"Mutterstamm:", "Pohl Albert", "Haas Ida"}},
        {10, lists::NameStems, "NStamm.rtf", {"Namensstamm (FName):", "Pohl Clemens", "Pohl Carl", "Pohl Peter"}},
    };
    for (const auto& s : singles) {
        SCOPED_TRACE(s.file);
        user.answerFile(outDir + QString::fromLatin1(s.file));
        ASSERT_EQ(lists::RunStemListItem(run(), s.pn, 0, s.kind), lists::ItemResult::Written);
        // Closing completes the file for LibreOffice and leaves the report free for the next kind.
        report->CloseReportFile(false);
        expectInOrder(converted(QString::fromLatin1(s.file)), s.golden);
    }

    // The template lists of every kind and their "Umlauf" (short entries). Father stems:
    // Clemens's line meets Peter, written in Albert's line.
    const QStringList entries{QStringLiteral("Pohl, Albert [8] #1"), QStringLiteral("Pohl, Clemens [10] #3")};
    // In the long father list "Pohl Peter" is expected under both entries, so Clemens's stem must
    // name him again although he was written with Albert. The short lists are checked by given
    // names alone. The number in brackets in an entry is the person's: [8] is Albert, [10]
    // Clemens.
    const struct {
        int kind;
        bool round;
        const char* templateName;
        const char* file;
        QStringList golden;
    } templates[] = {
        {lists::FatherStems, false, "Pohl.lvv", "Pohl_ALV.rtf",
         {"Ahnenliste nach Vater-Stämmen:", "Pohl, Albert [8] #1", "Pohl Albert", "Pohl Anton", "Pohl Peter",
          "Pohl, Clemens [10] #3", "Pohl Clemens", "Pohl Carl", "Pohl Peter"}},
        {lists::MotherStems, false, "Pohl.lvm", "Pohl_ALM.rtf",
         {"nach Mutter-Stämmen:", "Pohl, Albert [8] #1", "Pohl Albert", "Haas Ida", "Pohl, Clemens [10] #3",
          "Pohl Clemens", "Jäger Olga"}},
        {lists::NameStems, false, "Pohl.lvn0", "Pohl_ALN.rtf",
         {"nach Namensstämmen (FName):", "Pohl, Albert [8] #1", "Pohl Albert", "Pohl Anton", "Pohl Peter",
          "Pohl, Clemens [10] #3", "Pohl Clemens", "Pohl Carl"}},
        {lists::FatherStems, true, "Pohl.lvv", "Pohl_ALUV.rtf",
         {"Ahnenliste nach Vater-Stämmen:", "Pohl, Albert [8] #1", "Albert", "Anton", "Peter",
          "Pohl, Clemens [10] #3", "Clemens", "Carl"}},
        {lists::MotherStems, true, "Pohl.lvm", "Pohl_ALUM.rtf",
         {"nach Mutter-Stämmen:", "Pohl, Albert [8] #1", "Albert", "Ida", "Pohl, Clemens [10] #3", "Clemens",
          "Olga"}},
        {lists::NameStems, true, "Pohl.lvn0", "Pohl_ALUN.rtf",
         {"nach Namensstämmen (FName):", "Pohl, Albert [8] #1", "Albert", "Anton", "Peter",
          "Pohl, Clemens [10] #3", "Clemens", "Carl"}},
    };
    for (const auto& t : templates) {
        SCOPED_TRACE(t.file);
        // Two file answers are queued, first the database path and then the report. They are meant
        // for different questions, so their order matters.
        user.answerFile(QDir(state().DatabaseDir).filePath(QStringLiteral("Pohl.db")));
        user.answerFile(outDir + QString::fromLatin1(t.file));
        ASSERT_EQ(lists::RunStemTemplateItem(run(), t.kind, t.round, entries, QString::fromLatin1(t.templateName)),
                  lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        // Unlike the single stem list, the template item closes its report itself, so the file can
        // be converted straight away.
        EXPECT_FALSE(report->isOpen());
        expectInOrder(converted(QString::fromLatin1(t.file)), t.golden);
    }

    // Top ancestors of Albert as one-line tables.
    for (const int kind : {lists::ReportKindTopAncestorsPortrait, lists::ReportKindTopAncestorsLandscape}) {
        SCOPED_TRACE(kind);
        // The kind goes into the file name, so portrait and landscape get separate files: a
        // leftover from the first pass cannot stand in for the second.
        const QString file = QStringLiteral("Spitzen%1.rtf").arg(kind);
        user.answerFile(outDir + file);
        user.answerYes();
        ASSERT_EQ(lists::RunTopAncestorListItem(run(), 8, kind), lists::ItemResult::Written);
        // Kept in a variable because three checks use it and each conversion starts LibreOffice
        // again.
        const QString text = converted(file);
        // The one-line tables write names with a comma, "Haas, Ida", where the list above has
        // "Jäger Olga". Albert's top ancestors are his mother Ida and, through Anton, Peter and
        // Sara.
        expectInOrder(text, {QStringLiteral("Spitzenahnenliste:"), QStringLiteral("Name"), QStringLiteral("Haas, Ida"),
                             QStringLiteral("Pohl, Peter"), QStringLiteral("Roth, Sara")});
        // Albert himself appears given name first. This and the union's numbers are looked for
        // anywhere in the text, since their place is not part of the check.
        EXPECT_TRUE(text.contains(QStringLiteral("Albert Pohl"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1/1"))) << text.toStdString();  // kind and numbers of a union
    }
}
