// The memory window's figures and warning, the notices that return after 60 days, the
// output-file hint, the file-in-use message and the double memo view.

#include "mainwindow/smallwindows.h"
#include "settings/optionids.h"
#include "mainwindow/settingslink.h"

#include "common/showmessage.h"
#include "mainwindow/tforma.h"
#include "platform/ui/dbcontrols.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace smallwindows;
using testsupport::CallKind;

namespace {

// The figures divide evenly by 1024, so the expected megabytes are whole: 16384000 kB is 16000 MB.
// MemFree, Buffers and Cached add up to 4200000 kB, not the 4096000 kB of MemAvailable, so a
// parser that took the sum here would fail the test. The last line has no unit and must not
// disturb the reading.
const char* kMemInfo =
    "MemTotal:       16384000 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:    4096000 kB\n"
    "Buffers:          200000 kB\n"
    "Cached:          3000000 kB\n"
    "SwapTotal:       2048000 kB\n"
    "SwapFree:        1024000 kB\n"
    "HugePages_Total:       0\n";

}  // namespace

TEST(MemoryFiguresTest, ReadsTheSystemsFigures) {
    const MemoryFigures f = ParseMemInfo(QString::fromLatin1(kMemInfo));
    ASSERT_TRUE(f.valid);
    EXPECT_EQ(f.totalPhysical, 16384000LL * 1024);
    EXPECT_EQ(f.availablePhysical, 4096000LL * 1024);
    EXPECT_EQ(f.totalSwap, 2048000LL * 1024);
    EXPECT_EQ(f.availableSwap, 1024000LL * 1024);
    // The load is the used share, not the free one: (16384000 - 4096000) / 16384000 = 75 %.
    EXPECT_EQ(MemoryLoad(f.totalPhysical, f.availablePhysical), 75);
    EXPECT_EQ(Megabytes(f.totalPhysical), 16000);
    // Without MemAvailable (older kernels) free memory and the caches stand in.
    const MemoryFigures old = ParseMemInfo(QStringLiteral("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n"));
    ASSERT_TRUE(old.valid);
    // 100 + 50 + 150 = 300 kB, returned in bytes like every other figure.
    EXPECT_EQ(old.availablePhysical, 300 * 1024);
    // Unusable text and a file that cannot be opened both end in valid == false, so callers have
    // to check that flag before they use the numbers.
    EXPECT_FALSE(ParseMemInfo(QStringLiteral("kaputt")).valid);
    EXPECT_FALSE(ReadMemoryFigures(QStringLiteral("/gibt/es/nicht")).valid);
    // The running system's own figures are readable and plausible.
    const MemoryFigures own = ReadMemoryFigures();
    ASSERT_TRUE(own.valid);
    EXPECT_GT(own.totalPhysical, 0);
    EXPECT_LE(own.availablePhysical, own.totalPhysical);
}

TEST(MemoryFiguresTest, LoadIsRoundedAndSafeForAnEmptyTotal) {
    struct Case {
        qint64 total, available;
        int load;
    } cases[] = {{1000, 0, 100}, {1000, 1000, 0}, {1000, 995, 1}, {1000, 994, 1}, {1000, 5, 100}, {3, 2, 33}, {0, 0, 0}};
    // Rounding goes to the nearest percent, halves upwards: 995 free of 1000 is 0.5 % used and
    // gives 1, 5 free is 99.5 % and gives 100, 2 free of 3 is 33.3 % and gives 33. A total of 0
    // must yield 0 instead of a division by zero.
    for (const Case& c : cases)
        EXPECT_EQ(MemoryLoad(c.total, c.available), c.load) << c.total << " " << c.available;
}

TEST(MemoryFiguresTest, WarningOncePerRise) {
    struct Case {
        std::vector<int> loads;
        int warnings;
    } cases[] = {
        {{97, 98, 85, 97}, 1},
        {{97, 79, 97}, 2},
        {{95, 95, 95}, 0},
        {{96}, 1},
        {{96, 80, 96, 79, 96}, 2},
    };
    // The cases pin two thresholds. 95 stays silent and 96 warns; after a warning the load has to
    // fall below 80 before the next one. In the last case the return to 80 does not re-arm it, but
    // 79 does, so 96, 80, 96, 79, 96 warns twice.
    for (const Case& c : cases) {
        // The object remembers whether it has warned, so each case needs a fresh one.
        MemoryWarning w;
        int shown = 0;
        for (int load : c.loads)
            shown += w.update(load) ? 1 : 0;
        EXPECT_EQ(shown, c.warnings) << ::testing::PrintToString(c.loads);
    }
}

