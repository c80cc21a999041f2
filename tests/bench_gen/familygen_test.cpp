// The synthetic family generator: what it writes must be a consistent family database,
// read back through the table layer, and the same seed must give the same files.

#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/table.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

using benchgen::FamilyData;
using Rows = QVector<QVariantList>;

// Size of the shared family and of the families in the seed test. Several lower bounds below are
// fractions of it, so they scale when it changes.
constexpr int kPersons = 2000;
constexpr quint64 kSeed = 4711;

// Reads a whole table into memory, each row holding its values in field order, so a column index
// from the table definition also indexes a row. With `def` the definition found in the opened
// table is handed back for comparison with the expected one.
Rows readTable(const QString& folder, const QString& name, db::TableDef* def = nullptr) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(name);
    t.open();
    // Rows are later compared with the generated ones by position, so the order chosen here has to
    // be the order in which rowValue counts them.
    t.setIndexName(QString());
    if (def)
        *def = t.definition();
    Rows rows;
    for (t.first(); !t.eof(); t.next()) {
        QVariantList row;
        for (int i = 0; i < t.fieldCount(); ++i)
            row.append(t.field(i).value());
        rows.append(row);
    }
    t.close();
    return rows;
}

// Compares by the field's type because the generated and the read QVariant may hold different C++
// types for the same value.
bool sameValue(db::FieldType type, const QVariant& generated, const QVariant& read) {
    switch (type) {
    case db::FieldType::Alpha:
    case db::FieldType::Memo: return generated.toString() == read.toString();
    case db::FieldType::Timestamp: return generated.toDateTime() == read.toDateTime();
    // A null QVariant converts to 0, so without the null test a lost value would pass as a
    // generated 0.
    default: return generated.toLongLong() == read.toLongLong() && !read.isNull();
    }
}

// (year, month, day) of a stored date "1850.05.12", "1850.05." or "1850"; 0 for a missing part.
std::tuple<int, int, int> storedParts(const QString& s) {
    // Fixed positions: "1850.05.12" gives 1850, 5, 12. For "1850.05." the day part is empty and
    // for "1850" both later parts are, and toInt() turns empty text into 0.
    return {s.left(4).toInt(), s.mid(5, 2).trimmed().toInt(), s.mid(8, 2).trimmed().toInt()};
}

// SHA-256 of the file's content, or an empty array when it cannot be opened. Callers must rule out
// the empty result, or two missing files would count as equal.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Generates one family, writes it and reads every table back once for the whole suite; the tests
// then only compare in memory. The generated data and the rows read back are both at hand, so a
// test can check stored values against birth and death years that the stored dates may leave out.
// Since all tests share this state, none may change it.
class GeneratedFamily : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        data_ = new FamilyData(benchgen::generateFamily(kPersons, kSeed));
        benchgen::writeFamilyDatabase(dir_->path(), *data_);
        tables_ = new QHash<QString, Rows>;
        defs_ = new QHash<QString, db::TableDef>;
        for (const QString& name : benchgen::familyTableNames()) {
            db::TableDef def;
            tables_->insert(name, readTable(dir_->path(), name, &def));
            defs_->insert(name, def);
        }
        // Column 0 of Ahnen.db is the person number. This index needs the tables read above and
        // serves every lookup through person().
        for (const QVariantList& row : tables_->value("Ahnen.db"))
            persons_.insert(row[0].toInt(), row);
    }
    // The pointers belong to the suite and are freed here; deleting the QTemporaryDir also removes
    // the database files. The person index is a plain static object and is only emptied.
    static void TearDownTestSuite() {
        delete tables_;
        delete defs_;
        delete data_;
        delete dir_;
        persons_.clear();
    }

    // A name that is not among the generated tables gives an empty list instead of an error, so a
    // loop over it would check nothing; several tests therefore also assert a minimum count.
    static const Rows& rows(const QString& table) { return (*tables_)[table]; }
    // Takes the column from the expected definition, not from the one read back. The first test
    // checks that the two agree, and the other tests rely on that.
    static int field(const QString& table, const QString& name) {
        return benchgen::familyTableDef(table).fieldIndex(name);
    }
    // A person as read from Ahnen.db (empty when the number does not exist).
    static QVariantList person(int pn) { return persons_.value(pn); }

    static QTemporaryDir* dir_;
    static FamilyData* data_;
    static QHash<QString, Rows>* tables_;
    static QHash<QString, db::TableDef>* defs_;
    static QHash<int, QVariantList> persons_;
};

