// Opening, writing and closing the report file without any window: the page template's
// prolog, the questions about existing and busy files, refused names, write failures, the
// closing run and the volume split of long lists.

#include "common/charsets.h"
#include "reports/output/reportoptions.h"
#include "reportfixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reports;
using reportstest::readBytes;
using reportstest::writeBytes;
using testsupport::CallKind;
namespace opt = reports::options;

namespace {

// Counts the run of closing braces at the very end of the data, walking back from the last byte
// until another byte turns up. Empty data gives 0, and so does data ending in a line break, so a
// result of 20 also says that nothing follows the braces.
int trailingBraces(const QByteArray& b) {
    int n = 0;
    for (qsizetype i = b.size() - 1; i >= 0 && b[i] == '}'; --i)
        ++n;
    return n;
}

}  // namespace

// Adds nothing to the fixture. It gives these tests a suite name of their own, apart from
// VolumeSplitTest, which builds on the same base but switches the splitting options on.
class ReportOutputTest : public reportstest::ReportTest {};

TEST_F(ReportOutputTest, OpensFromTheTemplateAndClosesWithTwentyBraces) {
    // The answer is queued before the call because OpenReportFile asks for the file while it runs.
    // The proposed name checked below comes from the title: "Müller, Hans Jr." loses comma, blanks
    // and full stop, then gets the suffix _ALS of code 4 and the extension.
    user.answerFile(outDir + QStringLiteral("MüllerHansJr_ALS.rtf"));
    report->OpenReportFile(QStringLiteral("Müller, Hans Jr."), 4);
    ASSERT_EQ(report->OpenReportKind(), 4);
    const auto saves = user.callsOf(CallKind::SaveFile);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].fileChoice.proposedName, QStringLiteral("MüllerHansJr_ALS.rtf"));
    EXPECT_EQ(saves[0].fileChoice.title, QStringLiteral("Auswertedatei_ALS speichern"));
    EXPECT_EQ(saves[0].fileChoice.folder, outDir);
    // The same code again appends to the open file: no second dialog.
    report->OpenReportFile(QStringLiteral("anders"), 4);
    // Recorded calls add up until clearCalls, so a count that is still 1 shows that the second
    // open did not ask again.
    EXPECT_EQ(user.callsOf(CallKind::SaveFile).size(), 1);
    EXPECT_EQ(report->OpenReportKind(), 4);
    // The body size of the template's Normal style sets the sizes.
    EXPECT_EQ(report->styles.sizeBody, QStringLiteral("\\fs18"));
    // This style number is read from the shipped template. A template whose stylesheet lacks such
    // a style leaves the field empty, as the test with the handmade template shows.
    EXPECT_EQ(report->styles.optionalParStyle, QStringLiteral("\\s23"));
    report->writeHeading(1, QStringLiteral("Vorfahren"));
    report->CloseReportFile(true);
    EXPECT_EQ(report->OpenReportKind(), 0);
    // OutputFileName still gives the path after closing. readBytes returns an empty array for a
    // file it cannot open, so the check of the first bytes would also catch a missing report.
    const QByteArray bytes = readBytes(report->OutputFileName());
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(bytes.contains("\\revtim\\yr"));
    EXPECT_FALSE(bytes.contains("\\yr2010"));  // the revision time is now
    // The first alternative compares with the bytes of this source file's own encoding, the second
    // with code page 1252, in which the ü is a single byte. Either one shows that the chosen file
    // name was put into the prolog.
    EXPECT_TRUE(bytes.contains("MüllerHansJr_ALS.rtf") || bytes.contains(EncodeCp1252(QStringLiteral("MüllerHansJr_ALS.rtf"))));
    EXPECT_FALSE(bytes.contains("unbenannt.rtf"));
    EXPECT_FALSE(bytes.contains("xxx"));
    EXPECT_FALSE(bytes.contains("Text1"));  // nothing after the marker
    EXPECT_EQ(trailingBraces(bytes), 20);
    EXPECT_TRUE(opened.isEmpty());  // automatic display is off
    // Closing again changes nothing.
    report->CloseReportFile(true);
    // Comparing the whole file catches a second closing run, which would append more braces to a
    // document that is already complete.
    EXPECT_EQ(readBytes(report->OutputFileName()), bytes);
}

