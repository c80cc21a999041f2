// As a user reaches them in the running program: "Zugehörige Personen" of a place in the
// places window lists the persons of that place and a click on one shows the person; "&SB"
// asks for the generations, builds the tree of the person shown, shows a marked grandchild
// and prints the tree list, the same file as the headless run writes.

#include "familydb/fields.h"
#include "settings/optionids.h"
#include "mainwindow/settingslink.h"
#include "familydb/programcontext.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "places/orteconstants.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "reports/output/reportoutput.h"
#include "search/tfanzg.h"
#include "search/tftree.h"
#include "search/treelist.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;
namespace o = ::fields::orte;
namespace t = familydb::tables;

// Both ENrM and ENrF are fixed at 1, so the row suits partners for whom this is the first union; a
// second union of the same person would need another number.
QVariantMap unionRow(int en, int pnm, int pnf) {
    return {{f::EN, en}, {f::PNM, pnm}, {f::ENrM, 1}, {f::PNF, pnf}, {f::ENrF, 1}, {f::V, QStringLiteral("X")}};
}

// Seven persons: 1 and 2 are the parents of 3, 3 and 4 the parents of 5 and 6, and 7 stands apart.
// Both tests start with person 1 shown and rely on these numbers.
class UsageAndTreeWindowTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        // The program folder and the file opener are shared by the whole process, so their old
        // values are kept before SetUp replaces them.
        savedProgramDir_ = Program().ProgramDir;
        Program().ProgramDir = testsupport::sourceDataDir() + QStringLiteral("/");
        savedOpener_ = reports::ReportOutput::FileOpener;
        // The lambda holds this fixture's address, so it must be taken out again before the
        // fixture is destroyed; TearDown does that.
        reports::ReportOutput::FileOpener = [this](const QString& path) { shown << path; };
        createDatabase();
        // The second and third values are the numbers of father and mother, 0 for none: {3, 1, 2,
        // ...} makes Emil the child of 1 and 2.
        addPersons({{1, 0, 0, "m", "Lindner", "August", "1820.01.01"},
                    {2, 0, 0, "w", "Größ", "Marie", "1822.02.02"},
                    {3, 1, 2, "m", "Lindner", "Emil", "1845.03.03"},
                    {4, 0, 0, "w", "Kühn", "Berta", "1848.04.04"},
                    {5, 3, 4, "w", "Lindner", "Frieda", "1870.05.05"},
                    {6, 3, 4, "m", "Lindner", "Hugo", "1872.06.06"},
                    {7, 0, 0, "m", "Adorfer", "Paul", "1850.01.01"}});
        // The unions and places go into the table files before openDatabase, so the program finds
        // them when it opens the tables.
        testsupport::appendRows(state().DatabaseDir, t::Ehen, {unionRow(1, 1, 2), unionRow(2, 3, 4)});
        // One name is the beginning of the other, so a search by prefix would count three persons
        // for "Adorf" instead of two.
        testsupport::appendRows(state().LookupDir, t::Orte,
                                {{{o::Ort, QStringLiteral("Adorf")}, {o::Zusatz, QString()}},
                                 {{o::Ort, QString::fromUtf8("Adorfer Mühle")}, {o::Zusatz, QString()}}});
        openDatabase();
        for (const auto& [pn, place] : {std::pair{1, "Adorf"}, std::pair{5, "Adorf"}, std::pair{7, "Adorfer Mühle"}}) {
            // edit() works on the table's current record, so a failed GoToPN has to stop here
            // before the place is written to another person.
            ASSERT_TRUE(form->database().GoToPN(pn));
            form->database().ATab->edit();
            form->database().ATab->setValue(f::GebOrt, QString::fromUtf8(place));
            form->database().ATab->post();
        }
        // The loop leaves the table on person 7; showing August again gives both tests their
        // starting point.
        form->DisplayEltern(1);
    }
    void TearDown() override {
        reports::ReportOutput::FileOpener = savedOpener_;
        Program().ProgramDir = savedProgramDir_;
        FamilyDbTest::TearDown();
    }
    // Collects the paths handed to the file opener, so that no outside program is started and a
    // test can see what would have been opened.
    QStringList shown;

private:
    QString savedProgramDir_;
    std::function<void(const QString&)> savedOpener_;
};

