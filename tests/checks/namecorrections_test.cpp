// The corrections of the names: call names coded in the many ways of imported data become
// "°" after the call name; family names with a listed prefix get their sort name in FName2,
// and a second run changes nothing.
#include "checks/namecorrections.h"
#include "plausibilityfixture.h"
#include "support/qtprinters.h"

// File-local names of this source stay its own inside a unity batch.
namespace unit_namecorrections_test {

namespace {

using namespace checkstest;

// The three numbers go to the coding in this order. Side: 0 both sides, 1 at the end, 2 at the
// beginning. Place: 0 within the given names, 1 in addition to them. The expected names are
// written out even where nothing may change.
struct CallNameCase {
    const char* name;
    int mark, side, place;
    const char* vname;
    const char* vname2;
    const char* expectedVName;
    const char* expectedVName2;
    const char* message;  // empty: none
};

// Has the same name as the struct in checks, so the struct has to be written as
// checks::CallNameCoding in this file.
class CallNameCoding : public ::testing::TestWithParam<CallNameCase> {};

TEST_P(CallNameCoding, BecomesTheSystemsMark) {
    const CallNameCase& c = GetParam();
    const checks::CallNameOutcome o =
        checks::CodeCallName(QString::fromUtf8(c.vname), QString::fromUtf8(c.vname2), {c.mark, c.side, c.place});
    EXPECT_EQ(o.vname, QString::fromUtf8(c.expectedVName));
    EXPECT_EQ(o.vname2, QString::fromUtf8(c.expectedVName2));
    EXPECT_EQ(o.message, QString::fromUtf8(c.message));
    // The flag has to agree with the names themselves: true as soon as one of the two differs from
    // its input. In the cases with a message both names stay as they were, so it must be false
    // there.
    EXPECT_EQ(o.changed, QString::fromUtf8(c.vname) != o.vname || QString::fromUtf8(c.vname2) != o.vname2);
}

// With "in addition", the coded name is a repetition or an extra. "Georg_" repeats a Georg already
// there, so it is dropped and the first one marked; "Fritz_" is not among the names, so it goes to
// the end of vname2, after a comma. If more names follow the coded one, as in "_Fritz Johann",
// nothing is changed and a message is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallNameCoding,
    ::testing::Values(
        // "*" on both sides within the given names.
        CallNameCase{"starsAroundTheMiddleName", 0, 0, 0, "Johann *Georg* Friedrich", "", "Johann Georg° Friedrich", "", ""},
        CallNameCase{"quotesAroundTheFirstName", 3, 0, 0, "\"Käthe\" Maria", "", "Käthe° Maria", "", ""},
        CallNameCase{"aSingleStarGivesNoName", 0, 0, 0, "Johann *Georg Friedrich", "", "Johann *Georg Friedrich", "",
                     "Fehlerhafter Rufname = (leer) Codierung: * Stern beidseitig, innerhalb des Vornamens"},
        CallNameCase{"blanksInsideTheMarks", 0, 0, 0, "Johann * Georg* Fritz", "", "Johann * Georg* Fritz", "",
                     "Fehlerhafter Rufname =  Georg Codierung: * Stern beidseitig, innerhalb des Vornamens"},
        // "_" at the end, in addition: the coded name is cut off and marked where it stands ...
        CallNameCase{"underscoreAtTheEndAlsoAmongTheNames", 1, 1, 1, "Johann Georg Georg_", "", "Johann Georg°", "", ""},
        // ... or moved into the further given names.
        CallNameCase{"underscoreAtTheEndMovedAside", 1, 1, 1, "Johann Georg Fritz_", "Wilhelm", "Johann Georg",
                     "Wilhelm, Fritz°", ""},
        CallNameCase{"inAdditionButTextFollows", 1, 2, 1, "_Fritz Johann", "", "_Fritz Johann", "",
                     "Rufname = Fritz nicht zusätzlich  Codierung: Unterstrich am Anfang, zusätzlich zum Vornamen"},
        CallNameCase{"atTheBeginningWithin", 5, 2, 0, "Anna !Luise Marie", "", "Anna Luise° Marie", "", ""},
        CallNameCase{"atTheEndWithin", 4, 1, 0, "Anna Luise' Marie", "", "Anna Luise° Marie", "", ""},
        CallNameCase{"noMarkNoChange", 0, 0, 0, "Anna Luise", "", "Anna Luise", "", ""},
        // "GROSS": the capitalised name only; NN, roman numerals and single capitals stay.
        CallNameCase{"capitalsMarkTheCapitalisedName", 2, 0, 0, "KARL Friedrich", "", "Karl° Friedrich", "", ""},
        CallNameCase{"capitalsWithUmlauts", 2, 0, 0, "Hans JÜRGEN", "", "Hans Jürgen°", "", ""},
        CallNameCase{"capitalsLeaveNNAndNumerals", 2, 0, 0, "NN Ludwig XIV J", "", "NN Ludwig XIV J", "", ""},
        CallNameCase{"capitalsInBrackets", 2, 0, 0, "Johann (GEORG)", "", "Johann (Georg°)", "", ""}),
    [](const ::testing::TestParamInfo<CallNameCase>& info) { return std::string(info.param.name); });

TEST(CallNameDescription, NamesTheThreeChoices) {
    // The outer parentheses are needed: the commas within the braces would otherwise split the
    // macro's arguments. The text begins with a blank because the messages append it directly to
    // the name.
    EXPECT_EQ((checks::CallNameCoding{1, 1, 1}.description()),
              QStringLiteral(" Codierung: Unterstrich am Ende, zusätzlich zum Vornamen"));
    EXPECT_EQ((checks::CallNameCoding{3, 0, 0}.description()),
              QStringLiteral(" Codierung: \" Apostroph beidseitig, innerhalb des Vornamens"));
}

// There is no name field, so the generated tests are simply numbered. The family name is input
// only; the correction hands back a new fname2.
struct PrefixCase {
    const char* fname;
    const char* fname2;
    bool changed;
    const char* expectedFName2;
    const char* message;
};

class SurnamePrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(SurnamePrefix, SortsUnderTheMainName) {
    // "von der Heide" begins with both of the first two entries and must give "Heide°", not "der
    // Heide°"; the longer prefix stands first here. The blank at the end belongs to the prefix:
    // "Vondrak" does not begin with "von " and stays as it is.
    const QStringList prefixes{QStringLiteral("von der "), QStringLiteral("von "), QStringLiteral("de ")};
    const PrefixCase& c = GetParam();
    const checks::PrefixOutcome o = checks::CorrectSurnamePrefix(QString::fromUtf8(c.fname), QString::fromUtf8(c.fname2), prefixes);
    EXPECT_EQ(o.changed, c.changed);
    EXPECT_EQ(o.fname2, QString::fromUtf8(c.expectedFName2));
    EXPECT_EQ(o.message, QString::fromUtf8(c.message));
    // A second run over the result changes nothing.
    const checks::PrefixOutcome again = checks::CorrectSurnamePrefix(QString::fromUtf8(c.fname), o.fname2, prefixes);
    // The second run gets the fname2 of the first. "Vries°, Fries" must be recognised as done and
    // not get another "Vries°" in front.
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.fname2, o.fname2);
}

