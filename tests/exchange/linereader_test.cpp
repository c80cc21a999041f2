// The line reader on broken and unusual input: every problem is logged, nothing crashes,
// hangs or loses the lines around it.
#include "readerfixture.h"

#include "support/qtprinters.h"

#include <QDir>
#include <QStringDecoder>

namespace exchangetest {
namespace {

// "level TAG" of every delivered line (unknown underscore tags as "level _").
QStringList shape(const QList<ReadLine>& lines) {
    // Only level and tag are kept, so a comparison of shapes says nothing about the rest of a
    // line. A test that cares about names or notes must also check the text or the log.
    QStringList r;
    for (const ReadLine& l : lines)
        r << QString::number(l.level) + u' ' + (l.keyword == kw::Unknown ? QStringLiteral("_") : StandardKeywords().text(l.keyword));
    return r;
}

// Returns the text of the first line with this keyword, or an empty string if there is none. The
// cut at 7 fits only a one-digit level, a tag of four letters and no cross-reference: "1 NAME Jan"
// gives "Jan".
QString valueOf(const QList<ReadLine>& lines, int keyword) {
    for (const ReadLine& l : lines)
        if (l.keyword == keyword) return l.text.mid(7);
    return QString();
}

// One input file and what reading it must leave behind. The two lists are judged differently:
// delivered must match exactly and in order, while logged names fragments that may stand anywhere
// in the log.
struct BadInput {
    const char* what;
    QByteArray bytes;
    QStringList delivered;   // "level TAG" of the lines delivered
    // An empty list is an expectation too: the log must then have no entry at all.
    QStringList logged;      // fragments the log must hold
};

class ReaderBadInput : public ::testing::TestWithParam<BadInput> {};

// Reads each case to its end in a single pass. The name t.ged is part of the test, because the
// case without a trailer expects the log to name t.g00, the continuation file derived from it.
TEST_P(ReaderBadInput, LogsAndGoesOn) {
    const BadInput& c = GetParam();
    // The scripted user is in place before the file is opened, so a message raised during opening
    // or reading meets the script. The guard refers to it and is declared after it, so it is
    // destroyed first.
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    QTemporaryDir dir;
    ReaderRun run;
    run.open(writeFile(dir, "t.ged", c.bytes));
    const QList<ReadLine> lines = run.readAll();
    EXPECT_EQ(shape(lines), c.delivered) << c.what;
    const QString log = run.logText();
    for (const QString& fragment : c.logged)
        EXPECT_TRUE(log.contains(fragment)) << c.what << ": " << fragment.toStdString() << "\n" << log.toStdString();
    // With fragments expected, further log entries are tolerated. Only a case that lists none
    // demands silence, which is how the line-end and UTF-16 cases show that unusual input is no
    // error.
    if (c.logged.isEmpty()) {
        EXPECT_EQ(run.log.count(), 0) << c.what << "\n" << log.toStdString();
    }
    // The end must be flagged even where the trailer is missing or the file is empty, otherwise a
    // caller waiting for the flag would not stop.
    EXPECT_TRUE(run.ctx.endFlag) << c.what;
}

// Writes each 16-bit unit by hand, so the byte order does not depend on the machine running the
// test. For example ü (U+00FC) becomes FC 00 in little endian and 00 FC in big endian. A character
// outside the basic plane would go out as its two surrogates, each in the chosen order.
QByteArray utf16(const QString& text, bool bigEndian, bool bom) {
    QByteArray out;
    if (bom) out += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        if (bigEndian) { out += hi; out += lo; } else { out += lo; out += hi; }
    }
    return out;
}

// The UTF-16 cases share this text and the shape below it. Each of its characters lies below
// U+0100, so one byte of every unit is zero, also in the variants that have no byte order mark.
const QString kPerson = QStringLiteral("0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n0 TRLR\n");
const QStringList kPersonShape{"0 HEAD", "1 CHAR", "0 INDI", "1 NAME", "1 SEX", "0 TRLR"};

// A rejected line does not move the level that later lines are measured from: after "1 BIRT" the
// lines "3 DATE" and "4 CONT" are dropped, yet "2 PLAC" is delivered. Lines below a rejected or
// unknown tag go with it, as "1 NAME x" does below the broken cross-reference. The NUL case passes
// its length of 34 because a QByteArray built from the literal alone would end at the first NUL.
// The literal with \xFF is split so that the digit 2 is not read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderBadInput,
    ::testing::Values(
        BadInput{"levels 7, 10 and 99",
                 "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n7 NOTE x\n10 CONT y\n99 CONT z\n1 SEX M\n0 TRLR\n",
                 {"0 HEAD", "0 INDI", "1 NAME", "1 SEX", "0 TRLR"},
                 {"Zeile 4: 7 NOTE x", "Stufe 7 zu tief", "Zeile 5: 10 CONT y", "Stufe 10 zu tief", "Stufe 99 zu tief"}},
        BadInput{"a level of many digits",
                 "0 @I1@ INDI\n123456789012345678901234567890 NOTE x\n1 SEX F\n0 TRLR\n",
                 {"0 INDI", "1 SEX", "0 TRLR"},
                 {"zu tief"}},
        BadInput{"level jumps",
                 "0 @I1@ INDI\n1 BIRT\n3 DATE 1850\n4 CONT x\n2 PLAC Ulm\n0 @I2@ INDI\n2 NAME x\n0 TRLR\n",
                 {"0 INDI", "1 BIRT", "2 PLAC", "0 INDI", "0 TRLR"},
                 {"Zeile 3: 3 DATE 1850", "Stufensprung von 1 auf 3", "Stufensprung von 0 auf 2"}},
        BadInput{"a first line below level 0",
                 "2 NAME x\n0 @I1@ INDI\n0 TRLR\n",
                 {"0 INDI", "0 TRLR"},
                 {"Stufensprung von 0 auf 2"}},
        BadInput{"CR only", "0 HEAD\r0 @I1@ INDI\r1 NAME A /B/\r0 TRLR\r", {"0 HEAD", "0 INDI", "1 NAME", "0 TRLR"}, {}},
        BadInput{"LF only", "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR", {"0 HEAD", "0 INDI", "1 NAME", "0 TRLR"}, {}},
        BadInput{"CR LF", "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n0 TRLR\r\n", {"0 HEAD", "0 INDI", "1 NAME", "0 TRLR"}, {}},
        BadInput{"LF CR", "0 HEAD\n\r0 @I1@ INDI\n\r1 NAME A /B/\n\r0 TRLR\n\r", {"0 HEAD", "0 INDI", "1 NAME", "0 TRLR"}, {}},
        BadInput{"a CR LF inside an LF file",
                 "0 HEAD\n0 @I1@ INDI\r\n1 NAME A /B/\n1 SEX F\r0 TRLR\n",
                 {"0 HEAD", "0 INDI", "1 NAME", "1 SEX", "0 TRLR"}, {}},
        BadInput{"a stray LF inside a CR LF note",
                 "0 @I1@ INDI\r\n1 NOTE first\nsecond\r\n1 SEX F\r\n0 TRLR\r\n",
                 {"0 INDI", "1 NOTE", "1 SEX", "0 TRLR"},
                 {"Zeile 3: second", "ungültiges Zeichen in Spalte 1"}},
        BadInput{"invalid UTF-8 keeps its lines",
                 "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME J\xC3\x28rg /M\xFCller/\n0 @I\xFF" "2@ INDI\n1 SEX F\n0 TRLR\n",
                 {"0 HEAD", "1 CHAR", "0 INDI", "1 NAME", "0 INDI", "1 SEX", "0 TRLR"},
                 {"Zeile 4: 1 NAME J\xEF\xBF\xBD(rg /M\xEF\xBF\xBDller/", "UTF8-Codierungsfehler", "Zeile 5:"}},
        BadInput{"UTF-16 LE with BOM", utf16(kPerson, false, true), kPersonShape, {}},
        BadInput{"UTF-16 BE with BOM", utf16(kPerson, true, true), kPersonShape, {}},
        BadInput{"UTF-16 LE without BOM", utf16(kPerson, false, false), kPersonShape, {}},
        BadInput{"UTF-16 BE without BOM", utf16(kPerson, true, false), kPersonShape, {}},
        BadInput{"UTF-16 LE without BOM, starting with an empty line", utf16("\r\n" + kPerson, false, false), kPersonShape, {}},
        BadInput{"NUL bytes", QByteArray("0 @I1@ INDI\n1 NAME A\0nna\n\0\n0 TRLR\n", 34),
                 {"0 INDI", "1 NAME", "0 TRLR"}, {"NUL-Zeichen in der Zeile entfernt"}},
        BadInput{"no TRLR", "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n", {"0 HEAD", "0 INDI", "1 NAME"},
                 {"EOF erreicht", "t.g00 existiert nicht, vermutlich fehlt \"0 TRLR\" (Datei-Ende-Zeichen)"}},
        BadInput{"an empty file", "", {}, {"EOF erreicht"}},
        BadInput{"no level in front", "0 @I1@ INDI\nNAME x\n1 SEX F\n0 TRLR\n", {"0 INDI", "1 SEX", "0 TRLR"},
                 {"Zeile 2: NAME x", "ungültiges Zeichen in Spalte 1"}},
        BadInput{"an unterminated cross-reference", "0 @I1 INDI\n1 NAME x\n0 @I2@ INDI\n0 TRLR\n", {"0 INDI", "0 TRLR"},
                 {"Schlüsselwort auf Niveau 0 nicht bekannt"}},
        BadInput{"lines below an unknown tag", "0 @I1@ INDI\n1 FOO x\n2 DATE 1850\n3 NOTE y\n1 SEX F\n0 TRLR\n",
                 {"0 INDI", "1 SEX", "0 TRLR"}, {"Zeile 2: 1 FOO x", "hier unbekannt @@ INDI.noKey PN=0"}},
        BadInput{"an unknown level-1 tag after an event's source",
                 "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n1 SSN 123\n0 TRLR\n",
                 {"0 INDI", "1 BIRT", "2 SOUR", "0 TRLR"}, {"hier unbekannt @@ INDI.noKey PN=0"}}));

