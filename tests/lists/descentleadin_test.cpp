// The descent lead-in over the cousin-marriage family: the lines from the stem ancestor down
// to the threshold, "auch:" between lines, the limit on the number of lines, a hidden
// ancestor, the stem ancestor line, a parentage cycle and names that must stay text on a web
// page.

#include "listfixture.h"

#include "lists/descentleadin.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/references.h"

#include <QSet>

using namespace liststest;

namespace {

namespace lk = reports::phrases::listkind;

class DescentLeadInTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        options.set(lists::options::aKekEdit, QStringLiteral("1"));
        options.set(lists::options::VorSpCtr, 99);
    }
    lists::ListMembership everyone() {
        return [](int pn) { return pn > 0; };
    }
    QString plainBlock(const QString& rtf) {
        return reports::PreviewPlainText(QStringLiteral("{\\rtf1 ") + rtf + u'}');
    }
};

}  // namespace

// Max's most distant listed ancestor is Grete (places 17 and 29): two lines, 17 8 4 2 1 and
// 29 14 7 3 1, generation numbers 0 to 4 from the top.
TEST_F(DescentLeadInTest, LinesRunFromTheStemAncestorDownToTheThreshold) {
    cousinFamily();
    const lists::ListedAncestors a = lists::WalkListedAncestors(*database, everyone(), 1);
    EXPECT_EQ(a.rows.size(), 15);
    EXPECT_EQ(a.stemAncestor(), 11);
    EXPECT_EQ(a.linesOf(11), (QList<double>{17, 29}));
    EXPECT_TRUE(a.problems.isEmpty());

    reports::phrases::PhraseContext c(*database, report->options(), report.get());
    struct Case {
        const char* threshold;
        int limit;
        QStringList expected;  // the items in order, as plain text fragments (the reader's
                               // text drops the digits that open a block)
        bool limited;
    };
    const Case cases[] = {
        {"1",
         99,
         {"Grete", "1 ",    "Jürgen", "2 ",     "Paul", "3 ",    "Otto", "4 ",   "Max", "auch:",
          "0 ",    "Grete", "1 ",     "Jürgen", "2 ",   "Berta", "3 ",   "Anna", "4 ",  "Max"},
         false},
        {"8", 99, {"Grete", "Jürgen", "auch:", "Grete", "Jürgen"}, false},
        {"1", 1, {"begrenzt", "Grete", "Jürgen", "Paul", "Otto", "Max"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.threshold) + "/" + std::to_string(k.limit));
        options.set(lists::options::aKekEdit, QString::fromUtf8(k.threshold));
        options.set(lists::options::VorSpCtr, k.limit);
        lists::DescentLeadIn leadIn(c);
        const QString rtf = leadIn.ClanLeadIn(1, everyone(), lk::ClanList);
        const QString text = plainBlock(rtf);
        qsizetype at = 0;
        for (const QString& part : k.expected) {
            const qsizetype found = text.indexOf(part, at);
            EXPECT_GE(found, 0) << part.toStdString() << "\n" << text.toStdString();
            if (found >= 0) at = found + part.size();
        }
        EXPECT_EQ(text.contains(QStringLiteral("Die Darstellung ist auf 1 von 2 Abstammungslinien begrenzt.")),
                  k.limited)
            << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("auch:")), k.limited ? 0 : 1);
    }

    // The generations register: Max under the generation of Grete's places (both 4).
    options.set(lists::options::mGenReg, true);
    lists::DescentLeadIn leadIn(c);
    leadIn.ClanLeadIn(1, everyone(), lk::ClanList);
    const reports::ReportRegister& generations = report->registers[13];
    ASSERT_EQ(generations.size(), 1);
    EXPECT_TRUE(generations.entries().first().key.startsWith(QStringLiteral("04\\:Kern\\:Max")))
        << generations.entries().first().key.toStdString();
}

TEST_F(DescentLeadInTest, APersonWithoutListedParentsHasNoBlockAndNoStemLine) {
    cousinFamily();
    reports::phrases::PhraseContext c(*database, report->options(), report.get());
    options.set(lists::options::aKekEdit, QStringLiteral("32"));
    lists::DescentLeadIn leadIn(c);
    const QSet<int> members{1, 12};
    const lists::ListMembership member = [members](int pn) { return members.contains(pn); };
    EXPECT_EQ(leadIn.ClanLeadIn(1, member, lk::ClanList), QString());
    EXPECT_EQ(leadIn.StemLine(1, member, lk::ClanList), QString());
    // With everyone listed the stem line names Grete, a woman.
    EXPECT_TRUE(leadIn.StemLine(1, everyone(), lk::ClanList).startsWith(QStringLiteral("StammMutter: ")));
    EXPECT_TRUE(leadIn.StemLine(2, everyone(), lk::ClanList).contains(QStringLiteral("Grete")));
}

