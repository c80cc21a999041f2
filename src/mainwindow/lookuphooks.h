#pragma once
// The keys of the person page that reach the lookup and phrase windows: F12 looks the word
// at the caret up, Shift+F12 or Alt+F12 completes a phrase, typing completes a name from
// its lookup table, and leaving a field checks it against its lookup table (the last two
// while the options for look-ups on input ask for it).

#include <Qt>

class TFormA;
class TFNach;
class TFPhras;
namespace ui { class DBMemo; }

void installLookupHooks(TFormA& main, TFNach& lookupWindow, TFPhras& phraseWindow);

// F12 in the memo of a lookup, reload or places window: with Shift or Alt a phrase is
// completed; alone the source key at the caret shows its entry (a plain key is refused in a
// lookup table's own memo), and when there is none the file or address at the caret opens.
void memoF12(TFormA& main, ui::DBMemo* memo, Qt::KeyboardModifiers modifiers, TFPhras* phrases, bool inLookupTable);
