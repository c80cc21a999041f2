#pragma once
// The main window's HTML tree commands: "Ahnentafeln" > "HTML-AhnenBaum", "HTML-AhnenBaumSatz",
// "HTML-AhnenTafel", "HTML-AhnenTafelSatz", and "Nachfahrenlisten" > "HTML-NachfahrenBaum" /
// "HTML-NachfahrenBaumSatz" with the four kinds of descendants. Each asks the generations and
// the page file, writes the pages (html/treecommands.h) and opens the first.

class TFormA;

// Tags 1 tree, 2 tree set, 3 table, 4 table set.
void HTMLATBaumClick(TFormA& main, int tag);
// Tag div 10: 0 tree, 1 set; tag mod 10: 0 all, 1 name stems, 2 father stems, 3 mother stems.
void AlleNachfahren5Click(TFormA& main, int tag);
