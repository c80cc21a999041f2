// An import is one whole: a cancel in the second pass or an error in the middle leaves every
// family table exactly as it was, row for row and field for field, sources and connections
// included.
#include "importfixture.h"

#include "familydb/paths.h"
#include "support/personcompare.h"
#include "support/qtprinters.h"


#include <QMap>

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
    // An import of `bytes` written as `name`, made ready to run (not yet started).
    GedcomImport* prepareImport(const QByteArray& bytes, const char* name) {
        const QString path = files_.path() + u'/' + QString::fromUtf8(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        importPath = path;
        run = std::make_unique<GedcomImport>(*database, importOptions);
        run->setSourceStem(QStringLiteral("Q"));
        return run.get();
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
        GedcomImport* r = prepareImport(kFile, "Zweit.ged");
        r->setAbortPoll([&] { return r->context().firstPass != c.secondPass ? false : ++polls >= c.afterPolls; }, 2);
        EXPECT_FALSE(r->GedComImp(importPath));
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
    GedcomImport* r = prepareImport(kFile, "Fehler.ged");
    int polls = 0;
    r->setAbortPoll([&]() -> bool {
        if (!r->context().firstPass && ++polls == 3) throw std::runtime_error("Datenträger voll");
        return false;
    }, 2);
    EXPECT_THROW(r->GedComImp(importPath), std::runtime_error);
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

// A file of persons that each carry another set of event lines, so that the person rows are
// written in hundreds of different sets of fields: more than the table keeps statements for.
// `order` lists the persons' numbers in the order the file gives them.
QByteArray manySetsFile(const QList<int>& order) {
    static const char* events[] = {"BIRT", "CHR", "DEAT", "BURI"};
    static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QByteArray out = "0 HEAD\n1 CHAR UTF-8\n";
    for (const int k : order) {
        const int bits = k + 1;
        out += "0 @I" + QByteArray::number(k) + "@ INDI\n1 NAME Jörg" + QByteArray::number(k) + " /Müller/\n";
        out += k % 2 ? "1 SEX M\n" : "1 SEX F\n";
        for (int e = 0; e < 4; ++e) {
            const bool date = bits & (1 << (2 * e)), place = bits & (1 << (2 * e + 1));
            if (!date && !place) continue;
            out += QByteArray("1 ") + events[e] + '\n';
            if (date)
                out += "2 DATE " + QByteArray::number(1 + k % 28) + ' ' + months[(k + e) % 12] + ' ' +
                       QByteArray::number(1700 + k + 10 * e) + '\n';
            if (place) out += "2 PLAC Dorf" + QByteArray::number(k % 37 + e) + '\n';
        }
        if (bits & 256) out += "1 RELI ev.\n";
        if (bits & 512) out += "1 NOTE Hof Nr. " + QByteArray::number(k) + "\n";
    }
    return out + "0 TRLR\n";
}

// Every person row of the table by its GEDCOM reference, without the number and the change
// time the run gives it.
QMap<QString, QString> personRowsByReference(db::Table* a, int fromPn, int toPn) {
    QMap<QString, QString> rows;
    for (a->first(); !a->eof(); a->next()) {
        const int pn = a->value(f::PN).toInt();
        if (pn < fromPn || pn > toPn) continue;
        rows.insert(a->value(f::Signatur).toString(), testsupport::PersonRowText(a));
    }
    return rows;
}

TEST_F(ImportAtomicTest, PersonsWrittenInHundredsOfSetsOfFieldsGetTheSameRowsInEitherOrder) {
    // The table keeps statements for the sets it meets first: in the file read forwards those
    // are the first persons, read backwards the last ones; the rows must not tell which.
    QList<int> forwards;
    for (int k = 0; k < 300; ++k) forwards << k;
    QList<int> backwards(forwards.rbegin(), forwards.rend());
    ASSERT_TRUE(importBytes(manySetsFile(forwards), "Vorwärts.ged"));
    const int first = database->LastPN();
    ASSERT_EQ(first, 300);
    // A table opened anew keeps no statement of the run before.
    database->CloseDBank();
    ASSERT_TRUE(openDatabase());
    ASSERT_TRUE(importBytes(manySetsFile(backwards), "Rückwärts.ged"));
    ASSERT_EQ(database->LastPN(), 600);
    const QMap<QString, QString> a = personRowsByReference(database->ATab, 1, 300);
    const QMap<QString, QString> b = personRowsByReference(database->ATab, 301, 600);
    ASSERT_EQ(a.size(), 300);
    EXPECT_EQ(a, b);
    // The fields came from the file: a person with all four events has all four dates.
    ASSERT_TRUE(person(QStringLiteral("Jörg254")));  // bits 255: every date and place, no religion
    for (const QString& date : {f::GebDat, f::TaufDat, f::SterDat, f::BestDat})
        EXPECT_FALSE(field(date).trimmed().remove(u'.').isEmpty()) << date.toStdString();
    EXPECT_EQ(field(f::GebOrt), QStringLiteral("Dorf32"));
}

TEST_F(ImportAtomicTest, ACancelAfterHundredsOfSetsOfFieldsLeavesEveryTableAsBefore) {
    seed();
    const QString before = tablesHash();
    QList<int> order;
    for (int k = 0; k < 300; ++k) order << k;
    GedcomImport* r = prepareImport(manySetsFile(order), "Viele.ged");
    // Polled every 2 lines: past 1000 polls the second pass has written most persons.
    int polls = 0;
    r->setAbortPoll([&] { return !r->context().firstPass && ++polls >= 1000; }, 2);
    EXPECT_FALSE(r->GedComImp(importPath));
    EXPECT_TRUE(r->aborted());
    EXPECT_EQ(tablesHash(), before);
    EXPECT_EQ(database->LastPN(), 3);
}

}  // namespace
}  // namespace exchangetest::unit_importatomic_test
