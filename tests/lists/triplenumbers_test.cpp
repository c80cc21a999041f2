// The triple numbers: the ages of three fathers and three mothers summed per ancestor, with
// complete dates only, rounded to whole years, no line without either sum.

#include "listfixture.h"

#include "support/libreoffice.h"
#include "support/outsidetools.h"
#include "support/qtprinters.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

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
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\qr 1\\cell \\ql {\\b Kern} Max\\cell 83\\cell 71\\cell \\row"))) << rtf.mid(rtf.indexOf(QStringLiteral("\\trhdr"))).toStdString();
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
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b Kern} Max\\cell \\cell 71\\cell \\row"))) << rtf.right(800).toStdString();
}

TEST_F(ListTest, ANameOutgrowingItsColumnKeepsItsLettersAndWholeGroups) {
    // Every "§" after a digit emphasises the digits before it: Max's name written with marks
    // through and through comes to more RTF than the name column holds.
    QList<Person> family = kThreeGenerations;
    const QByteArray marked = QByteArray("1\xC2\xA7").repeated(30);
    family[0].surname = marked.constData();
    family[0].given = marked.constData();
    writeFamily(family, {});
    open();
    options.set(lopt::GenCtr, 5);
    openReport(QStringLiteral("Kern_DRZ.rtf"), lists::ReportKindTripleNumbers);
    EXPECT_EQ(lists::WriteTripleNumbers(run(), 1, 0), 1);
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Kern_DRZ.rtf")));
    static const QRegularExpression nameCell(QStringLiteral(R"(\\qr 1\\cell \\ql (.*)\\cell 83\\cell 71\\cell \\row)"));
    const QRegularExpressionMatch m = nameCell.match(rtf);
    ASSERT_TRUE(m.hasMatch()) << rtf.right(1500).toStdString();
    EXPECT_TRUE(phrasestest::bracesBalance(m.captured(1))) << m.captured(1).toStdString();
    // The letters as data, without the emphasis the column had no room for.
    EXPECT_TRUE(m.captured(1).startsWith(QString::fromUtf8("1§1§1§"))) << m.captured(1).toStdString();
    EXPECT_LE(m.captured(1).size(), 250);
}

namespace {

// A paternal line of 47 generations, 20 years apart, from Max (born 2000) upwards: each man's
// wife is the mother of his son, and each wife's parents are known. Two wives' parents (in
// the 34th and 41st generations) have parents of their own, so those wives get lines too.
// Names alternate between German, Polish and Russian ones with umlauts and accents.
struct LineFamily {
    struct Member {
        int pn, father, mother;
        QString sex, surname, given, born;
    };
    QList<Member> members;

