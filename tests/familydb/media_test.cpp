// Media of a person: kinds and `Art` by extension, the folders, names from records that must
// not leave the media folders, the chooser's folder check, what the preview shows, pictures
// read safely, and the numbering and normalising of new rows.

#include "common/fileservices.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/media.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

namespace m = familydb::media;
namespace f = familydb::fields;
using m::MediaKind;

// The lists mix upper and lower case on purpose of the cases below, which pass only if extensions
// are compared without regard to case.
m::MediaExtensions extensions() {
    m::MediaExtensions e;
    e.picture = {".JPG", ".JPEG", ".PNG", ".GIF", ".BMP", ".jpe"};
    e.audio = {".wav", ".mp3", ".mid"};
    e.video = {".avi", ".mpg", ".mov"};
    return e;
}

// Only the extension after the last dot of the file name counts: archiv.tar.gz is judged by gz,
// and a dot in a folder name gives no extension. An unknown extension makes a document, a missing
// one no medium at all.
TEST(MediaKinds, KindFolderAndArtFollowTheExtension) {
    const m::MediaFolders folders{"/b/", "/a/", "/v/", "/d/"};
    struct Case {
        const char* name;
        MediaKind kind;
        const char* folder;
        const char* web;
    } cases[] = {
        {"Lied.MP3", MediaKind::Audio, "/a/", "avmedia/"},
        {"Film.Mov", MediaKind::Video, "/v/", "avmedia/"},
        {"Bild.jpeg", MediaKind::Picture, "/b/", "images/"},
        {"Urkunde.docx", MediaKind::Document, "/d/", "docs/"},
        {"Notizen", MediaKind::None, "", ""},
        {"Unter/Ordner.x/Datei", MediaKind::None, "", ""},
        {"archiv.tar.gz", MediaKind::Document, "/d/", "docs/"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(m::KindOfFile(name, extensions()), c.kind) << c.name;
        EXPECT_EQ(m::MediaDirForFile(name, extensions(), folders), QString::fromLatin1(c.folder)) << c.name;
        EXPECT_EQ(m::MediaSubfolderForFile(name, extensions()), QString::fromLatin1(c.web)) << c.name;
    }

    // How the file was attached decides the length: a picture's extension is cut to three letters,
    // so jpeg gives JPE and tiff gives TIF, while a document keeps all four of DOCX.
    struct ArtCase {
        const char* name;
        m::AttachAs as;
        const char* art;
    } arts[] = {
        {"Urkunde.docx", m::AttachAs::Document, "DOCX"},
        {"Bild.jpeg", m::AttachAs::Picture, "JPE"},
        {"Lied.mp3", m::AttachAs::Audio, "MP3"},
        {"a.b.tiff", m::AttachAs::Picture, "TIF"},
        {"ohne", m::AttachAs::Document, ""},
    };
    for (const ArtCase& c : arts)
        EXPECT_EQ(m::ArtForAttachedFile(QString::fromLatin1(c.name), c.as), QString::fromLatin1(c.art)) << c.name;

    // A blank Art is filled from the file name, where a web address gives WWW even if it ends in
    // .pdf, and docx is cut to DOC. An Art already given is kept whole and only put in upper case,
    // so docx stays DOCX.
    struct StoredCase {
        const char* art;
        const char* datei;
        const char* expected;
    } stored[] = {
        {"", "www.example.org/bild", "WWW"},
        {"", "https://example.org/x.pdf", "WWW"},
        {"", "Urkunde.docx", "DOC"},
        {"", "Bild.jpeg", "JPE"},
        {"docx", "Urkunde.docx", "DOCX"},
        {" ", "ohne", ""},
    };
    for (const StoredCase& c : stored)
        EXPECT_EQ(m::ArtWhenStored(QString::fromLatin1(c.art), QString::fromLatin1(c.datei)),
                  QString::fromLatin1(c.expected))
            << c.datei;
}

// A harmless relative path keeps its folders, with backslashes turned into slashes and single dots
// dropped. A path that climbs, starts at the root, a drive or the home folder is reduced to its
// last part, and to nothing if that part is itself "..".
TEST(MediaNames, NamesFromRecordsStayInsideTheirFolder) {
    struct Case {
        const char* datei;
        const char* safe;
    } cases[] = {
        {"Bild.jpg", "Bild.jpg"},
        {"Familie/Bild.jpg", "Familie/Bild.jpg"},
        {"Familie\\Bild.jpg", "Familie/Bild.jpg"},
        {"../../etc/passwd", "passwd"},
        {"Familie/../../x.jpg", "x.jpg"},
        {"/etc/passwd", "passwd"},
        {"C:\\Bilder\\Oma.jpg", "Oma.jpg"},
        {"~/geheim.txt", "geheim.txt"},
        {"./a/./b.jpg", "a/b.jpg"},
        {"..", ""},
        {"../", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m::SafeMediaName(QString::fromLatin1(c.datei)), QString::fromLatin1(c.safe)) << c.datei;
}

// Builds a small tree of media folders in a temporary directory for each test. Bilder2 and aussen
// lie beside the picture folder, so that tests can try files just outside it.
class MediaFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The closing slash matters, because the tests append relative names directly to root.
        root = dir.path() + "/";
        for (const char* d : {"Bilder/Familie", "Bilder2", "Audio", "Video", "Dokumente", "aussen"})
            QDir().mkpath(root + d);
        folders = {root + "Bilder/", root + "Audio/", root + "Video/", root + "Dokumente/"};
    }
    // Writes a file below root and returns its full path. The folder must exist already, since
    // opening a file for writing does not create it.
    QString touch(const QString& rel, const QByteArray& content = "x") {
        QFile file(root + rel);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return root + rel;
    }
    // Removes the whole tree when the fixture is destroyed, so each test starts from empty
    // folders.
    QTemporaryDir dir;
    QString root;
    m::MediaFolders folders;
};

