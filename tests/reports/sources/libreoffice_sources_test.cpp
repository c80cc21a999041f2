// A report with a repeated source citation read back by LibreOffice: the first citation is
// footnote 1 with the entry's title, the second a back-reference showing 1, and the note
// text stands once. Needs LibreOffice and pdftotext (in CI their absence is a failure).

#include "reports/sources/sourcenotes.h"
#include "sourcesfixture.h"
#include "support/libreoffice.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace reports::sources;
using namespace sourcestest;

namespace {

class LibreOfficeSourcesTest : public SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
};

}  // namespace

TEST_F(LibreOfficeSourcesTest, RepeatedCitationIsFootnoteOneAndABackReference) {
    sourceFile(QStringLiteral("KB.txt"), txtEntries({"(12) Taufe der Anna Brunnhuber\r\nPate: Hans", "(13) Taufe des Karl"}));
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    options.set(opt::mDOC, true);
    options.set(opt::QuGrp, 1);
    options.set(opt::QTGrp, 1);
    openReport(QStringLiteral("Quellen.rtf"));
    ASSERT_TRUE(report->isOpen());
    SourceNotes notes(*database, report->options());
    notes.styles = &report->styles;
    ASSERT_TRUE(notes.StartEndnoteTable());
    const int start = report->StartList(QStringLiteral("Liste"), false, false);
    QString first = QStringLiteral("$ KB(12)");
    notes.ReferencesToNotes(first);
    QString second = QStringLiteral("$ KB(12)");
    notes.ReferencesToNotes(second);
    report->writeLine(report->styles.body + QStringLiteral(" Anna getauft") + first.mid(1) +
                      QStringLiteral(" und Zweitnennung") + second.mid(1) + QStringLiteral(" Ende."));
    report->FinishList(start, true, false);
    notes.FinishReport();

    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Quellen.rtf"), QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    // The note mark 1 after the first citation, the back-reference 1 after the second, and
    // the footnote "1 Taufe der Anna Brunnhuber" once at the foot of the page.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("KB\\(12\\s*1\\)")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Zweitnennung\\s*KB\\(12\\s*1\\)")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*1\\s*Taufe der Anna Brunnhuber")))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Taufe der Anna Brunnhuber")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Pate: Hans")));

    const QString fodt = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Quellen.rtf"), QStringLiteral("fodt"), home_->path(), error);
    ASSERT_FALSE(fodt.isEmpty()) << error.toStdString();
    const QString doc = QString::fromUtf8(reportstest::readBytes(fodt));
    EXPECT_EQ(doc.count(QStringLiteral("<text:note ")), 1) << doc.toStdString();
}
