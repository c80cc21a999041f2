// RTF pieces of the reports and RTF taken apart again.
#include "common/rtftext.h"

#include "common/fileservices.h"
#include "support/qtprinters.h"
#include "rtfcheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Edit = void (*)(QString&);

// One in-place edit with the text before and after it. The routine name is only a label for the
// failure output: nothing ties it to fn, so the two must be kept in step by hand.
struct EditCase {
    const char* routine;
    // A plain function pointer taking just the text. Routines with further arguments need a
    // wrapper of that signature.
    Edit fn;
    QString input;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.routine << "(" << c.input.toStdString() << ")"; }

class RtfEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(RtfEditTest, ChangesTheText) {
    // The parameter is const and shared, while the routines change their argument, so each run
    // works on its own copy.
    QString text = GetParam().input;
    GetParam().fn(text);
    EXPECT_EQ(text, GetParam().expected);
}

// This and the next three wrappers bind the fixed arguments of a routine so that it fits Edit. The
// expected results show a prefix match here: "\fsmilli" goes as well as "\fs24", each with the
// blank after it.
void deleteFontSize(QString& t) { DeleteRtfKeyword(QStringLiteral("\\fs"), t); }
// The word goes from the mark through the blank behind it. In "a #mark b #x" the last word has no
// blank after it and therefore stays.
void deleteHashWord(QString& t) { DeleteMarkedWord(QStringLiteral("#"), t); }
// Here the keyword must match as a whole: both "\sa0" and "\sa120" become "\sa60", but "\sample"
// is left alone because letters follow the "\sa".
void spacingTo60(QString& t) { SetRtfKeywordValue(t, QStringLiteral("\\sa"), QStringLiteral("60")); }
// The cases pin where replacing ends: at the first keyword that already has the wanted value. In
// "\fs20 a \fs24 b \fs20" the first becomes "\fs24", the second stops the run, and the last
// "\fs20" stays.
void fontSizeTo24(QString& t) { SetRtfKeywordValue(t, QStringLiteral("\\fs"), QStringLiteral("24")); }

