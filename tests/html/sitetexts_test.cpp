// Page names, the three escapers, safe folder and file names, the foldable texts and the
// sort keys, the settings file of the site window.

#include "common/foldercontainment.h"
#include "common/htmltext.h"
#include "html/collapsible.h"
#include "html/htmlsettings.h"
#include "html/htmlsite.h"
#include "html/sitetext.h"
#include "places/maplinks.h"
#include "settings/inifile.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;

// Most prefixes take a number of at least six digits, so 12 gives 000012 while 1234567 keeps its
// seven. The "unten" index pages use five digits, and their page 0 has no number at all. The two
// "q" rows show the page of the last entry at 16 a page: (17 - 1) / 16 = 1, but (16 - 1) / 16 = 0.
TEST(SitePageNames, NumberedPagesOfEveryFamily) {
    const struct {
        const char* prefix;
        int page;
        const char* name;
    } cases[] = {
        {"p", 0, "p000000.htm"},
        {"p", 12, "p000012.htm"},
        {"p", 1234567, "p1234567.htm"},
        {"fnindexunten", 0, "fnindexunten.htm"},
        {"fnindexunten", 7, "fnindexunten00007.htm"},
        {"gninx03unten", 12, "gninx03unten00012.htm"},
        {"kek", 3, "kek000003.htm"},
        {"q", (17 - 1) / 16, "q000001.htm"},
        {"q", (16 - 1) / 16, "q000000.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageFileName(QString::fromLatin1(c.prefix), c.page), QString::fromLatin1(c.name)) << c.prefix << c.page;
}

TEST(SitePageNames, PersonPageNumbers) {
    // 32 persons a page: the 33rd visible person (running number 32) is on page 1.
    EXPECT_EQ(PersonPageNumber(0, 501, false), 0);
    // Number 31 is the last one on page 0, since 31 / 32 = 0 and 32 / 32 = 1. The second argument
    // plays no part while the third is false.
    EXPECT_EQ(PersonPageNumber(31, 501, false), 0);
    EXPECT_EQ(PersonPageNumber(32, 501, false), 1);
    // With the third argument true the second one is the page number itself, and the running
    // number no longer counts.
    EXPECT_EQ(PersonPageNumber(32, 501, true), 501);
}

// Every page passes through AsciiEntities: letters beyond ASCII as decimal entities, a
// character beyond the first plane (two UTF-16 units) as one entity of its code point, a lone
// surrogate as the replacement character; the code points as Qt's own UCS-4 reading gives them.
TEST(SiteEscapers, AsciiEntitiesNameEveryCodePointOnce) {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QList<QString> texts = {
        QString(),
        QStringLiteral("<b>plain</b> &amp; text"),
        QStringLiteral("M\u00fcller \u00c4nne Stra\u00dfe"),
        QStringLiteral("\u0141ukasz ") + emoji + QStringLiteral(" Ende") + emoji,
        QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"),  // high surrogate alone
        QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b"),  // low surrogate alone
        QStringLiteral("\u00e4") + QChar(0xD83D),                    // high surrogate at the end
        QString(QChar(0xDE00)) + QChar(0xD83D) + QStringLiteral("\u00fc"),
    };
    for (const QString& text : texts) {
        QString expected;
        // The expected text is built from whole code points, not UTF-16 units. For "a", a lone
        // high surrogate and "b", toUcs4 yields U+FFFD in the middle, so the result is a&#65533;b.
        // Markup and "&amp;" are plain ASCII and pass unchanged: this step does not escape HTML.
        for (const uint c : text.toUcs4())
            expected += c < 0x80 ? QString(QChar(char16_t(c))) : QStringLiteral("&#%1;").arg(c);
        EXPECT_EQ(AsciiEntities(text), expected) << qPrintable(expected);
    }
    // A literal result beside the computed ones, so that an error shared by the loop and the
    // function would still show: U+0141 is 321 and U+1F600 is 128512.
    EXPECT_EQ(AsciiEntities(QStringLiteral("\u0141ukasz ") + emoji), QStringLiteral("&#321;ukasz &#128512;"));
}

TEST(SiteEscapers, TextAttributesAndLinks) {
    // Both kinds of quote become references as well, and letters beyond ASCII come out as decimal
    // entities in the same call. The ampersands of the new references are not escaped a second
    // time.
    EXPECT_EQ(EscapeText(QStringLiteral("<script>alert('x')</script> & \"Müller\"")),
              QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;M&#252;ller&quot;"));
    // The quotes must not survive, or the value would end early and the rest would be read as a
    // further attribute.
    EXPECT_EQ(EscapeAttribute(QStringLiteral("a\" onclick=\"x")), QStringLiteral("a&quot; onclick=&quot;x"));
    // The web and mail schemes and relative page or image paths are kept; the other schemes listed
    // give an empty string. Neither capitals, a leading blank nor a tab inside the scheme name
    // changes that. An accepted address is still escaped, so "&" becomes "&amp;" and a quote
    // "&quot;".
    const struct {
        const char* target;
        const char* href;  // "" = refused
    } links[] = {
        {"https://example.org/a?b=1&c=2", "https://example.org/a?b=1&amp;c=2"},
        {"http://example.org/", "http://example.org/"},
        {"mailto:ich@example.org", "mailto:ich@example.org"},
        {"p000001.htm#P5", "p000001.htm#P5"},
        {"images/oma.jpg", "images/oma.jpg"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {" java\tscript:alert(1)", ""},
        {"data:text/html,<b>x</b>", ""},
        {"vbscript:x", ""},
        {"file:///etc/passwd", ""},
        {"http://a.b/x\"onclick=\"y", "http://a.b/x&quot;onclick=&quot;y"},
        {"", ""},
    };
    for (const auto& l : links)
        EXPECT_EQ(EscapeUrl(QString::fromUtf8(l.target)), QString::fromUtf8(l.href)) << l.target;
}

TEST(SiteEscapers, MapServiceLinksAndWebWords) {
    // A map service's address is built with bare "&" between its values; in the page every
    // one is a character reference, and references already there stay as they are.
    places::MapLinkSettings settings;
    settings.service = 1;
    // The callback gives the same base address for whatever number it is called with, so the test
    // does not depend on a real service.
    settings.address = [](int) { return QStringLiteral("https://karte.example/"); };
    places::PlaceLinkData place;
    place.lon = QStringLiteral("8.5");
    place.lat = QStringLiteral("50.1");
    place.name = QStringLiteral("Bad Homburg");
    place.caption = QStringLiteral("[Karte]");
    const QString link = EscapeBareAmpersands(places::MapServiceLink(settings, place), AmpersandReferences::NamedAndNumeric);
    ASSERT_FALSE(link.isEmpty());
    // The pattern finds an ampersand that is not the start of "&amp;". One match means that a
    // separator between two values was left bare.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("&(?!amp;)")).match(link).hasMatch()) << qPrintable(link);
    EXPECT_TRUE(link.contains(QStringLiteral("&amp;latitude=50.1"))) << qPrintable(link);
    // Named, decimal and hexadecimal references stay as they are. "&;" has nothing between the two
    // signs, so it is no reference and its ampersand is escaped, giving "&amp;;".
    EXPECT_EQ(EscapeBareAmpersands(QStringLiteral("a&b &amp; &#39; &#x27; &nbsp; &;"), AmpersandReferences::NamedAndNumeric),
              QStringLiteral("a&amp;b &amp; &#39; &#x27; &nbsp; &amp;;"));
    // Only a word that is a web address as a whole is linked.
    const struct {
        const char* word;
        bool linked;
    } words[] = {
        {"https://a.example/b", true}, {"HTTP://A.EXAMPLE", true},     {"www.example.org/kb", true},
        {"S0001/page_02/bild.jpg", false}, {"Band 3/4. Teil", false}, {"NetAddress", false},
        {"siehe www.example.org", false},  {"", false},
    };
    for (const auto& w : words)
        EXPECT_EQ(IsLinkableWebAddress(QString::fromUtf8(w.word)), w.linked) << w.word;
}

TEST(SiteFolderNames, OnlyPlainFolderNamesMakeASite) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"Berg", true}, {"Berg Familie", true}, {"Müller", true}, {"", false},      {"   ", false},
        {"..", false},  {" .. ", false},        {".", false},     {"a/b", false},   {"a\\b", false},
        {"C:x", false}, {"../x", false},        {"x\ny", false},
    };
    // MakeSiteFolders has to agree with IsSafeFolderName in every case, so a refused name cannot
    // lead to folders that look usable. Blanks around ".." do not hide it, and a colon, either
    // slash or a line break also rules a name out.
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeFolderName(QString::fromUtf8(c.name)), c.safe) << c.name;
        EXPECT_EQ(MakeSiteFolders(QStringLiteral("/tmp/site"), QString::fromUtf8(c.name)).valid(), c.safe) << c.name;
    }
    const SiteFolders s = MakeSiteFolders(QStringLiteral("/web"), QStringLiteral("Berg Familie"));
    // The blank inside the name is dropped, so "Berg Familie" becomes BergFamilie. Every path ends
    // in a slash, so a file name can be appended directly; images, docs and avmedia lie below
    // html, not beside it.
    EXPECT_EQ(s.site, QStringLiteral("/web/BergFamilie/"));
    EXPECT_EQ(s.html, QStringLiteral("/web/BergFamilie/html/"));
    EXPECT_EQ(s.images, QStringLiteral("/web/BergFamilie/html/images/"));
    EXPECT_EQ(s.docs, QStringLiteral("/web/BergFamilie/html/docs/"));
    EXPECT_EQ(s.avmedia, QStringLiteral("/web/BergFamilie/html/avmedia/"));
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("/web/BergFamilie/html/x.htm"), s.site, FolderItself::DoesNotCount, FolderLinks::AsWritten));
    // The text begins with the site's path, but the two ".." steps lead to /web/x.htm. A plain
    // prefix comparison would wrongly accept it.
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/web/BergFamilie/html/../../x.htm"), s.site, FolderItself::DoesNotCount, FolderLinks::AsWritten));
    // DoesNotCount makes the folder itself fail the test; only something below it is inside.
    EXPECT_FALSE(IsInsideFolder(s.site, s.site, FolderItself::DoesNotCount, FolderLinks::AsWritten));
}

