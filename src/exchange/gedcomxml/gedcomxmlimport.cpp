/*
 * Reads a GEDCOM XML file into the open database in one transaction. The loaded tree is first
 * sorted into lists of source, individual, family and event records; these lists are then worked
 * through in that order, because persons cite sources and associations, families and events refer
 * to persons. File Ids lead to the new person numbers through a map kept during the run, and
 * source Ids to their citation keys through a work table. One person row at a time is held open
 * for editing, with its memo buffered apart. A failing record is reported and skipped, while an
 * abort or an escaping error rolls everything back.
 */
#include "exchange/gedcomxml/gedcomxmlimport.h"

#include "exchange/gedcom/dateimport.h"
#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/rtfsources.h"
#include "exchange/gedcom/sourcekeys.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/unionkinds.h"
#include "familydb/runtables.h"
#include "familydb/datalists.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/dboptions.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "familydb/paths.h"
#include "places/placeregistry.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoutput.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace exchange::gedcomxml {

namespace f = familydb::fields;
namespace wf = gedcom::workfields;
using gedcom::exchangeProgress;

namespace {

// Element and attribute names of the file.
namespace el {
const QString SourceRec = QStringLiteral("SourceRec");
const QString IndividualRec = QStringLiteral("IndividualRec");
const QString FamilyRec = QStringLiteral("FamilyRec");
const QString EventRec = QStringLiteral("EventRec");
const QString Link = QStringLiteral("Link");
const QString Note = QStringLiteral("Note");
const QString Date = QStringLiteral("Date");
const QString Place = QStringLiteral("Place");
const QString Participant = QStringLiteral("Participant");
const QString Role = QStringLiteral("Role");
const QString Evidence = QStringLiteral("Evidence");
const QString NamePart = QStringLiteral("NamePart");
}  // namespace el
namespace at {
const QString Id = QStringLiteral("Id");
const QString Type = QStringLiteral("Type");
const QString Ref = QStringLiteral("Ref");
const QString Target = QStringLiteral("Target");
const QString VitalType = QStringLiteral("VitalType");
}  // namespace at

const QString kCrLf = QStringLiteral("\r\n");

// A blank qualifier is the date parser's "none" and is stored as an empty text.
QString qualifierText(QChar q) { return q == u' ' ? QString() : QString(q); }
QString dateText(const QString& date) { return date.trimmed().isEmpty() ? QString() : date; }

// The "Ref" of the element's "Link" child; empty when it has none.
QString linkRef(const XmlNode& node) {
    const XmlNode* link = node.child(el::Link);
    return link ? link->attribute(at::Ref).trimmed() : QString();
}

// A kind text that carries ", primary": the text before the comma, and the preferred flag.
QString splitPrimary(const QString& type, bool& primary) {
    primary = type.contains(QLatin1String("primary"));
    return primary ? type.section(u',', 0, 0) : type;
}

}  // namespace

// Finds the first word of the row that begins with the given text, so the text may be an
// abbreviation: "Geb" in the birth row gives 1, "pers" in the child row gives 2. The comparison
// respects case, and a text longer than the word does not match.
int IndexOfWordPrefix(WordRow row, const QString& text) {
    static const std::array<std::array<const char*, 4>, 7> rows{{
        {"birth", "Geburt", "dummy", "dummy"},
        {"baptism", "Taufe", "dummy", "dummy"},
        {"death", "Tod", "dummy", "dummy"},
        {"burial", "Bestattung", "dummy", "dummy"},
        {"marriage", "Heirat", "dummy", "dummy"},
        {"child", "Kind", "person", "Person"},
        {"image", "Bild", "picture", "dummy"},
    }};
    // Needed because every word starts with an empty text, which would otherwise be taken for
    // column 0.
    if (text.isEmpty()) return -1;
    const auto& words = rows[static_cast<size_t>(row)];
    for (int i = 0; i < 4; ++i)
        if (QString::fromUtf8(words[static_cast<size_t>(i)]).startsWith(text)) return i;
    return -1;
}

// The log is built from the run's context, keywords and options, so those members have to be
// constructed before it.
GedcomXmlImport::GedcomXmlImport(familydb::FamilyDatabase& database, const gedcom::ImportOptions& options)
    : db_(database), options_(options), log_(ctx_, keywords_, options_) {
    familydb::EnsureUnionKinds();
    // The life-phase kinds the program read at its start; a run without the main window reads them.
    tagColumns_ = gedcom::ImportTagColumns(0);
}

