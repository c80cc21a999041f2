// Source text blocks (the sources block by event, excursus, background topics, file
// references) and the source notes of the web site.

#include "reports/sources/htmlsources.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourcetexts.h"
#include "sourcesfixture.h"

#include <gtest/gtest.h>

using namespace reports::sources;
using namespace sourcestest;

namespace {

// StA has a row in the lookup table but no text file, while KB has a text file but no row, so a
// test can tell which of the two a text came from. The notes and texts are built anew for each
// test, since topics and note numbers pile up over calls.
class SourceTextsTest : public SourcesTest {
protected:
    void SetUp() override {
        // Has to come first: it sets docDir, which sourceFile() puts in front of each name.
        SourcesTest::SetUp();
        sources({{{"StA", "Standesamt", ""}}});
        sourceFile(QStringLiteral("KB.txt"), txtEntries({"(12) Taufe der Anna\r\nPate: Hans", "(13) Trauung des Karl"}));
        // The topic title is the third line of the entry. V_Krieg gives it bare and V_Aaa with
        // "Exkurs: " in front; both must end up as a bare title in the topic list.
        sourceFile(QStringLiteral("V_Krieg.txt"),
                   txtEntries({"(1) V1\r\nzweite Zeile\r\nDer Krieg 1870\r\nText über den Krieg."}));
        sourceFile(QStringLiteral("V_Aaa.txt"), txtEntries({"(1) V1\r\nzweite Zeile\r\nExkurs: Alpha Thema\r\nText zu Alpha."}));
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        notes = std::make_unique<SourceNotes>(*database, options);
        texts = std::make_unique<SourceTexts>(*notes);
    }
    // Runs after a failed assertion in SetUp too; the pointers are then empty and reset() does
    // nothing. Otherwise texts goes before the notes it was built from, and both go before the
    // base class ends the report run.
    void TearDown() override {
        texts.reset();
        notes.reset();
        SourcesTest::TearDown();
    }
    std::unique_ptr<SourceNotes> notes;
    std::unique_ptr<SourceTexts> texts;
};

}  // namespace

// The marriage (oo13) stands before the birth (*12) in the input, so the expected order cannot
// come from the order of the keys. The sign is dropped in the heading: KB(*12) becomes "KB(12):".
TEST_F(SourceTextsTest, SourcesBlockListsBirthBeforeMarriageAndEachEntryOnce) {
    const QString block = texts->SourceListText(QStringLiteral("$ KB(oo13) KB(*12) KB(*12) StA"));
    const qsizetype birth = block.indexOf(QStringLiteral("KB(12): Taufe der Anna"));
    const qsizetype marriage = block.indexOf(QStringLiteral("KB(13): Trauung des Karl"));
    // A text not found gives -1, which would pass the comparison below as "before the marriage",
    // so both positions are checked first.
    ASSERT_GE(birth, 0) << block.toStdString();
    ASSERT_GE(marriage, 0) << block.toStdString();
    EXPECT_LT(birth, marriage);
    EXPECT_EQ(block.count(QStringLiteral("Taufe der Anna")), 1);
    EXPECT_FALSE(block.contains(QStringLiteral("Standesamt")));  // a key without event sign
}

// An entry counts as a repeat only if number and kind of bracket agree. Were (12) and [12] taken
// for the same entry, one of the two counts below would be 0.
TEST_F(SourceTextsTest, SourcesBlockTellsAnEntryInBracketsFromTheSameNumberInParentheses) {
    sourceFile(QStringLiteral("KB.txt"),
               txtEntries({"(12) Taufe der Anna\r\nPate: Hans", "[12] Randvermerk zur Taufe", "(13) Trauung des Karl"}));
    const QString block = texts->SourceListText(QStringLiteral("$ KB(*12) KB[*12] KB[*12]"));
    EXPECT_EQ(block.count(QStringLiteral("Taufe der Anna")), 1) << block.toStdString();
    EXPECT_EQ(block.count(QStringLiteral("Randvermerk zur Taufe")), 1) << block.toStdString();
}

