// Memo markup, slash tokens, links and source references.
#include "common/memomarkup.h"

#include "support/qtprinters.h"
#include "rtfcheck.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- MemoToRtf

struct MemoCase {
    QString memo;
    bool confidential;
    // With true a "/°...°/" passage becomes a line led by an italic "Bild: "; with false the whole
    // passage goes.
    bool captions;
    // The complete result, including the "\line " that ends the last line.
    QString expected;
};

class MemoToRtfTest : public ::testing::TestWithParam<MemoCase> {};

// The comparison is exact, so blanks and the line break at the end count. Qt treats a null and an
// empty QString as equal, so the case of the empty memo doesn't tell them apart.
TEST_P(MemoToRtfTest, GivesTheRtfLines) {
    const MemoCase& c = GetParam();
    EXPECT_EQ(MemoToRtf(c.memo, c.confidential, c.captions), c.expected);
}

// The first cases fix the line ends: leading blanks and breaks go, a line break becomes "\r\n\line
// ", and a period is added after a letter or ")", but not after "!" or "§". The last ones fix the
// captions: a closing mark before the opening one is dropped, and a caption without a closing mark
// runs to the end of the memo.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoToRtfTest,
    ::testing::Values(
        MemoCase{QStringLiteral("Text"), false, false, QStringLiteral("Text.\r\n\\line ")},
        MemoCase{QStringLiteral(" \r\n Zeile 1\r\nZeile 2)"), false, false,
                 QStringLiteral("Zeile 1\r\n\\line Zeile 2).\r\n\\line ")},
        MemoCase{QStringLiteral("Ende!\r\n"), false, false, QStringLiteral("Ende!\r\n\\line ")},
        MemoCase{QString(), true, true, QString()},
        // A confidential passage goes with the blanks and line breaks after it.
        MemoCase{QStringLiteral("A /*geheim*/ \r\n B"), false, false, QStringLiteral("A B.\r\n\\line ")},
        MemoCase{QStringLiteral("A /*geheim*/B"), true, false, QStringLiteral("A /*geheim*/B.\r\n\\line ")},
        // Without a closing mark the rest of the text is confidential.
        MemoCase{QStringLiteral("A /*geheim"), false, false, QStringLiteral("A ")},
        // A closing mark before the opening one goes alone; without any opening it stays.
        MemoCase{QStringLiteral("a */ b /*c*/d"), false, false, QStringLiteral("a  b d.\r\n\\line ")},
        MemoCase{QStringLiteral("a */ b"), false, false, QStringLiteral("a */ b.\r\n\\line ")},
        // After "§" a "/*" opens no confidential passage.
        MemoCase{QStringLiteral("x §/*y/§"), false, false, QStringLiteral("x §/*y/§\r\n\\line ")},
        MemoCase{QStringLiteral("Foto /°Hochzeit°/ Text"), false, true,
                 QStringLiteral("Foto {\\i Bild: }Hochzeit\r\n\\line Text.\r\n\\line ")},
        MemoCase{QStringLiteral("Foto /°Hochzeit°/ Text"), false, false, QStringLiteral("Foto Text.\r\n\\line ")},
        MemoCase{QStringLiteral("a °/ b /°c"), false, true, QStringLiteral("a  b {\\i Bild: }c.\r\n\\line ")}));

class MemoInjectionTest : public ::testing::TestWithParam<QString> {};

TEST_P(MemoInjectionTest, UserTextNeverBecomesRtfMarkup) {
    // Runs with both options off and then both on, because passages that are dropped in the first
    // run reach the output in the second.
    for (bool flags : {false, true}) {
        const QString rtf = MemoToRtf(GetParam(), flags, flags);
        EXPECT_EQ(rtfcheck::countControlWord(rtf, QStringLiteral("field")), 0) << rtf.toStdString();
        EXPECT_TRUE(rtfcheck::groupsBalance(rtf)) << rtf.toStdString();
        // The only control words are the program's own line breaks and caption.
        for (const QString& w : rtfcheck::controlWords(rtf))
            EXPECT_TRUE(w == QLatin1String("line") || w == QLatin1String("i")) << w.toStdString();
    }
}

