#pragma once
// An empty family database without windows into which a test imports GEDCOM files, with
// the queries the import tests ask of the tables afterwards.

#include "exchange/gedcom/gedcomimport.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace exchangetest {

class ImportTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }

    // Imports the bytes as a file of the scratch folder; the import stays for questions.
    bool importBytes(const QByteArray& bytes, const QString& name = QStringLiteral("Stamm.ged")) {
        const QString path = files_.path() + u'/' + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(bytes);
        f.close();
        return importFile(path);
    }
    bool importFile(const QString& path) {
        importPath = path;
        run = std::make_unique<exchange::gedcom::GedcomImport>(*database, importOptions);
        run->setBatchSize(batchSize);
        if (sourceStem) run->setSourceStem(*sourceStem);
        if (tagAnswer) run->setTagAssignment(tagAnswer);
        if (parentMarriageCheck) run->setParentMarriageCheck(parentMarriageCheck);
        return run->GedComImp(path);
    }
    QString logText() const {
        QFile f(exchange::gedcom::ImportLog::logPathFor(importPath));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }

    int rows(db::Table* t) const {
        t->cancelRange();
        return t->recordCount();
    }
    // Persons with at least one parent.
    int parentLinks() const {
        namespace f = familydb::fields;
        int n = 0;
        db::Table* a = database->ATab;
        for (a->first(); !a->eof(); a->next())
            if (a->value(f::Vater).toInt() > 0 || a->value(f::Mutter).toInt() > 0) ++n;
        return n;
    }
    // The person row whose given names are `vname` (the table stands on it); false if none.
    bool person(const QString& vname) const {
        return database->ATab->locate(familydb::fields::VName, {vname});
    }
    QString field(const QString& name) const { return database->ATab->value(name).toString(); }
    int number(const QString& name) const { return database->ATab->value(name).toInt(); }

    // Every row of the family tables and of the source keys, field by field.
    QString tablesHash() {
        QString h;
        db::Table q;
        q.setDatabaseName(state().LookupDir);
        q.setTableName(familydb::tables::Quellen);
        const bool haveSources = QFileInfo(state().LookupDir + familydb::tables::Quellen).isFile();
        if (haveSources) q.open();
        QList<db::Table*> tables{database->ATab, database->ETab, database->LTab, database->MedTab, database->VbTab};
        // A lookup table the run creates empty counts as none.
        if (haveSources) tables << &q;
        for (db::Table* t : tables) {
            if (!t) continue;
            t->cancelRange();
            h += t->tableName() + u' ' + QString::number(t->recordCount()) + u'\n';
            for (t->first(); !t->eof(); t->next())
            {
                for (int i = 0; i < t->fieldCount(); ++i) h += t->field(i).value().toString() + u'|';
                h += u'\n';
            }
        }
        if (!haveSources) h += QStringLiteral("Quellen.db 0\n");
        return h;
    }

    exchange::gedcom::ImportOptions importOptions;
    int batchSize = 500;  // records per transaction
    // The stem of new source keys the run is given; none: the run asks the user for it.
    std::optional<QString> sourceStem = QStringLiteral("Q");
    // The user's answer at the pause for unknown underscore tags (none: no pause).
    std::function<bool(QList<exchange::gedcom::TagAssignment>&)> tagAnswer;
    // The creation of the parents' missing marriages at the end of the run (none: not made).
    exchange::gedcom::GedcomImport::ParentMarriageCheck parentMarriageCheck;
    std::unique_ptr<exchange::gedcom::GedcomImport> run;
    QString importPath;
    QTemporaryDir files_;
};

}  // namespace exchangetest
