// The stem lists: the numbers along father, mother and name lines, a name line passing
// through a mother, a proband without number and a parentage cycle, the single lists and the
// template lists with a stem that reaches a person written before, the "Umlauf" variant, a
// cancelled help table and template entries naming persons who are gone. The written lists
// read in LibreOffice.

#include "listfixture.h"

#include "lists/stemlists.h"
#include "reports/phrases/phraseoptions.h"
#include "support/libreoffice.h"

#include <QRegularExpression>

using namespace liststest;

namespace {

class StemListTest : public ListTest {
protected:
    QList<QList<double>> line(int kind, int pn, int limit, double k, const QString& surname = QString()) {
        lists::StemLists stems(run());
        QList<QList<double>> out;
        for (const lists::StemPerson& p : stems.LinePersons(kind, pn, limit, k, 1, surname))
            out.append({double(p.pn), p.k, p.c});
        cycles = stems.cycles();
        return out;
    }
    // The list's text as LibreOffice reads it (empty and a failure when it cannot convert).
    QString officeText(const QString& file) {
        QString error;
        const QString pdf = testsupport::convertWithLibreOffice(outDir + file, QStringLiteral("pdf"), home_->path(), error);
        EXPECT_FALSE(pdf.isEmpty()) << error.toStdString();
        return pdf.isEmpty() ? QString() : testsupport::pdfText(pdf);
    }
    bool haveOffice() const {
        return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    }
    QString readFile(const QString& file) {
        const QByteArray bytes = reportstest::readBytes(outDir + file);
        return bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
    }
    QStringList cycles;
};

// A name line that passes from a father to a mother: Karl Adler's mother Eva Adler bore the
// name, his father Peter Bauer did not; her father is Johann Adler.
const QList<Person> kNameFamily = {
    {1, 2, 0, "m", "Adler", "Tom", "1950.01.01"},        {2, 3, 4, "m", "Adler", "Karl", "1920.01.01"},
    {3, 0, 0, "m", "Bauer", "Peter", "1890.01.01"},     {4, 5, 6, "f", "Adler", "Eva", "1895.01.01"},
    {5, 0, 0, "m", "Adler", "Johann", "1860.01.01"},    {6, 0, 0, "f", "Roth", "Maria", "1865.01.01"},
};

}  // namespace

TEST_F(StemListTest, NumbersAlongTheLines) {
    cousinFamily();
    // Father line of Max (GenCtr 3): Max 1, Otto 2, Paul 4 with the same position numbers.
    EXPECT_EQ(line(lists::FatherStems, 1, 3, 1), (QList<QList<double>>{{1, 1, 1}, {2, 2, 2}, {4, 4, 4}}));
    // Mother line from Anna (number 3): Anna 3, Berta 7, Lina 15; positions 1, 3, 7.
    EXPECT_EQ(line(lists::MotherStems, 3, 6, 3), (QList<QList<double>>{{3, 3, 1}, {7, 7, 3}, {9, 15, 7}}));
    // The father line ends at an unknown father: Hans 16 has none.
    EXPECT_EQ(line(lists::FatherStems, 1, 10, 1).size(), 5);
}

TEST_F(StemListTest, ANameLinePassesThroughAMotherAndAProbandWithoutNumberStaysZero) {
    writeFamily(kNameFamily, {});
    open();
    // Tom 1, Karl 2, Eva 5 (through the mother: 2k + 1), Johann 10.
    EXPECT_EQ(line(lists::NameStems, 1, 10, 1, QStringLiteral("Adler")),
              (QList<QList<double>>{{1, 1, 1}, {2, 2, 2}, {4, 5, 5}, {5, 10, 10}}));
    // Without a number: k stays 0, the positions follow the rule; generation 0 is past no
    // limit, so the whole line is walked.
    EXPECT_EQ(line(lists::NameStems, 1, 3, 0, QStringLiteral("Adler")),
              (QList<QList<double>>{{1, 0, 1}, {2, 0, 2}, {4, 0, 5}, {5, 0, 10}}));
}

