// Every child's parents have a marriage: the check creates the missing ones from a first
// person on, lists them in "KinderEheFehler.txt" and finds them again on the next run; the
// GEDCOM import runs it at its end inside its own transaction.
#include "../exchange/importfixture.h"

#include "checks/marriagechecks.h"
#include "common/charsets.h"
#include "common/dates.h"
#include "familydb/fields.h"
#include "settings/optionids.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"
#include "platform/ui/datasource.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;
using testsupport::exportPerson;
using testsupport::exportUnion;

// One row of Ehen.db as the check compares it.
struct MarriageRow {
    int pnm, enrM, pnf, enrF;
    QString v, text;
    bool operator==(const MarriageRow&) const = default;
};

void PrintTo(const MarriageRow& m, std::ostream* os) {
    *os << m.pnm << '/' << m.enrM << " - " << m.pnf << '/' << m.enrF << " V=" << m.v.toStdString() << " Text="
        << m.text.toStdString();
}

QList<MarriageRow> marriagesFrom(db::Table* e, int firstEN) {
    QList<MarriageRow> out;
    e->cancelRange();
    e->setIndexName(QString());
    for (e->first(); !e->eof(); e->next())
        if (e->value(f::EN).toInt() >= firstEN)
            out.append({e->value(f::PNM).toInt(), e->value(f::ENrM).toInt(), e->value(f::PNF).toInt(),
                        e->value(f::ENrF).toInt(), e->value(f::V).toString(), e->value(f::Text).toString()});
    return out;
}

// The lines of a check file (UTF-8).
QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
}

// A family as real trees hold it:
//   1 Johann Müller oo 2 Anna Böhm (first marriage, not marked) oo 3 Maria Schäfer (second,
//     marked "X"); their children 4 and 5 are half-siblings and have their marriages.
//   6 Jürgen Weiß and 7 Käthe Groß have no marriage, but two children 8 and 9.
//   10 Ida: only her mother 3 is known.
//   11 Lotte Kühn: a partner of 1 without marriage; their son 12 is hidden.
//   13 Emre Öztürk: a marriage without wife; his son 14 names no mother.
//   15 Heinz Fuß: no marriage at all; his daughter 16 names no mother.
//   17 Berta Lang: a marriage without husband; her son 18 names no father.
class ParentMarriages : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        today_.emplace(QStringLiteral("15.12.2026"));
        createDatabase();
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(
            dir, t::Ahnen,
            {exportPerson(1, 0, 0, "m", "Müller", "Johann", "1770.01.01"), exportPerson(2, 0, 0, "f", "Böhm", "Anna", ""),
             exportPerson(3, 0, 0, "f", "Schäfer", "Maria", ""), exportPerson(4, 1, 2, "m", "Müller", "Karl", ""),
             exportPerson(5, 1, 3, "f", "Müller", "Grete", ""), exportPerson(6, 0, 0, "m", "Weiß", "Jürgen", ""),
             exportPerson(7, 0, 0, "f", "Groß", "Käthe", ""), exportPerson(8, 6, 7, "m", "Weiß", "Ülrich", ""),
             exportPerson(9, 6, 7, "f", "Weiß", "Änne", ""), exportPerson(10, 0, 3, "f", "Schäfer", "Ida", ""),
             exportPerson(11, 0, 0, "f", "Kühn", "Lotte", ""), hidden(exportPerson(12, 1, 11, "m", "Kühn", "Fritz", "")),
             exportPerson(13, 0, 0, "m", "Öztürk", "Emre", ""), exportPerson(14, 13, 0, "m", "Öztürk", "Can", ""),
             exportPerson(15, 0, 0, "m", "Fuß", "Heinz", ""), exportPerson(16, 15, 0, "f", "Fuß", "Rosa", ""),
             exportPerson(17, 0, 0, "f", "Lang", "Berta", ""), exportPerson(18, 0, 17, "m", "Lang", "Otto", "")});
        testsupport::appendRows(dir, t::Ehen,
                                {exportUnion(1, 1, 2, 1, "", "  .  .1795"), exportUnion(1, 2, 3, 1, "X", "  .  .1805"),
                                 exportUnion(13, 1, 0, 0, "X", ""), exportUnion(0, 0, 17, 1, "X", "")});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
    void TearDown() override {
        today_.reset();
        HeadlessDbTest::TearDown();
    }
    static QVariantMap hidden(QVariantMap person) {
        person[f::Punt] = QStringLiteral("ja");
        return person;
    }
    checks::ParentMarriageResult run(int firstPN, bool withMessages = false) {
        return checks::CreateMissingParentMarriages(*database, firstPN, QStringLiteral("Elterliche Ehen werden geprüft"),
                                                    withMessages);
    }
    QString listPath() const { return state().DatabaseDir + QStringLiteral("KinderEheFehler.txt"); }

    std::optional<FixedToday> today_;  // the day every dated head shows
};

