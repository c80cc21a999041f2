// The web look-ups of the places window used as a user uses them: the items of the grid's
// context menu and the "=>GOV" button send their requests to a local server that answers
// with recorded answers; the place search window shows the result lines, and "Einfügen"
// writes the chosen value into the place after the question. Also the GOV check run, typed
// coordinates, the map-service button and the encyclopedia button.

#include "placesfixture.h"
#include "recordedserver.h"
#include "support/headlessdb.h"
#include "support/scriptedinteraction.h"
#include "support/testpaths.h"
#include "support/windowdoors.h"

#include "commonwin/externalfiles.h"
#include "familydb/programcontext.h"
#include "lookup/windowservices.h"
#include "places/orteconstants.h"
#include "places/placewebhooks.h"
#include "places/tffort.h"
#include "places/tfgeo.h"
#include "places/tfort.h"
#include "places/tfwebbr.h"
#include "platform/db/table.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace f = fields::orte;

// Waits by running the event loop, in which the window's signals and timers are handled; a plain
// sleep would hold them up. The condition is tested first, so one that already holds returns at
// once, and again at the end, so one met in the last slice still counts. The limit is in
// milliseconds.
bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QByteArray recorded(const char* name) {
    QFile file(testsupport::testDataDir() + QStringLiteral("/places/web/") + QLatin1String(name));
    // A function that returns a value cannot use ASSERT. A missing file is reported here, and the
    // test goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class PlacesWebTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        // The base set-up comes first and its tear-down last, because the database, the folder and
        // the window below are built on it.
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
        ASSERT_TRUE(server.isListening());
        // Fürth and Zirndorf are given coordinates and an id below; the other three stay without
        // them. The tests need both kinds, for hidden buttons, for places the check run skips and
        // for empty fields to fill.
        auto orte = placestest::makeOrte(state().LookupDir, {{"Altdorf", "", "", "90518", "D", "BY"},
                                                             {"Fürth", "", "", "", "", ""},
                                                             {"Groß Döbbern", "", "", "", "D", "BB"},
                                                             {"Nürnberg", "", "", "", "D", "BY"},
                                                             {"Zirndorf", "", "", "90513", "D", "BY"}});
        setValues(*orte, "Fürth", {{f::gLaenge, "10:59:20"}, {f::gBreite, "49:28:40"}, {f::FokoId, "FURRTHJN59LL"}});
        setValues(*orte, "Zirndorf", {{f::gLaenge, "10:57:15"}, {f::gBreite, "49:26:30"}, {f::FokoId, "ZIRDORJN59KK"}});
        // The window opens the table of this folder itself further down, so the fixture's own
        // access ends here.
        orte->close();
        // Several of these values show up again in expected addresses: the user name in each
        // GeoNames request, and GMctr as "z=12" in the map address.
        options.set("MapBox", 5);
        options.set("geonUserID", "vorlind_test");
        options.set("mInternet", true);
        options.set("GMctr", 12);
        options.set("jKoord", true);
        auto& services = lookup::windowServices();
        // The services are chosen by row number. Row 6 leads to the item pages and row 16 to the
        // GeoNames paths, both on the local server. Row 11 is an address that is merely recorded
        // in opened, and rows not listed give an empty string.
        services.internetAddress = [this](int row) {
            switch (row) {
            case 6: return server.base() + QStringLiteral("item/show/");
            case 12: return server.base() + QStringLiteral("maps/");
            case 11: return QStringLiteral("http://maps.google.example/maps");
            case 16: return server.base();
            default: return QString();
            }
        };
        services.openInternetUrl = [this](const QString& url) {
            opened << url;
            return true;
        };
        // Kept so that TearDown can put it back. The replacement starts no program; it notes the
        // address and reports success.
        previousLauncher = externalfiles::setLauncher([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        places::placeWebHooks().chooseMapService = [this](int service) { options.set("MapBox", service); };
        places::placeWebHooks().askGeoNamesUser = [this] { askedForUser = true; };
        places::placeWebHooks().setGeonameId = [this](const QString& id) { geonameId = id; };
        // The window is created after the services, launcher and hooks are replaced, so that
        // nothing it does while opening goes past them.
        window = std::make_unique<TFOrt>();
        window->setDatabase(database.get());
        // The folder has to be set before open(), which looks for the table there.
        window->OrtTab->setDatabaseName(state().LookupDir);
        window->OrtTab->open();
        window->show();
        search = window->PlaceSearchWindow();
        // Counts evaluated pages. A test notes the count, starts a query and waits until the
        // number has grown.
        QObject::connect(search, &TFWebBr::pageEvaluated, [this] { ++pages; });
    }
    void TearDown() override {
        // The window goes first, because while it exists it can still call the functions below,
        // and they capture this fixture. Services, hooks and launcher are shared by the whole
        // process and would otherwise point to a destroyed object in the next test.
        window.reset();
        lookup::windowServices().internetAddress = {};
        lookup::windowServices().openInternetUrl = {};
        places::placeWebHooks() = places::PlaceWebHooks();
        externalfiles::setLauncher(previousLauncher);
        HeadlessDbTest::TearDown();
    }

    void setValues(db::Table& t, const char* ort, const QList<std::pair<QLatin1String, const char*>>& values) {
        // An ASSERT in a helper leaves the helper, not the test that called it; the same holds for
        // goTo. If the place is missing, nothing is edited and the test runs on with a recorded
        // failure.
        ASSERT_TRUE(t.locate(f::Ort, {QString::fromUtf8(ort)}));
        t.edit();
        for (const auto& [field, value] : values)
            t.setValue(field, QString::fromUtf8(value));
        t.post();
    }
    void goTo(const char* ort) { ASSERT_TRUE(window->OrtTab->locate(f::Ort, {QString::fromUtf8(ort)})); }
    // Reads the current record of the window's own table, so goTo has to come first.
    QString field(const QString& name) const { return window->OrtTab->value(name).toString(); }
    // Items are found by object name, not by caption. Only the actions directly in the menu are
    // searched, not those of submenus; an unknown name gives nullptr.
    QAction* popupItem(const char* name) {
        for (QAction* a : window->PopupMenu1->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    // Triggers an item as the user does and waits for the page.
    bool ask(const char* item) {
        QAction* a = popupItem(item);
        EXPECT_NE(a, nullptr) << item;
        if (!a)
            return false;
        // Brings the enabled state of the items up to date with the current place. Triggering a
        // disabled action does nothing, and the wait below would then run to its limit.
        window->UpdatePlaceControls();
        EXPECT_TRUE(a->isEnabled()) << item;
        // Noted before the trigger, so that an answer evaluated during the trigger itself is
        // counted too.
        const int before = pages;
        a->trigger();
        return waitFor([&] { return pages > before; });
    }
    QStringList memo() const { return search->Memo2->toPlainText().split(u'\n'); }
    void putCaretOnLine(int line) {
        QTextCursor c(search->Memo2->document()->findBlockByNumber(line));
        search->Memo2->setTextCursor(c);
    }

    placestest::RecordedServer server;
    std::unique_ptr<TFOrt> window;
    TFWebBr* search = nullptr;
    int pages = 0;
    // Addresses from the internet service and from the launcher, in the order of the calls; both
    // write into the same list.
    QStringList opened;
    bool askedForUser = false;
    QString geonameId;
    externalfiles::Launcher previousLauncher;
};

// One look-up: the place, the item, the recorded answer, what is asked, what is shown, which
// line is chosen and what "Einfügen" then writes into the place.
struct LookUpCase {
    const char* place;
    const char* item;
    const char* path;
    QByteArray body;
    QByteArray type;
    // The whole request line expected at the server, path and encoded query, while path above
    // names just the place where the answer is laid ready.
    const char* request;
    QStringList lines;  // the result lines after the heading
    int chosen;         // the line "Einfügen" takes (0: none)
    QList<std::pair<QString, QString>> written;
};

TEST_F(PlacesWebTest, RecordedAnswersGiveTheResultLinesAndTheValuesToInsert) {
    const LookUpCase cases[] = {
        {"Nürnberg", "KoordOrtsnamen1", "/search", recorded("search_two.xml"), "text/xml; charset=UTF-8",
         "/search?q=N%C3%BCrnberg&country=DE&lang=de&username=vorlind_test",
         {QStringLiteral("1. Nürnberg, lat=49.45421=49:27:15, lng=11.07752=11:04:39, geonameId=2861650, DE, Deutschland, "
                         "=Verwaltungssitz"),
          QStringLiteral("2. Nürnberg-Thon, lat=49.48333=49:29:00, lng=11.06667=11:04:00, geonameId=2821001, DE, "
                         "Deutschland, =Ortsteil")},
         2,
         {{f::gBreite, "49:29:00"}, {f::gLaenge, "11:04:00"}}},
        // ISO-8859-1 bytes with an "&": the name keeps its umlauts and its "&".
        {"Groß Döbbern", "PLZzugegebenemOrtsnamen1", "/postalCodeSearch", recorded("postalcodes_latin1.xml"), "text/xml",
         "/postalCodeSearch?placename=Gro%C3%9F%20D%C3%B6bbern&country=DE&lang=de&username=vorlind_test",
         {QStringLiteral("1. 03159 Groß & Klein Döbbern, DE, lat=51.6=51:36:00, lng=14.5=14:30:00, Brandenburg")},
         1,
         {{f::PLZ, "03159"}}},
        {"Fürth", "NatTerrzugegebenenKoordinaten1", "/countrySubdivision", recorded("subdivision.xml"), "text/xml",
         "/countrySubdivision?lat=49.477778&lng=10.988889&lang=de&username=vorlind_test",
         {QStringLiteral("1. DE, Germany, Bayern, BY, Abstand=0.0")},
         1,
         {{f::Nat, "D"}, {f::Terr, "BY"}}},
        // The hierarchy is one line, without the root; nothing to insert.
        {"Fürth", "OrtszugehrigkeitbeigeonameId1", "/extendedFindNearby", recorded("hierarchy.xml"), "text/xml",
         "/extendedFindNearby?lat=49.477778&lng=10.988889&lang=de&username=vorlind_test",
         {QStringLiteral("Europe -> Germany -> Bavaria")},
         0,
         {}},
    };
    for (const LookUpCase& c : cases) {
        SCOPED_TRACE(c.item);
        server.answer(QString::fromLatin1(c.path), {c.body, c.type, 200, 0});
        goTo(c.place);
        ASSERT_TRUE(ask(c.item));
        EXPECT_EQ(server.requests.last(), QString::fromUtf8(c.request));
        const QStringList lines = memo();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Ergebnis für \""))) << lines.first().toStdString();
        // Compared from the second line on; of the heading only the beginning is checked.
        EXPECT_EQ(lines.mid(1), c.lines);
        EXPECT_EQ(search->EinfBtn->isEnabled(), c.chosen > 0);
        if (c.chosen == 0)
            continue;
        putCaretOnLine(c.chosen);
        // The answer is queued before the click, because the question appears while the click is
        // being handled. That no answer is left afterwards proves that the question was asked.
        user.answerYes();
        search->EinfBtn->click();
        EXPECT_EQ(user.pendingAnswers(), 0);
        for (const auto& [name, value] : c.written)
            EXPECT_EQ(field(name), value) << name.toStdString();
    }
    // The first result's id went to the settings.
    EXPECT_EQ(geonameId, "2861650");
}

