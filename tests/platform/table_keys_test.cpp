// Key searches, ranges and key rules: German order in case-insensitive indexes, compound
// partial ranges, key violations, and a cursor that follows its record to a new key.
#include "familyschema.h"
#include "tablefixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorKindOf;
using testsupport::TableFolder;

// Names in the order of entry; Müller comes before müller so that equal keys of the
// case-insensitive index keep that order.
const QStringList kNames = {"Mumm", "Zander", "Müller", "Azur", "Strasse", "mueller", "Ärger",
                            "müller", "Straße", "Aerger", "Muller"};

std::unique_ptr<db::Table> nameTable(TableFolder& folder) {
    db::TableDef def;
    def.add("Nr", db::FieldType::AutoInc, 0, true).add("FName", db::FieldType::Alpha, 30);
    def.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique)
        .addIndex("InxName", "FName", db::ixCaseInsensitive)
        .addIndex("InxNameCs", "FName");
    auto t = folder.create("Namen.db", def);
    for (const QString& n : kNames)
        testsupport::addRow(*t, {{"FName", n}});
    return t;
}

TEST(TableKeys, CaseInsensitiveIndexSortsGermanAndFindsNearest) {
    TableFolder folder;
    auto t = nameTable(folder);
    t->setIndexName("InxName");
    EXPECT_EQ(testsupport::walk(*t, "FName"),
              (QStringList{"Aerger", "Ärger", "Azur", "mueller", "Muller", "Müller", "müller", "Mumm", "Strasse", "Straße",
                           "Zander"}));
    struct Case {
        const char* key;
        const char* expected;  // the record found
        bool eof;              // nothing at or after the key
    };
    const Case cases[] = {
        {"müller", "Müller", false},  // equal without regard to case: the first of them
        {"MUMM", "Mumm", false},      {"Mun", "Strasse", false},   {"ärger", "Ärger", false},
        {"a", "Aerger", false},       {"Mu", "mueller", false},    {"Mul", "Muller", false},
        {"STRASSE", "Strasse", false}, {"straße", "Straße", false}, {"Zz", "Zander", true},
        {"", "Aerger", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        t->findNearest({QString::fromUtf8(c.key)});
        EXPECT_EQ(t->value("FName").toString(), QString::fromUtf8(c.expected));
        EXPECT_EQ(t->eof(), c.eof);
    }
    // Walking on from a nearest hit continues in index order.
    t->findNearest({"Mul"});
    t->next();
    EXPECT_EQ(t->value("FName").toString(), "Müller");
    t->prior();
    t->prior();
    EXPECT_EQ(t->value("FName").toString(), "mueller");

    EXPECT_TRUE(t->findKey({"MÜLLER"}));
    EXPECT_EQ(t->value("FName").toString(), "Müller");
    EXPECT_EQ(t->recNo(), 6);
    EXPECT_TRUE(t->findKey({"Mueller"}));
    EXPECT_EQ(t->value("FName").toString(), "mueller");
    EXPECT_FALSE(t->findKey({"Muler"}));
    EXPECT_EQ(t->value("FName").toString(), "mueller");  // unchanged when not found

    // The case-sensitive index keeps upper before lower case at a tie.
    t->setIndexName("InxNameCs");
    EXPECT_EQ(testsupport::walk(*t, "FName").mid(3, 4), (QStringList{"mueller", "Muller", "Müller", "müller"}));
    EXPECT_FALSE(t->findKey({"MÜLLER"}));
    EXPECT_TRUE(t->findKey({"müller"}));
    EXPECT_EQ(t->recNo(), 7);
}

std::unique_ptr<db::Table> phases(TableFolder& folder) {
    auto t = folder.create("LebPhasen.db", testsupport::layoutOf("LebPhasen.db"));
    // PN, Folge (blank: invalid)
    const QList<QVariantList> rows = {{1, 9}, {2, 9}, {2, 60}, {3, QVariant()}, {3, 0},  {3, 9},
                                      {3, 12}, {3, 100}, {3, 101}, {4, 3},     {4, 15}, {5, 9}};
    for (const QVariantList& r : rows)
        testsupport::addRow(*t, {{"PN", r[0]}, {"Folge", r[1]}, {"Lebensph", QStringLiteral("%1/%2").arg(r[0].toInt()).arg(r[1].isValid() ? r[1].toString() : "-")}});
    return t;
}

TEST(TableKeys, CompoundPartialRanges) {
    TableFolder folder;
    auto t = phases(folder);
    struct Case {
        const char* what;
        QVariantList start, end;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"one person, Folge 0..100", {3, 0}, {3, 100}, {"3/0", "3/9", "3/12", "3/100"}},
        {"one person, every Folge", {3}, {3}, {"3/-", "3/0", "3/9", "3/12", "3/100", "3/101"}},
        {"across persons", {2, 50}, {4, 10}, {"2/60", "3/-", "3/0", "3/9", "3/12", "3/100", "3/101", "4/3"}},
        {"blank Folge as lower bound", {3, QVariant()}, {3, 0}, {"3/-", "3/0"}},
        {"open start, one field end", {}, {2}, {"1/9", "2/9", "2/60"}},
        {"nobody", {6}, {9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->setRange(c.start, c.end);
        EXPECT_TRUE(t->hasRange());
        EXPECT_EQ(testsupport::walk(*t, "Lebensph"), c.expected);
        EXPECT_EQ(testsupport::walkBack(*t, "Lebensph"), c.expected);
        EXPECT_EQ(t->recordCount(), c.expected.size());
        EXPECT_EQ(t->isEmpty(), c.expected.isEmpty());
    }
    t->setRange({3, 0}, {3, 100});
    EXPECT_FALSE(t->findKey({4, 3}));  // outside the range
    EXPECT_TRUE(t->findKey({3, 12}));
    EXPECT_EQ(t->recNo(), 3);
    t->last();
    t->next();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->value("Lebensph").toString(), "3/100");
    t->cancelRange();
    EXPECT_FALSE(t->hasRange());
    EXPECT_EQ(t->recordCount(), 12);
}

// Choosing the order already in use (also "" for the primary index by its name, in any
// case) keeps range and position; another order drops the range.
TEST(TableKeys, ChoosingTheCurrentOrderAgainChangesNothing) {
    TableFolder folder;
    auto t = phases(folder);
    t->setRange({3, 0}, {3, 100});
    ASSERT_TRUE(t->findKey({3, 12}));
    for (const char* same : {"", "PrimaryIndex", "primaryindex"}) {
        SCOPED_TRACE(same);
        t->setIndexName(QString::fromLatin1(same));
        EXPECT_TRUE(t->hasRange());
        EXPECT_EQ(t->value("Lebensph").toString(), "3/12");
        EXPECT_EQ(t->recordCount(), 4);
    }
    t->setIndexFieldNames("Lebensph");
    EXPECT_FALSE(t->hasRange());
    EXPECT_EQ(t->value("Lebensph").toString(), "3/12");
    EXPECT_EQ(t->recordCount(), 12);
}

TEST(TableKeys, DuplicatePrimaryKeyIsAKeyViolationUnlessThePrimaryIsNotUnique) {
    TableFolder folder;
    auto t = phases(folder);
    t->append();
    t->setValue("PN", 3);
    t->setValue("Folge", 9);
    EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::KeyViolation);
    // Still inserting with the values entered: raise Folge until the key is free.
    EXPECT_EQ(t->state(), db::TableState::Insert);
    int tries = 0;
    for (;;) {
        try {
            t->post();
            break;
        } catch (const db::DbError& e) {
            ASSERT_EQ(e.kind(), db::ErrorKind::KeyViolation);
            t->setValue("Folge", t->fieldByName("Folge").asInteger() + 1);
            ASSERT_LT(++tries, 10);
        }
    }
    EXPECT_EQ(t->value("Folge").toInt(), 10);
    EXPECT_EQ(t->state(), db::TableState::Browse);
    EXPECT_EQ(t->recordCount(), 13);
    // Editing into an existing key is refused the same way, and the old row stays.
    ASSERT_TRUE(t->findKey({5, 9}));
    t->edit();
    t->setValue("PN", 1);
    EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::KeyViolation);
    EXPECT_EQ(t->state(), db::TableState::Edit);
    t->cancel();
    EXPECT_EQ(t->value("PN").toInt(), 5);

    auto enf = folder.create("EnfTemp.db", testsupport::layoutOf("EnfTemp.db"), true);
    testsupport::addRow(*enf, {{"PN", 7}, {"VName", "Anna"}});
    testsupport::addRow(*enf, {{"PN", 7}, {"VName", "Berta"}});
    EXPECT_EQ(enf->recordCount(), 2);
    EXPECT_EQ(testsupport::walk(*enf, "VName"), (QStringList{"Anna", "Berta"}));
    EXPECT_TRUE(enf->findKey({7}));
    EXPECT_EQ(enf->value("VName").toString(), "Anna");
}

