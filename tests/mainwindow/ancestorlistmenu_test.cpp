// "Auswertungen" > "Ahnenlisten" > "nach Kekule-Nummern" > "NormalForm" over a generated
// family, as a user reaches it: a person shown, the menu item chosen, the file saved. The
// window shows the same person afterwards and keeps no work table; an error in the middle of
// the run leaves the window as it was. With the place descriptions and "+betr. Personen",
// each described place names the listed persons linked to it.

#include "common/charsets.h"
#include "commonwin/safeopen.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lists/reportitems.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "reports/output/reportoptions.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace {

// A program whose reports go to the folder "out" and are not shown.
class ReportMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        QDir().mkpath(folder(QStringLiteral("out")));
    }
    void TearDown() override {
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    void show(int pn) {
        form->PNEdit->setText(QString::number(pn));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, pn);
    }

private:
    std::optional<testsupport::ShippedProgram> shipped_;
};

class AncestorListMenuTest : public ReportMenuTest {
protected:
    void SetUp() override {
        ReportMenuTest::SetUp();
        createDatabase();
        data = benchgen::generateFamily(1500, 7);
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
    }
    QAction* item() const { return form->findChild<QAction*>(QStringLiteral("NormalForm1")); }
    QStringList workTables() {
        QStringList left;
        for (const QString& name : {QStringLiteral("_KkScr.db"), QStringLiteral("_WorkScr.db"), QStringLiteral("_Travail.db")})
            if (QFileInfo(QDir(state().DatabaseDir).filePath(name)).isFile()) left << name;
        return left;
    }
    void expectWindowAsBefore(int pn) {
        EXPECT_EQ(state().CurrentPN, pn);
        EXPECT_EQ(form->PNEdit->text(), QString::number(pn));
        EXPECT_TRUE(form->menuBar()->isEnabled());
        EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("ListCancelBtn")), nullptr);
        EXPECT_TRUE(workTables().isEmpty()) << workTables().join(u' ').toStdString();
    }

    benchgen::FamilyData data;
};

}  // namespace

TEST_F(AncestorListMenuTest, TheItemWritesTheListAndShowsThePersonAgain) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 5);
    ASSERT_GT(proband, 0);
    show(proband);
    ASSERT_NE(item(), nullptr);
    ASSERT_TRUE(item()->isEnabled());

    const QString path = folder(QStringLiteral("out")) + QStringLiteral("Ahnen_AL.rtf");
    user.answerFile(path);
    item()->trigger();
    ASSERT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray rtf = written.readAll();
    EXPECT_TRUE(rtf.endsWith(QByteArray(20, '}')));
    EXPECT_TRUE(rtf.contains("4. Generation"));
    EXPECT_TRUE(rtf.contains(" belegte Ahnentafelpl"));
    expectWindowAsBefore(proband);
    EXPECT_TRUE(form->FileCloseBtn->isHidden());
}

TEST_F(AncestorListMenuTest, AnErrorInTheRunLeavesTheWindowAsItWas) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 5);
    show(proband);
    // The Kekule work table cannot be made: a folder stands where its file would go.
    ASSERT_TRUE(QDir().mkpath(QDir(state().DatabaseDir).filePath(QStringLiteral("_KkScr.db"))));
    user.answerFile(folder(QStringLiteral("out")) + QStringLiteral("Fehler_AL.rtf"));
    item()->trigger();
    const QStringList shown = user.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Die Ahnenliste konnte nicht erstellt werden"))) << shown.first().toStdString();
    EXPECT_EQ(state().CurrentPN, proband);
    EXPECT_EQ(form->PNEdit->text(), QString::number(proband));
    EXPECT_TRUE(form->menuBar()->isEnabled());
    EXPECT_FALSE(QFileInfo(QDir(state().DatabaseDir).filePath(QStringLiteral("_WorkScr.db"))).exists());
    EXPECT_TRUE(form->FileCloseBtn->isHidden());
}

TEST_F(AncestorListMenuTest, ANumberOfAnotherPersonStopsTheItem) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 5);
    show(proband);
    form->KekBox->clear();
    form->KekBox->addItem(QStringLiteral("2"));  // no Kekule table holds the person under 2
    item()->trigger();
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.messages().first(), QStringLiteral("Ungültige Kekule-Nummer!"));
    expectWindowAsBefore(proband);
}

