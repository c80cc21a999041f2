// The tables a GEDCOM import leaves, byte for byte against recorded fingerprints: work that
// makes the import faster must not change one field of one row. Each file goes into a fresh
// database; every row of the family tables and of the lookup tables it fills (sources,
// places) counts, field by field, in table order.
//
// VORLIND_WRITE_GOLDEN=1 records the fingerprints anew into tests/data/golden/imports.txt
// (only when the change is meant to alter what the import writes).

#include "importfixture.h"

#include "common/dates.h"
#include "support/testpaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QMap>

namespace {

namespace f = familydb::fields;

struct GoldenFile {
    const char* name;  // the name in the fingerprint file
    const char* path;  // below tests/data, or "shared:" below the unpacked GEDCOM files of others
};

const GoldenFile kFiles[] = {
    {"faults", "gedcom/faults.ged"},
    {"kennedy", "shared:gedcom/real/kennedy.ged"},
    {"tbinder", "shared:gedcom/real/german-paf-tbinder.ged"},
    {"lotr", "shared:gedcom/real/lotr-ftree.ged"},
    {"relationships", "shared:gedcom/edge/relationships-complex.ged"},
    {"ansel", "shared:gedcom/encoding/ANSEL.GED"},
    {"cp1252", "shared:gedcom/encoding/ansi-cp1252-ftm17.ged"},
};

QString goldenPath() { return testsupport::testDataDir() + QStringLiteral("/golden/imports.txt"); }

QMap<QString, QString> readGolden() {
    QMap<QString, QString> golden;
    QFile file(goldenPath());
    if (!file.open(QIODevice::ReadOnly)) return golden;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2) golden.insert(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]));
    }
    return golden;
}

void writeGolden(const QMap<QString, QString>& golden) {
    QFile file(goldenPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (auto it = golden.cbegin(); it != golden.cend(); ++it) file.write((it.key() + u' ' + it.value() + u'\n').toUtf8());
}

class ImportGolden : public exchangetest::ImportTest, public ::testing::WithParamInterface<GoldenFile> {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        today_.emplace(QStringLiteral("01.02.2003"));
    }
    void TearDown() override {
        today_.reset();
        ImportTest::TearDown();
    }
    // Every row of the table, field by field; the change time the run itself stamps (the
    // clock at the import) reads as one word, a change date the file brings stays.
    static void addRows(QString& text, db::Table& t, const QDateTime& runStart) {
        t.cancelRange();
        text += t.tableName() + u' ' + QString::number(t.recordCount()) + u'\n';
        for (t.first(); !t.eof(); t.next()) {
            for (int i = 0; i < t.fieldCount(); ++i) {
                db::Field field = t.field(i);
                const QVariant v = field.value();
                if (field.fieldName() == f::ActDate && v.toDateTime().isValid() && v.toDateTime() >= runStart)
                    text += QStringLiteral("<Importzeit>");
                else
                    text += v.toString();
                text += u'|';
            }
            text += u'\n';
        }
    }
    QString tablesText(const QDateTime& runStart) {
        QString text;
        for (db::Table* t : {database->ATab, database->ETab, database->LTab, database->MedTab, database->VbTab})
            if (t) addRows(text, *t, runStart);
        for (const QString& name : {familydb::tables::Quellen, familydb::tables::Orte}) {
            if (!QFileInfo(state().LookupDir + name).isFile()) {
                text += name + QStringLiteral(" 0\n");
                continue;
            }
            db::Table t;
            t.setDatabaseName(state().LookupDir);
            t.setTableName(name);
            t.setReadOnly(true);
            t.open();
            addRows(text, t, runStart);
        }
        return text;
    }

private:
    std::optional<FixedToday> today_;  // the day every dated head shows
};

}  // namespace

TEST_P(ImportGolden, TablesAfterTheImportAreWhatTheyWere) {
    const GoldenFile g = GetParam();
    QString path = QString::fromUtf8(g.path);
    if (path.startsWith(QStringLiteral("shared:"))) {
        path = testsupport::sharedTestDataDir() + u'/' + path.mid(7);
        if (!QFileInfo::exists(path)) {
            if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing: " << path.toStdString();
            GTEST_SKIP() << "GEDCOM test data missing";
        }
    } else {
        path = testsupport::testDataDir() + u'/' + path;
    }
    // A copy in the scratch folder: the import writes its log beside the file.
    const QString copy = files_.path() + u'/' + QFileInfo(path).fileName();
    ASSERT_TRUE(QFile::copy(path, copy));
    path = copy;
    const QDateTime runStart = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(importFile(path)) << logText().left(2000).toStdString();
    ASSERT_GT(rows(database->ATab), 0);
    const QByteArray all = tablesText(runStart).toUtf8();
    const QString fingerprint = QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex());
    QMap<QString, QString> golden = readGolden();
    const QString name = QString::fromUtf8(g.name);
    if (qEnvironmentVariableIntValue("VORLIND_WRITE_GOLDEN") == 1) {
        golden.insert(name, fingerprint);
        writeGolden(golden);
        return;
    }
    ASSERT_TRUE(golden.contains(name)) << "no fingerprint recorded for " << g.name;
    EXPECT_EQ(golden.value(name), fingerprint) << "the tables after importing " << g.name << " changed";
}

INSTANTIATE_TEST_SUITE_P(Files, ImportGolden, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<GoldenFile>& info) { return std::string(info.param.name); });
