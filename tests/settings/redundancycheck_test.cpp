// The redundancy check of the ancestor template: stems walked into the help table, persons
// two stems share reported, the depth limit, a cycle of parent links, the keep question.

#include "templatefixture.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "settings/optionids.h"

#include <QFile>

namespace {

namespace o = settings::options;
namespace f = familydb::fields;
using settings::TemplateKind;

class RedundancyTest : public TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        // Karl (10) and Fritz (11) are brothers: their father lines meet in Otto (20).
        // Ida (13) joins the father line in Hans (30), two generations up. 50 and 51 are
        // each other's father.
        addPersons({{10, 20, 21, "m", "Berg", "Karl"},
                    {11, 20, 0, "m", "Berg", "Fritz"},
                    {12, 0, 0, "f", "Dorn", "Ida"},
                    {13, 32, 0, "m", "Berg", "Max"},
                    {20, 30, 31, "m", "Berg", "Otto"},
                    {21, 0, 0, "f", "Acker", "Anna"},
                    {30, 40, 0, "m", "Berg", "Hans"},
                    {31, 0, 0, "f", "Stein", "Eva"},
                    {32, 30, 0, "m", "Berg", "Emil"},
                    {40, 0, 0, "m", "Berg", "Paul"},
                    {50, 51, 0, "m", "Kreis", "Adam"},
                    {51, 50, 0, "m", "Kreis", "Bert"}});
        open();
    }
    void entries(std::initializer_list<int> persons) {
        for (int pn : persons) {
            ASSERT_TRUE(database->GoToPN(pn));
            ASSERT_TRUE(templates->AddAncestorEntry(templates->FamilyNameByRule(), 1));
        }
    }
    // The help table's rows as PN -> (entry, generation).
    QMap<int, QPair<int, int>> helpRows() {
        QMap<int, QPair<int, int>> rows;
        db::Table* t = work->listTable();
        for (t->first(); !t->eof(); t->next())
            rows.insert(t->value(f::PN).toInt(), {t->value(f::Num).toInt(), t->value(f::Gen).toInt()});
        return rows;
    }
    QString reportText() {
        QFile file(dir() + QStringLiteral("Redundanzen.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
};

TEST_F(RedundancyTest, StemsSharingAPersonAreReportedByKindAndDepth) {
    struct Case {
        const char* what;
        int kind;
        int depth;
        int result;
        QList<int> persons;  // in the help table
        const char* reported;
    } cases[] = {
        {"father stems meet in Otto and in Hans", 0, 53, 2, {10, 11, 12, 13, 20, 30, 32, 40}, "PN 20 Berg, Otto"},
        {"two generations: Hans lies beyond Max's stem", 0, 2, 2, {10, 11, 12, 13, 20, 32}, "PN 20 Berg, Otto"},
        {"mother stems share nobody", 1, 53, 0, {10, 11, 12, 13, 21}, ""},
        {"name stems follow the parent with the name", 2, 53, 2, {10, 11, 12, 13, 20, 30, 32, 40}, "PN 20"},
    };
    entries({10, 11, 12, 13});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir() + QStringLiteral("Redundanzen.txt"));
        user.clearCalls();
        set(o::LVCtr, c.depth);
        QString path;
        EXPECT_EQ(templates->BuildAncestorHelpTable(c.kind, false, &path), c.result);
        EXPECT_EQ(path, dir() + QStringLiteral("@ Hilfstabelle.db"));
        EXPECT_EQ(helpRows().keys(), c.persons);
        if (c.result == 2) {
            EXPECT_TRUE(reportText().contains(QString::fromUtf8(c.reported))) << reportText().toStdString();
            EXPECT_TRUE(user.messages(1).value(0).contains(QStringLiteral("Redundanzen gefunden")));
        } else {
            EXPECT_TRUE(reportText().isEmpty());
            EXPECT_TRUE(user.messages().isEmpty());
        }
        work->closeListTable();
    }
    // Karl's line goes up from Kekule 1: Otto 2, Hans 4, Paul 8; Otto is Karl's, the first entry.
    set(o::LVCtr, 53);
    templates->BuildAncestorHelpTable(0, false);
    EXPECT_EQ(helpRows().value(40), qMakePair(1, 4));
    EXPECT_EQ(helpRows().value(20), qMakePair(1, 2));
    EXPECT_TRUE(reportText().contains(QStringLiteral("PN 30 Berg, Hans: im Stamm von Eintrag 1 und von Eintrag 4")));
    work->closeListTable();
}

TEST_F(RedundancyTest, ACycleOfParentLinksEndsTheWalk) {
    entries({50});
    set(o::LVCtr, 53);
    EXPECT_EQ(templates->BuildAncestorHelpTable(0, false), 0);
    EXPECT_EQ(helpRows().keys(), (QList<int>{50, 51}));
    work->closeListTable();
}

TEST_F(RedundancyTest, TheCommandAsksForTheTableAndWhetherToKeepIt) {
    // An empty template: the warning, no table.
    templates->VFLVRedundanzBtnClick();
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Hilfstabelle: Es ist keine Listenvorlage definiert!")});

    entries({10, 12});
    const QString path = dir() + QStringLiteral("@ Hilfe.db");
    // Cancelled choice: "Abbruch".
    user.clearCalls();
    user.answerFile(QString());
    templates->VFLVRedundanzBtnClick();
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("Abbruch")});
    EXPECT_FALSE(QFile::exists(path));
    // A clean template: "Redundanztest ok", then kept on Yes.
    user.clearCalls();
    user.answerFile(path).answerYes();
    templates->VFLVRedundanzBtnClick();
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("Redundanztest ok")});
    EXPECT_TRUE(user.questions().value(0).contains(QStringLiteral("Soll die Hilfstabelle @ Hilfe.db bewahrt werden?")))
        << user.questions().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // On No the table goes.
    user.clearCalls();
    user.answerFile(path).answerNo();
    templates->VFLVRedundanzBtnClick();
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
