#pragma once
// The shared fixed stack of the depth-first ancestor walks (lists, list templates, checks,
// analyses, exports). A walker sets StackTop := 0 and KekOverflowWarned := false before
// the walk, pushes the branch to come back to and ends as soon as StackTop is below 0 after
// a pop.

#include <array>

struct DescentStackEntry {
    int pn = 0;
    double kek = 0;
    int level = 0;
    int tag = 0;
};

inline constexpr int DescentStackSize = 256;

// Entries 1..256 are used (index 0 stays unused, so StackTop is the number of entries).
inline std::array<DescentStackEntry, DescentStackSize + 1> DescentStack{};
inline int StackTop = 0;          // 0 empty, 1..256 in use, negative after popping the empty stack
inline bool StackWarned = false;  // the overflow warning was shown in this walk
inline bool KekOverflowWarned = false;

// Pushes one entry; false (and one warning per walk) when the stack is full.
bool ToStack(int pn, double kek, int level, int tag);
// Pops one entry; from the empty stack the out values stay and StackTop drops below 0.
void FromStack(int& pn, double& kek, int& level, int& tag);
