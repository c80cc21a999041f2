// The own format: a circle of the small family exported into another folder (links leaving
// the circle cut, connections outside it left out, no indexes), that folder appended to a
// second database (persons renumbered after the highest number in order of their old
// numbers, marriages renumbered in reverse, every link inside the circle kept through the
// concordances), and the ways an import must leave the target exactly as it was: a cancel
// halfway, a refused structure question, a damaged table and a file that is no table. The
// other folder is only read.

#include "exchange/backup/tablecopy.h"
#include "exchange/transfer/ownexport.h"
#include "exchange/transfer/ownimport.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "familydb/schema.h"
#include "familydb/stagedreplace.h"
#include "platform/db/table.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"
#include "exportfixture.h"
#include "settings/optionids.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using exchange::transfer::OwnImportResult;
namespace f = familydb::fields;
namespace t = familydb::tables;
namespace opt = familydb::options;

// All rows of a table file, in row order, field by field.
QList<QVariantMap> rowsOf(const QString& path) {
    QList<QVariantMap> rows;
    db::Table table;
    table.setTableName(path);
    table.setReadOnly(true);
    table.open();
    table.setIndexName(QString());
    for (table.first(); !table.eof(); table.next()) {
        QVariantMap m;
        for (int i = 0; i < table.fieldCount(); ++i) m.insert(table.field(i).fieldName(), table.field(i).value());
        rows << m;
    }
    return rows;
}

// A given-names lookup table at folder with the names given.
void makeGivenNames(const QString& folder, const QStringList& names) {
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(t::VNamen);
    table.setDefinitionForCreate(familydb::vNamenDef());
    table.createTable();
    table.open();
    for (const QString& n : names) {
        table.append();
        table.setValue(QStringLiteral("Vorlage"), n);
        table.setValue(QStringLiteral("Vorzug"), n);
        table.post();
    }
}

QStringList givenNames(const QString& folder) {
    QStringList out;
    for (const QVariantMap& row : rowsOf(folder + t::VNamen)) out << row.value(QStringLiteral("Vorlage")).toString();
    out.sort();
    return out;
}

class OwnFormatTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString folder = state().DatabaseDir;
        testsupport::createExportFamily(folder);
        testsupport::appendRows(folder, t::LebPhasen,
                                {{{f::PN, 3}, {f::Folge, 6}, {f::Art, "BER"}, {f::Lebensph, "Bauer in Köln"}},
                                 {{f::PN, 7}, {f::Folge, 6}, {f::Art, "BER"}, {f::Lebensph, "Näherin"}}});
        testsupport::appendRows(folder, t::Medien, {{{f::PN, 8}, {f::Folge, 1}, {f::Datei, "otto.jpg"}}});
        // A witness of the marriage of 6 and 9 (union 4) who is in the circle, and one of a
        // marriage outside it; a connection whose person is outside.
        testsupport::appendRows(folder, t::Verbund,
                                {{{f::PN, 0}, {f::PNV, 1}, {f::EN, 4}, {f::Art, "TRZ"}},
                                 {{f::PN, 0}, {f::PNV, 8}, {f::EN, 6}, {f::Art, "TRZ"}},
                                 {{f::PN, 7}, {f::PNV, 9}, {f::EN, 0}, {f::Art, "PAT"}}});
        options.set(opt::oLeb, true);
        options.set(opt::mPunt, true);
        options.set(opt::Edit1, QStringLiteral("1950"));
        ASSERT_TRUE(openDatabase());
        exportDir = home_->path() + QStringLiteral("export/");
        QDir().mkpath(exportDir);
    }

    // The ancestors of Otto (8): his parents are cousins, so the circle holds 1 and 2 once.
    exchange::transfer::OwnExportResult exportCircle() {
        familydb::PersonCircle circle(*database);
        familydb::CircleOptions co;
        co.base = familydb::CircleBase::Ancestors;
        co.generations = 5;
        EXPECT_TRUE(circle.BuildPersonCircle(8, co));
        circlePersons = std::set<int>(circle.persons().begin(), circle.persons().end());
        exchange::transfer::OwnExportOptions o;
        o.researcher = QStringLiteral("JM");
        o.signatureIsPN = true;
        return exchange::transfer::ExportOwnFormat(*database, circle, exportDir, o);
    }

    // A second database with three persons of its own, open.
    void openSecondDatabase() {
        database->CloseDBank();
        state().DatabaseDir = home_->path() + QStringLiteral("zweite/");
        QDir().mkpath(state().DatabaseDir);
        createDatabase();
        addPersons({{1, 0, 0, "m", "Schmidt", "Jürgen"}, {2, 0, 0, "f", "Schmidt", "Änne"}, {5, 1, 2, "m", "Schmidt", "Uwe"}});
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {testsupport::exportUnion(1, 1, 2, 1, "X", "01.01.1950")});
        ASSERT_TRUE(openDatabase());
        database->setLastPN(5);
        makeGivenNames(state().LookupDir, {QStringLiteral("Jürgen")});
        makeGivenNames(exportDir, {QStringLiteral("Otto"), QStringLiteral("Jürgen")});
    }

    // Every row of the family tables and every file of the database folder.
    QByteArray targetHash() {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (db::Table* table : {database->ATab, database->ETab, database->LTab, database->MedTab, database->VbTab}) {
            table->cancelRange();
            table->setIndexName(QString());
            h.addData(table->tableName().toUtf8());
            for (table->first(); !table->eof(); table->next())
                for (int i = 0; i < table->fieldCount(); ++i) h.addData(table->field(i).value().toString().toUtf8() + '|');
        }
        QStringList files = QDir(state().DatabaseDir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        files.removeIf([](const QString& n) { return n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm")); });
        h.addData(files.join(u'/').toUtf8());
        h.addData(QByteArray::number(database->LastPN()));
        h.addData(givenNames(state().LookupDir).join(u'|').toUtf8());
        return h.result();
    }

    // Every file of a folder with its bytes (the other folder must stay as it is).
    std::map<QString, QByteArray> folderBytes(const QString& folder) {
        std::map<QString, QByteArray> out;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("-wal")) || path.endsWith(QLatin1String("-shm"))) continue;
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            out[path] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        }
        return out;
    }

    QString exportDir;
    std::set<int> circlePersons;
};

