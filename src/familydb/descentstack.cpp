/*
 * Bounded push and pop for a depth-first walk: a full stack refuses entries, and the top may go
 * negative to end the walk.
 */
#include "familydb/descentstack.h"

#include "common/showmessage.h"

bool DescentStack::push(int pn, double kek, int level, int tag) {
    // At top 0 or below the overflow warning is re-armed for the next walk.
    if (top_ <= 0)
        warned_ = false;
    if (top_ < 0)
        top_ = 0;
    if (top_ >= DescentStackSize) {
        if (!warned_)
            ShowMessageKind(QStringLiteral("ToStack: StackOverflow"), 2);
        warned_ = true;
        return false;
    }
    ++top_;
    entries_[top_] = {pn, kek, level, tag};
    return true;
}

void DescentStack::pop(int& pn, double& kek, int& level, int& tag) {
    if (top_ > 0) {
        const DescentStackEntry& e = entries_[top_];
        pn = e.pn;
        kek = e.kek;
        level = e.level;
        tag = e.tag;
    }
    --top_;
}
