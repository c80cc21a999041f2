// The supplements of a person entry: further marriage records with witnesses and notes,
// spelling variants, media, the last change, the memo of a query result row; and the
// witness and godparent blocks with their registers and the pointer to a listed spouse.

#include "../phrases/phrasefixture.h"

#include "familydb/personpage.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"
#include "reports/phrases/references.h"
#include "reports/phrases/relationregisters.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace reports::entries;
using namespace phrasestest;
namespace lk = reports::phrases::listkind;

namespace {

const QString kHeading = QStringLiteral("{\\i Ergänzungen zu Ehen und Partnerschaften: }\\par ");

// 1 Karl Brunn (m) oo 2 Anna Stein (f): marriage 1 (X, with a note) and marriage 2, the
// divorce of the same couple, witnessed by 3 Otto Geheim (born 1950: hidden while living
// persons are protected) and 4 Paul Zeuge. 5 Maria Pate is godmother of 1, and 3 its
// godfather. 6 Eva Einzel has one marriage record without note.
class SupplementsTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        person(1, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Karl")}, {f::GebDat, QStringLiteral("1850")},
                   {f::ActDate, QDateTime(QDate(2024, 3, 12), QTime(10, 15, 0))}});
        person(2, {{f::FName, QStringLiteral("Stein")}, {f::VName, QStringLiteral("Anna")}, {f::Geschl, QStringLiteral("f")}, {f::GebDat, QStringLiteral("1850")}});
        person(3, {{f::FName, QStringLiteral("Geheim")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1950")}});
        person(4, {{f::FName, QStringLiteral("Zeuge")}, {f::VName, QStringLiteral("Paul")}, {f::GebDat, QStringLiteral("1850")}});
        person(5, {{f::FName, QStringLiteral("Pate")}, {f::VName, QStringLiteral("Maria")}, {f::Geschl, QStringLiteral("f")}, {f::GebDat, QStringLiteral("1850")}});
        person(6, {{f::FName, QStringLiteral("Einzel")}, {f::VName, QStringLiteral("Eva")}, {f::Geschl, QStringLiteral("f")}, {f::GebDat, QStringLiteral("1850")}});
        person(7, {{f::FName, QStringLiteral("Einzel")}, {f::VName, QStringLiteral("Emil")}, {f::GebDat, QStringLiteral("1850")}});
        person(8, {{f::FName, QStringLiteral("Link")}, {f::VName, QStringLiteral("Leo")}, {f::GebDat, QStringLiteral("1850")}});
        person(9, {{f::FName, QStringLiteral("Link")}, {f::VName, QStringLiteral("Lea")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1850")}});
        testsupport::appendRows(
            state().DatabaseDir, familydb::tables::Ehen,
            {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
              {f::Memo, QStringLiteral("Heirat nach Aufgebot")}},
             {{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QString()}, {f::MarriageKind, QStringLiteral("S")}},
             {{f::PNM, 7}, {f::ENrM, 1}, {f::PNF, 6}, {f::ENrF, 1}, {f::V, QStringLiteral("X")}},
             {{f::PNM, 8}, {f::ENrM, 1}, {f::PNF, 9}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
              {f::Memo, QStringLiteral("Urkunde ~~../../x.jpg")}}});
        const auto link = [](int pn, int pnv, int en, const char* art) {
            return QVariantMap{{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {f::Art, QString::fromUtf8(art)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                                {link(0, 3, 2, "TRZ"), link(0, 4, 2, "TRZ"), link(1, 5, 0, "PAT"), link(1, 3, 0, "PAT")});
        int pn = kVariantsFirstPn;
        for (const VariantCase& v : kVariantCases)
            person(pn++, {{f::FName, QStringLiteral("Brunn")}, {f::FName2, QString::fromUtf8(v.fname2)},
                          {f::VName2, QString::fromUtf8(v.vname2)}, {f::GebDat, QStringLiteral("1850")}});
        const auto medium = [](int pn, int folge, const char* file, const char* text, const char* vorzug,
                               const char* date = "") {
            return QVariantMap{{f::PN, pn},
                               {f::Folge, folge},
                               {f::Datei, QString::fromUtf8(file)},
                               {f::Text, QString::fromUtf8(text)},
                               {f::Vorzug, QString::fromUtf8(vorzug)},
                               {f::Datum, QString::fromUtf8(date)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Medien,
                                {medium(1, 1, "https://example.org/ahnen", "Stammbaum online", "X"),
                                 medium(1, 2, "javascript:alert(1)", "", "X"),
                                 medium(1, 3, "hochzeit.jpg", "Hochzeit", "X", "12.05.1900"),
                                 medium(1, 4, "kind.jpg", "Kind", ""), medium(1, 5, "../../geheim.pdf", "", "X"),
                                 medium(1, 6, "brief.pdf", "Brief", ""),
                                 medium(3, 1, "https://example.org/otto", "", "")});
        open();
        options.set(opt::Edit1, QStringLiteral("1900"));
    }

    struct VariantCase {
        const char* fname2;
        const char* vname2;
        const char* expectedParts;  // between the heading and the line end; empty: no line
    };
    static constexpr int kVariantsFirstPn = 20;
    static constexpr VariantCase kVariantCases[] = {
        {"Braun, Brown", "", "{\\i  Familiennamen: }Braun, Brown"},
        {"", " ,Johann", "{\\i  Vornamen: }Johann"},
        {", Bruhn", "Hans", "{\\i  Familiennamen: }Bruhn{\\i  Vornamen: }Hans"},
        {" , ,", "", ""},
        {"", "", ""},
        {"Br{u}n", "", "{\\i  Familiennamen: }Br\\{u\\}n"},
    };

    void protectLiving(bool on) { options.set(opt::oLeb, on); }

};

}  // namespace

TEST_F(SupplementsTest, MarriageSupplementsListTheFurtherRecordsWithWitnessesAndNotes) {
    options.set(opt::mTRZ, true);
    // Eva's one marriage, no note: no block, also with the notes on.
    EXPECT_EQ(MarriageSupplementsText(*ctx, nullptr, 6, 1, lk::FamilySheet2, QStringLiteral("f")), QString());
    options.set(opt::mEMemo, true);
    EXPECT_EQ(MarriageSupplementsText(*ctx, nullptr, 6, 1, lk::FamilySheet2, QStringLiteral("f")), QString());

    // Karl: each record begins with its marriage sentence, the partner named only in the
    // first; the first record's note follows it, the divorce record names its witnesses.
    const QString block = MarriageSupplementsText(*ctx, nullptr, 1, 1, lk::FamilySheet2, QStringLiteral("m"));
    const QString expectedStart = kHeading + QStringLiteral("\\~...  {\\b Stein} Anna.\\par Heirat nach Aufgebot.\\par ") +
                                  QStringLiteral("\\~....\\par {\\i Trauzeugen: }") +
                                  QStringLiteral("\r\n\\par \\pard \\li284\\widctlpar \\fi-284 1)\\~");
    EXPECT_TRUE(block.startsWith(expectedStart)) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("Otto"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("2)\\~"))) << block.toStdString();
    EXPECT_TRUE(block.endsWith(QStringLiteral("\\par \\pard "))) << block.toStdString();
    EXPECT_TRUE(bracesBalance(block));
    EXPECT_EQ(ctx->person().PN, 1);
    // Ehen.db stays restricted to Karl's marriages.
    EXPECT_EQ(database->ETab->recordCount(), 2);

    // A note linking to a file outside the media folders: no picture, no link.
    {
        QFile outside(QDir(state().DatabaseDir).absoluteFilePath(QStringLiteral("../../x.jpg")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("x");
    }
    options.set(opt::mBild, true);
    const QString link = MarriageSupplementsText(*ctx, nullptr, 8, 1, lk::FamilySheet2, QStringLiteral("m"));
    EXPECT_TRUE(link.startsWith(kHeading + QStringLiteral("\\~...  {\\b Link} Lea.\\par Urkunde"))) << link.toStdString();
    EXPECT_FALSE(link.contains(QStringLiteral("INCLUDEPICTURE"))) << link.toStdString();
    EXPECT_FALSE(link.contains(QStringLiteral("HYPERLINK"))) << link.toStdString();

    // Without the notes the block holds the witnesses only; a hidden witness is the placeholder.
    options.set(opt::mEMemo, false);
    protectLiving(true);
    const QString hidden = MarriageSupplementsText(*ctx, nullptr, 1, 1, lk::FamilySheet2, QStringLiteral("m"));
    EXPECT_TRUE(hidden.startsWith(kHeading + QStringLiteral("\\~...  {\\b Stein} Anna.\\par \\~....\\par {\\i Trauzeugen: }")))
        << hidden.toStdString();
    EXPECT_TRUE(hidden.contains(QStringLiteral("1)\\~***Datenschutz!***"))) << hidden.toStdString();
    EXPECT_FALSE(hidden.contains(QStringLiteral("Otto")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("Paul")));
    // Both records counted as marriages: nothing further to say.
    EXPECT_EQ(MarriageSupplementsText(*ctx, nullptr, 1, 2, lk::FamilySheet2, QStringLiteral("m")), QString());
}

TEST_F(SupplementsTest, WitnessesPointToTheListedSpouseInsteadOfNamingThem) {
    options.set(opt::mTRZ, true);
    options.set(opt::mBmk, false);
    options.set(opt::mPageRef, false);
    listTables({{{f::PN, 1}, {f::Kek, 2.0}, {f::Num, 1}}, {{f::PN, 2}, {f::Kek, 3.0}, {f::Num, 2}}}, {1, 2});
    ASSERT_TRUE(familydb::GoToEN(*database, 2));
    const QString end = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
    struct Case {
        int listKind;
        bool grouped;
        QString expected;
    } cases[] = {
        // Ancestor list: the wife's Kekule number.
        {lk::AncestorList, true, QStringLiteral("{\\i Trauzeugen: }siehe {\\b 3}") + end},
        {lk::AncestorList, false, QStringLiteral("{\\i Trauzeugen: }siehe {\\b 3}") + end},
        // Descendant list: no reference of its own, so the word for her.
        {lk::DescendantList, true, QStringLiteral("{\\i Trauzeugen: }siehe Partnerin") + end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listKind);
        int count = 0;
        EXPECT_EQ(reports::sources::MarriageWitnessesText(*ctx, 1, 2, c.grouped, c.listKind, &count), c.expected);
        EXPECT_EQ(count, 2);
    }
    // The spouse is the one of marriage 2, wherever Ehen.db stands.
    ASSERT_TRUE(familydb::GoToEN(*database, 3));
    EXPECT_EQ(reports::sources::MarriageWitnessesText(*ctx, 1, 2, true, lk::AncestorList),
              QStringLiteral("{\\i Trauzeugen: }siehe {\\b 3}") + end);
    // From the wife's side the husband is "Partner".
    EXPECT_EQ(reports::sources::MarriageWitnessesText(*ctx, 2, 2, true, lk::DescendantList),
              QStringLiteral("{\\i Trauzeugen: }siehe Partner") + end);
    // A spouse not in the list: the witnesses are named.
    listTables({{{f::PN, 1}, {f::Kek, 2.0}, {f::Num, 1}}}, {1});
    const QString named = reports::sources::MarriageWitnessesText(*ctx, 1, 2, false, lk::AncestorList);
    EXPECT_TRUE(named.contains(QStringLiteral("Paul"))) << named.toStdString();
    EXPECT_FALSE(named.contains(QStringLiteral("siehe")));
}

TEST_F(SupplementsTest, WitnessesAndGodparentsAreFiledInTheirRegisters) {
    using reports::phrases::RelationRegisterIndex;
    options.set(opt::mTRZ, true);
    options.set(opt::mTrzInx, true);
    options.set(opt::mPatInx, true);
    protectLiving(true);
    ASSERT_TRUE(familydb::GoToEN(*database, 2));
    reports::sources::MarriageWitnessesText(*ctx, 1, 2, true, lk::PersonNumbers);
    const reports::ReportRegister& witnesses = report->registers[RelationRegisterIndex(2)];
    // Paul, filed with both spouses; hidden Otto is not filed.
    ASSERT_EQ(witnesses.size(), 1);
    EXPECT_TRUE(witnesses.entries().at(0).key.endsWith(QStringLiteral("PN=4"))) << witnesses.entries().at(0).key.toStdString();
    EXPECT_EQ(witnesses.entries().at(0).refs, (QStringList{QStringLiteral("*PN=1"), QStringLiteral("*PN=2")}));

    reports::sources::GodparentsList(*ctx, 1, lk::PersonNumbers, false);
    const reports::ReportRegister& paten = report->registers[RelationRegisterIndex(1)];
    ASSERT_EQ(paten.size(), 1);  // Maria; hidden Otto is not filed
    EXPECT_TRUE(paten.entries().at(0).key.endsWith(QStringLiteral("PN=5"))) << paten.entries().at(0).key.toStdString();
    EXPECT_EQ(paten.entries().at(0).refs, QStringList{QStringLiteral("*PN=1")});
    // The godchildren of Maria file under her as well (the same pair once).
    reports::sources::GodchildrenList(*ctx, 5, lk::PersonNumbers, true);
    ASSERT_EQ(paten.size(), 1);
    EXPECT_EQ(paten.entries().at(0).refs, QStringList{QStringLiteral("*PN=1")});
    // Without the register options nothing more is filed.
    options.set(opt::mPatInx, false);
    options.set(opt::mTrzInx, false);
    protectLiving(false);
    reports::sources::GodparentsList(*ctx, 1, lk::PersonNumbers, false);
    reports::sources::MarriageWitnessesText(*ctx, 1, 2, true, lk::PersonNumbers);
    EXPECT_EQ(paten.size(), 1);
    EXPECT_EQ(witnesses.size(), 1);
}

TEST_F(SupplementsTest, SpellingVariants) {
    int pn = kVariantsFirstPn;
    for (const VariantCase& c : kVariantCases) {
        SCOPED_TRACE(pn);
        at(pn++);
        const QString parts = QString::fromUtf8(c.expectedParts);
        EXPECT_EQ(SpellingVariantsText(*ctx),
                  parts.isEmpty() ? QString() : QStringLiteral("{\\i Weitere Schreibweisen:}") + parts + QStringLiteral("\r\n\\line "));
    }
    // A hidden person: nothing of its names.
    protectLiving(true);
    ctx->SetPerson(3);
    EXPECT_EQ(SpellingVariantsText(*ctx), QString());
}

TEST_F(SupplementsTest, MediaFollowTheSettingsAndStayInsideTheMediaFolders) {
    const QString folder = state().DatabaseDir;
    for (const char* name : {"hochzeit.jpg", "kind.jpg", "brief.pdf"}) {
        QFile file(folder + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The file a name with ".." points to exists beside the folders, but is not taken.
    {
        QFile outside(QDir(folder).absoluteFilePath(QStringLiteral("../../geheim.pdf")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("x");
    }
    // Pictures are known by the program's extension list.
    const QStringList savedExtensions = Program().PictureExtensions;
    Program().PictureExtensions = {QStringLiteral(".JPG")};
    options.set(opt::mBmk, true);
    options.set(opt::wwwGrp, opt::mediachoice::All);
    options.set(opt::BildGrp, opt::mediachoice::Marked);
    options.set(opt::DokGrp, opt::mediachoice::All);
    reports::sources::SourceNotes notes(*database, report->options());
    const QString text = PersonMediaText(*ctx, notes, 1);

    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "{\\field{\\*\\fldinst { HYPERLINK  \"https://example.org/ahnen\" }}{\\fldrslt {\\cs16\\ul\\cf2\\ Stammbaum online}}}\r\n\\line ")))
        << text.toStdString();
    // Only web and mail addresses become links.
    EXPECT_FALSE(text.contains(QStringLiteral("HYPERLINK  \"javascript"))) << text.toStdString();
    // The marked picture with its dated caption; the unmarked one is left out.
    EXPECT_TRUE(text.contains(QStringLiteral("INCLUDEPICTURE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("{\\i Bild: }12.05.1900 Hochzeit"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("kind.jpg")));
    // A name leading out of the folder is looked up by its file name inside it only.
    EXPECT_TRUE(text.contains(QStringLiteral("geheim.pdf: {\\cf6 nicht vorhanden }"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("..")));
    // The document found in the folder as a link with its caption, last without a line end.
    EXPECT_TRUE(text.endsWith(QStringLiteral("{\\cs16\\ul\\cf2\\ Brief}}}"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("brief.pdf\" }}"))) << text.toStdString();
    EXPECT_TRUE(bracesBalance(text));

    // "keine" everywhere: nothing; a hidden person's media are not printed.
    for (const QString& id : {opt::wwwGrp, opt::BildGrp, opt::DokGrp}) options.set(id, opt::mediachoice::None);
    EXPECT_EQ(PersonMediaText(*ctx, notes, 1), QString());
    for (const QString& id : {opt::wwwGrp, opt::BildGrp, opt::DokGrp}) options.set(id, opt::mediachoice::All);
    EXPECT_FALSE(PersonMediaText(*ctx, notes, 3).isEmpty());
    protectLiving(true);
    EXPECT_EQ(PersonMediaText(*ctx, notes, 3), QString());
    Program().PictureExtensions = savedExtensions;
}

TEST_F(SupplementsTest, LastChangeLine) {
    reports::sources::SourceNotes notes(*database, report->options());
    at(1);
    EXPECT_EQ(SourcesAndLastChange(*ctx, notes), QString());
    options.set(opt::mLastChg, true);
    at(1);
    EXPECT_EQ(SourcesAndLastChange(*ctx, notes),
              QStringLiteral("{\\i Letzte Änderung: }12.03.2024 10:15:00\r\n\\line "));
    at(4);  // never changed
    EXPECT_EQ(SourcesAndLastChange(*ctx, notes), QString());
}

TEST_F(SupplementsTest, QueryMemoOfTheResultRow) {
    listTables({{{f::PN, 1}, {f::Kek, 1.0}, {f::Num, 1}, {f::Memo, QStringLiteral("Gefunden in Akte {5} Blatt 3")}},
                {{f::PN, 4}, {f::Kek, 2.0}, {f::Num, 2}, {f::Memo, QString()}}},
               {1, 4});
    EXPECT_EQ(QueryMemoText(*ctx, nullptr, 1, true), QString());  // option off
    options.set(opt::mKTabMemo, true);
    numberTable_->setIndexFieldNames(f::PN);
    EXPECT_EQ(QueryMemoText(*ctx, nullptr, 1, false), QStringLiteral("Gefunden in Akte \\{5\\} Blatt 3.\r\n\\line "));
    options.set(opt::mVorlauffett, true);
    EXPECT_EQ(QueryMemoText(*ctx, nullptr, 1, true),
              QStringLiteral("\\pard \\keepn\\widctlpar \\li1134\\widctlpar {\\b Gefunden in Akte \\{5\\} Blatt 3.}\\par "));
    EXPECT_EQ(QueryMemoText(*ctx, nullptr, 4, true), QString());  // empty memo
    // A list walking its table in another order: only the current row is read, and only
    // when it is the person's.
    numberTable_->setIndexFieldNames(f::Kek);
    numberTable_->first();
    EXPECT_EQ(QueryMemoText(*ctx, nullptr, 4, true), QString());
    EXPECT_EQ(numberTable_->indexFieldNames(), f::Kek);
    EXPECT_EQ(QueryMemoText(*ctx, nullptr, 1, false), QStringLiteral("Gefunden in Akte \\{5\\} Blatt 3.\r\n\\line "));
}
