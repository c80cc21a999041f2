#include "exchange/gedcom/gedcomimport.h"

#include "places/placesmerge.h"

#include "common/dates.h"
#include "common/fileservices.h"
#include "common/safefilewriter.h"
#include "common/showmessage.h"
#include "exchange/gedcom/mediatakeover.h"
#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/sharedroutines.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/unionkinds.h"
#include "familydb/bulkservices.h"
#include "familydb/datalists.h"
#include "familydb/deathrecord.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/runtables.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/media.h"
#include "familydb/paths.h"
#include "places/placeregistry.h"
#include "places/placestring.h"
#include "platform/db/collation.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"
#include "platform/db/dberror.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace exchange::gedcom {

namespace f = familydb::fields;
namespace wf = workfields;

namespace {

// A row of the table is being edited or inserted.
bool editingRow(const db::Table* table) {
    return table->state() == db::TableState::Edit || table->state() == db::TableState::Insert;
}

// The line as the log shows it, copied into the log line's own buffer: a shared copy would
// make the reader put the next line into a new buffer, once per line of the file.
void keepLogLine(QString& logLine, const QString& line) {
    logLine.resize(line.size());
    std::copy(line.cbegin(), line.cend(), logLine.begin());
}

// The memo line of the place of a second event of one kind (a second BIRT).
const char* furtherPlaceLead(int event) {
    switch (event) {
    case kw::BIRT: return "Weiterer Geburtsort: ";
    case kw::CHR:
    case kw::BAPM: return "Weiterer Taufort: ";
    case kw::DEAT: return "Weiterer Sterbeort: ";
    default: return "Weiterer Bestattungsort: ";
    }
}

// What the submitter box shows for a file that names no submitter.
const QString kNoSubmitter = QStringLiteral("Forscher nicht angegeben");

}  // namespace

GedcomImport::GedcomImport(familydb::FamilyDatabase& database, const ImportOptions& options)
    : db_(database), options_(options), log_(ctx_, keywords_, options_) {
    familydb::EnsureUnionKinds();
    keywords_.setSpecialFieldTag(options_.specialFieldTag);
    collectPagedSources_ = !options_.nQuTab;
    // The tag list the program read at its start; a run without the main window reads it.
    tagColumns_ = ImportTagColumns(1);
}

GedcomImport::~GedcomImport() {
    batch_.reset();
    closeTables();
}

void GedcomImport::logLine(int pointer, const QString& message) {
    log_.LogImportMessage(ctx_.logLine, pointer, message);
}

void GedcomImport::setFitted(db::Table* table, const QString& field, const QString& text, bool place) {
    // The table cuts what is longer than its field; the log says so, with the whole text.
    const int size = table->fieldByName(field).size();
    if (size > 0 && text.size() > size) {
        logLine(3, fieldCutMessage(size, field, text));
        if (place) {
            table->setValue(field, FitPlaceText(text, size));
            return;
        }
    }
    table->setValue(field, text);
}

QString GedcomImport::value() const {
    // Trimmed in place and copied once (a line shorter than seven characters has no value).
    const QStringView v = QStringView(ctx_.lineText).mid(7);
    return v.isNull() ? QString() : v.trimmed().toString();
}

// ---------------------------------------------------------------- the run

bool GedcomImport::GedComImp(const QString& path) {
    // Whatever way the run ends, an exception's included, the log holds every message.
    struct FlushLog {
        ImportLog& log;
        ~FlushLog() { log.flush(); }
    } flushLog{log_};
    path_ = path;
    // A FIFO or a device would block the run or never end: refused before anything is made.
    if (!IsRegularFile(path)) {
        ShowMessageKind(QStringLiteral("Import nicht möglich:\r\n") + path + QStringLiteral("\r\nist keine gewöhnliche Datei"), 3);
        return false;
    }
    reader_ = std::make_unique<GedcomReader>(ctx_, keywords_, log_, options_);
    tagRowOfPath_.clear();  // its keys are the reader's
    reader_->setFile(path);
    reader_->setCharLineHandledOutside(true);
    log_.setImportedFile(path);
    log_.setFallbackFolder(db_.state().DatabaseDir);
    if (!reader_->startPass(true)) return false;
    if (options_.nurListe) {
        started_ = true;
        return ListOnly();
    }
    if (!ChooseImportMediaFolder()) {
        reader_->close();
        ShowMessageKind(QStringLiteral("Die Medien können nicht importiert werden.\r\n\r\nDer Import wird abgebrochen."), 3);
        return false;
    }
    started_ = true;
    territories_.LoadTerritoryLists();
    // LATI and LONG below a PLAC line: the coordinates of that place's entry, unless it has some.
    reader_->eventCoordinate = [this](int keyword, const QString& value) {
        if (lastPlaceIdent_.isEmpty() || !places_) return;
        // A place's coordinates are written once; files repeat them with every mention.
        const int bit = keyword == kw::LATI ? 1 : 2;
        int& known = coordinatesKnown_[lastPlaceIdent_];
        if (known & bit) return;
        const QString degrees = GedcomReader::CoordinateFromGedcom(keyword, value);
        if (degrees.isEmpty()) return;  // an unreadable value leaves the place to a later one
        known |= bit;
        if (!places_->findKey({lastPlaceIdent_})) return;
        const QString& field = keyword == kw::LATI ? wf::gBreite : wf::gLaenge;
        if (!places_->value(field).toString().trimmed().isEmpty()) return;
        places_->edit();
        places_->setValue(field, degrees);
        places_->post();
    };
    struct FreeLists {
        TerritoryLists& lists;
        ~FreeLists() { lists.FreeTerritoryLists(); }
    } freeLists{territories_};

    familydb::BusyGuard busy(db_);
    familydb::FrozenDisplaysGuard frozen(db_);
    openTables();
    {
        db::Table* e = db_.ETab;
        e->cancelRange();
        e->setIndexName(QString());
        firstNewEN_ = e->isEmpty() ? 1 : (e->last(), e->value(f::EN).toInt() + 1);
    }
    db_.ATab->cancelRange();
    db_.ATab->setIndexName(QString());
    if (db::Table* vb = db_.VbTab) {
        vb->cancelRange();
        connectionsBefore_ = vb->recordCount();
    }
    for (db::Table* t : {db_.ATab, db_.ETab, db_.LTab}) tagFields_.insert(t->tableName(), TagTargetFields(*t));
    // Every table the run writes is made durable once, at the end, not at each commit.
    db::DeferredSync durableAtEnd(runTables());
    commitBatch(true);
    try {
        QElapsedTimer clock;
        clock.start();
        GedcomImportPass1();
        reader_->close();
        timings_.pass1 = clock.restart();
        // The pause for the tags the import does not know; its time is not the import's.
        if (!ctx_.abortFlag && !askTagAssignment()) ctx_.abortFlag = true;
        clock.restart();
        if (!ctx_.abortFlag) {
            if (!reader_->startPass(false)) ctx_.abortFlag = true;
            else GedcomImportPass2();
            reader_->close();
        }
        timings_.pass2 = clock.restart();
        FinishGedcomImport();
        // The copies are made once the tables are written, so an aborted run leaves no file.
        if (!ctx_.abortFlag) takeOverMedia();
        // The work tables go before, the tables that stay after the run's writes are durable.
        dropWorkTables();
        durableAtEnd.finish();
        timings_.finish = clock.elapsed();
    } catch (...) {
        // A row left in edit would be posted by the next move on its table.
        for (db::Table* t : {db_.ATab, db_.ETab, db_.LTab, db_.MedTab, db_.VbTab})
            if (t && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert)) t->cancel();
        personOpen_ = unionOpen_ = false;
        batch_.reset();  // rolls the whole run back
        rollBackImport();
        // The list of parents' marriages names marriages that are gone again.
        if (!parentMarriageFile_.isEmpty()) QFile::remove(parentMarriageFile_);
        parentMarriagesCreated_ = 0;
        parentMarriageFile_.clear();
        closeTables();
        throw;
    }
    closeTables();
    writeLogClosing();
    // "Header anzeigen": the header lines of the file beside the database.
    if (!reader_->headerList().isEmpty())
        writeRunList(QStringLiteral("GCHeaderListe_") + QFileInfo(path_).fileName() + QStringLiteral(".txt"),
                     reader_->headerList());
    return !ctx_.abortFlag;
}

