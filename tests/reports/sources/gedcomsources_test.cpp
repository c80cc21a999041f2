// Source records of a GEDCOM export and the event-signed source keys of memos.

#include "reports/sources/eventsigns.h"
#include "reports/sources/gedcomsources.h"
#include "sourcesfixture.h"

#include <gtest/gtest.h>

using namespace reports::sources;
using namespace sourcestest;

namespace {

// Runs GedcomSources against a database with two source records and two entry files, and checks
// the GEDCOM lines it emits. Output reaches the tests by two callbacks, one filling lines and one
// notesWritten, while the source records pile up inside the object under test. Start empties those
// records, so it has to run before the first reference and again wherever a test wants numbering
// from scratch. Options are changed after construction and still take effect, so the exporter must
// go on reading the fixture's options object. The last test needs none of this: it passes memo
// strings to free functions that strip, collect and merge event-signed keys.
class GedcomSourcesTest : public SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        sources({{{"StA", "Standesamt Musterdorf", ""}}, {{"KBM", "Kirchenbuch", "Taufbuch 1700-1800\r\nim Pfarrarchiv"}}});
        sourceFile(QStringLiteral("KB.txt"), txtEntries({"(12) Taufe der Anna\r\nPate: Hans"}));
        sourceFile(QStringLiteral("B_Anna.txt"), txtEntries({"(1) Anna\r\nTitel\r\nSie lebte lange."}));
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        options.set(opt::SOURBox, true);
        ged = std::make_unique<GedcomSources>(*database, options);
        ged->writeLine = [this](const QString& l) { lines << l; };
        ged->writeNote = [this](int level, const QString& t) { notesWritten << QString::number(level) + QStringLiteral(" ") + t; };
        ged->Start();
    }
    std::unique_ptr<GedcomSources> ged;
    QStringList lines;
    QStringList notesWritten;
};

}  // namespace

