/*
 * Names the report files of a check run, writes one such file at a time and turns lines of those
 * files back into what they refer to. The log's calls run in order: start() clears the state,
 * create() opens a writer, writeLine() appends, and close() or abandon() ends it. A write error is
 * only remembered while lines go out; close() turns it into a message and a negative counter.
 * checkErrorLog() hands every caller the same object, so its counter and file name are shared
 * state.
 */
#include "checks/checklog.h"

#include "common/dates.h"
#include "common/safefilewriter.h"
#include "common/showmessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace checks {

// The successor of the last character is tested, not the character itself: "a3" becomes "a4",
// while "z" and "9" have no successor in range and grow to "za" and "9a". At five characters
// nothing can be appended, so "abcdz" comes back unchanged.
QString NextCheckStamp(const QString& statusText, bool lookupGroup) {
    QString s = statusText.left(5);
    if (s.isEmpty()) {
        if (!lookupGroup) return QStringLiteral("a");
        s = QStringLiteral("a");
    }
    const ushort next = ushort(s.back().unicode() + 1);
    if ((next >= '0' && next <= '9') || (next >= 'a' && next <= 'z'))
        s.back() = QChar(next);
    else if (s.size() < 5)
        s += QLatin1Char('a');
    return s;
}

// Letters are judged by Unicode, so umlauts stay too. Different stamps can give one name: "1.2"
// and "1/2" both become "1_2".
QString StampForFileName(const QString& stamp) {
    QString out;
    for (QChar c : stamp) {
        const bool keep = c.isLetterOrNumber() || c == u'-' || c == u'_';
        out += keep ? c : QChar(u'_');
    }
    return out;
}

// Kinds count from 1, hence the index kind - 1; a kind outside the table gives an empty word.
QString CheckKindWord(int kind) {
    static const char* const words[] = {"Personen", "Ehen", "LebPhasen", "KindGeb", "Verbundene-Personen",
                                        "Vornamen-Korrektur", "Nachnamen-Korrektur", "Dok-Dateien", "MemoFehler"};
    return kind >= 1 && kind <= 9 ? QString::fromLatin1(words[kind - 1]) : QString();
}

// Read as UTF-8 because one word has an umlaut, which a Latin-1 reading would garble.
QString LookupKindWord(int kind) {
    static const char* const words[] = {"FamNamen", "VorNamen", "TodUrsachen", "LebPhasen", "Quellen", "Orte",
                                        "Abkürzungen"};
    return kind >= 1 && kind <= 7 ? QString::fromUtf8(words[kind - 1]) : QString();
}

// Kind 2 with stamp "b" gives "PlausiEhen_b.txt". ListErrorFiles finds these files by their
// prefix, so a changed prefix needs a changed pattern there.
QString PlausiFileName(int kind, const QString& stamp) {
    return QStringLiteral("Plausi") + CheckKindWord(kind) + u'_' + StampForFileName(stamp) + QStringLiteral(".txt");
}

QString LookupFileName(int kind, const QString& stamp) {
    return QStringLiteral("Test_") + LookupKindWord(kind) + u'_' + StampForFileName(stamp) + QStringLiteral(".txt");
}

// Constructor and destructor are defined here because the header only declares SafeFileWriter, and
// unique_ptr needs the complete type to delete it.
CheckErrorLog::CheckErrorLog() = default;
CheckErrorLog::~CheckErrorLog() = default;

void CheckErrorLog::start() {
    // Closing comes before the reset: close() still needs the file name for its message and may
    // set the counter to -1, which the new group must not inherit.
    if (isOpen()) close();
    counter = 0;
    fileName.clear();
    kindWord.clear();
    writeFailed_ = false;
}

// On success the counter is left alone; counting messages is up to the caller. A failed open drops
// the writer, so later writeLine() calls do nothing.
bool CheckErrorLog::create(const QString& path, const QStringList& headLines) {
    if (isOpen()) close();
    fileName = path;
    writeFailed_ = false;
    // A new file takes the name at the end of the group: a link planted under the name is
    // refused, never written through.
    file_ = std::make_unique<SafeFileWriter>(path);
    if (!file_->open()) {
        file_.reset();
        ShowFileInUseMessage(path);
        counter = -1;
        return false;
    }
    // A failed head line does not change the result here; it shows up in close().
    for (const QString& line : headLines) writeLine(line);
    writeLine(QString());
    return true;
}

void CheckErrorLog::writeLine(const QString& line) {
    if (!file_) return;
    if (!file_->write((line + QStringLiteral("\r\n")).toUtf8())) writeFailed_ = true;
}

bool CheckErrorLog::close() {
    // With no file open the answer depends on the counter: true for a run without messages, false
    // after a failed create().
    if (!file_) return !failed();
    if (!file_->commit()) writeFailed_ = true;
    // The writer is released before the message appears, so isOpen() is already false while the
    // user reads it.
    file_.reset();
    if (writeFailed_) {
        // A file that lost lines is no record of the run: the user is told, and the run
        // counts as failed, not as passed.
        ShowMessageKind(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" konnte nicht vollständig geschrieben werden!"),
                        3);
        counter = -1;
        return false;
    }
    return true;
}

bool CheckErrorLog::isOpen() const { return file_ != nullptr; }

void CheckErrorLog::abandon() {
    // What the run wrote before it stopped stays readable.
    if (file_) file_->commit();
    file_.reset();
}

