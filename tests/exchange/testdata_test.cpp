// Real GEDCOM files written by other programs (the shared test data): every file is read to
// its end with the record counts its README gives, and one tree written in several
// character sets reads the same.
#include "readerfixture.h"

#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

// A namespace of its own keeps this source's file-local names apart in a unity batch.
namespace exchangetest::unit_testdata_test {
namespace {

QString gedcomDir() { return testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/"); }

bool haveTestData() {
    if (QFileInfo::exists(gedcomDir() + "README.md")) return true;
    if (testsupport::runningInCi()) ADD_FAILURE() << "GEDCOM test data missing: " << gedcomDir().toStdString();
    return false;
}

struct FileRead {
    QList<ReadLine> lines;
    int indi = 0;
    int fam = 0;
    int messages = 0;
    QString log;
};

// Reads a file in a copy of its own (the log lies beside it, the shared folder is read-only).
FileRead readFile(const QString& relative) {
    FileRead r;
    QTemporaryDir dir;
    const QString copy = dir.path() + u'/' + QFileInfo(relative).fileName();
    if (!QFile::copy(gedcomDir() + relative, copy)) {
        ADD_FAILURE() << "cannot copy " << relative.toStdString();
        return r;
    }
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    ReaderRun run;
    run.open(copy);
    r.lines = run.readAll();
    for (const ReadLine& l : r.lines) {
        if (l.level == 0 && l.keyword == kw::INDI) ++r.indi;
        if (l.level == 0 && l.keyword == kw::FAM) ++r.fam;
    }
    r.messages = run.log.count();
    r.log = run.logText();
    return r;
}

struct CountCase {
    const char* file;
    int indi;
    int fam;
};

class TestDataCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(TestDataCounts, ReadToTheEndWithTheReadmeCounts) {
    if (!haveTestData()) GTEST_SKIP() << "no GEDCOM test data";
    const CountCase& c = GetParam();
    const FileRead r = readFile(c.file);
    EXPECT_EQ(r.indi, c.indi) << c.file << "\n" << r.log.left(3000).toStdString();
    EXPECT_EQ(r.fam, c.fam) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TestDataCounts,
    ::testing::Values(
        // The same tree in several character sets and line ends.
        CountCase{"encoding/willis.ged", 761, 293}, CountCase{"encoding/willis-ansel.ged", 761, 293},
        CountCase{"encoding/willis-ascii.ged", 761, 293}, CountCase{"encoding/willis-unicode-bigendian.ged", 761, 293},
        CountCase{"encoding/willis-unicode-littleendian.ged", 761, 293}, CountCase{"encoding/ANSEL.GED", 35, 1},
        CountCase{"encoding/unicode-littleendian-crlf.ged", 35, 1}, CountCase{"encoding/utf16be.ged", 0, 0},
        CountCase{"encoding/utf16le.ged", 0, 0}, CountCase{"encoding/utf8_crlf_bom.ged", 10, 4},
        CountCase{"encoding/utf8_cr_nobom.ged", 10, 4}, CountCase{"encoding/ansel-lf.ged", 35, 1},
        CountCase{"encoding/utf8-nobom-lf.ged", 35, 1}, CountCase{"encoding/ibmpc-cp437-broskeep.ged", 2145, 1042},
        CountCase{"encoding/ansi-cp1252-ftm17.ged", 178, 113},
        // The torture files.
        CountCase{"torture/TGC55C.ged", 15, 7}, CountCase{"torture/TGC55CLF.ged", 15, 7},
        CountCase{"torture/TGC551.ged", 15, 7}, CountCase{"torture/TGC551LF.ged", 15, 7},
        CountCase{"torture/allged.ged", 8, 4}, CountCase{"torture/customtagstorture.ged", 3, 2},
        CountCase{"torture/issue102_100levels.ged", 0, 0},
        // Real trees.
        CountCase{"real/royal92.ged", 3010, 1422}, CountCase{"real/pres2020.ged", 2322, 1115},
        CountCase{"real/queen.ged", 4683, 2863}, CountCase{"real/wikipedia-gods.ged", 2374, 0},
        CountCase{"real/japanese-imperial-paf22.ged", 187, 167}, CountCase{"real/german-paf-tbinder.ged", 147, 77},
        // Broken files.
        CountCase{"edge/indented-lines.ged", 1, 0}, CountCase{"edge/malformed-blank-lines.ged", 2, 0},
        CountCase{"edge/malformed-level-jump-skip.ged", 1, 0}, CountCase{"edge/malformed-missing-header.ged", 1, 0},
        CountCase{"edge/malformed-unterminated-xref.ged", 0, 0}, CountCase{"edge/structural-edge-cases.ged", 10, 3},
        CountCase{"edge/gedcom7code-5/char_utf16be-1.ged", 0, 0}, CountCase{"edge/gedcom7code-5/char_utf8-2.ged", 0, 0},
        CountCase{"edge/gedcom7code-5/tiny-1.ged", 0, 0}));

TEST(TestDataTorture, EveryProblemIsLogged) {
    if (!haveTestData()) GTEST_SKIP() << "no GEDCOM test data";
    const FileRead levels = readFile("torture/issue102_100levels.ged");
    EXPECT_TRUE(levels.log.contains("zu tief (höchstens 6), Zeile übergangen")) << levels.log.left(2000).toStdString();
    const FileRead jump = readFile("edge/malformed-level-jump-skip.ged");
    EXPECT_TRUE(jump.log.contains("Stufensprung")) << jump.log.toStdString();
    const FileRead xref = readFile("edge/malformed-unterminated-xref.ged");
    EXPECT_TRUE(xref.log.contains("Schlüsselwort auf Niveau 0 nicht bekannt")) << xref.log.toStdString();
}

// The texts of the records' lines (the headers name the file and its character set).
QStringList texts(const FileRead& r, const QString& fromXref = QString()) {
    QStringList out;
    bool records = false;
    for (const ReadLine& l : r.lines) {
        records = records || (l.level == 0 && l.keyword == kw::INDI && (fromXref.isEmpty() || l.xref == fromXref));
        if (records) out << l.text.normalized(QString::NormalizationForm_C);
    }
    return out;
}

// The characters a line names in parentheses (the files of the ANSEL character list word
// their descriptions differently); a line without parentheses whole.
QStringList namedCharacters(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) {
        if (!l.contains(u'(')) {
            out << l;
            continue;
        }
        QString chars;
        qsizetype open = -1;
        while ((open = l.indexOf(u'(', open + 1)) >= 0) {
            const qsizetype close = l.indexOf(u')', open);
            if (close > open) chars += l.mid(open + 1, close - open - 1) + u' ';
        }
        out << chars;
    }
    return out;
}

// A narrower character set writes a control character where it cannot hold a character
// (the ANSEL and ASCII files of one tree hold 0x14 where the Unicode ones hold "—").
bool sameExceptStandIns(const QString& actual, const QString& expected) {
    if (actual.size() != expected.size()) return false;
    for (qsizetype i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i] && expected[i].unicode() >= 0x20) return false;
    return true;
}

// Both files delivered the same lines; the failure names the first lines that differ.
void expectSameLines(const QStringList& actual, const QStringList& expected, const char* what) {
    EXPECT_EQ(actual.size(), expected.size()) << what;
    int shown = 0;
    for (qsizetype i = 0; i < qMin(actual.size(), expected.size()) && shown < 5; ++i) {
        if (sameExceptStandIns(actual[i], expected[i])) continue;
        ++shown;
        ADD_FAILURE() << what << " line " << i << ":\n  " << actual[i].toStdString() << "\n  " << expected[i].toStdString();
    }
}

// What a file limited to ASCII keeps of a text: every other character is "?".
QString asciiOnly(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() > 0x7E || c.unicode() < 0x20) c = u'?';
    return r;
}

