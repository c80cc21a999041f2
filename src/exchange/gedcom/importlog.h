#pragma once
// The message log of a GEDCOM import: "GCMeldungen_<file>.txt" beside the imported file,
// created on the first message of a run with a header naming the run's options. Where that
// folder takes no file (read-only, a link planted under the name) the log goes to the
// fallback folder (the database folder) and the user is told why. The file is always written
// new and then put in place, never through what stands under its name. Every
// problem the reader, the date import and the handlers meet is one entry: the line (with its
// line number), a "$" under the column the message points at, the message and where in the
// file it stood (cross-reference, tag path, person number).

#include "exchange/gedcom/importoptions.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QString>


namespace exchange::gedcom {

struct GedcomImportContext;
class KeywordTable;

class ImportLog {
public:
    ImportLog(const GedcomImportContext& context, const KeywordTable& keywords, const ImportOptions& options);
    ~ImportLog();
    ImportLog(const ImportLog&) = delete;
    ImportLog& operator=(const ImportLog&) = delete;

    // The imported file; the log lies beside it. Starts a new run (count 0).
    void setImportedFile(const QString& gedcomPath);
    // The folder the log goes to when the imported file's folder takes none.
    void setFallbackFolder(const QString& folder) { fallbackFolder_ = folder; }
    const QString& logPath() const { return logPath_; }
    static QString logPathFor(const QString& gedcomPath);

    // One entry. Messages while the HEAD or SUBM record is read are dropped without
    // counting (their many vendor tags are no problem of the import), unless `always`:
    // a line the reader itself had to cut, repair or drop is reported wherever it stands.
    // An entry with neither line nor message only counts (and opens the log).
    void LogImportMessage(const QString& lineText, int pointer, const QString& message, bool always = false);

    // Messages so far; -9999 after the log could not be created (it stays off for the run).
    int count() const { return count_; }
    bool isOff() const { return count_ < 0; }
    // Set by the second pass at its start: the next entry is preceded by its heading.
    void startSecondPass() { pass2Heading_ = true; }
    // Closes the log file (the message summary does so at the end of the run).
    void close();
    // Messages are gathered; this puts the log with everything gathered in place (every way
    // out of a run calls it, an exception's too).
    void flush();
    // How many times the gathered messages went to the file.
    int fileWrites() const { return fileWrites_; }
    // The closing part of a run: the ignored keywords under "- Folgende Schlüsselworte werden
    // nicht beachtet:" and how the unknown underscore tags were treated, each line after an
    // empty line. Nothing when the run logged nothing and has neither; the log is opened for
    // it when no message opened it. False when the log could not be written.
    // `keptLines`: the kinds of facts the tables have no field for, each with its count,
    // which the run kept as text in the memos.
    bool WriteClosing(const QStringList& ignoredKeywords, const QStringList& tagLines,
                      const QStringList& keptLines = {});

    // Appends " PNM/PNF=" + husband + "/" + wife of the current union row to out; nothing
    // when both are 0 or the message is about an unused family record.
    void FamilyPartnersText(const QString& message, QString& out) const;
    QString FamilyPartnersText(const QString& message) const;

private:
    bool create();
    bool putInPlace(const QString& path, QString* error);
    void writeLine(QStringView line);
    // The record's keyword path with the line's own keyword ("INDI.BIRT.DATE") after `out`.
    void appendTagPath(QString& out);

    const GedcomImportContext& ctx_;
    const KeywordTable& keywords_;
    const ImportOptions& options_;
    QString gedcomPath_;
    QString logPath_;
    QString fallbackFolder_;
    bool open_ = false;     // the log of this run exists
    bool dirty_ = false;    // lines gathered since it was last put in place
    QByteArray content_;    // the whole log of the run
    QStringEncoder utf8_{QStringEncoder::Utf8};
    // The message line and the keyword path being put together, kept from message to
    // message with their room (a large file of others gives hundreds of thousands).
    QString line_, path_;
    int fileWrites_ = 0;
    bool writeFailed_ = false;
    int count_ = 0;
    bool pass2Heading_ = false;
};

// The log entry of a text kept cut to the width of its field.
QString fieldCutMessage(int width, const QString& field, const QString& text);

}  // namespace exchange::gedcom
