/*
 * Shows the life-data diagrams of a run one at a time and writes them as JPEG pictures. The step
 * buttons, the timer, the list and the period slider all end in ShowDiagram, which computes the
 * diagram into shown_ and replaces the charts. While the program itself sets the list or the
 * slider, filling_ keeps their signals from drawing again. Saving computes from the tables instead
 * of taking the charts on screen, so ShowStatistics has to supply tables, title and folder first.
 * Window settings are read on the first showing and written on each hiding. The free functions at
 * the end handle a statistics window's place in the window list and its closing question through
 * callbacks.
 */
#include "reports/statistics/tfanaly.h"

#include "commonwin/pictures.h"
#include "platform/interaction/interaction.h"
#include "reports/statistics/fittedchartview.h"
#include "reports/statistics/lifedatadiagrams.h"
#include "reports/statistics/statisticsreport.h"
#include "commonwin/windowplace.h"
#include "commonwin/windowplacefile.h"
#include "settings/inifile.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

const QString kAnalyIniSection = QStringLiteral("Analy");


// Period 0 gives "1500..1600" and period 3 gives "1800..1900".
QString windowCenturyText(int p) { return QString::number(1500 + 100 * p) + QStringLiteral("..") + QString::number(1600 + 100 * p); }

}  // namespace

