#pragma once
// The source keys a site's person texts cite, collected into the run's source-reference
// table (_Ref.db) before any person page is written and numbered 1..n in key order. A key's
// number then fixes its place in the source list: page (n - 1) / 16, anchor "r<n>", so the
// person pages can link each key to its entry (SourceLink) before the list is written.
//
// Only persons the privacy filter lets through give keys: a source that only a hidden
// person cites does not appear in the site.

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class ChildReads; class FamilyDatabase; class OptionSource; }
namespace reports::sources {
class SourceRefTable;
class SourceNotes;
class HtmlSourceNotes;
}  // namespace reports::sources

namespace html {

struct SiteFolders;
struct FrameSettings;
class SourceTextPages;

// The keys of a person's source field as the person entry shows them. Each reference after a
// "$" (the text before the first "$" is none) is split into its words at blanks, commas,
// brackets and slashes: the first word is the source key, the others its page parts
// ("S1/S0001/page_02" names source S1), and each part that `isSource` knows as a source of
// its own is a key as well; a reference up to its first "/" that `isSource` knows whole
// ("StA Wetter") is one key. Without `isSource` each reference up to its first "/" is a key.
// A web address is one word.
QStringList PersonSourceKeys(const QString& quellen, const std::function<bool(const QString&)>& isSource = {});
// One reference as words and the separators between them, in their order.
struct SourceReferenceToken {
    QString text;
    bool word = false;
};
QList<SourceReferenceToken> SourceReferenceTokens(const QString& reference);
// The words of one reference ("S1/S0001/page_02" gives S1, S0001, page_02).
QStringList SourceReferenceWords(const QString& reference);
// The reference up to its first "/", trimmed (a web address: its first word).
QString SourceReferenceHead(const QString& reference);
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
    // The children a person block lists (their entries cite their own sources): `shown` when
    // the block has a children list, `fromMemo` when a marriage memo that names children
    // stands for the database's children ("Kinder" from the marriage memo).
    void setChildEntries(bool shown, bool fromMemo) {
        childrenShown_ = shown;
        childrenFromMemo_ = fromMemo;
    }
    // Walks the result table: every visible person adds its keys, and so does every visible
    // child its block lists. Answers the keys held.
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
    // The children that the block of pn lists (the person table standing on pn).
    QList<int> childrenListed(int pn);
    void addKeys(const QStringList& keys);

    familydb::FamilyDatabase& db_;
    bool fromTexts_;
    bool childrenShown_ = false;
    bool childrenFromMemo_ = false;
    std::unique_ptr<familydb::ChildReads> childReads_;
    std::unique_ptr<reports::sources::SourceRefTable> refs_;
    std::unique_ptr<db::Table> phases_;
    std::unique_ptr<db::Table> marriages_;
    std::unique_ptr<db::Table> lookup_;  // Quellen.db of the lookup folder, when there is one
};

// The numbered source notes of one site run ("Quellenhinweise" with the notes put into the
// texts): the texts of the person pages carry pop-up links "Q<n>" to the source text pages
// t<6>.htm, and each cited source gets its number and its text there once. The notes are
// numbered in the note table of the source notes; the text pages are a second page file
// beside the run's page frame. Whatever ends the run, the last text page is closed (with
// its footer) and the note table goes when the object goes.
class SiteSourceNotes {
public:
    // `options`: the site's options (the window's over the settings); it must outlive the
    // object. The text pages take `settings` as they are now (their menu).
    SiteSourceNotes(familydb::FamilyDatabase& db, const familydb::OptionSource& options, const SiteFolders& folders,
                    const FrameSettings& settings);
    ~SiteSourceNotes();
    SiteSourceNotes(const SiteSourceNotes&) = delete;
    SiteSourceNotes& operator=(const SiteSourceNotes&) = delete;

    // Makes the empty note table; false when it cannot be made (the texts then carry no
    // note links).
    bool Start();
    // The note builder the person texts pass their sources through; null before a
    // successful Start.
    reports::sources::HtmlSourceNotes* builder() const;
    // Closes the open text page (with its footer); later notes open a new page.
    void Close();
    // The text pages written so far (file names), and the pages that could not be opened.
    QStringList pageNames() const;
    int failures() const;

private:
    std::unique_ptr<reports::sources::SourceNotes> notes_;
    std::unique_ptr<reports::sources::HtmlSourceNotes> html_;
    std::unique_ptr<SourceTextPages> pages_;
    int perPage_;
    bool started_ = false;
};

}  // namespace html
