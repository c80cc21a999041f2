// Edits that write many different sets of fields: the table keeps one UPDATE per set up to a
// limit and writes the sets beyond it through a wide UPDATE that keeps the fields not changed.
// Each edit must still write exactly its fields, blanks included, keep the indexes right, follow
// changes of the table's description and take part in the transaction it runs in.
#include "tablefixture.h"

#include "platform/db/structure.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

namespace {

using testsupport::errorKindOf;
using testsupport::TableFolder;

const QStringList kPlain{"Ort", "Beruf", "Notiz", "Zahl", "Tag", "Lebt", "Code", "A1", "A2", "A3", "A4", "A5", "A6"};

db::TableDef layout() {
    db::TableDef def;
    def.add("PN", db::FieldType::Integer, 0, true)
        .add("Vater", db::FieldType::Integer)
        .add("Name", db::FieldType::Alpha, 30)
        .add("Ort", db::FieldType::Alpha, 30)
        .add("Beruf", db::FieldType::Alpha, 30)
        .add("Notiz", db::FieldType::Memo)
        .add("Zahl", db::FieldType::Number)
        .add("Tag", db::FieldType::Date)
        .add("Lebt", db::FieldType::Logical)
        .add("Code", db::FieldType::SmallInt);
    for (int i = 1; i <= 6; ++i)
        def.add(QStringLiteral("A%1").arg(i), db::FieldType::Alpha, 20);
    def.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique)
        .addIndex("InxVater", "Vater")
        .addIndex("InxName", "Name", db::ixCaseInsensitive);
    return def;
}

// A field's value as a test compares it: blank as "-".
QString shown(const db::Field& f) { return f.isNull() ? QStringLiteral("-") : f.asString(); }

// Every row in the order of entry, each as its fields by name.
using Rows = QList<QMap<QString, QString>>;

Rows rowsOf(db::Table& t) {
    Rows out;
    const QString index = t.indexName();
    t.setIndexFieldNames(QString());
    t.setIndexName(QString());
    for (t.first(); !t.eof(); t.next()) {
        QMap<QString, QString> row;
        for (int i = 0; i < t.fieldCount(); ++i)
            row.insert(t.field(i).fieldName(), shown(t.field(i)));
        out.append(row);
    }
    t.setIndexName(index);
    return out;
}

// A value for field `name` in edit k; every third edit blanks some of the fields it writes.
QVariant valueFor(const QString& name, int k) {
    if ((k + int(name.size())) % 3 == 0)
        return QVariant();
    if (name == "Zahl") return k + 0.25;
    if (name == "Tag") return QDate(1800, 1, 1).addDays(k);
    if (name == "Lebt") return k % 2 == 0;
    if (name == "Code") return k % 300;
    return QStringLiteral("%1 Größe %2").arg(name).arg(k);
}

class UpdateSets : public ::testing::Test {
protected:
    static constexpr int kRows = 40;

    void SetUp() override {
        table = folder.create("Personen.db", layout());
        for (int pn = 1; pn <= kRows; ++pn) {
            table->append();
            table->setValue("PN", pn);
            table->setValue("Vater", pn % 5);
            table->setValue("Name", QStringLiteral("Name %1").arg(pn));
            for (const QString& f : kPlain)
                table->setValue(f, valueFor(f, 1000 + pn));
            table->post();
        }
        expected = rowsOf(*table);
    }

    // Edit k writes the plain fields of bit mask k + 1 (a different set every edit below
    // 8192), every fifth also the father, every seventh the name; the model follows.
    void edit(int k) {
        const int pn = 1 + (k * 7) % kRows;
        ASSERT_TRUE(table->findKey({pn}));
        QMap<QString, QString>& model = expected[pn - 1];
        table->edit();
        QStringList fields;
        for (int b = 0; b < kPlain.size(); ++b)
            if ((k + 1) & (1 << b))
                fields << kPlain[b];
        if (k % 5 == 0) fields << "Vater";
        if (k % 7 == 0) fields << "Name";
        for (const QString& f : fields) {
            QVariant v = valueFor(f, k);
            if (f == "Vater") v = k % 11;
            if (f == "Name") v = QStringLiteral("Name %1 neu").arg(k);
            const db::Field field = table->fieldByName(f);
            if (v.isValid()) field.setValue(v);
            else field.clear();
            model[f] = shown(field);
        }
        table->post();
        ASSERT_EQ(table->value("PN").toInt(), pn);
    }

