/*
 * Runs one GEDCOM export as a chain of gates, each of which can end it early, and reports the
 * outcome both in dialogs and in the returned result. Everything that can be settled without a
 * file comes first: the open database, the privacy question and the researcher's name. Then the
 * target is chosen and probed, the person circle is built, and the writer gets both. Once a file
 * has been chosen, the early returns call dropFile first, so an empty file left by the probe does
 * not outlive a stopped run.
 */
#include "exchange/transfer/gedcomexportrun.h"
#include "common/safefilewriter.h"

#include "common/fileservices.h"
#include "common/showmessage.h"
#include "exchange/gedcom/filedialogs.h"
#include "exchange/gedcom/sharedroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/listframe.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoptions.h"

#include <QFile>
#include <QFileInfo>

namespace exchange {

namespace f = familydb::fields;

// Zero counts are listed too, and the numbers carry no thousands separators. The count of
// unrepresentable letters is not part of this text.
QString GedcomExportSummary(const exchange::gedcom::GedcomExportCounts& c, const QString& file) {
    const QString gap = QStringLiteral("\r\n\r\n");
    return QString::number(c.persons) + QStringLiteral(" Personendatensätze") + gap + QString::number(c.families) +
           QStringLiteral(" Familiendatensätze") + gap + QString::number(c.sources) + QStringLiteral(" Quellendatensätze") +
           gap + QString::number(c.notes) + QStringLiteral(" Notizdatensätze") + gap + QString::number(c.media) +
           QStringLiteral(" Mediendatensätze") + gap + QString::number(c.places) + QStringLiteral(" Ortsdatensätze") + gap +
           QStringLiteral("in Datei") + gap + file + gap + QStringLiteral(" geschrieben");
}

// One letter gives "1 Zeichen ist", three give "3 Zeichen sind". Any set other than Ascii is named
// ANSI, so the text fits only the two 8-bit sets.
QString UnrepresentableLettersWarning(int letters, exchange::gedcom::ExportCharset charset) {
    const QString set = charset == exchange::gedcom::ExportCharset::Ascii ? QStringLiteral("ASCII") : QStringLiteral("ANSI");
    return QString::number(letters) + (letters == 1 ? QStringLiteral(" Zeichen ist") : QStringLiteral(" Zeichen sind")) +
           QStringLiteral(" im Zeichensatz ") + set +
           QStringLiteral(" nicht darstellbar und wurden als \"?\" geschrieben.\r\n\r\nDer Zeichensatz UTF-8 enthält alle Zeichen.");
}

bool PlacesTableHasCoordinates(const familydb::FamilyDatabase& db) {
    const QString path = db.state().LookupDir + familydb::tables::Orte;
    if (!QFileInfo(path).isFile()) return false;
    try {
        db::Table orte;
        orte.setTableName(path);
        orte.setReadOnly(true);
        // Only the presence of the field counts: a table that has it but holds no coordinates in
        // its rows still gives true.
        return orte.definition().findField(QStringLiteral("FOKO-Id")) != nullptr;
    } catch (const std::exception&) {
        // A places table that cannot be read holds no coordinates either.
    }
    return false;
}

namespace {

const QString kCoordinateQuestion = QStringLiteral(
    "Die Ausgabe mit Ortskoordinaten erfordert eine \r\nerweiterte Orte-Nachschlagetabelle mit eingetragenen "
    "Ortskoordinaten.\r\n\r\nDie Orte-Nachschlagetabelle ist aber nicht erweitert!\r\n\r\nWeitermachen?");

// The file choice of the export. The chosen file is only tested for writing here: an
// existing file keeps its content until the writer has the new one complete (the writer
// replaces it in one step), and `created` tells whether the test made a new empty file.
QString chooseExportFile(const familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                         QString& lastGedcomFile, bool& created) {
    QString familyName;
    // Takes the name from the row ATab stands on; with a closed or empty table it stays empty and
    // the proposal is built without one.
    if (db.ATab && db.ATab->isActive() && !db.ATab->isEmpty()) familyName = db.ATab->value(f::FName).toString();
    ui::FileChoice c;
    c.title = QStringLiteral("GEDCOM-Datei speichern");
    c.folder = lastGedcomFile.isEmpty() ? QString() : QFileInfo(lastGedcomFile).absolutePath();
    const QString proposed = exchange::gedcom::ProposedGedcomName(familyName);
    // Without an earlier export there is no folder to check for name clashes, so the plain
    // proposal is used. absolutePath gives no trailing slash, hence the added one.
    c.proposedName = c.folder.isEmpty()
                         ? proposed
                         : UniqueFileName(c.folder + u'/', proposed, options.checked(reports::options::mUniqFil));
    if (c.proposedName.isEmpty()) c.proposedName = proposed;
    // Picks the fourth filter by position, so the list needs at least four entries and their order
    // matters here.
    c.filters = {exchange::gedcom::ExchangeFileFilters().at(3)};
    c.defaultSuffix = QStringLiteral("ged");
    const QString chosen = ui::interaction().chooseSaveFile(c);
    if (chosen.isEmpty()) return QString();
    // Stored before the probe, so even a file that cannot be written sets the starting folder of
    // the next dialog; a cancelled dialog leaves the old value.
    lastGedcomFile = chosen;
    // Has to be asked before the probe opens, since afterwards a file made by the probe would look
    // like one that was already there.
    created = !QFileInfo::exists(chosen);
    // Only whether a file can be made there: the export itself writes through the safe writer.
    SafeFileWriter probe(chosen);
    if (!probe.open()) {
        if (probe.refused())
            ShowMessageKind(probe.errorString(), 3);
        else
            ShowFileInUseMessage(chosen);
        return QString();
    }
    probe.cancel();
    return chosen;
}

}  // namespace

GedcomExportRunResult RunGedcomExport(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                      const GedcomExportSettings& settings,
                                      const familydb::CircleOptions& circleOptions, QString& lastGedcomFile) {
    // The status starts as Stopped, so the bare returns below report a run that ended without an
    // error.
    GedcomExportRunResult result;
    if (!db.isDatabaseOpen()) return result;
    if (!lists::ConfirmSuppressedPersons(options, ui::interaction())) return result;
    // A copy for this run: a name typed below goes to the writer but not back into the settings.
    exchange::gedcom::GedcomExportOptions writerOptions = settings.writerOptions(options);
    if (!exchange::gedcom::ResearcherNameGiven(options)) {
        // The file names its submitter: a name missing on the contact page is asked for here
        // instead of refusing the export.
        QString name;
        if (!ui::interaction().inputText(QStringLiteral("GEDCOM-Export"),
                                         QStringLiteral("Name des Forschers (Einsender der Datei):"), name))
            return result;
        // Trims the reply and folds inner blanks to one, so a reply of blanks alone becomes empty
        // and the split below never meets a trailing blank.
        name = name.simplified();
        if (name.isEmpty()) {
            ui::interaction().showMessage(2, QStringLiteral("Ohne den Namen des Forschers wird nicht exportiert."));
            return result;
        }
        // The last blank parts the names: in "Anna Maria Schulz" it is at 10, giving "Anna Maria"
        // and "Schulz". A single word gives -1 and counts as surname only.
        const qsizetype blank = name.lastIndexOf(u' ');
        writerOptions.vorname = blank < 0 ? QString() : name.left(blank);
        writerOptions.nachname = blank < 0 ? name : name.mid(blank + 1);
    }

    bool created = false;
    result.file = chooseExportFile(db, options, lastGedcomFile, created);
    if (result.file.isEmpty()) return result;
    // Removes the file only if it did not exist before the choice; an older file at that path is
    // kept.
    auto dropFile = [&] {
        if (created) QFile::remove(result.file);
    };

    const int start = db.state().CurrentPN;
    // The guards live until the function returns, so each exit below ends them without further
    // code.
    familydb::BusyGuard busy(db);
    familydb::FrozenDisplaysGuard frozen(db);
    familydb::WaitCursorGuard cursor;
    familydb::PersonCircle circle(db);
    try {
        // A false result ends the run as Stopped and without a message, while an exception makes
        // it Failed and is shown.
        if (!circle.BuildPersonCircle(start, circleOptions)) {
            dropFile();
            return result;
        }
    } catch (const std::exception& e) {
        dropFile();
        result.status = GedcomExportRunResult::Failed;
        result.error = QString::fromLocal8Bit(e.what());
        ui::interaction().showMessage(3, result.error);
        return result;
    }

    // The places table is looked at only when one of the two boxes is ticked. A yes to the
    // question continues with unchanged options.
    if ((settings.checked(ExportBox::mOrtsDS) || settings.checked(ExportBox::mOrtsErg)) &&
        !PlacesTableHasCoordinates(db)) {
        // Gives the normal cursor back before the question. On this path release runs again after
        // the writing, so it has to bear a second call.
        cursor.release();
        if (!ui::interaction().askYesNo(kCoordinateQuestion, ui::QuestionKind::Warning)) {
            dropFile();
            return result;
        }
    }

    const exchange::gedcom::GedcomExportResult written =
        exchange::gedcom::WriteGedcomFile(db, options, circle, result.file, writerOptions);
    cursor.release();
    if (!written.ok) {
        // A file that could not be written is no success: nothing is counted, an empty
        // file made by the choice goes again, and the user reads why.
        dropFile();
        result.status = GedcomExportRunResult::Failed;
        result.error = written.error;
        ui::interaction().showProgress(QString(), 1500, 0);
        ui::interaction().showMessage(3, written.error);
        return result;
    }
    result.status = GedcomExportRunResult::Written;
    result.counts = written.counts;
    ui::interaction().showProgress(QStringLiteral("Export beendet"), 1500, 0);
    result.summary = GedcomExportSummary(result.counts, result.file);
    // Missing media do not turn the run into a failure: the status stays Written, and their number
    // joins the summary before it is shown.
    result.missingMedia = written.missingMedia;
    if (!written.missingMedia.isEmpty())
        result.summary += QStringLiteral("\r\n\r\n") + QString::number(written.missingMedia.size()) +
                          QStringLiteral(" Mediendateien nicht gefunden (als gespeicherte Verweise geschrieben)");
    ui::interaction().showMessage(1, result.summary);
    // Shown as its own message after the summary and not added to it; a caller finds the number in
    // result.counts.
    if (result.counts.unrepresentable > 0)
        ui::interaction().showMessage(2, UnrepresentableLettersWarning(result.counts.unrepresentable, writerOptions.charset));
    ui::interaction().showProgress(QString(), 1500, 0);
    return result;
}

}  // namespace exchange
