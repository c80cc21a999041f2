// The search wizard: the meaning of typed conditions and their hits, the replacement of a
// hit, a search into a result table, a replace that is confirmed with the number of rows it
// changes and one that is refused (a "<>" criterion, a key or link field, the user's No),
// and the SELECT it builds for the editor, which runs and keeps a quote in a value.
#include "search/searchwizard.h"

#include "familydb/fields.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "search/sqleditor.h"
#include "search/tfsuch.h"
#include "support/headlessdb.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace search;

QStringList wizardFieldNames(const db::Table& table) {
    QStringList names;
    for (const db::FieldDef& fd : table.definition().fields)
        names << fd.name;
    return names;
}
namespace f = familydb::fields;
namespace t = familydb::tables;

TEST(SearchWizardConditions, MatchAndHit) {
    struct Case {
        const char* typed;
        const char* value;
        bool caseCounts;
        bool holds;
        int mode;
        int hitPos;
        int hitLen;
    };
    const Case cases[] = {
        {"mei%", "Meier", false, true, 1, 1, 3},
        {"mei%", "Meier", true, false, 1, 0, 3},
        {"%er", "er", false, true, 2, 1, 2},
        {"%er", "r", false, false, 2, 0, 2},
        {"%ei%", "Kleinert", false, true, 3, 3, 2},
        {"Meier", "meier", false, true, 0, 1, 5},
        {"Meier", "Meiers", false, false, 0, 1, 5},
        {"<>", "x", true, true, 0, 1, 2},
        {"<>", "", true, false, 0, 1, 2},
        {"><", "", true, true, 0, 1, 2},
        {"", "", true, true, 0, 1, 0},
        {"", "x", true, false, 0, 1, 0},
        {"%ö%", "ÖLBERG", false, true, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.value);
        TDaten d = ParseCondition(QString::fromUtf8(c.typed));
        EXPECT_EQ(d.mode, c.mode);
        EXPECT_EQ(EvaluateCriterion(d, QString::fromUtf8(c.value), c.caseCounts), c.holds);
        if (c.holds) {
            EXPECT_EQ(d.hitPos, c.hitPos);
        }
        EXPECT_EQ(d.hitLen, c.hitLen);
    }
    // Replacements: one pass when the replacement holds the match; the match in the value's
    // own case; an empty replacement removes it.
    const std::tuple<const char*, const char*, const char*, bool, const char*> replacements[] = {
        {"Mai", "Maier", "Mai", true, "Maier"},
        {"%a%", "", "Aachen Saal", false, "achen Saal"},
        {"%dorf", "stadt", "Altdorf", true, "Altstadt"},
        {"%e%", "ä", "Meier Lee", true, "Mäiär Lää"},
        {"><", "leer", "", true, "leer"},
    };
    for (const auto& [typed, repl, value, caseCounts, expected] : replacements) {
        TDaten d = ParseCondition(QString::fromUtf8(typed), QString::fromUtf8(repl));
        ASSERT_TRUE(EvaluateCriterion(d, QString::fromUtf8(value), caseCounts)) << typed;
        EXPECT_EQ(ReplaceHits(QString::fromUtf8(value), d), QString::fromUtf8(expected)) << typed;
    }
    EXPECT_EQ(DateConditionPreset(t::Ahnen, f::GebDat), QStringLiteral("    .  ."));
    EXPECT_EQ(DateConditionPreset(t::Ehen, f::Datum), QStringLiteral("  .  ."));
    EXPECT_EQ(DateConditionPreset(t::Ehen, f::Ort), QString());
}

class SearchWizardTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::appendRows(
            state().DatabaseDir, t::Ahnen,
            {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Meier"}, {f::VName, "Hans"}, {f::GebOrt, "Adorf"}, {f::Punt, "nein"}},
             {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "w"}, {f::FName, "Meyer"}, {f::VName, "Anna"}, {f::GebOrt, "Altdorf"}, {f::Punt, "nein"}},
             {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "O'Brien"}, {f::VName, "Sean"}, {f::GebOrt, "Cork"}, {f::Punt, "nein"}},
             {{f::PN, 4}, {f::Vater, 1}, {f::Mutter, 2}, {f::Geschl, "m"}, {f::FName, "Meier"}, {f::VName, "Karl"}, {f::GebOrt, ""}, {f::Punt, "ja"}}});
        table.setDatabaseName(state().DatabaseDir);
        table.setTableName(t::Ahnen);
        table.open();
        result = QDir(state().DatabaseDir).filePath(QStringLiteral("Ergebnis1.db"));
    }
    QMap<int, QString> column(const QString& field) {
        QMap<int, QString> out;
        for (table.first(); !table.eof(); table.next())
            out[table.value(f::PN).toInt()] = table.value(field).toString();
        return out;
    }
    db::Table table;
    QString result;
};

