// The screen ancestor chart: the boxes drawn, clicks that move the proband up and down the
// Kekule line, the Kekule buttons and the picture written into the report.

#include "chartfixture.h"

#include "charts/ancestorslots.h"
#include "charts/tfahnt.h"
#include "support/libreoffice.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

using namespace chartstest;

namespace {

class ScreenChartTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        writeFamily(completeFamily() + kAloneFamily, completeUnions());
        for (int s = 1; s <= 31; ++s)
            kekule(s, s);
        open();
        window = std::make_unique<TFAhnT>();
        TFAhnT::Hooks hooks;
        hooks.showPerson = [this](int pn) { shown << pn; };
        window->attach(*database, *report, user, hooks);
        window->resize(900, 700);
    }
    void TearDown() override {
        window.reset();
        ChartTest::TearDown();
    }
    QPoint centreOf(int slot) const {
        const QRect r = window->findChild<QLabel*>(QStringLiteral("Imag")) ? chartRect(slot) : QRect();
        return r.center();
    }
    QRect chartRect(int slot) const;
    std::unique_ptr<TFAhnT> window;
    QList<int> shown;
};

// The click rectangles as the drawing answers them: a fresh drawing of the same size.
QRect ScreenChartTest::chartRect(int slot) const {
    charts::AncestorChartPicture picture(*database, *report);
    QImage image(window->picture.size(), QImage::Format_RGB32);
    picture.Draw(image, window->ChartPN, window->ChartKek, 5);
    return picture.clickRect(slot);
}

bool hasInk(const QImage& image, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (image.rect().contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
}

}  // namespace

TEST_F(ScreenChartTest, ClicksMoveTheProbandUpAndBackDownTheKekuleLine) {
    window->ShowChart(1, 1);
    ASSERT_FALSE(window->picture.isNull());
    EXPECT_TRUE(hasInk(window->picture, chartRect(16))) << "the fifth generation is drawn";
    // A click on the grandfather (slot 4) makes him the proband.
    window->PBoxMouseDown(centreOf(4), Qt::LeftButton);
    EXPECT_EQ(window->ChartPN, 4);
    EXPECT_EQ(window->ChartKek, 4);
    // A click on the proband's own box goes to his descendant in the Kekule line.
    window->PBoxMouseDown(centreOf(1), Qt::LeftButton);
    EXPECT_EQ(window->ChartPN, 2);
    EXPECT_EQ(window->ChartKek, 2);
    // Outside every box: nothing.
    window->PBoxMouseDown(QPoint(window->picture.width() - 2, window->picture.height() - 2), Qt::LeftButton);
    EXPECT_EQ(window->ChartPN, 2);
    // The right button shows the person in the main window and keeps the chart.
    window->PBoxMouseDown(centreOf(2), Qt::RightButton);
    EXPECT_EQ(shown, QList<int>{4});
    EXPECT_EQ(window->ChartPN, 2);
}

TEST_F(ScreenChartTest, AProbandWithoutDescendantAndTheKekuleButtons) {
    window->ShowChart(301, 0);  // not in the Kekule table: no buttons, drawn as number 1
    EXPECT_TRUE(window->KekUpBtn->isHidden());
    EXPECT_TRUE(window->KekDnBtn->isHidden());
    window->PBoxMouseDown(centreOf(1), Qt::LeftButton);
    EXPECT_EQ(window->ChartPN, 301) << "no descendant: nothing changes";

    window->ShowChart(5, 5);
    EXPECT_FALSE(window->KekUpBtn->isHidden());
    EXPECT_FALSE(window->KekDnBtn->isHidden());
    window->KekDnBtnClick(1);
    EXPECT_EQ(window->ChartKek, 6);
    EXPECT_EQ(window->ChartPN, 6);
    window->KekDnBtnClick(0);
    window->KekDnBtnClick(0);
    EXPECT_EQ(window->ChartKek, 4);
}

TEST_F(ScreenChartTest, ThePictureGoesIntoTheReportAndAFailedSaveIsReported) {
    window->ShowChart(1, 1);
    user.answerFile(outDir + QStringLiteral("Bild_AT.rtf"));
    const QString path = window->AusgBtnClick();
    ASSERT_FALSE(path.isEmpty()) << user.messages().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QImage(path).size(), window->picture.size());
    report->CloseReportFile(false);
    const QString rtf = readRtf(QStringLiteral("Bild_AT.rtf"));
    // The saved picture itself is in the report, at its pixel size.
    EXPECT_FALSE(rtf.contains(QStringLiteral("INCLUDEPICTURE"))) << rtf.right(800).toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("{\\pict\\jpegblip\\picw%1\\pich%2")
                            .arg(window->picture.width())
                            .arg(window->picture.height())),
              1)
        << rtf.left(800).toStdString();

    // The output folder gone while the report is open: the picture cannot be written.
    const QString gone = outDir + QStringLiteral("weg/");
    QDir().mkpath(gone);
    user.answerFile(gone + QStringLiteral("Bild2_AT.rtf"));
    report->OpenReportFile(QStringLiteral("Bild2"), 1);
    ASSERT_TRUE(report->isOpen());
    QDir(gone).removeRecursively();
    user.clearCalls();
    EXPECT_TRUE(window->AusgBtnClick().isEmpty());
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("kann nicht geschrieben werden"))) << user.messages().last().toStdString();
    report->CloseReportFile(false);
}

// "Drucken" puts the drawing onto one page of the chosen printer, its names as text; a
// cancelled dialog prints nothing.
TEST_F(ScreenChartTest, PrintsTheChartOnOnePageWithItsNames) {
    window->ShowChart(1, 1);
    ASSERT_FALSE(window->PrintBtn->isHidden());
    const QString pdf = outDir + QStringLiteral("ahnentafel.pdf");
    user.answerDialog(QDialog::Accepted, [&pdf](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
    });
    const QImage before = window->picture;
    window->PrintBtn->click();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1) << "one page";
    const QString text = testsupport::pdfText(pdf);
    // The proband (1 Brück Johann), a grandmother (5 Lang Emma) and a fifth-generation man
    // (16 Kern Johann).
    for (const char* name : {"Brück Johann", "Lang Emma", "16 Kern"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << "\n" << text.toStdString();
    EXPECT_EQ(window->picture, before) << "the shown chart stays as it was";
    EXPECT_EQ(window->ChartPN, 1);

    QFile::remove(pdf);
    user.answerDialog(QDialog::Rejected);
    EXPECT_FALSE(window->PrintBtnClick());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ScreenChartTest, SixGenerationsNeedATallScreen) {
    window->show();
    window->GenBox->setCurrentIndex(1);
    window->GenBoxChange();
    const bool tall = window->screen() && window->screen()->geometry().height() >= 915;
    EXPECT_EQ(window->GenBox->currentIndex(), tall ? 1 : 0);
    if (!tall) {
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Ihr Bildschirm ist für diese Einstellung zu klein!")));
    }
}