// Both slash and backslash separate the parts, whatever the platform, so a Windows path is cut
// down to its file name too. If the last part is "..", the result is empty, and callers must
// expect an empty name.
TEST(SiteFolderNames, FileNamesFromDataKeepTheirLastPart) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"oma.jpg", "oma.jpg"}, {"../../etc/x.png", "x.png"}, {"C:\\Bilder\\oma.jpg", "oma.jpg"},
        {"a/b/c.htm", "c.htm"}, {"..", ""},                  {"", ""},
        {"bilder\\opa.png", "opa.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SiteLinks, ArrowsAndBlanks) {
    // The sign picks the arrow and its alt text, the second argument becomes the "#r" anchor and
    // the third is the page: +1, 0, 3 leads to kek000003.htm#r0.
    EXPECT_EQ(PageArrowLine(+1, 0, 3, QStringLiteral("kek")),
              QStringLiteral("<div align=\"right\"><a href=\"kek000003.htm#r0\"><img src=\"images/arrowdn.gif\" "
                             "alt=\"folgende Seite\" border=\"0px\"></a></div>"));
    // Page 0 of this family has no number in its name, as PageFileName gives it. Its links also
    // carry a target frame, which the "kek" link above does not.
    EXPECT_EQ(PageArrowLine(-1, 1, 0, QStringLiteral("fnindexunten")),
              QStringLiteral("<div align=\"right\"><a href=\"fnindexunten.htm#r1\" target=\"inxunten\"><img "
                             "src=\"images/arrowup.gif\" alt=\"vorhergehende Seite\" border=\"0px\"></a></div>"));
    EXPECT_EQ(HtmlNbspText(QStringLiteral("von <Berg>")), QStringLiteral("von&nbsp;&lt;Berg&gt;"));
    // Without tables no builder links.
    const SiteLinkTables none;
    // What is left without a link differs by builder: nothing, the bare name, a pair of quotes, or
    // the escaped source text.
    EXPECT_EQ(PersonLink(none, 5), QString());
    EXPECT_EQ(MiniPersonLink(none, 5, QStringLiteral("Berg")), QStringLiteral("Berg"));
    EXPECT_EQ(PersonDataLink(none, 5), QStringLiteral("\"\""));
    EXPECT_EQ(SourceLink(none, QStringLiteral("KB <1>")), QStringLiteral("KB &lt;1&gt;"));
    // This builder needs no tables. It returns just the opening tag, so the caller has to add the
    // text and the closing tag. A quote in the source's name is escaped, or it would end the href
    // early.
    EXPECT_EQ(SourceTextAnchorLink(QStringLiteral("KB \"A\""), 2), QStringLiteral("<a href=\"t000002.htm#KB &quot;A&quot;\">"));
}

