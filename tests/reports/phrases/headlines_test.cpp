// Person headlines: name, source notes, religion and the preferred life phase in the four
// forms, and the wording of a life phase with its place, preposition and addition.

#include "phrasefixture.h"
#include "support/qtprinters.h"

#include "familydb/familydatabase.h"
#include "familydb/personpage.h"
#include "reports/phrases/headlines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

using namespace reports::phrases;
using namespace phrasestest;

namespace {

// Tests write their rows first and call open() afterwards; options may still be switched between
// two phrases.
class HeadlineTest : public PhraseTest {
protected:
    // Appends one row to the LebPhasen table. A person may have several, told apart by folge;
    // preferred puts "X" into Vorzug and otherwise leaves it null.
    void phase(int pn, int folge, const char* text, const char* ort, const char* zusatz, bool preferred,
               const char* memo = "") {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                                {{{f::PN, pn},
                                  {f::Folge, folge},
                                  {f::Lebensph, QString::fromUtf8(text)},
                                  {f::Ort, QString::fromUtf8(ort)},
                                  {f::Zusatz, QString::fromUtf8(zusatz)},
                                  {f::Vorzug, preferred ? QStringLiteral("X") : QString()},
                                  {f::Memo, QString::fromUtf8(memo)}}});
    }
    // The life phase text of pn's preferred phase.
    QString phaseText(int pn, bool index = false) {
        // LifePhaseText gets neither person nor phase as an argument, so GetBeruf has to find pn's
        // preferred phase first. If there is none, the bracketed text makes the failing comparison
        // say so.
        if (!familydb::GetBeruf(*database, pn))
            return QStringLiteral("<no preferred phase>");
        return LifePhaseText(*ctx, index);
    }
};

struct PhaseCase {
    const char* text;
    const char* ort;
    const char* zusatz;
    bool inOrt;
    const char* expected;
};

}  // namespace

TEST_F(HeadlineTest, LifePhaseJoinsOccupationPlaceAndAddition) {
    places({{"Hamburg"}, {"Bergen", "", "", " auf "}});
    // With InOrt a place follows its preposition, without it a comma. A place without an
    // occupation stands bare, but an addition keeps its leading comma even when nothing precedes
    // it, hence ", Hof Nr. 3". Braces in the data come out escaped, since they would otherwise
    // open and close RTF groups.
    const PhaseCase cases[] = {
        {"Bauer", "Hamburg", "", true, "Bauer in Hamburg"},
        {"Bauer", "Hamburg", "", false, "Bauer, Hamburg"},
        {"Fischer", "Bergen", "", true, "Fischer auf Bergen"},  // the places table's preposition
        {"", "Hamburg", "", true, "Hamburg"},
        {"Bauer", "", "Hof Nr. 3", true, "Bauer, Hof Nr. 3"},
        {"", "", "Hof Nr. 3", true, ", Hof Nr. 3"},
        {"Schmied {Meister}", "", "", true, "Schmied \\{Meister\\}"},
    };
    // Each case becomes a person of its own, numbered from 1 in array order; the second loop
    // counts the same way and so finds the row that belongs to its case.
    int pn = 1;
    for (const PhaseCase& k : cases) {
        person(pn, {{f::FName, QStringLiteral("Meier")}});
        phase(pn, 1, k.text, k.ort, k.zusatz, true);
        ++pn;
    }
    open();
    pn = 1;
    for (const PhaseCase& k : cases) {
        options.set(opt::InOrt, k.inOrt);
        EXPECT_EQ(phaseText(pn), QString::fromUtf8(k.expected)) << k.text << "/" << k.ort;
        ++pn;
    }
}

TEST_F(HeadlineTest, IndexedLifePhaseFilesThePlaceAndTheOccupation) {
    places({{"Hamburg"}});
    person(1, {{f::FName, QStringLiteral("Meier")}});
    phase(1, 1, "Bauer", "Hamburg", "", true);
    options.set(opt::mBerufe, true);
    options.set(opt::mOrte, true);
    open();
    // The occupation always carries its index entry; the place only with index entries.
    EXPECT_EQ(phaseText(1, true),
              QStringLiteral("Bauer{\\v {\\xe Bauer}} in Hamburg{\\v {\\xe {\\i Hamburg}}}"));
    EXPECT_EQ(phaseText(1, false), QStringLiteral("Bauer{\\v {\\xe Bauer}} in Hamburg"));
}

