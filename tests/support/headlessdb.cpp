/*
 * Fills, changes and reads family tables without windows. The free functions work on a folder
 * through a local db::Table, while the fixture goes through its FamilyDatabase. SetUp points the
 * state at fresh folders below the scratch home; createDatabase makes the tables there, rows can
 * then be appended, and openDatabase opens them. TearDown releases the database before the
 * scripted user and the folders.
 */
#include "support/headlessdb.h"

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace testsupport {

namespace fields = familydb::fields;

// Rows are posted one by one inside a single transaction, committed at the end. Names are decoded
// as UTF-8, so umlauts may be used; geschl and gebDat are decoded as Latin-1 and should stay plain
// ASCII.
void appendPersons(const QString& folder, const QList<PersonRow>& rows) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(familydb::tables::Ahnen);
    t.open();
    t.startTransaction();
    for (const PersonRow& r : rows) {
        t.append();
        t.setValue(fields::PN, r.pn);
        t.setValue(fields::Vater, r.vater);
        t.setValue(fields::Mutter, r.mutter);
        t.setValue(fields::Geschl, QString::fromLatin1(r.geschl));
        t.setValue(fields::FName, QString::fromUtf8(r.fname));
        t.setValue(fields::VName, QString::fromUtf8(r.vname));
        t.setValue(fields::GebDat, QString::fromLatin1(r.gebDat));
        t.setValue(fields::Punt, QStringLiteral("nein"));
        t.post();
    }
    t.commit();
    t.close();
}

void appendRows(const QString& folder, const QString& table, const QList<QVariantMap>& rows) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
    t.startTransaction();
    for (const QVariantMap& r : rows) {
        t.append();
        // Sets just the fields the map names, so the rows of one call may fill different fields.
        for (auto it = r.constBegin(); it != r.constEnd(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
    }
    t.commit();
    t.close();
}

bool updatePerson(const QString& folder, int pn, const QVariantMap& values) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(familydb::tables::Ahnen);
    t.open();
    // findKey puts the table on the row that edit() changes, so without a match nothing is
    // written.
    if (!t.findKey({pn}))
        return false;
    t.edit();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        t.setValue(it.key(), it.value());
    t.post();
    return true;
}

// Although const, this changes the index of the database's own KekTab and leaves its cursor at the
// end. A number that occurs twice keeps the PN read last: rows 4 -> 12 and 4 -> 15 give 4 -> 15.
QMap<double, int> HeadlessDbTest::kekuleTable() const {
    QMap<double, int> m;
    db::Table* t = database->KekTab;
    t->setIndexName(QString());
    for (t->first(); !t->eof(); t->next())
        m.insert(t->fieldByName(fields::Kekule).asFloat(), t->fieldByName(fields::PN).asInteger());
    return m;
}

QString HeadlessDbTest::loopFile() const {
    // Joined without a separator, so DatabaseDir has to end in a slash.
    QFile f(state().DatabaseDir + familydb::tables::FiliationReport);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void HeadlessDbTest::SetUp() {
    QCoreApplication::setApplicationName(QStringLiteral("Vorlind"));
    home_ = std::make_unique<ScratchHome>();
    guard_ = std::make_unique<InteractionGuard>(user);
    database = std::make_unique<FamilyDatabase>();
    state().DatabaseDir = home_->path() + QStringLiteral("db/");
    state().LookupDir = home_->path() + QStringLiteral("lookup/");
    QDir().mkpath(state().DatabaseDir);
    QDir().mkpath(state().LookupDir);
    state().DBStatus = false;
    state().CurrentPN = 1;
    state().KekTableName = familydb::tables::Kekule;
    // The database gets a pointer to options, which is declared before it and therefore destroyed
    // after it.
    database->setOptions(&options);
}

void HeadlessDbTest::TearDown() {
    if (database) {
        database->CloseDBank();
        database->RemoveWorkTables();
    }
    database.reset();
    guard_.reset();
    home_.reset();
}

void HeadlessDbTest::createDatabase() {
    database->CreateMainTables(state().DatabaseDir);
    user.clearCalls();
}

bool HeadlessDbTest::openDatabase() {
    failures.clear();
    return database->OpenDBank(failures);
}

}  // namespace testsupport