TEST(TableKeys, CursorFollowsARecordWhoseKeyChanged) {
    TableFolder folder;
    auto t = phases(folder);
    ASSERT_TRUE(t->findKey({1, 9}));
    t->next();  // a running walk: 2/9
    t->edit();
    t->setValue("PN", 4);
    t->setValue("Folge", 10);
    t->post();
    // The cursor stands on the record at its new place and walks on from there.
    EXPECT_EQ(t->value("Lebensph").toString(), "2/9");
    EXPECT_EQ(t->recNo(), 10);
    t->next();
    EXPECT_EQ(t->value("Lebensph").toString(), "4/15");
    t->prior();
    t->prior();
    EXPECT_EQ(t->value("Lebensph").toString(), "4/3");

    // The same on a secondary index of a person table.
    auto ahnen = folder.create("Ahnen.db", testsupport::layoutOf("Ahnen.db"));
    for (int pn = 1; pn <= 6; ++pn)
        testsupport::addRow(*ahnen, {{"PN", pn}, {"Vater", pn <= 3 ? 1 : 2}, {"Mutter", 0}, {"Geschl", "m"}});
    ahnen->setIndexName("InxVater");
    ahnen->first();  // PN 1 (Vater 1)
    ahnen->edit();
    ahnen->setValue("Vater", 9);
    ahnen->post();
    EXPECT_EQ(ahnen->value("PN").toInt(), 1);
    EXPECT_EQ(ahnen->recNo(), 6);
    ahnen->next();
    EXPECT_TRUE(ahnen->eof());
    ahnen->prior();
    EXPECT_EQ(ahnen->value("PN").toInt(), 6);
}

