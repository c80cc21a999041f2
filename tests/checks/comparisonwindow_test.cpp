// The comparison window: a second database opened, the search stepped through side by side,
// a field carried from B into A, and B left as it was.

#include "checks/tffus.h"
#include "desktopspy.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

#include <functional>
#include <utility>
#include <memory>

// File-local names of this source stay its own inside a unity batch.
namespace unit_comparisonwindow_test {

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

// A person field of A read through a table of its own, as a later reader sees it.
QVariant storedValue(const QString& folder, int pn, const QString& field) {
    db::Table check;
    check.setDatabaseName(folder);
    check.setTableName(familydb::tables::Ahnen);
    check.setReadOnly(true);
    check.open();
    return check.findKey({pn}) ? check.value(field) : QVariant();
}

// Does `action` once the window's status line begins with `prefix` while it works (the
// window lets queued calls in between its steps); before that the call queues itself again.
void whenStatusBegins(TFFus& window, const QString& prefix, std::function<void()> action) {
    auto step = std::make_shared<std::function<void()>>();
    *step = [&window, prefix, action, step] {
        if (!window.running()) return;  // the work ended before the status came
        if (window.SBar->text().startsWith(prefix)) {
            action();
            *step = nullptr;  // ends the cycle of the shared call
            return;
        }
        QMetaObject::invokeMethod(&window, [step] { if (*step) (*step)(); }, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&window, [step] { if (*step) (*step)(); }, Qt::QueuedConnection);
}

// The row of the person grid that shows `field`; -1 when none does.
int personGridRow(const TFFus& window, const QString& field) {
    for (int r = 0; r < window.AGrid1->rowCount(); ++r)
        if (window.AGrid1->item(r, 0)->text() == field) return r;
    return -1;
}

// Stores `memo` as the memo of person pn in the database of `folder`.
void setPersonMemo(const QString& folder, int pn, const QString& memo) {
    ASSERT_TRUE(testsupport::updatePerson(folder, pn, {{f::Memo, memo}}));
}

QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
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
    DesktopSpy desktop;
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

    const int gebRow = personGridRow(window, f::GebDat);
    ASSERT_GE(gebRow, 0);
    // The grid shows the dates as a user reads them; the transfer carries the stored value.
    EXPECT_EQ(window.AGrid1->item(gebRow, 1)->text(), QStringLiteral("00.00.1850"));
    EXPECT_EQ(window.AGrid1->item(gebRow, 2)->text(), QStringLiteral("04.03.1850"));
    window.AGrid1->setCurrentCell(gebRow, 1);
    ASSERT_TRUE(window.TransferField());
    EXPECT_EQ(window.AGrid1->item(gebRow, 1)->text(), QStringLiteral("04.03.1850"));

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

    // The last hit left person 3 in PNAEdit: the list run from there is confirmed first.
    user.answer(true);
    window.ListBtnClick();
    EXPECT_TRUE(window.lastHitList.endsWith(QStringLiteral("/Treffer_Familie_00003.txt"))) << window.lastHitList.toStdString();
    EXPECT_TRUE(QFile::exists(window.lastHitList));
    // The step run's list and the list run's both went to the desktop when finished.
    EXPECT_EQ(desktop.opened, (QStringList{state().DatabaseDir + QStringLiteral("Treffer_Familie_00001.txt"), window.lastHitList}));
    window.reject();
    EXPECT_FALSE(QFile::exists(folderB + QStringLiteral("Ahnen.db-shm")));
    owned.reset();
    EXPECT_EQ(folderHash(folderB), before);
}

// A second "Start" takes the summaries of an unchanged database as they were read; a database
// written to since (A by a field carried in the window, B by another writer) is read again, and
// the hits follow what it holds now.
TEST_F(ComparisonWindowTest, SecondStartReadsOnlyAChangedDatabase) {
    TFFus window(*database);
    window.EditB->setText(folderB);
    window.SchwCtr->setValue(6);
    ASSERT_TRUE(window.OpenBtnClick());
    auto startAt = [&](const char* pnA) {
        window.PNAEdit->setText(QString::fromLatin1(pnA));
        window.StartBtnClick();
        return std::pair(window.PNAEdit->text(), window.PNBEdit->text());
    };
    auto reads = [&] { return std::pair(window.summaries(1).reads(), window.summaries(2).reads()); };
    using Hit = std::pair<QString, QString>;
    EXPECT_EQ(startAt("1"), Hit(QStringLiteral("1"), QStringLiteral("7")));
    EXPECT_EQ(reads(), std::pair(1, 1));
    EXPECT_EQ(startAt("1"), Hit(QStringLiteral("1"), QStringLiteral("7")));
    EXPECT_EQ(reads(), std::pair(1, 1));

    // A field carried into A: A is read again, B is not.
    const int gebRow = personGridRow(window, f::GebDat);
    ASSERT_GE(gebRow, 0);
    window.AGrid1->setCurrentCell(gebRow, 1);
    ASSERT_TRUE(window.TransferField());
    EXPECT_EQ(startAt("1"), Hit(QStringLiteral("1"), QStringLiteral("7")));
    EXPECT_EQ(reads(), std::pair(2, 1));

    // B's Johann becomes Peter: B is read again and he is no hit any more.
    ASSERT_TRUE(testsupport::updatePerson(folderB, 7, {{f::VName, QStringLiteral("Peter")}, {f::GebDat, QStringLiteral("1790.01.01")}}));
    EXPECT_EQ(startAt("1"), Hit(QStringLiteral("3"), QStringLiteral("8")));
    EXPECT_EQ(reads(), std::pair(2, 2));
    EXPECT_EQ(startAt("1"), Hit(QStringLiteral("3"), QStringLiteral("8")));
    EXPECT_EQ(reads(), std::pair(2, 2));

    // Another surname rule for B only: B is read again.
    window.FNGrpB->setCurrentIndex(RuleFName2);
    EXPECT_EQ(startAt("1"), Hit(QStringLiteral("3"), QStringLiteral("8")));
    EXPECT_EQ(reads(), std::pair(2, 3));
    window.reject();
    EXPECT_FALSE(QFile::exists(folderB + QStringLiteral("Ahnen.db-shm")));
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

TEST_F(ComparisonWindowTest, SettingsFileRoundTrip) {
    {
        // No settings file yet: the defaults.
        TFFus window(*database);
        EXPECT_EQ(window.ComboS->currentText(), QStringLiteral("selektiv"));
        EXPECT_EQ(window.ComboT->currentText(), QStringLiteral("vereinfacht"));
        EXPECT_EQ(window.SchwCtr->value(), 10);
        EXPECT_EQ(window.DJahrCtr->value(), 30);
        EXPECT_EQ(window.SepA->text(), QStringLiteral("wird"));
        EXPECT_EQ(window.SepB->text(), QStringLiteral("wird"));
        EXPECT_EQ(window.FNGrpA->currentText(), QStringLiteral("FName"));
        EXPECT_EQ(window.FNGrpB->currentText(), QStringLiteral("FName"));
        EXPECT_EQ(window.ComboA->currentText(), QStringLiteral("phonetisch"));
        EXPECT_TRUE(window.woNN->isChecked());
        EXPECT_TRUE(window.mList->isChecked());
        EXPECT_EQ(window.startNumberA(), 1);
        EXPECT_EQ(window.EditB->text(), state().DatabaseDir);

        window.EditB->setText(folderB);
        window.SchwCtr->setValue(7);
        window.DJahrCtr->setValue(12);
        window.ComboS->setCurrentIndex(0);
        window.ComboT->setCurrentIndex(ModeFull);
        window.ComboA->setCurrentIndex(0);
        window.FNGrpA->setCurrentIndex(RuleRightPart);
        window.FNGrpB->setCurrentIndex(RuleFName2);
        window.SepA->setText(QStringLiteral("geb. Müller"));
        window.SepB->setText(QStringLiteral("verh."));
        window.woNN->setChecked(false);
        window.mList->setChecked(false);
        ASSERT_TRUE(window.OpenBtnClick());
        window.PNAEdit->setText(QStringLiteral("3"));
        window.PNEditExit(1);
        window.PNBEdit->setText(QStringLiteral("8"));
        window.PNEditExit(2);
        window.reject();
    }
    ASSERT_TRUE(QFile::exists(state().DatabaseDir + QStringLiteral("VLNPVergl.ini")));
    {
        TFFus window(*database);
        EXPECT_EQ(window.EditB->text(), folderB);
        EXPECT_EQ(window.SchwCtr->value(), 7);
        EXPECT_EQ(window.DJahrCtr->value(), 12);
        EXPECT_EQ(window.ComboS->currentIndex(), 0);
        EXPECT_EQ(window.ComboT->currentIndex(), int(ModeFull));
        EXPECT_EQ(window.ComboA->currentText(), QStringLiteral("direkt"));
        EXPECT_EQ(window.FNGrpA->currentIndex(), int(RuleRightPart));
        EXPECT_EQ(window.FNGrpB->currentIndex(), int(RuleFName2));
        EXPECT_EQ(window.SepA->text(), QStringLiteral("geb. Müller"));
        EXPECT_EQ(window.SepB->text(), QStringLiteral("verh."));
        EXPECT_FALSE(window.woNN->isChecked());
        EXPECT_FALSE(window.mList->isChecked());
        // The start numbers go to the opening, not into the edits.
        EXPECT_EQ(window.startNumberA(), 3);
        EXPECT_EQ(window.startNumberB(), 8);
        EXPECT_TRUE(window.PNAEdit->text().isEmpty());
        ASSERT_TRUE(window.OpenBtnClick());
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("3"));
        EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("8"));
        EXPECT_TRUE(window.PersA->text().startsWith(QStringLiteral("Huber, Karl"))) << window.PersA->text().toStdString();
        window.reject();
    }
}

