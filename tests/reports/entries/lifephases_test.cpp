// The life-phases block of a person entry: which phases print, the kind words, period and
// phase text with their qualifiers, the living word and place, the addition, the notes of the
// phase and the joining of its memo.

#include "../phrases/phrasefixture.h"

#include "reports/entries/lifephases.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <gtest/gtest.h>

namespace {

using namespace phrasestest;
using reports::entries::LifePhasesText;
namespace sopt = settings::options;

struct Phase {
    const char* art = "WOH";
    const char* von = "";
    const char* v = " ";
    const char* bis = "";
    const char* lebensph = "";
    const char* ort = "";
    const char* zusatz = "";
    const char* memo = "";
    const char* vorzug = "";
};

class LifePhasesTest : public PhraseTest {
protected:
    // Person pn born in `born` (stored form), with the phases in order.
    void personWithPhases(int pn, const char* born, std::initializer_list<Phase> phases, const char* died = "") {
        person(pn, {{f::FName, QStringLiteral("Hofer")}, {f::VName, QStringLiteral("Hans")},
                    {f::GebDat, QString::fromLatin1(born)}, {f::SterDat, QString::fromLatin1(died)}});
        QList<QVariantMap> rows;
        int folge = 0;
        for (const Phase& p : phases)
            rows << QVariantMap{{f::PN, pn},
                                {f::Folge, folge += 3},
                                {f::Art, QString::fromUtf8(p.art)},
                                {f::VonDatum, QString::fromUtf8(p.von)},
                                {f::V, QString::fromUtf8(p.v)},
                                {f::BisDatum, QString::fromUtf8(p.bis)},
                                {f::B, QStringLiteral(" ")},
                                {f::Lebensph, QString::fromUtf8(p.lebensph)},
                                {f::Ort, QString::fromUtf8(p.ort)},
                                {f::Zusatz, QString::fromUtf8(p.zusatz)},
                                {f::Memo, QString::fromUtf8(p.memo)},
                                {f::Vorzug, QString::fromUtf8(p.vorzug)}};
        if (!rows.isEmpty()) testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen, rows);
    }
    void abbreviations(std::initializer_list<std::pair<const char*, const char*>> rows) {
        db::Table t;
        t.setDatabaseName(state().LookupDir);
        t.setTableName(familydb::tables::Abkuerz);
        if (!t.exists()) {
            t.setDefinitionForCreate(familydb::abkuerzDef());
            t.createTable();
        }
        t.open();
        for (const auto& r : rows) {
            t.append();
            t.setValue(f::Abk, QString::fromUtf8(r.first));
            t.setValue(f::Bedeutung, QString::fromUtf8(r.second));
            t.post();
        }
        t.close();
    }
    void SetUp() override {
        PhraseTest::SetUp();
        options.set(opt::InOrt, false);
        options.set(sopt::LPKGrp, 0);
        options.set(sopt::LayoutGrp, 1);
    }
};

TEST_F(LifePhasesTest, OnePreferredPhasePrintsOnlyWithAPeriodOrMemo) {
    personWithPhases(1, "1850.01.01", {{.lebensph = "Bauer", .ort = "Hamburg", .vorzug = "X"}});
    personWithPhases(2, "1850.01.01",
                     {{.von = "01.01.1880", .lebensph = "Bauer", .ort = "Hamburg", .vorzug = "X"}});
    personWithPhases(3, "1850.01.01", {{.lebensph = "Bauer", .memo = "Er hatte Pferde", .vorzug = "X"}});
    personWithPhases(4, "1850.01.01", {{.lebensph = "Bauer", .vorzug = "X"}, {.lebensph = "Fischer"}});
    personWithPhases(5, "1850.01.01", {});
    open();
    EXPECT_EQ(LifePhasesText(*ctx, 1, nullptr), QString());
    EXPECT_EQ(LifePhasesText(*ctx, 2, nullptr), QStringLiteral("seit 01.01.1880 Bauer, Hamburg.\\par "));
    EXPECT_EQ(LifePhasesText(*ctx, 3, nullptr), QString());  // memos are off
    options.set(sopt::mBMemo, true);
    EXPECT_EQ(LifePhasesText(*ctx, 3, nullptr), QStringLiteral("Bauer. Er hatte Pferde.\\par "));
    // Two phases: both print, the preferred one too, in their order.
    EXPECT_EQ(LifePhasesText(*ctx, 4, nullptr), QStringLiteral("Bauer.\\par Fischer.\\par "));
    EXPECT_EQ(LifePhasesText(*ctx, 5, nullptr), QString());
}