TEST_F(HeadlineTest, HeadlineFormsAddReligionAndThePreferredPhase) {
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Johann")}, {f::Rel, QStringLiteral("ev")},
               {f::FName2, QStringLiteral("Mayer")}});
    // The unmarked phase comes first in Folge, so a headline that took the first row would read
    // Knecht; the mark on the second makes it Bauer.
    phase(1, 1, "Knecht", "", "", false);
    phase(1, 2, "Bauer", "", "", true);
    person(2, {{f::FName, QStringLiteral("Schulz")}, {f::VName, QStringLiteral("Anna")}});  // no phase, no religion
    options.set(opt::mRel, true);
    options.set(opt::mSchreibw, true);
    options.set(opt::NamBox2, 0);
    open();
    at(1);
    const QString full = PersonHeadline(*ctx, nullptr);
    // The variant FName2 follows the bold surname in parentheses. The short form below leaves it
    // out, the form with occupation keeps it but drops the religion, and the plain form puts it
    // inside the bold group.
    EXPECT_EQ(full, QStringLiteral("{\\b Meier} (Mayer) Johann, ev., Bauer")) << full.toStdString();
    at(1);
    EXPECT_EQ(PersonHeadlineShort(*ctx, nullptr), QStringLiteral("{\\b Meier} Johann, ev., Bauer"));
    at(1);
    const QString occ = PersonHeadlineWithOccupation(*ctx, nullptr);
    EXPECT_EQ(occ, QStringLiteral("{\\b Meier} (Mayer) Johann, Bauer")) << occ.toStdString();
    at(1);
    EXPECT_EQ(PersonHeadlinePlain(*ctx), QStringLiteral("{\\b Meier (Mayer)}, Johann, ev., Bauer"));
    options.set(opt::mRel, false);
    at(1);
    EXPECT_EQ(PersonHeadlineShort(*ctx, nullptr), QStringLiteral("{\\b Meier} Johann, Bauer"));
    at(2);
    // Missing parts take their commas with them: nothing follows the first name.
    EXPECT_EQ(PersonHeadlineShort(*ctx, nullptr), QStringLiteral("{\\b Schulz} Anna"));
}

TEST_F(HeadlineTest, AReligionStoredWithItsPointGetsNoSecondOne) {
    // Stored as "ev." here and as "ev" in the test before, the religion reads "ev.," both times.
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Johann")}, {f::Rel, QStringLiteral("ev.")}});
    phase(1, 1, "Bauer", "", "", true);
    options.set(opt::mRel, true);
    open();
    at(1);
    EXPECT_EQ(PersonHeadlineShort(*ctx, nullptr), QStringLiteral("{\\b Meier} Johann, ev., Bauer"));
}

TEST_F(HeadlineTest, AHiddenPersonIsThePlaceholderWithoutReligionOrOccupation) {
    person(1, {{f::FName, QStringLiteral("Geheim")}, {f::Rel, QStringLiteral("rk")}, {f::Punt, QStringLiteral("ja")}});
    phase(1, 1, "Spion", "", "", true);
    options.set(opt::mRel, true);
    options.set(opt::oLeb, true);
    options.set(opt::mPunt, true);
    open();
    // SetPerson answers false for a hidden person but still leaves ctx with suppressed set. The
    // four headlines are checked in that state, so the test stops if it is missing.
    EXPECT_FALSE(ctx->SetPerson(1));
    ASSERT_TRUE(ctx->person().suppressed);
    for (const QString& h : {PersonHeadline(*ctx, nullptr), PersonHeadlineShort(*ctx, nullptr),
                             PersonHeadlineWithOccupation(*ctx, nullptr), PersonHeadlinePlain(*ctx)}) {
        EXPECT_EQ(h, QStringLiteral("***Datenschutz!***"));
    }
}

TEST_F(HeadlineTest, NotesFollowTheNameAndThePhaseButNotThePlainForm) {
    person(1, {{f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Hans")},
               {f::Quellen, QStringLiteral("$ StA KB(*12)")}});
    phase(1, 1, "Bauer", "", "", true, "Gewerbe /Zunft(^3)/ und /Rolle(^4)/");
    options.set(reports::options::mDOC, true);
    options.set(reports::options::QuGrp, 3);
    options.set(reports::options::bEreig, true);
    open();
    // Built after open() because it takes the database, and after the note options are set.
    reports::sources::SourceNotes notes(*database, options);
    at(1);
    // Only the reference without an event sign (StA) belongs to the headline; the birth
    // reference (*12) belongs to the birth phrase. Of the phase's memo only the first
    // token counts.
    const QString h = PersonHeadlineShort(*ctx, &notes);
    // Numbers follow the order of citing: StA after the name is 1, Zunft after the occupation is
    // 2. Rolle gets none, otherwise a 3 would follow.
    EXPECT_EQ(h, QStringLiteral("{\\b Meier} Hans{\\cs21\\b\\super 1}, Bauer{\\cs21\\b\\super 2}")) << h.toStdString();
    at(1);
    EXPECT_EQ(PersonHeadlinePlain(*ctx), QStringLiteral("{\\b Meier}, Hans, Bauer"));
}
