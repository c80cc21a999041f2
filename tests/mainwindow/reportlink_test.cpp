// The main window owns the report output: its close button shows while a report is open
// and closes it, a written report is opened through the safe opener, and a file the safe
// opener refuses is not handed to the desktop. Closing draws the maps appendix from the
// map series of the settings, or from the map the map window shows, and writes the web map of
// the report's places beside the report.

#include "support/testpaths.h"
#include "commonwin/externalfiles.h"
#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "maps/mapoptions.h"
#include "maps/rastermap.h"
#include "maps/tfkarte.h"
#include "mainwindow/maplink.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "reports/output/reportoptions.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "settings/optionids.h"
#include "support/familydbfixture.h"
#include "support/shippedprogram.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <optional>

namespace {

class ReportLinkTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace([this](const QUrl& url) {
            opened << url;
            return true;
        });
        QDir().mkpath(folder(QStringLiteral("out")));
    }
    void TearDown() override {
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    QList<QUrl> opened;

private:
    std::optional<testsupport::ShippedProgram> shipped_;
};

TEST_F(ReportLinkTest, TheCloseButtonShowsWhileAReportIsOpenAndClosesIt) {
    createDatabase();
    openDatabase();
    settingslink::setOptionChecked(settings::options::mWORD, true);
    reports::ReportOutput& report = form->Report();
    EXPECT_EQ(&report, &form->Report()) << "one report output per window";
    ASSERT_TRUE(form->FileCloseBtn->isHidden());

    const QString path = folder(QStringLiteral("out")) + QStringLiteral("Liste_ALS.rtf");
    user.answerFile(path);
    report.OpenReportFile(QStringLiteral("Liste"), 4);
    ASSERT_EQ(report.OpenReportKind(), 4) << user.messages().join(u'|').toStdString();
    EXPECT_FALSE(form->FileCloseBtn->isHidden());

    form->FileCloseBtn->click();
    EXPECT_EQ(report.OpenReportKind(), 0);
    EXPECT_TRUE(form->FileCloseBtn->isHidden());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith(QByteArray(20, '}')));
    // Automatic display went through the safe opener.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));

    // The session's end closes an open report as well.
    user.answerFile(path).answer(true);
    report.OpenReportFile(QStringLiteral("Liste"), 4);
    ASSERT_EQ(report.OpenReportKind(), 4);
    settingslink::closeReportFile();
    EXPECT_EQ(report.OpenReportKind(), 0);
    EXPECT_TRUE(form->FileCloseBtn->isHidden());
}

TEST_F(ReportLinkTest, BaseStateClosesAnOpenReport) {
    createDatabase();
    openDatabase();
    settingslink::setOptionChecked(settings::options::mWORD, true);
    reports::ReportOutput& report = form->Report();
    const QString path = folder(QStringLiteral("out")) + QStringLiteral("Liste_ALS.rtf");
    user.answerFile(path);
    report.OpenReportFile(QStringLiteral("Liste"), 4);
    ASSERT_EQ(report.OpenReportKind(), 4);
    ASSERT_FALSE(form->FileCloseBtn->isHidden());
    form->menuItem(QStringLiteral("Blockadelsen1"))->trigger();
    EXPECT_EQ(report.OpenReportKind(), 0) << "the report is closed, not left open without its button";
    EXPECT_TRUE(form->FileCloseBtn->isHidden());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith(QByteArray(20, '}')));
    EXPECT_TRUE(opened.isEmpty()) << "closed without showing it";
}

// A desktop without a program for RTF: every report still closes without a box to click
// away; the status line says that the file could not be shown.
TEST_F(ReportLinkTest, NoProgramForTheReportIsSaidInTheStatusLine) {
    createDatabase();
    openDatabase();
    settingslink::setOptionChecked(settings::options::mWORD, true);
    commonwin::setDocumentOpener([](const QUrl&) { return false; });
    reports::ReportOutput& report = form->Report();
    for (const char* name : {"Liste_ALS.rtf", "Zweite_ALS.rtf"}) {
        SCOPED_TRACE(name);
        user.clearCalls();
        const QString path = folder(QStringLiteral("out")) + QString::fromLatin1(name);
        user.answerFile(path);
        report.OpenReportFile(QStringLiteral("Liste"), 4);
        ASSERT_EQ(report.OpenReportKind(), 4);
        form->FileCloseBtn->click();
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
        EXPECT_EQ(form->statusPanel(2), QStringLiteral("Datei ") + path +
                                            QStringLiteral(" kann nicht automatisch angezeigt werden (kein Programm dafür eingerichtet)"));
    }
}

