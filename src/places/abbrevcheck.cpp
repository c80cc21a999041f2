/*
 * Checks one column of a places table against lists of valid codes and reports what it finds in
 * messages and text files. FokoAbkCheck derives table and column from the tag, loads the lists and
 * walks the table once, with TableRunGuard holding the position; on the way it gathers values in
 * DistinctList objects and hands errors to ErrorFile. Messages and code lists follow after the
 * walk. ErrorFile opens its file at the first error, and the file reaches its final place only
 * through finish().
 */
#include "places/abbrevcheck.h"
#include "common/safefilewriter.h"

#include "common/charclasses.h"
#include "common/dates.h"
#include "common/fileservices.h"
#include "common/safefilewriter.h"
#include "familydb/datalists.h"
#include "familydb/paths.h"
#include "familydb/programcontext.h"
#include "common/showmessage.h"
#include "places/orteconstants.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

namespace places {

namespace f = fields::orte;

namespace {

// Stands in for an empty country or territory, so that an incomplete pair stays readable in the
// lists.
const QString kEmptyValue = QStringLiteral("(leer)");
// Negative on purpose: writeError() opens the file at 0 and returns below 0, so this value
// prevents both another attempt to open and any further numbering.
constexpr int kStoppedCounter = -9999;
constexpr int kProgressStep = 1024;
constexpr int kStatusStep = 10000;

// A list of distinct values in the order they were added; membership by a hash.
class DistinctList {
public:
    void add(const QString& v) {
        if (!seen_.contains(v)) {
            seen_.insert(v);
            values_ << v;
        }
    }
    bool contains(const QString& v) const { return seen_.contains(v); }
    bool isEmpty() const { return values_.isEmpty(); }
    int size() const { return int(values_.size()); }
    // Sorts a copy, so the order of adding is kept in values_. The comparison must be a strict
    // "less than", as std::sort requires; with "<= 0" equal entries would break it.
    QStringList sorted() const {
        QStringList s = values_;
        std::sort(s.begin(), s.end(),
                  [](const QString& a, const QString& b) { return db::compareGerman(a, b) < 0; });
        return s;
    }

private:
    QSet<QString> seen_;
    QStringList values_;
};

// The files are read by other programs: UTF-8.
QByteArray lineBytes(const QString& line) { return (line + u'\n').toUtf8(); }

// Writes a whole text file, new and then moved into place; false when it cannot be written.
bool writeLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += lineBytes(l);
    return WriteFileSafely(path, bytes);
}

// The error file: created at the first error; a file that cannot be created stops all
// further writing (the run goes on counting).
class ErrorFile {
public:
    // Just stores the texts. The disk is not touched until the first error, so a run without
    // errors neither creates nor replaces an error file.
    ErrorFile(QString path, QString tableName, QString fieldName, QString today)
        : path_(std::move(path)), table_(std::move(tableName)), field_(std::move(fieldName)),
          today_(std::move(today)) {}

    // One wrong value of a record: numbered while at most the limit of errors is listed.
    void writeError(const QString& placeName, int& counter, const QString& value) {
        // The caller owns the counter, and 0 means that the file has not been tried yet. The
        // heading is therefore written once, before error number 1.
        if (counter == 0) {
            file_ = std::make_unique<SafeFileWriter>(path_);
            if (!file_->open()) {
                // Without the object isOpen() is false, which leads FokoAbkCheck to the message
                // that the errors could not be written.
                file_.reset();
                ShowFileInUseMessage(path_);
                counter = kStoppedCounter;
                return;
            }
            write(QStringLiteral("FOKO-Abkürzungstest-Test führte zu folgenden Meldungen:"));
            write(QStringLiteral("OrteTabelle: ") + table_ + QStringLiteral("  Feld \"") + field_ +
                  QStringLiteral("\"  Datum: ") + today_);
            write(QString());
        }
        if (counter < 0)
            return;
        ++counter;
        // The counter runs on past the limit without output: error 250 is still listed, error 251
        // is only counted.
        if (counter <= kListedErrorLimit)
            write(QString::number(counter) + QStringLiteral(".) ") + placeName + QStringLiteral(": ") +
                  value + QStringLiteral(" in ") + field_ + QStringLiteral(" nicht korrekt"));
    }

