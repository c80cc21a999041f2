// The work tables of an import in the database folder: their fields and keys, replacement
// of an old table, and dropping them.
#include "exchange/gedcom/dateimport.h"
#include "exchange/gedcom/worktables.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QFileInfo>

// File-local names of this source stay its own inside a unity batch.
namespace unit_worktables_test {

namespace {

using namespace exchange::gedcom;
namespace f = workfields;

// Adds nothing to the base fixture, whose database and state() the tests use; it only gives them a
// suite name of their own.
class WorkTables : public testsupport::HeadlessDbTest {};

// Keeps the order of the definition, so comparing the result with a list checks the order of the
// fields as well as their names.
QStringList fieldNames(const db::TableDef& def) {
    QStringList names;
    for (const db::FieldDef& fd : def.fields) names << fd.name;
    return names;
}

TEST_F(WorkTables, LayoutsAndKeys) {
    struct Case {
        std::unique_ptr<db::Table> table;
        QString file;
        QStringList fields;
        QString primaryKey;
    };
    Case cases[] = {
        {CreateXrefWorkTable(*database), "_Work.db", {"Kenng", "PN", "EheNr"}, "Kenng"},
        {CreateNotesWorkTable(*database), "_Notes.db", {"Ident", "TXT1", "TXT2", "Memo"}, "Ident"},
        {CreateSourcesWorkTable(*database), "_Sources.db", {"Ident", "Datei", "QIdent", "Type", "Title", "Descr", "Text"}, "Ident"},
        {CreatePlaceWorkTable(*database, "/daten/Stamm.ged"), "_LOC_Stamm.db",
         {"Ident", "Ort", "Zusatz", "Tz", "Foko-Id", "gLaenge", "gBreite", "PLZ", "Terr", "Nat", "Memo"}, "Ident"},
        {CreateImportFamilyTable(*database), "_FFF.db", {"Ident", "ENrM", "ENrF", "PNM", "PNF", "EN", "HUSB", "WIFE"}, "Ident"},
    };
    // By reference, because a Case owns its table through a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        ASSERT_TRUE(c.table) << c.file.toStdString();
        EXPECT_EQ(QFileInfo(c.table->filePath()).fileName(), c.file);
        // absolutePath() ends without a slash and DatabaseDir has one, hence the added '/'.
        EXPECT_EQ(QFileInfo(c.table->filePath()).absolutePath() + u'/', state().DatabaseDir);
        const db::TableDef def = c.table->definition();
        EXPECT_EQ(fieldNames(def), c.fields) << c.file.toStdString();
        ASSERT_TRUE(def.primaryIndex()) << c.file.toStdString();
        EXPECT_EQ(def.primaryIndex()->fields, c.primaryKey);
        EXPECT_TRUE(def.primaryIndex()->isUnique());
        // A second record with the same key is refused.
        c.table->append();
        c.table->setValue(c.fields[0], QStringLiteral("I1"));
        if (c.file == "_Work.db") {
            c.table->setValue(f::PN, 5);
            c.table->setValue(f::EheNr, 0);
        }
        if (c.file.startsWith("_LOC_")) c.table->setValue(f::Ort, QStringLiteral("Ulm"));
        c.table->post();
        c.table->append();
        c.table->setValue(c.fields[0], QStringLiteral("I1"));
        if (c.file == "_Work.db") {
            // A different number than in the first record, so that only Kenng repeats and the
            // refusal comes from the key. "Köln" after "Ulm" does the same for the place table.
            c.table->setValue(f::PN, 6);
            c.table->setValue(f::EheNr, 0);
        }
        if (c.file.startsWith("_LOC_")) c.table->setValue(f::Ort, QStringLiteral("Köln"));
        EXPECT_ANY_THROW(c.table->post()) << c.file.toStdString();
        // Discards the record that could not be posted, so that the count covers stored rows only.
        c.table->cancel();
        EXPECT_EQ(c.table->recordCount(), 1);
    }
    // The folder is dropped and the name cut at its first dot, so "Stamm.ged.bak" gives "Stamm"
    // just as a name without a dot does.
    EXPECT_EQ(worktables::PlaceTableName("C:/x/Stamm.ged.bak"), "_LOC_Stamm.db");
    EXPECT_EQ(worktables::PlaceTableName("Stamm"), "_LOC_Stamm.db");
}

TEST_F(WorkTables, CreatingAgainReplacesAndDropRemoves) {
    auto notes = CreateNotesWorkTable(*database);
    notes->append();
    notes->setValue(f::Ident, QStringLiteral("N1"));
    notes->post();
    notes->close();
    // The right side runs before the old object in notes is destroyed, so the close() above must
    // come first to release the table that is being replaced.
    notes = CreateNotesWorkTable(*database);
    EXPECT_EQ(notes->recordCount(), 0);

    // A period's wording goes into the memo of the table's current row.
    notes->append();
    notes->setValue(f::Ident, QStringLiteral("N2"));
    notes->setValue(f::Memo, QStringLiteral("Erste Zeile"));
    // Appends to the memo instead of replacing it: a line break, the label "Ehe:", a blank, then
    // the wording of the period. The row is still being edited, and the post() below stores it.
    ImportDateWithPeriod("BET 1850 AND 1860", false, QStringLiteral("Ehe:"), notes.get(), QStringLiteral("v.Chr."));
    notes->post();
    EXPECT_EQ(notes->value(f::Memo).toString(), "Erste Zeile\r\nEhe: zwischen 1850 und 1860");

    // Fetched now, because the drop sets the pointer to null and the path could not be asked for
    // afterwards.
    const QString path = notes->filePath();
    DropNotesWorkTable(notes);
    EXPECT_FALSE(notes);
    EXPECT_FALSE(QFileInfo::exists(path));
    DropNotesWorkTable(notes);  // nothing there: nothing happens
    std::unique_ptr<db::Table> none;
    // A pointer that never held a table is accepted too, so cleaning up needs no check beforehand.
    DropSourcesWorkTable(none);
}

}  // namespace

}  // namespace unit_worktables_test
