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
