// The marriage checks after an import: partners without their number of a marriage, and
// marriage numbers against the order of the dates; only the marriages from the first
// imported one on are looked at, and the findings go into the error file.
#include "checks/marriagechecks.h"
#include "common/charsets.h"
#include "common/dates.h"
#include "familydb/fields.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>

namespace {

namespace t = familydb::tables;
using testsupport::exportUnion;

class MarriageChecks : public testsupport::HeadlessDbTest {
protected:
    FixedToday today_{QStringLiteral("15.12.2026")};  // the day the check files' heads show
};

TEST_F(MarriageChecks, NumbersAndOrderFromTheFirstImportedMarriage) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Alt", "Otto"}, {2, 0, 0, "f", "Alt", "Anna"}, {3, 0, 0, "f", "Bär", "Berta"},
                {4, 0, 0, "m", "Neu", "Paul"}, {5, 0, 0, "f", "Neu", "Eva"}, {6, 0, 0, "f", "Öhler", "Ute"},
                {7, 0, 0, "f", "Kühn", "Lotte"}});
    testsupport::appendRows(state().DatabaseDir, t::Ehen,
                            {// EN 1, 2: before the import, with an error that is not looked at
                             exportUnion(1, 0, 2, 1, "X", "01.01.1900"), exportUnion(1, 1, 3, 1, "X", "01.01.1910"),
                             // EN 3 to 5: imported; Paul's second marriage is dated before his
                             // first, and Ute lacks her number of it
                             exportUnion(4, 1, 5, 1, "X", "  .  .1950"), exportUnion(4, 2, 6, 0, "X", "05.05.1940"),
                             exportUnion(4, 3, 0, 0, "", "  .  .    "),
                             // EN 6, 7: Lotte's marriages without husband, the second before the
                             // first; EN 8: hers with Otto, before her second, but judged on his
                             // side only, where it is in order
                             exportUnion(0, 0, 7, 1, "X", "  .  .1960"), exportUnion(0, 0, 7, 2, "X", "  .  .1955"),
                             exportUnion(1, 2, 7, 3, "X", "  .  .1950")});
    ASSERT_TRUE(openDatabase());
    QStringList lines;
    EXPECT_EQ(checks::CheckMarriageNumbers(*database, 3, lines), 1);
    EXPECT_EQ(lines, QStringList{"1.### EheNr-Fehler: PN= 4 EheNr. 2 mit PN= 6"});
    // The order check numbers on.
    EXPECT_EQ(checks::CheckMarriageOrder(*database, 3, lines), 2);
    EXPECT_EQ(lines, QStringList({"1.### EheNr-Fehler: PN= 4 EheNr. 2 mit PN= 6",
                                  "2.<<< EhenFolge-Fehler: PN= 4 EheNr. 2 mit PN= 6",
                                  "3.<<< EhenFolge-Fehler: PN= 7 EheNr. 2 mit PN= 0"}));
    // From the first marriage on, the old error counts too.
    lines.clear();
    EXPECT_EQ(checks::CheckMarriageNumbers(*database, 1, lines), 2);
    EXPECT_EQ(lines.first(), "1.### EheNr-Fehler: PN= 1 EheNr. 0 mit PN= 2");

    const checks::MarriageCheckResult r = checks::CheckImportedMarriages(*database, 3);
    EXPECT_EQ(r.errors, 3);
    ASSERT_EQ(r.errorFile, state().DatabaseDir + "EheFehler.txt");
    QFile file(r.errorFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(QString::fromUtf8(bytes).split(QStringLiteral("\r\n")),
              QStringList({"Ehen-Struktur-Test führte zu folgenden Meldungen:", "Datum: 15.12.2026", ""}) + r.lines +
                  QStringList{""});
    EXPECT_TRUE(bytes.contains("f\xC3\xBChrte"));  // UTF-8, as every desktop tool reads it
    file.close();
    // The file cannot be written (a folder stands in its place): the user is told, and
    // nothing counts as found.
    QFile::remove(r.errorFile);
    ASSERT_TRUE(QDir(state().DatabaseDir).mkdir("EheFehler.txt"));
    const checks::MarriageCheckResult failed = checks::CheckImportedMarriages(*database, 3);
    EXPECT_EQ(failed.errors, 0);
    EXPECT_TRUE(failed.errorFile.isEmpty());
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().contains(r.errorFile));
    ASSERT_TRUE(QDir(state().DatabaseDir).rmdir("EheFehler.txt"));
    // Nothing found: no file.
    EXPECT_EQ(checks::CheckImportedMarriages(*database, 8).errors, 0);
    EXPECT_FALSE(QFile::exists(r.errorFile));
}

}  // namespace
