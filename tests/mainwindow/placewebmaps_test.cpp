// The web maps of persons' places, started from the places window's menu "Anzeigen in
// GoogleMaps" in the running program: the moves of the shown person and the places of its
// ancestors and descendants, the moves of ancestors and descendants, and the places and
// moves of the persons of a chosen table.

#include "commonwin/externalfiles.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "places/orteconstants.h"
#include "places/tfgeo.h"
#include "places/tfort.h"
#include "settings/tfeinst.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "support/familydbfixture.h"
#include "support/windowdoors.h"

#include "mainwindow/placeweblink.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;
namespace o = fields::orte;

class PlaceWebMapsTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "w", "Müller", "Anna", "1850.03.01"}, {2, 0, 1, "m", "Müller", "Karl", "1875.01.01"},
                    {3, 2, 0, "m", "Müller", "Otto", "1990.01.01"}});
        openDatabase();
        previous = externalfiles::setLauncher([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        setPerson(1, {{f::GebOrt, "Adorf"}, {f::SterDat, "1910.05.02"}, {f::SterOrt, "Bdorf"}});
        setPerson(2, {{f::GebOrt, "Bdorf"}});
        places = programWindows().FOrt;
        ASSERT_TRUE(places);
        places->setDatabase(&form->database());
        if (!places->OrtTab->isActive())
            places->OrtTab->open();
        for (const auto& [ort, lon, lat] : {std::tuple{"Adorf", "11:00:00", "49:00:00"}, std::tuple{"Bdorf", "12:00:00", "50:00:00"}}) {
            if (!places->OrtTab->locate(o::Ort, {QString::fromLatin1(ort)})) {
                places->OrtTab->append();
                places->OrtTab->setValue(o::Ort, QString::fromLatin1(ort));
            } else {
                places->OrtTab->edit();
            }
            places->OrtTab->setValue(o::gLaenge, QString::fromLatin1(lon));
            places->OrtTab->setValue(o::gBreite, QString::fromLatin1(lat));
            places->OrtTab->post();
        }
    }
    void TearDown() override {
        externalfiles::setLauncher(previous);
        FamilyDbTest::TearDown();
    }
    void setPerson(int pn, const QList<std::pair<QString, const char*>>& values) {
        ASSERT_TRUE(form->database().GoToPN(pn));
        db::Table* a = form->database().ATab;
        a->edit();
        for (const auto& [field, value] : values)
            a->setValue(field, QString::fromUtf8(value));
        a->post();
    }
    QString script() const {
        QFile file(QFileInfo(opened.last()).absolutePath() + QStringLiteral("/vln_gorte.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TFOrt* places = nullptr;
    QStringList opened;
    externalfiles::Launcher previous;
};

// The map's title and legend lines are HTML: a person is named with the call name in
// italics and the life dates, the data escaped.
TEST(PlaceWebMapNames, CallNameInItalicsLifeDatesAndEscapedData) {
    struct Case {
        const char* vname;
        const char* fname;
        const char* dates;
        const char* html;
    } cases[] = {
        {"Karl° Friedrich", "Müller", " (1810-1870)", "<i>Karl</i> Friedrich Müller (1810-1870)"},
        {"Georgine (Georg°)", "Weiß", " (1850)", "Georgine (<i>Georg</i>) Weiß (1850)"},
        {"Anna", "<b>Bauer</b> & Co", "", "Anna &lt;b&gt;Bauer&lt;/b&gt; &amp; Co"},
        {"", "Müller", "", "Müller"},
        {"° Hans", "Ohne", "", "Hans Ohne"},  // a sign with no name before it marks none
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeweblink::MapPersonName(QString::fromUtf8(c.vname), QString::fromUtf8(c.fname), QString::fromUtf8(c.dates)),
                  QString::fromUtf8(c.html))
            << c.vname;
}

// A map page no program could show is reported, not dropped silently: on the status line
// with its path, without a box to click away.
TEST_F(PlaceWebMapsTest, AMapNoBrowserCouldShowIsReported) {
    externalfiles::setLauncher([this](const QUrl& url) {
        opened << url.toLocalFile();
        return false;
    });
    form->DisplayEltern(1);
    QAction* moves = testsupport::findMenuItem(*places, QStringLiteral("Anzeigen in GoogleMaps/Ortswechsel/der aktuellen Person"));
    ASSERT_NE(moves, nullptr);
    moves->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    EXPECT_TRUE(form->statusPanel(2).contains(QStringLiteral("vln_g3map.htm")))
        << "the user learns that the map did not open: " << form->statusPanel(2).toStdString();
    EXPECT_TRUE(form->statusPanel(2).contains(QStringLiteral("kann nicht automatisch angezeigt werden")));
}

TEST_F(PlaceWebMapsTest, TheMovesOfTheShownPersonAndThePlacesOfItsAncestors) {
    form->DisplayEltern(1);
    QAction* moves = testsupport::findMenuItem(*places, QStringLiteral("Anzeigen in GoogleMaps/Ortswechsel/der aktuellen Person"));
    ASSERT_NE(moves, nullptr);
    ASSERT_TRUE(moves->isEnabled());
    moves->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.last().endsWith("/AF_Daten/vln_g3map.htm")) << opened.last().toStdString();
    EXPECT_TRUE(script().contains(QStringLiteral(
        "\tligne[0] = new Linie(0, 0, 49.000000, 11.000000, 50.000000, 12.000000, \"#FF0000\", \"02.05.1910\"); ")));
    EXPECT_EQ(form->database().ATab->value(f::PN).toInt(), 1);

    // Karl's ancestors: himself and his mother; 25 generations are cut to 20.
    form->DisplayEltern(2);
    user.answerText(QStringLiteral("25"));
    QAction* ancestors = testsupport::findMenuItem(*places, QStringLiteral("Anzeigen in GoogleMaps/Orte/Vorfahren-Orte"));
    ASSERT_NE(ancestors, nullptr);
    ancestors->trigger();
    EXPECT_EQ(user.messages(1), QStringList{"Wert wurde auf 20 begrenzt"});
    ASSERT_EQ(opened.size(), 2);
    const QString s = script();
    // The title names the person with the life dates.
    EXPECT_TRUE(s.contains(QStringLiteral("titelei = 'Vorfahren-Orte für Karl Müller (1875), 20 Gen.';"))) << s.toStdString();
    EXPECT_EQ(s.count(QStringLiteral("\torte[")), 2);
    EXPECT_TRUE(s.contains(QStringLiteral("\"Bdorf\", \"\", \"\", \"\", \"\", \"\", \"\", 2);"))) << s.toStdString();

    // The main window's items of the same captions do the same.
    QAction* all = form->menuItem(QStringLiteral("AlleOrte1"));
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(all->isEnabled());
    all->trigger();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(script().contains(QStringLiteral("var titelei = 'Orte aus Tabellenverwaltung';")));
    EXPECT_EQ(script().count(QStringLiteral("\torte[")), 2);
    form->DisplayEltern(1);
    form->menuItem(QStringLiteral("MigrationsPfadeanzeigen1"))->trigger();
    ASSERT_EQ(opened.size(), 4);
    EXPECT_TRUE(script().contains(QStringLiteral("\tligne[0] = new Linie(")));
    opened.removeLast();
    opened.removeLast();

    // "Fenster" > "Geodät. Koordinaten" shows the coordinate window.
    form->menuItem(QStringLiteral("GeodtKoordinaten1"))->trigger();
    auto* geo = form->findChild<TFGeo*>();
    ASSERT_NE(geo, nullptr);
    EXPECT_TRUE(geo->isVisible());
    geo->Edit5->setText(QStringLiteral("JN59mk"));
    geo->Button3->click();
    EXPECT_EQ(geo->Edit1->text(), "11:00:00");
    geo->close();

    // A person who never moved gets the message and no map.
    setPerson(2, {{f::SterOrt, "Bdorf"}});
    form->DisplayEltern(2);
    moves->trigger();
    EXPECT_EQ(user.messages(1).last(), "Person hat sich nicht bewegt\r\noder\r\nes fehlen Ortskoordinaten.");
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(PlaceWebMapsTest, TheDescendantsPlacesAndTheMovesOfAncestorsAndDescendants) {
    // Anna's grandson Otto, born 1990, is held back by the privacy filter.
    setPerson(3, {{f::GebOrt, "Cdorf"}});
    places->OrtTab->append();
    places->OrtTab->setValue(o::Ort, QStringLiteral("Cdorf"));
    places->OrtTab->setValue(o::gLaenge, QStringLiteral("13:00:00"));
    places->OrtTab->setValue(o::gBreite, QStringLiteral("51:00:00"));
    places->OrtTab->post();
    SettingsDialog()->setChecked(QStringLiteral("oLeb"), true);
    SettingsDialog()->setChecked(QStringLiteral("mPunt"), true);
    SettingsDialog()->setText(QStringLiteral("Edit1"), QStringLiteral("1950"));

    // From the places window: 3 generations, every descendant.
    form->DisplayEltern(1);
    user.answerText(QStringLiteral("3"));
    user.answerText(QStringLiteral("0"));
    QAction* descendants =
        testsupport::findMenuItem(*places, QStringLiteral("Anzeigen in GoogleMaps/Orte/Nachfahren-Orte"));
    ASSERT_NE(descendants, nullptr);
    ASSERT_TRUE(descendants->isEnabled());
    descendants->trigger();
    ASSERT_EQ(opened.size(), 1);
    QString s = script();
    EXPECT_TRUE(s.contains(QStringLiteral("titelei = 'Nachfahren-Orte für Anna Müller (1850-1910), 3 Gen.';"))) << s.toStdString();
    // Adorf (Anna's birth), Bdorf (Anna's death, Karl's birth); Otto's Cdorf is not there.
    EXPECT_EQ(s.count(QStringLiteral("\torte[")), 2) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Cdorf")));
    EXPECT_EQ(form->database().ATab->value(f::PN).toInt(), 1);

    // From the main window: a kind outside 0 to 3 becomes 0 with a note.
    user.answerText(QStringLiteral("2"));
    user.answerText(QStringLiteral("9"));
    form->menuItem(QStringLiteral("NachfahrenOrte1"))->trigger();
    EXPECT_EQ(user.messages(1).last(), "Ungültiger Wert  9  wurde auf  0  gesetzt");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(script().contains(QStringLiteral("titelei = 'Nachfahren-Orte für Anna Müller (1850-1910), 2 Gen.';")));

    // The moves of the descendants: 12 generations are cut to 8; Anna and Karl moved.
    user.answerText(QStringLiteral("12"));
    user.answerText(QStringLiteral("0"));
    QAction* movesDown =
        testsupport::findMenuItem(*places, QStringLiteral("Anzeigen in GoogleMaps/Ortswechsel/der Nachfahren"));
    ASSERT_NE(movesDown, nullptr);
    ASSERT_TRUE(movesDown->isEnabled());
    movesDown->trigger();
    EXPECT_EQ(user.messages(1).last(), "Wert wurde auf 8 begrenzt");
    ASSERT_EQ(opened.size(), 3);
    s = script();
    EXPECT_TRUE(s.contains(QStringLiteral("titelei = 'Ortswechsel der Nachfahren von Anna Müller (1850-1910), 8 Gen.';")))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("\tpersonne[0] = new person(1, \"Anna Müller (1850-1910)\", \"#FF0000\", \"\"); ")))
        << s.toStdString();
    EXPECT_EQ(s.count(QStringLiteral("\tpersonne[")), 1);
    EXPECT_FALSE(s.contains(QStringLiteral("Otto")));

    // Karl's descendants: Karl never moved and Otto is held back; the map opens with Karl's
    // place and no path.
    form->DisplayEltern(2);
    user.answerText(QStringLiteral("3"));
    user.answerText(QStringLiteral("0"));
    movesDown->trigger();
    ASSERT_EQ(opened.size(), 4);
    s = script();
    EXPECT_EQ(s.count(QStringLiteral("\tpersonne[")), 0);
    EXPECT_EQ(s.count(QStringLiteral("\torte[")), 1) << s.toStdString();
    opened.removeLast();

    // The moves of Karl's ancestors from the main window: Karl and his mother moved.
    setPerson(2, {{f::SterDat, "1950.01.01"}, {f::SterOrt, "Adorf"}});
    form->DisplayEltern(2);
    user.answerText(QStringLiteral("2"));
    form->menuItem(QStringLiteral("MigrationsPfadeanzeigen2"))->trigger();
    ASSERT_EQ(opened.size(), 4);
    s = script();
    EXPECT_TRUE(s.contains(QStringLiteral("titelei = 'Ortswechsel der Vorfahren von Karl Müller (1875-1950), 2 Gen.';")))
        << s.toStdString();
    EXPECT_EQ(s.count(QStringLiteral("\tpersonne[")), 2);
    EXPECT_EQ(form->database().ATab->value(f::PN).toInt(), 2);

    // Cancelled: nothing opens.
    user.cancelInput();
    form->menuItem(QStringLiteral("MigrationsPfadeanzeigen3"))->trigger();
    EXPECT_EQ(opened.size(), 4);
}

// "aus Abfrage-Tabelle": the persons of a table the user chooses. Their places in the stored
// order; their moves in the order of the table's field Sort.
TEST_F(PlaceWebMapsTest, ThePlacesAndMovesOfTheQueryTablesPersons) {
    setPerson(2, {{f::SterDat, "1950.01.01"}, {f::SterOrt, "Adorf"}});
    const QString path = form->database().state().DatabaseDir + QStringLiteral("Auswahl.db");
    {
        db::Table t;
        t.setDatabaseName(QFileInfo(path).path());
        t.setTableName(QFileInfo(path).fileName());
        t.definitionForCreate().add(QStringLiteral("PN"), db::FieldType::Integer).add(QStringLiteral("Sort"), db::FieldType::Alpha, 10);
        t.createTable();
        t.open();
        for (const auto& [pn, sort] : {std::pair{1, "2"}, std::pair{2, "1"}}) {
            t.append();
            t.setValue(QStringLiteral("PN"), pn);
            t.setValue(QStringLiteral("Sort"), QString::fromLatin1(sort));
            t.post();
        }
    }
    Program().LastPersonTable.clear();
    form->DisplayEltern(1);
    user.answerFile(path);
    QAction* placesItem = testsupport::findMenuItem(*places, QStringLiteral("Anzeigen in GoogleMaps/Orte/aus Abfrage-Tabelle"));
    ASSERT_NE(placesItem, nullptr);
    ASSERT_TRUE(placesItem->isEnabled());
    placesItem->trigger();
    ASSERT_EQ(opened.size(), 1) << user.messages().join(u'|').toStdString();
    QString s = script();
    EXPECT_TRUE(s.contains(QStringLiteral("titelei = 'Orte aus Auswahl.db';"))) << s.toStdString();
    // Adorf: Anna's birth and Karl's death; Bdorf: Anna's death and Karl's birth.
    EXPECT_EQ(s.count(QStringLiteral("\torte[")), 2) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("\"Adorf\", \"\", \"\", \"\", \"\", \"\", \"\", 2);"))) << s.toStdString();
    EXPECT_EQ(form->database().ATab->value(f::PN).toInt(), 1);

    // The main window's item; the dialog proposes the table chosen last.
    user.answerFile(path);
    QAction* moves = form->menuItem(QStringLiteral("MigrationsPfadeanzeigen4"));
    ASSERT_NE(moves, nullptr);
    moves->trigger();
    const QList<testsupport::InteractionCall> choices = user.callsOf(testsupport::CallKind::OpenFile);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.last().fileChoice.proposedName, QStringLiteral("Auswahl.db"));
    EXPECT_EQ(choices.last().fileChoice.title, QStringLiteral("Tabelle auswählen"));
    ASSERT_EQ(opened.size(), 2);
    s = script();
    EXPECT_TRUE(s.contains(QStringLiteral("titelei = 'Ortswechsel für Auswahl.db';"))) << s.toStdString();
    // Karl comes first by Sort: row 1 in red, Anna row 2 in green.
    EXPECT_TRUE(s.contains(QStringLiteral("\tpersonne[0] = new person(1, \"Karl Müller (1875-1950)\", \"#FF0000\", \"\"); ")))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("\tpersonne[1] = new person(2, \"Anna Müller (1850-1910)\", \"#00FF00\", \"\"); ")))
        << s.toStdString();

    // A table without persons is named and opens nothing; a cancelled choice does nothing.
    const QString other = form->database().state().DatabaseDir + QStringLiteral("Leer.db");
    {
        db::Table t;
        t.setDatabaseName(QFileInfo(other).path());
        t.setTableName(QFileInfo(other).fileName());
        t.definitionForCreate().add(QStringLiteral("Name"), db::FieldType::Alpha, 20);
        t.createTable();
    }
    user.answerFile(other);
    placesItem->trigger();
    EXPECT_EQ(user.messages(2).last(), "Die Tabelle Leer.db enthält keine Personen (Feld PN).");
    user.answerFile(QString());
    moves->trigger();
    EXPECT_EQ(opened.size(), 2);
}

}  // namespace
