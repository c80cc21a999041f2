// Every row of the report menu's declaration table over the cousin family: each item with a
// run writes its kind through the item protocol, a cancelled save dialog writes nothing, the
// checks each row declares are the checks its run makes, and bad starts (no database, an
// empty Kekule table, a hidden proband) stop cleanly or keep the hidden person hidden.

#include "listfixture.h"

#include "lists/reportitems.h"
#include "lists/stemlists.h"
#include "lists/tableitems.h"
#include "lists/topancestors.h"
#include "settings/optionids.h"
#include "reports/output/reportkinds.h"

#include <QDir>

namespace {

using liststest::ListTest;
using lists::ItemResult;
using lists::ReportItem;

QList<const ReportItem*> runnableItems() {
    QList<const ReportItem*> items;
    for (const ReportItem& item : lists::ReportMenuItems())
        if (item.door == lists::ItemDoor::Protocol) items << &item;
    return items;
}

QString label(const ReportItem& item) {
    return QString::fromUtf8(item.path) + QLatin1Char('/') + QString::fromUtf8(item.caption) + QLatin1Char(' ') +
           QString::number(item.kind);
}

class ReportItemsTest : public ListTest {
protected:
    QStringList writtenFiles() const { return QDir(outDir).entryList(QDir::Files); }
    // The top ancestor lists ask whether persons without name count, once the file is open.
    static bool asksForNN(const ReportItem& item) {
        return item.kind == lists::ReportKindTopAncestors || item.kind == lists::ReportKindTopAncestorsPortrait ||
               item.kind == lists::ReportKindTopAncestorsLandscape;
    }
    // Lists that leave their file open for the next list of the same kind are closed here.
    void closeOpenFile() {
        if (report->isOpen()) report->CloseReportFile(false);
    }
    ItemResult start(const ReportItem& item, int pn, double k) {
        return lists::RunReportItem(item, run(), pn, k);
    }
};

}  // namespace

TEST_F(ReportItemsTest, TheTableDeclaresEachRowOnceWithAKindAReportFileCanOpen) {
    QSet<QString> names;
    QSet<QString> menus{QString()};
    for (const ReportItem& item : lists::ReportMenuItems()) {
        SCOPED_TRACE(label(item).toStdString());
        // A row lies in a menu declared above it.
        EXPECT_TRUE(menus.contains(QString::fromUtf8(item.path)));
        if (item.door == lists::ItemDoor::Menu)
            menus << (QString::fromUtf8(item.path).isEmpty() ? QString::fromUtf8(item.caption)
                                                             : QString::fromUtf8(item.path) + u'/' +
                                                                   QString::fromUtf8(item.caption));
        if (*item.objectName) {
            EXPECT_FALSE(names.contains(QString::fromLatin1(item.objectName))) << item.objectName;
            names << QString::fromLatin1(item.objectName);
        }
        EXPECT_EQ(item.run != nullptr, item.door == lists::ItemDoor::Protocol);
        if (item.door == lists::ItemDoor::Protocol) {
            EXPECT_GT(item.kind, 0);
            // The CSV list is a plain text file: it has no page template, and a report file
            // of its kind cannot be opened, only the text output file.
            if (item.kind == lists::ReportKindOneLineText)
                EXPECT_FALSE(reports::ReportKindFor(item.kind).known);
            else
                EXPECT_TRUE(reports::ReportKindFor(item.kind).known) << "no page template for kind " << item.kind;
        }
    }
    EXPECT_GE(runnableItems().size(), 20);
}

