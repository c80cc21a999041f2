// Descendant stem lists: two overlapping stems of the worked family (the second head stands
// in its own stem only), stem titles, the schematic layout's numbering put back, a refused
// first head, "Stämme aus Tabelle" with its unassigned persons, and a cancelled save dialog
// that leaves template and "Kinder" as they were.

#include "listfixture.h"

#include "lists/descendantstems.h"
#include "lists/descendantwalk.h"
#include "reports/entries/marriageoptions.h"
#include "reports/phrases/phraseoptions.h"

#include <QRegularExpression>

using namespace liststest;

namespace {

// Peter and Sara; their children Anton (with Ida: Albert, Agnes), Berta, Carl (with Olga:
// Clemens); Fremd belongs to nobody.
const QList<Person> kStemFamily = {
    {1, 0, 0, "m", "Pohl", "Peter", "1800.01.01"},  {2, 0, 0, "f", "Roth", "Sara", "1802.01.01"},
    {3, 1, 2, "m", "Pohl", "Anton", "1825.01.01"},  {4, 1, 2, "f", "Pohl", "Berta", "1827.01.01"},
    {5, 1, 2, "m", "Pohl", "Carl", "1829.01.01"},   {6, 0, 0, "f", "Haas", "Ida", "1826.01.01"},
    {7, 0, 0, "f", "Jäger", "Olga", "1830.01.01"},  {8, 3, 6, "m", "Pohl", "Albert", "1850.01.01"},
    {9, 3, 6, "f", "Pohl", "Agnes", "1852.01.01"},  {10, 5, 7, "m", "Pohl", "Clemens", "1855.01.01"},
    {20, 0, 0, "m", "Fremd", "Otto", "1840.01.01"},
};
const QList<Union> kStemUnions = {
    {1, 1, 1, 2, 1, "X", "1824"}, {2, 3, 1, 6, 1, "X", "1849"}, {3, 5, 1, 7, 1, "X", "1854"}};

const QStringList kTwoStems = {QStringLiteral("Pohl Peter,    [1] "), QStringLiteral("Pohl Carl,    [5] {Linie Carl}")};

class DescendantStemsTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        options.set(reports::options::NFnumBox, 0);
    }
    lists::ItemResult runStems(const QStringList& entries, int layout, const QString& file) {
        user.answerFile(outDir + file);
        const lists::ItemResult r =
            lists::RunDescendantStemListsItem(run(), entries, QStringLiteral("Pohl.lna"), layout, lists::AllDescendants);
        const QByteArray bytes = reportstest::readBytes(outDir + file);
        rtf = bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
        return r;
    }
    // The entry numbers in the order written (the text before the tab of each entry line).
    QStringList entryNumbers() const {
        QStringList numbers;
        static const QRegularExpression entry(QStringLiteral("^ *([A-Z]+\\.[^\\t]*)\\t(Pohl|Peter|Anton|Carl)"));
        for (const QString& line : plain().split(u'\n')) {
            const QRegularExpressionMatch m = entry.match(line);
            if (m.hasMatch()) numbers << m.captured(1).trimmed();
        }
        return numbers;
    }
};

}  // namespace

TEST_F(DescendantStemsTest, OverlappingStemsGiveTheSecondHeadItsOwnStem) {
    writeFamily(kStemFamily, kStemUnions);
    open();
    options.set(lopt::GenCtr, 5);
    ASSERT_EQ(runStems(kTwoStems, lists::NumberedLayout, QStringLiteral("Stamm_NS.rtf")), lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    const QString text = plain();
    if (qEnvironmentVariableIsSet("VORLIND_DUMP")) std::cout << text.toStdString();
    // Stem A: Peter and Anton (Carl has his own stem); stem B: Carl.
    EXPECT_EQ(entryNumbers(), (QStringList{QStringLiteral("A.1"), QStringLiteral("A.2.1"), QStringLiteral("B.1")}))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Stamm A:   Pohl Peter"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Stamm B:   Linie Carl")));
    EXPECT_EQ(rtf.count(QStringLiteral("\\page")), 1 + rtf.count(QStringLiteral("\\page\\pard\\pard \\tab")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("bkmkstart GA")) || !options.checked(reports::options::mBmk));
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

