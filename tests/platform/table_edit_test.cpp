// Editing: states, events and their abort, required fields, values cut or converted to
// their field, AutoInc numbers, signals to data-aware controls and transactions.
#include "familyschema.h"
#include "tablefixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorKindOf;
using testsupport::TableFolder;

void hookEvents(db::Table& t, QStringList& log) {
    auto rec = [&log](const char* name) { return [&log, name](db::Table&) { log.append(name); }; };
    t.beforeInsert = rec("beforeInsert");
    t.afterInsert = rec("afterInsert");
    t.onNewRecord = rec("onNewRecord");
    t.beforeEdit = rec("beforeEdit");
    t.afterEdit = rec("afterEdit");
    t.beforePost = rec("beforePost");
    t.afterPost = rec("afterPost");
    t.beforeCancel = rec("beforeCancel");
    t.afterCancel = rec("afterCancel");
    t.beforeDelete = rec("beforeDelete");
    t.afterDelete = rec("afterDelete");
    t.beforeScroll = rec("beforeScroll");
    t.afterScroll = rec("afterScroll");
    t.beforeOpen = rec("beforeOpen");
    t.afterOpen = rec("afterOpen");
    t.beforeClose = rec("beforeClose");
    t.afterClose = rec("afterClose");
}

std::unique_ptr<db::Table> persons(TableFolder& folder, int count) {
    auto t = folder.create("Ahnen.db", testsupport::layoutOf("Ahnen.db"));
    for (int pn = 1; pn <= count; ++pn)
        testsupport::addRow(*t, {{"PN", pn}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}, {"FName", QStringLiteral("F%1").arg(pn)}});
    t->first();
    return t;
}

TEST(TableEdit, EventsRunInOrderAndABeforeHandlerCanAbort) {
    TableFolder folder;
    auto t = persons(folder, 3);
    QStringList log;
    hookEvents(*t, log);
    t->insert();
    t->setValue("PN", 10);
    t->setValue("Vater", 0);
    t->setValue("Mutter", 0);
    t->setValue("Geschl", "f");
    t->post();
    t->edit();
    t->setValue("FName", "Neu");
    t->cancel();
    t->prior();
    t->deleteRecord();
    t->close();
    t->open();
    EXPECT_EQ(log, (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "beforePost", "afterPost", "beforeEdit",
                                "afterEdit", "beforeCancel", "afterCancel", "beforeScroll", "afterScroll", "beforeDelete",
                                "afterDelete", "beforeClose", "afterClose", "beforeOpen", "afterOpen"}));

    // Abort in each "before" handler stops its operation silently.
    struct Case {
        const char* what;
        db::TableEvent<db::Table&> db::Table::*handler;
        std::function<void()> run;
        std::function<bool()> unchanged;
    };
    t->first();
    const int countBefore = t->recordCount();
    auto abort = [](db::Table&) { throw db::Abort(); };
    const Case cases[] = {
        {"insert", &db::Table::beforeInsert, [&] { t->insert(); }, [&] { return t->state() == db::TableState::Browse; }},
        {"edit", &db::Table::beforeEdit, [&] { t->edit(); }, [&] { return t->state() == db::TableState::Browse; }},
        {"delete", &db::Table::beforeDelete, [&] { t->deleteRecord(); }, [&] { return t->recordCount() == countBefore; }},
        {"scroll", &db::Table::beforeScroll, [&] { t->last(); }, [&] { return t->recNo() == 1; }},
        {"close", &db::Table::beforeClose, [&] { t->close(); }, [&] { return t->isActive(); }},
        {"post",
         &db::Table::beforePost,
         [&] {
             t->edit();
             t->setValue("FName", "Abgebrochen");
             t->post();
         },
         [&] { return t->state() == db::TableState::Edit; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        (*t).*(c.handler) = abort;
        EXPECT_NO_THROW(c.run());
        EXPECT_TRUE(c.unchanged());
        (*t).*(c.handler) = nullptr;
    }
    t->cancel();
    EXPECT_EQ(t->value("FName").toString(), "F1");
    t->close();
    t->beforeOpen = abort;
    t->open();
    EXPECT_FALSE(t->isActive());
    t->beforeOpen = nullptr;
    t->open();
    EXPECT_TRUE(t->isActive());
}

TEST(TableEdit, RequiredFieldsAndStates) {
    TableFolder folder;
    auto t = persons(folder, 1);
    EXPECT_EQ(errorKindOf([&] { t->setValue("FName", "x"); }), db::ErrorKind::InvalidState);
    EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::InvalidState);
    t->append();
    t->setValue("PN", 2);
    t->setValue("Vater", 0);
    t->setValue("Mutter", 0);
    EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::RequiredField);  // Geschl missing
    EXPECT_EQ(t->state(), db::TableState::Insert);
    t->setValue("Geschl", "");  // empty is missing
    EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::RequiredField);
    t->setValue("Geschl", "f");
    t->post();
    EXPECT_EQ(t->recordCount(), 2);
    // Moving while editing posts a modified record (and only then).
    t->edit();
    t->setValue("FName", "Bewegt");
    t->first();
    EXPECT_EQ(t->state(), db::TableState::Browse);
    EXPECT_TRUE(t->findKey({2}));
    EXPECT_EQ(t->value("FName").toString(), "Bewegt");
    // Edit on an empty table inserts.
    auto leer = folder.create("Leer.db", testsupport::layoutOf("Medien.db"));
    leer->edit();
    EXPECT_EQ(leer->state(), db::TableState::Insert);
    leer->cancel();
    EXPECT_TRUE(leer->isEmpty());
    EXPECT_EQ(errorKindOf([&] { leer->deleteRecord(); }), db::ErrorKind::InvalidState);
    // Read-only tables refuse every change.
    leer->close();
    leer->setReadOnly(true);
    leer->open();
    EXPECT_EQ(errorKindOf([&] { leer->append(); }), db::ErrorKind::InvalidState);
}

