// The source pages of a site: the index and the list pages agree with the links of the
// person texts (the 17th key on the second page), web-address keys count without a row,
// descriptions are escaped, and the source text pages break and link as numbered.

#include "familydb/fields.h"
#include "html/htmlsite.h"
#include "html/sourcepages.h"
#include "platform/db/table.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// A file that cannot be opened gives a null string, so a positive contains() on it fails while a
// negative one passes; pair each negative check with a positive one on the same page. Latin-1
// turns every byte into one character, so the comparison works on the bytes as written.
QString sourcePagesRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Members are destroyed in reverse order: the tables go before dir_, so their files are released
// before the temporary folder is deleted. Keep dir_ declared first.
class SourcePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // folder that does not exist.
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash matters, because file and folder names are appended to base without a
        // separator.
        base = dir_.path() + u'/';
        folders = MakeSiteFolders(base + QStringLiteral("web"), QStringLiteral("Thema"));
        QDir().mkpath(folders.images);
        settings.frames = false;
        // Fixed texts for date and time keep the pages independent of the clock.
        settings.today = QStringLiteral("15.12.2026");
        settings.time = QStringLiteral("10:00:00");
    }

    // _Ref.db with the keys and their numbers (0: no text used the key).
    db::Table& refs(const QList<std::pair<QString, int>>& keys) {
        // The fixture owns the table and hands out a reference; a second call replaces the table
        // and leaves the earlier reference dangling.
        refTable = std::make_unique<db::Table>();
        refTable->setDatabaseName(base);
        refTable->setTableName(f::SourceRefTable);
        db::TableDef def;
        def.add(f::Ref, db::FieldType::Alpha, 40, true).add(f::Num, db::FieldType::Integer);
        // Ref is the unique primary key, so the keys given to one call must differ. The index also
        // supplies the sorted order that the numbering tests rely on.
        def.addIndex(QStringLiteral("PrimaryIndex"), f::Ref, db::ixPrimary | db::ixUnique);
        refTable->setDefinitionForCreate(def);
        refTable->createTable();
        refTable->open();
        for (const auto& [key, num] : keys) {
            refTable->append();
            refTable->setValue(f::Ref, key);
            // For 0 the field stays unassigned instead of holding a stored zero.
            if (num > 0)
                refTable->setValue(f::Num, num);
            refTable->post();
        }
        return *refTable;
    }

    // Each row is read as Abk, Bedeutung, memo. QStringList::value() yields an empty string past
    // the end, so a shorter row is allowed. As with refs(), the reference lasts until the next
    // call.
    db::Table& quellen(const QList<QStringList>& rows) {
        sourceTable = std::make_unique<db::Table>();
        sourceTable->setDatabaseName(base);
        sourceTable->setTableName(QStringLiteral("Quellen.db"));
        db::TableDef def;
        def.add(QStringLiteral("Abk"), db::FieldType::Alpha, 40, true)
            .add(QStringLiteral("Bedeutung"), db::FieldType::Alpha, 120)
            .add(f::Memo, db::FieldType::Memo);
        def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("Abk"), db::ixPrimary | db::ixUnique);
        sourceTable->setDefinitionForCreate(def);
        sourceTable->createTable();
        sourceTable->open();
        for (const QStringList& r : rows) {
            sourceTable->append();
            sourceTable->setValue(QStringLiteral("Abk"), r.value(0));
            sourceTable->setValue(QStringLiteral("Bedeutung"), r.value(1));
            sourceTable->setValue(f::Memo, r.value(2));
            sourceTable->post();
        }
        return *sourceTable;
    }

    QTemporaryDir dir_;
    QString base;
    SiteFolders folders;
    FrameSettings settings;
    std::unique_ptr<db::Table> refTable, sourceTable;
    testsupport::ScriptedInteraction user;
    // Built from user, so it has to be declared after it; it is then also destroyed first.
    testsupport::InteractionGuard guard{user};
};

