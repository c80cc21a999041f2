#pragma once
// Source files: "<key>.txt" (plain text, code page 1252 or UTF-8) or "<key>.rtf" in the
// document folder or one of its subfolders, holding many numbered entries. An entry starts
// after a line of hyphens with its marker, the entry text in parentheses "(12)" or square
// brackets "[12]" (the bracket kind belongs to the key), and ends before the next run of
// fifteen hyphens or at the file end. Special files "B_", "V_" and "X_" have the same layout.
//
// The reader searches a file in blocks of 10000 bytes with two blocks in memory, so a large
// file (also an RTF file with pictures after the entry) is never loaded whole. The user's
// file is opened read-only and its attributes are never changed; a file that cannot be
// opened is read through a working copy in the database folder, which is deleted again
// when the look-up ends. Keys that hold a path separator, "..", or control characters are
// refused, and so is a found file that lies outside the document folder (a link).

#include <QByteArray>
#include <QFile>
#include <QString>

namespace reports::sources {

// Folders of the look-up: the document folder (option "DocEdit") and the database folder,
// which receives a working copy when the source file itself cannot be opened.
struct SourceFolders {
    QString documentDir;
    QString databaseDir;
};

// True when the key may name a source file: not empty, no "/" or "\", no "..", no control
// characters, not only blanks.
bool IsSafeSourceKey(const QString& key);
// True for the special keys "B_", "V_", "X_" (letter and underscore, any case of the letter).
bool IsSpecialSourceKey(const QString& key);

// The entry of one source file, read in blocks.
class SourceFileReader {
public:
    static constexpr qint64 kBlockSize = 10000;

    explicit SourceFileReader(SourceFolders folders);
    ~SourceFileReader();
    SourceFileReader(const SourceFileReader&) = delete;
    SourceFileReader& operator=(const SourceFileReader&) = delete;

    // Finds "<key>.txt" (first) or "<key>.rtf" and opens it for reading. False when the key
    // is refused or no readable file was found. A file open before is closed first.
    bool Open(const QString& key);
    // The RTF of the entry whose marker is the entry text in parentheses (square brackets
    // with the flag), read from the current position of the open file: its text including
    // the marker, a ".txt" entry escaped for RTF with "\par " after each line break and
    // "\tab " for each TAB; or a red notice when the entry is missing or a picture stands
    // before it. `sourceScope` is the option "Umfang der Ausgabe" (1: only descriptions and
    // quotations), which decides how font switches "\f2" are dropped.
    QString FindEntry(const QString& entry, bool squareBrackets, int sourceScope = 0);
    // Closes the file and deletes the working copy this reader made (never another file).
    void Close();

    bool isOpen() const { return file_.isOpen(); }
    const QString& foundFileName() const { return found_; }
    bool plainText() const { return plainText_; }
    // The working copy read instead of the found file, empty when the file itself was read.
    const QString& workingCopyName() const { return copy_; }
    // Blocks read by the last FindEntry, and the 0-based position of the accepted marker in
    // its block (-1 when none).
    int blockCount() const { return blockCount_; }
    int markerPosition() const { return markerPos_; }
    // Bytes held in the block buffers at most since the reader was made (two blocks).
    qint64 peakBufferBytes() const { return peakBuffer_; }

private:
    bool readNextBlock();
    bool findMarker(const QByteArray& marker);
    bool acceptPrefix(const QByteArray& prefix) const;
    QByteArray textBeforeMarker(int block, qsizetype pos, bool& ok) const;

    SourceFolders folders_;
    QFile file_;
    QString found_;
    QString copy_;
    bool plainText_ = false;
    QByteArray block_[2];
    int current_ = 1;
    qint64 blocksReadInFile_ = 0;  // blocks read since the file was opened
    qint64 lastRead_ = 0;
    QByteArray carried_;
    int blockCount_ = 0;
    int markerPos_ = -1;
    qint64 peakBuffer_ = 0;
};

// One look-up: opens the key's file, reads the entry and closes the file again (deleting a
// working copy). `opened` tells whether a file was found and opened; `fromCopy` whether a
// working copy was read.
struct SourceEntryResult {
    bool opened = false;
    bool fromCopy = false;
    QString text;  // the entry's RTF or the reader's red notice; empty when not opened
    int blockCount = 0;
    int markerPosition = -1;
    QString fileName;  // the source file found for the key (not the working copy)
};
SourceEntryResult ReadSourceEntry(const SourceFolders& folders, const QString& key, const QString& entry,
                                  bool squareBrackets, int sourceScope = 0);

// Where the linked pictures of an entry are found and put.
struct PictureLinking {
    QString pictureDir;  // the picture folder (option "JPGEdit"), searched with its subfolders
    QString outputDir;   // the report's folder
    bool copyMedia = false;  // "Mediendateien kopieren" in an RTF run: the picture is copied beside the report
    bool embed = false;      // a report for a word processor: a found picture replaces its field
};
// The entry's INCLUDEPICTURE fields point at the picture of the same file name in the
// picture folder (or its copy beside the report) instead of the path the source file
// names; a cached picture result is dropped so the word processor loads the picture. Only
// the file name of a field is used, so no field reaches outside those folders. With `embed`
// a found file that reads as a picture replaces the whole field, embedded
// (RtfEmbeddedPicture); copies are made all the same.
QString RelinkIncludedPictures(const QString& text, const PictureLinking& linking);

}  // namespace reports::sources
