#pragma once
// The source keys a site's person texts cite, collected into the run's source-reference
// table (_Ref.db) before any person page is written and numbered 1..n in key order. A key's
// number then fixes its place in the source list: page (n - 1) / 16, anchor "r<n>", so the
// person pages can link each key to its entry (SourceLink) before the list is written.
//
// Only persons the privacy filter lets through give keys: a source that only a hidden
// person cites does not appear in the site.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }
namespace reports::sources { class SourceRefTable; }

namespace html {

// The keys of a person's source field as the person entry shows them: each word after a
// "$", trimmed (the text before the first "$" is no key).
QStringList PersonSourceKeys(const QString& quellen);
// The keys marked in a free text ("/key/", the marks of the report texts), for the sources
// taken from texts.
QStringList TextSourceKeys(const QString& text);

class SiteSources {
public:
    // `keysFromTexts`: the memos of the persons, of their life phases and of their marriages
    // give keys as well (SourceKeysFromTexts).
    SiteSources(familydb::FamilyDatabase& db, bool keysFromTexts);
    ~SiteSources();
    SiteSources(const SiteSources&) = delete;
    SiteSources& operator=(const SiteSources&) = delete;

    // Creates the empty table in the database folder; false when it cannot be made (the
    // site then links no source key).
    bool Open();
    // Walks the result table: every visible person adds its keys. Answers the keys held.
    int CollectPersonSources(db::Table& resultTable, const std::function<void()>& step = {});
    // Numbers the keys 1..n in key order; answers n.
    int NumberSources();
    // The open table (null when not open), for the links and the source list.
    db::Table* table() const;
    bool keysFromTexts() const { return fromTexts_; }
    // Closes and deletes the table.
    void Drop();

private:
    void addPerson(int pn);
    void addKeys(const QStringList& keys);

    familydb::FamilyDatabase& db_;
    bool fromTexts_;
    std::unique_ptr<reports::sources::SourceRefTable> refs_;
    std::unique_ptr<db::Table> phases_;
    std::unique_ptr<db::Table> marriages_;
};

}  // namespace html
