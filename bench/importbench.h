#pragma once
// What the import benchmarks share: a database folder as a new user's account has it (the
// main tables and the empty lookup tables the program creates with them, so that places are
// registered in Orte.db as in a user's import), the import as the exchange window runs it
// (the window's options, the parents' missing marriages inside the run, then the check of the
// marriage numbers), and the processor time and syncs it costs.

#include "benchprogram.h"
#include "checks/marriagechecks.h"
#include "exchange/gedcom/gedcomimport.h"
#include "familydb/creators.h"
#include "familydb/familydatabase.h"
#include "familydb/schema.h"
#include "platform/db/table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/resource.h>

namespace importbench {

// User and system time of the process so far, in seconds.
inline double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The empty lookup tables a new database gets beside its main tables (what "Datei" >
// "Datenbank neu" with new lookup tables makes), in `folder`.
inline void createLookupTables(const QString& folder) {
    for (const familydb::SchemaTable& t : familydb::lookupTables()) {
        db::Table creator;
        familydb::createProgramTable(creator, folder, t.fileName);
    }
}

// A new account's database in `folder` (made when missing): the main tables and the lookup
// tables, both in that folder, as a new user's database keeps them.
inline void createNewAccountDatabase(const QString& folder) {
    QDir().mkpath(folder);
    familydb::FamilyDatabase maker;
    maker.CreateMainTables(folder);
    createLookupTables(folder);
}

struct ImportFigures {
    bool ok = false;
    double wall = 0, processor = 0;
    long long syncs = 0;
    int persons = 0, unions = 0, logMessages = 0;
    exchange::gedcom::GedcomImport::Timings passes;
};

// Imports `file` into the open database as the exchange window does, without the window: the
// import service with the parents' missing marriages inside its run, then the check of the
// imported marriages' numbers (left out with `checkMarriages` false, as the import bench of
// earlier builds did, so that their tables can be compared). The file's message log goes
// beside the file.
inline ImportFigures importLikeTheWindow(familydb::FamilyDatabase& database, const QString& file,
                                         const exchange::gedcom::ImportOptions& options, bool checkMarriages = true) {
    ImportFigures r;
    const double cpu = processorSeconds();
    const long long syncs = benchprogram::syncCalls();
    QElapsedTimer clock;
    clock.start();
    exchange::gedcom::GedcomImport run(database, options);
    // The stem question of the window has a fixed answer here.
    run.setSourceStem(QStringLiteral("Q"));
    run.setParentMarriageCheck([&database](int firstPN, const QString& text, QString& list) {
        const checks::ParentMarriageResult m = checks::CreateMissingParentMarriages(database, firstPN, text, false);
        list = m.errorFile;
        return m.created;
    });
    r.ok = run.GedComImp(file) && !run.aborted();
    if (r.ok && checkMarriages)
        checks::CheckImportedMarriages(database, run.firstNewEN());
    r.wall = double(clock.nsecsElapsed()) / 1e9;
    r.processor = processorSeconds() - cpu;
    r.syncs = benchprogram::syncCalls() - syncs;
    r.logMessages = run.log().count();
    r.passes = run.timings();
    r.persons = run.personsCreated();
    database.ETab->cancelRange();
    r.unions = database.ETab->recordCount();
    return r;
}

// Opens the database of `folder` (data and lookup tables there) with `options`; false after
// printing why it did not open.
inline bool openFolder(familydb::FamilyDatabase& database, const QString& folder, const familydb::OptionSource& options) {
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.setOptions(&options);
    QString failures;
    if (database.OpenDBank(failures))
        return true;
    std::fprintf(stderr, "database %s did not open: %s\n", qPrintable(folder), qPrintable(failures));
    return false;
}

// A copy of the GEDCOM file in `folder`, so that the run's message log lies there.
inline QString copyInto(const QString& file, const QString& folder) {
    const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
    QFile::remove(copy);
    QFile::copy(file, copy);
    return copy;
}

}  // namespace importbench
