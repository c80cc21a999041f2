/*
 * Checks the names, causes of death, occupations, source keys, places and abbreviations used in a
 * family database against its lookup tables, and either logs the missing values or adds them.
 * RunLookupCheck builds one LookupRun, whose run() first reads the change date of each person and
 * then works through the selected groups in a fixed order. For a group with a lookup table,
 * begin() sets stamp and start date, a walk method hands unknown values to missing() or message(),
 * and finish() reports and writes the new date and status back into the options. The places group
 * keeps its own frame around a PlaceRegistry. The groups share the log, the current table pointer
 * and a cached answer per person, so they must run one after another. RunSpecialSourceKeys is a
 * separate pass that moves cited keys from the abbreviation table into the source table.
 */
#include "checks/lookupcheck.h"

#include "checks/checklog.h"
#include "checks/mediacheck.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/memotools.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "familydb/sourcefield.h"
#include "lookup/lookupmaintenance.h"
#include "places/placeregistry.h"
#include "places/placestring.h"
#include "reports/sources/sourcefile.h"
#include "common/rtftext.h"
#include "settings/optionids.h"
#include "platform/db/table.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>

namespace optid = settings::options;

namespace checks {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Covers A to Z and the Latin-1 capitals 192 to 222 without 215, which is the multiplication sign.
// The letter ß (223) and capitals beyond Latin-1 answer false, so SplitGivenNames drops words that
// begin with them.
bool isCapitalInitial(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 192 && u <= 214) || (u >= 216 && u <= 222);
}

// Empty text counts as not numeric. QChar::isDigit also accepts decimal digits of other scripts,
// not just 0 to 9.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// Calls `named` for each source reference of `text` that names an entry (not a number).
void forEachNamedSourceReference(const QString& text, const std::function<void(const SourceReferencePart&)>& named) {
    // The position is 1-based, hence the loop runs up to and including text.size().
    int p = 1;
    while (p <= text.size()) {
        const SourceReferencePart part = ParseSourceReference(text, p);
        // Moves on by at least one character even if the parser returns no later position; without
        // this the loop could stand still on text that holds no reference.
        p = std::max(p + 1, part.nextPosition);
        if (!part.found || part.numeric || allDigits(part.entry)) continue;
        named(part);
    }
}

QString today() { return TodayText(); }

// One lookup table of a group: its keys in memory (folded), the reload table beside it, the
// entries the run adds.
class LookupTable {
public:
    // Without the file the object stays closed: isOpen() is false, added() is 0 and append()
    // refuses. Otherwise the keys are read once into memory, so has() needs no table access during
    // the walk. The second key takes part only when it was asked for and the table has that
    // column.
    LookupTable(const QString& folder, const QString& name, const QString& keyField, const QString& secondKey = QString())
        : name_(name), key_(keyField), second_(secondKey) {
        if (!QFile::exists(familydb::withSlash(folder) + name)) return;
        table_ = std::make_unique<db::Table>();
        table_->setDatabaseName(familydb::withSlash(folder));
        table_->setTableName(name);
        table_->open();
        const bool two = !second_.isEmpty() && table_->hasField(second_);
        for (table_->first(); !table_->eof(); table_->next())
            keys_.insert(fold(table_->value(key_).toString(), two ? table_->value(second_).toString() : QString()));
        // Baseline for added(), which compares record counts and therefore counts only entries
        // that really reached the table, not the keys merely remembered.
        countBefore_ = table_->recordCount();
    }
    ~LookupTable() {
        if (table_) table_->close();
    }
    bool isOpen() const { return table_ != nullptr; }
    const QString& name() const { return name_; }
    db::Table* table() { return table_.get(); }
    bool has(const QString& value, const QString& second = QString()) const { return keys_.contains(fold(value, second)); }
    void remember(const QString& value, const QString& second = QString()) { keys_.insert(fold(value, second)); }
    int added() const { return table_ ? table_->recordCount() - countBefore_ : 0; }

    // Appends an entry; a post that fails is cancelled and the run goes on.
    bool append(const QList<QPair<QString, QString>>& values) {
        // Fields the table does not have are left out silently, so callers can pass one list, such
        // as one with Status, to tables of differing structure. The return value tells whether the
        // post succeeded.
        if (!table_) return false;
        try {
            table_->append();
            for (const auto& [field, value] : values)
                if (table_->hasField(field)) table_->setValue(field, value);
            table_->post();
            return true;
        } catch (...) {
            // Leaves the insert state, so that the next append() starts from a browsing table.
            if (table_->state() != db::TableState::Browse) table_->cancel();
            return false;
        }
    }

private:
    // Makes the comparison blind to case and outer blanks. The separator U+001F keeps pairs apart
    // that would otherwise run together: "ab" with "c" and "a" with "bc" give different keys. A
    // table with one key uses an empty second part, so has() and remember() must be called with
    // the same number of parts.
    static QString fold(const QString& a, const QString& b) { return a.trimmed().toLower() + u'\x1f' + b.trimmed().toLower(); }

    QString name_, key_, second_;
    std::unique_ptr<db::Table> table_;
    QSet<QString> keys_;
    int countBefore_ = 0;
};

// Holds the state of one check over several groups. Some members live for the whole run (the
// change dates, the media checker, the result), the others are set anew for each group, so a walk
// method relies on the frame having been set up before it is called.
class LookupRun {
public:
    // Both references must outlive the run. The options are also output: a finished group has its
    // run flag cleared and its date and status replaced.
    LookupRun(familydb::FamilyDatabase& db, LookupCheckOptions& o) : db_(db), o_(o) {}