// The inputs are a complete field, surplus closing braces, a path whose backslashes could be read
// as control words, a caption followed by a lone backslash, and a doubled backslash before a
// group. In the last one each backslash needs its own escape; passing the pair through as already
// escaped would leave the brace after it to be handled separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoInjectionTest,
    ::testing::Values(QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"file:///etc\"}{\\fldrslt x}}"),
                      QStringLiteral("Text }}} \\par \\page {\\rtf1"),
                      QStringLiteral("C:\\Bilder\\x.jpg"), QStringLiteral("/°{\\field x}°/ \\"),
                      QStringLiteral("\\\\{\\field y}")));

// The counterpart to the injection cases: a field of the same build, which must not survive as
// plain input, comes through unchanged in EscapedRtf mode. No period is added after its closing
// brace.
TEST(MemoToRtf, EscapedInputKeepsTheProgramsOwnFields) {
    const QString field = QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"http://x.de\"}{\\fldrslt x}}");
    const QString rtf = MemoToRtf(QStringLiteral("Siehe ") + field, false, false, MemoInput::EscapedRtf);
    EXPECT_EQ(rtf, QStringLiteral("Siehe ") + field + QStringLiteral("\r\n\\line "));
    EXPECT_EQ(rtfcheck::countControlWord(rtf, QStringLiteral("field")), 1);
}

// ---------------------------------------------------------------- marked passages

TEST(MarkedPassages, CollectedInOrderUntilAClosingMarkComesFirst) {
    // Each passage is put behind a blank, which is why the result starts with one. The flag
    // decides about breaks inside a passage: with true "zwei\r\ndrei" becomes "zwei drei", with
    // false it stays as it is.
    const QString memo = QStringLiteral("x §/eins/§ y §/zwei\r\ndrei/§ z");
    EXPECT_EQ(CollectMarkedPassages(memo, true), QStringLiteral(" eins zwei drei"));
    EXPECT_EQ(CollectMarkedPassages(memo, false), QStringLiteral(" eins zwei\r\ndrei"));
    // A closing mark ahead of the first opening one ends the collecting at once, so the
    // well-formed passage behind it isn't returned either.
    EXPECT_EQ(CollectMarkedPassages(QStringLiteral("/§ a §/b/§"), true), QString());
    EXPECT_EQ(CollectMarkedPassages(QStringLiteral("§/ offen"), true), QString());
}

TEST(MarkedPassages, RemovedWithTheLineBreakAfterThem) {
    // The line break goes with the passage, so no blank line is left at the top.
    EXPECT_EQ(RemoveMarkedPassages(QStringLiteral("§/q/§\r\nRest")), QStringLiteral("Rest"));
    // Blanks inside the memo are kept on both sides of a passage, hence the two between "A" and
    // "B". At the very start of the memo, as in the next case, they go as well.
    EXPECT_EQ(RemoveMarkedPassages(QStringLiteral("A §/q/§ B §/r/§")), QStringLiteral("A  B "));
    EXPECT_EQ(RemoveMarkedPassages(QStringLiteral("  §/q/§ x")), QStringLiteral("x"));
    // With the closing mark first, the text comes back untouched, in line with
    // CollectMarkedPassages, which collects nothing from such a text.
    EXPECT_EQ(RemoveMarkedPassages(QStringLiteral("a /§ b §/c/§")), QStringLiteral("a /§ b §/c/§"));
}

struct CaptionCase {
    // Counted from 1; 0 works like the start of the text, and a value behind the end finds
    // nothing.
    int p;
    QString text;
    QString caption;
    // What must be left in the text after the call.
    QString rest;
};

class TakePictureCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(TakePictureCaptionTest, TakesTheCaptionOut) {
    const CaptionCase& c = GetParam();
    // The parameter is const and TakePictureCaption cuts the caption out of its argument, so it
    // works on a copy.
    QString text = c.text;
    EXPECT_EQ(TakePictureCaption(c.p, text), c.caption);
    EXPECT_EQ(text, c.rest);
}

// In the first case the search passes over the blank and the line break after position 1 and
// removes them along with the caption. In the second, position 4 is the slash itself, and the
// caption, lacking a closing mark, runs to the end. The blank after a closed caption stays, as in
// " y". Without a caption the text must not change.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakePictureCaptionTest,
    ::testing::Values(CaptionCase{1, QStringLiteral(" \r\n/°Taufe°/Rest"), QStringLiteral("Taufe"), QStringLiteral("Rest")},
                      CaptionCase{4, QStringLiteral("ab /°Cap"), QStringLiteral("Cap"), QStringLiteral("ab ")},
                      CaptionCase{0, QStringLiteral("/°X°/ y"), QStringLiteral("X"), QStringLiteral(" y")},
                      CaptionCase{1, QStringLiteral("kein Titel"), QString(), QStringLiteral("kein Titel")},
                      CaptionCase{20, QStringLiteral("kurz"), QString(), QStringLiteral("kurz")}));

// ---------------------------------------------------------------- slash tokens

struct TokenCase {
    QString text;
    // With true both keys of the Nürnberg sample are returned; with false "Standesamt" is left
    // out.
    bool all;
    // Starts with "$ " as soon as a key is found and is empty otherwise.
    QString expected;
};

class CollectSlashTokensTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(CollectSlashTokensTest, FindsTheSourceKeys) {
    EXPECT_EQ(CollectSlashTokens(GetParam().text, GetParam().all), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectSlashTokensTest,
    ::testing::Values(
        TokenCase{QStringLiteral("Geb. /KB Nürnberg 12/ und /Standesamt/."), true,
                  QStringLiteral("$ KB Nürnberg 12 Standesamt")},
        TokenCase{QStringLiteral("Geb. /KB Nürnberg 12/ und /Standesamt/."), false, QStringLiteral("$ KB Nürnberg 12")},
        TokenCase{QStringLiteral("siehe http://www.x.de/seite/ dort"), true, QString()},
        TokenCase{QStringLiteral("/*geheim*/ und /°Bild°/"), true, QString()},
        TokenCase{QStringLiteral("{\\b /KB/}"), true, QStringLiteral("$ KB")},
        TokenCase{QStringLiteral("/M&uuml;ller/"), true, QStringLiteral("$ Müller")},
        TokenCase{QStringLiteral("/KB\r\n12/"), true, QStringLiteral("$ KB12")},
        TokenCase{QStringLiteral("und/oder a/b/c"), true, QString()},
        TokenCase{QStringLiteral("/Q1~~bild.jpg"), true, QStringLiteral("$ Q1")}));

TEST(SlashTokens, TokenAtAPosition) {
    const QString text = QStringLiteral("x /KB 1/ y");
    int pos = 0;
    // Position 5 is the "B", counted from 1. The result has "$ " in place of the opening slash and
    // what precedes it, so the same letter is number 4 there.
    EXPECT_EQ(SlashTokenAt(text, 5, &pos), QStringLiteral("$ KB 1"));
    EXPECT_EQ(pos, 4);  // "B" in the result
    // Position 3 is the opening slash, which already belongs to the token; position 1 is outside
    // it.
    EXPECT_EQ(SlashTokenAt(text, 3), QStringLiteral("$ KB 1"));
    EXPECT_EQ(SlashTokenAt(text, 1), QString());
    // A slash of "://" inside an address is no token.
    const QString web = QStringLiteral("a http://www.x.de/b/ c");
    EXPECT_EQ(SlashTokenAt(web, 8), QString());
    EXPECT_EQ(SlashTokenAt(web, 9), QString());
}

TEST(SlashTokens, NextOpeningSlash) {
    // The slash in "a/b" stands inside a word and is skipped. The other two, at indexes 4 and 8,
    // are reported as 5 and 9, counted from 1. Each call goes on from the pos the last one left,
    // and the text's size, 11, says that none is left.
    const QString text = QStringLiteral("a/b /c ;/+d");
    int pos = 0;
    NextSlashTokenPos(text, pos);
    EXPECT_EQ(pos, 5);
    NextSlashTokenPos(text, pos);
    EXPECT_EQ(pos, 9);
    NextSlashTokenPos(text, pos);
    EXPECT_EQ(pos, int(text.size()));
}

TEST(SlashTokens, RemovedFromTheText) {
    // Both slashes go with the key, but the blanks around it stay, so two are left before "mehr".
    EXPECT_EQ(RemoveSlashTokens(QStringLiteral("Text /KB/ mehr /Q 2/.")), QStringLiteral("Text  mehr ."));
    // A token closed by the link mark leaves the link whole.
    EXPECT_EQ(RemoveSlashTokens(QStringLiteral("/Q1~~bild.jpg")), QStringLiteral("~~bild.jpg"));
    EXPECT_EQ(RemoveSlashTokens(QStringLiteral("http://x.de/a/ ok")), QStringLiteral("http://x.de/a/ ok"));
}

TEST(SlashTokens, SourceKeysAppendedToTheSources) {
    // Sources without a "$" get one before the new keys. ParseSourceReference depends on it:
    // without a "$" ahead of the position it finds nothing.
    EXPECT_EQ(AppendSourceKeys(QStringLiteral("KB 12"), QStringLiteral("Text /Taufbuch/"), true),
              QStringLiteral("KB 12 $   Taufbuch"));
    // An existing "$" is used again, and the keys go before the "&", so the text behind that sign
    // stays last.
    EXPECT_EQ(AppendSourceKeys(QStringLiteral("X $ Y & Z"), QStringLiteral("/A/ /B/"), true),
              QStringLiteral("X $ Y  A B  & Z"));
    // With false the old entry "alt" isn't carried over; the "$" and the new key remain.
    EXPECT_EQ(AppendSourceKeys(QStringLiteral("alt $"), QStringLiteral("/A/"), false), QStringLiteral(" $   A"));
    // Without a token in the text the sources come back unchanged, and no lone "$" is added.
    EXPECT_EQ(AppendSourceKeys(QStringLiteral("KB"), QStringLiteral("keine Schlüssel"), true), QStringLiteral("KB"));
}

// ---------------------------------------------------------------- checks

struct CheckCase {
    QString memo;
    // Compared to the letter, including double blanks and the final semicolon, which not every
    // message has. Empty means that the marks balance.
    QString messages;
};

class CheckMemoMarkupTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckMemoMarkupTest, ReportsUnbalancedMarks) {
    EXPECT_EQ(CheckMemoMarkup(GetParam().memo), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckMemoMarkupTest,
    ::testing::Values(CheckCase{QStringLiteral("}{"), QStringLiteral("Feld beginnt mit };")},
                      CheckCase{QStringLiteral("a /*b"), QStringLiteral("Anzahl /* übersteigt */ um 1;")},
                      CheckCase{QStringLiteral("{{a}"), QStringLiteral("Anzahl { übersteigt } um 1;")},
                      CheckCase{QStringLiteral("a}}"),
                                QStringLiteral("Feld beginnt mit }; Anzahl } übersteigt { um 2;")},
                      CheckCase{QStringLiteral("*/ x"),
                                QStringLiteral("Feld beginnt mit */;  Anzahl */ übersteigt /* um 1")},
                      CheckCase{QStringLiteral("/°a /°b °/"), QStringLiteral("Anzahl /° übersteigt °/ um 1;")},
                      CheckCase{QStringLiteral("x °/"),
                                QStringLiteral("Feld beginnt mit °/;  Anzahl °/ übersteigt /° um 1")},
                      CheckCase{QStringLiteral("{a} /*b*/ /°c°/ §/*d/§"), QString()}));

TEST(MemoChecks, BlankLines) {
    // Two line breaks in a row make one blank line, which is accepted. Three make two blank lines
    // and are reported, for "\r\n" and "\n" alike.
    EXPECT_EQ(CheckBlankLines(QStringLiteral("a\r\n\r\nb")), QString());
    EXPECT_EQ(CheckBlankLines(QStringLiteral("a\r\n\r\n\r\nb")), QStringLiteral("Leerzeilen"));
    EXPECT_EQ(CheckBlankLines(QStringLiteral("a\n\n\nb")), QStringLiteral("Leerzeilen"));
}

// ---------------------------------------------------------------- links

TEST(Links, WebAddresses) {
    EXPECT_TRUE(IsWebAddress(QStringLiteral("WWW.vorlind.de")));
    // Upper and lower case count the same, and the address may stand anywhere in the text.
    EXPECT_TRUE(IsWebAddress(QStringLiteral("siehe HTTPS://x")));
    EXPECT_FALSE(IsWebAddress(QStringLiteral("bild.jpg")));
    // Position 5 is the first letter of the address, counted from 1. The "<" ends it, while the
    // "ü" in the next case belongs to it.
    EXPECT_EQ(WebAddressAt(QStringLiteral("see http://x.de/a<b"), 5), QStringLiteral("http://x.de/a"));
    EXPECT_EQ(WebAddressAt(QStringLiteral("x www.müller.de ok"), 3), QStringLiteral("www.müller.de"));
}

struct TildeCase {
    QString text;
    // Counted from 1. It may point into the middle of the name, as with 5 in "~~foto.jpeg2", which
    // is the "t"; the result still starts right after the tildes.
    int p;
    QString expected;
};

class TildeTokenTest : public ::testing::TestWithParam<TildeCase> {};

TEST_P(TildeTokenTest, ReadsTheLinkName) {
    EXPECT_EQ(TildeTokenAt(GetParam().text, GetParam().p), GetParam().expected);
}

// A file name ends with its extension, so the comma after "bild.jpg" and the "2" after "jpeg" are
// dropped. A web address runs on to the blank and keeps its query. A name without a dot, a single
// tilde or a text without a link gives an empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, TildeTokenTest,
    ::testing::Values(TildeCase{QStringLiteral("Bild ~~hochzeit.jpg /°x°/"), 8, QStringLiteral("hochzeit.jpg")},
                      TildeCase{QStringLiteral("~~bild.jpg, mehr"), 3, QStringLiteral("bild.jpg")},
                      TildeCase{QStringLiteral("~~foto.jpeg2"), 5, QStringLiteral("foto.jpeg")},
                      TildeCase{QStringLiteral("~~www.vorlind.de/a?b=1 und"), 3, QStringLiteral("www.vorlind.de/a?b=1")},
                      TildeCase{QStringLiteral("~~http://x.de/a.htm"), 3, QStringLiteral("http://x.de/a.htm")},
                      TildeCase{QStringLiteral("~~datei ohne punkt"), 3, QString()},
                      TildeCase{QStringLiteral("a~b.jpg"), 3, QString()},
                      TildeCase{QStringLiteral("kein link"), 5, QString()}));

