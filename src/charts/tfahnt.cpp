/*
 * Draws one person's ancestors as a chart of five or six generations and runs the window that
 * shows, prints and exports it. AncestorChartPicture loads the ancestor slots and paints them;
 * screen and printer share paint(), which also records the rectangles SlotAt() uses to answer
 * clicks. TFAhnT keeps the current person and Kekule number in ChartPN and ChartKek; clicks, the
 * step buttons and the generation box change what is to be shown and then call
 * DrawAncestorChart(). attach() has to run before anything can be drawn.
 */
#include "charts/tfahnt.h"

#include "commonwin/windowplacefile.h"
#include "common/safefilewriter.h"
#include "charts/ancestorslots.h"
#include "charts/ancestortables.h"
#include "charts/chartline.h"
#include "common/dates.h"
#include "common/fileservices.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "common/windowsettings.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "maps/mapprint.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace charts {

namespace f = familydb::fields;
namespace opt = reports::options;

namespace {

// Counts the halvings down to 0, because the parents of slot s sit in slots 2s and 2s+1. Slot 13
// runs 13, 6, 3, 1 and gives generation 4; slot 1 gives 1 and slot 0 gives 0.
int generationOfSlot(int s) {
    int g = 0;
    for (; s > 0; s /= 2)
        ++g;
    return g;
}

// A chart text as the reader sees it: data back, marks gone.
QString shown(const QString& chartText) {
    QString t = ChartTextToPlain(chartText);
    t.remove(u'&');
    t.remove(u'§');
    t.remove(u'°');
    return t;
}

// Drops characters from the end until the text fits, without an ellipsis. The test for an empty
// text ends the loop even when the width is zero or negative.
QString cut(const QFontMetrics& m, const QString& text, int width) {
    QString t = text;
    while (!t.isEmpty() && m.horizontalAdvance(t) > width)
        t.chop(1);
    return t;
}

// Sizes in pixels of 96 dpi: the same drawing on the screen picture and, scaled, on a printer
// page, whose own resolution would otherwise enlarge every point size.
QFont chartFont(double points) {
    QFont font(QStringLiteral("Liberation Sans"));
    // 8 points become 10.67 and so 11 pixels. The lower bound of 1 matters for very small
    // pictures, as Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96 / 72))));
    return font;
}

}  // namespace

AncestorChartPicture::AncestorChartPicture(familydb::FamilyDatabase& db, reports::ReportOutput& out)
    : db_(db), out_(out), slots_(std::make_unique<AncestorSlotArray>(db, out.options())) {}

AncestorChartPicture::~AncestorChartPicture() = default;

// Paints into an image whose size the caller has already chosen. 3780 dots per metre are 96 dpi
// (3780 x 0.0254 = 96.01). The return value is false when the ancestors cannot be loaded.
bool AncestorChartPicture::Draw(QImage& picture, int pn, double kek, int generations) {
    // Points are measured at 96 dpi whatever the screen, so the picture repeats.
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    // The fill comes before the loading, so a failed load leaves a plain white picture and not
    // uninitialised pixels.
    picture.fill(Qt::white);
    QPainter p(&picture);
    return paint(p, picture, picture.size(), pn, kek, generations);
}

// Lays the chart out in the coordinates of `size` and lets the painter stretch them to `target`.
// With the size of the screen picture the recorded rectangles stay valid for clicks after
// printing. The painter's own transformation and clipping are restored whether or not the drawing
// succeeds.
bool AncestorChartPicture::Print(QPainter& p, QPaintDevice& device, const QRect& target, QSize size, int pn, double kek,
                                 int generations) {
    // An empty size would lead to a division by zero in the scale below.
    if (target.isEmpty() || size.isEmpty()) return false;
    p.save();
    p.translate(target.topLeft());
    p.scale(double(target.width()) / size.width(), double(target.height()) / size.height());
    p.setClipRect(QRect(QPoint(0, 0), size));
    const bool drawn = paint(p, device, size, pn, kek, generations);
    p.restore();
    return drawn;
}