TEST_F(ComparisonWindowTest, SettingsFileDamagedOrUnwritable) {
    {
        QFile ini(state().DatabaseDir + QStringLiteral("VLNPVergl.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // "mit Eltern" only searches selectively; item indexes outside the boxes fall back.
        ini.write("[SParam]\r\nSuche=0\r\nTiefe=2\r\nFNA=9\r\nFArt=-3\r\nPNA=abc\r\n");
    }
    {
        TFFus window(*database);
        EXPECT_EQ(window.ComboT->currentText(), QStringLiteral("mit Eltern"));
        EXPECT_EQ(window.ComboS->currentText(), QStringLiteral("selektiv"));
        EXPECT_EQ(window.FNGrpA->currentIndex(), int(RuleFName));
        EXPECT_EQ(window.ComboA->currentText(), QStringLiteral("phonetisch"));
        window.ComboS->setCurrentIndex(0);
        EXPECT_EQ(window.ComboS->currentText(), QStringLiteral("selektiv"));
        ASSERT_TRUE(window.OpenBtnClick());
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("1"));  // the first person
        window.reject();
    }
    // A folder where the file should be: the closing says so and still closes.
    ASSERT_TRUE(QFile::remove(state().DatabaseDir + QStringLiteral("VLNPVergl.ini")));
    ASSERT_TRUE(QDir().mkpath(state().DatabaseDir + QStringLiteral("VLNPVergl.ini")));
    TFFus window(*database);
    window.reject();
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Ini-Datei VLNPVergl.ini kann nicht geschrieben werden!")))
        << user.messages().join(u'|').toStdString();
}

// One database with a father of two marriages (the second selected), a half-sibling from each,
// and a second record of the younger child without parents.
class ParentsFromBTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        QVariantMap georg = person(10, "m", "Bäumer", "Georg", "1820.01.01");
        QVariantMap first = person(11, "f", "Weiß", "Anna", "1822.01.01");
        QVariantMap second = person(12, "f", "Groß", "Marie", "1830.01.01");
        QVariantMap elder = person(20, "m", "Bäumer", "Jürgen", "1845.01.01");
        elder[f::Vater] = 10;
        elder[f::Mutter] = 11;
        QVariantMap younger = person(21, "f", "Bäumer", "Käthe", "1855.05.05");
        younger[f::Vater] = 10;
        younger[f::Mutter] = 12;
        QVariantMap again = person(22, "f", "Bäumer", "Käthe", "1855.00.00");
        QVariantMap hidden = person(23, "m", "Bäumer", "Otto", "1900.01.01");
        hidden[f::Punt] = QStringLiteral("ja");
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, {georg, first, second, elder, younger, again, hidden});
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {{{f::EN, 1}, {f::PNM, 10}, {f::PNF, 11}, {f::ENrM, 1}, {f::ENrF, 1}, {f::V, QString()}},
                                 {{f::EN, 2}, {f::PNM, 10}, {f::PNF, 12}, {f::ENrM, 2}, {f::ENrF, 1}, {f::V, QStringLiteral("X")}}});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        window = std::make_unique<TFFus>(*database);
        window->BABtnClick();
        ASSERT_TRUE(window->OpenBtnClick());
        show(22, 21);
    }
    void TearDown() override {
        window.reset();
        HeadlessDbTest::TearDown();
    }
    void show(int a, int b) {
        window->PNAEdit->setText(QString::number(a));
        window->PNEditExit(1);
        window->PNBEdit->setText(QString::number(b));
        window->PNEditExit(2);
    }
    int stored(int pn, const QString& field) { return storedValue(state().DatabaseDir, pn, field).toInt(); }
    std::unique_ptr<TFFus> window;
};

