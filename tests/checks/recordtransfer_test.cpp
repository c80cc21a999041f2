// Carrying data from database B into A: person fields, blocks and whole records of
// marriages, life phases and media, from the routines and from the comparison window, and the
// window's hit list box (loaded, edited, saved, asked about on closing).

#include "checks/recordtransfer.h"
#include "checks/tffus.h"
#include "common/dates.h"
#include "desktopspy.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <utility>

// File-local names of this source stay its own inside a unity batch.
namespace unit_recordtransfer_test {

namespace {

using namespace checks;
namespace f = familydb::fields;
namespace t = familydb::tables;

QVariantMap person(int pn, const char* sex, const char* fname, const char* vname, const char* geb,
                   const QVariantMap& more = {}) {
    QVariantMap row{{f::PN, pn},
                    {f::Vater, 0},
                    {f::Mutter, 0},
                    {f::Geschl, QString::fromUtf8(sex)},
                    {f::FName, QString::fromUtf8(fname)},
                    {f::VName, QString::fromUtf8(vname)},
                    {f::GebDat, QString::fromUtf8(geb)},
                    {f::GD, QStringLiteral(" ")},
                    {f::Punt, QStringLiteral("nein")}};
    for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
    return row;
}

QVariantMap phase(int pn, int folge, const char* text, const char* ort = "") {
    return {{f::PN, pn}, {f::Folge, folge}, {f::Art, QStringLiteral("BER")}, {f::Lebensph, QString::fromUtf8(text)},
            {f::Ort, QString::fromUtf8(ort)}};
}

TEST(TransferCells, EmptyTexts) {
    const struct {
        const char* text;
        bool empty;
    } cases[] = {{"", true},           {"   ", true},   {"    .  .", true}, {"  .  .", true},
                 {"<< ", true},        {"1850.00.00", false}, {"<< Bauer", false}, {"0", false},
                 {".  .  ", true},     {"    .  .  ", true}, {".  .", true},   {"  .  .    ", true},
                 {"<< .  .  ", true},  {"1850", false},      {"  .  .1850", false}};
    for (const auto& c : cases) EXPECT_EQ(IsEmptyTransferCell(QString::fromUtf8(c.text)), c.empty) << c.text;
    EXPECT_EQ(StripTransferMarks(QStringLiteral("<< << Bauer")), QStringLiteral("Bauer"));
    EXPECT_EQ(CombinedTransferValue(QStringLiteral("Bauer"), QStringLiteral("Landwirt"), true), QStringLiteral("Bauer, Landwirt"));
    EXPECT_EQ(CombinedTransferValue(QStringLiteral("Bauer"), QStringLiteral("Landwirt"), false), QStringLiteral("Landwirt"));
    EXPECT_EQ(CombinedTransferValue(QString(), QStringLiteral("Landwirt"), true), QStringLiteral("Landwirt"));
    EXPECT_EQ(CombinedTransferValue(QStringLiteral("Bauer"), QString(), false), QString());
}

// A = the open database, B = "Familie" beside it; person 1 of A is person 7 of B.
class TransferTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        folderB = home_->path() + QStringLiteral("Familie/");
        QDir().mkpath(folderB);
        createDatabase();
        database->CreateMainTables(folderB);
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {person(1, "f", "Schmidt", "Anna", "1850.00.00", {{f::SterDat, QStringLiteral("    .  .")}}),
                                 person(2, "m", "Huber", "Karl", "1849.01.01")});
        testsupport::appendRows(folderB, t::Ahnen,
                                {person(7, "f", "Schmitt", "Anna", "1850.03.04",
                                        {{f::SterDat, QStringLiteral("1910.05.06")}, {f::GebOrt, QStringLiteral("Köln")}}),
                                 person(8, "m", "Maier", "Josef", "1845.01.01"), person(9, "m", "Huber", "Karl", "1849.02.01")});
        // A's Anna has two life phases, the first with the number B's phase has.
        testsupport::appendRows(state().DatabaseDir, t::LebPhasen, {phase(1, 1, "Magd"), phase(1, 2, "Näherin")});
        testsupport::appendRows(folderB, t::LebPhasen, {phase(7, 1, "Bäuerin", "Köln")});
        testsupport::appendRows(folderB, t::Ehen,
                                {{{f::PNM, 8}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 1}, {f::Datum, QStringLiteral("12.05.1872")},
                                  {f::Ort, QStringLiteral("Köln")}}});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }

    std::unique_ptr<db::Table> table(const QString& folder, const QString& name, bool readOnly) {
        auto tb = std::make_unique<db::Table>();
        tb->setDatabaseName(folder);
        tb->setTableName(name);
        tb->setReadOnly(readOnly);
        tb->open();
        return tb;
    }
    QStringList phasesOfA(int pn) {
        auto l = table(state().DatabaseDir, t::LebPhasen, true);
        QStringList out;
        l->setRange({pn}, {pn});
        for (l->first(); !l->eof(); l->next())
            out << l->value(f::Folge).toString() + u':' + l->value(f::Lebensph).toString() + u':' + l->value(f::Ort).toString();
        return out;
    }

    // A's person pnA beside B's person pnB, as typed into the two number edits.
    static void showPair(TFFus& window, int pnA, int pnB) {
        window.PNAEdit->setText(QString::number(pnA));
        window.PNEditExit(1);
        window.PNBEdit->setText(QString::number(pnB));
        window.PNEditExit(2);
    }

    QString folderB;
    DesktopSpy desktop;  // the finished hit lists are handed to it
};

