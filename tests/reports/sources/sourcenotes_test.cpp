// Source notes of a report: the note table, repeated citations, locations, idents, the
// services that turn source texts and slash tokens into notes.

#include "reports/sources/sourcenotes.h"
#include "sourcesfixture.h"

#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/sources/sourceoptions.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace reports::sources;
using namespace sourcestest;

namespace {

// Two keys cover both kinds of source: KB has a text file with entries 12 and 13, while StA has
// only its title in the source table. Tests change options after the notes object is built and
// expect the next call to follow them, so one object serves several note forms.
class SourceNotesTest : public SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        sources({{{"KB", "Kirchenbuch Musterdorf", ""}}, {{"StA", "Standesamt", ""}}});
        sourceFile(QStringLiteral("KB.txt"), txtEntries({"(12) Taufe der Anna\r\nPate: Hans", "(13) Taufe des Karl"}));
        // A fatal failure here ends SetUp before notes is made. The test body is then skipped, but
        // TearDown still runs, and resetting the empty pointer there does nothing.
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        options.set(opt::mDOC, true);
        options.set(opt::QuGrp, 1);
        options.set(opt::QTGrp, 1);
        notes = std::make_unique<SourceNotes>(*database, options);
    }
    void TearDown() override {
        // The notes were built on the open database, so they go before the base class takes its
        // part down. Left to the destructor, they would outlive it.
        notes.reset();
        SourcesTest::TearDown();
    }
    std::unique_ptr<SourceNotes> notes;
};

}  // namespace

// The bookmark name is key plus entry number, KB12. The first citation sets that bookmark around
// its footnote, and the second only points at it.
TEST_F(SourceNotesTest, RepeatedCitationRefersBackToTheFirstFootnote) {
    ASSERT_TRUE(notes->StartEndnoteTable());
    const QString first = notes->SourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false);
    EXPECT_TRUE(first.startsWith(QStringLiteral("{\\cs19\\super {\\*\\bkmkstart KB12}\\chftn {\\footnote \\pard\\plain \\s18\\sa60")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Taufe der Anna"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("(12)")));
    EXPECT_FALSE(first.contains(QStringLiteral("Pate")));  // scope 1: the title line only
    const QString again = notes->SourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false);
    // The field result is the number the first note got. The repeat uses up neither a number nor a
    // row, so KB 13 becomes note 2 and both counts below stay at 2.
    EXPECT_EQ(again, QStringLiteral("{\\field{\\*\\fldinst {\\super  NOTEREF KB12 } }{\\fldrslt {\\super 1}}}\r\n"));
    const QString other = notes->SourceNote(QStringLiteral("KB"), QStringLiteral("13"), QString(), false);
    EXPECT_TRUE(other.contains(QStringLiteral("bkmkstart KB13")));
    EXPECT_EQ(notes->NoteCounter, 2);
    EXPECT_EQ(notes->rowCount(), 2);
}

// With QuGrp 3 the call returns only the mark, and the note's text is collected in AnnotationList.
// With mBmk the mark links to a bookmark set in front of that text.
TEST_F(SourceNotesTest, AnnotationFormFillsTheListAndLinksWithBookmarks) {
    options.set(opt::QuGrp, 3);
    options.set(opt::mBmk, true);
    const QString mark = notes->SourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false);
    EXPECT_EQ(mark, QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"KB12\" }}{\\fldrslt {\\cs21\\b\\super 1}}}"));
    // Fatal on purpose: the next check indexes the list and must not run on an empty one.
    ASSERT_EQ(notes->AnnotationList.size(), 1);
    EXPECT_TRUE(notes->AnnotationList[0].startsWith(QStringLiteral("{\\*\\bkmkstart KB12}{\\*\\bkmkend KB12} Taufe der Anna")));
    options.set(opt::mBmk, false);
    EXPECT_EQ(notes->SourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false),
              QStringLiteral("{\\cs21\\b\\super 1}"));
}