TEST_F(PlacesWebTest, AnErrorAnEmptyAFailedAndASlowAnswerEndTheQueryCleanly) {
    // Long enough that a prompt answer arrives in time on a busy machine, short enough to wait
    // for in the slow case.
    search->query()->setTimeout(2500);
    // The four cases stand for an answer that cannot be evaluated, an empty one, a server error
    // and one that comes after the time limit. The first replaces the whole memo; the others begin
    // with a heading that holds the elapsed time, so just its start can be compared.
    struct FailCase {
        placestest::RecordedAnswer answer;
        QStringList memo;  // the lines after "Kein Ergebnis ..." (or the whole memo)
        bool wholeMemo;
    };
    const FailCase cases[] = {
        {{recorded("error.xml"), "text/xml", 200, 0}, {QStringLiteral("Kein Ergebnis, Antwort nicht auswertbar")}, true},
        {{QByteArray(), "text/xml", 200, 0}, {}, false},
        {{"Serverfehler", "text/plain", 500, 0}, {}, false},
        {{recorded("search_two.xml"), "text/xml", 200, 10000}, {QStringLiteral("Keine Antwort innerhalb von 2,5 Sekunden")}, false},
    };
    goTo("Nürnberg");
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.answer.status);
        server.answer(QStringLiteral("/search"), c.answer);
        // Waits for pageEvaluated in the failure cases too, so the window has to give that signal
        // even without a usable page. The query's limit of 2500 ms lies well below the 8000 ms of
        // waitFor, so the query ends the slow case, not the helper.
        ASSERT_TRUE(ask("KoordOrtsnamen1"));
        const QStringList lines = memo();
        if (c.wholeMemo) {
            EXPECT_EQ(lines, c.memo);
        } else {
            EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Kein Ergebnis (nach "))) << lines.first().toStdString();
            if (!c.memo.isEmpty()) {
                EXPECT_EQ(lines.mid(1), c.memo);
            }
        }
        // Nothing can be inserted from such an answer, and nothing was written.
        putCaretOnLine(0);
        // No answer is queued for this click. Nürnberg starts without coordinates, so any value
        // written by mistake would show in the next check.
        search->EinfBtn->click();
        EXPECT_TRUE(field(f::gBreite).isEmpty());
        EXPECT_FALSE(search->StopBtn->isEnabled());
    }
    // The window answers the next query as usual.
    server.answer(QStringLiteral("/search"), {recorded("search_two.xml"), "text/xml", 200, 0});
    ASSERT_TRUE(ask("KoordOrtsnamen1"));
    // The heading and the two results, with nothing left over from the slow answer before.
    EXPECT_EQ(memo().size(), 3);
}