TEST_F(TransferTest, WholeLifePhaseOntoATakenFolgeBecomesTheNextFreeOne) {
    auto a = table(state().DatabaseDir, t::LebPhasen, false);
    auto b = table(folderB, t::LebPhasen, true);
    ASSERT_TRUE(b->findKey({7, 1}));
    const WholeRecordResult r = CopyWholeRecord(*a, *b, DetailKind::LifePhase, 1, QStringLiteral("f"), false);
    ASSERT_TRUE(r.stored) << r.error.toStdString();
    // Folge 1 and 2 are taken: the copy goes to 3, the phases of A stay as they were.
    EXPECT_EQ(r.folge, 3);
    EXPECT_EQ(phasesOfA(1), (QStringList{"1:Magd:", "2:Näherin:", "3:Bäuerin:Köln"}));
    // Onto a person without phases the Folge is kept.
    const WholeRecordResult r2 = CopyWholeRecord(*a, *b, DetailKind::LifePhase, 2, QStringLiteral("m"), false);
    EXPECT_EQ(r2.folge, 1);
    EXPECT_EQ(phasesOfA(2), QStringList{"1:Bäuerin:Köln"});
}

TEST_F(TransferTest, WholeMarriageGoesToThePartnerSideOfASex) {
    auto b = table(folderB, t::Ehen, true);
    b->first();
    const struct {
        const char* sex;
        bool same;
        int pnm, pnf;
    } cases[] = {{"f", false, 0, 1}, {"m", false, 1, 0}, {"f", true, 8, 1}};
    for (const auto& c : cases) {
        auto a = table(state().DatabaseDir, t::Ehen, false);
        const int before = a->recordCount();
        const WholeRecordResult r = CopyWholeRecord(*a, *b, DetailKind::Marriage, 1, QString::fromUtf8(c.sex), c.same);
        ASSERT_TRUE(r.stored) << r.error.toStdString();
        EXPECT_EQ(a->recordCount(), before + 1);
        a->last();
        EXPECT_EQ(a->value(f::PNM).toInt(), c.pnm) << c.sex << c.same;
        EXPECT_EQ(a->value(f::PNF).toInt(), c.pnf) << c.sex << c.same;
        EXPECT_EQ(a->value(f::Ort).toString(), QStringLiteral("Köln"));
        // The marriage number is A's own, never B's.
        EXPECT_GT(a->value(f::EN).toInt(), 0);
    }
}

