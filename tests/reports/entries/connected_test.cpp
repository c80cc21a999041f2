// Connected persons in report entries and in the window "Verbundene Personen": relation
// words by sex, number and direction, the layouts of several persons, marriage links and the
// partner's reference, hidden persons as the placeholder, and the return to the person the
// builders were called for.

#include "../phrases/phrasefixture.h"

#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/personpage.h"
#include "reports/entries/connected.h"
#include "reports/entries/connectedoptions.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourceoptions.h"
#include "settings/relationdefs.h"

#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_connected_test {

using namespace reports::entries;
using namespace phrasestest;
namespace copt = reports::options::connected;

namespace {

// Paragraph codes of the layouts, as the connected-person blocks write them.
const QString kHeading = QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");
const QString kLine = QStringLiteral("\\par \\pard \\ql \\fi-283\\li1701\\ri0\\tx1701\\keep\\widctlpar\\faauto\\rin0\\lin1701\\itap0 ");
const QString kEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
const QString kLine2 = QStringLiteral("\r\n\\par \\pard \\li284\\widctlpar \\fi-284 ");
const QString kEnd2 = QStringLiteral("\\par \\pard ");
// The birth phrase after a connected person's name: ", " and the birth sign with the year.
QString B(const char* year) { return QStringLiteral(", *") + PB + QString::fromUtf8(year); }

class ConnectedTest : public PhraseTest {
protected:
    void link(int pn, int pnv, int en, const char* art, const char* memo = "") {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                                {{{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {f::Art, QString::fromUtf8(art)},
                                  {f::Memo, QString::fromUtf8(memo)}}});
    }
    void marriage(int en, int man, int woman, const char* date, const char* place, const char* kind = "",
                  const char* text = "") {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {{{f::EN, en}, {f::PNM, man}, {f::ENrM, 1}, {f::PNF, woman}, {f::ENrF, 1},
                                  {f::V, QStringLiteral("X")}, {f::Datum, QString::fromUtf8(date)},
                                  {f::Ort, QString::fromUtf8(place)}, {f::MarriageKind, QString::fromUtf8(kind)},
                                  {f::Text, QString::fromUtf8(text)}}});
    }
    void name(int pn, const char* surname, const char* given, const char* sex, QVariantMap more = {}) {
        more.insert(f::FName, QString::fromUtf8(surname));
        more.insert(f::VName, QString::fromUtf8(given));
        more.insert(f::Geschl, QString::fromUtf8(sex));
        person(pn, more);
    }
    // Anna (1) has the godparents Maria (2) and Hans (5); Karl (10) married Eva (11) with the
    // witnesses Otto (12) and a person output must hide (13); Karl has the guardian Otto and
    // a link of a kind no grid defines.
    void family() {
        // Born before the limit year of the privacy filter, so shown.
        name(1, "Brunn", "Anna", "f", born("1850"));
        name(2, "Adler", "Maria", "f", born("1820"));
        name(5, "Zorn", "Hans", "m", born("1821"));
        name(10, "Brunn", "Karl", "m", born("1825"));
        name(11, "Stein", "Eva", "f", born("1828"));
        name(12, "Zeuge", "Otto", "m", born("1800"));
        name(13, "Geheim", "Ida", "f", {{f::GebDat, QStringLiteral("1950")}});
        link(1, 2, 0, "PAT", "Taufe in Musterdorf");
        link(1, 5, 0, "PAT");
        link(10, 12, 0, "VOM");
        link(10, 12, 0, "XYZ");
        link(0, 12, 1, "TRZ");
        link(0, 13, 1, "TRZ");
        marriage(1, 10, 11, "12.05.1850", "Musterdorf");
        open();
        options.set(copt::Zverh, QStringLiteral("oo"));
        options.set(copt::Zunehel, QStringLiteral("o-o"));
        options.set(copt::Zschei, QStringLiteral("o|o"));
        options.set(opt::oLeb, true);
        options.set(opt::Edit1, QStringLiteral("1900"));
        kinds.person = RelationRows(settings::BuiltInPersonRelations());
        kinds.marriage = RelationRows(settings::BuiltInMarriageRelations());
    }
    static QVariantMap born(const char* year) { return {{f::GebDat, QString::fromUtf8(year)}}; }
    int atPN() { return familydb::rows::number(database->ATab, f::PN); }

