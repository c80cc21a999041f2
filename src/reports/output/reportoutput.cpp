/*
 * Produces report files: a page template is copied up to its "xxx" marker, list text follows
 * through a byte buffer, and closing adds registers and appendices before the final braces.
 * OpenReportFile or OpenTextOutputFile creates the file, write and writeLine fill buffer_, and
 * closeFile commits it. openKind_ holds the code of the open report and is 0 when none is open;
 * keptKind_ outlives it, so the next volume of a split list can be opened with the same code. A
 * list run goes from StartList over NextVolumeIfDue, once per record, to FinishList, which ends
 * the split before the report is closed. A failed write ends in failWrite, which drops the new
 * file and sets writeFailed_ for the later steps to test.
 */
#include "reports/output/reportoutput.h"

#include <exception>

#include "familydb/guards.h"

#include "commonwin/externalfiles.h"
#include "common/charsets.h"
#include "common/dates.h"
#include "common/fileservices.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "platform/interaction/interaction.h"
#include "reports/output/pagetemplate.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoptions.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace reports {

namespace opt = reports::options;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The template is cut off at its marker, so the groups open at that point, at least the outer
// document group, still have to be closed. Twenty braces do this without counting the nesting.
const QString kTwentyBraces = QString(20, QLatin1Char('}'));
// Bytes collected before a write to disk. The test comes after appending, so the buffer can exceed
// this by the length of one text.
constexpr qsizetype kFlushSize = 256 * 1024;

// The last part of the path is taken as a file name and dropped, unless the path ends with a
// slash: "/a/b" gives "/a/", "/a/b/" gives "/a/b/". The root folder already ends with a slash,
// hence the test.
QString folderWithSlash(const QString& path) {
    QString f = QFileInfo(path).absolutePath();
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// Another program holds the file: LibreOffice's lock file beside it, or the user made it
// read-only (such a file is never replaced, whatever rights the program runs with).
bool fileInUse(const QString& path) {
    const QFileInfo fi(path);
    // For "/x/Liste_ALS.rtf" the lock file is "/x/.~lock.Liste_ALS.rtf#".
    if (QFileInfo::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#')))
        return true;
    // A file that does not exist yet has no owner permission either, so existence is tested first;
    // otherwise a new report name would count as in use.
    return fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner);
}

// Returns the number of replacements. The search goes on behind the inserted text, so a
// replacement that itself contains the searched text is not found again and the loop ends. The
// searched text must not be empty.
int replaceNoCase(QString& line, const QString& what, const QString& with) {
    int n = 0;
    qsizetype p = 0;
    while ((p = line.indexOf(what, p, Qt::CaseInsensitive)) >= 0) {
        line.replace(p, what.size(), with);
        p += with.size();
        ++n;
    }
    return n;
}

// Cuts from the start text to the next closing brace without counting nested groups, so it suits
// flat groups such as {\author Name}. If the brace is not on this line, the rest of the line goes.
void deleteGroup(QString& line, const QString& start) {
    qsizetype p;
    while ((p = line.indexOf(start)) >= 0) {
        const qsizetype e = line.indexOf(QLatin1Char('}'), p);
        line.remove(p, e < 0 ? line.size() - p : e - p + 1);
    }
}

// Report text is set in font 5, which the page templates leave out of their font tables so
// that it falls back to the template's default font. Word does so; LibreOffice sets it in a
// fallback font of its own instead, whatever font the page setup chose. The template's font
// table gets font 5 as a copy of its default font, so every word processor shows the choice.
QStringList withBodyFont(const QStringList& lines) {
    static const QRegularExpression deff(QStringLiteral("\\\\deff(\\d+)"));
    // The lookahead keeps \f50 or \f51 from passing as font 5.
    static const QRegularExpression bodyEntry(QStringLiteral("\\{\\\\f5(?![0-9])"));
    // The font table can run over several lines, so the search works on the joined text; the split
    // at the end gives the line list back.
    QString text = lines.join(u'\n');
    const qsizetype table = text.indexOf(QStringLiteral("{\\fonttbl"));
    const QRegularExpressionMatch d = deff.match(text);
    // Without a font table or a default font number there is nothing to copy, and with default
    // font 5 the entry would be a copy of itself. The lines then go back unchanged, as they do in
    // the exits below.
    if (table < 0 || !d.hasMatch() || d.captured(1) == QLatin1String("5"))
        return lines;
    const qsizetype tableEnd = RtfGroupEnd(text, table);
    if (tableEnd < 0 || bodyEntry.match(text.mid(table, tableEnd - table)).hasMatch())
        return lines;
    // With \deff1 the entry must begin with {\f1 and no further digit, so that {\f10 is not taken.
    const QRegularExpression entry(QStringLiteral("\\{\\\\f") + d.captured(1) + QStringLiteral("(?![0-9])"));
    const QRegularExpressionMatch e = entry.match(text, table);
    // The match starts at the table but could lie behind its end, where the same control word
    // belongs to ordinary text.
    if (!e.hasMatch() || e.capturedStart() > tableEnd)
        return lines;
    const qsizetype entryEnd = RtfGroupEnd(text, e.capturedStart());
    if (entryEnd < 0 || entryEnd > tableEnd)
        return lines;
    // The matched part is exactly the brace and the font number, so just the number changes:
    // {\f0\froman Name;} is copied as {\f5\froman Name;}. The copy goes right behind its original
    // and so stays inside the table.
    QString copy = text.mid(e.capturedStart(), entryEnd - e.capturedStart() + 1);
    copy.replace(0, e.capturedLength(), QStringLiteral("{\\f5"));
    text.insert(entryEnd + 1, copy);
    return text.split(u'\n');
}

}  // namespace

// ------------------------------------------------------------------ options

bool ReportOptions::checked(const QString& id) const {
    // An entry in over_ hides the value of the base options, so a running list can change an
    // option for itself while the settings keep theirs. number and text work the same way.
    auto it = over_.constFind(id);
    return it != over_.constEnd() ? it->toBool() : base_->checked(id);
}

int ReportOptions::number(const QString& id) const {
    auto it = over_.constFind(id);
    return it != over_.constEnd() ? it->toInt() : base_->number(id);
}

QString ReportOptions::text(const QString& id) const {
    auto it = over_.constFind(id);
    return it != over_.constEnd() ? it->toString() : base_->text(id);
}

// ------------------------------------------------------------------ the object

std::function<void(const QString&)> ReportOutput::FileOpener = [](const QString& path) {
    // Passes existing rtf and txt files to the desktop and ignores other paths. CloseReportFile
    // and CloseAppendixFile test this function before the call, so it may be replaced or left
    // empty, which turns the display off.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if ((suffix == QLatin1String("rtf") || suffix == QLatin1String("txt")) && QFileInfo(path).isFile())
        externalfiles::OpenFileExternally(path);
};

