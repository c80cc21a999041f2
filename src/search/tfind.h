#pragma once
// The quick finder "Suche nach Personen über Standard-Suchschlüssel" / "... über eigenen
// Suchschlüssel": a key box, the search text, the candidate list around the nearest person
// and the parents of the line under the mouse. Every change of the search text searches
// again (search/quickfinder.h); a click on a line makes its person the main window's
// current person through the hooks. In own-key mode the key box takes a typed field list
// and the popup of the key box removes, saves and restores own keys.
//
// The finder reads Ahnen.db through table objects of its own, so typing never moves the
// main window's person table; the indexes it builds serve every table object on the file.

#include "search/quickfinder.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

class TFind : public QWidget {
    Q_OBJECT
public:
    explicit TFind(QWidget* parent = nullptr);
    ~TFind() override;

    void setDatabase(familydb::FamilyDatabase* database);

    struct Hooks {
        // Makes the person the main window's current person and shows it there.
        std::function<void(int pn)> displayPerson;
        // The main window's status panel ("Index wird erstellt").
        std::function<void(const QString&)> status;
    } hooks;

    // Opens the finder: 1 standard keys, 0 own keys.
    void ShowFinder(int mode);

    // ---- handlers
    void Edit1Change();
    void ComboBox1Change();
    void ComboBox1Exit();
    void MinBoxChange();
    void ListBoxMouseUp(int row);
    void ShowParents(int row);
    void VatMemoClick(int tag);
    void DeleteIndexClick();
    void sichern1Click();
    void wiederherstellen1Click();
    void FillOwnKeys();
    // Composing an own key: "Index neu" shows the field list, each click adds a field,
    // "Fertigstellen" applies the composed key (or selects an own key it begins).
    void neuBtnClick();
    void FillFieldsBox();
    void FieldsBoxClick(int row);
    // The position in the key box of the own key whose field list begins with `fields`; -1.
    int OwnKeyPosition(const QString& fields) const;
    bool keyEditing() const { return keyEditing_; }

    void LoadFinderSettings();
    void SaveFinderSettings();

    bool standardMode() const { return standardMode_; }
    const search::FinderResult& lastResult() const { return result_; }
    QString currentKey() const;

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* MinBox = nullptr;
    QCheckBox* mKekule = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox = nullptr;
    QPushButton* VatMemo = nullptr;
    QPushButton* MutMemo = nullptr;
    QPushButton* KeyMenuBtn = nullptr;
    QPushButton* neuBtn = nullptr;
    QListWidget* FieldsBox = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter in the search text or the list opens the person of the selected line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openTables();
    bool applyKey(QString* why = nullptr);
    QString kekuleText(int pn);
    QString shortText(int pn);

    familydb::FamilyDatabase* database_ = nullptr;
    std::unique_ptr<db::Table> persons_;
    std::unique_ptr<db::Table> lookup_;
    search::FinderResult result_;
    QString completion_;
    QString lastKey_;
    bool standardMode_ = true;
    bool keyEditing_ = false;  // an own key is being composed or typed
    bool composing_ = false;   // ... through the field list
    bool searching_ = false;
    int parents_[2] = {0, 0};
    int lastHovered_ = -1;
};
