// "Auswertungen" > "Familienblätter" and the button "F&B" over a generated family, as a user
// reaches them: the sheet of the person shown, the ancestor sheet set, the preview window.

#include "commonwin/fenstlist.h"
#include "commonwin/safeopen.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "reports/output/reportoutput.h"
#include "reports/output/tfahnl.h"
#include "exchange/tfdexch.h"
#include "reports/statistics/tfanaly.h"
#include "reports/statistics/tfdiagr.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "commonwin/windowplace.h"
#include "settings/inifile.h"
#include "support/declininguser.h"
#include "support/familydbfixture.h"
#include "support/libreoffice.h"
#include "support/realboxes.h"
#include "support/testpaths.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QMenuBar>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <optional>

namespace {

class SheetMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        createDatabase();
        data = benchgen::generateFamily(1500, 7);
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
        QDir().mkpath(folder(QStringLiteral("out")));
    }
    void TearDown() override {
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    void show(int pn) {
        form->PNEdit->setText(QString::number(pn));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, pn);
    }
    QAction* item(const char* name) const { return form->findChild<QAction*>(QString::fromLatin1(name)); }
    QStringList workTables() {
        QStringList left;
        for (const QString& name : {QStringLiteral("_KkScr.db"), QStringLiteral("_WorkScr.db"), QStringLiteral("_Travail.db")})
            if (QFileInfo(QDir(state().DatabaseDir).filePath(name)).isFile()) left << name;
        return left;
    }
    void expectWindowAsBefore(int pn) {
        EXPECT_EQ(state().CurrentPN, pn);
        EXPECT_EQ(form->PNEdit->text(), QString::number(pn));
        EXPECT_TRUE(form->menuBar()->isEnabled());
        EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("ListCancelBtn")), nullptr);
        EXPECT_TRUE(workTables().isEmpty()) << workTables().join(u' ').toStdString();
    }

    benchgen::FamilyData data;

private:
    std::optional<testsupport::ShippedProgram> shipped_;
};

}  // namespace

TEST_F(SheetMenuTest, SingleSheetAndAncestorSetFromTheMenu) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    ASSERT_GT(proband, 0);
    show(proband);
    ASSERT_NE(item("Familienblatt1"), nullptr);
    ASSERT_TRUE(item("Familienblatt1")->isEnabled());
    const QString single = folder(QStringLiteral("out")) + QStringLiteral("Blatt_FB.rtf");
    user.answerFile(single);
    item("Familienblatt1")->trigger();
    ASSERT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    // The single sheet keeps its file open until the user closes it.
    EXPECT_FALSE(form->FileCloseBtn->isHidden());
    form->FileCloseBtn->click();
    QFile written(single);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Familienblatt:"));
    expectWindowAsBefore(proband);

    form->Report().options().override(QStringLiteral("GenCtr"), 3);
    const QString set = folder(QStringLiteral("out")) + QStringLiteral("Satz_FBS.rtf");
    user.answerFile(set);
    item("VorfahrenSatz1")->trigger();
    ASSERT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    QFile setFile(set);
    ASSERT_TRUE(setFile.open(QIODevice::ReadOnly));
    const QByteArray rtf = setFile.readAll();
    EXPECT_TRUE(rtf.endsWith(QByteArray(20, '}')));
    EXPECT_TRUE(rtf.contains("Familienblattsatz Vorfahren"));
    EXPECT_GE(rtf.count("\\page"), 3);
    expectWindowAsBefore(proband);
    form->Report().options().restore(QStringLiteral("GenCtr"));
}

TEST_F(SheetMenuTest, TheButtonShowsTheSheetAsPlainText) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    ASSERT_GT(proband, 0);
    show(proband);
    QPushButton* button = form->findChild<QPushButton*>(QStringLiteral("FBBtn"));
    ASSERT_NE(button, nullptr);
    button->click();
    TFAhnL* preview = programWindows().FAhnL;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Familienblatt"));
    const QString text = preview->Memo1->toPlainText();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(u'\\')) << text.toStdString();
    preview->close();
    expectWindowAsBefore(proband);
}

