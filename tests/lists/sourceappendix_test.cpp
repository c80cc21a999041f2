// The notes appendix (balanced note lines, the shortened form, nothing without notes) and
// the source register (one row per cited key with its numbers under the events, bare keys
// in the person's own row, hidden persons left out, data escaped).

#include "listfixture.h"

#include "lists/sourceappendix.h"

using namespace liststest;

TEST(SourceNoteLine, BalancesBracesAndShortens) {
    struct Case {
        const char* note;
        bool shortened;
        const char* line;
    };
    const Case cases[] = {
        {"KB Adorf 12", false, "{{\\cs21\\super {\\b 3}}KB Adorf 12}\\pard {\\fs6 \\par }"},
        // A stray closing brace ends the note's group early (the closing one is then dropped),
        // a missing one is appended: the line never leaves the document unbalanced.
        {"offen } zu", false, "{{\\cs21\\super {\\b 3}}offen } zu\\pard {\\fs6 \\par }"},
        {"{\\i kursiv", false, "{{\\cs21\\super {\\b 3}}{\\i kursiv}\\pard {\\fs6 \\par }}"},
        // Shortened: the first paragraph only; a note of one paragraph gets a spacer.
        {"Erster\r\n\\line Zweiter", true, "{{\\cs21\\super {\\b 3}}Erster\\par }\\pard {\\fs6 \\par }"},
        {"Einzig", true, "{{\\cs21\\super {\\b 3}}Einzig\\pard {\\fs6 \\par }}\\pard {\\fs6 \\par }"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lists::SourceNoteLine(3, QString::fromUtf8(c.note), c.shortened), QString::fromUtf8(c.line)) << c.note;
}

TEST_F(ListTest, SourcesAppendixOnlyWithNotes) {
    open();
    openReport(QStringLiteral("Noten.rtf"));
    EXPECT_FALSE(lists::WriteSourcesAppendix(*report, {}, true, false));
    EXPECT_TRUE(lists::WriteSourcesAppendix(*report, {QStringLiteral("KB 1"), QStringLiteral("} Chronik {")}, true, false));
    report->CloseReportFile(false);
    const QString text = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Noten.rtf")));
    EXPECT_EQ(text.count(QStringLiteral("Anmerkungen, Quellenangaben")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b 2}}} Chronik {}\\pard "))) << text.right(400).toStdString();
}

TEST_F(ListTest, SourceRegisterGroupsNumbersByKeyAndEvent) {
    writeFamily(kCousinFamily, kCousinUnions);
    // Max cites one church book for birth and death, a chronicle without number and a
    // marriage entry; Maria, born 1920, is hidden.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {{{f::PN, 30}, {f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Rolf")},
                              {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("m")},
                              {f::Punt, QStringLiteral("nein")}, {f::GebDat, QStringLiteral("1850.01.01")},
                              {f::Quellen, QStringLiteral("$ KB1(*12) Chronik{x} KB1(+30) KB1(oo7) StA(5)")}}});
    open();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1900"));
    options.set(reports::options::mQuellInx, true);
    auto persons = makeTable(QStringLiteral("_Personen.db"), [] {
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer).add(f::Kek, db::FieldType::Number);
        return d;
    }(), {{{f::PN, 30}, {f::Kek, 0}}, {{f::PN, 14}, {f::Kek, 3}}, {{f::PN, 2}, {f::Kek, 2}}});
    openReport(QStringLiteral("Quellen.rtf"), 51);
    EXPECT_EQ(lists::WriteSourceRegister(run(), *persons, 19, QStringLiteral("Quellenverzeichnis: Vorfahren")), 2);
    EXPECT_FALSE(report->isOpen());
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Quellen.rtf")));
    // Own row: bare key under "Sonstiges" (escaped); then the keys in name order.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cell \\cell \\cell Chronik\\{x\\}\\cell \\row "))) << rtf.right(1500).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cell \\cell KB1\\cell 12\\cell 30\\cell 7\\cell \\cell \\row ")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cell \\cell StA\\cell \\cell \\cell \\cell 5\\cell \\row ")));
    EXPECT_LT(rtf.indexOf(QStringLiteral("KB1\\cell")), rtf.indexOf(QStringLiteral("StA\\cell")));
    EXPECT_FALSE(plain().isEmpty());
    EXPECT_FALSE(rtf.contains(QStringLiteral("Maria")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b 2}\\cell 2\\cell ")));
}