TEST_F(ReportOutputTest, TheSourcesChapterStandsOverAnnotationsAsOverTheSourcesList) {
    // Notes as annotations (QuGrp 3) without the sources list: the chapter heading "Quellen"
    // comes before the appendix of the annotations.
    options.set(opt::mStrQuell, true);
    options.set(opt::QuGrp, 3);
    // Counts the calls of the appendix hook. The hook also writes a line of its own, so that its
    // place in the file can be compared with that of the chapter heading.
    int appendices = 0;
    report->closing.annotationsCollected = [] { return true; };
    report->closing.sourcesAppendix = [&](int, bool, int) {
        ++appendices;
        report->writeLine(QStringLiteral("\\par ANMERKUNGEN"));
    };
    openReport(QStringLiteral("Quellen_ALS.rtf"));
    ASSERT_EQ(report->OpenReportKind(), 4);
    report->CloseReportFile(false);
    EXPECT_EQ(appendices, 1);
    const QByteArray bytes = readBytes(report->OutputFileName());
    const qsizetype heading = bytes.indexOf("\\qc\\widctlpar Quellen");
    // Checked before the comparison below because indexOf gives -1 when nothing is found, and any
    // place in the file would be greater than that. With the heading present, the next check also
    // proves that the appendix text was written at all.
    EXPECT_GE(heading, 0);
    EXPECT_GT(bytes.indexOf("ANMERKUNGEN"), heading);

    // No annotations collected and no sources list: no chapter.
    report->closing.annotationsCollected = [] { return false; };
    // The first report is closed, so this open goes through the save dialog again and starts a
    // second file. Between the two runs the test changes nothing but the answer of
    // annotationsCollected.
    openReport(QStringLiteral("Ohne_ALS.rtf"));
    report->CloseReportFile(false);
    EXPECT_FALSE(readBytes(report->OutputFileName()).contains("widctlpar Quellen"));
}

