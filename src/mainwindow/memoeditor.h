#pragma once
// The enlarged memo editor "Ehe-Memo": one memo of the current person, marriage, life
// phase, place or lookup entry in a large window with its own font, a status line with the
// text's length and the selection's start, "Speichern", and the question on closing while
// the text is still being edited. Its font and geometry are kept in "VLNEheM.ini" in the
// database folder.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QMenuBar;
class QAction;
class MemoPopup;

namespace ui {
class DataSource;
class DBMemo;
}  // namespace ui

class TFEheM : public QWidget {
    Q_OBJECT
public:
    // settingsFolder: the folder of "VLNEheM.ini" (the database folder); popup: the shared
    // memo popup (may be nullptr).
    TFEheM(const QString& settingsFolder, MemoPopup* popup, QWidget* parent = nullptr);
    ~TFEheM() override;

    ui::DBMemo* DBMemo1 = nullptr;
    QLabel* StatusLine = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QAction* Speichern1 = nullptr;

    // Binds the memo to a record source. caption gives the window's caption for records of
    // that source (persons: "Notizen zur Person"); it runs at each activation.
    void bindTo(ui::DataSource* source, std::function<QString()> caption);
    ui::DataSource* source() const { return source_; }
    // The caption for the record shown now ("?????" when it cannot be read).
    QString captionText() const;

    // What F12 and Shift/Alt+F12 in the memo do (the program's look-ups and phrases).
    std::function<void(ui::DBMemo*)> onF12;
    std::function<void(ui::DBMemo*)> onPhrase;

    void FormActivate();
    void UpdateStatus();
    // "Speichern": posts the record when it is being edited, keeping the position.
    void Speichern1Click();
    // True when the window may close (asks while the text is being edited).
    bool FormCloseQuery();
    void ReadSettings();
    // False when the file could not be written (reported).
    bool WriteSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool post();
    QString settingsFolder_;
    MemoPopup* popup_;
    ui::DataSource* source_ = nullptr;
    std::function<QString()> caption_;
};
