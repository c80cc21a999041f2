/*
 * Wraps Qt's button group and spin box so that Click reports only what the user does. The setters
 * block the signals of the inner object while they change it, and the getters read the state
 * straight from Qt.
 */
#include "commonwin/windowcontrols.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        // The id equals the item's index, so checkedId() is the index directly, and -1 when
        // nothing is chosen.
        group_->addButton(button, i);
        layout->addWidget(button);
        buttons_.append(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit Click(id); });
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
    const QSignalBlocker blocker(group_);
    // Each index outside the list clears the choice, not just -1.
    if (index < 0 || index >= buttons_.size()) {
        // A button group keeps one button checked unless exclusivity is lifted for a moment.
        group_->setExclusive(false);
        for (QRadioButton* b : buttons_)
            b->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    buttons_.at(index)->setChecked(true);
}

QString RadioGroup::ItemText(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_.at(index)->text() : QString();
}

UpDownButton::UpDownButton(QWidget* parent) : QSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(false);
    lineEdit()->setReadOnly(true);
    // Only the arrows remain visible; the value lives on in the spin box.
    lineEdit()->hide();
    setFixedWidth(18);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) { emit Click(v); });
}

void UpDownButton::SetPosition(int position) {
    const QSignalBlocker blocker(this);
    setValue(position);
}

// A maximum below the current position pulls the position down without Click: at position 9, a
// maximum of 5 gives 5.
void UpDownButton::SetMax(int maximum) {
    const QSignalBlocker blocker(this);
    setMaximum(maximum);
}