ReportOutput::ReportOutput(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui)
    : db_(db), options_(options), ui_(ui) {
    // Reports go to the database folder until the user picks another one in the save dialog.
    OutputDir = db_.state().DatabaseDir;
    // Both callbacks capture this object and create the source notes at their first call, so a
    // report without a sources list does not build them here.
    sourceText = [this](const QString& key, bool full) { return appendixSources().SourceText(key, full); };
    sourceMeaning = [this](const QString& key) { return appendixSources().SourceMeaning(key); };
}

// A file still open is committed with what the buffer holds, but gets no appendices. closeFile may
// report a failure through ui_, so ui_ and db_ must outlive this object.
ReportOutput::~ReportOutput() {
    if ((file_ && file_->isOpen()))
        closeFile();
    runRead_.reset();
}

sources::SourceNotes& ReportOutput::appendixSources() {
    if (!appendixSources_) {
        appendixSources_ = std::make_unique<sources::SourceNotes>(db_, options_);
        appendixSources_->report = this;
        appendixSources_->styles = &styles;
    }
    // Set at each call, not just at creation, because OutputDir changes when the user saves a
    // report in another folder.
    appendixSources_->outputDir = OutputDir;
    return *appendixSources_;
}

bool ReportOutput::IsTablePath(const QString& path) {
    const QString name = QFileInfo(path).fileName().toLower();
    // ".db-" catches the companions that SQLite keeps beside a database, such as "x.db-wal".
    if (name.endsWith(QLatin1String(".db")) || name.contains(QLatin1String(".db-")) ||
        name.endsWith(QLatin1String(".px")) || name.endsWith(QLatin1String(".lck")))
        return true;
    // A table under another extension is recognised by its content: a SQLite file begins with 15
    // characters and a zero byte. The length 16 is given so that the zero byte is compared too. A
    // file that cannot be opened counts as no table.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        return f.read(16) == QByteArray("SQLite format 3\0", 16);
    return false;
}

bool ReportOutput::IsDatabaseTable(const QString& path) const {
    namespace t = familydb::tables;
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    const QString folder = folderWithSlash(fi.absoluteFilePath());
    const auto same = [](const QString& a, const QString& b) {
        // An unset folder matches nothing. cleanPath removes the trailing slash that one side may
        // carry, so "/a/b/" and "/a/b" are equal.
        return !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    };
    const auto& st = db_.state();
    // Whatever lies in a lookup or reload folder counts as a table, under any name.
    if (same(folder, st.LookupDir) || same(folder, st.PlaceReloadDir) || same(folder, st.NameReloadDir))
        return true;
    // The names are compared without regard to the folder, so a file called like a database table
    // is refused outside the database folder too.
    for (const QString& n : {t::Ahnen, t::Ehen, t::LebPhasen, t::Medien, t::Kekule, t::Verbund, t::Paten, t::EnfTemp,
                             t::PatTemp, t::VerbundKonv, t::Orte, t::FNamen, t::Quellen, t::VNamen, t::TodesUrs,
                             t::Berufe, t::Abkuerz, t::Phrasen, t::BerufeNL, t::VNamenNL, t::TodesUrsNL, t::AbkuerzNL,
                             t::Deutschland, t::Terland, t::Spezial, st.KekTableName})
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    // Names between prefix and suffix cover the tables whose full name is not in the list above.
    return name.startsWith(t::KekulePrefix, Qt::CaseInsensitive) && name.endsWith(t::TableSuffix, Qt::CaseInsensitive);
}

void ReportOutput::keepOrDropWorkTable() {
    // The member is emptied first, so a later call finds no work table and does not handle the
    // same file twice.
    const QString work = workTablePath;
    workTablePath.clear();
    if (work.isEmpty() || !QFileInfo::exists(work))
        return;
    const auto removeTable = [](const QString& path) {
        // The companions go with the database: a leftover "-wal" or "-journal" could be taken for
        // part of a new database of the same name. The result tells just whether the main file was
        // removed.
        for (const char* companion : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QString::fromLatin1(companion));
        return QFile::remove(path);
    };
    if (!options_.checked(opt::mSTab)) {
        removeTable(work);
        return;
    }
    QString target = outputFileName_;
    // The table takes the report's name: "Liste_ALS.rtf" gives "Liste_ALS.db". A name with another
    // ending is kept whole and gets ".db" added.
    if (target.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive))
        target.chop(4);
    target += QStringLiteral(".db");
    const QString shownWork = QDir::toNativeSeparators(work);
    if (!ui_.askYesNo(QStringLiteral("Soll die Hilfstabelle\r\n") + shownWork + QStringLiteral("\r\nals\r\n") +
                      QDir::toNativeSeparators(target) + QStringLiteral("\r\nbewahrt werden?"))) {
        removeTable(work);
        return;
    }
    // From here on the user wants the data, so a refusal or a failure leaves the work table on
    // disk under its old name.
    if (IsDatabaseTable(target)) {
        ui_.showMessage(2, QStringLiteral("Tabelle \r\n\r\n") + target +
                               QStringLiteral("\r\n\r\n ist eine Tabelle der Datenbank und wird nicht ersetzt"));
        return;
    }
    if (QFileInfo::exists(target)) {
        ui_.showMessage(2, QStringLiteral("Tabelle \r\n\r\n") + target +
                               QStringLiteral("\r\n\r\n existiert bereits und wird ersetzt"));
        // The old table has to go before the rename, because QFile::rename does not overwrite. If
        // it cannot be removed, this is reported as being in use.
        if (!removeTable(target)) {
            ui_.showMessage(2, QStringLiteral("Tabelle ") + target + QStringLiteral(" ist in Gebrauch"));
            return;
        }
    }
    if (!QFile::rename(work, target))
        ui_.showMessage(2, QStringLiteral("Tabelle ") + work + QStringLiteral(" konnte nicht umbenannt werden"));
}

// ------------------------------------------------------------------ writing

void ReportOutput::write(const QString& text) {
    // Text that arrives while no file is open is dropped, so list code can run on after failWrite
    // has closed the file.
    if (!(file_ && file_->isOpen()))
        return;
    appendToBuffer(text);
    if (buffer_.size() >= kFlushSize)
        flushBuffer();
}

void ReportOutput::writeLine(const QString& text) {
    if (!(file_ && file_->isOpen()))
        return;
    // The line and its end go in one after the other: a long entry is not copied for two
    // more characters.
    appendToBuffer(text);
    // The line end goes in as bytes, past appendToBuffer, as it is the same in both encodings.
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushSize)
        flushBuffer();
}

void ReportOutput::appendToBuffer(const QString& text) {
    if (rtfFile_)
        AppendRtfBytes(buffer_, text);
    else
        buffer_ += text.toUtf8();  // text lists are read by other programs: UTF-8, every letter kept
}

// A level outside 1 to 4 takes the title style. The text is data and is masked here, so callers
// must not pass RTF control words in it.
void ReportOutput::writeHeading(int level, const QString& dataText) {
    const QString* prefix = &styles.title;
    switch (level) {
    case 1: prefix = &styles.heading1; break;
    case 2: prefix = &styles.heading2; break;
    case 3: prefix = &styles.heading3; break;
    case 4: prefix = &styles.heading4; break;
    default: break;
    }
    writeLine(*prefix + QStringLiteral("\\qc\\widctlpar ") + RtfDataText(dataText) + styles.body);
}

