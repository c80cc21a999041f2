#pragma once
// The report window "Vorschau": a small read-only text window that shows the entry of the
// current person as plain text (the settings dialog's button "Vorschau für die aktive
// Person"), and later family sheets and kinship relations. A left click on a line with
// "PN=" shows that person in the main window; F12 looks up the source key at the caret or
// opens the file or address there. The window builds nothing itself: the text comes from
// the headless preview (preview.h), and what it asks of the main window goes through the
// functions below, which the main window sets.

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
class QMenu;
class QPlainTextEdit;

class TFAhnL : public QWidget {
    Q_OBJECT
public:
    explicit TFAhnL(QWidget* parent = nullptr);
    ~TFAhnL() override;

    db::Table* KTab = nullptr;  // the current result table of the list writer

    // Reloads the captions the report writers print for Signatur, VSig, Status and Forscher
    // (the report writers do not exist yet: the default captions stay).
    void LoadSignatureCaptions();

    // Builds the preview of the current person and shows the window; nothing (after the
    // warning of the idle test) while a table is being edited.
    void PreviewPersonText(familydb::FamilyDatabase& db, reports::ReportOutput& report);
    // Shows a plain text under a caption (675 x 450 unless given, centred, modeless).
    void ShowText(const QString& caption, const QString& text, QSize size = QSize(675, 450));

    void FormActivate();
    void FormClose();
    void Schriftart1Click();
    void alleskopieren1Click();
    // A left click at a position of the memo's text.
    void Memo1MouseDown(int position);
    // F12: the source key at the caret, else the file or address there. True when handled.
    bool Memo1KeyDown(int key);

    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // ---- set by the main window
    // Shows person pn with its parents in the main window (TFormA.DisplayEltern).
    std::function<void(int pn)> showPerson;
    // TFDOC.LookUpSourceAtCaret on the memo; false when the caret stands on no source key.
    std::function<bool(QWidget* memo)> lookUpSourceAtCaret;
    // TFormA.OpenFileAtCursor on the memo.
    std::function<void(QWidget* memo)> openFileAtCursor;
    // Scales the window to the screen (once).
    std::function<void(QWidget* window)> scaleWindow;
    // The window's name enters (true) or leaves (false) the list of open windows.
    std::function<void(const QString& name, bool open)> windowListChanged;

    // Name of the window in the list of open windows.
    static const QString WindowListName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool listed_ = false;
};
