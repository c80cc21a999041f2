// The subject statistics: items normalised through the lookup tables (spelling variants as
// one, unknown items in the hidden category), combined mentions, the compound given names and
// their shortening, the category limit of 150 entries, and a statistics run that counts the
// subjects of its persons.

#include "familydb/creators.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/statistics/lifedatastatistics.h"
#include "reports/statistics/subjectstatistics.h"
#include "support/headlessdb.h"

namespace {

namespace f = familydb::fields;
using reports::SubjectStatistics;

// Gives each test its own lookup tables on disk and a SubjectStatistics that has opened them. The
// tests of single items feed `subjects` directly, while the two run tests build a LifeDataCounts
// and read the statistics held there, so `subjects` plays no part in their results.
class SubjectStatisticsTest : public testsupport::HeadlessDbTest {
protected:
    // The base class goes first because the lookup folder is read from state() right after it.
    // Tables are then created, filled and only at the end opened by `subjects`, so the rows are
    // there whenever it reads them.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        const QString lookup = state().LookupDir;
        // The table object ends with each pass, before appendRows writes rows to the same table.
        // TodesUrs is created as well but gets no rows here.
        for (const QString& name : {familydb::tables::VNamen, familydb::tables::Berufe, familydb::tables::TodesUrs}) {
            db::Table t;
            familydb::createProgramTable(t, lookup, name);
        }
        // One lookup row maps a spelling to the preferred form it is counted under, plus a kind.
        // Going through fromUtf8 keeps names such as "Jörg" intact.
        const auto row = [](const char* variant, const char* preferred, const char* kind) {
            return QVariantMap{{f::Vorlage, QString::fromUtf8(variant)},
                               {f::Vorzug, QString::fromUtf8(preferred)},
                               {f::Art, QString::fromUtf8(kind)}};
        };
        // For given names the kind is the sex, which selects category 1 for "f" and 2 for "m".
        // "Kim" has a kind but an empty preferred form, which is the case that must end in the
        // hidden category in spite of its "m".
        testsupport::appendRows(lookup, familydb::tables::VNamen,
                                {row("Anna", "Anna", "f"), row("Ana", "Anna", "f"), row("Maria", "Maria", "f"),
                                 row("Johann", "Johann", "m"), row("Johannes", "Johann", "m"),
                                 row("Georg", "Georg", "m"), row("Jörg", "Georg", "m"), row("Kim", "", "m")});
        // "Ackermann" is stored as a variant of "Bauer", so both words have to add up in one
        // entry.
        testsupport::appendRows(lookup, familydb::tables::Berufe,
                                {row("Bauer", "Bauer", "B"), row("Ackermann", "Bauer", "B"), row("Schmied", "Schmied", "B")});
        subjects.OpenLookupTables(lookup);
    }
    // Period 0 is the total over the periods, and `combined` switches to the count of mentions
    // made together with another item. The result -1 keeps a missing entry apart from an entry
    // whose count is 0.
    int mentions(int subject, int category, const QString& name, int period = 0, bool combined = false) const {
        for (const auto& e : subjects.record(subject).category(category))
            if (e.Name == name) return combined ? e.Combined[period] : e.Mentions[period];
        return -1;  // no such entry
    }
    // Names come in the order the category stores them, and the tests compare whole lists, so they
    // also pin that a new entry goes to the end.
    QStringList names(int subject, int category) const {
        QStringList n;
        for (const auto& e : subjects.record(subject).category(category)) n << e.Name;
        return n;
    }

    SubjectStatistics subjects;
};