void ReportOutput::flushBuffer() {
    if (!(file_ && file_->isOpen()) || buffer_.isEmpty())
        return;
    // The result is kept until the buffer is emptied, and failWrite comes last because it resets
    // file_. Callers see the failure in writeFailed_, which stays set until chooseAndCreate
    // succeeds again.
    const bool ok = file_->write(buffer_);
    // Emptied, not released: the next lines fill the same memory.
    buffer_.truncate(0);
    if (!ok)
        failWrite();
}

void ReportOutput::failWrite() {
    writeFailed_ = true;
    file_.reset();  // the new file goes; an older report of the name stays
    buffer_.clear();
    // With the kind at 0, a later OpenReportFile with the same code creates a file instead of
    // returning early.
    openKind_ = 0;
    textOpen_ = false;
    AppendixStarted = false;
    // A write failure ends a split as well. FinishSplitOutput restores just mSplit once the split
    // is inactive, so the other overridden options have to be restored here.
    if (volume.active) {
        for (const QString& id : {opt::mUniqFil, opt::mBmk, opt::mMemoAV, opt::mPageRef, opt::AVGrp, opt::mSplit})
            options_.restore(id);
        volume.active = false;
    }
    if (openStateChanged)
        openStateChanged(false);
    ui_.showMessage(3, QStringLiteral("Die Auswertedatei \r\n\r\n") + outputFileName_ +
                           QStringLiteral("\r\n\r\nkann nicht geschrieben werden!"));
}

void ReportOutput::closeFile() {
    // The flush may fail and reset file_ through failWrite, so the file is tested again before the
    // commit.
    flushBuffer();
    if (file_ && file_->isOpen()) {
        // The commit puts the new content under the report's name. After failWrite the pointer is
        // already empty and the reset below does nothing.
        if (!file_->commit())
            failWrite();
        file_.reset();
    }
}

// ------------------------------------------------------------------ opening

bool ReportOutput::autoSplitWithoutDialog() const {
    // Only the volumes of a running split are named without asking; a new report after a
    // finished split asks again.
    if (!(volume.active && options_.checked(opt::mSplit) && options_.checked(opt::mUauto) && volume.number > 0))
        return false;
    // With ExulB the volumes of a split are named in the dialog like a first file.
    return !options_.checked(opt::ExulB);
}

// Settles the name, asks before replacing a report and opens the file. On true file_ is open and
// the buffer empty. On false no file is open, though outputFileName_ and OutputDir may already
// hold the new choice.
bool ReportOutput::chooseAndCreate(const QString& stem, const QString& suffix, const QString& extension,
                                   int filterIndex, const QString& dialogTitle, bool withDialog) {
    const bool rtf = extension == QLatin1String(".rtf");
    // During a split mUniqFil is overridden to false, so the option does not ask for unique names
    // of the volumes.
    const QString proposed = UniqueFileName(OutputDir, stem + suffix + extension, options_.checked(opt::mUniqFil));
    QString path;
    if (withDialog) {
        ui::FileChoice choice;
        choice.title = dialogTitle;
        choice.folder = OutputDir;
        choice.proposedName = proposed;
        choice.filters = rtf ? QStringList{QStringLiteral("RTF-Dateien (*.rtf)")}
                             : QStringList{QStringLiteral("Textdateien (*.txt)")};
        choice.filterIndex = filterIndex;
        choice.defaultSuffix = extension.mid(1);
        path = ui_.chooseSaveFile(choice);
        if (path.isEmpty()) {
            ui_.showMessage(2, QStringLiteral("Abbruch\r\nDateiname: ") + proposed);
            return false;
        }
    } else {
        // The parts are joined without a separator, so OutputDir must end with a slash; the
        // assignment below keeps it in that form.
        path = OutputDir + proposed;
    }
    outputFileName_ = QFileInfo(path).absoluteFilePath();
    OutputDir = folderWithSlash(outputFileName_);

    // The user can type any name in the dialog, so the table test comes after it. It also comes
    // before the overwrite question, so a table cannot be given up by confirming.
    if (IsTablePath(outputFileName_)) {
        ui_.showMessage(2, QStringLiteral("Die Datei \r\n\r\n") + outputFileName_ +
                               QStringLiteral("\r\n\r\nist eine Tabelle und wird nicht überschrieben."));
        return false;
    }
    const bool sound = options_.checked(opt::MusikBox);
    // This question also comes for volumes that are named without the dialog.
    if (QFileInfo::exists(outputFileName_)) {
        if (sound)
            ui_.beep();
        if (!ui_.askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + outputFileName_ + QStringLiteral("\r\n\r\n") +
                                 QStringLiteral("existiert bereits!") + QStringLiteral("\r\n\r\n") +
                                 QStringLiteral("Soll sie überschrieben werden?"),
                             ui::QuestionKind::Warning))
            return false;
    }
    // The loop ends when the file opens, when the writer refuses the path, or when the user
    // cancels. The lock is tested anew in each pass, so closing the document and choosing OK goes
    // on with the same name.
    for (;;) {
        if (!fileInUse(outputFileName_)) {
            file_ = std::make_unique<SafeFileWriter>(outputFileName_);
            if (file_->open())
                break;
            if (file_->refused()) {
                // A link or a special file under the report's name is never written through.
                ui_.showMessage(3, QStringLiteral("Die Auswertedatei \r\n\r\n") + outputFileName_ +
                                       QStringLiteral("\r\n\r\nkann nicht geschrieben werden!\r\n") +
                                       file_->errorString());
                file_.reset();
                return false;
            }
            file_.reset();
        }
        if (sound)
            ui_.beep();
        if (!ui_.askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + outputFileName_ + QStringLiteral("\r\n\r\n") +
                                 QStringLiteral("kann nicht geöffnet werden,") + QStringLiteral("\r\n") +
                                 QStringLiteral("wahrscheinlich in Benutzung (durch Textsystem?)") +
                                 QStringLiteral("\r\n\r\n") + QStringLiteral("Datei schließen und OK wählen"),
                             ui::QuestionKind::Error)) {
            ui_.showMessage(1, QStringLiteral("Operation abgebrochen"));
            return false;
        }
    }
    // Decides how appendToBuffer encodes. It is set after the file is open, so a cancelled choice
    // leaves it as it was.
    rtfFile_ = rtf;
    writeFailed_ = false;
    buffer_.clear();
    return true;
}