TEST_F(ParentsFromBTest, CarriesFatherAndMotherAfterConfirmation) {
    EXPECT_TRUE(window->VatB->text().startsWith(QStringLiteral("10 Bäumer, Georg"))) << window->VatB->text().toStdString();
    EXPECT_TRUE(window->MutB->text().startsWith(QStringLiteral("12 Groß, Marie")));
    EXPECT_TRUE(window->VatA->text().isEmpty());
    // Only with the person mode on.
    EXPECT_FALSE(window->VatBMouseDown(1));
    window->ToggleEditMode(1);

    user.answerYes();
    ASSERT_TRUE(window->VatBMouseDown(1));
    ASSERT_FALSE(user.questions().isEmpty());
    EXPECT_EQ(user.questions().last().toStdString(),
              (QStringLiteral("Soll\r\rdie Person ") + window->VatB->text() + QStringLiteral("\r\rder Person 22 ") +
               window->PersA->text() + QStringLiteral("\r\rals Vater zugeordnet werden?"))
                  .toStdString());
    EXPECT_EQ(stored(22, f::Vater), 10);
    EXPECT_TRUE(window->VatA->text().startsWith(QStringLiteral("10 Bäumer, Georg")));
    EXPECT_TRUE(storedValue(state().DatabaseDir, 22, f::ActDate).toDateTime().isValid());

    user.answerNo();
    EXPECT_FALSE(window->VatBMouseDown(2));
    EXPECT_EQ(stored(22, f::Mutter), 0);
    // The mother of the second marriage, not the half-sibling's mother of the first.
    user.answerYes();
    ASSERT_TRUE(window->VatBMouseDown(2));
    EXPECT_EQ(stored(22, f::Mutter), 12);
    EXPECT_EQ(stored(20, f::Mutter), 11);
    EXPECT_EQ(stored(21, f::Vater), 10);  // B is not changed
    // Equal parents: nothing to ask.
    const int asked = int(user.questions().size());
    EXPECT_FALSE(window->VatBMouseDown(1));
    EXPECT_EQ(int(user.questions().size()), asked);
}

