#pragma once
// The window "Verbundene Personen" that lists the persons connected to the current one.
// Closed whenever a database is opened. Its text comes worded by the report subsystem; a
// click on a line naming a person number ("PN=") asks the main window to show that person.

#include <QWidget>

class QPlainTextEdit;

class TFAnzVbP : public QWidget {
    Q_OBJECT
public:
    explicit TFAnzVbP(QWidget* parent = nullptr);
    ~TFAnzVbP() override;

    // Empties the window; an empty text hides it, any other is shown under the heading
    // "Mit PN=<pn> sind verbunden:".
    void ShowLinkedPersons(int pn, const QString& text);

    // The person number a click chose: in the cursor's line of the text before the cursor, the
    // number after its last "PN=" up to the blank behind it; 0 when there is none before the
    // cursor.
    static int ClickedPersonNumber(const QString& textBeforeCursor);

    QPlainTextEdit* Memo1 = nullptr;

signals:
    void personClicked(int pn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
