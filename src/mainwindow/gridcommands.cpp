// The grid area's commands beside showing tables: the search in the table view, the
// follow-up of the person while moving through a table ("Nachlauf der Anzeige"), copying and
// pasting a life phase or medium through its transfer file, the display of the persons
// connected to the current marriage, and the colouring of rows that lead to descendants.

#include "mainwindow/gridarea.h"

#include "common/dates.h"
#include "familydb/connections.h"
#include "familydb/descendants.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/tfanzvbp.h"
#include "mainwindow/personnamecolumn.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "platform/db/dberror.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "settings/transferfiles.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>

#include <memory>

namespace f = familydb::fields;
namespace tables = familydb::tables;

namespace {

// Light yellow: the row leads to descendants; light cyan: married without children; light
// green: every other row.
const QColor kWithDescendants(255, 255, 121);
const QColor kMarriedOnly(168, 255, 255);
const QColor kPlain(234, 255, 234);

// The row colours paint over the cells' texts, the names beside person numbers among them.
class RowColours : public PersonNameDelegate {
public:
    RowColours(GridArea& area, std::function<db::Table*()> personTable, std::function<bool(const QModelIndex&)> applies,
               QObject* parent)
        : PersonNameDelegate(std::move(personTable), std::move(applies), parent), area_(area) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        PersonNameDelegate::initStyleOption(option, index);
        if (area_.isDateColumn(index.column()))
            option->text = ShownDate(option->text);
        option->backgroundBrush = area_.RowColour(index.row());
        option->palette.setColor(QPalette::Text, Qt::black);
    }

private:
    GridArea& area_;
};

}  // namespace

bool GridArea::isDateColumn(int column) const {
    const QString field =
        DBGrid1->tableModel() ? DBGrid1->tableModel()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString() : QString();
    return field.contains(QLatin1String("dat"), Qt::CaseInsensitive) &&
           !field.contains(QLatin1String("datei"), Qt::CaseInsensitive) && field.compare(f::ActDate, Qt::CaseInsensitive) != 0;
}

QString GridArea::shownCellText(int row, int column) const {
    ui::TableModel* model = DBGrid1->tableModel();
    if (!model)
        return QString();
    const QModelIndex index = model->index(row, column);
    const QString text = personNames_ ? personNames_->displayedText(index) : index.data().toString();
    return isDateColumn(column) ? ShownDate(text) : text;
}

void GridArea::installRowColours() {
    // A table of person numbers without names (a result table) shows each person's name
    // beside the number.
    personNames_ = new RowColours(
        *this, [this] { return db_.ATab && db_.ATab->isActive() ? db_.ATab : nullptr; },
        [this](const QModelIndex& index) {
            return index.column() == nameColumn_ && external_ && ext_ && shown_ && shown_->table() == ext_.get();
        },
        DBGrid1);
    DBGrid1->setItemDelegate(personNames_);
    // A person written while the names are shown shows the new name; after a deletion the
    // names are read anew.
    if (db_.ATab) {
        const auto numberBefore = std::make_shared<int>(0);
        db_.ATab->beforeEdit.subscribe(personNames_, [numberBefore](db::Table& t) {
            *numberBefore = t.fieldByName(f::PN).asInteger();
        });
        db_.ATab->beforeInsert.subscribe(personNames_, [numberBefore](db::Table&) { *numberBefore = 0; });
        db_.ATab->afterPost.subscribe(personNames_, [this, numberBefore](db::Table& t) {
            personNames_->personWritten(*numberBefore, t.fieldByName(f::PN).asInteger(), t.fieldByName(f::FName).asString(),
                                        t.fieldByName(f::VName).asString());
        });
        db_.ATab->afterDelete.subscribe(personNames_, [this](db::Table&) { personNames_->reset(); });
        // The question kept on the person table must not keep its file open.
        db_.ATab->beforeClose.subscribe(personNames_, [this](db::Table&) { personNames_->reset(); });
    }
}