    LookupCheckResult run();

private:
    // ---- the frame of a group
    void begin(int kind, LookupTable& table, CheckGroupEdits& edits) {
        kind_ = kind;
        table_ = &table;
        log().start();
        stamp_ = NextCheckStamp(edits.status, true);
        since_ = GroupFrame::dateFromEdit(edits.date);
        // The cached answer of personPasses() depends on since_, which has just changed; without
        // the reset the first person of this group could get the previous group's answer.
        lastPN_ = -1;
    }
    void finish(CheckGroupEdits& edits) {
        CheckErrorLog& l = log();
        const QString tableName = table_ ? table_->name() : QString();
        // When adding, the number of new entries is announced and the log is reported only if
        // something was written to it, because the sources walk and the memo checks log findings
        // in this mode too. When only checking, the report always comes, with "Test OK" for an
        // empty log.
        if (o_.addMissing && table_) {
            const int n = table_->added();
            r_.added += std::max(0, n);
            ShowMessageKind(n <= 0 ? QStringLiteral("keine neuen Einträge in ") + tableName
                                   : QString::number(n) + QStringLiteral(" neue Einträge in ") + tableName +
                                         QStringLiteral("\r\n\r\nStatus = ") + stamp_,
                            1);
            if (l.counter != 0) report();
        } else {
            report();
        }
        // The group counts as done: its selection is cleared, and today's date becomes the limit
        // from which the next run tests changed persons.
        edits.run = false;
        edits.date = today();
        edits.status = stamp_;
    }
    void report() {
        CheckErrorLog& l = log();
        // The counter has three states: above zero the file holds that many messages, zero means
        // no file was begun, and below zero the log is out of use and the result is marked as
        // failed.
        if (l.counter > 0) {
            const int count = l.counter;
            r_.messages += count;
            const QString file = l.fileName;
            // If closing fails, the file is not listed in the result, though its messages have
            // already been added to the total.
            if (!l.close()) {
                r_.fileFailed = true;
                return;
            }
            // Keeps the bare file name. Without a slash lastIndexOf gives -1, and mid(0) returns
            // the whole name.
            r_.errorFiles << file.mid(file.lastIndexOf(u'/') + 1);
            // The group's own count: the file beside it holds exactly these lines.
            ShowMessageKind(QString::number(count) + u' ' + LookupKindWord(kind_) + QStringLiteral("-Fehler, siehe Datei\r\n\r\n") + file, 1);
        } else if (l.counter < 0) {
            r_.fileFailed = true;
            ShowMessageKind(LookupKindWord(kind_) + QStringLiteral("-Test: die Fehlerdatei konnte nicht geschrieben werden"), 3);
        } else {
            ShowMessageKind(QStringLiteral("Test OK"), 1);
        }
    }
    // WriteLookupMessage: n ".) PN= " PN " " message; without person, with table: n ".) "
    // table ": " message.
    void message(const QString& text, int pn, bool withTable = false, const QString& tableName = QString()) {
        // A negative counter means that the log cannot be used; further messages are dropped here
        // and report() tells the user once at the end.
        CheckErrorLog& l = log();
        if (l.counter < 0) return;
        // The file is created with the first message, so a group without findings leaves none
        // behind. The table line of the heading is missing in the places group, which has no
        // table_.
        if (l.counter == 0) {
            l.kindWord = LookupKindWord(kind_);
            const QString path = familydb::withSlash(db_.state().DatabaseDir) + LookupFileName(kind_, stamp_);
            QStringList head{l.kindWord + QStringLiteral("-Test führte zu folgenden Meldungen:"),
                             QStringLiteral("Status = ") + stamp_ + QStringLiteral("     Datum: ") + today()};
            if (table_) head << QStringLiteral("Nachschlagetabelle: ") + familydb::withSlash(db_.state().LookupDir) + table_->name();
            if (!l.create(path, head)) return;
        }
        ++l.counter;
        const QString n = QString::number(l.counter) + QStringLiteral(".) ");
        // The person number takes precedence over a table name. The first message of a group about
        // person 12 reads "1.) PN= 12 " and then the text.
        if (pn > 0) l.writeLine(n + QStringLiteral("PN= ") + QString::number(pn) + u' ' + text);
        else if (withTable && !tableName.isEmpty()) l.writeLine(n + tableName + QStringLiteral(": ") + text);
        else if (withTable && table_) l.writeLine(n + table_->name() + QStringLiteral(": ") + text);
        else l.writeLine(n + text);
    }
    // A missing change date or an unset group date lets the person through, so doubtful cases are
    // tested rather than skipped. The comparison includes the day itself: someone changed later on
    // the day of the last run is tested again.
    bool passes(const QDate& changed, bool stamped) const { return !stamped || !since_.isValid() || changed >= since_; }
    bool personPasses(int pn) {
        // Remembers one answer, which spares the lookup when several rows of the same person
        // follow each other, as they can in the life phase walk.
        if (pn == lastPN_) return lastAnswer_;
        lastPN_ = pn;
        const auto it = changed_.constFind(pn);
        // A number that is not in the person table, such as 0 for an absent partner, never passes.
        // A person who is there without a change date has an invalid QDate in changed_ and does
        // pass.
        lastAnswer_ = it != changed_.constEnd() && passes(it.value(), it.value().isValid());
        return lastAnswer_;
    }

    // ---- missing values
    void missing(const QString& value, const QString& text, int pn, const QList<QPair<QString, QString>>& entry,
                 LookupTable* reload, const QString& second = QString()) {
        // Splits the two modes: checking writes a message and leaves the table as it is, adding
        // creates an entry and writes no message.
        if (!o_.addMissing) {
            message(text, pn);
            return;
        }
        // Remembered before the append, so the next person with the same value finds it known and
        // no second entry is made. This holds even when the post fails, which also prevents
        // repeated attempts for that value.
        table_->remember(value, second);
        // A ready entry from the reload table is preferred, since it brings its other fields
        // along. Only when the value is not found there, or the copy cannot be posted, does the
        // plain entry follow.
        if (reload && reload->isOpen() && copyFromReload(*reload, value)) return;
        table_->append(entry);
    }
    // Copies the matching reload row field by field as text into the group's table. The status is
    // not taken over but set to the stamp followed by 1; the entries built by the walks that use a
    // reload table carry the stamp followed by 3, so the two origins can be told apart.
    bool copyFromReload(LookupTable& reload, const QString& value) {
        db::Table* source = reload.table();
        if (!source->locate(f::Vorlage, {value}, db::LocateOptions{true, false})) return false;
        QList<QPair<QString, QString>> values;
        for (int i = 0; i < source->fieldCount(); ++i) values << qMakePair(source->field(i).fieldName(), source->field(i).asString());
        for (auto& v : values)
            if (v.first == f::Status) v.second = stamp_ + u'1';
        // A reload table without a Status column still yields a stamped entry; append() drops the
        // pair again if the target has no such column.
        bool hasStatus = false;
        for (const auto& v : values) hasStatus = hasStatus || v.first == f::Status;
        if (!hasStatus) values << qMakePair(f::Status, stamp_ + u'1');
        return table_->append(values);
    }

    void lookupMemos(int kind) {
        // Called after the group's walk, so the memos of entries just added, for example those
        // copied from a reload table, are tested as well. It covers the whole table, without
        // regard to change dates.
        if (!(o_.mMed || o_.mKlam) || !table_ || !table_->isOpen()) return;
        db::Table* tt = table_->table();
        if (!tt->hasField(f::Memo)) return;
        for (tt->first(); !tt->eof(); tt->next()) {
            const QString memo = tt->value(f::Memo).toString();
            if (memo.isEmpty()) continue;
            // Kind 5 is the source table, whose entries are named by Abk and Bedeutung; the other
            // tables tested here use Vorlage and Vorzug.
            const QString label = kind == 5 ? tt->value(f::Abk).toString() + QStringLiteral(" / ") + tt->value(f::Bedeutung).toString()
                                            : tt->value(f::Vorlage).toString() + QStringLiteral(" / ") + tt->value(f::Vorzug).toString();
            if (o_.mMed && media_) {
                const QString m = media_->CheckMediaLinks(memo);
                if (!m.isEmpty()) message(label + QStringLiteral(", Memo: ") + m, 0, true);
            }
            // Has no option of its own: blank lines are tested as soon as either the media or the
            // markup test is selected.
            const QString blank = CheckBlankLines(memo);
            if (!blank.isEmpty()) message(label + QStringLiteral(", Memo: ") + blank, 0, true);
            if (o_.mKlam) {
                const QString k = CheckMemoMarkup(memo);
                if (!k.isEmpty()) message(label + QStringLiteral(", Memo: ") + k, 0, true);
            }
        }
    }

