#pragma once
// The name list window "Namenliste: Familienname, Vorname, Geburtsjahr" (sort kind 0) or
// "... Familienname, Geburtsjahr, Vorname" (1): the search text positions the name list
// (search/namelist.h) at every key, the lines around the hit show with the parents of the
// selected line, a click hands the person to the main window. The list is built when it is
// missing or, with "Liste aktuell", when the persons changed since it was written.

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
class QProgressBar;
class QPushButton;
namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

class TFNom : public QWidget {
    Q_OBJECT
public:
    explicit TFNom(QWidget* parent = nullptr);
    ~TFNom() override;

    void setDatabase(familydb::FamilyDatabase* database);

    struct Hooks {
        std::function<void(int pn)> displayPerson;
        // The surname of the person Ahnen.db's table stands on by the current rule; the rule.
        std::function<QString(db::Table&)> surname;
        std::function<int()> surnameRule;
        // The separator word of the split rules (2, 3) in a name; see search::SurnameByRule.
        std::function<int(const QString& name, QString& separator)> findSeparator;
    } hooks;

    // Full mode: parents, options and the rebuild button shown, a click chooses the person.
    void OpenNameList(int sortKind, bool fullMode = true);
    // Lookup mode while a person is typed: sort kind 0, the list searched for `text`, no
    // parents, options or choice, and nothing built: without a name list of the current
    // surname rule the user is told to make one and the window stays hidden.
    void OpenNameListLookup(const QString& text);
    bool fullMode() const { return fullMode_; }
    void ListeNeuBtnClick();
    void Edit1Change();
    void ListBoxMouseUp(int row);
    void ShowParents(int row);
    // Lets go of the name list file (before the database closes).
    void closeTable();

    const search::FinderResult& lastResult() const { return result_; }

    QLineEdit* Edit1 = nullptr;
    QListWidget* LBox = nullptr;
    QComboBox* MinBox = nullptr;
    QCheckBox* mKekule = nullptr;
    QCheckBox* mEheNam = nullptr;
    QCheckBox* autoNeu = nullptr;
    QPushButton* ListeNeuBtn = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* VatMemo = nullptr;
    QLabel* MutMemo = nullptr;
    // The building of the list: its steps, and the red notice while the list is made or read.
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* BuildLabel = nullptr;
    // The progress bar's largest value however many persons are read.
    static constexpr int ProgressSteps = 16384;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenOrBuildList(bool rebuild);
    void applyFilter();
    // Shows the red notice (empty: hides it) and paints the window at once, so that a user who
    // waits for a large tree sees why.
    void showBusy(const QString& notice);

    familydb::FamilyDatabase* database_ = nullptr;
    std::unique_ptr<db::Table> names_;
    search::FinderResult result_;
    QString completion_;
    int sortKind_ = 0;
    bool fullMode_ = true;
    bool builtThisSession_ = false;
};
