// placesweb_shots <folder> [persons]
//
// Pictures of the coordinate window and the web look-ups of the places window as a user
// reaches them on a fresh account: the places window on a place with coordinates, "Dienste" >
// "Koordinaten-Umrechnungen" ("coordinate-window.png"), a Gauss-Krueger position typed in and
// computed ("coordinate-window-gk.png"), the grid's context menu "Koordinaten zu gegebenem
// Ortsnamen" answered by a small server on 127.0.0.1 with a recorded GeoNames answer
// ("place-search.png"), "Einfügen" of the second result line ("place-search-inserted.png")
// and "=>GOV" in the program's own browser ("gov-page.png"). Meant to run under Xvfb
// (xvfb-run -s "-screen 0 1600x1000x24").

#include "freshaccount.h"
#include "familydb/paths.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "places/tfgeo.h"
#include "places/tfort.h"
#include "places/tfwebbr.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"
#include "screenrun.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include "benchprogram.h"

namespace bench_placesweb_shots {

namespace {

// Waits in a nested event loop instead of sleeping. Server runs in this same thread, so a blocking
// sleep would stop it from answering the very request being waited for.
void pause(int ms) {
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

// Stands in for the person at the screen and answers at once, so no message box holds up the run.
// Messages and yes/no questions go to stderr; file, folder and text prompts behave as if
// cancelled.
struct User : ui::Interaction {
    void showMessage(int, const QString& t, const QString&) override { std::fprintf(stderr, "message: %s\n", qPrintable(t)); }
    bool askYesNo(const QString& t, ui::QuestionKind, const QString&) override {
        std::fprintf(stderr, "question: %s\n", qPrintable(t));
        // Yes to every question except the one whose text mentions the picture folders, which gets
        // No.
        return !t.contains(QStringLiteral("Verzeichnisse für Bilder"));
    }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const ui::FileChoice&) override { return {}; }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}
    // The dialog is never run. A modal one would block the callback in benchMain with nobody there
    // to close it.
    int execDialog(QDialog&) override { return QDialog::Rejected; }
};

// Answers every request with the recorded page of its path.
class Server : public QTcpServer {
public:
    // Keys are bare paths with the leading slash and without the query.
    QHash<QString, std::pair<QByteArray, QByteArray>> pages;  // path -> (content type, body)

protected:
    // Takes over the descriptor itself, so nextPendingConnection() is not used. Each socket
    // belongs to the server and deletes itself once disconnected.
    void incomingConnection(qintptr handle) override {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(handle);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            const QByteArray request = s->readAll();
            // The second word of the request line, cut at the question mark: "GET /search?q=x
            // HTTP/1.1" gives "/search?q=x" and then "/search".
            const QString path = QString::fromLatin1(request.split(' ').value(1)).section(u'?', 0, 0);
            // A path without an entry gets the short fallback text, also with status 200.
            const auto page = pages.value(path, {"text/plain", "nicht gefunden"});
            // Content-Length counts bytes, not characters: the "ü" of "Fürth" counts as two in
            // UTF-8.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: " + page.first + "\r\nContent-Length: " +
                     QByteArray::number(page.second.size()) + "\r\nConnection: close\r\n\r\n" + page.second);
            // Closes only after the pending bytes are written, so the answer is not cut short.
            s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
};

// Two hits share the name "Fürth" but lie apart (49.47593 / 10.98856 and 49.65 / 8.78333), so the
// coordinates tell which one was inserted.
const char* const kSearch = R"(<?xml version="1.0" encoding="UTF-8"?>
<geonames><totalResultsCount>3</totalResultsCount>
<geoname><name>Fürth</name><lat>49.47593</lat><lng>10.98856</lng><geonameId>2926271</geonameId><countryCode>DE</countryCode><countryName>Deutschland</countryName><fcl>P</fcl><fcode>PPLA3</fcode></geoname>
<geoname><name>Fürth</name><lat>49.65</lat><lng>8.78333</lng><geonameId>2926270</geonameId><countryCode>DE</countryCode><countryName>Deutschland</countryName><fcl>P</fcl><fcode>PPL</fcode></geoname>
<geoname><name>Landkreis Fürth</name><lat>49.4</lat><lng>10.9</lng><geonameId>3220838</geonameId><countryCode>DE</countryCode><countryName>Deutschland</countryName><fcl>A</fcl><fcode>ADM3</fcode></geoname>
</geonames>)";

