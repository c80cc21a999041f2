/*
 * Exports the family names and places of a circle of persons for exchange with other researchers.
 * A run selects the persons, collects their name-place rows in a temporary table and drops periods
 * that are too short. The table is then either kept for later use or written as a TAB-separated
 * upload file, with incomplete rows going to a separate error list and an optional report showing
 * the same rows. File choice and confirmation come before the long collecting step, and the
 * current person is restored after it.
 */
#include "exchange/contactexport.h"
#include "common/safefilewriter.h"
#include "exchange/nameperiods.h"
#include "exchange/reportwebmap.h"

#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/itemprotocol.h"
#include "lists/listframe.h"
#include "lists/mapsappendix.h"
#include "places/orteconstants.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"
#include "reports/output/registers.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

namespace f = familydb::fields;
namespace o = fields::orte;
using familydb::rows::number;
using familydb::rows::text;

namespace {

constexpr int kContactListKind = 28;
const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kCrLf("\r\n");

// A field missing from the table reads as empty, just like a field without content.
QString trimmedField(db::Table& t, const QString& name) {
    return t.hasField(name) ? t.value(name).toString().trimmed() : QString();
}

// Zero and negative years count as unknown and give an empty text.
QString yearText(db::Table& t, const QString& name) {
    const int y = t.hasField(name) ? number(&t, name) : 0;
    return y > 0 ? QString::number(y) : QString();
}

// One line of the upload file or of the error list: the fields joined by TABs, UTF-8,
// CR LF. A TAB or line break inside a value would shift the columns: it becomes a blank.
QByteArray lineOf(const QStringList& fields) {
    QStringList clean;
    clean.reserve(fields.size());
    for (QString v : fields) {
        for (QChar& c : v)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        clean << v;
    }
    return clean.join(u'\t').toUtf8() + kCrLf;
}

// Writes `bytes` to `path` in one step; false with the reason when it fails.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& error) {
    SafeFileWriter file(path);
    if (!file.open() || !file.write(bytes) || !file.commit()) {
        error = QStringLiteral("Die Datei ") + QDir::toNativeSeparators(path) +
                QStringLiteral(" kann nicht geschrieben werden: ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace

const QStringList& ContactUploadHeader() {
    static const QStringList header{QStringLiteral("Name"),        QStringLiteral("von"),
                                    QStringLiteral("bis"),         QStringLiteral("Konfession"),
                                    QStringLiteral("Staat"),       QStringLiteral("Territorium"),
                                    QStringLiteral("PLZ"),         QStringLiteral("Ortsname"),
                                    QStringLiteral("Ortskennung")};
    return header;
}

// Replaces regional codes by the wider territory, depending on the country: "D" with "oby" gives
// "BY", but "D" with "VAN" stays "VAN", because that code is listed only under "B". The country
// must match in case, the code need not. Unlisted codes, the empty one included, come back
// unchanged.
QString UploadTerritory(const QString& nat, const QString& terr) {
    static const struct {
        const char* nat;
        QStringList codes;
        const char* as;
    } kMap[] = {
        {"D", {"MFR", "NBY", "OBY", "OFR", "OPF", "SWA", "UFR"}, "BY"},
        {"B", {"ATW", "VAN", "LBG", "VLI", "OVL", "VOV", "VBT", "VBR", "BBT", "WVL", "VWV"}, "VLG"},
        {"B", {"HNT", "WHT", "LGE", "WLG", "BLX", "WLX", "WNA", "WBT", "WBR"}, "WAL"},
    };
    for (const auto& m : kMap)
        if (nat == QLatin1String(m.nat) && m.codes.contains(terr, Qt::CaseInsensitive))
            return QLatin1String(m.as);
    return terr;
}

// The order of the values must match ContactUploadHeader(), and WriteContactUpload() picks the
// required ones by position. A change here has to be made in all three places.
QStringList ContactUploadFields(db::Table& ortNamen) {
    QString von = yearText(ortNamen, f::Von);
    QString bis = yearText(ortNamen, f::Bis);
    // A single known year stands for both ends: an empty start with the end 1850 gives 1850 to
    // 1850. With neither known, both stay empty and WriteContactUpload() rejects the row.
    if (von.isEmpty())
        von = bis;
    if (bis.isEmpty())
        bis = von;
    // Kept in its raw form, because UploadTerritory() needs the real country code and not the "?"
    // that the upload shows for an empty one.
    const QString nat = trimmedField(ortNamen, f::Nat);
    const QString plz = trimmedField(ortNamen, f::PLZ);
    return {trimmedField(ortNamen, f::Name),
            von,
            bis,
            trimmedField(ortNamen, f::Rel).toLower(),
            nat.isEmpty() ? QStringLiteral("?") : nat,
            UploadTerritory(nat, trimmedField(ortNamen, f::Terr)),
            plz.isEmpty() ? QStringLiteral("?") : plz,
            trimmedField(ortNamen, f::Ort),
            trimmedField(ortNamen, QString(o::FokoId))};
}

// Pads to at least four characters: "17" becomes "0017", an empty number "0000", and "12345" stays
// as it is.
QString PaddedMembershipNumber(const QString& mnr) {
    QString s = mnr;
    while (s.size() <= 3)
        s.prepend(u'0');
    return s;
}

QString ProposedUploadFileName(const QString& society, const QString& member, const QString& personName) {
    QString name = society + member + personName;
    QString safe;
    // Characters that file systems refuse, and control characters, are dropped without a
    // substitute, so "Meyer/Schmidt" becomes "MeyerSchmidt".
    for (QChar c : name)
        if (!QStringLiteral("/\\:*?\"<>|").contains(c) && c.unicode() >= 32)
            safe += c;
    return safe + QStringLiteral(".txt");
}

// Sorts every row into one of two buffers and writes them at the end, so each file is written in a
// single step. The cursor of the table is moved and its index choice reset.
UploadResult WriteContactUpload(db::Table& ortNamen, const QString& path) {
    UploadResult r;
    // Both files start with the same mark and header line, so the error list has the same layout
    // as the upload.
    const QByteArray head = kBom + lineOf(ContactUploadHeader());
    QByteArray upload = head;
    QByteArray errors = head;
    ortNamen.setIndexName(QString());
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next()) {
        // Rows with the place "NN" are passed over entirely and count neither as written nor as
        // rejected.
        if (trimmedField(ortNamen, f::Ort) == QLatin1String("NN"))
            continue;
        const QStringList fields = ContactUploadFields(ortNamen);
        // Required are name, both years, country and postal code. A missing confession, territory,
        // place or place id does not reject the row.
        const bool complete = !fields[0].isEmpty() && !fields[1].isEmpty() && !fields[2].isEmpty() &&
                              !fields[4].isEmpty() && !fields[6].isEmpty();
        if (complete) {
            upload += lineOf(fields);
            ++r.lines;
        } else {
            errors += lineOf(fields);
            ++r.rejected;
        }
    }
    // Written even when no row was complete; the file then holds only the header line.
    r.written = writeWhole(path, upload, r.error);
    if (r.rejected > 0) {
        const QFileInfo info(path);
        // The list lies beside the upload file: "foko.txt" gets "foko_Fehler.txt". Only the last
        // extension is cut, so "a.b.txt" gives "a.b_Fehler.txt".
        const QString errorPath = QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral("_Fehler.txt"));
        QString why;
        // The path is reported only if the list was really written. An earlier error of the upload
        // file itself is kept and not overwritten.
        if (writeWhole(errorPath, errors, why))
            r.errorFile = errorPath;
        else if (r.error.isEmpty())
            r.error = why;
    }
    return r;
}

bool WriteContactList(reports::ReportOutput& report, db::Table& ortNamen, const QString& title,
                      const lists::MapsAppendixSource* maps) {
    report.OpenReportFile(title, kContactListKind);
    // If the report did not open with this kind, nothing is written into it and the answer is
    // false.
    if (report.OpenReportKind() != kContactListKind)
        return false;
    const QStringList columns{f::Name, f::Von, f::Bis, f::Rel, f::Ort, QString(o::FokoId), f::PLZ, f::Terr, f::Nat};
    // By what the columns hold: each column as wide as its widest value or bold title
    // ("USA" and "Nat" on one line), the wide name and place columns sharing what is left.
    ortNamen.setIndexName(QString());
    // Measured once and used for both tables, so their columns line up.
    const QList<int> weights = reports::ContentColumnWidths(report, ortNamen, columns);
    reports::WriteRtfTable(report, ortNamen, columns, QStringLiteral("FOKO-FamilienListe"), 0, 0, weights);
    // Switches the same table to its place index for the second listing; the rows themselves are
    // not copied. The index stays selected afterwards.
    ortNamen.setIndexName(QStringLiteral("Inx2Ort"));
    reports::WriteRtfTable(report, ortNamen, columns, QStringLiteral("FOKO-FamilienListe, nach Orten sortiert"),
                           int(columns.indexOf(f::Ort)), int(columns.size()) - 1, weights);
    if (maps && report.options().checked(reports::options::mKarte))
        lists::WriteMapsAppendix(report, QStringLiteral("Orte aus FOKO-Liste"), ortNamen, *maps);
    WriteReportWebMapIfWanted(report, ortNamen, QStringLiteral("Orte aus FOKO-Liste"));
    report.CloseReportFile(true);
    return true;
}

// Fills the table person by person and answers how many persons were handed on. That is not the
// number of rows: one person may add several or none, and short periods are deleted afterwards.
int CollectContactRows(familydb::FamilyDatabase& db, const familydb::OptionSource& options, db::Table& ortNamen,
                       const QList<int>& persons, const ContactExportSettings& settings) {
    std::unique_ptr<db::Table> orte = OpenPlacesForReading(db);
    if (!orte)
        return 0;
    reports::phrases::PhraseContext ctx(db, options);
    // One cache serves all persons of the run.
    const NamePlaceCachePtr cache = MakeNamePlaceCache();
    int walked = 0;
    {
        // One transaction spans the whole walk. The commit stands after the loop, so an exception
        // on the way leaves without it.
        db::TransactionGuard tx{&ortNamen};
        for (int i = 0; i < persons.size(); ++i) {
            const int pn = persons.at(i);
            if (i % 200 == 0)
                ui::interaction().showProgress(QStringLiteral("Orte-Namen-Tabelle erzeugen"), int(persons.size()), i);
            if (!ctx.SetPerson(pn))
                continue;
            // A person without a surname has nothing to offer other researchers.
            const QString surname = reports::phrases::SurnameByRule(ctx).trimmed();
            if (surname.isEmpty())
                continue;
            ++walked;
            AddPersonNamePlace(db, *orte, ortNamen, pn, surname, true, settings.withPhases, cache.get());
        }
        tx.commit();
    }
    // Runs after the commit, when the periods of all persons have been entered, because later
    // persons can still add to the table during the walk.
    DeleteShortPeriods(ortNamen, settings.minimumPeriod);
    return walked;
}

namespace {

QString chooseUploadFile(familydb::FamilyDatabase& db, ContactExportSettings& s) {
    ui::FileChoice c;
    c.title = QStringLiteral("FOKO-AusgabeVerzeichnis definieren");
    c.folder = s.outputDir;
    c.proposedName = ProposedUploadFileName(s.society, s.member,
                                            lists::CurrentPersonTitle(db, db.state().CurrentPN));
    c.filters = {QStringLiteral("Text (*.txt)")};
    c.defaultSuffix = QStringLiteral("txt");
    return ui::interaction().chooseSaveFile(c);
}

// The place-name table of one run, deleted again at the end of the scope unless kept.
class ContactTable {
public:
    // Ties the table's life to the scope, so early returns and exceptions drop it as well. Copying
    // is ruled out because two owners would drop the same table.
    explicit ContactTable(familydb::FamilyDatabase& db) : table_(CreateOrtNamenTable(db)) {}
    ~ContactTable() {
        if (!keep_)
            DropOrtNamenTable(table_);
    }
    ContactTable(const ContactTable&) = delete;
    ContactTable& operator=(const ContactTable&) = delete;
    db::Table& operator*() { return *table_; }
    void keep() { keep_ = true; }

private:
    std::unique_ptr<db::Table> table_;
    bool keep_ = false;
};

}  // namespace

// Returns quietly, with the result's initial status, when no database is open, the user declines
// or the circle cannot be built; exceptions become a Failed status with a message. The settings
// are changed too: the chosen folder and file name are stored in them.
ContactExportResult RunContactExport(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                     ContactExportSettings& settings, const familydb::CircleOptions& circleOptions,
                                     reports::ReportOutput* report, const lists::MapsAppendixSource* maps) {
    ContactExportResult result;
    if (!db.isDatabaseOpen())
        return result;
    ui::Interaction& user = ui::interaction();
    if (!lists::ConfirmSuppressedPersons(options, user))
        return result;
    const bool upload = settings.output == 0;
    if (upload) {
        // Asked before the collecting starts, so a cancelled choice costs no waiting time.
        result.file = chooseUploadFile(db, settings);
        if (result.file.isEmpty())
            return result;
        const QFileInfo info(result.file);
        settings.outputDir = info.absolutePath() + u'/';
        settings.fileBase = info.completeBaseName();
    }

    // Remembered because collecting visits other persons; the display returns to this one
    // afterwards.
    const int start = db.state().CurrentPN;
    QList<int> persons;
    {
        familydb::BusyGuard busy(db);
        familydb::FrozenDisplaysGuard frozen(db);
        familydb::WaitCursorGuard cursor;
        try {
            familydb::PersonCircle circle(db);
            if (!circle.BuildPersonCircle(start, circleOptions))
                return result;
            for (int pn : circle.persons())
                persons << pn;
        } catch (const std::exception& e) {
            result.status = ContactExportResult::Failed;
            result.error = QString::fromLocal8Bit(e.what());
            user.showMessage(3, result.error);
            return result;
        }
    }

    try {
        ContactTable table(db);
        {
            // The guards end with this block. Going back to the start person still happens under
            // them, while writing the files and the messages come after their release.
            familydb::BusyGuard busy(db);
            familydb::FrozenDisplaysGuard frozen(db);
            familydb::WaitCursorGuard cursor;
            CollectContactRows(db, options, *table, persons, settings);
            if (start > 0)
                db.GoToPN(start);
        }
        // Counted after the short periods have been removed, so this is the number of rows that
        // really remain.
        result.rows = (*table).recordCount();
        if (!upload) {
            // The pages of the site generator read the table; it stays for them.
            table.keep();
            result.status = ContactExportResult::Written;
            return result;
        }
        user.showProgress(QStringLiteral("FOKO-Ausgabe erzeugen"), qMax(result.rows, 1), 0);
        result.upload = WriteContactUpload(*table, result.file);
        if (result.upload.rejected > 0 && !result.upload.errorFile.isEmpty()) {
            user.showMessage(3, QStringLiteral("Es wurden ") + QString::number(result.upload.rejected) +
                                    QStringLiteral(" Datensätze nicht ausgegeben"));
            if (options.checked(reports::options::mWORD) && reports::ReportOutput::FileOpener)
                reports::ReportOutput::FileOpener(result.upload.errorFile);
        }
        // The list is written whether or not the upload file succeeded; the upload's errors are
        // judged only after it.
        if (report) {
            user.showProgress(QStringLiteral("FOKO-Liste erzeugen"), 1000, 0);
            result.listWritten = WriteContactList(*report, *table, settings.fileBase, maps);
        }
    } catch (const std::exception& e) {
        result.status = ContactExportResult::Failed;
        result.error = QString::fromLocal8Bit(e.what());
        user.showProgress(QString(), 1000, 0);
        user.showMessage(3, result.error);
        return result;
    }
    user.showProgress(QString(), 1000, 0);
    // An error text alone is enough to fail the export, so a lost error list is reported even
    // though the upload file was written.
    if (!result.upload.written || !result.upload.error.isEmpty()) {
        result.status = ContactExportResult::Failed;
        result.error = result.upload.error;
        user.showMessage(3, result.error);
        return result;
    }
    result.status = ContactExportResult::Written;
    user.showMessage(1, QStringLiteral("FOKO-Erstellung ist beendet"));
    return result;
}

}  // namespace exchange
