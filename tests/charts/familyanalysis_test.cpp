// The family analysis and its helpers as the user meets them: the chart line's axis and
// marks, the time-mark files and their blocks (periods, events, overlaps, bad lines, 8-bit
// files), the choice of groups with its selection file, the analysis of a family with two
// marriages (the second known only from the union's text), estimated dates and a living
// person, and the report read back by LibreOffice.
//
//   Johann Georg° Kern (1), no dates    oo 1850 Anna Öhler (2) 1825-1860
//                                       oo 1862 "Lang, Berta > *1830 +1900" (no record)
//   children of the first marriage: Karl (4) 1851-1920 oo 1880 Emma Roth (6); Marie (5) *1855
//   Hans Ruß (9) *1920, living; Niemand (10) without any date

#include "chartfixture.h"

#include "charts/familyanalysis.h"
#include "charts/tfsyn.h"
#include "charts/tfzeitm.h"
#include "settings/inifile.h"
#include "charts/timemarks.h"
#include "lists/statisticslists.h"
#include "support/libreoffice.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>

using namespace chartstest;
using charts::AnalysisLine;
using charts::EmDash;
using charts::Dagger;

namespace {

QString analysisGoldenDir() { return testsupport::testDataDir() + QStringLiteral("/charts"); }

// The character of a 1-based column.
QChar col(const QString& line, int c) { return c >= 1 && c <= line.size() ? line.at(c - 1) : QChar(u'#'); }

TEST(ChartLineTest, AxisLabelsStartAtTheDecadeBeforeTheStartYear) {
    const struct { int start; int axisStart; int column; const char* text; } cases[] = {
        {1843, 1836, 23, "40"},  // the decade of the start year at the first "|"
        {1843, 1836, 26, "18"},  // the century over the label "50"
        {1600, 1596, 21, "16"},
        {1600, 1596, 23, "00"},
        {1995, 1986, 28, "00"},
        {1995, 1986, 26, "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        AnalysisLine l;
        l.WriteAxisLabels(c.start, 2026);
        EXPECT_EQ(l.axisStart, c.axisStart);
        EXPECT_EQ(l.line.mid(c.column - 1, 2), QString::fromLatin1(c.text)) << l.line.toStdString();
    }
    AnalysisLine none;
    none.WriteAxisLabels(2026, 2026);
    EXPECT_TRUE(none.line.startsWith(QStringLiteral("ungenügende Daten!!")));
    AnalysisLine blank;
    EXPECT_EQ(blank.line.indexOf(u'|') + 1, 23);
    EXPECT_EQ(col(blank.line, 21), u'.');
    EXPECT_EQ(blank.line.size(), 95);
    // Year to column: two years per column, halves to even.
    AnalysisLine a;
    a.axisStart = 1596;
    EXPECT_EQ(a.column(1618), 32);
    EXPECT_EQ(a.column(1648), 47);
    EXPECT_EQ(a.column(1597), 22);  // 21.5 rounds to the even 22
    EXPECT_EQ(a.column(1599), 22);  // 22.5 rounds to 22
    EXPECT_EQ(a.column(1601), 24);  // 23.5 rounds to 24
}

TEST(ChartLineTest, MarksNamesAndInitials) {
    const struct { const char* field; char16_t life; } lifeMarks[] = {
        {"  .  .    ", u'?'}, {"12.05.1850", u'*'}, {"  .  .1850", u'*'}, {"ca.  .1820", u'?'},
        {"<=.  .1862", u'<'}, {"n .05.1850", u'>'}, {"v .05.1850", u'<'},
    };
    for (const auto& m : lifeMarks)
        EXPECT_EQ(charts::LifeMark(u'*', QString::fromUtf8(m.field)), QChar(m.life)) << m.field;
    // The synopsis reads "after" and "before" the other way round.
    EXPECT_EQ(charts::SynopsisDateMark(u'*', 4), u'<');
    EXPECT_EQ(charts::SynopsisDateMark(u'*', 6), u'>');
    EXPECT_EQ(charts::SynopsisDateMark(u'*', 0), u'?');
    EXPECT_EQ(charts::SynopsisDateMark(u'*', 8), u'*');
    const struct { const char* given; const char* call; } calls[] = {
        {"Johann Georg° Peter", "Georg"}, {"Johann Georg", "Johann Georg"}, {"°Anna Maria", "°Anna Maria"},
        {"Maria Käthe°", "Käthe"}, {"", ""},
    };
    for (const auto& c : calls) EXPECT_EQ(charts::CallName(QString::fromUtf8(c.given)), QString::fromUtf8(c.call));
    EXPECT_EQ(charts::NameInitials(QStringLiteral("Karl von Stein")), QStringLiteral("K.S.v."));
    EXPECT_EQ(charts::NameInitials(QStringLiteral("Dreißigjähriger Krieg")), QStringLiteral("D.K."));
    EXPECT_EQ(charts::NameInitials(QStringLiteral("Österreich-Ungarn")), QStringLiteral("Ö.U."));
    EXPECT_EQ(charts::LegendSymbol(1), u'1');
    EXPECT_EQ(charts::LegendSymbol(10), u'a');
    EXPECT_EQ(charts::LegendSymbol(61), u'Z');
    EXPECT_EQ(charts::LegendSymbol(62), u'+');  // beyond the table, never past its end
}

TEST(ChartLineTest, ChildAndPartnerTextsAreScanned) {
    const charts::ScannedMember child = charts::ParseChildLine(QStringLiteral(" Karl *01.01.1851 oo 1880 +1920"));
    EXPECT_EQ(child.name, QStringLiteral(" Karl "));
    EXPECT_EQ(int(DateFieldToYears(child.birth)), 1851);
    EXPECT_EQ(int(DateFieldToYears(child.marriage)), 1880);
    EXPECT_EQ(int(DateFieldToYears(child.death)), 1920);
    const charts::ScannedMember partner = charts::ParsePartnerText(QStringLiteral("Lang, Berta > *1830 +1900"));
    EXPECT_EQ(partner.name, QStringLiteral("Lang"));
    EXPECT_EQ(int(DateFieldToYears(partner.birth)), 1830);
    EXPECT_EQ(int(DateFieldToYears(partner.death)), 1900);
    // A death sign before ">" belongs to the first person of the text.
    const charts::ScannedMember widow = charts::ParsePartnerText(QStringLiteral("Roth +1840 > *1810 +1870"));
    EXPECT_EQ(int(DateFieldToYears(widow.death)), 1870);
    EXPECT_EQ(int(DateFieldToYears(charts::ParsePartnerText(QString()).birth)), 0);
}

// ---------------------------------------------------------------- time marks

class TimeMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        charts::SharedTimeMarks() = {};
    }
    void TearDown() override { charts::SharedTimeMarks() = {}; }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QStringList block(const QString& file, const QString& title, int axisFrom, QStringList* problems = nullptr,
                      bool legendForAll = false) {
        charts::TimeMarkSelection s;
        s.append(title, file);
        s.legendForAll = legendForAll;
        AnalysisLine l;
        l.WriteAxisLabels(axisFrom, 2026);
        return charts::TimeMarkBlock(s, charts::SharedTimeMarks(), l.axisStart, 2026, problems);
    }
    QTemporaryDir dir;
};

