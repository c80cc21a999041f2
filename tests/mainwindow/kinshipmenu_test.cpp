// The kinship of two persons as a user reaches it over a generated family: "1.) Person 1
// merken" on the proband, then the grandfather shown; "Verschiedenes" > "Verwandtschaft"
// shows the words in the preview, "Verwandtschaftslinien" writes the report, and "Grafiken" >
// "Verwandtschaftslinien" and the other chart kinds draw with the real dot.

#include "charts/graphrender.h"
#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "reports/output/tfahnl.h"
#include "support/familydbfixture.h"
#include "support/testpaths.h"
#include "support/outsidetools.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

namespace {

// Both tests work on one generated family written straight into the table files. SetUp leaves the
// database closed; each test opens it itself, then remembers the proband and shows the
// grandfather. Pictures the program would open are collected as paths in "opened" instead of
// starting a viewer.
class KinshipMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        createDatabase();
        data = benchgen::generateFamily(1500, 7);
        // The empty tables just created are replaced by the generated ones. The "-wal" and "-shm"
        // files belong to SQLite and go with their table, since a leftover log must not be applied
        // to the new file. Removing a file that does not exist merely returns false.
        for (const QString& name : benchgen::familyTableNames())
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(state().DatabaseDir + name + suffix);
        for (const QString& name : benchgen::familyTableNames())
            benchgen::writeFamilyTable(state().DatabaseDir, name, data, benchgen::WriteMode::TableLayer);
        QDir().mkpath(folder(QStringLiteral("out/menu")));
        // The handler is static and outlives the test, so the old one is kept for TearDown. The
        // replacement captures this fixture and must not stay installed after it.
        savedOpen_ = TFormA::OpenFileExternally;
        TFormA::OpenFileExternally = [this](const QString& path) { opened << path; };
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: first the handler, then the shipped program, and
        // last the base fixture.
        TFormA::OpenFileExternally = savedOpen_;
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    // Enters the number and calls the exit handler directly, as if the user had left the field. A
    // failed ASSERT returns only from this helper, not from the test calling it.
    void show(int pn) {
        form->PNEdit->setText(QString::number(pn));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, pn);
    }
    // Finds a menu action by its object name. A missing one is recorded as a failure and replaced
    // by an inert action, so callers can trigger the result without a null check. A disabled one
    // is also a failure, and triggering it does nothing.
    QAction* item(const char* name) {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        if (!a) {
            ADD_FAILURE() << name << " is missing";
            static QAction none;
            return &none;
        }
        EXPECT_TRUE(a->isEnabled()) << name;
        return a;
    }
    // The proband remembered as person 1 and its father's father shown.
    void rememberProbandAndShowGrandfather() {
        // The generated family is asked for a proband with ancestors, so that the father's father,
        // reached through two "vater" links, exists. A person number of 0 or less counts as not
        // found.
        proband = benchgen::probandWithAncestors(data, 3);
        ASSERT_GT(proband, 0);
        grandfather = data.person(data.person(proband).vater).vater;
        ASSERT_GT(grandfather, 0);
        show(proband);
        // The menu item remembers the person shown at that moment, so the proband has to be shown
        // before it and the grandfather only after it.
        item("Personmerken1")->trigger();
        show(grandfather);
    }
    benchgen::FamilyData data;
    int proband = 0, grandfather = 0;
    QStringList opened;

private:
    // Optional, so that it can be created after the base SetUp and destroyed before the base
    // TearDown, rather than with the fixture object.
    std::optional<testsupport::ShippedProgram> shipped_;
    std::function<void(const QString&)> savedOpen_;
};

}  // namespace

TEST_F(KinshipMenuTest, ThePreviewAndTheReportNameTheGrandfather) {
    openDatabase();
    rememberProbandAndShowGrandfather();
    item("Verwandtschaft2")->trigger();
    TFAhnL* preview = programWindows().FAhnL;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Verwandtschaftsbeziehung"));
    // The remembered proband is person 1 and the person shown is person 2. The words describe the
    // second seen from the first, hence grandfather and not grandson.
    const QString text = preview->Memo1->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("(2) PN=") + QString::number(grandfather))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(1) PN=") + QString::number(proband))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("= Großvater väterlicherseits"))) << text.toStdString();
    // Working out the kinship must not move the window away from the person shown.
    EXPECT_EQ(state().CurrentPN, grandfather);
    preview->close();

    const QString file = folder(QStringLiteral("out/menu")) + QStringLiteral("Linien_VWL.rtf");
    // Answers are queued before the trigger, because the menu item asks its questions while it
    // runs.
    user.answerFile(file);
    user.answerDialog(QDialog::Accepted);  // the hint that the output file stays open
    item("Verwandtschaftslinien2")->trigger();
    ASSERT_TRUE(form->FileCloseBtn->isVisible()) << user.messages().join(u'|').toStdString();
    // The report file stays open until this button is pressed; it is closed first so that
    // everything written can be read back below.
    form->FileCloseBtn->click();
    QFile rtf(file);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray bytes = rtf.readAll();
    // The pieces looked for are plain ASCII, so the check does not depend on how the RTF encodes
    // umlauts.
    EXPECT_TRUE(bytes.contains("{\\b Verwandtschaftslinien}"));
    EXPECT_TRUE(bytes.contains("Abstammungslinien:"));
    EXPECT_TRUE(bytes.contains("Gemeinsamer Vorfahre:"));
    EXPECT_EQ(state().CurrentPN, grandfather);
}