    // Walks the persons changed since the group's date.
    void persons(const std::function<void(db::Table&, int pn)>& each) {
        db::Table* a = db_.ATab;
        // The person table is shared with the rest of the program; a range left on it would hide
        // persons from the walk, so range and index are dropped first.
        a->cancelRange();
        a->setIndexName(QString());
        for (a->first(); !a->eof(); a->next()) {
            const int pn = a->value(f::PN).toInt();
            if (personPasses(pn)) each(*a, pn);
        }
    }

    void familyNames();
    void givenNames();
    void causesOfDeath();
    void occupations();
    void sources();
    void places();
    void abbreviations();
    void checkSourceText(const QString& text, int pn, const QString& where, const QString& tableName = QString());
    void lookupMemoSources();
    void sourceFiles();
    void placeAbbreviations();
    // ---- web links turned into source entries (mode "aufnehmen")
    void collectWebSources();
    QString nextInternetKey();
    QString keyForAddress(const QString& address);
    QString replaceWebLinksInSources(const QString& text);
    QString replaceWebLinksInTokens(const QString& text);
    bool storeChanged(db::Table& table, const QString& field, const QString& value);

    static CheckErrorLog& log() { return checkErrorLog(); }

    // The database and the options belong to the caller.
    familydb::FamilyDatabase& db_;
    LookupCheckOptions& o_;
    LookupCheckResult r_;
    int kind_ = 0;
    // Points to the LookupTable local to one pass of the loop in run(), so it is valid only during
    // that group; null in the places group.
    LookupTable* table_ = nullptr;
    QString stamp_;
    // Start date of the current group; invalid when the group has none, and then passes() accepts
    // each date.
    QDate since_;
    int lastPN_ = -1;
    bool lastAnswer_ = false;
    // Person number to change date, filled once in run() before the first group. It is not
    // refreshed, so persons edited by the sources group keep the date they had at the start.
    QHash<int, QDate> changed_;
    // Stays null unless the media test is selected.
    std::unique_ptr<MediaChecker> media_;
    // Parallel lists: the key at index i belongs to the address at index i, so both must grow
    // together.
    QStringList webKeys_, webAddresses_;
    int internetCounter_ = 0;
};

// The entry tested is a pair of spelling and main surname, not a name alone. With the key "Meier"
// for FName and "Mayer, Meyer" for FName2, the pairs are Meier/Meier, Mayer/Meier and Meyer/Meier.
// The same spelling under another main name is therefore a separate entry. A person with an empty
// FName is skipped together with the FName2 parts. There is no reload table here, hence the null
// pointer.
void LookupRun::familyNames() {
    persons([this](db::Table& a, int pn) {
        const QString name = NameKey(a.value(f::FName).toString()).trimmed();
        if (name.isEmpty()) return;
        auto test = [&](const QString& value) {
            if (table_->has(value, name)) return;
            missing(value, value + QStringLiteral(" / ") + name, pn,
                    {{f::Vorlage, value}, {f::Vorzug, name}, {f::Status, stamp_}}, nullptr, name);
        };
        test(name);
        for (const QString& part : NameKey(a.value(f::FName2).toString()).split(u','))
            if (!part.trimmed().isEmpty()) test(part.trimmed());
    });
}

// Tests the words of VName and VName2 and, if the option is set to 1, the children named in
// marriage memos. Those memos are gathered by person beforehand, so that the walk over the persons
// can test both together and a message about a child carries the parent's number, marked "Kind: ".
void LookupRun::givenNames() {
    LookupTable reload(db_.state().NameReloadDir, t::VNamenNL, f::Vorlage);
    // With children kept in the marriage memo, their given names count too: the unions of a
    // person as husband, or as wife where no husband is recorded.
    QHash<int, QStringList> childMemos;
    if (db_.options().number(settings::options::KindGrp) == 1)
        if (db::Table* e = db_.ETab; e && e->isActive()) {
            e->cancelRange();
            for (e->first(); !e->eof(); e->next()) {
                // Assigns a union to exactly one partner, so its children are tested once and not
                // for both parents.
                const int pn = e->value(f::PNM).toInt() > 0 ? e->value(f::PNM).toInt() : e->value(f::PNF).toInt();
                const QString memo = e->value(f::Memo).toString();
                if (pn > 0 && memo.contains(u'*')) childMemos[pn] << memo;
            }
        }
    persons([&](db::Table& a, int pn) {
        auto test = [&](const QStringList& names, const QString& prefix) {
            for (const QString& name : names) {
                if (table_->has(name)) continue;
                missing(name, prefix + name, pn,
                        {{f::Vorlage, name}, {f::Vorzug, name}, {f::Art, a.value(f::Geschl).toString()}, {f::Status, stamp_ + u'3'}},
                        &reload);
            }
        };
        test(SplitGivenNames(NameKey((a.value(f::VName).toString() + u' ' + a.value(f::VName2).toString()).trimmed())), QString());
        for (const QString& memo : childMemos.value(pn)) {
            // Only child lines with a birth mark name a child.
            QStringList lines = QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
            lines.removeIf([](const QString& line) { return !line.contains(u'*'); });
            for (const QString& child : lookup::MarriageMemoChildNames(lines.join(u'\n')))
                test(SplitGivenNames(child), QStringLiteral("Kind: "));
        }
    });
}

// The column is checked per row because a database may lack it; the walk then finds nothing and
// the group still ends normally. New causes come from the reload table if it knows them.
void LookupRun::causesOfDeath() {
    LookupTable reload(db_.state().NameReloadDir, t::TodesUrsNL, f::Vorlage);
    persons([&](db::Table& a, int pn) {
        if (!a.hasField(f::TodesUrs)) return;
        for (const QString& cause : SplitCausesOfDeath(a.value(f::TodesUrs).toString())) {
            if (table_->has(cause)) continue;
            missing(cause, cause, pn, {{f::Vorlage, cause}, {f::Vorzug, cause}, {f::Status, stamp_ + u'3'}}, &reload);
        }
    });
}