TEST_F(ParentMarriages, CreatesEachMissingMarriageOnceAndListsIt) {
    options.set(settings::options::KindGrp, 1);  // children from the marriage memo
    // From person 17 on only Otto is looked at, whose mother has her marriage.
    checks::ParentMarriageResult r = run(17);
    EXPECT_EQ(r.created, 0);
    EXPECT_FALSE(QFile::exists(listPath()));

    r = run(1, true);
    EXPECT_EQ(r.created, 4);
    const QStringList lines{
        "Neue Ehe erstellt für: 1) PN= 8  Vater= 6  Mutter= 7  Weiß Ülrich",
        "Neue Ehe erstellt für: 2) PN= 10  Vater= 0  Mutter= 3  Schäfer Ida",
        "Neue Ehe erstellt für: 3) PN= 12  Vater= 1  Mutter= 11  Kühn Fritz",
        "Neue Ehe erstellt für: 4) PN= 16  Vater= 15  Mutter= 0  Fuß Rosa",
    };
    EXPECT_EQ(r.lines, lines);
    EXPECT_EQ(r.errorFile, listPath());
    EXPECT_EQ(fileLines(listPath()), QStringList({"Für die folgenden Personen gibt es keine elterliche Ehe:",
                                                  "Datum: 15.12.2026", ""}) +
                                         lines + QStringList{""});
    // Written in UTF-8, as every desktop tool reads it: "ü" is two bytes.
    QFile raw(listPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().contains("F\xC3\xBCr die"));

    // The next numbers of each parent; "unbekannt" where one parent is missing. The second
    // child of 6 and 7 found the marriage the first one made.
    EXPECT_EQ(marriagesFrom(database->ETab, 5),
              (QList<MarriageRow>{{6, 1, 7, 1, "X", ""},
                                  {0, 0, 3, 2, "X", "unbekannt"},
                                  {1, 3, 11, 1, "X", ""},
                                  {15, 1, 0, 0, "X", "unbekannt"}}));
    EXPECT_EQ(user.messages(2), QStringList{"4 KinderEhe-Fehler, siehe Datei\r\n\r\n" + listPath()});
    EXPECT_EQ(user.messages(1), QStringList{"4 neue Ehen angelegt"});

    // A second run finds every marriage and leaves the list of the first alone.
    user.clearCalls();
    r = run(1, true);
    EXPECT_EQ(r.created, 0);
    EXPECT_EQ(marriagesFrom(database->ETab, 1).size(), 8);
    EXPECT_EQ(user.messages(), QStringList{"KinderEhen-Test ok"});
    EXPECT_EQ(fileLines(listPath()).size(), 8);
}

TEST_F(ParentMarriages, WithChildrenFromTheDatabaseNoTextIsWritten) {
    options.set(settings::options::KindGrp, 0);
    ASSERT_EQ(run(1).created, 4);
    for (const MarriageRow& m : marriagesFrom(database->ETab, 5)) EXPECT_EQ(m.text, QString()) << m.pnm << '/' << m.pnf;
}

// The list cannot be written (a folder stands in its place): the user is told, and no
// marriage is created that it does not name.
TEST_F(ParentMarriages, WithoutItsListNothingIsCreated) {
    ASSERT_TRUE(QDir(state().DatabaseDir).mkdir(QStringLiteral("KinderEheFehler.txt")));
    const checks::ParentMarriageResult r = run(1, true);
    EXPECT_TRUE(r.fileFailed);
    EXPECT_EQ(r.created, 0);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_EQ(marriagesFrom(database->ETab, 1).size(), 4);
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages(2).value(0).contains(listPath()));
}

// The import: a child named in two families, one with only the father and one with only the
// mother, gets both parents but no marriage of theirs.
const QByteArray kSplitFamilies =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jörg /Brückner/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Hedwig /Öhler/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I3@ INDI\n1 NAME Ännchen /Brückner/\n1 SEX F\n1 FAMC @F1@\n1 FAMC @F2@\n"
    "0 @I4@ INDI\n1 NAME Paul /Brückner/\n1 SEX M\n1 FAMC @F1@\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 TRLR\n";