TFAnaly::TFAnaly(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAnaly"));
    // Closing releases the window and the run's tables it holds (the warning says so).
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lebensdaten"));
    setMinimumSize(LifeDataWindowSize);
    sizeWatch_ = new windowplace::UserSizeWatch(*this);
    auto* main = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    // Each chart asks for the room of its picture at three quarters of its size.
    const QSize chartRoom = reports::DiagramPictureSize * 3 / 4;
    auto* room = new reports::ChartRoom(this, QSize(chartRoom.width(), 2 * chartRoom.height() + 6));
    auto* charts = new QVBoxLayout(room);
    charts->setContentsMargins(0, 0, 0, 0);
    PanelY = new QLabel(QStringLiteral("Keine Daten verfügbar!"), room);
    PanelY->setObjectName(QStringLiteral("PanelY"));
    PanelY->setAlignment(Qt::AlignCenter);
    PanelY->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Refits a chart to its view from shown_, so shown_ has to describe the charts in the views;
    // ShowDiagram therefore sets it before replacing them. Without a drawn diagram it does
    // nothing.
    const auto fit = [this](QChartView& view) {
        if (shown_.drawn && view.chart()) reports::fitDiagramChart(*view.chart(), shown_, view.size());
    };
    Chart1 = new reports::FittedChartView(room, chartRoom, QSize(320, 220), fit);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart2 = new reports::FittedChartView(room, chartRoom, QSize(320, 220), fit);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setRenderHint(QPainter::Antialiasing);
    // The title keeps its height at the top; without data the notice takes the room of the
    // charts, so the title does not move into the middle of the window.
    TitleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    left->addWidget(TitleLabel);
    charts->addWidget(PanelY, 1);
    charts->addWidget(Chart1, 1);
    charts->addWidget(Chart2, 1);
    left->addWidget(room, 1);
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
    // The values are milliseconds for the timer. The range has to come before the value: a new
    // scroll bar ends at 99 and would cut 1000 down to that.
    ScrollBar1->setRange(500, 3000);
    ScrollBar1->setSingleStep(250);
    ScrollBar1->setPageStep(500);
    ScrollBar1->setValue(1000);
    right->addWidget(ScrollBar1);

    auto* subject = new QGroupBox(QStringLiteral("Gegenstand"), this);
    auto* subjectLayout = new QVBoxLayout(subject);
    TypGrp = new QComboBox(subject);
    TypGrp->setObjectName(QStringLiteral("TypGrp"));
    // Entries are added in diagram order, so a list index can be passed to ShowDiagram as the item
    // number.
    for (int i = 0; i < reports::LifeDataDiagramCount; ++i)
        TypGrp->addItem(QString::fromUtf8(reports::LifeDataDiagramAt(i).text));
    subjectLayout->addWidget(TypGrp);
    right->addWidget(subject);

    auto* period = new QGroupBox(QStringLiteral("Periode"), this);
    auto* periodLayout = new QVBoxLayout(period);
    PerBar = new QSlider(Qt::Horizontal, period);
    PerBar->setObjectName(QStringLiteral("PerBar"));
    // There is just one position until updatePeriodBar knows the diagram's periods.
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
    Label8 = new QLabel(save);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label5 = new QLabel(save);
    Label5->setObjectName(QStringLiteral("Label5"));
    saveLayout->addWidget(Label8);
    saveLayout->addWidget(Label5);
    right->addWidget(save);

    auto* size = new QGroupBox(QStringLiteral("DiagrammGröße ändern"), this);
    auto* sizeLayout = new QGridLayout(size);
    Label6 = new QLabel(size);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setVisible(false);
    Edit1 = new QLineEdit(QStringLiteral("85"), size);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(60);
    Label9 = new QLabel(QStringLiteral("dpi neu: 150"), size);
    Label9->setObjectName(QStringLiteral("Label9"));
    Button6 = new QPushButton(QStringLiteral("Start"), size);
    Button6->setObjectName(QStringLiteral("Button6"));
    ProgressBar1 = new QProgressBar(size);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    sizeLayout->addWidget(Label6, 0, 0, 1, 3);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Breite ="), size), 1, 0);
    sizeLayout->addWidget(Edit1, 1, 1);
    sizeLayout->addWidget(new QLabel(QStringLiteral("mm"), size), 1, 2);
    sizeLayout->addWidget(Label9, 2, 0, 1, 2);
    sizeLayout->addWidget(Button6, 2, 2);
    sizeLayout->addWidget(ProgressBar1, 3, 0, 1, 3);
    right->addWidget(size);
    right->addStretch(1);
    main->addLayout(right);

    Timer1 = new QTimer(this);
    // Takes the scroll bar's starting value; later changes reach the timer through the
    // valueChanged connection below.
    Timer1->setInterval(ScrollBar1->value());

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    // The timer takes the same step as ">", so automatic display also starts again after the last
    // diagram.
    connect(Timer1, &QTimer::timeout, this, [this] { Button1Click(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int ms) { Timer1->setInterval(ms); });
    // The signal also comes when updatePeriodBar moves the list to the current item. Without the
    // filling_ test ShowDiagram would then call itself. A cleared selection reports -1 and is
    // ignored.
    connect(TypGrp, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_ && i >= 0) ShowDiagram(i);
    });
    connect(PerBar, &QSlider::valueChanged, this, [this] {
        if (!filling_) PerGrpClick();
    });
    // An empty path means that nothing was written, and SaveDiagram has already reported any
    // error, so only success is announced here.
    connect(Button2, &QPushButton::clicked, this, [this] {
        const QString path = SaveDiagram(1);
        if (!path.isEmpty()) ui::interaction().showMessage(1, path + QStringLiteral("  erzeugt"));
    });
    connect(Button3, &QPushButton::clicked, this, [this] {
        const QString path = SaveDiagram(2);
        if (!path.isEmpty()) ui::interaction().showMessage(1, path + QStringLiteral("  erzeugt"));
    });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    // Text set by the program fires this signal too, so the width read from the settings updates
    // the resolution label without a further call.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { FormResize(); });
    // No signal has come yet, so both handlers are called once: the first hides the duration bar
    // of the unchecked box, the second fills the size labels.
    CheckBox1Click();
    FormResize();
}

