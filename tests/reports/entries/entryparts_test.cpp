// The middle and end parts of a person entry: the godparent field line, the origin through
// the place text, the life phases laid out by list kind, the order of partnerships, media and
// notes by the two order settings, the intermediate headings, the signature lines with their
// meanings from the abbreviation table, list kind 10, the godparents and godchildren, the
// connected persons (a hidden one by its placeholder) and the family book's variant.

#include "../phrases/phrasefixture.h"

#include "familydb/schema.h"
#include "reports/entries/entryparts.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/supplementoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/references.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QDateTime>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace reports::entries;
using namespace phrasestest;
namespace lk = reports::phrases::listkind;
namespace eopt = reports::options::entryparts;
namespace mopt = reports::options::marriage;
namespace sopt = settings::options;

namespace {

// Builds the text parts of a person entry from a small family database and compares the resulting
// RTF with exact strings, or checks the position of known fragments in it. The fixture first
// writes persons, marriages, links, life phases and media to the tables and sets the options.
// start() then opens the database and the report and creates the source notes on top of both. A
// test narrows the options, changes fields of a person where it needs to, and calls a builder with
// the shared context, a person number, a list kind and the notes. Options, tables and context stay
// shared for the whole test, so a setting made for one check still holds in the next unless it is
// set back.
const QString kLine = QStringLiteral("\r\n\\line ");
// Ends the life phases in ancestor and descendant lists by starting a new paragraph with the
// entry's indent. Family sheets and the family book end them with a plain "\par \pard " instead.
const QString kBlockEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
// Printed in place of a hidden person's data. It shares no text with that person's own fields, so
// the placeholder can be required and the data forbidden in the same output.
const QString kHidden = QStringLiteral("***Datenschutz!***");

// 1 Karl Brunn (m, 1850) with origin, godparent field, memo, signatures, two life phases, a
// web link among his media, a marriage to 2 Anna Stein (with a note) and a divorce record of
// the same couple. 5 Maria Pate is his godmother, he is godfather of 6 Fritz Brunn; 4 Paul
// Zeuge is his guardian and 3 Otto Geheim (born 1950, hidden while living persons are
// protected) his ward; Otto has an origin, memo and signatures of his own.
class EntryPartsTest : public PhraseTest {
protected:
    // The base fixture is set up first because the rows and options below go into the state and
    // options it holds. Values set here are only starting points, and most tests override some of
    // them after start().
    void SetUp() override {
        PhraseTest::SetUp();
        // With Folge1 on, the partnerships come before the life phases and OriginPhasesBlock
        // prints no media. A test that looks for media in that block has to switch it off first.
        options.set(sopt::Folge1, true);
        options.set(sopt::mBildvorMemo, false);
        person(1, {{f::FName, QStringLiteral("Brunn")},
                   {f::VName, QStringLiteral("Karl")},
                   {f::GebDat, QStringLiteral("1850")},
                   {f::Herkunft, QStringLiteral("Hamburg")},
                   {f::TaufPat, QStringLiteral("Johann Müller")},
                   {f::Memo, QStringLiteral("Lebte in Altona.")},
                   {f::Signatur, QStringLiteral("S1")},
                   {f::VSig, QStringLiteral("V2")},
                   {f::Status, QStringLiteral("v, k")},
                   {f::Forscher, QStringLiteral("FB")},
                   {f::ActDate, QDateTime(QDate(2024, 3, 12), QTime(10, 15, 0))}});
        person(2, {{f::FName, QStringLiteral("Stein")}, {f::VName, QStringLiteral("Anna")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1850")}});
        // Most of this person's texts contain "Geheim", so one search for that word and one for
        // "1950" reveal nearly any leak of the data. Keep that word in new fields added here, or
        // the check on the connected persons will not notice them.
        person(3, {{f::FName, QStringLiteral("Geheim")},
                   {f::VName, QStringLiteral("Otto")},
                   {f::GebDat, QStringLiteral("1950")},
                   {f::Herkunft, QStringLiteral("Geheimstadt")},
                   {f::TaufPat, QStringLiteral("Geheimpate")},
                   {f::Memo, QStringLiteral("Geheimnotiz")},
                   {f::Signatur, QStringLiteral("GS")},
                   {f::Status, QStringLiteral("v")}});
        person(4, {{f::FName, QStringLiteral("Zeuge")}, {f::VName, QStringLiteral("Paul")}, {f::GebDat, QStringLiteral("1850")}});
        person(5, {{f::FName, QStringLiteral("Pate")}, {f::VName, QStringLiteral("Maria")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1830")}});
        person(6, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Fritz")}, {f::GebDat, QStringLiteral("1880")}});
        // Both rows join the same couple under the same marriage numbers. Only the first carries a
        // memo, so a text that prints the marriage note correctly contains it exactly once.
        testsupport::appendRows(
            state().DatabaseDir, familydb::tables::Ehen,
            {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
              {f::Memo, QStringLiteral("Heirat nach Aufgebot")}},
             {{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QString()},
              {f::MarriageKind, QStringLiteral("S")}}});
        // The direction of a link matters: for "PAT", PN is the godchild and PNV the godparent,
        // and for "VOM", PN is the ward and PNV the guardian. So link(1, 5, "PAT") makes 5
        // godparent of 1, while link(6, 1, "PAT") makes 1 godparent of 6.
        const auto link = [](int pn, int pnv, const char* art) {
            return QVariantMap{{f::PN, pn}, {f::PNV, pnv}, {f::EN, 0}, {f::Art, QString::fromUtf8(art)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                                {link(1, 5, "PAT"), link(6, 1, "PAT"), link(1, 4, "VOM"), link(3, 1, "VOM")});
        // The last argument fills the Vorzug mark. Only the first of the two phases below has it,
        // yet both are expected in the text, so the mark does not filter phases under the options
        // set here.
        const auto phase = [](int pn, int folge, const char* text, const char* vorzug) {
            return QVariantMap{{f::PN, pn},          {f::Folge, folge},
                               {f::Art, QStringLiteral("BER")}, {f::V, QStringLiteral(" ")},
                               {f::B, QStringLiteral(" ")},  {f::Lebensph, QString::fromUtf8(text)},
                               {f::Vorzug, QString::fromUtf8(vorzug)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                                {phase(1, 1, "Bauer", "X"), phase(1, 2, "Fischer", "")});
        // Tests find this row in the output by its text, which is repeated in kMedia. The two have
        // to be changed together.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Medien,
                                {{{f::PN, 1},
                                  {f::Folge, 1},
                                  {f::Datei, QStringLiteral("https://example.org/ahnen")},
                                  {f::Text, QStringLiteral("Stammbaum online")},
                                  {f::Vorzug, QStringLiteral("X")}}});
        options.set(opt::InOrt, false);
        options.set(sopt::LPKGrp, 0);
        options.set(sopt::LayoutGrp, 1);
        options.set(opt::wwwGrp, opt::mediachoice::All);
        options.set(opt::Edit1, QStringLiteral("1900"));
    }
    void TearDown() override {
        // The notes were built on the database and the report's options, so they are released
        // before the base class tears down.
        notes.reset();
        PhraseTest::TearDown();
    }
    // Has to run before the first use of ctx, report, database or notes. open() comes first
    // because the notes are constructed from the database and the report it provides.
    void start() {
        open();
        notes = std::make_unique<reports::sources::SourceNotes>(*database, report->options());
    }
    // Of the persons in the fixture, this hides 3 (born 1950). Those born in the 19th century stay
    // visible, which lets a test mix shown and hidden persons in one text.
    void protectLiving(bool on) { options.set(opt::oLeb, on); }
    // Adds rows to the abbreviation table and creates the table on the first call, so later calls
    // extend the earlier rows instead of replacing them. The table lives in the lookup directory,
    // not in the database directory that holds the persons. It may be called before or after
    // start().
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
    // Edits the row through the report's own open person table, so start() must have run. The
    // table is moved to the given person on the way, and tests that depend on the position call
    // at() again afterwards.
    void setPersonField(int pn, const QString& name, const QVariant& value) {
        at(pn);
        database->ATab->edit();
        database->ATab->setValue(name, value);
        database->ATab->post();
    }
    // Clears the switches listed here and then sets the given ones, in that order, because the
    // given ids are usually in the list themselves. Switches outside the list keep their value:
    // the four "Abk" ones, the register ones such as mHerkInx, mBild, NamBox2 and Folge1. A test
    // that changes one of those must set it back itself.
    void onlyOptions(std::initializer_list<QString> ids) {
        for (const QString& id : {eopt::mHerk, opt::mLP, opt::mPart, mopt::mPMemo, opt::mEMemo, opt::mZwiUeb,
                                  opt::mPatT, opt::mPatK, eopt::mPSig, eopt::mVSig, eopt::mStatus, eopt::mForsch,
                                  eopt::mPN, opt::mQuell, opt::mLastChg, eopt::mVerbP, mopt::mPatF, opt::mSchreibw})
            options.set(id, false);
        for (const QString& id : ids) options.set(id, true);
    }
    // Position of `part` in `text`, failing the test when it is not there.
    static qsizetype where(const QString& text, const QString& part) {
        const qsizetype at = text.indexOf(part);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one. A missing part therefore yields -1 and the caller's
        // comparison still runs.
        EXPECT_GE(at, 0) << part.toStdString() << " not in " << text.toStdString();
        return at;
    }

    // Null until start() has run. Builders receive it as a plain pointer and accept null, which
    // the last test relies on.
    std::unique_ptr<reports::sources::SourceNotes> notes;
};

// These four fragments each stand for one part of the entry, so the order of parts can be tested
// by comparing positions without spelling out the whole text.
const QString kPartnerships = QStringLiteral("{\\i Ergänzungen zu Ehen und Partnerschaften: }");
const QString kMedia = QStringLiteral("Stammbaum online");
// Both phases in the order of their Folge numbers. The stored texts are "Bauer" and "Fischer"; the
// full stops and the paragraph break between them are added by the output.
const QString kPhases = QStringLiteral("Bauer.\\par Fischer.");
const QString kMemo = QStringLiteral("Lebte in Altona.");

TEST_F(EntryPartsTest, GodparentFieldLineAndSpellingVariants) {
    start();
    struct Case {
        const char* taufPat;
        const char* fname2;
        bool field;
        bool variants;
        int variantsWhere;  // NamBox2: 0 behind the name, 1 in the body text
        const char* expected;
    };
    // The second row shows that a full stop already there is not doubled. The third is trimmed and
    // its RTF characters are escaped, so "  Hans {Ohm} \x " becomes "Hans \{Ohm\} \\x" plus the
    // full stop. The spelling variants need both the option and NamBox2 at 1: "Brun" vanishes when
    // either is missing, and when both lines appear the variants come first.
    const Case cases[] = {
        {"Johann Müller", "", true, false, 1, "{\\i Paten: }Johann Müller.\r\n\\line "},
        {"Johann Müller.", "", true, false, 1, "{\\i Paten: }Johann Müller.\r\n\\line "},
        {"  Hans {Ohm} \\x ", "", true, false, 1, "{\\i Paten: }Hans \\{Ohm\\} \\\\x.\r\n\\line "},
        {"Johann Müller", "", false, false, 1, ""},
        {"", "", true, false, 1, ""},
        {"Johann Müller", "Brun", true, true, 1,
         "{\\i Weitere Schreibweisen:}{\\i  Familiennamen: }Brun\r\n\\line {\\i Paten: }Johann Müller.\r\n\\line "},
        {"", "Brun", false, true, 1, "{\\i Weitere Schreibweisen:}{\\i  Familiennamen: }Brun\r\n\\line "},
        {"", "Brun", false, true, 0, ""},
        {"", "Brun", false, false, 1, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.taufPat);
        SCOPED_TRACE(k.fname2);
        setPersonField(1, f::TaufPat, QString::fromUtf8(k.taufPat));
        setPersonField(1, f::FName2, QString::fromUtf8(k.fname2));
        options.set(mopt::mPatF, k.field);
        options.set(opt::mSchreibw, k.variants);
        options.set(opt::NamBox2, k.variantsWhere);
        at(1);
        EXPECT_EQ(VariantsAndGodparentField(*ctx, notes.get()).toStdString(), std::string(k.expected));
    }
    // The field of the current person, even when the person table was moved meanwhile.
    setPersonField(1, f::TaufPat, QStringLiteral("Johann Müller"));
    options.set(opt::mSchreibw, false);
    options.set(mopt::mPatF, true);
    at(1);
    // Moves the table off person 1 while the context stays there. A builder that read the current
    // table row would print the field of another person.
    database->ATab->last();
    EXPECT_EQ(VariantsAndGodparentField(*ctx, notes.get()), QStringLiteral("{\\i Paten: }Johann Müller.\r\n\\line "));
}

TEST_F(EntryPartsTest, OriginThroughThePlaceTextAndItsRegister) {
    // Supplies the "D" and "20095" that the place text puts before the name when wPLZ is on. The
    // row is written before start().
    places({{"Hamburg", "", "", "", "20095", "D"}});
    start();
    onlyOptions({eopt::mHerk});
    struct Case {
        const char* herkunft;
        int listKind;
        bool postcode;
        const char* expected;
    };
    // A trace for the third row: "Hamburg #Altona" is split at "#", "Hamburg" is found among the
    // places and becomes "D 20095 Hamburg", and "Altona" follows after the comma. The ClanList2
    // row expects nothing although the field is filled; the family book's variant prints the
    // origin for that kind too.
    const Case cases[] = {
        {"Hamburg", lk::AncestorList, false, "{\\i Herkunft: }Hamburg\\par "},
        // A value with "#" is a place string: the place text, its suffix behind a comma.
        {"aus Hamburg #Altona", lk::AncestorList, false, "{\\i Herkunft: }aus Hamburg, Altona\\par "},
        {"Hamburg #Altona", lk::AncestorList, true, "{\\i Herkunft: }D 20095 Hamburg, Altona\\par "},
        // Without "#" the value is text, not a place: no postcode.
        {"Hamburg", lk::AncestorList, true, "{\\i Herkunft: }Hamburg\\par "},
        {"Zürich {alt}", lk::DescendantList, false, "{\\i Herkunft: }Zürich \\{alt\\}\\par "},
        {"Hamburg", lk::ClanList2, false, ""},
        {"", lk::AncestorList, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.herkunft);
        SCOPED_TRACE(k.listKind);
        options.set(opt::wPLZ, k.postcode);
        setPersonField(1, f::Herkunft, QString::fromUtf8(k.herkunft));
        EXPECT_EQ(OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), k.listKind, notes.get()).toStdString(),
                  std::string(k.expected));
    }
    options.set(opt::wPLZ, false);
    options.set(eopt::mHerk, false);
    EXPECT_EQ(OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get()), QString());

    // The shown origin is filed in the "Herkunft" register under the entry's index key.
    options.set(eopt::mHerk, true);
    // The calls above were made without this switch. The single entry expected below therefore
    // also shows that they filed nothing, since plain "Hamburg" would have added a key of its own.
    options.set(opt::mHerkInx, true);
    setPersonField(1, f::Herkunft, QStringLiteral("aus Hamburg #Altona"));
    // The reference stored in the register is this key and not the person number, so it has to be
    // set before the builder runs.
    ctx->SetCurrentIndexKey(QStringLiteral("12"));
    OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get());
    const auto& entries = report->registers[reports::phrases::reg::Herkunft].entries();
    // Stops the test here if the size is wrong, because the next lines index the first entry.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].key, QStringLiteral("aus Hamburg, Altona"));
    EXPECT_EQ(entries[0].refs, QStringList{QStringLiteral("12")});
}

TEST_F(EntryPartsTest, LifePhasesEndByListKind) {
    start();
    onlyOptions({opt::mLP});
    struct Case {
        int listKind;
        QString expected;
    };
    // The same phases are followed by different end codes because what comes next in the entry is
    // laid out differently. A kind that belongs to neither group, here 9, gets the bare phases
    // without any end code.
    const Case cases[] = {
        {lk::AncestorList, kPhases + kBlockEnd},
        {lk::DescendantList, kPhases + kBlockEnd},
        {lk::FamilySheet2, kPhases + QStringLiteral("\\par \\pard ")},
        {lk::FamilyBook, kPhases + QStringLiteral("\\par \\pard ")},
        {9, kPhases},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.listKind);
        EXPECT_EQ(OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), k.listKind, notes.get()), k.expected);
    }
    // A person without phases adds no end code.
    EXPECT_EQ(OriginPhasesBlock(*ctx, 4, 0, QStringLiteral("m"), lk::AncestorList, notes.get()), QString());
}

// Partnerships, life phases, media and notes in the orders of "Folge1" and "mBildvorMemo".
TEST_F(EntryPartsTest, OrderOfPartnershipsMediaAndNotes) {
    start();
    onlyOptions({opt::mLP, opt::mPart, mopt::mPMemo});
    struct Case {
        bool folge1;
        bool mediaBeforeMemo;
        std::vector<QString> order;
        bool media;
    };
    // With Folge1 on, both rows expect the same result: no media in this block, whatever
    // mBildvorMemo says. With it off, the phases move ahead of the partnerships and mBildvorMemo
    // decides whether the media or the memo comes first.
    const Case cases[] = {
        {true, false, {kPartnerships, kPhases, kMemo}, false},
        {true, true, {kPartnerships, kPhases, kMemo}, false},
        {false, true, {kPhases, kPartnerships, kMedia, kMemo}, true},
        {false, false, {kPhases, kPartnerships, kMemo, kMedia}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.folge1);
        SCOPED_TRACE(k.mediaBeforeMemo);
        options.set(sopt::Folge1, k.folge1);
        options.set(sopt::mBildvorMemo, k.mediaBeforeMemo);
        const QString text = OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get());
        // Starts below zero so that a part at position 0 counts as being in order. A part that is
        // not found returns -1 and fails this comparison as well.
        qsizetype last = -1;
        for (const QString& part : k.order) {
            const qsizetype at = where(text, part);
            EXPECT_GT(at, last) << part.toStdString() << " in " << text.toStdString();
            last = at;
        }
        // Checked in both directions, because the order list of the Folge1 rows cannot notice
        // media that should not be there.
        EXPECT_EQ(text.contains(kMedia), k.media) << text.toStdString();
        EXPECT_TRUE(bracesBalance(text)) << text.toStdString();
    }
}

TEST_F(EntryPartsTest, IntermediateHeadingsOfMediaAndNotes) {
    start();
    onlyOptions({mopt::mPMemo});
    // Brings the media into this block. With Folge1 on there would be nothing for the media
    // heading to stand over.
    options.set(sopt::Folge1, false);
    options.set(sopt::mBildvorMemo, false);
    // Without headings: the memo lines alone, then the media.
    EXPECT_TRUE(OriginPhasesBlock(*ctx, 1, 0, QStringLiteral("m"), lk::AncestorList, notes.get())
                    .startsWith(kMemo + kLine + QStringLiteral("{\\field")));
    // Each heading now comes directly before its part. The line break of the notes heading lies
    // inside the italic group, while the media heading has its paragraph end outside it.
    options.set(opt::mZwiUeb, true);
    const QString text = OriginPhasesBlock(*ctx, 1, 0, QStringLiteral("m"), lk::AncestorList, notes.get());
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\\i Notizen zu Brunn Karl: \r\n\\line }") + kMemo + kLine +
                                QStringLiteral("{\\i Medien zu Brunn Karl: }\\par {\\field")))
        << text.toStdString();
    // A memo with a link and pictures on: "Notizen / Bilder zu".
    options.set(opt::mBild, true);
    setPersonField(1, f::Memo, QStringLiteral("Hof ~~www.example.org"));
    EXPECT_TRUE(OriginPhasesBlock(*ctx, 1, 0, QStringLiteral("m"), lk::AncestorList, notes.get())
                    .startsWith(QStringLiteral("{\\i Notizen / Bilder zu Brunn Karl: \r\n\\line }")));
    // The memo still holds the link, so the return to the plain heading shows that the option is
    // needed too and not just the link.
    options.set(opt::mBild, false);
    EXPECT_TRUE(OriginPhasesBlock(*ctx, 1, 0, QStringLiteral("m"), lk::AncestorList, notes.get())
                    .startsWith(QStringLiteral("{\\i Notizen zu Brunn Karl: \r\n\\line }")));
    // Neither a memo nor media: no heading either.
    EXPECT_EQ(OriginPhasesBlock(*ctx, 4, 0, QStringLiteral("m"), lk::AncestorList, notes.get()), QString());
}

