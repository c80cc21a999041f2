// File and folder services over temporary folder trees.
#include "common/fileservices.h"

#include "common/datevalue.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Creates a file (and its folders) below the root.
void touch(const QString& root, const QString& relative, const QByteArray& content = QByteArray("x")) {
    // The default content is a single x, which the copy test later uses to tell a fresh copy from
    // an old file.
    const QString path = root + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT in a helper leaves just the helper. The test is marked as failed, but its
    // body runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Follows links, so a link whose target is gone counts as missing. Tests about links ask isSymLink
// instead.
bool exists(const QString& root, const QString& relative) { return QFileInfo::exists(root + u'/' + relative); }

// Every call checks the cached tree, so a change is seen at the next call.
class RecheckEveryCall {
public:
    // The setter returns the old interval, which the destructor puts back; the setting is shared
    // by the whole process and would otherwise reach later tests.
    RecheckEveryCall() : previous_(SetFileSearchRecheckInterval(0)) {}
    ~RecheckEveryCall() { SetFileSearchRecheckInterval(previous_); }

private:
    int previous_;
};

// Gives each test an empty temporary folder of its own, removed with the fixture, and a search
// that starts without a cached listing.
class FileTree : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with an
        // empty root.
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        InvalidateFileSearchIndex();
    }
    QTemporaryDir tmp;
    QString root;
};

// ---------------------------------------------------------------- FindFileInPaths

struct FindCase {
    const char* name;
    const char* expected;  // relative to the root; "" = not found
};

// FileTree already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in that base a second time.
class FindFileInPathsTest : public FileTree, public ::testing::WithParamInterface<FindCase> {
protected:
    void SetUp() override {
        // Must come first, because root is empty until the base has set it.
        FileTree::SetUp();
        // The tree holds the same name at several depths and in two spellings. Foto.JPG and
        // foto.jpg side by side need a file system that tells case apart.
        for (const char* f : {"a.txt", "A1/deep/a.txt", "A1/c.txt", "A1/deep/d.txt", "A2/c.txt", "B/b.txt",
                              "B/d.txt", "x/Foto.JPG", "x/foto.jpg", ".versteckt/h.txt"})
            touch(root, QString::fromLatin1(f));
    }
};

TEST_P(FindFileInPathsTest, FindsDepthFirst) {
    const FindCase& c = GetParam();
    // An empty expected text stands for "not found" and becomes an empty QString; anything else is
    // made absolute below the root.
    const QString expected = *c.expected ? root + u'/' + QString::fromLatin1(c.expected) : QString();
    EXPECT_EQ(FindFileInPaths(QString::fromLatin1(c.name), root), expected);
}

// In "b?txt" the question mark stands for the dot of b.txt, so a mask character matches it as
// well. "?.jpg" finds nothing, because no picture here has a one-letter name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindFileInPathsTest,
    ::testing::Values(FindCase{"a.txt", "a.txt"},                  // the folder's own file first
                      FindCase{"c.txt", "A1/c.txt"},               // then the first subfolder
                      FindCase{"d.txt", "A1/deep/d.txt"},          // all below it before the next
                      FindCase{"b.txt", "B/b.txt"},
                      FindCase{"C.TXT", "A1/c.txt"},               // without regard to case
                      FindCase{"foto.jpg", "x/foto.jpg"},          // the exact spelling preferred
                      FindCase{"Foto.JPG", "x/Foto.JPG"},
                      FindCase{"h.txt", ".versteckt/h.txt"},       // hidden folders are searched
                      FindCase{"deep/a.txt", "A1/deep/a.txt"},     // a relative name
                      FindCase{"A2\\c.txt", "A2/c.txt"},
                      FindCase{"*.txt", "a.txt"},                  // a mask
                      FindCase{"b?txt", "B/b.txt"}, FindCase{"?.jpg", ""},
                      FindCase{"fehlt.txt", ""},
                      FindCase{"", ""},
                      // Names never reach outside the folder.
                      FindCase{"../a.txt", ""}, FindCase{"A1/../a.txt", ""}, FindCase{"/etc/passwd", ""}));

TEST_F(FileTree, FindFileInPathsNeverLeavesTheFolder) {
    touch(root, QStringLiteral("a.txt"));
    touch(root, QStringLiteral("unten/b.txt"));
    // Both calls name a file that exists, once by climbing up and once by an absolute path, so the
    // empty results show a refusal and not a missing file.
    EXPECT_EQ(FindFileInPaths(QStringLiteral("../a.txt"), root + QStringLiteral("/unten")), QString());
    EXPECT_EQ(FindFileInPaths(root + QStringLiteral("/a.txt"), root + QStringLiteral("/unten")), QString());
}

