// Connected persons: deleting a marriage takes its connection rows along (and nothing
// else), the kinds "lösen zu" may offer, the forward and backward views, the wording of a
// person's connections, and the one-time conversion of an old godparent table.

#include "familydb/connections.h"
#include "familydb/linking.h"
#include "familydb/descendants.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QVariantMap>

namespace {

namespace c = familydb::connections;
namespace f = familydb::fields;
namespace tables = familydb::tables;
using testsupport::appendRows;

QVariantMap link(int pn, int pnv, int en, const char* art) {
    return {{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {f::Art, QString::fromLatin1(art)}};
}

class ConnectionsTest : public testsupport::HeadlessDbTest {
protected:
    // Karl (1) oo Berta (2) as EN 1 and as EN 2 (civil and church); Emil (5) godparent of
    // Karl, Dora (4) guardian; witnesses of EN 1: 4, 5, 6; of EN 2: 6.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Adam", "Karl"}, {2, 0, 0, "f", "Berg", "Berta"}, {3, 1, 2, "f", "Adam", "Clara"},
                    {4, 0, 0, "f", "Dorn", "Dora"}, {5, 0, 0, "m", "Ernst", "Emil"}, {6, 0, 0, "m", "Fink", "Fritz"}});
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, ""}},
                    {{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}}});
        appendRows(state().DatabaseDir, tables::Verbund,
                   {link(1, 5, 0, "PAT"), link(1, 4, 0, "VOM"), link(3, 5, 0, "PAT"), link(0, 4, 1, "TRZ"),
                    link(0, 5, 1, "TRZ"), link(0, 6, 1, "TRZ"), link(0, 6, 2, "TRZ")});
        ASSERT_TRUE(openDatabase());
    }
    QStringList rows() {
        QStringList out;
        db::Table* v = database->VbTab;
        v->cancelRange();
        v->setIndexName(QString());
        for (v->first(); !v->eof(); v->next())
            out << QStringLiteral("%1-%2-%3-%4")
                       .arg(v->value(f::PN).toInt())
                       .arg(v->value(f::PNV).toInt())
                       .arg(v->value(f::EN).toInt())
                       .arg(v->value(f::Art).toString());
        return out;
    }
};