TEST(TestDataEncodings, OneTreeInSeveralCharacterSetsReadsTheSame) {
    if (!haveTestData()) GTEST_SKIP() << "no GEDCOM test data";
    const QStringList ansel = texts(readFile("encoding/willis-ansel.ged"));
    ASSERT_GT(ansel.size(), 19000);
    EXPECT_TRUE(ansel.contains("2 SOUR Footnote: Br\u00F8derbund Family Archive #110, Vol. 1, Ed. 4, Social Security Death "
                               "Index: U.S., Social Security Death Index, "));
    expectSameLines(texts(readFile("encoding/willis-unicode-littleendian.ged")), ansel, "UTF-16 LE");
    expectSameLines(texts(readFile("encoding/willis-unicode-bigendian.ged")), ansel, "UTF-16 BE");
    QStringList folded;
    for (const QString& t : ansel) folded << asciiOnly(t);
    expectSameLines(texts(readFile("encoding/willis-ascii.ged")), folded, "ASCII");
}

// The places of each person of a file: xref -> the PLAC values of its lines, joined.
QMap<QString, QString> placesByPerson(const FileRead& r) {
    QMap<QString, QString> out;
    QString person;
    for (const ReadLine& l : r.lines) {
        if (l.level == 0) person = l.keyword == kw::INDI ? l.xref : QString();
        else if (!person.isEmpty() && l.keyword == kw::PLAC) out[person] += l.text.mid(7).normalized(QString::NormalizationForm_C);
    }
    return out;
}

TEST(TestDataEncodings, AnselAndUnicodeFilesOfOneCharacterListAgree) {
    if (!haveTestData()) GTEST_SKIP() << "no GEDCOM test data";
    // Two pairs of files with one character list: ANSEL with CR LF and with LF, UTF-8 and
    // UTF-16 without byte-order mark (with LF CR line ends).
    const FileRead anselLf = readFile("encoding/ansel-lf.ged");
    const FileRead utf8 = readFile("encoding/utf8-nobom-lf.ged");
    expectSameLines(texts(readFile("encoding/ANSEL.GED")), texts(anselLf), "ANSEL CR LF");
    expectSameLines(texts(readFile("encoding/unicode-littleendian-crlf.ged")), texts(utf8), "UTF-16 LE");

    // Across the pairs: the special characters the persons CHILD0 to CHILD3 name ...
    const QMap<QString, QString> ansel = placesByPerson(anselLf);
    const QMap<QString, QString> unicode = placesByPerson(utf8);
    for (const char* child : {"CHILD0", "CHILD1", "CHILD2", "CHILD3"})
        EXPECT_EQ(namedCharacters({ansel.value(child)}), namedCharacters({unicode.value(child)})) << child;
    // ... and for each combining mark (CHILD4 to CHILD32) every letter that Unicode has
    // precomposed with it arises from the ANSEL mark and its base letter.
    int letters = 0;
    for (int n = 4; n <= 32; ++n) {
        // CHILD26 ("LINE BELOW") lists the letters with macron below (U+0331), which the
        // ANSEL underscore (U+0332) does not compose into.
        if (n == 26) continue;
        const QString child = QStringLiteral("CHILD%1").arg(n);
        ASSERT_TRUE(unicode.contains(child)) << child.toStdString();
        for (QChar c : unicode.value(child)) {
            if (c.unicode() < 0x80 || c == u',') continue;
            ++letters;
            EXPECT_TRUE(ansel.value(child).contains(c)) << child.toStdString() << ": " << QString(c).toStdString();
        }
    }
    EXPECT_GT(letters, 250);
}

}  // namespace
}  // namespace exchangetest::unit_testdata_test