TEST_F(ParentsFromBTest, RefusesThePersonAsItsOwnParent) {
    // B's father is A itself: the elder son's record beside his father.
    show(10, 20);
    window->ToggleEditMode(1);
    EXPECT_FALSE(window->VatBMouseDown(1));
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Vater kann nicht die Person selber sein!")))
        << user.messages().join(u'|').toStdString();
    EXPECT_EQ(stored(10, f::Vater), 0);
    // The same person on both sides carries nothing.
    show(21, 21);
    EXPECT_FALSE(window->VatBMouseDown(2));
    EXPECT_TRUE(user.questions().isEmpty());
}

TEST_F(ComparisonWindowTest, ParentsAreNotCarriedBetweenTwoDatabases) {
    QVariantMap father = person(9, "m", "Schmitt", "Peter", "1820.01.01");
    QVariantMap son = person(6, "m", "Schmitt", "Johann", "1850.00.00");
    son[f::Vater] = 9;
    testsupport::appendRows(folderB, t::Ahnen, {father, son});
    TFFus window(*database);
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    window.PNBEdit->setText(QStringLiteral("6"));
    window.PNEditExit(2);
    EXPECT_TRUE(window.VatB->text().startsWith(QStringLiteral("9 Schmitt, Peter")));
    window.ToggleEditMode(1);
    // Number 9 means another person in A: nothing is asked or stored.
    EXPECT_FALSE(window.VatBMouseDown(1));
    EXPECT_TRUE(user.questions().isEmpty());
    EXPECT_EQ(storedValue(state().DatabaseDir, 1, f::Vater).toInt(), 0);
    // The navigation to B's father and back.
    window.VatBBtnClick(1);
    EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("9"));
    window.PNBBtnClick();
    EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("6"));
    window.reject();
}

TEST_F(ComparisonWindowTest, HandModeWritesEveryShownHitToTheList) {
    for (const bool withList : {false, true}) {
        TFFus window(*database);
        window.EditB->setText(folderB);
        window.SchwCtr->setValue(6);
        window.mList->setChecked(withList);
        ASSERT_TRUE(window.OpenBtnClick());
        const QString path = state().DatabaseDir + QStringLiteral("Treffer_Familie_00001.txt");
        QFile::remove(path);
        window.PNAEdit->setText(QStringLiteral("1"));  // the first run leaves the last hit shown
        window.StartBtnClick();
        EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("7"));
        window.NextBtnClick();
        EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("8"));
        window.NextBtnClick();  // past the last hit: the run ends
        EXPECT_FALSE(window.NextBtn->isEnabled());
        if (!withList) {
            EXPECT_FALSE(QFile::exists(path));
            window.reject();
            continue;
        }
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_TRUE(user.messages().contains(QStringLiteral("2 Treffer in Datei\r\n\r\n") + path))
            << user.messages().join(u'|').toStdString();
        const QStringList lines = fileLines(path);
        EXPECT_TRUE(lines.contains(QStringLiteral("beginnend bei PNA=1")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Verfahren=selektiv, vereinfacht")));
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[lines.size() - 3].startsWith(QStringLiteral("Ende: "))) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Dauer: ")));
        HitList list;
        ASSERT_TRUE(ReadHitList(path, list));
        ASSERT_EQ(list.entries.size(), 2u);
        EXPECT_EQ(list.entries[0].pnA, 1);
        EXPECT_EQ(list.entries[0].pnB, 7);
        EXPECT_EQ(list.entries[1].pnA, 3);
        EXPECT_EQ(list.entries[1].pnB, 8);
        // The file is the hit list the settings remember: the next opening loads it.
        window.reject();
        TFFus again(*database);
        ASSERT_TRUE(again.OpenBtnClick());
        EXPECT_EQ(again.ComboBox1->count(), 2);
        // From person 2 on, the first hit shown is person 3's: the file keeps the start number.
        again.PNAEdit->setText(QStringLiteral("2"));
        user.answer(true);
        again.StartBtnClick();
        EXPECT_EQ(again.PNAEdit->text(), QStringLiteral("3"));
        again.NextBtnClick();
        const QString fromTwo = state().DatabaseDir + QStringLiteral("Treffer_Familie_00002.txt");
        EXPECT_TRUE(fileLines(fromTwo).contains(QStringLiteral("beginnend bei PNA=2"))) << fileLines(fromTwo).join(u'|').toStdString();
        EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("Treffer_Familie_00003.txt")));
        again.reject();
    }
}

// Many persons of one name in one database: two planted pairs, one before and one after
// the place where the user cancels.
class CancelSearchTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        QList<QVariantMap> rows;
        for (int pn = 1; pn <= 600; ++pn) {
            const bool planted = pn == 5 || pn == 305 || pn == 400 || pn == 550;
            const QString given = planted ? (pn < 350 ? QStringLiteral("Johann") : QStringLiteral("Jörg"))
                                          : QStringLiteral("Vorname%1").arg(pn);
            const QString born = planted ? QStringLiteral("1850.01.01") : QStringLiteral("%1.01.01").arg(1800 + pn % 50);
            QVariantMap row = person(pn, "m", "Schmidt", "", "");
            row[f::VName] = given;
            row[f::GebDat] = born;
            rows << row;
        }
        testsupport::appendRows(state().DatabaseDir, t::Ahnen, rows);
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
    DesktopSpy desktop;
};

