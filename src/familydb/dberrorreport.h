#pragma once
// Shows a failure of the table layer in the database error dialog; any other exception as
// an error message.

#include <exception>

namespace familydb {

void showDbError(const std::exception& e);

}  // namespace familydb