// Several cases share a routine to pin both sides of its condition. EndRtfBlock, for example,
// leaves an empty text empty, adds a line break to "Wort", keeps a "\par" that stands before
// closing braces, and turns a trailing "\par" with its layout words into a single "\line ".
// TrimUnbalancedBraces strips "}a{" to "a", yet keeps a text that is nothing but "}".
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfEditTest,
    ::testing::Values(
        EditCase{"StripTrailingLine", StripTrailingLine, QStringLiteral("Text\r\n\\line "), QStringLiteral("Text")},
        EditCase{"StripTrailingLine", StripTrailingLine, QStringLiteral("Text\r\n\\line x"),
                 QStringLiteral("Text\r\n\\line x")},
        EditCase{"StripTrailingPar", StripTrailingPar, QStringLiteral("Text\\par "), QStringLiteral("Text")},
        EditCase{"StripTrailingPar", StripTrailingPar, QStringLiteral("\\par Text"), QStringLiteral("\\par Text")},
        EditCase{"EndRtfBlock", EndRtfBlock, QString(), QString()},
        EditCase{"EndRtfBlock", EndRtfBlock, QStringLiteral("Wort"), QStringLiteral("Wort\r\n\\line ")},
        EditCase{"EndRtfBlock", EndRtfBlock, QStringLiteral("x\\par }"), QStringLiteral("x\\par }")},
        EditCase{"EndRtfBlock", EndRtfBlock, QStringLiteral("x\\par \\pard }}"), QStringLiteral("x\\par \\pard }}")},
        EditCase{"EndRtfBlock", EndRtfBlock, QStringLiteral("x\r\n\\par \\pard \\li1134\\widctlpar "),
                 QStringLiteral("x\r\n\\line ")},
        EditCase{"TrailingLineToPar", TrailingLineToPar, QStringLiteral("abc\\line "), QStringLiteral("abc\\par ")},
        EditCase{"TrailingLineToPar", TrailingLineToPar, QStringLiteral("abc\\b "), QStringLiteral("abc\\b ")},
        EditCase{"TrailingLineToPar", TrailingLineToPar, QStringLiteral("a#line"), QStringLiteral("a\\par ")},
        EditCase{"SetRtfKeywordValue", fontSizeTo24, QStringLiteral("\\fs20 a \\fs24 b \\fs20"),
                 QStringLiteral("\\fs24 a \\fs24 b \\fs20")},
        EditCase{"SetRtfKeywordValue", fontSizeTo24, QStringLiteral("\\fs24 a \\fs20"), QStringLiteral("\\fs24 a \\fs20")},
        EditCase{"SetRtfKeywordValue", spacingTo60, QStringLiteral("\\sa0\\sa120 \\sample"),
                 QStringLiteral("\\sa60\\sa60 \\sample")},
        EditCase{"DeleteRtfKeyword", deleteFontSize, QStringLiteral("a\\fs24 b\\fsmilli c"), QStringLiteral("abc")},
        EditCase{"RemoveRtfControlWords", RemoveRtfControlWords, QStringLiteral("{\\b fett} normal"),
                 QStringLiteral("{fett} normal")},
        EditCase{"RemoveRtfControlWords", RemoveRtfControlWords, QStringLiteral("M\\'e4rz C:\\\\pfad"),
                 QStringLiteral("M\\'e4rz C:/pfad")},
        EditCase{"RemoveRtfControlWords", RemoveRtfControlWords, QStringLiteral("\\par\\pard \\li720 Text\\b0."),
                 QStringLiteral("Text.")},
        EditCase{"RemoveRtfListNumbering", RemoveRtfListNumbering, QStringLiteral("a{\\*\\pn {\\pntxtb x}\\{}b"),
                 QStringLiteral("ab")},
        EditCase{"StripRtfGroupMarks", StripRtfGroupMarks, QStringLiteral("{\\b Müller}, {\\i Hans} {x}"),
                 QStringLiteral("Müller, Hans x")},
        EditCase{"StripRtfGroupMarks", StripRtfGroupMarks, QStringLiteral("a\\{b\\}"), QStringLiteral("a\\{b\\}")},
        EditCase{"DeleteMarkedWord", deleteHashWord, QStringLiteral("a #mark b #x"), QStringLiteral("a b #x")},
        EditCase{"TrimUnbalancedBraces", TrimUnbalancedBraces, QStringLiteral("}a{"), QStringLiteral("a")},
        EditCase{"TrimUnbalancedBraces", TrimUnbalancedBraces, QStringLiteral("{a}"), QStringLiteral("{a}")},
        EditCase{"TrimUnbalancedBraces", TrimUnbalancedBraces, QStringLiteral("}"), QStringLiteral("}")},
        EditCase{"RtfEscapesToChars", RtfEscapesToChars,
                 QStringLiteral("M\\'e4rz \\'bd \\ldblquote x\\rdblquote  \\'E4 \\'d9 \\'e0"),
                 QStringLiteral("März 1/2 \"x\" ä Ù zu")}));

// Level 2 gives 1418 twips, so 709 a level, about 1.25 cm. Level 0 and a negative level write no
// "\li" at all, since the "\pard" before it already resets the indent.
TEST(RtfPieces, IndentPrologue) {
    EXPECT_EQ(RtfIndentPrologue(2), QStringLiteral("\\pard \\li1418\\sa120\\widctlpar "));
    EXPECT_EQ(RtfIndentPrologue(0), QStringLiteral("\\pard \\sa120\\widctlpar "));
    EXPECT_EQ(RtfIndentPrologue(-1), QStringLiteral("\\pard \\sa120\\widctlpar "));
}

// Braces at the end are skipped before comparing, and for the paragraph test a "\pard" behind the
// "\par" as well. Two edges: a text of braces alone has no ending, and an empty ending never
// matches here, although QString::endsWith would accept it.
TEST(RtfPieces, EndingsIgnoreBraces) {
    EXPECT_TRUE(EndsWithLine(QStringLiteral("a\\line }}")));
    EXPECT_TRUE(EndsWithPar(QStringLiteral("a\\par \\pard {")));
    EXPECT_FALSE(EndsWithLine(QStringLiteral("}}}")));
    EXPECT_FALSE(EndsWithIgnoringBraces(QStringLiteral("abc"), QString()));
}

