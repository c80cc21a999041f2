// Transfer files of persons, life phases, media and places (see transferfiles.h).

#include "settings/transferfiles.h"

#include "common/showmessage.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/interaction/interaction.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/settingsio.h"

#include <QDateTime>
#include <QDir>
#include <stdexcept>

namespace settings {

namespace f = familydb::fields;

namespace {

const QString kDBank = QStringLiteral("DBank");
const QString kDBName = QStringLiteral("DBName");
const QString kAhnen = QStringLiteral("Ahnen");
const QString kEhen = QStringLiteral("Ehen");
const QString kLebPhas = QStringLiteral("LebPhas");
const QString kMedien = QStringLiteral("Medien");
const QString kOrte = QStringLiteral("Orte");
// These two patterns are used both to write and to parse, so changing one makes date or time
// values in transfer files that already lie in the folder unreadable at paste.
const QString kTimestampFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Turns a non-memo field into its ini text. A null field becomes an empty string, and setFieldText
// turns an empty string back into null for fields that are neither Alpha nor Memo, so null
// numbers, dates and booleans survive the round trip. Types without a case of their own, such as
// the integers, use the field's own string form.
QString fieldText(const db::Field& fd) {
    if (fd.isNull())
        return QString();
    switch (fd.dataType()) {
    case db::FieldType::Number:
        return FloatToIniText(fd.asFloat());
    case db::FieldType::Timestamp:
        return fd.asDateTime().toString(kTimestampFormat);
    case db::FieldType::Date:
        return fd.asDate().toString(kDateFormat);
    case db::FieldType::Logical:
        return fd.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return fd.asString();
    }
}

// Raised by setFieldText with the field name and the rejected text. ReadRecordSection either
// passes it on or drops it, and where it is passed on the text ends up in the message the user
// sees.
[[noreturn]] void badValue(const QString& field, const QString& value) {
    throw std::runtime_error(
        (QStringLiteral("Feld ") + field + QStringLiteral(": ungültiger Wert \"") + value + u'"').toStdString());
}

// Counterpart of fieldText: parses the text by the field's type and sets the field, or throws
// through badValue without having changed it.
void setFieldText(db::Field fd, const QString& value) {
    const QString name = fd.fieldName();
    // Empty text is no valid number, date or boolean, so it must become null before the switch;
    // otherwise it would reach badValue. A key missing from the file arrives here as empty text
    // too. Alpha and Memo fields go on and store the empty string.
    if (value.isEmpty() && fd.dataType() != db::FieldType::Alpha && fd.dataType() != db::FieldType::Memo) {
        fd.setValue(QVariant());
        return;
    }
    switch (fd.dataType()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer: {
        int v = 0;
        if (!IniTextToInt(value, v))
            badValue(name, value);
        fd.setAsInteger(v);
        return;
    }
    case db::FieldType::Number: {
        double v = 0;
        if (!IniTextToFloat(value, v))
            badValue(name, value);
        fd.setAsFloat(v);
        return;
    }
    case db::FieldType::Timestamp: {
        QDateTime dt = QDateTime::fromString(value, kTimestampFormat);
        // The program's own format is tried first; ISO text such as "1999-05-12T10:00:00" is
        // accepted as a second form before the value is rejected.
        if (!dt.isValid())
            dt = QDateTime::fromString(value, Qt::ISODate);
        if (!dt.isValid())
            badValue(name, value);
        fd.setAsDateTime(dt);
        return;
    }
    case db::FieldType::Date: {
        const QDate d = QDate::fromString(value, kDateFormat);
        if (!d.isValid())
            badValue(name, value);
        fd.setValue(d);
        return;
    }
    case db::FieldType::Logical: {
        // fieldText writes "True" or "False"; lowering the case and also taking 1 and 0 accepts
        // other spellings. Anything else is an error rather than false.
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            fd.setAsBoolean(true);
        else if (v == QLatin1String("false") || v == QLatin1String("0"))
            fd.setAsBoolean(false);
        else
            badValue(name, value);
        return;
    }
    // Non-empty text for these types is ignored without an error: WriteRecordSection writes no
    // Blob key, and an auto-increment number is not taken from a file.
    case db::FieldType::Blob:
    case db::FieldType::AutoInc:
        return;
    default:
        fd.setAsString(value);
    }
}

}  // namespace

// Looked up at each call. As the constructor's default argument it is evaluated once per
// TransferFiles object, which then keeps that folder.
QString TransferFolder() { return settingsPlaces().settingsDir; }

void WriteRecordSection(IniFile& ini, const QString& section, db::Table& table, bool keepConfidential) {
    table.loadRecord();
    for (int i = 0; i < table.fieldCount(); ++i) {
        const db::Field fd = table.field(i);
        // Binary content gets no key at all. On paste the missing key reads as empty text, so
        // setFieldText leaves such a field null.
        if (fd.dataType() == db::FieldType::Blob)
            continue;
        // Memos are encoded first and then split into pieces; ReadRecordSection joins the pieces
        // first and then decodes. Both orders have to stay mirrored.
        if (fd.dataType() == db::FieldType::Memo)
            WriteLongIniString(ini, section, fd.fieldName(), EncodeMemoForIni(fd.asString(), keepConfidential));
        else
            ini.writeString(section, fd.fieldName(), fieldText(fd));
    }
}

// Walks the table's fields, not the section's keys, so a field without a key is still set, to null
// or to empty text. The caller must have put the table into insert or edit state, and has to
// cancel that record itself when an exception leaves here, since the fields before the failing one
// are already changed.
void ReadRecordSection(const IniFile& ini, const QString& section, db::Table& table, const QStringList& skip,
                       bool tolerant) {
    for (int i = 0; i < table.fieldCount(); ++i) {
        db::Field fd = table.field(i);
        const QString name = fd.fieldName();
        if (fd.dataType() == db::FieldType::AutoInc || skip.contains(name, Qt::CaseInsensitive))
            continue;
        // The try block encloses a single field, so with `tolerant` a bad value costs only that
        // field and the loop goes on to the next.
        try {
            if (fd.dataType() == db::FieldType::Memo)
                fd.setAsString(DecodeMemoFromIni(ReadLongIniString(ini, section, name)));
            else
                setFieldText(fd, ini.readString(section, name, QString()));
        } catch (const std::exception&) {
            if (!tolerant)
                throw;
        }
    }
}

// path() joins folder and file name without adding a separator, so `folder` must end with one. The
// database is held by reference and has to outlive this object.
TransferFiles::TransferFiles(FamilyDatabase& db, const QString& folder) : db_(db), folder_(folder) {}

// Asked anew for each record written, so a change of the option takes effect without creating a
// new TransferFiles.
bool TransferFiles::keepConfidential() const { return db_.options().checked(options::mSecret); }

namespace {

// A table of the open database for reading a person's rows without moving the main
// window's cursors.
std::unique_ptr<db::Table> openSide(const QString& folder, const QString& name) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    t->open();
    return t;
}

// Shared end of the copy methods: a failed save is reported to the user here, so callers only pass
// the false result on.
bool saveIni(IniFile& ini) {
    QString reason;
    if (ini.trySave(&reason))
        return true;
    ShowMessageKind(QStringLiteral("Schreibfehler: ") + ini.fileName(), 3);
    return false;
}

}  // namespace