TEST(TableEdit, ValuesAreCutOrConvertedToTheirField) {
    TableFolder folder;
    db::TableDef def;
    def.add("Nr", db::FieldType::AutoInc, 0, true)
        .add("Kurz", db::FieldType::Alpha, 5)
        .add("Klein", db::FieldType::SmallInt)
        .add("Zahl", db::FieldType::Integer)
        .add("Wert", db::FieldType::Number)
        .add("Tag", db::FieldType::Date)
        .add("Zeit", db::FieldType::Timestamp)
        .add("Ja", db::FieldType::Logical)
        .add("Notiz", db::FieldType::Memo, 1)
        .add("Bild", db::FieldType::Blob);
    def.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique);
    auto t = folder.create("Werte.db", def);
    struct Case {
        const char* field;
        QVariant input;
        QString asString;  // after post and reread; "ERROR" when the value is refused
    };
    const QList<Case> cases = {
        {"Kurz", "Müllerstraße", "Mülle"},
        {"Kurz", QVariant(), ""},
        {"Kurz", 12345678, "12345"},
        {"Klein", "42", "42"},
        {"Klein", 32767, "32767"},
        {"Klein", 32768, "ERROR"},
        {"Klein", "abc", "ERROR"},
        {"Klein", "", ""},
        {"Zahl", 2.0, "2"},
        {"Zahl", 2.5, "ERROR"},
        {"Zahl", "-2147483648", "-2147483648"},
        {"Wert", "1,25", "1.25"},
        {"Wert", 9007199254740992.0, "9007199254740992"},
        {"Wert", "x", "ERROR"},
        {"Tag", "24.12.1850", "24.12.1850"},
        {"Tag", "1850-12-24", "24.12.1850"},
        {"Tag", QDate(1700, 1, 2), "02.01.1700"},
        {"Tag", "32.13.1850", "ERROR"},
        {"Zeit", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 7)), "03.02.2001 04:05:06"},
        {"Zeit", "03.02.2001 04:05", "03.02.2001 04:05:00"},
        {"Ja", "ja", "True"},
        {"Ja", 0, "False"},
        {"Ja", "vielleicht", "ERROR"},
        {"Notiz", QString(5000, QLatin1Char('m')), QString(5000, QLatin1Char('m'))},
        {"Bild", QByteArray("\x00\x01\x02", 3), QString::fromUtf8(QByteArray("\x00\x01\x02", 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input.toString().left(20).toStdString());
        t->append();
        if (c.asString == "ERROR") {
            EXPECT_EQ(errorKindOf([&] { t->setValue(c.field, c.input); }), db::ErrorKind::General);
            t->cancel();
            continue;
        }
        t->setValue(c.field, c.input);
        t->post();
        const int nr = t->value("Nr").toInt();
        t->first();
        ASSERT_TRUE(t->findKey({nr}));
        EXPECT_EQ(t->fieldByName(c.field).asString(), c.asString);
    }
    // Blank numbers stay blank, not 0; an empty text counts as blank.
    t->append();
    t->post();
    EXPECT_TRUE(t->fieldByName("Zahl").isNull());
    EXPECT_EQ(t->fieldByName("Zahl").asInteger(), 0);
    EXPECT_TRUE(t->fieldByName("Kurz").isNull());
    EXPECT_EQ(t->value("Kurz"), QVariant(QString("")));
    EXPECT_TRUE(t->fieldByName("Tag").isNull());
}

