/*
 * Writes and reads dBase files with character and number fields, holding the whole file in memory
 * as one byte array. Both directions rely on the same layout: a 32-byte header, 32 bytes per
 * field, an end mark, then records of fixed length whose first byte is the deletion flag. The
 * writer checks every field before it builds anything, because the lengths in the header and the
 * position of each value follow from the fields. The reader checks those lengths against the file
 * before it cuts out records. Both answer false on failure and give the reason if the caller
 * passed a place for it.
 */
#include "exchange/dbasefile.h"

#include "common/charsets.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace exchange {

namespace {

// One to ten ASCII letters, digits or underscores. The name has 11 bytes in the field descriptor,
// so ten characters leave room for the closing zero.
bool validName(const QString& name) {
    if (name.isEmpty() || name.size() > 10) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

// These write low byte first on any machine; the array must already reach past the position, as
// nothing is enlarged here.
void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

}  // namespace

bool WriteDbaseFile(const QString& path, const DbaseTable& table, QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    // With 128 fields of 254 bytes a record has 32513 bytes and the header 4129, so both lengths
    // fit their 16-bit places.
    if (table.fields.isEmpty() || table.fields.size() > 128) return fail(QStringLiteral("Keine gültigen Felder"));
    // Starts at 1 for the deletion flag: fields of 10 and 5 bytes give a record of 16.
    int recordLength = 1;
    for (const DbaseField& f : table.fields) {
        if (!validName(f.name) || (f.type != 'C' && f.type != 'N') || f.length < 1 || f.length > 254)
            return fail(QStringLiteral("Ungültiges Feld ") + f.name);
        recordLength += f.length;
    }
    // Two fields give 32 + 64 + 1 = 97 bytes, the last one for the end mark.
    const int headerLength = 32 + 32 * int(table.fields.size()) + 1;
    QByteArray out(headerLength, '\0');
    const QDate today = QDate::currentDate();
    out[0] = 0x03;
    // One byte holds the years since 1900, so 2024 is stored as 124.
    out[1] = char(today.year() - 1900);
    out[2] = char(today.month());
    out[3] = char(today.day());
    put32(out, 4, quint32(table.rows.size()));
    put16(out, 8, quint16(headerLength));
    put16(out, 10, quint16(recordLength));
    out[29] = char(DbaseCodePage437);
    for (qsizetype i = 0; i < table.fields.size(); ++i) {
        const DbaseField& f = table.fields.at(i);
        const int at = 32 + 32 * int(i);
        const QByteArray name = f.name.toUpper().toLatin1();
        // The bytes after the name remain zero from the initial fill and so terminate it. Names
        // are stored in capitals: "Name" is read back as "NAME".
        for (qsizetype c = 0; c < name.size(); ++c) out[at + c] = name.at(c);
        out[at + 11] = f.type;
        out[at + 16] = char(quint8(f.length));
        out[at + 17] = 0;
    }
    out[headerLength - 1] = 0x0D;
    for (const QStringList& row : table.rows) {
        QByteArray record(1, ' ');
        for (qsizetype i = 0; i < table.fields.size(); ++i) {
            const DbaseField& f = table.fields.at(i);
            // Encoding comes before cutting because the field length counts bytes of the file. A
            // row with too few cells gets blanks, which keeps all records equally long. In a field
            // of 5, the number "42" becomes "   42" and the text "42" becomes "42   ".
            QByteArray v = EncodeCp437(i < row.size() ? row.at(i).trimmed() : QString()).left(f.length);
            if (f.type == 'N') v = v.rightJustified(f.length, ' ');
            else v = v.leftJustified(f.length, ' ');
            record += v;
        }
        out += record;
    }
    out += char(0x1A);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return fail(path + QStringLiteral(" kann nicht geschrieben werden"));
    return true;
}

bool ReadDbaseFile(const QString& path, DbaseTable& table, QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(path + QStringLiteral(" kann nicht gelesen werden"));
    const QByteArray in = file.readAll();
    // 33 bytes are the least a file can have: the header and the end mark.
    if (in.size() < 33 || quint8(in.at(0)) != 0x03) return fail(QStringLiteral("Keine dBase-Datei"));
    const quint32 count = qFromLittleEndian<quint32>(in.constData() + 4);
    const int headerLength = qFromLittleEndian<quint16>(in.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(in.constData() + 10);
    // The product is formed in 64 bits, so a huge record count cannot wrap around and slip past
    // the comparison with the file size.
    if (headerLength < 33 || headerLength > in.size() || recordLength < 1 ||
        qint64(headerLength) + qint64(count) * recordLength > in.size())
        return fail(QStringLiteral("Beschädigte dBase-Datei"));
    const bool dos = quint8(in.at(29)) == DbaseCodePage437;
    // Earlier failures leave the caller's table untouched; from here on its old content is gone,
    // even if the length check below still fails.
    table = DbaseTable();
    int sum = 1;
    // Descriptors end at the mark 0x0D or, if it is absent, where no full 32 bytes are left in the
    // header.
    for (int at = 32; at + 32 <= headerLength && in.at(at) != 0x0D; at += 32) {
        DbaseField f;
        f.name = QString::fromLatin1(in.constData() + at, int(qstrnlen(in.constData() + at, 11)));
        f.type = in.at(at + 11);
        f.length = quint8(in.at(at + 16));
        sum += f.length;
        table.fields << f;
    }
    // The field lengths plus the deletion flag must fill the record exactly, or the values would
    // be cut at the wrong places.
    if (sum != recordLength) return fail(QStringLiteral("Beschädigte dBase-Datei"));
    for (quint32 r = 0; r < count; ++r) {
        const int at = headerLength + int(r) * recordLength;
        // An asterisk marks a deleted record. It is skipped, so the table can hold fewer rows than
        // the header counts.
        if (in.at(at) == '*') continue;
        QStringList row;
        int pos = at + 1;
        for (const DbaseField& f : table.fields) {
            const QByteArray v = in.mid(pos, f.length);
            // Trimming removes the padding on either side, for numbers and texts alike. Files
            // without the code page 437 mark are read as Windows-1252.
            row << (dos ? DecodeCp437(v) : DecodeCp1252(v)).trimmed();
            pos += f.length;
        }
        table.rows << row;
    }
    return true;
}

}  // namespace exchange
