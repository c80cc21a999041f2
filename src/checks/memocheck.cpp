/*
 * Searches memo texts for lines holding the sign "/°" and for stray line breaks, and writes each
 * finding to the shared check error log. RunMemoCheck walks the chosen database tables, then the
 * lookup tables, and hands each memo to a MemoRun, which gets its messages from ScanMemo. The
 * log's counter steers the whole run: 0 means no file yet, a positive value is the number of
 * messages, a negative one means the file failed. At the end it decides what the user is told.
 */
#include "checks/memocheck.h"

#include "checks/checklog.h"
#include "common/dates.h"
#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "platform/db/table.h"

#include <QFile>

#include <functional>

namespace checks {

namespace f = familydb::fields;
namespace t = familydb::tables;

// Cuts the memo at each CR LF and numbers the lines from 1; a closing CR LF adds no further line.
// One line can give two messages, one for the sign and one for a break.
QStringList ScanMemo(const QString& table, const QString& label, const QString& memo) {
    QStringList out;
    QString rest = memo;
    int n = 0;
    while (!rest.isEmpty()) {
        ++n;
        const int crlf = rest.indexOf(QStringLiteral("\r\n"));
        const QString line = crlf < 0 ? rest : rest.left(crlf);
        rest = crlf < 0 ? QString() : rest.mid(crlf + 2);
        const int sig = line.indexOf(QStringLiteral("/°"));
        const int link = line.indexOf(QStringLiteral("~~"));
        // The sign counts only in front of the line's first "~~": "x /° ~~a.jpg" is reported,
        // "~~a/°b" is not, as there it follows the link mark.
        if (sig >= 0 && (link < 0 || sig < link))
            out << table + QStringLiteral(": ") + label + QStringLiteral(" / Zeile ") + QString::number(n) + QStringLiteral("= ") + line;
        if (line.contains(u'\r') || line.contains(u'\n'))
            out << table + QStringLiteral(": ") + label + QStringLiteral(" / Umbruch in Zeile ") + QString::number(n) +
                       QStringLiteral("= ") + line;
    }
    return out;
}

namespace {

// Carries the settings of one run and turns scan messages into numbered log lines, creating the
// file with the first of them.
class MemoRun {
public:
    MemoRun(familydb::FamilyDatabase& db, const QString& stamp, bool clearText)
        : db_(db), stamp_(stamp), clearText_(clearText) {}

    void scan(const QString& table, const QString& label, const QString& memo) {
        if (memo.isEmpty()) return;
        const QStringList messages = ScanMemo(table, label, memo);
        int pn = 0;
        for (const QString& m : messages) {
            const bool signature = m.contains(QStringLiteral(" / Zeile "));
            // Reads the number from the label: " PN= 12" without its first four characters gives
            // 12. It stays set for later messages of the same memo, while break messages before
            // the first sign message go out with 0 and get no name line.
            if (signature && label.contains(QStringLiteral("PN="))) pn = label.mid(4).trimmed().toInt();
            write(m, signature || pn > 0 ? pn : 0);
        }
    }

    CheckErrorLog& log() { return checkErrorLog(); }

private:
    void write(const QString& message, int pn) {
        CheckErrorLog& l = log();
        // Once the log has failed, further messages are dropped; RunMemoCheck reports the failure
        // at the end.
        if (l.counter < 0) return;
        // Creating the file only now means that a run without findings leaves none behind.
        if (l.counter == 0) {
            l.kindWord = CheckKindWord(9);
            const QString today = TodayText();
            if (!l.create(familydb::withSlash(db_.state().DatabaseDir) + PlausiFileName(9, stamp_),
                          {l.kindWord + QStringLiteral("-Test führte zu folgenden Meldungen:"),
                           QStringLiteral("Status = ") + stamp_ + QStringLiteral("     Datum: ") + today}))
                return;
        }
        ++l.counter;
        l.writeLine(QString::number(l.counter) + QStringLiteral(".) ") + message);
        if (clearText_ && pn > 0 && db_.ATab) {
            db::Table* a = db_.ATab;
            // The person table may be the very one walk() is stepping through. findKey moves its
            // cursor, so without going back to the bookmark the walk would continue from the wrong
            // row.
            const db::Bookmark mark = a->bookmark();
            if (a->findKey({pn}))
                l.writeLine(QStringLiteral("     PN= ") + QString::number(pn) + QStringLiteral(" = ") + a->value(f::FName).toString() +
                            QStringLiteral(", ") + a->value(f::VName).toString());
            if (mark.isValid()) a->gotoBookmark(mark);
        }
    }

