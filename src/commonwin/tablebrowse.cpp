/*
 * Drives a table that a window shows in its grid: status texts, sort order, typed filters, column
 * search and the edit keys. The functions keep no state between calls. They read and change the
 * table's own order, filter and edit state, and only ColumnSearch remembers its text. The filter
 * and the search both get their input from AskFindText, and the order set by SortByField is what
 * StatusOf later reports and SearchField searches in.
 */
#include "commonwin/tablebrowse.h"

#include "commonwin/datasetservices.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tablebrowse {

namespace {
const QString kStatus = QStringLiteral("Status");

bool editing(const db::Table& t) {
    return t.state() == db::TableState::Edit || t.state() == db::TableState::Insert;
}
}  // namespace

QString RecordPositionText(db::Table& table) {
    const int count = table.recordCount();
    // The position the table answers may still be that of the row it stood on before a
    // filter left nothing.
    const int position = count > 0 ? std::clamp(table.recNo(), 0, count) : 0;
    return QStringLiteral("Datensatz ") + QString::number(position) + QStringLiteral(" von ") + QString::number(count) +
           QStringLiteral(" Datensätzen");
}

// A closed table gives two empty texts. A filter that is switched on but has no text counts as
// none, so the sort order is shown then.
TableStatus StatusOf(db::Table& table, const QString& firstColumnField) {
    TableStatus s;
    if (!table.isActive())
        return s;
    s.position = RecordPositionText(table);
    if (table.filtered() && !table.filter().isEmpty()) {
        s.order = QStringLiteral("Filter: ") + table.filter();
    } else {
        // An empty index field list means the primary order, for which the first column's field
        // stands in.
        const QString order = table.indexFieldNames();
        s.order = QStringLiteral("Sortierung: ") + (order.isEmpty() ? firstColumnField : order);
    }
    return s;
}

// The filter stays off afterwards. With a matching index the order is simply switched. Otherwise
// the table is closed and opened again to build the index, so it must not be called while an edit
// is pending that should be kept.
void SortByField(db::Table& table, const QString& field, const QString& indexName, bool stayExclusive) {
    table.setFiltered(false);
    if (HasIndexOn(table, field)) {
        table.setIndexFieldNames(field);
        return;
    }
    // No index on the field: one is made, so this order and the searches in it stay quick.
    const bool wasExclusive = table.exclusive();
    table.close();
    table.setExclusive(true);
    // The table opens in the primary order, because the index for the new order does not exist
    // yet. The field is set as order only at the end.
    table.setIndexFieldNames(QString());
    try {
        table.open();
        table.addIndex(indexName, field, db::ixCaseInsensitive);
    } catch (...) {
        // Reached when either the exclusive open or the index creation fails. The table goes back
        // to its former sharing mode and is reopened in the primary order before the error is
        // passed on.
        table.close();
        table.setExclusive(wasExclusive);
        table.open();
        throw;
    }
    if (!stayExclusive) {
        table.close();
        // Restores the mode found at the start, so a table that was already exclusive stays
        // exclusive.
        table.setExclusive(wasExclusive);
        table.open();
    }
    table.setIndexFieldNames(field);
}

// True means the dialog was confirmed, even if the filter was then refused. The text is a copy, so
// the caller's string keeps its value.
bool AskAndApplyFilter(db::Table& table, QString text, bool matchCase, bool primaryOrder) {
    if (!AskFindText(QStringLiteral("Filter"), text, matchCase))
        return false;
    try {
        if (primaryOrder)
            table.setIndexFieldNames(QString());
        ApplyUserFilter(table, text, matchCase);
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(2, QStringLiteral("Ungültiger Filter: ") + QString::fromUtf8(e.what()));
    }
    return true;
}

