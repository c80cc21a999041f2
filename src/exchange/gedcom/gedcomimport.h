#pragma once
// The GEDCOM 5.5.1 import as a headless run over the open family database: pass 1 creates
// one person per INDI record and fills the work tables of the text records, pass 2 enters
// names, sex, life phases, media, notes, sources and the families, the final treatment
// renumbers the unions and drops the run's work tables. The exchange window only starts it;
// everything it asks or tells goes through the interaction seam, every problem of the file
// into the message log beside it. The whole run is one transaction over every table it
// writes, so a cancel or a failure at any point leaves the family tables as they were.

#include "exchange/gedcom/gedcomreader.h"
#include "exchange/gedcom/importcontext.h"
#include "exchange/gedcom/importlog.h"
#include "exchange/gedcom/importoptions.h"
#include "exchange/gedcom/keywords.h"
#include "exchange/gedcom/personslots.h"
#include "exchange/gedcom/placedecompose.h"
#include "exchange/gedcom/rtfsources.h"
#include "exchange/gedcom/sourcekeys.h"
#include "exchange/gedcom/tagassignment.h"
#include "exchange/gedcom/xrefnumbers.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace db { class DeferredSync; class Table; class TransactionGuard; }
namespace familydb { class FamilyDatabase; }
namespace places { class PlaceRegistry; }
namespace reports { class ReportOutput; }

namespace exchange::gedcom {

class GedcomImport {
public:
    GedcomImport(familydb::FamilyDatabase& database, const ImportOptions& options);
    ~GedcomImport();
    GedcomImport(const GedcomImport&) = delete;
    GedcomImport& operator=(const GedcomImport&) = delete;

    // The whole import of one file into the open database (both passes and the final
    // treatment). False when the file cannot be read or the run was aborted; the persons of
    // an aborted run are deleted again.
    bool GedComImp(const QString& path);

    // Records after which the open person and union rows are written out.
    void setBatchSize(int records) { batchSize_ = records < 1 ? 1 : records; }
    // Asked every `lines` lines of both passes whether the user cancelled (the window's
    // cancel button); true stops the run, which then takes back everything it wrote.
    void setAbortPoll(std::function<bool()> poll, int lines = 200) {
        abortPoll_ = std::move(poll);
        pollEvery_ = lines < 1 ? 1 : lines;
    }
    // The stem of new source keys; a run given none asks the user for it when the first new
    // source goes into the source table (a file without sources is not asked).
    void setSourceStem(const QString& stem) {
        sourceStem_ = stem;
        sourceStemGiven_ = true;
    }
    // The report output the RTF source documents are written through when the sources are
    // not to go into the source table (the program's one report output); without it the
    // run makes one of its own.
    void setSourceDocumentOutput(reports::ReportOutput* output) { documentOutput_ = output; }
    // The RTF source documents the run wrote (full paths); empty in the source-table mode.
    QStringList sourceDocuments() const { return rtfDocs_ ? rtfDocs_->files() : QStringList(); }
    // The pause after the first pass when the file holds underscore tags the import does not
    // know: the receiver gets one row per tag path (sorted, no target yet), may fill in the
    // targets and answers false to cancel the import (which then takes back what the first
    // pass wrote). Without a receiver such tags are ignored. Targets that do not fit their
    // path (a field of the persons for a family's tag) or name no offered field are dropped.
    void setTagAssignment(std::function<bool(QList<TagAssignment>&)> receiver) {
        tagReceiver_ = std::move(receiver);
    }
    const QList<TagAssignment>& tagAssignments() const { return tagRows_; }

    // The creation of the marriages missing between the parents of the imported persons
    // (the checks subsystem installs it): called at the end of a run that was not aborted,
    // inside the run's transaction, with the first imported person's number and the progress
    // text; it answers the marriages it created and sets the file that lists them.
    using ParentMarriageCheck = std::function<int(int firstPN, const QString& progressText, QString& file)>;
    void setParentMarriageCheck(ParentMarriageCheck check) { parentMarriageCheck_ = std::move(check); }

