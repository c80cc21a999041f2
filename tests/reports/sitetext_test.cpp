// The web-site text services the report builders use: page names, RTF to HTML, sort
// groups and collapsible texts.

#include "html/sitetext.h"
#include "reports/output/reporttext.h"

#include <gtest/gtest.h>

using namespace html;

TEST(SiteText, PageFileNames) {
    EXPECT_EQ(PageFileName(QStringLiteral("p"), 12), QStringLiteral("p000012.htm"));
    EXPECT_EQ(PageFileName(QStringLiteral("p"), 0), QStringLiteral("p000000.htm"));
    EXPECT_EQ(PageFileName(QStringLiteral("p"), 1234567), QStringLiteral("p1234567.htm"));
    EXPECT_EQ(PageFileName(QStringLiteral("nunten"), 7), QStringLiteral("nunten00007.htm"));
    EXPECT_EQ(PageFileName(QStringLiteral("nunten"), 0), QStringLiteral("nunten.htm"));
}

TEST(SiteText, RtfToHtmlTurnsMarkupIntoHtml) {
    const struct {
        const char* rtf;
        const char* html;
    } cases[] = {
        {"M\\'fcller {\\b Hans} {\\i jr.}", "M&uuml;ller <b>Hans</b> <i>jr.</i>"},
        {"a\\par b\\line c\\tab d", "a<br>\r\nb<br>\r\nc d"},
        {"\\ldblquote x\\rdblquote  \\lquote y\\rquote", "&ldquo;x&rdquo; &lsquo;y&rsquo;"},
        {"\\u322?\\'f3d\\u378?", "&#322;&#243;d&#378;"},
        {"\\u-10179?\\u-8704?", "&#128512;"},
        {"a\\{b\\}\\\\c", "a{b}\\c"},
        {"<script>&\"", "&lt;script&gt;&amp;&quot;"},
        {"{\\b fett\\b0  normal}", "<b>fett</b> normal"},
        {"{\\*\\bkmkstart P12}{\\fonttbl{\\f5 Arial;}}Text", "Text"},
        {"{\\b offen", "<b>offen</b>"},
        {"}}}{{{x", "x"},
        {"ende\\", "ende"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfToHtml(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.html)) << c.rtf;
}

TEST(SiteText, LinksAndPicturesOnlyForSafeTargets) {
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1&c=2\"}"
                                       "{\\fldrslt {\\ul Seite}}}")),
              QStringLiteral("<a href=\"https://example.org/a?b=1&amp;c=2\">Seite</a>"));
    // Other schemes keep their text alone.
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt klick}}")),
              QStringLiteral("klick"));
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt x}}")),
              QStringLiteral("x"));
    // Quotation marks in an address cannot leave the attribute.
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"http://a.b/x\\\"onclick=1\"}{\\fldrslt y}}")),
              QStringLiteral("<a href=\"http://a.b/xonclick=1\">y</a>"));
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\field{\\*\\fldinst { INCLUDEPICTURE  \"bilder\\\\\\\\haus.jpg\" \\\\* MERGEFORMAT }}"
                                       "{\\fldrslt }}")),
              QStringLiteral("<img src=\"bilder/haus.jpg\" alt=\"\">"));
    EXPECT_EQ(RtfToHtml(QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"javascript:x\"}{\\fldrslt }}")), QString());
    // A page field shows its result.
    EXPECT_EQ(RtfToHtml(QStringLiteral("S. {\\field{\\*\\fldinst PAGEREF P1}{\\fldrslt 3}}")), QStringLiteral("S. 3"));
    // Data escaped for RTF comes back as the text it was.
    const QString data = QStringLiteral("a{b}\\c <Ä> ł");
    EXPECT_EQ(RtfToHtml(reports::RtfDataText(data)), QStringLiteral("a{b}\\c &lt;&Auml;&gt; &#322;"));
}

TEST(SiteText, DeeplyNestedInputEnds) {
    QString nested;
    for (int i = 0; i < 5000; ++i)
        nested += QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt ");
    nested += QStringLiteral("kern");
    const QString html = RtfToHtml(nested);
    EXPECT_TRUE(html.contains(QStringLiteral("kern")));
    QString groups(20000, u'{');
    EXPECT_EQ(RtfToHtml(groups + QStringLiteral("x")), QStringLiteral("x"));
}

TEST(SiteText, SortGroupsAndCollapsibleTexts) {
    EXPECT_EQ(SortGroupKey(QStringLiteral(" Berg !Anna !1850")), QStringLiteral("Berg"));
    EXPECT_EQ(SortGroupKey(QStringLiteral("Berg")), QStringLiteral("Berg"));
    EXPECT_EQ(SortGroupKey(QStringLiteral(" !Anna")), QStringLiteral("?"));
    EXPECT_EQ(SortGroupKey(QString()), QStringLiteral("?"));

    const QString head = QStringLiteral("\\par Quellen\\par ");
    EXPECT_EQ(WrapCollapsible(head, QStringLiteral("kurz"), true), head + QStringLiteral("kurz"));
    const QString longText(301, u'x');
    EXPECT_EQ(WrapCollapsible(head, longText, false), head + longText);
    EXPECT_EQ(WrapCollapsible(head, longText, true),
              QStringLiteral("#klapp0#Quellen#klapp1#<br><br>") + longText + QStringLiteral("#klapp2#"));
    EXPECT_TRUE(WrapCollapsible(QStringLiteral("B"), QStringLiteral("INCLUDEPICTURE x"), true).startsWith(QStringLiteral("#klapp0#B")));
}
