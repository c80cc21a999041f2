/*
 * Shows a statistics run's counts by subject as bars, a stair line and a pie, and saves them as
 * pictures, singly or as a full set with a report. ShowStatistics hands over the run's data and
 * must come before any drawing or saving makes sense. From then on index_ is the cursor over
 * periods and categories: UpdateDiagram turns it into shown_, and drawing, refitting and
 * SaveDiagram work from shown_. The controls mirror index_, and suppress_ keeps their handlers
 * quiet while code moves them. Window place, size choice and picture width go to an ini file in
 * the database folder when the window is hidden or loses activation.
 */
#include "reports/statistics/tfdiagr.h"

#include "commonwin/pictures.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"
#include "reports/statistics/fittedchartview.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/statisticsreport.h"
#include "reports/statistics/tfanaly.h"
#include "commonwin/windowplace.h"
#include "commonwin/windowplacefile.h"
#include "settings/inifile.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include <algorithm>

namespace {

QPushButton* diagrButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The room the bars and the pie ask for; the stair line beside the bars is as high as they.
constexpr QSize kBarsRoom(640, 460);
constexpr QSize kPieRoom(640, 330);

// Builds the view of one chart: 1 the bars, 2 the stair line, 3 the pie. The fitting callback
// keeps a reference to `shown`, not a copy, so the caller must pass an object that stays in place
// while the view is used; the window passes its member shown_. Assigning new results to it is
// enough for the next fit to use them, and nothing is fitted while it holds no drawable data.
QChartView* diagrChartView(const char* name, QWidget* parent, int chart, const reports::SubjectCharts& shown) {
    const QSize wanted = chart == 1 ? kBarsRoom : chart == 2 ? QSize(268, kBarsRoom.height()) : kPieRoom;
    auto* v = new reports::FittedChartView(parent, wanted, QSize(200, 180), [chart, &shown](QChartView& view) {
        if (shown.drawn) reports::fitSubjectChart(*view.chart(), shown, chart, view.size());
    });
    v->setObjectName(QLatin1String(name));
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// QChartView::setChart takes ownership of the new chart but gives the previous one back to the
// caller. The old pointer is therefore fetched before the swap and deleted after it; without the
// delete, each redraw would leave a chart behind.
void diagrReplaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

}  // namespace

// Builds the widgets first and connects the signals afterwards, so filling the list and setting
// ranges and defaults runs no handler. The three calls at the end then bring the dependent widgets
// into their starting state once.
TFDiagr::TFDiagr(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FDiagr"));
    setWindowTitle(QStringLiteral("Sachgebiete"));
    // Closing releases the window and the run's subject counts it holds (the warning says so).
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(763, 576);
    sizeWatch_ = new windowplace::UserSizeWatch(*this);
    auto* main = new QHBoxLayout(this);

    // Charts: bars and line side by side, the pie under them; the notice in their place. They
    // ask for the room to be read whether a diagram or the notice is shown.
    auto* room = new reports::ChartRoom(this, QSize(kBarsRoom.width() + 268 + 6, kBarsRoom.height() + kPieRoom.height() + 6));
    auto* charts = new QVBoxLayout(room);
    charts->setContentsMargins(0, 0, 0, 0);
    NoDataLabel = new QLabel(QStringLiteral("keine Daten verfügbar!"), this);
    NoDataLabel->setObjectName(QStringLiteral("NoDataLabel"));
    NoDataLabel->setAlignment(Qt::AlignCenter);
    NoDataLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Without charts the notice takes their room, so the controls stay at the right edge.
    NoDataLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Chart1 = diagrChartView("Chart1", this, 1, shown_);
    Chart2 = diagrChartView("Chart2", this, 2, shown_);
    // The same 268 stands in diagrChartView and in the width of the room above: 640 + 268 + 6 =
    // 914 pixels. Change the three together.
    Chart2->setFixedWidth(268);
    Chart3 = diagrChartView("Chart3", this, 3, shown_);
    auto* upper = new QHBoxLayout;
    upper->addWidget(Chart1, 1);
    upper->addWidget(Chart2);
    // The notice and the charts share one layout. Hidden widgets take no room in it, so drawCharts
    // switches between the two just by visibility.
    charts->addWidget(NoDataLabel, 1);
    charts->addLayout(upper, 3);

    auto* lower = new QHBoxLayout;
    lower->addWidget(Chart3, 1);
    SavePanel = new QWidget(this);
    SavePanel->setObjectName(QStringLiteral("SavePanel"));
    auto* saveLayout = new QVBoxLayout(SavePanel);
    auto* saveGroup = new QGroupBox(QStringLiteral("Diagr. abspeichern"), SavePanel);
    auto* saveButtons = new QGridLayout(saveGroup);
    Button3 = diagrButton(QStringLiteral("links"), "Button3", saveGroup);
    Button4 = diagrButton(QStringLiteral("rechts"), "Button4", saveGroup);
    Button5 = diagrButton(QStringLiteral("unten"), "Button5", saveGroup);
    Button2 = diagrButton(QStringLiteral("alle Diagramme"), "Button2", saveGroup);
    saveButtons->addWidget(Button3, 0, 0);
    saveButtons->addWidget(Button4, 0, 1);
    saveButtons->addWidget(Button5, 0, 2);
    saveButtons->addWidget(Button2, 1, 0, 1, 3);
    saveLayout->addWidget(saveGroup);
    Label14 = new QLabel(SavePanel);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label15 = new QLabel(SavePanel);
    Label15->setObjectName(QStringLiteral("Label15"));
    saveLayout->addWidget(Label14);
    saveLayout->addWidget(Label15);
    auto* sizeGroup = new QGroupBox(QStringLiteral("Diagr.Größe ändern"), SavePanel);
    auto* sizeLayout = new QGridLayout(sizeGroup);
    Label16 = new QLabel(sizeGroup);
    Label16->setObjectName(QStringLiteral("Label16"));
    // Stays hidden until ShowPictureInfo has found a saved picture whose resolution it can read.
    Label16->setVisible(false);
    Edit1 = new QLineEdit(QStringLiteral("85"), sizeGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(60);
    Label13 = new QLabel(QStringLiteral("dpi neu: 150"), sizeGroup);
    Label13->setObjectName(QStringLiteral("Label13"));
    Button6 = diagrButton(QStringLiteral("Start"), "Button6", sizeGroup);
    ProgressBar1 = new QProgressBar(sizeGroup);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    sizeLayout->addWidget(Label16, 0, 0, 1, 3);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Breite ="), sizeGroup), 1, 0);
    sizeLayout->addWidget(Edit1, 1, 1);
    sizeLayout->addWidget(new QLabel(QStringLiteral("mm"), sizeGroup), 1, 2);
    sizeLayout->addWidget(Label13, 2, 0, 1, 2);
    sizeLayout->addWidget(Button6, 2, 2);
    sizeLayout->addWidget(ProgressBar1, 3, 0, 1, 3);
    saveLayout->addWidget(sizeGroup);
    lower->addWidget(SavePanel);
    charts->addLayout(lower, 2);
    main->addWidget(room, 1);

    // The controls on the right.
    auto* right = new QVBoxLayout;
    Button1 = diagrButton(QStringLiteral("Weiter"), "Button1", this);
    Button1->setToolTip(QStringLiteral("Diagramm-Weiterschaltung"));
    right->addWidget(Button1);
    CheckBox1 = new QCheckBox(QStringLiteral("automatisch"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("automatische Diagrammweiterschaltung"));
    right->addWidget(CheckBox1);
    auto* speed = new QHBoxLayout;
    KurzLabel = new QLabel(QStringLiteral("kurz"), this);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setToolTip(QStringLiteral("Anzeigedauer"));
    // The values are milliseconds and go to the timer unchanged: half a second to three seconds
    // per diagram, one second at the start.
    ScrollBar1->setRange(500, 3000);
    ScrollBar1->setSingleStep(250);
    ScrollBar1->setPageStep(500);
    ScrollBar1->setValue(1000);
    LangLabel = new QLabel(QStringLiteral("lang"), this);
    speed->addWidget(KurzLabel);
    speed->addWidget(ScrollBar1, 1);
    speed->addWidget(LangLabel);
    right->addLayout(speed);

    auto* subject = new QGroupBox(QStringLiteral("Gegenstand"), this);
    auto* subjectLayout = new QVBoxLayout(subject);
    TypGrp = new QListWidget(subject);
    TypGrp->setObjectName(QStringLiteral("TypGrp"));
    // The row number in the list is the index for SubjectChartAt. UpdateDiagram finds the subject
    // by it, SaveDiagram builds the file name from it, and TypGrpClick treats the last row as the
    // places, so the rows must keep this order.
    for (int i = 0; i < reports::SubjectChartItemCount; ++i)
        TypGrp->addItem(QString::fromUtf8(reports::SubjectChartAt(i).text));
    // Makes the list high enough for its rows, the frame at top and bottom and 4 pixels to spare,
    // so that it needs no scrolling.
    TypGrp->setFixedHeight(TypGrp->sizeHintForRow(0) * reports::SubjectChartItemCount + 2 * TypGrp->frameWidth() + 4);
    TypGrp->setCurrentRow(0);
    subjectLayout->addWidget(TypGrp);
    right->addWidget(subject);

    PersGrp = new QGroupBox(QStringLiteral("Personen"), this);
    PersGrp->setObjectName(QStringLiteral("PersGrp"));
    auto* persLayout = new QVBoxLayout(PersGrp);
    PersFirst = new QRadioButton(QStringLiteral("weiblich"), PersGrp);
    PersSecond = new QRadioButton(QStringLiteral("männlich"), PersGrp);
    // The ids 0 and 1 match the values of categoryItem, the factor by which PersGrpClick selects
    // the half of index_.
    persButtons_ = new QButtonGroup(this);
    persButtons_->addButton(PersFirst, 0);
    persButtons_->addButton(PersSecond, 1);
    PersFirst->setChecked(true);
    persLayout->addWidget(PersFirst);
    persLayout->addWidget(PersSecond);
    right->addWidget(PersGrp);

    auto* period = new QGroupBox(QStringLiteral("Periode"), this);
    auto* periodLayout = new QVBoxLayout(period);
    PerBar = new QSlider(Qt::Horizontal, period);
    PerBar->setObjectName(QStringLiteral("PerBar"));
    // Only position 0 exists until UpdateDiagram sets the maximum from the number of periods.
    PerBar->setRange(0, 0);
    PerBar->setPageStep(1);
    Label9 = new QLabel(period);
    Label9->setObjectName(QStringLiteral("Label9"));
    periodLayout->addWidget(PerBar);
    periodLayout->addWidget(Label9);
    right->addWidget(period);
    right->addStretch(1);

    auto* pie = new QGroupBox(QStringLiteral("Kuchendiagramm"), this);
    auto* pieLayout = new QGridLayout(pie);
    LinksBtn = diagrButton(QStringLiteral("<"), "LinksBtn", pie);
    RechtsTn = diagrButton(QStringLiteral(">"), "RechtsTn", pie);
    // The arrows stay narrow: the panel's width is fixed, and the labels beside them are read whole.
    for (QPushButton* arrow : {LinksBtn, RechtsTn}) arrow->setMaximumWidth(36);
    pieLayout->addWidget(new QLabel(QStringLiteral("Drehung"), pie), 0, 0);
    pieLayout->addWidget(LinksBtn, 0, 1);
    pieLayout->addWidget(RechtsTn, 0, 2);
    ScrollBar2 = new QScrollBar(Qt::Horizontal, pie);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    ScrollBar2->setRange(1, 30);
    ScrollBar2->setValue(15);
    pieLayout->addWidget(new QLabel(QStringLiteral("Stufung"), pie), 1, 0);
    pieLayout->addWidget(ScrollBar2, 1, 1, 1, 2);
    right->addWidget(pie);
    auto* rightPanel = new QWidget(this);
    rightPanel->setLayout(right);
    rightPanel->setFixedWidth(200);
    rightPanel->setAutoFillBackground(true);
    QPalette panelColour = rightPanel->palette();
    panelColour.setColor(QPalette::Window, QColor(0xD4, 0xD4, 0xD4));
    rightPanel->setPalette(panelColour);
    main->addWidget(rightPanel);

    Timer1 = new QTimer(this);
    Timer1->setInterval(ScrollBar1->value());

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The events waiting after a step are handled at once, so the new diagram can be painted and
    // clicks taken even with a short interval.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Button1Click();
        QCoreApplication::processEvents();
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int ms) { Timer1->setInterval(ms); });
    connect(TypGrp, &QListWidget::currentRowChanged, this, [this] { TypGrpClick(); });
    // idClicked reports clicks only, so setCategoryItem can check a radio button without starting
    // a redraw. The slider differs: valueChanged also comes when code moves it, which is why such
    // places set suppress_ first.
    connect(persButtons_, &QButtonGroup::idClicked, this, [this] { PersGrpClick(); });
    connect(PerBar, &QSlider::valueChanged, this, [this] { PersGrpClick(); });
    connect(LinksBtn, &QPushButton::clicked, this, [this] { LinksBtnClick(); });
    connect(RechtsTn, &QPushButton::clicked, this, [this] { RechtsTnClick(); });
    // The numbers are the chart numbers that SaveDiagram expects: left the bars, right the stair
    // line, below the pie.
    const std::pair<QPushButton*, int> saves[] = {{Button3, 1}, {Button4, 2}, {Button5, 3}};
    for (const auto& [button, chart] : saves)
        connect(button, &QPushButton::clicked, this, [this, chart = chart] {
            const QString path = SaveDiagram(chart);
            if (!path.isEmpty()) ui::interaction().showMessage(1, path + QStringLiteral("  erzeugt"));
        });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    // A new width changes only the resolution shown and whether "Start" can be pressed; the saved
    // pictures are touched by Button6Click alone.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { FormResize(); });
    // Nothing has been toggled or selected by the user yet, so the handlers are called by hand:
    // the speed controls are hidden while stepping is off, the radio buttons get their captions,
    // and the size labels are filled.
    CheckBox1Click();
    TypGrpClick();
    FormResize();
}

TFDiagr::~TFDiagr() = default;

// Replaces the data of the previous run completely and starts again at the first period and
// category, while a selected subject stays selected. All data are stored before show(), because
// showEvent already uses the folders.
void TFDiagr::ShowStatistics(const QString& title, const QStringList& periodCaptions,
                             const reports::SubjectRecords& records, const QString& pictureFolder,
                             const QString& databaseDir) {
    title_ = title;
    // A run without periods is treated as one period named "alle", so the calculations with the
    // number of periods have something to divide by.
    periods_ = periodCaptions.isEmpty() ? QStringList{QStringLiteral("alle")} : periodCaptions;
    records_ = records;
    folder_ = pictureFolder;
    databaseDir_ = databaseDir;
    // Lets the next show event read the window settings again, this time from this run's database
    // folder.
    settingsRead_ = false;
    // Moving the controls would draw intermediate states from the new data, so the handlers are
    // held back and UpdateDiagram draws once at the end. Position 0 is valid in the slider's old
    // range as well as in the new one, so it can be set before the maximum is adjusted.
    suppress_ = true;
    PerBar->setValue(0);
    setCategoryItem(0);
    if (TypGrp->currentRow() < 0) TypGrp->setCurrentRow(0);
    suppress_ = false;
    UpdateDiagram(true);
    show();
    raise();
}

int TFDiagr::categoryItem() const { return PersSecond->isChecked() ? 1 : 0; }

// Checking one button unchecks the other, as they form an exclusive group. Any item other than 1
// selects the first button.
void TFDiagr::setCategoryItem(int item) { (item == 1 ? PersSecond : PersFirst)->setChecked(true); }

// Computes and draws the diagram at index_, which counts the periods of the first category and
// then those of the second. With 4 periods, index 6 gives period 6 % 4 = 2 and category (6 / 4) %
// 2 + 1 = 2. Returns false when there is nothing to compute, leaving the charts as they are, or
// when the result has no data, in which case the notice appears.
bool TFDiagr::UpdateDiagram(bool restart) {
    if (restart) index_ = 0;
    const int p = periodCount();
    // A smaller maximum can push the slider back, and its valueChanged would run PersGrpClick,
    // overwrite index_ and draw a second time. The earlier value is restored instead of false
    // because Button1Click calls this with suppress_ already set and still needs it afterwards.
    const bool was = suppress_;
    suppress_ = true;
    PerBar->setMaximum(std::max(0, p - 1));
    suppress_ = was;
    // Reads the slider, not index_; a caller that moves the slider after this call has to set the
    // label again, as Button1Click does. A position outside the list gives an empty text.
    Label9->setText(periods_.value(PerBar->value()));
    const int item = TypGrp->currentRow();
    if (item < 0 || p == 0) return false;
    const reports::SubjectRecord& record = records_[reports::SubjectChartAt(item).subject];
    const int period = index_ % p;
    shown_ = reports::ComputeSubjectCharts(record, period, (index_ / p) % 2 + 1, title_, periods_.value(period));
    const bool drawn = drawCharts(shown_);
    update();
    return drawn;
}

// Puts either the charts or the notice on show. The save panel goes with the charts, since without
// data there is no picture to save. The new charts are placed in their views before these become
// visible, so an older diagram does not reappear.
bool TFDiagr::drawCharts(const reports::SubjectCharts& d) {
    if (!d.drawn) {
        for (QWidget* w : {static_cast<QWidget*>(Chart1), static_cast<QWidget*>(Chart2),
                           static_cast<QWidget*>(Chart3), SavePanel})
            w->setVisible(false);
        NoDataLabel->setVisible(true);
        return false;
    }
    NoDataLabel->setVisible(false);
    diagrReplaceChart(Chart1, reports::CreateSubjectChart(d, 1, pieAngle_, Chart1->size()));
    diagrReplaceChart(Chart2, reports::CreateSubjectChart(d, 2, pieAngle_, Chart2->size()));
    diagrReplaceChart(Chart3, reports::CreateSubjectChart(d, 3, pieAngle_, Chart3->size()));
    for (QWidget* w : {static_cast<QWidget*>(Chart1), static_cast<QWidget*>(Chart2), static_cast<QWidget*>(Chart3),
                       SavePanel})
        w->setVisible(true);
    return true;
}

// Steps through the periods of the first category, then those of the second, and back to the
// start. With 4 periods the last index is 7: index 3 is followed by 4, the first period of the
// second category, and 7 by 0. The timer uses the same step.
void TFDiagr::Button1Click() {
    const int p = std::max(1, periodCount());
    suppress_ = true;
    index_ = index_ + 1 > 2 * p - 1 ? 0 : index_ + 1;
    // Drawing comes first because UpdateDiagram also sets the slider's maximum, which the new
    // position must fit. The controls follow while suppress_ is still set; otherwise moving the
    // slider would recompute index_ and draw again.
    UpdateDiagram(false);
    setCategoryItem((index_ / p) % 2);
    PerBar->setValue(index_ % p);
    Label9->setText(periods_.value(PerBar->value()));
    suppress_ = false;
}

// The reverse of the split in UpdateDiagram: with 4 periods, the second category and slider
// position 1, index_ becomes 4 * 1 + 1 = 5, which leads back to period 1 of category 2.
void TFDiagr::PersGrpClick() {
    if (suppress_) return;
    index_ = periodCount() * categoryItem() + PerBar->value();
    UpdateDiagram(false);
}

// The last subject counts places, so the two categories are kinds of places there and not the
// sexes. The captions change even while suppress_ is set; only the redraw through PersGrpClick is
// then left out. Period and category are kept when the subject changes.
void TFDiagr::TypGrpClick() {
    const bool places = TypGrp->currentRow() == reports::SubjectChartItemCount - 1;
    PersFirst->setText(places ? QStringLiteral("Lebensorte") : QStringLiteral("weiblich"));
    PersSecond->setText(places ? QStringLiteral("Pfarreien, Amtsorte") : QStringLiteral("männlich"));
    PersGrp->setTitle(places ? QStringLiteral("Orte") : QStringLiteral("Personen"));
    PersGrpClick();
}

// Also runs when Button2Click clears the box from code, because toggled reports each change of
// state; that is how the timer stops there.
void TFDiagr::CheckBox1Click() {
    const bool on = CheckBox1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ScrollBar1), static_cast<QWidget*>(KurzLabel),
                       static_cast<QWidget*>(LangLabel)})
        w->setVisible(on);
    if (on) Timer1->start();
    else Timer1->stop();
}