    // The relation kinds the settings define (code lists of person and marriage relations);
    // without them the built-in kinds count.
    void setRelationKinds(const QStringList& person, const QStringList& marriage) {
        personKinds_ = person;
        marriageKinds_ = marriage;
        relationKindsSet_ = true;
    }

    // ---- results
    int shift() const { return shift_; }
    // The first marriage number the import gave (the highest one before it plus 1).
    int firstNewEN() const { return firstNewEN_; }
    int personsCreated() const { return personsCreated_; }
    int familiesCreated() const { return ctx_.familiesCreated; }
    // New rows of the source table and entries of the RTF source documents.
    int sourcesStored() const {
        return (sourceKeys_ ? sourceKeys_->stored() : sourceKeysStored_) + (rtfDocs_ ? rtfDocs_->entries() : 0);
    }
    int notesRead() const { return notesRead_; }
    int placesRead() const { return placesRead_; }
    // The place work table the run kept beside the database ("_LOC_<stem>.db", the record of
    // the file's places); empty when it held nothing and was dropped.
    const QString& placeTablePath() const { return placeTablePath_; }
    // The place records the take-over found in Orte.db (completed where empty) and added.
    int placesExamined() const { return placesExamined_; }
    int placesInserted() const { return placesInserted_; }
    // Marriages of parents the final treatment created, and their list ("KinderEheFehler.txt").
    int parentMarriagesCreated() const { return parentMarriagesCreated_; }
    const QString& parentMarriageFile() const { return parentMarriageFile_; }
    // Rows of Verbund.db the import added (godparents, witnesses, adoptive parents ...).
    int connectionsCreated() const { return connectionsCreated_; }
    // The listing of a "nur Liste" run ("<file>.txt" beside the file); empty otherwise.
    const QString& listingPath() const { return listingPath_; }
    // Media files copied into the media folders ("Mediendateien übernehmen").
    int mediaCopied() const { return mediaCopied_; }
    // True when the message log holds anything of this run (messages, ignored keywords or
    // the treatment of underscore tags).
    bool logWritten() const { return logWritten_; }
    // The submitter of the file as the exchange window shows it (name, address, phone ...).
    const QString& submitterText() const { return submitter_; }
    // The adoption and pedigree lines of the run ("PEDI $PNR=12 $FAM=@F3@").
    const QStringList& adoptionList() const { return adoptionList_; }
    // "GEDCOM-Import abgeschlossen ..." with the counts, or "GEDCOM-Import ABGEBROCHEN ...".
    QString summaryText() const;
    bool aborted() const { return ctx_.abortFlag; }
    // False when the run ended before reading the file (it could not be opened, or the media
    // folder was not chosen): there is nothing to sum up.
    bool started() const { return started_; }
    // Wall time of the two passes and of the final treatment, in milliseconds.
    struct Timings {
        qint64 pass1 = 0, pass2 = 0, finish = 0;
    };
    const Timings& timings() const { return timings_; }
    ImportLog& log() { return log_; }
    const GedcomImportContext& context() const { return ctx_; }

    // ---- record routines, open for the level handlers of the next steps
    // A new person for `xref`. With `rowLater` only its number is drawn: the row is written
    // when the second pass has read the record (or earlier, when a family needs it).
    int AppendImportedPerson(const QString& xref, bool rowLater = false);
    int GoToImportedPerson(const QString& xref);
    void FlushFamily();
    // Write the pending places of the person, the union and the life phase into their rows.
    void FlushPersonPlaces();
    void FlushMarriagePlace();
    void FlushLifePhasePlace();
    void AppendMemo(QChar target, int mode, const QString& text);
    bool HandleAgeLine();

private:
    // driver
    bool GedcomImportPass1();
    bool GedcomImportPass2();
    void FinishGedcomImport();
    void dispatch(int level);
    void handleLevel2(int level);
    void handleLevel3(int keyword);
    void openTables();
    // The tables the run writes, in the order their transactions begin.
    QList<db::Table*> runTables() const;
    // The work tables of the run (notes, sources, families) dropped; the place work table stays.
    void dropWorkTables();
    void closeTables();
    void commitBatch(bool startNext);
    void rollBackImport();
    void pollAbort();
    bool askTagAssignment();
    // "nur Liste": the file is read once and listed into "<file>.txt"; nothing is imported.
    bool ListOnly();
    // The folder of the media that come with the file (empty: none to take over); false when
    // the user cancelled its choice.
    bool ChooseImportMediaFolder();
    void takeOverMedia();
    void writeLogClosing();

