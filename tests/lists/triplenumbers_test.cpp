// The triple numbers: the ages of three fathers and three mothers summed per ancestor, with
// complete dates only, rounded to whole years, no line without either sum.

#include "listfixture.h"

#include <QRegularExpression>
#include <algorithm>

#include "lists/triplenumbers.h"

using namespace liststest;

namespace {

// Proband 1 (1900) with parents 2 (1870) and 3 (1875), grandparents 4 (1840), 5 (1845),
// 6 (1850), 7 (1852).
const QList<Person> kThreeGenerations = {
    {1, 2, 3, "m", "Kern", "Max", "1900.01.01"},   {2, 4, 5, "m", "Kern", "Otto", "1870.01.01"},
    {3, 6, 7, "f", "Lang", "Anna", "1875.01.01"},  {4, 0, 0, "m", "Kern", "Paul", "1840.01.01"},
    {5, 0, 0, "f", "Roth", "Emma", "1845.01.01"},  {6, 0, 0, "m", "Lang", "Karl", "1850.01.01"},
    {7, 0, 0, "f", "Haas", "Berta", "1852.01.01"},
};

}  // namespace

TEST_F(ListTest, TripleNumbersSumThreeParentAges) {
    writeFamily(kThreeGenerations, {});
    open();
    EXPECT_DOUBLE_EQ(lists::ParentAgeAtConception(*database, 1, true), 29.25);
    EXPECT_DOUBLE_EQ(lists::ParentAgeAtConception(*database, 1, false), 24.25);
    EXPECT_DOUBLE_EQ(lists::ParentAgeAtConception(*database, 4, true), 0);  // no father
    options.set(lopt::GenCtr, 5);
    user.answerFile(outDir + QStringLiteral("Kern_DRZ.rtf"));
    ASSERT_EQ(lists::RunTripleNumbersItem(run(), 1, 0), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Kern_DRZ.rtf")));
    // Fathers 29.25 + 29.25 + 24.25 = 82.75, mothers 24.25 + 24.25 + 22.25 = 70.75; the
    // parents have no grandparents and get no line.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\qr 1\\cell \\ql Kern, Max\\cell 83\\cell 71\\cell \\row"))) << rtf.mid(rtf.indexOf(QStringLiteral("\\trhdr"))).toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("\\row")), 2);
    EXPECT_TRUE(plain().contains(QStringLiteral("Dreierzahlen: ")));
    // The table keeps within the text width of the upright page (9,864 twips).
    static const QRegularExpression cell(QStringLiteral("\\\\cellx(\\d+)"));
    int widest = 0;
    for (auto it = cell.globalMatch(rtf); it.hasNext();) widest = std::max(widest, it.next().captured(1).toInt());
    EXPECT_GT(widest, 0);
    EXPECT_LE(widest, 9864);
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(lists::TripleNumberTableName)));
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

TEST_F(ListTest, TripleNumbersWithAQualifiedFatherKeepTheMothersSum) {
    // Paul's birth (Max's father's father) is "circa": no fathers' sum for Max; the mothers'
    // sum stays.
    for (const Person& p : kThreeGenerations) {
        QVariantMap fields{{f::FName, QString::fromUtf8(p.surname)}, {f::VName, QString::fromUtf8(p.given)},
                           {f::Vater, p.father}, {f::Mutter, p.mother}, {f::Geschl, QString::fromUtf8(p.sex)},
                           {f::GebDat, QString::fromUtf8(p.born)}};
        if (p.pn == 4) fields.insert(f::GD, QStringLiteral("c"));
        person(p.pn, fields);
    }
    open();
    options.set(lopt::GenCtr, 5);
    openReport(QStringLiteral("Kern_DRZ.rtf"), lists::ReportKindTripleNumbers);
    EXPECT_EQ(lists::WriteTripleNumbers(run(), 1, 0), 1);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Kern_DRZ.rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Kern, Max\\cell \\cell 71\\cell \\row"))) << rtf.right(800).toStdString();
}