    RelationKinds kinds;
};

}  // namespace

// The relation word by the person's sex, number and direction; a code no grid holds.
TEST_F(ConnectedTest, RelationWordsBySexNumberAndDirection) {
    family();
    struct Case {
        int pn;
        const char* code;
        bool inverse, plural;
        int listKind;
        const char* expected;
    } cases[] = {
        {5, "PAT", false, false, 1, "{\\i Pate: }"},
        {2, "PAT", false, false, 1, "{\\i Patin: }"},
        {2, "PAT", false, true, 1, "{\\i Paten: }"},
        {5, "PAT", true, false, 1, "{\\i Pate von: }"},
        {2, "PAT", true, true, 1, "{\\i Patin von: }"},  // the inverse word has no plural
        {12, "VOM", false, true, 1, "{\\i Vormünder: }"},
        {12, "VOM", true, false, 1, "{\\i Mündel: }"},
        {11, "TRZ", false, false, 1, "{\\i Trauzeugin: }"},
        {12, "TRZ", true, false, 1, "{\\i Trauzeuge bei: }"},
        {12, "pat", false, false, 1, "{\\i Pate: }"},  // codes are compared ignoring case
        {12, "XYZ", false, false, 1, "{\\i XYZ (Kein Eintrag vorhanden): }"},
        {5, "PAT", false, false, 8, "__{\\i Pate: }"},
        {13, "PAT", false, false, 8, "__{\\i Patin: }"},  // a hidden person still has its word
    };
    for (const Case& k : cases)
        EXPECT_EQ(LinkedPersonRelation(*ctx, kinds, k.pn, QString::fromUtf8(k.code), k.inverse, k.plural, k.listKind),
                  QString::fromUtf8(k.expected))
            << k.code << " " << k.pn;
}

// Two godparents, each on a line of its own and numbered, or running with two blanks; the
// godmother's own block names her godchild with the inverse word.
TEST_F(ConnectedTest, SeveralPersonsOfOneKindInTheWindowLayout) {
    family();
    LinkedPersonsFlags own;
    own.eachOnOwnLine = true;
    EXPECT_EQ(LinkedPersonsText(*ctx, kinds, 1, 8, own),
              kHeading + QStringLiteral("__{\\i Paten: }") + kLine + QStringLiteral("1)\\~PN=2 Adler Maria") + B("1820") + kLine +
                  QStringLiteral("2)\\~PN=5 Zorn Hans") + B("1821") + kEnd);
    EXPECT_EQ(ctx->person().PN, 1);
    EXPECT_EQ(atPN(), 1);

    LinkedPersonsFlags running;
    EXPECT_EQ(LinkedPersonsText(*ctx, kinds, 1, 8, running),
              kHeading + QStringLiteral("__{\\i Paten: }1)\\~PN=2 Adler Maria") + B("1820") + QStringLiteral("  2)\\~PN=5 Zorn Hans") +
                  B("1821") + kEnd);

    EXPECT_EQ(LinkedPersonsText(*ctx, kinds, 2, 8, own),
              kHeading + QStringLiteral("__{\\i Patin von: }PN=1 Brunn Anna") + B("1850") + kEnd);
    EXPECT_EQ(atPN(), 2);

    // Left out as the body of the entry writes them.
    LinkedPersonsFlags noGodparents;
    noGodparents.withoutGodparents = true;
    EXPECT_EQ(LinkedPersonsText(*ctx, kinds, 1, 8, noGodparents), QString());
    LinkedPersonsFlags noGodchildren;
    noGodchildren.withoutGodchildren = true;
    EXPECT_EQ(LinkedPersonsText(*ctx, kinds, 2, 8, noGodchildren), QString());
}