TEST_F(MediaFolderTest, LookupRefusesPathsThatLeaveTheFolder) {
    touch("aussen/passwd");
    touch("Bilder/Familie/Oma.jpg");
    EXPECT_EQ(m::FindMediaFile("Oma.jpg", folders.picture), root + "Bilder/Familie/Oma.jpg");
    // The name is reduced to passwd, and no file of that name lies in the picture folder yet. The
    // file in aussen must not be returned in its place.
    EXPECT_EQ(m::FindMediaFile("../aussen/passwd", folders.picture), QString());
    EXPECT_EQ(m::FindMediaFile("../../etc/passwd", folders.picture), QString());
    EXPECT_EQ(m::FindMediaFile(root + "aussen/passwd", folders.picture), QString());
    // A link inside the folder that points outside is not followed.
    ASSERT_TRUE(QFile::link(root + "aussen/passwd", root + "Bilder/link.jpg"));
    EXPECT_EQ(m::FindMediaFile("link.jpg", folders.picture), QString());
    // A file of that base name inside the folder is what the reduced name finds.
    touch("Bilder/passwd");
    // The file was created after earlier lookups, so the search index is dropped before the next
    // one.
    InvalidateFileSearchIndex();
    EXPECT_EQ(m::FindMediaFile("../../etc/passwd", folders.picture), root + "Bilder/passwd");
}

TEST_F(MediaFolderTest, NamesWithFoldersAreFoundFromTheMediaFolder) {
    // Records written from the database folder name "Bilder/<family>/<file>"; the picture
    // folder is ".../Bilder/" itself, so the leading folder is not part of the tree.
    touch("Bilder/Familie/Oma_12_1.jpg");
    // Two files share the name Opa.jpg, so the cases can tell whether the folder part of a record
    // is honoured before the bare name.
    touch("Bilder/Familie/Opa.jpg");
    touch("Bilder/Opa.jpg");
    InvalidateFileSearchIndex();
    struct Case {
        const char* datei;
        const char* found;
    } cases[] = {
        {"Bilder/Familie/Oma_12_1.jpg", "Bilder/Familie/Oma_12_1.jpg"},  // tail "Familie/..."
        {"Familie/Oma_12_1.jpg", "Bilder/Familie/Oma_12_1.jpg"},
        {"Andere/Oma_12_1.jpg", "Bilder/Familie/Oma_12_1.jpg"},  // the file name alone last
        {"Familie/Opa.jpg", "Bilder/Familie/Opa.jpg"},           // the folders decide first
        {"Opa.jpg", "Bilder/Opa.jpg"},
        {"Bilder/Familie/Fehlt.jpg", ""},
        {"../Bilder/Familie/Oma_12_1.jpg", "Bilder/Familie/Oma_12_1.jpg"},  // reduced to its name
    };
    for (const Case& c : cases) {
        // An empty string in the table stands for a file that must not be found.
        const QString expected = *c.found ? root + c.found : QString();
        EXPECT_EQ(m::FindMediaFile(QString::fromLatin1(c.datei), folders.picture), expected) << c.datei;
    }
}

