/*
 * Reads and writes the ini files that describe a group of tables, checks a list of such files
 * before a run, and merges the member tables of one group into a new result table. ValidateGroups
 * loads the group files from the database folder and gathers error lines, which ReportGroupErrors
 * writes out when the check fails. The merge runs from the target dialog through a path check to
 * the creation of the target, fills it inside one transaction and closes it again. Both merge
 * entry points share the work object's list table and refuse to start while it is active.
 */
#include "search/groups.h"
#include "common/safefilewriter.h"

#include "common/charsets.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"
#include "search/resulttables.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace search::groups {

namespace f = familydb::fields;
namespace k = keys;

namespace {

constexpr int kMaxEntries = 10000;
// Replaces the error count when the error file cannot be written. Being negative, it also makes
// WriteGroupError ignore calls until ValidateGroups sets the count back to 0.
constexpr int kUnwritable = -9999;

QString inFolder(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// The name test comes first, so a name with a folder part is refused before the disk is asked. A
// subfolder of that name does not count as existing.
bool existsIn(const QString& folder, const QString& name) {
    return IsBareFileName(name) && QFileInfo(inFolder(folder, name)).isFile();
}

// The suffix runs from the last dot and includes it: "@B x.DB" gives ".db", a name without a dot
// gives an empty text.
QString lowerSuffixOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// "@B Schmied.db" gives "@B". A name without a blank gives an empty prefix, so such names count as
// having the same one.
QString prefixBeforeBlank(const QString& name) {
    const qsizetype blank = name.indexOf(u' ');
    return blank < 0 ? QString() : name.left(blank);
}

// Without block titles o.mBTit keeps the value it came with; the settings file has no such key.
void readOptions(const settings::IniFile& ini, GroupOptions& o, bool withBlockTitles) {
    o.mFV = ini.readBool(k::Optionen, k::mFV, false);
    o.mMT = ini.readBool(k::Optionen, k::mMT, false);
    o.mAbfGrafik = ini.readBool(k::Optionen, k::mAbfGrafik, true);
    if (withBlockTitles) o.mBTit = ini.readBool(k::Optionen, k::mBTit, false);
}

void writeOptions(settings::IniFile& ini, const GroupOptions& o, bool withBlockTitles) {
    ini.writeBool(k::Optionen, k::mFV, o.mFV);
    ini.writeBool(k::Optionen, k::mMT, o.mMT);
    ini.writeBool(k::Optionen, k::mAbfGrafik, o.mAbfGrafik);
    if (withBlockTitles) ini.writeBool(k::Optionen, k::mBTit, o.mBTit);
}

// Laenge alone decides how many keys are asked for: a gap in the numbering becomes an empty entry,
// keys beyond the count are ignored, and a negative count reads as 0.
QStringList readEntries(const settings::IniFile& ini, int def) {
    const int count = std::clamp(ini.readInteger(k::Param, k::Laenge, def), 0, kMaxEntries);
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) entries << ini.readString(k::Elemente, k::Elem + QString::number(i), QString());
    return entries;
}

// Keys of a longer earlier list are not removed here, so callers erase the section Elemente first.
void writeEntries(settings::IniFile& ini, const QStringList& entries) {
    ini.writeInteger(k::Param, k::Laenge, int(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) ini.writeString(k::Elemente, k::Elem + QString::number(i), entries.at(i));
}

}  // namespace

bool IsBareFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c == QChar(0x7f)) return false;
    return true;
}

// The trimming has to come last, since removing "@" can leave a blank in front: "@ Erben.v2.lst"
// becomes " Erben.v2.lst", then " Erben", then "Erben".
QString DefaultGroupTitle(const QString& fileName) {
    QString t = QFileInfo(fileName).fileName();
    t.remove(u'@');
    const qsizetype dot = t.indexOf(u'.');
    if (dot >= 0) t.truncate(dot);
    return t.trimmed();
}

