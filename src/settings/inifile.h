#pragma once
// The ini files of the program: "Vorlind.ini" in the settings folder and in every database
// folder, option files "*.opt", the internet address table and the small files of the tool
// windows. Our own reader/writer because the conventions are not those of QSettings:
// - section and key names are compared without regard to letter case, and the order of
//   sections and keys (and any comment lines) is kept as found;
// - booleans are "1"/"0", numbers decimal, floating point with the decimal comma;
// - an unreadable number yields the caller's default, never an exception;
// - values keep blanks at either end (such values are written in double quotes, as the
//   Windows ini routines read them back);
// - the file is held in memory and written in one go through a temporary file that then
//   replaces the old one, so a failing disk or a crash never leaves a half-written file.
// Files are read as Windows-1252 unless they carry a UTF-8 byte order mark or are valid
// UTF-8; they are written as Windows-1252 when every character fits, else as UTF-8 with a
// byte order mark, so that every text survives a round trip.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace settings {

// Raised by IniFile::save when the file cannot be written; the old file is then untouched.
class IniWriteError : public std::runtime_error {
public:
    IniWriteError(const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

class IniFile {
public:
    // An empty file in memory with no path (save() then fails); used for snapshots.
    IniFile();
    // Reads the file at path when it exists; a missing or unreadable file gives an empty one.
    explicit IniFile(const QString& path);

    const QString& fileName() const { return path_; }
    // True when the file existed and was read at construction or the last load().
    bool existedOnDisk() const { return existed_; }
    // Drops the content and reads the file again; false when it is missing or unreadable.
    bool load();
    // Writes the content atomically; throws IniWriteError and leaves the old file intact.
    void save();
    // save() without the exception: false and the reason on failure.
    bool trySave(QString* reason = nullptr);
    // The bytes save() would write.
    QByteArray serialize() const;
    // Replaces the content by that of the given text (as if read from a file).
    void parse(const QByteArray& bytes);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    // A count of numbered keys that follow in the same section ("Anzahl", "SortCount",
    // "..._cnt"): never below 0 and never above the number of other keys the section holds,
    // so that a damaged or hostile file cannot make its reader loop for ever.
    int readCount(const QString& section, const QString& key) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    double readFloat(const QString& section, const QString& key, double def) const;

    // A text is stored on one line: line breaks inside it become blanks (multi-line texts
    // go through EncodeMemoForIni). A section or key name that would read back as something
    // else (see isWritableSectionName, isWritableKeyName) is refused: nothing is written and
    // the answer is false.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool writeFloat(const QString& section, const QString& key, double value);

    // A section name reads back as written unless it holds a line break or begins or ends
    // with a blank (or other white space).
    static bool isWritableSectionName(const QString& section);
    // A key name reads back as written unless it is empty, holds "=" or a line break, begins
    // with ";" (a comment line), or begins or ends with white space.
    static bool isWritableKeyName(const QString& key);

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);
    void clear();

    // Test seam: called before each chunk written by save() with the bytes written so far;
    // answering true makes the write fail at that point (a full disk, a pulled stick).
    using WriteFault = std::function<bool(qint64 bytesWritten)>;
    static void setWriteFaultForTesting(WriteFault fault);

private:
    struct Entry {
        QString key;    // empty for a line that is no key (comment, garbage)
        QString value;  // the value, or the whole raw line for a non-key line
        bool isKey = true;
        QString folded;  // the key as it is compared (letter case folded)
    };
    // The lines of a section in file order. Most sections hold a few keys, which are found
    // by a scan; a section that grows beyond that gets a hashed index of its keys.
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, qsizetype> keyIndex;  // folded key -> index in entries, once indexed
        bool indexed = false;

        qsizetype find(const QString& folded) const;  // -1 when the key is missing
        void add(Entry e);
        void erase(qsizetype i);
    };

    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    static const Entry* findEntry(const Section& s, const QString& key);
    Section& ensureSection(const QString& name);

    QString path_;
    bool existed_ = false;
    std::vector<Entry> preamble_;  // lines before the first section, kept as they are
    std::vector<Section> sections_;             // in file order
    QHash<QString, qsizetype> sectionIndex_;    // folded section name -> index in sections_
};

// Number texts as the settings files hold them.
QString FloatToIniText(double value);
// Reads a number with "," or "." as decimal separator; false when it is none.
bool IniTextToFloat(const QString& text, double& value);
// A strict decimal integer with optional sign and surrounding blanks; false when it is none.
bool IniTextToInt(const QString& text, int& value);

// Long texts: pieces of at most 255 characters under key + "_1", "_2", ... and the count
// under key + "_cnt". A piece never ends inside a surrogate pair. Pieces left by an earlier,
// longer text are removed.
void WriteLongIniString(IniFile& ini, const QString& section, const QString& key, const QString& text);
QString ReadLongIniString(const IniFile& ini, const QString& section, const QString& key);

// Memo texts folded into one value. Confidential parts "/*...*/" are dropped unless
// keepConfidential is set. The stored form keeps every character exactly (line breaks of
// either kind, tabs, "&%", "%9", a line beginning with "9"); the older "&%"/"%9" form still
// decodes as it always did.
QString EncodeMemoForIni(const QString& text, bool keepConfidential);
QString DecodeMemoFromIni(const QString& stored);
// The confidential-part removal on its own: "/*...*/" with the line breaks and blanks right
// after the closing mark; a stray "*/" is removed; an unclosed "/*" removes the rest of
// the text, keeping what stands before it.
QString RemoveConfidentialParts(const QString& text);

// The sort list block of the query expert: "SortCount" and "Sort1" .. "SortN".
void WriteSortList(IniFile& ini, const QString& section, const QStringList& items);
QStringList ReadSortList(const IniFile& ini, const QString& section);

}  // namespace settings
