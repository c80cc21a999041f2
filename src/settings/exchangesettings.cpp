// The settings of the data exchange window (GEDCOM, transfers, researcher contacts,
// backup) and of the checks window in the database settings file.

#include "familydb/programcontext.h"
#include "settings/folderpaths.h"
#include "settings/inifile.h"
#include "settings/settingsfiles.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QSet>

namespace settings {

void WriteExchangeSettings(const TFEinst& einst, IniFile& ini, bool withDbState) {
    WriteOptions(einst, ini, Store::Exchange, withDbState);
}

void ReadExchangeSettings(TFEinst& einst, const IniFile& ini) {
    ReadOptions(einst, ini, Store::Exchange);
    // The union records always carry the events: whatever the file holds, the combo shows
    // "Eigene Ehen-DS für Ereignisse".
    einst.setItemIndex(QStringLiteral("TFDExch.FamGrp"), 2);
}

void WriteCheckSettings(const TFEinst& einst, IniFile& ini) {
    for (int i : einst.store().catalogue().storedIn(Store::Checks)) {
        const OptionDef& d = einst.store().def(i);
        if (d.id == QLatin1String("TFCheck.ComboBox1")) {
            // Only a chosen error file is kept.
            const QString chosen = einst.text(d.id);
            if (!chosen.isEmpty())
                ini.writeString(d.section, d.key, chosen);
            continue;
        }
        WriteOption(einst, ini, i);
    }
}

void ReadCheckSettings(TFEinst& einst, const IniFile& ini) {
    for (int i : einst.store().catalogue().storedIn(Store::Checks)) {
        const OptionDef& d = einst.store().def(i);
        if (d.id == QLatin1String("TFCheck.ComboBox1")) {
            // The stored name, or "(leer)", becomes the only item and is selected.
            QString chosen = ini.readString(d.section, d.key, QString());
            if (chosen.isEmpty())
                chosen = QStringLiteral("(leer)");
            einst.setItems(d.id, {chosen});
            einst.setText(d.id, chosen);
            continue;
        }
        ReadOption(einst, ini, i);
    }
}

bool WriteArchiveCounters(const TFEinst& einst, QString* reason) {
    IniFile ini(einst.dbState().DatabaseDir + QStringLiteral("Vorlind.ini"));
    QSet<QString> written;
    for (const char* id : {"TFDExch.Edit4", "TFDExch.Edit5", "TFDExch.Edit6", "TFDExch.Edit7", "TFDExch.Edit8",
                           "TFDExch.Edit10", "TFDExch.Edit1", "TFDExch.Edit2"}) {
        WriteOption(einst, ini, einst.store().require(QLatin1String(id)));
        written.insert(QLatin1String(id));
    }
    // An archive on another drive is the account's, not the folder's.
    keepPathsInsideFolder(einst.store(), ini, einst.dbState().DatabaseDir,
                          [&written](const OptionDef& d) { return written.contains(d.id); });
    return ini.trySave(reason);
}

}  // namespace settings