class ImportParentMarriages : public exchangetest::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        parentMarriageCheck = [this](int firstPN, const QString& text, QString& file) {
            ++calls;
            firstPerson = firstPN;
            const checks::ParentMarriageResult r = checks::CreateMissingParentMarriages(*database, firstPN, text, false);
            file = r.errorFile;
            if (failAfterwards) throw std::runtime_error("Datenträger voll");
            return r.created;
        };
        previousView_ = ui::setProgressView([this](const QString& text, int, int) {
            if (progressTexts.isEmpty() || progressTexts.last() != text) progressTexts << text;
        });
    }
    void TearDown() override {
        ui::setProgressView(std::move(previousView_));
        ImportTest::TearDown();
    }
    void seed() {
        database->CloseDBank();
        addPersons({{1, 0, 0, "m", "Alt", "Otto"}, {2, 0, 0, "f", "Alt", "Anna"}, {3, 1, 2, "m", "Alt", "Paul"}});
        testsupport::appendRows(state().DatabaseDir, t::Ehen, {exportUnion(1, 1, 2, 1, "X", "")});
        ASSERT_TRUE(openDatabase());
    }
    QString listPath() const { return state().DatabaseDir + QStringLiteral("KinderEheFehler.txt"); }

    int calls = 0;
    int firstPerson = 0;
    bool failAfterwards = false;
    QStringList progressTexts;
    ui::ProgressView previousView_;
};

TEST_F(ImportParentMarriages, TheImportCreatesTheMarriageOfParentsFromSeparateFamilies) {
    const struct {
        exchange::gedcom::FamilyMode mode;
        const char* name;
    } modes[] = {{exchange::gedcom::FamilyMode::FamsChil, "FAMS, CHIL"},
                 {exchange::gedcom::FamilyMode::HusbWifeChil, "HUSB, WIFE, CHIL"},
                 {exchange::gedcom::FamilyMode::OwnUnionRows, "Eigene Ehen-DS"}};
    seed();
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        importOptions.FamGrp = m.mode;
        calls = 0;
        progressTexts.clear();
        ASSERT_TRUE(importBytes(kSplitFamilies));
        // Each import comes after the persons there before it.
        const int jorg = run->shift() + 1, hedwig = jorg + 1, annchen = jorg + 2;
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(firstPerson, jorg);
        EXPECT_TRUE(progressTexts.contains(QStringLiteral("Elterliche Ehen werden geprüft")))
            << progressTexts.join(", ").toStdString();
        ASSERT_TRUE(database->ATab->findKey({annchen}));
        EXPECT_EQ(number(f::Vater), jorg);
        EXPECT_EQ(number(f::Mutter), hedwig);
        EXPECT_EQ(run->parentMarriagesCreated(), 1);
        EXPECT_EQ(run->parentMarriageFile(), listPath());
        EXPECT_EQ(fileLines(listPath()).value(3), QStringLiteral("Neue Ehe erstellt für: 1) PN= %1  Vater= %2  Mutter= %3  "
                                                                 "Brückner Ännchen")
                                                      .arg(annchen)
                                                      .arg(jorg)
                                                      .arg(hedwig));
        // One marriage of the two (Paul, the second child, found it), besides the father's
        // and the mother's own; the old marriage stays as it was.
        int couple = 0;
        const QList<MarriageRow> rows = marriagesFrom(database->ETab, 1);
        EXPECT_EQ(rows.first(), (MarriageRow{1, 1, 2, 1, "X", ""}));
        for (const MarriageRow& row : rows)
            if (row.pnm == jorg && row.pnf == hedwig) {
                ++couple;
                EXPECT_EQ(row.v, "X");
                EXPECT_GT(row.enrM, 0);
                EXPECT_GT(row.enrF, 0);
            }
        EXPECT_EQ(couple, 1);
    }
}

