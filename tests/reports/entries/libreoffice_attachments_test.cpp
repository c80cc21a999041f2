// A report with a memo attachment picture, a web link and a life-phase block read back by
// LibreOffice: the picture from the picture folder with its caption, the link is a link, and
// the text reads as worded; and the pictures of a person's media in the PDF at their size.
// Needs LibreOffice and poppler (in CI their absence is a failure).

#include "../phrases/phrasefixture.h"

#include "common/fileservices.h"
#include "reports/entries/attachments.h"
#include "reports/entries/lifephases.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"
#include "reports/sources/sourcenotes.h"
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
        for (const char* tool : {"soffice", "pdfimages", "pdftotext"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                if (testsupport::runningInCi())
                    FAIL() << tool << " missing (libreoffice-writer-nogui, poppler-utils)";
                GTEST_SKIP() << tool << " missing";
            }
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

// A linked picture has no size in LibreOffice (a dot of 6 x 3 pixels in the PDF); the
// person's photo is in the document at its pixel size and printed at its resolution, and a
// camera photo of 4000 x 3000 pixels comes scaled down, printed at the text width.
TEST_F(LibreOfficeAttachmentsTest, ThePicturesOfAPersonAreInThePdfAtTheirSize) {
    const QString pictures = home_->path() + QStringLiteral("bilder/");
    QDir().mkpath(pictures);
    const struct {
        const char* file;
        int width, height, dpi;
    } files[] = {{"Jürgen Müller.jpg", 320, 240, 150}, {"Gutshof.jpg", 4000, 3000, 72}};
    for (const auto& f : files) {
        QImage picture(f.width, f.height, QImage::Format_RGB32);
        picture.fill(QColor(40, 110, 60));
        picture.setDotsPerMeterX(qRound(f.dpi / 0.0254));
        picture.setDotsPerMeterY(qRound(f.dpi / 0.0254));
        ASSERT_TRUE(picture.save(pictures + QString::fromUtf8(f.file), "JPG", 90));
    }
    options.set(sopt::JPGEdit, pictures);
    options.set(opt::BildGrp, opt::mediachoice::All);
    InvalidateFileSearchIndex();
    SetFileSearchRecheckInterval(0);
    const QStringList savedExtensions = Program().PictureExtensions;
    Program().PictureExtensions = {QStringLiteral(".JPG")};
    person(1, {{f::FName, QStringLiteral("Müller")}, {f::VName, QStringLiteral("Jürgen")},
               {f::GebDat, QStringLiteral("1850.01.01")}});
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Medien,
                            {{{f::PN, 1}, {f::Folge, 1}, {f::Datei, QStringLiteral("Jürgen Müller.jpg")},
                              {f::Text, QStringLiteral("Jürgen als Kind")}},
                             {{f::PN, 1}, {f::Folge, 2}, {f::Datei, QStringLiteral("Gutshof.jpg")},
                              {f::Text, QStringLiteral("Der Gutshof")}}});
    openReport(QStringLiteral("Bilder.rtf"));
    ASSERT_TRUE(report->isOpen());
    open();
    reports::sources::SourceNotes notes(*database, report->options());
    const QString media = reports::entries::PersonMediaText(*ctx, notes, 1);
    Program().PictureExtensions = savedExtensions;
    const int start = report->StartList(QStringLiteral("Liste"), false, false);
    report->writeLine(report->styles.body + media);
    report->FinishList(start, true, false);
    const QByteArray rtf = reportstest::readBytes(outDir + QStringLiteral("Bilder.rtf"));
    EXPECT_FALSE(rtf.contains("INCLUDEPICTURE"));

    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Bilder.rtf"), QStringLiteral("pdf"),
                                                            home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QList<testsupport::PdfImage> images = testsupport::pdfImages(pdf);
    ASSERT_EQ(images.size(), 2);
    // 320 pixels at 150 dpi; 2000 pixels over the 171 mm of the page's text width.
    const struct {
        int width, height, ppi;
    } expected[] = {{320, 240, 150}, {2000, 1500, 297}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(images[i].line.toStdString());
        EXPECT_EQ(images[i].width, expected[i].width);
        EXPECT_EQ(images[i].height, expected[i].height);
        EXPECT_NEAR(images[i].xPpi, expected[i].ppi, 3);
        EXPECT_NEAR(images[i].yPpi, expected[i].ppi, 3);
    }
    const QString text = testsupport::pdfText(pdf);
    for (const char* caption : {"Jürgen als Kind", "Der Gutshof"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption << "\n" << text.toStdString();
}

}  // namespace
