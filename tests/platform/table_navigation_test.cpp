// Moving through a table: the cursor is checked against a plain model of the visible rows
// after every step of long random runs, under several orders, ranges and filters.
#include "tablefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using testsupport::TableFolder;

db::TableDef numberedDef() {
    db::TableDef d;
    d.add("PN", db::FieldType::Integer, 0, true).add("Name", db::FieldType::Alpha, 20);
    d.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique).addIndex("InxAbw", "PN", db::ixDescending);
    return d;
}

struct NavConfig {
    const char* name;
    const char* index;   // "" primary
    bool descending;
    int rangeLo, rangeHi;  // 0/0: no range
    const char* filter;  // "" none
    bool oddCallback;    // filter callback letting only odd numbers pass
};

const NavConfig kConfigs[] = {
    {"primary", "", false, 0, 0, "", false},
    {"descending", "InxAbw", true, 0, 0, "", false},
    {"range", "", false, 40, 160, "", false},
    {"descending range", "InxAbw", true, 160, 40, "", false},
    {"filter", "", false, 0, 0, "PN > 30 and not (PN >= 100 and PN < 120)", false},
    {"callback", "", false, 0, 0, "", true},
    {"filter and callback on descending", "InxAbw", true, 0, 0, "PN <= 150", true},
};

class Model {
public:
    explicit Model(const NavConfig& c) : c_(c) {}
    bool visible(int pn) const {
        if (c_.rangeLo || c_.rangeHi) {
            const int lo = std::min(c_.rangeLo, c_.rangeHi), hi = std::max(c_.rangeLo, c_.rangeHi);
            if (pn < lo || pn > hi)
                return false;
        }
        if (std::string(c_.filter).find("PN > 30") != std::string::npos && !(pn > 30 && !(pn >= 100 && pn < 120)))
            return false;
        if (std::string(c_.filter).find("PN <= 150") != std::string::npos && pn > 150)
            return false;
        if (c_.oddCallback && pn % 2 == 0)
            return false;
        return true;
    }
    std::vector<int> rows(const std::set<int>& all) const {
        std::vector<int> v;
        for (int pn : all)
            if (visible(pn))
                v.push_back(pn);
        if (c_.descending)
            std::reverse(v.begin(), v.end());
        return v;
    }
    // Index of the first row at or after key in the order; -1 when none.
    int nearest(const std::vector<int>& rows, int key) const {
        for (size_t i = 0; i < rows.size(); ++i)
            if (c_.descending ? rows[i] <= key : rows[i] >= key)
                return int(i);
        return -1;
    }

private:
    const NavConfig& c_;
};