// The paragraph codes of the layouts: family sheet (2), family book (5), plain lines (9).
TEST_F(ConnectedTest, LayoutKindsChooseTheParagraphCodes) {
    family();
    LinkedPersonsFlags own;
    own.eachOnOwnLine = true;
    struct Case {
        int kind;
        QString heading, line, end;
    } cases[] = {
        {2, kLine2, kLine2, kEnd2},
        {5, QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar \\keep\\widctlpar "),
         QStringLiteral("\\par \\pard \\fi-284\\li284\\widctlpar \\keep\\widctlpar "), kEnd2},
        {9, QStringLiteral("\r\n\\line "), QStringLiteral("\r\n\\line "), QStringLiteral("\r\n\\line ")},
        {1, kHeading, kLine, kEnd},
    };
    for (const Case& k : cases) {
        const QString t = LinkedPersonsText(*ctx, kinds, 1, k.kind, own);
        EXPECT_TRUE(t.startsWith(k.heading + QStringLiteral("{\\i Paten: }") + k.line + QStringLiteral("1)\\~")))
            << k.kind << " " << t.toStdString();
        EXPECT_TRUE(t.contains(k.line + QStringLiteral("2)\\~"))) << k.kind << " " << t.toStdString();
        EXPECT_TRUE(t.endsWith(k.end)) << k.kind << " " << t.toStdString();
        EXPECT_TRUE(bracesBalance(t)) << k.kind;
        EXPECT_EQ(atPN(), 1);
    }
}

