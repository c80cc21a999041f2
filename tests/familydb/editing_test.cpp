// Editing persons without a window: new relatives with their defaults, Kekule numbers,
// couple records and links; the refusals (invalid dates, a missing sex, a same-sex partner,
// self-assignment, a table still being edited); the plausibility messages after a post;
// the age entry and the copied dates; the keys that do not edit; the presets of new
// persons; the delete cascade.
//
// The fixture family:
//   Hans (1, m) oo Eva (2, f), EN 1: Karl (3, m, *1850) and Anna (4, f)
//   Karl oo Berta (5, f), EN 2: Paul (6, m)
//   Otto (7, m) and Lina (8, f) stand alone; Kekule numbers are passed in per scenario.

#include "common/dates.h"
#include "familydb/deletion.h"
#include "familydb/editing.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/linking.h"
#include "familydb/personpage.h"
#include "familydb/presets.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <cstdlib>

namespace {

using testsupport::appendRows;
using testsupport::HeadlessDbTest;
namespace f = familydb::fields;
namespace tables = familydb::tables;
using namespace familydb;

QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                   const char* birth = "", const char* rel = "ev") {
    return {{f::PN, pn},
            {f::Vater, vater},
            {f::Mutter, mutter},
            {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, QString::fromUtf8(fname)},
            {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(birth)},
            {f::Rel, QString::fromLatin1(rel)},
            {f::Punt, QStringLiteral("nein")}};
}

PersonDateInputs typed(const char* birth, const char* baptism, const char* death, const char* burial) {
    PersonDateInputs d;
    d.birth = QString::fromLatin1(birth);
    d.baptism = QString::fromLatin1(baptism);
    d.death = QString::fromLatin1(death);
    d.burial = QString::fromLatin1(burial);
    return d;
}

QVariantMap marriage(int pnm, int enrM, int pnf, int enrF, const char* date = "") {
    return {{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF},
            {f::V, QStringLiteral("X")}, {f::Datum, QString::fromLatin1(date)}, {f::D, QStringLiteral(" ")}};
}

class EditingTest : public HeadlessDbTest {
public:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        today_.emplace(QStringLiteral("14.12.2026"));
        database->editing().InsertPending = false;
        database->editing().NewRelativeKind = 0;
        database->editing().NextKekule = database->editing().CurrentKekule = 0;
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen, {
            person(1, 0, 0, "m", "Adam", "Hans", "1820.01.01"),
            person(2, 0, 0, "f", "Eva", "Eva", "1822.02.02"),
            person(3, 1, 2, "m", "Adam", "Karl", "1850.03.05"),
            person(4, 1, 2, "f", "Adam", "Anna", "1852.04.04"),
            person(5, 0, 0, "f", "Berg", "Berta", "1851.05.05"),
            person(6, 3, 5, "m", "Adam", "Paul", "1875.07.07"),
            person(7, 0, 0, "m", "Ohm", "Otto", "1880.01.01"),
            person(8, 0, 0, "f", "Lind", "Lina", "1878.01.01"),
        });
        appendRows(state().DatabaseDir, tables::Ehen, {
            marriage(1, 1, 2, 1, "01.05.1848"),  // EN 1
            marriage(3, 1, 5, 1, "02.06.1873"),  // EN 2
        });
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        // The checks window's thresholds, as the program's start installs them for options
        // nobody set.
        thresholds.values = {{options::maxLA, QStringLiteral("95")}, {options::minHA, QStringLiteral("15")},
                             {options::maxGebTauf, QStringLiteral("0.3")}, {options::maxTodBest, QStringLiteral("0.02")}};
        previousDefaults = setDefaultOptions(&thresholds);
        session = std::make_unique<PersonEditSession>(db());
        session->researcher = QStringLiteral("VL ab");
        session->limits = PlausibilityLimits::fromOptions(options);
    }
    void TearDown() override {
        setDefaultOptions(previousDefaults);
        session.reset();
        database->editing().InsertPending = false;
        database->editing().NewRelativeKind = 0;
        HeadlessDbTest::TearDown();
    }

    FamilyDatabase& db() { return *database; }
    // Answers for options nobody set: the thresholds only.
    struct Thresholds : OptionSource {
        bool checked(const QString&) const override { return false; }
        int number(const QString&) const override { return 0; }
        QString text(const QString& id) const override { return values.value(id); }
        QHash<QString, QString> values;
    } thresholds;
    const OptionSource* previousDefaults = nullptr;
    int field(int pn, const QString& name) {
        EXPECT_TRUE(db().GoToPN(pn)) << pn;
        return db().ATab->fieldByName(name).asInteger();
    }
    QString text(int pn, const QString& name) {
        EXPECT_TRUE(db().GoToPN(pn)) << pn;
        return db().ATab->fieldByName(name).asString();
    }
    int persons() { return db().ATab->recordCount(); }
    // A new relative of `reference` typed with a given name and posted.
    int addRelative(int reference, int kind, double kekule, const char* vname = "Neu") {
        EXPECT_TRUE(db().GoToPN(reference));
        user.answerYes();
        EXPECT_TRUE(session->StartNewRelative(kind, kekule));
        db().ATab->setValue(f::VName, QString::fromLatin1(vname));
        if (db().ATab->fieldByName(f::Geschl).asString().isEmpty())
            db().ATab->setValue(f::Geschl, QStringLiteral("m"));
        EXPECT_TRUE(session->PostPerson({}));
        return session->newPN();
    }
    // Every row of a table as text (primary order), for before/after comparisons.
    QStringList dump(db::Table* t) {
        t->cancelRange();
        t->setIndexName(QString());
        QStringList out;
        for (t->first(); !t->eof(); t->next()) {
            QStringList cells;
            for (int i = 0; i < t->fieldCount(); ++i)
                cells << t->field(i).asString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    std::unique_ptr<PersonEditSession> session;
    std::optional<FixedToday> today_;
};

// ---------------------------------------------------------------- new relatives

TEST_F(EditingTest, NewRelativesGetTheirKekuleNumbers) {
    struct Case {
        const char* what;
        int reference;
        int kind;
        double referenceKekule;
        double expected;  // 0: no number
        bool refused = false;  // past the limit: a message, and the relative gets no number
    };
    const double limit = 9007199254740992.0;  // 2^53
    const Case cases[] = {
        {"father of 6", 7, KindFather, 6, 12},
        {"mother of 6", 7, KindMother, 6, 13},
        {"partner of 7 (a woman)", 8, KindPartner, 7, 6},
        {"partner of 6 (a man)", 7, KindPartner, 6, 7},
        {"child", 3, KindChild, 2, 0},
        {"father of a person without number", 4, KindFather, 0, 0},
        {"father of 2^52 gets 2^53, the last exact number", 3, KindFather, limit / 2, limit},
        {"father of 2^53 would get 2^54", 4, KindFather, limit, 0, true},
        {"mother of 2^53 would round onto the father's number", 5, KindMother, limit, 0, true},
    };
    db().setKekLimit(limit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.clearCalls();
        const int pn = addRelative(c.reference, c.kind, c.referenceKekule);
        ASSERT_GT(pn, 8);
        EXPECT_EQ(db().PNToKek(pn), c.expected);
        EXPECT_EQ(db().KekCount(pn), c.expected > 0 ? 1 : 0);
        const QStringList warned = user.messages(2);
        EXPECT_EQ(!warned.isEmpty() && warned.last().startsWith(QStringLiteral("Kekule-Überlauf ")), c.refused)
            << qPrintable(warned.join(QLatin1Char('\n')));
    }
}

TEST_F(EditingTest, NewFatherAndMotherAreLinkedAndGetOneCoupleRecord) {
    const int father = addRelative(7, KindFather, 0);
    EXPECT_EQ(text(father, f::Geschl), QStringLiteral("m"));
    EXPECT_EQ(field(7, f::Vater), father);
    EXPECT_FALSE(MarriageOfCouple(db(), father, 0)) << "no couple record with one parent only";
    user.clearCalls();

    const int mother = addRelative(7, KindMother, 0);
    EXPECT_EQ(text(mother, f::Geschl), QStringLiteral("f"));
    EXPECT_EQ(field(7, f::Mutter), mother);
    ASSERT_TRUE(MarriageOfCouple(db(), father, mother));
    const QStringList reported = user.messages(1);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith(QStringLiteral("Neue Ehe angelegt für: \r\n\r\n") + QString::number(father)));
    EXPECT_TRUE(reported[0].contains(QStringLiteral(" oo ")));

    // Detached and assigned again: the couple record is found, none is added.
    db().GoToPN(7);
    session->Remember(0);
    user.answerYes();
    ASSERT_TRUE(session->Detach(KindMother));
    EXPECT_EQ(field(7, f::Mutter), 0);
    db().ETab->cancelRange();
    const int marriagesBefore = db().ETab->recordCount();
    db().GoToPN(mother);
    user.clearCalls();
    user.answerYes();
    ASSERT_TRUE(session->AssignShownPerson(KindMother));
    EXPECT_EQ(field(7, f::Mutter), mother);
    db().ETab->cancelRange();
    EXPECT_EQ(db().ETab->recordCount(), marriagesBefore);
    EXPECT_TRUE(user.messages(1).isEmpty()) << qPrintable(user.messages(1).join(QLatin1Char('\n')));
}

