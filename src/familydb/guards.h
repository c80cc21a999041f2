#pragma once
// Guards for the paired calls of the family database's services: whatever leaves the scope
// (a return, an exception), the pair is closed again. Like db::TransactionGuard they undo in
// the destructor and never throw from it.

#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "platform/db/table.h"

#include <QCursor>
#include <QGuiApplication>

namespace familydb {

// Freezes the displays of the database's tables for the scope (DisableAnzeigen /
// EnableAnzeigen). Nested guards nest: only the outermost thaw wakes the displays.
class FrozenDisplaysGuard {
public:
    explicit FrozenDisplaysGuard(FamilyDatabase& database) : db_(&database) { db_->DisableAnzeigen(); }
    ~FrozenDisplaysGuard() { release(); }
    // Thaws before the end of the scope (once).
    void release() noexcept {
        if (!db_)
            return;
        try {
            db_->EnableAnzeigen();
        } catch (...) {
        }
        db_ = nullptr;
    }
    FrozenDisplaysGuard(const FrozenDisplaysGuard&) = delete;
    FrozenDisplaysGuard& operator=(const FrozenDisplaysGuard&) = delete;

private:
    FamilyDatabase* db_;
};

// Keeps the database busy for the scope (the main tables' handlers give no defaults,
// messages or redisplays). Guards count, so an inner service's end never clears its
// caller's busy state.
class BusyGuard {
public:
    explicit BusyGuard(FamilyDatabase& database) : db_(database) { db_.enterBusy(); }
    ~BusyGuard() { db_.leaveBusy(); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    FamilyDatabase& db_;
};

// One read transaction over the open family tables for the scope (a display, a report
// run): the look-ups inside start no read of their own. Writes in between still commit at
// once (see db::ReadGuard).
class FamilyReadGuard {
public:
    explicit FamilyReadGuard(FamilyDatabase& database)
        : read_(QList<db::Table*>{database.ATab, database.ETab, database.LTab, database.MedTab, database.KekTab,
                                  database.VbTab, database.PatenTab}) {}
    FamilyReadGuard(const FamilyReadGuard&) = delete;
    FamilyReadGuard& operator=(const FamilyReadGuard&) = delete;

private:
    db::ReadGuard read_;
};

// Shows the wait cursor for the scope. Without a graphical application (a test, a tool run
// with a core application only) there is no cursor and the guard does nothing.
class WaitCursorGuard {
public:
    WaitCursorGuard() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursorGuard() { release(); }
    void release() noexcept {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;

private:
    bool active_;
};

}  // namespace familydb