// An overlong line is cut at the cap and delivered, and the lines after it still arrive.
TEST(Reader, TenMegabyteLineWithoutBreak) {
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    QTemporaryDir dir;
    QByteArray bytes = "0 HEAD\n0 @I1@ INDI\n1 NOTE ";
    bytes += QByteArray(10 * 1024 * 1024, 'x');
    bytes += "\n1 SEX F\n0 TRLR\n";
    ReaderRun run;
    run.open(writeFile(dir, "t.ged", bytes));
    const QList<ReadLine> lines = run.readAll();
    EXPECT_EQ(shape(lines), (QStringList{"0 HEAD", "0 INDI", "1 NOTE", "1 SEX", "0 TRLR"}));
    EXPECT_EQ(lines[2].text.size(), LineSource::DefaultLineCap);
    // The count covers the whole line, tag included: 7 bytes of "1 NOTE " plus 10485760 bytes of x
    // make 10485767, and 9437191 skipped bytes leave 1048576 delivered.
    EXPECT_TRUE(run.logText().contains("Zeile länger als erlaubt: 9437191 Bytes am Ende übergangen"));

    // The same line at the very end, with no break and no trailer at all.
    ReaderRun tail;
    // Here the end of the file has to finish the overlong line, as no break follows. The name does
    // not end in .ged, and the log is expected to report the missing trailer itself, not a missing
    // .g00 file.
    tail.open(writeFile(dir, "u.txt", "0 @I1@ INDI\n1 NOTE " + QByteArray(10 * 1024 * 1024, 'y')));
    EXPECT_EQ(shape(tail.readAll()), (QStringList{"0 INDI", "1 NOTE"}));
    const QString log = tail.logText();
    EXPECT_TRUE(log.contains("Zeile länger als erlaubt")) << log.toStdString();
    EXPECT_TRUE(log.contains("Dateiende ohne \"0 TRLR\"")) << log.toStdString();
}

