/*
 * Provides a memory gauge window, a notice about output files and a window with two memo fields,
 * along with the small calculations behind them. TFMemory's timer reads the memory figures as
 * text, has them parsed into bytes, turns them into percentages and megabytes for display, and
 * passes the physical load to MemoryWarning, which decides whether a message is due. Its place and
 * width are read from a settings file when it is built and written back when it closes. TFMemo
 * shows two data-bound memos, arranged by a mode that is applied again on every resize.
 */
#include "mainwindow/smallwindows.h"

#include "common/windowsettings.h"
#include "settings/optionids.h"
#include "commonwin/windowplacefile.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace smallwindows {

// Counts whole days from 30 December 1899, so 1 January 1900 is day 2; there is no time of day in
// the result.
double TodayDayNumber() { return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate())); }

bool NoticeDue(double dismissedDay, double today) {
    // Zero or less stands for a notice not dismissed yet. A day later than today, as after the
    // clock was set back, also counts as due, since it would otherwise silence the notice for too
    // long.
    if (dismissedDay <= 0 || dismissedDay > today)
        return true;
    // Dismissed on day 45000, the notice stays away through day 45060 and is due again on day
    // 45061.
    return today - dismissedDay > 60;
}

MemoryFigures ParseMemInfo(const QString& text) {
    MemoryFigures f;
    // memFree starts at -1 so that a missing line can be told from a reading of 0.
    qint64 memFree = -1, buffers = 0, cached = 0;
    bool haveTotal = false, haveAvailable = false;
    // Takes lines such as "MemTotal:  16384 kB". Names with other characters, such as
    // "Active(anon)", do not match and are passed over.
    static const QRegularExpression line(QStringLiteral("^(\\w+):\\s+(\\d+)\\s*(kB)?\\s*$"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // A number with "kB" is multiplied by 1024, so 16384 kB become 16777216 bytes; a number
        // without a unit is taken as it stands.
        const qint64 bytes = m.captured(2).toLongLong() * (m.captured(3).isEmpty() ? 1 : 1024);
        const QString key = m.captured(1);
        if (key == QLatin1String("MemTotal")) {
            f.totalPhysical = bytes;
            haveTotal = true;
        } else if (key == QLatin1String("MemAvailable")) {
            f.availablePhysical = bytes;
            haveAvailable = true;
        } else if (key == QLatin1String("MemFree")) {
            memFree = bytes;
        } else if (key == QLatin1String("Buffers")) {
            buffers = bytes;
        } else if (key == QLatin1String("Cached")) {
            cached = bytes;
        } else if (key == QLatin1String("SwapTotal")) {
            f.totalSwap = bytes;
        } else if (key == QLatin1String("SwapFree")) {
            f.availableSwap = bytes;
        }
    }
    // Older kernels give no MemAvailable: free memory and the caches stand in.
    if (!haveAvailable && memFree >= 0)
        f.availablePhysical = qMin(f.totalPhysical, memFree + buffers + cached);
    // Swap figures are not required: a system without swap still gives valid figures.
    f.valid = haveTotal && f.totalPhysical > 0 && (haveAvailable || memFree >= 0);
    return f;
}

MemoryFigures ReadMemoryFigures(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return ParseMemInfo(QString::fromLatin1(file.readAll()));
}

int MemoryLoad(qint64 total, qint64 available) {
    // A total of 0 is normal for swap that is not set up; it gives load 0 instead of a division by
    // zero.
    if (total <= 0)
        return 0;
    // A total of 8000 with 2000 available gives 75.
    return int(std::lround(double(total - available) / double(total) * 100.0));
}

// Rounds to the nearest megabyte of 1048576 bytes: 1572864 bytes are 1.5 and give 2.
qint64 Megabytes(qint64 bytes) { return qint64(std::llround(double(bytes) / 1048576.0)); }

// Two thresholds keep a load that hovers near the limit from warning again and again. Once raised
// at 96, the warning is armed again only below 80: loads of 97, 90, 97 warn once, while 97, 79, 96
// warn twice.
bool MemoryWarning::update(int load) {
    if (load < 80)
        raised_ = false;
    if (!raised_ && load >= 96) {
        raised_ = true;
        return true;
    }
    return false;
}

}  // namespace smallwindows