TEST_F(TimeMarkTest, PeriodsEventsAndCutsFallOnTheirColumns) {
    const QString file = write(QStringLiteral("marks.txt"),
                               "Kopf\r\n>>>Kriege  \r\nDreissigjaehriger Krieg\t\t1618\t1648\r\n"
                               "Westf. Friede\tSchluss\t24.10.1648\r\nGanz\tlang\t1500\t1900\r\n>>>Anderes\r\nX\t\t1700\r\n");
    const QStringList out = block(file, QStringLiteral(">>>Kriege"), 1600);
    // " ", heading, bar rows, text rows, "Legende:", legend, " ", "Daten zur Familienanalyse:".
    ASSERT_GE(out.size(), 6) << out.join(u'\n').toStdString();
    EXPECT_EQ(out.at(0), QStringLiteral(" "));
    EXPECT_TRUE(out.at(1).startsWith(QStringLiteral("Kriege"))) << out.at(1).toStdString();
    EXPECT_EQ(out.at(1).mid(22, 2), QStringLiteral("00"));  // the same axis: 1600 at column 23
    const QString bar1 = out.at(2), bar2 = out.at(3);
    EXPECT_EQ(col(bar1, 32), u'<');
    EXPECT_EQ(col(bar1, 47), u'>');
    EXPECT_TRUE(bar1.mid(32, 14).contains(QStringLiteral("D.K."))) << bar1.toStdString();  // initials fit the room
    // A period beyond both ends: em dashes at columns 21 and 95.
    EXPECT_EQ(col(bar2, 21), EmDash);
    EXPECT_EQ(col(bar2, 95), EmDash);
    EXPECT_TRUE(bar2.contains(QStringLiteral("Ganz lang")));
    // The event: "^" in its column and its symbol in the row below.
    const int c1648 = 21 + int(std::nearbyint((1648.81 - 1596) / 2));
    EXPECT_EQ(col(out.at(4), c1648), u'^') << out.at(4).toStdString();
    EXPECT_EQ(col(out.at(5), c1648), u'1');
    const qsizetype legend = out.indexOf(QStringLiteral("Legende:"));
    ASSERT_GT(legend, 0);
    EXPECT_EQ(out.mid(legend + 1, 3), (QStringList{QStringLiteral(" "), QStringLiteral("Kriege"),
                                                  QStringLiteral("1 = Westf. Friede Schluss 24.10.1648")}));
    EXPECT_EQ(out.last(), QStringLiteral("Daten zur Familienanalyse:"));
    // The other group's entry is not drawn.
    EXPECT_FALSE(out.join(u'\n').contains(QStringLiteral("X ")));
}

