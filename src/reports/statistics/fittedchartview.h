#pragma once
// A chart view of the statistics windows: it asks its layout for the room its chart needs to
// be read (the window opens at that size where the screen allows) and fits the chart's text to
// its size whenever that changes, so that titles and captions are never cut at its edge.

#include <QChartView>
#include <QSize>

#include <functional>

namespace reports {

class FittedChartView : public QChartView {
public:
    FittedChartView(QWidget* parent, QSize wanted, QSize least, std::function<void(QChartView&)> fit)
        : QChartView(parent), wanted_(wanted), least_(least), fit_(std::move(fit)) {}
    QSize sizeHint() const override { return wanted_; }
    QSize minimumSizeHint() const override { return least_; }
    // Fits the chart shown now to the view's size.
    void fitChart() {
        if (fit_ && chart()) fit_(*this);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QChartView::resizeEvent(e);
        fitChart();
    }

private:
    QSize wanted_, least_;
    std::function<void(QChartView&)> fit_;
};

// The room of a window's charts: it asks for the same size whether the charts show a diagram
// or a notice of no data stands in their place, so the window opens at one size either way.
class ChartRoom : public QWidget {
public:
    ChartRoom(QWidget* parent, QSize wanted) : QWidget(parent), wanted_(wanted) {}
    QSize sizeHint() const override { return wanted_; }

private:
    QSize wanted_;
};

}  // namespace reports