// The person's own links first (in the order of the person grid, unknown kinds in row 0 before
// them), then the persons linked to its marriages; a hidden witness is the placeholder.
TEST_F(ConnectedTest, PersonAndMarriageLinksInOrderWithHiddenWitness) {
    family();
    LinkedPersonsFlags own;
    own.eachOnOwnLine = true;
    const QString t = LinkedPersonsText(*ctx, kinds, 10, 8, own);
    const qsizetype unknown = t.indexOf(QStringLiteral("__{\\i XYZ (Kein Eintrag vorhanden): }PN=12 Zeuge Otto"));
    const qsizetype guardian = t.indexOf(QStringLiteral("__{\\i Vormund: }PN=12 Zeuge Otto"));
    const qsizetype witnesses = t.indexOf(QStringLiteral("__{\\i Trauzeugen} bei oo"));
    ASSERT_GE(unknown, 0) << t.toStdString();
    EXPECT_LT(unknown, guardian) << t.toStdString();
    EXPECT_LT(guardian, witnesses) << t.toStdString();
    // The witnesses in the order of their names (the hidden one is filed under hers).
    EXPECT_TRUE(t.contains(kLine + QStringLiteral("1)\\~PN=13 ***Datenschutz!***") + kLine + QStringLiteral("2)\\~PN=12 Zeuge Otto")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Geheim")));
    EXPECT_FALSE(t.contains(QStringLiteral("Ida")));
    EXPECT_EQ(atPN(), 10);
    EXPECT_EQ(familydb::rows::number(database->ETab, f::EN), 1);

    LinkedPersonsFlags noMarriages = own;
    noMarriages.withoutMarriages = true;
    EXPECT_FALSE(LinkedPersonsText(*ctx, kinds, 10, 8, noMarriages).contains(QStringLiteral("Trauzeugen")));
    LinkedPersonsFlags noWitnesses = own;
    noWitnesses.withoutWitnesses = true;
    EXPECT_FALSE(LinkedPersonsText(*ctx, kinds, 10, 8, noWitnesses).contains(QStringLiteral("Trauzeugen")));
}

// A witness's own block: the marriage he witnessed, with both spouses.
TEST_F(ConnectedTest, InverseMarriageLinkNamesTheMarriage) {
    family();
    LinkedPersonsFlags own;
    own.eachOnOwnLine = true;
    const QString t = LinkedPersonsText(*ctx, kinds, 12, 8, own);
    EXPECT_TRUE(t.contains(QStringLiteral("__{\\i Trauzeuge bei: }oo") + PB + QStringLiteral("1/1"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("PN=10 {\\b Brunn} Karl mit PN=11 {\\b Stein} Eva)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("__{\\i Mündel: }PN=10 Brunn Karl"))) << t.toStdString();
    EXPECT_EQ(atPN(), 12);
}

// In a list whose work table holds the partner, the witnesses are not listed again: "siehe"
// and the partner's reference, or "Partnerin" when she has none.
TEST_F(ConnectedTest, MarriageWitnessesReferToTheListedPartner) {
    family();
    db::TableDef w;
    w.add(f::PN, db::FieldType::Integer);
    w.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    db::Table work;
    work.setDatabaseName(state().DatabaseDir);
    work.setTableName(QStringLiteral("_WorkScr.db"));
    work.setDefinitionForCreate(w);
    work.createTable();
    work.open();
    work.append();
    work.setValue(f::PN, 11);
    work.post();
    ctx->workTable = &work;

    const QString shortText = [&] {
        familydb::GoToEN(*database, 1);
        return ShortMarriageText(*ctx);
    }();
    EXPECT_TRUE(shortText.startsWith(QStringLiteral("oo"))) << shortText.toStdString();
    EXPECT_TRUE(shortText.contains(QStringLiteral("1850"))) << shortText.toStdString();
    EXPECT_TRUE(shortText.contains(QStringLiteral("Musterdorf"))) << shortText.toStdString();

    // An ancestor list (kind 1): Eva has no Kekule number here, so she is "Partnerin".
    EXPECT_EQ(MarriageLinkedPersonsText(*ctx, kinds, 10, 1, false, false, true, 1),
              kHeading + QStringLiteral("{\\i Trauzeugen}") + QStringLiteral(" bei ") + shortText +
                  QStringLiteral(": siehe Partnerin"));
    // The result list (kind 7) numbers her: "siehe" and her number.
    db::TableDef k;
    k.add(f::PN, db::FieldType::Integer).add(f::Kek, db::FieldType::Number).add(f::Num, db::FieldType::Integer);
    k.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    db::Table numbers;
    numbers.setDatabaseName(state().DatabaseDir);
    numbers.setTableName(QStringLiteral("_KkScr.db"));
    numbers.setDefinitionForCreate(k);
    numbers.createTable();
    numbers.open();
    numbers.append();
    numbers.setValue(f::PN, 11);
    numbers.setValue(f::Kek, 4);
    numbers.setValue(f::Num, 4);
    numbers.post();
    ctx->numberTable = &numbers;
    EXPECT_EQ(MarriageLinkedPersonsText(*ctx, kinds, 10, 1, false, false, true, 7),
              kHeading + QStringLiteral("{\\i Trauzeugen} bei ") + shortText + QStringLiteral(": siehe {\\b 4}"));
    // The window (kind 8) always lists them.
    const QString window = MarriageLinkedPersonsText(*ctx, kinds, 10, 1, false, false, true, 8);
    EXPECT_TRUE(window.contains(QStringLiteral("2)\\~PN=12 Zeuge Otto"))) << window.toStdString();
    // Without witnesses nothing is left of this marriage.
    EXPECT_EQ(MarriageLinkedPersonsText(*ctx, kinds, 10, 1, false, true, true, 8), QString());
    EXPECT_EQ(MarriageLinkedPersonsText(*ctx, kinds, 10, 0, false, false, true, 8), QString());
    EXPECT_EQ(atPN(), 10);
    EXPECT_EQ(familydb::rows::number(database->ETab, f::EN), 1);
    ctx->workTable = nullptr;
    ctx->numberTable = nullptr;
}

// The connected marriage by union kind, and a marriage text standing for the partner.
TEST_F(ConnectedTest, ConnectedMarriageByUnionKindAndPartnerText) {
    name(20, "Brunn", "Karl", "m");
    name(21, "Stein", "Eva", "f");
    marriage(1, 20, 21, "", "", "U");
    marriage(2, 20, 21, "", "", "T");
    marriage(3, 20, 21, "", "", "K");
    marriage(4, 20, 0, "", "", "", "Maria Adler *03.04.1830 +05.06.1890");
    marriage(5, 20, 0, "", "", "", "Maria Adler *03.04.1830 +<.05.06.1890");
    marriage(6, 20, 0, "", "", "S", "unbekannt *");
    open();
    options.set(copt::Zverh, QStringLiteral("oo"));
    options.set(copt::Zunehel, QStringLiteral("o-o"));
    options.set(copt::Zschei, QStringLiteral("o|o"));
    options.set(opt::Zgest, QStringLiteral("+"));
    ASSERT_TRUE(ctx->SetPerson(20));
    auto at = [&](int en) {
        familydb::GoToEN(*database, en);
        return ConnectedMarriageText(*ctx, 8, false);
    };
    const QString spouses = QStringLiteral("PN=20 {\\b Brunn} Karl mit PN=21 {\\b Stein} Eva");
    const QString u = at(1), t = at(2), k = at(3);
    EXPECT_TRUE(u.startsWith(QStringLiteral("o-o") + PB + QStringLiteral("1/1"))) << u.toStdString();
    EXPECT_TRUE(u.endsWith(QStringLiteral(" (") + spouses + QStringLiteral(".)"))) << u.toStdString();
    EXPECT_TRUE(t.startsWith(QStringLiteral("o|o") + PB + QStringLiteral("1/1"))) << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral(" (") + spouses + QStringLiteral(")"))) << t.toStdString();
    EXPECT_TRUE(k.startsWith(QStringLiteral("oo") + PB + QStringLiteral("1/1 K"))) << k.toStdString();

    // Children "aus Ehen-Memo": the text names the partner, its first word bold.
    options.set(copt::KindGrp, 1);
    options.set(copt::mEmit, true);
    options.set(opt::mAlter, true);
    const QString withAge = at(4);
    EXPECT_TRUE(withAge.contains(QStringLiteral("PN=20 {\\b Brunn} Karl mit {\\b Maria} Adler *03.04.1830 +05.06.1890, 60")))
        << withAge.toStdString();
    // "+<." is a bound, not the day of death: worded, and no age.
    const QString before = at(5);
    EXPECT_TRUE(before.contains(QStringLiteral("+vor 05.06.1890)"))) << before.toStdString();
    EXPECT_FALSE(before.contains(QStringLiteral(", 60"))) << before.toStdString();
    // "*" without a date gives no age; a separation is " von ".
    const QString unknown = at(6);
    EXPECT_TRUE(unknown.contains(QStringLiteral(" von {\\b unbekannt} *)"))) << unknown.toStdString();
    options.set(copt::KindGrp, 0);
    EXPECT_TRUE(at(4).contains(QStringLiteral("Karl. Maria Adler"))) << at(4).toStdString();
    EXPECT_EQ(atPN(), 20);
}

// The window's text for the link row the grid stands on.
TEST_F(ConnectedTest, WindowTextOfOneLinkRow) {
    family();
    LinkRow godmother{1, 2, 0, QStringLiteral("PAT"), QStringLiteral("Taufe in Musterdorf")};
    EXPECT_EQ(LinkedPersonsPanelText(*ctx, kinds, 1, godmother, true), QStringLiteral("__{\\i Patin: }PN=2 Adler Maria") + B("1820"));
    options.set(copt::mVPMemo, true);
    EXPECT_EQ(LinkedPersonsPanelText(*ctx, kinds, 1, godmother, true),
              QStringLiteral("__{\\i Patin: }PN=2 Adler Maria") + B("1820") + QStringLiteral(". Taufe in Musterdorf."));  // a memo ends as a sentence
    options.set(copt::mVPMemo, false);
    EXPECT_EQ(atPN(), 1);
    // Shown from the godmother: the godchild, with her own inverse word.
    EXPECT_EQ(LinkedPersonsPanelText(*ctx, kinds, 2, godmother, false),
              QStringLiteral("__{\\i Patin von: }PN=1 Brunn Anna") + B("1850"));
    EXPECT_EQ(atPN(), 2);
    // A hidden person's row gives the placeholder only.
    LinkRow hidden{0, 13, 1, QStringLiteral("TRZ"), QString()};
    const QString fromHidden = LinkedPersonsPanelText(*ctx, kinds, 13, hidden, false);
    EXPECT_TRUE(fromHidden.startsWith(QStringLiteral("__{\\i Trauzeugin bei: }oo"))) << fromHidden.toStdString();
    EXPECT_EQ(atPN(), 13);
    LinkRow toHidden{10, 13, 0, QStringLiteral("VOM"), QStringLiteral("geheim")};
    options.set(copt::mVPMemo, true);
    EXPECT_EQ(LinkedPersonsPanelText(*ctx, kinds, 10, toHidden, true),
              QStringLiteral("__{\\i Vormund: }PN=13 ***Datenschutz!***"));
    // The marriage panel lists the witnesses each on a line of its own.
    const QString witnesses = MarriageLinksPanelText(*ctx, kinds, 10, 1);
    EXPECT_TRUE(witnesses.startsWith(kHeading + QStringLiteral("__{\\i Trauzeugen} bei oo"))) << witnesses.toStdString();
    EXPECT_TRUE(witnesses.contains(QStringLiteral(": ") + kLine + QStringLiteral("1)\\~PN=13 ***Datenschutz!***") + kLine +
                                   QStringLiteral("2)\\~PN=12 Zeuge Otto")))
        << witnesses.toStdString();
    EXPECT_EQ(MarriageLinksPanelText(*ctx, kinds, 10, 0), QString());
}

}  // namespace unit_connected_test
