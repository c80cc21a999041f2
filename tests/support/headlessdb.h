#pragma once
// A family database without any window over a scratch home folder: the database object,
// option values of its own and a scripted user. The database folder is fresh; tables are
// created, filled and opened through the database object only.

#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "support/scratchhome.h"
#include "support/scriptedinteraction.h"

#include <QList>
#include <QMap>
#include <QVariantMap>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// One person row for a fixture database.
struct PersonRow {
    int pn;
    int vater;
    int mutter;
    const char* geschl;
    const char* fname = "";
    const char* vname = "";
    const char* gebDat = "";
};

// Appends persons to Ahnen.db of `folder` (the table must not be open).
void appendPersons(const QString& folder, const QList<PersonRow>& rows);
// Appends rows given as field-value maps to folder + table, in one transaction.
void appendRows(const QString& folder, const QString& table, const QList<QVariantMap>& rows);
// Sets fields of person pn in Ahnen.db of `folder` through a table of its own, as another
// writer would; false when there is no such person.
bool updatePerson(const QString& folder, int pn, const QVariantMap& values);

class HeadlessDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main tables in DatabaseDir.
    void createDatabase();
    void addPersons(const QList<PersonRow>& rows) { appendPersons(state().DatabaseDir, rows); }
    // Opens the family tables of DatabaseDir; false when Ahnen.db could not be opened.
    bool openDatabase();
    // The open Kekule table as number -> PN.
    QMap<double, int> kekuleTable() const;
    // The text of the filiation-loop report of the database folder (empty when none).
    QString loopFile() const;
    // The database's folders and state.
    familydb::DatabaseState& state() { return database->state(); }
    const familydb::DatabaseState& state() const { return database->state(); }

    std::unique_ptr<ScratchHome> home_;
    ScriptedInteraction user;
    std::unique_ptr<InteractionGuard> guard_;
    familydb::OptionValues options;
    std::unique_ptr<FamilyDatabase> database;
    QString failures;  // tables the last opening named as failed
};

}  // namespace testsupport