// Goes from the main window's field to the places window and from there to the list of persons,
// then back to the main window by a click in that list.
TEST_F(UsageAndTreeWindowTest, ThePersonsOfAPlaceAndAClickOnOne) {
    // F12 in the birth place of August opens the places window on his place.
    auto* birthPlace = form->findChild<QLineEdit*>(QStringLiteral("EditGebOrt"));
    ASSERT_NE(birthPlace, nullptr);
    ASSERT_EQ(birthPlace->text(), QStringLiteral("Adorf"));
    birthPlace->setFocus();
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(birthPlace, &f12);
    QApplication::processEvents();
    TFOrt* places = programWindows().FOrt;
    ASSERT_TRUE(places && places->isVisible());
    places->activateWindow();
    QApplication::processEvents();
    // Puts the table on the row of Adorf before the button is clicked, as the list is expected to
    // be about that place.
    ASSERT_TRUE(places->OrtTab->locate(o::Ort, {QStringLiteral("Adorf")}));
    places->ComboBox2->setCurrentIndex(0);
    ASSERT_TRUE(places->BitBtn2->isEnabled());
    places->BitBtn2->click();
    QApplication::processEvents();

    // The list window is looked up below the main window, not below the places window it was
    // opened from.
    TFAnzg* usage = form->findChild<TFAnzg*>();
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(usage->isVisible());
    EXPECT_EQ(usage->Heading->text(), QStringLiteral("Personen zu: Adorf"));
    // "Adorfer Mühle" is another place.
    EXPECT_EQ(usage->StatusPanel1->text(), QStringLiteral("Adorf: 2 Personen"));
    EXPECT_EQ(state().CurrentPN, 1) << "the person shown before stays";
    // Moves the table to Frieda's record, because the cell to click is worked out from the record
    // number.
    ASSERT_TRUE(usage->table()->locate(f::PN, {5}));
    // recNo() counts from 1 and model rows from 0: record 2 is row 1.
    const QModelIndex cell = usage->DBGridA->model()->index(usage->table()->recNo() - 1, 2);
    // The signal is emitted directly in place of a mouse click, so the handler gets exactly this
    // index.
    emit usage->DBGridA->clicked(cell);
    EXPECT_EQ(state().CurrentPN, 5);
    const QDir folder(state().DatabaseDir);
    // The list is a table file named after the place. It lies in the database folder while the
    // window is open and is gone after closing, whereas Anzg.ini stays.
    EXPECT_TRUE(folder.exists(QStringLiteral("_Pers_Adorf.db")));
    usage->close();
    QApplication::processEvents();
    EXPECT_FALSE(folder.exists(QStringLiteral("_Pers_Adorf.db")));
    EXPECT_TRUE(folder.exists(QStringLiteral("Anzg.ini")));
    places->close();
}

TEST_F(UsageAndTreeWindowTest, TheExplorerWalksThreeGenerationsAndPrintsItsList) {
    // The answer must be queued before the click, since the question for the generations comes up
    // while the click is handled.
    user.answerText(QStringLiteral("3"));
    auto* sb = form->findChild<QPushButton*>(QStringLiteral("SBBtn"));
    ASSERT_NE(sb, nullptr);
    sb->click();
    TFTree* tree = form->findChild<TFTree*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    // The number answered is also kept as an option, not just used for this tree.
    EXPECT_EQ(settingslink::optionInt(settings::options::BS_maxGen), 3);
    // August, his union, Emil, Emil's union, Frieda and Hugo.
    ASSERT_EQ(tree->tree().nodes.size(), 6);
    EXPECT_EQ(tree->tree().generationsShown(), 3);
    EXPECT_EQ(state().CurrentPN, 1) << "the root is shown again";
    // Nodes are numbered parent first: 0 August, 1 his union, 2 Emil, 3 Emil's union, 4 Frieda, 5
    // Hugo. The text starts with the generation, 3 for a grandchild.
    EXPECT_TRUE(tree->item(4)->text(0).startsWith(QStringLiteral("3 Lindner, Frieda"))) << tree->item(4)->text(0).toStdString();
    tree->TreeView1->setCurrentItem(tree->item(4));
    // The menu is not opened on the screen, so its popup handler is called by hand, after the item
    // it refers to has been made current.
    tree->PopupMenu1Popup();
    tree->markiertePersonanzeigen1->trigger();
    EXPECT_EQ(state().CurrentPN, 5);

    // The list from the popup equals the headless run's.
    form->DisplayEltern(1);
    const QString menuFile = folder(QStringLiteral("out")) + QStringLiteral("Baum_SB.rtf");
    QDir().mkpath(folder(QStringLiteral("out")));
    user.answerFile(menuFile);
    tree->AusgabeFarbig->trigger();
    ASSERT_TRUE(QFile::exists(menuFile)) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(shown.value(0), menuFile);
    // A second name keeps the first list from being overwritten before the two are compared.
    const QString headlessFile = folder(QStringLiteral("out")) + QStringLiteral("Kopf_SB.rtf");
    user.answerFile(headlessFile);
    // Uses the window's own tree and expanded flags, so both runs list the same nodes and a
    // difference can come only from the way of writing.
    ASSERT_TRUE(search::WriteTreeList(form->Report(), tree->tree(), tree->expandedFlags(), true,
                                      QStringLiteral("Lindner"),
                                      search::TreeRootText(form->database(), form->database().options(), 1), 0));
    // Compares from the title on and leaves out the bytes before it. Without the title, indexOf
    // gives -1 and mid returns the whole file.
    const auto body = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray all = file.readAll();
        return all.mid(all.indexOf("Stammbaum-Liste"));
    };
    const QByteArray menu = body(menuFile);
    // A file that cannot be opened gives an empty array, and two empty arrays would be equal; this
    // check rules that out before the comparison.
    EXPECT_TRUE(menu.contains("Lindner, Frieda"));
    EXPECT_EQ(menu, body(headlessFile));
    tree->close();
}

}  // namespace