    // True from the first successful opening until finish() releases the file, so it has to be
    // asked before finish().
    bool isOpen() const { return file_ != nullptr; }

    // The closing part: the full count beyond the listed errors and the wrong values.
    bool finish(int errorCount, const QStringList& wrongValues) {
        if (!file_)
            return false;
        // With 300 errors the 250 numbered lines are followed by one line giving the total of 300.
        if (errorCount > kListedErrorLimit)
            write(QStringLiteral("[...] insgesamt ") + QString::number(errorCount) + QStringLiteral(" Fehler"));
        write(QString());
        write(QString::number(wrongValues.size()) +
              QStringLiteral(" nicht korrekte Bezeichnungen wurden festgestellt: "));
        for (const QString& v : wrongValues)
            write(v);
        // One failed write is enough to skip the commit, so an incomplete file is not put in
        // place. The object is released in either case and the instance is finished.
        const bool ok = writeOk_ && file_->commit();
        file_.reset();
        return ok;
    }

private:
    // A failure is remembered here instead of being reported for each line; finish() evaluates it
    // once.
    void write(const QString& line) {
        const QByteArray b = lineBytes(line);
        if (!file_->write(b))
            writeOk_ = false;
    }

    QString path_, table_, field_, today_;
    std::unique_ptr<SafeFileWriter> file_;  // the new file, put in place by finish()
    bool writeOk_ = true;
};

// Silences the table's controls for the run and puts it back on the record it stood on,
// also when the run ends early.
class TableRunGuard {
public:
    // The bookmark is taken before the run moves the table.
    explicit TableRunGuard(db::Table& t) : table_(t), mark_(t.bookmark()) { table_.disableControls(); }
    ~TableRunGuard() {
        // An exception leaving a destructor would end the program, so a failed jump back is
        // swallowed and the controls are enabled all the same.
        try {
            if (mark_.isValid())
                table_.gotoBookmark(mark_);
        } catch (...) {
            // The record may be gone; the table then stays where the run left it.
        }
        // Comes after the jump back, so the controls wake up on the restored record and not on the
        // last one of the walk.
        table_.enableControls();
    }
    // A copy would move the table back and enable its controls a second time.
    TableRunGuard(const TableRunGuard&) = delete;
    TableRunGuard& operator=(const TableRunGuard&) = delete;

private:
    db::Table& table_;
    db::Bookmark mark_;
};

QString listPath(const AbbreviationCheckSetup& setup, const QString& name) {
    if (setup.listFolder.isEmpty())
        return familydb::dataListPath(name);
    return familydb::withSlash(setup.listFolder) + name;
}

QString generatedFolder(const AbbreviationCheckSetup& setup) {
    QString dir = setup.generatedDir;
    if (dir.isEmpty())
        dir = familydb::defaultOutputDir();
    return familydb::withSlash(dir);
}

void loadFailed(const QString& fileName) {
    ShowMessageKind(QStringLiteral("Abkürzungsdatei ") + fileName +
                        QStringLiteral(" nicht vorhanden oder ungültig."),
                    2);
}

// Writes a list file of the run and shows it; a failed write is reported.
bool saveAndShow(const QString& path, const QStringList& lines, const AbbreviationCheckSetup& setup) {
    // The result is not needed: if the folder cannot be made, writing the file fails and is
    // reported there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeLines(path, lines)) {
        ShowFileInUseMessage(path);
        return false;
    }
    // The callbacks of the setup are optional, and calling an empty std::function throws, hence
    // the test before each call.
    if (setup.openFile)
        setup.openFile(path);
    return true;
}

}  // namespace

// An empty text gives false, so the postcode test has to exclude empty values itself.
bool ContainsDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return IsDigitChar(c); });
}