// A closing brace without an opener is dropped, and missing closers are added at the end: "}a{b"
// loses its first character and gains a last one. Escaped braces do not count. RemoveXmlGroups
// must find the matching brace, not the next one, as the group "{x}" nested in the first XML group
// shows.
TEST(RtfPieces, Braces) {
    EXPECT_EQ(BalanceBraces(QStringLiteral("}a{b")), QStringLiteral("a{b}"));
    EXPECT_EQ(BalanceBraces(QStringLiteral("{{x}")), QStringLiteral("{{x}}"));
    EXPECT_EQ(BalanceBraces(QStringLiteral("\\}a\\{")), QStringLiteral("\\}a\\{"));
    EXPECT_EQ(RemoveXmlGroups(QStringLiteral("a{\\*\\xmlopen {x}}b{\\*\\xmlclose}c")), QStringLiteral("abc"));
}

// The old stamp has only year and month. The new one replaces it in full, with day, hour and
// minute added and numbers padded to two digits, so 9:05 becomes "\hr09\min05". A text without the
// keyword gets no stamp.
TEST(RtfPieces, DateTimeStamp) {
    QString text = QStringLiteral("{\\info{\\revtim\\yr2001\\mo1}}");
    SetRtfDateTime(QStringLiteral("\\revtim"), text, QStringLiteral("07.05.2024"), QTime(9, 5));
    EXPECT_EQ(text, QStringLiteral("{\\info{\\revtim\\yr2024\\mo05\\dy07\\hr09\\min05}}"));
    QString without = QStringLiteral("{\\info}");
    SetRtfDateTime(QStringLiteral("\\revtim"), without, QStringLiteral("07.05.2024"), QTime(9, 5));
    EXPECT_EQ(without, QStringLiteral("{\\info}"));
}

// The text has a tab paragraph and a plain one, so it would give a layout routine something to
// change.
TEST(RtfLists, KindNineIsLeftAlone) {
    const QString rtf = QStringLiteral("a\tb\\par c\\par ");
    EXPECT_EQ(RtfListParagraphs(rtf, 9), rtf);
}

TEST(RtfLists, TabParagraphsGetTheHangingIndent) {
    const QString plain = QStringLiteral("\\pard \\sa10\\sb10\\ql \\li0\\ri0\\keep\\widctlpar\\faauto\\rin0\\lin0\\itap0 ");
    // The negative first-line indent cancels the left indent, so the number starts at 993 - 993 =
    // 0. The tab stop at 993 then puts the name exactly where wrapped lines begin.
    const QString hanging = QStringLiteral(
        "\\pard \\sa10\\sb10\\ql \\fi-993\\li993\\ri0\\tx993\\keep\\widctlpar\\faauto\\rin0\\lin993\\itap0 ");
    // "Titel" comes before any tab paragraph and gets no layout prefix. "Ott" and "Rest" follow a
    // paragraph of their own kind and get none either, so exactly two prefixes are expected.
    const QString out =
        RtfListParagraphs(QStringLiteral("Titel\\par 12\tMeier\\par 13\tOtt\\par Ende\\par Rest"), 2);
    // The layout changes only where the kind of paragraph changes.
    EXPECT_EQ(out, QStringLiteral("Titel\\par ") + hanging + QStringLiteral("12\tMeier\\par 13\tOtt\\par ") + plain +
                       QStringLiteral("Ende\\par Rest"));
}

// Twenty characters stand before the tab, too many for the hanging indent, so two blanks replace
// it. The paragraph still gets the list layout, whose first line for kind 1 starts at 2127 - 993 =
// 1134 twips.
TEST(RtfLists, LateTabsBecomeBlanks) {
    const QString out = RtfListParagraphs(QStringLiteral("Ein sehr langer Name\tX\\par "), 1);
    EXPECT_TRUE(out.startsWith(QStringLiteral("\\pard \\sa10\\sb10\\ql \\fi-993\\li2127")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("Ein sehr langer Name  X\\par ")));
}

struct PlainCase {
    QString rtf;
    QString plain;
};

class RtfToPlainTextTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(RtfToPlainTextTest, GivesPlainTextWithMemoMarkup) {
    EXPECT_EQ(RtfToPlainText(GetParam().rtf), GetParam().plain);
}

