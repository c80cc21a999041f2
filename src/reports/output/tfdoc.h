#pragma once
// The document window "Eintrag aus Quellen-Datei": one entry of a source file as plain text,
// the history of the last eight entries shown ("<" and ">" wrap around), the recent-documents
// list of its pop-up menu and its size and place in "FDOC.ini" of the database folder.
//
// The window does not read source files. The reader hands it what it found through
// ShowFoundSourceEntry; every action that needs an entry read again ("Anzeige erneuern",
// "<", ">", a recent document, F12 on a source token in the memo) is asked for through the
// signal sourceEntryRequested, which the reader answers.
//
// The hand-off to the word processor ("Anzeige in WORD") opens the source file with the
// desktop's program for its type (through the safe opener) and puts the entry's marker on
// the clipboard, so that the user finds the entry with the program's search; with
// "markiert" the whole entry goes onto the clipboard instead. A word processor is not
// remote-controlled.

#include "commonwin/fenstlist.h"

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QAction;
class QPlainTextEdit;
class QPushButton;

namespace familydb { class FamilyDatabase; }

// One request to show the source entry that a text refers to at a caret.
struct SourceEntryCall {
    QPointer<QWidget> edit;    // the control whose text holds the reference (null: none)
    QString text;              // "$" followed by references
    int caretPos = 0;          // 1-based position of the character at the caret
    bool showUnknown = true;   // hand an unknown key to the lookup window all the same
    bool cutAtAmpersand = false;
    bool inLookupTable = false;
};

// What the source-file reader found for one entry.
struct FoundSourceEntry {
    QString key;               // the source key ("KB")
    QString entry;             // the entry text of the marker ("12")
    bool squareBrackets = false;
    QString text;              // the entry text: RTF, or plain text when `plainText`
    bool plainText = false;
    QString fileName;          // full path of the source file the entry was read from
    bool fromWorkingCopy = false;  // read through a working copy of a locked file
    int blockCount = 0;        // diagnostics of the search
    int markerPosition = 0;
    bool special = false;      // a special file ("B_", "V_", "X_")
};

class TFDOC : public QWidget {
    Q_OBJECT
public:
    static constexpr int HistoryCapacity = 8;
    static constexpr int MinWidth = 648;
    static constexpr int MinHeight = 260;

    explicit TFDOC(familydb::FamilyDatabase& db, QWidget* parent = nullptr);
    ~TFDOC() override;

    // ---- controls (named as the form names them)
    QLabel* DocLabel = nullptr;
    QLabel* CntLabel = nullptr;
    QPushButton* MinusBtn = nullptr;
    QPushButton* PlusBtn = nullptr;
    QPushButton* RefreshBtn = nullptr;
    QPushButton* WordBtn = nullptr;
    QCheckBox* markiert = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* FndLabel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* DOCListe1 = nullptr;
    QAction* Lschen1 = nullptr;
    QAction* Kopieren1 = nullptr;
    QAction* Alleskopieren1 = nullptr;

    // The recent documents (key + first line of the entry), newest first; the settings
    // files keep it as "DocList".
    TFenstList& documentList() { return docList_; }

    const QStringList& EntryHistory() const { return history_; }
    int HistoryIndex() const { return historyIndex_; }
    const SourceEntryCall& LastSourceCall() const { return lastCall_; }
    QString LastEntry() const { return lastEntry_; }
    bool LastEntrySquareBrackets() const { return lastEntrySquare_; }
    // The source file of the entry shown last (the file the hand-off opens).
    QString ShownFileName() const { return shownFile_; }

    // A call that did not come from the window's own memo is remembered for "Anzeige
    // erneuern" and as the edit that "<", ">" and the recent documents use.
    void SetLastSourceCall(const SourceEntryCall& call);
    // The entry the hand-off marks (the checks window sets it for a clicked result line).
    void SetLastEntry(const QString& entry, bool squareBrackets);
    // "(12)" or "[12]" of the last entry.
    QString EntryMarker() const;

    // Window handlers.
    void UpdateHistoryButtons();
    void RefreshBtnClick();
    void MinusBtnClick(bool next);
    void DOCMenuClick(const QString& name);
    void AddToDOCList(const QString& name);
    void PopupMenu1Popup();
    void Kopieren1Click();
    void Alleskopieren1Click();
    void Lschen1Click();
    // The hand-off: opens the shown entry's source file with the desktop's program and puts
    // the marker (or, with "markiert", the whole entry) onto the clipboard. False with a
    // message when there is no file, it vanished, or it may not be opened.
    bool WordBtnClick();
    // F12 in an edit or memo: hands the slash token at the caret on as a source request;
    // false when the caret stands on none (the caller then treats F12 otherwise).
    bool LookUpSourceAtCaret(QWidget* sender, bool inLookupTable = false);
    void ReadWindowSettings();
    bool WriteWindowSettings();

public slots:
    // The reader's result for one entry: shows it with its key and entry number, makes it the
    // current history entry (added at the end when new, the oldest dropped beyond eight) and
    // enters it into the recent documents; shows the window.
    void ShowFoundSourceEntry(const FoundSourceEntry& found);
    // The reader found no entry: the memo says so.
    void ShowEntryNotFound(const QString& key, const QString& entry, bool squareBrackets, int blockCount);

signals:
    // The window needs an entry read: the reader answers with ShowFoundSourceEntry.
    // `ownMemo` is true for F12 in the window's own memo (not remembered as the last call).
    void sourceEntryRequested(const SourceEntryCall& call, bool ownMemo);
    // F12 in the memo found no source token: the file or address at the caret is to be opened.
    void fileAtCaretRequested(QWidget* control);
    void windowOpened();
    void windowClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void requestFromHistoryLabel(const QString& label);

    familydb::FamilyDatabase& db_;
    TFenstList docList_;
    QStringList history_;
    int historyIndex_ = -1;
    SourceEntryCall lastCall_;
    QString lastEntry_;
    bool lastEntrySquare_ = false;
    QString shownFile_;
    QString shownPlain_;
};