TEST_F(TransferTest, BlockFillsOnlyTheEmptyFields) {
    auto a = table(state().DatabaseDir, t::Ahnen, false);
    auto b = table(folderB, t::Ahnen, true);
    ASSERT_TRUE(a->findKey({1}));
    ASSERT_TRUE(b->findKey({7}));
    QStringList kept;
    const int carried = BlockTransferPerson(*a, *b, {f::FName, f::GebDat, f::SterDat, f::GebOrt, f::PN}, &kept);
    EXPECT_EQ(carried, 2);  // the empty death date (stored as "    .  .") and the birth place
    EXPECT_EQ(kept, (QStringList{f::FName, f::GebDat}));
    ASSERT_TRUE(a->findKey({1}));
    EXPECT_EQ(a->value(f::FName).toString(), QStringLiteral("Schmidt"));
    EXPECT_EQ(a->value(f::SterDat).toString(), QStringLiteral("1910.05.06"));
    EXPECT_EQ(a->value(f::GebOrt).toString(), QStringLiteral("Köln"));
    EXPECT_FALSE(a->value(f::ActDate).isNull());

    // A detail record: the empty place is filled, the text A has is kept.
    auto la = table(state().DatabaseDir, t::LebPhasen, false);
    auto lb = table(folderB, t::LebPhasen, true);
    ASSERT_TRUE(la->findKey({1, 1}));
    ASSERT_TRUE(lb->findKey({7, 1}));
    kept.clear();
    EXPECT_EQ(BlockTransferRecord(*la, *lb, {f::PN, f::Folge, f::Lebensph, f::Ort}, &kept), 1);
    EXPECT_EQ(kept, QStringList{f::Lebensph});
    EXPECT_EQ(phasesOfA(1).first(), QStringLiteral("1:Magd:Köln"));
}

// A date A holds in an older empty form counts as empty and is filled from B; an empty date
// B holds in such a form arrives in A in the one stored form "    .  .".
TEST_F(TransferTest, EmptyDatesOfEveryFormCountAsEmptyAndArriveInOneForm) {
    {
        auto writableB = table(folderB, t::Ahnen, false);
        ASSERT_TRUE(writableB->findKey({9}));
        writableB->edit();
        writableB->setValue(f::SterDat, QStringLiteral("1920.07.08"));
        writableB->setValue(f::TaufDat, QStringLiteral(".  .  "));
        writableB->post();
    }
    auto a = table(state().DatabaseDir, t::Ahnen, false);
    auto b = table(folderB, t::Ahnen, true);
    ASSERT_TRUE(a->findKey({2}));
    a->edit();
    a->setValue(f::SterDat, QStringLiteral(".  .  "));
    a->setValue(f::TaufDat, QString());
    a->post();
    ASSERT_TRUE(b->findKey({9}));
    QStringList kept;
    EXPECT_EQ(BlockTransferPerson(*a, *b, {f::SterDat, f::BestDat}, &kept), 1);
    ASSERT_TRUE(a->findKey({2}));
    EXPECT_EQ(a->value(f::SterDat).toString(), QStringLiteral("1920.07.08"));
    ASSERT_TRUE(TransferPersonField(*a, *b, f::TaufDat, false));
    ASSERT_TRUE(a->findKey({2}));
    EXPECT_EQ(a->value(f::TaufDat).toString(), EmptyStoredDate);
}

TEST_F(TransferTest, SingleFieldsReplaceOrAdd) {
    auto la = table(state().DatabaseDir, t::LebPhasen, false);
    auto lb = table(folderB, t::LebPhasen, true);
    ASSERT_TRUE(la->findKey({1, 2}));
    ASSERT_TRUE(lb->findKey({7, 1}));
    ASSERT_TRUE(TransferDetailField(*la, *lb, f::Lebensph, true));
    EXPECT_EQ(phasesOfA(1)[1], QStringLiteral("2:Näherin, Bäuerin:"));
    ASSERT_TRUE(TransferDetailField(*la, *lb, f::Lebensph, false));
    EXPECT_EQ(phasesOfA(1)[1], QStringLiteral("2:Bäuerin:"));
    // Numbers are no text fields: they are never carried field by field.
    EXPECT_FALSE(TransferDetailField(*la, *lb, f::Folge, false));
}

