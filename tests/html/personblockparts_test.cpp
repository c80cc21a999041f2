// The middle and end parts of a person block on the site's person pages: the life phases with
// their places (escaped, in their order), the other spellings of the names and the memo, each
// under the option that asks for it, and none of it for a person output must hide.

#include "familydb/fields.h"
#include "familydb/schema.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/keepsite.h"
#include "siterunfixture.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

struct PhaseRow {
    int pn;
    const char* art;
    const char* lebensph;
    const char* ort;
    const char* zusatz;
};

class PersonBlockPartsTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        SiteRunTest::SetUp();
        for (const char* id : {"mLP", "mPMemo", "mSchreibw"})
            check(id, true);
        setNumber("NamBox2", 1);  // the other spellings in the body text
        startRequest(QStringLiteral("Phasen"), QStringLiteral("Phasen"));
        request.window.checks[QStringLiteral("mFrames")] = false;
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Phasen.db");
    }

    void check(const char* id, bool on) {
        options.set(QString::fromLatin1(id), on);
        einst->setChecked(QString::fromLatin1(id), on);
    }
    void setNumber(const char* id, int value) {
        options.set(QString::fromLatin1(id), value);
        einst->setItemIndex(QString::fromLatin1(id), value);
    }

    // Person 1 (shown) with an occupation and a residence, another spelling and a memo;
    // person 2 (born 1950, hidden) with phases of its own; both listed.
    void family(bool withMarriages = false) {
        if (withMarriages)
            testsupport::appendRows(
                state().DatabaseDir, familydb::tables::Ehen,
                {{{f::EN, 1}, {f::PNM, 1}, {f::PNF, 0}, {f::ENrM, 1}, {f::ENrF, 0}, {f::V, "X"}, {f::Text, "Fremd"}},
                 {{f::EN, 2}, {f::PNM, 1}, {f::PNF, 0}, {f::ENrM, 2}, {f::ENrF, 0}, {f::V, " "},
                  {f::Memo, QStringLiteral("Zweite Trauung <still> verschoben")}}});
        QList<QVariantMap> rows;
        const auto person = [&rows](int pn, const char* born, const char* fname2, const char* memo) {
            rows.append({{f::PN, pn},
                         {f::Vater, 0},
                         {f::Mutter, 0},
                         {f::Geschl, QStringLiteral("m")},
                         {f::FName, QStringLiteral("Berg")},
                         {f::FName2, QString::fromUtf8(fname2)},
                         {f::VName, QStringLiteral("Kind%1").arg(pn)},
                         {f::GebDat, QString::fromLatin1(born)},
                         {f::Memo, QString::fromUtf8(memo)}});
        };
        person(1, "1850.01.01", "Bergh", "Er zog 1890 fort <nach Amerika>.");
        person(2, "1950.01.01", "Geheimname", "Geheimnotiz");
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
        const PhaseRow phases[] = {{1, "BER", "Schmied", "D\xc3\xbcren", "Hof <Nord> & S\xc3\xbc" "d"},
                                   {1, "WOH", "", "L\xc3\xbc" "beck", ""},
                                   {2, "BER", "Geheimberuf", "Geheimort", ""}};
        QList<QVariantMap> phaseRows;
        int folge = 0;
        for (const PhaseRow& p : phases)
            phaseRows.append({{f::PN, p.pn},
                              {f::Folge, folge += 3},
                              {f::Art, QString::fromLatin1(p.art)},
                              {f::VonDatum, QString()},
                              {f::V, QStringLiteral(" ")},
                              {f::BisDatum, QString()},
                              {f::B, QStringLiteral(" ")},
                              {f::Lebensph, QString::fromUtf8(p.lebensph)},
                              {f::Ort, QString::fromUtf8(p.ort)},
                              {f::Zusatz, QString::fromUtf8(p.zusatz)},
                              {f::Memo, QString()},
                              {f::Vorzug, QString()}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen, phaseRows);
        ASSERT_TRUE(openDatabase());
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        for (int pn : {1, 2}) {
            k->append();
            k->setValue(f::PN, pn);
            k->setValue(f::Sort, QStringLiteral("Berg !Kind%1 !1850 !").arg(pn));
            k->post();
        }
        work.closeListTable();
    }

    QMap<QString, QString> writeSite(const QString& theme) {
        request.theme = theme;
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        const SiteRunResult r = run.Start(request);
        EXPECT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        return sitetest::SitePagesByName(mainPath + theme);
    }

    // The block of person pn on the person pages, from its anchor to the next heading, with
    // the umlauts of the fixture's words read back from either entity form (the page's
    // escaping itself is what the checks look at).
    static QString personBlock(const QMap<QString, QString>& pages, int pn) {
        QString block = sitetest::PersonBlock(pages, pn);
        for (const char* e : {"&uuml;", "&#252;"})
            block.replace(QString::fromLatin1(e), QStringLiteral("\u00fc"));
        return block;
    }
};

}  // namespace