TEST(TableKeys, AddingAUniqueIndexOverDuplicatesFailsAndChangesNothing) {
    TableFolder folder;
    auto t = nameTable(folder);
    const db::TableDef before = t->definition();
    // Müller and müller are equal without regard to case.
    EXPECT_EQ(errorKindOf([&] { t->addIndex("InxEindeutig", "FName", db::ixUnique | db::ixCaseInsensitive); }),
              db::ErrorKind::KeyViolation);
    EXPECT_EQ(t->definition(), before);
    EXPECT_EQ(errorKindOf([&] { t->setIndexName("InxEindeutig"); }), db::ErrorKind::IndexNotFound);
    // Case-sensitively they differ: this one is accepted and kept in the file.
    t->addIndex("InxEindeutig", "FName", db::ixUnique);
    t->close();
    t->open();
    t->setIndexName("InxEindeutig");
    t->append();
    t->setValue("FName", "Mumm");
    EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::KeyViolation);
    t->cancel();
    t->deleteIndex("InxEindeutig");
    EXPECT_EQ(t->definition(), before);
    EXPECT_EQ(t->indexFields(), QStringList{"Nr"});  // back on the primary order
    testsupport::addRow(*t, {{"FName", "Mumm"}});
    EXPECT_EQ(t->recordCount(), kNames.size() + 1);
    EXPECT_EQ(errorKindOf([&] { t->deleteIndex("InxEindeutig"); }), db::ErrorKind::IndexNotFound);
}