TEST(TableEdit, AutoIncNumbersAreNeverReused) {
    TableFolder folder;
    auto t = folder.create("Ehen.db", testsupport::layoutOf("Ehen.db"));
    auto add = [&](int pnm) {
        testsupport::addRow(*t, {{"PNM", pnm}, {"ENrM", 1}, {"PNF", 100 + pnm}, {"ENrF", 1}});
        return t->value("EN").toInt();
    };
    EXPECT_EQ(add(1), 1);
    EXPECT_EQ(add(2), 2);
    EXPECT_EQ(add(3), 3);
    t->last();
    t->deleteRecord();
    EXPECT_EQ(add(4), 4);
    t->close();
    t->open();
    EXPECT_EQ(add(5), 5);
    // A number given explicitly is kept and the counter goes past it.
    testsupport::addRow(*t, {{"EN", 20}, {"PNM", 6}, {"ENrM", 1}, {"PNF", 106}, {"ENrF", 1}});
    EXPECT_EQ(add(7), 21);
    // A failed post draws no number.
    t->append();
    t->setValue("EN", 21);
    t->setValue("PNM", 8);
    t->setValue("ENrM", 1);
    t->setValue("PNF", 108);
    t->setValue("ENrF", 1);
    EXPECT_EQ(errorKindOf([&] { t->post(); }), db::ErrorKind::KeyViolation);
    t->setValue("EN", QVariant());
    t->post();
    EXPECT_EQ(t->value("EN").toInt(), 22);
}

// Inside a transaction the connection keeps the counter in memory: two cursors on the file
// share it, a number given explicitly moves it on, and a rolled-back transaction leaves the
// next one to read the counter as the file holds it.
TEST(TableEdit, AutoIncNumbersInsideATransactionFollowEveryWrite) {
    TableFolder folder;
    auto t = folder.create("Ehen.db", testsupport::layoutOf("Ehen.db"));
    auto other = folder.open("Ehen.db");
    auto add = [](db::Table& table, int pnm, QVariant en = {}) {
        testsupport::addRow(table, {{"EN", en}, {"PNM", pnm}, {"ENrM", 1}, {"PNF", 100 + pnm}, {"ENrF", 1}});
        return table.value("EN").toInt();
    };
    EXPECT_EQ(add(*t, 1), 1);
    {
        db::TransactionGuard guard{t.get()};
        EXPECT_EQ(add(*t, 2), 2);
        EXPECT_EQ(add(*other, 3), 3);
        EXPECT_EQ(add(*t, 4, 10), 10);
        EXPECT_EQ(add(*other, 5), 11);
        EXPECT_EQ(add(*t, 6), 12);
        // rolled back: the rows and the counter
    }
    EXPECT_EQ(t->recordCount(), 1);
    {
        db::TransactionGuard guard{t.get()};
        EXPECT_EQ(add(*other, 7), 2);
        EXPECT_EQ(add(*t, 8), 3);
        guard.commit();
    }
    t->close();
    other->close();
    t->open();
    EXPECT_EQ(add(*t, 9), 4);
}

TEST(TableEdit, SignalsAreSilencedWhileControlsAreDisabled) {
    TableFolder folder;
    auto t = persons(folder, 5);
    int data = 0, state = 0;
    QList<int> field;
    const db::Subscription s1 = t->dataChanged.subscribe([&] { ++data; });
    const db::Subscription s2 = t->stateChanged.subscribe([&] { ++state; });
    const db::Subscription s3 = t->fieldChanged.subscribe([&](int i) { field.append(i); });
    t->next();
    EXPECT_EQ(data, 1);
    t->edit();
    t->setValue("FName", "Neu");
    EXPECT_EQ(field, QList<int>{t->fieldByName("FName").index()});
    t->post();
    EXPECT_EQ(state, 2);

    data = state = 0;
    field.clear();
    t->disableControls();
    t->disableControls();
    t->first();
    t->edit();
    t->setValue("FName", "Still");
    t->post();
    t->last();
    t->enableControls();
    EXPECT_TRUE(t->controlsDisabled());
    EXPECT_EQ(data + state + field.size(), 0);
    t->enableControls();
    EXPECT_FALSE(t->controlsDisabled());
    EXPECT_EQ(data, 1);  // once, on waking up
    EXPECT_EQ(state, 0);
    t->enableControls();  // one too many does no harm
    EXPECT_EQ(data, 1);
}

