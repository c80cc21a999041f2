/*
 * Two checks that look for gaps in the sources and write their findings as text files into the
 * database folder. The first loads the unions into memory by partner, then walks the persons and
 * compares their events with the signs in their source reference, filling up to four lists. The
 * second walks the RTF files of the document folder, has each one split into paragraphs and
 * collects the numbers of entries with a broken layout. Both read the date and status from the
 * caller's options and write the new ones back there, so the next run continues from this one.
 */
#include "checks/sourcecheck.h"

#include "checks/checklog.h"
#include "common/charsets.h"
#include "common/datevalue.h"
#include "common/dates.h"
#include "common/rtftext.h"
#include "common/safefilewriter.h"
#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "familydb/sourcefield.h"
#include "platform/db/table.h"
#include "reports/sources/eventsigns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace checks {

namespace f = familydb::fields;

namespace {

QString today() { return TodayText(); }

bool exactDay(const DateValue& v) { return v.Value > 0 && v.Kind == 1 && v.Missing == 0; }

// A copy of the union fields needed later, so that the person walk does not have to go back to the
// union table. `ordinal` is the union's number as counted for the one partner it is filed under.
struct UnionRow {
    int ordinal;
    QString v, datum, d, memo;
};

// Names and titles run parallel to SourceLineResult::lists: index 0 is birth, 1 death, 2 unions, 3
// several unions with "oo". A change of order must be made in all three.
const char* const kListFiles[] = {"QuellenGebTauf_", "QuellenTodBest_", "QuellenEhen_", "QuellenQuZoo_"};
const char* const kListTitles[] = {"Personen ohne Quelle für Geburt / Taufe", "Personen ohne Quelle für Tod / Bestattung",
                                   "Personen ohne Quelle für Ehen", "Personen mit mehrfachen Ehen und oo in der Quellenzeile"};

const QString kSeparator = QStringLiteral("---------------");

// The paragraph without its picture groups ("{\pict ...}" with everything nested in it):
// a picture is no text of an entry.
QString withoutPictures(const QString& raw) {
    QString out = raw;
    int at;
    // Each pass removes at least one character, so the loop ends. "a{\pict{\x}01}b" becomes "ab":
    // the inner group raises the depth to 2 and only the last brace brings it back to 0.
    while ((at = int(out.indexOf(QStringLiteral("{\\pict")))) >= 0) {
        int depth = 0, end = at;
        for (; end < out.size(); ++end) {
            // The character after a backslash is skipped, so "\{" and "\}" do not disturb the
            // depth.
            if (out[end] == u'\\') {
                ++end;  // an escaped character
                continue;
            }
            if (out[end] == u'{') ++depth;
            else if (out[end] == u'}' && --depth == 0) break;
        }
        // A group that is never closed leaves `end` at or past the end of the text; the limit then
        // removes everything from the picture on.
        out.remove(at, std::min<int>(end, int(out.size()) - 1) - at + 1);
    }
    return out;
}

}  // namespace

