#pragma once
// F12 in a place field of the person page asks the places window for the place: it opens at
// the nearest place, and its "OK" writes the chosen place string back into the field (and
// into the person's record), keeping a "#" suffix.

class QObject;
class TFormA;

// Installs the hook for the main window; the returned object belongs to the window.
QObject* InstallPlaceHooks(TFormA& main);
