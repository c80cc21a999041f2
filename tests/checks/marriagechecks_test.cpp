// The marriage checks after an import: partners without their number of a marriage, and
// marriage numbers against the order of the dates; only the marriages from the first
// imported one on are looked at, and the findings go into the error file.
#include "checks/marriagechecks.h"
#include "familydb/fields.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"

#include <QFile>

namespace {

namespace t = familydb::tables;
using testsupport::exportUnion;

class MarriageChecks : public testsupport::HeadlessDbTest {};

TEST_F(MarriageChecks, NumbersAndOrderFromTheFirstImportedMarriage) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Alt", "Otto"}, {2, 0, 0, "f", "Alt", "Anna"}, {3, 0, 0, "f", "Bär", "Berta"},
                {4, 0, 0, "m", "Neu", "Paul"}, {5, 0, 0, "f", "Neu", "Eva"}, {6, 0, 0, "f", "Öhler", "Ute"}});
    testsupport::appendRows(state().DatabaseDir, t::Ehen,
                            {// EN 1, 2: before the import, with an error that is not looked at
                             exportUnion(1, 0, 2, 1, "X", "01.01.1900"), exportUnion(1, 1, 3, 1, "X", "01.01.1910"),
                             // EN 3 to 5: imported; Paul's second marriage is dated before his first
                             exportUnion(4, 1, 5, 1, "X", "  .  .1950"), exportUnion(4, 2, 6, 0, "X", "05.05.1940"),
                             exportUnion(4, 3, 0, 0, "", "  .  .    ")});
    ASSERT_TRUE(openDatabase());
    QStringList lines;
    EXPECT_EQ(checks::CheckMarriageNumbers(*database, 3, lines), 1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Ehe 4: Frau PN 6 ohne Ehen-Nummer")});
    lines.clear();
    EXPECT_EQ(checks::CheckMarriageOrder(*database, 3, lines), 1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("PN 4: Ehe 4 (Nr. 2) liegt vor Ehe 3 (Nr. 1)")});
    // From the first marriage on, the old error counts too.
    lines.clear();
    EXPECT_EQ(checks::CheckMarriageNumbers(*database, 1, lines), 2);

    const checks::MarriageCheckResult r = checks::CheckImportedMarriages(*database, 3);
    EXPECT_EQ(r.errors, 2);
    ASSERT_FALSE(r.errorFile.isEmpty());
    QFile file(r.errorFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts), r.lines);
    // Nothing found: no file.
    QFile::remove(r.errorFile);
    EXPECT_EQ(checks::CheckImportedMarriages(*database, 6).errors, 0);
    EXPECT_FALSE(QFile::exists(r.errorFile));
}

}  // namespace