TEST_F(SubjectStatisticsTest, GivenNamesAreCountedByTheirPreferredForm) {
    using namespace reports;
    // The two numbers are the period and then the category: this call is period 2, category 1.
    // "Ana" is looked up as "Anna", so Anna and Maria each get one mention and one combined
    // mention.
    subjects.CollectSubjectItems(ItemGivenNames, SubjectGivenNames, 2, 1, QStringLiteral("Ana Maria"));
    subjects.CollectSubjectItems(ItemGivenNames, SubjectGivenNames, 3, 1, QStringLiteral("Anna"));
    // The double space must not yield an empty name. Johannes becomes Johann and Jörg becomes
    // Georg in category 2, while Xaver has no row in the table and leaves the category that was
    // asked for.
    subjects.CollectSubjectItems(ItemGivenNames, SubjectGivenNames, 3, 2, QStringLiteral("Johannes  Jörg Xaver"));
    EXPECT_EQ(names(SubjectGivenNames, 1), QStringList({"Anna", "Maria"}));
    EXPECT_EQ(mentions(SubjectGivenNames, 1, "Anna"), 2);
    // The total of 2 is made of "Ana" in period 2 and "Anna" in period 3, so each period holds
    // just one.
    EXPECT_EQ(mentions(SubjectGivenNames, 1, "Anna", 2), 1);
    EXPECT_EQ(mentions(SubjectGivenNames, 1, "Anna", 3), 1);
    // Only "Ana Maria" was a mention together with another name.
    EXPECT_EQ(mentions(SubjectGivenNames, 1, "Anna", 0, true), 1);
    EXPECT_EQ(mentions(SubjectGivenNames, 1, "Maria", 0, true), 1);
    EXPECT_EQ(names(SubjectGivenNames, 2), QStringList({"Johann", "Georg"}));
    // An unknown name (and one without a preferred form) goes to the hidden category.
    EXPECT_EQ(names(SubjectGivenNames, 3), QStringList({"Xaver"}));
    // The name is found in the table here, yet with no preferred form it is kept under its own
    // spelling, behind Xaver.
    subjects.CollectSubjectItems(ItemGivenNames, SubjectGivenNames, 3, 2, QStringLiteral("Kim"));
    EXPECT_EQ(names(SubjectGivenNames, 3), QStringList({"Xaver", "Kim"}));
    // Category 0: the name table's kind decides (a child's names).
    subjects.CollectSubjectItems(ItemGivenNames, SubjectGivenNames, 1, 0, QStringLiteral("Georg Anna"));
    // Georg had one mention from "Jörg" and gets the second from "Georg Anna". Anna rises from 2
    // to 3 by the same call, so one text with category 0 can feed two categories.
    EXPECT_EQ(mentions(SubjectGivenNames, 2, "Georg"), 2);
    EXPECT_EQ(mentions(SubjectGivenNames, 1, "Anna"), 3);
    // The same preferred form twice in one text is one pair.
    subjects.CollectSubjectItems(ItemGivenNames, SubjectGivenNames, 1, 2, QStringLiteral("Georg Jörg"));
    // Both words normalise to Georg, so the text adds one mention, from 2 to 3, and not two.
    EXPECT_EQ(mentions(SubjectGivenNames, 2, "Georg"), 3);
    EXPECT_EQ(mentions(SubjectGivenNames, 2, "Georg", 1, true), 1);  // from "Georg Anna" only
}

TEST_F(SubjectStatisticsTest, OccupationsSplitAtCommasAndAnd) {
    using namespace reports;
    // "und" separates like a comma. Ackermann is counted as Bauer, and since two different
    // occupations remain, both get a combined mention.
    subjects.CollectSubjectItems(ItemOccupations, SubjectLifePhases, 1, 2, QStringLiteral("Ackermann und Schmied"));
    subjects.CollectSubjectItems(ItemOccupations, SubjectLifePhases, 1, 2, QStringLiteral("Bauer, Bauer"));
    EXPECT_EQ(names(SubjectLifePhases, 2), QStringList({"Bauer", "Schmied"}));
    // Each of the two texts gives Bauer one mention. Only the first gives it a combined one,
    // because "Bauer, Bauer" shrinks to a single item before pairs are counted.
    EXPECT_EQ(mentions(SubjectLifePhases, 2, "Bauer"), 2);
    EXPECT_EQ(mentions(SubjectLifePhases, 2, "Bauer", 0, true), 1);
    EXPECT_EQ(mentions(SubjectLifePhases, 2, "Schmied", 0, true), 1);
}

