/*
 * Keeps a fixed table of addresses in an ini file and moves it to and from the list IntNetGrid of
 * the settings object. Reading and writing take the file path and the key of a row from the same
 * helpers, so both sides agree on them. Rows count from 1 while the constant arrays and the list
 * start at 0, hence the row - 1 in each lookup. A row without a stored value falls back to its
 * built-in address in both directions.
 */
#include "settings/internetaddresses.h"

#include "platform/interaction/interaction.h"
#include "settings/inifile.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QDir>

namespace settings {

namespace {

// The position fixes the ini key, so reordering would attach stored addresses to another use.
// kUses must keep the same order.
const char* const kDefaults[kInternetAddressCount] = {
    "MAILTO:programmbetreuung@hvm-genealogie.example",
    "MAILTO:bestellung@hvm-genealogie.example",
    "http://www.hvm-genealogie.example",
    "MAILTO:programmberatung@hvm-genealogie.example",
    "http://www.vorlind.example",
    "http://gov.genealogy.net/item/show/",
    "http://www.mapquest.com/maps/map.adp",
    "http://www.multimap.com/maps/",
    "http://www.bing.com/map.aspx",
    "http://link2.map24.com",
    "http://maps.google.com/maps",
    "http://www.geonames.org/maps/",
    "http://mapper.acme.com/",
    "http://www.verwandt.de/karten/absolut/",
    "http://wikimapia.org/",
    "http://api.geonames.org/",
    "http://geoportal.bayern.de/bayernatlas/",
    "http://www.openstreetmap.org/",
};

const char* const kUses[kInternetAddressCount] = {
    "eMail HVM-Programmbetreuer",
    "eMail Bestellung bei HVM",
    "HVM-Homepage",
    "eMail Programmberater",  // the adviser's region follows when one is known
    "Vorlind-Homepage",
    "Schaltfläche [=> GOV] in Orte-Tabellen",
    "Landkarten-Service MapQuest",
    "Landkarten-Service MultiMap",
    "Microsoft-Landkarten-Service",
    "Landkarten-Service Map24",
    "Landkarten-Service Google.Maps",
    "Landkarten-Service GeoNames",
    "Landkarten-Service ACME Mapper",
    "FNamen-Verteilung in Deutschland",
    "Landkarten-Service WikiMapia",
    "GeoNames-Webservice",
    "Landkarten-Service BayernViewer",
    "Landkarten-Service OpenStreetMap",
};

// Row 3 gives the key IntNet[3].
QString keyOf(int row) { return QStringLiteral("IntNet[") + QString::number(row) + u']'; }

}  // namespace

QString InternetAddressFile() { return settingsPlaces().settingsDir + QStringLiteral("VLN_IntNet.ini"); }

// Rows 0 and 19 give a null string instead of reading past the array.
QString DefaultInternetAddress(int row) {
    return row >= 1 && row <= kInternetAddressCount ? QString::fromUtf8(kDefaults[row - 1]) : QString();
}

QString InternetAddressUse(int row) {
    return row >= 1 && row <= kInternetAddressCount ? QString::fromUtf8(kUses[row - 1]) : QString();
}

void ReadInternetAddresses(TFEinst& einst) {
    const IniFile ini(InternetAddressFile());
    QStringList rows;
    for (int row = 1; row <= kInternetAddressCount; ++row)
        rows << ini.readString(QStringLiteral("IntNet"), keyOf(row), DefaultInternetAddress(row));
    einst.setList(QStringLiteral("IntNetGrid"), rows);
}

void WriteInternetAddresses(const TFEinst& einst) {
    IniFile ini(InternetAddressFile());
    // Erasing first keeps old keys beyond the current rows from surviving.
    ini.eraseSection(QStringLiteral("IntNet"));
    const QStringList rows = einst.list(QStringLiteral("IntNetGrid"));
    // A list of 16 rows still writes 18 keys; rows 17 and 18 take their built-in address.
    for (int row = 1; row <= kInternetAddressCount; ++row)
        ini.writeString(QStringLiteral("IntNet"), keyOf(row),
                        row <= rows.size() ? rows.at(row - 1) : DefaultInternetAddress(row));
    // The folder must exist before the file can be saved in it.
    QDir().mkpath(settingsPlaces().settingsDir);
    if (!ini.trySave())
        ui::interaction().showMessage(0, QStringLiteral("Schreibfehler: ") + ini.fileName());
}

}  // namespace settings
