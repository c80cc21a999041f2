#pragma once
// Transfer files: a person (with marriages, life phases and media), one life phase, one
// medium or one place is copied into a small ini file and pasted from there into another
// database, also after switching databases in between. The files lie in the user's
// settings folder, so every database of the user shares them, and pasting does not consume
// them.
//
// Each record is one section, each field one key named as the table field with the field's
// text (numbers with the decimal comma, dates and times as the program shows them). Memo
// fields are written in pieces of at most 255 characters, their confidential "/*...*/"
// passages only when "vertraul. Memotext" is checked: a copy leaves the database in a file
// anyone may read. Pasting reads only the keys that name a field of the target table; a value
// that the field cannot take ends the paste of a person with a message and nothing stored.

#include "familydb/familydatabase.h"

#include <QString>

namespace db {
class Table;
}

namespace settings {

class IniFile;

inline const QString PersonTransferFile = QStringLiteral("VLN_PersCopy.ini");
inline const QString LifePhaseTransferFile = QStringLiteral("VLN_LPCopy.ini");
inline const QString MediaTransferFile = QStringLiteral("VLN_MedCopy.ini");
inline const QString PlaceTransferFile = QStringLiteral("VLN_OrtCopy.ini");

// The folder of the transfer files: the user's settings folder.
QString TransferFolder();

// The current record of a table as a section (every field in field order); the memo fields'
// confidential passages are dropped unless `keepConfidential`.
void WriteRecordSection(IniFile& ini, const QString& section, db::Table& table, bool keepConfidential);
// Sets the fields of the current record (editing or inserting) from a section. Keys that
// name no field, the auto-increment fields and the fields in `skip` are left alone. A value
// the field cannot take raises std::runtime_error naming the field, unless `tolerant`, which
// skips that field.
void ReadRecordSection(const IniFile& ini, const QString& section, db::Table& table,
                       const QStringList& skip = {}, bool tolerant = false);

class TransferFiles {
public:
    explicit TransferFiles(FamilyDatabase& db, const QString& folder = TransferFolder());

    // The current person of Ahnen.db with its marriages, life phases and media.
    bool CopyPersonToTransferFile();
    // Asks, then inserts the stored person under a new number with its marriages (without
    // the partner), life phases and media, all or nothing. Answers the new person's number,
    // 0 when nothing was pasted.
    int PastePersonFromTransferFile();

    // The current record of the life-phase (media) table; the main window's tables unless
    // another is given.
    bool CopyLifePhasesToTransferFile(db::Table* table = nullptr);
    bool CopyMediaToTransferFile(db::Table* table = nullptr);
    // Inserts the stored record for the shown person with the next free sequence number and
    // leaves the table in insert state for the user to complete; false when nothing is stored.
    bool PasteLifePhasesFromTransferFile(int shownPn, db::Table* table = nullptr);
    bool PasteMediaFromTransferFile(int shownPn, db::Table* table = nullptr);

    // The current place of a places table; pasting leaves it in insert state, fields that
    // cannot take their value are skipped.
    bool CopyPlaceToTransferFile(db::Table& places);
    bool PastePlaceFromTransferFile(db::Table& places);

    QString path(const QString& file) const { return folder_ + file; }

private:
    bool copySingle(const QString& file, const QString& section, db::Table* table);
    bool pasteSingle(const QString& file, const QString& section, db::Table* table, const QString& tableName,
                     int shownPn);
    int nextFolge(const QString& tableName, int pn);
    // "vertraul. Memotext" is checked: confidential memo passages are copied too.
    bool keepConfidential() const;

    FamilyDatabase& db_;
    QString folder_;
};

}  // namespace settings