TEST(TableNavigation, RandomMovesMatchTheModel) {
    for (const NavConfig& config : kConfigs) {
        SCOPED_TRACE(config.name);
        TableFolder folder;
        auto t = folder.create("Nummern.db", numberedDef());
        std::mt19937 rng(20240517);
        std::set<int> all;
        while (all.size() < 120) {
            const int pn = int(rng() % 200) + 1;
            if (all.insert(pn).second)
                testsupport::addRow(*t, {{"PN", pn}, {"Name", QStringLiteral("N%1").arg(pn)}});
        }
        Model model(config);
        t->setIndexName(config.index);
        if (config.rangeLo || config.rangeHi)
            t->setRange({config.rangeLo}, {config.rangeHi});
        if (config.oddCallback)
            t->onFilterRecord = [](db::Table& tab) { return tab.fieldByName("PN").asInteger() % 2 == 1; };
        if (*config.filter)
            t->setFilter(config.filter);
        t->setFiltered(*config.filter || config.oddCallback);

        std::vector<int> rows = model.rows(all);
        int pos = 0;
        bool eof = rows.empty(), bof = true;
        t->first();
        for (int step = 0; step < 600; ++step) {
            const int op = int(rng() % 11);
            const int n = int(rows.size());
            std::string what;
            switch (op) {
            case 0:
                what = "first";
                t->first();
                pos = 0;
                bof = true;
                eof = n == 0;
                break;
            case 1:
                what = "last";
                t->last();
                pos = n - 1;
                eof = true;
                bof = n == 0;
                break;
            case 2:
            case 3: {
                what = "next";
                t->next();
                if (pos + 1 < n) {
                    ++pos;
                    eof = bof = false;
                } else {
                    eof = true;
                }
                break;
            }
            case 4: {
                what = "prior";
                t->prior();
                if (pos > 0) {
                    --pos;
                    eof = bof = false;
                } else {
                    bof = true;
                }
                break;
            }
            case 5: {
                const int k = int(rng() % 15) - 7;
                what = "moveBy " + std::to_string(k);
                const int moved = t->moveBy(k);
                int expect = std::clamp(pos + k, 0, std::max(n - 1, 0)) - pos;
                EXPECT_EQ(moved, expect) << what;
                pos += expect;
                if (k != 0 && expect != k) {
                    if (k > 0)
                        eof = true;
                    else
                        bof = true;
                } else if (expect != 0) {
                    eof = bof = false;
                }
                break;
            }
            case 6: {
                const int r = int(rng() % (n + 3));
                what = "setRecNo " + std::to_string(r);
                if (n == 0)
                    break;
                t->setRecNo(r);
                const int target = std::clamp(r, 1, n);
                if (target != pos + 1) {
                    pos = target - 1;
                    eof = bof = false;
                }
                break;
            }
            case 7: {
                const int key = int(rng() % 210);
                what = "findKey " + std::to_string(key);
                const bool found = t->findKey({key});
                auto it = std::find(rows.begin(), rows.end(), key);
                EXPECT_EQ(found, it != rows.end()) << what;
                if (it != rows.end()) {
                    pos = int(it - rows.begin());
                    eof = bof = false;
                }
                break;
            }
            case 8: {
                const int key = int(rng() % 210);
                what = "findNearest " + std::to_string(key);
                t->findNearest({key});
                const int at = model.nearest(rows, key);
                if (at >= 0) {
                    pos = at;
                    eof = bof = false;
                } else if (n > 0) {
                    pos = n - 1;
                    eof = true;
                    bof = false;
                }
                break;
            }
            case 9: {
                // A new visible record; the cursor stands on it after post.
                int pn = 0;
                for (int tries = 0; tries < 50 && pn == 0; ++tries) {
                    const int c = int(rng() % 200) + 1;
                    if (!all.count(c) && model.visible(c))
                        pn = c;
                }
                what = "insert " + std::to_string(pn);
                if (pn == 0)
                    break;
                testsupport::addRow(*t, {{"PN", pn}, {"Name", "neu"}});
                all.insert(pn);
                rows = model.rows(all);
                pos = int(std::find(rows.begin(), rows.end(), pn) - rows.begin());
                eof = bof = false;
                break;
            }
            case 10: {
                what = "delete";
                if (n == 0 || pos < 0)
                    break;
                const int pn = rows[pos];
                t->deleteRecord();
                all.erase(pn);
                rows = model.rows(all);
                if (pos >= int(rows.size())) {
                    pos = int(rows.size()) - 1;
                    eof = true;
                    bof = rows.empty();
                } else {
                    eof = bof = false;
                }
                break;
            }
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
            const int count = int(rows.size());
            ASSERT_EQ(t->recordCount(), count);
            if (count == 0) {
                EXPECT_TRUE(t->isEmpty());
                EXPECT_TRUE(t->eof());
                EXPECT_TRUE(t->bof());
                pos = 0;
                continue;
            }
            ASSERT_GE(pos, 0);
            ASSERT_EQ(t->fieldByName("PN").asInteger(), rows[pos]);
            EXPECT_EQ(t->recNo(), pos + 1);
            EXPECT_EQ(t->eof(), eof);
            EXPECT_EQ(t->bof(), bof);
        }
    }
}

TEST(TableNavigation, BlankNumbersSortFirstAndWalkBothWays) {
    TableFolder folder;
    db::TableDef def;
    def.add("PN", db::FieldType::Integer, 0, true).add("SortDat", db::FieldType::Number).add("Folge", db::FieldType::Integer);
    def.addIndex("PrimaryIndex", "PN", db::ixPrimary)
        .addIndex("InxGeb", "SortDat;Folge", db::ixCaseInsensitive)
        .addIndex("InxGebAbw", "SortDat;Folge", db::ixDescending);
    auto t = folder.create("EnfTemp.db", def);
    // PN, SortDat (blank: invalid), Folge (blank: invalid)
    const QList<QVariantList> rows = {
        {1, 1850.5, 2}, {2, QVariant(), 1}, {3, 1850.5, QVariant()}, {4, QVariant(), QVariant()},
        {5, 1700.0, 9}, {6, 1850.5, 2}, {7, QVariant(), 1}, {8, 1999.0, QVariant()},
    };
    for (const QVariantList& r : rows)
        testsupport::addRow(*t, {{"PN", r[0]}, {"SortDat", r[1]}, {"Folge", r[2]}});
    t->setIndexName("InxGeb");
    // Blank before every number, blank Folge before 1; equal keys in the order of entry.
    const QStringList expected = {"4", "2", "7", "5", "3", "1", "6", "8"};
    EXPECT_EQ(testsupport::walk(*t, "PN"), expected);
    EXPECT_EQ(testsupport::walkBack(*t, "PN"), expected);
    // The descending index gives the reverse order, blanks last.
    QStringList reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    for (const char* index : {"InxGeb", "InxGebAbw"}) {
        SCOPED_TRACE(index);
        t->setIndexName(index);
        const QStringList& order = QString(index) == "InxGeb" ? expected : reversed;
        EXPECT_EQ(testsupport::walk(*t, "PN"), order);
        EXPECT_EQ(testsupport::walkBack(*t, "PN"), order);
        // Walking on from a record reached by a key search (a fresh start from its key).
        for (int i = 0; i < order.size(); ++i) {
            ASSERT_TRUE(t->locate("PN", {order[i].toInt()}));
            EXPECT_EQ(testsupport::walk(*t, "PN", false), order.mid(i)) << "from " << i;
            ASSERT_TRUE(t->locate("PN", {order[i].toInt()}));
            QStringList back;
            while (!t->bof()) {
                back.prepend(t->fieldByName("PN").asString());
                t->prior();
            }
            EXPECT_EQ(back, order.mid(0, i + 1)) << "back from " << i;
            ASSERT_TRUE(t->locate("PN", {order[i].toInt()}));
            EXPECT_EQ(t->recNo(), i + 1);
        }
    }
    t->setIndexName("InxGeb");
    // Ranges on the blank key.
    t->setRange({QVariant()}, {QVariant()});
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"4", "2", "7"}));
    t->setRange({QVariant(), 1}, {1850.5});
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"2", "7", "5", "3", "1", "6"}));
    t->cancelRange();
    EXPECT_TRUE(t->findKey({QVariant(), QVariant()}));
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 4);
    t->findNearest({1800});
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 3);
}