TEST_F(EntryPartsTest, MarriageNotesOnlyWithoutPartnerships) {
    start();
    onlyOptions({opt::mEMemo});
    const QString note = QStringLiteral("Heirat nach Aufgebot");
    EXPECT_TRUE(OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get()).contains(note));
    // The only difference from the line above is the marriage number: with 0 no marriage is
    // chosen, and its note is left out although mEMemo is still on.
    EXPECT_FALSE(OriginPhasesBlock(*ctx, 1, 0, QStringLiteral("m"), lk::AncestorList, notes.get()).contains(note));
    // With the partnerships the note comes once, inside their block.
    options.set(opt::mPart, true);
    const QString text = OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get());
    // mEMemo and mPart are both on here, so the note could come from two places. Counting it
    // catches a duplicate that a simple search would miss.
    EXPECT_EQ(text.count(note), 1) << text.toStdString();
    EXPECT_GT(text.indexOf(note), where(text, kPartnerships));
}

TEST_F(EntryPartsTest, HtmlRunsLeaveAPlaceholderForThePartnerships) {
    start();
    onlyOptions({opt::mPart});
    // With this value the block consists of the marker alone, although person 1 has a marriage and
    // mPart is on.
    report->styles.htmlMode = 0;
    EXPECT_EQ(OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get()), QStringLiteral("§§§"));
    report->styles.htmlMode = -1;
}

