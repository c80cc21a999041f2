// The translation of the local SQL dialect, seen without files: which tables a statement
// names, its parameters and its field types.
#include "platform/db/dberror.h"
#include "platform/db/sqldialect.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Resolves names against "/daten" and knows one table, Ahnen.db.
class FakeResolver : public db::SqlTableResolver {
public:
    // Gives "/daten/Ahnen.db" for "Ahnen" and leaves "/anders/Ahnen.db" as it is. The extension is
    // added only when the reference has no dot anywhere, folders included.
    QString resolvePath(const QString& reference) override {
        QString r = reference;
        if (!r.contains('.'))
            r += ".db";
        return QDir::isAbsolutePath(r) ? r : QStringLiteral("/daten/") + r;
    }
    // Throws for any path but one. Statements in these tests name other files too and are still
    // expected to translate, so a table that cannot be described must not stop the translation
    // there.
    db::TableDef definition(const QString& path) override {
        if (path != QLatin1String("/daten/Ahnen.db"))
            throw db::DbError(db::ErrorKind::FileNotFound, path);
        db::TableDef d;
        d.add("PN", db::FieldType::Integer).add("FName", db::FieldType::Alpha, 30);
        return d;
    }
};

TEST(SqlDialect, EveryFileOnceInOrderOfAppearance) {
    FakeResolver r;
    // Five references in four spellings: bare, in double quotes, in single quotes, and bare with
    // an extension. Ahnen comes twice, as a and as b, but is listed once, while the file of the
    // same name in /anders is a different path and counts separately.
    const db::TranslatedSql t = db::translateSql(
        "SELECT a.PN FROM Ahnen a, \"Ehen.db\" e, '/anders/Ahnen.db' x "
        "WHERE a.PN IN (SELECT k.PN FROM Kekule.db k, Ahnen b WHERE k.PN = b.PN)",
        r);
    EXPECT_EQ(t.kind, db::SqlStatementKind::Select);
    EXPECT_EQ(t.tablePaths,
              (QStringList{"/daten/Ahnen.db", "/daten/Ehen.db", "/anders/Ahnen.db", "/daten/Kekule.db"}));
    // No file name reaches the SQL text: tables are named by their attached schema only.
    EXPECT_FALSE(t.sql.contains("daten"));
    EXPECT_FALSE(t.sql.contains("Ehen.db"));
    EXPECT_TRUE(t.sql.contains("\"vln_t4\".\"data\""));
}

TEST(SqlDialect, WritesNameTheirTarget) {
    FakeResolver r;
    const db::TranslatedSql t = db::translateSql("UPDATE Ahnen SET FName = :neu WHERE PN = :pn", r);
    EXPECT_EQ(t.kind, db::SqlStatementKind::Update);
    // The target is given as a resolved path, not as the name written in the statement.
    EXPECT_EQ(t.targetPath, QStringLiteral("/daten/Ahnen.db"));
    EXPECT_EQ(t.targetTable, 0);
    // Names come without their colon and in the order of the text, SET before WHERE, which is the
    // order values have to follow when they are given by position.
    EXPECT_EQ(t.paramNames, (QStringList{"neu", "pn"}));
}

TEST(SqlDialect, ParameterNamesWithoutResolvingTables) {
    // :Ort and :ort are one parameter, listed in its first spelling. The question mark counts as a
    // parameter with an empty name, and ':kein' is plain text because it stands in quotes.
    EXPECT_EQ(db::sqlParameterNames("SELECT * FROM x WHERE a = :Ort AND b = ? AND c = :ort AND d = ':kein'"),
              (QStringList{"Ort", ""}));
    EXPECT_TRUE(db::sqlParameterNames("SELECT 1 FROM x").isEmpty());
}

