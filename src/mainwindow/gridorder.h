#pragma once
// The window "Reihenfolge festlegen": the current person's marriages, life phases or media
// as rows that the user moves (drag the row header, or the up and down buttons), sorts by
// date and numbers; "Einfügen" writes the new order back in one transaction (nothing is
// written before, and nothing changes when writing fails).

#include "familydb/suborder.h"
#include "mainwindow/gridconfig.h"

#include <QWidget>

namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;
class QPushButton;
class QTableWidget;

class TFGridArr : public QWidget {
    Q_OBJECT
public:
    explicit TFGridArr(FamilyDatabase& database, QWidget* parent = nullptr);

    // Reads the person's rows of the kind's table with the grid's columns and shows the window.
    void LoadGridTable(familydb::suborder::SubTable kind, const QList<gridconfig::Spalte>& columns, int pn);

    // The rows in the order shown (cells edited in the window included).
    QList<familydb::suborder::OrderRow> arrangedRows() const;
    // Moves the row at `from` to `to` (both in the order shown).
    void moveRow(int from, int to);

    void NumBtnClick();
    void DatSortBtnClick();
    // Writes back; true when written (the window then closes).
    bool EinfBtnClick();

    QTableWidget* StrGrid = nullptr;
    QPushButton* DatSortBtn = nullptr;
    QPushButton* NumBtn = nullptr;
    QPushButton* EinfBtn = nullptr;
    QPushButton* AbortBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;

signals:
    void written();

private:
    void fill(const QList<familydb::suborder::OrderRow>& rows);
    bool isMan() const;

    FamilyDatabase& db_;
    familydb::suborder::SubTable kind_ = familydb::suborder::SubTable::Marriages;
    QList<gridconfig::Spalte> columns_;
    QList<familydb::suborder::OrderRow> loaded_;
    int pn_ = 0;
    bool man_ = false;
};