TEST_F(KinshipMenuTest, TheChartsOfTheMenuAreDrawnForThePersonsShown) {
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (dot.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    openDatabase();
    rememberProbandAndShowGrandfather();
    // The program found on this machine is entered in the settings, so the charts do not depend on
    // a configured path.
    settingslink::setOptionText(QStringLiteral("Dot_prg"), dot);
    settingslink::setOptionValue(QStringLiteral("GrafArt"), 0);
    settingslink::setOptionValue(QStringLiteral("FrmGrp"), 5);  // svg

    // The kinship lines: the settings confirmed, the file chosen, the picture opened.
    user.answer(true);
    user.answerFile(folder(QStringLiteral("out/menu")) + QStringLiteral("vwl_p1.gdot"));
    item("Verwandtschaftslinien1")->trigger();
    ASSERT_EQ(opened.size(), 1) << user.messages().join(u'|').toStdString();
    // The path handed to the viewer is that of the finished picture, not of the ".gdot" file
    // chosen above.
    QFile svg(opened.first());
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString picture = QString::fromUtf8(svg.readAll());
    // Graphviz writes the name of each node into a title element, so these two lines prove that
    // both persons are drawn as nodes, named "P" and the person number.
    EXPECT_TRUE(picture.contains(QStringLiteral("<title>P") + QString::number(proband) + QStringLiteral("</title>")));
    EXPECT_TRUE(picture.contains(QStringLiteral("<title>P") + QString::number(grandfather) + QStringLiteral("</title>")));
    EXPECT_TRUE(picture.contains(QStringLiteral("Großvater väterlicherseits")));
    EXPECT_EQ(state().CurrentPN, grandfather);

    // Each further kind from the menu, with its questions answered.
    struct Case {
        const char* item;
        QStringList answers;  // the generations asked
        const char* prefix;
    };
    // "Alle1" and "Alle2" ask for two generation counts, the two "fb_" charts for none. Two
    // prefixes occur twice, which is why the file name below also contains the item's name.
    const Case cases[] = {
        {"AlleNachfahren1", {QStringLiteral("3")}, "nf_"},       {"VaterStmme2", {QStringLiteral("3")}, "nf_"},
        {"normal1", {}, "fb_"},                                  {"erweitert1", {}, "fb_"},
        {"Alle1", {QStringLiteral("2"), QStringLiteral("2")}, "vw_"},
        {"Alle2", {QStringLiteral("2"), QStringLiteral("2")}, "su_"},
        {"Familienstruktur1", {QStringLiteral("4")}, "fs_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Emptied for each chart, so that the single picture expected below is this one's.
        opened.clear();
        for (const QString& a : c.answers) user.answerText(a);
        const QString file = folder(QStringLiteral("out/menu")) + QString::fromLatin1(c.prefix) + QStringLiteral("p") +
                             QString::number(grandfather) + QStringLiteral("_") + QString::fromLatin1(c.item) +
                             QStringLiteral(".gdot");
        user.answerFile(file);
        item(c.item)->trigger();
        ASSERT_EQ(opened.size(), 1) << user.messages().join(u'|').toStdString();
        // The content differs for each kind, so only a minimum size is asked, enough to reject an
        // empty or broken-off picture.
        EXPECT_TRUE(QFileInfo(opened.first()).size() > 500);
        // An answer left over would be taken by the next chart's questions; none left also proves
        // that every expected question was asked.
        EXPECT_EQ(user.pendingAnswers(), 0);
    }
    // The proposed names carry the kind's prefix and the person.
    QStringList proposed;
    // The recorded calls are never cleared in this test, so the proposals of all charts are still
    // there. The proposal is compared, not the file chosen: the kinship chart was saved as
    // "vwl_p1.gdot", yet the name proposed has to carry the grandfather's number.
    for (const auto& call : user.calls())
        if (call.kind == testsupport::CallKind::SaveFile) proposed << call.fileChoice.proposedName;
    EXPECT_TRUE(proposed.contains(QStringLiteral("vwl_p") + QString::number(grandfather) + QStringLiteral(".gdot")));
    EXPECT_TRUE(proposed.contains(QStringLiteral("fs_p") + QString::number(grandfather) + QStringLiteral(".gdot")));
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();

    // A count of 0 draws nothing.
    opened.clear();
    // No file answer is queued, since the 0 has to end the item before a file is asked for. That
    // no answer is pending shows the count was really asked and the item did not fail earlier.
    user.answerText(QStringLiteral("0"));
    item("AlleNachfahren1")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(user.pendingAnswers(), 0);
}
