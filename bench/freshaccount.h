#pragma once
// A fresh user account for the window runs under Xvfb: HOME and the XDG folders lie in a
// scratch folder (made before the QApplication, so Qt and the program see them), and the
// default database folder holds a generated family, as a new user's first start finds it.
// `startProgram` is the start every session driver shares.

#include "familydb/creators.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

struct FreshAccount {
    QTemporaryDir home;

    FreshAccount() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    }
    QString databaseFolder() const { return home.path() + QStringLiteral("/Vorlind_Daten/AF_DBank/"); }
    // Writes a generated family of `persons` into the default database folder.
    benchgen::FamilyData writeGeneratedFamily(int persons) const {
        const QString folder = databaseFolder();
        QDir().mkpath(folder);
        const benchgen::FamilyData data = benchgen::generateFamily(persons, 1850);
        benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);
        return data;
    }
    // The empty program tables a generated family lacks (Kekule numbers, godparents).
    static void createEmptyProgramTables(const QString& folder) {
        db::Table t;
        familydb::createProgramTable(t, folder, QStringLiteral("Kekule.db"));
        familydb::createProgramTable(t, folder, QStringLiteral("Paten.db"));
    }
    // Starts the program on the account as a user starts it: `user` answers from now on (the
    // interaction it replaces goes to `previous` when asked for), the windows are made, the
    // settings read and the database opened, and the main window is shown at the top left.
    // With a generated family, the empty program tables it lacks are made before it opens.
    enum class Family { Generated, None };
    TFormA* startProgram(ui::Interaction& user, ui::Interaction** previous = nullptr,
                         Family family = Family::Generated) const {
        ui::Interaction* replaced = ui::setInteraction(&user);
        if (previous)
            *previous = replaced;
        TFormA* main = CreateProgramWindows(nullptr);
        if (family == Family::Generated)
            createEmptyProgramTables(databaseFolder());
        settings::RunStartup(*SettingsDialog());
        main->move(0, 0);
        main->show();
        return main;
    }
};
