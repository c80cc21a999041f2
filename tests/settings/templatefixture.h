#pragma once
// A headless family database with the list templates, the option store and the list
// writer's tables, for the tests of templates and their automatic builds.

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <memory>

class TemplateTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        store.databaseState().AncestorTemplateChanged = store.databaseState().DescendantTemplateChanged = false;
        store.databaseState().LstFPath = store.databaseState().LstFPath2 = state().DatabaseDir;
        store.databaseState().LstFileN = store.databaseState().LstFileN2 = QString();
    }
    void TearDown() override {
        autos.reset();
        templates.reset();
        work.reset();
        store.databaseState().AncestorTemplateChanged = store.databaseState().DescendantTemplateChanged = false;
        HeadlessDbTest::TearDown();
    }
    // Opens the database with the persons added so far and builds the services on it.
    void open() {
        ASSERT_TRUE(openDatabase());
        templates = std::make_unique<settings::ListTemplates>(*database, store);
        work = std::make_unique<reports::ListWorkTables>(*database);
        templates->setListWork(work.get());
        autos = std::make_unique<settings::AutoTemplates>(*templates);
        user.clearCalls();
    }
    void set(const QString& id, const QVariant& v) { store.setValue(store.require(id), v); }
    QString dir() const { return state().DatabaseDir; }

    // The person numbers of a template's entries, in order.
    QList<int> pns(settings::TemplateKind kind) const {
        QList<int> out;
        for (const QString& line : templates->entries(kind))
            out << settings::EntryPN(line);
        return out;
    }
    // A list table with these persons, in this order.
    QString listTable(const QString& name, const QList<int>& persons) {
        const QString path = dir() + name;
        work->createResultTable(path);
        db::Table* t = work->listTable();
        for (int pn : persons) {
            t->append();
            t->setValue(familydb::fields::PN, pn);
            t->post();
        }
        work->closeListTable();
        return path;
    }

    settings::OptionStore store;
    std::unique_ptr<settings::ListTemplates> templates;
    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<settings::AutoTemplates> autos;
};