TEST_F(EditingTest, NewPartnersTakeTheOtherSexAndTheNextOrdinal) {
    struct Case {
        const char* what;
        int reference;
        const char* referenceSex;  // set on the reference first (nullptr: keep)
        const char* vname;
        const char* partnerSex;
        int ordinal;  // the reference's ordinal in the new couple record
    };
    const Case cases[] = {
        {"a woman's new partner is a man", 8, nullptr, "Neu", "m", 1},
        {"her second partner: another record, her ordinal 2", 8, nullptr, "Zweiter", "m", 2},
        {"a person of unknown sex gets a woman", 7, "u", "Neu", "f", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.referenceSex) {
            db().GoToPN(c.reference);
            db().ATab->edit();
            db().ATab->setValue(f::Geschl, QString::fromLatin1(c.referenceSex));
            db().ATab->post();
        }
        const int partner = addRelative(c.reference, KindPartner, 0, c.vname);
        EXPECT_EQ(text(partner, f::Geschl), QString::fromLatin1(c.partnerSex));
        const bool partnerIsMan = QLatin1String(c.partnerSex) == QLatin1String("m");
        ASSERT_TRUE(partnerIsMan ? MarriageOfCouple(db(), partner, c.reference) : MarriageOfCouple(db(), c.reference, partner));
        EXPECT_EQ(db().ETab->fieldByName(partnerIsMan ? f::ENrF : f::ENrM).asInteger(), c.ordinal);
    }
}

TEST_F(EditingTest, NewChildAndSiblingTakeTheirParents) {
    const int child = addRelative(3, KindChild, 0);
    EXPECT_EQ(field(child, f::Vater), 3);
    EXPECT_EQ(field(child, f::Mutter), 5);
    EXPECT_EQ(text(child, f::FName), QStringLiteral("Adam")) << "a child with a known father takes the family name";
    const int sibling = addRelative(6, KindSibling, 0);
    EXPECT_EQ(field(sibling, f::Vater), 3);
    EXPECT_EQ(field(sibling, f::Mutter), 5);
    EXPECT_EQ(text(sibling, f::Forscher), QStringLiteral("VL ab"));
    EXPECT_EQ(text(sibling, f::Punt), QStringLiteral("nein"));
    EXPECT_EQ(text(sibling, f::FstDate), TodayText());
}

TEST_F(EditingTest, ANewChildNeedsAMarriage) {
    db().GoToPN(7);
    user.answerYes();
    EXPECT_FALSE(session->StartNewRelative(KindChild, 0));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Keine Ehe definiert!")});
    EXPECT_EQ(db().ATab->state(), db::TableState::Browse);
}

TEST_F(EditingTest, AssignedChildKeepsAFatherItHad) {
    db().GoToPN(3);
    session->Remember(0);
    db().GoToPN(7);  // Otto, no parents yet
    db().ATab->edit();
    db().ATab->setValue(f::Vater, 1);
    db().ATab->post();
    user.answerYes();
    ASSERT_TRUE(session->AssignShownPerson(KindChild));
    EXPECT_EQ(field(7, f::Vater), 1);
    EXPECT_EQ(field(7, f::Mutter), 5);
}

// Hans has a second marriage, EN 3 with Grete (9, f), and the user selected it in the grid:
// every relative command acts on that marriage, never on his first one with Eva.
class SecondMarriageTest : public EditingTest {
public:
    void SetUp() override {
        EditingTest::SetUp();
        db::Table* a = db().ATab;
        a->append();
        for (const auto& [name, value] : person(9, 0, 0, "f", "Gruber", "Grete", "1830.03.03").asKeyValueRange())
            a->setValue(name, value);
        a->post();
        db().setLastPN(9);
        db::Table* e = db().ETab;
        e->cancelRange();
        e->append();
        for (const auto& [name, value] : marriage(1, 2, 9, 1, "04.04.1860").asKeyValueRange())
            e->setValue(name, value);
        e->post();
        ASSERT_EQ(e->fieldByName(f::EN).asInteger(), 3);
    }
    // Hans shown, his marriages in the grid, the row of EN 3 selected.
    void selectSecondMarriage() {
        ASSERT_TRUE(db().GoToPN(1));
        DisplayEhen(db(), 1);
        db::Table* e = db().ETab;
        for (e->first(); !e->eof() && e->fieldByName(f::EN).asInteger() != 3; e->next()) {
        }
        ASSERT_EQ(e->fieldByName(f::EN).asInteger(), 3);
    }
    int marriageField(int en, const QString& name) {
        EXPECT_TRUE(GoToEN(db(), en)) << en;
        return db().ETab->fieldByName(name).asInteger();
    }
};

TEST_F(SecondMarriageTest, RememberingKeepsTheSelectedMarriage) {
    selectSecondMarriage();
    session->Remember(0);
    EXPECT_EQ(session->reference().en, 3);
    EXPECT_EQ(session->reference().childMotherPN, 9);
    EXPECT_EQ(db().ETab->fieldByName(f::EN).asInteger(), 3) << "the grid stays on the selected row";
}