TEST_F(OwnFormatTest, ExportCutsTheLinksThatLeaveTheCircle) {
    const auto r = exportCircle();
    ASSERT_EQ(r.status, exchange::transfer::OwnExportResult::Written) << r.error.toStdString();
    EXPECT_EQ(circlePersons, (std::set<int>{1, 2, 3, 4, 6, 8, 9, 10, 11}));
    const QList<QVariantMap> persons = rowsOf(exportDir + t::Ahnen);
    ASSERT_EQ(persons.size(), 9);
    EXPECT_EQ(r.persons, 9);
    for (const QVariantMap& p : persons) {
        const int pn = p[f::PN].toInt();
        EXPECT_TRUE(circlePersons.count(pn));
        for (const QString& link : {f::Vater, f::Mutter}) {
            const int other = p[link].toInt();
            EXPECT_TRUE(other == 0 || circlePersons.count(other)) << pn;
        }
        EXPECT_EQ(p[f::Signatur].toString(), QStringLiteral("PN") + QString::number(pn));
        EXPECT_EQ(p[f::Forscher].toString(), QStringLiteral("JM"));
    }
    // The links inside are kept: Otto's parents and grandparents.
    std::map<int, QVariantMap> byPn;
    for (const QVariantMap& p : persons) byPn[p[f::PN].toInt()] = p;
    EXPECT_EQ(byPn[8][f::Vater].toInt(), 6);
    EXPECT_EQ(byPn[8][f::Mutter].toInt(), 9);
    EXPECT_EQ(byPn[6][f::Mutter].toInt(), 4);
    EXPECT_EQ(byPn[3][f::FName].toString(), QStringLiteral("Müller"));
    // Marriages: Karl's second wife is outside: the union stays with PNF 0.
    const QList<QVariantMap> unions = rowsOf(exportDir + t::Ehen);
    bool cutWife = false;
    for (const QVariantMap& u : unions) {
        for (const QString& link : {f::PNM, f::PNF}) {
            const int other = u[link].toInt();
            EXPECT_TRUE(other == 0 || circlePersons.count(other));
        }
        if (u[f::PNM].toInt() == 3 && u[f::PNF].toInt() == 0) cutWife = true;
    }
    EXPECT_TRUE(cutWife);
    // Life phases of circle persons only; the media row of Otto.
    const QList<QVariantMap> phases = rowsOf(exportDir + t::LebPhasen);
    ASSERT_EQ(phases.size(), 1);
    EXPECT_EQ(phases[0][f::PN].toInt(), 3);
    EXPECT_EQ(rowsOf(exportDir + t::Medien).size(), 1);
    // Connections: only the witness of the circle's marriage.
    const QList<QVariantMap> links = rowsOf(exportDir + t::Verbund);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][f::PNV].toInt(), 1);
    EXPECT_EQ(links[0][f::EN].toInt(), 4);
    // Plain tables: no index, the marriage number a plain integer with the source's values.
    db::Table ehen;
    ehen.setTableName(exportDir + t::Ehen);
    const db::TableDef def = ehen.definition();
    EXPECT_TRUE(def.indexes.isEmpty());
    EXPECT_EQ(def.findField(f::EN)->type, db::FieldType::Integer);
}

