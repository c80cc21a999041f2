// The person records as the export writes them from the persons' rows: a text longer than
// the buffer a row's texts are read into (and the fields and persons after it), the sex and
// the religion in their written forms, one place met with and without its uncertainty mark,
// and lines of plain, wide and encoded texts.

#include "exportfixture.h"

namespace {

using exchange::gedcom::GedcomExportOptions;
using exchangetest::GedcomExportTest;
using exchangetest::RecordOf;
using testsupport::GedcomFileView;
namespace f = familydb::fields;

const QString kLongMemo = QStringLiteral("Anfang ") + QString(20000, QLatin1Char('x')) + QStringLiteral(" Ende");
// A cause of death whose line is longer than a third of the longest line, and one whose
// line is longer than the longest: the first is written whole, the second cut.
const QString kLongCause = QStringLiteral("Auszehrung ") + QString(100, QLatin1Char('a'));
const QString kOverlongCause = QStringLiteral("Lange ") + QString(244, QLatin1Char('k'));

// Sex as stored (one letter) -> as written.
const std::pair<const char*, const char*> kSexes[] = {
    {"W", "F"}, {"w", "F"}, {"f", "F"}, {"F", "F"}, {"m", "M"}, {"M", "M"}, {"É", "U"}, {"x", "U"}, {" ", "U"},
};

// A text of 26 plain letters with one other character put in at places before, in and after
// the first eight and sixteen characters, and how the line writes it: a tab as a blank, other
// control characters left out, the rest as they are.
const QChar kOddCharacters[] = {u'\t', QChar(0x7F), QChar(0x01), u'ä', u'~', u' ', QChar(0x0151)};
const int kOddPlaces[] = {1, 7, 8, 9, 15, 16, 17, 25};

QStringList causesWithOneOddCharacter() {
    QStringList causes;
    for (const QChar odd : kOddCharacters)
        for (const int at : kOddPlaces)
            causes << QStringLiteral("abcdefghijklmnopqrstuvwxyz").insert(at, odd);
    return causes;
}

class GedcomPersonRowsTest : public GedcomExportTest {
protected:
    void extraRows() override {
        const QString dir = state().DatabaseDir;
        // Trier in an extended places table: an uncertain place gets a note before its lines.
        exchangetest::CreatePlacesTable(state().LookupDir, true);
        testsupport::appendRows(state().LookupDir, familydb::tables::Orte,
                                {{{"Ort", "Trier"}, {"PLZ", "54290"}, {"Nat", "D"}, {"Foko-Id", "TRIER1"},
                                  {"gLaenge", "6:38:00"}, {"gBreite", "49:45:00"}}});
        QVariantMap first = testsupport::exportPerson(40, 0, 0, "W", "Lang", "Anna", "1850.03.04", "Trier");
        first.insert(f::GO, "?");
        first.insert(f::TaufDat, "1850.03.06");
        first.insert(f::TaufOrt, "Trier");
        first.insert(f::Rel, "rk");
        first.insert(f::Memo, kLongMemo);
        first.insert(f::SterOrt, "Trier (?)");
        first.insert(f::TodesUrs, kLongCause);
        QVariantMap second = testsupport::exportPerson(41, 0, 0, "m", "Kurz", "Max@Home", "1851.01.01", "Trier");
        second.insert(f::Rel, "rö");
        second.insert(f::TodesUrs, kOverlongCause);
        second.insert(f::SterOrt, "Trier");
        second.insert(f::SO, "?");
        // A name with a letter outside the basic plane.
        QList<QVariantMap> persons{first, second, testsupport::exportPerson(42, 0, 0, "f", "Lang", "Ada 𝔄", "1852.01.01")};
        int pn = 50;
        for (const auto& [stored, written] : kSexes)
            persons << testsupport::exportPerson(pn++, 0, 0, stored, "Sex", written, "1860.01.01");
        testsupport::appendRows(dir, familydb::tables::Ahnen, persons);
    }
    static GedcomExportOptions placeOptions() {
        GedcomExportOptions eo;
        eo.placeDetails = true;
        return eo;
    }
};

TEST_F(GedcomPersonRowsTest, ATextLongerThanTheRowBufferAndTheFieldsAfterItAreWhole) {
    const GedcomFileView v = exportCircle({}, 8, placeOptions());
    ASSERT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    const QStringList anna = RecordOf(v, QStringLiteral("0 @I40@ INDI"));
    ASSERT_FALSE(anna.isEmpty());
    // The memo comes back whole from its note record.
    const auto noteLine = std::find_if(anna.cbegin(), anna.cend(), [](const QString& l) { return l.startsWith(QLatin1String("1 NOTE @N")); });
    ASSERT_NE(noteLine, anna.cend());
    const QString ident = noteLine->mid(7);
    const QStringList note = RecordOf(v, QStringLiteral("0 ") + ident + QStringLiteral(" NOTE "));
    ASSERT_FALSE(note.isEmpty());
    QString text = note.first().mid(ident.size() + 8);
    for (const QString& l : note.mid(1)) {
        ASSERT_TRUE(l.startsWith(QLatin1String("1 CONC "))) << l.toStdString();
        text += l.mid(7);
    }
    EXPECT_EQ(text, kLongMemo);
    // The fields read after the memo: dates, places with and without the uncertainty mark
    // (which stays with the place's name), the religion; the person after her is written
    // from his own row.
    const int birth = anna.indexOf(QStringLiteral("1 BIRT"));
    ASSERT_GE(birth, 0);
    EXPECT_EQ(anna.mid(birth, 6), (QStringList{"1 BIRT", "2 DATE 04 MAR 1850", "2 NOTE Die Ortsangabe ist unsicher.",
                                               "2 PLAC Trier (?)", "3 MAP", "4 LATI N49.75000"}));
    const int baptism = anna.indexOf(QStringLiteral("1 CHR"));
    ASSERT_GE(baptism, 0);
    EXPECT_EQ(anna.mid(baptism, 4), (QStringList{"1 CHR", "2 DATE 06 MAR 1850", "2 PLAC Trier (?)", "3 MAP"}));
    const int death = anna.indexOf(QStringLiteral("1 DEAT"));
    ASSERT_GE(death, 0);
    EXPECT_EQ(anna.mid(death, 3), (QStringList{"1 DEAT", "2 NOTE Die Ortsangabe ist unsicher.", "2 PLAC Trier (?)"}));
    EXPECT_TRUE(anna.contains(QStringLiteral("2 CAUS ") + kLongCause));
    EXPECT_TRUE(anna.contains(QStringLiteral("1 RELI RK.")));
    EXPECT_TRUE(anna.contains(QStringLiteral("1 SEX F")));

    const QStringList max = RecordOf(v, QStringLiteral("0 @I41@ INDI"));
    EXPECT_EQ(max.mid(1, 4), (QStringList{"1 NAME Max@@Home /Kurz/", "2 GIVN Max@@Home", "2 SURN Kurz", "1 SEX M"}));
    EXPECT_TRUE(max.contains(QStringLiteral("1 RELI RÖ.")));
    EXPECT_TRUE(max.contains((QStringLiteral("2 CAUS ") + kOverlongCause).left(255)));
    const int maxBirth = max.indexOf(QStringLiteral("1 BIRT"));
    ASSERT_GE(maxBirth, 0);
    EXPECT_EQ(max.mid(maxBirth, 3), (QStringList{"1 BIRT", "2 DATE 01 JAN 1851", "2 PLAC Trier (?)"}));
    const int maxDeath = max.indexOf(QStringLiteral("1 DEAT"));
    ASSERT_GE(maxDeath, 0);
    EXPECT_EQ(max.mid(maxDeath, 3), (QStringList{"1 DEAT", "2 NOTE Die Ortsangabe ist unsicher.", "2 PLAC Trier (?)"}));
    EXPECT_FALSE(max.join(QLatin1Char('\n')).contains(QLatin1String("Anfang")));
}

TEST_F(GedcomPersonRowsTest, SexReligionAndNamesInTheirWrittenForms) {
    for (const auto charset : {exchange::gedcom::ExportCharset::Utf8, exchange::gedcom::ExportCharset::Ansi}) {
        SCOPED_TRACE(int(charset));
        const GedcomFileView v = exportInCharset(charset);
        ASSERT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
        int pn = 50;
        for (const auto& [stored, written] : kSexes) {
            SCOPED_TRACE(stored);
            const QStringList record = RecordOf(v, QStringLiteral("0 @I%1@ INDI").arg(pn++));
            EXPECT_TRUE(record.contains(QStringLiteral("1 SEX ") + QLatin1String(written)))
                << record.join(QLatin1Char('|')).toStdString();
        }
        const QStringList ada = RecordOf(v, QStringLiteral("0 @I42@ INDI"));
        // The wide letter in UTF-8; the 8-bit set has no such letter and writes "?" for each
        // half of its pair (counted for the warning).
        const bool utf8 = charset == exchange::gedcom::ExportCharset::Utf8;
        const QString given = utf8 ? QStringLiteral("Ada 𝔄") : QStringLiteral("Ada ??");
        EXPECT_EQ(ada.mid(1, 3), (QStringList{QStringLiteral("1 NAME ") + given + QStringLiteral(" /Lang/"),
                                              QStringLiteral("2 GIVN ") + given, QStringLiteral("2 SURN Lang")}));
        EXPECT_EQ(counts.unrepresentable, utf8 ? 0 : 4);
    }
}

class GedcomLineCharactersTest : public GedcomExportTest {
protected:
    void extraRows() override {
        QList<QVariantMap> persons;
        int pn = 70;
        for (const QString& cause : causesWithOneOddCharacter()) {
            QVariantMap p = testsupport::exportPerson(pn++, 0, 0, "m", "Ursache", "Odo", "1870.01.01");
            p.insert(f::SterDat, "1900.01.01");
            p.insert(f::TodesUrs, cause);
            persons << p;
        }
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, persons);
    }
};

TEST_F(GedcomLineCharactersTest, LinesWithOneOtherCharacterAnywhere) {
    for (const auto charset : {exchange::gedcom::ExportCharset::Utf8, exchange::gedcom::ExportCharset::Ansi}) {
        SCOPED_TRACE(int(charset));
        const GedcomFileView v = exportInCharset(charset);
        ASSERT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
        int pn = 70;
        for (QString expected : causesWithOneOddCharacter()) {
            SCOPED_TRACE(expected.toStdString());
            expected.replace(u'\t', u' ');
            expected.remove(QChar(0x7F));
            expected.remove(QChar(0x01));
            if (charset == exchange::gedcom::ExportCharset::Ansi)
                expected.replace(QChar(0x0151), u'?');  // not in the 8-bit set: "?"
            const QStringList record = RecordOf(v, QStringLiteral("0 @I%1@ INDI").arg(pn++));
            EXPECT_TRUE(record.contains(QStringLiteral("2 CAUS ") + expected)) << record.join(u'|').toStdString();
        }
    }
}

}  // namespace