// There is no return value: the report is open when openKind_ equals the code afterwards, which is
// how NextVolumeIfDue and FinishSplitOutput test it.
void ReportOutput::OpenReportFile(const QString& title, int code) {
    FamilyBookAbbreviations = false;
    // While the tables are busy, an open report is closed and no new one begins; code 14 is
    // exempt. Without the callback the tables count as idle.
    if (code != 14 && tablesIdle && !tablesIdle()) {
        CloseReportFile(true);
        return;
    }
    // A report of this code that is already open is continued in the same file.
    if (openKind_ == code && code > 0)
        return;
    // An open report of another kind is finished with its appendices. Between volumes openKind_ is
    // already 0, so this call returns early and no appendices land there.
    CloseReportFile(true);

    const ReportKind kind = ReportKindFor(code, options_.number(opt::ATFontGrp), options_.text(optid::ATSch));
    if (!kind.known) {
        ui_.showMessage(1, QStringLiteral("NewFile-Error"));
        return;
    }
    // The template is read and checked before any file is created or replaced.
    const QString templatePath = FindPageTemplate(kind.pageTemplate);
    QFile tf(templatePath);
    if (templatePath.isEmpty() || !tf.open(QIODevice::ReadOnly)) {
        ui_.showMessage(2, QStringLiteral("Seitenvorlage ") + ShippedHeaderDir() + kind.pageTemplate +
                               QStringLiteral(".rtf nicht gefunden!"));
        return;
    }
    QStringList lines = DecodeCp1252(tf.readAll()).split(QLatin1Char('\n'));
    tf.close();
    qsizetype markerLine = -1, markerColumn = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The line end is taken off because writeLine adds its own.
        if (lines[i].endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
        if (markerLine < 0) {
            const qsizetype p = lines[i].indexOf(QStringLiteral("xxx"));
            if (p >= 0) {
                markerLine = i;
                markerColumn = p;
            }
        }
    }
    // Without the marker there is no place for the list text. A marker in the first column, with
    // nothing before it on its line, is rejected too.
    if (markerLine < 0 || markerColumn < 1) {
        ui_.showMessage(2, kind.pageTemplate + QStringLiteral(" fehlerhaft!"));
        return;
    }

    const QString stem = TitleToFileStem(title);
    if (!chooseAndCreate(stem, kind.suffix, QStringLiteral(".rtf"), 0,
                         QStringLiteral("Auswertedatei") + kind.suffix + QStringLiteral(" speichern"),
                         !autoSplitWithoutDialog())) {
        openKind_ = 0;
        return;
    }
    copyTemplate(withBodyFont(lines), kind.pageTemplate, code);
}

// Copies the template up to the marker, adapting styles and header on the way, and then marks the
// report as open. Returns false when the first write to disk fails.
bool ReportOutput::copyTemplate(const QStringList& lines, const QString& templateName, int code) {
    // These two styles depend on the template, so values from the previous report must not remain.
    styles.optionalCharStyle.clear();
    styles.optionalParStyle.clear();
    const QString ownName = RtfDataText(QFileInfo(outputFileName_).fileName());
    const bool withHeader = options_.checked(opt::mKopfZeil);
    QString before;
    for (QString line : lines) {
        // Leaving out the first letter matches "Normal;" and "normal;". The two characters behind
        // the first \fs on that line are the size in half points: "\fs24" gives 24, which is 12
        // point. The report styles are rebuilt from it.
        const qsizetype fs = line.indexOf(QStringLiteral("\\fs"));
        if (line.contains(QStringLiteral("ormal;")) && fs >= 0) {
            const int n = StrToIntOrZero(line.mid(fs + 3, 2));
            if (n > 0) {
                styles.SetFontSizes(n);
                styles.RebuildParagraphStyles();
            }
        }
        // The style is used just when the template mentions it, so the report does not refer to a
        // style that its style sheet lacks.
        if (line.contains(QStringLiteral("\\cs22")))
            styles.optionalCharStyle = QStringLiteral("\\cs22");
        if (line.contains(QStringLiteral("\\s23")))
            styles.optionalParStyle = QStringLiteral("\\s23");
        if (line.contains(QStringLiteral("\\revtim")))
            SetRtfDateTime(QStringLiteral("\\revtim"), line);
        // The names of the template's author and last editor do not go into the report.
        deleteGroup(line, QStringLiteral("{\\author"));
        deleteGroup(line, QStringLiteral("{\\operator"));
        if (withHeader && line.contains(QStringLiteral("{\\header"))) {
            const QString header = QStringLiteral("{\\f5") + styles.sizeBody + QStringLiteral(" ") +
                                   RtfDataText(options_.text(opt::Kopfzeil)) + QStringLiteral("}");
            qsizetype at;
            // The header text goes before the first \par when there is no tab. With a tab, \header
            // and \headerr take it before the tab: "{\header A\tab 5\par }" gets it behind A.
            // Other kinds, such as \headerl, take it before \par, so behind the tab.
            if (!line.contains(QStringLiteral("\\tab"))) {
                at = line.indexOf(QStringLiteral("\\par "));
            } else if (line.contains(QStringLiteral("{\\header ")) || line.contains(QStringLiteral("{\\headerr"))) {
                at = line.indexOf(QStringLiteral("\\tab "));
            } else {
                at = line.indexOf(QStringLiteral("\\par "));
            }
            // If the expected place is missing, the text is added at the end of the line.
            if (at < 0)
                line += header;
            else
                line.insert(at, header);
        }
        // Where the template names itself, or the placeholder name, the report's file name is put
        // in.
        replaceNoCase(line, QStringLiteral("unbenannt.rtf"), ownName);
        replaceNoCase(line, templateName + QStringLiteral(".rtf"), ownName);
        const qsizetype marker = line.indexOf(QStringLiteral("xxx"));
        if (marker < 0) {
            writeLine(line);
            continue;
        }
        // This part is written without a line end, so the report text begins exactly where the
        // marker stood. What follows the marker in the template is not copied.
        before = line.left(marker);
        break;
    }
    write(before);
    // Flushed at once, so a full disk or lost drive shows before the report is announced as open;
    // failWrite has then already reset the state.
    flushBuffer();
    if (writeFailed_)
        return false;
    openKind_ = code;
    keptKind_ = code;
    if (openStateChanged)
        openStateChanged(true);
    return true;
}

void ReportOutput::OpenTextOutputFile(const QString& title, int code) {
    // Unlike OpenReportFile, busy tables leave an already open report as it is.
    if (tablesIdle && !tablesIdle())
        return;
    if (isOpen())
        CloseReportFile(true);
    const QString stem = TitleToFileStem(title);
    openKind_ = 0;
    PlaceChapterWritten = false;
    if (!chooseAndCreate(stem, QStringLiteral("_TL"), QStringLiteral(".txt"), 0,
                         QStringLiteral("Auswertedatei_TL speichern"), true))
        return;
    // The flag marks a text list as open even if its code is 0, and tells CloseReportFile to leave
    // out appendices and braces.
    textOpen_ = true;
    openKind_ = code;
    keptKind_ = code;
    if (openStateChanged)
        openStateChanged(true);
}

// ------------------------------------------------------------------ closing

bool ReportOutput::IsChapteredReport() const {
    // Reads the code of the open report, so it must be called before closing sets openKind_ to 0.
    const int c = openKind_;
    // The exceptions come first, because 51, 52 and 71 would pass the range test below.
    if (c == 51 || c == 52 || c == 71)
        return false;
    if (c == 4 || c == 12 || c == 17 || c == 38)
        return true;
    // The tens cover 30 to 89, 120 to 139 and 340 to 349. So 44 and 341 have chapters, while 364
    // gives 36 and falls through.
    const int tens = c / 10;
    if ((tens >= 3 && tens <= 8) || tens == 12 || tens == 13 || tens == 34)
        return true;
    if (c / 100 == 2)
        return true;
    return options_.checked(opt::mOBeschr) && options_.checked(opt::mEDatei) && (c == 401 || c == 403);
}

