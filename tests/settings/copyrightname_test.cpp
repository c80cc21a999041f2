// The copyright line names the user's account, not the last folder of HOME.

#include "settings/settingsio.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

TEST(CopyrightUserName, IsTheAccountNotTheHomeFolder) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("home")));
    const QByteArray home = qgetenv("HOME"), user = qgetenv("USER"), logname = qgetenv("LOGNAME");
    qputenv("HOME", QFile::encodeName(scratch.path() + QStringLiteral("/home")));
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    const QString name = settings::CopyrightUserName();
    qputenv("HOME", home);
    if (!user.isEmpty())
        qputenv("USER", user);
    if (!logname.isEmpty())
        qputenv("LOGNAME", logname);
    EXPECT_NE(name, QStringLiteral("home"));
    if (const passwd* account = getpwuid(getuid())) {
        const QString login = QString::fromLocal8Bit(account->pw_name);
        const QString full = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "").section(u',', 0, 0).trimmed();
        EXPECT_EQ(name, full.isEmpty() ? login : full);
    }
}

}  // namespace

// The header line's default signs with the researcher's name once the contact page holds
// a surname; before that (or with the page's own label still in the field) with the account.
TEST(HeaderLineDefault, NamesTheResearcherWhereKnownElseTheAccount) {
    struct Case {
        const char* given;
        const char* surname;
        QString expected;
    };
    const QString account = QChar(0x00A9) + QStringLiteral(" ") + settings::CopyrightUserName();
    const Case cases[] = {
        {"Anna", "Wörle", QStringLiteral("© Anna Wörle")},
        {"", "Wörle", QStringLiteral("© Wörle")},
        {"  Anna ", " Wörle ", QStringLiteral("© Anna Wörle")},
        {"Anna", "", account},
        {"Anna", "Nachname", account},
        {"", "", account},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.given) + "|" + c.surname);
        const auto valueOf = [&](const QString& id) {
            if (id == QLatin1String("TFDExch.Vorname"))
                return QString::fromUtf8(c.given);
            if (id == QLatin1String("TFDExch.Nachname"))
                return QString::fromUtf8(c.surname);
            return QString();
        };
        EXPECT_EQ(settings::ResolveDefault(QStringLiteral("{HeaderLine}"), QString(), valueOf), c.expected);
    }
}
