// The ini reader/writer: case rules, order, typed values, encodings, long texts, memos and
// the atomic write.
#include "settings/inifile.h"
#include "platform/childprocess.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace settings;

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Returns nothing because ASSERT_TRUE needs a void function; a failure there leaves this helper
// but not the test that called it. The file is closed on return, so the bytes can be read at once.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The fault hook is static and would outlast the test that set it. The destructor clears it also
// when an ASSERT leaves the test early, so later saves do not fail because of it.
struct FaultReset {
    ~FaultReset() { IniFile::setWriteFaultForTesting({}); }
};

}  // namespace

TEST(IniFile, KeysAndSectionsIgnoreCaseAndTheFirstCopyCounts) {
    IniFile ini;
    ini.parse("[Files]\r\nSortFilen=C:\\a\\Sort1.sor\r\nsortfilen=second\r\n[files]\r\nExtra=1\r\n");
    EXPECT_EQ(ini.readString("FILES", "SortFileN", "x"), "C:\\a\\Sort1.sor");
    EXPECT_EQ(ini.readString("files", "EXTRA", "x"), "1");
    EXPECT_EQ(ini.sections(), QStringList{"Files"});
    // The write finds the key in spite of its case, replaces the value of the first copy and keeps
    // the spelling from the file, so the key list below still says "SortFilen".
    ini.writeString("FILES", "SORTFILEN", "neu");
    EXPECT_EQ(ini.keys("Files"), (QStringList{"SortFilen", "Extra"}));
    EXPECT_EQ(ini.readString("Files", "sortfilen", "x"), "neu");
}

TEST(IniFile, RewritingKeepsSectionKeyAndCommentOrder) {
    IniFile ini;
    ini.parse("; kopf\n[B]\nz=1\n; notiz\na=2\n[A]\nm=3\n");
    // Three kinds of write: a known key changes where it stands, under its comment; a new key goes
    // to the end of its section; a new section goes after the last one.
    ini.writeString("B", "a", "9");
    ini.writeString("A", "neu", "4");
    ini.writeString("C", "k", "5");
    IniFile again;
    again.parse(ini.serialize());
    EXPECT_EQ(again.sections(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(again.keys("B"), (QStringList{"z", "a"}));
    EXPECT_EQ(again.keys("A"), (QStringList{"m", "neu"}));
    // The input had bare line feeds, but the output has CR LF throughout these lines, also on the
    // comments taken over from it.
    EXPECT_TRUE(ini.serialize().contains("; notiz\r\na=9\r\n"));
    EXPECT_TRUE(ini.serialize().startsWith("; kopf\r\n"));
}

// A value counts as a whole or not at all: "12abc" gives the default and not 12, and "1,25" is no
// integer. 99999999999 is too large for an int and gives 42, yet it is a valid float. Floats take
// a comma or a point. The default for the bool is true, so "0" is the one row that proves a stored
// value was used.
TEST(IniFile, TypedValuesFallBackToTheDefaultWhenUnreadable) {
    struct Case {
        const char* stored;
        int asInt;      // default 42
        bool asBool;    // default true
        double asFloat; // default -1.5
    };
    const Case cases[] = {
        {"17", 17, true, 17.0},      {" -3 ", -3, true, -3.0},  {"0", 0, false, 0.0},
        {"abc", 42, true, -1.5},     {"", 42, true, -1.5},       {"12abc", 42, true, -1.5},
        {"1,25", 42, true, 1.25},    {"2.5", 42, true, 2.5},     {"99999999999", 42, true, 99999999999.0},
        {"+8", 8, true, 8.0},        {"--1", 42, true, -1.5},    {"0x10", 42, true, -1.5},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.writeString("S", "k", QString::fromUtf8(c.stored));
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ini.readInteger("S", "k", 42), c.asInt);
        EXPECT_EQ(ini.readBool("S", "k", true), c.asBool);
        EXPECT_DOUBLE_EQ(ini.readFloat("S", "k", -1.5), c.asFloat);
    }
    IniFile empty;
    EXPECT_EQ(empty.readInteger("S", "missing", 7), 7);
    EXPECT_FALSE(empty.readBool("S", "missing", false));
}

TEST(IniFile, BooleansAndFloatsAreWrittenInTheProgramsForm) {
    IniFile ini;
    ini.writeBool("S", "t", true);
    ini.writeBool("S", "f", false);
    // Both fractions are exact in binary (0.75 and 0.125), so the expected text does not depend on
    // rounding. The file has a decimal comma, which readFloat has to accept again below.
    ini.writeFloat("S", "d", 45291.75);
    ini.writeFloat("S", "n", -0.125);
    EXPECT_EQ(ini.readString("S", "t", ""), "1");
    EXPECT_EQ(ini.readString("S", "f", ""), "0");
    EXPECT_EQ(ini.readString("S", "d", ""), "45291,75");
    EXPECT_EQ(ini.readString("S", "n", ""), "-0,125");
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "d", 0), 45291.75);
}

