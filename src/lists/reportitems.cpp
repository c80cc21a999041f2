/*
 * Keeps the whole report menu as one constant table and starts the report behind a chosen row. A
 * caller takes the rows from ReportMenuItems and hands one back to RunReportItem with a person
 * number and the value k. RunReportItem checks the database and the person, then calls the
 * function pointer stored in that row. The small functions at the top give differently shaped
 * report writers this one pointer signature, and several of them turn the row's report kind into
 * the smaller code their writer expects. Rows without a pointer, such as submenu headings and
 * window entries, cannot be run this way. Nothing here changes the table, and the open database is
 * reached through the ListRun passed in.
 */
#include "lists/reportitems.h"

#include "familydb/familydatabase.h"
#include "lists/descendantstems.h"
#include "lists/descriptionslist.h"
#include "lists/familysheets.h"
#include "lists/familystructure.h"
#include "lists/indentedlist.h"
#include "lists/numberedlist.h"
#include "lists/shortformlist.h"
#include "lists/stemlists.h"
#include "lists/tableitems.h"
#include "lists/topancestors.h"
#include "lists/triplenumbers.h"

namespace lists {

namespace {

// The unnamed last parameter is the row's kind, which the shared signature forces on each adapter.
// It is dropped here because a single row uses this function, so the kind could tell the writer
// nothing new. k goes through unchanged.
ItemResult ancestorList(ListRun& run, int pn, double k, int) { return RunAncestorListItem(run, pn, k); }
// Takes the same arguments as ancestorList but needs its own function, because the table stores
// one pointer per row and the writer is picked by that pointer alone, not by the kind.
ItemResult shortForm(ListRun& run, int pn, double k, int) { return RunShortFormListItem(run, pn, k); }
// Three rows share this function, and the subtraction turns their kinds into 0, 1 and 2: father
// stem, mother stem, name stem. The row for the name stem has ReportKindStemList + 2, so the
// writer receives 2. This order differs from the descendant lists, where 0 means all descendants
// and 1 the name stems, so the two codes must not be mixed.
ItemResult stemList(ListRun& run, int pn, double k, int kind) {
    return RunStemListItem(run, pn, k, kind - ReportKindStemList);
}
// The kind is passed whole, without subtracting a base, because the three rows use three
// separately named constants for the person list and the two one-line layouts. The writer takes
// kind before k, the reverse of the order here. Since int and double convert into each other
// implicitly, the compiler may not object if the two are swapped.
ItemResult topAncestors(ListRun& run, int pn, double k, int kind) { return RunTopAncestorListItem(run, pn, kind, k); }
// Serves the four rows that the macro below builds as base, base + 1, base + 2 and base + 3, so
// the writer gets 0 for all descendants, 1 for name stems, 2 for father stems and 3 for mother
// stems. The base subtracted here must be the one given to the macro in the table, otherwise the
// writer receives a code outside 0 to 3. k has no use in a descendant list and is dropped.
ItemResult indented(ListRun& run, int pn, double, int kind) {
    return RunIndentedDescendantListItem(run, pn, kind - ReportKindIndentedList);
}
// Packs layout and stem kind into one number, the layout in the tens and the stem kind in the
// units. The father stem row has kind 57, and 57 - 55 leaves 2, so the code is NumberedLayout * 10
// + 2. The stem part has to stay below 10, or it would spill into the layout part.
ItemResult numbered(ListRun& run, int pn, double, int kind) {
    return RunNumberedDescendantListItem(run, pn, NumberedLayout * 10 + kind - ReportKindNumberedList);
}
// Uses the same writer as the numbered list, and only the layout in the tens and the base differ.
// For the mother stem row, 78 - 75 gives SchematicLayout * 10 + 3. Subtracting the numbered base
// by mistake would leave 23 instead of 3 and so shift the layout by two.
ItemResult schematic(ListRun& run, int pn, double, int kind) {
    return RunNumberedDescendantListItem(run, pn, SchematicLayout * 10 + kind - ReportKindSchematicList);
}
// Passes the kind whole, since its three rows carry separate constants for stored family name,
// father stem and name stem. As with topAncestors, kind comes before k in the call.
ItemResult structure(ListRun& run, int pn, double k, int kind) { return RunFamilyStructureListItem(run, pn, kind, k); }
// Needs the person alone: one row uses it, so the kind carries no choice, and k is not handed on.
ItemResult familySheet(ListRun& run, int pn, double, int) { return RunFamilySheetItem(run, pn); }
// Unlike the single sheet, the set for the ancestors also receives k, and its row carries
// KekuleChecks like the ancestor lists.
ItemResult ancestorSheets(ListRun& run, int pn, double k, int) { return RunAncestorSheetSetItem(run, pn, k); }
// The rows come from the same macro as the descendant lists, so the difference is again 0 to 3 in
// the order all, name, father, mother. A change to the order in the macro would change the meaning
// of this code and of the codes in indented, numbered and schematic at once.
ItemResult descendantSheets(ListRun& run, int pn, double, int kind) {
    return RunDescendantSheetSetItem(run, pn, kind - ReportKindDescendantSheetSet);
}
// Gets no person, because the persons come from a chosen table. Its row therefore carries
// CheckTable, which makes RunReportItem skip the person lookup; without that flag the report would
// stop whenever no valid person number was passed.
ItemResult tableSheets(ListRun& run, int, double, int) { return RunTableSheetSetItem(run); }
// Passes k on as the ancestor lists do, although its row asks for CheckBudget without CheckKekule.
ItemResult tripleNumbers(ListRun& run, int pn, double k, int) { return RunTripleNumbersItem(run, pn, k); }
// Person, k and kind are all dropped, so the result depends on the run alone.
ItemResult descriptions(ListRun& run, int, double, int) { return RunDescriptionsItem(run); }
// Four rows share this function: the one-line list in portrait, in landscape and as a text file,
// and the source list of a table. The whole kind is passed because it alone tells the writer which
// of them is wanted. All four rows carry CheckTable, so the person number may be invalid when this
// is reached, and it is not handed on.
ItemResult tableList(ListRun& run, int, double, int kind) { return RunTableListItem(run, kind); }
// The source list of the ancestors starts from a person and so stands apart from the source list
// of a table, which goes through tableList although both rows sit in the same submenu.
ItemResult ancestorSources(ListRun& run, int pn, double k, int) { return RunAncestorSourcesItem(run, pn, k); }
// The kind chooses between the standard legend and that of the family book. Person and k have no
// influence on the text and are dropped.
ItemResult legend(ListRun& run, int, double, int kind) { return RunLegendItem(run, kind); }

using D = ItemDoor;
// The checks are single bits joined with a bitwise or, so a row can combine them freely and a bit
// named twice does no harm. RunReportItem itself looks at CheckTable only and acts on none of the
// bits in this set. The family structure rows spell out their own set because they leave out
// CheckBudget, so a change here does not reach them.
constexpr unsigned KekuleChecks = CheckIdle | CheckKekule | CheckSuppressed | CheckBudget;
// Used by the three top ancestor lists and, through the macro below, by all sixteen descendant
// rows it builds. Adding a bit here changes all of these, while the window rows that write out the
// same two flags keep their old set.
constexpr unsigned Plain = CheckIdle | CheckSuppressed;

// The four kinds of descendant list each descendant menu offers, in its order.
#define VLN_DESCENDANT_FOUR(door, path, base, run, a, b, c, d)                                  \
    {door, path, "alle Nachfahren", a, base, Plain, run},                                       \
        {door, path, "nur NamensStämme FName", b, base + 1, Plain, run},                        \
        {door, path, "VaterStämme", c, base + 2, Plain, run}, {door, path, "MutterStämme", d, base + 3, Plain, run}

// A path is made of the visible titles of the menus above a row, joined with slashes, and each
// submenu row stands before the rows inside it. Renaming a submenu therefore means changing the
// path of every row below it, including the path given to the macro. A row is not identified by
// title, path or kind: several rows share "NamensStämme" under one path, kinds such as 1 and 10
// recur, and many names are empty. Rows that end before the function pointer have no writer; each
// Protocol row supplies one.
const ReportItem kItems[] = {
    {D::Menu, "", "Ahnenlisten", ""},
    {D::Menu, "Ahnenlisten", "nach Kekule-Nummern", ""},
    {D::Protocol, "Ahnenlisten/nach Kekule-Nummern", "NormalForm", "", ReportKindAncestorList, KekuleChecks, ancestorList},
    {D::Protocol, "Ahnenlisten/nach Kekule-Nummern", "KurzForm", "", ReportKindShortFormList, KekuleChecks, shortForm},
    {D::Menu, "Ahnenlisten", "einzelne Stämme", ""},
    {D::Protocol, "Ahnenlisten/einzelne Stämme", "VaterStamm", "", ReportKindStemList, KekuleChecks, stemList},
    {D::Protocol, "Ahnenlisten/einzelne Stämme", "MutterStamm", "", ReportKindStemList + 1, KekuleChecks, stemList},
    {D::Protocol, "Ahnenlisten/einzelne Stämme", "NamensStamm  FName", "NamensStamm1", ReportKindStemList + 2, KekuleChecks,
     stemList},
    {D::Window, "Ahnenlisten", "Stämme nach LV", "AListNachLV1", ReportKindStemList, CheckIdle | CheckSuppressed | CheckTable},
    {D::Window, "Ahnenlisten", "AhnenListenUmlauf nach LV", "ALU1", ReportKindStemRound,
     CheckIdle | CheckSuppressed | CheckTable},
    {D::Menu, "Ahnenlisten", "Spitzenahnen", ""},
    {D::Protocol, "Ahnenlisten/Spitzenahnen", "als Personenliste", "", ReportKindTopAncestors, Plain, topAncestors},
    {D::Protocol, "Ahnenlisten/Spitzenahnen", "einzeilig, Hochformat", "", ReportKindTopAncestorsPortrait, Plain,
     topAncestors},
    {D::Protocol, "Ahnenlisten/Spitzenahnen", "einzeilig, Querformat", "", ReportKindTopAncestorsLandscape, Plain,
     topAncestors},
    {D::Window, "Ahnenlisten", "HTML: nach Kekule-Nummern", "HTMLKekule1", 1, KekuleChecks},
    {D::Window, "Ahnenlisten", "HTML: Spitzenahnen", "HTMLSpitzenahnen1", 2, KekuleChecks},
    {D::Window, "Ahnenlisten", "HTML: Stämme nach LV", "HTMLAhnenliste1", 10, CheckIdle | CheckSuppressed},
    {D::Window, "Ahnenlisten", "HTML: nach Kekule-Nummern + LV", "HTMLnachKekuleNummernLV1", 30,
     CheckIdle | CheckSuppressed},
    {D::Menu, "", "Nachfahrenlisten", ""},
    {D::Menu, "Nachfahrenlisten", "eingerückt", ""},
    VLN_DESCENDANT_FOUR(D::Protocol, "Nachfahrenlisten/eingerückt", ReportKindIndentedList, indented, "alleNachfahren1",
                        "NamensStmmeEin1", "VaterStmmeEin1", "MutterStmmeEin1"),
    {D::Menu, "Nachfahrenlisten", "nummeriert", ""},
    VLN_DESCENDANT_FOUR(D::Protocol, "Nachfahrenlisten/nummeriert", ReportKindNumberedList, numbered, "alleNachfahren2",
                        "NamensStmmeNum1", "VaterStmmeNum1", "MutterStmmeNum1"),
    {D::Window, "Nachfahrenlisten/nummeriert", "Stämme nach LV", "StmmenachLV1", ReportKindNumberedStems,
     CheckIdle | CheckSuppressed},
    {D::Window, "Nachfahrenlisten/nummeriert", "Stämme aus Tabelle", "StmmeausTabelle1", ReportKindNumberedStems,
     CheckIdle | CheckSuppressed | CheckTable},
    {D::Menu, "Nachfahrenlisten", "schematisch", ""},
    VLN_DESCENDANT_FOUR(D::Protocol, "Nachfahrenlisten/schematisch", ReportKindSchematicList, schematic, "alleNachfahren3",
                        "NamensStmmeSch1", "VaterStmmeSch1", "MutterStmmeSch1"),
    {D::Window, "Nachfahrenlisten/schematisch", "Stämme nach LV", "StmmenachLV2", ReportKindSchematicStems,
     CheckIdle | CheckSuppressed},
    {D::Window, "Nachfahrenlisten/schematisch", "Stämme aus Tabelle", "StmmeausTabelle2", ReportKindSchematicStems,
     CheckIdle | CheckSuppressed | CheckTable},
    {D::Menu, "Nachfahrenlisten", "HTML-NachfahrenBaum", "HTMLNachfahrenBaum1"},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaum", "Alle Nachfahren", "AlleNachfahren5", 0, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaum", "NamensStämme FName", "NamensStmmeFName8", 1, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaum", "VaterStämme", "VaterStmme5", 2, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaum", "MutterStämme", "MutterStmme5", 3, CheckIdle},
    {D::Menu, "Nachfahrenlisten", "HTML-NachfahrenBaumSatz", "HTMLNachfahrenBaumSatz1"},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaumSatz", "Alle Nachfahren", "AlleNachfahren6", 10, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaumSatz", "NamensStämme FName", "NamensStmmeFName9", 11, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaumSatz", "VaterStämme", "VaterStmme6", 12, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-NachfahrenBaumSatz", "MutterStämme", "MutterStmme6", 13, CheckIdle},
    {D::Menu, "Nachfahrenlisten", "HTML-Liste", "HTMLListe1"},
    {D::Window, "Nachfahrenlisten/HTML-Liste", "alle Nachfahren", "HTMNachfahren1", 0, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-Liste", "NamensStämme FName", "HTMNachfahren2", 1, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-Liste", "VaterStämme", "HTMNachfahren3", 2, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-Liste", "MutterStämme", "HTMNachfahren4", 3, CheckIdle},
    {D::Window, "Nachfahrenlisten/HTML-Liste", "Stämme nach LV", "HTMLStmmenachLV1", 10, CheckIdle | CheckSuppressed},
    {D::Window, "Nachfahrenlisten/HTML-Liste", "Stämme aus Tabelle", "HTMLStmmeausTabelle1", 20,
     CheckIdle | CheckSuppressed | CheckTable},
    {D::Menu, "", "Familienstrukturlisten", ""},
    // The first "VaterStämme" (by the stored family name) is kept hidden, as it always was.
    {D::Protocol, "Familienstrukturlisten", "VaterStämme", "FamilienStrukturListe1", ReportKindStructureFName,
     CheckIdle | CheckKekule | CheckSuppressed, structure, false},
    {D::Protocol, "Familienstrukturlisten", "VaterStämme", "VaterstmmemitNamensnderung1", ReportKindStructureFather,
     CheckIdle | CheckKekule | CheckSuppressed, structure},
    {D::Protocol, "Familienstrukturlisten", "NamensStämme", "nurNamensstmmeFName1", ReportKindStructureName,
     CheckIdle | CheckKekule | CheckSuppressed, structure},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "nurNamensstmmeFName2"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "nurNamensStmmeFName3"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "NamensstmmeFName3"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "NamensStmmeFName4"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "nurFamStmmeFName1"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "NamensStamm2"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "Namensstamm3"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "NamensStmmeFName1"},
    {D::Later, "Familienstrukturlisten", "NamensStämme", "NamensStmmeFName2"},
    {D::Menu, "", "Familienblätter", ""},
    {D::Protocol, "Familienblätter", "Einzelblatt", "Familienblatt1", ReportKindFamilySheet, CheckIdle, familySheet},
    {D::Protocol, "Familienblätter", "Vorfahren-Satz", "VorfahrenSatz1", ReportKindAncestorSheetSet, KekuleChecks,
     ancestorSheets},
    {D::Menu, "Familienblätter", "Nachfahren-Satz", "NachfahrenSatz1"},
    VLN_DESCENDANT_FOUR(D::Protocol, "Familienblätter/Nachfahren-Satz", ReportKindDescendantSheetSet, descendantSheets,
                        "alleNachfahren4", "nurNamensStmmeFName1", "VaterStmme1", "MutterStmme1"),
    {D::Protocol, "Familienblätter", "nach Tabelle", "nachTabelle2", ReportKindTableSheetSet, CheckIdle | CheckTable,
     tableSheets},
    {D::Window, "", "Familien&buch", "Familienbuch1", 341, CheckIdle},
    {D::Menu, "", "1-zeilige Liste nach Tabelle", "ListenachTabelle1"},
    {D::Protocol, "1-zeilige Liste nach Tabelle", "Hochformat", "Hochformat1", ReportKindOneLinePortrait,
     CheckIdle | CheckTable, tableList},
    {D::Protocol, "1-zeilige Liste nach Tabelle", "Querformat", "Querformat1", ReportKindOneLineLandscape,
     CheckIdle | CheckTable, tableList},
    {D::Protocol, "1-zeilige Liste nach Tabelle", "CSV-Datei (*.txt)", "CSVDatei1", ReportKindOneLineText,
     CheckIdle | CheckTable, tableList},
    {D::Menu, "", "Ahnentafeln", ""},
    // The drawn tables, the set and the forms are written by the charts subsystem, which the
    // main window starts under the items' names.
    {D::Window, "Ahnentafeln", "4 Generationen", "N4Generationen1", 1, CheckIdle},
    {D::Window, "Ahnentafeln", "5 Generationen", "N5Generationen1", 1, CheckIdle},
    {D::Window, "Ahnentafeln", "6./7. Generation", "N67Generation1", 1, CheckIdle},
    {D::Window, "Ahnentafeln", "AhnenTafelSatz", "Ahnentafelsatz1", 2, CheckIdle},
    {D::Menu, "Ahnentafeln", "nach Schablone", "nachSchablone1"},
    {D::Window, "Ahnentafeln/nach Schablone", "4 Generationen", "ATSchablone1", 360, CheckIdle},
    {D::Window, "Ahnentafeln/nach Schablone", "5 Generationen", "ATSchablone2", 361, CheckIdle},
    {D::Window, "Ahnentafeln/nach Schablone", "7 Generationen", "ATSchablone3", 362, CheckIdle},
    {D::Window, "Ahnentafeln/nach Schablone", "Etiketten 5 Generationen", "ATSchablone4", 363, CheckIdle},
    {D::Window, "Ahnentafeln/nach Schablone", "benutzerdefiniert", "ATSchablone5", 364, CheckIdle},
    // The foldable tree and graphic table pages of the web site, for the person shown.
    {D::Window, "Ahnentafeln", "HTML-AhnenBaum", "HTMLAhnenBaum1", 1, CheckIdle},
    {D::Window, "Ahnentafeln", "HTML-AhnenBaumSatz", "HTMLAhnenBaumSatz1", 2, CheckIdle},
    {D::Window, "Ahnentafeln", "HTML-AhnenTafel", "HTMLAhnenTafel1", 3, CheckIdle},
    {D::Window, "Ahnentafeln", "HTML-AhnenTafelSatz", "HTMLAhnenTafelSatz1", 4, CheckIdle},
    // The relationship charts are drawn by a Graphviz layout program; the main window starts
    // each under its name; the kinds drawn from a table ask for it first.
    {D::Menu, "", "Grafiken", "Grafiken1"},
    {D::Window, "Grafiken", "Ahnentafel", "Ahnentafel1", 10, CheckIdle},
    {D::Menu, "Grafiken", "Nachfahrentafel", "Nachfahrentafel1"},
    {D::Window, "Grafiken/Nachfahrentafel", "Alle Nachfahren", "AlleNachfahren1", 20, CheckIdle},
    {D::Window, "Grafiken/Nachfahrentafel", "NamensStämme FName", "NamensStmmeFName5", 21, CheckIdle},
    {D::Window, "Grafiken/Nachfahrentafel", "VaterStämme", "VaterStmme2", 22, CheckIdle},
    {D::Window, "Grafiken/Nachfahrentafel", "MutterStämme", "MutterStmme2", 23, CheckIdle},
    {D::Window, "Grafiken/Nachfahrentafel", "TafelSatz nach NachfahrenLV", "TafelSatznachNachfahrenLV1", 120, CheckIdle},
    {D::Menu, "Grafiken", "Familienblatt", "Familienblatt2"},
    {D::Window, "Grafiken/Familienblatt", "normal", "normal1", 30, CheckIdle},
    {D::Window, "Grafiken/Familienblatt", "erweitert", "erweitert1", 31, CheckIdle},
    {D::Menu, "Grafiken", "Abstammungslinien", "Abstammungslinien1"},
    {D::Window, "Grafiken/Abstammungslinien", "Einzelperson", "Einzelperson2", 44, CheckIdle},
    {D::Window, "Grafiken/Abstammungslinien", "nach Tabelle", "nachTabelle5", 54, CheckIdle},
    {D::Menu, "Grafiken", "Ortswechsel", "Ortswechsel2"},
    {D::Window, "Grafiken/Ortswechsel", "in Ahnentafel", "inAhnentafel1", 61, CheckIdle},
    {D::Menu, "Grafiken/Ortswechsel", "im Ahnenstamm", "imAhnenstamm1"},
    {D::Window, "Grafiken/Ortswechsel/im Ahnenstamm", "Vaterstamm", "Vaterstamm1", 62, CheckIdle},
    {D::Window, "Grafiken/Ortswechsel/im Ahnenstamm", "Namensstamm", "Namensstamm1", 63, CheckIdle},
    {D::Menu, "Grafiken/Ortswechsel", "in Abstammungslinien", "inAbstammungslinien1"},
    {D::Window, "Grafiken/Ortswechsel/in Abstammungslinien", "Einzelperson", "Einzelperson3", 64, CheckIdle},
    {D::Window, "Grafiken/Ortswechsel/in Abstammungslinien", "nach Tabelle", "nachTabelle6", 65, CheckIdle},
    {D::Window, "Grafiken/Ortswechsel", "nach Tabelle", "nachTabelle7", 66, CheckIdle},
    {D::Menu, "Grafiken", "Verwandtschaft", "Verwandtschaft1"},
    {D::Window, "Grafiken/Verwandtschaft", "Alle", "Alle1", 70, CheckIdle},
    {D::Window, "Grafiken/Verwandtschaft", "NamensStämme FName", "NamensStmmeFName6", 71, CheckIdle},
    {D::Menu, "Grafiken", "Sanduhrtafel", "Sanduhrtafel1"},
    {D::Window, "Grafiken/Sanduhrtafel", "Alle", "Alle2", 90, CheckIdle},
    {D::Window, "Grafiken/Sanduhrtafel", "NamensStämme FName", "NamensStmmeFName7", 91, CheckIdle},
    {D::Menu, "Grafiken", "Abfolgen nach Tabelle", "AbfolgennachTabelle1"},
    {D::Window, "Grafiken/Abfolgen nach Tabelle", "einfach", "einfach1", 80, CheckIdle},
    {D::Window, "Grafiken/Abfolgen nach Tabelle", "erweitert", "erweitert2", 81, CheckIdle},
    {D::Window, "Grafiken", "Familienstruktur", "Familienstruktur1", 100, CheckIdle},
    {D::Window, "Grafiken", "Verwandtschaftslinien", "Verwandtschaftslinien1", 130, CheckIdle},
    {D::Window, "Grafiken", "Verknüpfungen in Tabelle", "VerknpfungeninTabelle1", 110, CheckIdle},
    // The dated places of the person shown: as a message, a text file, or the chart of its moves.
    {D::Menu, "", "Lebensorte", "Lebensorte1"},
    {D::Window, "Lebensorte", "Bildschirm", "LebensorteBildschirm1", 0, CheckIdle},
    {D::Window, "Lebensorte", "Textdatei", "LebensorteTextdatei1", 0, CheckIdle},
    {D::Window, "Lebensorte", "Grafik", "LebensorteGrafik1", 60, CheckIdle},
    {D::Menu, "", "Ahnengleichheit", "Ahnengleichheit2"},
    // The reports of the multiple ancestors are analyses of the charts subsystem; the tables
    // are shown in the main window's grid and write no report file (their kind is the table's kind).
    {D::Window, "Ahnengleichheit", "Mehrfachahnen des Probanden", "Ahnengleichheit1", 7, CheckIdle},
    {D::Window, "Ahnengleichheit", "Abstammungslinien eines Mehrfachahnen", "Mehrfachahn1", 71, CheckIdle},
    {D::Window, "Ahnengleichheit", "Tabelle der Mehrfachahnen des Probanden", "ListederMehrfachahnendesProbanden1", 1,
     CheckIdle},
    {D::Window, "Ahnengleichheit", "Tabelle der Mehrfach-Spitzen-Ahnen des Probanden",
     "ListederMehrfachahnendesProbanden2", 2, CheckIdle},
    {D::Window, "Ahnengleichheit", "Tabelle aller Mehrfachahnen", "ListeMehrfachahnen1", 1, CheckIdle},
    {D::Window, "Ahnengleichheit", "Tabelle aller Mehrfach-Spitzen-Ahnen", "ListeMehrfachahnen2", 2, CheckIdle},
    {D::Menu, "", "Verschiedenes", ""},
    {D::Menu, "Verschiedenes", "Quellenverzeichnis", "Quellenverzeichnis1"},
    {D::Protocol, "Verschiedenes/Quellenverzeichnis", "Vorfahren", "Vorfahren1", ReportKindAncestorSources,
     CheckBudget, ancestorSources},
    {D::Protocol, "Verschiedenes/Quellenverzeichnis", "nach Tabelle", "nachTabelle3", ReportKindTableSources,
     CheckIdle | CheckTable, tableList},
    {D::Protocol, "Verschiedenes", "Dreierzahlen", "", ReportKindTripleNumbers, CheckIdle | CheckSuppressed | CheckBudget,
     tripleNumbers},
    // The analysis of the ancestor table shows a window of its own; the descent line and the
    // gonosomes are reports of the analyses.
    {D::Window, "Verschiedenes", "AT-Analyse", "ATAnalyse1", 0, CheckIdle},
    {D::Window, "Verschiedenes", "Abstammungslinie", "Abstammungslinie1", 10, CheckIdle},
    // The kinship of the remembered person 1 and the person shown: the preview window and the
    // report of the lines from the common ancestors.
    {D::Window, "Verschiedenes", "Verwandtschaft", "Verwandtschaft2", 0, CheckIdle},
    {D::Window, "Verschiedenes", "Verwandtschaftslinien", "Verwandtschaftslinien2", 35, CheckIdle},
    {D::Window, "Verschiedenes", "Gonosomen-Vererbung", "Vererbung1", 9, CheckIdle},
    // The family analysis in its window (also the main window's button "F&A") and the synopsis
    // of the proband and four ancestor generations, with or without the time-mark page.
    {D::Window, "Verschiedenes", "Familienanalyse", "Familienanalyse1", 16, CheckIdle},
    {D::Menu, "", "Synopsis", "Synopsis1"},
    {D::Window, "Synopsis", "normal", "Synopsisnormal1", 6, CheckIdle},
    {D::Window, "Synopsis", "mit Zeitmarken", "SynopsismitZeitmarken1", 6, CheckIdle},
    // The predefined lists: their window runs the chosen list's query.
    {D::Window, "", "Tabellarische Listen", "Listen1", 0, CheckIdle},
    {D::Menu, "", "Statistik erstellen", "Statistikerstellen1"},
    {D::Window, "Statistik erstellen", "Vorfahren nach LV (Vaterstämme)", "StatistiknachLV1", 0,
     CheckIdle | CheckSuppressed},
    {D::Window, "Statistik erstellen", "alle Nachfahren", "StatistikNachfahren1", 0, CheckIdle | CheckSuppressed},
    {D::Window, "Statistik erstellen", "nach Tabelle", "StatistikTabelle1", 0, CheckIdle | CheckSuppressed | CheckTable},
    {D::Window, "", "Statistik - RTF-Ausgabe", "StatistikRTFAusgabe1", 37, CheckNone},
    {D::Menu, "", "Beschreibungen", "Beschreibungen1"},
    {D::Protocol, "Beschreibungen", "als RTF-Dateien", "alsRTFDateien1", ReportKindDescriptions, CheckIdle, descriptions},
    {D::Window, "Beschreibungen", "als HTML-Dateien", "alsHTMLDateien1", 0, CheckIdle},
    {D::Menu, "", "Legende", "Legende1"},
    {D::Protocol, "Legende", "Standard", "Standard1", ReportKindLegend, CheckNoPerson, legend},
    {D::Protocol, "Legende", "Familienbuch", "Familienbuch2", ReportKindFamilyBookLegend, CheckNoPerson, legend},
};

