#pragma once
// The keys, popup and drops of the main window's memos: the person memo DBMemo1 and the
// grid memo DBMemo2 (personmemo.cpp).

class TFormA;

// Gives both memos the memo popup on entering, F12 (what the caret stands on), Shift/Alt+F12
// (phrases), source-reference drops, and the person memo the editing keys of the page.
void InstallMemoKeys(TFormA& main);
