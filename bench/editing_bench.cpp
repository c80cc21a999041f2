// editing_bench [N] [--repeat R] [--seed S]
//
// Editing persons on a generated family database of N persons (default 100,000, seed 7),
// each printed beside the plain SQLite statements that do the same work:
//   post      the post of a person through the editing session (dates normalised and
//             stored, the record posted and saved, the plausibility checks with the
//             person's marriages), median of R posts (default 200) | raw: the UPDATE of the
//             row and the SELECTs of the row and the person's marriages
//   cascade   DeletePerson of a man with a wife, 50 children, 5 life phases, 5 media, 6
//             connections and 3 Kekule numbers, median over 10 such men | raw: the same
//             deletes and updates in one transaction over the attached table files

#include "benchuser.h"
#include "common/dates.h"
#include "familydb/deletion.h"
#include "familydb/editing.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/linking.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/rawsqlite.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>
#include "benchprogram.h"

namespace bench_editing_bench {

namespace {

namespace raw = benchgen::raw;

// Installed as the interaction for the whole run, so its message count, printed at the end, covers
// opening, posts and deletions together.
struct SilentUser : BenchUser {
    SilentUser() : BenchUser(true) {}
};

// Takes its own copy, so the caller's list keeps its order. With an even count it gives the upper
// of the two middle values: of 10 times the sixth smallest. The list must not be empty; the
// callers time at least one post and ten men.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A man with a wife, 50 children, life phases, media and connections; answers his PN.
int addFamilyMan(benchgen::FamilyData& data, int index) {
    // PNs run on from the persons already there, without gaps: the man, then his wife at man + 1,
    // then the children at man + 2 to man + 51. After 100,000 generated persons the first man is
    // 100001 and the second 100053.
    const int man = data.personCount() + 1;
    auto newPerson = [&](int pn, const char* sex, int vater, int mutter, int year) {
        benchgen::Person p;
        p.pn = pn;
        p.vater = vater;
        p.mutter = mutter;
        p.geschl = QString::fromLatin1(sex);
        p.fname = QStringLiteral("Kinderreich%1").arg(index);
        p.vname = QStringLiteral("Person");
        // Birth dates are written year first, as in 1820.03.05, while the marriage below has its
        // date day first.
        p.gebDat = QStringLiteral("%1.03.05").arg(year);
        p.gd = QStringLiteral(" ");
        p.punt = QStringLiteral("nein");
        p.birthYear = year;
        data.persons.push_back(p);
    };
    newPerson(man, "m", 0, 0, 1820);
    newPerson(man + 1, "f", 0, 0, 1825);
    benchgen::Union u;
    u.en = int(data.unions.size()) + 1;
    u.pnm = man;
    u.enrM = 1;
    u.pnf = man + 1;
    u.enrF = 1;
    u.v = QStringLiteral("X");
    u.datum = QStringLiteral("01.06.1845");
    u.d = QStringLiteral(" ");
    data.unions.push_back(u);
    // Two children a year, 1846 to 1870, a son for each even c and a daughter for each odd one;
    // all carry both parents, so deleting the man has 50 father fields to clear.
    for (int c = 0; c < 50; ++c)
        newPerson(man + 2 + c, c % 2 ? "f" : "m", man, man + 1, 1846 + c / 2);
    for (int i = 1; i <= 5; ++i) {
        benchgen::LifePhase lp;
        lp.pn = man;
        lp.folge = i;
        lp.art = QStringLiteral("WOH");
        lp.ort = QStringLiteral("Ort %1").arg(i);
        data.lifePhases.push_back(lp);
        benchgen::Medium md;
        md.pn = man;
        md.folge = i;
        md.datei = QStringLiteral("bild%1.jpg").arg(i);
        data.media.push_back(md);
    }
    for (int i = 0; i < 6; ++i) {
        benchgen::Connection c;
        c.vn = int(data.connections.size()) + 1;
        // Three connections lead from the man to children (man + 10 to man + 12) and three from
        // children (man + 5 to man + 7) to him, so the deletion has rows to find through PN as
        // well as through PNV.
        c.pn = i < 3 ? man : man + 2 + i;
        c.pnv = i < 3 ? man + 10 + i : man;
        c.art = QStringLiteral("PAT");
        data.connections.push_back(c);
    }
    return man;
}

// The cascade as plain statements over the attached table files.
struct RawCascade {
    explicit RawCascade(const QString& folder) : ahnen(folder + QStringLiteral("Ahnen.db"), false) {
        // Each file is attached under its table's name, which is how the statements in run address
        // it; Ahnen.db itself is main. The folder must end in a slash because the file name is
        // appended directly.
        for (const char* t : {"Ehen", "LebPhasen", "Medien", "Verbund", "Kekule"})
            ahnen.exec(QStringLiteral("ATTACH DATABASE '%1%2.db' AS \"%2\"").arg(folder, QString::fromLatin1(t)));
    }
    void run(int pn) {
        const QString p = QString::number(pn);
        // The order of the marriage statements matters. A marriage whose other side is empty is
        // deleted first; after the updates its PNM would already be 0 and the DELETE would no
        // longer find it. A marriage with a living wife is kept: for man 100001 and wife 100002
        // only PNM and ENrM become 0.
        ahnen.exec(QStringLiteral(
                       "BEGIN;"
                       "DELETE FROM main.data WHERE \"PN\" = %1;"
                       "UPDATE main.data SET \"Vater\" = 0 WHERE \"Vater\" = %1;"
                       "UPDATE main.data SET \"Mutter\" = 0 WHERE \"Mutter\" = %1;"
                       "DELETE FROM \"Ehen\".data WHERE (\"PNM\" = %1 AND \"PNF\" IN (0, %1)) OR (\"PNF\" = %1 AND \"PNM\" = 0);"
                       "UPDATE \"Ehen\".data SET \"PNM\" = 0, \"ENrM\" = 0 WHERE \"PNM\" = %1;"
                       "UPDATE \"Ehen\".data SET \"PNF\" = 0, \"ENrF\" = 0 WHERE \"PNF\" = %1;"
                       "DELETE FROM \"LebPhasen\".data WHERE \"PN\" = %1;"
                       "DELETE FROM \"Medien\".data WHERE \"PN\" = %1;"
                       "DELETE FROM \"Verbund\".data WHERE \"PN\" = %1;"
                       "DELETE FROM \"Verbund\".data WHERE \"PNV\" = %1;"
                       "DELETE FROM \"Kekule\".data WHERE \"PN\" = %1;"
                       "COMMIT;")
                       .arg(p));
    }
    raw::Connection ahnen;
};

// Copies only the files directly in the folder, and both paths must end in a slash. QFile::copy
// does not overwrite, so a file already present in the target makes the copy fail.
bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + name, to + name))
            return false;
    }
    return true;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    int persons = 100000, repeat = 200;
    quint64 seed = 7;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else
            persons = args[i].toInt();
    }
    SilentUser user;
    ui::Interaction* previous = ui::setInteraction(&user);
    const FixedToday today(QStringLiteral("14.12.2026"));

    std::printf("Generating %d persons (seed %llu) ...\n", persons, static_cast<unsigned long long>(seed));
    benchgen::FamilyData data = benchgen::generateFamily(persons, seed);
    std::vector<int> men;
    // The families are added behind the generated persons, so the posts below, which stay within 1
    // to persons, do not touch the men kept for the cascade.
    for (int i = 0; i < 10; ++i)
        men.push_back(addFamilyMan(data, i));
    const QString folder = home.path() + QStringLiteral("/db/");
    const QString rawFolder = home.path() + QStringLiteral("/raw/");
    QDir().mkpath(folder);
    benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);

    // A failed post or deletion sets this to 1 but the run goes on, so the timings are still
    // printed.
    int rc = 0;
    {
        FamilyDatabase db;
        db.state().DatabaseDir = folder;
        db.state().LookupDir = folder;
        db.state().KekTableName = familydb::tables::Kekule;
        QString failures;
        if (!db.OpenDBank(failures)) {
            std::printf("The database did not open: %s\n", qPrintable(failures));
            return 1;
        }
        // Three numbers per man, distinct between the men too: 100001 gets 100011, 1100001 and
        // 2100001.
        for (int man : men)
            for (double k : {10.0 + man, 1e6 + man, 2e6 + man})
                db.StorePK(man, k);
        // Flushed and closed before copying, so that the raw copy holds the Kekule numbers as well
        // and both sides start from the same rows.
        db.KekTab->flushBuffers();
        db.CloseDBank();
        if (!copyFolder(folder, rawFolder)) {
            std::printf("The database could not be copied.\n");
            return 1;
        }
        if (!db.OpenDBank(failures))
            return 1;

        // ---- post
        familydb::PersonEditSession session(db);
        std::vector<double> posts, raws;
        for (int i = 0; i < repeat; ++i) {
            // Steps through the persons in strides of 7919, a prime, so no person repeats within
            // the first N posts unless N is a multiple of it. With N = 100,000 the PNs are 1,
            // 7920, 15839 and so on; the raw loop uses the same formula and meets the same
            // persons.
            const int pn = 1 + int((quint64(i) * 7919u) % quint64(persons));
            // Finding the person happens before the timer starts; only the edit, the new value and
            // the post are measured.
            db.GoToPN(pn);
            QElapsedTimer t;
            t.start();
            session.StartEdit();
            db.ATab->setValue(familydb::fields::Status, QStringLiteral("b%1").arg(i % 10));
            if (!session.PostPerson(familydb::DateInputsFromRecord(db)))
                rc = 1;
            posts.push_back(t.nsecsElapsed() / 1e6);
        }
        db.CloseDBank();
        {
            raw::Connection ahnen(rawFolder + QStringLiteral("Ahnen.db"), false);
            raw::Connection ehen(rawFolder + QStringLiteral("Ehen.db"), true);
            // The statements are declared after their connections and so are destroyed before
            // them. No BEGIN surrounds the UPDATE, so SQLite commits each one by itself.
            raw::Statement update(ahnen.handle(), QStringLiteral("UPDATE data SET \"Status\" = ?, \"ActDate\" = datetime('now') "
                                                                 "WHERE \"PN\" = ?"));
            raw::Statement row(ahnen.handle(), QStringLiteral("SELECT * FROM data WHERE \"PN\" = ?"));
            raw::Statement marriages(ehen.handle(), QStringLiteral("SELECT * FROM data WHERE \"PNM\" = ? AND \"ENrM\" "
                                                                   "BETWEEN 0 AND 100 ORDER BY \"ENrM\""));
            for (int i = 0; i < repeat; ++i) {
                const int pn = 1 + int((quint64(i) * 7919u) % quint64(persons));
                QElapsedTimer t;
                t.start();
                // A statement that has been stepped must be reset before SQLite accepts new
                // bindings, hence the reset ahead of every bind; parameters count from 1.
                row.reset();
                row.bindInt(1, pn);
                row.step();
                update.reset();
                update.bindInt(1, i % 10);
                update.bindInt(2, pn);
                update.step();
                row.reset();
                row.bindInt(1, pn);
                row.step();
                marriages.reset();
                marriages.bindInt(1, pn);
                // The empty body is enough: stepping to the end fetches the marriages, and that
                // belongs to the measured time.
                while (marriages.step()) {
                }
                raws.push_back(t.nsecsElapsed() / 1e6);
            }
        }
        const double post = median(posts), rawPost = median(raws);
        // The lower bound of 1e-6 keeps the division defined if the raw median is 0.
        std::printf("post      %8.3f ms | raw %8.3f ms | ratio %6.1f\n", post, rawPost, post / std::max(rawPost, 1e-6));

        // ---- cascade
        if (!db.OpenDBank(failures))
            return 1;
        std::vector<double> cascades, rawCascades;
        for (int man : men) {
            QElapsedTimer t;
            t.start();
            if (!familydb::DeletePerson(db, man))
                rc = 1;
            cascades.push_back(t.nsecsElapsed() / 1e6);
        }
        // Check one family: no child keeps the father.
        db.ATab->setIndexFieldNames(familydb::fields::Vater);
        if (db.ATab->findKey({men.front()}))
            rc = 1;
        db.ATab->setIndexName(QString());
        db.CloseDBank();
        {
            // Works on the copy, where the ten families are still complete because the raw posts
            // changed only Status and ActDate of other persons. Opening and attaching the files
            // lies outside the timed part.
            RawCascade cascade(rawFolder);
            for (int man : men) {
                QElapsedTimer t;
                t.start();
                cascade.run(man);
                rawCascades.push_back(t.nsecsElapsed() / 1e6);
            }
        }
        // Here rc2 is the raw median in milliseconds, not a second exit code.
        const double c = median(cascades), rc2 = median(rawCascades);
        std::printf("cascade   %8.3f ms | raw %8.3f ms | ratio %6.1f\n", c, rc2, c / std::max(rc2, 1e-6));
        std::printf("messages shown: %d\n", user.messages);
    }
    // The user object is local to this function, so the earlier interaction is put back before it
    // goes away.
    ui::setInteraction(previous);
    return rc;
}

}  // namespace bench_editing_bench

VORLIND_BENCH_PROGRAM(editing_bench, bench_editing_bench::benchMain)
