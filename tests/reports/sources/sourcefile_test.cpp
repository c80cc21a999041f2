// The source-file reader: entry markers, the block boundary, the end of an entry, plain
// text as RTF, pictures, refused keys and paths, files held open, read-only or in UTF-8.

#include "reports/sources/sourcedisplay.h"
#include "reports/sources/sourcefile.h"
#include "sourcesfixture.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace reports::sources;
using namespace sourcestest;

namespace {

// Writes small source files into the fixture's folders, reads single entries back and compares the
// resulting text. An entry begins with its number in round or square brackets directly after a
// dashed separator, and runs to the next separator or the end of the file. ReadSourceEntry opens
// and searches in one call; where buffer figures matter, a test calls Open and then FindEntry on a
// reader of its own. File lookup goes through a search index, so tests that place files or links
// by hand invalidate it before looking them up. The last tests rewrite picture fields inside RTF
// text and need no source file.
class SourceFileTest : public SourcesTest {};

// All three markers contain the digits 12, and the exact "(12)" comes last. A search that compared
// only the beginning of the number, or ignored the kind of bracket, would stop at an earlier
// entry.
const char* const kThree[] = {"(120) Taufe des Hans 1720", "[12] Randnotiz zwölf", "(12) Taufe der Anna 1712"};

}  // namespace

TEST_F(SourceFileTest, MarkerBracketAndDigitsMustMatchExactlyInTextAndRtf) {
    // (12), (120) and [12] are three entries; a "(12)" inside a line of another entry is no
    // start.
    sourceFile(QStringLiteral("KB.txt"),
               txtEntries({"(7) siehe auch (12) weiter unten", kThree[0], kThree[1], kThree[2]}));
    // The RTF twin of the text file lies in a subfolder and is asked for by its bare name KR. Its
    // umlaut is written as \'f6 and must come back in that form, since RTF entries are passed on
    // as RTF and not decoded.
    sourceFile(QStringLiteral("Kirchenbuch/KR.rtf"),
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n\\par ---------------\\par\r\n(7) siehe auch (12) "
               "weiter\\par ---------------\\par\r\n(120) Taufe des Hans 1720\\par ---------------\\par\r\n[12] "
               "Randnotiz zw\\'f6lf\\par ---------------\\par\r\n(12) Taufe der Anna 1712\\par }");
    struct Case {
        const char* key;
        const char* entry;
        bool square;
        const char* expected;
        // Words from another entry, which would show up if the wrong marker matched or the entry
        // ran past its separator.
        const char* absent;
    } cases[] = {
        {"KB", "12", false, "(12) Taufe der Anna 1712", "weiter unten"},
        {"KB", "120", false, "(120) Taufe des Hans 1720", "Anna"},
        {"KB", "12", true, "[12] Randnotiz zwölf", "Anna"},
        {"KR", "12", false, "(12) Taufe der Anna 1712", "weiter"},
        {"KR", "120", false, "(120) Taufe des Hans 1720", "Anna"},
        {"KR", "12", true, "[12] Randnotiz zw\\'f6lf", "Anna"},
    };
    for (const Case& c : cases) {
        const SourceEntryResult r = ReadSourceEntry(folders(), QString::fromUtf8(c.key), QString::fromUtf8(c.entry), c.square);
        ASSERT_TRUE(r.opened) << c.key;
        EXPECT_TRUE(r.text.startsWith(QString::fromUtf8(c.expected))) << c.key << c.entry << " " << r.text.toStdString();
        EXPECT_FALSE(r.text.contains(QString::fromUtf8(c.absent))) << c.key << c.entry << " " << r.text.toStdString();
        EXPECT_FALSE(r.text.contains(QStringLiteral("-----"))) << r.text.toStdString();
    }
    const SourceEntryResult missing = ReadSourceEntry(folders(), QStringLiteral("KB"), QStringLiteral("13"), false);
    // A missing entry is reported in the text itself, as a coloured RTF paragraph that a caller
    // can print like a real entry.
    EXPECT_EQ(missing.text, QStringLiteral("{\\cf6 Eintrag 13 nicht gefunden}\\par "));
}