QTemporaryDir* GeneratedFamily::dir_ = nullptr;
FamilyData* GeneratedFamily::data_ = nullptr;
QHash<QString, Rows>* GeneratedFamily::tables_ = nullptr;
QHash<QString, db::TableDef>* GeneratedFamily::defs_ = nullptr;
QHash<int, QVariantList> GeneratedFamily::persons_;

// Compares every table cell by cell. The row count is asserted first because the loops index the
// read rows by the position of the generated ones.
TEST_F(GeneratedFamily, TablesHoldTheGeneratedRowsWithTheirDescriptions) {
    for (const QString& table : benchgen::familyTableNames()) {
        SCOPED_TRACE(table.toStdString());
        const db::TableDef def = benchgen::familyTableDef(table);
        EXPECT_EQ((*defs_)[table], def);
        const Rows& read = rows(table);
        ASSERT_EQ(read.size(), benchgen::rowCount(*data_, table));
        ASSERT_GT(read.size(), 0);
        int mismatches = 0;
        // Limits the output when a whole table is off: no new row is begun after five mismatches,
        // though the current row is still finished.
        for (int r = 0; r < read.size() && mismatches < 5; ++r) {
            for (int f = 0; f < def.fields.size(); ++f) {
                const QVariant generated = benchgen::rowValue(*data_, table, r, f);
                // Length is checked on the generated text, so an overlong value is reported as a
                // fault of the generator itself and not just as a difference after reading.
                if (def.fields[f].type == db::FieldType::Alpha) {
                    EXPECT_LE(generated.toString().size(), def.fields[f].size)
                        << def.fields[f].name.toStdString() << " too long in row " << r;
                }
                if (!sameValue(def.fields[f].type, generated, read[r][f])) {
                    ++mismatches;
                    ADD_FAILURE() << "row " << r << " field " << def.fields[f].name.toStdString()
                                  << ": generated '" << generated.toString().toStdString() << "', read '"
                                  << read[r][f].toString().toStdString() << "'";
                }
            }
        }
    }
    EXPECT_EQ(rows("Ahnen.db").size(), kPersons);
}

// Follows both parent columns of each person. The age gap is checked twice: on the generated birth
// years for every link, and on the stored dates where child and parent both have one.
TEST_F(GeneratedFamily, ParentsExistWithTheRightSexAndAreTwentyToFortyFiveYearsOlder) {
    const int vater = field("Ahnen.db", "Vater"), mutter = field("Ahnen.db", "Mutter");
    const int geschl = field("Ahnen.db", "Geschl"), gebDat = field("Ahnen.db", "GebDat");
    struct Role {
        int column;
        const char* sex;
    };
    int linked = 0, datedPairs = 0;
    for (const QVariantList& child : rows("Ahnen.db")) {
        for (const Role& role : {Role{vater, "m"}, Role{mutter, "f"}}) {
            const int parentPn = child[role.column].toInt();
            // 0 stands for an unknown parent; any other number must lead to an existing person.
            if (parentPn == 0)
                continue;
            ++linked;
            const QVariantList parent = person(parentPn);
            ASSERT_FALSE(parent.isEmpty()) << "missing parent " << parentPn;
            EXPECT_EQ(parent[geschl].toString(), QString::fromLatin1(role.sex));
            const int gap = data_->person(child[0].toInt()).birthYear - data_->person(parentPn).birthYear;
            EXPECT_GE(gap, 20) << "child " << child[0].toInt();
            EXPECT_LE(gap, 45) << "child " << child[0].toInt();
            const QString childBirth = child[gebDat].toString(), parentBirth = parent[gebDat].toString();
            if (!childBirth.isEmpty() && !parentBirth.isEmpty()) {
                ++datedPairs;
                // The year is the first four characters in all stored forms, so partial dates can
                // be compared too: "1850.05.12" and "1820" give 30.
                const int storedGap = childBirth.left(4).toInt() - parentBirth.left(4).toInt();
                EXPECT_TRUE(storedGap >= 20 && storedGap <= 45)
                    << "stored birth dates " << parentBirth.toStdString() << " / " << childBirth.toStdString();
            }
        }
    }
    EXPECT_GT(linked, kPersons);  // most persons have both parents
    // Without this bound the check of stored dates could pass simply because hardly any pair had
    // both dates.
    EXPECT_GT(datedPairs, kPersons / 2);
}

