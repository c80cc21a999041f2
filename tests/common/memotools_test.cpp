// The memo popup's text work, the sources field's continuation passage, dragging a source
// reference, find and replace, and the rules of look-ups on input.

#include "common/memotools.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace memotools;

namespace {

// The tables hold umlauts, "§" and "°" as plain char literals, so they are decoded from UTF-8
// here. Positions in the tests count QString characters, not bytes: "§" is one step, not two.
QString u8(const char* s) { return QString::fromUtf8(s); }

// With the default length of 0 the result is a bare caret at selStart, which the formatting
// commands treat as no selection.
MemoText memo(const char* text, int selStart, int selLength = 0) { return MemoText{u8(text), selStart, selLength}; }

}  // namespace

// WrapSelection puts the opening and closing text around the selected characters and reports
// whether it did. In the last row nothing is selected, so it returns false and the expected text
// equals the input.
TEST(MemoFormatting, SelectionWrappedOrRefusedWithoutSelection) {
    struct Case {
        const char* text;
        int start, length;
        const char* open;
        const char* close;
        bool done;
        const char* expected;
    } cases[] = {
        {"ab cd", 3, 2, "{\\b ", "}", true, "ab {\\b cd}"},
        {"ab cd", 0, 2, "{\\ul ", "}", true, "{\\ul ab} cd"},
        {"geheim", 0, 6, "/*", "*/", true, "/*geheim*/"},
        {"ab cd", 2, 0, "{\\i ", "}", false, "ab cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        MemoText m = memo(c.text, c.start, c.length);
        EXPECT_EQ(WrapSelection(m, u8(c.open), u8(c.close)), c.done);
        EXPECT_EQ(m.text, u8(c.expected));
        // A refused call leaves no new selection to compare. After a successful one the selection
        // must still begin at the old start, so the expected text is cut there, with the length
        // the call left behind.
        if (c.done) {
            EXPECT_EQ(m.selected(), u8(c.expected).mid(c.start, m.selLength));
        }
    }
}

// Covers the half-line insertion at a bare caret, the caption marks around a selection, and the
// removal of marks, which keeps the text between them.
TEST(MemoFormatting, HalfLineCaptionAndRemoval) {
    MemoText half = memo("ab", 1);
    InsertHalfLine(half);
    EXPECT_EQ(half.text, "a{\\fs09 \\line }b");
    // The inserted group is 14 characters long and went in at position 1, so the caret stands at
    // 15, between the group and "b".
    EXPECT_EQ(half.selStart, 15);

    // Start and length select "Bild", "/Bild/" and "°Grad°" in turn. Plain text gets the marks
    // directly. Text that begins and ends with a slash or a degree sign gets a blank on both
    // sides, so that its own signs do not run together with the marks.
    struct CaptionCase {
        const char* text;
        int start, length;
        const char* expected;
    } captions[] = {
        {"x Bild y", 2, 4, "x /°Bild°/ y"},
        {"x /Bild/ y", 2, 6, "x /° /Bild/ °/ y"},  // a caption mark must not touch a slash
        {"°Grad°", 0, 6, "/° °Grad° °/"},
    };
    for (const CaptionCase& c : captions) {
        MemoText m = memo(c.text, c.start, c.length);
        EXPECT_TRUE(CaptionSelection(m));
        EXPECT_EQ(m.text, u8(c.expected));
    }
    // Both commands need a selection. With a bare caret they return false.
    MemoText none = memo("x", 0);
    EXPECT_FALSE(CaptionSelection(none));
    EXPECT_FALSE(RemoveMarksFromSelection(none));

    MemoText marked = memo("vor /*geheim*/ /°Bild°/ {x} nach", 4, 23);
    ASSERT_TRUE(RemoveMarksFromSelection(marked));
    EXPECT_EQ(marked.text, "vor geheim Bild x nach");
}

// The slashes stand at 3 and 13. A caret counts as inside from just behind the opening slash (4)
// up to just before the closing one (13). At 3 it is still in front of the token, at 14 already
// past it.
TEST(SourceTokens, CaretInsideOrOutside) {
    const QString text = QStringLiteral("ab /KB Taufen/ cd");
    struct Case {
        int caret;
        bool found;
    } cases[] = {{1, false}, {3, false}, {4, true}, {5, true}, {13, true}, {14, false}, {16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        const TokenSpan s = SourceTokenAround(text, c.caret);
        EXPECT_EQ(s.found, c.found);
        if (c.found) {
            EXPECT_EQ(s.open, 3);
            EXPECT_EQ(s.close, 13);
        }
    }
}

// InsertIntoSourceToken either builds a new token with a blank on each side or extends the one
// around the caret. Inside a token the word at the caret stays whole: with the caret before "KB",
// the insertion follows "KB" and does not split it.
TEST(SourceTokens, InsertionJoinsTheToken) {
    struct Case {
        const char* text;
        int caret;
        TokenInsert kind;
        const char* word;
        const char* expected;
        // Counted in the new text, and different for each kind. A new "/quq/" has the caret before
        // its first "q" (4), but added to "KB" it is behind that "q" (8). "Akte()" added at the
        // end of a token leaves the caret between the brackets (12), while with "Taufen" following
        // it is behind them (13).
        int expectedCaret;
    } cases[] = {
        // Outside a token: a token of its own.
        {"ab", 2, TokenInsert::SourceFile, "Akte", "ab /Akte()/ ", 11},
        {"ab", 2, TokenInsert::SourceKey, "quq", "ab /quq/ ", 4},
        {"ab", 2, TokenInsert::WebAddress, "www.x.de", "ab /www.x.de/ ", 14},
        // Inside: after the word at the caret.
        {"ab /KB/ cd", 4, TokenInsert::SourceFile, "Akte", "ab /KB Akte()/ cd", 12},
        {"ab /KB Taufen/", 4, TokenInsert::SourceFile, "Akte", "ab /KB Akte()  Taufen/", 13},
        {"ab /KB/ cd", 5, TokenInsert::SourceKey, "quq", "ab /KB quq/ cd", 8},
        {"ab /KB/ cd", 4, TokenInsert::WebAddress, "www.x.de", "ab /KB www.x.de/ cd", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        MemoText m = memo(c.text, c.caret);
        InsertIntoSourceToken(m, u8(c.word), c.kind);
        EXPECT_EQ(m.text, u8(c.expected));
        EXPECT_EQ(m.selStart, c.expectedCaret);
    }
}

// A link replaces the selection, here the "x", and is followed by its caption. Inside a source
// token InsertLink refuses and leaves the text alone.
TEST(SourceTokens, LinksStayOutsideTokens) {
    MemoText outside = memo("Bild: x", 6, 1);
    // The comment ends in a slash, so a blank must separate it from the closing caption mark, as
    // in CaptionSelection.
    ASSERT_TRUE(InsertLink(outside, QStringLiteral("foto.jpg"), CaptionFromComment(QStringLiteral("Hof/"))));
    EXPECT_EQ(outside.text, u8("Bild: ~~foto.jpg /°Hof/ °/ "));
    MemoText inside = memo("a /KB/ b", 4);
    EXPECT_FALSE(InsertLink(inside, QStringLiteral("foto.jpg")));
    EXPECT_EQ(inside.text, "a /KB/ b");
    // An empty comment gives an empty caption, not a pair of marks with nothing between them.
    EXPECT_EQ(CaptionFromComment(QString()), QString());
}

// An empty result means the name can be used; otherwise the message begins with the label passed
// in. Only the part before the extension is searched for a letter: "1234.rtf" is refused despite
// "rtf", and the single letter in "12a.txt" is enough.
TEST(SourceTokens, FileNamesThatCannotBeReferenced) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Akte1.rtf", ""},
        {"Akte 1.rtf", "Der Name einer Quellen-Datei darf keine Leerzeichen enthalten!"},
        {"1234.rtf", "Der Name einer Quellen-Datei muss mindestens 1 Buchstaben enthalten!"},
        {"12a.txt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckReferenceFileName(u8(c.name), QStringLiteral("Quellen-Datei")), u8(c.expected)) << c.name;
    // The stem ends at the first dot, not the last, so "Akte.1.rtf" gives "Akte" and not "Akte.1".
    EXPECT_EQ(FileStem(QStringLiteral("Akte.1.rtf")), "Akte");
}

// ---------------------------------------------------------------- the continuation passage

TEST(SourcesSplit, FieldLengthAndOneMore) {
    // Field size 100: 80 characters stay in the field.
    const QString base = QStringLiteral("$ ") + QString(77, u'x');  // 79 characters
    // The base has 79 characters, so one more "y" just fits, while " y" makes 81 and moves "y" to
    // the memo without its blank. In the "Kirchenbuch" row a cut at 80 would leave " Ki" behind,
    // so the whole word moves and 77 characters stay.
    struct Case {
        QString text;
        bool overflow;
        QString sources;
        QString memo;
    } cases[] = {
        {base + QStringLiteral("y"), false, base + QStringLiteral("y"), QStringLiteral("Notiz")},
        {base + QStringLiteral(" y"), true, base, u8("§/y/§\r\nNotiz")},
        // The cut inside a numeric reference moves before its key.
        {QStringLiteral("$ ") + QString(73, u'x') + QStringLiteral(" KB(123456)"), true,
         QStringLiteral("$ ") + QString(73, u'x'), u8("§/KB(123456)/§\r\nNotiz")},
        // The cut inside a word moves before the word: the text is read back with a blank.
        {QStringLiteral("$ ") + QString(75, u'x') + QStringLiteral(" Kirchenbuch"), true,
         QStringLiteral("$ ") + QString(75, u'x'), u8("§/Kirchenbuch/§\r\nNotiz")},
        // A passage beginning with "*" must not open a confidential passage.
        {base + QStringLiteral("y *1890"), true, base + QStringLiteral("y"), u8("§/ *1890/§\r\nNotiz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The memo already holds an old passage "§/alt/§". It must be replaced when the text
        // overflows and removed with its line break when the text fits; it is never kept beside
        // the new one.
        const SourcesSplit s = SplitSourcesText(c.text, u8("§/alt/§\r\nNotiz"), 100);
        EXPECT_EQ(s.overflow, c.overflow);
        EXPECT_EQ(s.sources, c.sources);
        EXPECT_EQ(s.memo, c.memo);
        // Moving the cut to a better place may only shorten the field's part, never push it over
        // the limit.
        EXPECT_LE(s.sources.size(), 80);
    }
}

// Splitting and joining must be inverse to each other, or text would change each time it is stored
// and read.
TEST(SourcesSplit, ReadsBackWhatWasStored) {
    // Every length from below to far above the field, words of different lengths.
    QString text = QStringLiteral("$ KB(12) Taufbuch");
    int i = 0;
    while (text.size() < 300) {
        // Each round adds one entry: a reference such as " Akte(111)" for i = 3, or a word with up
        // to six extra "w". Once the text is past 80 characters its beginning no longer changes,
        // and further entries lengthen the part for the memo.
        text += (i % 3 == 0) ? QStringLiteral(" Akte(") + QString::number(i * 37) + QLatin1Char(')')
                             : QStringLiteral(" Wort") + QString(i % 7, u'w');
        ++i;
        const SourcesSplit s = SplitSourcesText(text, QStringLiteral("Notiz\r\nzwei"), 100);
        ASSERT_LE(s.sources.size(), 80) << text.toStdString();
        EXPECT_EQ(JoinSourcesText(s.sources, s.memo), text) << text.toStdString();
        // The memo's own text, line break included, stays unchanged behind the passage.
        EXPECT_TRUE(s.memo.endsWith(QStringLiteral("Notiz\r\nzwei")));
    }
}

// The reference starts at the dollar sign, so "Akte " is dropped. The memo's passage is joined on
// with its line break turned into a blank, and "Rest" behind the passage stays out. Without a
// dollar sign the result is empty.
TEST(SourcesSplit, SourceFileReferenceFromTheDollar) {
    EXPECT_EQ(SourceFileReference(QStringLiteral("Akte $ KB(1)"), u8("§/TB(2)\r\nx/§\r\nRest")), "$ KB(1) TB(2) x");
    EXPECT_EQ(SourceFileReference(QStringLiteral("Akte"), QStringLiteral("Rest")), QString());
}

// The "&" separates the sources from the pictures. Files and keys go in before it, pictures behind
// it; the first picture brings the "&" along, a later one is added after a blank.
TEST(SourcesField, InsertCommands) {
    struct Case {
        const char* sources;
        const char* withFile;
        const char* withPicture;
        const char* withKey;
        int keyCaret;
    } cases[] = {
        {"$ KB(1)", "$ KB(1) Akte()", "$ KB(1) & Akte", "$ KB(1) q ", 9},
        {"$ KB(1) & Bild", "$ KB(1) Akte() & Bild", "$ KB(1) & Bild Akte", "$ KB(1)  q & Bild", 10},
    };
    for (const Case& c : cases) {
        const QString s = QString::fromUtf8(c.sources);
        EXPECT_EQ(SourcesWithFile(s, QStringLiteral("Akte")), u8(c.withFile));
        EXPECT_EQ(SourcesWithPicture(s, QStringLiteral("Akte")), u8(c.withPicture));
        int caret = -1;
        EXPECT_EQ(SourcesWithKeyPlaceholder(s, &caret), u8(c.withKey));
        // The caret stands right behind the placeholder "q", which the next check confirms by
        // reading the character before it.
        EXPECT_EQ(caret, c.keyCaret);
        EXPECT_EQ(u8(c.withKey).at(caret - 1), u'q');
    }
    // The dollar sign is appended only if the text has none yet, so a repeated command changes
    // nothing.
    EXPECT_EQ(SourcesWithDollar(QStringLiteral("Akte")), "Akte $");
    EXPECT_EQ(SourcesWithDollar(QStringLiteral("$ KB")), "$ KB");
}

// A caret in the memo's passage is mapped to the same character in the joined text. The "7" is at
// 11 in the memo; without the two-character opening mark and behind "$ KB(1) " it is at 17.
TEST(SourcesSplit, PassageAtTheCaret) {
    const QString sources = QStringLiteral("$ KB(1)");
    const QString m = u8("§/Taufbuch(7)/§\r\nText");
    const PassageAtCaret in = ContinuationPassageAt(sources, m, 11);  // before "7"
    ASSERT_TRUE(in.found);
    EXPECT_EQ(in.joined, "$ KB(1) Taufbuch(7)");
    EXPECT_EQ(in.joined.at(in.caret), u'7');
    struct Case {
        // Carets 0 and 1 are before and within the opening mark, and 17 is at the start of "Text".
        // A closing mark that comes before the opening one does not complete a passage either.
        const char* memo;
        int caret;
    } outside[] = {
        {"§/Taufbuch(7)/§\r\nText", 0},
        {"§/Taufbuch(7)/§\r\nText", 1},
        {"§/Taufbuch(7)/§\r\nText", 17},
        {"§/ohne Ende", 5},  // an opening mark without its closing one
        {"/§ zuerst §/ dann", 14},
        {"kein Abschnitt", 3},
    };
    for (const Case& c : outside)
        EXPECT_FALSE(ContinuationPassageAt(sources, u8(c.memo), c.caret).found) << c.memo << " " << c.caret;
}

// The picture part begins behind the "&" at position 9, and its entries are separated by blanks.
// Caret 18 is on the blank after "Hof.jpg" and still belongs to that name.
TEST(SourcesField, PictureReferenceAtTheCaret) {
    const QString sources = QStringLiteral("$ KB(12) & Hof.jpg www.example.org/a");
    struct Case {
        int caret;
        bool found;
        const char* entry;
    } cases[] = {
        {5, false, ""},                   // before the picture part
        {12, true, "Hof.jpg"},            // inside the picture's name
        {18, true, "Hof.jpg"},            // right after it
        {22, true, "www.example.org/a"},  // a web address keeps its slash
    };
    for (const Case& c : cases) {
        const PictureReference r = PictureReferenceAt(sources, c.caret);
        EXPECT_EQ(r.found, c.found) << c.caret;
        // Checked for the rows without a match too: there the entry must be empty.
        EXPECT_EQ(r.entry, u8(c.entry)) << c.caret;
    }
    EXPECT_FALSE(PictureReferenceAt(QStringLiteral("$ KB(12)"), 5).found);  // no picture part
}

// ---------------------------------------------------------------- dragging a reference

TEST(SourceDrop, ReferenceMovesIntoTheFirstLine) {
    // The whole entry around the caret moves, "oo12" even from its middle, and its key goes along
    // while "KB()" stays behind. A token in the memo's first line takes it in: the same key gets a
    // further number, "KB(5,7)", another key is added after a blank. Without such a token a new
    // first line is made.
    struct Case {
        const char* sources;
        int caret;
        const char* memo;
        const char* expectedMemo;
        const char* expectedSources;
    } cases[] = {
        {"$ KB(oo12)", 7, "", " /KB(oo12)/ \r\n", "$ KB()"},
        {"$ KB(*12) TB(3)", 6, "Text", " /KB(*12)/ \r\nText\r\n", "$ KB() TB(3)"},
        {"$ KB(7)", 5, "Notiz /KB(5)/ mehr\r\nZeile2", "Notiz /KB(5,7)/ mehr\r\nZeile2", "$ KB()"},
        {"$ KB(7)", 5, "/TB(1)/\r\nx", "/TB(1) KB(7)/\r\nx", "$ KB()"},
        // The dragged entry leaves its own place, not the first equal text ("3" of "13").
        {"$ KB(13,3)", 8, "", " /KB(3)/ \r\n", "$ KB(13)"},
        {"$ KB(3,13)", 5, "", " /KB(3)/ \r\n", "$ KB(13)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources);
        // In "$ KB(13,3)" caret 8 is on the last "3", so that entry goes together with its comma
        // and "13" stays whole.
        const ReferenceDrop d = DropSourceReference(u8(c.sources), c.caret, u8(c.memo));
        ASSERT_TRUE(d.done);
        EXPECT_EQ(d.memo, u8(c.expectedMemo));
        EXPECT_EQ(d.sources, u8(c.expectedSources));
    }
    EXPECT_FALSE(DropSourceReference(QStringLiteral("$ KB(12)"), 1, QString()).done);  // on the blank
    EXPECT_FALSE(DropSourceReference(QStringLiteral("KB(12)"), 3, QString()).done);    // no "$"
}

// ---------------------------------------------------------------- find and replace

TEST(FindReplace, FindsFromThePositionWithOrWithoutCase) {
    // The expected value is the position of the match, or -1. The search runs only forward and
    // does not wrap: from 5 the "a" at 0 is not found again. A start beyond the end, 9 in "abc",
    // also gives -1.
    struct Case {
        const char* text;
        const char* search;
        int from;
        bool matchCase;
        int expected;
    } cases[] = {
        {"der Müller", "MÜLLER", 0, false, 4}, {"der Müller", "MÜLLER", 0, true, -1},
        {"a b a", "a", 1, false, 4},           {"a b a", "a", 5, false, -1},
        {"abc", "", 0, false, -1},  // an empty search text finds nothing
        {"abc", "c", 9, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindText(u8(c.text), u8(c.search), c.from, c.matchCase), c.expected) << c.text << "/" << c.search;
}

// The replacement contains the search text, so the search must go on behind what was just
// inserted; otherwise it would find its own result again and never end.
TEST(FindReplace, ReplaceAllEndsAfterOnePass) {
    QString text = QStringLiteral("a a a");
    EXPECT_EQ(ReplaceAllText(text, QStringLiteral("a"), QStringLiteral("aa"), 0, false), 3);
    EXPECT_EQ(text, "aa aa aa");
    QString fromMiddle = QStringLiteral("X x X");
    // Starting at 1 leaves the first "X" alone. The other two are replaced because case is
    // ignored.
    EXPECT_EQ(ReplaceAllText(fromMiddle, QStringLiteral("x"), QStringLiteral("y"), 1, false), 2);
    EXPECT_EQ(fromMiddle, "X y y");
    QString empty = QStringLiteral("abc");
    // An empty search text must replace nothing and return 0.
    EXPECT_EQ(ReplaceAllText(empty, QString(), QStringLiteral("y"), 0, false), 0);
    EXPECT_EQ(empty, "abc");
}

// ---------------------------------------------------------------- look-ups on input

// Leaving the field looks the cause up unless the first " und" or " u." has fewer than two
// characters after it, or the text has four characters or fewer.
TEST(InputLookups, CauseOfDeathEndingInAListWordOpensNoLookup) {
    // "Typhus und R" has exactly two characters after the list word, blank included. A source
    // token does not count as text, and neither does the blank ending "Pest ". "Schwund" has no
    // blank before "und", so it is no list word. "Typhus u. Ruhr und" is refused for its ending,
    // although enough text follows the earlier " u.".
    struct Case {
        const char* text;
        bool lookup;
    } cases[] = {
        {"Typhus", true},           {"Typhus und", false},      {"Typhus und ", false},
        {"Typhus und,", false},     {"Typhus und R", true},     {"Typhus und Ruhr", true},
        {"Typhus u.", false},       {"Typhus u.,", false},      {"Typhus u. R", true},
        {"Typhus u. Ruhr", true},   {"Typhus und /Q1/ ", false}, {"Schwund", true},
        {"Ruhr", false},            {"Pest", false},            {"Pest ", false},
        {"Pocken", true},           {"", false},                {"/Q1/", false},
        // Only the first list word counts: a second one at the end does not stop the look-up.
        {"Ruhr und Typhus und", true}, {"Ruhr u. Typhus u.", true}, {"Typhus u. Ruhr und", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CauseOfDeathNeedsLookup(u8(c.text)), c.lookup) << c.text;
}

TEST(InputLookups, CompletionStopKeys) {
    // "field" is the expected answer with false as the second argument, "grid" with true. A grid
    // also stops at Tab, Home and F5. F12, letters and the comma stop neither.
    struct Case {
        int key;
        bool field, grid;
    } cases[] = {
        {Qt::Key_Backspace, true, true}, {Qt::Key_Return, true, true}, {Qt::Key_Left, true, true},
        {Qt::Key_Delete, true, true},    {Qt::Key_Escape, true, true}, {Qt::Key_Tab, false, true},
        {Qt::Key_Home, false, true},     {Qt::Key_F5, false, true},    {Qt::Key_F12, false, false},
        {Qt::Key_A, false, false},       {Qt::Key_Comma, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCompletionStopKey(c.key, false), c.field) << c.key;
        EXPECT_EQ(IsCompletionStopKey(c.key, true), c.grid) << c.key;
    }
}