TEST(TableNavigation, FieldListOrdersWithOrWithoutAnIndex) {
    TableFolder folder;
    db::TableDef def;
    def.add("Ort", db::FieldType::Alpha, 30, true).add("Zusatz", db::FieldType::Alpha, 30).add("PLZ", db::FieldType::Alpha, 6);
    def.addIndex("PrimaryIndex", "Ort;Zusatz", db::ixPrimary | db::ixUnique);
    auto t = folder.create("Orte.db", def);
    const QList<QStringList> rows = {{"Ulm", "", "89073"}, {"Augsburg", "Bay", "86150"}, {"Ulm", "Donau", "89000"},
                                     {"Öhringen", "", "74613"}, {"Aachen", "", "52062"}};
    for (const QStringList& r : rows)
        testsupport::addRow(*t, {{"Ort", r[0]}, {"Zusatz", r[1]}, {"PLZ", r[2]}});
    t->setIndexFieldNames("ort;zusatz");  // matched to the primary index without regard to case
    EXPECT_EQ(t->indexFields(), (QStringList{"Ort", "Zusatz"}));
    EXPECT_EQ(testsupport::walk(*t, "PLZ"), (QStringList{"52062", "86150", "74613", "89073", "89000"}));
    t->setIndexFieldNames("PLZ");  // no index on PLZ: ordered all the same
    EXPECT_EQ(testsupport::walk(*t, "Ort"), (QStringList{"Aachen", "Öhringen", "Augsburg", "Ulm", "Ulm"}));
    EXPECT_EQ(testsupport::walkBack(*t, "Ort"), (QStringList{"Aachen", "Öhringen", "Augsburg", "Ulm", "Ulm"}));
    EXPECT_TRUE(t->findKey({"89000"}));
    EXPECT_EQ(t->value("Zusatz").toString(), "Donau");
    EXPECT_EQ(testsupport::errorKindOf([&] { t->setIndexFieldNames("Gibtsnicht"); }), db::ErrorKind::FieldNotFound);
    EXPECT_EQ(testsupport::errorKindOf([&] { t->setIndexName("InxGibtsnicht"); }), db::ErrorKind::IndexNotFound);
    // A failed change leaves the order as it was.
    EXPECT_EQ(t->indexFields(), QStringList{"PLZ"});
}