TEST(NoticesTest, DueAgainAfterSixtyDays) {
    const double today = 46000;
    struct Case {
        double dismissed;
        bool due;
    } cases[] = {{today - 60, false}, {today - 61, true}, {0, true}, {today, false}, {today + 5, true}};
    // Exactly 60 days is still quiet, 61 is due. A stored 0 counts as due, and so does a day in
    // the future, so a clock once set wrong cannot silence a notice for long.
    for (const Case& c : cases)
        EXPECT_EQ(NoticeDue(c.dismissed, today), c.due) << today - c.dismissed;
}

namespace {

class SmallWindowsTest : public testsupport::FamilyDbTest {};

TEST_F(SmallWindowsTest, MemoryWindowShowsTheFigures) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("meminfo"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kMemInfo);
    f.close();
    // The window reads the temporary file instead of the system's figures, which lets the test
    // change the memory state under it.
    auto* w = new TFMemory(form, path);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Speicher-Belegung"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("RAM: ges. = 16000 MB"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("frei = 4000 MB"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Auslagerungsdatei: ges. = 2000 MB"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("frei = 1000 MB"));
    EXPECT_EQ(w->Gauge1->value(), 75);
    EXPECT_EQ(w->Gauge2->value(), 50);
    EXPECT_EQ(w->Timer1->interval(), 500);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_TRUE(user.messages().isEmpty());
    // The memory fills up: one warning, also over further ticks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 10 kB free of 1000 kB is a load of 99 %, above the warning threshold. The swap total of 0
    // also takes the window through the empty-total case.
    f.write("MemTotal: 1000 kB\nMemAvailable: 10 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n");
    f.close();
    // The ticks are called directly, so the test need not wait for the 500 ms timer. The load
    // stays at 99 % between them, hence a single warning.
    w->Timer1Timer();
    w->Timer1Timer();
    EXPECT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).value(0).startsWith(QStringLiteral("Der Arbeitsspeicher wird knapp!")));
    delete w;
}

TEST_F(SmallWindowsTest, OutputHintOnlyWhileAFileIsOpenAndDue) {
    const double today = TodayDayNumber();
    struct Case {
        bool fileOpen;
        double dismissed;
        bool shown;
    } cases[] = {{true, today - 60, false}, {true, today - 61, true}, {false, today - 61, false}, {true, 0, true}};
    for (const Case& c : cases) {
        user.clearCalls();
        // The visible close button stands for an open output file: the second and third case
        // differ in nothing else, yet only the second shows the hint.
        form->FileCloseBtn->setVisible(c.fileOpen);
        settingslink::setOptionValue(settings::options::OutputHintDate, c.dismissed);
        // An answer is queued only where a dialog is expected. Ticking the box is what makes the
        // hint store today's day number, checked below.
        if (c.shown)
            user.answerDialog(QDialog::Accepted, [](QDialog& d) {
                d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
            });
        form->ShowOutputFileHint();
        const auto dialogs = user.callsOf(CallKind::Dialog);
        ASSERT_EQ(dialogs.size(), c.shown ? 1 : 0) << c.fileOpen << " " << today - c.dismissed;
        if (c.shown) {
            EXPECT_EQ(dialogs[0].text, QStringLiteral("Hinweis"));
            EXPECT_EQ(settingslink::optionValue(settings::options::OutputHintDate).toDouble(), today);
        }
    }
    form->FileCloseBtn->setVisible(false);
}

TEST_F(SmallWindowsTest, FileInUseMessage) {
    ShowFileInUseMessage(QStringLiteral("/x/a.rtf"));
    // Comparing with a list of one entry checks the wording and also that the message came just
    // once.
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Die Datei \r\n\r\n/x/a.rtf\r\n\r\nkann nicht geöffnet werden,"
                                                           "\r\nmöglicherweise in Benutzung (durch Textsystem?)")});
}

TEST_F(SmallWindowsTest, DoubleMemoSideBySideOrStacked) {
    TFMemo view;
    view.resize(408, 227);
    struct Case {
        int mode;
        QRect a, b;
    } cases[] = {
        {0, QRect(0, 0, 200, 227), QRect(200, 0, 208, 227)},
        {1, QRect(0, 0, 200, 227), QRect(200, 0, 208, 227)},
        {2, QRect(0, 0, 408, 100), QRect(0, 100, 408, 127)},
    };
    // Modes 0 and 1 both give the side-by-side layout, mode 2 the stacked one. The two memos fill
    // the view without a gap: 200 + 208 = 408 across, 100 + 127 = 227 down. One view serves all
    // cases, so each call must set both rectangles completely, whatever the previous mode left.
    for (const Case& c : cases) {
        view.ShowMemo(c.mode);
        EXPECT_EQ(view.DBMemoA->geometry(), c.a) << c.mode;
        EXPECT_EQ(view.DBMemoB->geometry(), c.b) << c.mode;
    }
    view.hide();
}

}  // namespace
