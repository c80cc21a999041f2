#pragma once
// The window "Verbundene Personen" that lists the persons connected to the current one.
// Closed whenever a database is opened. Its text comes with the report subsystem.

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

    QPlainTextEdit* Memo1 = nullptr;
};