// ------------------------------------------------------------------------------ search

namespace {

// A text where the key is a number: in the person table a name ("Warren", "Warren, Joseph",
// "Joseph Warren"), in another table the start of a text field; case ignored. The table
// stands on the first record that fits; false when none does.
bool FindByText(db::Table& t, const QString& text) {
    const QString typed = text.simplified();
    if (typed.isEmpty())
        return false;
    const db::LocateOptions beginning{true, true};  // case ignored, the start of the value
    const auto found = [&](const QString& fieldsList, const QVariantList& values) {
        return t.locate(fieldsList, values, beginning);
    };
    if (t.hasField(f::FName) && t.hasField(f::VName)) {
        const QString both = f::FName + QLatin1Char(';') + f::VName;
        // "Name, Vorname" as the person lists write it.
        if (const qsizetype comma = typed.indexOf(QLatin1Char(',')); comma >= 0)
            return found(both, {typed.left(comma).trimmed(), typed.mid(comma + 1).trimmed()}) ||
                   found(f::FName, {typed.left(comma).trimmed()});
        if (found(f::FName, {typed}))
            return true;
        // "Vorname Name" as it is spoken.
        if (const qsizetype blank = typed.lastIndexOf(QLatin1Char(' ')); blank > 0 &&
                                                                           found(both, {typed.mid(blank + 1), typed.left(blank)}))
            return true;
        return found(f::VName, {typed});
    }
    // Other tables: the first text field, in the order of the table, whose value begins so.
    for (int i = 0; i < t.fieldCount(); ++i)
        if (db::isTextType(t.field(i).dataType()) && found(t.field(i).fieldName(), {typed}))
            return true;
    return false;
}

}  // namespace

bool GridArea::FindInShownTable(const QString& text) {
    db::Table* t = shownTable();
    if (!t || !t->isActive() || text.isEmpty())
        return false;
    try {
        // The search runs on the primary index.
        QString first;
        for (const db::IndexDef& ix : t->indexDefs())
            if (ix.isPrimary() && !ix.fieldList().isEmpty())
                first = ix.fieldList().first();
        if (first.isEmpty())
            return false;
        t->setIndexName(QString());
        QVariant key = text;
        if (!db::isTextType(t->fieldByName(first).dataType())) {
            bool ok = false;
            const qlonglong whole = text.trimmed().toLongLong(&ok);
            if (ok) {
                key = whole;
            } else {
                const double number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok)
                    return FindByText(*t, text);
                key = number;
            }
        }
        t->findNearest({key});
        return !t->eof() || !t->isEmpty();
    } catch (const db::DbError&) {
        return false;
    }
}

void GridArea::SuchBtnClick() {
    if (!form_.CheckTablesIdle() || !shownTable())
        return;
    QString text = lastSearch_;
    if (!ui::interaction().inputText(QStringLiteral("Suchen"), QStringLiteral("Suchen nach:"), text) || text.isEmpty())
        return;
    lastSearch_ = text;
    if (!FindInShownTable(text))
        ui::interaction().beep();
}

// ------------------------------------------------------------------------------ follow-up

bool GridArea::followsRows() const {
    const QAction* a = form_.menuItem(QStringLiteral("Nachlauf1"));
    return a && a->isEnabled() && a->isChecked();
}

void GridArea::Nachlauf1Click() {
    // The check item toggles itself; the person follows from the next row on, and at once.
    if (followsRows())
        followRow();
}

void GridArea::followRow() {
    db::Table* t = shownTable();
    if (following_ || !external_ || !t || !t->isActive() || t->isEmpty() || t->state() != db::TableState::Browse)
        return;
    int pn = 0;
    try {
        if (t->hasField(f::PN))
            pn = t->value(f::PN).toInt();
    } catch (const db::DbError&) {
        pn = 0;
    }
    if (pn <= 0 || pn == db_.state().CurrentPN)
        return;
    following_ = true;
    const auto done = qScopeGuard([this] { following_ = false; });
    form_.DisableAnzeigen();
    form_.DisplayEltern(pn);
}

