#pragma once
// The screen ancestor chart "Ahnentafel" (windows list "BS-Ahnentafel"): the ancestors of a
// proband over five or six generations drawn as boxes on a picture. A left click on a box
// makes that person the proband (on the proband's own box its descendant in the Kekule line),
// a right click shows the person in the main window, "<" and ">" step through the proband's
// Kekule numbers, "Ausgabe" writes the picture into the report file of kind 1 and "Drucken"
// prints it.
//
// The drawing itself (AncestorChartPicture) needs no window: it paints a picture of a given
// size and answers the click rectangles of its boxes.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QPaintDevice;
class QPainter;
class QLabel;
class QPushButton;
namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace charts {

class AncestorSlotArray;

class AncestorChartPicture {
public:
    AncestorChartPicture(familydb::FamilyDatabase& db, reports::ReportOutput& out);
    ~AncestorChartPicture();

    // Paints the ancestors of pn (number kek, 0 drawn as 1) over 5 or 6 generations into a
    // white picture of the size. False (the picture white) when the start number is refused.
    bool Draw(QImage& picture, int pn, double kek, int generations);
    // The same drawing for a picture of `size`, painted scaled into target (a printer page),
    // with fonts measured on device.
    bool Print(QPainter& painter, QPaintDevice& device, const QRect& target, QSize size, int pn, double kek,
               int generations);
    // The slot whose click rectangle holds the point (first in slot order among the drawn
    // boxes), 0 for none.
    int SlotAt(const QPoint& point) const;
    AncestorSlotArray& slotArray() { return *slots_; }
    const QRect& clickRect(int slot) const { return rects_[static_cast<size_t>(slot)]; }

private:
    bool paint(QPainter& painter, QPaintDevice& device, QSize size, int pn, double kek, int generations);

    familydb::FamilyDatabase& db_;
    reports::ReportOutput& out_;
    std::unique_ptr<AncestorSlotArray> slots_;
    std::array<QRect, 128> rects_{};
    int lastSlot_ = 0;
};

}  // namespace charts

class TFAhnT : public QWidget {
    Q_OBJECT
public:
    explicit TFAhnT(QWidget* parent = nullptr);
    ~TFAhnT() override;

    // What the window asks of the main window (set by it).
    struct Hooks {
        std::function<void(int pn)> showPerson;           // right click: show the person in front
        std::function<void(const QString&, bool)> windowListChanged;
        std::function<void(int pn, double kek)> closed;   // the main window follows the proband
    };

    // Binds the window to the open database and the report output.
    void attach(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, Hooks hooks);
    bool attached() const { return db_ != nullptr; }
    // Shows the chart of pn with its number kek.
    void ShowChart(int pn, double kek);

    void DrawAncestorChart();
    void PBoxMouseDown(const QPoint& point, Qt::MouseButton button);
    void KekDnBtnClick(int tag);  // 0 "<", 1 ">"
    // Writes the picture into the report of kind 1; answers the picture's path (empty when
    // nothing was written).
    QString AusgBtnClick();
    // "Drucken": the shown picture on one page of the printer chosen in the print dialog,
    // stretched into the page less margins of 100 printer pixels. False when nothing was
    // printed (dialog cancelled, no chart, the printer failed; the last is reported).
    bool PrintBtnClick();
    void GenBoxChange();

    int ChartPN = 0;
    double ChartKek = 1;
    QLabel* Imag = nullptr;
    QPushButton* KekDnBtn = nullptr;
    QPushButton* KekUpBtn = nullptr;
    QPushButton* AusgBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QComboBox* GenBox = nullptr;
    QImage picture;
    static const QString WindowListName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void readSettings();
    void writeSettings();
    int generations() const;

    familydb::FamilyDatabase* db_ = nullptr;
    reports::ReportOutput* out_ = nullptr;
    ui::Interaction* ui_ = nullptr;
    Hooks hooks_;
    std::unique_ptr<charts::AncestorChartPicture> chart_;
    bool listed_ = false;
};
