// The memo check (signature passages outside file links, stray line breaks) and the media
// check (files named by links, media rows, picture sources and picture lists; thumbnails;
// the lists of used and missing files), also over a folder of ten thousand pictures.
#include "checks/mediacheck.h"
#include "checks/memocheck.h"
#include "plausibilityfixture.h"
#include "support/qtprinters.h"
#include "support/scratchhome.h"

#include <QDir>

// File-local names of this source stay its own inside a unity batch.
namespace unit_memomedia_test {

namespace {

using namespace checkstest;

// An empty messages list means that the scan has to stay silent. The name becomes the suffix of
// the generated test, so it has to be unique in the table and made of letters, digits and
// underscores only.
struct MemoCase {
    const char* name;
    const char* memo;
    QStringList messages;
};

// Needs no database: the scan gets the table name, the label of the record and the text, and
// returns its messages.
class MemoScan : public ::testing::TestWithParam<MemoCase> {};

TEST_P(MemoScan, ReportsSignaturesAndStrayBreaks) {
    const MemoCase& c = GetParam();
    // The record label brings its own leading blank, which is why the expected messages show two
    // blanks after "Ahnen.db:".
    EXPECT_EQ(checks::ScanMemo(QStringLiteral("Ahnen.db"), QStringLiteral(" PN= 7"), QString::fromUtf8(c.memo)), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoScan,
    ::testing::Values(MemoCase{"plainLines", "Bauer in Köln.\r\nZweite Zeile.", {}},
                      MemoCase{"signatureBeforeALink", "Text\r\n/°Foto: Archiv°/ ~~Bild.jpg",
                               {"Ahnen.db:  PN= 7 / Zeile 2= /°Foto: Archiv°/ ~~Bild.jpg"}},
                      MemoCase{"signatureAfterALinkBelongsToIt", "~~Bild.jpg /°Foto°/", {}},
                      MemoCase{"loneLineFeedInsideALine", "Erste Zeile\nnoch die erste\r\nzweite",
                               {"Ahnen.db:  PN= 7 / Umbruch in Zeile 1= Erste Zeile\nnoch die erste"}},
                      MemoCase{"loneCarriageReturn", "eins\rzwei", {"Ahnen.db:  PN= 7 / Umbruch in Zeile 1= eins\rzwei"}}),
    [](const ::testing::TestParamInfo<MemoCase>& info) { return std::string(info.param.name); });

TEST_F(PlausiTest, TheMemoRunLabelsAUnionWithoutHusbandWithTheWife) {
    addRows(t::Ahnen, {person(1, 0, 0, "m", "Bär", "Otto", "1860.01.01"), person(2, 0, 0, "f", "Kühn", "Anna", "1862.01.01")});
    // Husband 0 and wife 2: with no husband to name, the message has to carry "PN= 2".
    QVariantMap u = marriage(0, 0, 2, 1, "X", "01.01.1885");
    u.insert(f::Memo, QStringLiteral("/°Urkunde°/"));
    addRows(t::Ehen, {u});
    ASSERT_TRUE(openDatabase());
    checks::MemoCheckTables tables;
    tables.ahnen = tables.ehen = true;
    // The run changes this string: "aa" goes in, "ab" comes back, and the error file is named with
    // the new value.
    QString status = QStringLiteral("aa");
    const checks::MemoCheckResult r = checks::RunMemoCheck(*database, tables, status, false);
    EXPECT_EQ(r.errorFile, state().DatabaseDir + QStringLiteral("PlausiMemoFehler_ab.txt"));
    EXPECT_EQ(status, QStringLiteral("ab"));
    EXPECT_EQ(messageLines(r.errorFile), QStringList{"1.) Ehen.db:  PN= 2 / Zeile 1= /°Urkunde°/"});
}

// The tests rely on which thumbnails exist: Hof.jpg has its Hof_t.jpg, alt/Kirche.jpg and
// Taufe.png have none. A new file in this tree can change what the other tests expect.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name is appended directly, so home.path() has to end with a slash. The
        // folders end with one too, because the tests append file names the same way.
        pictures = home.path() + QStringLiteral("Bilder/");
        documents = home.path() + QStringLiteral("Dokumente/");
        for (const QString& p : {pictures + QStringLiteral("Hof.jpg"), pictures + QStringLiteral("Hof_t.jpg"),
                                 pictures + QStringLiteral("alt/Kirche.jpg"), pictures + QStringLiteral("Taufe.png"),
                                 documents + QStringLiteral("BL_Album.txt"), documents + QStringLiteral("Brief.pdf")})
            touch(p);
        QFile list(documents + QStringLiteral("BL_Album.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // Two faults on purpose: the blank second line and Fehlt.jpg, which is not in the picture
        // folder. Hof.jpg is there and gives no message.
        list.write("Hof.jpg\r\n\r\nFehlt.jpg\r\n");
        list.close();
        folders.picture = pictures;
        folders.document = documents;
        folders.audio = folders.video = documents;
    }
    // Creates the parent folders first, since QFile does not. A failed ASSERT leaves only this
    // function, not the SetUp or test that called it; the macro also requires the return type
    // void.
    static void touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    testsupport::ScratchHome home;
    QString pictures, documents;
    familydb::media::MediaFolders folders;
};

TEST_F(MediaTest, LinksThumbnailsAndPictureLists) {
    // The first flag turns on the thumbnail check, the second the lists of used and missing files.
    // This one checker serves all calls below, so its lists add up over them.
    checks::MediaChecker media(folders, {}, {true, true});
    // No message for either link: Hof.jpg exists together with its thumbnail, and the web address
    // is not looked for as a file.
    EXPECT_EQ(media.CheckMediaLinks(QStringLiteral("siehe ~~Hof.jpg und ~~http://www.example.org/x")), QString());
    // The bare name is enough to find the picture in the subfolder "alt", so only the thumbnail is
    // reported. Each message begins with its own line break, so several can be strung together.
    EXPECT_EQ(media.CheckMediaLinks(QStringLiteral("~~Kirche.jpg")),
              QStringLiteral("\r\n Vorschaubild Kirche_t.jpg existiert nicht"));
    EXPECT_EQ(media.CheckMediaLinks(QStringLiteral("~~Scheune.jpg")), QStringLiteral("\r\n Datei Scheune.jpg existiert nicht"));
    // A picture list names its pictures line by line.
    const QString album = documents + QStringLiteral("BL_Album.txt");
    EXPECT_EQ(media.CheckMediaLinks(QStringLiteral("~~BL_Album.txt")),
              QStringLiteral("\r\n Leerzeile in ") + album + QStringLiteral("\r\n Bild Fehlt.jpg in ") + album +
                  QStringLiteral(" existiert nicht"));
    // For the album its own full path is listed, not Fehlt.jpg. It comes first although it was
    // checked last, so the list does not follow the order of the calls.
    EXPECT_EQ(media.missingList(), (QStringList{album, "Kirche_t.jpg", "Scheune.jpg"}));
    // The used list holds the full path of the file found, not the name as the link gave it.
    EXPECT_TRUE(media.usedList().contains(pictures + QStringLiteral("alt/Kirche.jpg")));

    // With both flags off the same link gives no message, and no list files are written although a
    // picture was checked.
    checks::MediaChecker noThumbnails(folders, {}, {false, false});
    EXPECT_EQ(noThumbnails.CheckMediaLinks(QStringLiteral("~~Kirche.jpg")), QString());
    EXPECT_TRUE(noThumbnails.missingList().isEmpty());
    EXPECT_TRUE(noThumbnails.WriteMediaLists(home.path(), QStringLiteral("aa"), QStringLiteral("15.12.2026")).isEmpty());
}

TEST_F(MediaTest, NamesFromDataStayInsideTheirFolder) {
    const checks::MediaFolderIndex index(pictures);
    // Upper and lower case do not matter in the search, but the result has the spelling of the
    // disk.
    EXPECT_EQ(index.find(QStringLiteral("hof.JPG")), pictures + QStringLiteral("Hof.jpg"));
    EXPECT_EQ(index.find(QStringLiteral("alt/Kirche.jpg")), pictures + QStringLiteral("alt/Kirche.jpg"));
    // A folder that does not fit is no obstacle: the search falls back to the base name and finds
    // the picture under "alt".
    EXPECT_EQ(index.find(QStringLiteral("anders/Kirche.jpg")), pictures + QStringLiteral("alt/Kirche.jpg"));
    // ".." and absolute names are looked up by their base name, inside the folder only.
    EXPECT_EQ(index.find(QStringLiteral("../../etc/Hof.jpg")), pictures + QStringLiteral("Hof.jpg"));
    EXPECT_EQ(index.find(QStringLiteral("/etc/passwd")), QString());
    EXPECT_EQ(index.find(QStringLiteral("..")), QString());
}

TEST_F(MediaTest, PictureSourcesAndMediaRows) {
    checks::MediaChecker media(folders, {}, {false, false});
    // ".png" is the fourth extension tried; a source that is a number is no picture.
    EXPECT_EQ(media.CheckSourcePictures(QStringLiteral("$ KB12 * & Taufe, 17"), QString()), QString());
    // Only the beginning and the end are compared here; the exact name in between is pinned by the
    // wildcard test below.
    const QString wedding = media.CheckSourcePictures(QStringLiteral("$ KB12 * & Hochzeit"), QString());
    EXPECT_TRUE(wedding.startsWith(QStringLiteral("Quellen: \r\n Datei Hochzeit"))) << wedding.toStdString();
    EXPECT_TRUE(wedding.endsWith(QStringLiteral(" existiert nicht"))) << wedding.toStdString();
    EXPECT_EQ(media.CheckMediaRow(QStringLiteral("01.01.1900"), QStringLiteral("Brief.pdf")), QStringList());
    // Date and file are judged independently: 31 February does not stop the search for the file,
    // and the date message comes first.
    EXPECT_EQ(media.CheckMediaRow(QStringLiteral("31.02.1900"), QStringLiteral("Akte.pdf")),
              (QStringList{"DatumsFehler Medien: 31.02.1900", "Medien: Akte.pdf existiert nicht"}));
    EXPECT_EQ(media.CheckMediaRow(QString(), QStringLiteral("Notiz")), QStringList());  // no extension: not searched
}

// A picture source that is missing is named with every extension searched ("fehltbild.*"),
// in the message and in the list of missing files; found pictures keep their thumbnail
// check, and the messages keep the order of the sources.
TEST_F(MediaTest, AMissingSourcePictureIsNamedWithItsWildcard) {
    // The picture names follow the "&", separated by commas and without extension. "Quellen: "
    // stands once before all messages of a call, and not at all when nothing is missing.
    struct Case {
        const char* sources;
        const char* message;
        QStringList missing;
    } cases[] = {
        {"$ KB12 * & fehltbild", "Quellen: \r\n Datei fehltbild.* existiert nicht", {"fehltbild.*"}},
        {"$ KB12 * & Hof, Brückenbild", "Quellen: \r\n Datei Brückenbild.* existiert nicht", {"Brückenbild.*"}},
        {"$ KB12 * & Kirche, fehltbild",
         "Quellen: \r\n Vorschaubild Kirche_t.jpg existiert nicht\r\n Datei fehltbild.* existiert nicht",
         {"Kirche_t.jpg", "fehltbild.*"}},
        {"$ KB12 * & Hof", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources);
        // A new checker for each case, because the missing files of one case would otherwise still
        // be in the list of the next.
        checks::MediaChecker media(folders, {}, {true, true});
        EXPECT_EQ(media.CheckSourcePictures(QString::fromUtf8(c.sources), QString()), QString::fromUtf8(c.message));
        EXPECT_EQ(media.missingList(), c.missing);
    }
}

TEST_F(MediaTest, ListsAreWrittenSortedWithTheirCount) {
    checks::MediaChecker media(folders, {}, {true, true});
    // The returned messages do not matter here; the call is needed to fill the lists.
    media.CheckMediaLinks(QStringLiteral("~~Scheune.jpg ~~Hof.jpg ~~Kirche.jpg"));
    // The slash in "a/b" becomes "_" in the file names, as it would otherwise name a subfolder.
    // The list of used files comes first, that of missing ones second.
    const QStringList files = media.WriteMediaLists(home.path(), QStringLiteral("a/b"), QStringLiteral("15.12.2026"));
    ASSERT_EQ(files, (QStringList{home.path() + QStringLiteral("Medien_a_b.txt"), home.path() + QStringLiteral("FehlendeMedien_a_b.txt")}));
    QFile missing(files[1]);
    ASSERT_TRUE(missing.open(QIODevice::ReadOnly));
    // Kirche_t.jpg stands before Scheune.jpg although Scheune was linked first. Hof.jpg adds
    // nothing, since its thumbnail exists, so the count is 2.
    EXPECT_EQ(QString::fromUtf8(missing.readAll()),
              QStringLiteral("Liste der fehlenden Medien\r\nDatum: 15.12.2026\r\n\r\nKirche_t.jpg\r\nScheune.jpg\r\n\r\n2 Einträge\r\n"));
}

TEST_F(MediaTest, TenThousandFilesWithMissingOnes) {
    const QString big = home.path() + QStringLiteral("Viele/");
    // The files are spread over 25 subfolders, B26.jpg for example in O1, while the links below
    // give the bare name; each one has to be found across the folders.
    for (int i = 0; i < 10000; ++i) touch(big + QStringLiteral("O%1/B%2.jpg").arg(i % 25).arg(i));
    familydb::media::MediaFolders many;
    many.picture = many.document = many.audio = many.video = big;
    // The thumbnail check stays off: none of these pictures has a thumbnail, so every link would
    // give a message and the count below would be 10100 instead of 100.
    checks::MediaChecker media(many, {}, {false, true});
    int missing = 0;
    // Runs 100 numbers past the last file, so exactly B10000.jpg to B10099.jpg are missing.
    for (int i = 0; i < 10100; i += 1) {
        if (!media.CheckMediaLinks(QStringLiteral("~~B%1.jpg").arg(i)).isEmpty()) ++missing;
    }
    EXPECT_EQ(missing, 100);
    // All four media folders are the same one here, yet each file is listed once.
    EXPECT_EQ(media.usedList().size(), 10000);
    EXPECT_EQ(media.missingList().size(), 100);
    EXPECT_EQ(media.missingList().first(), QStringLiteral("B10000.jpg"));
}

}  // namespace

}  // namespace unit_memomedia_test
