#pragma once
// A read-only statement over one table file, prepared once and run many times with new
// values. Walks that ask the same question for every person of a run (the children of a
// parent, the marriages of a partner) bind, step and read columns through it: no cursor
// switches its order, sets up a range or builds a row of QVariants per question.
//
//   db::ReadStatement kids(ahnen, "SELECT PN, GebDat FROM main.data WHERE Vater = ? ORDER BY rowid");
//   {
//       db::ReadStatement::Run run(kids);  // resets the statement when it ends
//       kids.bind(1, pn);
//       while (kids.step()) ... kids.integer(0) ... kids.text(1) ...
//   }
//
// Rules:
// - The text reads the table's rows as main.data, its columns named as the fields (quoted
//   with quoteIdent where a name needs it); values are bound, never pasted into the text.
// - Only a statement the SQL engine itself judges read-only is accepted (DbError(Sql)
//   otherwise), so that a reader can never change the table.
// - It runs on the connection every Table of this program shares for the file: it sees
//   their posts at once and reads inside a db::ReadGuard's read. A Run takes the read,
//   clears the old values and resets the statement when it ends (exceptions included), so
//   no statement is left running between questions. Nothing may write to the file while a
//   Run is stepping.
// - Text columns read as QString (an empty Alpha as ""), number columns as integers or
//   reals; a blank (NULL) number reads as 0.

#include "platform/db/dberror.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Table;
class SharedConnection;

class ReadStatement {
public:
    // Prepares `sql` on the connection of `table`, which must be open (InvalidState).
    ReadStatement(const Table& table, const QString& sql);
    ~ReadStatement();
    ReadStatement(const ReadStatement&) = delete;
    ReadStatement& operator=(const ReadStatement&) = delete;

    // Scoped use of the statement: one question from binding to the last row read.
    class Run {
    public:
        explicit Run(ReadStatement& statement);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        ReadStatement& s_;
    };

    // Values by position, from 1 (as "?" and "?NNN" count them).
    void bind(int position, qint64 value);
    void bind(int position, const QString& value);
    void bindNull(int position);
    // The next row; false when there is none. A failure raises DbError.
    bool step();
    // Columns of the current row, from 0.
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The column's text as the file holds it (UTF-8), without making a QString of it: valid
    // until the next step. Empty for a blank value.
    QByteArrayView utf8(int column) const;
    bool isNull(int column) const;
    int columnCount() const;

private:
    void reset();

    std::shared_ptr<SharedConnection> conn_;
    sqlite3_stmt* stmt_ = nullptr;
    bool running_ = false;
};

// Reads the file of a table through a memory map while it lives (SQLite's mmap_size on the
// connection every Table of the file shares), for a run that reads large tables whole: their
// pages are then not copied out of the system's file cache one by one. The size the
// connection had is set back when the guard ends. A table that is not open is left alone.
class MappedReads {
public:
    MappedReads(const Table& table, qint64 bytes);
    ~MappedReads();
    MappedReads(const MappedReads&) = delete;
    MappedReads& operator=(const MappedReads&) = delete;

private:
    std::shared_ptr<SharedConnection> conn_;
    qint64 before_ = 0;
};

// MappedReads for the files of several tables (null ones and tables that are not open are
// left alone). The sizes are set back in the opposite order, so a file named twice ends
// with the size it had.
class MappedReadsOf {
public:
    MappedReadsOf(std::initializer_list<const Table*> tables, qint64 bytes) {
        for (const Table* t : tables)
            if (t)
                reads_.push_back(std::make_unique<MappedReads>(*t, bytes));
    }
    ~MappedReadsOf() {
        while (!reads_.empty())
            reads_.pop_back();
    }
    MappedReadsOf(const MappedReadsOf&) = delete;
    MappedReadsOf& operator=(const MappedReadsOf&) = delete;

private:
    std::vector<std::unique_ptr<MappedReads>> reads_;
};

}  // namespace db