SourceLineResult RunSourceLineCheck(familydb::FamilyDatabase& db, SourceLineOptions& o) {
    SourceLineResult r;
    db::Table* a = db.ATab;
    // Without an open person table the options stay as they were and the stamp is empty.
    if (!a || !a->isActive()) return r;
    r.stamp = NextCheckStamp(o.status, true);
    const QDate since = GroupFrame::dateFromEdit(o.date);
    familydb::BusyGuard busy(db);
    familydb::FrozenDisplaysGuard frozen(db);
    familydb::FamilyReadGuard read(db);
    QHash<int, QList<UnionRow>> asHusband, asWife;
    if (db::Table* e = db.ETab; e && e->isActive()) {
        e->cancelRange();
        for (e->first(); !e->eof(); e->next()) {
            const int pnm = e->value(f::PNM).toInt(), pnf = e->value(f::PNF).toInt();
            const UnionRow base{0, e->value(f::V).toString(), e->value(f::Datum).toString(), e->value(f::D).toString(),
                                e->value(f::Memo).toString()};
            // A union is filed once for each known partner, with that partner's own number: it may
            // be ENrM 1 for the husband and ENrF 2 for the wife. A partner number of 0 is not
            // filed.
            if (pnm > 0) {
                UnionRow u = base;
                u.ordinal = e->value(f::ENrM).toInt();
                asHusband[pnm] << u;
            }
            if (pnf > 0) {
                UnionRow u = base;
                u.ordinal = e->value(f::ENrF).toInt();
                asWife[pnf] << u;
            }
        }
    }
    // An old range or index would hide persons or change the order of the lists.
    a->cancelRange();
    a->setIndexName(QString());
    for (a->first(); !a->eof(); a->next()) {
        // Persons without a change date are always tested, and so is everyone when the date edit
        // holds no valid date. A change on the very day counts as new.
        if (!a->value(f::ActDate).isNull() && since.isValid() && a->fieldByName(f::ActDate).asStoredDate() < since) continue;
        const int pn = a->value(f::PN).toInt();
        const QString refs = familydb::GetSourceFileRef(*a);
        const QString entry = QString::number(pn) + u' ' + a->value(f::FName).toString() + QStringLiteral(", ") + a->value(f::VName).toString();
        auto eventValue = [&](const QString& first, const QString& firstQ, const QString& second, const QString& secondQ) {
            return FirstOrSecondDateValueFlags(DateKeyToDisplay(a->value(first).toString()), a->value(firstQ).toString(),
                                               DateKeyToDisplay(a->value(second).toString()), a->value(secondQ).toString());
        };
        if (o.gebTauf && eventValue(f::GebDat, f::GD, f::TaufDat, f::TD).Kind == 1 && !refs.contains(u'*')) r.lists[0] << entry;
        if (o.todBest && eventValue(f::SterDat, f::SD, f::BestDat, f::BD).Kind == 1 && !refs.contains(u'+')) r.lists[1] << entry;
        if (o.ehenPsch) {
            // Only an exact "m" looks among the husbands; any other text looks among the wives. A
            // person without unions gets an empty list.
            QList<UnionRow> unions = a->value(f::Geschl).toString() == QLatin1String("m") ? asHusband.value(pn) : asWife.value(pn);
            // Stable, so unions with the same number keep their table order.
            std::stable_sort(unions.begin(), unions.end(), [](const UnionRow& x, const UnionRow& y) { return x.ordinal < y.ordinal; });
            int n = 0;
            for (const UnionRow& u : unions) n += u.v.toUpper() == QLatin1String("X") ? 1 : 0;
            // A union counts as unsourced when its date is exact to the day and its own memo
            // yields no key for the sign "o".
            auto unsourced = [](const UnionRow& u) {
                return exactDay(ParseDateValue(u.datum, u.d)) && reports::sources::CollectEventSignKeys(u.memo, QStringLiteral("o")).trimmed().isEmpty();
            };
            // With a single "X" union, an "oo" in the person's source reference is accepted as its
            // source as well as a sign in the memo.
            if (n == 1) {
                const UnionRow& last = unions.last();
                if (unsourced(last) && !refs.contains(QStringLiteral("oo"))) r.lists[2] << entry;
            } else if (n > 1) {
                // Only the part before " &" is searched: "12 oo & 7" is listed, "12 & oo 7" is
                // not. quZoo works only together with ehenPsch, because it is tested inside that
                // branch.
                const int amp = int(refs.indexOf(QStringLiteral(" &")));
                const QString cut = amp < 0 ? refs : refs.left(amp);
                if (o.quZoo && cut.contains(QStringLiteral("oo"))) r.lists[3] << entry;
                QString dates;
                // With several "X" unions an "oo" in the reference does not tell which one it
                // covers, so only the memo of each counts. The person gets one line with all the
                // dates, such as "17 ..., Ehe 12.05.1890, Ehe 03.02.1901".
                for (const UnionRow& u : unions)
                    if (u.v.toUpper() == QLatin1String("X") && unsourced(u)) dates += QStringLiteral(", Ehe ") + u.datum;
                if (!dates.isEmpty()) r.lists[2] << entry + dates;
            }
        }
    }
    // The caller's switches go off and the date moves to today, so the next run takes up persons
    // changed from today on, today's included.
    o.gebTauf = o.todBest = o.ehenPsch = o.quZoo = false;
    o.date = today();
    o.status = r.stamp;
    const QString dir = familydb::withSlash(db.state().DatabaseDir);
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (r.lists[i].isEmpty()) continue;
        // Set before the write, so a list that cannot be written still prevents "Test OK".
        any = true;
        const QString name = QLatin1String(kListFiles[i]) + StampForFileName(r.stamp) + QStringLiteral(".txt");
        QString text = QString::fromUtf8(kListTitles[i]) + QStringLiteral("\r\nStatus = ") + r.stamp + QStringLiteral("     Datum: ") +
                       today() + QStringLiteral("\r\n\r\n");
        for (int k = 0; k < r.lists[i].size(); ++k) text += QString::number(k + 1) + QStringLiteral(".) PN= ") + r.lists[i][k] + QStringLiteral("\r\n");
        if (!WriteFileSafely(dir + name, text.toUtf8())) {
            ShowFileInUseMessage(dir + name);  // a list that could not be written is not a passed test
            continue;
        }
        r.files << name;
        ShowMessageKind(QString::fromUtf8(kListTitles[i]) + QStringLiteral("\r\n\r\n") + QString::number(r.lists[i].size()) +
                            QStringLiteral(" Fehler, siehe Datei\r\n\r\n") + dir + name,
                        1);
    }
    if (!any) ShowMessageKind(QStringLiteral("Test OK"), 1);
    return r;
}

