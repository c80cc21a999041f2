// A database made by the generator is one the program opens as its own: every main table a
// new database gets is there in the program's layout, and opening reports nothing.

#include "familydb/schema.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "support/familydbfixture.h"

#include <QFile>

namespace {

class GeneratedDatabase : public testsupport::FamilyDbTest {};

TEST_F(GeneratedDatabase, HasEveryMainTableAndOpensWithoutAReport) {
    for (const auto mode : {benchgen::WriteMode::TableLayer, benchgen::WriteMode::RawSqlite}) {
        SCOPED_TRACE(mode == benchgen::WriteMode::TableLayer ? "table layer" : "raw SQLite");
        if (form->isDatabaseOpen())
            form->CloseDBank();
        for (const familydb::SchemaTable& t : familydb::mainTables())
            QFile::remove(state().DatabaseDir + t.fileName);
        benchgen::writeFamilyDatabase(state().DatabaseDir, benchgen::generateFamily(300, 77), mode);
        for (const familydb::SchemaTable& t : familydb::mainTables()) {
            SCOPED_TRACE(t.fileName.toStdString());
            ASSERT_TRUE(familydb::isProgramTableFile(state().DatabaseDir + t.fileName));
            db::Table table;
            table.setDatabaseName(state().DatabaseDir);
            table.setTableName(t.fileName);
            table.open();
            const db::TableDef def = table.definition();
            ASSERT_EQ(def.fields.size(), t.def.fields.size());
            for (int i = 0; i < def.fields.size(); ++i) {
                EXPECT_EQ(def.fields[i].name, t.def.fields[i].name);
                EXPECT_EQ(def.fields[i].type, t.def.fields[i].type) << def.fields[i].name.toStdString();
            }
            QStringList indexes, expectedIndexes;
            for (const auto& ix : def.indexes)
                indexes << ix.name;
            for (const auto& ix : t.def.indexes)
                expectedIndexes << ix.name;
            EXPECT_EQ(indexes, expectedIndexes);
        }
        // The lookup and reload tables are folders of their own, made by their own items.
        form->CreateLookupTables(state().LookupDir);
        createReloadTables();
        user.clearCalls();
        openDatabase();
        ASSERT_TRUE(form->isDatabaseOpen());
        EXPECT_EQ(user.messages(), QStringList());
        EXPECT_EQ(user.questions(), QStringList());
        EXPECT_GT(form->ATab->recordCount(), 0);
        EXPECT_TRUE(form->KekTab->isActive());
    }
}

}  // namespace
