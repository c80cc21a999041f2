/*
 * Builds the field and index layouts of the program's tables. Each layout function fills a fresh
 * TableDef in field order and returns it by value, with a() adding the text fields. mainTables()
 * and lookupTables() join the layouts to file names and folders, and definitionFor() searches
 * these lists first and then the remaining names to turn a file name into a layout. Apart from
 * this, isProgramTableFile() tests a file on disk by opening it.
 */
#include "familydb/schema.h"

#include "familydb/fields.h"

namespace familydb {

using db::FieldType;
using db::TableDef;

namespace {

// Flags for addIndex(). The primary indexes carry P | U, except those of the two temporary tables,
// which carry P alone.
constexpr unsigned P = db::ixPrimary;
constexpr unsigned U = db::ixUnique;
constexpr unsigned CI = db::ixCaseInsensitive;
constexpr bool Req = true;

// Adds a text field of the given size. Fields keep the order of the calls, so moving a line
// changes the layout.
TableDef& a(TableDef& d, const char* name, int size, bool req = false) {
    return d.add(QString::fromUtf8(name), FieldType::Alpha, size, req);
}

// The twelve fields that the two temporary tables share.
void addTempPersonFields(TableDef& d) {
    d.add("PN", FieldType::Integer, 0, Req);
    // The sizes here are independent of ahnenDef(): FName has 30 against 60 there, GD has 11
    // against 1. A change in one place does not reach the other.
    a(d, "FName", 30);
    a(d, "VName", 45);
    a(d, "GebDat", 10);
    a(d, "GD", 11);
    a(d, "GebOrt", 40);
    a(d, "SterDat", 10);
    a(d, "SD", 11);
    a(d, "SterOrt", 40);
    d.add("Folge", FieldType::Integer);
    d.add("SortDat", FieldType::Number);
    d.add("PNE", FieldType::Integer);
}

// Lookup tables of the form Vorlage, Vorzug, ..., Status, Memo.
TableDef nameLookup(int size, bool vorzugRequired) {
    // Used with size 60 for both family names and causes of death; they differ only in whether
    // Vorzug is required.
    TableDef d;
    a(d, "Vorlage", size, Req);
    a(d, "Vorzug", size, vorzugRequired);
    a(d, "Status", 5);
    d.add("Memo", FieldType::Memo, 1);
    // The unique key spans both fields, so one Vorlage may stand in several rows as long as Vorzug
    // differs.
    d.addIndex("PrimaryIndex", "Vorlage;Vorzug", P | U);
    d.addIndex("InxVorzug", "Vorzug", CI);
    return d;
}

}  // namespace

TableDef ahnenDef() {
    TableDef d;
    // A plain Integer, unlike EN in ehenDef(): the table does not number persons itself, so the
    // inserting code has to supply a PN that is not yet taken.
    d.add("PN", FieldType::Integer, 0, Req);
    // Vater and Mutter are required, so a row needs a number in both even when a parent is not
    // known.
    d.add("Vater", FieldType::Integer, 0, Req);
    d.add("Mutter", FieldType::Integer, 0, Req);
    a(d, "FName", 60);
    a(d, "FName2", 60);
    a(d, "VName", 60);
    a(d, "VName2", 60);
    a(d, "Geschl", 1, Req);
    a(d, "Rel", 2);
    a(d, "GebDat", 10);
    a(d, "GD", 1);
    a(d, "GebDat2", 10);
    a(d, "GebOrt", 40);
    a(d, "GO", 1);
    a(d, "TaufDat", 10);
    a(d, "TD", 1);
    a(d, "TaufOrt", 40);
    a(d, "TO", 1);
    a(d, "TaufPat", 200);
    a(d, "SterDat", 10);
    a(d, "SD", 1);
    a(d, "SterDat2", 10);
    a(d, "SterOrt", 40);
    a(d, "SO", 1);
    a(d, "BestDat", 10);
    a(d, "BD", 1);
    a(d, "BestOrt", 40);
    a(d, "BO", 1);
    a(d, "TodesUrs", 255);
    a(d, "Quellen", 100);
    a(d, "Herkunft", 60);
    a(d, "Signatur", 20);
    a(d, "VSig", 20);
    a(d, "Status", 20);
    a(d, "Forscher", 20);
    a(d, "Punt", 4);
    a(d, "FstDate", 10);
    d.add("ActDate", FieldType::Timestamp);
    d.add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "PN", P | U);
    // Not unique, since siblings share a parent; with InxMutter it leads from a person to the
    // children.
    d.addIndex("InxVater", "Vater", CI);
    d.addIndex("InxMutter", "Mutter", CI);
    return d;
}