TEST_F(SecondMarriageTest, EveryRelativeCommandActsOnTheSelectedMarriage) {
    // "lösen zu > Partner": Grete leaves EN 3, Eva stays in EN 1; the question names Grete.
    selectSecondMarriage();
    session->Remember(0);
    user.answerYes();
    ASSERT_TRUE(session->Detach(KindPartner));
    ASSERT_FALSE(user.questions().isEmpty());
    EXPECT_TRUE(user.questions().last().startsWith(QStringLiteral("Soll die Verbindung zu Partner 9 ")))
        << qPrintable(user.questions().last());
    EXPECT_TRUE(user.questions().last().contains(QStringLiteral("Grete")));
    EXPECT_EQ(marriageField(3, f::PNF), 0);
    EXPECT_EQ(marriageField(1, f::PNF), 2);

    // "neu als > Partner": the new woman fills the empty side of EN 3, no new record.
    db().ETab->cancelRange();
    const int marriages = db().ETab->recordCount();
    selectSecondMarriage();
    const int partner = addRelative(1, KindPartner, 0, "Rosa");
    EXPECT_EQ(marriageField(3, f::PNF), partner);
    EXPECT_EQ(marriageField(1, f::PNF), 2);
    db().ETab->cancelRange();
    EXPECT_EQ(db().ETab->recordCount(), marriages);

    // "neu als > Kind" and "zuordnen als > Kind": the mother is the wife of EN 3.
    selectSecondMarriage();
    const int child = addRelative(1, KindChild, 0, "Fritz");
    EXPECT_EQ(field(child, f::Vater), 1);
    EXPECT_EQ(field(child, f::Mutter), partner);
    selectSecondMarriage();
    session->Remember(0);
    db().GoToPN(7);
    user.answerYes();
    ASSERT_TRUE(session->AssignShownPerson(KindChild));
    EXPECT_EQ(field(7, f::Mutter), partner);

    // A witness of the marriage, new and assigned, is connected to EN 3.
    session->connectionKind = QStringLiteral("TRZ");
    session->connectionCaption = QStringLiteral("Trauzeuge");
    selectSecondMarriage();
    const int witness = addRelative(1, KindConnectedMarriage, 0, "Zeuge");
    selectSecondMarriage();
    session->Remember(0);
    db().GoToPN(8);
    user.answerYes();
    ASSERT_TRUE(session->AssignShownPerson(KindConnectedMarriage));
    db::Table* v = db().VbTab;
    v->cancelRange();
    v->setIndexName(QString());
    QStringList rows;
    for (v->first(); !v->eof(); v->next())
        rows << QStringLiteral("%1>%2").arg(v->fieldByName(f::PNV).asInteger()).arg(v->fieldByName(f::EN).asInteger());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("%1>3").arg(witness), QStringLiteral("8>3")}));
}

TEST_F(EditingTest, TwoInsertsCancelledInARowUseUpTheirNumbers) {
    const int start = db().LastPN();
    for (int i = 0; i < 2; ++i) {
        db().GoToPN(7);
        user.answerYes();
        ASSERT_TRUE(session->StartNewRelative(KindFather, 0));
        session->CancelPerson();
        EXPECT_EQ(db().ATab->state(), db::TableState::Browse);
        EXPECT_EQ(db().ATab->fieldByName(f::PN).asInteger(), 7) << "back on the reference person";
        EXPECT_FALSE(database->editing().InsertPending);
    }
    const int pn = addRelative(7, KindFather, 0);
    EXPECT_EQ(pn, start + 3);
    EXPECT_EQ(persons(), 9);
}

// ---------------------------------------------------------------- refusals

TEST_F(EditingTest, RefusedPostsStoreNothing) {
    struct Case {
        const char* what;
        int reference;
        int kind;
        std::function<void(PersonDateInputs&)> typing;
        const char* message;
    };
    const Case cases[] = {
        {"invalid birth date", 7, KindFather, [](PersonDateInputs& d) { d.birth = QStringLiteral("31.02.1850"); },
         "ungültiges Datum: 31.02.1850"},
        {"invalid month", 7, KindFather, [](PersonDateInputs& d) { d.death = QStringLiteral("01.13.1850"); },
         "ungültiges Datum: 01.13.1850"},
        {"missing sex", 7, KindFather,
         [this](PersonDateInputs&) { db().ATab->setValue(f::Geschl, QString()); }, "Das Feld 'Geschl' hat keinen Wert!"},
        {"same-sex partner", 8, KindPartner,
         [this](PersonDateInputs&) { db().ATab->setValue(f::Geschl, QStringLiteral("f")); },
         "Der Partner muss heterosexuell sein!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = persons();
        const QStringList marriages = dump(db().ETab);
        db().GoToPN(c.reference);
        user.clearCalls();
        user.answerYes();
        ASSERT_TRUE(session->StartNewRelative(c.kind, 6));
        PersonDateInputs dates;
        c.typing(dates);
        EXPECT_FALSE(session->PostPerson(dates));
        ASSERT_FALSE(user.messages().isEmpty());
        EXPECT_TRUE(user.messages().last().startsWith(QString::fromUtf8(c.message))) << qPrintable(user.messages().last());
        EXPECT_EQ(db().ATab->state(), db::TableState::Insert) << "the typed person stays for correction";
        session->CancelPerson();
        EXPECT_EQ(persons(), before) << "no orphan person";
        EXPECT_EQ(dump(db().ETab), marriages);
        EXPECT_EQ(field(c.reference, f::Vater), 0);
        db().KekTab->setIndexName(QString());
        EXPECT_TRUE(db().KekTab->isEmpty());
    }
}

TEST_F(EditingTest, AssignmentRefusals) {
    struct Case {
        const char* what;
        int reference;
        int shown;
        int kind;
        const char* geschl;  // set on the shown person first (nullptr: keep)
        int messageKind;
        const char* message;
    };
    const Case cases[] = {
        {"the same person", 3, 3, KindFather, nullptr, 3, "Dieselbe Person!!"},
        {"a woman as father", 6, 8, KindFather, nullptr, 3, "Der Vater sollte eigentlich männlich sein!! Oder?"},
        {"a man as mother", 6, 7, KindMother, nullptr, 3, "Die Mutter sollte eigentlich weiblich sein!! Oder?"},
        {"same-sex partner", 7, 3, KindPartner, nullptr, 2, "Der Partner sollte eigentlich heterosexuell sein."},
        {"missing sex", 6, 8, KindMother, "", 2, "Das Feld 'Geschl' hat keinen Wert!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.geschl) {
            db().GoToPN(c.shown);
            db().ATab->edit();
            db().ATab->setValue(f::Geschl, QString::fromLatin1(c.geschl));
            // Geschl is required: store the damaged row beside the table layer's check.
            db().ATab->setValue(f::Geschl, QStringLiteral(" "));
            db().ATab->post();
        }
        const QStringList people = dump(db().ATab);
        const QStringList marriages = dump(db().ETab);
        db().GoToPN(c.reference);
        session->Remember(4);
        db().GoToPN(c.shown);
        user.clearCalls();
        if (c.shown != c.reference)
            user.answerYes();
        EXPECT_FALSE(session->AssignShownPerson(c.kind));
        ASSERT_FALSE(user.messages(c.messageKind).isEmpty());
        EXPECT_TRUE(user.messages(c.messageKind).last().startsWith(QString::fromUtf8(c.message)));
        EXPECT_EQ(dump(db().ATab), people);
        EXPECT_EQ(dump(db().ETab), marriages);
        db().KekTab->setIndexName(QString());
        EXPECT_TRUE(db().KekTab->isEmpty());
    }
}

TEST_F(EditingTest, DeclinedAssignmentAsksToStartAgain) {
    db().GoToPN(6);
    session->Remember(0);
    db().GoToPN(7);
    user.answerNo();
    EXPECT_FALSE(session->AssignShownPerson(KindFather));
    ASSERT_EQ(user.questions().size(), 1);
    EXPECT_TRUE(user.questions()[0].startsWith(QStringLiteral("Soll diese Person der Person\r\r6 Adam Paul")));
    EXPECT_TRUE(user.questions()[0].contains(QStringLiteral("als Vater zugeordnet werden?")));
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("Zuordnungsvorgang bitte mit \"P1 merken\" neu beginnen!")});
    EXPECT_EQ(field(6, f::Vater), 3);
}

