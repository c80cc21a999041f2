/*
 * Keeps the options of the book window as typed values by name and moves them between memory and
 * ini files. The constructor fills a table of defaults whose types (bool, int, text) then steer
 * the conversion when a file is read or a value is set. Loading replaces the values and the place
 * list, while saving builds the new content in a temporary folder and hands the finished bytes to
 * the safe writer. The main place lives twice, as row 0 of the list and as an option, so loading
 * and saving the full settings bring the two together. The last function decides whether the
 * options can yield a set at all.
 */
#include "lists/familybook/fbsettings.h"

#include "common/safefilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace lists::familybook {

namespace {

const QString kSection = QStringLiteral("Einstellungen");
const QString kPlaces = QStringLiteral("OrteListe");

QString placeKey(int row) { return QStringLiteral("Ort") + QString::number(row); }

enum class Kind { Bool, Int, Text };

// Applied to defaults, so an option keeps its kind whatever a file holds. Whatever is neither bool
// nor int counts as text, an invalid value too.
Kind kindOf(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return Kind::Bool;
    if (v.typeId() == QMetaType::Int) return Kind::Int;
    return Kind::Text;
}

// An ini file gives back text, so the type of `fallback` decides how it is read. A missing key or
// an unreadable number gives the fallback. A bool is true just for "true" or "1": a present but
// different word such as "ja" reads as false even where the default is true.
QVariant read(const QSettings& ini, const QString& key, const QVariant& fallback) {
    const QVariant v = ini.value(key);
    if (!v.isValid()) return fallback;
    switch (kindOf(fallback)) {
    case Kind::Bool: {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("1");
    }
    case Kind::Int: {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? QVariant(n) : fallback;
    }
    case Kind::Text: break;
    }
    return v.toString();
}

// The place list's section, in full.
void writePlaces(QSettings& ini, const QStringList& places) {
    // Drops whatever keys the section held before. The loop then writes every row, empty ones too,
    // and value() gives an empty text for a list that is too short.
    ini.remove(kPlaces);
    ini.beginGroup(kPlaces);
    for (int row = 0; row < PlaceRows; ++row) ini.setValue(placeKey(row), places.value(row));
    ini.endGroup();
}

// QSettings writes its file through a link planted under the name: the family book's files
// are made as a private copy in a temporary folder (starting from the file as it is, so the
// sections the book does not write stay) and put in place by the safe writer, which replaces
// only a complete file and never writes through a link.
bool saveIni(const QString& file, const std::function<void(QSettings&)>& fill, QString* error) {
    // Builds the message and returns false, so that a failing step can return it directly. `error`
    // may be null.
    const auto failed = [&](const QString& why) {
        if (error) *error = QStringLiteral("Ini-Datei ") + file + QStringLiteral(" kann nicht geschrieben werden!") +
                            (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why);
        return false;
    };
    QTemporaryDir scratch;
    if (!scratch.isValid()) return failed(QStringLiteral("kein temporärer Ordner"));
    const QString copy = scratch.filePath(QStringLiteral("Einstellungen.ini"));
    const QFileInfo info(file);
    // For a missing file or a link the copy starts empty and ends up with nothing but what `fill`
    // writes.
    if (info.isFile() && !info.isSymLink()) {
        QFile old(file);
        if (old.open(QIODevice::ReadOnly)) WriteFileSafely(copy, old.readAll());
    }
    {
        // The inner block ends the QSettings object before the copy is read back. sync() has to
        // come before status(), which can tell of a write error only once the write was tried.
        QSettings staged(copy, QSettings::IniFormat);
        fill(staged);
        staged.sync();
        if (staged.status() != QSettings::NoError) return failed(QString());
    }
    QFile made(copy);
    if (!made.open(QIODevice::ReadOnly)) return failed(QString());
    QString why;
    if (!WriteFileSafely(file, made.readAll(), &why)) return failed(why);
    return true;
}

}  // namespace

// Load() and Save() both walk this one list: a key left out here is neither read nor written, even
// if it has a default.
const QStringList& FamilyBookSettings::KeyOrder() {
    using namespace keys;
    static const QStringList order{mHBuch,   m2spaltig, mKeep,   mGrp2spaltig, mKoFN,    mPatAllKind, mStichj,
                                   StichjT,  mFBPersReg, mENam,  mSectBst,     m2sp,     m3sp,        mEinz5,
                                   mEigBlock, mEinzKinder, mEKEheP, mFN1Kind,  EdtOrt,   genM1,       genM2,
                                   genM3,    mSeqRel,   mAbk,    mOpt,         mGrupp,   mStat,       mStatEzp,
                                   mKindTab, SpCtr,     TabCtr,  FTGrp,        TLCtr,    TLGrp,       SortBox,
                                   mNSTab,   Menge1,    Menge2,  A12,          OptFN,    SQLVerz,     EinstFil1,
                                   EinstFil2, EinstFil3, Ueberschr, mAlleOrte};
    return order;
}