bool GedcomImport::ListOnly() {
    ctx_.firstPass = true;
    ctx_.endFlag = false;
    exchangeProgress().InitPBar(2000, QStringLiteral("GEDCOM: Auslistung der Datei"));
    int level = 0, keyword = 0;
    while (!ctx_.abortFlag && reader_->ReadGedcomLine(level, keyword)) {
        keepLogLine(ctx_.logLine, ctx_.lineText);
        pollAbort();
        const int record = ctx_.recordKind;
        switch (level) {
        case 0:
            if (keyword == kw::TRLR || keyword == kw::TRAI) ctx_.endFlag = true;
            exchangeProgress().IncPBar();
            break;
        case 1:
            if (record == kw::INDI && IgnoredIndiKeywords().contains(keyword)) reader_->MarkIgnoredKeyword(1, keyword);
            else if (record == kw::FAM && IgnoredFamKeywords().contains(keyword)) reader_->MarkIgnoredKeyword(1, keyword);
            else if (record == kw::HEAD && keyword == kw::CHAR) ApplyHeaderCharset();
            else if (record == kw::SUBM) ReadSubmitterLine();
            break;
        case 2:
            if (IgnoredLevel2Keywords().contains(keyword)) reader_->MarkIgnoredKeyword(2, keyword);
            break;
        case 3:
            if (IgnoredLevel3Keywords().contains(keyword)) reader_->MarkIgnoredKeyword(3, keyword);
            break;
        default: break;
        }
        if (ctx_.endFlag) break;
    }
    reader_->close();
    if (submitter_.isEmpty()) submitter_ = kNoSubmitter;
    listingPath_ = QFileInfo(path_).absoluteFilePath() + QStringLiteral(".txt");
    QString error;
    if (!WriteFileSafely(listingPath_, (reader_->listing().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                         &error)) {
        ShowMessageKind(QStringLiteral("Die Datei\r\n\r\n") + listingPath_ +
                            QStringLiteral("\r\n\r\nkann nicht geschrieben werden:\r\n") + error,
                        3);
        listingPath_.clear();
    }
    writeLogClosing();
    exchangeProgress().InitPBar(1000, QString());
    return !ctx_.abortFlag && !listingPath_.isEmpty();
}

bool GedcomImport::ChooseImportMediaFolder() {
    mediaFolder_.clear();
    if (!options_.mCopyMed || options_.nurListe) return true;
    QString folder = ImportMediaFolderFor(path_);
    if (!QFileInfo(folder).isDir()) {
        ui::FileChoice c;
        c.title = QStringLiteral("Medien-Verzeichnis zur GEDCOM-Datei bestimmen");
        c.folder = QFileInfo(path_).absolutePath();
        c.proposedName = QStringLiteral("A");
        c.filters = {QStringLiteral("Alle Dateien (*.*)")};
        const QString chosen = ui::interaction().chooseOpenFile(c);
        if (chosen.isEmpty()) return false;
        folder = QFileInfo(chosen).absolutePath() + u'/';
    }
    mediaFolder_ = folder;
    return true;
}

void GedcomImport::takeOverMedia() {
    if (mediaFolder_.isEmpty()) return;
    namespace so = settings::options;
    const QString base = db_.state().DatabaseDir;
    const auto folder = [&](const QString& id) {
        return familydb::media::MediaFolderOrDatabase(db_.options().text(id), base);
    };
    const MediaTakeOver::Targets targets{folder(so::WAVEdit), folder(so::AVIEdit), folder(so::DocEdit),
                                         folder(so::JPGEdit)};
    MediaTakeOver media(targets, options_.mCopyDubl, log_, [] {
        return ui::interaction().askYesNo(
            QStringLiteral("Im Medienordner gibt es schon Dateien mit gleichem Namen und anderem Inhalt.\r\n\r\n"
                           "Sollen sie durch die Dateien der GEDCOM-Datei ersetzt werden?"),
            ui::QuestionKind::Warning);
    });
    exchangeProgress().InitPBar(250, QStringLiteral("Medien werden importiert"));
    media.TakeOverMediaFolder(mediaFolder_);
    exchangeProgress().InitPBar(250, QString());
    mediaCopied_ = media.copied();
}

bool GedcomImport::askTagAssignment() {
    tagRows_.clear();
    tagRowOfPath_.clear();
    QStringList paths = reader_->underscoreTagPaths();
    if (paths.isEmpty()) return true;
    paths.sort();
    for (const QString& p : paths) tagRows_.append(TagAssignment{p, QString(), QString()});
    if (!tagReceiver_) return true;
    ShowMessageKind(QStringLiteral("Datei enthält unbekannte Unterstrich-Felder.\r\n\r\nIm folgenden Fenster können "
                                   "Sie evtl. geeignete Speicherorte zuordnen\r\noder die entsprechenden Informationen "
                                   "der Import-Datei ignorieren.\r\nAuf jeden Fall dort die [Weiter]-Taste betätigen"),
                    1);
    QList<TagAssignment> answer = tagRows_;
    const bool go = tagReceiver_(answer);
    // Only the paths offered, and only targets that fit them.
    for (TagAssignment& row : tagRows_) {
        const int at = FindTagRow(answer, row.path);
        if (at < 0) continue;
        const TagAssignment& a = answer[at];
        if (a.assigned() && TagTableFitsPath(a.table, row.path) && tagFields_.value(a.table).contains(a.field)) {
            row.table = a.table;
            row.field = a.field;
        }
    }
    return go;
}

// The closing part of the message log: the ignored keywords and the tags' treatment.
void GedcomImport::writeLogClosing() {
    const QStringList ignored = reader_ ? reader_->ignoredKeywords() : QStringList();
    const QStringList tags = TagAssignmentLogLines(tagRows_);
    QStringList kept;
    for (auto it = keptInNotes_.cbegin(); it != keptInNotes_.cend(); ++it)
        kept << QStringLiteral("%1: %2-mal").arg(it.key()).arg(it.value());
    log_.WriteClosing(ignored, tags, kept);
    logWritten_ = !log_.isOff() && (log_.count() > 0 || !ignored.isEmpty() || !tags.isEmpty() || !kept.isEmpty());
}

void GedcomImport::openTables() {
    // Named before they exist: a run killed in the middle leaves them to the next opening.
    familydb::BeginRunTables(db_.state().DatabaseDir,
                             {worktables::Notes, worktables::Sources, worktables::PlaceTableName(path_)});
    notes_ = CreateNotesWorkTable(db_);
    sources_ = CreateSourcesWorkTable(db_);
    places_ = CreatePlaceWorkTable(db_, path_);
    familyRows_.clear();
    if (!QFileInfo(db_.state().LookupDir + familydb::tables::Quellen).isFile()) db_.PrepareLookupTables();
    quellen_ = OpenLookupForImport(db_, familydb::tables::Quellen);
    sourceKeys_ = std::make_unique<SourceKeyStore>(*quellen_);
    // "Ortsbez. direkt abspeichern": every place written goes into the places table at once;
    // "Orte übernehmen": the place work table goes into it at the end.
    if (options_.OrtTabGroup != PlaceMode::None &&
        QFileInfo(db_.state().LookupDir + familydb::tables::Orte).isFile()) {
        orte_ = OpenLookupForImport(db_, familydb::tables::Orte);
        registry_ = std::make_unique<places::PlaceRegistry>(*orte_, nullptr, [] { return true; });
        registered_.clear();
        registeredCodes_.clear();
        registry_->BeginNewPlaceCount(QString());
        registry_->onCut = [this](const QString& field, const QString& text, int width) {
            logLine(3, fieldCutMessage(width, familydb::tables::Orte + u' ' + field, text));
        };
    }
}

void GedcomImport::dropWorkTables() {
    familyRows_.clear();
    DropNotesWorkTable(notes_);
    DropSourcesWorkTable(sources_);
}

void GedcomImport::closeTables() {
    const bool opened = notes_ || sources_ || places_;
    dropWorkTables();
    if (places_) {
        const bool empty = places_->isActive() && places_->isEmpty();
        if (empty) {
            db::dropRunTable(places_);
        } else {
            placeTablePath_ = places_->filePath();
            places_.reset();
        }
    }
    // The count outlives the store: the summary is written after the tables are closed.
    if (sourceKeys_) sourceKeysStored_ = sourceKeys_->stored();
    sourceKeys_.reset();
    quellen_.reset();
    registry_.reset();
    orte_.reset();
    if (opened) familydb::EndRunTables(db_.state().DatabaseDir);
}

void GedcomImport::commitBatch(bool startNext) {
    // One transaction for the whole run: only the end of the import commits it, so that a
    // cancel in the second pass or an error anywhere takes back the sources, places and
    // connections as well as the persons and unions.
    if (startNext && batch_) {
        recordsInBatch_ = 0;
        return;
    }
    if (batch_) batch_->commit();
    batch_.reset();
    recordsInBatch_ = 0;
    if (!startNext) return;
    batch_ = std::make_unique<db::TransactionGuard>(runTables());
}

QList<db::Table*> GedcomImport::runTables() const {
    QList<db::Table*> tables{db_.ATab, db_.ETab, db_.LTab, db_.MedTab, db_.VbTab, notes_.get(),
                             sources_.get(), places_.get(), quellen_.get(), orte_.get()};
    tables.removeAll(nullptr);
    return tables;
}

// An aborted import: the rollback of the run's transaction took every row it wrote out
// again; the database's highest person number goes back to where it stood.
void GedcomImport::rollBackImport() {
    if (shift_ >= 0 && db_.ATab) db_.setLastPN(shift_);
    // The source documents the run wrote cite nothing now.
    if (rtfDocs_) rtfDocs_->discard();
}

// The cancel question of the window, every few lines; a poll that lets the window handle its
// events could lead back here, so it is never entered twice.
void GedcomImport::pollAbort() {
    if (!abortPoll_ || polling_ || ++linesSincePoll_ < pollEvery_) return;
    linesSincePoll_ = 0;
    polling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_};
    if (abortPoll_()) ctx_.abortFlag = true;
}

bool GedcomImport::GedcomImportPass1() {
    ctx_.firstPass = true;
    ctx_.endFlag = false;
    int level = 0, keyword = 0;
    while (!ctx_.abortFlag && reader_->ReadGedcomLine(level, keyword)) {
        keepLogLine(ctx_.logLine, ctx_.lineText);
        pollAbort();
        if (ctx_.abortFlag) break;
        if (keyword == kw::AGE) continue;
        try {
            dispatch(level);
        } catch (const std::exception& e) {
            log_.LogImportMessage(ctx_.logLine, 100, QStringLiteral("allg. Fehler 1. Durchlauf: ") + QString::fromUtf8(e.what()));
        }
        if (ctx_.endFlag) break;
    }
    closeRecordPass1();
    if (family_.open) startFamilyPass1();  // closes the last family
    family_.open = false;
    commitBatch(true);
    if (submitter_.isEmpty()) submitter_ = kNoSubmitter;
    return !ctx_.abortFlag;
}

bool GedcomImport::GedcomImportPass2() {
    ctx_.firstPass = false;
    ctx_.endFlag = false;
    log_.startSecondPass();
    if (options_.FamGrp == FamilyMode::OwnUnionRows) {
        // The partners' cross-references of pass 1 become person numbers. The log names the
        // partners no person answers family by family in the order of their cross-references.
        struct Undefined {
            QString ident, line;
        };
        QList<Undefined> undefined;
        for (auto it = familyRows_.begin(); it != familyRows_.end(); ++it) {
            FamilyRow& row = it.value();
            const QString& ident = it.key();
            const int pnm = row.pnm > 0 ? row.pnm : partnerForXref(row.husb, true);
            const int pnf = partnerForXref(row.wife, false);
            // A partner pointer that names no person of the file leaves the place empty.
            if (pnm == 0 && !row.husb.isEmpty())
                undefined.append({ident, QStringLiteral("0 @") + ident + QStringLiteral("@ FAM / 1 HUSB @") + row.husb + u'@'});
            if (pnf == 0 && !row.wife.isEmpty())
                undefined.append({ident, QStringLiteral("0 @") + ident + QStringLiteral("@ FAM / 1 WIFE @") + row.wife + u'@'});
            row.pnm = pnm;
            row.pnf = pnf;
            workTablePartners_.insert(ident, ParentPair{pnm, pnf});
        }
        std::stable_sort(undefined.begin(), undefined.end(),
                         [](const Undefined& a, const Undefined& b) { return db::compareGerman(a.ident, b.ident) < 0; });
        for (const Undefined& u : std::as_const(undefined))
            log_.LogImportMessage(u.line, 8, QStringLiteral("Person nicht definiert"));
    }
    foreseeParents();
    if (!StartSourceStore()) {
        ctx_.abortFlag = true;
        return false;
    }
    TakeOverSourceRecords();
    commitBatch(true);
    int level = 0, keyword = 0;
    while (!ctx_.abortFlag && reader_->ReadGedcomLine(level, keyword)) {
        keepLogLine(ctx_.logLine, ctx_.lineText);
        pollAbort();
        if (ctx_.abortFlag) break;
        try {
            if (HandleAgeLine()) continue;
            dispatch(level);
        } catch (const std::exception& e) {
            log_.LogImportMessage(ctx_.logLine, 100, QStringLiteral("allg. Fehler 2. Durchlauf: ") + QString::fromUtf8(e.what()));
        }
        if (ctx_.endFlag) break;
    }
    closePerson();
    closeUnion();
    // The rows of persons the second pass did not reach (the file ended early).
    if (!ctx_.abortFlag) writeLaterRows();
    if (!ctx_.abortFlag) correctForeseenParents();
    foreseenParents_.clear();
    // A person the second pass did not reach still gets its sex.
    for (const int pn : firstPassSex_.keys()) {
        if (ctx_.abortFlag) break;
        const FirstPassSex* sex = firstPassSex_.find(pn);
        if (sex->written || !db_.ATab->findKey({pn})) continue;
        db_.ATab->edit();
        db_.ATab->setValue(f::Geschl, QString(sex->sex));
        db_.ATab->post();
    }
    firstPassSex_.clear();
    recordPersons_.clear();
    commitBatch(true);
    return !ctx_.abortFlag;
}

