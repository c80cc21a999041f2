#pragma once
// The set-up the web-site benchmarks share: the settings dialog's options as the database
// reads them, a database folder opened as the program opens it (with the researcher's
// contact name the start of a site asks for), and a result table of its persons.

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/htmlsettings.h"
#include "html/siterun.h"
#include "familydb/programcontext.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

namespace sitebench {

// The settings dialog's options as the database reads them.
class EinstOptions : public familydb::OptionSource {
public:
    explicit EinstOptions(TFEinst& e) : e_(e) {}
    bool checked(const QString& id) const override { return e_.store().indexOf(id) >= 0 && e_.value(id).toBool(); }
    int number(const QString& id) const override { return e_.store().indexOf(id) >= 0 ? e_.value(id).toInt() : 0; }
    QString text(const QString& id) const override {
        return e_.store().indexOf(id) >= 0 ? e_.value(id).toString() : QString();
    }

private:
    TFEinst& e_;
};

// Opens the family database of `folder` (data and lookup tables there) with the settings of
// `einst`; false after printing why it did not open.
inline bool OpenSiteDatabase(familydb::FamilyDatabase& database, TFEinst& einst, EinstOptions& options,
                             const QString& folder) {
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.state().KekTableName = familydb::tables::Kekule;
    einst.store().bindDatabaseState(database.state());
    // The folder's settings as the program reads them at opening: what the folder's file
    // does not hold takes its read default (a bare dialog holds its controls' names).
    settings::ReadSettings(einst, QStringLiteral("Vorlind.ini"));
    database.setOptions(&options);
    // The start of a site asks for the researcher's own contact data.
    einst.setText(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Bench"));
    einst.setText(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Vorlind"));
    QString failures;
    if (database.OpenDBank(failures))
        return true;
    std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
    return false;
}

// A result table at `path` of every `every`-th person of Ahnen.db (1: all), sorted by family
// name, given name and birth. Answers its rows.
inline int WriteSiteResultTable(familydb::FamilyDatabase& database, const QString& path, int every = 1) {
    namespace f = familydb::fields;
    reports::ListWorkTables work(database);
    work.createResultTable(path);
    db::Table* k = work.listTable();
    db::Table people;
    people.setDatabaseName(database.state().DatabaseDir);
    people.setTableName(familydb::tables::Ahnen);
    people.setReadOnly(true);
    people.open();
    int rows = 0, i = 0;
    db::TransactionGuard tx({k});
    for (people.first(); !people.eof(); people.next(), ++i) {
        if (i % every)
            continue;
        k->append();
        k->setValue(f::PN, people.value(f::PN));
        k->setValue(f::Sort, people.value(f::FName).toString() + QStringLiteral(" !") + people.value(f::VName).toString() +
                                 QStringLiteral(" !") + people.value(f::GebDat).toString() + QStringLiteral(" !"));
        k->post();
        ++rows;
    }
    tx.commit();
    work.closeListTable();
    return rows;
}

// The request of a site run with the export window's defaults over the result table at
// `resultPath`: run type 0, written into `out` + `theme`, with the program's own templates (the
// visitor's instructions) as a user's installation has them.
inline html::SiteRunRequest defaultSiteRequest(const QString& folder, const QString& out, const QString& theme,
                                               const QString& resultPath) {
    const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/");
    html::SiteRunRequest request;
    request.window = html::DefaultHtmlSettings(data, folder, QStringLiteral("Familien"));
    request.window.texts[QStringLiteral("PathEdit")] = out;
    request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Familien");
    request.theme = theme;
    request.resultTablePath = resultPath;
    request.headerFolder = data + QStringLiteral("AF_Texte/Header/");
    return request;
}

}  // namespace sitebench
