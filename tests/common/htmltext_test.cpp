// HTML text of the web site and percent codes of web look-ups, with the escaping that keeps
// text from the database from becoming markup or a script address.
#include "common/htmltext.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct TextCase {
    QString input;
    QString expected;
};

class EntitiesTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EntitiesTest, WritesEntities) {
    EXPECT_EQ(CharsToHtmlEntities(GetParam().input), GetParam().expected);
}

// The quote case is lopsided: the low opening quote „ turns into &quot;, while the closing “ comes
// back unchanged. The last case pins that the "&" of an entity already present is not escaped a
// second time, which would show "&amp;auml;" on the page.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntitiesTest,
    ::testing::Values(
        TextCase{QStringLiteral("Æ"), QStringLiteral("&AElig;")},
        TextCase{QStringLiteral("Müller Söhne ß"), QStringLiteral("M&uuml;ller S&ouml;hne &szlig;")},
        TextCase{QStringLiteral("€ † ‡ ‰ ½"), QStringLiteral("&euro; &dagger; &Dagger; &permil; &frac12;")},
        // Characters without an entry in the table stay.
        TextCase{QStringLiteral("Ø Õ þ ÷"), QStringLiteral("Ø Õ þ ÷")},
        // Markup characters of the text never reach the page as markup.
        TextCase{QStringLiteral("<b>x</b>"), QStringLiteral("&lt;b&gt;x&lt;/b&gt;")},
        TextCase{QStringLiteral("Meier & Sohn"), QStringLiteral("Meier &amp; Sohn")},
        TextCase{QStringLiteral("\"Hans\" O'Neil"), QStringLiteral("&quot;Hans&quot; O&#39;Neil")},
        TextCase{QStringLiteral("„Zitat“"), QStringLiteral("&quot;Zitat“")},
        // An entity already in the text and an RTF hex escape stay as they are.
        TextCase{QStringLiteral("&auml; M\\'e4rz"), QStringLiteral("&auml; M\\'e4rz")}));

TEST(HtmlEntities, EntitiesAndRtfEscapesBackToCharacters) {
    EXPECT_EQ(EntitiesToChars(QStringLiteral("M&uuml;ller &deg; &szlig;")), QStringLiteral("Müller ° ß"));
    // Without an "&" in the text the RTF hex escapes are read instead: \'fc is byte FC, the "ü",
    // and \'b0 is the degree sign. The check after this one adds an "&", and the same kind of
    // escape stays as written.
    EXPECT_EQ(EntitiesToChars(QStringLiteral("M\\'fcller \\'b0")), QStringLiteral("Müller °"));
    // With an "&" in the text only entities are read.
    EXPECT_EQ(EntitiesToChars(QStringLiteral("A&B \\'e4")), QStringLiteral("A&B \\'e4"));
}

TEST(HtmlEntities, BareAmpersandsAreEscaped) {
    EXPECT_EQ(EscapeBareAmpersands(QStringLiteral("Meier & Sohn")), QStringLiteral("Meier &amp; Sohn"));
    EXPECT_EQ(EscapeBareAmpersands(QStringLiteral("&uuml;")), QStringLiteral("&uuml;"));
    // Called without a second argument, the function keeps named references only, so the "&" of a
    // numeric one counts as bare and the reader sees the characters "&#58;" themselves. The next
    // test passes NamedAndNumeric and gets the other result.
    EXPECT_EQ(EscapeBareAmpersands(QStringLiteral("&#58;")), QStringLiteral("&amp;#58;"));
    EXPECT_EQ(EscapeBareAmpersands(QStringLiteral("a&")), QStringLiteral("a&amp;"));
    // A ";" directly after the "&" encloses no name, so this is a bare ampersand and the ";"
    // simply follows the escaped one.
    EXPECT_EQ(EscapeBareAmpersands(QStringLiteral("a&;")), QStringLiteral("a&amp;;"));
}

// Markup made elsewhere keeps its numeric references; an "&#" that is no whole reference is
// an ampersand like any other.
TEST(HtmlEntities, BareAmpersandsBesideNumericReferences) {
    // The texts are UTF-8 bytes, so \xd9\xa3 becomes one character in fromUtf8. QChar::isDigit
    // accepts that character, which is why the case tells an ASCII digit check from a Unicode one.
    // In the literal the ";" also ends the escape \xa3; a hex digit in its place would be read as
    // part of it.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"&#39;", "&#39;"},
        {"&#x27;&#X2F;", "&#x27;&#X2F;"},
        {"?a=1&b=2", "?a=1&amp;b=2"},
        {"&#;", "&amp;#;"},
        {"&#x;", "&amp;#x;"},
        {"&#12", "&amp;#12"},
        {"&#x1g;", "&amp;#x1g;"},
        {"&#\xd9\xa3;", "&amp;#\xd9\xa3;"},  // an Arabic-Indic digit is no digit of a reference
        {"&uuml; &amp; &", "&uuml; &amp; &amp;"},
        {"&;", "&amp;;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeBareAmpersands(QString::fromUtf8(c.text), AmpersandReferences::NamedAndNumeric),
                  QString::fromUtf8(c.escaped))
            << c.text;
}

