// A randomized run over the routines that read markup, RTF and ANSEL text written by users
// and other programs: many thousand random inputs (fixed seed) must neither crash nor hang,
// and the safety properties hold for every one of them.
#include "common/charsets.h"
#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "rtfcheck.h"

#include <gtest/gtest.h>

#include <random>

namespace markup_fuzz {

// One object feeds a whole test, and every draw advances rng_. A round's input therefore depends
// on the draws before it: adding, removing or reordering one changes the inputs of the rounds that
// follow, although the seed stays the same.
class RandomText {
public:
    explicit RandomText(unsigned seed) : rng_(seed) {}

    // Text from an alphabet rich in markup characters, or random code units.
    QString next() {
        // The index is drawn evenly, so repeated characters such as "w" and "o" come up more
        // often. U+0141 lies beyond Latin-1, U+00E4 within it.
        static const QString alphabet = QStringLiteral(
            "/*°§{}\\~$&()[]<>\"':;,.!? \r\n\tabcxyzKBÜüß0123456789oo+^#@%=-_"
            "httpwww.jpg\u0141\u00E4");
        // Whole marks and keywords that single characters would rarely spell out. Groups such as
        // "{\field" come without their closing brace, so many texts are unbalanced.
        static const QString pieces[] = {
            QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("/°"), QStringLiteral("°/"),
            QStringLiteral("§/"), QStringLiteral("/§"), QStringLiteral("~~"), QStringLiteral("http://"),
            QStringLiteral("www."), QStringLiteral("\\par "), QStringLiteral("\\line"), QStringLiteral("{\\field"),
            QStringLiteral("INCLUDEPICTURE \""), QStringLiteral("HYPERLINK \""), QStringLiteral("Bild: "),
            QStringLiteral("{\\footnote"), QStringLiteral("{\\*\\pn"), QStringLiteral("\\'e4"), QStringLiteral("$ KB("),
            QStringLiteral("\r\n"), QStringLiteral("&auml;"), QStringLiteral("\\\\"), QStringLiteral("{\\*\\xmlopen")};
        // A lower limit for the size, not the exact size: the last step may add a whole piece. The
        // longest piece has 16 characters, so a text can reach 119 + 16 = 135. A draw of 0 gives
        // the empty text.
        const int length = std::uniform_int_distribution<int>(0, 120)(rng_);
        QString s;
        // Drawn once per text, so about one text in ten consists wholly of random code units. In
        // the others about one step in four adds a piece, the rest a single character.
        const int mode = std::uniform_int_distribution<int>(0, 9)(rng_);
        while (s.size() < length) {
            if (mode == 0) {
                // Starts at 1 to leave out the null character. Surrogates are in the range and may
                // stand unpaired.
                s += QChar(char16_t(std::uniform_int_distribution<int>(1, 0xFFFF)(rng_)));
            } else if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0) {
                s += pieces[std::uniform_int_distribution<int>(0, int(std::size(pieces)) - 1)(rng_)];
            } else {
                s += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(rng_)];
            }
        }
        return s;
    }

    // Zero bytes occur too; appending byte by byte keeps them, where a C string would end at the
    // first.
    QByteArray bytes() {
        const int length = std::uniform_int_distribution<int>(0, 80)(rng_);
        QByteArray b;
        for (int i = 0; i < length; ++i) b.append(char(std::uniform_int_distribution<int>(0, 255)(rng_)));
        return b;
    }

    // Positions count from 1, so -1 and 0 lie before the text and size + 1 and size + 2 behind it.
    // For an empty text the range is -1 to 2.
    int position(const QString& s) { return std::uniform_int_distribution<int>(-1, int(s.size()) + 2)(rng_); }

private:
    std::mt19937 rng_;
};

constexpr int kMarkupRounds = 20000;