TEST_F(SourceFileTest, MarkerSplitAcrossTheBlockBoundaryIsFound) {
    // The marker "(12)" placed so that 1, 2 or 3 of its bytes end the first block, in a
    // text and an RTF file; a marker lying wholly in the second block too.
    for (const bool rtf : {false, true}) {
        // The two ends are the controls: with 0 the marker starts exactly at the second block,
        // with 4 it ends exactly with the first. With 1, "(" closes the first block and "12)"
        // opens the second.
        for (int inFirst = 0; inFirst <= 4; ++inFirst) {
            const QByteArray sep = rtf ? QByteArray("\\par ---------------\\par\r\n") : QByteArray("---------------\r\n");
            QByteArray head = rtf ? QByteArray("{\\rtf1\\ansi ") : QByteArray();
            head += sep + "(3) Vorher" + (rtf ? "\\par " : "\r\n");
            // Head, filler and separator together come to kBlockSize - inFirst bytes, which puts
            // the marker at that offset. The separator follows the x characters on the same line,
            // so the reader must also accept one that does not start a line.
            QByteArray filler(int(SourceFileReader::kBlockSize) - head.size() - sep.size() - inFirst, 'x');
            const QByteArray bytes = head + filler + sep + "(12) Geteilt am Rand" + (rtf ? "\\par }" : "\r\n");
            // Guards the arithmetic above: if the marker were elsewhere, the cases would pass
            // without testing the boundary.
            ASSERT_EQ(bytes.indexOf("(12)"), SourceFileReader::kBlockSize - inFirst);
            const QString key = QStringLiteral("Rand%1%2").arg(rtf ? "R" : "T").arg(inFirst);
            sourceFile(key + (rtf ? QStringLiteral(".rtf") : QStringLiteral(".txt")), bytes);
            const SourceEntryResult r = ReadSourceEntry(folders(), key, QStringLiteral("12"), false);
            ASSERT_TRUE(r.opened);
            EXPECT_TRUE(r.text.startsWith(QStringLiteral("(12) Geteilt am Rand"))) << key.toStdString() << " " << r.text.left(60).toStdString();
            // The file is only a few bytes longer than one block, so two reads must do. Even with
            // the marker wholly in the first block, the text of the entry continues in the second.
            EXPECT_EQ(r.blockCount, 2) << key.toStdString();
        }
    }
}

// Each line break of a text file becomes a CRLF followed by \par. Entry 1 therefore ends in \par,
// from the break before the separator, while entry 2 stops at the end of the file without a break
// and gets none.
TEST_F(SourceFileTest, EntryRunsToTheNextSeparatorOrTheFileEnd) {
    sourceFile(QStringLiteral("Letzter.txt"), "---------------\r\n(1) Erster\r\n---------------\r\n(2) Letzter\r\nohne Trenner");
    const SourceEntryResult first = ReadSourceEntry(folders(), QStringLiteral("Letzter"), QStringLiteral("1"), false);
    EXPECT_EQ(first.text, QStringLiteral("(1) Erster\r\n\\par "));
    const SourceEntryResult last = ReadSourceEntry(folders(), QStringLiteral("Letzter"), QStringLiteral("2"), false);
    EXPECT_EQ(last.text, QStringLiteral("(2) Letzter\r\n\\par ohne Trenner"));
}

// A tab turns into \tab, and braces and backslashes get a backslash in front; unescaped, "{mit}"
// would be read as an RTF group and "\Pfad" as a control word.
TEST_F(SourceFileTest, PlainTextBecomesRtfWithItsMarkupCharactersEscaped) {
    sourceFile(QStringLiteral("Brief.txt"), "---------------\r\n(4) Datum:\t1.3.1850\r\nText {mit} C:\\Pfad\r\n");
    const SourceEntryResult r = ReadSourceEntry(folders(), QStringLiteral("Brief"), QStringLiteral("4"), false);
    EXPECT_EQ(r.text, QStringLiteral("(4) Datum:\\tab 1.3.1850\r\n\\par Text \\{mit\\} C:\\\\Pfad\r\n\\par "));
}

