// The keyword table, its level sets, the look-up of a line's tag with the shortening of long
// tags, the import options and the progress of a run.
#include "readerfixture.h"

#include "familydb/dboptions.h"
#include "support/qtprinters.h"

namespace exchangetest {
namespace {

TEST(KeywordTable, HasTheFixedEntriesAndSetSizes) {
    const KeywordTable& t = StandardKeywords();
    EXPECT_EQ(t.text(0), "noKey");
    EXPECT_EQ(t.text(kw::FAMS), "FAMS");
    EXPECT_EQ(t.text(62), "FAMS");
    EXPECT_EQ(t.text(146), "");
    EXPECT_EQ(t.text(150), "LANG");
    EXPECT_EQ(t.text(KeywordCount), "");
    // The fixed table's 119, and the life phases that joined the table at its end.
    EXPECT_EQ(Level1Keywords().size(), 119 + KeywordCount - 151);
    EXPECT_EQ(Level2Keywords().size(), 65);
    EXPECT_EQ(Level3Keywords().size(), 46);
    EXPECT_FALSE(Level0Keywords().contains(KeywordCount));
    EXPECT_FALSE(Level0Keywords().contains(-1));
    EXPECT_TRUE(LifePhaseKeywords().contains(kw::TITL));
    EXPECT_TRUE(LifePhaseKeywords().contains(kw::DSCR));
    EXPECT_FALSE(LifePhaseKeywords().contains(kw::SEX));
    EXPECT_EQ(PedigreeKinds(), (QStringList{"birth", "adopted", "foster", "sealing"}));
}

// What the table says of a tag: the keyword a person's level-1 line gets, whether it opens
// a life phase, and the tag such a life phase leaves as (in which of the export's lists).
TEST(KeywordTable, TagsOfPersonsLifePhasesAndTheirExportForm) {
    struct Row {
        const char* tag;
        bool lifePhase;
        const char* leavesAs;  // tag of the export list; empty: none
        const QStringList& list;
    };
    const QStringList none;
    const Row rows[] = {
        {"OCCU", true, "OCCU", ExportAttributeTags()},
        {"RESI", true, "RESI", ExportAttributeTags()},
        {"CONF", true, "CONF", ExportEventTags()},
        {"ADOP", true, "ADOP", ExportEventTags()},  // read as ADO
        {"BAPL", true, "BAPL", ExportOrdinanceTags()},
        {"RELI", false, "RELI", ExportAttributeTags()},
        {"BIRT", false, "", none},
        {"BARM", true, "BARM", ExportEventTags()},
        {"BASM", true, "BASM", ExportEventTags()},
        {"BLES", true, "BLES", ExportEventTags()},
    };
    const KeywordTable& t = StandardKeywords();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        const int k = t.lookUp(1, r.tag);
        ASSERT_NE(k, kw::noKey);
        EXPECT_EQ(LifePhaseKeywords().contains(k), r.lifePhase);
        const bool listed = *r.leavesAs != 0;
        EXPECT_EQ(r.list.contains(r.leavesAs), listed);
        int lists = 0;
        for (const QStringList* l : {&ExportEventTags(), &ExportAttributeTags(), &ExportOrdinanceTags()})
            lists += l->contains(r.leavesAs) ? 1 : 0;
        EXPECT_EQ(lists, listed ? 1 : 0) << "one export form";
    }
}

TEST(KeywordTable, SpecialFieldTagReplacesEntry59Only) {
    KeywordTable t;
    t.setSpecialFieldTag("XFLD");
    EXPECT_EQ(t.lookUp(1, "XFLD"), kw::SPFD);
    EXPECT_EQ(t.lookUp(1, "SPFD"), kw::noKey);
    t.setSpecialFieldTag("x1");  // not four capitals: the standard tag stays
    EXPECT_EQ(t.lookUp(1, "SPFD"), kw::SPFD);
}

// The look-up against the rule written out: the keyword of the lowest number that begins the
// tag, among the level's set on levels 0 to 3 and among all deeper down. Tried for every
// keyword's text, its prefixes, longer tags beginning with it, other cases and other tags.
TEST(KeywordTable, LookUpFollowsTheRuleForEveryTag) {
    KeywordTable t;
    t.setSpecialFieldTag("XFLD");
    const KeywordSet* sets[4] = {&Level0Keywords(), &Level1Keywords(), &Level2Keywords(), &Level3Keywords()};
    const auto rule = [&](int level, const QString& tag) {
        for (int k = 1; k < KeywordCount; ++k) {
            const QString text = t.text(k);
            if (text.isEmpty() || !tag.startsWith(text)) continue;
            if (level > 3 || sets[level]->contains(k)) return k;
        }
        return int(kw::noKey);
    };
    QStringList tags{"", "_", "_FOO", "ÄBC", "BIRTÄ", "X", "XFL", "XFLDS", "SPFD", "_LOCATION", "_FOKOID", "FAMSX"};
    for (int k = 1; k < KeywordCount; ++k) {
        const QString text = t.text(k);
        for (qsizetype n = 1; n <= text.size(); ++n) tags << text.left(n);
        tags << text + "X" << text + "_1" << text.toLower();
    }
    for (int level = 0; level <= 6; ++level)
        for (const QString& tag : tags) EXPECT_EQ(t.lookUp(level, tag), rule(level, tag)) << level << " " << tag.toStdString();
}

// A line read at its level below a person's birth, as the reader delivers it.
struct LookUpCase {
    const char* line;
    int keyword;
    const char* text;  // the line text the reader leaves
};

class LookUp : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(LookUp, KeywordAndShortenedLine) {
    const LookUpCase& c = GetParam();
    QTemporaryDir dir;
    ReaderRun run;
    run.reader.reset();
    run.open(writeFile(dir, "t.ged", QByteArray("0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 PLAC Ulm\n") + c.line + "\n0 TRLR\n"));
    run.reader->addLongTag("OCCUPATION", "OCCUx");
    const QList<ReadLine> lines = run.readAll();
    ASSERT_EQ(lines.size(), 6) << c.line << "\n" << run.logText().toStdString();
    EXPECT_EQ(lines[4].keyword, c.keyword) << c.line;
    EXPECT_EQ(lines[4].text, QString::fromUtf8(c.text)) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, LookUp,
    ::testing::Values(
        // The first keyword of the level's set that begins the tag wins.
        LookUpCase{"1 FAMS @F3@", kw::FAMS, "1 FAMS @F3@"},                   // 62 on level 1
        LookUpCase{"0 FAMS", kw::FAM, "0 FAMS"},                              // level 0 knows only FAM (2)
        LookUpCase{"1 CHRA", kw::CHRA, "1 CHRA"},                             // 38 before CHR
        LookUpCase{"1 CHR", kw::CHR, "1 CHR "},                               // 50, padded to six
        LookUpCase{"1 DIVF", kw::DIVF, "1 DIVF"},                             // 75 before DIV
        LookUpCase{"1 DIV", kw::DIV, "1 DIV "},                               // 76
        LookUpCase{"3 ADOP BOTH", kw::ADO, "3 ADOP BOTH"},                    // 43 recognises ADOP
        LookUpCase{"2 DATE 1850", kw::DATE, "2 DATE 1850"},
        // Long tags: five characters are cut to four, longer ones take the listed short form
        // or their first four characters; only the tag changes, never the value.
        // The call name is known below a name; on level 1 it is an own tag to assign.
        LookUpCase{"2 _RUFNAME Hans", kw::_RUFN, "2 _RUFN Hans"},
        LookUpCase{"1 _RUFNAME Hans", kw::Unknown, "_RUFN  Hans"},
        LookUpCase{"1 BIRTH", kw::BIRT, "1 BIRT"},
        LookUpCase{"2 PLACE x", kw::PLAC, "2 PLAC x"},
        LookUpCase{"2 PLACE PLACEHOLDER", kw::PLAC, "2 PLAC PLACEHOLDER"},
        LookUpCase{"1 OCCUPATION Bauer", kw::OCCU, "1 OCCU Bauer"},           // listed: only 4 characters kept
        LookUpCase{"1 RELIGION evangelisch", kw::RELI, "1 RELI evangelisch"},  // not listed: first four
        // Unknown underscore tags: the tag field becomes six characters and a blank.
        LookUpCase{"1 _ABCDEFGH x", kw::Unknown, "CDEFGH x"},
        LookUpCase{"1 _AB x", kw::Unknown, "_AB    x"},
        // Known own tags of five or six characters keep their keyword.
        LookUpCase{"3 _FPOST 89073", kw::_FPOST, "3 _FPOST 89073"},
        LookUpCase{"1 _STAT ledig", kw::_STAT, "1 _STAT ledig"}));

TEST(ImportOptions, ReadFromTheOptionStoreOrDefaults) {
    familydb::OptionValues none;
    const ImportOptions d = ImportOptions::fromOptions(none);
    EXPECT_TRUE(d.SignBox);
    EXPECT_EQ(d.OrtTabGroup, PlaceMode::TakeOver);  // the choice that keeps coordinates
    EXPECT_EQ(d.gcCharSet, CharsetChoice::Automatic);
    EXPECT_EQ(d.FamGrp, FamilyMode::OwnUnionRows);
    EXPECT_TRUE(d.mNO_UID);
    EXPECT_FALSE(d.nurListe);

    familydb::OptionValues o;
    o.set("TFDExch.SignBox", false);
    o.set("TFDExch.gcCharSet", 4);
    o.set("TFDExch.FamGrp", 0);
    o.set("TFDExch.nurListe", true);
    o.set("TFDExch.RadioGroup2", 1);
    o.set("TFDExch.OrtTabGroup", 7);  // out of range: the default stays
    const ImportOptions r = ImportOptions::fromOptions(o);
    EXPECT_FALSE(r.SignBox);
    EXPECT_EQ(r.gcCharSet, CharsetChoice::Ansel);
    EXPECT_EQ(r.FamGrp, FamilyMode::FamsChil);
    EXPECT_TRUE(r.nurListe);
    EXPECT_TRUE(r.nsfxToGivenName);
    EXPECT_EQ(r.OrtTabGroup, PlaceMode::TakeOver);
    EXPECT_EQ(FamilyModeHint(FamilyMode::HusbWifeChil), "Aus HUSB, WIFE, CHIL");
}

// Records what the run shows as progress.
class ProgressUser : public testsupport::ScriptedInteraction {
public:
    void showProgress(const QString& text, int maximum, int position) override {
        shown.append({text, maximum, position});
    }
    struct Shown {
        QString text;
        int maximum;
        int position;
    };
    QList<Shown> shown;
};

TEST(ExchangeProgress, BarIsCappedAt2000AndShownThroughTheSeam) {
    ProgressUser user;
    testsupport::InteractionGuard guard(user);
    ExchangeProgress p;
    p.InitPBar(5000, "Personen");
    EXPECT_EQ(p.maximum(), 2000);
    for (int i = 0; i < 2500; ++i) p.IncPBar();  // a long run keeps stepping
    EXPECT_EQ(p.position(), 2500);
    p.InitPBar(300, "Familien");
    EXPECT_EQ(p.maximum(), 300);
    EXPECT_EQ(p.position(), 0);
    ASSERT_EQ(user.shown.size(), 2502);
    EXPECT_EQ(user.shown.front().text, "Personen");
    EXPECT_EQ(user.shown.front().maximum, 2000);
    EXPECT_EQ(user.shown.back().text, "Familien");
    EXPECT_EQ(user.shown.back().maximum, 300);
}

}  // namespace
}  // namespace exchangetest