TEST(SqlDialect, AlterTableActionsInOrder) {
    FakeResolver r;
    // The dropped field is qualified with the full path of its table, and only the field name may
    // remain. The resolver has no definition for Orte.db, so the actions have to be read from the
    // statement alone.
    const db::TranslatedSql t =
        db::translateSql("ALTER TABLE \"/daten/Orte.db\" DROP \"/daten/Orte.db\".\"Foko-Id\", ADD Praepos CHAR(20)", r);
    EXPECT_EQ(t.kind, db::SqlStatementKind::AlterTable);
    EXPECT_EQ(t.targetPath, QStringLiteral("/daten/Orte.db"));
    // Has to stop the test on failure, since the lines below index both actions.
    ASSERT_EQ(t.alterActions.size(), 2);
    EXPECT_FALSE(t.alterActions[0].add);
    EXPECT_EQ(t.alterActions[0].name, QStringLiteral("Foko-Id"));
    EXPECT_TRUE(t.alterActions[1].add);
    EXPECT_EQ(t.alterActions[1].field, (db::FieldDef{"Praepos", db::FieldType::Alpha, 20, false}));
}

// One SQL type with its arguments and the expected field. The last two members are read only when
// valid is true, so refused cases leave them blank.
struct TypeCase {
    const char* type;
    QList<int> args;
    bool valid;
    db::FieldType fieldType;
    int size;
};

// GoogleTest finds this by argument lookup and prints the type name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type; }

class SqlFieldTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SqlFieldTypes, ReadIntoFieldDescriptions) {
    const TypeCase& c = GetParam();
    db::FieldDef f;
    // The name is set beforehand to check that the function fills in type and size but leaves the
    // name to the caller.
    f.name = "X";
    ASSERT_EQ(db::fieldDefFromSqlType(c.type, c.args, f), c.valid);
    if (c.valid) {
        EXPECT_EQ(f.type, c.fieldType);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.name, QStringLiteral("X"));
    }
}

// CHAR needs a size from 1 to 255, while INTEGER refuses an argument and NUMERIC accepts two
// without keeping them. For BLOB the first argument is the size and the second picks the kind: 1
// and 3 give Memo, 2 or no argument gives Blob, and 9 is refused. The index in each test name
// keeps repeated types apart, as the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Types, SqlFieldTypes,
    ::testing::Values(TypeCase{"CHAR", {30}, true, db::FieldType::Alpha, 30},
                      TypeCase{"varchar", {255}, true, db::FieldType::Alpha, 255},
                      TypeCase{"CHAR", {}, false, {}, 0}, TypeCase{"CHAR", {0}, false, {}, 0},
                      TypeCase{"CHAR", {256}, false, {}, 0},
                      TypeCase{"SMALLINT", {}, true, db::FieldType::SmallInt, 0},
                      TypeCase{"INTEGER", {}, true, db::FieldType::Integer, 0},
                      TypeCase{"INTEGER", {4}, false, {}, 0},
                      TypeCase{"FLOAT", {}, true, db::FieldType::Number, 0},
                      TypeCase{"NUMERIC", {10, 2}, true, db::FieldType::Number, 0},
                      TypeCase{"MONEY", {}, true, db::FieldType::Number, 0},
                      TypeCase{"DATE", {}, true, db::FieldType::Date, 0},
                      TypeCase{"TIMESTAMP", {}, true, db::FieldType::Timestamp, 0},
                      TypeCase{"TIME", {}, false, {}, 0},
                      TypeCase{"BOOLEAN", {}, true, db::FieldType::Logical, 0},
                      TypeCase{"AUTOINC", {}, true, db::FieldType::AutoInc, 0},
                      TypeCase{"BLOB", {127, 1}, true, db::FieldType::Memo, 127},
                      TypeCase{"BLOB", {10, 3}, true, db::FieldType::Memo, 10},
                      TypeCase{"BLOB", {0, 2}, true, db::FieldType::Blob, 0},
                      TypeCase{"BLOB", {}, true, db::FieldType::Blob, 0},
                      TypeCase{"BLOB", {10, 9}, false, {}, 0},
                      TypeCase{"MEMO", {}, true, db::FieldType::Memo, 0},
                      TypeCase{"GEOMETRY", {}, false, {}, 0}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::to_string(info.index) + "_" + info.param.type; });

}  // namespace
