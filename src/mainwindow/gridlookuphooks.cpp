#include "mainwindow/gridlookuphooks.h"

#include "common/memomarkup.h"
#include "common/memotools.h"
#include "common/namekeys.h"
#include "commonwin/kalend.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lookup/reportlookup.h"
#include "lookup/tfnach.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/sourcedoclink.h"
#include "mainwindow/tforma.h"
#include "places/placelookup.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "settings/optionids.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

namespace f = familydb::fields;

class GridLookupKeys : public QObject {
public:
    GridLookupKeys(TFormA& main, GridArea& grid, TFNach& nach)
        : QObject(&main), main_(main), grid_(grid), gridObject_(grid.DBGrid1), viewport_(grid.DBGrid1->viewport()),
          nach_(&nach) {
        grid_.DBGrid1->installEventFilter(this);
        grid_.DBGrid1->viewport()->installEventFilter(this);
        nach.GridTargetWriter = [this](const QString& field, const QString& text) { return writeCell(field, text); };
    }

    // The field of the grid's selected column ("" when none).
    QString selectedField() const {
        const ui::TableModel* model = grid_.DBGrid1->tableModel();
        const int column = grid_.DBGrid1->currentIndex().column();
        const QList<ui::GridColumn> columns = model->columns();
        return column >= 0 && column < columns.size() ? columns[column].fieldName : QString();
    }

    // Writes a chosen value into the selected row's cell of the field, through the grid's
    // own model (which puts the table into edit state and posts as typing would).
    bool writeCell(const QString& field, const QString& text) {
        ui::TableModel* model = grid_.DBGrid1->tableModel();
        const int column = model->columnOfField(field);
        if (column < 0 || model->currentRow() < 0)
            return false;
        const QModelIndex cell = model->index(model->currentRow(), column);
        if (!(model->flags(cell) & Qt::ItemIsEditable) || !model->setData(cell, text, Qt::EditRole))
            return false;
        // An editor still open on the cell would hand its old text over when it closes.
        if (asking_ && asking_->property("vlnCellField").toString() == field)
            asking_->setText(text);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The grid and its viewport are known by address: while the window is being destroyed
        // their events (and those of the cell editor) still come here, when the grid is no
        // grid any more.
        if (!gridObject_)
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::ChildPolished && type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::Hide)
            return false;
        if (watched == viewport_) {
            // The cell editor the grid makes is a child of its viewport; it keeps the field
            // and row it was opened on.
            if (event->type() == QEvent::ChildPolished)
                if (auto* edit = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child());
                    edit && !edit->property("vlnCellField").isValid()) {
                    edit->setProperty("vlnCellField", selectedField());
                    edit->setProperty("vlnCellRow", grid_.DBGrid1->tableModel()->currentRow());
                    edit->setProperty("vlnCellOriginal", edit->text());
                    edit->installEventFilter(this);
                }
            return false;
        }
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && !edit->property("vlnCellField").isValid())
            edit = nullptr;
        if (!edit && watched != gridObject_)
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
            f12(edit);
            return true;
        }
        if (event->type() == QEvent::KeyRelease && edit)
            keyUp(*edit, static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::Hide && edit)
            editorClosed(*edit);
        return false;
    }

