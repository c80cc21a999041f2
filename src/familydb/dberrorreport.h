#pragma once
// Reports a failure of the table layer. The program shows it in the database error dialog
// (the window layer installs that reporter); without one, the failure is an error message
// through the interaction seam.

#include <exception>
#include <functional>

namespace familydb {

void showDbError(const std::exception& e);

// Runs a handler of a window's controls or events so that a failure ends at the handler's
// edge (the table layer's in the database error dialog, any other as a message through the
// reporter), never in an exception through Qt's signal or event delivery (which Qt does not
// support). Writes in progress have rolled back through their guards on the way out.
void ReportDbErrors(const std::function<void()>& handler);

// Installs how failures are shown (nullptr: as an error message); returns the previous one.
// The reporter gets the table layer's failures and, at handler edges, every other one.
using DbErrorReporter = std::function<void(const std::exception&)>;
DbErrorReporter setDbErrorReporter(DbErrorReporter reporter);

}  // namespace familydb