TableDef ehenDef() {
    TableDef d;
    // The table hands out EN itself; Verbund.db has an EN field of its own to refer to a union.
    d.add("EN", FieldType::AutoInc, 0, Req);
    d.add("PNM", FieldType::Integer, 0, Req);
    d.add("ENrM", FieldType::SmallInt, 0, Req);
    d.add("PNF", FieldType::Integer, 0, Req);
    d.add("ENrF", FieldType::SmallInt, 0, Req);
    a(d, "A", 1);
    a(d, "V", 1);
    a(d, "Datum", 10);
    a(d, "D", 1);
    a(d, "Datum2", 10);
    a(d, "Ort", 40);
    a(d, "O", 1);
    a(d, "Text", 100);
    d.add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "EN", P | U);
    // Finds the unions of one PNM in the order of ENrM; InxFrau does the same from the other side.
    // Neither is unique, so the indexes do not stop a number from being used twice for one person.
    d.addIndex("InxMann", "PNM;ENrM", CI);
    d.addIndex("InxFrau", "PNF;ENrF", CI);
    return d;
}

TableDef lebPhasenDef() {
    TableDef d;
    d.add("PN", FieldType::Integer, 0, Req);
    d.add("Folge", FieldType::SmallInt);
    a(d, "Art", 4);
    a(d, "Vorzug", 1);
    a(d, "vonDatum", 10);
    a(d, "V", 1);
    a(d, "bisDatum", 10);
    a(d, "B", 1);
    a(d, "Lebensph", 255);
    a(d, "Ort", 40);
    a(d, "O", 1);
    a(d, "Zusatz", 60);
    d.add("Memo", FieldType::Memo, 1);
    // Folge counts within one person: PN 5 may have the rows 5;9 and 5;12, but a second 5;9 is
    // refused.
    d.addIndex("PrimaryIndex", "PN;Folge", P | U);
    return d;
}

TableDef verbundDef() {
    TableDef d;
    d.add("VN", FieldType::AutoInc, 0, Req);
    d.add("PN", FieldType::Integer, 0, Req);
    d.add("PNV", FieldType::Integer, 0, Req);
    d.add("EN", FieldType::Integer, 0, Req);
    a(d, "Art", 4, Req);
    d.add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "VN", P | U);
    // The three indexes allow a search by PN, by PNV or by EN, each narrowed by Art.
    d.addIndex("InxA", "PN;Art");
    d.addIndex("InxB", "PNV;Art");
    d.addIndex("InxC", "EN;Art");
    return d;
}

TableDef patenDef() {
    TableDef d;
    d.add("PN", FieldType::Integer, 0, Req);
    d.add("Pate", FieldType::Integer, 0, Req);
    // A pair can be stored once only; InxPate holds the same pair reversed, to go from a godparent
    // to the godchildren.
    d.addIndex("PrimaryIndex", "PN;Pate", P | U);
    d.addIndex("InxPate", "Pate;PN", CI);
    return d;
}

TableDef medienDef() {
    TableDef d;
    d.add("PN", FieldType::Integer, 0, Req);
    d.add("Folge", FieldType::SmallInt, 0, Req);
    a(d, "Art", 4);
    a(d, "Vorzug", 1);
    a(d, "Datum", 10);
    a(d, "D", 1);
    a(d, "Datei", 100);
    a(d, "Text", 200);
    d.addIndex("PrimaryIndex", "PN;Folge", P | U);
    return d;
}