TEST(IniFile, TextValuesSurviveAFileRoundTripExactly) {
    // Values whose ends could be trimmed or taken for quoting, and values that look like a
    // comment, a section or another key. They share one file, and the last one has characters
    // outside Windows-1252, so the whole file is stored as UTF-8 here.
    const QString values[] = {
        "",  " vorn", "hinten ", "  beides  ", "\"quoted\"", "\"", "\"\"", "a=b=c", "; kein Kommentar",
        "[keine Sektion]", "Tab\tinnen", "\tTab vorn", QString::fromUtf8("\u00A0geschützt\u00A0"),
        QString::fromUtf8("Müller ß †‡ ©"), QString::fromUtf8("∞ ▭ 😀"),
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("t.ini");
    {
        IniFile ini(path);
        int i = 0;
        for (const QString& v : values)
            ini.writeString("Werte", "k" + QString::number(i++), v);
        ini.save();
    }
    // A second object reads from the disk. The loop numbers the keys as the writing loop did, and
    // the default "MISSING" tells an empty value that was stored from a key that was lost.
    IniFile back(path);
    int i = 0;
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(back.readString("Werte", "k" + QString::number(i++), "MISSING"), v);
    }
}

TEST(IniFile, WritesWindows1252WhenPossibleAndUtf8OtherwiseAndReadsBoth) {
    QTemporaryDir dir;
    const QString path = dir.filePath("c.ini");
    {
        IniFile ini(path);
        ini.writeString("E", "Zgest", QString::fromUtf8("†"));
        ini.writeString("E", "Name", QString::fromUtf8("Jürgen"));
        ini.save();
    }
    const QByteArray cp = readBytes(path);
    // In Windows-1252 the dagger is the single byte 86 and ü the byte FC. As both fit, the file
    // gets no UTF-8 mark.
    EXPECT_TRUE(cp.contains("Zgest=\x86\r\n"));
    EXPECT_TRUE(cp.contains("Name=J\xFCrgen"));
    EXPECT_EQ(IniFile(path).readString("E", "Zgest", ""), QString::fromUtf8("†"));
    {
        IniFile ini(path);
        // One character that Windows-1252 lacks moves the whole file to UTF-8. The name stored
        // earlier as a single-byte ü has to be converted with it, which the check on "Name" below
        // confirms.
        ini.writeString("E", "Zverh", QString::fromUtf8("∞"));
        ini.save();
    }
    const QByteArray utf = readBytes(path);
    EXPECT_TRUE(utf.startsWith("\xEF\xBB\xBF"));
    IniFile back(path);
    EXPECT_EQ(back.readString("E", "Zverh", ""), QString::fromUtf8("∞"));
    EXPECT_EQ(back.readString("E", "Name", ""), QString::fromUtf8("Jürgen"));
    // A file saved by a Linux editor in UTF-8 without a mark.
    writeBytes(path, "[E]\nName=J\xC3\xBCrgen\n");
    // Without a mark the reader has to recognise UTF-8 by the bytes themselves; taken as
    // Windows-1252, C3 BC would read as two characters instead of ü.
    EXPECT_EQ(IniFile(path).readString("E", "Name", ""), QString::fromUtf8("Jürgen"));
}