TEST_F(ReportOutputTest, AutomaticDisplayExceptForImportDocuments) {
    // The first test closes with the same argument true and sees nothing opened, because this
    // option is off there. With it on, closing hands the full path to FileOpener, which the
    // fixture has replaced by a list.
    options.set(opt::mWORD, true);
    openReport(QStringLiteral("a_ALS.rtf"));
    report->CloseReportFile(true);
    EXPECT_EQ(opened, QStringList{outDir + QStringLiteral("a_ALS.rtf")});
    // Emptied so that the check at the end speaks for the second report alone. The option stays on
    // and the argument stays true, which leaves the code 14 as the reason why nothing is shown.
    opened.clear();
    openReport(QStringLiteral("b_DOC.rtf"), 14);
    ASSERT_EQ(report->OpenReportKind(), 14);
    report->CloseReportFile(true);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportOutputTest, HeaderTextAndTemplateGroupsAreRewritten) {
    const QString header = home_->path() + QStringLiteral("prog/AF_Texte/Header/");
    QDir().mkpath(header);
    // Leaves the shipped templates for a folder in the scratch home. The template is looked up
    // below ProgramDir when a report opens, so this has to happen before openReport; TearDown
    // restores the saved value.
    Program().ProgramDir = home_->path() + QStringLiteral("prog/");
    // A small template with one example of each part that gets rewritten. The kind of code 4
    // spells its template AL_Seite, so on a file system that tells upper from lower case this file
    // is found only if the lookup allows for the difference.
    writeBytes(header + QStringLiteral("AL_SEITE.rtf"),
               "{\\rtf1\\ansi\\ansicpg1252\\deff1\r\n"
               "{\\stylesheet{\\f5\\fs20 Normal;}}\r\n"
               "{\\info{\\author Jemand}{\\operator Anderer}{\\revtim\\yr2001\\mo01\\dy01\\hr01\\min01}}\r\n"
               "{\\header \\pard\\plain \\tab \\tab {\\field{\\*\\fldinst  PAGE  }{\\fldrslt }}\\par }\r\n"
               "{\\footer {\\fldrslt { AL_SEITE.rtf}}\\par }\r\n"
               "\\pard\\plain \\ql xxx sample\r\n");
    options.set(opt::mKopfZeil, true);
    options.set(opt::Kopfzeil, QStringLiteral("Familie {Meier} \\ Łódź"));
    openReport(QStringLiteral("k_ALS.rtf"));
    ASSERT_EQ(report->OpenReportKind(), 4);
    EXPECT_EQ(report->styles.sizeBody, QStringLiteral("\\fs20"));
    // The stylesheet above defines nothing but Normal, so there is no optional paragraph style to
    // take over.
    EXPECT_TRUE(report->styles.optionalParStyle.isEmpty());
    report->CloseReportFile(false);
    const QString text = DecodeCp1252(readBytes(outDir + QStringLiteral("k_ALS.rtf")));
    EXPECT_FALSE(text.contains(QStringLiteral("author")));
    EXPECT_FALSE(text.contains(QStringLiteral("operator")));
    // The header text goes between \pard\plain and the first tab, in a group of its own with the
    // font and size of the Normal style. The group keeps that formatting from reaching the page
    // number behind the tabs.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "{\\header \\pard\\plain {\\f5\\fs20 Familie \\{Meier\\} \\\\ \\u321?ód\\u378?}\\tab \\tab ")))
        << text.toStdString();
    // The footer of the template carried the template's own file name; the report's name has taken
    // its place.
    EXPECT_TRUE(text.contains(QStringLiteral("{ k_ALS.rtf}")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\pard\\plain \\ql \r\n")));  // the text before the marker
    EXPECT_FALSE(text.contains(QStringLiteral("sample")));
}

TEST_F(ReportOutputTest, BadTemplatesAndUnknownCodesLeaveNoReportOpen) {
    const QString header = home_->path() + QStringLiteral("prog/AF_Texte/Header/");
    QDir().mkpath(header);
    Program().ProgramDir = home_->path() + QStringLiteral("prog/");
    // This is the name that the title "keep" with code 4 would propose. The file exists
    // beforehand, so a report opened in spite of the bad template would show as lost content.
    const QString target = outDir + QStringLiteral("keep_ALS.rtf");
    writeBytes(target, "old content");
    // Three kinds of unusable template: no file at all, the marker xxx without a \pard before it,
    // and a \pard without the marker. The missing file is reported with its full path, the other
    // two with the template name alone.
    const struct {
        QByteArray content;  // empty: no template file
        QString message;
    } cases[] = {
        {QByteArray(), QStringLiteral("Seitenvorlage ") + header + QStringLiteral("AL_Seite.rtf nicht gefunden!")},
        {QByteArray("{\\rtf1\r\nxxx\r\n}"), QStringLiteral("AL_Seite fehlerhaft!")},
        {QByteArray("{\\rtf1\r\n\\pard no marker\r\n}"), QStringLiteral("AL_Seite fehlerhaft!")},
    };
    for (const auto& c : cases) {
        // Removes what the previous case left behind, so that a case without content really runs
        // without a template file.
        QFile::remove(header + QStringLiteral("AL_SEITE.rtf"));
        if (!c.content.isEmpty())
            writeBytes(header + QStringLiteral("AL_SEITE.rtf"), c.content);
        user.clearCalls();
        report->OpenReportFile(QStringLiteral("keep"), 4);
        EXPECT_EQ(report->OpenReportKind(), 0);
        EXPECT_FALSE(report->isOpen());
        EXPECT_EQ(user.messages(2), QStringList{c.message});
        // The template is checked before the save dialog appears. With the order turned round, the
        // user would pick a file, and perhaps agree to replace it, for a report that cannot be
        // started.
        EXPECT_TRUE(user.callsOf(CallKind::SaveFile).isEmpty());  // no file chosen, none replaced
        EXPECT_EQ(readBytes(target), QByteArray("old content"));
    }
    user.clearCalls();
    // Code 5 has no report kind. The unfiltered list of messages is compared here, so this must be
    // the single message of any level.
    report->OpenReportFile(QStringLiteral("x"), 5);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("NewFile-Error")});
    EXPECT_EQ(report->OpenReportKind(), 0);
}

