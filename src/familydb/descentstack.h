#pragma once
// The fixed stack of the depth-first ancestor walks (lists, list templates, checks, analyses,
// exports). A walker sets the top to 0 before the walk, pushes the branch to come back to
// and ends as soon as the top is below 0 after a pop.

#include <array>

struct DescentStackEntry {
    int pn = 0;
    double kek = 0;
    int level = 0;
    int tag = 0;
};

inline constexpr int DescentStackSize = 256;

class DescentStack {
public:
    // Pushes one entry; false (and one warning per walk) when the stack is full.
    bool push(int pn, double kek, int level, int tag);
    // Pops one entry; from the empty stack the out values stay and the top drops below 0.
    void pop(int& pn, double& kek, int& level, int& tag);
    // 0 empty, 1..256 in use, negative after popping the empty stack.
    int top() const { return top_; }
    void setTop(int top) { top_ = top; }

private:
    // Entries 1..256 are used (index 0 stays unused, so the top is the number of entries).
    std::array<DescentStackEntry, DescentStackSize + 1> entries_{};
    int top_ = 0;
    bool warned_ = false;  // the overflow warning was shown in this walk
};
