// List templates: line formats, Kekule numbers, readers with stem numbers, validation,
// template files and tables.

#include "settings/templatefixture.h"

#include "common/fileservices.h"

#include <QDir>
#include <QFile>
#include <cmath>

// File-local names of this source stay its own inside a unity batch.
namespace unit_listtemplates_test {

using settings::TemplateKind;
using testsupport::PersonRow;
namespace f = familydb::fields;
namespace o = settings::options;

namespace {

// Writes the bytes as given, without text mode, so a test controls the line ends itself. The file
// is closed when the function returns and can be read at once. The return type is void because
// ASSERT_TRUE needs it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Fills up with blanks to the wanted width: pad("Meier", 35) is five letters and thirty blanks.
// The callers pass texts shorter than the width.
QString pad(const QString& s, int width) { return s + QString(width - s.size(), u' '); }

}  // namespace

// ---------------------------------------------------------------- line formats

TEST(ListTemplateLines, AncestorAndDescendantLines) {
    // Fixes the exact layout of the lines, since the readers tested further down get the person
    // and the number back out of this text. Changing a width or a separator here affects stored
    // templates too.
    struct Case {
        const char* what;
        QString line;
        QString expected;
    };
    // Forty letters exceed the name field of 35, so the line must carry all of them and simply
    // become longer.
    const QString longName(40, u'X');
    // An ancestor line has the family name in 35 places, then the first name, [person] and
    // #number. A descendant line has name and dates together in 55 places and no #number. The mark
    // ° disappears from the family name in an ancestor line but stays in the first name, whereas
    // the descendant line drops it there as well.
    const Case cases[] = {
        {"plain entry", settings::AncestorLine("Meier", "Hans", 12, 5, false),
         pad("Meier", 35) + ", Hans   [12]  #5 "},
        {"first entry begins with a blank", settings::AncestorLine("Meier", "Hans", 12, 5, true),
         pad(" Meier", 35) + ", Hans   [12]  #5 "},
        {"Kekule number 0 is written as 1", settings::AncestorLine("Meier", "Hans", 12, 0, false),
         pad("Meier", 35) + ", Hans   [12]  #1 "},
        {"name particle and marks of the family name go", settings::AncestorLine("von der Heyde°", "Eva°", 3, 3, false),
         pad("Heyde", 35) + ", Eva°   [3]  #3 "},
        {"a long name is not cut", settings::AncestorLine(longName, "A", 1, 1, false),
         longName + ", A   [1]  #1 "},
        {"descendant line with dates", settings::DescendantLine("Meier", "Hans°", "*1850", "†1910", 7, QStringLiteral(" ")),
         pad("Meier Hans *1850 †1910", 55) + ",    [7] "},
        {"descendant line without dates", settings::DescendantLine("von Berg", "Ida", "", "", 1234, QStringLiteral(" ")),
         pad("Berg Ida", 55) + ",    [1234] "},
        {"protected blanks of the dates become blanks",
         settings::DescendantLine("Meier", "Hans", "*um\\~1850", "", 7, QStringLiteral("\\~")),
         pad("Meier Hans *um 1850", 55) + ",    [7] "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, c.expected) << c.what;
}

// Markers count towards the width. "Mü°ller¹" at width 10 has six letters and two markers, so two
// blanks go between them. "Lang°ername" at width 5 already has ten letters: nothing is cut, no
// blank is added, and the marker still moves to the end.
TEST(ListTemplateLines, MarkerCharactersMoveToTheEndOfTheFilledField) {
    struct Case {
        QString text;
        int width;
        QString expected;
    };
    // Built from code points, so the four marker characters do not depend on how they would look
    // in the source.
    const QString deg(QChar(0x00B0)), one(QChar(0x00B9)), two(QChar(0x00B2)), three(QChar(0x00B3));
    const Case cases[] = {
        {"Mü" + deg + "ller" + one, 10, "Müller  " + deg + one},
        {three + "Ab" + two, 6, "Ab  " + three + two},
        {"Lang" + deg + "ername", 5, "Langername" + deg},
        {"Ohne", 6, "Ohne  "},
        {"", 3, "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::FillNameField(c.text, c.width), c.expected) << c.text.toStdString();
}

// The numbers are held as double, which represents every whole number up to 2^53 exactly. The
// cases go up to that limit and also cross from 15 to 16 digits, where writing only 15 significant
// digits would lose the final 1 of 1000000000000001.
TEST(ListTemplateLines, KekuleNumbersRoundTripExactly) {
    const double cases[] = {1,
                            3,
                            999999999999999.0,
                            1000000000000001.0,
                            std::ldexp(1.0, 50) + 7,
                            std::ldexp(1.0, 52),
                            std::ldexp(1.0, 53) - 1,
                            std::ldexp(1.0, 53)};
    for (double k : cases) {
        const QString line = settings::AncestorLine("Meier", "Hans", 1, k, false);
        // An exact comparison on purpose: a number that is off by one would be a different
        // ancestor.
        EXPECT_EQ(settings::EntryKekule(line), k) << line.toStdString();
        // A line whose number is not followed by a blank keeps its last digit.
        EXPECT_EQ(settings::EntryKekule(line.trimmed()), k) << line.toStdString();
    }
}

// Both readers accept any text and return 0 for a number they cannot find, so a damaged line is
// reported by its value and not by an error.
TEST(ListTemplateLines, ReadingPersonAndKekuleNumbers) {
    struct Case {
        QString line;
        int pn;
        double kek;
    };
    // Brackets without digits or in the wrong order give person 0, while blanks inside them are
    // ignored. The number after # ends at a blank or a tab, and the first # counts. The older form
    // with a decimal comma is understood too: 1,12589990684262E15 is 1125899906842620.
    const Case cases[] = {
        {"Meier, Hans   [12]  #5 ", 12, 5},
        {"ohne Klammern und Nummer", 0, 0},
        {"nur Raute #44", 0, 44},
        {"Klammern [abc]  #2 ", 0, 2},
        {"verkehrt ]3[ #7", 0, 7},
        {"Blanks [ 7 ]  #9\tRest", 7, 9},
        {"altes Format [3]  #1,12589990684262E15 ", 3, 1.12589990684262e15},
        {"zwei Rauten [4]  #8 #9", 4, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings::EntryPN(c.line), c.pn) << c.line.toStdString();
        EXPECT_EQ(settings::EntryKekule(c.line), c.kek) << c.line.toStdString();
    }
}

// The title is the text before the closing brace, starting after the opening brace or, if there is
// none, at the beginning of the line. An opening brace that is never closed, or that comes after
// the closing one, gives an empty title.
TEST(ListTemplateLines, StemTitles) {
    const std::pair<QString, QString> cases[] = {
        {"Meier {Linie A} Hans,    [3] ", "Linie A"},
        {"Meier Hans,    [3] ", ""},
        {"Linie B} Meier,    [3] ", "Linie B"},
        {"} verkehrt {", ""},
        {"{offen Meier,    [3] ", ""},
    };
    for (const auto& [line, title] : cases)
        EXPECT_EQ(settings::EntryStemTitle(line), title) << line.toStdString();
}

TEST(ListTemplateLines, ExtensionsOfTheKinds) {
    using settings::TemplateExtension;
    // The last argument, the name rule, appears only in the extension of the last index of each
    // kind. With index 0 the rule 3 leaves ".lvv" unchanged, while index 2 with rule 2 gives
    // ".lvn2".
    EXPECT_EQ(TemplateExtension(TemplateKind::Ancestors, 0, 3), ".lvv");
    EXPECT_EQ(TemplateExtension(TemplateKind::Ancestors, 1, 3), ".lvm");
    EXPECT_EQ(TemplateExtension(TemplateKind::Ancestors, 2, 2), ".lvn2");
    EXPECT_EQ(TemplateExtension(TemplateKind::Descendants, 0, 1), ".lna");
    EXPECT_EQ(TemplateExtension(TemplateKind::Descendants, 1, 1), ".lnv");
    EXPECT_EQ(TemplateExtension(TemplateKind::Descendants, 2, 1), ".lnm");
    EXPECT_EQ(TemplateExtension(TemplateKind::Descendants, 3, 1), ".lnn1");

    struct Case {
        TemplateKind kind;
        const char* ext;
        bool known;
        int kindIndex;
        int rule;
    };
    // The way back ignores upper and lower case and accepts only extensions of the asked kind. A
    // rule of -1 means that the extension carries none, and ".lvn" without its digit is not
    // recognised.
    const Case cases[] = {
        {TemplateKind::Ancestors, ".lvv", true, 0, -1},   {TemplateKind::Ancestors, ".LVM", true, 1, -1},
        {TemplateKind::Ancestors, ".lvn2", true, 2, 2},   {TemplateKind::Ancestors, ".lvn", false, 0, -1},
        {TemplateKind::Ancestors, ".lna", false, 0, -1},  {TemplateKind::Ancestors, ".txt", false, 0, -1},
        {TemplateKind::Descendants, ".lna", true, 0, -1}, {TemplateKind::Descendants, ".lnn3", true, 3, 3},
        {TemplateKind::Descendants, ".lvv", false, 0, -1},
    };
    for (const Case& c : cases) {
        int kindIndex = 0, rule = -1;
        EXPECT_EQ(settings::KindOfExtension(c.kind, c.ext, kindIndex, rule), c.known) << c.ext;
        // For an unknown extension only the return value is checked; the two output values are
        // left open.
        if (c.known) {
            EXPECT_EQ(kindIndex, c.kindIndex) << c.ext;
            EXPECT_EQ(rule, c.rule) << c.ext;
        }
    }
}

// ---------------------------------------------------------------- with a database

class ListTemplateDbTest : public TemplateTest {
protected:
    // The persons must be added before the database is opened. They cover the special cases: 4 is
    // called NN, 5 has a name particle, and 3 has two first names and a date.
    void SetUp() override {
        TemplateTest::SetUp();
        addPersons({{1, 2, 3, "m", "Berg", "Karl"},
                    {2, 0, 0, "m", "Berg", "Otto"},
                    {3, 0, 0, "f", "Acker", "Anna Maria", "1820.05.03"},
                    {4, 0, 0, "m", "NN", "Unbekannt"},
                    {5, 0, 0, "f", "von der Heyde", "Eva"},
                    {6, 0, 0, "f", "Dorn", "Ida"}});
        open();
    }
    // Moves the database to the person first, because AddAncestorEntry receives only a name and a
    // number and takes the person from the current record. Its true does not mean that a line was
    // added: duplicates and skipped NN persons return true as well.
    void add(int pn, double kek) {
        ASSERT_TRUE(database->GoToPN(pn));
        EXPECT_TRUE(templates->AddAncestorEntry(templates->FamilyNameByRule(), kek));
    }
};

TEST_F(ListTemplateDbTest, AddingEntriesProposesTheNameAndKeepsEachPersonOnce) {
    add(3, 3);
    // Checked after the first entry, which supplies the proposed name: first the family name, then
    // both first names.
    EXPECT_EQ(store.text(o::LstEdit), "Acker Anna Maria");
    add(2, 2);
    add(3, 7);  // already present with another number: nothing changes, success
    // The entries stay in the order they were added, not in the order of name or number.
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{3, 2}));
    EXPECT_TRUE(templates->entries(TemplateKind::Ancestors).at(0).startsWith(" Acker"));
    EXPECT_TRUE(store.databaseState().AncestorTemplateChanged);
    EXPECT_EQ(templates->get(TemplateKind::Ancestors).status, "Listenvorlage geändert");

    // "NN" persons are skipped without a word while noNN is checked.
    add(4, 4);
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{3, 2}));
    set(o::noNN, false);
    add(4, 4);
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{3, 2, 4}));
    EXPECT_TRUE(user.messages().isEmpty());

    // Removing the first entry leaves the next one without the leading blank.
    templates->LstDelBtnClick(TemplateKind::Ancestors, 0);
    // Person 2 moves up to the first place, but its line was written as a later entry and is not
    // rewritten.
    EXPECT_TRUE(templates->entries(TemplateKind::Ancestors).at(0).startsWith("Berg"));
    // The duplicate test follows removals and loaded entries.
    add(3, 3);
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{2, 4, 3}));
    // Replaces the whole list by text. Person 6 must then be recognised from the line itself,
    // although it was never added through the method and the second number, 12, differs from 9.
    templates->setEntries(TemplateKind::Ancestors, {settings::AncestorLine("Dorn", "Ida", 6, 9, true)});
    add(6, 12);
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{6}));
}

