/*
 * Gives the scripted user its view of real widgets through two function pointers, one that
 * describes a dialog and one that sets its result. The installer hands both over with
 * setDialogSupport and has to run before a dialog is to be described. The description fills an
 * InteractionCall with the title, the object name and the texts gathered from the dialog's child
 * controls.
 */
#include "support/dialogsupport.h"

#include "support/scriptedinteraction.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace testsupport {

QStringList visibleTexts(const QWidget& dialog) {
    QStringList texts;
    // The search goes through all levels, so controls inside group boxes and tabs are found too.
    const QList<QWidget*> children = dialog.findChildren<QWidget*>();
    for (const QWidget* w : children) {
        // The dialog is not shown: ask whether the control would be visible if it were.
        if (!w->isVisibleTo(&dialog))
            continue;
        QString text;
        // Tells a control without readable text from one whose text is empty: an empty line edit
        // still adds an empty entry, a plain container adds none.
        bool has = true;
        if (auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // The line edit inside an editable combo box is read through the combo box.
            if (qobject_cast<const QComboBox*>(w->parentWidget()))
                has = false;
            else
                text = edit->text();
        } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            text = plain->toPlainText();
        else if (auto* rich = qobject_cast<const QTextEdit*>(w))
            text = rich->toPlainText();
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            text = combo->currentText();
        else if (auto* group = qobject_cast<const QGroupBox*>(w))
            text = group->title();
        else if (auto* list = qobject_cast<const QListWidget*>(w)) {
            // A list counts as one entry with its items on separate lines: A and B give "A\nB".
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
            text = items.join(QLatin1Char('\n'));
        } else
            has = false;
        if (has)
            texts.append(text);
    }
    return texts;
}

namespace {

void describeDialog(QDialog& dialog, InteractionCall& call) {
    call.text = dialog.windowTitle();
    call.caption = dialog.windowTitle();
    call.dialogName = dialog.objectName();
    call.dialogTexts = visibleTexts(dialog);
}

// QDialog::setResult only stores the code. It neither closes the dialog nor emits accepted or
// rejected.
void setDialogResult(QDialog& dialog, int result) { dialog.setResult(result); }

}  // namespace

void installWidgetDialogSupport() {
    DialogSupport support;
    support.describe = &describeDialog;
    support.setResult = &setDialogResult;
    setDialogSupport(support);
}

}  // namespace testsupport
