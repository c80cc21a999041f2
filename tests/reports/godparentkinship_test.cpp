// The kinship words of a statistics run come from the rows the run reads for its collection
// (handed to the kinship search as KinshipRows), not from reads of the search's own: the words
// must be those a search reading the tables itself gives, over a family with pedigree
// collapse, half-siblings, a man with two marriages, a marriage not marked and one of a kind
// that makes no in-laws, hidden persons, sexes written in capitals and with blanks, umlauts.
//
//   Jörg Brückner (1) oo 1. Anna Wörle (2): Karl (10), Käthe (11)
//                     oo 2. Berta Schäfer (3): Ülrich (12)            half-brother of Karl and Käthe
//   Karl oo Maria Öser (20): Hans (30), Grete (31); Karl with Liese Dürr (24), marriage not marked
//   Käthe oo Franz Bäcker (21, hidden): Fritz (32)
//   Grete oo Fritz (cousins): Lotte (40), who has Jörg and Anna twice among her ancestors
//   Ülrich with Rosa Nüßle (23), a marriage of the kind "U"; Otto Still (22, hidden) is kin
//   to nobody.

#include "familydb/fields.h"
#include "familydb/children.h"
#include "familydb/fieldreads.h"
#include "platform/db/statementcount.h"
#include "platform/db/table.h"
#include "reports/charts/kinship.h"
#include "reports/statistics/lifedatastatistics.h"
#include "reports/statistics/subjectstatistics.h"
#include "support/headlessdb.h"

#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace unit_godparentkinship_test {

namespace f = familydb::fields;
using reports::charts::KinshipRows;
using reports::charts::KinshipSearcher;

struct Godparent {
    int child, godparent;
};

// Godchild and godparent of every link: Lotte's uncle and both great-grandparents (each met
// on two lines), Karl's half-brother and stepmother, Fritz's hidden father, Grete's husband
// who is her cousin as well, Hans's hidden stranger, Maria's sister-in-law's husband, Ülrich's
// partner of a union of kind "U", Käthe's brother's partner of an unmarked marriage, Hans's
// half-uncle, Grete's aunt who is her mother-in-law, the hidden Franz's brother-in-law, and
// Ülrich's half-brother's wife.
const Godparent kGodparents[] = {
    {40, 30}, {40, 1}, {40, 2}, {10, 12}, {10, 3}, {32, 21}, {31, 32}, {30, 22},
    {20, 21}, {12, 23}, {11, 24}, {30, 12}, {31, 11}, {21, 10}, {12, 20},
};
// Persons the privacy filter hides: as godchildren they are not counted.
const QList<int> kHidden = {21, 22};
// The godchildren of the male sex ("m", "M", "M ").
const QList<int> kMen = {10, 12, 30, 32};

class GodparentKinshipTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        db::setStatementCounting(true);
        HeadlessDbTest::SetUp();
        createDatabase();
        const auto person = [](int pn, int father, int mother, const char* sex, const char* surname, const char* given,
                               const char* born, const char* hidden = "nein") {
            return QVariantMap{{f::PN, pn},
                               {f::Vater, father},
                               {f::Mutter, mother},
                               {f::Geschl, QString::fromUtf8(sex)},
                               {f::FName, QString::fromUtf8(surname)},
                               {f::VName, QString::fromUtf8(given)},
                               {f::GebDat, QString::fromUtf8(born)},
                               {f::Punt, QString::fromUtf8(hidden)}};
        };
        testsupport::appendRows(
            state().DatabaseDir, familydb::tables::Ahnen,
            {person(1, 0, 0, "m", "Brückner", "Jörg", "1780.01.01"), person(2, 0, 0, "f", "Wörle", "Anna", "1782.01.01"),
             person(3, 0, 0, " F", "Schäfer", "Berta", "1790.01.01"),
             person(10, 1, 2, "M", "Brückner", "Karl", "1805.01.01"),
             person(11, 1, 2, "f", "Brückner", "Käthe", "1807.01.01"),
             person(12, 1, 3, "M ", "Brückner", "Ülrich", "1815.01.01"),
             person(20, 0, 0, "f", "Öser", "Maria", "1806.01.01"),
             person(21, 0, 0, "m", "Bäcker", "Franz", "1804.01.01", "ja"),
             person(22, 0, 0, "m", "Still", "Otto", "1800.01.01", "ja"),
             person(23, 0, 0, "f", "Nüßle", "Rosa", "1816.01.01"), person(24, 0, 0, "f", "Dürr", "Liese", "1808.01.01"),
             person(30, 10, 20, "m", "Brückner", "Hans", "1830.01.01"),
             person(31, 10, 20, "f", "Brückner", "Grete", "1832.01.01"),
             person(32, 21, 11, "m", "Bäcker", "Fritz", "1831.01.01"),
             person(40, 32, 31, "f", "Bäcker", "Lotte", "1855.01.01")});
        const auto marriage = [](int en, int man, int manOrdinal, int wife, const char* mark, const char* kind = "") {
            return QVariantMap{{f::EN, en},   {f::PNM, man}, {f::ENrM, manOrdinal},           {f::PNF, wife},
                               {f::ENrF, 1},  {f::V, QString::fromUtf8(mark)}, {f::MarriageKind, QString::fromUtf8(kind)},
                               {f::Datum, QStringLiteral("01.06.1850")}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {marriage(1, 1, 1, 2, "X"), marriage(2, 1, 2, 3, "x "), marriage(3, 10, 1, 20, "X"),
                                 marriage(4, 10, 2, 24, ""), marriage(5, 21, 1, 11, "X", "K"),
                                 marriage(6, 32, 1, 31, "X"), marriage(7, 12, 1, 23, "X", "U")});
        QList<QVariantMap> links;
        for (const Godparent& g : kGodparents)
            links << QVariantMap{{f::PN, g.child}, {f::PNV, g.godparent}, {f::EN, 0}, {f::Art, familydb::kGodparentKind}};
        // A witness is no godparent.
        links << QVariantMap{{f::PN, 40}, {f::PNV, 24}, {f::EN, 0}, {f::Art, QStringLiteral("TRZ")}};
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund, links);
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        // The privacy filter on, by the marker only: every person is born before 2100.
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::Edit1, QStringLiteral("2100"));
    }
    void TearDown() override {
        HeadlessDbTest::TearDown();
        db::setStatementCounting(false);
    }

    // The persons in the order of their numbers.
    static QList<int> persons() { return {1, 2, 3, 10, 11, 12, 20, 21, 22, 23, 24, 30, 31, 32, 40}; }

    // The godparent kinship entries of `subjects` as "category:words=count", sorted.
    static QString kinshipEntries(const reports::SubjectStatistics& subjects) {
        QStringList entries;
        for (const int category : {1, 2})
            for (const auto& e : subjects.record(reports::SubjectGodparentKinship).category(category))
                entries << QString::number(category) + u':' + e.Name + u'=' + QString::number(e.Mentions[0]);
        entries.sort();
        return entries.join(u'|');
    }
    // Those of a statistics run over `run`.
    QString countedKinship(const QList<int>& run, qint64* statements = nullptr) {
        reports::LifeDataCounts counts;
        reports::StartLifeData(counts, reports::StatisticsSettings(), false);
        db::resetStatementCount();
        for (const int pn : run) reports::CollectLifeDataLines(*database, pn, counts);
        if (statements) *statements = db::statementCount();
        reports::FinishLifeData(counts);
        return kinshipEntries(*counts.subjects);
    }
};

