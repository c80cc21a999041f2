// Round trip: the export of "alle Personen" imported into an empty database gives every
// written person back with the same names, the four events (date, qualifier, place), the
// parents and the unions. Lossy by design: the address after "#" (written as ADDR) and the
// "(?)" mark of a place, and the hidden person, who is not written at all.
//
// Runs where the GEDCOM import driver is part of the build.

#if __has_include("exchange/gedcom/gedcomimport.h")

#include "exchange/gedcom/gedcomimport.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"
#include "support/personcompare.h"

#include <QDir>

namespace {

namespace f = familydb::fields;
namespace opt = familydb::options;

class GedcomRoundTripTest : public testsupport::HeadlessDbTest {};

TEST_F(GedcomRoundTripTest, ExportThenImportGivesThePersonsBack) {
    createDatabase();
    testsupport::createExportFamily(state().DatabaseDir);
    options.set(opt::oLeb, true);
    options.set(opt::mPunt, true);
    options.set(opt::Edit1, QStringLiteral("1950"));
    ASSERT_TRUE(openDatabase());
    const QString file = state().DatabaseDir + QStringLiteral("rund.ged");
    familydb::PersonCircle circle(*database);
    circle.BuildPersonCircle(1, {});
    const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, file, {});
    ASSERT_TRUE(written.ok) << written.error.toStdString();

    // An empty second database.
    familydb::OptionValues targetOptions;
    FamilyDatabase target;
    target.setOptions(&targetOptions);
    const QString folder = state().DatabaseDir + QStringLiteral("ziel/");
    QDir().mkpath(folder);
    target.state() = state();
    target.state().DatabaseDir = folder;
    target.CreateMainTables(folder);
    QString failures;
    ASSERT_TRUE(target.OpenDBank(failures)) << failures.toStdString();
    exchange::gedcom::GedcomImport import(target, exchange::gedcom::ImportOptions{});
    ASSERT_TRUE(import.GedComImp(file));

    // Persons are appended in the file's order (PN order) behind the shift.
    QMap<int, int> pnMap;
    int next = import.shift();
    for (int pn : circle.persons())
        pnMap.insert(pn, ++next);
    EXPECT_EQ(import.personsCreated(), int(circle.persons().size()));
    // The places lose the address after "#" and the "(?)" mark; everything else agrees, but
    // for what GEDCOM cannot say: "ca." and "um" are both ABT (person 3 died "ca."), and the
    // union of person 13 with the hidden person 12 is not written.
    QSet<int> plain(pnMap.keyBegin(), pnMap.keyEnd());
    plain.remove(3);
    plain.remove(13);
    const QStringList differences = testsupport::ComparePersons(*database, target, pnMap, {f::GebOrt}, plain);
    EXPECT_TRUE(differences.isEmpty()) << differences.join('\n').toStdString();
    const QStringList lossy = testsupport::ComparePersons(*database, target, pnMap, {f::GebOrt, f::SD}, {3}) +
                              testsupport::ComparePersons(*database, target, pnMap, {f::GebOrt, QStringLiteral("unions")}, {13});
    EXPECT_TRUE(lossy.isEmpty()) << lossy.join('\n').toStdString();
    ASSERT_TRUE(target.GoToPN(pnMap.value(3)));
    EXPECT_EQ(target.ATab->fieldByName(f::SD).asString(), QStringLiteral("u"));
    // The places of the persons without "#" or "(?)" are kept.
    ASSERT_TRUE(target.GoToPN(pnMap.value(1)));
    EXPECT_EQ(target.ATab->fieldByName(f::GebOrt).asString().trimmed(), QStringLiteral("Köln"));
    target.CloseDBank();
}

}  // namespace

#endif
