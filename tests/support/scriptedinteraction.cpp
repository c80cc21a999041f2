/*
 * Stands in for a user: the answer methods queue entries, and the interaction methods consume them
 * in order and log what was asked. A question builds an InteractionCall, passes it to take() with
 * the kinds of entry it accepts, turns the entry into its return value and logs the call. Without
 * a fitting entry it adds a test failure and returns the negative result, so nothing blocks.
 * Messages and beeps are logged without using up an entry. Dialogs also need the function pointers
 * given to setDialogSupport, which all instances in the process share.
 */
#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {
// Both pointers are null until setDialogSupport runs, and execDialog fails the test while either
// of them is.
DialogSupport dialogSupport;
}  // namespace

void setDialogSupport(const DialogSupport& support) { dialogSupport = support; }

const char* callKindName(CallKind kind) {
    switch (kind) {
    case CallKind::Message: return "showMessage";
    case CallKind::YesNo: return "askYesNo";
    case CallKind::OkCancel: return "askOkCancel";
    case CallKind::YesNoCancel: return "askYesNoCancel";
    case CallKind::Input: return "inputText";
    case CallKind::OpenFile: return "chooseOpenFile";
    case CallKind::OpenFiles: return "chooseOpenFiles";
    case CallKind::SaveFile: return "chooseSaveFile";
    case CallKind::Folder: return "chooseFolder";
    case CallKind::Beep: return "beep";
    case CallKind::Dialog: return "execDialog";
    }
    return "?";
}

namespace {

const char* answerName(ui::Answer a) {
    switch (a) {
    case ui::Answer::Yes: return "Yes";
    case ui::Answer::No: return "No";
    case ui::Answer::Ok: return "Ok";
    case ui::Answer::Cancel: return "Cancel";
    }
    return "?";
}

// Checks only explicit ui::Answer entries; a bool entry fits all three questions and does not get
// here. YesNoCancel takes anything but Ok, so answer(ui::Answer::Cancel) fits it and OkCancel but
// is refused for YesNo.
bool answerFits(CallKind kind, ui::Answer a) {
    switch (kind) {
    case CallKind::YesNo: return a == ui::Answer::Yes || a == ui::Answer::No;
    case CallKind::OkCancel: return a == ui::Answer::Ok || a == ui::Answer::Cancel;
    case CallKind::YesNoCancel: return a != ui::Answer::Ok;
    default: return false;
    }
}

}  // namespace

ScriptedInteraction::ScriptedInteraction() = default;
ScriptedInteraction::~ScriptedInteraction() = default;

