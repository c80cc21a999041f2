// The completeness analysis: research scores, places and persons per generation with
// implex, the report's text bars and the charts.

#include "chartfixture.h"

#include "charts/completeness.h"
#include "commonwin/windowplace.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLocale>
#include <QRegularExpression>
#include <QStackedBarSeries>

using namespace chartstest;

TEST_F(ChartTest, ResearchScoresCountNamesPlainDatesAndMarriages) {
    struct Case {
        int pn;
        QVariantMap fields;
        double score;
    };
    const QList<Case> cases = {
        {1, {{f::FName, QStringLiteral("NN")}, {f::VName, QStringLiteral("NN")}}, 0},
        {2, {{f::FName, QStringLiteral("verh. Kern")}, {f::VName, QStringLiteral("Anna")}}, 0.1},
        {3, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Max")}, {f::GebDat, QStringLiteral("1850")}}, 0.5},
        // A qualified birth does not count, and the plain baptism does not stand in for it.
        {4, {{f::FName, QStringLiteral("Kern")}, {f::GebDat, QStringLiteral("1850.01.01")}, {f::GD, QStringLiteral("c")},
             {f::TaufDat, QStringLiteral("1850.01.05")}}, 0.1},
        // Born 1920 without a death: the death points.
        {5, {{f::FName, QStringLiteral("Kern")}, {f::GebDat, QStringLiteral("1920.03.03")}}, 0.7},
        {6, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1850.01.01")},
             {f::SterDat, QStringLiteral("1900.01.01")}}, 0.8},
    };
    for (const Case& c : cases)
        person(c.pn, c.fields);
    // Three marked marriages of 6: dated plain, an undated union "U", dated with a qualifier.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::EN, 1}, {f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
                              {f::Datum, QStringLiteral("01.01.1875")}},
                             {{f::EN, 2}, {f::PNM, 6}, {f::ENrM, 2}, {f::PNF, 4}, {f::ENrF, 1}, {f::V, QStringLiteral("x")},
                              {f::MarriageKind, QStringLiteral("U")}},
                             {{f::EN, 3}, {f::PNM, 6}, {f::ENrM, 3}, {f::PNF, 1}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
                              {f::Datum, QStringLiteral("01.01.1880")}, {f::D, QStringLiteral("c")}}});
    open();
    for (const Case& c : cases) {
        const double expected = c.pn == 6 ? c.score + 0.2 * 2 / 3 : c.score;
        EXPECT_NEAR(charts::ResearchScore(*database, c.pn), expected, 1e-9) << c.pn;
    }
    EXPECT_EQ(charts::ResearchScore(*database, 0), 0);
    EXPECT_EQ(charts::ResearchScore(*database, 999), 0);
}

TEST_F(ChartTest, ImplexCountsPlacesTwiceAndPersonsOnce) {
    writeFamily(liststest::kCousinFamily, liststest::kCousinUnions);
    open();
    charts::CompletenessAnalysis a(*database);
    ASSERT_TRUE(a.AnalyseAncestorTable(1, 10, user));
    const double places[] = {0, 1, 2, 4, 4, 4};
    const double persons[] = {0, 1, 2, 4, 2, 2};
    for (int g = 1; g <= 5; ++g) {
        EXPECT_EQ(a.PlacesPerGeneration[static_cast<size_t>(g)], places[g]) << g;
        EXPECT_EQ(a.PersonsPerGeneration[static_cast<size_t>(g)], persons[g]) << g;
    }
    EXPECT_EQ(a.occupiedGenerations(), 5);
    EXPECT_NEAR(a.implexShare(5), 1 - 11.0 / 15.0, 1e-9);
    EXPECT_EQ(a.implexShare(3), 0);
    EXPECT_TRUE(a.AnalysisTitle.startsWith(QStringLiteral("Kern Max  *"))) << a.AnalysisTitle.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QStringLiteral("_KkScr.db"))));
}

TEST_F(ChartTest, TheReportPrintsAProbandScoreOfZeroAsZero) {
    person(1, {{f::FName, QStringLiteral("NN")}, {f::Vater, 2}});
    person(2, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1850")}});
    open();
    charts::CompletenessAnalysis a(*database);
    ASSERT_TRUE(a.AnalyseAncestorTable(1, 4, user));
    openReport(QStringLiteral("NN_ATPlot.rtf"), charts::ReportKindAncestorAnalysis);
    a.WriteAnalysisReport(*report);
    const QString rtf = readRtf(QStringLiteral("NN_ATPlot.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\f2      1      1       0.0  0.0000 ") + QString(40, u'~') + u'}'))
        << rtf.right(2500).toStdString();
    // Generation 2: one place of two, score 0.5: a share of 0.25, ten stars and ten tildes.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\f2      2      1       0.5  0.2500 ") + QString(10, u'*') + QString(10, u'~')))
        << rtf.right(2500).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Ahnentafel-Analyse: NN ")));
    EXPECT_TRUE(rtf.endsWith(QString(20, u'}')));
}