// Folding belongs to the web site: a report of any other kind never carries the folding
// markers, whatever "Texte ein-/ausblendbar" says; the same texts of a site run fold.
TEST_F(EntryPartsTest, OnlySiteRunsCarryFoldingMarkersAndLongPhaseListsFoldThere) {
    start();
    onlyOptions({opt::mLP, mopt::mPMemo, opt::mZwiUeb});
    // Stays on for both runs below, which leaves htmlMode as the only thing that decides about
    // folding.
    options.set(QStringLiteral("mTxteinaus"), true);
    // Long enough to be folded in a site run. The full run of 400 characters is searched for
    // later, which shows that folding does not shorten the text.
    setPersonField(1, f::Memo, QString(400, u'm'));
    // The new phases take the Folge numbers 10 to 21, behind the fixture's 1 and 2, so person 1
    // ends up with 14 phases.
    const auto phase = [](int folge) {
        return QVariantMap{{f::PN, 1},
                           {f::Folge, 10 + folge},
                           {f::Art, QStringLiteral("BER")},
                           {f::V, QStringLiteral(" ")},
                           {f::B, QStringLiteral(" ")},
                           {f::Lebensph, QStringLiteral("Tagelöhner auf dem Gut Nummer %1 am Deich").arg(folge)}};
    };
    QList<QVariantMap> phases;
    for (int i = 0; i < 12; ++i)
        phases << phase(i);
    testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen, phases);
    const struct {
        int htmlMode;
        bool folded;
    } cases[] = {{-1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.htmlMode);
        report->styles.htmlMode = c.htmlMode;
        const QString text = OriginPhasesBlock(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get());
        EXPECT_TRUE(text.contains(QString(400, u'm'))) << text.toStdString();
        // Searches for the stem shared by the markers, so a lone opening or closing one in an
        // ordinary report would be noticed as well.
        EXPECT_EQ(text.contains(QStringLiteral("#klapp")), c.folded) << text.toStdString();
        // The memo and the life phases each fold under their own heading.
        EXPECT_EQ(text.count(QStringLiteral("#klapp0#")), c.folded ? 2 : 0) << text.toStdString();
        // Fixes the exact layout of a fold: the opening marker, the heading, then the second
        // marker, behind which the phases follow. The heading itself is expected in both modes.
        EXPECT_EQ(text.contains(QStringLiteral("#klapp0#{\\i Lebensphasen von Brunn Karl: }#klapp1#")), c.folded)
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Lebensphasen von Brunn Karl"))) << text.toStdString();
    }
    report->styles.htmlMode = -1;
}