// Walks the life phases directly instead of using persons(), so the filter by change date has to
// be applied to each row here. One phase can name several occupations, and a new entry takes over
// the Art of the phase in which it was first met.
void LookupRun::occupations() {
    LookupTable reload(db_.state().NameReloadDir, t::BerufeNL, f::Vorlage);
    db::Table* l = db_.LTab;
    if (!l || !l->isActive()) return;
    l->cancelRange();
    for (l->first(); !l->eof(); l->next()) {
        const int pn = l->value(f::PN).toInt();
        if (!personPasses(pn)) continue;
        for (const QString& job : SplitOccupations(l->value(f::Lebensph).toString())) {
            if (table_->has(job)) continue;
            missing(job, job, pn, {{f::Vorlage, job}, {f::Vorzug, job}, {f::Art, l->value(f::Art).toString()}, {f::Status, stamp_ + u'3'}},
                    &reload);
        }
    }
}

// Tests the named references of one text against the source table. `where` is added to the message
// as the place of the finding; `tableName` is given only for memos of lookup tables, where there
// is no person to name.
void LookupRun::checkSourceText(const QString& text0, int pn, const QString& where, const QString& tableName) {
    QString text = text0;
    // The first " &" divides the references from the picture references. It is cut out before
    // parsing, but its index is kept: "Abc & Def" gives amp = 3 and the text "Abc Def", and a
    // reference positioned beyond 3 counts as a picture.
    const int amp = int(text.indexOf(QStringLiteral(" &")));
    if (amp >= 0) text.remove(amp, 2);
    forEachNamedSourceReference(text, [&](const SourceReferencePart& part) {
        const QString word = part.entry;
        // A key that differs from its entry is logged in both modes, whether or not the entry is
        // known.
        if (!part.key.isEmpty() && part.key != word)
            message(QStringLiteral(" Quellenangabe: ") + part.key + u'(' + word + u')', pn, !tableName.isEmpty(), tableName);
        if (table_->has(word)) return;
        const bool picture = amp >= 0 && part.position > amp;
        const QString meaning = part.key == word ? QStringLiteral("Textdatei") : picture ? QStringLiteral("Bilddatei") : stamp_;
        // Addresses get a key of their own through keyForAddress(). One that still stands in the
        // text, as in the memos of lookup tables, must not become a source key itself.
        if (o_.addMissing && IsWebAddress(word)) return;
        if (!o_.addMissing && !tableName.isEmpty()) {
            message(word + where, 0, true, tableName);
            return;
        }
        missing(word, word + where, pn, {{f::Abk, word}, {f::Bedeutung, meaning}}, nullptr);
    });
}

// The source keys in the memos of the other lookup tables (places first).
void LookupRun::lookupMemoSources() {
    // Opens the tables read-only, so web links in these memos are not replaced. A table that is
    // absent or cannot be opened is passed over and the others are still tested.
    const QString dir = db_.state().LookupDir;
    for (const QString& name : {t::Orte, t::FNamen, t::VNamen, t::TodesUrs, t::Berufe}) {
        if (!QFile::exists(familydb::withSlash(dir) + name)) continue;
        db::Table table;
        table.setDatabaseName(familydb::withSlash(dir));
        table.setTableName(name);
        table.setReadOnly(true);
        try {
            table.open();
        } catch (const db::DbError&) {
            continue;
        }
        if (table.hasField(f::Memo))
            for (table.first(); !table.eof(); table.next()) {
                const QString memo = table.value(f::Memo).toString();
                if (memo.isEmpty()) continue;
                // The first field of the row names the entry in the message, whatever that column
                // is in the table at hand.
                checkSourceText(CollectSlashTokens(memo, true), 0,
                                QStringLiteral(" (") + table.field(0).asString() + QStringLiteral(", Memo)"), name);
            }
        table.close();
    }
}

// ---- web links

void LookupRun::collectWebSources() {
    // Prepares the replacing of web links: collects the addresses already stored as memos in the
    // source table, so that keyForAddress() reuses their keys. Must run before the first
    // replacement, as it also resets the counter for new keys.
    webKeys_.clear();
    webAddresses_.clear();
    internetCounter_ = 0;
    db::Table* q = table_ ? table_->table() : nullptr;
    if (!q || !q->hasField(f::Memo)) return;
    for (q->first(); !q->eof(); q->next()) {
        QString memo = q->value(f::Memo).toString().trimmed();
        if (memo.size() <= 2) continue;
        QString address;
        // Two forms are read. A memo beginning with a slash gives its first token, without a
        // leading "$ ". Otherwise the first line counts, without leading blanks and "$", up to its
        // next blank: "$ ADDRESS Stand" gives "ADDRESS".
        if (memo.startsWith(u'/')) {
            address = SlashTokenAt(memo, 2);
            if (address.startsWith(QStringLiteral("$ "))) address = address.mid(2);
        } else {
            memo = memo.section(u'\n', 0, 0).section(u'\r', 0, 0);
            while (!memo.isEmpty() && (memo[0] == u' ' || memo[0] == u'$')) memo.remove(0, 1);
            address = memo.section(u' ', 0, 0);
        }
        address = address.trimmed();
        if (!address.isEmpty() && IsWebAddress(address)) {
            webKeys_ << q->value(f::Abk).toString();
            webAddresses_ << address;
        }
    }
}

// Keys are IN and a hexadecimal number of at least four digits: counter 0 gives IN0000, 10 gives
// IN000A, 255 gives IN00FF. The counter moves on even when a key is taken, so the loop proceeds to
// the next candidate, and a key once given out is not tried again in this run.
QString LookupRun::nextInternetKey() {
    for (;;) {
        const QString key = QStringLiteral("IN") + QStringLiteral("%1").arg(internetCounter_++, 4, 16, QLatin1Char('0')).toUpper();
        if (!webKeys_.contains(key, Qt::CaseInsensitive) && !table_->has(key)) return key;
    }
}

// The key of a web address: known from this run or the source table, else a new entry
// "Internet-Datei" with the address as its memo.
QString LookupRun::keyForAddress(const QString& address) {
    // The address is compared exactly, including case; two spellings of one address get two keys.
    const int known = int(webAddresses_.indexOf(address));
    if (known >= 0) return webKeys_[known];
    const QString key = nextInternetKey();
    webKeys_ << key;
    webAddresses_ << address;
    // Without this the new key, now standing in the person's text, would be seen by
    // checkSourceText() as missing and entered a second time.
    table_->remember(key);
    table_->append({{f::Abk, key}, {f::Bedeutung, QStringLiteral("Internet-Datei")}, {f::Memo, address}});
    return key;
}

namespace {
const QStringList WebPrefixes{QStringLiteral("http:"), QStringLiteral("www."), QStringLiteral("https:")};
}