TEST_F(SheetMenuTest, TheLifeDataWindowStepsThroughTheDiagramsAndSavesThemAll) {
    openDatabase();
    // An ancestor some generations up: a family of descendants with ages and marriages.
    int root = benchgen::probandWithAncestors(data, 4);
    for (int up = 0; up < 3; ++up)
        for (const benchgen::Person& p : data.persons)
            if (p.pn == root && p.vater > 0) {
                root = p.vater;
                break;
            }
    show(root);
    user.answerYes();  // the lookup tables are in order
    item("StatistikNachfahren1")->trigger();
    auto* window = form->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TypGrp->currentIndex(), 0);
    // The window holds the run's tables: the descendants' ages at death are counted.
    int ages = 0;
    for (int b = 0; b <= reports::LifeDataMaxBin; ++b)
        ages += window->tables().count(0, b, 1) + window->tables().count(0, b, 2);
    EXPECT_GT(ages, 0);
    // ">" and "<" step through the list and wrap at its ends.
    window->Button1->click();
    EXPECT_EQ(window->TypGrp->currentIndex(), 1);
    window->Button4->click();
    window->Button4->click();
    EXPECT_EQ(window->TypGrp->currentIndex(), 22);
    // Another period redraws the same diagram.
    window->TypGrp->setCurrentIndex(4);
    window->PerBar->setValue(window->PerBar->maximum());
    EXPECT_EQ(window->currentItem(), 4);
    EXPECT_EQ(window->Label4->text(), window->tables().PeriodCaptions().last());
    // "alle Diagramme": the pictures, then their report.
    const QString rtf = folder(QStringLiteral("out")) + QStringLiteral("Lebensdaten_LD.rtf");
    user.answerFile(rtf);
    const QStringList written = window->Button5Click();
    ASSERT_FALSE(written.isEmpty()) << user.messages().join(u'|').toStdString();
    for (const QString& path : written) EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_TRUE(written.first().startsWith(window->pictureFolder()));
    EXPECT_TRUE(QFileInfo(written.first()).fileName().startsWith(QStringLiteral("LD02A0")));
    QFile report(rtf);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << user.messages().join(u'|').toStdString();
    // The diagram is in the report itself, not linked.
    EXPECT_TRUE(testsupport::rtfEmbedsFile(report.readAll(), written.first()));
    user.answerYes();  // the warning that the computed statistics go
    window->close();
}

