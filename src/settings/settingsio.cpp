/*
 * Supplies the settings paths, resolves the placeholders in option defaults, and moves option
 * values between the settings dialog and an ini file. Reading goes from ReadOptions through
 * ReadOption to OptionFileValue, which works out the default first and then looks for a stored
 * value. Writing goes from WriteOptions to WriteOption for each option the catalogue assigns to
 * the store. Defaults may refer to other options and see their values at that moment, so the order
 * in which options are read matters.
 */
#include "settings/settingsio.h"

#include <pwd.h>
#include <unistd.h>

#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"

#include <QDir>
#include <QStandardPaths>

namespace settings {

// Built at the first call and then shared. The reference can be changed by callers, and
// ProgramSettingsFile and DefaultDatabaseDir follow such a change because they build their paths
// anew at each call.
SettingsPlaces& settingsPlaces() {
    static SettingsPlaces places = [] {
        SettingsPlaces p;
        QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        // File names are appended directly to these folders, so both must end with a slash.
        p.settingsDir = WithTrailingSlash(config + QStringLiteral("/Vorlind"));
        p.homeDir = WithTrailingSlash(QDir::homePath());
        return p;
    }();
    return places;
}

QString ProgramSettingsFile() { return settingsPlaces().settingsDir + QStringLiteral("Vorlind.ini"); }

QString DefaultDatabaseDir() { return settingsPlaces().homeDir + QStringLiteral("Vorlind_Daten/AF_DBank/"); }

QString FolderOf(const QString& path) {
    // Both kinds of slash count, because stored paths may contain either. The separator stays in
    // the result: "a/b.txt" gives "a/", and a bare file name gives an empty string.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString WithTrailingSlash(const QString& folder) {
    // An empty folder stays empty; adding a slash would turn "not set" into the root folder.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString CopyrightUserName() {
    // The account's full name, else its login name; the environment only when the system
    // knows no account (the home folder's name says nothing: "/home" gives "home").
    if (const passwd* account = getpwuid(getuid())) {
        // The account field may hold several parts separated by commas, with the full name first,
        // so "Full Name,Room 5" yields "Full Name". The text is copied at once, since getpwuid
        // returns storage that a later call may overwrite.
        const QString full = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "").section(u',', 0, 0).trimmed();
        if (!full.isEmpty())
            return full;
        const QString login = QString::fromLocal8Bit(account->pw_name ? account->pw_name : "");
        if (!login.isEmpty())
            return login;
    }
    // Also reached when the account exists but has neither a full name nor a login name.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

// The surname decides: without it the result is empty even if a given name is present. With a
// surname alone, that surname is returned.
QString ResearcherName(const std::function<QString(const QString& id)>& valueOf) {
    const QString surname = valueOf(options::TFDExch::Nachname).trimmed();
    // The contact page's field starts out as its own label on older settings.
    if (surname.isEmpty() || surname == QLatin1String("Nachname"))
        return QString();
    const QString given = valueOf(options::TFDExch::Vorname).trimmed();
    return given.isEmpty() ? surname : given + u' ' + surname;
}

namespace {

// An option of another window is read only where the store knows it: the store of a
// settings dialog alone holds no contact data.
QString optionText(const OptionStore& store, const QString& id) {
    // An unknown id gives an empty string, so its placeholder disappears from the resolved text.
    return store.indexOf(id) >= 0 ? store.text(id) : QString();
}

}  // namespace

QString ResolveDefault(const TFEinst& einst, const QString& pattern) { return ResolveDefault(einst.store(), pattern); }

QString ResolveDefault(const OptionStore& store, const QString& pattern) {
    if (!pattern.contains(u'{'))
        return pattern;
    return ResolveDefault(pattern, store.databaseState().DatabaseDir,
                          [&store](const QString& id) { return optionText(store, id); });
}

// Copies the text between placeholders and replaces each name in braces. With the database folder
// "/d/", "{DatabaseDir}x.txt" becomes "/d/x.txt". Inserted values are not scanned again, so a
// brace inside an option's text stays as it is and options cannot expand each other endlessly.
QString ResolveDefault(const QString& pattern, const QString& databaseDir,
                       const std::function<QString(const QString& id)>& valueOf) {
    if (!pattern.contains(u'{'))
        return pattern;
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
        // With no further complete placeholder, the rest is copied unchanged, including an opening
        // brace that is never closed.
        if (open < 0 || close < 0) {
            out += pattern.mid(i);
            break;
        }
        out += pattern.mid(i, open - i);
        const QString name = pattern.mid(open + 1, close - open - 1);
        if (name == QLatin1String("ProgramDir"))
            out += Program().ProgramDir;
        else if (name == QLatin1String("UserDataDir"))
            out += familydb::userDataDir();
        else if (name == QLatin1String("DatabaseDir"))
            out += databaseDir;
        else if (name == QLatin1String("DefaultDatabaseDir"))
            out += DefaultDatabaseDir();
        else if (name == QLatin1String("HeaderLine")) {
            // The researcher who entered his name signs his documents; otherwise the account.
            const QString researcher = ResearcherName(valueOf);
            out += QChar(0x00A9) + QStringLiteral(" ") + (researcher.isEmpty() ? CopyrightUserName() : researcher);
        }
        else if (name.startsWith(QLatin1String("opt:")))
            out += valueOf(name.mid(4));
        else if (name.startsWith(QLatin1String("folderNoSlash:"))) {
            // The offset is the length of the prefix with its colon, and must change with it. An
            // option holding "/a/b/c.txt" gives "/a/b" here, whereas the "folder:" form gives
            // "/a/b/".
            QString f = FolderOf(valueOf(name.mid(14)));
            if (f.endsWith(u'/') || f.endsWith(u'\\'))
                f.chop(1);
            out += f;
        } else if (name.startsWith(QLatin1String("folder:")))
            out += FolderOf(valueOf(name.mid(7)));
        else
            out += pattern.mid(open, close - open + 1);
        // Continues behind the closing brace. A placeholder with an unknown name has been copied
        // with its braces by then, so it remains visible in the result.
        i = close + 1;
    }
    return out;
}

