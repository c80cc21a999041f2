// A man's marriage and children blocks in a report read back by LibreOffice: the marriage
// lines, the notes of a marriage and the children headings read as written, the hidden wife
// and child are the placeholder, and a marriage note with braces stays text. Needs
// LibreOffice and pdftotext (in CI their absence is a failure).

#include "marriagefixture.h"

#include "reports/entries/marriageblocks.h"
#include "support/libreoffice.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_libreoffice_marriage_test {

using namespace reports::entries;
using namespace marriagetest;

namespace {

class LibreOfficeMarriageTest : public MarriageTest {
protected:
    void SetUp() override {
        MarriageTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
};

// One line of words: protected blanks and line ends as plain blanks, runs of blanks as one.
QString words(QString text) {
    text.replace(QChar(0x00A0), u' ');
    return text.simplified();
}

}  // namespace

TEST_F(LibreOfficeMarriageTest, MarriageAndChildrenBlocksReadAsWritten) {
    openReport(QStringLiteral("Ehen.rtf"));
    ASSERT_TRUE(report->isOpen());
    family();
    options.set(mopt::LayoutGrp, 1);
    setMarriageField(1, f::Memo, QStringLiteral("Aufgebot in {Altdorf}."));
    const int start = report->StartList(QStringLiteral("Liste"), false, false);
    QString entry = report->styles.body + QStringLiteral("{\\b Brunn} Karl");
    entry += MarriageBlock(*ctx, 1, 2, QStringLiteral("m"), 1, nullptr);
    entry += QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ") + MarriageNotesBlock(*ctx, 1, nullptr);
    entry += QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ") +
             PartnerAndChildrenBlock(*ctx, 1, QStringLiteral("m"), 2, false, 1, nullptr);
    report->writeLine(entry);
    report->FinishList(start, true, false);

    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Ehen.rtf"), QStringLiteral("pdf"),
                                                            home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = words(testsupport::pdfText(pdf));
    for (const QString& s : {QStringLiteral("oo 1/3 K 12.05.1875 in Neustadt mit Weber Anna."),
                             QStringLiteral("oo 2/1 03.04.1895 ***Datenschutz!***."),
                             QStringLiteral("Notizen zu oo K 12.05.1875: Aufgebot in {Altdorf}."),
                             QStringLiteral("Kinder mit Weber Anna:"), QStringLiteral("3) ***Datenschutz!***"),
                             QStringLiteral("Kinder mit ***Datenschutz!***: -")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\) .*Maria.* 2\\) .*Hans")))) << text.toStdString();
    // The divorce record of the first union prints no line; hidden relatives no name.
    EXPECT_FALSE(text.contains(QStringLiteral("01.01.1880")));
    for (const char* hidden : {"Geheim", "Lisa", "Eva"}) EXPECT_FALSE(text.contains(QString::fromLatin1(hidden))) << hidden;
}

}  // namespace unit_libreoffice_marriage_test