// Within the import's whole: an error after the marriages were created takes them back with
// everything else, and their list goes too; an aborted import does not look for them.
TEST_F(ImportParentMarriages, AnErrorOrACancelLeavesEveryTableAsBefore) {
    seed();
    const QString before = tablesHash();
    failAfterwards = true;
    EXPECT_THROW(importBytes(kSplitFamilies), std::runtime_error);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tablesHash(), before);
    EXPECT_EQ(database->LastPN(), 3);
    EXPECT_FALSE(QFile::exists(listPath()));

    failAfterwards = false;
    calls = 0;
    const QString path = files_.path() + "/Abbruch.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSplitFamilies);
    file.close();
    run = std::make_unique<exchange::gedcom::GedcomImport>(*database, importOptions);
    run->setSourceStem(QStringLiteral("Q"));
    run->setParentMarriageCheck(parentMarriageCheck);
    exchange::gedcom::GedcomImport* r = run.get();
    r->setAbortPoll([r] { return !r->context().firstPass; }, 1);
    EXPECT_FALSE(r->GedComImp(path));
    EXPECT_TRUE(r->aborted());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tablesHash(), before);
    EXPECT_FALSE(QFile::exists(listPath()));

    // The same file afterwards makes the marriage.
    ASSERT_TRUE(importBytes(kSplitFamilies));
    EXPECT_EQ(run->parentMarriagesCreated(), 1);
    EXPECT_TRUE(QFile::exists(listPath()));
}

// A file of many couples: each man married twice, the later marriage listed first; the
// couples' children have both parents.
QByteArray manyCouples(int men) {
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= men; ++i) {
        const QByteArray n = QByteArray::number(i);
        g += "0 @M" + n + "@ INDI\n1 NAME Jürgen /Weiß" + n + "/\n1 SEX M\n1 FAMS @F" + n + "@\n1 FAMS @G" + n + "@\n";
        g += "0 @A" + n + "@ INDI\n1 NAME Käthe /Groß" + n + "/\n1 SEX F\n1 FAMS @F" + n + "@\n";
        g += "0 @B" + n + "@ INDI\n1 NAME Änne /Fuß" + n + "/\n1 SEX F\n1 FAMS @G" + n + "@\n";
        g += "0 @C" + n + "@ INDI\n1 NAME Ülrich /Weiß" + n + "/\n1 SEX M\n1 FAMC @F" + n + "@\n";
        g += "0 @F" + n + "@ FAM\n1 HUSB @M" + n + "@\n1 WIFE @A" + n + "@\n1 CHIL @C" + n + "@\n1 MARR\n2 DATE 1 MAY 1850\n";
        g += "0 @G" + n + "@ FAM\n1 HUSB @M" + n + "@\n1 WIFE @B" + n + "@\n1 MARR\n2 DATE 1 MAY 1840\n";
    }
    return g + "0 TRLR\n";
}

// The main window follows the tables through their data sources and their moves. The import's
// final treatment (the parents' marriages inside the run, then the marriage numbers and their
// order as the exchange window asks for them) reads every imported marriage: the window hears
// of no row of it, and stands where it stood when the treatment ends.
TEST_F(ImportParentMarriages, TheFinalTreatmentDragsNoWindowThroughTheRows) {
    seed();
    int sourceStates = 0, sourceData = 0, moves = 0;
    std::vector<std::unique_ptr<ui::DataSource>> sources;
    for (db::Table* table : {database->ATab, database->ETab, database->LTab}) {
        auto source = std::make_unique<ui::DataSource>(table);
        QObject::connect(source.get(), &ui::DataSource::stateChanged, [&sourceStates] { ++sourceStates; });
        QObject::connect(source.get(), &ui::DataSource::dataChanged, [&sourceData] { ++sourceData; });
        sources.push_back(std::move(source));
    }
    std::vector<db::Subscription> moved;
    for (db::Table* table : {database->ATab, database->ETab})
        moved.push_back(table->afterScroll.subscribe([&moves](db::Table&) { ++moves; }));
    const int men = 40;
    ASSERT_TRUE(importBytes(manyCouples(men)));
    // The whole run is frozen: one wake per table at its end.
    EXPECT_EQ(sourceStates, 0);
    EXPECT_LE(sourceData, 3);

    // The window shows a person of the import and that person's second marriage; the run
    // numbered each man's marriages by their dates.
    const int man = run->shift() + 1;
    ASSERT_TRUE(database->ATab->findKey({man}));
    ASSERT_TRUE(database->ETab->locate(QStringLiteral("%1;%2").arg(f::PNM, f::ENrM), {man, 2}));
    EXPECT_EQ(database->ETab->value(f::Datum).toString(), QStringLiteral("01.05.1850"));
    const int shownEN = database->ETab->value(f::EN).toInt();
    sourceStates = sourceData = moves = 0;
    const checks::MarriageCheckResult r = checks::CheckImportedMarriages(*database, run->firstNewEN());
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(sourceStates, 0);
    EXPECT_EQ(sourceData, 0);
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), man);
    EXPECT_EQ(database->ETab->value(f::EN).toInt(), shownEN);
    EXPECT_FALSE(database->ETab->controlsDisabled());
}

}  // namespace
