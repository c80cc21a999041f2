#include "platform/ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace ui {

namespace {

// The Qt modules the program links (Core, Gui, Widgets, Network, Xml) keep their texts in
// "qtbase"; Qt Charts shows no texts of its own.
const char* const kQtCatalogues[] = {"qtbase"};

}  // namespace

QTranslator* installQtGermanTranslations(QCoreApplication& app) {
    // Dates, month names and file types in Qt's own widgets (the file dialog's columns) follow
    // the default locale, whatever the desktop's language is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QTranslator* first = nullptr;
    for (const char* catalogue : kQtCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QString::fromLatin1(catalogue),
                              QStringLiteral("_"), folder))
            continue;
        if (!QCoreApplication::installTranslator(translator.get()))
            continue;
        translator->setParent(&app);
        if (!first)
            first = translator.get();
        translator.release();
    }
    return first;
}

void preferGermanDatesInQtWidgets() {
    if (!qEnvironmentVariableIsEmpty("LC_ALL"))
        return;
    const QByteArray time = qEnvironmentVariableIsEmpty("LC_TIME") ? qgetenv("LANG") : qgetenv("LC_TIME");
    if (!time.startsWith("de"))
        qputenv("LC_TIME", "de_DE.UTF-8");
}

}  // namespace ui
