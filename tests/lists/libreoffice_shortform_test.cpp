// The short-form ancestor list of the cousin-marriage family with all four appendices, read
// back through LibreOffice as plain text and compared line by line with the text worked out
// by hand. Needs LibreOffice (in CI its absence is a failure).

#include "listfixture.h"

#include "lists/shortformlist.h"
#include "lists/shortformoptions.h"
#include "support/libreoffice.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Worked out by hand (generation offset 0, budget 10): the entries in number order, the
// back references of the second places, the measures of Jürgen (8, 14: g = -log2(1/8 + 1/8)
// = 2, X only on 14 with 1/4) and of Hans (16, 28: no X line), the parents' share
// 1/16 + 1/16 + 1/64 + 1/64 = 0,1563 = 2,68 generations, the descent rows spelt out down to
// the proband, Paul and Berta as the first branching children, and the path pairs parting
// at the proband through Otto and Anna with path lengths 6 and 8.
const char* const kGolden = R"(
Ahnenliste: Kern Max
Ahnenliste
0. Generation
1 Kern Max, * 01.02.1890 in Adorf.
1. Generation
2 Kern Otto, * 10.06.1860 in Adorf Nord.
verh. 2/1 1889
3 Lang Anna, * 05.03.1865 in Adorfer Höhe.
2. Generation
4 Kern Paul, * 20.01.1830.
verh. 1858
5 Roth Emma, * 08.07.1835.
6 Lang Karl, * 12.03.1835.
verh. 1862
7 Kern Berta, * 09.09.1838.
3. Generation
8 Kern Jürgen, * 05.05.1800.
Kinder: 1) Kern Paul, * 20.01.1830, = 4
2) Kern Berta, * 09.09.1838, = 7
gb=2,00, gb2=2,00, gb3=2,00, x2=1, gbx2=2,00, z=2
=14
verh. 1828
9 Wörle Lina, * 24.12.1805.
gb=2,00, gb2=2,00, gb3=2,00, x2=1, gbx2=2,00, z=2
=15
14 = 8 Kern Jürgen, * 05.05.1800
15 = 9 Wörle Lina, * 24.12.1805
4. Generation
16 Kern Hans, * 01.01.1770.
gb=3,00, gb2=3,00, gb3=3,00, z=2
=28
verh. 1798
17 Haas Grete, * 01.01.1775.
gb=3,00, gb2=3,00, gb3=3,00, x2=1, gbx2=2,00, z=2
=29
28 = 16 Kern Hans, * 01.01.1770
29 = 17 Haas Grete, * 01.01.1775
5 Generationen
11 Personen
15 belegte Ahnentafelplätze
26,67% Implex
Kennwerte der Mehrfachahnen
Kekule-Nr.
g
Person
Kennwerte
8
3
Kern Jürgen * 1800
gb=2,00, gb2=2,00, gb3=2,00, x2=1, gbx2=2,00, z=2
9
3
Wörle Lina * 1805
gb=2,00, gb2=2,00, gb3=2,00, x2=1, gbx2=2,00, z=2
16
4
Kern Hans * 1770
gb=3,00, gb2=3,00, gb3=3,00, z=2
17
4
Haas Grete * 1775
gb=3,00, gb2=3,00, gb3=3,00, x2=1, gbx2=2,00, z=2
4 Mehrfachahnen
Elterlicher gegenseitiger Verwandtschaftsanteil = 0,1563 entsprechend 2,68 Generationen
Erbwirksamkeit der Mehrfachahnen
Kek-Nr
g
Person
z
gb
x1
gbx1
x2
gbx2
8
3
Kern Jürgen * 1800
2
2,00
0
99,99
1
2,00
9
3
Wörle Lina * 1805
2
2,00
0
99,99
1
2,00
16
4
Kern Hans * 1770
2
3,00
0
99,99
0
99,99
17
4
Haas Grete * 1775
2
3,00
0
99,99
1
2,00
4 Mehrfachahnen
Kekule-Nummern und Generationsspektren
Kern Jürgen, z=2. g=3: 8, 14. gbs=3,00, k=3, zx=1, gbsx=3,00, kx=3
Wörle Lina, z=2. g=3: 9, 15. gbs=3,00, k=3, zx=1, gbsx=3,00, kx=3
Kern Hans, z=2. g=4: 16, 28. gbs=4,00, k=4
Haas Grete, z=2. g=4: 17, 29. gbs=4,00, k=4, zx=1, gbsx=4,00, kx=4
4 Mehrfachahnen
Abstammungslinien
8 (3.Gen.) Kern Jürgen, * 1800, z=2.
3
2
1
0
8
4
2
1
14
7
3
Erste verzweigende Nachkommen:
4: Kern, Paul *20.01.1830 +... z=1
7: Kern, Berta *09.09.1838 +... z=1
9 (3.Gen.) Wörle Lina, * 1805, z=2.
3
2
1
0
9
4
2
1
15
7
3
Erste verzweigende Nachkommen:
4: Kern, Paul *20.01.1830 +... z=1
7: Kern, Berta *09.09.1838 +... z=1
16 (4.Gen.) Kern Hans, * 1770, z=2.
4
3
2
1
0
16
8
4
2
1
28
14
7
3
Erste verzweigende Nachkommen:
4: Kern, Paul *20.01.1830 +... z=1
7: Kern, Berta *09.09.1838 +... z=1
17 (4.Gen.) Haas Grete, * 1775, z=2.
4
3
2
1
0
17
8
4
2
1
29
14
7
3
Erste verzweigende Nachkommen:
4: Kern, Paul *20.01.1830 +... z=1
7: Kern, Berta *09.09.1838 +... z=1
4 Mehrfachahnen
Geschwisterliste
Nachf
väterl. Ahn
gemeins. Ahn
mütterl. Ahn
gb
1
2 Kern Otto *1860
8 / 14
3 Lang Anna *1865
6
1
2
9 / 15
3
6
1
2
16 / 28
3
8
1
2
17 / 29
3
8
)";

class LibreOfficeShortFormTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
            if (testsupport::runningInCi()) FAIL() << "soffice missing";
            GTEST_SKIP() << "soffice missing";
        }
    }
};

// The lines of a text without empty lines and with blanks folded.
QStringList textLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString l = line.simplified();
        if (!l.isEmpty()) lines << l;
    }
    return lines;
}

}  // namespace

TEST_F(LibreOfficeShortFormTest, ListWithAllAppendicesReadsAsWorkedOutByHand) {
    cousinFamily();
    for (const QString& id : {lopt::mKWList, lopt::mKekList, lopt::mFilList, lopt::mGeschwList, lopt::mKennW,
                              lopt::mKekNrn})
        options.set(id, true);
    options.set(lopt::mLeg, false);
    options.set(lopt::mImplex, false);
    options.set(lopt::KindBox, 1);
    user.answerFile(outDir + QStringLiteral("Vettern_KF.rtf"));
    ASSERT_EQ(lists::RunShortFormListItem(run(), 1, 0), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();

    QString error;
    const QString txt = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Vettern_KF.rtf"),
                                                            QStringLiteral("txt:Text (encoded):UTF8"), home_->path(), error);
    ASSERT_FALSE(txt.isEmpty()) << error.toStdString();
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QChar(0xFEFF));
    const QStringList got = textLines(text);

    const QStringList expected = textLines(QString::fromUtf8(kGolden));
    for (qsizetype i = 0; i < std::max(got.size(), expected.size()); ++i)
        EXPECT_EQ(got.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
}