// The file is read in blocks: a line break split between two blocks (CR at the end of one,
// LF at the start of the next) is one break, and a line across a block boundary arrives
// whole, in each kind of line end and in UTF-16, whose blocks are decoded on the way in.
TEST(Reader, LinesAcrossReadBlocks) {
    // The lengths below are computed from the reader's own block size, so the test follows when
    // that constant changes.
    const qsizetype block = LineSource::BlockSize;
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        QByteArray bytes = "0 HEAD" + eol + "0 @I1@ INDI" + eol;
        // The length of the first note is what remains of the block. With CR LF the two lines so
        // far take 21 bytes and "1 NOTE " takes 7, so block - 29 letters put the CR at index block
        // - 1 and the LF at the start of the next block.
        QStringList notes;
        // The first note ends with its break's first byte on the last byte of the block.
        notes << QString(block - 1 - bytes.size() - 7, u'a');
        // Then notes of changing lengths until well past the second boundary, one of them
        // across it.
        for (int i = 0; i < 2000; ++i) notes << QString(17 + (i * 7) % 61, QChar(u'b' + i % 20)) + QString::number(i);
        // The notes before this one use the letters b to u and end in their index, so a lost,
        // doubled or merged line shows up at its own position. This long one adds a line of a
        // quite different length.
        notes << QString(3000, u'z');
        for (const QString& n : notes) bytes += "1 NOTE " + n.toLatin1() + eol;
        bytes += "0 TRLR" + eol;
        // These three checks guard the test data, not the reader. If the layout no longer put a
        // break on the boundary, or the file no longer passed two blocks, the test would otherwise
        // succeed without testing anything.
        ASSERT_EQ(bytes.indexOf(eol), 6);
        ASSERT_EQ(bytes.at(block - 1), eol.at(0));
        ASSERT_GT(bytes.size(), 2 * block);

        QTemporaryDir dir;
        ReaderRun run;
        run.open(writeFile(dir, "t.ged", bytes));
        const QList<ReadLine> lines = run.readAll();
        // The three extra lines are HEAD, INDI and TRLR. The check has to stop the test on a
        // mismatch, because the loop below indexes the list by the number of notes.
        ASSERT_EQ(lines.size(), notes.size() + 3) << eol.toHex().toStdString();
        for (qsizetype i = 0; i < notes.size(); ++i)
            ASSERT_EQ(lines[i + 2].text, "1 NOTE " + notes[i]) << eol.toHex().toStdString() << " note " << i;
        // A CR LF taken as two breaks might still deliver the right lines, with an empty one
        // skipped between them. The line number would give it away by being one too high.
        EXPECT_EQ(run.ctx.lineNumber, notes.size() + 3) << eol.toHex().toStdString();
        EXPECT_EQ(run.log.count(), 0) << run.logText().toStdString();
    }

    // The same check for wide text. The ∞ has a high byte that is not zero, so simply dropping
    // every second byte would not pass.
    QString text = QStringLiteral("0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n");
    QStringList notes;
    for (int i = 0; i < 6000; ++i) notes << QStringLiteral("Jürgen Müller ∞ Çelik ") + QString::number(i);
    for (const QString& n : notes) text += QStringLiteral("1 NOTE ") + n + QStringLiteral("\r\n");
    text += QStringLiteral("0 TRLR\r\n");
    const QByteArray wide = utf16(text, false, true);
    ASSERT_GT(wide.size(), 3 * block);
    QTemporaryDir dir;
    ReaderRun run;
    run.open(writeFile(dir, "w.ged", wide));
    const QList<ReadLine> lines = run.readAll();
    // One more than above, because this header also has a CHAR line; the notes therefore start at
    // index 3.
    ASSERT_EQ(lines.size(), notes.size() + 4);
    for (qsizetype i = 0; i < notes.size(); ++i) ASSERT_EQ(lines[i + 3].text, "1 NOTE " + notes[i]) << i;
    EXPECT_EQ(run.log.count(), 0) << run.logText().toStdString();
}

