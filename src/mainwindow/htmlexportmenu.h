#pragma once
// The report menu's doors into the web-site window "HTML-Seiten erstellen": the window is
// created once for the program and opened with a run type and its value. The query window
// opens it with run type 0 for the current result table.

class TFormA;

void OpenHtmlExportClick(TFormA& main, int runType, int value);
