#pragma once
// The link between a table and the controls that show it. One data source per table
// (the program's AhnSource, EhenSource, ...): it relays the table's notifications to the
// controls bound to it, decides whether typing into a control may put the table into edit
// state (auto-edit), and silences the controls while the table's controls are disabled.

#include "platform/db/table.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace ui {

// Reports a table error that a control met while writing into its record (the program
// installs the database error dialog; until then a plain error box of the interaction seam).
void showDbError(const db::DbError& error);
using DbErrorHandler = std::function<void(const db::DbError&)>;
// Installs the handler and returns the previous one (empty = the plain error box).
DbErrorHandler setDbErrorHandler(DbErrorHandler handler);

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(db::Table* table, QObject* parent = nullptr);
    ~DataSource() override;

    void setTable(db::Table* table);
    db::Table* table() const { return table_; }

    // Typing into a bound control of a browsing table starts editing only with auto-edit
    // (on by default); without it such input is refused with a beep.
    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool autoEdit() const { return autoEdit_; }

    // Inactive without a table.
    db::TableState state() const;
    bool isActive() const;
    bool isEditing() const;  // edit or insert
    // Puts a browsing table into edit state when auto-edit allows it. Errors of the table go
    // to showDbError; a "before edit" handler's Abort refuses silently. True when the table
    // is editing or inserting afterwards.
    bool edit();

    // Counted and nestable; they act on the table, so every data source of the table and
    // every other caller see the same count.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Asks the bound controls to write input they still hold (e.g. a number being typed)
    // into the record; call before posting from code.
    void updateRecord();

signals:
    void dataChanged();
    void stateChanged();
    void fieldChanged(int fieldIndex);
    void updateRecordRequested();
    // Another table was set (or the table went away).
    void tableChanged();

private:
    void onTableData();
    void onTableState();
    void onTableField(int fieldIndex);

    QPointer<db::Table> table_;
    std::vector<db::Subscription> subscriptions_;  // on the table's events
    QList<QMetaObject::Connection> connections_;
    bool autoEdit_ = true;
    db::TableState lastState_ = db::TableState::Inactive;
};

// What a control needs to show one field and write it back: the data source, the field
// name and the rules of when the control reloads and when it may write. Each bound control
// owns one.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    QString fieldName() const { return fieldName_; }
    // A read-only link never writes (the control's own ReadOnly).
    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }

    db::Table* table() const;
    // The bound field of the current record; invalid without table, when the table is
    // inactive or has no such field.
    db::Field field() const;
    // The field's definition (nullptr when not bound).
    bool fieldDef(db::FieldDef& out) const;
    // The field's text for display; empty without a record.
    QString displayText() const;
    bool hasRecord() const;

    bool editing() const;    // the table edits or inserts and the link may write
    bool canModify() const;  // bound, not read-only, table not read-only
    // Makes the table editable for input into the control (auto-edit); true when it is.
    bool edit();
    // Writes through a setter of the field; guarded so that the control's own write does not
    // reload it. Errors go to showDbError and answer false.
    bool write(const std::function<void(const db::Field&)>& setter);

    // Set by the control.
    std::function<void()> onDataChange;     // show the field's value again
    std::function<void()> onEditingChange;  // editing began or ended
    std::function<void()> onUpdateData;     // write pending input now

private:
    void dataChanged();
    void fieldChanged(int fieldIndex);
    void stateChanged();
    void rebind();

    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> connections_;
    QString fieldName_;
    bool readOnly_ = false;
    bool writing_ = false;
};

}  // namespace ui
