// The marriage, partner and children blocks of person entries: marriage lines with their
// witnesses (further events of a union left to the supplements), the children headings, the
// children layouts of the settings, clan lists that print a couple's children once, the
// family-sheet parts, and the links of memos. Hidden partners and children are printed as
// the placeholder, never with their data.

#include "marriagefixture.h"

#include "common/fileservices.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriagetexts.h"
#include "reports/sources/sourceoptions.h"

#include <gtest/gtest.h>

using namespace reports::entries;
using namespace marriagetest;

namespace {

const QString kMarriagePar = QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");
const QString kBlockEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");

bool containsNothingOfHidden(const QString& text) {
    return !text.contains(QStringLiteral("Geheim")) && !text.contains(QStringLiteral("Lisa")) &&
           !text.contains(QStringLiteral("Eva")) && !text.contains(QStringLiteral("Otto"));
}

}  // namespace

class MarriageBlockTest : public MarriageTest {
protected:
    // The clan list's number table: (PN, number in the list).
    void numbers(const QList<std::pair<int, int>>& rows) {
        db::TableDef k;
        k.add(f::PN, db::FieldType::Integer);
        k.add(f::Kek, db::FieldType::Number);
        k.add(f::Num, db::FieldType::Integer);
        k.add(f::Sort, db::FieldType::Alpha, 60);
        k.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        QList<QVariantMap> list;
        for (const auto& [pn, num] : rows) list.append({{f::PN, pn}, {f::Kek, 0.0}, {f::Num, num}});
        numberTable_ = makeTable(QStringLiteral("_KkScr.db"), k, list);
        ctx->numberTable = numberTable_.get();
    }
    // The list's work table of persons written (descendant numbers generation 1, 2 ...).
    void written(const QList<int>& pns) {
        db::TableDef w;
        w.add(f::PN, db::FieldType::Integer);
        w.add(f::Gen, db::FieldType::Integer);
        w.add(f::Lfd, db::FieldType::Integer);
        w.add(f::Sort, db::FieldType::Alpha, 60);
        w.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        QList<QVariantMap> list;
        int lfd = 0;
        for (int pn : pns) list.append({{f::PN, pn}, {f::Gen, 102}, {f::Lfd, ++lfd}, {f::Sort, QStringLiteral("1")}});
        workTable_ = makeTable(QStringLiteral("_WorkScr.db"), w, list);
        ctx->workTable = workTable_.get();
    }
    std::unique_ptr<db::Table> numberTable_, workTable_;
};

TEST_F(MarriageBlockTest, MarriageLinesLeaveFurtherEventsOutAndAddWitnesses) {
    family();
    const QString first = P("oo_1/3 K_12.05.1875_in_Neustadt mit {\\b Weber} Anna.");
    const QString second = P("oo_2/1_03.04.1895 ") + Hidden + QStringLiteral(".");
    // The divorce record of the first union is no line of its own.
    EXPECT_EQ(MarriageBlock(*ctx, 1, 2, QStringLiteral("m"), 1, nullptr), kMarriagePar + first + kMarriagePar + second);
    EXPECT_EQ(ctx->person().PN, 1);
    // Family sheets: each phrase followed by a line break.
    EXPECT_EQ(MarriageBlock(*ctx, 1, 2, QStringLiteral("m"), 0, nullptr),
              first + QStringLiteral("\r\n\\line ") + second + QStringLiteral("\r\n\\line "));
    // A witness of the first marriage follows it in the same paragraph, as a connected person
    // (name without bold, birth).
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                            {{{f::PN, 0}, {f::PNV, 8}, {f::EN, 1}, {f::Art, QStringLiteral("TRZ")}}});
    options.set(opt::mTRZ, true);
    const QString withWitness = MarriageBlock(*ctx, 1, 2, QStringLiteral("m"), 1, nullptr);
    EXPECT_EQ(withWitness, kMarriagePar + first + QStringLiteral("\\par {\\i Trauzeuge: }Lang Peter, *\\~1870") + kMarriagePar + second)
        << withWitness.toStdString();
}

