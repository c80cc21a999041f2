// The ancestor list of the twelve-person fixture with pedigree collapse, written into a
// report in both entry layouts as the list writer does (ascending Kekule numbers, each entry
// followed by "\par ") and read back through LibreOffice: every entry reads as worked out
// from the wording of the entries, Karl Lang's second number 24 is the reference "= 6", and
// no RTF shows as text. Needs LibreOffice and pdftotext (in CI their absence is a failure).

#include "ancestorfixture.h"

#include "reports/entries/ancestorentries.h"
#include "reports/entries/ancestoroptions.h"
#include "reports/output/reportoutput.h"
#include "support/libreoffice.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace reports::entries;
using namespace ancestortest;
namespace aopt = reports::options::ancestor;

namespace {

// The entries as they read, in list order ("übersichtlich" first, then "fließend").
const char* const kOverview[] = {
    "00 1 Kern Max * 01.02.1920 in Altdorf. † 03.04.1990 in Berg.",
    "01 2 Kern Otto * 10.06.1890 in Altdorf. oo 1915 in Altdorf mit 3 Lang Anna. "
    "Kind: 1 Kern Max, * 01.02.1920 in Altdorf, † 03.04.1990 in Berg",
    "01 3 Lang Anna * 05.03.1895 in Berg. oo 1915 in Altdorf mit 2 Kern Otto. Kind: siehe Ehemann.",
    "02 4 Kern Paul * 20.01.1860. † 02.11.1930 in Altdorf. oo 1888 mit 5 Roth Emma. "
    "Kind: 2 Kern Otto, * 10.06.1890 in Altdorf",
    "02 5 Roth Emma * 08.07.1865. oo 1888 mit 4 Kern Paul. Kind: siehe Ehemann.",
    "02 6 Lang Karl * 12.03.1865 in Berg Paten: Karl Hof. oo 1/1 1838 mit 25 Sand Eva. "
    "oo 2/1 1893 in Berg mit 7 Hof Berta. Kind mit Sand Eva: 12 Lang Fritz, * 04.04.1840 "
    "Kind mit Hof Berta: 3 Lang Anna, * 05.03.1895 in Berg Identisch mit Kek.-Nr. 24",
    // Her husband's children with his other wife count too: "Kinder".
    "02 7 Hof Berta * 09.09.1870. oo 1/2 1893 in Berg mit 6 Lang Karl. Kinder: siehe Ehemann.",
    "03 8 Kern Jakob * 05.05.1830. oo 1858 mit 9 Wirt Lina. "
    "Kind: 4 Kern Paul, * 20.01.1860, † 02.11.1930 in Altdorf",
    "03 9 Wirt Lina * 24.12.1835. oo 1858 mit 8 Kern Jakob. Kind: siehe Ehemann.",
    "03 12 Lang Fritz * 04.04.1840. oo 1863 mit 13 Mai Rosa. Kind: 6 Lang Karl, * 12.03.1865 in Berg",
    "03 13 Mai Rosa * 15.08.1842. oo 1863 mit 12 Lang Fritz. Kind: siehe Ehemann.",
    "04 24 = 6 Lang Karl, * 12.03.1865 in Berg",
    "04 25 Sand Eva * 10.10.1815. oo 1838 mit 6 Lang Karl. Kinder: siehe Ehemann.",
};
const char* const kFlowing[] = {
    "00 1 Kern Max, * 01.02.1920 in Altdorf. † 03.04.1990 in Berg.",
    "01 2 Kern Otto, * 10.06.1890 in Altdorf. oo 1915 in Altdorf mit 3 Lang Anna. "
    "Kind: 1 Kern Max, * 01.02.1920 in Altdorf, † 03.04.1990 in Berg",
    "01 3 Lang Anna, * 05.03.1895 in Berg. oo 1915 in Altdorf mit 2 Kern Otto. Kinder: siehe Ehemann.",
    "02 4 Kern Paul, * 20.01.1860. † 02.11.1930 in Altdorf. oo 1888 mit 5 Roth Emma. "
    "Kind: 2 Kern Otto, * 10.06.1890 in Altdorf",
    "02 5 Roth Emma, * 08.07.1865. oo 1888 mit 4 Kern Paul. Kinder: siehe Ehemann.",
    "02 6 Lang Karl, * 12.03.1865 in Berg, Paten: Karl Hof. oo 1/1 1838 mit 25 Sand Eva. "
    "Kind: 12 Lang Fritz, * 04.04.1840 oo 2/1 1893 in Berg mit 7 Hof Berta. "
    "Kind: 3 Lang Anna, * 05.03.1895 in Berg Identisch mit Kek.-Nr. 24",
    "02 7 Hof Berta, * 09.09.1870. oo 1/2 1893 in Berg mit 6 Lang Karl. Kinder: siehe Ehemann.",
    "03 8 Kern Jakob, * 05.05.1830. oo 1858 mit 9 Wirt Lina. "
    "Kind: 4 Kern Paul, * 20.01.1860, † 02.11.1930 in Altdorf",
    "03 9 Wirt Lina, * 24.12.1835. oo 1858 mit 8 Kern Jakob. Kinder: siehe Ehemann.",
    "03 12 Lang Fritz, * 04.04.1840. oo 1863 mit 13 Mai Rosa. Kind: 6 Lang Karl, * 12.03.1865 in Berg",
    "03 13 Mai Rosa, * 15.08.1842. oo 1863 mit 12 Lang Fritz. Kinder: siehe Ehemann.",
    "04 24 = 6 Lang Karl, * 12.03.1865 in Berg",
    "04 25 Sand Eva, * 10.10.1815. oo 1838 mit 6 Lang Karl. Kinder: siehe Ehemann.",
};

// One line of words: protected blanks and line ends as plain blanks, runs of blanks as one;
// the page footers (file name, date and page number) taken out where a page breaks.
QString words(QString text) {
    text.replace(QChar(0x00A0), u' ');
    text.replace(QRegularExpression(QStringLiteral("Ahnen\\d\\.rtf\\s+\\d\\d\\.\\d\\d\\.\\d{4}(\\s+\\d+\\b)?")), QStringLiteral(" "));
    return text.simplified();
}

class LibreOfficeAncestorTest : public AncestorTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AncestorTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
};

}  // namespace