TEST(IniFile, LineBreaksInAPlainTextNeverBreakTheFile) {
    IniFile ini;
    // A break written as it is would make "zwei" a line of its own. A CR LF pair becomes one blank
    // and not two, so the text reads back on one line but without its breaks; texts that must keep
    // them go through EncodeMemoForIni.
    ini.writeString("S", "a", "eins\r\nzwei\ndrei");
    ini.writeString("S", "b", "nach");
    IniFile back;
    back.parse(ini.serialize());
    EXPECT_EQ(back.readString("S", "a", ""), "eins zwei drei");
    EXPECT_EQ(back.readString("S", "b", ""), "nach");
    EXPECT_EQ(back.keys("S"), (QStringList{"a", "b"}));
}

TEST(LongIniString, PiecesOf255WithCountAndExactJoin) {
    struct Case {
        int length;
        int pieces;
    };
    // The count is the length divided by 255, rounded up: 510 still fits two pieces and 511 needs
    // a third. An empty text has no pieces but does store the count 0, since the check below would
    // otherwise get -1.
    const Case cases[] = {{0, 0}, {1, 1}, {255, 1}, {256, 2}, {510, 2}, {511, 3}, {600, 3}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        QString text;
        // The pattern has twelve characters, and the remainder keeps its closing zero out.
        // Position 254, the last of a full first piece, falls on the blank (254 = 21 * 12 + 2), so
        // together with the blank set at the start the piece has one at either end, and both must
        // survive the file.
        for (int i = 0; i < c.length; ++i)
            text += QChar(u"ab cdeäß\t9&%"[i % 12]);
        if (c.length > 0)
            text[0] = u' ';  // a blank at the start of the first piece
        const QString path = dir.filePath(QString("l%1.ini").arg(c.length));
        {
            IniFile ini(path);
            WriteLongIniString(ini, "DataExchange", "Memo2Txt", text);
            ini.save();
        }
        IniFile back(path);
        EXPECT_EQ(back.readInteger("DataExchange", "Memo2Txt_cnt", -1), c.pieces);
        // Pieces are numbered from 1, and the number after the last one must not exist.
        for (int p = 1; p <= c.pieces; ++p)
            EXPECT_LE(back.readString("DataExchange", "Memo2Txt_" + QString::number(p), "").size(), 255);
        EXPECT_FALSE(back.valueExists("DataExchange", "Memo2Txt_" + QString::number(c.pieces + 1)));
        EXPECT_EQ(ReadLongIniString(back, "DataExchange", "Memo2Txt"), text);
    }
}

TEST(LongIniString, ASurrogatePairIsNeverCut) {
    // The emoji takes two UTF-16 units, and a cut after 255 would fall between them. The first
    // piece therefore stops at 254, and the second holds the pair and "rest".
    QString text(254, u'x');
    text += QString::fromUtf8("😀");  // occupies positions 255 and 256
    text += "rest";
    IniFile ini;
    WriteLongIniString(ini, "S", "K", text);
    EXPECT_EQ(ini.readString("S", "K_1", "").size(), 254);
    IniFile back;
    back.parse(ini.serialize());
    EXPECT_EQ(ReadLongIniString(back, "S", "K"), text);
}

TEST(LongIniString, ShorterTextRemovesOldPiecesAndMissingPiecesReadEmpty) {
    IniFile ini;
    // 600 characters make three pieces. The short text needs one, so K_2 and K_3 have to be
    // deleted with the write, or they would stay in the file as remains of the old text.
    WriteLongIniString(ini, "S", "K", QString(600, u'a'));
    WriteLongIniString(ini, "S", "K", "kurz");
    EXPECT_FALSE(ini.valueExists("S", "K_2"));
    EXPECT_FALSE(ini.valueExists("S", "K_3"));
    EXPECT_EQ(ReadLongIniString(ini, "S", "K"), "kurz");
    IniFile partial;
    // The count promises two pieces but the second is absent; it adds nothing, and the first is
    // still returned.
    partial.parse("[S]\nK_cnt=2\nK_1=erstes\n");
    EXPECT_EQ(ReadLongIniString(partial, "S", "K"), "erstes");
    IniFile none;
    EXPECT_EQ(ReadLongIniString(none, "S", "K"), "");
}