// The addresses of a sources text replaced by their keys: a key stands where its address
// stood when the text's first "$" comes before it, else just after the first "$" (" $" is
// appended when the text has none).
QString LookupRun::replaceWebLinksInSources(const QString& text0) {
    // Works prefix by prefix until none is found. With a "$" before the address, "Buch $ ADDRESS"
    // becomes "Buch $ IN0000". With the "$" behind it, "Taufbuch ADDRESS $ Abc" becomes "Taufbuch
    // $ IN0000 Abc".
    QString text = text0;
    for (const QString& prefix : WebPrefixes) {
        for (int guard = 0; guard < 1000; ++guard) {
            const int at = int(text.indexOf(prefix, 0, Qt::CaseInsensitive));
            if (at < 0) break;
            QString address = WebAddressAt(text, at + 1);
            int length = int(address.size());
            // At least the prefix itself is removed. With a shorter piece the same prefix could be
            // found again at the same place in the next round.
            if (length < prefix.size()) {
                address = text.mid(at, prefix.size());
                length = int(prefix.size());
            }
            const QString key = keyForAddress(address);
            text.remove(at, length);
            // Looked up after the removal, so that its index and `at` refer to the same text;
            // comparing with an index from before would misplace the key when the "$" stands
            // behind the address.
            const int dollar = int(text.indexOf(u'$'));
            if (dollar >= 0 && dollar < at) {
                text.insert(at, key);
            } else {
                if (dollar < 0) text += QStringLiteral(" $");
                const int d = int(text.indexOf(u'$'));
                text.insert(d + 1, u' ' + key + u' ');
            }
            // Removes the doubled blanks left by cutting and inserting. It also turns line breaks
            // into blanks, but only in a text that contained an address.
            text = text.simplified();
        }
    }
    return text;
}

// The addresses inside the "/word/" tokens of a text replaced by their keys; empty when
// nothing changed.
QString LookupRun::replaceWebLinksInTokens(const QString& text0) {
    // Changes only the word between the slashes and leaves the slashes themselves standing. An
    // empty result means no change, so callers keep the text they have.
    QString text = text0;
    bool changed = false;
    int pos = 0;  // 1-based position of a token's opening slash; its word starts at index pos
    for (int guard = 0; guard < 10000; ++guard) {
        NextSlashTokenPos(text, pos);
        if (pos >= text.size()) break;
        const QString token = SlashTokenAt(text, pos + 1);
        if (token.size() <= 2) continue;
        const QString word = token.mid(2);
        // Confirms that the word really stands where it would be replaced; otherwise nothing is
        // touched and the search goes on from there.
        if (text.mid(pos, word.size()) != word) continue;
        if (IsWebAddress(word)) {
            const QString key = keyForAddress(word.trimmed());
            text.replace(pos, word.size(), key);
            changed = true;
            // Moves by the length of the key, not of the address, because the text has already
            // been changed; the next search then begins behind the key.
            pos += int(key.size());
        } else {
            pos += int(word.size());
        }
    }
    return changed ? text : QString();
}

// True only if the post succeeded. After a failure the edit is cancelled, the record keeps its old
// text, and callers go on testing that text.
bool LookupRun::storeChanged(db::Table& table, const QString& field, const QString& value) {
    try {
        table.edit();
        table.setValue(field, value);
        table.post();
        return true;
    } catch (const db::DbError&) {
        if (table.state() != db::TableState::Browse) table.cancel();
        return false;
    }
}

// Runs in a fixed order: collect known web addresses, replace links in unions, phases and media
// while gathering their texts, then walk the persons, and last test lookup memos and source files.
// When only checking, the family tables are not written.
void LookupRun::sources() {
    const bool web = o_.addMissing;
    if (web) collectWebSources();
    // Mode "aufnehmen" writes the keys of web addresses into the family tables: one
    // transaction for the run's changes to them.
    QList<db::Table*> family;
    for (db::Table* t : {db_.ATab, db_.ETab, db_.LTab, db_.MedTab})
        if (t && t->isActive()) family << t;
    std::unique_ptr<db::TransactionGuard> familyTx;
    if (web) familyTx = std::make_unique<db::TransactionGuard>(family);
    // The web addresses of a record's field replaced by their keys; the field's text after.
    auto tokens = [&](db::Table& table, const QString& field) {
        // Returns the text that now stands in the record, so the test that follows sees the new
        // keys; if storing failed, it is the old text.
        const QString text = table.value(field).toString();
        if (!web || text.isEmpty()) return text;
        const QString changed = replaceWebLinksInTokens(text);
        return !changed.isEmpty() && storeChanged(table, field, changed) ? changed : text;
    };
    // Texts of the other tables, sorted by person beforehand. Each table is read through once, and
    // the messages about one person come together in the log.
    QHash<int, QList<QPair<QString, QString>>> unionMemos, phaseMemos, mediaTexts;
    if (db::Table* e = db_.ETab; e && e->isActive()) {
        e->cancelRange();
        for (e->first(); !e->eof(); e->next()) {
            const int pnm = e->value(f::PNM).toInt(), pnf = e->value(f::PNF).toInt();
            // One changed partner is enough for the memo to be read. It is filed under both, but
            // the person walk later takes it only for the partners who pass the date filter.
            if (!personPasses(pnm) && !personPasses(pnf)) continue;
            const QString memo = tokens(*e, f::Memo);
            if (memo.isEmpty()) continue;
            const QString where = QStringLiteral(" (in Ehe ") + e->value(f::ENrM).toString() + u'/' + e->value(f::ENrF).toString() + u')';
            for (int pn : {pnm, pnf})
                if (pn > 0) unionMemos[pn] << qMakePair(memo, where);
        }
    }
    if (db::Table* l = db_.LTab; l && l->isActive()) {
        l->cancelRange();
        for (l->first(); !l->eof(); l->next()) {
            if (!personPasses(l->value(f::PN).toInt())) continue;
            const QString memo = tokens(*l, f::Memo);
            if (!memo.isEmpty())
                phaseMemos[l->value(f::PN).toInt()] << qMakePair(memo, QStringLiteral(" (in LP Folge-Nr.") + l->value(f::Folge).toString() + u')');
        }
    }
    if (db::Table* m = db_.MedTab; m && m->isActive() && m->hasField(f::Text)) {
        m->cancelRange();
        for (m->first(); !m->eof(); m->next()) {
            if (!personPasses(m->value(f::PN).toInt())) continue;
            const QString text = tokens(*m, f::Text);
            if (!text.isEmpty()) mediaTexts[m->value(f::PN).toInt()] << qMakePair(text, QStringLiteral(" (in Memo)"));
        }
    }
    persons([&](db::Table& a, int pn) {
        if (web) {
            // Sources can continue from the Quellen field into the memo, so both are joined before
            // searching; an address is then found in either part.
            const QString whole = memotools::JoinSourcesText(a.value(f::Quellen).toString(), a.value(f::Memo).toString());
            const QString replaced = replaceWebLinksInSources(whole);
            // Writes only if an address was replaced; a mere difference in blanks is no reason to
            // edit the person.
            if (replaced != whole.simplified() && replaced != whole) {
                try {
                    a.edit();
                    familydb::AddSourceToPerson(a, replaced);
                    a.post();
                } catch (const db::DbError&) {
                    if (a.state() != db::TableState::Browse) a.cancel();
                }
            }
        }
        // Read after the edit above, so that it already contains the keys in place of the
        // addresses.
        checkSourceText(familydb::GetSourceFileRef(a), pn, QStringLiteral(" (in Quellenzeile)"));
        QString memo = a.value(f::Memo).toString();
        // Divides the memo after the first "/§": in "abc/§ def" the index is 3, the first five
        // characters are set aside and " def" is searched for tokens. The continued sources before
        // the mark have been covered by the sources line.
        const int marked = int(memo.indexOf(QStringLiteral("/§")));
        // The passage up to and including the first "/§" (the continued sources) stays as it is.
        const QString aside = marked >= 0 ? memo.left(marked + 2) : QString();
        if (marked >= 0) memo = memo.mid(marked + 2);
        if (web) {
            const QString changed = replaceWebLinksInTokens(memo);
            // The part set aside is put back in front; storing the replaced rest alone would
            // delete the continued sources.
            if (!changed.isEmpty() && storeChanged(a, f::Memo, aside + changed)) memo = changed;
        }
        checkSourceText(CollectSlashTokens(memo, true), pn, QStringLiteral(" (in Memo)"));
        if (a.hasField(f::TaufPat)) checkSourceText(CollectSlashTokens(tokens(a, f::TaufPat), true), pn, QStringLiteral(" (in Patenfeld)"));
        if (a.hasField(f::TodesUrs)) checkSourceText(CollectSlashTokens(tokens(a, f::TodesUrs), true), pn, QStringLiteral(" (in TodesUrs)"));
        for (const auto& [text, where] : unionMemos.value(pn)) checkSourceText(CollectSlashTokens(text, true), pn, where);
        for (const auto& [text, where] : phaseMemos.value(pn)) checkSourceText(CollectSlashTokens(text, true), pn, where);
        for (const auto& [text, where] : mediaTexts.value(pn)) checkSourceText(CollectSlashTokens(text, true), pn, where);
    });
    // Ends the changes to the family tables before the remaining tests, which only read lookup
    // memos and source files.
    if (familyTx) familyTx->commit();
    lookupMemoSources();
    sourceFiles();
}

