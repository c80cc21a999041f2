/*
 * Computes a text key per person from the chosen fields, writes it into the rows of a result table
 * and switches that table to its sort index. SortResultTable freezes the displays, remembers the
 * person shown and calls Sortierung, which walks the rows in one transaction and asks a
 * SortKeyBuilder for each key. The builder moves the shared main table to the person and reads
 * unions and life phases through readers of its own. The remaining functions offer the selectable
 * fields and keep a chosen list in a settings file.
 */
#include "search/sortkey.h"

#include "common/dates.h"
#include "common/namekeys.h"
#include "familydb/dberrorreport.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listwork.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "search/resulttables.h"
#include "settings/inifile.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <exception>

namespace search {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Reads the layout through a table object that is not opened here, so no cursor of the main tables
// is touched.
db::TableDef definitionOf(familydb::FamilyDatabase& db, const QString& table) {
    db::Table probe;
    probe.setDatabaseName(db.state().DatabaseDir);
    probe.setTableName(table);
    return probe.definition();
}

bool hasExactField(const db::TableDef& def, const QString& name) {
    for (const db::FieldDef& field : def.fields)
        if (field.name == name)
            return true;
    return false;
}

// Opens a separate read-only cursor, so that setting ranges on it does not move the main tables of
// the database object.
std::unique_ptr<db::Table> openReader(familydb::FamilyDatabase& db, const QString& name) {
    auto table = std::make_unique<db::Table>();
    table->setDatabaseName(db.state().DatabaseDir);
    table->setTableName(name);
    table->setReadOnly(true);
    table->open();
    return table;
}

// Goes by the name alone and is case-sensitive: any field with "Dat" in its name is treated as a
// date.
bool isDateField(const QString& name) { return name.contains(QLatin1String("Dat")); }

// A name that is nothing but lower-case letters ("ölberg") is no particle in front of a
// name: dropping it would file the person under "(leer)".
QString keepWholeName(const QString& stripped, const QString& name) {
    // The fallback applies when stripping left nothing although the name has text once its marker
    // characters are removed; in all other cases the stripped form stands, even when it is empty.
    const QString plain = RemoveMarkerChars(name).trimmed();
    return stripped.trimmed().isEmpty() && !plain.isEmpty() ? plain : stripped;
}
// NormalizeSurname may answer "(leer)" for a name that does have text. The name itself is then
// used, and "(leer)" remains just for names without any.
QString sortSurname(const QString& name) {
    const QString normalized = reports::NormalizeSurname(name);
    if (normalized != QLatin1String("(leer)"))
        return normalized;
    const QString whole = keepWholeName(QString(), name);
    return whole.isEmpty() ? normalized : whole;
}

}  // namespace

QStringList FillSortFieldList(familydb::FamilyDatabase& db) {
    QStringList list;
    for (const QString& table : {t::Ahnen, t::Ehen, t::LebPhasen}) {
        list << QStringLiteral("----- aus ") + table + u':';
        for (const db::FieldDef& field : definitionOf(db, table).fields)
            if (field.type == db::FieldType::Alpha && field.name.size() > 2)
                list << (table == t::LebPhasen && field.name == f::Ort ? LifePlaceSortField : field.name);
    }
    return list;
}

// The first table in the order Ahnen, Ehen, LebPhasen that has the field wins. The place of a life
// phase needs its own name, tested up front, because a plain field name could be found in an
// earlier table. SortKeyBuilder::Impl::table follows the same rule and has to stay in step with
// this one.
int SortFieldTable(familydb::FamilyDatabase& db, const QString& field) {
    if (field == LifePlaceSortField)
        return 3;
    int n = 1;
    for (const QString& table : {t::Ahnen, t::Ehen, t::LebPhasen}) {
        if (hasExactField(definitionOf(db, table), field))
            return n;
        ++n;
    }
    return 4;
}

// The second date steps in when the first is empty: without a birth date the baptism date is used.
// The chosen text is trimmed and cut to ten characters before it is normalised, so anything after
// them does not reach the key.
QString SortableDate(const QString& firstStored, const QString& secondStored) {
    const QString first = DateKeyToDisplay(firstStored);
    const QString chosen = IsEmptyDateText(first) ? DateKeyToDisplay(secondStored) : first;
    if (IsEmptyDateText(chosen))
        return QStringLiteral("...");
    return NormaliseDisplayDate(chosen.trimmed().left(10));
}

// State kept for a whole sort run: the three layouts are read once at construction, the two
// readers are opened when a field first needs them, and the table number of each field name is
// remembered after its first look-up.
struct SortKeyBuilder::Impl {
    familydb::FamilyDatabase& db;
    reports::phrases::PhraseContext phrases;
    std::unique_ptr<db::Table> unions;
    std::unique_ptr<db::Table> phases;
    db::TableDef ahnen, ehen, leb;
    QHash<QString, int> tableOf;