TEST_F(TimeMarkTest, TwentyOverlappingPeriodsFillTheRowsAndTheTwentyFirstIsDropped) {
    QByteArray bytes = ">>>Viele\n";
    for (int i = 1; i <= 21; ++i) bytes += "P" + QByteArray::number(i) + "\t\t1700\t1750\n";
    const QStringList out = block(write(QStringLiteral("viele.txt"), bytes), QStringLiteral(">>>Viele"), 1690);
    const qsizetype legend = out.indexOf(QStringLiteral("Legende:"));
    ASSERT_EQ(legend, 2 + 20) << out.join(u'\n').toStdString();  // blank, heading, twenty bar rows
    EXPECT_TRUE(out.at(21).contains(QStringLiteral("P20")));
    EXPECT_FALSE(out.join(u'\n').contains(QStringLiteral("P21")));
}

TEST_F(TimeMarkTest, BadLinesAreReportedAndEightBitFilesRead) {
    // Latin-1: "Dürre" with the byte FC; a line without TABs and one with a single TAB.
    QByteArray bytes = ">>>Not\r\nD\xfcrre\t\t1720\t1760\r\nHungersnot 1771 1772\r\nPest\t1680\r\n";
    QStringList problems;
    const QStringList out =
        block(write(QStringLiteral("latin1.txt"), bytes), QStringLiteral(">>>Not"), 1690, &problems);
    EXPECT_TRUE(out.join(u'\n').contains(QStringLiteral("Dürre"))) << out.join(u'\n').toStdString();
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.at(0).endsWith(QStringLiteral("Zeile 3 ohne Tabulatoren übergangen")));
    // UTF-8 stays UTF-8.
    QStringList lines;
    ASSERT_TRUE(charts::ReadTimeMarkFile(write(QStringLiteral("u.txt"), "\xef\xbb\xbf>>>G\xc3\xbc\n"), lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral(">>>Gü")});
    EXPECT_FALSE(charts::ReadTimeMarkFile(dir.filePath(QStringLiteral("fehlt.txt")), lines));
    // A missing file in the choice is reported, the block still ends with its heading.
    QStringList missing;
    const QStringList none = block(dir.filePath(QStringLiteral("fehlt.txt")), QStringLiteral(">>>Not"), 1690, &missing);
    EXPECT_EQ(missing.size(), 1);
    EXPECT_EQ(none.last(), QStringLiteral("Daten zur Familienanalyse:"));
}

