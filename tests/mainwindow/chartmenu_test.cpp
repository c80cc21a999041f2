// "Auswertungen" > "Ahnentafeln" and the button "AT" over a generated family, as a user
// reaches them: the drawn table from the menu equals the headless run's, the set asks its
// generations and closes its file, the screen chart opens on the person shown.

#include "charts/ancestortables.h"
#include "settings/optionids.h"
#include "charts/graphrender.h"
#include "charts/placechanges.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "charts/tfahnt.h"
#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "settings/tfeinst.h"
#include "mainwindow/tforma.h"
#include "reports/output/reportoutput.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"
#include "support/outsidetools.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

namespace {

// Runs the chart items of the main window over a generated family database, with the answers to
// their questions queued beforehand, and checks the files, messages and windows that result. The
// fixture replaces the database's tables with the generated ones and keeps the same family in
// memory, so tests can pick persons and work out expectations from it. Several tests draw twice,
// from the menu into out/menu and by direct call into out/headless, and compare the texts. Charts
// laid out by Graphviz are caught by swapping the static hook TFormA::OpenFileExternally, which
// must be put back afterwards; without dot those parts are skipped.
class ChartMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        createDatabase();
        data = benchgen::generateFamily(1500, 7);
        // The tables that createDatabase made go first, together with their SQLite side files. A
        // -wal file left beside a newly written table would belong to the old one.
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
        // Two folders let the menu run and the headless run use the same file name without
        // overwriting each other. Some tests also list out/menu, so headless output must stay out
        // of it.
        QDir().mkpath(folder(QStringLiteral("out/menu")));
        QDir().mkpath(folder(QStringLiteral("out/headless")));
    }
    // Reverse order of SetUp: the shipped program is released while the base fixture is still
    // standing.
    void TearDown() override {
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    // Enters the number as a user would: the text is set, then the handler for leaving the field
    // is called. The ASSERT ends just this helper; the calling test is marked as failed but goes
    // on.
    void show(int pn) {
        form->PNEdit->setText(QString::number(pn));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, pn);
    }
    // "Grafiken" draws with `dot` into SVG, without the proband's full siblings ("Proband+
    // Geschwister", on by default).
    static void drawSvgWith(const QString& dot) {
        settingslink::setOptionText(QStringLiteral("Dot_prg"), dot);
        settingslink::setOptionValue(QStringLiteral("GrafArt"), 0);
        settingslink::setOptionValue(QStringLiteral("FrmGrp"), 5);  // svg
        settingslink::setOptionChecked(QStringLiteral("mPGeschw"), false);
    }
    // Returns the file from the first font marker on, which cuts off the RTF header before it. In
    // a file without the marker indexOf gives -1 and mid(-1) returns the whole content, so the
    // helper also serves for plain chart files. A file that cannot be opened gives an empty array,
    // and two of those compare equal; callers therefore check the size or content of one side as
    // well.
    static QByteArray drawing(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = f.readAll();
        return all.mid(all.indexOf("\\f11\\fs16"));
    }
    // The family as written to the tables. A test that changes a row in the database does not
    // change this copy.
    benchgen::FamilyData data;

private:
    // Optional so that it can be built after the base SetUp and destroyed before the base
    // TearDown, instead of living as long as the fixture object.
    std::optional<testsupport::ShippedProgram> shipped_;
};

}  // namespace

