/*
 * Asks the user for the files that GEDCOM and XML exchange read or write. Each chooser starts in
 * the folder of the last file used, which the caller keeps and passes by reference, and overwrites
 * it only when a file was chosen. The open choosers return just a path, empty on cancel, while the
 * save chooser returns a writer that is already open.
 */
#include "exchange/gedcom/filedialogs.h"

#include "common/fileservices.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>

namespace exchange::gedcom {

// The order matters: callers pick entries by zero-based position, 3 for GEDCOM and 7 for XML, so a
// new filter belongs at the end.
const QStringList& ExchangeFileFilters() {
    static const QStringList filters{
        QStringLiteral("Alle Dateien (*)"),       QStringLiteral("Tabellen (*.db)"),
        QStringLiteral("dBase (*.dbf)"),          QStringLiteral("GEDCOM-Dateien (*.ged)"),
        QStringLiteral("Text (*.txt)"),           QStringLiteral("Liste (*.lst)"),
        QStringLiteral("Ahnendateien (*.dbp)"),   QStringLiteral("XML-Dateien (*.xml)")};
    return filters;
}

namespace {

QString folderOf(const QString& lastFile) {
    return lastFile.isEmpty() ? QString() : QFileInfo(lastFile).absolutePath();
}

}  // namespace

QString ChooseGedcomOpenFile(QString& lastGedcomFile) {
    ui::FileChoice c;
    c.title = QStringLiteral("GEDCOM-Datei laden");
    c.folder = folderOf(lastGedcomFile);
    c.filters = ExchangeFileFilters();
    c.filterIndex = 3;
    c.defaultSuffix = QStringLiteral("ged");
    const QString chosen = ui::interaction().chooseOpenFile(c);
    if (!chosen.isEmpty()) lastGedcomFile = chosen;
    return chosen;
}

QString ChooseXmlFile(QString& lastExchangeFile) {
    ui::FileChoice c;
    c.title = QStringLiteral("XML-Datei laden");
    c.folder = folderOf(lastExchangeFile);
    c.proposedName = lastExchangeFile.isEmpty() ? QString() : QFileInfo(lastExchangeFile).fileName();
    c.filters = ExchangeFileFilters();
    c.filterIndex = 7;
    c.defaultSuffix = QStringLiteral("xml");
    const QString chosen = ui::interaction().chooseOpenFile(c);
    if (!chosen.isEmpty()) lastExchangeFile = chosen;
    return chosen;
}

QString ProposedGedcomName(const QString& familyName) {
    // Leading dots go after the replacement, so a key "..a:b" gives "a_b.ged"; one of dots only
    // becomes empty and gives "NNNN.ged".
    QString key = Transliterate(NameKey(familyName)).trimmed();
    // A name from the data names a file, never a folder.
    for (QChar& c : key)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) c = u'_';
    while (key.startsWith(u'.')) key.remove(0, 1);
    if (key.isEmpty()) key = QStringLiteral("NNNN");
    return key + QStringLiteral(".ged");
}

// Null means either cancelled or not opened; in the second case the user has already been told
// why.
std::unique_ptr<SafeFileWriter> ChooseGedcomSaveFile(const QString& familyName, QString& lastGedcomFile, bool uniqueNames) {
    ui::FileChoice c;
    c.title = QStringLiteral("GEDCOM-Datei speichern");
    c.folder = folderOf(lastGedcomFile);
    const QString proposed = ProposedGedcomName(familyName);
    c.proposedName = c.folder.isEmpty() ? proposed : UniqueFileName(c.folder + u'/', proposed, uniqueNames);
    // An empty result from UniqueFileName falls back to the plain proposal.
    if (c.proposedName.isEmpty()) c.proposedName = proposed;
    c.filters = {ExchangeFileFilters().at(3)};
    c.defaultSuffix = QStringLiteral("ged");
    const QString chosen = ui::interaction().chooseSaveFile(c);
    if (chosen.isEmpty()) return nullptr;
    // Stored before opening, so the next dialog starts in this folder even if the open fails.
    lastGedcomFile = chosen;
    auto file = std::make_unique<SafeFileWriter>(chosen);
    if (!file->open()) {
        if (file->refused())
            ShowMessageKind(file->errorString(), 3);
        else
            ShowFileInUseMessage(chosen);
        return nullptr;
    }
    return file;
}

}  // namespace exchange::gedcom
