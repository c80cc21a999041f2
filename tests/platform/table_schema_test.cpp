// Family tables made from their layouts: fields named like SQL keywords or with a hyphen keep
// their values, and a table is found with its name in any case. (That every layout is
// described back exactly, closed and open, is checked on the tables the program creates.)
#include "familyschema.h"
#include "tablefixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TableFolder;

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
