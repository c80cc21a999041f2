// The page "&Forscherkontakte" of the exchange window as a user meets it: its settings go
// into the options and come back, the membership number is padded on leaving it, and
// "Starten" runs the researcher-contact export of the circle into the chosen file.
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>

namespace {

namespace opt = familydb::options;

// Runs the window on a real test database with the export family, person 8 being current. The
// window writes its settings through storeOption into the same options the tests read, so a change
// on the page can be checked there at once.
class ContactPage : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        // The export changes this folder in the state, so the old value is kept here and put back
        // in TearDown() for the tests that follow.
        savedFokoDir_ = state().FOKODir;
        createDatabase();
        testsupport::createExportFamily(state().DatabaseDir);
        // These options have to stand before the window is made and activated, since the tests
        // expect to find them on the page.
        options.set(QStringLiteral("TFDExch.GV"), QStringLiteral("VFL"));
        options.set(QStringLiteral("TFDExch.ZeitCtr1"), 10);
        ASSERT_TRUE(openDatabase());
        state().CurrentPN = 8;
        database->GoToPN(8);
        w = std::make_unique<TFDExch>();
        w->setDatabase(database.get());
        w->storeOption = [this](const QString& id, const QVariant& v) { options.set(id, v); };
        w->FormActivate();
    }
    void TearDown() override {
        // The window holds a pointer to the database, so it is destroyed before the base class
        // clears up.
        w.reset();
        state().FOKODir = savedFokoDir_;
        HeadlessDbTest::TearDown();
    }
    std::unique_ptr<TFDExch> w;
    QString savedFokoDir_;
};

TEST_F(ContactPage, SettingsComeBackAndTheMembershipNumberIsPadded) {
    w->readExportOptions();
    EXPECT_EQ(w->GV->text(), QStringLiteral("VFL"));
    EXPECT_EQ(w->GV->maxLength(), 3);
    EXPECT_EQ(w->ZeitCtr1->value(), 10);
    EXPECT_EQ(w->ZeitCtr1->singleStep(), 5);
    EXPECT_EQ(w->ArtBox->currentText(), QStringLiteral("*.txt (für FOKO-upload)"));
    // Both outputs can be chosen: the upload file and the pages of the site generator.
    auto* model = qobject_cast<QStandardItemModel*>(w->ArtBox->model());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->item(0)->isEnabled());
    EXPECT_TRUE(model->item(1)->isEnabled());
    for (const char* name : {"FoKoBtn", "PersKrsBtn3", "mFOKOLebph", "mFOKOmark", "MNR", "Anrede", "NetAddress"})
        EXPECT_TRUE(w->ContactPage->findChild<QWidget*>(QLatin1String(name))) << name;

    // Numbers shorter than four digits are filled with leading zeros, so "12" becomes "0012"; the
    // five digits of "12345" are left whole, not cut. MNRExit() is called directly in place of
    // leaving the field, and also stores the padded text.
    w->MNR->setText(QStringLiteral("12"));
    w->MNRExit();
    EXPECT_EQ(w->MNR->text(), QStringLiteral("0012"));
    EXPECT_EQ(options.text(QStringLiteral("TFDExch.MNR")), QStringLiteral("0012"));
    w->MNR->setText(QStringLiteral("12345"));
    w->MNRExit();
    EXPECT_EQ(w->MNR->text(), QStringLiteral("12345"));

    // Unlike the membership number, the spin box and the check box reach the options on the change
    // itself.
    w->ZeitCtr1->setValue(20);
    EXPECT_EQ(options.number(QStringLiteral("TFDExch.ZeitCtr1")), 20);
    w->mFOKOLebph->setChecked(false);
    EXPECT_FALSE(options.checked(QStringLiteral("TFDExch.mFOKOLebph")));
}

TEST_F(ContactPage, StartWritesTheUploadFileOfTheCircle) {
    w->readExportOptions();
    w->MNR->setText(QStringLiteral("7"));
    w->MNRExit();
    const QString file = state().DatabaseDir + QStringLiteral("../kontakte.txt");
    user.answerFile(file);
    w->FoKoBtn->click();
    EXPECT_TRUE(w->FoKoBtn->isEnabled());
    ASSERT_FALSE(user.calls().isEmpty());
    EXPECT_EQ(user.calls().first().fileChoice.title, QStringLiteral("FOKO-AusgabeVerzeichnis definieren"));
    // The proposed name begins with the society sign from the options and the padded number: "VFL"
    // and "7" give "VFL0007".
    EXPECT_TRUE(user.calls().first().fileChoice.proposedName.startsWith(QStringLiteral("VFL0007")))
        << user.calls().first().fileChoice.proposedName.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file must open with the UTF-8 byte order mark, followed by the nine column titles,
    // separated by tabs and ended by CR LF. The rows after them are not compared.
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBFName\tvon\tbis\tKonfession\tStaat\tTerritorium\tPLZ\tOrtsname\tOrtskennung\r\n"));
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("FOKO-Erstellung ist beendet")});
    EXPECT_EQ(w->FokoFileBase, QStringLiteral("kontakte"));
    // The export remembers the folder of the chosen file. The path was built with "..", so both
    // sides are made canonical before they are compared.
    EXPECT_EQ(QDir(state().FOKODir).canonicalPath(), QFileInfo(file).canonicalPath());
}

TEST_F(ContactPage, HtmlPagesLeaveThePlaceNameTableAndOpenTheSiteWindow) {
    w->readExportOptions();
    w->ArtBox->setCurrentIndex(1);
    int opened = 0;
    // A counter stands in for opening the site window; the page has to call it exactly once.
    w->openNamesPlacesSite = [&opened] { ++opened; };
    w->FoKoBtn->click();
    EXPECT_EQ(opened, 1);
    // No upload file is asked for; the table stays for the names-and-places site.
    for (const auto& call : user.calls())
        EXPECT_TRUE(call.fileChoice.title.isEmpty()) << call.fileChoice.title.toStdString();
    EXPECT_TRUE(QFileInfo::exists(state().DatabaseDir + familydb::tables::OrtNamen));
}

}  // namespace