FamilyBookSettings::FamilyBookSettings(const QString& databaseDir, const QString& programDir) {
    using namespace keys;
    // The C++ type handed over here fixes the kind of the option: a number entered through `t`
    // would later be read and stored as text, and number() would answer 0 for it.
    auto b = [this](const QString& k, bool v) { defaults_.insert(k, v); };
    auto n = [this](const QString& k, int v) { defaults_.insert(k, v); };
    auto t = [this](const QString& k, const QString& v) { defaults_.insert(k, v); };
    b(mHBuch, false); b(m2spaltig, true); b(mKeep, true); b(mGrp2spaltig, false); b(mKoFN, true);
    b(mPatAllKind, false); b(mStichj, false); t(StichjT, QStringLiteral("1910")); b(mFBPersReg, true);
    b(mENam, false); b(mSectBst, false); b(m2sp, false); b(m3sp, false); b(mEinz5, true); b(mEigBlock, true);
    b(mEinzKinder, true); b(mEKEheP, true); b(mFN1Kind, false);
    t(EdtOrt, PlacePrompt());
    b(genM1, true); b(genM2, true); b(genM3, true); b(mSeqRel, false); b(mAbk, false); b(mOpt, false);
    b(mGrupp, false); b(mStat, false); b(mStatEzp, false); b(mKindTab, true);
    n(SpCtr, 3); n(TabCtr, 40); n(FTGrp, 0); n(TLCtr, 73); n(TLGrp, 4); n(SortBox, 0); b(mNSTab, false);
    // Plain concatenation, so `databaseDir` has to end with its slash. The program folder below
    // goes through QDir and would do without.
    t(Menge1, databaseDir + QStringLiteral("Abfrage1.db"));
    t(Menge2, databaseDir + QStringLiteral("Abfrage2.db"));
    t(A12, QStringLiteral("unbekannte Abk-Datei"));
    t(OptFN, QStringLiteral("unbekannte Optionen-Datei"));
    // Shown and used as an absolute folder, whatever form the program folder was given in.
    t(SQLVerz, QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral("AF_Daten"))) + u'/');
    t(EinstFil1, databaseDir + QStringLiteral("Einst1") + FamilyBookSettingsEnding);
    t(EinstFil2, databaseDir + QStringLiteral("Einst1") + HouseBookSettingsEnding);
    t(EinstFil3, databaseDir + QStringLiteral("Einst1") + PlaceListEnding);
    t(Ueberschr, HeadingPrompt());
    b(mAlleOrte, true);
    values_ = defaults_;
    places = QStringList(PlaceRows, QString());
    places[0] = defaults_.value(EdtOrt).toString();
}