TEST_F(PersonBlockPartsTest, LifePhasesStandInOrderWithTheirPlacesEscaped) {
    family();
    const QMap<QString, QString> pages = writeSite(QStringLiteral("Phasen"));
    const QString block = personBlock(pages, 1);
    ASSERT_FALSE(block.isEmpty());
    const qsizetype smith = block.indexOf(QStringLiteral("Schmied"));
    const qsizetype dueren = block.indexOf(QStringLiteral("D\u00fcren"));
    const qsizetype luebeck = block.indexOf(QStringLiteral("L\u00fcbeck"));
    ASSERT_GE(smith, 0) << qPrintable(block);
    EXPECT_GT(dueren, smith) << qPrintable(block);
    EXPECT_GT(luebeck, dueren) << qPrintable(block);
    // The addition's markup characters are text.
    EXPECT_TRUE(block.contains(QStringLiteral("Hof &lt;Nord&gt; &amp; S\u00fcd"))) << qPrintable(block);
    EXPECT_FALSE(block.contains(QStringLiteral("<Nord>"))) << qPrintable(block);
    // The other spelling under its caption, the memo once and escaped.
    EXPECT_TRUE(block.contains(QStringLiteral("Weitere Schreibweisen:"))) << qPrintable(block);
    EXPECT_TRUE(block.contains(QStringLiteral("Bergh"))) << qPrintable(block);
    EXPECT_EQ(block.count(QStringLiteral("Er zog 1890 fort &lt;nach Amerika&gt;.")), 1) << qPrintable(block);
    // The phases come after the name's other spellings and before the memo.
    EXPECT_LT(block.indexOf(QStringLiteral("Bergh")), smith);
    EXPECT_GT(block.indexOf(QStringLiteral("Er zog 1890")), luebeck);

    // The hidden person's data stands on no page.
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        for (const char* secret : {"Geheimberuf", "Geheimort", "Geheimname", "Geheimnotiz"})
            EXPECT_FALSE(it.value().contains(QString::fromLatin1(secret))) << it.key().toStdString() << " " << secret;
    testsupport::KeepSiteCopy("VORLIND_KEEP_PBLOCK_SITE", mainPath + QStringLiteral("Phasen"));
}

TEST_F(PersonBlockPartsTest, EachOptionTakesOnlyItsOwnPartAway) {
    family();
    const struct {
        const char* name;
        const char* option;     // switched off (or NamBox2 set to 0 when null)
        const char* goneText;   // not in the block any more
        const char* keptText;   // still in the block
    } cases[] = {
        {"life phases", "mLP", "Schmied", "Weitere Schreibweisen:"},
        {"memo", "mPMemo", "Er zog 1890", "Schmied"},
        {"spellings", "mSchreibw", "Weitere Schreibweisen:", "Schmied"},
        {"spellings in the name", nullptr, "Weitere Schreibweisen:", "Bergh"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.option)
            check(c.option, false);
        else
            setNumber("NamBox2", 0);
        const QString block = personBlock(writeSite(QStringLiteral("Aus%1").arg(++run)), 1);
        ASSERT_FALSE(block.isEmpty());
        EXPECT_FALSE(block.contains(QString::fromLatin1(c.goneText))) << qPrintable(block);
        EXPECT_TRUE(block.contains(QString::fromLatin1(c.keptText))) << qPrintable(block);
        if (c.option)
            check(c.option, true);
        else
            setNumber("NamBox2", 1);
    }
}

// The further marriage records and notes stand where the life-phase block leaves their place,
// once, their text escaped; without "Partnerschaften" neither they nor their place appear.
TEST_F(PersonBlockPartsTest, PartnershipSupplementsFillTheirPlace) {
    family(true);
    check("mEMemo", true);
    const struct {
        bool partnerships;  // mPart
        int headings;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partnerships);
        check("mPart", c.partnerships);
        const QMap<QString, QString> pages = writeSite(QStringLiteral("Ehen%1").arg(int(c.partnerships)));
        const QString block = personBlock(pages, 1);
        ASSERT_FALSE(block.isEmpty());
        EXPECT_EQ(block.count(QStringLiteral("Partnerschaften: </i>")), c.headings) << qPrintable(block);
        EXPECT_EQ(block.count(QStringLiteral("Zweite Trauung &lt;still&gt; verschoben")), c.headings)
            << qPrintable(block);
        EXPECT_FALSE(block.contains(QStringLiteral("#ehezus#"))) << qPrintable(block);
        for (const char* sign : {"\u00a7\u00a7", "&sect;&sect;", "&#167;&#167;"})
            EXPECT_FALSE(block.contains(QString::fromUtf8(sign))) << qPrintable(block);
    }
}