// Tidies up when an exception left ReadGedcomXml before its own clean-up, for instance out of
// openTables; after a finished run the call finds nothing open.
GedcomXmlImport::~GedcomXmlImport() { closeTables(); }

void GedcomXmlImport::message(const QString& where, const QString& text) { log_.LogImportMessage(where, 0, text); }

// shift_ is -1 as long as no person was created, and max() shows that as 0.
QString GedcomXmlImport::summaryText() const {
    if (aborted_) return QStringLiteral("GEDCOM-Import ABGEBROCHEN\r\n\r\nDaten wurden wieder gelöscht");
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("GEDCOM-Import abgeschlossen") + gap + QStringLiteral("Verschiebung um ") +
           QString::number(std::max(shift_, 0)) + gap + QString::number(personsCreated_) +
           QStringLiteral(" Personendatensätze") + gap + QString::number(unionsCreated_) +
           QStringLiteral(" Familiendatensätze") + gap + QString::number(connectionsCreated_) +
           QStringLiteral(" Verb.Personendatensätze") + gap + QString::number(sourcesRead_) +
           QStringLiteral(" Quellendatensätze") + gap + QStringLiteral("gelesen");
}

// ---------------------------------------------------------------- the run

bool GedcomXmlImport::ReadGedcomXml(const QString& path) {
    path_ = path;
    error_.clear();
    aborted_ = false;
    personsCreated_ = unionsCreated_ = connectionsCreated_ = sourcesRead_ = 0;
    shift_ = -1;
    log_.setImportedFile(path);
    log_.setFallbackFolder(db_.state().DatabaseDir);
    // Loaded before any guard is set or table opened, so that an unreadable file leaves the
    // database untouched.
    const XmlLoadResult doc = LoadXmlTree(path);
    if (!doc.ok) {
        error_ = doc.error;
        return false;
    }
    if (doc.droppedEntityReferences > 0)
        message(QStringLiteral("<!DOCTYPE>"), QString::number(doc.droppedEntityReferences) +
                                                  QStringLiteral(" Verweise auf Inhalte außerhalb der Datei nicht gelesen"));
    // The lists filled here hold pointers into doc, a local of this function; they may be followed
    // only until it returns.
    collectRecords(doc.root);

    familydb::BusyGuard busy(db_);
    familydb::FrozenDisplaysGuard frozen(db_);
    openTables();
    // A range left by a window would hide rows from the person look-up by PN and from the count of
    // connections taken next.
    for (db::Table* t : {db_.ATab, db_.ETab, db_.LTab, db_.MedTab, db_.VbTab})
        if (t) {
            t->cancelRange();
            t->setIndexName(QString());
        }
    const int connectionsBefore = db_.VbTab ? db_.VbTab->recordCount() : 0;
    QList<db::Table*> tables{db_.ATab, db_.ETab, db_.LTab, db_.MedTab, db_.VbTab,
                             work_.get(), sources_.get(), quellen_.get(), orte_.get()};
    // Tables that are not open, such as the place table when no places are taken over, must not
    // reach the transaction guard.
    tables.removeAll(nullptr);
    // Kept so that both failing ways out can set the highest person number back by hand, besides
    // the rollback of the rows.
    const int lastPN = db_.LastPN();
    // A record that fails is reported and the run goes on with the next one.
    const auto each = [this](const QList<const XmlNode*>& records, void (GedcomXmlImport::*handler)(const XmlNode&)) {
        for (const XmlNode* rec : records) {
            if (aborted_) return;
            try {
                (this->*handler)(*rec);
            } catch (const std::exception& e) {
                // The failed handler may have left rows half written. They are cancelled here so
                // that the next record does not find a table still in Edit or Insert; the person
                // table is covered by cancelPerson.
                cancelPerson();
                for (db::Table* t : {db_.ETab, db_.LTab, db_.MedTab, db_.VbTab})
                    if (t && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert)) t->cancel();
                message(QLatin1Char('<') + rec->name + QStringLiteral(" Id=\"") + rec->attribute(at::Id) +
                            QStringLiteral("\">"),
                        QStringLiteral("Datensatz nicht übernommen: ") + QString::fromUtf8(e.what()));
            }
            pollAbort();
        }
    };
    try {
        // The guard lives inside the try block, so it is destroyed, and an uncommitted run rolled
        // back, before the code below or the handler closes the tables it covers.
        db::TransactionGuard tx(tables);
        exchangeProgress().InitPBar(1500, QStringLiteral("XML: Source-Records werden verarbeitet"));
        each(sourceRecs_, &GedcomXmlImport::DoSourceRec);
        // The keys must exist before the individuals are read, since their notes and evidence are
        // resolved against the sources.
        if (!aborted_ && !BeginSourceTakeOver()) aborted_ = true;
        if (!aborted_) TakeOverSourceRecords();
        exchangeProgress().InitPBar(1500, QStringLiteral("XML: Individual-Records werden verarbeitet"));
        each(individualRecs_, &GedcomXmlImport::DoIndividualRec);
        // A second pass over the individuals: an association may name a person whose record stands
        // further down the file, and by now every person has its number.
        each(individualRecs_, &GedcomXmlImport::DoAssocIndiv);
        exchangeProgress().InitPBar(1500, QStringLiteral("XML: Family-Records werden verarbeitet"));
        each(familyRecs_, &GedcomXmlImport::DoFamilyRec);
        exchangeProgress().InitPBar(1500, QStringLiteral("XML: Event-Records werden verarbeitet"));
        each(eventRecs_, &GedcomXmlImport::DoVitalEvent);
        each(eventRecs_, &GedcomXmlImport::DoLPEventRec);
        if (!aborted_) {
            // Both counts are taken from the tables themselves, the connections as the difference
            // to the count before the run. The sources have to be counted before closeTables drops
            // their work table.
            if (db_.VbTab) connectionsCreated_ = db_.VbTab->recordCount() - connectionsBefore;
            sourcesRead_ = sources_->recordCount();
            tx.commit();
            // The last source document gets its closing line.
            if (rtfDocs_) rtfDocs_->finish();
        }
        // A cancelled run leaves the guard uncommitted: its rollback takes every row out again.
    } catch (...) {
        cancelPerson();
        db_.setLastPN(lastPN);
        // The documents of a run that left nothing cite nothing.
        if (rtfDocs_) rtfDocs_->discard();
        closeTables();
        throw;
    }
    // Reached with the guard already gone: the rows are rolled back, and what lies outside the
    // transaction, the last person number, the shift and the source documents, is taken back here.
    if (aborted_) {
        db_.setLastPN(lastPN);
        shift_ = -1;
        if (rtfDocs_) rtfDocs_->discard();
    }
    closeTables();
    db_.ATab->setIndexName(QString());
    exchangeProgress().InitPBar(1500, QString());
    return !aborted_;
}

