/*
 * Turns field values between what a caller hands in, the QVariant form the layer works with, what
 * SQLite stores and display text. normalizeFieldValue() converts input to the field's type or
 * throws DbError; bindFieldValue() expects that form, and readFieldValue() rebuilds it from a
 * column. Blank has two shapes: an empty string for text types, stored as empty text, and an
 * invalid QVariant for the others, stored as NULL. Binding and reading timestamps each keep the
 * last one per thread, so a run of equal stamps is converted once.
 */
#include "platform/db/fieldvalue.h"

#include "platform/db/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {

DbError invalidValue(const FieldDef& field, const QVariant& value) {
    return DbError(ErrorKind::General,
                   QStringLiteral("'%1' ist kein gültiger Wert für das Feld %2").arg(value.toString(), field.name));
}

bool isTextual(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// The first format that gives a real calendar date wins, so 5.3.2024 and 2024-03-05 mean the same
// day. A date such as 31.02.2024 fits none and comes back invalid, which the callers must test.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

QDateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    // ISO goes first, the form bindFieldValue() stores. A text such as "05.03.2024 14:30" fails
    // here and is taken by the formats below.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (dt.isValid())
        return dt;
    for (const char* format : {"dd.MM.yyyy hh:mm:ss.zzz", "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "d.M.yyyy h:mm:ss", "d.M.yyyy h:mm"}) {
        dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    // A date without a time stands for the first moment of that day.
    const QDate d = parseDate(t);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

QVariant integerValue(const FieldDef& field, const QVariant& value) {
    qint64 n = 0;
    const int id = value.metaType().id();
    if (id == QMetaType::Int) {
        // The usual case (keys given as numbers): no conversion needed.
        const int i = *static_cast<const int*>(value.constData());
        // An int that fits goes back untouched. 40000 for a SmallInt field drops through instead,
        // so that the range check at the end raises the error.
        if (field.type != FieldType::SmallInt || (i >= -32768 && i <= 32767))
            return value;
        n = i;
    } else if (isTextual(value)) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        // The whole text must be an integer: "12" passes, while "12.0" and "12abc" throw.
        n = t.toLongLong(&ok);
        if (!ok)
            throw invalidValue(field, value);
    } else if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
        const double d = value.toDouble();
        // Only whole numbers pass: 3.0 becomes 3, 2.5 throws. The limit lies just below 2^53, up
        // to which a double holds each whole number exactly, and it keeps the cast to qint64 in
        // range.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            throw invalidValue(field, value);
        n = qint64(d);
    } else {
        bool ok = false;
        n = value.toLongLong(&ok);
        if (!ok)
            throw invalidValue(field, value);
    }
    // Integer and AutoInc share the 32-bit range, so the narrowing to int after the check loses
    // nothing.
    const qint64 lo = field.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
    const qint64 hi = field.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
    if (n < lo || n > hi)
        throw DbError(ErrorKind::General,
                      QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs von Feld %2").arg(n).arg(field.name));
    return QVariant(int(n));
}

}  // namespace

QVariant blankFieldValue(FieldType type) {
    static const QVariant emptyText(QString(QLatin1String("")));
    static const QVariant blank;
    return isTextType(type) ? emptyText : blank;
}

// Text is blank only without any characters; a single space is content. For the other types the
// content does not matter: 0 and false are values, not blanks.
bool isBlankFieldValue(FieldType type, const QVariant& v) {
    if (isTextType(type))
        return v.toString().isEmpty();
    return !v.isValid() || v.isNull();
}

// Text that is empty or only spaces clears a numeric, Logical, Date or Timestamp field instead of
// raising an error; other text that does not convert throws.
QVariant normalizeFieldValue(const FieldDef& field, const QVariant& value) {
    const bool blank = !value.isValid() || value.isNull();
    switch (field.type) {
    case FieldType::Alpha: {
        QString s = blank ? QString(QLatin1String("")) : value.toString();
        // In Qt 6 a QVariant holding a null QString is not null itself, so the blank test above
        // misses it. It becomes an empty, non-null string here.
        if (s.isNull())
            s = QLatin1String("");
        // Overlong text is cut without an error: with size 3, "abcde" becomes "abc". The size
        // counts UTF-16 units, and 0 sets no limit.
        if (field.size > 0 && s.size() > field.size)
            s.truncate(field.size);
        return s;
    }
    case FieldType::Memo: {
        QString s = blank ? QString(QLatin1String("")) : value.toString();
        if (s.isNull())
            s = QLatin1String("");
        return s;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (blank)
            return QVariant();
        return integerValue(field, value);
    case FieldType::Number: {
        if (blank)
            return QVariant();
        double d = 0;
        bool ok = false;
        if (isTextual(value)) {
            QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            d = t.toDouble(&ok);
            // The point form is tried first, then a decimal comma: "1,5" fails above and is read
            // as 1.5. "1.234,5" turns into "1.234.5", fails again and throws.
            if (!ok)
                d = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        } else {
            d = value.toDouble(&ok);
        }
        // A conversion can succeed and still give infinity or NaN, so ok alone is not enough.
        if (!ok || !std::isfinite(d))
            throw invalidValue(field, value);
        return d;
    }
    case FieldType::Logical: {
        if (blank)
            return QVariant();
        if (value.metaType().id() == QMetaType::Bool)
            return value.toBool();
        if (isTextual(value)) {
            // Case and surrounding spaces do not count. A word in neither list throws rather than
            // being taken for false.
            const QString t = value.toString().trimmed().toLower();
            if (t.isEmpty())
                return QVariant();
            if (t == QLatin1String("true") || t == QLatin1String("ja") || t == QLatin1String("j") || t == QLatin1String("t")
                || t == QLatin1String("y") || t == QLatin1String("yes") || t == QLatin1String("1"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("nein") || t == QLatin1String("n") || t == QLatin1String("f")
                || t == QLatin1String("no") || t == QLatin1String("0"))
                return false;
            throw invalidValue(field, value);
        }
        bool ok = false;
        // A number is true unless it is 0, so the number 2 gives true although the text "2" throws
        // above.
        const double d = value.toDouble(&ok);
        if (!ok)
            throw invalidValue(field, value);
        return d != 0;
    }
    case FieldType::Date: {
        if (blank)
            return QVariant();
        // A value of a type not handled below leaves d invalid and ends in the same error as text
        // that is no date.
        QDate d;
        if (value.metaType().id() == QMetaType::QDate)
            d = value.toDate();
        else if (value.metaType().id() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (isTextual(value)) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            d = parseDate(value.toString());
        }
        if (!d.isValid())
            throw invalidValue(field, value);
        return d;
    }
    case FieldType::Timestamp: {
        if (blank)
            return QVariant();
        // The result is in local time whatever zone came in: 12:00 UTC on a machine one hour ahead
        // is kept as 13:00.
        QDateTime dt;
        if (value.metaType().id() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.metaType().id() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else if (isTextual(value)) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            dt = parseDateTime(value.toString());
        }
        if (!dt.isValid())
            throw invalidValue(field, value);
        // Stored as local wall time: keep the value in that form so that it reads back equal.
        dt = dt.toLocalTime();
        return dt;
    }
    case FieldType::Blob: {
        if (blank)
            return QVariant();
        const QByteArray b = value.metaType().id() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
        // An empty byte array must become an invalid QVariant, because isBlankFieldValue() does
        // not look at the length of a Blob.
        if (b.isEmpty())
            return QVariant();
        return b;
    }
    }
    return value;
}

// pos counts from 1, as SQLite numbers its parameters. SQLITE_TRANSIENT makes SQLite copy the
// bytes during the call; the buffers here are locals or, for timestamps, overwritten by a later
// value.
void bindFieldValue(sqlite3_stmt* stmt, int pos, FieldType type, const QVariant& v) {
    if (isTextType(type)) {
        const QByteArray u = v.metaType().id() == QMetaType::QString ? static_cast<const QString*>(v.constData())->toUtf8()
                                                                     : v.toString().toUtf8();
        sqlite3_bind_text(stmt, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    // The usual forms first: a held int or double is never blank, and asking QVariant
    // whether it is null costs a call per value on bulk inserts.
    const int id = v.metaType().id();
    // The type id proves what the QVariant holds, which the direct cast relies on. An int for a
    // Number field matches neither shortcut and is converted in the switch.
    if (id == QMetaType::Int && (type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoInc)) {
        sqlite3_bind_int64(stmt, pos, *static_cast<const int*>(v.constData()));
        return;
    }
    if (id == QMetaType::Double && type == FieldType::Number) {
        sqlite3_bind_double(stmt, pos, *static_cast<const double*>(v.constData()));
        return;
    }
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, pos);
        return;
    }
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (v.metaType().id() == QMetaType::Int)
            sqlite3_bind_int64(stmt, pos, *static_cast<const int*>(v.constData()));
        else
            sqlite3_bind_int64(stmt, pos, v.toLongLong());
        return;
    case FieldType::Logical:
        sqlite3_bind_int(stmt, pos, v.toBool() ? 1 : 0);
        return;
    case FieldType::Number:
        sqlite3_bind_double(stmt, pos, v.toDouble());
        return;
    case FieldType::Date: {
        // Stored as yyyy-MM-dd, so that comparing the texts in SQL also compares the dates.
        const QByteArray u = v.toDate().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(stmt, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    case FieldType::Timestamp: {
        // The text is made of the wall-clock date and time the value holds. Bulk writes
        // store one time on many rows (the change time of an import), and formatting it
        // costs more than the rest of the row: the last text is kept by those two.
        const QDateTime t = v.toDateTime();
        thread_local QDate lastDate;
        thread_local QTime lastTime;
        thread_local QByteArray lastText;
        const QDate date = t.date();
        const QTime time = t.time();
        // The empty text marks the first use in this thread. Comparing date and time is enough,
        // since the text carries no zone.
        if (lastText.isEmpty() || date != lastDate || time != lastTime) {
            lastText = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
            lastDate = date;
            lastTime = time;
        }
        sqlite3_bind_text(stmt, pos, lastText.constData(), int(lastText.size()), SQLITE_TRANSIENT);
        return;
    }
    case FieldType::Blob: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: break;
    }
    sqlite3_bind_null(stmt, pos);
}

// Text is bound without a copy, so SQLite reads it from keep when the statement runs. The caller
// must leave keep unchanged until then and give each text parameter of the statement its own
// buffer. Other types leave keep untouched.
void bindFieldValue(sqlite3_stmt* stmt, int pos, FieldType type, const QVariant& v, QByteArray& keep) {
    if (!isTextType(type)) {
        bindFieldValue(stmt, pos, type, v);
        return;
    }
    // Most texts of a row are empty or plain ASCII (a person row holds some eighty fields):
    // those need no encoder, and the kept buffer's room serves from row to row instead of a
    // new one for every value.
    if (v.metaType().id() == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(v.constData());
        if (text.isEmpty()) {
            // A literal outlives the statement, and its non-null pointer binds empty text rather
            // than NULL.
            sqlite3_bind_text(stmt, pos, "", 0, SQLITE_STATIC);
            return;
        }
        const qsizetype n = text.size();
        const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
        keep.resize(n);
        char* to = keep.data();
        qsizetype i = 0;
        // An ASCII character is the same single byte in UTF-8, so copying is encoding. "Müller"
        // stops at index 1, and the full encoder below then replaces the partly filled buffer with
        // all 7 bytes.
        while (i < n && from[i] < 0x80) {
            to[i] = char(from[i]);
            ++i;
        }
        if (i == n) {
            sqlite3_bind_text(stmt, pos, to, int(n), SQLITE_STATIC);
            return;
        }
    }
    keep = v.toString().toUtf8();
    sqlite3_bind_text(stmt, pos, keep.constData(), int(keep.size()), SQLITE_STATIC);
}

// col counts from 0, unlike the parameter positions when binding.
QVariant readFieldValue(sqlite3_stmt* stmt, int col, FieldType type) {
    // Asked before any value is fetched: fetching may convert the column, after which SQLite no
    // longer defines the type it reports.
    const int storage = sqlite3_column_type(stmt, col);
    if (isTextType(type)) {
        if (storage == SQLITE_NULL)
            return QString(QLatin1String(""));
        // The text is fetched before its byte count, so that the count belongs to the UTF-8 form.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt, col));
    }
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const qint64 n = sqlite3_column_int64(stmt, col);
        // A stored number beyond int, such as 3000000000, is returned as qint64 instead of being
        // cut.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    case FieldType::Logical:
        return sqlite3_column_int64(stmt, col) != 0;
    case FieldType::Number:
        return sqlite3_column_double(stmt, col);
    case FieldType::Date: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const QDate d = QDate::fromString(QString::fromUtf8(p, sqlite3_column_bytes(stmt, col)), Qt::ISODate);
        // Stored text that is no date reads as blank, without an error.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Timestamp: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        // Reading a local time asks the C library for the time zone, which looks at the
        // zone file each time; rows written together carry the same stamp, so the last
        // text read is kept with its value.
        thread_local QByteArray lastText;
        thread_local QDateTime lastValue;
        // The lengths are compared before the bytes, so memcmp stays inside both buffers. The text
        // is copied into lastText because SQLite's pointer does not outlast the row.
        if (n <= 0 || lastText.size() != n || std::memcmp(lastText.constData(), p, size_t(n)) != 0) {
            lastText = QByteArray(p, n);
            lastValue = QDateTime::fromString(QString::fromUtf8(p, n), Qt::ISODateWithMs);
        }
        return lastValue.isValid() ? QVariant(lastValue) : QVariant();
    }
    case FieldType::Blob: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QByteArray(p, sqlite3_column_bytes(stmt, col));
    }
    default: break;
    }
    return QVariant();
}

QString fieldValueToString(FieldType type, const QVariant& v) {
    if (isTextType(type))
        return v.toString();
    if (!v.isValid() || v.isNull())
        return QString(QLatin1String(""));
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(v.toLongLong());
    case FieldType::Number:
        // Writes the fewest digits that read back as the same double, so 0.1 stays "0.1". The
        // decimal sign is a point.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Logical:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Timestamp:
        // The milliseconds that bindFieldValue() stores are dropped here, so this text cannot
        // restore the exact value.
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default: break;
    }
    return v.toString();
}

}  // namespace db
