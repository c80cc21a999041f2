#pragma once
// A list run over a small family with a cousin marriage: the proband Max Kern's parents
// Otto Kern and Anna Lang are first cousins (Otto's father Paul and Anna's mother Berta are
// siblings), so Jürgen Kern and Lina Wörle stand twice in the ancestor table, and Jürgen's
// parents Hans Kern and Grete Haas twice above them. Otto was married before (to Sophie
// Jäger, the marriage not selected); their son Fritz is Max's half-brother, Maria his full
// sister, born 1920 (hidden when persons from 1900 on are suppressed).
//
// Worked out by hand (generation budget 10, start number 1):
//   places  1 Max, 2 Otto, 3 Anna, 4 Paul, 5 Emma, 6 Karl, 7 Berta, 8 Jürgen, 9 Lina,
//           14 Jürgen, 15 Lina, 16 Hans, 17 Grete, 28 Hans, 29 Grete    -> 15 places
//   persons 1 to 11 (Max, Otto, Anna, Paul, Emma, Karl, Berta, Jürgen, Lina, Hans, Grete)
//           -> 11 persons; with the proband's sister written beside him 12
//   generations: numbers 1 to 29 span the generations 0 to 4 -> 5 generations
//   implex (15 - 11) / 15 = 26,67 %; with the sister (15 - 12) / 15 = 20,00 %

#include "reports/phrases/phrasefixture.h"

#include "common/charsets.h"
#include "familydb/fieldreads.h"
#include "familydb/programcontext.h"
#include "lists/itemprotocol.h"
#include "lists/listoptions.h"
#include "reports/entries/marriageoptions.h"
#include "reports/lists/listappendices.h"
#include "reports/output/preview.h"

#include <QDir>
#include <QStandardPaths>

namespace liststest {

namespace f = familydb::fields;
namespace lopt = lists::options;

// One person of a fixture family: PN, father, mother, sex, names, birth date and place.
struct Person {
    int pn, father, mother;
    const char* sex;
    const char* surname;
    const char* given;
    const char* born;
    const char* place = "";
};
// One union: number, husband with his ordinal, wife with hers, marked "X", date.
struct Union {
    int en, man, manOrdinal, wife, wifeOrdinal;
    const char* selected;
    const char* date;
};

inline const QList<Person> kCousinFamily = {
    {1, 2, 3, "m", "Kern", "Max", "1890.02.01", "Adorf"},
    {14, 2, 3, "f", "Kern", "Maria", "1920.02.02"},
    {12, 2, 13, "m", "Kern", "Fritz", "1885.01.01"},
    {13, 0, 0, "f", "Jäger", "Sophie", "1858.04.04"},
    {2, 4, 5, "m", "Kern", "Otto", "1860.06.10", "Adorf Nord"},
    {3, 6, 7, "f", "Lang", "Anna", "1865.03.05", "Adorfer Höhe"},
    {4, 8, 9, "m", "Kern", "Paul", "1830.01.20"},
    {5, 0, 0, "f", "Roth", "Emma", "1835.07.08"},
    {6, 0, 0, "m", "Lang", "Karl", "1835.03.12"},
    {7, 8, 9, "f", "Kern", "Berta", "1838.09.09"},
    {8, 10, 11, "m", "Kern", "Jürgen", "1800.05.05"},
    {9, 0, 0, "f", "Wörle", "Lina", "1805.12.24"},
    {10, 0, 0, "m", "Kern", "Hans", "1770.01.01"},
    {11, 0, 0, "f", "Haas", "Grete", "1775.01.01"},
};
inline const QList<Union> kCousinUnions = {
    {1, 2, 1, 13, 1, "", "1884"},   {2, 2, 2, 3, 1, "X", "1889"}, {3, 4, 1, 5, 1, "X", "1858"},
    {4, 6, 1, 7, 1, "X", "1862"},   {5, 8, 1, 9, 1, "X", "1828"}, {6, 10, 1, 11, 1, "X", "1798"},
};

class ListTest : public phrasestest::PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        options.set(reports::options::marriage::Zverh, QStringLiteral("verh."));
        options.set(lopt::GenCtr, 10);
        options.set(lopt::mImplex, true);
        options.set(lopt::mPGeschw, false);
        options.set(lopt::mAbBem, false);
        options.set(lopt::LayoutGrp, 0);
    }
    void TearDown() override {
        report->closing = reports::ClosingWriters();
        run_.reset();
        appendices_.reset();
        PhraseTest::TearDown();
    }

    // Writes a family into the database folder: the small script of every fixture here.
    void writeFamily(const QList<Person>& persons, const QList<Union>& unions) {
        for (const Person& p : persons) {
            QVariantMap fields{{f::FName, QString::fromUtf8(p.surname)}, {f::VName, QString::fromUtf8(p.given)},
                               {f::Vater, p.father}, {f::Mutter, p.mother}, {f::Geschl, QString::fromUtf8(p.sex)},
                               {f::GebDat, QString::fromUtf8(p.born)}};
            if (*p.place) fields.insert(f::GebOrt, QString::fromUtf8(p.place));
            person(p.pn, fields);
        }
        QList<QVariantMap> rows;
        for (const Union& u : unions)
            rows.append({{f::EN, u.en}, {f::PNM, u.man}, {f::ENrM, u.manOrdinal}, {f::PNF, u.wife},
                         {f::ENrF, u.wifeOrdinal}, {f::V, QString::fromUtf8(u.selected)},
                         {f::Datum, QString::fromUtf8(u.date)}});
        if (!rows.isEmpty()) testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen, rows);
    }
    void cousinFamily() {
        writeFamily(kCousinFamily, kCousinUnions);
        open();
    }

    lists::ListRun& run() {
        if (!appendices_) {
            // The report's closing run reaches the list tables as the main window wires them.
            appendices_ = std::make_unique<reports::ListAppendices>(*database, *report);
            reports::ClosingWriters& w = report->closing;
            w.personIndex = [this] { appendices_->BuildPersonIndex(); };
            w.alphabeticalPersonList = [this] { appendices_->WriteAlphabeticalPersonList(); };
            w.releaseTables = [this] { appendices_->ReleaseTables(); };
        }
        if (!run_) run_ = std::make_unique<lists::ListRun>(lists::ListRun{*database, *report, *appendices_, user, {}});
        return *run_;
    }

    // The whole menu item for person pn (number k in the main Kekule table) into outDir +
    // file; answers the result and leaves the written RTF in `rtf`.
    lists::ItemResult runItem(int pn, double k, const QString& file) {
        user.answerFile(outDir + file);
        const lists::ItemResult r = lists::RunAncestorListItem(run(), pn, k);
        rtf = reportstest::readBytes(outDir + file).isEmpty() ? QString()
                                                               : DecodeCp1252(reportstest::readBytes(outDir + file));
        return r;
    }
    // The written list as a reader sees it (index entries, bookmarks and fields dropped).
    QString plain() const { return reports::PreviewPlainText(rtf); }

    // The work tables a run may leave in the database folder.
    QStringList leftWorkTables() const {
        QStringList left;
        for (const QString& name : {QStringLiteral("_KkScr.db"), QStringLiteral("_WorkScr.db"),
                                    QStringLiteral("_Travail.db"), QStringLiteral("_MarrScr.db"),
                                    QStringLiteral("_FBAbk.db")})
            if (QFileInfo::exists(QDir(state().DatabaseDir).filePath(name))) left << name;
        return left;
    }

    QString rtf;
    std::unique_ptr<reports::ListAppendices> appendices_;
    std::unique_ptr<lists::ListRun> run_;
};

}  // namespace liststest
