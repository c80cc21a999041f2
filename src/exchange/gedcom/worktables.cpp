/*
 * Builds the work tables of an import run and opens lookup tables for it. Each Create function
 * describes its fields and indexes in a TableDef and hands it to create(), which makes the file in
 * the database folder, replacing an old one, and returns the table open. The place table's name
 * comes from the imported file and is shortened by RunFileName() when too long. Callers own the
 * returned tables; the two Drop functions remove the notes and sources tables again.
 */
#include "exchange/gedcom/worktables.h"

#include "familydb/familydatabase.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace exchange::gedcom {

namespace f = workfields;
using db::FieldType;

// The name is cut at its first dot, not its last: "Stamm.v2.ged" gives "_LOC_Stamm.db". A name
// without a dot is taken whole.
QString worktables::PlaceTableName(const QString& gedcomPath) {
    const QString name = QFileInfo(gedcomPath).fileName();
    return RunFileName(QStringLiteral("_LOC_") + name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.')) +
                       QStringLiteral(".db"));
}

// The limit counts UTF-8 bytes, not characters: an umlaut takes two. Names within it come back
// unchanged, so a short name carries no hash.
QString worktables::RunFileName(const QString& name) {
    constexpr qsizetype longest = 200;
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() <= longest) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // An ending counts as an extension only up to 12 characters with its dot, so a late dot in a
    // long name does not use up the room. A dot in first place starts no extension.
    const QString extension = dot > 0 && name.size() - dot <= 12 ? name.mid(dot) : QString();
    // The hash covers the whole name, including the part cut off below; that is what keeps two
    // names with the same beginning apart.
    const QString mark = u'~' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(8));
    // The mark is plain ASCII, so its length is also its byte count, 9. With ".db" the head gets
    // 200 - 3 - 9 = 188 bytes.
    const qsizetype room = longest - extension.toUtf8().size() - mark.size();
    QString head;
    qsizetype used = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A character outside the basic plane is two units; it is taken whole or not at all.
        const qsizetype units = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const qsizetype size = name.mid(i, units).toUtf8().size();
        // Stops at the first character that does not fit instead of trying later, shorter ones, so
        // the head stays a true beginning of the name.
        if (used + size > room) break;
        head += name.mid(i, units);
        used += size;
        // The loop's own step adds the other unit, so a surrogate pair is passed as one character.
        i += units - 1;
    }
    return head + mark + extension;
}

namespace {

// The order matters: folder and name are set before filePath() is asked for, the listener is told
// before the file is replaced, and the table is opened once its new file exists. If a step throws,
// the unique_ptr frees the table object and the error goes on to the caller.
std::unique_ptr<db::Table> create(familydb::FamilyDatabase& database, const QString& name, const db::TableDef& def) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(database.state().DatabaseDir);
    t->setTableName(name);
    t->setDefinitionForCreate(def);
    database.listener().tableFileReplaced(t->filePath());
    // A work table of one run: nothing of it needs to survive a power failure (the run's
    // end makes the table it keeps durable with the others).
    db::createTableFile(t->filePath(), def, db::Durability::Scratch);
    t->open();
    return t;
}

const QString kPrimary = QStringLiteral("PrimaryIndex");

}  // namespace

// Does not go through create(), which would replace the file: this table lies in the lookup folder
// and keeps its rows, and the import adds to them.
std::unique_ptr<db::Table> OpenLookupForImport(familydb::FamilyDatabase& database, const QString& tableName) {
    auto table = std::make_unique<db::Table>();
    table->setDatabaseName(database.state().LookupDir);
    table->setTableName(tableName);
    table->open();
    return table;
}

std::unique_ptr<db::Table> CreateXrefWorkTable(familydb::FamilyDatabase& database) {
    db::TableDef def;
    def.add(f::Kenng, FieldType::Alpha, XrefFieldSize, true).add(f::PN, FieldType::Integer, 0, true).add(f::EheNr, FieldType::Integer, 0, true);
    // Unique, so one cross-reference leads to one person number.
    def.addIndex(kPrimary, f::Kenng, db::ixPrimary | db::ixUnique);
    return create(database, worktables::Work, def);
}

