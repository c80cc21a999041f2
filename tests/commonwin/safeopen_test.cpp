// Opening files and addresses from the data: only documents and web addresses reach the
// desktop; programs, scripts and desktop entries never do, whatever their names say.

#include "commonwin/safeopen.h"
#include "support/scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using commonwin::OpenVerdict;

namespace {

// Stands a recorder in for the desktop: whatever openDocument lets through lands in the list of
// opened addresses and starts no program. GoogleTest builds a new fixture object for each test, so
// each begins with an empty list and a folder of its own.
class SafeOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // setDocumentOpener hands back the opener it replaces. The lambda holds this fixture's
        // address, so TearDown has to put the previous opener back before the fixture is
        // destroyed; otherwise a later call would reach into a dead object.
        previous = commonwin::setDocumentOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override { commonwin::setDocumentOpener(previous); }

    // The file is closed by QFile's destructor on return, so the content is on disk before a
    // caller passes the path on. WriteOnly empties an existing file of the same name first.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
    QList<QUrl> opened;
    commonwin::DocumentOpener previous;
};

TEST_F(SafeOpenTest, LocalFilesAreJudgedByNameAndContent) {
    static const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    struct Case {
        const char* name;
        // A plain literal is taken up to its first zero byte, so setup.exe is written with three
        // bytes. Zeros inside need a counted array, as in elf.pdf: 7 bytes plus 200 zeros. The
        // literals with \x7f are split before ELF because the E would otherwise be read as another
        // hex digit.
        QByteArray content;
        OpenVerdict expected;
    } cases[] = {
        {"Urkunde.pdf", "%PDF-1.4\n%...\n", OpenVerdict::Document},
        {"Brief.txt", "Lieber Vetter,\n", OpenVerdict::Document},
        {"Bild.PNG", png, OpenVerdict::Document},
        {"Bild.jpeg", QByteArray::fromHex("ffd8ffe000104a464946"), OpenVerdict::Document},
        {"run.sh", "#!/bin/sh\necho hi\n", OpenVerdict::Refused},
        {"setup.exe", "MZ\x90\x00", OpenVerdict::Refused},
        {"start.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", OpenVerdict::Refused},
        // A document name does not make a script a document.
        {"Foto.jpg", "#!/bin/sh\nrm -rf ~\n", OpenVerdict::Refused},
        {"Brief.txt.desktop", "[Desktop Entry]\nType=Application\nExec=x\n", OpenVerdict::Refused},
        {"Urkunde.pdf2", "%PDF-1.4\n", OpenVerdict::Refused},
        {"Programm", "\x7f" "ELF\x02\x01", OpenVerdict::Refused},
        {"elf.pdf", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(200, '\0'), OpenVerdict::Refused},
    };
    for (const Case& c : cases) {
        const QString path = write(QString::fromLatin1(c.name), c.content);
        EXPECT_EQ(commonwin::checkOpenable(path).verdict, c.expected) << c.name;
    }
    // Missing also covers a path that exists but is a folder, and text made of blanks alone counts
    // as Empty, not as a file that cannot be found.
    EXPECT_EQ(commonwin::checkOpenable(dir.path() + "/fehlt.pdf").verdict, OpenVerdict::Missing);
    EXPECT_EQ(commonwin::checkOpenable(dir.path()).verdict, OpenVerdict::Missing);
    EXPECT_EQ(commonwin::checkOpenable("  ").verdict, OpenVerdict::Empty);
}

TEST_F(SafeOpenTest, LinkToAProgramIsRefusedEvenUnderADocumentName) {
    const QString script = write("tool.sh", "#!/bin/sh\n");
    const QString link = dir.path() + "/Bild.jpg";
    // The existing file comes first, the link to be made second. The link ends in .jpg and its
    // target in .sh, so the verdict has to follow the target.
    ASSERT_TRUE(QFile::link(script, link));
    EXPECT_EQ(commonwin::checkOpenable(link).verdict, OpenVerdict::Refused);
}