// Writes the source folder under DBank, the person under Ahnen, then numbered sections such as
// Ehen1, LebPhas1 and Medien1. PastePersonFromTransferFile recognises these by their prefix, so
// the names must keep beginning with the section constants.
bool TransferFiles::CopyPersonToTransferFile() {
    if (!familydb::rows::usable(db_.ATab) || db_.ATab->isEmpty())
        return false;
    QDir().mkpath(folder_);
    IniFile ini(path(PersonTransferFile));
    // Removes what an earlier copy left behind: after a person with three marriages, one with a
    // single marriage would otherwise still carry Ehen2 and Ehen3.
    ini.clear();
    const QString dir = db_.state().DatabaseDir;
    ini.writeString(kDBank, kDBName, dir);
    WriteRecordSection(ini, kAhnen, *db_.ATab, keepConfidential());
    const int pn = familydb::rows::number(db_.ATab, f::PN);

    int n = 0;
    auto marriages = openSide(dir, familydb::tables::Ehen);
    // The person is looked up first as husband and then as wife. A marriage found under both
    // indexes is written once, and the counter runs on across both passes: two hits under the
    // first index and one new one under the second give Ehen1 to Ehen3.
    QList<int> written;
    for (const QString& index : {f::InxMann, f::InxFrau}) {
        marriages->setIndexName(index);
        marriages->setRange({pn}, {pn});
        for (marriages->first(); !marriages->eof(); marriages->next()) {
            const int en = marriages->value(f::EN).toInt();
            if (written.contains(en))
                continue;
            written << en;
            WriteRecordSection(ini, kEhen + QString::number(++n), *marriages, keepConfidential());
        }
    }
    for (const auto& [table, section] : {std::pair{familydb::tables::LebPhasen, kLebPhas},
                                          std::pair{familydb::tables::Medien, kMedien}}) {
        auto t = openSide(dir, table);
        t->setRange({pn}, {pn});
        // The counter is reused, so it starts again for each table and the sections begin with 1.
        n = 0;
        for (t->first(); !t->eof(); t->next())
            WriteRecordSection(ini, section + QString::number(++n), *t, keepConfidential());
    }
    return saveIni(ini);
}

