#pragma once
// The one seam through which the program tells the user something or asks a question.
// Nothing else in the program opens a modal dialog: windows call interaction() and tests
// install a scripted implementation that answers in order and records what was shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;

namespace ui {

// Kinds of ShowMessageKind: 0 custom, 1 information, 2 warning, 3 error, 4 custom.
enum class MessageKind { Custom = 0, Information = 1, Warning = 2, Error = 3, CustomExit = 4 };

// The look of a question box (icon); the answer set is given by the call.
enum class QuestionKind { Confirmation, Warning, Error, Information };

enum class Answer { Yes, No, Ok, Cancel };

struct FileChoice {
    QString title;
    QString folder;        // start folder
    QString proposedName;  // file name proposed in the dialog
    QStringList filters;   // "Tabellen (*.db)", ...
    int filterIndex = 0;   // 0-based, the filter shown first
    QString defaultSuffix; // added to a saved name typed without extension ("db")
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // A box with an OK button only (ShowMessageKind); kinds outside 0..4 only beep.
    virtual void showMessage(int kind, const QString& text, const QString& caption = QString()) = 0;
    // Yes/No question; true for Yes.
    virtual bool askYesNo(const QString& text, QuestionKind kind = QuestionKind::Confirmation,
                          const QString& caption = QString()) = 0;
    // OK/Cancel question; true for OK.
    virtual bool askOkCancel(const QString& text, QuestionKind kind = QuestionKind::Confirmation,
                             const QString& caption = QString()) = 0;
    // Yes/No/Cancel question.
    virtual Answer askYesNoCancel(const QString& text, QuestionKind kind = QuestionKind::Confirmation,
                                  const QString& caption = QString()) = 0;
    // Text input; false when cancelled (value unchanged then).
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value) = 0;
    // File and folder choices; an empty result means cancelled.
    virtual QString chooseOpenFile(const FileChoice& choice) = 0;
    virtual QStringList chooseOpenFiles(const FileChoice& choice) = 0;
    virtual QString chooseSaveFile(const FileChoice& choice) = 0;
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    // The plain system beep.
    virtual void beep() = 0;
    // Shows one of the program's own modal windows (error dialog, field-length window ...)
    // and returns its result code. A scripted implementation records the window (so a test
    // can read its controls) and answers without entering an event loop.
    virtual int execDialog(QDialog& dialog) = 0;
    // The progress of a long run: the text of the running step, the bar's maximum and its
    // position. The default hands it to the installed progress view (setProgressView).
    virtual void showProgress(const QString& text, int maximum, int position);
};

// The installed implementation (the default one unless a test installed another).
Interaction& interaction();
// Installs an implementation and returns the previous one (the caller keeps ownership of both).
// nullptr installs the default implementation again.
Interaction* setInteraction(Interaction* impl);

// The default implementation: the program installs its widget implementation at start
// (platform/ui/widgetinteraction.h). Without one, messages go to the log and every
// question is answered No or Cancel, so a program without windows never blocks.
using InteractionFactory = std::function<std::unique_ptr<Interaction>()>;
void setDefaultInteraction(InteractionFactory factory);

// Where file and folder choices open. The program's start-up names the user's folder (where
// what the user makes goes by default) and the folder that is never written (the program
// folder). A choice without a start folder, or with one that does not exist, opens in the
// user's folder; a save or folder choice whose start folder lies in the never-written folder
// opens in the user's folder too (an open choice may start there, to pick a shipped file).
// Until named, a choice opens where the caller said. Answers a clean absolute path.
void setFileChoiceFolders(const QString& userFolder, const QString& readOnlyFolder);
QString StartFolderOf(const QString& requested, bool forWriting);

// The view of the long runs' progress: the window that owns the progress bar installs it
// (the exchange window); without one progress is not shown. Returns the previous view.
using ProgressView = std::function<void(const QString& text, int maximum, int position)>;
ProgressView setProgressView(ProgressView view);

// Sounds that accompany a message box of the widget implementation, after its plain beep.
enum class MessageSound {
    SystemStart,  // kind 0
    Standard,     // kind 1
    Error,        // kinds 2 and 3
    SystemExit    // kind 4; the box waits until it has played
};
// The player of those sounds. Unset, no sound beyond the beep is played. The owner of the
// audio option installs a player that decides by that option whether to play; waitForEnd
// asks the player to return only when the sound is over. Returns the previous player.
using MessageSoundPlayer = std::function<void(MessageSound sound, bool waitForEnd)>;
MessageSoundPlayer setMessageSoundPlayer(MessageSoundPlayer player);
// The installed player (empty when none), for the implementations that play the sounds.
const MessageSoundPlayer& messageSoundPlayer();

// Captions and button texts of the message boxes.
QString captionForMessageKind(int kind);      // "Information", "Warnung", "Fehler", program name
QString captionForQuestion(QuestionKind kind);  // "Bestätigen", "Warnung", "Fehler", "Information"

}  // namespace ui