TEST(MemoForIni, EveryTextRoundTripsExactly) {
    const QString texts[] = {
        "",
        "eine Zeile",
        "zwei\r\nZeilen",
        "Zeile\r\n9 beginnt mit neun",
        "Unix\nZeilen\n",
        "alter Mac\rZeilen",
        "mit\tTab und %9 und &% mitten drin",
        "endet mit &%",
        "%M%beginnt wie die neue Form",
        "%M%endet wie die alte&%",
        "/* vertraulich */ bleibt wegen Schalter",
        "\r\n\r\nleer davor\r\n\r\n",
        "100 %",
        QString::fromUtf8("Umlaute äöü ß und ∞"),
        "  Blanks an den Enden  ",
    };
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        // The argument true keeps the parts between comment marks. The stored form may hold no
        // line break, because a plain write would turn it into a blank and the memo would lose its
        // lines. The three kinds of break, CR LF, LF and CR, must also stay distinct.
        const QString stored = EncodeMemoForIni(t, true);
        EXPECT_FALSE(stored.contains(u'\r'));
        EXPECT_FALSE(stored.contains(u'\n'));
        EXPECT_EQ(DecodeMemoFromIni(stored), t);
        // And through a file, split into long-text pieces.
        IniFile ini;
        WriteLongIniString(ini, "DataExchange", "Memo2Txt", stored);
        IniFile back;
        back.parse(ini.serialize());
        EXPECT_EQ(DecodeMemoFromIni(ReadLongIniString(back, "DataExchange", "Memo2Txt")), t);
    }
}

TEST(MemoForIni, RandomTextsRoundTrip) {
    // The fixed seed gives the same texts on each run, so a failing round can be repeated. The
    // alphabet is rich in the characters that the stored forms use as marks, and lengths of up to
    // 699 spread a memo over several pieces.
    QRandomGenerator rng(4711);
    const char16_t alphabet[] = u"ab9%&\t\r\n /*M\"=;[]äß";
    for (int round = 0; round < 2000; ++round) {
        QString t;
        const int len = rng.bounded(0, 700);
        // The size of the array includes the closing zero, which is taken off so that no null
        // character gets into a text.
        for (int i = 0; i < len; ++i)
            t += QChar(alphabet[rng.bounded(static_cast<int>(std::size(alphabet)) - 1)]);
        const QString stored = EncodeMemoForIni(t, true);
        IniFile ini;
        WriteLongIniString(ini, "S", "M", stored);
        IniFile back;
        back.parse(ini.serialize());
        ASSERT_EQ(DecodeMemoFromIni(ReadLongIniString(back, "S", "M")), t) << "round " << round;
    }
}

// In the older form "&%" ends a line and "%9" is a tab, and whatever follows the last "&%" is
// dropped: "eins&%zwei" gives one line, and a text without an end mark gives nothing. A beginning
// of "%M%" alone does not make a text the new form, as the last row shows.
TEST(MemoForIni, OlderStoredFormStillDecodes) {
    struct Case {
        const char* stored;
        const char* decoded;
    };
    const Case cases[] = {
        {"eine Zeile&%", "eine Zeile\r\n"},
        {"erste&%zweite&%", "erste\r\nzweite\r\n"},
        {"mit%9Tab&%", "mit\tTab\r\n"},
        {"eins&%zwei", "eins\r\n"},
        {"ohne Ende", ""},
        {"&%9neun&%", "&\tneun\r\n"},  // the old form could not tell a line starting with 9
        {"%M%alt&%", "%M%alt\r\n"},    // the old form beginning like the new one
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeMemoFromIni(QString::fromUtf8(c.stored)), QString::fromUtf8(c.decoded)) << c.stored;
}

