#pragma once
// The report menu's "Beschreibungen" > "als RTF-Dateien": a report of its own (kind 401)
// holding the descriptions of every described name and term of the lookup tables and,
// with "Orte", of every described place. The writers come from the data exchange, which
// installs them in the report's closing writers.

#include "lists/itemprotocol.h"

namespace lists {

inline constexpr int ReportKindDescriptions = 401;

// Opens the report under the database folder's name and writes the sections; a report
// without any description option holds the line "Beschreibungen: Es waren keine Optionen
// gesetzt!".
ItemResult RunDescriptionsItem(ListRun& run);

}  // namespace lists
