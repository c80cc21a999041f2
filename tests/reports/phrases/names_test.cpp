// Name phrases: the layouts of the settings, the filing surname, variants, call names,
// Kekule underlines, the married-name rule, index entries and registers, hidden persons,
// and names holding RTF characters or unbalanced emphasis marks.

#include "phrasefixture.h"

#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/personphrases.h"
#include "reports/phrases/lifeevents.h"

using namespace reports::phrases;
using namespace phrasestest;

namespace {

// Each row is one stored person plus the option value and the two strings expected for it. The
// texts are UTF-8, so they must go through QString::fromUtf8 for the degree and paragraph signs to
// survive.
struct LayoutCase {
    int layout;
    const char* fname;
    const char* vname;
    const char* bold;  // PersonNameBold
    const char* text;  // PersonNameText
};

}  // namespace

// Adds nothing to PhraseTest; it gives the tests below a suite name of their own.
class NamePhraseTest : public PhraseTest {};

// Layout 0 is surname then given names, 1 puts a comma between them, 2 puts the given names first
// and -1 prints the surname alone. The comma of layout 1 appears only when both parts exist. A
// surname of "verh" plus a blank becomes "NN.", while "verhMeier" without the blank is an ordinary
// name. Typed braces and backslashes come out escaped in both builders.
TEST_F(NamePhraseTest, LayoutsOrderSurnameAndGivenNames) {
    const LayoutCase cases[] = {
        {0, "Meier", "Johann", "{\\b Meier} Johann", "Meier Johann: "},
        {1, "Meier", "Johann", "{\\b Meier}, Johann", "Meier, Johann: "},
        {1, "", "Johann", "Johann", "Johann: "},
        {1, "Meier", "", "{\\b Meier}", "Meier: "},
        {2, "Meier", "Johann", "Johann {\\b Meier}", "Johann Meier: "},
        {-1, "Meier", "Johann", "{\\b Meier}", "Meier: "},
        {0, "verh Meier", "Anna", "{\\b NN.} Anna", "NN. Anna: "},
        {0, "verhMeier", "Anna", "{\\b verhMeier} Anna", "verhMeier Anna: "},
        {0, "Meier", "Johann Georg\u00b0 Friedrich", "{\\b Meier} Johann {\\ul Georg} Friedrich",
         "Meier Johann {\\ul Georg} Friedrich: "},
        {0, "Me{i}er\\", "Jo}hann", "{\\b Me\\{i\\}er\\\\} Jo\\}hann", "Me\\{i\\}er\\\\ Jo\\}hann: "},
        // A bold mark runs back to the nearest digit only.
        {0, "12\u00a7 Meier", "Hans", "{\\b 1{\\b 2} Meier} Hans", "1{\\b 2} Meier Hans: "},
    };
    // Person numbers follow the table order from 1, and the second loop counts the same way. A row
    // inserted in the table therefore needs no other change, but both loops must walk it in the
    // same order.
    int pn = 0;
    for (const LayoutCase& c : cases)
        person(++pn, {{f::FName, QString::fromUtf8(c.fname)}, {f::VName, QString::fromUtf8(c.vname)}});
    open();
    pn = 0;
    for (const LayoutCase& c : cases) {
        // The layout changes from row to row on the same open context, so the builders have to
        // read the option at call time. Both are checked for the same person and layout: the bold
        // builder groups the surname, the text builder leaves it plain and ends with ": ".
        options.set(opt::NamBox1, c.layout);
        at(++pn);
        EXPECT_EQ(PersonNameBold(*ctx), QString::fromUtf8(c.bold)) << c.fname << " / " << c.layout;
        EXPECT_EQ(PersonNameText(*ctx), QString::fromUtf8(c.text)) << c.fname << " / " << c.layout;
    }
}

