#pragma once
// TDBError: the one dialog that shows errors of the table layer. Code that catches an
// exception around table work passes it to TDBError::ShowDatabaseError:
//  - an error of the table engine is shown with its entries (error number and message per
//    line, at most four) and, behind "&Details", the native codes of the entries;
//  - a plain database error (a missing field, a table in the wrong state, an empty required
//    field) is shown as one line;
//  - any other exception goes to the ordinary error box; an Abort is silent.
// The dialog is modal and goes through the interaction seam, so tests can read what it shows.

#include <QDialog>
#include <exception>

class QFrame;
class QLabel;
class QPushButton;

namespace db {
class DbError;
}

class TDBError : public QDialog {
    Q_OBJECT
public:
    explicit TDBError(QWidget* parent = nullptr);

    // The controls, named as the form names them (objectName too).
    QFrame* Panel1 = nullptr;
    QLabel* Error1 = nullptr;
    QLabel* Error2 = nullptr;
    QLabel* Error3 = nullptr;
    QLabel* Error4 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* NativeCode = nullptr;
    QPushButton* DoneBtn = nullptr;
    QPushButton* NatBtn = nullptr;

    // Shows any exception as described above, on the program's one dialog.
    static void ShowDatabaseError(const std::exception& error);
    // True for errors the dialog shows with their entries.
    static bool IsEngineError(const db::DbError& error);

    void ShowShortError(const db::DbError& error);
    void ShowEngineError(const db::DbError& error);
    void SizeErrorDialog(int textWidth, int lineCount);
    void ResetErrorDialog(const QString& caption);
    int ShowErrorDialog(int lineCount, bool detailsEnabled, bool detailsVisible);
    // Handler of "&Details": shows the panel with the native codes below the buttons.
    void NatBtnClick();

private:
    QLabel* line(int index) const;
};

// The program's one instance, created on first use.
TDBError& DBErrorDialog();