std::unique_ptr<db::Table> CreateNotesWorkTable(familydb::FamilyDatabase& database) {
    db::TableDef def;
    def.add(f::Ident, FieldType::Alpha, XrefFieldSize, true)
        .add(f::TXT1, FieldType::Alpha, 30)
        .add(f::TXT2, FieldType::Alpha, 100)
        .add(f::Memo, FieldType::Memo, 0);
    def.addIndex(kPrimary, f::Ident, db::ixPrimary | db::ixUnique);
    // Not unique, unlike the primary index: several records may carry the same text, and a search
    // ignores case.
    def.addIndex(QStringLiteral("SecInx"), f::TXT2, db::ixCaseInsensitive);
    return create(database, worktables::Notes, def);
}

std::unique_ptr<db::Table> CreateSourcesWorkTable(familydb::FamilyDatabase& database) {
    db::TableDef def;
    def.add(f::Ident, FieldType::Alpha, XrefFieldSize, true)
        .add(f::Datei, FieldType::Alpha, 30)
        .add(f::QIdent, FieldType::Alpha, 30)
        .add(f::Type, FieldType::Alpha, 10)
        .add(f::Title, FieldType::Memo, 0)
        .add(f::Descr, FieldType::Memo, 0)
        .add(f::Text, FieldType::Memo, 0);
    def.addIndex(kPrimary, f::Ident, db::ixPrimary | db::ixUnique);
    return create(database, worktables::Sources, def);
}

// The fields follow the extended places table, whose rows are later filled from here, so a changed
// name or size has to be matched against that table.
std::unique_ptr<db::Table> CreatePlaceWorkTable(familydb::FamilyDatabase& database, const QString& gedcomPath) {
    db::TableDef def;
    def.add(f::Ident, FieldType::Alpha, 30, true)
        .add(f::Ort, FieldType::Alpha, 60, true)
        .add(f::Zusatz, FieldType::Alpha, 45)
        .add(f::Tz, FieldType::Alpha, 5)
        .add(f::FokoId, FieldType::Alpha, 14)
        .add(f::gLaenge, FieldType::Alpha, 10)
        .add(f::gBreite, FieldType::Alpha, 10)
        .add(f::PLZ, FieldType::Alpha, 6)
        .add(f::Terr, FieldType::Alpha, 5)
        .add(f::Nat, FieldType::Alpha, 3)
        .add(f::Memo, FieldType::Memo, 1);
    def.addIndex(kPrimary, f::Ident, db::ixPrimary | db::ixUnique);
    // One index over two fields, "Ort;Zusatz": places of the same name are ordered by their
    // addition. It is not unique, so records with equal name and addition can stand side by side.
    def.addIndex(QStringLiteral("SecIndex"), f::Ort + u';' + f::Zusatz, db::ixCaseInsensitive);
    return create(database, worktables::PlaceTableName(gedcomPath), def);
}

// The partners' cross-references have the same width as the record's own key, so a long one is
// kept whole in either place.
std::unique_ptr<db::Table> CreateImportFamilyTable(familydb::FamilyDatabase& database) {
    db::TableDef def;
    def.add(f::Ident, FieldType::Alpha, XrefFieldSize, true)
        .add(f::ENrM, FieldType::Integer)
        .add(f::ENrF, FieldType::Integer)
        .add(f::PNM, FieldType::Integer)
        .add(f::PNF, FieldType::Integer)
        .add(f::EN, FieldType::Integer)
        .add(f::HUSB, FieldType::Alpha, XrefFieldSize)
        .add(f::WIFE, FieldType::Alpha, XrefFieldSize);
    // The import finds a family by its cross-reference only. Orders by partner would be
    // kept up to date on every row written and never read, and the table is dropped at
    // the end of the run.
    def.addIndex(kPrimary, f::Ident, db::ixPrimary | db::ixUnique);
    return create(database, worktables::ImportFamilies, def);
}

void DropNotesWorkTable(std::unique_ptr<db::Table>& table) { db::dropRunTable(table); }
void DropSourcesWorkTable(std::unique_ptr<db::Table>& table) { db::dropRunTable(table); }

}  // namespace exchange::gedcom