// Each odd text goes into the surname, the given names and both variant fields, so every part of a
// built name is exercised with it. The check is on well-formed groups, not on exact wording.
TEST_F(NamePhraseTest, UnbalancedMarksAndRtfCharactersNeverBreakTheGroups) {
    // The rows cover marks at the end, at the start, doubled and mixed, single braces of either
    // kind, and backslashes. "Meier\" matters because a raw backslash at the end of a name would
    // escape the brace that closes the surrounding group.
    const char* names[] = {"Meier\u00a7", "\u00a7Meier", "Mei&er&&", "$$Meier$", "Mei\u00b0\u00b0er",
                           "{Meier", "Meier}", "\\par Meier", "Meier\\", "} { \\b",
                           "\u00a7&\u00b0$", "Meier\u00a7 von\u00b0 Berg$ &"};
    int pn = 0;
    for (const char* n : names)
        person(++pn, {{f::FName, QString::fromUtf8(n)}, {f::VName, QString::fromUtf8(n)},
                      {f::FName2, QString::fromUtf8(n)}, {f::VName2, QString::fromUtf8(n)}});
    open();
    // Without this option the variant fields would not reach the output of
    // PersonNameVariantsIndexed, and half of the stored odd texts would go untested there.
    options.set(opt::mSchreibw, true);
    options.set(opt::mNamen, true);
    pn = 0;
    for (const char* n : names) {
        at(++pn);
        for (const QString& out : {PersonNameBold(*ctx), PersonNameVariantsIndexed(*ctx), NameWithVariants(*ctx),
                                   PersonNameKekuleMarked(*ctx), IndexedPersonName(*ctx, QStringLiteral("\\:")),
                                   NameWithCallName(*ctx), PersonNameText(*ctx)}) {
            EXPECT_TRUE(bracesBalance(out)) << n << " -> " << out.toStdString();
            // The typed control word stays text: its backslash is escaped.
            EXPECT_FALSE(QString(out).remove(QStringLiteral("\\\\")).contains(QStringLiteral("\\par")))
                << n << " -> " << out.toStdString();
        }
    }
}

// Rule 0 keeps the whole surname, 2 takes the part behind the separator, 3 the part before it, 1
// takes the first surname variant, and -1 gives an empty text. If the separator is not found,
// rules 2 and 3 return the surname unchanged, as "Müller" with "gen." shows.
TEST_F(NamePhraseTest, SurnameByRuleFollowsTheFilingRule) {
    struct Case {
        int rule;
        const char* sep;
        // When set, the surname is also split at a word other than sep: with sep "alias", "Schmidt
        // war Müller" still yields "Müller" under rule 2 and "Schmidt" under rule 3. When not set,
        // "Müller gen. Schmidt" with "alias" stays whole.
        bool all;
        const char* fname;
        // Read by rule 1. From "von Müller, Miller" the first item is used without its "von", and
        // the raised one in "Mül¹ler" is dropped. If the first item holds nothing but "von der",
        // the rule falls back to the surname "Mueller" and does not go on to "Miller".
        const char* fname2;
        const char* expected;
    } cases[] = {
        {0, "alias", false, "Müller gen. Schmidt", "", "Müller gen. Schmidt"},
        {2, "gen.", false, "Müller gen. Schmidt", "", "Schmidt"},
        {3, "gen.", false, "Müller gen. Schmidt", "", "Müller"},
        {2, "gen.", false, "Müller", "", "Müller"},
        {3, "gen.", false, "Müller", "", "Müller"},
        {2, "alias", false, "Müller gen. Schmidt", "", "Müller gen. Schmidt"},
        {2, "alias", true, "Schmidt war Müller", "", "Müller"},
        {3, "alias", true, "Schmidt war Müller", "", "Schmidt"},
        {1, "alias", false, "Mueller", "von Müller, Miller", "Müller"},
        {1, "alias", false, "Mueller", "", "Mueller"},
        {1, "alias", false, "Mueller", "Mül\u00b9ler", "Müller"},
        {1, "alias", false, "Mueller", "von der , Miller", "Mueller"},
        {-1, "alias", false, "Müller", "", ""},
    };
    int pn = 0;
    for (const Case& c : cases)
        person(++pn, {{f::FName, QString::fromUtf8(c.fname)}, {f::FName2, QString::fromUtf8(c.fname2)}});
    open();
    pn = 0;
    for (const Case& c : cases) {
        // The three options are set again for every row, because a value left from the row before
        // would change the result of the next.
        options.set(opt::FNGrp, c.rule);
        options.set(opt::FNSep, QString::fromUtf8(c.sep));
        options.set(opt::mSepAlle, c.all);
        at(++pn);
        EXPECT_EQ(SurnameByRule(*ctx), QString::fromUtf8(c.expected)) << c.fname << " rule " << c.rule;
    }
}