void GedcomImport::FinishGedcomImport() {
    notesRead_ = notes_ ? notes_->recordCount() : 0;
    placesRead_ = places_ ? places_->recordCount() : 0;
    if (ctx_.abortFlag) {
        rowsLater_.clear();
        parentsAhead_.clear();
        foreseenParents_.clear();
        batch_.reset();
        rollBackImport();
        return;
    }
    ProcessAdoptionList();
    for (auto it = noteUses_.cbegin(); it != noteUses_.cend(); ++it)
        if (it.value() > 1)
            log_.LogImportMessage(QString(), 100,
                                  QStringLiteral("Notiz @%1@ wird von %2 Datensätzen genannt und steht in jedem als Kopie")
                                      .arg(it.key())
                                      .arg(it.value()));
    // The last source document gets its pending text and closing line.
    if (rtfDocs_) rtfDocs_->finish();
    if (db::Table* vb = db_.VbTab) {
        vb->cancelRange();
        connectionsCreated_ = vb->recordCount() - connectionsBefore_;
    }
    // Parents of imported persons who have no marriage of theirs get one, within the run's
    // transaction, so that a failure after it takes the new marriages back as well.
    if (parentMarriageCheck_ && personsCreated_ > 0 && shift_ >= 0) {
        const QString text = QStringLiteral("Elterliche Ehen werden geprüft");
        exchangeProgress().InitPBar(1000, text);
        parentMarriagesCreated_ = parentMarriageCheck_(shift_ + 1, text, parentMarriageFile_);
    }
    if (options_.OrtTabGroup == PlaceMode::TakeOver) TakeOverPlaceRecords();
    commitBatch(false);
    if (options_.FamGrp == FamilyMode::OwnUnionRows && shift_ >= 0) familydb::RenumberMarriages(db_, shift_ + 1);
    writeAdoptionList();
    db_.ATab->setIndexName(QString());
    WarnUndefinedRelationKinds();
}

QString GedcomImport::summaryText() const {
    if (ctx_.abortFlag) return QStringLiteral("GEDCOM-Import ABGEBROCHEN\r\n\r\nDaten wurden wieder gelöscht");
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("GEDCOM-Import abgeschlossen") + gap + QStringLiteral("Verschiebung um ") +
           QString::number(std::max(shift_, 0)) + gap + QString::number(personsCreated_) +
           QStringLiteral(" Personendatensätze") + gap + QString::number(ctx_.familiesCreated) +
           QStringLiteral(" Familiendatensätze") + gap + QString::number(connectionsCreated_) +
           QStringLiteral(" Verb.Personendatensätze") + gap +
           QString::number(sourcesStored()) + QStringLiteral(" Quellendatensätze") + gap + QString::number(notesRead_) +
           QStringLiteral(" Notizdatensätze") + gap + QString::number(placesRead_) + QStringLiteral(" Ortsdatensätze") +
           gap + QStringLiteral("gelesen");
}

void GedcomImport::dispatch(int level) {
    if (!ctx_.firstPass && CollectAddressStructure(level)) return;
    if (!ctx_.firstPass && level >= 1) {
        // An unknown underscore tag: its value goes where the user assigned its path, its
        // CONT and CONC lines continue it, and nothing below it reaches the other handlers.
        // A citation right below the tag still cites its source for the person or family.
        const bool citation =
            (ctx_.recordKind == kw::INDI || ctx_.recordKind == kw::FAM) &&
            ((level == unknownTagLevel_ + 1 && ctx_.lineKeyword == kw::SOUR) ||
             (citationLevel_ > unknownTagLevel_ && level > citationLevel_));
        if (unknownTagLevel_ > 0 && level > unknownTagLevel_ && !citation) {
            if (citationLevel_ > 0 && level <= citationLevel_) citationLevel_ = 0;
            if (ctx_.lineKeyword == kw::CONT || ctx_.lineKeyword == kw::CONC)
                ContinueTagAssignment(ctx_.lineKeyword, ctx_.lineText.mid(7));
            return;
        }
        if (unknownTagLevel_ > 0 && level > unknownTagLevel_) {
            // The citation's own unknown tags stay below the outer one, unread as before.
            if (ctx_.lineKeyword == kw::Unknown) return;
        } else {
            unknownTagLevel_ = 0;
        }
        if (ctx_.lineKeyword == kw::Unknown) {
            if (citationLevel_ > 0 && level <= citationLevel_) citationLevel_ = 0;
            if (level == 1) ctx_.level1Context = kw::Unknown;
            if (level == 2) ctx_.level2Context = kw::Unknown;
            unknownTagLevel_ = level;
            ApplyTagAssignment(ctx_.lineText.mid(7));
            return;
        }
    }
    if (collectPagedSources_ && ctx_.firstPass) notePagedSource(level);
    switch (level) {
    case 0:
        if (++recordsInBatch_ >= batchSize_) {
            if (ctx_.firstPass) closeRecordPass1();
            else {
                closePerson();
                closeUnion();
            }
            commitBatch(true);
        }
        HandleLevel0Line();
        break;
    case 1: HandleLevel1Line(); break;
    default: handleLevel2(level); break;
    }
}

// ---------------------------------------------------------------- level 0

void GedcomImport::HandleLevel0Line() {
    const int keyword = ctx_.lineKeyword;
    const QString xref = reader_->xref();
    citationLevel_ = 0;
    if (ctx_.firstPass) closeRecordPass1();
    else if (keyword == kw::INDI || keyword == kw::FAM || keyword == kw::TRLR || keyword == kw::TRAI) {
        closePerson();
    }
    ctx_.startRecord(keyword);
    exchangeProgress().IncPBar();
    switch (keyword) {
    case kw::INDI:
        ctx_.currentPersonXref = xref;
        if (options_.FamGrp != FamilyMode::OwnUnionRows || !ctx_.firstPass) FlushFamily();
        if (!ctx_.firstPass) closeUnion();
        ctx_.nameCount = 0;
        if (ctx_.firstPass) {
            if (family_.open) startFamilyPass1();
            family_.open = false;
            ctx_.currentPerson = AppendImportedPerson(xref, true);
            recordPersons_.append({xref, ctx_.currentPerson});
        } else {
            ctx_.currentPerson = GoToImportedPerson(xref);
            lifePhasesOfPerson_ = 0;
            specialField_.clear();
            ctx_.lifePhaseSequence = 6;
            ctx_.mediaSequence = 6;
            ctx_.firstOccupation = true;
            ctx_.famsOrdinal = 0;
            ctx_.personEvents = {};
        }
        ctx_.currentPersonSex = u'u';
        // A row not written yet holds the sex "u".
        if (ctx_.currentPerson > 0 && !rowsLater_.contains(ctx_.currentPerson)) {
            const QString sex = db_.ATab->value(f::Geschl).toString();
            ctx_.currentPersonSex = sex.isEmpty() ? u'u' : sex.at(0);
        }
        break;
    case kw::FAM:
        if (ctx_.firstPass) {
            startFamilyPass1();
            familiesAhead_.emplaceBack().ident = reader_->xref();
        } else {
            startFamilyPass2();
        }
        break;
    case kw::TRLR:
    case kw::TRAI: ctx_.endFlag = true; break;
    case kw::SUBM:
    case kw::NOTE:
    case kw::OBJE:
    case kw::_OBJE:
    case kw::REPO:
    case kw::SOUR:
    case kw::_LOC:
        if (keyword == kw::_LOC) {
            ctx_.memoTarget = u'o';
            ctx_.nameCount = 0;
        }
        if (!ctx_.firstPass) {
            if (keyword == kw::_LOC) ctx_.currentPlaceXref = xref;
            break;
        }
        record_ = TextRecord{};
        record_.kind = keyword == kw::_OBJE ? kw::OBJE : keyword;
        record_.ident = xref;
        if (keyword == kw::NOTE) {
            // The text after "NOTE" on the record's own line is its first line.
            const qsizetype at = ctx_.lineText.indexOf(QLatin1String("NOTE"));
            if (at >= 0 && ctx_.lineText.size() > at + 5) record_.memo = safeText(ctx_.lineText.mid(at + 5));
        }
        break;
    default: break;
    }
}

void GedcomImport::ApplyHeaderCharset() {
    const QString v = ctx_.lineText.mid(7).trimmed().toUpper();
    if (reader_->charsetFixed()) return;
    const Charset declared = CharsetForCharValue(v);
    if (declared == Charset::Automatic || declared == Charset::MacRoman) {
        // A Macintosh file is not read on a guess: the user converts it or chooses a set.
        log_.LogImportMessage(ctx_.lineText, 0, QStringLiteral("Zeichensatz ") + v + QStringLiteral(" nicht unterstützt, Import abgebrochen"),
                              true);
        ShowMessageKind(QStringLiteral("Zeichensatz\r\n\r\n") + v +
                            QStringLiteral("\r\n\r\nnicht bekannt.\r\n\r\nVersuchen Sie eine der vorgebbaren "
                                           "Zeichensatz-Einstellungen\r\noder verwenden Sie ein passendes "
                                           "Konversionsprogramm."),
                        2);
        ctx_.abortFlag = true;
        return;
    }
    reader_->applyCharValue(v);
}

void GedcomImport::ReadSubmitterLine() {
    const QString v = value();
    QString line;
    switch (ctx_.lineKeyword) {
    case kw::NAME:
        if (v.isEmpty()) return;
        // A submitter whose name is unknown names no researcher of the persons.
        if (researcher_.isEmpty() && v != UnknownSubmitterName) researcher_ = v;
        record_.txt2 = v;
        if (!submitter_.isEmpty()) line = QString(61, u'-') + QStringLiteral("\r\n");
        line += v;
        break;
    case kw::ADDR: ctx_.level1Context = kw::ADDR; line = v; break;
    case kw::PHON: line = QStringLiteral("Tel.: ") + v; break;
    case kw::EMAI: line = QStringLiteral("eMail: ") + QString(v).replace(QLatin1String("@@"), QLatin1String("@")); break;
    case kw::FAX: line = QStringLiteral("Fax: ") + v; break;
    default: line = v; break;
    }
    // Plain lines: the memo's joining rule would take the line of dashes for a hyphenation.
    if (line.trimmed().isEmpty()) return;
    if (!submitter_.isEmpty()) submitter_ += QStringLiteral("\r\n");
    submitter_ += line;
}

