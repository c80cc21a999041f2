#include "support/familydbfixture.h"

#include "familydb/creators.h"
#include "familydb/paths.h"
#include "settings/settingsio.h"

#include <QCoreApplication>

namespace testsupport {

void FamilyDbTest::SetUp() {
    QCoreApplication::setApplicationName(QStringLiteral("Vorlind"));
    home_ = std::make_unique<ScratchHome>();
    settings::settingsPlaces() = {home_->path() + QStringLiteral(".config/Vorlind/"), home_->path()};
    guard_ = std::make_unique<InteractionGuard>(user);
    form = CreateProgramWindows(nullptr);
    DatabaseDir = folder(QStringLiteral("db"));
    LookupDir = folder(QStringLiteral("lookup"));
    PlaceReloadDir = folder(QStringLiteral("nlorte"));
    NameReloadDir = folder(QStringLiteral("nlallg"));
    for (const QString& f : {DatabaseDir, LookupDir, PlaceReloadDir, NameReloadDir})
        QDir().mkpath(f);
    DBStatus = false;
    CurrentPN = 1;
    KekTableName = QStringLiteral("Kekule.db");
}

void FamilyDbTest::TearDown() {
    if (form && form->isDatabaseOpen())
        form->CloseDBank();
    DestroyProgramWindows();
    form = nullptr;
    familydb::removeProcessTempDir();
    TempDir.clear();
    guard_.reset();
    home_.reset();
}

void FamilyDbTest::createDatabase() {
    user.answerNo();  // own media folders
    form->database().CreateMainTables(DatabaseDir);
    form->CreateLookupTables(LookupDir);
    createReloadTables();
    user.clearCalls();
}

void FamilyDbTest::createReloadTables() {
    db::Table t;
    familydb::createProgramTable(t, PlaceReloadDir, QStringLiteral("Deutschland.db"));
    familydb::createProgramTable(t, NameReloadDir, QStringLiteral("AbkuerzNL.db"));
    familydb::createProgramTable(t, NameReloadDir, QStringLiteral("Phrasen.db"));
}

void FamilyDbTest::addPersons(const QList<PersonRow>& rows) { appendPersons(DatabaseDir, rows); }

void FamilyDbTest::openDatabase() { form->OpenDBank(); }

}  // namespace testsupport