TEST_F(PlacesWebTest, WithoutAUserNameTheSettingsAreShownAndNothingIsSent) {
    // The text "nicht definiert" counts as a missing user name, although the setting is not empty.
    options.set("geonUserID", "nicht definiert");
    goTo("Nürnberg");
    window->UpdatePlaceControls();
    // Triggered directly and not through ask(), because no page will come and ask() would wait out
    // its full time.
    popupItem("KoordOrtsnamen1")->trigger();
    EXPECT_TRUE(askedForUser);
    EXPECT_EQ(user.messages(1), QStringList{"Sie benötigen einen Benutzernamen für GeoNames"});
    EXPECT_TRUE(server.requests.isEmpty());
    // The place search of the button opens GeoNames' page in the browser, without a name.
    window->OrtsSucheBtn->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), server.base() + QStringLiteral("search.html?q=N%C3%BCrnberg&country=DE"));
    // The setting stood at 5, so the button has switched the service. This value also steers how
    // typed coordinates are read.
    EXPECT_EQ(options.number("MapBox"), 6);
}

TEST_F(PlacesWebTest, TheGovPageOfAPlaceIsReadInItsEncodingAndItsValuesInserted) {
    server.answer(QStringLiteral("/item/show/"), {recorded("gov_item.html"), "text/html", 200, 0});
    window->VLNBrowser->trigger();
    goTo("Fürth");
    window->UpdatePlaceControls();
    ASSERT_TRUE(window->GOVBtn->isVisible());
    // ask() works on menu items, so the same counting and waiting is written out for this button.
    const int before = pages;
    window->GOVBtn->click();
    ASSERT_TRUE(waitFor([&] { return pages > before; }));
    EXPECT_EQ(server.requests.last(), "/item/show/?id=FURRTHJN59LL");
    const QStringList lines = search->Memo2->toPlainText().split(QRegularExpression("\r\n|\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().startsWith("Ergebnis (nach ")) << lines.first().toStdString();
    EXPECT_EQ(lines.mid(1), (QStringList{"FURRTHJN59LL", "Fürth (Stadt) heißt Fürth", "ist (Objekt) Stadt", "PLZ 90762",
                                          "PLZ 9076", QStringLiteral("liegt bei 49.4778°N 10.9889°O"),
                                          "Kennung FURRTHJN59LL", "Kennung object_190432"}));
    // The page yields two postcode lines, 90762 and 9076; the first of them is the one kept for
    // inserting.
    EXPECT_EQ(search->govPlace().postcode, "90762");
    user.answerYes();
    search->EinfBtn->click();
    // Each value to be written is shown next to the one it replaces, and the empty postcode gives
    // "(ersetzt )". Coordinates appear in both forms: 10:59:20 is 10 + 59/60 + 20/3600, shown as
    // 10,9889 with a decimal comma.
    EXPECT_EQ(user.questions().last(),
              QStringLiteral("Sollen für den Ort  Fürth  die Werte\r\nFOKO-Id = FURRTHJN59LL  (ersetzt FURRTHJN59LL)\r\n"
                             "PLZ = 90762  (ersetzt )\r\nLänge = 10:59:20 = 10,9889  (ersetzt 10:59:20)\r\n"
                             "Breite = 49:28:40 = 49,4778  (ersetzt 49:28:40)\r\neingesetzt werden?"));
    EXPECT_EQ(field(f::PLZ), "90762");
}

TEST_F(PlacesWebTest, TheGovCheckRunListsPlacesWhoseIdDiffersAndEndsCleanlyOnAFailedPage) {
    server.answer(QStringLiteral("/item/show/"), {recorded("gov_item.html"), "text/html", 200, 0});
    // The run goes from the current record to the end, so the table is put on its first place
    // beforehand.
    window->OrtTab->first();
    window->Start1Click();
    // The click returns while the requests are still under way; the running flag tells when the
    // run is over.
    ASSERT_TRUE(waitFor([&] { return !window->govCheck.running; }));
    // Two requests for five places: those without an id are passed over. Both get the same page
    // with the id FURRTHJN59LL, so Fürth agrees, Zirndorf differs, and the summary names two
    // records and one error.
    EXPECT_EQ(server.requests, (QStringList{"/item/show/?id=FURRTHJN59LL", "/item/show/?id=ZIRDORJN59KK"}));
    ASSERT_EQ(user.messages(1).size(), 1);
    EXPECT_TRUE(user.messages(1).first().startsWith(
        "Überprüfung per GOV fertig.\r\nEs wurden 2 Datensätze überprüft,\r\n1 Fehler wurde(n) festgestellt."));
    ASSERT_EQ(opened.size(), 1);
    // The list of errors was opened as a file address, which is turned back into a path to read
    // it. In each entry the id from the page stands on the left and the one from the table on the
    // right.
    QFile errors(QUrl(opened.first()).toLocalFile());
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(errors.readAll()),
              QStringLiteral("Zirndorf\r\nFOKO-Id: FURRTHJN59LL | ZIRDORJN59KK\r\n-----------------\r\n"));

    // A page that fails ends the run with its summary; the window reads its settings again.
    server.answer(QStringLiteral("/item/show/"), {"kaputt", "text/plain", 500, 0});
    window->OrtTab->first();
    window->Start1Click();
    ASSERT_TRUE(waitFor([&] { return !window->govCheck.running; }));
    // The messages of both runs are collected, hence two. The failed page counts as one record
    // checked but not as an error, and the second place is no longer asked for.
    EXPECT_EQ(user.messages(1).size(), 2);
    EXPECT_TRUE(user.messages(1).last().contains("Es wurden 1 Datensätze überprüft,\r\n0 Fehler"));
}

TEST_F(PlacesWebTest, AGovCheckAfterTheLastIdEndsAtOnceWithoutAnErrorList) {
    goTo("Zirndorf");
    window->OrtTab->next();  // past the last place with an id
    window->Start1Click();
    // No waiting here: with no id left to check, the run is already over when the click returns.
    EXPECT_FALSE(window->govCheck.running);
    EXPECT_TRUE(server.requests.isEmpty());
    ASSERT_EQ(user.messages(1).size(), 1);
    EXPECT_TRUE(user.messages(1).first().startsWith(
        "Überprüfung per GOV fertig.\r\nEs wurden 0 Datensätze überprüft,\r\n0 Fehler wurde(n) festgestellt."));
    // The list of errors is opened only when there are entries in it, as the run with one error
    // shows.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PlacesWebTest, TypedCoordinatesAreReadAsTheChosenServiceWritesThem) {
    struct Typed {
        int service;
        const char* typed;
        const char* lon;
        const char* lat;
    };
    // Latitude is typed first and longitude second, but the named forms are read by their names.
    // 49.4539 becomes 49:27:14, since 0.4539 times 60 is 27.234 and 0.234 times 60 about 14. South
    // and west turn into a minus sign in front of the degrees.
    const Typed cases[] = {
        {5, "49.5/11.4", "11:24:00", "49:30:00"},
        {9, "49.5/11.4", "11:24:00", "49:30:00"},
        {5, "49.4539,11.0775&z=12", "11:04:39", "49:27:14"},
        {6, "N 49° 27' 14'' E 11° 4' 39''", "11:04:39", "49:27:14"},
        {7, "S 22:54:24 W 43:10:22", "-43:10:22", "-22:54:24"},
        {8, "http://wikimapia.example/#lat=49.4539&lon=11.0775&z=12", "11:04:39", "49:27:14"},
        {9, "https://atlas.example/?lon=4433123&lat=5479956&zoom=12", "11:04:39", "49:27:14"},
    };
    goTo("Altdorf");
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.typed);
        options.set("MapBox", c.service);
        window->UpdatePlaceControls();
        ASSERT_TRUE(window->EingabeKoord->isEnabled());
        // Two answers are queued, first the typed text and then the yes to the question whether to
        // insert it. Both must be used up, or the next case would receive a leftover.
        user.answerText(QString::fromUtf8(c.typed)).answerYes();
        window->EingabeKoord->trigger();
        EXPECT_EQ(user.pendingAnswers(), 0);
        EXPECT_EQ(field(f::gLaenge), c.lon);
        EXPECT_EQ(field(f::gBreite), c.lat);
    }
    // A text that cannot be read is reported and changes nothing.
    user.answerText("irgendwo");
    window->EingabeKoord->trigger();
    EXPECT_EQ(user.messages(3), QStringList{"Fehler bei Konversion von\r\nirgendwo"});
    EXPECT_EQ(field(f::gLaenge), "11:04:39");
}