// The text record read in pass 1 goes into its work table.
void GedcomImport::closeRecordPass1() {
    if (!pendingFams_.isEmpty()) flushPendingFams();
    const TextRecord r = record_;
    record_ = TextRecord{};
    if (r.kind == 0) return;
    auto insert = [&](db::Table* t, const std::function<void()>& fill) {
        if (t->findKey({r.ident})) {
            log_.LogImportMessage(r.ident, 100, QStringLiteral("Doppelte Kennung @") + r.ident + QStringLiteral("@, Datensatz übergangen"));
            return;
        }
        t->append();
        t->setValue(wf::Ident, r.ident);
        fill();
        t->post();
    };
    switch (r.kind) {
    case kw::SOUR:
        insert(sources_.get(), [&] {
            sources_->setValue(wf::Title, r.title);
            sources_->setValue(wf::Descr, r.descr);
            sources_->setValue(wf::Text, r.text);
        });
        break;
    case kw::_LOC:
        if (r.ort.isEmpty()) break;
        insert(places_.get(), [&] {
            places_->setValue(wf::Ort, r.ort);
            places_->setValue(wf::Zusatz, r.zusatz);
            places_->setValue(wf::Tz, r.tz);
            places_->setValue(wf::PLZ, r.plz);
            places_->setValue(wf::Nat, r.nat);
            places_->setValue(wf::Terr, r.terr);
            places_->setValue(wf::FokoId, r.fokoId);
            places_->setValue(wf::gLaenge, r.laenge);
            places_->setValue(wf::gBreite, r.breite);
            places_->setValue(wf::Memo, r.memo);
        });
        ctx_.placeTableFilled = true;
        break;
    default:
        insert(notes_.get(), [&] {
            notes_->setValue(wf::TXT1, r.txt1);
            notes_->setValue(wf::TXT2, r.txt2);
            notes_->setValue(wf::Memo, r.memo);
        });
        break;
    }
}

// ---------------------------------------------------------------- persons

int GedcomImport::AppendImportedPerson(const QString& xref, bool rowLater) {
    db::Table* a = db_.ATab;
    // One time and one day of entry for the whole import: its persons were all made by it
    // (and reading the clock and the time zone per person costs more than the rest of the row).
    if (!importTime_.isValid()) {
        importTime_ = QDateTime::currentDateTime();
        importDay_ = TodayText();
    }
    int pn = 0;
    if (rowLater) {
        pn = db_.LastPN() + 1;
        db_.setLastPN(pn);
        rowsLater_.insert(pn, LaterRow{xref, researcher_});
    } else {
        pn = AppendImportPersonRow(db_, options_.SignBox ? std::optional<QString>(xref) : std::nullopt, researcher_,
                                   importTime_, importDay_);
    }
    ++personsCreated_;
    if (shift_ < 0) shift_ = pn - 1;
    const QString& key = xref;  // told apart whole: long keys of other programs share their first characters
    if (pnOfXref_.contains(key)) {
        // A second record under the same cross-reference: the file is faulty. The record
        // still becomes a person of its own (with its own data in pass 2), and the log says so.
        QList<int>& list = duplicates_[xref];
        if (list.isEmpty()) list << pnOfXref_.value(key);
        list << pn;
        log_.LogImportMessage(ctx_.logLine, 8,
                              QStringLiteral("Kennung @") + xref + QStringLiteral("@ doppelt; eigene Person PN=") +
                                  QString::number(pn) + QStringLiteral(" angelegt"));
    } else {
        pnOfXref_.insert(key, pn);
    }
    // The post left the cursor on the new row.
    if (!rowLater && a->value(f::PN).toInt() != pn) a->findKey({pn});
    return pn;
}

bool GedcomImport::startLaterRow(int pn) {
    const LaterRow* later = rowsLater_.find(pn);
    if (!later) return false;
    StartImportPersonRow(db_, pn, options_.SignBox ? std::optional<QString>(later->xref) : std::nullopt,
                         later->researcher, importTime_, importDay_);
    startedRowPn_ = pn;
    startedRow_ = *later;
    rowsLater_.remove(pn);
    return true;
}

void GedcomImport::writeLaterRow(int pn) {
    if (!startLaterRow(pn)) return;
    try {
        db_.ATab->post();
    } catch (...) {
        db_.ATab->cancel();
        throw;
    }
}

void GedcomImport::writeLaterRows() {
    // In the order of their numbers, as the first pass would have written them.
    for (const int pn : rowsLater_.keys()) writeLaterRow(pn);
}

bool GedcomImport::personEditing() const { return editingRow(db_.ATab); }

void GedcomImport::foreseeParents() {
    foreseenParents_.clear();
    parentsAhead_.clear();
    const bool ownRows = options_.FamGrp == FamilyMode::OwnUnionRows;
    for (const FamilyAhead& family : familiesAhead_) {
        // The partners the second pass gives the family's union: in the mode with own union
        // rows those of the family work table (a made-up father included).
        int husband = partnerForXref(family.husb, true), wife = partnerForXref(family.wife, false);
        if (ownRows) {
            const ParentPair partners = workTablePartners_.value(family.ident);
            husband = partners.vater;
            wife = partners.mutter;
        }
        for (const QString& child : family.children) {
            const int pn = personForXref(child);
            if (pn <= 0) continue;
            ParentPair& p = foreseenParents_[pn];
            // The rule of the family links: a first parent stays, a made-up father gives way
            // to a real one.
            const auto take = [&](int& now, int parent) {
                if (parent == 0 || parent == pn) return;
                if (now == 0 || (fictitiousFathers_.contains(now) && !fictitiousFathers_.contains(parent))) now = parent;
            };
            take(p.vater, husband);
            take(p.mutter, wife);
        }
    }
    familiesAhead_.clear();
    workTablePartners_.clear();
}

void GedcomImport::correctForeseenParents() {
    db::Table* a = db_.ATab;
    for (const int pn : parentsAhead_.keys()) {
        const ParentsAhead& p = parentsAhead_.value(pn);
        if (p.decided.vater == p.stored.vater && p.decided.mutter == p.stored.mutter) continue;
        if (!a->findKey({pn})) continue;
        a->edit();
        a->setValue(f::Vater, p.decided.vater);
        a->setValue(f::Mutter, p.decided.mutter);
        a->post();
    }
    parentsAhead_.clear();
}

int GedcomImport::personForXref(const QString& xref) {
    // The cross-references of the persons made in the first pass.
    return xref.isEmpty() ? 0 : pnOfXref_.value(xref, 0);
}

int GedcomImport::partnerForXref(const QString& xref, bool husband) {
    const int first = personForXref(xref);
    const auto dup = duplicates_.constFind(xref);
    if (first <= 0 || dup == duplicates_.constEnd()) return first;
    // A faulty file used one cross-reference for two records; the sex read in the first
    // pass tells which of them a HUSB or WIFE line means.
    const QChar wanted = husband ? u'm' : u'f';
    for (const int pn : *dup)
        if (firstPassSex_.value(pn).sex == wanted) return pn;
    return first;
}

GedcomImportContext::EventTake* GedcomImport::personEventTake(int parent) {
    if (ctx_.recordKind != kw::INDI) return nullptr;
    switch (parent) {
    case kw::BIRT: return &ctx_.personEvents[0];
    case kw::CHR:
    case kw::BAPM: return &ctx_.personEvents[1];
    case kw::DEAT: return &ctx_.personEvents[2];
    case kw::CREM:
    case kw::BURI: return &ctx_.personEvents[3];
    default: return nullptr;
    }
}

// A death or burial the record names without a date or a place ("1 DEAT Y", a death with only
// a note, an age or a cause, a burial with only an address) is kept as what it is: an event
// on an unknown date, "?" beside the empty date.
void GedcomImport::markDatelessEvents() {
    db::Table* a = db_.ATab;
    struct Event {
        int take;
        const QString& date;
        const QString& qualifier;
        const QString& place;
    };
    for (const Event& e : {Event{2, f::SterDat, f::SD, f::SterOrt}, Event{3, f::BestDat, f::BD, f::BestOrt}}) {
        if (ctx_.personEvents[std::size_t(e.take)].count == 0) continue;
        if (!IsEmptyDateText(a->value(e.date).toString()) || !a->value(e.place).toString().trimmed().isEmpty() ||
            !a->value(e.qualifier).toString().trimmed().isEmpty())
            continue;
        a->setValue(e.qualifier, familydb::UnknownDateQualifier);
    }
}

int GedcomImport::GoToImportedPerson(const QString& xref) {
    closePerson();
    int pn = 0;
    const qsizetype record = recordsMet_++;
    const auto dup = duplicates_.constFind(xref);
    if (dup != duplicates_.constEnd()) {
        const int k = occurrence_[xref]++;
        pn = dup->value(k, dup->first());
    } else if (!xref.isEmpty() && record < recordPersons_.size() && recordPersons_.at(record).xref == xref) {
        // The same record as in the first pass: its only person.
        pn = recordPersons_.at(record).pn;
    } else {
        pn = personForXref(xref);
    }
    if (pn <= 0) return 0;
    db::Table* a = db_.ATab;
    // Mostly the row is written now, once, with all the record holds; a family read before
    // the record may have written it already.
    if (!startLaterRow(pn)) {
        // The persons come in the order they were created: mostly the next row.
        if (a->value(f::PN).toInt() != pn) {
            a->next();
            if ((a->eof() || a->value(f::PN).toInt() != pn) && !a->findKey({pn})) return 0;
        }
        db_.ATab->edit();
    }
    // The sex read in the first pass.
    if (FirstPassSex* sex = firstPassSex_.find(pn)) {
        db_.ATab->setValue(f::Geschl, QString(sex->sex));
        sex->written = true;
    }
    personMemo_ = db_.ATab->value(f::Memo).toString();
    furtherNames_.clear();
    personSources_ = db_.ATab->value(f::Quellen).toString();
    personOpen_ = true;
    return pn;
}

