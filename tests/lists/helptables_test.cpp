// The help table of an ancestor template: each person once, redundant entries in the
// redundancy file, stems of persons who are gone, a parentage cycle.

#include "listfixture.h"

#include "lists/helptables.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"

#include <QDir>
#include <QFile>

using namespace liststest;

namespace {

class HelpTableTest : public ListTest {
protected:
    QString tablePath() const { return QDir(state().DatabaseDir).filePath(QStringLiteral("_Hilf.db")); }
    QMap<int, double> rows() {
        QMap<int, double> r;
        db::Table* t = run().appendices.work().listTable();
        for (t->first(); !t->eof(); t->next())
            r.insert(familydb::rows::number(t, f::PN), t->fieldByName(f::Kek).asFloat());
        return r;
    }
};

}  // namespace

TEST_F(HelpTableTest, TwoEntriesForOnePersonGiveOneRedundancyLine) {
    cousinFamily();
    lists::AncestorHelpTable help(run());
    // Otto stands in the template on his own and is reached again from Max's father stem.
    const QStringList entries{QStringLiteral(" Kern, Max [1] #1"), QStringLiteral("Kern, Otto [2] #2"),
                              QStringLiteral("Weg, Niemand [999] #3")};
    EXPECT_EQ(help.Build(entries, QStringLiteral("../Meine Vorlage.lv1"), lists::FatherStems, 10, tablePath(), true),
              lists::HelpTableRedundant);
    EXPECT_EQ(help.redundancies(), 1);
    // Max 1, Otto 2, Paul 4, Jürgen 8, Hans 16; the person who is gone adds nothing.
    EXPECT_EQ(rows(), (QMap<int, double>{{1, 1}, {2, 2}, {4, 4}, {8, 8}, {10, 16}}));
    QFile file(help.redundancyFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << help.redundancyFile().toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("In der Listenvorlage kommen folgende Personen mehrfach vor:"),
                                  QStringLiteral("2.) Kern, Otto [2] #2")}));
    // The file stays in the database folder whatever the template's name.
    EXPECT_EQ(QFileInfo(help.redundancyFile()).absolutePath(), QDir(state().DatabaseDir).absolutePath());

    // Mother stems: Max, Anna 3, Berta 7, Lina 15.
    EXPECT_EQ(help.Build({QStringLiteral(" Kern, Max [1] #1")}, QStringLiteral("v"), lists::MotherStems, 10,
                         tablePath(), true),
              lists::HelpTableBuilt);
    EXPECT_EQ(rows(), (QMap<int, double>{{1, 1}, {3, 3}, {7, 7}, {9, 15}}));
    EXPECT_EQ(help.Build({}, QStringLiteral("v"), lists::FatherStems, 10, tablePath(), true),
              lists::HelpTableNoTemplate);
}

TEST_F(HelpTableTest, ParentageCycleEndsAtTheGenerationLimit) {
    writeFamily({{1, 2, 0, "m", "Zyk", "Jon", ""}, {2, 1, 0, "m", "Zyk", "Tim", ""}}, {});
    open();
    lists::AncestorHelpTable help(run());
    EXPECT_EQ(help.Build({QStringLiteral(" Zyk, Jon [1] #1")}, QStringLiteral("z"), lists::NameStems, 53, tablePath(),
                         true),
              lists::HelpTableBuilt);
    EXPECT_EQ(help.rows(), 2);
}
