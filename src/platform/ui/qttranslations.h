#pragma once
// Qt's own texts (file dialogs, message-box buttons, context menus of edit fields) in German,
// so that they match the program's German interface.

class QCoreApplication;
class QTranslator;

namespace ui {

// Loads Qt's German translations ("qtbase_de") from Qt's translations folder and installs
// them on the application, which owns the translator. Answers nullptr, and leaves Qt's
// English texts, when the translations are not installed.
QTranslator* installQtGermanTranslations(QCoreApplication& app);

}  // namespace ui