TEST(TableKeys, LocateByFieldValues) {
    TableFolder folder;
    auto t = nameTable(folder);
    struct Case {
        const char* fields;
        QVariantList values;
        bool caseInsensitive, partial;
        int expectedNr;  // 0: not found
    };
    const Case cases[] = {
        {"FName", {"müller"}, false, false, 8}, {"FName", {"MÜLLER"}, true, false, 3},
        {"FName", {"MÜLLER"}, false, false, 0}, {"FName", {"Mü"}, false, true, 3},
        {"FName", {"mü"}, true, true, 3},       {"FName", {"Mu"}, false, true, 1},
        {"fname;nr", {"Straße", 9}, false, false, 9}, {"FName;Nr", {"Straße", 5}, false, false, 0},
        {"Nr", {"11"}, false, false, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(t->findKey({2}));
        const bool found = t->locate(c.fields, c.values, {c.caseInsensitive, c.partial});
        EXPECT_EQ(found, c.expectedNr != 0);
        EXPECT_EQ(t->value("Nr").toInt(), c.expectedNr != 0 ? c.expectedNr : 2);
    }
    EXPECT_EQ(errorKindOf([&] { t->locate("Gibtsnicht", {1}); }), db::ErrorKind::FieldNotFound);
}

TEST(TableKeys, CaseInsensitiveIndexOnNumbersOrdersNumerically) {
    TableFolder folder;
    auto t = folder.create("Kekule.db", testsupport::layoutOf("Kekule.db"));
    const QList<QVariantList> rows = {{1.0, 100}, {2.0, 9}, {3.0, 10}, {4.5, 9}, {1e15, 2}};
    for (const QVariantList& r : rows)
        testsupport::addRow(*t, {{"Kekule", r[0]}, {"PN", r[1]}});
    t->setIndexName("InxPN");
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"2", "9", "9", "10", "100"}));
    t->findNearest({50});
    EXPECT_EQ(t->value("PN").toInt(), 100);
    EXPECT_TRUE(t->findKey({"10"}));  // a key given as text is taken as its number
    EXPECT_EQ(t->value("Kekule").toDouble(), 3.0);
    t->setIndexName("");
    EXPECT_EQ(testsupport::walk(*t, "Kekule"), (QStringList{"1", "2", "3", "4.5", "1e+15"}));
}

TEST(TableKeys, IndexesDroppedAndAddedAgainDescribeTheTableAsBefore) {
    TableFolder folder;
    const db::TableDef layout = testsupport::layoutOf("Ahnen.db");
    auto t = folder.create("Ahnen.db", layout, true);
    for (int pn = 3; pn >= 1; --pn)
        testsupport::addRow(*t, {{"PN", pn}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}});
    // Dropped one by one, the last first, while the table is open on its primary order.
    while (!t->indexDefs().isEmpty())
        t->deleteIndex(t->indexDefs().last().name);
    EXPECT_TRUE(t->indexFields().isEmpty());
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"3", "2", "1"}));  // order of entry
    // Added again in another order: the primary index still comes first.
    t->addIndex("InxVater", "Vater", db::ixCaseInsensitive);
    t->addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique);
    t->addIndex("InxMutter", "Mutter", db::ixCaseInsensitive);
    EXPECT_EQ(testsupport::errorKindOf([&] { t->addIndex("Zweiter", "Vater", db::ixPrimary); }), db::ErrorKind::General);
    EXPECT_EQ(testsupport::errorKindOf([&] { t->addIndex("InxVater", "Mutter", 0); }), db::ErrorKind::General);
    EXPECT_EQ(testsupport::errorKindOf([&] { t->addIndex("InxX", "Gibtsnicht", 0); }), db::ErrorKind::FieldNotFound);
    ASSERT_EQ(t->indexDefs().size(), 3);
    EXPECT_EQ(t->indexDefs()[0].name, "PrimaryIndex");
    t->close();
    t->open();
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"1", "2", "3"}));
    QStringList names;
    for (const db::IndexDef& ix : t->indexDefs())
        names.append(ix.name);
    EXPECT_EQ(names, (QStringList{"PrimaryIndex", "InxVater", "InxMutter"}));
    EXPECT_EQ(t->definition().fields, layout.fields);
    EXPECT_EQ(*t->definition().findIndexByName("InxMutter"), *layout.findIndexByName("InxMutter"));
}

}  // namespace
