/*
 * Keeps the process-wide hooks for dialogs, sounds, progress and start folders. Each hook is a
 * function-local static, created at its first use, so the order of start-up does not matter.
 * interaction() answers the installed implementation or else the default, which is built when
 * first needed from the factory, or as a LogInteraction when no factory is set. The setters of the
 * sound player and the progress view hand back the previous function so that a caller can restore
 * it. StartFolderOf checks a requested folder against the two folders stored by
 * setFileChoiceFolders.
 */
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace ui {

namespace {

ProgressView& progressView() {
    static ProgressView view;
    return view;
}

MessageSoundPlayer& soundPlayer() {
    static MessageSoundPlayer player;
    return player;
}

// Without windows: messages go to the log, questions get the cautious answer.
class LogInteraction final : public Interaction {
public:
    void showMessage(int kind, const QString& text, const QString&) override {
        qInfo().noquote() << "message" << kind << text;
    }
    bool askYesNo(const QString& text, QuestionKind, const QString&) override {
        qInfo().noquote() << "question (answered No)" << text;
        return false;
    }
    bool askOkCancel(const QString& text, QuestionKind, const QString&) override {
        qInfo().noquote() << "question (answered Cancel)" << text;
        return false;
    }
    Answer askYesNoCancel(const QString& text, QuestionKind, const QString&) override {
        qInfo().noquote() << "question (answered Cancel)" << text;
        return Answer::Cancel;
    }
    // Behaves like a cancelled input: false, with the caller's value left untouched.
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const FileChoice&) override { return QString(); }
    QStringList chooseOpenFiles(const FileChoice&) override { return {}; }
    QString chooseSaveFile(const FileChoice&) override { return QString(); }
    QString chooseFolder(const QString&, const QString&) override { return QString(); }
    void beep() override {}
    // 0 is QDialog::Rejected, so the caller sees a dismissed window although the dialog never ran.
    int execDialog(QDialog&) override { return 0; }
};

// The caption of custom message boxes: the application's name.
QString programName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Vorlind") : name;
}

InteractionFactory& defaultFactory() {
    static InteractionFactory factory;
    return factory;
}

std::unique_ptr<Interaction>& defaultInstance() {
    static std::unique_ptr<Interaction> instance;
    return instance;
}

// The static pointer owns the object and callers only borrow it. A default built early, before a
// factory was set, is replaced once setDefaultInteraction drops it.
Interaction& defaultInteraction() {
    std::unique_ptr<Interaction>& instance = defaultInstance();
    if (!instance)
        instance = defaultFactory() ? defaultFactory()() : std::make_unique<LogInteraction>();
    return *instance;
}

// Not owned: whoever installs an object must keep it alive until another takes its place. Null
// means the default is in use.
Interaction*& installed() {
    static Interaction* current = nullptr;
    return current;
}

}  // namespace

QString captionForMessageKind(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("Information");
    case 2: return QStringLiteral("Warnung");
    case 3: return QStringLiteral("Fehler");
    default: return programName();
    }
}

QString captionForQuestion(QuestionKind kind) {
    switch (kind) {
    case QuestionKind::Confirmation: return QStringLiteral("Bestätigen");
    case QuestionKind::Warning: return QStringLiteral("Warnung");
    case QuestionKind::Error: return QStringLiteral("Fehler");
    case QuestionKind::Information: return QStringLiteral("Information");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number.
    return QString();
}

Interaction& interaction() {
    Interaction* current = installed();
    return current ? *current : defaultInteraction();
}

Interaction* setInteraction(Interaction* impl) {
    // Asks interaction() and not installed(), so the caller gets an object even if none was
    // installed; the default is built here in that case.
    Interaction* previous = &interaction();
    installed() = impl;
    return previous;
}

void setDefaultInteraction(InteractionFactory factory) {
    defaultFactory() = std::move(factory);
    // Destroys the default built so far, so references to it end here. The next call that needs a
    // default runs the new factory.
    defaultInstance().reset();
}

MessageSoundPlayer setMessageSoundPlayer(MessageSoundPlayer player) {
    // A moved-from function has an unspecified content, so the new player must be assigned right
    // after.
    MessageSoundPlayer previous = std::move(soundPlayer());
    soundPlayer() = std::move(player);
    return previous;
}

const MessageSoundPlayer& messageSoundPlayer() { return soundPlayer(); }

void Interaction::showProgress(const QString& text, int maximum, int position) {
    if (const ProgressView& view = progressView()) view(text, maximum, position);
}

namespace {

struct FileChoiceFolders {
    QString user;
    QString readOnly;
};

FileChoiceFolders& fileChoiceFolders() {
    static FileChoiceFolders folders;
    return folders;
}

// An empty name stays empty, because QDir would take it for the current folder. Other names become
// absolute, without dot parts or a trailing slash, so that within() can compare them as text:
// "/data/x/../y/" becomes "/data/y".
QString cleanFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

// The added slash keeps the match to whole folder names: "/app/samples" lies within "/app",
// "/application" does not.
bool within(const QString& path, const QString& folder) {
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

}  // namespace

void setFileChoiceFolders(const QString& userFolder, const QString& readOnlyFolder) {
    fileChoiceFolders() = {cleanFolder(userFolder), cleanFolder(readOnlyFolder)};
}

QString StartFolderOf(const QString& requested, bool forWriting) {
    const FileChoiceFolders& f = fileChoiceFolders();
    QString wanted = cleanFolder(requested);
    if (QFileInfo(wanted).isFile())  // a file named as the start: its folder
        wanted = QFileInfo(wanted).absolutePath();
    if (f.user.isEmpty())
        return wanted;
    // With "/app" as the read-only folder, a request for "/app/samples" is kept for opening but
    // refused for writing.
    const bool usable = !wanted.isEmpty() && QFileInfo(wanted).isDir() && !(forWriting && within(wanted, f.readOnly));
    if (usable)
        return wanted;
    // Creates missing parents too and changes nothing when the folder exists.
    QDir().mkpath(f.user);
    return f.user;
}

ProgressView setProgressView(ProgressView view) {
    ProgressView previous = std::move(progressView());
    progressView() = std::move(view);
    return previous;
}

}  // namespace ui
