#pragma once
// An ancestor list of twelve persons with pedigree collapse: the proband Max Kern (1), his
// parents, grand- and great-grandparents; Karl Lang (6) is the mother's father and stands
// again under 24. The list's number table "_KkScr.db" (Kek, PN, num, nro) is written by hand,
// as the Kekule walk of the list would leave it, and the list's real work table
// "_WorkScr.db" comes from the list tables of the report.

#include "marriagefixture.h"

#include "reports/lists/listwork.h"

#include <utility>
#include <vector>

namespace ancestortest {

using namespace marriagetest;

// Kekule number -> person of the fixture's list, in the order the list walks them.
inline const std::vector<std::pair<int, int>> kList = {{1, 1},  {2, 2},  {3, 3},   {4, 4},  {5, 5},
                                                       {6, 6},  {7, 7},  {8, 8},   {9, 9},  {12, 10},
                                                       {13, 11}, {24, 6}, {25, 12}};

class AncestorTest : public MarriageTest {
protected:
    void TearDown() override {
        if (ctx) {
            ctx->workTable = nullptr;
            ctx->numberTable = nullptr;
        }
        numbers_.reset();
        if (work_) work_->dropWorkTable();
        work_.reset();
        MarriageTest::TearDown();
    }

    void ancestors() {
        ancestorRows();
        open();
    }
    // The persons and marriages, before the database is opened.
    void ancestorRows() {
        person(1, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Max")}, {f::Vater, 2}, {f::Mutter, 3},
                   {f::GebDat, QStringLiteral("1920.02.01")}, {f::GebOrt, QStringLiteral("Altdorf")},
                   {f::SterDat, QStringLiteral("1990.04.03")}, {f::SterOrt, QStringLiteral("Berg")}});
        person(2, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Otto")}, {f::Vater, 4}, {f::Mutter, 5},
                   {f::GebDat, QStringLiteral("1890.06.10")}, {f::GebOrt, QStringLiteral("Altdorf")}});
        person(3, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Anna")}, {f::Geschl, QStringLiteral("f")},
                   {f::Vater, 6}, {f::Mutter, 7}, {f::GebDat, QStringLiteral("1895.03.05")}, {f::GebOrt, QStringLiteral("Berg")}});
        person(4, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Paul")}, {f::Vater, 8}, {f::Mutter, 9},
                   {f::GebDat, QStringLiteral("1860.01.20")}, {f::SterDat, QStringLiteral("1930.11.02")},
                   {f::SterOrt, QStringLiteral("Altdorf")}});
        person(5, {{f::FName, QStringLiteral("Roth")}, {f::VName, QStringLiteral("Emma")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1865.07.08")}});
        person(6, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Karl")}, {f::Vater, 10}, {f::Mutter, 11},
                   {f::GebDat, QStringLiteral("1865.03.12")}, {f::GebOrt, QStringLiteral("Berg")},
                   {f::TaufPat, QStringLiteral("Karl Hof")}});
        person(7, {{f::FName, QStringLiteral("Hof")}, {f::VName, QStringLiteral("Berta")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1870.09.09")}});
        person(8, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Jakob")}, {f::GebDat, QStringLiteral("1830.05.05")}});
        person(9, {{f::FName, QStringLiteral("Wirt")}, {f::VName, QStringLiteral("Lina")}, {f::Geschl, QStringLiteral("f")},
                   {f::GebDat, QStringLiteral("1835.12.24")}});
        person(10, {{f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Fritz")}, {f::Vater, 6}, {f::Mutter, 12},
                    {f::GebDat, QStringLiteral("1840.04.04")}});
        person(11, {{f::FName, QStringLiteral("Mai")}, {f::VName, QStringLiteral("Rosa")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1842.08.15")}});
        person(12, {{f::FName, QStringLiteral("Sand")}, {f::VName, QStringLiteral("Eva")}, {f::Geschl, QStringLiteral("f")},
                    {f::GebDat, QStringLiteral("1815.10.10")}});
        marriage(1, 2, 1, 3, 1, "", "X", "1915", "Altdorf");
        marriage(2, 4, 1, 5, 1, "", "X", "1888");
        marriage(3, 6, 2, 7, 1, "", "X", "1893", "Berg");
        marriage(4, 8, 1, 9, 1, "", "X", "1858");
        marriage(5, 10, 1, 11, 1, "", "X", "1863");
        marriage(6, 6, 1, 12, 1, "", "X", "1838");
    }

    // The list's number table with the rows (Kekule number, person), and the work table.
    // Tables made before are dropped first, so each call starts an empty list.
    void listTables(const std::vector<std::pair<int, int>>& rows = kList) {
        ctx->numberTable = nullptr;
        ctx->workTable = nullptr;
        numbers_.reset();
        if (work_) work_->dropWorkTable();
        work_.reset();
        db::TableDef k;
        k.add(f::Kek, db::FieldType::Number);
        k.add(f::PN, db::FieldType::Integer);
        k.add(f::Num, db::FieldType::Integer);
        k.add(QStringLiteral("nro"), db::FieldType::Integer);
        k.addIndex(QStringLiteral("PrimaryIndex"), f::Kek, db::ixPrimary | db::ixUnique);
        k.addIndex(QStringLiteral("InxPN"), f::PN, db::ixCaseInsensitive);
        QList<QVariantMap> list;
        int num = 0;
        for (const auto& [kek, pn] : rows) list.append({{f::Kek, kek}, {f::PN, pn}, {f::Num, ++num}});
        numbers_ = makeTable(QStringLiteral("_KkScr.db"), k, list);
        work_ = std::make_unique<reports::ListWorkTables>(*database);
        work_->openWorkTable();
        ctx->numberTable = numbers_.get();
        ctx->workTable = work_->workTable();
        report->UseMainKekuleTable = false;
    }

    std::unique_ptr<db::Table> numbers_;
    std::unique_ptr<reports::ListWorkTables> work_;
};

// Paragraph starts and ends of the entries.
inline const QString kPrefix = QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar ");
inline const QString kBlock = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");
inline const QString kMarriage = QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 ");
inline const QString kLine = QStringLiteral("\r\n\\line ");
inline const QString kDagger = QString(QChar(0x2020));

}  // namespace ancestortest