// Takes over a run's results and starts with the first diagram in period 0. The members are set
// first because drawing computes from them, and show() comes last because the first showEvent
// reads folder_.
void TFAnaly::ShowStatistics(const QString& title, const reports::LifeDataTables& tables, const QString& pictureFolder,
                             bool timeDiagrams, int persons) {
    title_ = title;
    tables_ = tables;
    folder_ = pictureFolder;
    timeDiagrams_ = timeDiagrams;
    TitleLabel->setText(QStringLiteral("Statistik: ") + title + QStringLiteral(" (") + QString::number(persons) +
                        QStringLiteral(" Personen)"));
    // Moving the slider back would otherwise draw the former item once before the first diagram is
    // shown.
    filling_ = true;
    PerBar->setValue(0);
    filling_ = false;
    ShowNextDiagram(true);
    show();
    raise();
}

// Brings slider, caption and list into line with item_. The flag is cleared at the end, not
// restored, so a caller that needs it afterwards has to set it again.
void TFAnaly::updatePeriodBar() {
    filling_ = true;
    const bool time = reports::LifeDataDiagramAt(item_).kind == reports::DiagramKind::Time;
    // A smaller maximum pulls the slider's value down with it and fires valueChanged, which
    // filling_ silences. The caption below is therefore read after this line.
    PerBar->setMaximum(time ? reports::LifeDataCenturies - 1 : int(tables_.PeriodCaptions().size()) - 1);
    Label4->setText(time ? windowCenturyText(PerBar->value()) : tables_.PeriodCaptions().value(PerBar->value()));
    if (TypGrp->currentIndex() != item_) TypGrp->setCurrentIndex(item_);
    filling_ = false;
}

// Draws the item, moved into the valid range, for the slider's period. Returns false when there is
// no data; the notice then stands in place of the charts.
bool TFAnaly::ShowDiagram(int item) {
    item_ = std::clamp(item, 0, reports::LifeDataDiagramCount - 1);
    // Has to run before the computation, because changing the slider's maximum can change the
    // period that is computed.
    updatePeriodBar();
    shown_ = reports::ComputeLifeDataDiagram(tables_, item_, PerBar->value(), title_, timeDiagrams_);
    const reports::LifeDataDiagram& d = shown_;
    // setChart passes the new chart to the view and releases the former one to the caller, so it
    // is deleted here, after the exchange. Without that, each step would leave two charts behind.
    const auto replace = [](QChartView* view, QChart* chart) {
        QChart* old = view->chart();
        view->setChart(chart);
        delete old;
    };
    // The former charts stay in their hidden views until the next drawn diagram replaces them.
    if (!d.drawn) {
        PanelY->setText(d.noData);
        PanelY->setVisible(true);
        Chart1->setVisible(false);
        Chart2->setVisible(false);
    } else {
        PanelY->setVisible(false);
        replace(Chart1, reports::CreateDiagramChart(d, 1, Chart1->size()));
        replace(Chart2, reports::CreateDiagramChart(d, 2, Chart2->size()));
        Chart1->setVisible(true);
        // Some diagrams have an upper chart alone; the lower view is then hidden and its save
        // button disabled below.
        Chart2->setVisible(d.lowerChart);
    }
    Button2->setEnabled(d.drawn);
    Button3->setEnabled(d.drawn && d.lowerChart);
    return d.drawn;
}

// With restart it goes to item 0, otherwise one further, and from the last item back to the first.
bool TFAnaly::ShowNextDiagram(bool restart) {
    return ShowDiagram(restart ? 0 : (item_ + 1) % reports::LifeDataDiagramCount);
}

void TFAnaly::Button1Click() { ShowDiagram((item_ + 1) % reports::LifeDataDiagramCount); }

void TFAnaly::Button4Click() {
    // Adds the count less one instead of subtracting 1: from item 0 this gives the last item,
    // whereas -1 % count stays -1 in C++ and ShowDiagram would turn it into 0, leaving "<" stuck
    // on the first diagram.
    ShowDiagram((item_ + reports::LifeDataDiagramCount - 1) % reports::LifeDataDiagramCount);
}