// Checks the order of stored dates where both are present, and the mother's death against the
// child's birth on the generated years.
TEST_F(GeneratedFamily, DeathsFollowBirthsAndMothersOutliveTheirChildrensBirth) {
    const int gebDat = field("Ahnen.db", "GebDat"), sterDat = field("Ahnen.db", "SterDat");
    const int mutter = field("Ahnen.db", "Mutter");
    int compared = 0;
    for (const QVariantList& p : rows("Ahnen.db")) {
        const QString birth = p[gebDat].toString(), death = p[sterDat].toString();
        if (!birth.isEmpty() && !death.isEmpty()) {
            ++compared;
            const auto [by, bm, bd] = storedParts(birth);
            const auto [dy, dm, dd] = storedParts(death);
            // Compares from year to day and accepts as soon as a needed part is missing on either
            // side. Born "1850.05.12" and died "1850" passes because the month is unknown; died
            // "1850.05.03" fails because 3 is less than 12. Death on the day of birth is allowed.
            EXPECT_TRUE(dy > by || (dy == by && (dm == 0 || bm == 0 || dm > bm || (dm == bm && (dd == 0 || bd == 0 || dd >= bd)))))
                << "PN " << p[0].toInt() << ": born " << birth.toStdString() << ", died " << death.toStdString();
        }
        const int mother = p[mutter].toInt();
        // Mothers without a year of death are left out. Equal years pass, so a mother may die in
        // the year of the birth.
        if (mother > 0 && data_->person(mother).deathYear > 0) {
            EXPECT_GE(data_->person(mother).deathYear, data_->person(p[0].toInt()).birthYear);
        }
    }
    EXPECT_GT(compared, kPersons / 4);
}

// Collects the marriage ordinals of each person while checking both partners, and evaluates them
// after the loop because a person's marriages may lie anywhere in the table.
TEST_F(GeneratedFamily, UnionsLinkExistingPartnersWithOrdinalsPerPerson) {
    const int pnm = field("Ehen.db", "PNM"), enrM = field("Ehen.db", "ENrM");
    const int pnf = field("Ehen.db", "PNF"), enrF = field("Ehen.db", "ENrF");
    const int v = field("Ehen.db", "V"), geschl = field("Ahnen.db", "Geschl");
    std::map<int, QList<int>> ordinals;
    std::map<int, QSet<int>> partners;
    QSet<QPair<int, int>> linkedCouples;
    for (const QVariantList& u : rows("Ehen.db")) {
        const int man = u[pnm].toInt(), woman = u[pnf].toInt();
        ASSERT_FALSE(person(man).isEmpty()) << "EN " << u[0].toInt();
        ASSERT_FALSE(person(woman).isEmpty()) << "EN " << u[0].toInt();
        EXPECT_EQ(person(man)[geschl].toString(), "m");
        EXPECT_EQ(person(woman)[geschl].toString(), "f");
        ordinals[man].append(u[enrM].toInt());
        ordinals[woman].append(u[enrF].toInt());
        partners[man].insert(woman);
        // Records marked X link the couple, and a couple may have just one of them; further
        // records for the same couple are allowed without the mark.
        if (u[v].toString() == "X") {
            EXPECT_FALSE(linkedCouples.contains({man, woman})) << "two linking records for one couple";
            linkedCouples.insert({man, woman});
        }
    }
    for (auto& [pn, list] : ordinals) {
        std::sort(list.begin(), list.end());
        // After sorting, the ordinals must be 1, 2, 3 and so on. The list 2, 1 passes, while 1, 3
        // fails at the second place and 1, 1 does too, so gaps and duplicates are both caught.
        for (int i = 0; i < list.size(); ++i)
            ASSERT_EQ(list[i], i + 1) << "ordinals of PN " << pn;
    }
    // Only the men's partners were collected, so this asks for a man with two different wives;
    // several records with the same wife count once in the set.
    const bool someoneMarriedTwice = std::any_of(partners.begin(), partners.end(),
                                                 [](const auto& p) { return p.second.size() > 1; });
    EXPECT_TRUE(someoneMarriedTwice);
}

