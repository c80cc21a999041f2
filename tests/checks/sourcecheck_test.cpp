// The source checks: day-exact events without a source reference of their sign, and the
// entry layout of the RTF source documents (also with pictures, locked and old files).
#include "checks/sourcecheck.h"
#include "plausibilityfixture.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFileInfo>

// File-local names of this source stay its own inside a unity batch.
namespace unit_sourcecheck_test {

namespace {

using namespace checkstest;

// The dashes separate the entries, and the five entries differ in what follows their header. (2)
// has text and then an empty paragraph, [3] has text without one, and (4) has a picture before its
// empty paragraph. The last block starts with "Seite", not with its number, and neither mode
// reports it although text follows. Moving a single \par here can change the expected lists of
// several tests.
const QByteArray kDocument =
    "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}\\par "
    "---------------\\par (1) Kirchenbuch A\\par ---------------\\par "
    "(2) Taufen\\par Text der Taufe\\par \\par "
    "---------------\\par [3] Sonderliste\\par Text\\par noch mehr\\par "
    "---------------\\par (4) Bild\\par {\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}\\par \\par "
    "---------------\\par Seite (5)\\par Text\\par Text\\par }";

// Entry (2) passes here because "Text der Taufe" is followed by an empty paragraph; [3] runs on to
// the next separator without one. The name comes back with its own kind of brackets.
TEST(SourceFileEntries, NormalFilesNeedAnEmptyParagraphAfterTheFirst) {
    EXPECT_EQ(checks::FaultySourceEntries(kDocument, false), QStringList{"[3]"});
}

// With the flag set, text straight after the header is already a fault, so (2) joins [3]. Entry
// (1), whose header is followed at once by a separator, passes in both modes.
TEST(SourceFileEntries, SpecialFilesEndRightAfterTheHeader) {
    EXPECT_EQ(checks::FaultySourceEntries(kDocument, true), (QStringList{"(2)", "[3]"}));
}

TEST(SourceFileEntries, AFileWithoutSeparatorHasNoEntries) {
    EXPECT_TRUE(checks::FaultySourceEntries("{\\rtf1 (1) Text\\par mehr\\par }", false).isEmpty());
    EXPECT_TRUE(checks::FaultySourceEntries(QByteArray(), false).isEmpty());
}

class SourceChecks : public PlausiTest {
protected:
    // An ASSERT in here leaves this helper alone; the calling test goes on.
    void writeDocument(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The time is set on a second opening, because the buffered bytes reach the disk at
        // close() and would renew the modification time. ReadWrite keeps the content, where
        // WriteOnly would cut it off, and setFileTime() needs an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
};

TEST_F(SourceChecks, TheFileCheckNamesEachFaultyEntryAndEachUnreadableFile) {
    const QString docs = home_->path() + QStringLiteral("Dokumente/");
    const QDateTime recent(QDate(2026, 1, 1), QTime(8, 0));
    writeDocument(docs + QStringLiteral("Kirche.rtf"), kDocument, recent);
    writeDocument(docs + QStringLiteral("Sonder/B_Liste.rtf"), kDocument, recent);
    writeDocument(docs + QStringLiteral("Alt.rtf"), kDocument, QDateTime(QDate(1980, 1, 1), QTime(8, 0)));  // before the date
    writeDocument(docs + QStringLiteral("ab/Kurz.rtf"), kDocument, recent);  // a subfolder of two characters is not read
    writeDocument(docs + QStringLiteral("Gesperrt.rtf"), kDocument, recent);
    QFile::setPermissions(docs + QStringLiteral("Gesperrt.rtf"), QFileDevice::Permissions());
    // Taking the rights away does not stop a privileged user from reading, so the test tries it
    // out and picks its expectation by the result.
    const bool lockedWorks = !QFile(docs + QStringLiteral("Gesperrt.rtf")).open(QIODevice::ReadOnly);
    ASSERT_TRUE(openDatabase());
    checks::SourceFileOptions o;
    o.documentFolder = docs;
    o.date = QStringLiteral("01.01.1987");
    const checks::GroupOutcome g = checks::RunSourceFileCheck(*database, o);
    QStringList expected;
    // A file nobody may read is named as such (a user who may read everything reads it).
    expected << (lockedWorks ? QStringLiteral("Datei ") + docs + QStringLiteral("Gesperrt.rtf konnte nicht geöffnet werden")
                             : QStringLiteral("Datei ") + docs + QStringLiteral("Gesperrt.rtf Ident=[3]"));
    // Both files hold the same bytes, but Sonder/B_Liste.rtf is judged by the special rule and so
    // also reports (2). Alt.rtf from 1980 lies before the date in the options and is missing, as
    // is ab/Kurz.rtf.
    expected << QStringLiteral("Datei ") + docs + QStringLiteral("Kirche.rtf Ident=[3]")
             << QStringLiteral("Datei ") + docs + QStringLiteral("Sonder/B_Liste.rtf Ident=(2)")
             << QStringLiteral("Datei ") + docs + QStringLiteral("Sonder/B_Liste.rtf Ident=[3]");
    EXPECT_EQ(withoutNumbers(messageLines(g.file)), expected);
    EXPECT_EQ(g.file, state().DatabaseDir + QStringLiteral("PlausiDok-Dateien_ab.txt"));
    EXPECT_EQ(o.status, QStringLiteral("ab"));
    QFile::setPermissions(docs + QStringLiteral("Gesperrt.rtf"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The line of an entry names the file and the entry for the jump.
    const checks::ErrorLineTarget t = checks::ParseErrorLine(messageLines(g.file).last());
    EXPECT_EQ(t.kind, checks::ErrorLineTarget::Kind::SourceDocument);
    EXPECT_EQ(t.file, docs + QStringLiteral("Sonder/B_Liste.rtf"));
    EXPECT_EQ(t.entry, QStringLiteral("3"));
    EXPECT_TRUE(t.squareBrackets);
}

TEST_F(SourceChecks, ExactEventsWithoutTheirSourceAreListed) {
    const QVariantMap now{{f::ActDate, QDateTime(QDate(2026, 12, 1), QTime(10, 0))}};
    // Takes its map by value and adds the shared ActDate, so each person row carries the same
    // fixed time whatever else it holds.
    auto with = [&now](QVariantMap m) {
        m.insert(f::ActDate, now[f::ActDate]);
        return m;
    };
    addRows(t::Ahnen, {person(1, 0, 0, "m", "Bär", "Otto", "1850.05.12", now),
                       person(2, 0, 0, "m", "Bär", "Paul", "1850.05.12", with({{f::Quellen, "$ KB12 *17"}})),
                       person(3, 0, 0, "f", "Kühn", "Anna", "1850.05.12", with({{f::GD, "u"}, {f::TaufDat, "1850.05.20"}, {f::TD, " "}})),
                       person(4, 0, 0, "f", "Kühn", "Eva", "1850.05.12", with({{f::GD, "u"}, {f::Quellen, "$ KB12 *17"}})),
                       person(5, 0, 0, "m", "Roth", "Emil", "1850.05.12", with({{f::Quellen, "$ KB12 *17, oo 20 & oo Bild"}})),
                       person(6, 0, 0, "f", "Weiß", "Ida", "1855.01.01", with({{f::Quellen, "$ KB12 *3"}})),
                       person(7, 0, 0, "f", "Lang", "Ute", "1856.01.01", with({{f::Quellen, "$ KB12 *4"}}))});
    addRows(t::Ehen, {marriage(5, 1, 6, 1, "X", "01.01.1880"), marriage(5, 2, 7, 1, "X", "01.01.1890")});
    ASSERT_TRUE(openDatabase());
    checks::SourceLineOptions o;
    o.gebTauf = o.ehenPsch = o.quZoo = true;
    const checks::SourceLineResult r = checks::RunSourceLineCheck(*database, o);
    // Persons 1 and 3 have no Quellen text at all; 2 and 4 have the same exact date but a "$"
    // reference, which keeps them off the list. Anna has an exact TaufDat as well and is still
    // listed once.
    EXPECT_EQ(r.lists[0], (QStringList{"1 Bär, Otto", "3 Kühn, Anna"}));
    // Emil's two "X" unions are both exact and without a union key in their memos.
    EXPECT_EQ(r.lists[2], (QStringList{"5 Roth, Emil, Ehe 01.01.1880, Ehe 01.01.1890", "6 Weiß, Ida", "7 Lang, Ute"}));
    EXPECT_EQ(r.lists[3], QStringList{"5 Roth, Emil"});
    // These are bare file names; the folder has to be put in front, as the next check does with
    // DatabaseDir.
    EXPECT_EQ(r.files, (QStringList{"QuellenGebTauf_ab.txt", "QuellenEhen_ab.txt", "QuellenQuZoo_ab.txt"}));
    // The first number counts the lines and the second is the person, so the second line reads 2.)
    // for person 3.
    EXPECT_EQ(messageLines(state().DatabaseDir + QStringLiteral("QuellenGebTauf_ab.txt")),
              (QStringList{"1.) PN= 1 Bär, Otto", "2.) PN= 3 Kühn, Anna"}));
    // The run writes back into its options: it sets the status and clears gebTauf. Options used
    // again need that choice set anew.
    EXPECT_EQ(o.status, QStringLiteral("ab"));
    EXPECT_FALSE(o.gebTauf);
}

}  // namespace

}  // namespace unit_sourcecheck_test