QString ListNameOf(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

GroupFile ReadGroupFile(const QString& path) {
    const settings::IniFile ini(path);
    GroupFile g;
    readOptions(ini, g.options, true);
    g.title = ini.readString(k::Param, k::Bez, DefaultGroupTitle(path));
    // The stored Name is passed over, so a renamed group file takes its new file name as list
    // name.
    g.name = ListNameOf(path);
    g.entries = readEntries(ini, 100);
    return g;
}

bool WriteGroupFile(const QString& path, const GroupFile& group, QString* reason) {
    settings::IniFile ini(path);
    // Erasing first drops ElemN keys left over from a longer list, which writeEntries would not
    // overwrite.
    for (const QString& s : {k::Optionen, k::Elemente, k::Param}) ini.eraseSection(s);
    writeOptions(ini, group.options, true);
    ini.writeString(k::Param, k::Bez, group.title);
    ini.writeString(k::Param, k::Name, group.name);
    writeEntries(ini, group.entries);
    return ini.trySave(reason);
}

const QStringList& FilterChoices() {
    static const QStringList choices{
        QStringLiteral("@*.lst       (Listen)"), QStringLiteral("@ *.lst      (@ | Leerstelle)"),
        QStringLiteral("@*.db      (alle)"),     QStringLiteral("@ *.db     (@ | Leerstelle)"),
        QStringLiteral("@B *.db   (Berufe)"),    QStringLiteral("@F *.db   (Folgen)"),
        QStringLiteral("@O *.db  (Orte)"),       QStringLiteral("@T *.db   (Todesursachen)"),
        QStringLiteral("@V *.db   (Vornamen)"),  QStringLiteral("@W *.db  (Wohnorte)"),
        QStringLiteral("@X *.db"),               QStringLiteral("@Y *.db"),
        QStringLiteral("@Z *.db")};
    return choices;
}

QString MaskOfFilter(const QString& filterText) {
    // The search starts at the second character, so a leading "(" stays part of the mask. In "@B
    // *.db   (Berufe)" the parenthesis is found at 10, and trimming the ten characters before it
    // gives "@B *.db".
    const qsizetype paren = filterText.indexOf(u'(', 1);
    return (paren > 0 ? filterText.left(paren) : filterText).trimmed();
}

QStringList FillSourceList(const QString& folder, const QString& filterText) {
    const QString mask = MaskOfFilter(filterText);
    // A mask with a separator would list another folder's files as if they were this one's.
    if (mask.isEmpty() || mask.contains(u'/') || mask.contains(u'\\')) return {};
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : all)
        if (re.match(n).hasMatch()) names << n;
    return names;
}

// Letter case is ignored in the suffix but counts in the prefix: "@B a.DB" may join "@B b.db", "@b
// a.db" may not.
bool CanJoinList(const QString& file, const QString& first) {
    if (first.isEmpty()) return true;
    return lowerSuffixOf(file) == lowerSuffixOf(first) && prefixBeforeBlank(file) == prefixBeforeBlank(first);
}

// A name without ".db" passes without a look at the disk. A table that is missing or cannot be
// opened counts as unsorted instead of raising an error.
bool IsSortedMember(const QString& folder, const QString& name) {
    if (!name.contains(QLatin1String(".db"))) return true;
    if (!existsIn(folder, name)) return false;
    try {
        db::Table t;
        t.setDatabaseName(folder);
        t.setTableName(name);
        t.setReadOnly(true);
        t.open();
        return IsSortedResultTable(t);
    } catch (const std::exception&) {
        return false;
    }
}

GroupSettings ReadGroupSettings(const QString& path, const QString& databaseDir) {
    const settings::IniFile ini(path);
    GroupSettings s;
    s.filter = ini.readString(k::Param, k::Filter, QStringLiteral("FilterBox"));
    readOptions(ini, s.options, false);
    s.title = ini.readString(k::Param, k::Bez, QString());
    s.name = ini.readString(k::Param, k::Name, QString());
    s.nameColor = ini.readInteger(k::Param, k::NamColor, ColorChanged);
    // The default length is 0 here and 100 in ReadGroupFile, so a missing settings file gives an
    // empty list, not a hundred empty entries.
    s.entries = readEntries(ini, 0);
    s.settingsPath = ini.readString(k::Optionen, k::EinstFil,
                                    inFolder(databaseDir, QStringLiteral("Einst1") + QStringLiteral("_Grp") + QStringLiteral(".opt")));
    return s;
}

bool WriteGroupSettings(const QString& path, const GroupSettings& s, QString* reason) {
    settings::IniFile ini(path);
    for (const QString& sec : {k::Optionen, k::Elemente, k::Param}) ini.eraseSection(sec);
    ini.writeString(k::Param, k::Filter, s.filter);
    writeOptions(ini, s.options, false);
    ini.writeString(k::Param, k::Bez, s.title);
    ini.writeString(k::Param, k::Name, s.name);
    ini.writeInteger(k::Param, k::NamColor, s.nameColor);
    writeEntries(ini, s.entries);
    // EinstFil shares the section Optionen with the switches, so it has to be written after the
    // erasing above.
    ini.writeString(k::Optionen, k::EinstFil, s.settingsPath);
    return ini.trySave(reason);
}