TEST(HtmlLinks, LinksOnWebAddresses) {
    EXPECT_EQ(HtmlLink(QStringLiteral(" www.vorlind.de ")),
              QStringLiteral("<a href=\"http://www.vorlind.de\" target=\"_INFens\">http://www.vorlind.de</a>"));
    // The "&" between the parameters is escaped in the attribute and in the visible text alike.
    EXPECT_EQ(HtmlLink(QStringLiteral("https://x.de/?a=1&b=2")),
              QStringLiteral("<a href=\"https://x.de/?a=1&amp;b=2\" target=\"_INFens\">https://x.de/?a=1&amp;b=2</a>"));
    EXPECT_EQ(HtmlLink(QStringLiteral("mailto:info@vorlind.de")),
              QStringLiteral("<a href=\"mailto:info@vorlind.de\" target=\"_INFens\">mailto:info@vorlind.de</a>"));
    EXPECT_EQ(HtmlLink(QStringLiteral("bilder/seite.htm")),
              QStringLiteral("<a href=\"bilder/seite.htm\" target=\"_INFens\">bilder/seite.htm</a>"));
}

// The value of the href attribute, or empty when the result holds no link.
QString hrefOf(const QString& html) {
    // The pattern is anchored and neither capture can cross its delimiter: a raw quote in the
    // address or a raw "<" in the text makes the match fail. The caller then gets an empty string
    // and reports the broken anchor.
    const QRegularExpression re(QStringLiteral("^<a href=\"([^\"]*)\" target=\"_INFens\">[^<]*</a>$"));
    const auto m = re.match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

class HostileLinkTest : public ::testing::TestWithParam<QString> {};

TEST_P(HostileLinkTest, NeverBreaksTheAttributeNorYieldsAScriptAddress) {
    const QString html = HtmlLink(GetParam());
    // Two outcomes are accepted: a well-formed anchor with an allowed address, or plain text
    // without any tag. The test does not fix which input takes which way.
    if (html.startsWith(QStringLiteral("<a "))) {
        // A link is one well-formed anchor whose address a browser reads as http(s),
        // mailto or relative.
        const QString href = hrefOf(html);
        ASSERT_FALSE(href.isEmpty()) << html.toStdString();
        QString decoded = href;
        decoded.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        decoded.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        // "&amp;" is decoded last so that nothing is decoded twice: "&amp;lt;" becomes "&lt;" as
        // in a browser, whereas decoding it first would go on to yield "<".
        decoded.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_TRUE(IsSafeLinkTarget(decoded)) << html.toStdString();
        // The lookahead lets only the five listed references pass. A surviving "&colon;" would be
        // found here, since a browser reads it as ":" and could complete a script scheme that the
        // target check saw only as text.
        EXPECT_FALSE(href.contains(QRegularExpression(QStringLiteral("&(?!amp;|quot;|#39;|lt;|gt;)"))))
            << html.toStdString();
    } else {
        EXPECT_FALSE(html.contains(u'<')) << html.toStdString();
        EXPECT_FALSE(html.contains(u'"')) << html.toStdString();
    }
}

// The inputs vary the letter case, put a tab inside the scheme (browsers drop tabs and line breaks
// from addresses), write the colon as an entity, hide a web address inside a script address and
// try to close the attribute with a quote of either kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLinkTest,
    ::testing::Values(QStringLiteral("javascript:alert(1)"), QStringLiteral("JaVaScRiPt:alert(1)"),
                      QStringLiteral(" java\tscript:alert(1)"), QStringLiteral("javascript&colon;alert(1)"),
                      QStringLiteral("javascript:alert('http://www.x.de')"),
                      QStringLiteral("data:text/html,<script>alert(1)</script>"),
                      QStringLiteral("http://x.de/\" onmouseover=\"alert(1)"),
                      QStringLiteral("www.x.de/'><script>alert(1)</script>"),
                      QStringLiteral("vbscript:msgbox(1)")));

TEST(HtmlLinks, SafeTargets) {
    // In "a/b:c" the colon comes after a slash, so it belongs to a path and starts no scheme.
    for (const char* ok : {"http://x.de", "HTTPS://x.de", "mailto:a@b.de", "seite.htm", "../a/b.htm", "#anker",
                           "?q=1", "a/b:c"})
        EXPECT_TRUE(IsSafeLinkTarget(QString::fromLatin1(ok))) << ok;
    // "C:/windows/a.exe" is refused because a browser would read "C:" as a scheme. The leading
    // blank and the line break inside "java\nscript" must not hide a scheme either.
    for (const char* bad : {"javascript:x", " javascript:x", "java\nscript:x", "data:x", "file:///etc/passwd",
                            "C:/windows/a.exe", "vbscript:x"})
        EXPECT_FALSE(IsSafeLinkTarget(QString::fromLatin1(bad))) << bad;
}

