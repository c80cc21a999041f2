/*
 * Widgets that show a field of the current record and write the user's input back through their
 * FieldDataLink. Loading runs from the link's onDataChange to load(), which sets the widget under
 * a loading flag so that it is not taken for input. Input runs the other way: beginInput() must
 * first bring the table into edit state, then the widget changes, then link_.write() stores the
 * value. Refused input beeps, and a failed write brings back the record's value. Text fields in
 * the edit and combo box are written at each keystroke, other types when the input is finished.
 */
#include "platform/ui/dbcontrols.h"

#include "platform/interaction/interaction.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace ui {

namespace {

// False also for a link that is not bound, since fieldDef() then fails.
bool isTextField(const FieldDataLink& link) {
    db::FieldDef def;
    return link.fieldDef(def) && db::isTextType(def.type);
}

// The maximum input length of a field: its size for Alpha fields, no limit otherwise.
int maxLengthFor(const FieldDataLink& link) {
    db::FieldDef def;
    // An Alpha field of size 20 gives 20. A size of 0 or less would block all typing, so it counts
    // as no limit.
    if (link.fieldDef(def) && def.type == db::FieldType::Alpha && def.size > 0)
        return def.size;
    return 32767;  // QLineEdit's own default
}

// Starts editing for input; refused input beeps, as a locked field does.
bool beginInput(FieldDataLink& link) {
    // edit() refuses for a read-only link or table, a missing field, auto-edit switched off or an
    // error of the table; all of these end in the same beep.
    if (link.editing() || link.edit())
        return true;
    interaction().beep();
    return false;
}

}  // namespace

// Decides before the widget sees the key whether it would alter the text, because the table must
// be in edit state by then. Arrow keys and Ctrl+C answer false.
bool isTextChangingKey(const QKeyEvent& e) {
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Paste,          QKeySequence::Cut,
        QKeySequence::Undo,           QKeySequence::Redo,
        QKeySequence::Delete,         QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine, QKeySequence::Backspace,
    };
    for (QKeySequence::StandardKey k : editing)
        if (e.matches(k))
            return true;
    // Covers combinations that are no standard shortcut. Backspace has to be found by its key,
    // since the text it carries is a control character and fails the isPrint() test below.
    if (e.key() == Qt::Key_Backspace || e.key() == Qt::Key_Delete)
        return true;
    const Qt::KeyboardModifiers mods = e.modifiers();
    // Ctrl shortcuts type nothing; Ctrl+Alt is AltGr on some keyboards and does.
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier))
        return false;
    // Return carries a carriage return, which is not printable, so it answers false here; DBMemo
    // tests for it separately.
    const QString text = e.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// ------------------------------------------------------------------------------------ DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.onDataChange = [this] { load(); };
    link_.onEditingChange = [this] { editingChange(); };
    link_.onUpdateData = [this] { updateRecord(); };
    // textEdited comes only from the user's input and not from setText(), unlike the textChanged
    // signal that DBMemo has to use.
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
    connect(this, &QLineEdit::editingFinished, this, &DBEdit::updateRecord);
    // Locks the field from the start, because an unbound link is never editing.
    editingChange();
}

void DBEdit::load() {
    loading_ = true;
    // Must come before setText(), which cuts to the length in force: after a change from a field
    // of size 10 to one of size 40, a value of 25 characters would lose 15.
    setMaxLength(maxLengthFor(link_));
    const QString value = link_.displayText();
    // An unchanged text is left alone, since setText() would move the caret and clear the undo
    // history.
    if (text() != value) {
        setText(value);
        // A field the user is not in shows the start of a long value, not its end.
        if (!hasFocus())
            setCursorPosition(0);
    }
    // A reload discards input not yet written. A number still being typed is lost unless
    // updateRecord() ran before the reload.
    pending_ = false;
    loading_ = false;
}

void DBEdit::editingChange() { setReadOnly(!link_.editing()); }

void DBEdit::userEdited() {
    if (loading_)
        return;
    // Text changed while the link may not write is taken back.
    if (!link_.editing()) {
        load();
        return;
    }
    // Text fields take every keystroke; a number or date is written when the input is done,
    // so that half-typed values are not rejected.
    if (isTextField(link_)) {
        // Typing "abc" writes "a", "ab" and "abc". The link ignores the field notices of its own
        // writes, so the caret stays in place between them.
        const QString value = text();
        link_.write([&](const db::Field& f) { f.setAsString(value); });
    } else {
        pending_ = true;
    }
}

