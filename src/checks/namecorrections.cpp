/*
 * Rewrites given names and family names in bulk and reports the names it cannot convert.
 * CodeCallName and CorrectSurnamePrefix work on plain strings and answer with new values or a
 * message. RunCallNameCoding and RunSurnamePrefixes wrap them in a small function that reads,
 * edits and posts one record. walkPersons calls that function for the whole person table inside
 * one transaction and collects the messages in the shared check log.
 */
#include "checks/namecorrections.h"

#include "checks/checklog.h"
#include "common/charsets.h"
#include "common/dates.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/datalists.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "platform/db/table.h"

#include <QFile>

#include <functional>

namespace checks {

namespace f = familydb::fields;

namespace {

const QChar kCallMark(0x00B0);  // "°"

// ASCII and Latin-1 letters; 215 and 247 are the multiplication and division signs that lie among
// them.
bool isLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u <= 255 && u != 215 && u != 247);
}

// The upper range ends at 222 because 223 is the sharp s and the small letters follow it.
bool isCapital(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 192 && u <= 214) || (u >= 216 && u <= 222);
}

// Item 2 has no sign of its own and gives a null character, as does an item out of range;
// CodeCallName leaves the name alone then.
QChar markOf(int item) {
    static const char marks[] = {'*', '_', 0, '"', '\'', '!'};
    return item >= 0 && item < 6 ? QChar::fromLatin1(marks[item]) : QChar();
}

// "GROSS": every word written in capitals becomes its normal spelling with "°".
QString codeCapitals(const QString& v) {
    if (v.size() <= 1) return v;
    QString out = v;
    int pos = 0;
    while (pos < out.size()) {
        while (pos < out.size() && out[pos] == u' ') ++pos;
        int end = pos;
        while (end < out.size() && out[end] != u' ') ++end;
        if (end == pos) break;
        int from = pos, to = end;  // the word is [from, to)
        // At most one sign is cut from each end, so "(HANS)" becomes "(Hans°)". A closing period
        // stays part of the word.
        if (!isLetter(out[from])) ++from;
        if (to > from && !isLetter(out[to - 1]) && out[to - 1] != u'.') --to;
        const QString word = out.mid(from, to - from);
        // A single letter does not count as a word in capitals, and a hyphen or digit inside the
        // word fails the test as well.
        bool capitals = word.size() > 1;
        for (QChar c : word) capitals = capitals && (isCapital(c) || c == u'.');
        // The numeral test keeps the number of a ruler: "KARL IV" becomes "Karl° IV".
        if (capitals && !word.startsWith(QStringLiteral("NN")) && !IsRomanNumeral(word)) {
            const QString coded = word.left(1) + word.mid(1).toLower() + kCallMark;
            out.replace(from, to - from, coded);
            // The coded word is longer by the mark, so end moves along to stay on the blank behind
            // it.
            end += coded.size() - word.size();
        }
        pos = end;
    }
    return out;
}

}  // namespace

QString CallNameCoding::description() const {
    static const char* const marks[] = {"* Stern", "_ Unterstrich", "GROSS", "\" Apostroph", "'  Apostroph", "! Ausrufezch."};
    static const char* const sides[] = {"beidseitig    _Nnnnn_", "am Ende       Nnnnn_", "am Anfang  _Nnnnn"};
    static const char* const places[] = {"innerhalb des Vornamens", "zusätzlich zum Vornamen"};
    QString d = QStringLiteral(" Codierung: ") + QString::fromUtf8(marks[qBound(0, mark, 5)]) + u' ' +
                QString::fromUtf8(sides[qBound(0, side, 2)]) + QStringLiteral(", ") + QString::fromUtf8(places[qBound(0, place, 1)]);
    // The sample spellings are cut out of the choice texts, which also takes the sign from "_
    // Unterstrich". The blanks come last because these cuts leave them behind.
    ReplaceAll(d, QStringLiteral("Nnnnn"), QString());
    ReplaceAll(d, QStringLiteral("_"), QString());
    ReplaceAll(d, QStringLiteral(" ,"), QStringLiteral(","));
    ReplaceAll(d, QStringLiteral("  "), QStringLiteral(" "));
    return d;
}

