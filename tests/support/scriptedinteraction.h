#pragma once
// A scripted user for tests: answers the program's questions from a queue, in order, and
// records everything the program told or asked. Program windows given to execDialog are
// recorded (name, title, the texts of their visible controls) and answered without an
// event loop (in test programs with windows: see dialogsupport.h). An unexpected question fails the test and is answered with No / Cancel /
// nothing, so a test never hangs on a dialog.
//
//   testsupport::ScriptedInteraction user;
//   testsupport::InteractionGuard guard(user);
//   user.answerYes().answerText("Meier").answerDialog(QDialog::Accepted);
//   ... code under test ...
//   EXPECT_EQ(user.messages(), QStringList{"Fertig"});

#include "platform/interaction/interaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace testsupport {

enum class CallKind {
    Message,      // showMessage
    YesNo,        // askYesNo
    OkCancel,     // askOkCancel
    YesNoCancel,  // askYesNoCancel
    Input,        // inputText
    OpenFile,     // chooseOpenFile
    OpenFiles,    // chooseOpenFiles
    SaveFile,     // chooseSaveFile
    Folder,       // chooseFolder
    Beep,         // beep
    Dialog        // execDialog
};

const char* callKindName(CallKind kind);

// One recorded call.
struct InteractionCall {
    CallKind kind = CallKind::Message;
    QString text;      // message, question or prompt text; dialog: its window title
    QString caption;   // caption / title of the box or file dialog; input: its caption
    int messageKind = -1;  // showMessage only
    ui::QuestionKind questionKind = ui::QuestionKind::Confirmation;  // questions only
    ui::FileChoice fileChoice;  // open/save file choices; folder: title and start folder
    QString inputValue;  // inputText: the value proposed by the program
    // execDialog: the dialog's object name and the texts of its visible controls (labels,
    // edits, memos, buttons, check boxes, combo boxes, group boxes, list items) in the order
    // they were created.
    QString dialogName;
    QStringList dialogTexts;
    QString answer;  // what the script answered, as text (for failure messages)
};

class ScriptedInteraction : public ui::Interaction {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;

    // ---- the script, consumed in order
    ScriptedInteraction& answer(bool yesOrOk);        // askYesNo / askOkCancel / askYesNoCancel
    ScriptedInteraction& answerYes() { return answer(true); }
    ScriptedInteraction& answerNo() { return answer(false); }
    ScriptedInteraction& answer(ui::Answer a);        // any question whose buttons include it
    ScriptedInteraction& answerText(const QString& text);  // inputText: OK with this text
    ScriptedInteraction& cancelInput();               // inputText: Cancel
    ScriptedInteraction& answerFile(const QString& path);   // chooseOpenFile / chooseSaveFile ("" = cancel)
    ScriptedInteraction& answerFiles(const QStringList& paths);  // chooseOpenFiles
    ScriptedInteraction& answerFolder(const QString& path);  // chooseFolder ("" = cancel)
    // execDialog: returns result; the action (if any) runs on the dialog first, as the user
    // would fill it in (e.g. set an edit's text) before closing it.
    ScriptedInteraction& answerDialog(int result, std::function<void(QDialog&)> action = {});

    int pendingAnswers() const { return script_.size(); }

    // ---- what happened
    const QList<InteractionCall>& calls() const { return calls_; }
    QList<InteractionCall> callsOf(CallKind kind) const;
    // Texts of showMessage calls, in order (optionally only of one message kind).
    QStringList messages(int messageKind = -1) const;
    // Texts of all questions (YesNo, OkCancel, YesNoCancel), in order.
    QStringList questions() const;
    int beeps() const { return callsOf(CallKind::Beep).size(); }
    void clearCalls() { calls_.clear(); }

    // ---- ui::Interaction
    void showMessage(int kind, const QString& text, const QString& caption) override;
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override;
    bool askOkCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override;
    ui::Answer askYesNoCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;
    QString chooseOpenFile(const ui::FileChoice& choice) override;
    QStringList chooseOpenFiles(const ui::FileChoice& choice) override;
    QString chooseSaveFile(const ui::FileChoice& choice) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void beep() override;
    int execDialog(QDialog& dialog) override;

private:
    enum class Slot { Bool, Answer, Text, CancelText, File, Files, Folder, Dialog };
    struct Scripted {
        Slot slot = Slot::Bool;
        bool flag = false;
        ui::Answer answer = ui::Answer::Cancel;
        QString text;
        QStringList files;
        int result = 0;
        std::function<void(QDialog&)> action;
    };

    // Takes the next answer when it fits the call (accepted slots); otherwise reports the
    // failure and returns false (the queue stays as it is).
    bool take(std::initializer_list<Slot> accepted, const InteractionCall& call, Scripted& out);
    static QString describe(const InteractionCall& call);
    static QString describe(const Scripted& s);

    QList<Scripted> script_;
    QList<InteractionCall> calls_;
};

// How execDialog reads and answers a window: its title, object name and visible texts go
// into the recorded call, and the window carries the result as after a real exec. Test
// programs with windows install the widget version at their start (dialogsupport.h); the
// core part links no widgets, and a window given to execDialog without it fails the test.
struct DialogSupport {
    void (*describe)(QDialog& dialog, InteractionCall& call) = nullptr;
    void (*setResult)(QDialog& dialog, int result) = nullptr;
};
void setDialogSupport(const DialogSupport& support);

// Installs a scripted interaction for the lifetime of the guard and restores the previous
// one afterwards. At the end, answers left in the script fail the test (a question the
// test expected was never asked) unless allowUnusedAnswers() was called.
class InteractionGuard {
public:
    explicit InteractionGuard(ScriptedInteraction& scripted);
    ~InteractionGuard();
    void allowUnusedAnswers() { allowUnused_ = true; }
    InteractionGuard(const InteractionGuard&) = delete;
    InteractionGuard& operator=(const InteractionGuard&) = delete;

private:
    ScriptedInteraction& scripted_;
    ui::Interaction* previous_;
    bool allowUnused_ = false;
};

}  // namespace testsupport
