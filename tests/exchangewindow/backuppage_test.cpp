// The backup page of the exchange window: the single-archive rule, the lookup row, the
// settings check, stamping the names of the ticked groups, and the reminder.
#include "exchange/tfdexch.h"
#include "familydb/familydatabase.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets its own window and its own database state in which just the folder names are set;
// no table is opened here, and the paths serve as text. Replies to dialogs are queued in user
// before the action that asks, and the recorded calls are compared afterwards.
class BackupPage : public ::testing::Test {
protected:
    // The two folders must differ: equal ones would disable and untick the lookup row, as
    // LookupRowOnlyWithItsOwnFolder shows.
    void SetUp() override {
        db.state().DatabaseDir = "/daten/Meier/";
        db.state().LookupDir = "/daten/Nachschlagen/";
        w.setDatabase(&db);
    }
    QList<QCheckBox*> boxes() { return {w.mEdit4, w.mEdit5, w.mEdit8, w.mEdit6, w.mEdit7, w.mEdit10}; }
    // Joins the object names of the ticked boxes in the order of boxes(), so one comparison proves
    // both which boxes are ticked and which are not. With none ticked the result is empty.
    QString ticked() {
        QStringList out;
        for (QCheckBox* b : boxes())
            if (b->isChecked()) out << b->objectName();
        return out.join(' ');
    }

    // The order of these members matters: they are destroyed in reverse, so the window goes before
    // the database it was given, and the guard before the interaction it refers to.
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    familydb::FamilyDatabase db;
    TFDExch w;
};

TEST_F(BackupPage, SingleArchiveKeepsOnlyTheClickedGroup) {
    w.mSonder->setChecked(true);
    for (QCheckBox* b : boxes()) b->setChecked(true);
    // click() toggles, so the box has to be off beforehand for the click to tick it. setChecked()
    // alone emits no clicked() signal.
    w.mEdit6->setChecked(false);
    w.mEdit6->click();  // "&Bilder"
    // The video box is outside the rule's order and stays.
    EXPECT_EQ(ticked(), "mEdit6 mEdit10");
    // The rule has just cleared this box, so the click ticks it again and takes the tick from
    // mEdit6 in turn.
    w.mEdit4->click();
    EXPECT_EQ(ticked(), "mEdit4 mEdit10");
    // Without the rule every box keeps its tick.
    w.mSonder->setChecked(false);
    w.mEdit8->click();
    EXPECT_EQ(ticked(), "mEdit4 mEdit8 mEdit10");
}

TEST_F(BackupPage, LookupRowOnlyWithItsOwnFolder) {
    w.mEdit5->setChecked(true);
    w.UpdateBackupPage();
    EXPECT_TRUE(w.mEdit5->isEnabled());
    EXPECT_TRUE(w.mEdit5->isChecked());
    // Equal folders mean that there is no separate lookup folder to back up. The state is changed
    // directly, so UpdateBackupPage() must run for the row to follow; it then both disables the
    // box and removes its tick.
    db.state().LookupDir = db.state().DatabaseDir;
    w.UpdateBackupPage();
    EXPECT_FALSE(w.mEdit5->isEnabled());
    EXPECT_FALSE(w.mEdit5->isChecked());
}

TEST_F(BackupPage, ArchiverKindAndSettingsCheck) {
    w.Edit3->setText("");
    w.UpdateBackupPage();  // as when the window is activated
    EXPECT_EQ(w.PackerKind(), 0);
    EXPECT_TRUE(w.CheckBackupSettings());
    EXPECT_EQ(w.Label17->text(), "Sicherung per Kopie (ohne Packer)");
    // The label follows the text of the field without a call of UpdateBackupPage(). It tells only
    // empty from filled: "rar" already reads as an archiver program, although the settings check
    // then refuses it with a message.
    w.Edit3->setText("rar");
    EXPECT_EQ(w.Label17->text(), "Sicherung per Packer-Programm");
    EXPECT_FALSE(w.CheckBackupSettings());
    EXPECT_EQ(user.messages(3), QStringList{"Datensicherung: Fehlerhafte Einstellungen\r\n\r\nUngültige Packerangabe"});
    // A full path is recognised as well as the bare name; kind 1 stands for zip, 0 for an empty
    // field.
    w.Edit3->setText("/usr/bin/zip");
    EXPECT_EQ(w.PackerKind(), 1);
    w.Button8->click();  // "ohne Packer"
    EXPECT_EQ(w.Edit3->text(), "");
}

