// Dates as genealogists type them into a date field, and the stored dates shown back the
// way they were typed.

#include "common/dateentry.h"

#include <gtest/gtest.h>

namespace {

using dateentry::DateEditText;
using dateentry::ReadTypedDate;

TEST(DateEntry, ReadsWhatGenealogistsType) {
    // The display form has ten places, dd.mm.yyyy, with blanks for absent parts and the year
    // right-aligned, as in " -50". Two numbers are read as month and year, so "nach 3.1790"
    // becomes "  .03.1790" with qualifier n. The qualifier may stand before or after the date, as
    // a word or as its bare letter.
    struct Case {
        const char* typed;
        const char* current;  // the qualifier the field had
        const char* display;
        const char* qualifier;
    } cases[] = {
        {"um 1850", "", "  .  .1850", "u"},
        {"vor 1800", "", "  .  .1800", "v"},
        {"nach 3.1790", "", "  .03.1790", "n"},
        {"ca. 1850", "", "  .  .1850", "c"},
        {"ca 1850", "", "  .  .1850", "c"},
        {"circa 12.5.1850", "", "12.05.1850", "c"},
        {"frühestens 1801", "", "  .  .1801", "f"},
        {"Gefallen 14.9.1916", "", "14.09.1916", "x"},
        {"u 1850", "", "  .  .1850", "u"},
        {"1850 (?)", "", "  .  .1850", "?"},
        {"1850?", "", "  .  .1850", "?"},
        {"1850 gen.", "", "  .  .1850", "g"},
        {"1750", "", "  .  .1750", ""},
        {"3.1850", "", "  .03.1850", ""},
        {"12.3.1850", "", "12.03.1850", ""},
        {"12.03.1850", "", "12.03.1850", ""},
        {"  .  .1739", "", "  .  .1739", ""},  // the display form as stored
        {"__.03.1850", "", "  .03.1850", ""},  // a masked edit's text
        {"-50", "", "  .  . -50", ""},          // before Christ
        {"", "", "", ""},
        {".  .", "", "", ""},
        // A qualifier with words goes when its words are deleted; one without words stays.
        {"1850", "u", "  .  .1850", ""},
        {"1850", "!", "  .  .1850", "!"},
        {"12.03.1850", "C", "12.03.1850", "C"},
        {"vor 1850", "C", "  .  .1850", "v"},
    };
    for (const Case& c : cases) {
        // The current qualifier matters only when the text names none: "u" is dropped because its
        // word is gone from the text, "!" is kept because it never shows in it.
        const dateentry::TypedDate d = ReadTypedDate(QString::fromUtf8(c.typed), QString::fromLatin1(c.current));
        EXPECT_TRUE(d.ok) << c.typed;
        EXPECT_EQ(d.display, QString::fromLatin1(c.display)) << c.typed;
        EXPECT_EQ(d.qualifier, QString::fromLatin1(c.qualifier)) << c.typed;
    }
}

TEST(DateEntry, RefusesTextThatIsNoDate) {
    // A known word is not enough without a date after it, and day and month without a year are
    // refused too.
    for (const char* typed : {"gestern", "12.3.", "um Ostern", "18.50.____x", "1.2.3.4"}) {
        const dateentry::TypedDate d = ReadTypedDate(QString::fromUtf8(typed));
        EXPECT_FALSE(d.ok) << typed;
        // Refused text comes back unchanged, so the user's entry is not lost.
        EXPECT_EQ(d.display, QString::fromUtf8(typed));
    }
}

TEST(DateEntry, StoredDatesAreShownAsTyped) {
    // Qualifiers without words, "C" and "!", leave only the date in the shown text. One with words
    // is shown even when the date is blank, as "Gefallen" is for "x".
    struct Case {
        const char* display;
        const char* qualifier;
        const char* shown;
    } cases[] = {
        {"  .  .1739", "u", "um 1739"},      {"  .  .1800", "v", "vor 1800"},  {"  .  .1750", "", "1750"},
        {"  .03.1850", "", "03.1850"},       {"12.03.1850", "c", "ca. 12.03.1850"},
        {"  .  .1850", "?", "1850 (?)"},     {"  .  .1850", "C", "1850"},       {"  .  .1850", "!", "1850"},
        {"  .  .    ", "", ""},              {"", "", ""},                      {"  .  .    ", "x", "Gefallen"},
    };
    for (const Case& c : cases) {
        // Leading blanks and dots of absent parts are left out, so "  .03.1850" is shown as
        // "03.1850".
        const QString shown = DateEditText(QString::fromLatin1(c.display), QString::fromLatin1(c.qualifier));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.display << c.qualifier;
        // What the field shows reads back as the same date and qualifier.
        const dateentry::TypedDate back = ReadTypedDate(shown, QString::fromLatin1(c.qualifier));
        // A blank stored date trims to ".  ." but reads back as an empty display, so empty is
        // expected there. Other dates are compared without their outer blanks.
        EXPECT_EQ(back.display.trimmed(), QString::fromLatin1(c.display).trimmed() == QLatin1String(".  .")
                                              ? QString()
                                              : QString::fromLatin1(c.display).trimmed())
            << c.display << c.qualifier;
        // This holds for "C" and "!" only because the old qualifier is passed to ReadTypedDate;
        // the shown text "1850" carries no trace of them.
        EXPECT_EQ(back.qualifier, QString::fromLatin1(c.qualifier)) << c.display << c.qualifier;
    }
}

}  // namespace