TEST_F(EditingTest, AgeDifferenceNeedsTwoRealDates) {
    db().GoToPN(3);  // Karl, born 05.03.1850
    session->Remember(0);
    struct Case {
        int pn;
        const char* birth;  // set first (nullptr: keep)
        const char* difference;
    };
    const Case cases[] = {
        {6, nullptr, " 25 J 4 M 2 T"},
        {7, "1880.09.31", ""},  // September has no 31st
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        ASSERT_TRUE(db().GoToPN(c.pn));
        if (c.birth) {
            db().ATab->edit();
            db().ATab->setValue(f::GebDat, QString::fromLatin1(c.birth));
            db().ATab->post();
        }
        EXPECT_EQ(AgeDifferenceText(db(), session->reference()), QString::fromLatin1(c.difference));
    }
}

TEST_F(EditingTest, NothingStartsWhileATableIsBeingEdited) {
    db().GoToPN(3);
    DisplayEhen(db(), 3);
    db().ETab->edit();
    db().ATab->edit();
    EXPECT_EQ(EditingTablesList(db()), QStringLiteral("Ahnen.db   Ehen.db"));
    EXPECT_FALSE(session->StartNewRelative(KindFather, 0));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Tabellen \r\n\r\nAhnen.db   Ehen.db\r\n\r\n sind noch in Bearbeitung!")});
    EXPECT_TRUE(user.questions().isEmpty());
    db().ATab->cancel();
    user.clearCalls();
    EXPECT_FALSE(CheckTablesIdle(db()));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Tabelle \r\n\r\nEhen.db\r\n\r\n ist noch in Bearbeitung!")});
    EXPECT_TRUE(CheckPersonIdle(db()));
    db().ETab->cancel();
}

// ---------------------------------------------------------------- post and plausibility