// ---------------------------------------------------------------- name emphasis

struct InlineCase {
    QString name;
    QString rtf;
};

class InlineMarkupTest : public ::testing::TestWithParam<InlineCase> {};

// The exact text is checked first; the two checks after it state the rule any new case must keep
// as well: balanced groups and no field.
TEST_P(InlineMarkupTest, MarksBecomeGroups) {
    const QString rtf = InlineMarkupToRtf(GetParam().name);
    EXPECT_EQ(rtf, GetParam().rtf);
    EXPECT_TRUE(rtfcheck::groupsBalance(rtf));
    EXPECT_EQ(rtfcheck::countControlWord(rtf, QStringLiteral("field")), 0);
}

// A mark stands behind the words it applies to: "§" makes them bold, "&" italic, and both "°" and
// "$" underline. "°" reaches back over one word, "$" over both words of "Anna Maria". Two marks in
// a row nest, the later one outside. A mark with nothing before it stays as text. Braces and
// backslashes from the name are escaped, so the group's own closing brace is the last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineMarkupTest,
    ::testing::Values(InlineCase{QStringLiteral("Müller§ Hans"), QStringLiteral("{\\b Müller} Hans")},
                      InlineCase{QStringLiteral("12 Müller§"), QStringLiteral("1{\\b 2 Müller}")},
                      InlineCase{QStringLiteral("§x"), QStringLiteral("§x")},
                      InlineCase{QStringLiteral("Hans& Otto"), QStringLiteral("{\\i Hans} Otto")},
                      InlineCase{QStringLiteral("Johann Georg° Adam"), QStringLiteral("Johann {\\ul Georg} Adam")},
                      // A first letter beyond Latin-1 belongs to the word the mark underlines.
                      InlineCase{QStringLiteral("Georg Łukasz° Berg"), QStringLiteral("Georg {\\ul Łukasz} Berg")},
                      InlineCase{QStringLiteral("Anna Maria$ Meier"), QStringLiteral("{\\ul Anna Maria} Meier")},
                      InlineCase{QStringLiteral("Karl°§ Meier"), QStringLiteral("{\\b {\\ul Karl}} Meier")},
                      InlineCase{QStringLiteral("{\\field x}§"), QStringLiteral("{\\b \\{\\\\field x\\}}")},
                      InlineCase{QStringLiteral("a}°"), QStringLiteral("{\\ul a\\}}")}));

