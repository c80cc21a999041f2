/*
 * Shows a descendant tree in a window and lets the user act on the marked node. BuildTree fetches
 * the finished node list from search::BuildDescendantTree and fillView turns it into widget items.
 * The item at index i of items_ belongs to node i of tree_, and marking, showing persons and
 * reading the expanded state rely on that, so both lists are replaced or emptied together. The
 * popup menu leads back into BuildTree or out through the hooks, which are tested before each call
 * because they may be unset.
 */
#include "search/tftree.h"

#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "platform/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The node pictures (14 x 10 pixels): a mark, a woman, a man, a union and a union met again.
QIcon nodeIcon(int image) {
    QPixmap pixmap(14, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case search::TreeImageWoman:
        p.setBrush(QColor(200, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3, 1, 8, 8));
        break;
    case search::TreeImageMan:
        p.setBrush(QColor(30, 60, 200));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(3, 1, 8, 8));
        break;
    case search::TreeImageUnion:
    case search::TreeImageUnionAgain:
        // The two union pictures differ in the pen colour only: green where the union's children
        // hang, orange where it is repeated.
        p.setPen(QPen(image == search::TreeImageUnion ? QColor(20, 120, 20) : QColor(220, 120, 0), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1, 2, 6, 6));
        p.drawEllipse(QRectF(6, 2, 6, 6));
        break;
    default:
        p.setBrush(Qt::black);
        p.drawRect(QRectF(5, 3, 4, 4));
        break;
    }
    return QIcon(pixmap);
}

}  // namespace

TFTree::TFTree(familydb::FamilyDatabase& database, const familydb::OptionSource& options, QWidget* parent)
    : QWidget(parent, Qt::Window), database_(database), options_(options) {
    setObjectName(QStringLiteral("FTree"));
    setWindowTitle(QStringLiteral("Stammbaum"));
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Without this policy Qt does not emit customContextMenuRequested, and the popup connected at
    // the end of the constructor would not open.
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt then measures one row instead of all of them, which matters for trees with many nodes.
    TreeView1->setUniformRowHeights(true);
    layout->addWidget(TreeView1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    struct KindItem {
        const char* name;
        const char* caption;
        int tag;
    };
    // The tag is both the index into KindActions and the kind handed to BuildTree. All tags are
    // below 4, so choosing the kind already on display does not force a rebuild.
    static const KindItem kinds[] = {{"alleNachfahren1", "alle Nachfahren", 0},
                                     {"nurNamensstmme1", "nur Namensstämme FName", 1},
                                     {"VaterStmme1", "VaterStämme", 2},
                                     {"MutterStmme1", "MutterStämme", 3}};
    for (const KindItem& k : kinds) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(k.caption));
        a->setObjectName(QString::fromLatin1(k.name));
        const int tag = k.tag;
        connect(a, &QAction::triggered, this, [this, tag] { BuildTree(lastGenerations_, tag); });
        KindActions[k.tag] = a;
    }
    PopupMenu1->addSeparator();
    Aufblttern1 = PopupMenu1->addAction(QStringLiteral("alle Knoten aufblättern"), this, [this] { ExpandAll(); });
    Aufblttern1->setObjectName(QStringLiteral("Aufblttern1"));
    Schlieen1 = PopupMenu1->addAction(QStringLiteral("alle Knoten schließen"), this, [this] { CollapseAll(); });
    Schlieen1->setObjectName(QStringLiteral("Schlieen1"));
    Markierungentfernen1 = PopupMenu1->addAction(QStringLiteral("Markierung entfernen"), this, [this] { ClearMark(); });
    Markierungentfernen1->setObjectName(QStringLiteral("Markierungentfernen1"));
    PopupMenu1->addSeparator();
    markiertePersonanzeigen1 =
        PopupMenu1->addAction(QStringLiteral("markierte Person anzeigen"), this, [this] { ShowMarkedPerson(); });
    markiertePersonanzeigen1->setObjectName(QStringLiteral("markiertePersonanzeigen1"));
    markiertenPartnerinanzeigen1 = PopupMenu1->addAction(QStringLiteral("markierte(n) Partner(in) anzeigen"), this,
                                                         [this] { ShowMarkedPartner(); });
    markiertenPartnerinanzeigen1->setObjectName(QStringLiteral("markiertenPartnerinanzeigen1"));
    PopupMenu1->addSeparator();
    QMenu* output = PopupMenu1->addMenu(QStringLiteral("Druck-Ausgabe"));
    output->setObjectName(QStringLiteral("Ausgabe1"));
    AusgabeFarbig = output->addAction(QStringLiteral("farbig"), this, [this] {
        // The hook is tested when the entry is chosen, not here in the constructor, since the
        // owner can set the hooks only once the window exists.
        if (hooks.writeTreeList && built_)
            hooks.writeTreeList(true);
    });
    AusgabeFarbig->setObjectName(QStringLiteral("farbig1"));
    AusgabeSchwarzWeiss = output->addAction(QStringLiteral("schwarz-weiss"), this, [this] {
        if (hooks.writeTreeList && built_)
            hooks.writeTreeList(false);
    });
    AusgabeSchwarzWeiss->setObjectName(QStringLiteral("schwarzweiss1"));
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    // A scroll area reports the position in the coordinates of its viewport, so the viewport and
    // not the tree widget does the mapping to the screen.
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
}

