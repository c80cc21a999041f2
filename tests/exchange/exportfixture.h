#pragma once
// The fixture of the GEDCOM export tests: the export family (tests/support/exportfamily.h)
// in a fresh database with the privacy filter on (birth-year limit 1950, "Punt"), and an
// export of a person circle that reads the written file back through the checker.

#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "familydb/schema.h"
#include "gedcomcheck.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"

#include <QDir>

#include <algorithm>

namespace exchangetest {

// Creates an empty places table Orte.db in `folder`: the extended layout (place id and
// coordinates) or, with `extended` false, the plain one without them.
inline void CreatePlacesTable(const QString& folder, bool extended = true) {
    db::TableDef def;
    ASSERT_TRUE(familydb::definitionFor(familydb::tables::Orte, def));
    if (!extended)
        def.fields.erase(std::remove_if(def.fields.begin(), def.fields.end(),
                                        [](const db::FieldDef& fd) {
                                            return fd.name == QLatin1String("Foko-Id") || fd.name.startsWith(QLatin1Char('g'));
                                        }),
                         def.fields.end());
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(familydb::tables::Orte);
    t.setDefinitionForCreate(def);
    t.createTable();
    t.close();
}

// The lines of the record whose first line begins with `head`, up to the next level-0 line;
// empty when there is no such record.
inline QStringList RecordOf(const testsupport::GedcomFileView& v, const QString& head) {
    const auto first = std::find_if(v.lines.cbegin(), v.lines.cend(), [&](const QString& l) { return l.startsWith(head); });
    QStringList record;
    for (auto it = first; it != v.lines.cend() && (it == first || !it->startsWith(QLatin1String("0 "))); ++it)
        record << *it;
    return record;
}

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

    // The export of all persons in a character set, other options as they come.
    testsupport::GedcomFileView exportInCharset(exchange::gedcom::ExportCharset charset) {
        exchange::gedcom::GedcomExportOptions eo;
        eo.charset = charset;
        return exportCircle({}, 8, eo);
    }

    QString out;
    exchange::gedcom::GedcomExportResult result;
    exchange::gedcom::GedcomExportCounts counts;
};

}  // namespace exchangetest