// The run counts each godparent of a shown godchild by the words a search of its own finds
// for that pair, and its search reads no table a second time: a run whose persons have
// godparents asks no more statements than one over a person without any.
TEST_F(GodparentKinshipTest, TheRunsWordsAreThoseOfASearchReadingTheTablesItself) {
    reports::SubjectStatistics expected;
    QStringList words;
    for (const Godparent& g : kGodparents) {
        if (kHidden.contains(g.child)) continue;
        const QString text = reports::charts::GetKinshipText(*database, g.child, g.godparent, 5, 5, false, false);
        words << text;
        // Men's godparents are counted in category 2, the others' in 1.
        expected.CountGodparentKinship(kMen.contains(g.child) ? 2 : 1, 1, text);
    }
    // The fixture gives the words it is made for.
    const QString all = words.join(u'|');
    for (const char* word : {"Onkel mütterlicherseits", "Urgroßvater väterlicherseits", "Halb-Bruder", "Stiefmutter",
                             "Vetter väterlicherseits, Ehemann", "Vater", "Schwiegermutter", "Schwägerin"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(word))) << word << ": " << all.toStdString();
    EXPECT_EQ(words.count(QString()), 4) << "godparents of no kinship: " << all.toStdString();
    const QString expectedEntries = kinshipEntries(expected);

    qint64 withGodparents = 0, without = 0;
    EXPECT_EQ(countedKinship(persons(), &withGodparents).toStdString(), expectedEntries.toStdString());
    // In another order (the godchildren first) the words are the same.
    QList<int> reversed = persons();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(countedKinship(reversed).toStdString(), expectedEntries.toStdString());
    // Liese (24) has no godparents.
    EXPECT_EQ(countedKinship({24}, &without), QString());
    EXPECT_EQ(withGodparents, without) << "the kinship search reads no table of its own";
}

// A searcher over rows handed to it answers every question as a searcher reading through
// its own cursors, whatever rows it holds: every pair of persons, with and without the lines
// by marriage and the godparents, restricted or not; with some tables not handed over it
// reads those itself.
TEST_F(GodparentKinshipTest, ASearcherOverHandedRowsAnswersAsOneReadingItself) {
    // The rows as a run reads them, in the order of entry.
    const auto rows = [&](int parts) {
        auto r = std::make_shared<KinshipRows>();
        if (parts & KinshipRows::Persons) {
            db::Table* a = database->ATab;
            for (a->first(); !a->eof(); a->next())
                r->addPerson(familydb::rows::number(a, f::PN), familydb::rows::number(a, f::Vater),
                             familydb::rows::number(a, f::Mutter), familydb::rows::text(a, f::Geschl));
            // A number met again keeps its first row.
            r->addPerson(40, 0, 0, QStringLiteral("m"));
            r->complete(KinshipRows::Persons);
        }
        if (parts & KinshipRows::Marriages) {
            db::Table* e = database->ETab;
            for (e->first(); !e->eof(); e->next())
                r->addMarriage(familydb::rows::number(e, f::PNM), familydb::rows::number(e, f::ENrM),
                               familydb::rows::number(e, f::PNF), familydb::rows::number(e, f::ENrF),
                               familydb::rows::text(e, f::V), familydb::rows::text(e, f::MarriageKind));
            r->complete(KinshipRows::Marriages);
        }
        if (parts & KinshipRows::Godparents) {
            for (const Godparent& g : kGodparents) r->addGodparent(g.child, g.godparent);
            r->complete(KinshipRows::Godparents);
        }
        return r;
    };
    const QList<int> everyone = persons() + QList<int>{0, 99};
    KinshipSearcher own(*database);
    for (const int parts : {KinshipRows::Persons | KinshipRows::Marriages | KinshipRows::Godparents,
                            int(KinshipRows::Persons), KinshipRows::Marriages | KinshipRows::Godparents, 0}) {
        SCOPED_TRACE(parts);
        KinshipSearcher handed(*database, rows(parts));
        int withWords = 0;
        for (const int p1 : everyone)
            for (const int p2 : everyone)
                for (const int inLaw : {0, 5})
                    for (const bool godparents : {false, true})
                        for (const bool restricted : {false, true}) {
                            const QString expected = own.Text(p1, p2, inLaw, 5, godparents, restricted);
                            if (!expected.isEmpty()) ++withWords;
                            EXPECT_EQ(handed.Text(p1, p2, inLaw, 5, godparents, restricted), expected)
                                << p1 << " and " << p2 << ", in-law generations " << inLaw;
                        }
        EXPECT_GT(withWords, 400);
    }
}

}  // namespace unit_godparentkinship_test
