// The short ancestor entry and the clan-list entries: their paragraph layout, the repeat of a
// person already written ("Ahnengleichheit"), the work table rows, the switched index options,
// the privacy filter and missing parents.

#include "ancestorfixture.h"

#include "reports/entries/ancestorentries.h"
#include "reports/entries/ancestoroptions.h"
#include "reports/entries/clanentries.h"
#include "reports/output/reportoutput.h"

#include <gtest/gtest.h>

using namespace reports::entries;
using namespace ancestortest;
namespace aopt = reports::options::ancestor;

namespace {

// Both lookups switch the shared work table to its PN index and leave it there, with the cursor
// moved, so code after them must not count on the former order or row. A person without a row
// gives "(none)", which keeps an absent row apart from an empty field when a comparison fails.
class ClanEntryTest : public AncestorTest {
protected:
    QString sortOf(int pn) {
        db::Table* t = work_->workTable();
        t->setIndexFieldNames(f::PN);
        return t->findKey({pn}) ? t->value(f::Sort).toString() : QStringLiteral("(none)");
    }
    QString refOf(int pn) {
        db::Table* t = work_->workTable();
        t->setIndexFieldNames(f::PN);
        return t->findKey({pn}) ? t->value(f::RefNr).toString() : QStringLiteral("(none)");
    }
};

}  // namespace

// The three short entries share one context and build on each other: person 6 must first be
// written under 6, or the later call under 24 would have nothing to refer back to.
TEST_F(ClanEntryTest, ShortEntryIsOneParagraphAndARepeatIsAhnengleichheit) {
    ancestors();
    listTables();
    options.set(opt::mAlter, true);
    options.set(aopt::mKekNrn, true);
    // Max Kern: born and died; no marriages. The age's years end with their own point.
    const QString max = AncestorEntryShort(*ctx, 1, 1, 0);
    // The two digits before the number follow from the number itself: they count the halvings down
    // to 1. So 1 gives "00", while 24 goes 12, 6, 3, 1 and gives "04".
    EXPECT_TRUE(max.startsWith(kPrefix + QStringLiteral("00  {\\b 1}\\tab {\\b Kern}, Max, *"))) << max.toStdString();
    EXPECT_TRUE(max.endsWith(QStringLiteral(", 70") + PB + QStringLiteral("J.\\par \\pard "))) << max.toStdString();
    EXPECT_FALSE(max.contains(QStringLiteral("..")));
    EXPECT_TRUE(ctx->LastEntryWritten);
    // The sort key joins surname, given name and birth date with " !". The date is turned round to
    // year, month, day, so that comparing the keys as plain text also puts namesakes in order of
    // birth.
    EXPECT_EQ(sortOf(1), QStringLiteral("Kern !Max !1920.02.01"));
    // Karl Lang: his two marriages as plain lines, the second place as "ebd." after Berg.
    const QString karl = AncestorEntryShort(*ctx, 6, 6, 0);
    EXPECT_TRUE(karl.contains(QStringLiteral(", oo") + P("_1/1"))) << karl.toStdString();
    EXPECT_TRUE(karl.contains(QStringLiteral(", oo") + P("_2/1"))) << karl.toStdString();
    EXPECT_TRUE(karl.endsWith(QStringLiteral(".\\par \\pard "))) << karl.toStdString();
    EXPECT_EQ(karl.count(QStringLiteral("Berg")), 1) << karl.toStdString();
    // Under 24 he is a repeat: no death, no age, no marriages, the further number 6.
    const QString repeat = AncestorEntryShort(*ctx, 6, 24, 0);
    EXPECT_TRUE(repeat.startsWith(kPrefix + QStringLiteral("04  {\\b 24}\\tab {\\b Lang}, Karl, *"))) << repeat.toStdString();
    EXPECT_TRUE(repeat.endsWith(kLine + QStringLiteral("{\\i Ahnengleichheit}, s.o., {\\i Identisch mit Kek.-Nr. }6.\\par \\pard ")))
        << repeat.toStdString();
    // Each marriage opens with the sign "oo", so its absence shows that no marriage line was
    // written.
    EXPECT_FALSE(repeat.contains(QStringLiteral("oo")));
    // A repeat returns text and still clears the flag, so a caller can't tell a full entry from a
    // repeat by testing for an empty string.
    EXPECT_FALSE(ctx->LastEntryWritten);
}

