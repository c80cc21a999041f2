// A report with a memo attachment picture, a web link and a life-phase block read back by
// LibreOffice: the picture is linked from the picture folder with its caption, the link is a
// link, and the text reads as worded. Needs LibreOffice (in CI its absence is a failure).

#include "../phrases/phrasefixture.h"

#include "common/fileservices.h"
#include "reports/entries/attachments.h"
#include "reports/entries/lifephases.h"
#include "support/libreoffice.h"

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using namespace phrasestest;
namespace sopt = settings::options;

class LibreOfficeAttachmentsTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
            if (testsupport::runningInCi())
                FAIL() << "soffice missing (libreoffice-writer-nogui)";
            GTEST_SKIP() << "soffice missing";
        }
    }
};

TEST_F(LibreOfficeAttachmentsTest, PictureAndLinkOfAMemoComeOutInTheDocument) {
    const QString pictures = home_->path() + QStringLiteral("bilder/");
    QDir().mkpath(pictures);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(pictures + QStringLiteral("Hof.png")));
    options.set(sopt::JPGEdit, pictures);
    options.set(opt::mBild, true);
    options.set(sopt::mMemoWWW, true);
    options.set(sopt::mBMemo, true);
    options.set(sopt::LayoutGrp, 1);
    InvalidateFileSearchIndex();
    SetFileSearchRecheckInterval(0);
    person(1, {{f::FName, QStringLiteral("Hofer")}, {f::VName, QStringLiteral("Hans")},
               {f::GebDat, QStringLiteral("1850.01.01")}});
    testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                            {{{f::PN, 1}, {f::Folge, 3}, {f::Art, QStringLiteral("BER")},
                              {f::Lebensph, QStringLiteral("Bauer")}, {f::Ort, QStringLiteral("Hamburg")},
                              {f::Memo, QString::fromUtf8("Er baute den Hof. ~~Hof.png /°Der Hof um 1900°/\r\n"
                                                          "Mehr unter ~~https://example.org/hof /°Hofchronik°/")}}});
    openReport(QStringLiteral("Anhaenge.rtf"));
    ASSERT_TRUE(report->isOpen());
    open();
    const int start = report->StartList(QStringLiteral("Liste"), false, false);
    report->writeLine(report->styles.body + reports::entries::LifePhasesText(*ctx, 1, nullptr));
    report->FinishList(start, true, false);

    QString error;
    const QString fodt = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Anhaenge.rtf"),
                                                             QStringLiteral("fodt"), home_->path(), error);
    ASSERT_FALSE(fodt.isEmpty()) << error.toStdString();
    const QString doc = QString::fromUtf8(reportstest::readBytes(fodt));
    EXPECT_TRUE(doc.contains(QStringLiteral("Bauer in Hamburg. Er baute den Hof."))) << doc.toStdString();
    // The picture of the picture folder was loaded (the word processor found the file the
    // field names), its caption below it.
    EXPECT_TRUE(doc.contains(QStringLiteral("<draw:image draw:mime-type=\"image/png\">"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Der Hof um 1900")));
    // The web address is a link showing its caption.
    EXPECT_TRUE(doc.contains(QStringLiteral("xlink:href=\"https://example.org/hof\""))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Hofchronik")));
}

}  // namespace
