// The marriage lines of a person block and of the top ancestors' index: a partner without a
// page of his own shows his parents ("Eltern des Partners"), each linked where it has a page and
// a hidden one as the placeholder; a partner known only by the marriage text shows its first
// word bold, the dagger and, with "mit Altersangabe", the age; a child's only marriage whose
// partner text is "unbekannt" says nothing of a partner; the index lines carry neither notes
// nor partners' parents and leave out a marriage that tells nothing.

#include "familydb/fields.h"
#include "html/personentries.h"
#include "html/siterun.h"
#include "platform/db/table.h"
#include "siterunfixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

QVariantMap partnerUnion(int en, int man, int woman, int enrM, int enrF, const QString& date, const QString& text = {}) {
    return {{f::EN, en},     {f::PNM, man},     {f::PNF, woman}, {f::ENrM, enrM},
            {f::ENrF, enrF}, {f::V, "X"},       {f::Datum, date}, {f::Text, text}};
}

class PartnerLinesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        sitetest::HidePersonsBornFrom1920(options);
        for (const char* id : {"mPElt", "mEmit", "mAlter", "mRel"})
            options.set(QString::fromLatin1(id), true);
        options.set(QStringLiteral("KindGrp"), 1);
        options.set(QStringLiteral("KindBox"), 2);
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(
            dir, t::Ahnen,
            {// Anton (page) married Maria (no page), then Luise (page).
             sitetest::SitePerson(1, 0, 0, "m", QStringLiteral("Berg"), QStringLiteral("Anton"), QStringLiteral("1820.03.04")),
             sitetest::SitePerson(2, 10, 11, "f", QStringLiteral("Klein"), QStringLiteral("Maria"), QStringLiteral("1822.01.01")),
             sitetest::SitePerson(3, 12, 0, "f", QStringLiteral("Weiß"), QStringLiteral("Luise"), QStringLiteral("1830.05.05")),
             // Maria's parents: Heinrich without a page, Berta hidden.
             sitetest::SitePerson(10, 0, 0, "m", QStringLiteral("Klein"), QStringLiteral("Heinrich"), QStringLiteral("1790.01.01"),
                           QStringLiteral("ev")),
             sitetest::SitePerson(11, 0, 0, "f", QStringLiteral("Geheim"), QStringLiteral("Berta"), QStringLiteral("1950.01.01")),
             sitetest::SitePerson(12, 0, 0, "m", QStringLiteral("Weiß"), QStringLiteral("Otto"), QStringLiteral("1800.01.01")),
             // The children of Anton and Maria, none with a page.
             sitetest::SitePerson(4, 1, 2, "m", QStringLiteral("Berg"), QStringLiteral("Karl"), QStringLiteral("1845.01.01")),
             sitetest::SitePerson(5, 13, 14, "f", QStringLiteral("Lang"), QStringLiteral("Sophie"), QStringLiteral("1850.01.01")),
             sitetest::SitePerson(13, 0, 0, "m", QStringLiteral("Lang"), QStringLiteral("Peter"), QStringLiteral("1820.01.01")),
             sitetest::SitePerson(14, 0, 0, "f", QStringLiteral("Lang"), QStringLiteral("Anna"), QStringLiteral("1822.01.01")),
             sitetest::SitePerson(6, 1, 2, "m", QStringLiteral("Berg"), QStringLiteral("Fritz"), QStringLiteral("1848.01.01")),
             sitetest::SitePerson(7, 1, 2, "m", QStringLiteral("Berg"), QStringLiteral("Paul"), QStringLiteral("1850.01.01")),
             // Emil (page): a wife known only by the marriage text, and a marriage without data.
             sitetest::SitePerson(8, 0, 0, "m", QStringLiteral("Berg"), QStringLiteral("Emil"), QStringLiteral("1840.01.01"))});
        testsupport::appendRows(
            dir, t::Ehen,
            {partnerUnion(1, 1, 2, 1, 1, QStringLiteral("01.01.1844")),
             partnerUnion(2, 1, 3, 2, 1, QStringLiteral("02.02.1860")),
             partnerUnion(3, 4, 5, 1, 1, QStringLiteral("03.03.1875")),
             // Fritz's only marriage, Paul's first of two: the partner text "unbekannt".
             partnerUnion(4, 6, 0, 1, 0, QStringLiteral("04.04.1880"), QStringLiteral("unbekannt")),
             partnerUnion(5, 7, 0, 1, 0, QStringLiteral("05.05.1875"), QStringLiteral("unbekannt")),
             partnerUnion(6, 7, 0, 2, 0, QStringLiteral("06.06.1878"), QStringLiteral("Huber Maria *01.02.1850 +03.04.1900")),
             partnerUnion(7, 8, 0, 1, 0, QStringLiteral("07.07.1870"), QStringLiteral("Huber Maria *01.02.1850 +03.04.1900")),
             partnerUnion(8, 8, 0, 2, 0, QString())});
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        // Pages for Anton, Luise, Emil and Sophie's father Peter only.
        pages = sitetest::NumberSitePersons(*database, {{1, QStringLiteral("Berg !Anton !1820 !")},
                                                        {3, QStringLiteral("Weiß !Luise !1830 !")},
                                                        {8, QStringLiteral("Berg !Emil !1840 !")},
                                                        {13, QStringLiteral("Lang !Peter !1820 !")}});
    }

    QString block(int pn) {
        PersonEntries entries(*database, options, pages.numbering->linkTables(), 0, 0);
        return entries.PersonBlockHtml(pn);
    }

    // The text of a block from `from` up to the end of its item.
    static QString item(const QString& text, const QString& from) {
        const qsizetype at = text.indexOf(from);
        if (at < 0)
            return QString();
        const qsizetype end = text.indexOf(QStringLiteral("</div>"), at);
        return text.mid(at, end < 0 ? -1 : end - at);
    }

    sitetest::NumberedPersons pages;
};

}  // namespace