TEST_F(NamePhraseTest, VariantsStandInsideOrBehindTheBoldSurname) {
    // The first variant consists of a degree sign alone. It must vanish together with its comma,
    // so the expected list starts with "Maier" and has no empty item.
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::FName2, QStringLiteral("\u00b0, Maier, Mayr")},
               {f::VName, QStringLiteral("Johann")}, {f::VName2, QStringLiteral("Hans")}});
    open();
    at(1);
    options.set(opt::mSchreibw, true);
    EXPECT_EQ(PersonNameVariantsIndexed(*ctx), QStringLiteral("{\\b Meier} (Maier, Mayr) Johann (Hans)"));
    // This moves the surname variants inside the bold group. The given-name variant "(Hans)" stays
    // plain behind the given name.
    options.set(opt::mFN2fett, true);
    EXPECT_EQ(PersonNameVariantsIndexed(*ctx), QStringLiteral("{\\b Meier (Maier, Mayr)} Johann (Hans)"));
    options.set(opt::NamBox2, 1);  // variants in the text body: not behind the name
    EXPECT_EQ(PersonNameVariantsIndexed(*ctx), QStringLiteral("{\\b Meier} Johann"));
    // Always with variants and a comma, whatever the options.
    EXPECT_EQ(NameWithVariants(*ctx), QStringLiteral("{\\b Meier (Maier, Mayr)}, Johann (Hans)"));
}