TEST_F(StemListTest, ANameStemWithoutKekuleNumberShowsZeroAtEveryEntry) {
    writeFamily(kNameFamily, {});
    open();
    options.set(lopt::GenCtr, 2);
    options.set(reports::options::mPersNr, true);
    user.answerFile(outDir + QStringLiteral("Null_ALV.rtf"));
    ASSERT_EQ(lists::RunStemListItem(run(), 1, 0, lists::NameStems), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    report->CloseReportFile(false);
    rtf = readFile(QStringLiteral("Null_ALV.rtf"));
    // Tom, Karl, Eva and Johann, each under 0; no position number reads as a Kekule number,
    // and the number register files none of them.
    for (const char* name : {"Tom", "Karl", "Eva", "Johann"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\keep\\widctlpar {\\b 0}\\tab {\\b Adler} ") + QString::fromLatin1(name)))
            << rtf.toStdString();
    }
    for (const char* position : {"{\\b 2}", "{\\b 5}", "{\\b 10}"})
        EXPECT_FALSE(rtf.contains(QString::fromLatin1(position))) << position;
    EXPECT_FALSE(rtf.contains(QStringLiteral("{\\xe {\\b 5}"))) << rtf.toStdString();
}

TEST_F(StemListTest, AParentageCycleEndsTheLineWithANote) {
    writeFamily({{1, 2, 0, "m", "Zyk", "Jon", ""}, {2, 1, 0, "m", "Zyk", "Tim", ""}}, {});
    open();
    // k = 0: no Kekule limit would ever end this line.
    EXPECT_EQ(line(lists::NameStems, 1, 53, 0, QStringLiteral("Zyk")), (QList<QList<double>>{{1, 0, 1}, {2, 0, 2}}));
    ASSERT_EQ(cycles.size(), 1);
    EXPECT_TRUE(cycles.first().contains(QStringLiteral("PN 1"))) << cycles.first().toStdString();
    EXPECT_EQ(line(lists::FatherStems, 1, 53, 1).size(), 2);
}

TEST_F(StemListTest, TheTemplateLimitComesFromTheFirstOrFromOne) {
    EXPECT_EQ(lists::TemplateStemLimit({QStringLiteral("A, B [1] #4"), QStringLiteral("C, D [2] #5")}, 5), 3 + 4);
    EXPECT_EQ(lists::TemplateStemLimit({QStringLiteral("A, B [1] #5"), QStringLiteral("C, D [2] #3")}, 5), 1 + 4);
}

TEST_F(StemListTest, SingleFatherStemListWithHiddenPersonPassedOver) {
    cousinFamily();
    options.set(lopt::GenCtr, 3);
    user.answerFile(outDir + QStringLiteral("Kern_ALV.rtf"));
    ASSERT_EQ(lists::RunStemListItem(run(), 1, 0, lists::FatherStems), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    // A single stem list leaves its report open for further lists of its kind.
    EXPECT_EQ(report->OpenReportKind(), lists::ReportKindStemList);
    report->CloseReportFile(false);
    rtf = readFile(QStringLiteral("Kern_ALV.rtf"));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Vaterstamm:"))) << text.toStdString();
    const qsizetype max = text.indexOf(QStringLiteral("Max"));
    const qsizetype otto = text.indexOf(QStringLiteral("Otto"), max);
    const qsizetype paul = text.indexOf(QStringLiteral("Paul"), otto);
    EXPECT_TRUE(max >= 0 && otto > max && paul > otto) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Jürgen")));  // beyond three generations
    EXPECT_TRUE(leftWorkTables().isEmpty() || leftWorkTables() == QStringList{QStringLiteral("_WorkScr.db")})
        << leftWorkTables().join(u',').toStdString();

    // Persons born from 1850 on are hidden: Max and Otto get no entry, the line goes on to Paul.
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1850"));
    user.answerYes();  // the question about hidden persons
    user.answerFile(outDir + QStringLiteral("Verborgen_ALV.rtf"));
    ASSERT_EQ(lists::RunStemListItem(run(), 1, 0, lists::FatherStems), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    report->CloseReportFile(false);
    rtf = readFile(QStringLiteral("Verborgen_ALV.rtf"));
    const QString hidden = plain();
    EXPECT_FALSE(hidden.contains(QStringLiteral("Otto"))) << hidden.toStdString();
    EXPECT_TRUE(hidden.contains(QStringLiteral("Kern Paul"))) << hidden.toStdString();
    EXPECT_EQ(user.pendingAnswers(), 0);
}

TEST_F(StemListTest, ASingleStemListHandsItsWorkTableToTheClosingRun) {
    cousinFamily();
    options.set(lopt::GenCtr, 3);
    const QDir folder(state().DatabaseDir);
    // Without "Hilfstabellen aus Listenerstellung bewahren" the table goes with the report;
    // with it the user is asked and a yes keeps it under the report's name.
    const struct {
        bool keepOption;
        bool answer;
        const char* file;
        bool kept;
    } cases[] = {{false, false, "Ohne_ALV.rtf", false}, {true, false, "Nein_ALV.rtf", false}, {true, true, "Ja_ALV.rtf", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        user.clearCalls();
        options.set(reports::options::mSTab, c.keepOption);
        user.answerFile(outDir + QString::fromLatin1(c.file));
        ASSERT_EQ(lists::RunStemListItem(run(), 1, 0, lists::FatherStems), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        // The report stays open for a further stem; its work table with it.
        EXPECT_TRUE(folder.exists(QStringLiteral("_WorkScr.db")));
        if (c.keepOption) user.answer(c.answer);
        report->CloseReportFile(false);
        EXPECT_EQ(user.pendingAnswers(), 0);
        EXPECT_EQ(user.questions().size(), c.keepOption ? 1 : 0) << user.questions().join(u'\n').toStdString();
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u',').toStdString();
        const QString keptName = QString::fromLatin1(c.file).replace(QStringLiteral(".rtf"), QStringLiteral(".db"));
        EXPECT_EQ(QFileInfo::exists(outDir + keptName), c.kept) << keptName.toStdString();
    }
}

TEST_F(StemListTest, ASecondSingleStemInTheOpenReportRefersToThePersonsOfTheFirst) {
    cousinFamily();
    options.set(lopt::GenCtr, 5);
    user.answerFile(outDir + QStringLiteral("Zwei_ALV.rtf"));
    ASSERT_EQ(lists::RunStemListItem(run(), 1, 0, lists::FatherStems), lists::ItemResult::Written);
    // The report of the same kind stays open: Berta's father line joins it and ends at
    // Jürgen, written in Max's line.
    ASSERT_EQ(lists::RunStemListItem(run(), 7, 0, lists::FatherStems), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    report->CloseReportFile(false);
    rtf = readFile(QStringLiteral("Zwei_ALV.rtf"));
    const QString text = plain();
    EXPECT_EQ(text.count(QStringLiteral("Vaterstamm:")), 2) << text.toStdString();
    const QString second = text.mid(text.lastIndexOf(QStringLiteral("Vaterstamm:")));
    EXPECT_TRUE(second.contains(QStringLiteral("Berta"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Jürgen"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("Hans"))) << second.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Kern Hans")), 1) << text.toStdString();
}

TEST_F(StemListTest, TemplateStemReachingAWrittenPersonEndsWithItsShortReference) {
    cousinFamily();
    options.set(lopt::GenCtr, 5);
    // Max's father stem reaches Jürgen (8); Berta's (7) reaches him again as number 14.
    const QStringList entries{QStringLiteral("Kern, Max [1] #1"), QStringLiteral("Kern, Berta [7] #7"),
                              QStringLiteral("Weg, Niemand [999] #3")};
    user.answerFile(QDir(state().DatabaseDir).filePath(QStringLiteral("Stämme.db")));
    user.answerFile(outDir + QStringLiteral("Stämme_ALV.rtf"));
    ASSERT_EQ(lists::RunStemTemplateItem(run(), lists::FatherStems, false, entries, QStringLiteral("Stämme.lvv")),
              lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_FALSE(report->isOpen());
    // The help table is gone.
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QStringLiteral("Stämme.db"))));
    rtf = readFile(QStringLiteral("Stämme_ALV.rtf"));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("Ahnenliste nach Vater-Stämmen:"))) << text.toStdString();
    const qsizetype second = text.indexOf(QStringLiteral("Kern, Berta [7] #7"));
    ASSERT_GT(second, 0) << text.toStdString();
    // Hans stands once, in the first stem; in the second stem Jürgen is the short reference
    // to number 8, and the stem ends there.
    EXPECT_EQ(text.count(QStringLiteral("Hans")), 1) << text.toStdString();
    const QString stem2 = text.mid(second);
    EXPECT_TRUE(stem2.contains(QStringLiteral("Jürgen"))) << stem2.toStdString();
    EXPECT_TRUE(stem2.contains(QRegularExpression(QStringLiteral("=\\s*8")))) << stem2.toStdString();
    EXPECT_FALSE(stem2.contains(QStringLiteral("Hans")));
    // The entry naming nobody gives its heading and nothing else.
    EXPECT_TRUE(text.contains(QStringLiteral("Weg, Niemand")));

    if (!haveOffice()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    const QString office = officeText(QStringLiteral("Stämme_ALV.rtf"));
    for (const char* s : {"Ahnenliste nach Vater-Stämmen:", "Kern, Berta", "Jürgen", "Paul"})
        EXPECT_TRUE(office.contains(QString::fromUtf8(s))) << s << "\n" << office.toStdString();
    for (const char* markup : {"\\", "{", "}"}) EXPECT_FALSE(office.contains(QString::fromLatin1(markup))) << markup;
}

TEST_F(StemListTest, RoundVariantUsesTheShortEntryAndPutsTheOptionsBack) {
    writeFamily(kNameFamily, {});
    open();
    options.set(lopt::LayoutGrp, 0);
    options.set(reports::options::mKopfZeil, true);
    user.answerFile(QDir(state().DatabaseDir).filePath(QStringLiteral("Adler.db")));
    user.answerFile(outDir + QStringLiteral("Adler_ALUN.rtf"));
    ASSERT_EQ(lists::RunStemTemplateItem(run(), lists::NameStems, true, {QStringLiteral("Adler, Tom [1] #1")},
                                         QStringLiteral("Adler.lvn0")),
              lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    EXPECT_EQ(report->options().number(lopt::LayoutGrp), 0);
    EXPECT_TRUE(report->options().checked(reports::options::mKopfZeil));
    EXPECT_FALSE(report->options().isOverridden(reports::options::mAlter));
    rtf = readFile(QStringLiteral("Adler_ALUN.rtf"));
    const QString text = plain();
    EXPECT_TRUE(text.contains(QStringLiteral("nach Namensstämmen (FName):"))) << text.toStdString();
    for (const char* given : {"Tom", "Karl", "Eva", "Johann"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(given))) << given << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Peter")));  // the father who does not bear the name
    if (!haveOffice()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    const QString office = officeText(QStringLiteral("Adler_ALUN.rtf"));
    EXPECT_TRUE(office.contains(QStringLiteral("Johann"))) << office.toStdString();
}

TEST_F(StemListTest, ACancelledHelpTableOrAnEmptyTemplateWritesNothing) {
    cousinFamily();
    user.answerFile(QString());
    EXPECT_EQ(lists::RunStemTemplateItem(run(), lists::FatherStems, false, {QStringLiteral("Kern, Max [1] #1")},
                                         QStringLiteral("V.lvv")),
              lists::ItemResult::Stopped);
    EXPECT_EQ(user.messages().constLast(), QStringLiteral("Abbruch"));
    EXPECT_EQ(lists::RunStemTemplateItem(run(), lists::FatherStems, false, {}, QStringLiteral("V.lvv")),
              lists::ItemResult::Stopped);
    EXPECT_EQ(user.messages().constLast(), QStringLiteral("Hilfstabelle: Es ist keine Listenvorlage definiert!"));
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(QDir(outDir).entryList({QStringLiteral("*.rtf")}).isEmpty());
}
