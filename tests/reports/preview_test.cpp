// The preview of a person's entry as plain text: RTF flattened without control words,
// braces, hidden index entries, bookmarks or fields; the generation digits that open an
// entry removed; the person number of a clicked line; and the run's options and work tables
// restored and removed on every path.

#include "entries/marriagefixture.h"

#include "reports/lists/kekuleworktable.h"
#include "reports/lists/listwork.h"
#include "reports/output/preview.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/sources/sourcenotes.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/clanentries.h"
#include "reports/phrases/references.h"
#include "reports/sources/sourceoptions.h"
#include "reports/entries/supplementoptions.h"
#include "familydb/schema.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace marriagetest;

namespace {

namespace ropt = reports::options;

// Every check box of the settings on, except the privacy filter (tested on its own); numbers
// and texts as the test sets them.
class AllChecked : public familydb::OptionSource {
public:
    // Keeps a reference to the base, which must therefore outlive this object. Values set on the
    // base later are seen here as well, which lets a test change the layout between runs.
    explicit AllChecked(const familydb::OptionSource& base) : base_(base) {}
    // Answers true even for options the base never set. The one exception keeps living persons
    // visible, so that the entries have content to look at.
    bool checked(const QString& id) const override { return id != familydb::options::oLeb; }
    int number(const QString& id) const override { return base_.number(id); }
    QString text(const QString& id) const override { return base_.text(id); }

private:
    const familydb::OptionSource& base_;
};

// Control words, groups, index entries, fields and bookmarks of RTF.
bool looksLikeRtf(const QString& text) {
    // Matches a backslash before a small letter, an asterisk, an apostrophe or a tilde. A lone
    // backslash from the data, as before a capital letter, does not count as RTF.
    static const QRegularExpression controlWord(QStringLiteral("\\\\[a-z*'~]"));
    // The words are looked for without their backslash, to catch field instructions and bookmarks
    // whose marks were stripped but whose content stayed. Sample data must not contain "XE"
    // itself, since that would count as a leftover.
    return text.contains(u'{') || text.contains(u'}') || text.contains(controlWord) ||
           text.contains(QStringLiteral("XE")) || text.contains(QStringLiteral("HYPERLINK")) ||
           text.contains(QStringLiteral("PAGEREF")) || text.contains(QStringLiteral("bkmk")) ||
           text.contains(QStringLiteral("fldinst"));
}

}  // namespace

TEST(PreviewPlainText, FlattensEntriesToWhatTheReaderSees) {
    struct Case {
        const char* name;
        QString rtf, expected;
    };
    const QList<Case> cases = {
        // Generation 03, Kekule number 5: the generation digits and the blanks after them go.
        {"generation digits", QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar 03  {\\b 5}\\tab {\\b Brunn} Karl"),
         QStringLiteral("5\tBrunn Karl")},
        {"bookmark before the number",
         QStringLiteral("{\\*\\bkmkstart K5}{\\*\\bkmkend K5}\r\n\\pard 03  {\\b 5}\\tab Karl"), QStringLiteral("5\tKarl")},
        {"no generation", QStringLiteral("\r\n\\pard \\tab {\\b Brunn} Karl"), QStringLiteral("Brunn Karl")},
        {"hidden index entry", QStringLiteral("Karl{\\v {\\xe {\\b 6} Brunn, Karl}} lebte"), QStringLiteral("Karl lebte")},
        {"index entry without hidden group", QStringLiteral("Karl{\\xe {\\i Hamburg}} lebte"), QStringLiteral("Karl lebte")},
        {"hyperlink shows its text",
         QStringLiteral("siehe {\\field{\\*\\fldinst { HYPERLINK \"http://x.de\" }}{\\fldrslt {\\ul Seite}}} hier"),
         QStringLiteral("siehe Seite hier")},
        {"page reference", QStringLiteral("siehe {\\b 6} (S.{\\field{\\*\\fldinst { PAGEREF K6 }}{\\fldrslt 1}})"),
         QStringLiteral("siehe 6 (S.1)")},
        {"footnote in parentheses",
         QStringLiteral("Karl{\\super \\chftn}{\\footnote \\pard\\plain {\\super \\chftn} KB Taufbuch}."),
         QStringLiteral("Karl (KB Taufbuch).")},
        {"lines and paragraphs", QStringLiteral("A\r\n\\line B\\par C"), QStringLiteral("A\nB\nC")},
        {"escaped characters", QStringLiteral("M\\'fcller \\u8364? {\\b Gro\\'df}"), QStringLiteral("Müller € Groß")},
        {"data braces and backslash stay text", QStringLiteral("\\{Frau\\} a\\\\b"), QStringLiteral("{Frau} a\\b")},
        {"escaped backslash pair", QStringLiteral("\\\\\\\\server\\\\share"), QStringLiteral("/server\\share")},
        // An embedded picture is no text: its data never shows as digits.
        {"embedded picture",
         QStringLiteral("Hof{\\par \\pard \\qc\\keepn {\\pict\\jpegblip\\picw2\\pich1\\picwgoal30\\pichgoal15\r\nffd8ffe000104a46}"
                        "\\par \\pard\\plain \\qc {\\i Bild: }Haus\\par \\pard }"),
         QStringLiteral("Hof\n\nBild: Haus")},
        {"empty", QString(), QString()},
    };
    for (const Case& k : cases) EXPECT_EQ(reports::PreviewPlainText(k.rtf), k.expected) << k.name;
}