    static QString born(int year, int month, int day) {
        return QStringLiteral("%1.%2.%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    }
    // Man of generation g (0 = Max): PN 1 + 10 g; his wife 2 + 10 g; her parents 3 and 4 + 10 g;
    // their parents 5 to 8 + 10 g.
    static int man(int g) { return 1 + 10 * g; }
    static int wife(int g) { return 2 + 10 * g; }

    LineFamily() {
        const QStringList surnames{QStringLiteral("Kern"), QStringLiteral("Wróbel"), QStringLiteral("Ершов"),
                                   QStringLiteral("Müller")};
        const int top = 46;
        for (int g = 0; g <= top; ++g) {
            const int year = 2000 - 20 * g;
            const QString surname = surnames[g % surnames.size()];
            members.append({man(g), g < top ? man(g + 1) : 0, g < top ? wife(g + 1) : 0, QStringLiteral("m"), surname,
                            g == 0 ? QStringLiteral("Max") : QStringLiteral("Jürgen"), born(year, 3, 10)});
            if (g == 0) continue;
            const bool parentsKnown = g <= 45;
            members.append({wife(g), parentsKnown ? 3 + 10 * g : 0, parentsKnown ? 4 + 10 * g : 0, QStringLiteral("f"),
                            QStringLiteral("Łukasiewicz"), QStringLiteral("Анна"), born(year + 2, 11, 30)});
            if (!parentsKnown) continue;
            const bool grandparents = g == 33 || g == 40;
            members.append({3 + 10 * g, grandparents ? 5 + 10 * g : 0, grandparents ? 6 + 10 * g : 0,
                            QStringLiteral("m"), QStringLiteral("Jäger"), QStringLiteral("Paweł"), born(year - 20, 1, 31)});
            members.append({4 + 10 * g, grandparents ? 7 + 10 * g : 0, grandparents ? 8 + 10 * g : 0,
                            QStringLiteral("f"), QStringLiteral("Öztürk"), QStringLiteral("Grete"), born(year - 17, 2, 28)});
            if (!grandparents) continue;
            for (int i = 5; i <= 8; ++i)
                members.append({i + 10 * g, 0, 0, i % 2 ? QStringLiteral("m") : QStringLiteral("f"),
                                QStringLiteral("Haas"), QStringLiteral("Lina"), born(year - 45 + i, 6, 15)});
        }
    }

    const Member* find(int pn) const {
        for (const Member& m : members)
            if (m.pn == pn) return &m;
        return nullptr;
    }

    // The lines due, worked out from the family alone: every place of the ancestor table of
    // Max within `generations` (numbers below 2^generations) whose person has a father, a
    // mother and all four grandparents, every one with a complete birth date.
    QList<double> dueLines(int generations) const {
        QList<double> due;
        QList<std::pair<int, double>> places{{man(0), 1.0}};
        while (!places.isEmpty()) {
            const auto [pn, k] = places.takeLast();
            if (k >= std::ldexp(1.0, generations)) continue;
            const Member* p = find(pn);
            if (!p) continue;
            const Member* father = find(p->father);
            const Member* mother = find(p->mother);
            if (father) places.append({father->pn, 2 * k});
            if (mother) places.append({mother->pn, 2 * k + 1});
            if (!father || !mother) continue;
            bool complete = true;
            for (const int grandparent : {father->father, father->mother, mother->father, mother->mother})
                complete = complete && find(grandparent);
            if (complete) due.append(k);
        }
        std::sort(due.begin(), due.end());
        return due;
    }
};

}  // namespace

class LineFamilyTest : public ListTest {
protected:
    // The triple numbers of Max over 45 generations through the menu item, into `rtf`.
    void writeTripleNumbers() {
        QList<QVariantMap> rows;
        for (const LineFamily::Member& m : family.members)
            rows.append({{f::PN, m.pn}, {f::Vater, m.father}, {f::Mutter, m.mother}, {f::Geschl, m.sex},
                         {f::Punt, QStringLiteral("nein")}, {f::FName, m.surname}, {f::VName, m.given},
                         {f::GebDat, m.born}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
        open();
        options.set(lopt::GenCtr, 45);
        user.answerFile(outDir + QStringLiteral("Kern_DRZ.rtf"));
        ASSERT_EQ(lists::RunTripleNumbersItem(run(), 1, 0), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Kern_DRZ.rtf")));
    }
    const LineFamily family;
};

TEST_F(LineFamilyTest, TripleNumbersPrintEveryLineOfFortyFiveGenerations) {
    writeTripleNumbers();

    QStringList printed;
    static const QRegularExpression row(QStringLiteral(R"(\\intbl \\qr (\d+)\\cell )"));
    for (auto it = row.globalMatch(rtf); it.hasNext();) printed << it.next().captured(1);
    QStringList due;
    for (const double k : family.dueLines(45)) due << QString::number(qint64(k));
    // 45 men (1 to 2^44) and the two wives whose parents' parents are known, in number order.
    ASSERT_EQ(due.size(), 47);
    EXPECT_EQ(printed.size(), due.size());
    EXPECT_EQ(printed, due);
    EXPECT_TRUE(printed.contains(QStringLiteral("2147483648")));      // 2^31
    EXPECT_TRUE(printed.contains(QStringLiteral("1099511627777")));   // 2^40 + 1, a wife
    EXPECT_TRUE(printed.contains(QStringLiteral("17592186044416")));  // 2^44
    // Every line names its person as the entries do, the surname in bold.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\qr 1\\cell \\ql {\\b Kern} Max\\cell ")))
        << rtf.mid(rtf.indexOf(QStringLiteral("\\trhdr")), 600).toStdString();
    const QString table = rtf.mid(rtf.indexOf(QStringLiteral("\\trhdr")));
    EXPECT_EQ(table.count(QStringLiteral("\\cell \\ql {\\b ")), due.size());
}

TEST_F(LineFamilyTest, TheOfficeReadsTheLargeNumbersAndTheNames) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "soffice or pdftotext missing";
    writeTripleNumbers();
    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(outDir + QStringLiteral("Kern_DRZ.rtf"), QStringLiteral("pdf"),
                                                            home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = testsupport::pdfText(pdf);
    for (const char* s : {"2147483648", "1099511627777", "17592186044416", "Kern Max", "Łukasiewicz Анна", "Ершов Jürgen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    for (const char* markup : {"\\cell", "\\b ", "\\u"}) EXPECT_FALSE(text.contains(QString::fromLatin1(markup))) << markup;
}