// The question that consumes the entry translates the bool: false becomes No for askYesNo and
// askYesNoCancel but Cancel for askOkCancel. Cancelling askYesNoCancel therefore takes the
// ui::Answer overload.
ScriptedInteraction& ScriptedInteraction::answer(bool yesOrOk) {
    Scripted s;
    s.slot = Slot::Bool;
    s.flag = yesOrOk;
    script_.append(s);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::answer(ui::Answer a) {
    Scripted s;
    s.slot = Slot::Answer;
    s.answer = a;
    script_.append(s);
    return *this;
}

// An empty text still counts as OK with an empty value; cancelling has its own entry,
// cancelInput().
ScriptedInteraction& ScriptedInteraction::answerText(const QString& text) {
    Scripted s;
    s.slot = Slot::Text;
    s.text = text;
    script_.append(s);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::cancelInput() {
    Scripted s;
    s.slot = Slot::CancelText;
    script_.append(s);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::answerFile(const QString& path) {
    Scripted s;
    s.slot = Slot::File;
    s.text = path;
    script_.append(s);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::answerFiles(const QStringList& paths) {
    Scripted s;
    s.slot = Slot::Files;
    s.files = paths;
    script_.append(s);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::answerFolder(const QString& path) {
    Scripted s;
    s.slot = Slot::Folder;
    s.text = path;
    script_.append(s);
    return *this;
}

// The action is kept until execDialog runs it, so whatever it captures by reference must live
// until then.
ScriptedInteraction& ScriptedInteraction::answerDialog(int result, std::function<void(QDialog&)> action) {
    Scripted s;
    s.slot = Slot::Dialog;
    s.result = result;
    s.action = std::move(action);
    script_.append(s);
    return *this;
}

QList<InteractionCall> ScriptedInteraction::callsOf(CallKind kind) const {
    QList<InteractionCall> out;
    for (const InteractionCall& c : calls_)
        if (c.kind == kind)
            out.append(c);
    return out;
}

// A negative messageKind turns the filter off. With logged kinds 0, 1, 0, messages(0) gives the
// first and third text and messages() all three.
QStringList ScriptedInteraction::messages(int messageKind) const {
    QStringList out;
    for (const InteractionCall& c : calls_)
        if (c.kind == CallKind::Message && (messageKind < 0 || c.messageKind == messageKind))
            out.append(c.text);
    return out;
}

QStringList ScriptedInteraction::questions() const {
    QStringList out;
    for (const InteractionCall& c : calls_)
        if (c.kind == CallKind::YesNo || c.kind == CallKind::OkCancel || c.kind == CallKind::YesNoCancel)
            out.append(c.text);
    return out;
}

// Empty parts are left out: a yes/no question with the text Save? and no caption reads askYesNo
// "Save?".
QString ScriptedInteraction::describe(const InteractionCall& call) {
    QString d = QString::fromLatin1(callKindName(call.kind));
    if (!call.text.isEmpty())
        d += QStringLiteral(" \"%1\"").arg(call.text);
    if (!call.caption.isEmpty())
        d += QStringLiteral(" (caption \"%1\")").arg(call.caption);
    if (!call.dialogName.isEmpty())
        d += QStringLiteral(" [%1]").arg(call.dialogName);
    return d;
}

QString ScriptedInteraction::describe(const Scripted& s) {
    switch (s.slot) {
    case Slot::Bool: return s.flag ? QStringLiteral("answer(true)") : QStringLiteral("answer(false)");
    case Slot::Answer: return QStringLiteral("answer(%1)").arg(QString::fromLatin1(answerName(s.answer)));
    case Slot::Text: return QStringLiteral("answerText(\"%1\")").arg(s.text);
    case Slot::CancelText: return QStringLiteral("cancelInput()");
    case Slot::File: return QStringLiteral("answerFile(\"%1\")").arg(s.text);
    case Slot::Files: return QStringLiteral("answerFiles(%1)").arg(s.files.join(QLatin1Char(',')));
    case Slot::Folder: return QStringLiteral("answerFolder(\"%1\")").arg(s.text);
    case Slot::Dialog: return QStringLiteral("answerDialog(%1)").arg(s.result);
    }
    return QString();
}

bool ScriptedInteraction::take(std::initializer_list<Slot> accepted, const InteractionCall& call,
                               Scripted& out) {
    if (script_.isEmpty()) {
        ADD_FAILURE() << "unexpected " << describe(call).toStdString()
                      << ": the script has no answer left";
        return false;
    }
    const Scripted& next = script_.constFirst();
    bool fits = std::find(accepted.begin(), accepted.end(), next.slot) != accepted.end();
    // An accepted slot is not enough for a ui::Answer entry: the question must also offer that
    // button.
    if (fits && next.slot == Slot::Answer)
        fits = answerFits(call.kind, next.answer);
    if (!fits) {
        // The entry stays at the head of the queue, so the next call is checked against it as well
        // and one mismatch can lead to several failures.
        ADD_FAILURE() << describe(call).toStdString() << " was answered by the script's next entry "
                      << describe(next).toStdString() << ", which does not fit it";
        return false;
    }
    // next refers to the element removed here and must not be used after this line.
    out = script_.takeFirst();
    return true;
}

void ScriptedInteraction::showMessage(int kind, const QString& text, const QString& caption) {
    InteractionCall call;
    call.kind = CallKind::Message;
    call.text = text;
    call.caption = caption;
    call.messageKind = kind;
    calls_.append(call);
}

bool ScriptedInteraction::askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) {
    InteractionCall call;
    call.kind = CallKind::YesNo;
    call.text = text;
    call.caption = caption;
    call.questionKind = kind;
    Scripted s;
    bool result = false;
    if (take({Slot::Bool, Slot::Answer}, call, s))
        result = s.slot == Slot::Bool ? s.flag : s.answer == ui::Answer::Yes;
    call.answer = result ? QStringLiteral("Yes") : QStringLiteral("No");
    calls_.append(call);
    return result;
}

bool ScriptedInteraction::askOkCancel(const QString& text, ui::QuestionKind kind, const QString& caption) {
    InteractionCall call;
    call.kind = CallKind::OkCancel;
    call.text = text;
    call.caption = caption;
    call.questionKind = kind;
    Scripted s;
    bool result = false;
    if (take({Slot::Bool, Slot::Answer}, call, s))
        result = s.slot == Slot::Bool ? s.flag : s.answer == ui::Answer::Ok;
    call.answer = result ? QStringLiteral("Ok") : QStringLiteral("Cancel");
    calls_.append(call);
    return result;
}

ui::Answer ScriptedInteraction::askYesNoCancel(const QString& text, ui::QuestionKind kind,
                                               const QString& caption) {
    InteractionCall call;
    call.kind = CallKind::YesNoCancel;
    call.text = text;
    call.caption = caption;
    call.questionKind = kind;
    Scripted s;
    // Stays Cancel when take() fails, whereas a scripted answer(false) gives No.
    ui::Answer result = ui::Answer::Cancel;
    if (take({Slot::Bool, Slot::Answer}, call, s)) {
        if (s.slot == Slot::Bool)
            result = s.flag ? ui::Answer::Yes : ui::Answer::No;
        else
            result = s.answer;
    }
    call.answer = QString::fromLatin1(answerName(result));
    calls_.append(call);
    return result;
}

bool ScriptedInteraction::inputText(const QString& caption, const QString& prompt, QString& value) {
    InteractionCall call;
    call.kind = CallKind::Input;
    call.text = prompt;
    call.caption = caption;
    // Copied before value can be overwritten, so the log keeps what the program proposed.
    call.inputValue = value;
    Scripted s;
    bool ok = false;
    // take() also succeeds for a cancel entry and consumes it, so the slot decides between OK and
    // Cancel. Only OK writes to value; on Cancel or a failed take() the caller's text is
    // untouched.
    if (take({Slot::Text, Slot::CancelText}, call, s) && s.slot == Slot::Text) {
        value = s.text;
        ok = true;
    }
    call.answer = ok ? value : QStringLiteral("<cancel>");
    calls_.append(call);
    return ok;
}

QString ScriptedInteraction::chooseOpenFile(const ui::FileChoice& choice) {
    InteractionCall call;
    call.kind = CallKind::OpenFile;
    call.caption = choice.title;
    call.fileChoice = choice;
    Scripted s;
    QString result;
    if (take({Slot::File}, call, s))
        result = s.text;
    call.answer = result;
    calls_.append(call);
    return result;
}

QStringList ScriptedInteraction::chooseOpenFiles(const ui::FileChoice& choice) {
    InteractionCall call;
    call.kind = CallKind::OpenFiles;
    call.caption = choice.title;
    call.fileChoice = choice;
    Scripted s;
    QStringList result;
    // A single path becomes a list of one. An empty path becomes an empty list, not a list holding
    // an empty string, so the program sees no file chosen.
    if (take({Slot::Files, Slot::File}, call, s))
        result = s.slot == Slot::Files ? s.files : (s.text.isEmpty() ? QStringList() : QStringList{s.text});
    call.answer = result.join(QLatin1Char('\n'));
    calls_.append(call);
    return result;
}

QString ScriptedInteraction::chooseSaveFile(const ui::FileChoice& choice) {
    InteractionCall call;
    call.kind = CallKind::SaveFile;
    call.caption = choice.title;
    call.fileChoice = choice;
    Scripted s;
    QString result;
    if (take({Slot::File}, call, s))
        result = s.text;
    call.answer = result;
    calls_.append(call);
    return result;
}

QString ScriptedInteraction::chooseFolder(const QString& title, const QString& startFolder) {
    InteractionCall call;
    call.kind = CallKind::Folder;
    call.caption = title;
    // This question comes without a FileChoice, so title and start folder are put into one here
    // for tests to check.
    call.fileChoice.title = title;
    call.fileChoice.folder = startFolder;
    Scripted s;
    QString result;
    if (take({Slot::Folder}, call, s))
        result = s.text;
    call.answer = result;
    calls_.append(call);
    return result;
}

void ScriptedInteraction::beep() {
    InteractionCall call;
    call.kind = CallKind::Beep;
    calls_.append(call);
}

int ScriptedInteraction::execDialog(QDialog& dialog) {
    InteractionCall call;
    call.kind = CallKind::Dialog;
    // Without both functions the window can neither be read nor given a result. This path returns
    // before take(), so a queued answerDialog entry stays in the script and InteractionGuard can
    // report it as unused as well.
    if (!dialogSupport.describe || !dialogSupport.setResult) {
        ADD_FAILURE() << "a window was given to execDialog in a test program without windows";
        calls_.append(call);
        return 0;
    }
    // Runs before take() so that a failure message can name the dialog.
    dialogSupport.describe(dialog, call);
    Scripted s;
    const bool scripted = take({Slot::Dialog}, call, s);
    // Recorded before the action runs, so that questions the dialog asks while the scripted
    // user fills it in come after it.
    calls_.append(call);
    // An index, not a reference: the action may raise questions that append to calls_, and a
    // growing list can move its elements.
    const qsizetype at = calls_.size() - 1;
    int result = 0;  // rejected
    // The entry has already left the queue, so questions raised by the action use the entries
    // after it: in answerDialog(1, f).answerYes(), the Yes serves a question asked inside f.
    if (scripted) {
        if (s.action)
            s.action(dialog);
        result = s.result;
    }
    // As after a real exec: the dialog carries its result.
    dialogSupport.setResult(dialog, result);
    calls_[at].answer = QString::number(result);
    return result;
}

// setInteraction() hands back the interaction it replaces, so installing and remembering are one
// step. Only a reference to scripted is held: it must outlive the guard, and nested guards must
// end in reverse order.
InteractionGuard::InteractionGuard(ScriptedInteraction& scripted)
    : scripted_(scripted), previous_(ui::setInteraction(&scripted)) {}

InteractionGuard::~InteractionGuard() {
    ui::setInteraction(previous_);
    if (!allowUnused_ && scripted_.pendingAnswers() > 0)
        ADD_FAILURE() << scripted_.pendingAnswers()
                      << " scripted answer(s) left unused: a question the test expected was not asked";
}

}  // namespace testsupport
