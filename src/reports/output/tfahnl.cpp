/*
 * Runs a read-only text window that reaches the rest of the program through optional callbacks.
 * PreviewPersonText fetches the text and hands it to ShowText, which fills, centres and shows the
 * window; the show event then runs FormActivate, and closing runs FormClose. These two share
 * listed_, so that the list of open windows hears of one opening and one closing. An event filter
 * turns a left press in the memo into a person number and F12 into a source or file lookup. Each
 * callback is tested before its call, so an unset one just leaves its action out.
 */
#include "reports/output/tfahnl.h"

#include "familydb/programcontext.h"

#include "familydb/familydatabase.h"
#include "platform/db/table.h"
#include "reports/output/preview.h"
#include "platform/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <exception>

const QString TFAhnL::WindowListName = QStringLiteral("FamilienBlatt / Verwandtschaft");

TFAhnL::TFAhnL(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAhnL"));
    setWindowTitle(QStringLiteral("Vorschau"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    KTab = new db::Table(this);
    KTab->setObjectName(QStringLiteral("KTab"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setFont(QFont(QStringLiteral("Arial"), 9));
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, QColor(255, 251, 200));
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    // Tab characters stay in the text; a tab stop of a few characters keeps numbers aligned.
    Memo1->setTabStopDistance(QFontMetricsF(Memo1->font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    // Mouse presses on a QPlainTextEdit arrive at its viewport and key presses at the edit itself,
    // so eventFilter has to be installed on both objects.
    Memo1->viewport()->installEventFilter(this);
    Memo1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* font = PopupMenu1->addAction(QStringLiteral("Schriftart"));
    font->setObjectName(QStringLiteral("Schriftart1"));
    connect(font, &QAction::triggered, this, [this] { Schriftart1Click(); });
    QAction* copy = PopupMenu1->addAction(QStringLiteral("alles kopieren"));
    copy->setObjectName(QStringLiteral("alleskopieren1"));
    connect(copy, &QAction::triggered, this, [this] { alleskopieren1Click(); });
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(675, 450);
}

TFAhnL::~TFAhnL() {
}

void TFAhnL::LoadSignatureCaptions() {}

void TFAhnL::PreviewPersonText(familydb::FamilyDatabase& db, reports::ReportOutput& report) {
    QString text;
    try {
        // The prefix is needed: without it the name would find this method instead of the headless
        // builder. On false nothing changes, neither the text nor the visibility of the window.
        if (!reports::PreviewPersonText(db, report, text)) return;
    } catch (const std::exception&) {
        // A table that cannot be made or read leaves the preview unshown; the options and
        // tables of the run are restored already.
        return;
    }
    // The main window shows the previewed person again, then the preview comes on top.
    if (showPerson) showPerson(db.state().CurrentPN);
    ShowText(QStringLiteral("Vorschau Personendarstellung"), text);
}

void TFAhnL::ShowText(const QString& caption, const QString& text, QSize size) {
    setWindowTitle(caption);
    Memo1->setPlainText(text);
    Memo1->moveCursor(QTextCursor::Start);
    // The size has to be set before the move, because the centring uses width() and height(). On a
    // free area of 1920 x 1040 at the origin the centre is (959, 519), so a window of 675 x 450
    // goes to (622, 294).
    resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void TFAhnL::FormActivate() {
    if (scaleWindow) scaleWindow(this);
    // A family picked in the font dialog survives the next show, but the point size goes back to
    // 12 or 10 here.
    QFont f = Memo1->font();
    f.setPointSize(Program().ScalingOn ? 12 : 10);
    Memo1->setFont(f);
    // Showing again without a close in between finds listed_ set, so the name does not enter the
    // list twice.
    if (!listed_ && windowListChanged) windowListChanged(WindowListName, true);
    listed_ = true;
}

void TFAhnL::FormClose() {
    if (listed_ && windowListChanged) windowListChanged(WindowListName, false);
    listed_ = false;
}

void TFAhnL::Schriftart1Click() {
    QFontDialog dialog(Memo1->font(), this);
    if (ui::interaction().execDialog(dialog) == QDialog::Accepted) Memo1->setFont(dialog.selectedFont());
}

void TFAhnL::alleskopieren1Click() {
    Memo1->selectAll();
    Memo1->copy();
    // Replaces what copy() has put on the clipboard, so that plain text alone remains there.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(Memo1->toPlainText());
}

void TFAhnL::Memo1MouseDown(int position) {
    // A line without "PN=" or without a number after it asks for nobody.
    const int pn = reports::PreviewLinePersonNumber(Memo1->toPlainText(), position);
    if (pn > 0 && showPerson) showPerson(pn);
}

bool TFAhnL::Memo1KeyDown(int key) {
    if (key != Qt::Key_F12) return false;
    // The source key has precedence; the file is tried when the lookup is unset or returns false.
    // F12 counts as handled in either case, so the memo does not see it.
    if (lookUpSourceAtCaret && lookUpSourceAtCaret(Memo1)) return true;
    if (openFileAtCursor) openFileAtCursor(Memo1);
    return true;
}

bool TFAhnL::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            // The document position counts a line break as one character, as toPlainText does, so
            // it serves as an index into the memo's text. The press is not consumed: the memo
            // still handles it, for instance to start a selection.
            const int position = Memo1->cursorForPosition(e->position().toPoint()).position();
            Memo1->setTextCursor(Memo1->cursorForPosition(e->position().toPoint()));
            Memo1MouseDown(position);
        }
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        if (Memo1KeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFAhnL::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormActivate();
}

void TFAhnL::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}
