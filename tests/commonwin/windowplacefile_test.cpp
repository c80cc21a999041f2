// A window's size and place in its settings file: defaults without an entry, the bounds a
// damaged entry is held to, a half-stored place, and the keys and their order as written,
// through the program's ini reader and through the reader of the common windows.
#include "commonwin/windowplacefile.h"

#include "common/windowsettings.h"
#include "settings/inifile.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace unit_windowplacefile {

using commonwin::WindowPlaceRule;

// Parses the text in memory, so these tests need no file on disk.
settings::IniFile iniFromText(const char* text) {
    settings::IniFile ini;
    ini.parse(QByteArray(text));
    return ini;
}

struct PlaceCase {
    const char* name;
    const char* file;
    WindowPlaceRule rule;
    QSize size;                   // the window's size after reading
    std::optional<QPoint> place;  // the place read; none: the window stays where it was
};

TEST(WindowPlaceFile, ReadsSizeAndPlaceWithinTheRule) {
    // The three rules differ in what they leave out: the first has no upper bound, the last
    // neither bounds nor a place. In the second the default height of 100 lies below the least of
    // 230, which shows that defaults are held to the bounds as well; QWIDGETSIZE_MAX, Qt's own
    // limit, leaves the height open.
    const WindowPlaceRule sized{.size = QSize(400, 280), .least = QSize(200, 120), .place = QPoint(20, 30)};
    const WindowPlaceRule bounded{.size = QSize(600, 100), .least = QSize(346, 230), .most = QSize(700, QWIDGETSIZE_MAX),
                                  .place = QPoint(100, 100)};
    const WindowPlaceRule unplaced{.size = QSize(500, 300)};
    // Left and Top count only as a pair. With an unreadable Left and Top=5 the rule's (20, 30) is
    // used whole, not (20, 5). Width and Height are taken singly: Width=510 alone goes with the
    // default height of 300.
    const PlaceCase cases[] = {
        {"no entry: the rule's size and place", "", sized, QSize(400, 280), QPoint(20, 30)},
        {"stored entry", "[W]\r\nWidth=640\r\nHeight=480\r\nLeft=-40\r\nTop=75\r\n", sized, QSize(640, 480),
         QPoint(-40, 75)},
        {"other section only", "[X]\r\nWidth=640\r\nHeight=480\r\nLeft=40\r\nTop=75\r\n", sized, QSize(400, 280),
         QPoint(20, 30)},
        {"damaged size held to the least", "[W]\r\nWidth=3\r\nHeight=-9\r\n", sized, QSize(200, 120), QPoint(20, 30)},
        {"unreadable numbers give the defaults", "[W]\r\nWidth=breit\r\nLeft=links\r\nTop=5\r\n", sized,
         QSize(400, 280), QPoint(20, 30)},
        {"default smaller than the least", "", bounded, QSize(600, 230), QPoint(100, 100)},
        {"wider than the most", "[W]\r\nWidth=5000\r\nHeight=900\r\n", bounded, QSize(700, 900), QPoint(100, 100)},
        {"no place in the rule: stays", "[W]\r\nWidth=510\r\n", unplaced, QSize(510, 300), std::nullopt},
        {"no place in the rule: stored place", "[W]\r\nLeft=12\r\nTop=34\r\n", unplaced, QSize(500, 300),
         QPoint(12, 34)},
        {"half a place counts as none", "[W]\r\nLeft=12\r\n", unplaced, QSize(500, 300), std::nullopt},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const settings::IniFile ini = iniFromText(c.file);
        QWidget window;
        // No case stores or defaults to this place, so a window still found here was not moved.
        window.move(777, 555);
        // The section is asked for as "w" while the texts have [W]: its case must not matter.
        commonwin::ReadWindowPlace(&ini, QStringLiteral("w"), window, c.rule);
        EXPECT_EQ(window.size(), c.size);
        EXPECT_EQ(window.pos(), c.place.value_or(QPoint(777, 555)));
    }
}