TEST_F(SearchWizardTest, SearchWritesTheResultTable) {
    const WizardResult r = RunWizardSearch(table, {f::PN, f::VName}, {{f::FName, "mei%", ""}}, false, false, result, user);
    ASSERT_TRUE(r.ran) << r.message.toStdString();
    EXPECT_EQ(r.hits, 2);
    db::Table out;
    out.setDatabaseName(state().DatabaseDir);
    out.setTableName(QStringLiteral("Ergebnis1.db"));
    out.open();
    EXPECT_EQ(wizardFieldNames(out), (QStringList{"PN", "VName", "Kek", "Sort"}));
    EXPECT_TRUE(out.indexDefs().isEmpty());
    QStringList names;
    for (out.first(); !out.eof(); out.next())
        names << out.value(f::VName).toString();
    EXPECT_EQ(names, (QStringList{"Hans", "Karl"}));
}

TEST_F(SearchWizardTest, ReplaceIsConfirmedWithItsCountOrRefused) {
    // Confirmed: "%dorf" becomes "stadt" in two places, counted before.
    user.answerYes();
    WizardResult r = RunWizardSearch(table, {f::PN}, {{f::GebOrt, "%dorf", "stadt"}}, true, true, result, user);
    ASSERT_TRUE(r.ran) << r.message.toStdString();
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(user.questions().value(0), QStringLiteral("2 Datensätze werden geändert.\r\n\r\nErsetzen starten?"));
    const QMap<int, QString> expected{{1, "Astadt"}, {2, "Altstadt"}, {3, "Cork"}, {4, ""}};
    EXPECT_EQ(column(f::GebOrt), expected);

    // Refused before anything is asked or written.
    struct Refused {
        WizardCondition condition;
        const char* reason;
    };
    const Refused refused[] = {
        {{f::GebOrt, "<>", "x"}, "Bedingung <>"},
        {{f::PN, "1", "9"}, "Schlüssel- oder Verknüpfungsfeld"},
        {{f::Vater, "1", "2"}, "Schlüssel- oder Verknüpfungsfeld"},
    };
    const int asked = int(user.questions().size());
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.condition.field.toStdString());
        r = RunWizardSearch(table, {f::PN}, {c.condition}, true, true, result, user);
        EXPECT_FALSE(r.ran);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.reason))) << r.message.toStdString();
    }
    EXPECT_EQ(user.questions().size(), asked);
    // The user's No changes nothing.
    user.answerNo();
    r = RunWizardSearch(table, {f::PN}, {{f::GebOrt, "Cork", "Dublin"}}, true, true, result, user);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(column(f::GebOrt), expected);
    EXPECT_EQ(column(f::PN).keys(), (QList<int>{1, 2, 3, 4}));
}

