#pragma once
// The message and question boxes of the widget interaction, built without being shown so
// that their look (icon, caption, German buttons, default and escape buttons) is one
// place to read and to check.

#include "platform/interaction/interaction.h"

#include <QMessageBox>
#include <memory>

namespace ui {

// The box of ShowMessageKind for kinds 0..4 (nullptr for any other kind: no box).
std::unique_ptr<QMessageBox> makeMessageBox(int kind, const QString& text, const QString& caption,
                                            QWidget* parent = nullptr);

enum class QuestionButtons { YesNo, OkCancel, YesNoCancel };

// A question box; the first button is the default, the last one answers Escape.
std::unique_ptr<QMessageBox> makeQuestionBox(QuestionButtons buttons, QuestionKind kind,
                                             const QString& text, const QString& caption,
                                             QWidget* parent = nullptr);

// The answer a question box was closed with (the escape answer when closed otherwise).
Answer answerOfQuestionBox(const QMessageBox& box);

}  // namespace ui