// The parts of a sort text are separated by "!". The group is the part before the first one, the
// given name the part after it, and the subgroup both together without the date. "Müller ! !1850
// !" has an empty given name, so the subgroup is "Müller" and the given name "?". With no "!" at
// all the subgroup is "?" too.
TEST(SiteSortKeys, GroupSubgroupAndGivenName) {
    const struct {
        const char* sort;
        const char* group;
        const char* subgroup;
        const char* given;
    } cases[] = {
        {"Müller !Hans !1850 !", "Müller", "Müller !Hans", "Hans"},
        {"Müller ! !1850 !", "Müller", "Müller", "?"},
        {"Müller", "Müller", "?", "?"},
        {"", "?", "?", "?"},
        {" !Hans !", "?", "!Hans", "Hans"},
        {"van Berg !Anna Maria !1901.02.03 !", "van Berg", "van Berg !Anna Maria", "Anna Maria"},
    };
    for (const auto& c : cases) {
        const QString sort = QString::fromUtf8(c.sort);
        EXPECT_EQ(SortGroupKey(sort), QString::fromUtf8(c.group)) << c.sort;
        EXPECT_EQ(SubgroupKey(sort), QString::fromUtf8(c.subgroup)) << c.sort;
        EXPECT_EQ(GivenNameKey(sort), QString::fromUtf8(c.given)) << c.sort;
    }
}

