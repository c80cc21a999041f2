#pragma once
// Controls bound to one field of a table's current record through a data source: they show
// the field's value, follow moves and changes of the record, and write the user's input
// back into the record. Input into a browsing table first asks the data source to start
// editing (auto-edit); when it may not, the input is refused with a beep. Escape in an
// edit shows the field's value again. While the table's controls are disabled the controls
// neither reload nor react; they catch up when the controls are enabled again.

#include "platform/ui/datasource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

// True for a key press that would change the text of an edit control (characters,
// deleting, pasting, cutting, undo/redo).
bool isTextChangingKey(const QKeyEvent& event);

// The binding every data-aware control shares: its data source, its field and its own
// read-only switch (independent of the table's state).
class FieldBoundControl {
public:
    void setDataSource(DataSource* source) { link_.setDataSource(source); }
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    QString dataField() const { return link_.fieldName(); }
    void setDataReadOnly(bool on) { link_.setReadOnly(on); }
    FieldDataLink& dataLink() { return link_; }

protected:
    FieldDataLink link_;
};

class DBEdit : public QLineEdit, public FieldBoundControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    // Writes input not yet in the record (non-text fields are written when editing ends).
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void editingChange();
    void userEdited();

    bool loading_ = false;
    bool pending_ = false;
};

class DBMemo : public QPlainTextEdit, public FieldBoundControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load();
    void editingChange();
    void userEdited();

    bool loading_ = false;
};

// An editable combo box by default: the field's text in the edit part, the given items in
// the list; typing or choosing an item writes the field.
class DBComboBox : public QComboBox, public FieldBoundControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void load();
    void editingChange();
    void userTyped(const QString& text);
    void userChose(int index);
    // Starts editing for input that would change the value; false (and a beep) when refused.
    bool beginInput();
    void attachLineEdit();

    bool loading_ = false;
};

// Checked when the field holds one of the "checked" values (a list separated by ";",
// compared without regard to case), unchecked otherwise; Logical fields use their truth
// value. Clicking writes the first "checked" or "unchecked" value.
class DBCheckBox : public QCheckBox, public FieldBoundControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    void setValueChecked(const QString& v);
    QString valueChecked() const { return valueChecked_; }
    void setValueUnchecked(const QString& v);
    QString valueUnchecked() const { return valueUnchecked_; }

protected:
    void nextCheckState() override;

private:
    void load();

    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
    bool loading_ = false;
};

// Shows a field's text; never writes.
class DBText : public QLabel, public FieldBoundControl {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

private:
};

}  // namespace ui