TEST_F(EntryPartsTest, AbbreviationsExpandWordByWord) {
    // Starts without adding any abbreviations because the first check needs words with no meaning
    // on record. The rows added afterwards must then be found by the already running report.
    start();
    // No abbreviation table (or an empty one): the words stay, joined the same way.
    EXPECT_EQ(ExpandAbbreviations(*ctx, QStringLiteral("v k")), QStringLiteral("v, k"));
    abbreviations({{"v", "verheiratet"}, {"k", "katholisch"}, {"br", "Bruder {2}"}});
    struct Case {
        const char* text;
        const char* expected;
    };
    // Commas and blanks both separate words, and runs of them leave no empty word: "v,,k " gives v
    // and k, hence "verheiratet, katholisch". The lookup respects case, so "K" stays as it is.
    // Braces are escaped in a meaning taken from the table and in an unknown word alike.
    const Case cases[] = {
        {"v, k", "verheiratet, katholisch"},
        {"v k", "verheiratet, katholisch"},
        {"v,,k ", "verheiratet, katholisch"},
        {"v, x", "verheiratet, x"},
        {"K", "K"},
        {"br", "Bruder \\{2\\}"},
        {"a{b}", "a\\{b\\}"},
        {"", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(ExpandAbbreviations(*ctx, QString::fromUtf8(k.text)).toStdString(), std::string(k.expected));
    }
}

TEST_F(EntryPartsTest, SignatureLinesInTheirOrderWithMeaningsAndRegisters) {
    abbreviations({{"v", "verheiratet"}, {"k", "katholisch"}, {"S1", "Stadtarchiv"}});
    start();
    struct Case {
        std::vector<QString> on;
        int listKind;
        const char* expected;
    };
    // The output keeps its own order however the switches are listed. The last row names mStatus
    // before mPN, yet the text is the signature followed by the number, because ClanList2 drops
    // the status line. A plain switch prints the stored value, and its "Abk" partner replaces the
    // words by their meanings.
    const Case cases[] = {
        {{eopt::mPSig}, lk::AncestorList, "{\\i Signatur: }S1\r\n\\line "},
        {{eopt::mPSig, eopt::mPSigAbk}, lk::AncestorList, "{\\i Signatur: }Stadtarchiv\r\n\\line "},
        {{eopt::mVSig, eopt::mPN}, lk::AncestorList, "{\\i Vorh. Signatur: }V2\r\n\\line {\\i PN = }1\r\n\\line "},
        {{eopt::mStatus}, lk::AncestorList, "{\\i Status: }v, k\r\n\\line "},
        {{eopt::mStatus, eopt::mStatAbk}, lk::AncestorList, "{\\i Status: }verheiratet, katholisch\r\n\\line "},
        {{eopt::mStatus}, lk::ClanList2, ""},
        {{eopt::mForsch}, lk::AncestorList, "{\\i Forscher: }FB\r\n\\line "},
        {{eopt::mPSig, eopt::mVSig, eopt::mPN, eopt::mStatus, eopt::mForsch},
         lk::AncestorList,
         "{\\i Signatur: }S1\r\n\\line {\\i Vorh. Signatur: }V2\r\n\\line {\\i PN = }1\r\n\\line "
         "{\\i Status: }v, k\r\n\\line {\\i Forscher: }FB\r\n\\line "},
        {{eopt::mPSig, eopt::mStatus, eopt::mPN}, lk::ClanList2,
         "{\\i Signatur: }S1\r\n\\line {\\i PN = }1\r\n\\line "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        onlyOptions({});
        // onlyOptions() does not touch these four. Without the reset, the mPSigAbk of the second
        // case would stay on and later cases would print "Stadtarchiv" where they expect "S1".
        for (const QString& id : {eopt::mPSigAbk, eopt::mVSigAbk, eopt::mStatAbk, eopt::mForschAbk})
            options.set(id, false);
        for (const QString& id : k.on) options.set(id, true);
        EXPECT_EQ(PersonSourcesBlock(*ctx, 1, k.listKind, notes.get()).toStdString(), std::string(k.expected));
    }

    // Captions from the table when its box is set and it holds the field's key.
    abbreviations({{"Status", "Familienstand"}, {"Forscher", "Bearbeiter"}});
    onlyOptions({eopt::mStatus, eopt::mForsch});
    // This one switch changes both the caption and the value, giving "Familienstand" and
    // "verheiratet, katholisch". The table also has a caption for "Forscher", which is not used
    // because mForschAbk is off.
    options.set(eopt::mStatAbk, true);
    options.set(eopt::mForschAbk, false);
    EXPECT_EQ(PersonSourcesBlock(*ctx, 1, lk::AncestorList, notes.get()),
              QStringLiteral("{\\i Familienstand: }verheiratet, katholisch\r\n\\line {\\i Forscher: }FB\r\n\\line "));

    // Each value's words are filed in its register, also for an unexpanded value.
    onlyOptions({eopt::mPSig, eopt::mStatus});
    // mStatAbk is still on from the check above, so the status is printed with its meanings. The
    // register nevertheless gets the stored words "v" and "k".
    options.set(opt::mPSigInx, true);
    options.set(opt::mStatInx, true);
    ctx->SetCurrentIndexKey(QStringLiteral("7"));
    PersonSourcesBlock(*ctx, 1, lk::AncestorList, notes.get());
    // Turns a register into "key=references" strings so that its contents and their order can be
    // compared in one step.
    const auto keys = [this](int n) {
        QStringList k;
        for (const auto& e : report->registers[n].entries()) k << e.key + QLatin1Char('=') + e.refs.join(u',');
        return k;
    };
    EXPECT_EQ(keys(reports::phrases::reg::Signatur), QStringList{QStringLiteral("S1=7")});
    // The status register is addressed by its distance from Signatur, so this line depends on the
    // numbering of the registers. The two words of the one field are filed as separate entries
    // with the same reference.
    EXPECT_EQ(keys(reports::phrases::reg::Signatur + 2), (QStringList{QStringLiteral("v=7"), QStringLiteral("k=7")}));
}

TEST_F(EntryPartsTest, GodparentsBeforeTheOriginAndGodchildrenBeforeTheEndLines) {
    start();
    onlyOptions({opt::mPatT, eopt::mHerk});
    options.set(opt::mfortlfd, false);
    // The result contains the godparents and then the origin block of the same person. That is why
    // switching mPatT off below leaves exactly the origin line.
    const QString middle = GodparentsText(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get());
    EXPECT_LT(where(middle, QStringLiteral("{\\i Patin von Brunn Karl: }")), where(middle, QStringLiteral("Pate Maria")));
    EXPECT_LT(where(middle, QStringLiteral("Pate Maria")), where(middle, QStringLiteral("{\\i Herkunft: }Hamburg\\par ")));
    EXPECT_FALSE(middle.contains(QStringLiteral("Fritz")));
    options.set(opt::mPatT, false);
    EXPECT_EQ(GodparentsText(*ctx, 1, 1, QStringLiteral("m"), lk::AncestorList, notes.get()),
              QStringLiteral("{\\i Herkunft: }Hamburg\\par "));

    onlyOptions({opt::mPatK, eopt::mPN, opt::mQuell, opt::mLastChg});
    // Person 1 has no sources in the fixture, so without this the sources line would have nothing
    // to print.
    setPersonField(1, f::Quellen, QStringLiteral("Kirchenbuch Altona"));
    // One call covers the godchildren, the signature lines, the sources and the date of the last
    // change. The comparisons below fix that order, and a wrong one fails even if every part is
    // present.
    const QString end = GodchildrenText(*ctx, 1, lk::AncestorList, notes.get());
    const qsizetype godchild = where(end, QStringLiteral("Brunn Fritz"));
    const qsizetype number = where(end, QStringLiteral("{\\i PN = }1\r\n\\line "));
    const qsizetype sourcesLine = where(end, QStringLiteral("{\\i Quellen: }Kirchenbuch Altona"));
    const qsizetype lastChange = where(end, QStringLiteral("{\\i Letzte Änderung: }12.03.2024 10:15:00\r\n\\line "));
    EXPECT_LT(godchild, number);
    EXPECT_LT(number, sourcesLine);
    EXPECT_LT(sourcesLine, lastChange);
    // Maria is the godmother of person 1 and not a godchild, so this catches a link that is
    // followed in the wrong direction.
    EXPECT_FALSE(end.contains(QStringLiteral("Maria")));
    // The context is back on the person.
    EXPECT_EQ(ctx->person().PN, 1);
}

TEST_F(EntryPartsTest, LinkedPersonsAtTheEndWithAHiddenOneAsPlaceholder) {
    start();
    onlyOptions({});
    options.set(opt::mfortlfd, false);
    // The links exist, but without mVerbP the block is empty.
    EXPECT_EQ(LinkedPersonsBlock(*ctx, 1, lk::AncestorList, false, notes.get()), QString());
    options.set(eopt::mVerbP, true);
    protectLiving(true);
    const QString text = LinkedPersonsBlock(*ctx, 1, lk::AncestorList, false, notes.get());
    EXPECT_TRUE(text.contains(QStringLiteral("Zeuge Paul"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pate Maria"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Brunn Fritz"))) << text.toStdString();
    // The ward born 1950 is hidden: the placeholder, nothing of his data.
    EXPECT_TRUE(text.contains(kHidden)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Geheim"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1950"))) << text.toStdString();
    EXPECT_EQ(ctx->person().PN, 1);

    // Godparents and godchildren printed in the body are left out here.
    options.set(opt::mPatT, true);
    options.set(opt::mPatK, true);
    // The two switches remove the "PAT" links in both directions, which drops Maria and Fritz. The
    // "VOM" links remain, so the guardian Paul is still expected.
    const QString without = LinkedPersonsBlock(*ctx, 1, lk::AncestorList, false, notes.get());
    EXPECT_TRUE(without.contains(QStringLiteral("Zeuge Paul"))) << without.toStdString();
    EXPECT_FALSE(without.contains(QStringLiteral("Maria"))) << without.toStdString();
    EXPECT_FALSE(without.contains(QStringLiteral("Fritz"))) << without.toStdString();

    // The heading with the name without its ": ".
    options.set(opt::mZwiUeb, true);
    const QString headed = LinkedPersonsBlock(*ctx, 1, lk::AncestorList, false, notes.get());
    // Compares the headed text with the one built just before, so the heading may add its own line
    // but must not change anything behind it.
    EXPECT_EQ(headed, QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 {\\i Mit Brunn Karl verbundene Personen:}") +
                          without);
    // The heading keeps its wording on a family sheet, but its left indent is 284 instead of 1418.
    const QString headedSheet = LinkedPersonsBlock(*ctx, 1, lk::FamilySheet2, false, notes.get());
    EXPECT_TRUE(headedSheet.startsWith(
        QStringLiteral("\r\n\\par \\pard \\li284\\widctlpar \\fi-284 {\\i Mit Brunn Karl verbundene Personen:}")));
    // A person without links: no heading.
    EXPECT_EQ(LinkedPersonsBlock(*ctx, 2, lk::AncestorList, false, notes.get()), QString());
}