TEST_F(OwnFormatTest, ExportIntoTheOpenDatabaseFolderIsRefused) {
    database->CloseDBank();
    const auto before = folderBytes(state().DatabaseDir);
    ASSERT_TRUE(openDatabase());
    familydb::PersonCircle circle(*database);
    circle.BuildPersonCircle(8, {});
    const auto r = exchange::transfer::ExportOwnFormat(*database, circle, state().DatabaseDir, {});
    EXPECT_EQ(r.status, exchange::transfer::OwnExportResult::Failed);
    database->CloseDBank();
    EXPECT_EQ(folderBytes(state().DatabaseDir), before);
    ASSERT_TRUE(openDatabase());
}

TEST_F(OwnFormatTest, ImportRenumbersAndKeepsEveryLinkInsideTheCircle) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    // A result table and a list go along.
    {
        db::Table result;
        result.setTableName(exportDir + QStringLiteral("@Vorfahren.db"));
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer, 0, true).add(f::Kek, db::FieldType::Number);
        result.setDefinitionForCreate(d);
        result.createTable();
        result.open();
        for (int pn : {8, 6, 9}) {
            result.append();
            result.setValue(f::PN, pn);
            result.post();
        }
    }
    // Links the other folder cannot resolve: a mother who is not there, a connection
    // through a marriage that is not there.
    {
        db::Table a;
        a.setTableName(exportDir + t::Ahnen);
        a.open();
        ASSERT_TRUE(a.locate(f::PN, {4}));
        a.edit();
        a.setValue(f::Mutter, 99);
        a.post();
        db::Table v;
        v.setTableName(exportDir + t::Verbund);
        v.open();
        v.append();
        v.setValue(QStringLiteral("VN"), 100);
        v.setValue(f::PN, 3);
        v.setValue(f::PNV, 9);
        v.setValue(f::EN, 77);
        v.setValue(f::Art, QStringLiteral("TRZ"));
        v.post();
    }
    QFile list(exportDir + QStringLiteral("@Orte.lst"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("Köln\n");
    list.close();
    openSecondDatabase();
    const auto foreignBefore = folderBytes(exportDir);
    const QStringList journalsBefore = QDir(exportDir).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"), QStringLiteral("*-journal")},
                                          QDir::Files | QDir::Hidden);
    EXPECT_TRUE(journalsBefore.isEmpty()) << journalsBefore.join(' ').toStdString();
    exchange::transfer::OwnImport run(*database);
    const OwnImportResult r = run.ImportOwnFormat(exportDir);
    ASSERT_EQ(r.status, OwnImportResult::Imported) << r.errorTexts.join('\n').toStdString();
    EXPECT_EQ(r.shift, 5);
    EXPECT_EQ(r.persons, 9);
    EXPECT_EQ(database->LastPN(), 14);
    // New numbers 6 ... 14 in the order of the old ones (1, 2, 3, 4, 6, 8, 9, 10, 11).
    const std::map<int, int> map{{1, 6}, {2, 7}, {3, 8}, {4, 9}, {6, 10}, {8, 11}, {9, 12}, {10, 13}, {11, 14}};
    std::map<int, QVariantMap> imported;
    for (const QVariantMap& p : rowsOf(state().DatabaseDir + t::Ahnen)) imported[p[f::PN].toInt()] = p;
    ASSERT_EQ(imported.size(), 12u);
    std::map<int, QVariantMap> exported;
    for (const QVariantMap& p : rowsOf(exportDir + t::Ahnen)) exported[p[f::PN].toInt()] = p;
    auto mapped = [&map](int old) { return old <= 0 ? 0 : map.at(old); };
    for (const auto& [old, now] : map) {
        SCOPED_TRACE(old);
        const QVariantMap& p = imported.at(now);
        EXPECT_EQ(p[f::VName], exported[old][f::VName]);
        EXPECT_EQ(p[f::Vater].toInt(), mapped(exported[old][f::Vater].toInt()));
        const int mother = exported[old][f::Mutter].toInt();
        EXPECT_EQ(p[f::Mutter].toInt(), map.count(mother) ? map.at(mother) : 0);
    }
    EXPECT_EQ(imported.at(11)[f::Vater].toInt(), 10);  // Otto's father Friedrich
    EXPECT_EQ(imported.at(1)[f::FName].toString(), QStringLiteral("Schmidt"));  // the target's own persons stay
    // Marriages: new numbers after the target's one, in the reverse of the old order.
    const QList<QVariantMap> source = rowsOf(exportDir + t::Ehen);
    std::map<int, std::pair<int, int>> oldCouples;
    for (const QVariantMap& u : source) oldCouples[u[f::EN].toInt()] = {u[f::PNM].toInt(), u[f::PNF].toInt()};
    std::map<int, std::pair<int, int>> newCouples;
    for (const QVariantMap& u : rowsOf(state().DatabaseDir + t::Ehen)) newCouples[u[f::EN].toInt()] = {u[f::PNM].toInt(), u[f::PNF].toInt()};
    ASSERT_EQ(newCouples.size(), oldCouples.size() + 1);
    int en = 2;
    for (auto it = oldCouples.rbegin(); it != oldCouples.rend(); ++it, ++en) {
        EXPECT_EQ(newCouples.at(en).first, mapped(it->second.first));
        EXPECT_EQ(newCouples.at(en).second, mapped(it->second.second));
    }
    // The witness keeps his marriage through the marriage concordance; a connection
    // through a marriage the other folder does not hold gets none.
    const QList<QVariantMap> links = rowsOf(state().DatabaseDir + t::Verbund);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0][f::PNV].toInt(), 6);
    const int witnessed = links[0][f::EN].toInt();
    EXPECT_EQ(newCouples.at(witnessed), (std::pair<int, int>{10, 12}));  // Friedrich and Sophie
    EXPECT_EQ(links[1][f::PN].toInt(), 8);
    EXPECT_EQ(links[1][f::EN].toInt(), 0);
    // The mother who was not there becomes 0.
    EXPECT_EQ(imported.at(9)[f::Mutter].toInt(), 0);
    // Life phase and media row with their new person.
    EXPECT_EQ(rowsOf(state().DatabaseDir + t::LebPhasen).value(0)[f::PN].toInt(), 8);
    EXPECT_EQ(rowsOf(state().DatabaseDir + t::Medien).value(0)[f::PN].toInt(), 11);
    // The result table with the new numbers, the list copied.
    QList<int> result;
    for (const QVariantMap& p : rowsOf(state().DatabaseDir + QStringLiteral("@Vorfahren.db"))) result << p[f::PN].toInt();
    std::sort(result.begin(), result.end());
    EXPECT_EQ(result, (QList<int>{10, 11, 12}));
    EXPECT_TRUE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("@Orte.lst")));
    // The lookup table merged.
    EXPECT_EQ(givenNames(state().LookupDir), (QStringList{QStringLiteral("Jürgen"), QStringLiteral("Otto")}));
    // No scratch folder left, the other folder untouched.
    EXPECT_TRUE(QDir(state().DatabaseDir).entryList({QStringLiteral(".import*")}, QDir::Dirs | QDir::Hidden).isEmpty());
    database->CloseDBank();
    EXPECT_EQ(folderBytes(exportDir), foreignBefore);
    const QStringList journals = QDir(exportDir).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"), QStringLiteral("*-journal")},
                                          QDir::Files | QDir::Hidden);
    EXPECT_TRUE(journals.isEmpty()) << journals.join(' ').toStdString();
}