TEST_F(SourceFileTest, TextFileWinsOverRtfAndSubfoldersAreSearched) {
    sourceFile(QStringLiteral("Kirchenbuch/Beide.rtf"), "{\\rtf1 ---------------\\par\r\n(1) aus RTF\\par }");
    sourceFile(QStringLiteral("Beide.txt"), txtEntries({"(1) aus Text"}));
    EXPECT_TRUE(ReadSourceEntry(folders(), QStringLiteral("Beide"), QStringLiteral("1"), false).text.startsWith(QStringLiteral("(1) aus Text")));
    // This name exists only as RTF and only in the subfolder, so the key has to be found without
    // its folder or its extension.
    sourceFile(QStringLiteral("Kirchenbuch/NurRtf.rtf"), "{\\rtf1 ---------------\\par\r\n(1) aus RTF\\par }");
    EXPECT_TRUE(ReadSourceEntry(folders(), QStringLiteral("NurRtf"), QStringLiteral("1"), false).text.startsWith(QStringLiteral("(1) aus RTF")));
}

TEST_F(SourceFileTest, EmbeddedPicturesStopTheReader) {
    // The picture fills the first block; the entry stands behind it.
    sourceFile(QStringLiteral("BildVorher.rtf"), "{\\rtf1 {\\pict\\pngblip " + QByteArray(12000, 'f') +
                                                   "}\\par ---------------\\par\r\n(1) nach dem Bild\\par }");
    // The reader gives up on the file and does not skip the picture, so entry 1 is not returned
    // although it exists. The message speaks of the file ("Datei"); the one for a picture inside
    // the entry speaks of the entry ("Eintrag").
    EXPECT_EQ(ReadSourceEntry(folders(), QStringLiteral("BildVorher"), QStringLiteral("1"), false).text,
              QStringLiteral("{\\cf6 ==> Datei enthält eingebettetes Bild!}\\par "));
    sourceFile(QStringLiteral("BildDrin.rtf"),
               "{\\rtf1 ---------------\\par\r\n(1) {\\b Text} vor {\\pict\\pngblip 89504e47} nach\\par ---------------\\par\r\n(2) x}");
    const QString inside = ReadSourceEntry(folders(), QStringLiteral("BildDrin"), QStringLiteral("1"), false).text;
    // The text before the picture is kept and its group is emptied to {}, which keeps the braces
    // balanced. The word "nach" behind the picture is dropped and the message takes its place.
    EXPECT_EQ(inside, QStringLiteral("(1) {\\b Text} vor {}{\\cf6 ==> Eintrag enthält eingebettetes Bild!}\\par "));
}

TEST_F(SourceFileTest, KeysNamingPathsAreRefused) {
    // A file outside the document folder that the keys would reach.
    reportstest::writeBytes(home_->path() + QStringLiteral("geheim.txt"), txtEntries({"(1) geheim"}));
    // The key "Kirchenbuch/Unter" must fail although the file is there; the plain key "Unter"
    // finds the same file at the end of this test.
    reportstest::writeBytes(docDir + QStringLiteral("Kirchenbuch/Unter.txt"), txtEntries({"(1) unten"}));
    // The key "Link" is harmless as a name, but the link leads out of the document folder. Looking
    // at the key alone cannot refuse it; the place of the real file has to count.
    QFile::link(home_->path() + QStringLiteral("geheim.txt"), docDir + QStringLiteral("Link.txt"));
    InvalidateFileSearchIndex();
    for (const char* key : {"../geheim", "..", "Kirchenbuch/Unter", "Kirchenbuch\\Unter", "/etc/passwd", "", " ", "a\nb", "Link"}) {
        SourceFileReader reader(folders());
        EXPECT_FALSE(reader.Open(QString::fromUtf8(key))) << key;
    }
    // Two dots in a row are refused even inside a name and without a slash, while a single space
    // between words is allowed.
    EXPECT_FALSE(IsSafeSourceKey(QStringLiteral("a..b")));
    EXPECT_TRUE(IsSafeSourceKey(QStringLiteral("KB Musterdorf")));
    EXPECT_TRUE(ReadSourceEntry(folders(), QStringLiteral("Unter"), QStringLiteral("1"), false).opened);
}