// Draws the five-generation table once through the menu item and once by calling the chart code
// directly, for the same person and title, and expects the same bytes from the font marker on.
TEST_F(ChartMenuTest, TheDrawnTableFromTheMenuEqualsTheHeadlessRun) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 5);
    ASSERT_GT(proband, 0);
    show(proband);
    QAction* item = form->findChild<QAction*>(QStringLiteral("N5Generationen1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const QString menuFile = folder(QStringLiteral("out/menu")) + QStringLiteral("Tafel_AT.rtf");
    user.answerFile(menuFile);
    user.answerDialog(QDialog::Accepted);  // the hint that the output file stays open
    item->trigger();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    // The file stays open for more tables until the user closes it.
    ASSERT_TRUE(form->FileCloseBtn->isVisible());
    // Closed before the headless run, which writes through the same report object, and before the
    // file is read back for the comparison.
    form->FileCloseBtn->click();
    EXPECT_EQ(state().CurrentPN, proband);

    const QString headlessFile = folder(QStringLiteral("out/headless")) + QStringLiteral("Tafel_AT.rtf");
    user.answerFile(headlessFile);
    ASSERT_TRUE(charts::RunAncestorTableItem(form->database(), form->Report(), user, proband, 0, 5, QStringLiteral("Tafel")));
    // The direct call has no user to press the close button, so the test closes the file itself;
    // otherwise the text read below could be incomplete.
    form->Report().CloseReportFile(false);
    const QByteArray menu = drawing(menuFile);
    // Guards the comparison below: two missing files would both give an empty array and count as
    // equal.
    ASSERT_GT(menu.size(), 5000);
    EXPECT_EQ(menu, drawing(headlessFile));
}

TEST_F(ChartMenuTest, TheSetAsksItsGenerationsAndTheChartOpensOnThePersonShown) {
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 6);
    ASSERT_GT(proband, 0);
    show(proband);
    // Answers are queued before the item is triggered, because the trigger returns after the
    // questions have been asked.
    user.answerText(QStringLiteral("8"));
    const QString setFile = folder(QStringLiteral("out/menu")) + QStringLiteral("Satz_AT.rtf");
    user.answerFile(setFile);
    form->findChild<QAction*>(QStringLiteral("Ahnentafelsatz1"))->trigger();
    QFile set(setFile);
    ASSERT_TRUE(set.open(QIODevice::ReadOnly)) << user.messages().join(u'|').toStdString();
    const QByteArray rtf = set.readAll();
    EXPECT_TRUE(rtf.contains("Tafeln ausgegeben.")) << rtf.right(600).toStdString();
    // QByteArray(20, '}') is a run of twenty closing braces, the end of a finished report. No
    // close button is clicked here, so the set has to close its file by itself.
    EXPECT_TRUE(rtf.endsWith(QByteArray(20, '}')));
    EXPECT_EQ(state().CurrentPN, proband);

    QPushButton* at = form->findChild<QPushButton*>(QStringLiteral("ATBtn"));
    ASSERT_NE(at, nullptr);
    at->click();
    TFAhnT* chart = programWindows().FAhnT;
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    // The chart takes its person from the window, which still shows the proband after the set has
    // run.
    EXPECT_EQ(chart->ChartPN, proband);
    chart->close();
    delete chart;
}

namespace {

// Counts the nodes of a Graphviz SVG whose title matches the pattern as a whole. Edges also carry
// a title but are of class "edge", so they are not counted. The pattern goes into the expression
// unescaped: P\d+ finds P12 but not E12 or P1->P2.
int countTitles(const QString& svg, const QString& pattern) {
    const QRegularExpression re(QStringLiteral("class=\"node\">\\s*<title>") + pattern + QStringLiteral("</title>"));
    int n = 0;
    for (auto it = re.globalMatch(svg); it.hasNext(); it.next())
        ++n;
    return n;
}

}  // namespace