TEST(TableEdit, NestedTransactionsAndTheGuard) {
    TableFolder folder;
    auto t = persons(folder, 2);
    auto other = folder.create("Ehen.db", testsupport::layoutOf("Ehen.db"));

    t->startTransaction();
    t->startTransaction();
    testsupport::addRow(*t, {{"PN", 3}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}});
    t->commit();  // inner: nothing written yet
    EXPECT_TRUE(t->inTransaction());
    t->commit();
    EXPECT_FALSE(t->inTransaction());
    EXPECT_EQ(t->recordCount(), 3);

    // An inner rollback dooms the whole transaction; the outer commit says so.
    t->startTransaction();
    testsupport::addRow(*t, {{"PN", 4}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}});
    t->startTransaction();
    t->rollback();
    EXPECT_EQ(errorKindOf([&] { t->commit(); }), db::ErrorKind::General);
    EXPECT_FALSE(t->inTransaction());
    t->refresh();
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_FALSE(t->findKey({4}));
    EXPECT_EQ(errorKindOf([&] { t->commit(); }), db::ErrorKind::InvalidState);

    // The guard rolls back both tables on an exception, commits them on request.
    try {
        db::TransactionGuard guard{t.get(), other.get()};
        testsupport::addRow(*t, {{"PN", 5}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}});
        testsupport::addRow(*other, {{"PNM", 5}, {"ENrM", 1}, {"PNF", 6}, {"ENrF", 1}});
        throw std::runtime_error("Abbruch");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(t->inTransaction());
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(other->recordCount(), 0);
    {
        db::TransactionGuard guard{t.get(), other.get()};
        testsupport::addRow(*t, {{"PN", 5}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}});
        testsupport::addRow(*other, {{"PNM", 5}, {"ENrM", 1}, {"PNF", 6}, {"ENrF", 1}});
        guard.commit();
    }
    t->close();
    other->close();
    t->open();
    other->open();
    EXPECT_EQ(t->recordCount(), 4);
    EXPECT_EQ(other->recordCount(), 1);
}

// Inside a write transaction an edit reads the record's fields only as they are asked for.
// What it shows and what it writes must still be the record as it stood when the edit
// began: a write through another cursor on the file in between, a cancel, a post that
// changes one field, and the end of the transaction.
TEST(TableEdit, AnEditInsideATransactionSeesTheRecordAsItWasWhenItBegan) {
    TableFolder folder;
    auto t = persons(folder, 3);
    for (int pn = 1; pn <= 3; ++pn) {
        ASSERT_TRUE(t->findKey({pn}));
        t->edit();
        t->setValue("VName", QStringLiteral("Jörg %1").arg(pn));
        t->setValue("Memo", QStringLiteral("Notiz %1").arg(pn));
        t->post();
    }
    auto other = folder.open("Ahnen.db");
    db::TransactionGuard guard{t.get()};

    // Another cursor changes the record while this one edits it without having read it.
    ASSERT_TRUE(t->findKey({1}));
    t->edit();
    t->setValue("Geschl", "f");
    ASSERT_TRUE(other->findKey({1}));
    other->edit();
    other->setValue("FName", "Anders");
    other->setValue("Memo", "überschrieben");
    other->post();
    EXPECT_EQ(t->value("FName").toString(), "F1");
    EXPECT_EQ(t->value("Memo").toString(), "Notiz 1");
    t->post();  // writes its own field only
    ASSERT_TRUE(other->findKey({1}));
    EXPECT_EQ(other->value("FName").toString(), "Anders");
    EXPECT_EQ(other->value("Geschl").toString(), "f");

    // A cancel gives back the stored value of the field set; the others read as stored.
    ASSERT_TRUE(t->findKey({2}));
    t->edit();
    t->setValue("FName", "Verworfen");
    t->cancel();
    EXPECT_EQ(t->state(), db::TableState::Browse);
    EXPECT_EQ(t->value("FName").toString(), "F2");
    EXPECT_EQ(t->value("VName").toString(), "Jörg 2");

    // A post of one field leaves every other field of the record as it was, read before
    // or after.
    ASSERT_TRUE(t->findKey({3}));
    t->edit();
    EXPECT_EQ(t->value("Memo").toString(), "Notiz 3");
    t->setValue("Vater", 1);
    t->post();
    EXPECT_EQ(t->value("FName").toString(), "F3");
    EXPECT_EQ(t->value("VName").toString(), "Jörg 3");
    EXPECT_EQ(t->value("Vater").toInt(), 1);

    // The transaction ends while an edit is open: it keeps the values it began with.
    ASSERT_TRUE(t->findKey({2}));
    t->edit();
    t->setValue("Mutter", 3);
    guard.commit();
    EXPECT_EQ(t->value("VName").toString(), "Jörg 2");
    t->post();

    t->close();
    t->open();
    QStringList rows;
    for (t->first(); !t->eof(); t->next())
        rows << QStringList{t->value("PN").toString(), t->value("Vater").toString(), t->value("Mutter").toString(),
                            t->value("Geschl").toString(), t->value("FName").toString(), t->value("VName").toString(),
                            t->value("Memo").toString()}
                    .join(u'|');
    EXPECT_EQ(rows, QStringList({"1|0|0|f|Anders|Jörg 1|überschrieben", "2|0|3|m|F2|Jörg 2|Notiz 2",
                                 "3|1|0|m|F3|Jörg 3|Notiz 3"}));
}

}  // namespace