    // level 0 and the header
    void HandleLevel0Line();
    void ApplyHeaderCharset();
    void ReadSubmitterLine();
    void startFamilyPass1();
    void startFamilyPass2();
    void closeRecordPass1();
    void closePerson();
    void markDatelessEvents();
    // familyEnds: the family's last union row (in the mode with own union rows it is marked
    // as the couple record when no MARR row of the family was).
    void closeUnion(bool familyEnds = true);
    void newUnionRow(int husband, int enrM, int wife, int enrF, bool newFamily = true);
    // The union row as it is opened (number, partners, empty date), on the union table in
    // insert state: the row is stored once, complete, when the union closes, and as opened
    // only when the complete row cannot be stored.
    struct OpenedUnion {
        qint64 en = 0;
        int husband = 0, enrM = 0, wife = 0, enrF = 0;
    } openedUnion_;
    void startOpenedUnionRow();
    void foreseeUnionOrdinals(db::Table* e) const;

    // level 1
    void HandleLevel1Line();
    void personLevel1();
    void familyLevel1();
    void noteRecordLevel1();
    void mediaRecordLevel1();
    void repositoryLevel1();
    void sourceRecordLevel1();
    void placeRecordLevel1();
    void splitName(bool alias);
    // A NAME value into the name fields; `givenLead` goes in front of its given names.
    void applyName(const QString& value, bool alias, const QString& givenLead);
    // A GIVN line that holds the given names the first NAME line cut short at a "/".
    void extendGivenNames(const QString& givn);
    void newLifePhase();
    void personFams(const QString& xref);
    void flushPendingFams();
    void familyPartner(bool husband);
    void familyChild();

    // notes and sources
    void AppendNoteRecord(QChar target, const QString& xref, const QString& prefix);
    QString ResolveTextReferences(const QString& text);
    QString safeText(const QString& text);
    QString mediaName(const QString& value);
    void TakeOverSourceRecords();
    QString storeSource(const QString& fullText, const QString& keyStem = QString());
    // A citation of the source `key` under the structure `parent` (INDI, NAME, an event, a
    // life phase, FAM, a family event): a word of its own in the person's source list (its
    // sign tells the structure: "*" birth, "**" baptism, "+" death, "++" burial, "^^" the
    // name, none the person), an item of the life phase's or the union's source token ("^",
    // "oo" the union's event, none the family). The same citation met twice is one word.
    void cite(int parent, const QString& key);
    // A page (or date) of the open citation: its location, which joins that citation's word.
    void citeLocation(const QString& location);
    void SetPersonSources(const QString& list);
    // The RTF source documents (sources not kept in the source table): the first document
    // opened at the start of pass 2; false when the user gave none.
    bool StartSourceStore();
    // Pass 1: the SOUR records cited with a PAGE (they become keys of the source table even
    // in the RTF mode, since only a key carries a page).
    void notePagedSource(int level);
    // The target kind of a citation under `parent` ("a" birth ... "e" union, "g" life phase,
    // "p" the person; blank none) and the event word of its entry.
    QChar citationTarget(int parent) const;
    // RTF mode: a citation opened by a SOUR line under `parent`. A pointer to a source that
    // became an entry, or a free text, is cited here (true); false leaves the citation to the
    // source-table rules.
    bool rtfCitation(int parent, const QString& xref, const QString& text);
    // An entry cited for the target: in the person's source list, or in the source token of
    // the union's or life phase's memo (`sign` "oo", "^"; empty: a token line of its own).
    void citeSourceEntry(QChar target, QChar listSign, const QString& sign, const QString& file, int entry);
    // RTF mode: a PAGE, DATE, TEXT, CONT or CONC value of the open citation; true when taken.
    bool rtfCitationDetail(int keyword, const QString& item, bool person);