CallNameOutcome CodeCallName(const QString& vname, const QString& vname2, const CallNameCoding& coding) {
    CallNameOutcome r;
    r.vname = vname;
    r.vname2 = vname2;
    // Capitals mark the name themselves, so side and place play no part here and vname2 is
    // returned unchanged.
    if (coding.mark == 2) {
        r.vname = codeCapitals(vname);
        r.changed = r.vname != vname;
        return r;
    }
    const QChar mark = markOf(coding.mark);
    const int p = vname.indexOf(mark);
    // A name without the mark is no error: it comes back unchanged and without a message.
    if (mark.isNull() || p < 0) return r;
    const int q = vname.indexOf(mark, p + 1);
    QString v = vname;
    QString call;
    int end = 0;  // where the call name ends in v after the marks are removed
    // Two marks decide the name whatever side says. In "Johann _Karl_ Otto" p is 7 and q is 12; q
    // is removed first so that p stays valid, and end becomes 11, just behind "Karl".
    if (q >= 0) {
        call = v.mid(p + 1, q - p - 1);
        v.remove(q, 1);
        v.remove(p, 1);
        end = q - 1;
    } else if (coding.side == 1) {
        const int start = v.lastIndexOf(u' ', p - 1) + 1;
        // With the mark at the very start nothing stands before it, and the search from p - 1
        // would begin at the end of the string.
        call = p > 0 ? v.mid(start, p - start) : QString();
        v.remove(p, 1);
        end = p;
    } else if (coding.side == 2) {
        int e = v.indexOf(u' ', p + 1);
        if (e < 0) e = int(v.size());
        call = v.mid(p + 1, e - p - 1);
        v.remove(p, 1);
        end = e - 1;
    }
    // A single mark under the coding for both sides also arrives here, with an empty call name.
    if (call.isEmpty() || call != call.trimmed()) {
        r.message = QStringLiteral("Fehlerhafter Rufname = ") + (call.isEmpty() ? QStringLiteral("(leer)") : call) +
                    coding.description();
        return r;
    }
    if (coding.place == 0) {
        v.insert(std::min<int>(end, int(v.size())), kCallMark);
        r.vname = v;
        r.changed = r.vname != vname;
        return r;
    }
    // The additional call name must be the last thing in the field, since everything from its
    // start up to end is cut out below.
    if (!v.mid(end).trimmed().isEmpty()) {
        r.message = QStringLiteral("Rufname = ") + call + QStringLiteral(" nicht zusätzlich ") + coding.description();
        return r;
    }
    // With a mark at the end p lies behind the name, so the start is counted back from end:
    // "Johann Karl Karl_" has p and end at 16 and start at 12.
    const int start = std::min(p, end - int(call.size()));
    v = (v.left(std::max(0, start)) + v.mid(end)).trimmed();
    // The name as a whole word among the given names gets the mark there.
    int at = -1;
    // Only a whole word counts: "Hans" is passed over in "Hansjörg" and the search goes on one
    // character later.
    for (int from = 0; (from = int(v.indexOf(call, from))) >= 0; ++from) {
        const bool startsWord = from == 0 || v[from - 1] == u' ';
        const int after = from + int(call.size());
        const bool endsWord = after >= v.size() || v[after] == u' ';
        if (startsWord && endsWord) {
            at = from;
            break;
        }
    }
    if (at >= 0) {
        v.insert(at + int(call.size()), kCallMark);
    } else {
        // A call name that is not among the given names, such as "Heinz" for "Johann Heinrich",
        // goes to vname2 behind what is already there.
        r.vname2 = vname2.isEmpty() ? call + kCallMark : vname2 + QStringLiteral(", ") + call + kCallMark;
    }
    r.vname = v;
    r.changed = r.vname != vname || r.vname2 != vname2;
    return r;
}

PrefixOutcome CorrectSurnamePrefix(const QString& fname, const QString& fname2, const QStringList& prefixes) {
    PrefixOutcome r;
    r.fname2 = fname2;
    QString name = fname;
    bool matched = false;
    // Each prefix is tried on what the earlier ones left, so list order matters: "von " before
    // "der " turns "von der Heide" into "Heide°", the other order into "der Heide°".
    for (const QString& prefix : prefixes) {
        if (prefix.isEmpty() || !name.startsWith(prefix)) continue;
        QString rest = name.mid(prefix.size()).trimmed();
        // A mark set by an earlier prefix is taken off first, or it would be doubled.
        if (rest.endsWith(kCallMark)) rest.chop(1);
        name = rest + kCallMark;
        matched = true;
    }
    if (!matched) return r;
    static const QString marks = QStringLiteral("°¹²³");
    bool marked = false;
    for (QChar c : marks) marked = marked || fname2.contains(c);
    // A marked fname2 that begins with another name is kept and reported. One that already
    // contains the new name stays as it is, so a second run changes nothing.
    if (!marked || fname2.startsWith(name)) {
        if (!fname2.contains(name)) {
            r.fname2 = fname2.isEmpty() ? name : name + QStringLiteral(", ") + fname2;
            r.changed = true;
        }
        return r;
    }
    r.message = QStringLiteral("Sortierposition bereits besetzt: ") + fname2 + QStringLiteral(" (neu: ") + name + u')';
    return r;
}

