// gedcomexport_bench <database folder> <file.ged> [ascii|ansi|utf8] [--comprehensive]
// Exports all persons of the family database in the folder to a GEDCOM file, the way the
// exchange window's "alle Personen" does (privacy filter off, the page's options as a store
// without a settings file gives them, or with --comprehensive after a click on the scope
// "Umfassend + Medien": further names, connected persons, godparents, place records, own
// fields, place memos, media from the table and from the notes; a places table in the folder
// that knows every birth, baptism, death and burial place, with coordinates, is made when
// there is none), and prints the time of the circle
// build and of the writing, the counts, the file size and the peak memory. Make a database
// with gen_familydb.

#include "benchuser.h"
#include "folderdatabase.h"
#include "exchange/exportoptions.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "familydb/schema.h"
#include "places/placestring.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"
#include "settings/optionstore.h"
#include "settings/storeoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_gedcomexport_bench {

namespace {

// Fills the (new, empty) places table with the places of the persons' four events, each
// with made-up coordinates, a postcode and a place id, as an extended table holds them.
void fillPlaces(FamilyDatabase& database) {
    namespace f = familydb::fields;
    QSet<QString> seen;
    QList<places::ParsedPlace> found;
    db::Table* a = database.ATab;
    for (a->first(); !a->eof(); a->next())
        for (const QString& field : {f::GebOrt, f::TaufOrt, f::SterOrt, f::BestOrt}) {
            const QString text = a->fieldByName(field).asString().section(QLatin1Char('#'), 0, 0).trimmed();
            const places::ParsedPlace p = places::ParsePlaceString(text);
            if (!p.Ort.isEmpty() && p.Ort.size() <= 30 && p.Zusatz.size() <= 30 && !seen.contains(p.Ort + u'|' + p.Zusatz)) {
                seen.insert(p.Ort + u'|' + p.Zusatz);
                found << p;
            }
        }
    db::TableDef def;
    familydb::definitionFor(familydb::tables::Orte, def);
    db::Table orte;
    orte.setDatabaseName(database.state().LookupDir);
    orte.setTableName(familydb::tables::Orte);
    orte.setDefinitionForCreate(def);
    orte.createTable();
    orte.open();
    orte.startTransaction();
    int n = 0;
    for (const places::ParsedPlace& p : found) {
        ++n;
        orte.append();
        orte.setValue(QStringLiteral("Ort"), p.Ort);
        orte.setValue(QStringLiteral("Zusatz"), p.Zusatz);
        orte.setValue(QStringLiteral("Tz"), p.Tz.left(5));
        orte.setValue(QStringLiteral("PLZ"), QString::number(10000 + n % 89999));
        orte.setValue(QStringLiteral("Nat"), QStringLiteral("D"));
        orte.setValue(QStringLiteral("Foko-Id"), QStringLiteral("ORT%1").arg(n));
        orte.setValue(QStringLiteral("gBreite"), QStringLiteral("%1:%2:00").arg(47 + n % 8).arg(n % 60));
        orte.setValue(QStringLiteral("gLaenge"), QStringLiteral("%1:%2:00").arg(6 + n % 9).arg((n / 7) % 60));
        orte.post();
    }
    orte.commit();
    std::printf("places table made with %d places\n", n);
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool comprehensive = args.removeAll(QStringLiteral("--comprehensive")) > 0;
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: gedcomexport_bench <database folder> <file.ged> [ascii|ansi|utf8] [--comprehensive]\n");
        return 2;
    }
    BenchUser user(false, true);
    ui::setInteraction(&user);
    // The options as the exchange window's page gives them: from an option store that no
    // settings file reached, with the scope "Umfassend + Medien" clicked for --comprehensive.
    settings::OptionStore store;
    const settings::StoreOptions pageOptions{store};
    exchange::gedcom::GedcomExportOptions eo =
        comprehensive ? exchange::gedcomExportOptionsForScope(pageOptions, 4) : exchange::GedcomExportOptionsFrom(pageOptions);
    if (args.size() == 3)
        eo.charset = args[2] == QLatin1String("ascii")  ? exchange::gedcom::ExportCharset::Ascii
                     : args[2] == QLatin1String("ansi") ? exchange::gedcom::ExportCharset::Ansi
                                                        : exchange::gedcom::ExportCharset::Utf8;
    try {
        familydb::OptionValues options;
        FamilyDatabase database;
        const QString folder = OpenFolderDatabase(database, options, args[0]);
        if (folder.isEmpty())
            return 1;
        if (comprehensive && !QFileInfo::exists(folder + familydb::tables::Orte))
            fillPlaces(database);
        QElapsedTimer timer;
        timer.start();
        familydb::PersonCircle circle(database);
        circle.BuildPersonCircle(1, {});
        const qint64 built = timer.restart();
        const auto result = exchange::gedcom::WriteGedcomFile(database, options, circle, args[1], eo);
        const qint64 written = timer.elapsed();
        if (!result.ok) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(result.error));
            return 1;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("circle: %d persons, %d unions in %lld ms\n", int(circle.persons().size()),
                    int(circle.families().size()), static_cast<long long>(built));
        std::printf("written: %d INDI, %d FAM, %d notes, %d media, %d sources, %d places in %lld ms "
                    "(%d media files not found)\n",
                    result.counts.persons, result.counts.families, result.counts.notes, result.counts.media,
                    result.counts.sources, result.counts.places, static_cast<long long>(written),
                    int(result.missingMedia.size()));
        std::printf("total %.1f s, file %.1f MB, peak memory %.0f MB\n", (built + written) / 1000.0,
                    QFileInfo(args[1]).size() / 1048576.0, usage.ru_maxrss / 1024.0);
        // The floor: a plain writer of the same lines, held in memory as text, encoded and
        // written one by one through a buffered file.
        {
            QFile in(args[1]);
            if (in.open(QIODevice::ReadOnly)) {
                const bool utf8 = eo.charset == exchange::gedcom::ExportCharset::Utf8;
                QStringList lines;
                for (const QByteArray& raw : in.readAll().split('\n')) {
                    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
                    lines << (utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line));
                }
                in.close();
                const QString plainPath = args[1] + QStringLiteral(".plain");
                QElapsedTimer plainTimer;
                plainTimer.start();
                QFile out(plainPath);
                if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    QByteArray buffer;
                    buffer.reserve(1 << 16);
                    for (const QString& line : std::as_const(lines)) {
                        buffer += utf8 ? line.toUtf8() : line.toLatin1();
                        buffer += "\r\n";
                        if (buffer.size() >= (1 << 16)) {
                            out.write(buffer);
                            buffer.clear();
                        }
                    }
                    out.write(buffer);
                    out.close();
                }
                const qint64 plain = std::max<qint64>(1, plainTimer.elapsed());
                QFile::remove(plainPath);
                std::printf("plain writer of the same %lld lines: %lld ms; export / plain writer %.1fx (goal: within 4x)\n",
                            static_cast<long long>(lines.size()), static_cast<long long>(plain),
                            double(built + written) / double(plain));
            }
        }
        database.CloseDBank();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace bench_gedcomexport_bench

VORLIND_BENCH_PROGRAM(gedcomexport_bench, bench_gedcomexport_bench::benchMain)
