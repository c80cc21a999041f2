// Whether a path lies in a folder, as written and with links followed: the folder itself, a
// sibling with the same beginning, "..", a trailing "/", and a link that leads out.

#include "common/foldercontainment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_foldercontainment_test {

namespace {

TEST(FolderContainment, EdgesOfTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    // root/a/b (the folder, with a file and a subfolder), root/a/bc (its sibling), root/out
    // (outside), and in the folder links to outside and to its own subfolder.
    for (const char* folder : {"a/b/sub", "a/bc", "out"})
        ASSERT_TRUE(QDir().mkpath(root + u'/' + QLatin1String(folder)));
    for (const char* file : {"a/b/x.txt", "a/b/sub/y.txt", "a/bc/x.txt", "out/z.txt"}) {
        QFile f(root + u'/' + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/out"), root + QStringLiteral("/a/b/hinaus")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a/b/sub"), root + QStringLiteral("/a/b/innen")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a/b"), root + QStringLiteral("/zum-ordner")));
    const QString folder = root + QStringLiteral("/a/b");

    struct Case {
        const char* path;    // below root
        const char* folder;  // below root
        bool asWritten, asWrittenWithItself, resolved, resolvedWithItself;
    };
    const Case cases[] = {
        {"a/b/x.txt", "a/b", true, true, true, true},
        {"a/b/sub/y.txt", "a/b/", true, true, true, true},              // trailing "/" on the folder
        {"a/b", "a/b", false, true, false, true},                       // the folder itself
        {"a/b/", "a/b", false, true, false, true},                      // ... written with "/"
        {"a/b/sub/..", "a/b", false, true, false, true},                // ... reached by ".."
        {"a/bc/x.txt", "a/b", false, false, false, false},              // a sibling with the same beginning
        {"a/bc", "a/b", false, false, false, false},
        {"a/b/../bc/x.txt", "a/b", false, false, false, false},         // ".." out of the folder
        {"a/b/sub/../../b/x.txt", "a/b", true, true, true, true},       // ".." out and back in
        {"a", "a/b", false, false, false, false},                       // the parent
        {"a/b/hinaus/z.txt", "a/b", true, true, false, false},          // a link out of the folder
        {"a/b/hinaus", "a/b", true, true, false, false},
        {"a/b/innen/y.txt", "a/b", true, true, true, true},             // a link that stays inside
        {"zum-ordner/x.txt", "a/b", false, false, true, true},          // the folder reached through a link
        {"a/b/neu.txt", "a/b", true, true, false, false},               // not there yet: only as written
        {"A/B/x.txt", "a/b", false, false, false, false},               // names have case
        {"", "a/b", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path).isEmpty() ? QString() : root + u'/' + QString::fromUtf8(c.path);
        const QString in = root + u'/' + QString::fromUtf8(c.folder);
        SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
        EXPECT_EQ(IsInsideFolder(path, in, FolderItself::DoesNotCount, FolderLinks::AsWritten), c.asWritten);
        EXPECT_EQ(IsInsideFolder(path, in, FolderItself::Counts, FolderLinks::AsWritten), c.asWrittenWithItself);
        EXPECT_EQ(IsInsideFolder(path, in, FolderItself::DoesNotCount, FolderLinks::Resolved), c.resolved);
        EXPECT_EQ(IsInsideFolder(path, in, FolderItself::Counts, FolderLinks::Resolved), c.resolvedWithItself);
    }
    // No folder holds nothing; the root folder holds everything below it.
    EXPECT_FALSE(IsInsideFolder(folder + QStringLiteral("/x.txt"), QString(), FolderItself::Counts, FolderLinks::AsWritten));
    EXPECT_TRUE(IsInsideFolder(folder + QStringLiteral("/x.txt"), QStringLiteral("/"), FolderItself::DoesNotCount, FolderLinks::AsWritten));
    EXPECT_TRUE(IsInsideFolder(folder + QStringLiteral("/x.txt"), QStringLiteral("/"), FolderItself::DoesNotCount, FolderLinks::Resolved));
    // A relative path is taken from the working folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("sub/y.txt"), folder, FolderItself::DoesNotCount, FolderLinks::AsWritten));
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("../bc/x.txt"), QStringLiteral("."), FolderItself::DoesNotCount, FolderLinks::AsWritten));
    QDir::setCurrent(before);
}

}  // namespace

}  // namespace unit_foldercontainment_test
