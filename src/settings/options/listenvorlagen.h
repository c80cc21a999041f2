#pragma once
// Ids of the options on the settings dialog's page "Listenvorlagen" (TabSheet4), in the order of
// the option catalogue (optioncatalogue_einst.cpp). An id is the component name of the control
// that shows the option, as a rule also its key in the settings files; code outside src/settings
// names an option only through these constants.

#include <QString>

namespace settings::options {

inline const QString PageCont2 = QStringLiteral("PageCont2");
// The list templates: the ancestor template's entries, name, kind of stems (0 father, 1
// mother, 2 name stems), generation depth and "NN-Personen unterdrücken"; the same for the
// descendant template (kinds 0 all, 1 father, 2 mother, 3 name stems), which may also keep
// to the persons of the chosen table ("nur Personen aus Tabelle").
inline const QString LstComboBox = QStringLiteral("LstComboBox");
inline const QString LstEdit = QStringLiteral("LstEdit");
// "sortiert": the choice list of the first and of the second list template is kept sorted.
inline const QString mSort = QStringLiteral("mSort");
inline const QString LVGrp = QStringLiteral("LVGrp");  // "Art der Ahnenliste:"
inline const QString LVCtr = QStringLiteral("LVCtr");
inline const QString noNN = QStringLiteral("noNN");  // "NN-Personen unterdrücken"
inline const QString LstComboBox2 = QStringLiteral("LstComboBox2");
inline const QString LstEdit2 = QStringLiteral("LstEdit2");
inline const QString mSort2 = QStringLiteral("mSort2");  // "sortiert"
inline const QString LVGrp2 = QStringLiteral("LVGrp2");  // "Art der Nachfahrenliste:"
inline const QString LVCtr2 = QStringLiteral("LVCtr2");
inline const QString noNN2 = QStringLiteral("noNN2");  // "NN-Personen unterdrücken"
inline const QString mAusTab = QStringLiteral("mAusTab");  // "nur Personen aus Tabelle"

}  // namespace settings::options