// Files repeat a custom tag below every citation: each path is offered once, in the order
// first met, whether the steps above the tag are keywords or other underscore tags.
TEST(Reader, UnderscoreTagPathsOfferedOnceEach) {
    QTemporaryDir dir;
    QByteArray bytes = "0 HEAD\n";
    // Three identical persons produce each path three times. The _LINK below FOO must not be
    // offered at all, since the whole branch under an unknown keyword is skipped.
    for (int i = 1; i <= 3; ++i) {
        bytes += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME A /B/\n2 SOUR @S1@\n3 _LINK a\n"
                 "1 BIRT\n2 SOUR @S1@\n3 _LINK b\n3 _APID 1\n1 _MILT x\n2 _LINK c\n"
                 "1 FOO\n2 _LINK d\n";
    }
    // The path starts with the record's tag, so the same kind of citation under a family is an
    // entry of its own.
    bytes += "0 @F1@ FAM\n1 MARR\n2 SOUR @S1@\n3 _LINK e\n0 TRLR\n";
    ReaderRun run;
    run.open(writeFile(dir, "t.ged", bytes));
    // The delivered lines are not needed here; the paths are collected while reading.
    run.readAll();
    EXPECT_EQ(run.reader->underscoreTagPaths(),
              (QStringList{"INDI \\ NAME \\ SOUR \\ _LINK", "INDI \\ BIRT \\ SOUR \\ _LINK", "INDI \\ BIRT \\ SOUR \\ _APID",
                           "INDI \\ _MILT", "INDI \\ _MILT \\ _LINK", "FAM \\ MARR \\ SOUR \\ _LINK"}));
}

