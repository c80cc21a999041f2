#pragma once
// The tree explorer "Stammbaum" of the main window's button "&SB" and its tree list.

class TFormA;
class TFTree;

namespace treelink {

// "&SB": asks for the number of generations and builds the tree of the current person.
void SBBtnClick(TFormA& main);
// The explorer window, when it is open.
TFTree* TreeWindow();

}  // namespace treelink
