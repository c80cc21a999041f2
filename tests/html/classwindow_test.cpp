// The class indexes and group pages started from the window "HTML-Seiten erstellen" as the
// main window's menu opens it: its class check boxes make the class pages, the groups come
// from the group window through the window's hook, and groups the validation refuses stop
// the start before anything is written.

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "html/tfhtml.h"
#include "mainwindow/htmlexportmenu.h"
#include "reports/lists/listwork.h"
#include "search/tfabfr.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"
#include "support/headlessdb.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

namespace cw = familydb::fields;

// The fixture prepares everything the window reads before a test opens it: three persons, the
// surname table, two result tables on disk and state().DestFileN pointing at "@Abfrage.db". The
// test then reaches the window through TFHTML::openWindow(), and TearDown destroys it again, so no
// window is left for a later test.
class ClassWindowTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Berg", "Hans", "18500101"},
                    {2, 0, 0, "f", "Müller", "Anna", "18550101"},
                    {3, 1, 2, "m", "Berg", "Karl", "18800101"}});
        // The family names the surname class knows.
        {
            db::Table names;
            names.setDatabaseName(state().LookupDir);
            names.setTableName(familydb::tables::FNamen);
            // The table is created only if the lookup folder does not hold it yet; the rows
            // appended below need it to exist in either case.
            if (!names.exists()) {
                names.setDefinitionForCreate(familydb::fNamenDef());
                names.createTable();
            }
        }
        testsupport::appendRows(state().LookupDir, familydb::tables::FNamen,
                                {{{cw::Vorlage, QStringLiteral("Berg")}, {cw::Vorzug, QStringLiteral("Berg")}},
                                 {{cw::Vorlage, QStringLiteral("Müller")}, {cw::Vorzug, QStringLiteral("Müller")}}});
        openDatabase();
        SettingsDialog()->setText(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        SettingsDialog()->setText(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        mainPath = home_->path() + QStringLiteral("web/");
        QDir().mkpath(mainPath);
        // "@Abfrage.db" lists all three persons and serves as the site's table, while "Kinder.db"
        // lists only Karl (3). A group page made from the wrong table would therefore show a link
        // to person 1, which the test rules out at its end.
        for (const QString& name : {QStringLiteral("@Abfrage.db"), QStringLiteral("Kinder.db")}) {
            reports::ListWorkTables work(form->database());
            work.createResultTable(state().DatabaseDir + name);
            db::Table* k = work.listTable();
            for (int pn : name == QLatin1String("Kinder.db") ? QList<int>{3} : QList<int>{1, 2, 3}) {
                k->append();
                k->setValue(cw::PN, pn);
                k->setValue(cw::Sort, QStringLiteral("x !%1 !").arg(pn));
                k->post();
            }
            work.closeListTable();
        }
        state().DestFileN = state().DatabaseDir + QStringLiteral("@Abfrage.db");
    }
    // The window goes before the database is torn down. Sending the posted DeferredDelete events
    // also finishes objects that were only marked with deleteLater(), which would otherwise wait
    // for an event loop that the test does not run.
    void TearDown() override {
        delete TFHTML::openWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state().DestFileN.clear();
        FamilyDbTest::TearDown();
    }
    // Ticks a box found by its object name. A failing ASSERT leaves only this helper and not the
    // calling test, so the box name is streamed into the message. The window must be open before
    // the call.
    void check(const char* name) {
        QCheckBox* box = TFHTML::openWindow()->findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        box->setChecked(true);
    }

    QString mainPath;
};

}  // namespace

TEST_F(ClassWindowTest, TheWindowsClassBoxesAndGroupsMakeTheirPagesAndRefusedGroupsStopTheStart) {
    OpenHtmlExportClick(*form, 0, 0);
    ASSERT_NE(TFHTML::openWindow(), nullptr);
    ASSERT_TRUE(static_cast<bool>(TFHTML::openWindow()->hooks.groups));  // the group window answers the groups
    QString opened;
    // The hook records the path instead of opening the page. An empty string thus means that no
    // start got as far as its end. It refers to a local variable and may run only while the test
    // body does.
    TFHTML::openWindow()->hooks.openFile = [&opened](const QString& p) { opened = p; };
    TFHTML::openWindow()->PathEdit->setText(mainPath);
    check("abfFName");
    check("abfGeb");
    check("mGrupp");
    // Groups the validation refuses: no page is begun.
    TFHTML::openWindow()->hooks.groups = [] { return std::optional<QList<lists::familybook::BookGroup>>(); };
    // The empty optional stands for a refusal, which is different from an optional holding an
    // empty list. Both checks after the click look for effects: nothing opened and no start page
    // on disk.
    TFHTML::openWindow()->HtmBtnClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(mainPath + QStringLiteral("Abfrage/welcome.htm")));
    // A usable group.
    TFHTML::openWindow()->hooks.groups = [] {
        return std::optional<QList<lists::familybook::BookGroup>>(
            QList<lists::familybook::BookGroup>{{QStringLiteral("Kinder & Enkel"), QStringLiteral("k.lst"), false, false,
                                                 {QStringLiteral("Kinder.db")}}});
    };
    // The second click uses the same window with the path and boxes set above, so the groups hook
    // is the only thing that changed between the refused and the successful start.
    TFHTML::openWindow()->HtmBtnClick();
    EXPECT_EQ(opened, mainPath + QStringLiteral("Abfrage/welcome.htm")) << qPrintable(user.messages().join(u'|'));
    const QString html = mainPath + QStringLiteral("Abfrage/html/");
    for (const char* page : {"merkmaleindex.htm", "kninx00frames.htm", "kninx00unten.htm", "k000000.htm",
                             "gninx00unten.htm", "j000000.htm"})
        EXPECT_TRUE(QFile::exists(html + QString::fromLatin1(page))) << page;
    QFile group(html + QStringLiteral("j000000.htm"));
    ASSERT_TRUE(group.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(group.readAll());
    // The group's name arrives as HTML text: each space becomes &nbsp; and the ampersand &amp;.
    EXPECT_TRUE(text.contains(QStringLiteral("Kinder&nbsp;&amp;&nbsp;Enkel"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("#P3\""))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("#P1\"")));
}
