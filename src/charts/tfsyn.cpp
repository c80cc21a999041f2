/*
 * Runs the family analysis for the person the main window shows and puts the resulting text lines
 * into a read-only memo. AnalyseFamily asks currentPerson for the person, has the time mark window
 * reload its choice if marks are wanted, calls the headless analysis and fills label and memo. It
 * also keeps the analysed person's number, which Button3Click passes to writeReport with the
 * memo's lines. The collaborators are pointers and callbacks set from outside and tested before
 * use.
 */
#include "charts/tfsyn.h"

#include "charts/tfzeitm.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString TFSyn::WindowListName = QStringLiteral("FamilienAnalyse");

TFSyn::TFSyn(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FSyn"));
    setWindowTitle(QStringLiteral("Familien-Analyse"));
    // Read once at construction and passed to each analysis, so setting the field fixes the year
    // an analysis counts with.
    CurrentYear = charts::CurrentYearFromToday();
    resize(820, 560);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    FamLabel = new QLabel(this);
    FamLabel->setObjectName(QStringLiteral("FamLabel"));
    top->addWidget(FamLabel, 1);
    auto* group = new QGroupBox(QStringLiteral("Zeitmarken"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QHBoxLayout(group);
    mZeitM = new QCheckBox(QStringLiteral("Einfügen"), group);
    mZeitM->setObjectName(QStringLiteral("mZeitM"));
    GrpDefBtn = new QPushButton(QStringLiteral("Definieren..."), group);
    GrpDefBtn->setObjectName(QStringLiteral("GrpDefBtn"));
    g->addWidget(mZeitM);
    g->addWidget(GrpDefBtn);
    top->addWidget(group);
    AnwendenBtn = new QPushButton(QStringLiteral("Erneuern"), this);
    AnwendenBtn->setObjectName(QStringLiteral("AnwendenBtn"));
    AnwendenBtn->setToolTip(QStringLiteral("Operation starten"));
    top->addWidget(AnwendenBtn);
    Button3 = new QPushButton(QStringLiteral("Ausgabe"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Ausgabe als *.rtf-Datei"));
    top->addWidget(Button3);
    outer->addLayout(top);
    FamMemo = new QPlainTextEdit(this);
    FamMemo->setObjectName(QStringLiteral("FamMemo"));
    FamMemo->setReadOnly(true);
    FamMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FamMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A pale cyan (16777162 as a stored colour value), which sets the memo apart from the chart.
    FamMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #caffff; }"));
    outer->addWidget(FamMemo, 1);
    // The memo keeps 42 pixels free below it whatever the window's size, and equal margins
    // on its left and right.
    const QMargins m = outer->contentsMargins();
    outer->setContentsMargins(m.left(), m.top(), m.left(), MemoBottomMargin);
    FamMemo->installEventFilter(this);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(GrpDefBtn, &QPushButton::clicked, this, [this] { GrpDefBtnClick(); });
    // setChecked does not emit clicked, so ticking the box from code does not open the time mark
    // window.
    connect(mZeitM, &QCheckBox::clicked, this, [this] { mZeitMClick(); });
    connect(AnwendenBtn, &QPushButton::clicked, this, [this] { AnalyseFamily(); });
}

TFSyn::~TFSyn() = default;

ui::Interaction& TFSyn::seam() const { return ui ? *ui : ui::interaction(); }

// Qt also sends a show event when a minimised window is restored, so the callback can get true
// several times in a row.
void TFSyn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (windowListChanged) windowListChanged(WindowListName, true);
}

void TFSyn::closeEvent(QCloseEvent* event) {
    if (windowListChanged) windowListChanged(WindowListName, false);
    QWidget::closeEvent(event);
}

void TFSyn::AnalyseFamily() {
    // Without an open database or a person nothing changes: memo and analysedPN_ keep the last
    // result.
    if (!database || !options || !database->isDatabaseOpen() || !currentPerson) return;
    const auto [pn, kek] = currentPerson();
    if (pn <= 0) return;
    charts::FamilyAnalysisResult r;
    {
        // The guards live in this inner block, so they are gone before the message boxes below
        // open.
        familydb::WaitCursorGuard wait;
        familydb::FrozenDisplaysGuard frozen(*database);
        charts::TimeMarkSelection selection;
        const bool withMarks = mZeitM->isChecked();
        if (withMarks && timeMarkWindow) {
            // FormActivate fills the lists that selection() copies, so it has to run first.
            timeMarkWindow->FormActivate();
            selection = timeMarkWindow->selection();
        }
        // Null means that no marks are wanted; a ticked box without a time mark window passes an
        // empty selection instead.
        r = charts::AnalyseFamily(*database, *options, pn, kek, withMarks ? &selection : nullptr, CurrentYear);
    }
    if (r.noSelection) seam().showMessage(2, QStringLiteral("Es ist keine ZeitmarkenAuswahlListe definiert!"));
    if (!r.problems.isEmpty()) seam().showMessage(2, r.problems.join(QStringLiteral("\r\n")));
    // Kept for the report: the main window may show another person by the time "Ausgabe" is
    // clicked, while the memo still holds this one.
    analysedPN_ = pn;
    FamLabel->setText(r.label);
    FamMemo->setPlainText(r.lines.join(u'\n'));
    show();
    raise();
}

void TFSyn::Button3Click() {
    if (!writeReport || analysedPN_ <= 0) return;
    writeReport(FamMemo->toPlainText().split(u'\n'), analysedPN_);
}

void TFSyn::GrpDefBtnClick() {
    if (!timeMarkWindow) return;
    timeMarkWindow->show();
    timeMarkWindow->raise();
    timeMarkWindow->activateWindow();
}

void TFSyn::mZeitMClick() {
    if (mZeitM->isChecked()) GrpDefBtnClick();
}

// The first callback that answers true ends the chain. F12 counts as handled even when none of
// them found anything, so the key never goes on to the memo.
bool TFSyn::FamMemoKeyDown(int key) {
    if (key != Qt::Key_F12) return false;
    if (openSourceAtCursor && openSourceAtCursor(FamMemo)) return true;
    if (lookUpSourceAtCaret && lookUpSourceAtCaret(FamMemo)) return true;
    if (openFileAtCursor) openFileAtCursor(FamMemo);
    return true;
}

bool TFSyn::eventFilter(QObject* watched, QEvent* event) {
    // The type test has to come before the cast, since other events are no QKeyEvent. Returning
    // true withholds the key from the memo; keys other than F12 still reach it.
    if (watched == FamMemo && event->type() == QEvent::KeyPress &&
        FamMemoKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}
