// The comparison window: a second database opened, the search stepped through side by side,
// a field carried from B into A, and B left as it was.

#include "checks/tffus.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

using namespace checks;
namespace f = familydb::fields;
namespace t = familydb::tables;

QVariantMap person(int pn, const char* sex, const char* fname, const char* vname, const char* geb) {
    return {{f::PN, pn},          {f::Vater, 0},
            {f::Mutter, 0},       {f::Geschl, QString::fromUtf8(sex)},
            {f::FName, QString::fromUtf8(fname)}, {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromUtf8(geb)},  {f::GD, QStringLiteral(" ")},
            {f::Punt, QStringLiteral("nein")}};
}

QByteArray folderHash(const QString& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    QStringList files;
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) hash.addData(path.toUtf8() + file.readAll());
    }
    return hash.result();
}

class ComparisonWindowTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        folderB = home_->path() + QStringLiteral("Familie/");
        QDir().mkpath(folderB);
        createDatabase();
        database->CreateMainTables(folderB);
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {person(1, "m", "Schmidt", "Johann", "1850.00.00"), person(2, "f", "Weber", "Anna", "1850.01.01"),
                                 person(3, "m", "Huber", "Karl", "1820.01.01")});
        testsupport::appendRows(folderB, t::Ahnen,
                                {person(7, "m", "Schmitt", "Johann", "1850.03.04"),
                                 person(8, "m", "Huber", "Karl", "1821.01.01")});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
    QString folderB;
};

TEST_F(ComparisonWindowTest, StepsThroughHitsAndCarriesABirthDate) {
    const QByteArray before = folderHash(folderB);
    auto owned = std::make_unique<TFFus>(*database);
    TFFus& window = *owned;
    window.EditB->setText(folderB);
    window.SchwCtr->setValue(6);
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_EQ(window.PNALab->text(), QStringLiteral("3"));
    EXPECT_EQ(window.PNBLab->text(), QStringLiteral("2"));
    window.StartBtnClick();
    // Johann's birth year alone in A, the full date in B: the same year.
    EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("7"));
    EXPECT_TRUE(window.PersB->text().startsWith(QStringLiteral("Schmitt, Johann *"))) << window.PersB->text().toStdString();
    EXPECT_TRUE(window.SBar->text().startsWith(QStringLiteral("Treffer: "))) << window.SBar->text().toStdString();

    int gebRow = -1;
    for (int r = 0; r < window.AGrid1->rowCount(); ++r)
        if (window.AGrid1->item(r, 0)->text() == f::GebDat) gebRow = r;
    ASSERT_GE(gebRow, 0);
    EXPECT_EQ(window.AGrid1->item(gebRow, 1)->text(), QStringLiteral("1850.00.00"));
    EXPECT_EQ(window.AGrid1->item(gebRow, 2)->text(), QStringLiteral("1850.03.04"));
    window.AGrid1->setCurrentCell(gebRow, 1);
    ASSERT_TRUE(window.TransferField());
    EXPECT_EQ(window.AGrid1->item(gebRow, 1)->text(), QStringLiteral("1850.03.04"));

    window.NextBtnClick();
    EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("8"));
    window.NextBtnClick();
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Fertig!"))) << user.messages().join(u'|').toStdString();

    // The date is in A's file, seen by a table of its own.
    db::Table check;
    check.setDatabaseName(state().DatabaseDir);
    check.setTableName(t::Ahnen);
    check.setReadOnly(true);
    check.open();
    ASSERT_TRUE(check.findKey({1}));
    EXPECT_EQ(check.value(f::GebDat).toString(), QStringLiteral("1850.03.04"));
    check.close();

    window.ListBtnClick();
    EXPECT_TRUE(window.lastHitList.endsWith(QStringLiteral("/Treffer_Familie_00003.txt")) ||
                window.lastHitList.endsWith(QStringLiteral("/Treffer_Familie_00001.txt")))
        << window.lastHitList.toStdString();
    EXPECT_TRUE(QFile::exists(window.lastHitList));
    window.reject();
    EXPECT_FALSE(QFile::exists(folderB + QStringLiteral("Ahnen.db-shm")));
    owned.reset();
    EXPECT_EQ(folderHash(folderB), before);
}

TEST_F(ComparisonWindowTest, SameFolderSpelledTwoWaysIsOneDatabase) {
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, {person(4, "m", "Huber", "Karl", "1820.01.01")});
    ASSERT_TRUE(openDatabase());
    TFFus window(*database);
    window.EditB->setText(state().DatabaseDir + QStringLiteral("."));
    window.SchwCtr->setValue(2);
    ASSERT_TRUE(window.OpenBtnClick());
    window.PNAEdit->setText(QStringLiteral("1"));
    window.ListBtnClick();
    ASSERT_TRUE(window.lastHitList.endsWith(QStringLiteral("/Treffer_Dubletten_00001.txt"))) << window.lastHitList.toStdString();
    QFile file(window.lastHitList);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QList<QByteArray> people;
    for (const QByteArray& l : lines)
        if (l.startsWith("PNA=") || l.startsWith("PNB=")) people << l.left(l.indexOf(':'));
    // The one pair, once, with the smaller number as A; nobody paired with himself.
    EXPECT_EQ(people, (QList<QByteArray>{"PNA=3", "PNB=4"}));
}

TEST_F(ComparisonWindowTest, MissingDatabaseBIsReported) {
    TFFus window(*database);
    window.EditB->setText(home_->path() + QStringLiteral("fehlt/"));
    EXPECT_FALSE(window.OpenBtnClick());
    EXPECT_TRUE(user.messages().join(u'|').contains(QStringLiteral("Operation jetzt nicht möglich.")));
    EXPECT_FALSE(window.StartBtn->isEnabled());
}

}  // namespace
