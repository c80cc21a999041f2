#pragma once
// Runs a handler of the main window's controls so that a failure (a damaged table read by the
// command, a settings file that cannot be written, ...) ends in the database error dialog or
// a German message, not in an exception thrown through Qt's signal delivery; the program goes
// on. Writes in progress have rolled back through their guards on the way out.

#include "mainwindow/lastresort.h"

#include <functional>

inline void RunReportingDbErrors(const std::function<void()>& handler) {
    deliverReportingFailures([&] {
        handler();
        return true;
    });
}