    // places: the text to store and its uncertainty mark ("?" or empty); registered in the
    // places table when the option says so
    struct Place {
        QString text;
        QString mark;
    };
    Place registerPlace(const QString& place, const QString& postcode);
    // A PLAC value taken apart by the territory, state and district lists; the place goes
    // into the place work table once per name and addition. Returns the text to store.
    QString NormaliseImportPlace(const QString& value);
    // NAMC below the first NAME of a place record: the addition of the place's name.
    void addPlaceNameAddition(const QString& value);
    // "Orte übernehmen": the place work table's rows into the places table at the end.
    void TakeOverPlaceRecords();
    // A place record's memo with its note and source pointers replaced by their texts.
    QString PlaceMemoText(const QString& memo) const;
    // Cuts an address (after " # ") off a place that is too long for its field or is an
    // address only; the address goes to `memo` after `lead`.
    QString cutAddress(const QString& place, int fieldSize, const QString& lead, QString& memo);

    // level-2 details of the events of a person or family (second pass); true when handled
    bool eventDetailLine(int keyword, int parent, const QString& rest);
    void eventDate(int parent);
    // Second pass: an ADDR line under an event and the lines below it; true when consumed.
    bool CollectAddressStructure(int level);
    void finishAddress();
    void familyEventText(int parent, const QString& dateText, const QString& phrase);
    void eventSourceLine(int keyword, int parent, const QString& rest);
    QString bcSuffix() const;
    void keepUnionTypeText(const QString& text);
    // level-2 name parts, child links, connected persons and media lines of a person (second pass)
    bool personLinkLine(int keyword, int parent, const QString& rest);
    void connectPersons(int person, int associated, const QString& relation);
    void connectUnionWitness(const QString& relation);
    // An unknown underscore tag's value into the field the user assigned to its path.
    void ApplyTagAssignment(const QString& value);
    // A CONT (a blank first) or CONC line below such a tag continues the value it wrote.
    void ContinueTagAssignment(int keyword, const QString& value);
    // A family event in the mode with own union rows: the event gets a union row of its own.
    void StartFamilyEventRecord(int keyword);
    bool ownEventRow(int parent) const;
    // A special-field line (SPFD): "n, text" into the field of row n of the person's or the
    // union's special-field list; CONT/CONC lines below it continue that field.
    void SpecialFieldLine(bool person);
    void SpecialFieldContinuation(bool person, int keyword, const QString& value);
    int appendLifePhaseRow();
    // The life phase being read is kept on the life-phase table in insert state and stored
    // once, complete, when the next one starts or the person's record ends.
    bool lifePhaseRowOpen() const;
    void closeLifePhaseRow();
    struct OpenLifePhase {
        bool open = false;
        int pn = 0, folge = 0;
    } openLifePhase_;
    void writeAdoptionList();
    void writeRunList(const QString& name, const QStringList& lines);
    // The adoption and pedigree lines: "Adoptiert von ..." before the adoption's life-phase
    // memo, and the adoptive parents as connected persons of kind "ADO".
    void ProcessAdoptionList();
    void WarnUndefinedRelationKinds();

    // small helpers
    QString value() const;  // the line from its eighth character, trimmed
    int personForXref(const QString& xref);
    // A partner pointer of a family: of two records under one cross-reference, the one whose
    // sex fits the role.
    int partnerForXref(const QString& xref, bool husband);
    // The record of the current person's events of the kind `parent` belongs to (birth,
    // baptism, death, burial); nullptr for other keywords.
    GedcomImportContext::EventTake* personEventTake(int parent);
    void logLine(int pointer, const QString& message);
    // A fact the tables have no field for, kept as text in a memo: the log names each kind
    // once at the end of the run, with how often it was met.
    void keptInNote(const QString& kind) { ++keptInNotes_[kind]; }
    // Sets a text field; a text longer than the field is cut by the table and logged.
    // A place (`place`) is cut after its last whole part that fits.
    void setFitted(db::Table* table, const QString& field, const QString& text, bool place = false);

