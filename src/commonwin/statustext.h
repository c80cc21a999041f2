#pragma once
// A status line's text fitted to its room. A notice naming a file says first of all which
// file: where the whole does not fit, the middle of the folder in the path gives way
// ("/home/anna/…/Ausgaben/Liste.rtf kann nicht …"), the file's name and the words around the
// path stay whole; only what still does not fit is cut at the end.

#include <QString>

class QFontMetrics;

QString fitStatusText(const QString& text, const QFontMetrics& metrics, int room);
