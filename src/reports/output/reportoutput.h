#pragma once
// The one report output file: opened for a report kind from its page template, written line
// by line as RTF in code page 1252, split into volumes for long lists, and closed with its
// registers, index fields, appendices and chapters and twenty closing braces. The object
// works without any window: it takes the family database, the options and the interaction
// seam, so a report can be written from a test or from the command line.
//
// Failures end the report cleanly: a missing or unusable template, an output file that
// cannot be created or written, a refused output name all leave no report open.

#include "common/safefilewriter.h"
#include "familydb/dboptions.h"
#include "reports/output/registers.h"
#include "reports/output/reporttext.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace familydb { class FamilyDatabase; class FamilyReadGuard; }
namespace ui { class Interaction; }
namespace reports::sources { class SourceNotes; }

namespace reports {

// Options as the settings hold them, with values a running report sets for its own
// duration (the volume split switches a few off); clearing the overrides restores the
// user's choice.
class ReportOptions : public familydb::OptionSource {
public:
    explicit ReportOptions(const familydb::OptionSource& base) : base_(&base) {}
    bool checked(const QString& id) const override;
    int number(const QString& id) const override;
    QString text(const QString& id) const override;
    void override(const QString& id, const QVariant& value) { over_.insert(id, value); }
    void restore(const QString& id) { over_.remove(id); }
    bool isOverridden(const QString& id) const { return over_.contains(id); }
    // The value an override sets (invalid when the option is not overridden).
    QVariant overrideValue(const QString& id) const { return over_.value(id); }
    // Every override at once: a run keeps them before it starts and puts them back when it
    // ends early, so nothing a run switched outlives it.
    QHash<QString, QVariant> overrides() const { return over_; }
    void setOverrides(const QHash<QString, QVariant>& overrides) { over_ = overrides; }

private:
    const familydb::OptionSource* base_;
    QHash<QString, QVariant> over_;
};

// The appendix writers of the lists, the data exchange and the site generator that the
// closing run calls. An unset writer writes nothing.
struct ClosingWriters {
    std::function<void()> personIndex;              // fills the list work table from the references
    std::function<void()> familyBookPersonRegister;
    std::function<void()> alphabeticalPersonList;
    std::function<void()> placeNameList;
    std::function<void()> nameProfessionList;
    // The place descriptions of the list's persons: into this report, or (ownFile, after the
    // report was closed) into a report file of their own.
    std::function<void(bool ownFile)> placeDescriptions;
    std::function<void()> personPlaceMaps;
    std::function<void()> nameDescriptions;
    // The descriptions of everything described, not only of the list's persons (the report
    // menu's "Beschreibungen"); the name writer answers whether any kind was chosen.
    std::function<bool()> allNameDescriptions;
    std::function<void()> allPlaceDescriptions;
    std::function<void()> backgroundTopics;
    std::function<void(int show, bool ownFile, int phase)> sourcesAppendix;
    // True when source notes were collected as annotations for the sources appendix
    // (the report's AnnotationList holds an entry).
    std::function<bool()> annotationsCollected;
    std::function<void()> ancestorCardList;
    std::function<void()> pictureAlbums;
    // Closes the list's work and reference tables before the closing run keeps or deletes
    // the work table file.
    std::function<void()> releaseTables;
};

// The state of a list split into volumes.
struct VolumeSplit {
    int number = 0;       // current volume; -1 after an abort; 0 before the first split
    int count = 0;        // entries of the current volume
    int total = 0;        // entries of the whole list
    QString baseName;     // output file name up to its last "_"
    QString lastGroupKey = QStringLiteral("$$$$");
    QString lastEntryLabel;
    bool firstEntryPending = false;
    bool abortRequested = false;
    bool active = false;  // the options are overridden for the split
};

class ReportOutput {
public:
    ReportOutput(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui);
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // ---- opening and closing
    // Opens the report file of `code` unless a report of that code is already open; the
    // result shows in OpenReportKind(): `code` when the file is open with the template's
    // prolog written, else 0.
    void OpenReportFile(const QString& title, int code);
    // A plain text list ("_TL", ".txt", UTF-8 for the programs that read it) without template.
    void OpenTextOutputFile(const QString& title, int code);
    // Writes the chosen registers and appendices, ends the document with twenty "}", closes
    // the file and, with `show` and automatic display set, opens it for the user. A file
    // closed while an exception ends its run (a cancel, an error) first gets the line
    // IncompleteNotice, so that no reader takes it for a complete list.
    void CloseReportFile(bool show);
    static const QString& IncompleteNotice();
    // Ends a report file that holds one appendix of its own (the sources file, kind 403):
    // twenty closing braces and the file closed, without the closing run's registers and
    // appendices; the output name goes back to `reportFileName` (the report the appendix
    // belongs to). With `show` and automatic display set the file opens for the user.
    void CloseAppendixFile(bool show, const QString& reportFileName);

    int OpenReportKind() const { return openKind_; }
    bool isOpen() const { return openKind_ > 0 || textOpen_; }
    const QString& OutputFileName() const { return outputFileName_; }
    QString OutputDir;  // folder of the last chosen output file, with "/"

