#pragma once
// The report menu's doors into the web-site window "HTML-Seiten erstellen": the window is
// created once for the program and opened with a run type and its value. The query window
// opens it with run type 0 for the current result table.

class TFormA;

void OpenHtmlExportClick(TFormA& main, int runType, int value);

// The stem mode of the loaded ancestor list template for the site: ".lvv" 0 (father stems),
// ".lvm" 1 (mother stems), ".lvn<d>" 2 (name stems, the settings' FNGrp set to d); any other
// name the item of "Art der Ahnenliste:" (LVGrp).
int AncestorTemplateVariant();
// The stem kind of the loaded descendant list template (".lna" 0, ".lnn" 1, ".lnv" 2, ".lnm"
// 3); any other name, or `byChoice`, the kind of "Art der Nachfahrenliste:" (LVGrp2).
int DescendantTemplateVariant(bool byChoice = false);
