#pragma once
// The state of one GEDCOM export run, shared by the frame and header writer
// (gedcomwriter.cpp) and the person and family records (exportrecords.cpp).

#include "exchange/gedcom/gedcomwriter.h"
#include "common/safefilewriter.h"
#include "exchange/gedcom/placedecompose.h"
#include "common/flatkeymap.h"
#include "familydb/personcircle.h"
#include "platform/db/table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace reports {
class ReportOptions;
}
namespace reports::sources {
class GedcomSources;
}

namespace db {
class ReadStatement;
}

namespace exchange::gedcom {

// The texts of a family table's rows, read once per export in one walk over each table (a
// look-up per person would cost a statement per person and table). They are kept as the file
// holds them, one block of UTF-8 for the whole table, and made into strings only when a record
// writes them: a string per field held from the walk to the record would cost an allocation
// per field and the memory of all of them at once.
class RowTexts {
public:
    // The number the next text gets; a row keeps that of its first text, its further texts
    // follow it.
    std::uint32_t next() const { return std::uint32_t(ends_.size()); }
    // A text as the file holds it; a null view is a blank (null) text.
    void append(QByteArrayView utf8);
    void append(const QString& text);
    // The text as a string, as reading the column would have given it (a blank one is null).
    QString text(std::uint32_t i) const;
    QByteArrayView utf8(std::uint32_t i) const;
    // Room ahead for the texts of a table: no table's texts take more bytes than its file,
    // and room that is never written costs no memory.
    void reserveFor(const db::Table* table);

private:
    static constexpr std::uint32_t kNull = 0x80000000u;  // marks a blank text's end
    std::string bytes_;
    std::vector<std::uint32_t> ends_;  // where each text ends in bytes_
};

struct PhaseRow {
    enum Column { Art, Vorzug, Von, V, Bis, B, Text, Ort, O, Zusatz, Memo, TextCount };
    int pn = 0;
    int folge = 0;
    std::uint32_t texts = 0;  // the first of its texts
};
struct MediaRow {
    enum Column { Datei, Art, Datum, D, Text, TextCount };
    int pn = 0;
    std::uint32_t texts = 0;
};
struct LinkRow {
    int pnv = 0;
    QString art;
};
struct UnionRow {
    // The special fields' values, when they are written, follow the texts.
    enum Column { A, Datum, D, Datum2, Ort, O, Text, Memo, TextCount };
    int en = 0, pnm = 0, pnf = 0;
    std::uint32_t texts = 0;
};

class ExportWriter {
public:
    ExportWriter(familydb::FamilyDatabase& db, const familydb::OptionSource& options, familydb::PersonCircle& circle,
                 const QString& fileName, const GedcomExportOptions& o);
    ~ExportWriter();

    GedcomExportResult run();

