// Name keys, folding of accented letters and register letters.
#include "common/namekeys.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using TextFn = QString (*)(const QString&);

// Carries the routine itself as a function pointer, so one test body serves every row; a routine
// with another signature needs a wrapper first. The routine text is used only for printing and has
// to be kept in step with fn by hand.
struct NameCase {
    const char* routine;
    TextFn fn;
    QString input;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. Without it a failing row is shown as raw bytes instead of, say, NameKey(O'Brien).
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.routine << "(" << c.input.toStdString() << ")"; }

class NameRoutineTest : public ::testing::TestWithParam<NameCase> {};

// A null and an empty QString compare equal, so rows expecting QString() accept either.
TEST_P(NameRoutineTest, GivesTheKey) {
    const NameCase& c = GetParam();
    EXPECT_EQ(c.fn(c.input), c.expected);
}

// RemoveQuotedParts takes the quote character first and so does not fit TextFn; this binds it to
// the double quote.
QString removeDoubleQuoted(const QString& s) { return RemoveQuotedParts(u'"', s); }

// Several rows work as pairs that fix a boundary. One apostrophe is kept (O'Brien), but two
// enclose a part that goes: Ma'ria' Anna gives Ma Anna. An unclosed quote or bracket removes
// everything to the end, though only the quote case also loses the blank before it. In the second
// AndListToCommas row the quoted and bracketed parts vanish with their "und", and the remaining "
// und " becomes a comma together with its own blanks, which leaves one blank before the comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameRoutineTest,
    ::testing::Values(
        NameCase{"NameKey", NameKey, QStringLiteral("verh Müller (geb. Schmidt)"), QStringLiteral("Müller")},
        // The blanks around a removed nickname stay as they are.
        NameCase{"NameKey", NameKey, QStringLiteral("Johann \"Hans\" Georg°"), QStringLiteral("Johann  Georg")},
        NameCase{"NameKey", NameKey, QStringLiteral("O'Brien"), QStringLiteral("O'Brien")},
        NameCase{"NameKey", NameKey, QStringLiteral("Ma'ria' Anna"), QStringLiteral("Ma Anna")},
        NameCase{"NameKey", NameKey, QStringLiteral(" Mei?er: [Notiz] ¹²³"), QStringLiteral("Meier")},
        NameCase{"NameKey", NameKey, QString(), QString()},
        NameCase{"NameKeyKeepPrefix", NameKeyKeepPrefix, QStringLiteral("verh Anna: \"Anni\" Maria° ¹ ?"),
                 QStringLiteral("verh Anna:  Maria°")},
        NameCase{"RemoveQuotedParts", removeDoubleQuoted, QStringLiteral("Hans \"Hansi"), QStringLiteral("Hans")},
        NameCase{"RemoveBracketedParts", RemoveBracketedParts, QStringLiteral("A (b) C [d] E (offen"),
                 QStringLiteral("A  C  E ")},
        NameCase{"RemoveMarkerChars", RemoveMarkerChars, QStringLiteral("Hans° Karl¹ Otto²³"),
                 QStringLiteral("Hans Karl Otto")},
        NameCase{"CutThroughMarkerChars", CutThroughMarkerChars, QStringLiteral("Johann° Georg° Adam"),
                 QStringLiteral(" Adam")},
        NameCase{"AndListToCommas", AndListToCommas, QStringLiteral("Hans und Grete u. Fritz"),
                 QStringLiteral("Hans,Grete,Fritz")},
        NameCase{"AndListToCommas", AndListToCommas, QStringLiteral("Hans \"und\" Otto (und Eva) und Paul"),
                 QStringLiteral("Hans  Otto ,Paul")},
        NameCase{"RemoveQuotesAndBrackets", RemoveQuotesAndBrackets, QStringLiteral(" \"Hansi\" Meier (x) "),
                 QStringLiteral("Hansi Meier")},
        NameCase{"Transliterate", Transliterate, QStringLiteral("Müller Ößer"), QStringLiteral("Mueller Oesser")},
        NameCase{"Transliterate", Transliterate, QStringLiteral("Ñuñez Çelik ÿ"), QStringLiteral("Ñuñez Çelik ÿ")},
        NameCase{"Transliterate", Transliterate, QStringLiteral("Æsir Øre àéîõù"), QStringLiteral("Asir Ore aeiou")},
        NameCase{"TransliterateNoQuotes", TransliterateNoQuotes, QStringLiteral("\"Jürgen\""),
                 QStringLiteral("Juergen")},
        NameCase{"StripNameParticle", StripNameParticle, QStringLiteral("von der Heyde"), QStringLiteral("Heyde")},
        NameCase{"StripNameParticle", StripNameParticle, QStringLiteral("van"), QString()},
        NameCase{"StripNameParticle", StripNameParticle, QStringLiteral("verheiratet Müller"),
                 QStringLiteral("verheiratet Müller")},
        NameCase{"StripNameParticle", StripNameParticle, QStringLiteral("de l'Égout"), QStringLiteral("Égout")},
        NameCase{"StripNameParticle", StripNameParticle, QStringLiteral("Meier"), QStringLiteral("Meier")}));

// The input is a whole name and the expected value the single character it is filed under.
struct LetterCase {
    QString input;
    QChar expected;
};

class IndexLetterTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(IndexLetterTest, ChoosesTheRegisterLetter) {
    EXPECT_EQ(IndexLetter(GetParam().input), GetParam().expected) << GetParam().input.toStdString();
}

// The '!' rows cover empty input, a leading quote, ß and Š, while a digit stands for itself. Þ and
// ð share D.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexLetterTest,
    ::testing::Values(LetterCase{QStringLiteral("é"), u'E'}, LetterCase{QStringLiteral("ß"), u'!'},
                      LetterCase{QString(), u'!'}, LetterCase{QStringLiteral("müller"), u'M'},
                      LetterCase{QStringLiteral("Ångström"), u'A'}, LetterCase{QStringLiteral("Çelik"), u'C'},
                      LetterCase{QStringLiteral("ðora"), u'D'}, LetterCase{QStringLiteral("Þór"), u'D'},
                      LetterCase{QStringLiteral("ñu"), u'N'}, LetterCase{QStringLiteral("Øre"), u'O'},
                      LetterCase{QStringLiteral("über"), u'U'}, LetterCase{QStringLiteral("ýr"), u'Y'},
                      LetterCase{QStringLiteral("1850"), u'1'}, LetterCase{QStringLiteral("\"Hans\""), u'!'},
                      LetterCase{QStringLiteral("Šimon"), u'!'},
                      // RTF group heads do not count.
                      LetterCase{QStringLiteral("{\\b émile}"), u'E'}));

// The word must stand apart from the name before it, so "Hansund" does not count.
// HasAccentedLetters is narrower than it sounds: ß and Ö count, É does not.
TEST(NameTests, AndListsAndAccentedLetters) {
    EXPECT_TRUE(HasAndList(QStringLiteral("Hans und Grete")));
    EXPECT_TRUE(HasAndList(QStringLiteral("Hans u. Grete")));
    EXPECT_FALSE(HasAndList(QStringLiteral("Hansund Grete")));
    EXPECT_TRUE(HasAccentedLetters(QStringLiteral("Straße")));
    EXPECT_TRUE(HasAccentedLetters(QStringLiteral("Öhringen")));
    EXPECT_FALSE(HasAccentedLetters(QStringLiteral("Émile")));
}

}  // namespace
