// The relation rows a person block reads once and keeps while it is written: the godparents of
// the person and of each child, the godchildren of the person and the witnesses of each
// marriage are rows of one relation table read by different numbers on different sides. A
// person, a child whose number follows it and a marriage of the same number must each keep
// their own rows.

#include "familydb/fields.h"
#include "html/personentries.h"
#include "html/siterun.h"
#include "platform/db/table.h"
#include "siterunfixture.h"

#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

QVariantMap relation(int pn, int pnv, int en, const char* kind) {
    return {{f::PN, pn}, {f::PNV, pnv}, {f::EN, en}, {f::Art, QString::fromLatin1(kind)}};
}

class BlockRelationsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        for (const char* id : {"mPatT", "mPatK", "mTRZ"})
            options.set(QString::fromLatin1(id), true);
        options.set(QStringLiteral("KindBox"), 3);  // the child's extended entry with its godparents
        const QString dir = state().DatabaseDir;
        // Anton (20) and his marriage 20 with Maria; their son Karl is 21.
        testsupport::appendRows(
            dir, t::Ahnen,
            {sitetest::SitePerson(20, 0, 0, "m", QStringLiteral("Berg"), QStringLiteral("Anton"), QStringLiteral("1820.01.01")),
             sitetest::SitePerson(21, 20, 30, "m", QStringLiteral("Berg"), QStringLiteral("Karl"), QStringLiteral("1845.01.01")),
             sitetest::SitePerson(30, 0, 0, "f", QStringLiteral("Klein"), QStringLiteral("Maria"), QStringLiteral("1822.01.01")),
             sitetest::SitePerson(40, 0, 0, "m", QStringLiteral("Zeuge"), QStringLiteral("Theo"), QStringLiteral("1800.01.01")),
             sitetest::SitePerson(41, 0, 0, "m", QStringLiteral("Pate"), QStringLiteral("Paul"), QStringLiteral("1810.01.01")),
             sitetest::SitePerson(42, 0, 0, "f", QStringLiteral("Patin"), QStringLiteral("Paula"), QStringLiteral("1795.01.01")),
             sitetest::SitePerson(50, 0, 0, "f", QStringLiteral("Kind"), QStringLiteral("Klara"), QStringLiteral("1850.01.01"))});
        testsupport::appendRows(dir, t::Ehen,
                                {{{f::EN, 20}, {f::PNM, 20}, {f::PNF, 30}, {f::ENrM, 1}, {f::ENrF, 1}, {f::V, "X"},
                                  {f::Datum, QStringLiteral("01.01.1844")}}});
        testsupport::appendRows(dir, t::Verbund,
                                {relation(0, 40, 20, "TRZ"),   // Theo witnessed marriage 20
                                 relation(21, 41, 0, "PAT"),   // Paul is Karl's godfather
                                 relation(20, 42, 0, "PAT"),   // Paula is Anton's godmother
                                 relation(50, 20, 0, "PAT")});  // Anton is Klara's godfather
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        pages = sitetest::NumberSitePersons(*database, {{20, QStringLiteral("Berg !Anton !1820 !")}});
    }

    sitetest::NumberedPersons pages;
};

// The part of `text` from `from` up to `to` (or the end).
QString between(const QString& text, const QString& from, const QString& to) {
    const qsizetype at = text.indexOf(from);
    if (at < 0)
        return QString();
    const qsizetype end = to.isEmpty() ? -1 : text.indexOf(to, at + from.size());
    return text.mid(at, end < 0 ? -1 : end - at);
}

}  // namespace

TEST_F(BlockRelationsTest, EachNumberAndSideKeepsItsOwnRelationRows) {
    PersonEntries entries(*database, options, pages.numbering->linkTables(), 0, 0);
    const QString anton = entries.PersonBlockHtml(20);
    // Anton's godmother, the witness of his marriage, his son's godfather, his godchild.
    EXPECT_TRUE(between(anton, QStringLiteral("Patin: "), QStringLiteral("<br>")).contains(QStringLiteral("Paula")))
        << qPrintable(anton);
    const QString marriage = between(anton, QStringLiteral("01.01.1844"), QStringLiteral("</div>"));
    EXPECT_TRUE(marriage.contains(QStringLiteral("Trauzeuge: </i><b>Zeuge</b> Theo"))) << qPrintable(marriage);
    EXPECT_FALSE(marriage.contains(QStringLiteral("Paul"))) << qPrintable(marriage);
    const QString karl = between(anton, QStringLiteral("<b>Berg</b> Karl"), QStringLiteral("</div>"));
    EXPECT_TRUE(karl.contains(QStringLiteral("<b>Pate</b> Paul"))) << qPrintable(karl);
    EXPECT_FALSE(karl.contains(QStringLiteral("Theo"))) << qPrintable(karl);
    const QString godchild = between(anton, QStringLiteral("Patenkind von "), QString());
    EXPECT_TRUE(godchild.contains(QStringLiteral("<b>Kind</b> Klara"))) << qPrintable(anton);
    EXPECT_FALSE(godchild.contains(QStringLiteral("Karl"))) << qPrintable(godchild);
}