TEST_F(ChartMenuTest, GrafikenAhnentafelDrawsTheChartOfThePersonShown) {
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    // Graphviz is an outside program, so its absence skips the test instead of failing it.
    if (dot.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 3);
    ASSERT_GT(proband, 0);
    show(proband);
    drawSvgWith(dot);
    QStringList opened;
    // The hook is static and outlives the test, while the recorder refers to the local list. The
    // old function is kept here and put back once the run is over.
    const auto savedOpen = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened << path; };
    QAction* item = form->findChild<QAction*>(QStringLiteral("Ahnentafel1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    user.answerText(QStringLiteral("3"));
    // The name has capitals, a space and a semicolon on purpose. The path has to reach the layout
    // program in one piece, and the expected result shows the file name in lower case with the
    // ending svg.
    const QString file = folder(QStringLiteral("out/menu")) + QStringLiteral("Meine Tafel; AT.gdot");
    user.answerFile(file);
    item->trigger();
    TFormA::OpenFileExternally = savedOpen;
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), folder(QStringLiteral("out/menu")) + QStringLiteral("meine tafel; at.svg"));
    QFile svg(opened.first());
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    // The generated proband has all ancestors of three generations, each couple married.
    EXPECT_EQ(countTitles(text, QStringLiteral("P\\d+")), 7);
    // Three generations give 1 + 2 + 4 = 7 persons and 1 + 2 = 3 couples: the parents and the two
    // pairs of grandparents.
    EXPECT_EQ(countTitles(text, QStringLiteral("E\\d+")), 3);
    EXPECT_FALSE(QFileInfo::exists(file.toLower())) << "the chart file is removed unless it is to be kept";
    EXPECT_EQ(state().CurrentPN, proband);

    // Without the layout program the user is told where to enter it before any question,
    // and nothing is drawn.
    settingslink::setOptionText(QStringLiteral("Dot_prg"), folder(QStringLiteral("out")) + QStringLiteral("keinprogramm/dot"));
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened << path; };
    // No answer is queued this time, since the message has to come before the first question.
    item->trigger();
    TFormA::OpenFileExternally = savedOpen;
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().first().contains(QStringLiteral("Einstellungen - Grafiken")));
    // The list still holds the SVG of the first run; a second entry would mean that something was
    // opened although nothing could be drawn.
    EXPECT_EQ(opened.size(), 1);
    // The one file is the SVG of the first run. This also shows that the first run left no chart
    // file behind and the second wrote none.
    EXPECT_EQ(QDir(folder(QStringLiteral("out/menu"))).entryList(QDir::Files).size(), 1);
    // Hidden if it exists by now, so that no settings window stays on the screen after the test.
    if (SettingsDialog()) SettingsDialog()->hide();
}

// An ancestor of whom only the father is recorded: the chart joins the two by the father's
// edge instead of leaving the father loose beside the tree.
TEST_F(ChartMenuTest, AnAncestorWithOneKnownParentIsJoinedToThatParent) {
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (dot.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 3);
    ASSERT_GT(proband, 0);
    namespace f = familydb::fields;
    // GoToPN moves the cursor of ATab and the values are read from the row it stands on, so the
    // father's row must be reached before his parents can be read.
    ASSERT_TRUE(form->database().GoToPN(proband));
    const int father = form->database().ATab->value(f::Vater).toInt();
    ASSERT_TRUE(form->database().GoToPN(father));
    const int grandfather = form->database().ATab->value(f::Vater).toInt();
    // Read before the field is cleared below; her number is needed later to show that she is
    // missing from the chart.
    const int grandmother = form->database().ATab->value(f::Mutter).toInt();
    ASSERT_GT(grandfather, 0);
    // The cursor is still on the father, so this edit takes the mother out of his row. A parent
    // number of 0 stands for a parent who is not recorded.
    form->database().ATab->edit();
    form->database().ATab->setValue(f::Mutter, 0);
    form->database().ATab->post();
    // The cursor was left on the father; entering the number brings the window back to the proband
    // before the chart is drawn.
    show(proband);
    drawSvgWith(dot);
    QStringList opened;
    const auto savedOpen = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened << path; };
    user.answerText(QStringLiteral("3"));
    user.answerFile(folder(QStringLiteral("out/menu")) + QStringLiteral("vater.gdot"));
    form->findChild<QAction*>(QStringLiteral("Ahnentafel1"))->trigger();
    TFormA::OpenFileExternally = savedOpen;
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    ASSERT_EQ(opened.size(), 1);
    QFile svg(opened.first());
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(svg.readAll());
    // Graphviz writes the arrow in an edge title as character entities. Turning them back lets the
    // titles be searched as P1->P2.
    text.replace(QStringLiteral("&#45;&gt;"), QStringLiteral("->"));
    // Looks for a direct edge between two persons, from parent to child, which does not pass
    // through a marriage node.
    const auto edge = [&](int from, int to) {
        return text.contains(QStringLiteral("<title>P%1->P%2</title>").arg(from).arg(to));
    };
    EXPECT_TRUE(edge(grandfather, father)) << "the father's line ends loose";
    // The closing tag directly after the number limits the search to her own node: P1 does not
    // match P12 or an edge title.
    EXPECT_FALSE(text.contains(QStringLiteral("<title>P%1</title>").arg(grandmother)));
    // The mother's side keeps its marriage: two persons, their union, the edge to the mother.
    EXPECT_EQ(countTitles(text, QStringLiteral("P\\d+")), 6);
    // One less of both than in the full chart: 7 - 1 = 6 persons without the grandmother, and 3 -
    // 1 = 2 marriages without hers.
    EXPECT_EQ(countTitles(text, QStringLiteral("E\\d+")), 2);
    if (SettingsDialog()) SettingsDialog()->hide();
}