TEST_F(TimeMarkTest, SelectionFileAndSettingsRoundTrip) {
    charts::TimeMarkSelection s;
    s.append(QStringLiteral(">>>Kriege"), QStringLiteral("/daten/a.txt"));
    s.append(QStringLiteral(">>>Titel mit >>> darin"), QStringLiteral("/daten/b.txt"));
    s.append(QStringLiteral(">>>Kriege"), QStringLiteral("/daten/b.txt"));  // the same title from another file
    const QString path = dir.filePath(QStringLiteral("Auswahl.txt"));
    ASSERT_TRUE(s.saveSelection(path));
    charts::TimeMarkSelection back;
    ASSERT_TRUE(back.loadSelection(path));
    EXPECT_EQ(back.titles, s.titles);
    EXPECT_EQ(back.files, s.files);
    // Lines without ">>>" are skipped.
    back.setSelectionLines({QStringLiteral("nur Text"), QStringLiteral("/x.txt>>>G")});
    EXPECT_EQ(back.titles, QStringList{QStringLiteral(">>>G")});
    EXPECT_EQ(back.files, QStringList{QStringLiteral("/x.txt")});
    s.legendForAll = true;
    s.selectionFile = path;
    ASSERT_TRUE(s.saveSettings(dir.path(), QStringLiteral("/daten/a.txt")));
    charts::TimeMarkSelection settings;
    settings.loadSettings(dir.path(), QStringLiteral("/prog/"));
    EXPECT_EQ(settings.titles, s.titles);
    EXPECT_EQ(settings.files, s.files);
    EXPECT_TRUE(settings.legendForAll);
    EXPECT_EQ(settings.selectionFile, path);
    charts::TimeMarkSelection empty;
    empty.loadSettings(dir.filePath(QStringLiteral("leer")), QStringLiteral("/prog/"));
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.selectionFile, QStringLiteral("/prog/Auswahl.txt"));
}

TEST_F(TimeMarkTest, TheWindowMovesGroupsAsTheUserPicksThem) {
    const QString a = write(QStringLiteral("a.txt"), ">>>Eins\nx\t\t1700\n>>>Zwei\nx\t\t1700\n>>>Drei\nx\t\t1700\n");
    TFZeitM w;
    const QString folder = dir.path();
    w.databaseDir = [folder] { return folder; };
    ASSERT_TRUE(w.OpenTimeMarkFile(a));
    ASSERT_EQ(w.SrcList->count(), 3);
    EXPECT_TRUE(w.IncludeBtn->isEnabled());
    EXPECT_FALSE(w.ExcludeBtn->isEnabled());
    for (int i = 0; i < 3; ++i) w.SrcList->item(i)->setSelected(true);
    w.IncludeBtnClick();
    // Several groups moved at once arrive in reverse order.
    EXPECT_EQ(w.selection().titles, (QStringList{">>>Drei", ">>>Zwei", ">>>Eins"}));
    EXPECT_EQ(w.selection().files, (QStringList{a, a, a}));
    // Choosing a group again from the same file keeps one item.
    w.OpenTimeMarkFile(a);
    w.SrcList->item(0)->setSelected(true);
    w.IncludeBtnClick();
    EXPECT_EQ(w.selection().count(), 3);
    // Up on the first item changes nothing; down exchanges it with the next.
    w.DstList->clearSelection();
    w.DstList->item(0)->setSelected(true);
    w.UpBtnClick(-1);
    EXPECT_EQ(w.selection().titles.first(), QStringLiteral(">>>Drei"));
    w.UpBtnClick(1);
    EXPECT_EQ(w.selection().titles.mid(0, 2), (QStringList{">>>Zwei", ">>>Drei"}));
    // The choice survives in the settings file across an activation.
    w.FormDeactivate();
    w.LoeDstBtnClick();
    EXPECT_EQ(w.selection().count(), 0);
    w.FormActivate();
    EXPECT_EQ(w.selection().titles, (QStringList{">>>Zwei", ">>>Drei", ">>>Eins"}));
    // Removing a group of the opened file puts it back into the groups offered.
    w.SrcList->clear();
    w.DstList->clearSelection();
    w.DstList->item(0)->setSelected(true);
    w.ExcludeBtnClick();
    EXPECT_EQ(w.SrcList->count(), 1);
    EXPECT_EQ(w.selection().count(), 2);
}