// Calls without an assertion check that the routine returns. A failed ASSERT leaves the test at
// once, so the printed text belongs to the first failing round.
TEST(RandomizedMarkup, MemoRoutinesEndAndNeverLetUserTextBecomeRtf) {
    RandomText gen(20240507u);
    for (int round = 0; round < kMarkupRounds; ++round) {
        const QString text = gen.next();
        // Alternates by round. MemoToRtf gets it once plain and once negated, so its two options
        // always differ here; MemoInjectionTest covers the equal settings.
        const bool flag = round % 2 == 0;

        const QString rtf = MemoToRtf(text, flag, !flag);
        ASSERT_EQ(rtfcheck::countControlWord(rtf, QStringLiteral("field")), 0) << text.toStdString();
        ASSERT_TRUE(rtfcheck::groupsBalance(rtf)) << text.toStdString();
        // This mode takes the text as finished RTF and lets fields through, so neither the field
        // count nor the brace balance can be demanded of the result.
        MemoToRtf(text, !flag, flag, MemoInput::EscapedRtf);

        const QString name = InlineMarkupToRtf(text);
        ASSERT_EQ(rtfcheck::countControlWord(name, QStringLiteral("field")), 0) << text.toStdString();
        ASSERT_TRUE(rtfcheck::groupsBalance(name)) << text.toStdString();

        CollectMarkedPassages(text, flag);
        RemoveMarkedPassages(text);
        // TakePictureCaption changes its argument; the copy keeps text whole for the calls below.
        QString t = text;
        TakePictureCaption(gen.position(text), t);
        CollectSlashTokens(text, flag);
        const QString removed = RemoveSlashTokens(text);
        ASSERT_LE(removed.size(), text.size());
        AppendSourceKeys(text, text, flag);
        CheckMemoMarkup(text);
        CheckBlankLines(text);
        const int p = gen.position(text);
        int inResult = 0;
        const QString token = SlashTokenAt(text, p, &inResult);
        // The position in the result points at the same character (the opening slash itself
        // stands before the word).
        if (!token.isEmpty() && text[p - 1] != u'/') {
            // Both positions count from 1. In "x /KB 1/ y" position 5 is the "B"; the token is "$
            // KB 1" and inResult is 4, again the "B". The test for an empty token has to come
            // first, as p may lie outside the text.
            ASSERT_EQ(token[inResult - 1], text[p - 1]) << text.toStdString();
        }
        TildeTokenAt(text, p);
        WebAddressAt(text, p);
        int pos = -1;
        // Makes size + 2 calls, enough to reach the end even if each one advances by a single
        // position. Calls made after the end is reached must leave pos there.
        for (int steps = 0; steps <= text.size() + 1; ++steps) NextSlashTokenPos(text, pos);
        ASSERT_EQ(pos, int(text.size()));
        ParseSourceReference(text, p);
        HasSourceReference(text, QStringLiteral("KB"), QStringLiteral("12"));
        // Cut: the part before the first " &", so none is left; not cut: the same length.
        const QString cut = CutAtAmpersand(text, true);
        ASSERT_FALSE(cut.contains(QStringLiteral(" &"))) << text.toStdString();
        ASSERT_TRUE(text.contains(cut)) << text.toStdString();
        // Without cutting, characters are replaced one for one, so the size can't change.
        ASSERT_EQ(CutAtAmpersand(text, false).size(), text.size()) << text.toStdString();
    }
}

TEST(RandomizedMarkup, RtfRoutinesEnd) {
    RandomText gen(4711u);
    for (int round = 0; round < kMarkupRounds; ++round) {
        const QString text = gen.next();
        RtfToPlainText(text);
        SimplifyRtf(text);
        FootnotesToParentheses(text);
        // The round number runs the second argument through 0 to 9.
        RtfListParagraphs(text, round % 10);
        ASSERT_TRUE(rtfcheck::groupsBalance(BalanceBraces(text))) << text.toStdString();
        QString t = text;
        RemoveRtfControlWords(t);
        // The assignment yields t itself, so the routine edits a fresh copy in place and doesn't
        // see what the call before it left behind.
        RemoveRtfListNumbering(t = text);
        StripRtfGroupMarks(t = text);
        TrimUnbalancedBraces(t = text);
        RtfEscapesToChars(t = text);
        SetRtfKeywordValue(t = text, QStringLiteral("\\fs"), QStringLiteral("20"));
        DeleteRtfKeyword(QStringLiteral("\\f"), t = text);
        const QString link = RtfHyperlink(text, text);
        // The text serves as both arguments. One field is the link's own; a second would have to
        // come from the text.
        ASSERT_LE(rtfcheck::countControlWord(link, QStringLiteral("field")), 1) << text.toStdString();
        ASSERT_TRUE(rtfcheck::groupsBalance(link)) << text.toStdString();
    }
}

