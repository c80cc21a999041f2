// The family structure list: the golden chart of the cousin family (four generations above
// the proband, an implex ancestor ending its second line with "-> Zeile"), a change of name
// in the father line, a name line that follows the mother, the generation limit, page breaks
// and names that RTF must not read as markup.

#include "listfixture.h"

#include "lists/familystructure.h"

#include <QRegularExpression>

using namespace liststest;

namespace {

class FamilyStructureTest : public ListTest {
protected:
    QStringList runList(int pn, int kind, int genCtr, const QString& file, double k = 0) {
        options.set(lopt::GenCtr, genCtr);
        user.answerFile(outDir + file);
        lists::ItemResult r = lists::ItemResult::Failed;
        QStringList lines;
        r = lists::RunListGenerator(run(), QStringLiteral("Test"), [&] {
            report->OpenReportFile(QStringLiteral("Struktur"), kind);
            if (report->OpenReportKind() != kind) return false;
            lists::FamilyStructureList list(run());
            list.WriteFamilyStructureList(pn, kind, genCtr - 1, k);
            lines = list.plainLines();
            return true;
        });
        EXPECT_EQ(r, lists::ItemResult::Written) << user.messages().join(u'\n').toStdString();
        const QByteArray bytes = reportstest::readBytes(outDir + file);
        rtf = bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
        return lines;
    }
};

}  // namespace

// Worked out by hand from the rules: Max's father line runs to Hans in generation 4; the
// mothers Grete, Lina, Emma and Anna start the lines 2 to 5; Berta, Anna's mother, starts
// line 6, whose father Jürgen stands in line 1 already.
TEST_F(FamilyStructureTest, GoldenChartOfTheCousinFamily) {
    cousinFamily();
    const QStringList lines = runList(1, lists::ReportKindStructureFName, 5, QStringLiteral("Kern_FSL.rtf"));
    const QStringList expected = {
        QStringLiteral("                                   0                   1                   2                   3                   4"),
        QStringLiteral(" Zeile Gn Familienname             0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6"),
        QString(),
        QStringLiteral("     1  0 Kern                     o-o-o-o-o"),
        QStringLiteral("                                     | | | |"),
        QStringLiteral("     2  4 Haas                       | | | o"),
        QStringLiteral("                                     | | |"),
        QStringLiteral("     3  3 Wörle                      | | o"),
        QStringLiteral("                                     | |"),
        QStringLiteral("     4  2 Roth                       | o"),
        QStringLiteral("                                     |"),
        QStringLiteral("     5  1 Lang                       o-o"),
        QStringLiteral("                                       |"),
        QStringLiteral("     6  2 Kern                         o-> Zeile 1"),
        QStringLiteral(" Zeile Gn Familienname              Kekule-Nr."),
        QStringLiteral("     2  4 Haas                      17"),
        QStringLiteral("     1  0 Kern                      1"),
        QStringLiteral("     6  2 Kern                      7"),
        QStringLiteral("     5  1 Lang                      3"),
        QStringLiteral("     4  2 Roth                      5"),
        QStringLiteral("     3  3 Wörle                     9"),
    };
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\b FamilienStrukturListe:  }VaterStämme")) ||
                rtf.contains(QStringLiteral("{\\b FamilienStrukturListe:  }VaterSt\\'e4mme")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Register zur FamilienStrukturListe")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\f2")));  // the fixed-pitch font of the page template
    EXPECT_FALSE(report->isOpen());
    EXPECT_EQ(database->state().CurrentPN, 1);
}

TEST_F(FamilyStructureTest, FatherLineChangingNameStartsANewLine) {
    writeFamily({{1, 2, 4, "m", "Neu", "Anton", "1900.01.01"},
                 {2, 3, 0, "m", "Neu", "Bernd", "1870.01.01"},
                 {3, 0, 0, "m", "Alt", "Carl", "1840.01.01"},
                 {4, 0, 0, "f", "Mutter", "Dora", "1875.01.01"}},
                {});
    open();
    const QStringList lines = runList(1, lists::ReportKindStructureFather, 5, QStringLiteral("Neu_FSL.rtf"));
    const qsizetype alt = lines.indexOf(QStringLiteral("     2  2 Alt                        |-o"));
    ASSERT_GE(alt, 1) << lines.join(u'\n').toStdString();
    // The connector line above joins it to Bernd's column.
    EXPECT_EQ(lines.at(alt - 1), QStringLiteral("                                     |"));
    EXPECT_TRUE(lines.contains(QStringLiteral("     1  0 Neu                      o-o"))) << lines.join(u'\n').toStdString();
    // By the stored family name (kind 25) the line does not break.
    const QStringList plainLines = runList(1, lists::ReportKindStructureFName, 5, QStringLiteral("Neu25_FSL.rtf"));
    EXPECT_TRUE(plainLines.contains(QStringLiteral("     1  0 Neu                      o-o-o"))) << plainLines.join(u'\n').toStdString();
}

