// Every table of the family database, the lookup folder and the reload folders can be
// created from its layout, closed, reopened and described back exactly.
#include "familyschema.h"
#include "tablefixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TableFolder;

TEST(TableSchema, EveryLayoutIsDescribedBackAfterReopening) {
    TableFolder folder;
    for (const testsupport::NamedLayout& layout : testsupport::familyLayouts()) {
        SCOPED_TRACE(layout.fileName.toStdString());
        auto t = folder.create(layout.fileName, layout.def);
        EXPECT_EQ(t->definition(), layout.def);
        t->close();
        // Read back from the closed file, and again after opening it.
        EXPECT_EQ(t->definition(), layout.def);
        t->open();
        EXPECT_EQ(t->definition(), layout.def);
        EXPECT_EQ(t->indexDefs(), layout.def.indexes);
        ASSERT_EQ(t->fieldCount(), layout.def.fields.size());
        for (int i = 0; i < layout.def.fields.size(); ++i) {
            const db::FieldDef& f = layout.def.fields[i];
            // Field names are found in any case, also those that are SQL keywords.
            const db::Field field = t->fieldByName(f.name.toLower());
            EXPECT_EQ(field.index(), i);
            EXPECT_EQ(field.fieldName(), f.name);
            EXPECT_EQ(field.dataType(), f.type);
            EXPECT_EQ(field.size(), f.size);
            EXPECT_EQ(field.required(), f.required);
        }
        // Every named index can be chosen and orders the (empty) table.
        for (const db::IndexDef& ix : layout.def.indexes) {
            t->setIndexName(ix.name);
            EXPECT_EQ(t->indexFields(), ix.fieldList());
            EXPECT_TRUE(t->isEmpty());
        }
        t->close();
    }
}

TEST(TableSchema, KeywordAndHyphenFieldsStoreAndReadValues) {
    TableFolder folder;
    auto ahnen = folder.create("Ahnen.db", testsupport::layoutOf("Ahnen.db"));
    testsupport::addRow(*ahnen, {{"PN", 1}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}, {"TO", "b"}});
    auto ehen = folder.create("Ehen.db", testsupport::layoutOf("Ehen.db"));
    testsupport::addRow(*ehen, {{"PNM", 1}, {"ENrM", 1}, {"PNF", 2}, {"ENrF", 1}, {"A", "H"}, {"D", "u"}, {"Text", "Trauung"}});
    auto orte = folder.create("Orte.db", testsupport::layoutOf("Orte.db"));
    testsupport::addRow(*orte, {{"Ort", "Ulm"}, {"Foko-Id", "ULMULMJN58"}});
    ahnen->close();
    ehen->close();
    orte->close();
    ahnen->open();
    ehen->open();
    orte->open();
    EXPECT_EQ(ahnen->value("to").toString(), "b");
    EXPECT_EQ(ehen->value("a").toString(), "H");
    EXPECT_EQ(ehen->value("d").toString(), "u");
    EXPECT_EQ(ehen->value("TEXT").toString(), "Trauung");
    EXPECT_EQ(orte->value("foko-id").toString(), "ULMULMJN58");
}

TEST(TableSchema, ATableIsFoundWithItsNameInAnyCase) {
    TableFolder folder;
    folder.create("TodesUrs.db", testsupport::layoutOf("TodesUrs.db"))->close();
    db::Table t;
    t.setDatabaseName(folder.path() + "/");
    t.setTableName("Todesurs.db");
    EXPECT_TRUE(t.exists());
    t.open();
    EXPECT_EQ(t.definition(), testsupport::layoutOf("TodesUrs.db"));
    t.close();
    t.setTableName("Gibtsnicht.db");
    EXPECT_FALSE(t.exists());
    EXPECT_EQ(testsupport::errorKindOf([&] { t.open(); }), db::ErrorKind::FileNotFound);
}

}  // namespace
