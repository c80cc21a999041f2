#include "familydb/dberrorreport.h"

#include "common/dberrordialog.h"

namespace familydb {

void showDbError(const std::exception& e) { TDBError::ShowDatabaseError(e); }

}  // namespace familydb
