#include "familydb/descentstack.h"

#include "common/showmessage.h"

bool ToStack(int pn, double kek, int level, int tag) {
    if (StackTop <= 0)
        StackWarned = false;
    if (StackTop < 0)
        StackTop = 0;
    if (StackTop >= DescentStackSize) {
        if (!StackWarned)
            ShowMessageKind(QStringLiteral("ToStack: StackOverflow"), 2);
        StackWarned = true;
        return false;
    }
    ++StackTop;
    DescentStack[StackTop] = {pn, kek, level, tag};
    return true;
}

void FromStack(int& pn, double& kek, int& level, int& tag) {
    if (StackTop > 0) {
        const DescentStackEntry& e = DescentStack[StackTop];
        pn = e.pn;
        kek = e.kek;
        level = e.level;
        tag = e.tag;
    }
    --StackTop;
}