TEST_F(PartnerLinesTest, APartnerWithoutAPageShowsHisParents) {
    const QString anton = block(1);
    // Maria has no page: her father with his religion, her hidden mother as the placeholder.
    const QString maria = item(anton, QStringLiteral("<b>Klein</b> Maria"));
    EXPECT_TRUE(maria.startsWith(QStringLiteral("<b>Klein</b> Maria &lt;<b>Klein</b> Heinrich, ev. und "
                                                "(Person unterdr&#252;ckt)&gt;")))
        << qPrintable(anton);
    EXPECT_FALSE(anton.contains(QStringLiteral("Berta"))) << qPrintable(anton);
    EXPECT_FALSE(anton.contains(QStringLiteral("Geheim"))) << qPrintable(anton);
    // Luise has a page of her own: her parents stand there, not beside her name here.
    const QString luise = item(anton, QStringLiteral("Luise</a>"));
    ASSERT_FALSE(luise.isEmpty()) << qPrintable(anton);
    EXPECT_FALSE(luise.contains(QStringLiteral("&lt;"))) << qPrintable(luise);
    EXPECT_FALSE(anton.contains(QStringLiteral("Otto"))) << qPrintable(anton);
    // A child's partner without a page: her father is linked to his page, her mother named.
    const QString sophie = item(anton, QStringLiteral("<b>Lang</b> Sophie"));
    EXPECT_TRUE(sophie.contains(QRegularExpression(QStringLiteral(
        "^<b>Lang</b> Sophie &lt;<a href=\"p\\d{6}\\.htm#P13\"[^>]*><b>Lang</b> Peter</a> und <b>Lang</b> Anna&gt;"))))
        << qPrintable(anton);

    // Without "Eltern des Partners" no parents stand anywhere.
    options.set(QStringLiteral("mPElt"), false);
    const QString without = block(1);
    EXPECT_FALSE(without.contains(QStringLiteral("Heinrich"))) << qPrintable(without);
    EXPECT_FALSE(without.contains(QStringLiteral("Peter"))) << qPrintable(without);
    EXPECT_TRUE(without.contains(QStringLiteral("<b>Lang</b> Sophie"))) << qPrintable(without);
}