    familydb::FamilyDatabase& db_;
    QString stamp_;
    bool clearText_;
};

// Skips a table that is absent or closed, and lifts a range so that all rows are visited. The
// callback must leave the cursor on its row.
void walk(db::Table* t, const std::function<void(db::Table&)>& each) {
    if (!t || !t->isActive()) return;
    t->cancelRange();
    for (t->first(); !t->eof(); t->next()) each(*t);
}

}  // namespace

// Without an open person table the result comes back empty and no message is shown. The caller's
// status receives the new stamp only after a file with findings was closed successfully.
MemoCheckResult RunMemoCheck(familydb::FamilyDatabase& db, const MemoCheckTables& tables, QString& status, bool clearText) {
    MemoCheckResult r;
    if (!db.ATab || !db.ATab->isActive()) return r;
    r.stamp = NextCheckStamp(status, true);
    checkErrorLog().start();
    MemoRun run(db, r.stamp, clearText);
    familydb::BusyGuard busy(db);
    familydb::FrozenDisplaysGuard frozen(db);
    {
        // The read guard covers just the walks over the database's own tables; the busy and
        // display guards last until the function returns.
        familydb::FamilyReadGuard read(db);
        if (tables.ahnen)
            walk(db.ATab, [&](db::Table& a) { run.scan(t::Ahnen, QStringLiteral(" PN= ") + a.value(f::PN).toString(), a.value(f::Memo).toString()); });
        if (tables.ehen)
            walk(db.ETab, [&](db::Table& e) {
                // A marriage is labelled with the husband's number, or the wife's when there is
                // none: PNM 0 and PNF 6 give 6.
                const int pn = e.value(f::PNM).toInt() > 0 ? e.value(f::PNM).toInt() : e.value(f::PNF).toInt();
                run.scan(t::Ehen, QStringLiteral(" PN= ") + QString::number(pn), e.value(f::Memo).toString());
            });
        if (tables.lebphasen)
            walk(db.LTab, [&](db::Table& l) { run.scan(QStringLiteral("Lebphasen.db"), QStringLiteral(" PN= ") + l.value(f::PN).toString(), l.value(f::Memo).toString()); });
        // The memo field is optional in this table, so it is tested before the walk.
        if (tables.verbund && db.VbTab && db.VbTab->hasField(f::Memo))
            walk(db.VbTab, [&](db::Table& v) { run.scan(t::Verbund, QStringLiteral(" PN= ") + v.value(f::PNV).toString(), v.value(f::Memo).toString()); });
    }
    const QString lookupDir = familydb::withSlash(db.state().LookupDir);
    // Opens a lookup table read-only through an object of its own; a table whose file does not
    // exist, or that has no memo field, is passed over.
    auto lookupTable = [&](const QString& name, const std::function<QString(db::Table&)>& label) {
        if (lookupDir.isEmpty() || !QFile::exists(lookupDir + name)) return;
        db::Table table;
        table.setDatabaseName(lookupDir);
        table.setTableName(name);
        table.setReadOnly(true);
        table.open();
        if (table.hasField(f::Memo)) walk(&table, [&](db::Table& row) { run.scan(name, label(row), row.value(f::Memo).toString()); });
        table.close();
    };
    if (tables.orte)
        lookupTable(t::Orte, [](db::Table& o) { return o.value(f::Ort).toString() + QStringLiteral(", ") + o.value(f::Zusatz).toString(); });
    // These tables have no person number, so the first field of the row serves as label.
    if (tables.lookups)
        for (const QString& name : {t::FNamen, t::VNamen, t::TodesUrs, t::Berufe, t::Abkuerz, t::Quellen})
            lookupTable(name, [](db::Table& row) { return row.field(0).asString(); });

    CheckErrorLog& l = checkErrorLog();
    if (l.counter > 0) {
        r.messages = l.counter;
        const QString file = l.fileName;
        l.writeLine(QString());
        // When closing fails, the message count stays in the result, but errorFile and status are
        // not set.
        if (!l.close()) {
            r.fileFailed = true;
            return r;
        }
        r.errorFile = file;
        status = r.stamp;
        ShowMessageKind(QString::number(r.messages) + QStringLiteral(" Fehler in Test Memo-Felder, siehe Datei\r\n\r\n") + file +
                            QStringLiteral("\r\n\r\nStatus = ") + r.stamp,
                        1);
    } else if (l.counter < 0) {
        r.fileFailed = true;
        ShowMessageKind(QStringLiteral("Test Memo-Felder: die Fehlerdatei konnte nicht geschrieben werden"), 3);
    } else {
        ShowMessageKind(QStringLiteral("Test OK"), 1);
    }
    return r;
}

}  // namespace checks