TEST(HtmlText, EscapingForElementsAndAttributes) {
    EXPECT_EQ(HtmlEscapeText(QStringLiteral("a<b>&\"'")), QStringLiteral("a&lt;b&gt;&amp;&quot;&#39;"));
    EXPECT_EQ(HtmlEscapeAttribute(QStringLiteral("x\" y")), QStringLiteral("x&quot; y"));
}

TEST(HtmlText, WebFileNames) {
    // Letters become lower case, "ü" becomes "ue", blanks become underscores, and the "&" is
    // written as an entity even in a file name.
    EXPECT_EQ(NormaliseFileName(QStringLiteral("Müller & Söhne.htm")), QStringLiteral("mueller_&amp;_soehne.htm"));
    EXPECT_EQ(NormaliseFileName(QStringLiteral("Æsir Ñuñez")), QStringLiteral("asir_ñuñez"));
    // A name never leaves the folder the page is written to.
    EXPECT_EQ(NormaliseFileName(QStringLiteral("../../etc/x")), QStringLiteral(".._.._etc_x"));
    // Without a slash there is nothing to replace in "..", yet the name would mean the parent
    // folder, so the whole name gives way to an underscore.
    EXPECT_EQ(NormaliseFileName(QStringLiteral("..")), QStringLiteral("_"));
}

struct LinkPathCase {
    const char* base;
    const char* target;
    const char* expected;
};

class RelativeLinkPathTest : public ::testing::TestWithParam<LinkPathCase> {};

TEST_P(RelativeLinkPathTest, LinksFromTheBasePage) {
    const LinkPathCase& c = GetParam();
    EXPECT_EQ(RelativeLinkPath(QString::fromLatin1(c.base), QString::fromLatin1(c.target)),
              QString::fromLatin1(c.expected));
}

// In the first case both paths share C:\site; the base page lies two folders deeper, in a and b,
// which gives "../../", and the rest of the target follows with its backslashes turned into
// slashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeLinkPathTest,
    ::testing::Values(LinkPathCase{"C:\\site\\a\\b\\page.htm", "C:\\site\\img\\x.jpg", "../../img/x.jpg"},
                      LinkPathCase{"/site/a/b/page.htm", "/site/img/x.jpg", "../../img/x.jpg"},
                      LinkPathCase{"/site/page.htm", "/site/img/x.jpg", "img/x.jpg"},
                      LinkPathCase{"/site/a/page.htm", "/site/a/x.jpg", "x.jpg"},
                      // Folders that only begin alike are different folders.
                      LinkPathCase{"/site/abc/p.htm", "/site/axe/x.jpg", "../axe/x.jpg"},
                      // A target deeper than the base still climbs out of every base folder.
                      LinkPathCase{"/site/a/b/p.htm", "/site/c/d/e/x.jpg", "../../c/d/e/x.jpg"}));

struct UrlCase {
    QString text;
    // Mode 0 percent-encodes the UTF-8 bytes once. Mode 2 encodes the percent signs again: "ü" is
    // C3 BC, then %C3%BC, then %25C3%25BC.
    int mode;
    QString expected;
};

class UrlEncodeTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlEncodeTest, EncodesWholeValues) {
    EXPECT_EQ(UrlEncodeUmlauts(GetParam().text, GetParam().mode), GetParam().expected);
}

// Slash, equals sign, "&", "#" and "?" are encoded too, because the text is one value within an
// address and not an address itself. Hyphen, underscore, dot and tilde stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEncodeTest,
    ::testing::Values(UrlCase{QStringLiteral("Müller"), 0, QStringLiteral("M%C3%BCller")},
                      UrlCase{QStringLiteral("Müller"), 2, QStringLiteral("M%25C3%25BCller")},
                      UrlCase{QStringLiteral("Bad Tölz & Co #1?"), 0,
                              QStringLiteral("Bad%20T%C3%B6lz%20%26%20Co%20%231%3F")},
                      UrlCase{QStringLiteral("a/b=c"), 0, QStringLiteral("a%2Fb%3Dc")},
                      UrlCase{QStringLiteral("Łódź"), 0, QStringLiteral("%C5%81%C3%B3d%C5%BA")},
                      UrlCase{QStringLiteral("a b"), 2, QStringLiteral("a%2520b")},
                      UrlCase{QStringLiteral("Name-1_x.~"), 0, QStringLiteral("Name-1_x.~")}));

}  // namespace