// Works in three passes: positions for all slots, then the connecting lines, then the texts of the
// occupied slots. The device serves only to measure the fonts; all positions come from `size`.
bool AncestorChartPicture::paint(QPainter& p, QPaintDevice& device, QSize size, int pn, double kek, int generations) {
    const int g = generations >= 6 ? 6 : 5;
    // Both are reset before loading, so that after a failure SlotAt() finds nothing instead of
    // people from the previous chart.
    rects_.fill(QRect());
    lastSlot_ = 0;
    const int W = size.width();
    const int H = size.height();
    // Height of one row in the last column, which holds 16 or 32 people. With a height of 500 and
    // five generations R is 31 and U is 7.
    const int R = std::max(1, H / (g == 5 ? 16 : 32));
    const int U = R / 4;
    // The columns after the proband's share 97 percent of the width. For a width of 700 and five
    // generations C is 170, which puts them at 20, 190, 360 and 530, while the proband starts at
    // 0.
    const int C = static_cast<int>(std::lround(0.97 * W / (g - 1)));
    const int T = C - 10;
    const int lastFirst = g == 5 ? 16 : 32;
    const int lastEnd = 2 * lastFirst - 1;
    if (kek < 1) kek = 1;
    if (!slots_->LoadAncestorTable(pn, g, 0, kek)) return false;
    lastSlot_ = lastEnd;

    std::array<int, 64> x{};
    std::array<int, 64> y{};
    // The last generation is spaced evenly and fixes the heights of the generations before it.
    for (int s = lastFirst; s <= lastEnd; ++s) {
        x[static_cast<size_t>(s)] = W - C;
        y[static_cast<size_t>(s)] = R / 2 + (s - lastFirst) * R;
    }
    // Runs downwards because each slot is centred between its parents 2s and 2s+1, whose heights
    // must already be known. With R = 31 slots 16 and 17 lie at 15 and 46, so slot 8 gets 30.
    for (int s = lastFirst - 1; s >= 2; --s) {
        const int k = g - generationOfSlot(s);
        x[static_cast<size_t>(s)] = W - (k + 1) * C;
        y[static_cast<size_t>(s)] = (y[static_cast<size_t>(2 * s)] + y[static_cast<size_t>(2 * s + 1)]) / 2;
    }
    x[1] = 0;
    y[1] = H / 2;
    // Empty slots get a rectangle too; SlotAt() sorts them out. QRect includes both corners, so
    // neighbours in the last column share one row of pixels, and there the lower slot number wins.
    for (int s = 1; s <= lastEnd; ++s)
        rects_[static_cast<size_t>(s)] = QRect(QPoint(x[static_cast<size_t>(s)], y[static_cast<size_t>(s)] - U),
                                               QPoint(x[static_cast<size_t>(s)] + C, y[static_cast<size_t>(s)] + R - U));

    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(Qt::black, 1));
    // One bracket for each pair of parents: a vertical line joining father and mother, and a
    // horizontal line under each name. It is drawn for empty slots as well, so the grid is always
    // complete. In the last column the horizontal lines are only half as long.
    for (int s = 1; 2 * s + 1 <= lastEnd; ++s) {
        const int m = 2 * s;
        const int X = x[static_cast<size_t>(m)];
        const int end = m >= lastFirst ? X + C / 2 : X + C;
        p.drawLine(X, y[static_cast<size_t>(m)], X, y[static_cast<size_t>(m + 1)]);
        p.drawLine(X, y[static_cast<size_t>(m)], end, y[static_cast<size_t>(m)]);
        p.drawLine(X, y[static_cast<size_t>(m + 1)], end, y[static_cast<size_t>(m + 1)]);
    }

    // Font sizes grow with the height of the picture: the heights 552 and 900 give the nominal 7,
    // 10 and 8 points for five and six generations.
    const double base = g == 6 ? 900.0 : 552.0;
    const QFont labelFont = chartFont(7.0 * H / base);
    const QFont headFont = chartFont(10.0 * H / base);
    const QFont detailFont = chartFont(8.0 * H / base);

    // Generation labels over every column but the last.
    p.setFont(labelFont);
    const double firstGen = db_.Gen(kek);
    for (int n = 1; n < g; ++n) {
        // The first slot of generation n (1, 2, 4, 8, ...) is the topmost one of its column, so
        // the label stands above the whole column.
        const int s = 1 << (n - 1);
        p.drawText(x[static_cast<size_t>(s)] + 5, y[static_cast<size_t>(s)] - R * 4 / 5,
                   QStringLiteral(" ") + FloatToIntText(firstGen + n - 1) + QStringLiteral(". Gen."));
    }

    ChartLine scratch;  // the texts are read, not placed
    SlotTexts texts(*slots_, scratch);
    const int nameOrder = out_.options().number(opt::NamBox1);
    for (int s = 1; s <= lastEnd; ++s) {
        if (!slots_->occupied(s)) continue;
        const SlotRecord& r = slots_->record(s);
        const int sx = x[static_cast<size_t>(s)];
        const int sy = y[static_cast<size_t>(s)];
        const double sk = slots_->Kek[static_cast<size_t>(s)];
        QString head = QStringLiteral(" ") + FloatToIntText(sk);
        // A count above 1 follows the number after a slash, so number 12 with a count of 3 reads
        // "12/3".
        if (r.KekCount > 1) head += u'/' + QString::number(r.KekCount);
        head += u' ';
        if (!r.FName.isEmpty()) head += r.FName + (nameOrder == 1 ? QStringLiteral(", ") : QStringLiteral(" "));
        head += r.VName + u' ';
        head.remove(u'°');
        // In Kekule numbering fathers are even and mothers odd, which settles the colour for
        // ancestors. The proband's number says nothing reliable about the sex (1 stands for
        // either), so the record is asked there.
        const bool man = s == 1 ? r.Sex == QLatin1String("m") : std::fmod(sk, 2.0) == 0;
        p.setFont(headFont);
        const QFontMetrics hm(headFont, &device);
        p.setPen(man ? Qt::blue : Qt::red);
        // The name is placed just above the slot's line. The proband's name is not cut, since no
        // other column starts at that height right beside it.
        p.drawText(sx + 5, sy - headFont.pixelSize() + 1 + hm.ascent(), s == 1 ? head : cut(hm, head, T));
        // The ">" tells the reader that the line goes on beyond the last column: at least one
        // parent is recorded but not shown.
        if (s >= lastFirst && (r.Vater > 0 || r.Mutter > 0)) {
            p.setPen(QColor(128, 0, 0));
            p.drawText(sx + C - 12, sy + U / 2 + hm.ascent(), QStringLiteral(">"));
        }
        p.setFont(detailFont);
        const QFontMetrics dm(detailFont, &device);
        int line = sy + U + dm.ascent();
        // Writes one line and moves `line` down by the font height, so the order of the calls is
        // the order on the chart. A width of 0 means that the text is not cut.
        const auto detail = [&](const QString& text, int indent, const QColor& colour, int width) {
            p.setPen(colour);
            p.drawText(sx + indent, line, width > 0 ? cut(dm, text, width) : text);
            line += dm.height();
        };
        // The sign is written even when the text behind it is empty. Kind 2 selects the other
        // sign, "~" being the usual one for a baptism.
        const QString birth = (r.BirthKind == 2 ? QStringLiteral("~") : QStringLiteral("*")) + r.BirthText;
        const QString death = (r.DeathKind == 2 ? QStringLiteral("b") : QStringLiteral("\u2020")) + r.DeathText;
        const int width = s == 1 ? 0 : T;
        // In the last column a row is only R pixels high, so the dates share one line and
        // occupation, places and marriage are left out.
        if (s >= lastFirst) {
            detail(birth + u' ' + death, 5, Qt::black, T);
            continue;
        }
        if (!r.Occupation.isEmpty()) detail(r.Occupation, 10, QColor(0, 128, 128), width);
        detail(birth + u' ' + r.BirthPlace, 5, Qt::black, width);
        detail(death + u' ' + r.DeathPlace, 5, Qt::black, width);
        // The marriage of a couple is written once, under the man in the even slot. The proband
        // has no partner slot in the chart, so the partner is looked up first.
        if (s % 2 == 0) {
            detail(shown(texts.AtSlotMarriageText(s)), 5, Qt::black, T);
        } else if (s == 1) {
            int partner = 0;
            if (texts.FindAncestorMarriage(r.PN, r.Sex, r.Visible, &partner, sk))
                detail(shown(texts.FormatMarriageOfSlot(1, partner)), 5, Qt::black, T + 30);
        }
    }
    return true;
}