TEST_F(SheetMenuTest, TheSubjectChartWindowShowsThePlacesOfTheRunAndWritesTheirReport) {
    openDatabase();
    int root = benchgen::probandWithAncestors(data, 4);
    for (int up = 0; up < 3; ++up)
        for (const benchgen::Person& p : data.persons)
            if (p.pn == root && p.vater > 0) {
                root = p.vater;
                break;
            }
    show(root);
    user.answerYes();  // the lookup tables are in order
    item("StatistikNachfahren1")->trigger();
    auto* window = form->findChild<TFDiagr*>(QStringLiteral("FDiagr"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sachgebiete"));
    // The places of life of the descendants, all periods.
    window->TypGrp->setCurrentRow(7);
    window->PersFirst->click();
    window->PerBar->setValue(0);
    EXPECT_EQ(window->PersFirst->text(), QStringLiteral("Lebensorte"));
    ASSERT_TRUE(window->shown().drawn);
    EXPECT_GE(window->shown().bars.size(), 2);
    EXPECT_LE(window->shown().bars.size(), 15);
    // "Weiter" steps to the next period of the same category.
    window->Button1->click();
    EXPECT_EQ(window->PerBar->value(), 1);
    // "alle Diagramme": the pictures and their report (kind 36); not shown afterwards.
    const QString rtf = folder(QStringLiteral("out")) + QStringLiteral("Sachgebiete_SG.rtf");
    user.answerFile(rtf);
    user.answerNo();
    const QStringList written = window->Button2Click();
    ASSERT_FALSE(written.isEmpty()) << user.messages().join(u'|').toStdString();
    EXPECT_TRUE(written.first().startsWith(window->pictureFolder()));
    EXPECT_EQ(written.filter(QStringLiteral("/ORTwA0.jpg")).size(), 1);
    QFile report(rtf);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << user.messages().join(u'|').toStdString();
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("Sachgebiets-Statistik: "));
    // The diagrams are in the report itself, not linked.
    for (const QString& diagram : {QStringLiteral("/ORTwA0.jpg"), QStringLiteral("/ORTwC0.jpg")}) {
        const QStringList files = written.filter(diagram);
        ASSERT_EQ(files.size(), 1) << diagram.toStdString();
        EXPECT_TRUE(testsupport::rtfEmbedsFile(text, files.first())) << diagram.toStdString();
    }
    EXPECT_EQ(window->TypGrp->currentRow(), 0);
    user.answerYes();  // the warning that the computed statistics go
    window->close();
}

TEST_F(SheetMenuTest, StatisticsOfAllDescendantsShowTheLifeDataWindow) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    ASSERT_GT(proband, 0);
    show(proband);
    QAction* item = form->findChild<QAction*>(QStringLiteral("StatistikNachfahren1"));
    ASSERT_NE(item, nullptr);
    user.answerYes();  // the lookup tables are in order
    item->trigger();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    QWidget* window = form->findChild<QWidget*>(QStringLiteral("FAnaly"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lebensdaten"));
    user.answerYes();  // the warning that the computed statistics go
    window->close();
    expectWindowAsBefore(proband);
}

// The two statistics windows open side by side, not one over the other: each at its own
// default place beside the main window, then at the place it was left at.
TEST_F(SheetMenuTest, TheStatisticsWindowsOpenEachAtItsOwnPlace) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    show(proband);
    form->move(30, 20);
    user.answerYes();  // the lookup tables are in order
    item("StatistikNachfahren1")->trigger();
    QPointer<TFAnaly> lifeData = form->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
    QPointer<TFDiagr> subjects = form->findChild<TFDiagr*>(QStringLiteral("FDiagr"));
    ASSERT_TRUE(lifeData && subjects);
    ASSERT_TRUE(lifeData->isVisible() && subjects->isVisible());
    // Where a window of its size may stand on the screen nearest to the place wanted.
    const auto onScreen = [](const QWidget* w, QPoint wanted) {
        return windowplace::PlaceOnScreen(w->size() + windowplace::frameExtra(*w), wanted, w->screen());
    };
    EXPECT_EQ(lifeData->pos(), onScreen(lifeData, form->pos() + QPoint(50, 100)));
    // The subject charts stand right of the life-data window, whole on the screen; where the
    // screen is wide enough for both, beside it without covering any of it.
    const QRect free = subjects->screen()->availableGeometry();
    const QRect outer = subjects->frameGeometry();
    if (free.width() >= outer.width() && free.height() >= outer.height())
        EXPECT_TRUE(free.contains(outer)) << free.width() << " x " << free.height();
    if (free.right() >= lifeData->frameGeometry().right() + 8 + outer.width())
        EXPECT_FALSE(outer.intersects(lifeData->frameGeometry()));
    if (free.width() > lifeData->frameGeometry().width() + 8)
        EXPECT_NE(lifeData->pos(), subjects->pos());

    // Made smaller by the user, moved and closed, each comes back where it was left, as far as
    // the screen has room for it there.
    lifeData->resize(lifeData->minimumSize());
    lifeData->move(210, 120);
    const QSize size = subjects->minimumSize().expandedTo(QSize(600, 580)) + QSize(30, 20);
    subjects->resize(size);
    subjects->move(640, 90);
    form->FenstMenuClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(lifeData.isNull() && subjects.isNull());
    user.answerYes();
    item("StatistikNachfahren1")->trigger();
    lifeData = form->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
    subjects = form->findChild<TFDiagr*>(QStringLiteral("FDiagr"));
    ASSERT_TRUE(lifeData && subjects);
    EXPECT_EQ(lifeData->size(), lifeData->minimumSize());
    EXPECT_EQ(lifeData->pos(), onScreen(lifeData, QPoint(210, 120)));
    EXPECT_EQ(subjects->size(), size);
    EXPECT_EQ(subjects->pos(), onScreen(subjects, QPoint(640, 90)));
    // A screen with room for it keeps the place as it was left.
    if (lifeData->screen()->availableGeometry().contains(QRect(QPoint(210, 120), lifeData->size() + windowplace::frameExtra(*lifeData))))
        EXPECT_EQ(lifeData->pos(), QPoint(210, 120));
    form->FenstMenuClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SheetMenuTest, TheStatisticsWindowsWarnBeforeClosingUnlessAllWindowsClose) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    show(proband);
    user.answerYes();  // the lookup tables are in order
    item("StatistikNachfahren1")->trigger();
    QPointer<TFAnaly> lifeData = form->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
    QPointer<TFDiagr> subjects = form->findChild<TFDiagr*>(QStringLiteral("FDiagr"));
    ASSERT_TRUE(lifeData && subjects);
    ASSERT_NE(form->WindowList, nullptr);
    EXPECT_GE(form->WindowList->IndexOf(QStringLiteral("Lebensdaten")), 0);
    EXPECT_GE(form->WindowList->IndexOf(QStringLiteral("Sachgebiete")), 0);
    // "No" keeps the window, its data and its entry.
    user.clearCalls();
    user.answerNo();
    EXPECT_FALSE(lifeData->close());
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions().first().startsWith(QStringLiteral("Das Fenster Lebensdaten soll geschlossen werden.\r\n"
                                                                   "Dabei gehen die berechneten Statistikdaten verloren!")));
    EXPECT_TRUE(lifeData->isVisible());
    EXPECT_GE(form->WindowList->IndexOf(QStringLiteral("Lebensdaten")), 0);
    // "Yes" closes and releases it and takes it out of the list.
    user.answerYes();
    EXPECT_TRUE(lifeData->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lifeData.isNull());
    EXPECT_LT(form->WindowList->IndexOf(QStringLiteral("Lebensdaten")), 0);
    // Closing all windows from the windows menu asks nothing.
    user.clearCalls();
    form->FenstMenuClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(user.questions().isEmpty());
    EXPECT_TRUE(subjects.isNull());
    EXPECT_FALSE(form->ClosingAllWindows);
    // The next run makes the windows anew.
    user.answerYes();
    item("StatistikNachfahren1")->trigger();
    EXPECT_NE(form->findChild<TFAnaly*>(QStringLiteral("FAnaly")), nullptr);
}

