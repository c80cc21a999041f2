// "Daten sichern" and "Daten wiederherstellen" of the main window: the database is closed
// around the run, the archive is written and read back, and the dates reach the options.
#include "mainwindow/settingslink.h"
#include "platform/db/table.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class BackupMenu : public testsupport::FamilyDbTest {};

TEST_F(BackupMenu, BackupThenRestoreThroughTheMenu) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Müller", "Jürgen"}, {2, 0, 0, "w", "Weiß", "Anna"}, {3, 1, 2, "m", "Müller", "Otto"}});
    openDatabase();
    const QString target = folder("Sicherung Ä") + "MeierHT.zip";
    QDir().mkpath(QFileInfo(target).absolutePath());
    settingslink::setOptionText("TFDExch.Edit3", "zip");
    settingslink::setOptionText("TFDExch.Edit4", target);
    settingslink::setOptionChecked("TFDExch.mDatum", false);
    for (const char* box : {"TFDExch.mEdit5", "TFDExch.mEdit6", "TFDExch.mEdit7", "TFDExch.mEdit8", "TFDExch.mEdit10"})
        settingslink::setOptionChecked(box, false);
    settingslink::setOptionChecked("TFDExch.mEdit4", true);

    form->menuItem("Sichern1")->trigger();
    EXPECT_TRUE(QFileInfo(target).isFile()) << user.messages().join('\n').toStdString();
    EXPECT_TRUE(form->isDatabaseOpen());
    EXPECT_TRUE(settingslink::optionText("TFDExch.Edit1").startsWith(QDate::currentDate().toString("dd.MM.yyyy")))
        << settingslink::optionText("TFDExch.Edit1").toStdString();

    // A person added after the backup is gone after the restore.
    form->ATab->append();
    form->ATab->setValue("PN", 4);
    form->ATab->setValue("FName", QStringLiteral("Groß"));
    form->ATab->setValue("Vater", 0);
    form->ATab->setValue("Mutter", 0);
    form->ATab->setValue("Geschl", QStringLiteral("w"));
    form->ATab->post();
    ASSERT_EQ(form->ATab->recordCount(), 4);
    // The backup is chosen and the replacement confirmed before anything is closed or
    // written: a cancelled choice or a "No" leave the database as it is.
    user.clearCalls();
    user.answerFile(QString());
    form->menuItem("Wiederherstellen1")->trigger();
    EXPECT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(form->ATab->recordCount(), 4);
    ASSERT_EQ(user.callsOf(testsupport::CallKind::OpenFile).size(), 1);
    EXPECT_EQ(user.callsOf(testsupport::CallKind::OpenFile).first().fileChoice.folder, QFileInfo(target).absolutePath());
    EXPECT_EQ(user.callsOf(testsupport::CallKind::OpenFile).first().fileChoice.filters,
              QStringList{QStringLiteral("Sicherungen (*.zip)")});
    user.clearCalls();
    user.answerFile(target).answerNo();
    form->menuItem("Wiederherstellen1")->trigger();
    EXPECT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(form->ATab->recordCount(), 4);
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions().first().contains(target)) << user.questions().first().toStdString();
    EXPECT_TRUE(user.questions().first().contains(state().DatabaseDir)) << user.questions().first().toStdString();

    user.clearCalls();
    user.answerFile(target).answerYes();
    form->menuItem("Wiederherstellen1")->trigger();
    EXPECT_TRUE(user.messages(1).contains("Gesamtvorgang beendet")) << user.messages().join('\n').toStdString();
    EXPECT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(form->ATab->recordCount(), 3);
    EXPECT_EQ(settingslink::optionText("TFDExch.Edit2"), QDate::currentDate().toString("dd.MM.yyyy"));
}

}  // namespace