TEST_F(CancelSearchTest, ListRunStopsWhereCancelledAndSaysSo) {
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "sequentiell" : "selektiv");
        TFFus window(*database);
        window.BABtnClick();
        window.ComboS->setCurrentIndex(kind);
        window.SchwCtr->setValue(14);
        ASSERT_TRUE(window.OpenBtnClick());
        QString shownWhileRunning;
        bool runningThen = false;
        // The click waits for the search itself (the summaries are read before it).
        whenStatusBegins(window, QStringLiteral("Suche: "), [&] {
            runningThen = window.running() && window.AbortBtn->isEnabled() && !window.OpenBtn->isEnabled();
            shownWhileRunning = window.SBar->text();
            window.AbortBtn->click();
        });
        window.ListBtnClick();
        EXPECT_TRUE(runningThen);
        EXPECT_TRUE(shownWhileRunning.startsWith(QStringLiteral("Suche: bisher "))) << shownWhileRunning.toStdString();
        EXPECT_TRUE(shownWhileRunning.contains(QStringLiteral("%   noch "))) << shownWhileRunning.toStdString();
        EXPECT_TRUE(shownWhileRunning.contains(QStringLiteral("   Ende "))) << shownWhileRunning.toStdString();
        EXPECT_FALSE(window.running());
        EXPECT_TRUE(window.OpenBtn->isEnabled());
        const QStringList lines = fileLines(window.lastHitList);
        ASSERT_FALSE(lines.isEmpty()) << window.lastHitList.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Suche abgebrochen bei PNA=251"))) << lines.join(u'|').toStdString();
        HitList list;
        ASSERT_TRUE(ReadHitList(window.lastHitList, list));
        ASSERT_EQ(list.entries.size(), 1u);
        EXPECT_EQ(list.entries[0].pnA, 5);
        EXPECT_EQ(list.entries[0].pnB, 305);
        window.reject();
        QFile::remove(window.lastHitList);
    }
}

// The step run stops at each hit as soon as it is found: the first hit (person 5) is shown
// before the run reaches the 250th person, where the list run first hears from it. A cancel
// while "weiter" searches on keeps the hit shown; a new run starts over.
TEST_F(CancelSearchTest, StepRunStopsAtEachHitAndCancelKeepsTheHitShown) {
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "sequentiell" : "selektiv");
        user.clearCalls();
        TFFus window(*database);
        window.BABtnClick();
        window.ComboS->setCurrentIndex(kind);
        window.SchwCtr->setValue(14);
        window.mList->setChecked(false);
        ASSERT_TRUE(window.OpenBtnClick());
        window.PNAEdit->setText(QStringLiteral("1"));
        bool cancelled = false;
        whenStatusBegins(window, QStringLiteral("Suche: "), [&] {
            cancelled = true;
            window.AbortBtn->click();
        });
        window.StartBtnClick();
        EXPECT_FALSE(cancelled);
        EXPECT_FALSE(user.messages().contains(QStringLiteral("Abbruch!"))) << user.messages().join(u'|').toStdString();
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("5"));
        EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("305"));
        EXPECT_EQ(window.Label8->text(), QStringLiteral("1 Treffer"));
        EXPECT_TRUE(window.NextBtn->isEnabled());

        // "weiter" goes on from there and is cancelled on its way to the next hit.
        whenStatusBegins(window, QStringLiteral("Suche: "), [&] { window.AbortBtn->click(); });
        window.NextBtnClick();
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Abbruch!"))) << user.messages().join(u'|').toStdString();
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("5"));
        EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("305"));
        EXPECT_FALSE(window.NextBtn->isEnabled());

        // A new run is not cancelled by the old click; it starts at the person shown, after asking.
        user.answer(true);
        window.StartBtnClick();
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("5"));
        window.NextBtnClick();
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("400"));
        EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("550"));
        EXPECT_EQ(window.Label8->text(), QStringLiteral("2 Treffer"));
        window.NextBtnClick();
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Fertig!")));
        window.reject();
    }
}