    // ---- writing (RTF the program built; data text goes through RtfDataText first)
    void write(const QString& text);
    void writeLine(const QString& text);
    // A heading line: prefix + centring + escaped data text + body prefix.
    void writeHeading(int level, const QString& dataText);

    // ---- list frame
    // Prepares a list run; answers the current person (to go back to at the end).
    int StartList(const QString& name, bool askSplit, bool keepCloseButton);
    // Once per entry: counts it and starts a new volume when due. `tableRecords` is the
    // number of rows the list walks (-1 when unknown). False when the list is to stop (an
    // abort of an automatic split).
    bool NextVolumeIfDue(int tableRecords, const QString& entryLabel, const QString& groupKey,
                         const QString& heading = QString());
    void WriteVolumeList();
    void FinishSplitOutput();
    void AskSplitOutput(bool clearVolumeList);
    void ClosingRemark(bool atVolumeEnd);
    void FinishList(int startPN, bool closeFile, bool withRemark);
    void ClearRegisters();
    // Source keys of a listed person ("$KB1(12) KB2" ...) for the appendix "Verwendete Quellen".
    void AddSourceKeys(const QString& keys);
    QString UsedSourcesList(bool showKey, bool full);
    // The source keys collected so far for "Verwendete Quellen", sorted.
    QStringList UsedSourceKeys() const;

    // ---- closing pieces
    bool IsChapteredReport() const;
    void WriteRegister(bool show, const QString& title, int number);
    void WriteIndexField(bool show, int kind);
    void WriteTocField(int kind);

    // ---- state shared with the writers
    ReportStyles styles;
    ReportRegisters registers;
    QStringList VolumeList;
    VolumeSplit volume;
    QString CurrentIndexKey;
    bool AppendixStarted = false;
    bool PlaceChapterWritten = false;
    bool FamilyBookAbbreviations = false;
    bool UseMainKekuleTable = true;
    int listedPersons = 0;  // rows of the list work table: the closing run's persons
    // The open report holds a drawn page already (an ancestor table): the next drawing starts
    // a new page. Whoever opens the report for a drawing clears it when it was not open before.
    bool DrawnPageUsed = false;
    // The picture albums referred to by the report's memos: caption (RTF) " §§ " list file,
    // each once; written into the album file at the closing and emptied there.
    QStringList AlbumList;
    // The list work table's file (set by the list that made it); the closing run keeps it
    // under the report's name (option "Hilfstabellen ... bewahren") or deletes it.
    QString workTablePath;
    ReportOptions& options() { return options_; }

    // ---- seams
    ClosingWriters closing;
    // The idle test of the main tables (unset: idle).
    std::function<bool()> tablesIdle;
    // Status bar panel 2 (unset: nothing shown).
    std::function<void(const QString&)> statusText;
    // Told when a report file was opened (true) or closed or given up (false): the main
    // window shows its button "AusgabeDatei schließen" while a report is open.
    std::function<void(bool open)> openStateChanged;
    // The text and the short title of a source for the appendix "Verwendete Quellen"; they
    // start as the source lookup of the database (an undefined key reads " Quelle nicht
    // definiert"); unset, the key stands alone.
    std::function<QString(const QString& key, bool full)> sourceText;
    std::function<QString(const QString& key)> sourceMeaning;
    // Opens a written report for the user. The program points it at its safe opener;
    // the default opens only .rtf and .txt files with the desktop's program.
    static std::function<void(const QString&)> FileOpener;

    // True when `path` names a table file (".db" and its companions, or any SQLite file):
    // no report output replaces one.
    static bool IsTablePath(const QString& path);
    // True when `path` names a table of the family database, of the lookup or reload
    // folders or a Kekule table: a kept work table never replaces one.
    bool IsDatabaseTable(const QString& path) const;

private:
    bool chooseAndCreate(const QString& stem, const QString& suffix, const QString& extension, int filterIndex,
                         const QString& dialogTitle, bool withDialog);
    bool copyTemplate(const QStringList& lines, const QString& templateName, int code);
    void flushBuffer();
    void closeFile();
    void failWrite();
    // The bytes of a text for the file, added to buffer_.
    void appendToBuffer(const QString& text);
    void keepOrDropWorkTable();
    bool autoSplitWithoutDialog() const;

    familydb::FamilyDatabase& db_;
    ReportOptions options_;
    ui::Interaction& ui_;
    std::unique_ptr<SafeFileWriter> file_;
    QByteArray buffer_;
    bool rtfFile_ = true;
    bool writeFailed_ = false;
    bool textOpen_ = false;
    int openKind_ = 0;
    int keptKind_ = 0;
    QString outputFileName_;
    QSet<QString> sourceKeys_;
    // The source lookup behind sourceText and sourceMeaning, made on first use.
    std::unique_ptr<sources::SourceNotes> appendixSources_;
    sources::SourceNotes& appendixSources();
    // One read transaction over the family tables from StartList to FinishList (or until
    // this run object ends, an exception included): the entries' look-ups start no read of
    // their own.
    std::unique_ptr<familydb::FamilyReadGuard> runRead_;
};

}  // namespace reports