// The source keys cited in the numbered entries of the special source files; a file ends
// after a long run of missing numbers. The reader closes each file (and its working copy)
// after every entry.
void LookupRun::sourceFiles() {
    // Comes after the person walk, so keys added there already count as defined. It only writes
    // messages, also in the adding mode, because an unknown key in these files is not entered in
    // the source table.
    const reports::sources::SourceFolders folders{db_.options().text(settings::options::DocEdit), db_.state().DatabaseDir};
    for (const QString& file : lookup::kScannedSourceFiles) {
        int missingInARow = 0;
        for (int n = 1; missingInARow < lookup::kMissingSourceEntriesInARow; ++n) {
            const reports::sources::SourceEntryResult entry = reports::sources::ReadSourceEntry(folders, file, QString::number(n), false);
            if (!entry.opened) break;
            QString text = entry.text;
            text.remove(QStringLiteral("\r\n"));
            text = RtfToPlainText(text);
            // A missing number is recognised by the notice that the reader returns as text. Line
            // breaks and RTF markup are removed first, since they could otherwise split the
            // wording.
            if (text.contains(QStringLiteral("Eintrag ") + QString::number(n) + QStringLiteral(" nicht gefunden"))) {
                ++missingInARow;
                continue;
            }
            // The limit applies to consecutive gaps only; each entry found starts the count
            // afresh, so scattered missing numbers do not end the file early.
            missingInARow = 0;
            const QString refs = CollectSlashTokens(text, true);
            forEachNamedSourceReference(refs, [&](const SourceReferencePart& part) {
                const QString word = part.entry;
                if (!part.key.isEmpty() && part.key != word)
                    message(QStringLiteral("Quellenangabe: ") + part.key + u'(' + word + u')', 0);
                if (!table_->has(word))
                    message(QStringLiteral("In Quelle ") + file + u'(' + QString::number(n) + QStringLiteral("): ") + word +
                                QStringLiteral(" nicht definiert"),
                            0);
            });
        }
    }
}

// Handles its group from opening the table to writing back the options, as it tests through a
// PlaceRegistry and not through the keys of a LookupTable. Birth, baptism, death and burial places
// come from the persons, then follow those of unions and life phases.
void LookupRun::places() {
    LookupTable orte(db_.state().LookupDir, t::Orte, f::Ort);
    if (!orte.isOpen()) {
        // As every other group without its table: the user hears of it, and the group stays
        // checked with its date, since it tested nothing.
        ShowMessageKind(QStringLiteral("Nachschlagetabelle ") + t::Orte + QStringLiteral(" nicht vorhanden"), 2);
        return;
    }
    places::PlaceRegistry registry(*orte.table(), nullptr, [] { return true; });
    registry.BeginNewPlaceCount(o_.ortF.status);
    // The registry forms the stamp in this group; it is needed before the walk because message()
    // uses it in the file name and heading.
    stamp_ = registry.runStatus();
    auto test = [&](const QString& label, const QString& place, int pn) {
        if (place.trimmed().isEmpty()) return;
        // StorePlaceString receives each place in the adding mode without a test beforehand; the
        // number of new ones comes from the registry at the end.
        if (o_.addMissing) registry.StorePlaceString(place);
        else if (!registry.PlaceStringExists(place)) message(label + QStringLiteral(": ") + place, pn);
    };
    persons([&](db::Table& a, int pn) {
        for (const QString& field : {f::GebOrt, f::TaufOrt, f::SterOrt, f::BestOrt})
            if (a.hasField(field)) test(field, a.value(field).toString(), pn);
    });
    if (db::Table* e = db_.ETab; e && e->isActive()) {
        e->cancelRange();
        for (e->first(); !e->eof(); e->next()) {
            // A union is tested under the husband's number, or the wife's if there is none, so its
            // place is reported once.
            const int pn = e->value(f::PNM).toInt() > 0 ? e->value(f::PNM).toInt() : e->value(f::PNF).toInt();
            if (personPasses(pn)) test(QStringLiteral("EheOrt"), e->value(f::Ort).toString(), pn);
        }
    }
    if (db::Table* l = db_.LTab; l && l->isActive()) {
        l->cancelRange();
        for (l->first(); !l->eof(); l->next()) {
            const int pn = l->value(f::PN).toInt();
            if (personPasses(pn)) test(QStringLiteral("LebPhase"), l->value(f::Ort).toString(), pn);
        }
    }
    if (o_.addMissing) {
        // The status returned replaces the stamp only if there is one; otherwise the stamp from
        // the beginning is written to the options.
        if (const std::optional<QString> status = registry.ReportNewPlaces(true)) stamp_ = *status;
        if (log().counter != 0) report();
    } else {
        report();
    }
    r_.added += registry.newPlaceCount();
    o_.ortF.run = false;
    o_.ortF.date = today();
    o_.ortF.status = stamp_;
}

