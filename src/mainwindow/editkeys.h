#pragma once
// The mouse wheel of the whole program: in a data grid it moves the grid's record, in a memo
// it moves the caret by 100 characters and selects from there, in a list box it moves the
// selected item; other controls get the wheel as usual.

class QObject;

namespace editkeys {

// Where the caret and the selection of a memo go for one turn of the wheel (forward: towards
// the start). The caret stays within the text; the selection is at least 10 characters (the
// former length when larger) and ends at the end of the text at the latest.
struct MemoWheelStep {
    int caret = 0;
    int selectionEnd = 0;
};
MemoWheelStep MemoWheel(int textLength, int caret, int selectionLength, bool forward);
// The list row after one turn (forward: up), kept within 0 and count - 1.
int ListWheel(int count, int row, bool forward);

// Installs the wheel hook on the application (once; owned by `owner`).
void InstallWheelHook(QObject* owner);

}  // namespace editkeys
