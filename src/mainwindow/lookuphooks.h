#pragma once
// The keys of the person page that reach the lookup and phrase windows: F12 looks the word
// at the caret up, Shift+F12 or Alt+F12 completes a phrase, typing completes a name from
// its lookup table, and leaving a field checks it against its lookup table (the last two
// while the options for look-ups on input ask for it).

class TFormA;
class TFNach;
class TFPhras;

void installLookupHooks(TFormA& main, TFNach& lookupWindow, TFPhras& phraseWindow);