TEST_F(SubjectStatisticsTest, CompoundNamesAreShortenedByTheRules) {
    struct Case {
        const char* given;
        const char* shortened;
    };
    // The cases cover names with an abbreviation of their own (Joh., Magd., Barb., Mich.), names
    // cut to five letters (Fried, Wilhe), and particles such as "v." and "von" that are dropped.
    // If fewer than two names are left, as with "Anna von", the result is empty. Accented capitals
    // count as ordinary name beginnings.
    const Case cases[] = {
        {"Johann Georg Friedrich Wilhelm", "Joh. Georg Fried Wilhe"},
        {"Johann v. Berg", "Joh. Berg"},
        {"Anna Maria", "Anna Maria"},
        {"Maria Magdalena Barbara", "Maria Magd. Barb."},
        {"Michael Kathrin", "Mich. Kathrin"},
        {"Anna", ""},
        {"Anna von", ""},
        {"Éva Ödön", "Éva Ödön"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubjectStatistics::ShortenCompoundName(QString::fromUtf8(c.given)), QString::fromUtf8(c.shortened))
            << c.given;

    using namespace reports;
    // The entry keeps the first 20 characters; the category is the kind of the first name.
    subjects.CollectSubjectItems(ItemCompoundNames, SubjectCompoundNames, 1, 1,
                                 QStringLiteral("Johann Georg Friedrich Wilhelm"));
    // The calls pass category 1 throughout, but the results land in 1, 2 and 3: Johann is "m" in
    // the name table, Anna is "f" and Xaver is unknown.
    subjects.CollectSubjectItems(ItemCompoundNames, SubjectCompoundNames, 1, 1, QStringLiteral("Anna Maria"));
    subjects.CollectSubjectItems(ItemCompoundNames, SubjectCompoundNames, 1, 1, QStringLiteral("Xaver Maria"));
    // A single name shortens to an empty text, so it must leave no entry. The lists below would
    // show it in category 1 otherwise.
    subjects.CollectSubjectItems(ItemCompoundNames, SubjectCompoundNames, 1, 1, QStringLiteral("Maria"));
    // The shortened form "Joh. Georg Fried Wilhe" has 22 characters, and the cut to 20 takes the
    // last two letters.
    EXPECT_EQ(names(SubjectCompoundNames, 2), QStringList({"Joh. Georg Fried Wil"}));
    EXPECT_EQ(names(SubjectCompoundNames, 1), QStringList({"Anna Maria"}));
    EXPECT_EQ(names(SubjectCompoundNames, 3), QStringList({"Xaver Maria"}));
}

TEST_F(SubjectStatisticsTest, ACategoryHoldsAtMost150Entries) {
    using namespace reports;
    // The numbers run from 0 to 150, so "Ort 0" to "Ort 149" fill the 150 places and "Ort 150" is
    // the one turned away.
    for (int i = 0; i < 151; ++i)
        subjects.CollectSubjectItems(ItemPlaces, SubjectPlaces, 1, 1, QStringLiteral("Ort %1").arg(i));
    EXPECT_EQ(subjects.record(SubjectPlaces).category(1).size(), 150);
    EXPECT_EQ(mentions(SubjectPlaces, 1, "Ort 150"), -1);
    // Existing entries go on being counted; long names are kept by their first 20 characters.
    subjects.CollectSubjectItems(ItemPlaces, SubjectPlaces, 1, 1, QStringLiteral("Ort 7"));
    EXPECT_EQ(mentions(SubjectPlaces, 1, "Ort 7"), 2);
    // The two names differ only after the 20th character, so they fall into one entry with two
    // mentions. The cut therefore has to happen before the search for an existing entry.
    subjects.CollectSubjectItems(ItemPlaces, SubjectPlaces, 1, 2, QStringLiteral("Sankt Georgen im Schwarzwald"));
    subjects.CollectSubjectItems(ItemPlaces, SubjectPlaces, 1, 2, QStringLiteral("Sankt Georgen im Schwarzwald-Baar"));
    EXPECT_EQ(names(SubjectPlaces, 2), QStringList({"Sankt Georgen im Sch"}));
    EXPECT_EQ(mentions(SubjectPlaces, 2, "Sankt Georgen im Sch"), 2);
    // A new run starts empty.
    subjects.Clear();
    // Clear empties the entries, but the category titles are still there afterwards, so a new run
    // needs no further setup for them.
    EXPECT_TRUE(subjects.record(SubjectPlaces).category(1).isEmpty());
    EXPECT_EQ(subjects.record(SubjectPlaces).CategoryTitles[1], QStringLiteral("Pfarreien, Amtsorte"));
}

TEST_F(SubjectStatisticsTest, AStatisticsRunCountsThePersonsSubjects) {
    createDatabase();
    // The birth years 1750 and 1900 put the two persons into different periods, and the shared
    // birthplace gives one place entry with two mentions.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("f")}, {f::VName, QStringLiteral("Ana Maria")},
                              {f::GebDat, QStringLiteral("1750.01.01")}, {f::GebOrt, QStringLiteral("Überlingen")},
                              {f::TaufOrt, QStringLiteral("St. Nikolaus")}, {f::Punt, QStringLiteral("nein")}},
                             {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("m")}, {f::VName, QStringLiteral("Johannes")},
                              {f::GebDat, QStringLiteral("1900.01.01")}, {f::GebOrt, QStringLiteral("Überlingen")},
                              {f::Punt, QStringLiteral("nein")}}});
    // Only the first row is an occupation to be counted. The second has the occupation kind but a
    // "lebt ..." text, and the third has an occupation word under the residence kind, so both the
    // text and the kind are put to the test.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                            {{{f::PN, 2}, {f::Folge, 1}, {f::Lebensph, QStringLiteral("Ackermann")}, {f::Art, QStringLiteral("BER")}},
                             {{f::PN, 2}, {f::Folge, 2}, {f::Lebensph, QStringLiteral("lebt in Adorf")}, {f::Art, QStringLiteral("BER")}},
                             {{f::PN, 2}, {f::Folge, 3}, {f::Lebensph, QStringLiteral("Schmied")}, {f::Art, QStringLiteral("WOH")},
                              {f::Ort, QStringLiteral("Adorf")}, {f::Vorzug, QStringLiteral("X")}}});
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    reports::LifeDataCounts counts;
    // The order is fixed: start once, collect once for each person, finish once, and only then
    // read counts.subjects.
    reports::StartLifeData(counts, reports::StatisticsSettings(), false);
    for (int pn : {1, 2}) reports::CollectLifeDataLines(*database, pn, counts);
    reports::FinishLifeData(counts);
    const SubjectStatistics& s = *counts.subjects;
    // Does the work of mentions() on the statistics of the run, with the period always given. It
    // also answers -1 for an entry that does not exist.
    const auto count = [&](int subject, int category, const char* name, int period) {
        for (const auto& e : s.record(subject).category(category))
            if (e.Name == QString::fromUtf8(name)) return e.Mentions[period];
        return -1;
    };
    using namespace reports;
    EXPECT_EQ(count(SubjectGivenNames, 1, "Anna", 3), 1);  // born 1750: "1740 bis 1840"
    // The birth year 1900 falls into period 4, one after the period of 1750.
    EXPECT_EQ(count(SubjectGivenNames, 2, "Johann", 4), 1);
    // The compound keeps its spelling; the first name's kind in the table gives its category.
    EXPECT_EQ(count(SubjectCompoundNames, 1, "Ana Maria", 0), 1);
    // Counted at both births, once for each person, under one entry.
    EXPECT_EQ(count(SubjectPlaces, 1, "Überlingen", 0), 2);
    EXPECT_EQ(count(SubjectPlaces, 1, "Adorf", 0), 1);  // the preferred residence
    EXPECT_EQ(count(SubjectPlaces, 2, "St. Nikolaus", 0), 1);
    // Residences and "lebt ..." are no occupations.
    EXPECT_EQ(count(SubjectLifePhases, 2, "Bauer", 0), 1);
    // "Ackermann" was counted as Bauer and stands alone. A "Schmied" taken from the residence row
    // would make the size 2.
    EXPECT_EQ(s.record(SubjectLifePhases).category(2).size(), 1);
    // "lebt in Adorf" is no known occupation, so without its exclusion it would show up here among
    // the unknown items.
    EXPECT_TRUE(s.record(SubjectLifePhases).category(3).isEmpty());
}