// Living word and place: "lebte" for the dead and for the born before 1900, the place with
// or without the preposition, after a period, a phase text or the living word.
TEST_F(LifePhasesTest, PlaceReadsWithTheLivingWordAndThePreposition) {
    places({{"Hamburg"}, {"Insel", "", "", "auf"}});
    personWithPhases(1, "1925.01.01", {{.ort = "Hamburg"}});
    personWithPhases(2, "1850.01.01", {{.ort = "Hamburg"}});
    personWithPhases(3, "1925.01.01", {{.ort = "Hamburg"}}, "1990.01.01");
    personWithPhases(4, "1850.01.01", {{.lebensph = "Bauer", .ort = "Hamburg"}});
    personWithPhases(5, "1850.01.01", {{.lebensph = "Fischer", .ort = "Insel"}});
    personWithPhases(6, "1850.01.01", {{.von = "01.01.1880", .ort = "Hamburg"}});
    // The boundary: born in 1900 is not before 1900, also when only the year is known.
    personWithPhases(7, "1900.01.01", {{.ort = "Hamburg"}});
    personWithPhases(8, "1900.  .  ", {{.ort = "Hamburg"}});
    personWithPhases(9, "1899.12.31", {{.ort = "Hamburg"}});
    open();
    struct Case {
        int pn;
        bool inOrt;
        const char* expected;
    };
    const Case cases[] = {
        {1, false, "lebt in Hamburg.\\par "},
        {2, false, "lebte in Hamburg.\\par "},
        {3, false, "lebte in Hamburg.\\par "},
        {1, true, "lebt in Hamburg.\\par "},
        {4, true, "Bauer in Hamburg.\\par "},
        {4, false, "Bauer, Hamburg.\\par "},
        {5, true, "Fischer auf Insel.\\par "},
        {6, true, "seit 01.01.1880 in Hamburg.\\par "},  // a residence lasts: "seit"
        {6, false, "seit 01.01.1880 Hamburg.\\par "},
        {7, false, "lebt in Hamburg.\\par "},
        {8, false, "lebt in Hamburg.\\par "},
        {9, false, "lebte in Hamburg.\\par "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        SCOPED_TRACE(c.inOrt);
        options.set(opt::InOrt, c.inOrt);
        EXPECT_EQ(LifePhasesText(*ctx, c.pn, nullptr).toStdString(), std::string(c.expected));
    }
}

TEST_F(LifePhasesTest, KindWordsAndQualifiers) {
    abbreviations({{"BER", "Beruf"}});
    personWithPhases(1, "1850.01.01", {{.art = "BER", .lebensph = "Bauer"}});
    personWithPhases(2, "1850.01.01", {{.art = "XYZ", .lebensph = "Bauer"}});
    personWithPhases(3, "1850.01.01", {{.art = "BER", .v = "g", .lebensph = "Knecht"}});
    personWithPhases(6, "1850.01.01", {{.von = "01.01.1850", .v = "v", .ort = "Hamburg"}});
    personWithPhases(4, "1850.01.01", {{.art = "BER", .lebensph = "Bauer", .zusatz = "auf dem Hof"}});
    personWithPhases(5, "1850.01.01", {{.art = "BER", .lebensph = "Bauer", .ort = "Hamburg", .zusatz = "Hof 3"}});
    open();
    struct Case {
        int pn;
        int kinds;
        const char* expected;
    };
    const Case cases[] = {
        {1, 0, "Bauer.\\par "},
        {1, 1, "BER:\\tab Bauer.\\par "},
        {1, 2, "Beruf:\\tab Bauer.\\par "},
        {2, 2, "XYZ:\\tab Bauer.\\par "},  // a code without entry stays the code
        // "g" on the start puts "als" before the phase text; "v" words the start "vor" (the
        // fixture names no period kinds, so dates stand bare).
        {3, 0, "als Knecht.\\par "},
        {6, 0, "seit vor 01.01.1850 Hamburg.\\par "},
        {4, 0, "Bauer auf dem Hof.\\par "},
        {5, 0, "Bauer, Hamburg, Hof 3.\\par "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        SCOPED_TRACE(c.kinds);
        options.set(sopt::LPKGrp, c.kinds);
        EXPECT_EQ(LifePhasesText(*ctx, c.pn, nullptr).toStdString(), std::string(c.expected));
    }
}

// A memo beginning with a lower-case word joins after ", "; one beginning with an upper-case
// word after ". " in the flowing layout and on a new line in the layout "übersichtlich".
TEST_F(LifePhasesTest, MemoJoinsByItsFirstLetterAndTheLayout) {
    personWithPhases(1, "1850.01.01", {{.lebensph = "Bauer", .memo = "hatte zwei Pferde"}});
    personWithPhases(2, "1850.01.01", {{.lebensph = "Bauer", .memo = "Er hatte {zwei} Pferde"}});
    personWithPhases(3, "1850.01.01", {{.lebensph = "Bauer", .memo = "Er /*geheim*/hatte Pferde"}});
    open();
    options.set(sopt::mBMemo, true);
    struct Case {
        int pn;
        int layout;
        bool secret;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, false, "Bauer, hatte zwei Pferde.\\par "},
        {1, 0, false, "Bauer, hatte zwei Pferde.\\par "},
        {2, 1, false, "Bauer. Er hatte \\{zwei\\} Pferde.\\par "},
        {2, 0, false, "Bauer. \r\n\\line Er hatte \\{zwei\\} Pferde.\\par "},
        {3, 1, false, "Bauer. Er hatte Pferde.\\par "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        SCOPED_TRACE(c.layout);
        options.set(sopt::LayoutGrp, c.layout);
        options.set(lookup::options::mSecret, c.secret);
        EXPECT_EQ(LifePhasesText(*ctx, c.pn, nullptr).toStdString(), std::string(c.expected));
    }
}

TEST_F(LifePhasesTest, HeadingSourceKeysAndHiddenPersons) {
    personWithPhases(1, "1850.01.01", {{.lebensph = "Bauer", .memo = "/KB(^12)/"}, {.lebensph = "Fischer"}});
    personWithPhases(2, "1990.01.01", {{.lebensph = "Bauer"}, {.lebensph = "Fischer"}});
    open();
    options.set(opt::mZwiUeb, true);
    const QString text = LifePhasesText(*ctx, 1, nullptr);
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\\i Lebensphasen von "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hofer"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("}\\par Bauer.\\par Fischer.\\par "))) << text.toStdString();
    options.set(opt::mZwiUeb, false);

    // The burial-signed keys of the memo: in web pages they stay as a slash token.
    reports::sources::SourceNotes notes(*database, report->options());
    notes.HtmlNotesActive = true;
    EXPECT_EQ(LifePhasesText(*ctx, 1, &notes), QStringLiteral("Bauer /KB(^12)/ \\par Fischer.\\par "));

    // A person that output hides shows none of its phases.
    options.set(opt::oLeb, true);
    options.set(opt::Edit1, QStringLiteral("1900"));
    EXPECT_EQ(LifePhasesText(*ctx, 2, nullptr), QString());
}

}  // namespace