TEST_F(ReportOutputTest, RefusedAndDeclinedOutputFiles) {
    createDatabase();
    const QString ahnen = state().DatabaseDir + QStringLiteral("Ahnen.db");
    const QByteArray table = readBytes(ahnen);
    // An unreadable table would come back as an empty array, and the comparison after the loop
    // could then pass without proving anything.
    ASSERT_FALSE(table.isEmpty());
    // The database's own table, and any other SQLite file under another name.
    const QString disguised = outDir + QStringLiteral("liste.rtf");
    writeBytes(disguised, table);
    // Three grounds for refusal: an existing table of the database, a table name in the database
    // folder that does not exist yet, and a harmless name whose content is a table. The last one
    // cannot be recognised by its extension, so the content has to be looked at.
    for (const QString& path : {ahnen, state().DatabaseDir + QStringLiteral("neu.db"), disguised}) {
        user.clearCalls();
        user.answerFile(path);
        report->OpenReportFile(QStringLiteral("T"), 4);
        EXPECT_EQ(report->OpenReportKind(), 0) << path.toStdString();
        ASSERT_EQ(user.messages(2).size(), 1) << path.toStdString();
        EXPECT_TRUE(user.messages(2)[0].contains(QStringLiteral("ist eine Tabelle")));
        // Two of the three files exist, yet no question about overwriting comes up: the refusal is
        // decided first, and a yes from the user cannot get past it.
        EXPECT_TRUE(user.questions().isEmpty());
    }
    EXPECT_EQ(readBytes(ahnen), table);
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("neu.db")));

    // Save dialog cancelled.
    user.clearCalls();
    user.answerFile(QString());
    report->OpenReportFile(QStringLiteral("T"), 4);
    EXPECT_EQ(report->OpenReportKind(), 0);
    // The message names the file that was proposed, built from the title "T" and the suffix _ALS,
    // since the dialog returned no name to report.
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Abbruch\r\nDateiname: T_ALS.rtf")});

    // Overwrite declined: the file stays.
    const QString existing = outDir + QStringLiteral("da_ALS.rtf");
    writeBytes(existing, "alt");
    user.clearCalls();
    user.answerFile(existing).answer(false);
    report->OpenReportFile(QStringLiteral("da"), 4);
    EXPECT_EQ(report->OpenReportKind(), 0);
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_EQ(user.questions()[0], QStringLiteral("Die Datei \r\n\r\n") + existing +
                                       QStringLiteral("\r\n\r\nexistiert bereits!\r\n\r\nSoll sie überschrieben werden?"));
    EXPECT_EQ(readBytes(existing), QByteArray("alt"));
}