QVariant ReadDefault(const TFEinst& einst, const OptionDef& def) { return ReadDefault(einst.store(), def); }

QVariant ReadDefault(const OptionStore& store, const OptionDef& def) {
    // Placeholders are resolved in text defaults only; the other types take their default from the
    // definition.
    if (def.val == Val::Text)
        return ResolveDefault(store, def.readDefault);
    return def.defaultValue();
}

void WriteOption(const TFEinst& einst, IniFile& ini, int index) {
    const OptionDef& d = einst.store().def(index);
    // Options that are not stored, or have no key, leave no trace in the file.
    if (!d.isStored() || d.key.isEmpty())
        return;
    const QVariant v = einst.store().value(index);
    // Writes the value under one key in the form of its type, so that the same code serves the
    // alias and the main key.
    auto put = [&](const QString& key) {
        switch (d.val) {
        case Val::Bool:
            ini.writeBool(d.section, key, v.toBool());
            break;
        case Val::Int:
            ini.writeInteger(d.section, key, v.toInt());
            break;
        case Val::Float:
            ini.writeFloat(d.section, key, v.toDouble());
            break;
        case Val::Text:
            // Memo text is encoded and stored as a long string, and mSecret influences the
            // encoding. OptionFileValue passes no such flag when decoding, so the stored text must
            // be decodable without it.
            if (d.ctl == Ctl::Memo)
                WriteLongIniString(ini, d.section, key, EncodeMemoForIni(v.toString(), einst.checked(options::mSecret)));
            else
                ini.writeString(d.section, key, v.toString());
            break;
        case Val::List:
        case Val::None:
            break;
        }
    };
    // Both keys receive the same value, so a reader that knows only one of them still finds it.
    if (!d.aliasKey.isEmpty())
        put(d.aliasKey);
    put(d.key);
}

// Returns the value the option should take: the stored one, else the default. nullopt means that
// the option must keep its present value.
std::optional<QVariant> OptionFileValue(const OptionStore& store, const IniFile& ini, int index) {
    const OptionDef& d = store.def(index);
    if (!d.isStored() || d.key.isEmpty() || d.val == Val::List || d.val == Val::None)
        return std::nullopt;
    QString key = d.key;
    // The main key wins whenever it exists. If neither key exists, the main key is kept and the
    // read below falls back to the default.
    if (!d.aliasKey.isEmpty() && !ini.valueExists(d.section, key) && ini.valueExists(d.section, d.aliasKey))
        key = d.aliasKey;
    // Resolved against the store as it is now, so a default naming another option uses that
    // option's value from the file only if it was read earlier.
    const QVariant def = ReadDefault(store, d);
    QVariant v;
    switch (d.val) {
    case Val::Bool:
        v = ini.readBool(d.section, key, def.toBool());
        break;
    case Val::Int:
        v = ini.readInteger(d.section, key, def.toInt());
        break;
    case Val::Float:
        v = ini.readFloat(d.section, key, def.toDouble());
        break;
    case Val::Text:
        if (d.ctl == Ctl::Memo) {
            // The "_cnt" entry shows whether a long string was stored; without it the default is
            // used undecoded.
            v = ini.valueExists(d.section, key + QStringLiteral("_cnt"))
                    ? DecodeMemoFromIni(ReadLongIniString(ini, d.section, key))
                    : def.toString();
        } else {
            v = ini.readString(d.section, key, def.toString());
        }
        break;
    default:
        return std::nullopt;
    }
    if (d.ctl == Ctl::PageControl) {
        // A page name that matches no page of the control changes nothing.
        const QStringList pages = store.catalogue().pagesOf(d.name);
        // A control for which the catalogue lists no pages accepts the stored name unchecked.
        if (!pages.isEmpty()) {
            const QString wanted = v.toString();
            const auto it = std::find_if(pages.begin(), pages.end(), [&](const QString& p) {
                return p.compare(wanted, Qt::CaseInsensitive) == 0;
            });
            if (it == pages.end())
                return std::nullopt;
            // Takes the catalogue's spelling, so a stored "FILES" selects a page named "Files".
            v = *it;
        }
    }
    return v;
}

// The value is set through the dialog object, not directly in its store.
void ReadOption(TFEinst& einst, const IniFile& ini, int index) {
    if (const std::optional<QVariant> v = OptionFileValue(einst.store(), ini, index))
        einst.setValue(einst.store().def(index).id, *v);
}

void WriteOptions(const TFEinst& einst, IniFile& ini, Store store, bool withDbState) {
    for (int i : einst.store().catalogue().storedIn(store)) {
        const OptionDef& d = einst.store().def(i);
        // Options that describe the database's state are left out unless the caller asks for them,
        // as when settings are saved without that state.
        if (!withDbState && d.has(DbStateOnly))
            continue;
        WriteOption(einst, ini, i);
    }
}

// There is no filter for state options here. One that is missing from the file is therefore set to
// its default like the others.
void ReadOptions(TFEinst& einst, const IniFile& ini, Store store) {
    for (int i : einst.store().catalogue().storedIn(store))
        ReadOption(einst, ini, i);
}

}  // namespace settings