TEST_F(SourceFileTest, ReadOnlyAndLockedFilesAreReadAsTheyAre) {
    const QString ro = sourceFile(QStringLiteral("NurLesen.txt"), txtEntries({"(1) geschützt"}));
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QFileDevice::Permissions before = QFileInfo(ro).permissions();
    const SourceEntryResult r = ReadSourceEntry(folders(), QStringLiteral("NurLesen"), QStringLiteral("1"), false);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("(1) geschützt")));
    // The file is read where it lies, not through a working copy, and its permissions must be the
    // same afterwards.
    EXPECT_FALSE(r.fromCopy);
    EXPECT_EQ(QFileInfo(ro).permissions(), before);

    // Another program holds the file open for writing with an exclusive lock.
    const QString locked = sourceFile(QStringLiteral("Gesperrt.txt"), txtEntries({"(1) in Arbeit"}));
    QFile holder(locked);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    // flock locks belong to the open file, so the reader's own handle would conflict with this one
    // even within the same process if it asked for a lock. LOCK_NB makes the test fail at once
    // where it would otherwise wait.
    ASSERT_EQ(flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    const SourceEntryResult l = ReadSourceEntry(folders(), QStringLiteral("Gesperrt"), QStringLiteral("1"), false);
    EXPECT_TRUE(l.text.startsWith(QStringLiteral("(1) in Arbeit")));
    flock(holder.handle(), LOCK_UN);

    // A file of the user's that happens to carry a working copy's name stays.
    const QString users = state().DatabaseDir + QStringLiteral("_Gesperrt.txt");
    reportstest::writeBytes(users, "eigene Datei");
    ReadSourceEntry(folders(), QStringLiteral("Gesperrt"), QStringLiteral("1"), false);
    EXPECT_TRUE(QFileInfo::exists(users));
}

TEST_F(SourceFileTest, Utf8AndCodePageFilesGiveTheSameText) {
    sourceFile(QStringLiteral("Utf.txt"), txtEntries({"(1) Müller aus Köln"}));
    // The bytes FC and F6 cannot occur in valid UTF-8, so this file has to be decoded by code page
    // to give the same umlauts as the other.
    QByteArray cp = txtEntries({"(1) M\xFCller aus K\xF6ln"});
    sourceFile(QStringLiteral("Ansi.txt"), cp);
    for (const char* key : {"Utf", "Ansi"})
        EXPECT_TRUE(ReadSourceEntry(folders(), QString::fromUtf8(key), QStringLiteral("1"), false)
                        .text.startsWith(QStringLiteral("(1) Müller aus Köln")))
            << key;
}

TEST_F(SourceFileTest, LargeFileIsSearchedWithTwoBlocksInMemory) {
    // The entries add up to roughly 715,000 bytes. Number 2999 is the last but one, so nearly the
    // whole file passes through the buffer before it is found.
    QByteArray bytes;
    for (int i = 1; i <= 3000; ++i)
        bytes += "---------------\r\n(" + QByteArray::number(i) + ") Eintrag " + QByteArray::number(i) + " " +
                 QByteArray(200, 'a') + "\r\n";
    sourceFile(QStringLiteral("Gross.txt"), bytes);
    SourceFileReader reader(folders());
    ASSERT_TRUE(reader.Open(QStringLiteral("Gross")));
    const QString text = reader.FindEntry(QStringLiteral("2999"), false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("(2999) Eintrag 2999 "))) << text.left(40).toStdString();
    // Memory stays bounded by two blocks however long the file is, though more than 60 blocks are
    // read.
    EXPECT_LE(reader.peakBufferBytes(), 2 * SourceFileReader::kBlockSize);
    EXPECT_GT(reader.blockCount(), 60);
}

