// The drawn ancestor tables as a word processor shows them: each table is converted by
// LibreOffice and its text (pdftotext -layout) compared with the drawing checked by eye
// (tests/data/charts/); the pages were looked at as pictures when the golden text was taken
// (VORLIND_WRITE_GOLDEN=<folder> writes the text, and a PNG of each page into the folder).

#include "chartfixture.h"

namespace lopt = lists::options;

#include "charts/ancestortables.h"
#include "support/libreoffice.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace chartstest;

namespace {

QString goldenDir() { return testsupport::testDataDir() + QStringLiteral("/charts"); }

// The drawing of each page: from its first line holding `first` through the line of the date.
QStringList drawings(const QString& text, const QString& first) {
    QStringList pages;
    for (const QString& page : text.split(u'\f')) {
        const QStringList lines = page.split(u'\n');
        qsizetype from = -1;
        for (qsizetype i = 0; i < lines.size() && from < 0; ++i)
            if (lines[i].contains(first)) from = i;
        if (from < 0) continue;
        QStringList kept;
        for (qsizetype i = from; i < lines.size(); ++i) {
            QString l = lines[i];
            while (l.endsWith(u' '))
                l.chop(1);
            kept << l;
            if (l.contains(QStringLiteral("01.12.2026"))) break;
        }
        pages << kept.join(u'\n');
    }
    return pages;
}

class AncestorTableTest : public ChartTest {
protected:
    // Writes the tables into one report of kind 1 through the menu's run and closes it.
    QString writeTables(const QString& file, const QList<std::tuple<int, int, double>>& tables) {
        user.answerFile(outDir + file);
        for (const auto& [pn, generations, k] : tables) {
            if (!charts::RunAncestorTableItem(*database, *report, user, pn, k, generations, QStringLiteral("AT"))) {
                ADD_FAILURE() << "table of " << pn << " not written: " << user.messages().join(u'|').toStdString();
                return QString();
            }
        }
        report->CloseReportFile(false);
        return readRtf(file);
    }
};

class LibreOfficeAncestorTableTest : public AncestorTableTest {
protected:
    void SetUp() override {
        AncestorTableTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
            GTEST_SKIP() << "soffice or pdftotext missing";
        }
    }
    QString layoutText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                              QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(AncestorTableTest, TablesOfOneFileAreSeparatedByPageBreaksOnly) {
    allFamilies();
    const QString rtf = writeTables(QStringLiteral("Zwei_AT.rtf"), {{1, 5, 1}, {101, 4, 1}, {1, 7, 1}});
    EXPECT_EQ(rtf.count(QStringLiteral("\\par \\page\\pard")), 2);
    const qsizetype firstTable = rtf.indexOf(QStringLiteral("\\f11\\fs16\\charscalex90 "));
    ASSERT_GE(firstTable, 0);
    EXPECT_GT(rtf.indexOf(QStringLiteral("\\page")), firstTable) << "the first table starts without a break";
    EXPECT_EQ(rtf.count(QStringLiteral("01.12.2026")), 3);
    EXPECT_FALSE(rtf.contains(QStringLiteral("{\\xe"))) << "the menu's tables make no index entries";
}

// The table of the sixth and seventh generation reaches the last slot, 127, and the first of
// the seventh generation, 64: a table cut to six generations would leave both out. Read from
// the RTF itself, so no office is needed to tell.
TEST_F(AncestorTableTest, TheSeventhGenerationTableReachesSlots64To127) {
    QList<Person> line;
    // The fathers' line 1, 2, 4 ... 64 and the mothers' line 3, 7 ... 127.
    for (int s = 1; s <= 64; s *= 2)
        line.append({s, s < 64 ? 2 * s : 0, s == 1 ? 3 : 0, "m", s == 64 ? "Vorderst" : "Kern", "Jakob", "1700.01.01"});
    for (int s = 3; s <= 127; s = 2 * s + 1)
        line.append({s, 0, s < 127 ? 2 * s + 1 : 0, "f", s == 127 ? "Hinterst" : "Lang", "Eva", "1700.01.01"});
    writeFamily(line, {});
    open();
    const QString rtf = writeTables(QStringLiteral("Sieben_AT.rtf"), {{1, 7, 1}});
    EXPECT_TRUE(rtf.contains(QStringLiteral("Vorderst"))) << rtf.left(3000).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Hinterst"))) << rtf.left(3000).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("127"))) << "the slot number of the last ancestor";
}

TEST_F(AncestorTableTest, TheSetsTablesMakeIndexEntriesOfVisiblePersonsOnly) {
    allFamilies();
    options.set(reports::options::mNamen, true);
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1800"));  // the grandparents' generations shown, the rest hidden
    openReport(QStringLiteral("Inx_AT.rtf"), charts::ReportKindAncestorTable);
    charts::AncestorTables tables(*database, *report, user);
    ASSERT_TRUE(tables.WriteAncestorTable(5, 1, true, false, 1));
    report->CloseReportFile(false);
    const QString rtf = readRtf(QStringLiteral("Inx_AT.rtf"));
    // Born before 1800: the fifth generation (1778) only, sixteen persons.
    EXPECT_EQ(rtf.count(QStringLiteral("{\\xe")), 16) << rtf.left(4000).toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("{\\xe {\\b Kern\\:} Johann 1}")));
}

