#pragma once
// The frame every check shares: the run stamp that names one run of a check group, the
// numbered error file of a run in the database folder (created on its first message,
// replaced when it exists), the message lines of the kinds, the list of error files of the
// folder, and the reading of a clicked error line (which person, lookup entry, place or
// source document it names). Headless: the check window and the GEDCOM import use it alike.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SafeFileWriter;

namespace checks {

// The stamp of the next run from the text of a status edit: its first five characters, the
// last one replaced by its successor when that is a digit or a lower-case letter, else "a"
// appended while shorter than five. lookupGroup: an empty text counts as "a" first (so it
// gives "b"); the plausibility groups give "a" for it.
QString NextCheckStamp(const QString& statusText, bool lookupGroup);

// The stamp as it may stand in a file name: letters, digits, "-" and "_" stay, every other
// character (a slash, a point, a blank ...) becomes "_", so a stamp never leads out of the
// database folder or hides a file.
QString StampForFileName(const QString& stamp);

// The kind words of the check messages (kinds 1 to 9) and of the lookup messages (1 to 7).
QString CheckKindWord(int kind);
QString LookupKindWord(int kind);

// "Plausi" + kind word + "_" + stamp + ".txt" and "Test_" + kind word + "_" + stamp + ".txt".
QString PlausiFileName(int kind, const QString& stamp);
QString LookupFileName(int kind, const QString& stamp);

// The error file being written: the message counter (0 no message yet, so no file;
// negative: the file could not be created or written, nothing more is written in this run),
// the file's full name and kind word. Lines go out in UTF-8 with CR LF; the file takes its
// name when the group ends, replacing an older file (never writing through a link).
class CheckErrorLog {
public:
    CheckErrorLog();
    ~CheckErrorLog();
    CheckErrorLog(const CheckErrorLog&) = delete;
    CheckErrorLog& operator=(const CheckErrorLog&) = delete;

    // A group starts: counter 0, no file. An open file of the last group is closed first.
    void start();
    // Creates the file (replacing an older one) and writes the head lines and an empty line.
    // On failure ShowFileInUseMessage names it and the counter becomes negative.
    bool create(const QString& path, const QStringList& headLines);
    // Appends one line when the file is open.
    void writeLine(const QString& line);
    // Closes the file. False (and the counter negative) when any write failed; the user was
    // told then.
    bool close();
    bool isOpen() const;
    // Ends an open file without a message (a run that ended by an exception): what was
    // written stays.
    void abandon();

    int counter = 0;
    QString fileName;  // full path
    QString kindWord;
    bool failed() const { return counter < 0; }

private:
    std::unique_ptr<SafeFileWriter> file_;
    bool writeFailed_ = false;
};

// The one state the checks, the GEDCOM import and the places window share.
CheckErrorLog& checkErrorLog();

// The names of the error files of the folder, in the order of the patterns
// "*EheFehler.txt", "Plausi*.txt", "Test_*.txt", "Foko-Id*.txt", "Quellen*.txt" (each
// pattern's hits sorted), no name twice.
QStringList ListErrorFiles(const QString& databaseDir);

// What a clicked error line names.
struct ErrorLineTarget {
    enum class Kind { None, Person, SourceDocument, LookupEntry, Place };
    Kind kind = Kind::None;
    int pn = 0;              // Person: the number after "PN= " up to the next blank (0: none)
    QString file;            // SourceDocument: the path from its drive or folder to " Ident="
    QString entry;           // SourceDocument: the entry between its brackets
    bool squareBrackets = false;
    QString table;           // LookupEntry and Place: the table named between ") " and ": "
    QString templateText;    // LookupEntry: before " / "; Place: the place string
    QString preferred;       // LookupEntry: between " / " and the first ", "
};

// Reads one line of an error file (without its line break).
ErrorLineTarget ParseErrorLine(const QString& line);

// The line of the text that holds the position, from after the preceding line feed up to
// the next line feed; empty when that last line has no line break.
QString LineAtPosition(const QString& text, int position);

// True when the path names a file inside one of the folders (links resolved, ".." refused).
bool PathInsideFolders(const QString& path, const QStringList& folders);

// The run of one check group: the group's date (changes on or after it are tested) and its
// stamp. The answer of the last date question is kept for the next one of the same person.
struct GroupFrame {
    QDate since;
    QString stamp;
    // The group date from a date edit's text, passed through ExpandDateCentury (two-digit
    // years get their century; a text that is no date becomes today, as the edit shows it).
    static QDate dateFromEdit(const QString& text);
};

}  // namespace checks
