/*
 * Runs a place replacement over the family database from a small fixed-size window with two edits,
 * a progress bar and a status label. The button handler passes both texts to
 * places::ReplacePlace(), which reports back through two callbacks: one resets the bar and names
 * the table, the other moves the bar on. F12 in either edit goes through the event filter to
 * lookUpPlace, which the owner of the window sets.
 */
#include "places/tfreplort.h"

#include "familydb/familydatabase.h"
#include "places/placesmaintenance.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFReplOrt::TFReplOrt(FamilyDatabase& database, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint), db_(database) {
    setObjectName(QStringLiteral("FReplOrt"));
    setWindowTitle(QStringLiteral("Ort ersetzen"));
    setFixedSize(313, 203);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Bisheriger Ort:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    layout->addWidget(new QLabel(QStringLiteral("Ersetzen durch:"), this));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(Edit2);
    AnwendenBtn = new QPushButton(QStringLiteral("Ausführen"), this);
    AnwendenBtn->setObjectName(QStringLiteral("AnwendenBtn"));
    AnwendenBtn->setToolTip(QStringLiteral("Operation starten"));
    layout->addWidget(AnwendenBtn);
    PBarA = new QProgressBar(this);
    PBarA->setObjectName(QStringLiteral("PBarA"));
    layout->addWidget(PBarA);
    StatusBarA = new QLabel(this);
    StatusBarA->setObjectName(QStringLiteral("StatusBarA"));
    StatusBarA->setFrameShape(QFrame::Panel);
    layout->addWidget(StatusBarA);
    connect(AnwendenBtn, &QPushButton::clicked, this, [this] { AnwendenBtnClick(); });
    // The window watches both edits, so it gets their key presses before they do.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
}

bool TFReplOrt::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        // F12 is consumed even when no look-up is set, so the edit does not receive it.
        if (lookUpPlace)
            lookUpPlace(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFReplOrt::AnwendenBtnClick() {
    // Only the old place must be filled in. Both texts are passed on untrimmed, and an empty
    // replacement is not stopped here.
    if (Edit1->text().trimmed().isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Bitte den bisherigen Ort eingeben."));
        return;
    }
    const places::ReplaceRun run = places::ReplacePlace(
        db_, Edit1->text(), Edit2->text(),
        [this](const QString& table, int records) {
            // The bar's range follows the record count within limits: 40 records give 250, 1000
            // give 1000 and 10000 give 2500.
            PBarA->setMaximum(std::clamp(records, 250, 2500));
            PBarA->setValue(0);
            StatusBarA->setText(QStringLiteral("Orte in ") + table);
            // Lets the label and bar repaint during the run. User input stays excluded, so a
            // second click cannot start a nested run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this] { PBarA->setValue((PBarA->value() + 1) % (PBarA->maximum() + 1)); });
    if (run.ran && !run.failed)
        StatusBarA->setText(QStringLiteral("fertig!"));
}