// ------------------------------------------------------------------ validation

GroupValidation::GroupValidation(familydb::FamilyDatabase& db, ui::Interaction& ui) : db_(db), ui_(ui) {}

QString GroupValidation::errorFilePath() const { return inFolder(db_.state().DatabaseDir, GroupErrorFileName); }

// Numbers the error and keeps its line in memory; nothing reaches the disk before
// ReportGroupErrors. For a bad group file the caller passes the same name as group and as entry.
void GroupValidation::WriteGroupError(ErrorKind kind, const QString& group, const QString& entry) {
    if (errorCount_ < 0) return;
    ++errorCount_;
    QString line = QString::number(errorCount_) + QStringLiteral(".) Datei \"") + entry + QStringLiteral("\" in Liste \"") +
                   group + QStringLiteral("\"");
    switch (kind) {
    case ErrorKind::NotATable: line += QStringLiteral(" ist keine *.db-Tabelle"); break;
    case ErrorKind::Missing: line += QStringLiteral(" existiert nicht"); break;
    case ErrorKind::NotAName: line += QStringLiteral(" ist kein Dateiname im Datenbankordner"); break;
    }
    lines_ << line;
}

void GroupValidation::ReportGroupErrors() {
    // The count is 0 when the list was refused for its type alone; then no error file is written.
    if (errorCount_ <= 0) return;
    const QString path = errorFilePath();
    QString text = QStringLiteral("Bei der Verarbeitung der Gruppen traten folgende Fehler auf:\r\n\r\n");
    for (const QString& l : lines_) text += l + QStringLiteral("\r\n");
    SafeFileWriter file(path);
    const QByteArray bytes = text.toUtf8();  // read in an editor: UTF-8 keeps every letter of a name
    // The chain stops at the first step that fails, and each failure ends in the same message. The
    // count is then overwritten, and the listener is not asked to show the file.
    if (!file.open() || !file.write(bytes) || !file.commit()) {
        ui_.showMessage(2, QStringLiteral("Die Datei \r\n\r\n") + path + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("ist bereits in Benutzung (durch Textsystem?)") + QStringLiteral("\r\n") +
                               QStringLiteral("und kann daher nicht geöffnet werden"));
        errorCount_ = kUnwritable;
        return;
    }
    ui_.showMessage(2, QString::number(errorCount_) + QStringLiteral(" Meldungen, siehe Datei") + QStringLiteral("\r\n\r\n") +
                           path);
    db_.listener().showFile(path);
}

// Goes on after an error so that one run lists the faults of all groups, yet a single one makes
// the whole answer empty. Count and lines start afresh with each call.
std::optional<QList<ListedGroup>> GroupValidation::ValidateGroups(const QStringList& chosen) {
    errorCount_ = 0;
    lines_.clear();
    if (chosen.isEmpty()) {
        ui_.showMessage(2, QStringLiteral("Es wurden keine Gruppen definiert"));
        return std::nullopt;
    }
    const QString dir = db_.state().DatabaseDir;
    bool failed = false;
    QList<ListedGroup> groups;
    // The first name stands for the type of the whole list; CanJoinList ties later names to its
    // suffix.
    if (!chosen.first().endsWith(GroupFileSuffix)) {
        ui_.showMessage(2, QStringLiteral("GruppenListe nicht vom Typ *.lst"));
        failed = true;
    } else {
        for (const QString& name : chosen) {
            ListedGroup g;
            g.fileName = name;
            // A group file outside the folder, or one that is not there, is one error; reading
            // it would give a hundred empty entries instead.
            if (!IsBareFileName(name)) {
                WriteGroupError(ErrorKind::NotAName, name, name);
                failed = true;
                continue;
            }
            if (!existsIn(dir, name)) {
                WriteGroupError(ErrorKind::Missing, name, name);
                failed = true;
                continue;
            }
            g.group = ReadGroupFile(inFolder(dir, name));
            g.title = g.group.title;
            for (const QString& entry : g.group.entries) {
                // The order of the tests picks the message, one per entry: "a/b.txt" is no table,
                // "a/b.db" is no file name, and an absent "b.db" is missing. An empty entry counts
                // as no table.
                if (!entry.toLower().endsWith(QLatin1String(".db"))) {
                    WriteGroupError(ErrorKind::NotATable, name, entry);
                    failed = true;
                } else if (!IsBareFileName(entry)) {
                    WriteGroupError(ErrorKind::NotAName, name, entry);
                    failed = true;
                } else if (!existsIn(dir, entry)) {
                    WriteGroupError(ErrorKind::Missing, name, entry);
                    failed = true;
                }
            }
            // A group with bad entries is added too, which does no harm because the list is
            // returned only when nothing failed. A group without entries is valid.
            groups << g;
        }
    }
    if (!failed) return groups;
    ReportGroupErrors();
    ui_.showMessage(2, QStringLiteral("Die Gruppen können nicht verarbeitet werden"));
    return std::nullopt;
}