TEST(SiteFolding, MarkersBecomeFoldingBlocksOrVanish) {
    const QString marked = QStringLiteral("vor #klapp0#Notizen#klapp1#<br>Text#klapp2# nach");
    // The heading stands between #klapp0# and #klapp1#, the body between #klapp1# and #klapp2#.
    // When folding is on, kFoldSwitch takes the place of the middle marker and of the line break
    // after it. When it is off, the markers vanish and that line break stays.
    EXPECT_EQ(ExpandCollapsibleMarkers(marked, true),
              QStringLiteral("vor <div class=\"klapp nojav\">Notizen") + kFoldSwitch +
                  QStringLiteral("Text</div></div> nach"));
    EXPECT_EQ(ExpandCollapsibleMarkers(marked, false), QStringLiteral("vor Notizen<br>Text nach"));
    // The markers are the program's: a user's text that is escaped before it is wrapped keeps
    // look-alikes as text, and the wrapped text's own HTML stays escaped.
    const QString user = EscapeText(QStringLiteral("<b>#klapp0</b>"));
    EXPECT_EQ(ExpandCollapsibleMarkers(user, true), user);
}

TEST(SiteFolding, LongBodiesFoldShortOnesStay) {
    const QString head = QStringLiteral("Notizen<br>\r\n");
    // Up to 300 characters a body stays open; from 301 on it folds, in every wrapper.
    const struct {
        int length;
        bool folds;
    } cases[] = {{299, false}, {300, false}, {301, true}};
    // The lengths lie on both sides of the limit. Only the body counts: at 300 characters the head
    // would already push the sum past it, yet the block stays open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const QString body(c.length, u'x');
        const QString block = WrapCollapsibleBlock(head, body, true);
        const QString indented = WrapCollapsibleIndented(head, body, true);
        if (!c.folds) {
            EXPECT_EQ(block, head + body);
            EXPECT_EQ(indented, head + body);
        } else {
            // In a folded block the head loses its trailing "<br>\r\n", since kFoldSwitch follows
            // directly. In the open form above, head and body are joined unchanged.
            EXPECT_EQ(block, QStringLiteral("<div class=\"klapp nojav\">Notizen") + kFoldSwitch + body +
                                 QStringLiteral("</div></div>"));
            EXPECT_EQ(indented, QStringLiteral("<div class=\"einblk klapp nojav\">Notizen") + kFoldSwitch + body +
                                    QStringLiteral("</div></div>"));
        }
        // WrapCollapsible leaves the markers in its result for a later expansion, so the test
        // looks for kKlapp0. The other two wrappers already return finished HTML.
        EXPECT_EQ(WrapCollapsible(QStringLiteral("h"), body, true).contains(kKlapp0), c.folds);
        // With the last argument false nothing folds, not even the body of 301 characters.
        EXPECT_EQ(WrapCollapsibleBlock(head, body, false), head + body);
        EXPECT_EQ(WrapCollapsibleIndented(head, body, false), head + body);
        EXPECT_FALSE(WrapCollapsible(QStringLiteral("h"), body, false).contains(kKlapp0));
    }
    // The RTF side: a picture folds even when short; at most 300 characters do not.
    EXPECT_TRUE(WrapCollapsible(QStringLiteral("{\\i Bild}"), QStringLiteral("INCLUDEPICTURE x"), true).startsWith(kKlapp0));
    EXPECT_FALSE(WrapCollapsible(QStringLiteral("h"), QString(300, u'y'), true).contains(kKlapp0));
    EXPECT_TRUE(WrapCollapsible(QStringLiteral("h"), QString(301, u'y'), true).contains(kKlapp0));
    EXPECT_FALSE(WrapCollapsible(QStringLiteral("h"), QString(301, u'y'), false).contains(kKlapp0));
}