// The step comes from ScrollBar2 (1 to 30). The angle belongs to the window, not to a diagram, so
// it stays when the subject or period changes and also applies to the saved pictures.
void TFDiagr::LinksBtnClick() {
    pieAngle_ = reports::RotatePie(pieAngle_, ScrollBar2->value(), true);
    UpdateDiagram(false);
}

void TFDiagr::RechtsTnClick() {
    pieAngle_ = reports::RotatePie(pieAngle_, ScrollBar2->value(), false);
    UpdateDiagram(false);
}

// Saves one chart from shown_, so the picture holds what was last computed, while its file name
// comes from the list, the category and the slider. Controls and shown_ must therefore agree when
// this is called. An empty path means nothing was saved: silently when no diagram is shown, after
// a message when the folder or the picture could not be written.
QString TFDiagr::SaveDiagram(int chart) {
    if (!shown_.drawn || TypGrp->currentRow() < 0) return QString();
    if (!QDir().mkpath(folder_)) {
        ui::interaction().showMessage(2, folder_ + QStringLiteral(" kann nicht angelegt werden"));
        return QString();
    }
    const QString path = QDir(folder_).filePath(
        reports::SubjectDiagramFileName(TypGrp->currentRow(), categoryItem(), PerBar->value(), chart));
    QString reason;
    if (!reports::SaveSubjectChartPicture(shown_, chart, pieAngle_, path, &reason)) {
        ui::interaction().showMessage(2, reason);
        return QString();
    }
    return path;
}