// A generation count typed as text is told to the user, both where the charts ask for it and
// where the ancestor-table analysis does; nothing is drawn or written.
TEST_F(ChartMenuTest, AGenerationCountTypedAsTextIsToldToTheUser) {
    // Not a reason to skip here: the analysis cases run without dot, and the chart cases are added
    // when it is found.
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 3);
    ASSERT_GT(proband, 0);
    show(proband);
    if (!dot.isEmpty()) settingslink::setOptionText(QStringLiteral("Dot_prg"), dot);
    QStringList opened;
    const auto savedOpen = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened << path; };
    // The stored generation count must survive the wrong input; it is compared again after the
    // last case.
    const int remembered = settingslink::optionInt(settings::options::ATA_maxGen);
    struct Case {
        const char* item;
        QStringList answers;  // the last one is the text that is no number
    };
    // Letters, a number followed by a letter, and an empty answer. "4x" makes sure that the
    // leading digit is not taken as 4.
    QList<Case> cases{{"ATAnalyse1", {QStringLiteral("abc")}}, {"ATAnalyse1", {QStringLiteral("4x")}},
                      {"ATAnalyse1", {QString()}}};
    if (!dot.isEmpty())
        cases += {{"Ahnentafel1", {QStringLiteral("abc")}},
                  {"AlleNachfahren1", {QStringLiteral("zwei")}},
                  {"Alle2", {QStringLiteral("3"), QStringLiteral("abc")}}};  // the descendants of the hourglass
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.item) + u' ' + c.answers.join(u'/')).toStdString());
        QAction* item = form->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // Messages add up over the cases, so the list is emptied first; the count of one below
        // then belongs to this case.
        user.clearCalls();
        for (const QString& a : c.answers) user.answerText(a);
        item->trigger();
        ASSERT_EQ(user.messages().size(), 1) << user.messages().join(u'|').toStdString();
        EXPECT_EQ(user.messages().first(), u'"' + c.answers.last() + QStringLiteral("\" ist keine gültige Zahl."));
        // Nothing left over means that each question was asked. For Alle2 the valid 3 is used up
        // by the first question and the text reaches the second.
        EXPECT_EQ(user.pendingAnswers(), 0);
    }
    TFormA::OpenFileExternally = savedOpen;
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(settingslink::optionInt(settings::options::ATA_maxGen), remembered);
    // SetUp creates this folder empty, so a single file in it would come from one of the refused
    // runs.
    EXPECT_EQ(QDir(folder(QStringLiteral("out/menu"))).entryList(QDir::Files), QStringList());
    if (SettingsDialog()) SettingsDialog()->hide();
}