// Called by editingFinished and by the data source's updateRecord(). Whichever comes first writes;
// the other finds pending_ cleared and does nothing.
void DBEdit::updateRecord() {
    if (!pending_ || !link_.editing())
        return;
    // Cleared before the write, because an error box opened by it can take the focus and fire
    // editingFinished again, which would write the same value twice.
    pending_ = false;
    const QString value = text();
    link_.write([&](const db::Field& f) { f.setAsString(value); });
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    // The first Escape takes back unwritten input and stops here. With nothing to take back the
    // key goes on to QLineEdit. In a text field that is the usual case, since each keystroke is
    // already in the record.
    if (event->key() == Qt::Key_Escape && link_.editing() && (pending_ || text() != link_.displayText())) {
        load();
        selectAll();
        event->accept();
        return;
    }
    if (isTextChangingKey(*event) && !link_.editing()) {
        if (!beginInput(link_)) {
            // Accepting the refused key keeps it from travelling on to the parent widget.
            event->accept();
            return;
        }
        // Unlocks the field before the key is handed on. The state signal does this as well, but
        // it is not sent while the table's controls are disabled.
        editingChange();
    }
    QLineEdit::keyPressEvent(event);
}

// ------------------------------------------------------------------------------------ DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // No onUpdateData is set: each change is written at once, so there is never input waiting.
    link_.onDataChange = [this] { load(); };
    link_.onEditingChange = [this] { editingChange(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { userEdited(); });
    editingChange();
}

void DBMemo::load() {
    const QString value = link_.displayText();
    // Setting the same text again would throw the caret back to the start and clear the undo
    // history.
    if (toPlainText() == value)
        return;
    // textChanged fires for setPlainText() too; without the flag, loading a record would count as
    // typing and write the value back.
    loading_ = true;
    setPlainText(value);
    loading_ = false;
}

void DBMemo::editingChange() {
    const bool locked = !link_.editing();
    // setReadOnly() sets the interaction flags itself: unlocking restores full editing, and
    // locking would overwrite flags set earlier. So the flags below must follow it.
    setReadOnly(locked);
    // A locked memo can still be read with the keyboard (the caret moves, text is selected).
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void DBMemo::userEdited() {
    if (loading_)
        return;
    if (!link_.editing()) {
        load();
        return;
    }
    const QString value = toPlainText();
    link_.write([&](const db::Field& f) { f.setAsString(value); });
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((newLine || isTextChangingKey(*event)) && !link_.editing()) {
        if (!beginInput(link_)) {
            event->accept();
            return;
        }
        editingChange();
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Pasted and dropped content arrives here however it was started. After a paste by key the table
// is already editing and beginInput() returns at once.
void DBMemo::insertFromMimeData(const QMimeData* source) {
    if (!beginInput(link_))
        return;
    editingChange();
    QPlainTextEdit::insertFromMimeData(source);
}

// -------------------------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Otherwise Enter would add the typed text to the list of choices.
    setInsertPolicy(QComboBox::NoInsert);
    link_.onDataChange = [this] { load(); };
    link_.onEditingChange = [this] { editingChange(); };
    // Text fields are left out because userTyped() has stored each keystroke. There is no pending
    // flag here: for other types the current text is written whenever the input is finished, even
    // if it is unchanged.
    link_.onUpdateData = [this] {
        if (isEditable() && !isTextField(link_)) {
            const QString value = currentText();
            link_.write([&](const db::Field& f) { f.setAsString(value); });
        }
    };
    // activated reports only the user's choices, while currentIndexChanged would also fire for
    // those made by load().
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &DBComboBox::userChose);
    attachLineEdit();
    editingChange();
}

// The inner line edit exists only while the box is editable, and a new one is made when that is
// switched on again. load() and editingChange() therefore call this each time; the property keeps
// the same line edit from being connected twice.
void DBComboBox::attachLineEdit() {
    QLineEdit* edit = lineEdit();
    if (!edit || edit->property("vlnDbAttached").toBool())
        return;
    edit->setProperty("vlnDbAttached", true);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &DBComboBox::userTyped);
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (link_.onUpdateData && link_.editing())
            link_.onUpdateData();
    });
}

void DBComboBox::setItems(const QStringList& list) {
    loading_ = true;
    clear();
    addItems(list);
    loading_ = false;
    // Filling an empty list selects its first item, so the record's value has to be put back.
    load();
}

QStringList DBComboBox::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out.append(itemText(i));
    return out;
}

void DBComboBox::load() {
    attachLineEdit();
    loading_ = true;
    const QString value = link_.displayText();
    if (QLineEdit* edit = lineEdit())
        edit->setMaxLength(maxLengthFor(link_));
    const int i = findText(value, Qt::MatchExactly);
    if (isEditable()) {
        // With the items "A" and "B", the value "C" gives index -1: setCurrentIndex(-1) empties
        // the edit and setEditText() then shows "C". The reverse order would wipe the text. If
        // text and index already fit, nothing is touched and the caret stays.
        if (currentText() != value || currentIndex() != i) {
            setCurrentIndex(i);
            if (i < 0)
                setEditText(value);
        }
    } else {
        // A list without typing cannot show a foreign value, so it shows no selection then.
        setCurrentIndex(i);
    }
    loading_ = false;
}