TEST_F(FamilyStructureTest, NameLineFollowsTheMotherWhoCarriesTheName) {
    writeFamily({{1, 2, 3, "m", "Berg", "Anton", "1900.01.01"},
                 {2, 0, 0, "m", "Tal", "Bernd", "1870.01.01"},
                 {3, 4, 0, "f", "Berg", "Clara", "1872.01.01"},
                 {4, 0, 0, "m", "Berg", "Dieter", "1840.01.01"}},
                {});
    open();
    const QStringList lines = runList(1, lists::ReportKindStructureName, 5, QStringLiteral("Berg_FSL.rtf"));
    EXPECT_TRUE(lines.contains(QStringLiteral("     1  0 Berg                     o-o-o"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("     2  1 Tal                        o"))) << lines.join(u'\n').toStdString();
    // The register gives the father's line his own number: 2k of the proband.
    EXPECT_TRUE(lines.contains(QStringLiteral("     2  1 Tal                       2")));
}

TEST_F(FamilyStructureTest, EdgeCasesOfTheChart) {
    // A proband without parents: one line and one register row.
    writeFamily({{1, 0, 0, "m", "Br{a}un\\Test", "Egon", "1850.01.01"}}, {});
    open();
    QStringList lines = runList(1, lists::ReportKindStructureFName, 5, QStringLiteral("Einzel_FSL.rtf"));
    EXPECT_EQ(lines.filter(QStringLiteral("Br{a}un")).size(), 2) << lines.join(u'\n').toStdString();
    // The name is data: escaped for RTF, shown as it is.
    EXPECT_TRUE(lines.contains(QStringLiteral("     1  0 Br{a}un\\Test             o")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("Br{a}un")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Br\\{a\\}un\\\\Test")));
}

TEST_F(FamilyStructureTest, GenerationLimitShowsTheLineGoesOn) {
    cousinFamily();
    // Generations 1: two columns; the fathers above show ">".
    const QStringList lines = runList(1, lists::ReportKindStructureFName, 2, QStringLiteral("Kurz_FSL.rtf"));
    EXPECT_TRUE(lines.contains(QStringLiteral("     1  0 Kern                     o->"))) << lines.join(u'\n').toStdString();
    for (const QString& l : lines)
        if (l.size() > 40 && !l.startsWith(QStringLiteral(" Zeile")) && !l.startsWith(QStringLiteral("   ")))
            ADD_FAILURE() << "a column beyond the limit: " << l.toStdString();
}

TEST_F(FamilyStructureTest, LongChartRepeatsTheHeaderOnANewPage) {
    // A full pedigree of six generations above the proband: 64 lines, one per woman and the
    // proband's own line.
    QList<Person> persons;
    QList<QByteArray> names;
    for (int k = 1; k < 128; ++k) names << QByteArray("Name") + QByteArray::number(k);
    for (int k = 1; k < 128; ++k) {
        const bool hasParents = k < 64;
        const bool man = k % 2 == 0 || k == 1;
        // A man keeps his child's name by walking up to the first woman of his line.
        int n = k;
        while (n % 2 == 0) n /= 2;
        persons.append({k, hasParents ? 2 * k : 0, hasParents ? 2 * k + 1 : 0, man ? "m" : "f", names.at(n - 1).constData(),
                        "V", "1800.01.01"});
    }
    writeFamily(persons, {});
    open();
    const QStringList lines = runList(1, lists::ReportKindStructureFName, 7, QStringLiteral("Voll_FSL.rtf"));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^ +\\d+ +\\d+ Name"))).size(), 64 * 2);
    EXPECT_EQ(rtf.count(QStringLiteral("\\page ")), 1);
    EXPECT_EQ(lines.filter(QStringLiteral(" Zeile Gn Familienname             0 1 2")).size(), 2);
    // The connector line of the line after the break stands before the break and again
    // after the repeated header.
    const qsizetype second = lines.lastIndexOf(QStringLiteral(" Zeile Gn Familienname             0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6"));
    ASSERT_GT(second, 3);
    EXPECT_EQ(lines.at(second - 2), lines.at(second + 1)) << lines.mid(second - 3, 6).join(u'\n').toStdString();
}

TEST_F(FamilyStructureTest, AHiddenPersonShowsThePlaceholderAsItsName) {
    writeFamily({{1, 2, 0, "m", "Jung", "Jan", "1950.01.01"}, {2, 0, 0, "m", "Jung", "Vater", "1880.01.01"}}, {});
    open();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1900"));
    const QStringList lines = runList(1, lists::ReportKindStructureFather, 5, QStringLiteral("Jung_FSL.rtf"));
    EXPECT_FALSE(rtf.contains(QStringLiteral("Jan")));
    EXPECT_TRUE(lines.filter(QStringLiteral("***Datenschutz!")).size() >= 1) << lines.join(u'\n').toStdString();
    // The father, who may be shown, starts a line of his own name.
    EXPECT_TRUE(lines.filter(QStringLiteral("Jung")).size() >= 1) << lines.join(u'\n').toStdString();
}