bool LoadPrefixList(QStringList& prefixes) {
    prefixes.clear();
    QFile file(familydb::dataListPath(QStringLiteral("SPFX.lst")));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageKind(QStringLiteral("Datei ") + file.fileName() + QStringLiteral(" kann nicht geöffnet werden!"), 3);
        return false;
    }
    for (QString line : DecodeUtf8OrCp1252(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        // Lines are not trimmed. Empty ones are dropped, since every name begins with an empty
        // prefix.
        if (!line.isEmpty()) prefixes << line;
    }
    return true;
}

namespace {

// The walk both corrections share: every person, each one's outcome written back with the
// database busy (the last-change stamps stay), messages into the kind's error file.
CorrectionResult walkPersons(familydb::FamilyDatabase& db, int kind, const QString& stamp,
                             const std::function<bool(db::Table&, QString& message)>& correct) {
    CorrectionResult r;
    db::Table* a = db.ATab;
    if (!a || !a->isActive()) return r;
    familydb::BusyGuard busy(db);
    familydb::FrozenDisplaysGuard frozen(db);
    CheckErrorLog& log = checkErrorLog();
    log.start();
    const QString path = familydb::withSlash(db.state().DatabaseDir) + PlausiFileName(kind, stamp);
    const QString today = TodayText();
    // Without range and index the walk covers the whole table, and a changed name cannot move its
    // record within the order being walked.
    a->cancelRange();
    a->setIndexName(QString());
    {
        db::TransactionGuard tx({a});
        for (a->first(); !a->eof(); a->next()) {
            QString message;
            // The correction comes before the log test, so names are still corrected when the
            // error file could not be made and the messages are dropped.
            if (correct(*a, message)) ++r.changed;
            if (message.isEmpty() || log.counter < 0) continue;
            // The file is created at the first message, so a run without messages leaves none.
            if (log.counter == 0) {
                log.kindWord = CheckKindWord(kind);
                if (!log.create(path, {log.kindWord + QStringLiteral("-Test führte zu folgenden Meldungen:"),
                                       QStringLiteral("Status = ") + stamp + QStringLiteral("     Datum: ") + today}))
                    continue;
            }
            ++log.counter;
            log.writeLine(QString::number(log.counter) + QStringLiteral(".) PN= ") + a->value(f::PN).toString() + u' ' + message);
        }
        tx.commit();
    }
    if (log.counter > 0) {
        r.messages = log.counter;
        // The path is handed out only after a successful close; otherwise the caller sees
        // fileFailed and an empty errorFile.
        if (log.close()) {
            r.errorFile = path;
            ShowMessageKind(QString::number(r.messages) + u' ' + CheckKindWord(kind) + QStringLiteral("-Fehler, siehe Datei\r\n\r\n") + path, 1);
        } else {
            r.fileFailed = true;
        }
    } else if (log.counter < 0) {
        r.fileFailed = true;
    }
    return r;
}

}  // namespace

CorrectionResult RunCallNameCoding(familydb::FamilyDatabase& db, const CallNameCoding& coding) {
    return walkPersons(db, 6, QStringLiteral("vv"), [&coding](db::Table& a, QString& message) {
        const CallNameOutcome o = CodeCallName(a.value(f::VName).toString(), a.value(f::VName2).toString(), coding);
        message = o.message;
        // No edit is opened for an unchanged person, and the message, if there is one, has already
        // been passed on.
        if (!o.changed) return false;
        a.edit();
        a.setValue(f::VName, o.vname);
        if (a.hasField(f::VName2)) a.setValue(f::VName2, o.vname2);
        a.post();
        return true;
    });
}

CorrectionResult RunSurnamePrefixes(familydb::FamilyDatabase& db, const QStringList& prefixes) {
    return walkPersons(db, 7, QStringLiteral("nn"), [&prefixes](db::Table& a, QString& message) {
        const PrefixOutcome o = CorrectSurnamePrefix(a.value(f::FName).toString(), a.value(f::FName2).toString(), prefixes);
        message = o.message;
        if (!o.changed) return false;
        a.edit();
        a.setValue(f::FName2, o.fname2);
        a.post();
        return true;
    });
}

}  // namespace checks