TEST(TableNavigation, TwoTablesOnOneFileSeeEachOthersPosts) {
    TableFolder folder;
    auto a = folder.create("Nummern.db", numberedDef());
    for (int pn = 1; pn <= 10; ++pn)
        testsupport::addRow(*a, {{"PN", pn * 10}, {"Name", QStringLiteral("N%1").arg(pn)}});
    auto b = folder.open("Nummern.db");
    b->first();
    b->next();
    b->next();  // on 30, with a running walk
    EXPECT_EQ(b->recordCount(), 10);
    // a writes while b walks: b goes on from where it stood, sees the change.
    ASSERT_TRUE(a->findKey({40}));
    a->edit();
    a->setValue("Name", "geändert");
    a->post();
    testsupport::addRow(*a, {{"PN", 35}, {"Name", "neu"}});
    ASSERT_TRUE(a->findKey({50}));
    a->deleteRecord();
    EXPECT_EQ(b->fieldByName("PN").asInteger(), 30);
    b->next();
    EXPECT_EQ(b->fieldByName("PN").asInteger(), 35);
    b->next();
    EXPECT_EQ(b->value("Name").toString(), "geändert");
    b->next();
    EXPECT_EQ(b->fieldByName("PN").asInteger(), 60);
    EXPECT_EQ(b->recordCount(), 10);
    EXPECT_EQ(b->recNo(), 6);
    a->startTransaction();
    testsupport::addRow(*a, {{"PN", 5}, {"Name", "vorn"}});
    // Both objects share the connection and so the open transaction.
    EXPECT_TRUE(b->inTransaction());
    b->first();
    EXPECT_EQ(b->fieldByName("PN").asInteger(), 5);
    a->rollback();
    b->refresh();
    b->first();
    EXPECT_EQ(b->fieldByName("PN").asInteger(), 10);
}

