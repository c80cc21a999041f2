/*
 * Defines three table structures, short helpers that run a statement or read a SELECT as lines of
 * text, and a fixture that creates and fills the three files anew for each test. SetUp() sets the
 * folder first, and path(), sel() and definitionOf() build on it. Writes go through
 * db::execSqlStatement() and reads through db::Query, while definitionOf() opens the table file
 * directly. The files vanish with the temporary folder when the fixture object is destroyed.
 */
#pragma once
// A small family database for the local SQL, structure and batch move tests: persons,
// unions and places in a temporary folder, filled through local SQL with bound values.

#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/tabledef.h"
#include "platform/db/tablefile.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QVariantList>
#include "support/qtprinters.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace sqltest {

inline db::TableDef personDef() {
    db::TableDef d;
    d.add("PN", db::FieldType::Integer, 0, true)
        .add("FName", db::FieldType::Alpha, 30)
        .add("VName", db::FieldType::Alpha, 30)
        .add("Geschl", db::FieldType::Alpha, 1)
        .add("Vater", db::FieldType::Integer)
        .add("Mutter", db::FieldType::Integer)
        .add("GebDat", db::FieldType::Alpha, 10)
        .add("ActDate", db::FieldType::Timestamp)
        .add("Memo", db::FieldType::Memo, 240);
    d.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique);
    // A semicolon separates the fields of an index over several fields.
    d.addIndex("InxName", "FName;VName", db::ixCaseInsensitive);
    return d;
}

inline db::TableDef unionDef() {
    db::TableDef d;
    d.add("EN", db::FieldType::AutoInc)
        .add("PNM", db::FieldType::Integer)
        .add("ENrM", db::FieldType::SmallInt)
        .add("PNF", db::FieldType::Integer)
        .add("ENrF", db::FieldType::SmallInt)
        .add("A", db::FieldType::Alpha, 1)
        .add("V", db::FieldType::Alpha, 1)
        .add("Datum", db::FieldType::Alpha, 10)
        .add("Text", db::FieldType::Alpha, 40);
    d.addIndex("PrimaryIndex", "EN", db::ixPrimary | db::ixUnique);
    // Not unique by its options. In the rows of SetUp() ENrM tells the two unions of person 3
    // apart, with 1 and 2.
    d.addIndex("InxMann", "PNM;ENrM");
    return d;
}

// The key has two parts, and Zusatz may be empty, as it is for Berlin. "Foko-Id" has a hyphen and
// therefore needs quotes in SQL.
inline db::TableDef placeDef() {
    db::TableDef d;
    d.add("Ort", db::FieldType::Alpha, 40)
        .add("Zusatz", db::FieldType::Alpha, 40)
        .add("Foko-Id", db::FieldType::Alpha, 12)
        .add("gLaenge", db::FieldType::Number)
        .add("gBreite", db::FieldType::Number);
    d.addIndex("PrimaryIndex", "Ort;Zusatz", db::ixPrimary | db::ixUnique);
    d.addIndex("Sindex0", "Foko-Id", db::ixCaseInsensitive);
    return d;
}

inline int exec(const QString& folder, const QString& sql, const QVariantList& params = {}) {
    return db::execSqlStatement(folder, sql, params);
}

// Rows of a SELECT, each row its columns as text joined by "|".
inline QStringList rows(db::Query& q) {
    QStringList out;
    // Opens the query itself, so it is passed in with its SQL and parameters set. Values are
    // fetched by column name and joined without escaping: columns need distinct names, and a "|"
    // inside a value looks like a separator.
    q.open();
    for (; !q.eof(); q.next()) {
        QStringList cols;
        for (int i = 0; i < q.fieldCount(); ++i)
            cols.append(q.asString(q.fieldName(i)));
        out.append(cols.join(QLatin1Char('|')));
    }
    return out;
}

inline QStringList select(const QString& folder, const QString& sql, const QVariantList& params = {}) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql(sql);
    // Parameters are set by position, counted from 0, even where the statement gives them names.
    for (int i = 0; i < params.size(); ++i)
        q.setParam(i, params[i]);
    return rows(q);
}

class FamilyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        db::createTableFile(path("Ahnen.db"), personDef());
        db::createTableFile(path("Ehen.db"), unionDef());
        db::createTableFile(path("Orte.db"), placeDef());
        const QString person = QStringLiteral(
            "INSERT INTO \"Ahnen.db\" (PN, FName, VName, Geschl, Vater, Mutter, GebDat, ActDate) "
            "VALUES (:pn, :f, :v, :g, :va, :mu, :geb, :act)");
        const QDateTime stamp(QDate(2021, 6, 30), QTime(14, 5, 0));
        // The values follow the order of the placeholders. Only person 3 has parents, persons 1
        // and 2; the others carry 0. The names supply umlauts, a pair that differs only in ü and
        // u, and an apostrophe.
        addPerson(person, {1, "Müller", "Hans", "m", 0, 0, "1850.03.12", stamp});
        addPerson(person, {2, "Muller", "Anna", "f", 0, 0, "1852.01.01", stamp});
        addPerson(person, {3, "Mumm", "Karl", "m", 1, 2, "1880.05.05", stamp});
        // An empty GebDat beside a null ActDate, so that tests can meet both kinds of missing
        // value.
        addPerson(person, {4, "Meyer", "Jo", "f", 0, 0, "", QVariant()});
        addPerson(person, {5, "Ärger", "Otto", "m", 0, 0, "1890", stamp});
        addPerson(person, {6, "O'Brien", "Kate", "f", 0, 0, "1885.07.01", stamp});
        const QString marriage = QStringLiteral(
            "INSERT INTO Ehen (PNM, ENrM, PNF, ENrF, A, V, Datum, Text) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        exec(folder, marriage, {1, 1, 2, 1, "H", "X", "1875.04.01", "Kirche"});
        exec(folder, marriage, {3, 1, 4, 1, "H", "X", "1905.06.06", ""});
        exec(folder, marriage, {3, 2, 6, 1, "Z", "X", "1910", "zweite Ehe"});
        // There is no field list, so the five values must match placeDef() in number and order. A
        // change there has to be repeated here.
        const QString place = QStringLiteral("INSERT INTO Orte VALUES (?, ?, ?, ?, ?)");
        exec(folder, place, {"Berlin", "", "BERLINJO62QM", 13.4, 52.5});
        exec(folder, place, {"Köln", "Rhein", "KOLNRHJO30LW", 6.96, 50.94});
    }

    void addPerson(const QString& sql, const QVariantList& values) { exec(folder, sql, values); }

    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    QStringList sel(const QString& sql, const QVariantList& params = {}) const { return select(folder, sql, params); }

    db::TableDef definitionOf(const QString& name) const {
        sqlite3* c = db::openTableFile(path(name), true);
        db::TableDef def;
        // The connection is a bare SQLite handle that nothing closes by itself, so it is closed on
        // the error path too before the exception goes on.
        try {
            def = db::readDefinition(c);
        } catch (...) {
            sqlite3_close_v2(c);
            throw;
        }
        sqlite3_close_v2(c);
        return def;
    }

    QTemporaryDir dir;
    QString folder;
};

}  // namespace sqltest