// A key without an entry number takes its text from the title in the source table. In a location
// the slash turns into a comma and the underscore into a blank, so "/S._5" reads ", S. 5".
TEST_F(SourceNotesTest, PlainKeyWithLocationsAndWithout) {
    options.set(opt::QuGrp, 3);
    notes->SourceNote(QStringLiteral("StA"), QString(), QStringLiteral("/S._5"), false);
    ASSERT_EQ(notes->AnnotationList.size(), 1);
    EXPECT_EQ(notes->AnnotationList[0], QStringLiteral(" Standesamt, S. 5") + kNoteSpacer);
    const QString second = notes->SourceNote(QStringLiteral("StA"), QString(), QStringLiteral("/S._9"), false);
    EXPECT_EQ(second, QStringLiteral("{\\cs21\\b\\super 2}"));
    // A new location of a known key gets its own number, but its text refers to the key's first
    // note instead of repeating the title.
    EXPECT_EQ(notes->AnnotationList[1], QStringLiteral(" wie Anm. 1, S. 9") + kNoteSpacer);
    // The same location again refers back; the key bare now gets a full note of its own.
    EXPECT_EQ(notes->SourceNote(QStringLiteral("StA"), QString(), QStringLiteral("/S._5"), false),
              QStringLiteral("{\\cs21\\b\\super 1}"));
    EXPECT_EQ(notes->SourceNote(QStringLiteral("StA"), QString(), QString(), false), QStringLiteral("{\\cs21\\b\\super 3}"));
    EXPECT_EQ(notes->AnnotationList[2], QStringLiteral(" Standesamt") + kNoteSpacer);
    // RTF's own characters in a location are escaped, once.
    notes->SourceNote(QStringLiteral("StA"), QString(), QStringLiteral("/Bl._{3}\\a"), false);
    // Four notes for five calls, because the repeated "/S._5" added nothing to the list.
    ASSERT_EQ(notes->AnnotationList.size(), 4);
    EXPECT_TRUE(notes->AnnotationList[3].endsWith(QStringLiteral(", Bl. \\{3\\}\\\\a") + kNoteSpacer))
        << notes->AnnotationList[3].toStdString();
}

// Two different failures: Fehlt has no file at all, while KB.txt exists but holds no entry 99.
// Either way the note is still listed, with the notice in its text.
TEST_F(SourceNotesTest, MissingFileOrEntryGivesRedNotices) {
    options.set(opt::QuGrp, 3);
    notes->SourceNote(QStringLiteral("Fehlt"), QStringLiteral("1"), QString(), false);
    notes->SourceNote(QStringLiteral("KB"), QStringLiteral("99"), QString(), true);
    ASSERT_EQ(notes->AnnotationList.size(), 2);
    EXPECT_EQ(notes->AnnotationList[0], QStringLiteral(" Fehlt(1): {\\cf6 Datei kann nicht geöffnet werden}"));
    EXPECT_TRUE(notes->AnnotationList[1].contains(QStringLiteral("{\\cf6 Eintrag 99 nicht gefunden}"))) << notes->AnnotationList[1].toStdString();
}

TEST_F(SourceNotesTest, LongIdentsStayWithinTheFieldAndApart) {
    options.set(opt::QuGrp, 3);
    const QString longKey(200, u'K');
    const QString loc1 = QStringLiteral("/S._") + QString(120, u'1');
    const QString loc2 = QStringLiteral("/S._") + QString(120, u'2');
    // Both inputs are 324 characters long and agree in the first 204, so merely cutting off the
    // tail there would give the two locations the same ident and merge their notes.
    const QString a = SanitizeNoteIdent(longKey + loc1);
    const QString b = SanitizeNoteIdent(longKey + loc2);
    EXPECT_LE(a.size(), kNoteIdentLength);
    EXPECT_NE(a, b);
    notes->SourceNote(longKey, QString(), loc1, false);
    notes->SourceNote(longKey, QString(), loc2, false);
    notes->SourceNote(longKey, QString(), loc1, false);
    // The third call repeats loc1 and is recognised despite the shortened ident. The row count is
    // higher than the note count, so the one can't stand in for the other.
    EXPECT_EQ(notes->NoteCounter, 2);
    EXPECT_EQ(notes->rowCount(), 3);  // key row, its alias, the second location
    // Letters such as ü stay, and the blank and the bracket after "er" together give a single
    // underscore.
    EXPECT_EQ(SanitizeNoteIdent(QStringLiteral("KB Müll-er (1)")), QStringLiteral("KB_Müll_er_1_"));
}

TEST_F(SourceNotesTest, MissingNoteTableIsMadeOrTheNoteLeftOut) {
    options.set(opt::QuGrp, 3);
    // No start: the first note makes the table.
    EXPECT_EQ(notes->SourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false), QStringLiteral("{\\cs21\\b\\super 1}"));
    EXPECT_TRUE(QFileInfo::exists(state().DatabaseDir + f::EndNoteTable));
    notes->FinishReport();
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + f::EndNoteTable));
    // A table that cannot be made: the note is left out, nothing else happens.
    const QString saved = state().DatabaseDir;
    // The parent folder is missing too. The state is changed in place, so the saved path must be
    // put back before the fixture is torn down.
    state().DatabaseDir = home_->path() + QStringLiteral("gibtsnicht/nein/");
    EXPECT_EQ(notes->SourceNote(QStringLiteral("KB"), QStringLiteral("12"), QString(), false), QString());
    state().DatabaseDir = saved;
}

// The text is rewritten in place. Each number in a bracket gets its own mark, a word with a
// location gets one behind it, B_Hans(1) gets none, and the double blank shrinks to one.
TEST_F(SourceNotesTest, ReferencesGetTheirMarksInsideTheBracketOrAfterTheWord) {
    options.set(opt::QuGrp, 3);
    QString text = QStringLiteral("$ KB(12,13)  StA/S._5 B_Hans(1)");
    notes->ReferencesToNotes(text);
    EXPECT_EQ(text, QStringLiteral("$ KB(12{\\cs21\\b\\super 1},13{\\cs21\\b\\super 2}) StA/S._5{\\cs21\\b\\super 3} B_Hans(1)"));
    options.set(opt::nurDOC, true);
    QString only = QStringLiteral("$ StA KB(13)");
    notes->ReferencesToNotes(only);
    // With nurDOC the bare StA stays unmarked. KB(13) shows 2 again because the notes of the first
    // call are still known.
    EXPECT_EQ(only, QStringLiteral("$ StA KB(13{\\cs21\\b\\super 2})"));
}