const QString& ReportOutput::IncompleteNotice() {
    static const QString notice = QStringLiteral("Die Ausgabe wurde abgebrochen und ist unvollständig.");
    return notice;
}

void ReportOutput::CloseReportFile(bool show) {
    // The code is needed after openKind_ has been set to 0, for the display and for the appendices
    // in files of their own.
    const int saved = openKind_;
    AppendixStarted = false;
    if (openKind_ <= 0 && !textOpen_) {
        FamilyBookAbbreviations = false;
        return;
    }
    // A text list is just committed: RTF registers and braces have no place in it.
    if (textOpen_) {
        closeFile();
        textOpen_ = false;
        openKind_ = 0;
        FamilyBookAbbreviations = false;
        if (openStateChanged)
            openStateChanged(false);
        return;
    }
    // Closed while an exception unwinds the run that wrote it (the run's own clean-up
    // closes the file): what stands in it is not the whole list.
    if (std::uncaught_exceptions() > 0)
        writeLine(QStringLiteral("\\par \\pard \\qc\\widctlpar {\\b ") + IncompleteNotice() +
                  QStringLiteral("}\\par "));
    const auto on = [this](const QString& id) { return options_.checked(id); };
    if (statusText)
        statusText(QStringLiteral("Anhänge werden erstellt"));

    // Codes 4, 40 to 89 without 44, and 220 to 229 can have name lists: 45 and 225 qualify, 44 and
    // 230 do not.
    const bool nameLists = on(opt::mNBList) &&
                           (saved == 4 || (((saved >= 40 && saved <= 89) || (saved >= 220 && saved <= 229)) && saved != 44));
    // The maps of the places where the persons occur read the persons from the index too.
    const bool personMaps = on(opt::mVorkP) && (on(opt::mKarte) || on(opt::mGoogleM));
    // Descriptions of the names and terms the listed persons use.
    bool descriptionsWanted = false;
    for (const QString& id : {opt::mFNBeschr, opt::mVNBeschr, opt::mLPBeschr, opt::mTUBeschr, opt::mQuBeschr, opt::mAbkBeschr})
        descriptionsWanted = descriptionsWanted || on(id);
    if ((on(opt::mONList) || on(opt::mOBeschr) || descriptionsWanted || on(opt::mPersListe) || nameLists ||
         personMaps) &&
        closing.personIndex)
        closing.personIndex();
    // Read after the person index has run, so that persons counted there are seen.
    const bool hasPersons = listedPersons > 0;

    if (on(opt::mQuellInx))
        WriteRegister(true, QStringLiteral("Quellen"), 6);
    // In UsedSourcesList a set flag means that a page break comes before the next appendix.
    AppendixStarted = true;
    if ((saved == 341 || saved == 342) && on(QStringLiteral("mFBPersReg")) && closing.familyBookPersonRegister)
        closing.familyBookPersonRegister();
    if (on(opt::mPersListe) && closing.alphabeticalPersonList)
        closing.alphabeticalPersonList();
    // With separate indexes field 3 follows in the places part below; otherwise the single field 0
    // stands here.
    if (on(opt::mSepInx)) {
        WriteIndexField(true, 1);
        WriteIndexField(true, 2);
        WriteIndexField(true, 4);
    } else {
        WriteIndexField(true, 0);
    }
    // The order of the rows is the order in the report. The number is the one WriteRegister takes,
    // so rows can be moved without changing it.
    const struct {
        const QString* option;
        const char* title;
        int number;
    } regs[] = {{&opt::mPersInx, "Personen", 0},          {&opt::mBerufeInx, "Berufe-/Lebensphasen", 2},
                {&opt::mHerkInx, "Herkunft", 11},         {&opt::mPatInx, "Paten", 7},
                {&opt::mTrzInx, "Trauzeugen", 8},         {&opt::mVbPInx, "Verbundene Personen", 12},
                {&opt::mPSigInx, "Signatur", 3},          {&opt::mVSigInx, "VSig", 4},
                {&opt::mStatInx, "Status", 5},            {&opt::mSortFdInx, "Sortierfeld", 10}};
    for (const auto& r : regs)
        if (on(*r.option))
            WriteRegister(true, QString::fromUtf8(r.title), r.number);
    if (on(opt::mVorspann) && on(opt::mGenReg))
        WriteRegister(true, QStringLiteral("Generationen"), 13);
    AppendixStarted = false;

    const QString* eventPlaces[] = {&opt::mOrtInx1, &opt::mOrtInx2, &opt::mOrtInx3,
                                    &opt::mOrtInx4, &opt::mOrtInx5, &opt::mOrtInx6};
    bool placeRegisters = on(opt::mOrteInx);
    for (const QString* o : eventPlaces)
        placeRegisters = placeRegisters || on(*o);
    // The chapter needs content: a place register or index, a list that needs persons, or the name
    // lists, which count with or without persons.
    const bool placeMatter = on(opt::mOrte) || placeRegisters ||
                             (hasPersons && (on(opt::mONList) || on(opt::mOBeschr) || nameLists)) ||
                             (!hasPersons && nameLists);
    // The flag keeps the heading from appearing twice when the list has already written it. Codes
    // 36 and 37 have chapters but get no place chapter here.
    if (!PlaceChapterWritten && placeMatter && on(opt::mStrOrte) && IsChapteredReport() && saved != 36 && saved != 37) {
        writeLine(QStringLiteral("\r\n\\par \\page\\pard") + styles.heading1 + QStringLiteral("\\qc\\widctlpar Orte") +
                  styles.body + QStringLiteral("\\par "));
        PlaceChapterWritten = true;
    }
    if (on(opt::mSepInx))
        WriteIndexField(true, 3);
    if (on(opt::mOrteInx))
        WriteRegister(true, QStringLiteral("Orte"), 1);
    static const char* const placeTitles[] = {"Geburtsorte", "Tauforte", "Sterbeorte",
                                              "Bestattungsorte", "Heiratsorte", "Wohnorte"};
    // Titles and options share the index, and the register numbers run from 14 for the birth
    // places to 19 for the residences.
    for (int i = 0; i < 6; ++i)
        if (on(*eventPlaces[i]))
            WriteRegister(true, QString::fromLatin1(placeTitles[i]), 14 + i);

    if (hasPersons) {
        if (on(opt::mONList) && closing.placeNameList)
            closing.placeNameList();
        if (nameLists && closing.nameProfessionList)
            closing.nameProfessionList();
        // With mEDatei the descriptions are not put here but follow after the report has been
        // committed.
        if (on(opt::mOBeschr) && !on(opt::mEDatei) && closing.placeDescriptions)
            closing.placeDescriptions(false);
        if (closing.personPlaceMaps)
            closing.personPlaceMaps();
    }
    AppendixStarted = false;
    if (hasPersons && descriptionsWanted && closing.nameDescriptions) {
        if (on(opt::mStrBeschr) && IsChapteredReport())
            writeLine(QStringLiteral("\r\n\\par \\page\\pard") + styles.heading1 +
                      QStringLiteral("\\qc\\widctlpar Beschreibungen") + styles.body + QStringLiteral("\\par "));
        closing.nameDescriptions();
    }
    AppendixStarted = false;
    if (closing.backgroundTopics)
        closing.backgroundTopics();
    AppendixStarted = false;
    const bool annotationsCollected = closing.annotationsCollected && closing.annotationsCollected();
    // "vollständig" with "in eigener Datei": the full appendix follows in a file of its own.
    bool ownSourcesFile = false;
    // Collected source keys or annotations are enough for this part, even if no person was listed.
    if (hasPersons || annotationsCollected || !sourceKeys_.isEmpty()) {
        const bool annotations = options_.number(opt::QuGrp) == 3;
        // The chapter heading stands over the sources list or over the annotations.
        if (on(opt::mStrQuell) && IsChapteredReport() &&
            ((on(opt::mQList) && !sourceKeys_.isEmpty()) || (annotations && annotationsCollected)))
            writeLine(QStringLiteral("\r\n\\par \\page\\pard") + styles.heading1 +
                      QStringLiteral("\\qc\\widctlpar Quellen") + styles.body + QStringLiteral("\\par "));
        // With no keys collected the list is an empty text and just a line end is written.
        if (on(opt::mQList))
            writeLine(UsedSourcesList(on(opt::mQKuerz), options_.number(opt::QLGrp) == 0));
        // Decided while the report is still open; the file itself is written at the end, after the
        // work table has been dealt with.
        ownSourcesFile = annotations && annotationsCollected && saved != 38 && saved != 401 && on(opt::mEQDatei) &&
                         options_.number(opt::QTGrp) == 0;
        if (annotations && saved != 38 && closing.sourcesAppendix) {
            if (!on(opt::mStrQuell))
                AppendixStarted = true;
            closing.sourcesAppendix(1, on(opt::mEQDatei) && saved != 401, 0);
        }
    }
    AppendixStarted = false;
    if (hasPersons && on(opt::mStrBild) && on(opt::mBilder)) {
        writeLine(QStringLiteral("\r\n\\par \\page\\pard") + styles.heading1 + QStringLiteral("\\qc\\widctlpar Bilder") +
                  styles.body + QStringLiteral("\\par "));
        WriteTocField(2);
    }
    if (hasPersons && closing.ancestorCardList)
        closing.ancestorCardList();
    // Emptied after the sources list is written, so the next report does not repeat these keys.
    sourceKeys_.clear();

    // The document ends on a line of its own with twenty closing braces.
    write(kCrLf + kTwentyBraces);
    closeFile();
    openKind_ = 0;
    AppendixStarted = false;
    if (openStateChanged)
        openStateChanged(false);
    // closeFile reports a failure just through writeFailed_; a report that was not committed is
    // not shown.
    const bool written = !writeFailed_;
    if (statusText)
        statusText(QString());
    if (written && show && saved != 14 && on(opt::mWORD) && FileOpener)
        FileOpener(outputFileName_);
    // With "eig.Datei" the place descriptions follow in a file of their own, while the
    // list's work table still holds its persons.
    if (hasPersons && saved != 401 && on(opt::mOBeschr) && on(opt::mEDatei) && closing.placeDescriptions) {
        AppendixStarted = true;
        closing.placeDescriptions(true);
        AppendixStarted = false;
    }
    // The tables are released first, so that the file of the work table is free to be renamed or
    // deleted.
    if (closing.releaseTables)
        closing.releaseTables();
    keepOrDropWorkTable();
    if (ownSourcesFile && closing.sourcesAppendix)
        closing.sourcesAppendix(show ? 1 : 0, true, 1);
    if (closing.pictureAlbums && on(opt::mAlbBilderRTF) && !AlbumList.isEmpty())
        closing.pictureAlbums();
    // Albums not written now (albums off, or the album file could not be made) never pass
    // into the next report.
    AlbumList.clear();
    FamilyBookAbbreviations = false;
}

