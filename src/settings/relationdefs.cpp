/*
 * Converts relation definitions between file lines, TAB-joined rows and separate cells, and picks
 * the files they come from. RelationCells gives a row its fixed width, and reading, writing and
 * lookup all go through it, so a short or overlong line cannot shift the columns. For the
 * definitions in use, each path is resolved to the user's copy or the shipped list, the file is
 * read, and built-in rows step in where it yields nothing. The result is then placed in the option
 * store. The grid functions work on data rows without the heading, hence the offset of one between
 * grid rows and list indexes.
 */
#include "settings/relationdefs.h"
#include "common/safefilewriter.h"

#include "common/charsets.h"
#include "common/windowsettings.h"
#include "familydb/datalists.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace settings {

// The last two headings repeat the third and fourth, once for the forward and once for the
// backward designations. A column is therefore identified by its position, not by its heading.
QStringList RelationGridHeadings() {
    return {QStringLiteral("Art"),
            QStringLiteral("Bedeutung"),
            QStringLiteral("Einzahl männl."),
            QStringLiteral("Einzahl weibl."),
            QStringLiteral("Mehrzahl"),
            QStringLiteral("Einzahl männl."),
            QStringLiteral("Einzahl weibl.")};
}

// Each row needs exactly six TABs, because the position alone decides what a cell means. The first
// cell is the code that FindRelationDefRow compares.
QStringList BuiltInPersonRelations() {
    return {QStringLiteral("ADO\tAdoptiv-Vater/Mutter\tAdoptivvater\tAdoptivmutter\tAdoptiveltern\tAdoptivvater "
                           "von\tAdoptivmutter von"),
            QStringLiteral("VOM\tVormund\tVormund\tVormund\tVormünder\tMündel\tMündel"),
            QStringLiteral("PAT\tPate\tPate\tPatin\tPaten\tPate von\tPatin von")};
}

QStringList BuiltInMarriageRelations() {
    return {QStringLiteral("TRZ\tTrauzeuge\tTrauzeuge\tTrauzeugin\tTrauzeugen\tTrauzeuge bei\tTrauzeugin bei")};
}

QStringList RelationCells(const QString& row) {
    QStringList cells = row.split(QLatin1Char('\t'));
    // A row "PAT, TAB, Pate" has two cells and gains five empty ones; an empty row becomes seven
    // empty cells.
    while (cells.size() < kRelationCells)
        cells << QString();
    while (cells.size() > kRelationCells)
        cells.removeLast();
    return cells;
}

// Joining and splitting again means that a TAB inside a cell counts as a separator, and whatever
// then lies beyond the seventh cell is dropped.
QString RelationRow(const QStringList& cells) { return RelationCells(cells.join(QLatin1Char('\t'))).join(u'\t'); }

std::optional<QStringList> ReadRelationFile(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = DecodeCp1252(f.readAll());
    QStringList rows;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Splitting at LF and removing one CR accepts both kinds of line end.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // TABs count as white space here, so a line of nothing but empty cells is skipped too.
        if (line.trimmed().isEmpty())
            continue;
        rows << RelationRow(RelationCells(line));
    }
    // A readable file without rows gives an empty list, not nullopt; callers that want a fallback
    // must test for both.
    return rows;
}

bool WriteRelationFile(const QStringList& rows, const QString& path, QString* error) {
    QByteArray bytes;
    for (const QString& row : rows) {
        const QString line = RelationRow(RelationCells(row));
        // Six TABs plus at least two characters of content.
        if (line.size() <= kRelationCells)
            continue;
        bytes += EncodeCp1252(line);
        bytes += "\r\n";
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    SafeFileWriter f(path);
    // The steps stop at the first failure, so commit runs only after the whole text was written.
    if (!f.open() || !f.write(bytes) || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

std::optional<QStringList> FindRelationDefRow(const QStringList& personRows, const QStringList& marriageRows,
                                              const QString& code) {
    for (const QStringList* rows : {&personRows, &marriageRows}) {
        for (const QString& row : *rows) {
            const QStringList cells = RelationCells(row);
            // The second test keeps an empty search code from matching a row that has no code yet.
            if (cells.at(0).compare(code, Qt::CaseInsensitive) == 0 && !cells.at(0).isEmpty()) {
                // The leading empty string stands for grid column 0, so that index 1 is the code,
                // as in the grid.
                QStringList out{QString()};
                out += cells;
                return out;
            }
        }
    }
    return std::nullopt;
}

void InsertGridRow(QStringList& rows, int row) {
    // Grid row 1 is list index 0, so inserting after grid row r means inserting at list index r.
    // Values outside the list are moved to its start or end.
    const int at = std::clamp(row, 0, static_cast<int>(rows.size()));
    rows.insert(at, QString());
}

void DeleteGridRow(QStringList& rows, int row) {
    // The heading, grid row 0, becomes -1 and is ignored like a row past the end.
    const int i = row - 1;
    if (i < 0 || i >= rows.size())
        return;
    if (rows.size() < 2) {
        rows = QStringList{QString()};
        return;
    }
    rows.removeAt(i);
}

QString MarriageRelationFileFor(const QString& personFile) {
    const QFileInfo info(personFile);
    const QString name = info.fileName();
    // The comparison is case-sensitive; an empty result tells the caller that the name does not
    // fit.
    if (!name.startsWith(QLatin1String("VerbPers")))
        return {};
    QString marriage = name;
    marriage.replace(QLatin1String("VerbPers"), QLatin1String("VerbEhe"));
    // The folder is cut from the given text with its separator, so a relative path stays relative.
    // "x/VerbPersA.lst" becomes "x/VerbEheA.lst".
    const QString folder = personFile.left(personFile.size() - name.size());
    return folder + marriage;
}

QString InvalidRelationFileMessage(const QString& fileName) {
    return QStringLiteral("Dateiname ") + fileName + QStringLiteral(" ungültig") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Er muss die Form  ''VerbPers*.lst''  haben");
}

QString UserDataListPath(const QString& name) { return commonWindowPlaces().userDataDir + name; }

QString RelationListPath(const QString& name) {
    const QString own = UserDataListPath(name);
    if (QFileInfo::exists(own))
        return own;
    return familydb::dataListPath(name);
}

RelationDefinitions ReadRelationDefinitions(const QString& personFile, const QString& marriageFile) {
    // Each list falls back on its own, so a missing marriage file does not discard the person rows
    // that were read.
    const auto rows = [](const QString& path, QStringList builtIn) {
        const auto read = ReadRelationFile(path);
        return read && !read->isEmpty() ? *read : builtIn;
    };
    return {rows(personFile, BuiltInPersonRelations()), rows(marriageFile, BuiltInMarriageRelations())};
}

RelationDefinitions CurrentRelationDefinitions() {
    return ReadRelationDefinitions(RelationListPath(QStringLiteral("VerbPers.lst")),
                                   RelationListPath(QStringLiteral("VerbEhe.lst")));
}

void FillRelationGrids(OptionStore& store) {
    const RelationDefinitions d = CurrentRelationDefinitions();
    store.setValue(store.require(options::PPersGrid), d.person);
    store.setValue(store.require(options::EPersGrid), d.marriage);
}

}  // namespace settings