TEST_F(BackupPage, StampsTheTickedGroupsAndProposesEmptyFields) {
    w.Edit3->setText("zip");
    // The proposals are built from the last part of the database folder: "/daten/Meier/" gives
    // "Meier", then the group's own ending. The tables get ".zip" from the archiver in Edit3, the
    // pictures no extension. Only the end of each path is compared.
    w.ArchivBtnClick();
    EXPECT_TRUE(w.Edit4->text().endsWith("/Sicherungen/MeierHT.zip")) << w.Edit4->text().toStdString();
    EXPECT_TRUE(w.Edit6->text().endsWith("/Sicherungen/MeierBILD")) << w.Edit6->text().toStdString();
    // Both names carry the stamp 240101, but only the group of mEdit4 is ticked. Its six digits
    // are replaced by today's date, so on 5 March 2025 the name would become MeierHT250305.zip,
    // while the unticked documents' name stays.
    w.Edit4->setText("/sich/MeierHT240101.zip");
    w.Edit8->setText("/sich/MeierDOK240101.zip");
    w.mEdit4->setChecked(true);
    w.mEdit8->setChecked(false);
    w.mDatum->setChecked(true);
    w.mZeit->setChecked(false);
    w.findChild<QPushButton*>("updateBtn")->click();  // "aktualisieren"
    EXPECT_EQ(w.Edit4->text(), "/sich/MeierHT" + QDate::currentDate().toString("yyMMdd") + ".zip");
    EXPECT_EQ(w.Edit8->text(), "/sich/MeierDOK240101.zip");
}

TEST_F(BackupPage, DroppedFilesFillTheFieldsOnlyOnTheBackupPage) {
    w.Edit4->setText("alt");
    w.PageControl1->setCurrentIndex(0);
    w.dropFiles({"/sich/MeierHT240101.zip"}, w.Edit4);
    EXPECT_EQ(w.Edit4->text(), "alt");
    // The backup page is found through its start button, so the test does not depend on the
    // position of the tab.
    w.PageControl1->setCurrentWidget(w.SichernBtn->parentWidget());
    // The extension is dropped from the archive's name here, whereas a folder dropped on the
    // pictures' field below gets a closing slash.
    w.dropFiles({"/sich/MeierHT240101.zip"}, w.Edit4);
    EXPECT_EQ(w.Edit4->text(), "/sich/MeierHT240101");
    w.dropFiles({"/sich/Bilder"}, w.Edit6);
    EXPECT_EQ(w.Edit6->text(), "/sich/Bilder/");
    w.dropFiles({"/usr/bin/zip"}, w.Edit3);
    EXPECT_EQ(w.PackerKind(), 1);
    w.dropFiles({"/sich/x.zip"}, w.mDatum);  // not a field
    EXPECT_EQ(w.Edit4->text(), "/sich/MeierHT240101");
}

TEST_F(BackupPage, DurchsuchenButtonsFillTheirFieldThroughTheChoice) {
    using testsupport::CallKind;
    // One press of a browse button: what stands in the fields before, what the user picks, which
    // kind of dialog must appear with which start folder, and the text left in the field.
    struct Case {
        const char* button;
        QLineEdit* field;
        QString archiver;
        QString before;
        QString answer;     // what the user picks ("" = cancel)
        CallKind asked;
        QString startFolder;
        QString filter;     // file choices only
        QString after;
    };
    // The start folder comes from the field's old text: "/sich/alt/MeierHT" ends in a name, so the
    // choice starts in "/sich/alt", while "/sich/Bilder/" ends in a slash and is itself the start.
    // A chosen folder is stored with a closing slash, a chosen file unchanged.
    const Case cases[] = {
        // Without archiver the tables' field names a folder.
        {"Durchsuchen4", w.Edit4, "", "/sich/alt/MeierHT", "/sich/neu", CallKind::Folder, "/sich/alt", "", "/sich/neu/"},
        // With zip the archive file itself.
        {"Durchsuchen4", w.Edit4, "zip", "/sich/MeierHT.zip", "/sich/anders.zip", CallKind::OpenFile, "/sich",
         "Zip-Dateien (*.zip)", "/sich/anders.zip"},
        {"Durchsuchen8", w.Edit8, "tar", "/sich/Dok.tar.gz", "/sich/Dok2.tar.gz", CallKind::OpenFile, "/sich",
         "tar.gz-Dateien (*.tar.gz *.tgz)", "/sich/Dok2.tar.gz"},
        // The pictures are copied also with an archiver: a folder.
        {"Durchsuchen6", w.Edit6, "zip", "/sich/Bilder/", "/sich/Fotos", CallKind::Folder, "/sich/Bilder/", "",
         "/sich/Fotos/"},
        // Cancelled: the field keeps its text.
        {"Durchsuchen10", w.Edit10, "", "/sich/Videos/", "", CallKind::Folder, "/sich/Videos/", "", "/sich/Videos/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Archiver and old text are set before the click because the kind of dialog, its filter
        // and its start folder depend on them.
        w.Edit3->setText(c.archiver);
        c.field->setText(c.before);
        auto* button = w.findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "Durchsuchen...");
        // Forgets the calls of the previous row, so that exactly one call can be demanded below.
        user.clearCalls();
        if (c.asked == CallKind::Folder)
            user.answerFolder(c.answer);
        else
            user.answerFile(c.answer);
        button->click();
        ASSERT_EQ(user.calls().size(), 1);
        const auto& call = user.calls().first();
        EXPECT_EQ(call.kind, c.asked);
        // The heading is taken from the file choice if it has a title there, otherwise from the
        // caption of the call, so one comparison serves both kinds of dialog.
        EXPECT_EQ(call.fileChoice.title.isEmpty() ? call.caption : call.fileChoice.title, "Datei-Verzeichnis bestimmen");
        EXPECT_EQ(call.fileChoice.folder, c.startFolder);
        if (c.asked == CallKind::OpenFile) {
            EXPECT_EQ(call.fileChoice.filters, QStringList{c.filter});
        }
        EXPECT_EQ(c.field->text(), c.after);
    }
    // The lookup row's button goes with the row.
    db.state().LookupDir = db.state().DatabaseDir;
    w.UpdateBackupPage();
    EXPECT_FALSE(w.findChild<QPushButton*>("Durchsuchen5")->isEnabled());
}

