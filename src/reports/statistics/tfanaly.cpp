#include "reports/statistics/tfanaly.h"

#include "platform/interaction/interaction.h"
#include "reports/statistics/lifedatadiagrams.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString windowCenturyText(int p) { return QString::number(1500 + 100 * p) + QStringLiteral("..") + QString::number(1600 + 100 * p); }

}  // namespace

TFAnaly::TFAnaly(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAnaly"));
    setWindowTitle(QStringLiteral("Lebensdaten"));
    setMinimumSize(550, 546);
    resize(900, 700);
    auto* main = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    PanelY = new QLabel(QStringLiteral("Keine Daten verfügbar!"), this);
    PanelY->setObjectName(QStringLiteral("PanelY"));
    PanelY->setAlignment(Qt::AlignCenter);
    PanelY->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Chart1 = new QChartView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart2 = new QChartView(this);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setRenderHint(QPainter::Antialiasing);
    left->addWidget(TitleLabel);
    left->addWidget(PanelY);
    left->addWidget(Chart1, 1);
    left->addWidget(Chart2, 1);
    main->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* steps = new QHBoxLayout;
    Button4 = new QPushButton(QStringLiteral("<"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button1 = new QPushButton(QStringLiteral(">"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton* b : {Button4, Button1}) b->setToolTip(QStringLiteral("Diagramm-Weiterschaltung"));
    steps->addWidget(Button4);
    steps->addWidget(Button1);
    right->addLayout(steps);
    CheckBox1 = new QCheckBox(QStringLiteral("automatisch"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("automatische Diagrammweiterschaltung"));
    right->addWidget(CheckBox1);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setToolTip(QStringLiteral("Anzeigedauer"));
    ScrollBar1->setRange(500, 3000);
    ScrollBar1->setSingleStep(250);
    ScrollBar1->setPageStep(500);
    ScrollBar1->setValue(1000);
    right->addWidget(ScrollBar1);

    auto* subject = new QGroupBox(QStringLiteral("Gegenstand"), this);
    auto* subjectLayout = new QVBoxLayout(subject);
    TypGrp = new QComboBox(subject);
    TypGrp->setObjectName(QStringLiteral("TypGrp"));
    for (int i = 0; i < reports::LifeDataDiagramCount; ++i)
        TypGrp->addItem(QString::fromUtf8(reports::LifeDataDiagramAt(i).text));
    subjectLayout->addWidget(TypGrp);
    right->addWidget(subject);

    auto* period = new QGroupBox(QStringLiteral("Periode"), this);
    auto* periodLayout = new QVBoxLayout(period);
    PerBar = new QSlider(Qt::Horizontal, period);
    PerBar->setObjectName(QStringLiteral("PerBar"));
    PerBar->setRange(0, 0);
    PerBar->setPageStep(1);
    Label4 = new QLabel(period);
    Label4->setObjectName(QStringLiteral("Label4"));
    periodLayout->addWidget(PerBar);
    periodLayout->addWidget(Label4);
    right->addWidget(period);

    auto* save = new QGroupBox(QStringLiteral("Abspeichern"), this);
    auto* saveLayout = new QVBoxLayout(save);
    Button2 = new QPushButton(QStringLiteral("oberes Diagramm"), save);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("unteres Diagramm"), save);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button5 = new QPushButton(QStringLiteral("alle Diagramme"), save);
    Button5->setObjectName(QStringLiteral("Button5"));
    for (QPushButton* b : {Button2, Button3, Button5}) saveLayout->addWidget(b);
    right->addWidget(save);
    right->addStretch(1);
    main->addLayout(right);

    Timer1 = new QTimer(this);
    Timer1->setInterval(ScrollBar1->value());

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Button1Click(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int ms) { Timer1->setInterval(ms); });
    connect(TypGrp, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_ && i >= 0) ShowDiagram(i);
    });
    connect(PerBar, &QSlider::valueChanged, this, [this] {
        if (!filling_) PerGrpClick();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        const QString path = SaveDiagram(1);
        if (!path.isEmpty()) ui::interaction().showMessage(1, path + QStringLiteral("  erzeugt"));
    });
    connect(Button3, &QPushButton::clicked, this, [this] {
        const QString path = SaveDiagram(2);
        if (!path.isEmpty()) ui::interaction().showMessage(1, path + QStringLiteral("  erzeugt"));
    });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    CheckBox1Click();
}