TEST_P(LibreOfficeAncestorTest, AncestorListReadsAsWorkedOutWithTheSecondNumberAsReference) {
    const int layout = GetParam();
    const QString file = QStringLiteral("Ahnen%1.rtf").arg(layout);
    openReport(file);
    ASSERT_TRUE(report->isOpen());
    ancestors();
    options.set(mopt::LayoutGrp, layout);
    options.set(mopt::KdSelGrp, 1);
    options.set(mopt::mPatF, true);
    options.set(aopt::mKekNrn, true);
    const int start = report->StartList(QStringLiteral("Ahnenliste"), false, false);
    listTables();
    for (const auto& [k, pn] : kList) {
        const QString entry = layout == 0 ? AncestorEntry(*ctx, pn, true, 1, k, 0) : AncestorEntryChildLines(*ctx, pn, true, 1, k, 0);
        report->writeLine(entry + QStringLiteral("\\par "));
    }
    report->FinishList(start, true, false);

    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + file, QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = words(testsupport::pdfText(pdf));
    qsizetype at = 0;
    for (const char* expected : layout == 0 ? kOverview : kFlowing) {
        const QString e = QString::fromUtf8(expected);
        const qsizetype found = text.indexOf(e, at);
        EXPECT_GE(found, 0) << e.toStdString() << "\n" << text.toStdString();
        if (found >= 0) at = found + e.size();
    }
    // Karl Lang is written in full once.
    EXPECT_EQ(text.count(QStringLiteral("Paten: Karl Hof")), 1) << text.toStdString();
    for (const char* markup : {"\\", "{", "}", "tab", "widctlpar"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(markup))) << markup << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, LibreOfficeAncestorTest, ::testing::Values(0, 1));
