// Every table the program creates has exactly its layout: the creators write the tables,
// and each file is described back, closed and open, and compared with the layout written out
// here field by field.

#include "familydb/creators.h"
#include "lookup/tfnach.h"
#include "platform/db/table.h"
#include "support/familydbfixture.h"

#include <QFileInfo>

namespace {

using testsupport::FamilyDbTest;

// "name type size req" per field ("-" for no size), then "|", then "name fields options"
// per index (options: P U C or "-").
struct Layout {
    // Key handed to the fixture's folder(). It has to lead to the same directory the creators were
    // given through state(), or the file is not found.
    const char* folderKey;  // db, lookup, nlallg, nlorte
    const char* table;
    // Order counts as well as content, because the whole string is compared at once. A field that
    // is moved, renamed or resized makes the test fail.
    const char* fields;
    // The semicolon separates indexes and also the fields within one index: "InxMann PNM;ENrM C"
    // is a single index on two fields. The string can therefore be compared but not split back
    // into its parts.
    const char* indexes;
};

// The expected layouts, written by hand and not derived from the creators, so a changed creator
// shows up as a difference. A deliberate change of a table has to be entered here too. A primary
// index marked P without U, as in EnfTemp.db, is one that does not demand unique keys.
const Layout kLayouts[] = {
    {"db", "Ahnen.db",
     "PN Integer - req;Vater Integer - req;Mutter Integer - req;FName Alpha 60;FName2 Alpha 60;VName Alpha 60;"
     "VName2 Alpha 60;Geschl Alpha 1 req;Rel Alpha 2;GebDat Alpha 10;GD Alpha 1;GebDat2 Alpha 10;GebOrt Alpha 40;"
     "GO Alpha 1;TaufDat Alpha 10;TD Alpha 1;TaufOrt Alpha 40;TO Alpha 1;TaufPat Alpha 200;SterDat Alpha 10;"
     "SD Alpha 1;SterDat2 Alpha 10;SterOrt Alpha 40;SO Alpha 1;BestDat Alpha 10;BD Alpha 1;BestOrt Alpha 40;"
     "BO Alpha 1;TodesUrs Alpha 255;Quellen Alpha 100;Herkunft Alpha 60;Signatur Alpha 20;VSig Alpha 20;"
     "Status Alpha 20;Forscher Alpha 20;Punt Alpha 4;FstDate Alpha 10;ActDate Timestamp -;Memo Memo 1",
     "PrimaryIndex PN PU;InxVater Vater C;InxMutter Mutter C"},
    {"db", "Ehen.db",
     "EN AutoInc - req;PNM Integer - req;ENrM SmallInt - req;PNF Integer - req;ENrF SmallInt - req;A Alpha 1;"
     "V Alpha 1;Datum Alpha 10;D Alpha 1;Datum2 Alpha 10;Ort Alpha 40;O Alpha 1;Text Alpha 100;Memo Memo 1",
     "PrimaryIndex EN PU;InxMann PNM;ENrM C;InxFrau PNF;ENrF C"},
    {"db", "LebPhasen.db",
     "PN Integer - req;Folge SmallInt -;Art Alpha 4;Vorzug Alpha 1;vonDatum Alpha 10;V Alpha 1;bisDatum Alpha 10;"
     "B Alpha 1;Lebensph Alpha 255;Ort Alpha 40;O Alpha 1;Zusatz Alpha 60;Memo Memo 1",
     "PrimaryIndex PN;Folge PU"},
    {"db", "Verbund.db",
     "VN AutoInc - req;PN Integer - req;PNV Integer - req;EN Integer - req;Art Alpha 4 req;Memo Memo 1",
     "PrimaryIndex VN PU;InxA PN;Art -;InxB PNV;Art -;InxC EN;Art -"},
    {"db", "Paten.db", "PN Integer - req;Pate Integer - req", "PrimaryIndex PN;Pate PU;InxPate Pate;PN C"},
    {"db", "Medien.db",
     "PN Integer - req;Folge SmallInt - req;Art Alpha 4;Vorzug Alpha 1;Datum Alpha 10;D Alpha 1;Datei Alpha 100;"
     "Text Alpha 200",
     "PrimaryIndex PN;Folge PU"},
    {"db", "Kekule.db", "Kekule Number - req;PN Integer - req", "PrimaryIndex Kekule PU;InxPN PN C"},
    {"db", "EnfTemp.db",
     "PN Integer - req;FName Alpha 30;VName Alpha 45;GebDat Alpha 10;GD Alpha 11;GebOrt Alpha 40;"
     "SterDat Alpha 10;SD Alpha 11;SterOrt Alpha 40;Folge Integer -;SortDat Number -;PNE Integer -",
     "PrimaryIndex PN P;InxGeb SortDat C;InxFol Folge C"},
    {"db", "PatTemp.db",
     "CN AutoInc - req;PN Integer - req;FName Alpha 30;VName Alpha 45;GebDat Alpha 10;GD Alpha 11;"
     "GebOrt Alpha 40;SterDat Alpha 10;SD Alpha 11;SterOrt Alpha 40;Folge Integer -;SortDat Number -;"
     "PNE Integer -;Memo Memo 0",
     "PrimaryIndex CN P;InxGeb SortDat C;InxFol Folge C;InxSort FName;VName;SortDat C"},
    {"lookup", "Orte.db",
     "Ort Alpha 30 req;Zusatz Alpha 30;Tz Alpha 5;Praepos Alpha 10;Foko-Id Alpha 14;gLaenge Alpha 10;"
     "gBreite Alpha 10;Status Alpha 5;PLZ Alpha 6;Terr Alpha 5;Nat Alpha 3;Pfarrei Alpha 5;Memo Memo 1",
     "PrimaryIndex Ort;Zusatz PU"},
    {"lookup", "Berufe.db", "Vorlage Alpha 50 req;Vorzug Alpha 50;Art Alpha 4 req;Status Alpha 5;Memo Memo 1",
     "PrimaryIndex Vorlage PU;InxVorzug Vorzug C"},
    {"lookup", "FNamen.db", "Vorlage Alpha 60 req;Vorzug Alpha 60 req;Status Alpha 5;Memo Memo 1",
     "PrimaryIndex Vorlage;Vorzug PU;InxVorzug Vorzug C"},
    {"lookup", "VNamen.db", "Vorlage Alpha 20 req;Vorzug Alpha 20;Art Alpha 1;Status Alpha 5;Memo Memo 1",
     "PrimaryIndex Vorlage;Vorzug PU;InxVorzug Vorzug C"},
    {"lookup", "TodesUrs.db", "Vorlage Alpha 60 req;Vorzug Alpha 60;Status Alpha 5;Memo Memo 1",
     "PrimaryIndex Vorlage;Vorzug PU;InxVorzug Vorzug C"},
    {"lookup", "Abkuerz.db", "Abk Alpha 20 req;Bedeutung Alpha 48;Memo Memo 1", "PrimaryIndex Abk;Bedeutung PU"},
    {"lookup", "Quellen.db", "Abk Alpha 20 req;Bedeutung Alpha 48;Memo Memo 1", "PrimaryIndex Abk;Bedeutung PU"},
    {"nlallg", "Phrasen.db", "Phrase Alpha 250 req", "PrimaryIndex Phrase PU"},
    {"nlorte", "Terland.db",
     "Ort Alpha 30 req;Zusatz Alpha 39;Tz Alpha 5;PLZ Alpha 6;Terr Alpha 5;Nat Alpha 3;Status Alpha 3;PLZalt Alpha 4",
     "PrimaryIndex Ort;Zusatz PU"},
    {"nlorte", "Deutschland.db",
     "Ort Alpha 30 req;Zusatz Alpha 39;Tz Alpha 5;PLZ Alpha 6;Terr Alpha 5;Nat Alpha 3;Status Alpha 3;PLZalt Alpha 4",
     "PrimaryIndex Ort;Zusatz PU"},
    {"nlorte", "Spezial.db",
     "Ort Alpha 30 req;Zusatz Alpha 39;Tz Alpha 5;PLZ Alpha 6;Terr Alpha 5;Nat Alpha 3;Status Alpha 3;PLZalt Alpha 4",
     "PrimaryIndex Ort;Zusatz PU"},
};

// Turns a definition into the notation of Layout::fields. A required Alpha field of size 1 named
// Geschl becomes "Geschl Alpha 1 req", and an optional Integer field named Folge becomes "Folge
// Integer -".
QString describeFields(const db::TableDef& def) {
    QStringList out;
    for (const db::FieldDef& f : def.fields) {
        // Only Alpha and Memo fields show their size. For the other types a dash is written
        // whatever size the definition holds, so a difference there is not noticed by the string
        // comparison.
        const bool sized = f.type == db::FieldType::Alpha || f.type == db::FieldType::Memo;
        QString s = f.name + QLatin1Char(' ') + db::fieldTypeName(f.type) + QLatin1Char(' ') +
                    (sized ? QString::number(f.size) : QStringLiteral("-"));
        if (f.required)
            s += QStringLiteral(" req");
        out << s;
    }
    return out.join(QLatin1Char(';'));
}

// Turns the indexes into the notation of Layout::indexes. The letters are added in the fixed order
// P, U, C, which the expected strings have to follow: a unique primary index gives "PU", a plain
// case-insensitive one "C".
QString describeIndexes(const db::TableDef& def) {
    QStringList out;
    for (const db::IndexDef& i : def.indexes) {
        QString opts;
        if (i.isPrimary())
            opts += QLatin1Char('P');
        if (i.isUnique())
            opts += QLatin1Char('U');
        if (i.isCaseInsensitive())
            opts += QLatin1Char('C');
        // An index without options gets a dash, as in "InxA PN;Art -", so that the options part is
        // never empty.
        out << i.name + QLatin1Char(' ') + i.fields + QLatin1Char(' ') + (opts.isEmpty() ? QStringLiteral("-") : opts);
    }
    return out.join(QLatin1Char(';'));
}

class SchemaTest : public FamilyDbTest {};

TEST_F(SchemaTest, EveryCreatedTableHasItsLayout) {
    // All creators have to run before the loop, which expects a file for each entry of kLayouts
    // and opens it.
    createDatabase();
    form->database().KinderTempNeu(state().DatabaseDir);
    form->database().VerbTempNeu(state().DatabaseDir);
    form->PhrasenNeu(state().NameReloadDir, true, false);
    user.answerYes();  // "Leere Nachladetabellen sollen ... angelegt werden"
    form->NachladeOrteNeu(state().PlaceReloadDir);
    // The recorded calls are not cleared in between, so this counts the messages of the whole test
    // up to here, not just those of the last creator.
    EXPECT_EQ(user.messages().size(), 3) << user.messages().join(QLatin1Char('|')).toStdString();

    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.table);
        const QString path = folder(QString::fromLatin1(l.folderKey)) + QString::fromLatin1(l.table);
        // A missing file ends the whole test at this table, and the trace names it. The wrong
        // layouts checked further down are only noted, so one run can report several of them.
        ASSERT_TRUE(QFileInfo::exists(path));
        db::Table t;
        t.setTableName(path);
        // Has to be taken before open(), since the comparison below is meant to show that a closed
        // file is described just like an open one.
        const db::TableDef closedDef = t.definition();  // described from the closed file
        t.open();
        const db::TableDef def = t.definition();
        EXPECT_EQ(describeFields(def), QString::fromUtf8(l.fields));
        EXPECT_EQ(describeIndexes(def), QString::fromUtf8(l.indexes));
        EXPECT_EQ(closedDef, def);
        EXPECT_EQ(t.indexDefs(), def.indexes);
        EXPECT_EQ(t.recordCount(), 0);
        // Field names are found in any case, also those that are SQL keywords.
        ASSERT_EQ(t.fieldCount(), def.fields.size());
        // Each name is looked up in lower case, for example "foko-id" for "Foko-Id". The lookup
        // must return the field at the same position and still report the name in its stored
        // spelling.
        for (int i = 0; i < def.fields.size(); ++i) {
            const db::Field field = t.fieldByName(def.fields[i].name.toLower());
            EXPECT_EQ(field.index(), i);
            EXPECT_EQ(field.fieldName(), def.fields[i].name);
        }
        // Every named index can be chosen and orders the table by its fields.
        for (const db::IndexDef& ix : def.indexes) {
            // The index is switched while the table is open, one after the other on the same
            // object.
            t.setIndexName(ix.name);
            EXPECT_EQ(t.indexFields(), ix.fieldList()) << ix.name.toStdString();
        }
    }
}