// Carries the same identifier and position that benchMain stores in the place row: 49:28:40 is 49
// + 28/60 + 40/3600 = 49.4778, and 10:59:20 is 10.9889.
const char* const kGov = "<html><head><meta charset=\"utf-8\"></head><body><pre>Quicktext\nFURRTHJN59LL\n"
                         "\tFürth (Stadt) heißt Fürth,\n\tist (Objekt) Stadt,\n\tPLZ 90762,\n"
                         "\tliegt bei 49.4778°N 10.9889°O,\n\tKennung FURRTHJN59LL;</pre></body></html>";

}  // namespace

// Prepares account, server and windows, then leaves the user's steps to a timer callback inside
// the event loop. Returns 2 without a folder argument, 1 when a step tracked by "ok" failed,
// otherwise 0.
int benchMain(int argc, char** argv) {
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: placesweb_shots <folder> [persons]\n");
        return 2;
    }
    const QString outDir = args[1] + QLatin1Char('/');
    const int persons = args.size() > 2 ? args[2].toInt() : 2000;
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    Server server;
    // Port 0 lets the system pick a free port, so the base address can only be built after
    // listen().
    server.listen(QHostAddress::LocalHost, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    server.pages.insert(QStringLiteral("/search"), {"text/xml; charset=UTF-8", kSearch});
    server.pages.insert(QStringLiteral("/item/show/"), {"text/html", kGov});

    TFormA* main = CreateProgramWindows(nullptr);
    FreshAccount::createEmptyProgramTables(folder);
    User user;
    // Installed before RunStartup(), so questions asked during startup are answered too.
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::RunStartup(*SettingsDialog());
    main->move(0, 0);
    main->show();

    // Runs once the event loop has started and the main window has had time to appear.
    QTimer::singleShot(300, [&] {
        bool ok = true;
        // The settings a user makes once: internet allowed, a GeoNames name, Google Maps, and the
        // addresses of the services (here the local server).
        SettingsDialog()->setChecked(QStringLiteral("mInternet"), true);
        SettingsDialog()->setText(QStringLiteral("geonUserID"), QStringLiteral("vorlind_demo"));
        SettingsDialog()->setItemIndex(QStringLiteral("MapBox"), 5);
        QStringList addresses = SettingsDialog()->list(QStringLiteral("IntNetGrid"));
        // Pads the list so that the indexes 5 and 15 written below exist.
        while (addresses.size() < 18)
            addresses << QString();
        addresses[5] = base + QStringLiteral("item/show/");
        addresses[15] = base;
        SettingsDialog()->setList(QStringLiteral("IntNetGrid"), addresses);
        SettingsDialog()->MapBoxChange();
        TFOrt* places = programWindows().FOrt;
        // F12 in the birth place of the shown person, as the user opens the places window.
        if (auto* place = main->findChild<QLineEdit*>(QStringLiteral("EditGebOrt"))) {
            place->setFocus();
            QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
            // sendEvent() delivers synchronously, so the key has been handled before the next
            // statement and the event may live on the stack.
            QApplication::sendEvent(place, &f12);
        }
        db::Table& orte = *places->OrtTab;
        // Either branch leaves the table on a row open for writing, so the values below and the
        // single post() serve both. The nation is set only for a new row.
        if (!orte.locate(QStringLiteral("Ort"), {QStringLiteral("Fürth")})) {
            orte.append();
            orte.setValue(QStringLiteral("Ort"), QStringLiteral("Fürth"));
            orte.setValue(QStringLiteral("Nat"), QStringLiteral("D"));
        } else {
            orte.edit();
        }
        orte.setValue(QStringLiteral("gLaenge"), QStringLiteral("10:59:20"));
        orte.setValue(QStringLiteral("gBreite"), QStringLiteral("49:28:40"));
        orte.setValue(QStringLiteral("Foko-Id"), QStringLiteral("FURRTHJN59LL"));
        orte.post();
        places->move(40, 470);
        places->resize(1000, 420);
        places->UpdatePlaceControls();

        if (QAction* item = MenuItem(*places, {QStringLiteral("Dienste"), QStringLiteral("Koordinaten-Umrechnungen")}))
            item->trigger();
        TFGeo* geo = places->findChild<TFGeo*>();
        if (!geo) {
            std::fprintf(stderr, "the coordinate window did not open\n");
            ok = false;
        } else {
            geo->move(60, 40);
        }
        // ShootScreen() stands first in the condition, so the picture is taken even when an
        // earlier step failed.
        ok = ShootScreen(outDir + QStringLiteral("coordinate-window.png")) && ok;
        if (geo) {
            // A Gauss-Krueger easting: the leading 4 is the zone with central meridian 12° E, and
            // 479500 - 500000 puts the point 20.5 km west of it.
            geo->Edit3->setText(QStringLiteral("4479500"));
            geo->Edit4->setText(QStringLiteral("5576400"));
            geo->EditOrt->setText(QStringLiteral("Hof"));
            geo->Button2->click();
            ok = ShootScreen(outDir + QStringLiteral("coordinate-window-gk.png")) && ok;
            geo->close();
        }

        // The grid's context menu, as the right mouse button opens it.
        QAction* byName = nullptr;
        for (QAction* a : places->PopupMenu1->actions())
            if (a->text() == QStringLiteral("Koordinaten zu gegebenem Ortsnamen"))
                byName = a;
        TFWebBr* search = places->PlaceSearchWindow();
        int pages = 0;
        // Connected before the search is triggered, so that a quick answer is counted as well.
        QObject::connect(search, &TFWebBr::pageEvaluated, [&] { ++pages; });
        if (byName)
            byName->trigger();
        // Waits at most 100 * 50 ms = 5 s and stops at the first evaluated page. Running out of
        // time shows as pages == 0 below and fails the run.
        for (int i = 0; i < 100 && pages == 0; ++i)
            pause(50);
        search->move(620, 20);
        ok = ShootScreen(outDir + QStringLiteral("place-search.png")) && pages > 0 && ok;
        // Blocks count from 0, so block 1 is the second line. The cursor must be there before the
        // insert button is clicked.
        QTextCursor c(search->Memo2->document()->findBlockByNumber(1));
        search->Memo2->setTextCursor(c);
        search->EinfBtn->click();
        places->UpdatePlaceControls();
        ok = ShootScreen(outDir + QStringLiteral("place-search-inserted.png")) && ok;

        places->VLNBrowser->trigger();
        places->GOVBtn->click();
        // The counter runs on from the search, so the GOV page is the second one.
        for (int i = 0; i < 100 && pages < 2; ++i)
            pause(50);
        ok = ShootScreen(outDir + QStringLiteral("gov-page.png")) && pages > 1 && ok;

        search->close();
        places->close();
        main->CloseDBank();
        // The local user must be unhooked before it goes out of scope. CloseDBank() comes earlier
        // because it is called through the main window, which DestroyProgramWindows() ends.
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    // Blocks until app.exit(), which keeps the locals the callback captured by reference alive.
    return app.exec();
}

}  // namespace bench_placesweb_shots

VORLIND_BENCH_PROGRAM(placesweb_shots, bench_placesweb_shots::benchMain)