// The window comes back where the user left it, with its size, in the database's settings
// file beside the choice; a database without an entry places it below the main window's
// corner, and a damaged size does not shrink the window to nothing.
TEST_F(TimeMarkTest, TheWindowKeepsItsPlaceInTheSettingsFile) {
    QWidget main;
    main.move(200, 150);
    const QString folder = dir.path();
    {
        TFZeitM w(&main);
        w.databaseDir = [folder] { return folder; };
        w.FormActivate();
        EXPECT_EQ(w.pos(), QPoint(250, 250));
        EXPECT_EQ(w.size(), QSize(520, 302));
        w.move(320, 240);
        w.resize(640, 400);
        w.FormDeactivate();
    }
    settings::IniFile ini(dir.filePath(charts::TimeMarkSettingsFile));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Position"), QStringLiteral("Left"), 0), 320);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Position"), QStringLiteral("Top"), 0), 240);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Position"), QStringLiteral("Width"), 0), 640);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Position"), QStringLiteral("Height"), 0), 400);
    TFZeitM again(&main);
    again.databaseDir = [folder] { return folder; };
    again.FormActivate();
    EXPECT_EQ(again.pos(), QPoint(320, 240));
    EXPECT_EQ(again.size(), QSize(640, 400));

    ini.writeInteger(QStringLiteral("Position"), QStringLiteral("Width"), -5);
    ASSERT_TRUE(ini.trySave());
    const QRect damaged = charts::LoadTimeMarkWindowPlace(folder, QPoint());
    EXPECT_EQ(damaged.topLeft(), QPoint(320, 240));
    EXPECT_EQ(damaged.size(), QSize(520, 302));
}