// The statistics at the real boxes: the question before the run, asked while the main window
// is locked for the run, answered by a click; the life-data window's close button asks
// before the computed data go, "Nein" by a click keeps the window, Return (the default "Ja")
// closes it.
TEST_F(SheetMenuTest, TheStatisticsBoxesAreAnsweredAtTheRealBoxes) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    show(proband);
    QPointer<TFAnaly> lifeData;
    {
        testsupport::RealBoxes boxes;
        boxes.click(QStringLiteral("Ja"));
        item("StatistikNachfahren1")->trigger();
        EXPECT_TRUE(boxes.stuck().isEmpty()) << boxes.stuck().join(u'\n').toStdString();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().text.startsWith(QStringLiteral("Sind Sie sicher, dass die Nachschlagetabellen")))
            << boxes.seen().first().text.toStdString();
        lifeData = form->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
        ASSERT_TRUE(lifeData);
        ASSERT_TRUE(lifeData->isVisible());
        expectWindowAsBefore(proband);
    }
    struct Case {
        const char* what;
        std::function<void(testsupport::RealBoxes&)> answer;
        bool closes;
    };
    const Case cases[] = {
        {"Klick auf Nein", [](testsupport::RealBoxes& b) { b.click(QStringLiteral("Nein")); }, false},
        {"Eingabetaste", [](testsupport::RealBoxes& b) { b.press(Qt::Key_Return); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RealBoxes boxes;
        c.answer(boxes);
        lifeData->windowHandle()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(boxes.stuck().isEmpty()) << boxes.stuck().join(u'\n').toStdString();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().text.startsWith(QStringLiteral("Das Fenster Lebensdaten soll geschlossen werden.")));
        EXPECT_EQ(lifeData.isNull(), c.closes);
    }
    form->FenstMenuClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Lebensdaten" opens at the size its diagrams need, within the screen, whatever size an
// earlier run happened to leave in its settings file; its titles and captions stand whole. A
// size the user chose by dragging the frame is kept for the next opening.
TEST_F(SheetMenuTest, TheLifeDataWindowOpensAtTheSizeItsDiagramsNeed) {
    openDatabase();
    // An ancestor five generations up: a family of many descendants, most diagrams drawn.
    int root = benchgen::probandWithAncestors(data, 6);
    for (int up = 0; up < 5; ++up)
        for (const benchgen::Person& p : data.persons)
            if (p.pn == root && p.vater > 0) {
                root = p.vater;
                break;
            }
    show(root);
    {
        // What every run wrote before: the size the window had, never chosen.
        settings::IniFile stale(state().DatabaseDir + QStringLiteral("Analy.ini"));
        stale.writeInteger(QStringLiteral("Analy"), QStringLiteral("Width"), 550);
        stale.writeInteger(QStringLiteral("Analy"), QStringLiteral("Height"), 550);
        ASSERT_TRUE(stale.trySave());
    }
    const auto open = [&]() -> TFAnaly* {
        user.answerYes();  // the lookup tables are in order
        item("StatistikNachfahren1")->trigger();
        return form->findChild<TFAnaly*>(QStringLiteral("FAnaly"));
    };
    TFAnaly* lifeData = open();
    ASSERT_NE(lifeData, nullptr);
    QCoreApplication::processEvents();
    const QSize wanted = windowplace::sizeOnScreen(*lifeData, lifeData->sizeHint());
    EXPECT_EQ(lifeData->size(), wanted);
    EXPECT_NE(lifeData->size(), QSize(550, 550));
    EXPECT_LE(lifeData->height() + windowplace::frameExtra(*lifeData).height(),
              lifeData->screen()->availableGeometry().height());
    // At the size it takes on a screen of 1280 x 1024 (a panel of 24 pixels, a window frame) the
    // charts get the room of their pictures at three quarters, and every text stands whole.
    const QSize onLargeScreen = lifeData->sizeHint().boundedTo(QSize(1280, 1000) - windowplace::frameExtra(*lifeData));
    EXPECT_EQ(onLargeScreen, lifeData->sizeHint());
    lifeData->resize(onLargeScreen);
    QCoreApplication::processEvents();
    int drawn = 0;
    for (int step = 0; step < lifeData->TypGrp->count(); ++step) {
        QCoreApplication::processEvents();
        for (QChartView* view : {lifeData->Chart1, lifeData->Chart2}) {
            if (!view->isVisible()) continue;
            ++drawn;
            EXPECT_GE(view->width(), reports::DiagramPictureSize.width() * 3 / 4);
            for (QGraphicsItem* g : view->scene()->items())
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(g); text && text->isVisible())
                    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("..."))) << text->toPlainText().toStdString();
        }
        lifeData->Button1->click();
    }
    EXPECT_GT(drawn, 10);

    // The user drags the frame to another size: that size comes back next time.
    lifeData->resize(wanted);
    const QSize chosen = wanted - QSize(40, 30);
    lifeData->windowHandle()->resize(chosen);
    QCoreApplication::processEvents();
    ASSERT_EQ(lifeData->size(), chosen);

    form->FenstMenuClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lifeData = open();
    ASSERT_NE(lifeData, nullptr);
    EXPECT_EQ(lifeData->size(), chosen);
    form->FenstMenuClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A report and an export start without the windows that follow the persons: the quick finder