// Returns 0 when the point hits no occupied slot. The point must be in the coordinates of the size
// last given to paint().
int AncestorChartPicture::SlotAt(const QPoint& point) const {
    for (int s = 1; s <= lastSlot_; ++s)
        if (slots_->occupied(s) && rects_[static_cast<size_t>(s)].contains(point)) return s;
    return 0;
}

}  // namespace charts

// ---------------------------------------------------------------- the window

namespace f = familydb::fields;
namespace opt = reports::options;

// The name is used both to enter the window in the list and to take it out again, so both calls
// must pass the same text.
const QString TFAhnT::WindowListName = QStringLiteral("BS-Ahnentafel");

TFAhnT::TFAhnT(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAhnT"));
    setWindowTitle(QStringLiteral("Ahnentafel"));
    setToolTip(QStringLiteral("angeklickte Person wird Proband, anklicken des Probanden macht seinen Nachkommen zum "
                              "neuen Probanden"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 6);
    auto* row = new QHBoxLayout;
    GenBox = new QComboBox(this);
    GenBox->setObjectName(QStringLiteral("GenBox"));
    GenBox->addItems({QStringLiteral("5 Generationen"), QStringLiteral("6 Generationen")});
    KekDnBtn = new QPushButton(QStringLiteral("<"), this);
    KekDnBtn->setObjectName(QStringLiteral("KekDnBtn"));
    KekDnBtn->setToolTip(QStringLiteral("Kekule-Nr. des Probanden abwärts "));
    KekUpBtn = new QPushButton(QStringLiteral(">"), this);
    KekUpBtn->setObjectName(QStringLiteral("KekUpBtn"));
    KekUpBtn->setProperty("Tag", 1);
    KekUpBtn->setToolTip(QStringLiteral("Kekule-Nr. des Probanden aufwärts"));
    AusgBtn = new QPushButton(QStringLiteral("Ausgabe"), this);
    AusgBtn->setObjectName(QStringLiteral("AusgBtn"));
    AusgBtn->setProperty("Tag", 1);
    PrintBtn = new QPushButton(QStringLiteral("Drucken"), this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    row->addWidget(GenBox);
    row->addWidget(KekDnBtn);
    row->addWidget(KekUpBtn);
    row->addStretch(1);
    row->addWidget(AusgBtn);
    row->addWidget(PrintBtn);
    outer->addLayout(row);
    Imag = new QLabel(this);
    Imag->setObjectName(QStringLiteral("Imag"));
    Imag->setMinimumSize(200, 150);
    // Without the Ignored policy the label would ask for the size of its pixmap, and the window
    // could not be made smaller than the last drawing.
    Imag->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // A QLabel has no click signal, so mouse presses are caught in eventFilter().
    Imag->installEventFilter(this);
    outer->addWidget(Imag, 1);
    // DrawAncestorChart() shows each step button only when there is a number to step to.
    KekDnBtn->hide();
    KekUpBtn->hide();
    connect(KekDnBtn, &QPushButton::clicked, this, [this] { KekDnBtnClick(0); });
    connect(KekUpBtn, &QPushButton::clicked, this, [this] { KekDnBtnClick(1); });
    connect(AusgBtn, &QPushButton::clicked, this, [this] { AusgBtnClick(); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    // activated() fires only for a choice by the user, so the setCurrentIndex() calls in
    // readSettings() and GenBoxChange() do not start another redraw through this connection.
    connect(GenBox, &QComboBox::activated, this, [this] { GenBoxChange(); });
    resize(700, 500);
}

TFAhnT::~TFAhnT() = default;

// Only addresses are kept, so the database, the report output and the interaction must outlive
// their use by this window.
void TFAhnT::attach(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, Hooks hooks) {
    db_ = &db;
    out_ = &out;
    ui_ = &ui;
    hooks_ = std::move(hooks);
    chart_ = std::make_unique<charts::AncestorChartPicture>(db, out);
}

int TFAhnT::generations() const { return GenBox && GenBox->currentIndex() == 1 ? 6 : 5; }

// Person and number are stored before show(), because showing can already cause a resize and with
// it a drawing. Settings are read only when the window is hidden; a window already open keeps its
// place and its number of generations.
void TFAhnT::ShowChart(int pn, double kek) {
    ChartPN = pn;
    ChartKek = kek;
    if (!isVisible()) {
        readSettings();
        show();
    }
    raise();
    activateWindow();
    DrawAncestorChart();
}

void TFAhnT::readSettings() {
    if (!db_) return;
    const auto ini = ReadWindowSettings(db_->state().DatabaseDir, QStringLiteral("FAhnT.ini"));
    if (!ini) return;
    const QString s = QStringLiteral("FAhnT");
    const QWidget* main = parentWidget();
    commonwin::ReadWindowPlace(ini.get(), s, *this,
                               {.size = QSize(700, 500),
                                .least = QSize(300, 250),
                                .place = (main ? main->pos() : QPoint()) + QPoint(50, 100)});
    // The clamp keeps a damaged or foreign value in the settings from selecting an entry that does
    // not exist.
    GenBox->setCurrentIndex(std::clamp(ini->readInteger(s, QStringLiteral("GenBox"), 0), 0, 1));
}

void TFAhnT::writeSettings() {
    if (!db_ || !db_->isDatabaseOpen()) return;
    auto ini = ReadWindowSettings(db_->state().DatabaseDir, QStringLiteral("FAhnT.ini"));
    if (!ini) return;
    const QString s = QStringLiteral("FAhnT");
    commonwin::WriteWindowPlace(*ini, s, *this);
    ini->writeInteger(s, QStringLiteral("GenBox"), GenBox->currentIndex());
    WriteWindowSettings(*ini, db_->state().DatabaseDir, QStringLiteral("FAhnT.ini"));
}

// Redraws everything from ChartPN, ChartKek and the generation box. It returns without touching
// the old picture when no database is open or the tables are reported as busy, so callers cannot
// count on a new picture.
void TFAhnT::DrawAncestorChart() {
    if (!db_ || !chart_ || !db_->isDatabaseOpen()) return;
    if (out_->tablesIdle && !out_->tablesIdle()) return;
    // The main window keeps the person it shows while the chart reads its ancestors.
    const int shownPN = db_->state().CurrentPN;
    KekDnBtn->hide();
    KekUpBtn->hide();
    // The image takes the size of the label, so positions of mouse clicks on the label can be used
    // as positions in the chart.
    const QSize size = Imag->size().expandedTo(QSize(200, 150));
    picture = QImage(size, QImage::Format_RGB32);
    // After a refusal the white picture is still shown, and it has no places to click.
    if (!chart_->Draw(picture, ChartPN, ChartKek, generations()))
        charts::AncestorTables(*db_, *out_, *ui_).refuse(ChartKek, generations());
    Imag->setPixmap(QPixmap::fromImage(picture));
    // The Kekule buttons step through the numbers of the proband's Kekule table.
    const double k = ChartKek < 1 ? 1 : ChartKek;
    db::Table* kt = db_->KekTab;
    // The buttons stay hidden unless the person shown really holds this number in the table; for
    // anyone else there is no neighbouring number to step to.
    if (ChartPN > 0 && kt && kt->isActive() && db_->KekToPN(k) == ChartPN) {
        kt->prior();
        KekDnBtn->setVisible(!kt->bof());
        kt->setIndexName(QString());
        // prior() has moved the table, so the proband's row is looked up again. Without this
        // next() would only lead back to the proband and the button for the next number would show
        // wrongly.
        kt->findKey({k});
        kt->next();
        KekUpBtn->setVisible(!kt->eof());
    }
    if (shownPN > 0) db_->GoToPN(shownPN);
}

// The right button hands the person to the main program and leaves the chart alone. The left
// button makes an ancestor the new proband, or goes one step down when the proband is clicked.
// Other buttons do nothing.
void TFAhnT::PBoxMouseDown(const QPoint& point, Qt::MouseButton button) {
    if (!chart_) return;
    const int s = chart_->SlotAt(point);
    if (s == 0) return;
    charts::AncestorSlotArray& slotArray = chart_->slotArray();
    const int pn = slotArray.Persons[static_cast<size_t>(s)];
    if (button == Qt::RightButton) {
        if (hooks_.showPerson) hooks_.showPerson(pn);
        return;
    }
    if (button != Qt::LeftButton) return;
    if (s == 1) {
        int child = 0;
        double childKek = 0;
        // Without a descendant the chart stays as it is; ChartPN and ChartKek are changed together
        // only after a child has been found.
        if (!db_->GoToPN(ChartPN) || !familydb::Nachkomme(*db_, ChartPN, child, childKek, ChartKek < 1 ? 1 : ChartKek) ||
            child <= 0)
            return;
        ChartPN = child;
        ChartKek = childKek;
    } else {
        ChartPN = pn;
        // The ancestor keeps the number from the old chart, so the new chart goes on counting from
        // it instead of starting again at 1.
        ChartKek = slotArray.Kek[static_cast<size_t>(s)];
    }
    DrawAncestorChart();
}

// Steps to the neighbouring row of the Kekule table, tag 1 upwards and any other tag downwards.
// Numbers without a row are passed over: with rows 5 and 8, a step up from 5 leads to 8. At either
// end, or at a row without a person, the chart stays unchanged.
void TFAhnT::KekDnBtnClick(int tag) {
    db::Table* kt = db_ ? db_->KekTab : nullptr;
    if (!kt || !kt->isActive()) return;
    kt->setIndexName(QString());
    if (!kt->findKey({ChartKek < 1 ? 1 : ChartKek})) return;
    if (tag == 1) {
        kt->next();
        if (kt->eof()) return;
    } else {
        kt->prior();
        if (kt->bof()) return;
    }
    const double k = kt->fieldByName(f::Kekule).asFloat();
    const int pn = kt->fieldByName(f::PN).asInteger();
    if (pn <= 0) return;
    ChartKek = k;
    ChartPN = pn;
    DrawAncestorChart();
}

bool TFAhnT::PrintBtnClick() {
    if (!ui_ || ChartPN <= 0) return false;
    // The picture gives the proportions for the page. It can still be null after the call, since
    // DrawAncestorChart() may return early, hence the second test.
    if (picture.isNull()) DrawAncestorChart();
    if (picture.isNull()) return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (ui_->execDialog(dialog) != QDialog::Accepted) return false;
    bool printed = false;
    {
        // The guard ends with this block, so the wait cursor is gone before a message appears.
        familydb::WaitCursorGuard wait;
        // The same rule as the printed map: margins of 100, scaled by the smaller factor.
        const QRect target = maps::PrintedMapRect(QSize(printer.width(), printer.height()), picture.size());
        QPainter painter;
        // The drawing is painted onto the page rather than its screen picture, so lines and
        // texts keep the printer's resolution (and the names stay text in a PDF).
        if (!target.isEmpty() && painter.begin(&printer)) {
            printed = chart_->Print(painter, printer, target, picture.size(), ChartPN, ChartKek, generations());
            // end() stands first so that it is called even when the drawing failed; with the
            // operands swapped the print job would then be left open here.
            printed = painter.end() && printed;
        }
    }
    if (!printed) ui_->showMessage(3, QStringLiteral("Die Ahnentafel konnte nicht gedruckt werden."));
    return printed;
}

// Appends the chart to the ancestor table report: the name as a heading, the picture as a linked
// JPEG beside the report, then the date. Returns the path of the picture, or an empty string when
// nothing could be written.
QString TFAhnT::AusgBtnClick() {
    if (!db_ || !out_ || ChartPN <= 0 || !db_->GoToPN(ChartPN)) return QString();
    QString title = familydb::rows::text(db_->ATab, f::FName).trimmed();
    if (title.isEmpty()) title = familydb::rows::text(db_->ATab, f::VName).trimmed();
    // Has to be asked before OpenReportFile(), because afterwards the kind matches in either case.
    const bool wasOpen = out_->OpenReportKind() == charts::ReportKindAncestorTable;
    out_->OpenReportFile(title, charts::ReportKindAncestorTable);
    // The opening may not have succeeded; without this test the text would go into some other
    // report.
    if (out_->OpenReportKind() != charts::ReportKindAncestorTable) return QString();
    // A reference, so setting it below marks the page as used for later output too. A page break
    // is written only when the report was already open and has something on its page.
    bool& used = charts::ReportPageUsed(*out_);
    if (used && wasOpen) out_->write(QStringLiteral("\r\n\\par \\page\\pard"));
    used = true;
    reports::phrases::PhraseContext c(*db_, out_->options(), out_);
    c.SetPerson(ChartPN);
    const bool woman = familydb::rows::text(db_->ATab, f::Geschl).startsWith(u'f') ||
                       familydb::rows::text(db_->ATab, f::Geschl).startsWith(u'w');
    // Two groups are opened here, one for font and colour and one for the underline; the "}}"
    // after the name closes both.
    out_->write(QStringLiteral("\\pard \\sa60\\widctlpar    {\\f5\\fs16 ") +
                (woman ? QStringLiteral("\\cf6 ") : QStringLiteral("\\cf2 ")) + QStringLiteral("{\\ul ") +
                FloatToIntText(ChartKek < 1 ? 1 : ChartKek) + u' ' + reports::phrases::PersonNameBold(c) +
                QStringLiteral("}}"));
    out_->writeLine(QStringLiteral("\\pard \\widctlpar "));
    const QString folder = QFileInfo(out_->OutputFileName()).absolutePath() + u'/';
    const QString name = UniqueFileName(folder, reports::TitleToFileStem(title) + QStringLiteral(".jpg"), true);
    // When no name is found or saving fails, the heading is already in the report. The date is
    // therefore still written to finish the entry, but no picture is linked.
    if (name.isEmpty() || !saveImageSafely(picture, folder + name, "JPEG", 95)) {
        ui_->showMessage(2, QStringLiteral("Das Bild ") + folder + (name.isEmpty() ? title + QStringLiteral(".jpg") : name) +
                                QStringLiteral(" kann nicht geschrieben werden!"));
        out_->writeLine(reports::RtfDataText(TodayText()) + QStringLiteral("\\par "));
        return QString();
    }
    out_->writeLine(RtfIncludePicture(folder, name));
    out_->writeLine(reports::RtfDataText(TodayText()) +
                    QStringLiteral("\\par "));
    if (out_->options().checked(opt::MusikBox)) ui_->beep();
    return folder + name;
}

// Six generations need a window at least 915 pixels high; on a lower screen the box falls back to
// five. The new height limits apply from the first choice in the box onwards.
void TFAhnT::GenBoxChange() {
    if (GenBox->currentIndex() == 1) {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen && screen->geometry().height() < 915) {
            if (ui_) ui_->showMessage(1, QStringLiteral("Ihr Bildschirm ist für diese Einstellung zu klein!"));
            GenBox->setCurrentIndex(0);
        }
    }
    const int minimum = GenBox->currentIndex() == 1 ? 915 : 602;
    setMaximumHeight(932);
    setMinimumHeight(minimum);
    resize(width(), minimum);
    // resize() causes a redraw only when the size really changes, so the call is needed when the
    // window already has the wanted height.
    DrawAncestorChart();
}

bool TFAhnT::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Imag && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        PBoxMouseDown(e->position().toPoint(), e->button());
        // The press is consumed here; all other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFAhnT::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the window is visible its size is still being set up; ShowChart() takes care of the
    // first drawing.
    if (isVisible()) DrawAncestorChart();
}

void TFAhnT::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can receive several show events, for example after being minimised. listed_ keeps
    // it from being entered in the list twice.
    if (!listed_ && hooks_.windowListChanged) {
        hooks_.windowListChanged(WindowListName, true);
        listed_ = true;
    }
}

// Settings are saved first, while place and size are still those the user left. Clearing listed_
// lets the next show enter the window again, and the closed hook receives the person and number
// last shown.
void TFAhnT::closeEvent(QCloseEvent* event) {
    writeSettings();
    if (listed_ && hooks_.windowListChanged) hooks_.windowListChanged(WindowListName, false);
    listed_ = false;
    if (hooks_.closed) hooks_.closed(ChartPN, ChartKek);
    QWidget::closeEvent(event);
}
