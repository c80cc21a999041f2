#pragma once
// Services of later subsystems that the lookup, phrase and places windows offer through
// their buttons: the usage display of an entry ("Zugehörige Personen") and the listing of
// a table into the report file ("Liste"). The program sets them when it creates its
// windows; while one is not set, its button stays disabled.

#include "lookup/lookupmaintenance.h"

#include <QString>

#include <functional>

namespace db { class Table; }

namespace lookup {

// One entry whose users are asked for: kind 0 a place, 1-6 the lookup tables, 10 a phrase.
struct UsageRequest {
    int kind = 0;
    QString value;
    QString addition;          // places: the addition; sources: the entry number
    int placeComparison = 0;   // places: the item of "nur Ort", "Ort - Zusatz", "Ort - (leer)"
    bool sourceByEntry = false;
};

struct WindowServices {
    std::function<void(const UsageRequest&)> findPersonsUsingEntry;
    std::function<void(db::Table&)> printTableList;
    // Reads a numbered entry of a source file, for the unused-entry scan of the sources.
    SourceFileEntryReader readSourceFileEntry;
    // Opens a web address the program's way (internet access allowed, disclaimer shown when
    // due); unset: the desktop opens it.
    std::function<bool(const QString&)> openInternetUrl;
    // Row n (from 1) of the internet address table of the settings; unset: the shipped one.
    std::function<QString(int)> internetAddress;
};

// The program's services (empty until the program sets them).
WindowServices& windowServices();

}  // namespace lookup