// The item stays the same; ShowDiagram reads the new period from the slider.
void TFAnaly::PerGrpClick() { ShowDiagram(item_); }

void TFAnaly::CheckBox1Click() {
    const bool on = CheckBox1->isChecked();
    ScrollBar1->setVisible(on);
    if (on) Timer1->start();
    else Timer1->stop();
}

// Writes one chart of the current item and period and returns its path. An empty path means no
// data, which passes silently, or a failure, which has been shown to the user.
QString TFAnaly::SaveDiagram(int chart) {
    const reports::LifeDataDiagram d =
        reports::ComputeLifeDataDiagram(tables_, item_, PerBar->value(), title_, timeDiagrams_);
    if (!d.drawn) return QString();
    QString reason;
    // mkpath also succeeds when the folder already exists, so it can be called before each
    // picture.
    if (!QDir().mkpath(folder_)) {
        ui::interaction().showMessage(2, folder_ + QStringLiteral(" kann nicht angelegt werden"));
        return QString();
    }
    // The name is built from the diagram's own number, not from its position in the list.
    const QString path = QDir(folder_).filePath(reports::LifeDataDiagramFileName(d.number, chart, PerBar->value()));
    if (!reports::SaveDiagramPicture(d, chart, path, &reason)) {
        ui::interaction().showMessage(2, reason);
        return QString();
    }
    return path;
}

QStringList TFAnaly::Button5Click() {
    // Unchecking runs CheckBox1Click, which stops the timer, so the window no longer steps on by
    // itself.
    CheckBox1->setChecked(false);
    QString reason;
    const QStringList written =
        reports::SaveAllDiagramPictures(tables_, title_, timeDiagrams_, folder_, QString(), &reason);
    // After a failure the pictures written so far are still returned, but the report is left out.
    if (!reason.isEmpty()) {
        ui::interaction().showMessage(2, reason);
        return written;
    }
    ShowNextDiagram(true);
    ShowPictureInfo(folder_);
    // The report callback is optional; without it a message tells where the pictures are.
    if (writeReport) writeReport(title_, folder_);
    else
        ui::interaction().showMessage(1, QStringLiteral("Diagrammsatz Lebensdaten erstellt\r\n\r\nBilddateien in ") +
                                             folder_);
    return written;
}

// Differs from Button5Click in its folder and file name prefix and in writing no report. It also
// goes back to period 0 and the first diagram after a failure, and gives the error message last.
QStringList TFAnaly::SaveDiagramsForHtml(const QString& folder, const QString& prefix) {
    show();
    CheckBox1->setChecked(false);
    QString reason;
    const QStringList written =
        reports::SaveAllDiagramPictures(tables_, title_, timeDiagrams_, folder, prefix, &reason);
    filling_ = true;
    PerBar->setValue(0);
    filling_ = false;
    ShowNextDiagram(true);
    if (!reason.isEmpty()) ui::interaction().showMessage(2, reason);
    return written;
}

int TFAnaly::Button6Click() {
    ui::Interaction& ui = ui::interaction();
    // The folder is passed on with exactly one slash added when it has none at its end.
    const QString folder = folder_.endsWith(u'/') ? folder_ : folder_ + u'/';
    const int changed = reports::SetPicturesDpi(
        folder, QStringLiteral("LD*.jpg"), [this](int n) { ProgressBar1->setValue(std::min(n, ProgressBar1->maximum())); },
        Edit1->text(), ui);
    ShowPictureInfo(folder_);
    ui.showMessage(1, QStringLiteral("Fertig!\r\nEs wurden ") + QString::number(changed) +
                          QStringLiteral(" Diagramme geändert"));
    ProgressBar1->setValue(0);
    return changed;
}

