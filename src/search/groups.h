#pragma once
// Groups of result tables and the group lists that the family book and the web site print
// one chapter (page) per group: the group files "*.lst" (ini text: options, title, list
// name, entries), the source filter and the joining rule of the group window, its settings
// file "VLNFGrp.ini" (or a named "*_Grp.opt"), the validation of a group list with its error
// file "Grp_Fehler.txt", and the merge of a group's tables into one new result table.
//
// Entries are bare file names resolved in the database folder: a name holding a folder
// separator, "." or ".." (or nothing at all) never reaches a file outside that folder; the
// validation lists it as an error, the merge skips it. The merge copies the columns by
// name, so member tables with their columns in another order (or with further columns)
// merge correctly; the first table of the list wins for a person found twice.
//
// Nothing here needs a window: the database, the user and the report window's table
// objects are handed in.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace familydb { class FamilyDatabase; }
namespace ui { class Interaction; }

namespace search {
struct SearchContext;
}

namespace search::groups {

inline const QString GroupSettingsFileName = QStringLiteral("VLNFGrp.ini");
inline const QString GroupErrorFileName = QStringLiteral("Grp_Fehler.txt");
inline const QString GroupFileSuffix = QStringLiteral(".lst");
inline const QString SettingsMarker = QStringLiteral("_Grp.");

// Sections and keys of group and settings files.
namespace keys {
inline const QString Optionen = QStringLiteral("Optionen");
inline const QString Elemente = QStringLiteral("Elemente");
inline const QString Param = QStringLiteral("Param");
inline const QString mFV = QStringLiteral("mFV");                // "Folge-Verw.": kinship to the persons before
inline const QString mMT = QStringLiteral("mMT");                // "MemoText": the memo of the table row
inline const QString mAbfGrafik = QStringLiteral("mAbfGrafik");  // "Abfolge-Grafik" (web site)
inline const QString mBTit = QStringLiteral("mBTit");            // "BlockTitel autom." (web site)
inline const QString Bez = QStringLiteral("Bez");                // title of the group
inline const QString Name = QStringLiteral("Name");              // list name
inline const QString Laenge = QStringLiteral("Laenge");          // number of entries
inline const QString Elem = QStringLiteral("Elem");              // + index: one entry
inline const QString Filter = QStringLiteral("Filter");          // text of the source filter box
inline const QString NamColor = QStringLiteral("NamColor");      // colour of the list-name field
inline const QString EinstFil = QStringLiteral("EinstFil");      // the settings file used last
}  // namespace keys

// The colours of the list-name field: changed, saved or loaded from the menu, replaced by a
// group file of a run (Windows colour values).
inline constexpr int ColorChanged = 255;
inline constexpr int ColorSaved = 0xFF0000;
inline constexpr int ColorReplaced = 0;

struct GroupOptions {
    bool mFV = false;
    bool mMT = false;
    bool mAbfGrafik = true;
    bool mBTit = false;
    friend bool operator==(const GroupOptions&, const GroupOptions&) = default;
};

struct GroupFile {
    GroupOptions options;
    QString title;         // Bez
    QString name;          // Name (written, not read)
    QStringList entries;   // file names without folder, in list order
};

// A name that stays in its folder: not empty, no "/" or "\", not "." or "..", no control
// characters.
bool IsBareFileName(const QString& name);
// The title a group file gets without Bez: its name without every "@", cut before its first
// ".", trimmed.
QString DefaultGroupTitle(const QString& fileName);
// The list name of a file: its name before the first ".".
QString ListNameOf(const QString& fileName);

// Reads a group file (a missing file reads as defaults: 100 empty entries). Laenge is capped
// at 10,000 so that a damaged file cannot make a reader loop for ever.
GroupFile ReadGroupFile(const QString& path);
// Writes a group file (sections Optionen, Elemente, Param replaced); false with the reason.
bool WriteGroupFile(const QString& path, const GroupFile& group, QString* reason = nullptr);

// The mask of the filter box text: the text before a "(" after its first character, trimmed.
QString MaskOfFilter(const QString& filterText);
// The files of `folder` matching the mask, sorted.
QStringList FillSourceList(const QString& folder, const QString& filterText);
// The masks the filter box offers.
const QStringList& FilterChoices();
// Whether `file` may join a list starting with `first` (empty: always): same extension
// (lower case) and the same prefix before the first blank.
bool CanJoinList(const QString& file, const QString& first);
// A list entry counts as sorted when it is no table, or a table in `folder` whose rows all
// carry a sort mark (and it has rows).
bool IsSortedMember(const QString& folder, const QString& name);

struct GroupSettings {
    QString filter = QStringLiteral("FilterBox");
    GroupOptions options;
    QString title;
    QString name;
    int nameColor = ColorChanged;
    QStringList entries;
    QString settingsPath;  // EinstFil
};
GroupSettings ReadGroupSettings(const QString& path, const QString& databaseDir);
bool WriteGroupSettings(const QString& path, const GroupSettings& settings, QString* reason = nullptr);

// One group of a validated group list.
struct ListedGroup {
    QString fileName;  // the group file, without folder
    QString title;
    GroupFile group;
};

// The validation of a group list (the chosen list of the group window): every group file
// is read and every entry checked. On failure the error file of the database folder lists
// the bad entries (created anew by the first error), the user is told, the file is shown
// through the database's listener, and the answer is empty.
class GroupValidation {
public:
    GroupValidation(familydb::FamilyDatabase& db, ui::Interaction& ui);
    std::optional<QList<ListedGroup>> ValidateGroups(const QStringList& chosen);
    // Errors counted by the last validation (-9999: the error file could not be created).
    int GroupErrorCount() const { return errorCount_; }
    QString errorFilePath() const;

private:
    enum class ErrorKind { NotATable = 1, Missing = 2, NotAName = 3 };
    void WriteGroupError(ErrorKind kind, const QString& group, const QString& entry);
    void ReportGroupErrors();

    familydb::FamilyDatabase& db_;
    ui::Interaction& ui_;
    int errorCount_ = 0;
    QStringList lines_;
};

struct MergeResult {
    bool ran = false;     // false: refused or cancelled, nothing written
    QString path;         // the new result table
    int rows = 0;         // its rows
    int dropped = 0;      // source rows not taken (person already there, unusable row)
    QStringList skipped;  // entries that are no bare name of an existing table
};
// "Zusammenfassen": the target is chosen through the search's target dialog (proposed: the
// list name), created as a new result table and filled from the entries in list order.
MergeResult MergeGroupTables(SearchContext& c, const QStringList& entries, const QString& listName);
// The same into a given path (checked as the dialog's answer would be; replaced when there).
MergeResult MergeGroupTablesInto(SearchContext& c, const QStringList& entries, const QString& path);

}  // namespace search::groups
