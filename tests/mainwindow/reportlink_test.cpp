// The main window owns the report output: its close button shows while a report is open
// and closes it, a written report is opened through the safe opener, and a file the safe
// opener refuses is not handed to the desktop.

#include "support/testpaths.h"
#include "commonwin/safeopen.h"
#include "familydb/globals.h"
#include "mainwindow/reportlink.h"
#include "mainwindow/settingslink.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "support/familydbfixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>

namespace {

class ReportLinkTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        savedProgramDir_ = ProgramDir;
        ProgramDir = testsupport::sourceDataDir() + QStringLiteral("/");
        QDir().mkpath(folder(QStringLiteral("out")));
        previous_ = commonwin::setDocumentOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override {
        commonwin::setDocumentOpener(previous_);
        ProgramDir = savedProgramDir_;
        FamilyDbTest::TearDown();
    }
    QList<QUrl> opened;

private:
    QString savedProgramDir_;
    commonwin::DocumentOpener previous_;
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

}  // namespace