void GedcomImport::closePerson() {
    if (!personOpen_) return;
    db::Table* a = db_.ATab;
    if (!personEditing()) {
        personOpen_ = false;
        FlushLifePhasePlace();
        return;
    }
    try {
        FlushLifePhasePlace();
        FlushPersonPlaces();
        markDatelessEvents();
        personOpen_ = false;
        if (!furtherNames_.isEmpty()) personMemo_ = DropRepeatedFurtherNames(personMemo_, furtherNames_);
        a->setValue(f::Memo, personMemo_);
        const int pn = a->value(f::PN).toInt();
        const ParentPair* foreseen = a->state() == db::TableState::Insert ? foreseenParents_.find(pn) : nullptr;
        const ParentPair none{a->value(f::Vater).toInt(), a->value(f::Mutter).toInt()};
        const bool setAhead = foreseen && (foreseen->vater != 0 || foreseen->mutter != 0) &&
                              none.vater == 0 && none.mutter == 0;
        if (setAhead) {
            a->setValue(f::Vater, foreseen->vater);
            a->setValue(f::Mutter, foreseen->mutter);
        }
        a->post();
        if (setAhead) parentsAhead_.insert(pn, ParentsAhead{none, *foreseen});
    } catch (...) {
        personOpen_ = false;
        const bool inserting = a->state() == db::TableState::Insert;
        a->cancel();
        // The complete row could not be stored: the person keeps the row of the first pass.
        if (inserting && startedRowPn_ > 0 && !rowsLater_.contains(startedRowPn_)) {
            rowsLater_.insert(startedRowPn_, startedRow_);
            writeLaterRow(startedRowPn_);
        }
        throw;
    }
}

void GedcomImport::AppendMemo(QChar target, int mode, const QString& text) {
    const QString t = safeText(text);
    switch (target.unicode()) {
    case 'p':
        if (personOpen_) AppendToText(mode, t, personMemo_);
        break;
    case 'e':
        if (unionOpen_) AppendToText(mode, t, unionMemo_);
        break;
    case 'g': {
        // The life phase being read, still in insert state.
        db::Table* l = db_.LTab;
        if (!personOpen_ || !lifePhaseRowOpen()) break;
        QString memo = l->value(f::Memo).toString();
        AppendToText(mode, t, memo);
        l->setValue(f::Memo, memo);
        break;
    }
    case 'n':
    case 'o': AppendToText(mode, t, record_.memo); break;
    default: break;
    }
}

bool GedcomImport::HandleAgeLine() {
    if (ctx_.lineKeyword != kw::AGE) return false;
    ctx_.lineKeyword = 0;
    bool tooLong = false;
    const QString age = AgeText(ctx_.lineText.mid(ctx_.lineText.indexOf(QLatin1String("AGE"))), &tooLong);
    if (tooLong) {
        logLine(3, QStringLiteral("Feld zu lang"));
        return true;
    }
    if (age.isEmpty()) return true;
    const int level = ctx_.lineLevel;
    const int parent = level == 1 ? ctx_.recordKind : level == 2 ? ctx_.level1Context : ctx_.level2Context;
    if (ctx_.recordKind == kw::INDI) {
        QString lead = QStringLiteral("Alter: ");
        switch (parent) {
        case kw::BIRT: lead = QStringLiteral("Alter bei Geburt: "); break;
        case kw::CHR:
        case kw::BAPM: lead = QStringLiteral("Alter bei Taufe: "); break;
        case kw::DEAT: lead = QStringLiteral("Alter beim Tod: "); break;
        case kw::CREM:
        case kw::BURI: lead = QStringLiteral("Alter bei Bestattung: "); break;
        default: break;
        }
        AppendMemo(u'p', 0, lead + age);
    } else if (ctx_.recordKind == kw::FAM) {
        if (parent == kw::HUSB) AppendMemo(u'e', 0, QStringLiteral("Alter des Mannes: ") + age);
        else if (parent == kw::WIFE) AppendMemo(u'e', 0, QStringLiteral("Alter der Frau: ") + age);
        else AppendMemo(u'e', 0, QStringLiteral("Alter: ") + age);
    }
    return true;
}

// ---------------------------------------------------------------- families

// Pass 1: the family read before is complete; its row goes into the family work table (in
// the mode with own union rows), with a fictitious father when it names no partner.
void GedcomImport::startFamilyPass1() {
    if (family_.open && options_.FamGrp == FamilyMode::OwnUnionRows) {
        PendingFamily fam = family_;
        int fictitious = 0;
        if (fam.husb.isEmpty() && fam.wife.isEmpty()) {
            ++ctx_.fictitiousFathers;
            const QString key = QString::number(-ctx_.fictitiousFathers);
            fictitious = AppendImportedPerson(key);
            fictitiousFathers_.insert(fictitious);
            db_.ATab->edit();
            db_.ATab->setValue(f::Geschl, QStringLiteral("m"));
            db_.ATab->setValue(f::FName, QStringLiteral("NN."));
            db_.ATab->setValue(f::VName, QStringLiteral("NN."));
            db_.ATab->post();
            fam.husb = key;
            log_.LogImportMessage(QString(), 1,
                                  QStringLiteral("Vorhergehender FAM enthält keine Eltern; fiktiven Vater PN=") +
                                      QString::number(fictitious) + QStringLiteral(" angelegt"));
        }
        const QString key = familyKey(fam.ident);
        if (familyRows_.contains(key)) {
            log_.LogImportMessage(QString(), 1, QStringLiteral("Doppelte Familienkennung @") + fam.ident + QStringLiteral("@, Familie übergangen"));
        } else {
            FamilyRow& row = familyRows_[key];
            row.husb = familyKey(fam.husb);
            row.wife = familyKey(fam.wife);
            row.enrM = fictitious ? 1 : 0;
            row.pnm = fictitious;
        }
    }
    family_ = PendingFamily{};
    if (ctx_.lineLevel == 0 && ctx_.lineKeyword == kw::FAM) {
        family_.open = true;
        family_.ident = reader_->xref();
        ctx_.currentFamilyXref = family_.ident;
        ctx_.marriageCount = 0;
    }
}

void GedcomImport::newUnionRow(int husband, int enrM, int wife, int enrF, bool newFamily) {
    // Its number is the one its insert would draw now: witnesses and the families name it
    // while the row is still being filled.
    openedUnion_ = {db_.ETab->nextAutoIncValue(), husband, enrM, wife, enrF};
    startOpenedUnionRow();
    unionEN_ = int(openedUnion_.en);
    unionMemo_ = QString();
    unionRowEvent_ = false;
    unionHusband_ = husband;
    unionWife_ = wife;
    unionOpen_ = true;
    ctx_.familyActive = true;
    if (newFamily) {
        ++ctx_.familiesCreated;
        familyRowUsed_ = false;
        familyMarked_ = false;
    }
    ctx_.currentUnionHusband = husband;
    ctx_.currentUnionWife = wife;
}

void GedcomImport::startOpenedUnionRow() {
    db::Table* e = db_.ETab;
    e->append();
    e->setValue(f::EN, openedUnion_.en);
    e->setValue(f::PNM, openedUnion_.husband);
    e->setValue(f::ENrM, openedUnion_.enrM);
    e->setValue(f::PNF, openedUnion_.wife);
    e->setValue(f::ENrF, openedUnion_.enrF);
    e->setValue(f::MarriageKind, QStringLiteral(" "));
    e->setValue(f::Datum, PadMissingDay(QString()));
    if (db_.HasSecondDates() && e->hasField(f::Datum2)) e->setValue(f::Datum2, PadMissingDay(QString()));
    // With own rows for the family events the couple record is chosen once the events are read.
    if (options_.FamGrp != FamilyMode::OwnUnionRows) e->setValue(f::V, QStringLiteral("X"));
}

void GedcomImport::closeUnion(bool familyEnds) {
    if (!unionOpen_) return;
    FlushFamily();
    FlushMarriagePlace();
    unionOpen_ = false;
    specialField_.clear();
    db::Table* e = db_.ETab;
    if (e->state() == db::TableState::Edit || e->state() == db::TableState::Insert) {
        try {
            if (familyEnds && options_.FamGrp == FamilyMode::OwnUnionRows && !familyMarked_) {
                e->setValue(f::V, QStringLiteral("X"));
                familyMarked_ = true;
            }
            // An event the file names without a date or a place ("1 MARR Y", a marriage with
            // only a note) took place all the same: "?" beside the empty date says so.
            if (unionRowEvent_ && IsEmptyDateText(e->value(f::Datum).toString()) &&
                e->value(f::Ort).toString().trimmed().isEmpty() && e->value(f::D).toString().trimmed().isEmpty() &&
                !unionMemo_.contains(UnionDatePhraseLead))
                e->setValue(f::D, familydb::UnknownDateQualifier);
            e->setValue(f::Memo, unionMemo_);
            foreseeUnionOrdinals(e);
            e->post();
        } catch (...) {
            e->cancel();
            // The complete row could not be stored: the union keeps the row it was opened with.
            if (openedUnion_.en > 0) {
                startOpenedUnionRow();
                try {
                    e->post();
                } catch (...) {
                    e->cancel();
                }
            }
            throw;
        }
    }
}

// With own rows for the family events the final treatment numbers the unions of every
// imported partner anew (RenumberMarriages: the man's side of a man, the woman's side of
// anyone else). Such a side gets now the number it gets when it is the partner's only union,
// so that the renumbering rewrites only the unions of partners with several; a side the
// renumbering leaves alone keeps the number it was opened with.
void GedcomImport::foreseeUnionOrdinals(db::Table* e) const {
    if (options_.FamGrp != FamilyMode::OwnUnionRows || shift_ < 0) return;
    const auto sexOf = [this](int pn) {
        if (fictitiousFathers_.contains(pn)) return QChar(u'm');
        const FirstPassSex* found = firstPassSex_.find(pn);
        return found ? found->sex : QChar(u'u');
    };
    const auto firstOf = [e](const QString& field) {
        const QString t = e->value(field).toString().trimmed();
        return t.isEmpty() ? QChar(u' ') : t.at(0);
    };
    const int man = e->value(f::PNM).toInt(), woman = e->value(f::PNF).toInt();
    familydb::UnionForOrdinal single;
    single.mark = firstOf(f::V);
    single.kind = firstOf(f::MarriageKind);
    if (man > shift_ && sexOf(man) == u'm') {
        single.partner = woman;
        e->setValue(f::ENrM, familydb::singleUnionOrdinal(single));
    }
    if (woman > shift_ && sexOf(woman) != u'm') {
        single.partner = man == woman ? woman : man;
        e->setValue(f::ENrF, familydb::singleUnionOrdinal(single));
    }
}

void GedcomImport::startFamilyPass2() {
    closePerson();
    closeUnion();
    ctx_.marriageCount = 0;
    ctx_.familyActive = false;
    ctx_.currentFamilyXref = reader_->xref();
    ctx_.memoTarget = u'e';
    unionHusband_ = unionWife_ = 0;
    const QString xref = ctx_.currentFamilyXref;
    switch (options_.FamGrp) {
    case FamilyMode::HusbWifeChil:
        newUnionRow(0, 0, 0, 0);
        if (const QString key = familyKey(xref); familyRows_.contains(key))
            logLine(1, QStringLiteral("Doppelte Familienkennung"));
        else
            familyRows_[key].en = unionEN_;
        break;
    case FamilyMode::FamsChil:
    case FamilyMode::OwnUnionRows: {
        const auto found = familyRows_.find(familyKey(xref));
        if (found == familyRows_.end()) {
            if (options_.FamGrp == FamilyMode::OwnUnionRows) break;
            // No partner named this family. It still becomes a union, so that its children
            // keep their family (a fictitious father, as in the other modes, when it has any).
            logLine(1, QStringLiteral("Unbenützter Familiendatensatz:"));
            newUnionRow(0, 0, 0, 0);
            familyRows_[familyKey(xref)].en = unionEN_;
            break;
        }
        newUnionRow(found->pnm, found->enrM, found->pnf, found->enrF);
        found->en = unionEN_;
        break;
    }
    }
}