TEST_F(ReportItemsTest, EveryItemWithARunWritesItsKindThroughTheProtocol) {
    cousinFamily();
    int n = 0;
    for (const ReportItem* item : runnableItems()) {
        if (item->checks & lists::CheckTable) continue;  // chosen tables: below
        SCOPED_TRACE(label(*item).toStdString());
        user.clearCalls();
        const QString file = outDir + QStringLiteral("Liste%1.rtf").arg(++n);
        user.answerFile(file);
        if (asksForNN(*item)) user.answerNo();
        const ItemResult r = start(*item, 2, 0);
        EXPECT_EQ(r, ItemResult::Written) << user.messages().join(u'\n').toStdString();
        EXPECT_EQ(user.callsOf(testsupport::CallKind::SaveFile).size(), 1);
        EXPECT_EQ(user.pendingAnswers(), 0);
        closeOpenFile();
        EXPECT_GT(QFileInfo(file).size(), 0);
        // The proposed file carries the suffix of the item's kind.
        const QList<testsupport::InteractionCall> saves = user.callsOf(testsupport::CallKind::SaveFile);
        if (!saves.isEmpty()) {
            EXPECT_TRUE(saves.first().fileChoice.proposedName.contains(reports::ReportKindFor(item->kind).suffix))
                << saves.first().fileChoice.proposedName.toStdString();
        }
        EXPECT_FALSE(report->isOpen());
        // The report's list work table may stay for the next list; nothing else does.
        EXPECT_TRUE(leftWorkTables().isEmpty() || leftWorkTables() == QStringList{QStringLiteral("_WorkScr.db")})
            << leftWorkTables().join(u' ').toStdString();
    }
}

TEST_F(ReportItemsTest, ACancelledFileDialogWritesNothing) {
    cousinFamily();
    for (const ReportItem* item : runnableItems()) {
        SCOPED_TRACE(label(*item).toStdString());
        user.clearCalls();
        user.answerFile(QString());
        EXPECT_EQ(start(*item, 2, 0), ItemResult::Stopped);
        EXPECT_EQ(user.pendingAnswers(), 0);
        EXPECT_FALSE(report->isOpen());
        EXPECT_NE(report->OpenReportKind(), item->kind);
        EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(u' ').toStdString();
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
        for (const QString& m : user.messages()) EXPECT_FALSE(m.contains(QStringLiteral("abgebrochen"))) << m.toStdString();
    }
}

TEST_F(ReportItemsTest, ANumberOfAnotherPersonStopsExactlyTheItemsThatCheckIt) {
    cousinFamily();
    kekule(1, 1);
    kekule(2, 2);
    kekule(3, 3);
    for (const ReportItem* item : runnableItems()) {
        SCOPED_TRACE(label(*item).toStdString());
        const bool checks = item->checks & lists::CheckKekule;
        user.clearCalls();
        if (!checks) user.answerFile(QString());
        EXPECT_EQ(start(*item, 2, 3), ItemResult::Stopped);
        EXPECT_EQ(user.messages().contains(QStringLiteral("Ungültige Kekule-Nummer!")), checks)
            << user.messages().join(u'\n').toStdString();
        if (checks) {
            EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
        }
        EXPECT_TRUE(writtenFiles().isEmpty());
    }
}

TEST_F(ReportItemsTest, TheHiddenPersonsQuestionComesFromTheItemsThatDeclareIt) {
    cousinFamily();
    options.set(liststest::lopt::oLeb, true);
    options.set(liststest::lopt::Edit1, QStringLiteral("1900"));
    for (const ReportItem* item : runnableItems()) {
        SCOPED_TRACE(label(*item).toStdString());
        const bool asks = item->checks & lists::CheckSuppressed;
        user.clearCalls();
        if (asks)
            user.answerNo();
        else
            user.answerFile(QString());
        EXPECT_EQ(start(*item, 2, 0), ItemResult::Stopped);
        EXPECT_EQ(user.questions().size(), asks ? 1 : 0) << user.questions().join(u'\n').toStdString();
        if (asks) {
            EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
        }
        EXPECT_TRUE(writtenFiles().isEmpty());
    }
}

TEST_F(ReportItemsTest, WithoutAnOpenDatabaseNoItemAsksOrWrites) {
    // The database folder holds the family, but the database was never opened.
    writeFamily(liststest::kCousinFamily, liststest::kCousinUnions);
    for (const ReportItem* item : runnableItems()) {
        SCOPED_TRACE(label(*item).toStdString());
        EXPECT_EQ(start(*item, 2, 0), ItemResult::Stopped);
    }
    EXPECT_TRUE(user.calls().isEmpty());
    EXPECT_TRUE(writtenFiles().isEmpty());
}

