#pragma once
// The common notification of the program: a box with an OK button of kind 0 custom,
// 1 information, 2 warning, 3 error or 4 custom; any other kind only beeps. It goes
// through the interaction seam, so tests see every message.

#include <QString>

void ShowMessageKind(const QString& text, int kind);

// "Die Datei <path> kann nicht geöffnet werden ..." (a file another program may hold).
void ShowFileInUseMessage(const QString& path);