// F12 in the analysis memo asks, in turn, for the person memo's source at the caret, the
// source key there and the file or address there, and stops at the first that answers; other
// keys go to the memo, and the memo's text stays as it was.
TEST(FamilyAnalysisWindowTest, TheMemoKeeps42PixelsFreeBelowItAndEqualMarginsBesideIt) {
    TFSyn w;
    w.show();
    for (const QSize size : {QSize(820, 560), QSize(600, 400), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QCoreApplication::processEvents();
        const QRect memo = w.FamMemo->geometry();
        EXPECT_EQ(w.height() - (memo.y() + memo.height()), 42);
        EXPECT_EQ(memo.x(), w.width() - (memo.x() + memo.width()));
        EXPECT_GT(memo.height(), 0);
    }
}

TEST(FamilyAnalysisWindowTest, F12LooksUpWhatStandsAtTheCaret) {
    const struct Case {
        bool source, key;
        const char* calls;
    } cases[] = {
        {true, false, "S"},
        {false, true, "SK"},
        {false, false, "SKF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        TFSyn w;
        w.FamMemo->setPlainText(QStringLiteral("Quelle KB Adorf 1850 und ~bild.jpg~"));
        QString calls;
        w.openSourceAtCursor = [&](QPlainTextEdit* memo) {
            EXPECT_EQ(memo, w.FamMemo);
            calls += u'S';
            return c.source;
        };
        w.lookUpSourceAtCaret = [&](QWidget*) {
            calls += u'K';
            return c.key;
        };
        w.openFileAtCursor = [&](QWidget*) {
            calls += u'F';
            return false;
        };
        QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QCoreApplication::sendEvent(w.FamMemo, &f12);
        EXPECT_EQ(calls, QString::fromLatin1(c.calls));
        QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QCoreApplication::sendEvent(w.FamMemo, &f11);
        EXPECT_EQ(calls, QString::fromLatin1(c.calls));
        EXPECT_EQ(w.FamMemo->toPlainText(), QStringLiteral("Quelle KB Adorf 1850 und ~bild.jpg~"));
    }
}

TEST_F(TimeMarkTest, TheShippedFilesReadWithoutProblems) {
    const QString folder = testsupport::sourceDataDir() + QStringLiteral("/AF_Daten/Zeitmarken");
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")});
    ASSERT_FALSE(files.isEmpty()) << folder.toStdString();
    for (const QString& name : files) {
        charts::TimeMarkCache& cache = charts::SharedTimeMarks();
        ASSERT_TRUE(cache.use(QDir(folder).filePath(name)));
        for (const QString& title : cache.lines.filter(QRegularExpression(QStringLiteral("^>>>")))) {
            QStringList problems;
            const QStringList out = block(cache.file, title, 1700, &problems);
            EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ": " << problems.join(u'\n').toStdString();
            EXPECT_GT(out.size(), 4) << title.toStdString();
        }
    }
}

// ---------------------------------------------------------------- the analysis

class FamilyAnalysisTest : public ChartTest {
protected:
    void family(const QList<QVariantMap>& extraUnions = {}) {
        person(1, {{f::FName, "Kern"}, {f::VName, "Johann Georg°"}, {f::Geschl, "m"}});
        person(2, {{f::FName, "Öhler"}, {f::VName, "Anna"}, {f::Geschl, "f"}, {f::GebDat, "1825.03.01"},
                   {f::SterDat, "1860.05.01"}});
        person(4, {{f::FName, "Kern"}, {f::VName, "Karl"}, {f::Geschl, "m"}, {f::Vater, 1}, {f::Mutter, 2},
                   {f::GebDat, "1851.01.01"}, {f::SterDat, "1920.06.01"}});
        person(5, {{f::FName, "Kern"}, {f::VName, "Marie"}, {f::Geschl, "f"}, {f::Vater, 1}, {f::Mutter, 2},
                   {f::GebDat, "1855.02.02"}});
        person(6, {{f::FName, "Roth"}, {f::VName, "Emma"}, {f::Geschl, "f"}, {f::GebDat, "1858.01.01"}});
        person(9, {{f::FName, "Ruß"}, {f::VName, "Hans"}, {f::Geschl, "m"}, {f::GebDat, "1920.07.01"}});
        person(10, {{f::FName, "Niemand"}, {f::VName, "Nie"}, {f::Geschl, "m"}});
        QList<QVariantMap> unions{{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"},
                                  {f::Datum, "1850"}},
                                 {{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 0}, {f::ENrF, 0}, {f::V, "X"},
                                  {f::Datum, "1862"}, {f::Text, "Lang, Berta > *1830 +1900"}},
                                 {{f::EN, 3}, {f::PNM, 4}, {f::ENrM, 1}, {f::PNF, 6}, {f::ENrF, 1}, {f::V, "X"},
                                  {f::Datum, "1880"}}};
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen, unions + extraUnions);
        open();
    }
    charts::FamilyAnalysisResult analyse(int pn, const charts::TimeMarkSelection* marks = nullptr) {
        return charts::AnalyseFamily(*database, options, pn, 1, marks, 2026);
    }
};

TEST_F(FamilyAnalysisTest, TwoMarriagesWithEstimatedDates) {
    family();
    const charts::FamilyAnalysisResult r = analyse(1);
    ASSERT_GE(r.lines.size(), 7) << r.lines.join(u'\n').toStdString();
    EXPECT_EQ(r.label, QStringLiteral("#1 Kern Johann Georg°"));
    // The axis starts at the decade of Anna's birth (1825): 1816, so 1820 is column 23.
    EXPECT_EQ(r.lines.at(0).mid(22, 2), QStringLiteral("20"));
    const QString person = r.lines.at(2);
    EXPECT_TRUE(person.startsWith(QStringLiteral("Kern, Georg "))) << person.toStdString();
    EXPECT_EQ(col(person, 23), u'?');    // born "ca." 1820: the union of 1850 less 30 years
    EXPECT_EQ(col(person, 53), u'?');  // and sixty years of life, the end not known
    EXPECT_EQ(col(person, 38), u'o');    // 1850
    EXPECT_EQ(col(person, 44), u'o');    // 1862
    const QString anna = r.lines.at(3);
    EXPECT_TRUE(anna.startsWith(QStringLiteral("Öhler, Anna")));
    EXPECT_EQ(col(anna, 26), u'*');
    EXPECT_EQ(col(anna, 43), Dagger);
    EXPECT_EQ(col(anna, 38), u'o');
    const QString karl = r.lines.at(4);
    EXPECT_TRUE(karl.startsWith(QStringLiteral("1.) Karl"))) << karl.toStdString();
    EXPECT_EQ(col(karl, 39), u'*');
    EXPECT_EQ(col(karl, 53), u'o');  // his own marriage of 1880
    EXPECT_EQ(col(karl, 73), Dagger);
    const QString marie = r.lines.at(5);
    EXPECT_TRUE(marie.startsWith(QStringLiteral("2.) Marie")));
    EXPECT_EQ(col(marie, 71), u'?');  // no death: sixty years, the end unknown
    // The second wife only from the union's text, with both dates and the union of 1862.
    const QString berta = r.lines.at(6);
    EXPECT_TRUE(berta.startsWith(QStringLiteral("Lang "))) << berta.toStdString();
    EXPECT_EQ(col(berta, 28), u'*');
    EXPECT_EQ(col(berta, 63), Dagger);
    EXPECT_EQ(col(berta, 44), u'o');
}

TEST_F(FamilyAnalysisTest, LivingPersonsAndMissingDates) {
    family();
    const charts::FamilyAnalysisResult living = analyse(9);
    const QString hans = living.lines.at(2);
    AnalysisLine axis;
    axis.WriteAxisLabels(1920, 2026);
    const int today = axis.column(DateFieldToYears(TodayText()));
    EXPECT_EQ(col(hans, axis.column(1920.5)), u'*');
    EXPECT_EQ(col(hans, std::min(today, 95)), EmDash);  // alive: the line runs to today
    EXPECT_FALSE(hans.contains(Dagger));
    const charts::FamilyAnalysisResult none = analyse(10);
    EXPECT_TRUE(none.lines.at(0).startsWith(QStringLiteral("ungenügende Daten!!")));
    EXPECT_FALSE(none.lines.at(2).contains(u'*'));
    // Time marks asked for but nothing chosen: the caller warns, the family data still follow.
    charts::TimeMarkSelection nothing;
    const charts::FamilyAnalysisResult r = analyse(1, &nothing);
    EXPECT_TRUE(r.noSelection);
    EXPECT_FALSE(r.lines.contains(QStringLiteral("Legende:")));
}

TEST_F(FamilyAnalysisTest, MarriagesDatedByMonthOrYearAloneAreMarkedInTheirYear) {
    // Union dates are kept as typed, a missing day and month as blanks in front of the year.
    person(12, {{f::FName, "Weiß"}, {f::VName, "Jürgen"}, {f::Geschl, "m"}, {f::GebDat, "1960.04.01"}});
    person(13, {{f::FName, "Weiß"}, {f::VName, "Gisela"}, {f::Geschl, "f"}, {f::GebDat, "1962.01.01"}});
    person(14, {{f::FName, "Vogt"}, {f::VName, "Franz"}, {f::Geschl, "m"}, {f::GebDat, "1830.01.01"},
                {f::SterDat, "1890.01.01"}});
    person(15, {{f::FName, "Vogt"}, {f::VName, "Rösle"}, {f::Geschl, "f"}, {f::GebDat, "1835.01.01"}});
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::EN, 6}, {f::PNM, 12}, {f::ENrM, 1}, {f::PNF, 13}, {f::ENrF, 1}, {f::V, "X"},
                              {f::Datum, "  .  .1993"}},
                             {{f::EN, 7}, {f::PNM, 14}, {f::ENrM, 1}, {f::PNF, 15}, {f::ENrF, 1}, {f::V, "X"},
                              {f::Datum, "  .10.1860"}}});
    open();
    const struct {
        int pn, born;
        double married;
        const char* marriageAge;  // in the family data: a year alone is no exact date
    } cases[] = {{12, 1960, 1993, "oo=?"}, {14, 1830, 1860.75, "oo=30.75"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pn);
        const charts::FamilyAnalysisResult r = analyse(c.pn);
        ASSERT_GE(r.lines.size(), 4) << r.lines.join(u'\n').toStdString();
        AnalysisLine axis;
        axis.WriteAxisLabels(c.born, 2026);
        EXPECT_EQ(col(r.lines.at(2), axis.column(c.married)), u'o') << r.lines.at(2).toStdString();
        EXPECT_EQ(col(r.lines.at(3), axis.column(c.married)), u'o') << r.lines.at(3).toStdString();
        const QString data = r.lines.join(u'\n');
        EXPECT_TRUE(data.contains(QString::fromUtf8(c.marriageAge))) << data.toStdString();
        EXPECT_FALSE(data.contains(QStringLiteral("oo=-"))) << data.toStdString();
    }
}