TEST_F(ClanEntryTest, ClanEntryInBothLayouts) {
    ancestors();
    listTables();
    // The clan list enters its persons before it writes them.
    for (const auto& [k, pn] : kList) work_->addToWorkTable(1, pn, QString());
    options.set(mopt::mPatF, true);
    options.set(mopt::KindBox, 0);
    options.set(opt::mBmk, true);
    const QString karl = ClanListEntry(*ctx, 6, 6);
    // The bookmark's start and end stand side by side, so it marks a position and encloses no
    // text.
    const QString head = QStringLiteral("{\\*\\bkmkstart P6}{\\*\\bkmkend P6}") + kPrefix + QStringLiteral("{\\b 6}  \\tab {\\b Lang} Karl");
    // With this layout the birth and the godparents each begin on a new line. The flowing layout
    // below sets ", " in those places, and both share the same head and start the parents with
    // kBlock.
    EXPECT_TRUE(karl.startsWith(head + kLine + QStringLiteral("*") + P("_12.03.1865_in_Berg") +
                                QStringLiteral("{\\i ") + kLine + QStringLiteral("Paten: }Karl Hof.") + kBlock +
                                QStringLiteral("{\\i Vater: }")))
        << karl.toStdString();
    EXPECT_TRUE(karl.contains(QStringLiteral("{\\i Mutter: }"))) << karl.toStdString();
    EXPECT_TRUE(karl.contains(kMarriage + QStringLiteral("oo") + P("_1/1_1838"))) << karl.toStdString();
    EXPECT_EQ(sortOf(6), QStringLiteral("Lang !Karl !1865.03.12 !1865.03.12"));
    EXPECT_TRUE(refOf(6).contains(QStringLiteral("6"))) << refOf(6).toStdString();
    EXPECT_EQ(report->CurrentIndexKey, QString());

    // Karl is written a second time here and still gets his parents and marriages in full: unlike
    // the short entry, the clan entry doesn't shrink to a reference when the person was written
    // before.
    const QString flowing = ClanListEntryChildLines(*ctx, 6, 6);
    EXPECT_TRUE(flowing.startsWith(head + QStringLiteral(", *") + P("_12.03.1865_in_Berg") +
                                   QStringLiteral(", {\\i Paten: }Karl Hof.") + kBlock + QStringLiteral("{\\i Vater: }")))
        << flowing.toStdString();
    EXPECT_TRUE(flowing.contains(kMarriage + QStringLiteral("oo") + P("_1/1_1838"))) << flowing.toStdString();
}

// The entry may override the name options while it runs, but must leave them as it found them,
// since the same options object serves the entries that follow.
TEST_F(ClanEntryTest, ReducedIndexSwitchesTheNameOptionsOnlyForTheEntry) {
    ancestors();
    listTables();
    for (const auto& [k, pn] : kList) work_->addToWorkTable(1, pn, QString());
    options.set(opt::mPersInx, true);
    options.set(opt::mNamen, true);
    options.set(aopt::mInxRedu, true);
    for (bool flowing : {false, true}) {
        const QString e = flowing ? ClanListEntryChildLines(*ctx, 2, 2) : ClanListEntry(*ctx, 2, 2);
        EXPECT_TRUE(e.contains(QStringLiteral("Kern"))) << e.toStdString();
        for (const QString& id : {opt::mPersInx, opt::mNamen}) {
            // Both checks are needed: the first shows that no override is left behind, the second
            // that the value set above applies again.
            EXPECT_FALSE(report->options().isOverridden(id)) << id.toStdString();
            EXPECT_TRUE(report->options().checked(id)) << id.toStdString();
        }
    }
    // An override the report set before stays as it was.
    report->options().override(opt::mNamen, false);
    ClanListEntry(*ctx, 2, 2);
    // An override that is merely still present could have changed its value, so the false set
    // before the call is checked as well.
    EXPECT_TRUE(report->options().isOverridden(opt::mNamen));
    EXPECT_FALSE(report->options().checked(opt::mNamen));
}

TEST_F(ClanEntryTest, MissingParentsHiddenPersonsAndAbsentRows) {
    ancestorRows();
    // Rudi carries parent numbers, 98 and 97, so the entry has to cope with a reference that leads
    // to no person, which is a different case from an empty parent field.
    person(13, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Rudi")}, {f::Vater, 98}, {f::Mutter, 97},
                {f::GebDat, QStringLiteral("1925.01.01")}});
    open();
    listTables();
    const QString rudi = ClanListEntry(*ctx, 13, 14);
    EXPECT_TRUE(rudi.startsWith(kPrefix + QStringLiteral("{\\b 14}  \\tab {\\b Kern} Rudi"))) << rudi.toStdString();
    // The label has to go together with the name; a bare "Vater: " would be left otherwise.
    EXPECT_FALSE(rudi.contains(QStringLiteral("Vater")) || rudi.contains(QStringLiteral("Mutter"))) << rudi.toStdString();
    EXPECT_TRUE(bracesBalance(rudi)) << rudi.toStdString();
    // An unknown person number gives an empty string, without even the paragraph prefix or the
    // list number, so nothing of the entry reaches the report.
    EXPECT_EQ(ClanListEntry(*ctx, 99, 15), QString());
    EXPECT_EQ(AncestorEntryShort(*ctx, 99, 26, 0), QString());

    // The filter is switched on only now, because the checks above need Rudi's name to be visible.
    options.set(opt::oLeb, true);
    options.set(opt::Edit1, QStringLiteral("1900"));  // Max Kern (1920) and Rudi Kern (1925) are hidden
    for (const QString& e : {ClanListEntry(*ctx, 1, 1), ClanListEntryChildLines(*ctx, 1, 1)})
        EXPECT_EQ(e, kPrefix + QStringLiteral("{\\b 1}  \\tab ") + Hidden + kLine);
    // A hidden person keeps the list number, so the numbering shows no gap; name, dates and all
    // further details give way to the placeholder. 27 lies between 16 and 31 like 24, hence "04"
    // again.
    EXPECT_EQ(AncestorEntryShort(*ctx, 13, 27, 0),
              kPrefix + QStringLiteral("04  {\\b 27}\\tab ") + Hidden + QStringLiteral(".\\par \\pard "));
    // Otto's clan entry names his hidden son by the placeholder only.
    options.set(mopt::KindBox, 1);
    const QString otto = ClanListEntry(*ctx, 2, 2);
    // The birth year is checked along with the name, as a date left beside the placeholder would
    // still give the son away.
    EXPECT_FALSE(otto.contains(QStringLiteral("Max")) || otto.contains(QStringLiteral("1920"))) << otto.toStdString();
}
