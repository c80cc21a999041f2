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

TEST_F(ClanEntryTest, ShortEntryIsOneParagraphAndARepeatIsAhnengleichheit) {
    ancestors();
    listTables();
    options.set(opt::mAlter, true);
    options.set(aopt::mKekNrn, true);
    // Max Kern: born and died; no marriages. The age's years end with their own point.
    const QString max = AncestorEntryShort(*ctx, 1, 1, 0);
    EXPECT_TRUE(max.startsWith(kPrefix + QStringLiteral("00  {\\b 1}\\tab {\\b Kern}, Max, *"))) << max.toStdString();
    EXPECT_TRUE(max.endsWith(QStringLiteral(", 70") + PB + QStringLiteral("J.\\par \\pard "))) << max.toStdString();
    EXPECT_FALSE(max.contains(QStringLiteral("..")));
    EXPECT_TRUE(ctx->LastEntryWritten);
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
    EXPECT_FALSE(repeat.contains(QStringLiteral("oo")));
    EXPECT_FALSE(ctx->LastEntryWritten);
}