TEST_F(FamilyAnalysisTest, MemoChildLinesAndTheirUnions) {
    options.set(reports::options::marriage::KindGrp, 1);
    family({{{f::EN, 5}, {f::PNM, 9}, {f::ENrM, 1}, {f::PNF, 0}, {f::ENrF, 0}, {f::V, "X"}, {f::Datum, "1945"},
             {f::Memo, "1.) Ute *1946 +2001\r\n       oo 1999\r\n       oo 1930\r\n2.) Udo /Zwilling"}}});
    const charts::FamilyAnalysisResult r = analyse(9);
    const QStringList children = r.lines.filter(QRegularExpression(QStringLiteral("^\\d\\.\\)")));
    ASSERT_EQ(children.size(), 2) << r.lines.join(u'\n').toStdString();
    AnalysisLine axis;
    axis.WriteAxisLabels(1920, 2026);
    EXPECT_EQ(col(children.at(0), axis.column(1946)), u'*');
    EXPECT_EQ(col(children.at(0), axis.column(1999)), u'o');  // inside her life
    EXPECT_NE(col(children.at(0), axis.column(1930)), u'o');  // before her birth: no mark
    EXPECT_TRUE(children.at(1).startsWith(QStringLiteral("2.) Udo")));
    EXPECT_FALSE(children.at(1).contains(u'*'));  // no dates: no lifeline
}