TFTree::~TFTree() = default;

// Returns early when the tree on display already fits; otherwise it builds, fills the view, calls
// the hooks and brings the window to the front. The generations are not part of that test: the
// same root and kind with another number keep the tree, unless kind is 4 or more. Kind 5, for
// example, gives k = 1 and forces a new name-stem tree.
bool TFTree::BuildTree(int generations, int kind) {
    if (!database_.isDatabaseOpen())
        return false;
    const int root = hooks.currentPerson ? hooks.currentPerson() : database_.state().CurrentPN;
    // Brings negative kinds into 0 to 3 as well: -1 % 4 is -1 in C++, plus 4 is 3, so -1 means
    // kind 3.
    const int k = ((kind % 4) + 4) % 4;
    const int rule = hooks.surnameRule ? hooks.surnameRule() : 0;
    // The surname rule decides which children enter a name-stem tree only, so a changed rule makes
    // no other kind outdated.
    if (built_ && root == tree_.root && kind < 4 && k == lastKind_ && !(k == search::TreeNameStems && rule != lastRule_))
        return false;
    // Two generations, the root and its children, are the least; Build applies the same floor.
    const int g = std::max(2, generations);
    const QString ruleName = hooks.surnameRuleName ? hooks.surnameRuleName() : QString();
    // A provisional title with the maximum, seen while the build runs. The caption with the real
    // counts replaces it below, once tree_ is filled.
    setWindowTitle(search::TreeTitle(k, ruleName, g));
    lastKind_ = k;
    lastGenerations_ = g;
    lastRule_ = rule;
    {
        // The block ends before the redisplay hook, so the status text, the cursor and the frozen
        // displays are released by then, in that order.
        familydb::FrozenDisplaysGuard frozen(database_);
        if (hooks.status)
            hooks.status(QStringLiteral("Stammbaum wird erstellt"));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Override cursors form a stack in Qt, so each one set needs its restore; the guard also
        // does this when the build throws.
        const auto restore = qScopeGuard([this] {
            QGuiApplication::restoreOverrideCursor();
            if (hooks.status)
                hooks.status(QString());
        });
        // clear() deletes the items, which leaves the pointers in items_ dangling, so that list is
        // emptied at once.
        TreeView1->clear();
        items_.clear();
        tree_ = search::BuildDescendantTree(database_, options_, root, g, k, search::TreeNodeLimit(options_));
        built_ = true;
        fillView();
    }
    if (hooks.redisplay)
        hooks.redisplay(root);
    if (hooks.built)
        hooks.built(k);
    setWindowTitle(search::TreeCaption(tree_, ruleName));
    show();
    raise();
    // Comes after show() and raise(), so the part of the tree that was built is already on display
    // behind the message.
    if (tree_.aborted)
        ui::interaction().showMessage(int(ui::MessageKind::Information), search::TreeAbortMessage(tree_));
    if (options_.checked(familydb::options::MusikBox))
        ui::interaction().beep();
    return true;
}

