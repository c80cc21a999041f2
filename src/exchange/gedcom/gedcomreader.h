#pragma once
// The GEDCOM line reader: delivers the lines of a GEDCOM 5.5.1 file (and its continuation
// files Stamm.g00, Stamm.g01 ...) one by one with their level and keyword number, the text
// decoded to Unicode from the file's character set (DOS code page 437, Windows ANSI, UTF-8
// with or without byte-order mark, ANSEL with its combining marks, UTF-16, Mac Roman,
// ASCII), long tags shortened, unknown tags and their subordinate lines skipped, unknown
// underscore tags registered for assignment. Lines it cannot take are logged and dropped;
// nothing in a file makes it stop early, hang or read the whole file into memory.

#include "exchange/gedcom/importcontext.h"
#include "exchange/gedcom/importoptions.h"
#include "exchange/gedcom/linesource.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <functional>

namespace exchange::gedcom {

class ImportLog;
class KeywordTable;

// How the bytes of a line become text.
enum class Charset {
    Automatic,  // UTF-8 when the line is valid UTF-8, else Windows ANSI (until the header says more)
    Ascii,
    Dos,        // code page 437
    Ansi,       // Windows code page 1252
    Utf8,
    Ansel,
    MacRoman,
    Latin1
};

// The decoding a header's CHAR value asks for ("ANSEL", "UTF-8", "IBMPC", "ANSI", "WINDOWS",
// "ASCII", "UNICODE", "MACINTOSH", "LATIN1" ...); Automatic for a value not known.
// "UNICODE" in a file that is not UTF-16 is read as UTF-8, which is what such files hold.
Charset CharsetForCharValue(const QString& value);
// The decoding the import option chooses.
Charset CharsetForChoice(CharsetChoice choice);

class GedcomReader {
public:
    static constexpr int DeepestLevel = 6;

    GedcomReader(GedcomImportContext& context, const KeywordTable& keywords, ImportLog& log,
                 const ImportOptions& options);

    // The imported file. Each pass opens it afresh (startPass). False with the error box
    // "Die Datei ... kann nicht geöffnet werden" when it cannot be opened.
    void setFile(const QString& path) { path_ = path; }
    const QString& file() const { return path_; }
    // Starts a pass: the buffer, the end flag, the line count and the continuation counter
    // are reset and the file is opened again. False when the file cannot be opened.
    bool startPass(bool firstPass);
    void close() { source_.close(); }

    // The next line with a known keyword (or 146, an unknown underscore tag); false at the end
    // of the input. Lines that are rejected or skipped are consumed inside and logged.
    bool ReadGedcomLine(int& level, int& keyword);

    // The parts of the current line as read: cross-reference (without "@"), tag and value
    // (the text after the tag and its blank).
    const QString& xref() const { return xref_; }
    const QString& tag() const { return tag_; }
    QString value() const;

    // ---- character set
    void setCharset(Charset charset);
    Charset charset() const { return charset_; }
    // A file whose character set is fixed (UTF-16, a UTF-8 byte-order mark, or a choice other
    // than "automatisch") ignores the header's CHAR line.
    bool charsetFixed() const;
    // The header's CHAR value: changes the decoding unless it is fixed.
    void applyCharValue(const QString& value);
    // The import's header handler decides on the CHAR line itself (it stops the import on a
    // value it does not know); a reader on its own applies the value while reading.
    void setCharLineHandledOutside(bool outside) { charLineOutside_ = outside; }
    LineSource::Encoding fileEncoding() const { return source_.encoding(); }

    // ---- the long-tag lists ("AF_Daten/GCLSTags.lst": long name, tab, short form)
    void loadLongTags(const QString& path);
    void addLongTag(const QString& longTag, const QString& shortTag);

    // ---- tag paths and the underscore tags offered for assignment
    QString BuildTagPath(int level) const;
    // The path of the current line, an unknown underscore tag, as one number, when every
    // step above the tag is a keyword (one number stands for one path, within one reader);
    // false otherwise.
    bool UnderscoreTagPathKey(int level, quint64& key);
    void OfferUnderscoreTag(int level);
    const QStringList& underscoreTagPaths() const { return underscoreTags_; }
    bool unknownUnderscoreMet() const { return unknownUnderscore_; }
    const QString& lastUnknownUnderscoreTag() const { return lastUnknownUnderscore_; }