// An existence check by field values looks at the whole file whatever the cursor's order,
// range and state, never moves the cursor or disturbs its walk, and sees posts of another
// table object on the file at once.
TEST(TableNavigation, ExistenceChecksLeaveTheCursorAndSeeOtherPosts) {
    TableFolder folder;
    db::TableDef def = numberedDef();
    def.add("Vater", db::FieldType::Integer);
    auto a = folder.create("Kinder.db", def);
    for (int pn = 1; pn <= 8; ++pn) {
        QVariantMap row{{"PN", pn}, {"Name", pn % 2 ? QStringLiteral("Müller") : QStringLiteral("Jürgens")}};
        if (pn > 2)
            row.insert("Vater", pn / 3);
        testsupport::addRow(*a, row);
    }
    a->setIndexName("InxAbw");
    a->setRange({6}, {3});
    a->first();
    a->next();  // on 5, with a running walk over 6..3
    ASSERT_EQ(a->fieldByName("PN").asInteger(), 5);
    struct Case {
        QString fields;
        QVariantList values;
        bool found;
    };
    const Case cases[] = {
        {"PN", {8}, true},                       // outside the range
        {"PN", {9}, false},
        {"Vater;Name", {2, "Müller"}, true},     // PN 7
        {"Vater;Name", {2, "müller"}, false},    // texts compare as locate compares them
        {"Vater;Name", {1, "Müller"}, true},     // PN 3 and 5
        {"Vater;Name", {1, "Jürgens"}, true},    // PN 4
        {"Vater", {QVariant()}, true},           // blank: PN 1 and 2
        {"Vater;PN", {QVariant(), 3}, false},
        {"Vater", {0}, false},                   // a blank is not 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.toStdString() + " " + QVariant(c.values).toString().toStdString());
        EXPECT_EQ(a->hasRecordWith(c.fields, c.values), c.found);
    }
    EXPECT_EQ(testsupport::errorKindOf([&] { a->hasRecordWith("Gibtsnicht", {1}); }), db::ErrorKind::FieldNotFound);
    // The cursor and its walk are where they were.
    EXPECT_EQ(a->fieldByName("PN").asInteger(), 5);
    EXPECT_EQ(testsupport::walk(*a, "PN", false), (QStringList{"5", "4", "3"}));

    // Another object's post is seen by the next check; an edit not posted is not.
    auto b = folder.open("Kinder.db");
    EXPECT_FALSE(a->hasRecordWith("Vater", {9}));
    testsupport::addRow(*b, {{"PN", 20}, {"Name", "Neu"}, {"Vater", 9}});
    EXPECT_TRUE(a->hasRecordWith("Vater", {9}));
    ASSERT_TRUE(b->findKey({4}));
    b->edit();
    b->setValue("Vater", 7);
    EXPECT_FALSE(b->hasRecordWith("Vater", {7}));
    EXPECT_EQ(b->state(), db::TableState::Edit);
    EXPECT_EQ(b->value("Vater").toInt(), 7);
    b->post();
    EXPECT_TRUE(a->hasRecordWith("Vater", {7}));

    // The same object opened on another file asks that file's fields: here "Vater" is a text
    // in another place.
    db::TableDef other;
    other.add("Vater", db::FieldType::Alpha, 20);
    other.add("PN", db::FieldType::Integer);
    auto c = folder.create("Andere.db", other);
    testsupport::addRow(*c, {{"Vater", "Müller"}, {"PN", 1}});
    a->cancelRange();
    a->setIndexName(QString());
    a->close();
    a->setTableName("Andere.db");
    a->open();
    EXPECT_TRUE(a->hasRecordWith("Vater", {"Müller"}));
    EXPECT_FALSE(a->hasRecordWith("Vater", {"7"}));
    EXPECT_TRUE(a->hasRecordWith("PN", {1}));
}

// Whether a table is empty is answered anew after each change of its conditions and each
// write through any table object on its file, also inside one read.
TEST(TableNavigation, EmptinessFollowsConditionsAndWritesInsideOneRead) {
    TableFolder folder;
    auto a = folder.create("Nummern.db", numberedDef());
    for (int pn = 1; pn <= 3; ++pn)
        testsupport::addRow(*a, {{"PN", pn}, {"Name", QStringLiteral("Jörg")}});
    auto b = folder.open("Nummern.db");
    db::ReadGuard read({a.get(), b.get()});
    EXPECT_FALSE(a->isEmpty());
    a->setRange({10}, {20});
    EXPECT_TRUE(a->isEmpty());
    EXPECT_TRUE(a->isEmpty());
    testsupport::addRow(*b, {{"PN", 15}, {"Name", QStringLiteral("Neu")}});
    EXPECT_FALSE(a->isEmpty());
    ASSERT_TRUE(b->findKey({15}));
    b->deleteRecord();
    EXPECT_TRUE(a->isEmpty());
    a->cancelRange();
    EXPECT_FALSE(a->isEmpty());
    a->setFilter(QStringLiteral("PN > 5"));
    a->setFiltered(true);
    EXPECT_TRUE(a->isEmpty());
}

}  // namespace