TEST_F(DescendantStemsTest, SchematicLayoutRunsWithB1AndPutsTheNumberingBack) {
    writeFamily(kStemFamily, kStemUnions);
    open();
    options.set(lopt::GenCtr, 5);
    options.set(reports::options::marriage::KindBox, 2);
    ASSERT_EQ(runStems(kTwoStems, lists::SchematicLayout, QStringLiteral("Stamm_NSs.rtf")), lists::ItemResult::Written);
    EXPECT_EQ(report->options().number(reports::options::NFnumBox), 0);
    EXPECT_EQ(report->options().number(reports::options::marriage::KindBox), 2);
    // B1 numbers: the head 1, his children 11, 12 ... with the stem letters in front.
    EXPECT_TRUE(plain().contains(QStringLiteral("A.11"))) << plain().toStdString();
    EXPECT_TRUE(plain().contains(QStringLiteral("Stamm B:")));
}

TEST_F(DescendantStemsTest, ARefusedFirstHeadLeavesItsStemOut) {
    writeFamily(kStemFamily, kStemUnions);
    open();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1828"));
    // Peter (1800) shows, Carl (1829) is hidden: template Carl first, then Anton.
    user.answerYes();
    ASSERT_EQ(runStems({QStringLiteral("Pohl Carl,    [5] "), QStringLiteral("Pohl Anton,    [3] ")},
                       lists::NumberedLayout, QStringLiteral("Ohne_NS.rtf")),
              lists::ItemResult::Written);
    EXPECT_FALSE(rtf.contains(QStringLiteral("Carl")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("Stamm A")));
    EXPECT_TRUE(plain().contains(QStringLiteral("Stamm B:"))) << plain().toStdString();
    // The list keeps its title and legend at the first stem it writes.
    EXPECT_TRUE(plain().contains(QStringLiteral("Nachfahrenliste:"))) << plain().toStdString();
}

TEST_F(DescendantStemsTest, TableStemsAppendThePersonsNoStemReached) {
    writeFamily(kStemFamily, kStemUnions);
    open();
    options.set(lopt::GenCtr, 5);
    bool restored = false;
    const auto choose = [&] {
        run().appendices.work().createResultTable(QDir(outDir).filePath(QStringLiteral("Wahl.db")));
        db::Table* t = run().appendices.work().listTable();
        for (int pn : {3, 8, 9, 6, 20, 99}) {
            t->append();
            t->setValue(f::PN, pn);
            t->post();
        }
        return QStringList{QStringLiteral("Pohl Anton,    [3] ")};
    };
    user.answerFile(outDir + QStringLiteral("Wahl_NS.rtf"));
    ASSERT_EQ(lists::RunDescendantStemsFromTableItem(run(), QStringLiteral("Wahl"), lists::NumberedLayout,
                                                     lists::AllDescendants, choose, [&] { restored = true; }),
              lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    rtf = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Wahl_NS.rtf")));
    const QString text = plain();
    const qsizetype unassigned = text.indexOf(QStringLiteral("Nicht zuordenbare Personen"));
    ASSERT_GE(unassigned, 0) << text.toStdString();
    const QString rest = text.mid(unassigned);
    // Ida is no entry and no child of an entry; Otto Fremd belongs to nobody; Albert and
    // Agnes are children of Anton's union; person 99 is gone.
    EXPECT_TRUE(rest.contains(QStringLiteral("Ida"))) << rest.toStdString();
    EXPECT_TRUE(rest.contains(QStringLiteral("Fremd")));
    EXPECT_FALSE(rest.contains(QStringLiteral("Albert")));
    EXPECT_FALSE(rest.contains(QStringLiteral("Agnes")));
    EXPECT_TRUE(restored);
    EXPECT_FALSE(report->isOpen());
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QStringLiteral("_NFLScr.db"))));
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
}