// Saves the complete set into the picture folder and, when openReport supplies a report, writes
// that along with it. The pictures do not depend on the report: without one the run goes on and
// ends with a plain message.
QStringList TFDiagr::Button2Click() {
    // Stops automatic stepping before the long run, so that it does not move on from the diagram
    // shown at the end.
    CheckBox1->setChecked(false);
    ui::Interaction& ui = ui::interaction();
    std::unique_ptr<reports::ReportOutput> out;
    if (openReport) out = openReport(title_, reports::SubjectChartsReportKind);
    // A report of another kind cannot take these charts, so it is dropped and the pictures are
    // written without one.
    if (out && out->OpenReportKind() != reports::SubjectChartsReportKind) out.reset();
    const reports::SubjectChartRun run =
        reports::SaveAllSubjectCharts(records_, periods_, title_, folder_, pieAngle_, out.get());
    // Returns to the first diagram with the handlers held back. TypGrpClick is then called
    // directly, because selecting a row that is already current sends no signal, and
    // UpdateDiagram(true) sets index_ to 0.
    suppress_ = true;
    PerBar->setValue(0);
    setCategoryItem(0);
    TypGrp->setCurrentRow(0);
    suppress_ = false;
    TypGrpClick();
    UpdateDiagram(true);
    ShowPictureInfo(folder_);
    if (!run.reason.isEmpty()) {
        // The report holds what was written so far; the failure is what the user must see.
        if (out) out->CloseReportFile(false);
        ui.showMessage(2, run.reason);
        return run.written;
    }
    const QString text =
        QStringLiteral("Diagrammsatz Sachgebiete erstellt\r\n\r\nBilddateien in ") + QDir::toNativeSeparators(folder_);
    // The user's answer goes straight into closing the report and decides whether it is displayed.
    if (out) out->CloseReportFile(ui.askYesNo(text + QStringLiteral("\r\n\r\nSoll er dargestellt werden?")));
    else ui.showMessage(1, text);
    return run.written;
}

