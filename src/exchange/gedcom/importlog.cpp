/*
 * Gathers the messages of an import run in memory and stores them as a text file, normally beside
 * the imported file. Setting the imported file comes first, as it fixes the path and resets the
 * state of the run before. The first message, or the closing lists if there was none, creates the
 * log with a heading of the chosen options. Later lines only extend the text, and each write to
 * disk replaces the file with all of it. Every message is completed from the shared import
 * context, which must therefore describe the current line when it is logged.
 */
#include "exchange/gedcom/importlog.h"

#include "common/dates.h"
#include "common/safefilewriter.h"
#include "common/showmessage.h"
#include "exchange/gedcom/importcontext.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/programcontext.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <charconv>

namespace exchange::gedcom {

ImportLog::ImportLog(const GedcomImportContext& context, const KeywordTable& keywords, const ImportOptions& options)
    : ctx_(context), keywords_(keywords), options_(options) {}

// Writes out what is still waiting, so a run that ends without WriteClosing keeps its messages.
ImportLog::~ImportLog() { close(); }

QString ImportLog::logPathFor(const QString& gedcomPath) {
    // For "family.ged" the name handed to RunFileName is "GCMeldungen_family.ged.txt", and the
    // folder is that of the GEDCOM file.
    const QFileInfo fi(gedcomPath);
    return fi.absolutePath() + u'/' + worktables::RunFileName(QStringLiteral("GCMeldungen_") + fi.fileName() + QStringLiteral(".txt"));
}

void ImportLog::setImportedFile(const QString& gedcomPath) {
    // Comes first because it may still write the former log, which needs the old path and text.
    // Setting count_ to 0 further down also revives a log that a failed creation had switched off.
    close();
    writeFailed_ = false;
    gedcomPath_ = gedcomPath;
    logPath_ = logPathFor(gedcomPath);
    count_ = 0;
    pass2Heading_ = false;
    content_.clear();
}

void ImportLog::close() {
    // flush does nothing once open_ is false, so it has to run before that. The text itself stays
    // in memory and can be continued.
    flush();
    open_ = false;
}

bool ImportLog::putInPlace(const QString& path, QString* error) {
    ++fileWrites_;
    return WriteFileSafely(path, content_, error);
}

void ImportLog::flush() {
    if (!open_ || !dirty_) return;
    // Cleared before the write, so a failed write is not repeated until a new line arrives. The
    // failure is remembered for the result of WriteClosing.
    dirty_ = false;
    if (!putInPlace(logPath_, nullptr)) writeFailed_ = true;
}

bool ImportLog::WriteClosing(const QStringList& ignoredKeywords, const QStringList& tagLines,
                             const QStringList& keptLines) {
    if (isOff() || logPath_.isEmpty()) return false;
    // Nothing to report counts as success, and no file is made for it.
    if (count_ == 0 && ignoredKeywords.isEmpty() && tagLines.isEmpty() && keptLines.isEmpty()) return true;
    // The messages of the run are in the log already; a run without messages starts it.
    if (!open_ && count_ == 0 && !create()) return false;
    // The log may have been closed since its last message. Its text is still in memory, and
    // opening it again lets writeLine append to it.
    open_ = true;
    if (!ignoredKeywords.isEmpty()) {
        writeLine(QString());
        writeLine(QStringLiteral("- Folgende Schlüsselworte werden nicht beachtet:"));
        for (const QString& k : ignoredKeywords) {
            writeLine(QString());
            writeLine(k);
        }
    }
    if (!tagLines.isEmpty()) {
        writeLine(QString());
        writeLine(QStringLiteral("- Unbekannte Unterstrich-Felder wurden wie folgt behandelt:"));
        for (const QString& t : tagLines) {
            writeLine(QString());
            writeLine(t);
        }
    }
    if (!keptLines.isEmpty()) {
        writeLine(QString());
        writeLine(QStringLiteral("- Ohne eigenes Feld, als Text in den Notizen behalten:"));
        writeLine(QString());
        for (const QString& k : keptLines) writeLine(k);
    }
    // Forces a last write even if an earlier flush has already stored every line.
    dirty_ = true;
    flush();
    const bool ok = !writeFailed_;
    close();
    return ok;
}

void ImportLog::writeLine(QStringView line) {
    // Lines for a closed log are dropped, which is why create and WriteClosing open it before they
    // write.
    if (!open_) return;
    if (!line.isEmpty() && line.back().isHighSurrogate()) {
        // A lone half of a pair at the end would wait in the encoder for the next line.
        content_.append(line.toUtf8());
    } else {
        // Encoded straight into the log, without a copy of the line of its own.
        const qsizetype at = content_.size();
        // The buffer is first enlarged for the longest possible encoding and afterwards cut back
        // to the bytes really used.
        content_.resize(at + utf8_.requiredSpace(line.size()));
        char* end = utf8_.appendToBuffer(content_.data() + at, line);
        content_.resize(end - content_.constData());
    }
    content_.append('\n');
    dirty_ = true;
}

// Starts the log with its heading and tries to store it, first beside the GEDCOM file and then in
// the fallback folder. Returns false, with the log closed and empty, if neither takes it.
bool ImportLog::create() {
    content_.clear();
    open_ = true;
    const QString today = TodayText();
    const QString program = Program().ProgramTitle.isEmpty() ? QStringLiteral("Vorlind") : Program().ProgramTitle;
    const ImportOptions& o = options_;
    writeLine((o.nurListe ? QStringLiteral("Auslistung") : QStringLiteral("Import")) + QStringLiteral(" von ") +
              QFileInfo(gedcomPath_).fileName() + QStringLiteral(" am ") + today + QStringLiteral(" durch ") + program +
              u' ' + Program().ProgramVersion + QStringLiteral(" mit den Optionen"));
    writeLine(QStringLiteral("- ") + captions::gcCharSet + QStringLiteral(": ") + CharsetItems().value(int(o.gcCharSet)));
    writeLine(QStringLiteral("- ") + captions::OrtTabGroup + QStringLiteral(": ") + PlaceModeItems().value(int(o.OrtTabGroup)));
    writeLine(QStringLiteral("- ") + captions::FamGrp + QStringLiteral(": ") + FamilyModeHint(o.FamGrp));
    writeLine(o.nQuTab ? QStringLiteral("- Quellen in QuellenTabelle") : QStringLiteral("- Quellen in RTF-QuellenDatei"));
    if (o.SignBox) writeLine(QStringLiteral("- ") + captions::SignBox);
    if (o.imSPFD) writeLine(QStringLiteral("- ") + captions::imSPFD);
    if (o.mCopyMed) {
        writeLine(QStringLiteral("- ") + captions::mCopyMed);
        if (o.mCopyDubl) writeLine(QStringLiteral("  ") + captions::mCopyDubl);
    }
    QStringList ignored;
    if (o.mNO_FREL) ignored << captions::mNO_FREL;
    if (o.mNO_MREL) ignored << captions::mNO_MREL;
    if (o.mNo_STAT) ignored << captions::mNo_STAT;
    if (o.mNO_UID) ignored << captions::mNO_UID;
    if (!ignored.isEmpty())
        writeLine(QStringLiteral("- ") + captions::Ignore + QStringLiteral(": ") + ignored.join(QStringLiteral(", ")));
    writeLine(QString());
    writeLine(QStringLiteral("führte zu folgenden Meldungen:"));
    writeLine(QString());
    // The heading of the first pass is always written. That of the second waits for its first
    // message.
    writeLine(QStringLiteral("- 1. Durchlauf:"));
    writeLine(QString());
    // The log is made at once, so that a folder that takes none is known now.
    QString error;
    // Kept apart from logPath_, which may change to the fallback, because the notice to the user
    // names the place first tried.
    const QString beside = logPath_;
    if (putInPlace(beside, &error)) {
        dirty_ = false;
        return true;
    }
    const QString folder = QFileInfo(beside).absolutePath();
    // A folder that cannot be written to gets a plain explanation instead of the error text of the
    // write.
    const QString reason = QFileInfo(folder).isDir() && !QFileInfo(folder).isWritable()
                               ? QStringLiteral("Das Verzeichnis ") + folder + QStringLiteral(" ist schreibgeschützt.")
                               : error;
    // The fallback is tried only if it is set and is a different folder, since the same one would
    // just fail again.
    if (!fallbackFolder_.isEmpty() && QFileInfo(fallbackFolder_).absoluteFilePath() != QFileInfo(folder).absoluteFilePath()) {
        const QString other = QDir(fallbackFolder_).filePath(QFileInfo(beside).fileName());
        if (putInPlace(other, nullptr)) {
            // From now on every flush writes to the fallback folder.
            logPath_ = other;
            dirty_ = false;
            ShowMessageKind(QStringLiteral("Die Meldungsdatei\r\n\r\n") + beside +
                                QStringLiteral("\r\n\r\nkann nicht angelegt werden:\r\n") + reason +
                                QStringLiteral("\r\n\r\nDie Meldungen stehen in\r\n\r\n") + other,
                            2);
            return true;
        }
    }
    open_ = false;
    content_.clear();
    ShowMessageKind(QStringLiteral("Die Meldungsdatei\r\n\r\n") + beside +
                        QStringLiteral("\r\n\r\nkann nicht angelegt werden:\r\n") + reason,
                    2);
    return false;
}

namespace {

void appendNumber(QString& out, qint64 n) {
    // A signed 64-bit number takes at most 20 characters with its sign, so 24 are enough and
    // to_chars cannot run out of room.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out += QLatin1StringView(digits, r.ptr - digits);
}

}  // namespace

void ImportLog::FamilyPartnersText(const QString& message, QString& out) const {
    // Nothing is added if neither partner is known or if the message reports an unused family
    // record. With husband 12 and no wife the text is " PNM/PNF=12/0".
    if (ctx_.currentUnionHusband + ctx_.currentUnionWife < 1 ||
        message.contains(QStringView(u"Unbenützter Familiendatensatz")))
        return;
    out += QLatin1StringView(" PNM/PNF=");
    appendNumber(out, ctx_.currentUnionHusband);
    out += u'/';
    appendNumber(out, ctx_.currentUnionWife);
}

// Joins the tags of the message path with dots, leaves out the ".noKey" parts and adds the line's
// own tag if the path lacks it. A DATE line under INDI.BIRT thus gives INDI.BIRT.DATE.
void ImportLog::appendTagPath(QString& out) {
    QString& path = path_;
    path.resize(0);
    path += keywords_.text(ctx_.messagePath[0]);
    path += u'.';
    path += keywords_.text(ctx_.messagePath[1]);
    path += u'.';
    path += keywords_.text(ctx_.messagePath[2]);
    path.remove(QLatin1StringView(".noKey"));
    out += path;
    const QString own = keywords_.text(ctx_.lineKeyword);
    if (!path.contains(own)) {
        out += u'.';
        out += own;
    }
}

QString ImportLog::FamilyPartnersText(const QString& message) const {
    QString out;
    FamilyPartnersText(message, out);
    return out;
}

void ImportLog::LogImportMessage(const QString& lineText, int pointer, const QString& message, bool always) {
    // Messages about the header and the submitter are left out unless the caller insists.
    if (!always && (ctx_.recordKind == kw::HEAD || ctx_.recordKind == kw::SUBM))
        return;
    // If the log cannot be created, the negative count switches it off for the rest of the run, so
    // the user sees the error once and not for every message.
    if (count_ == 0 && !open_ && !create()) {
        count_ = -9999;
        return;
    }
    if (count_ < 0)
        return;
    if (pass2Heading_) {
        writeLine(QString());
        writeLine(QStringLiteral("- 2. Durchlauf:"));
        writeLine(QString());
        pass2Heading_ = false;
    }
    // Counted before the test for empty texts, so even an empty message makes the run count as one
    // with messages.
    ++count_;
    if (lineText.isEmpty() && message.isEmpty())
        return;

    QString& out = line_;  // the line being put together
    out.resize(0);
    if (ctx_.lineNumber > 0) {
        out += QLatin1StringView("Zeile ");
        appendNumber(out, ctx_.lineNumber);
        out += QLatin1StringView(": ");
    }
    if (!lineText.isEmpty()) {
        // The file's line after the prefix, then the message below it: under the prefix's
        // room a field of ten places with "$" at the place the pointer names.
        const qsizetype prefixSize = out.size();
        out += lineText;
        writeLine(out);
        out.resize(0);
        if (!lineText.contains(QLatin1StringView("Diskrepanz"))) {
            out.resize(prefixSize + 10, u' ');
            // "Zeile 12: " is 10 characters long, so the field covers places 10 to 19, and pointer
            // 3 puts the "$" at place 12. A pointer outside 1 to 10 leaves the field blank.
            if (pointer >= 1 && pointer <= 10) out[prefixSize + pointer - 1] = u'$';
        }
    }
    // Else the message follows the prefix on its line.
    out += message;

    const auto k = [this](int i) { return keywords_.text(ctx_.messagePath[i]); };
    // The ending names the record being read by its ident and tag path, with the person number or
    // the partners where they apply, so that the message can be traced back to the data.
    switch (ctx_.recordKind) {
    case 0:
    case kw::HEAD:
    case kw::TRLR:
    case kw::TRAI:
        out += QLatin1StringView("       ");
        break;
    case kw::INDI:
        out += QLatin1StringView(" @");
        out += ctx_.currentPersonXref;
        out += QLatin1StringView("@ ");
        appendTagPath(out);
        out += QLatin1StringView(" PN=");
        appendNumber(out, ctx_.currentPerson);
        break;
    case kw::FAM:
        out += QLatin1StringView(" @");
        out += ctx_.currentFamilyXref;
        out += QLatin1StringView("@ ");
        appendTagPath(out);
        FamilyPartnersText(message, out);
        break;
    case kw::_LOC:
        out += QLatin1StringView(" @");
        out += ctx_.currentPlaceIdent;
        out += QLatin1StringView("@ ");
        appendTagPath(out);
        break;
    case kw::SOUR:
        out += QStringLiteral(" @") + ctx_.currentSourceIdent + QStringLiteral("@ ") + k(0) + u' ' + k(1) + u' ' + k(2);
        break;
    case kw::Unknown:
        out += QLatin1StringView(" _USC    ");
        break;
    default:
        // NOTE, REPO and the media objects, whose rows the note table holds as well.
        out += QStringLiteral(" @") + ctx_.currentNoteIdent + QStringLiteral("@ ") + k(0) + u' ' + k(1) + u' ' + k(2);
        break;
    }
    writeLine(out);
}

QString fieldCutMessage(int width, const QString& field, const QString& text) {
    // Field and text are filled in by one call, so a "%3" inside the field name is not taken for a
    // placeholder.
    return QStringLiteral("Feld zu lang, auf %1 Zeichen gekürzt: %2 = %3").arg(width).arg(field, text);
}

}  // namespace exchange::gedcom
