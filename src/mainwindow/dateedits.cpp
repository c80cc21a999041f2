#include "mainwindow/dateedits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

namespace dateedits {

namespace {

const char* const kCombo = "vlnQualifierCombo";
const char* const kField = "vlnQualifierField";
// The qualifier the edit's words were written for.
const char* const kShown = "vlnShownQualifier";

}  // namespace

void attach(QLineEdit* edit, QComboBox* combo, const QString& qualifierField) {
    if (!edit)
        return;
    edit->setProperty(kField, qualifierField);
    edit->setProperty(kCombo, QVariant::fromValue<QObject*>(combo));
    if (!combo)
        return;
    QPointer<QLineEdit> target = edit;
    QObject::connect(combo, &QComboBox::currentTextChanged, edit, [target, combo] {
        if (!target || !combo->isEnabled())
            return;
        // The date stays; the words in the edit follow the chosen qualifier.
        const dateentry::TypedDate d = dateentry::ReadTypedDate(target->text(), target->property(kShown).toString());
        if (d.ok)
            show(target, d.display, combo->currentText().left(1));
        else
            target->setProperty(kShown, combo->currentText().left(1));
    });
}

QString qualifierField(const QLineEdit* edit) { return edit ? edit->property(kField).toString() : QString(); }

QComboBox* qualifierCombo(const QLineEdit* edit) {
    return edit ? qobject_cast<QComboBox*>(edit->property(kCombo).value<QObject*>()) : nullptr;
}

void show(QLineEdit* edit, const QString& display, const QString& qualifier) {
    if (!edit)
        return;
    // Set only what changes: every display shows every date again.
    if (edit->property(kShown).toString() != qualifier)
        edit->setProperty(kShown, qualifier);
    const QString text = dateentry::DateEditText(display, qualifier);
    if (edit->text() != text || edit->isModified()) {
        const int caret = edit->cursorPosition();
        edit->setText(text);
        edit->setCursorPosition(qMin(caret, int(edit->text().size())));
    }
    if (QComboBox* combo = qualifierCombo(edit)) {
        const QSignalBlocker block(combo);
        combo->setCurrentText(qualifier);
    }
}

dateentry::TypedDate read(const QLineEdit* edit) {
    if (!edit)
        return {};
    QString current = edit->property(kShown).toString();
    if (const QComboBox* combo = qualifierCombo(edit))
        current = combo->currentText().left(1);
    // The combo's choice counts only where the edit has no words of its own for it: a date
    // typed "um 1850" is "u" whatever the combo showed before.
    return dateentry::ReadTypedDate(edit->text(), current);
}

int CalendarTop(int editTop, int godparentsTop, int calendarHeight) {
    return editTop < godparentsTop ? editTop + 64 : editTop + 38 - calendarHeight;
}

}  // namespace dateedits
