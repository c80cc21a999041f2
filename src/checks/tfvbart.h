#pragma once
// The window "Tabelle Verbund.db: ART prüfen und ändern": the connection kinds used in
// Verbund.db that the settings do not define, person links and marriage links apart, each
// renamed throughout the table to the target kind the user types. It keeps its position in
// "FVbArt.ini" in the database folder.

#include "familydb/connections.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace familydb { class FamilyDatabase; }

namespace checks {

// Renames the kinds of Verbund.db (the database's table object, read whole): a row whose EN
// is 0 by the person pairs (from, to), any other by the marriage pairs; `from` matches
// without regard to case, an empty `to` leaves the kind. One transaction with the displays
// frozen; returns the rows changed.
using KindRenames = QList<QPair<QString, QString>>;
int ChangeRelationKinds(familydb::FamilyDatabase& db, const KindRenames& person, const KindRenames& marriage);

class TFVbART : public QDialog {
public:
    // `finder` returns the undefined kinds (the main window's FindUndefinedRelationKinds).
    TFVbART(familydb::FamilyDatabase& database, std::function<familydb::connections::UndefinedRelationKinds()> finder,
            QWidget* parent = nullptr);

    void CheckBtnClick();
    int ChangeBtnClick();
    // The grid's kinds and typed targets, data rows only.
    static KindRenames gridPairs(QTableWidget* grid);
    // "n Einträge": the data rows, 0 when the only data row is empty.
    static int entryCount(QTableWidget* grid);

    QTableWidget *PGrid = nullptr, *EGrid = nullptr;
    QLabel *PLabel = nullptr, *ELabel = nullptr;
    QPushButton *CheckBtn = nullptr, *ChangeBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void clearGrid(QTableWidget* grid);
    void fillGrid(QTableWidget* grid, const QStringList& kinds);
    void updateLabels();
    void writePosition();

    familydb::FamilyDatabase& database_;
    std::function<familydb::connections::UndefinedRelationKinds()> finder_;
};

}  // namespace checks
