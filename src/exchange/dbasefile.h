#pragma once
// A small dBase III table file (".dbf") writer and reader for the lists the program hands
// to other programs (the ancestor card list "AKListe.dbf"). Character fields ("C") and
// numeric fields ("N", integers) only; the text is written in the DOS code page 437, and the
// file says so in its language driver byte (0x01), so a reader decodes it the same way.

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

struct DbaseField {
    QString name;      // at most 10 characters: letters, digits, "_"
    char type = 'C';   // 'C' text, 'N' integer
    int length = 10;   // 1 to 254
};

struct DbaseTable {
    QList<DbaseField> fields;
    QList<QStringList> rows;  // one value per field, as text
};

// The language driver byte of the files written (MS-DOS code page 437).
inline constexpr unsigned char DbaseCodePage437 = 0x01;

// Writes the table; values longer than their field are cut, numbers right-aligned. False
// with the reason when the file cannot be written or a field is not valid.
bool WriteDbaseFile(const QString& path, const DbaseTable& table, QString* reason = nullptr);
// Reads a file written so (trailing blanks of values removed; deleted records skipped).
// False with the reason when it is no dBase III file of this kind.
bool ReadDbaseFile(const QString& path, DbaseTable& table, QString* reason = nullptr);

}  // namespace exchange
