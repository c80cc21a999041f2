#pragma once
// The fixture of the GEDCOM export tests: the export family (tests/support/exportfamily.h)
// in a fresh database with the privacy filter on (birth-year limit 1950, "Punt"), and an
// export of a person circle that reads the written file back through the checker.

#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "gedcomcheck.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"

#include <QDir>

namespace exchangetest {

class GedcomExportTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        namespace opt = familydb::options;
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::createExportFamily(state().DatabaseDir);
        extraRows();
        options.set(opt::oLeb, true);
        options.set(opt::mPunt, true);
        options.set(opt::Edit1, QStringLiteral("1950"));
        database->setOptions(&options);
        ASSERT_TRUE(openDatabase());
        out = state().DatabaseDir + QStringLiteral("export/Familie.ged");
        QDir().mkpath(state().DatabaseDir + QStringLiteral("export"));
    }
    virtual void extraRows() {}

    testsupport::GedcomFileView exportCircle(familydb::CircleOptions co = {}, int start = 8,
                                             exchange::gedcom::GedcomExportOptions eo = {}) {
        familydb::PersonCircle circle(*database);
        circle.BuildPersonCircle(start, co);
        result = exchange::gedcom::WriteGedcomFile(*database, options, circle, out, eo);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        counts = result.counts;
        return testsupport::ReadGedcomFile(out, eo.charset == exchange::gedcom::ExportCharset::Utf8);
    }

    QString out;
    exchange::gedcom::GedcomExportResult result;
    exchange::gedcom::GedcomExportCounts counts;
};

}  // namespace exchangetest