TEST_F(ConnectionsTest, DeletingAMarriageRemovesEveryConnectionWithItsEN) {
    db::Table* e = database->ETab;
    e->setIndexName(QString());
    ASSERT_TRUE(e->findKey({1}));
    e->deleteRecord();
    EXPECT_EQ(rows(), (QStringList{"1-5-0-PAT", "1-4-0-VOM", "3-5-0-PAT", "0-6-2-TRZ"}));
    // Deleting the other one takes its single witness; person relations (EN 0) stay.
    ASSERT_TRUE(e->findKey({2}));
    e->deleteRecord();
    EXPECT_EQ(rows(), (QStringList{"1-5-0-PAT", "1-4-0-VOM", "3-5-0-PAT"}));
    // EN 0 or below deletes nothing.
    EXPECT_EQ(c::DeleteMarriageConnections(*database->VbTab, 0), 0);
    EXPECT_EQ(c::DeleteMarriageConnections(*database->VbTab, -1), 0);
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(ConnectionsTest, OnlyKindsThatJoinTheTwoCanBeDetached) {
    // "lösen zu" offers the kinds that join the shown person to the remembered person or to
    // the remembered marriage.
    struct Case {
        int referencePn, referenceEn, connected;
        QStringList kinds;
    } cases[] = {
        {1, 0, 5, {"PAT"}},
        {1, 0, 4, {"VOM"}},
        {1, 1, 4, {"VOM", "TRZ"}},
        {1, 2, 6, {"TRZ"}},
        {1, 0, 6, {}},
        {3, 0, 4, {}},
        {1, 0, 0, {}},
        {1, 0, -4, {}},
        {-1, -1, 4, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(familydb::ConnectionKindsBetween(*database, k.referencePn, k.referenceEn, k.connected), k.kinds)
            << k.referencePn << " " << k.referenceEn << " " << k.connected;
}

TEST_F(ConnectionsTest, UndefinedRelationKindsAreListedOnceByTheirSide) {
    struct Case {
        QStringList personKinds, marriageKinds;
        QStringList person, marriage;
    } cases[] = {
        {{"PAT", "VOM"}, {"TRZ"}, {}, {}},
        {{}, {}, {"PAT", "VOM"}, {"TRZ"}},          // PAT twice, listed once
        {{"pat"}, {"trz"}, {"VOM"}, {}},            // case does not matter
        {{"PAT", "VOM", "TRZ"}, {"PAT"}, {}, {"TRZ"}},  // a person kind does not define a marriage kind
    };
    for (const Case& k : cases) {
        const c::UndefinedRelationKinds r = c::FindUndefinedRelationKinds(*database, k.personKinds, k.marriageKinds);
        EXPECT_EQ(r.person, k.person) << k.personKinds.join(',').toStdString();
        EXPECT_EQ(r.marriage, k.marriage) << k.marriageKinds.join(',').toStdString();
    }
    EXPECT_FALSE(database->VbTab->controlsDisabled());
}

TEST_F(ConnectionsTest, ViewsShowForwardOrBackwardRowsOfThePerson) {
    db::Table* v = database->VbTab;
    c::RangeConnections(*v, 1, c::Direction::Forward);
    EXPECT_EQ(v->recordCount(), 2);
    c::RangeConnections(*v, 5, c::Direction::Backward);
    EXPECT_EQ(v->recordCount(), 3);  // godparent twice, witness once
    c::RangeConnections(*v, 5, c::Direction::Forward);
    EXPECT_EQ(v->recordCount(), 0);
}

TEST_F(ConnectionsTest, PersonConnectionsAreWordedForTheConnectedPersonsSex) {
    const QList<QStringList> kinds = {
        {"PAT", "Pate", "Pate", "Patin", "Paten", "Pate von", "Patin von"},
        {"VOM", "Vormund", "Vormund", "Vormund", "Vormünder", "Mündel", "Mündel"}};
    QStringList texts;
    for (const c::ConnectionLine& l : c::PersonConnections(*database, kinds, 1))
        texts << l.text;
    EXPECT_EQ(texts, (QStringList{"Pate: 5 Emil Ernst", "Vormund: 4 Dora Dorn"}));
    texts.clear();
    for (const c::ConnectionLine& l : c::PersonConnections(*database, kinds, 5))
        texts << l.text;
    // Backward: what Emil is to them; his witness row names a marriage, no person.
    EXPECT_EQ(texts, (QStringList{"Pate von: 1 Karl Adam", "Pate von: 3 Clara Adam"}));
    EXPECT_EQ(c::Designation(kinds, "pat", "f", c::Direction::Forward), "Patin");
    EXPECT_EQ(c::Designation(kinds, "XYZ", "m", c::Direction::Forward), "XYZ");
}

TEST_F(ConnectionsTest, MarriageConnectionsListTheWitnessesOfOneMarriage) {
    const QList<QStringList> kinds = {{"TRZ", "Trauzeuge", "Trauzeuge", "Trauzeugin", "Trauzeugen", "Trauzeuge bei",
                                       "Trauzeugin bei"}};
    db::Table* v = database->VbTab;
    c::RangeConnections(*v, 1, c::Direction::Forward);
    struct Case {
        int en;
        QStringList texts;
    } cases[] = {
        {1, {"Trauzeugin: 4 Dora Dorn", "Trauzeuge: 5 Emil Ernst", "Trauzeuge: 6 Fritz Fink"}},
        {2, {"Trauzeuge: 6 Fritz Fink"}},
        {3, {}},
        {0, {}},  // person relations carry EN 0 and belong to no marriage
    };
    for (const Case& k : cases) {
        QStringList texts;
        for (const c::ConnectionLine& l : c::MarriageConnections(*database, kinds, k.en))
            texts << l.text;
        EXPECT_EQ(texts, k.texts) << k.en;
        EXPECT_EQ(c::HasMarriageConnections(*database, k.en), !k.texts.isEmpty()) << k.en;
    }
    // The page's Verbund.db keeps its view of the person.
    EXPECT_TRUE(v->hasRange());
    EXPECT_EQ(v->recordCount(), 2);
}

// Karl (1) oo Berta (2) with their son Carl (3); Carl oo Dora (4) without children; Emil (5)
// unmarried, father of Fiona (6) by an unknown mother.
class DescendantMarksTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Adam", "Karl"}, {2, 0, 0, "f", "Berg", "Berta"}, {3, 1, 2, "m", "Adam", "Carl"},
                    {4, 0, 0, "f", "Dorn", "Dora"}, {5, 0, 0, "m", "Ernst", "Emil"},
                    {6, 5, 0, "f", "Ernst", "Fiona"}});
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, ""}},
                    {{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}},
                    {{f::PNM, 3}, {f::ENrM, 1}, {f::PNF, 4}, {f::ENrF, 1}, {f::V, "X"}}});
        ASSERT_TRUE(openDatabase());
    }
};

