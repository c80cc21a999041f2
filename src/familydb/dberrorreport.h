#pragma once
// Reports a failure of the table layer. The program shows it in the database error dialog
// (the window layer installs that reporter); without one, the failure is an error message
// through the interaction seam.

#include <exception>
#include <functional>

namespace familydb {

void showDbError(const std::exception& e);

// Installs how failures are shown (nullptr: as an error message); returns the previous one.
using DbErrorReporter = std::function<void(const std::exception&)>;
DbErrorReporter setDbErrorReporter(DbErrorReporter reporter);

}  // namespace familydb