namespace {

const QString kRamSettings = QStringLiteral("RAMBel.ini");
const QString kRamSection = QStringLiteral("RamBel");

QString settingsFolder() { return commonWindowPlaces().settingsDir; }

}  // namespace

// ---------------------------------------------------------------- TFMemory

TFMemory::TFMemory(QWidget* parent, const QString& meminfoPath) : QWidget(parent, Qt::Window), meminfoPath_(meminfoPath) {
    setObjectName(QStringLiteral("FMemory"));
    setWindowTitle(QStringLiteral("Speicher-Belegung"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto gauge = [this](const char* name) {
        auto* g = new QProgressBar(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setRange(0, 100);
        return g;
    };
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label4 = label("Label4");
    Gauge1 = gauge("Gauge1");
    Gauge2 = gauge("Gauge2");
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    layout->addWidget(Gauge1, 1, 0, 1, 2);
    layout->addWidget(Label3, 2, 0);
    layout->addWidget(Label4, 2, 1);
    layout->addWidget(Gauge2, 3, 0, 1, 2);

    // The window keeps its width alone: its height is that of its gauges.
    const auto ini = ReadWindowSettings(settingsFolder(), kRamSettings);
    const commonwin::WindowPlaceRule rule{.size = QSize(300, 0), .least = QSize(200, 0), .place = QPoint(152, 128)};
    commonwin::ReadWindowPosition(ini.get(), kRamSection, *this, rule);
    // Only the width comes from the settings. sizeHint needs the filled layout, so this has to
    // follow the addWidget calls.
    resize(commonwin::StoredWindowSize(ini.get(), kRamSection, rule).width(), sizeHint().height());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFMemory::Timer1Timer);
    Timer1->start();
    // Fills the window at once instead of leaving it blank for the first half second.
    Timer1Timer();
}

TFMemory::~TFMemory() = default;

void TFMemory::Timer1Timer() {
    using namespace smallwindows;
    const MemoryFigures f = ReadMemoryFigures(meminfoPath_);
    // Returning here also keeps unusable figures away from the warning.
    if (!f.valid) {
        Label1->setText(QStringLiteral("RAM: nicht lesbar"));
        Label2->clear();
        return;
    }
    const int physical = MemoryLoad(f.totalPhysical, f.availablePhysical);
    Label1->setText(QStringLiteral("RAM: ges. = ") + QString::number(Megabytes(f.totalPhysical)) + QStringLiteral(" MB"));
    Label2->setText(QStringLiteral("frei = ") + QString::number(Megabytes(f.availablePhysical)) + QStringLiteral(" MB"));
    Gauge1->setValue(physical);
    Label3->setText(QStringLiteral("Auslagerungsdatei: ges. = ") + QString::number(Megabytes(f.totalSwap)) +
                    QStringLiteral(" MB"));
    Label4->setText(QStringLiteral("frei = ") + QString::number(Megabytes(f.availableSwap)) + QStringLiteral(" MB"));
    Gauge2->setValue(MemoryLoad(f.totalSwap, f.availableSwap));
    // Only physical memory can raise the warning, not swap. update() notes it as raised before the
    // message is shown, so timer ticks while the message is open do not bring up a second one.
    if (warning_.update(physical))
        ui::interaction().showMessage(int(ui::MessageKind::Warning),
                                      QStringLiteral("Der Arbeitsspeicher wird knapp!\r\n\r\nSie sollten Vorlind jetzt "
                                                     "schließen, \r\nunnötige andere Programme beenden \r\nund Vorlind neu "
                                                     "starten."));
}

void TFMemory::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The gauges follow the window's width, 275 at a width of 300, but do not go below 50.
    Gauge1->setFixedWidth(qMax(width() - 25, 50));
    Gauge2->setFixedWidth(qMax(width() - 25, 50));
}

void TFMemory::closeEvent(QCloseEvent* event) {
    // The window is deleted some time after closing, so the timer is stopped here to keep it from
    // ticking until then.
    Timer1->stop();
    if (auto ini = ReadWindowSettings(settingsFolder(), kRamSettings)) {
        ini->writeInteger(kRamSection, QStringLiteral("Left"), x());
        ini->writeInteger(kRamSection, QStringLiteral("Top"), y());
        ini->writeInteger(kRamSection, QStringLiteral("Width"), width());
        WriteWindowSettings(*ini, settingsFolder(), kRamSettings);
    }
    event->accept();
}

// ---------------------------------------------------------------- TFHinw

TFHinw::TFHinw(QWidget* parent)
    : HintDialog(QStringLiteral("FHinw"), QStringLiteral("Hinweis"), settings::options::OutputHintDate, parent) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Without this the panel would not paint the background colour set in its palette.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 204));
    panel->setPalette(pal);
    auto* text = new QVBoxLayout(panel);
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("Label1"));
    label->setText(QStringLiteral("  Es wurde eine Ausgabedatei angelegt, \n"
                                  "    der weitere gleichartige Ausgaben \n"
                                  "         hinzugefügt werden können.\n\n"
                                  "   Zum Abschließen mit anschließender \n"
                                  "     Anzeige der Datei muss der Knopf \n\n"
                                  "      [ AusgabeDatei schließen ]\n\n"
                                  "   im Vorlind-Fenster betätigt werden."));
    text->addWidget(label);
    setContent(panel);
    // `parent` may be a control inside a window, so the place is taken from its window: 230 to the
    // right of its left edge, level with its top.
    if (parent)
        move(parent->window()->x() + 230, parent->window()->y());
}