// The first picture by name speaks for the whole set, as only its header is read. A folder without
// such pictures returns false without a message.
bool TFAnaly::ShowPictureInfo(const QString& folder) {
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("LD*.jpg")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) return false;
    JpegInfo info;
    // A density of zero cannot be converted to millimetres, so such a picture is reported like an
    // unreadable one.
    if (!ReadJpegInfo(dir.filePath(files.first()), info) || info.horizontalDensity <= 0) {
        ui::interaction().showMessage(2, QStringLiteral("Kein Diagramm vorhanden"));
        return false;
    }
    // Pixels divided by dots per inch give inches, times 25.4 millimetres: 1004 pixels at 300 dpi
    // are 85.0 mm.
    const auto mm = [](int pixels, int density) { return reports::StatisticsLocale().toString(pixels * 25.4 / density, 'f', 1); };
    Label6->setText(QStringLiteral("dpi=") + QString::number(info.horizontalDensity) + QStringLiteral(": ") +
                    mm(info.width, info.horizontalDensity) + QStringLiteral(" x ") +
                    mm(info.height, std::max(1, info.verticalDensity)) + QStringLiteral(" mm"));
    Label6->setVisible(true);
    return true;
}

void TFAnaly::FormResize() {
    // The pictures are rendered at a fixed size, so their size (not the window's) decides
    // the resolution that prints them at the chosen width.
    const QSize size = reports::DiagramPictureSize;
    Label8->setText(QStringLiteral("Größe: ") + QString::number(size.width()) + QStringLiteral(" x ") +
                    QString::number(size.height()) + QStringLiteral(" Pixel"));
    Label5->setText(QStringLiteral("Bei dpi=96: ") + reports::StatisticsLocale().toString(size.width() * 25.4 / 96, 'f', 1) +
                    QStringLiteral(" x ") + reports::StatisticsLocale().toString(size.height() * 25.4 / 96, 'f', 1) + QStringLiteral(" mm"));
    bool ok = false;
    int mm = Edit1->text().trimmed().toInt(&ok);
    if (!ok) mm = 0;
    // The resolution at which the picture's width prints as the chosen millimetres. A width of 502
    // pixels at 85 mm gives 12750.8 / 85, rounded to 150. The test for mm > 0 avoids a division by
    // zero.
    const int dpi = mm > 0 ? qRound(size.width() * 25.4 / mm) : 0;
    Label9->setText(mm <= 20 ? QStringLiteral("dpi neu: ??") : QStringLiteral("dpi neu: ") + QString::number(dpi));
    // Wider prints mean a lower resolution, so there is a limit on both sides. With 502 pixels,
    // 130 mm gives 98 dpi and is allowed, while 140 mm gives 91 and is not.
    Button6->setEnabled(mm > 20 && dpi > 96);
}

// Restores size, position and picture width. Without a database folder ini stays null, and Edit1
// keeps the text it has.
void TFAnaly::ReadWindowSettings() {
    const QWidget* owner = parentWidget();
    const QPoint base = owner ? owner->pos() : QPoint();
    const commonwin::WindowPlaceRule rule{.size = sizeHint(), .least = LifeDataWindowSize,
                                          .place = base + LifeDataWindowOffset};
    std::unique_ptr<settings::IniFile> ini;
    if (!databaseDir.isEmpty())
        ini = std::make_unique<settings::IniFile>(QDir(databaseDir).filePath(QStringLiteral("Analy.ini")));
    // The size the user chose, else the size the diagrams need: a size the window only
    // happened to have once is no choice.
    const std::optional<QSize> chosen = commonwin::chosenWindowSize(ini.get(), kAnalyIniSection, rule);
    sizeWatch_->setChosen(chosen.has_value());
    // The size is set before the position, because the placing below uses size() together with the
    // window frame to fit the whole window on the screen.
    resize(windowplace::sizeOnScreen(*this, chosen.value_or(sizeHint())));
    sizeWatch_->programSized();
    const QPoint wanted = commonwin::StoredWindowPosition(ini.get(), kAnalyIniSection, rule).value_or(pos());
    move(windowplace::PlaceOnScreen(size() + windowplace::frameExtra(*this), wanted, screen()));
    // Setting the text runs FormResize through its signal, so the resolution label and Button6
    // follow the stored width.
    if (ini) Edit1->setText(ini->readString(kAnalyIniSection, QStringLiteral("Edit1"), QStringLiteral("85")));
}

