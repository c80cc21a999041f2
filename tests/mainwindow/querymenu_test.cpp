// "Suchen" > "AbfrageExperte" with the main window shown: the term search of the query
// expert finds what the search run without windows finds, the grid shows the result table,
// "Tabelle sortieren" orders it as the sort without windows does, and the person shown
// stays shown (walking the grid's rows afterwards is a user's walk: the main window follows
// it).

#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "search/sortkey.h"
#include "search/termsearch.h"
#include "search/tfabfr.h"
#include "commonwin/windowcontrols.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace f = familydb::fields;

class QueryMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"},
                    {2, 1, 0, "w", "Bauer", "Anna", "1880.01.01"},
                    {3, 0, 0, "m", "Müller", "Karl", "1849.03.01"},
                    {4, 0, 0, "w", "Ölberg", "Eva", "1841.01.01"},
                    {5, 0, 0, "m", "ölberg", "Fritz", "1840.01.01"},
                    {6, 0, 0, "m", "Schuster", "Paul", ""}});
        openDatabase();
        form->PNEdit->setText(QStringLiteral("2"));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, 2);
    }
    // PN and Kek of a table in its order.
    static QList<QPair<int, double>> rows(db::Table& t) {
        QList<QPair<int, double>> out;
        for (t.first(); !t.eof(); t.next())
            out.append({t.value(f::PN).toInt(), t.value(f::Kek).toDouble()});
        return out;
    }
};

TEST_F(QueryMenuTest, TermSearchAndSortFromTheMenuGiveWhatTheRunsWithoutWindowsGive) {
    QAction* item = form->findChild<QAction*>(QStringLiteral("AbfrageExperte1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    w->RGrp1->SetItemIndex(0);
    w->RGrp1Click(0);
    w->ListBox1Click(f::FName);
    ASSERT_TRUE(w->mFN2->isChecked());  // family names offer the surname rule first
    w->mFN2->setChecked(false);
    w->mFN2Click();
    w->mGKS->setChecked(false);
    w->Edit2->setText(QStringLiteral("%er, ölb%"));
    const QString shownPath = folder(QStringLiteral("db")) + QStringLiteral("Fenster.db");
    user.answerFile(shownPath);
    w->BegriffeSuchBtn->click();
    ASSERT_NE(form->Grid->externalTable(), nullptr);
    EXPECT_EQ(form->Grid->ExternalTablePath, shownPath);
    EXPECT_EQ(w->Label13->text(), QStringLiteral("6 Datensätze"));
    EXPECT_EQ(state().CurrentPN, 2);
    EXPECT_EQ(form->database().ATab->value(f::PN).toInt(), 2);

    // The same search without windows.
    reports::ListWorkTables work(form->database());
    testsupport::ScriptedInteraction quiet;
    search::SearchContext c{form->database(), form->database().options(), quiet, work};
    const QString headlessPath = folder(QStringLiteral("db")) + QStringLiteral("Ohne.db");
    const search::SearchRunResult r = search::RunTermSearchInto(c, w->termQuery(), headlessPath, true);
    ASSERT_TRUE(r.ran);
    db::Table headless;
    headless.setTableName(headlessPath);
    headless.open();
    EXPECT_EQ(rows(*form->Grid->externalTable()), rows(headless));
    EXPECT_EQ(rows(headless).size(), 6);  // Meier, Bauer, Müller, Ölberg, ölberg, Schuster

    // Sorting from the list page and without windows, person 2 shown again.
    form->PNEdit->setText(QStringLiteral("2"));
    form->PNEditExit();
    ASSERT_EQ(state().CurrentPN, 2);
    w->PageControl1->setCurrentIndex(1);
    w->setChosenSortFields({f::FName, f::GebDat});
    ASSERT_TRUE(w->SortBtn->isVisible());
    w->SortBtn->click();
    EXPECT_EQ(state().CurrentPN, 2);
    ASSERT_TRUE(search::SortResultTable(form->database(), form->database().options(), quiet, headless, {f::FName, f::GebDat}));
    db::Table* shown = form->Grid->externalTable();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rows(*shown), rows(headless));
    EXPECT_TRUE(search::IsSortedResultTable(*shown));
    EXPECT_TRUE(w->Label16->text().endsWith(QStringLiteral(" Datensätze sortiert")));
    headless.close();
    w->close();
}

}  // namespace
