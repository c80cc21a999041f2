// The index entries that follow a person's headline in list entries, and the volume number
// put into the index key of a split list.

#include "marriagefixture.h"

#include "reports/lists/listroutines.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/references.h"

namespace {

using namespace marriagetest;
using reports::lists::BuildIndexEntry;

class IndexEntryTest : public MarriageTest {};

TEST_F(IndexEntryTest, ChangedAndMarriedNamesAreIndexedByTheRegisterOptions) {
    person(1, {{f::FName, QStringLiteral("Schmidt gen. Müller")}, {f::VName, QStringLiteral("Eva")},
               {f::Geschl, QStringLiteral("f")}, {f::GebDat, QStringLiteral("1850.03.01")}});
    person(2, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Karl")}, {f::GebDat, QStringLiteral("1845.01.01")}});
    person(3, {{f::FName, QStringLiteral("Zeh")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1846.01.01")}});
    person(4, {{f::FName, QStringLiteral("Geheim")}, {f::GebDat, QStringLiteral("1950.01.01")}});
    person(5, {{f::FName, QStringLiteral("Ohne")}, {f::VName, QStringLiteral("Paul")}, {f::GebDat, QStringLiteral("1847.01.01")}});
    marriage(1, 2, 1, 1, 1, "", "X", "1870.05.01");
    marriage(2, 3, 1, 1, 2, "U", "X", "1875.05.01");  // an unmarried union gives no married name
    marriage(3, 4, 1, 1, 3, "", "X", "1880.05.01");  // a husband output must hide is not named
    marriage(4, 5, 1, 1, 4, "", "", "1885.05.01");   // a record not marked "X" is no marriage
    open();
    options.set(opt::mNamen, true);
    options.set(opt::oLeb, true);
    options.set(opt::Edit1, QStringLiteral("1900"));
    options.set(opt::FNSep, QStringLiteral("gen."));
    ctx->separatorWords = {QStringLiteral("gen.")};
    at(1);
    EXPECT_EQ(BuildIndexEntry(*ctx), QString());

    options.set(opt::mNamChg, true);
    options.set(opt::mEheNam, true);
    options.set(opt::mInxNZus, true);
    const QString given = QStringLiteral("Eva (1850)}}");
    EXPECT_EQ(BuildIndexEntry(*ctx), QStringLiteral("{\\v {\\xe {\\b Schmidt\\:} \u00b9") + given +
                                         QStringLiteral("{\\v {\\xe {\\b Müller\\:} \u00b2") + given +
                                         QStringLiteral("{\\v {\\xe {\\b Brunn\\:} ^") + given);
    EXPECT_EQ(ctx->person().PN, 1);

    // A man has no married names; a name without the separator no changed name.
    at(2);
    EXPECT_EQ(BuildIndexEntry(*ctx), QString());
}

TEST_F(IndexEntryTest, TheVolumeOfASplitListGoesBeforeTheNumberOfTheIndexKey) {
    open();
    const QString key = QStringLiteral(" {\\b 12}");
    struct Case {
        bool split;
        int volume;
        bool exul;
        const char* expected;
    } const cases[] = {
        {true, 3, false, " {\\b III-12}"},
        {false, 3, false, " {\\b 12}"},
        {true, 0, false, " {\\b 12}"},
        {true, 2, true, " {\\b 12}"},
    };
    for (const Case& c : cases) {
        options.set(reports::options::mSplit, c.split);
        report->volume.number = c.volume;
        options.set(reports::options::ExulB, c.exul);
        report->CurrentIndexKey = key;
        reports::phrases::PrefixVolumeToIndexKey(*ctx);
        EXPECT_EQ(report->CurrentIndexKey, QString::fromLatin1(c.expected)) << c.volume << c.split << c.exul;
    }
    report->volume.number = 0;
}

}  // namespace
