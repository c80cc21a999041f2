/*
 * Makes a semicolon-separated field list the current order of a db::Table, building its index when
 * the table has none, and carries the lists of such indexes through an ini file. Standard, own and
 * restored keys all go through ActivateSearchKeyIndex, which has IsValidOwnKey check the list
 * against the table definition before it touches the order. The ini file is filled from the
 * indexes the table has at that moment, so SaveSearchKeys has to run while they still exist;
 * RestoreSearchKeys then activates the saved lists one after another.
 */
#include "search/searchkeys.h"

#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "settings/inifile.h"

#include <QDir>

namespace search {

namespace {

// One spelling for the numbered keys, written and read alike.
const QString kSection = QStringLiteral("Index");
const QString kKeyPrefix = QStringLiteral("Inx");
const QString kCount = QStringLiteral("Anz");

bool isKeyLetter(QChar c) {
    const ushort u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    // Latin-1 umlauts and accented letters count too; 0xD7 and 0xF7, the multiplication and
    // division signs, lie inside that range and are no letters.
    return u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7;
}

// Keeps empty parts: "FName;;GebDat" gives three names, the middle one empty, and IsValidOwnKey
// then refuses the list instead of closing the gap.
QStringList fieldsOf(const QString& list) {
    QStringList out;
    for (const QString& f : list.split(QLatin1Char(';')))
        out << f.trimmed();
    return out;
}

}  // namespace

// The order matters: UseStandardSearchKey takes key n from position n - 1, and the captions follow
// the same sequence three places later.
const QStringList& StandardSearchKeys() {
    static const QStringList keys{
        QStringLiteral("FName;VName;GebDat"),    QStringLiteral("GebDat;FName"),
        QStringLiteral("FName;GebDat"),          QStringLiteral("GebOrt;FName;VName"),
        QStringLiteral("GebOrt;GebDat;FName"),   QStringLiteral("FName;VName;SterDat"),
        QStringLiteral("SterDat;FName"),         QStringLiteral("FName;SterDat"),
        QStringLiteral("SterOrt;FName;VName"),   QStringLiteral("SterOrt;SterDat;FName"),
        QStringLiteral("FName;VName;TaufDat"),   QStringLiteral("TaufDat;FName"),
        QStringLiteral("FName;TaufDat"),         QStringLiteral("TaufOrt;FName;VName"),
        QStringLiteral("TaufOrt;TaufDat;FName"), QStringLiteral("FName;VName;BestDat"),
        QStringLiteral("BestDat;FName"),         QStringLiteral("FName;BestDat"),
        QStringLiteral("BestOrt;FName;VName"),   QStringLiteral("BestOrt;BestDat;FName")};
    return keys;
}

// Key n has its caption at position n + 2, the number UseStandardSearchKey answers: key 1,
// "FName;VName;GebDat", is at position 3. Reordering one list needs the same change in the other.
const QStringList& SearchKeyCaptions() {
    static const QStringList captions{
        QStringLiteral("PersonenNummern"),           QStringLiteral("Vater"),
        QStringLiteral("Mutter"),                    QStringLiteral("FName, VName, GeburtsDatum"),
        QStringLiteral("GeburtsDatum, FName"),       QStringLiteral("FName, GeburtsDatum"),
        QStringLiteral("GeburtsOrt, FName, VName"),  QStringLiteral("GeburtsOrt, -Datum, FName"),
        QStringLiteral("FName, VName, SterbeDatum"), QStringLiteral("SterbeDatum, FName"),
        QStringLiteral("FName, SterbeDatum"),        QStringLiteral("SterbeOrt, FName, VName"),
        QStringLiteral("SterbeOrt, -Datum, FName"),  QStringLiteral("FName, VName, TaufDatum"),
        QStringLiteral("TaufDatum, FName"),          QStringLiteral("FName, TaufDatum"),
        QStringLiteral("TaufOrt, FName, VName"),     QStringLiteral("TaufOrt, -Datum, FName"),
        QStringLiteral("FName, VName, BestDatum"),   QStringLiteral("BestDatum, FName"),
        QStringLiteral("FName, BestDatum"),          QStringLiteral("BestOrt, FName, VName"),
        QStringLiteral("BestOrt, -Datum, FName")};
    return captions;
}

QString SearchKeyIndexName(const QString& fieldList) {
    QString name = kKeyPrefix;
    for (QChar c : fieldList) {
        const ushort u = c.unicode();
        // The two upper ranges leave out 0xD7, the multiplication sign, and end before 0xDF, the
        // small sharp s.
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xD6) ||
                          (u >= 0xD8 && u <= 0xDE);
        if (keep)
            name += c;
    }
    return name;
}