TEST_F(OwnFormatTest, AnImportThatEndsEarlyLeavesTheTargetUnchanged) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    openSecondDatabase();
    const QByteArray before = targetHash();

    // A cancel halfway: after the persons and some marriages were appended.
    {
        exchange::transfer::OwnImport run(*database);
        run.pollEvery = 1;
        int polls = 0;
        run.abortPoll = [&polls] { return ++polls == 12; };
        const OwnImportResult r = run.ImportOwnFormat(exportDir);
        EXPECT_EQ(r.status, OwnImportResult::Aborted);
        EXPECT_GT(r.persons, 0);
        EXPECT_EQ(targetHash(), before);
    }
    // A structure question answered Cancel (the other Ehen.db has a longer field).
    {
        db::Table ehen;
        ehen.setTableName(exportDir + t::Ehen);
        db::TableDef def = ehen.definition();
        for (db::FieldDef& field : def.fields)
            if (field.name == f::Ort) field.size = 200;
        const QList<QVariantMap> rows = rowsOf(exportDir + t::Ehen);
        ehen.setDefinitionForCreate(def);
        ehen.createTable();
        ehen.close();
        testsupport::appendRows(exportDir, t::Ehen, rows);
        user.clearCalls();
        user.answer(false);
        exchange::transfer::OwnImport run(*database);
        EXPECT_EQ(run.ImportOwnFormat(exportDir).status, OwnImportResult::Aborted);
        ASSERT_EQ(user.questions().size(), 1);
        EXPECT_TRUE(user.questions().first().startsWith(QStringLiteral("Ungleiche Feldlängen Ehen.db:\r\n\r\nOrt: aufnehmend=")));
        EXPECT_EQ(targetHash(), before);
        user.clearCalls();
    }
}