// Walks the paragraphs once, from separator to header to the end of the header block. Text outside
// this pattern is passed over without a message.
QStringList FaultySourceEntries(const QByteArray& rtf, bool special) {
    QStringList faulty;
    const QString text = DecodeCp1252(rtf);
    // The blank belongs to the marker, so "\pard" does not split the text.
    QStringList paragraphs = text.split(QStringLiteral("\\par "));
    // The part after the last marker is no paragraph of its own.
    if (!paragraphs.isEmpty()) paragraphs.removeLast();
    int at = 0;
    // Hands out the next paragraph and moves on; there is no way back. That is why a separator
    // read too early must be remembered in separatorRead.
    auto next = [&](QString& out) {
        if (at >= paragraphs.size()) return false;
        QString raw = paragraphs[at++];
        while (raw.endsWith(u'\r') || raw.endsWith(u'\n')) raw.chop(1);
        out = raw;
        return true;
    };
    // Pictures go before the conversion, so a paragraph that holds only a picture counts as empty.
    auto plain = [](const QString& raw) { return RtfToPlainText(withoutPictures(raw)).trimmed(); };
    bool separatorRead = false;
    QString p;
    while (true) {
        // A separator met while testing the previous entry also opens the next one; searching for
        // another would skip that entry.
        if (!separatorRead) {
            bool found = false;
            while (next(p))
                if (p.contains(kSeparator)) {
                    found = true;
                    break;
                }
            if (!found) break;
        }
        separatorRead = false;
        if (!next(p)) break;
        const QString header = plain(p);
        QString number, open, close;
        // Round brackets are tried first, and the first kind with a complete pair decides, even if
        // its content is no number.
        for (const auto& [o, c] : {std::pair{u'(', u')'}, std::pair{u'[', u']'}}) {
            const int i = int(header.indexOf(o));
            const int j = i < 0 ? -1 : int(header.indexOf(c, i + 1));
            if (i >= 0 && j > i) {
                // The bracket must be the first or second character and hold a whole number other
                // than 0: "(12)" and " [7]" pass, while "(12a)", "(0)" and "see (12)" do not.
                if (i <= 1 && header.mid(i + 1, j - i - 1).trimmed().toInt() != 0) {
                    number = header.mid(i + 1, j - i - 1).trimmed();
                    open = o;
                    close = c;
                }
                break;
            }
        }
        // A paragraph without such a number is no entry and is not reported; the search goes on to
        // the next separator.
        if (number.isEmpty()) continue;
        bool inOrder = false;
        QString p1;
        // A document that ends right after a header leaves inOrder false, so that entry is
        // reported.
        if (next(p1)) {
            const QString first = plain(p1);
            // A separator straight after the header closes the entry in both kinds of document.
            if (p1.contains(kSeparator)) {
                inOrder = true;
                separatorRead = true;
            } else if (special) {
                inOrder = first.isEmpty();
            } else {
                // The paragraph after the header may hold anything, but the one after it must be
                // empty. If that one is a separator, the entry is faulty, yet the separator still
                // serves as the start of the next.
                QString p2;
                inOrder = next(p2) && plain(p2).isEmpty();
                if (p2.contains(kSeparator)) separatorRead = true;
            }
        }
        if (!inOrder) faulty << open + number + close;
    }
    return faulty;
}