TEST_F(SourceFileTest, DocumentWindowTextOfTheReferenceAtTheCaret) {
    sourceFile(QStringLiteral("KB.txt"), txtEntries({"(12) Taufe der Anna\r\nPate: Hans"}));
    sourceFile(QStringLiteral("B_Anna.txt"), txtEntries({"(1) Anna Brunn"}));
    const QString text = QStringLiteral("$ KB(12) StA B_Anna(1) Fehlt(3) http://example.org/x");
    // Gives the position one past the start of the word: "12" starts at index 5, so at("12") is 6,
    // inside the number.
    auto at = [&](const char* word) { return int(text.indexOf(QString::fromUtf8(word))) + 1; };
    using Kind = SourceEntryDisplay::Kind;

    const SourceEntryDisplay e = ShowSourceEntryText(folders(), text, at("12"), false);
    ASSERT_EQ(e.kind, Kind::FileEntry);
    EXPECT_EQ(e.caption, QStringLiteral("Eintrag aus Quellen-Datei"));
    EXPECT_EQ(e.label, QStringLiteral(" KB(12) "));
    EXPECT_EQ(e.shownLabel, e.label);
    // The window gets plain text with bare line breaks, without the \par that ReadSourceEntry
    // inserts, and a closing rule of 75 dashes.
    EXPECT_TRUE(e.memoText.startsWith(QStringLiteral("(12) Taufe der Anna\r\nPate: Hans"))) << e.memoText.toStdString();
    EXPECT_TRUE(e.memoText.endsWith(QString(75, u'-')));
    EXPECT_EQ(e.diagnostic, QStringLiteral("cnt=1 snumb=%1").arg(txtEntries({}).size() + 18));

    // Adding 7 moves the position past the name and the bracket to the entry number, so a B_
    // reference is recognised from there too; only its caption differs.
    EXPECT_EQ(ShowSourceEntryText(folders(), text, at("B_Anna") + 7, false).caption, QStringLiteral("Eintrag aus Sonderdatei"));
    // A key without an entry number names no file and is handed back for a lookup by the caller.
    const SourceEntryDisplay key = ShowSourceEntryText(folders(), text, at("StA"), false);
    EXPECT_EQ(key.kind, Kind::LookupKey);
    EXPECT_EQ(key.key, QStringLiteral("StA"));
    const SourceEntryDisplay missing = ShowSourceEntryText(folders(), text, at("3)"), false);
    EXPECT_EQ(missing.kind, Kind::CannotOpen);
    EXPECT_EQ(missing.message, QStringLiteral("Quellen-Datei kann nicht geöffnet werden: \r\n\r\nFehlt"));
    EXPECT_EQ(ShowSourceEntryText(folders(), text, at("http"), false).kind, Kind::WebAddress);
    EXPECT_EQ(ShowSourceEntryText(folders(), QStringLiteral("ohne Verweis"), 3, false).kind, Kind::Nothing);
}

TEST_F(SourceFileTest, IncludedPicturesPointIntoThePictureFolder) {
    const QString pictures = home_->path() + QStringLiteral("bilder/");
    QDir().mkpath(pictures + QStringLiteral("alt"));
    reportstest::writeBytes(pictures + QStringLiteral("alt/Hof alt.jpg"), "jpg");
    InvalidateFileSearchIndex();
    // The field has a drive path that does not exist here, doubled backslashes and a space written
    // as %20. Only the file name counts: it is decoded to "Hof alt.jpg" and searched for below the
    // picture folder, where it turns up in "alt".
    const QString field = QStringLiteral(
        "(3) Hof {\\field{\\*\\fldinst {\\lang1031 INCLUDEPICTURE \"C:\\\\\\\\Bilder\\\\\\\\Hof%20alt.jpg\" \\\\* MERGEFORMAT }}"
        "{\\fldrslt {\\pict\\jpegblip ffd8}}} Ende");
    const QString linked = RelinkIncludedPictures(field, {pictures, QString(), false});
    // The field is written anew: the language group, the MERGEFORMAT switch and the old picture in
    // the result part are gone, and the full path of the found file is in.
    EXPECT_EQ(linked, QStringLiteral("(3) Hof {\\field{\\*\\fldinst INCLUDEPICTURE \"") + pictures +
                          QStringLiteral("alt/Hof alt.jpg\" }{\\fldrslt }} Ende"));
    // Copied beside the report, the field names the file alone; a path in the field never
    // reaches a file outside the picture folder.
    const QString out = home_->path() + QStringLiteral("bericht/");
    EXPECT_TRUE(RelinkIncludedPictures(field, {pictures, out, true}).contains(QStringLiteral("INCLUDEPICTURE \"Hof alt.jpg\"")));
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("Hof alt.jpg")));
    const QString escape = QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"../../etc/passwd\" }{\\fldrslt }}");
    // No such picture is found, so the field keeps just the bare file name, without the folders
    // that led upwards.
    EXPECT_EQ(RelinkIncludedPictures(escape, {pictures, QString(), false}),
              QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"passwd\" }{\\fldrslt }}"));
}