// ---------------------------------------------------------------- source references

struct ReferenceCase {
    QString text;
    int p;
    SourceReferencePart expected;
};

class ParseSourceReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

// Compares field by field, so that a failure shows which part of the result is off.
TEST_P(ParseSourceReferenceTest, ReadsThePart) {
    const SourceReferencePart r = ParseSourceReference(GetParam().text, GetParam().p);
    const SourceReferencePart& e = GetParam().expected;
    EXPECT_EQ(r.found, e.found);
    EXPECT_EQ(r.position, e.position);
    EXPECT_EQ(r.nextPosition, e.nextPosition);
    EXPECT_EQ(r.key, e.key);
    EXPECT_EQ(r.entry, e.entry);
    EXPECT_EQ(r.eventKind, e.eventKind);
    EXPECT_EQ(r.hasEventSign, e.hasEventSign);
    EXPECT_EQ(r.squareBrackets, e.squareBrackets);
    EXPECT_EQ(r.numeric, e.numeric);
}

// Sets each of the compared fields, so a case doesn't lean on the defaults of SourceReferencePart.
// Mind the order of the arguments: two positions after found, and three flags in a row at the end.
SourceReferencePart part(bool found, int position, int next, const char* key, const char* entry, int kind,
                         bool sign, bool square, bool numeric) {
    SourceReferencePart r;
    r.found = found;
    r.position = position;
    r.nextPosition = next;
    r.key = QString::fromUtf8(key);
    r.entry = QString::fromUtf8(entry);
    r.eventKind = kind;
    r.hasEventSign = sign;
    r.squareBrackets = square;
    r.numeric = numeric;
    return r;
}