TEST_F(GeneratedFamily, LifePhasesAndMediaAreNumberedUniquelyPerPerson) {
    for (const QString table : {"LebPhasen.db", "Medien.db"}) {
        SCOPED_TRACE(table.toStdString());
        const int pnCol = field(table, "PN"), folgeCol = field(table, "Folge");
        // The key is person plus sequence number, since Folge may repeat between persons. The set
        // is created anew for each table, so life phases and media do not clash.
        QSet<QPair<int, int>> keys;
        ASSERT_FALSE(rows(table).isEmpty());
        for (const QVariantList& r : rows(table)) {
            EXPECT_FALSE(person(r[pnCol].toInt()).isEmpty());
            EXPECT_GT(r[folgeCol].toInt(), 0);
            EXPECT_FALSE(keys.contains({r[pnCol].toInt(), r[folgeCol].toInt()}))
                << "PN " << r[pnCol].toInt() << " Folge " << r[folgeCol].toInt();
            keys.insert({r[pnCol].toInt(), r[folgeCol].toInt()});
        }
    }
}

// Checks both ends of each connection: PNV must be a person, and the other end is either a person
// or a marriage.
TEST_F(GeneratedFamily, ConnectionsPointToExistingPersonsAndUnions) {
    const int pnCol = field("Verbund.db", "PN"), pnvCol = field("Verbund.db", "PNV");
    const int enCol = field("Verbund.db", "EN"), artCol = field("Verbund.db", "Art");
    QSet<int> unions;
    for (const QVariantList& u : rows("Ehen.db"))
        unions.insert(u[0].toInt());
    int godparents = 0;
    for (const QVariantList& c : rows("Verbund.db")) {
        const int pn = c[pnCol].toInt(), pnv = c[pnvCol].toInt(), en = c[enCol].toInt();
        EXPECT_FALSE(person(pnv).isEmpty()) << "VN " << c[0].toInt();
        // Comparing the two conditions for inequality demands that exactly one holds; a record
        // with both numbers or with neither fails.
        EXPECT_NE(pn > 0, en > 0) << "a connection belongs to a person or to a marriage";
        if (pn > 0) {
            EXPECT_FALSE(person(pn).isEmpty()) << "VN " << c[0].toInt();
        }
        if (en > 0) {
            EXPECT_TRUE(unions.contains(en)) << "VN " << c[0].toInt();
        }
        EXPECT_FALSE(c[artCol].toString().isEmpty());
        if (c[artCol].toString() == "PAT") {
            ++godparents;
            // The connected person must be born at least 16 years before the one in PN: 1834 and
            // 1850 just pass. The count after the loop makes sure that such records occurred at
            // all.
            EXPECT_GE(data_->person(pn).birthYear - data_->person(pnv).birthYear, 16);
        }
    }
    EXPECT_GT(godparents, 0);
}

