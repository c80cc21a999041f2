#pragma once
// The one exception type of the table layer. It carries a list of entries (error code,
// message, native code) in the way the database error dialog shows them.

#include <QList>
#include <QString>
#include <exception>
#include <string>

namespace db {

enum class ErrorKind {
    General,         // anything not listed below
    KeyViolation,    // a unique index already holds the key
    RequiredField,   // a required field is empty at post
    InUse,           // the table is opened exclusively by another program (or we need exclusive use)
    FileNotFound,    // the table file does not exist
    NotATable,       // the file is not a table of this layer (foreign, truncated, no description)
    FieldNotFound,   // a named field does not exist
    IndexNotFound,   // a named index or field list has no index
    InvalidState,    // e.g. Post while browsing, moving an inactive table
    Sql,             // a local SQL statement failed (syntax, unknown column ...)
    Io               // file system failure (copy, rename, disk full)
};

// The native code of a statement text that holds only comments: there is nothing to run, so
// nothing happened. The SQL editor answers it with a beep instead of an error box.
inline constexpr int kOnlyCommentsCode = 10756;

// Error numbers shown in the error dialog, one per kind.
int errorCodeOf(ErrorKind kind);

struct ErrorEntry {
    int errorCode = 0;    // our number for the kind of error
    QString message;      // German or engine text
    int nativeCode = 0;   // the SQLite result code or errno; 0 when none
};

class DbError : public std::exception {
public:
    DbError(ErrorKind kind, const QString& message, int nativeCode = 0);
    DbError(ErrorKind kind, QList<ErrorEntry> entries);

    ErrorKind kind() const { return kind_; }
    const QList<ErrorEntry>& entries() const { return entries_; }
    // The first entry's message.
    QString message() const;
    // Adds an entry at the end (e.g. the table name as context).
    void addEntry(const ErrorEntry& entry);
    const char* what() const noexcept override;

private:
    ErrorKind kind_;
    QList<ErrorEntry> entries_;
    mutable std::string what_;
};

// Thrown by a "before" event handler to abort the operation silently, without an error message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "aborted"; }
};

}  // namespace db