TEST_F(FileTree, FindFileInPathsFollowsChangesOfTheTree) {
    // Without this the second search could answer from the listing made by the first one and miss
    // b/neu.jpg.
    RecheckEveryCall recheck;
    touch(root, QStringLiteral("a/alt.jpg"));
    EXPECT_EQ(FindFileInPaths(QStringLiteral("neu.jpg"), root), QString());
    touch(root, QStringLiteral("b/neu.jpg"));
    EXPECT_EQ(FindFileInPaths(QStringLiteral("neu.jpg"), root), root + QStringLiteral("/b/neu.jpg"));
    // Folder a is searched before b, so the new file takes over from the hit in b; once it is
    // removed, the search falls back to b.
    touch(root, QStringLiteral("a/neu.jpg"));
    EXPECT_EQ(FindFileInPaths(QStringLiteral("neu.jpg"), root), root + QStringLiteral("/a/neu.jpg"));
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/a/neu.jpg")));
    EXPECT_EQ(FindFileInPaths(QStringLiteral("neu.jpg"), root), root + QStringLiteral("/b/neu.jpg"));
    // The new folders are nested, so the search must notice a change two levels below a folder it
    // already knows.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("a/c/d")));
    touch(root, QStringLiteral("a/c/d/tief.jpg"));
    EXPECT_EQ(FindFileInPaths(QStringLiteral("tief.jpg"), root), root + QStringLiteral("/a/c/d/tief.jpg"));
}

TEST_F(FileTree, FindFileInPathsReusesItsIndexUntilInvalidated) {
    // One day in milliseconds, 86,400,000, which fits an int. No recheck can fall due during the
    // test, so a new file shows up just through the explicit invalidation.
    const int previous = SetFileSearchRecheckInterval(24 * 3600 * 1000);
    touch(root, QStringLiteral("a/x.jpg"));
    EXPECT_EQ(FindFileInPaths(QStringLiteral("x.jpg"), root), root + QStringLiteral("/a/x.jpg"));
    touch(root, QStringLiteral("b/y.jpg"));
    // The tree was listed once; a new file is seen after the index is dropped.
    EXPECT_EQ(FindFileInPaths(QStringLiteral("y.jpg"), root), QString());
    // Names the tree to drop; the fixture calls the same function without an argument.
    InvalidateFileSearchIndex(root);
    EXPECT_EQ(FindFileInPaths(QStringLiteral("y.jpg"), root), root + QStringLiteral("/b/y.jpg"));
    // A hit that has gone is never returned.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/a/x.jpg")));
    // The index was last built while x.jpg was there and is not due for a recheck, so the hit
    // itself has to be tested for existence.
    EXPECT_EQ(FindFileInPaths(QStringLiteral("x.jpg"), root), QString());
    SetFileSearchRecheckInterval(previous);
}

TEST_F(FileTree, FindFileInPathsKeepsTheFolderTextAsGiven) {
    touch(root, QStringLiteral("s/x.jpg"));
    // The given folder already ends in a separator; the result must not contain a second one.
    EXPECT_EQ(FindFileInPaths(QStringLiteral("x.jpg"), root + u'/'), root + QStringLiteral("/s/x.jpg"));
    EXPECT_EQ(FindFileInPaths(QStringLiteral("x.jpg"), root + QStringLiteral("/fehlt")), QString());
}

TEST_F(FileTree, DataFileFromTheUserBeforeTheProgram) {
    // The user's copy of a list wins over the shipped one; either is found whatever the case
    // of its name.
    touch(root, QStringLiteral("user/Heilige.txt"), "eigene");
    // The shipped lists lie in AF_Daten below the program folder, while the user's copies lie
    // directly in the user folder.
    touch(root, QStringLiteral("prog/AF_Daten/heilige.TXT"), "geliefert");
    touch(root, QStringLiteral("prog/AF_Daten/Schrift_Quellen.txt"));
    // A folder that bears the name is no file.
    touch(root, QStringLiteral("user/Ordner.txt/inhalt.txt"));
    // The user folder holds a directory of this name. The search must pass over it and go on to
    // the program folder instead of stopping there.
    touch(root, QStringLiteral("prog/AF_Daten/ordner.txt"));
    const QString user = root + QStringLiteral("/user/");
    const QString program = root + QStringLiteral("/prog/");
    struct Case {
        const char* name;
        // May be empty; then the program folder alone is searched.
        QString userDir;
        const char* expected;  // relative to the root; "" = none
    };
    const Case cases[] = {
        {"heilige.txt", user, "user/Heilige.txt"},
        {"HEILIGE.TXT", QString(), "prog/AF_Daten/heilige.TXT"},
        {"schrift_quellen.txt", user, "prog/AF_Daten/Schrift_Quellen.txt"},
        {"fehlt.txt", user, ""},
        {"Ordner.txt", user, "prog/AF_Daten/ordner.txt"},
    };
    for (const Case& c : cases) {
        const QString found = FindDataFileNoCase(c.userDir, program, QString::fromLatin1(c.name));
        // Expected and found path are both normalised, so the comparison does not depend on how
        // separators were joined.
        const QString expected = *c.expected ? QDir::cleanPath(root + u'/' + QString::fromLatin1(c.expected)) : QString();
        EXPECT_EQ(found.isEmpty() ? QString() : QDir::cleanPath(found), expected) << c.name;
    }
}