    Impl(familydb::FamilyDatabase& database, const familydb::OptionSource& options)
        : db(database), phrases(database, options) {
        ahnen = definitionOf(db, t::Ahnen);
        ehen = definitionOf(db, t::Ehen);
        leb = definitionOf(db, t::LebPhasen);
    }

    int table(const QString& field) {
        const auto it = tableOf.constFind(field);
        if (it != tableOf.constEnd())
            return *it;
        // 4 stands for a field found in none of the tables; it is remembered like the others, so
        // an unknown name is searched once.
        int n = 4;
        if (field == LifePlaceSortField)
            n = 3;
        else if (hasExactField(ahnen, field))
            n = 1;
        else if (hasExactField(ehen, field))
            n = 2;
        else if (hasExactField(leb, field))
            n = 3;
        tableOf.insert(field, n);
        return n;
    }

    // Ehen.db on the person's first union marked "X" (man's or woman's side by the sex).
    bool markedUnion(int pn, const QString& sex) {
        if (!unions)
            unions = openReader(db, t::Ehen);
        // "m" looks on the man's side, "w" or "f" on the woman's. Any other or empty value tries
        // both, the man's side first.
        const QString s = sex.trimmed().toLower();
        QStringList sides;
        if (s == QLatin1String("m"))
            sides << f::InxMann;
        else if (s == QLatin1String("w") || s == QLatin1String("f"))
            sides << f::InxFrau;
        else
            sides << f::InxMann << f::InxFrau;
        // The range limits the walk to this person's unions. On success the reader stays on the
        // marked row, and SortKey reads its fields from there; after false there is no such row to
        // read.
        for (const QString& index : sides) {
            unions->setIndexName(index);
            unions->setRange({pn}, {pn});
            for (unions->first(); !unions->eof(); unions->next())
                if (unions->value(f::V).toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    }

    // LebPhasen.db on the person's preferred life phase.
    bool preferredPhase(int pn) {
        if (!phases)
            phases = openReader(db, t::LebPhasen);
        // Works like markedUnion: true leaves the reader on the marked phase for SortKey to read.
        phases->setRange({pn}, {pn});
        for (phases->first(); !phases->eof(); phases->next())
            if (phases->value(f::Vorzug).toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    static QString part(db::Table& row, const QString& field) {
        const QString value = row.value(field).toString();
        return isDateField(field) ? DisplayToDateKey(value) : value;
    }
};

SortKeyBuilder::SortKeyBuilder(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : d(std::make_unique<Impl>(db, options)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the header merely
// declares that type.
SortKeyBuilder::~SortKeyBuilder() = default;

// Moves the main person table to pn and leaves it there; returning to the earlier person is the
// caller's task.
bool SortKeyBuilder::SortKey(int pn, const QStringList& fields, int size, QString& key) {
    key.clear();
    db::Table* a = d->db.ATab;
    if (!a || pn <= 0 || !d->db.GoToPN(pn))
        return false;
    const auto stored = [a](const QString& field) { return a->value(field).toString(); };
    QString surname;
    bool surnameRead = false;
    // Works out the surname at most once per person, since both FName and FName2 may be chosen.
    // When the phrase context cannot take the person, the stored surname is used.
    const auto byRule = [&] {
        if (!surnameRead) {
            surnameRead = true;
            surname = d->phrases.SetPerson(pn) ? reports::phrases::SurnameByRule(d->phrases) : stored(f::FName);
        }
        return surname;
    };
    // These states make several fields of one table share a single look-up per person, and they
    // keep a failed look-up from being repeated.
    int unionState = -1;  // -1 not looked up, 0 none, 1 Ehen reader on it
    int phaseState = -1;
    for (const QString& field : fields) {
        switch (d->table(field)) {
        // The two dates of a pair are passed in swapped order for the partner field: GebDat
        // prefers birth over baptism, TaufDat baptism over birth. An empty plain field still adds
        // its separator, so later parts keep their place.
        case 1:
            if (field == f::FName)
                key += sortSurname(byRule()) + SortSeparator;
            else if (field == f::FName2)
                key += keepWholeName(StripNameParticle(byRule()), byRule()) + SortSeparator;
            else if (field == f::GebDat)
                key += SortableDate(stored(f::GebDat), stored(f::TaufDat)) + SortSeparator;
            else if (field == f::TaufDat)
                key += SortableDate(stored(f::TaufDat), stored(f::GebDat)) + SortSeparator;
            else if (field == f::SterDat)
                key += SortableDate(stored(f::SterDat), stored(f::BestDat)) + SortSeparator;
            else if (field == f::BestDat)
                key += SortableDate(stored(f::BestDat), stored(f::SterDat)) + SortSeparator;
            else if (field == f::VName)
                key += (stored(f::VName).trimmed().isEmpty() ? QStringLiteral("(leer)") : stored(f::VName)) + SortSeparator;
            else
                key += stored(field) + SortSeparator;
            break;
        case 2:
            if (unionState < 0)
                unionState = d->markedUnion(pn, stored(f::Geschl)) ? 1 : 0;
            // Without a marked union neither text nor separator is added, so the parts that follow
            // move up. Life phases below behave the same way.
            if (unionState == 1)
                key += Impl::part(*d->unions, field) + SortSeparator;
            break;
        case 3:
            if (phaseState < 0)
                phaseState = d->preferredPhase(pn) ? 1 : 0;
            if (phaseState == 1)
                key += Impl::part(*d->phases, field == LifePlaceSortField ? f::Ort : field) + SortSeparator;
            break;
        default: break;
        }
    }
    // Cleaning comes before the length check, so removed characters do not count towards the size.
    // Trimming also takes the blank of a leading " !" when the first part is empty.
    key = RemoveMarkerChars(key.trimmed());
    // For size 240, a key of 300 characters keeps its first 238 and gets " !", which makes 240
    // again. Sizes up to 2 leave no room for this and switch the cut off.
    if (size > 2 && key.size() > size)
        key = key.left(size - 2) + SortSeparator;
    return true;
}

bool Sortierung(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                db::Table& table, const QStringList& fields, const std::function<void(int, int)>& step) {
    if (!table.isActive())
        table.open();
    // Walk in the order of the person numbers: writing a key moves no row in it.
    table.setIndexName(QString());
    if (!fields.isEmpty()) {
        const db::FieldDef* sortDef = table.definition().findField(f::Sort);
        // The key is cut to the width of the table's own Sort field; 240 applies when the layout
        // has none.
        const int size = sortDef ? sortDef->size : 240;
        SortKeyBuilder builder(db, options);
        // The count taken before the walk bounds the loop and gives the progress callback its
        // total.
        const int rows = table.recordCount();
        db::TransactionGuard write({&table});
        const db::Field pnField = table.fieldByName(f::PN);
        int n = 0;
        table.first();
        for (; n < rows && !table.eof(); table.next()) {
            ++n;
            if (step)
                step(n, rows);
            const int pn = pnField.asInteger();
            QString key;
            // A row whose person cannot be found is skipped before edit(), which leaves its old
            // values in place. It has already been counted in the progress.
            if (!builder.SortKey(pn, fields, size, key))
                continue;
            const double kek = db.PNToKek(pn);
            table.edit();
            table.setValue(f::Kek, kek);
            table.setValue(f::Sort, key);
            table.post();
        }
        write.commit();
    }
    // The keys are committed by now, so a failure here returns false with the new keys already in
    // the table.
    try {
        table.setIndexName(SortIndexName);
    } catch (const std::exception&) {
        ui.showMessage(2, QStringLiteral("Sortierung: Problem Sortierindex"));
        return false;
    }
    table.first();
    return true;
}

bool SortResultTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, ui::Interaction& ui,
                     db::Table& table, const QStringList& fields, const std::function<void(int, int)>& step) {
    // Sortierung accepts an empty list and then just orders the table; this entry point refuses
    // it.
    if (fields.isEmpty()) {
        ui.showMessage(2, QStringLiteral("Sortierfeld leer, Tabelle kann nicht sortiert werden"));
        return false;
    }
    const int shown = db.state().CurrentPN;
    familydb::FrozenDisplaysGuard frozen(db);
    // Declared after the freeze guard and therefore run before it ends: the person shown earlier
    // is restored while the displays are still frozen. This also happens after an exception.
    auto back = qScopeGuard([&] {
        if (db.isDatabaseOpen() && shown > 0)
            db.GoToPN(shown);
    });
    try {
        return Sortierung(db, options, ui, table, fields, step);
    } catch (const std::exception& e) {
        familydb::showDbError(e);
        return false;
    }
}

bool SaveSortSettings(const QString& path, const QStringList& fields, ui::Interaction& ui) {
    settings::IniFile ini(path);
    // Erasing the section first keeps entries of a longer, older list from surviving behind a
    // shorter new one.
    ini.eraseSection(SortSettingsSection);
    settings::WriteSortList(ini, SortSettingsSection, fields);
    if (!ini.trySave()) {
        ui.showMessage(2, QStringLiteral("Ini-Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!"));
        return false;
    }
    return true;
}

bool LoadSortSettings(const QString& path, QStringList& fields, ui::Interaction& ui) {
    // A missing file leaves the caller's list untouched; otherwise the list is replaced as a
    // whole.
    if (!QFileInfo::exists(path)) {
        ui.showMessage(2, path + QStringLiteral(" existiert nicht!"));
        return false;
    }
    const settings::IniFile ini(path);
    fields = settings::ReadSortList(ini, SortSettingsSection);
    return true;
}

}  // namespace search
