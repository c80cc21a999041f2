#pragma once
// The dBase III table file (".dbf") as the program writes and reads it: a 32-byte header
// (version 0x03, date, record count, header and record length, the code page in the
// language-driver byte 29), one 32-byte descriptor per field up to 0x0D, fixed-width records
// behind a deletion flag, and 0x1A at the end. Every dBase file the program hands to other
// programs goes through here: the table lists' export (lists/dbfexport.h) and the ancestor
// card list (exchange/cardlist.h). A file is written whole or not at all.

#include "common/safefilewriter.h"

#include <QByteArray>
#include <QList>

#include <QString>
#include <QStringList>

namespace lists {

enum class DbfCodePage { Windows1252 = 1252, Dos437 = 437 };

// The language-driver byte of a code page in the dBase header.
unsigned char DbfLanguageDriver(DbfCodePage codePage);

struct DbfField {
    QString name;      // at most 10 characters: ASCII letters, digits, "_"
    char type = 'C';   // 'C' text, 'N' number, 'D' date (yyyyMMdd), 'L' logical
    int length = 10;   // 1 to 254
    int decimals = 0;  // of a number
};

// The text in the code page; a letter it cannot hold becomes "?" and is added to *replaced.
QByteArray EncodeDbfText(const QString& text, DbfCodePage codePage, int* replaced = nullptr);

// A value in its field's width: numbers right-aligned, everything else left-aligned, both
// blank-padded. A number too wide for its field is written as asterisks (as dBase does, not
// as a cut and so different number), any other value is cut; *cut tells whether either
// happened.
QByteArray DbfCell(const DbfField& field, const QByteArray& value, bool* cut = nullptr);

// Writes one dBase file record by record into a temporary file that replaces `path` only
// at commit(); a writer dropped before commit() leaves nothing behind.
class DbfWriter {
public:
    explicit DbfWriter(const QString& path);

    // Checks the fields (1 to 128, names and widths dBase can hold) and writes the header.
    // False with the reason when a field is not valid or the file cannot be created.
    bool open(const QList<DbfField>& fields, DbfCodePage codePage, QString* reason = nullptr);
    // One record of values already in their field's width (DbfCell).
    void writeRecord(const QList<QByteArray>& cells);
    // Ends the file, enters the record count and puts the file in place. False with the
    // reason when anything could not be written; nothing is then left behind.
    bool commit(QString* reason = nullptr);

    int records() const { return records_; }

private:
    SafeFileWriter file_;
    int records_ = 0;
};

// A whole dBase table in memory: one value a field, as text.
struct DbfTable {
    QList<DbfField> fields;
    QList<QStringList> rows;
};

// Writes the table (values trimmed, encoded in the code page and fitted by DbfCell). False
// with the reason when the file cannot be written or a field is not valid.
bool WriteDbfTable(const QString& path, const DbfTable& table, QString* reason = nullptr,
                   DbfCodePage codePage = DbfCodePage::Dos437);
// Reads a dBase III file in the code page its header states (the padding blanks around
// values removed; deleted records skipped). False with the reason when it is no such file.
bool ReadDbfTable(const QString& path, DbfTable& table, QString* reason = nullptr);

}  // namespace lists