TEST(RandomizedMarkup, HtmlRoutinesNeverLetTextBecomeMarkup) {
    RandomText gen(1850u);
    for (int round = 0; round < kMarkupRounds; ++round) {
        const QString text = gen.next();
        const QString html = CharsToHtmlEntities(text);
        ASSERT_FALSE(html.contains(u'<') || html.contains(u'>') || html.contains(u'"')) << text.toStdString();
        const QString link = HtmlLink(text);
        if (link.startsWith(QStringLiteral("<a href=\""))) {
            // The opening literal is 9 characters long, so the search starts right behind its
            // quote. A quote inside the address would be found first, and the comparison of the
            // rest would fail.
            const qsizetype end = link.indexOf(u'"', 9);
            ASSERT_GT(end, 0);
            ASSERT_TRUE(link.mid(end).startsWith(QStringLiteral("\" target=\"_INFens\">"))) << text.toStdString();
        } else {
            ASSERT_FALSE(link.contains(u'<')) << text.toStdString();
        }
        // Only "amp;" is inserted, and after it every "&" is followed by letters and ";".
        const QString escaped = EscapeBareAmpersands(text);
        // Folding "&amp;" on both sides allows for texts that already hold it: "& &amp;" becomes
        // "&amp; &amp;", and both fold to "& &". The copies are needed because replace() works in
        // place and escaped is read again below.
        ASSERT_EQ(QString(escaped).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                  QString(text).replace(QStringLiteral("&amp;"), QStringLiteral("&")))
            << text.toStdString();
        for (qsizetype at = escaped.indexOf(u'&'); at >= 0; at = escaped.indexOf(u'&', at + 1)) {
            qsizetype end = at + 1;
            auto letter = [](QChar c) {
                // ASCII letters and the Latin-1 range 192 to 255, without the multiplication sign
                // (215) and the division sign (247) that lie among the letters there.
                return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c.unicode() >= 192 && c.unicode() <= 255 && c.unicode() != 215 && c.unicode() != 247);
            };
            while (end < escaped.size() && letter(escaped[end]))
                ++end;
            ASSERT_TRUE(end < escaped.size() && escaped[end] == u';') << escaped.toStdString();
        }
        EntitiesToChars(text);
        const QString encoded = UrlEncodeUmlauts(text, round % 2 ? 2 : 0);
        // Holds for both modes used above: whatever isn't an ASCII letter, a digit or one of
        // "-._~" may appear only in percent form.
        for (QChar c : encoded)
            ASSERT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                        QStringLiteral("%-._~").contains(c))
                << text.toStdString();
        // A web file name stays in its folder: no separators, no blanks, no capitals.
        const QString fileName = NormaliseFileName(text);
        ASSERT_FALSE(fileName.contains(u'/') || fileName.contains(u'\\') || fileName.contains(u' '))
            << text.toStdString();
        for (QChar c : fileName)
            ASSERT_FALSE(c >= u'A' && c <= u'Z') << text.toStdString();
    }
}

TEST(RandomizedMarkup, AnselConversionEnds) {
    RandomText gen(1776u);
    for (int round = 0; round < kMarkupRounds; ++round) {
        const QByteArray bytes = gen.bytes();
        const QString text = AnselToAnsi(bytes);
        // A mark and its base give at most the base and the mark.
        ASSERT_LE(text.size(), 2 * bytes.size()) << bytes.toHex().toStdString();
        // fromLatin1 maps each byte to the code unit of the same value, so text and bytes carry
        // the same input and must convert alike.
        ASSERT_EQ(AnselToAnsi(QString::fromLatin1(bytes)), text) << bytes.toHex().toStdString();
    }
}

}  // namespace markup_fuzz
