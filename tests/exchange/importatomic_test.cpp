// An import is one whole: a cancel in the second pass or an error in the middle leaves every
// family table exactly as it was, row for row and field for field, sources and connections
// included.
#include "importfixture.h"

#include "familydb/paths.h"
#include "support/qtprinters.h"


#include <stdexcept>

// A namespace of its own keeps this source's file-local names apart in a unity batch.
namespace exchangetest::unit_importatomic_test {
namespace {

using namespace exchange::gedcom;
namespace f = familydb::fields;

const QByteArray kFile =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @S1@ SOUR\n1 TITL Kirchenbuch Übersee\n"
    "0 @I1@ INDI\n1 NAME Otto /Brandt/\n1 SEX M\n1 OCCU Bäcker\n1 FAMS @F1@\n1 SOUR @S1@\n2 PAGE 4\n"
    "1 OBJE\n2 FILE bild.jpg\n"
    "0 @I2@ INDI\n1 NAME Grete /Kühn/\n1 SEX F\n1 FAMS @F1@\n1 ASSO @I1@\n2 RELA Godfather\n"
    "0 @I3@ INDI\n1 NAME Hans /Brandt/\n1 FAMC @F1@\n1 BIRT\n2 DATE 1900\n2 PLAC Neustadt\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1899\n"
    "0 TRLR\n";

class ImportAtomicTest : public ImportTest {
protected:
    void seed() {
        database->CloseDBank();
        addPersons({{1, 0, 0, "m", "Alt", "Otto"}, {2, 0, 0, "f", "Alt", "Anna"}, {3, 1, 2, "m", "Alt", "Paul"}});
        ASSERT_TRUE(openDatabase());
    }
};

TEST_F(ImportAtomicTest, CancelInTheSecondPassLeavesEveryTableAsBefore) {
    seed();
    // A first import fills sources and places, so that the second has rows to leave alone.
    ASSERT_TRUE(importBytes(kFile, "Erst.ged"));
    const QString before = tablesHash();
    const int lastPn = database->LastPN();
    struct Case {
        bool secondPass;
        int afterPolls;
    } cases[] = {{false, 2}, {true, 1}, {true, 4}};
    for (const Case& c : cases) {
        int polls = 0;
        const QString path = files_.path() + "/Zweit.ged";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFile);
        file.close();
        importPath = path;
        run = std::make_unique<GedcomImport>(*database, importOptions);
        run->setSourceStem(QStringLiteral("Q"));
        GedcomImport* r = run.get();
        r->setAbortPoll([&] { return r->context().firstPass != c.secondPass ? false : ++polls >= c.afterPolls; }, 2);
        EXPECT_FALSE(r->GedComImp(path));
        EXPECT_TRUE(r->aborted());
        EXPECT_TRUE(r->summaryText().startsWith("GEDCOM-Import ABGEBROCHEN"));
        EXPECT_EQ(tablesHash(), before) << "second pass " << c.secondPass << " after " << c.afterPolls;
        EXPECT_EQ(database->LastPN(), lastPn);
    }
    // The database takes the same file afterwards.
    ASSERT_TRUE(importBytes(kFile, "Dritt.ged"));
    EXPECT_NE(tablesHash(), before);
}

TEST_F(ImportAtomicTest, AnErrorInTheMiddleLeavesEveryTableAsBefore) {
    seed();
    const QString before = tablesHash();
    const QString path = files_.path() + "/Fehler.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kFile);
    file.close();
    importPath = path;
    run = std::make_unique<GedcomImport>(*database, importOptions);
    run->setSourceStem(QStringLiteral("Q"));
    GedcomImport* r = run.get();
    int polls = 0;
    r->setAbortPoll([&]() -> bool {
        if (!r->context().firstPass && ++polls == 3) throw std::runtime_error("Datenträger voll");
        return false;
    }, 2);
    EXPECT_THROW(r->GedComImp(path), std::runtime_error);
    EXPECT_EQ(tablesHash(), before);
    EXPECT_EQ(database->LastPN(), 3);
}

// The cancel button of the tag page: the persons of the first pass go again, every table
// stays as it was, and the summary names the abort.
TEST_F(ImportAtomicTest, CancelAtTheTagPauseLeavesTheTablesAsBefore) {
    seed();
    const QString before = tablesHash();
    QStringList offered;
    tagAnswer = [&](QList<TagAssignment>& rows) {
        for (const TagAssignment& r : rows) offered << r.path;
        return false;
    };
    QByteArray file = kFile;
    file.replace("1 OCCU Bäcker\n", "1 OCCU Bäcker\n1 _MILT Grenadier\n");
    EXPECT_FALSE(importBytes(file));
    EXPECT_EQ(offered, QStringList{"INDI \\ _MILT"});
    EXPECT_TRUE(run->aborted());
    EXPECT_TRUE(run->summaryText().startsWith("GEDCOM-Import ABGEBROCHEN"));
    EXPECT_EQ(tablesHash(), before);
}

}  // namespace
}  // namespace exchangetest::unit_importatomic_test
