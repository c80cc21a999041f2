#pragma once
// The preview of one person's entry as plain text, without any window: the entry of the
// current person in the entry layout of the settings, written with the options a preview
// needs (no index fields, no hyperlinks, source notes in the text) and flattened to plain
// text. The report tables of the run (the Kekule work table "_KkScr.db" and the list work
// table "_WorkScr.db") are created for the run and deleted at its end; the options the run
// changes are restored on every path, also when an entry fails.

#include <QList>
#include <QString>
#include <QVariant>

namespace familydb { class FamilyDatabase; }

namespace reports {

class ReportOutput;
class ReportOptions;

// Report options changed for a scope: each set() overrides an option of the report, and the
// destructor puts back what stood there before (the user's choice, or an override that was
// already set), in reverse order.
class ReportOptionOverrides {
public:
    explicit ReportOptionOverrides(ReportOptions& options) : options_(options) {}
    ~ReportOptionOverrides();
    ReportOptionOverrides(const ReportOptionOverrides&) = delete;
    ReportOptionOverrides& operator=(const ReportOptionOverrides&) = delete;

    void set(const QString& id, const QVariant& value);

private:
    struct Saved {
        QString id;
        bool overridden;
        QVariant value;
    };
    ReportOptions& options_;
    QList<Saved> saved_;
};

// The RTF of an entry as the preview shows it: a pair of escaped backslashes becomes "/";
// footnotes stand in parentheses; hidden text (index entries), bookmarks and the other
// destinations are dropped; a field shows only its result; escaped characters are decoded;
// then the RTF is flattened, the generation digits that open an entry removed and the text
// trimmed. Lines end with "\n".
QString PreviewPlainText(const QString& rtf);

// The person a click on the preview's line holding `position` asks for: the digits right
// after the first "PN=" (or "PN = ") of that line; 0 when the line has none or no digit
// follows it.
int PreviewLinePersonNumber(const QString& text, int position);

// The preview of the current person (state().CurrentPN) in the entry layout "Layout-Stil":
// the ancestor-list entry with its Kekule number from the main Kekule table. False (and no
// text) when a table is still being edited (the report's idle test warns).
bool PreviewPersonText(familydb::FamilyDatabase& db, ReportOutput& report, QString& text);

}  // namespace reports
