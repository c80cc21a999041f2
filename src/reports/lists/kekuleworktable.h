#pragma once
// The Kekule work table "_KkScr.db" of one list run in the database folder: the persons of
// the list with their Kekule numbers (Kek, a floating-point unique key), PN (index InxPN),
// a running number and a second number. The list writer (or the preview) creates it at the
// start of its run and deletes it at the end, so the next run begins with a fresh table.

#include <QString>
#include <memory>

namespace familydb { class FamilyDatabase; }
namespace db { class Table; }

namespace reports {

// Name of the Kekule work table in the database folder.
inline const QString KekuleWorkTableName = QStringLiteral("_KkScr.db");

class KekuleWorkTable {
public:
    explicit KekuleWorkTable(familydb::FamilyDatabase& db);
    ~KekuleWorkTable();  // closes and deletes the table when still there
    KekuleWorkTable(const KekuleWorkTable&) = delete;
    KekuleWorkTable& operator=(const KekuleWorkTable&) = delete;

    // (Re)creates the table, replacing an old file, and opens it; throws when it cannot.
    void CreateKekuleWorkTable();
    // The table (open, or closed after close()), or null before it was created.
    db::Table* table() const { return table_.get(); }
    // Closes the table and keeps its file; open() opens it again.
    void close();
    void open();
    // Closes the table and deletes its file (nothing when there is none).
    void drop();

private:
    familydb::FamilyDatabase& db_;
    std::unique_ptr<db::Table> table_;
};

}  // namespace reports