TEST_F(AncestorListMenuTest, EveryRowOfTheReportTableIsItsMenuItem) {
    openDatabase();
    form->UpdateMenuStates();
    QMenu* reports = form->findChild<QMenu*>(QStringLiteral("Auswertungen1"));
    ASSERT_NE(reports, nullptr);
    for (const lists::ReportItem& row : lists::ReportMenuItems()) {
        if (row.door == lists::ItemDoor::Menu) continue;
        const QString caption = QString::fromUtf8(row.caption);
        SCOPED_TRACE(caption.toStdString() + " " + row.objectName);
        // The row's item: by its object name, else the item of that caption in its menu.
        QAction* a = nullptr;
        for (QAction* candidate : reports->findChildren<QAction*>())
            if (*row.objectName ? candidate->objectName() == QString::fromLatin1(row.objectName)
                                : candidate->text() == caption && !candidate->menu())
                a = a ? a : candidate;
        ASSERT_NE(a, nullptr);
        // The window names the surname rule of the settings after a stem item's caption.
        const QString designed = caption.section(QStringLiteral("  "), 0, 0);
        EXPECT_TRUE(a->text().startsWith(designed)) << a->text().toStdString();
        EXPECT_EQ(a->property("Tag").toInt(), row.kind);
        EXPECT_EQ(a->isVisible(), row.visible);
        const bool later = row.door == lists::ItemDoor::Later;
        EXPECT_EQ(a->property("vlnLater").toBool(), later);
        if (row.visible) {
            EXPECT_EQ(a->isEnabled(), !later);
        }
    }
}

TEST_F(AncestorListMenuTest, TheShortFormAndTheNumberedListAreWrittenFromTheirItems) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 5);
    show(proband);
    const struct {
        const char* item;
        const char* file;
        QByteArray expected;
    } items[] = {{"KurzForm1", "Kurz_AK.rtf", "Generation"}, {"alleNachfahren2", "Nachfahren_NL.rtf", "Nachfahren"}};
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        const QString path = folder(QStringLiteral("out")) + QString::fromLatin1(c.file);
        user.clearCalls();
        user.answerFile(path);
        a->trigger();
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray rtf = written.readAll();
        EXPECT_TRUE(rtf.endsWith(QByteArray(20, '}')));
        EXPECT_TRUE(rtf.contains(c.expected));
        expectWindowAsBefore(proband);
    }
}

TEST_F(AncestorListMenuTest, TheMultipleAncestorTablesAreShownInTheGrid) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 6);
    ASSERT_GT(proband, 0);
    show(proband);
    // Counted independently from the generated family: persons at more than one place of
    // eight generations, the proband's own and seven above.
    QHash<int, int> places;
    for (const benchgen::KekuleEntry& e : benchgen::kekuleAncestors(data, proband, 7)) ++places[e.pn];
    int expected = 0;
    for (const int n : std::as_const(places)) expected += n > 1 ? 1 : 0;
    ASSERT_GT(expected, 0);
    const auto shownFile = [this] { return QFileInfo(form->Grid->ExternalTablePath).fileName(); };

    // The proband's own table over the generations the user gives.
    user.answerText(QStringLiteral("8"));
    form->findChild<QAction*>(QStringLiteral("ListederMehrfachahnendesProbanden1"))->trigger();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(shownFile(), QStringLiteral("_Mehrfachahnen.db"));
    EXPECT_EQ(form->Grid->GridLabel->text(), QStringLiteral(" Mehrfachahnen-Liste"));
    // The count stays when the window has settled (the person shown again counts no rows).
    {
        QEventLoop settle;
        QTimer::singleShot(400, &settle, &QEventLoop::quit);
        settle.exec();
    }
    EXPECT_EQ(form->statusPanel(1), QString::number(expected) + QStringLiteral(" Mehrfachahnen"));
    EXPECT_EQ(form->Grid->externalTable()->recordCount(), expected);
    expectWindowAsBefore(proband);

    // Over the main Kekule table; the table shown before is replaced while the grid holds it.
    form->database().Kekall2(proband, 8, 1);
    form->findChild<QAction*>(QStringLiteral("ListeMehrfachahnen1"))->trigger();
    EXPECT_EQ(form->statusPanel(1), QString::number(expected) + QStringLiteral(" Mehrfachahnen"));
    form->findChild<QAction*>(QStringLiteral("ListeMehrfachahnen2"))->trigger();
    EXPECT_EQ(form->Grid->GridLabel->text(), QStringLiteral(" Mehrfach-Spitzen-Ahnen-Liste"));
    EXPECT_EQ(shownFile(), QStringLiteral("_Mehrfachahnen.db"));
    EXPECT_LE(form->Grid->externalTable()->recordCount(), expected);
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();

    // The generations question cancelled: the grid keeps what it showed.
    user.cancelInput();
    form->findChild<QAction*>(QStringLiteral("ListederMehrfachahnendesProbanden1"))->trigger();
    EXPECT_EQ(form->Grid->GridLabel->text(), QStringLiteral(" Mehrfach-Spitzen-Ahnen-Liste"));
    expectWindowAsBefore(proband);
}