TEST_F(LibreOfficeAncestorTableTest, DrawnLinesReadAsCheckedUnderEachFontSetting) {
    allFamilies();
    const bool write = QProcessEnvironment::systemEnvironment().contains(QStringLiteral("VORLIND_WRITE_GOLDEN"));
    for (int setting = 0; setting <= 2; ++setting) {
        SCOPED_TRACE(setting);
        options.set(reports::options::ATFontGrp, setting);
        const QString file = QStringLiteral("Tafeln%1_AT.rtf").arg(setting);
        // complete (5 and 4 generations, and the sixth and seventh), partial, ancestor-less
        const QString rtf = writeTables(file, {{1, 5, 1}, {1, 4, 1}, {101, 5, 1}, {301, 5, 1}, {1, 7, 1}});
        ASSERT_FALSE(rtf.isEmpty());
        QString error;
        const QString pdf = testsupport::convertWithLibreOffice(outDir + file, QStringLiteral("pdf"), outDir, error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        const QString text = layoutText(pdf);
        QStringList pages = drawings(text, QStringLiteral("Gen."));
        ASSERT_EQ(pages.size(), 5) << text.toStdString();
        const QString golden = goldenDir() + QStringLiteral("/tables_setting%1.txt").arg(setting);
        const QString actual = pages.join(QStringLiteral("\n\f\n")) + u'\n';
        if (write) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual.toUtf8());
            const QString pictures = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VORLIND_WRITE_GOLDEN"));
            QFile::remove(pictures + u'/' + file);
            QFile::copy(outDir + file, pictures + u'/' + file);
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                           pdf, pictures + QStringLiteral("/setting%1").arg(setting)});
            continue;
        }
        QFile in(golden);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
        const QString expected = QString::fromUtf8(in.readAll());
        const QStringList want = expected.split(u'\n');
        const QStringList got = actual.split(u'\n');
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
            const QString w = i < want.size() ? want[i] : QStringLiteral("<none>");
            const QString g = i < got.size() ? got[i] : QStringLiteral("<none>");
            if (w != g) {
                ADD_FAILURE() << "line " << i + 1 << "\nwant: " << w.toStdString() << "\ngot:  " << g.toStdString();
                break;
            }
        }
    }
}

TEST_F(LibreOfficeAncestorTableTest, NamesWithRtfCharactersAndOverlongNamesKeepTheDocumentWhole) {
    person(1, {{f::FName, QStringLiteral("Mü{ll}er\\Br|ck")},
               {f::VName, QStringLiteral("Friedrich Wilhelm Maximilian Ferdinand Karl-Heinz")},
               {f::Vater, 2}});
    // 30 and 45 characters: more than the 59 a name of the second generation may take.
    person(2, {{f::FName, QStringLiteral("Sehr-Langer-Familienname-Mit-V")},
               {f::VName, QStringLiteral("August Bernhard Christian Dietrich Eberhard Fr")}});
    open();
    const QString rtf = writeTables(QStringLiteral("Klammer_AT.rtf"), {{1, 5, 1}});
    ASSERT_FALSE(rtf.isEmpty());
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Klammer_AT.rtf"), QStringLiteral("pdf"),
                                                            outDir, error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = layoutText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Mü{ll}er\\Br|ck"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01.12.2026"))) << "the document goes on after the names";
    // The father's column (generation 2 of five) ends before the third column's text.
    const QStringList lines = text.split(u'\n');
    bool found = false;
    for (const QString& l : lines) {
        if (!l.contains(QStringLiteral("2 Sehr-Langer"))) continue;
        found = true;
        EXPECT_TRUE(l.contains(QStringLiteral("August Bernhard Christian"))) << l.toStdString();
        EXPECT_FALSE(l.contains(QStringLiteral("Dietrich"))) << "cut at its limit: " << l.toStdString();
    }
    EXPECT_TRUE(found) << text.toStdString();
}