TEST_F(SourcePagesTest, TheSeventeenthSourceStandsOnTheSecondListPage) {
    QList<std::pair<QString, int>> keys;
    // The two-digit padding makes text order equal number order; unpadded, KB10 would sort before
    // KB2 and the anchors below would shift.
    for (int i = 17; i >= 1; --i)  // stored in reverse: the list follows the key order
        keys.append({QStringLiteral("KB%1").arg(i, 2, 10, QLatin1Char('0')), 0});
    db::Table& r = refs(keys);
    // KB17 alone gets a description. The other sixteen keys have no row here, which is what puts
    // "nicht definiert" on the first list page.
    db::Table& q = quellen({{QStringLiteral("KB17"), QStringLiteral("Kirchenbuch Zell"), QString()}});
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    ASSERT_EQ(WriteSourceList(frame, r, &q, QStringLiteral("Quellenliste"), {}), 17);

    const QString index = sourcePagesRead(folders.html + QStringLiteral("quindex.htm"));
    // Anchor numbers run on across the pages, while the page follows from 16 rows each: key 16
    // gives (16-1)/16 = 0, so q000000.htm, and key 17 gives (17-1)/16 = 1, so q000001.htm#r17.
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"q000000.htm#r1\">KB01</a>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"q000000.htm#r16\">KB16</a>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"q000001.htm#r17\">KB17</a>")));
    EXPECT_TRUE(index.contains(QStringLiteral("17 Quellen")));
    const QString second = sourcePagesRead(folders.html + QStringLiteral("q000001.htm"));
    EXPECT_TRUE(second.contains(QStringLiteral("<a name=\"r17\">KB17</a>")));
    EXPECT_TRUE(second.contains(QStringLiteral("Kirchenbuch Zell")));
    EXPECT_TRUE(second.contains(QStringLiteral("QuellenListe, Forts.")));
    EXPECT_TRUE(second.contains(QStringLiteral("q000000.htm#r16")));  // the back arrow
    EXPECT_TRUE(sourcePagesRead(folders.html + QStringLiteral("q000000.htm")).contains(QStringLiteral("q000001.htm#r17")));
    EXPECT_TRUE(sourcePagesRead(folders.html + QStringLiteral("q000000.htm")).contains(QStringLiteral("nicht definiert")));
    // A person text's link to the key reaches the same anchor.
    SiteLinkTables links;
    // The link is built from the same key table that the list was written from, so both must
    // arrive at position 17.
    links.sources = &r;
    links.sourceKeysFromTexts = true;
    EXPECT_EQ(SourceLink(links, QStringLiteral("KB17")), QStringLiteral("<a href=\"q000001.htm#r17\">KB17</a>"));
}