// Opens what the run needs beside the database's own tables: two work tables, the source table
// with its key store and, if places are wanted and the place table exists, that table with its
// registry. closeTables is the counterpart.
void GedcomXmlImport::openTables() {
    familydb::BeginRunTables(db_.state().DatabaseDir, {gedcom::worktables::Work, gedcom::worktables::Sources});
    work_ = gedcom::CreateXrefWorkTable(db_);
    sources_ = gedcom::CreateSourcesWorkTable(db_);
    // Without the source table's file the lookup tables are created first, as every run opens it,
    // even one that writes RTF documents.
    if (!QFileInfo(db_.state().LookupDir + familydb::tables::Quellen).isFile()) db_.PrepareLookupTables();
    quellen_ = gedcom::OpenLookupForImport(db_, familydb::tables::Quellen);
    sourceKeys_ = std::make_unique<gedcom::SourceKeyStore>(*quellen_);
    if (options_.OrtTabGroup != gedcom::PlaceMode::None &&
        QFileInfo(db_.state().LookupDir + familydb::tables::Orte).isFile()) {
        orte_ = gedcom::OpenLookupForImport(db_, familydb::tables::Orte);
        registry_ = std::make_unique<places::PlaceRegistry>(*orte_, nullptr, [] { return true; });
        registry_->BeginNewPlaceCount(QString());
        registry_->onCut = [this](const QString& field, const QString& text, int width) {
            message(QString(), gedcom::fieldCutMessage(width, familydb::tables::Orte + u' ' + field, text));
        };
    }
}

// May be called repeatedly: the run calls it, and the destructor does so again. Helpers go before
// the tables they were built on, so the key store and the RTF documents are released before
// quellen_, and the registry before orte_.
void GedcomXmlImport::closeTables() {
    // Noted before the work tables are dropped, so that EndRunTables answers a begun run once and
    // is not called on the repeated call.
    const bool opened = work_ || sources_;
    db::dropRunTable(work_);
    gedcom::DropSourcesWorkTable(sources_);
    sourceKeys_.reset();
    rtfDocs_.reset();
    quellen_.reset();
    registry_.reset();
    orte_.reset();
    if (opened) familydb::EndRunTables(db_.state().DatabaseDir);
}

