#pragma once
// A program with all its start windows over a scratch home folder: HOME and the XDG
// folders point into a temporary folder, the user is scripted, and the database, lookup
// and reload folders are fresh folders of their own.

#include "familydb/programcontext.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/scratchhome.h"
#include "support/scriptedinteraction.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include "support/qtprinters.h"

namespace testsupport {

class FamilyDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main and lookup tables in the fixture's folders (no questions asked
    // beyond the media folders, answered No).
    void createDatabase();
    // The reload tables the opening looks for (empty).
    void createReloadTables();
    // Appends persons to Ahnen.db of DatabaseDir (the table must not be open).
    void addPersons(const QList<PersonRow>& rows);
    // Opens the fixture database through the main window (no questions expected).
    void openDatabase();
    // The folders and state of the database the main window shows.
    familydb::DatabaseState& state() { return form->database().state(); }

    QString folder(const QString& sub) const { return home_->path() + sub + QLatin1Char('/'); }

    std::unique_ptr<ScratchHome> home_;
    ScriptedInteraction user;
    std::unique_ptr<InteractionGuard> guard_;
    TFormA* form = nullptr;
};

}  // namespace testsupport
