// The sources line and the godparent and witness blocks of person entries: relatives that
// output must hide are printed as the placeholder, never by name.

#include "../phrases/phrasefixture.h"

#include "familydb/fieldreads.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <gtest/gtest.h>

using namespace reports::sources;
using namespace phrasestest;

namespace {

class SourceLinesTest : public PhraseTest {
protected:
    void connect(int pn, int pnv, int en, const char* art) {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                                {{{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {QStringLiteral("Art"), QString::fromUtf8(art)}}});
    }
    void family() {
        person(1, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Anna")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1850")}, {f::Vater, 4}, {f::Mutter, 3},
                   {f::Quellen, QStringLiteral("Familienbuch S. 3 $ KB(12) StA")}});
        person(2, {{f::FName, QStringLiteral("Pate")}, {f::VName, QStringLiteral("Maria")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1820")}});
        person(3, {{f::FName, QStringLiteral("Geheim")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1950")}});
        person(4, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Karl")}, {f::GebDat, QStringLiteral("1820")}});
        connect(1, 2, 0, "PAT");
        connect(1, 3, 0, "PAT");
        connect(0, 3, 7, "TRZ");
        open();
        options.set(opt::oLeb, true);
        options.set(opt::Edit1, QStringLiteral("1900"));
    }
};

}  // namespace

TEST_F(SourceLinesTest, SuppressedGodparentWitnessAndParentAreNotNamed) {
    family();
    int count = 0;
    const QString running = GodparentsList(*ctx, 1, 2, false, &count);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(running.startsWith(QStringLiteral("{\\i Paten von "))) << running.toStdString();
    EXPECT_TRUE(running.contains(QStringLiteral("1)\\~"))) << running.toStdString();
    EXPECT_TRUE(running.contains(QStringLiteral("Maria"))) << running.toStdString();
    EXPECT_TRUE(running.contains(QStringLiteral(")\\~***Datenschutz!***"))) << running.toStdString();
    EXPECT_FALSE(running.contains(QStringLiteral("Geheim")));
    EXPECT_FALSE(running.contains(QStringLiteral("Otto")));
    EXPECT_TRUE(running.endsWith(QStringLiteral("\\par \\pard ")));
    EXPECT_EQ(ctx->person().PN, 1);  // back at the person it was called for

    options.set(opt::mTRZ, true);
    const QString witness = MarriageWitnessesText(*ctx, 1, 7, false, 2, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(witness, QStringLiteral("{\\i Trauzeuge: }***Datenschutz!***\\par \\pard "));

    const QString parents = ParentsInline(*ctx, true);
    EXPECT_TRUE(parents.startsWith(QStringLiteral(" <"))) << parents.toStdString();
    EXPECT_TRUE(parents.contains(QStringLiteral("Karl")));
    EXPECT_TRUE(parents.contains(QStringLiteral(" und ***Datenschutz!***>"))) << parents.toStdString();
    EXPECT_EQ(ctx->person().PN, 1);

    // Godchildren of the visible godmother; a single godmother is "Patin von".
    const QString child = GodchildrenList(*ctx, 2, 2, true, &count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(child.startsWith(QStringLiteral("{\\i Patenkind von "))) << child.toStdString();
    ctx->SetPerson(1);
    options.set(opt::oLeb, false);
}

TEST_F(SourceLinesTest, GodparentBlocksTakeTheParagraphCodesOfTheirListKind) {
    family();
    struct Case {
        const char* what;
        int listKind;
        bool grouped;
        bool hangingIndent;  // the settings key EinrK1
        QString separator;   // before every godparent in the grouped form
        QString end;
    };
    const QString hanging = QStringLiteral("\\par \\pard \\ql \\fi-283\\li1701\\ri0\\tx1701\\keep\\widctlpar\\faauto\\rin0\\lin1701\\itap0 ");
    const QString indented = QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");
    const QString otherEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
    const QList<Case> cases = {
        {"person numbers, running", 5, false, true, QString(), QStringLiteral("\r\n\\line ")},
        {"person numbers, grouped", 5, true, true, QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar \\keep\\widctlpar "),
         QStringLiteral("\\par \\pard ")},
        {"ancestor list, hanging paragraphs", 1, true, true, hanging, otherEnd},
        {"ancestor list, EinrK1 off", 1, true, false, indented, otherEnd},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        options.set(settings::options::EinrK1, k.hangingIndent);
        const QString text = GodparentsList(*ctx, 1, k.listKind, k.grouped);
        EXPECT_TRUE(text.endsWith(k.end)) << text.toStdString();
        if (k.grouped) {
            EXPECT_TRUE(text.contains(k.separator + QStringLiteral("1)"))) << text.toStdString();
            EXPECT_TRUE(text.contains(k.separator + QStringLiteral("2)"))) << text.toStdString();
        }
    }
}

TEST_F(SourceLinesTest, SourcesLineHoldsFreeTextAndKeys) {
    family();
    options.set(opt::mQuell, true);
    ctx->SetPerson(1);
    const QString line = SourcesLine(*ctx, nullptr);
    EXPECT_TRUE(line.startsWith(QStringLiteral("{\\i Quellen: }Familienbuch S. 3"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("\\par KB(12) StA\r\n\\line "))) << line.toStdString();
    options.set(opt::mDOC, true);
    // Every notes form turns the keys into note references: endnotes (2) as annotations (3).
    struct Case {
        int form;  // QuGrp
        const char* keys;
    };
    const Case cases[] = {
        {0, "\\par KB(12) StA\r\n\\line "},
        {2, "\\par KB(12{\\cs21\\super {\\*\\bkmkstart KB12}\\chftn {\\footnote\\ftnalt "},
        {3, "KB(12{\\cs21\\b\\super 1}) StA{\\cs21\\b\\super 2}"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.form);
        options.set(opt::QuGrp, k.form);
        SourceNotes notes(*database, report->options());
        const QString withNotes = SourcesLine(*ctx, &notes);
        EXPECT_TRUE(withNotes.contains(QString::fromUtf8(k.keys))) << withNotes.toStdString();
    }
    SourceNotes notes(*database, report->options());
    options.set(opt::mQuell, false);
    EXPECT_EQ(SourcesLine(*ctx, &notes), QString());
}

// Without inserted source texts a key means nothing to a reader: the keys the source table
// holds read as their titles, with their event sign and location; what the table does not
// know (an unknown key, a source-file entry) stays as written. With inserted texts the keys
// stay, since the notes or the source block say what they stand for.
TEST_F(SourceLinesTest, SourcesLineReadsKnownKeysAsTheirTitles) {
    person(5, {{f::FName, QStringLiteral("Garner")}, {f::VName, QStringLiteral("Ruth")}, {f::GebDat, QStringLiteral("1851")},
               {f::Quellen, QStringLiteral("$ S0003 ooS0003 *S0007/S.12/Nr.4 oSB KB(12) S9999 &  Bild1")}});
    family();
    database->PrepareLookupTables();
    testsupport::appendRows(state().LookupDir, familydb::tables::Quellen,
                            {{{f::Abk, QStringLiteral("S0003")}, {f::Bedeutung, QStringLiteral("Volkszählung 1910")}},
                             {{f::Abk, QStringLiteral("S0007")}, {f::Bedeutung, QStringLiteral("Kirchenbuch {Taufen} Öhringen")}},
                             {{f::Abk, QStringLiteral("oSB")}, {f::Bedeutung, QStringLiteral("Ortssippenbuch")}}});
    options.set(opt::mQuell, true);
    options.set(opt::mDOC, false);
    ctx->SetPerson(5);
    {
        SourceNotes notes(*database, report->options());
        const QString line = SourcesLine(*ctx, &notes);
        using reports::phrases::Esc;
        const QString expected = QStringLiteral("{\\i Quellen: }") + Esc(QStringLiteral("Volkszählung 1910")) +
                                 QStringLiteral("; oo ") + Esc(QStringLiteral("Volkszählung 1910")) + QStringLiteral("; * ") +
                                 Esc(QStringLiteral("Kirchenbuch {Taufen} Öhringen")) + QStringLiteral(", S.12, Nr.4") +
                                 QStringLiteral("; Ortssippenbuch; KB(12) S9999 Bild1\r\n\\line ");
        EXPECT_EQ(line.toStdString(), expected.toStdString());
        EXPECT_FALSE(line.contains(QStringLiteral("S0003"))) << line.toStdString();
    }
    // A run that keeps no source notes (the descendant list, the site) reads the same titles.
    {
        const QString line = SourcesLine(*ctx, nullptr);
        EXPECT_TRUE(line.startsWith(QStringLiteral("{\\i Quellen: }") + reports::phrases::Esc(QStringLiteral("Volkszählung 1910")) +
                                    QStringLiteral("; oo ")))
            << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("S0003"))) << line.toStdString();
    }
    // A person whose keys the table does not know keeps the line as it was.
    ctx->SetPerson(1);
    {
        SourceNotes notes(*database, report->options());
        const QString line = SourcesLine(*ctx, &notes);
        EXPECT_TRUE(line.endsWith(QStringLiteral("\\par KB(12) StA\r\n\\line "))) << line.toStdString();
    }
    // Texts inserted in the body: the keys label the source block and stay keys.
    options.set(opt::mDOC, true);
    options.set(opt::QuGrp, 0);
    ctx->SetPerson(5);
    {
        SourceNotes notes(*database, report->options());
        const QString line = SourcesLine(*ctx, &notes);
        EXPECT_TRUE(line.contains(QStringLiteral("S0003 ooS0003"))) << line.toStdString();
    }
}

// The person's source keys read from the database: the keys of the marriage memos in the
// person's own order of marriages (as wife here, a marriage stored later coming first),
// a marriage with the person on both sides once, the burial keys of the life phases; the
// main person table is not moved, and a missing person gives nothing.
TEST_F(SourceLinesTest, PersonSourceKeysGatherMarriagesAndLifePhasesInOrder) {
    family();
    namespace t = familydb::tables;
    testsupport::appendRows(state().DatabaseDir, t::Ehen,
                            {{{f::EN, 1}, {f::PNM, 4}, {f::ENrM, 1}, {f::PNF, 1}, {f::ENrF, 2},
                              {f::Memo, QStringLiteral("zweite Ehe /KB(oo35)/")}},
                             {{f::EN, 2}, {f::PNM, 2}, {f::ENrM, 1}, {f::PNF, 1}, {f::ENrF, 1},
                              {f::Memo, QStringLiteral("erste Ehe /KB(oo34)/ /Reg(oo7)/")}},
                             {{f::EN, 3}, {f::PNM, 3}, {f::ENrM, 1}, {f::PNF, 3}, {f::ENrF, 1},
                              {f::Memo, QStringLiteral("/KB(oo40)/")}}});
    testsupport::appendRows(state().DatabaseDir, t::LebPhasen,
                            {{{f::PN, 1}, {f::Folge, 1}, {f::Memo, QStringLiteral("/^Grab/")}}});
    database->GoToPN(4);
    EXPECT_EQ(PersonSourceKeys(*ctx, 1), QStringLiteral("Familienbuch S. 3 $ KB(12,oo34,oo35) StA Reg(oo7) ^Grab"));
    EXPECT_EQ(PersonSourceKeys(*ctx, 3), QStringLiteral("$ KB(oo40)")) << "a marriage with himself counts once";
    EXPECT_EQ(PersonSourceKeys(*ctx, 99), QString());
    EXPECT_EQ(familydb::rows::number(database->ATab, f::PN), 4) << "the person table stays where it was";
    // The form without a report context reads the same.
    EXPECT_EQ(PersonSourceKeys(*database, 1), PersonSourceKeys(*ctx, 1));
}