// A value of another type gives false instead of being converted, so a counter at 3 never reads as
// ticked.
bool FamilyBookSettings::checked(const QString& id) const {
    const QVariant v = values_.value(id);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

int FamilyBookSettings::number(const QString& id) const {
    const QVariant v = values_.value(id);
    return v.typeId() == QMetaType::Int ? v.toInt() : 0;
}

// A bool gives an empty text, a number its digits (40 gives "40").
QString FamilyBookSettings::text(const QString& id) const {
    const QVariant v = values_.value(id);
    return v.typeId() == QMetaType::Bool ? QString() : v.toString();
}

// Converts to the kind of the default, because checked() and number() accept just their own type:
// the text "40" set for TabCtr is stored as the int 40. A name without a default is stored as it
// comes, and has() is true for it from then on.
void FamilyBookSettings::set(const QString& id, const QVariant& value) {
    const auto d = defaults_.constFind(id);
    if (d == defaults_.constEnd()) {
        values_.insert(id, value);
        return;
    }
    switch (kindOf(*d)) {
    case Kind::Bool: values_.insert(id, value.toBool()); break;
    case Kind::Int: values_.insert(id, value.toInt()); break;
    case Kind::Text: values_.insert(id, value.toString()); break;
    }
}

// A key the file lacks goes back to its default, not to the value held before, so nothing of the
// previous settings shows through. A missing file therefore gives the defaults, with the rows
// after the main place empty.
void FamilyBookSettings::Load(const QString& file) {
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(kSection);
    for (const QString& key : KeyOrder()) values_.insert(key, read(ini, key, defaults_.value(key)));
    ini.endGroup();
    // A file can hold both column choices as true; three columns win.
    if (checked(keys::m3sp)) values_.insert(keys::m2sp, false);
    ini.beginGroup(kPlaces);
    for (int row = 0; row < PlaceRows; ++row) places[row] = ini.value(placeKey(row)).toString();
    ini.endGroup();
    // The option wins over the cell "Ort0" read just above, and a file without EdtOrt puts the
    // prompt text into row 0.
    places[0] = text(keys::EdtOrt);
    menge1Valid = false;
    menge2Valid = false;
}

bool FamilyBookSettings::Save(const QString& file, QString* error) const {
    return saveIni(file, [this](QSettings& ini) {
        // Emptying the section first removes keys that KeyOrder() does not name; other sections
        // stay.
        ini.remove(kSection);
        ini.beginGroup(kSection);
        for (const QString& key : KeyOrder()) {
            // Row 0 of the list is the current main place, whereas the stored EdtOrt may lag
            // behind it, for example after LoadPlaceList().
            QVariant v = key == keys::EdtOrt ? QVariant(places.value(0)) : values_.value(key);
            if (v.typeId() == QMetaType::Bool) v = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            ini.setValue(key, v.toString());
        }
        ini.endGroup();
        writePlaces(ini, places);
    }, error);
}

// Row 0 comes from the cell "Ort0" here, and EdtOrt is left as it was. The other options and the
// two valid flags stay untouched.
void FamilyBookSettings::LoadPlaceList(const QString& file) {
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(kSection);
    for (const QString& key : {keys::Ueberschr, keys::mAlleOrte})
        values_.insert(key, read(ini, key, defaults_.value(key)));
    ini.endGroup();
    ini.beginGroup(kPlaces);
    for (int row = 0; row < PlaceRows; ++row) places[row] = ini.value(placeKey(row)).toString();
    ini.endGroup();
}

bool FamilyBookSettings::SavePlaceList(const QString& file, QString* error) const {
    return saveIni(file, [this](QSettings& ini) {
        // The options section is emptied before the two keys are written, so a list file carries
        // no other option.
        ini.remove(kSection);
        ini.beginGroup(kSection);
        ini.setValue(keys::Ueberschr, text(keys::Ueberschr));
        ini.setValue(keys::mAlleOrte, checked(keys::mAlleOrte) ? QStringLiteral("true") : QStringLiteral("false"));
        ini.endGroup();
        writePlaces(ini, places);
    }, error);
}

const QString& FamilyBookSettings::HeadingPrompt() {
    static const QString prompt = QStringLiteral("Überschrift");
    return prompt;
}

const QString& FamilyBookSettings::PlacePrompt() {
    static const QString prompt = QStringLiteral("hier Ort eintragen, % erlaubt");
    return prompt;
}

QStringList FamilyBookSettings::PlaceValues() const {
    // Works on a copy, so the prompt stays in the window's list. A list with just the prompt
    // becomes "%" in row 0; with row 0 blank and "Ulm" in row 1, `any` is true and row 0 stays
    // blank.
    QStringList values = places;
    while (values.size() < PlaceRows) values << QString();
    bool any = false;
    for (QString& v : values) {
        if (v.trimmed() == PlacePrompt()) v.clear();
        any = any || !v.trimmed().isEmpty();
    }
    if (!any) values[0] = QStringLiteral("%");
    return values;
}

bool FamilyBookSettings::CutOffYear(int& year) const {
    bool ok = false;
    // A failed conversion writes 0 to `year`, so the result has to be checked before the year is
    // used.
    year = text(keys::StichjT).trimmed().toInt(&ok);
    return ok;
}

void FamilyBookSettings::SetRegisterColumns(int columns) {
    // Any number but 2 and 3 clears both choices.
    values_.insert(keys::m2sp, columns == 2);
    values_.insert(keys::m3sp, columns == 3);
}

bool SetDefinitionSufficient(const FamilyBookSettings& s) {
    // PlaceValues() turns a list without places into "%", so this is false only when row 0 is
    // blank while a later row is filled.
    const bool mainPlace = !s.PlaceValues().value(0).trimmed().isEmpty();
    // The flag alone is not enough, since the table may have been deleted after it was picked.
    if (s.menge1Valid && QFileInfo::exists(s.text(keys::Menge1))) return true;
    if (s.checked(keys::genM1) && mainPlace) return true;
    if (s.menge2Valid && QFileInfo::exists(s.text(keys::Menge2))) return true;
    if (s.checked(keys::genM2) && mainPlace) return true;
    if (s.checked(keys::genM3) && mainPlace) return true;
    return s.checked(keys::mGrupp);
}

}  // namespace lists::familybook