    void expectStored(const char* when) {
        // Read through a table object of its own, from the first record.
        auto other = folder.open("Personen.db");
        EXPECT_EQ(rowsOf(*other), expected) << when;
        // The father index keeps its order: fathers ascending, equal fathers in entry order.
        other->setIndexName("InxVater");
        QStringList byIndex;
        for (other->first(); !other->eof(); other->next())
            byIndex << other->fieldByName("PN").asString();
        QList<QPair<int, int>> sorted;
        for (int i = 0; i < expected.size(); ++i)
            sorted.append({expected[i].value("Vater").toInt(), i + 1});
        std::sort(sorted.begin(), sorted.end());
        QStringList byModel;
        for (const auto& p : sorted) byModel << QString::number(p.second);
        EXPECT_EQ(byIndex, byModel) << when;
        // Every name is found by its index, whatever case it is asked in.
        other->setIndexName("InxName");
        for (const auto& row : std::as_const(expected)) {
            ASSERT_TRUE(other->findKey({row.value("Name").toUpper()})) << when << ' ' << row.value("Name").toStdString();
            EXPECT_EQ(other->fieldByName("PN").asString(), row.value("PN")) << when;
        }
    }

    TableFolder folder;
    std::unique_ptr<db::Table> table;
    Rows expected;
};

TEST_F(UpdateSets, EachEditWritesExactlyItsFieldsBeyondTheKeptStatements) {
    // Outside a transaction, then inside one (where an edit reads only the fields asked for).
    for (int k = 0; k < 300; ++k)
        edit(k);
    expectStored("outside a transaction");
    {
        db::TransactionGuard tx{table.get()};
        for (int k = 300; k < 700; ++k)
            edit(k);
        tx.commit();
    }
    expectStored("inside a transaction");
    // Blanked numbers are blank, not zero, and blanked texts empty.
    bool sawBlankNumber = false, sawBlankText = false;
    for (const auto& row : std::as_const(expected)) {
        sawBlankNumber |= row.value("Zahl") == "-" || row.value("Code") == "-";
        sawBlankText |= row.value("Ort") == "-";
    }
    EXPECT_TRUE(sawBlankNumber);
    EXPECT_TRUE(sawBlankText);
}

TEST_F(UpdateSets, EditsFollowANewIndexAndNewFields) {
    for (int k = 0; k < 300; ++k)
        edit(k);
    // A new index on a field the wide statement wrote as a plain field.
    table->addIndex("InxOrt", "Ort", db::ixNone);
    for (int k = 300; k < 500; ++k)
        edit(k);
    expectStored("after the new index");
    auto other = folder.open("Personen.db");
    other->setIndexName("InxOrt");
    QStringList byIndex, byModel;
    for (other->first(); !other->eof(); other->next())
        byIndex << other->fieldByName("Ort").asString();
    for (const auto& row : std::as_const(expected))
        byModel << (row.value("Ort") == "-" ? QString() : row.value("Ort"));
    std::sort(byModel.begin(), byModel.end());
    EXPECT_EQ(byIndex, byModel);
    other.reset();

    // A field added to the file: edits write it, and the fields before it keep their values.
    table->close();
    db::addFields(folder.filePath("Personen.db"), {{"Extra", db::FieldType::Integer, 0, false}});
    table->open();
    for (auto& row : expected) row.insert("Extra", "-");
    for (int k = 500; k < 800; ++k) {
        edit(k);
        if (k % 4 == 0) {
            table->edit();
            table->setValue("Extra", k);
            table->post();
            expected[table->value("PN").toInt() - 1]["Extra"] = QString::number(k);
        }
    }
    expectStored("after the new field");
}

TEST_F(UpdateSets, AFailedEditInsideATransactionTakesBackEveryEditBeforeIt) {
    for (int k = 0; k < 200; ++k)
        edit(k);
    const Rows before = expected;
    {
        db::TransactionGuard tx{table.get()};
        for (int k = 200; k < 400; ++k)
            edit(k);
        // A key that another record holds: refused, the table stays in its edit.
        ASSERT_TRUE(table->findKey({3}));
        table->edit();
        table->setValue("PN", 4);
        table->setValue("Ort", QStringLiteral("Überall"));
        table->setValue("A3", QStringLiteral("nie"));
        EXPECT_EQ(errorKindOf([&] { table->post(); }), db::ErrorKind::KeyViolation);
        EXPECT_EQ(table->state(), db::TableState::Edit);
        table->cancel();
    }  // not committed: rolled back
    expected = before;
    expectStored("after the rollback");
    // The statements are ready for the next edits.
    for (int k = 400; k < 600; ++k)
        edit(k);
    expectStored("after edits following the rollback");
}

}  // namespace
