#pragma once
// The RTF source documents of a GEDCOM import whose sources are not to go into the source
// table: every source becomes a numbered entry "(n) heading" of a document "Qu1_DOC.rtf",
// the entries separated by lines of hyphens, so that the program's source look-up finds
// "Qu1_DOC(12)" in a person's source list. After every 300th entry a further document
// starts; the numbers go on. The documents are report files of kind 14 written through the
// report output, and each document's stem is a row "Dokumentendatei" of the source table.
//
// Besides the writer, the two rules that cite an entry: in a person's source list
// ("$ Qu1_DOC(*3,+7)") and in the source token of a memo's first line ("/Qu1_DOC(oo5)/").

#include <QString>
#include <QStringList>

#include <memory>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
namespace reports::phrases { class PhraseContext; }

namespace exchange::gedcom {

// The sign an entry carries in a person's source list: "*" for the target kinds "a", "b"
// and the sign "*", "+" for "c", "d" and "+", "^" for "g", "p" and "^", "oo" for "e" and
// "o"; nothing for any other character.
QString SourceEntrySign(QChar targetOrSign);

// The person's source list with the entry cited under the document's key: "$" is added
// when missing; a key not yet in the list is appended as " key(entry)", otherwise the
// entry joins the key's bracket after a ",". An entry the bracket holds already is not
// repeated. A key counts only as a whole word directly before its "(" (Qu1_DOC is not
// Qu1_DOC2).
QString AddSourceEntryToList(const QString& list, QChar targetOrSign, const QString& key, int entry);

// The memo with the citation in the source token of its first line ("/.../" at the start
// of that line): with a document key the token gets "docKey(sign entry)" or, when it names
// the document already, "," sign entry inside its bracket; without one " sign key". A
// citation the token holds already is not repeated. A memo without a token gets one as
// its new first line.
QString AddSourceToMemoToken(const QString& memo, const QString& documentKey, const QString& key,
                             const QString& sign);

class RtfSourceDocuments {
public:
    // Entries per document; the next entry starts a further document.
    static constexpr int EntriesPerDocument = 300;

    // `quellen` is the open source table the run writes in its transaction; `out` the report
    // output the documents are written through (its output folder is proposed for them).
    RtfSourceDocuments(familydb::FamilyDatabase& db, reports::ReportOutput& out, db::Table& quellen);
    ~RtfSourceDocuments();
    RtfSourceDocuments(const RtfSourceDocuments&) = delete;
    RtfSourceDocuments& operator=(const RtfSourceDocuments&) = delete;

    // Starts the next document: the pending text and a closing line go to the current one,
    // which is closed; the new one is opened under "Qu" + its number (the user may choose
    // another name in the file dialog). False when no document could be opened (the user
    // cancelled): the import cannot keep its sources then and stops.
    bool start();

    // A source record as the next entry: heading (its line breaks as two blanks) and body
    // (the source's text; attachments expanded, confidential parts left out). The entry's
    // number, or -1 when a further document could not be opened.
    int writeSourceRecord(const QString& heading, const QString& body);

    // A free citation as the next entry: "(n) heading", then the line naming the event and
    // its owner (`ownerLine`, e.g. "/PN=12  Müller, Anna/"). Lines added with addPendingLine
    // follow in the entry until the next entry or the end. -1 as above.
    int writeCitationEntry(const QString& heading, const QString& eventWord, const QString& ownerLine);
    // A further line of the last free-citation entry (continuation, page, date); with
    // `join` the text continues the last line (a CONC line).
    void addPendingLine(const QString& line, bool join = false);

    // The pending text and a closing line written, the document closed (shown when the
    // settings say so). The documents stay.
    void finish();
    // An aborted import: the open document is closed and every document of this run is
    // deleted again; the source table's rows go with the run's rollback.
    void discard();

    // The current document's key (its file name without ".rtf", e.g. "Qu1_DOC").
    const QString& stem() const { return stem_; }
    int entries() const { return entryCounter_; }
    int documents() const { return documentCounter_; }
    // The documents written so far, full paths.
    const QStringList& files() const { return files_; }

private:
    // The entry counter raised; a further document started after every 300th entry.
    int nextEntry();
    bool openDocument();
    void writePending();
    void writeSeparator();

    familydb::FamilyDatabase& db_;
    reports::ReportOutput& out_;
    db::Table& quellen_;
    std::unique_ptr<reports::phrases::PhraseContext> phrases_;
    QString stem_;
    QString previousOutput_;
    QString previousOutputDir_;
    QStringList pendingLines_;
    QStringList files_;
    int documentCounter_ = 0;
    int entryCounter_ = 0;
    bool open_ = false;
};

}  // namespace exchange::gedcom
