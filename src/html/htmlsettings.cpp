#include "html/htmlsettings.h"
#include "familydb/paths.h"

#include "common/fileservices.h"
#include "common/showmessage.h"
#include "settings/inifile.h"

#include <algorithm>

namespace html {

namespace {

const QString kHtml = QStringLiteral("HTML");
const QString kCtr = QStringLiteral("HTMLCtr");
const QString kEinst = QStringLiteral("Einstellungen");
const QString kGoo = QStringLiteral("GooMap");

const SettingsKey kTextKeys[] = {
    {"Titel", "TitEdit"},         {"MainPath", "PathEdit"},     {"InclText", "TextEdit"}, {"HtmText", "HtmEdit"},
    {"ATbaumTab", "ATbaumTab"},   {"NFbaumTab", "NFbaumTab"},   {"ATgrafTab", "ATgrafTab"}, {"NFgrafTab", "NFgrafTab"},
    {"ALgrafTab", "ALgrafTab"},   {"GrafVerz", "GrafVerz"},     {"CssFile", "CssEdit"},  {"OptFile", "OptEdit"},
    {"ObTit", "ObTitEdit"},
};

const BoolKey kBoolKeys[] = {
    {"frames", "mFrames", true},
    {"mBildAlbJPGKomm", "mBildAlbJPGKomm", true},
    {"mAbfErw", "mAbfErw", true},
    {"mZMark", "mZMark", true},
    {"mLightBox", "mLightBox", true},
    {"AT2", "mAT2", false},
    {"AT", "mAT", false},
    {"Notes", "mHtmNotes", false},
    {"mGrupp", "mGrupp", false},
    {"mGOVneu", "mGOVneu", false},
    {"mStat", "mStat", false},
    {"mBildAlb", "mBildAlb", false},
    {"mVerbrKart", "mVerbrKart", false},
    {"mSpitzAhn", "mSpitzAhn", false},
    {"abfFName", "abfFName", false},
    {"abfEName", "abfEName", false},
    {"abfVName", "abfVName", false},
    {"abfLebensphasen", "abfLebensphasen", false},
    {"abfTU", "abfTU", false},
    {"abfSignatur", "abfSignatur", false},
    {"abfVSig", "abfVSig", false},
    {"abfStatus", "abfStatus", false},
    {"abfForscher", "abfForscher", false},
    {"abfPaten", "abfPaten", false},
    {"abfTrauzg", "abfTrauzg", false},
    {"abfPPers", "abfPPers", false},
    {"abfEPers", "abfEPers", false},
    {"abfOrte", "abfOrte", false},
    {"abfGeb", "abfGeb", false},
    {"abfTauf", "abfTauf", false},
    {"abfSter", "abfSter", false},
    {"abfBest", "abfBest", false},
    {"abfHerk", "abfHerk", false},
    {"abfWohn", "abfWohn", false},
    {"abfWoZus", "abfWoZus", false},
    {"abfHeir", "abfHeir", false},
    {"OmPLZ", "OmPLZ", false},
    {"mHtmBlk", "mHtmBlk", false},
    {"mATB", "mATB", false},
    {"mNFB", "mNFB", false},
    {"NFBSatz", "NFBSatz", false},
    {"mAT3", "mAT3", false},
    {"mAB3", "mAB3", false},
    {"mNFB3", "mNFB3", false},
    {"mGlw", "mGlw", false},
    {"mAT1graf", "mAT1graf", false},
    {"mMigrAT", "mMigrAT", false},
    {"mAT2graf", "mAT2graf", false},
    {"mNF1graf", "mNF1graf", false},
    {"mNF2graf", "mNF2graf", false},
    {"mAT3graf", "mAT3graf", false},
    {"mNF3graf", "mNF3graf", false},
    {"mALgraf", "mALgraf", false},
    {"mMigrAL", "mMigrAL", false},
    {"mGrafVerz", "mGrafVerz", false},
    {"mAbfolg", "mAbfolg", false},
    {"mHtmZusP", "mHtmZusP", false},
    {"mTxteinaus", "mTxteinaus", false},
    {"m1PersFile", "m1PersFile", false},
    {"mRobInx", "mRobInx", false},
};

const IntKey kIntKeys[] = {
    {"BildAlbGlied", "BildAlbGlied", 1}, {"ATgrCtr", "ATgrCtr", 5},     {"NFgrCtr", "NFgrCtr", 4},
    {"NFGrp", "NFGrp", 0},               {"ThemaBox", "ThBox", 0},      {"HCtrRel", "BildhCtr", 100},
    {"colmaxCtr", "colmaxCtr", 4},       {"SortGrp", "SortGrp", 0},
};

QString s(const char* text) { return QString::fromLatin1(text); }

}  // namespace

std::span<const SettingsKey> HtmlTextKeys() { return kTextKeys; }
std::span<const BoolKey> HtmlBoolKeys() { return kBoolKeys; }
std::span<const IntKey> HtmlIntKeys() { return kIntKeys; }

HtmlSettings DefaultHtmlSettings(const QString& programDir, const QString& databaseDir, const QString& title, bool at2) {
    HtmlSettings h;
    h.texts[QStringLiteral("TitEdit")] = title;
    // The site and its generated files are the user's: never the read-only program folder.
    h.texts[QStringLiteral("PathEdit")] = familydb::defaultSiteDir();
    h.texts[QStringLiteral("TextEdit")] = familydb::defaultOutputDir();
    h.texts[QStringLiteral("HtmEdit")] = programDir + QStringLiteral("AF_Texte/Header/KurzAnleitung.htm");
    for (const char* table : {"ATbaumTab", "NFbaumTab", "ATgrafTab", "NFgrafTab", "ALgrafTab"})
        h.texts[s(table)] = databaseDir;
    h.texts[QStringLiteral("GrafVerz")] = familydb::defaultOutputDir();
    h.texts[QStringLiteral("CssEdit")] = programDir + QStringLiteral("AF_Texte/Header/StyleSheet/vln_style_arial.css");
    h.texts[QStringLiteral("OptEdit")] = databaseDir;
    h.texts[QStringLiteral("ObTitEdit")] = QStringLiteral("hier eintragen");
    for (const BoolKey& k : kBoolKeys)
        h.checks[s(k.control)] = k.def;
    h.checks[QStringLiteral("mAT2")] = at2;
    for (const IntKey& k : kIntKeys)
        h.numbers[s(k.control)] = k.def;
    h.lastOptionFile = databaseDir + QStringLiteral("Einst1_HTM.opt");
    return h;
}

HtmlSettings LoadHtmlSettings(const QString& file, const HtmlSettings& defaults) {
    HtmlSettings h = defaults;
    settings::IniFile ini(file);
    ini.load();
    for (const SettingsKey& k : kTextKeys)
        h.texts[s(k.control)] = ini.readString(kHtml, s(k.key), defaults.texts.value(s(k.control)));
    for (const BoolKey& k : kBoolKeys)
        h.checks[s(k.control)] = ini.readBool(kHtml, s(k.key), defaults.checks.value(s(k.control), k.def));
    for (const IntKey& k : kIntKeys)
        h.numbers[s(k.control)] = ini.readInteger(kHtml, s(k.key), defaults.numbers.value(s(k.control), k.def));
    h.topFrameHeight = ini.readInteger(kCtr, QStringLiteral("HCtrAbs"), 80);
    h.indexFrameHeight = ini.readInteger(kCtr, QStringLiteral("ICtrAbs"), 90);
    h.indexFrameWidth = ini.readInteger(kCtr, QStringLiteral("BCtrAbs"), 280);
    h.lastOptionFile = ini.readString(kEinst, QStringLiteral("EinstFil"), defaults.lastOptionFile);
    const auto readList = [&](const QString& count, const QString& prefix) {
        QStringList list;
        const int n = std::clamp(ini.readInteger(kGoo, count, 0), 0, 10000);
        for (int i = 0; i < n; ++i)
            list << ini.readString(kGoo, prefix + QString::number(i), QString());
        return list;
    };
    h.mapTables1 = readList(QStringLiteral("Anzahl1"), QStringLiteral("Karte1"));
    h.mapTables2 = readList(QStringLiteral("Anzahl2"), QStringLiteral("Karte2"));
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
    ini.load();
    ini.eraseSection(kHtml);
    ini.eraseSection(kCtr);
    for (const SettingsKey& k : kTextKeys)
        ini.writeString(kHtml, s(k.key), h.texts.value(s(k.control)));
    for (const BoolKey& k : kBoolKeys)
        ini.writeBool(kHtml, s(k.key), h.checks.value(s(k.control), k.def));
    for (const IntKey& k : kIntKeys)
        ini.writeInteger(kHtml, s(k.key), h.numbers.value(s(k.control), k.def));
    ini.writeInteger(kCtr, QStringLiteral("HCtrAbs"), h.topFrameHeight);
    ini.writeInteger(kCtr, QStringLiteral("ICtrAbs"), h.indexFrameHeight);
    ini.writeInteger(kCtr, QStringLiteral("BCtrAbs"), h.indexFrameWidth);
    ini.writeString(kEinst, QStringLiteral("EinstFil"), h.lastOptionFile);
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
    if (!ini.trySave()) {
        ShowMessageKind(QStringLiteral("Ini-Datei ") + file + QStringLiteral(" kann nicht geschrieben werden!"), 2);
        return false;
    }
    return true;
}

QString HtmOptionFileName(const QString& chosen) {
    if (chosen.contains(QStringLiteral("_HTM.")))
        return chosen;
    return InsertBeforeExtension(chosen, QStringLiteral("_HTM"));
}

bool IsHtmOptionFileName(const QString& name) { return name.contains(QStringLiteral("_HTM.")); }

std::span<const ExclusivePair> ExclusiveTreeOptions() {
    static constexpr ExclusivePair pairs[] = {
        {"mAT2", "mAT3", "AhnentafelSatz für den Probanden", "Ahnentafeln"},
        {"mATB", "mAB3", "AhnenbaumSatz für den Probanden", "Ahnenbäume"},
        {"mNFB", "mNFB3", "Nachfahrenbaum für den Probanden", "Nachfahrenbäume"},
        {"mAT1graf", "mAT2graf", "Ahnentafel für den Probanden", "AhnentafelSatz für den Probanden"},
        {"mNF1graf", "mNF2graf", "Nachfahrentafel für d. Probanden", "Nachfahrentafeln nach LV für Nachfahren"}};
    return pairs;
}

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