TEST_F(SafeOpenTest, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* target;
        OpenVerdict expected;
    } cases[] = {
        {"http://example.org/a", OpenVerdict::WebAddress},
        {"https://example.org/", OpenVerdict::WebAddress},
        {"HTTPS://EXAMPLE.ORG", OpenVerdict::WebAddress},
        {"mailto:forscher@example.org", OpenVerdict::WebAddress},
        {"www.example.org", OpenVerdict::WebAddress},
        {"file:///etc/passwd", OpenVerdict::BadScheme},
        {"javascript:alert(1)", OpenVerdict::BadScheme},
        {"ftp://example.org/x", OpenVerdict::BadScheme},
        {"smb://server/share/x.exe", OpenVerdict::BadScheme},
        {"http://", OpenVerdict::BadScheme},
        {"mailto:", OpenVerdict::BadScheme},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commonwin::checkOpenable(QString::fromLatin1(c.target)).verdict, c.expected) << c.target;
    EXPECT_EQ(commonwin::checkOpenable("www.example.org").url.toString(), "http://www.example.org");
}

TEST_F(SafeOpenTest, MailAddressesLoseTheirAttachments) {
    // A link in the data must not have the mail program attach the user's files.
    struct Case {
        const char* target;
        const char* handedOn;
    } cases[] = {
        {"mailto:a@example.org?attach=/home/u/.ssh/id_rsa", "mailto:a@example.org"},
        {"mailto:a@example.org?subject=Hallo&ATTACHMENT=%2Fetc%2Fpasswd&body=Gru%C3%9F",
         "mailto:a@example.org?subject=Hallo&body=Gru%C3%9F"},
        {"mailto:a@example.org?%61ttach=x&attach=y", "mailto:a@example.org"},
        {"mailto:a@example.org?subject=attach", "mailto:a@example.org?subject=attach"},
        {"mailto:a@example.org", "mailto:a@example.org"},
    };
    for (const Case& c : cases) {
        const commonwin::OpenCheck check = commonwin::checkOpenable(QString::fromLatin1(c.target));
        EXPECT_EQ(check.verdict, OpenVerdict::WebAddress) << c.target;
        // Compared fully encoded, so that Gru%C3%9F has to come through unchanged. Parameter names
        // are matched after decoding and without regard to case: %61ttach is attach and goes. A
        // value that reads attach stays, and when no parameter is left the question mark goes too.
        EXPECT_EQ(check.url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.handedOn)) << c.target;
    }
    // Checks the way through openDocument as well: the opener has to receive the shortened
    // address, not the text that was passed in.
    EXPECT_TRUE(commonwin::openDocument("mailto:a@example.org?attach=/etc/passwd"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened[0].toString().contains("attach", Qt::CaseInsensitive));
}

TEST_F(SafeOpenTest, OpenDocumentHandsOnlyAllowedTargetsToTheDesktop) {
    const QString pdf = write("a.pdf", "%PDF-1.4\n");
    const QString sh = write("b.sh", "#!/bin/sh\n");
    QString why;
    EXPECT_TRUE(commonwin::openDocument(pdf, &why));
    EXPECT_FALSE(commonwin::openDocument(sh, &why));
    // Read directly after the refusal it belongs to, since the calls that follow are given the
    // same string.
    EXPECT_TRUE(why.contains("kein Dokument")) << why.toStdString();
    EXPECT_FALSE(commonwin::openDocument("file:///bin/sh", &why));
    EXPECT_TRUE(commonwin::openDocument("https://example.org", &why));
    ASSERT_EQ(opened.size(), 2);
    // A file reaches the opener under its canonical path, with links resolved. The expected
    // address is built the same way, or the test would fail wherever the temporary folder itself
    // lies behind a link.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(pdf).canonicalFilePath()));
    EXPECT_EQ(opened[1], QUrl("https://example.org"));
}

TEST_F(SafeOpenTest, RecordFilesAreOpenedOnlyAfterTheUserAgrees) {
    const QString pdf = write("Urkunde.pdf", "%PDF-1.4\n");
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    // The answers are used up in this order: the first call for the document is declined and opens
    // nothing, the second is agreed to.
    user.answerNo().answerYes();
    EXPECT_FALSE(commonwin::openRecordFile(pdf));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(commonwin::openRecordFile(pdf));
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(user.questions().size(), 2);
    EXPECT_TRUE(user.questions()[0].endsWith(" öffnen?"));
    // An address is opened without a question; a script is refused with a warning.
    EXPECT_TRUE(commonwin::openRecordFile("http://example.org"));
    EXPECT_FALSE(commonwin::openRecordFile(write("x.sh", "#!/bin/sh\n")));
    EXPECT_EQ(user.messages(2).size(), 1);
    // The two are the document after the yes and the web address; the declined call and the script
    // add nothing.
    EXPECT_EQ(opened.size(), 2);
}

}  // namespace
