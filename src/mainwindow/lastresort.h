#pragma once
// The program's last resort for failures: whatever a handler throws and does not catch itself
// ends at the edge of the handler or of the event loop, is shown to the user in German, and
// the program goes on. Writes in progress have rolled back through their guards on the way
// out (transactions, busy flags, frozen displays), so the data is whole where it was whole.
// - a failure of the table layer: the database error dialog;
// - a settings file that cannot be written, a set query or a coordinate that fails: the
//   program's own German message;
// - memory exhausted: said as such;
// - anything else: that the command ended through an unexpected error (the technical text
//   goes to the program's log, not to the user).

#include <exception>
#include <functional>

#include <QString>

// The text the user reads for a failure other than the table layer's (which the database
// error dialog shows); empty for an abort a handler raised on purpose (db::Abort).
QString failureText(const std::exception& failure);
// The same for what a catch (...) holds (std::current_exception()).
QString failureText(std::exception_ptr failure);

// Shows a failure caught at the edge: the table layer's in the database error dialog, every
// other one as an error message with failureText.
void showFailure(const std::exception& failure);
void showFailure(std::exception_ptr failure);

// Runs a delivery (an event, a handler) so that no exception leaves it; false when one was
// caught and shown.
bool deliverReportingFailures(const std::function<bool()>& deliver);