// ---------------------------------------------------------------- TFMemo

TFMemo::TFMemo(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FMemo"));
    DataSourceA = new ui::DataSource(this);
    DataSourceB = new ui::DataSource(this);
    DBMemoA = new ui::DBMemo(this);
    DBMemoA->setObjectName(QStringLiteral("DBMemoA"));
    DBMemoB = new ui::DBMemo(this);
    DBMemoB->setObjectName(QStringLiteral("DBMemoB"));
    // Each memo has its own data source, so the two can show the field "Memo" of different records
    // or tables. No data is attached here.
    DBMemoA->setDataSource(DataSourceA);
    DBMemoB->setDataSource(DataSourceB);
    DBMemoA->setDataField(QStringLiteral("Memo"));
    DBMemoB->setDataField(QStringLiteral("Memo"));
    resize(600, 400);
}

void TFMemo::ShowMemo(int mode) {
    // The mode must be set before arrange(), which reads it; later resizes go on using it.
    mode_ = mode;
    arrange();
    show();
}

void TFMemo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void TFMemo::arrange() {
    const int w = width();
    const int h = height();
    // Modes above 1 put the memos one above the other, all others side by side. At 600 by 400 the
    // first is 186 high and the second 214, or the first 296 wide and the second 304. The second
    // takes all that is left, so rounding leaves no gap, and qMax keeps a tiny window from giving
    // a negative size.
    if (mode_ > 1) {
        const int top = qMax((h - 27) / 2, 0);
        DBMemoA->setGeometry(0, 0, w, top);
        DBMemoB->setGeometry(0, top, w, h - top);
    } else {
        const int left = qMax((w - 8) / 2, 0);
        DBMemoA->setGeometry(0, 0, left, h);
        DBMemoB->setGeometry(left, 0, w - left, h);
    }
}
