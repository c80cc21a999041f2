#include "familydb/dberrorreport.h"

#include "common/showmessage.h"
#include "platform/db/dberror.h"

#include <QString>

namespace familydb {

namespace {

DbErrorReporter& reporter() {
    static DbErrorReporter r;
    return r;
}

}  // namespace

void showDbError(const std::exception& e) {
    if (reporter())
        reporter()(e);
    else
        ShowMessageKind(QString::fromUtf8(e.what()), 3);
}

void ReportDbErrors(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const db::DbError& e) {
        showDbError(e);
    }
}

DbErrorReporter setDbErrorReporter(DbErrorReporter r) {
    DbErrorReporter previous = std::move(reporter());
    reporter() = std::move(r);
    return previous;
}

}  // namespace familydb