// A blank expression such as three spaces is stored, but filtering stays off. So this is also the
// way to remove a filter.
void ApplyUserFilter(db::Table& table, const QString& expression, bool caseSensitive) {
    const bool wasFiltered = table.filtered();
    const bool wasInsensitive = table.filterCaseInsensitive();
    const QString oldFilter = table.filter();
    try {
        // Filtering is off while text and case choice change, so no half-changed filter is in
        // force. It is switched on last.
        table.setFiltered(false);
        table.setFilter(expression);
        table.setFilterCaseInsensitive(!caseSensitive);
        table.setFiltered(!expression.trimmed().isEmpty());
    } catch (...) {
        // The filter in force before stays in force.
        table.setFiltered(false);
        table.setFilter(oldFilter);
        table.setFilterCaseInsensitive(wasInsensitive);
        table.setFiltered(wasFiltered);
        throw;
    }
}

// An edit already pending is posted together with the emptied Status. If that fails, the cancel
// drops those pending changes too.
bool ClearStatus(db::Table& table) {
    if (!table.isActive() || table.isEmpty() || !table.hasField(kStatus))
        return false;
    try {
        if (!editing(table))
            table.edit();
        table.setValue(kStatus, QString());
        table.post();
        return true;
    } catch (const db::DbError&) {
        if (editing(table))
            table.cancel();
        return false;
    }
}

// The result tells whether the key was used here, not whether the record was stored: Enter gives
// true even when the window's post refuses. Errors of the table are not caught here.
bool GridEditKey(db::Table& table, int key, const std::function<bool()>& post) {
    if (!table.isActive())
        return false;
    const auto store = [&] {
        if (post)
            return post();
        table.post();
        return true;
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!editing(table))
            return false;
        store();
        return true;
    case Qt::Key_Escape:
        if (!editing(table))
            return false;
        table.cancel();
        return true;
    case Qt::Key_F11:
        if (table.isEmpty() || !table.hasField(kStatus))
            return false;
        if (!editing(table))
            table.edit();
        table.setValue(kStatus, QString());
        // Only a stored record is left. If the post refuses, the table stays on the record so that
        // the user can correct it.
        if (store()) {
            table.next();
            table.edit();
        }
        return true;
    default:
        return false;
    }
}

// For the order "Name;Vorname" this gives "Name". Without an order or a first column, the table's
// first field is used, and a table without fields gives an empty string.
QString SearchField(db::Table& table, const QString& firstColumnField) {
    const QString order = table.indexFieldNames().section(QLatin1Char(';'), 0, 0);
    if (!order.isEmpty())
        return order;
    if (!firstColumnField.isEmpty())
        return firstColumnField;
    return table.fieldCount() > 0 ? table.field(0).fieldName() : QString();
}

int CheckedItem(const QActionGroup& group) {
    const QList<QAction*> actions = group.actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions.at(i)->isChecked())
            return i;
    // One past the last index stands for no choice: with 4 items it is 4, which CheckItem refuses
    // without changing anything.
    return int(actions.size());
}

bool CheckItem(QActionGroup& group, int index) {
    const QList<QAction*> actions = group.actions();
    if (index < 0 || index >= actions.size())
        return false;
    actions.at(index)->setChecked(true);
    return true;
}

// The dialog comes first, even for a closed table. Stop flag and count are reset each time, so
// nothing carries over from the previous search but the texts and the case choice.
bool ColumnSearch::askAndFind(db::Table& table, const QString& firstColumnField) {
    stop = false;
    count = 0;
    if (!AskFindText(QStringLiteral("Suchen"), text, matchCase) || !table.isActive())
        return false;
    FindNextInColumn(table, matchCase, SearchField(table, firstColumnField), stop, count, lastText, text);
    return true;
}

// Text and case choice are written back only after OK, so cancelling leaves the caller's values
// alone. OK with an empty field does store both and still returns false.
bool AskFindText(const QString& caption, QString& text, bool& matchCase) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FindDialog"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Suchen &nach:"), &dialog);
    auto* edit = new QLineEdit(text, &dialog);
    edit->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(edit);
    auto* caseBox = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"), &dialog);
    caseBox->setObjectName(QStringLiteral("MatchCase"));
    caseBox->setChecked(matchCase);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(caseBox);
    layout->addWidget(buttons);
    if (ui::interaction().execDialog(dialog) != QDialog::Accepted)
        return false;
    text = edit->text();
    matchCase = caseBox->isChecked();
    return !text.isEmpty();
}

}  // namespace tablebrowse
