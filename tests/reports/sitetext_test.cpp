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

// The report side reaches the site's one converter (RtfPage) through RtfToHtml: the same
// markup a page gets, with no site folder to copy into.
TEST(SiteText, RtfToHtmlTurnsMarkupIntoHtml) {
    const struct {
        const char* rtf;
        const char* html;
    } cases[] = {
        {"M\\'fcller {\\b Hans} {\\i jr.}", "M&uuml;ller <b> Hans</b> <i class=\"spec\">jr.</i>"},
        {"a\\par b\\line c\\tab d", "a<br>b<br>\r\nc&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;d"},
        {"\\ldblquote x\\rdblquote  \\lquote y\\rquote", "&quot;x&quot; &#39;y&#39;"},
        {"\\u322?\\'f3d\\u378?", "&#322;&#243;d&#378;"},
        {"\\u-10179?\\u-8704?", "&#128512;"},  // one character written as two halves
        {"a\\{b\\}\\\\c", "a{b}/c"},         // an escaped backslash becomes "/"
        {"<script>&\"", "&lt;script&gt;&amp;&quot;"},
        {"{\\*\\bkmkstart P12}{\\fonttbl{\\f5 Arial;}}Text", "Text"},
        {"{\\v verborgen}sichtbar", "sichtbar"},
        {"{\\ul unter}", "<u> unter</u>"},
        {"{\\b offen", "<b> offen</b>"},  // an unbalanced group is closed
        {"}}}{{{x", "x"},
        {"ende\\", "ende"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfToHtml(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.html))
            << c.rtf << " -> " << qPrintable(RtfToHtml(QString::fromUtf8(c.rtf)));
}

TEST(SiteText, LinksAndPicturesOnlyForSafeTargets) {
    const auto html = [](const char* rtf) { return RtfToHtml(QString::fromUtf8(rtf)); };
    EXPECT_EQ(html("{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1&c=2\"}{\\fldrslt {\\ul Seite}}}"),
              QStringLiteral("<a href=\"https://example.org/a?b=1&amp;c=2\" target=\"_INFens\"><u> Seite</u></a>"));
    // Other schemes keep their text alone.
    EXPECT_EQ(html("{\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt klick}}"), QStringLiteral("klick"));
    EXPECT_EQ(html("{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt x}}"), QStringLiteral("x"));
    // Quotation marks in an address cannot leave the attribute.
    const QString quoted = html("{\\field{\\*\\fldinst HYPERLINK \"http://a.b/x\\\"onclick=1\"}{\\fldrslt y}}");
    EXPECT_FALSE(quoted.contains(QStringLiteral("\"onclick"))) << qPrintable(quoted);
    EXPECT_TRUE(quoted.startsWith(QStringLiteral("<a href=\"http://a.b/x&quot;onclick=1\""))) << qPrintable(quoted);
    // A picture is linked in the images folder; with no site nothing is copied.
    EXPECT_EQ(html("{\\field{\\*\\fldinst { INCLUDEPICTURE  \"bilder\\\\\\\\haus.jpg\" \\\\* MERGEFORMAT }}{\\fldrslt }}"),
              QStringLiteral("<a href=\"images/haus.jpg\"><img src=\"images/haus.jpg\" height=\"100\" alt=\"Bild: haus.jpg\"></a>"));
    EXPECT_EQ(html("{\\field{\\*\\fldinst INCLUDEPICTURE \"javascript:x\"}{\\fldrslt }}"), QString());
    EXPECT_EQ(html("{\\field{\\*\\fldinst INCLUDEPICTURE \"../../etc/x.png\"}{\\fldrslt }}"), QString());
    // A page field shows its result.
    EXPECT_EQ(html("S. {\\field{\\*\\fldinst PAGEREF P1}{\\fldrslt 3}}"), QStringLiteral("S. 3"));
    // Data escaped for RTF comes back as inert text (its backslash as "/").
    const QString data = QStringLiteral("a{b}\\c <Ä> ł <script>");
    EXPECT_EQ(RtfToHtml(reports::RtfDataText(data)), QStringLiteral("a{b}/c &lt;&#196;&gt; &#322; &lt;script&gt;"));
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
              QStringLiteral("#klapp0#Quellen#klapp1#\r\n\\line ") + longText + QStringLiteral("#klapp2#"));
    EXPECT_TRUE(WrapCollapsible(QStringLiteral("B"), QStringLiteral("INCLUDEPICTURE x"), true).startsWith(QStringLiteral("#klapp0#B")));
    // The limit: a body of at most 300 characters stays as it is.
    const struct {
        int length;
        bool folds;
    } limits[] = {{299, false}, {300, false}, {301, true}};
    for (const auto& c : limits) {
        const QString body(c.length, u'y');
        const QString wrapped = WrapCollapsible(QStringLiteral("{\\i Notizen}"), body, true);
        EXPECT_EQ(wrapped, c.folds ? QStringLiteral("#klapp0#{\\i Notizen}#klapp1#") + body + QStringLiteral("#klapp2#")
                                   : QStringLiteral("{\\i Notizen}") + body)
            << c.length;
    }
}