TEST_F(DescentLeadInTest, AHiddenAncestorShowsTheReplacementTextAndTheLineGoesOn) {
    cousinFamily();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1840"));
    reports::phrases::PhraseContext c(*database, report->options(), report.get());
    lists::DescentLeadIn leadIn(c);
    const QString text = plainBlock(leadIn.ClanLeadIn(1, everyone(), lk::ClanList));
    // Otto (1860) stands between Paul and Max on the first line.
    const qsizetype paul = text.indexOf(QStringLiteral("Paul"));
    const qsizetype hidden = text.indexOf(QStringLiteral("***Datenschutz!***"), paul);
    ASSERT_GT(paul, 0) << text.toStdString();
    EXPECT_GT(hidden, paul) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Otto")));
    EXPECT_TRUE(text.contains(QStringLiteral("Berta")));
}

// Karl is Ernst's father and Ernst Karl's: the walk ends the branch with a line.
TEST_F(DescentLeadInTest, ACycleInTheLineOfDescentEndsWithALine) {
    writeFamily({{60, 61, 0, "m", "Zirkel", "Karl", "1800"}, {61, 60, 0, "m", "Zirkel", "Ernst", "1830"}}, {});
    open();
    const lists::ListedAncestors a = lists::WalkListedAncestors(*database, everyone(), 60);
    EXPECT_EQ(a.rows.size(), 2);
    ASSERT_EQ(a.problems.size(), 1);
    EXPECT_TRUE(a.problems.first().contains(QStringLiteral("ist sein eigener Vorfahr")));
    reports::phrases::PhraseContext c(*database, report->options(), report.get());
    lists::DescentLeadIn leadIn(c);
    const QString rtf = leadIn.ClanLeadIn(60, everyone(), lk::ClanList);
    EXPECT_EQ(leadIn.problems().size(), 1);
    EXPECT_TRUE(rtf.contains(QStringLiteral("PN 60 ist sein eigener Vorfahr"))) << rtf.toStdString();
}

TEST_F(DescentLeadInTest, WebPageLinesKeepNamesAndPlacesAsText) {
    writeFamily({{1, 2, 0, "m", "Kern", "Max", "1890.01.01", "Adorf"},
                 {2, 0, 0, "m", "<b>Kern&", "Otto\"", "1860.01.01", "<script>Berg"}},
                {});
    open();
    reports::phrases::PhraseContext c(*database, report->options(), report.get());
    lists::DescentLeadIn leadIn(c);
    const QString html =
        leadIn.ClanLeadInHtml(1, everyone(), [](int pn) { return QStringLiteral("<a href=\"p%1.htm\">").arg(pn); });
    EXPECT_TRUE(html.contains(QStringLiteral("0 <b>2</b> <a href=\"p2.htm\">"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Kern"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Otto&quot;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Kern")));
}

// Max stands under Grete's two lines, both of generation 4: the register prints his entry
// once with his reference in the list and the count of the lines.
TEST_F(DescentLeadInTest, TheGenerationsRegisterShowsTheReferenceAndTheCount) {
    cousinFamily();
    options.set(lists::options::mVorspann, true);
    options.set(lists::options::mGenReg, true);
    openReport(QStringLiteral("Generationen_AL.rtf"));
    reports::phrases::PhraseContext c(*database, report->options(), report.get());
    lists::DescentLeadIn leadIn(c);
    const QString reference = reports::phrases::PersonReference(c, 1, lk::PersonNumbers);
    ASSERT_FALSE(reference.trimmed().isEmpty());
    leadIn.ClanLeadIn(1, everyone(), lk::PersonNumbers);
    report->CloseReportFile(false);
    const QString rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Generationen_AL.rtf")));
    const qsizetype heading = rtf.indexOf(QStringLiteral("4. Generation"));
    ASSERT_GE(heading, 0) << rtf.toStdString();
    const qsizetype max = rtf.indexOf(QStringLiteral("{\\b Kern} Max"), heading);
    ASSERT_GT(max, heading) << rtf.toStdString();
    const QString line = rtf.mid(max, rtf.indexOf(QStringLiteral("\\par"), max) - max);
    EXPECT_TRUE(line.contains(reference.trimmed())) << line.toStdString();
    EXPECT_TRUE(line.trimmed().endsWith(QStringLiteral("2x"))) << line.toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("{\\b Kern} Max")), 1) << rtf.toStdString();
}