    familydb::FamilyDatabase& db_;
    ImportOptions options_;
    GedcomImportContext ctx_;
    KeywordTable keywords_;
    ImportLog log_;
    std::unique_ptr<GedcomReader> reader_;
    std::array<QStringList, 4> tagColumns_;

    std::unique_ptr<db::Table> notes_, sources_, places_, quellen_, orte_;
    // The families of the file by cross-reference (its first 255 characters, as a key holds
    // it): the partners' cross-references a FAM record names (own union rows), the persons
    // and their marriage ordinals, and the family's union. Nothing outside the run reads
    // them, so they stay in memory.
    struct FamilyRow {
        QString husb, wife;
        int pnm = 0, enrM = 0, pnf = 0, enrF = 0, en = 0;
    };
    QHash<QString, FamilyRow> familyRows_;
    static QString familyKey(const QString& xref) { return xref.left(255); }
    std::unique_ptr<places::PlaceRegistry> registry_;
    std::unique_ptr<db::TransactionGuard> batch_;
    int batchSize_ = 500;
    std::function<bool()> abortPoll_;
    int pollEvery_ = 200;
    int linesSincePoll_ = 0;
    bool polling_ = false;
    int recordsInBatch_ = 0;

    Timings timings_;
    int shift_ = -1;
    int personsCreated_ = 0;
    int firstNewEN_ = 1;
    QString researcher_;
    QString submitter_;
    QString path_;

    // pass 1: the text record being read (written at its end)
    struct TextRecord {
        int kind = 0;  // NOTE, OBJE, REPO, SUBM, SOUR, _LOC; 0 none
        QString ident, txt1, txt2, memo;
        QString title, descr, text;  // sources
        QString ort, zusatz;         // places
        int lastField = 0;           // the source field the last level-1 line filled (0 Title, 1 Descr, 2 Text)
        QString tz, plz, nat, terr, fokoId, laenge, breite;  // places
    } record_;
    struct PendingFamily {
        bool open = false;
        QString ident, husb, wife;
    } family_;
    QHash<QString, QList<int>> duplicates_;  // INDI cross-references met more than once -> their persons
    QHash<QString, int> occurrence_;         // pass 2: INDI records met so far per duplicated reference
    // The INDI records of the first pass in the file's order with their persons: the second
    // pass reads them in the same order and finds each one's person without a search.
    struct RecordPerson {
        QString xref;
        int pn = 0;
    };
    QList<RecordPerson> recordPersons_;
    qsizetype recordsMet_ = 0;  // pass 2: INDI records met so far
    QStringList pendingFams_;                // pass 1: the FAMS links of the person being read
    // The sex ("m" or "f") of the persons made in the first pass, written in the second.
    struct FirstPassSex {
        QChar sex;
        bool written = false;
    };
    PersonSlots<FirstPassSex> firstPassSex_;
    // The persons of the first pass whose rows are not written yet, with their
    // cross-references: the second pass writes each row once, complete, instead of
    // inserting it in the first pass and rewriting it in the second.
    struct LaterRow {
        QString xref;
        // The researcher as the file had named him when the record was read: a submitter
        // record further on names him for the persons after it only.
        QString researcher;
    };
    PersonSlots<LaterRow> rowsLater_;
    // The row the second pass started last, kept until it is posted: a person whose complete
    // row cannot be stored keeps the row the first pass gave it.
    int startedRowPn_ = 0;
    LaterRow startedRow_;
    // Starts the row of such a person on the person table (inserting); false when it was
    // written already.
    bool startLaterRow(int pn);
    // Writes the row of such a person as the first pass left it, before anything else
    // reads or changes it.
    void writeLaterRow(int pn);
    void writeLaterRows();
    bool personEditing() const;
    // The parents of the children, foreseen from the families of the first pass, go into a
    // child's row when the second pass writes it, so that its families mostly find them
    // there and write nothing more. What the families decide stays as it was: they decide
    // on the parents the row would hold without the foresight (kept here, per child whose
    // row holds foreseen ones), and the end of the second pass writes any row whose
    // foreseen parents differ from those.
    struct FamilyAhead {
        QString ident, husb, wife;
        QStringList children;
    };
    QList<FamilyAhead> familiesAhead_;  // pass 1: the FAM records in the file's order
    struct ParentPair {
        int vater = 0, mutter = 0;
    };
    PersonSlots<ParentPair> foreseenParents_;  // child PN -> the parents its families give
    struct ParentsAhead {
        ParentPair decided;  // what the families decided so far
        ParentPair stored;   // what the row holds
    };
    PersonSlots<ParentsAhead> parentsAhead_;
    QHash<QString, ParentPair> workTablePartners_;  // family reference -> PNM and PNF (own union rows)
    void foreseeParents();
    void correctForeseenParents();
    QDateTime importTime_;       // the change time of every person the run creates
    QString importDay_;          // their day of entry (display date), read with importTime_
    QString firstNameValue_;     // the value of the person's first NAME line
    QString fname2BeforeName_;   // FName2 before that line was read
    // The fathers made up for families without partners: a real parent named by another
    // family of the child takes their place.
    QSet<int> fictitiousFathers_;