// "Grafiken" > "Verknüpfungen in Tabelle" asks for the table, then for the chart file, and
// draws the same chart as the headless run; "Ortswechsel" > "in Ahnentafel" asks the
// generations and draws the moves of the person's ancestors.
TEST_F(ChartMenuTest, TableAndPlaceChangeChartsAreDrawnFromTheMenuAsHeadless) {
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (dot.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    openDatabase();
    const int proband = benchgen::probandWithAncestors(data, 3);
    ASSERT_GT(proband, 0);
    show(proband);
    settingslink::setOptionText(QStringLiteral("Dot_prg"), dot);
    settingslink::setOptionValue(QStringLiteral("GrafArt"), 0);
    settingslink::setOptionValue(QStringLiteral("FrmGrp"), 5);  // svg
    // Keeps the chart file, which is otherwise removed after the layout. The comparison below
    // reads that file, not the SVG.
    settingslink::setOptionChecked(QStringLiteral("mgdot"), true);
    // The proband, the parents and the grandparents as a person table.
    const QString table = folder(QStringLiteral("out")) + QStringLiteral("Vorfahren; Tabelle.db");
    {
        namespace f = familydb::fields;
        // The table is built in a block of its own and closed at its end, so the menu item opens a
        // finished file.
        db::Table t;
        t.setTableName(table);
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer).add(f::Sort, db::FieldType::Alpha, 40);
        t.setDefinitionForCreate(def);
        t.createTable();
        t.open();
        for (const benchgen::KekuleEntry& e : benchgen::kekuleAncestors(data, proband, 3)) {
            t.append();
            t.setValue(f::PN, e.pn);
            // The Kekule number goes in as text because Sort is a text field: 1 for the proband, 2
            // for the father, 3 for the mother.
            t.setValue(f::Sort, QString::number(e.kekule));
            t.post();
        }
        t.close();
    }
    QStringList opened;
    const auto savedOpen = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened << path; };
    struct Case {
        const char* item;
        int tag;
        const char* name;
    };
    // The tag selects the chart in the headless request and must fit the menu item beside it. It
    // also decides below which question is answered first.
    const Case cases[] = {{"VerknpfungeninTabelle1", 110, "links"}, {"inAhnentafel1", 61, "moves"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        show(proband);  // the headless run before moved the database's cursor
        QAction* item = form->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // The order of the queue follows the order of the questions: the table or the generations
        // first, then the chart file.
        if (c.tag == 110) user.answerFile(table);
        else user.answerText(QStringLiteral("3"));
        user.answerFile(folder(QStringLiteral("out/menu")) + QString::fromLatin1(c.name) + QStringLiteral(".gdot"));
        opened.clear();
        item->trigger();
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(state().CurrentPN, proband);

        exchange::CommandRunner runner;
        charts::ChartRequest request;
        // One request serves both cases. It carries the generations and the table together,
        // although the menu asks for one of them per chart.
        request.tag = c.tag;
        request.pn = proband;
        request.generations = 3;
        request.sourceTable = table;
        request.gdotPath = folder(QStringLiteral("out/headless")) + QString::fromLatin1(c.name) + QStringLiteral(".gdot");
        ASSERT_TRUE(charts::RunChart(form->database(), form->Report().options(), user, runner, request).ok);
        // The chart files agree but for the time of their stamp.
        const auto chart = [](const QString& path) {
            QString text = QString::fromUtf8(drawing(path));
            // Removes the stamp up to the next quotation mark. The two runs happen one after the
            // other, so their times may differ while the charts are the same.
            text.remove(QRegularExpression(QStringLiteral("Stand: [^\"]*")));
            return text;
        };
        const QString menu = chart(folder(QStringLiteral("out/menu")) + QString::fromLatin1(c.name) + QStringLiteral(".gdot"));
        // Without this, two unreadable or empty chart files would pass the comparison below.
        EXPECT_GT(menu.count(QStringLiteral(" [ label=")), 3);
        EXPECT_EQ(menu, chart(request.gdotPath));
    }
    TFormA::OpenFileExternally = savedOpen;
    if (SettingsDialog()) SettingsDialog()->hide();
}