// Every file the program shows by itself ends the same way on a desktop without a program
// for it: a chart's PDF, a web site's first page, an error list shown automatically. No box
// to click away; the status line names the whole path and offers its folder, which the
// desktop's file manager opens (or the line says that there is none).
TEST_F(ReportLinkTest, AFileNoProgramShowsIsToldOnTheStatusLineWithItsFolder) {
    createDatabase();
    openDatabase();
    settingslink::setOptionChecked(settings::options::mWORD, true);
    bool desktopHasPrograms = false;
    commonwin::setDocumentOpener([&](const QUrl& url) {
        opened << url;
        return desktopHasPrograms;
    });
    const auto write = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(path.endsWith(QLatin1String(".pdf")) ? "%PDF-1.4\n" : "<html>Müller</html>\n");
    };
    QDir().mkpath(folder(QStringLiteral("out/Grafiken")));
    QDir().mkpath(folder(QStringLiteral("out/Web Seite")));
    const QString chart = folder(QStringLiteral("out/Grafiken")) + QStringLiteral("Ahnen_p1.pdf");
    const QString site = folder(QStringLiteral("out/Web Seite")) + QStringLiteral("index.htm");
    const QString errors = state().DatabaseDir + QStringLiteral("EheFehler.txt");
    for (const QString& path : {chart, site, errors}) write(path);
    struct Door {
        const char* what;
        QString path;
        std::function<void()> show;
    } doors[] = {
        {"chart", chart, [&] { TFormA::OpenFileExternally(chart); }},
        {"site", site, [&] { TFormA::OpenFileExternally(site); }},
        {"shown automatically", errors, [&] { form->AutoShowFile(errors); }},
    };
    auto* folderButton = form->findChild<QToolButton*>(QStringLiteral("StatusFolderBtn"));
    ASSERT_TRUE(folderButton);
    for (const Door& d : doors) {
        SCOPED_TRACE(d.what);
        user.clearCalls();
        opened.clear();
        desktopHasPrograms = false;
        d.show();
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(d.path));
        EXPECT_TRUE(form->statusPanel(2).contains(d.path)) << form->statusPanel(2).toStdString();
        EXPECT_TRUE(form->statusPanel(2).contains(QStringLiteral("kann nicht automatisch angezeigt werden")));
        EXPECT_FALSE(folderButton->isHidden());
        // The folder goes to the desktop's file manager.
        desktopHasPrograms = true;
        folderButton->click();
        ASSERT_EQ(opened.size(), 2);
        EXPECT_EQ(opened[1], QUrl::fromLocalFile(QFileInfo(d.path).absolutePath()));
    }
    // No file manager either: said on the same line, still no box.
    user.clearCalls();
    desktopHasPrograms = false;
    form->AutoShowFile(errors);
    folderButton->click();
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_TRUE(form->statusPanel(2).startsWith(QStringLiteral("Ordner "))) << form->statusPanel(2).toStdString();
    EXPECT_TRUE(folderButton->isHidden());
    // The next status text takes the offer away.
    form->AutoShowFile(errors);
    form->setStatusPanel(2, QStringLiteral("Datei wird geladen"));
    EXPECT_TRUE(folderButton->isHidden());
}

TEST_F(ReportLinkTest, TheOpenerRefusesWhatIsNoDocument) {
    const QString script = folder(QStringLiteral("out")) + QStringLiteral("bericht.rtf.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho x\n");
    }
    const QString missing = folder(QStringLiteral("out")) + QStringLiteral("fehlt.rtf");
    for (const QString& path : {script, missing}) {
        user.clearCalls();
        reportlink::OpenReportForUser(path);
        EXPECT_TRUE(opened.isEmpty()) << path.toStdString();
        ASSERT_EQ(user.messages(2).size(), 1) << path.toStdString();
        EXPECT_TRUE(user.messages(2)[0].contains(QStringLiteral("kann nicht automatisch angezeigt werden")));
    }
}