    // ---- lines
    void put(const QString& line);
    // A line of a fixed head ("1 NAME ") and a value, encoded into the buffer without
    // joining them first.
    void put(QStringView head, QStringView value);
    // The common case of both: a line that fits whatever it holds goes straight into the
    // buffer; false (nothing written) for a line that needs converting or cutting.
    bool appendShortLine(QStringView head, QStringView value);
    // A line of a head and a value from the database or the user: the value is encoded
    // (EncodeGedcomValue) only when it holds a character that needs it.
    void putEncoded(QStringView head, QStringView value);
    // A line "<head><number><tail>" ("1 FAMS @F12@"), built without a text of its own.
    void putNumbered(QStringView head, qint64 number, QStringView tail);
    // A line that is written only when a line of a deeper level follows it (a marriage
    // without date or place is written only for its note or citations); dropped otherwise.
    void holdEventLine(const QString& line);
    void releaseHeldEventLine(QStringView nextLine);
    void flushIfFull();
    void writeBuffered();  // the buffer's bytes to the file, whatever their number
    // Room for `bytes` more bytes after those written; appendBytes writes them there.
    char* bufferRoom(qsizetype bytes);
    void appendBytes(QByteArrayView bytes);
    void putText(QStringView text, QStringView prefix);  // WriteContinuedText
    void writeNote(int level, const QString& text);             // WriteGedcomNote
    void registerNote(const QString& text, const QString& prefix);
    void registerMedia(const QString& reference, const QString& prefix);
    // The media references ("~~" file name and caption) taken out of a memo.
    QStringList takeMediaReferences(QString& memo);
    // The passages a record quotes from its sources ("/S1/: text" lines of its memo, for keys
    // the record cites), taken out of the memo; each goes with the first citation of its key.
    void takeCitationTexts(QString& memo, const QSet<QString>& citedKeys);
    QHash<QString, QStringList> citationTexts_;
    // The pictures of the family whose records are written: its union rows' media links.
    QStringList familyMedia_;
    // Copies a media file beside the GEDCOM file; the relative path of the copy, or ""
    // when no copy exists (no extension, a web address, outside or not found in the media
    // folder).
    QString copyMediaFile(const QString& file);
    // The value of a FILE line: the copy when there is one, else the reference as stored.
    QString mediaFileValue(const QString& file);
    // Whether the folders a relative name leads through exist below the media folder (a
    // file in a missing folder is missing).
    bool mediaFoldersExist(const QString& folder, const QString& name);

