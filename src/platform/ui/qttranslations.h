#pragma once
// Qt's own texts (file dialogs, message-box buttons, context menus of edit fields) in German,
// so that they match the program's German interface.

class QCoreApplication;
class QTranslator;

namespace ui {

// Sets the German locale as default (dates and file types in Qt's own widgets) and loads
// Qt's German translations of the modules in use ("qtbase_de") from Qt's translations
// folder, installed on the application, which owns the translators. Answers the first
// translator, or nullptr (Qt's English texts stay) when the translations are not installed.
QTranslator* installQtGermanTranslations(QCoreApplication& app);

// Qt's own widgets that show dates the system's way (the file dialog's modification column)
// read the time category of the environment: unless it already names a German locale, it
// is set to "de_DE.UTF-8" (only the time category: numbers keep the system's form). Called
// before the application object is made; a set LC_ALL is left as the user chose it.
void preferGermanDatesInQtWidgets();

}  // namespace ui