// A file that ends without a trailer is continued in .g00, then .g01, until "0 TRLR" appears. The
// levels carry over: "1 NAME" opens the second file and still belongs to the person begun in the
// first.
TEST(Reader, ContinuationFilesAreReadInTurn) {
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    QTemporaryDir dir;
    writeFile(dir, "Stamm.g00", "1 NAME Anna /Huber/\n0 @I2@ INDI\n");
    writeFile(dir, "Stamm.g01", "1 SEX M\n0 TRLR\n");
    ReaderRun run;
    run.open(writeFile(dir, "Stamm.ged", "0 HEAD\n0 @I1@ INDI\n"));
    const QList<ReadLine> lines = run.readAll();
    EXPECT_EQ(shape(lines), (QStringList{"0 HEAD", "0 INDI", "1 NAME", "0 INDI", "1 SEX", "0 TRLR"}));
    EXPECT_EQ(run.log.count(), 0);
    // The second pass reads them all again.
    ASSERT_TRUE(run.reader->startPass(false));
    // Two lines from each of the three files, so the new pass has gone back to the first file and
    // not stayed in the last one.
    EXPECT_EQ(run.readAll().size(), 6);
}

// Differs from a missing continuation file, which is taken as a forgotten trailer and only logged.
// One that exists but does not open is also reported to the user, and the lines read before it are
// kept.
TEST(Reader, ContinuationFileThatCannotBeOpened) {
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Stamm.g00"));  // exists, but is no readable file
    ReaderRun run;
    run.open(writeFile(dir, "Stamm.ged", "0 HEAD\n0 @I1@ INDI\n"));
    EXPECT_EQ(shape(run.readAll()), (QStringList{"0 HEAD", "0 INDI"}));
    // Stops the test if there is no message, because the next line takes the first one.
    ASSERT_EQ(user.messages(3).size(), 1);
    EXPECT_TRUE(user.messages(3)[0].startsWith("Fortsetzungsdatei " + dir.path() + "/Stamm.g00\r\n\r\nkann nicht geöffnet werden "));
    EXPECT_TRUE(run.logText().contains("Stamm.g00 kann nicht geöffnet werden"));
    EXPECT_TRUE(run.ctx.endFlag);
}

