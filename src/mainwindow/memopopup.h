#pragma once
// The popup menu shared by the memos of the main window and of the windows that announce
// their memos (MemoEnter): inserting source files, source keys, pictures, media and web
// addresses in the memo markup, formatting and unmarking the selection, clipboard commands,
// finding and replacing. The text work is done by common/memotools.h; this class asks the
// user (through the interaction seam) and applies the result to the memo.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

class MemoPopup : public QObject {
    Q_OBJECT
public:
    // What the popup borrows from the program.
    struct Hooks {
        std::function<bool()> autoUnlock;           // "Automatische Entsperrung bei Eingaben"
        std::function<QString()> documentFolder;    // the folder of source documents
        std::function<QString()> pictureFolder;     // the folder of pictures
        std::function<QString(int tag)> mediaFolder;  // documents (15), audio (16), video (17)
        std::function<void()> openSourceTable;      // the lookup window on the sources table
    };

    explicit MemoPopup(QWidget* owner, Hooks hooks = {});

    QMenu* PopupMenu3 = nullptr;
    // The memo the commands work on.
    QPointer<QPlainTextEdit> MemoPopupTarget;

    // The search used last: none, "Suchen..." or "Ersetzen...".
    enum class FindKind { None, Find, Replace };
    FindKind LastFindDialog = FindKind::None;
    QString SearchText;
    QString ReplaceText;
    bool MatchCase = false;

    // Makes a memo the popup's target and gives it the popup and its shortcuts; any other
    // control is refused with "Memo-Enter-Fehler".
    void MemoEnter(QWidget* control);
    // The item of a tag (nullptr for none).
    QAction* action(int tag) const;
    // Enables and shows the items for the target's selection, text and table.
    void PopupMenu3Popup();
    // Runs the command of a tag on the target.
    void PopupActionClick(int tag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ensureEditable();
    bool findNext(bool fromStart = false);
    void replaceSelectionThenFind(bool all);
    QString tableNameOfTarget() const;
    void insertFile(int tag);
    void insertWebAddress(int tag);

    Hooks hooks_;
    QWidget* owner_;
};