// The children of a family that got no parent yet get the family's partners once the family
// is complete; a family of children without partners gets a fictitious father.
void GedcomImport::FlushFamily() {
    if (ctx_.pendingChildren.isEmpty()) return;
    const QStringList children = ctx_.pendingChildren;
    ctx_.pendingChildren.clear();
    if (!unionOpen_) return;
    if (unionHusband_ == 0 && unionWife_ == 0) {
        closePerson();
        ++ctx_.fictitiousFathers;
        const int father = AppendImportedPerson(QString::number(-ctx_.fictitiousFathers));
        fictitiousFathers_.insert(father);
        db_.ATab->edit();
        db_.ATab->setValue(f::Geschl, QStringLiteral("m"));
        db_.ATab->setValue(f::FName, QStringLiteral("NN."));
        db_.ATab->setValue(f::VName, QStringLiteral("NN."));
        db_.ATab->post();
        unionHusband_ = father;
        db_.ETab->setValue(f::PNM, father);
        db_.ETab->setValue(f::ENrM, 1);
        log_.LogImportMessage(QString(), 1,
                              QStringLiteral("Vorhergehender FAM enthält keine Eltern; fiktiven Vater PN=") +
                                  QString::number(father) + QStringLiteral(" angelegt"));
    }
    for (const QString& child : children) {
        const int pn = personForXref(child);
        if (pn > 0) writeLaterRow(pn);
        if (ParentsAhead* ahead = parentsAhead_.find(pn); pn > 0 && ahead) {
            if (unionHusband_ != 0 && unionHusband_ != pn) ahead->decided.vater = unionHusband_;
            if (unionWife_ != 0 && unionWife_ != pn) ahead->decided.mutter = unionWife_;
            continue;
        }
        if (pn <= 0 || !db_.ATab->findKey({pn})) continue;
        db_.ATab->edit();
        if (unionHusband_ != 0 && unionHusband_ != pn) db_.ATab->setValue(f::Vater, unionHusband_);
        if (unionWife_ != 0 && unionWife_ != pn) db_.ATab->setValue(f::Mutter, unionWife_);
        db_.ATab->post();
    }
}

// ---------------------------------------------------------------- places

GedcomImport::Place GedcomImport::registerPlace(const QString& placeIn, const QString& postcode) {
    if (registry_ && options_.OrtTabGroup == PlaceMode::StoreDirectly) {
        // The mark goes with the blank before it ("Fürth (?), Bayern" is Fürth, Bayern, unsure).
        QString mark;
        const QString place = placeIn.contains(u'?') ? withoutUncertaintyMark(placeIn, &mark) : placeIn;
        const QString key = placeIn + QChar(0x1f) + postcode;
        auto known = registered_.constFind(key);
        if (known == registered_.constEnd()) {
            places::RegisteredPlace r = registry_->RegisterPlaceString(place, postcode, 1);
            if (!mark.isEmpty()) r.uncertainty = mark;
            if (registered_.size() > 200000) {
                registered_.clear();
                registeredCodes_.clear();
            }
            known = registered_.insert(key, {r.cleaned, r.uncertainty});
        }
        // The codes the stored text no longer shows ("Hyannis, MA" of "Hyannis, , , MA, USA")
        // complete the place's entry: without them the text alone names another place.
        const auto codes = placeCodes_.constFind(place.trimmed());
        if (codes != placeCodes_.constEnd() && !known->text.isEmpty() && (!codes->first.isEmpty() || !codes->second.isEmpty())) {
            const QString codesKey = key + QChar(0x1f) + codes->first + QChar(0x1f) + codes->second;
            if (!registeredCodes_.contains(codesKey)) {
                registeredCodes_.insert(codesKey);
                const places::ParsedPlace p = places::ParsePlaceString(postcode + u' ' + known->text);
                registry_->AngabeSpeichern(p.Ort, p.Zusatz, p.Tz, QString(), codes->second, codes->first,
                                           registry_->runStatus());
            }
        }
        return *known;
    }
    Place p;
    p.text = withoutUncertaintyMark(placeIn, &p.mark);
    return p;
}

void GedcomImport::addPlaceNameAddition(const QString& value) {
    QString name = u' ' + value, addition, separator;
    places::SplitPlaceNameSimple(name, addition, separator);
    const bool whole = separator.isEmpty() || !name.trimmed().isEmpty();
    if (!record_.zusatz.isEmpty()) {
        record_.zusatz += (whole ? QStringLiteral("/") : QStringLiteral(" ")) + value;
    } else if (whole) {
        record_.zusatz = value;
        record_.tz = QStringLiteral("/");
    } else {
        record_.zusatz = addition.trimmed();
        record_.tz = separator.trimmed();
    }
}

QString GedcomImport::NormaliseImportPlace(const QString& valueIn) {
    // " # " in a place field parts the place from its address: a "#" of the place's own name
    // ("Haus #12") is stored as its look-alike, which the export writes back as "#".
    QString value = valueIn;
    for (qsizetype at = value.indexOf(u'#'); at >= 0; at = value.indexOf(u'#', at + 1)) {
        const bool separator = (at == 0 || value[at - 1] == u' ') && (at + 1 == value.size() || value[at + 1] == u' ');
        if (!separator) value[at] = StoredPlaceHash;
    }
    // Files repeat their places many times: each value is taken apart once.
    auto cached = decomposed_.find(value);
    if (cached == decomposed_.end()) {
        if (decomposed_.size() > 200000) decomposed_.clear();
        cached = decomposed_.insert(value, KnownPlace{DecomposePlace(value, options_.OrtTabGroup, territories_), QString()});
        // Said once per place text (the cache holds it for the run): a county named like
        // its seat is a part the user may miss.
        for (const QString& part : std::as_const(cached->parts.dropped))
            logLine(8, QStringLiteral("Ortsteil \"%1\" wiederholt den Ortsnamen und wird weggelassen: %2").arg(part, value));
    }
    const DecomposedPlace& d = cached->parts;
    if (!d.terr.isEmpty() || !d.nat.isEmpty()) {
        if (placeCodes_.size() > 200000) placeCodes_.clear();
        placeCodes_.insert(d.result.trimmed(), {d.terr, d.nat});
    }
    if (!places_ || !places_->isActive()) return d.result;
    // The place entry a value led to once stays its entry.
    if (!cached->ident.isEmpty()) {
        lastPlaceIdent_ = cached->ident;
        return d.result;
    }
    QString ort = d.ort, zusatz = d.zusatz, tz = d.tz;
    // The entry is the place the event's field keeps: a text longer than the field is cut
    // after its last whole part, and the export finds its entry by that text.
    if (const int room = db_.ATab ? db_.ATab->fieldByName(f::GebOrt).size() : 0; room > 0 && d.result.size() > room) {
        QString suffix;
        ort = FitPlaceText(d.result, room);
        zusatz.clear();
        tz.clear();
        places::SplitPlaceName(ort, zusatz, tz, suffix);
    }
    ort.remove(QLatin1String("(?)"));
    ort.remove(u'?');
    ort = ort.trimmed();
    if (ort.isEmpty()) return d.result;
    if (!registeredPlacesRead_) {
        // The place records of the file (first pass) count as registered.
        registeredPlacesRead_ = true;
        for (places_->first(); !places_->eof(); places_->next())
            registeredPlaces_.insert(places_->value(wf::Ort).toString().toCaseFolded() + QChar(0x1f) +
                                         places_->value(wf::Zusatz).toString().toCaseFolded(),
                                     places_->value(wf::Ident).toString());
    }
    const QString key = ort.left(60).toCaseFolded() + QChar(0x1f) + zusatz.left(45).toCaseFolded();
    if (const auto known = registeredPlaces_.constFind(key); known != registeredPlaces_.constEnd()) {
        lastPlaceIdent_ = *known;
        cached->ident = *known;
        return d.result;
    }
    QString ident;
    do {
        ident = QString::number(++placeIdent_).rightJustified(8, u'0');
    } while (places_->findKey({ident}));
    registeredPlaces_.insert(key, ident);
    lastPlaceIdent_ = ident;
    cached->ident = ident;
    try {
        places_->append();
        places_->setValue(wf::Ident, ident);
        places_->setValue(wf::Ort, ort);
        places_->setValue(wf::Zusatz, zusatz);
        places_->setValue(wf::Tz, tz);
        places_->setValue(wf::Terr, d.terr);
        places_->setValue(wf::Nat, d.nat);
        places_->setValue(wf::PLZ, d.plz);
        places_->post();
        ctx_.placeTableFilled = true;
    } catch (const db::DbError&) {
        places_->cancel();
    }
    return d.result;
}

void GedcomImport::TakeOverPlaceRecords() {
    if (!orte_ || !places_ || !places_->isActive()) return;
    exchangeProgress().InitPBar(std::min(1500, places_->recordCount()), QStringLiteral("Orte werden übernommen"));
    QString status = db_.options().text(settings::options::OStat);
    if (status.isEmpty() && registry_) status = registry_->runStatus();
    // Field by field: what Orte.db lacks is filled, a differing value stays and goes to the log.
    const places::PlaceMergeResult r = places::MergePlaceRecords(
        *orte_, *places_, places_->filePath(), status,
        [this](const QString& head, const QString& message) { log_.LogImportMessage(head, 0, message, true); },
        [this](const QString& memo) { return PlaceMemoText(memo); },
        [this](const QString& field, const QString& text, int width) {
            logLine(3, fieldCutMessage(width, familydb::tables::Orte + u' ' + field, text));
        });
    if (r.status == places::PlaceMergeResult::NotExtended)
        ui::interaction().showMessage(2, places::NotExtendedMessage());
    placesExamined_ = r.examined;
    placesInserted_ = r.inserted;
}