TEST_F(MarriageBlockTest, ChildrenHeadingsNumbersAndHiddenRelatives) {
    family();
    options.set(mopt::LayoutGrp, 1);
    const QString start = ChildParagraphStart(*ctx);
    const QString karl = PartnerAndChildrenBlock(*ctx, 1, QStringLiteral("m"), 2, false, 1, nullptr);
    EXPECT_TRUE(karl.startsWith(QStringLiteral("{\\i Kinder mit {\\b Weber} Anna: }") + start + QStringLiteral("1)\\~")))
        << karl.toStdString();
    EXPECT_TRUE(karl.contains(start + QStringLiteral("2)\\~"))) << karl.toStdString();
    EXPECT_TRUE(karl.contains(start + QStringLiteral("3)\\~") + Hidden)) << karl.toStdString();
    // The second union: a hidden partner and no children.
    EXPECT_TRUE(karl.endsWith(QStringLiteral("{\\i Kinder mit ") + Hidden + QStringLiteral(": } - ") + kBlockEnd))
        << karl.toStdString();
    EXPECT_TRUE(containsNothingOfHidden(karl)) << karl.toStdString();
    EXPECT_EQ(ctx->person().PN, 1);

    // One child: "Kind" and no number.
    const QString maria = PartnerAndChildrenBlock(*ctx, 4, QStringLiteral("f"), 2, false, 1, nullptr);
    EXPECT_TRUE(maria.startsWith(QStringLiteral("{\\i Kind mit {\\b Lang} Peter: }") + start)) << maria.toStdString();
    EXPECT_FALSE(maria.contains(QStringLiteral("1)\\~"))) << maria.toStdString();
    EXPECT_TRUE(maria.contains(QStringLiteral("Emil"))) << maria.toStdString();
    EXPECT_TRUE(containsNothingOfHidden(maria)) << maria.toStdString();
    // One marriage: the heading without the partner.
    const QString peter = PartnerAndChildrenBlock(*ctx, 8, QStringLiteral("m"), 1, false, 1, nullptr);
    EXPECT_TRUE(peter.startsWith(QStringLiteral("{\\i Kind: }") + start)) << peter.toStdString();

    // No partner, children from the marriage memo: the marriage text cut to its letters, the
    // first word bold.
    options.set(mopt::KindGrp, 1);
    setMarriageField(4, f::Text, QStringLiteral("Müller Berta, geb. 1880"));
    const QString cut = PartnerAndChildrenBlock(*ctx, 5, QStringLiteral("m"), 2, false, 1, nullptr);
    EXPECT_EQ(cut, QStringLiteral("{\\i Kinder mit {\\b Müller} Berta: } - ") + kBlockEnd);
    const QString hans = FamilySheetMarriages(*ctx, 5, QStringLiteral("m"), 2, nullptr);
    EXPECT_TRUE(hans.contains(QStringLiteral("{\\ul Kinder mit {\\b Müller} Berta, geb. 1880: }"))) << hans.toStdString();

    // The children written in the marriage memo are its event lines, counted.
    setMarriageField(4, f::Memo, QStringLiteral("1.) Anna * 1901\r\n2.) Paul * 1903 + 1904"));
    const QString fromMemo = PartnerAndChildrenBlock(*ctx, 5, QStringLiteral("m"), 2, false, 1, nullptr);
    EXPECT_TRUE(fromMemo.startsWith(QStringLiteral("{\\i Kinder mit {\\b Müller} Berta: }"))) << fromMemo.toStdString();
    EXPECT_TRUE(fromMemo.contains(QStringLiteral("1.) Anna         \\tab \\tab * 1901"))) << fromMemo.toStdString();
    EXPECT_TRUE(fromMemo.contains(QStringLiteral("2.) Paul         \\tab \\tab * 1903 \\tab "))) << fromMemo.toStdString();
    EXPECT_FALSE(fromMemo.contains(QStringLiteral(" - "))) << fromMemo.toStdString();
}

