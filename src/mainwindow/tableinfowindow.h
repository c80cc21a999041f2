#pragma once
// The table information window "Tabellen-Information": fields, field types, sizes and
// indexes of any table, and the same as a text file.

#include "familydb/tableinfo.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QFrame;

class TFinfo : public QDialog {
    Q_OBJECT
public:
    // showFile shows a written text file (the main window's AutoShowFile).
    TFinfo(const QString& tablePath, std::function<void(const QString&)> showFile, QWidget* parent = nullptr);

    QLabel* TabLabel = nullptr;
    QLabel* PfadLabel = nullptr;
    QLabel* SizeLabel = nullptr;
    QPushButton* Button1 = nullptr;  // "Tabelle auswählen"
    QPushButton* Button2 = nullptr;  // "Anzeige als Datei"
    QTableWidget* FieldGrid = nullptr;
    QTableWidget* IndexGrid = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* NoIndexLabel = nullptr;  // "Keine Indizes definiert" inside Panel3

    // Shows the table at path; false (with the engine's words) when it is no table.
    bool ShowTable(const QString& path);
    void Button1Click();
    void Button2Click();
    const familydb::TableInfo& info() const { return info_; }

private:
    void fillGrid(QTableWidget* grid, const QList<QStringList>& rows);

    QString path_;
    familydb::TableInfo info_;
    std::function<void(const QString&)> showFile_;
};
