// The source-reference table _Ref.db of a report: each cited key once, numbered in key order,
// fed by the source notes of texts, and gone after the report.

#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourcereftable.h"

#include "sourcesfixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reports::sources;
using namespace sourcestest;

namespace {

class SourceRefTableTest : public SourcesTest {};

}  // namespace

TEST_F(SourceRefTableTest, KeepsEachKeyOnceAndNumbersThem) {
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    SourceRefTable refs(*database);
    EXPECT_FALSE(refs.Add(QStringLiteral("KB")));  // not open yet: nothing kept
    ASSERT_TRUE(refs.Open());
    const QString path = state().DatabaseDir + f::SourceRefTable;
    EXPECT_TRUE(QFileInfo::exists(path));
    for (const char* key : {"StA", "KB", "StA", " KB ", "Adressbuch"}) EXPECT_TRUE(refs.Add(QString::fromUtf8(key))) << key;
    EXPECT_FALSE(refs.Add(QString()));
    EXPECT_FALSE(refs.Add(QString(kSourceRefLength + 1, u'x')));  // no key of Quellen.db is that long
    EXPECT_TRUE(refs.Add(QString(kSourceRefLength, u'y')));
    EXPECT_EQ(refs.Keys(), (QStringList{QStringLiteral("Adressbuch"), QStringLiteral("KB"), QStringLiteral("StA"),
                                        QString(kSourceRefLength, u'y')}));
    EXPECT_EQ(refs.NumberRows(), 4);
    EXPECT_EQ(refs.NumberOf(QStringLiteral("KB")), 2);
    EXPECT_EQ(refs.NumberOf(QStringLiteral("StA")), 3);
    EXPECT_EQ(refs.NumberOf(QStringLiteral("fehlt")), 0);
    // Opened again while open: the rows stay.
    ASSERT_TRUE(refs.Open());
    EXPECT_EQ(refs.rowCount(), 4);
    refs.Drop();
    EXPECT_FALSE(refs.isOpen());
    EXPECT_FALSE(QFileInfo::exists(path));
    // A new report starts with an empty table, replacing a file left behind.
    SourceRefTable next(*database);
    ASSERT_TRUE(next.Open());
    next.Add(QStringLiteral("KB"));
    next.table()->close();
    SourceRefTable again(*database);
    ASSERT_TRUE(again.Open());
    EXPECT_EQ(again.rowCount(), 0);
    again.Drop();
}

// The keys of slash tokens in texts reach the table through the notes ("im Anhang" with
// "zusätzlich Quellen in Texten"): plain keys and the keys of file entries, never the entry
// numbers; each once.
TEST_F(SourceRefTableTest, TextKeysArriveThroughTheSourceNotes) {
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    sources({{"KB", "Kirchenbuch", ""}, {"StA", "Standesamt", ""}});
    SourceRefTable refs(*database);
    ASSERT_TRUE(refs.Open());
    SourceNotes notes(*database, options);
    refs.ReceiveKeysFrom(notes);
    options.set(opt::QuGrp, 3);
    options.set(opt::mQList, true);
    options.set(opt::mTxtQu, false);
    notes.SourceKeysToNotes(QStringLiteral("geboren /StA/ und getauft"));
    EXPECT_EQ(refs.rowCount(), 0);  // without "zusätzlich Quellen in Texten" nothing is kept
    options.set(opt::mTxtQu, true);
    notes.SourceKeysToNotes(QStringLiteral("geboren /StA/ und getauft /KB(12)/, wieder /StA/"));
    EXPECT_EQ(refs.Keys(), (QStringList{QStringLiteral("KB"), QStringLiteral("StA")}));
    refs.Drop();
}
