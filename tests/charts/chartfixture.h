#pragma once
// Families for the drawn ancestor tables and charts, numbered so that a person's number is
// its slot: person s has the father 2s and the mother 2s + 1.
//
//   complete  persons 1..31: five full generations with umlauts, every couple married
//             ("X"), the proband married to 40; the proband's father married twice, the
//             second marriage (to the proband's mother) selected.
//   partial   101 with the father 102 and the father's mother 205 only (102's father unknown),
//             the mother's place taken by nobody.
//   alone     301 without any parent.
// Person numbers and slotArray coincide in `complete`, so a slot's expected text can be read
// off the person table.

#include "charts/completeness.h"
#include "lists/listfixture.h"

#include "charts/ancestorslots.h"
#include "common/dates.h"
#include "reports/entries/marriageoptions.h"
#include "reports/output/reportoptions.h"

#include <QDir>
#include <array>
#include <QFileInfo>

namespace chartstest {

using liststest::Person;
using liststest::Union;
namespace f = familydb::fields;

inline QList<Person> completeFamily() {
    static const char* men[] = {"Kern", "Brück", "Lang", "Öhler", "Wörle", "Haas", "Roth", "Jäger"};
    static const char* women[] = {"Anna", "Berta", "Grete", "Lina", "Käthe", "Emma", "Sophie", "Hedwig"};
    static std::array<QByteArray, 32> births;  // stable storage for the rows' date texts
    QList<Person> persons;
    for (int s = 1; s <= 31; ++s) {
        int gen = 0;
        for (int t = s; t > 0; t /= 2)
            ++gen;
        const bool man = s == 1 || s % 2 == 0;
        const int year = 1890 - 28 * (gen - 1);
        births[static_cast<size_t>(s)] =
            QByteArray::number(year) + ".0" + QByteArray::number(1 + s % 9) + ".1" + QByteArray::number(s % 10);
        const char* born = births[static_cast<size_t>(s)].constData();
        const int father = s <= 15 ? 2 * s : 0;
        const int mother = s <= 15 ? 2 * s + 1 : 0;
        persons.append({s, father, mother, man ? "m" : "f", man ? men[s % 8] : men[(s / 2) % 8],
                        man ? "Johann" : women[s % 8], born, s < 8 ? "Adorf" : "Überlingen"});
    }
    persons.append({40, 0, 0, "f", "Zeller", "Maria", "1893.05.05"});
    persons.append({41, 0, 0, "f", "Vogt", "Frieda", "1862.01.01"});
    return persons;
}

inline QList<Union> completeUnions() {
    QList<Union> unions;
    int en = 1;
    unions.append({en++, 1, 1, 40, 1, "X", "1915.06.01"});
    unions.append({en++, 2, 1, 41, 1, "", "1884"});
    for (int s = 2; s <= 30; s += 2)
        unions.append({en++, s, s == 2 ? 2 : 1, s + 1, 1, "X", s < 8 ? "1888.04.04" : "1860"});
    return unions;
}

inline const QList<Person> kPartialFamily = {
    {101, 102, 0, "m", "Adler", "Paul", "1930.03.03", "Berg"},
    {102, 0, 205, "m", "Adler", "Karl", "1900.02.02", "Berg"},
    {205, 0, 0, "f", "Brandt", "Luise", "1875.01.01", "Tal"},
};
inline const QList<Person> kAloneFamily = {
    {301, 0, 0, "f", "Einzel", "Erna", "1950.07.07", "Dorf"},
};

class ChartTest : public liststest::ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        today_.emplace(QStringLiteral("01.12.2026"));
        options.set(reports::options::marriage::Zverh, QStringLiteral("oo"));
        options.set(reports::options::marriage::Zunehel, QStringLiteral("o-o"));
        options.set(reports::options::ATFontGrp, 0);
        options.set(QStringLiteral("mRel"), false);
    }
    void TearDown() override {
        today_.reset();
        ListTest::TearDown();
    }
    // All three families in one database.
    void allFamilies() {
        writeFamily(completeFamily() + kPartialFamily + kAloneFamily, completeUnions());
        open();
    }
    QString readRtf(const QString& file) const { return DecodeCp1252(reportstest::readBytes(outDir + file)); }
    // The ancestor-table analysis window over the cousin family, its report written to
    // "Kern_ATPlot.rtf", its pictures going to the home folder's "bilder/".
    bool analyseCousins(TFATAnalyse& w) {
        writeFamily(liststest::kCousinFamily, liststest::kCousinUnions);
        open();
        w.pictureFolder = home_->path() + QStringLiteral("bilder/");
        user.answerFile(outDir + QStringLiteral("Kern_ATPlot.rtf"));
        return w.AnalyseAncestorTable(*database, *report, user, 1, 10);
    }

private:
    std::optional<FixedToday> today_;  // the day every dated head shows
};

}  // namespace chartstest
