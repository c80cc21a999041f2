// The children list of a person block for each "Kinder" setting: a child without a page of its
// own gets the short life line (1), with its marriages (2), its extended entry with godparents
// and death (3), with its memo (4) and with the memo's pictures heading (5); a child with a page
// keeps the short line, the details standing on its own page. The child's partner goes
// through the privacy filter like every person of the site.

#include "familydb/fields.h"
#include "html/personentries.h"
#include "html/siterun.h"
#include "html/sitetables.h"
#include "platform/db/table.h"
#include "siterunfixture.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

QVariantMap childPerson(int pn, int father, int mother, const char* sex, const QString& surname, const QString& given,
                        const QString& born, const QString& died = QString(), const QString& memo = QString(),
                        const QString& godparents = QString()) {
    return {{f::PN, pn},         {f::Vater, father},     {f::Mutter, mother}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, surname}, {f::VName, given},      {f::GebDat, born},   {f::SterDat, died},
            {f::Memo, memo},     {f::TaufPat, godparents}};
}

QVariantMap union_(int en, int man, int woman, const QString& date) {
    return {{f::EN, en}, {f::PNM, man}, {f::PNF, woman}, {f::ENrM, 1}, {f::ENrF, 1}, {f::V, "X"}, {f::Datum, date}};
}

const QString kMemo = QStringLiteral("Karl war Schmied im Dorf. ~~schmiede.jpg");

class ChildEntriesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        sitetest::HidePersonsBornFrom1920(options);
        for (const char* id : {"mPatF", "mPMemo", "mZwiUeb", "mBild"})
            options.set(QString::fromLatin1(id), true);
        options.set(QStringLiteral("KindGrp"), 0);
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(
            dir, t::Ahnen,
            {childPerson(1, 0, 0, "m", QStringLiteral("Berg"), QStringLiteral("Anton"), QStringLiteral("1820.03.04")),
             childPerson(2, 0, 0, "f", QStringLiteral("Klein"), QStringLiteral("Maria"), QStringLiteral("1822.01.01")),
             // the child without a page, with godparents, death and memo
             childPerson(3, 1, 2, "m", QStringLiteral("Berg"), QStringLiteral("Karl"), QStringLiteral("1845.01.01"),
                         QStringLiteral("1901.06.07"), kMemo, QStringLiteral("Hans Pate und Else Patin")),
             childPerson(4, 0, 0, "f", QStringLiteral("Weiß"), QStringLiteral("Luise"), QStringLiteral("1850.05.05")),
             // the child with a page of its own
             childPerson(5, 1, 2, "f", QStringLiteral("Berg"), QStringLiteral("Greta"), QStringLiteral("1848.02.02"),
                         QString(), QStringLiteral("Gretas Notiz"), QStringLiteral("Otto Pate")),
             // a hidden partner of the child with a page (born after the privacy year)
             childPerson(6, 0, 0, "m", QStringLiteral("Geheim"), QStringLiteral("Zoran"), QStringLiteral("1950.01.01"))});
        testsupport::appendRows(dir, t::Ehen,
                                {union_(1, 1, 2, QStringLiteral("01.01.1844")), union_(2, 3, 4, QStringLiteral("03.03.1875")),
                                 union_(3, 6, 5, QStringLiteral("04.04.1870"))});
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        // Pages for the parents and Greta only.
        pages = sitetest::NumberSitePersons(*database, {{1, QStringLiteral("Berg !Anton !1820 !")},
                                                        {2, QStringLiteral("Klein !Maria !1822 !")},
                                                        {5, QStringLiteral("Berg !Greta !1848 !")}});
    }

    // The children list of Anton and Maria with "Kinder" on `box`, as the item of each child.
    QStringList childItems(int box) {
        options.set(QStringLiteral("KindBox"), box);
        PersonEntries entries(*database, options, pages.numbering->linkTables(), 0, 0);
        int count = 0;
        const QString html = entries.DatabaseChildrenHtml(1, 2, count);
        EXPECT_EQ(count, 2);
        // Each child's entry begins with its number: "1)&nbsp;", "2)&nbsp;".
        QStringList items = html.split(QRegularExpression(QStringLiteral("\\b\\d\\)&nbsp;")));
        items.removeFirst();
        return items;
    }

    sitetest::NumberedPersons pages;
};

}  // namespace