// The same export as "alle Diagramme", but into the folder given instead of folder_, with a name
// prefix and without a report. After a failure the message follows the redraw, and the pictures
// written up to then are still returned.
QStringList TFDiagr::SaveDiagramsForHtml(const QString& folder, const QString& prefix) {
    const reports::SubjectChartRun run =
        reports::SaveAllSubjectCharts(records_, periods_, title_, folder, pieAngle_, nullptr, true, prefix);
    suppress_ = true;
    PerBar->setValue(0);
    suppress_ = false;
    UpdateDiagram(true);
    if (!run.reason.isEmpty()) ui::interaction().showMessage(2, run.reason);
    return run.written;
}

// Goes through the picture codes and sets the resolution of the JPEG files whose names begin with
// each, using the width in Edit1. Returns the sum of the files changed.
int TFDiagr::Button6Click() {
    ui::Interaction& ui = ui::interaction();
    const int oldMaximum = ProgressBar1->maximum();
    // The bar is laid out for 35 steps; a higher count is held at 35, as QProgressBar ignores
    // values beyond its maximum. The former maximum is put back at the end.
    ProgressBar1->setMaximum(35);
    int changed = 0;
    const QString folder = folder_.endsWith(u'/') ? folder_ : folder_ + u'/';
    for (const QString& code : reports::SubjectPictureCodes())
        changed += reports::SetPicturesDpi(
            folder, code + QStringLiteral("*.jpg"), [this](int n) { ProgressBar1->setValue(std::min(n, 35)); },
            Edit1->text(), ui);
    ShowPictureInfo(folder_);
    ui.showMessage(1, QStringLiteral("Fertig!\r\nEs wurden ") + QString::number(changed) +
                          QStringLiteral(" Diagramme geändert"));
    ProgressBar1->setMaximum(oldMaximum);
    ProgressBar1->setValue(0);
    return changed;
}