CheckErrorLog& checkErrorLog() {
    static CheckErrorLog log;
    return log;
}

QStringList ListErrorFiles(const QString& databaseDir) {
    QStringList out;
    const QDir dir(databaseDir);
    for (const char* pattern : {"*EheFehler.txt", "Plausi*.txt", "Test_*.txt", "Foko-Id*.txt", "Quellen*.txt"}) {
        const QStringList names =
            dir.entryList({QString::fromLatin1(pattern)}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // A name can match two patterns, as "PlausiEheFehler.txt" does; it keeps the place of the
        // first one.
        for (const QString& n : names)
            if (!out.contains(n)) out << n;
    }
    return out;
}

// The three line forms are tried in a fixed order and the first match wins, so a line with "PN= "
// is a person even if it also names a table. A line that fits none keeps Kind::None.
ErrorLineTarget ParseErrorLine(const QString& line) {
    ErrorLineTarget t;
    const int pnAt = line.indexOf(QStringLiteral("PN= "));
    if (pnAt >= 0) {
        const QString rest = line.mid(pnAt + 4);
        const int blank = rest.indexOf(u' ');
        t.kind = ErrorLineTarget::Kind::Person;
        // A number that ends the line is not taken: the line may have been cut.
        t.pn = blank < 0 ? 0 : rest.left(blank).trimmed().toInt();
        return t;
    }
    // "Datei " must come before " Ident=". In "Datei C:\a.txt Ident=[x]" they stand at 0 and 14,
    // so the 8 characters from position 6 are the path and "x" is the entry. Without a closing
    // bracket the kind is still set but the entry stays empty.
    const int identAt = line.indexOf(QStringLiteral(" Ident="));
    const int datei = line.indexOf(QStringLiteral("Datei "));
    if (identAt >= 0 && datei >= 0 && datei < identAt) {
        t.kind = ErrorLineTarget::Kind::SourceDocument;
        t.file = line.mid(datei + 6, identAt - datei - 6).trimmed();
        const QString after = line.mid(identAt + 7);
        t.squareBrackets = after.startsWith(u'[');
        const QChar open = t.squareBrackets ? u'[' : u'(';
        const QChar close = t.squareBrackets ? u']' : u')';
        const int o = after.indexOf(open);
        const int c = o < 0 ? -1 : after.indexOf(close, o + 1);
        if (o >= 0 && c > o) t.entry = after.mid(o + 1, c - o - 1);
        return t;
    }
    const int paren = line.indexOf(QStringLiteral(") "));
    // The search starts behind ") ", so an earlier ": " cannot be taken for the end of the table
    // name.
    const int colon = paren < 0 ? -1 : line.indexOf(QStringLiteral(": "), paren + 2);
    if (paren >= 0 && colon > paren) {
        t.table = line.mid(paren + 2, colon - paren - 2).trimmed();
        const QString rest = line.mid(colon + 2);
        if (t.table.compare(QStringLiteral("orte.db"), Qt::CaseInsensitive) == 0) {
            t.kind = ErrorLineTarget::Kind::Place;
            const int comma = rest.indexOf(QStringLiteral(", "));
            t.templateText = comma < 0 ? rest : rest.left(comma);
        } else {
            t.kind = ErrorLineTarget::Kind::LookupEntry;
            // "2) a.db: Meyer / Meier, 3" gives "Meyer" and "Meier". Only the part after the slash
            // is cut at a comma; the part before it may contain commas.
            const int slash = rest.indexOf(QStringLiteral(" / "));
            if (slash < 0) {
                t.templateText = rest.trimmed();
            } else {
                t.templateText = rest.left(slash);
                const QString tail = rest.mid(slash + 3);
                const int comma = tail.indexOf(QStringLiteral(", "));
                t.preferred = comma < 0 ? tail : tail.left(comma);
            }
        }
    }
    return t;
}

QString LineAtPosition(const QString& text, int position) {
    if (position < 0 || position > text.size()) return QString();
    // Position 0 is handled apart because lastIndexOf() takes -1 as "from the last character". A
    // position on a line feed belongs to the line it ends.
    const int start = position == 0 ? 0 : text.lastIndexOf(u'\n', position - 1) + 1;
    const int end = text.indexOf(u'\n', start);
    if (end < 0) return QString();
    QString line = text.mid(start, end - start);
    if (line.endsWith(u'\r')) line.chop(1);
    return line;
}

// Both sides are compared as canonical paths, which are empty for something that does not exist,
// so a missing file is refused. The ".." test also refuses a name like "a..b.txt".
bool PathInsideFolders(const QString& path, const QStringList& folders) {
    if (path.isEmpty() || path.contains(QStringLiteral(".."))) return false;
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty()) return false;
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QString base = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps "/data/ab" from counting as inside "/data/a".
        if (!base.isEmpty() && real.startsWith(base + u'/')) return true;
    }
    return false;
}

// The second format takes days and months without a leading zero, such as "1.5.2001". If neither
// fits, the returned date is invalid.
QDate GroupFrame::dateFromEdit(const QString& text) {
    const QString expanded = ExpandDateCentury(text.trimmed());
    QDate d = QDate::fromString(expanded, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(expanded, QStringLiteral("d.M.yyyy"));
    return d;
}

}  // namespace checks