TEST_F(OwnFormatTest, DamagedForeignTablesAreRefusedWithAMessage) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    openSecondDatabase();
    const QByteArray before = targetHash();
    auto spoil = [this](const QString& name, const QByteArray& bytes) {
        QFile file(exportDir + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    struct Case {
        const char* table;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"@Liste.db", QByteArray("keine Tabelle")},
        {"LebPhasen.db", QByteArray("Dies ist keine Tabelle, sondern Text.\n")},
        {"Medien.db", QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x7f')},
        {"Ahnen.db", QByteArray("0 HEAD\r\n0 TRLR\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        spoil(QLatin1String(c.table), c.bytes);
        user.clearCalls();
        exchange::transfer::OwnImport run(*database);
        const OwnImportResult r = run.ImportOwnFormat(exportDir);
        EXPECT_NE(r.status, OwnImportResult::Imported);
        EXPECT_GE(r.errors, 1);
        ASSERT_FALSE(user.messages(3).isEmpty());
        EXPECT_TRUE(user.messages(3).first().startsWith(QStringLiteral("Import nicht möglich:\r\n")));
        EXPECT_TRUE(user.messages(3).join(u'\n').contains(QLatin1String(c.table)));
        EXPECT_EQ(targetHash(), before);
    }
    // A folder without any Ahnen.db.
    QFile::remove(exportDir + t::Ahnen);
    user.clearCalls();
    exchange::transfer::OwnImport run(*database);
    EXPECT_EQ(run.ImportOwnFormat(exportDir).status, OwnImportResult::Failed);
    EXPECT_EQ(user.messages(3).size(), 1);
    EXPECT_EQ(targetHash(), before);
}

TEST_F(OwnFormatTest, OlderFolderWithGodparentsAndWithoutMediaTable) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    exchange::backup::DeleteTableFiles(exportDir + t::Verbund);
    exchange::backup::DeleteTableFiles(exportDir + t::Medien);
    {
        FamilyDatabase maker;
        maker.PatenNeu(exportDir);
    }
    testsupport::appendRows(exportDir, t::Paten, {{{f::PN, 8}, {QStringLiteral("Pate"), 3}}, {{f::PN, 8}, {QStringLiteral("Pate"), 77}}});
    openSecondDatabase();
    user.clearCalls();
    exchange::transfer::OwnImport run(*database);
    const OwnImportResult r = run.ImportOwnFormat(exportDir);
    ASSERT_EQ(r.status, OwnImportResult::Imported) << r.errorTexts.join('\n').toStdString();
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().endsWith(QStringLiteral("Medien.db\r\nnicht vorhanden")));
    const QList<QVariantMap> links = rowsOf(state().DatabaseDir + t::Verbund);
    ASSERT_EQ(links.size(), 2);
    for (const QVariantMap& l : links) {
        EXPECT_EQ(l[f::Art].toString(), QStringLiteral("PAT"));
        EXPECT_EQ(l[f::EN].toInt(), 0);
        EXPECT_EQ(l[f::PN].toInt(), 11);
    }
    // The godfather not imported (77) becomes 0.
    QList<int> godparents{links[0][f::PNV].toInt(), links[1][f::PNV].toInt()};
    std::sort(godparents.begin(), godparents.end());
    EXPECT_EQ(godparents, (QList<int>{0, 8}));
}

// Places of the other folder complete the open database's places: a completed place takes
// the status of the take-over (its old mark is not emptied), a differing value goes to a
// log that names the other folder's table. A run cancelled after the lookup tables were
// merged leaves them, and the database folder, as they were: no log about changes it took
// back.
TEST_F(OwnFormatTest, PlacesTakeTheTakeOverStatusAndACancelledRunLeavesNoTrace) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    openSecondDatabase();
    exchangetest::CreatePlacesTable(state().LookupDir);
    testsupport::appendRows(state().LookupDir, t::Orte,
                            {{{"Ort", "Köln"}, {"PLZ", ""}, {f::Status, "g"}}, {{"Ort", "Bonn"}, {"PLZ", "53111"}, {f::Status, "g"}}});
    exchangetest::CreatePlacesTable(exportDir);
    testsupport::appendRows(exportDir, t::Orte, {{{"Ort", "Köln"}, {"PLZ", "50667"}}, {{"Ort", "Bonn"}, {"PLZ", "53000"}}});
    // A result table, so that the run still has work after the merges.
    {
        db::Table result;
        result.setTableName(exportDir + QStringLiteral("@Liste.db"));
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer, 0, true);
        result.setDefinitionForCreate(d);
        result.createTable();
        result.open();
        for (int pn : {8, 6}) {
            result.append();
            result.setValue(f::PN, pn);
            result.post();
        }
    }
    options.set(settings::options::OStat, QStringLiteral("t"));
    const auto places = [this] {
        QStringList out;
        for (const QVariantMap& row : rowsOf(state().LookupDir + t::Orte))
            out << row.value("Ort").toString() + u'|' + row.value("PLZ").toString() + u'|' + row.value(f::Status).toString();
        out.sort();
        return out;
    };
    const auto logs = [this] {
        return QDir(state().DatabaseDir).entryList({QStringLiteral("GCMeldungen_*")}, QDir::Files);
    };
    const QStringList placesBefore = places();
    const QStringList namesBefore = givenNames(state().LookupDir);
    const QByteArray before = targetHash();

    // Cancelled once the merges are done (their log lies in the scratch folder by then).
    {
        exchange::transfer::OwnImport run(*database);
        run.pollEvery = 1;
        bool merged = false;
        run.abortPoll = [this, &merged] {
            for (QDirIterator it(state().DatabaseDir, {QStringLiteral("GCMeldungen_*")}, QDir::Files | QDir::Hidden,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                it.next();
                merged = true;
            }
            return merged;
        };
        EXPECT_EQ(run.ImportOwnFormat(exportDir).status, OwnImportResult::Aborted);
        ASSERT_TRUE(merged) << "the run never reached the merged lookup tables";
    }
    EXPECT_EQ(places(), placesBefore);
    EXPECT_EQ(givenNames(state().LookupDir), namesBefore);
    EXPECT_EQ(targetHash(), before);
    EXPECT_TRUE(logs().isEmpty()) << logs().join(' ').toStdString();

    // The whole run.
    exchange::transfer::OwnImport run(*database);
    const OwnImportResult r = run.ImportOwnFormat(exportDir);
    ASSERT_EQ(r.status, OwnImportResult::Imported) << r.errorTexts.join('\n').toStdString();
    EXPECT_EQ(places(), (QStringList{QStringLiteral("Bonn|53111|g"), QStringLiteral("Köln|50667|t")}));
    ASSERT_EQ(logs(), QStringList{QStringLiteral("GCMeldungen_Orte.db.Import.txt")});
    QFile log(state().DatabaseDir + logs().first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(">>>> Diskrepanz: ") + exportDir + t::Orte + QStringLiteral(" /=> "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(".import"))) << text.toStdString();
}

