// The name list: every person once under the surname, a married woman once more under each
// husband's surname (an annulled or unmarried union not), with birth and death years; its
// lines lead to the person; it is out of date once the persons change and goes with the
// database's scratch files.
#include "search/namelist.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/scratchhome.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

// Each test starts with a family of six persons and four unions, written to the table files before
// the database is opened. build() writes the list from that open database and returns its path,
// and rows() reads it back through a table of its own, so the tests check what really stands in
// the file.
class NameListTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        const auto person = [](int pn, const char* sex, const QString& fname, const QString& vname) {
            return QVariantMap{{f::PN, pn}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, sex}, {f::FName, fname}, {f::VName, vname}};
        };
        QVariantMap anna = person(1, "f", QStringLiteral("Schmidt"), QStringLiteral("Anna"));
        // Anna has a burial date but no death date, and Karl below a baptism but no birth date.
        // The searches expect "+1920" and "*1845" for them, so these dates stand in where the
        // death or birth is missing.
        anna.insert(f::GebDat, "1850.02.03");
        anna.insert(f::GD, "ca");
        anna.insert(f::GebOrt, QStringLiteral("Köln"));
        anna.insert(f::BestDat, "1920.01.01");
        anna.insert(f::SterOrt, QStringLiteral("Bonn"));
        QVariantMap karl = person(2, "m", QStringLiteral("Meyer"), QStringLiteral("Karl"));
        karl.insert(f::TaufDat, "1845.01.01");
        testsupport::appendRows(dir, t::Ahnen,
                                {anna, karl, person(3, "m", QStringLiteral("Bauer"), QStringLiteral("Josef")),
                                 person(4, "m", QStringLiteral("Vogel"), QStringLiteral("Max")),
                                 person(5, "f", QStringLiteral("Ölberg"), QStringLiteral("Eva")),
                                 person(6, "m", QStringLiteral("D'Angelo"), QStringLiteral("Marco"))});
        // Anna (PN 1) is the wife in the first three unions. V marks a union as a marriage in
        // either case ("X", "x"), and A = "U" takes the second one out again. That leaves Meyer
        // and Bauer to give her a further row each.
        testsupport::appendRows(
            dir, t::Ehen,
            {{{f::EN, 1}, {f::PNM, 2}, {f::ENrM, 1}, {f::PNF, 1}, {f::ENrF, 1}, {QStringLiteral("V"), "X"}},
             {{f::EN, 2}, {f::PNM, 4}, {f::ENrM, 1}, {f::PNF, 1}, {f::ENrF, 2}, {QStringLiteral("V"), "X"}, {QStringLiteral("A"), "U"}},
             {{f::EN, 3}, {f::PNM, 3}, {f::ENrM, 1}, {f::PNF, 1}, {f::ENrF, 3}, {QStringLiteral("V"), "x"}},
             {{f::EN, 4}, {f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 5}, {f::ENrF, 1}}});
        // A fatal failure here keeps the test body from running, so the tests may use *database
        // without asking whether it is there.
        ASSERT_TRUE(openDatabase());
    }
    // Uses the default surname rule, whose file is number 0. Only person 1 gets a Kekule text,
    // which is what later narrows the kekuleOnly search to Anna's lines.
    QString build() {
        NameListBuild b;
        b.kekuleText = [](int pn) { return pn == 1 ? QStringLiteral("5") : QString(); };
        return BuildNameList(*database, b);
    }
    // Nomen and PN of every row.
    QList<std::pair<QString, int>> rows(const QString& path) {
        // No index is set, so the rows come in the table's own order. The caller relies on it:
        // Anna's names are expected as Schmidt, Meyer^, Bauer^, which is not alphabetical.
        db::Table n;
        n.setTableName(path);
        n.open();
        QList<std::pair<QString, int>> out;
        for (n.first(); !n.eof(); n.next())
            out.append({n.value(QStringLiteral("Nomen")).toString(), n.value(f::PN).toInt()});
        return out;
    }
};

