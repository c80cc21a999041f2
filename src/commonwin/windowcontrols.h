#pragma once
// Two small controls the common windows share:
// - RadioGroup: a titled group of radio buttons with one chosen item (ItemIndex); Click is
//   emitted when the user chooses an item, not when code sets ItemIndex.
// - UpDownButton: a pair of arrow buttons over a position between a minimum and a maximum,
//   without a text field of its own (it works beside an edit). Click is emitted when the user
//   moves the position, not when code sets it.

#include <QGroupBox>
#include <QList>
#include <QSpinBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    // -1 clears the choice; silently, without Click.
    void SetItemIndex(int index);
    QString ItemText(int index) const;
    int Count() const { return int(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_.value(index); }

signals:
    void Click(int index);

private:
    QButtonGroup* group_ = nullptr;
    QList<QRadioButton*> buttons_;
};

class UpDownButton : public QSpinBox {
    Q_OBJECT
public:
    explicit UpDownButton(QWidget* parent = nullptr);

    int Position() const { return value(); }
    // Silently, without Click.
    void SetPosition(int position);
    void SetMax(int maximum);

signals:
    void Click(int position);
};