// Called after each record, failed ones included: moves the bar one step and asks for an abort.
// aborted_ is only ever set here, not cleared, so a later poll cannot revive the run.
void GedcomXmlImport::pollAbort() {
    exchangeProgress().IncPBar();
    if (abortPoll_ && abortPoll_()) aborted_ = true;
}

// Every record of the four kinds, wherever it stands among the root's children; the first
// record of an Id counts for links.
void GedcomXmlImport::collectRecords(const XmlNode& root) {
    sourceRecs_.clear();
    individualRecs_.clear();
    familyRecs_.clear();
    eventRecs_.clear();
    recordsById_.clear();
    for (const XmlNode& rec : root.children) {
        if (rec.isText()) continue;
        QList<const XmlNode*>* list = rec.name == el::SourceRec       ? &sourceRecs_
                                      : rec.name == el::IndividualRec ? &individualRecs_
                                      : rec.name == el::FamilyRec     ? &familyRecs_
                                      : rec.name == el::EventRec      ? &eventRecs_
                                                                      : nullptr;
        if (list) list->append(&rec);
        const QString id = rec.attribute(at::Id);
        // Ids are kept apart by element name, so a person and a family may share the Id "1".
        // Records without an Id stay in their list but cannot be linked to.
        if (!id.isEmpty()) {
            QHash<QString, const XmlNode*>& byId = recordsById_[rec.name];
            if (!byId.contains(id)) byId.insert(id, &rec);
        }
    }
}

// The link's Target names the record element and its Ref the Id within that kind. Gives null for
// an element that is no Link, for an unknown kind and for an unknown Id.
const XmlNode* GedcomXmlImport::FindLinkedRecord(const XmlNode& link) const {
    if (link.name != el::Link) return nullptr;
    const auto kind = recordsById_.constFind(link.attribute(at::Target));
    if (kind == recordsById_.constEnd()) return nullptr;
    return kind->value(link.attribute(at::Ref), nullptr);
}

// ---------------------------------------------------------------- persons

int GedcomXmlImport::AppendImportedPerson(const QString& id) {
    const int pn = gedcom::AppendImportPersonRow(db_, options_.SignBox ? std::optional<QString>(id) : std::nullopt,
                                                 std::nullopt, QDateTime::currentDateTime(), TodayText());
    ++personsCreated_;
    // The first person fixes the shift: if it gets number 501, the shift is 500. On an empty
    // database that starts at 1 it is 0, which is why -1 stands for "not yet known".
    if (shift_ < 0) shift_ = pn - 1;
    // The work table keeps 20 characters of an Id; two Ids alike in those share its row, and
    // the full Ids tell their persons apart.
    const QString key = id.left(20);
    if (!work_->findKey({key})) {
        work_->append();
        work_->setValue(wf::Kenng, key);
        work_->setValue(wf::PN, pn);
        work_->setValue(wf::EheNr, 0);
        work_->post();
    }
    pnOfId_.insert(id, pn);
    return pn;
}

// Gives 0 for an empty or unknown Id; callers take any number above 0 as a person.
int GedcomXmlImport::personOfId(const QString& id) const {
    return id.isEmpty() ? 0 : pnOfId_.value(id, 0);
}

// Posts the person still open and then opens the one with this Id for editing. Gives 0 both when
// the Id has no person yet and when its row cannot be found.
int GedcomXmlImport::GoToImportedPerson(const QString& id) {
    postPerson();
    const int pn = personOfId(id);
    return pn > 0 && openPerson(pn) ? pn : 0;
}

bool GedcomXmlImport::openPerson(int pn) {
    postPerson();
    db::Table* a = db_.ATab;
    // The key look-up is skipped when the table already stands on the person.
    if (a->value(f::PN).toInt() != pn && !a->findKey({pn})) return false;
    a->edit();
    // From here to postPerson the memo lives in personMemo_. Text written straight into the field
    // in between would be overwritten by postPerson.
    personMemo_ = a->value(f::Memo).toString();
    currentPerson_ = pn;
    personOpen_ = true;
    return true;
}

// Writes the buffered memo and posts the open person; does nothing when none is open, so it can be
// called freely before moving to another row.
void GedcomXmlImport::postPerson() {
    if (!personOpen_) return;
    // Cleared before posting, so that a failing post does not leave a person marked as open whose
    // edit was cancelled. The exception goes on to the record loop, which reports it.
    personOpen_ = false;
    db::Table* a = db_.ATab;
    if (a->state() != db::TableState::Edit) return;
    try {
        a->setValue(f::Memo, personMemo_);
        a->post();
    } catch (...) {
        a->cancel();
        throw;
    }
}