TEST(PreviewPlainText, ClickedLineGivesTheNumberAfterPN) {
    // The lines start at 0, 5, 28, 32, 38, 61 and 69; the positions below count on these offsets,
    // so a change to the text means counting them again.
    const QString text =
        QStringLiteral("Kopf\nPate: PN=12 Lang Peter\nPN=\nPN=x7\nPN=345: Alt Rosa, PN=9\nPN = 77\nohne");
    struct Case {
        const char* name;
        int position, pn;
    };
    // A line break belongs to the line it ends: position 27 is the break after "Peter" and still
    // gives 12. A position equal to the text's size falls on the last line, while positions
    // outside the text give 0. "PN=x7" gives 0 rather than 7, because the digits must follow the
    // sign directly or after blanks.
    const QList<Case> cases = {
        {"line without PN=", 2, 0},
        {"start of a PN line", 5, 12},
        {"inside the number", 15, 12},
        {"end of the PN line", 27, 12},
        {"PN= without digits", 30, 0},
        {"PN= before a letter", 34, 0},
        {"the first PN= of a line, number before a colon", 40, 345},
        // The signature line of an entry writes "PN = ".
        {"PN with blanks", 64, 77},
        {"last line", int(text.size()), 0},
        {"beyond the text", 1000, 0},
        {"before the text", -5, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(reports::PreviewLinePersonNumber(text, k.position), k.pn) << k.name;
}

TEST(PreviewPlainText, OptionOverridesPutBackWhatStoodBefore) {
    familydb::OptionValues base;
    base.set(QStringLiteral("mBmk"), true);
    base.set(QStringLiteral("QuGrp"), 2);
    // Overrides lie on top of the base values, so removing one makes the base value show again.
    reports::ReportOptions options(base);
    // A running report has overridden mNamen already.
    options.override(QStringLiteral("mNamen"), true);
    {
        // Its destructor puts the options back, so the inner block marks the time during which
        // they are changed.
        reports::ReportOptionOverrides scope(options);
        // The three ids start from different states: mBmk has a base value, mNamen has an earlier
        // override, and mOrte has neither.
        for (const char* id : {"mBmk", "mNamen", "mOrte"}) scope.set(QLatin1String(id), false);
        scope.set(QStringLiteral("QuGrp"), 0);
        scope.set(QStringLiteral("QuGrp"), 1);  // set twice: the first value before the scope comes back
        EXPECT_FALSE(options.checked(QStringLiteral("mBmk")));
        EXPECT_FALSE(options.checked(QStringLiteral("mNamen")));
        EXPECT_EQ(options.number(QStringLiteral("QuGrp")), 1);
    }
    EXPECT_TRUE(options.checked(QStringLiteral("mBmk")));
    // The value alone would not prove a clean return: an override left behind with the old value
    // would read the same but hide later changes to the base.
    EXPECT_FALSE(options.isOverridden(QStringLiteral("mBmk")));
    EXPECT_TRUE(options.checked(QStringLiteral("mNamen")));
    // Here the override itself has to return, because it was there before the scope; dropping it
    // would undo what the running report had set.
    EXPECT_TRUE(options.isOverridden(QStringLiteral("mNamen")));
    EXPECT_FALSE(options.isOverridden(QStringLiteral("mOrte")));
    // Read 1 inside the scope and must read 2 now. Had the second set() saved the value it found,
    // 0 would come back.
    EXPECT_EQ(options.number(QStringLiteral("QuGrp")), 2);
    EXPECT_FALSE(options.isOverridden(QStringLiteral("QuGrp")));
}

class PreviewTest : public MarriageTest {
protected:
    // Karl (1) is Kekule 5, generation 3; his daughter Maria (4) Kekule 2.
    void kekuleFamily() {
        family();
        kekule(5, 1);
        kekule(2, 4);
        // kekule() adds its rows to the stored table, not through this open one, so the table is
        // closed and opened again to read them.
        database->KekTab->close();
        database->KekTab->open();
    }
    bool leftoverTables() const {
        // The name is joined on without a separator, so DatabaseDir has to end in one. A directory
        // of that name counts as a leftover too.
        return QFile::exists(state().DatabaseDir + reports::KekuleWorkTableName) ||
               QFile::exists(state().DatabaseDir + reports::WorkTableName);
    }
};

TEST_F(PreviewTest, AReligionAtTheEndGetsOneFullStop) {
    kekuleFamily();
    options.set(QStringLiteral("mRel"), true);
    // With and without a full stop of its own: an entry that blindly adds its closing stop would
    // turn "ev." into "ev..".
    for (const char* religion : {"ev", "ev."}) {
        database->GoToPN(1);
        database->ATab->edit();
        database->ATab->setValue(familydb::fields::Rel, QString::fromLatin1(religion));
        // With the birth and death dates emptied, no date can follow the religion, which is what
        // brings it to the end.
        database->ATab->setValue(familydb::fields::GebDat, QString());
        database->ATab->setValue(familydb::fields::SterDat, QString());
        // Ends the edit, so the preview reads the stored row and does not meet a table still being
        // edited.
        database->ATab->post();
        for (int layout : {0, 1, 2}) {
            options.set(mopt::LayoutGrp, layout);
            state().CurrentPN = 1;
            QString text;
            ASSERT_TRUE(reports::PreviewPersonText(*database, *report, text)) << layout;
            EXPECT_FALSE(text.contains(QStringLiteral(".."))) << religion << " " << layout << ": " << text.toStdString();
        }
    }
}

TEST_F(PreviewTest, EntryOfEachLayoutBeginsWithTheKekuleNumber) {
    kekuleFamily();
    for (int layout : {0, 1, 2}) {
        options.set(mopt::LayoutGrp, layout);
        // The preview takes no person as an argument; it shows the one that CurrentPN names.
        state().CurrentPN = 1;
        QString text;
        ASSERT_TRUE(reports::PreviewPersonText(*database, *report, text)) << layout;
        // An ancestor entry opens with the generation, here 03. That it begins with 5 and a tab
        // shows that the digits were taken off and the Kekule number was kept.
        EXPECT_TRUE(text.startsWith(QStringLiteral("5\t"))) << layout << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Karl"))) << layout;
        EXPECT_FALSE(looksLikeRtf(text)) << layout << ": " << text.toStdString();
        EXPECT_FALSE(leftoverTables()) << layout;
        // The run may move through the tables, but the user's current person must be the same
        // afterwards.
        EXPECT_EQ(database->state().CurrentPN, 1);
    }
}

TEST_F(PreviewTest, NoRtfWhateverTheOptions) {
    kekuleFamily();
    // Wraps the options of the fixture, so the numbers set below reach the preview through it
    // while its check boxes answer true.
    AllChecked all(options);
    options.set(mopt::KindBox, 2);
    options.set(ropt::QuGrp, 3);
    options.set(mopt::PartBox, 4);
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                            {{{f::PN, 1}, {f::PNV, 8}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}}});
    for (int layout : {0, 1, 2}) {
        options.set(mopt::LayoutGrp, layout);
        // Needs an output of its own, because the fixture's report reads the plain options and not
        // the wrapped ones.
        reports::ReportOutput out(*database, all, user);
        state().CurrentPN = 1;
        QString text;
        ASSERT_TRUE(reports::PreviewPersonText(*database, out, text)) << layout;
        EXPECT_TRUE(text.startsWith(QStringLiteral("5\t"))) << layout << ": " << text.toStdString();
        EXPECT_FALSE(looksLikeRtf(text)) << layout << ": " << text.toStdString();
        // The options come back as they were.
        for (const QString& id : {ropt::mNamen, ropt::mOrte, ropt::mBerufe, ropt::mBmk})
            EXPECT_TRUE(out.options().checked(id) && !out.options().isOverridden(id)) << id.toStdString();
        // The preview runs with source group 0, so a 3 here shows that the value was put back and
        // not just left alone.
        EXPECT_EQ(out.options().number(ropt::QuGrp), 3);
        EXPECT_FALSE(out.options().isOverridden(ropt::QuGrp));
    }
}