// Ends an appendix that has a file of its own. Going through CloseReportFile instead would write
// the registers and appendices once more into it.
void ReportOutput::CloseAppendixFile(bool show, const QString& reportFileName) {
    if (openKind_ <= 0)
        return;
    write(kCrLf + kTwentyBraces);
    closeFile();
    openKind_ = 0;
    AppendixStarted = false;
    if (openStateChanged)
        openStateChanged(false);
    if (statusText)
        statusText(QString());
    const QString written = outputFileName_;
    // The report's name is put back because keepOrDropWorkTable later names the kept table after
    // it. The appendix name is held in a local for the display.
    outputFileName_ = reportFileName;
    if (!writeFailed_ && show && options_.checked(opt::mWORD) && FileOpener)
        FileOpener(written);
}

// ------------------------------------------------------------------ list frame

void ReportOutput::ClearRegisters() {
    for (int i = 0; i <= 13; ++i)
        registers[i].clear();
}

// Resets what the previous list left behind and returns the current person number, which the
// caller hands to FinishList to go back there.
int ReportOutput::StartList(const QString& name, bool askSplit, bool) {
    styles.stemPrefix.clear();
    styles.pictureCounter = 0;
    ClearRegisters();
    styles.htmlMode = -1;
    UseMainKekuleTable = true;
    sourceKeys_.clear();
    listedPersons = 0;
    // An older guard is released before a new one is made. The new one lasts until FinishList, so
    // the appendices read under it as well.
    runRead_.reset();
    if (db_.isDatabaseOpen())
        runRead_ = std::make_unique<familydb::FamilyReadGuard>(db_);
    const int startPN = db_.state().CurrentPN;
    if (askSplit)
        AskSplitOutput(true);
    else
        volume.total = 0;
    if (statusText)
        statusText(name + QStringLiteral(" wird erstellt"));
    return startPN;
}

void ReportOutput::AskSplitOutput(bool clearVolumeList) {
    if (!options_.checked(opt::mSplit))
        return;
    if (!ui_.askYesNo(QStringLiteral("Soll die Ausgabedatei tatsächlich unterteilt werden?"), ui::QuestionKind::Warning)) {
        // The refusal is an override, so the setting itself stays; FinishSplitOutput takes it
        // back.
        options_.override(opt::mSplit, false);
        return;
    }
    volume.abortRequested = false;
    if (clearVolumeList)
        VolumeList.clear();
    volume.firstEntryPending = true;
    // A start value unlike a usual group key, so the first record does not pass as the
    // continuation of a group.
    volume.lastGroupKey = QStringLiteral("$$$$");
    const QString name = QFileInfo(outputFileName_).fileName();
    // The stem for the later volumes comes from the open report, so its file must be named before
    // the question: "Liste_ALS.rtf" gives "Liste", and volume 2 opens as "Liste_2" with the same
    // suffix.
    const qsizetype underscore = name.lastIndexOf(QLatin1Char('_'));
    volume.baseName = underscore < 0 ? QString() : name.left(underscore);
    volume.total = 0;
    volume.count = 0;
    volume.number = 1;
    // failWrite and FinishSplitOutput restore these options together with AVGrp and mSplit. An
    // option added here must be added in both places, or it stays overridden after the split.
    for (const QString& id : {opt::mUniqFil, opt::mBmk, opt::mMemoAV, opt::mPageRef})
        options_.override(id, false);
    options_.override(opt::AVGrp, 0);
    volume.active = true;
}