// Messages go through the shared check log, whose counter also tells the outcome at the end: above
// 0 messages were written, below 0 the file failed, 0 means no message was due.
GroupOutcome RunSourceFileCheck(familydb::FamilyDatabase& db, SourceFileOptions& o) {
    GroupOutcome g;
    g.ran = true;
    g.stamp = NextCheckStamp(o.status, false);
    CheckErrorLog& log = checkErrorLog();
    log.start();
    const QString dir = familydb::withSlash(db.state().DatabaseDir);
    const QDate since = GroupFrame::dateFromEdit(o.date);
    // The file is created with the first message, so a run without findings leaves none. Once the
    // counter is negative, further messages are dropped.
    auto write = [&](const QString& message) {
        if (log.counter < 0) return;
        if (log.counter == 0) {
            log.kindWord = CheckKindWord(8);
            if (!log.create(dir + PlausiFileName(8, g.stamp), {log.kindWord + QStringLiteral("-Test führte zu folgenden Meldungen:"),
                                                               QStringLiteral("Status = ") + g.stamp + QStringLiteral("     Datum: ") + today()}))
                return;
        }
        ++log.counter;
        log.writeLine(QString::number(log.counter) + QStringLiteral(".) ") + message);
    };
    QStringList folders;
    const QString docs = familydb::withSlash(o.documentFolder);
    if (!docs.isEmpty() && QFileInfo(docs).isDir()) {
        folders << docs;
        // One level deep only: files in deeper folders are not reached, nor are linked folders or
        // those with names of one or two characters.
        for (const QFileInfo& sub : QDir(docs).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
            if (sub.fileName().size() > 2) folders << familydb::withSlash(sub.filePath());
    }
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.rtf"), QStringLiteral("*.RTF")}, QDir::Files, QDir::Name)) {
            // A file changed on the date itself is tested again; without a valid date every file
            // is.
            if (since.isValid() && file.lastModified().date() < since) continue;
            QFile in(file.filePath());
            if (!in.open(QIODevice::ReadOnly)) {
                // An unreadable file counts as a message like a faulty entry, so the run cannot
                // end with "OK".
                write(QStringLiteral("Datei ") + file.filePath() + QStringLiteral(" konnte nicht geöffnet werden"));
                continue;
            }
            const QString upper = file.fileName().toUpper();
            // Compared in upper case, so "b_" marks a special file just as "B_" does.
            const bool special = upper.startsWith(QStringLiteral("B_")) || upper.startsWith(QStringLiteral("V_")) || upper.startsWith(QStringLiteral("X_"));
            for (const QString& entry : FaultySourceEntries(in.readAll(), special))
                write(QStringLiteral("Datei ") + file.filePath() + QStringLiteral(" Ident=") + entry);
        }
    }
    o.date = today();
    if (log.counter > 0) {
        g.messages = log.counter;
        // Copied before close(), so the result does not depend on what the log keeps afterwards.
        const QString file = log.fileName;
        log.writeLine(QString());
        // If closing fails, the result keeps the number of messages but names no file, and the
        // caller's status stays at its old stamp.
        if (!log.close()) {
            g.fileFailed = true;
            return g;
        }
        g.file = file;
        // The new stamp is handed back only when an error file exists under it; a run without
        // messages leaves the old status.
        o.status = g.stamp;
        ShowMessageKind(QString::number(g.messages) + QStringLiteral(" Fehler in Test Quellen-Dateien, siehe Datei\r\n\r\n") + file +
                            QStringLiteral("\r\n\r\nStatus = ") + g.stamp,
                        1);
    } else if (log.counter < 0) {
        g.fileFailed = true;
        ShowMessageKind(QStringLiteral("Test Quellen-Dateien: die Fehlerdatei konnte nicht geschrieben werden"), 3);
    } else {
        ShowMessageKind(QStringLiteral("Test Quellen-Dateien OK"), 1);
    }
    return g;
}

}  // namespace checks
