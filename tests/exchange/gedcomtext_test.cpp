// GEDCOM dates and the cutting of long texts into CONC and CONT lines.

#include "exchange/gedcom/gedcomtext.h"

#include <gtest/gtest.h>

namespace {

using namespace exchange::gedcom;

struct DateCase {
    const char* display;
    const char* qualifier;
    const char* expected;
};

TEST(GedcomDates, DisplayDatesWithQualifiers) {
    const DateCase cases[] = {
        {"05.03.1850", "c", "ABT 05 MAR 1850"},
        {"  .03.1850", "", "MAR 1850"},
        {"  .  .1850", "<", "BEF 1850"},
        {"  .  .1850", "", "1850"},
        {"  .  .-850", "", "850 B.C."},
        {"12.13.1850", "", "12 13 1850"},  // a month of valid form outside 1 to 12 stays
        {"1.2.1850", "e", "CAL "},          // no display form: the prefix only
        {"  .  .x850", "s", "EST "},
        {".03.1850", "", "MAR 1850"},
        {"07.11.1999", ">", "AFT 07 NOV 1999"},
        {"07.11.1999", "!", "07 NOV 1999"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(FormatGedcomDate(QString::fromUtf8(c.display), QString::fromUtf8(c.qualifier)),
                  QString::fromUtf8(c.expected))
            << c.display;
}

TEST(GedcomDates, CalendarDates) {
    // The day always in two digits, the year as it is, however short; none outside 1 to 9999.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2024, 3, 5), "05 MAR 2024"}, {QDate(1850, 12, 31), "31 DEC 1850"}, {QDate(987, 6, 10), "10 JUN 987"},
        {QDate(7, 1, 1), "01 JAN 7"},        {QDate(9999, 10, 20), "20 OCT 9999"}, {QDate(10000, 1, 1), ""},
        {QDate(-5, 1, 1), ""},               {QDate(), ""},
    };
    for (const auto& [date, expected] : cases)
        EXPECT_EQ(GedcomDateOf(date), QString::fromLatin1(expected)) << date.toString(Qt::ISODate).toStdString();
}

TEST(GedcomContinuedText, CutsAtNonBlanksAndKeepsEmptyParagraphs) {
    // 92 characters fit one line; 93 without blanks are cut after 91.
    EXPECT_EQ(ContinuedTextLines(QString(92, 'a'), "1 NOTE ", ExportCharset::Utf8).size(), 1);
    const QStringList cut = ContinuedTextLines(QString(93, 'a'), "1 NOTE ", ExportCharset::Utf8);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], "1 NOTE " + QString(91, 'a'));
    EXPECT_EQ(cut[1], "2 CONC aa");
    // A break never stands beside a blank when the line offers two neighbouring letters.
    const QString words = QString("Wort ").repeated(40).trimmed();
    for (const QString& l : ContinuedTextLines(words, "1 NOTE ", ExportCharset::Utf8)) {
        if (l.startsWith("2 CONC ")) {
            EXPECT_NE(l.at(7), QChar(' ')) << l.toStdString();
        }
    }
    // Paragraphs: an empty one is five blanks; continuations of a CONT prefix stay on level.
    const QStringList paras = ContinuedTextLines("eins\r\n\r\nzwei", "2 CONT ", ExportCharset::Utf8);
    EXPECT_EQ(paras, (QStringList{"2 CONT eins", "2 CONT      ", "2 CONT zwei"}));
    // A citation page line is kept as it is; "@" in values is doubled.
    EXPECT_EQ(ContinuedTextLines("x\r\n2 PAGE S. 5 @", "1 NOTE ", ExportCharset::Utf8),
              (QStringList{"1 NOTE x", "2 PAGE S. 5 @"}));
    EXPECT_EQ(ContinuedTextLines("a@b", "1 NOTE ", ExportCharset::Utf8), QStringList{"1 NOTE a@@b"});
}

TEST(GedcomContinuedText, WideCharactersStayWithinTheLineLimit) {
    const QString euros(300, QChar(0x20AC));
    for (ExportCharset cs : {ExportCharset::Utf8, ExportCharset::Ansi, ExportCharset::Ascii}) {
        QString joined;
        for (const QString& l : ContinuedTextLines(euros, "1 NOTE ", cs)) {
            EXPECT_LE(LineBytes(l, cs).size(), MaxLineBytes);
            joined += l.mid(7);
        }
        EXPECT_EQ(joined, euros);
    }
}

TEST(GedcomText, ConfidentialPassagesAndCharsets) {
    EXPECT_EQ(RemoveConfidentialPassages("a /*x*/b /*y*/c"), "a b c");
    EXPECT_EQ(RemoveConfidentialPassages("offen /* geheim ohne Ende"), "offen ");
    EXPECT_EQ(LineBytes(QString::fromUtf8("Müller Straße"), ExportCharset::Ascii), QByteArray("Mueller Strasse"));
    EXPECT_EQ(LineBytes(QString::fromUtf8("Édith"), ExportCharset::Ascii), QByteArray("Edith"));
    EXPECT_EQ(LineBytes(QString::fromUtf8("ü"), ExportCharset::Ansi), QByteArray("\xFC"));
}

}  // namespace