// Checks form and qualifier of each date column, then that the generator really produced all the
// variants.
TEST_F(GeneratedFamily, DatesUseTheStoredAndTheDisplayFormWithQualifiers) {
    // Allows "1850", "1850.05." and "1850.05.12"; the trailing dot after the month is required
    // when the day is missing.
    const QRegularExpression stored(R"(^(\d{4}|\d{4}\.\d{2}\.|\d{4}\.\d{2}\.\d{2})$)");
    // Unknown parts are padded with blanks, so the text keeps its length of ten: "12.05.1850", "
    // .05.1850" or "  .  .1850".
    const QRegularExpression display(R"(^(\d{2}\.\d{2}|  \.\d{2}|  \.  )\.\d{4}$)");
    const QSet<QString> qualifiers = {"", "u", "c", "v", "n", "?"};
    struct DateField {
        const char* table;
        const char* date;
        const char* qualifier;
        bool storedForm;
    };
    const DateField cases[] = {
        {"Ahnen.db", "GebDat", "GD", true},      {"Ahnen.db", "TaufDat", "TD", true},
        {"Ahnen.db", "SterDat", "SD", true},     {"Ahnen.db", "BestDat", "BD", true},
        {"Ehen.db", "Datum", "D", false},        {"LebPhasen.db", "vonDatum", "V", false},
        {"LebPhasen.db", "bisDatum", "B", false}, {"Medien.db", "Datum", "D", false},
    };
    for (const DateField& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.date);
        const int d = field(c.table, c.date), q = field(c.table, c.qualifier);
        for (const QVariantList& r : rows(c.table)) {
            const QString date = r[d].toString();
            if (!date.isEmpty()) {
                EXPECT_TRUE((c.storedForm ? stored : display).match(date).hasMatch()) << date.toStdString();
            }
            EXPECT_TRUE(qualifiers.contains(r[q].toString())) << r[q].toString().toStdString();
            // A qualifier without a date would have nothing to qualify, so an empty date demands
            // an empty one.
            if (date.isEmpty()) {
                EXPECT_TRUE(r[q].toString().isEmpty());
            }
        }
    }
    // The variety that later code has to cope with is really there.
    const int gebDat = field("Ahnen.db", "GebDat"), gd = field("Ahnen.db", "GD");
    QSet<int> lengths;
    QSet<QString> seenQualifiers;
    for (const QVariantList& p : rows("Ahnen.db")) {
        lengths.insert(p[gebDat].toString().size());
        seenQualifiers.insert(p[gd].toString());
    }
    // The lengths stand for no date, year only, year with month, and full date. Both comparisons
    // are exact, so a variant that is missing and one that is unexpected fail alike.
    EXPECT_EQ(lengths, (QSet<int>{0, 4, 8, 10}));
    EXPECT_EQ(seenQualifiers, qualifiers);
}

// Builds the ancestor numbers independently from the stored parent columns and compares them with
// kekuleAncestors, which works on the generated data.
TEST_F(GeneratedFamily, ProbandHasTwentyGenerationsAndACollapsingPedigree) {
    const int proband = benchgen::probandWithAncestors(*data_, 20);
    ASSERT_GT(proband, 0);
    EXPECT_GE(benchgen::ancestorDepth(*data_, proband), 20);

    // Kekule numbers from the parents as stored in Ahnen.db.
    const int vater = field("Ahnen.db", "Vater"), mutter = field("Ahnen.db", "Mutter");
    // Keyed by number, not by person, so an ancestor reached on two lines keeps both entries. The
    // numbers stay below 2 to the power of 21 and are exact in a double, which makes them usable
    // as map keys.
    std::map<double, int> expected;
    struct Item {
        int pn;
        double k;
        int gen;
    };
    // Depth-first walk with an explicit stack. A father gets twice the child's number and a mother
    // one more: the proband is 1, the parents 2 and 3, the father's mother 5.
    QVector<Item> stack{{proband, 1, 0}};
    while (!stack.isEmpty()) {
        const Item it = stack.takeLast();
        expected[it.k] = it.pn;
        // The ancestor at the limit is recorded before the walk stops, so generation 20 itself is
        // included; the limit must equal the one passed to kekuleAncestors.
        if (it.gen == 20)
            continue;
        const QVariantList p = person(it.pn);
        if (p[vater].toInt() > 0)
            stack.append({p[vater].toInt(), it.k * 2, it.gen + 1});
        if (p[mutter].toInt() > 0)
            stack.append({p[mutter].toInt(), it.k * 2 + 1, it.gen + 1});
    }
    const QVector<benchgen::KekuleEntry> got = benchgen::kekuleAncestors(*data_, proband, 20);
    ASSERT_EQ(got.size(), int(expected.size()));
    std::map<int, int> numbersPerPerson;
    for (const benchgen::KekuleEntry& e : got) {
        ASSERT_EQ(expected.count(e.kekule), 1u) << e.kekule;
        EXPECT_EQ(expected[e.kekule], e.pn) << e.kekule;
        ++numbersPerPerson[e.pn];
    }
    // Generation 20 begins at 1048576 and generation 19 ends at 1048575, so looking at the largest
    // key is enough to see whether the last generation was reached.
    EXPECT_GE(expected.rbegin()->first, std::ldexp(1.0, 20)) << "no ancestor in generation 20";
    const bool collapse = std::any_of(numbersPerPerson.begin(), numbersPerPerson.end(),
                                      [](const auto& p) { return p.second > 1; });
    EXPECT_TRUE(collapse) << "no ancestor holds two Kekule numbers";
}

