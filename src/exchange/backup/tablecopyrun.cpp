/*
 * Copies the rows of a table or a query into a target file whose extension decides the way taken.
 * Both RunTableCopy overloads go through runCopy, which hands a table target to db::batchMove and,
 * for a text target, calls back into the overload. That callback opens the source if needed,
 * gathers the column names and gives writeText a function that walks the rows. Database errors
 * thrown on either way end up as text in the result instead of reaching the caller.
 */
#include "exchange/backup/tablecopyrun.h"
#include "common/safefilewriter.h"

#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>

namespace exchange::backup {

CopyFileType copyFileType(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return CopyFileType::Invalid;
    // The comparison takes the dot and at most three letters in upper case: list.txt and list.txt1
    // both give .TXT, while x.db gives .DB and x.dbf gives .DBF, so the two stay distinct.
    const QString ext = (QLatin1Char('.') + suffix.toUpper()).left(4);
    if (ext == QLatin1String(".DB"))
        return CopyFileType::Table;
    if (ext == QLatin1String(".DBF"))
        return CopyFileType::DBase;
    if (ext == QLatin1String(".TXT"))
        return CopyFileType::Text;
    return CopyFileType::Invalid;
}

namespace {

// Numbers and booleans are written bare, everything else in quotes with inner quotes doubled: Haus
// "A" becomes "Haus ""A""". Commas and line breaks within a text therefore do not split the field
// or the row. An invalid variant gives a pair of quotes with nothing between them.
QString textField(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.typeId() == QMetaType::Bool ? (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"))
                                             : v.toString();
    default: {
        QString s = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    }
}

// Writes the rows given by `walk` (which calls `row` once per row) into a text file.
TableCopyResult writeText(const QStringList& names, const std::function<void(const std::function<void(const QVariantList&)>&)>& walk,
                          const QString& target, db::BatchMode mode) {
    TableCopyResult r;
    if (mode == db::BatchMode::Update || mode == db::BatchMode::AppendUpdate) {
        r.error = QStringLiteral("Eine Textdatei hat keinen Schlüssel: aktualisieren ist nicht möglich");
        return r;
    }
    // Only appending to an existing file leaves out the header; appending to a new name writes it
    // like a plain copy does.
    const bool append = mode == db::BatchMode::Append && QFileInfo::exists(target);
    QByteArray text;
    if (!append) {
        QStringList header;
        for (const QString& n : names)
            header << textField(n);
        text += header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    // All rows are gathered in memory before the target is opened for writing, so a database error
    // thrown during the walk leaves an existing file as it was.
    walk([&](const QVariantList& values) {
        QStringList line;
        for (const QVariant& v : values)
            line << textField(v);
        text += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
        ++r.moved;
    });
    // Appending rewrites the file with the new rows after the old ones: a link planted under
    // the name is refused, never written through.
    QByteArray before;
    if (append && QFileInfo(target).isFile() && !QFileInfo(target).isSymLink()) {
        QFile old(target);
        if (!old.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("%1: %2").arg(target, old.errorString());
            r.moved = 0;
            return r;
        }
        before = old.readAll();
    }
    SafeFileWriter f(target);
    // The chain stops at the first step that fails, so commit is reached only after the old
    // content and the new rows were both written. On failure the count goes back to 0, since the
    // rows counted during the walk were not delivered.
    if (!f.open() || !f.write(before) || !f.write(text) || !f.commit()) {
        r.error = QStringLiteral("%1: %2").arg(target, f.errorString());
        r.moved = 0;
        return r;
    }
    r.ok = true;
    return r;
}

// A template, so that the source keeps its own type in the call of db::batchMove. The text
// callback runs only for a text target, and the refused file types return before the source is
// touched.
template <typename Source>
TableCopyResult runCopy(Source& source, const QString& target, db::BatchMode mode,
                        const std::function<TableCopyResult()>& text) {
    TableCopyResult r;
    switch (copyFileType(target)) {
    case CopyFileType::Invalid:
        r.error = QStringLiteral("Ungültiger Dateityp!");
        return r;
    case CopyFileType::DBase:
        r.error = QStringLiteral("dBase-Tabellen (*.dbf) werden nicht unterstützt");
        return r;
    case CopyFileType::Text:
        try {
            return text();
        } catch (const db::DbError& e) {
            r.error = e.message();
            return r;
        }
    case CopyFileType::Table:
        break;
    }
    try {
        const db::BatchMoveResult moved = db::batchMove(source, target, mode);
        r.moved = moved.moved;
        // Reaching this line means the batch ran to its end, not that every row arrived. Rows that
        // were not stored or not found leave ok true and put their messages into error, so a
        // caller has to look at both.
        r.ok = true;
        if (moved.notStored() > 0 || moved.notFound > 0)
            r.error = moved.messages.join(QStringLiteral("\r\n"));
    } catch (const db::DbError& e) {
        r.error = e.message();
    }
    return r;
}

}  // namespace

// The lambdas capture by reference, which holds because runCopy and writeText call them before
// returning and do not keep them.
TableCopyResult RunTableCopy(db::Table& source, const QString& target, db::BatchMode mode) {
    return runCopy(source, target, mode, [&] {
        if (!source.isActive())
            source.open();
        QStringList names;
        for (int i = 0; i < source.fieldCount(); ++i)
            names << source.field(i).fieldName();
        return writeText(names, [&](const std::function<void(const QVariantList&)>& row) {
            // The walk starts at the first row wherever the cursor stood, and leaves it at the
            // end. A source without rows gives a file with just the header and a count of 0, still
            // a success.
            for (source.first(); !source.eof(); source.next()) {
                QVariantList values;
                for (int i = 0; i < source.fieldCount(); ++i)
                    values << source.field(i).value();
                row(values);
            }
        }, target, mode);
    });
}

// Same course as for a table, but names and values come from the query's result columns, so the
// text file follows the order of the query.
TableCopyResult RunTableCopy(db::Query& source, const QString& target, db::BatchMode mode) {
    return runCopy(source, target, mode, [&] {
        if (!source.isActive())
            source.open();
        const QStringList names = source.fieldNames();
        return writeText(names, [&](const std::function<void(const QVariantList&)>& row) {
            for (source.first(); !source.eof(); source.next()) {
                QVariantList values;
                for (int i = 0; i < source.fieldCount(); ++i)
                    values << source.value(i);
                row(values);
            }
        }, target, mode);
    });
}

}  // namespace exchange::backup
