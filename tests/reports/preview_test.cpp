// The preview of a person's entry as plain text: RTF flattened without control words,
// braces, hidden index entries, bookmarks or fields; the generation digits that open an
// entry removed; the person number of a clicked line; and the run's options and work tables
// restored and removed on every path.

#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"

#include <QList>
#include <gtest/gtest.h>

TEST(PreviewPlainText, FlattensEntriesToWhatTheReaderSees) {
    struct Case {
        const char* name;
        QString rtf, expected;
    };
    const QList<Case> cases = {
        // Generation 03, Kekule number 5: the generation digits and the blanks after them go.
        {"generation digits", QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar 03  {\\b 5}\\tab {\\b Brunn} Karl"),
         QStringLiteral("5\tBrunn Karl")},
        {"bookmark before the number",
         QStringLiteral("{\\*\\bkmkstart K5}{\\*\\bkmkend K5}\r\n\\pard 03  {\\b 5}\\tab Karl"), QStringLiteral("5\tKarl")},
        {"no generation", QStringLiteral("\r\n\\pard \\tab {\\b Brunn} Karl"), QStringLiteral("Brunn Karl")},
        {"hidden index entry", QStringLiteral("Karl{\\v {\\xe {\\b 6} Brunn, Karl}} lebte"), QStringLiteral("Karl lebte")},
        {"index entry without hidden group", QStringLiteral("Karl{\\xe {\\i Hamburg}} lebte"), QStringLiteral("Karl lebte")},
        {"hyperlink shows its text",
         QStringLiteral("siehe {\\field{\\*\\fldinst { HYPERLINK \"http://x.de\" }}{\\fldrslt {\\ul Seite}}} hier"),
         QStringLiteral("siehe Seite hier")},
        {"page reference", QStringLiteral("siehe {\\b 6} (S.{\\field{\\*\\fldinst { PAGEREF K6 }}{\\fldrslt 1}})"),
         QStringLiteral("siehe 6 (S.1)")},
        {"footnote in parentheses",
         QStringLiteral("Karl{\\super \\chftn}{\\footnote \\pard\\plain {\\super \\chftn} KB Taufbuch}."),
         QStringLiteral("Karl (KB Taufbuch).")},
        {"lines and paragraphs", QStringLiteral("A\r\n\\line B\\par C"), QStringLiteral("A\nB\nC")},
        {"escaped characters", QStringLiteral("M\\'fcller \\u8364? {\\b Gro\\'df}"), QStringLiteral("Müller € Groß")},
        {"data braces and backslash stay text", QStringLiteral("\\{Frau\\} a\\\\b"), QStringLiteral("{Frau} a\\b")},
        {"escaped backslash pair", QStringLiteral("\\\\\\\\server\\\\share"), QStringLiteral("/server\\share")},
        {"empty", QString(), QString()},
    };
    for (const Case& k : cases) EXPECT_EQ(reports::PreviewPlainText(k.rtf), k.expected) << k.name;
}

TEST(PreviewPlainText, ClickedLineGivesTheNumberAfterPN) {
    const QString text =
        QStringLiteral("Kopf\nPate: PN=12 Lang Peter\nPN=\nPN=x7\nPN=345: Alt Rosa, PN=9\nPN = 77\nohne");
    struct Case {
        const char* name;
        int position, pn;
    };
    const QList<Case> cases = {
        {"line without PN=", 2, 0},
        {"start of a PN line", 5, 12},
        {"inside the number", 15, 12},
        {"end of the PN line", 27, 12},
        {"PN= without digits", 30, 0},
        {"PN= before a letter", 34, 0},
        {"the first PN= of a line, number before a colon", 40, 345},
        // The signature line of an entry writes "PN = ".
        {"PN with blanks", 64, 77},
        {"last line", int(text.size()), 0},
        {"beyond the text", 1000, 0},
        {"before the text", -5, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(reports::PreviewLinePersonNumber(text, k.position), k.pn) << k.name;
}

TEST(PreviewPlainText, OptionOverridesPutBackWhatStoodBefore) {
    familydb::OptionValues base;
    base.set(QStringLiteral("mBmk"), true);
    base.set(QStringLiteral("QuGrp"), 2);
    reports::ReportOptions options(base);
    // A running report has overridden mNamen already.
    options.override(QStringLiteral("mNamen"), true);
    {
        reports::ReportOptionOverrides scope(options);
        for (const char* id : {"mBmk", "mNamen", "mOrte"}) scope.set(QLatin1String(id), false);
        scope.set(QStringLiteral("QuGrp"), 0);
        scope.set(QStringLiteral("QuGrp"), 1);  // set twice: the first value before the scope comes back
        EXPECT_FALSE(options.checked(QStringLiteral("mBmk")));
        EXPECT_FALSE(options.checked(QStringLiteral("mNamen")));
        EXPECT_EQ(options.number(QStringLiteral("QuGrp")), 1);
    }
    EXPECT_TRUE(options.checked(QStringLiteral("mBmk")));
    EXPECT_FALSE(options.isOverridden(QStringLiteral("mBmk")));
    EXPECT_TRUE(options.checked(QStringLiteral("mNamen")));
    EXPECT_TRUE(options.isOverridden(QStringLiteral("mNamen")));
    EXPECT_FALSE(options.isOverridden(QStringLiteral("mOrte")));
    EXPECT_EQ(options.number(QStringLiteral("QuGrp")), 2);
    EXPECT_FALSE(options.isOverridden(QStringLiteral("QuGrp")));
}
