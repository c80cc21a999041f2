// The person's sources stored over the field Quellen and the continuation passage of the
// memo, on a real Ahnen.db.
#include "familydb/sourcefield.h"

#include "common/memotools.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

namespace f = familydb::fields;

namespace {

class SourceFieldTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans"}});
        ASSERT_TRUE(openDatabase());
        persons = database->ATab;
        ASSERT_TRUE(persons->findKey({1}));
        fieldSize = persons->fieldByName(f::Quellen).size();
    }

    // Stores the text and reads the record back from the file.
    void storeAndReload(const QString& text) {
        persons->edit();
        ASSERT_TRUE(familydb::AddSourceToPerson(*persons, text));
        persons->post();
        persons->refresh();
        ASSERT_TRUE(persons->findKey({1}));
    }
    QString stored(const QString& field) const { return persons->value(field).toString(); }

    db::Table* persons = nullptr;
    int fieldSize = 0;
};

}  // namespace

TEST_F(SourceFieldTest, AtTheFieldsLimitAndOneMore) {
    ASSERT_EQ(fieldSize, 100);
    const int limit = fieldSize - 20;
    // Words of four letters: the limit falls between words and inside a word.
    QString text = QStringLiteral("$ KB");
    while (text.size() < limit)
        text += QStringLiteral(" Akte").left(qMin(5, int(limit - text.size())));
    ASSERT_EQ(text.size(), limit);
    struct Case {
        QString text;
        bool overflow;
    } cases[] = {{text, false}, {text + QStringLiteral("x"), true}, {text + QStringLiteral(" Band(12)"), true},
                 {text + QString(fieldSize, u'y'), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        storeAndReload(c.text);
        EXPECT_LE(stored(f::Quellen).size(), limit);
        EXPECT_EQ(stored(f::Memo).startsWith(QStringLiteral("\u00A7/")), c.overflow);
        // Nothing is lost: the field, a blank and the passage give the text back.
        EXPECT_EQ(memotools::JoinSourcesText(stored(f::Quellen), stored(f::Memo)).remove(u' '),
                  QString(c.text).remove(u' '));
        EXPECT_EQ(familydb::GetSourceFileRef(*persons), memotools::JoinSourcesText(stored(f::Quellen), stored(f::Memo)));
    }
}

TEST_F(SourceFieldTest, TheMemoKeepsItsOwnTextAndLosesTheOldPassage) {
    persons->edit();
    persons->setValue(f::Memo, QStringLiteral("\u00A7/alt/\u00A7\r\nEigene Notiz"));
    persons->post();
    storeAndReload(QStringLiteral("$ ") + QString(90, u'q') + QStringLiteral(" KB(7)"));
    EXPECT_TRUE(stored(f::Memo).endsWith(QStringLiteral("/\u00A7\r\nEigene Notiz")));
    EXPECT_FALSE(stored(f::Memo).contains(QStringLiteral("alt")));
    // A short text clears the passage again.
    storeAndReload(QStringLiteral("$ KB(1)"));
    EXPECT_EQ(stored(f::Quellen), "$ KB(1)");
    EXPECT_EQ(stored(f::Memo), "Eigene Notiz");
}

TEST_F(SourceFieldTest, NothingIsWrittenOutsideEditing) {
    EXPECT_FALSE(familydb::AddSourceToPerson(*persons, QStringLiteral("$ KB(1)")));
    EXPECT_EQ(persons->state(), db::TableState::Browse);
    EXPECT_EQ(stored(f::Quellen), QString());
}
