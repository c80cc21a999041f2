/*
 * Moves the options of the HTML window between an ini file and an HtmlSettings object. Tables of
 * pairs tie a file key to a control name: the file uses the key, the maps in HtmlSettings use the
 * control. Defaults are built first and handed to the loader, which lays the file's values over
 * them; saving walks the same tables, so an entry added there is both read and written. The last
 * functions deal with option file names and with tree options that exclude each other, where one
 * function switches options off and another words the message about it.
 */
#include "html/htmlsettings.h"
#include "familydb/paths.h"

#include "common/fileservices.h"
#include "common/showmessage.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <algorithm>
#include <vector>

namespace html {

namespace {

const QString kHtml = QStringLiteral("HTML");
const QString kCtr = QStringLiteral("HTMLCtr");
const QString kEinst = QStringLiteral("Einstellungen");
const QString kGoo = QStringLiteral("GooMap");

// First the key in the file, then the control: the file's "Titel" is found in texts under
// "TitEdit". Renaming a key makes values in existing files unreachable, while renaming a control
// breaks the lookups by that name.
const SettingsKey kTextKeys[] = {
    {"Titel", "TitEdit"},         {"MainPath", "PathEdit"},     {"InclText", "TextEdit"}, {"HtmText", "HtmEdit"},
    {"ATbaumTab", "ATbaumTab"},   {"NFbaumTab", "NFbaumTab"},   {"ATgrafTab", "ATgrafTab"}, {"NFgrafTab", "NFgrafTab"},
    {"ALgrafTab", "ALgrafTab"},   {"GrafVerz", "GrafVerz"},     {"CssFile", "CssEdit"},  {"OptFile", "OptEdit"},
    {"ObTit", "ObTitEdit"},
};

// Holds no defaults; HtmlBoolKeys adds them from the catalogue. The two names can differ, as with
// "AT2" and "mAT2".
const SettingsKey kBoolNames[] = {
    {"frames", "mFrames"},
    {"mBildAlbJPGKomm", "mBildAlbJPGKomm"},
    {"mAbfErw", "mAbfErw"},
    {"mZMark", "mZMark"},
    {"mLightBox", "mLightBox"},
    {"AT2", "mAT2"},
    {"AT", "mAT"},
    {"Notes", "mHtmNotes"},
    {"mGrupp", "mGrupp"},
    {"mGOVneu", "mGOVneu"},
    {"mStat", "mStat"},
    {"mBildAlb", "mBildAlb"},
    {"mVerbrKart", "mVerbrKart"},
    {"mSpitzAhn", "mSpitzAhn"},
    {"abfFName", "abfFName"},
    {"abfEName", "abfEName"},
    {"abfVName", "abfVName"},
    {"abfLebensphasen", "abfLebensphasen"},
    {"abfTU", "abfTU"},
    {"abfSignatur", "abfSignatur"},
    {"abfVSig", "abfVSig"},
    {"abfStatus", "abfStatus"},
    {"abfForscher", "abfForscher"},
    {"abfPaten", "abfPaten"},
    {"abfTrauzg", "abfTrauzg"},
    {"abfPPers", "abfPPers"},
    {"abfEPers", "abfEPers"},
    {"abfOrte", "abfOrte"},
    {"abfGeb", "abfGeb"},
    {"abfTauf", "abfTauf"},
    {"abfSter", "abfSter"},
    {"abfBest", "abfBest"},
    {"abfHerk", "abfHerk"},
    {"abfWohn", "abfWohn"},
    {"abfWoZus", "abfWoZus"},
    {"abfHeir", "abfHeir"},
    {"OmPLZ", "OmPLZ"},
    {"mHtmBlk", "mHtmBlk"},
    {"mATB", "mATB"},
    {"mNFB", "mNFB"},
    {"NFBSatz", "NFBSatz"},
    {"mAT3", "mAT3"},
    {"mAB3", "mAB3"},
    {"mNFB3", "mNFB3"},
    {"mGlw", "mGlw"},
    {"mAT1graf", "mAT1graf"},
    {"mMigrAT", "mMigrAT"},
    {"mAT2graf", "mAT2graf"},
    {"mNF1graf", "mNF1graf"},
    {"mNF2graf", "mNF2graf"},
    {"mAT3graf", "mAT3graf"},
    {"mNF3graf", "mNF3graf"},
    {"mALgraf", "mALgraf"},
    {"mMigrAL", "mMigrAL"},
    {"mGrafVerz", "mGrafVerz"},
    {"mAbfolg", "mAbfolg"},
    {"mHtmZusP", "mHtmZusP"},
    {"mTxteinaus", "mTxteinaus"},
    {"m1PersFile", "m1PersFile"},
    {"mRobInx", "mRobInx"},
};

// Two entries differ in their names: "ThemaBox" is kept under "ThBox" and "HCtrRel" under
// "BildhCtr".
const SettingsKey kIntNames[] = {
    {"BildAlbGlied", "BildAlbGlied"}, {"ATgrCtr", "ATgrCtr"},     {"NFgrCtr", "NFgrCtr"},
    {"NFGrp", "NFGrp"},               {"ThemaBox", "ThBox"},      {"HCtrRel", "BildhCtr"},
    {"colmaxCtr", "colmaxCtr"},       {"SortGrp", "SortGrp"},
};

// Reads the bytes as Latin-1, which suits the plain ASCII keys and controls. The captions further
// down contain umlauts and are therefore decoded as UTF-8 instead.
QString s(const char* text) { return QString::fromLatin1(text); }

// The catalogue holds the window's options as "TFHTML.<control>" with the defaults of a file
// without the key.
QString optionOf(const char* control) { return QStringLiteral("TFHTML.") + s(control); }

}  // namespace

std::span<const SettingsKey> HtmlTextKeys() { return kTextKeys; }
std::span<const BoolKey> HtmlBoolKeys() {
    // Built once, on the first call, so the catalogue is not needed while the program's static
    // objects are still being set up. The static vector is not changed afterwards, which keeps the
    // returned span valid; a later change to the catalogue would not show here.
    static const std::vector<BoolKey> keys = [] {
        std::vector<BoolKey> list;
        for (const SettingsKey& k : kBoolNames)
            list.push_back({k.key, k.control, settings::CatalogueDefaults().checked(optionOf(k.control))});
        return list;
    }();
    return keys;
}
// Same scheme as HtmlBoolKeys, with the number from the catalogue as default.
std::span<const IntKey> HtmlIntKeys() {
    static const std::vector<IntKey> keys = [] {
        std::vector<IntKey> list;
        for (const SettingsKey& k : kIntNames)
            list.push_back({k.key, k.control, settings::CatalogueDefaults().number(optionOf(k.control))});
        return list;
    }();
    return keys;
}

// File names are appended directly to programDir and databaseDir, so both must end in a separator.
HtmlSettings DefaultHtmlSettings(const QString& programDir, const QString& databaseDir, const QString& title, bool at2) {
    HtmlSettings h;
    h.texts[QStringLiteral("TitEdit")] = title;
    // The site and its generated files are the user's: never the read-only program folder.
    h.texts[QStringLiteral("PathEdit")] = familydb::defaultSiteDir();
    h.texts[QStringLiteral("TextEdit")] = familydb::defaultOutputDir();
    h.texts[QStringLiteral("HtmEdit")] = programDir + QStringLiteral("AF_Texte/Header/KurzAnleitung.htm");
    // These table fields start with the database folder alone, with no table chosen yet.
    for (const char* table : {"ATbaumTab", "NFbaumTab", "ATgrafTab", "NFgrafTab", "ALgrafTab"})
        h.texts[s(table)] = databaseDir;
    h.texts[QStringLiteral("GrafVerz")] = familydb::defaultOutputDir();
    h.texts[QStringLiteral("CssEdit")] = programDir + QStringLiteral("AF_Texte/Header/StyleSheet/vln_style_arial.css");
    h.texts[QStringLiteral("OptEdit")] = databaseDir;
    h.texts[QStringLiteral("ObTitEdit")] = settings::CatalogueDefaults().text(settings::options::TFHTML::ObTitEdit);
    for (const BoolKey& k : HtmlBoolKeys())
        h.checks[s(k.control)] = k.def;
    // Has to follow the loop, which would otherwise put the catalogue's value for mAT2 back over
    // the caller's.
    h.checks[QStringLiteral("mAT2")] = at2;
    for (const IntKey& k : HtmlIntKeys())
        h.numbers[s(k.control)] = k.def;
    h.lastOptionFile = databaseDir + QStringLiteral("Einst1_HTM.opt");
    return h;
}

// Starts from a copy of the defaults and asks the file for the values one by one. For a check or
// number the fallback has two steps: the caller's defaults, and if these lack the control, the
// catalogue value in k.def.
HtmlSettings LoadHtmlSettings(const QString& file, const HtmlSettings& defaults) {
    HtmlSettings h = defaults;
    settings::IniFile ini(file);
    ini.load();
    for (const SettingsKey& k : kTextKeys)
        h.texts[s(k.control)] = ini.readString(kHtml, s(k.key), defaults.texts.value(s(k.control)));
    for (const BoolKey& k : HtmlBoolKeys())
        h.checks[s(k.control)] = ini.readBool(kHtml, s(k.key), defaults.checks.value(s(k.control), k.def));
    for (const IntKey& k : HtmlIntKeys())
        h.numbers[s(k.control)] = ini.readInteger(kHtml, s(k.key), defaults.numbers.value(s(k.control), k.def));
    h.topFrameHeight = ini.readInteger(kCtr, QStringLiteral("HCtrAbs"), defaults.topFrameHeight);
    h.indexFrameHeight = ini.readInteger(kCtr, QStringLiteral("ICtrAbs"), defaults.indexFrameHeight);
    h.indexFrameWidth = ini.readInteger(kCtr, QStringLiteral("BCtrAbs"), defaults.indexFrameWidth);
    h.lastOptionFile = ini.readString(kEinst, QStringLiteral("EinstFil"), defaults.lastOptionFile);
    // Reads a counted list: the count first, then that many numbered keys. An entry without a key
    // becomes an empty string, so the later ones keep their positions.
    const auto readList = [&](const QString& count, const QString& prefix) {
        QStringList list;
        // The count comes from an editable file, so it is limited before it drives the loop: -5
        // becomes 0 and 50000 becomes 10000.
        const int n = std::clamp(ini.readInteger(kGoo, count, 0), 0, 10000);
        for (int i = 0; i < n; ++i)
            list << ini.readString(kGoo, prefix + QString::number(i), QString());
        return list;
    };
    // The last digit of the prefix is the list and the rest the position: entry 0 of the first
    // list is "Karte10", entry 12 is "Karte112". Keys of the second list start with "Karte2", so
    // the two cannot collide.
    h.mapTables1 = readList(QStringLiteral("Anzahl1"), QStringLiteral("Karte1"));
    h.mapTables2 = readList(QStringLiteral("Anzahl2"), QStringLiteral("Karte2"));
    // The map lists and flags fall back to empty or false and not to the caller's defaults, unlike
    // the values above.
    h.gmAlle1 = ini.readBool(kGoo, QStringLiteral("GMAlle1"), false);
    h.gmTableIncl1 = ini.readBool(kGoo, QStringLiteral("GMTableIncl1"), false);
    h.gmOrteBeschr = ini.readBool(kGoo, QStringLiteral("GMOrteBeschr"), false);
    h.gmAlle2 = ini.readBool(kGoo, QStringLiteral("GMAlle2"), false);
    h.gmTableIncl2 = ini.readBool(kGoo, QStringLiteral("GMTableIncl2"), false);
    h.gmDarst1 = ini.readBool(kGoo, QStringLiteral("gmDarst"), false);
    return h;
}

bool SaveHtmlSettings(const QString& file, const HtmlSettings& h) {
    settings::IniFile ini(file);
    // Reads the existing file first, so that sections this function does not touch are still there
    // when it is written back.
    ini.load();
    // Emptied before writing so that keys no longer in the tables disappear from the file.
    ini.eraseSection(kHtml);
    ini.eraseSection(kCtr);
    // A text missing from the map is written as an empty string, while a missing check or number
    // is written with its catalogue default.
    for (const SettingsKey& k : kTextKeys)
        ini.writeString(kHtml, s(k.key), h.texts.value(s(k.control)));
    for (const BoolKey& k : HtmlBoolKeys())
        ini.writeBool(kHtml, s(k.key), h.checks.value(s(k.control), k.def));
    for (const IntKey& k : HtmlIntKeys())
        ini.writeInteger(kHtml, s(k.key), h.numbers.value(s(k.control), k.def));
    ini.writeInteger(kCtr, QStringLiteral("HCtrAbs"), h.topFrameHeight);
    ini.writeInteger(kCtr, QStringLiteral("ICtrAbs"), h.indexFrameHeight);
    ini.writeInteger(kCtr, QStringLiteral("BCtrAbs"), h.indexFrameWidth);
    // This section is not erased, unlike the others written here; just the one key is replaced and
    // its neighbours stay.
    ini.writeString(kEinst, QStringLiteral("EinstFil"), h.lastOptionFile);
    // Clears the old list entries: when a list shrinks from five tables to two, "Karte12" to
    // "Karte14" would otherwise remain in the file.
    ini.eraseSection(kGoo);
    ini.writeInteger(kGoo, QStringLiteral("Anzahl1"), int(h.mapTables1.size()));
    for (int i = 0; i < h.mapTables1.size(); ++i)
        ini.writeString(kGoo, QStringLiteral("Karte1") + QString::number(i), h.mapTables1.at(i));
    ini.writeBool(kGoo, QStringLiteral("GMAlle1"), h.gmAlle1);
    ini.writeBool(kGoo, QStringLiteral("GMTableIncl1"), h.gmTableIncl1);
    ini.writeBool(kGoo, QStringLiteral("GMOrteBeschr"), h.gmOrteBeschr);
    ini.writeInteger(kGoo, QStringLiteral("Anzahl2"), int(h.mapTables2.size()));
    for (int i = 0; i < h.mapTables2.size(); ++i)
        ini.writeString(kGoo, QStringLiteral("Karte2") + QString::number(i), h.mapTables2.at(i));
    ini.writeBool(kGoo, QStringLiteral("GMalle2"), h.gmAlle2);
    ini.writeBool(kGoo, QStringLiteral("GMTableIncl2"), h.gmTableIncl2);
    ini.writeBool(kGoo, QStringLiteral("gmDarst"), h.gmDarst1);
    // A failed write is told to the user here, so a caller that gets false need not show a message
    // of its own.
    if (!ini.trySave()) {
        ShowMessageKind(QStringLiteral("Ini-Datei ") + file + QStringLiteral(" kann nicht geschrieben werden!"), 2);
        return false;
    }
    return true;
}

// A name that already has the mark comes back unchanged, so "Einst1_HTM.opt" does not get a second
// one. The comparison is case-sensitive.
QString HtmOptionFileName(const QString& chosen) {
    if (chosen.contains(QStringLiteral("_HTM.")))
        return chosen;
    return InsertBeforeExtension(chosen, QStringLiteral("_HTM"));
}

// Uses the same test as HtmOptionFileName; the two must stay in step, or a name could be marked by
// one and not recognized by the other.
bool IsHtmOptionFileName(const QString& name) { return name.contains(QStringLiteral("_HTM.")); }

std::span<const ExclusivePair> ExclusiveTreeOptions() {
    // An entry holds the option that gives way, the option that wins, and their captions in the
    // same order. The array is static, so the returned span stays valid.
    static constexpr ExclusivePair pairs[] = {
        {"mAT2", "mAT3", "AhnentafelSatz für den Probanden", "Ahnentafeln"},
        {"mATB", "mAB3", "AhnenbaumSatz für den Probanden", "Ahnenbäume"},
        {"mNFB", "mNFB3", "Nachfahrenbaum für den Probanden", "Nachfahrenbäume"},
        {"mAT1graf", "mAT2graf", "Ahnentafel für den Probanden", "AhnentafelSatz für den Probanden"},
        {"mNF1graf", "mNF2graf", "Nachfahrentafel für d. Probanden", "Nachfahrentafeln nach LV für Nachfahren"}};
    return pairs;
}

// Expects the list that ResolveExclusiveTreeOptions returns. The lines follow the order of the
// pairs, and names that are not the first option of a pair are ignored. With nothing to report the
// result is empty, so the heading does not appear alone.
QString ExclusiveTreeOptionsMessage(const QStringList& dropped) {
    QStringList lines;
    for (const ExclusivePair& p : ExclusiveTreeOptions())
        if (dropped.contains(QString::fromLatin1(p.proband)))
            lines << QStringLiteral("\"") + QString::fromUtf8(p.probandCaption) + QStringLiteral("\" entfällt, da \"") +
                         QString::fromUtf8(p.tableSetCaption) + QStringLiteral("\" gewählt ist.");
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Die Optionsdatei wählt Optionen, die einander ausschließen:\r\n") + lines.join(QStringLiteral("\r\n"));
}

// Changes the settings in place: where both options of a pair are checked, the first is switched
// off and its name returned. With mAT2 and mAT3 both set, mAT3 stays and the result holds "mAT2";
// a pair with one option or none set is left as it is.
QStringList ResolveExclusiveTreeOptions(HtmlSettings& settings) {
    QStringList dropped;
    for (const ExclusivePair& p : ExclusiveTreeOptions()) {
        const QString proband = QString::fromLatin1(p.proband);
        if (settings.checked(proband) && settings.checked(QString::fromLatin1(p.tableSet))) {
            settings.checks[proband] = false;
            dropped << proband;
        }
    }
    return dropped;
}

}  // namespace html