AbbreviationCheckResult FokoAbkCheck(int tag, const AbbreviationCheckSetup& setup) {
    AbbreviationCheckResult result;
    // Tag 12 means kind 2 (postcode) on the reload table, tag 1 means kind 1 (territory) on the
    // places table. Any tens part other than 1 selects the places table.
    const int kindNumber = tag % 10;
    const bool onReload = tag / 10 == 1;
    db::Table* table = onReload ? setup.reload : setup.orte;
    // The range test must precede the cast to AbbreviationKind. It covers negative tags too, since
    // the remainder keeps the sign: -3 % 10 is -3.
    if (!table || !table->isActive() || kindNumber < 0 || kindNumber > 2)
        return result;
    // The error file belongs to the database: without its folder nothing is written (never
    // into the folder the program was started from).
    if (setup.databaseDir.isEmpty() || QDir::isRelativePath(setup.databaseDir)) {
        ShowMessageKind(QStringLiteral("Keine Datenbank geöffnet: der FOKO-Abkürzungstest braucht den Datenbank-Ordner."), 2);
        return result;
    }
    const auto kind = AbbreviationKind(kindNumber);

    const QString fieldName = kind == AbbreviationKind::Country     ? QString(f::Nat)
                              : kind == AbbreviationKind::Territory ? QString(f::Terr)
                                                                    : QString(f::PLZ);
    // The name becomes part of file names below, so a folder in front of it has to go.
    const QString tableName = QFileInfo(table->tableName()).fileName();
    // Postcode shares the territory list, so a postcode run also ends early when that file cannot
    // be loaded.
    const QString listFile = kind == AbbreviationKind::Country ? kCountryListFile : kTerritoryListFile;

    // Valid values, and for pairs the countries the territory list covers.
    QStringList covered;
    if (kind == AbbreviationKind::Territory &&
        !LoadTabColumnList(listPath(setup, kTerritoryListFile), covered, 3)) {
        loadFailed(kTerritoryListFile);
        return result;
    }
    QStringList validList;
    // The kind number doubles as the column argument; renumbering the enum would read other
    // columns.
    if (!LoadTabColumnList(listPath(setup, listFile), validList, kindNumber)) {
        loadFailed(listFile);
        return result;
    }
    // Set only after the lists are loaded, so each early return above leaves it false.
    result.ran = true;
    // Every record needs a lookup, so the lists become hash sets instead of being searched from
    // the start each time.
    const QSet<QString> valid(validList.begin(), validList.end());
    const QSet<QString> coveredCountries(covered.begin(), covered.end());

    const QString errorPath = familydb::withSlash(setup.databaseDir) + QStringLiteral("Fehler_") +
                              tableName + u'_' + fieldName + QStringLiteral(".txt");
    const QString statusText = QStringLiteral("Überprüfung ") + fieldName;
    if (setup.showStatus)
        setup.showStatus(statusText);

    DistinctList wrong, occurring, uncovered;
    ErrorFile errorFile(errorPath, tableName, fieldName, setup.today.isEmpty() ? TodayText() : setup.today);
    int counter = 0;      // the error file's numbering; stopped when the file failed
    int errorCount = 0;   // every error, also those a failed file could not take
    {
        // The guard lives just for this block: position and controls are restored before the first
        // result message appears or a file is opened.
        TableRunGuard guard(*table);
        const db::Field valueField = table->fieldByName(fieldName);
        const db::Field ortField = table->fieldByName(f::Ort);
        // Left as a default field for the other kinds, and read below under the same condition.
        const db::Field natField =
            kind == AbbreviationKind::Territory ? table->fieldByName(f::Nat) : db::Field();
        int records = 0;
        for (table->first(); !table->eof(); table->next()) {
            QString value = valueField.asString();
            bool isCovered = true;
            if (kind == AbbreviationKind::Territory) {
                QString country = natField.asString();
                // A pair counts as covered when both halves are filled and the list knows the
                // country. Anything else goes to uncovered and is not treated as an error.
                isCovered = !country.isEmpty() && !value.isEmpty();
                if (isCovered)
                    isCovered = coveredCountries.contains(country);
                if (country.isEmpty())
                    country = kEmptyValue;
                if (value.isEmpty())
                    value = kEmptyValue;
                // "D" and "BY" become "D - BY", and this exact form is looked up in the valid
                // list. "D" with an empty territory becomes "D - (leer)" and is uncovered.
                value = country + QStringLiteral(" - ") + value;
                if (!isCovered)
                    uncovered.add(value);
            }
            // Postcodes are left out because no code list is written for them.
            if (kind != AbbreviationKind::Postcode)
                occurring.add(value);
            // A postcode is wrong only if it is filled and has no digit: "" and "A-1010" pass,
            // "unbekannt" does not. The other kinds must match a list entry exactly.
            const bool isWrong = kind == AbbreviationKind::Postcode
                                     ? !value.isEmpty() && !ContainsDigit(value)
                                     : !valid.contains(value);
            // For countries and postcodes isCovered stays true, so isWrong alone decides.
            if (isWrong && isCovered) {
                ++errorCount;
                errorFile.writeError(ortField.asString(), counter, value);
                wrong.add(value);
            }
            ++records;
            // Handlers may run in the middle of the walk here, so they must not close the table or
            // move it.
            if (onReload && records % kProgressStep == 0) {
                if (setup.progress)
                    setup.progress(records);
                QCoreApplication::processEvents();
            }
            if (records % kStatusStep == 0 && setup.showStatus)
                setup.showStatus(statusText + QStringLiteral("  ") + QString::number(records));
        }
    }

    result.errorCount = errorCount;
    result.wrongValues = wrong.sorted();
    result.occurringValues = occurring.sorted();
    result.uncoveredPairs = uncovered.sorted();

    // The error count decides, not the file, so a run whose file failed can never end in an OK.
    if (errorCount == 0) {
        ShowMessageKind(QStringLiteral("FOKO-Abkürzungstest ") + fieldName + QStringLiteral(" in ") +
                            tableName + QStringLiteral(" OK"),
                        1);
    } else if (errorFile.isOpen()) {
        ShowMessageKind(QString::number(errorCount) + QStringLiteral(" Bezeichnungsfehler, siehe Datei") +
                            QStringLiteral("\r\n\r\n") + errorPath,
                        2);
        // The path enters the result, and the file is opened, only once it is in place.
        if (errorFile.finish(errorCount, result.wrongValues)) {
            result.errorFile = errorPath;
            if (setup.openFile)
                setup.openFile(errorPath);
        } else {
            ShowFileInUseMessage(errorPath);
        }
    } else {
        // The error file could not be created (the user was told): the errors are still
        // reported, never an OK.
        ShowMessageKind(QString::number(errorCount) + QStringLiteral(" Bezeichnungsfehler") +
                            QStringLiteral("\r\n\r\n") + QStringLiteral("Die Fehlerdatei ") + errorPath +
                            QStringLiteral(" konnte nicht geschrieben werden."),
                        2);
    }

    const QString outDir = generatedFolder(setup);
    if (kind != AbbreviationKind::Postcode) {
        const QString path = outDir + QStringLiteral("Kuerzel_") + tableName + u'_' + fieldName +
                             QStringLiteral(".txt");
        QStringList lines{QStringLiteral("Es kommen folgende ") + QString::number(occurring.size()) +
                              u' ' + fieldName + QStringLiteral("-Kürzel vor:"),
                          QStringLiteral("  ")};
        // The list is written even for a run without errors; it shows the codes in use, right or
        // wrong.
        lines += result.occurringValues;
        if (saveAndShow(path, lines, setup))
            result.codeListFile = path;
    }
    // A second list exists only when there is something to put in it; otherwise pairListFile stays
    // empty.
    if (kind == AbbreviationKind::Territory && !uncovered.isEmpty()) {
        const QString path = outDir + QStringLiteral("Kuerzel2_") + tableName + u'_' + fieldName +
                             QStringLiteral(".txt");
        QStringList lines{QStringLiteral("Die folgenden ") + QString::number(uncovered.size()) +
                              QStringLiteral(" Bezeichnungen sind in der Abkürzungsvorlage nicht enthalten:"),
                          QStringLiteral("  ")};
        lines += result.uncoveredPairs;
        if (saveAndShow(path, lines, setup))
            result.pairListFile = path;
    }
    QCoreApplication::processEvents();
    return result;
}

}  // namespace places