// A start person that is not A's first person is confirmed before anything is read; Cancel
// leaves the window as it was and says what to do.
TEST_F(ComparisonWindowTest, StartAfterTheFirstPersonIsConfirmed) {
    struct Case {
        const char* start;
        int answer;  // -1: no question expected, 0 Cancel, 1 OK
        const char* question;
        bool list;
    };
    const Case cases[] = {
        {"1", -1, "", false},
        {"2", 1, "Soll der Vergleich bei\r\nPNA=2\r\nbegonnen werden?", false},
        {"2", 0, "Soll der Vergleich bei\r\nPNA=2\r\nbegonnen werden?", false},
        {"3", 0, "Soll der Vergleich bei\r\nPNA=3\r\nbegonnen werden?", true},
        {"3", 1, "Soll der Vergleich bei\r\nPNA=3\r\nbegonnen werden?", true},
        {"99", -1, "", false},  // nobody from there on: nothing to confirm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.list ? " Liste" : " Start") + " answer " + std::to_string(c.answer));
        for (const QString& name : QDir(state().DatabaseDir).entryList({QStringLiteral("Treffer_*.txt")}))
            QFile::remove(state().DatabaseDir + name);
        user.clearCalls();
        desktop.opened.clear();
        TFFus window(*database);
        window.EditB->setText(folderB);
        window.SchwCtr->setValue(6);
        ASSERT_TRUE(window.OpenBtnClick());
        window.PNAEdit->setText(QString::fromLatin1(c.start));
        const QString shownB = window.PNBEdit->text();
        if (c.answer >= 0) user.answer(c.answer == 1);
        c.list ? window.ListBtnClick() : window.StartBtnClick();
        const auto asked = user.callsOf(testsupport::CallKind::OkCancel);
        const QString hitList = state().DatabaseDir + QStringLiteral("Treffer_Familie_%1.txt").arg(QString::fromLatin1(c.start), 5, u'0');
        if (c.answer < 0) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].text, QString::fromUtf8(c.question));
        }
        if (c.answer == 0) {
            EXPECT_EQ(user.messages(0), QStringList{QStringLiteral("Gewünschte PNA einstellen und neue Suche starten")});
            EXPECT_EQ(window.PNAEdit->text(), QString::fromLatin1(c.start));
            EXPECT_EQ(window.PNBEdit->text(), shownB) << "no hit shown";
            EXPECT_FALSE(window.NextBtn->isEnabled());
            EXPECT_TRUE(window.StartBtn->isEnabled());
            EXPECT_TRUE(window.ListBtn->isEnabled());
            EXPECT_TRUE(window.SBar->text().isEmpty()) << window.SBar->text().toStdString();
            EXPECT_FALSE(QFile::exists(hitList));
            EXPECT_TRUE(desktop.opened.isEmpty());
        } else if (QByteArray(c.start) == "99") {
            EXPECT_TRUE(user.messages().contains(QStringLiteral("Fertig!")));
        } else if (c.list) {
            // From person 3 on only Huber's pair is left.
            HitList read;
            ASSERT_TRUE(ReadHitList(hitList, read));
            ASSERT_EQ(read.entries.size(), 1u);
            EXPECT_EQ(read.entries[0].pnA, 3);
            EXPECT_EQ(read.entries[0].pnB, 8);
        } else {
            // The run starts at the confirmed person: Johann (1) is behind it.
            EXPECT_EQ(window.PNAEdit->text(), QString::fromLatin1(c.start == QByteArray("1") ? "1" : "3"));
            EXPECT_TRUE(window.NextBtn->isEnabled());
        }
        window.reject();
    }
}

// Every finished hit list goes to the desktop's program once; a run without hits and a step
// run without its list hand over nothing.
TEST_F(ComparisonWindowTest, FinishedHitListIsHandedToTheDesktop) {
    struct Case {
        bool list, withList;
        int threshold;
        int opened;
    };
    for (const Case c : {Case{true, true, 6, 1}, Case{true, true, 20, 0}, Case{false, true, 6, 1}, Case{false, false, 6, 0}}) {
        SCOPED_TRACE(std::string(c.list ? "Liste" : "Start") + " threshold " + std::to_string(c.threshold) +
                     (c.withList ? " mit Liste" : ""));
        desktop.opened.clear();
        user.clearCalls();
        TFFus window(*database);
        window.EditB->setText(folderB);
        window.SchwCtr->setValue(c.threshold);
        window.mList->setChecked(c.withList);
        ASSERT_TRUE(window.OpenBtnClick());
        window.PNAEdit->setText(QStringLiteral("1"));
        if (c.list) {
            window.ListBtnClick();
        } else {
            window.StartBtnClick();
            window.NextBtnClick();
            // Handed over only when the run is through, not at each hit written.
            EXPECT_TRUE(desktop.opened.isEmpty());
            window.NextBtnClick();
        }
        ASSERT_EQ(desktop.opened.size(), c.opened) << desktop.opened.join(u'|').toStdString();
        if (c.opened > 0) {
            EXPECT_EQ(desktop.opened[0], window.lastHitList);
            // The file is complete when the desktop gets it.
            const QStringList lines = fileLines(window.lastHitList);
            ASSERT_GE(lines.size(), 2);
            EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Dauer: "))) << lines.join(u'|').toStdString();
        }
        if (c.threshold == 20) {
            EXPECT_TRUE(user.messages().contains(QStringLiteral("Keine Treffer")));
        }
        window.reject();
    }
}

