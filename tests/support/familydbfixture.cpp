#include "support/familydbfixture.h"

#include "familydb/creators.h"
#include "familydb/paths.h"
#include "settings/settingsio.h"

#include <QCoreApplication>

namespace testsupport {

namespace {
const char* const kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"};
}

ScratchHome::ScratchHome() {
    QCoreApplication::setApplicationName(QStringLiteral("Vorlind"));
    for (const char* v : kVars)
        saved_ << qMakePair(QByteArray(v), qgetenv(v));
    const QByteArray base = dir_.path().toUtf8();
    qputenv("HOME", base);
    qputenv("XDG_CONFIG_HOME", base + "/.config");
    qputenv("XDG_CACHE_HOME", base + "/.cache");
    qputenv("XDG_DATA_HOME", base + "/.local/share");
}

ScratchHome::~ScratchHome() {
    for (const auto& [name, value] : saved_) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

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
    form->CreateMainTables(DatabaseDir);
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

void FamilyDbTest::addPersons(const QList<PersonRow>& rows) {
    db::Table t;
    t.setDatabaseName(DatabaseDir);
    t.setTableName(QStringLiteral("Ahnen.db"));
    t.open();
    t.startTransaction();
    for (const PersonRow& r : rows) {
        t.append();
        t.setValue(QStringLiteral("PN"), r.pn);
        t.setValue(QStringLiteral("Vater"), r.vater);
        t.setValue(QStringLiteral("Mutter"), r.mutter);
        t.setValue(QStringLiteral("Geschl"), QString::fromLatin1(r.geschl));
        t.setValue(QStringLiteral("FName"), QString::fromUtf8(r.fname));
        t.setValue(QStringLiteral("VName"), QString::fromUtf8(r.vname));
        t.setValue(QStringLiteral("GebDat"), QString::fromLatin1(r.gebDat));
        t.setValue(QStringLiteral("Punt"), QStringLiteral("nein"));
        t.post();
    }
    t.commit();
    t.close();
}

void FamilyDbTest::openDatabase() { form->OpenDBank(); }

}  // namespace testsupport