TEST_F(FileTree, SubfoldersAndTables) {
    touch(root, QStringLiteral("b/x"));
    touch(root, QStringLiteral("A/x"));
    touch(root, QStringLiteral("Ahnen.db"));
    touch(root, QStringLiteral("Ehen.DB"));
    touch(root, QStringLiteral("Ahnen.px"));
    // Subfolders are appended to what the list already holds, and the result counts the new ones:
    // two, although the list then has three entries.
    QStringList subs{QStringLiteral("vorher")};
    EXPECT_EQ(ListSubfolders(root, subs), 2);
    // b was created before A, so the expected order comes from sorting and not from creation.
    EXPECT_EQ(subs, (QStringList{QStringLiteral("vorher"), QStringLiteral("A"), QStringLiteral("b")}));
    QStringList tables;
    ListDbTables(root, tables);
    // The .px file is left out, and the upper-case ending .DB counts as a table.
    EXPECT_EQ(tables, (QStringList{QStringLiteral("Ahnen.db"), QStringLiteral("Ehen.DB")}));
}

// ---------------------------------------------------------------- copying and deleting

TEST_F(FileTree, CollectAndCopyByMask) {
    for (const char* f : {"src/a.jpg", "src/b.PNG", "src/c.txt", "src/sub/d.jpg", "src/.hidden/e.jpg"})
        touch(root, QString::fromLatin1(f));
    QStringList sources;
    QStringList targets;
    // Several masks are separated by blanks and match regardless of case, so b.PNG is taken. The
    // hidden subfolder is left out here, although FindFileInPaths does search such folders.
    CollectFilesByMask(root + QStringLiteral("/src"), root + QStringLiteral("/dst"), QStringLiteral("*.jpg *.png"),
                       true, true, sources, targets);
    EXPECT_EQ(sources, (QStringList{root + QStringLiteral("/src/a.jpg"), root + QStringLiteral("/src/b.PNG"),
                                    root + QStringLiteral("/src/sub/d.jpg")}));
    // Both lists run in parallel: each target has the same index as its source and keeps the path
    // below the source folder, as in sub/d.jpg.
    EXPECT_EQ(targets, (QStringList{root + QStringLiteral("/dst/a.jpg"), root + QStringLiteral("/dst/b.PNG"),
                                    root + QStringLiteral("/dst/sub/d.jpg")}));

    // Puts different content at the target, so reading x at the end proves that an existing file
    // is overwritten.
    touch(root, QStringLiteral("dst/a.jpg"), "alt");
    EXPECT_TRUE(CopyFilesViaShell(root + QStringLiteral("/src"), root + QStringLiteral("/dst"),
                                  QStringLiteral("*.jpg"), true));
    EXPECT_TRUE(exists(root, QStringLiteral("dst/sub/d.jpg")));
    EXPECT_FALSE(exists(root, QStringLiteral("dst/c.txt")));
    QFile copied(root + QStringLiteral("/dst/a.jpg"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("x"));
}

TEST_F(FileTree, DeletingByMaskAndBaseName) {
    for (const char* f : {"Personen.db", "Personen.px", "personen.MB", "Personen2.db", "Andere.db", "Personen",
                          "Personen.db.bak"})
        touch(root, QString::fromLatin1(f));
    // The base name must be followed by a dot, so Personen2.db stays. What comes after the dot is
    // free: .db.bak goes too, and personen.MB goes because case is ignored.
    DeleteFilesWithBaseName(root + QStringLiteral("/Personen.db"));
    EXPECT_FALSE(exists(root, QStringLiteral("Personen.db")));
    EXPECT_FALSE(exists(root, QStringLiteral("Personen.px")));
    EXPECT_FALSE(exists(root, QStringLiteral("personen.MB")));
    EXPECT_FALSE(exists(root, QStringLiteral("Personen.db.bak")));
    EXPECT_TRUE(exists(root, QStringLiteral("Personen2.db")));
    EXPECT_TRUE(exists(root, QStringLiteral("Andere.db")));
    EXPECT_TRUE(exists(root, QStringLiteral("Personen")));
    // A path without extension deletes nothing.
    DeleteFilesWithBaseName(root + QStringLiteral("/Personen"));
    EXPECT_TRUE(exists(root, QStringLiteral("Personen")));

    touch(root, QStringLiteral("sub/x.db"));
    // Personen2.db and Andere.db are the two .db files left in the folder. Subfolders are not
    // entered, so sub/x.db is neither counted nor deleted.
    EXPECT_EQ(DeleteFilesByMask(root, QStringLiteral("*.db")), 2);
    EXPECT_TRUE(exists(root, QStringLiteral("sub/x.db")));
    EXPECT_TRUE(exists(root, QStringLiteral("Personen")));
}

TEST_F(FileTree, DeleteFolderTreeRemovesMatchingSubfolders) {
    for (const char* f : {"_t1/_a.db", "_t2/b.db", "_x.db", "y.db", "keep/_c.db"}) touch(root, QString::fromLatin1(f));
    // The mask applies to folder names and to the files inside them. _t1 loses its one file and
    // then goes itself; _t2 matches but b.db does not; keep does not match and is never entered.
    DeleteFolderTree(root, QStringLiteral("_*"));
    EXPECT_FALSE(exists(root, QStringLiteral("_x.db")));
    EXPECT_TRUE(exists(root, QStringLiteral("y.db")));
    EXPECT_FALSE(exists(root, QStringLiteral("_t1")));
    EXPECT_TRUE(exists(root, QStringLiteral("_t2/b.db")));  // not matching: the file and its folder stay
    EXPECT_TRUE(exists(root, QStringLiteral("keep/_c.db")));

    for (const char* f : {"tmp/sub1/a.db", "tmp/sub2/inner/z.txt", "tmp/x.db"}) touch(root, QString::fromLatin1(f));
    // "*.*" also takes names without a dot, such as sub1. The deletion reaches one level down:
    // sub1 is emptied and removed, while sub2 still contains the folder inner and stays.
    DeleteFolderTree(root + QStringLiteral("/tmp"), QStringLiteral("*.*"));
    EXPECT_FALSE(exists(root, QStringLiteral("tmp/x.db")));
    EXPECT_FALSE(exists(root, QStringLiteral("tmp/sub1")));
    EXPECT_TRUE(exists(root, QStringLiteral("tmp/sub2/inner/z.txt")));
}

TEST_F(FileTree, BulkDeletionStaysInsideTheNamedFolder) {
    touch(root, QStringLiteral("outside/precious.txt"));
    touch(root, QStringLiteral("temp/a.txt"));
    touch(root, QStringLiteral("temp/sub/b.txt"));
    // A link inside the folder to be emptied leads to a file outside it; a recursive deletion that
    // followed the link would reach precious.txt.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside"), root + QStringLiteral("/temp/link")));
    EXPECT_TRUE(DeleteFilesViaShell(root + QStringLiteral("/temp"), true, true));
    EXPECT_FALSE(exists(root, QStringLiteral("temp/a.txt")));
    EXPECT_FALSE(exists(root, QStringLiteral("temp/sub/b.txt")));
    EXPECT_TRUE(exists(root, QStringLiteral("outside/precious.txt")));

    // The root of the real file system is among these, so the refusal must come before any file is
    // touched. Keep it that way when changing the functions under test.
    for (const QString& bad : {QString(), QStringLiteral("   "), QStringLiteral("/"), QStringLiteral("//"),
                               root + QStringLiteral("/fehlt")}) {
        EXPECT_FALSE(DeleteFilesViaShell(bad, true, true)) << bad.toStdString();
        EXPECT_EQ(DeleteFilesByMask(bad, QStringLiteral("*")), 0) << bad.toStdString();
    }
    touch(root, QStringLiteral("temp/c.txt"));
    // The mask itself tries to climb out of the folder. A mask with a path part must match
    // nothing, hence the count of 0.
    EXPECT_EQ(DeleteFilesByMask(root + QStringLiteral("/temp"), QStringLiteral("../outside/*")), 0);
    EXPECT_TRUE(exists(root, QStringLiteral("outside/precious.txt")));
}

TEST_F(FileTree, FolderDeletionNeverFollowsALink) {
    touch(root, QStringLiteral("outside/precious.txt"));
    touch(root, QStringLiteral("outside/sub/deep.txt"));
    // Looks at one file directly in the outside folder and one in its subfolder, so a deletion
    // that goes just one level deep is noticed as well.
    const auto outsideIntact = [&] {
        return exists(root, QStringLiteral("outside/precious.txt")) && exists(root, QStringLiteral("outside/sub/deep.txt"));
    };
    const QString outside = root + QStringLiteral("/outside");
    // A tree holding links to the outside folder and to a file there.
    touch(root, QStringLiteral("tree/a.txt"));
    touch(root, QStringLiteral("tree/sub/b.txt"));
    // One link leads to a folder and sits in a subfolder; the other leads to a file and sits at
    // the top. Removing the tree must take both away as links.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/tree/sub/ordner")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), root + QStringLiteral("/tree/datei")));
    EXPECT_TRUE(RemoveFolderTree(root + QStringLiteral("/tree")));
    EXPECT_FALSE(exists(root, QStringLiteral("tree")));
    EXPECT_TRUE(outsideIntact());

    // Folders that are themselves links: only the link goes, or nothing at all.
    struct Case {
        const char* what;
        // A wrapper, because the functions differ in parameters and result; those with a result
        // check it inside the lambda.
        std::function<void(const QString&)> remove;
        bool linkGone;
    };
    // The variants with a trailing separator matter because the system resolves "verweis/" to the
    // linked folder and no longer to the link. A link test on the unchanged text would miss it.
    const Case cases[] = {
        {"RemoveFolderTree", [](const QString& f) { EXPECT_TRUE(RemoveFolderTree(f)); }, true},
        {"RemoveFolderTree with a separator", [](const QString& f) { EXPECT_TRUE(RemoveFolderTree(f + u'/')); }, true},
        {"EmptyFolderTree", [](const QString& f) { EXPECT_FALSE(EmptyFolderTree(f + u'/')); }, false},
        {"DeleteFolderTree", [](const QString& f) { DeleteFolderTree(f, QStringLiteral("*.*")); }, false},
        {"DeleteFolderTree with a separator", [](const QString& f) { DeleteFolderTree(f + u'/', QStringLiteral("*")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString link = root + QStringLiteral("/verweis");
        // Some cases leave the link in place, and QFile::link does not replace an existing name.
        // QFile::remove takes the link away and not its target.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(outside, link));
        c.remove(link);
        // isSymLink looks at the link itself, so it tells whether the link has gone whatever the
        // state of its target.
        EXPECT_EQ(QFileInfo(link).isSymLink(), !c.linkGone);
        EXPECT_TRUE(outsideIntact());
    }

    // Emptying keeps the folder and removes links inside it as links.
    touch(root, QStringLiteral("temp/x.txt"));
    touch(root, QStringLiteral("temp/unter/y.txt"));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/temp/ordner")));
    EXPECT_TRUE(EmptyFolderTree(root + QStringLiteral("/temp")));
    // Hidden and System are included because isEmpty would otherwise pass over hidden files and
    // broken links left behind.
    EXPECT_TRUE(QDir(root + QStringLiteral("/temp")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_TRUE(outsideIntact());
    EXPECT_FALSE(RemoveFolderTree(QStringLiteral("/")));
    EXPECT_FALSE(EmptyFolderTree(QString()));
}

TEST_F(FileTree, DeletionAsksUnlessToldNotTo) {
    touch(root, QStringLiteral("temp/a.txt"));
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    // The answer is given before the call that asks for it: first a refusal, which must leave the
    // file and return false, then a consent.
    user.answerNo();
    EXPECT_FALSE(DeleteFilesViaShell(root + QStringLiteral("/temp"), false, false));
    EXPECT_TRUE(exists(root, QStringLiteral("temp/a.txt")));
    user.answerYes();
    EXPECT_TRUE(DeleteFilesViaShell(root + QStringLiteral("/temp"), false, false));
    EXPECT_FALSE(exists(root, QStringLiteral("temp/a.txt")));
    // One question per call, so the first refusal is not remembered for the second.
    EXPECT_EQ(user.questions().size(), 2);
}

// ---------------------------------------------------------------- names

struct UniqueCase {
    const char* name;
    // Files created beforehand; an empty list means the wanted name is free.
    std::vector<const char*> present;
    const char* expected;
};

class UniqueFileNameTest : public FileTree, public ::testing::WithParamInterface<UniqueCase> {};

TEST_P(UniqueFileNameTest, GivesAFreeName) {
    for (const char* f : GetParam().present) touch(root, QString::fromLatin1(f));
    // The result is a bare name without the folder, although the check is made in root.
    EXPECT_EQ(UniqueFileName(root, QString::fromLatin1(GetParam().name), true), QString::fromLatin1(GetParam().expected));
}

// The number goes before an underscore or the extension: Bild_1.jpg is taken, Bild1_1.jpg too, so
// Bild2_1.jpg is next. A number already at the end of the stem is counted on, giving Ergebnis3 and
// not Ergebnis11. A leading underscore stays in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, UniqueFileNameTest,
    ::testing::Values(UniqueCase{"Bild_1.jpg", {"Bild_1.jpg", "Bild1_1.jpg"}, "Bild2_1.jpg"},
                      UniqueCase{"Ergebnis1.db", {"Ergebnis1.db", "Ergebnis2.db"}, "Ergebnis3.db"},
                      UniqueCase{"neu.txt", {}, "neu.txt"},
                      UniqueCase{"Datei", {"Datei"}, "Datei1"},
                      UniqueCase{"Abfrage-_x.db", {"Abfrage-_x.db"}, "Abfrage1-_x.db"},
                      UniqueCase{"_Liste.db", {"_Liste.db"}, "_1Liste.db"}));

TEST_F(FileTree, UniqueFileNameFailsRatherThanReturnATakenName) {
    touch(root, QStringLiteral("x.db"));
    // Occupies x1.db to x1000.db besides x.db. The search for a number must give up by then and
    // report this with an empty name.
    for (int n = 1; n <= 1000; ++n) touch(root, QStringLiteral("x%1.db").arg(n));
    EXPECT_EQ(UniqueFileName(root, QStringLiteral("x.db"), true), QString());
    // With the flag off, the name comes back unchanged although the file exists.
    EXPECT_EQ(UniqueFileName(root, QStringLiteral("x.db"), false), QStringLiteral("x.db"));
}

TEST(FileNames, ExtensionsAndTableNames) {
    EXPECT_EQ(InsertBeforeExtension(QStringLiteral("Einst.ini"), QStringLiteral("_Grp")), QStringLiteral("Einst_Grp.ini"));
    // The suffix is already there and is not added again, so applying the function twice is the
    // same as once.
    EXPECT_EQ(InsertBeforeExtension(QStringLiteral("Einst_Grp.ini"), QStringLiteral("_Grp")), QStringLiteral("Einst_Grp.ini"));
    EXPECT_EQ(InsertBeforeExtension(QStringLiteral("Einst"), QStringLiteral("_Grp")), QStringLiteral("Einst_Grp"));
    // Dots in folder names are no extension: in the second path a.b is left whole although the
    // file name has no dot.
    EXPECT_EQ(StripExtension(QStringLiteral("/a.b/Tafel 3b.JPG")), QStringLiteral("/a.b/Tafel 3b"));
    EXPECT_EQ(StripExtension(QStringLiteral("/a.b/ohne")), QStringLiteral("/a.b/ohne"));
    EXPECT_EQ(TableNameFromText(QStringLiteral(" Ahnen.db ")), QStringLiteral("Ahnen"));
    // The marker is cut just when a blank follows the at sign; in the next line it is part of the
    // name.
    EXPECT_EQ(TableNameFromText(QStringLiteral("@ LVV Stammliste.db")), QStringLiteral("LVV Stammliste"));
    EXPECT_EQ(TableNameFromText(QStringLiteral("@Liste")), QStringLiteral("@Liste"));
}

TEST(FileNames, ShortenedForDisplay) {
    const QString shortPath = QStringLiteral("/home/a/b/c.db");
    EXPECT_EQ(ShortenPathForDisplay(shortPath), shortPath);
    // Folders go from the left and ".." takes their place, while the start and the file name stay.
    // Both this path and the next are cut back to AF_DBank, though keeping one more folder here
    // would give 49 characters, fewer than the 59 of the next result.
    EXPECT_EQ(ShortenPathForDisplay(QStringLiteral(
                  "/home/benutzer/Dokumente/Genealogie/Vorlind_Daten/AF_DBank/Familie/Zweig/Datei.db")),
              QStringLiteral("/../AF_DBank/Familie/Zweig/Datei.db"));
    EXPECT_EQ(ShortenPathForDisplay(QStringLiteral(
                  "C:\\Programme\\Vorlind\\Vorlind_Daten\\AF_DBank\\Familie_mit_sehr_langem_Namen\\Zweig\\Datei.db")),
              QStringLiteral("C:\\..\\AF_DBank\\Familie_mit_sehr_langem_Namen\\Zweig\\Datei.db"));
    // Shortened further while still too long.
    EXPECT_EQ(ShortenPathForDisplay(QStringLiteral("C:\\a\\b\\c\\") + QString(70, u'o') +
                                    QStringLiteral("\\Zweig\\Datei.db")),
              QStringLiteral("C:\\..\\Zweig\\Datei.db"));
    // 71 characters, but there is no folder to drop, so the path stays too long and comes back
    // unchanged.
    const QString oneLongName = QStringLiteral("/") + QString(70, u'x');
    EXPECT_EQ(ShortenPathForDisplay(oneLongName), oneLongName);
}

TEST_F(FileTree, FoldersOfPaths) {
    touch(root, QStringLiteral("d/datei.txt"));
    touch(root, QStringLiteral("unten/x/ziel.txt"));
    EXPECT_EQ(FolderOfPath(root + QStringLiteral("/d/datei.txt")), root + QStringLiteral("/d/"));
    // A path that is itself an existing folder is kept whole and just gets the separator, so the
    // result depends on what is on the disk.
    EXPECT_EQ(FolderOfPath(root + QStringLiteral("/d")), root + QStringLiteral("/d/"));
    EXPECT_EQ(FolderOfPath(QString()), QString());
    EXPECT_EQ(LocateFileFolder(QStringLiteral("datei.txt"), root + QStringLiteral("/d"), root), root + QStringLiteral("/d/"));
    EXPECT_EQ(LocateFileFolder(QStringLiteral("ziel.txt"), root + QStringLiteral("/d"), root),
              root + QStringLiteral("/unten/x/"));
    // A file found nowhere gives the preferred folder, so a result does not prove that the file
    // exists.
    EXPECT_EQ(LocateFileFolder(QStringLiteral("fehlt.txt"), root + QStringLiteral("/d"), root), root + QStringLiteral("/d/"));
}

// ---------------------------------------------------------------- list files

struct ListCase {
    int mode;
    QStringList expected;
};

class LoadTabColumnListTest : public FileTree, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LoadTabColumnListTest, FillsTheListByMode) {
    // Covers a byte order mark, Windows line ends, a blank first column, the same second column on
    // neighbouring lines and a line without a tab. The literal is split after \xBF because the D
    // that follows is a hex digit and would join the escape.
    touch(root, QStringLiteral("liste.txt"),
          QByteArray("\xEF\xBB\xBF" "Deutschland\tD\tx\r\n"
                     " \tleer\r\n"
                     "\xC3\x96sterreich\tA\tx\r\n"
                     "Bayern\tA\r\n"
                     "ohne Tab\r\n"));
    QStringList list;
    EXPECT_TRUE(LoadTabColumnList(root + QStringLiteral("/liste.txt"), list, GetParam().mode));
    EXPECT_EQ(list, GetParam().expected);
}

// Mode 0 takes the first column and drops the line where it is blank. Mode 1 puts the second
// column first, so that line becomes "leer - " and the one without a tab " - ohne Tab". In mode 3
// the line without a tab counts as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTabColumnListTest,
    ::testing::Values(
        ListCase{0, {QStringLiteral("Deutschland"), QStringLiteral("Österreich"), QStringLiteral("Bayern"),
                     QStringLiteral("ohne Tab")}},
        ListCase{1, {QStringLiteral("D - Deutschland"), QStringLiteral("leer - "), QStringLiteral("A - Österreich"),
                     QStringLiteral("A - Bayern"), QStringLiteral(" - ohne Tab")}},
        // The second column, a value repeated on the next line only once.
        ListCase{3, {QStringLiteral("D"), QStringLiteral("leer"), QStringLiteral("A"), QStringLiteral("ohne Tab")}}));

TEST_F(FileTree, LoadTabColumnListReportsProblems) {
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    QStringList list;
    EXPECT_FALSE(LoadTabColumnList(root + QStringLiteral("/fehlt.txt"), list, 0));
    touch(root, QStringLiteral("staaten.txt"), QByteArray("Deutschland\tD\tx\nFrankreich\tFRANK\tx\n"));
    EXPECT_FALSE(LoadTabColumnList(root + QStringLiteral("/staaten.txt"), list, 1));
    // Loading stops at the bad abbreviation, but the line read before it stays in the list; a
    // caller must look at the result and not at whether the list is filled.
    EXPECT_EQ(list, QStringList{QStringLiteral("D - Deutschland")});
    EXPECT_EQ(user.messages(),
              (QStringList{QStringLiteral("Datei\r\n") + root + QStringLiteral("/fehlt.txt\r\nexistiert nicht!"),
                           QStringLiteral("FRANK ist keine gültige Staaten-Abkürzung.\r\n\r\n"
                                          "Die Überpüfung kann nicht durchgeführt werden.")}));
}

TEST_F(FileTree, GraphPersonsFromTheChartFiles) {
    touch(root, QStringLiteral("b.pdf"));
    touch(root, QStringLiteral("a.pdf"));
    touch(root, QStringLiteral("c.pdf"));
    // The chart file may lie in the subfolder gdot. Of its two labels the later one counts; the
    // name is the text after the first \n mark, up to the bracket with the years.
    touch(root, QStringLiteral("gdot/a.gdot"),
          QByteArray("digraph {\nlabel=\"\\nalt\\n\"\nx -> y\nlabel=\"\\nM\xC3\xBCller, Hans (1900-1980)\\nStand\"\n}\n"));
    // This chart file lies beside its PDF but has no label, and b.pdf has no chart file at all.
    // Both are left out, so the count is 1.
    touch(root, QStringLiteral("c.gdot"), QByteArray("digraph { }\n"));
    // The old entry must vanish: this function replaces the list, unlike ListSubfolders, which
    // appends.
    QStringList charts{QStringLiteral("alt")};
    QStringList persons;
    EXPECT_EQ(ListGraphPersons(root, charts, persons), 1);
    EXPECT_EQ(charts, QStringList{QStringLiteral("a.pdf")});
    EXPECT_EQ(persons, QStringList{QStringLiteral("Müller, Hans")});
}

TEST_F(FileTree, StyleSheetWithItsReferencedFiles) {
    // References in upper case, in single quotes and without quotes are to be found. The missing
    // file, the parent folder, the absolute path and the web address must be passed over without
    // making the copy fail.
    touch(root, QStringLiteral("kit/Stil.css"),
          QByteArray("body { background: URL(Bg.png); }\n"
                     "h1 { background: url('img/Kopf.gif') } .a { x: url(\"fehlt.png\") }\n"
                     ".b { background: url(../geheim.txt) }\n"
                     ".c { background: url(/etc/hostname) }\n"
                     ".d { background: url(http://x.de/y.png) }\n"));
    touch(root, QStringLiteral("kit/Bg.png"));
    touch(root, QStringLiteral("kit/img/Kopf.gif"));
    // Exists on purpose, so that its absence from the copy comes from the refusal to leave the
    // folder of the style sheet.
    touch(root, QStringLiteral("geheim.txt"));
    EXPECT_TRUE(CopyFileWithUrlRefs(root + QStringLiteral("/kit/Stil.css"), root + QStringLiteral("/site")));
    EXPECT_TRUE(exists(root, QStringLiteral("site/Stil.css")));
    EXPECT_TRUE(exists(root, QStringLiteral("site/Bg.png")));
    EXPECT_TRUE(exists(root, QStringLiteral("site/img/Kopf.gif")));
    // Compares the whole listing, so an additional file that slipped into the target would be
    // noticed.
    EXPECT_EQ(QDir(root + QStringLiteral("/site")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Bg.png"), QStringLiteral("img"), QStringLiteral("Stil.css")}));
    EXPECT_FALSE(CopyFileWithUrlRefs(root + QStringLiteral("/kit/fehlt.css"), root + QStringLiteral("/site")));
}

// ---------------------------------------------------------------- templates and programs

TEST(TemplateCopy, CopiesUpToTheMarkerLine) {
    QString in = QStringLiteral("a\n\nb xxx c xxx\nd\n");
    QTextStream input(&in);
    QString out;
    QTextStream output(&out);
    QString line;
    // The marker line is not written but handed back in line, with just its first marker replaced.
    // The empty line before it is copied like any other.
    EXPECT_TRUE(CopyLinesUntilMarker(QStringLiteral("xxx"), QStringLiteral("Y"), input, output, line));
    // QTextStream buffers its output; without the flush the string could still lack the copied
    // lines.
    output.flush();
    // Lines are written with Windows ends although the input has plain newlines.
    EXPECT_EQ(out, QStringLiteral("a\r\n\r\n"));
    EXPECT_EQ(line, QStringLiteral("b Y c xxx"));
    // The caller takes the line; a marker that never comes copies the rest.
    line.clear();
    // The input stream stands behind the marker line, so this call goes on with d and does not
    // copy "b xxx c xxx".
    EXPECT_FALSE(CopyLinesUntilMarker(QStringLiteral("zzz"), QString(), input, output, line));
    output.flush();
    EXPECT_EQ(out, QStringLiteral("a\r\n\r\nd\r\n"));
    EXPECT_TRUE(line.isEmpty());
}

TEST(Programs, FoundOnTheSearchPathOrReported) {
    EXPECT_TRUE(FindProgram(QStringLiteral("sh")).endsWith(QStringLiteral("/sh")));
    // The ending .exe is dropped for the search, so a name stored for Windows still finds the
    // program here.
    EXPECT_TRUE(FindProgram(QStringLiteral("sh.exe")).endsWith(QStringLiteral("/sh")));
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    // The message keeps the name as it was given, with its ending.
    EXPECT_EQ(FindProgram(QStringLiteral("kein_solches_programm.exe")), QString());
    // Fatal on purpose: first() on an empty list in the next check would be invalid.
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().first().startsWith(
        QStringLiteral("Programm  kein_solches_programm.exe  nicht gefunden!\r\n\r\nVersuchen Sie es mit \"Durchsuchen...\"")));
}

}  // namespace