TEST_F(ReportOutputTest, BusyOrReadOnlyFilesAskAndGiveUpCleanly) {
    const QString locked = outDir + QStringLiteral("offen_ALS.rtf");
    writeBytes(locked, "alt");
    // LibreOffice puts a file of this name pattern beside a document it has open. The document
    // itself stays writable here, so the lock file alone has to make it count as busy.
    writeBytes(outDir + QStringLiteral(".~lock.offen_ALS.rtf#"), "soffice");
    const QString readOnly = outDir + QStringLiteral("ro_ALS.rtf");
    writeBytes(readOnly, "alt");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    for (const QString& path : {locked, readOnly}) {
        user.clearCalls();
        // The answers are used in the order queued. The first agrees to overwrite, the second asks
        // for another try after the busy question, and the third declines when the same question
        // returns, which makes the three questions counted below.
        user.answerFile(path).answer(true).answer(true).answer(false);  // overwrite, retry once, give up
        report->OpenReportFile(QStringLiteral("x"), 4);
        EXPECT_EQ(report->OpenReportKind(), 0);
        const QStringList q = user.questions();
        ASSERT_EQ(q.size(), 3) << path.toStdString();
        EXPECT_TRUE(q[1].contains(QStringLiteral("wahrscheinlich in Benutzung (durch Textsystem?)")));
        EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("Operation abgebrochen")});
        // The old content survives although overwriting was agreed to: the file must not be
        // emptied until it is known to be free for writing.
        EXPECT_EQ(readBytes(path), QByteArray("alt"));
    }
    // Gives the write permission back, because on some platforms, Windows among them, a read-only
    // file cannot be deleted when the scratch folder is cleared.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ReportOutputTest, AFileThatCannotBeWrittenEndsTheReport) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    // This Linux device can be opened, but writing to it fails as if the disk were full. It exists
    // as a path, so the question about overwriting comes up and is answered with yes.
    user.answerFile(QStringLiteral("/dev/full")).answer(true);
    report->OpenReportFile(QStringLiteral("x"), 4);
    // The failure shows as soon as OpenReportFile returns, before any content is added, so the
    // prolog must have been pushed out to the file during opening.
    EXPECT_EQ(report->OpenReportKind(), 0);
    EXPECT_FALSE(report->isOpen());
    ASSERT_EQ(user.messages(3).size(), 1);
    EXPECT_TRUE(user.messages(3)[0].contains(QStringLiteral("kann nicht geschrieben werden!")));
    // Nothing is left to close and nothing is shown.
    options.set(opt::mWORD, true);
    report->CloseReportFile(true);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportOutputTest, PlainTextOutputHasNoTemplateAndNoBraces) {
    user.answerFile(outDir + QStringLiteral("liste_TL.txt"));
    // Code 21 belongs to this method; ReportKindFor does not know it, so there is no page template
    // to look up. The comparison of the whole file below rules out a prolog and closing braces and
    // leaves the line end added by writeLine.
    report->OpenTextOutputFile(QStringLiteral("liste"), 21);
    ASSERT_EQ(report->OpenReportKind(), 21);
    EXPECT_EQ(user.callsOf(CallKind::SaveFile)[0].fileChoice.proposedName, QStringLiteral("liste_TL.txt"));
    report->writeLine(QStringLiteral("PN;Name;Łódź"));
    report->CloseReportFile(true);
    // Read by other programs: UTF-8, every letter kept.
    EXPECT_EQ(readBytes(outDir + QStringLiteral("liste_TL.txt")), QStringLiteral("PN;Name;Łódź\r\n").toUtf8());
}

TEST_F(ReportOutputTest, RegistersFileEachReferenceOnceAndPrintSorted) {
    // Entries are data text; references are the RTF the builders made (bold numbers).
    ReportRegister r;
    r.add(QStringLiteral("Meier, Hans"), QStringLiteral("{\\b 123}"));
    r.add(QStringLiteral("Meier, Hans"), QStringLiteral("{\\b 12}"));  // not hidden by "123"
    r.add(QStringLiteral("Meier, Hans"), QStringLiteral("{\\b 123}"));
    r.add(QStringLiteral("Ärger, Eva"), QStringLiteral("{\\b 5}"));
    r.add(QStringLiteral("Zeh, Udo"), QString());
    r.add(QStringLiteral("Bauer, Max"), QStringLiteral("{\\b 7}"));
    // Six calls, four keys: the three for Meier share one entry. In its reference text the second
    // "123" is dropped, while "12" is kept although those digits are also the start of "123".
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(ReportRegister::referenceText(r.entries()[0]), QStringLiteral(" {\\b 123},{\\b 12}"));
    QStringList order;
    for (const RegisterEntry* e : r.sorted())
        order << e->key;
    // Ä is sorted with A and so comes before Bauer. Plain character codes would put it behind Zeh.
    EXPECT_EQ(order, (QStringList{QStringLiteral("Ärger, Eva"), QStringLiteral("Bauer, Max"), QStringLiteral("Meier, Hans"),
                                  QStringLiteral("Zeh, Udo")}));

    options.set(opt::mPersInx, true);
    options.set(opt::mOrteInx, true);
    openReport(QStringLiteral("reg_ALS.rtf"));
    report->StartList(QStringLiteral("Liste"), false, false);
    // The registers are filled between StartList and FinishList, as a real list would do it.
    // FinishList prints them, empties them and closes the file, which is why the text can be read
    // straight afterwards.
    report->registers[0] = r;
    report->registers[1].add(QStringLiteral("Köln {Dom}"), QStringLiteral("{\\b 3}"));
    report->FinishList(0, true, true);
    const QString text = DecodeCp1252(readBytes(outDir + QStringLiteral("reg_ALS.rtf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Personen-Register")));
    // By surname: the surname line, then the given names with every reference.
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b Meier}\\par ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Hans {\\b 123},{\\b 12}\\par ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zeh")));  // filed without a reference: nothing to point at
    EXPECT_LT(text.indexOf(QStringLiteral("Ärger")), text.indexOf(QStringLiteral("Bauer}")));
    // The key is data, so its braces are escaped; the reference is finished RTF and goes in
    // unchanged. Treating both alike would either break the group structure or print the markup as
    // text.
    EXPECT_TRUE(text.contains(QStringLiteral("Köln \\{Dom\\} {\\b 3}")));
    EXPECT_TRUE(text.contains(QStringLiteral("Erstellt mit ")));
    // Registers are emptied once written.
    EXPECT_TRUE(report->registers[1].isEmpty());
    EXPECT_TRUE(report->registers[0].isEmpty());
}

