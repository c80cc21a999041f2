#pragma once
// The descendant tree of the tree explorer "Stammbaum": the root person, below each person
// the unions that carry the children (mark "X"), below each union its children, walked
// depth-first with a stack of its own. The walk is bounded by a generation count and a
// node limit, and a union met a second time (two descendants married to each other) is
// shown again, marked "== Ehengleichheit ==", without its children. The build reads through
// cursors of its own and needs no window; the explorer window shows what it returns and the
// tree list report prints it.

#include "settings/optionids.h"

#include <QList>
#include <QString>

#include <functional>

namespace familydb { class FamilyDatabase; class OptionSource; }

namespace search {

// The kinds of tree; a kind passed to a build counts modulo 4.
enum TreeKind {
    TreeAllDescendants = 0,  // "alle Nachfahren"
    TreeNameStems = 1,       // only children with the root's surname by the surname rule
    TreeFatherStems = 2,     // only sons
    TreeMotherStems = 3,     // only daughters
};

// The node pictures.
enum TreeImage { TreeImageMark = 0, TreeImageWoman = 1, TreeImageMan = 2, TreeImageUnion = 3, TreeImageUnionAgain = 4 };

inline constexpr int kTreeNodeLimitDefault = 2000;
inline constexpr int kTreeNodeLimitMin = 100;
inline constexpr int kTreeNodeLimitMax = 5000;

// The option "Max. Anzahl Zweige" (the node limit of the explorer).
inline const QString kTreeNodeLimitOption = settings::options::BmCtr;

// The mark of a union reached a second time.
inline const QString kImplexMark = QStringLiteral("== Ehengleichheit == ");

struct TreeNode {
    int parent = -1;       // index of the parent node; -1 for the root
    int level = 0;         // depth in the tree: root 0, its unions 1, their children 2 ...
    bool isUnion = false;
    int pn = 0;            // the person; for a union the partner (0 without a partner record)
    int en = 0;            // the union's number (unions only)
    int image = TreeImageMark;
    bool implex = false;   // a union met again, not expanded
    QString text;          // plain text as the tree shows it
};

struct TreeBuild {
    QList<TreeNode> nodes;  // in tree order: every node follows its parent and its elder siblings' subtrees
    int root = 0;
    int kind = TreeAllDescendants;
    int generations = 0;    // the generation count asked for
    int deepestLevel = 0;
    int nodeLimit = kTreeNodeLimitDefault;
    bool aborted = false;   // the node limit ended the build with entries left
    int generationsShown() const { return deepestLevel / 2 + 1; }
};

// The title of a tree: "Stammbaum-Explorer: alle Nachfahren, max. 4 Generationen".
// ruleName names the surname rule of a name-stem tree.
QString TreeTitle(int kind, const QString& ruleName, int generations);
// The window caption after the build: the title's first part, the generations shown, the
// generation count and the node count, ", abgebrochen" when the limit ended it.
QString TreeCaption(const TreeBuild& tree, const QString& ruleName);
// "Abgebrochen bei <nodes> Knoten, <generations> Generationen".
QString TreeAbortMessage(const TreeBuild& tree);
// The node limit of the options: "Max. Anzahl Zweige", kept within 100 to 5000.
int TreeNodeLimit(const familydb::OptionSource& options);

// Builds the tree of the descendants of `root`. generations is raised to at least 2; the
// node limit is kept within 100 to 5000. The phrases are worded with the user's options,
// except that index codings and source notes are off and the marriage and burial signs are
// the chart's ("oo", double dagger). A person the privacy filter holds back shows the
// placeholder of the settings instead of name and dates. The database's own tables are
// not moved.
TreeBuild BuildDescendantTree(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int root,
                              int generations, int kind, int nodeLimit);

// The root's text without generation number, as the tree list's heading shows it.
QString TreeRootText(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int pn);

// The partner text of a union without a partner record, as the tree shows it: the dates
// after "*" and "+" (after the first ">" when one of the signs stands before it) give the
// span appended after ", "; "+<." and "+<=." read "+vor "; every "+" becomes the dagger.
QString UnionPartnerText(const QString& text);

}  // namespace search
