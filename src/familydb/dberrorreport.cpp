#include "familydb/dberrorreport.h"

#include "mainwindow/showmessage.h"
#include "platform/db/dberror.h"

#include <QString>

namespace familydb {

void showDbError(const std::exception& e) {
    ShowMessageKind(QString::fromUtf8(e.what()), 3);
}

}  // namespace familydb