// Tests the codes in the signature, status and researcher fields of each person and the kinds of
// their unions, phases, media and connections. The kinds are collected for all persons first, and
// the date filter takes effect when persons() picks out those it visits.
void LookupRun::abbreviations() {
    QHash<int, QStringList> unionKinds, phaseKinds, mediaKinds, connectionKinds;
    auto collect = [](db::Table* t, const QString& pnField, const QString& artField, QHash<int, QStringList>& into) {
        if (!t || !t->isActive() || !t->hasField(artField)) return;
        t->cancelRange();
        for (t->first(); !t->eof(); t->next()) into[t->value(pnField).toInt()] << t->value(artField).toString();
    };
    // Has its own loop because a union belongs to two persons; a number of 0 stands for no
    // recorded partner and is left out.
    if (db::Table* e = db_.ETab; e && e->isActive() && e->hasField(f::MarriageKind)) {
        e->cancelRange();
        for (e->first(); !e->eof(); e->next())
            for (int pn : {e->value(f::PNM).toInt(), e->value(f::PNF).toInt()})
                if (pn > 0) unionKinds[pn] << e->value(f::MarriageKind).toString();
    }
    collect(db_.LTab, f::PN, f::Art, phaseKinds);
    collect(db_.MedTab, f::PN, f::Art, mediaKinds);
    collect(db_.VbTab, f::PN, f::Art, connectionKinds);
    // The same table a second time under the other person's number, so the kind of a connection is
    // tested if either of the two was changed.
    collect(db_.VbTab, f::PNV, f::Art, connectionKinds);
    auto test = [&](const QString& text, const QString& label, int pn) {
        // Commas and blanks both divide: "a, b c" gives the three codes a, b and c. A new entry
        // takes the code as its own meaning until someone edits it.
        QString rest = text;
        rest.replace(u',', u' ');
        for (const QString& part : rest.split(u' ', Qt::SkipEmptyParts)) {
            const QString value = part.trimmed();
            if (value.isEmpty() || table_->has(value)) continue;
            missing(value, label + QStringLiteral(": ") + value, pn, {{f::Abk, value}, {f::Bedeutung, value}}, nullptr);
        }
    };
    persons([&](db::Table& a, int pn) {
        for (const QString& field : {f::Signatur, f::VSig, f::Status, f::Forscher})
            if (a.hasField(field)) test(a.value(field).toString(), field, pn);
        for (const QString& v : unionKinds.value(pn)) test(v, QStringLiteral("Ehen: A"), pn);
        for (const QString& v : phaseKinds.value(pn)) test(v, QStringLiteral("LebPh: Art"), pn);
        for (const QString& v : mediaKinds.value(pn)) test(v, QStringLiteral("Medien: Art"), pn);
        for (const QString& v : connectionKinds.value(pn)) test(v, QStringLiteral("Verb.Personen: Art"), pn);
    });
    placeAbbreviations();
}

// The country and territory codes of every place, each value whole; a missing one names the
// place, not a person.
void LookupRun::placeAbbreviations() {
    // Not limited by change dates: the whole place table is read on each run. It comes after the
    // persons, so a code added there is already known here. Unlike in the person fields, blanks do
    // not divide a value.
    const QString dir = familydb::withSlash(db_.state().LookupDir);
    if (!QFile::exists(dir + t::Orte)) return;
    db::Table orte;
    orte.setDatabaseName(dir);
    orte.setTableName(t::Orte);
    orte.setReadOnly(true);
    try {
        orte.open();
    } catch (const db::DbError&) {
        return;
    }
    for (orte.first(); !orte.eof(); orte.next()) {
        places::PlaceRecord place;
        place.Ort = orte.value(f::Ort).toString();
        place.Zusatz = orte.hasField(f::Zusatz) ? orte.value(f::Zusatz).toString() : QString();
        place.Tz = orte.hasField(f::Tz) ? orte.value(f::Tz).toString() : QString();
        for (const QString& field : {f::Nat, f::Terr}) {
            if (!orte.hasField(field)) continue;
            const QString value = orte.value(field).toString().trimmed();
            if (value.isEmpty() || table_->has(value)) continue;
            // Does the same as missing(), but the place name is put together only when a message
            // is really written.
            if (o_.addMissing) {
                table_->remember(value);
                table_->append({{f::Abk, value}, {f::Bedeutung, value}});
            } else {
                message(QStringLiteral("Orte.db: ") + places::FormatPlaceName(place) + QStringLiteral(",  ") + field +
                            QStringLiteral(": ") + value,
                        0);
            }
        }
    }
    orte.close();
}

// An inactive person table ends the run with an empty result and untouched options. The two guards
// stay in force until the method returns.
LookupCheckResult LookupRun::run() {
    db::Table* a = db_.ATab;
    if (!a || !a->isActive()) return r_;
    familydb::BusyGuard busy(db_);
    familydb::FrozenDisplaysGuard frozen(db_);
    {
        // The read guard lives only in this block, so it has ended before the groups begin to
        // write.
        familydb::FamilyReadGuard read(db_);
        a->cancelRange();
        a->setIndexName(QString());
        const db::Field pn = a->fieldByName(f::PN), act = a->fieldByName(f::ActDate);
        // A missing change date is stored as an invalid QDate and not left out, because
        // personPasses() rejects numbers that are absent from the hash.
        for (a->first(); !a->eof(); a->next()) changed_.insert(pn.asInteger(), act.isNull() ? QDate() : act.asStoredDate());
    }
    if (o_.mMed) {
        const QString dir = db_.state().DatabaseDir;
        familydb::media::MediaFolders folders;
        folders.picture = familydb::media::MediaFolderOrDatabase(db_.options().text(optid::JPGEdit), dir);
        folders.audio = familydb::media::MediaFolderOrDatabase(db_.options().text(optid::WAVEdit), dir);
        folders.video = familydb::media::MediaFolderOrDatabase(db_.options().text(optid::AVIEdit), dir);
        folders.document = familydb::media::MediaFolderOrDatabase(db_.options().text(optid::DocEdit), dir);
        media_ = std::make_unique<MediaChecker>(folders, familydb::media::MediaExtensions::program(), MediaCheckOptions{true, false});
    }
    const QString lookupDir = db_.state().LookupDir;
    // One row per group: the options it updates, its number for file names and messages, the
    // lookup table with its key fields, the method that walks the data, and whether the table's
    // memos are tested afterwards.
    struct Group {
        CheckGroupEdits* edits;
        int kind;
        QString table, key, second;
        void (LookupRun::*walk)();
        bool memos;
    };
    const Group groups[] = {{&o_.fam, 1, t::FNamen, f::Vorlage, f::Vorzug, &LookupRun::familyNames, true},
                            {&o_.vor, 2, t::VNamen, f::Vorlage, QString(), &LookupRun::givenNames, true},
                            {&o_.tu, 3, t::TodesUrs, f::Vorlage, QString(), &LookupRun::causesOfDeath, true},
                            {&o_.ber, 4, t::Berufe, f::Vorlage, QString(), &LookupRun::occupations, true},
                            {&o_.quel, 5, t::Quellen, f::Abk, QString(), &LookupRun::sources, true},
                            {&o_.ortF, 6, QString(), QString(), QString(), &LookupRun::places, false},
                            {&o_.abk, 7, t::Abkuerz, f::Abk, QString(), &LookupRun::abbreviations, false}};
    for (const Group& g : groups) {
        if (!g.edits->run) continue;
        // The places group gets only the part of begin() that needs no table; places() itself sets
        // the stamp and writes back the options.
        if (g.kind == 6) {
            kind_ = 6;
            table_ = nullptr;
            log().start();
            since_ = GroupFrame::dateFromEdit(g.edits->date);
            lastPN_ = -1;
            places();
            continue;
        }
        LookupTable table(lookupDir, g.table, g.key, g.second);
        // Skipped without finish(), so the group stays selected and keeps its old date; otherwise
        // persons changed in the meantime would be passed over next time.
        if (!table.isOpen()) {
            ShowMessageKind(QStringLiteral("Nachschlagetabelle ") + g.table + QStringLiteral(" nicht vorhanden"), 2);
            continue;
        }
        begin(g.kind, table, *g.edits);
        // Covers the entries added by the walk. Declared after the LookupTable, the guard is
        // destroyed before it, so the table is still open when the guard ends.
        db::TransactionGuard tx({table.table()});
        (this->*g.walk)();
        if (g.memos) lookupMemos(g.kind);
        tx.commit();
        finish(*g.edits);
        // The LookupTable is destroyed at the end of this pass; the pointer must not outlive it.
        table_ = nullptr;
    }
    return r_;
}

}  // namespace