// The "°" decides what happens to an fname2 already filled. "Fries" has none, so the sort name is
// put before it; "Müller° (alt)" already carries the right one; "Burg°" is a different marked
// name, which is kept and reported instead of overwritten.
INSTANTIATE_TEST_SUITE_P(Cases, SurnamePrefix,
                         ::testing::Values(PrefixCase{"von Berg", "", true, "Berg°", ""},
                                           PrefixCase{"von der Heide", "", true, "Heide°", ""},
                                           PrefixCase{"de Vries", "Fries", true, "Vries°, Fries", ""},
                                           PrefixCase{"von Müller", "Müller° (alt)", false, "Müller° (alt)", ""},
                                           PrefixCase{"von Berg", "Burg°", false, "Burg°",
                                                      "Sortierposition bereits besetzt: Burg° (neu: Berg°)"},
                                           PrefixCase{"Vondrak", "", false, "", ""}));

TEST_F(PlausiTest, TheCorrectionsRunOverAllPersonsAndASecondRunChangesNothing) {
    // Each person has a part: 1 is corrected in both runs, 2 has only a single star and so gets a
    // message for the call name but still a sort name, 3 needs nothing. The old change date of
    // person 3 would show a needless write.
    addRows(t::Ahnen, {person(1, 0, 0, "m", "von Berg", "Johann *Georg*", "1850.01.01"),
                       person(2, 0, 0, "f", "de Vries", "Anna *Luise", "1852.01.01"),
                       person(3, 0, 0, "m", "Bär", "Otto", "1850.01.01", {{f::ActDate, QDateTime(QDate(2020, 1, 1), QTime(8, 0))}})});
    ASSERT_TRUE(openDatabase());
    // The coding is stars on both sides, within the given names. Only "Johann *Georg*" fits it,
    // hence one change; "Anna *Luise" goes into the error file.
    const checks::CorrectionResult calls = checks::RunCallNameCoding(*database, {0, 0, 0});
    EXPECT_EQ(calls.changed, 1);
    EXPECT_EQ(calls.errorFile, state().DatabaseDir + QStringLiteral("PlausiVornamen-Korrektur_vv.txt"));
    EXPECT_EQ(withoutNumbers(messageLines(calls.errorFile)),
              QStringList{"PN= 2 Fehlerhafter Rufname = (leer) Codierung: * Stern beidseitig, innerhalb des Vornamens"});
    const QStringList prefixes{QStringLiteral("von "), QStringLiteral("de ")};
    const checks::CorrectionResult first = checks::RunSurnamePrefixes(*database, prefixes);
    // "von Berg" and "de Vries" are changed; "Bär" has no listed prefix.
    EXPECT_EQ(first.changed, 2);
    EXPECT_TRUE(first.errorFile.isEmpty());
    // Gives one string for each person, "VName|FName2|ActDate", so that a change in any of the
    // three shows in a comparison. It moves the table's cursor and leaves it at the end.
    auto names = [this] {
        QStringList out;
        db::Table* a = database->ATab;
        for (a->first(); !a->eof(); a->next())
            out << a->value(f::VName).toString() + u'|' + a->value(f::FName2).toString() + u'|' +
                       a->value(f::ActDate).toDateTime().toString(Qt::ISODate);
        return out;
    };
    const QStringList after = names();
    // Only the first two sections are compared, because the change date of a corrected person is
    // not fixed by the test data.
    EXPECT_EQ(after[0].section(u'|', 0, 1), QStringLiteral("Johann Georg°|Berg°"));
    EXPECT_EQ(after[1].section(u'|', 0, 1), QStringLiteral("Anna *Luise|Vries°"));
    EXPECT_EQ(after[2], QStringLiteral("Otto||2020-01-01T08:00:00"));  // the last change stays
    const checks::CorrectionResult second = checks::RunSurnamePrefixes(*database, prefixes);
    EXPECT_EQ(second.changed, 0);
    // Compares the change dates too: a second run that has nothing to correct must leave them
    // alone.
    EXPECT_EQ(names(), after);
}

}  // namespace

}  // namespace unit_namecorrections_test
