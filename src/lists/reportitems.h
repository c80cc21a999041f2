#pragma once
// The report menu "Auswertungen" declared as one table: every submenu and item with its
// caption, object name, report kind (the item's Tag), the checks it makes before its file
// dialog and the headless run that writes it. The main window builds the menu from this
// table; a new list is one row here. Items a window starts (the family book, the statistics)
// name no run and are wired by the window under their object name; items whose work is not
// built yet stay present and disabled.

#include "lists/itemprotocol.h"

#include <span>

namespace lists {

// The checks an item makes before it asks for its report file (bit set).
enum ItemCheck : unsigned {
    CheckNone = 0,
    CheckIdle = 1u << 0,        // the database's tables are not busy
    CheckKekule = 1u << 1,      // the number in the Kekule box belongs to the person shown
    CheckSuppressed = 1u << 2,  // the question about hidden persons
    CheckBudget = 1u << 3,      // the generation budget of the Kekule walk
    CheckTable = 1u << 4,       // a person table chosen by the user
    CheckNoPerson = 1u << 5,    // no check of its own beyond the person shown (a legend)
};

enum class ItemDoor {
    Menu,      // a submenu
    Protocol,  // written headless through the item protocol by `run`
    Window,    // started by a window of the main window (wired there under its object name)
    Later      // its work is not built: present and disabled
};

// The headless run of an item: person shown, its number in the Kekule box, the item's kind.
using ItemRunner = ItemResult (*)(ListRun& run, int pn, double k, int kind);

struct ReportItem {
    ItemDoor door;
    const char* path;        // the menu it lies in below "Auswertungen" ("" or "Ahnenlisten/Spitzenahnen")
    const char* caption;     // UTF-8, as the menu shows it
    const char* objectName;  // "" = the designer's name made from the caption
    int kind = 0;            // the report kind written (the item's Tag); 0 = none
    unsigned checks = CheckNone;
    ItemRunner run = nullptr;
    bool visible = true;
};

// Every row of "Auswertungen" in menu order (submenus before their items).
std::span<const ReportItem> ReportMenuItems();

// Starts an item's run: nothing happens without an open database or without a run.
ItemResult RunReportItem(const ReportItem& item, ListRun& run, int pn, double k);

}  // namespace lists