TEST_F(SubjectStatisticsTest, GodparentsAreCountedByKinshipSurnameAndGivenName) {
    struct KinshipCase {
        const char* words;
        const char* kind;
    };
    // An empty text has a class of its own, "keine". The marriage word is abbreviated and the rest
    // kept, a degree such as "5. Grades" becomes distant kinship, and a leading number as in "2.
    // Verschwägerte" is dropped.
    const KinshipCase kinship[] = {
        {"", "keine"},
        {"Onkel", "Onkel"},
        {"angeheirateter Onkel", "angeh. Onkel"},
        {"angeheiratete Tante väterlicherseits", "angeh. Tante väterlicherseits"},
        {"Verwandter 5. Grades", "weitläufig verwandt"},
        {"Verschwägerter", "Verschwägerter"},
        {"Verschwägerte", "Verschwägerte"},
        {"2. Verschwägerte", "Verschwägerte"},
    };
    for (const KinshipCase& c : kinship)
        EXPECT_EQ(SubjectStatistics::GodparentKinshipClass(QString::fromUtf8(c.words)), QString::fromUtf8(c.kind))
            << c.words;

    using namespace reports;
    struct NameCase {
        const char* child;
        const char* father;
        const char* mother;
        const char* surname;
        const char* given;
        const char* surnameClass;
        const char* givenClass;  // "" counts nothing
    };
    // The surname is compared with the father's and the mother's. The given names match as soon as
    // the child and the godparent share one of them, such as Maria in "Anna Maria" and "Maria
    // Elisabeth". Empty names must not match each other.
    const NameCase names[] = {
        {"Anna Maria", "Berg", "Kunz", "Berg", "Johann", "FName des Vaters", "andere VNamen"},
        {"Anna Maria", "Berg", "Kunz", "Kunz", "Maria Elisabeth", "FName der Mutter", "VName des Paten"},
        // Named after the godparent by the first of several names, not only by the last.
        {"Anna Maria", "Berg", "Kunz", "Weber", "Anna", "andere FNamen", "VName des Paten"},
        // A godparent who cannot be reached (no names) matches no missing parent.
        {"Anna", "", "", "", "", "andere FNamen", "andere VNamen"},
        {"", "Berg", "", "Berg", "Anna", "FName des Vaters", ""},
    };
    for (const NameCase& c : names) {
        // A new object for each case keeps the counts apart, so every category can be expected to
        // hold exactly one entry. No lookup tables are opened, and the names are compared as they
        // are written.
        SubjectStatistics one;
        // Here the category comes first and the period second, the reverse of CollectSubjectItems:
        // the checks below read category 1 and period 2.
        one.CountGodparentNames(1, 2, QString::fromUtf8(c.child), QString::fromUtf8(c.father), QString::fromUtf8(c.mother),
                                QString::fromUtf8(c.surname), QString::fromUtf8(c.given));
        const auto& surnames = one.record(SubjectGodparentSurnames).category(1);
        // Stops the test before first() would be called on an empty list.
        ASSERT_EQ(surnames.size(), 1) << c.child << "/" << c.surname;
        EXPECT_EQ(surnames.first().Name, QString::fromUtf8(c.surnameClass)) << c.child << "/" << c.surname;
        EXPECT_EQ(surnames.first().Mentions[2], 1);
        const auto& given = one.record(SubjectGodparentGivenNames).category(1);
        // A child without given names cannot be named after anyone, so no given name class is
        // counted, while the surname class still is.
        if (*c.givenClass == 0) {
            EXPECT_TRUE(given.isEmpty()) << c.child;
        } else {
            ASSERT_EQ(given.size(), 1) << c.child << "/" << c.given;
            EXPECT_EQ(given.first().Name, QString::fromUtf8(c.givenClass)) << c.child << "/" << c.given;
        }
    }
}