// The comparison window shows dates as a user reads them: the person grid, the labels of
// the persons and their parents, and the marriage grid; never a stored "1850.03.04", never
// the empty date's points.
TEST_F(TransferTest, WindowShowsDatesAsTheyAreRead) {
    testsupport::appendRows(folderB, t::Ehen,
                            {{{f::PNM, 9}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 2}, {f::Datum, QStringLiteral("  .  .1816")}}});
    TFFus window(*database);
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    showPair(window, 1, 7);
    const auto cell = [&](const QString& field, int column) {
        for (int r = 0; r < window.AGrid1->rowCount(); ++r)
            if (window.AGrid1->item(r, 0)->text() == field) return window.AGrid1->item(r, column)->text();
        ADD_FAILURE() << "no row " << field.toStdString();
        return QString();
    };
    EXPECT_EQ(cell(f::GebDat, 2), QStringLiteral("04.03.1850"));
    EXPECT_EQ(cell(f::SterDat, 2), QStringLiteral("06.05.1910"));
    EXPECT_EQ(cell(f::SterDat, 1), QString());  // A's "    .  ."
    EXPECT_EQ(cell(f::FName, 2), QStringLiteral("Schmitt"));
    EXPECT_EQ(window.PersB->text(), QStringLiteral("Schmitt, Anna *04.03.1850 +06.05.1910"));
    EXPECT_FALSE(window.PersA->text().contains(QStringLiteral(".  ."))) << window.PersA->text().toStdString();
    QStringList dates;
    int dateColumn = -1;
    for (int c = 0; c < window.EGridB->columnCount(); ++c)
        if (window.EGridB->horizontalHeaderItem(c)->text() == f::Datum) dateColumn = c;
    ASSERT_GE(dateColumn, 0);
    for (int r = 0; r < window.EGridB->rowCount(); ++r) dates << window.EGridB->item(r, dateColumn)->text();
    dates.sort();
    EXPECT_EQ(dates, (QStringList{"12.05.1872", "1816"}));
}