TEST_F(SourceNotesTest, SlashTokensBecomeNotesOrLeaveTheText) {
    options.set(opt::QuGrp, 3);
    EXPECT_EQ(notes->SourceKeysToNotes(QStringLiteral("getauft /KB(12)/ in X.")),
              QStringLiteral("getauft /KB(12{\\cs21\\b\\super 1})/ in X."));
    options.set(opt::elimZitat, true);
    // With elimZitat the mark replaces the whole token, slashes included. The number stays 1, as
    // the entry was already cited above.
    EXPECT_EQ(notes->SourceKeysToNotes(QStringLiteral("getauft /KB(12)/ in X.")),
              QStringLiteral("getauft {\\cs21\\b\\super 1} in X."));
    options.set(opt::mDOC, false);
    // Without a mark to put in its place, the token goes together with the blank before it, so the
    // full stop closes up to the word.
    EXPECT_EQ(notes->SourceKeysToNotes(QStringLiteral("getauft /KB(12)/.")), QStringLiteral("getauft."));
}

TEST_F(SourceNotesTest, EventNotesTakeOnlyTheirSigns) {
    options.set(opt::QuGrp, 3);
    options.set(opt::bEreig, true);
    const QString text = QStringLiteral("$ KB(*12,+13) StA V_Krieg(1)");
    EXPECT_EQ(notes->SourceListToNotes(text, QStringLiteral("*")), QStringLiteral("{\\cs21\\b\\super 1}"));
    // The second argument is a set of signs: the plus picks entry 13, and the blank picks the key
    // that carries no sign. Their marks are joined by a blank.
    EXPECT_EQ(notes->SourceListToNotes(text, QStringLiteral("+ ")),
              QStringLiteral("{\\cs21\\b\\super 2} {\\cs21\\b\\super 3}"));
    options.set(opt::bEreig, false);
    EXPECT_EQ(notes->SourceListToNotes(text, QStringLiteral("*")), QString());
}

// A picture field of a source entry becomes the picture itself only where the entry goes into
// a report for a word processor; without a report (the site's background pages), in an HTML
// run and with the site's notes it stays a link into the picture folder.
TEST_F(SourceNotesTest, PicturesOfAnEntryAreEmbeddedOnlyForTheWordProcessor) {
    const QString pictures = home_->path() + QStringLiteral("bilder/");
    QDir().mkpath(pictures);
    // The size matters, since 40 by 30 is looked for again in the picture header below.
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(pictures + QStringLiteral("Hof.jpg"), "JPG"));
    options.set(settings::options::JPGEdit, pictures);
    // The stored path points to a folder that is not the configured one. Only the file name
    // Hof.jpg is carried over, and the link is expected to name the picture folder instead.
    sourceFile(QStringLiteral("Bild.rtf"), "{\\rtf1 ---------------\\par\r\n(1) Hof {\\field{\\*\\fldinst INCLUDEPICTURE "
                                           "\"C:\\\\\\\\alt\\\\\\\\Hof.jpg\" }{\\fldrslt }} Ende\\par ---------------\\par\r\n(2) x}");
    struct Case {
        const char* name;
        bool withReport;
        int htmlMode;
        bool siteNotes;
        bool embedded;
    };
    // Each of the last three cases differs from the first in a single condition, which shows that
    // any one of them is enough to keep the link.
    const Case cases[] = {
        {"RTF report", true, -1, false, true},
        {"no report", false, -1, false, false},
        {"HTML run", true, 0, false, false},
        {"site notes", true, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report and the notes object live through all cases, so every round sets all three
        // conditions anew.
        report->styles.htmlMode = c.htmlMode;
        notes->report = c.withReport ? report.get() : nullptr;
        notes->HtmlNotesActive = c.siteNotes;
        const QString text = notes->ReadEntry(QStringLiteral("Bild"), QStringLiteral("1"), false);
        // ReadEntry leaves the entry number in front, unlike the finished footnote, which drops
        // it.
        EXPECT_TRUE(text.startsWith(QStringLiteral("(1) Hof "))) << text.toStdString();
        // An embedded picture makes the text very long, so a failure prints just its first 300
        // characters.
        EXPECT_EQ(text.contains(QStringLiteral("{\\pict\\jpegblip\\picw40\\pich30")), c.embedded) << text.left(300).toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("INCLUDEPICTURE \"") + pictures + QStringLiteral("Hof.jpg\"")), !c.embedded)
            << text.left(300).toStdString();
    }
}