// Takes the first picture by name of the first code that has a match. If that one cannot be read
// or carries no horizontal resolution, the search ends with false and the label keeps its text;
// other codes are not tried.
bool TFDiagr::ShowPictureInfo(const QString& folder) {
    const QDir dir(folder);
    for (const QString& code : reports::SubjectPictureCodes()) {
        const QStringList files = dir.entryList({code + QStringLiteral("A*.jpg")}, QDir::Files, QDir::Name);
        if (files.isEmpty()) continue;
        JpegInfo info;
        if (!ReadJpegInfo(dir.filePath(files.first()), info) || info.horizontalDensity <= 0) return false;
        // Pixels divided by dots per inch give inches, times 25.4 millimetres: 600 pixels at 300
        // dpi are 50.8 mm. The horizontal density was checked above; the vertical one is raised to
        // at least 1 below, so neither division meets zero.
        const auto mm = [](int pixels, int density) {
            return reports::StatisticsLocale().toString(pixels * 25.4 / density, 'f', 1);
        };
        Label16->setText(QStringLiteral("dpi=") + QString::number(info.horizontalDensity) + QStringLiteral(": ") +
                         mm(info.width, info.horizontalDensity) + QStringLiteral(" x ") +
                         mm(info.height, std::max(1, info.verticalDensity)) + QStringLiteral(" mm"));
        Label16->setVisible(true);
        return true;
    }
    return false;
}

