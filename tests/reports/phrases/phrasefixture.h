#pragma once
// A report run over a small family database for the phrase builders: persons given as
// field maps, a places table in the lookup folder, the event signs and the protected blank
// of the settings, and a phrase context on the open report.

#include "../reportfixture.h"

#include "common/textroutines.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"

#include <QVariantMap>
#include <memory>

namespace phrasestest {

namespace opt = reports::options;
namespace f = familydb::fields;

// The protected blank as reports write it.
inline const QString PB = QStringLiteral("\\~");

struct Place {
    const char* ort;
    const char* zusatz = "";
    const char* tz = "";
    const char* praepos = "";
    const char* plz = "";
    const char* nat = "";
};

class PhraseTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        options.set(familydb::options::mgLeer, true);  // the phrases keep their words together with PB
        options.set(opt::Zgeb, QStringLiteral("*"));
        options.set(opt::Zget, QStringLiteral("~"));
        options.set(opt::Zgest, QString(QChar(0x2020)));
        options.set(opt::Zbest, QString(QChar(0x2021)));
        options.set(opt::InOrt, true);
        options.set(opt::Unsch, true);
        options.set(opt::NamBox1, 0);
        options.set(opt::FNGrp, 0);
        options.set(opt::PersUnt, QStringLiteral("***Datenschutz!***"));
        // The start settings as a store that no settings file reached answers them.
        options.set(opt::Folge1, true);
        options.set(opt::EinrK1, true);
    }
    void TearDown() override {
        numberTable_.reset();
        workTable_.reset();
        ctx.reset();
        ReportTest::TearDown();
    }

    // A person row: PN, Geschl and Punt are filled in when missing.
    void person(int pn, QVariantMap fields) {
        fields.insert(f::PN, pn);
        if (!fields.contains(f::Vater)) fields.insert(f::Vater, 0);
        if (!fields.contains(f::Mutter)) fields.insert(f::Mutter, 0);
        if (!fields.contains(f::Geschl)) fields.insert(f::Geschl, QStringLiteral("m"));
        if (!fields.contains(f::Punt)) fields.insert(f::Punt, QStringLiteral("nein"));
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, {fields});
    }
    void kekule(double k, int pn) {
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Kekule,
                                {{{f::Kekule, k}, {f::PN, pn}}});
    }
    void places(std::initializer_list<Place> rows) {
        db::Table t;
        t.setDatabaseName(state().LookupDir);
        t.setTableName(familydb::tables::Orte);
        t.setDefinitionForCreate(familydb::orteDef());
        t.createTable();
        t.open();
        for (const Place& r : rows) {
            t.append();
            t.setValue(QStringLiteral("Ort"), QString::fromUtf8(r.ort));
            t.setValue(QStringLiteral("Zusatz"), QString::fromUtf8(r.zusatz));
            t.setValue(QStringLiteral("Tz"), QString::fromUtf8(r.tz));
            t.setValue(f::Praepos, QString::fromUtf8(r.praepos));
            t.setValue(f::PLZ, QString::fromUtf8(r.plz));
            t.setValue(f::Nat, QString::fromUtf8(r.nat));
            t.post();
        }
        t.close();
    }
    // Opens the database and makes the phrase context on the report.
    void open() {
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        ctx = std::make_unique<reports::phrases::PhraseContext>(*database, report->options(), report.get());
    }
    // A list table of the database folder (number or work table of a list) made with the
    // given rows, open and on its first row.
    std::unique_ptr<db::Table> makeTable(const QString& name, const db::TableDef& def, const QList<QVariantMap>& rows) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(state().DatabaseDir);
        t->setTableName(name);
        t->setDefinitionForCreate(def);
        t->createTable();
        t->open();
        for (const QVariantMap& r : rows) {
            t->append();
            for (auto it = r.constBegin(); it != r.constEnd(); ++it)
                t->setValue(it.key(), it.value());
            t->post();
        }
        t->first();
        return t;
    }

    // The list's number table (PN, Kek, num, sort, memo) with the given rows and its work
    // table of the persons written (PN), both handed to the phrase context.
    void listTables(const QList<QVariantMap>& numbers, const QList<int>& listed) {
        ctx->numberTable = nullptr;
        ctx->workTable = nullptr;
        numberTable_.reset();
        workTable_.reset();
        db::TableDef k;
        k.add(f::PN, db::FieldType::Integer);
        k.add(f::Kek, db::FieldType::Number);
        k.add(f::Num, db::FieldType::Integer);
        k.add(f::Sort, db::FieldType::Alpha, 60);
        k.add(f::Memo, db::FieldType::Memo, 1);
        k.addIndex(QStringLiteral("PrimaryIndex"), f::Kek, db::ixPrimary | db::ixUnique);
        k.addIndex(QStringLiteral("InxPN"), f::PN, db::ixCaseInsensitive);
        numberTable_ = makeTable(QStringLiteral("_KkScr.db"), k, numbers);
        db::TableDef w;
        w.add(f::PN, db::FieldType::Integer);
        w.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        QList<QVariantMap> rows;
        for (int pn : listed)
            rows.append({{f::PN, pn}});
        workTable_ = makeTable(QStringLiteral("_WorkScr.db"), w, rows);
        ctx->numberTable = numberTable_.get();
        ctx->workTable = workTable_.get();
    }

    // The current person is pn; fails the test when it cannot be shown.
    void at(int pn) { ASSERT_TRUE(ctx->SetPerson(pn)) << pn; }

    std::unique_ptr<reports::phrases::PhraseContext> ctx;
    std::unique_ptr<db::Table> numberTable_, workTable_;

private:
};

// Braces of RTF balance (escaped braces do not count) and never close an unopened group.
inline bool bracesBalance(const QString& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == u'\\') {
            ++i;
            continue;
        }
        if (rtf[i] == u'{') ++depth;
        if (rtf[i] == u'}' && --depth < 0) return false;
    }
    return depth == 0;
}

}  // namespace phrasestest
