// Writes the marriage, partner and children blocks of the men of 1,000 families of a
// generated database into one report, once for every children layout of the settings
// ("kurz", "mit Ehen", "erweitert", "+ Personen-Memo", "+ Memo-Bilder", each "übersichtlich"
// and "fließend"), with witnesses, godparents and memos on. Prints the processor time per
// entry and how often the children table was filled against the number of marriages
// walked: the children lists are filled once per marriage, never once per line.
//   build/bench/marriageblocks_bench [families]     (default 1,000)
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/globals.h"
#include "familydb/paths.h"
#include "familydb/personpage.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/partnerlines.h"
#include "reports/sources/sourceoptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;

double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class SilentUser : public ui::Interaction {
public:
    QString nextFile;
    void showMessage(int, const QString&, const QString&) override {}
    bool askYesNo(const QString&, ui::QuestionKind, const QString&) override { return true; }
    bool askOkCancel(const QString&, ui::QuestionKind, const QString&) override { return true; }
    ui::Answer askYesNoCancel(const QString&, ui::QuestionKind, const QString&) override { return ui::Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const ui::FileChoice&) override { return QString(); }
    QStringList chooseOpenFiles(const ui::FileChoice&) override { return {}; }
    QString chooseSaveFile(const ui::FileChoice&) override { return nextFile; }
    QString chooseFolder(const QString&, const QString&) override { return QString(); }
    void beep() override {}
    int execDialog(QDialog&) override { return 0; }
};

struct Layout {
    int kindBox;
    int layoutGrp;
    const char* name;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int families = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    ProgramDir = familydb::locateProgramDir();
    ProtectedBlank = QStringLiteral("\\~");
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
    const QString folder = tmp.path() + QStringLiteral("/db/");
    QDir().mkpath(folder);
    const benchgen::FamilyData data = benchgen::generateFamily(std::max(20000, families * 8), 7);
    benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);

    // The men of the first families: couples marked "X" with both partners known.
    QList<int> men;
    for (const benchgen::Union& u : data.unions) {
        if (u.v.trimmed().toUpper() == QLatin1String("X") && u.pnm > 0 && u.pnf > 0 && !men.contains(u.pnm))
            men << u.pnm;
        if (men.size() >= families) break;
    }

    familydb::OptionValues options;
    for (const QString& id : {opt::InOrt, opt::Unsch, opt::mTU, opt::mAlter, mopt::mEmit, mopt::mPElt, mopt::mPatF,
                              mopt::mPMemo, opt::mPatT, opt::mTRZ, opt::mZwiUeb, opt::mBild, opt::mQuell})
        options.set(id, true);
    options.set(opt::Zgeb, QStringLiteral("*"));
    options.set(opt::Zget, QStringLiteral("~"));
    options.set(opt::Zgest, QString(QChar(0x2020)));
    options.set(opt::Zbest, QString(QChar(0x2021)));
    options.set(mopt::Zverh, QStringLiteral("oo"));
    options.set(mopt::Zunehel, QStringLiteral("o-o"));
    options.set(mopt::Zschei, QStringLiteral("o|o"));
    options.set(mopt::PartBox, 1);
    FamilyDatabase database;
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    SilentUser user;
    ui::setInteraction(&user);
    const Layout layouts[] = {{1, 0, "kurz, übersichtlich"},    {1, 1, "kurz, fließend"},
                              {2, 0, "mit Ehen, übersichtlich"}, {2, 1, "mit Ehen, fließend"},
                              {3, 0, "erweitert"},               {4, 0, "+ Personen-Memo"},
                              {5, 0, "+ Memo-Bilder"}};
    std::printf("%d families (men with a marriage marked X), %d persons in the database\n", int(men.size()),
                data.personCount());
    for (const Layout& l : layouts) {
        options.set(mopt::KindBox, l.kindBox);
        options.set(mopt::LayoutGrp, l.layoutGrp);
        const QString outDir = tmp.path() + QStringLiteral("/out/");
        QDir(outDir).removeRecursively();
        QDir().mkpath(outDir);
        reports::ReportOutput out(database, options, user);
        out.OutputDir = outDir;
        user.nextFile = outDir + QStringLiteral("Ehen_ALS.rtf");
        out.OpenReportFile(QStringLiteral("Ehen"), 4);
        const int startPN = out.StartList(QStringLiteral("Ehen"), false, false);
        reports::phrases::PhraseContext ctx(database, out.options(), &out);
        qint64 marriages = 0;
        qint64 bytes = 0;
        const qint64 fillsBefore = reports::entries::ChildrenListFills();
        const double start = cpuNow();
        for (int pn : men) {
            if (!ctx.SetPerson(pn)) continue;
            const int count = reports::sources::CountXMarriages(ctx, QStringLiteral("m"));
            marriages += count;
            QString entry = reports::entries::MarriageBlock(ctx, pn, count, QStringLiteral("m"), 1, nullptr);
            entry += reports::entries::MarriageNotesBlock(ctx, pn, nullptr);
            entry += reports::entries::PartnerAndChildrenBlock(ctx, pn, QStringLiteral("m"), count, false, 1, nullptr);
            bytes += entry.size();
            out.writeLine(entry);
        }
        const double seconds = cpuNow() - start;
        const qint64 fills = reports::entries::ChildrenListFills() - fillsBefore;
        out.FinishList(startPN, true, false);
        std::printf("%-26s %8.1f us/entry  %6lld marriages  %6lld children-table fills  %.2f fills/marriage  %lld chars\n",
                    l.name, seconds / std::max<qsizetype>(1, men.size()) * 1e6, static_cast<long long>(marriages),
                    static_cast<long long>(fills), marriages ? double(fills) / double(marriages) : 0.0,
                    static_cast<long long>(bytes));
    }
    ui::setInteraction(nullptr);
    database.CloseDBank();
    return 0;
}