TEST_F(NamePhraseTest, KekulePersonsAreUnderlinedOnlyWhenAskedExceptInTheMarkedBuilder) {
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Johann")}});
    person(2, {{f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Eva")}});
    // Only person 1 gets a Kekule entry; person 2 is the control that must stay without underline
    // in either builder.
    kekule(1, 1);
    open();
    at(1);
    EXPECT_EQ(PersonNameBold(*ctx), QStringLiteral("{\\b Meier} Johann"));
    // The marked builder underlines with mKekm still off, and puts the underline group around the
    // bold one. PersonNameBold nests them the other way round once the option is on, so the two
    // outputs are not interchangeable.
    EXPECT_EQ(PersonNameKekuleMarked(*ctx), QStringLiteral("{\\ul {\\b Meier}}, Johann"));
    options.set(opt::mKekm, true);
    EXPECT_EQ(PersonNameBold(*ctx), QStringLiteral("{\\b {\\ul Meier}} Johann"));
    // PersonNameAllVariants leaves the underline out even for a Kekule person with mKekm on.
    EXPECT_EQ(PersonNameAllVariants(*ctx), QStringLiteral("{\\b Meier} Johann"));
    at(2);
    EXPECT_EQ(PersonNameBold(*ctx), QStringLiteral("{\\b Berg} Eva"));
    EXPECT_EQ(PersonNameKekuleMarked(*ctx), QStringLiteral("{\\b Berg}, Eva"));
}

// The call name replaces the full given names only when a word stands directly before the sign. A
// leading sign, as in "°Hans Peter", marks no word and is merely removed. With two signs the first
// one decides, so "Anna° Maria°" gives "Anna".
TEST_F(NamePhraseTest, CallNameIsTheWordBeforeTheDegreeSign) {
    const struct {
        const char* vname;
        const char* expected;
    } cases[] = {
        {"Johann Georg\u00b0 Friedrich", "Meier Georg"},
        {"Johann Georg Friedrich", "Meier Johann Georg Friedrich"},
        {"\u00b0Hans Peter", "Meier Hans Peter"},
        {"Anna\u00b0 Maria\u00b0", "Meier Anna"},
    };
    int pn = 0;
    for (const auto& c : cases)
        person(++pn, {{f::FName, QStringLiteral("Meier")}, {f::VName, QString::fromUtf8(c.vname)}});
    open();
    pn = 0;
    for (const auto& c : cases) {
        at(++pn);
        EXPECT_EQ(NameWithCallName(*ctx), QString::fromUtf8(c.expected)) << c.vname;
    }
}

// One call to PersonNameIndexed does two things: it returns the printed name with a hidden index
// entry attached, and it files the person in the register under CurrentIndexKey. Both sides are
// checked here, including the cases where one of them must not happen.
TEST_F(NamePhraseTest, IndexEntriesAndThePersonRegister) {
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Johann")},
               {f::GebDat, QStringLiteral("1850.05.12")}, {f::SterDat, QStringLiteral("1910.02.01")}});
    person(2, {{f::FName, QStringLiteral("verh Berg")}, {f::VName, QStringLiteral("Eva")}});
    open();
    options.set(opt::mNamen, true);
    options.set(opt::mPersInx, true);
    options.set(opt::mInxNZus, true);
    report->CurrentIndexKey = QStringLiteral("12");
    at(1);
    // In an RTF index entry "\:" begins a subentry, so "Meier" is the main entry and "Johann
    // (1850-1910)" stands below it. The life years appear in the entry but not in the printed name
    // before it.
    EXPECT_EQ(PersonNameIndexed(*ctx),
              QStringLiteral("{\\b Meier} Johann{\\v {\\xe {\\b Meier\\:} Johann (1850-1910)}}"));
    options.set(opt::mSepInx, true);
    EXPECT_TRUE(PersonNameIndexed(*ctx).endsWith(QStringLiteral("\\xef110}}")));
    // The key has a trailing blank that must not reach the register. Together with the repeated
    // "12" this makes four calls with the keys 12, 12, "15 " and 12, which end as one entry with
    // the references 12 and 15.
    report->CurrentIndexKey = QStringLiteral("15 ");
    PersonNameIndexed(*ctx);
    report->CurrentIndexKey = QStringLiteral("12");
    PersonNameIndexed(*ctx);
    ASSERT_EQ(report->registers[reg::Personen].size(), 1);
    const auto& entry = report->registers[reg::Personen].entries().first();
    // The register key is plain text with a comma, free of the RTF groups that the printed name
    // carries.
    EXPECT_EQ(entry.key, QStringLiteral("Meier, Johann (1850-1910)"));
    EXPECT_EQ(reports::ReportRegister::referenceText(entry), QStringLiteral(" 12,15"));

    // A married name without birth name is printed "NN." and never indexed or filed.
    at(2);
    // The index key is still "12" and the index options are still on, so the missing entry comes
    // from the name itself.
    EXPECT_EQ(PersonNameIndexed(*ctx), QStringLiteral("{\\b NN.} Eva"));
    EXPECT_EQ(report->registers[reg::Personen].size(), 1);

    // No index key: an index entry, but nothing filed.
    report->CurrentIndexKey = QStringLiteral("  ");
    // A key of blanks counts as no key. The hidden entry is still returned for the text, but the
    // register keeps its single person.
    EXPECT_EQ(NameIndexEntry(*ctx, QStringLiteral("Zeh"), QStringLiteral("Otto")),
              QStringLiteral("{\\v {\\xe {\\b Zeh\\:} Otto\\xef110}}"));
    EXPECT_EQ(report->registers[reg::Personen].size(), 1);
}

TEST_F(NamePhraseTest, AReferenceIsKnownByTheWholeItemNotBySubstring) {
    open();
    options.set(opt::mPersInx, true);
    // The longest key comes first on purpose of the check: a substring search would find "12" and
    // "1" inside "112" and lose them. Compared item by item, 112, 12 and 1 are added, the repeats
    // are skipped, and the order of arrival is kept rather than sorted.
    for (const char* key : {"112", "12", "1", "12", "112"}) {
        report->CurrentIndexKey = QString::fromLatin1(key);
        NameIndexEntry(*ctx, QStringLiteral("Zeh"), QStringLiteral("Otto"));
    }
    ASSERT_EQ(report->registers[reg::Personen].size(), 1);
    EXPECT_EQ(reports::ReportRegister::referenceText(report->registers[reg::Personen].entries().first()),
              QStringLiteral(" 112,12,1"));
}

// Both builders append the short dates, but they differ in how they join the parts: one takes its
// separator from the caller, the other uses a comma. The uncertainty mark in GD follows the birth
// year in parentheses, giving "1850 (?)".
TEST_F(NamePhraseTest, IndexedNamesCarryTheShortLifeDates) {
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Johann")},
               {f::GebDat, QStringLiteral("1850")}, {f::GD, QStringLiteral("?")}, {f::SterDat, QStringLiteral("1910")}});
    person(2, {{f::FName, QStringLiteral("Meier")}, {f::SterDat, QStringLiteral("1910")}});
    open();
    options.set(opt::mInxNZus, true);
    at(1);
    EXPECT_EQ(IndexedPersonName(*ctx, QStringLiteral("\\:")), QStringLiteral("{\\b Meier}\\:Johann (1850 (?)-1910)"));
    EXPECT_EQ(IndexedPersonNameComma(*ctx), QStringLiteral("{\\b Meier}, Johann (1850 (?)-1910)"));
    at(2);
    // Without given names the separator version has no dates, the comma version has.
    EXPECT_EQ(IndexedPersonName(*ctx, QStringLiteral(" ")), QStringLiteral("{\\b Meier}"));
    // The two blanks are expected: one belongs to the comma and one to the dates, with an empty
    // given name between them. With no birth date the death year gets a dagger instead of a range.
    EXPECT_EQ(IndexedPersonNameComma(*ctx), QStringLiteral("{\\b Meier},  (\u20201910)"));
}