// ------------------------------------------------------------------ merge

MergeResult MergeGroupTables(SearchContext& c, const QStringList& entries, const QString& listName) {
    // Tested before the dialog so that the user is not asked for a target that would then be
    // refused. MergeGroupTablesInto repeats the test for callers that bring their own path.
    if (db::Table* open = c.work.listTable(); open && open->isActive()) {
        c.ui.showMessage(2, QStringLiteral("Tabelle bereits in Gebrauch!"));
        return {};
    }
    const QString path = SelectTargetTable(c, listName, true);
    if (path.isEmpty()) return {};
    return MergeGroupTablesInto(c, entries, path);
}

MergeResult MergeGroupTablesInto(SearchContext& c, const QStringList& entries, const QString& path) {
    MergeResult r;
    if (db::Table* open = c.work.listTable(); open && open->isActive()) {
        c.ui.showMessage(2, QStringLiteral("Tabelle bereits in Gebrauch!"));
        return r;
    }
    if (const QString problem = TargetPathProblem(path); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return r;
    }
    const QString dir = c.db.state().DatabaseDir;
    const QString target = QFileInfo(path).absoluteFilePath();
    // A member that is the target itself would be emptied before it is read.
    QStringList sources;
    // Absolute paths are compared because entries are bare names while the target comes with a
    // folder. An entry listed twice stays in; on its second pass its persons are already there and
    // count as dropped.
    for (const QString& e : entries) {
        if (!existsIn(dir, e) || QFileInfo(inFolder(dir, e)).absoluteFilePath() == target) r.skipped << e;
        else sources << e;
    }
    c.work.createResultTable(path);
    db::Table* t = c.work.listTable();
    // Without an open table the result still says ran = false; path and ran are set only once the
    // target exists.
    if (!t) return r;
    r.ran = true;
    r.path = path;
    const int targetFields = t->fieldCount();
    QStringList names;
    for (int i = 0; i < targetFields; ++i) names << t->field(i).fieldName();
    {
        // One transaction spans all sources and is committed after the last. An exception that
        // escapes the inner handlers leaves the block without the commit.
        db::TransactionGuard tx({t});
        for (const QString& e : sources) {
            db::Table s;
            s.setDatabaseName(dir);
            s.setTableName(e);
            s.setReadOnly(true);
            // A source that cannot be opened is noted as skipped, and the merge goes on with the
            // next.
            try {
                s.open();
            } catch (const std::exception&) {
                r.skipped << e;
                continue;
            }
            // The source's columns by the target's names, whatever their place.
            QList<int> from;
            // Holds one source index per target column, -1 where the source lacks it. Target
            // columns PN, Kek and a source with Kek, PN give 1, 0.
            for (const QString& n : names) {
                const db::Field fld = s.findField(n);
                from << (fld.isValid() ? fld.index() : -1);
            }
            for (s.first(); !s.eof(); s.next()) {
                try {
                    // The target's first column is taken as the person number. If the source lacks
                    // it, pn is 0 and each of its rows is dropped. Sources with persons 5, 7 and
                    // 7, 9 give the rows 5, 7, 9 and one dropped.
                    const int pn = from.first() >= 0 ? s.field(from.first()).asInteger() : 0;
                    if (pn <= 0 || t->hasRecordWith(f::PN, {pn})) {
                        ++r.dropped;
                        continue;
                    }
                    t->append();
                    // Columns the source lacks are left as append made them.
                    for (int i = 0; i < targetFields; ++i)
                        if (from.at(i) >= 0) t->field(i).setValue(s.field(from.at(i)).value());
                    t->post();
                } catch (const std::exception&) {
                    // A failure after append leaves an unfinished row that must be discarded
                    // before the next append. The state is asked first because the lookup can also
                    // fail while no row is being edited.
                    if (t->state() != db::TableState::Browse) t->cancel();
                    ++r.dropped;
                }
            }
            s.close();
        }
        tx.commit();
    }
    // The rows are counted before the table is closed, while t can still be used.
    r.rows = t->recordCount();
    c.work.closeListTable();
    return r;
}

}  // namespace search::groups