// The topic list grows over several calls and keeps the order of first mention. V_Krieg(1) comes
// three times in two calls and V_Aaa(1) twice in one, between slashes and after the $, yet each is
// listed once.
TEST_F(SourceTextsTest, ExcursusGetsItsHeadingAndTopicsAreCollectedOnceInOrder) {
    const QString ex = texts->ExcursusText(QStringLiteral("$ V_Krieg(1) KB(12)"));
    EXPECT_TRUE(ex.startsWith(QStringLiteral("\r\n\\par \\pard {"))) << ex.toStdString();
    EXPECT_TRUE(ex.contains(reports::ReportStyles().heading4 + QStringLiteral("Exkurs: Der Krieg 1870"))) << ex.toStdString();
    EXPECT_TRUE(ex.contains(QStringLiteral("Text über den Krieg.")));

    texts->CollectBackgroundTopics(QStringLiteral("$ V_Krieg(1)"));
    EXPECT_TRUE(texts->BackgroundTopicList.isEmpty());  // "aus Dateien V_*.rtf" off
    options.set(opt::mVDOC, true);
    texts->CollectBackgroundTopics(QStringLiteral("$ V_Krieg(1) V_Krieg(1)"));
    texts->CollectBackgroundTopics(QStringLiteral("/V_Aaa(1)/ $ V_Aaa(1) V_Krieg(1)"));
    // An entry is the title, then $ with the entry number, then § with the file name without its
    // ending.
    EXPECT_EQ(texts->BackgroundTopicList,
              (QStringList{QStringLiteral("Der Krieg 1870 $1 §V_Krieg"), QStringLiteral("Alpha Thema $1 §V_Aaa")}));
    const QString appendix = texts->BackgroundTopicsAppendix().join(QStringLiteral("\n"));
    EXPECT_TRUE(appendix.contains(QStringLiteral("{\\fs24 Hintergrundthemen}")));
    // The appendix puts Alpha before Krieg, the reverse of the collected list. Searching with the
    // paragraph codes in front finds the headings and not a mention of the title in running text.
    const qsizetype a = appendix.indexOf(QStringLiteral("\\qc\\widctlpar Alpha Thema"));
    const qsizetype k = appendix.indexOf(QStringLiteral("\\qc\\widctlpar Der Krieg 1870"));
    ASSERT_GE(a, 0) << appendix.toStdString();
    EXPECT_LT(a, k);
    EXPECT_TRUE(appendix.contains(QStringLiteral("Text zu Alpha.")));
}

TEST_F(SourceTextsTest, FileReferencesAreContentLinksOrNotices) {
    const QString media = home_->path() + QStringLiteral("medien/");
    QDir().mkpath(media);
    // The byte DF is ß in Windows-1252 and is not valid UTF-8 here, so the expected "Gruß" also
    // shows that the file is decoded. The braces must come out escaped, or they would open an RTF
    // group.
    reportstest::writeBytes(media + QStringLiteral("Brief.txt"), "Lieber {Hans}\r\nGru\xDF");
    reportstest::writeBytes(media + QStringLiteral("Akte.pdf"), "%PDF");
    // These files are written without sourceFile(), so the search index has to be dropped by hand.
    InvalidateFileSearchIndex();
    EXPECT_EQ(texts->FileReferenceText(QStringLiteral("Fehlt.pdf"), QString(), media),
              QStringLiteral("Fehlt.pdf: {\\cf6 nicht vorhanden }"));
    EXPECT_EQ(texts->FileReferenceText(QStringLiteral("Brief.txt"), QStringLiteral("Brief"), media).toStdString(),
              "{Brief:\\line Lieber \\{Hans\\}\\line Gruß}");
    // While mBmk is off, a file that is not taken in as text is given as a path, its backslashes
    // doubled for RTF. With mBmk on, the same call gives a link field.
    const QString plain = texts->FileReferenceText(QStringLiteral("Akte.pdf"), QStringLiteral("Akte"), media);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Akte: \\\\"))) << plain.toStdString();
    options.set(opt::mBmk, true);
    const QString link = texts->FileReferenceText(QStringLiteral("Akte.pdf"), QStringLiteral("Akte"), media);
    EXPECT_TRUE(link.contains(QStringLiteral("HYPERLINK"))) << link.toStdString();
    EXPECT_TRUE(link.contains(QStringLiteral("Akte.pdf")));
    // A name with a folder part is refused, even when a file of its base name is there.
    EXPECT_EQ(texts->FileReferenceText(QStringLiteral("../medien/Akte.pdf"), QStringLiteral("Akte"), media),
              QStringLiteral("../medien/Akte.pdf: {\\cf6 nicht vorhanden }"));
}