TEST_F(TransferTest, WindowCarriesWholeRecordsAndBlocks) {
    TFFus window(*database);
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    window.SchwCtr->setValue(6);
    window.StartBtnClick();
    ASSERT_EQ(window.PNAEdit->text(), QStringLiteral("1"));
    ASSERT_EQ(window.PNBEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(window.LGridA->rowCount(), 2);
    EXPECT_EQ(window.LGridB->rowCount(), 1);
    EXPECT_EQ(window.EGridB->rowCount(), 1);
    EXPECT_EQ(window.EGridA->rowCount(), 0);

    // Without its mode nothing is carried and the menu stays off.
    EXPECT_FALSE(window.TransferMenu->isEnabled());
    EXPECT_FALSE(window.gesamterDatensatz1Click());
    window.ButtonL->click();
    EXPECT_EQ(window.ButtonL->text(), QStringLiteral("Beenden"));
    EXPECT_TRUE(window.TransferMenu->isEnabled());
    window.LGridB->setCurrentCell(0, 0);
    ASSERT_TRUE(window.gesamterDatensatz1Click());
    EXPECT_EQ(window.ButtonL->text(), QStringLiteral("Bearbeiten"));  // the mode ends with the copy
    EXPECT_EQ(window.LGridA->rowCount(), 3);
    EXPECT_EQ(phasesOfA(1).last(), QStringLiteral("3:Bäuerin:Köln"));

    // A block onto A's first phase: the place is carried, the text marked as kept.
    window.ButtonL->click();
    window.LGridA->setCurrentCell(0, 0);
    window.LGridB->setCurrentCell(0, 0);
    EXPECT_EQ(window.BlockTransfer1Click(), 1);
    int textColumn = -1;
    for (int c = 0; c < window.LGridB->columnCount(); ++c)
        if (window.LGridB->horizontalHeaderItem(c)->text() == f::Lebensph) textColumn = c;
    ASSERT_GE(textColumn, 0);
    EXPECT_EQ(window.LGridB->item(0, textColumn)->text(), QStringLiteral("<< Bäuerin"));
    window.EndEditModes();
    EXPECT_EQ(window.LGridB->item(0, textColumn)->text(), QStringLiteral("Bäuerin"));  // marks go with the mode
    EXPECT_EQ(phasesOfA(1).first(), QStringLiteral("1:Magd:Köln"));

    // The marriage of B's Anna, whole, to A's Anna (a woman): she becomes PNF, the partner 0.
    window.ButtonE->click();
    window.EGridB->setCurrentCell(0, 0);
    ASSERT_TRUE(window.gesamterDatensatz1Click());
    EXPECT_EQ(window.EGridA->rowCount(), 1);
    // A partner number across two databases cannot be carried.
    window.ButtonE->click();
    int pnmColumn = -1;
    for (int c = 0; c < window.EGridB->columnCount(); ++c)
        if (window.EGridB->horizontalHeaderItem(c)->text() == f::PNM) pnmColumn = c;
    window.EGridA->setCurrentCell(0, pnmColumn);
    window.EGridB->setCurrentCell(0, pnmColumn);
    EXPECT_FALSE(window.feldweise1Click(false));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Übertragung unmöglich!")));

    // The person block: every empty person field of A, the filled ones marked.
    window.ButtonA->click();
    EXPECT_TRUE(window.BlockBtnA->isVisibleTo(&window));
    EXPECT_GE(window.BlockBtnAClick(), 2);
    window.reject();
    auto a = table(state().DatabaseDir, t::Ahnen, true);
    ASSERT_TRUE(a->findKey({1}));
    EXPECT_EQ(a->value(f::SterDat).toString(), QStringLiteral("1910.05.06"));
    EXPECT_EQ(a->value(f::GebOrt).toString(), QStringLiteral("Köln"));
    EXPECT_EQ(a->value(f::GebDat).toString(), QStringLiteral("1850.00.00"));
}

// The person's memo is a person field like the others: shown beside B's, carried by the block
// (a long one whole, line breaks and umlauts kept) and added to by a Ctrl-click.
TEST_F(TransferTest, PersonMemoIsShownAndCarried) {
    QString memo;
    for (int i = 0; memo.size() < 3227; ++i)
        memo += QStringLiteral("Zeile %1: Hofübergabe an den Sohn, Grundbuch Köln-Mülheim.\r\n").arg(i);
    memo.truncate(3227);
    const QString memoOfKarl = QStringLiteral("Auswanderung nach Amerika geplant");
    {
        db::Table b;
        b.setDatabaseName(folderB);
        b.setTableName(t::Ahnen);
        b.open();
        for (const auto& [pn, text] : {std::pair{7, memo}, std::pair{9, memoOfKarl}}) {
            ASSERT_TRUE(b.findKey({pn}));
            b.edit();
            b.setValue(f::Memo, text);
            b.post();
        }
    }
    {
        auto a = table(state().DatabaseDir, t::Ahnen, false);
        ASSERT_TRUE(a->findKey({2}));
        a->edit();
        a->setValue(f::Memo, QStringLiteral("Aus Bayern"));
        a->post();
    }
    TFFus window(*database);
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    showPair(window, 1, 7);
    int memoRow = -1;
    for (int r = 0; r < window.AGrid1->rowCount(); ++r)
        if (window.AGrid1->item(r, 0)->text() == f::Memo) memoRow = r;
    ASSERT_GE(memoRow, 0);
    EXPECT_EQ(window.AGrid1->item(memoRow, 1)->text(), QString());
    EXPECT_EQ(window.AGrid1->item(memoRow, 2)->text(), memo);

    window.ButtonA->click();
    EXPECT_GE(window.BlockBtnAClick(), 1);
    EXPECT_EQ(window.AGrid1->item(memoRow, 1)->text(), memo);
    {
        auto a = table(state().DatabaseDir, t::Ahnen, true);
        ASSERT_TRUE(a->findKey({1}));
        EXPECT_EQ(a->value(f::Memo).toString(), memo);
    }

    // Karl: A's memo kept, B's added behind it.
    showPair(window, 2, 9);
    window.ButtonA->click();
    window.AGrid1->setCurrentCell(memoRow, 1);
    ASSERT_TRUE(window.TransferField(true));
    window.reject();
    auto a = table(state().DatabaseDir, t::Ahnen, true);
    ASSERT_TRUE(a->findKey({2}));
    EXPECT_EQ(a->value(f::Memo).toString(), QStringLiteral("Aus Bayern, ") + memoOfKarl);
}

// A whole record copied twice is added once: the second time A already holds the marriage
// (same partner and date), the life phase and the medium, and the status line says so.
TEST_F(TransferTest, WholeRecordsAreNotAddedTwice) {
    testsupport::appendRows(folderB, t::Medien,
                            {{{f::PN, 7}, {f::Folge, 1}, {f::Art, QStringLiteral("BLD")}, {f::Datei, QStringLiteral("bilder/anna.jpg")}}});
    TFFus window(*database);
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    showPair(window, 1, 7);
    ASSERT_EQ(window.MGridB->rowCount(), 1);
    auto copyAll = [&] {
        for (QPushButton* b : {window.ButtonE, window.ButtonL, window.ButtonM}) b->click();
        for (QTableWidget* g : {window.EGridB, window.LGridB, window.MGridB}) g->setCurrentCell(0, 0);
        return window.gesamterDatensatz1Click();
    };
    ASSERT_TRUE(copyAll());
    EXPECT_EQ(window.EGridA->rowCount(), 1);
    EXPECT_EQ(window.LGridA->rowCount(), 3);
    EXPECT_EQ(window.MGridA->rowCount(), 1);
    EXPECT_EQ(window.SBar->text(), QString());

    EXPECT_FALSE(copyAll());
    EXPECT_EQ(window.EGridA->rowCount(), 1);
    EXPECT_EQ(window.LGridA->rowCount(), 3);
    EXPECT_EQ(window.MGridA->rowCount(), 1);
    EXPECT_EQ(window.SBar->text(), QStringLiteral("Nicht übertragen, in A schon vorhanden: Ehe, Lebensphase, Medium"));
    EXPECT_FALSE(user.messages().contains(QStringLiteral("Übertragung unmöglich!")));
    window.reject();
    EXPECT_EQ(phasesOfA(1), (QStringList{"1:Magd:", "2:Näherin:", "3:Bäuerin:Köln"}));
}

// Only the very same row counts as held: a phase of another place or a marriage of another
// date is added, inside one database the partner taken from B counts.
TEST_F(TransferTest, WholeRecordAddedWhenItDiffersFromWhatAHolds) {
    testsupport::appendRows(folderB, t::LebPhasen, {phase(7, 2, "Bäuerin", "Bonn")});
    testsupport::appendRows(folderB, t::Ehen,
                            {{{f::PNM, 9}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 2}, {f::Datum, QStringLiteral("12.05.1872")}},
                             {{f::PNM, 8}, {f::ENrM, 2}, {f::PNF, 7}, {f::ENrF, 3}, {f::Datum, QStringLiteral("01.02.1880")}}});
    const struct {
        DetailKind kind;
        const char* table;
        QVariantList keyB;
        bool sameDatabase;
        bool held;
    } cases[] = {
        {DetailKind::LifePhase, "LebPhasen.db", {7, 1}, false, false},
        {DetailKind::LifePhase, "LebPhasen.db", {7, 1}, false, true},   // the same phase again
        {DetailKind::LifePhase, "LebPhasen.db", {7, 2}, false, false},  // another place
        {DetailKind::Marriage, "Ehen.db", {1}, true, false},
        {DetailKind::Marriage, "Ehen.db", {1}, true, true},
        {DetailKind::Marriage, "Ehen.db", {2}, true, false},  // same date, another partner
        {DetailKind::Marriage, "Ehen.db", {3}, true, false},  // same partner, another date
        {DetailKind::Marriage, "Ehen.db", {3}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + QVariant(c.keyB).toStringList().join(u',').toStdString());
        auto a = table(state().DatabaseDir, QString::fromLatin1(c.table), false);
        auto b = table(folderB, QString::fromLatin1(c.table), true);
        ASSERT_TRUE(b->findKey(c.keyB));
        const int before = a->recordCount();
        const WholeRecordResult r = CopyWholeRecord(*a, *b, c.kind, 1, QStringLiteral("f"), c.sameDatabase);
        EXPECT_EQ(r.alreadyHeld, c.held);
        EXPECT_EQ(r.stored, !c.held) << r.error.toStdString();
        EXPECT_EQ(a->recordCount(), before + (c.held ? 0 : 1));
    }
}

