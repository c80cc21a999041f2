// The lookup, reload and phrase windows over a family database without the main window.

#include "support/findanswer.h"
#include "support/testpaths.h"
#include "lookupfixture.h"

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lookup/reportlookup.h"
#include "lookup/tfnach.h"
#include "lookup/tfnlad.h"
#include "lookup/tfphras.h"
#include "lookup/windowservices.h"
#include "settings/optionids.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QWidget>

using namespace lookuptest;
using testsupport::answerFind;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Fixture with one person, Hans Meier, a family name table of two entries and a plain page with
// two edits in place of the main window. TFNach is a child of that page and works on its edits.
class WindowTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans"}});
        ASSERT_TRUE(openDatabase());
        // Each pair is an entry's Vorlage and its preferred form, so "Meier" leads to "Meyer"
        // while "Schulz" is its own preferred form. The table is closed so that the window can
        // open it.
        familyNames = names({{"Meier", "Meyer"}, {"Schulz", "Schulz"}});
        familyNames->close();
        page = std::make_unique<QWidget>();
        fname = new QLineEdit(page.get());
        fname->setObjectName("EditFName");
        // The dataField property ties an edit to a field of the person table, which is how OK can
        // write to both. Tests hand the window only fname, and it has to find fname2 through the
        // page.
        fname->setProperty("dataField", f::FName);
        fname2 = new QLineEdit(page.get());
        fname2->setObjectName("EditFName2");
        fname2->setProperty("dataField", f::FName2);
        // Points at the shipped data, from which the box of kinds is filled. With another folder
        // the test of new entries would find that box empty.
        Program().ProgramDir = testsupport::sourceDataDir() + QStringLiteral("/");
        nach = std::make_unique<TFNach>(*database, page.get());
        nach->NachTab->setDatabaseName(state().LookupDir);
    }
    void TearDown() override {
        // The window must go before the page. As its parent, the page would otherwise delete it,
        // and the unique_ptr would then delete it a second time.
        nach.reset();
        page.reset();
        LookupTest::TearDown();
    }
    std::unique_ptr<db::Table> familyNames;
    std::unique_ptr<QWidget> page;
    QLineEdit* fname = nullptr;
    QLineEdit* fname2 = nullptr;
    std::unique_ptr<TFNach> nach;
};

}  // namespace

TEST_F(WindowTest, UnknownNameShowsTheWindowInRedAndAKnownOneNothing) {
    fname->setText("Meierhofer");
    nach->LookupTargetEdit = fname;
    // With false the window appears only for a name the table lacks. With true, as in the OK
    // tests, it appears for a known name too.
    nach->OpenLookupForField(fname->text(), false);
    EXPECT_TRUE(nach->isVisible());
    EXPECT_EQ(nach->Edit1->text(), "Meierhofer");
    EXPECT_TRUE(nach->Edit1->styleSheet().contains("red"));
    EXPECT_TRUE(nach->windowTitle().startsWith("Nachschlagen: Familiennamen   ")) << nach->windowTitle().toStdString();
    // "Meierhofer" sorts after "Meier" and before "Schulz", so the nearest entry is the next one
    // upwards.
    EXPECT_EQ(nach->NachTab->value(f::Vorlage).toString(), "Schulz");  // the nearest entry
    nach->close();

    // Leaving the field with a name that is an entry's Vorlage shows nothing.
    fname->setText("Meier");
    nach->LookupTargetEdit = fname;
    nach->OpenLookupForField(fname->text(), false);
    EXPECT_FALSE(nach->isVisible());
    // When there is nothing to show, the target is released at once, so no later OK can write into
    // this edit.
    EXPECT_TRUE(nach->LookupTargetEdit.isNull());
}

TEST_F(WindowTest, OkWritesThePreferredNameAndTheVariant) {
    // With this option on, OK puts the person table into edit mode by itself. With it off and the
    // table only browsing, OK refuses with a message, as the next test shows.
    options.set(lookup::options::mEntSp, true);
    fname->setText("Meier");
    fname2->setText("Mayr");
    nach->LookupTargetEdit = fname;
    nach->OpenLookupForField(fname->text(), true);
    ASSERT_TRUE(nach->isVisible());
    EXPECT_TRUE(nach->Edit1->styleSheet().contains("green"));
    nach->OkBtnClick();
    EXPECT_EQ(fname->text(), "Meyer");
    // The replaced spelling is not lost. "Meier" is appended to the variants already there, after
    // "Mayr" and a comma.
    EXPECT_EQ(fname2->text(), "Mayr, Meier");
    EXPECT_EQ(database->ATab->value(f::FName).toString(), "Meyer");
    EXPECT_EQ(database->ATab->value(f::FName2).toString(), "Mayr, Meier");
    EXPECT_FALSE(nach->isVisible());
    EXPECT_TRUE(nach->LookupTargetEdit.isNull());
    // Drops the edit on the person's row, so that nothing is left pending when the fixture takes
    // the database down.
    database->ATab->cancel();
}