// Positions count from 1. In "$ KB[*123]" position 7 is the "1"; the part starts at 6, after the
// bracket, and nextPosition 10 is the closing bracket. The signs "*", "oo" and "+^" give the kinds
// 1, 2 and 4 and are left out of the entry. "Seite/3" loses what follows the slash, a web address
// doesn't. In every case nextPosition is greater than p, even when nothing is found, so a loop
// that steps along it moves forward.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSourceReferenceTest,
    ::testing::Values(
        ReferenceCase{QStringLiteral("$ KB[*123]"), 7, part(true, 6, 10, "KB", "123", 1, true, true, true)},
        // No "$" before the position: nothing, and the search goes on at the next position.
        ReferenceCase{QStringLiteral("KB(12)"), 4, part(false, 0, 5, "", "", 0, false, false, false)},
        ReferenceCase{QStringLiteral("$ KB(oo12)"), 6, part(true, 6, 10, "KB", "12", 2, true, false, true)},
        ReferenceCase{QStringLiteral("$ KB(+^7)"), 7, part(true, 6, 9, "KB", "7", 4, true, false, true)},
        // At the key itself: the word is followed by a bracket.
        ReferenceCase{QStringLiteral("$ KB(12)"), 3, part(true, 3, 5, "KB", "KB", 0, false, false, false)},
        // A number without key is no reference.
        ReferenceCase{QStringLiteral("$ (12)"), 4, part(false, 4, 6, "", "12", 0, false, false, true)},
        ReferenceCase{QStringLiteral("$ Q(Seite/3)"), 5, part(true, 5, 12, "Q", "Seite", 0, false, false, false)},
        ReferenceCase{QStringLiteral("$ Q(www.x.de/a)"), 5, part(true, 5, 15, "Q", "www.x.de/a", 0, false, false, false)},
        ReferenceCase{QStringLiteral("$ KB(*:)"), 6, part(false, 6, 8, "KB", "", 1, true, false, false)},
        ReferenceCase{QStringLiteral("$ &"), 3, part(false, 3, 4, "", "&", 0, false, false, false)},
        ReferenceCase{QStringLiteral("$ KB(12)"), 2, part(false, 0, 3, "", "", 0, false, false, false)}));

TEST(SourceReferences, NumericReferenceWithKeyAndEntry) {
    // Key and number must belong to the same reference. Round and square brackets both count, no
    // "$" is needed, and an event sign before the number is passed over.
    EXPECT_TRUE(HasSourceReference(QStringLiteral("KB(12) TB[3]"), QStringLiteral("TB"), QStringLiteral("3")));
    EXPECT_TRUE(HasSourceReference(QStringLiteral("KB(*12)"), QStringLiteral("KB"), QStringLiteral("12")));
    EXPECT_FALSE(HasSourceReference(QStringLiteral("KB(12)"), QStringLiteral("KB"), QStringLiteral("13")));
    // The key has to be the whole word before the bracket, not the end of a longer one.
    EXPECT_FALSE(HasSourceReference(QStringLiteral("XKB(12)"), QStringLiteral("KB"), QStringLiteral("12")));
    // Key and entry match here, yet an entry that isn't a number doesn't count.
    EXPECT_FALSE(HasSourceReference(QStringLiteral("KB(Seite)"), QStringLiteral("KB"), QStringLiteral("Seite")));
}

TEST(SourceReferences, TextAfterTheAmpersand) {
    // The part that is kept also loses its outer blanks. Without an "&", as in the last case, the
    // text keeps them.
    EXPECT_EQ(CutAtAmpersand(QStringLiteral(" KB 12 & weitere"), true), QStringLiteral("KB 12"));
    // Each "&" becomes a blank, which makes three with its neighbours and keeps the length.
    EXPECT_EQ(CutAtAmpersand(QStringLiteral("KB 12 & weitere & mehr"), false), QStringLiteral("KB 12   weitere   mehr"));
    EXPECT_EQ(CutAtAmpersand(QStringLiteral(" ohne "), true), QStringLiteral(" ohne "));
}

}  // namespace