// "Öffnen" empties the hit list box before it loads the remembered list again; a loaded list
// that is gone by then leaves the box empty.
TEST_F(ComparisonWindowTest, OpeningEmptiesTheHitListBox) {
    TFFus window(*database);
    window.EditB->setText(folderB);
    window.SchwCtr->setValue(6);
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_EQ(window.ComboBox1->count(), 0);
    EXPECT_EQ(window.ComboBox1->placeholderText(), QStringLiteral("Trefferliste leer"));
    window.ListBtnClick();
    ASSERT_TRUE(window.LoadHitList(window.lastHitList));
    ASSERT_EQ(window.ComboBox1->count(), 2);
    EXPECT_TRUE(window.Eintraglschen1->isEnabled());
    EXPECT_TRUE(window.ListeSpeichern1->isEnabled());
    // The remembered list is still there: opened again it is the only content of the box.
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_EQ(window.ComboBox1->count(), 2);
    ASSERT_TRUE(QFile::remove(window.lastHitList));
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_EQ(window.ComboBox1->count(), 0);
    EXPECT_TRUE(window.loadedHitList().entries.empty());
    EXPECT_EQ(window.ComboBox1->placeholderText(), QStringLiteral("Trefferliste leer"));
    EXPECT_FALSE(window.Eintraglschen1->isEnabled());
    EXPECT_FALSE(window.ListeSpeichern1->isEnabled());
    EXPECT_TRUE(window.Listeladen1->isEnabled());
    EXPECT_TRUE(window.Label8->text().isEmpty());
    window.reject();
}

// Cancelled while the summaries of B are read: no search runs on a part of B, nothing is
// written, and the next run reads B whole.
TEST_F(CancelSearchTest, CancelWhileTheSummariesOfBAreRead) {
    const QString folderB = home_->path() + QStringLiteral("Zweite/");
    QDir().mkpath(folderB);
    database->CreateMainTables(folderB);
    QList<QVariantMap> rows;
    for (int pn = 1; pn <= 600; ++pn) {
        QVariantMap row = person(pn, "m", "Schmidt", "", "");
        row[f::VName] = pn == 590 ? QStringLiteral("Johann") : QStringLiteral("Anderer%1").arg(pn);
        row[f::GebDat] = pn == 590 ? QStringLiteral("1850.01.01") : QStringLiteral("%1.01.01").arg(1800 + pn % 50);
        rows << row;
    }
    testsupport::appendRows(folderB, t::Ahnen, rows);
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "eine Datenbank" : "zwei Datenbanken");
        for (const QString& name : QDir(state().DatabaseDir).entryList({QStringLiteral("Treffer_*.txt")}))
            QFile::remove(state().DatabaseDir + name);
        user.clearCalls();
        TFFus window(*database);
        if (same) window.BABtnClick();
        else window.EditB->setText(folderB);
        window.SchwCtr->setValue(14);
        ASSERT_TRUE(window.OpenBtnClick());
        window.PNAEdit->setText(QStringLiteral("1"));  // the last window remembered its last hit
        QString shown;
        bool cancellable = false;
        whenStatusBegins(window, QStringLiteral("Erstellung Hilfstabelle B"), [&] {
            shown = window.SBar->text();
            cancellable = window.AbortBtn->isEnabled() && !window.OpenBtn->isEnabled() && !window.StartBtn->isEnabled();
            window.AbortBtn->click();
        });
        window.ListBtnClick();
        EXPECT_TRUE(cancellable);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Erstellung Hilfstabelle B: bisher "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("   noch "))) << shown.toStdString();
        EXPECT_TRUE(user.messages().contains(QStringLiteral("Abbruch!"))) << user.messages().join(u'|').toStdString();
        EXPECT_FALSE(user.messages().contains(QStringLiteral("Keine Treffer")));
        EXPECT_TRUE(QDir(state().DatabaseDir).entryList({QStringLiteral("Treffer_*.txt")}).isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_FALSE(window.running());
        EXPECT_TRUE(window.SBar->text().isEmpty()) << window.SBar->text().toStdString();
        EXPECT_TRUE(window.OpenBtn->isEnabled());
        EXPECT_TRUE(window.StartBtn->isEnabled());
        EXPECT_FALSE(window.NextBtn->isEnabled());
        // "weiter" has nothing half-made to step into.
        window.NextBtnClick();
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("1"));

        // The next run is not cancelled by the old click and sees every person of B.
        window.mList->setChecked(false);
        window.StartBtnClick();
        EXPECT_EQ(window.Label8->text(), QStringLiteral("1 Treffer"));
        EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("5"));
        EXPECT_EQ(window.PNBEdit->text(), same ? QStringLiteral("305") : QStringLiteral("590"));
        window.NextBtnClick();
        EXPECT_EQ(window.Label8->text(), QStringLiteral("2 Treffer"));
        EXPECT_EQ(window.PNAEdit->text(), same ? QStringLiteral("400") : QStringLiteral("305"));
        EXPECT_EQ(window.PNBEdit->text(), same ? QStringLiteral("550") : QStringLiteral("590"));
        window.reject();
    }
}

