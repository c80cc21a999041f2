#pragma once
// Report-menu items that list a chosen table or write a page of their own: "1-zeilige Liste
// nach Tabelle" (portrait, landscape, tab-separated text), the source registers of the
// ancestors and of a chosen table, and the legends. Each follows the item protocol: the idle
// test, the choice, the report file of its kind, then the writer; nothing runs without an
// open file.

#include "lists/itemprotocol.h"

namespace lists {

inline constexpr int ReportKindOneLinePortrait = 19;
inline constexpr int ReportKindOneLineLandscape = 20;
inline constexpr int ReportKindOneLineText = 21;
inline constexpr int ReportKindAncestorSources = 51;
inline constexpr int ReportKindTableSources = 52;
inline constexpr int ReportKindLegend = 400;
inline constexpr int ReportKindFamilyBookLegend = 402;

// "1-zeilige Liste nach Tabelle" (kinds 19, 20, 21) and "Quellenverzeichnis" > "nach
// Tabelle" (kind 52): the user chooses a person table ("Abfrage1.db" proposed); a table
// without a readable PN in its first row is refused with "Tabelle nicht geeignet!".
ItemResult RunTableListItem(ListRun& run, int kind);
// "Quellenverzeichnis" > "Vorfahren" (kind 51): the ancestors of pn from number k (1 when
// 0) over the generation budget, as a source register.
ItemResult RunAncestorSourcesItem(ListRun& run, int pn, double k);
// "Legende" > "Standard" (400) and "Familienbuch" (402): the legend alone in a file of its
// own, which is then shown.
ItemResult RunLegendItem(ListRun& run, int kind);

}  // namespace lists
