/*
 * Writes and reads dBase III files at byte level. DbfWriter is used in the order open, writeRecord
 * for each row, commit; the header goes out with a record count of 0 that commit overwrites.
 * WriteDbfTable runs that sequence for a table held in memory, and ReadDbfTable checks the
 * header's lengths against the file size before it slices the records. Both directions rely on one
 * rule: a record is the deletion flag plus the sum of the field widths.
 */
#include "lists/dbffile.h"

#include "common/charsets.h"

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace lists {

namespace {

// The limits of dBase III: a field's width is one byte, the header holds 128 descriptors.
constexpr int kHeaderSize = 32, kDescriptorSize = 32, kMaxFields = 128, kMaxWidth = 254;
// The marker bytes: the version (dBase III without memo file), the end of the field
// descriptors and the end of the file.
constexpr char kVersion = 0x03, kHeaderEnd = 0x0D, kFileEnd = 0x1A;

bool validName(const QString& name) {
    if (name.isEmpty() || name.size() > 10) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

// Decimals are accepted for numbers only and must stay below the field width: 20 with 2 is valid,
// 2 with 2 is not.
bool validField(const DbfField& f) {
    const bool knownType = f.type == 'C' || f.type == 'N' || f.type == 'D' || f.type == 'L';
    return validName(f.name) && knownType && f.length >= 1 && f.length <= kMaxWidth &&
           f.decimals >= 0 && (f.decimals == 0 || (f.type == 'N' && f.decimals < f.length));
}

QByteArray encodeIn(const QString& text, DbfCodePage cp, bool* ok) {
    return cp == DbfCodePage::Dos437 ? EncodeCp437(text, '?', ok) : EncodeCp1252(text, '?', ok);
}

void putU16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void putU32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

bool fail(QString* reason, const QString& why) {
    if (reason) *reason = why;
    return false;
}

}  // namespace

unsigned char DbfLanguageDriver(DbfCodePage codePage) { return codePage == DbfCodePage::Dos437 ? 0x01 : 0x03; }

// Adds to *replaced without resetting it, so one counter can run through all cells of a file.
QByteArray EncodeDbfText(const QString& text, DbfCodePage codePage, int* replaced) {
    bool ok = true;
    const QByteArray bytes = encodeIn(text, codePage, &ok);
    // The encoder only tells that something was replaced, so the count needs a second pass, one
    // character at a time. Texts that fit the code page skip it.
    if (!ok && replaced)
        for (const QChar ch : text) {
            bool one = true;
            encodeIn(QString(ch), codePage, &one);
            if (!one) ++*replaced;
        }
    return bytes;
}

// The result has exactly field.length bytes whatever the input, which writeRecord depends on. For
// a number field of width 6, "12" becomes four blanks and 12, and "1234567" becomes six asterisks.
QByteArray DbfCell(const DbfField& field, const QByteArray& value, bool* cut) {
    const bool fits = value.size() <= field.length;
    if (cut) *cut = !fits;
    if (field.type == 'N') return fits ? value.rightJustified(field.length, ' ') : QByteArray(field.length, '*');
    return fits ? value.leftJustified(field.length, ' ') : value.left(field.length);
}

DbfWriter::DbfWriter(const QString& path) : file_(path) {}

// All fields are checked before the file is opened, so a refused field list creates nothing.
bool DbfWriter::open(const QList<DbfField>& fields, DbfCodePage codePage, QString* reason) {
    if (fields.isEmpty() || fields.size() > kMaxFields) return fail(reason, QStringLiteral("Keine gültigen Felder"));
    // With at most 128 fields of at most 254 bytes the sum cannot pass 32513, so it fits the
    // header's 16-bit length.
    int recordLength = 1;  // the deletion flag
    for (const DbfField& f : fields) {
        if (!validField(f)) return fail(reason, QStringLiteral("Ungültiges Feld ") + f.name);
        recordLength += f.length;
    }
    if (!file_.open())
        return fail(reason, QStringLiteral("Die Datei ") + file_.fileName() +
                                QStringLiteral(" kann nicht angelegt werden: ") + file_.errorString());
    // The last byte is the end mark behind the descriptors: three fields give 32 + 96 + 1 = 129.
    const int headerLength = kHeaderSize + kDescriptorSize * int(fields.size()) + 1;
    // The record count is known only at the end: it stays 0 until commit() enters it.
    QByteArray header(headerLength, '\0');
    const QDate today = QDate::currentDate();
    header[0] = kVersion;
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    putU16(header, 8, quint16(headerLength));
    putU16(header, 10, quint16(recordLength));
    header[29] = char(DbfLanguageDriver(codePage));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const DbfField& f = fields.at(i);
        const int at = kHeaderSize + kDescriptorSize * int(i);
        const QByteArray name = f.name.toUpper().toLatin1();
        // The name area is 11 bytes and already zeroed; a valid name fills at most 10, so a zero
        // always ends it.
        std::copy(name.begin(), name.end(), header.begin() + at);
        header[at + 11] = f.type;
        header[at + 16] = char(quint8(f.length));
        header[at + 17] = char(quint8(f.decimals));
    }
    header[headerLength - 1] = kHeaderEnd;
    file_.write(header);
    records_ = 0;
    return true;
}

// The cells are joined unchecked. They must come in field order and in full width, because readers
// find record n by multiplying, and one short cell would shift everything behind it.
void DbfWriter::writeRecord(const QList<QByteArray>& cells) {
    QByteArray record(1, ' ');  // not deleted
    for (const QByteArray& c : cells) record += c;
    file_.write(record);
    ++records_;
}

bool DbfWriter::commit(QString* reason) {
    // The end mark must go out before the seek below, while the position is still behind the last
    // record.
    file_.write(QByteArray(1, kFileEnd));
    QByteArray count(4, '\0');
    // The count is stored low byte first: 300 records become the bytes 2C 01 00 00.
    putU32(count, 0, quint32(records_));
    // A file whose header says no records while it holds some would read back empty.
    const bool counted = file_.device() && file_.device()->seek(4) && file_.device()->write(count) == count.size();
    if (!counted) file_.cancel();
    if (!file_.commit())
        return fail(reason, QStringLiteral("Die Datei ") + file_.fileName() +
                                QStringLiteral(" konnte nicht geschrieben werden: ") + file_.errorString());
    return true;
}

bool WriteDbfTable(const QString& path, const DbfTable& table, QString* reason, DbfCodePage codePage) {
    DbfWriter writer(path);
    if (!writer.open(table.fields, codePage, reason)) return false;
    for (const QStringList& row : table.rows) {
        QList<QByteArray> cells;
        // The fields decide the number of cells: a row that is too short is filled with blank
        // cells, and surplus values are ignored.
        for (qsizetype i = 0; i < table.fields.size(); ++i)
            cells << DbfCell(table.fields.at(i), EncodeDbfText(i < row.size() ? row.at(i).trimmed() : QString(), codePage));
        writer.writeRecord(cells);
    }
    return writer.commit(reason);
}

// `table` is left untouched until the header has passed its checks. If the descriptors then do not
// add up, it holds the fields read so far and no rows.
bool ReadDbfTable(const QString& path, DbfTable& table, QString* reason) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(reason, path + QStringLiteral(" kann nicht gelesen werden"));
    const QByteArray in = file.readAll();
    if (in.size() < kHeaderSize + 1 || in.at(0) != kVersion) return fail(reason, QStringLiteral("Keine dBase-Datei"));
    const quint32 count = qFromLittleEndian<quint32>(in.constData() + 4);
    const int headerLength = qFromLittleEndian<quint16>(in.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(in.constData() + 10);
    // The product is taken in 64 bits because the count comes from the file and may be huge. Once
    // this holds, every record lies inside the buffer; the 0x1A at the end is not required.
    if (headerLength < kHeaderSize + 1 || headerLength > in.size() || recordLength < 1 ||
        qint64(headerLength) + qint64(count) * recordLength > in.size())
        return fail(reason, QStringLiteral("Beschädigte dBase-Datei"));
    const bool dos = quint8(in.at(29)) == DbfLanguageDriver(DbfCodePage::Dos437);
    table = DbfTable();
    int sum = 1;
    // Stops at the end mark, or where the header has no room for another whole descriptor.
    for (int at = kHeaderSize; at + kDescriptorSize <= headerLength && in.at(at) != kHeaderEnd; at += kDescriptorSize) {
        DbfField f;
        f.name = QString::fromLatin1(in.constData() + at, int(qstrnlen(in.constData() + at, 11)));
        f.type = in.at(at + 11);
        f.length = quint8(in.at(at + 16));
        f.decimals = quint8(in.at(at + 17));
        sum += f.length;
        table.fields << f;
    }
    // Equal sums ensure that the slices taken below stay within their own record.
    if (sum != recordLength) return fail(reason, QStringLiteral("Beschädigte dBase-Datei"));
    for (quint32 r = 0; r < count; ++r) {
        const qsizetype at = headerLength + qsizetype(r) * recordLength;
        // Deleted records are part of the header's count, so `rows` can be shorter than it.
        if (in.at(at) == '*') continue;
        QStringList row;
        qsizetype pos = at + 1;
        for (const DbfField& f : table.fields) {
            const QByteArray v = in.mid(pos, f.length);
            row << (dos ? DecodeCp437(v) : DecodeCp1252(v)).trimmed();
            pos += f.length;
        }
        table.rows << row;
    }
    return true;
}

}  // namespace lists