TEST_F(TransferTest, HitListLoadedEditedAndSavedOnClosing) {
    auto owned = std::make_unique<TFFus>(*database);
    TFFus& window = *owned;
    window.EditB->setText(folderB);
    window.SchwCtr->setValue(2);
    ASSERT_TRUE(window.OpenBtnClick());
    window.ListBtnClick();
    ASSERT_FALSE(window.lastHitList.isEmpty());
    user.answerFile(window.lastHitList);
    window.Listeladen1Click();
    const int entries = window.ComboBox1->count();
    ASSERT_GE(entries, 2);
    EXPECT_EQ(window.Label8->text(), QStringLiteral("%1 Treffer").arg(entries));
    // The first entry is applied: both persons shown.
    EXPECT_EQ(window.PNAEdit->text().toInt(), window.loadedHitList().entries[0].pnA);
    EXPECT_EQ(window.PNBEdit->text().toInt(), window.loadedHitList().entries[0].pnB);
    const HitListEntry second = window.loadedHitList().entries[1];
    window.Eintraglschen1Click();
    EXPECT_EQ(window.ComboBox1->count(), entries - 1);
    EXPECT_EQ(window.PNAEdit->text().toInt(), second.pnA);  // the entry now at that place
    // Closing asks, and Yes writes the edited list beside the loaded one.
    user.answerYes();
    window.reject();
    ASSERT_TRUE(user.questions().contains(QStringLiteral("Soll Trefferliste gespeichert werden?")));
    const QString edited = EditedHitListFileName(window.lastHitList);
    HitList back;
    ASSERT_TRUE(ReadHitList(edited, back));
    ASSERT_EQ(int(back.entries.size()), entries - 1);
    EXPECT_EQ(back.entries[0].pnA, second.pnA);
    EXPECT_EQ(back.entries[0].pnB, second.pnB);
    // The edited list loads like a hit list.
    owned.reset();
    TFFus again(*database);
    again.EditB->setText(folderB);
    ASSERT_TRUE(again.OpenBtnClick());
    ASSERT_TRUE(again.LoadHitList(edited));
    EXPECT_EQ(again.ComboBox1->count(), entries - 1);
    // Deleting down to nothing selects no entry.
    while (again.ComboBox1->count() > 0) again.Eintraglschen1Click();
    EXPECT_EQ(again.ComboBox1->currentIndex(), -1);
    user.answerNo();
    again.reject();
}

TEST_F(TransferTest, HitListThatCannotBeReadIsReported) {
    TFFus window(*database);
    window.Listeladen1Click();
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Datenbanken müssen geöffnet sein")));
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_FALSE(window.LoadHitList(folderB + QStringLiteral("fehlt.txt")));
    EXPECT_TRUE(user.messages().last().startsWith(QStringLiteral("Trefferliste "))) << user.messages().last().toStdString();
}

}  // namespace

}  // namespace unit_recordtransfer_test