// To be called before a record is written. True means go on, in this file or a new volume; false
// means the list has to stop.
bool ReportOutput::NextVolumeIfDue(int tableRecords, const QString& entryLabel, const QString& groupKey,
                                   const QString& heading) {
    if (!volume.active || !options_.checked(opt::mSplit))
        return true;
    // total runs over all volumes, count over the current one, and both include the record about
    // to be written.
    ++volume.total;
    ++volume.count;
    if (volume.firstEntryPending) {
        VolumeList << IntToRoman(volume.number) + QStringLiteral(" !") + entryLabel;
        volume.firstEntryPending = false;
    }
    int splitCtr = options_.number(opt::SplitCtr);
    if (splitCtr <= 0)
        splitCtr = 2500;
    splitCtr = std::clamp(splitCtr, 100, 10000);
    // A group may overrun the limit by a fifth to stay in one volume: with 2500 records per volume
    // it is split from record 3001 on.
    const bool keepTogether = !groupKey.isEmpty() && groupKey == volume.lastGroupKey &&
                              volume.count <= static_cast<int>(std::nearbyint(1.2 * splitCtr));
    // With an unknown record count the limit itself stands in, so the test for a short rest below
    // does not hold back a new volume.
    const int remaining = tableRecords >= 0 ? tableRecords - volume.total : splitCtr;
    // A rest of up to a twentieth of the limit stays in the current volume. With a limit of 2500 a
    // new one begins at record 2501 if more than 125 records follow.
    if (volume.count > splitCtr && splitCtr / 20 < remaining && !keepTogether) {
        if (options_.checked(opt::mAbBem))
            ClosingRemark(true);
        WriteTocField(2);
        write(kCrLf + kTwentyBraces);
        closeFile();
        // The line of the finished volume gets its end label, taken from the previous record
        // because the present one opens the next volume.
        if (!VolumeList.isEmpty())
            VolumeList.last() += QStringLiteral(" !") + volume.lastEntryLabel;
        // Without this OpenReportFile would see the same code as still open and return without
        // creating a file.
        openKind_ = 0;
        if (writeFailed_)
            return false;
        if (volume.abortRequested && options_.checked(opt::mUauto) && tableRecords >= 0) {
            ui_.showMessage(2, QStringLiteral("Die Listenerstellung wird abgebrochen!"));
            // -1 marks a stopped list: FinishSplitOutput then opens no appendix file and
            // WriteVolumeList writes nothing.
            volume.number = -1;
            return false;
        }
        ++volume.number;
        OpenReportFile(volume.baseName + QStringLiteral("_") + QString::number(volume.number), keptKind_);
        if (openKind_ != keptKind_) {
            // The next volume could not be opened: the list ends here.
            volume.number = -1;
            return false;
        }
        if (statusText)
            statusText(QFileInfo(outputFileName_).fileName());
        const QString roman = IntToRoman(volume.number);
        writeLine(styles.title + QStringLiteral("\\qc\\widctlpar Band ") + roman + QStringLiteral(" der Liste") +
                  styles.body + QStringLiteral("\\par "));
        writeLine(QStringLiteral("\\par "));
        WriteTocField(1);
        writeLine(QStringLiteral("\\par \\pard ") + styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                  (heading.isEmpty() ? QStringLiteral("Liste, Fortsetzung") : RtfDataText(heading) + QStringLiteral(", Fortsetzung")) +
                  styles.body + QStringLiteral("\\par \\pard "));
        // When a group runs over the volume border, its heading is repeated so that the records
        // below it are not left without one.
        if (!groupKey.isEmpty() && groupKey == volume.lastGroupKey)
            writeLine(styles.heading3 + RtfDataText(groupKey) + QStringLiteral(" (fortgesetzt)") + styles.body);
        // The record that caused the change is the first one of the new volume.
        volume.count = 1;
        VolumeList << roman + QStringLiteral(" !") + entryLabel;
    }
    volume.lastGroupKey = groupKey;
    volume.lastEntryLabel = entryLabel;
    return true;
}

void ReportOutput::WriteVolumeList() {
    if (volume.number <= 1)
        return;
    for (const QString& line : VolumeList) {
        // A complete line has three parts: "II !A !B" becomes "Band II: A bis B". Lines without a
        // start or end label are passed over.
        const QStringList parts = line.split(QStringLiteral(" !"));
        if (parts.size() < 3 || parts[1].isEmpty() || parts[2].isEmpty())
            continue;
        writeLine(QStringLiteral("\r\n\\line Band ") + parts[0] + QStringLiteral(": {\\b ") + RtfDataText(parts[1]) +
                  QStringLiteral("} bis {\\b ") + RtfDataText(parts[2]) + QStringLiteral("}"));
    }
}

void ReportOutput::FinishSplitOutput() {
    if (!volume.active) {
        options_.restore(opt::mSplit);  // a declined split holds for this list only
        return;
    }
    volume.abortRequested = false;
    const bool ownFileAppendices = options_.checked(opt::mEDatei) || options_.checked(opt::mEQDatei) ||
                                   options_.checked(opt::mAlbBilderRTF);
    // After a stopped list the number is -1 and the last line already has its end label.
    if (!VolumeList.isEmpty() && volume.number > 0)
        VolumeList.last() += QStringLiteral(" !") + volume.lastEntryLabel;
    int splitCtr = options_.number(opt::SplitCtr);
    if (splitCtr <= 0)
        splitCtr = 2500;
    splitCtr = std::clamp(splitCtr, 100, 10000);
    const int files = qMax(volume.number, 1);
    QString message = QStringLiteral("Es wurden ") + QString::number(volume.total) + QStringLiteral(" Datensätze in ") +
                      QString::number(files) + (files == 1 ? QStringLiteral(" Datei") : QStringLiteral(" Dateien")) +
                      QStringLiteral(" ausgegeben.");
    // Appendices get a file of their own when more than three quarters of the limit were written
    // in total, with 2500 from record 1876 on. Below that they follow in the open file.
    const bool appendixFile = volume.total > splitCtr * 3 / 4 && volume.number > 0 && openKind_ > 0;
    if (appendixFile) {
        if (ownFileAppendices)
            message += QStringLiteral("\r\n\r\nEs folgen noch Anhang-Dateien.");
        else
            message += QStringLiteral("\r\n\r\nEs folgt noch eine Anhang-Datei.\r\n\r\n"
                                      "Wenn keine Anhänge gewählt sind, ist sie leer.\r\n"
                                      "Hinweis: Die 1. Seite ist häufig leer.");
    }
    if (volume.total > 0)
        ui_.showMessage(1, message);
    if (appendixFile) {
        WriteTocField(2);
        write(kCrLf + kTwentyBraces);
        closeFile();
        openKind_ = 0;
        if (!writeFailed_) {
            // Still part of the split, so the name can be formed without a dialog. The appendices
            // reach this file when the report is closed afterwards.
            OpenReportFile(volume.baseName + QStringLiteral("_Anhg"), keptKind_);
            if (openKind_ == keptKind_) {
                writeLine(styles.title + QStringLiteral("\\qc\\widctlpar Anhänge") + styles.body + QStringLiteral("\\par "));
                writeLine(QStringLiteral("\\par "));
                WriteTocField(1);
                if (volume.number > 1) {
                    writeLine(QStringLiteral("\\par \\par ") + styles.heading2 +
                              QStringLiteral("\\qc\\widctlpar {\\fs24 Band-Aufteilung}") + styles.body);
                    WriteVolumeList();
                }
            }
        }
    }
    // Restored after the appendix file is open, since its naming still depends on the overridden
    // options and on volume.active.
    for (const QString& id : {opt::mUniqFil, opt::mBmk, opt::mMemoAV, opt::mPageRef, opt::AVGrp, opt::mSplit})
        options_.restore(id);
    volume.active = false;
}