// Jumps by record number are made from the nearest of the known position, the start and
// the end; each must land on the same record, with its number and walks on from there.
TEST(TableNavigation, RecordNumberJumpsFromPositionStartOrEnd) {
    for (const NavConfig& config : {kConfigs[0], kConfigs[1], kConfigs[3], kConfigs[4]}) {
        SCOPED_TRACE(config.name);
        TableFolder folder;
        auto t = folder.create("Nummern.db", numberedDef());
        std::set<int> all;
        {
            db::TransactionGuard guard({t.get()});
            for (int pn = 1; pn <= 1200; pn += 2) {
                testsupport::addRow(*t, {{"PN", pn}, {"Name", QStringLiteral("N%1").arg(pn)}});
                all.insert(pn);
            }
            guard.commit();
        }
        // Ranges and filters of the model are scaled to the larger table.
        NavConfig scaled = config;
        scaled.rangeLo *= 5;
        scaled.rangeHi *= 5;
        Model model(scaled);
        t->setIndexName(scaled.index);
        if (scaled.rangeLo || scaled.rangeHi)
            t->setRange({scaled.rangeLo}, {scaled.rangeHi});
        if (*scaled.filter) {
            t->setFilter(scaled.filter);
            t->setFiltered(true);
        }
        const std::vector<int> rows = model.rows(all);
        const int n = int(rows.size());
        ASSERT_GE(n, 300);
        // Far from the start but near the current record, then near the end, then back,
        // then beyond both ends.
        for (int target : {n / 2, n / 2 + 100, n - 80, n / 2 + 30, n / 3, 150, 90, 1, n, n + 5, -3, n - 200}) {
            SCOPED_TRACE(target);
            t->setRecNo(target);
            const int at = std::clamp(target, 1, n);
            ASSERT_EQ(t->fieldByName("PN").asInteger(), rows[at - 1]);
            EXPECT_EQ(t->recNo(), at);
            EXPECT_FALSE(t->eof());
            EXPECT_FALSE(t->bof());
            if (at < n) {
                t->next();
                EXPECT_EQ(t->fieldByName("PN").asInteger(), rows[at]);
                EXPECT_EQ(t->recNo(), at + 1);
                t->prior();
            }
            if (at > 1) {
                t->prior();
                EXPECT_EQ(t->fieldByName("PN").asInteger(), rows[at - 2]);
                EXPECT_EQ(t->recNo(), at - 1);
            }
        }
    }
}

// The count of the whole table is kept across changes of order and range, and follows
// writes made with a range on.
TEST(TableNavigation, WholeCountSurvivesRangesAndFollowsWrites) {
    TableFolder folder;
    auto t = folder.create("Nummern.db", numberedDef());
    for (int pn = 1; pn <= 50; ++pn)
        testsupport::addRow(*t, {{"PN", pn}, {"Name", "x"}});
    EXPECT_EQ(t->recordCount(), 50);
    t->setRange({10}, {19});
    EXPECT_EQ(t->recordCount(), 10);
    testsupport::addRow(*t, {{"PN", 15000}, {"Name", "outside the range"}});
    EXPECT_EQ(t->recordCount(), 10);
    t->cancelRange();
    EXPECT_EQ(t->recordCount(), 51);
    t->setIndexName("InxAbw");
    EXPECT_EQ(t->recordCount(), 51);
    t->setRange({30}, {20});
    t->deleteRecord();
    EXPECT_EQ(t->recordCount(), 10);
    t->cancelRange();
    EXPECT_EQ(t->recordCount(), 50);
    // A write through another table object on the same file shows at once.
    auto other = folder.open("Nummern.db");
    testsupport::addRow(*other, {{"PN", 16000}, {"Name", "y"}});
    EXPECT_EQ(t->recordCount(), 51);
}

// A table object closed and opened on another file finds the fields of the new file by
// name, also the names it was asked for before.
TEST(TableNavigation, FieldNamesFollowTheFileOpened) {
    TableFolder folder;
    db::TableDef first;
    first.add("PN", db::FieldType::Integer).add("Name", db::FieldType::Alpha, 20);
    db::TableDef second;
    second.add("Name", db::FieldType::Alpha, 20).add("Ort", db::FieldType::Alpha, 20).add("PN", db::FieldType::Integer);
    auto a = folder.create("Erste.db", first);
    testsupport::addRow(*a, {{"PN", 7}, {"Name", "Anna"}});
    auto b = folder.create("Zweite.db", second);
    testsupport::addRow(*b, {{"PN", 9}, {"Name", "Bernd"}, {"Ort", "Köln"}});
    b->close();
    const QString pn = QStringLiteral("PN"), name = QStringLiteral("Name");
    EXPECT_EQ(a->fieldByName(pn).asInteger(), 7);
    EXPECT_EQ(a->fieldByName(name).asString(), "Anna");
    a->close();
    a->setTableName("Zweite.db");
    a->open();
    EXPECT_EQ(a->fieldByName(pn).asInteger(), 9);
    EXPECT_EQ(a->fieldByName(name).asString(), "Bernd");
    EXPECT_EQ(a->fieldByName("Ort").asString(), QStringLiteral("Köln"));
}