// "Durchsuchen..." chooses B by its Ahnen.db; the window starts over with the chosen folder.
// Cancelling the choice changes nothing.
TEST_F(ComparisonWindowTest, DatabaseBChosenByBrowsing) {
    TFFus window(*database);
    window.BABtnClick();
    ASSERT_TRUE(window.OpenBtnClick());
    ASSERT_TRUE(window.StartBtn->isEnabled());
    user.answerFile(QString());
    window.BtnB->click();
    EXPECT_EQ(window.EditB->text(), state().DatabaseDir);
    EXPECT_TRUE(window.StartBtn->isEnabled());

    user.answerFile(folderB + QStringLiteral("Ahnen.db"));
    window.BtnB->click();
    const auto choices = user.callsOf(testsupport::CallKind::OpenFile);
    ASSERT_EQ(choices.size(), 2);
    const ui::FileChoice& choice = choices[1].fileChoice;
    EXPECT_EQ(choice.title, QStringLiteral("Datenbank-Verzeichnis bestimmen"));
    EXPECT_EQ(choice.folder, state().DatabaseDir);
    EXPECT_EQ(choice.proposedName, QStringLiteral("Ahnen.db"));
    EXPECT_EQ(choice.filters.value(choice.filterIndex), QStringLiteral("Tabellen (*.db)"));
    EXPECT_EQ(window.EditB->text(), folderB);
    // Started over: nothing of the old pair is left to search or carry.
    EXPECT_FALSE(window.StartBtn->isEnabled());
    EXPECT_FALSE(window.ListBtn->isEnabled());
    EXPECT_TRUE(window.PNAEdit->text().isEmpty());
    EXPECT_TRUE(window.PersB->text().isEmpty());
    EXPECT_EQ(window.AGrid1->rowCount(), 0);
    EXPECT_FALSE(window.TransferField());
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_EQ(window.PNBLab->text(), QStringLiteral("2"));
    EXPECT_FALSE(window.SwapBtn->isVisibleTo(&window));
}

// Inside one database the two persons change places; between two databases there is no swap.
TEST_F(ComparisonWindowTest, SwapInsideOneDatabase) {
    TFFus window(*database);
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_FALSE(window.SwapBtn->isVisibleTo(&window));
    window.SwapBtnClick();
    EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("1"));

    window.BABtnClick();
    ASSERT_TRUE(window.OpenBtnClick());
    EXPECT_TRUE(window.SwapBtn->isVisibleTo(&window));
    window.PNBEdit->setText(QStringLiteral("3"));
    window.PNEditExit(2);
    const QString shownA = window.PersA->text(), shownB = window.PersB->text();
    ASSERT_NE(shownA, shownB);
    window.SwapBtn->click();
    EXPECT_EQ(window.PNAEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(window.PNBEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(window.PersA->text(), shownB);
    EXPECT_EQ(window.PersB->text(), shownA);
    const int nameRow = personGridRow(window, f::FName);
    ASSERT_GE(nameRow, 0);
    EXPECT_EQ(window.AGrid1->item(nameRow, 1)->text(), QStringLiteral("Huber"));
    EXPECT_EQ(window.AGrid1->item(nameRow, 2)->text(), QStringLiteral("Schmidt"));
}

// The memo buttons show the memos of A's and B's person, or of their selected marriages.
TEST_F(ComparisonWindowTest, MemoViewShowsTheMemosOfBothSides) {
    setPersonMemo(state().DatabaseDir, 1, QStringLiteral("Pate: Onkel Jörg"));
    setPersonMemo(folderB, 7, QStringLiteral("Aus dem Kirchenbuch"));
    {
        db::Table e;
        e.setDatabaseName(state().DatabaseDir);
        e.setTableName(t::Ehen);
        e.open();
        e.append();
        for (const auto& [field, value] : {std::pair{f::PNM, QVariant(1)}, std::pair{f::PNF, QVariant(2)},
                                           std::pair{f::ENrM, QVariant(1)}, std::pair{f::ENrF, QVariant(1)},
                                           std::pair{f::Memo, QVariant(QStringLiteral("Aufgebot in Köln"))}})
            e.setValue(field, value);
        e.post();
    }
    testsupport::appendRows(folderB, t::Ehen,
                            {{{f::PNM, 7}, {f::ENrM, 1}, {f::PNF, 0}, {f::ENrF, 1}, {f::Memo, QStringLiteral("Trauung in Mülheim")}}});
    TFFus window(*database);
    window.EditB->setText(folderB);
    ASSERT_TRUE(window.OpenBtnClick());
    window.PNBEdit->setText(QStringLiteral("7"));
    window.PNEditExit(2);
    EXPECT_FALSE(window.MemoView->isVisible());
    window.Button3->click();
    EXPECT_TRUE(window.MemoView->isVisible());
    EXPECT_EQ(window.MemoCaption->text(), QStringLiteral("Personen-Memos"));
    EXPECT_EQ(window.MemoA->toPlainText(), QStringLiteral("Pate: Onkel Jörg"));
    EXPECT_EQ(window.MemoB->toPlainText(), QStringLiteral("Aus dem Kirchenbuch"));
    ASSERT_EQ(window.EGridA->rowCount(), 1);
    ASSERT_EQ(window.EGridB->rowCount(), 1);
    window.Button6->click();
    EXPECT_EQ(window.MemoCaption->text(), QStringLiteral("Ehen-Memos"));
    EXPECT_EQ(window.MemoA->toPlainText(), QStringLiteral("Aufgebot in Köln"));
    EXPECT_EQ(window.MemoB->toPlainText(), QStringLiteral("Trauung in Mülheim"));
    // Life phases without memos show two empty memos.
    window.Button7->click();
    EXPECT_EQ(window.MemoCaption->text(), QStringLiteral("Lebensphasen-Memos"));
    EXPECT_TRUE(window.MemoA->toPlainText().isEmpty());
    EXPECT_TRUE(window.MemoB->toPlainText().isEmpty());
}

}  // namespace

}  // namespace unit_comparisonwindow_test
