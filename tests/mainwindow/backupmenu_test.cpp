// "Daten sichern" and "Daten wiederherstellen" of the main window: the database is closed
// around the run, the archive is written and read back, and the dates reach the options.
#include "common/safefilewriter.h"
#include "mainwindow/settingslink.h"
#include "platform/db/table.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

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

// The database's settings file cannot be written while "Sichern" and "Wiederherstellen" run: the
// disk is full from the moment the archive is written, or a link stands under the file's name.
// Each run ends with a warning that names the file, the database is open again, and the
// program goes on; nothing outside the database folder is written.
TEST_F(BackupMenu, ASettingsFileThatCannotBeWrittenEndsInAMessageAndTheProgramGoesOn) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Müller", "Jürgen"}, {2, 0, 0, "w", "Wiśniewska", "Anna"}, {3, 1, 2, "m", "Müller", "Otto"}});
    openDatabase();
    const QString target = folder("Sicherung") + "MeierHT.zip";
    QDir().mkpath(QFileInfo(target).absolutePath());
    settingslink::setOptionText("TFDExch.Edit3", "zip");
    settingslink::setOptionText("TFDExch.Edit4", target);
    settingslink::setOptionChecked("TFDExch.mDatum", false);
    for (const char* box : {"TFDExch.mEdit5", "TFDExch.mEdit6", "TFDExch.mEdit7", "TFDExch.mEdit8", "TFDExch.mEdit10"})
        settingslink::setOptionChecked(box, false);
    settingslink::setOptionChecked("TFDExch.mEdit4", true);
    const QString settingsFile = state().DatabaseDir + "Vorlind.ini";
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victim = outside.filePath("fremd.ini");
    QByteArray victimBefore;
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    struct SeamReset {
        ~SeamReset() { SafeFileWriter::setWriteFaultForTesting(nullptr); }
    } reset;
    struct Cause {
        const char* what;
        std::function<void()> plant;
        std::function<void()> lift;
    };
    const Cause causes[] = {
        {"Datenträger voll",
         [&] {
             SafeFileWriter::setWriteFaultForTesting([&](const QString& path) {
                 return path == settingsFile && QFileInfo::exists(target) ? ENOSPC : 0;
             });
         },
         [] { SafeFileWriter::setWriteFaultForTesting(nullptr); }},
        // The link points to a copy of the file as it stands, so that the settings read
        // through it are the same.
        {"Verknüpfung unter dem Namen",
         [&] {
             ASSERT_TRUE(QFile::copy(settingsFile, victim));
             victimBefore = bytesOf(victim);
             QFile::remove(settingsFile);
             ASSERT_TRUE(QFile::link(victim, settingsFile));
         },
         [&] {
             QFile::remove(settingsFile);
             QFile::copy(victim, settingsFile);
         }},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.what);
        QFile::remove(target);
        cause.plant();
        const auto warnedAboutTheFile = [&] {
            for (const QString& m : user.messages(2))
                if (m.contains(settingsFile + " kann nicht geschrieben werden!"))
                    return true;
            return false;
        };

        user.clearCalls();
        EXPECT_NO_THROW(form->menuItem("Sichern1")->trigger());
        EXPECT_TRUE(QFileInfo(target).isFile()) << user.messages().join('\n').toStdString();
        EXPECT_TRUE(warnedAboutTheFile()) << user.messages().join('\n').toStdString();
        EXPECT_TRUE(form->isDatabaseOpen());

        user.clearCalls();
        user.answerFile(target).answerYes();
        EXPECT_NO_THROW(form->menuItem("Wiederherstellen1")->trigger());
        EXPECT_TRUE(warnedAboutTheFile()) << user.messages().join('\n').toStdString();
        EXPECT_TRUE(user.messages(1).contains("Gesamtvorgang beendet")) << user.messages().join('\n').toStdString();
        EXPECT_TRUE(form->isDatabaseOpen());
        ASSERT_TRUE(form->ATab && form->ATab->isActive());
        EXPECT_EQ(form->ATab->recordCount(), 3);
        // The program goes on: the next person is shown.
        EXPECT_NO_THROW(form->DisplayEltern(3));
        EXPECT_EQ(form->ATab->value("PN").toInt(), 3);
        cause.lift();
    }
    // Nothing was written through the link: the file it points to is as it was.
    EXPECT_FALSE(victimBefore.isEmpty());
    EXPECT_EQ(bytesOf(victim), victimBefore);
}

}  // namespace
