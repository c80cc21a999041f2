/*
 * Tests derived from this fixture share one invented family, written as rows into the test
 * database and then read through the normal report code. Setup swaps the program-wide union kinds
 * for fixed ones and sets the marriage options; teardown puts the kinds back. A test first calls
 * the family builder, which fills the person and marriage tables, opens the database and then
 * turns the privacy filter on. Only after that can the marriage table be positioned or changed,
 * since both helpers work on the open table. Expected texts in the tests depend on these exact
 * dates, names and ordinals.
 */
#pragma once
// A small family for the marriage texts and blocks: a man with two marriages (the first to
// a woman married twice before, with a divorce record of the same union; the second to a
// woman output must hide), their children (one hidden), a daughter married twice, a son
// whose wife is known only from the marriage text, a grandson who married his cousin, and a
// woman with an engagement, a church wedding and a divorce. Persons born from 1900 on are hidden by the privacy filter.

#include "../phrases/phrasefixture.h"

#include "familydb/programcontext.h"
#include "familydb/personpage.h"
#include "reports/entries/marriageoptions.h"
#include "reports/sources/sourceoptions.h"

namespace marriagetest {

using namespace phrasestest;
namespace mopt = reports::options::marriage;

// Tests compare whole output strings with this text, so it must match the placeholder of the
// reports character for character.
inline const QString Hidden = QStringLiteral("***Datenschutz!***");

class MarriageTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        // Program() outlives a single test, so its lists are kept here and restored in TearDown;
        // otherwise later tests would run with these kinds.
        savedKinds_ = Program().UnionKinds;
        savedNames_ = Program().UnionKindNames;
        // Code and name are paired by position: "K" at index 1 belongs to "Kirchliche Trauung",
        // "S" at index 5 to "Scheidung". A kind added to one list needs its name at the same index
        // in the other.
        Program().UnionKinds = {QStringLiteral(" "), QStringLiteral("K"), QStringLiteral("Z"), QStringLiteral("V"),
                      QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("T")};
        Program().UnionKindNames = {QStringLiteral("Trauung"),  QStringLiteral("Kirchliche Trauung"),
                          QStringLiteral("Ziviltrauung"), QStringLiteral("Verlobung"),
                          QStringLiteral("Uneheliche Verbindung"), QStringLiteral("Scheidung"),
                          QStringLiteral("Trennung")};
        options.set(mopt::Zverh, QStringLiteral("oo"));
        options.set(mopt::Zunehel, QStringLiteral("o-o"));
        options.set(mopt::Zschei, QStringLiteral("o|o"));
        options.set(mopt::mEmit, true);
        // Starting values only; tests of other children layouts set these three again after
        // family().
        options.set(mopt::KindGrp, 0);
        options.set(mopt::KindBox, 1);
        options.set(mopt::LayoutGrp, 0);
    }
    void TearDown() override {
        Program().UnionKinds = savedKinds_;
        Program().UnionKindNames = savedNames_;
        PhraseTest::TearDown();
    }

    // enrm and enrf count the union among the man's and the woman's own marriages. A printed line
    // puts the described person's ordinal first: marriage 1 (enrm 1, enrf 3) reads 1/3 for the
    // man, marriage 6 (enrm 1, enrf 2) reads 2/1 for the woman. v is "X" on the row that stands
    // for the union and empty on its further events. Dates are day first or a bare year, unlike
    // the year-first dates of persons.
    void marriage(int en, int pnm, int enrm, int pnf, int enrf, const char* kind, const char* v, const char* date,
                  const char* place = "", const char* text = "", const char* memo = "") {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {{{f::EN, en}, {f::PNM, pnm}, {f::ENrM, enrm}, {f::PNF, pnf}, {f::ENrF, enrf},
                                  {f::MarriageKind, QString::fromUtf8(kind)}, {f::V, QString::fromUtf8(v)},
                                  {f::Datum, QString::fromUtf8(date)}, {f::Ort, QString::fromUtf8(place)},
                                  {f::Text, QString::fromUtf8(text)}, {f::Memo, QString::fromUtf8(memo)}}});
    }
    void family() {
        person(1, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Karl")}, {f::GebDat, QStringLiteral("1850.03.01")},
                   {f::SterDat, QStringLiteral("1910.06.01")}});
        person(2, {{f::FName, QStringLiteral("Weber")}, {f::VName, QStringLiteral("Anna")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1852.07.02")}});
        person(3, {{f::FName, QStringLiteral("Geheim")}, {f::VName, QStringLiteral("Otto")}, {f::GebDat, QStringLiteral("1950")}});
        // The memo and the godparent text serve as markers: the layout tests look for them to tell
        // the short children lists from the detailed ones.
        person(4, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Maria")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1876.04.03")}, {f::Vater, 1}, {f::Mutter, 2},
                   {f::Memo, QStringLiteral("Lehrerin in Neustadt.")}, {f::TaufPat, QStringLiteral("Maria Weber")}});
        person(5, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Hans")}, {f::GebDat, QStringLiteral("1878.09.10")},
                   {f::Vater, 1}, {f::Mutter, 2}});
        // She shares her surname with visible relatives, so only the first name can reveal a leak.
        // The tests search whole outputs for it, so no visible person may be called Lisa.
        person(6, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Lisa")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1955")}, {f::Vater, 1}, {f::Mutter, 2}});
        person(7, {{f::FName, QStringLiteral("Geheim")}, {f::VName, QStringLiteral("Eva")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1951")}});
        person(8, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Peter")}, {f::GebDat, QStringLiteral("1870")}});
        person(9, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Emil")}, {f::GebDat, QStringLiteral("1898.02.03")},
                   {f::Vater, 8}, {f::Mutter, 4}});
        person(10, {{f::FName, QStringLiteral("Stein")}, {f::VName, QStringLiteral("Clara")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1850")}});
        person(11, {{f::FName, QStringLiteral("Stein")}, {f::VName, QStringLiteral("Max")}, {f::GebDat, QStringLiteral("1845")}});
        person(12, {{f::FName, QStringLiteral("Alt")}, {f::VName, QStringLiteral("Rosa")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1890")}});
        person(13, {{f::FName, QStringLiteral("Alt")}, {f::VName, QStringLiteral("Paul")}, {f::GebDat, QStringLiteral("1890")},
                    {f::Vater, 3}, {f::Mutter, 12}});
        // Her father is 5 and Emil's mother is 4, both children of 1 and 2, which makes marriage
        // 11 a union of cousins. Born in 1899, she stays just below the filter's year.
        person(14, {{f::FName, QStringLiteral("Brunn")}, {f::VName, QStringLiteral("Frieda")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1899")}, {f::Vater, 5}});
        marriage(1, 1, 1, 2, 3, "K", "X", "12.05.1875", "Neustadt");
        // Same couple and same ordinals as marriage 1, so this is an event of that union and gets
        // no marriage line of its own.
        marriage(2, 1, 1, 2, 3, "S", "", "01.01.1880");
        marriage(3, 1, 2, 7, 1, "", "X", "03.04.1895");
        // A wife number of 0 means there is no person record; her name and dates exist only in the
        // text field.
        marriage(4, 5, 1, 0, 0, "", "X", "1905", "", "Müller Berta *01.02.1880 +03.04.1920");
        marriage(5, 8, 1, 4, 1, "", "X", "1897");
        marriage(6, 3, 1, 4, 2, "", "X", "1920");
        marriage(7, 11, 1, 10, 1, "V", "", "01.01.1870");
        marriage(8, 11, 1, 10, 1, "K", "X", "01.06.1870");
        marriage(9, 11, 1, 10, 2, "S", "", "01.01.1880");
        marriage(10, 3, 2, 12, 1, "", "X", "01.01.1960");
        marriage(11, 9, 1, 14, 1, "", "X", "1920");
        open();
        options.set(opt::oLeb, true);
        options.set(opt::Edit1, QStringLiteral("1900"));
    }
    // Ehen.db on the marriages of pn (by the person's sex), standing on marriage en.
    void onMarriage(int pn, int en) {
        at(pn);
        familydb::DisplayEhen(*database, pn);  // the range stays set without an ordinal 1
        // en is the record's EN, not an ordinal. Returning from inside the loop leaves the cursor
        // on the match, which is what the caller relies on.
        for (database->ETab->first(); !database->ETab->eof(); database->ETab->next())
            if (database->ETab->fieldByName(f::EN).asInteger() == en) return;
        // FAIL leaves only this helper; the calling test runs on with the cursor past the last
        // marriage unless it checks for the failure.
        FAIL() << "marriage " << en << " of " << pn;
    }
    // Changes one field of marriage en.
    void setMarriageField(int en, const QString& field, const QVariant& value) {
        db::Table* e = database->ETab;
        // A range left from showing one person's marriages could exclude the wanted record, and
        // the search by EN alone needs an index that starts with it. Neither is restored
        // afterwards, so a test that needs a person's range must call onMarriage again.
        e->cancelRange();
        e->setIndexName(QString());
        // Stops before edit() when the marriage is missing, so that no other record is changed by
        // mistake.
        ASSERT_TRUE(e->findKey({en}));
        e->edit();
        e->setValue(field, value);
        e->post();
    }

private:
    QStringList savedKinds_, savedNames_;
};

// Plain text with protected blanks written as "_" for readable cases.
inline QString P(const char* s) { return QString::fromUtf8(s).replace(QLatin1Char('_'), PB); }

}  // namespace marriagetest
