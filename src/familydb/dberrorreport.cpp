#include "familydb/dberrorreport.h"

#include "common/showmessage.h"
#include "platform/db/dberror.h"

#include <QString>

#include <stdexcept>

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
    } catch (const db::Abort&) {
    } catch (const std::exception& e) {
        // The table layer's failures and every other one (a settings file that cannot be
        // written, memory exhausted) stop at the handler's edge; the reporter says which.
        showDbError(e);
    } catch (...) {
        showDbError(std::runtime_error("Unbekannter Fehler"));
    }
}

DbErrorReporter setDbErrorReporter(DbErrorReporter r) {
    DbErrorReporter previous = std::move(reporter());
    reporter() = std::move(r);
    return previous;
}

}  // namespace familydb