#undef VLN_DESCENDANT_FOUR

}  // namespace

// The span refers to the table itself and copies nothing. The table has static storage, so the
// view and references to its rows stay usable after the call, and the rows are read-only. The
// length comes from the array, so a new row is included without a count to update. Rows appear in
// table order, submenus, hidden and unfinished entries included, so the caller has to look at each
// row's door and visibility.
std::span<const ReportItem> ReportMenuItems() { return kItems; }

// Runs one row for person pn. Because a title or kind can occur more than once, the caller passes
// the row itself rather than a key. Stopped is returned when a condition here fails, and the same
// value may also come back from the writer, so the caller cannot tell from it whether a report was
// begun.
ItemResult RunReportItem(const ReportItem& item, ListRun& run, int pn, double k) {
    // The pointer is tested first, since menu, window and later rows have none and calling through
    // null would be undefined. The database test must come before the person lookup below, which
    // needs an open database.
    if (!item.run || !run.db.isDatabaseOpen()) return ItemResult::Stopped;
    // Every list but those of a chosen table starts from the person shown.
    if (!(item.checks & CheckTable) && (pn <= 0 || !run.db.GoToPN(pn))) return ItemResult::Stopped;
    // Here item.run is the row's function pointer and the argument run is the ListRun, two
    // different things with one name. The full kind is passed, and each adapter decides whether to
    // subtract its base, so subtracting here as well would break the codes. For the row
    // "nummeriert" with name stems, kind 56 reaches numbered, which sends NumberedLayout * 10 + 1
    // to the writer. The writer's result is returned unchanged.
    return item.run(run, pn, k, item.kind);
}

}  // namespace lists
