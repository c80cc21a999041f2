// Memo attachments: each "~~" link kind under its settings, refused and broken links, the
// album references and the album file written at the report's closing.

#include "../phrases/phrasefixture.h"

#include "common/fileservices.h"
#include "reports/entries/attachments.h"
#include "reports/sources/filelinks.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace phrasestest;
using reports::entries::AlbumReference;
using reports::entries::CloseUpLineBreak;
using reports::entries::TextAttachments;
using reports::entries::WritePictureAlbums;
namespace sopt = settings::options;

// Follows the name of a file that cannot be found. It opens with the colon, so an expected text
// appends it straight after the name, as in "Fehlt.png: " and then the coloured words. Pictures,
// documents and the album file share this wording.
const QString kNotThere = QStringLiteral(": {\\cf6 nicht vorhanden }");

// Gives the tests a small media tree on disk, the folder options pointing into it and a database
// with one person. The derived tests write further files into the same tree.
class AttachmentsTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        media = home_->path() + QStringLiteral("medien/");
        for (const char* sub : {"bilder/Familie", "docs", "audio", "video"})
            QDir().mkpath(media + QString::fromLatin1(sub));
        // The folder options carry their closing slash. The expected link targets below are built
        // the same way, as folder plus file name, so a missing slash here would show up as a
        // different path there.
        options.set(sopt::JPGEdit, media + QStringLiteral("bilder/"));
        options.set(sopt::DocEdit, media + QStringLiteral("docs/"));
        options.set(sopt::WAVEdit, media + QStringLiteral("audio/"));
        options.set(sopt::AVIEdit, media + QStringLiteral("video/"));
        // The size matters: the tests look for "\picw8\pich6" in the RTF, which is this 8 by 6
        // picture.
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // The picture lies one folder below the one named in the option, while the memos write
        // plain "Hof.png". Finding it therefore depends on the search going into subfolders.
        ASSERT_TRUE(picture.save(media + QStringLiteral("bilder/Familie/Hof.png")));
        reportstest::writeBytes(media + QStringLiteral("docs/Brief.pdf"), "%PDF-1.4");
        reportstest::writeBytes(media + QStringLiteral("audio/Lied.mp3"), "ID3");
        // One listed picture exists and the other does not, so an album made from this list has
        // one embedded picture and one "not there" remark.
        reportstest::writeBytes(media + QStringLiteral("docs/BL_Hochzeit.txt"), "Hof.png\r\nFehlt.png\r\n");
        // A file outside the media folders that a "../" link would reach.
        reportstest::writeBytes(home_->path() + QStringLiteral("geheim.txt"), "geheim");
        // The search index belongs to the program, not to one test. It is dropped once the files
        // are in place, and again in TearDown, so that no test gets answers gathered from another
        // test's folders.
        InvalidateFileSearchIndex();
        SetFileSearchRecheckInterval(0);
        // The person row has to be written before open(), which opens the database on the rows
        // prepared so far.
        createDatabaseOnce();
        open();
    }
    void TearDown() override {
        InvalidateFileSearchIndex();
        PhraseTest::TearDown();
    }
    void createDatabaseOnce() { person(1, {{f::FName, QStringLiteral("Hofer")}, {f::VName, QStringLiteral("Hans")}}); }
    // Every option of the attachments off, then the given ones on.
    void only(const QStringList& on) {
        // An option missing from this list keeps whatever value an earlier case gave it. A test
        // that relies on another option being off must add it here or set it itself, as the album
        // test does with BildGrp.
        for (const QString& id : {sopt::mMemoWWW, opt::mBild, opt::mMemoAV, sopt::mMemoDoK, opt::mAlbBilderRTF,
                                  opt::mBilder, opt::mBmk, opt::mMedFilesRTF})
            options.set(id, false);
        // Runs after the loop that clears, so an id named in both lists ends up on.
        for (const QString& id : on) options.set(id, true);
    }

    QString media;
};