// With room for one line the second one is refused. Unlike a duplicate, this returns false, so
// that a caller can stop.
TEST_F(ListTemplateDbTest, RefusedEntryStopsWithOverflowMessage) {
    templates->setCapacity(1);
    add(2, 2);
    ASSERT_TRUE(database->GoToPN(3));
    EXPECT_FALSE(templates->AddAncestorEntry("Acker", 3));
    EXPECT_EQ(user.messages(2), QStringList{"LV-Überlauf"});
}

// The reader adds stem numbers to names. The name of the first entry is numbered through the whole
// list wherever it recurs; other names are numbered only when equal ones follow each other
// directly.
TEST_F(ListTemplateDbTest, ReaderNumbersStemsAndPositionsOnThePerson) {
    struct Entry {
        const char* name;
        int pn;
    };
    // Berg, the first name, appears at four separate places and gets 1 to 4. Eich forms a run of
    // three and gets 1 to 3. Acker, Dorn and Fink occur once and stay without a number.
    const Entry entries[] = {{"Berg", 1}, {"Acker", 3}, {"Berg", 2},  {"Dorn", 6},  {"Berg", 21},
                             {"Eich", 7}, {"Eich", 14}, {"Eich", 15}, {"Berg", 22}, {"Fink", 9}};
    QStringList lines;
    // The list is empty only for the first line, which therefore gets the leading blank of a first
    // entry.
    for (const Entry& e : entries)
        lines << settings::AncestorLine(e.name, "X", e.pn, e.pn, lines.isEmpty());
    templates->setEntries(TemplateKind::Ancestors, lines);

    const QStringList expected = {"Berg  1", "Acker",   "Berg  2", "Dorn",    "Berg  3",
                                  "Eich  1", "Eich  2", "Eich  3", "Berg  4", "Fink"};
    int index = 0, pn = 0;
    double kek = 0;
    QString name;
    QStringList names;
    QList<int> read;
    // The reader advances the index itself and returns false after the last line, so the loop body
    // must not change it.
    while (templates->GetLVitem(index, pn, name, kek)) {
        names << name;
        read << pn;
        EXPECT_EQ(kek, pn);
        // Reading an entry also moves the person table to that person. Person 3 is in the
        // database; others, such as 21, are not, and their lines are still read.
        if (pn == 3) {
            EXPECT_EQ(database->ATab->value(f::PN).toInt(), 3);
        }
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(index, 10);
    EXPECT_EQ(read.size(), 10);

    // Without a recurring proband name only adjacent runs are numbered.
    templates->setEntries(TemplateKind::Ancestors,
                          {settings::AncestorLine("Berg", "X", 1, 1, true), settings::AncestorLine("Acker", "X", 3, 3, false),
                           settings::AncestorLine("Dorn", "X", 6, 6, false), settings::AncestorLine("Dorn", "X", 5, 5, false)});
    // Setting the index back to 0 starts a new pass over the new entries.
    index = 0;
    names.clear();
    while (templates->GetLVitem(index, pn, name, kek))
        names << name;
    // The last line belongs to person 5, who has another family name in the database. The reader
    // uses the name in the line, so it joins the run of Dorn.
    EXPECT_EQ(names, (QStringList{"Berg", "Acker", "Dorn  1", "Dorn  2"}));
}

// Each of the three calls fails and leaves its own message, so the user learns of the empty
// template wherever it is first needed.
TEST_F(ListTemplateDbTest, EmptyTemplatesWarnAtTheReaders) {
    int index = 0, pn = 0;
    double kek = 0;
    QString name;
    EXPECT_FALSE(templates->GetLVitem(index, pn, name, kek));
    EXPECT_FALSE(templates->GetLV2item(index, pn, name));
    EXPECT_FALSE(templates->CheckLVDefined());
    EXPECT_EQ(user.messages(2), (QStringList{"GetLVitem: Es ist keine Listenvorlage definiert!\r\n\r\n",
                                             "GetLV2item: Es ist keine Listenvorlage definiert!\r\n\r\n",
                                             "Sie müssen zunächst eine Listenvorlage für Vorfahren definieren!"}));
}

TEST_F(ListTemplateDbTest, DescendantReaderAndStemTitle) {
    templates->setEntries(TemplateKind::Descendants,
                          {settings::DescendantLine("Berg", "Karl", "*1850", "", 1, QStringLiteral(" ")),
                           "Acker Anna {Stamm Acker},    [3] ", "ohne Nummer"});
    int index = 0, pn = 0;
    QString name;
    QList<int> read;
    QStringList names;
    // The name is the part before the comma without the filling blanks. A line without a number
    // gives person 0 but does not end the loop, so 0 must not be taken as the end of the list.
    while (templates->GetLV2item(index, pn, name)) {
        read << pn;
        names << name;
    }
    EXPECT_EQ(read, (QList<int>{1, 3, 0}));
    EXPECT_EQ(names, (QStringList{"Berg Karl *1850", "Acker Anna {Stamm Acker}", "ohne Nummer"}));
    // The title is asked for by row. Row 0 has no braces, and rows 3 and -1 lie outside the three
    // entries; all of these give an empty title.
    EXPECT_EQ(templates->GetLV2StemTitle(1), "Stamm Acker");
    EXPECT_EQ(templates->GetLV2StemTitle(0), "");
    EXPECT_EQ(templates->GetLV2StemTitle(3), "");
    EXPECT_EQ(templates->GetLV2StemTitle(-1), "");
}

// Validation goes on after a bad line, so one run names them all. A person number must be greater
// than zero, which is why 0 and -3 are refused like a line without a number.
TEST_F(ListTemplateDbTest, ValidationNamesEveryBadEntry) {
    const QStringList lines = {settings::AncestorLine("Berg", "Karl", 1, 1, true), "kaputte Zeile", "Null [0]  #1 ",
                               "Negativ [-3]  #2 "};
    EXPECT_FALSE(templates->ValidateTemplate(lines));
    // The message is the line itself followed directly by the text. A blank appears between them
    // only where the line ends with one.
    EXPECT_EQ(user.messages(2), (QStringList{"kaputte Zeileist ungültig!", "Null [0]  #1 ist ungültig!",
                                             "Negativ [-3]  #2 ist ungültig!"}));
    user.clearCalls();
    // An empty list also fails, with a message of its own.
    EXPECT_FALSE(templates->ValidateTemplate({}));
    EXPECT_EQ(user.messages(2), QStringList{"Listenvorlage leer!"});
    user.clearCalls();
    EXPECT_TRUE(templates->ValidateTemplate(lines.mid(0, 1)));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(ListTemplateDbTest, LoadingFilesSetsTheKindFromTheExtension) {
    const QString path = dir() + "Namen.lvn2";
    // Both kinds of line end are mixed. They must be removed without touching the trailing blank
    // that belongs to an entry, and the last line end must not produce a fourth, empty entry.
    writeBytes(path, "A, x   [1]  #1 \r\nB, y   [2]  #2 \nC, z   [3]  #3\r\n");
    set("FNGrp", 0);
    // Set beforehand to show that loading clears it: the entries now match the file.
    store.databaseState().AncestorTemplateChanged = true;
    templates->LoadTemplateFile(TemplateKind::Ancestors, path, 0);
    EXPECT_EQ(templates->entries(TemplateKind::Ancestors),
              (QStringList{"A, x   [1]  #1 ", "B, y   [2]  #2 ", "C, z   [3]  #3"}));
    // The extension .lvn2 holds two values: its letters select index 2 of the kind, and its digit
    // is the name rule 2.
    EXPECT_EQ(store.intValue(o::LVGrp), 2);
    EXPECT_EQ(store.intValue("FNGrp"), 2);
    EXPECT_EQ(store.text(o::LstEdit), "Namen.lvn2");
    EXPECT_EQ(store.databaseState().LstFileN, path);
    EXPECT_FALSE(store.databaseState().AncestorTemplateChanged);
    EXPECT_EQ(templates->get(TemplateKind::Ancestors).status, "Listenvorlage geladen");
    EXPECT_TRUE(user.messages().isEmpty());

    // An extension in capitals is recognised too, and here .LNN3 gives index 3 and rule 3.
    const QString desc = dir() + "Stämme.LNN3";
    writeBytes(desc, "Berg Karl,    [1] \n");
    templates->LoadTemplateFile(TemplateKind::Descendants, desc, 0);
    EXPECT_EQ(store.intValue(o::LVGrp2), 3);
    EXPECT_EQ(store.intValue("FNGrp"), 3);

    // This extension says nothing about the kind, so the user is asked to set it by hand.
    const QString other = dir() + "liste.txt";
    writeBytes(other, "Berg Karl,    [1] \n");
    templates->LoadTemplateFile(TemplateKind::Descendants, other, 0);
    EXPECT_EQ(user.messages(1), QStringList{"Sie müssen Stämme und evtl. Familiennamenregel einstellen!"});
}

TEST_F(ListTemplateDbTest, AddingAFileOfAnotherKindIsRefused) {
    writeBytes(dir() + "vater.lvv", "A, x   [1]  #1 \n");
    writeBytes(dir() + "mutter.lvm", "B, y   [2]  #3 \n");
    templates->LoadTemplateFile(TemplateKind::Ancestors, dir() + "vater.lvv", 0);
    // The last argument 1 adds to the loaded template, where 0 replaces it. Entries of two kinds
    // must not be mixed, so the refused file changes neither the name nor the list.
    templates->LoadTemplateFile(TemplateKind::Ancestors, dir() + "mutter.lvm", 1);
    EXPECT_EQ(user.messages(3),
              QStringList{"Die geladene Datei mutter.lvm passt nicht zu *.lvv\r\nLaden Sie eine mit Endung .lvv!"});
    EXPECT_EQ(store.text(o::LstEdit), "vater.lvv");
    EXPECT_EQ(pns(TemplateKind::Ancestors), QList<int>{1});

    writeBytes(dir() + "vater2.lvv", "B, y   [2]  #2 \n");
    // With the same extension the entries are appended after the existing ones.
    templates->LoadTemplateFile(TemplateKind::Ancestors, dir() + "vater2.lvv", 1);
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{1, 2}));
}