// A result table that refuses rows: the matching rows whose first result field repeats a
// value cannot be written (a unique index stands in for any failing write). The error box
// comes once per run, after the error sound; OK goes on and drops the rows, Cancel ends the
// run with what it has so far.
TEST_F(SearchWizardTest, RowsTheResultTableRefusesAskOnceAndCancelStops) {
    // "%a%" with case ignored matches all four persons; their Punt reads nein, nein, nein, ja.
    const QList<WizardCondition> allFour{{f::VName, "%a%", ""}};
    const QString question = QStringLiteral("Indexfehler, Duplikat nein\r\n\r\nSie sollten für die Ergebnistabelle\r\n"
                                            "ein anderes 1.Feld definieren und neu beginnen");
    struct Case {
        const char* name;
        bool goOn;            // the answer in the box
        bool stepwise;        // the run that stops at each hit
        QStringList stored;   // VName of the rows the result table holds afterwards
        int dropped;
    };
    const Case cases[] = {
        {"whole run, OK", true, false, {"Hans", "Karl"}, 2},
        {"whole run, Cancel", false, false, {"Hans"}, 1},
        {"stepwise, OK", true, true, {"Hans", "Karl"}, 2},
        {"stepwise, Cancel", false, true, {"Hans"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.clearCalls();
        user.answer(c.goOn);
        int hits = 0;
        bool stopped = false;
        if (!c.stepwise) {
            db::Table out;
            CreateWizardResultTable(table, {f::Punt, f::VName}, result, out);
            out.addIndex(QStringLiteral("ByPunt"), f::Punt, db::ixUnique);
            const WizardResult r = RunWizardSearch(table, out, allFour, false, false, user);
            EXPECT_TRUE(r.ran) << r.message.toStdString();
            EXPECT_EQ(r.dropped, c.dropped);
            hits = r.hits;
            stopped = r.stopped;
        } else {
            WizardStepRun run;
            ASSERT_TRUE(run.start(table, {f::Punt, f::VName}, allFour, false, false, result, user));
            run.resultTable()->addIndex(QStringLiteral("ByPunt"), f::Punt, db::ixUnique);
            int stops = 0;
            while (run.nextHit())
                ++stops;
            // With OK the run still stops at the dropped hit, as at every hit.
            EXPECT_EQ(stops, c.goOn ? 4 : 1);
            EXPECT_EQ(run.dropped(), c.dropped);
            hits = run.hits();
            stopped = run.stopped();
            run.finish();
        }
        EXPECT_EQ(stopped, !c.goOn);
        EXPECT_EQ(hits, int(c.stored.size()));
        // One box, after one beep, as an error question.
        ASSERT_EQ(user.questions(), QStringList{question});
        EXPECT_EQ(user.beeps(), 1);
        for (const auto& call : user.calls())
            if (call.kind == testsupport::CallKind::OkCancel) {
                EXPECT_EQ(call.questionKind, ui::QuestionKind::Error);
            }
        ASSERT_GE(user.calls().size(), 2);
        EXPECT_EQ(user.calls().at(0).kind, testsupport::CallKind::Beep);
        db::Table out;
        out.setTableName(result);
        out.open();
        QStringList names;
        for (out.first(); !out.eof(); out.next())
            names << out.value(f::VName).toString();
        EXPECT_EQ(names, c.stored);
    }
    // The search table is untouched by the refused rows.
    EXPECT_EQ(column(f::VName).values(), (QStringList{"Hans", "Anna", "Sean", "Karl"}));
}

TEST_F(SearchWizardTest, BuiltSelectRunsInTheEditor) {
    QString warning;
    const QString sql = BuildSearchSql(table, t::Ahnen, {f::PN, f::FName},
                                       {{f::FName, "o'b%", ""}, {f::GebOrt, "<>", ""}}, false, &warning);
    EXPECT_EQ(sql, QStringLiteral("SELECT\r\nPN, FName\r\nFROM \r\n Ahnen.db \r\nWHERE \r\n"
                                  "LOWER(FName) LIKE LOWER('o''b%') AND LOWER(GebOrt) IS NOT NULL\r\n"));
    EXPECT_TRUE(warning.isEmpty());
    db::Query q;
    q.setDatabaseName(state().DatabaseDir);
    const SqlRunResult r = RunEditorQuery(q, sql.split(QStringLiteral("\r\n")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(q.value(f::PN).toInt(), 3);
    // A memo field with case ignored warns; the statement is built all the same.
    BuildSearchSql(table, t::Ahnen, {f::PN}, {{f::Memo, "%x%", ""}}, false, &warning);
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Memo-Felder können in SQL nicht unabhängig")));
}

// ------------------------------------------------------------------ the window

// A user walks "SuchExperte" to a replace with "mit Bestätigung": the run stops at each hit
// with the hit selected; "Ersetzen" changes that row only, "Weitersuchen" leaves the next one.
TEST_F(SearchWizardTest, WindowStopsAtEachHitAndReplacesOnlyConfirmedRows) {
    table.close();
    TFSuch w;
    w.setDatabase(database.get());
    QStringList shownTables;
    w.hooks.showResultTable = [&](const QString& path) { shownTables << path; };
    w.StartWizard();
    w.include({t::Ahnen});
    w.FwdBtn->click();
    ASSERT_EQ(w.step(), 2);
    w.include({f::VName});
    w.FwdBtn->click();
    w.include({f::GebOrt});
    w.FwdBtn->click();
    ASSERT_EQ(w.step(), 4);
    w.StringGrid1->item(0, 1)->setText(QStringLiteral("%dorf"));
    w.StringGrid1->item(0, 2)->setText(QStringLiteral("stadt"));
    w.FwdBtn->click();
    ASSERT_EQ(w.step(), 5);
    w.Method[1]->click();
    w.RGrp1Click();
    ASSERT_TRUE(w.ConfirmBox->isChecked());
    user.answerFile(result);
    w.SuchBtn->click();

    // First hit: Adorf, "dorf" selected; no count question in this mode, each row is confirmed.
    ASSERT_TRUE(w.stoppedAtHit()) << user.messages().join(u'|').toStdString();
    EXPECT_TRUE(w.ContBtn->isVisibleTo(&w));
    EXPECT_TRUE(w.ReplBtn->isVisibleTo(&w));
    EXPECT_EQ(w.HitEdit->text(), QStringLiteral("Adorf"));
    EXPECT_EQ(w.HitEdit->selectedText(), QStringLiteral("dorf"));
    w.ReplBtn->click();
    // Second hit: Altdorf; left as it is.
    ASSERT_TRUE(w.stoppedAtHit());
    EXPECT_EQ(w.HitEdit->text(), QStringLiteral("Altdorf"));
    EXPECT_EQ(w.HitEdit->selectedText(), QStringLiteral("dorf"));
    w.ContBtn->click();
    // The end of the table ends the run.
    EXPECT_FALSE(w.stoppedAtHit());
    EXPECT_FALSE(w.ContBtn->isVisibleTo(&w));
    EXPECT_FALSE(w.ReplBtn->isVisibleTo(&w));
    EXPECT_EQ(w.lastResult().hits, 2);
    EXPECT_EQ(w.lastResult().changed, 1);
    EXPECT_EQ(shownTables, QStringList{result});
    EXPECT_TRUE(user.questions().isEmpty());

    table.open();
    const QMap<int, QString> expected{{1, "Astadt"}, {2, "Altdorf"}, {3, "Cork"}, {4, ""}};
    EXPECT_EQ(column(f::GebOrt), expected);
    db::Table out;
    out.setTableName(result);
    out.open();
    QStringList names;
    for (out.first(); !out.eof(); out.next())
        names << out.value(f::VName).toString();
    EXPECT_EQ(names, (QStringList{"Hans", "Anna"}));

    // A "<>" criterion is refused in this mode too, before any table is written.
    w.BackBtnClick();
    ASSERT_EQ(w.step(), 4);
    w.StringGrid1->item(0, 1)->setText(QStringLiteral("<>"));
    w.FwdBtn->click();
    w.Method[1]->click();
    w.RGrp1Click();
    QFile::remove(result);
    user.answerFile(result);
    w.SuchBtn->click();
    EXPECT_FALSE(w.stoppedAtHit());
    EXPECT_TRUE(user.messages().join(u'|').contains(QStringLiteral("Bedingung <>")));
    EXPECT_FALSE(QFileInfo::exists(result));
}

// Step 1 offers the tables the lookup window and the reload-list window have open; a table of
// another folder is searched in its own folder.
TEST_F(SearchWizardTest, WindowOffersTheTablesOfTheLookupWindows) {
    const QString other = QDir(state().DatabaseDir).filePath(QStringLiteral("nach"));
    QDir().mkpath(other);
    {
        db::Table k;
        db::TableDef def;
        def.add(QStringLiteral("Begriff"), db::FieldType::Alpha, 40).add(QStringLiteral("Erklaerung"), db::FieldType::Memo, 1);
        k.setDatabaseName(other);
        k.setTableName(QStringLiteral("Berufe.db"));
        k.setDefinitionForCreate(def);
        k.createTable();
    }
    TFSuch w;
    w.setDatabase(database.get());
    w.hooks.lookupWindowTable = [&] { return QDir(other).filePath(QStringLiteral("Berufe.db")); };
    w.hooks.reloadWindowTable = [] { return QString(); };
    const QStringList offered = w.offeredTables();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.first(), t::Ahnen);
    EXPECT_EQ(offered.last(), QStringLiteral("Berufe.db"));
    EXPECT_EQ(offered.count(QStringLiteral("Berufe.db")), 1);
    w.StartWizard();
    w.include({QStringLiteral("Berufe.db")});
    w.FwdBtn->click();
    ASSERT_EQ(w.step(), 2);
    QStringList fields;
    for (int i = 0; i < w.ListBox1->count(); ++i)
        fields << w.ListBox1->item(i)->text();
    EXPECT_EQ(fields, (QStringList{"Begriff", "Erklaerung"}));
}

}  // namespace