// In the layouts above EnfTemp.db has its primary index on PN but without U, so a second row with
// PN 7 must not be refused as a duplicate key. PatTemp.db is keyed by its own counter CN, which
// leaves PN free to repeat.
TEST_F(SchemaTest, TemporaryTablesAcceptTwoRowsOfOnePerson) {
    createDatabase();
    form->database().KinderTempNeu(state().DatabaseDir);
    form->database().VerbTempNeu(state().DatabaseDir);
    for (db::Table* t : {form->CTab, form->CPTab}) {
        t->open();
        for (int i = 0; i < 2; ++i) {
            t->append();
            t->setValue(QStringLiteral("PN"), 7);
            t->post();
        }
        EXPECT_EQ(t->recordCount(), 2);
        t->close();
    }
}

// Names the second date fields on their own, apart from the long layout strings, so that losing
// one of them gives a failure that is easy to read.
TEST_F(SchemaTest, NewDatabaseHasSecondDatesFromTheStart) {
    createDatabase();
    db::Table a;
    a.setTableName(state().DatabaseDir + QStringLiteral("Ahnen.db"));
    db::Table e;
    e.setTableName(state().DatabaseDir + QStringLiteral("Ehen.db"));
    for (db::Table* t : {&a, &e})
        t->open();
    EXPECT_TRUE(a.hasField(QStringLiteral("GebDat2")));
    EXPECT_TRUE(a.hasField(QStringLiteral("SterDat2")));
    EXPECT_TRUE(e.hasField(QStringLiteral("Datum2")));
}