// ------------------------------------------------------------------------------ rows

bool GridArea::CopyGridRow() {
    db::Table* t = shownTable();
    if (external_ || !t || !t->isActive() || t->isEmpty())
        return false;
    settings::TransferFiles files(db_);
    if (t == db_.LTab)
        return files.CopyLifePhasesToTransferFile(t);
    if (t == db_.MedTab)
        return files.CopyMediaToTransferFile(t);
    return false;
}

bool GridArea::PasteGridRow() {
    db::Table* t = shownTable();
    if (external_ || !t || !t->isActive() || !form_.CheckTablesIdle())
        return false;
    settings::TransferFiles files(db_);
    try {
        if (t == db_.LTab)
            return files.PasteLifePhasesFromTransferFile(db_.state().CurrentPN, t);
        if (t == db_.MedTab)
            return files.PasteMediaFromTransferFile(db_.state().CurrentPN, t);
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, QString::fromUtf8(e.what()));
    }
    return false;
}

// ------------------------------------------------------------------------------ marriage connections

int GridArea::currentMarriageEN() const {
    db::Table* e = db_.ETab;
    try {
        if (e && e->isActive() && !e->isEmpty() && e->state() == db::TableState::Browse)
            return e->value(f::EN).toInt();
    } catch (const db::DbError&) {
    }
    return 0;
}

void GridArea::showMarriageConnections() {
    // Opening a database unchecks the item without asking the grid.
    if (const QAction* item = form_.menuItem(QStringLiteral("VerbEhePerson1")))
        marriageView_ = item->isChecked();
    TFAnzVbP* w = programWindows().FAnzVbP;
    if (!marriageView_ || !w || !db_.isDatabaseOpen())
        return;
    QString text;
    const int en = currentMarriageEN();
    try {
        text = MarriageConnectionsText(en);
    } catch (const db::DbError&) {
        // The view stays empty when Verbund.db cannot be read.
    }
    w->ShowLinkedPersons(db_.state().CurrentPN, text);
}

void GridArea::markMarriageLabel() {
    if (!form_.Label31)
        return;
    QFont font = form_.Label31->font();
    font.setItalic(marriageView_);
    form_.Label31->setFont(font);
    if (marriageView_)
        return;
    // Off: the label tells whether the current marriage has connected persons.
    bool any = false;
    try {
        any = familydb::connections::HasMarriageConnections(db_, currentMarriageEN());
    } catch (const db::DbError&) {
    }
    QPalette p = form_.Label31->palette();
    p.setColor(QPalette::WindowText, any ? QColor(217, 255, 222) : QColor(192, 192, 192));
    form_.Label31->setPalette(p);
    form_.Label31->setProperty("marriageConnections", any);
}

void GridArea::VerbEhePerson1Click() {
    QAction* item = form_.menuItem(QStringLiteral("VerbEhePerson1"));
    marriageView_ = item ? item->isChecked() : !marriageView_;
    if (!marriageView_) {
        markMarriageLabel();
        if (TFAnzVbP* w = programWindows().FAnzVbP)
            w->close();
        return;
    }
    // One connection display at a time.
    personView_ = false;
    if (QAction* p = form_.menuItem(QStringLiteral("VerbPersonPerson1")))
        p->setChecked(false);
    if (form_.Label30) {
        QFont font = form_.Label30->font();
        font.setItalic(false);
        form_.Label30->setFont(font);
    }
    markMarriageLabel();
    if (!external_ && CurrentGrid.table != tables::Ehen) {
        forward_ = backward_ = false;
        ShowMarriageGrid();
        form_.DisplayPerson();
    }
    setSelectorChecks();
    showMarriageConnections();
}

// ------------------------------------------------------------------------------ colouring