// Base for long lists with a limit of 100 entries a volume. The helpers write numbered entries and
// read back which number a file starts with, so that a test can find the exact place of each
// split.
class VolumeSplitTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        options.set(opt::mSplit, true);
        options.set(opt::mUauto, true);
        options.set(opt::SplitCtr, 100);
        // Switched on beforehand so that the first test can tell whether the split hands this
        // option back as it found it.
        options.set(opt::mUniqFil, true);
    }
    // Writes a list of `entries` entries of code 4 into "Test_ALS.rtf" and following volumes.
    void writeList(int entries, int tableRecords, const std::function<QString(int)>& groupKey) {
        openReport(QStringLiteral("Test_ALS.rtf"));
        ASSERT_EQ(report->OpenReportKind(), 4);
        // Queued after the report is open because StartList is the call that asks this question.
        user.answerYes();  // "Soll die Ausgabedatei tatsächlich unterteilt werden?"
        const int start = report->StartList(QStringLiteral("Liste"), true, false);
        for (int i = 1; i <= entries; ++i) {
            // Asked before the entry is written, so an entry that opens a new volume stands in it
            // as the first one. The number as text becomes the label in the volume list, and the
            // group key decides whether the entry may be parted from its predecessor.
            ASSERT_TRUE(report->NextVolumeIfDue(tableRecords, QString::number(i), groupKey(i)));
            report->writeLine(report->styles.body + QStringLiteral(" Eintrag ") + QString::number(i));
        }
        report->FinishList(start, true, true);
    }
    // Sorted by name, so the numbered volumes come before Test_ALS.rtf and the appendix file comes
    // last, whatever order they were written in.
    QStringList files() const {
        return QDir(outDir).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    }
    // Gives the number of the first entry in a volume, or -1 if it has none. The search text is 9
    // characters long with its two blanks, so for " Eintrag 101" and a line end the part behind
    // it, up to the carriage return, is 101.
    int firstEntryIn(const QString& file) const {
        const QString t = DecodeCp1252(readBytes(outDir + file));
        const qsizetype p = t.indexOf(QStringLiteral(" Eintrag "));
        return p < 0 ? -1 : t.mid(p + 9).section(QLatin1Char('\r'), 0, 0).toInt();
    }
};