void TFDiagr::FormResize() {
    // The pictures are rendered at a fixed size, so their size (not the window's) decides
    // the resolution that prints them at the chosen width.
    const QSize size = reports::SubjectChartPictureSize(1);
    Label14->setText(QStringLiteral("Größe: ") + QString::number(size.width()) + QStringLiteral(" x ") +
                     QString::number(size.height()) + QStringLiteral(" Pixel"));
    Label15->setText(QStringLiteral("Bei dpi=96: ") + reports::StatisticsLocale().toString(size.width() * 25.4 / 96, 'f', 1) +
                     QStringLiteral(" x ") + reports::StatisticsLocale().toString(size.height() * 25.4 / 96, 'f', 1) +
                     QStringLiteral(" mm"));
    bool ok = false;
    int mm = Edit1->text().trimmed().toInt(&ok);
    if (!ok) mm = 0;
    const int dpi = mm > 0 ? qRound(size.width() * 25.4 / mm) : 0;
    Label13->setText(mm <= 20 ? QStringLiteral("dpi neu: ??") : QStringLiteral("dpi neu: ") + QString::number(dpi));
    // Both limits must hold: more than 20 mm and more than 96 dpi. A large width can thus show a
    // resolution and still leave the button locked: 900 pixels over 250 mm come to only 91 dpi.
    Button6->setEnabled(mm > 20 && dpi > 96);
}

