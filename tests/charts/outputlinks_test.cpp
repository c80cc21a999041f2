// Links planted under the names of the pictures and settings files the program writes: a link
// to a file of someone else and a link that points nowhere yet. Whatever a writer does with
// such a name (refuse it, or put its new file in the link's place), nothing outside its folder
// is written: the other file keeps its content and no file comes into being where a link
// points.
#include "chartfixture.h"

#include "charts/completeness.h"
#include "charts/graphrender.h"
#include "commonwin/pictures.h"
#include "familydb/programcontext.h"
#include "lists/familybook/fbsettings.h"
#include "maps/rastermap.h"
#include "reports/statistics/lifedatadiagrams.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QTemporaryDir>

#include <functional>

using namespace chartstest;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entriesOf(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

}  // namespace

TEST_F(ChartTest, NoWriterWritesThroughALinkPlantedUnderItsName) {
    writeFamily(liststest::kCousinFamily, liststest::kCousinUnions);
    open();
    const QString mine = home_->path() + QStringLiteral("Ausgaben/");
    ASSERT_TRUE(QDir().mkpath(mine));

    // The ancestor-table analysis, computed once; its pictures are saved again for each link.
    TFATAnalyse analysis;
    analysis.pictureFolder = mine;
    user.answerFile(outDir + QStringLiteral("Kern_ATPlot.rtf"));
    ASSERT_TRUE(analysis.AnalyseAncestorTable(*database, *report, user, 1, 10));
    const QString analysisPicture = analysis.DiagrBtnClick(1);
    ASSERT_FALSE(analysisPicture.isEmpty());

    // A layout program that writes what it is told into the name after "-o", as dot does.
    const QString bin = home_->path() + QStringLiteral("bin/");
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile dot(bin + QStringLiteral("dot"));
        ASSERT_TRUE(dot.open(QIODevice::WriteOnly));
        dot.write("#!/bin/sh\nprintf 'Bild' > \"$4\"\n");
        dot.close();
        dot.setPermissions(dot.permissions() | QFileDevice::ExeOwner);
    }
    const QString chart = mine + QStringLiteral("nf_p1.gdot");
    {
        QFile gdot(chart);
        ASSERT_TRUE(gdot.open(QIODevice::WriteOnly));
        gdot.write("digraph G { a -> b }\n");
    }

    QChart diagram;
    auto* series = new QLineSeries;
    series->append(0, 1);
    series->append(1, 2);
    diagram.addSeries(series);
    QChartView view;
    view.resize(200, 150);

    const lists::familybook::FamilyBookSettings book(state().DatabaseDir, Program().ProgramDir);
    struct Writer {
        const char* what;
        QStringList names;              // where the links are planted
        std::function<void()> write;
    };
    const Writer writers[] = {
        {"Bild der AT-Analyse", {analysisPicture}, [&] { analysis.DiagrBtnClick(1); }},
        {"VLNFBuch.ini", {mine + QStringLiteral("VLNFBuch.ini")},
         [&] { book.Save(mine + QStringLiteral("VLNFBuch.ini")); }},
        {"Optionendatei des Familienbuchs", {mine + QStringLiteral("Einst1.fbo")},
         [&] { book.SavePlaceList(mine + QStringLiteral("Einst1.fbo")); }},
        // The name of the picture and the temporary name an earlier version wrote first.
        {"Bild der Statistik", {mine + QStringLiteral("diagramm.jpg"), mine + QStringLiteral("diagramm.jpg.tmp.jpg")},
         [&] { reports::SaveChartPicture(diagram, mine + QStringLiteral("diagramm.jpg")); }},
        {"Grafik des Layoutprogramms", {mine + QStringLiteral("nf_p1.svg")},
         [&] {
             exchange::CommandRunner runner;
             charts::RunGraphviz(chart, bin + QStringLiteral("dot"), QStringLiteral("svg"), runner);
         }},
        {"Bild eines Diagrammfensters", {mine + QStringLiteral("fenster.jpg")},
         [&] { ChartToJpegFile(view, mine + QStringLiteral("fenster.jpg")); }},
        {"gezeichnete Karte", {mine + QStringLiteral("karte.jpg")},
         [&] { maps::WriteGeneratedMap(mine, QStringLiteral("karte.jpg"), 120, 80, 9, 11, 50, 49); }},
    };
    for (const Writer& w : writers) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (dangling ? ", Verknüpfung ins Leere" : ", Verknüpfung auf fremde Datei"));
            QTemporaryDir outside;
            ASSERT_TRUE(outside.isValid());
            const QString victim = outside.filePath(QStringLiteral("fremd.txt"));
            {
                QFile f(victim);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("fremder Inhalt");
            }
            int n = 0;
            for (const QString& name : w.names) {
                QFile::remove(name);
                const QString target = dangling ? outside.filePath(QStringLiteral("neu%1").arg(++n)) : victim;
                ASSERT_TRUE(QFile::link(target, name)) << name.toStdString();
            }
            user.clearCalls();
            w.write();
            EXPECT_EQ(contents(victim), QByteArray("fremder Inhalt"));
            EXPECT_EQ(entriesOf(outside.path()), QStringList{QStringLiteral("fremd.txt")});
            for (const QString& name : w.names) QFile::remove(name);
        }
    }
}