// Builds the expected RTF field by hand instead of asking the code under test. The target goes
// into the field instruction and the shown text into the result. The three closing braces end the
// character style group, the result and the field.
QString hyperlink(const QString& target, const QString& shown) {
    return QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"") + target +
           QStringLiteral("\" }}{\\fldrslt {\\cs16\\ul\\cf2\\ ") + shown + QStringLiteral("}}}");
}

// Each link kind under the settings that decide it; whole results worked out from the rules.
TEST_F(AttachmentsTest, EachLinkKindFollowsItsSetting) {
    // A case lists only the options that are on; only() turns the others off. The expected text is
    // the whole result, so stray blanks or line breaks around a link fail the case too.
    struct Case {
        const char* name;
        QStringList on;
        QString memo;
        QString expected;
    };
    const QString docPath = media + QStringLiteral("docs/Brief.pdf");
    const QString audioPath = media + QStringLiteral("audio/Lied.mp3");
    // Without hyperlinks the path is printed as text, with backslashes, and RTF needs each of them
    // doubled. So "docs/Brief.pdf" is expected as "docs\\Brief.pdf", while the hyperlink case
    // keeps the forward slashes of docPath.
    QString docShown = docPath;
    docShown.replace(u'/', QStringLiteral("\\\\"));
    // A link whose kind is switched off takes the line break after it along: "Zeile eins", link
    // and "Zeile zwei" on three lines become two lines, and "A ~~Hof.png" followed by a new line
    // with "B" becomes "AB", losing the blank as well. Where text precedes and nothing follows, as
    // in "vor ~~Brief.pdf", the blank stays. An address with another scheme is not dropped but
    // loses its "~~" and stays as plain text.
    const std::vector<Case> cases = {
        {"web address with caption", {sopt::mMemoWWW},
         QString::fromUtf8("Siehe ~~https://example.org/a /°Beispiel°/ hier"),
         QStringLiteral("Siehe ") + hyperlink(QStringLiteral("https://example.org/a"), QStringLiteral("Beispiel")) +
             QStringLiteral(" hier")},
        {"www name gets http", {sopt::mMemoWWW}, QStringLiteral("~~www.example.org"),
         hyperlink(QStringLiteral("http://www.example.org"), QStringLiteral("www.example.org"))},
        {"web address dropped without leaving a line", {},
         QStringLiteral("Zeile eins\r\n~~www.example.org\r\nZeile zwei"), QStringLiteral("Zeile eins\r\nZeile zwei")},
        {"other scheme is no link", {sopt::mMemoWWW}, QStringLiteral("~~javascript:alert(1)//www.x.de"),
         QStringLiteral("javascript:alert(1)//www.x.de")},
        {"address without http:// is no link", {sopt::mMemoWWW}, QStringLiteral("~~http:javascript:alert(1)"),
         QStringLiteral("http:javascript:alert(1)")},
        {"missing picture", {opt::mBild}, QStringLiteral("~~Fehlt.png"), QStringLiteral("Fehlt.png") + kNotThere},
        {"picture without picture option is dropped", {sopt::mMemoDoK}, QStringLiteral("A ~~Hof.png\r\nB"),
         QStringLiteral("AB")},
        {"document as see-also link", {sopt::mMemoDoK, opt::mBmk}, QString::fromUtf8("~~Brief.pdf /°Ein Brief°/"),
         QStringLiteral("Siehe auch {\\i Ein Brief (") + hyperlink(docPath, QStringLiteral("Ein Brief")) +
             QStringLiteral(") }")},
        {"document without hyperlinks shows its path", {sopt::mMemoDoK}, QString::fromUtf8("~~Brief.pdf /°Brief°/"),
         QStringLiteral("Siehe auch {\\i Brief (Brief: ") + docShown + QStringLiteral(") }")},
        {"document dropped without documents option", {opt::mMemoAV}, QStringLiteral("vor ~~Brief.pdf"),
         QStringLiteral("vor ")},
        {"unknown extension not there", {sopt::mMemoDoK}, QStringLiteral("~~notiz.xyz"),
         QStringLiteral("Siehe auch {\\i notiz.xyz (notiz.xyz") + kNotThere + QStringLiteral(") }")},
        {"clip from the audio folder", {opt::mMemoAV, opt::mBmk}, QStringLiteral("~~Lied.mp3"),
         QStringLiteral("Siehe auch {\\i Lied.mp3 (") + hyperlink(audioPath, QStringLiteral("Lied.mp3")) +
             QStringLiteral(") }")},
        {"link at the memo end", {sopt::mMemoWWW, opt::mBild, sopt::mMemoDoK}, QStringLiteral("Text ~~"),
         QStringLiteral("Text ")},
        {"memo text is escaped, inserted RTF is not", {opt::mBild}, QStringLiteral("{a} \\b ~~Fehlt.png"),
         QStringLiteral("\\{a\\} \\\\b Fehlt.png") + kNotThere},
        {"marked passages are removed", {}, QString::fromUtf8("§/$KB(1)/§\r\nText"), QStringLiteral("Text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, so the order of the rows does not matter.
        only(c.on);
        EXPECT_EQ(TextAttachments(*ctx, c.memo, 1).toStdString(), c.expected.toStdString());
    }
}

TEST_F(AttachmentsTest, FoundPictureBecomesAPictureParagraphWithCaption) {
    only({opt::mBild});
    // The caption contains braces on purpose. Unescaped they would open and close an RTF group and
    // vanish from the printed caption; the check below expects them as "\{alte\}".
    const QString text = TextAttachments(*ctx, QString::fromUtf8("Der Hof:\r\n~~Hof.png /°Der {alte} Hof°/"), 1);
    // The report is for a word processor: the picture itself, not a link to it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Der Hof:\r\n{\\par \\pard \\qc\\keepn {\\pict\\pngblip\\picw8\\pich6\\picwgoal")))
        << text.toStdString();
    // INCLUDEPICTURE is the field that points at a picture file outside the document; with it the
    // report would lose its pictures when moved without them.
    EXPECT_FALSE(text.contains(QStringLiteral("INCLUDEPICTURE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("{\\i Bild: }Der \\{alte\\} Hof\\par \\pard }"))) << text.toStdString();
    // One unclosed group would carry its formatting into the rest of the report or cut the
    // document short.
    EXPECT_TRUE(bracesBalance(text)) << text.toStdString();
}

// Links that name folders never reach a file: the name stays as typed, nothing is opened,
// linked or copied, even when a file of that name exists outside the media folders.
TEST_F(AttachmentsTest, LinksNamingFoldersAreRefused) {
    // The link kinds are all switched on, so a name that stays plain text was refused for its form
    // and not because an option was off.
    only({sopt::mMemoWWW, opt::mBild, opt::mMemoAV, sopt::mMemoDoK, opt::mBmk, opt::mMedFilesRTF});
    // Gives copied media files a place to go, which is where the check for geheim.txt looks
    // further down.
    report->OutputDir = outDir;
    // Seen from medien/docs/, "../../geheim.txt" leads exactly to the file that SetUp wrote beside
    // the media tree. The other forms cover a single step up, the backslash and an absolute path.
    for (const QString& memo : {QStringLiteral("Siehe ~~../../geheim.txt"), QStringLiteral("Siehe ~~../geheim.txt"),
                                QStringLiteral("Siehe ~~..\\geheim.txt"), QStringLiteral("Siehe ~~/etc/passwd")}) {
        SCOPED_TRACE(memo.toStdString());
        const QString text = TextAttachments(*ctx, memo, 1);
        EXPECT_FALSE(text.contains(QStringLiteral("HYPERLINK"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("INCLUDEPICTURE"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("geheim}"))) << text.toStdString();  // no file content
        EXPECT_TRUE(text.startsWith(QStringLiteral("Siehe "))) << text.toStdString();
    }
    // Only the "~~" goes; the rest of the memo is unchanged, without the "not there" remark that a
    // plain unknown name gets.
    EXPECT_EQ(TextAttachments(*ctx, QStringLiteral("Siehe ~~../../geheim.txt"), 1),
              QStringLiteral("Siehe ../../geheim.txt"));
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("geheim.txt")));
    // A name with a drive or scheme colon is looked up nowhere.
    EXPECT_EQ(TextAttachments(*ctx, QStringLiteral("~~C:geheim.txt"), 1),
              QStringLiteral("Siehe auch {\\i C:geheim.txt (C:geheim.txt") + kNotThere + QStringLiteral(") }"));
}

TEST_F(AttachmentsTest, CloseUpLineBreakRemovesTheLineLeftByALink) {
    // The place p counts from 1 and names the character that now stands where the link was. In "A
    // \r\nB" place 3 is the CR: the blank before it and the CR LF after it go, leaving "AB". In "A
    // B" place 3 is the B, so the blank is kept as well.
    struct Case {
        const char* name;
        QString text;
        int p;
        bool pictures;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"blanks and CR LF after the place", QStringLiteral("A \r\nB"), 3, true, QStringLiteral("AB")},
        {"link at the very start", QStringLiteral("\r\nRest"), 1, true, QStringLiteral("Rest")},
        {"text follows: nothing removed", QStringLiteral("A B"), 3, true, QStringLiteral("A B")},
        {"position 0: nothing", QStringLiteral("\r\nX"), 0, true, QStringLiteral("\r\nX")},
        {"a lone LF goes alone", QStringLiteral("A\nB"), 2, true, QStringLiteral("AB")},
        {"protected blank line without pictures", PB + QStringLiteral("\r\n"), 8, false, QString()},
        {"protected blank line with pictures", PB + QStringLiteral("\r\n"), 8, true, PB + QStringLiteral("\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases have the same text and place and differ only in this option, which
        // decides whether a protected blank line survives.
        options.set(opt::mBild, c.pictures);
        // CloseUpLineBreak changes the string it is given, so it works on a copy of the constant
        // case.
        QString t = c.text;
        CloseUpLineBreak(*ctx, t, c.p);
        EXPECT_EQ(t, c.expected);
    }
}

TEST_F(AttachmentsTest, AlbumReferenceIsNotedOnceAndNeedsAlbumsAndPictures) {
    only({opt::mBild, opt::mAlbBilderRTF});
    // The same memo is resolved twice: the printed reference appears both times, but the report's
    // list gets one entry.
    const QString memo = QString::fromUtf8("~~BL_Hochzeit.txt /°Hochzeit 1900°/");
    EXPECT_EQ(TextAttachments(*ctx, memo, 1), QStringLiteral("\\par Siehe Album {\\i Hochzeit 1900}\\par "));
    EXPECT_EQ(TextAttachments(*ctx, memo, 1), QStringLiteral("\\par Siehe Album {\\i Hochzeit 1900}\\par "));
    // An entry is the caption, " §§ " and the name of the list file.
    EXPECT_EQ(report->AlbumList, QStringList{QString::fromUtf8("Hochzeit 1900 §§ BL_Hochzeit.txt")});

    // With this option the reference gets a figure number. The number is a SEQ field with an empty
    // result, which the word processor fills in when it updates its fields.
    options.set(opt::mBilder, true);
    EXPECT_EQ(AlbumReference(*ctx, QStringLiteral("BL_Hochzeit.txt"), QStringLiteral("Hochzeit 1900")),
              QStringLiteral("\\par {\\i {Abb. }{\\field{\\*\\fldinst {SEQ Abb. \\\\* ARABIC }}{\\fldrslt }}}: Siehe Album "
                             "{\\i Hochzeit 1900}\\par "));
    // The underscore before the extension is what suppresses the reference. A list file that
    // merely does not exist is still noted, as the BL_Weg.txt case at the end shows.
    EXPECT_EQ(AlbumReference(*ctx, QStringLiteral("BL_Alt_.txt"), QStringLiteral("x")), QString());
    // Either setting is enough for pictures: with mBild off, BildGrp 2 still gives a reference,
    // and only both off give none.
    options.set(opt::mBild, false);
    options.set(sopt::BildGrp, 2);
    EXPECT_FALSE(AlbumReference(*ctx, QStringLiteral("BL_Hochzeit.txt"), QStringLiteral("y")).isEmpty());
    options.set(sopt::BildGrp, 0);
    EXPECT_EQ(AlbumReference(*ctx, QStringLiteral("BL_Hochzeit.txt"), QStringLiteral("y")), QString());
    // Albums off: the album link is dropped without a trace.
    only({opt::mBild});
    EXPECT_EQ(TextAttachments(*ctx, QStringLiteral("Vor\r\n") + memo + QStringLiteral("\r\nNach"), 1),
              QStringLiteral("Vor\r\nNach"));
}

// A picture list in an HTML album link: only with the album kind "HTML-Album", through the
// album writer the program installs.
TEST_F(AttachmentsTest, PictureListLinksToItsHtmlAlbumOnlyForHtmlAlbums) {
    // Collects one line per call of the album writer, so the test can tell how often it ran and
    // with which values.
    QStringList written;
    reports::sources::SetHtmlAlbumWriter([&](const QString& list, const QString& title, const QString& pages,
                                             const QString&, const QString&, int height) {
        written << list + u'|' + title + u'|' + pages + u'|' + QString::number(height);
        return QStringLiteral("BL_Hochzeit.htm");
    });
    reports::sources::FileLinkSettings s;
    s.albumPagesFolder = outDir;
    s.albumPictureHeight = 120;
    const QString list = media + QStringLiteral("docs/BL_Hochzeit.txt");
    s.albumKind = 0;
    EXPECT_EQ(reports::sources::FileHyperlink(s, list, QStringLiteral("Hochzeit")), QString());
    // The writer returns "BL_Hochzeit.htm" but the link is expected as "bl_hochzeit.htm": the file
    // name is put in lower case for the link.
    s.albumKind = 1;
    EXPECT_EQ(reports::sources::FileHyperlink(s, list, QStringLiteral("Hochzeit")),
              hyperlink(QStringLiteral("bl_hochzeit.htm"), QStringLiteral("Hochzeit")));
    // Exactly one call is recorded, so the request with album kind 0 above never reached the
    // writer.
    EXPECT_EQ(written, QStringList{list + QStringLiteral("|Hochzeit|") + outDir + QStringLiteral("|120")});
    // The installed writer is global and refers to the local list, so it must be removed before
    // the test returns. The checks above are EXPECTs, which go on after a failure, so this line is
    // still reached. Without a writer even album kind 1 gives no link.
    reports::sources::SetHtmlAlbumWriter({});
    EXPECT_EQ(reports::sources::FileHyperlink(s, list, QStringLiteral("Hochzeit")), QString());
}

// The "~~" marks of a source file's entry are resolved like those of memos when a report
// reads the entry; a link naming a folder stays text there too.
TEST_F(AttachmentsTest, SourceEntryLinksAreResolvedWhenAReportReadsTheEntry) {
    only({sopt::mMemoDoK, opt::mBmk, opt::mBild, opt::mAlbBilderRTF});
    // The entry under test lies between two rules of dashes and is followed by entry 13. It is
    // written as Latin-1, so the degree signs around the caption are single bytes on disk.
    reportstest::writeBytes(media + QStringLiteral("docs/KB.txt"),
                            QString::fromUtf8("Kirchenbuch\r\n---------------\r\n(12) Taufe des Hans ~~Brief.pdf "
                                              "/°Taufschein°/\r\nAuch ~~../../geheim.txt und ~~BL_Hochzeit.txt "
                                              "/°Hochzeit°/\r\n---------------\r\n(13) Anderes\r\n")
                                .toLatin1());
    // KB.txt was added after SetUp had dropped the index, so the index is dropped once more.
    InvalidateFileSearchIndex();
    reports::sources::SourceNotes notes(*database, report->options());
    // Ties the notes to the report, whose AlbumList must hold the album named in the entry at the
    // end of the test.
    notes.report = report.get();
    bool opened = false;
    const QString entry = notes.ReadEntry(QStringLiteral("KB"), QStringLiteral("12"), false, &opened);
    // An unopened source file would make the text checks below meaningless, so the test stops
    // here.
    ASSERT_TRUE(opened);
    EXPECT_TRUE(entry.startsWith(QStringLiteral("(12) Taufe des Hans Siehe auch {\\i Taufschein (") +
                                 hyperlink(media + QStringLiteral("docs/Brief.pdf"), QStringLiteral("Taufschein")) +
                                 QStringLiteral(") }")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Auch ../../geheim.txt und \\par Siehe Album {\\i Hochzeit}")))
        << entry.toStdString();
    EXPECT_FALSE(entry.contains(QStringLiteral("~~")));
    EXPECT_EQ(report->AlbumList, QStringList{QString::fromUtf8("Hochzeit §§ BL_Hochzeit.txt")});
}

// Adds the closing step that writes the albums. The report runs it from CloseReportFile, so the
// references noted until then are included, and the output file name is read only at that moment.
class AlbumFileTest : public AttachmentsTest {
protected:
    void SetUp() override {
        AttachmentsTest::SetUp();
        only({opt::mBild, opt::mAlbBilderRTF});
        report->closing.pictureAlbums = [this] {
            WritePictureAlbums(*report, *database, report->OutputFileName());
        };
    }
};

TEST_F(AlbumFileTest, AlbumsAreWrittenIntoTheAlbumFileAtClosing) {
    // A second album with the one picture that exists. Together with the Hochzeit list this makes
    // two embedded pictures in the album file; a third would mean that the album referenced twice
    // was also written twice.
    reportstest::writeBytes(media + QStringLiteral("docs/BL_Garten.txt"), "Hof.png\r\n");
    openReport(QStringLiteral("Liste.rtf"));
    ASSERT_EQ(report->OpenReportKind(), 4);
    // Hochzeit is noted first and Garten second, so finding Garten first in the album file proves
    // the sorting and not the order of the calls.
    report->writeLine(TextAttachments(*ctx, QString::fromUtf8("~~BL_Hochzeit.txt /°Hochzeit°/"), 1));
    report->writeLine(TextAttachments(*ctx, QString::fromUtf8("~~BL_Garten.txt /°Garten°/"), 1));
    report->writeLine(TextAttachments(*ctx, QString::fromUtf8("~~BL_Hochzeit.txt /°Hochzeit°/"), 1));
    const QString albumFile = outDir + QStringLiteral("Liste_ALB.rtf");
    // Closing the report asks for the album file's name, so the answer has to be laid ready before
    // CloseReportFile.
    user.answerFile(albumFile);
    report->CloseReportFile(false);

    const QString main = QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("Liste.rtf")));
    EXPECT_TRUE(main.contains(QStringLiteral("Siehe Album {\\i Garten}")));
    const QString album = QString::fromLatin1(reportstest::readBytes(albumFile));
    ASSERT_FALSE(album.isEmpty());
    EXPECT_TRUE(album.contains(QStringLiteral("\\qc\\widctlpar Bilder-Alben"))) << album.toStdString();
    // Sorted by caption: Garten before Hochzeit, a page break between them.
    const qsizetype garten = album.indexOf(QStringLiteral("\\qc\\widctlpar Garten"));
    const qsizetype hochzeit = album.indexOf(QStringLiteral("\\qc\\widctlpar Hochzeit"));
    // Both positions are asserted because the text between them is cut out next. The second check
    // also rules out a missing Hochzeit heading, since -1 is not greater than garten.
    ASSERT_GE(garten, 0);
    ASSERT_GT(hochzeit, garten);
    EXPECT_TRUE(album.mid(garten, hochzeit - garten).contains(QStringLiteral("\\page")));
    // The album file is for a word processor: its pictures are embedded.
    EXPECT_EQ(album.count(QStringLiteral("{\\pict\\pngblip\\picw8\\pich6")), 2);
    EXPECT_FALSE(album.contains(QStringLiteral("INCLUDEPICTURE")));
    EXPECT_TRUE(album.contains(QStringLiteral("Fehlt.png") + kNotThere));
    // Passes for twenty or more closing braces at the end; trailing line breaks are trimmed first.
    EXPECT_TRUE(album.trimmed().endsWith(QString(20, u'}')));
    // The list is emptied by the closing, so a following report starts without old albums.
    EXPECT_TRUE(report->AlbumList.isEmpty());
    EXPECT_EQ(report->OpenReportKind(), 0);
}

TEST_F(AlbumFileTest, AtMostThirtyAlbumsAreWritten) {
    openReport(QStringLiteral("Liste.rtf"));
    // The numbers are padded to two digits, "01" to "31", so sorting by caption matches counting
    // order and album 31 is the one left out.
    for (int i = 1; i <= 31; ++i) {
        const QString name = QStringLiteral("BL_A%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        reportstest::writeBytes(media + QStringLiteral("docs/") + name, "Hof.png\r\n");
        AlbumReference(*ctx, name, QStringLiteral("Album %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    InvalidateFileSearchIndex();
    // The limit does not apply while references are collected; all 31 are kept, and the cut to 30
    // happens when the album file is written.
    ASSERT_EQ(report->AlbumList.size(), 31);
    const QString albumFile = outDir + QStringLiteral("Liste_ALB.rtf");
    user.answerFile(albumFile);
    report->CloseReportFile(false);
    const QString album = QString::fromLatin1(reportstest::readBytes(albumFile));
    EXPECT_TRUE(album.contains(QStringLiteral("Es werden nur 30 von 31 Alben ausgegeben."))) << album.left(2000).toStdString();
    EXPECT_TRUE(album.contains(QStringLiteral("\\qc\\widctlpar Album 30")));
    EXPECT_FALSE(album.contains(QStringLiteral("\\qc\\widctlpar Album 31")));
}

TEST_F(AlbumFileTest, AlbumsOffOrAMissingListWriteNoAlbum) {
    openReport(QStringLiteral("Liste.rtf"));
    // The album is noted while albums are on and the option is switched off before closing. The
    // setting at closing decides: no file is written, yet the list is still cleared.
    AlbumReference(*ctx, QStringLiteral("BL_Hochzeit.txt"), QStringLiteral("Hochzeit"));
    options.set(opt::mAlbBilderRTF, false);
    report->CloseReportFile(false);
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("Liste_ALB.rtf")));
    EXPECT_TRUE(report->AlbumList.isEmpty());

    // A list that is gone by the closing is reported; the album file still closes cleanly.
    options.set(opt::mAlbBilderRTF, true);
    openReport(QStringLiteral("Zwei.rtf"));
    // No such list was ever written to disk. The reference is noted all the same, and the absence
    // comes up only when the albums are written.
    AlbumReference(*ctx, QStringLiteral("BL_Weg.txt"), QStringLiteral("Weg"));
    user.answerFile(outDir + QStringLiteral("Zwei_ALB.rtf"));
    report->CloseReportFile(false);
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Datei BL_Weg.txt ist nicht vorhanden.")));
    const QString album = QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("Zwei_ALB.rtf")));
    // With a single album the title is in the singular, where the file with two albums has
    // "Bilder-Alben".
    EXPECT_TRUE(album.contains(QStringLiteral("Bilder-Album")));
    EXPECT_TRUE(album.trimmed().endsWith(QString(20, u'}')));
}

}  // namespace
