// The media files that come with a GEDCOM file: copied by kind into the media folders of the
// settings, an existing file kept unless the user allows replacing it, nothing followed out
// of the media folder, nothing copied by an aborted run.
#include "exchange/gedcom/mediatakeover.h"
#include "importfixture.h"

#include "settings/optionids.h"
#include "support/qtprinters.h"

#include <QDir>

// A namespace of its own keeps this source's file-local names apart in a unity batch.
namespace exchangetest::unit_mediatakeover_test {
namespace {

using namespace exchange::gedcom;
namespace so = settings::options;

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const QByteArray kFile = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 OBJE\n2 FILE Bilder\\hof.jpg\n0 TRLR\n";

class MediaTakeOverTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        root = files_.path() + u'/';
        for (const char* kind : {"Bilder", "Audio", "Video", "Dokumente"}) {
            QDir().mkpath(root + "ziel/" + kind);
        }
        options.set(so::JPGEdit, root + "ziel/Bilder/");
        options.set(so::WAVEdit, root + "ziel/Audio/");
        options.set(so::AVIEdit, root + "ziel/Video/");
        options.set(so::DocEdit, root + "ziel/Dokumente/");
        const QString media = root + "Stamm-Dateien/";
        writeFile(media + "hof.jpg", "neues Bild");
        writeFile(media + "Briefe/brief.pdf", "%PDF");
        writeFile(media + "lied.mp3", "ID3");
        writeFile(media + "film.avi", "RIFF");
        writeFile(media + "daten.zzz", "?");
        writeFile(media + "ohne", "x");
        writeFile(media + ".versteckt.jpg", "x");
        writeFile(root + "draussen/geheim.txt", "geheim");
        QFile::link(root + "draussen", media + "Verweis");
        QFile::link(root + "draussen/geheim.txt", media + "geheim.txt");
        importOptions.mCopyMed = true;
    }
    QString root;
};

// Each file into its kind's folder (a subfolder's files too); unknown kinds logged; hidden
// entries, names without extension and links not taken.
TEST_F(MediaTakeOverTest, FilesGoIntoTheFolderOfTheirKind) {
    ASSERT_TRUE(importBytes(kFile)) << logText().toStdString();
    EXPECT_EQ(readFile(root + "ziel/Bilder/hof.jpg"), "neues Bild");
    EXPECT_EQ(readFile(root + "ziel/Dokumente/brief.pdf"), "%PDF");
    EXPECT_EQ(readFile(root + "ziel/Audio/lied.mp3"), "ID3");
    EXPECT_EQ(readFile(root + "ziel/Video/film.avi"), "RIFF");
    EXPECT_EQ(run->mediaCopied(), 4);
    for (const char* absent : {"ziel/Dokumente/geheim.txt", "ziel/Bilder/.versteckt.jpg", "ziel/Dokumente/ohne"})
        EXPECT_FALSE(QFileInfo::exists(root + absent)) << absent;
    const QString log = logText();
    EXPECT_TRUE(log.contains("daten.zzz")) << log.toStdString();
    EXPECT_TRUE(log.contains("wird ignoriert"));
    // The FILE value of the record is a bare name in the media folder.
    ASSERT_TRUE(person("Jörg"));
    database->MedTab->first();
    EXPECT_EQ(database->MedTab->value(familydb::fields::Datei).toString(), "hof.jpg");
}

struct ExistingCase {
    const char* name;
    bool keepExisting;   // "Dubletten nicht überschr."
    int answer;          // -1 no question expected, 0 No, 1 Yes
    const char* result;  // the picture afterwards
};

class ExistingFiles : public MediaTakeOverTest, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingFiles, AreReplacedOnlyWhenTheUserSaysSo) {
    const ExistingCase& c = GetParam();
    writeFile(root + "ziel/Bilder/hof.jpg", "altes Bild");
    writeFile(root + "ziel/Audio/lied.mp3", "ID3");  // the same file: nothing to ask
    importOptions.mCopyDubl = c.keepExisting;
    if (c.answer >= 0) user.answer(c.answer == 1);
    ASSERT_TRUE(importBytes(kFile));
    EXPECT_EQ(readFile(root + "ziel/Bilder/hof.jpg"), QByteArray(c.result));
    EXPECT_EQ(user.questions().size(), c.answer >= 0 ? 1 : 0) << user.questions().join("|").toStdString();
    EXPECT_EQ(user.pendingAnswers(), 0);
    if (QByteArray(c.result) == "altes Bild") {
        EXPECT_TRUE(logText().contains("Bild-Datei")) << logText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExistingFiles,
                         ::testing::Values(ExistingCase{"Kept", true, -1, "altes Bild"},
                                           ExistingCase{"Declined", false, 0, "altes Bild"},
                                           ExistingCase{"Replaced", false, 1, "neues Bild"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the media folder beside the file the user is asked for it; a cancel stops the
// import before anything is written. With the option off nobody is asked and nothing copied.
TEST_F(MediaTakeOverTest, MissingFolderIsAskedForAndItsCancelStopsTheImport) {
    QDir(root + "Stamm-Dateien").removeRecursively();
    user.answerFile(QString());
    EXPECT_FALSE(importBytes(kFile));
    ASSERT_EQ(user.callsOf(testsupport::CallKind::OpenFile).size(), 1);
    EXPECT_EQ(user.callsOf(testsupport::CallKind::OpenFile).first().fileChoice.title,
              "Medien-Verzeichnis zur GEDCOM-Datei bestimmen");
    EXPECT_TRUE(user.messages().last().startsWith("Die Medien können nicht importiert werden."));
    EXPECT_EQ(rows(database->ATab), 0);

    importOptions.mCopyMed = false;
    ASSERT_TRUE(importBytes(kFile));
    EXPECT_EQ(user.callsOf(testsupport::CallKind::OpenFile).size(), 1);
    EXPECT_EQ(run->mediaCopied(), 0);
}

TEST_F(MediaTakeOverTest, AnAbortedImportCopiesNothing) {
    tagAnswer = [](QList<TagAssignment>&) { return false; };
    QByteArray file = kFile;
    file.replace("1 OBJE", "1 _MILT Grenadier\n1 OBJE");
    EXPECT_FALSE(importBytes(file));
    EXPECT_FALSE(QFileInfo::exists(root + "ziel/Bilder/hof.jpg"));
}

}  // namespace
}  // namespace exchangetest::unit_mediatakeover_test