void TFAnaly::ShowStatistics(const QString& title, const reports::LifeDataTables& tables, const QString& pictureFolder,
                             bool timeDiagrams, int persons) {
    title_ = title;
    tables_ = tables;
    folder_ = pictureFolder;
    timeDiagrams_ = timeDiagrams;
    TitleLabel->setText(QStringLiteral("Statistik: ") + title + QStringLiteral(" (") + QString::number(persons) +
                        QStringLiteral(" Personen)"));
    filling_ = true;
    PerBar->setValue(0);
    filling_ = false;
    ShowNextDiagram(true);
    show();
    raise();
}

void TFAnaly::updatePeriodBar() {
    filling_ = true;
    const bool time = reports::LifeDataDiagramAt(item_).kind == reports::DiagramKind::Time;
    PerBar->setMaximum(time ? reports::LifeDataCenturies - 1 : int(tables_.PeriodCaptions().size()) - 1);
    Label4->setText(time ? windowCenturyText(PerBar->value()) : tables_.PeriodCaptions().value(PerBar->value()));
    if (TypGrp->currentIndex() != item_) TypGrp->setCurrentIndex(item_);
    filling_ = false;
}

bool TFAnaly::ShowDiagram(int item) {
    item_ = std::clamp(item, 0, reports::LifeDataDiagramCount - 1);
    updatePeriodBar();
    const reports::LifeDataDiagram d =
        reports::ComputeLifeDataDiagram(tables_, item_, PerBar->value(), title_, timeDiagrams_);
    const auto replace = [](QChartView* view, QChart* chart) {
        QChart* old = view->chart();
        view->setChart(chart);
        delete old;
    };
    if (!d.drawn) {
        PanelY->setText(d.noData);
        PanelY->setVisible(true);
        Chart1->setVisible(false);
        Chart2->setVisible(false);
    } else {
        PanelY->setVisible(false);
        replace(Chart1, reports::CreateDiagramChart(d, 1));
        replace(Chart2, reports::CreateDiagramChart(d, 2));
        Chart1->setVisible(true);
        Chart2->setVisible(d.lowerChart);
    }
    Button2->setEnabled(d.drawn);
    Button3->setEnabled(d.drawn && d.lowerChart);
    return d.drawn;
}

bool TFAnaly::ShowNextDiagram(bool restart) {
    return ShowDiagram(restart ? 0 : (item_ + 1) % reports::LifeDataDiagramCount);
}

void TFAnaly::Button1Click() { ShowDiagram((item_ + 1) % reports::LifeDataDiagramCount); }

void TFAnaly::Button4Click() {
    ShowDiagram((item_ + reports::LifeDataDiagramCount - 1) % reports::LifeDataDiagramCount);
}

void TFAnaly::PerGrpClick() { ShowDiagram(item_); }

void TFAnaly::CheckBox1Click() {
    const bool on = CheckBox1->isChecked();
    ScrollBar1->setVisible(on);
    if (on) Timer1->start();
    else Timer1->stop();
}

QString TFAnaly::SaveDiagram(int chart) {
    const reports::LifeDataDiagram d =
        reports::ComputeLifeDataDiagram(tables_, item_, PerBar->value(), title_, timeDiagrams_);
    if (!d.drawn) return QString();
    QString reason;
    if (!QDir().mkpath(folder_)) {
        ui::interaction().showMessage(2, folder_ + QStringLiteral(" kann nicht angelegt werden"));
        return QString();
    }
    const QString path = QDir(folder_).filePath(reports::LifeDataDiagramFileName(d.number, chart, PerBar->value()));
    if (!reports::SaveDiagramPicture(d, chart, path, &reason)) {
        ui::interaction().showMessage(2, reason);
        return QString();
    }
    return path;
}

QStringList TFAnaly::Button5Click() {
    CheckBox1->setChecked(false);
    QString reason;
    const QStringList written =
        reports::SaveAllDiagramPictures(tables_, title_, timeDiagrams_, folder_, QString(), &reason);
    if (!reason.isEmpty()) {
        ui::interaction().showMessage(2, reason);
        return written;
    }
    ShowNextDiagram(true);
    if (writeReport) writeReport(title_, folder_);
    else
        ui::interaction().showMessage(1, QStringLiteral("Diagrammsatz Lebensdaten erstellt\r\n\r\nBilddateien in ") +
                                             folder_);
    return written;
}