TEST_F(MarriageBlockTest, ChildrenLayoutsOfTheSettings) {
    family();
    options.set(mopt::mPatF, true);
    options.set(opt::mZwiUeb, true);
    const QString lineAfterName = QStringLiteral(", \r\n\\line ");
    const QString mariaMarriage = P("oo_1/1_1897 mit ");
    const struct {
        int kindBox;
        int layout;
        bool memo;
        std::vector<QString> present;
        std::vector<QString> absent;
    } cases[] = {
        // "kurz", "übersichtlich": a line break after the name, no marriages, no details.
        {1, 0, false, {lineAfterName}, {mariaMarriage, QStringLiteral("Paten: ")}},
        // "fließend": no line break after the name.
        {1, 1, false, {}, {lineAfterName, mariaMarriage}},
        // "mit Ehen": the children's marriages, the hidden partner as placeholder.
        {2, 1, false, {mariaMarriage, P("oo_2/1_1920 mit ") + Hidden}, {QStringLiteral("Paten: ")}},
        // "erweitert": the detailed text with the godparent field and the marriages.
        {3, 1, false, {QStringLiteral("{\\i Paten: }Maria Weber."), mariaMarriage}, {QStringLiteral("Lehrerin")}},
        // "+ Personen-Memo": the notes under their heading.
        {4, 1, true, {QStringLiteral("{\\i Notizen zu Brunn Maria: \r\n\\line }Lehrerin in Neustadt."), QStringLiteral("Lehrerin in Neustadt.")}, {}},
        {4, 1, false, {}, {QStringLiteral("Lehrerin")}},
    };
    for (const auto& c : cases) {
        options.set(mopt::KindBox, c.kindBox);
        options.set(mopt::LayoutGrp, c.layout);
        options.set(mopt::mPMemo, c.memo);
        int count = 0;
        const QString list = ChildEntry(*ctx, 1, 2, 1, nullptr, &count);
        EXPECT_EQ(count, 3);
        for (const QString& s : c.present)
            EXPECT_TRUE(list.contains(s)) << c.kindBox << "/" << c.layout << " lacks " << s.toStdString() << "\n" << list.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(list.contains(s)) << c.kindBox << "/" << c.layout << " has " << s.toStdString() << "\n" << list.toStdString();
        EXPECT_TRUE(list.contains(QStringLiteral("3)\\~") + Hidden));
        EXPECT_TRUE(containsNothingOfHidden(list)) << list.toStdString();
        EXPECT_TRUE(bracesBalance(list)) << list.toStdString();
    }
}

TEST_F(MarriageBlockTest, ChildrenListIsFilledOncePerMarriage) {
    family();
    options.set(mopt::KindBox, 2);
    const qint64 before = ChildrenListFills();
    PartnerAndChildrenBlock(*ctx, 1, QStringLiteral("m"), 2, false, 1, nullptr);
    EXPECT_EQ(ChildrenListFills() - before, 2);  // two marriages, three children lines
}

TEST_F(MarriageBlockTest, ClanListsPrintTheChildrenOnce) {
    family();
    numbers({{1, 1}, {2, 2}, {8, 3}, {4, 4}, {11, 5}, {10, 6}});
    options.set(mopt::LayoutGrp, 1);
    const QString seeHusband = QStringLiteral("{\\i Kinder: }siehe Ehemann.\r\n\\line ");
    const struct {
        int kdSel;
        int pn;
        const char* sex;
        bool refers;
    } cases[] = {
        {2, 2, "f", true},   // "nur beim Vater": the mother's entry refers
        {2, 1, "m", false},  // ... the father's prints them
        {0, 2, "f", false},  // "alle": both print them
        {1, 2, "f", true},   // "nur bei 1. Auftreten": the partner came first
        {1, 1, "m", false},
        {3, 1, "m", true},   // "nur bei der Mutter": the father's entry refers
    };
    for (const auto& c : cases) {
        options.set(mopt::KdSelGrp, c.kdSel);
        const QString block = PartnerAndChildrenBlock(*ctx, c.pn, QString::fromLatin1(c.sex), 1, true, 4, nullptr);
        if (c.refers) {
            const QString expected = c.pn == 2 ? seeHusband : QStringLiteral("{\\i Kinder: }siehe Ehefrau.\r\n\\line ");
            // His second union (a hidden wife, not in the list) prints its own " - " after it.
            EXPECT_TRUE(block.startsWith(expected)) << c.kdSel << " " << c.pn << "\n" << block.toStdString();
        } else {
            EXPECT_TRUE(block.contains(QStringLiteral("2)\\~"))) << c.kdSel << " " << c.pn << block.toStdString();
        }
    }
    // A couple without children: " - " instead of the reference.
    options.set(mopt::KdSelGrp, 2);
    EXPECT_EQ(PartnerAndChildrenBlock(*ctx, 10, QStringLiteral("f"), 1, true, 4, nullptr),
              QStringLiteral("{\\i Kinder: } - \r\n\\line "));
}