TEST_F(NamePhraseTest, AHiddenPersonGivesThePlaceholderAndNoneOfItsData) {
    person(1, {{f::FName, QStringLiteral("Geheim")}, {f::VName, QStringLiteral("Anna")},
               {f::GebDat, QStringLiteral("1950.03.04")}, {f::GebOrt, QStringLiteral("Verborgen")},
               {f::SterDat, QStringLiteral("2001")}, {f::TodesUrs, QStringLiteral("Grippe")}});
    person(2, {{f::FName, QStringLiteral("Alt")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1850")}});
    open();
    // The rule hides persons by birth year from 1900 on: person 1, born 1950, is hidden, and
    // person 2, born 1850, is shown.
    options.set(opt::oLeb, true);
    options.set(opt::Edit1, QStringLiteral("1900"));
    // The options that would print or file names, places, age and cause of death are switched on,
    // and an index key is set below. An empty result then proves the protection and not a disabled
    // output.
    options.set(opt::mNamen, true);
    options.set(opt::mPersInx, true);
    options.set(opt::mOrte, true);
    options.set(opt::mOrtInx1, true);
    options.set(opt::mAlter, true);
    options.set(opt::mTU, true);
    report->CurrentIndexKey = QStringLiteral("7");

    // SetPerson returns false for a hidden person but still leaves the context on a suppressed
    // one, so the builders can be called afterwards without a check by the caller.
    EXPECT_FALSE(ctx->SetPerson(1));
    EXPECT_TRUE(ctx->person().suppressed);
    const QString placeholder = QStringLiteral("***Datenschutz!***");
    for (const QString& name : {PersonNameBold(*ctx), PersonNameIndexed(*ctx), PersonNameVariantsIndexed(*ctx),
                                NameWithVariants(*ctx), PersonNameKekuleMarked(*ctx), IndexedPersonNameComma(*ctx),
                                NameWithCallName(*ctx), PersonPhrases(*ctx, 1)})
        EXPECT_EQ(name, placeholder);
    // Name builders answer with the placeholder, while phrases made of dates, places or causes
    // answer with an empty text. SurnameByRule belongs to the second kind.
    for (const QString& data : {BirthBaptismPhrase(*ctx), DeathPhraseWithCause(*ctx), LifeDatesSummary(*ctx, true),
                                BirthDateSign(*ctx), SurnameByRule(*ctx)})
        EXPECT_TRUE(data.isEmpty()) << data.toStdString();
    // The builders above ran with filing enabled, so an entry here would carry the hidden name or
    // place into a register.
    EXPECT_TRUE(report->registers[reg::Personen].isEmpty());
    EXPECT_TRUE(report->registers[reg::FirstEventPlace].isEmpty());

    // "nur Personenname": the name in parentheses, still no dates.
    options.set(opt::mPersName, true);
    EXPECT_EQ(PersonPhrases(*ctx, 1), QStringLiteral("({\\b Geheim} Anna)"));
    // The shown person next to it is worded as usual.
    EXPECT_TRUE(PersonPhrases(*ctx, 2).startsWith(QStringLiteral("{\\b Alt} Otto")));
    // A person number index entry of the hidden person names the placeholder.
    options.set(opt::mPersNr, true);
    // Switched back so that the entry is tested with the placeholder rather than with the name in
    // parentheses.
    options.set(opt::mPersName, false);
    EXPECT_EQ(PersonNumberIndexEntry(*ctx, 1, QStringLiteral("7")), QStringLiteral("{\\v {\\xe {\\b 7} ***Datenschutz!***}}"));
}

TEST_F(NamePhraseTest, PersonNumberIndexEntryOfNumberZeroDoesNotMove) {
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Johann")}});
    person(2, {{f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Eva")}});
    open();
    options.set(opt::mPersNr, true);
    at(1);
    // The number "0" yields no entry and leaves both the context and the person table on person 1;
    // the next two checks look at each of them.
    EXPECT_TRUE(PersonNumberIndexEntry(*ctx, 2, QStringLiteral("0")).isEmpty());
    EXPECT_EQ(ctx->person().PN, 1);
    EXPECT_EQ(database->ATab->fieldByName(f::PN).asInteger(), 1);
    EXPECT_EQ(PersonNumberIndexEntry(*ctx, 2, QStringLiteral("5")), QStringLiteral("{\\v {\\xe {\\b 5} {\\b Berg}, Eva}}"));
    EXPECT_EQ(DottedNumberIndexEntry(*ctx, 1, QStringLiteral("3"), QStringLiteral("5")),
              QStringLiteral("{\\v {\\xe {\\b 3.5} {\\b Meier}, Johann}}"));
    // The entry for person 2 was built in between, so the context must have been put back on
    // person 1. Callers can ask for another person's entry in the middle of a text without losing
    // their place.
    EXPECT_EQ(ctx->person().PN, 1);
}

// With a "!" the part before it is returned and trimmed; without one the text comes back
// unchanged, outer blanks included. A date stored as year.month.day is turned round, so
// "1850.05.12!x" gives "12.05.1850".
TEST(SortFieldFirstPart, GroupPartAndStoredDates) {
    EXPECT_EQ(SortFieldFirstPart(QString()), QString());
    EXPECT_EQ(SortFieldFirstPart(QStringLiteral(" Meier ! Hans")), QStringLiteral("Meier"));
    EXPECT_EQ(SortFieldFirstPart(QStringLiteral(" Meier ")), QStringLiteral(" Meier "));
    EXPECT_EQ(SortFieldFirstPart(QStringLiteral("1850.05.12!x")), QStringLiteral("12.05.1850"));
}

// The conversion of the user's marks in a name that also carries the program's own groups
// (bold and underlined surnames): both become RTF groups, and an underline mark after a
// bold surname takes in the whole surname, its own group closed inside.
TEST(NameMarkupTest, UserMarksAndTheProgramsGroupsBothBecomeRtfGroups) {
    // Bold() and Underlined() produce the program's own groups, and the signs in the literals are
    // the user's marks. A bold mark takes in digits only, so "2§" is converted after "Johann"
    // without touching the word.
    const struct {
        QString name;
        const char* rtf;
    } cases[] = {
        {Bold(QStringLiteral("Müller")) + QStringLiteral(" Hans"), "{\\b Müller} Hans"},
        {Underlined(Bold(QStringLiteral("Weiß"))), "{\\ul {\\b Weiß}}"},
        {Bold(QStringLiteral("Meier")) + QStringLiteral("°"), "{\\b {\\ul Meier}}"},
        {QStringLiteral("Johann Georg° Adam"), "Johann {\\ul Georg} Adam"},
        {QStringLiteral("Johann 2§"), "Johann {\\b 2}"},
        {QStringLiteral("Karl& ") + Bold(QStringLiteral("Groß")), "{\\i Karl} {\\b Groß}"},
        {QStringLiteral("Anna$ ") + Bold(QStringLiteral("Öser")), "{\\ul Anna} {\\b Öser}"},
        // A mark in the first place is text.
        {QStringLiteral("§Meier"), "§Meier"},
        // A typed brace is text and never ends a group the underline walks back over.
        {QStringLiteral("a}°"), "a\\}{\\ul }"},
        {QStringLiteral("{") + Bold(QStringLiteral("x")), "\\{{\\b x}"},
    };
    for (const auto& c : cases) {
        const QString rtf = NameMarkupToRtf(c.name);
        EXPECT_EQ(rtf, QString::fromUtf8(c.rtf)) << c.rtf;
        EXPECT_EQ(rtf.count(u'{') - rtf.count(QStringLiteral("\\{")), rtf.count(u'}') - rtf.count(QStringLiteral("\\}")))
            << c.rtf;
    }
}

// A second context (the parts of a block) takes the person the first has just read from the
// record the person table stands on, with every field as a fresh read gives it; a write by
// another cursor before it is asked for is read, and a person taken while the table stands
// on another is read anew.
TEST_F(NamePhraseTest, ASecondContextTakesThePersonReadOnTheSameRecord) {
    person(1, {{f::FName, QStringLiteral("Wójcik")}, {f::VName, QStringLiteral("Jürgen")}, {f::Memo, QStringLiteral("Notiz")},
               {f::GebDat, QStringLiteral("18500304")}, {f::Quellen, QStringLiteral("KB Łódź")}});
    person(2, {{f::FName, QStringLiteral("Иванов")}, {f::VName, QStringLiteral("Пётр")}});
    open();
    // Writes through a table object of its own, so the change reaches the record without going
    // through the table the contexts read from.
    const auto rename = [&](int pn, const QString& given) {
        db::Table t;
        t.setDatabaseName(state().DatabaseDir);
        t.setTableName(familydb::tables::Ahnen);
        t.open();
        ASSERT_TRUE(t.findKey({pn}));
        t.edit();
        t.setValue(f::VName, given);
        t.post();
    };
    // Flattens a person into one list so that a single comparison covers the texts as well as the
    // fields and valid values, and a failure prints them together.
    const auto fields = [](const PersonData& d) {
        return QStringList{QString::number(d.PN), d.FName, d.VName, d.GebDat, d.Memo, d.Quellen, d.Geschl,
                           QString::number(d.fields), QString::number(d.valid)};
    };
    // Nothing is handed to this context, so its person is the reference for what a plain read
    // gives.
    reports::phrases::PhraseContext fresh(*database, report->options(), report.get());
    ASSERT_TRUE(fresh.SetPerson(1));
    at(1);
    reports::phrases::PhraseContext parts(*database, report->options(), report.get());
    // The handover comes before SetPerson, which may then use the person instead of reading it.
    // The result must equal the fresh read in every listed field.
    parts.takePersonStoodOn(ctx->person());
    ASSERT_TRUE(parts.SetPerson(1));
    EXPECT_EQ(fields(parts.person()), fields(fresh.person()));
    // Checked against the literal too, since two contexts that both misread the text would still
    // agree with each other.
    EXPECT_EQ(parts.person().Quellen, QStringLiteral("KB Łódź"));

    at(1);
    parts.takePersonStoodOn(ctx->person());
    // The record changes after the handover and before SetPerson, so the person handed over is out
    // of date; "Karl" must come back, not "Jürgen".
    rename(1, QStringLiteral("Karl"));
    ASSERT_TRUE(parts.SetPerson(1));
    EXPECT_EQ(parts.person().VName, QStringLiteral("Karl"));

    // Kept as a copy, because at(2) moves the context on to another person.
    const PersonData first = ctx->person();
    at(2);
    reports::phrases::PhraseContext other(*database, report->options(), report.get());
    // Person 1 is handed over while the table stands on person 2. Asking for 2 must not return the
    // person handed over, and asking for 1 afterwards must give the renamed record.
    other.takePersonStoodOn(first);
    ASSERT_TRUE(other.SetPerson(2));
    EXPECT_EQ(other.person().FName, QStringLiteral("Иванов"));
    ASSERT_TRUE(other.SetPerson(1));
    EXPECT_EQ(other.person().VName, QStringLiteral("Karl"));
    EXPECT_EQ(other.person().FName, QStringLiteral("Wójcik"));
}