TEST_F(SubjectStatisticsTest, ARunCountsTheGodparentsAndRegistersThePlaces) {
    createDatabase();
    {
        // The places table starts empty and is created before the run, so its rows at the end can
        // only come from the run itself.
        db::Table orte;
        familydb::createProgramTable(orte, state().LookupDir, familydb::tables::Orte);
    }
    const auto person = [](int pn, const char* sex, const char* given, const char* surname, int father, int mother) {
        return QVariantMap{{f::PN, pn},
                           {f::Vater, father},
                           {f::Mutter, mother},
                           {f::Geschl, QString::fromUtf8(sex)},
                           {f::VName, QString::fromUtf8(given)},
                           {f::FName, QString::fromUtf8(surname)},
                           {f::GebDat, QStringLiteral("1750.01.01")},
                           {f::Punt, QStringLiteral("nein")}};
    };
    // The child's parents are persons 3 and 4. Its surname is Berg like the father's, and the
    // mother is a Kunz, which is what the surname classes are measured against.
    QVariantMap child = person(1, "f", "Ana Maria", "Berg", 3, 4);
    child.insert(f::GebOrt, QStringLiteral("Überlingen"));
    child.insert(f::TaufOrt, QStringLiteral("Neustadt (?)"));
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                            {child, person(3, "m", "Johann", "Berg", 0, 0), person(4, "f", "Eva", "Kunz", 0, 0),
                             person(5, "f", "Ana Elisabeth", "Kunz", 0, 0)});
    // PN is the child and PNV the related person. The father is a godparent himself, and person 5
    // shares the mother's surname and the name "Ana" with the child but is linked to nobody.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                            {{{f::PN, 1}, {f::PNV, 3}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}},
                             {{f::PN, 1}, {f::PNV, 5}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}},
                             // A witness is no godparent.
                             {{f::PN, 1}, {f::PNV, 4}, {f::EN, 0}, {f::Art, QStringLiteral("TRZ")}}});
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    reports::LifeDataCounts counts;
    reports::StartLifeData(counts, reports::StatisticsSettings(), false);
    // Only the child is collected, so the other three persons add no names or places of their own
    // to the counts.
    reports::CollectLifeDataLines(*database, 1, counts);
    reports::FinishLifeData(counts);
    const SubjectStatistics& s = *counts.subjects;
    // Joins each entry of category 1 with its total, such as "Vater=1", so that one comparison
    // checks names, counts and order.
    const auto named = [&](int subject) {
        QStringList n;
        for (const auto& e : s.record(subject).category(1)) n << e.Name + QStringLiteral("=") + QString::number(e.Mentions[0]);
        return n;
    };
    using namespace reports;
    // Person 3 is recognised as the father and person 5 has no kinship. Had the witness, person 4,
    // been counted, a third entry would stand here.
    EXPECT_EQ(named(SubjectGodparentKinship), QStringList({"Vater=1", "keine=1"}));
    EXPECT_EQ(named(SubjectGodparentSurnames), QStringList({"FName des Vaters=1", "FName der Mutter=1"}));
    // "Johann" is not among the child's names, whereas "Ana Elisabeth" shares "Ana" with "Ana
    // Maria".
    EXPECT_EQ(named(SubjectGodparentGivenNames), QStringList({"andere VNamen=1", "VName des Paten=1"}));
    // The places are in the places table now, counted without the mark of doubt.
    EXPECT_EQ(named(SubjectPlaces), QStringList({"Überlingen=1"}));
    EXPECT_EQ(s.record(SubjectPlaces).category(2).size(), 1);
    EXPECT_EQ(s.record(SubjectPlaces).category(2).first().Name, QStringLiteral("Neustadt"));
    // Reads the table back through an object of its own, which shows that the places were stored
    // and not just counted.
    db::Table orte;
    orte.setTableName(state().LookupDir + familydb::tables::Orte);
    orte.open();
    QStringList stored;
    for (orte.first(); !orte.eof(); orte.next()) stored << familydb::rows::text(&orte, f::Ort);
    // Sorted because the order in which the places were added is not what is checked.
    stored.sort();
    EXPECT_EQ(stored, QStringList({"Neustadt", "Überlingen"}));
}

}  // namespace