TableDef kekuleDef() {
    TableDef d;
    // Kekule numbers double with each generation (father 2n, mother 2n + 1). Counted from 1, they
    // start at 2147483648 after 31 generations, past the range of a signed 32-bit integer.
    d.add("Kekule", FieldType::Number, 0, Req);
    d.add("PN", FieldType::Integer, 0, Req);
    d.addIndex("PrimaryIndex", "Kekule", P | U);
    // Only the number is unique, not the person: an ancestor reached through two lines stands
    // under two numbers.
    d.addIndex("InxPN", "PN", CI);
    return d;
}

TableDef enfTempDef() {
    TableDef d;
    addTempPersonFields(d);
    d.addIndex("PrimaryIndex", "PN", P);
    d.addIndex("InxGeb", "SortDat", CI);
    d.addIndex("InxFol", "Folge", CI);
    return d;
}

TableDef patTempDef() {
    TableDef d;
    // Rows have their own number CN, so the key does not depend on PN as it does in enfTempDef().
    d.add("CN", FieldType::AutoInc, 0, Req);
    addTempPersonFields(d);
    d.add("Memo", FieldType::Memo, 0);
    d.addIndex("PrimaryIndex", "CN", P);
    d.addIndex("InxGeb", "SortDat", CI);
    d.addIndex("InxFol", "Folge", CI);
    d.addIndex("InxSort", "FName;VName;SortDat", CI);
    return d;
}

TableDef orteDef(bool withSecondIndex) {
    TableDef d;
    a(d, "Ort", 30, Req);
    a(d, "Zusatz", 30);
    a(d, "Tz", 5);
    a(d, "Praepos", 10);
    a(d, "Foko-Id", 14);
    a(d, "gLaenge", 10);
    a(d, "gBreite", 10);
    a(d, "Status", 5);
    a(d, "PLZ", 6);
    a(d, "Terr", 5);
    a(d, "Nat", 3);
    a(d, "Pfarrei", 5);
    d.add("Memo", FieldType::Memo, 1);
    // Places of the same name are told apart by Zusatz; the pair has to be unique.
    d.addIndex("PrimaryIndex", "Ort;Zusatz", P | U);
    if (withSecondIndex)
        d.addIndex("Sindex", "Ort;PLZ", CI);
    return d;
}

TableDef berufeDef() {
    TableDef d;
    a(d, "Vorlage", 50, Req);
    a(d, "Vorzug", 50);
    a(d, "Art", 4, Req);
    a(d, "Status", 5);
    d.add("Memo", FieldType::Memo, 1);
    // Here Vorlage alone is the key, so each one has a single row and a single Vorzug, unlike the
    // name tables.
    d.addIndex("PrimaryIndex", "Vorlage", P | U);
    d.addIndex("InxVorzug", "Vorzug", CI);
    return d;
}

TableDef fNamenDef() { return nameLookup(60, true); }

TableDef vNamenDef() {
    TableDef d;
    a(d, "Vorlage", 20, Req);
    a(d, "Vorzug", 20);
    a(d, "Art", 1);
    a(d, "Status", 5);
    d.add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "Vorlage;Vorzug", P | U);
    d.addIndex("InxVorzug", "Vorzug", CI);
    return d;
}

TableDef todesUrsDef() { return nameLookup(60, false); }

TableDef abkuerzDef() {
    TableDef d;
    a(d, "Abk", 20, Req);
    a(d, "Bedeutung", 48);
    d.add("Memo", FieldType::Memo, 1);
    d.addIndex("PrimaryIndex", "Abk;Bedeutung", P | U);
    return d;
}

// Shares the layout of Abkuerz.db, so a field added to abkuerzDef() also reaches Quellen.db and
// the reload table AbkuerzNL.
TableDef quellenDef() { return abkuerzDef(); }

TableDef phrasenDef() {
    TableDef d;
    a(d, "Phrase", 250, Req);
    // The whole text is the key, so the same phrase cannot be entered twice.
    d.addIndex("PrimaryIndex", "Phrase", P | U);
    return d;
}