// A person output must hide gives no part at all, whatever the options ask for.
TEST_F(EntryPartsTest, HiddenPersonGivesNoParts) {
    start();
    // Nearly every part is asked for at once, so that an empty result can come only from the
    // protection and not from a switch that is off.
    onlyOptions({eopt::mHerk, opt::mLP, opt::mPart, mopt::mPMemo, opt::mPatT, opt::mPatK, eopt::mPSig, eopt::mStatus,
                 eopt::mPN, opt::mQuell, opt::mLastChg, eopt::mVerbP, mopt::mPatF});
    const QString sex = QStringLiteral("m");
    using Builder = std::function<QString()>;
    // The calls are wrapped so that each can run twice, once with the protection off and once with
    // it on. The last one takes no person number and reads the context's person, so it has to
    // place the context on 3 itself. A new builder for person data belongs in this list.
    const std::vector<std::pair<const char*, Builder>> builders = {
        {"GodparentsText", [&] { return GodparentsText(*ctx, 3, 0, sex, lk::AncestorList, notes.get()); }},
        {"OriginPhasesBlock", [&] { return OriginPhasesBlock(*ctx, 3, 0, sex, lk::AncestorList, notes.get()); }},
        {"GodchildrenText", [&] { return GodchildrenText(*ctx, 3, lk::AncestorList, notes.get()); }},
        {"PersonSourcesBlock", [&] { return PersonSourcesBlock(*ctx, 3, lk::AncestorList, notes.get()); }},
        {"LinkedPersonsBlock", [&] { return LinkedPersonsBlock(*ctx, 3, lk::AncestorList, false, notes.get()); }},
        {"FamilyBookPersonParts", [&] { return FamilyBookPersonParts(*ctx, 3, 0, true, lk::FamilyBook, sex, notes.get()); }},
        {"FamilyBookOriginBlock", [&] { return FamilyBookOriginBlock(*ctx, 3, 0, true, sex, lk::FamilyBook, notes.get()); }},
        {"VariantsAndGodparentField", [&] { ctx->SetPerson(3); return VariantsAndGodparentField(*ctx, notes.get()); }},
    };
    for (const auto& [name, build] : builders) {
        SCOPED_TRACE(name);
        // The unprotected run comes first as a control: a part that was empty anyway would pass
        // the second check without proving anything.
        protectLiving(false);
        EXPECT_FALSE(build().isEmpty());  // the person has data for every part
        protectLiving(true);
        EXPECT_EQ(build(), QString());
    }
    // A person number that does not exist.
    EXPECT_EQ(OriginPhasesBlock(*ctx, 999, 0, sex, lk::AncestorList, notes.get()), QString());
}