TEST_F(ReportItemsTest, NoPersonShownOrAnUnknownPersonStopsSilently) {
    cousinFamily();
    for (const ReportItem* item : runnableItems()) {
        if (item->checks & lists::CheckTable) continue;
        SCOPED_TRACE(label(*item).toStdString());
        EXPECT_EQ(start(*item, 0, 0), ItemResult::Stopped);
        EXPECT_EQ(start(*item, 999, 0), ItemResult::Stopped);
    }
    EXPECT_TRUE(user.calls().isEmpty());
}

TEST_F(ReportItemsTest, AnEmptyKekuleTableLetsAPersonWithoutNumberStartFromOne) {
    cousinFamily();  // no row in the main Kekule table
    const ReportItem& normal = lists::ReportMenuItems()[2];
    ASSERT_STREQ(normal.caption, "NormalForm");
    ASSERT_EQ(runItem(1, 0, QStringLiteral("Ohne_AL.rtf")), ItemResult::Written) << user.messages().join(u'\n').toStdString();
    EXPECT_TRUE(plain().contains(QStringLiteral("11 Personen")));
    user.clearCalls();
    // Any number is then someone else's: the table is out of date.
    EXPECT_EQ(start(normal, 1, 1), ItemResult::Stopped);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Ungültige Kekule-Nummer!")});
}

TEST_F(ReportItemsTest, AHiddenProbandStaysHiddenInEveryListOfHer) {
    cousinFamily();
    options.set(liststest::lopt::oLeb, true);
    options.set(liststest::lopt::Edit1, QStringLiteral("1900"));
    int n = 0;
    for (const ReportItem* item : runnableItems()) {
        if (item->checks & lists::CheckTable) continue;
        SCOPED_TRACE(label(*item).toStdString());
        user.clearCalls();
        if (item->checks & lists::CheckSuppressed) user.answerYes();
        const QString file = outDir + QStringLiteral("Versteckt%1.rtf").arg(++n);
        user.answerFile(file);
        if (asksForNN(*item)) user.answerNo();
        const ItemResult r = start(*item, 14, 0);  // Maria, born 1920
        EXPECT_TRUE(r == ItemResult::Written || r == ItemResult::Stopped) << int(r);
        EXPECT_EQ(user.pendingAnswers(), 0);
        closeOpenFile();
        const QString text = DecodeCp1252(reportstest::readBytes(file));
        EXPECT_FALSE(text.contains(QStringLiteral("Maria"))) << file.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("1920")));
    }
}

TEST(TemplateStemKind, TheExtensionChoosesTheStemsAndTheSurnameRule) {
    const struct {
        const char* name;
        int kind;
        int rule;
    } cases[] = {{"/v/Kern.lvv", lists::FatherStems, -1}, {"Kern.LVM", lists::MotherStems, -1},
                 {"Kern.lvn2", lists::NameStems, 2},     {"Kern.lvn", -1, -1},
                 {"Kern.lvnx", -1, -1},                   {"Kern.txt", -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lists::TemplateStemKind(QString::fromLatin1(c.name)), std::make_pair(c.kind, c.rule));
    }
}

TEST_F(ReportItemsTest, TheTemplateStemsAskForTheirHelpTableAndKeepTheSurnameRule) {
    cousinFamily();
    options.set(settings::options::FNGrp, 0);
    const QStringList entries{QStringLiteral("Kern Max,  [1] #1")};
    // No template loaded: the message and nothing else.
    EXPECT_EQ(lists::RunStemTemplateMenuItem(run(), false, {}, QStringLiteral("Kern.lvn2")), ItemResult::Stopped);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Hilfstabelle: Es ist keine Listenvorlage definiert!")});
    // The help table's dialog cancelled: "Abbruch", no file; the surname rule is back.
    user.clearCalls();
    user.answerFile(QString());
    EXPECT_EQ(lists::RunStemTemplateMenuItem(run(), true, entries, QStringLiteral("Kern.lvn2")), ItemResult::Stopped);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Abbruch")});
    EXPECT_EQ(report->options().number(settings::options::FNGrp), 0);
    EXPECT_TRUE(writtenFiles().isEmpty());
}