TEST_F(GedcomSourcesTest, PlainKeyWithLocationGivesSourAndPageLines) {
    // The location "/S._5" loses its slash and its underscore becomes a space, which gives "S. 5".
    // PAGE sits one level below the SOUR line it belongs to, and the returned string holds the
    // same lines that went to the callback, joined by CRLF.
    const QString r = ged->SourceEntryToGedcom(1, QStringLiteral("StA"), QString(), QStringLiteral("/S._5"), QString(), false, true);
    EXPECT_EQ(r, QStringLiteral("1 SOUR @S1@\r\n2 PAGE S. 5"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 SOUR @S1@"), QStringLiteral("2 PAGE S. 5")}));
    ASSERT_EQ(ged->records().size(), 1);
    EXPECT_EQ(ged->records()[0].text, QStringLiteral("Standesamt Musterdorf"));
}

// KB(12) becomes S1 and KBM becomes S2; when KB(12) is cited again at level 2, only the level of
// the line changes and S1 is used again.
TEST_F(GedcomSourcesTest, SameReferenceSharesOneRecord) {
    ged->SourceListToGedcom(1, QStringLiteral("$ KB(12) KBM"), QStringLiteral(" "));
    ged->SourceListToGedcom(2, QStringLiteral("$ KB(12)"), QStringLiteral(" "));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 SOUR @S1@"), QStringLiteral("1 SOUR @S2@"), QStringLiteral("2 SOUR @S1@")}));
    ASSERT_EQ(ged->records().size(), 2);
    EXPECT_EQ(ged->records()[0].reference, QStringLiteral("KB(12)"));
    // The marker "(12)" is removed and, with VollSour not set, the second line "Pate: Hans" is
    // left out.
    EXPECT_EQ(ged->records()[0].text, QStringLiteral("Taufe der Anna"));
    EXPECT_EQ(ged->records()[1].text, QStringLiteral("Taufbuch 1700-1800"));  // without full texts: first line
    options.set(opt::VollSour, true);
    // Without this call KBM would still be the second record; after it the same key is at index 0,
    // now with both lines of its text.
    ged->Start();
    ged->SourceEntryToGedcom(1, QStringLiteral("KBM"), QString(), QString(), QString(), false, false);
    EXPECT_EQ(ged->records()[0].text, QStringLiteral("Taufbuch 1700-1800\r\nim Pfarrarchiv"));
}

// Sign "*" selects the text after "*:" up to the next sign, and the entry marked (*12). A blank
// selects what carries no sign: the words before "*:" and the key StA.
TEST_F(GedcomSourcesTest, FreeTextIsSplitByEventSigns) {
    const QString text = QStringLiteral("Familienbuch *: Taufregister +: Sterberegister $ KB(*12) StA");
    ged->SourceListToGedcom(1, text, QStringLiteral("*"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 SOUR Taufregister"), QStringLiteral("1 SOUR @S1@")}));
    lines.clear();
    ged->SourceListToGedcom(1, text, QStringLiteral(" "));
    // StA gets S2 because the call for "*" already gave S1 to the KB entry; clearing lines does
    // not reset the numbering.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 SOUR Familienbuch"), QStringLiteral("1 SOUR @S2@")}));
    options.set(opt::SOURBox, false);
    lines.clear();
    ged->SourceListToGedcom(1, text, QStringLiteral(" "));
    // With SOURBox off the whole list is silent, the keyed reference StA as well as the free text.
    EXPECT_TRUE(lines.isEmpty());
}

// References to V_ and B_ files never become SOUR lines here. B_ entries go out as notes instead,
// through SpecialFileToGedcom and only while BDOC is set.
TEST_F(GedcomSourcesTest, SpecialFilesGiveNotesOrNothing) {
    ged->SourceListToGedcom(1, QStringLiteral("$ V_Krieg(1) B_Anna(1)"), QStringLiteral(" "));
    EXPECT_TRUE(lines.isEmpty());
    ged->SpecialFileToGedcom(QStringLiteral("$ B_Anna(1)"));
    EXPECT_TRUE(notesWritten.isEmpty());  // "Sonder-Texte B_*.rtf" off
    options.set(opt::BDOC, true);
    ged->SpecialFileToGedcom(QStringLiteral("$ B_Anna(1) B_../x(1)"));
    // The marker line and the title line are dropped, so only the third line of the entry is left.
    // The key with "../" in it adds no note.
    EXPECT_EQ(notesWritten, QStringList{QStringLiteral("1 Sie lebte lange.")});
}

// A reference that cannot be resolved still gets a record, whose text says why: the file exists
// but lacks entry 77, or there is no file Fehlt at all.
TEST_F(GedcomSourcesTest, MissingEntryAndLongTexts) {
    ged->SourceEntryToGedcom(1, QStringLiteral("KB"), QStringLiteral("77"), QString(), QString(), true, false);
    EXPECT_EQ(ged->records()[0].text, QStringLiteral("Eintrag 77 nicht gefunden"));
    ged->SourceEntryToGedcom(1, QStringLiteral("Fehlt"), QStringLiteral("1"), QString(), QString(), true, false);
    EXPECT_EQ(ged->records()[1].text, QStringLiteral("Kein Eintrag Fehlt[1]"));
    lines.clear();
    // The first paragraph is a word of 60 characters, a space and a word of 89. With a prefix of
    // seven characters the second word would make a line of 96, over the limit of 92, so it has to
    // be broken inside the word.
    ged->WriteContinuedText(QString(150, u'a').replace(60, 1, u' ') + QStringLiteral("\r\nzweiter Absatz"), QStringLiteral("1 SOUR "));
    ASSERT_EQ(lines.size(), 4);
    for (const QString& l : lines) EXPECT_LE(l.size(), 92);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2 CONC ")));
    EXPECT_EQ(lines[3], QStringLiteral("2 CONT zweiter Absatz"));
    EXPECT_TRUE(ged->NewRandomSourceKey().startsWith(u'$'));
}

TEST(EventSignKeys, StripCollectAndPersonKeys) {
    const QString memo = QStringLiteral("Heirat /oo KB(34)/ in X, begraben /^ Grab(2)/ und /KB(5)/ fertig");
    // A blank as sign removes every key between slashes, signed or not, and one of the two spaces
    // around it, so no double space is left.
    EXPECT_EQ(StripEventSignKeys(memo, QStringLiteral(" "), true), QStringLiteral("Heirat in X, begraben und fertig"));
    EXPECT_EQ(StripEventSignKeys(memo, QStringLiteral("o"), true),
              QStringLiteral("Heirat in X, begraben /^ Grab(2)/ und /KB(5)/ fertig"));
    EXPECT_EQ(StripEventSignKeys(memo, QStringLiteral(" "), false), memo);  // options not set
    // Only keys with one of the given signs are collected, without their slashes; the unsigned
    // KB(5) stays out.
    EXPECT_EQ(CollectEventSignKeys(memo, QStringLiteral("o^")), QStringLiteral("oo KB(34) ^ Grab(2)"));
    EXPECT_TRUE(StartsWithSlash(QStringLiteral("/x/")));
    EXPECT_FALSE(StartsWithSlash(QString()));

    // Entry 12 of the person's source field and entry 34 of the same file from a marriage
    // memo become one reference.
    EXPECT_EQ(PersonSourceKeys(QStringLiteral("$ KB(12) &Bild"), QString(), {QStringLiteral("/KB(oo34)/")}, {}),
              QStringLiteral("$ KB(12,oo34) &Bild"));
    // Keys for files that the source field does not name yet are appended after the existing ones,
    // each with its sign.
    EXPECT_EQ(PersonSourceKeys(QStringLiteral("$ StA"), QString(), {QStringLiteral("/KB(oo34)/")}, {QStringLiteral("/^Grab/")}),
              QStringLiteral("$ StA KB(oo34) ^Grab"));
    // An empty source field gets the leading "$ " that marks a list of references.
    EXPECT_EQ(PersonSourceKeys(QString(), QString(), {QStringLiteral("/KB(oo34)/")}, {}), QStringLiteral("$ KB(oo34)"));
    // An entry already in the field is not added a second time.
    EXPECT_EQ(PersonSourceKeys(QStringLiteral("$ KB(12,oo34)"), QString(), {QStringLiteral("/KB(oo34)/")}, {}),
              QStringLiteral("$ KB(12,oo34)"));
}