// Drops the unsaved changes of the open person, the buffered memo included, since that is written
// only by postPerson.
void GedcomXmlImport::cancelPerson() {
    if (personOpen_ && db_.ATab->state() == db::TableState::Edit) db_.ATab->cancel();
    personOpen_ = false;
}

// ---------------------------------------------------------------- sources

void GedcomXmlImport::DoSourceRec(const XmlNode& rec) {
    const QString id = rec.attribute(at::Id);
    if (id.isEmpty() || sources_->findKey({id.left(30)})) {
        message(QStringLiteral("<SourceRec Id=\"") + id + QStringLiteral("\">"),
                id.isEmpty() ? QStringLiteral("Quelle ohne Id übergangen")
                             : QStringLiteral("Doppelte Kennung ") + id + QStringLiteral(", Datensatz übergangen"));
        return;
    }
    const QString type = rec.attribute(at::Type);
    QString title, uri, notes;
    for (const XmlNode& c : rec.children) {
        if (c.name == QLatin1String("Title")) {
            title = c.allText().trimmed();
        } else if (c.name == QLatin1String("URI")) {
            uri = (uri + u' ' + c.allText()).trimmed();
            if (!IsWebAddress(uri)) {
                // A file of the source is looked for by its name only, never by a path the file dictates.
                bool hadFolder = false;
                uri = gedcom::MediaFileName(uri, &hadFolder);
            }
        } else if (c.name == el::Note) {
            gedcom::AppendToText(0, c.allText().trimmed(), notes);
        }
    }
    sources_->append();
    sources_->setValue(wf::Ident, id);
    sources_->setValue(wf::Type, type);
    sources_->setValue(wf::Descr, title);
    sources_->setValue(wf::Text, notes);
    // A source of type "Text" gets no file name even if it has a URI. With Datei empty it can
    // become an entry of the RTF documents.
    if (type != QLatin1String("Text")) sources_->setValue(wf::Datei, uri);
    sources_->post();
}

// Settles how sources are kept. With nQuTab they all go into the source table; otherwise the RTF
// documents are started, with an output of its own if the caller set none. False means that no
// document could be created, and the run then aborts.
bool GedcomXmlImport::BeginSourceTakeOver() {
    // The stem is set in RTF mode too, because sources with a page, with a file or without text
    // still get a key of the source table there.
    if (options_.nQuTab && !sourceStemGiven_) sourceKeys_->askStemOf(ui::interaction());
    else sourceKeys_->setStem(sourceStem_);
    if (options_.nQuTab) return true;
    if (!documentOutput_) {
        ownOutput_ = std::make_unique<reports::ReportOutput>(db_, db_.options(), ui::interaction());
        documentOutput_ = ownOutput_.get();
    }
    collectPagedSources();
    rtfDocs_ = std::make_unique<gedcom::RtfSourceDocuments>(db_, *documentOutput_, *quellen_);
    if (rtfDocs_->start()) return true;
    message(path_, QStringLiteral("Keine RTF-Quellendatei angelegt, Import abgebrochen"));
    rtfDocs_.reset();
    return false;
}

// Collects the Ids of sources that at least one citation gives a note or a place within the
// source. Only persons, families and events are searched.
void GedcomXmlImport::collectPagedSources() {
    pagedSources_.clear();
    std::function<void(const XmlNode&)> walk = [&](const XmlNode& node) {
        if (node.name == QLatin1String("Citation")) {
            QString id;
            bool placed = false;
            for (const XmlNode& c : node.children) {
                if (c.name == QLatin1String("Link")) id = c.attribute(QStringLiteral("Ref")).trimmed();
                else if (c.name == el::Note || c.name == QLatin1String("WhereInSource"))
                    placed = placed || !c.allText().trimmed().isEmpty();
            }
            // Decided after all children are seen, so the order of link and note does not matter.
            // The Id is cut to 30 characters, as in the duplicate check of DoSourceRec, to match
            // the Ident of the work table.
            if (placed && !id.isEmpty()) pagedSources_.insert(id.left(30));
            return;
        }
        for (const XmlNode& c : node.children) walk(c);
    };
    for (const auto* records : {&individualRecs_, &familyRecs_, &eventRecs_})
        for (const XmlNode* rec : *records) walk(*rec);
}