    // pass 2: the person and union being written
    bool personOpen_ = false;
    QString personMemo_;
    QStringList furtherNames_;  // the person's further names read from NAME lines
    QString personSources_;
    bool unionOpen_ = false;
    int unionEN_ = 0;
    int unionHusband_ = 0, unionWife_ = 0;
    QString unionMemo_;
    int mediaFolge_ = 0;
    int lifePhaseFolge_ = 0;  // the life phase whose place is pending
    QString lastMarriageType_;   // the TYPE of the last marriage (witnesses name it)
    bool citationHasPointer_ = false;  // the current SOUR citation points to a source record
    QString citationKey_;        // its source key
    QString pageText_;           // the page text of the current citation
    struct OpenCitation {
        QChar target;   // 'p' the person's source list, 'g' the life phase's token, 'e' the union's
        QString word;   // the citation's word as it stands (sign, key, locations)
        bool own = false;  // the word was made by this citation (not one met before)
    } openCitation_;
    struct SourceEntry {
        QString file;   // the document's key ("Qu1_DOC")
        int entry = 0;  // its number; 0 none
    };
    SourceEntry citationEntry_;    // the RTF entry the open citation points to
    bool citationInline_ = false;  // the open citation is a free text written as an RTF entry
    int citationLevel_ = 0;
    int citationLineKeywords_[8] = {};  // the keyword of the citation's line at each depth below it
    struct AddressCollector {
        int level = 0;   // level of the ADDR line; 0 none being collected
        int owner = 0;   // the event keyword it belongs to
        QString address, street, city, post;
        // Whether a line below the ADDR line held a value: an ADDR written as its sub-lines
        // (ADR1, CITY, ...) is complete without a value of its own.
        bool subLineValue = false;
        // The ADDR line as a message about it shows it, kept until its sub-lines are read.
        QString logLine;
        qint64 lineNumber = 0;
        std::array<int, 3> messagePath{0, 0, 0};
    } address_;
    TerritoryLists territories_;
    // PLAC value -> its parts and, once known, the ident of its place entry.
    struct KnownPlace {
        DecomposedPlace parts;
        QString ident;
    };
    QHash<QString, KnownPlace> decomposed_;
    // The territory and state codes taken off a place value, by the text stored for it:
    // the places table keeps them beside the stored text.
    QHash<QString, std::pair<QString, QString>> placeCodes_;
    // Place registration once per distinct text: (place, postcode) -> what registerPlace
    // returned, and the codes entries already stored. Storing the same place with the same
    // values again would change nothing (it only fills empty fields), so a repeat is looked
    // up here instead of being parsed and searched in the places table.
    QHash<QString, Place> registered_;
    QSet<QString> registeredCodes_;
    // INDI cross-reference (its first 20 characters) -> PN, and in the mode "HUSB, WIFE,
    // CHIL" the number of marriages the person was named in so far; kept in memory only.
    XrefNumbers pnOfXref_;
    QHash<QString, int> marriagesOfXref_;
    QMap<QString, int> noteUses_;  // note records named by pointer -> how many times
    QMap<QString, int> keptInNotes_;  // kinds of facts kept as memo text -> how many times
    QStringList personKinds_, marriageKinds_;
    bool relationKindsSet_ = false;
    QString mediaFolder_;
    QString listingPath_;
    bool started_ = false;
    int mediaCopied_ = 0;
    QHash<QString, QString> registeredPlaces_;  // "name\x1faddition" (case folded) -> Ident
    QString lastPlaceIdent_;
    QHash<QString, int> coordinatesKnown_;  // Ident -> 1 latitude, 2 longitude handled  // the place of the last PLAC line (its MAP coordinates follow)
    bool registeredPlacesRead_ = false;
    int placeIdent_ = 0;
    ParentMarriageCheck parentMarriageCheck_;
    int parentMarriagesCreated_ = 0;
    QString parentMarriageFile_;
    std::function<bool(QList<TagAssignment>&)> tagReceiver_;
    QList<TagAssignment> tagRows_;
    QHash<quint64, int> tagRowOfPath_;  // the reader's key of a tag path -> its row (-1 none)
    QHash<QString, QStringList> tagFields_;  // table -> the fields a tag may fill
    int unknownTagLevel_ = 0;                // level of the unknown tag whose lines are read
    int tagRow_ = -1;                        // the row the last written tag value used
    int tagLifePhase_ = 0;                   // Folge of the life phase it created
    int connectionsBefore_ = 0;
    int connectionsCreated_ = 0;
    bool logWritten_ = false;
    int lifePhasesOfPerson_ = 0;  // life phases the import created for the current person
    bool familyRowUsed_ = false;  // the open union row of the family carries an event already
    bool unionRowEvent_ = false;  // the open union row is an event of the file (MARR, ENGA ...)
    bool familyMarked_ = false;   // a union row of the family got V "X"
    QString specialField_;        // the field the last SPFD line filled
    QString famcPointer_;        // the family of the last FAMC line of the person
    int associatedPerson_ = 0;   // the person of the last ASSO line
    QStringList adoptionList_;   // adoption and pedigree lines, saved beside the log at the end      // level of the SOUR line whose sub-lines are being read; 0 none

    // sources
    QString sourceStem_ = QStringLiteral("Q");
    bool sourceStemGiven_ = false;
    int sourceCounter_ = 0;
    int notesRead_ = 0;
    int placesRead_ = 0;
    QString placeTablePath_;
    std::unique_ptr<SourceKeyStore> sourceKeys_;
    int sourceKeysStored_ = 0;  // rows the store wrote, kept when it is closed
    int placesExamined_ = 0;
    int placesInserted_ = 0;
    QHash<QString, QString> keyBySource_;  // SOUR cross-reference -> key
    // RTF source documents
    reports::ReportOutput* documentOutput_ = nullptr;
    std::unique_ptr<reports::ReportOutput> ownOutput_;
    std::unique_ptr<RtfSourceDocuments> rtfDocs_;
    QHash<QString, SourceEntry> entryBySource_;  // SOUR cross-reference -> its entry
    QSet<QString> pagedSources_;                 // SOUR cross-references cited with a PAGE
    QString pass1Citation_;                      // pass 1: the source the open citation points to
    int pass1CitationLevel_ = 0;
    bool collectPagedSources_ = false;  // pass 1 of the RTF mode notes the sources cited with a PAGE
};

}  // namespace exchange::gedcom