int TransferFiles::PastePersonFromTransferFile() {
    const IniFile ini(path(PersonTransferFile));
    const QString name = ini.readString(kAhnen, f::FName, QStringLiteral("unbekannt")) + u' ' +
                         ini.readString(kAhnen, f::VName, QString());
    // Both name fields have defaults, so a file without a person yields exactly "unbekannt " with
    // the trailing blank. The section test also catches a file that lacks the person's record.
    if (name == QLatin1String("unbekannt ") || !ini.sectionExists(kAhnen)) {
        ShowMessageKind(QStringLiteral("Es ist keine Person abgelegt!"), 2);
        return 0;
    }
    const QString source = ini.readString(kDBank, kDBName, QStringLiteral("undefiniert"));
    const QString dir = db_.state().DatabaseDir;
    if (!ui::interaction().askYesNo(QStringLiteral("Soll die Person\r\n\r\n") + name + QStringLiteral("\r\n\r\naus ") +
                                    source + QStringLiteral("\r\n\r\nin ") + dir +
                                    QStringLiteral("\r\n\r\neingefügt werden?")))
        return 0;

    db::Table* a = db_.ATab;
    int newPn = 0;
    {
        familydb::BusyGuard busy(db_);
        familydb::FrozenDisplaysGuard frozen(db_);
        try {
            // The person and all dependent records are written between this guard and commit(). If
            // a step throws, the guard is destroyed before the catch body runs, so the tables are
            // cancelled and refreshed only after the transaction has ended.
            db::TransactionGuard tx({a, db_.ETab, db_.LTab, db_.MedTab});
            // The new number follows the highest in use, whatever was counted at opening.
            a->setIndexName(QString());
            a->last();
            // With LastPN 120 and a highest stored number of 118 the new person gets 121; with 120
            // and 125 it gets 126.
            newPn = std::max(db_.LastPN(), a->isEmpty() ? 0 : familydb::rows::number(a, f::PN)) + 1;
            a->append();
            // The parents' numbers belong to the source database and could hit unrelated persons
            // here, so they are skipped and set to 0, as is the old person number before the new
            // one is assigned.
            ReadRecordSection(ini, kAhnen, *a, {f::PN, f::Vater, f::Mutter});
            a->setValue(f::PN, newPn);
            a->setValue(f::Vater, 0);
            a->setValue(f::Mutter, 0);
            a->post();
            // Decides on which side of the pasted marriages the new person stands. Any value other
            // than "m" puts it on the PNF side; the partner's side becomes 0 because the partner
            // is not copied along.
            const bool male = ini.readString(kAhnen, f::Geschl, QString()) == QLatin1String("m");
            for (const QString& section : ini.sections()) {
                db::Table* t = nullptr;
                QStringList skip;
                if (section.startsWith(kEhen, Qt::CaseInsensitive)) {
                    t = db_.ETab;
                    skip = {f::EN, f::PNM, f::PNF};
                } else if (section.startsWith(kLebPhas, Qt::CaseInsensitive)) {
                    t = db_.LTab;
                    skip = {f::PN};
                } else if (section.startsWith(kMedien, Qt::CaseInsensitive)) {
                    t = db_.MedTab;
                    skip = {f::PN};
                }
                // DBank and Ahnen match none of the prefixes and are passed over; Ahnen has
                // already been inserted above.
                if (!t)
                    continue;
                t->append();
                ReadRecordSection(ini, section, *t, skip);
                if (t == db_.ETab) {
                    t->setValue(f::PNM, male ? newPn : 0);
                    t->setValue(f::PNF, male ? 0 : newPn);
                } else {
                    t->setValue(f::PN, newPn);
                }
                t->post();
            }
            tx.commit();
        } catch (const std::exception& e) {
            for (db::Table* t : {a, db_.ETab, db_.LTab, db_.MedTab})
                if (t) {
                    // Each table has its own try block, so a failure while resetting one does not
                    // keep the others from being reset or the message from being shown.
                    try {
                        if (t->state() == db::TableState::Insert || t->state() == db::TableState::Edit)
                            t->cancel();
                        t->refresh();
                    } catch (const std::exception&) {
                    }
                }
            ShowMessageKind(QStringLiteral("Die Person konnte nicht eingefügt werden:\r\n\r\n") +
                                QString::fromStdString(e.what()),
                            3);
            return 0;
        }
        // Reached only after the commit, so a failed paste does not use up a number.
        db_.setLastPN(newPn);
    }
    db_.GoToPN(newPn);
    return newPn;
}