// The markup expected here: "~~" precedes the target of a picture or link, and "/°...°/" encloses
// a caption or display text. A file path shrinks to its name, while a web address stays whole. A
// display text equal to its target is not repeated. Adjacent tabs fold into one, and the blank
// ending a control word is swallowed after "\par" but kept after "\line".
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfToPlainTextTest,
    ::testing::Values(
        PlainCase{QStringLiteral("{\\b Hans}\\par Zeile\\line zwei"), QStringLiteral("Hans\r\nZeile\r\n zwei")},
        PlainCase{QStringLiteral("a\\cell b\\tab c\\tab \\tab d"), QStringLiteral("a\tb\tc\td")},
        PlainCase{QStringLiteral("M\\'e4rz \\'e1 \\rquote \\'a7 12"), QStringLiteral("März á '§ 12")},
        PlainCase{QStringLiteral("a\\~b {\\*\\pn x}{\\*\\xmlopen y}c"), QStringLiteral("a b c")},
        PlainCase{QStringLiteral("\\line {\\field{\\*\\fldinst INCLUDEPICTURE \"C:/bilder/hochzeit.jpg\" \\\\d }"
                                 "{\\fldrslt }}\\line "),
                  QStringLiteral("\r\n ~~hochzeit.jpg \r\n ")},
        PlainCase{QStringLiteral("Bild: Die Hochzeit\\par weiter"), QStringLiteral("/°Die Hochzeit°/\r\nweiter")},
        PlainCase{QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"C:/doc/brief.pdf\" }}{\\fldrslt "
                                 "{\\cs16\\ul\\cf2\\ Brief}}}"),
                  QStringLiteral(" ~~brief.pdf /°Brief°/")},
        PlainCase{QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"http://www.x.de\" }}{\\fldrslt "
                                 "{\\cs16\\ul\\cf2\\ http://www.x.de}}}"),
                  QStringLiteral(" ~~http://www.x.de")},
        PlainCase{QStringLiteral("Abb. {\\field{\\*\\fldinst {SEQ Abb. \\\\* ARABIC }}{\\fldrslt 1}}"),
                  QStringLiteral("Abb. 1")},
        // Escaped braces are text.
        PlainCase{QStringLiteral("a \\{b\\} \\\\{\\i c}"), QStringLiteral("a {b} /c")}));

TEST(RtfText, PlainTextOfTheProgramsOwnFields) {
    const QString link = RtfHyperlink(QStringLiteral("www.vorlind.de"), QStringLiteral("Verein"));
    EXPECT_EQ(RtfToPlainText(link), QStringLiteral(" ~~http://www.vorlind.de /°Verein°/"));
}

// The outer braces and layout words go, and the two line breaks at the end shrink to one. Text
// made of layout words alone leaves nothing.
TEST(RtfText, SimplifyRemovesLayout) {
    EXPECT_EQ(SimplifyRtf(QStringLiteral("{\\pard \\li720\\fs20 \\f1 Text\\line\\line }")),
              QStringLiteral("Text\r\n\\line "));
    EXPECT_EQ(SimplifyRtf(QStringLiteral("\\pard \\widctlpar \\sa120 ")), QString());
}

TEST(RtfText, FootnotesBecomeParentheses) {
    EXPECT_EQ(FootnotesToParentheses(
                  QStringLiteral("Text{\\footnote {\\up6 \\chftn}{\\fs20 Quelle KB 12}} weiter")),
              QStringLiteral("Text (Quelle KB 12)} weiter"));
    // A footnote group that is never closed has no known end, so the text comes back unchanged.
    EXPECT_EQ(FootnotesToParentheses(QStringLiteral("a{\\footnote x")), QStringLiteral("a{\\footnote x"));
}