TEST_F(ReportLinkTest, ClosingDrawsTheMapsOfTheSeriesOrTheMapTheWindowShows) {
    createDatabase();
    const QString maps = folder(QStringLiteral("karten"));
    ASSERT_TRUE(maps::WriteGeneratedMap(maps, "Franken.jpg", 900, 600, 9, 12, 50.5, 49));
    ASSERT_TRUE(maps::WriteGeneratedMap(maps, "Bayern2.jpg", 500, 600, 9, 14, 50.5, 47.5));
    testsupport::appendRows(state().LookupDir, QStringLiteral("Orte.db"),
                            {{{"Ort", "Nürnberg"}, {"gLaenge", "11:04:00"}, {"gBreite", "49:27:00"}}});
    testsupport::appendRows(state().DatabaseDir, QStringLiteral("Ahnen.db"),
                            {{{"PN", 1}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}, {"FName", "Müller"},
                              {"VName", "Hans"}, {"GebOrt", "Nürnberg"}, {"Punt", "nein"}}});
    openDatabase();
    settingslink::setOptionText(maps::options::MapEdit, maps);
    settingslink::setOptionChecked(reports::options::mKarte, true);
    settingslink::setOptionChecked(reports::options::mVorkP, true);
    settingslink::setOptionValue(settings::options::DstList, QStringList());
    // The user shows Bayern in the map window.
    maps::TFKarte* window = maplink::mapWindow(*form);
    ASSERT_TRUE(window);
    window->KartMenuClick(QStringLiteral("Bayern2.jpg"));
    ASSERT_EQ(window->MapName, QStringLiteral("Bayern2.jpg"));

    reports::ReportOutput& report = form->Report();
    const auto writeReport = [&](const QString& name) {
        user.answerFile(folder(QStringLiteral("out")) + name);
        report.OpenReportFile(QStringLiteral("Liste"), 4);
        EXPECT_EQ(report.OpenReportKind(), 4);
        report.CurrentIndexKey = QStringLiteral("1");
        reportlink::lists(*form).StoreRefNumber(1, 1, false);
        form->FileCloseBtn->click();
        QFile written(folder(QStringLiteral("out")) + name);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return QString::fromLatin1(written.readAll());
    };
    // No series: the map the window shows, once.
    const QString shown = writeReport(QStringLiteral("eins_ALS.rtf"));
    EXPECT_EQ(shown.count(QStringLiteral("{\\pict\\jpegblip")), 1) << shown.left(2000).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Landkarte Bayern: Orte, an denen Personen vorkommen")));
    EXPECT_TRUE(QFile::exists(folder(QStringLiteral("out")) + QStringLiteral("eins_ALS.jpg")));

    // A series: each of its maps in its order; the window keeps its map.
    settingslink::setOptionValue(settings::options::DstList,
                                 QStringList{QStringLiteral("Franken.jpg"), QStringLiteral("Bayern2.jpg")});
    const QString series = writeReport(QStringLiteral("zwei_ALS.rtf"));
    EXPECT_EQ(series.count(QStringLiteral("{\\pict\\jpegblip")), 2) << series.left(2000).toStdString();
    const qsizetype franken = series.indexOf(QStringLiteral("Landkarte Franken:"));
    EXPECT_GE(franken, 0);
    EXPECT_GT(series.indexOf(QStringLiteral("Landkarte Bayern:")), franken);
    EXPECT_EQ(window->MapName, QStringLiteral("Bayern2.jpg"));
    EXPECT_EQ(window->map.LoadedMapPath, maps + QStringLiteral("Bayern2.jpg"));
}

// "bei GoogleMaps" with "vorkommende Pers.": closing writes the web map of the places the
// report's persons met into a folder beside the report and opens its page; every name is a
// script string that cannot end early.
TEST_F(ReportLinkTest, ClosingWritesTheWebMapOfThePersonsPlacesBesideTheReport) {
    createDatabase();
    testsupport::appendRows(state().LookupDir, QStringLiteral("Orte.db"),
                            {{{"Ort", "Nürnberg"}, {"gLaenge", "11:04:00"}, {"gBreite", "49:27:00"}},
                             {{"Ort", "Groß & \"Klein\""}, {"gLaenge", "14:30:00"}, {"gBreite", "51:36:00"}}});
    testsupport::appendRows(state().DatabaseDir, QStringLiteral("Ahnen.db"),
                            {{{"PN", 1}, {"Vater", 0}, {"Mutter", 0}, {"Geschl", "m"}, {"FName", "Müller"},
                              {"VName", "Hans"}, {"GebOrt", "Nürnberg"}, {"SterOrt", "Groß & \"Klein\""},
                              {"Punt", "nein"}}});
    openDatabase();
    settingslink::setOptionChecked(reports::options::mGoogleM, true);
    settingslink::setOptionChecked(reports::options::mVorkP, true);
    QStringList pages;
    const externalfiles::Launcher previous = externalfiles::setLauncher([&pages](const QUrl& url) {
        pages << url.toLocalFile();
        return true;
    });
    reports::ReportOutput& report = form->Report();
    user.answerFile(folder(QStringLiteral("out")) + QStringLiteral("Liste_ALS.rtf"));
    report.OpenReportFile(QStringLiteral("Liste"), 4);
    ASSERT_EQ(report.OpenReportKind(), 4);
    report.CurrentIndexKey = QStringLiteral("1");
    reportlink::lists(*form).StoreRefNumber(1, 1, false);
    form->FileCloseBtn->click();
    externalfiles::setLauncher(previous);

    const QString mapFolder = folder(QStringLiteral("out")) + QStringLiteral("Liste_ALS_vp/");
    // The map page opens first, then the report itself.
    ASSERT_FALSE(pages.isEmpty()) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(pages.first(), mapFolder + QStringLiteral("vln_g3map.htm"));
    EXPECT_EQ(pages.count(mapFolder + QStringLiteral("vln_g3map.htm")), 1);
    EXPECT_TRUE(QFile::exists(pages.first()));
    QFile file(mapFolder + QStringLiteral("vln_gorte.js"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(script.contains(QStringLiteral("titelei = 'Orte, an denen Personen vorkommen (Liste_ALS)';")))
        << script.toStdString();
    EXPECT_EQ(script.count(QStringLiteral("\torte[")), 2) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("\"Nürnberg\"")));
    // "&" and the quotes are escaped inside the string.
    EXPECT_TRUE(script.contains(QStringLiteral("\"Groß \\u0026 \\\"Klein\\\"\""))) << script.toStdString();
    // No raster map was asked for: the report holds no picture.
    QFile written(folder(QStringLiteral("out")) + QStringLiteral("Liste_ALS.rtf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_FALSE(text.contains("INCLUDEPICTURE"));
    EXPECT_FALSE(text.contains("\\pict"));
}

}  // namespace
