// The frame of the analysis reports: the report's own source choice while it runs, the
// user's choice back afterwards on every path, the file closed only for a report of its own,
// and the person of the start shown again.

#include "chartfixture.h"

#include "charts/analysisframe.h"
#include "familydb/dboptions.h"
#include "reports/sources/sourceoptions.h"

#include <stdexcept>

using namespace chartstest;

namespace {

namespace ro = reports::options;

// Gives the tests recording callbacks to pass to the frame, so they can check what it reported and
// in which order after it is gone.
class AnalysisFrameTest : public ChartTest {
protected:
    // Lists keep every call in order, while beeps and hints are only counted. Each button pair is
    // (visible, enabled).
    struct Seen {
        QStringList status;
        QList<QPair<bool, bool>> button;
        QList<int> shown;
        int beeps = 0;
        int hints = 0;
    };
    // The callbacks hold a reference to s, so the Seen must be declared before the frame and
    // outlive it, because the frame still calls them while it is being destroyed.
    charts::AnalysisReportFrame::Hooks hooks(Seen& s) {
        charts::AnalysisReportFrame::Hooks h;
        h.status = [&s](const QString& t) { s.status << t; };
        h.closeButton = [&s](bool visible, bool enabled) { s.button.append({visible, enabled}); };
        h.showPerson = [&s](int pn) { s.shown << pn; };
        h.beep = [&s] { ++s.beeps; };
        h.outputFileHint = [&s] { ++s.hints; };
        return h;
    }
};

}  // namespace

TEST_F(AnalysisFrameTest, TheReportsSourceChoiceHoldsInsideAndTheUsersComesBack) {
    allFamilies();
    // In the rows below insideDoc equals withSources whatever the user chose, while insidePers
    // needs both userPers and withSources. The second row shows the difference: mDOC is off for
    // the user, yet on inside the frame.
    struct Case {
        bool userDoc, userPers, withSources;
        bool insideDoc, insidePers;
    };
    const Case cases[] = {
        {true, true, false, false, false},  // no sources: both off while it runs
        {false, true, true, true, true},    // sources: the person's list as the user set it
        {true, false, true, true, false},
        {false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userDoc << c.userPers << c.withSources);
        options.set(ro::mDOC, c.userDoc);
        options.set(ro::mQbdPers, c.userPers);
        {
            charts::AnalysisReportFrame frame(*database, *report, QStringLiteral("Ahnengleichheit"), c.withSources, false);
            EXPECT_EQ(report->options().checked(ro::mDOC), c.insideDoc);
            EXPECT_EQ(report->options().checked(ro::mQbdPers), c.insidePers);
        }
        // The inner block has ended, so the frame's destructor has run and the user's values must
        // be back.
        EXPECT_EQ(report->options().checked(ro::mDOC), c.userDoc);
        EXPECT_EQ(report->options().checked(ro::mQbdPers), c.userPers);
    }
}

TEST_F(AnalysisFrameTest, AnErrorInsideTheReportStillPutsEverythingBack) {
    allFamilies();
    options.set(ro::mDOC, true);
    options.set(ro::mQbdPers, true);
    options.set(familydb::options::MusikBox, false);
    // The start person has to be set before the frame is built. The later move to 12 must not show
    // up in seen.shown, which expects 5.
    ASSERT_TRUE(database->GoToPN(5));
    Seen seen;
    try {
        charts::AnalysisReportFrame frame(*database, *report, QStringLiteral("Mehrfach-Ahn"), false, true, hooks(seen));
        database->GoToPN(12);
        throw std::runtime_error("Abbruch");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(report->options().checked(ro::mDOC));
    EXPECT_TRUE(report->options().checked(ro::mQbdPers));
    // The title with its suffix comes at the start, and the empty text clears the status at the
    // end, even though an exception ended the block.
    EXPECT_EQ(seen.status, (QStringList{QStringLiteral("Mehrfach-Ahn wird erstellt"), QString()}));
    EXPECT_EQ(seen.shown, QList<int>{5});
    // A report of its own hides the close button and leaves it enabled again.
    ASSERT_EQ(seen.button.size(), 2);
    EXPECT_EQ(seen.button.at(0), qMakePair(false, false));
    EXPECT_EQ(seen.button.at(1), qMakePair(false, true));
    EXPECT_EQ(seen.beeps, 0) << "no sound with the audio option off";
    EXPECT_EQ(seen.hints, 1);
}

TEST_F(AnalysisFrameTest, OnlyAReportOfItsOwnClosesTheFile) {
    allFamilies();
    options.set(familydb::options::MusikBox, true);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        openReport(own ? QStringLiteral("eigen.rtf") : QStringLiteral("offen.rtf"));
        // Must be nonzero, otherwise the later check could not tell a closed file from one that
        // was never open.
        const int kind = report->OpenReportKind();
        ASSERT_NE(kind, 0);
        Seen seen;
        { charts::AnalysisReportFrame frame(*database, *report, QStringLiteral("Synopsis"), false, own, hooks(seen)); }
        EXPECT_EQ(report->OpenReportKind(), own ? 0 : kind);
        EXPECT_EQ(seen.beeps, 1);
        ASSERT_FALSE(seen.button.isEmpty());
        // For own = true the last pair is (false, true), for own = false it is (true, true).
        EXPECT_EQ(seen.button.last(), qMakePair(!own, true));
        // The frame left this file open, so it is closed here before the next pass opens its own.
        if (!own) report->CloseReportFile(false);
    }
}
