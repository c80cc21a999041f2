#pragma once
// The tree explorer window "Stammbaum": the descendants of the current person as a tree of
// persons, their unions and the unions' children (search/treeexplorer.h). Its popup menu
// chooses the kind of tree, opens and closes all nodes, shows a marked person or partner in
// the main window and prints the tree as a tree list (search/treelist.h). The window takes
// the family database and the options; the main window gives what only it can do through
// the hooks.

#include "search/treeexplorer.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
namespace familydb { class FamilyDatabase; class OptionSource; }

class TFTree : public QWidget {
    Q_OBJECT
public:
    TFTree(familydb::FamilyDatabase& database, const familydb::OptionSource& options, QWidget* parent = nullptr);
    ~TFTree() override;

    struct Hooks {
        // The main window's current person.
        std::function<int()> currentPerson;
        // Shows a person in the main window (its Kekule number box too) and brings it to the front.
        std::function<void(int pn)> showPerson;
        // The surname rule in force and its name ("FName" ...).
        std::function<int()> surnameRule;
        std::function<QString()> surnameRuleName;
        // Shows the root in the main window again after a build (the wording moves the
        // person table).
        std::function<void(int pn)> redisplay;
        // After each build: the kind of tree, remembered for the next "&SB".
        std::function<void(int kind)> built;
        // The main window's third status panel.
        std::function<void(const QString&)> status;
        // Writes the tree list (colour or black and white) of the tree as shown.
        std::function<void(bool colour)> writeTreeList;
        // Enters the window into the list of open windows, or removes it.
        std::function<void(const QString& name, bool open)> windowListChanged;
    } hooks;

    // Builds and shows the tree of the current person with `generations` generations; kind
    // counts modulo 4, from 4 on it forces a rebuild. Without a rebuild and with the same
    // root and kind the tree stays (a name-stem tree is rebuilt when the rule changed).
    // False when nothing was built.
    bool BuildTree(int generations, int kind);
    // "alle Knoten aufblättern", "alle Knoten schließen", "Markierung entfernen".
    void ExpandAll();
    void CollapseAll();
    void ClearMark();
    // "markierte Person anzeigen", "markierte(n) Partner(in) anzeigen": false when the
    // selected node is not of that kind or has no person.
    bool ShowMarkedPerson();
    bool ShowMarkedPartner();
    // Enables the popup's entries for the selected node.
    void PopupMenu1Popup();

    const search::TreeBuild& tree() const { return tree_; }
    // One flag per node: shown expanded.
    QList<bool> expandedFlags() const;
    QTreeWidgetItem* item(int node) const;
    int lastGenerations() const { return lastGenerations_; }

    QTreeWidget* TreeView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* KindActions[4] = {};
    QAction* Aufblttern1 = nullptr;
    QAction* Schlieen1 = nullptr;
    QAction* Markierungentfernen1 = nullptr;
    QAction* markiertePersonanzeigen1 = nullptr;
    QAction* markiertenPartnerinanzeigen1 = nullptr;
    QAction* AusgabeFarbig = nullptr;
    QAction* AusgabeSchwarzWeiss = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillView();
    int selectedNode() const;

    familydb::FamilyDatabase& database_;
    const familydb::OptionSource& options_;
    search::TreeBuild tree_;
    QList<QTreeWidgetItem*> items_;
    int lastKind_ = -1;
    int lastRule_ = -1;
    int lastGenerations_ = 4;
    bool built_ = false;
};
