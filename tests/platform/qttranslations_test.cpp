/*
 * Checks the two steps that turn Qt's own texts and dates German: loading Qt's translations into
 * the application, and setting the time category in the environment. Both change state of the
 * whole process, so each test notes what it found and puts it back at its end. The first test is
 * skipped where Qt's German file is not installed; the second needs nothing but environment
 * variables. Texts are looked up through translate() by context and source, without opening a
 * widget.
 */
#include "platform/ui/qttranslations.h"
#include "support/outsidetools.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

bool germanQtTranslationsInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"));
}

// Qt's own buttons, dialogs and edit menus speak German once the loader has run.
TEST(QtTranslations, QtOwnTextsBecomeGerman) {
    if (!germanQtTranslationsInstalled())
        VORLIND_SKIP_MISSING_TOOL() << "Qt's German translations (qt6-translations-l10n) are not installed";
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    const QLocale before;
    QTranslator* translator = ui::installQtGermanTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    struct Case {
        const char* context;
        const char* source;
        const char* german;
    };
    const Case cases[] = {
        {"QPlatformTheme", "Cancel", "Abbrechen"},
        {"QPlatformTheme", "&Yes", "&Ja"},
        {"QFileDialog", "Look in:", "Suchen in:"},
        {"QLineEdit", "&Copy", "&Kopieren"},
        {"QWidgetTextControl", "&Copy", "&Kopieren"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.german)) << c.source;
    // The application owns the translator. Deleting it by hand below is still correct, because a
    // QObject removes itself from its parent when destroyed.
    EXPECT_EQ(translator->parent(), QCoreApplication::instance());
    // The file dialog's dates and types follow the default locale: German whatever LANG says.
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("d. MMM yyyy")), QStringLiteral("14. Dez. 2026"));
    QLocale::setDefault(before);
    // The other tests of this program expect Qt's own texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtTranslations, TheTimeCategoryBecomesGermanUnlessTheUserChoseOne) {
    // qgetenv gives an empty array for a variable that is not set, and set() below unsets on empty
    // text, so variables that were missing are missing again at the end.
    const QByteArray all = qgetenv("LC_ALL"), time = qgetenv("LC_TIME"), lang = qgetenv("LANG");
    struct Case {
        const char* all;
        const char* time;
        const char* lang;
        const char* expected;  // LC_TIME afterwards
    } cases[] = {
        {"", "", "C", "de_DE.UTF-8"},
        {"", "", "en_US.UTF-8", "de_DE.UTF-8"},
        {"", "", "de_AT.UTF-8", ""},       // German already: left alone
        {"", "de_CH.UTF-8", "C", "de_CH.UTF-8"},
        {"en_GB.UTF-8", "", "C", ""},      // LC_ALL is the user's word
    };
    auto set = [](const char* name, const char* value) {
        if (*value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    // In the row with "de_AT.UTF-8" LC_TIME stays unset, which reads back as empty text. With
    // "en_US.UTF-8" it becomes "de_DE.UTF-8".
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_TIME", c.time);
        set("LANG", c.lang);
        ui::preferGermanDatesInQtWidgets();
        EXPECT_EQ(qgetenv("LC_TIME"), QByteArray(c.expected)) << c.lang;
    }
    set("LC_ALL", all.constData());
    set("LC_TIME", time.constData());
    set("LANG", lang.constData());
}

}  // namespace