// The creators of Abkuerz.db, Quellen.db and Phrasen.db keep an existing table unless told
// to overwrite it, and say so.
TEST_F(SchemaTest, KeepingCreatorsLeaveAnExistingTable) {
    struct Case {
        const char* table;
        // Takes the window, the target folder and whether an existing table may be overwritten.
        std::function<void(TFormA*, const QString&, bool)> create;
    };
    const Case cases[] = {
        {"Quellen.db", [](TFormA* f, const QString& d, bool o) { f->QuellenNeu(d, o, false); }},
        {"Abkuerz.db", [](TFormA* f, const QString& d, bool o) { f->AbkuerzNeu(d, o, false); }},
        {"Phrasen.db", [](TFormA* f, const QString& d, bool o) { f->PhrasenNeu(d, o, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString name = QString::fromLatin1(c.table);
        // Overwriting first gives a known empty table, whether or not createDatabase() has already
        // put one in this folder.
        c.create(form, state().LookupDir, true);
        db::Table t;
        t.setTableName(state().LookupDir + name);
        t.open();
        t.append();
        // The first field is addressed by position because its name differs: Abk in Quellen.db and
        // Abkuerz.db, Phrase in Phrasen.db. It is the only required field in all three, so one
        // value is enough for the post.
        t.setValue(t.field(0).fieldName(), QStringLiteral("a"));
        t.post();
        // The table is closed before each creator call, so the test does not hold the file open
        // while it may be replaced.
        t.close();
        // Drops what the earlier calls recorded, so the comparison below sees only the message of
        // the refused creation.
        user.clearCalls();
        c.create(form, state().LookupDir, false);
        EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Tabelle ") + name + QStringLiteral(" in\r\n\r\n") + state().LookupDir +
                                                QStringLiteral("\r\n\r\nexistiert bereits")});
        t.open();
        // The row added above is the proof that the file was kept: a table created anew would hold
        // 0 records, as the overwriting call below shows.
        EXPECT_EQ(t.recordCount(), 1);
        t.close();
        c.create(form, state().LookupDir, true);
        t.open();
        EXPECT_EQ(t.recordCount(), 0);
        t.close();
    }
}

}  // namespace