TEST_F(EntryPartsTest, FamilyBookOrderAndPartnershipFlag) {
    start();
    onlyOptions({eopt::mHerk, opt::mLP, opt::mPart, mopt::mPMemo, opt::mEMemo, mopt::mPatF});
    options.set(sopt::Folge1, true);
    const QString sex = QStringLiteral("m");
    // The fourth argument asks for the partnerships. Unlike OriginPhasesBlock, this variant prints
    // the media with Folge1 on, between the origin and the phases.
    const QString text = FamilyBookPersonParts(*ctx, 1, 1, true, lk::FamilyBook, sex, notes.get());
    // Godparent field, origin, media (each part ended), phases ended as a block, partnerships, memo.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\\i Paten: }Johann Müller.\r\n\\line {\\i Herkunft: }Hamburg\\par {\\field")))
        << text.toStdString();
    const qsizetype media = where(text, kMedia);
    // The phases, their end code and the partnership heading are searched for as one string, so
    // nothing may stand between them.
    const qsizetype phases = where(text, kPhases + QStringLiteral("\\par \\pard ") + kPartnerships);
    EXPECT_LT(media, phases);
    EXPECT_LT(phases, where(text, kMemo));
    EXPECT_TRUE(text.contains(QStringLiteral("}}}\\par ") + kPhases)) << text.toStdString();
    // The marriage note comes only with the partnerships, never as marriage notes of its own.
    EXPECT_EQ(text.count(QStringLiteral("Heirat nach Aufgebot")), 1);

    // The flag overrides the options: mPart and mEMemo are both still on, yet neither the
    // partnerships nor the marriage note may appear. The memo then follows directly on the end of
    // the phases.
    const QString withoutPartnerships = FamilyBookOriginBlock(*ctx, 1, 1, false, sex, lk::FamilyBook, notes.get());
    EXPECT_FALSE(withoutPartnerships.contains(kPartnerships));
    EXPECT_FALSE(withoutPartnerships.contains(QStringLiteral("Heirat nach Aufgebot")));
    EXPECT_TRUE(withoutPartnerships.contains(kPhases + QStringLiteral("\\par \\pard ") + kMemo)) << withoutPartnerships.toStdString();

    // The other order: media after the memo, under their heading when asked.
    options.set(sopt::Folge1, false);
    options.set(opt::mZwiUeb, true);
    const QString late = FamilyBookOriginBlock(*ctx, 1, 1, false, sex, lk::FamilyBook, notes.get());
    EXPECT_LT(where(late, kMemo), where(late, QStringLiteral("{\\i Medien zu Brunn Karl: }\\par {\\field")));
    // Origin for every list kind in the family book variant.
    EXPECT_TRUE(FamilyBookOriginBlock(*ctx, 1, 1, false, sex, lk::ClanList2, notes.get())
                    .startsWith(QStringLiteral("{\\i Herkunft: }Hamburg\\par ")));
}

TEST_F(EntryPartsTest, WithoutNotesTheKeysStayAndTheNotesPartsAreLeftOut) {
    start();
    onlyOptions({mopt::mPatF, opt::mLastChg});
    // "/KB1/" is a source key inside the text. It has to come through unchanged when there are no
    // notes to resolve it.
    setPersonField(1, f::TaufPat, QStringLiteral("Johann /KB1/"));
    at(1);
    EXPECT_EQ(VariantsAndGodparentField(*ctx, nullptr), QStringLiteral("{\\i Paten: }Johann /KB1/.\r\n\\line "));
    // mLastChg is on and person 1 has a date, so the empty result is due to the missing notes
    // alone. The next line makes the same call with notes and gets the date line.
    EXPECT_EQ(GodchildrenText(*ctx, 1, lk::AncestorList, nullptr), QString());
    EXPECT_TRUE(GodchildrenText(*ctx, 1, lk::AncestorList, notes.get()).contains(QStringLiteral("Letzte Änderung")));
}

}  // namespace