TEST_F(VolumeSplitTest, SplitAt100GivesVolumesAnAppendixFileAndTheVolumeList) {
    writeList(250, 250, [](int) { return QString(); });
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Test_2_ALS.rtf"), QStringLiteral("Test_3_ALS.rtf"),
                                    QStringLiteral("Test_ALS.rtf"), QStringLiteral("Test_Anhg_ALS.rtf")}));
    EXPECT_EQ(firstEntryIn(QStringLiteral("Test_ALS.rtf")), 1);
    EXPECT_EQ(firstEntryIn(QStringLiteral("Test_2_ALS.rtf")), 101);
    EXPECT_EQ(firstEntryIn(QStringLiteral("Test_3_ALS.rtf")), 201);
    // Each item holds the volume's Roman number, its first and its last label. The limit of 100
    // splits 250 entries at 101 and 201 and leaves 50 for the third volume.
    EXPECT_EQ(report->VolumeList,
              (QStringList{QStringLiteral("I !1 !100"), QStringLiteral("II !101 !200"), QStringLiteral("III !201 !250")}));
    for (const QString& f : files())
        EXPECT_EQ(trailingBraces(readBytes(outDir + f)), 20) << f.toStdString();
    const QString second = DecodeCp1252(readBytes(outDir + QStringLiteral("Test_2_ALS.rtf")));
    EXPECT_TRUE(second.contains(QStringLiteral("Band II der Liste")));
    EXPECT_TRUE(second.contains(QStringLiteral("Liste, Fortsetzung")));
    const QString appendix = DecodeCp1252(readBytes(outDir + QStringLiteral("Test_Anhg_ALS.rtf")));
    EXPECT_TRUE(appendix.contains(QStringLiteral("Anhänge")));
    EXPECT_TRUE(appendix.contains(QStringLiteral("Band-Aufteilung")));
    EXPECT_TRUE(appendix.contains(QStringLiteral("Band II: {\\b 101} bis {\\b 200}")));
    // One summary for the whole list, not one for each volume. It speaks of 3 files although 4
    // exist, so the appendix file is not counted.
    EXPECT_EQ(user.messages(1).size(), 1);
    EXPECT_TRUE(user.messages(1)[0].startsWith(QStringLiteral("Es wurden 250 Datensätze in 3 Dateien ausgegeben.")));
    // The split's own option changes end with the list.
    EXPECT_TRUE(report->options().checked(opt::mUniqFil));
    EXPECT_EQ(report->OpenReportKind(), 0);
}

TEST_F(VolumeSplitTest, GroupsStayTogetherAndShortRestsStay) {
    // Entries 101 to 120 keep their predecessor's group; 121 opens volume 2.
    writeList(130, 130, [](int) { return QStringLiteral("Meier"); });
    // One shared group holds the volume open past the limit, but not without end. When entry 121
    // is due, 130 - 120 = 10 records remain, more than the five that would still be added to the
    // old volume.
    EXPECT_EQ(firstEntryIn(QStringLiteral("Test_2_ALS.rtf")), 121);
    EXPECT_TRUE(DecodeCp1252(readBytes(outDir + QStringLiteral("Test_2_ALS.rtf"))).contains(QStringLiteral("Meier (fortgesetzt)")));
}

TEST_F(VolumeSplitTest, NoNewVolumeWhenFiveOrFewerRecordsRemain) {
    writeList(105, 105, [](int) { return QString(); });
    // At entry 101 the rest is 105 - 100 = 5, so the volume simply grows to 105 entries. The
    // appendix still gets its own file, since that depends on the length of the list and not on a
    // split.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Test_ALS.rtf"), QStringLiteral("Test_Anhg_ALS.rtf")}));
}

TEST_F(VolumeSplitTest, AppendixFileOnlyForListsAboveThreeQuartersOfTheLimit) {
    // Three quarters of 100 is 75, and the list has to be longer than that: 75 entries keep the
    // appendix in the report file, 76 move it out.
    writeList(75, 75, [](int) { return QString(); });
    EXPECT_EQ(files(), QStringList{QStringLiteral("Test_ALS.rtf")});
    // Clears the first run's files, so that the listing below shows the second run alone. The call
    // removes the folder itself as well, hence the mkpath after it.
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);
    report->OutputDir = outDir;
    writeList(76, 76, [](int) { return QString(); });
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Test_ALS.rtf"), QStringLiteral("Test_Anhg_ALS.rtf")}));
}