// Every source that is not a picture becomes a key of the source table (or finds the row
// that holds the same text); a picture source is cited by its file. Kept in RTF source
// documents instead, a source with a text and no file of its own becomes the documents'
// next entry, cited as "Qu1_DOC(12)", unless a citation gives it a page.
void GedcomXmlImport::TakeOverSourceRecords() {
    sourceKeys_->load();
    sources_->setIndexName(QString());
    for (sources_->first(); !sources_->eof(); sources_->next()) {
        SourceInfo s;
        s.type = sources_->value(wf::Type).toString();
        if (isPictureSource(s)) continue;
        const QString ident = sources_->value(wf::Ident).toString();
        if (rtfDocs_ && sources_->value(wf::Datei).toString().isEmpty() &&
            !sources_->value(wf::Text).toString().trimmed().isEmpty() && !pagedSources_.contains(ident)) {
            QStringList refused;
            const QString body = gedcom::DisarmAttachments(sources_->value(wf::Text).toString().trimmed(), &refused);
            for (const QString& name : refused)
                message(ident, QStringLiteral("Dateiverweis nicht übernommen (nur Dateinamen ohne Ordner): ") + name);
            QString heading = sources_->value(wf::Descr).toString().trimmed();
            QString text = body;
            // Without a title the first line of the text becomes the heading: "Kirchenbuch\r\nBand
            // 3" gives the heading "Kirchenbuch" and the text "Band 3". The + 2 steps over the
            // line break's two characters.
            if (heading.isEmpty()) {
                const qsizetype nl = text.indexOf(kCrLf);
                heading = nl < 0 ? text : text.left(nl);
                text = nl < 0 ? QString() : text.mid(nl + 2);
            }
            const int n = rtfDocs_->writeSourceRecord(heading, text);
            // A document that cannot be written ends the whole run, as the persons read later
            // would cite an entry that does not exist.
            if (n < 0) {
                aborted_ = true;
                return;
            }
            sources_->edit();
            // Stem and entry number together form the citation; with the number 12, QIdent holds
            // "12" and Datei the document's stem.
            sources_->setValue(wf::Datei, rtfDocs_->stem());
            sources_->setValue(wf::QIdent, QString::number(n));
            sources_->post();
            continue;
        }
        QString full = sources_->value(wf::Descr).toString().trimmed();
        const QString text = sources_->value(wf::Text).toString().trimmed();
        // Title and text are joined into one entry without blank lines. The replacement is
        // repeated because one pass can leave a new pair where three or more line breaks followed
        // each other. A source with neither is stored under its Id, so it can still be cited.
        if (!text.isEmpty()) full = full.isEmpty() ? text : full + kCrLf + text;
        while (full.contains(QLatin1String("\r\n\r\n"))) full.replace(QLatin1String("\r\n\r\n"), kCrLf);
        if (full.isEmpty()) full = ident;
        QStringList refused;
        const gedcom::SourceKeyStore::Result r =
            sourceKeys_->store(gedcom::DisarmAttachments(full, &refused), ident.left(6));
        if (r.key.isEmpty()) {
            message(ident, QStringLiteral("Zu viele Quellendatensätze, Quelle ohne Kürzel"));
            continue;
        }
        if (r.duplicate) message(ident, r.key + QStringLiteral(" Duplizierung Quellen.db"));
        sources_->edit();
        sources_->setValue(wf::QIdent, r.key);
        sources_->post();
    }
}

// ---------------------------------------------------------------- individuals

