// Real GEDCOM files written by other programs (the shared test data) imported into an empty
// database: as many persons as INDI records, as many unions as FAM records, and every child
// a CHIL line names linked to its parents, in each of the three family modes.
#include "importfixture.h"

#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QDirIterator>
#include <QElapsedTimer>

namespace exchangetest {
namespace {

using exchange::gedcom::FamilyMode;

QString gedcomDir() { return testsupport::sharedTestDataDir() + QStringLiteral("/gedcom/"); }

bool haveTestData() {
    if (QFileInfo::exists(gedcomDir() + "README.md")) return true;
    if (testsupport::runningInCi()) ADD_FAILURE() << "shared GEDCOM test data missing: " << gedcomDir().toStdString();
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

class RealFiles : public ImportTest, public ::testing::WithParamInterface<std::tuple<RealFile, ModeName>> {};

TEST_P(RealFiles, PersonsUnionsAndParentLinks) {
    if (!haveTestData()) GTEST_SKIP() << "no shared GEDCOM test data";
    const RealFile& c = std::get<0>(GetParam());
    importOptions.FamGrp = std::get<1>(GetParam()).mode;
    const QString copy = files_.path() + u'/' + QFileInfo(QString::fromUtf8(c.file)).fileName();
    ASSERT_TRUE(QFile::copy(gedcomDir() + QString::fromUtf8(c.file), copy));
    ASSERT_TRUE(importFile(copy)) << logText().left(3000).toStdString();
    const int fictitious = run->context().fictitiousFathers;
    EXPECT_EQ(rows(database->ATab) - fictitious, c.indi) << c.file;
    EXPECT_EQ(rows(database->ETab), c.fam) << c.file << "\n" << logText().left(3000).toStdString();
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
    if (!haveTestData()) GTEST_SKIP() << "no shared GEDCOM test data";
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
