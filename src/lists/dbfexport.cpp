/*
 * Turns an open table into a dBase file, one record per row. The columns are settled first and the
 * header is written from them. Each row then passes through value() for its text, DbfCell for its
 * fixed width and DbfWriter for the file. The counts of cut values and replaced letters grow
 * during that loop, while `written` turns true only after the writer's commit has succeeded.
 */
#include "lists/dbfexport.h"

#include "common/charsets.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace lists {

namespace {

constexpr int kMaxCharWidth = 254;
constexpr int kNumberWidth = 20;
constexpr int kNumberDecimals = 2;

// Skipped fields make a column's position differ from its place in the table, so the table index
// is kept. The source type stays beside the dBase type because timestamps and texts both become
// 'C' but are read differently.
struct DbfColumn {
    int index = 0;  // field index in the table
    db::FieldType type = db::FieldType::Alpha;
    DbfField field;
};

DbfColumn columnFor(const db::Field& fd, QStringList& taken) {
    DbfColumn c;
    c.index = fd.index();
    c.type = fd.dataType();
    DbfField& f = c.field;
    f.name = DbfFieldName(fd.fieldName(), taken);
    f.length = 1;
    switch (c.type) {
    // DbfWriter::open refuses a width of 0, hence the lower bound of 1. An Alpha field of size 300
    // is declared 254 wide.
    case db::FieldType::Alpha: f.length = std::clamp(fd.size(), 1, kMaxCharWidth); break;
    case db::FieldType::Memo: f.length = kMaxCharWidth; break;
    case db::FieldType::SmallInt:
        f.type = 'N';
        // Six places hold the longest value with its sign, -32768; the eleven below do the same
        // for -2147483648.
        f.length = 6;
        break;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        f.type = 'N';
        f.length = 11;
        break;
    case db::FieldType::Number:
        f.type = 'N';
        f.length = kNumberWidth;
        f.decimals = kNumberDecimals;
        break;
    case db::FieldType::Date:
        f.type = 'D';
        f.length = 8;
        break;
    case db::FieldType::Logical: f.type = 'L'; break;
    case db::FieldType::Timestamp: f.length = 19; break;
    case db::FieldType::Blob: break;  // not printed
    }
    return c;
}

// One value as its field's text in the code page; an empty logical value is dBase's "?".
QByteArray value(const DbfColumn& c, const db::Field& fd, DbfCodePage cp, int& replaced) {
    // A null number, date or text gives no bytes, which DbfCell pads to an all-blank cell, so a
    // missing number stays distinct from 0.
    if (fd.isNull()) return c.field.type == 'L' ? QByteArray("?") : QByteArray();
    switch (c.field.type) {
    case 'N':
        return c.field.decimals > 0 ? QByteArray::number(fd.asFloat(), 'f', c.field.decimals)
                                    : QByteArray::number(qlonglong(fd.asInteger()));
    case 'D': return fd.asDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    case 'L': return fd.asBoolean() ? "T" : "F";
    default:
        return EncodeDbfText(c.type == db::FieldType::Timestamp
                                 ? fd.asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                 : fd.asString(),
                             cp, &replaced);
    }
}

}  // namespace

// Transliterates first and shortens afterwards: "Größe" becomes GROESSE. Uniqueness within a file
// rests on `taken`, since DbfWriter::open checks the characters and length of a name but not
// repeats.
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
        // An accented letter is reduced to the first character of its decomposition, so é gives E.
        const QChar base = ch.decompositionTag() == QChar::NoDecomposition ? ch : ch.decomposition().at(0);
        if (base.unicode() < 128 && (base.isLetterOrNumber() || base == u'_')) ascii += base.toUpper();
        else ascii += u'_';
    }
    if (ascii.isEmpty() || !ascii.at(0).isLetter()) ascii.prepend(u'F');
    QString candidate = ascii.left(10);
    // The number takes the place of the last characters so that ten are never exceeded: a second
    // BEMERKUNGEN, cut to BEMERKUNGE, becomes BEMERKUNG2, and the tenth BEMERKUN10.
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
    QList<DbfField> fields;
    for (const DbfColumn& c : cols) fields << c.field;
    DbfWriter writer(path);
    QString reason;
    if (!writer.open(fields, codePage, &reason)) {
        ui.showMessage(2, reason);
        return outcome;
    }
    for (table.first(); !table.eof(); table.next()) {
        QList<QByteArray> cells;
        for (const DbfColumn& c : cols) {
            bool cut = false;
            // Letters are counted while the whole text is encoded, before the cut, so a replaced
            // letter beyond the field width counts too.
            cells << DbfCell(c.field, value(c, table.field(c.index), codePage, outcome.replacedLetters), &cut);
            if (cut) ++outcome.cutValues;
        }
        writer.writeRecord(cells);
    }
    if (!writer.commit(&reason)) {
        ui.showMessage(2, reason);
        return outcome;
    }
    outcome.records = writer.records();
    outcome.written = true;
    return outcome;
}

}  // namespace lists
