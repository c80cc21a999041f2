#include "platform/db/sqlvalue.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace db {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimestampFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

bool isTextual(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

bool isBlankInput(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    return isTextual(v) && v.toString().trimmed().isEmpty();
}

QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd", "dd.MM.yyyy", "d.M.yyyy", "MM/dd/yyyy", "M/d/yyyy"};
    for (const char* f : formats) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // A timestamp text: its date part.
    if (t.size() > 10) {
        const QDate d = QDate::fromString(t.left(10), kDateFormat);
        if (d.isValid() && (t[10] == u'T' || t[10] == u' '))
            return d;
    }
    return QDate();
}

QDateTime parseTimestamp(const QString& text) {
    const QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                                          "yyyy-MM-dd HH:mm:ss",     "yyyy-MM-ddTHH:mm",    "yyyy-MM-dd HH:mm",
                                          "dd.MM.yyyy HH:mm:ss",     "dd.MM.yyyy HH:mm",    "d.M.yyyy H:mm:ss",
                                          "d.M.yyyy H:mm"};
    for (const char* f : formats) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    const QDate d = parseDate(t);
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    return QDateTime();
}

// A number from a value: integers and doubles as they are, text in C form or with a
// decimal comma.
bool toDouble(const QVariant& v, double& out) {
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        out = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        out = v.toDouble();
        return true;
    default:
        break;
    }
    if (!isTextual(v))
        return false;
    QString t = v.toString().trimmed();
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

}  // namespace

bool toStorage(const FieldDef& field, const QVariant& value, QVariant& out, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Feld %1: %2").arg(field.name, why);
        return false;
    };
    if (isTextType(field.type)) {
        if (!value.isValid() || value.isNull()) {
            out = QString(QLatin1String(""));
            return true;
        }
        QString text;
        switch (value.metaType().id()) {
        case QMetaType::QDate:
            text = value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            break;
        case QMetaType::QDateTime:
            text = value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            text = QString::number(value.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            text = QString::fromUtf8(value.toByteArray());
            break;
        default:
            text = value.toString();
        }
        if (field.type == FieldType::Alpha && field.size > 0 && text.size() > field.size)
            text.truncate(field.size);
        out = text;
        return true;
    }
    if (field.type == FieldType::Blob) {
        if (!value.isValid() || value.isNull()) {
            out = QVariant();
            return true;
        }
        out = value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        return true;
    }
    if (isBlankInput(value)) {
        out = QVariant();
        return true;
    }
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        double d = 0;
        if (!toDouble(value, d))
            return fail(QStringLiteral("'%1' ist keine ganze Zahl").arg(value.toString()));
        const double r = std::round(d);
        const double lo = field.type == FieldType::SmallInt ? -32768.0 : double(std::numeric_limits<int>::min());
        const double hi = field.type == FieldType::SmallInt ? 32767.0 : double(std::numeric_limits<int>::max());
        if (r < lo || r > hi)
            return fail(QStringLiteral("%1 liegt außerhalb des Wertebereichs").arg(value.toString()));
        out = qlonglong(r);
        return true;
    }
    case FieldType::Number: {
        double d = 0;
        if (!toDouble(value, d))
            return fail(QStringLiteral("'%1' ist keine Zahl").arg(value.toString()));
        out = d;
        return true;
    }
    case FieldType::Logical: {
        if (value.metaType().id() == QMetaType::Bool) {
            out = qlonglong(value.toBool() ? 1 : 0);
            return true;
        }
        if (!isTextual(value)) {
            double d = 0;
            if (!toDouble(value, d))
                return fail(QStringLiteral("kein logischer Wert"));
            out = qlonglong(d != 0 ? 1 : 0);
            return true;
        }
        const QString t = value.toString().trimmed().toLower();
        static const QStringList yes = {"true", "t", "1", "ja", "j", "yes", "y", "wahr"};
        static const QStringList no = {"false", "f", "0", "nein", "n", "no", "falsch"};
        if (yes.contains(t))
            out = qlonglong(1);
        else if (no.contains(t))
            out = qlonglong(0);
        else
            return fail(QStringLiteral("'%1' ist kein logischer Wert").arg(value.toString()));
        return true;
    }
    case FieldType::Date: {
        QDate d;
        if (value.metaType().id() == QMetaType::QDate)
            d = value.toDate();
        else if (value.metaType().id() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (isTextual(value))
            d = parseDate(value.toString());
        if (!d.isValid())
            return fail(QStringLiteral("'%1' ist kein Datum").arg(value.toString()));
        out = d.toString(kDateFormat);
        return true;
    }
    case FieldType::Timestamp: {
        QDateTime d;
        if (value.metaType().id() == QMetaType::QDateTime)
            d = value.toDateTime();
        else if (value.metaType().id() == QMetaType::QDate)
            d = QDateTime(value.toDate(), QTime(0, 0));
        else if (isTextual(value))
            d = parseTimestamp(value.toString());
        if (!d.isValid())
            return fail(QStringLiteral("'%1' ist kein Zeitpunkt").arg(value.toString()));
        out = d.toString(kTimestampFormat);
        return true;
    }
    default:
        break;
    }
    return fail(QStringLiteral("Feldtyp nicht unterstützt"));
}

bool isBlankStorage(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return true;
    return stored.metaType().id() == QMetaType::QString && stored.toString().isEmpty();
}

QVariant fromStorage(const FieldDef& field, const QVariant& stored) {
    if (isTextType(field.type))
        return stored.isNull() ? QString(QLatin1String("")) : stored.toString();
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return stored.toInt();
    case FieldType::Number:
        return stored.toDouble();
    case FieldType::Logical:
        return stored.toLongLong() != 0;
    case FieldType::Date: {
        const QDate d = parseDate(stored.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Timestamp: {
        const QDateTime d = parseTimestamp(stored.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Blob:
        return stored.toByteArray();
    default:
        return stored;
    }
}

QVariant sqliteValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return QVariant();
    }
}

QVariant sqliteColumn(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QVariant();
    }
}

int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        return bindSqliteValue(statement, index, value.toDate().toString(kDateFormat));
    case QMetaType::QDateTime:
        return bindSqliteValue(statement, index, value.toDateTime().toString(kTimestampFormat));
    default: {
        const QByteArray u = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

}  // namespace db