TEST_F(VolumeSplitTest, DecliningTheSplitWritesOneFile) {
    openReport(QStringLiteral("Test_ALS.rtf"));
    user.answerNo();
    const int start = report->StartList(QStringLiteral("Liste"), true, false);
    // NextVolumeIfDue has to go on returning true after the refusal, since false would tell the
    // caller to stop. The 300 records are far above both limits, so neither a second volume nor an
    // appendix file may appear.
    for (int i = 1; i <= 300; ++i)
        ASSERT_TRUE(report->NextVolumeIfDue(300, QString::number(i), QString()));
    report->FinishList(start, true, true);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Test_ALS.rtf")});
    EXPECT_TRUE(user.messages(1).isEmpty());
}

TEST_F(VolumeSplitTest, ANewReportAfterASplitListAsksForItsFileAgain) {
    writeList(130, 130, [](int) { return QString(); });
    // Forgets the dialog of the split list, so that the count below covers the new report alone.
    // Its name must come from the new dialog and not from the volume names of the list before.
    user.clearCalls();
    openReport(QStringLiteral("Neu_ALS.rtf"));
    EXPECT_EQ(report->OpenReportKind(), 4);
    EXPECT_EQ(user.callsOf(CallKind::SaveFile).size(), 1);
    EXPECT_EQ(report->OutputFileName(), outDir + QStringLiteral("Neu_ALS.rtf"));
    report->CloseReportFile(false);
}

TEST_F(ReportOutputTest, AKeptWorkTableNeverReplacesATableOfTheDatabase) {
    createDatabase();
    options.set(opt::mSTab, true);
    const QString ahnen = state().DatabaseDir + QStringLiteral("Ahnen.db");
    const QByteArray table = readBytes(ahnen);
    // The kept table takes the report's name with the extension .db. For the first row that would
    // be Ahnen.db, a table of the database. The three refused rows leave the work table under its
    // own name and give one message; the last row moves it beside the report.
    const struct {
        QString output;   // the report file
        QString kept;     // where the work table ends up
        bool refused;
    } cases[] = {
        {state().DatabaseDir + QStringLiteral("Ahnen.rtf"), state().DatabaseDir + QStringLiteral("_WorkScr.db"), true},
        {state().DatabaseDir + QStringLiteral("kek_Meier.rtf"), state().DatabaseDir + QStringLiteral("_WorkScr.db"), true},
        {state().LookupDir + QStringLiteral("Liste.rtf"), state().DatabaseDir + QStringLiteral("_WorkScr.db"), true},
        {outDir + QStringLiteral("Liste_ALS.rtf"), outDir + QStringLiteral("Liste_ALS.db"), false},
    };
    for (const auto& c : cases) {
        const QString work = state().DatabaseDir + QStringLiteral("_WorkScr.db");
        // Written anew for each row, because the row before has moved or deleted it.
        writeBytes(work, "work table");
        user.clearCalls();
        user.answerFile(c.output).answerYes();  // keep the work table
        report->OpenReportFile(QStringLiteral("x"), 4);
        ASSERT_EQ(report->OpenReportKind(), 4) << c.output.toStdString();
        report->workTablePath = work;
        report->CloseReportFile(false);
        EXPECT_EQ(readBytes(c.kept), QByteArray("work table")) << c.output.toStdString();
        EXPECT_EQ(user.messages(2).size(), c.refused ? 1 : 0) << c.output.toStdString();
        QFile::remove(c.kept);
    }
    // Checked after all rows, so it covers the one aimed straight at this table as well as the
    // others.
    EXPECT_EQ(readBytes(ahnen), table);
    // Without the option the work table is deleted.
    options.set(opt::mSTab, false);
    writeBytes(state().DatabaseDir + QStringLiteral("_WorkScr.db"), "work table");
    openReport(QStringLiteral("y_ALS.rtf"));
    report->workTablePath = state().DatabaseDir + QStringLiteral("_WorkScr.db");
    report->CloseReportFile(false);
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_WorkScr.db")));
}