TEST_F(NameListTest, MarriedWomanAppearsUnderEachHusbandsName) {
    const QString path = build();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("$NomList0.db"));
    const auto all = rows(path);
    QStringList annas;
    for (const auto& [nomen, pn] : all)
        if (pn == 1)
            annas << nomen;
    // The annulled union (Vogel) and the union without the mark (Ölberg) give no row.
    EXPECT_EQ(annas, (QStringList{QStringLiteral("Schmidt"), QStringLiteral("Meyer^"), QStringLiteral("Bauer^")}));
    // Six persons under their own surnames and two more rows for Anna, as Meyer^ and Bauer^.
    EXPECT_EQ(all.size(), 8);

    db::Table names;
    names.setTableName(path);
    names.open();
    names.setIndexFieldNames(NameListIndexFields(0));
    // Each of her three lines leads to her.
    for (const char* text : {"schmidt", "meyer^, a", "BAUER^"}) {
        SCOPED_TRACE(text);
        const FinderResult r = NameListSearch(names, QString::fromUtf8(text), {}, {});
        // selected is used as a subscript on the next line and can be -1, so a miss has to end the
        // test here.
        ASSERT_GE(r.selected, 0);
        EXPECT_EQ(LinePersonNumber(r.lines[r.selected]), 1);
    }
    FinderResult r = NameListSearch(names, QStringLiteral("Schmidt"), {}, {});
    // The text before the padding has 39 characters, and 23 blanks bring the braces to column 62,
    // counted from 0. The qualifier "ca" is shortened to "c", the braces hold the PN, and the
    // Kekule text from build() follows the "#".
    EXPECT_EQ(r.lines[r.selected].toStdString(), (QStringLiteral("Schmidt, Anna *1850 c &Köln +1920 §Bonn") +
                                       QString(23, QLatin1Char(' ')) + QStringLiteral("{1} #5")).toStdString());
    r = NameListSearch(names, QStringLiteral("meye"), {}, {});
    EXPECT_EQ(r.pns[r.selected], 2);  // Meyer before Meyer^
    EXPECT_TRUE(r.lines[r.selected].contains(QStringLiteral("*1845")));  // from the baptism
    r = NameListSearch(names, QStringLiteral("ölb"), {}, {});
    EXPECT_EQ(r.pns[r.selected], 5);
    r = NameListSearch(names, QStringLiteral("d'a"), {}, {});
    EXPECT_EQ(r.pns[r.selected], 6);
    // No name matches this text, yet a line is still selected: in a list that has lines, a miss
    // does not give -1.
    r = NameListSearch(names, QString(1000, QLatin1Char('a')), {}, {});
    EXPECT_GE(r.selected, 0);

    FinderOptions kek;
    kek.kekuleOnly = true;
    // "A" begins none of Anna's three surnames. Her lines are listed all the same, because the
    // option filters by the Kekule text and the typed text does not filter.
    r = NameListSearch(names, QStringLiteral("A"), {}, kek);
    EXPECT_EQ(r.pns, (QList<int>{1, 1, 1}));

    // Sort kind 1: name, birth, given name; completion of the surname.
    names.setIndexFieldNames(NameListIndexFields(1));
    r = NameListSearch(names, QStringLiteral("Schm"), {}, {});
    EXPECT_EQ(r.completion, QStringLiteral("Schmidt"));
    // The completion found by one search is handed to the next. Two blanks typed after "Schm"
    // accept it, and the new text is the full surname with a comma, ready for the given name.
    EXPECT_EQ(NameListSearch(names, QStringLiteral("Schm  "), r.completion, {}).newText, QStringLiteral("Schmidt, "));
}

