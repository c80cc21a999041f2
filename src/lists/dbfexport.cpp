#include "lists/dbfexport.h"

#include "common/charsets.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace lists {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kMaxCharWidth = 254;
constexpr int kNumberWidth = 20;
constexpr int kNumberDecimals = 2;

struct DbfColumn {
    int index = 0;        // field index in the table
    db::FieldType type = db::FieldType::Alpha;
    QString name;         // dBase name
    char dbfType = 'C';
    int width = 1;
    int decimals = 0;
};

DbfColumn columnFor(const db::Field& fd, QStringList& taken) {
    DbfColumn c;
    c.index = fd.index();
    c.type = fd.dataType();
    c.name = DbfFieldName(fd.fieldName(), taken);
    switch (c.type) {
    case db::FieldType::Alpha: c.width = std::clamp(fd.size(), 1, kMaxCharWidth); break;
    case db::FieldType::Memo: c.width = kMaxCharWidth; break;
    case db::FieldType::SmallInt:
        c.dbfType = 'N';
        c.width = 6;
        break;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        c.dbfType = 'N';
        c.width = 11;
        break;
    case db::FieldType::Number:
        c.dbfType = 'N';
        c.width = kNumberWidth;
        c.decimals = kNumberDecimals;
        break;
    case db::FieldType::Date:
        c.dbfType = 'D';
        c.width = 8;
        break;
    case db::FieldType::Logical:
        c.dbfType = 'L';
        c.width = 1;
        break;
    case db::FieldType::Timestamp: c.width = 19; break;
    case db::FieldType::Blob: break;  // not printed
    }
    return c;
}

QByteArray encodeIn(const QString& text, DbfCodePage cp, bool* ok) {
    return cp == DbfCodePage::Dos437 ? EncodeCp437(text, '?', ok) : EncodeCp1252(text, '?', ok);
}

QByteArray encode(const QString& text, DbfCodePage cp, int& replaced) {
    bool ok = true;
    const QByteArray bytes = encodeIn(text, cp, &ok);
    if (!ok)
        for (const QChar ch : text) {
            bool one = true;
            encodeIn(QString(ch), cp, &one);
            if (!one) ++replaced;
        }
    return bytes;
}

// One value in its field's width: texts left-aligned and blank-padded, numbers right-aligned.
QByteArray cell(const DbfColumn& c, const db::Field& fd, DbfCodePage cp, DbfOutcome& outcome) {
    QByteArray v;
    bool right = false;
    if (!fd.isNull()) switch (c.dbfType) {
        case 'N': {
            right = true;
            v = c.decimals > 0 ? QByteArray::number(fd.asFloat(), 'f', c.decimals)
                               : QByteArray::number(qlonglong(fd.asInteger()));
            if (v.size() > c.width) {
                // dBase marks a number that does not fit with asterisks.
                v = QByteArray(c.width, '*');
                ++outcome.cutValues;
            }
            break;
        }
        case 'D': v = fd.asDate().toString(QStringLiteral("yyyyMMdd")).toLatin1(); break;
        case 'L': v = fd.asBoolean() ? "T" : "F"; break;
        default: {
            QString text = c.type == db::FieldType::Timestamp
                               ? fd.asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                               : fd.asString();
            v = encode(text, cp, outcome.replacedLetters);
            if (v.size() > c.width) {
                v.truncate(c.width);
                ++outcome.cutValues;
            }
        }
        }
    if (c.dbfType == 'L' && v.isEmpty()) v = "?";
    const QByteArray pad(c.width - v.size(), ' ');
    return right ? pad + v : v + pad;
}

void putU16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void putU32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

}  // namespace

unsigned char DbfLanguageDriver(DbfCodePage codePage) { return codePage == DbfCodePage::Dos437 ? 0x01 : 0x03; }

QString DbfFieldName(const QString& name, QStringList& taken) {
    QString ascii;
    for (const QChar ch : name) {
        switch (ch.toUpper().unicode()) {
        case 0x00C4: ascii += QStringLiteral("AE"); continue;
        case 0x00D6: ascii += QStringLiteral("OE"); continue;
        case 0x00DC: ascii += QStringLiteral("UE"); continue;
        case 0x00DF: ascii += QStringLiteral("SS"); continue;
        default: break;
        }
        const QChar base = ch.decompositionTag() == QChar::NoDecomposition ? ch : ch.decomposition().at(0);
        if (base.unicode() < 128 && (base.isLetterOrNumber() || base == u'_')) ascii += base.toUpper();
        else ascii += u'_';
    }
    if (ascii.isEmpty() || !ascii.at(0).isLetter()) ascii.prepend(u'F');
    QString candidate = ascii.left(10);
    for (int n = 2; taken.contains(candidate); ++n) {
        const QString number = QString::number(n);
        candidate = ascii.left(10 - number.size()) + number;
    }
    taken << candidate;
    return candidate;
}

DbfOutcome WriteTableAsDbf(ui::Interaction& ui, db::Table& table, const QString& path, bool withMemo,
                           DbfCodePage codePage) {
    DbfOutcome outcome;
    QList<DbfColumn> cols;
    QStringList taken;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const db::Field fd = table.field(i);
        if (fd.dataType() == db::FieldType::Blob || (fd.dataType() == db::FieldType::Memo && !withMemo)) continue;
        cols << columnFor(fd, taken);
    }
    if (cols.size() > TableListMaxFields) {
        ui.showMessage(2, TooManyFieldsMessage(int(cols.size())));
        return outcome;
    }
    int recordLength = 1;  // the deletion flag
    for (const DbfColumn& c : cols) recordLength += c.width;
    const int headerLength = kHeaderSize + kDescriptorSize * int(cols.size()) + 1;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ui.showMessage(2, QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht angelegt werden: ") +
                              file.errorString());
        return outcome;
    }
    // The record count is known only at the end: the header is written with 0 and mended.
    QByteArray header(kHeaderSize, '\0');
    const QDate today = QDate::currentDate();
    header[0] = 0x03;  // dBase III without memo file
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    putU16(header, 8, quint16(headerLength));
    putU16(header, 10, quint16(recordLength));
    header[29] = char(DbfLanguageDriver(codePage));
    QByteArray descriptors;
    for (const DbfColumn& c : cols) {
        QByteArray d(kDescriptorSize, '\0');
        const QByteArray name = c.name.toLatin1();
        std::copy(name.begin(), name.end(), d.begin());
        d[11] = c.dbfType;
        d[16] = char(c.width);
        d[17] = char(c.decimals);
        descriptors += d;
    }
    descriptors += char(0x0D);
    file.write(header);
    file.write(descriptors);

    for (table.first(); !table.eof(); table.next()) {
        QByteArray record(1, ' ');
        record.reserve(recordLength);
        for (const DbfColumn& c : cols) record += cell(c, table.field(c.index), codePage, outcome);
        file.write(record);
        ++outcome.records;
    }
    file.write(QByteArray(1, char(0x1A)));
    if (file.seek(4)) {
        QByteArray count(4, '\0');
        putU32(count, 0, quint32(outcome.records));
        file.write(count);
    }
    if (!file.commit()) {
        ui.showMessage(2, QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht geschrieben werden: ") +
                              file.errorString());
        outcome.records = 0;
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

}  // namespace lists