void GridArea::MarkRowsWithDescendants() {
    DescendantMarks.clear();
    db::Table* t = shownTable();
    ui::TableModel* m = DBGrid1->tableModel();
    if (external_ || !t || !t->isActive() || m->rowCount() == 0) {
        DBGrid1->viewport()->update();
        return;
    }
    const auto cell = [m](int row, int column) { return m->index(row, column).data().toString(); };
    if (t == db_.ETab) {
        const int en = m->columnOfField(f::EN), pnm = m->columnOfField(f::PNM), pnf = m->columnOfField(f::PNF),
                  v = m->columnOfField(f::V);
        if (en >= 0 && pnm >= 0 && pnf >= 0 && v >= 0) {
            QList<familydb::MarriageRow> rows;
            for (int r = 0; r < m->rowCount(); ++r)
                rows.append({cell(r, en).toInt(), cell(r, pnm).toInt(), cell(r, pnf).toInt(), cell(r, v)});
            DescendantMarks = familydb::MarriageDescendantMarks(db_, rows);
        }
    } else if (t == db_.CTab) {
        const int pn = m->columnOfField(f::PN);
        if (pn >= 0) {
            QList<int> children;
            for (int r = 0; r < m->rowCount(); ++r)
                children << cell(r, pn).toInt();
            DescendantMarks = familydb::ChildDescendantMarks(db_, children);
        }
    }
    DBGrid1->viewport()->update();
}

QColor GridArea::RowColour(int row) const {
    db::Table* t = shownTable();
    if (external_ || !t || (t != db_.ETab && t != db_.CTab))
        return kPlain;
    ui::TableModel* m = DBGrid1->tableModel();
    const int column = m->columnOfField(t == db_.ETab ? f::EN : f::PN);
    if (column < 0)
        return kPlain;
    switch (familydb::DescendantMarkKind(DescendantMarks, m->index(row, column).data().toString().trimmed())) {
    case 1: return kWithDescendants;
    case 2: return kMarriedOnly;
    default: return kPlain;
    }
}

// ------------------------------------------------------------------------------ the main window's items

void TFormA::VerbEhePerson1Click() {
    if (Grid)
        Grid->VerbEhePerson1Click();
}

// ---------------------------------------------------------------- edit items of the popup

QLineEdit* GridArea::inPlaceEditor() const {
    for (QLineEdit* e : DBGrid1->viewport()->findChildren<QLineEdit*>())
        if (e->isVisibleTo(DBGrid1))
            return e;
    for (QLineEdit* e : DBGrid1->findChildren<QLineEdit*>())
        if (e->isVisibleTo(DBGrid1) && e->parentWidget() != DBGrid1->horizontalHeader())
            return e;
    return nullptr;
}

bool GridArea::Popup5ItemEnabled(int tag, QLineEdit* editor) const {
    if (!editor)
        return false;
    switch (tag) {
    case 1:
    case 4: return editor->hasSelectedText() && !editor->isReadOnly();
    case 2: return editor->hasSelectedText();
    case 3: return !editor->isReadOnly() && QGuiApplication::clipboard() && !QGuiApplication::clipboard()->text().isEmpty();
    default: return !editor->text().isEmpty();
    }
}

void GridArea::Popup5Action(int tag) {
    QLineEdit* editor = inPlaceEditor();
    db::Table* t = shownTable();
    if (!editor)
        return;
    if ((tag == 1 || tag == 3 || tag == 4) && t && t->isActive() && t->state() == db::TableState::Browse) {
        if (t->readOnly())
            return;
        try {
            t->edit();
        } catch (const db::DbError& e) {
            ui::showDbError(e);
            return;
        }
    }
    switch (tag) {
    case 1: editor->cut(); break;
    case 2: editor->copy(); break;
    case 3: editor->paste(); break;
    case 4: editor->del(); break;
    case 5: editor->selectAll(); break;
    case 6:
        editor->selectAll();
        editor->copy();
        break;
    default: break;
    }
}
