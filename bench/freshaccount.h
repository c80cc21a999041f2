#pragma once
// A fresh user account for the window runs under Xvfb: HOME and the XDG folders lie in a
// scratch folder (made before the QApplication, so Qt and the program see them), and the
// default database folder holds a generated family, as a new user's first start finds it.

#include "familydb/creators.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/table.h"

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
};