void ReportOutput::ClosingRemark(bool atVolumeEnd) {
    if (openKind_ <= 0)
        return;
    // At the end of a volume the number is the running count so far, not that of the whole list.
    const QString prefix = atVolumeEnd ? QStringLiteral("bis hierher ") : QString();
    writeLine(QStringLiteral("\\par "));
    if (listedPersons > 0)
        writeLine(QStringLiteral("\\par \\pard Die Liste enthält ") + prefix + QString::number(listedPersons) +
                  QStringLiteral(" Personen,\\par "));
    else
        writeLine(QStringLiteral("\\par \\pard "));
    const QString program = Program().ProgramTitle.isEmpty() ? QStringLiteral("Vorlind") : Program().ProgramTitle;
    // Folder names pass through RtfDataText because the backslashes of Windows paths would
    // otherwise be read as control words.
    writeLine(QStringLiteral("Erstellt mit ") + RtfDataText(program) + QStringLiteral(" ") + RtfDataText(Program().ProgramVersion) +
              QStringLiteral(" am ") + RtfDataText(TodayText()) + QStringLiteral("\\par aus Datenbank im Verzeichnis ") +
              RtfDataText(QDir::toNativeSeparators(db_.state().DatabaseDir)) +
              QStringLiteral("\\par und Nachschlagetabellen in     ") +
              RtfDataText(QDir::toNativeSeparators(db_.state().LookupDir)) + QStringLiteral(".\\par "));
}

void ReportOutput::FinishList(int startPN, bool closeFile, bool withRemark) {
    if (withRemark)
        ClosingRemark(false);
    else
        writeLine(QStringLiteral("\\par "));
    styles.stemPrefix.clear();
    // Comes before the report is closed: it may change to the appendix file, and it gives back the
    // options that CloseReportFile reads.
    FinishSplitOutput();
    volume.total = 0;
    UseMainKekuleTable = true;
    if (startPN > 0 && db_.isDatabaseOpen())
        db_.GoToPN(startPN);
    PlaceChapterWritten = false;
    // The parameter hides the method of the same name, so the closing has to go through
    // CloseReportFile here.
    if (closeFile)
        CloseReportFile(true);
    if (statusText)
        statusText(QString());
    // Released after the appendices are written, because they may still read the database.
    runRead_.reset();
    if (options_.checked(opt::MusikBox))
        ui_.beep();
}

void ReportOutput::AddSourceKeys(const QString& keys) {
    if (!options_.checked(opt::mQList))
        return;
    // Takes the keys out of free source text: "$KB12(S.4); 1850, TR/3" gives "KB12" and "TR". The
    // leading "$" and what follows a bracket or slash are cut, and pure numbers, empty rests and
    // words over 40 characters are left out. Repeated keys are kept once.
    const QStringList words = keys.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
    for (QString w : words) {
        while (w.startsWith(QLatin1Char('$')))
            w.remove(0, 1);
        const qsizetype cut = w.indexOf(QRegularExpression(QStringLiteral("[(\\[/]")));
        if (cut >= 0)
            w.truncate(cut);
        bool isNumber = false;
        w.toLongLong(&isNumber);
        if (w.isEmpty() || isNumber || w.size() > 40)
            continue;
        sourceKeys_.insert(w);
    }
}

QStringList ReportOutput::UsedSourceKeys() const {
    QStringList keys(sourceKeys_.cbegin(), sourceKeys_.cend());
    // Sorted with regard to case, unlike the printed list in UsedSourcesList.
    keys.sort();
    return keys;
}

QString ReportOutput::UsedSourcesList(bool showKey, bool full) {
    if (sourceKeys_.isEmpty())
        return QString();
    QString result;
    // A preceding appendix calls for a new page. The flag is then set for whatever follows this
    // list.
    if (AppendixStarted)
        result += QStringLiteral("\r\n\\par \\page\\pard");
    AppendixStarted = true;
    result += styles.heading2 + QStringLiteral("\\qc\\widctlpar Verwendete Quellen") + styles.body;
    QStringList keys(sourceKeys_.cbegin(), sourceKeys_.cend());
    keys.removeAll(QStringLiteral("B_DOC"));
    keys.removeAll(QStringLiteral("X_DOC"));
    keys.removeAll(QStringLiteral("V_DOC"));
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The short-title form: the key's meaning in bold over its text.
    const bool shortTitles = options_.number(opt::QTGrp) == 1 && options_.checked(opt::mKurzTit) && sourceMeaning;
    for (const QString& key : keys) {
        // The source text and the meaning go into the report as they come, so the callbacks must
        // return finished RTF. The key is plain text and is masked here.
        const QString text = sourceText ? sourceText(key, full) : QString();
        QString entry;
        if (shortTitles) {
            entry = (showKey ? RtfDataText(key) + QStringLiteral("\\tab ") : QString()) + QStringLiteral("{\\b ") +
                    sourceMeaning(key) + QStringLiteral("}\r\n\\line ") + text;
        } else if (showKey || text.isEmpty()) {
            // A key without text is printed even when keys are not wanted, so that the source does
            // not vanish from the list.
            entry = RtfDataText(key) + (text.isEmpty() ? QString() : QStringLiteral("\\tab ") + text);
        } else {
            entry = text;
        }
        // With keys or short titles the entry hangs: 1701 twips are 3 cm, the first line starts
        // that far to the left, and the tab brings the text behind a key to the indent.
        if (showKey || shortTitles)
            result += QStringLiteral("\r\n\\par \\pard \\sa60 \\li1701\\widctlpar \\fi-1701 ") + entry;
        else
            result += QStringLiteral("\r\n\\par \\par \\pard ") + entry;
    }
    return result + QStringLiteral("\\par ");
}

}  // namespace reports
