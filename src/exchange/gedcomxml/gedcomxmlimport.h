#pragma once
// The GEDCOM 6.0 XML import as a headless run over the open family database. The file is read
// whole into a tree first (never resolving anything outside it), its records are gathered by
// kind and by Id, and then written in a fixed order: sources, individuals (persons, then
// their associations), families and events. Records of any kind may stand in any order in
// the file; a link to a record of another kind finds it wherever it stands.
//
// The run writes persons into Ahnen.db, unions into Ehen.db, life phases into LebPhasen.db,
// connected persons into Verbund.db, media into Medien.db and sources into the source table,
// with the GEDCOM import's work tables (_Work.db, _Sources.db), date import, source keys and
// message log. The whole run is one transaction: a cancel or a failure leaves every family
// table as it was.

#include "exchange/gedcom/importcontext.h"
#include "exchange/gedcom/importlog.h"
#include "exchange/gedcom/importoptions.h"
#include "exchange/gedcom/keywords.h"
#include "exchange/gedcomxml/xmltree.h"

#include <QChar>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace db { class Table; class TransactionGuard; }
namespace familydb { class FamilyDatabase; }
namespace places { class PlaceRegistry; }
namespace exchange::gedcom { class SourceKeyStore; class RtfSourceDocuments; }
namespace reports { class ReportOutput; }

namespace exchange::gedcomxml {

// The word rows the import matches types and roles against.
enum class WordRow { Birth, Baptism, Death, Burial, Marriage, PrincipalRole, Picture };
// 0 to 3: the word of the row that `text` begins (or equals), case-sensitive; -1 when the
// text is empty or begins none.
int IndexOfWordPrefix(WordRow row, const QString& text);

class GedcomXmlImport {
public:
    GedcomXmlImport(familydb::FamilyDatabase& database, const gedcom::ImportOptions& options);
    ~GedcomXmlImport();
    GedcomXmlImport(const GedcomXmlImport&) = delete;
    GedcomXmlImport& operator=(const GedcomXmlImport&) = delete;

    // The whole import of one file. False when the file could not be read (errorText says
    // why; nothing was written) or the run was cancelled (everything it wrote is taken back).
    bool ReadGedcomXml(const QString& path);

    // Asked after every record whether the user cancelled; true stops the run.
    void setAbortPoll(std::function<bool()> poll) { abortPoll_ = std::move(poll); }
    // The stem of new source keys whose record Id gives none.
    // A run given none asks the user for it when the first new source goes into the source
    // table (a file without sources is not asked).
    void setSourceStem(const QString& stem) {
        sourceStem_ = stem;
        sourceStemGiven_ = true;
    }

    // The report output that writes the RTF source documents when sources are not to go
    // into the source table; without one the run makes its own.
    void setSourceDocumentOutput(reports::ReportOutput* output) { documentOutput_ = output; }

    // ---- results
    int shift() const { return shift_; }
    int personsCreated() const { return personsCreated_; }
    int unionsCreated() const { return unionsCreated_; }
    int connectionsCreated() const { return connectionsCreated_; }
    int sourcesRead() const { return sourcesRead_; }
    bool aborted() const { return aborted_; }
    const QString& errorText() const { return error_; }
    // "GEDCOM-Import abgeschlossen ..." with the counts, or the abort text.
    QString summaryText() const;
    gedcom::ImportLog& log() { return log_; }
    // True when the message log holds anything of this run.
    bool logWritten() const { return log_.count() > 0; }

private:
    // the records of the file
    void collectRecords(const XmlNode& root);
    const XmlNode* FindLinkedRecord(const XmlNode& link) const;

    // record handlers
    void DoSourceRec(const XmlNode& rec);
    // The stem question or the first RTF source document; false when no document could be
    // opened (the run cannot keep its sources then).
    bool BeginSourceTakeOver();
    void TakeOverSourceRecords();
    // The Ids of the sources some citation of the file gives a place in (a page): only a key
    // of the source table carries that, so they never become document entries.
    void collectPagedSources();
    void DoIndividualRec(const XmlNode& rec);
    void individualName(const XmlNode& name);
    void PersInfo(const XmlNode& info, int pn);
    void DoAssocIndiv(const XmlNode& rec);
    void DoFamilyRec(const XmlNode& rec);
    void familyUnion(const XmlNode& event, int husband, int enrM, int wife, int enrF);
    void DoParticipantRoles(const XmlNode& event, int en);
    void DoVitalEvent(const XmlNode& event);
    void DoLPEventRec(const XmlNode& event);
    int appendLifePhase(int pn, const QString& typeText, const QString& info, const QString& dateText,
                        const XmlNode* place);

    // persons
    int AppendImportedPerson(const QString& id);
    // The person of an Id put into edit mode; 0 when no individual of the file has it.
    int GoToImportedPerson(const QString& id);
    int personOfId(const QString& id) const;
    // Puts the person into edit mode (the one open before is posted); false when it is missing.
    bool openPerson(int pn);
    void postPerson();
    void cancelPerson();

    // citations, places and source links
    struct SourceInfo {
        bool found = false;
        QString key, file, type, descr, text;
    };
    SourceInfo FindSourceRecord(const QString& id) const;
    bool isPictureSource(const SourceInfo& s) const;
    void DoPlace(const XmlNode* place, QString& placeText, QString& qualifier);
    void DoEvidence(const XmlNode& evidence, QChar sign);
    void DoPersonCitation(QChar sign, const QString& id, const QString& where);
    void DoEvidCitation(const QString& id, const QString& where);
    void DoEnrichment(const XmlNode& enrichment);
    QString ResolveSourceLinks(const QString& text) const;
    void SetPersonSources(const QString& data);

    // run frame
    void openTables();
    void closeTables();
    void pollAbort();
    void message(const QString& where, const QString& text);

    familydb::FamilyDatabase& db_;
    gedcom::ImportOptions options_;
    gedcom::GedcomImportContext ctx_;  // the log's view of the run (no GEDCOM lines here)
    gedcom::KeywordTable keywords_;
    gedcom::ImportLog log_;
    std::array<QStringList, 4> tagColumns_;  // GCXLPTags.lst

    std::unique_ptr<db::Table> work_, sources_, quellen_, orte_;
    std::unique_ptr<places::PlaceRegistry> registry_;
    std::unique_ptr<gedcom::SourceKeyStore> sourceKeys_;
    reports::ReportOutput* documentOutput_ = nullptr;
    std::unique_ptr<reports::ReportOutput> ownOutput_;
    std::unique_ptr<gedcom::RtfSourceDocuments> rtfDocs_;
    QSet<QString> pagedSources_;

    // the records by kind in file order, and each by its Id
    QList<const XmlNode*> sourceRecs_, individualRecs_, familyRecs_, eventRecs_;
    QHash<QString, QHash<QString, const XmlNode*>> recordsById_;  // element name -> Id -> record
    QHash<QString, int> pnOfId_;

    // the person in edit mode
    bool personOpen_ = false;
    int currentPerson_ = 0;
    QString personMemo_;

    std::function<bool()> abortPoll_;
    QString sourceStem_ = QStringLiteral("Q");
    bool sourceStemGiven_ = false;
    QString path_;
    QString error_;
    bool aborted_ = false;
    int shift_ = -1;
    int personsCreated_ = 0;
    int unionsCreated_ = 0;
    int connectionsCreated_ = 0;
    int sourcesRead_ = 0;
};

}  // namespace exchange::gedcomxml
