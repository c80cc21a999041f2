// The memos of the main window: the person's notes on the person page (DBMemo1) and the
// grid memo (DBMemo2). Both share the memo popup, accept source references dragged from the
// sources field, and open what the caret stands on with F12; an editing key in the person
// memo unlocks the person as the page's fields do. "Notizen" beside each shows the memo in
// the enlarged memo editor; "Bild" below the media preview shows the picture in the
// program's own picture viewer.

#include "familydb/fields.h"
#include "lookup/tfphras.h"
#include "mainwindow/editing.h"
#include "mainwindow/personmemo.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/mediaview.h"
#include "mainwindow/memoeditor.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "reports/output/tfdoc.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace f = familydb::fields;

namespace {

// A null or closed table counts as not being edited, so callers may pass a table without testing
// it first.
bool editing(const db::Table* t) {
    return t && t->isActive() && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert);
}

// One event filter serves both memos. It is a child of the main window, so it lives no longer than
// the window its reference points to.
class MemoKeys : public QObject {
public:
    explicit MemoKeys(TFormA& main) : QObject(&main), m_(main) { setObjectName(QStringLiteral("MemoKeys")); }

    void watch(QPlainTextEdit* memo) {
        if (!memo)
            return;
        // Key and focus events reach the text edit itself while mouse events go to its viewport,
        // so the filter has to sit on both.
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        m_.AcceptSourceReferenceDrops(memo);
    }

protected:
    // Returning true swallows the event; false lets the memo handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // A double click shows the memo enlarged, as its "Notizen" button does.
            if (watched == m_.DBMemo1->viewport()) {
                m_.PersMemoBtnClick();
                return true;
            }
            // This takes the path of the grid's button, so with Tag 1 a double click opens the
            // preview's picture instead of the memo.
            if (m_.Grid && watched == m_.Grid->DBMemo2->viewport()) {
                m_.MemoBtnClick();
                return true;
            }
            return false;
        }
        // A viewport is no QPlainTextEdit, so its remaining events leave here and the code below
        // sees the memos alone.
        auto* memo = qobject_cast<QPlainTextEdit*>(watched);
        if (!memo)
            return false;
        if (event->type() == QEvent::FocusIn) {
            m_.MemoEnter(memo);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool personMemo = memo == m_.DBMemo1;
        if (key->key() == Qt::Key_F12) {
            // With Shift or Alt the key is used up even when there is no phrase window, so it
            // never falls through to the source look-up.
            if (key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier)) {
                if (TFPhras* phrases = programWindows().FPhras)
                    phrases->CompletePhrase(memo, true);
                return true;
            }
            // The first look-up that succeeds ends the search: the source at the caret (person
            // memo only), then the document window, and last the file at the caret. F12 is
            // swallowed whatever the result.
            if (personMemo && m_.OpenSourceAtCursor(memo))
                return true;
            TFDOC* doc = programWindows().FDOC;
            if (!(doc && doc->LookUpSourceAtCaret(memo)))
                m_.OpenFileAtCursor(memo);
            return true;
        }
        if (!personMemo) {
            // Esc drops the grid memo's edit, as in the grid.
            auto* bound = qobject_cast<ui::DBMemo*>(memo);
            // Esc is taken only while the memo's table is in Edit or Insert; otherwise the key
            // goes on to the memo.
            if (key->key() == Qt::Key_Escape && bound && bound->dataSource() && bound->dataSource()->table() &&
                editing(bound->dataSource()->table())) {
                bound->dataSource()->table()->cancel();
                return true;
            }
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Escape:
            // Esc is swallowed in the person memo even when no edit is running.
            if (editing(m_.ATab))
                CancelPersonEdit(m_);
            return true;
        case Qt::Key_ScrollLock: StartPersonEdit(m_); return true;
        default: break;
        }
        const bool newLine = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The first changing key unlocks the person and is not lost: when the unlock succeeds the
        // filter returns false and the same key goes on into the memo. When it is refused the key
        // is swallowed, so the text stays unchanged. Once the table is in Edit or Insert, keys
        // pass without asking again.
        if ((newLine || ui::isTextChangingKey(*key)) && !editing(m_.ATab))
            return !UnlockPersonForInput(m_);
        return false;
    }

private:
    TFormA& m_;
};

// The row is read at the moment of the call: person 17 gives "Notizen zur Person 17: Meier, Hans".
// Without a row to name, question marks stand in.
QString personCaption(db::Table* a) {
    if (!a || !a->isActive() || a->isEmpty())
        return QStringLiteral("?????");
    return QStringLiteral("Notizen zur Person ") + a->fieldByName(f::PN).asString() + QStringLiteral(": ") +
           a->fieldByName(f::FName).asString().trimmed() + QStringLiteral(", ") +
           a->fieldByName(f::VName).asString().trimmed();
}

}  // namespace

// Call this once the memos exist: a grid that is still missing is skipped here and its memo gets
// no filter from this call.
void InstallMemoKeys(TFormA& main) {
    auto* keys = new MemoKeys(main);
    keys->watch(main.DBMemo1);
    if (main.Grid)
        keys->watch(main.Grid->DBMemo2);
}

void TFormA::PersMemoBtnClick() {
    if (!isDatabaseOpen() || !AhnSource)
        return;
    // Only a marriage edit with the grid memo bound to that same table blocks the person's notes.
    if (Grid && Grid->memoSource() && Grid->memoSource()->table() == ETab && editing(ETab)) {
        ui::interaction().showMessage(1, QStringLiteral("Tabelle \r\n") + ETab->tableName() +
                                             QStringLiteral("\r\nist noch in Bearbeitung,\r\nNotizenfeld kann nicht dargestellt werden!"));
        return;
    }
    db::Table* a = ATab;
    // The caption function holds the table, not a finished text, so each call names the person the
    // table stands on then.
    TFEheM* editor = ShowMemoEditor(AhnSource, [a] { return personCaption(a); });
    if (editor && editor->DBMemo1)
        editor->DBMemo1->moveCursor(QTextCursor::End);
}

void TFormA::MemoBtnClick() {
    if (!Grid || !isDatabaseOpen())
        return;
    // Tag 1 means the button acts for the media preview; an empty picture path then does nothing.
    if (Grid->MemoBtn->property("Tag").toInt() == 1) {
        const QString picture = Grid->Preview->picturePath();
        if (!picture.isEmpty())
            ShowSinglePicture(picture);
        return;
    }
    ui::DataSource* source = Grid->memoSource();
    if (!source)
        return;
    // An open person edit blocks the memo of another table, but not a grid memo that belongs to
    // the person table itself.
    if (editing(ATab) && source->table() != ATab) {
        ui::interaction().showMessage(1, QStringLiteral("Tabelle \r\n") + ATab->tableName() +
                                             QStringLiteral("\r\nist noch in Bearbeitung,\r\nMemofeld kann nicht dargestellt werden!"));
        return;
    }
    // The caption is copied, so later changes to the grid's caption do not reach this editor.
    const QString caption = Grid->GridMemoCaption;
    TFEheM* editor = ShowMemoEditor(source, [caption] { return caption; });
    if (editor && editor->DBMemo1)
        editor->DBMemo1->moveCursor(QTextCursor::End);
}