TEST_F(EditingTest, PlausibilityMessagesFollowThePostAndNeverBlockIt) {
    options.set(options::maxLA, QStringLiteral("110"));
    options.set(options::minHA, QStringLiteral("16"));
    session->limits = PlausibilityLimits::fromOptions(options);
    struct Case {
        const char* what;
        int pn;
        PersonDateInputs dates;
        const char* rel;
        QStringList expected;
    };
    const Case cases[] = {
        {"too old", 7, typed("01.01.1800", "", "01.01.1920", ""), "rk",
         {"PN 7 Fehler  Lebensalter: 120:0:0\r\n\r\nmaxLA = 110 Jahre"}},
        {"baptism without denomination", 7, typed("01.01.1880", "03.01.1880", "", ""), "",
         {"PN 7 Fehler: Taufe ohne Konfessionsangabe"}},
        {"married at 14", 3, typed("05.03.1859", "", "", ""), "ev", {"PN 3 Fehler  Heiratsalter: 14:2:27"}},
        {"all well", 7, typed("01.01.1880", "03.01.1880", "", ""), "rk", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().GoToPN(c.pn);
        ASSERT_TRUE(session->StartEdit());
        db().ATab->setValue(f::Rel, QString::fromLatin1(c.rel));
        user.clearCalls();
        ASSERT_TRUE(session->PostPerson(c.dates));
        EXPECT_EQ(user.messages(), c.expected) << qPrintable(user.messages().join(QLatin1Char('|')));
        EXPECT_EQ(db().ATab->state(), db::TableState::Browse);
        EXPECT_EQ(text(c.pn, f::GebDat), DisplayToDateKey(c.dates.birth)) << "stored despite the messages";
    }
}

TEST_F(EditingTest, MarriageAfterDeathIsReportedForThatMarriageOnly) {
    db().ETab->cancelRange();
    db().ETab->append();
    for (const auto& [k, v] : std::initializer_list<std::pair<QString, QVariant>>{
             {f::PNM, 7}, {f::ENrM, 1}, {f::PNF, 8}, {f::ENrF, 1}, {f::Datum, QStringLiteral("01.01.1920")},
             {f::D, QStringLiteral(" ")}, {f::V, QStringLiteral("X")}})
        db().ETab->setValue(k, v);
    db().ETab->post();
    db().ETab->append();
    for (const auto& [k, v] : std::initializer_list<std::pair<QString, QVariant>>{
             {f::PNM, 7}, {f::ENrM, 2}, {f::PNF, 4}, {f::ENrF, 1}, {f::Datum, QStringLiteral("01.01.1905")},
             {f::D, QStringLiteral(" ")}, {f::V, QStringLiteral("X")}})
        db().ETab->setValue(k, v);
    db().ETab->post();
    db().GoToPN(7);
    ASSERT_TRUE(session->StartEdit());
    user.clearCalls();
    ASSERT_TRUE(session->PostPerson(typed("01.01.1880", "", "01.01.1910", "")));
    const QStringList m = user.messages();
    ASSERT_EQ(m.size(), 1) << qPrintable(m.join(QLatin1Char('\n')));
    EXPECT_EQ(m[0], QStringLiteral("PN 7 Fehler  Heiratsdatum nach Todesdatum: -10:0:0"));
}

TEST_F(EditingTest, BusyPostKeepsStoredDatesAndShowsNothing) {
    db().GoToPN(7);
    db().ATab->edit();
    db().ATab->setValue(f::GebDat, QStringLiteral(".05.17"));
    db().ATab->setValue(f::SterDat, QStringLiteral("1950.01.02"));
    PersonDateInputs entered = typed("01.01.1111", "", "", "");
    {
        BusyGuard busy(db());
        PersonBeforePost(db(), entered);
    }
    db().ATab->post();
    EXPECT_EQ(text(7, f::GebDat), QStringLiteral("    .05.17"));
    EXPECT_EQ(text(7, f::SterDat), QStringLiteral("1950.01.02"));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(EditingTest, TypedDatesAreNormalisedIntoTheStoredForm) {
    db().GoToPN(7);
    ASSERT_TRUE(session->StartEdit());
    db().ATab->setValue(f::GD, QStringLiteral("C"));
    ASSERT_TRUE(session->PostPerson(typed("5_.3_.1850", "__.__.____", "", "  .  .1901")));
    EXPECT_EQ(text(7, f::GebDat), QStringLiteral("1850.03.05"));
    EXPECT_EQ(text(7, f::GD), QStringLiteral("c"));
    EXPECT_EQ(text(7, f::BestDat), DisplayToDateKey(QStringLiteral("  .  .1901")));
}

// A date cleared on the person page, typed empty in any way, written by a grid or by a busy
// service: every door stores the one empty form "    .  .", which the lists look for.
TEST_F(EditingTest, EveryDoorStoresTheEmptyDateInOneForm) {
    const QList<QString> dates{f::GebDat, f::TaufDat, f::SterDat, f::BestDat};
    // The person page, with the death date cleared and the others typed empty.
    db().GoToPN(7);
    ASSERT_TRUE(session->StartEdit());
    db().ATab->setValue(f::SterDat, QStringLiteral("1950.01.02"));
    ASSERT_TRUE(session->PostPerson(typed("01.01.1880", "__.__.____", "", "  .  .    ")));
    ASSERT_EQ(text(7, f::SterDat), EmptyStoredDate);
    for (const QString& d : {f::TaufDat, f::BestDat})
        EXPECT_EQ(text(7, d), EmptyStoredDate) << d.toStdString();
    ASSERT_TRUE(session->StartEdit());
    ASSERT_TRUE(session->PostPerson(typed("01.01.1880", ".  .", "", "")));
    for (const QString& d : {f::TaufDat, f::SterDat, f::BestDat})
        EXPECT_EQ(text(7, d), EmptyStoredDate) << d.toStdString();
    EXPECT_EQ(text(7, f::GebDat), QStringLiteral("1880.01.01"));

    // A grid cell and a busy service write through the person table itself.
    const char* forms[] = {".  .  ", "    .  .  ", ".  .", "", " "};
    for (const char* form : forms) {
        db().GoToPN(8);
        db().ATab->edit();
        for (const QString& d : dates)
            db().ATab->setValue(d, QString::fromLatin1(form));
        db().ATab->setValue(f::GebDat, QStringLiteral("1878.01.01"));
        db().ATab->post();
        for (const QString& d : {f::TaufDat, f::SterDat, f::BestDat})
            EXPECT_EQ(text(8, d), EmptyStoredDate) << '"' << form << "\" " << d.toStdString();
        EXPECT_EQ(text(8, f::GebDat), QStringLiteral("1878.01.01"));
        BusyGuard busy(db());
        db().GoToPN(8);
        db().ATab->edit();
        db().ATab->setValue(f::SterDat, QString::fromLatin1(form));
        db().ATab->post();
        EXPECT_EQ(text(8, f::SterDat), EmptyStoredDate) << '"' << form << '"';
    }
}

TEST_F(EditingTest, MarriageAndLifePhaseEvents) {
    options.set(options::minHA, QStringLiteral("16"));
    const PlausibilityLimits limits = PlausibilityLimits::fromOptions(options);
    EXPECT_EQ(limits.minHA, 16);
    EXPECT_EQ(limits.maxLA, 95) << "an unset limit reads the installed default";
    // A limit that is no number reads as the default too; without one installed it is 0.
    options.set(options::maxGebTauf, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(PlausibilityLimits::fromOptions(options).maxGebTauf, 0.3);
    setDefaultOptions(nullptr);
    EXPECT_DOUBLE_EQ(PlausibilityLimits::fromOptions(options).maxTodBest, 0);
    setDefaultOptions(&thresholds);

    // A marriage 15 years after the birth: stored, then reported.
    db().GoToPN(3);
    db().ETab->cancelRange();
    db().ETab->append();
    MarriageInsertDefaults(db(), 3, QStringLiteral("m"));
    EXPECT_EQ(db().ETab->fieldByName(f::PNM).asInteger(), 3);
    EXPECT_EQ(db().ETab->fieldByName(f::PNF).asInteger(), 0);
    db().ETab->setValue(f::ENrM, 2);
    db().ETab->setValue(f::ENrF, 0);
    db().ETab->setValue(f::Datum, QStringLiteral(".06.1865"));
    db().ETab->setValue(f::D, QStringLiteral("C"));
    db().ETab->setValue(f::MarriageKind, QStringLiteral("e"));
    MarriageBeforePost(db());
    db().ETab->post();
    EXPECT_EQ(db().ETab->fieldByName(f::Datum).asString(), QStringLiteral("  .06.1865"));
    EXPECT_EQ(db().ETab->fieldByName(f::D).asString(), QStringLiteral("c"));
    EXPECT_EQ(db().ETab->fieldByName(f::MarriageKind).asString(), QStringLiteral("E"));
    db().GoToPN(3);
    const QStringList m = MarriagePlausibility(db(), 3, limits);
    ASSERT_EQ(m.size(), 1) << qPrintable(m.join(QLatin1Char('\n')));
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("PN 3 Fehler Möglicherweise  Heiratsalter: 15:"))) << qPrintable(m[0]);
    EXPECT_FALSE(m[0].contains(QStringLiteral("Heiratssalter")));

    // A life phase "BER" without text, "§" in another one.
    db().LTab->append();
    db().LTab->setValue(f::PN, 3);
    db().LTab->setValue(f::Folge, 9);
    db().LTab->setValue(f::Art, QStringLiteral("ber"));
    db().LTab->setValue(f::Ort, QStringLiteral("Hamm"));
    LifePhaseBeforePost(db());
    db().LTab->post();
    EXPECT_EQ(LifePhasePlausibility(db(), 3, limits), QStringList{QStringLiteral("Fehlende Berufsangabe")});
    db().LTab->append();
    db().LTab->setValue(f::PN, 3);
    db().LTab->setValue(f::Folge, 12);
    db().LTab->setValue(f::Art, QStringLiteral("WOH"));
    db().LTab->setValue(f::Lebensph, QStringLiteral("Haus § Hof"));
    LifePhaseBeforePost(db());
    db().LTab->post();
    EXPECT_EQ(db().LTab->fieldByName(f::Lebensph).asString(), QStringLiteral("Haus und Hof"));
    EXPECT_EQ(LifePhasePlausibility(db(), 3, limits), QStringList{QStringLiteral("Wohnort ohne Ortsangabe")});
    {
        BusyGuard busy(db());
        EXPECT_TRUE(LifePhasePlausibility(db(), 3, limits).isEmpty());
        EXPECT_TRUE(MarriagePlausibility(db(), 3, limits).isEmpty());
    }
}

// ---------------------------------------------------------------- date edits

TEST(AgeEntry, ComputesTheMissingDate) {
    struct Case {
        const char* what;
        const char* age;
        const char* birth;
        const char* birthQualifier;
        const char* death;
        AgeOutcome::Kind kind;
        const char* date;
    };
    const Case cases[] = {
        {"years only from death", "45", "", "", "10.05.1900", AgeOutcome::BirthComputed, "  .  .1855"},
        {"years, months, days from death", "45,2,3", "", "", "10.05.1900", AgeOutcome::BirthComputed, "07.03.1855"},
        {"years from birth", "50", "01.01.1800", "", "", AgeOutcome::DeathComputed, "  .  .1850"},
        {"birth about", "50", "01.01.1800", "c", "", AgeOutcome::NotComputable, ""},
        {"nothing known", "50", "", "", "", AgeOutcome::NotComputable, ""},
        {"both known", "50", "01.01.1800", "", "01.01.1850", AgeOutcome::Unchanged, ""},
        {"no age", "x", "", "", "10.05.1900", AgeOutcome::NoAge, ""},
        {"empty", "", "", "", "10.05.1900", AgeOutcome::NoAge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventDates birth{{QString::fromLatin1(c.birth), QString::fromLatin1(c.birthQualifier)}, {}, {}};
        EventDates death{{QString::fromLatin1(c.death), QString()}, {}, {}};
        const AgeOutcome r = DateFromAge(QString::fromLatin1(c.age), birth, death);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.date, QString::fromLatin1(c.date));
        EXPECT_EQ(r.qualifier, r.date.isEmpty() ? QString() : QStringLiteral("e"));
    }
}

TEST(CopiedDates, BaptismFillsAnEmptyBirth) {
    struct Case {
        const char* what;
        const char* baptism;
        const char* baptismQualifier;
        const char* birth;
        bool mark;
        bool copied;
        const char* birthAfter;
        const char* qualifierAfter;
    };
    const Case cases[] = {
        {"qualified baptism", "12.03.1850", "c", "", true, true, "12.03.1850", "C"},
        {"plain baptism, marked", "12.03.1850", "", "  .  .    ", true, true, "12.03.1850", "!"},
        {"plain baptism, not marked", "12.03.1850", "", "", false, true, "12.03.1850", ""},
        {"empty baptism", "  .  .    ", "", "", true, false, "", "x"},
        {"birth already there", "12.03.1850", "", "01.03.1850", true, false, "01.03.1850", "x"},
        {"invalid baptism", "31.02.1850", "", "", true, false, "", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DateEdit birth{QString::fromLatin1(c.birth), QStringLiteral("x")};
        const bool copied = CopySecondToFirstDate({QString::fromLatin1(c.baptism), QString::fromLatin1(c.baptismQualifier)},
                                                  birth, c.mark);
        EXPECT_EQ(copied, c.copied);
        EXPECT_EQ(birth.text, QString::fromLatin1(copied ? c.birthAfter : c.birth));
        EXPECT_EQ(birth.qualifier, QString::fromLatin1(c.qualifierAfter));
    }
}

TEST(EditKeys, WhichKeysDoNotEdit) {
    struct Case {
        const char* what;
        int key;
        bool alt, ctrl;
        bool nonEditing;
    };
    const Case cases[] = {
        {"Ctrl+C", 'C', false, true, true},   {"Ctrl+V", 'V', false, true, false},
        {"Ctrl+X", 'X', false, true, false},  {"Ctrl+F7", 118, false, true, false},
        {"Alt+A", 'A', true, false, true},    {"plain letter", 'A', false, false, false},
        {"tab", 9, false, false, true},       {"F12", 123, false, false, true},
        {"arrow down", 40, false, false, true}, {"backspace", 8, false, false, false},
        {"code beyond 127", 145, false, false, false}, {"Ctrl+arrow", 37, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsNonEditingKey(c.key, c.alt, c.ctrl), c.nonEditing);
    }
}

// ---------------------------------------------------------------- presets

TEST_F(EditingTest, PresetsAreAppliedToTheNewPersonAndItsLifePhase) {
    // The reference person Karl with places, origin and a preferred occupation.
    db().GoToPN(3);
    db().ATab->edit();
    db().ATab->setValue(f::Herkunft, QStringLiteral("Nord"));
    db().ATab->setValue(f::GebOrt, QStringLiteral("Hamm"));
    db().ATab->setValue(f::GO, QStringLiteral("?"));
    db().ATab->setValue(f::TaufOrt, QStringLiteral("Soest"));
    db().ATab->setValue(f::SterOrt, QStringLiteral("Essen"));
    db().ATab->post();
    // Two preferred phases: the later one (Schmied) is taken over.
    db().LTab->append();
    db().LTab->setValue(f::PN, 3);
    db().LTab->setValue(f::Folge, 2);
    db().LTab->setValue(f::Vorzug, QStringLiteral("X"));
    db().LTab->setValue(f::Art, QStringLiteral("BER"));
    db().LTab->setValue(f::Lebensph, QStringLiteral("Knecht"));
    db().LTab->setValue(f::Ort, QStringLiteral("Lippstadt"));
    db().LTab->post();
    db().LTab->append();
    db().LTab->setValue(f::PN, 3);
    db().LTab->setValue(f::Folge, 9);
    db().LTab->setValue(f::Vorzug, QStringLiteral("X"));
    db().LTab->setValue(f::Art, QStringLiteral("BER"));
    db().LTab->setValue(f::Lebensph, QStringLiteral("Schmied"));
    db().LTab->setValue(f::Ort, QStringLiteral("Hamm"));
    db().LTab->setValue(f::Zusatz, QStringLiteral("Markt"));
    db().LTab->post();

    // Built-in marks: religion everywhere, father the family name, siblings names, religion,
    // origin, birth and baptism place; plus the life phase rows for the single person's column.
    QStringList marks(kPresetColumnCount * kPresetRowCount);
    auto mark = [&marks](int column, int row) { marks[(column - 1) * kPresetRowCount + row - 1] = QStringLiteral("X"); };
    for (int column = 1; column <= kPresetColumnCount; ++column)
        mark(column, 3);
    mark(1, 1);
    for (int row = 1; row <= 6; ++row)
        mark(5, row);
    mark(7, 13);
    mark(7, 14);
    mark(6, 13);
    session->presetMarks = marks;

    const int sibling = addRelative(3, KindSibling, 0);
    EXPECT_EQ(text(sibling, f::FName), QStringLiteral("Adam"));
    EXPECT_EQ(text(sibling, f::Rel), QStringLiteral("ev"));
    EXPECT_EQ(text(sibling, f::Herkunft), QStringLiteral("Nord"));
    EXPECT_EQ(text(sibling, f::GebOrt), QStringLiteral("Hamm"));
    EXPECT_EQ(text(sibling, f::GO), QStringLiteral("?"));
    EXPECT_EQ(text(sibling, f::TaufOrt), QStringLiteral("Soest"));
    EXPECT_EQ(text(sibling, f::SterOrt), QString()) << "row 7 is not marked for siblings";
    EXPECT_FALSE(GetBeruf(db(), sibling));

    const int father = addRelative(3, KindFather, 0);
    EXPECT_EQ(text(father, f::FName), QStringLiteral("Adam"));
    EXPECT_EQ(text(father, f::Herkunft), QString());

    // A single person (column 7): religion and the occupation with its place, not the addition.
    db().GoToPN(3);
    ASSERT_TRUE(session->StartSinglePerson(0));
    db().ATab->setValue(f::Geschl, QStringLiteral("m"));
    ASSERT_TRUE(session->PostPerson({}));
    const int single = session->newPN();
    EXPECT_EQ(text(single, f::Rel), QStringLiteral("ev"));
    EXPECT_EQ(text(single, f::FName), QString());
    EXPECT_EQ(field(single, f::Vater), 0);
    ASSERT_TRUE(GetBeruf(db(), single));
    EXPECT_EQ(db().LTab->fieldByName(f::Lebensph).asString(), QStringLiteral("Schmied"));
    EXPECT_EQ(db().LTab->fieldByName(f::Art).asString(), QStringLiteral("BER"));
    EXPECT_EQ(db().LTab->fieldByName(f::Ort).asString(), QStringLiteral("Hamm"));
    EXPECT_EQ(db().LTab->fieldByName(f::Zusatz).asString(), QString());
    EXPECT_EQ(db().LTab->fieldByName(f::Folge).asInteger(), 9);

    // A reference person without any life phase: the marked rows insert nothing.
    db().GoToPN(7);
    ASSERT_TRUE(session->StartSinglePerson(0));
    db().ATab->setValue(f::Geschl, QStringLiteral("f"));
    ASSERT_TRUE(session->PostPerson({}));
    EXPECT_FALSE(GetBeruf(db(), session->newPN()));
    db().LTab->cancelRange();
    EXPECT_EQ(db().LTab->recordCount(), 3);
}

TEST(PresetColumns, KindsShareColumns) {
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 6, 7, 0};
    for (int kind = 0; kind <= 9; ++kind)
        EXPECT_EQ(PresetColumn(kind), expected[kind]) << kind;
    EXPECT_EQ(PresetColumnHeading(6), QStringLiteral("Verbundene Person"));
    EXPECT_EQ(PresetRowHeading(8), QStringLiteral("BestattungsOrt"));
}

// ---------------------------------------------------------------- delete cascade

class DeletionTest : public EditingTest {
public:
    void SetUp() override {
        EditingTest::SetUp();
        // Karl (3) has a life phase, a medium, is godparent of Paul and godchild of Otto, and
        // holds three Kekule numbers; a second Kekule table numbers him too.
        add(db().LTab, {{f::PN, 3}, {f::Folge, 9}, {f::Art, QStringLiteral("BER")}});
        add(db().LTab, {{f::PN, 6}, {f::Folge, 9}, {f::Art, QStringLiteral("BER")}});
        add(db().MedTab, {{f::PN, 3}, {f::Folge, 9}, {f::Datei, QStringLiteral("karl.jpg")}});
        add(db().VbTab, {{f::PN, 6}, {f::PNV, 3}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}});
        add(db().VbTab, {{f::PN, 3}, {f::PNV, 7}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}});
        add(db().VbTab, {{f::PN, 6}, {f::PNV, 7}, {f::EN, 0}, {f::Art, QStringLiteral("PAT")}});
        for (double k : {2.0, 10.0, 22.0})
            db().StorePK(3, k);
        db().StorePK(6, 1);
        {
            db::Table second;
            second.setDatabaseName(state().DatabaseDir);
            second.setTableName(QStringLiteral("KekZwei.db"));
            second.setDefinitionForCreate(db().KekTab->definition());
            second.createTable();
        }
        appendRows(state().DatabaseDir, QStringLiteral("KekZwei.db"),
                   {{{f::Kekule, 4}, {f::PN, 3}}, {{f::Kekule, 1}, {f::PN, 7}}});
    }
    void add(db::Table* t, std::initializer_list<std::pair<QString, QVariant>> values) {
        t->cancelRange();
        t->append();
        for (const auto& [k, v] : values)
            t->setValue(k, v);
        t->post();
    }
    int count(db::Table* t, const QString& field, int value) {
        t->cancelRange();
        t->setIndexName(QString());
        int n = 0;
        for (t->first(); !t->eof(); t->next())
            n += t->fieldByName(field).asInteger() == value ? 1 : 0;
        return n;
    }
    QStringList secondKekule() {
        db::Table t;
        t.setDatabaseName(state().DatabaseDir);
        t.setTableName(QStringLiteral("KekZwei.db"));
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(f::PN).asString();
        return out;
    }
    void setSex(int pn, const char* sex) {
        db().GoToPN(pn);
        db().ATab->edit();
        db().ATab->setValue(f::Geschl, QString::fromLatin1(sex));
        db().ATab->post();
    }
};

