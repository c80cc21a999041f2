// templates_bench [--repeat R]
//
// The automatic list templates on growing sizes, to show that their cost grows linearly:
//   ancestors    father stems and name stems over a full pedigree of 3,750 .. 30,000
//                ancestors (person k has the parents 2k and 2k+1)
//   descendants  the descendant build (father stems, and "Alle" with the descendants
//                recorded in the work table) from a list table of 625 .. 5,000 rows: families
//                of a progenitor, two sons, four grandsons and eight great-grandsons, the
//                great-grandsons in the table
// Each size runs R times (default 3) in a fresh database; the best time counts. Printed per
// size: the time, the time per person (or row) and its ratio to the smallest size.

#include "benchuser.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include "benchprogram.h"

namespace bench_templates_bench {

namespace {

namespace f = familydb::fields;
namespace o = settings::options;

struct SilentUser : BenchUser {
    SilentUser() : BenchUser(true, true) {}
};

struct Person {
    int pn, vater, mutter;
    const char* geschl;
    QString fname;
};

void writePersons(const QString& folder, const std::vector<Person>& persons) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(familydb::tables::Ahnen);
    t.open();
    t.startTransaction();
    for (const Person& p : persons) {
        t.append();
        t.setValue(f::PN, p.pn);
        t.setValue(f::Vater, p.vater);
        t.setValue(f::Mutter, p.mutter);
        t.setValue(f::Geschl, QString::fromLatin1(p.geschl));
        t.setValue(f::FName, p.fname);
        t.setValue(f::VName, QStringLiteral("Vorname"));
        t.setValue(f::Punt, QStringLiteral("nein"));
        t.post();
    }
    t.commit();
}

// A fresh database in a temporary folder, opened, with the template services on it.
struct World {
    QTemporaryDir tmp;
    FamilyDatabase db;
    settings::OptionStore store;
    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<settings::ListTemplates> templates;
    std::unique_ptr<settings::AutoTemplates> autos;

    explicit World(const std::vector<Person>& persons) {
        const QString dir = tmp.path() + u'/';
        db.state().DatabaseDir = dir;
        db.state().LookupDir = dir;
        db.state().KekTableName = familydb::tables::Kekule;
        db.CreateMainTables(dir);
        writePersons(dir, persons);
        QString failures;
        db.OpenDBank(failures);
        work = std::make_unique<reports::ListWorkTables>(db);
        templates = std::make_unique<settings::ListTemplates>(db, store);
        templates->setListWork(work.get());
        autos = std::make_unique<settings::AutoTemplates>(*templates);
        store.databaseState().AncestorTemplateChanged = store.databaseState().DescendantTemplateChanged = false;
    }
    void set(const QString& id, const QVariant& v) { store.setValue(store.require(id), v); }
};

std::vector<Person> pedigree(int n) {
    static const QString names[] = {"Berg", "Acker", "Dorn", "Eich", "Fink", "Gans", "Hahn", "Igel"};
    std::vector<Person> out;
    for (int k = 1; k <= n; ++k) {
        const bool male = k == 1 || k % 2 == 0;
        // Fathers mostly carry the child's name; every fifth father line takes another.
        out.push_back({k, 2 * k <= n ? 2 * k : 0, 2 * k + 1 <= n ? 2 * k + 1 : 0, male ? "m" : "f",
                       names[(k % 5 == 0 ? k : (k & ~1)) % 8]});
    }
    return out;
}

// Families of 15 men: progenitor, 2 sons, 4 grandsons, 8 great-grandsons (the table rows).
std::vector<Person> families(int familyCount, std::vector<int>& rows) {
    std::vector<Person> out;
    int pn = 0;
    for (int fam = 0; fam < familyCount; ++fam) {
        const int base = pn;
        const QString name = QStringLiteral("Stamm%1").arg(fam);
        for (int i = 1; i <= 15; ++i) {
            const int father = i == 1 ? 0 : base + i / 2;
            out.push_back({base + i, father, 0, "m", name});
            if (i >= 8)
                rows.push_back(base + i);
        }
        pn += 15;
    }
    return out;
}

double timeBest(int repeat, const std::function<double()>& once) {
    std::vector<double> t;
    for (int r = 0; r < repeat; ++r)
        t.push_back(once());
    return *std::min_element(t.begin(), t.end());
}

void printRow(const char* what, int size, double ms, double& perUnitBase) {
    const double perUnit = ms * 1000.0 / size;  // microseconds per person or row
    if (perUnitBase == 0)
        perUnitBase = perUnit;
    std::printf("%-28s %8d %10.1f ms %8.2f us/unit  ratio %.2f\n", what, size, ms, perUnit, perUnit / perUnitBase);
    std::fflush(stdout);
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int repeat = 3;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
    SilentUser user;
    ui::Interaction* previous = ui::setInteraction(&user);

    std::printf("ancestor builds (pedigree of n ancestors)\n");
    for (int kind : {0, 2}) {
        double base = 0;
        for (int n : {3750, 7500, 15000, 30000}) {
            int entries = 0;
            const double ms = timeBest(repeat, [&] {
                World w(pedigree(n));
                w.set(o::LVGrp, kind);
                w.set(o::LVCtr, 53);
                w.db.state().CurrentPN = 1;
                QElapsedTimer t;
                t.start();
                w.autos->LstAutoBtnClick();
                const double elapsed = t.nsecsElapsed() / 1e6;
                entries = static_cast<int>(w.templates->entries(settings::TemplateKind::Ancestors).size());
                return elapsed;
            });
            printRow(kind == 0 ? "  father stems" : "  name stems", n, ms, base);
            std::printf("%-28s %8d entries\n", "", entries);
        }
    }

    std::printf("descendant builds (list table of n rows)\n");
    for (int kind : {1, 0}) {
        double base = 0;
        for (int n : {625, 1250, 2500, 5000}) {
            int entries = 0;
            const double ms = timeBest(repeat, [&] {
                std::vector<int> rows;
                World w(families(n / 8, rows));
                const QString table = w.db.state().DatabaseDir + QStringLiteral("Liste.db");
                w.work->createResultTable(table);
                db::Table* t = w.work->listTable();
                t->startTransaction();
                for (int pn : rows) {
                    t->append();
                    t->setValue(f::PN, pn);
                    t->post();
                }
                t->commit();
                w.set(o::LVGrp2, kind);
                w.set(o::LVCtr2, 2);
                w.set(o::mAusTab, false);
                QElapsedTimer timer;
                timer.start();
                w.autos->BuildDescendantTemplate();
                const double elapsed = timer.nsecsElapsed() / 1e6;
                entries = static_cast<int>(w.templates->entries(settings::TemplateKind::Descendants).size());
                return elapsed;
            });
            printRow(kind == 1 ? "  father stems" : "  all, descendants recorded", n, ms, base);
            std::printf("%-28s %8d entries\n", "", entries);
        }
    }
    ui::setInteraction(previous);
    return user.messages == 0 ? 0 : 1;
}

}  // namespace bench_templates_bench

VORLIND_BENCH_PROGRAM(templates_bench, bench_templates_bench::benchMain)
