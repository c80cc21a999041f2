// The ancestor list of the cousin-marriage family with its legend and registers, read back
// through LibreOffice: the generation headings in order, each person once in the person
// register with all its numbers, the places register without the places its exclusion list
// names, and no legend marker left. Needs LibreOffice and pdftotext (in CI their absence is
// a failure).

#include "listfixture.h"

#include "reports/output/registers.h"
#include "support/libreoffice.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace liststest;

namespace {

class LibreOfficeListTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
};

// The user's exclusion list of the places register.
void writePlaceExclusions(const QString& lines) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/AF_Daten/");
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("FBOrte.lst"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.toUtf8());
}

}  // namespace

TEST(RegisterExclusion, ALineWithATrailingBlankMatchesAWholeFirstWordOnly) {
    struct Case {
        const char* line;
        const char* entry;
        bool hidden;
    };
    const Case cases[] = {
        {"Adorf ", "Adorf x", true},     {"Adorf ", "Adorf Nord", true}, {"Adorf ", "Adorfer", false},
        {"Adorf ", "Adorfer Höhe", false}, {"Adorf ", "Adorf", false},    {"Adorf", "Adorf x", true},
        {"Adorf", "Adorfer", true},      {"Adorf", "Adorf", true},       {"Adorf", "Bdorf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::IsSuppressedRegisterEntry(QString::fromUtf8(c.entry), {QString::fromUtf8(c.line)}), c.hidden)
            << c.line << " / " << c.entry;
    EXPECT_EQ(reports::SuppressedLinesNote({QStringLiteral("Adorf "), QStringLiteral("Berg")}),
              QStringLiteral("Adorf, Berg..."));
}

TEST_F(LibreOfficeListTest, ListReadsWithHeadingsRegistersAndLegend) {
    writePlaceExclusions(QStringLiteral("Adorf  \n"));  // runs of blanks count as one: "Adorf "
    cousinFamily();
    options.set(lopt::mImplex, false);
    options.set(lopt::mLeg, true);
    options.set(lopt::mPersInx, true);
    options.set(lopt::mOrteInx, true);
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Vettern_AL.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();

    QString error;
    const QString pdf =
        testsupport::convertWithLibreOffice(outDir + QStringLiteral("Vettern_AL.rtf"), QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);

    // The legend with its signs filled in and no marker left.
    EXPECT_TRUE(text.contains(QStringLiteral("Legende"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lindenau")));
    EXPECT_TRUE(text.contains(QStringLiteral("verh.")));
    const QRegularExpression marker(QStringLiteral("&&&|&[1-9ABC]\\b|%1[0-6]?\\b|%[2-9]\\b|---|xxx|\\boo "));
    EXPECT_FALSE(marker.match(text).hasMatch()) << marker.match(text).captured().toStdString();

    // The headings in order.
    qsizetype at = 0;
    for (int g = 0; g <= 4; ++g) {
        const qsizetype found = text.indexOf(QString::number(g) + QStringLiteral(". Generation"), at);
        EXPECT_GE(found, 0) << g << "\n" << text.toStdString();
        if (found >= 0) at = found;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("26,67% Implex")));

    // The person register: each person once, under the surname, with all its numbers.
    const qsizetype persons = text.indexOf(QStringLiteral("Personen-Register"));
    const qsizetype places = text.indexOf(QStringLiteral("Orte-Register"));
    ASSERT_GT(persons, 0);
    ASSERT_GT(places, persons);
    const QString register0 = text.mid(persons, places - persons);
    for (const char* given : {"Hans", "Grete", "Jürgen", "Lina", "Max", "Otto"})
        EXPECT_EQ(register0.count(QString::fromUtf8(given)), 1) << given << "\n" << register0.toStdString();
    // A person's name in a partner's entry files that entry's number too; a place the list
    // repeats through pedigree collapse ("= 16" at 28) is only the back reference and files
    // nothing.
    EXPECT_TRUE(register0.contains(QRegularExpression(QStringLiteral("Hans 16,17\\n")))) << register0.toStdString();
    EXPECT_TRUE(register0.contains(QRegularExpression(QStringLiteral("Jürgen 8,9\\n"))));
    EXPECT_TRUE(register0.contains(QRegularExpression(QStringLiteral("Lina 8,9\\n"))));
    for (const char* repeated : {"14", "15", "28", "29"})
        EXPECT_FALSE(register0.contains(QRegularExpression(QStringLiteral("\\b") + QLatin1String(repeated) + QStringLiteral("\\b")))) << repeated;
    EXPECT_LT(register0.indexOf(QStringLiteral("Haas")), register0.indexOf(QStringLiteral("Kern")));
    EXPECT_LT(register0.indexOf(QStringLiteral("Roth")), register0.indexOf(QStringLiteral("Wörle")));

    // The places register leaves out "Adorf Nord" (the line "Adorf ") but keeps the others.
    const QString register1 = text.mid(places);
    EXPECT_TRUE(register1.contains(QStringLiteral("Unterdrückt: Adorf"))) << register1.toStdString();
    EXPECT_TRUE(register1.contains(QStringLiteral("Adorfer Höhe")));
    EXPECT_FALSE(register1.contains(QStringLiteral("Adorf Nord")));
    EXPECT_TRUE(register1.contains(QRegularExpression(QStringLiteral("\\bAdorf 1\\b"))));

    for (const char* markup : {"\\", "{", "}", "widctlpar", "\\tab"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(markup))) << markup;
}