// In a report for a word processor the found picture replaces the whole field (a linked
// picture has no size in LibreOffice); a file that is no picture, or none found, stays a link.
TEST_F(SourceFileTest, IncludedPicturesAreEmbeddedForTheWordProcessor) {
    const QString pictures = home_->path() + QStringLiteral("bilder/");
    QDir().mkpath(pictures + QStringLiteral("alt"));
    // The 60 by 40 pixels come back as \picw60 and \pich40 in the pattern below.
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(pictures + QStringLiteral("alt/Hof alt.jpg"), "JPG"));
    // The name says JPEG but the content is text, so the decision to embed has to rest on the
    // content. This file stays a link, though with its full path because it was found.
    reportstest::writeBytes(pictures + QStringLiteral("Kirche.jpg"), "kein Bild");
    InvalidateFileSearchIndex();
    const QString out = home_->path() + QStringLiteral("bericht/");
    // Matches one picture group; the image data is accepted unseen up to the closing brace.
    const QString embedded = QStringLiteral("\\{\\\\pict\\\\jpegblip\\\\picw60\\\\pich40[^}]*\\}");
    struct Case {
        const char* name;
        QString field;
        bool copy;
        QString expected;  // a pattern of the whole result
    };
    const QString hof = QStringLiteral(
        "(3) Hof {\\field{\\*\\fldinst {\\lang1031 INCLUDEPICTURE \"C:\\\\\\\\Bilder\\\\\\\\Hof%20alt.jpg\" \\\\* MERGEFORMAT }}"
        "{\\fldrslt {\\pict\\jpegblip ffd8}}} Ende");
    const QString kirche = QStringLiteral("a {\\field{\\*\\fldinst INCLUDEPICTURE \"Kirche.jpg\" }{\\fldrslt }} b");
    const QString missing = QStringLiteral("a {\\field{\\*\\fldinst INCLUDEPICTURE \"fehlt.jpg\" }{\\fldrslt }} b");
    const std::vector<Case> cases = {
        {"found picture", hof, false, QStringLiteral("\\(3\\) Hof ") + embedded + QStringLiteral(" Ende")},
        {"found picture, copied beside the report", hof, true,
         QStringLiteral("\\(3\\) Hof ") + embedded + QStringLiteral(" Ende")},
        {"two pictures", hof + QStringLiteral(" / ") + hof, false,
         QStringLiteral("\\(3\\) Hof ") + embedded + QStringLiteral(" Ende / \\(3\\) Hof ") + embedded + QStringLiteral(" Ende")},
        {"no picture", kirche, false,
         QRegularExpression::escape(QStringLiteral("a {\\field{\\*\\fldinst INCLUDEPICTURE \"") + pictures +
                                    QStringLiteral("Kirche.jpg\" }{\\fldrslt }} b"))},
        {"not found", missing, false,
         QRegularExpression::escape(QStringLiteral("a {\\field{\\*\\fldinst INCLUDEPICTURE \"fehlt.jpg\" }{\\fldrslt }} b"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case copied, since a leftover file would spoil the check at the
        // end of the loop. The folder is gone after this, so a case that copies has to create it
        // again.
        QDir(out).removeRecursively();
        PictureLinking linking{pictures, out, c.copy};
        linking.embed = true;
        const QString text = RelinkIncludedPictures(c.field, linking);
        // The pattern is anchored at both ends, so leftovers of the old field before or after the
        // picture fail the case.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + c.expected + QStringLiteral("$")).match(text).hasMatch())
            << text.left(400).toStdString();
        // Embedding does not replace copying: with copy set, the file is also placed beside the
        // report.
        EXPECT_EQ(QFileInfo::exists(out + QStringLiteral("Hof alt.jpg")), c.copy);
    }
}
