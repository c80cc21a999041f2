#pragma once
// The set-up the report benchmarks share: processor time, and a generated family database
// opened with the phrase options every report reads (event and marriage signs, places with
// "in", worded qualifiers), answered by a silent user.

#include "benchuser.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "reports/entries/marriageoptions.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/programcontext.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>

namespace reportbench {

inline double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A generated database of `persons` persons in a scratch folder, open, with the options of
// the phrase builders set; the options may be changed between runs.
class GeneratedReportDatabase {
public:
    GeneratedReportDatabase() : user(true) {}
    ~GeneratedReportDatabase() {
        ui::setInteraction(nullptr);
        if (opened_) database.CloseDBank();
    }

    bool open(int persons, quint64 seed) {
        namespace opt = reports::options;
        namespace mopt = reports::options::marriage;
        settings::PrepareProgramContext();  // the program folder, today, the option defaults
        qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
        folder = tmp.path() + QStringLiteral("/db/");
        QDir().mkpath(folder);
        data = benchgen::generateFamily(persons, seed);
        benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);
        for (const QString& id : {opt::InOrt, opt::Unsch})
            options.set(id, true);
        options.set(opt::Zgeb, QStringLiteral("*"));
        options.set(opt::Zget, QStringLiteral("~"));
        options.set(opt::Zgest, QString(QChar(0x2020)));
        options.set(opt::Zbest, QString(QChar(0x2021)));
        options.set(mopt::Zverh, QStringLiteral("oo"));
        options.set(mopt::Zunehel, QStringLiteral("o-o"));
        options.set(mopt::Zschei, QStringLiteral("o|o"));
        database.state().DatabaseDir = folder;
        database.state().LookupDir = folder;
        database.state().KekTableName = familydb::tables::Kekule;
        database.setOptions(&options);
        QString failures;
        if (!database.OpenDBank(failures)) {
            std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
            return false;
        }
        opened_ = true;
        ui::setInteraction(&user);
        return true;
    }
    // A fresh, empty output folder for the next report.
    QString outputFolder() {
        const QString outDir = tmp.path() + QStringLiteral("/out/");
        QDir(outDir).removeRecursively();
        QDir().mkpath(outDir);
        return outDir;
    }

    QTemporaryDir tmp;
    QString folder;
    benchgen::FamilyData data;
    familydb::OptionValues options;
    FamilyDatabase database;
    BenchUser user;

private:
    bool opened_ = false;
};

}  // namespace reportbench
