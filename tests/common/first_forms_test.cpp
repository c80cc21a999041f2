// Readings at the edges of the display helpers: a mark in the first position of a name, the
// shortening of short paths, and the empty date texts.
#include "common/dates.h"
#include "common/fileservices.h"
#include "common/memomarkup.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstPositionMark, StaysTextWhileTheLaterMarksOfItsKindAreConverted) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("§abc§"), QStringLiteral("{\\b §abc}")},
        {QStringLiteral("$abc def$"), QStringLiteral("{\\ul $abc def}")},
        {QStringLiteral("&Hans& Otto"), QStringLiteral("{\\i &Hans} Otto")},
        {QStringLiteral("°abc°"), QStringLiteral("°{\\ul abc}")},
        // The bold group still reaches back to the nearest digit.
        {QStringLiteral("§12 Müller§"), QStringLiteral("§1{\\b 2 Müller}")},
        // Alone, or before marks of other kinds, the first mark stays as it is.
        {QStringLiteral("§x"), QStringLiteral("§x")},
        {QStringLiteral("$Anna& Meier"), QStringLiteral("{\\i $Anna} Meier")},
    };
    for (const auto& [name, rtf] : cases) EXPECT_EQ(InlineMarkupToRtf(name), rtf) << name.toStdString();
}

TEST(ShortenedPath, TheFourthLastSeparatorCutIsMadeAlsoForShortPaths) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/home/benutzer/Daten/AF_DBank/Familie/x.db"),
         QStringLiteral("/../Daten/AF_DBank/Familie/x.db")},
        {QStringLiteral("C:\\Programme\\Vorlind\\Daten\\Familie\\x.db"),
         QStringLiteral("C:\\..\\Vorlind\\Daten\\Familie\\x.db")},
        // The separator must stand after position 6.
        {QStringLiteral("/home/user/a/b/c.db"), QStringLiteral("/home/user/a/b/c.db")},
        {QStringLiteral("C:\\A\\B\\C\\"), QStringLiteral("C:\\A\\B\\C\\")},
        // Only three folders: nothing to cut.
        {QStringLiteral("C:\\Daten\\Familie\\Zweig"), QStringLiteral("C:\\Daten\\Familie\\Zweig")},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(ShortenPathForDisplay(path), shown) << path.toStdString();
}

TEST(EmptyDateTexts, ReadAsABareYearWithoutDigits) {
    EXPECT_EQ(DateKeyToDisplay(QString()), QStringLiteral("  .  ."));
    EXPECT_EQ(DisplayToDateKey(QString()), QStringLiteral(".  .  "));
}

}  // namespace