TEST_F(DeletionTest, AMarriedManWithAChild) {
    ASSERT_EQ(db().KekCount(6), 1);
    ASSERT_EQ(db().KekCount(3), 3);
    ASSERT_TRUE(DeletePerson(db(), 3));
    EXPECT_FALSE(db().GoToPN(3));
    EXPECT_EQ(field(6, f::Vater), 0);
    EXPECT_EQ(field(6, f::Mutter), 5) << "the child keeps its mother";
    ASSERT_TRUE(GoToEN(db(), 2));
    EXPECT_EQ(db().ETab->fieldByName(f::PNM).asInteger(), 0);
    EXPECT_EQ(db().ETab->fieldByName(f::ENrM).asInteger(), 0);
    EXPECT_EQ(db().ETab->fieldByName(f::PNF).asInteger(), 5) << "the widow keeps the marriage";
    EXPECT_EQ(count(db().LTab, f::PN, 3), 0);
    EXPECT_EQ(count(db().LTab, f::PN, 6), 1);
    EXPECT_EQ(count(db().MedTab, f::PN, 3), 0);
    EXPECT_EQ(count(db().VbTab, f::PN, 3), 0);
    EXPECT_EQ(count(db().VbTab, f::PNV, 3), 0) << "his godparent rows go";
    EXPECT_EQ(count(db().VbTab, f::PN, 6), 1) << "the godchild keeps its other godparent";
    EXPECT_EQ(db().KekCount(3), 0) << "all three numbers go";
    EXPECT_EQ(db().KekCount(6), 1);
    EXPECT_EQ(secondKekule(), QStringList{QStringLiteral("7")}) << "the other Kekule table too";
    EXPECT_EQ(persons(), 7);
}