TEST_F(MarriageBlockTest, DescendantListRefersToChildrenWrittenAlready) {
    family();
    written({4});
    options.set(mopt::LayoutGrp, 1);
    int count = 0;
    const QString list = DescendantChildrenList(*ctx, 1, 2, nullptr, nullptr, &count);
    EXPECT_EQ(count, 3);
    const qsizetype maria = list.indexOf(QStringLiteral("Maria"));
    ASSERT_GE(maria, 0) << list.toStdString();
    const qsizetype see = list.indexOf(QStringLiteral(" (siehe {\\b"), maria);
    EXPECT_GT(see, maria) << list.toStdString();
    // Her marriages belong to her own entry.
    EXPECT_FALSE(list.contains(P("oo_1/1_1897"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("3)\\~") + Hidden));
    EXPECT_TRUE(containsNothingOfHidden(list));
}

TEST_F(MarriageBlockTest, FamilySheetsAskThePrivacyFilterToo) {
    family();
    int count = 0;
    const QString children = FamilySheetChildren(*ctx, 1, 2, nullptr, &count);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(children.contains(QStringLiteral("\\keep\\widctlpar 3)\\~") + Hidden)) << children.toStdString();
    EXPECT_TRUE(containsNothingOfHidden(children)) << children.toStdString();
    const QString sheet = FamilySheetMarriages(*ctx, 1, QStringLiteral("m"), 2, nullptr);
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("\r\n\\par \\pard \\par \\keepn\\widctlpar {\\ul Kinder mit {\\b Weber} Anna: }")))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.endsWith(QStringLiteral("{\\ul Kinder mit ") + Hidden + QStringLiteral(": } - \r\n\\line ")))
        << sheet.toStdString();
    EXPECT_TRUE(containsNothingOfHidden(sheet));
    EXPECT_EQ(FamilySheetMarriages(*ctx, 1, QStringLiteral("m"), 0, nullptr), QString());
}

TEST_F(MarriageBlockTest, MarriageNotesUnderTheirHeading) {
    family();
    setMarriageField(1, f::Memo, QStringLiteral("Aufgebot in {Altdorf}."));
    const QString notes = MarriageNotesBlock(*ctx, 1, nullptr);
    EXPECT_EQ(notes, QStringLiteral("{\\i Notizen zu  oo K 12.05.1875:\r\n\\line }Aufgebot in \\{Altdorf\\}.\r\n\\line "));
    EXPECT_EQ(ctx->person().PN, 1);
}

TEST_F(MarriageBlockTest, MemoLinksStayInsideThePictureFolder) {
    family();
    const QStringList saved = Program().ExtraPictureExtensions;
    Program().ExtraPictureExtensions = {QStringLiteral(".jpg")};
    // A picture inside the picture folder and one beside it.
    const QString pictures = home_->path() + QStringLiteral("pics/");
    QDir().mkpath(pictures + QStringLiteral("sub"));
    reportstest::writeBytes(pictures + QStringLiteral("sub/bild.jpg"), QByteArray("\xFF\xD8\xFF\xD9", 4));
    reportstest::writeBytes(home_->path() + QStringLiteral("x.jpg"), QByteArray("\xFF\xD8\xFF\xD9", 4));
    InvalidateFileSearchIndex();
    options.set(opt::JPGEdit, pictures);
    options.set(opt::mBild, true);
    const QString text = PersonPicturesText(
        *ctx, QStringLiteral("Bild ~~bild.jpg und ~~../x.jpg und ~~https://example.org/a /°Seite°/ und ~~javascript:x.jpg"),
        true, false);
    // The picture of the folder is found in its subfolder and included, once.
    EXPECT_EQ(text.count(QStringLiteral("INCLUDEPICTURE")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sub/bild.jpg"))) << text.toStdString();
    // The name that climbs out of the folder links nothing; no script address becomes a link.
    EXPECT_FALSE(text.contains(home_->path() + QStringLiteral("x.jpg"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("javascript:x.jpg\""))) << text.toStdString();
    // The web address is a hyperlink showing its caption.
    EXPECT_TRUE(text.contains(QStringLiteral("HYPERLINK  \"https://example.org/a\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite}}}"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("/°"))) << text.toStdString();
    // Without "Bilder" no picture is included.
    options.set(opt::mBild, false);
    EXPECT_FALSE(PersonPicturesText(*ctx, QStringLiteral("Bild ~~bild.jpg"), true, false).contains(QStringLiteral("INCLUDEPICTURE")));
    Program().ExtraPictureExtensions = saved;
}