namespace {

// Settings in which every key differs from its default.
HtmlSettings changedSettings(const HtmlSettings& defaults) {
    // A field left at its default here would hide a key that is never saved, because loading falls
    // back to the same default. A new setting therefore needs a changed value in this function.
    HtmlSettings h = defaults;
    // Each text contains its own key, so two swapped keys show up in the comparison. The umlauts
    // check that the file's encoding survives writing and reading.
    for (const SettingsKey& k : HtmlTextKeys())
        h.texts[QString::fromLatin1(k.control)] = QStringLiteral("Wert für ") + QString::fromLatin1(k.key) + QStringLiteral(" ä");
    for (const BoolKey& k : HtmlBoolKeys())
        h.checks[QString::fromLatin1(k.control)] = !k.def;
    // The offset starts at 2 and grows with each key, so no number equals its own default and
    // neighbouring keys are shifted by different amounts.
    int n = 2;
    for (const IntKey& k : HtmlIntKeys())
        h.numbers[QString::fromLatin1(k.control)] = k.def + n++;
    h.topFrameHeight = 110;
    h.indexFrameHeight = 64;
    h.indexFrameWidth = 390;
    h.lastOptionFile = QStringLiteral("/daten/Meine_HTM.opt");
    // The two lists differ in length and content, so a mix-up between them, or a wrong count, is
    // noticed.
    h.mapTables1 = {QStringLiteral("/daten/a.db"), QStringLiteral("/daten/b.db")};
    h.mapTables2 = {QStringLiteral("/daten/c.db")};
    h.gmAlle1 = h.gmTableIncl1 = h.gmOrteBeschr = h.gmAlle2 = h.gmTableIncl2 = h.gmDarst1 = true;
    return h;
}

}  // namespace

TEST(SiteSettingsFile, EveryKeySurvivesARoundTrip) {
    QTemporaryDir dir;
    const HtmlSettings defaults = DefaultHtmlSettings(QStringLiteral("/prog/"), QStringLiteral("/daten/"));
    const HtmlSettings changed = changedSettings(defaults);
    const QString file = dir.filePath(QStringLiteral("VLNHTML.ini"));
    ASSERT_TRUE(SaveHtmlSettings(file, changed));
    // The defaults serve as fallback here, so a key that was not written comes back with its
    // default and differs from changed. The separate comparisons of the three maps show which
    // group is affected before the whole object is compared.
    const HtmlSettings back = LoadHtmlSettings(file, defaults);
    EXPECT_EQ(back.texts, changed.texts);
    EXPECT_EQ(back.checks, changed.checks);
    EXPECT_EQ(back.numbers, changed.numbers);
    EXPECT_EQ(back, changed);
    // A second save keeps the file's other sections.
    settings::IniFile ini(file);
    ini.load();
    // A section that SaveHtmlSettings knows nothing about is put into the file. It must still be
    // there after the next save, so saving may not rebuild the file from the settings alone.
    ini.writeString(QStringLiteral("Fremd"), QStringLiteral("Schluessel"), QStringLiteral("bleibt"));
    ini.save();
    ASSERT_TRUE(SaveHtmlSettings(file, defaults));
    settings::IniFile again(file);
    again.load();
    EXPECT_EQ(again.readString(QStringLiteral("Fremd"), QStringLiteral("Schluessel"), QString()), QStringLiteral("bleibt"));
    // This time the changed settings are the fallback. The default check marks can therefore only
    // have come from the file.
    EXPECT_EQ(LoadHtmlSettings(file, changed).checks, defaults.checks);
}