void TFAnaly::WriteWindowSettings() {
    // Without a database folder there is no place for the settings file, so nothing is kept.
    if (databaseDir.isEmpty()) return;
    settings::IniFile ini(QDir(databaseDir).filePath(QStringLiteral("Analy.ini")));
    ini.writeString(kAnalyIniSection, QStringLiteral("StaTit"), title_);
    commonwin::WriteWindowPlace(ini, kAnalyIniSection, *this);
    commonwin::writeSizeChosen(ini, kAnalyIniSection, sizeWatch_->chosen());
    ini.writeString(kAnalyIniSection, QStringLiteral("Edit1"), Edit1->text());
    // Window places are a convenience: a folder that cannot be written keeps the old ones.
    ini.trySave();
}

void TFAnaly::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    StatisticsWindowShown(*this, scaleToScreen, windowListChanged, listed_);
    // A window can be shown several times; reading once keeps the size and place the user has
    // given it since.
    if (!settingsRead_) {
        settingsRead_ = true;
        ReadWindowSettings();
        ShowPictureInfo(folder_);
    }
}

void TFAnaly::hideEvent(QHideEvent* e) {
    // Written while the members are still there: closing hides the window first and deletes it
    // afterwards.
    WriteWindowSettings();
    Timer1->stop();
    QWidget::hideEvent(e);
}

// Runs on each showing, but announces the window once: `listed` belongs to the caller and
// remembers the announcement until StatisticsWindowClosed clears it. Either callback may be empty,
// and without a list callback the flag stays false.
void StatisticsWindowShown(QWidget& window, const std::function<void(QWidget*)>& scaleToScreen,
                           const std::function<void(const QString&, bool)>& windowListChanged, bool& listed) {
    if (scaleToScreen) scaleToScreen(&window);
    if (!listed && windowListChanged) {
        windowListChanged(window.windowTitle(), true);
        listed = true;
    }
}

void StatisticsWindowClosed(QWidget& window, const std::function<void(const QString&, bool)>& windowListChanged,
                            bool& listed) {
    // The entry is named by the window's title, so the title has to be the same as when the window
    // was announced. A window that was not announced is not taken off.
    if (listed && windowListChanged) windowListChanged(window.windowTitle(), false);
    listed = false;
}

bool StatisticsWindowMayClose(QWidget& window, const std::function<bool()>& closingWithoutQuestion) {
    // Asked first, so that no question appears when the callback says yes. An empty callback or a
    // no leads to the question.
    if (closingWithoutQuestion && closingWithoutQuestion()) return true;
    return ui::interaction().askYesNo(QStringLiteral("Das Fenster ") + window.windowTitle() +
                                          QStringLiteral(" soll geschlossen werden.\r\nDabei gehen die berechneten "
                                                         "Statistikdaten verloren!\r\n\r\nWollen Sie das Fenster "
                                                         "wirklich schließen?"),
                                      ui::QuestionKind::Warning);
}

// A refusal leaves window, timer and list entry as they are. After consent the timer is stopped
// and the entry removed before the window goes; hideEvent then stores the settings, and
// WA_DeleteOnClose deletes the window with its tables.
void TFAnaly::closeEvent(QCloseEvent* e) {
    if (!StatisticsWindowMayClose(*this, closingWithoutQuestion)) {
        e->ignore();
        return;
    }
    Timer1->stop();
    StatisticsWindowClosed(*this, windowListChanged, listed_);
    QWidget::closeEvent(e);
}