// The export copies the very file a media row names, below its folder, not another one of
// the same name elsewhere in the media folder; a name that leads out is not followed.
TEST_F(OwnFormatTest, ExportCopiesTheMediaFileTheRowNames) {
    const QString media = home_->path() + QStringLiteral("medien/");
    for (const char* folder : {"Schulz", "Meier"}) {
        QDir().mkpath(media + QString::fromLatin1(folder));
        QFile file(media + QString::fromLatin1(folder) + QStringLiteral("/IMG_0001.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Bild von ") + folder);
    }
    QFile outside(home_->path() + QStringLiteral("geheim.jpg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("nicht weitergeben");
    outside.close();
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Medien,
                            {{{f::PN, 6}, {f::Folge, 1}, {f::Datei, "Schulz/IMG_0001.jpg"}},
                             {{f::PN, 9}, {f::Folge, 1}, {f::Datei, "../geheim.jpg"}}});
    ASSERT_TRUE(openDatabase());
    familydb::PersonCircle circle(*database);
    familydb::CircleOptions co;
    co.base = familydb::CircleBase::Ancestors;
    co.generations = 5;
    ASSERT_TRUE(circle.BuildPersonCircle(8, co));
    exchange::transfer::OwnExportOptions o;
    o.copyMedia = true;
    o.mediaFolders = {media};
    const auto r = exchange::transfer::ExportOwnFormat(*database, circle, exportDir, o);
    ASSERT_EQ(r.status, exchange::transfer::OwnExportResult::Written) << r.error.toStdString();
    const QString copies = exchange::transfer::OwnExportMediaFolder(exportDir) + QStringLiteral("Bilder/");
    QFile copy(copies + QStringLiteral("Schulz/IMG_0001.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("Bild von Schulz"));
    EXPECT_FALSE(QFileInfo::exists(copies + QStringLiteral("Meier/IMG_0001.jpg")));
    EXPECT_FALSE(QFileInfo::exists(copies + QStringLiteral("IMG_0001.jpg")));
    EXPECT_FALSE(QFileInfo::exists(copies + QStringLiteral("geheim.jpg")));
    EXPECT_TRUE(r.missingMedia.contains(QStringLiteral("../geheim.jpg"))) << r.missingMedia.join(' ').toStdString();
    EXPECT_TRUE(r.missingMedia.contains(QStringLiteral("otto.jpg")));
}

// A source table that is no plain file (a FIFO, a link to a device) is refused before
// anything is copied or read; the run neither hangs nor reads without end.
TEST_F(OwnFormatTest, SourceTablesThatAreNoPlainFilesAreRefused) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    openSecondDatabase();
    const QByteArray before = targetHash();
    struct Case {
        const char* name;
        const char* link;  // nullptr: a FIFO
    } cases[] = {{"Ahnen.db", nullptr}, {"Ehen.db", nullptr}, {"Medien.db", "/dev/zero"},
                 {"VNamen.db", "/dev/null"}, {"@Liste.db", nullptr}, {"Ahnen.db-wal", "/dev/zero"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = exportDir + QString::fromLatin1(c.name);
        const QString kept = path + QStringLiteral(".orig");
        if (QFileInfo::exists(path)) {
            ASSERT_TRUE(QFile::rename(path, kept));
        }
        const int made = c.link ? ::symlink(c.link, QFile::encodeName(path).constData())
                                : ::mkfifo(QFile::encodeName(path).constData(), 0600);
        ASSERT_EQ(made, 0);
        user.clearCalls();
        exchange::transfer::OwnImport run(*database);
        const OwnImportResult r = run.ImportOwnFormat(exportDir);
        EXPECT_EQ(r.status, OwnImportResult::Failed);
        ASSERT_FALSE(r.errorTexts.isEmpty());
        EXPECT_TRUE(r.errorTexts.first().contains(path)) << r.errorTexts.first().toStdString();
        EXPECT_TRUE(r.errorTexts.first().endsWith(QStringLiteral("ist keine gewöhnliche Datei")));
        EXPECT_EQ(targetHash(), before);
        QFile::remove(path);
        if (QFileInfo::exists(kept)) {
            ASSERT_TRUE(QFile::rename(kept, path));
        }
    }
}

// A folder whose tables a replacement was swapping when its process was killed holds old and
// new tables side by side: it is not imported until its next opening has finished the swap.
TEST_F(OwnFormatTest, AFolderLeftInTheMiddleOfASwapIsRefused) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    openSecondDatabase();
    const QByteArray before = targetHash();
    QString error;
    const QString staging = familydb::CreateStagingFolder(exportDir, error);
    ASSERT_FALSE(staging.isEmpty()) << error.toStdString();
    for (const QString& name : {QStringLiteral("Ahnen.db"), QStringLiteral("Ehen.db")})
        ASSERT_TRUE(QFile::copy(exportDir + name, familydb::StagingIncoming(staging) + u'/' + name));
    const pid_t child = ::fork();
    if (child == 0) {
        familydb::setReplacementStepObserver([](const char* step) {
            if (QByteArray(step) == "move")
                ::kill(::getpid(), SIGKILL);
        });
        QString childError;
        familydb::ReplaceFromStaging(staging, exportDir, childError);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the swap was not killed";
    ASSERT_TRUE(familydb::ReplacementPending(exportDir));

    exchange::transfer::OwnImport run(*database);
    const OwnImportResult r = run.ImportOwnFormat(exportDir);
    EXPECT_EQ(r.status, OwnImportResult::Failed);
    ASSERT_FALSE(r.errorTexts.isEmpty());
    EXPECT_TRUE(r.errorTexts.first().contains(QStringLiteral("unterbrochen"))) << r.errorTexts.first().toStdString();
    EXPECT_EQ(targetHash(), before);
}

TEST_F(OwnFormatTest, ImportOfTheOpenDatabaseIntoItselfIsRefused) {
    makeGivenNames(state().LookupDir, {QStringLiteral("Jürgen")});
    const QByteArray before = targetHash();
    const QString link = home_->path() + QStringLiteral("verweis");
    ASSERT_EQ(::symlink(QFile::encodeName(state().DatabaseDir).constData(), QFile::encodeName(link).constData()), 0);
    for (const QString& dir : {state().DatabaseDir, link, state().DatabaseDir + QStringLiteral("./")}) {
        SCOPED_TRACE(dir.toStdString());
        user.clearCalls();
        exchange::transfer::OwnImport run(*database);
        const OwnImportResult r = run.ImportOwnFormat(dir);
        EXPECT_EQ(r.status, OwnImportResult::Failed);
        ASSERT_EQ(user.messages(3).size(), 1);
        EXPECT_TRUE(user.messages(3).first().contains(QStringLiteral("nicht in sich selbst importiert")));
        EXPECT_EQ(targetHash(), before);
    }
}

// A person row whose number is text (a table another tool wrote) is left out, counted and
// named in the summary, as every other row the run drops.
TEST_F(OwnFormatTest, RowsWhosePersonNumberIsTextAreCountedAndNamed) {
    ASSERT_EQ(exportCircle().status, exchange::transfer::OwnExportResult::Written);
    {
        QList<QVariantMap> rows = rowsOf(exportDir + t::Ahnen);
        db::Table a;
        a.setTableName(exportDir + t::Ahnen);
        db::TableDef def = a.definition();
        for (db::FieldDef& field : def.fields)
            if (field.name == f::PN) {
                field.type = db::FieldType::Alpha;
                field.size = 10;
                field.required = false;
            }
        a.setDefinitionForCreate(def);
        a.createTable();
        a.close();
        for (QVariantMap& row : rows)
            if (row[f::PN].toInt() == 11) row[f::PN] = QStringLiteral("elf");
        rows.append(rows.first());
        rows.last()[f::PN] = QString();
        testsupport::appendRows(exportDir, t::Ahnen, rows);
        QList<QVariantMap> phases = rowsOf(exportDir + t::LebPhasen);
        db::Table l;
        l.setTableName(exportDir + t::LebPhasen);
        db::TableDef ldef = l.definition();
        for (db::FieldDef& field : ldef.fields)
            if (field.name == f::PN) {
                field.type = db::FieldType::Alpha;
                field.size = 10;
                field.required = false;
            }
        l.setDefinitionForCreate(ldef);
        l.createTable();
        l.close();
        phases.first()[f::PN] = QStringLiteral("drei");
        testsupport::appendRows(exportDir, t::LebPhasen, phases);
    }
    openSecondDatabase();
    exchange::transfer::OwnImport run(*database);
    const OwnImportResult r = run.ImportOwnFormat(exportDir);
    ASSERT_EQ(r.status, OwnImportResult::Imported) << r.errorTexts.join('\n').toStdString();
    EXPECT_EQ(r.persons, 8);
    EXPECT_EQ(r.invalidNumbers, 3);
    const QString summary = exchange::transfer::OwnImportSummary(r);
    EXPECT_TRUE(summary.contains(QStringLiteral("3 Datensätze mit ungültiger Personennummer nicht übernommen")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Ahnen.db PN=elf"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Ahnen.db PN=(leer)"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("LebPhasen.db PN="))) << summary.toStdString();
}

}  // namespace
