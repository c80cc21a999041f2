/*
 * Carries a table's notifications to bound controls and their input back to the table. A table
 * event reaches DataSource, which drops it while the controls are disabled and otherwise emits a
 * signal; FieldDataLink turns that signal into the callbacks its control has set. In the other
 * direction a control calls edit() and then write(), which runs a setter on the field and reports
 * a DbError through showDbError. Table and source are held as QPointers, so a deleted one reads as
 * null.
 */
#include "platform/ui/datasource.h"

#include "platform/interaction/interaction.h"

namespace ui {

namespace {

DbErrorHandler& errorHandler() {
    static DbErrorHandler handler;
    return handler;
}

}  // namespace

void showDbError(const db::DbError& error) {
    if (const DbErrorHandler& handler = errorHandler()) {
        handler(error);
        return;
    }
    // Without a handler all entries go into one error box, one line for each message.
    QStringList lines;
    for (const db::ErrorEntry& e : error.entries())
        lines.append(e.message);
    interaction().showMessage(3, lines.join(QStringLiteral("\r\n")));
}

DbErrorHandler setDbErrorHandler(DbErrorHandler handler) {
    DbErrorHandler previous = std::move(errorHandler());
    errorHandler() = std::move(handler);
    return previous;
}

// ------------------------------------------------------------------------------ DataSource

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(db::Table* table, QObject* parent) : QObject(parent) { setTable(table); }

DataSource::~DataSource() = default;

void DataSource::setTable(db::Table* table) {
    // The old table is let go before the new one is stored, so a late notice from it cannot be
    // taken for one of the new table.
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    subscriptions_.clear();
    table_ = table;
    // Taken from the new table before any event arrives; otherwise the first data change could
    // report a state change that is only the difference between two tables.
    lastState_ = state();
    if (table) {
        subscriptions_.push_back(table->dataChanged.subscribe([this] { onTableData(); }));
        subscriptions_.push_back(table->stateChanged.subscribe([this] { onTableState(); }));
        subscriptions_.push_back(table->fieldChanged.subscribe([this](int i) { onTableField(i); }));
        // Qt clears QPointers before it emits destroyed, so table() is already null when the links
        // react to tableChanged.
        connections_ << connect(table, &QObject::destroyed, this, [this] {
                            lastState_ = db::TableState::Inactive;
                            emit tableChanged();
                        });
    }
    emit tableChanged();
}

db::TableState DataSource::state() const {
    return table_ ? table_->state() : db::TableState::Inactive;
}

bool DataSource::isActive() const { return state() != db::TableState::Inactive; }

bool DataSource::isEditing() const {
    const db::TableState s = state();
    return s == db::TableState::Edit || s == db::TableState::Insert;
}

bool DataSource::edit() {
    if (!table_)
        return false;
    if (isEditing())
        return true;
    // Only a browsing table can be switched. Auto-edit does not matter for a table that is already
    // editing, since that case has returned above.
    if (state() != db::TableState::Browse || !autoEdit_ || table_->readOnly())
        return false;
    try {
        table_->edit();
    } catch (const db::Abort&) {
        return false;
    } catch (const db::DbError& e) {
        showDbError(e);
        return false;
    }
    // Success is judged by the state the table is in now, not by the call having returned.
    return isEditing();
}

void DataSource::disableControls() {
    if (table_)
        table_->disableControls();
}

void DataSource::enableControls() {
    if (table_)
        table_->enableControls();
}

bool DataSource::controlsDisabled() const { return table_ && table_->controlsDisabled(); }

void DataSource::updateRecord() { emit updateRecordRequested(); }

void DataSource::onTableData() {
    if (controlsDisabled())
        return;
    // A state change made while the controls were disabled is told when they wake up.
    if (state() != lastState_) {
        // Example: the table went from Browse to Edit while disabled, so onTableState returned
        // early and lastState_ is still Browse. The first data change after that sees Edit and
        // sends stateChanged before dataChanged. The new state is stored before the signal, so a
        // slot that leads back here does not report it twice.
        lastState_ = state();
        emit stateChanged();
    }
    emit dataChanged();
}

void DataSource::onTableState() {
    if (controlsDisabled())
        return;
    lastState_ = state();
    emit stateChanged();
}

void DataSource::onTableField(int fieldIndex) {
    if (controlsDisabled())
        return;
    emit fieldChanged(fieldIndex);
}

// --------------------------------------------------------------------------- FieldDataLink

FieldDataLink::FieldDataLink(QObject* parent) : QObject(parent) {}

void FieldDataLink::setDataSource(DataSource* source) {
    // Setting the same source again would otherwise connect each signal twice and reload the
    // control twice per change.
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    source_ = source;
    if (source) {
        connections_ << connect(source, &DataSource::dataChanged, this, &FieldDataLink::dataChanged)
                     << connect(source, &DataSource::fieldChanged, this, &FieldDataLink::fieldChanged)
                     << connect(source, &DataSource::stateChanged, this, &FieldDataLink::stateChanged)
                     << connect(source, &DataSource::tableChanged, this, &FieldDataLink::rebind)
                     << connect(source, &DataSource::updateRecordRequested, this, [this] {
                            // The callback is checked when the signal comes, so a control may set
                            // it after the source.
                            if (onUpdateData && editing())
                                onUpdateData();
                        });
    }
    // Runs for a null source as well, which makes the control lock itself and show an empty text.
    rebind();
}

void FieldDataLink::setFieldName(const QString& name) {
    fieldName_ = name;
    rebind();
}

void FieldDataLink::setReadOnly(bool on) {
    readOnly_ = on;
    if (onEditingChange)
        onEditingChange();
}

db::Table* FieldDataLink::table() const { return source_ ? source_->table() : nullptr; }

// Looked up by name at each call and not stored, so a new name, source or table takes effect at
// once.
db::Field FieldDataLink::field() const {
    db::Table* t = table();
    if (!t || !t->isActive() || fieldName_.isEmpty())
        return db::Field();
    return t->findField(fieldName_);
}

bool FieldDataLink::fieldDef(db::FieldDef& out) const {
    const db::Field f = field();
    if (!f.isValid())
        return false;
    out.name = f.fieldName();
    out.type = f.dataType();
    out.size = f.size();
    out.required = f.required();
    return true;
}

bool FieldDataLink::hasRecord() const {
    db::Table* t = table();
    if (!t || !t->isActive())
        return false;
    // An insert counts as a record even in an empty table: the first record being typed is not
    // stored yet but must be shown.
    return t->state() == db::TableState::Insert || t->state() == db::TableState::Edit || !t->isEmpty();
}

QString FieldDataLink::displayText() const {
    const db::Field f = field();
    if (!f.isValid() || !hasRecord())
        return QString();
    return f.asString();
}

bool FieldDataLink::canModify() const {
    db::Table* t = table();
    return !readOnly_ && t && !t->readOnly() && field().isValid();
}

bool FieldDataLink::editing() const { return canModify() && source_ && source_->isEditing(); }

bool FieldDataLink::edit() {
    if (!canModify())
        return false;
    // source_ needs no check here, because canModify() is true only with a table and the table
    // comes from the source.
    return source_->edit();
}

bool FieldDataLink::write(const std::function<void(const db::Field&)>& setter) {
    if (!editing())
        return false;
    const db::Field f = field();
    // Setting the field can send fieldChanged back to this link before the setter returns; the
    // flag makes fieldChanged() ignore it, so the caret and the text being typed stay as they are.
    writing_ = true;
    bool ok = true;
    try {
        setter(f);
    } catch (const db::DbError& e) {
        ok = false;
        // Cleared before the error is shown, because a message box may run an event loop in which
        // other notices must get through.
        writing_ = false;
        showDbError(e);
    }
    writing_ = false;
    // The rejected input is replaced by the value the record still has.
    if (!ok && onDataChange)
        onDataChange();
    return ok;
}

void FieldDataLink::dataChanged() {
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::fieldChanged(int fieldIndex) {
    if (writing_)
        return;
    const db::Field f = field();
    // A link bound to field 2 ignores a change of field 5.
    if (f.isValid() && f.index() == fieldIndex && onDataChange)
        onDataChange();
}

void FieldDataLink::stateChanged() {
    // The lock is set before the value is shown again. The value is reloaded too, because starting
    // an insert or cancelling an edit changes what the record holds.
    if (onEditingChange)
        onEditingChange();
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::rebind() {
    if (onEditingChange)
        onEditingChange();
    if (onDataChange)
        onDataChange();
}

}  // namespace ui