QString GedcomImport::PlaceMemoText(const QString& memo) const {
    // "@N12@", "@S3@", "@R1@", "@O4@": the note, repository or media text, or the source's
    // title and description; a pointer no record answers stays as written.
    static const QRegularExpression pointer(QStringLiteral("@([NSRO][^@\\s]*)@"));
    QString out;
    qsizetype from = 0;
    for (auto it = pointer.globalMatch(memo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += memo.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString ident = m.captured(1);
        QString text;
        if (ident.startsWith(u'S')) {
            if (sources_ && sources_->isActive() && sources_->findKey({ident}))
                text = QStringList{sources_->value(wf::Title).toString().trimmed(),
                                   sources_->value(wf::Descr).toString().trimmed()}
                           .filter(QRegularExpression(QStringLiteral("\\S")))
                           .join(QStringLiteral(", "));
        } else if (notes_ && notes_->isActive() && notes_->findKey({ident})) {
            text = notes_->value(wf::Memo).toString().trimmed();
            if (text.isEmpty()) text = notes_->value(wf::TXT2).toString().trimmed();
        }
        out += text.isEmpty() ? m.captured(0) : text;
    }
    return out + memo.mid(from);
}

QString GedcomImport::cutAddress(const QString& place, int fieldSize, const QString& lead, QString& memo) {
    const QString mark = QStringLiteral(" # ");
    const qsizetype at = place.indexOf(mark);
    if (at < 0 || (place.size() <= fieldSize && !place.startsWith(mark))) return place;
    AppendToText(0, lead + place.mid(at + mark.size()).trimmed(), memo);
    return place.left(at).trimmed();
}

void GedcomImport::FlushPersonPlaces() {
    if (ctx_.pendingPlacesPerson == 0) return;
    db::Table* a = db_.ATab;
    if (personOpen_ && ctx_.pendingPlacesPerson == ctx_.currentPerson && personEditing()) {
        struct Event {
            GedcomImportContext::PendingPlace& pending;
            const QString& field;
            const QString& mark;
            const QString& lead;
        } events[] = {{ctx_.birthPlace, f::GebOrt, f::GO, eventAddressLeads().at(0)},
                      {ctx_.baptismPlace, f::TaufOrt, f::TO, eventAddressLeads().at(1)},
                      {ctx_.deathPlace, f::SterOrt, f::SO, eventAddressLeads().at(2)},
                      {ctx_.burialPlace, f::BestOrt, f::BO, eventAddressLeads().at(3)}};
        for (Event& e : events) {
            if (e.pending.place.isEmpty()) continue;
            // The address is cut off first: only the place itself is registered.
            const int size = a->fieldByName(e.field).size();
            const Place p = registerPlace(cutAddress(e.pending.place, size, e.lead, personMemo_),
                                          e.pending.postcode);
            setFitted(a, e.field, p.text, true);
            a->setValue(e.mark, p.mark);
        }
    }
    ctx_.birthPlace = ctx_.baptismPlace = ctx_.deathPlace = ctx_.burialPlace = {};
    ctx_.pendingPlacesPerson = 0;
}

void GedcomImport::FlushMarriagePlace() {
    if (ctx_.marriagePlace.place.isEmpty()) return;
    db::Table* e = db_.ETab;
    if (unionOpen_ && (e->state() == db::TableState::Edit || e->state() == db::TableState::Insert)) {
        const Place p = registerPlace(
            cutAddress(ctx_.marriagePlace.place, e->fieldByName(f::Ort).size(), QStringLiteral("Adresse: "), unionMemo_),
            ctx_.marriagePlace.postcode);
        setFitted(e, f::Ort, p.text, true);
        e->setValue(f::O, p.mark);
    }
    ctx_.marriagePlace = {};
    ctx_.pendingMarriage = 0;
}

void GedcomImport::FlushLifePhasePlace() {
    const int folge = lifePhaseFolge_;
    lifePhaseFolge_ = 0;
    const GedcomImportContext::PendingPlace pending = ctx_.lifePhasePlace;
    const QString addition = ctx_.lifePhaseAddition;
    ctx_.lifePhasePlace = {};
    ctx_.lifePhaseAddition.clear();
    const int pn = ctx_.pendingLifePhasePerson;
    ctx_.pendingLifePhasePerson = 0;
    if (folge > 0 && pn > 0 && !pending.place.isEmpty() && openLifePhase_.open && openLifePhase_.pn == pn &&
        openLifePhase_.folge == folge && editingRow(db_.LTab)) {
        db::Table* l = db_.LTab;
        const Place p = registerPlace(pending.place, pending.postcode);
        setFitted(l, f::Ort, p.text, true);
        l->setValue(f::Zusatz, addition);
        l->setValue(f::O, p.mark);
    }
    closeLifePhaseRow();
}

bool GedcomImport::lifePhaseRowOpen() const {
    return lifePhaseFolge_ > 0 && openLifePhase_.open && openLifePhase_.pn == ctx_.currentPerson &&
           openLifePhase_.folge == lifePhaseFolge_ && editingRow(db_.LTab);
}

void GedcomImport::closeLifePhaseRow() {
    if (!openLifePhase_.open) return;
    openLifePhase_.open = false;
    db::Table* l = db_.LTab;
    if (l->state() != db::TableState::Insert) return;
    try {
        l->post();
    } catch (...) {
        l->cancel();
        throw;
    }
}

// ---------------------------------------------------------------- level 2 (what this step needs)

// Continuation lines of level-1 notes and source texts, and the file of an embedded medium;
// the other level-2 lines belong to the event handlers.
void GedcomImport::handleLevel2(int level) {
    const int keyword = ctx_.lineKeyword;
    if (!ctx_.firstPass && citationLevel_ > 0) {
        if (level <= citationLevel_) {
            citationLevel_ = 0;
        } else {
            // PAGE, DATE, TEXT and continuations of a citation, also inside its DATA. A
            // continuation continues the citation or its TEXT; one of the citation's NOTE
            // (which is not read) would join the memo's source token ("/ooS9/ion").
            const int depth = level - citationLevel_;
            if (depth >= 1 && depth < int(std::size(citationLineKeywords_))) citationLineKeywords_[depth] = keyword;
            const bool continuation = keyword == kw::CONT || keyword == kw::CONC;
            const int above = depth <= 1 ? kw::SOUR
                              : depth - 1 < int(std::size(citationLineKeywords_)) ? citationLineKeywords_[depth - 1]
                                                                                  : kw::Unknown;
            if (continuation && above != kw::SOUR && above != kw::TEXT) return;
            if (keyword == kw::PAGE || keyword == kw::DATE || keyword == kw::TEXT || continuation)
                eventSourceLine(keyword, kw::SOUR, ctx_.lineText.mid(7));
            return;
        }
    }
    if (!ctx_.firstPass && level == 3) {
        handleLevel3(keyword);
        return;
    }
    if (level != 2) return;
    const int parent = ctx_.level1Context;
    ctx_.level2Context = keyword;
    // The first pass takes only continuations, submitter address texts and place coordinates.
    if (ctx_.firstPass && keyword != kw::CONC && keyword != kw::CONT && keyword != kw::TEXT && keyword != kw::LATI &&
        keyword != kw::LONG && keyword != kw::CALN && keyword != kw::NAMC)
        return;
    const QString v = ctx_.lineText.mid(7);
    const int mode = keyword == kw::CONC ? ContinuationMode : keyword == kw::CONT ? BlankLineMode : 0;
    if (!ctx_.firstPass && parent == kw::SPFD && (keyword == kw::CONT || keyword == kw::CONC) &&
        (ctx_.recordKind == kw::INDI || ctx_.recordKind == kw::FAM)) {
        SpecialFieldContinuation(ctx_.recordKind == kw::INDI, keyword, v);
        return;
    }
    if (ctx_.firstPass) {
        if (ctx_.recordKind == kw::SUBM && parent == kw::ADDR &&
            (keyword == kw::CONT || keyword == kw::CONC || keyword == kw::TEXT)) {
            if (!v.trimmed().isEmpty()) submitter_ += QStringLiteral("\r\n") + v.trimmed();
            return;
        }
        if (ctx_.recordKind == kw::_LOC && parent == kw::MAP && (keyword == kw::LATI || keyword == kw::LONG)) {
            const QString degrees = GedcomReader::CoordinateFromGedcom(keyword, v.trimmed());
            if (degrees.isEmpty()) logLine(7, QStringLiteral("ungültiger Wert"));
            else (keyword == kw::LATI ? record_.breite : record_.laenge) = degrees;
            return;
        }
        // The addition of a place record's name ("2 NAMC ,Bayern" below "1 NAME Fürth"):
        // the place's Zusatz with its separator, as the export writes them.
        if (keyword == kw::NAMC) {
            if (ctx_.recordKind == kw::_LOC && parent == kw::NAME && ctx_.nameCount == 1 && !v.trimmed().isEmpty())
                addPlaceNameAddition(v.trimmed());
            return;
        }
        // The call number of a source at its repository.
        if (keyword == kw::CALN) {
            if (record_.kind == kw::SOUR && parent == kw::REPO && !v.trimmed().isEmpty())
                AppendToText(0, safeText(SourceCallNumberLead + v.trimmed()), record_.descr);
            return;
        }
        if (keyword != kw::CONC && keyword != kw::CONT) return;
        if (record_.kind == kw::SOUR) {
            QString* field = record_.lastField == 0 ? &record_.title : record_.lastField == 1 ? &record_.descr : &record_.text;
            AppendToText(mode, safeText(v), *field);
        } else if (record_.kind == kw::NOTE || record_.kind == kw::REPO) {
            AppendToText(mode, safeText(v), record_.memo);
        }
        return;
    }
    if ((keyword == kw::CONC || keyword == kw::CONT) && parent == kw::NOTE &&
        (ctx_.recordKind == kw::INDI || ctx_.recordKind == kw::FAM)) {
        AppendMemo(ctx_.recordKind == kw::INDI ? u'p' : u'e', mode, v);
        return;
    }
    if (personLinkLine(keyword, parent, v)) return;
    // A witness the family names on its own level ("1 ASSO @I7@", "2 RELA Witness").
    if (ctx_.recordKind == kw::FAM && keyword == kw::RELA && (parent == kw::ASSO || parent == kw::_ASSO)) {
        connectUnionWitness(v);
        return;
    }
    if (ctx_.recordKind == kw::FAM && (keyword == kw::ASSO || keyword == kw::_ASSO)) {
        const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
        associatedPerson_ = xref.isEmpty() ? 0 : personForXref(xref);
        return;
    }
    if ((ctx_.recordKind == kw::INDI || ctx_.recordKind == kw::FAM) && eventDetailLine(keyword, parent, v)) return;
    if (keyword == kw::PLAC) {
        GedcomImportContext::PendingPlace* target = nullptr;
        if (ctx_.recordKind == kw::INDI) {
            switch (parent) {
            case kw::BIRT: target = &ctx_.birthPlace; break;
            case kw::CHR:
            case kw::BAPM: target = &ctx_.baptismPlace; break;
            case kw::DEAT: target = &ctx_.deathPlace; break;
            case kw::BURI:
            case kw::CREM: target = &ctx_.burialPlace; break;
            default:
                if (LifePhaseKeywords().contains(parent) && lifePhaseFolge_ > 0) target = &ctx_.lifePhasePlace;
                break;
            }
            if (target && target != &ctx_.lifePhasePlace) ctx_.pendingPlacesPerson = ctx_.currentPerson;
            if (target == &ctx_.lifePhasePlace) ctx_.pendingLifePhasePerson = ctx_.currentPerson;
        } else if (ctx_.recordKind == kw::FAM && unionOpen_ &&
                   (parent == kw::MARR || parent == kw::ORDI || ownEventRow(parent))) {
            target = &ctx_.marriagePlace;
        }
        GedcomImportContext::EventTake* take = ctx_.recordKind == kw::INDI ? personEventTake(parent) : nullptr;
        if (target && take) {
            QString plain = v.trimmed();
            while (plain.endsWith(u',')) plain.chop(1);
            plain = plain.trimmed();
            if (take->placeFrom != 0 && take->placeFrom != take->count) {
                // The place of a second event of the kind: the one read first stays, this one
                // goes to the memo unless it repeats it.
                if (!plain.isEmpty() &&
                    NormaliseImportPlace(plain) != target->place.section(QStringLiteral(" # "), 0, 0).trimmed()) {
                    AppendMemo(u'p', 0, QString::fromUtf8(furtherPlaceLead(parent)) + plain);
                    take->furtherPlaceLine = take->count;
                }
                return;
            }
            if (!plain.isEmpty()) take->placeFrom = take->count;
        }
        if (target) {
            // Leading blanks stay: " # street" is an address without a place. An address
            // read before the place stays behind it.
            QString place = v;
            while (place.endsWith(u' ') || place.endsWith(u',')) place.chop(1);
            if (!place.trimmed().isEmpty()) {
                qsizetype lead = 0;
                while (lead < place.size() && place[lead] == u' ') ++lead;
                place = place.left(lead) + NormaliseImportPlace(place.mid(lead));
            }
            const QString address = target->place.startsWith(QLatin1String(" # ")) ? target->place : QString();
            target->place = place + address;
        }
        return;
    }
    // A family's picture: the union has no media rows, its memo keeps the file as a link
    // (with its title as the caption), and the export writes it as the family's OBJE again.
    if (ctx_.recordKind == kw::FAM && (parent == kw::OBJE || parent == kw::_OBJE) && unionOpen_ &&
        (keyword == kw::FILE || keyword == kw::TITL)) {
        const QString text = keyword == kw::FILE ? mediaName(v.trimmed()) : v.trimmed();
        if (text.isEmpty()) return;
        if (keyword == kw::FILE) {
            AppendMemo(u'e', 0, QStringLiteral("~~") + text + u' ');
            keptInNote(QStringLiteral("OBJE unter FAM: Bild der Familie als Verweis in der Notiz der Verbindung"));
        } else {
            AppendMemo(u'e', 1, QStringLiteral("/°") + text + QStringLiteral("°/ "));
        }
        return;
    }
    if (ctx_.recordKind == kw::INDI && (parent == kw::OBJE || parent == kw::_OBJE) && mediaFolge_ > 0 &&
        (keyword == kw::FILE || keyword == kw::TITL)) {
        db::Table* m = db_.MedTab;
        if (!m->findKey({ctx_.currentPerson, mediaFolge_})) return;
        QString text = v.trimmed();
        if (keyword == kw::FILE) {
            text = mediaName(text);
            if (text.isEmpty()) return;
        }
        m->edit();
        m->setValue(keyword == kw::FILE ? f::Datei : f::Text, text);
        // Without a FORM line the kind is the file's extension.
        if (keyword == kw::FILE && m->value(f::Art).toString().trimmed().isEmpty())
            m->setValue(f::Art, QFileInfo(text).suffix().toUpper().left(m->fieldByName(f::Art).size()));
        m->post();
    }
}

// Level 3 of the second pass: continuations of the notes under events and names, and the
// relation of a witness named below a family event.
void GedcomImport::handleLevel3(int keyword) {
    const bool person = ctx_.recordKind == kw::INDI;
    if (!person && ctx_.recordKind != kw::FAM) return;
    const QString v = ctx_.lineText.mid(7);
    // A citation one level deeper, under an event's date or place or under a name's part:
    // it cites the source for the event's person or family as one on level 2 does.
    if (keyword == kw::SOUR) {
        eventSourceLine(kw::SOUR, ctx_.level1Context, v);
        return;
    }
    // "3 ADOP HUSB" below the FAMC of an adoption: which of the family's partners adopted.
    if (person && keyword == kw::ADO && ctx_.level1Context == kw::ADO && ctx_.level2Context == kw::FAMC &&
        !adoptionList_.isEmpty() && adoptionList_.last().startsWith(QLatin1String("ADOP "))) {
        adoptionList_.last() += QStringLiteral(" $ELT=") + v.trimmed().toUpper();
        return;
    }
    if ((keyword == kw::CONT || keyword == kw::CONC) && ctx_.level2Context == kw::NOTE) {
        const QChar target = !person ? u'e' : LifePhaseKeywords().contains(ctx_.level1Context) ? u'g' : u'p';
        AppendMemo(target, keyword == kw::CONC ? ContinuationMode : BlankLineMode, v);
        return;
    }
    if (keyword == kw::RELA && !person && (ctx_.level2Context == kw::ASSO || ctx_.level2Context == kw::_ASSO))
        connectUnionWitness(v);
}

// The relation of a person named by ASSO in a family (or below one of its events): a
// connected person of the union.
void GedcomImport::connectUnionWitness(const QString& v) {
    {
        db::Table* vb = db_.VbTab;
        if (!vb || !unionOpen_ || associatedPerson_ <= 0) return;
        const QString lower = v.trimmed().toLower();
        QString kind = lower == QLatin1String("trauzeuge") || lower == QLatin1String("zeuge") ||
                               lower.contains(QLatin1String("witness"))
                           ? QStringLiteral("TRZ")
                           : v.section(u'=', 0, 0).trimmed();
        if (kind.size() < 3 || kind.size() > 4) {
            logLine(8, QStringLiteral("Bedeutung unbekannt"));
            return;
        }
        vb->append();
        vb->setValue(f::Art, kind);
        vb->setValue(f::PN, 0);
        vb->setValue(f::PNV, associatedPerson_);
        vb->setValue(f::EN, unionEN_);
        vb->post();
    }
}

// An address below an event: its lines are collected until a line that is not deeper, then
// the address (cut before its first comma) joins the event's pending place after " # ", or
// the marriage memo for later marriages and family events, or a life phase's addition.
bool GedcomImport::CollectAddressStructure(int level) {
    if (address_.level > 0) {
        if (level > address_.level) {
            const QString v = ctx_.lineText.mid(7).trimmed();
            if (!v.isEmpty()) address_.subLineValue = true;
            switch (ctx_.lineKeyword) {
            case kw::ADR1: address_.street = v; break;
            case kw::CITY: address_.city = v; break;
            case kw::POST: address_.post = v.left(12); break;
            case kw::CONT:
                if (!v.isEmpty()) address_.address += QStringLiteral(", ") + v;
                break;
            default: break;
            }
            return true;
        }
        finishAddress();
    }
    if (ctx_.lineKeyword != kw::ADDR || level != 2 || (ctx_.recordKind != kw::INDI && ctx_.recordKind != kw::FAM))
        return false;
    address_ = AddressCollector{};
    address_.level = level;
    address_.owner = ctx_.level1Context;
    address_.address = ctx_.lineText.mid(7).trimmed();
    address_.logLine = ctx_.logLine;
    address_.lineNumber = ctx_.lineNumber;
    address_.messagePath = ctx_.messagePath;
    return true;
}

void GedcomImport::finishAddress() {
    const AddressCollector a = address_;
    address_ = AddressCollector{};
    if (a.address.isEmpty() && !a.subLineValue) {
        // Only an address without any value is a fault; the message names the ADDR line,
        // not the line that ended its sub-lines.
        const QString logLineNow = std::exchange(ctx_.logLine, a.logLine);
        const qint64 lineNumberNow = std::exchange(ctx_.lineNumber, a.lineNumber);
        const std::array<int, 3> pathNow = std::exchange(ctx_.messagePath, a.messagePath);
        logLine(8, QStringLiteral("ADDR muss einen Wert haben"));
        ctx_.logLine = logLineNow;
        ctx_.lineNumber = lineNumberNow;
        ctx_.messagePath = pathNow;
    }
    // An address given only by its sub-lines: the street line stands for it.
    const QString address = (a.address.isEmpty() ? a.street : a.address).section(u',', 0, 0).trimmed();
    if (address.isEmpty() && a.city.isEmpty()) return;
    const QString mark = QStringLiteral(" # ");
    const auto toPlace = [&](GedcomImportContext::PendingPlace& p) {
        if (address.isEmpty()) return;
        p.place += mark + address;
        if (p.postcode.isEmpty()) p.postcode = a.post;
    };
    if (ctx_.recordKind == kw::INDI) {
        if (const GedcomImportContext::EventTake* take = personEventTake(a.owner);
            take && take->placeFrom != 0 && take->placeFrom != take->count) {
            // The address of a second event of the kind stays with that event's memo line.
            if (address.isEmpty()) return;
            if (take->furtherPlaceLine == take->count) AppendMemo(u'p', 1, QStringLiteral("# ") + address);
            else AppendMemo(u'p', 0, QString::fromUtf8(furtherPlaceLead(a.owner)) + QStringLiteral("# ") + address);
            return;
        }
        switch (a.owner) {
        case kw::BIRT: toPlace(ctx_.birthPlace); break;
        case kw::CHR:
        case kw::BAPM: toPlace(ctx_.baptismPlace); break;
        case kw::DEAT: toPlace(ctx_.deathPlace); break;
        case kw::CREM:
        case kw::BURI: toPlace(ctx_.burialPlace); break;
        default:
            if (LifePhaseKeywords().contains(a.owner) && lifePhaseFolge_ > 0) {
                ctx_.lifePhaseAddition = address;
                // The city stands for the place and is read as a place line is: the export
                // writes it as one, and the next import must find the same text.
                QString city = a.city.trimmed();
                while (city.endsWith(u',')) city = city.chopped(1).trimmed();
                if (ctx_.lifePhasePlace.place.isEmpty() && !city.isEmpty())
                    ctx_.lifePhasePlace.place = NormaliseImportPlace(city);
                ctx_.lifePhasePlace.postcode = a.post;
                ctx_.pendingLifePhasePerson = ctx_.currentPerson;
            }
            return;
        }
        ctx_.pendingPlacesPerson = ctx_.currentPerson;
        return;
    }
    const bool ownRows = options_.FamGrp == FamilyMode::OwnUnionRows;
    if (((a.owner == kw::MARR || a.owner == kw::ORDI) && (ownRows || ctx_.marriageCount <= 1)) || ownEventRow(a.owner))
        toPlace(ctx_.marriagePlace);
    else if (!address.isEmpty()) AppendMemo(u'e', -1, QStringLiteral(", ") + address);
}

}  // namespace exchange::gedcom