private:
    bool nachOption() const { return main_.database().options().checked(lookup::options::mNach); }

    // The text and caret F12 works on: the editor's, or the cell's value with the caret at
    // its end when no editor is open.
    void f12(QLineEdit* edit) {
        const QString field = edit ? edit->property("vlnCellField").toString() : selectedField();
        if (field.isEmpty() || !nach_)
            return;
        const QString text = edit ? edit->text() : cellText(field);
        const int caret = edit ? edit->cursorPosition() : int(text.size());
        if (edit)
            edit->setProperty("vlnLookupAsked", true);  // its hand-over is no "leaving"
        asking_ = edit;
        nach_->LookupTargetEdit = nullptr;
        nach_->LookupTargetField = field;
        nach_->LookupTargetCaret = caret;
        if (field == f::Ort) {
            lookUpPlace(text, true);
        } else if (field == f::Lebensph || field == f::Art) {
            nach_->OpenLookupForField(text, true);
        } else if (field == f::VonDatum || field == f::BisDatum || field == f::Datum || field == f::Datum2) {
            showCalendar(text);
        } else if (field == f::Text) {
            if (edit)
                sourcedoclink::showEntryAtCaret(edit);
        } else if (field == f::D) {
            TFormA::OpenFileExternally(Program().ProgramDir + QStringLiteral("AF_Daten/DatumUnscharf.txt"));
        } else if (field == f::MarriageKind) {
            TFormA::OpenFileExternally(Program().ProgramDir + QStringLiteral("AF_Daten/EhenArten.txt"));
        }
    }

    QString cellText(const QString& field) const {
        db::Table* t = grid_.shownTable();
        return t && t->isActive() && !t->isEmpty() && t->hasField(field) ? t->fieldByName(field).asString() : QString();
    }

    bool gridWritable() const {
        db::Table* t = grid_.shownTable();
        return t && t->isActive() && !t->readOnly();
    }

    void lookUpPlace(const QString& text, bool explicitLookup) {
        TFOrt* fort = programWindows().FOrt;
        if (!fort)
            return;
        fort->setDatabase(&main_.database());
        fort->setLookupTarget(text, [this](const QString& place) { return writeCell(f::Ort, place); });
        fort->LookUpPlace(text, explicitLookup, grid_.DBGrid1);
    }

    void showCalendar(const QString& text) {
        TKalend& k = OpenKalend();
        const QPoint at = grid_.DBGrid1->mapTo(&main_, QPoint(0, 0));
        k.move(main_.geometry().topLeft() + QPoint(at.x(), std::max(0, at.y() - k.height() + 38)));
        if (k.ShowForDate(text)) {
            k.show();
            k.raise();
        } else {
            k.close();
        }
    }

    // A cell editor closes. When its text went into the cell and changed it (not given up
    // with Esc) and the grid still stands on its row, leaving the cell looks the value up.
    // An editor whose F12 opened a look-up hands its text over as the look-up window takes
    // the focus: that is no leaving.
    void editorClosed(QLineEdit& edit) {
        if (edit.property("vlnLookupAsked").toBool() ||
            edit.property("vlnCellRow").toInt() != grid_.DBGrid1->tableModel()->currentRow())
            return;
        const QString field = edit.property("vlnCellField").toString();
        const QString stored = cellText(field);
        if (field.isEmpty() || stored != edit.text() || stored == edit.property("vlnCellOriginal").toString())
            return;
        cellLeft(field, edit.text());
    }

    // Leaving a cell that was typed in: its value is looked up (with look-ups on input).
    void cellLeft(const QString& field, const QString& text) {
        if (!nach_ || !nachOption() || !gridWritable())
            return;
        if (field == f::Ort) {
            lookUpPlace(text, false);
        } else if (field == f::Lebensph || field == f::Art || field == f::MarriageKind) {
            nach_->LookupTargetEdit = nullptr;
            nach_->LookupTargetField = field;
            nach_->LookupTargetCaret = int(text.size());
            nach_->OpenLookupForField(text, false);
        }
    }

    // Key up in a cell editor: the word before the caret is completed from the field's table.
    void keyUp(QLineEdit& edit, int key) {
        const familydb::OptionSource& options = main_.database().options();
        if (memotools::IsCompletionStopKey(key, true) || !gridWritable() || !nach_ || !nachOption() ||
            !options.checked(lookup::options::mEing))
            return;
        const QString field = edit.property("vlnCellField").toString();
        if (field == f::Ort) {
            completePlace(edit);
        } else if (field == f::Lebensph && options.checked(settings::options::mEingLP)) {
            nach_->CompleteFromLookup(&edit, familydb::tables::Berufe,
                                      HasAndList(edit.text()) ? QStringLiteral(" ,") : QStringLiteral(","));
        } else if (field == f::Art) {
            nach_->CompleteFromLookup(&edit, familydb::tables::Abkuerz, QString());
        }
    }

    void completePlace(QLineEdit& edit) {
        TFOrt* fort = programWindows().FOrt;
        if (!fort || !fort->OrtTab)
            return;
        try {
            if (!fort->OrtTab->isActive())
                fort->OrtTab->open();
            QString completed;
            const int caret = edit.cursorPosition();
            if (places::CompletePlaceText(*fort->OrtTab, edit.text(), caret, false, completed) &&
                completed != edit.text()) {
                edit.setText(completed);
                edit.setCursorPosition(caret);
            }
        } catch (const db::DbError&) {
            // Without the places table nothing is completed; the look-up on leaving reports it.
        }
    }

    TFormA& main_;
    GridArea& grid_;
    QPointer<QObject> gridObject_, viewport_;
    QPointer<TFNach> nach_;
    QPointer<QLineEdit> asking_;  // the cell editor whose F12 opened the last look-up
};

}  // namespace

QObject* installGridLookupHooks(TFormA& main, GridArea& grid, TFNach& lookupWindow) {
    auto* keys = new GridLookupKeys(main, grid, lookupWindow);
    keys->setObjectName(QStringLiteral("GridLookupKeys"));
    return keys;
}
