/*
 * Builds and takes down the complete program, windows included, around a test. SetUp makes the
 * scratch home first, then the scripted user and the windows; state() works only after that,
 * because it reaches the database through form. createDatabase, addPersons and openDatabase build
 * on each other in that order and share the folders held in state(). TearDown goes the opposite
 * way.
 */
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
    state().DatabaseDir = folder(QStringLiteral("db"));
    state().LookupDir = folder(QStringLiteral("lookup"));
    state().PlaceReloadDir = folder(QStringLiteral("nlorte"));
    state().NameReloadDir = folder(QStringLiteral("nlallg"));
    for (const QString& f : {state().DatabaseDir, state().LookupDir, state().PlaceReloadDir, state().NameReloadDir})
        QDir().mkpath(f);
    state().DBStatus = false;
    state().CurrentPN = 1;
    state().KekTableName = QStringLiteral("Kekule.db");
}

void FamilyDbTest::TearDown() {
    if (form && form->isDatabaseOpen())
        form->CloseDBank();
    // form is a plain pointer, so it is cleared once the windows are gone. guard_ and home_ are
    // released last, after everything that was created under them.
    DestroyProgramWindows();
    form = nullptr;
    familydb::removeProcessTempDir();
    Program().TempDir.clear();
    guard_.reset();
    home_.reset();
}

void FamilyDbTest::createDatabase() {
    // Queued before CreateMainTables, which asks the question; clearCalls() then drops the calls
    // recorded during this setup.
    user.answerNo();  // own media folders
    form->database().CreateMainTables(state().DatabaseDir);
    form->CreateLookupTables(state().LookupDir);
    createReloadTables();
    user.clearCalls();
}

void FamilyDbTest::createReloadTables() {
    db::Table t;
    familydb::createProgramTable(t, state().PlaceReloadDir, QStringLiteral("Deutschland.db"));
    familydb::createProgramTable(t, state().NameReloadDir, QStringLiteral("AbkuerzNL.db"));
    familydb::createProgramTable(t, state().NameReloadDir, QStringLiteral("Phrasen.db"));
}

void FamilyDbTest::addPersons(const QList<PersonRow>& rows) { appendPersons(state().DatabaseDir, rows); }

void FamilyDbTest::openDatabase() { form->OpenDBank(); }

}  // namespace testsupport
