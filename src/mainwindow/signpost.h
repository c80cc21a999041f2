#pragma once
// The signpost window "Wegweiser" (TFWegW): an index of every leaf menu command, tab page
// and labelled control of the program's windows, searched by a text of three or more
// characters; a click runs the menu command (after a question) or brings the window, page
// and control to the front.
//
// Entries hold guarded pointers to their objects, so an entry whose window was released
// after the index was built is recognised (and only warned about) without touching freed
// memory.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace signpost {

struct Entry {
    QString text;
    QPointer<QObject> object;  // a QAction (menu command), a tab page or a control
    QPointer<QWidget> window;  // the window that holds it
};

// The prefix of a window's entries: its caption, trimmed, cut before the first pair of
// blanks, trimmed again.
QString WindowPrefix(const QString& caption);

// The text of an entry from its parts (window prefix, pages, group, marked caption): each
// part without "&" and with its blanks run together and trimmed; empty parts are left out;
// the parts are joined by " - ".
QString JoinCaptionParts(const QStringList& parts);

// The index of the given windows (each window's page controls, menus and labelled
// controls), sorted without regard to case, every "&" removed.
QList<Entry> BuildIndex(const QList<QWidget*>& windows);

// The windows the index covers: every top-level window of the program (menus, tool tips
// and splash screens are no windows).
QList<QWidget*> ProgramWindows();

}  // namespace signpost

class TFWegW : public QWidget {
    Q_OBJECT
public:
    // The window, created when missing.
    static TFWegW& Open(QWidget* parent = nullptr);
    static TFWegW* Instance() { return instance_; }

    // Rebuilds the index of all windows and searches again.
    void AktaulBtnClick();
    // The search: every entry that holds the text (three characters or more).
    void Edit1Change();
    // The click action on the first selected entry of either list.
    void ListBoxMouseUp(QListWidget* list);

    const QList<signpost::Entry>& index() const { return index_; }
    const QList<signpost::Entry>& hits() const { return hits_; }

    QListWidget* ListBox2 = nullptr;  // hits
    QLabel* Label2 = nullptr;         // counts
    QPushButton* AktaulBtn = nullptr;
    QLabel* Label3 = nullptr;         // "Suche:"
    QLineEdit* Edit1 = nullptr;
    QListWidget* ListBox1 = nullptr;  // the whole index

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    ~TFWegW() override;

private:
    explicit TFWegW(QWidget* parent);
    void showCounts();
    void execute(const signpost::Entry& entry);
    void savePlace();

    static inline QPointer<TFWegW> instance_;
    QList<signpost::Entry> index_;
    QList<signpost::Entry> hits_;
    bool placed_ = false;
};