// The first failed check decides the message; on success `why` is left as it was. Blanks around
// the field names are ignored here, so a caller that hands the list to the table must normalise it
// first, as ActivateSearchKeyIndex does.
bool IsValidOwnKey(const db::TableDef& def, const QString& fieldList, QString* why) {
    const auto refuse = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    const QString list = fieldList.trimmed();
    if (list.isEmpty())
        return refuse(QStringLiteral("Der Suchschlüssel ist leer."));
    // Catches a trailing semicolon, as in "FName;". The check for an empty list has to come first,
    // since back() needs a character.
    if (!isKeyLetter(list.back()))
        return refuse(QStringLiteral("Ein Suchschlüssel endet mit einem Buchstaben: ") + list);
    const QStringList fields = fieldsOf(list);
    if (fields.size() > MaxSearchKeyFields)
        return refuse(QStringLiteral("Maximale Felderzahl bereits erreicht!"));
    for (const QString& name : fields) {
        const db::FieldDef* f = nullptr;
        for (const db::FieldDef& candidate : def.fields)
            if (candidate.name == name)
                f = &candidate;
        if (!f)
            return refuse(QStringLiteral("Das Feld \"%1\" gibt es in der Personentabelle nicht.").arg(name));
        if (!db::isTextType(f->type) || name.size() <= 2)
            return refuse(QStringLiteral("Das Feld \"%1\" kann nicht in einem Suchschlüssel stehen.").arg(name));
    }
    return true;
}

KeyActivation ActivateSearchKeyIndex(db::Table& table, const QString& fieldList, const KeyStatus& status,
                                     QString* why) {
    // Rejoins the trimmed names: "FName; GebDat" becomes "FName;GebDat", the form compared with
    // the current order and looked up among the indexes. Without this a stray blank could hide an
    // index that already exists.
    const QString list = fieldsOf(fieldList.trimmed()).join(QLatin1Char(';'));
    if (fieldList.trimmed().isEmpty())
        return KeyActivation::Unchanged;
    const db::TableDef def = table.definition();
    if (!IsValidOwnKey(def, list, why))
        return KeyActivation::Refused;
    if (table.isActive() && table.indexFieldNames().compare(list, Qt::CaseInsensitive) == 0)
        return KeyActivation::Unchanged;
    if (def.findIndexByFields(list)) {
        table.setIndexFieldNames(list);
        return KeyActivation::Switched;
    }
    if (status)
        status(QStringLiteral("Index wird erstellt"));
    // Back to the primary order before the build; if addIndex throws, the table stays there.
    table.setIndexName(QString());
    // Lower-case letters are dropped, so an index over other fields may hold the name already:
    // with InxFNGD taken, the loop tries InxFNGD2, then InxFNGD3.
    QString name = SearchKeyIndexName(list);
    // Two lists may give one name ("FName;GebDat" and a user's "FN;GebDat..."): number on.
    for (int n = 2; def.findIndexByName(name); ++n)
        name = SearchKeyIndexName(list) + QString::number(n);
    table.addIndex(name, list, db::ixCaseInsensitive);
    table.setIndexFieldNames(list);
    if (status)
        status(QString());
    return KeyActivation::Built;
}

int UseStandardSearchKey(db::Table& table, int n, const KeyStatus& status) {
    if (n < 1 || n > StandardSearchKeyCount)
        return 0;
    ActivateSearchKeyIndex(table, StandardSearchKeys().at(n - 1), status);
    return n + 2;
}

// Indexes built for standard keys pass the same test, so they are listed, saved and restored
// together with the user's lists.
QStringList OwnKeys(const db::Table& table) {
    const db::TableDef def = table.definition();
    QStringList keys;
    for (const db::IndexDef& ix : def.indexes)
        if (!ix.isPrimary() && IsValidOwnKey(def, ix.fields))
            keys << ix.fields;
    return keys;
}

QString FinderIniPath(const QString& databaseDir) { return QDir(databaseDir).filePath(QStringLiteral("VLNFind.ini")); }

QString FinderIniWriteWarning() { return QStringLiteral("Ini-Datei VLNFind.ini kann nicht geschrieben werden!"); }

bool SaveSearchKeys(const db::Table& table, const QString& databaseDir, QString* why) {
    settings::IniFile ini(FinderIniPath(databaseDir));
    // Clears old entries first: after a save of five keys, one of three would otherwise leave Inx4
    // and Inx5 behind.
    ini.eraseSection(kSection);
    const QStringList keys = OwnKeys(table);
    for (int i = 0; i < keys.size(); ++i)
        ini.writeString(kSection, kKeyPrefix + QString::number(i + 1), keys[i]);
    ini.writeInteger(kSection, kCount, int(keys.size()));
    return ini.trySave(why);
}

int RestoreSearchKeys(db::Table& table, const QString& databaseDir, const KeyStatus& status) {
    const settings::IniFile ini(FinderIniPath(databaseDir));
    // A missing count reads as 0, so nothing is restored and the table merely returns to its
    // primary order.
    const int count = ini.readInteger(kSection, kCount, 0);
    int applied = 0;
    for (int n = 1; n <= count; ++n) {
        const QString list = ini.readString(kSection, kKeyPrefix + QString::number(n), QString());
        if (list.isEmpty())
            continue;
        // A list that was already current counts as applied too; one whose field no longer exists
        // in the table is passed over, and the loop goes on.
        if (ActivateSearchKeyIndex(table, list, status) != KeyActivation::Refused)
            ++applied;
    }
    table.setIndexName(QString());
    return applied;
}

}  // namespace search