// The result is the bare file name, without the subfolder it was chosen from. Bilder2 shows that
// comparing the beginning of the path is not enough, and Bilder/../aussen that the path must be
// resolved before it is compared.
TEST_F(MediaFolderTest, ChooserAcceptsOnlyFilesBelowTheConfiguredFolder) {
    struct Case {
        const char* chosen;
        const char* result;
    } cases[] = {
        {"Bilder/Familie/Oma.jpg", "Oma.jpg"},
        {"Bilder/a.png", "a.png"},
        {"Bilder2/b.jpg", ""},   // a sibling whose name begins like the folder
        {"aussen/c.jpg", ""},
        {"Bilder/../aussen/c.jpg", ""},
    };
    // The refused files exist as well, so a refusal comes from their place and not from their
    // absence.
    for (const char* f : {"Bilder/Familie/Oma.jpg", "Bilder/a.png", "Bilder2/b.jpg", "aussen/c.jpg"})
        touch(QString::fromLatin1(f));
    for (const Case& c : cases)
        EXPECT_EQ(m::ChosenFileInFolder(root + c.chosen, folders.picture), QString::fromLatin1(c.result)) << c.chosen;
    EXPECT_EQ(m::ChosenFileInFolder(QString(), folders.picture), QString());
    EXPECT_EQ(m::ChosenFileInFolder(root + "Bilder/fehlt.jpg", folders.picture), QString());
}

TEST_F(MediaFolderTest, PreviewTellsTheKindByWhereTheFileIs) {
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(root + "Bilder/Familie/Oma.png"));
    touch("Audio/Lied.mp3");
    touch("Audio/Ton.xyz");
    touch("Video/Film.avi");
    touch("Dokumente/Brief.pdf");
    touch("Bilder/Skizze.xcf");
    struct Case {
        const char* datei;
        bool internet;
        const char* panel;
        bool picture, play, doc;
    } cases[] = {
        {"Oma.png", false, "Bild", true, false, false},
        {"Lied.mp3", false, "Audio-Clip", false, true, false},
        {"Film.avi", false, "Video-Clip", false, true, false},
        {"Brief.pdf", false, "Dokument", false, false, true},
        {"Ton.xyz", false, "Unbekannter Audio-Typ", false, false, true},
        {"Skizze.xcf", false, "Unbekannter Grafik-Typ", false, false, true},
        {"fehlt.jpg", false, "Datei nicht vorhanden", false, false, false},
        {"../../etc/passwd", false, "Datei nicht vorhanden", false, false, false},
        {"http://example.org/a.jpg", true, "Internet-Datei", false, false, true},
        {"www.example.org", false, "Internet-Datei", false, false, false},
    };
    for (const Case& c : cases) {
        const m::Preview p = m::ClassifyMedium(QString::fromLatin1(c.datei), extensions(), folders, c.internet);
        EXPECT_EQ(p.panelText, QString::fromLatin1(c.panel)) << c.datei;
        EXPECT_EQ(p.showPicture, c.picture) << c.datei;
        EXPECT_EQ(p.showPlay, c.play) << c.datei;
        EXPECT_EQ(p.showDoc, c.doc) << c.datei;
    }
}

// Computes the CRC-32 that PNG chunks carry, bit by bit with the reflected polynomial. Subtracting
// the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is applied only when
// that bit was set.
quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width x height but carries no picture data.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    // The checksums are correct, so that a reader does not reject the header as damaged and really
    // gets to see the announced size.
    QByteArray ihdr("IHDR");
    auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    ihdr += be32(width) + be32(height);
    ihdr += QByteArray::fromHex("0806000000");  // 8 bit RGBA
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    // The length counts the data alone, 4 + 4 + 5 = 13 bytes, while the checksum also covers the
    // four letters of the chunk type.
    png += be32(13) + ihdr + be32(crc32Of(ihdr));
    const QByteArray iend("IEND");
    png += be32(0) + iend + be32(crc32Of(iend));
    return png;
}

TEST_F(MediaFolderTest, PicturesAreReadSafely) {
    QImage img(300, 100, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(root + "Bilder/breit.png"));
    EXPECT_EQ(m::GetPictureSize(root + "Bilder/breit.png"), QSize(300, 100));
    // The picture keeps its proportions: 300 x 100 is limited by the width, so both sides shrink
    // to a fifth, giving 60 x 20.
    EXPECT_EQ(m::LoadPicture(root + "Bilder/breit.png", QSize(60, 60)).size(), QSize(60, 20));

    // A missing or unreadable picture gives 0 x 0, which differs from a default QSize of -1 x -1.
    EXPECT_EQ(m::GetPictureSize(root + "Bilder/fehlt.png"), QSize(0, 0));
    // The content begins like a JPEG and then turns into plain text, so a look at the first bytes
    // alone would accept it. The space after the last escape also ends it, since a hex escape
    // takes in every hex digit that follows.
    const QString corrupt = touch("Bilder/kaputt.jpg", "\xff\xd8\xff\xe0 not really a jpeg");
    EXPECT_EQ(m::GetPictureSize(corrupt), QSize(0, 0));
    EXPECT_TRUE(m::LoadPicture(corrupt, QSize(100, 100)).isNull());
    // 20,000 x 20,000 pixels announced, nothing behind it: no picture, no crash.
    const QString huge = touch("Bilder/riesig.png", pngHeaderOnly(20000, 20000));
    EXPECT_TRUE(m::LoadPicture(huge, QSize(200, 200)).isNull());
}