// The same item with the place descriptions and "+betr. Personen" chosen: the list ends with
// the described places of the listed persons, each with the persons of the list linked to it,
// and leaves no table of those persons behind.
namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;

using PlaceDescriptionsMenuTest = ReportMenuTest;

// Karl's parents are linked to the farm only by their marriage (Hans) and by a life phase
// (Anna); Fritz was born there but is no ancestor of Karl.
TEST_F(PlaceDescriptionsMenuTest, TheAncestorListNamesItsPersonsAtEachDescribedPlace) {
    createDatabase();
    testsupport::appendRows(state().LookupDir, t::Orte, {{{f::Ort, "Müllerhof"}, {f::Memo, "Einzelhof am Bach"}}});
    addPersons({{1, 2, 3, "m", "Sohn", "Karl", "1880.04.01"},
                {2, 0, 0, "m", "Vater", "Hans", "1850.01.01"},
                {3, 0, 0, "w", "Mutter", "Anna", "1852.01.01"},
                {4, 0, 0, "m", "Fremd", "Fritz", "1860.01.01"}});
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 1, {{f::GebOrt, "Müllerhof"}}));
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 4, {{f::GebOrt, "Müllerhof"}}));
    testsupport::appendRows(state().DatabaseDir, t::Ehen,
                            {{{f::EN, 1}, {f::PNM, 2}, {f::ENrM, 1}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, "X"},
                              {f::Ort, "Müllerhof"}}});
    testsupport::appendRows(state().DatabaseDir, t::LebPhasen,
                            {{{f::PN, 3}, {f::Folge, 1}, {f::Lebensph, "Magd"}, {f::Ort, "Müllerhof"}, {f::Vorzug, "X"}}});
    openDatabase();
    settingslink::setOptionChecked(reports::options::mOBeschr, true);
    settingslink::setOptionChecked(reports::options::mZugehPers, true);
    show(1);

    QAction* item = form->findChild<QAction*>(QStringLiteral("NormalForm1"));
    ASSERT_NE(item, nullptr);
    const QString path = folder(QStringLiteral("out")) + QStringLiteral("Karl_AL.rtf");
    user.answerFile(path);
    item->trigger();
    ASSERT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString rtf = DecodeCp1252(written.readAll());
    const qsizetype at = rtf.indexOf(QStringLiteral("{\\b Mit dem Ort} Müllerhof {\\b verbundene Personen:}"));
    ASSERT_GE(at, 0) << rtf.toStdString();
    const QString persons = rtf.mid(at);
    for (const char* name : {"Karl", "Hans", "Anna"})
        EXPECT_TRUE(persons.contains(QLatin1String(name))) << name << "\n" << persons.toStdString();
    EXPECT_FALSE(persons.contains(QStringLiteral("Fritz"))) << persons.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QStringLiteral("_Pers_Orte.db"))));
    EXPECT_EQ(state().CurrentPN, 1);
}

}  // namespace