// A layout of its own rather than a variant of orteDef(): Zusatz has 39 against 30, PLZalt is
// added, and there are no coordinates and no Memo.
TableDef reloadPlacesDef() {
    TableDef d;
    a(d, "Ort", 30, Req);
    a(d, "Zusatz", 39);
    a(d, "Tz", 5);
    a(d, "PLZ", 6);
    a(d, "Terr", 5);
    a(d, "Nat", 3);
    a(d, "Status", 3);
    a(d, "PLZalt", 4);
    d.addIndex("PrimaryIndex", "Ort;Zusatz", P | U);
    return d;
}

QList<SchemaTable> mainTables() {
    const auto db = TableFolder::Database;
    return {
        {tables::Ahnen, db, ahnenDef()},
        {tables::Ehen, db, ehenDef()},
        {tables::Kekule, db, kekuleDef()},
        {tables::LebPhasen, db, lebPhasenDef()},
        {tables::Verbund, db, verbundDef()},
        {tables::Paten, db, patenDef()},
        {tables::Medien, db, medienDef()},
    };
}

QList<SchemaTable> lookupTables() {
    const auto lk = TableFolder::Lookup;
    return {
        {tables::FNamen, lk, fNamenDef()},
        {tables::VNamen, lk, vNamenDef()},
        {tables::TodesUrs, lk, todesUrsDef()},
        {tables::Berufe, lk, berufeDef()},
        {tables::Orte, lk, orteDef()},
        {tables::Abkuerz, lk, abkuerzDef()},
        {tables::Quellen, lk, quellenDef()},
    };
}

QStringList reloadPlaceTableNames() {
    return {tables::Terland, tables::Deutschland, tables::Spezial};
}

// On an unknown name def stays as the caller passed it, so the return value has to be checked
// before def is used.
bool definitionFor(const QString& fileName, db::TableDef& def) {
    const QString lower = fileName.toLower();
    const auto match = [&](const QList<SchemaTable>& list) {
        for (const SchemaTable& t : list) {
            if (t.fileName.toLower() == lower) {
                def = t.def;
                return true;
            }
        }
        return false;
    };
    // Each call builds its whole list of layouts anew; the lookup list is built only when no main
    // table matched.
    if (match(mainTables()) || match(lookupTables()))
        return true;
    // The tests run on the lower-cased name and are case-sensitive, so both constants have to be
    // lower case to match.
    if (lower.startsWith(tables::KekulePrefix) && lower.endsWith(tables::TableSuffix)) {
        def = kekuleDef();
        return true;
    }
    // The name reload tables have the layouts of the lookup tables they feed.
    const std::pair<const QString&, TableDef (*)()> reloads[] = {{tables::BerufeNL, berufeDef},
                                                                  {tables::VNamenNL, vNamenDef},
                                                                  {tables::TodesUrsNL, todesUrsDef},
                                                                  {tables::AbkuerzNL, abkuerzDef}};
    // The table holds function pointers, so only the layout that matches is built.
    for (const auto& [n, make] : reloads) {
        if (lower == n.toLower()) {
            def = make();
            return true;
        }
    }
    if (lower == tables::EnfTemp.toLower()) { def = enfTempDef(); return true; }
    if (lower == tables::PatTemp.toLower()) { def = patTempDef(); return true; }
    if (lower == tables::Phrasen.toLower()) { def = phrasenDef(); return true; }
    for (const QString& n : reloadPlaceTableNames()) {
        if (n.toLower() == lower) {
            def = reloadPlacesDef();
            return true;
        }
    }
    return false;
}

}  // namespace familydb

#include "platform/db/tablefile.h"

#include <sqlite3.h>

namespace familydb {

bool isProgramTableFile(const QString& path) {
    try {
        // The opening is the whole test: an exception means no, and on success the connection is
        // closed again at once.
        sqlite3* c = db::openTableFile(path, true);
        sqlite3_close_v2(c);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace familydb