TEST_F(SourcePagesTest, AddressKeysCountWithoutRowAndDescriptionsAreText) {
    // In key order these are A-Urkunde, B-Brief, C-Chronik and the address. With B-Brief dropped,
    // A becomes r1 and C becomes r2, and the address brings the returned count to 3.
    db::Table& r = refs({{QStringLiteral("A-Urkunde"), 3},
                         {QStringLiteral("B-Brief"), 0},
                         {QStringLiteral("http://www.example.org/"), 1},
                         {QStringLiteral("C-Chronik"), 2}});
    // One description sits in Bedeutung and carries markup; the other leaves Bedeutung empty and
    // uses the memo, in the form "/ address / label" followed by a second line.
    db::Table& q = quellen({
        {QStringLiteral("A-Urkunde"), QStringLiteral("Urkunde <img src=x onerror=alert(1)>"), QString()},
        {QStringLiteral("C-Chronik"), QString(), QStringLiteral("/ https://chronik.example.org/zell / Chronik von Zell\r\nzweite Zeile")},
    });
    SourceListOptions options;
    options.keysFromTexts = true;  // B-Brief was used by no text
    options.firstLineOnly = true;
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    ASSERT_EQ(WriteSourceList(frame, r, &q, QStringLiteral("Quellenliste"), options), 3);
    const QString index = sourcePagesRead(folders.html + QStringLiteral("quindex.htm"));
    EXPECT_FALSE(index.contains(QStringLiteral("B-Brief")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"q000000.htm#r1\">A-Urkunde</a>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"q000000.htm#r2\">C-Chronik</a>")));
    // An address key links straight to its address instead of to a row of the list pages.
    EXPECT_TRUE(index.contains(QStringLiteral("href=\"http://www.example.org/\"")));
    const QString list = sourcePagesRead(folders.html + QStringLiteral("q000000.htm"));
    // The two checks belong together: the escaped form proves that the description was written at
    // all, so the missing raw tag means something.
    EXPECT_FALSE(list.contains(QStringLiteral("<img src=x")));
    EXPECT_TRUE(list.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
    EXPECT_TRUE(list.contains(QStringLiteral("<a href=\"https://chronik.example.org/zell\""))) << qPrintable(list);
    EXPECT_TRUE(list.contains(QStringLiteral("Chronik von Zell")));
    // firstLineOnly cuts the memo at its line break, after the address and label have been used.
    EXPECT_FALSE(list.contains(QStringLiteral("zweite Zeile")));
    EXPECT_FALSE(list.contains(QStringLiteral("name=\"r3\"")));  // the address key has no row
}

TEST_F(SourcePagesTest, AnEmptyListSaysSoAndWritesNothing) {
    db::Table& r = refs({{QStringLiteral("Unbenutzt"), 0}});
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    SourceListOptions options;
    options.keysFromTexts = true;
    // The sole key has no number, so keysFromTexts filters it out and nothing remains. The
    // description table may be null.
    EXPECT_EQ(WriteSourceList(frame, r, nullptr, QStringLiteral("Quellenliste"), options), 0);
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Mangels Daten konnte keine Quellenliste erstellt werden")});
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("quindex.htm")));
}

TEST_F(SourcePagesTest, SourceTextPagesBreakAndLinkByNumber) {
    // 64 entries go on a page: entry 64 gives (64-1)/64 = 0 and entry 65 gives 64/64 = 1, so 65
    // entries are the fewest that open a second page.
    SourceTextPages pages(folders, settings, 64, false, false, true);
    for (int n = 1; n <= 65; ++n)
        pages.WriteSourceTextEntry(n, QStringLiteral("K%1").arg(n), QStringLiteral("Zitat %1: Text").arg(n));
    // The visible label uses the number (Q65), the anchor uses the key (K65). The result starts
    // with a blank, so it can follow a word directly. "return false" stops the browser from also
    // following the href.
    EXPECT_EQ(pages.SourceRefLink(65, QStringLiteral("K65")),
              QStringLiteral(" <a href=\"t000001.htm#K65\" onclick=\"vlnt_Fens(this.href); return false\" "
                             "target=\"QFens\" class=\"quref\">Q65</a>"));
    EXPECT_TRUE(pages.SourceRefLink(64, QStringLiteral("K64")).contains(QStringLiteral("t000000.htm#K64")));
    // Close() comes before reading, since the last page must be complete down to its closing html
    // tag.
    pages.Close();
    const QString first = sourcePagesRead(folders.html + QStringLiteral("t000000.htm"));
    const QString second = sourcePagesRead(folders.html + QStringLiteral("t000001.htm"));
    EXPECT_TRUE(first.contains(QStringLiteral("<a name=\"K64\"></a>")));
    // The arrows join neighbouring entries across the break: down from page 0 to K65, the first of
    // the next page, and up from page 1 to K64, the last of the one before.
    EXPECT_TRUE(first.contains(QStringLiteral("<a href=\"t000001.htm#K65\"><img src=\"images/arrowdn.gif\"")));
    EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"t000000.htm#K64\"><img src=\"images/arrowup.gif\"")));
    EXPECT_TRUE(second.contains(QStringLiteral("Quellenbeschreibungen und -texte (Forts.)")));
    // The colour covers the text up to and including the first colon; the rest follows outside the
    // font tag.
    EXPECT_TRUE(second.contains(QStringLiteral("(Q65)</span>&nbsp;<font color=\"#CC3300\">Zitat 65:</font> Text")));
    EXPECT_TRUE(second.trimmed().endsWith(QStringLiteral("</html>")));
}

TEST_F(SourcePagesTest, SourceTextsTypedAsTablesAndHostileTexts) {
    SourceTextPages pages(folders, settings, 16, true, false, false);
    pages.WriteSourceTextEntry(1, QStringLiteral("Tab"), QStringLiteral("Jahr  Ort  Name  Beruf  Stand"));
    // The key ends up in an anchor name, so its quote and angle brackets are tested there, apart
    // from the script tag in the text.
    pages.WriteSourceTextEntry(2, QStringLiteral("Böse\"<x>"), QStringLiteral("<script>alert(1)</script> danach"));
    pages.WriteSourceTextEntry(3, QStringLiteral("Netz"), QStringLiteral("www.example.org/kb"));
    pages.Close();
    const QString page = sourcePagesRead(folders.html + QStringLiteral("t000000.htm"));
    // HTML collapses runs of blanks, so the two blanks between columns must become two nbsp
    // entities in a fixed-width font to stay aligned.
    EXPECT_TRUE(page.contains(QStringLiteral("<font face=\"courier new, monospace\">Jahr&nbsp;&nbsp;Ort")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>alert")));
    EXPECT_FALSE(page.contains(QStringLiteral("<x>")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"http://www.example.org/kb\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("Quellenbeschreibungen und -zitate")));
}

}  // namespace