TEST_F(ListTemplateDbTest, UnreadableFileIsNamed) {
    const QString path = dir() + "fehlt.lvv";
    templates->LoadTemplateFile(TemplateKind::Ancestors, path, 0);
    // The message carries the full path, and the template stays empty.
    EXPECT_EQ(user.messages(2), QStringList{"Datei kann nicht geöffnet werden: \r\n\r\n" + path});
    EXPECT_TRUE(templates->entries(TemplateKind::Ancestors).isEmpty());
}

TEST_F(ListTemplateDbTest, SavingUsesTheKindsExtensionAndRestoringReadsItBack) {
    add(1, 1);
    add(3, 3);
    set(o::LVGrp, 0);
    // The given extension is replaced by the one for the current kind: with index 0, "vorlage.txt"
    // becomes "vorlage.lvv", and that is also the name shown afterwards.
    ASSERT_TRUE(templates->SaveTemplateFile(TemplateKind::Ancestors, dir() + "vorlage.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir() + "vorlage.txt"));
    QStringList lines;
    ASSERT_TRUE(settings::ReadTemplateFile(dir() + "vorlage.lvv", lines));
    EXPECT_EQ(lines, templates->entries(TemplateKind::Ancestors));
    EXPECT_EQ(store.text(o::LstEdit), "vorlage.lvv");
    EXPECT_FALSE(store.databaseState().AncestorTemplateChanged);

    // A database opening restores the template from its name; a missing file empties it.
    set(o::LVGrp, 1);
    // The kind was set to 1 just before and the entries are emptied here, so whatever appears
    // after restoring must come from the file and its extension.
    templates->setEntries(TemplateKind::Ancestors, {});
    set(o::LstEdit2, "weg.lna");
    templates->RestoreListTemplates();
    EXPECT_EQ(lines, templates->entries(TemplateKind::Ancestors));
    EXPECT_EQ(store.intValue(o::LVGrp), 0);
    EXPECT_EQ(store.text(o::LstEdit2), "");
    EXPECT_TRUE(templates->entries(TemplateKind::Descendants).isEmpty());
}

// The folder does not exist, so the file cannot be opened. The flag has to stay set, because the
// entry has not been stored anywhere yet.
TEST_F(ListTemplateDbTest, UnwritableFileKeepsTheChangedFlag) {
    add(1, 1);
    EXPECT_FALSE(templates->SaveTemplateFile(TemplateKind::Ancestors, dir() + "kein/ordner/x.lvv"));
    EXPECT_EQ(user.messages(3), QStringList{"Speicherung nicht möglich!"});
    EXPECT_TRUE(store.databaseState().AncestorTemplateChanged);
}

// The table keeps a sort key per person, built from the database where the person is found and
// from the position in the template where not.
TEST_F(ListTemplateDbTest, TableKeepsSortKeysAndItsNameStaysOutOfStatements) {
    for (int pn : {1, 2, 3, 5, 6})
        add(pn, pn);
    QStringList lines = templates->entries(TemplateKind::Ancestors);
    // Persons 99 and 98 are not in the database. They stand sixth and seventh in the template and
    // therefore get the keys "00006 !" and "00007 !".
    lines << settings::AncestorLine("Weg", "Niemand", 99, 7, false) << settings::AncestorLine("Weg", "Auch", 98, 8, false);
    templates->setEntries(TemplateKind::Ancestors, lines);
    // The name contains both kinds of quotation mark, a semicolon and a comment sign. It may serve
    // only as a file name; placed in a statement as text, it would break or change that statement.
    const QString path = dir() + "@ LVV O'Brien\"; DROP TABLE Ahnen; --.db";
    templates->SaveTemplateTable(TemplateKind::Ancestors, path);

    db::Table t;
    t.setDatabaseName(dir());
    t.setTableName(QFileInfo(path).fileName());
    t.open();
    // Collected by person number, so the comparison does not depend on the order of the rows.
    QMap<int, QString> sorts;
    for (t.first(); !t.eof(); t.next())
        sorts.insert(t.value(f::PN).toInt(), t.value("Sort").toString());
    // The key joins family name, first name and date, each closed by " !". An empty part keeps its
    // mark, and the particle is left out, so person 5 sorts under Heyde.
    const QMap<int, QString> expected{{1, "Berg !Karl ! !"},
                                      {2, "Berg !Otto ! !"},
                                      {3, "Acker !Anna Maria !1820.05.03 !"},
                                      {5, "Heyde !Eva ! !"},
                                      {6, "Dorn !Ida ! !"},
                                      {99, "00006 !"},
                                      {98, "00007 !"}};
    EXPECT_EQ(sorts, expected);
    t.close();
    // The person table must still hold all six persons after the table was written.
    EXPECT_EQ(database->ATab->recordCount(), 6);
}

TEST_F(ListTemplateDbTest, GroupListsReadOnlyTablesBesideThem) {
    // Each table gets its own persons, so the resulting numbers show which tables were read.
    listTable("gut.db", {2, 3});
    QDir().mkpath(dir() + "unter");
    listTable("unter/tief.db", {5});
    // Lies one folder above the group list, so person 6 must not appear in the result.
    listTable("../draussen.db", {6});
    const QString list = dir() + "gruppe.lst";
    // The list names a table beside it, one in the folder above, the first one again by its full
    // path, one in a subfolder, and a file that is no table. The line ends are mixed as well.
    writeBytes(list, ("1=gut.db\r\n2=../draussen.db\n3=" + dir() + "gut.db\n4=unter/tief.db\nnotiz.txt\n").toUtf8());
    user.answerFile(list);
    EXPECT_TRUE(templates->LoadTemplateFromTable(12));
    // Persons 2 and 3 come from gut.db and 5 from the subfolder. Naming gut.db a second time adds
    // nothing to the result.
    EXPECT_EQ(pns(TemplateKind::Ancestors), (QList<int>{2, 3, 5}));
    // The template is named after the group list, without its extension, and not after one of the
    // tables.
    EXPECT_EQ(store.text(o::LstEdit), "gruppe");
    // Kekule number 0 is written as 1.
    EXPECT_EQ(settings::EntryKekule(templates->entries(TemplateKind::Ancestors).at(0)), 1);
}

}  // namespace unit_listtemplates_test
