// The order of a person's sub-records: ordinals of unions, `Folge` numbering, sorting by
// date, and writing a new order back as whole records in one transaction (connected persons
// following their union, any old `Folge`, nothing changed when a step fails).

#include "familydb/fields.h"
#include "familydb/suborder.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QVariantMap>

namespace {

using familydb::suborder::OrderRow;
using familydb::suborder::SubTable;
using testsupport::appendRows;
namespace f = familydb::fields;
namespace tables = familydb::tables;
namespace so = familydb::suborder;

// Each pair is a record's kind and its V mark. After a mark the next record opens a new ordinal,
// unless its kind is S or T, which still belongs to the couple before. In the first case the mark
// in row two therefore counts only at row four, giving 1, 1, 1, 2.
TEST(MarriageOrdinals, CouplesShareAnOrdinalUpToTheirMarkedRecord) {
    using KM = QList<QPair<QString, QString>>;
    struct Case {
        const char* what;
        KM rows;
        QList<int> expected;
    } cases[] = {
        {"plain, X, divorce, new couple", {{" ", " "}, {" ", "X"}, {"S", " "}, {"K", "X"}}, {1, 1, 1, 2}},
        {"three couples", {{"K", "X"}, {"Z", "X"}, {"K", "x"}}, {1, 2, 3}},
        {"separation keeps the ordinal", {{"", "X"}, {"T", ""}, {"", "X"}}, {1, 1, 2}},
        {"divorce first still gets 1", {{"S", ""}, {"", "X"}}, {1, 1}},
        {"lower-case kinds", {{"", "X"}, {"s", ""}, {"t", "X"}}, {1, 1, 1}},
        {"no rows", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(so::MarriageOrdinals(c.rows), c.expected) << c.what;
    // Numbers start at 9 and rise by 3, leaving two free values between neighbours. The
    // renumbering test below computes its expected Folge from the same rule, 9 + 3 * i.
    EXPECT_EQ(so::FolgeNumbers(4), (QList<int>{9, 12, 15, 18}));
}

TEST(SubRecordOrder, SortByDatePutsEmptyDatesFirstAndCarriesWholeRows) {
    QList<OrderRow> rows;
    // The origin is the key the row was stored under. It must stay with its cells when rows are
    // moved, since WriteBack finds the stored record through it.
    auto row = [](const char* date, const char* memo, int origin) {
        OrderRow r;
        r.cells = {{f::VonDatum, QString::fromLatin1(date)}, {f::Memo, QString::fromLatin1(memo)}};
        r.origin = origin;
        return r;
    };
    // The blank mask counts as no date and sorts first. A date with just a year takes its place by
    // that year: 1870 falls between 01.01.1850 and 05.03.1900, whereas comparing the texts would
    // put it by its leading blanks.
    rows << row("05.03.1900", "c", 3) << row("  .  .    ", "empty", 7) << row("01.01.1850", "a", 20)
         << row("  .  .1870", "b", 1);
    so::SortByDate(rows, SubTable::LifePhases);
    QStringList memos;
    QList<int> origins;
    for (const OrderRow& r : rows) {
        memos << r.cells.value(f::Memo);
        origins << r.origin;
    }
    // Memos and origins are checked separately, because sorting the cells without their origin
    // would look right on screen and then write the wrong records.
    EXPECT_EQ(memos, (QStringList{"empty", "a", "b", "c"}));
    EXPECT_EQ(origins, (QList<int>{7, 20, 1, 3}));
}

// Texts pass through fromLatin1, so callers should keep to ASCII here; the test that needs an ß
// sets it with QStringLiteral instead.
QVariantMap phase(int pn, int folge, const char* art, const char* text, const char* zusatz, const char* memo) {
    return {{f::PN, pn},           {f::Folge, folge},
            {f::Art, QString::fromLatin1(art)}, {f::Lebensph, QString::fromLatin1(text)},
            {f::Zusatz, QString::fromLatin1(zusatz)}, {f::Memo, QString::fromLatin1(memo)}};
}

class SubOrderTest : public testsupport::HeadlessDbTest {
protected:
    // The rows are appended to the table files before the database is opened, so the tests start
    // with finished data. Persons come first, since the phases refer to them by PN.
    void openWith(const QList<QVariantMap>& phases) {
        createDatabase();
        addPersons({{1, 0, 0, "m", "Adam", "Karl"}, {2, 0, 0, "f", "Berg", "Berta"}, {3, 0, 0, "f", "Cron", "Clara"},
                    {4, 0, 0, "f", "Dorn", "Dora"}, {5, 0, 0, "m", "Ernst", "Emil"}});
        appendRows(state().DatabaseDir, tables::LebPhasen, phases);
        ASSERT_TRUE(openDatabase());
    }

    // (Folge, Lebensph, Zusatz, Memo) of the person's rows in key order.
    QStringList phasesOf(int pn) {
        QStringList out;
        db::Table* l = database->LTab;
        l->setIndexName(QString());
        // The bounds name just the person's number and leave out Folge, so the range covers that
        // person's rows whatever Folge they carry.
        l->setRange({pn}, {pn});
        for (l->first(); !l->eof(); l->next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(l->value(f::Folge).toInt())
                       .arg(l->value(f::Lebensph).toString(), l->value(f::Zusatz).toString(),
                            l->value(f::Memo).toString());
        // The table object is shared with the code under test. A range left on it would hide the
        // other persons' rows from whatever uses the table next.
        l->cancelRange();
        return out;
    }

    // Builds the order a user would have arranged: loads the person's rows and picks them by
    // origin, which is the Folge for life phases and EN for marriages. An origin without a row
    // adds nothing, and one left out gives a shorter list.
    QList<OrderRow> arranged(SubTable kind, int pn, bool man, const QList<int>& origins) {
        db::Table* t = kind == SubTable::Marriages ? database->ETab
                       : kind == SubTable::LifePhases ? database->LTab : database->MedTab;
        // Loaded anew on each call, so origins refer to what is stored now. After a successful
        // WriteBack the old origins no longer fit.
        const QList<OrderRow> rows = so::LoadRows(*t, kind, pn, man);
        QList<OrderRow> out;
        for (int o : origins)
            for (const OrderRow& r : rows)
                if (r.origin == o)
                    out << r;
        return out;
    }
};

TEST_F(SubOrderTest, LifePhasesAreRenumberedAndWholeRecordsTravel) {
    struct Case {
        const char* what;
        QList<int> folgen;     // stored before
        QList<int> newOrder;   // arranged by original Folge
    } cases[] = {
        {"3, 7, 20 moved to 20, 3, 7", {3, 7, 20}, {20, 3, 7}},
        {"Folge 4105 and above", {9, 4105, 4108}, {4108, 9, 4105}},
        {"the largest Folge", {9, 12, 32767}, {32767, 12, 9}},
        {"unchanged order", {9, 12, 15}, {9, 12, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest runs SetUp and TearDown once per test, not per case. Calling them in this order
        // gives each case a fresh database and keeps the pairs matched: the first TearDown ends
        // gtest's SetUp, and gtest's TearDown ends the last SetUp here.
        TearDown();
        SetUp();
        QList<QVariantMap> rows;
        for (int folge : c.folgen)
            rows << phase(1, folge, "WOH", qPrintable(QString("phase %1").arg(folge)),
                          qPrintable(QString("z%1").arg(folge)), qPrintable(QString("m%1").arg(folge)));
        // Person 2 holds Folge 9, which is also the first new number of person 1, so a write that
        // ignores the person would show here.
        rows << phase(2, 9, "BER", "other person", "", "keep");
        openWith(rows);
        // New numbers can equal keys that are still in use. In the order 32767, 12, 9 the first
        // row takes 9 while another row holds it, and no larger Folge is free to park a row on.
        // Writing row by row over the old keys would lose records.
        so::WriteBack(*database, SubTable::LifePhases, 1, true,
                      arranged(SubTable::LifePhases, 1, true, c.newOrder));
        QStringList expected;
        for (int i = 0; i < c.newOrder.size(); ++i) {
            const int o = c.newOrder[i];
            // For the order 20, 3, 7 this gives 9 with phase 20, 12 with phase 3 and 15 with phase
            // 7. Zusatz and Memo carry the old number too, so a field left behind is noticed.
            expected << QStringLiteral("%1 phase %2 z%2 m%2").arg(9 + 3 * i).arg(o);
        }
        EXPECT_EQ(phasesOf(1), expected);
        EXPECT_EQ(phasesOf(2), QStringList{"9 other person  keep"});
    }
}

TEST_F(SubOrderTest, EditedCellsAreWrittenWithTheirRow) {
    openWith({phase(1, 9, "WOH", "Hof", "", ""), phase(1, 12, "BER", "Bauer", "", "")});
    QList<OrderRow> rows = arranged(SubTable::LifePhases, 1, true, {12, 9});
    // rows[0] is the record stored under Folge 12. It is edited and moved to 9 in the same write,
    // so the new text must follow the row and not the old key.
    rows[0].cells[f::Lebensph] = QStringLiteral("Großbauer");
    so::WriteBack(*database, SubTable::LifePhases, 1, true, rows);
    EXPECT_EQ(phasesOf(1), (QStringList{"9 Großbauer  ", "12 Hof  "}));
}

TEST_F(SubOrderTest, AFailureDuringTheWriteChangesNothing) {
    openWith({phase(1, 3, "WOH", "a", "", "ma"), phase(1, 7, "WOH", "b", "", "mb"), phase(1, 20, "WOH", "c", "", "mc")});
    const QStringList before = phasesOf(1);
    // Three rows are written, so the steps 0 to 2 cover a failure at the first, a middle and the
    // last one. The database is used again for each, which works because a failed write has to
    // restore it fully.
    for (int failAt : {0, 1, 2}) {
        SCOPED_TRACE(failAt);
        EXPECT_THROW(so::WriteBack(*database, SubTable::LifePhases, 1, true,
                                   arranged(SubTable::LifePhases, 1, true, {20, 3, 7}),
                                   [failAt](int step) {
                                       if (step == failAt)
                                           throw db::DbError(db::ErrorKind::General, "injected");
                                   }),
                     db::DbError);
        // The table must also be out of editing after the exception, or the next read or write
        // would start on a half-finished record.
        EXPECT_EQ(database->LTab->state(), db::TableState::Browse);
        EXPECT_EQ(phasesOf(1), before);
    }
    // A stale order (a row added meanwhile) is refused and changes nothing either.
    QList<OrderRow> stale = arranged(SubTable::LifePhases, 1, true, {20, 3});
    EXPECT_THROW(so::WriteBack(*database, SubTable::LifePhases, 1, true, stale), db::DbError);
    EXPECT_EQ(phasesOf(1), before);
}

// Marriages of Karl (1): EN 1 with Berta (2), EN 2 Emil (5) oo Dora (4) (not his), EN 3 with
// Clara (3). Connections: a witness (PNV 5) of EN 3, two of EN 1, a godparent (EN 0).
class MarriageOrderTest : public SubOrderTest {
protected:
    void SetUp() override {
        SubOrderTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Adam", "Karl"}, {2, 0, 0, "f", "Berg", "Berta"}, {3, 0, 0, "f", "Cron", "Clara"},
                    {4, 0, 0, "f", "Dorn", "Dora"}, {5, 0, 0, "m", "Ernst", "Emil"}});
        // EN is not set here: the table numbers the marriages in the order they are appended, so
        // the order of the rows below decides which union is EN 1, 2 and 3.
        auto m = [](int pnm, int enrM, int pnf, int enrF, const char* a, const char* v, const char* text) {
            return QVariantMap{{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF},
                               {f::MarriageKind, QString::fromLatin1(a)}, {f::V, QString::fromLatin1(v)},
                               {f::Text, QString::fromLatin1(text)}, {f::Memo, QString::fromLatin1(text) + QString(" memo")}};
        };
        appendRows(state().DatabaseDir, tables::Ehen,
                   {m(1, 1, 2, 1, "K", "X", "Berta"), m(5, 1, 4, 1, "K", "X", "other"), m(1, 2, 3, 1, "Z", "X", "Clara")});
        auto v = [](int pn, int pnv, int en, const char* art) {
            return QVariantMap{{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {f::Art, QString::fromLatin1(art)}};
        };
        appendRows(state().DatabaseDir, tables::Verbund,
                   {v(0, 5, 3, "TRZ"), v(0, 4, 1, "TRZ"), v(0, 2, 1, "TRZ"), v(1, 4, 0, "PAT")});
        ASSERT_TRUE(openDatabase());
    }

    // EN -> "PNM/ENrM PNF/ENrF Text Memo" of all marriages.
    QMap<int, QString> marriages() {
        QMap<int, QString> out;
        db::Table* e = database->ETab;
        // Drops a range left by earlier work on the same table object, so the marriages of other
        // couples are seen too.
        e->cancelRange();
        e->setIndexName(QString());
        for (e->first(); !e->eof(); e->next())
            out.insert(e->value(f::EN).toInt(), QStringLiteral("%1/%2 %3/%4 %5 %6")
                                                    .arg(e->value(f::PNM).toInt())
                                                    .arg(e->value(f::ENrM).toInt())
                                                    .arg(e->value(f::PNF).toInt())
                                                    .arg(e->value(f::ENrF).toInt())
                                                    .arg(e->value(f::Text).toString(), e->value(f::Memo).toString()));
        return out;
    }
    // "PNV:EN:Art" of all connections, sorted.
    QStringList connections() {
        QStringList out;
        db::Table* v = database->VbTab;
        v->cancelRange();
        v->setIndexName(QString());
        for (v->first(); !v->eof(); v->next())
            out << QStringLiteral("%1:%2:%3").arg(v->value(f::PNV).toInt()).arg(v->value(f::EN).toInt())
                       .arg(v->value(f::Art).toString());
        // Sorted as text, so the comparison does not depend on where the moved rows end up in the
        // table.
        out.sort();
        return out;
    }
};

TEST_F(MarriageOrderTest, ArrangedUnionsTakeAscendingNumbersAndKeepTheirConnections) {
    // The rest of the test speaks of unions by EN, so the numbers given on appending are checked
    // first and a mismatch stops the test here.
    ASSERT_EQ(marriages().keys(), (QList<int>{1, 2, 3}));
    // Unchanged order: nothing moves.
    so::WriteBack(*database, SubTable::Marriages, 1, true,
                  arranged(SubTable::Marriages, 1, true, {1, 3}));
    EXPECT_EQ(marriages().value(1), "1/1 2/1 Berta Berta memo");
    EXPECT_EQ(marriages().value(3), "1/2 3/1 Clara Clara memo");

    // Clara's union first: it takes EN 1 and ordinal 1, Berta's EN 3 and ordinal 2; the
    // witnesses go with their union, the godparent row (EN 0) and the other couple stay.
    so::WriteBack(*database, SubTable::Marriages, 1, true,
                  arranged(SubTable::Marriages, 1, true, {3, 1}));
    // The person's unions share out the numbers they already had, 1 and 3, in ascending order. EN
    // 2 belongs to another couple and is not touched, and the women's ordinals after the second
    // slash stay as they were.
    const QMap<int, QString> after = marriages();
    EXPECT_EQ(after.value(1), "1/1 3/1 Clara Clara memo");
    EXPECT_EQ(after.value(2), "5/1 4/1 other other memo");
    EXPECT_EQ(after.value(3), "1/2 2/1 Berta Berta memo");
    // The numbers are exchanged, so the moves must not run into each other: taking 3 to 1 and then
    // everything on 1 to 3 would bring person 5 back to 3. Expected are 5 on 1, and 2 and 4 on 3.
    EXPECT_EQ(connections(), (QStringList{"2:3:TRZ", "4:0:PAT", "4:3:TRZ", "5:1:TRZ"}));
}

TEST_F(MarriageOrderTest, AWomansOrdinalsGoToHerColumn) {
    // Dora (4) with two husbands: Emil's union (EN 2) and a second one added here.
    db::Table* e = database->ETab;
    e->append();
    e->setValue(f::PNM, 1);
    // Karl already has the ordinals 1 and 2 as the man, so this union is his third. The value must
    // survive the reordering done for Dora.
    e->setValue(f::ENrM, 3);
    e->setValue(f::PNF, 4);
    e->setValue(f::ENrF, 2);
    // The mark closes this couple. Placed first in the new order, it makes Emil's union after it
    // count as ordinal 2 and not share 1.
    e->setValue(f::V, "X");
    e->setValue(f::Text, "second");
    e->post();
    // The flag false makes 4 count as the woman, so ENrF is renumbered and ENrM is left alone. The
    // new record got EN 4; put first, it takes 2, and Emil's union takes 4.
    so::WriteBack(*database, SubTable::Marriages, 4, false, arranged(SubTable::Marriages, 4, false, {4, 2}));
    const QMap<int, QString> after = marriages();
    EXPECT_EQ(after.value(2), "1/3 4/1 second ");
    EXPECT_EQ(after.value(4), "5/1 4/2 other other memo");
}

TEST_F(MarriageOrderTest, AFailureWhileMovingConnectionsChangesNothing) {
    const QMap<int, QString> before = marriages();
    const QStringList connBefore = connections();
    // Steps 0 and 1 write the two unions, 2 and up move the connections.
    for (int failAt : {1, 2, 3}) {
        SCOPED_TRACE(failAt);
        EXPECT_THROW(so::WriteBack(*database, SubTable::Marriages, 1, true,
                                   arranged(SubTable::Marriages, 1, true, {3, 1}),
                                   [failAt](int step) {
                                       if (step == failAt)
                                           throw db::DbError(db::ErrorKind::General, "injected");
                                   }),
                     db::DbError);
        EXPECT_EQ(marriages(), before);
        // Compared along with the marriages, because a union restored without its witnesses would
        // leave them attached to the wrong couple.
        EXPECT_EQ(connections(), connBefore);
    }
}

}  // namespace