// Gives each test its own folder tree, with one picture in a subfolder of the media folder and one
// file beside the media folder. GoogleTest builds a new fixture object per test, and QTemporaryDir
// removes the tree with it.
class LinkTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("media/sub"));
        // Opening for writing is enough to create the file. The tests need only its existence, not
        // its content.
        QFile f(dir.filePath(QStringLiteral("media/sub/Bild.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This file really exists, so an empty result for "../secret.jpg" means the path was
        // refused, not that nothing was found.
        QFile secret(dir.filePath(QStringLiteral("secret.jpg")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        media = dir.filePath(QStringLiteral("media"));
        // Has to come after the files are created, so that lookups see this test's tree and not an
        // index from an earlier one.
        InvalidateFileSearchIndex();
    }
    QTemporaryDir dir;
    QString media;
};

TEST_F(LinkTargetTest, FilesBelowTheFolderAndSafeWebAddresses) {
    // The bare name is found although the file lies one level down in "sub".
    EXPECT_EQ(ResolveLinkTarget(media, QStringLiteral("Bild.jpg")), media + QStringLiteral("/sub/Bild.jpg"));
    EXPECT_EQ(ResolveLinkTarget(media, QStringLiteral("https://x.de/a")), QStringLiteral("https://x.de/a"));
    EXPECT_EQ(ResolveLinkTarget(media, QStringLiteral("www.x.de")), QStringLiteral("http://www.x.de"));
    // A text that merely contains an address part is looked up as a file, and data never
    // reaches outside the folder.
    EXPECT_EQ(ResolveLinkTarget(media, QStringLiteral("javascript:alert('http://www.x.de')")), QString());
    EXPECT_EQ(ResolveLinkTarget(media, QStringLiteral("../secret.jpg")), QString());
    EXPECT_EQ(ResolveLinkTarget(media, QStringLiteral("fehlt.jpg")), QString());
}

// The path goes into the field in full, not as the name given. The field's switch "\d" needs a
// doubled backslash in RTF, and so four in the C++ literal.
TEST_F(LinkTargetTest, PictureFieldLinksTheFoundFile) {
    EXPECT_EQ(RtfIncludePicture(media, QStringLiteral("Bild.jpg")),
              QStringLiteral("\\line {\\field{\\*\\fldinst INCLUDEPICTURE \"") + media +
                  QStringLiteral("/sub/Bild.jpg\" \\\\d }{\\fldrslt }}\\line "));
}

TEST(RtfHyperlinks, FieldOnTheTarget) {
    EXPECT_EQ(RtfHyperlink(QStringLiteral("www.x.de"), QString()),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"http://www.x.de\" }}{\\fldrslt "
                             "{\\cs16\\ul\\cf2\\ www.x.de}}}"));
    EXPECT_EQ(RtfHyperlink(QStringLiteral("http://x.de/?a=1&b=2"), QStringLiteral("Seite")),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"http://x.de/?a=1&amp;b=2\" }}{\\fldrslt "
                             "{\\cs16\\ul\\cf2\\ Seite}}}"));
    EXPECT_EQ(RtfHyperlink(QStringLiteral("C:\\doc\\a.pdf"), QStringLiteral("Brief")), QStringLiteral("Brief"));
}

// The pair holds the target first, then the display text.
class HostileHyperlinkTest : public ::testing::TestWithParam<std::pair<QString, QString>> {};

// Checks the structure instead of an exact text, because a refused target may give no field at
// all. Hence the upper limits of one field and two quotes, which also allow zero. Escaped braces
// and backslashes count as text in the rtfcheck helpers, so input that was properly escaped adds
// neither fields nor groups.
TEST_P(HostileHyperlinkTest, TargetAndDisplayStayInTheirField) {
    const QString rtf = RtfHyperlink(GetParam().first, GetParam().second);
    EXPECT_LE(rtfcheck::countControlWord(rtf, QStringLiteral("field")), 1) << rtf.toStdString();
    EXPECT_TRUE(rtfcheck::groupsBalance(rtf)) << rtf.toStdString();
    // Relies on the two blanks that RtfHyperlink writes after HYPERLINK. If that form changes,
    // this check would pass without testing anything.
    EXPECT_FALSE(rtf.contains(QStringLiteral("HYPERLINK  \"javascript"), Qt::CaseInsensitive));
    // The quoted target is one argument: the only unescaped quotes are its two delimiters.
    int quotes = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i)
        if (rtf[i] == u'"' && (i == 0 || rtf[i - 1] != u'\\')) ++quotes;
    EXPECT_LE(quotes, 2) << rtf.toStdString();
}

// In turn: a script address, a target whose quote and braces would end the field and open a second
// one, a display text that is itself a field, and braces in a target that, for lack of a display
// text, is also shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileHyperlinkTest,
    ::testing::Values(std::pair{QStringLiteral("javascript:alert(1)"), QStringLiteral("klick")},
                      std::pair{QStringLiteral("http://x.de/\"}}{\\field{\\*\\fldinst HYPERLINK evil}}"), QStringLiteral("x")},
                      std::pair{QStringLiteral("http://x.de"), QStringLiteral("{\\field{\\*\\fldinst x}}")},
                      std::pair{QStringLiteral("www.x.de/{a}"), QString()}));

}  // namespace