TEST_F(WindowTest, OkWithoutEditModeWritesNothing) {
    options.set(lookup::options::mEntSp, false);
    fname->setText("Meier");
    nach->LookupTargetEdit = fname;
    nach->OpenLookupForField(fname->text(), true);
    nach->OkBtnClick();
    EXPECT_EQ(fname->text(), "Meier");
    EXPECT_EQ(user.messages(1), QStringList{"Personen-Tabelle weder im Editier- noch im Einfüge-Modus"});
}

TEST_F(WindowTest, ReloadOfAnotherKindDoesNotFit) {
    // A given name table, while the window shows family names. The difference in kind must be
    // noticed before any row is copied.
    auto reload = makeTable(state().DatabaseDir, t::VNamenNL, familydb::vNamenDef(), {{"Maria", "Marie", "f"}});
    nach->OpenLookupTableByNumber(1);
    nach->TakeOverReloadEntry(*reload, QString());
    ASSERT_EQ(user.messages(2).size(), 1);
    // Only the end is compared, because the folder in front of the file name differs from run to
    // run.
    EXPECT_TRUE(user.messages(2).first().endsWith("VNamenNL.db\r\n\r\npaßt nicht!"));
    EXPECT_EQ(nach->NachTab->recordCount(), 2);
}

TEST_F(WindowTest, NewEntriesAndFiltersFromTheUser) {
    makeTable(state().LookupDir, t::Berufe, familydb::berufeDef(), {})->close();
    nach->OpenLookupTableByNumber(4);
    nach->Edit1->setText("Weber");
    // The box is editable, so both the chosen item and the typed text have to be emptied before
    // the kind counts as missing.
    nach->AbkCombo->setCurrentIndex(-1);
    nach->AbkCombo->setEditText(QString());
    nach->BitBtn1Click();
    EXPECT_EQ(user.messages(2), QStringList{"Art-Eintrag in ComboBox fehlt!"});
    EXPECT_EQ(nach->NachTab->recordCount(), 0);
    // The shipped list of kinds fills the box.
    ASSERT_GT(nach->AbkCombo->count(), 0);
    nach->AbkCombo->setCurrentIndex(0);
    nach->BitBtn1Click();
    EXPECT_EQ(nach->NachTab->recordCount(), 1);

    // A filter that is no expression is refused with a message; the table stays usable.
    answerFind(user, "Vorlage = 'We''ber%");
    nach->SetFilterFromUser(false);
    // The messages add up over the test: the first is the missing kind from above, the second the
    // refused filter. Its three quotes leave a string open.
    EXPECT_EQ(user.messages(2).size(), 2);
    EXPECT_FALSE(nach->NachTab->filtered());
    answerFind(user, "Vorlage = 'W*'");
    nach->SetFilterFromUser(false);
    EXPECT_TRUE(nach->NachTab->filtered());
    EXPECT_EQ(nach->NachTab->recordCount(), 1);
    EXPECT_EQ(nach->StatusPanel1->text(), "Filter: Vorlage = 'W*'");
}

TEST_F(WindowTest, DeletingUnusedEntriesAnsweredNoChangesNothing) {
    nach->OpenLookupTableByNumber(1);
    user.answerNo();
    nach->UnusedEntries(2);
    // No person is called Schulz, so a deletion carried out in spite of the answer would show in
    // this count.
    EXPECT_EQ(nach->NachTab->recordCount(), 2);
    EXPECT_EQ(user.questions(), QStringList{"Möchten Sie tatsächlich die unbenützten Einträge löschen?"});
}

// "löschen" from the window: a child named only in a marriage memo keeps its given name
// with "Kinder aus Ehen-Memo", and a source cited only in B_DOC keeps its entry.
TEST_F(WindowTest, DeletingUnusedEntriesSparesMemoChildrenAndSourcesOfTheSourceFiles) {
    // A marriage of person 1 without a partner. The child exists only as the numbered line of the
    // memo, not as a person.
    testsupport::appendRows(state().DatabaseDir, t::Ehen,
                            {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 0}, {f::ENrF, 0}, {f::Memo, "1.) Kunigunde * 3.4.1850"}}});
    // Hans is the person's given name, Kunigunde stands only in the memo and Otto nowhere, so Otto
    // alone may go.
    makeTable(state().LookupDir, t::VNamen, familydb::vNamenDef(), {{"Hans"}, {"Kunigunde"}, {"Otto"}})->close();
    makeTable(state().LookupDir, t::Quellen, familydb::quellenDef(), {{"KB7"}, {"KB9"}})->close();
    lookup::windowServices().readSourceFileEntry = [](const QString& key, int n) {
        if (key != QLatin1String("B_DOC"))
            return lookup::SourceFileEntry{};
        // Entry 1 cites KB7. Any other number also comes back with true, and only its text says
        // that the entry was not found, for example "Eintrag 2 nicht gefunden". A reader must
        // recognise the end by that text.
        return lookup::SourceFileEntry{true, n == 1 ? QStringLiteral("(1) Taufregister $ KB7\\par ")
                                                    : QStringLiteral("{\\cf6 Eintrag %1 nicht gefunden}\\par ").arg(n)};
    };
    auto entries = [this] {
        QStringList names;
        for (nach->NachTab->first(); !nach->NachTab->eof(); nach->NachTab->next())
            names << nach->NachTab->field(0).asString();
        return names;
    };
    // Makes the children in marriage memos count as users of a given name.
    options.set(settings::options::KindGrp, 1);
    nach->OpenLookupTableByNumber(2);
    user.answerYes();
    nach->UnusedEntries(2);
    EXPECT_EQ(entries(), (QStringList{"Hans", "Kunigunde"}));

    nach->OpenLookupTableByNumber(6);  // the menu's sixth table: Quellen.db
    user.answerYes();
    nach->UnusedEntries(2);
    EXPECT_EQ(entries(), QStringList{"KB7"});
    lookup::windowServices().readSourceFileEntry = {};
}