    // ---- ignored keywords (levels 1 to 3)
    void MarkIgnoredKeyword(int level, int keyword);
    const QStringList& ignoredKeywords() const { return ignored_; }

    // ---- the listing (list-only mode) and the header list (mHeadLst, first pass)
    const QStringList& listing() const { return listing_; }
    const QStringList& headerList() const { return headerList_; }

    // In the second pass, LATI and LONG lines outside a _LOC record, once the place work
    // table has received records, hand their value to this receiver (the level handlers
    // turn it into degrees with CoordinateFromGedcom and write it into the place row; files
    // repeat a place's coordinates with every mention, so most are never converted).
    std::function<void(int keyword, const QString& value)> eventCoordinate;
    // The coordinate of a LATI or LONG value: "N"/"S" ("E"/"W"/"O") decide the sign, the
    // rest is read as degrees and written in degree form; empty when it cannot be read.
    static QString CoordinateFromGedcom(int keyword, const QString& value);

    // A line may hold at most this many bytes; the rest up to its end is skipped and logged.
    void setLineCap(qsizetype cap) { source_.setLineCap(cap); }

private:
    bool nextPhysicalLine(const char*& data, qsizetype& size);
    bool openContinuation();
    void decode(const char* data, qsizetype size, QString& out, bool& bad);
    QString decodeNonAscii(const QByteArray& bytes, bool& bad);
    void log(const QString& line, int pointer, const QString& message, bool always = false);
    bool handleUnknownUnderscoreTag(int level);
    void extractTag(int level);
    // One "@" for each "@@" of the value (the text after the tag).
    void unescapeValue();
    void updatePath(int level, int keyword);

    GedcomImportContext& ctx_;
    const KeywordTable& keywords_;
    ImportLog& log_;
    const ImportOptions& options_;
    LineSource source_;
    QString path_;
    int continuation_ = 0;
    bool headerFlag_ = false;
    bool firstRecord_ = true;  // no level-0 line read yet in this pass
    Charset charset_ = Charset::Automatic;
    bool charsetChosen_ = false;  // the import option fixed the character set
    bool anselHeldUtf8_ = false;  // a line of a file declared ANSEL was read as UTF-8
    bool charLineOutside_ = false;
    int skipLevel_ = -1;
    int lastLevel_ = 0;
    // An unknown tag of a person or a family: the lines below it are skipped, except a
    // citation right below it (with everything under the citation).
    int unknownLevel_ = -1;
    bool inKeptCitation_ = false;
    // The steps of the tag path per level: a keyword number, or one of these two.
    static constexpr int UnknownPathStep = -1;      // shown as "?"
    static constexpr int UnderscorePathStep = -2;   // an unknown underscore tag, kept beside
    QString pathStep(int level) const;
    std::array<int, DeepestLevel + 1> pathKeywords_{};
    std::array<QString, DeepestLevel + 1> pathUnderscoreTags_;
    // The paths offered already (their keys, see UnderscoreTagPathKey); the underscore tags
    // get numbers in the order they were met.
    QSet<quint64> offeredPaths_;
    QHash<QString, int> pathTagNumbers_;
    QString lastPathTag_;
    int lastPathTagNumber_ = 0;
    QString xref_;
    QString tag_;
    qsizetype valueStart_ = -1;
    qsizetype tagStart_ = 2;
    QHash<QString, QString> longTags_;
    QStringList underscoreTags_;
    QSet<QString> underscoreTagSet_;
    bool unknownUnderscore_ = false;
    QString lastUnknownUnderscore_;
    std::array<std::bitset<KeywordCount>, 3> ignoredFlags_{};
    QStringList ignored_;
    QStringList listing_;
    QStringList headerList_;
};

}  // namespace exchange::gedcom