// and the name list close when the family sheet's file opens and when the GEDCOM export
// starts.
TEST_F(SheetMenuTest, ReportsAndExportsCloseTheFindWindowsFirst) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 4);
    show(proband);
    const auto findWindows = [this] {
        QStringList open;
        for (const char* name : {"Find", "FNom"})
            if (QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name)); w && w->isVisible())
                open << QString::fromLatin1(name);
        return open;
    };
    const auto openFindWindows = [&] {
        item("PersonenSuche1")->trigger();
        item("Namenliste0")->trigger();
        ASSERT_EQ(findWindows(), QStringList({QStringLiteral("Find"), QStringLiteral("FNom")}));
    };
    openFindWindows();
    user.answerFile(folder(QStringLiteral("out")) + QStringLiteral("Blatt_FB.rtf"));
    item("Familienblatt1")->trigger();
    EXPECT_TRUE(findWindows().isEmpty()) << findWindows().join(u' ').toStdString();
    form->FileCloseBtn->click();

    openFindWindows();
    item("Datenaustausch1")->trigger();
    auto* exchange = form->findChild<TFDExch*>(QStringLiteral("FDExch"));
    ASSERT_NE(exchange, nullptr);
    // The export's first question (the researcher's name) cancelled: it writes nothing.
    {
        testsupport::DecliningGuard declining;
        exchange->GedComExpBtn->click();
    }
    EXPECT_TRUE(findWindows().isEmpty()) << findWindows().join(u' ').toStdString();
    exchange->close();
}