TEST_F(WindowTest, ImportAcceptsOnlyDbFiles) {
    makeTable(state().DatabaseDir, QStringLiteral("Mehr.DB"), familydb::fNamenDef(), {{"Lang", "Lang"}})->close();
    // The copy has the same content, so only the extension can be the reason for refusing it. The
    // capitals in "Mehr.DB" show that the check ignores case.
    QFile::copy(state().DatabaseDir + "Mehr.DB", state().DatabaseDir + "Mehr.dbf");
    nach->OpenLookupTableByNumber(1);
    user.answerFile(state().DatabaseDir + "Mehr.dbf");
    nach->Import1Click();
    EXPECT_EQ(nach->NachTab->recordCount(), 2);
    EXPECT_TRUE(user.messages().isEmpty());
    user.answerFile(state().DatabaseDir + "Mehr.DB");
    nach->Import1Click();
    EXPECT_EQ(nach->NachTab->recordCount(), 3);
    ASSERT_EQ(user.messages(1).size(), 1);
    EXPECT_TRUE(user.messages(1).first().contains("1 Datensätze eingefügt"));
}

TEST_F(WindowTest, WebLookupAsksBeforeOpening) {
    nach->OpenLookupTableByNumber(1);
    nach->chooseWebService(1);
    EXPECT_EQ(nach->WebBtn->text(), "=>Wikipedia");
    user.answerNo();
    nach->WebBtnClick();
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions().first().endsWith("https://de.wikipedia.org/wiki/Meier")) << user.questions().first().toStdString();
}

TEST_F(WindowTest, PhraseCompletionReplacesTheFragment) {
    makeTable(state().NameReloadDir.isEmpty() ? state().LookupDir : state().NameReloadDir, t::Phrasen, familydb::phrasenDef(),
              {{"Taufpate war"}, {"Trauzeuge war"}})
        ->close();
    // TFPhras takes the folder from this state, so it must name the one in which the table was
    // just made.
    database->state().NameReloadDir = state().NameReloadDir.isEmpty() ? state().LookupDir : state().NameReloadDir;
    TFPhras phras(*database, page.get());
    auto* memo = new QPlainTextEdit(page.get());
    memo->setPlainText("Der Taufpa");
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::End);
    // textCursor() returns a copy, so the move to the end takes effect only when the cursor is set
    // back.
    memo->setTextCursor(c);
    phras.CompletePhrase(memo, true);
    // The fragment reaches from the cursor back to the space, so "Der " is not part of it.
    EXPECT_EQ(phras.Edit1->text(), "Taufpa");
    EXPECT_TRUE(phras.Edit1->styleSheet().contains("red"));
    EXPECT_EQ(phras.PhrTab->value(f::Phrase).toString(), "Taufpate war");
    phras.OkBtnClick();
    EXPECT_EQ(memo->toPlainText(), "Der Taufpate war");
    // Four characters of "Der " and twelve of "Taufpate war" make 16, so the cursor stands right
    // behind the inserted phrase.
    EXPECT_EQ(memo->textCursor().position(), 16);
}

TEST_F(WindowTest, PersonsOfTheEntryAreAskedForOnlyWhileTheProgramOffersTheUsageDisplay) {
    nach->NachTab->setTableName(t::FNamen);
    nach->NachTab->open();
    nach->FormActivate();
    EXPECT_FALSE(nach->PersBtn->isEnabled());

    QList<lookup::UsageRequest> asked;
    lookup::windowServices().findPersonsUsingEntry = [&](const lookup::UsageRequest& r) { asked << r; };
    // The button does not follow the service by itself. Its state changes only when FormActivate
    // runs again.
    nach->FormActivate();
    EXPECT_TRUE(nach->PersBtn->isEnabled());
    // Moves off the first entry, so the value in the request must come from the cursor's row.
    ASSERT_TRUE(nach->NachTab->locate(f::Vorlage, {QStringLiteral("Schulz")}));
    nach->PersBtn->click();
    // The lambda refers to the local list, so it is removed before the ASSERT below can leave the
    // test early.
    lookup::windowServices().findPersonsUsingEntry = {};
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).kind, 1);
    EXPECT_EQ(asked.at(0).value, QStringLiteral("Schulz"));
    EXPECT_FALSE(asked.at(0).sourceByEntry);
}