TEST_F(ChildEntriesTest, EachKinderSettingGivesItsOwnChildEntry) {
    struct Case {
        int box;
        bool marriage;  // the child's marriage with his partner
        bool details;   // godparents field and death block
        bool memo;      // the memo under "Notizen zu"
        bool pictures;  // the heading "Notizen / Bilder zu"
    };
    const Case cases[] = {{1, false, false, false, false},
                          {2, true, false, false, false},
                          {3, true, true, false, false},
                          {4, true, true, true, false},
                          {5, true, true, true, true}};
    QSet<QString> seen;
    for (const Case& c : cases) {
        const QStringList items = childItems(c.box);
        ASSERT_EQ(items.size(), 2) << c.box;
        const QString karl = items.filter(QStringLiteral("Karl")).value(0);
        ASSERT_FALSE(karl.isEmpty()) << c.box;
        EXPECT_TRUE(karl.contains(QStringLiteral("1845"))) << c.box << qPrintable(karl);
        EXPECT_EQ(karl.contains(QStringLiteral("Luise")), c.marriage) << c.box << qPrintable(karl);
        EXPECT_EQ(karl.contains(QStringLiteral("1875")), c.marriage) << c.box << qPrintable(karl);
        EXPECT_EQ(karl.contains(QStringLiteral("<i class=\"spec\">Paten: </i>Hans Pate und Else Patin.")), c.details)
            << c.box << qPrintable(karl);
        EXPECT_EQ(karl.contains(QStringLiteral("Schmied im Dorf")), c.memo) << c.box << qPrintable(karl);
        EXPECT_EQ(karl.contains(QStringLiteral("Notizen zu ")), c.memo && !c.pictures) << c.box << qPrintable(karl);
        EXPECT_EQ(karl.contains(QStringLiteral("Notizen / Bilder zu ")), c.pictures) << c.box << qPrintable(karl);
        // The death stands in every entry: in the life line or in the death block.
        EXPECT_TRUE(karl.contains(QStringLiteral("1901"))) << c.box << qPrintable(karl);
        seen.insert(karl);

        // Greta has a page: the short line, never her details; her partner is hidden.
        const QString greta = items.filter(QStringLiteral("Greta")).value(0);
        ASSERT_FALSE(greta.isEmpty()) << c.box;
        EXPECT_TRUE(greta.contains(QStringLiteral("<a href=\"p000000.htm#P5\">"))) << qPrintable(greta);
        EXPECT_FALSE(greta.contains(QStringLiteral("Otto Pate"))) << c.box << qPrintable(greta);
        EXPECT_FALSE(greta.contains(QStringLiteral("Gretas Notiz"))) << c.box << qPrintable(greta);
        EXPECT_FALSE(greta.contains(QStringLiteral("Zoran"))) << c.box << qPrintable(greta);
        EXPECT_FALSE(greta.contains(QStringLiteral("Geheim"))) << c.box << qPrintable(greta);
        EXPECT_EQ(greta.contains(QStringLiteral("(Person unterdr")), c.marriage) << c.box << qPrintable(greta);
    }
    EXPECT_EQ(seen.size(), 5);
}

TEST_F(ChildEntriesTest, ALongChildMemoFoldsUnderItsHeading) {
    options.set(QStringLiteral("mTxteinaus"), true);
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 3, {{f::Memo, QString(400, u'x')}}));
    const QString karl = childItems(4).filter(QStringLiteral("Karl")).value(0);
    EXPECT_TRUE(karl.contains(QStringLiteral("class=\"einblk klapp nojav\"><i class=\"spec\">Notizen zu ")))
        << qPrintable(karl);
    EXPECT_TRUE(karl.contains(QStringLiteral("<span class=\"auf\">[-]</span><span class=\"zu\">[+]</span><div class=\"txt\">")))
        << qPrintable(karl);
}

TEST_F(ChildEntriesTest, ANameWithALetterBeyondLatin1StaysWholeInsideItsMarkInTheNotesHeadings) {
    // The mark underlines the given name: its first letter "Ł" belongs inside it, in the
    // heading of the person's own notes and in the one of the child's extended entry.
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 3, {{f::VName, QStringLiteral("Łukasz°")}}));
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 1,
                                          {{f::VName, QStringLiteral("Łukasz°")}, {f::Memo, QStringLiteral("Antons Notiz.")}}));
    const QRegularExpression whole(QStringLiteral("Notizen zu Berg <u>\\s*&#321;ukasz</u>"));
    const QString karl = childItems(4).filter(QStringLiteral("ukasz")).value(0);
    EXPECT_TRUE(whole.match(karl).hasMatch()) << qPrintable(karl);
    PersonEntries entries(*database, options, pages.numbering->linkTables(), 0, 0);
    const QString block = entries.PersonBlockHtml(1);
    EXPECT_TRUE(block.contains(QStringLiteral("Antons Notiz."))) << qPrintable(block);
    EXPECT_TRUE(whole.match(block).hasMatch()) << qPrintable(block);
}
