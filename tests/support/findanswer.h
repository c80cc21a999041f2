#pragma once
// Answers the find dialog of "Suchen" and of the filters of the table windows: the text
// and the choice "Groß-/Kleinschreibung beachten" the user enters, then OK.

#include "support/scriptedinteraction.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

namespace testsupport {

inline void answerFind(ScriptedInteraction& user, const QString& text, bool matchCase = false) {
    user.answerDialog(QDialog::Accepted, [text, matchCase](QDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("FindText")))
            edit->setText(text);
        if (auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("MatchCase")))
            box->setChecked(matchCase);
    });
}

}  // namespace testsupport