TEST_F(PartnerLinesTest, APartnerKnownOnlyByTheMarriageTextShowsHisAge) {
    const QString emil = block(8);
    EXPECT_TRUE(emil.contains(QStringLiteral("<b>Huber</b> Maria *01.02.1850 &dagger;03.04.1900, 50 J 2 M 2 T")))
        << qPrintable(emil);
    options.set(QStringLiteral("mAlter"), false);
    const QString without = block(8);
    EXPECT_TRUE(without.contains(QStringLiteral("<b>Huber</b> Maria *01.02.1850 &dagger;03.04.1900.")))
        << qPrintable(without);
    EXPECT_FALSE(without.contains(QStringLiteral("50 J"))) << qPrintable(without);
}

TEST_F(PartnerLinesTest, AChildsOnlyMarriageWithThePartnerTextUnbekanntNamesNoPartner) {
    const QString anton = block(1);
    // Fritz's only marriage: the date alone.
    const QString fritz = item(anton, QStringLiteral("Fritz"));
    ASSERT_FALSE(fritz.isEmpty()) << qPrintable(anton);
    EXPECT_TRUE(fritz.contains(QStringLiteral("1880"))) << qPrintable(fritz);
    EXPECT_FALSE(fritz.contains(QStringLiteral("unbekannt"))) << qPrintable(fritz);
    EXPECT_FALSE(fritz.contains(QStringLiteral(" mit "))) << qPrintable(fritz);
    // Paul has two marriages: there "unbekannt" tells which one had an unknown partner.
    const QString paul = anton.mid(anton.indexOf(QStringLiteral("Paul")));
    EXPECT_TRUE(paul.contains(QStringLiteral(" mit unbekannt"))) << qPrintable(paul);
    EXPECT_TRUE(paul.contains(QStringLiteral(" mit Huber Maria *01.02.1850 &dagger;03.04.1900"))) << qPrintable(paul);
}

TEST_F(PartnerLinesTest, TheIndexMarriageLinesLeaveOutNotesParentsAndMarriagesWithoutData) {
    PersonEntries entries(*database, options, pages.numbering->linkTables(), 1, 1);
    const QString anton = entries.IndexMarriagesHtml(1);
    QStringList lines = anton.split(QStringLiteral("<br>&nbsp;&nbsp;"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << qPrintable(anton);
    // The first line closes the entry's life line; each line ends with one full stop.
    EXPECT_EQ(lines[0], QStringLiteral("."));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Maria.")) && lines[2].endsWith(QStringLiteral("Luise</a>.")))
        << qPrintable(anton);
    lines.removeFirst();
    EXPECT_TRUE(anton.startsWith(QStringLiteral(".<br>&nbsp;&nbsp;<b class=\"ehe\">"))) << qPrintable(anton);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("1844")) && lines[0].contains(QStringLiteral("<b>Klein</b> Maria")))
        << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("1860")) && lines[1].contains(QStringLiteral("Luise</a>")))
        << qPrintable(lines[1]);
    EXPECT_FALSE(anton.contains(QStringLiteral("Heinrich"))) << qPrintable(anton);
    // Emil: the marriage of 1870 with its partner text; the one without any data is left out.
    const QString emil = entries.IndexMarriagesHtml(8);
    EXPECT_EQ(emil.count(QStringLiteral("<b class=\"ehe\">")), 1) << qPrintable(emil);
    EXPECT_TRUE(emil.contains(QStringLiteral("1870"))) << qPrintable(emil);
    // Parents are shown again in the person blocks after the index lines.
    EXPECT_TRUE(entries.PersonBlockHtml(1).contains(QStringLiteral("Heinrich")));
}