TEST_F(ChartTest, TheWindowDrawsThreeChartsAndSavesThem) {
    TFATAnalyse w;
    ASSERT_TRUE(analyseCousins(w));
    auto* bars = qobject_cast<QStackedBarSeries*>(w.Chart1->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 2);
    EXPECT_EQ(bars->barSets()[0]->count(), 5);
    EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(3), 25.0) << "two persons of eight places in generation 4";
    EXPECT_EQ(w.Chart3->chart()->series().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(outDir + QStringLiteral("Kern_ATPlot.rtf")));
    w.Button1Click();
    EXPECT_DOUBLE_EQ(qobject_cast<QStackedBarSeries*>(w.Chart1->chart()->series().value(0))->barSets()[0]->at(3), 2.0);
    const QString saved = w.DiagrBtnClick(2);
    EXPECT_TRUE(saved.endsWith(QStringLiteral("/Kern Max/AT_B2.jpg"))) << saved.toStdString();
    EXPECT_TRUE(QFileInfo(saved).isFile());
    // A picture folder below a plain file cannot be made.
    QFile blocker(home_->path() + QStringLiteral("datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.pictureFolder = blocker.fileName() + u'/';
    user.clearCalls();
    EXPECT_TRUE(w.DiagrBtnClick(1).isEmpty());
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("kann nicht geschrieben werden")));
}

namespace {

// The numbers the chart shows on its axes, as drawn.
QStringList axisNumbers(QChartView* view) {
    QStringList numbers;
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9.,]*$"));
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
            const QString t = text->toPlainText().trimmed();
            if (number.match(t).hasMatch()) numbers << t;
        }
    return numbers;
}

}  // namespace

// The axes write numbers as the German interface does: a decimal comma, whole numbers where
// the axis runs to 100 per cent ("100", not "100.0"), in both scalings.
TEST_F(ChartTest, TheWindowsAxesWriteGermanNumbers) {
    TFATAnalyse w;
    ASSERT_TRUE(analyseCousins(w));
    const QLocale german(QLocale::German, QLocale::Germany);
    for (bool percent : {true, false}) {
        SCOPED_TRACE(percent ? "per cent" : "persons");
        if (!percent) w.Button1Click();
        QCoreApplication::processEvents();
        for (QChartView* view : {w.Chart1, w.Chart2, w.Chart3}) {
            SCOPED_TRACE(view->objectName().toStdString());
            const QStringList numbers = axisNumbers(view);
            EXPECT_FALSE(numbers.isEmpty());
            for (const QString& n : numbers) {
                EXPECT_FALSE(n.contains(u'.')) << n.toStdString();
                bool ok = false;
                german.toDouble(n, &ok);
                EXPECT_TRUE(ok) << n.toStdString();
            }
            if (percent && view != w.Chart3) EXPECT_TRUE(numbers.contains(QStringLiteral("100"))) << numbers.join(u' ').toStdString();
            // The generations under the bars and the line: 1 to 5.
            for (const char* g : {"1", "5"})
                EXPECT_TRUE(numbers.contains(QString::fromLatin1(g))) << g << ": " << numbers.join(u' ').toStdString();
        }
    }
}

// The window opens at the size its three charts need (within the screen), and every title
// and axis title stands whole ("Mf-Ahnen-Anteil %", not cut to "Mf-Ahnen-Ant...").
TEST_F(ChartTest, TheWindowOpensWithEveryTitleWhole) {
    TFATAnalyse w;
    ASSERT_TRUE(analyseCousins(w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), windowplace::sizeOnScreen(w, w.sizeHint()));
    // At the size it takes on a screen 1024 pixels high, as on the offscreen one.
    w.resize(w.sizeHint().boundedTo(QSize(1280, 1000) - windowplace::frameExtra(w)));
    QCoreApplication::processEvents();
    QStringList texts;
    for (QChartView* view : {w.Chart1, w.Chart2, w.Chart3})
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                texts << text->toPlainText();
    EXPECT_TRUE(texts.contains(QStringLiteral("Mf-Ahnen-Anteil %"))) << texts.join(u'|').toStdString();
    for (const QString& t : texts) EXPECT_FALSE(t.contains(QStringLiteral("...")) || t.contains(u'…')) << t.toStdString();
}
