#pragma once
// The field-length window "Feldlängenänderung": lengthens or shortens text fields of the
// family, place and lookup tables while the database is closed. A field is never made
// shorter than its longest value.

#include "platform/db/tabledef.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class TFRestr : public QDialog {
    Q_OBJECT
public:
    // tablePaths: the tables offered, in the order listed.
    explicit TFRestr(const QStringList& tablePaths, QWidget* parent = nullptr);

    QLabel* SrcLabel = nullptr;      // "Verfügbare Tabellen"
    QListWidget* SrcList = nullptr;
    QLabel* DstLabel = nullptr;      // "Veränderbare Felder"
    QListWidget* DstList = nullptr;
    QLabel* SuchTabLabel = nullptr;  // the chosen table
    QLabel* ChngLabel = nullptr;     // "Zu verändernde Felder"
    QTableWidget* Grid = nullptr;    // "Feldname", "Länge"
    QPushButton* ChBtn = nullptr;    // "Änderungen durchführen"

    void SrcListClick(int row);
    void DstListClick(int row);
    void ChBtnClick();
    void ResetGrid();
    // A change was carried out since the window opened (the restart hint is due).
    bool changed() const { return changed_; }
    QString chosenTable() const { return path_; }

protected:
    void done(int result) override;

private:
    void readFields();
    int filledRows_ = 0;
    bool changed_ = false;
    QStringList paths_;
    QString path_;
};