TEST_F(PreviewTest, OptionsComeBackAfterTheRunAndAfterAFailure) {
    kekuleFamily();
    for (const QString& id : {ropt::mNamen, ropt::mOrte, ropt::mBerufe}) options.set(id, true);
    options.set(ropt::QuGrp, 2);
    // An override a running report set already survives the preview.
    report->options().override(ropt::mBmk, true);
    // Called after a successful run and again after a failed one, so both paths are held to the
    // same state.
    const auto unchanged = [&](const char* when) {
        // Value and override are tested together: the boxes must be on again through the base, not
        // through an override left behind.
        for (const QString& id : {ropt::mNamen, ropt::mOrte, ropt::mBerufe})
            EXPECT_TRUE(report->options().checked(id) && !report->options().isOverridden(id)) << when << id.toStdString();
        // The opposite of the options above: this override existed before the preview, so it must
        // still be there and still be true, although the preview turns the option off for its run.
        EXPECT_TRUE(report->options().isOverridden(ropt::mBmk) && report->options().checked(ropt::mBmk)) << when;
        EXPECT_EQ(report->options().number(ropt::QuGrp), 2) << when;
        EXPECT_FALSE(report->options().isOverridden(ropt::QuGrp)) << when;
        EXPECT_FALSE(leftoverTables()) << when;
    };
    state().CurrentPN = 4;
    QString text;
    ASSERT_TRUE(reports::PreviewPersonText(*database, *report, text));
    // Person 4 has Kekule number 2, so the entry follows the current person.
    EXPECT_TRUE(text.startsWith(QStringLiteral("2\t"))) << text.toStdString();
    unchanged("after the run");

    // A work table that cannot be made ends the run with its exception.
    QDir().mkpath(state().DatabaseDir + reports::WorkTableName + QStringLiteral("/x"));
    // The directory made under the work table's name, with another one inside it, occupies the
    // place of the table file, so the table cannot be created.
    EXPECT_ANY_THROW(reports::PreviewPersonText(*database, *report, text));
    // The text still held the entry from the first run; it must be emptied even though the call
    // ends with an exception.
    EXPECT_TRUE(text.isEmpty());
    // Has to go before the check, because leftoverTables() would take the directory for a work
    // table left behind.
    QDir(state().DatabaseDir + reports::WorkTableName).removeRecursively();
    unchanged("after the failure");
}