TEST_F(PlacesWebTest, TheMapButtonTheEncyclopediaAndTheCoordinateWindowReachTheirWork) {
    goTo("Fürth");
    window->UpdatePlaceControls();
    ASSERT_TRUE(window->MapXBtn->isVisible());
    // The "&" marks the shortcut letter of the button and is part of the text that text() returns.
    EXPECT_EQ(window->MapXBtn->text(), "=> Google Map&s");
    window->MapXBtn->click();
    ASSERT_EQ(opened.size(), 1);
    // The stored degrees, minutes and seconds are sent as decimal degrees, latitude first.
    EXPECT_EQ(opened.last(), "http://maps.google.example/maps?f=q&hl=de&q=49.477778,10.988889&hl=de&ie=UTF8&z=12");
    // Without coordinates the button is hidden.
    goTo("Nürnberg");
    window->UpdatePlaceControls();
    EXPECT_FALSE(window->MapXBtn->isVisible());
    EXPECT_FALSE(window->KoordUmrechnung->isEnabled());

    // The encyclopedia needs just the name, so its button works for a place without coordinates.
    window->WebBtn->click();
    EXPECT_EQ(opened.last(), "https://de.wikipedia.org/wiki/N%C3%BCrnberg");

    goTo("Fürth");
    window->UpdatePlaceControls();
    ASSERT_TRUE(window->KoordUmrechnung->isEnabled());
    window->KoordUmrechnung->trigger();
    // The coordinate window is looked for among the children of the places window, and it is
    // reached without a pointer of its own in the fixture.
    auto* geo = window->findChild<TFGeo*>();
    ASSERT_NE(geo, nullptr);
    EXPECT_TRUE(geo->isVisible());
    EXPECT_EQ(geo->EditOrt->text(), "Fürth");
    // The same six characters that end the id of this place.
    EXPECT_EQ(geo->Edit5->text(), "JN59LL");
    EXPECT_EQ(geo->EditId->text(), "FURRTHJN59LL");
    EXPECT_EQ(geo->MapXBtn->text(), "=>&MGoogle");
}

}  // namespace
