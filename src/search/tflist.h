#pragma once
// The window "Listen-Auswahl": the catalogue of predefined lists (search/predefinedlists.h),
// the description of the chosen one, up to four parameter fields and "Liste erstellen",
// which runs the list on the main query, shows the result in the main grid as the last
// query's result and writes it as an RTF table. The chosen entry and the four texts are
// kept in "VLNTabList.ini" of the database folder.

#include "search/predefinedlists.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace familydb {
class FamilyDatabase;
}
namespace reports {
class ReportOutput;
}

class TFList : public QWidget {
    Q_OBJECT
public:
    explicit TFList(QWidget* parent = nullptr);
    ~TFList() override;

    void setDatabase(familydb::FamilyDatabase* database) { database_ = database; }

    struct Hooks {
        std::function<bool()> tablesIdle;
        // The main window shows the main query's result under this name (F11's routine).
        std::function<void(const QString& title)> showLastResult;
        std::function<reports::ReportOutput*()> report;
        std::function<QString()> programDir;
        std::function<QString()> tempDir;
        std::function<QString()> todayText;
    } hooks;

    // Reads the catalogue and the settings and shows the window on the entry saved last.
    void FormActivate();
    // Loads the entry at `row` of the catalogue (its statement, parameters and defaults).
    void LoadListQuery(int row);
    // "Liste erstellen": false when nothing ran (refused, failed, or stopped by the user).
    bool AnwendenBtnClick();
    void LoadListSettings();
    void SaveListSettings();

    const QList<search::ListCatalogueEntry>& catalogue() const { return catalogue_; }
    int currentRow() const { return current_; }
    const QList<search::ListParameter>& parameters() const { return params_; }

    QTableWidget* DBGrid1 = nullptr;
    QLabel* MemoLabel = nullptr;
    QLabel* Label[4] = {};
    QLineEdit* Edit[4] = {};
    QPushButton* AnwendenBtn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString settingsPath() const;
    void ShowParameters();

    familydb::FamilyDatabase* database_ = nullptr;
    QList<search::ListCatalogueEntry> catalogue_;
    QList<search::ListParameter> params_;
    int current_ = -1;
    bool loading_ = false;
};