void GedcomXmlImport::DoIndividualRec(const XmlNode& rec) {
    const QString id = rec.attribute(at::Id);
    if (id.isEmpty()) {
        message(QStringLiteral("<IndividualRec>"), QStringLiteral("Person ohne Id übergangen"));
        return;
    }
    const XmlNode* gender = rec.child(QStringLiteral("Gender"));
    // A missing or an empty Gender both end as "u"; other values are stored in lower case.
    const QString sex = gender ? gender->allText().trimmed().toLower() : QStringLiteral("u");
    int pn = GoToImportedPerson(id);
    if (pn == 0) {
        AppendImportedPerson(id);
        pn = GoToImportedPerson(id);
    }
    if (pn == 0) return;
    db::Table* a = db_.ATab;
    a->setValue(f::Geschl, sex.isEmpty() ? QStringLiteral("u") : sex);
    QString notes;
    QString fname, vname, fname2, vname2;
    bool structured = false;
    for (const XmlNode& c : rec.children) {
        if (c.name == QLatin1String("IndivName")) {
            if (c.children.size() == 1 && c.children.front().isText()) {
                // "Karl /Meier/": the surname between slashes after the given names.
                const QString t = c.allText().trimmed();
                const qsizetype slash = t.indexOf(u'/');
                // "Karl /Meier/" gives VName "Karl" and FName "Meier"; a missing closing slash
                // takes the rest as surname. A text without any slash sets neither field.
                if (slash >= 0) {
                    a->setValue(f::VName, t.left(slash).trimmed());
                    const qsizetype end = t.indexOf(u'/', slash + 1);
                    a->setValue(f::FName, (end < 0 ? t.mid(slash + 1) : t.mid(slash + 1, end - slash - 1)).trimmed());
                }
                continue;
            }
            structured = true;
            // A name with a Type is an additional one, and its parts are put in quotes: the given
            // name "Karl" followed by a typed "Charly" gives Karl "Charly".
            const bool typed = c.hasAttribute(at::Type);
            for (const XmlNode& part : c.children) {
                if (part.name == el::NamePart) {
                    const QString kind = part.attribute(at::Type).toLower();
                    const QString text = part.allText().trimmed();
                    if (kind == QLatin1String("surname"))
                        fname += typed ? u'"' + text + u'"' : u' ' + text;
                    else if (kind == QLatin1String("given name"))
                        vname += typed ? QStringLiteral(" \"") + text + u'"' : u' ' + text;
                } else if (part.name == QLatin1String("IndNameVariation")) {
                    for (const XmlNode& v : part.children) {
                        if (v.name != el::NamePart) continue;
                        const QString kind = v.attribute(at::Type);
                        if (kind == QLatin1String("surname")) fname2 += QStringLiteral(", ") + v.allText().trimmed();
                        else if (kind == QLatin1String("given name"))
                            vname2 += QStringLiteral(", ") + v.allText().trimmed();
                    }
                }
            }
        } else if (c.name == QLatin1String("PersInfo")) {
            PersInfo(c, pn);
        } else if (c.name == el::Note) {
            QString t = c.allText().trimmed();
            // Notes beginning with one of these two labels go to fields of their own. The numbers
            // 10 and 9 are the lengths of the labels with colon and blank, and the cleared text
            // keeps the note out of the memo.
            if (t.startsWith(QLatin1String("Herkunft: "))) {
                a->setValue(f::Herkunft, t.mid(10));
                t.clear();
            } else if (t.startsWith(QLatin1String("Kennung: "))) {
                a->setValue(f::VSig, t.mid(9));
                t.clear();
            }
            t = ResolveSourceLinks(t);
            if (!t.isEmpty()) notes = notes.isEmpty() ? t : notes + kCrLf + t;
        } else if (c.name == el::Evidence) {
            DoEvidence(c, u' ');
        } else if (c.name == QLatin1String("Enrichment")) {
            DoEnrichment(c);
        } else if (c.name == QLatin1String("Changed")) {
            a->setValue(f::FstDate, dateText(gedcom::ParseGedcomDate(c.attribute(el::Date), true).date));
        }
    }
    // Written after the loop because several names and parts add up. A structured name therefore
    // replaces what a plain text name of the same record had set.
    if (structured) {
        // Variations are each added with a leading ", ", so ", Maier, Mayr" becomes "Maier, Mayr"
        // here.
        const auto lead = [](QString s) {
            qsizetype i = 0;
            while (i < s.size() && (s[i] == u' ' || s[i] == u',')) ++i;
            return s.mid(i);
        };
        a->setValue(f::FName, fname.trimmed());
        a->setValue(f::VName, vname.trimmed());
        a->setValue(f::FName2, lead(fname2));
        a->setValue(f::VName2, lead(vname2));
    }
    // Notes are added behind the memo text gathered so far, not put in its place, so the earlier
    // content of the buffer is kept.
    if (!notes.isEmpty()) personMemo_ = personMemo_.isEmpty() ? notes : personMemo_ + kCrLf + notes;
    postPerson();
}

