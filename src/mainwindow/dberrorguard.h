#pragma once
// Runs a handler of the main window's controls so that a failure of the table layer (a
// damaged table read by the command) ends in the database error dialog, not in an exception
// thrown through Qt's signal delivery; the program goes on. Writes in progress have rolled
// back through their guards on the way out.

#include "familydb/dberrorreport.h"
#include "platform/db/dberror.h"

#include <functional>

inline void RunReportingDbErrors(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const db::DbError& e) {
        familydb::showDbError(e);
    }
}
