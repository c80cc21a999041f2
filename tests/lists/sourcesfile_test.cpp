// The sources appendix in a file of its own (report kind 403): after the ancestor list is
// closed its notes follow whole in "<report>_SRC.rtf", while the report keeps the first
// paragraph of each; the order by source key with the notes that only point back left out;
// a cancelled file writes nothing. The file reads in LibreOffice.

#include "listfixture.h"

#include "lists/sourceappendix.h"
#include "reports/output/reportoptions.h"
#include "reports/sources/sourceoptions.h"
#include "support/libreoffice.h"

using namespace liststest;

namespace {

namespace ropt = reports::options;

// The first two tests run the whole ancestor list for person 1 and compare the files left in
// outDir; the third calls the ordering function directly on a small table. SetUp() gives them one
// common family in which only persons 1 and 2 are given source keys here.
class SourcesFileTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        options.set(ropt::mDOC, true);
        options.set(ropt::bEreig, true);
        options.set(ropt::QuGrp, 3);  // "als Anmerkungen / Hyperlinks"
        options.set(ropt::mBmk, false);
        // Together with the full scope in QTGrp this makes the list ask for a second file name.
        // The tests change QTGrp alone to switch the extra file off, so this option has to stay on
        // here.
        options.set(ropt::mEQDatei, true);
        options.set(ropt::QTGrp, 0);  // "vollständig"
        options.set(lopt::GenCtr, 3);
        QList<Person> others;
        // Persons 1 and 2 are held back from the shared family because they are written below with
        // Quellen keys of their own. Leaving them in would give two rows for the same PN.
        for (const Person& p : kCousinFamily)
            if (p.pn != 1 && p.pn != 2) others << p;
        writeFamily(others, kCousinUnions);
        // Two citations here, KB(*12) for the birth and StA(+7) for the death, and KB(*3) for Otto
        // below add up to the three notes the first test counts. Changing a key here changes those
        // counts.
        person(1, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Max")}, {f::Vater, 2}, {f::Mutter, 3},
                   {f::GebDat, QStringLiteral("1890.02.01")}, {f::SterDat, QStringLiteral("1950.03.04")},
                   {f::Quellen, QStringLiteral("$ KB(*12) StA(+7)")}});
        person(2, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Otto")}, {f::Vater, 4}, {f::Mutter, 5},
                   {f::GebDat, QStringLiteral("1860.06.10")}, {f::Quellen, QStringLiteral("$ KB(*3)")}});
        open();
    }
    // No bytes gives a null string, so a caller can test isEmpty() before looking at the content.
    // The RTF is decoded as code page 1252, which lets the text be compared with ordinary string
    // literals.
    QString read(const QString& file) {
        const QByteArray bytes = reportstest::readBytes(outDir + file);
        return bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
    }
};

}  // namespace

