// The child lines of a marriage memo as aligned event lines: padding and tabs before the
// birth and death parts, long lines cut before 90 characters, indentation after the first
// event line, references into the list, and memo data escaped for RTF.

#include "../phrases/phrasefixture.h"

#include "reports/phrases/references.h"
#include "reports/sources/memoeventlines.h"

using namespace reports::sources;
using namespace phrasestest;

namespace {

class MemoEventLinesTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Hans")}});
        person(5, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Karl")}});
        kekule(4.0, 5);
        open();
        at(1);
    }
    QString lines(const QString& memo, int& count, int listKind = 1) {
        return EventSignMemoLines(*ctx, memo, count, listKind, nullptr);
    }
};

}  // namespace

TEST_F(MemoEventLinesTest, EventLinesArePaddedAndTabbedBeforeBirthAndDeath) {
    int count = -1;
    const QString memo = QStringLiteral("Kinder:\r\n1.) Anna * 03.04.1850 + 01.02.1900\r\n2.) Friedrich Wilhelm Karl * 1852");
    const QString r = lines(memo, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(CountMemoEventLines(memo), 2);  // the count alone, without writing
    EXPECT_TRUE(r.startsWith(QStringLiteral("\\par "))) << r.toStdString();
    // "1.) Anna " padded to 17 characters and two tabs; the birth part, a tab, the death
    // part from the dagger on.
    EXPECT_TRUE(r.contains(QStringLiteral("1.) Anna         \\tab \\tab * 03.04.1850 \\tab "))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral(" 01.02.1900"))) << r.toStdString();
    EXPECT_FALSE(r.contains(u'+')) << r.toStdString();  // "+" is the dagger
    // A name of more than 16 characters is padded to 25 and gets one tab.
    EXPECT_TRUE(r.contains(QStringLiteral("2.) Friedrich Wilhelm Karl \\tab * 1852"))) << r.toStdString();
    EXPECT_TRUE(bracesBalance(r));
}

TEST_F(MemoEventLinesTest, LongPlainLinesAreCutBeforeNinetyAndIndentedAfterAnEventLine) {
    QString words;
    while (words.size() < 120)
        words += QStringLiteral("Wort%1 ").arg(words.size() % 10);
    words = words.trimmed();
    int count = -1;
    const QString plain = lines(words, count);
    EXPECT_EQ(count, 0);
    const QStringList parts = plain.mid(5).split(QStringLiteral("\\line "), Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), 2) << plain.toStdString();
    EXPECT_LE(parts[0].trimmed().size(), 89) << parts[0].toStdString();
    // Every word once, in order (the memo conversion closes the text with a point).
    QString joined = (parts[0] + parts[1]).simplified().remove(u' ');
    if (joined.endsWith(u'.')) joined.chop(1);
    EXPECT_EQ(joined, QString(words).remove(u' ')) << plain.toStdString();
    // A caption mark keeps the line whole.
    const QString whole = lines(words + QStringLiteral(" /\u00b0Bild\u00b0/"), count);
    EXPECT_FALSE(whole.mid(5).contains(QStringLiteral("\\line "))) << whole.toStdString();
    // After the first event line other lines are indented, except "~" lines.
    const QString mixed = lines(QStringLiteral("Kinder:\r\n1.) Anna * 1850\r\nbei den Großeltern\r\n~ Ende"), count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(mixed.contains(QStringLiteral("\\line \\~\\~\\~\\~\\~bei den Gro"))) << mixed.toStdString();
    EXPECT_FALSE(mixed.contains(QStringLiteral("Kinder:\\~"))) << mixed.toStdString();
    EXPECT_FALSE(mixed.contains(QStringLiteral("\\~\\~\\~\\~\\~~"))) << mixed.toStdString();
}

TEST_F(MemoEventLinesTest, ReferencesPointIntoTheListOnlyForListedPersons) {
    listTables({{{f::PN, 1}, {f::Kek, 2.0}, {f::Num, 2}}, {{f::PN, 5}, {f::Kek, 4.0}, {f::Num, 4}}}, {});
    const QString ref = reports::phrases::PersonReference(*ctx, 5, 1);
    at(1);
    ASSERT_FALSE(ref.isEmpty());
    struct Case {
        const char* line;
        QString expected;  // the line after the reference is resolved
    } cases[] = {
        {"2.) Karl * 1852 =#P5", QStringLiteral("2.) Karl * 1852 =") + ref},
        {"2.) Karl * 1852 #4", QStringLiteral("2.) Karl * 1852 #4 = ") + ref},
        {"2.) Karl * 1852 =#P7", QStringLiteral("2.) Karl * 1852 =#P7")},  // not in the list
    };
    for (const Case& k : cases) {
        QString line = QString::fromUtf8(k.line);
        ResolveLineReference(*ctx, line, 1);
        EXPECT_EQ(line, k.expected) << k.line;
        EXPECT_EQ(ctx->person().PN, 1);
    }
    // Other list kinds leave the reference as written.
    QString line = QStringLiteral("2.) Karl =#P5");
    ResolveLineReference(*ctx, line, 3);
    EXPECT_EQ(line, QStringLiteral("2.) Karl =#P5"));
}

TEST_F(MemoEventLinesTest, MemoDataIsEscapedAndMarriageKeysAreRemoved) {
    int count = -1;
    EXPECT_EQ(lines(QString(), count), QString());
    EXPECT_EQ(count, 0);
    const QString r = lines(QStringLiteral("1.) {Anna} \\b * 1850 /KB(oo12)/"), count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(r.contains(QStringLiteral("\\{Anna\\} \\\\b"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("KB"))) << r.toStdString();
    EXPECT_TRUE(bracesBalance(r));
}
