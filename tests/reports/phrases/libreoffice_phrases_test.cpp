// One person's phrases in a report read back by LibreOffice: the protected blanks stay
// unbreakable, the dagger of the death comes through the code page, the hidden index
// entries become index marks from which the word processor builds its index, and data
// text with RTF characters stays text. Needs LibreOffice (in CI its absence is a failure).

#include "phrasefixture.h"

#include "reports/phrases/personphrases.h"
#include "support/libreoffice.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace reports::phrases;
using namespace phrasestest;

class LibreOfficePhraseTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
            if (testsupport::runningInCi())
                FAIL() << "soffice missing (libreoffice-writer-nogui)";
            GTEST_SKIP() << "soffice missing";
        }
    }
};

TEST_F(LibreOfficePhraseTest, PhrasesComeOutWithProtectedBlanksDaggerAndIndexMarks) {
    places({{"Neustadt", "", "", "bei", "", ""}});
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Johann {Hans} \\ Georg")},
               {f::GebDat, QStringLiteral("1850.05.12")}, {f::GebOrt, QStringLiteral("Neustadt")},
               {f::SterDat, QStringLiteral("1910.02.01")}, {f::SterOrt, QStringLiteral("Altdorf")},
               {f::TodesUrs, QStringLiteral("Typhus")}});
    options.set(opt::mNamen, true);
    options.set(opt::mOrte, true);
    options.set(opt::mTU, true);
    options.set(opt::mAlter, true);
    openReport(QStringLiteral("Phrasen.rtf"));
    ASSERT_TRUE(report->isOpen());
    open();
    const int start = report->StartList(QStringLiteral("Liste"), false, false);
    ASSERT_TRUE(WritePersonPhrases(*ctx, 1, QStringLiteral("1")));
    report->FinishList(start, true, false);

    QString error;
    const QString fodt = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Phrasen.rtf"), QStringLiteral("fodt"),
                                                home_->path(), error);
    ASSERT_FALSE(fodt.isEmpty()) << error.toStdString();
    const QString doc = QString::fromUtf8(reportstest::readBytes(fodt));
    const QChar nbsp(0x00A0);
    // Protected blanks: the dates and places do not break.
    EXPECT_TRUE(doc.contains(QStringLiteral("12.05.1850") + nbsp + QStringLiteral("bei") + nbsp + QStringLiteral("Neustadt")))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains(QString(QChar(0x2020)) + nbsp + QStringLiteral("01.02.1910"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("(Typhus)")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Johann {Hans} \\ Georg")));
    // The index entries are the word processor's index marks, with the name and the places
    // as their entries (what an index of the document is built from).
    for (const QString& entry : {QStringLiteral("text:key1=\"Meier Johann"), QStringLiteral("text:key1=\"Neustadt\""),
                                 QStringLiteral("text:key1=\"Altdorf\"")})
        EXPECT_TRUE(doc.contains(QStringLiteral("<text:alphabetical-index-mark ")) && doc.contains(entry))
            << entry.toStdString() << "\n" << doc.toStdString();
    // Nothing of the hidden fields shows as text.
    EXPECT_FALSE(doc.contains(QStringLiteral("\\xe")));
    EXPECT_FALSE(doc.contains(QStringLiteral("\\v ")));
}
