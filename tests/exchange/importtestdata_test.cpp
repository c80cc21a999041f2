// Real GEDCOM files written by other programs (the shared test data) imported into an empty
// database: as many persons as INDI records, as many unions as FAM records (in the mode with
// own rows for family events: as many couple records, and a row per event), and every child a
// CHIL line names linked to its parents, in each of the three family modes.
#include "importfixture.h"

#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>

namespace exchangetest {
namespace {

using exchange::gedcom::FamilyMode;

QString gedcomDir() { return testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/"); }

bool haveTestData() {
    if (QFileInfo::exists(gedcomDir() + "README.md")) return true;
    if (testsupport::runningInCi()) ADD_FAILURE() << "GEDCOM test data missing: " << gedcomDir().toStdString();
    return false;
}

struct RealFile {
    const char* file;
    int indi;      // README
    int fam;       // README
    // Children: the distinct cross-references of "1 CHIL" lines that name an INDI record of
    // the file, counted like the README's columns. A person has one father and one mother,
    // so a child named by two families is one link (the second family goes to its memo);
    // CHIL lines that name no record (queen.ged has many) link nobody.
    int children;
};

struct ModeName {
    FamilyMode mode;
    const char* name;
};

// The union rows of the mode with own rows for family events, read from the file on its own:
// every FAM record gives one row, and each family event after its first one a further row.
int ownModeUnionRows(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return -1;
    static const QSet<QByteArray> events{"EVEN", "RESI", "CENS", "MARR", "ORDI", "ENGA", "DIVF",
                                         "DIV",  "ANUL", "SLGS", "MARB", "MARC", "MARL", "MARS"};
    QByteArray all = in.readAll();
    all.replace("\r\n", "\n");
    all.replace('\r', '\n');
    int rows = 0, inFamily = 0;
    bool fam = false;
    for (const QByteArray& raw : all.split('\n')) {
        const QList<QByteArray> parts = raw.trimmed().split(' ');
        if (parts.isEmpty()) continue;
        if (parts[0] == "0") {
            rows += fam ? std::max(1, inFamily) : 0;
            fam = parts.size() >= 3 && parts[1].startsWith('@') && parts[2] == "FAM";
            inFamily = 0;
        } else if (fam && parts[0] == "1" && parts.size() >= 2 && events.contains(parts[1])) {
            ++inFamily;
        }
    }
    return rows + (fam ? std::max(1, inFamily) : 0);
}

// Rows of Ehen.db that are a couple record ("V" X).
int coupleRecords(db::Table* e) {
    int n = 0;
    e->cancelRange();
    for (e->first(); !e->eof(); e->next())
        if (e->value(familydb::fields::V).toString() == QLatin1String("X")) ++n;
    return n;
}

class RealFiles : public ImportTest, public ::testing::WithParamInterface<std::tuple<RealFile, ModeName>> {};

TEST_P(RealFiles, PersonsUnionsAndParentLinks) {
    if (!haveTestData()) GTEST_SKIP() << "no GEDCOM test data";
    const RealFile& c = std::get<0>(GetParam());
    importOptions.FamGrp = std::get<1>(GetParam()).mode;
    const QString copy = files_.path() + u'/' + QFileInfo(QString::fromUtf8(c.file)).fileName();
    ASSERT_TRUE(QFile::copy(gedcomDir() + QString::fromUtf8(c.file), copy));
    ASSERT_TRUE(importFile(copy)) << logText().left(3000).toStdString();
    const int fictitious = run->context().fictitiousFathers;
    EXPECT_EQ(rows(database->ATab) - fictitious, c.indi) << c.file;
    if (importOptions.FamGrp == FamilyMode::OwnUnionRows) {
        // Each family event its own row; one couple record per family.
        EXPECT_EQ(rows(database->ETab), ownModeUnionRows(copy)) << c.file;
        EXPECT_EQ(coupleRecords(database->ETab), c.fam) << c.file;
    } else {
        EXPECT_EQ(rows(database->ETab), c.fam) << c.file << "\n" << logText().left(3000).toStdString();
    }
    EXPECT_EQ(parentLinks(), c.children) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealFiles,
    ::testing::Combine(
        ::testing::Values(RealFile{"real/royal92.ged", 3010, 1422, 2018}, RealFile{"real/pres2020.ged", 2322, 1115, 1248},
                          RealFile{"real/queen.ged", 4683, 2863, 3157},
                          RealFile{"real/IvarKingOfDublin.ged", 1288, 495, 850},
                          RealFile{"real/bourbon.ged", 303, 139, 187}, RealFile{"real/kennedy.ged", 208, 75, 129},
                          RealFile{"real/washington.ged", 529, 114, 427},
                          RealFile{"real/wikipedia-gods.ged", 2374, 0, 0},
                          RealFile{"real/lotr-ftree.ged", 108, 39, 79},
                          RealFile{"real/japanese-imperial-paf22.ged", 187, 167, 160},
                          RealFile{"real/gedcom4j-551-sample1-descendants.ged", 845, 271, 597},
                          RealFile{"real/gedcom4j-551-sample3-burzyn.ged", 4578, 1305, 3487},
                          RealFile{"real/german-paf-tbinder.ged", 147, 77, 77},
                          RealFile{"real/john_of_sea_20101009.ged", 61, 27, 38}),
        ::testing::Values(ModeName{FamilyMode::FamsChil, "FamsChil"}, ModeName{FamilyMode::HusbWifeChil, "HusbWifeChil"},
                          ModeName{FamilyMode::OwnUnionRows, "OwnUnionRows"})),
    [](const auto& info) {
        QString name = QFileInfo(QString::fromUtf8(std::get<0>(info.param).file)).completeBaseName();
        name.replace(u'-', u'_');
        return name.toStdString() + "_" + std::get<1>(info.param).name;
    });

// The edge and torture files: each imports without a crash or an escaping error, and every
// malformed one leaves its problems in the log.
TEST_F(ImportTest, EdgeAndTortureFilesImportWithTheirProblemsLogged) {
    if (!haveTestData()) GTEST_SKIP() << "no GEDCOM test data";
    QStringList files;
    for (const char* folder : {"edge", "torture"}) {
        QDirIterator it(gedcomDir() + QString::fromUtf8(folder), {"*.ged", "*.GED"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
    }
    files.sort();
    ASSERT_GE(files.size(), 30);
    int imported = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString copy = files_.path() + u'/' + QFileInfo(file).fileName();
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(file, copy));
        bool ok = false;
        EXPECT_NO_THROW(ok = importFile(copy));
        if (ok) ++imported;
        EXPECT_FALSE(run->summaryText().isEmpty());
        // Not reported by the import yet: a person who is his own ancestor, a FAMS pointer to
        // a family that the file does not hold, and empty lines (the line source cannot tell
        // them from the empty lines of a CR after LF line end).
        static const QStringList unchecked{"malformed-circular-reference.ged", "malformed-missing-xref.ged",
                                           "malformed-blank-lines.ged"};
        const QString name = QFileInfo(file).fileName();
        if (name.startsWith("malformed-") && ok && !unchecked.contains(name)) {
            EXPECT_GT(run->log().count(), 0) << "a malformed file without a message in the log";
        }
    }
    // Only files whose character set cannot be read are refused as a whole.
    EXPECT_GE(imported, files.size() - 6) << imported << " of " << files.size();
}

}  // namespace
}  // namespace exchangetest