TEST(Reader, UnknownUnderscoreTagsAreOfferedOnce) {
    QTemporaryDir dir;
    ReaderRun run;
    run.open(writeFile(dir, "t.ged",
                       "0 HEAD\n1 _HEADTAG x\n0 @I1@ INDI\n1 _MILT Soldat\n2 DATE 1914\n1 _UID 123\n"
                       "0 @I2@ INDI\n1 _MILT Matrose\n0 TRLR\n"));
    // The loop is written out instead of using readAll, because the tag path has to be asked for
    // while its line is the current one.
    QList<ReadLine> lines;
    QString pathOfDate;
    int level = 0, keyword = 0;
    while (run.reader->ReadGedcomLine(level, keyword)) {
        lines.append({level, keyword, run.ctx.lineText, run.reader->xref(), run.reader->tag()});
        // BuildTagPath works from the reader's present position. Asked after the loop, it would no
        // longer describe the DATE line.
        if (keyword == kw::DATE) pathOfDate = run.reader->BuildTagPath(2);
    }
    // Under HEAD an underscore tag is no candidate: it is skipped as unknown.
    EXPECT_EQ(shape(lines), (QStringList{"0 HEAD", "0 INDI", "1 _", "2 DATE", "1 _", "0 INDI", "1 _", "0 TRLR"}));
    // _MILT occurs under both persons but is listed once. _UID is delivered as an unknown tag like
    // _MILT, yet it is not offered.
    EXPECT_EQ(run.reader->underscoreTagPaths(), (QStringList{"INDI \\ _MILT"}));
    EXPECT_TRUE(run.reader->unknownUnderscoreMet());
    EXPECT_EQ(pathOfDate, "INDI \\ _MILT \\ DATE");
}

TEST(Reader, DosCharsetFromTheHeaderAndTheOption) {
    // Both files below use the same name bytes: 0x81 is ü, 0xEC is ∞, 0x80 is Ç and 0x8D is ì. The
    // literal is split after \x80 because the e of "elik" would otherwise count as a hex digit of
    // the escape.
    QTemporaryDir dir;
    // "Müller ∞ Çelik" in code page 437, with the DOS code page named in the header.
    const QByteArray name = "1 NAME M\x81ller \xEC \x80" "elik /\x8D/\n";
    {
        ReaderRun run;
        run.open(writeFile(dir, "dos.ged", "0 HEAD\n1 CHAR IBMPC\n0 @I1@ INDI\n" + name + "0 TRLR\n"));
        EXPECT_EQ(valueOf(run.readAll(), kw::NAME), QString::fromUtf8("Müller ∞ Çelik /ì/"));
    }
    {
        // The option fixes the character set whatever the header says.
        ReaderRun run;
        // Must be set before the file is opened. The header says ANSI this time, so the same
        // expected name shows that the option wins.
        run.options.gcCharSet = CharsetChoice::Dos;
        run.open(writeFile(dir, "dos2.ged", "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n" + name + "0 TRLR\n"));
        EXPECT_EQ(valueOf(run.readAll(), kw::NAME), QString::fromUtf8("Müller ∞ Çelik /ì/"));
    }
}

TEST(Reader, CharValuesChooseTheDecoding) {
    // Several header values share one decoding, and an unknown one such as KLINGON falls back to
    // automatic choice. UNICODE stands for UTF-8 here, although the UTF-16 cases above carry the
    // same value and are read correctly, so the value alone does not settle how the bytes are
    // read.
    struct Case {
        const char* value;
        Charset charset;
    };
    for (const Case& c : {Case{"ANSEL", Charset::Ansel}, Case{"UTF-8", Charset::Utf8}, Case{"UNICODE", Charset::Utf8},
                          Case{"IBMPC", Charset::Dos}, Case{"IBM WINDOWS", Charset::Dos}, Case{"ANSI", Charset::Ansi},
                          Case{"WINDOWS", Charset::Ansi}, Case{"ASCII", Charset::Ascii}, Case{"MACINTOSH", Charset::MacRoman},
                          Case{"LATIN1", Charset::Latin1}, Case{"KLINGON", Charset::Automatic}})
        EXPECT_EQ(CharsetForCharValue(c.value), c.charset) << c.value;
    // Letters beyond code page 1252 stay: Polish, Czech and Cyrillic names lose nothing.
    QTemporaryDir dir;
    ReaderRun run;
    run.open(writeFile(dir, "u.ged", QString("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Łukasz Dvořák /Пушкин/\n0 TRLR\n").toUtf8()));
    EXPECT_EQ(valueOf(run.readAll(), kw::NAME), QString::fromUtf8("Łukasz Dvořák /Пушкин/"));
    EXPECT_EQ(run.log.count(), 0);
}