// Writes three databases, two with the same seed, and compares the files by hash. Any
// run-dependent content in a file, such as the current time, would break the first comparison.
TEST(FamilyGenerator, SameSeedGivesIdenticalFilesAndAnotherSeedOthers) {
    QTemporaryDir dir;
    struct Run {
        const char* folder;
        quint64 seed;
    };
    for (const Run& run : {Run{"a", 99}, Run{"b", 99}, Run{"c", 100}}) {
        const FamilyData data = benchgen::generateFamily(kPersons, run.seed);
        benchgen::writeFamilyDatabase(dir.filePath(run.folder), data);
    }
    for (const QString& table : benchgen::familyTableNames()) {
        SCOPED_TRACE(table.toStdString());
        const QByteArray a = fileHash(dir.filePath("a/" + table));
        // Guards the comparison below, which would otherwise also succeed if the table were
        // missing in both folders.
        ASSERT_FALSE(a.isEmpty());
        EXPECT_EQ(a, fileHash(dir.filePath("b/" + table)));
        EXPECT_NE(a, fileHash(dir.filePath("c/" + table)));
    }
}

// Writes with RawSqlite and reads back through the table layer, which must find the same
// definitions and values as the generator holds.
TEST(FamilyGenerator, RawWriterGivesTablesTheLayerReadsAndContinuesNumbering) {
    QTemporaryDir dir;
    const FamilyData data = benchgen::generateFamily(300, 5);
    benchgen::writeFamilyDatabase(dir.path(), data, benchgen::WriteMode::RawSqlite);
    for (const QString& table : benchgen::familyTableNames()) {
        SCOPED_TRACE(table.toStdString());
        db::TableDef def;
        const Rows read = readTable(dir.path(), table, &def);
        EXPECT_EQ(def, benchgen::familyTableDef(table));
        ASSERT_EQ(read.size(), benchgen::rowCount(data, table));
        for (int r = 0; r < read.size(); ++r)
            for (int f = 0; f < def.fields.size(); ++f)
                ASSERT_TRUE(sameValue(def.fields[f].type, benchgen::rowValue(data, table, r, f), read[r][f]))
                    << "row " << r << " field " << def.fields[f].name.toStdString();
    }
    // A union added later gets the next free marriage number.
    db::Table ehen;
    ehen.setDatabaseName(dir.path());
    ehen.setTableName("Ehen.db");
    ehen.open();
    ehen.append();
    // EN is deliberately not set: post() has to supply it. The expected number shows that
    // numbering goes on after the rows written raw, so with N generated unions the new one gets N
    // + 1.
    ehen.setValue("PNM", 1);
    ehen.setValue("ENrM", 9);
    ehen.setValue("PNF", 2);
    ehen.setValue("ENrF", 9);
    ehen.post();
    EXPECT_EQ(ehen.value("EN").toInt(), data.unions.size() + 1);
}

// Covers the smallest accepted size, an odd one and a larger one, and checks that person numbers
// run from 1 to n without gaps. 99 lies just below the minimum and must be refused with an
// exception.
TEST(FamilyGenerator, GivesExactlyTheAskedNumberOfPersons) {
    for (int n : {100, 101, 777}) {
        const FamilyData data = benchgen::generateFamily(n, 3);
        EXPECT_EQ(data.personCount(), n);
        for (int pn = 1; pn <= n; ++pn)
            ASSERT_EQ(data.person(pn).pn, pn);
    }
    EXPECT_THROW(benchgen::generateFamily(99, 3), std::invalid_argument);
}

}  // namespace