TEST_F(BackupPage, ReminderAsksOnlyWhenChecked) {
    int runs = 0;
    // A counter takes the place of the backup, so the test sees whether it would start without
    // running one.
    w.backupCommand = [&] { ++runs; };
    w.mPeriod->setChecked(false);
    w.Timer1Timer();
    EXPECT_TRUE(user.questions().isEmpty());
    w.mPeriod->setChecked(true);
    // The replies are used in order: the first timer call meets No and leaves runs at 0, the
    // second meets Yes and raises it to 1.
    user.answerNo().answerYes();
    w.Timer1Timer();
    EXPECT_EQ(runs, 0);
    w.Timer1Timer();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(user.questions(), (QStringList{"Wünschen Sie eine Datensicherung?", "Wünschen Sie eine Datensicherung?"}));
}

}  // namespace

#include "platform/db/table.h"
#include "platform/db/tabledef.h"

#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

TEST(CopyPage, SingleTableIntoATextFileAndRefusedTypes) {
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Mit Ümlaut/";
    {
        // The table lives only in this block, so it is destroyed before the window copies the
        // file.
        db::Table t;
        t.setDatabaseName(folder);
        t.setTableName("Quelle.db");
        db::TableDef def;
        def.add("PN", db::FieldType::Integer, 0, true).add("Name", db::FieldType::Alpha, 30);
        t.setDefinitionForCreate(def);
        QDir().mkpath(folder);
        t.createTable();
        t.open();
        for (const char* n : {"Weiß", "Groß"}) {
            t.append();
            // The appended row is not counted until it is posted: the first row gets 0 + 1, the
            // second 1 + 1, which is the 2 expected in the text file.
            t.setValue("PN", t.recordCount() + 1);
            t.setValue("Name", QString::fromUtf8(n));
            t.post();
        }
    }
    TFDExch w;
    EXPECT_EQ(w.SourceGrp->findChildren<QRadioButton*>().size(), 2);
    w.setItemIndex(w.SourceGrp, 1);
    // The first reply is the source, the second the target; the target's extension decides the
    // format.
    user.answerFile(folder + "Quelle.db").answerFile(folder + "Ziel.txt");
    w.CopyBtn->click();
    EXPECT_EQ(user.messages(1), QStringList{"2 Datensätze nach \r\n\r\n" + folder + "Ziel.txt\r\n\r\nkopiert"});
    EXPECT_TRUE(w.CopyBtn->isEnabled());
    QFile text(folder + "Ziel.txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains("2,\"Groß\""));

    user.clearCalls();
    // Both files are chosen before the type is refused, and no target file may be left behind.
    user.answerFile(folder + "Quelle.db").answerFile(folder + "Ziel.xls");
    w.CopyBtn->click();
    EXPECT_EQ(user.messages(2), QStringList{"Ungültiger Dateityp!"});
    EXPECT_FALSE(QFileInfo::exists(folder + "Ziel.xls"));
    // Updating a text file: the copy fails with its reason and the button works again.
    user.clearCalls();
    w.setItemIndex(w.ActionGrp, 1);
    user.answerFile(folder + "Quelle.db").answerFile(folder + "Ziel.txt");
    w.CopyBtn->click();
    // Only the number of messages is fixed, not the wording of the reason.
    EXPECT_EQ(user.messages(3).size(), 1);
    EXPECT_TRUE(w.CopyBtn->isEnabled());
}

}  // namespace
