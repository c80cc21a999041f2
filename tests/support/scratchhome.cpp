/*
 * Redirects HOME and three XDG variables into a temporary folder and keeps their old values, which
 * the destructor puts back.
 */
#include "support/scratchhome.h"

#include <QCoreApplication>

namespace testsupport {

namespace {
const char* const kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"};
}

ScratchHome::ScratchHome() {
    QCoreApplication::setApplicationName(QStringLiteral("Vorlind"));
    for (const char* v : kVars)
        saved_ << qMakePair(QByteArray(v), qgetenv(v));
    const QByteArray base = dir_.path().toUtf8();
    qputenv("HOME", base);
    qputenv("XDG_CONFIG_HOME", base + "/.config");
    qputenv("XDG_CACHE_HOME", base + "/.cache");
    qputenv("XDG_DATA_HOME", base + "/.local/share");
}

ScratchHome::~ScratchHome() {
    for (const auto& [name, value] : saved_) {
        // A null value means the variable was not set before, so it is removed again rather than
        // left behind as an empty one.
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

}  // namespace testsupport