TEST_F(DeletionTest, MarriageCases) {
    struct Case {
        const char* what;
        std::function<void(DeletionTest&)> prepare;
        int deleted;
        int en;            // the marriage looked at
        bool kept;         // the row stays
        int pnm, pnf;      // its sides afterwards
    };
    const Case cases[] = {
        {"a woman without man in her marriage",
         [](DeletionTest& t) { t.add(t.db().ETab, {{f::PNM, 0}, {f::ENrM, 0}, {f::PNF, 8}, {f::ENrF, 1}}); },
         8, 3, false, 0, 0},
        {"a woman with a husband", [](DeletionTest&) {}, 5, 2, true, 3, 0},
        {"an ordinal above 100",
         [](DeletionTest& t) { t.add(t.db().ETab, {{f::PNM, 7}, {f::ENrM, 150}, {f::PNF, 8}, {f::ENrF, 120}}); },
         7, 3, true, 0, 8},
        {"sex u stored as the woman",
         [](DeletionTest& t) { t.setSex(5, "u"); }, 5, 2, true, 3, 0},
        {"sex u stored as the man, the wife stays",
         [](DeletionTest& t) { t.setSex(3, "u"); }, 3, 2, true, 0, 5},
        {"a man entered on the woman's side",
         [](DeletionTest& t) { t.add(t.db().ETab, {{f::PNM, 8}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 1}}); },
         7, 3, true, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.prepare(*this);
        ASSERT_TRUE(DeletePerson(db(), c.deleted));
        EXPECT_FALSE(db().GoToPN(c.deleted));
        ASSERT_EQ(GoToEN(db(), c.en), c.kept);
        if (c.kept) {
            EXPECT_EQ(db().ETab->fieldByName(f::PNM).asInteger(), c.pnm);
            EXPECT_EQ(db().ETab->fieldByName(f::PNF).asInteger(), c.pnf);
        }
        EXPECT_EQ(count(db().ETab, f::PNM, c.deleted) + count(db().ETab, f::PNF, c.deleted), 0);
        EXPECT_EQ(count(db().ATab, f::Vater, c.deleted) + count(db().ATab, f::Mutter, c.deleted), 0);
    }
}