TEST(SiteSettingsFile, MissingKeysGiveDefaultsAndListsTheirCount) {
    QTemporaryDir dir;
    const HtmlSettings defaults = DefaultHtmlSettings(QStringLiteral("/prog/"), QStringLiteral("/daten/"));
    // A file that does not exist is no error: the result is exactly the fallback passed in.
    EXPECT_EQ(LoadHtmlSettings(dir.filePath(QStringLiteral("fehlt.ini")), defaults), defaults);
    EXPECT_EQ(defaults.indexFrameWidth, 280);
    EXPECT_TRUE(defaults.checked(QStringLiteral("mFrames")));
    EXPECT_EQ(defaults.number(QStringLiteral("BildhCtr")), 100);
    EXPECT_EQ(defaults.text(QStringLiteral("ObTitEdit")), QStringLiteral("hier eintragen"));
    const QString file = dir.filePath(QStringLiteral("teil.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only a few keys are present. The count says two tables but just Karte10, the first entry of
    // list 1, is given. The list keeps the length of the count and its second entry is an empty
    // string.
    f.write("[GooMap]\r\nAnzahl1=2\r\nKarte10=/x/eins.db\r\nGMalle2=1\r\n[HTML]\r\nFRAMES=0\r\n");
    // The file has to be closed here, since f lives on to the end of the test and its bytes might
    // otherwise still be in the buffer when the settings are loaded.
    f.close();
    const HtmlSettings h = LoadHtmlSettings(file, defaults);
    EXPECT_EQ(h.mapTables1, (QStringList{QStringLiteral("/x/eins.db"), QString()}));
    EXPECT_TRUE(h.gmAlle2);  // written "GMalle2", read as "GMAlle2"
    // The default for this mark is true, as checked above, so false proves that FRAMES=0 was read.
    EXPECT_FALSE(h.checked(QStringLiteral("mFrames")));
}

TEST(SiteSettingsFile, OptionFileNamesAndWriteFailures) {
    const struct {
        const char* chosen;
        const char* saved;
    } names[] = {
        {"/d/Meine.opt", "/d/Meine_HTM.opt"},
        {"/d/Meine_HTM.opt", "/d/Meine_HTM.opt"},
        {"/d/Meine", "/d/Meine_HTM"},
    };
    // "_HTM" goes in front of the extension, or at the end when there is none. A name that already
    // has it stays the same, so saving again under the saved name does not add it twice.
    for (const auto& n : names)
        EXPECT_EQ(HtmOptionFileName(QString::fromLatin1(n.chosen)), QString::fromLatin1(n.saved)) << n.chosen;
    EXPECT_TRUE(IsHtmOptionFileName(QStringLiteral("a_HTM.opt")));
    EXPECT_FALSE(IsHtmOptionFileName(QStringLiteral("a.opt")));
    // The guard has to be in place before the failing save, so that the error message is recorded
    // instead of being shown.
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    // On Linux no folder can be created below /proc, so writing fails whatever rights the test
    // runs with. The function must return false and report the failure once.
    EXPECT_FALSE(SaveHtmlSettings(QStringLiteral("/proc/kein/Ort/VLNHTML.ini"),
                                  DefaultHtmlSettings(QStringLiteral("/p/"), QStringLiteral("/d/"))));
    // ASSERT ends the test here if there is no message, because first() must not be called on an
    // empty list.
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().first().contains(QStringLiteral("kann nicht geschrieben werden!")));
}
