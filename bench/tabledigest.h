#pragma once
// A digest of every table in a database folder: each table file's rows read with SQLite
// directly (not through the program's table layer), each row written as its values with
// their kinds, the rows sorted, and a SHA-1 over them. Two imports that wrote the same rows
// give the same digests, in whatever order they wrote them. The time of a person's last
// change (`ActDate`) and the day it was entered (`FstDate`) come from the clock of the run
// and are left out; everything else counts.

#include "familydb/fields.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace tabledigest {

struct TableDigest {
    QString name;
    int rows = -1;  // -1: not a table of the program (no rows read)
    QByteArray sha1;
};

// One value as its kind and its bytes.
inline void appendValue(QByteArray& row, sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL: row += "N"; break;
    case SQLITE_INTEGER: row += "I" + QByteArray::number(sqlite3_column_int64(s, column)); break;
    case SQLITE_FLOAT: row += "F" + QByteArray::number(sqlite3_column_double(s, column), 'g', 17); break;
    case SQLITE_TEXT:
        row += "T";
        row += QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column));
        break;
    default:
        row += "B";
        row += QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column)).toHex();
        break;
    }
}

// The digest of one table file (its rows in the table "data").
inline TableDigest digestTable(const QString& path) {
    TableDigest d;
    d.name = QFileInfo(path).fileName();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return d;
    }
    QStringList columns;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(data)", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    s = nullptr;
    if (columns.isEmpty()) {
        sqlite3_close(db);
        return d;
    }
    QList<QByteArray> rows;
    if (sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            QByteArray row;
            for (int c = 0; c < columns.size(); ++c) {
                row += columns[c].toUtf8() + '=';
                if (columns[c] == familydb::fields::ActDate || columns[c] == familydb::fields::FstDate)
                    row += '*';
                else
                    appendValue(row, s, c);
                row += '\x1f';
            }
            rows << row;
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::sort(rows.begin(), rows.end());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(columns.join(u',').toUtf8() + '\n');
    for (const QByteArray& row : rows) {
        hash.addData(row);
        hash.addData("\n");
    }
    d.rows = int(rows.size());
    d.sha1 = hash.result().toHex();
    return d;
}

// The digests of the table files (".db") of a folder, by name.
inline QList<TableDigest> digestFolder(const QString& folder) {
    QList<TableDigest> all;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        TableDigest d = digestTable(QDir(folder).filePath(name));
        if (d.rows >= 0)
            all << d;
    }
    return all;
}

// One digest over the tables' names and digests.
inline QByteArray combined(const QList<TableDigest>& tables) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const TableDigest& t : tables)
        hash.addData(t.name.toUtf8() + ' ' + t.sha1 + '\n');
    return hash.result().toHex();
}

// The digest of a text file (the message log), empty when it is missing.
inline QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&f);
    return hash.result().toHex();
}

inline void print(const QList<TableDigest>& tables) {
    for (const TableDigest& t : tables)
        std::printf("  %-24s %9d rows  %s\n", qPrintable(t.name), t.rows, t.sha1.constData());
    std::printf("  all tables: %s\n", combined(tables).constData());
}

}  // namespace tabledigest