TEST(MemoForIni, ConfidentialPartsAreDroppedUnlessKept) {
    struct Case {
        const char* text;
        const char* withoutSecrets;
    };
    const Case cases[] = {
        {"vor /*geheim*/ nach", "vor nach"},
        {"vor /*geheim*/\r\nnächste", "vor nächste"},
        {"a /*x*/ b /*y*/ c", "a b c"},
        {"ende*/ dann /*x*/ weiter", "endedann weiter"},  // a stray closing mark takes the blanks after it
        {"sichtbar /*ohne Ende", "sichtbar "},
        {"/*alles*/", ""},
        {"nichts Geheimes", "nichts Geheimes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(RemoveConfidentialParts(text), QString::fromUtf8(c.withoutSecrets));
        EXPECT_EQ(DecodeMemoFromIni(EncodeMemoForIni(text, false)), QString::fromUtf8(c.withoutSecrets));
        EXPECT_EQ(DecodeMemoFromIni(EncodeMemoForIni(text, true)), text);
    }
}

// The removal as a plain loop that searches the whole text again after every removal:
// slow, but plainly right; the one-pass routine must give what it gives.
QString confidentialPartsRemovedOneByOne(QString text) {
    for (;;) {
        const qsizetype p = text.indexOf(QStringLiteral("/*"));
        if (p < 0)
            break;
        const qsizetype q = text.indexOf(QStringLiteral("*/"));
        if (q < 0) {
            text.truncate(p);
            break;
        }
        // The blanks are removed first because they lie behind both marks, so p and q still hold
        // for the removal that follows.
        qsizetype after = q + 2;
        while (after < text.size() && (text.at(after) == u'\r' || text.at(after) == u'\n' || text.at(after) == u' '))
            ++after;
        text.remove(q + 2, after - (q + 2));
        if (q < p)
            text.remove(q, 2);
        else
            text.remove(p, q + 2 - p);
    }
    return text;
}

TEST(MemoForIni, ConfidentialPartsAreRemovedInOnePassAsByRepeatedSearches) {
    // Marks that overlap ("/*/"), stray closings, and removals that join "/" and "*" into
    // a new mark.
    for (const char* text : {"/*/ a", "*/*x*/ b", "a/ /*x*/*b", "a* */ /*x*/ /b", "a/*/*/b", "**//**", "/*/*", "x */"})
        EXPECT_EQ(RemoveConfidentialParts(QString::fromLatin1(text)), confidentialPartsRemovedOneByOne(QString::fromLatin1(text)))
            << text;
    QRandomGenerator rng(36);
    // Four of the eight characters are slashes and stars, so even texts of at most 23 characters
    // are full of marks that touch, overlap or come in the wrong order.
    const QString alphabet = QStringLiteral("/*/* a\r\n");
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int i = int(rng.bounded(24)); i > 0; --i)
            text += alphabet.at(int(rng.bounded(int(alphabet.size()))));
        ASSERT_EQ(RemoveConfidentialParts(text), confidentialPartsRemovedOneByOne(text)) << text.toStdString();
    }
}

TEST(SortList, RoundTripsAndAShorterListDropsOldEntries) {
    IniFile ini;
    // The empty entry in the middle counts and keeps its place, so the list cannot be read by
    // stopping at the first empty value.
    WriteSortList(ini, "Einstellungen", {"FName", "", "GebDat"});
    EXPECT_EQ(ini.readInteger("Einstellungen", "SortCount", -1), 3);
    EXPECT_EQ(ReadSortList(ini, "Einstellungen"), (QStringList{"FName", "", "GebDat"}));
    WriteSortList(ini, "Einstellungen", {"PN"});
    // This entry belonged to the longer list and must go with it, although the smaller count would
    // already hide it from ReadSortList.
    EXPECT_FALSE(ini.valueExists("Einstellungen", "Sort2"));
    EXPECT_EQ(ReadSortList(ini, "Einstellungen"), QStringList{"PN"});
    EXPECT_TRUE(ReadSortList(IniFile(), "Einstellungen").isEmpty());
}

