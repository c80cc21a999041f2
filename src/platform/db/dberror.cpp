/*
 * Gives each error kind its number and keeps the entries a DbError carries. Both constructors
 * leave at least one entry, the first of which message() answers. what() joins the messages on its
 * first call and keeps the text in what_, which addEntry() empties so that the next call joins
 * them anew.
 */
#include "platform/db/dberror.h"

#include <utility>

namespace db {

int errorCodeOf(ErrorKind kind) {
    // Numbers in the style of the engine the program was written against: one block per
    // kind, stable so that users can quote them.
    switch (kind) {
    case ErrorKind::General: return 8193;
    case ErrorKind::KeyViolation: return 9729;
    case ErrorKind::RequiredField: return 9732;
    case ErrorKind::InUse: return 10243;
    case ErrorKind::FileNotFound: return 9474;
    case ErrorKind::NotATable: return 8962;
    case ErrorKind::FieldNotFound: return 10024;
    case ErrorKind::IndexNotFound: return 10022;
    case ErrorKind::InvalidState: return 10245;
    case ErrorKind::Sql: return 11949;
    case ErrorKind::Io: return 9473;
    }
    return 8193;
}

DbError::DbError(ErrorKind kind, const QString& message, int nativeCode) : kind_(kind) {
    entries_.append(ErrorEntry{errorCodeOf(kind), message, nativeCode});
}

DbError::DbError(ErrorKind kind, QList<ErrorEntry> entries) : kind_(kind), entries_(std::move(entries)) {
    if (entries_.isEmpty())
        entries_.append(ErrorEntry{errorCodeOf(kind), QString(), 0});
}

QString DbError::message() const {
    return entries_.isEmpty() ? QString() : entries_.first().message;
}

void DbError::addEntry(const ErrorEntry& entry) {
    entries_.append(entry);
    // A pointer taken from what() before this point must no longer be used.
    what_.clear();
}

const char* DbError::what() const noexcept {
    if (what_.empty()) {
        // Joining allocates memory, and an exception leaving a noexcept function would end the
        // program, so a failure here falls back to a fixed text.
        try {
            QString text;
            for (const ErrorEntry& e : entries_) {
                if (!text.isEmpty())
                    text += QLatin1String("; ");
                text += e.message;
            }
            what_ = text.toStdString();
            if (what_.empty())
                what_ = "database error";
        } catch (...) {
            return "database error";
        }
    }
    return what_.c_str();
}

}  // namespace db