// Sets size, picture width and place, in that order, because the place is fitted to the screen
// using the frame of the final size. Without a database folder there is no ini file, and the
// window takes its default size and place.
void TFDiagr::ReadWindowSettings() {
    const QWidget* owner = parentWidget();
    const QPoint base = owner ? owner->pos() : QPoint();
    const commonwin::WindowPlaceRule rule{.size = sizeHint(), .least = minimumSize(), .place = base};
    std::unique_ptr<settings::IniFile> ini;
    if (!databaseDir_.isEmpty()) ini = std::make_unique<settings::IniFile>(QDir(databaseDir_).filePath(DiagrIniName));
    // The size the user chose, else the size the charts need, within the screen.
    const std::optional<QSize> chosen = commonwin::chosenWindowSize(ini.get(), DiagrIniSection, rule);
    // The size watch learns first whether a user's size was found and, right after the resize,
    // that the program made it. WriteWindowSettings later stores what the watch reports.
    sizeWatch_->setChosen(chosen.has_value());
    resize(windowplace::sizeOnScreen(*this, chosen.value_or(sizeHint())));
    sizeWatch_->programSized();
    // Setting the text triggers FormResize through textChanged, so the new resolution and the
    // button follow the stored width.
    if (ini) Edit1->setText(ini->readString(DiagrIniSection, QStringLiteral("Edit1"), QStringLiteral("85")));
    const QSize frame = size() + windowplace::frameExtra(*this);
    const QScreen* onScreen = owner ? owner->screen() : screen();
    // A stored place wins over the default beside the life-data window, but it is still moved onto
    // the screen, which may have changed since it was saved.
    if (const std::optional<QPoint> stored = commonwin::StoredWindowPosition(ini.get(), DiagrIniSection, {})) {
        move(windowplace::PlaceOnScreen(frame, *stored, onScreen));
        return;
    }
    // Without a stored place the window stands right of the life-data window that the same
    // run shows (where that window stands now, else where it first stands), kept on the
    // screen; the run brings the life-data window to the front, so its diagrams stay seen
    // where the screen is too narrow for both side by side.
    // Found by its name: the window's class has no meta-object of its own, so a search by
    // class would take the owner's first widget of any kind.
    const auto* lifeData = owner ? dynamic_cast<const TFAnaly*>(owner->findChild<QWidget*>(QStringLiteral("FAnaly"))) : nullptr;
    const QRect beside = lifeData && lifeData->isVisible()
                             ? lifeData->frameGeometry()
                             : QRect(base + LifeDataWindowOffset, LifeDataWindowSize);
    // QRect::right() is the last column inside the rectangle, so + 1 + 8 leaves a gap of 8 pixels.
    // With the owner at (100, 100) and no life-data window visible, the assumed rectangle starts
    // at (150, 200) and ends at column 699, which puts this window at (708, 200).
    move(windowplace::PlaceOnScreen(frame, QPoint(beside.right() + 1 + 8, beside.top()), onScreen));
}