// Relies on a parent standing before its children in tree_.nodes, so that its item exists when a
// child asks for it. Painting is off meanwhile, to avoid a repaint for each node.
void TFTree::fillView() {
    TreeView1->setUpdatesEnabled(false);
    items_.reserve(tree_.nodes.size());
    for (const search::TreeNode& node : tree_.nodes) {
        // The root has parent -1 and becomes a top-level item; so would a node whose parent index
        // is not filled yet.
        QTreeWidgetItem* it = node.parent < 0 || node.parent >= items_.size()
                                  ? new QTreeWidgetItem(TreeView1)
                                  : new QTreeWidgetItem(items_[node.parent]);
        it->setText(0, node.text);
        it->setIcon(0, nodeIcon(node.image));
        items_ << it;
        // A parent shows its children as they come.
        if (node.parent >= 0 && node.parent < items_.size())
            items_[node.parent]->setExpanded(true);
    }
    TreeView1->setUpdatesEnabled(true);
}

// The flags are in node order: flag i belongs to tree().nodes[i].
QList<bool> TFTree::expandedFlags() const {
    QList<bool> flags;
    flags.reserve(items_.size());
    for (QTreeWidgetItem* it : items_)
        flags << it->isExpanded();
    return flags;
}

QTreeWidgetItem* TFTree::item(int node) const { return node >= 0 && node < items_.size() ? items_[node] : nullptr; }

void TFTree::ExpandAll() { TreeView1->expandAll(); }

void TFTree::CollapseAll() { TreeView1->collapseAll(); }

// Selection and current item are separate in Qt, so both are reset; selectedNode looks at the
// selection only.
void TFTree::ClearMark() {
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(nullptr);
}

// Gives the index into tree_.nodes, or -1 without a selection. Callers must test for -1 before
// they index the nodes.
int TFTree::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? -1 : int(items_.indexOf(selected.first()));
}

bool TFTree::ShowMarkedPerson() {
    const int n = selectedNode();
    if (n < 0 || tree_.nodes[n].isUnion || tree_.nodes[n].pn <= 0 || !hooks.showPerson)
        return false;
    hooks.showPerson(tree_.nodes[n].pn);
    return true;
}

// In a union node pn holds the partner, and 0 when the union names no partner by number; then
// there is nobody to show.
bool TFTree::ShowMarkedPartner() {
    const int n = selectedNode();
    if (n < 0 || !tree_.nodes[n].isUnion || tree_.nodes[n].pn <= 0 || !hooks.showPerson)
        return false;
    hooks.showPerson(tree_.nodes[n].pn);
    return true;
}

// Runs each time the menu is about to open, so it follows the current selection and the hooks set
// by then. The conditions match those of ShowMarkedPerson and ShowMarkedPartner.
void TFTree::PopupMenu1Popup() {
    const int n = selectedNode();
    const bool person = n >= 0 && tree_.nodes[n].pn > 0;
    Markierungentfernen1->setEnabled(n >= 0);
    markiertePersonanzeigen1->setEnabled(person && !tree_.nodes[n].isUnion);
    markiertenPartnerinanzeigen1->setEnabled(person && tree_.nodes[n].isUnion);
    AusgabeFarbig->setEnabled(built_ && bool(hooks.writeTreeList));
    AusgabeSchwarzWeiss->setEnabled(built_ && bool(hooks.writeTreeList));
}

void TFTree::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Puts the name of the rule in force into the entry for name stems; with the rule "FName" it
    // reads "NamensStämme FName".
    if (KindActions[1] && hooks.surnameRuleName)
        KindActions[1]->setText(QStringLiteral("NamensStämme ") + hooks.surnameRuleName());
    if (hooks.windowListChanged)
        hooks.windowListChanged(QStringLiteral("Stammbaum"), true);
}

// Drops the tree with the window. With built_ false, the next BuildTree builds afresh even for the
// same root and kind.
void TFTree::closeEvent(QCloseEvent* event) {
    TreeView1->clear();
    items_.clear();
    tree_ = search::TreeBuild();
    built_ = false;
    if (hooks.windowListChanged)
        hooks.windowListChanged(QStringLiteral("Stammbaum"), false);
    QWidget::closeEvent(event);
}