TEST(IniFileSave, AFailureHalfWayLeavesThePreviousFileIntact) {
    FaultReset reset;
    QTemporaryDir dir;
    const QString path = dir.filePath("Vorlind.ini");
    writeBytes(path, "[Size]\r\nWidth=800\r\n");
    const QByteArray before = readBytes(path);

    IniFile ini(path);
    for (int i = 0; i < 2000; ++i)
        ini.writeString("Einstellungen", "Key" + QString::number(i), QString(40, u'v'));
    const qint64 total = ini.serialize().size();
    // Makes sure the text is larger than several blocks of 4096 bytes, so that the fault at half
    // the size strikes in the middle of the writing and not before it has begun.
    ASSERT_GT(total, 3 * 4096);
    IniFile::setWriteFaultForTesting([total](qint64 written) { return written >= total / 2; });
    EXPECT_THROW(ini.save(), IniWriteError);
    EXPECT_EQ(readBytes(path), before);
    // The failed save must also clear away whatever it had begun to write beside the old file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Vorlind.ini"});

    IniFile::setWriteFaultForTesting({});
    // The same object saves again: the failure cost none of the values it holds, down to the last
    // key.
    ini.save();
    EXPECT_EQ(IniFile(path).readString("Einstellungen", "Key1999", ""), QString(40, u'v'));
}

// The save runs in a child process. Run as root (as in CI), the child first gives up its
// rights and becomes the unprivileged owner of the folder, so that the folder's missing
// write permission holds for it as it does for a user.
TEST(IniFileSave, AReadOnlyFolderFailsWithoutTouchingTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Vorlind.ini");
    writeBytes(path, "[Size]\r\nWidth=800\r\n");
    const QByteArray before = readBytes(path);
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        // The folder and the file go to the user the child will become, so that the owner's bits
        // in the mode set below are the ones that apply to it.
        ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    }
    // Mode 0500 lets the owner list and enter the folder but not create, rename or delete anything
    // in it. The file itself keeps its own mode, so a save that simply wrote over it could still
    // succeed; the refusal expected below shows that saving needs the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);

    // Exit codes of the child.
    constexpr int kRefusedWithReason = 0, kSaved = 1, kRefusedSilently = 2, kStillPrivileged = 3;
    const int result = testsupport::runInChild([&] {
        // The order matters: groups and group id can be changed only while the process is still
        // root, so the user id goes last. It happens in the child because the step cannot be
        // undone, and the parent needs its rights for the rest of the run.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return kStillPrivileged;
        // Root passes over the permission bits, and a save by it would say nothing about a user,
        // so this case gets an exit code of its own instead of looking like a successful save.
        if (::geteuid() == 0)
            return kStillPrivileged;
        IniFile ini(path);
        ini.writeInteger("Size", "Width", 1024);
        QString reason;
        if (ini.trySave(&reason))
            return kSaved;
        return reason.isEmpty() ? kRefusedSilently : kRefusedWithReason;
    });
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_EQ(result, kRefusedWithReason);
    EXPECT_EQ(readBytes(path), before);
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vorlind.ini"});
}

TEST(IniFileSave, MissingFileReadsEmptyAndSaveCreatesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("neu.ini");
    IniFile ini(path);
    // Naming a file that does not exist is no error and reads as an empty one; the file comes into
    // being with save(), as the check through a new object shows.
    EXPECT_FALSE(ini.existedOnDisk());
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeInteger("Parameters", "PN", 12);
    ini.save();
    EXPECT_TRUE(IniFile(path).existedOnDisk());
    EXPECT_EQ(IniFile(path).readInteger("Parameters", "PN", 1), 12);
    IniFile noName;
    // Without a path there is nowhere to write, and save() reports that by throwing instead of
    // returning as if the values had been kept.
    EXPECT_THROW(noName.save(), IniWriteError);
}
