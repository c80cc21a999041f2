#include "exchange/gedcom/importlog.h"

#include "common/dates.h"
#include "common/showmessage.h"
#include "exchange/gedcom/importcontext.h"
#include "familydb/programcontext.h"

#include <QDate>
#include <QFileInfo>

namespace exchange::gedcom {

ImportLog::ImportLog(const GedcomImportContext& context, const KeywordTable& keywords, const ImportOptions& options)
    : ctx_(context), keywords_(keywords), options_(options) {}

ImportLog::~ImportLog() { close(); }

QString ImportLog::logPathFor(const QString& gedcomPath) {
    const QFileInfo fi(gedcomPath);
    return fi.absolutePath() + QStringLiteral("/GCMeldungen_") + fi.fileName() + QStringLiteral(".txt");
}

void ImportLog::setImportedFile(const QString& gedcomPath) {
    close();
    writeFailed_ = false;
    gedcomPath_ = gedcomPath;
    logPath_ = logPathFor(gedcomPath);
    count_ = 0;
    pass2Heading_ = false;
}

void ImportLog::close() {
    if (file_) {
        flush();
        file_->close();
        file_.reset();
    }
}

void ImportLog::flush() {
    if (!file_ || buffer_.isEmpty()) return;
    ++fileWrites_;
    if (file_->write(buffer_) != buffer_.size()) writeFailed_ = true;
    file_->flush();
    buffer_.clear();
}

bool ImportLog::reopen() {
    file_ = std::make_unique<QFile>(logPath_);
    if (file_->open(QIODevice::WriteOnly | QIODevice::Append)) return true;
    file_.reset();
    return false;
}

bool ImportLog::WriteClosing(const QStringList& ignoredKeywords, const QStringList& tagLines) {
    if (isOff() || logPath_.isEmpty()) return false;
    if (count_ == 0 && ignoredKeywords.isEmpty() && tagLines.isEmpty()) return true;
    if (!file_) {
        // The messages of the run are in the file already; a run without messages starts it.
        if (count_ == 0 ? !create() : !reopen()) return false;
    }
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
    flush();
    const bool ok = !writeFailed_ && file_->error() == QFileDevice::NoError;
    close();
    return ok;
}

void ImportLog::writeLine(const QString& line) {
    if (!file_) return;
    // A file with thousands of messages is written in large pieces, not line by line.
    buffer_.append(line.toUtf8());
    buffer_.append('\n');
    if (buffer_.size() >= kBufferBytes) flush();
}

bool ImportLog::create() {
    file_ = std::make_unique<QFile>(logPath_);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file_.reset();
        ShowFileInUseMessage(logPath_);
        return false;
    }
    const QString today = TodayText.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) : TodayText;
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
    writeLine(QStringLiteral("- 1. Durchlauf:"));
    writeLine(QString());
    return true;
}

QString ImportLog::FamilyPartnersText(const QString& message) const {
    if (ctx_.currentUnionHusband + ctx_.currentUnionWife < 1 ||
        message.contains(QStringLiteral("Unbenützter Familiendatensatz")))
        return QString();
    return QStringLiteral(" PNM/PNF=") + QString::number(ctx_.currentUnionHusband) + u'/' +
           QString::number(ctx_.currentUnionWife);
}

QString ImportLog::tagPath() const {
    QString path = keywords_.text(ctx_.messagePath[0]) + u'.' + keywords_.text(ctx_.messagePath[1]) + u'.' +
                   keywords_.text(ctx_.messagePath[2]);
    path.remove(QStringLiteral(".noKey"));
    const QString own = keywords_.text(ctx_.lineKeyword);
    if (!path.contains(own)) path += u'.' + own;
    return path;
}

void ImportLog::LogImportMessage(const QString& lineText, int pointer, const QString& message, bool always) {
    if (!always && (ctx_.recordKind == kw::HEAD || ctx_.recordKind == kw::SUBM))
        return;
    if (count_ == 0 && !file_ && !create()) {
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
    ++count_;
    if (lineText.isEmpty() && message.isEmpty())
        return;

    QString pointerField;
    if (!lineText.contains(QStringLiteral("Diskrepanz"))) {
        pointerField = QString(10, u' ');
        if (pointer >= 1 && pointer <= 10) pointerField[pointer - 1] = u'$';
    }
    const QString prefix = ctx_.lineNumber > 0
                               ? QStringLiteral("Zeile ") + QString::number(ctx_.lineNumber) + QStringLiteral(": ")
                               : QString();
    QString out;  // the message line
    if (!lineText.isEmpty()) {
        writeLine(prefix + lineText);
        if (!pointerField.isEmpty()) out = QString(prefix.size(), u' ') + pointerField;
    } else {
        // The message follows the prefix on its line.
        out = prefix;
    }
    out += message;

    const auto k = [this](int i) { return keywords_.text(ctx_.messagePath[i]); };
    switch (ctx_.recordKind) {
    case 0:
    case kw::HEAD:
    case kw::TRLR:
    case kw::TRAI:
        out += QString(7, u' ');
        break;
    case kw::INDI:
        out += QStringLiteral(" @") + ctx_.currentPersonXref + QStringLiteral("@ ") + tagPath() + QStringLiteral(" PN=") +
               QString::number(ctx_.currentPerson);
        break;
    case kw::FAM:
        out += QStringLiteral(" @") + ctx_.currentFamilyXref + QStringLiteral("@ ") + tagPath() + FamilyPartnersText(message);
        break;
    case kw::_LOC:
        out += QStringLiteral(" @") + ctx_.currentPlaceIdent + QStringLiteral("@ ") + tagPath();
        break;
    case kw::SOUR:
        out += QStringLiteral(" @") + ctx_.currentSourceIdent + QStringLiteral("@ ") + k(0) + u' ' + k(1) + u' ' + k(2);
        break;
    case kw::Unknown:
        out += QStringLiteral(" _USC    ");
        break;
    default:
        // NOTE, REPO and the media objects, whose rows the note table holds as well.
        out += QStringLiteral(" @") + ctx_.currentNoteIdent + QStringLiteral("@ ") + k(0) + u' ' + k(1) + u' ' + k(2);
        break;
    }
    writeLine(out);
}

}  // namespace exchange::gedcom