// A border of 1 pixel leaves 200 x 100 of a 202 x 102 panel. The picture 400 x 100 shrinks to 200
// x 50, starts at 1 on the left and at 1 + (102 - 50) / 2 = 27 from the top. A square picture is
// fitted by its width, and a width of 0 gives an empty rectangle.
TEST(MediaPreviewFit, PictureIsCentredInThePanel) {
    struct Case {
        QSize picture, panel;
        m::Rect expected;
    } cases[] = {
        {{400, 100}, {202, 102}, {1, 27, 200, 50}},   // wide: full width
        {{100, 400}, {202, 102}, {1 + (202 - 25) / 2, 1, 25, 100}},  // tall: full height
        {{100, 100}, {102, 102}, {1, 2, 100, 100}},
        {{0, 100}, {102, 102}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m::FitMediaPreview(c.picture, c.panel), c.expected);
}

// The number comes from the last entry plus 3 and gaps are not filled: after 9, 12, 30 comes 33.
// An empty list starts at 9.
TEST(MediaNumbering, NewRowsFollowTheLastByThree) {
    EXPECT_EQ(m::NextFolge({}), 9);
    EXPECT_EQ(m::NextFolge({9}), 12);
    EXPECT_EQ(m::NextFolge({9, 12, 30}), 33);
}

class SubRecordInsertTest : public testsupport::HeadlessDbTest {};

TEST_F(SubRecordInsertTest, FirstLifePhaseIsPreferredAndGetsNine) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Adam", "Karl"}, {2, 0, 0, "f", "Berg", "Berta"}});
    ASSERT_TRUE(openDatabase());
    ASSERT_TRUE(database->GoToPN(1));
    struct Step {
        db::Table* table;
        int folge;
        const char* vorzug;
    };
    db::Table* l = database->LTab;
    db::Table* med = database->MedTab;
    const Step steps[] = {{l, 9, "X"}, {l, 12, ""}, {l, 15, ""}, {med, 9, ""}, {med, 12, ""}};
    // Each row is posted before the next insert, because the next number builds on the rows
    // already there. The media start again at 9 and get no X, so numbering is separate for each
    // table and the preference belongs to life phases.
    for (const Step& s : steps) {
        s.table->insert();
        EXPECT_EQ(s.table->value(f::PN).toInt(), 1);
        EXPECT_EQ(s.table->value(f::Folge).toInt(), s.folge);
        EXPECT_EQ(s.table->value(f::Vorzug).toString().trimmed(), QString::fromLatin1(s.vorzug));
        s.table->post();
    }
    // Another person starts at 9 again.
    ASSERT_TRUE(database->GoToPN(2));
    l->insert();
    EXPECT_EQ(l->value(f::PN).toInt(), 2);
    EXPECT_EQ(l->value(f::Folge).toInt(), 9);
    // Only the values preset by the insert are of interest here, so the row is dropped without
    // being stored.
    l->cancel();
}

// Storing a row fills or capitalises Art, puts D in lower case and Vorzug in upper case. The
// values are set as typed and read back only after post().
TEST_F(SubRecordInsertTest, MediumIsNormalisedWhenStored) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Adam", "Karl"}});
    ASSERT_TRUE(openDatabase());
    ASSERT_TRUE(database->GoToPN(1));
    struct Case {
        const char* art;
        const char* datei;
        const char* d;
        const char* vorzug;
        const char* storedArt;
    } cases[] = {
        {"", "www.example.org", "C", "x", "WWW"},
        {"", "Urkunde.docx", "", "", "DOC"},
        {"jpe", "Bild.jpeg", "u", "", "JPE"},
    };
    db::Table* med = database->MedTab;
    for (const Case& c : cases) {
        med->insert();
        med->setValue(f::Art, QString::fromLatin1(c.art));
        med->setValue(f::Datei, QString::fromLatin1(c.datei));
        med->setValue(f::D, QString::fromLatin1(c.d));
        med->setValue(f::Vorzug, QString::fromLatin1(c.vorzug));
        med->post();
        EXPECT_EQ(med->value(f::Art).toString(), QString::fromLatin1(c.storedArt)) << c.datei;
        // Trimmed before comparing, so that a blank and an empty field count as the same.
        EXPECT_EQ(med->value(f::D).toString().trimmed(), QString::fromLatin1(c.d).toLower()) << c.datei;
        EXPECT_EQ(med->value(f::Vorzug).toString().trimmed(), QString::fromLatin1(c.vorzug).toUpper()) << c.datei;
    }
}

}  // namespace