// Writes one record under the plain section name, without a number. pasteSingle looks for exactly
// that name, so a person's file with LebPhas1 and a life-phase file with LebPhas are not
// interchangeable.
bool TransferFiles::copySingle(const QString& file, const QString& section, db::Table* table) {
    if (!familydb::rows::usable(table) || table->isEmpty())
        return false;
    QDir().mkpath(folder_);
    IniFile ini(path(file));
    ini.clear();
    ini.writeString(kDBank, kDBName, db_.state().DatabaseDir);
    WriteRecordSection(ini, section, *table, keepConfidential());
    return saveIni(ini);
}

bool TransferFiles::CopyLifePhasesToTransferFile(db::Table* table) {
    return copySingle(LifePhaseTransferFile, kLebPhas, table ? table : db_.LTab);
}

bool TransferFiles::CopyMediaToTransferFile(db::Table* table) {
    return copySingle(MediaTransferFile, kMedien, table ? table : db_.MedTab);
}

int TransferFiles::nextFolge(const QString& tableName, int pn) {
    // Sub-records are numbered 9, 12, 15 ...: the first 9, then the last + 3.
    auto t = openSide(db_.state().DatabaseDir, tableName);
    t->setRange({pn}, {pn});
    int last = 0;
    // The highest number counts, not the number of rows: with only 9 and 18 left the next is 21.
    for (t->first(); !t->eof(); t->next())
        last = std::max(last, familydb::rows::number(t.get(), f::Folge));
    return last == 0 ? 9 : last + 3;
}

// Checks everything that can be checked before insert(), so a refusal leaves the table's state
// alone. On success the record is not posted; posting or cancelling it is up to the caller.
bool TransferFiles::pasteSingle(const QString& file, const QString& section, db::Table* table,
                                const QString& tableName, int shownPn) {
    const IniFile ini(path(file));
    if (!ini.sectionExists(section) || !familydb::rows::usable(table) || shownPn <= 0)
        return false;
    const int folge = nextFolge(tableName, shownPn);
    table->insert();
    try {
        // Person and sequence number of the source record are left out and set below from the
        // target. A bad value in another field cancels the insert, unlike a place, where that
        // field is skipped.
        ReadRecordSection(ini, section, *table, {f::PN, f::Folge});
    } catch (const std::exception& e) {
        table->cancel();
        ShowMessageKind(QString::fromStdString(e.what()), 3);
        return false;
    }
    table->setValue(f::PN, shownPn);
    table->setValue(f::Folge, folge);
    return true;
}

bool TransferFiles::PasteLifePhasesFromTransferFile(int shownPn, db::Table* table) {
    return pasteSingle(LifePhaseTransferFile, kLebPhas, table ? table : db_.LTab, familydb::tables::LebPhasen,
                       shownPn);
}

bool TransferFiles::PasteMediaFromTransferFile(int shownPn, db::Table* table) {
    return pasteSingle(MediaTransferFile, kMedien, table ? table : db_.MedTab, familydb::tables::Medien, shownPn);
}

bool TransferFiles::CopyPlaceToTransferFile(db::Table& places) {
    if (!places.isActive() || places.isEmpty())
        return false;
    QDir().mkpath(folder_);
    IniFile ini(path(PlaceTransferFile));
    // Only the place section is replaced, so a field that the new record lacks cannot keep an old
    // key; other sections in the file stay.
    ini.eraseSection(kOrte);
    WriteRecordSection(ini, kOrte, places, keepConfidential());
    return saveIni(ini);
}

bool TransferFiles::PastePlaceFromTransferFile(db::Table& places) {
    const IniFile ini(path(PlaceTransferFile));
    if (!ini.sectionExists(kOrte) || !places.isActive())
        return false;
    places.insert();
    // Nothing is skipped by name here; auto-increment fields are passed over by ReadRecordSection
    // itself. Tolerant reading keeps a bad value from throwing after insert() has begun the
    // record.
    ReadRecordSection(ini, kOrte, places, {}, true);
    return true;
}

}  // namespace settings