TEST_F(DescendantStemsTest, CancelledSaveDialogRestoresTemplateAndChildren) {
    writeFamily(kStemFamily, kStemUnions);
    open();
    options.set(reports::options::marriage::KindBox, 3);
    bool restored = false;
    const auto choose = [&] {
        run().appendices.work().createResultTable(QDir(outDir).filePath(QStringLiteral("Wahl2.db")));
        return QStringList{QStringLiteral("Pohl Anton,    [3] ")};
    };
    user.answerFile(QString());  // the save dialog cancelled
    EXPECT_EQ(lists::RunDescendantStemsFromTableItem(run(), QStringLiteral("Wahl2"), lists::NumberedLayout,
                                                     lists::AllDescendants, choose, [&] { restored = true; }),
              lists::ItemResult::Stopped);
    EXPECT_TRUE(restored);
    EXPECT_EQ(report->options().number(reports::options::marriage::KindBox), 3);
    EXPECT_FALSE(report->options().isOverridden(settings::options::mAusTab));
    EXPECT_FALSE(report->isOpen());
    // The template choice cancelled: nothing runs, and the template is put back as well.
    restored = false;
    EXPECT_EQ(lists::RunDescendantStemsFromTableItem(run(), QStringLiteral("Wahl2"), lists::NumberedLayout,
                                                     lists::AllDescendants, [] { return QStringList(); },
                                                     [&] { restored = true; }),
              lists::ItemResult::Stopped);
    EXPECT_TRUE(restored);
}

TEST_F(DescendantStemsTest, AFirstCousinCoupleKeepsBothSpousesInTheirStems) {
    // Albert (Anton's son) married his first cousin Cilly (Carl's daughter); their son Xaver
    // has a daughter. Stems: Anton and Carl.
    QList<Person> family = kStemFamily;
    family << Person{11, 5, 7, "f", "Pohl", "Cilly", "1856.01.01"} << Person{12, 8, 11, "m", "Pohl", "Xaver", "1880.01.01"}
           << Person{13, 12, 0, "f", "Pohl", "Yvonne", "1905.01.01"};
    QList<Union> unions = kStemUnions;
    unions << Union{4, 8, 1, 11, 1, "X", "1879"};
    writeFamily(family, unions);
    open();
    options.set(lopt::GenCtr, 6);
    const QStringList stems = {QStringLiteral("Pohl Anton,    [3] "), QStringLiteral("Pohl Carl,    [5] ")};
    for (const int layout : {lists::NumberedLayout, lists::SchematicLayout}) {
        SCOPED_TRACE(layout);
        ASSERT_EQ(runStems(stems, layout, QStringLiteral("Vettern%1_NS.rtf").arg(layout)), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        const QString text = plain();
        const qsizetype stemB = text.indexOf(QStringLiteral("Stamm B:"));
        ASSERT_GT(stemB, 0) << text.toStdString();
        // Albert and Xaver in stem A, Cilly (who has a child) in stem B.
        EXPECT_TRUE(text.left(stemB).contains(QStringLiteral("Albert"))) << text.toStdString();
        EXPECT_TRUE(text.left(stemB).contains(QStringLiteral("Xaver"))) << text.toStdString();
        EXPECT_TRUE(text.mid(stemB).contains(QStringLiteral("Cilly"))) << text.toStdString();
        // Her own entry in stem B, numbered as a descendant of Carl.
        static const QRegularExpression cillyEntry(QStringLiteral("^ *B\\.[^\\t]*\\t[^\\n]*Cilly"),
                                                   QRegularExpression::MultilineOption);
        EXPECT_TRUE(cillyEntry.match(text.mid(stemB)).hasMatch()) << text.toStdString();
    }
}
