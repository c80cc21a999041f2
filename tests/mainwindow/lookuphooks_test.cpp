// Typing in the person page's name fields completes from the lookup tables; leaving the
// cause-of-death field looks it up unless a list is still being written.

#include "mainwindow/lookuphooks.h"

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "lookup/reportlookup.h"
#include "lookup/tfnach.h"
#include "lookup/tfphras.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "settings/optionids.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The fixture writes one person and a name lookup table before the main window opens the database,
// then builds the two lookup forms over that database and hands them to installLookupHooks. Tests
// reach the hooks by sending key releases to the family name field, not by calling them directly.
class LookupHooksTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans"}});
        {
            // The block ends this table object's life before openDatabase() runs.
            db::Table names;
            names.setDatabaseName(state().LookupDir);
            names.setTableName(familydb::tables::FNamen);
            names.open();
            for (const char* n : {"Meier", "Müller", "Schulz"}) {
                names.append();
                // Both columns get the same text, so the expected completion is the same whichever
                // of them supplies it.
                names.setValue(familydb::fields::Vorlage, QString::fromUtf8(n));
                names.setValue(familydb::fields::Vorzug, QString::fromUtf8(n));
                names.post();
            }
        }
        openDatabase();
        nach = std::make_unique<TFNach>(form->database());
        phras = std::make_unique<TFPhras>(form->database());
        nach->NachTab->setDatabaseName(state().LookupDir);
        installLookupHooks(*form, *nach, *phras);
        fname = form->findChild<QLineEdit*>(QStringLiteral("EditFName"));
        ASSERT_NE(fname, nullptr);
        fname->setReadOnly(false);
        settingslink::setOptionChecked(lookup::options::mNach, true);
        settingslink::setOptionChecked(lookup::options::mEing, true);
        // Standing on person 1 lets a test call edit() straight away.
        ASSERT_TRUE(form->ATab->findKey({1}));
    }
    // An edit left open by a test is cancelled first. The two forms were built over
    // form->database(), so they go before the base fixture takes down its part.
    void TearDown() override {
        if (form->ATab->state() != db::TableState::Browse)
            form->ATab->cancel();
        nach.reset();
        phras.reset();
        FamilyDbTest::TearDown();
    }
    // The user has typed text; the key of its last character is released.
    void typed(const QString& text, int key) {
        fname->setText(text);
        fname->setCursorPosition(int(text.size()));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text.right(1));
        QApplication::sendEvent(fname, &release);
    }

    std::unique_ptr<TFNach> nach;
    std::unique_ptr<TFPhras> phras;
    QLineEdit* fname = nullptr;
};

}  // namespace

// For "Mül" the field shows "Müller" with the caret at 3, so "ler" stands behind it. "mül" finds
// the same entry and takes over the table's capital letter.
TEST_F(LookupHooksTest, FamilyNameCompletesWithTheCaretAfterTheTypedPart) {
    form->ATab->edit();
    struct Case {
        const char* typed;
        int key;
        const char* shown;
        int caret;
    } cases[] = {
        {"Mül", Qt::Key_L, "Müller", 3},
        {"mül", Qt::Key_L, "Müller", 3},
        {"Mx", Qt::Key_X, "Mx", 2},      // begins no key: stays as typed
        {"Mül", Qt::Key_Left, "Mül", 3},  // a stop key completes nothing
    };
    // The first and last rows type the same text and differ only in the key, so the key alone
    // decides whether a completion happens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typed(QString::fromUtf8(c.typed), c.key);
        EXPECT_EQ(fname->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(fname->cursorPosition(), c.caret);
    }
}

// Each half leaves out one condition: first the option is on without editing, then editing is on
// without the option.
TEST_F(LookupHooksTest, NoCompletionWithoutEditingOrWithoutTheOption) {
    typed(QStringLiteral("Mül"), Qt::Key_L);
    EXPECT_EQ(fname->text(), QStringLiteral("Mül")) << "the person is not being edited";
    form->ATab->edit();
    settingslink::setOptionChecked(lookup::options::mEing, false);
    typed(QStringLiteral("Mül"), Qt::Key_L);
    EXPECT_EQ(fname->text(), QStringLiteral("Mül"));
}
