#pragma once
// The meaning of source keys and abbreviations while a report is written. The service keeps
// a table cursor of its own on Quellen.db or Abkuerz.db in the lookup folder, so a report
// never moves, filters or reorders the table the lookup window shows.

#include "settings/optionids.h"

#include <QString>
#include <functional>
#include <memory>

namespace familydb { class FamilyDatabase; }
using familydb::FamilyDatabase;
namespace db { class Table; }

namespace lookup {

class ReportLookup {
public:
    explicit ReportLookup(FamilyDatabase& db);
    ~ReportLookup();

    // Points the cursor at Abkuerz.db or Quellen.db; when it stands on that file already,
    // nothing is reopened. False when the lookup folder is empty (nothing changes then).
    // An engine error of the opening reaches the caller.
    bool OpenAbbreviationTable();
    bool OpenSourceTable();
    // Filter off and primary order.
    void ResetLookupFilter();

    // The key's Bedeutung, or the key with a red " Quelle nicht definiert"; RTF, the data
    // escaped.
    QString SourceMeaning(const QString& key);
    // The key's report text (RTF): its memo (reduced to the first line unless full) or its
    // Bedeutung; see the report writers for the options read.
    QString SourceTextForReport(const QString& key, bool full);

    db::Table& table() { return *table_; }

    // Expands the "~~" file, picture and web links of a source memo for the report (the
    // report's attachment writer): the result is escaped RTF whose own parts are still memo
    // text. Unset, a link shows as its name without the mark.
    std::function<QString(const QString& memo)> expandAttachments;

private:
    bool openOn(const QString& name);
    bool find(const QString& key);

    FamilyDatabase& db_;
    std::unique_ptr<db::Table> table_;
};

// Option ids the report texts of sources read (components of the settings dialog).
namespace options {
using settings::options::mQid;
using settings::options::mDOC;
using settings::options::mQbed;
using settings::options::mSecret;  // "vertraul. Memotext": confidential memo parts are printed
using settings::options::mNach;
using settings::options::mEing;
using settings::options::mEntSp;
}  // namespace options

}  // namespace lookup