TEST_F(NameListTest, OutOfDateAfterAChangeAndRemovedWithTheScratchFiles) {
    EXPECT_FALSE(NameListIsCurrent(state().DatabaseDir, 0));
    build();
    EXPECT_TRUE(NameListIsCurrent(state().DatabaseDir, 0));
    // Each surname rule has its own file, so a fresh list for rule 0 says nothing about rule 1.
    EXPECT_FALSE(NameListIsCurrent(state().DatabaseDir, 1));
    // Puts 20 ms between writing the list and changing the person, so the two writes cannot share
    // a timestamp of millisecond grain.
    QThread::msleep(20);
    database->ATab->last();
    database->ATab->edit();
    database->ATab->setValue(f::VName, QStringLiteral("Marcello"));
    database->ATab->post();
    EXPECT_FALSE(NameListIsCurrent(state().DatabaseDir, 0));

    NameListBuild second;
    second.surnameRule = 2;
    BuildNameList(*database, second);
    // This name differs from a list's only in having a letter where the rule number stands. A
    // removal by the bare prefix "$NomList" would delete it too.
    QFile keep(QDir(state().DatabaseDir).filePath(QStringLiteral("$NomListe.db")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    RemoveNameLists(state().DatabaseDir);
    const QDir dir(state().DatabaseDir);
    EXPECT_FALSE(dir.exists(NameListTableName(0)));
    EXPECT_FALSE(dir.exists(NameListTableName(2)));
    EXPECT_TRUE(dir.exists(QStringLiteral("$NomListe.db")));
    EXPECT_TRUE(dir.exists(t::Ahnen));
}

TEST_F(NameListTest, EmptyDatabaseGivesAnEmptyList) {
    // SetUp has already opened the filled family, so that one is closed before an empty database
    // is created and opened.
    database->CloseDBank();
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = build();
    EXPECT_TRUE(rows(path).isEmpty());
    db::Table names;
    names.setTableName(path);
    names.open();
    names.setIndexFieldNames(NameListIndexFields(0));
    const FinderResult r = NameListSearch(names, QStringLiteral("Mey"), {}, {});
    EXPECT_TRUE(r.lines.isEmpty());
    // An empty list has no line to select. Callers must test for -1 before they use selected as a
    // subscript.
    EXPECT_EQ(r.selected, -1);
}

}  // namespace

namespace {

// The surname rules: FName, the first name of FName2 without marks and particle, and the
// right or left part of FName around the separator word; each rule its own file.
TEST(NameListSurnameRule, EachRuleReadsItsPartOfTheName) {
    testsupport::ScratchHome home;
    db::TableDef def;
    // The function a rule returns reads the current row of a table, so these three fields are
    // enough and no family database is needed.
    def.add(f::PN, db::FieldType::Integer).add(f::FName, db::FieldType::Alpha, 60).add(f::FName2, db::FieldType::Alpha, 60);
    db::Table p;
    p.setTableName(home.path() + QStringLiteral("p.db"));
    p.setDefinitionForCreate(def);
    p.createTable();
    p.open();
    // The finder returns the position counted from 1, with 0 for "not found", and hands the
    // separator back through its second argument. In "Müller gen. Schulte" the separator starts at
    // index 6, so the result is 7, and the right part begins six characters after that index.
    const auto finder = [](const QString& name, QString& separator) {
        separator = QStringLiteral(" gen. ");
        const qsizetype at = name.indexOf(separator);
        return at < 0 ? 0 : int(at) + 1;
    };
    struct Case {
        const char* fname;
        const char* fname2;
        int rule;
        const char* surname;
    };
    // The rules fall back on the whole FName when their part is missing: rule 1 when FName2 is
    // only blanks, rules 2 and 3 when the separator does not occur. "von der Heyde°, Heide" loses
    // what follows the comma, then the mark and the particle.
    const Case cases[] = {
        {"Müller gen. Schulte", "", 0, "Müller gen. Schulte"},
        {"Müller", "von der Heyde°, Heide", 1, "Heyde"},
        {"Müller", "  ", 1, "Müller"},
        {"Müller gen. Schulte", "", 2, "Schulte"},
        {"Müller gen. Schulte", "", 3, "Müller"},
        {"Ölberg", "", 2, "Ölberg"},
        {"Ölberg", "", 3, "Ölberg"},
    };
    for (const Case& c : cases) {
        p.append();
        p.setValue(f::PN, 1);
        p.setValue(f::FName, QString::fromUtf8(c.fname));
        p.setValue(f::FName2, QString::fromUtf8(c.fname2));
        p.post();
        EXPECT_EQ(SurnameByRule(c.rule, finder)(p), QString::fromUtf8(c.surname)) << c.fname << " rule " << c.rule;
        // The row goes again, so the next case starts from an empty table.
        p.deleteRecord();
    }
    // Without a finder the split rules keep the whole name.
    p.append();
    p.setValue(f::FName, QStringLiteral("Müller gen. Schulte"));
    p.post();
    EXPECT_EQ(SurnameByRule(2)(p), QStringLiteral("Müller gen. Schulte"));
}

TEST_F(NameListTest, ARuleBuildsItsOwnFileWithTheHusbandsNameByTheRule) {
    database->ATab->locate(f::PN, {2});
    database->ATab->edit();
    database->ATab->setValue(f::FName, QStringLiteral("Meyer gen. Schulte"));
    database->ATab->post();
    NameListBuild b;
    b.surnameRule = 2;
    // surnameRule and surname are set separately and must name the same rule: the number picks the
    // file, the function makes the names in it.
    b.surname = SurnameByRule(2, [](const QString& name, QString& separator) {
        separator = QStringLiteral(" gen. ");
        const qsizetype at = name.indexOf(separator);
        return at < 0 ? 0 : int(at) + 1;
    });
    const QString path = BuildNameList(*database, b);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("$NomList2.db"));
    QStringList names;
    for (const auto& [nomen, pn] : rows(path))
        if (pn == 1 || pn == 2)
            names << nomen;
    // Sorted, because only the names count here and not their order in the file. Karl's "Meyer
    // gen. Schulte" becomes Schulte for him and Schulte^ for Anna, while Schmidt and Bauer have no
    // separator and stay whole.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Bauer^", "Schmidt", "Schulte", "Schulte^"}));
}

}  // namespace