TEST(WindowPlaceFile, WindowMinimumWinsOverAStoredSize) {
    const settings::IniFile ini = iniFromText("[W]\r\nWidth=50\r\nHeight=60\r\n");
    QWidget window;
    // The rule sets no least size here, so the window's own minimum alone turns the stored 50 x 60
    // into 300 x 200.
    window.setMinimumSize(300, 200);
    commonwin::ReadWindowSize(&ini, QStringLiteral("W"), window, {.size = QSize(550, 550)});
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(WindowPlaceFile, NoFileGivesTheRuleDefaults) {
    QWidget window;
    window.move(5, 6);
    // The null pointer needs a type, because the function is also called with a settings::IniFile
    // and a bare nullptr would not say which reader is meant.
    const WindowSettingsFile* none = nullptr;
    commonwin::ReadWindowPlace(none, QStringLiteral("W"), window,
                               {.size = QSize(800, 600), .least = QSize(200, 150), .place = QPoint(200, 100)});
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(window.pos(), QPoint(200, 100));

    QWidget unplaced;
    unplaced.move(5, 6);
    // With neither a file nor a place in the rule there is nothing to move to, so the window stays
    // at (5, 6).
    commonwin::ReadWindowPosition(none, QStringLiteral("W"), unplaced, {.size = QSize(10, 10)});
    EXPECT_EQ(unplaced.pos(), QPoint(5, 6));
}

TEST(WindowPlaceFile, WritesTheFourKeysAfterTheWindowsOwnAndReadsThemBack) {
    settings::IniFile ini = iniFromText("[Fenster]\r\nmPNs=1\r\nWidth=1\r\n");
    QWidget window;
    window.resize(612, 433);
    window.move(-20, 48);
    commonwin::WriteWindowPlace(ini, QStringLiteral("Fenster"), window);
    // Written after the window's place to show that the four keys are entered at the moment of the
    // call: this one has to follow Top.
    ini.writeBool(QStringLiteral("Fenster"), QStringLiteral("nachher"), true);
    // A key already there keeps its line; the others follow in the order Width, Height, Left, Top.
    EXPECT_EQ(QString::fromLatin1(ini.serialize()),
              QStringLiteral("[Fenster]\r\nmPNs=1\r\nWidth=612\r\nHeight=433\r\nLeft=-20\r\nTop=48\r\nnachher=1\r\n"));

    QWidget again;
    // The defaults, 1 x 1 at (0, 0), differ from everything written, so the values checked below
    // can only come from the entry.
    commonwin::ReadWindowPlace(&ini, QStringLiteral("Fenster"), again, {.size = QSize(1, 1), .place = QPoint()});
    EXPECT_EQ(again.size(), QSize(612, 433));
    EXPECT_EQ(again.pos(), QPoint(-20, 48));
}

TEST(WindowPlaceFile, WritesASizeAloneOrARectangle) {
    settings::IniFile sized;
    commonwin::WriteWindowSize(sized, QStringLiteral("FSQL"), QSize(552, 400));
    EXPECT_EQ(QString::fromLatin1(sized.serialize()), QStringLiteral("[FSQL]\r\nWidth=552\r\nHeight=400\r\n"));

    settings::IniFile placed;
    // Width and height are handed on through size(), because QRect's right edge is left + width -
    // 1, here 549, and would not give 520 by subtraction.
    const QRect rect(QPoint(30, 40), QSize(520, 302));
    commonwin::WriteWindowPlace(placed, QStringLiteral("Position"), rect.topLeft(), rect.size());
    EXPECT_EQ(QString::fromLatin1(placed.serialize()),
              QStringLiteral("[Position]\r\nWidth=520\r\nHeight=302\r\nLeft=30\r\nTop=40\r\n"));
}

}  // namespace unit_windowplacefile