// Stores place, size choice and picture width; does nothing before a run has supplied the database
// folder. Edit1 is saved as typed, even when its text is no usable width.
void TFDiagr::WriteWindowSettings() {
    if (databaseDir_.isEmpty()) return;
    settings::IniFile ini(QDir(databaseDir_).filePath(DiagrIniName));
    commonwin::WriteWindowPlace(ini, DiagrIniSection, *this);
    commonwin::writeSizeChosen(ini, DiagrIniSection, sizeWatch_->chosen());
    ini.writeString(DiagrIniSection, QStringLiteral("Edit1"), Edit1->text());
    // Window places are a convenience: a folder that cannot be written keeps the old ones.
    ini.trySave();
}

void TFDiagr::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    StatisticsWindowShown(*this, scaleToScreen, windowListChanged, listed_);
    // Show events also arrive when a minimised window is restored, so the settings are read only
    // once per ShowStatistics and a window the user has moved stays where it is. Reading comes
    // after the scaling above, so the size hint and minimum size are taken in their scaled state.
    if (!settingsRead_) {
        settingsRead_ = true;
        ReadWindowSettings();
        ShowPictureInfo(folder_);
    }
}

// Reached on closing as well, since an accepted close hides the window before it is deleted; this
// is where its last place is saved.
void TFDiagr::hideEvent(QHideEvent* e) {
    WriteWindowSettings();
    Timer1->stop();
    QWidget::hideEvent(e);
}

void TFDiagr::changeEvent(QEvent* e) {
    // Acts only when activation is lost, also to another window of this program. A hidden window
    // is left out, as hideEvent has already saved its settings and stopped the timer.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        WriteWindowSettings();
        Timer1->stop();
    }
    QWidget::changeEvent(e);
}

void TFDiagr::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}

// A refused close returns before anything has changed, so stepping goes on and the window stays
// listed. Once accepted, the entry leaves the list of open windows while the title is still
// available, and WA_DeleteOnClose then deletes the object, so pointers to it must not be kept.
void TFDiagr::closeEvent(QCloseEvent* e) {
    if (!StatisticsWindowMayClose(*this, closingWithoutQuestion)) {
        e->ignore();
        return;
    }
    Timer1->stop();
    StatisticsWindowClosed(*this, windowListChanged, listed_);
    QWidget::closeEvent(e);
}