// Keeps words of at least two characters that begin with a capital and are not Roman numerals.
// "Anna, von B Maria" gives Anna and Maria: "von" begins with a small letter, "B" is too short.
// Duplicates stay in the list; the callers notice them through has().
QStringList SplitGivenNames(const QString& text) {
    QStringList out;
    QString t = text;
    t.replace(u',', u' ');
    for (QString part : t.split(u' ', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.size() < 2 || IsRomanNumeral(part) || !isCapitalInitial(part[0])) continue;
        out << part;
    }
    return out;
}

// Parts that are empty or begin with a digit are dropped. If AndListToCommas hands on "Bauer, 2
// Jahre Knecht,, Wirt", the result is Bauer and Wirt.
QStringList SplitOccupations(const QString& text) {
    QStringList out;
    for (QString part : AndListToCommas(text.trimmed()).split(u',')) {
        part = part.trimmed();
        if (part.isEmpty() || part[0].isDigit()) continue;
        out << part;
    }
    return out;
}

// Cuts the text at the first " /", where source tokens begin: "Fieber, Husten /Abc/" gives Fieber
// and Husten. The tokens are tested by the sources group. A slash without a blank before it, as in
// "Herz/Lunge", does not cut.
QStringList SplitCausesOfDeath(const QString& text) {
    QString t = text.trimmed();
    const int slash = int(t.indexOf(QStringLiteral(" /")));
    if (slash >= 0) t = t.left(slash);
    QStringList out;
    for (QString part : RemoveQuotesAndBrackets(t).split(u',')) {
        part = part.trimmed();
        if (!part.isEmpty()) out << part;
    }
    return out;
}

LookupCheckResult RunLookupCheck(familydb::FamilyDatabase& db, LookupCheckOptions& options) {
    LookupRun run(db, options);
    return run.run();
}

// Moves keys that persons cite as sources out of the abbreviation table and returns how many were
// removed there. Returns 0 without touching the options if the group is not selected or a table is
// absent. Afterwards quel.run is cleared, so a RunLookupCheck with the same options skips the
// sources group unless it is selected again.
int RunSpecialSourceKeys(familydb::FamilyDatabase& db, LookupCheckOptions& options) {
    if (!options.quel.run || !db.ATab || !db.ATab->isActive()) return 0;
    const QString dir = familydb::withSlash(db.state().LookupDir);
    if (!QFile::exists(dir + t::Abkuerz) || !QFile::exists(dir + t::Quellen)) return 0;
    familydb::BusyGuard busy(db);
    familydb::FrozenDisplaysGuard frozen(db);
    db::Table abk, quellen;
    for (auto [table, name] : {std::pair{&abk, t::Abkuerz}, std::pair{&quellen, t::Quellen}}) {
        table->setDatabaseName(dir);
        table->setTableName(name);
        table->open();
    }
    const QString stamp = NextCheckStamp(options.quel.status, true);
    const QDate since = GroupFrame::dateFromEdit(options.quel.date);
    int moved = 0;
    {
        // Both tables share one transaction, because a move consists of an append in one and a
        // deletion in the other.
        db::TransactionGuard tx{&abk, &quellen};
        db::Table* a = db.ATab;
        a->cancelRange();
        a->setIndexName(QString());
        for (a->first(); !a->eof(); a->next()) {
            const db::Field act = a->fieldByName(f::ActDate);
            // A person without a change date counts as changed, as in the group runs.
            if (since.isValid() && !act.isNull() && act.asStoredDate() < since) continue;
            const QString text = familydb::GetSourceFileRef(*a);
            int p = 1;
            while (p <= text.size()) {
                const SourceReferencePart part = ParseSourceReference(text, p);
                p = std::max(p + 1, part.nextPosition);
                if (!part.found || part.numeric || allDigits(part.entry)) continue;
                const QString word = part.entry;
                // Leaves abk on the record found, which the copy and the deletion below rely on.
                // Once moved, a key is no longer found here, so further citations of it are not
                // counted.
                if (!abk.locate(f::Abk, {word}, db::LocateOptions{true, false})) continue;
                // If the source table already has the key, its entry stays as it is; the
                // abbreviation is still deleted and counted as moved.
                if (!quellen.locate(f::Abk, {word}, db::LocateOptions{true, false})) {
                    quellen.append();
                    for (int i = 0; i < abk.fieldCount(); ++i)
                        if (quellen.hasField(abk.field(i).fieldName())) quellen.setValue(abk.field(i).fieldName(), abk.field(i).value());
                    // Posted before the deletion, so the abbreviation goes only after its copy has
                    // been accepted.
                    quellen.post();
                }
                abk.deleteRecord();
                ++moved;
            }
        }
        tx.commit();
    }
    abk.close();
    quellen.close();
    options.quel.run = false;
    options.quel.date = today();
    options.quel.status = stamp;
    return moved;
}

}  // namespace checks