TEST_F(FamilyAnalysisTest, TheReportReadsBackWithItsEstimates) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice missing";
        GTEST_SKIP() << "no LibreOffice";
    }
    family();
    const charts::FamilyAnalysisResult r = analyse(1);
    user.answerFile(outDir + QStringLiteral("Analyse_FA.rtf"));
    report->OpenReportFile(QStringLiteral("Analyse"), lists::ReportKindFamilyAnalysis);
    ASSERT_EQ(report->OpenReportKind(), lists::ReportKindFamilyAnalysis);
    lists::StatisticsLists(run()).WriteFamilyAnalysis(r.lines, 1);
    QString error;
    const QString txt = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Analyse_FA.rtf"),
                                                            QStringLiteral("txt:Text (encoded):UTF8"), outDir, error);
    ASSERT_FALSE(txt.isEmpty()) << error.toStdString();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QChar(0xFEFF));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each memo line reads back as it stands, the estimated birth drawn as "?" where the
    // union of 1850 less thirty years falls.
    // The report sets the label apart from the axis; both read back as drawn.
    for (int i = 2; i <= 6; ++i) {
        EXPECT_TRUE(text.contains(u'\n' + r.lines.at(i).left(19).trimmed())) << i << text.toStdString();
        EXPECT_TRUE(text.contains(r.lines.at(i).mid(20).trimmed())) << i << text.toStdString();
    }
    const QString golden = analysisGoldenDir() + QStringLiteral("/familyanalysis.txt");
    if (qEnvironmentVariableIsSet("VORLIND_WRITE_GOLDEN")) {
        QSaveFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        ASSERT_TRUE(out.commit());
    }
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(text, QString::fromUtf8(g.readAll()));
}

}  // namespace