TEST_F(DeletionTest, APersonOfSexUIsCutFromEveryLink) {
    setSex(5, "u");
    ASSERT_TRUE(DeletePerson(db(), 5));
    EXPECT_EQ(field(6, f::Mutter), 0);
    EXPECT_EQ(field(6, f::Vater), 3);
    // A father link to a "u" person (damaged data) is cut as well.
    setSex(3, "u");
    ASSERT_TRUE(DeletePerson(db(), 3));
    EXPECT_EQ(field(6, f::Vater), 0);
    EXPECT_FALSE(GoToEN(db(), 2)) << "the marriage of the two deleted persons is gone";
}

TEST_F(DeletionTest, AFailureHalfWayLeavesEveryTableAsBefore) {
    const QStringList people = dump(db().ATab), marriages = dump(db().ETab), phases = dump(db().LTab),
                      media = dump(db().MedTab), connections = dump(db().VbTab), kekule = dump(db().KekTab);
    const QStringList second = secondKekule();
    // The connections are reached after the children, marriages, life phases and media.
    auto refuse = db().VbTab->beforeDelete.subscribe([](db::Table&) { throw db::Abort(); });
    EXPECT_FALSE(DeletePerson(db(), 3));
    refuse.reset();
    EXPECT_FALSE(user.messages().isEmpty()) << "the failure is reported";
    EXPECT_EQ(dump(db().ATab), people);
    EXPECT_EQ(dump(db().ETab), marriages);
    EXPECT_EQ(dump(db().LTab), phases);
    EXPECT_EQ(dump(db().MedTab), media);
    EXPECT_EQ(dump(db().VbTab), connections);
    EXPECT_EQ(dump(db().KekTab), kekule);
    EXPECT_EQ(secondKekule(), second);
    EXPECT_FALSE(db().isBusy());
    // And the delete works once nothing refuses.
    EXPECT_TRUE(DeletePerson(db(), 3));
    EXPECT_FALSE(db().GoToPN(3));
}

TEST_F(DeletionTest, UnknownPersonChangesNothing) {
    const QStringList people = dump(db().ATab);
    EXPECT_FALSE(DeletePerson(db(), 99));
    EXPECT_EQ(dump(db().ATab), people);
}

}  // namespace

// A delete killed on the way: the program ends (a forked child stops at a point of the
// cascade), the database is opened again, and every table shows either the whole delete or
// none of it.
class DeletionCrashTest : public DeletionTest {};

TEST_F(DeletionCrashTest, AKilledDeleteIsWholeOrNothingAfterTheNextOpening) {
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    struct Case {
        const char* what;
        std::function<void(DeletionCrashTest&)> arm;  // runs in the child before the delete
        bool deleted;                                 // the delete stands after the opening
    };
    const Case cases[] = {
        {"killed before any table committed",
         [](DeletionCrashTest& t) {
             // The connections are changed last, before the commits.
             static db::Subscription stop;
             stop = t.db().VbTab->beforeDelete.subscribe([](db::Table&) { std::_Exit(0); });
         },
         false},
        {"killed right after Ahnen.db committed",
         [](DeletionCrashTest&) {
             SetDeleteCommitObserver([](const QString& table) {
                 if (table == tables::Ahnen)
                     std::_Exit(0);
             });
         },
         true},
        {"killed before the Kekule tables committed",
         [](DeletionCrashTest&) {
             SetDeleteCommitObserver([](const QString& table) {
                 if (table == tables::Verbund)
                     std::_Exit(0);
             });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const QStringList people = dump(db().ATab), marriages = dump(db().ETab), phases = dump(db().LTab),
                          media = dump(db().MedTab), connections = dump(db().VbTab), kekule = dump(db().KekTab);
        const QStringList second = secondKekule();
        // The child opens the database itself; the parent holds no table meanwhile.
        db().CloseDBank();
        db().CTab->close();
        db().CPTab->close();
        EXPECT_EXIT(
            {
                openDatabase();
                c.arm(*this);
                DeletePerson(db(), 3);
                std::_Exit(3);  // not reached when the arming point was
            },
            ::testing::ExitedWithCode(0), "");
        SetDeleteCommitObserver(nullptr);
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        EXPECT_FALSE(QFile::exists(QDir(state().DatabaseDir).filePath(kDeleteJournal))) << "the journal is finished";
        if (!c.deleted) {
            EXPECT_EQ(dump(db().ATab), people);
            EXPECT_EQ(dump(db().ETab), marriages);
            EXPECT_EQ(dump(db().LTab), phases);
            EXPECT_EQ(dump(db().MedTab), media);
            EXPECT_EQ(dump(db().VbTab), connections);
            EXPECT_EQ(dump(db().KekTab), kekule);
            EXPECT_EQ(secondKekule(), second);
            continue;
        }
        EXPECT_FALSE(db().GoToPN(3));
        EXPECT_EQ(field(6, f::Vater), 0);
        ASSERT_TRUE(GoToEN(db(), 2));
        EXPECT_EQ(db().ETab->fieldByName(f::PNM).asInteger(), 0);
        EXPECT_EQ(db().ETab->fieldByName(f::PNF).asInteger(), 5);
        EXPECT_EQ(count(db().LTab, f::PN, 3), 0);
        EXPECT_EQ(count(db().LTab, f::PN, 6), 1);
        EXPECT_EQ(count(db().MedTab, f::PN, 3), 0);
        EXPECT_EQ(count(db().VbTab, f::PN, 3) + count(db().VbTab, f::PNV, 3), 0);
        EXPECT_EQ(count(db().VbTab, f::PN, 6), 1);
        EXPECT_EQ(db().KekCount(3), 0);
        EXPECT_EQ(db().KekCount(6), 1);
        EXPECT_EQ(secondKekule(), QStringList{QStringLiteral("7")});
    }
}

TEST_F(DeletionCrashTest, AJournalOfAPersonStillThereChangesNothing) {
    const QStringList people = dump(db().ATab), connections = dump(db().VbTab), kekule = dump(db().KekTab);
    db().CloseDBank();
    for (const char* journal : {"3\n", "abc", ""}) {
        SCOPED_TRACE(journal);
        QFile f(QDir(state().DatabaseDir).filePath(kDeleteJournal));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(journal);
        f.close();
        ASSERT_TRUE(openDatabase());
        EXPECT_FALSE(f.exists());
        EXPECT_EQ(dump(db().ATab), people);
        EXPECT_EQ(dump(db().VbTab), connections);
        EXPECT_EQ(dump(db().KekTab), kekule);
        db().CloseDBank();
    }
}