TEST_F(PreviewTest, TableBeingEditedStopsThePreview) {
    kekuleFamily();
    // Stands in for an open edit, so the refusal can be tested without a real table in edit mode.
    report->tablesIdle = [] { return false; };
    state().CurrentPN = 1;
    // A text from before, so that an empty result proves the preview cleared it and did not merely
    // leave it untouched.
    QString text = QStringLiteral("alt");
    EXPECT_FALSE(reports::PreviewPersonText(*database, *report, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(report->options().isOverridden(ropt::mBmk));
    EXPECT_FALSE(leftoverTables());
}

TEST_F(PreviewTest, HiddenPersonShowsThePlaceholderOnly) {
    kekuleFamily();
    // Added after kekuleFamily() has already reopened the table, which is why it is closed and
    // opened once more below.
    kekule(3, 3);
    database->KekTab->close();
    database->KekTab->open();
    state().CurrentPN = 3;
    QString text;
    // A hidden person is no failure: the preview answers true and delivers an entry, with the
    // placeholder in place of the data.
    ASSERT_TRUE(reports::PreviewPersonText(*database, *report, text));
    EXPECT_TRUE(text.contains(QStringLiteral("***Datenschutz!***"))) << text.toStdString();
    // Neither the names nor the birth year may slip through beside the placeholder.
    EXPECT_FALSE(text.contains(QStringLiteral("Otto")) || text.contains(QStringLiteral("Geheim")) ||
                 text.contains(QStringLiteral("1950")))
        << text.toStdString();
}

TEST_F(PreviewTest, ThePreviewIsTheListEntryAsPlainText) {
    kekuleFamily();
    // Karl cites a source of the source table: a list prints its text as a note.
    {
        db::Table sources;
        sources.setDatabaseName(state().LookupDir);
        sources.setTableName(familydb::tables::Quellen);
        // The table is created just when the lookup folder lacks it; otherwise the row is added to
        // the one there.
        if (!sources.exists()) {
            sources.setDefinitionForCreate(familydb::quellenDef());
            sources.createTable();
        }
        sources.open();
        sources.append();
        // The abbreviation links the two rows: Karl's source text cites "StA", and the note then
        // prints the meaning stored here.
        sources.setValue(f::Abk, QStringLiteral("StA"));
        sources.setValue(f::Bedeutung, QStringLiteral("Standesamt Neustadt"));
        sources.post();
        database->GoToPN(1);
        database->ATab->edit();
        database->ATab->setValue(f::Quellen, QStringLiteral("$ StA(*Geburtsregister)"));
        // Supplies the date that the last-change line needs.
        database->ATab->setValue(f::ActDate, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        database->ATab->post();
    }
    // Source notes in the text and the last-change line.
    options.set(reports::options::mDOC, true);
    options.set(reports::options::mLastChg, true);
    for (int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        options.set(mopt::LayoutGrp, layout);
        // The entry as an ancestor list writes it, with the options the preview runs with.
        QString entry;
        {
            // Declared first in this block and so destroyed last: the options change back after
            // the tables and the context are gone, but before the preview sets its own overrides.
            reports::ReportOptionOverrides overrides(report->options());
            for (const QString& id : {ropt::mNamen, ropt::mOrte, ropt::mBerufe, ropt::mBmk}) overrides.set(id, false);
            overrides.set(ropt::QuGrp, 0);
            reports::KekuleWorkTable kekuleTable(*database);
            kekuleTable.CreateKekuleWorkTable();
            reports::ListWorkTables lists(*database);
            lists.openWorkTable();
            reports::sources::SourceNotes notes(*database, report->options());
            notes.report = report.get();
            reports::phrases::PhraseContext c(*database, report->options(), report.get());
            // The context does not own its tables and notes here; it gets plain pointers, so the
            // objects declared above must live as long as it uses them.
            c.numberTable = kekuleTable.table();
            c.workTable = lists.workTable();
            c.notes = &notes;
            // The same choice the preview has to make from LayoutGrp: 1 takes the child lines, 2
            // the short entry, and 0 the full one.
            switch (layout) {
            case 1: entry = reports::entries::AncestorEntryChildLines(c, 1, true, reports::phrases::listkind::AncestorList, 5, 1); break;
            case 2: entry = reports::entries::AncestorEntryShort(c, 1, 5, 1); break;
            default: entry = reports::entries::AncestorEntry(c, 1, true, reports::phrases::listkind::AncestorList, 5, 1); break;
            }
            c.notes = nullptr;
            // Clears away the work table of this run, so that the preview starts without it and
            // the check for leftovers below speaks for the preview alone.
            lists.dropWorkTable();
        }
        // Both sides pass through the same flattening, so a difference in the comparison comes
        // from the entry or from the options it ran with.
        const QString listed = reports::PreviewPlainText(entry);
        // The full layouts print the sources and the last change; the short one prints neither.
        if (layout != 2) {
            // Guards the comparison below: without it, two texts that both lack the notes would
            // count as equal.
            ASSERT_TRUE(listed.contains(QStringLiteral("Standesamt Neustadt")) && listed.contains(QStringLiteral("Letzte Änderung")))
                << listed.toStdString();
        }
        state().CurrentPN = 1;
        QString text;
        ASSERT_TRUE(reports::PreviewPersonText(*database, *report, text));
        EXPECT_EQ(text, listed);
        EXPECT_FALSE(leftoverTables());
        // Writing source notes uses a table of its own, which leftoverTables() does not look at.
        EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("_EndNote.db")));
    }
}