// A repeated source gets its first number and link back without a second write: three calls, two
// entries. KB with 12 becomes number 1 with the anchor KB12, StA number 2.
TEST_F(SourceTextsTest, WebSiteNotesWriteEachTextOnceAndLinkTwice) {
    options.set(opt::QuGrp, 1);
    options.set(opt::mDOC, true);
    HtmlSourceNotes html(*notes);
    html.HtmlNotesActive = true;
    QList<QPair<int, QString>> written;
    // Stands in for the writer of the notes and keeps number and anchor, so that the writes can be
    // counted.
    html.writeSourceTextEntry = [&](int num, const QString& anchor, const QString&) { written.append({num, anchor}); };
    const QString first = html.HtmlSourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false);
    const QString again = html.HtmlSourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false);
    const QString other = html.HtmlSourceNote(QStringLiteral("StA"), QString(), QStringLiteral("/S._5"), false);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, QStringLiteral(" <a href=\"#KB12\">(Q1)</a>"));
    EXPECT_TRUE(other.contains(QStringLiteral("(Q2)")));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0], (QPair<int, QString>{1, QStringLiteral("KB12")}));
    // Each blank becomes its own underscore; two in a row are not merged.
    EXPECT_EQ(SanitizeHtmlNoteIdent(QStringLiteral("a  b")), QStringLiteral("a__b"));
    // Only keys with the asked event sign are linked, so StA drops out. KB(*12) meets the note
    // made above and keeps number 1.
    EXPECT_EQ(html.SourceListToHtml(QStringLiteral("$ KB(*12) StA"), QStringLiteral("*")),
              QStringLiteral("&nbsp;<a href=\"#KB12\">(Q1)</a>"));
}

// ---- the appendix "Verwendete Quellen"

namespace {

// Braces that are RTF groups (not escaped data braces) open and close in pairs.
bool bracesBalanced(const QString& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == u'\\') {
            // Steps over the character after a backslash, so \{ and \} do not count, while in \\{
            // the brace does. In {a\}} the depth goes 1, then 0.
            ++i;
            continue;
        }
        if (rtf[i] == u'{') ++depth;
        // Stops at a closing brace without an opening one; }{ would otherwise end at depth 0 and
        // pass.
        if (rtf[i] == u'}' && --depth < 0) return false;
    }
    return depth == 0;
}

}  // namespace

TEST_F(SourceTextsTest, UsedSourcesListGivesEachKeyItsTextFromTheSourceTable) {
    sources({{{"KB1", "Kirchenbuch Ulm.", ""}}, {{"WEB", "Netz", "http://example.org/seite\r\nText"}}});
    options.set(opt::mQList, true);
    options.set(settings::options::mMemoWWW, true);  // the web address of a source's memo becomes a link
    // XY and A{B have no row in the source table. A{B is named last but expected first, and its
    // brace must be escaped in the key and in the notice.
    report->AddSourceKeys(QStringLiteral("$KB1(12) WEB XY A{B"));
    struct Case {
        const char* what;
        int scope;          // QTGrp
        bool shortTitles;   // mKurzTit
        QStringList parts;  // in the list, in this order
    };
    // The full stop closing "Kirchenbuch Ulm." is dropped from the text but stays in the bold
    // short title.
    const QList<Case> cases = {
        {"key and text", 0, false,
         {"A\\{B\\tab A\\{B: {\\cf6  Quelle nicht definiert}", "KB1\\tab Kirchenbuch Ulm\r\n",
          "WEB\\tab ", "HYPERLINK  \"http://example.org/seite\"", "XY\\tab XY: {\\cf6  Quelle nicht definiert}"}},
        {"short titles", 1, true,
         {"KB1\\tab {\\b Kirchenbuch Ulm.}\r\n\\line Kirchenbuch Ulm\r\n", "WEB\\tab {\\b Netz}\r\n\\line ", "HYPERLINK  \"http://example.org/seite\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options.set(opt::QTGrp, c.scope);
        options.set(opt::mKurzTit, c.shortTitles);
        const QString list = report->UsedSourcesList(true, true);
        qsizetype at = 0;
        for (const QString& part : c.parts) {
            const qsizetype found = list.indexOf(part, at);
            EXPECT_GE(found, 0) << part.toStdString() << "\n--- in:\n" << list.toStdString();
            // Searching on from the end of the last hit enforces the order. A missing part leaves
            // the position alone, so the parts after it are still checked.
            if (found >= 0) at = found + part.size();
        }
        EXPECT_FALSE(list.contains(QStringLiteral("~~"))) << list.toStdString();
        EXPECT_TRUE(bracesBalanced(list)) << list.toStdString();
    }
}