// "Lebensorte": "Bildschirm" shows the dated places of the person shown, "Textdatei" writes
// the same text to the folder for generated files and opens it, "Grafik" draws the person's
// moves without asking for generations: each as the headless run gives it.
TEST_F(ChartMenuTest, LebensorteShowsWritesAndDrawsThePlacesOfThePersonShown) {
    // Needed for the drawing at the end; the screen and text file parts are tested without it.
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    openDatabase();
    // A generated person with places of birth and death that differ.
    int pn = 0;
    // Takes the first person who has two different places and a date for both events. Dates of
    // blanks count as missing, hence the trimming.
    for (const benchgen::Person& p : data.persons)
        if (!p.gebOrt.isEmpty() && !p.sterOrt.isEmpty() && p.gebOrt != p.sterOrt && !p.gebDat.trimmed().isEmpty() &&
            !p.sterDat.trimmed().isEmpty()) {
            pn = p.pn;
            break;
        }
    ASSERT_GT(pn, 0);
    show(pn);
    const familydb::OptionSource& options = form->Report().options();
    const QString expected = charts::LifePlacesText(charts::CollectLifePlaces(form->database(), options, pn));
    // A line break inside the text proves at least two entries, so the comparisons below do not
    // rest on a single line.
    ASSERT_TRUE(expected.contains(QStringLiteral("\r\n"))) << expected.toStdString();
    // Shown again because collecting the places works on the same database and may have moved its
    // cursor.
    show(pn);

    QAction* screen = form->findChild<QAction*>(QStringLiteral("LebensorteBildschirm1"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isEnabled());
    screen->trigger();
    EXPECT_EQ(user.messages(), QStringList{expected});
    EXPECT_EQ(state().CurrentPN, pn);

    // The folder for generated files is shared program state. It is pointed into the test's own
    // folder for this run and set back afterwards.
    const QString savedAutogen = state().Autogen;
    state().Autogen = folder(QStringLiteral("out/autogen"));
    QStringList opened;
    const auto savedOpen = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&opened](const QString& path) { opened << path; };
    form->findChild<QAction*>(QStringLiteral("LebensorteTextdatei1"))->trigger();
    // The person's number is part of the name: person 12 gives LebOrt_p12.txt.
    const QString file = state().Autogen + QStringLiteral("LebOrt_p") + QString::number(pn) + QStringLiteral(".txt");
    EXPECT_EQ(opened, QStringList{file});
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The file is read without line end conversion and split at the line feed, so a carriage
    // return in it would stay on the line and fail the comparison. Empty parts are dropped, so a
    // line feed at the end does no harm.
    EXPECT_EQ(QString::fromUtf8(text.readAll()).split(u'\n', Qt::SkipEmptyParts), expected.split(QStringLiteral("\r\n")));
    state().Autogen = savedAutogen;

    if (!dot.isEmpty()) {
        settingslink::setOptionText(QStringLiteral("Dot_prg"), dot);
        settingslink::setOptionValue(QStringLiteral("GrafArt"), 0);
        settingslink::setOptionValue(QStringLiteral("FrmGrp"), 5);  // svg
        settingslink::setOptionChecked(QStringLiteral("mgdot"), true);
        // The list still holds the text file opened above; cleared, it can show that the drawing
        // opens exactly one file.
        opened.clear();
        user.answerFile(folder(QStringLiteral("out/menu")) + QStringLiteral("orte.gdot"));
        form->findChild<QAction*>(QStringLiteral("LebensorteGrafik1"))->trigger();
        // One file answer was queued and it has been used. An additional question about
        // generations would have had no answer waiting.
        EXPECT_EQ(user.pendingAnswers(), 0);
        ASSERT_EQ(opened.size(), 1) << user.messages().join(u'|').toStdString();
        EXPECT_TRUE(opened.first().endsWith(QStringLiteral(".svg")));
        exchange::CommandRunner runner;
        charts::ChartRequest request;
        request.tag = 60;
        request.pn = pn;
        request.gdotPath = folder(QStringLiteral("out/headless")) + QStringLiteral("orte.gdot");
        show(pn);
        ASSERT_TRUE(charts::RunChart(form->database(), options, user, runner, request).ok);
        const auto chart = [](const QString& path) {
            QString t = QString::fromUtf8(drawing(path));
            t.remove(QRegularExpression(QStringLiteral("Stand: [^\"]*")));
            return t;
        };
        const QString menu = chart(folder(QStringLiteral("out/menu")) + QStringLiteral("orte.gdot"));
        // Makes sure that the menu's file holds a place-change chart before it is compared, as two
        // empty texts would also be equal.
        EXPECT_TRUE(menu.contains(QStringLiteral("Ortswechsel von "))) << menu.toStdString();
        EXPECT_EQ(menu, chart(request.gdotPath));
    }
    TFormA::OpenFileExternally = savedOpen;
    if (SettingsDialog()) SettingsDialog()->hide();
}
