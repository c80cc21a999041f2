#pragma once
// The source-reference table _Ref.db of one report output file: every source key that the
// report's persons and texts cite, each once, for the appendix of used sources and the source
// numbers of the web site. It lives in the database folder from the first list that opens it
// to the closing of the report file, which drops it.

#include <QString>
#include <QStringList>
#include <memory>

namespace familydb { class FamilyDatabase; }
namespace db { class Table; }

namespace reports::sources {

class SourceNotes;

// Length of the key field: a source key of Quellen.db fits with room to spare; a longer word
// is no source key and is not kept.
inline constexpr int kSourceRefLength = 40;

class SourceRefTable {
public:
    explicit SourceRefTable(familydb::FamilyDatabase& db);
    ~SourceRefTable();
    SourceRefTable(const SourceRefTable&) = delete;
    SourceRefTable& operator=(const SourceRefTable&) = delete;

    // Creates the table (replacing an old file of that name) and opens it, unless it is open
    // already: then its rows stay. False when it cannot be made; keys are then not kept.
    bool Open();
    bool isOpen() const;
    // Keeps a key once (a key already there is left as it is, silently). False when the table
    // is not open, the key is empty or longer than the field.
    bool Add(const QString& key);
    // The keys in table order (the order of the key).
    QStringList Keys() const;
    int rowCount() const;
    // Numbers the rows 1, 2, 3 ... in table order (field "num"); answers the count.
    int NumberRows();
    // The number of a key after NumberRows, 0 when the key is not there.
    int NumberOf(const QString& key) const;
    // Closes and deletes the table (errors ignored: the next report replaces it).
    void Drop();
    // Lets the notes of a report keep the keys of its texts here ("zusätzlich Quellen in
    // Texten"); the table must outlive the notes.
    void ReceiveKeysFrom(SourceNotes& notes);

    db::Table* table() { return table_.get(); }

private:
    familydb::FamilyDatabase& db_;
    std::unique_ptr<db::Table> table_;
};

}  // namespace reports::sources