TEST(Reader, HeaderListAndListing) {
    QTemporaryDir dir;
    // Eight lines, with the unknown "1 FOO x" at index 5, after the first person's opening line.
    // That puts it outside the header list but inside the full listing.
    const QByteArray file = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Eva\n0 @I1@ INDI\n1 FOO x\n1 NAME Jan\n0 TRLR\n";
    {
        // The header list holds the header and submitter up to the first person's first line.
        ReaderRun run;
        run.options.mHeadLst = true;
        run.open(writeFile(dir, "h.ged", file));
        run.readAll();
        EXPECT_EQ(run.reader->headerList(),
                  (QStringList{"0 HEAD", "1 CHAR UTF-8", "0 @U1@ SUBM", "1 NAME Eva", "0 @I1@ INDI"}));
        // Each of the two options fills only its own list; the second block checks the reverse.
        EXPECT_TRUE(run.reader->listing().isEmpty());
    }
    {
        // List-only mode lists every line, the unknown one too.
        ReaderRun run;
        run.options.nurListe = true;
        run.open(writeFile(dir, "l.ged", file));
        run.readAll();
        EXPECT_EQ(run.reader->listing().size(), 8);
        EXPECT_EQ(run.reader->listing()[5], "1 FOO x");
        EXPECT_TRUE(run.reader->headerList().isEmpty());
    }
}

TEST(Reader, IgnoredKeywordsAreListedOncePerLevel) {
    QTemporaryDir dir;
    ReaderRun run;
    run.open(writeFile(dir, "i.ged", "0 @I1@ INDI\n1 BIRT\n2 TIME 10:00\n0 @I2@ INDI\n1 BIRT\n2 TIME 11:00\n0 TRLR\n"));
    int level = 0, keyword = 0;
    while (run.reader->ReadGedcomLine(level, keyword)) {
        if (keyword == kw::TIME) {
            // Set by hand to a value other than 0, so that the check after the call can see
            // MarkIgnoredKeyword clear it.
            run.ctx.level2Context = kw::TIME;
            run.reader->MarkIgnoredKeyword(level, keyword);
            EXPECT_EQ(run.ctx.level2Context, 0);  // the lines below it belong to no structure
        }
    }
    // The entry is the dotted path, a tab and the first line met as an example. The second
    // person's "2 TIME 11:00" has the same path, so it neither adds an entry nor replaces the
    // example.
    EXPECT_EQ(run.reader->ignoredKeywords(), (QStringList{"INDI.BIRT.TIME\tz.B.: 2 TIME 10:00"}));
}

// The decimal part becomes minutes by multiplying by 60: 48.4 gives 0.4 * 60 = 24, hence 48:24:00.
// S and W make the value negative, O counts as east like E, degrees are padded to two digits, and
// a value without a number gives an empty string.
TEST(Reader, CoordinatesOfEventPlaces) {
    EXPECT_EQ(GedcomReader::CoordinateFromGedcom(kw::LATI, "N48.4"), "48:24:00");
    EXPECT_EQ(GedcomReader::CoordinateFromGedcom(kw::LATI, "S 33.5"), "-33:30:00");
    EXPECT_EQ(GedcomReader::CoordinateFromGedcom(kw::LONG, "W1.25"), "-01:15:00");
    EXPECT_EQ(GedcomReader::CoordinateFromGedcom(kw::LONG, "O10"), "10:00:00");
    EXPECT_EQ(GedcomReader::CoordinateFromGedcom(kw::LONG, "Ex"), "");
}

}  // namespace
}  // namespace exchangetest