TEST_F(SourcesFileTest, TheNotesFollowWholeInAFileOfTheirOwn) {
    // The answers are used in the order they are queued: first the name of the report, then that
    // of the notes file, which is asked for only after the list itself has been written.
    user.answerFile(outDir + QStringLiteral("Quellen_ALS.rtf")).answerFile(outDir + QStringLiteral("Quellen_SRC.rtf"));
    ASSERT_EQ(lists::RunAncestorListItem(run(), 1, 0), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_FALSE(report->isOpen());
    // The output name is the report's again.
    EXPECT_EQ(QFileInfo(report->OutputFileName()).fileName(), QStringLiteral("Quellen_ALS.rtf"));

    const QString main = read(QStringLiteral("Quellen_ALS.rtf"));
    const QString own = read(QStringLiteral("Quellen_SRC.rtf"));
    // This has to stop the test: the later check that "Generation" is absent would also pass on an
    // empty text.
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(main.count(QStringLiteral("Anmerkungen, Quellenangaben")), 1);
    EXPECT_EQ(own.count(QStringLiteral("Anmerkungen, Quellenangaben")), 1);
    EXPECT_TRUE(own.contains(QStringLiteral("\\pard \\qc\\widctlpar {\\b \\fs24 Anmerkungen, Quellenangaben}")));
    // Three references, three notes in each; the report's end with its twenty braces.
    const QString noteMark = QStringLiteral("{{\\cs21\\super {\\b ");
    EXPECT_EQ(main.count(noteMark), 3) << main.right(1500).toStdString();
    EXPECT_EQ(own.count(noteMark), 3) << own.toStdString();
    // The notes keep the numbers 1 to 3 they have in the report, so a reference printed there can
    // be looked up in the other file. The closing brace in the pattern keeps 1 from matching 10.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(own.contains(noteMark + QString::number(n) + u'}')) << n;
    EXPECT_TRUE(own.trimmed().endsWith(QString(20, u'}')));
    // The file holds only the appendix: no ancestor entries, no registers of the report.
    EXPECT_FALSE(own.contains(QStringLiteral("Generation")));

    // The checks on the RTF text are done by now, so a machine without the two programs still runs
    // them and skips only the conversion. In CI a missing program is a failure, so the conversion
    // cannot drop out unnoticed.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Quellen_SRC.rtf"),
                                                            QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Anmerkungen, Quellenangaben"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("KB"))) << text.toStdString();
    // Control words and braces belong to the markup and must be consumed by the reader. If one
    // shows up as text in the PDF, a group or an escape in the notes file was written wrongly,
    // even though the counts above may still be right.
    for (const char* markup : {"\\", "{", "}", "cs21"}) EXPECT_FALSE(text.contains(QString::fromLatin1(markup))) << markup;
}

// Two ways to end up without the extra file: scope 1, where one file name is enough, and scope 0
// with an empty name given to the second question. Either way the report itself counts as written.
TEST_F(SourcesFileTest, WithoutTheFullScopeOrWhenCancelledNoFileIsWritten) {
    struct Case {
        int scope;
        bool cancel;
        const char* file;
    };
    const Case cases[] = {{1, false, "Kurz_ALS.rtf"}, {0, true, "Abbruch_ALS.rtf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        options.set(ropt::QTGrp, c.scope);
        user.answerFile(outDir + QString::fromLatin1(c.file));
        // An empty file name stands for a cancelled dialog. It is queued second, so it meets the
        // question for the notes file and not the one for the report.
        if (c.cancel) user.answerFile(QString());
        ASSERT_EQ(lists::RunAncestorListItem(run(), 1, 0), lists::ItemResult::Written);
        // Nothing may be left in the queue. In the cancel case a leftover answer would mean that
        // the second name was never asked for, and the test would pass without having tried the
        // cancelling.
        EXPECT_EQ(user.pendingAnswers(), 0);
        EXPECT_FALSE(report->isOpen());
        EXPECT_EQ(QFileInfo(report->OutputFileName()).fileName(), QString::fromLatin1(c.file));
        // The report keeps its shortened appendix.
        EXPECT_EQ(read(QString::fromLatin1(c.file)).count(QStringLiteral("Anmerkungen, Quellenangaben")), 1);
    }
    // Checked once after the loop, over the whole folder, so it covers both cases whatever name a
    // stray notes file might have been given.
    EXPECT_TRUE(QDir(outDir).entryList({QStringLiteral("*_SRC.rtf")}).isEmpty());
}

TEST_F(SourcesFileTest, ByKeyTheNotesGoInKeyOrderAndBackReferencesAreLeftOut) {
    db::TableDef d;
    d.add(f::Ident, db::FieldType::Alpha, 40)
        .add(f::Num, db::FieldType::Integer)
        .add(f::QFN, db::FieldType::Alpha, 40)
        .add(f::Qid, db::FieldType::Integer);
    d.addIndex(QStringLiteral("PrimaryIndex"), f::Ident, db::ixPrimary | db::ixUnique);
    // The expected order is the order of this index: by QFN, then by Qid as a number, so KB 3
    // comes before KB 12. As text, "12" would sort before "3".
    d.addIndex(QStringLiteral("TertIndex"), f::QFN + QStringLiteral(";") + f::Qid, db::ixCaseInsensitive);
    // Num is the note's number, counted from 1, and the rows are deliberately not in key order.
    // Row c carries Qid -1 and points back to note 2, row d has no key, and row e has number 9
    // although there are only five notes.
    auto t = makeTable(QStringLiteral("_EndNote.db"), d,
                       {{{f::Ident, QStringLiteral("a")}, {f::Num, 1}, {f::QFN, QStringLiteral("StA")}, {f::Qid, 7}},
                        {{f::Ident, QStringLiteral("b")}, {f::Num, 2}, {f::QFN, QStringLiteral("KB")}, {f::Qid, 12}},
                        {{f::Ident, QStringLiteral("c")}, {f::Num, 3}, {f::QFN, QStringLiteral("KB")}, {f::Qid, -1}},
                        {{f::Ident, QStringLiteral("d")}, {f::Num, 4}, {f::QFN, QString()}, {f::Qid, 0}},
                        {{f::Ident, QStringLiteral("e")}, {f::Num, 9}, {f::QFN, QStringLiteral("KB")}, {f::Qid, 5}},
                        {{f::Ident, QStringLiteral("f")}, {f::Num, 5}, {f::QFN, QStringLiteral("KB")}, {f::Qid, 3}}});
    const QStringList notes = {QStringLiteral("StA 7"), QStringLiteral("KB 12"), QStringLiteral("wie Anm. 2"),
                               QStringLiteral("frei"), QStringLiteral("KB 3")};
    QStringList problems;
    // By key the index gives 4 (empty key), 3 (Qid -1), 5 (KB 3), 9 (KB 5), 2 (KB 12), 1 (StA 7).
    // Dropping the keyless note, the back reference and the number without a note leaves 5, 2, 1.
    EXPECT_EQ(lists::SourcesFileNoteOrder(t.get(), notes, true, problems), (QList<int>{5, 2, 1}));
    // The number 9 is reported with its index counted from 0, hence 8. The bad row costs only
    // itself: the notes after it are still put in order.
    EXPECT_EQ(problems, QStringList{QStringLiteral("EndNList[8] Fehler")});
    problems.clear();
    // Without key order the result is simply 1 to 5. Back references and notes without a key stay
    // in, and the row with number 9 raises no problem.
    EXPECT_EQ(lists::SourcesFileNoteOrder(t.get(), notes, false, problems), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(problems.isEmpty());
}