// A life phase of the person: kind, preferred flag, text, period and place.
int GedcomXmlImport::appendLifePhase(int pn, const QString& typeText, const QString& info, const QString& dateValue,
                                     const XmlNode* place) {
    db::Table* l = db_.LTab;
    // The phases of a person follow each other in steps of three, after those it has.
    int folge = 6;
    l->setIndexName(QString());
    l->setRange({pn}, {pn});
    for (l->first(); !l->eof(); l->next()) folge = std::max(folge, l->value(f::Folge).toInt());
    l->cancelRange();
    folge += 3;
    bool primary = false;
    const QString kind = splitPrimary(typeText, primary);
    // The general kind, kept when neither column knows the name. The German names in column 2 are
    // searched before the English ones in column 3, and the kind itself is then taken from the
    // same row of column 0, which may be shorter.
    QString art = QStringLiteral("EVEN");
    // The kind whose German, or else English, name is the type.
    for (const size_t column : {size_t(2), size_t(3)}) {
        const QStringList& names = tagColumns_[column];
        const auto hit = std::find_if(names.begin(), names.end(),
                                      [&](const QString& n) { return n.compare(kind, Qt::CaseInsensitive) == 0; });
        const qsizetype row = hit - names.begin();
        if (!kind.isEmpty() && hit != names.end() && row < tagColumns_[0].size()) {
            art = tagColumns_[0][row];
            break;
        }
    }
    l->append();
    l->setValue(f::PN, pn);
    l->setValue(f::Folge, folge);
    l->setValue(f::Art, art);
    l->setValue(f::Vorzug, primary ? QStringLiteral("X") : QStringLiteral(" "));
    // A text too long for the field goes whole into the memo, and the field only points there, so
    // nothing is cut.
    if (info.size() > l->fieldByName(f::Lebensph).size()) {
        l->setValue(f::Lebensph, QStringLiteral("siehe Lebensphasen-Memo"));
        l->setValue(f::Memo, info);
    } else {
        l->setValue(f::Lebensph, info);
    }
    const gedcom::DatePeriod period = gedcom::SplitDatePeriod(dateValue);
    const QString bc = db_.options().text(familydb::options::BCGrp);
    const gedcom::PeriodDate from = gedcom::ImportDateWithPeriod(period.first, true, QStringLiteral("vonDatum"), l, bc);
    const gedcom::PeriodDate to = gedcom::ImportDateWithPeriod(period.second, true, QStringLiteral("bisDatum"), l, bc);
    l->setValue(f::VonDatum, dateText(from.date.date));
    l->setValue(f::V, qualifierText(from.date.qualifier));
    l->setValue(f::BisDatum, dateText(to.date.date));
    l->setValue(f::B, qualifierText(to.date.qualifier));
    QString ort, o;
    DoPlace(place, ort, o);
    l->setValue(f::Ort, ort);
    l->setValue(f::O, o);
    return folge;
}

// Reads one PersInfo as a life phase. An error is caught here, so that it costs only this phase:
// if it reached the record loop, the changes to the open person would be dropped as well.
void GedcomXmlImport::PersInfo(const XmlNode& info, int pn) {
    db::Table* l = db_.LTab;
    try {
        appendLifePhase(pn, info.attribute(at::Type), info.childText(QStringLiteral("Information")).trimmed(),
                        info.childText(el::Date), info.child(el::Place));
        l->post();
    } catch (const std::exception&) {
        if (l->state() == db::TableState::Insert || l->state() == db::TableState::Edit) l->cancel();
        message(QStringLiteral("<PersInfo Type=\"") + info.attribute(at::Type) + QStringLiteral("\">"),
                QStringLiteral("LP-Post-Exception"));
    }
}

// The connected persons of an individual: one row per association whose partner is known.
void GedcomXmlImport::DoAssocIndiv(const XmlNode& rec) {
    db::Table* vb = db_.VbTab;
    // Most of the work is spared for records without associations; the connections table may also
    // not be open.
    if (!vb || !rec.child(QStringLiteral("AssocIndiv"))) return;
    const int pn = personOfId(rec.attribute(at::Id));
    if (pn <= 0) return;
    for (const XmlNode& c : rec.children) {
        if (c.name != QLatin1String("AssocIndiv")) continue;
        const QString ref = linkRef(c);
        const int pnv = personOfId(ref);
        if (pnv <= 0) {
            message(QStringLiteral("<AssocIndiv> <Link Ref=\"") + ref + QStringLiteral("\">"),
                    QStringLiteral("Verbundene Person unbekannt, nicht übernommen"));
            continue;
        }
        const QString association = c.childText(QStringLiteral("Association")).trimmed();
        // Only the part before " = " is kept as the kind: "Pate = Taufe" gives "Pate". Without the
        // separator the kind stays empty.
        const qsizetype eq = association.indexOf(QLatin1String(" = "));
        vb->append();
        vb->setValue(f::Art, eq < 0 ? QString() : association.left(eq));
        vb->setValue(f::PN, pn);
        vb->setValue(f::PNV, pnv);
        vb->setValue(f::EN, 0);
        try {
            vb->post();
        } catch (const std::exception&) {
            // Takes the refused row out of Insert state, so the next association can append. It is
            // not counted either, since the total comes from the table's record count.
            vb->cancel();
        }
    }
}

}  // namespace exchange::gedcomxml