TEST_F(DescendantMarksTest, RowsAreMarkedByWhetherTheyLeadToDescendants) {
    // Only the couple's record marked "X" is coloured; a childless couple is not.
    EXPECT_EQ(familydb::MarriageDescendantMarks(*database, {{1, 1, 2, ""}, {2, 1, 2, "X"}, {3, 3, 4, "X"}}),
              QStringList{"2"});
    // A partner of 0 is an unknown parent: only children without that parent count.
    EXPECT_EQ(familydb::MarriageDescendantMarks(*database, {{7, 1, 0, "x"}, {8, 0, 2, "X"}, {9, 0, 0, "X"}, {10, 5, 0, "X"}}),
              (QStringList{"10"}));
    // Children: with children the PN, married without children "-" + PN, else nothing.
    const int shown = database->ATab->value(f::PN).toInt();
    EXPECT_EQ(familydb::ChildDescendantMarks(*database, {1, 2, 3, 4, 5, 6, 99}),
              (QStringList{"1", "2", "-3", "-4", "5"}));
    struct Case {
        const char* key;
        int kind;
    } cases[] = {{"1", 1}, {"3", 2}, {"5", 0}, {"", 0}};
    const QStringList marks = {"1", "-3"};
    for (const Case& k : cases)
        EXPECT_EQ(familydb::DescendantMarkKind(marks, QString::fromLatin1(k.key)), k.kind) << k.key;
    // The page's person stays where it was.
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), shown);
}

class GodparentConversionTest : public testsupport::HeadlessDbTest {};

TEST_F(GodparentConversionTest, ThreeHundredOldRowsConvertOnce) {
    createDatabase();
    QList<testsupport::PersonRow> persons;
    for (int pn = 1; pn <= 400; ++pn)
        persons.append({pn, 0, 0, pn % 2 ? "m" : "f"});
    addPersons(persons);
    // An old database: Paten.db with 300 rows and no Verbund.db.
    QFile::remove(state().DatabaseDir + tables::Verbund);
    {
        db::Table p;
        p.setDatabaseName(state().DatabaseDir);
        p.setTableName(tables::Paten);
        if (!p.exists()) {
            p.setDefinitionForCreate(familydb::patenDef());
            p.createTable();
        }
    }
    QList<QVariantMap> old;
    for (int i = 0; i < 300; ++i)
        old.append({{f::PN, 1 + i}, {f::Pate, 301 + i % 100}});
    appendRows(state().DatabaseDir, tables::Paten, old);
    ASSERT_TRUE(openDatabase());
    auto pat = [this] {
        int n = 0;
        db::Table* v = database->VbTab;
        v->cancelRange();
        for (v->first(); !v->eof(); v->next())
            n += v->value(f::Art).toString() == QLatin1String("PAT") && v->value(f::EN).toInt() == 0;
        return n;
    };
    EXPECT_EQ(database->VbTab->recordCount(), 300);
    EXPECT_EQ(pat(), 300);
    database->VbTab->setIndexName(QString());
    ASSERT_TRUE(database->VbTab->locate(f::PN + ";" + f::PNV, {150, 301 + 149 % 100}));
    database->CloseDBank();
    ASSERT_TRUE(openDatabase());
    EXPECT_EQ(database->VbTab->recordCount(), 300);
}

}  // namespace