void DBComboBox::editingChange() {
    attachLineEdit();
    if (QLineEdit* edit = lineEdit())
        edit->setReadOnly(!link_.editing());
}

bool DBComboBox::beginInput() {
    if (link_.editing())
        return true;
    // The qualified name is needed because this method hides the free function.
    if (!ui::beginInput(link_))
        return false;
    editingChange();
    return true;
}

void DBComboBox::userTyped(const QString& text) {
    if (loading_)
        return;
    if (!link_.editing()) {
        load();
        return;
    }
    // Other types stay in the line edit until editingFinished, so that half-typed numbers are not
    // rejected.
    if (isTextField(link_))
        link_.write([&](const db::Field& f) { f.setAsString(text); });
}

void DBComboBox::userChose(int index) {
    if (loading_)
        return;
    if (!beginInput()) {
        load();  // the list moved, the record did not: show the record's value again
        return;
    }
    // Read by index and not from the current item, because beginInput() can set off a reload that
    // moves the current item back to the record's value.
    const QString value = index >= 0 ? itemText(index) : currentText();
    link_.write([&](const db::Field& f) { f.setAsString(value); });
}

// Key presses sent to the inner line edit pass here before it handles them; answering true
// swallows the key.
bool DBComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && link_.editing() && currentText() != link_.displayText()) {
            load();
            return true;
        }
        if (isTextChangingKey(*key) && !beginInput())
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void DBComboBox::keyPressEvent(QKeyEvent* event) {
    static const int choosing[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                   Qt::Key_Home, Qt::Key_End};
    bool changes = isTextChangingKey(*event);
    // These keys move the selection, so the table must be editable first. With Alt they are left
    // out, since Alt+Down only opens the list.
    for (int k : choosing)
        if (event->key() == k && !(event->modifiers() & Qt::AltModifier))
            changes = true;
    if (changes && !beginInput()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent* event) {
    // The wheel over a combo box the user is not working in scrolls the window instead of
    // changing the record.
    if (!hasFocus()) {
        // An ignored wheel event goes on to the parent widget, which can then scroll.
        event->ignore();
        return;
    }
    if (!beginInput()) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

// -------------------------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {
    // No onEditingChange is set: the box is never locked, and nextCheckState() refuses the click
    // instead.
    link_.onDataChange = [this] { load(); };
}

void DBCheckBox::setValueChecked(const QString& v) {
    valueChecked_ = v;
    load();
}

void DBCheckBox::setValueUnchecked(const QString& v) {
    valueUnchecked_ = v;
    load();
}

// A Logical field is checked only when it is true, so null shows as unchecked. Other types are
// compared, ignoring case, with each entry of the semicolon list: with "Ja;J" a stored "j" is
// checked and "Nein" is not.
void DBCheckBox::load() {
    bool checked = false;
    const db::Field f = link_.field();
    if (f.isValid() && link_.hasRecord()) {
        if (f.dataType() == db::FieldType::Logical) {
            checked = !f.isNull() && f.asBoolean();
        } else {
            const QString value = f.asString();
            for (const QString& v : valueChecked_.split(QLatin1Char(';')))
                if (value.compare(v, Qt::CaseInsensitive) == 0)
                    checked = true;
        }
    }
    loading_ = true;
    setChecked(checked);
    loading_ = false;
}

// Qt calls this for the user's clicks and the space key but not for setChecked(), so load() never
// writes. Editing begins before the toggle, because the reload it sets off would otherwise undo
// the new state.
void DBCheckBox::nextCheckState() {
    if (!ui::beginInput(link_))
        return;
    QCheckBox::nextCheckState();
    const bool checked = isChecked();
    // The first entry of the list is the one stored: "Ja;J" writes "Ja".
    const bool written = link_.write([&](const db::Field& f) {
        if (f.dataType() == db::FieldType::Logical)
            f.setAsBoolean(checked);
        else
            f.setAsString((checked ? valueChecked_ : valueUnchecked_).section(QLatin1Char(';'), 0, 0));
    });
    // write() reloads by itself only after an error of the setter. If it refused because editing
    // had ended, the toggle must be taken back here.
    if (!written)
        load();
}

// ------------------------------------------------------------------------------------ DBText

DBText::DBText(QWidget* parent) : QLabel(parent) {
    // Display only: without the other callbacks the label follows the record and never writes.
    link_.onDataChange = [this] { setText(link_.displayText()); };
}

}  // namespace ui