    // ---- records (exportrecords.cpp)
    void prepareFamilies();
    void writePersons();
    void writeFamilies();
    bool writeEventDatePlace(const QStringList& eventLines, QStringView date, QStringView q, QStringView pq,
                             QStringView place, QStringView date2,
                             QStringView phrase = {}, const QString& calendar = QString());  // written as the date when there is none
    // The place lines of an event (exportplaces.cpp). A further address line (a life
    // phase's addition) continues the address after "#" when there is one; true then.
    bool writePlaceLines(QStringView place, QStringView pq, int level, QStringView moreAddress = {});

private:
    // A place text as the places table knows it (found: the record's parts).
    struct PlaceInfo {
        bool found = false;
        QString ort, zusatz, tz, plz, nat, terr, placeId, memo;
        double longitude = 0, latitude = 0;
        // The lines written under an event at that level (PLAC and what follows it).
        int linesLevel = -1;
        QStringList lines;
    };
    void openPlaces();
    bool writePlaceLinesOnce(const QString& place, QStringView pq, int level, QStringView moreAddress);
    // The text to write for a stored place: the text itself, or, where the next import
    // would take it apart differently ("Hyannis, MA" read as Hyannis in the state MA), the
    // text with the country the places table gives it, or an uncertain place with its
    // question mark, when that reads back as stored.
    QString placeForImport(const QString& place, bool uncertain);
    PlaceInfo& placeInfo(const QString& place);
    void writePlaceRecords();
    void loadRelationNames();
    QString relationText(const QString& kind);
    void putSpecialField(int row, const QString& value);  // "1 <tag> <row>, <value>"
    QString checkSpecialFields() const;                   // the error when a named field is missing
    void writeHeader();
    void writeSubmitter();
    void writeTextRecords();
    void writeIndi(int pn);
    void writeNames(const QString& nameSources, QString& memo);
    void preloadRows();
    struct FieldSlot;
    FieldSlot& slot(db::Table* t, const QString& name);
    QString col(db::Table* t, const QString& name);
    int num(db::Table* t, const QString& name);
    QDate storedDate(db::Table* t, const QString& name);  // Field::asStoredDate
    // A text field of the person being written, valid until the next person: from the
    // persons' statement it is decoded into the row's buffer, without a text of its own;
    // a field the statement does not give is read through the cursor and kept for the person.
    QStringView personText(const QString& name);
    // The fields the person records read under the options in force.
    std::vector<const QString*> personFieldsRead() const;
    // The field of the person being written when the persons' statement cannot give it:
    // the cursor is put on the person for it.
    const db::Field& personField(const FieldSlot& s);
    bool openPersonRows();
    void writeLifePhases(int pn);
    void writeLifePhase(const PhaseRow& row);
    void writeMediaObjects(int pn);
    void writeFamily(const familydb::CircleFamily& f);
    void writeUnionEvent(const UnionRow& row);
    void sourceList(int level, const QString& text, const QString& signs);
    // Whether a person belongs to the circle: asked for every row of every family table,
    // so answered from a table by number rather than a search in the circle's set.
    // (Numbers far beyond the circle's size keep the search: the table would be too large.)
    bool inCircle(int pn) const {
        if (!circleByTable_)
            return circle.contains(pn);
        return pn >= 0 && std::size_t(pn) < inCircle_.size() && inCircle_[std::size_t(pn)];
    }

public:
    familydb::FamilyDatabase& db;
    const familydb::OptionSource& options;
    familydb::PersonCircle& circle;
    QString fileName;
    GedcomExportOptions o;
    GedcomExportCounts counts;

private:
    SafeFileWriter file_;
    bool writeFailed_ = false;
    // The bytes not yet written to the file: the first bufferUsed_ of the buffer (which is
    // sized ahead, so that a line is written into it without resizing it twice).
    QByteArray buffer_;
    qsizetype bufferUsed_ = 0;
    // Whether the encoder holds the first half of a pair from a line's end (it joins it with
    // what it encodes next).
    bool encoderHoldsHalfPair_ = false;
    QStringEncoder utf8_{QStringEncoder::Utf8};
    // The options the source writers read: the export's own boxes, whatever the option
    // store holds (an empty store answers every box "off"), the rest from the store.
    std::unique_ptr<reports::ReportOptions> sourceOptions_;
    std::unique_ptr<reports::sources::GedcomSources> sources_;
    // Media ("O") records in the order they were registered.
    std::vector<std::pair<QString, QString>> media_;
    // Note ("N") records are written when they are registered, into an output of their own
    // that follows the other records at the end: their texts are not kept until then.
    struct Output {
        QByteArray buffer;
        qsizetype used = 0;
        bool encoderHoldsHalfPair = false;
        QStringEncoder utf8{QStringEncoder::Utf8};
        QString heldEventLine;
    };
    Output noteRecords_;
    bool writingNoteRecords_ = false;  // the buffer is the note records' (it grows, unflushed)
    class NoteRecordsOutput;
    void writeNoteRecord(int number, const QString& text);
    // Family number by couple (father, mother), asked for every person and union row.
    static quint64 coupleKey(int pnm, int pnf) { return (quint64(quint32(pnm)) << 32) | quint32(pnf); }
    FlatKeyMap familyByCouple_;
    // The children of the families as (father, mother, birth key, PN), sorted before the
    // families are written; one list for all, not one per couple.
    struct ChildRow {
        int pnm, pnf;
        QString key;
        int pn;
    };
    std::vector<ChildRow> children_;
    // The families of each man and each woman as (PN, ordinal, FN), sorted: one list each
    // rather than a list per person.
    struct SpouseFamily {
        int pn, ordinal, fn;
        bool operator<(const SpouseFamily& x) const {
            return pn != x.pn ? pn < x.pn : ordinal != x.ordinal ? ordinal < x.ordinal : fn < x.fn;
        }
    };
    std::vector<SpouseFamily> familiesOfMan_, familiesOfWoman_;
    QHash<QString, QString> lifePhaseTags_;       // kind -> GEDCOM tag
    QHash<QString, QString> lifePhaseMeanings_;  // kind -> meaning
    QSet<QString> periodKinds_;
    // A life phase kind as it is written: its tag, whether that is an event, whether the kind
    // is a period, the value written when a row has no text, and the head of an attribute;
    // none for a row without a kind (not written). By the kind as the table holds it.
    struct PhaseKind {
        QString tag, meaning, attributePrefix;
        bool event = false, period = false, none = false;
    };
    QHash<QByteArray, PhaseKind> phaseKinds_;
    QSet<QString> copiedMedia_, missingMedia_;
    QString mediaRootFor_, mediaRoot_;  // the media folder and its resolved path
    QString mediaFolderPath_, mediaFolderRelative_;  // the copies' folder, and as the file names it
    QStringList missingMediaList_;
    QString mediaFoldersOf_;                // the media folder whose folders are known
    QHash<QString, bool> mediaFolders_;     // relative folder -> whether it exists
    // How a field is read from the persons' statement: not at all, as text, as a number,
    // or as a stored date only.
    enum class RowKind { None, Text, Number, Date };
    struct FieldSlot {
        const db::Table* table;
        const QString* name;
        db::Field field;
        int column = -1;  // in the persons' statement
        RowKind kind = RowKind::None;
        // The text of the row `row` as personText read it: in the row's buffer, or kept.
        quint64 row = 0;
        qsizetype at = 0, size = 0;
        const QString* kept = nullptr;
    };
    std::vector<FieldSlot> fieldSlots_;
    std::size_t nextSlot_ = 0;
    // The persons, read in PN order through one statement while their records are written
    // (the cursor is not moved per person), the statement's columns by lower-cased field
    // name, whether it stands on the person being written, and whether the cursor was put
    // on that person for a field the statement does not give.
    std::unique_ptr<db::ReadStatement> personRows_;
    QHash<QString, std::pair<int, RowKind>> personColumns_;
    bool onPersonRow_ = false;
    // The texts of the person being written (rowNumber_ counts the persons): decoded one
    // after the other into one buffer that is never moved while a person is written; what
    // does not fit is kept as a text of its own, and the buffer grows before the next person.
    quint64 rowNumber_ = 0;
    std::vector<char16_t> rowText_;
    qsizetype rowTextUsed_ = 0;
    std::size_t rowTextWanted_ = 4096;
    std::deque<QString> rowStrings_;
    QStringDecoder rowDecoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    bool cursorOnPerson_ = false;
    int currentPn_ = 0;
    std::vector<bool> inCircle_;
    bool circleByTable_ = false;
    std::vector<PhaseRow> phases_;  // by person and order
    std::vector<MediaRow> mediaRows_;  // by person and order
    std::unordered_map<int, std::vector<LinkRow>> linksByPerson_, linksByUnion_;
    std::vector<UnionRow> unions_;  // the unions of the families' couples, by couple and number
    RowTexts phaseTexts_, mediaTexts_, unionTexts_;
    // Places: the places table (open only with a place option), whether it is extended,
    // the look-up of every place text met, and the place records in order of first use.
    std::unique_ptr<db::Table> orte_;
    bool extendedPlaces_ = false;
    QHash<QString, PlaceInfo> placeCache_;
    std::vector<PlaceInfo> placeRecords_;
    QHash<QString, int> placeRecordIndex_;  // lower-cased place text -> record number
    // What the import knows of territories and states, the places table to find a place's
    // country in, and the text written for each stored place text.
    std::unique_ptr<TerritoryLists> placeLists_;
    std::unique_ptr<db::Table> placeCountries_;
    QHash<QString, QString> placeForImport_;
    // The bytes written for a place text at a level with its uncertainty field (key: level
    // digit, the field's length, the field, the text), copied when the text is met again; and the buffer's flushes,
    // which tell whether the bytes of one writing are still in the buffer. The entries are
    // found by the key's hash in a flat table (a node-based hash costs a chain of cache misses
    // per event); a key whose hash another key has already taken is simply not kept.
    struct PlaceLinesBytes {
        std::u16string key;
        QByteArray bytes;
        bool joined = false;
    };
    std::vector<PlaceLinesBytes> placeLines_;
    FlatKeyMap placeLinesByHash_;
    std::u16string placeKey_;
    quint64 flushes_ = 0;
    // Relation definitions (VerbPers.lst, VerbEhe.lst) and the RELA text of each kind met.
    QStringList personRelations_, marriageRelations_;
    QHash<QString, QString> relationTexts_;
    QHash<int, bool> maleByPn_;  // godparents' sex (read before the persons are written)
    QString specialTag_;
    QString heldEventLine_;
};

}  // namespace exchange::gedcom
